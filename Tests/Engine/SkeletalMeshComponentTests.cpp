// Skeletal mesh components in a world without a renderer: single-animation play, poses evaluated once
// a frame after the tick groups, bones and sockets, an anim instance's proxy, and the poseable mesh.
// The figure is the shipped player.
#include "TestSupport.h"

#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Every test on the fixture below gets a fresh world with one actor, whose root is a skeletal mesh
// component wearing this asset. The tests set a clip, an instance class or bones on that
// component, tick the world and read bones and positions back. The actor can also run a test's own
// step inside the tick, so a pose can be changed after the earlier tick groups are done.
const std::string Figure = "/Game/VordelDemo/Art/Characters/Player/SK_VordelPlayer";

// Runs a step in the last tick group, as a figure's visual sets its pose late in the frame.
class ALatePoser : public AActor
{
    DECLARE_CLASS(ALatePoser, AActor)
public:
    ALatePoser()
    {
        PrimaryActorTick.bCanEverTick = true;
        PrimaryActorTick.TickGroup = TG_PostUpdateWork;
    }
    void Tick(float DeltaSeconds) override
    {
        // Calling an empty std::function throws, and only the late-pose test sets a step.
        if (Step)
        {
            Step();
        }
    }
    std::function<void()> Step;
};
IMPLEMENT_CLASS(ALatePoser)

int32 GPreUpdates = 0;
// Both counters are global because the tests never hold the proxy, which is made through the anim
// instance. A test that reads them must zero them first.
int32 GEvaluations = 0;

class FCountingProxy : public FAnimInstanceProxy
{
public:
    using FAnimInstanceProxy::FAnimInstanceProxy;
    void PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds) override { ++GPreUpdates; }
    bool Evaluate(FPoseContext& Output) override
    {
        ++GEvaluations;
        // Starting from the reference pose keeps the lift from adding up over frames: after two
        // ticks the hips stand 10 above rest, not 20.
        Output.ResetToRefPose();
        Output.Pose[0].Translation.Z += 10.0; // the whole figure up 10 cm
        return true;
    }
};

class UCountingInstance : public UAnimInstance
{
    DECLARE_CLASS(UCountingInstance, UAnimInstance)
public:
    // The component is given only the instance class, so this override is how the counting proxy
    // gets in.
    FAnimInstanceProxy* CreateAnimInstanceProxy() override { return new FCountingProxy(this); }
};
IMPLEMENT_CLASS(UCountingInstance)

class SkeletalComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = NewObject<UWorld>();
        World->InitializeWorld(nullptr, FURL::Parse("/Game/Test?Scene=Nowhere"));
        World->DispatchActorsBeginPlay();
        Actor = World->SpawnActorDeferred<ALatePoser>(nullptr, FTransform::Identity);
        World->FinishSpawningActor(Actor, FTransform::Identity);
        Mesh = LoadObject<USkeletalMesh>(nullptr, Figure);
        // A fatal failure here leaves SetUp at once and gtest skips the test body, but TearDown
        // still runs. It needs only World, which is already set.
        ASSERT_NE(Mesh, nullptr);
        Body = NewObject<USkeletalMeshComponent>(Actor);
        Actor->AddInstanceComponent(Body);
        Actor->SetRootComponent(Body);
        Body->RegisterComponent();
        Body->SetSkeletalMesh(Mesh);
        // The offset makes world and component space differ, so a bone read in the wrong space
        // fails. With no rotation or scale, world is simply component space plus (100, 0, 0).
        Body->SetWorldLocation(FVector(100, 0, 0));
    }
    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        UObject::FreeObject(World);
    }
    UAnimSequence* Clip(const char* Name) const
    {
        // Gives a path such as Figure + ".Idle". Asking for UAnimSequence matters, since a name
        // without a clip otherwise falls back to the file's mesh.
        return LoadObject<UAnimSequence>(nullptr, Figure + "." + Name);
    }

    UWorld* World = nullptr;
    ALatePoser* Actor = nullptr;
    USkeletalMesh* Mesh = nullptr;
    USkeletalMeshComponent* Body = nullptr;
};

TEST_F(SkeletalComponentTest, OneAnimationPlaysAtItsRateLoopsStopsAndTakesAPosition)
{
    Body->PlayAnimation(Clip("Idle"), true);
    Body->SetPlayRate(2.f);
    EXPECT_EQ(Body->GetAnimationMode(), EAnimationMode::AnimationSingleNode);
    EXPECT_NEAR(Body->GetSingleNodeLength(), 2.2f, 0.01f);
    // Half a second at rate 2 moves the clip 1.0 s.
    World->Tick(0.5f);
    EXPECT_NEAR(Body->GetPosition(), 1.0f, 1e-4f);
    // Another 0.7 s adds 1.4, 2.4 in all; the clip lasts about 2.2 s, so the position wraps to
    // about 0.2.
    World->Tick(0.7f);
    EXPECT_NEAR(Body->GetPosition(), 2.4f - Body->GetSingleNodeLength(), 1e-3f) << "it loops";
    Body->Stop();
    World->Tick(0.5f);
    EXPECT_FALSE(Body->IsPlaying());
    EXPECT_NEAR(Body->GetPosition(), 2.4f - Body->GetSingleNodeLength(), 1e-3f);
    // A position past the end is held at the clip's length, not wrapped round.
    Body->SetPosition(9.f, false);
    EXPECT_FLOAT_EQ(Body->GetPosition(), Body->GetSingleNodeLength());
    // Played once, it stops at its end.
    Body->PlayAnimation(Clip("Hit"), false);
    // Rate 1 makes the next tick advance one second, which has to reach past the end of this clip
    // for the checks to hold.
    Body->SetPlayRate(1.f);
    World->Tick(1.f);
    EXPECT_FALSE(Body->IsPlaying());
    EXPECT_FLOAT_EQ(Body->GetPosition(), Clip("Hit")->GetPlayLength());
}

TEST_F(SkeletalComponentTest, APoseSetLateInTheFrameIsShownThatFrameAndBonesFollowTheComponent)
{
    UAnimSequence* Chop = Clip("Attack3");
    // The step captures this test's locals by reference, so it may run only while the test body
    // does, as in the single tick below.
    Actor->Step = [&]
    {
        Body->SetAnimation(Chop);
        Body->SetPosition(0.36f, false);
    };
    World->Tick(1.f / 60.f);
    const FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
    // The expected pose is sampled straight from the clip, without the component, so the two paths
    // check each other.
    const std::vector<FTransform> Expected = Skeleton.ToComponentSpace(Chop->SamplePose(Skeleton, 0.36f));
    const int32 Hand = Body->GetBoneIndex("RightHand");
    ASSERT_GE(Hand, 0);
    EXPECT_TRUE(Body->GetBoneLocation("RightHand", EBoneSpaces::ComponentSpace)
                    .Equals(Expected[static_cast<size_t>(Hand)].GetLocation(), 1e-6));
    EXPECT_TRUE(Body->GetBoneLocation("RightHand")
                    .Equals(Expected[static_cast<size_t>(Hand)].GetLocation() + FVector(100, 0, 0), 1e-6));
    EXPECT_EQ(Body->GetBoneIndex("NoSuchBone"), -1);
    // An unknown bone answers with the component's own place, not with the origin.
    EXPECT_EQ(Body->GetBoneLocation("NoSuchBone"), Body->GetComponentLocation());
    EXPECT_EQ(Body->GetBoneName(Hand), FName("RightHand"));
    EXPECT_TRUE(Body->DoesSocketExist("RightHand"));
    EXPECT_FALSE(Body->DoesSocketExist("NoSuchBone"));
}

TEST_F(SkeletalComponentTest, APieceAttachedAtABoneFollowsIt)
{
    USceneComponent* Sword = NewObject<USceneComponent>(Actor);
    Actor->AddInstanceComponent(Sword);
    Sword->SetupAttachment(Body, "RightHand");
    Sword->SetRelativeLocation(FVector(0, 0, 5));
    Sword->RegisterComponent();
    Body->SetAnimation(Clip("Attack3"));
    for (const float Seconds : {0.0f, 0.2f, 0.36f})
    {
        SCOPED_TRACE(Seconds);
        // The tick must follow the new position, since it evaluates the pose that the hand and the
        // sword are then read from.
        Body->SetPosition(Seconds, false);
        World->Tick(1.f / 60.f);
        const FTransform Hand = Body->GetSocketTransform("RightHand");
        // The 5 units are along the hand's own Z, so they go through its whole transform; adding
        // them to its location would miss the hand's rotation.
        EXPECT_TRUE(Sword->GetComponentLocation().Equals(Hand.TransformPosition(FVector(0, 0, 5)), 1e-6));
    }
    EXPECT_EQ(Sword->GetAttachSocketName(), FName("RightHand"));
}

// A piece placed in the world while it hangs from a bone lands there, and with an absolute scale it
// keeps its own size whatever the figure's.
TEST_F(SkeletalComponentTest, APiecePlacedInTheWorldAtABoneLandsThereAndCanKeepItsOwnScale)
{
    USceneComponent* Sword = NewObject<USceneComponent>(Actor);
    Actor->AddInstanceComponent(Sword);
    Sword->SetupAttachment(Body, "RightHand");
    Sword->RegisterComponent();
    Body->SetAnimation(Clip("Attack3"));
    Body->SetPosition(0.36f, false);
    World->Tick(1.f / 60.f);
    const FVector Target(130, 20, 95);
    const FRotator Turn(10, 40, 0);
    Sword->SetWorldLocationAndRotation(Target, Turn);
    EXPECT_TRUE(Sword->GetComponentLocation().Equals(Target, 1e-6));
    EXPECT_TRUE(Sword->GetComponentTransform().Rotation.Equals(Turn.Quaternion(), 1e-6));

    Body->SetRelativeScale3D(FVector(2));
    Sword->SetUsingAbsoluteScale(true);
    Sword->SetWorldScale3D(FVector(0.5));
    EXPECT_TRUE(Sword->GetComponentTransform().Scale3D.Equals(FVector(0.5), 1e-6));
    // Scaling the parent from 2 to 3 tells absolute from relative: a relative scale of 0.25 would
    // give 0.5 before and 0.75 now.
    Body->SetRelativeScale3D(FVector(3));
    EXPECT_TRUE(Sword->GetComponentTransform().Scale3D.Equals(FVector(0.5), 1e-6));
}

TEST_F(SkeletalComponentTest, AnInstanceClassProxyRunsOnceAFrameWithoutARenderer)
{
    Body->SetAnimInstanceClass(UCountingInstance::StaticClass());
    ASSERT_NE(Cast<UCountingInstance>(Body->GetAnimInstance()), nullptr);
    EXPECT_EQ(Body->GetAnimInstance()->GetOwningComponent(), Body);
    // Zeroed after the instance is set up, so only the two ticks below count.
    GPreUpdates = GEvaluations = 0;
    World->Tick(0.1f);
    World->Tick(0.1f);
    EXPECT_EQ(GPreUpdates, 2);
    EXPECT_EQ(GEvaluations, 2);
    // An empty pose stands for the reference pose, and bone 0 is the hips, the bone the proxy
    // lifts.
    const FVector Rest = Mesh->GetRefSkeleton().ToComponentSpace({})[0].GetLocation();
    EXPECT_NEAR(Body->GetBoneLocation("Hips", EBoneSpaces::ComponentSpace).Z, Rest.Z + 10.0, 1e-6);
    // Single-animation mode, forced, makes a new instance of that kind.
    Body->SetAnimationMode(EAnimationMode::AnimationSingleNode, true);
    EXPECT_NE(Body->GetSingleNodeInstance(), nullptr);
}

TEST_F(SkeletalComponentTest, APoseableMeshHoldsTheBonesItIsGiven)
{
    UPoseableMeshComponent* Arm = NewObject<UPoseableMeshComponent>(Actor);
    Actor->AddInstanceComponent(Arm);
    Arm->SetupAttachment(Body);
    Arm->RegisterComponent();
    Arm->SetSkinnedAssetAndUpdate(Mesh);
    // Taken before the hand moves, to show that moving a child bone leaves its parent where it
    // was.
    const FVector Elbow = Arm->GetBoneLocation("RightForeArm", EBoneSpaces::ComponentSpace);
    const FVector Target(30, 40, 120);
    Arm->SetBoneLocationByName("RightHand", Target, EBoneSpaces::ComponentSpace);
    World->Tick(0.1f);
    EXPECT_TRUE(Arm->GetBoneLocation("RightHand", EBoneSpaces::ComponentSpace).Equals(Target, 1e-6));
    EXPECT_TRUE(Arm->GetBoneLocation("RightForeArm", EBoneSpaces::ComponentSpace).Equals(Elbow, 1e-6));
    const FRotator Turn(20, 30, 0);
    Arm->SetBoneRotationByName("RightForeArm", Turn, EBoneSpaces::WorldSpace);
    // Read without a space argument, the rotation comes back in world space, matching how it was
    // set.
    EXPECT_TRUE(Arm->GetBoneQuaternion("RightForeArm").Equals(Turn.Quaternion(), 1e-6));
    Arm->ResetBoneTransformByName("RightHand");
    Arm->ResetBoneTransformByName("RightForeArm");
    EXPECT_TRUE(Arm->GetBoneLocation("RightForeArm", EBoneSpaces::ComponentSpace).Equals(Elbow, 1e-6));
    Body->SetAnimation(Clip("Attack3"));
    Body->SetPosition(0.36f, false);
    // The body's new pose is evaluated in this tick, so the copy has to come after it.
    World->Tick(0.1f);
    Arm->CopyPoseFromSkeletalComponent(Body);
    EXPECT_TRUE(Arm->GetBoneLocation("RightHand", EBoneSpaces::ComponentSpace)
                    .Equals(Body->GetBoneLocation("RightHand", EBoneSpaces::ComponentSpace), 1e-6));
    // Nothing is checked afterwards: an unknown bone name only has to return without a crash.
    Arm->SetBoneLocationByName("NoSuchBone", Target, EBoneSpaces::ComponentSpace);
}

TEST_F(SkeletalComponentTest, ACharacterCarriesAnEmptyFigureOnItsCapsuleThatCollidesWithNothing)
{
    ACharacter* Character = World->SpawnActorDeferred<ACharacter>(nullptr, FTransform::Identity);
    World->FinishSpawningActor(Character, FTransform::Identity);
    USkeletalMeshComponent* Figure = Character->GetMesh();
    ASSERT_NE(Figure, nullptr);
    EXPECT_EQ(Figure->GetAttachParent(), Character->GetCapsuleComponent());
    EXPECT_EQ(Figure->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(Figure->GetSkeletalMeshAsset(), nullptr);
    // Ticking with no mesh asset must work too, and leaves the component with no bones.
    World->Tick(0.1f);
    EXPECT_EQ(Figure->GetNumBones(), 0);
}
} // namespace
