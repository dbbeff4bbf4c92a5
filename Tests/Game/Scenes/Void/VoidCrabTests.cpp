// The ferry crab's body: its eyes and stalks aim at the player, it picks up a player who walks into
// it beside its body, and a claw model that cannot be shown leaves the one-piece rig, never an unseen
// claw.
#include "TestSupport.h"

#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Void/VordelPropCrab.h"
#include "Scenes/Void/VordelVoidScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(VoidCrabAimTest, EyesGlowBreatheAndBlinkAndStalksTurnToThePlayerWithinTheirReach)
{
    struct FEyeCase
    {
        double Time;
        float Wake;
        float Intensity;
    };
    // Asleep the eyes glow about 2.34, awake about 1.26; the first 0.12 s of every 4.3 s is a blink.
    for (const FEyeCase& Case : {FEyeCase{0.0, 0.f, 0.234f}, FEyeCase{1.0, 0.f, 2.56443f},
                                 FEyeCase{1.0, 1.f, 1.38085f}, FEyeCase{4.35, 1.f, 0.13f},
                                 FEyeCase{8.62, 0.5f, 0.1664f}, FEyeCase{4.43, 0.f, 2.37158f}})
    {
        EXPECT_NEAR(AVordelPropCrab::EyeIntensityAt(Case.Time, Case.Wake), Case.Intensity, 1e-3)
            << "at " << Case.Time << " s, wake " << Case.Wake;
    }
    struct FStalkCase
    {
        FVector Target;
        float Yaw;
    };
    // A stalk at (180, 60, 0) in the crab's frame, facing forward (+X).
    const FVector Stalk(180, 60, 0);
    for (const FStalkCase& Case : {FStalkCase{{600, 60, 0}, 0.f}, FStalkCase{{180, 800, -300}, 90.f},
                                   FStalkCase{{180, -800, 0}, -90.f}, FStalkCase{{-400, 200, 0}, 100.f},
                                   FStalkCase{{-400, -200, 0}, -100.f}, FStalkCase{{280, 160, 0}, 45.f},
                                   FStalkCase{{180, 60, 500}, 0.f}})
    {
        EXPECT_NEAR(AVordelPropCrab::StalkYawTowards(Stalk, Case.Target), Case.Yaw, 1e-3)
            << Case.Target.ToString();
    }
}

// The void with a second crab of its own on an empty stretch of the near floor, waiting at A and
// facing -Y, the player kept well away until a test puts it somewhere.
class VoidCrabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Void"});
        ASSERT_TRUE(Run.RunUntil([this] { return Player() && Player()->HasActorBegunPlay(); }, 120));
        Player()->PlaceAt(FVector(2200, 300, 100), 1.f);
        Run.Frames(2);
    }
    AVordelPropCrab* SpawnCrab(FName ClawSlotB = "Void.Crab.ClawB")
    {
        const FTransform Place(FRotator::ZeroRotator, Spot);
        auto* Crab = Run.World()->SpawnActorDeferred<AVordelPropCrab>(nullptr, Place);
        Crab->SideA = Spot;
        Crab->SideB = Spot + FVector(0, 1500, 0);
        Crab->DropA = Spot - FVector(0, 500, 0);
        Crab->DropB = Crab->SideB + FVector(0, 500, 0);
        Crab->ClawSlotB = ClawSlotB;
        Run.World()->FinishSpawningActor(Crab, Place);
        Run.Frames(1);
        return Crab;
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    // Stands the player at Local in the crab's frame, on the floor, and walks it towards the crab.
    void WalkIn(AVordelPropCrab* Crab, const FVector& Local)
    {
        AVordelPlayerCharacter* Hero = Player();
        const double Half = Hero->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        const FVector Start = Crab->GetActorTransform().TransformPosition(Local) + FVector(0, 0, Half + 2);
        Hero->PlaceAt(Start, 1.f);
        const FRotator Facing = (Crab->GetActorLocation() - Start).GetSafeNormal2D().Rotation();
        Hero->SetActorRotation(FRotator(0, Facing.Yaw, 0));
        Hero->GetController()->SetControlRotation(FRotator(0, Facing.Yaw, 0));
        Hero->SetMoveInput(FVector2D(0, 1));
    }

    const FVector Spot{-1700, -1900, 0};
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(VoidCrabTest, ItsEyesFaceTheCameraAndItsStalksFollowThePlayer)
{
    AVordelPropCrab* Crab = SpawnCrab();
    ASSERT_EQ(Crab->Eyes.size(), 2u);
    ASSERT_EQ(Crab->EyeStalks.size(), 2u);
    EXPECT_EQ(Crab->EyeModels.size(), 2u);
    // The player out to the crab's right (-Y is its front; its right is -X), beyond the pick-up zone.
    Player()->PlaceAt(Crab->GetActorLocation() + FVector(-900, -300, 100), 1.f);
    Run.Frames(120);
    const APlayerCameraManager* Camera = Player()->GetController<APlayerController>()->GetPlayerCameraManager();
    ASSERT_NE(Camera, nullptr);
    const FTransform Frame = Crab->GetActorTransform();
    const FVector Target = Frame.InverseTransformPosition(Player()->GetActorLocation());
    for (size_t I = 0; I < 2; ++I)
    {
        USceneComponent* Stalk = Crab->EyeStalks[I].Get();
        const float Want = AVordelPropCrab::StalkYawTowards(
            Frame.InverseTransformPosition(Stalk->GetComponentLocation()), Target);
        EXPECT_NEAR(FRotator::NormalizeAxis(Stalk->GetRelativeRotation().Yaw - Want), 0.0, 2.0) << "stalk " << I;
        // Each glow lies square to the line to the camera, between the eye and it.
        UStaticMeshComponent* Eye = Crab->Eyes[I].Get();
        const FVector ToCamera = (Camera->GetCameraLocation() - Eye->GetComponentLocation()).GetSafeNormal();
        EXPECT_GT(std::abs(FVector::DotProduct(Eye->GetUpVector(), ToCamera)), 0.999) << "eye " << I;
    }
    // Awake with the player near, it keeps its slow idle gait: the body bobs a few centimetres.
    EXPECT_GT(Crab->GetWake(), 0.9f);
    EXPECT_FLOAT_EQ(Crab->GetWalkBlend(), 0.f);
    EXPECT_NEAR(Crab->Body->GetRelativeLocation().Z, 332.0, 2.0 + 1e-6);
}

TEST_F(VoidCrabTest, APlayerWalkingIntoItBesideItsBodyIsPickedUp)
{
    AVordelPropCrab* Crab = SpawnCrab();
    ASSERT_TRUE(Crab->IsStoodOnItsOwnShell());
    struct FCase
    {
        const char* Name;
        FVector Local;
    };
    // The crab faces -Y, its front is its +X. Into its claws from ahead, from ahead and a little to
    // a side, and along its flank; each walk ends pressed against the shell if not picked up.
    for (const FCase& Case : {FCase{"into the claws", {700, 0, 0}}, FCase{"past a claw", {700, 160, 0}},
                              FCase{"into its flank", {0, 900, 0}}})
    {
        ASSERT_EQ(Crab->GetState(), EVordelCrabState::Idle) << Case.Name;
        WalkIn(Crab, Case.Local);
        EXPECT_TRUE(Run.RunUntil([&] { return Crab->GetState() == EVordelCrabState::Lifting; }, 240))
            << Case.Name << ": still " << Player()->GetActorLocation().ToString();
        Player()->SetMoveInput(FVector2D::ZeroVector);
        // Let go again for the next walk: the player back on the floor far away, the crab at rest.
        Player()->SetHeldBy(nullptr);
        Player()->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
        Player()->PlaceAt(FVector(2200, 300, 100), 1.f);
        Run.RunUntil([&] { return Crab->GetState() == EVordelCrabState::Idle; }, 10);
        Run.Frames(30);
    }
}

TEST_F(VoidCrabTest, AClawThatCannotBeShownLeavesTheOnePieceRigWhichRearsUpToLiftTheRider)
{
    FLogRecorder Log;
    AVordelPropCrab* Crab = SpawnCrab("Void.Crab.NoSuchClaw");
    EXPECT_TRUE(Log.Has("Crab: real model applied, in one piece; stood on its own shell"));
    EXPECT_FALSE(Crab->HasClawRig());
    EXPECT_TRUE(Crab->HasOnePieceRig());
    EXPECT_TRUE(Crab->RealClawPivots.empty());
    // Claw A's model is not left standing without its pair.
    std::vector<UStaticMeshComponent*> Meshes;
    Crab->GetComponents(Meshes);
    for (UStaticMeshComponent* Mesh : Meshes)
    {
        const UStaticMesh* Shown = Mesh->GetStaticMesh();
        EXPECT_TRUE(!Shown || Shown->GetName().find("ClawA") == std::string::npos) << Shown->GetName();
    }
    // The model's reference hold point, and the rider's lift: it rears up on its grip, then sets the
    // rider on its back.
    EXPECT_TRUE(Crab->GetHoldPoint().Equals(Crab->GetActorTransform().TransformPosition(Crab->ArtHoldOffset), 1e-6));
    WalkIn(Crab, FVector(600, 0, 0));
    ASSERT_TRUE(Run.RunUntil([&] { return Crab->GetState() == EVordelCrabState::Lifting; }, 240));
    Player()->SetMoveInput(FVector2D::ZeroVector);
    float Highest = 0.f;
    double RiderTop = -1e9;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            Highest = std::max(Highest, Crab->GetBodyPitch());
            RiderTop = std::max(RiderTop, Player()->GetActorLocation().Z);
            return Crab->GetState() == EVordelCrabState::Carrying;
        },
        240));
    EXPECT_NEAR(Highest, Crab->RearDegrees, 1.0);
    EXPECT_FLOAT_EQ(Crab->GetBodyPitch(), 0.f);
    EXPECT_EQ(Player()->GetHeldBy(), nullptr);
    EXPECT_LT(FVector::Dist(Player()->GetActorLocation(), Crab->GetHoldPlace(Player())), 5.0);
    EXPECT_GT(RiderTop, Crab->GetActorLocation().Z + 330.0);
}
} // namespace
