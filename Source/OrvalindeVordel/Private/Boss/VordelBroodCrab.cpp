/*
 * Runs a small enemy through four phases, with Tick as the driver and Enter as the one way to
 * change phase. SpawnBrood sets the end points of the hop; after it the crab chases the player
 * until it is close enough to snap or its time runs out. Snap hands an attack to the player's
 * combat component, and a perfect defence comes back through OnAttackOutcome as a kill. Every
 * ending leads to the gone phase, where the crab shrinks and destroys itself. The actor carries
 * the position, while the wobble, lift and size are applied only to the visual mesh, using the fit
 * that FitVisual stores.
 */
#include "Boss/VordelBroodCrab.h"

#include "Audio/VordelAudio.h"
#include "Effects/VordelVfxField.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelBroodCrab)

namespace
{
// A smooth step with level ends: 0.25 gives about 0.16 and 0.5 gives 0.5. The clamp lets callers
// pass P / 0.6 to finish at 60 percent and hold there.
float Smooth(float X)
{
    X = FMath::Clamp(X, 0.f, 1.f);
    return X * X * (3.f - 2.f * X);
}
} // namespace

AVordelBroodCrab::AVordelBroodCrab()
{
    // Crabs wobble out of step: each takes the next number of the run.
    static int32 Made = 0;
    WobbleIndex = Made++;
    PrimaryActorTick.bCanEverTick = true;
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    Box = CreateDefaultSubobject<UStaticMeshComponent>("Box");
    Box->SetupAttachment(GetRootComponent());
    Box->SetRelativeLocation(FVector(0, 0, 60));
    Box->SetRelativeScale3D(FVector(0.9, 0.9, 1.2));
    // The hidden box is what queries can find; the visual mesh has no collision, so its wobble and
    // scaling do not change what can be hit.
    Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Box->SetCollisionObjectType(ECC_WorldDynamic);
    Box->SetCollisionResponseToAllChannels(ECR_Overlap);
    Box->SetGenerateOverlapEvents(false);
    Box->SetVisibility(false);
    Visual = CreateDefaultSubobject<UStaticMeshComponent>("Visual");
    Visual->SetupAttachment(GetRootComponent());
    Visual->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Visual->SetGenerateOverlapEvents(false);
}

void AVordelBroodCrab::SpawnBrood(const FVector& From, const FVector& To)
{
    HopStart = From;
    HopTarget = To;
    Enter(EVordelBroodPhase::Hop);
    // Age runs from the throw, so the hop counts towards LifeSeconds.
    Age = 0.f;
    SetActorLocation(From);
    if (!Box->GetStaticMesh())
    {
        Box->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath));
    }
    if (!bVisualReady)
    {
        bVisualReady = true;
        FitVisual();
    }
}

// Fits whatever mesh the slot gives to the crab's width. If the slot or its mesh is missing, the
// box is shown instead and the crab still plays in full.
void AVordelBroodCrab::FitVisual()
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    if (!Visuals || !Visuals->ApplySlot(Visual.Get(), "Boss.Brood") || !Visual->GetStaticMesh() ||
        !Visuals->FindSlot("Boss.Brood", Slot))
    {
        Box->SetVisibility(true);
        return;
    }
    const FBox Bounds = Visual->GetStaticMesh()->GetBounds();
    const FVector O = Bounds.GetCenter();
    const FVector E = Bounds.GetExtent();
    // K brings the wider ground side to WidthCm: half extents of 20 and 10 at a width of 80 give
    // 80 / 40 = 2. The lower bound of 1 prevents a division by zero for an empty mesh.
    const double K = WidthCm / FMath::Max(2.0 * FMath::Max(E.X, E.Y), 1.0);
    VisualRotation = Visual->GetRelativeRotation();
    VisualScale = Visual->GetRelativeScale3D() * K;
    const FVector Turned = VisualRotation.RotateVector(O * VisualScale);
    // Centres the mesh over the actor and stands its underside on the actor's origin. Without
    // rotation, a centre at Z 5, a half height of 10 and a scale of 2 give 20 - 10 = 10, which
    // lifts the lowest point from -10 to 0.
    VisualOffset = FVector(-Turned.X, -Turned.Y, E.Z * VisualScale.Z - Turned.Z);
}

void AVordelBroodCrab::Enter(EVordelBroodPhase NewPhase)
{
    Phase = NewPhase;
    // Progress in Tick measures from the start of the phase, so a phase set without this reset
    // would begin partly done.
    PhaseTime = 0.f;
}

void AVordelBroodCrab::PlayCue(FName Cue) const
{
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCueAt(this, Cue, GetActorLocation());
    }
}

void AVordelBroodCrab::Kill(bool bByPlayer)
{
    // The first ending wins: a hit on a crab that is already vanishing neither turns it into a
    // kill nor plays the cue again.
    if (IsGone())
    {
        return;
    }
    bKilled = bByPlayer;
    Enter(EVordelBroodPhase::Gone);
    Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    if (bByPlayer)
    {
        PlayCue(DieCue);
    }
}

// The damage is ignored; a hit of any strength kills, in any phase before the crab is gone.
void AVordelBroodCrab::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    Kill(true);
}

void AVordelBroodCrab::OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    if (Outcome == EDefenseOutcome::Perfect)
    {
        Kill(true);
    }
}

void AVordelBroodCrab::DrawSnapWarning(float Progress) const
{
    // A ring over the crab closes as it rears, so the snap can be read and parried.
    IVordelVfxService* Effects = IVordelVfxService::Get(this);
    AVordelVfxField* Field = Effects ? Effects->GetField() : nullptr;
    if (!Field)
    {
        return;
    }
    FVordelVfxInstance Ring;
    Ring.Location = GetActorLocation() + FVector(0, 0, 70);
    // The ring closes from 264 cm to 120 cm as Progress goes from 0 to 1, passing 192 halfway.
    const double Size = 264.0 - 144.0 * Progress;
    Ring.StartSize = FVector2D(Size, Size);
    Ring.StartColor = FLinearColor(1.6f, 1.1f, 0.3f, 0.9f);
    Ring.ShapeParam = 0.1f;
    Ring.SoftCopy = 0.5f;
    Ring.Shape = EVordelVfxShape::Ring;
    Field->AddFrameInstance(Ring);
}

void AVordelBroodCrab::Snap()
{
    // Set before the checks below, so a snap that finds no one in reach still uses up the single
    // try.
    bSnapped = true;
    PlayCue(SnapCue);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player || Player->IsHealthDown() || !Player->Combat)
    {
        return;
    }
    const FVector P = Player->GetActorLocation();
    const FVector At = GetActorLocation();
    const double Half =
        Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 88.0;
    // Reach is measured flat, and height is judged at the player's feet: with a half height of 88,
    // a player whose centre is 158 cm or more above the crab has jumped over the snap. SnapReachCm
    // is larger than the range that starts the wind-up, so a small step back is not enough to
    // escape.
    if (FVector(P.X - At.X, P.Y - At.Y, 0).Size() > SnapReachCm || P.Z - Half - At.Z >= 70.0)
    {
        return;
    }
    FAttackTiming Attack;
    Attack.AttackID = Attack.AttackName = "Brood.Snap";
    Attack.Parryable = true;
    Attack.BaseDamageHP = SnapDamageHP;
    Attack.GhostFraction = 0.5f;
    Attack.GuardMultiplier = 0.4f;
    Player->Combat->ReceiveAttack(Attack, this, SnapDamageHP);
}

void AVordelBroodCrab::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    PhaseTime += DeltaSeconds;
    Age += DeltaSeconds;
    const UWorld* World = GetWorld();
    const double T = World ? World->GetTimeSeconds() : 0.0;
    auto Progress = [&](float Duration)
    { return FMath::Clamp(PhaseTime / FMath::Max(Duration, 0.0001f), 0.f, 1.f); };
    // Each phase sets only the values it needs, and the pose is put together once at the end.
    // Phases that leave one alone get the neutral value.
    double Lift = 0.0;
    double Size = 1.0;
    FRotator Turn = FRotator::ZeroRotator;
    if (Phase == EVordelBroodPhase::Hop)
    {
        const float P = Progress(HopSeconds);
        FVector At = HopStart + (HopTarget - HopStart) * P;
        // A parabola on top of the straight line. It adds nothing at either end and exactly
        // HopHeightCm at P = 0.5, since 4 * 0.5 * 0.5 = 1, so the crab lands right on HopTarget.
        At.Z += 4.0 * HopHeightCm * P * (1.0 - P);
        SetActorLocation(At);
        Turn.Roll = 360.0 * P;
        Size = 0.3 + 0.7 * Smooth(P / 0.6f);
        if (P >= 1.f)
        {
            Enter(EVordelBroodPhase::Skitter);
        }
    }
    else if (Phase == EVordelBroodPhase::Skitter)
    {
        // The lifetime is checked only here, so a crab that has begun to rear up still completes
        // its snap.
        if (Player && !Player->IsHealthDown() && Age <= LifeSeconds)
        {
            FVector At = GetActorLocation();
            const FVector P = Player->GetActorLocation();
            const bool b3D = Player->IsIn3D();
            if (!b3D && std::abs(P.Y - At.Y) >= 0.0001)
            {
                // Eases into the player's depth plane. The cap at 1 stops a long frame from
                // overshooting: 0.2 seconds would otherwise give a factor of 1.6.
                At.Y += FMath::Min(8.f * DeltaSeconds, 1.f) * (P.Y - At.Y);
            }
            const FVector Gap(P.X - At.X, b3D ? P.Y - At.Y : 0.0, 0.0);
            const double Distance = Gap.Size();
            if (Distance > SnapRangeCm)
            {
                const FVector Dir = Gap / Distance;
                At += Dir * FMath::Min(static_cast<double>(Speed * DeltaSeconds), Distance);
                SetActorRotation(FRotator(0, Dir.Rotation().Yaw, 0));
                // The crab's number shifts the phase of both sine waves, so crabs that move at the
                // same time do not sway together.
                const double S = static_cast<double>(WobbleIndex % 97);
                Turn.Yaw = 16.0 * std::sin(31.0 * T + S);
                Lift = 7.0 * std::abs(std::sin(23.0 * T + S));
                SkitterCueTimer -= DeltaSeconds;
                if (SkitterCueTimer <= 0.f)
                {
                    SkitterCueTimer = 0.5f;
                    PlayCue(SkitterCue);
                }
            }
            else
            {
                Enter(EVordelBroodPhase::Snap);
            }
            SetActorLocation(At);
        }
        else
        {
            Enter(EVordelBroodPhase::Gone);
            Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        }
    }
    else if (Phase == EVordelBroodPhase::Snap)
    {
        const float P = Progress(SnapWindupSeconds);
        Turn.Pitch = 30.0 * Smooth(P / 0.6f);
        Lift = 16.0 * P;
        DrawSnapWarning(P);
        if (P >= 1.f && !bSnapped)
        {
            Snap();
            // A perfect defence may already have killed the crab inside Snap. Entering the phase
            // again would restart its time and draw out the death.
            if (!IsGone())
            {
                Enter(EVordelBroodPhase::Gone);
                Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            }
        }
    }
    else
    {
        const float P = Progress(GoneSeconds);
        if (bKilled)
        {
            Turn.Roll = 420.0 * P;
            Lift = 90.0 * P;
            // A killed crab swells a little before it collapses: about 1.08 at P = 0.25, 0.975 at
            // 0.5 and 0 at the end.
            Size = (1.0 - P * P) * (1.0 + 0.6 * P);
        }
        else
        {
            Size = 1.0 - P;
        }
        if (P >= 1.f)
        {
            Destroy();
            return;
        }
    }
    // The offset shrinks along with the mesh, which keeps the feet on the ground at every size.
    Visual->SetRelativeLocation(VisualOffset * Size + FVector(0, 0, Lift));
    // The slot's own rotation is applied first and the phase's turn after it, so the roll and
    // pitch act on the mesh as already set upright.
    Visual->SetRelativeRotation((Turn.Quaternion() * VisualRotation.Quaternion()).Rotator());
    // The scale stops at 0.01, because a scale of zero would leave the transform without an
    // inverse.
    Visual->SetRelativeScale3D(VisualScale * FMath::Max(Size, 0.01));
}
