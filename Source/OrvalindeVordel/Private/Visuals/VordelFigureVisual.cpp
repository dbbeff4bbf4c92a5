/*
 * Holds the code shared by the skeletal figures: small easing and rotation helpers, a base
 * component that dresses a mesh from a visual slot and poses it with clips, and an animation
 * instance that adds a cross-fade and a head turn. SetupBodyFromSlot must succeed first, because
 * the other body methods do nothing while Body is null. A clip change raises ClipSerial on the
 * look instance; its proxy copies that in PreUpdate and starts the fade in Evaluate. A world
 * subsystem attaches the figure components to actors that have begun play and picks the boss to
 * focus on.
 */
#include "Visuals/VordelFigureVisual.h"

#include "Boss/VordelBoss.h"
#include "Framework/Actor.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Visuals/VordelVfx.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelFigureVisual)
IMPLEMENT_CLASS(UVordelLookAnimInstance)
IMPLEMENT_CLASS(UVordelVisualDirector)

float VordelFigureMath::Approach(float V, float Target, float Rate, float DeltaSeconds)
{
    const float D = Target - V;
    if (D * D < 1e-8f)
    {
        return Target;
    }
    // The clamp keeps a long frame from overshooting: Rate 28 over 0.05 s would be 1.4 of the way,
    // but stops at 1.
    return V + std::clamp(Rate * DeltaSeconds, 0.f, 1.f) * D;
}

FQuat VordelFigureMath::Between(const FVector& From, const FVector& To)
{
    const double Dot = FVector::DotProduct(From, To);
    // Near opposite directions the formula below tends to a zero quaternion, whose axis is lost
    // when it is normalized, so this case picks its own axis.
    if (Dot < -0.999999)
    {
        // Opposite: half a turn about any axis across From.
        FVector Axis = FVector::CrossProduct(FVector(1, 0, 0), From);
        // The cross product vanishes when From lies along X; Y is then certain to lie across it.
        if (Axis.SizeSquared() < 1e-8)
        {
            Axis = FVector::CrossProduct(FVector(0, 1, 0), From);
        }
        return FQuat(Axis.GetSafeNormal(), UE_PI);
    }
    const FVector Cross = FVector::CrossProduct(From, To);
    // The cross product has length sin and W is 1 + cos, which normalizes to the half-angle form
    // without trigonometry. For a right angle both are 1 and become 0.707, a half angle of 45
    // degrees. This holds only for unit inputs.
    return FQuat(Cross.X, Cross.Y, Cross.Z, 1.0 + Dot).GetNormalized();
}

FQuat VordelFigureMath::Share(const FQuat& Q, float Alpha)
{
    return FQuat::Slerp(FQuat::Identity, Q, Alpha).GetNormalized();
}

float VordelFigureMath::Smooth(float T)
{
    const float U = std::clamp(T, 0.f, 1.f);
    return U * U * (3.f - 2.f * U);
}

float VordelFigureMath::TopBlurStrength(float SpinDegreesPerSec, float Out, float Opacity)
{
    // The spin term saturates at 400 degrees per second; 200 gives 0.5 before Out and Opacity
    // scale it.
    return std::clamp(SpinDegreesPerSec * 0.0025f, 0.f, 1.f) * Out * Opacity;
}

FVordelVfxInstance VordelFigureMath::TopBlurRing(int32 I, const FVector& Location, const FQuat& Rotation,
                                                 float Scale, float CanopyBottomZ, float CanopyTopZ,
                                                 float CanopyRadius, float Strength)
{
    const bool bRim = I == 0;
    FVordelVfxInstance Ring;
    // The rings sit at 0, 0.3 and 0.6 of the canopy height. With a bottom of 330 and a top of 420
    // at Scale 1 that is 330, 357 and 384, turned with the canopy about Location.
    Ring.Location = Location + Rotation.RotateVector(FVector(
                                   0, 0, Scale * (CanopyBottomZ + 0.3f * I * (CanopyTopZ - CanopyBottomZ))));
    Ring.Rotation = Rotation;
    Ring.Shape = EVordelVfxShape::Ring;
    Ring.Facing = EVordelVfxFacing::Rotation;
    // Size is a diameter. A canopy radius of 230 at Scale 1 gives 478.4 for the rim, then 322 and
    // 184.
    const double Size = CanopyRadius * 2.0 * Scale * (1.0 - 0.3 * I) * (bRim ? 1.04 : 1.0);
    Ring.StartSize = FVector2D(Size, Size);
    Ring.StartColor =
        bRim ? FLinearColor(1.6f, 1.1f, 0.45f, Strength) : FLinearColor(0.75f, 0.5f, 1.4f, 0.7f * Strength);
    Ring.ShapeParam = bRim ? 0.07f : 0.12f;
    Ring.SoftCopy = 0.25f;
    return Ring;
}

float FVordelClip::GetPlayLength() const
{
    return Anim ? Anim->GetPlayLength() : 0.f;
}

UVordelFigureVisual::UVordelFigureVisual()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

bool UVordelFigureVisual::SetupBodyFromSlot(USkeletalMeshComponent* Mesh, FName SlotName)
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    if (!Mesh || !Visuals || !Visuals->FindSlot(SlotName, Slot))
    {
        return false;
    }
    auto* Skinned = Cast<USkeletalMesh>(Visuals->LoadMesh(SlotName));
    if (!Skinned)
    {
        return false;
    }
    Mesh->SetSkeletalMesh(Skinned);
    Mesh->SetRelativeLocationAndRotation(Slot.Offset, Slot.Rotation);
    Mesh->SetRelativeScale3D(FVector(Slot.Scale));
    Mesh->SetAnimationMode(EAnimationMode::AnimationSingleNode, true);
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // The figure keeps animating while it is not drawn, so bones and sockets stay current.
    Mesh->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;
    // Set only once every lookup has succeeded, so a non-null Body means the figure is dressed.
    Body = Mesh;
    return true;
}

// Any failed lookup returns a clip without an Anim, which ShowClipAt and PlayClip ignore, so
// callers need no check of their own before showing it.
FVordelClip UVordelFigureVisual::LoadClip(FName SlotName) const
{
    FVordelClip Clip;
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    if (!Visuals || !Visuals->FindSlot(SlotName, Slot))
    {
        return Clip;
    }
    auto* Anim = Cast<UAnimSequence>(Visuals->LoadMesh(SlotName));
    if (!Anim)
    {
        return Clip;
    }
    const float Length = Anim->GetPlayLength();
    Clip.Anim = Anim;
    Clip.Start = std::clamp(Slot.Start, 0.f, Length);
    // An End of zero or less means the end of the animation. With a length of 2 and a Start of
    // 0.5, an End of 3 becomes 2 and an End of 0.2 becomes 0.5, so the range never runs backwards.
    Clip.End = Slot.End > 0.f ? std::max(std::min(Slot.End, Length), Clip.Start) : Length;
    const float Key = std::min(Slot.Time, Clip.End);
    // A key time at or before Start, or left at zero, falls back to Start; one past End is pulled
    // back to End.
    Clip.Time = Slot.Time > 0.f && Key > Clip.Start ? Key : Clip.Start;
    for (float Strike : Slot.StrikeTimes)
    {
        Clip.StrikeTimes.push_back(std::clamp(Strike, Clip.Start, Clip.End));
    }
    // Strikes are matched to blows by index, so they must be in time order whatever order the slot
    // lists them in.
    std::stable_sort(Clip.StrikeTimes.begin(), Clip.StrikeTimes.end());
    if (Clip.StrikeTimes.empty())
    {
        Clip.StrikeTimes.push_back(Clip.Time);
    }
    else
    {
        // Listed strikes take precedence over the slot's own key time, keeping Time equal to the
        // first strike.
        Clip.Time = Clip.StrikeTimes.front();
    }
    return Clip;
}

UStaticMeshComponent* UVordelFigureVisual::CreateSlotMesh(FName SlotName, FName ComponentName)
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    AActor* Owner = GetOwner();
    if (!Body || !Owner || !Visuals || !Visuals->FindSlot(SlotName, Slot))
    {
        return nullptr;
    }
    auto* Mesh = NewObject<UStaticMeshComponent>(Owner, UStaticMeshComponent::StaticClass(), ComponentName);
    Owner->AddInstanceComponent(Mesh);
    Mesh->SetMobility(EComponentMobility::Movable);
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Mesh->SetGenerateOverlapEvents(false);
    // A slot without a bone hangs the piece on the body component itself rather than on a socket.
    Mesh->SetupAttachment(Body.Get(), Slot.Bone.empty() ? NAME_None : FName(Slot.Bone));
    Mesh->RegisterComponent();
    // The component is already registered here, so a failed slot must destroy it or an empty mesh
    // would stay on the owner.
    if (!Visuals->ApplySlot(Mesh, SlotName))
    {
        Mesh->DestroyComponent();
        return nullptr;
    }
    // The piece keeps its slot size whatever the bone's scale.
    Mesh->SetUsingAbsoluteScale(true);
    Mesh->SetWorldScale3D(FVector(Slot.Scale));
    return Mesh;
}

void UVordelFigureVisual::NotifyClipChanged()
{
    if (auto* Look = Body ? Cast<UVordelLookAnimInstance>(Body->GetAnimInstance()) : nullptr)
    {
        // A counter rather than a flag: the proxy compares it with the last value it saw, so
        // nobody has to reset it, and several changes between two evaluations start one fade.
        ++Look->ClipSerial;
    }
}

void UVordelFigureVisual::ShowClipAt(FName Name, const FVordelClip& Clip, float Seconds)
{
    if (!Body || !Clip.IsValid())
    {
        return;
    }
    // Clips are told apart by Name alone. Two different clips under one name would leave the first
    // animation on the body, so each needs its own name.
    if (Name != CurrentClip)
    {
        CurrentClip = Name;
        NotifyClipChanged();
        Body->SetAnimation(Clip.Anim.Get());
        Body->Stop();
    }
    // Clamped to the whole animation, not to Start and End, so callers may pose outside the
    // excerpt.
    Body->SetPosition(std::clamp(Seconds, 0.f, Clip.GetPlayLength()), false);
}

void UVordelFigureVisual::ShowClipBetween(FName Name, const FVordelClip& Clip, float From, float To,
                                          float Fraction)
{
    // From may be later than To, which runs the clip backwards as Fraction grows.
    ShowClipAt(Name, Clip, From + std::clamp(Fraction, 0.f, 1.f) * (To - From));
}

void UVordelFigureVisual::PlayClip(FName Name, const FVordelClip& Clip, float Rate, bool bPingPong)
{
    if (!Body || !Clip.IsValid())
    {
        return;
    }
    const float Length = Clip.GetPlayLength();
    // Only a real excerpt goes back and forth. A clip that covers its animation to within 0.01 s
    // at both ends loops normally even with bPingPong set.
    if (bPingPong && (Clip.Start > 0.01f || Clip.End < Length - 0.01f))
    {
        LoopClock += (GetWorld() ? GetWorld()->GetDeltaSeconds() : 0.f) * Rate;
        // The floor keeps the fmod and the division below away from zero when Start equals End.
        const float R = std::max(Clip.End - Clip.Start, 0.05f);
        float G = std::fmod(LoopClock, 2.f * R) / R;
        // Folds the second half of the cycle back. With Start 1 and End 3, a clock of 5 gives G
        // 0.5 going forth and a clock of 7 gives 1.5, folded to 0.5 coming back; both show second
        // 2.
        G = G > 1.f ? 2.f - G : G;
        ShowClipAt(Name, Clip, Clip.Start + R * VordelFigureMath::Smooth(G));
        return;
    }
    if (Name != CurrentClip)
    {
        CurrentClip = Name;
        NotifyClipChanged();
        Body->PlayAnimation(Clip.Anim.Get(), true);
    }
    // Set on every call, so the speed can change without restarting the loop.
    Body->SetPlayRate(Rate);
}

// ---------------------------------------------------------------------------------------------

FAnimInstanceProxy* UVordelLookAnimInstance::CreateAnimInstanceProxy()
{
    return new FVordelLookAnimProxy(this);
}

void FVordelLookAnimProxy::PreUpdate(UAnimInstance* InAnimInstance, float InDeltaSeconds)
{
    FAnimInstanceProxy::PreUpdate(InAnimInstance, InDeltaSeconds);
    if (const auto* Look = Cast<UVordelLookAnimInstance>(InAnimInstance))
    {
        // Evaluate reads these copies instead of the instance, since Unreal may evaluate a proxy
        // on a worker thread while the game thread changes the instance.
        LookDirection = Look->LookDirection;
        LookWeight = Look->LookWeight;
        SpineShare = std::clamp(Look->SpineShare, 0.f, 1.f);
        // The neck gets at most what the spine leaves, so the head's remainder cannot go negative:
        // shares of 0.8 and 0.35 become 0.8 and 0.2, with 0 for the head.
        NeckShare = std::clamp(Look->NeckShare, 0.f, 1.f - SpineShare);
        ClipSerial = Look->ClipSerial;
        BlendSeconds = Look->ClipBlendSeconds;
        Anim = Look->GetAnimationAsset();
        Time = Look->GetCurrentTime();
    }
    DeltaSeconds = InDeltaSeconds;
}

bool FVordelLookAnimProxy::Evaluate(FPoseContext& Output)
{
    bool bResult = false;
    if (Anim && Output.Skeleton)
    {
        Output.Pose = Anim->SamplePose(*Output.Skeleton, Time);
        bResult = true;
    }
    else
    {
        bResult = FAnimInstanceProxy::Evaluate(Output);
    }
    const size_t N = Output.Pose.size();
    if (ClipSerial != SeenSerial)
    {
        SeenSerial = ClipSerial;
        // The first evaluation has no earlier pose, and a different skeleton may change the bone
        // count; both cut straight to the new clip.
        if (LastPose.size() == N && BlendSeconds > 0.f)
        {
            BlendFromPose = LastPose;
            BlendRemaining = BlendSeconds;
        }
    }
    if (BlendRemaining > 0.f && BlendFromPose.size() == N)
    {
        // The weight of the new clip. With a 0.2 s fade it is 0 on the first frame, 0.5 with 0.1 s
        // left and about 0.84 with 0.05 s left.
        const float A = VordelFigureMath::Smooth(1.f - BlendRemaining / std::max(BlendSeconds, 0.0001f));
        if (A <= 0.00001f)
        {
            Output.Pose = BlendFromPose;
        }
        else if (std::abs(A - 1.f) > 0.00001f)
        {
            VordelPose::Blend(BlendFromPose, Output.Pose, A, Output.Pose);
        }
        BlendRemaining -= DeltaSeconds;
    }
    // Stored after the fade but before the look. A clip change in mid-fade therefore continues
    // from the blended pose, and the head turn is not baked in and applied twice.
    LastPose = Output.Pose;

    const FReferenceSkeleton* Skeleton = Output.Skeleton;
    const int32 Head = Skeleton ? Skeleton->FindBoneIndex("Head") : -1;
    const int32 Front = Skeleton ? Skeleton->FindBoneIndex("headfront") : -1;
    if (LookWeight <= 0.001f || LookDirection.IsNearlyZero(0.0001) || Head < 0 || Front < 0 ||
        static_cast<size_t>(Skeleton->GetNum()) != N)
    {
        return bResult;
    }
    std::vector<FTransform> Space = Skeleton->ToComponentSpace(Output.Pose);
    // The facing is read from the pose as the line from Head to headfront, in component space like
    // LookDirection, so the clip's own head movement is taken into account.
    const FVector Face =
        (Space[static_cast<size_t>(Front)].Translation - Space[static_cast<size_t>(Head)].Translation)
            .GetSafeNormal(0.0001);
    if (Face.IsNearlyZero(0.0001))
    {
        return bResult;
    }
    const FQuat Total = VordelFigureMath::Share(
        VordelFigureMath::Between(Face, LookDirection.GetSafeNormal(1e-8)), std::clamp(LookWeight, 0.f, 1.f));
    const std::pair<const char*, float> Shares[3] = {
        {"Spine02", SpineShare}, {"neck", NeckShare}, {"Head", 1.f - SpineShare - NeckShare}};
    // Runs from parent to child, all turning about the same component-space axis, so the parts add
    // up. At the default shares a 60 degree turn splits into 9, 21 and 30. A missing bone's share
    // is dropped, not passed on.
    for (const auto& [Name, Share] : Shares)
    {
        const int32 Bone = Skeleton->FindBoneIndex(Name);
        if (Bone < 0 || Share <= 0.f)
        {
            continue;
        }
        // Recomputed for each bone, because turning the spine has already moved the neck and head.
        Space = Skeleton->ToComponentSpace(Output.Pose);
        const FQuat CS = Space[static_cast<size_t>(Bone)].Rotation;
        const FQuat Part = VordelFigureMath::Share(Total, Share);
        FTransform& Local = Output.Pose[static_cast<size_t>(Bone)];
        // CS is the parent's rotation times Local, so this conjugation makes the bone's new
        // component rotation Part * CS: a turn in component space written as a local one.
        Local.Rotation = (Local.Rotation * (CS.Inverse() * Part * CS)).GetNormalized();
    }
    return bResult;
}

// ---------------------------------------------------------------------------------------------

void UVordelVisualDirector::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World);
    // Checked every tick, so actors spawned later are covered too; the component lookup keeps it
    // to one visual per actor.
    if (Player && Player->HasActorBegunPlay() && !Player->FindComponentByClass<UVordelPlayerVisual>())
    {
        auto* Visual =
            NewObject<UVordelPlayerVisual>(Player, UVordelPlayerVisual::StaticClass(), "PlayerVisual");
        Player->AddInstanceComponent(Visual);
        Visual->RegisterComponent();
    }
    AVordelBoss* Nearest = nullptr;
    double NearestDistance = 0.0;
    for (TActorIterator<AVordelBoss> It(World); It; ++It)
    {
        AVordelBoss* Boss = *It;
        // Skipped bosses get no visual here and cannot become the focus.
        if (Boss->bHarmless || Boss->IsActorBeingDestroyed())
        {
            continue;
        }
        if (Boss->HasActorBegunPlay() && !Boss->FindComponentByClass<UVordelBossVisual>())
        {
            auto* Visual = NewObject<UVordelBossVisual>(Boss, UVordelBossVisual::StaticClass(), "BossVisual");
            Boss->AddInstanceComponent(Visual);
            Visual->RegisterComponent();
        }
        if (Player)
        {
            // Height is ignored, so a boss high above the player still counts as near. On a tie
            // the first one found stays.
            const double Distance = FVector::Dist2D(Player->GetActorLocation(), Boss->GetActorLocation());
            if (!Nearest || Distance < NearestDistance)
            {
                Nearest = Boss;
                NearestDistance = Distance;
            }
        }
    }
    if (Player && Player->Reality)
    {
        // Written every tick, also as null, so the focus clears once no eligible boss remains.
        Player->Reality->FocusActor = Nearest;
    }
}
