// The boss's telegraphs: the warning shapes of her hits, the ring countdown and the ending's rings, the
// glint's beacon and the time hold's bubble.
#include "Boss/VordelBoss.h"

#include "Arena/VordelBossFight.h"
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBossShared.h"
#include "Framework/ShapeComponents.h"
#include "Player/VordelPlayerCharacter.h"
#include "Visuals/VordelVfx.h"

#include <algorithm>
#include <cmath>

using namespace VordelBoss;

namespace
{
FLinearColor WithOpacity(const FLinearColor& Color, float Opacity)
{
    return FLinearColor(Color.R, Color.G, Color.B, Opacity);
}

// A rotation whose Z axis is the given direction (up when it is too short).
FQuat RotationFacing(const FVector& Direction)
{
    const FVector Z = Direction.SizeSquared() < 1e-8 ? FVector::UpVector : Direction.GetSafeNormal();
    const FVector Seed = std::abs(Z.Z) < 0.95 ? FVector::UpVector : FVector::ForwardVector;
    const FVector X = (Seed - Z * FVector::DotProduct(Seed, Z)).GetSafeNormal();
    return UVordelAttackShapes::MakeRotationFromXZ(X, Z);
}

std::vector<float> RingCueTimes(const FAttackTiming& Row)
{
    std::vector<float> Times;
    for (const FAttackCue& Cue : Row.Cues)
    {
        if (Cue.Ring)
        {
            Times.push_back(Cue.TimeSeconds);
        }
    }
    return Times;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Telegraph drawing

void AVordelBoss::DrawHitWarnings(AVordelPlayerCharacter* Player)
{
    if (!bDrawHitWarnings || !CurrentAttack.DrawWarningShapes || DrawFieldTelegraphs(Player) || !Shapes)
    {
        return;
    }
    const bool bFlatView = Player && !Player->IsIn3D() && !(Player->Reality && Player->Reality->bSwitching);
    const float ParryWindow = Player && Player->Combat ? Player->Combat->PerfectParryWindowSeconds : 0.f;
    const float Floor = GetGroundHeight();
    const FVector BossLocation = GetActorLocation();
    const size_t Count = std::min(CurrentAttack.Hits.size(), HitSlots.size());
    for (size_t I = 0; I < Count; ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[I];
        const FBossHitSlot& Slot = HitSlots[I];
        const bool bActive = Slot.bFired && RowClock - Hit.TimeSeconds <= Hit.GetDuration();
        if (RowClock < Hit.TimeSeconds - Hit.TelegraphSeconds || (Slot.bFired && !bActive))
        {
            continue;
        }
        const float M = FMath::Clamp((RowClock - (Hit.TimeSeconds - Hit.TelegraphSeconds)) /
                                         std::max(Hit.TelegraphSeconds, 0.0001f),
                                     0.f, 1.f);
        FLinearColor Color;
        if (bActive)
        {
            Color = Hit.Parryable ? FLinearColor(1.f, 0.9f, 0.5f, 0.9f) : FLinearColor(1.f, 0.f, 0.05f, 0.9f);
        }
        else if (Hit.Parryable && Hit.TimeSeconds - RowClock <= ParryWindow)
        {
            // White: the press now lands a perfect parry.
            Color = FLinearColor(1.f, 1.f, 1.f, 0.7f);
        }
        else
        {
            const float Opacity = 0.3f + 0.4f * M * M;
            Color = Hit.Parryable ? FLinearColor(1.f, 0.55f, 0.f, Opacity)
                                  : FLinearColor(0.95f, 0.f, 0.08f, Opacity);
        }
        const FVector Center = Slot.StartPoint;
        if (Hit.TravelCm > 0.f)
        {
            if (bActive)
            {
                Shapes->AddSphere(Center + FVector(0, 0, Hit.HeightCm), Hit.RadiusCm,
                                  WithOpacity(Color, 0.8f), 0);
            }
            else
            {
                const FVector Direction = GetHitTravelDirection(Hit);
                Shapes->AddBox(Center + Direction * (Hit.TravelCm / 2.0) + FVector(0, 0, Hit.HeightCm),
                               Direction.Rotation().Quaternion(),
                               FVector(Hit.TravelCm, 2.0 * Hit.RadiusCm, 6),
                               WithOpacity(Color, Color.A * 0.6f), 0);
            }
        }
        else if (Hit.HitShape == EAttackShape::Ring)
        {
            if (!bActive)
            {
                continue;
            }
            const float Radius = std::min(Hit.RadiusCm + (RowClock - Hit.TimeSeconds) * Hit.RingSpeedCmPerSec,
                                          Hit.RingMaxRadiusCm);
            const float Height = std::max(0.9f * Hit.JumpClearCm, 25.f);
            Shapes->AddRing(Center + FVector(0, 0, Height / 2.0), FVector::UpVector, Radius,
                            Hit.RingThicknessCm, Height, WithOpacity(Color, 0.8f), 32, false,
                            Player ? Player->GetActorLocation().Y : 0.0, bFlatView ? 130.0 : 0.0);
        }
        else if (Hit.HitShape == EAttackShape::Circle)
        {
            Shapes->AddCylinder(Center + FVector(0, 0, 4), Hit.RadiusCm, 8,
                                WithOpacity(Color, std::min(Color.A + 0.15f, 0.9f)), 0);
            const float Column = bActive ? 40.f : 520.f - 480.f * M;
            const bool bFarEnough =
                Player && Player->Camera &&
                FVector::Dist2D(Player->Camera->GetComponentLocation(), Center) >= Hit.RadiusCm + 30.f;
            if (bFlatView || (!bFlatView && bFarEnough))
            {
                Shapes->AddCylinder(Center + FVector(0, 0, Column / 2.0), Hit.RadiusCm, Column,
                                    WithOpacity(Color, bActive ? 0.5f : 0.1f + 0.15f * M), 0);
            }
        }
        else
        {
            const float Range = Hit.RangeCm > 0.f ? Hit.RangeCm : AttackRange;
            const float Yaw = static_cast<float>(GetActorRotation().Yaw);
            const FVector Origin(BossLocation.X, BossLocation.Y, Floor);
            Shapes->AddRays(Origin + FVector(0, 0, Hit.HeightCm), Yaw, Range, Hit.ConeDegrees, 10, Color, 7);
            Shapes->AddRays(Origin + FVector(0, 0, 3), Yaw, Range, Hit.ConeDegrees, 4,
                            WithOpacity(Color, Color.A * 0.5f), 7);
        }
    }
}

bool AVordelBoss::DrawFieldTelegraphs(AVordelPlayerCharacter* Player)
{
    // The effect field shows no hit planes of its own yet: the shape parts stand for them.
    return false;
}

void AVordelBoss::DrawRingCountdown(AVordelPlayerCharacter* Player)
{
    const std::vector<float> Rings = RingCueTimes(CurrentAttack);
    if (Rings.empty())
    {
        return;
    }
    const float LastRing = Rings.back();
    float Impact = RowLength;
    for (const FAttackHit& Hit : CurrentAttack.Hits)
    {
        if (Hit.TimeSeconds > LastRing)
        {
            Impact = Hit.TimeSeconds;
            break;
        }
    }
    if (RowClock > Impact + 0.15f)
    {
        return;
    }
    const FVector Center = GetActorLocation() + GetActorForwardVector() * 120.0;
    const FVector Facing =
        Player && Player->Camera ? Player->Camera->GetComponentLocation() - Center : GetActorForwardVector();
    for (size_t K = 0; K < Rings.size(); ++K)
    {
        const float Kf = static_cast<float>(K);
        const bool bPassed = RowClock >= Rings[K];
        const float B = bPassed ? FMath::Clamp(1.f - 4.f * (RowClock - Rings[K]), 0.f, 1.f) : 0.f;
        DrawFieldRing(Center, Facing, 40.f + 30.f * Kf + 4.8f * B + 3.6f * Kf * B, 6.f * (1.f + B),
                      FLinearColor(1.f, 0.55f + 0.45f * B, B, bPassed ? 0.9f : 0.14f), false);
    }
    const float Outer = 30.f * static_cast<float>(Rings.size()) + 40.f;
    const float Q = FMath::Clamp((RowClock - LastRing) / std::max(Impact - LastRing, 0.0001f), 0.f, 1.f);
    const FLinearColor Closing =
        RowClock >= Impact ? FLinearColor(1.f, 1.f, 1.f, 1.f) : FLinearColor(0.8f, 0.86f, 0.95f, 1.f);
    DrawFieldRing(Center, Facing, Outer + (14.f - Outer) * Q, 8.f,
                  WithOpacity(Closing, RowClock >= LastRing ? 0.55f + 0.45f * Q : 0.25f), true);
}

void AVordelBoss::DrawEndingRings(AVordelPlayerCharacter* Player)
{
    if (!Player || GetState() != EBossState::Dead || !bFalseVictory ||
        CurrentAttack.RowKind != EAttackKind::Ending)
    {
        return;
    }
    const FVector Center = GetActorLocation() + FVector(0, 0, 60);
    const FVector Facing =
        Player->Camera ? Player->Camera->GetComponentLocation() - Center : GetActorForwardVector();
    const std::vector<float> Rings = RingCueTimes(CurrentAttack);
    for (size_t K = 0; K < Rings.size(); ++K)
    {
        const float Kf = static_cast<float>(K);
        const bool bPassed = RowClock >= Rings[K];
        const float B = bPassed ? FMath::Clamp(1.f - 2.5f * (RowClock - Rings[K]), 0.f, 1.f) : 0.f;
        DrawFieldRing(Center, Facing, 40.f + 30.f * Kf + 4.8f * B + 3.6f * Kf * B, 6.f * (1.f + B),
                      FLinearColor(1.f, 0.55f + 0.45f * B, B, bPassed ? 0.9f : 0.14f), false);
    }
}

void AVordelBoss::DrawFieldRing(const FVector& Center, const FVector& Facing, float RadiusCm,
                                float ThicknessCm, const FLinearColor& Color, bool bDashed)
{
    AVordelVfxField* Field = GetReadyVfxField();
    if (!Field)
    {
        if (Shapes)
        {
            Shapes->AddRing(Center, Facing, RadiusCm, ThicknessCm, 6, Color, 24, bDashed, 0.0, 0.0);
        }
        return;
    }
    if (RadiusCm <= 1.f)
    {
        return;
    }
    const float Pulse = bDashed ? 0.7f + 0.3f * std::sin(37.f * GetWorldSeconds()) : 1.f;
    FVordelVfxInstance Ring;
    Ring.Shape = EVordelVfxShape::Ring;
    Ring.Facing = EVordelVfxFacing::Rotation;
    Ring.Rotation = RotationFacing(Facing);
    Ring.Location = Center;
    Ring.StartSize = FVector2D(2.f * RadiusCm, 2.f * RadiusCm);
    Ring.ShapeParam = FMath::Clamp(ThicknessCm / RadiusCm * (bDashed ? 0.6f : 1.f), 0.03f, 0.5f);
    Ring.SoftCopy = 0.5f;
    Ring.StartColor = FLinearColor(1.25f * Color.R, 1.25f * std::max(0.578f * Color.R, Color.G),
                                   1.25f * std::max(0.102f * Color.R, Color.B), Color.A * Pulse);
    Field->AddFrameInstance(Ring);
}

void AVordelBoss::DrawGlintBeacon()
{
    AVordelAttackTarget* Glint = GlintTarget.Get();
    if (!Glint)
    {
        return;
    }
    AVordelVfxField* Field = GetReadyVfxField();
    if (!Field)
    {
        Glint->SetShown(true);
        return;
    }
    Glint->SetShown(false);
    if (!Glint->bActive)
    {
        return;
    }
    const float A = std::sin(9.f * GetWorldSeconds());
    const FVector P = Glint->GetActorLocation();
    const FLinearColor Streak(0.66f, 1.584f, 1.826f, 0.51f + 0.34f * A);

    FVordelVfxInstance Core;
    Core.Location = P;
    Core.StartSize = FVector2D(70.f * (0.98f + 0.12f * A), 70.f * (0.98f + 0.12f * A));
    Core.SoftCopy = 0.5f;
    Core.StartColor = FLinearColor(2.4f, 2.4f, 2.4f, 0.9f);
    Field->AddFrameInstance(Core);

    const float H = 0.96f + 0.14f * A;
    for (const auto& [Axis, Length] : {std::pair<FVector, float>{FVector::UpVector, 230.f},
                                       std::pair<FVector, float>{FVector(0.7071, 0.7071, 0), 170.f}})
    {
        FVordelVfxInstance Beam;
        Beam.Shape = EVordelVfxShape::Spark;
        Beam.Facing = EVordelVfxFacing::Axis;
        Beam.Direction = Axis;
        Beam.Location = P;
        Beam.StartSize = FVector2D(Length * H, 16.f * H);
        Beam.SoftCopy = 0.4f;
        Beam.StartColor = Streak;
        Field->AddFrameInstance(Beam);
    }

    FVordelVfxInstance FloorRing;
    FloorRing.Shape = EVordelVfxShape::Ring;
    FloorRing.Facing = EVordelVfxFacing::Ground;
    FloorRing.Location = FVector(P.X, P.Y, GetGroundHeight() + 3.0);
    FloorRing.StartSize = FVector2D(150.f * (1.02f + 0.08f * A), 150.f * (1.02f + 0.08f * A));
    FloorRing.ShapeParam = 0.1f;
    FloorRing.SoftCopy = 0.6f;
    FloorRing.StartColor = FLinearColor(0.66f, 1.584f, 1.826f, 0.7f);
    Field->AddFrameInstance(FloorRing);
}

void AVordelBoss::DrawTimeHold(AVordelPlayerCharacter* Player)
{
    if (!bTimeHold || !Player || !Shapes)
    {
        return;
    }
    const float P = (1.f + std::sin(3.f * GetWorldSeconds())) / 2.f;
    const FVector L = Player->GetActorLocation();
    // No screen tint stands in the world yet, so the bubble shows in both views.
    Shapes->AddSphere(L, 165.f, FLinearColor(1.f, 0.7f, 0.15f, 0.12f + 0.05f * P), 0);
    const float HalfHeight =
        Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.f;
    Shapes->AddRing(L - FVector(0, 0, HalfHeight) + FVector(0, 0, 6), FVector::UpVector, 165.f, 10.f, 8.f,
                    FLinearColor(1.f, 0.85f, 0.4f, 0.7f), 24, true, 0.0, 0.0);
}

AVordelVfxField* AVordelBoss::GetReadyVfxField() const
{
    UVordelVfxDirector* Director = UVordelVfxDirector::Get(this);
    AVordelVfxField* Field = Director ? Director->GetField() : nullptr;
    if (!Field || !Field->GlowMaterial || !Field->SoftMaterial || !Field->GhostMaterial)
    {
        return nullptr;
    }
    return Field;
}
