// The boss's hold on the player's view: the view a row asks for, the dream shift that changes it, and
// the attack camera she lays over the player's camera while a row wants it.
#include "Boss/VordelBoss.h"

#include "Boss/VordelBossGiant.h"
#include "Boss/VordelBossShared.h"
#include "Framework/GameFramework.h"
#include "Framework/ShapeComponents.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelDreamShift.h"

using namespace VordelBoss;

namespace
{
// Turns Current toward Target by Speed × DeltaSeconds of the remaining way, along the short way round.
FRotator InterpRotator(const FRotator& Current, const FRotator& Target, float DeltaSeconds, float Speed)
{
    // The clamp stops a long frame from overshooting: at speed 9, a 0.05 s step covers 0.45 of the
    // remaining way, and a 0.2 s step would give 1.8 but lands exactly on the target.
    const double Alpha = FMath::Clamp(static_cast<double>(DeltaSeconds) * Speed, 0.0, 1.0);
    // Normalizing gives the short way round: from yaw 170 to -170 the raw difference is -340,
    // which becomes 20.
    const FRotator Delta((Target - Current).GetNormalized());
    return Current + Delta * Alpha;
}

// The attack camera as the reality component holds it: a type of its own, so that the boss can tell
// its hook from a scene's view override and never clears one it did not bind.
struct FVordelAttackCameraHook
{
    TWeakObjectPtr<AVordelBoss> Boss;
    // Only compared, never followed: the weak pointer reads null while the boss ends its play.
    const void* BoundBy = nullptr;

    void operator()(FVector& Location, FRotator& Rotation, float& FieldOfView) const
    {
        if (AVordelBoss* Owner = Boss.Get())
        {
            Owner->ApplyAttackCamera(Location, Rotation, FieldOfView);
        }
    }
};

// True only while the component's override is this boss's own hook. An empty override or another
// callable type yields a null target, and another boss's hook fails the comparison of BoundBy.
bool IsHookOf(const URealityComponent* Reality, const AVordelBoss* Boss)
{
    const FVordelAttackCameraHook* Hook =
        Reality ? Reality->ViewOverride.target<FVordelAttackCameraHook>() : nullptr;
    return Hook && Hook->BoundBy == Boss;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// View changes and the attack camera

void AVordelBoss::StartViewForAttack(AVordelPlayerCharacter* Player)
{
    // Settles once per row which view to ask for; TickForceReality then carries it out over the
    // following frames. Any named view other than "Side2D" counts as 3D.
    const float Now = GetWorldSeconds();
    bForceRealityPending = bForceReality && !CurrentAttack.ForceReality.empty();
    ForceRealityClock = 0.f;
    bForceTo3D = !Same(CurrentAttack.ForceReality, "Side2D");

    // A row that names no view may still flip it, once FlipEverySeconds have passed since the last
    // change. An empty list of allowed modes permits both views; otherwise the opposite view must
    // be listed.
    if (bForceReality && CurrentAttack.ForceReality.empty() && FlipEverySeconds > 0.f &&
        Now - LastViewChangeTime >= FlipEverySeconds && Player)
    {
        const bool bIn3D = Player->IsIn3D();
        const char* Other = bIn3D ? "Side2D" : "FirstPerson3D";
        if (CurrentAttack.AllowedRealityModes.empty() || ListHas(CurrentAttack.AllowedRealityModes, Other))
        {
            bForceRealityPending = true;
            bForceTo3D = !bIn3D;
        }
    }
    if (bForceRealityPending && !bForceTo3D && Now < KeepIn3DUntil)
    {
        bForceRealityPending = false;
    }
}

// Reads the row's choice, not the pending flag, so it stays true for the rest of the attack after
// the switch has completed.
bool AVordelBoss::IsForcingSideView() const
{
    return bForceReality && !bForceTo3D && IsAttacking(GetState());
}

void AVordelBoss::TickForceReality(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    if (!bForceRealityPending)
    {
        return;
    }
    // The clock runs from the start of the row, so a request that keeps being refused is given up
    // after ForceRealityTimeoutSeconds.
    ForceRealityClock += DeltaSeconds;
    URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    if (!Reality || !IsAttacking(GetState()) || ForceRealityClock > ForceRealityTimeoutSeconds)
    {
        bForceRealityPending = false;
        return;
    }
    const ERealityMode Wanted = bForceTo3D ? ERealityMode::FirstPerson3D : ERealityMode::Side2D;
    if (Reality->GetMode() != Wanted)
    {
        // A refused request leaves the pending flag set and is tried again next tick. The dream
        // shift plays only for an accepted one.
        if (!Reality->bSwitching && Reality->RequestMode(Wanted))
        {
            DreamShift();
        }
    }
    else if (!Reality->bSwitching)
    {
        // Done only when the wanted mode is reached and the switch has finished; until then the
        // request stays pending.
        bForceRealityPending = false;
    }
}

bool AVordelBoss::DreamShift(float Strength)
{
    // Taken before the cue and the shift, so that the result speaks of the row that was running
    // when the shift began. A caller that goes on working on the row should check it.
    const int32 Serial = AttackCount;
    EmitNamedCue("DreamShift");
    if (UVordelDreamShift* Shift = UVordelDreamShift::Get(this))
    {
        Shift->ShiftLookOnly(this, Strength);
    }
    return RowEnded(Serial);
}

void AVordelBoss::UpdateAttackCamera(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const FAttackTiming& Row = CurrentAttack;
    const bool bHasCamera =
        Row.CameraWiden > 0.f || Row.CameraLowCm > 0.f || Row.CameraTiltDegrees > 0.f || Row.CameraShoulder;
    const bool bWant = Player && IsAttacking(GetState()) && bHasCamera && RowClock >= Row.CameraFromSeconds &&
                       RowClock < Row.CameraToSeconds;
    const float Step = 2.2f * DeltaSeconds;
    // Moves 2.2 per second, so a full fade in or out takes about 0.45 s. It fades out even without
    // a player, since bWant is then false.
    CameraBlend = bWant ? FMath::Min(CameraBlend + Step, 1.f) : FMath::Max(CameraBlend - Step, 0.f);
    URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    if (!Reality)
    {
        return;
    }
    if (bCameraHookBound && !IsHookOf(CameraHookOwner.Get(), this))
    {
        // A scene took the view over meanwhile; its override stays.
        bCameraHookBound = false;
        CameraHookOwner = nullptr;
    }
    // Binds only into an empty override. While a scene holds the view, the blend still runs and
    // the binding is tried again each tick.
    if (CameraBlend > 0.f && !bCameraHookBound && !Reality->ViewOverride)
    {
        Reality->ViewOverride = FVordelAttackCameraHook{TWeakObjectPtr<AVordelBoss>(this), this};
        CameraHookOwner = Reality;
        bCameraHookBound = true;
    }
    else if (CameraBlend <= 0.f && bCameraHookBound)
    {
        Reality->ViewOverride = nullptr;
        CameraHookOwner = nullptr;
        bCameraHookBound = false;
    }

    const bool bFirstPerson3D = Reality->GetMode() == ERealityMode::FirstPerson3D;
    bool bShoulder = false;
    // A row whose camera holds the view in first person is not stepped back over the shoulder.
    if (bWant && bFirstPerson3D && !Reality->bSwitching && !Row.bFirstPersonCamera)
    {
        // The player's setting is saved only on the first tick of the hold; saving it again later
        // would store the forced value.
        if (!bForcedThirdPerson)
        {
            SavedThirdPerson = Reality->bThirdPerson;
            Reality->bThirdPerson = true;
            bForcedThirdPerson = true;
        }
        bShoulder = true;
    }
    else if (!bWant && bForcedThirdPerson)
    {
        Reality->bThirdPerson = SavedThirdPerson;
        bForcedThirdPerson = false;
    }

    // Unlike the shoulder camera, this hold ignores the row's camera time window. It waits until
    // the third-person hold is given back, so that SavedFirstPerson takes the restored setting and
    // not the forced one.
    const bool bWantFirstPerson =
        IsAttacking(GetState()) && Row.bFirstPersonCamera && bFirstPerson3D && !bForcedThirdPerson;
    if (!bWantFirstPerson)
    {
        if (bForcedFirstPerson)
        {
            Reality->bThirdPerson = SavedFirstPerson;
            bForcedFirstPerson = false;
        }
    }
    else if (!bForcedFirstPerson)
    {
        SavedFirstPerson = Reality->bThirdPerson;
        Reality->bThirdPerson = false;
        bForcedFirstPerson = true;
    }

    AController* Controller = Player->GetController();
    const FVector ToBoss = (GetActorLocation() - Player->GetActorLocation()) * FloorPlane;
    // With the boss right above or below the player there is no direction to take a yaw from, so
    // the controls are left alone.
    if (bShoulder && Row.CameraShoulder && Controller && ToBoss.Size() > 0.0001)
    {
        const FRotator Target(8, ToBoss.Rotation().Yaw, 0);
        Controller->SetControlRotation(
            InterpRotator(Controller->GetControlRotation(), Target, DeltaSeconds, 9.f));
    }
}

void AVordelBoss::ApplyAttackCamera(FVector& Location, FRotator& Rotation, float& FieldOfView)
{
    // Two weights split the work by the reality blend W: C drives the widen, low and tilt offsets,
    // X the shoulder view. With B at 1 and W at 0.25, C is 0.75 and X is 0.25, so a CameraWiden of
    // 0.2 multiplies the field of view by 1.15.
    const float B = FMath::SmoothStep01(CameraBlend);
    AVordelPlayerCharacter* Player = GetPlayer();
    const float W = Player && Player->Reality ? Player->Reality->GetBlend() : 0.f;
    const float C = (1.f - W) * B;
    FieldOfView *= 1.f + C * CurrentAttack.CameraWiden;
    Location.Z -= C * CurrentAttack.CameraLowCm;
    Rotation.Pitch += C * CurrentAttack.CameraTiltDegrees;

    const float X = B * W;
    if (!CurrentAttack.CameraShoulder || !Player || X <= 0.f)
    {
        return;
    }
    const FVector P = Player->GetActorLocation();
    const UCapsuleComponent* PlayerCapsule = Player->GetCapsuleComponent();
    const double H = PlayerCapsule ? PlayerCapsule->GetScaledCapsuleHalfHeight() : 88.0;
    const double Feet = P.Z - H;
    FVector D = (GetActorLocation() - P) * FloorPlane;
    // When the two stand at the same floor spot, the player's facing replaces the missing
    // direction.
    D = D.Size() < 0.01 ? Player->GetActorForwardVector().GetSafeNormal2D() : D.GetSafeNormal();
    // Behind the player on the line from the boss, then sideways: for D = (1, 0) the side vector
    // is (0, 1).
    FVector Shoulder = P - D * ShoulderBackCm + FVector(-D.Y, D.X, 0) * ShoulderSideCm;
    Shoulder.Z = Feet + ShoulderHeightCm;
    FVector Look(GetActorLocation().X, GetActorLocation().Y, Feet + ShoulderLookHeightCm);
    if (Giant && IsGiantActive())
    {
        const FVector Head(P.X, P.Y, Feet + 2 * H);
        // Aims part of the way from the top of the player's capsule to the giant's spine: a share
        // of 0 looks at the head, 1 at the spine.
        Look = Head + (Giant->GetSpineLocation() - Head) * ShoulderGiantShare;
    }
    Location = Location + (Shoulder - Location) * X;
    const FQuat LookRotation = (Look - Shoulder).Rotation().Quaternion();
    // Blending as quaternions avoids the jump that separate angles would make at the 180 degree
    // wrap.
    Rotation = FQuat::Slerp(Rotation.Quaternion(), LookRotation, X).GetNormalized().Rotator();
    FieldOfView = FieldOfView + (ShoulderFOV - FieldOfView) * X;
}

// Lets go of everything at once, without the fade of UpdateAttackCamera.
void AVordelBoss::ReleaseAttackCamera()
{
    URealityComponent* Reality = CameraHookOwner.Get();
    // No hook may have been bound, or its owner may be gone, while a person hold still needs
    // restoring; the player's own component then serves.
    if (!Reality)
    {
        const AVordelPlayerCharacter* Player = GetPlayer();
        Reality = Player ? Player->Reality.Get() : nullptr;
    }
    if (Reality && IsHookOf(Reality, this))
    {
        Reality->ViewOverride = nullptr;
    }
    if (Reality && bForcedThirdPerson)
    {
        Reality->bThirdPerson = SavedThirdPerson;
    }
    if (Reality && bForcedFirstPerson)
    {
        Reality->bThirdPerson = SavedFirstPerson;
    }
    // Cleared even when no component was found, so that no stale hold carries over into a later
    // UpdateAttackCamera.
    bForcedThirdPerson = false;
    bForcedFirstPerson = false;
    bCameraHookBound = false;
    CameraHookOwner = nullptr;
    CameraBlend = 0.f;
}
