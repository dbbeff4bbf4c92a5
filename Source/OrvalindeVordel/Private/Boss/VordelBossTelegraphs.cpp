// The boss's telegraphs: the warning shapes of her hits, the ring countdown and the ending's rings, the
// glint's beacon and the time hold's bubble.
#include "Boss/VordelBoss.h"

#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelAttackTarget.h"
#include "Boss/VordelBossShared.h"
#include "Effects/VordelVfxField.h"
#include "Effects/VordelVfxTuning.h"
#include "Framework/ShapeComponents.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>
#include <cmath>

using namespace VordelBoss;

namespace
{
// Replaces the alpha instead of multiplying it, so a caller that wants a dimmer version of a
// colour passes its own alpha scaled, as in Color.A * 0.6f.
FLinearColor WithOpacity(const FLinearColor& Color, float Opacity)
{
    return FLinearColor(Color.R, Color.G, Color.B, Opacity);
}

// A rotation whose Z axis is the given direction (up when it is too short).
FQuat RotationFacing(const FVector& Direction)
{
    // The test is on the squared length, so 1e-8 means a vector shorter than 0.0001. Below that
    // there is no usable direction to normalise.
    const FVector Z = Direction.SizeSquared() < 1e-8 ? FVector::UpVector : Direction.GetSafeNormal();
    // The seed must not run nearly parallel to Z, or the subtraction below leaves almost nothing
    // to normalise. Within about 18 degrees of vertical (cosine 0.95) the world's forward axis
    // takes over from up.
    const FVector Seed = std::abs(Z.Z) < 0.95 ? FVector::UpVector : FVector::ForwardVector;
    // Takes the part along Z out of the seed, which leaves X at right angles to Z.
    const FVector X = (Seed - Z * FVector::DotProduct(Seed, Z)).GetSafeNormal();
    return UVordelAttackShapes::MakeRotationFromXZ(X, Z);
}

// Collects the times of the cues flagged as rings, in the row's own order and without sorting.
// DrawRingCountdown takes the last entry as the latest ring, so the row has to list its ring cues
// in rising time.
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
    // The field drawing happens inside this condition. DrawFieldTelegraphs runs once the two flags
    // allow warnings, and its true result ends the method, so the plain shapes below are the
    // fallback for when no field is ready. Shapes is tested last because the field drawing does
    // not need it.
    if (!bDrawHitWarnings || !CurrentAttack.DrawWarningShapes || DrawFieldTelegraphs(Player) || !Shapes)
    {
        return;
    }
    // A view in the middle of switching counts as not flat.
    const bool bFlatView = Player && !Player->IsIn3D() && !(Player->Reality && Player->Reality->bSwitching);
    const float ParryWindow = Player && Player->Combat ? Player->Combat->PerfectParryWindowSeconds : 0.f;
    const float Floor = GetGroundHeight();
    const FVector BossLocation = GetActorLocation();
    const size_t Count = std::min(CurrentAttack.Hits.size(), HitSlots.size());
    for (size_t I = 0; I < Count; ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[I];
        const FBossHitSlot& Slot = HitSlots[I];
        // Fired and still within its duration, counted from the scheduled time in the row.
        const bool bActive = Slot.bFired && RowClock - Hit.TimeSeconds <= Hit.GetDuration();
        // Skips a hit before its warning window opens and again once it has fired and run out. A
        // hit whose time has come but which has not fired yet keeps its warning, with M held at 1.
        if (RowClock < Hit.TimeSeconds - Hit.TelegraphSeconds || (Slot.bFired && !bActive))
        {
            continue;
        }
        // Progress of the warning from 0 to 1. A hit at 2.0 s with 0.8 s of telegraph gives (1.6 -
        // 1.2) / 0.8 = 0.5 at clock 1.6. The lower bound on the divisor covers a hit without
        // telegraph time.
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
            // The square keeps the warning faint early and lets it rise late: 0.3 at the start,
            // 0.4 halfway, 0.7 at the end.
            const float Opacity = 0.3f + 0.4f * M * M;
            Color = Hit.Parryable ? FLinearColor(1.f, 0.55f, 0.f, Opacity)
                                  : FLinearColor(0.95f, 0.f, 0.08f, Opacity);
        }
        const FVector Center = Slot.StartPoint;
        // Travel is tested before the shape, so a travelling hit gets a sphere or a lane whatever
        // its HitShape says.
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
                // A box is placed by its centre, so it moves half the travel ahead to cover the
                // lane from the start point to the far end. Its width is the hit's full diameter.
                Shapes->AddBox(Center + Direction * (Hit.TravelCm / 2.0) + FVector(0, 0, Hit.HeightCm),
                               Direction.Rotation().Quaternion(),
                               FVector(Hit.TravelCm, 2.0 * Hit.RadiusCm, 6),
                               WithOpacity(Color, Color.A * 0.6f), 0);
            }
        }
        else if (Hit.HitShape == EAttackShape::Ring)
        {
            // A ring has no outline before it fires; there is nothing to show until it starts to
            // spread.
            if (!bActive)
            {
                continue;
            }
            // Grows with the time since the hit: a start radius of 100 at 600 cm/s is 400 after
            // half a second, unless the maximum stops it earlier.
            const float Radius = std::min(Hit.RadiusCm + (RowClock - Hit.TimeSeconds) * Hit.RingSpeedCmPerSec,
                                          Hit.RingMaxRadiusCm);
            // The wall reaches 90 percent of JumpClearCm but at least 25 cm, so a low ring can
            // still be seen. Half of this height is added to the centre below to stand the ring on
            // its start point.
            const float Height = std::max(0.9f * Hit.JumpClearCm, 25.f);
            Shapes->AddRing(Center + FVector(0, 0, Height / 2.0), FVector::UpVector, Radius,
                            Hit.RingThicknessCm, Height, WithOpacity(Color, 0.8f), 32, false,
                            Player ? Player->GetActorLocation().Y : 0.0, bFlatView ? 130.0 : 0.0);
        }
        else if (Hit.HitShape == EAttackShape::Circle)
        {
            Shapes->AddCylinder(Center + FVector(0, 0, 4), Hit.RadiusCm, 8,
                                WithOpacity(Color, std::min(Color.A + 0.15f, 0.9f)), 0);
            // The column sinks as the hit comes nearer: 520 cm at first, 280 halfway, 40 at the
            // end and while active.
            const float Column = bActive ? 40.f : 520.f - 480.f * M;
            // In the 3D view a camera inside the column, or within 30 cm of its edge, would look
            // through its wall, so the column is dropped and the flat disc has to do. Without a
            // camera it counts as too close.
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
            // A hit without a range of its own uses the boss's AttackRange.
            const float Range = Hit.RangeCm > 0.f ? Hit.RangeCm : AttackRange;
            const float Yaw = static_cast<float>(GetActorRotation().Yaw);
            // The cone starts from where she stands now and turns with her yaw, unlike the other
            // shapes, which use the slot's start point.
            const FVector Origin(BossLocation.X, BossLocation.Y, Floor);
            // The same fan is drawn twice: at the height of the hit, and just above the floor at
            // half the opacity to show the ground it covers.
            Shapes->AddRays(Origin + FVector(0, 0, Hit.HeightCm), Yaw, Range, Hit.ConeDegrees, 10, Color, 7);
            Shapes->AddRays(Origin + FVector(0, 0, 3), Yaw, Range, Hit.ConeDegrees, 4,
                            WithOpacity(Color, Color.A * 0.5f), 7);
        }
    }
}

namespace
{
// Builds a flat effect instance for one frame of warning. Start and end values are set equal, so
// neither size nor colour drifts over its life, and the alpha of Color is ignored in favour of
// Opacity. Callers that need a rotation or bSoftOnly set it on the result before adding it.
FVordelVfxInstance WarningPlane(EVordelVfxShape Shape, EVordelVfxFacing Facing, const FVector& Location,
                                const FVector& Direction, const FVector2D& Size, const FLinearColor& Color,
                                float Opacity, float Param, float SoftCopy)
{
    FVordelVfxInstance Plane;
    Plane.Shape = Shape;
    Plane.Facing = Facing;
    Plane.Location = Location;
    Plane.Direction = Direction;
    Plane.StartSize = Plane.EndSize = Size;
    Plane.StartColor = Plane.EndColor = FLinearColor(Color.R, Color.G, Color.B, Opacity);
    Plane.ShapeParam = Param;
    Plane.SoftCopy = SoftCopy;
    return Plane;
}

// Scales brightness and may push channels above 1. Alpha is reset to 1 because WarningPlane puts
// its own opacity in.
FLinearColor Times(const FLinearColor& Color, float K)
{
    return FLinearColor(Color.R * K, Color.G * K, Color.B * K, 1.f);
}

// Turns around the world's up axis, so a level direction stays level.
FVector TurnedBy(const FVector& Direction, double Degrees)
{
    return FQuat(FVector::UpVector, FMath::DegreesToRadians(Degrees)).RotateVector(Direction);
}
} // namespace

// Draws the warnings as effect planes that are added anew each frame. False means no ready field
// and tells DrawHitWarnings to use its plain shapes; true means the field has taken over, even
// when no hit was due for a warning. Each hit goes through one branch: parry prompt, travel,
// water, circle, ring or, failing those, cone. The order matters because the earlier tests overlap
// the later ones.
bool AVordelBoss::DrawFieldTelegraphs(AVordelPlayerCharacter* Player)
{
    AVordelVfxField* Field = GetReadyVfxField();
    if (!Field)
    {
        return false;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const float Floor = GetGroundHeight();
    const float ParryWindow = Player && Player->Combat ? Player->Combat->PerfectParryWindowSeconds : 0.f;
    // Without a player or Reality the blend counts as fully 3D. SideW is the other share, and the
    // two fade the 3D and side-view parts into each other while the view changes.
    const float ThreeD = Player && Player->Reality ? Player->Reality->GetBlend() : 1.f;
    const float SideW = 1.f - ThreeD;
    const float T = GetWorldSeconds();
    const FVector Boss = GetActorLocation();
    const FVector PlayerAt = Player ? Player->GetActorLocation() : Boss;
    // Flattened so that fans and ground planes stay level when she is pitched. If nothing is left
    // after that, world X stands in.
    FVector Forward = GetActorForwardVector();
    Forward.Z = 0;
    Forward = Forward.SizeSquared() > 1e-8 ? Forward.GetSafeNormal() : FVector(1, 0, 0);
    DrawUmbrellaTopPath(Field);
    const FVector Up = FVector::UpVector;
    const FVector AlongX(1, 0, 0);
    const size_t Count = std::min(CurrentAttack.Hits.size(), HitSlots.size());
    for (size_t I = 0; I < Count; ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[I];
        const FBossHitSlot& Slot = HitSlots[I];
        bool bActive = false;
        float M = 0.f;
        // Umbrella hits follow the phase and crossings of the flight instead of the row clock, so
        // they have their own visibility test and progress.
        if (Hit.HitFollow == EAttackFollow::Umbrella)
        {
            const EBossTopPhase Phase = TopPhase.Current();
            // The wind-up counts as crossing 0, and the max below treats 0 and 1 alike. The hit
            // with TopCrossing 1 is therefore warned of before the flight begins, and the hit with
            // TopCrossing 2 waits for crossing 2. A hit whose result is already decided is
            // dropped.
            const int32 Crossing = Phase == EBossTopPhase::WindingUp ? 0 : UmbrellaTopFlight.Crossings;
            const bool bFlying = Phase == EBossTopPhase::WindingUp || Phase == EBossTopPhase::Travelling ||
                                 Phase == EBossTopPhase::Returning;
            if (!bFlying || Crossing < 0 || std::max(Crossing, 1) != Hit.TopCrossing ||
                Slot.Result != EBossHitResult::Pending)
            {
                continue;
            }
            bActive = Slot.bFired;
            M = UmbrellaTopFlight.Size;
        }
        else
        {
            // The same window as in DrawHitWarnings; keep the two in step, or warnings will last
            // differently depending on which drawing is in use.
            bActive = Slot.bFired && RowClock - Hit.TimeSeconds <= Hit.GetDuration();
            if (RowClock < Hit.TimeSeconds - Hit.TelegraphSeconds || (Slot.bFired && !bActive))
            {
                continue;
            }
            M = FMath::Clamp((RowClock - (Hit.TimeSeconds - Hit.TelegraphSeconds)) /
                                 std::max(Hit.TelegraphSeconds, 0.0001f),
                             0.f, 1.f);
        }
        // Flashing marks a hit that is active or, for a parryable one, near enough for the perfect
        // parry window. A hit that cannot be parried has no early flash.
        const bool bFlash = bActive || (Hit.Parryable && Hit.TimeSeconds - RowClock <= ParryWindow);
        // About eleven pulses a second. The four factors below use it while flashing and are
        // constant otherwise, F between 0.6 and 1.0 for example.
        const float S = std::sin(70.f * T);
        const float F = bFlash ? 0.8f + 0.2f * S : 1.f;
        const float X = bFlash ? 0.76f + 0.19f * S : 0.95f;
        const float BeamA = bFlash ? 0.4f + 0.1f * S : 0.5f;
        const float BeamB = bFlash ? 0.28f + 0.07f * S : 0.35f;
        const FLinearColor From = Hit.Parryable ? Tuning.TelegraphColor : FLinearColor(1, 0.04f, 0.07f, 1);
        const FLinearColor To = Hit.Parryable ? Tuning.TelegraphHotColor : FLinearColor(1, 0.3f, 0.25f, 1);
        // The share of the hot colour. The cube holds it back, 0.06 halfway and 0.45 at the end,
        // so the jump to 1 when the flash starts stands out.
        const float W = bFlash ? 1.f : 0.45f * M * M * M;
        const FLinearColor C(From.R + (To.R - From.R) * W, From.G + (To.G - From.G) * W,
                             From.B + (To.B - From.B) * W, 1.f);
        const float Start = std::max(Tuning.MarkerStartScale, 1.f);
        // Scale of the closing marker, which meets the true edge exactly when the warning ends.
        // With a start scale of 1.6 it is 1.3 halfway and 1 at the end. The lower bound of 1 above
        // keeps it from starting inside the area.
        const float N = Start + (1.f - Start) * M;
        const FVector Centre = Slot.StartPoint;

        // A tracking parry hit in a prompt row gets two rings in front of the player instead of an
        // area on the ground, and nothing once it is active.
        if (CurrentAttack.ParryPrompt && Hit.Parryable && Hit.TrackPlayer)
        {
            if (bActive || !Player)
            {
                continue;
            }
            // Points from the player to the boss on the level. If both stand on the same spot, her
            // forward direction is used.
            FVector Toward = Boss - PlayerAt;
            Toward.Z = 0;
            Toward = Toward.SizeSquared() > 1e-8 ? Toward.GetSafeNormal() : Forward;
            const FVector At = PlayerAt + Toward * 75.0 + FVector(0, 0, 70);
            Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Ring, EVordelVfxFacing::Camera, At, Up,
                                                 FVector2D(85, 85), Times(C, 1.1f), 0.55f * F, 0.05f, 0.5f));
            // Shrinks from 238 to 85, the size of the fixed ring above, so the two meet at the
            // moment of the hit; halfway it is 161.5.
            const double Outer = 238.0 - 153.0 * M;
            Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Ring, EVordelVfxFacing::Camera, At, Up,
                                                 FVector2D(Outer, Outer), Times(C, 1.9f), 0.95f * F,
                                                 bFlash ? 0.16f : 0.09f, 0.5f));
            continue;
        }
        if (Hit.TravelCm > 0.f)
        {
            // A copy, because planning the path here is for display and must leave the real slot
            // as it is. Once the hit is active, the copy carries the path the slot already holds.
            FBossHitSlot Path = Slot;
            if (!bActive)
            {
                PlanHitTravel(static_cast<int32>(I), Path);
            }
            const float Thick = Hit.RadiusCm * (bActive ? 0.45f : bFlash ? 1.2f : 0.7f);
            const float Opacity = (bActive ? 0.3f : 0.2f + 0.5f * M) * F;
            if (Path.TravelCurve != 0.f)
            {
                // The share of the curve already covered, so an active hit shows just the way
                // ahead. At 0.3 s of a 0.9 s travel, the 18 pieces are spread over the last two
                // thirds.
                const float S0 =
                    bActive
                        ? std::min((RowClock - Hit.TimeSeconds) / std::max(Hit.TravelSeconds, 0.0001f), 1.f)
                        : 0.f;
                for (int32 K = 0; K < 18; ++K)
                {
                    const FVector A = GetHitTravelPoint(Hit, Path, S0 + (1.f - S0) * K / 18.f);
                    const FVector B = GetHitTravelPoint(Hit, Path, S0 + (1.f - S0) * (K + 1) / 18.f);
                    const double Length = (B - A).Size();
                    // Protects the division by Length below, and drops the pieces that shrink to
                    // nothing when S0 reaches 1.
                    if (Length < 1.0)
                    {
                        continue;
                    }
                    // The curve is laid 6 cm above the floor whatever height its points have.
                    FVector Mid = (A + B) * 0.5;
                    Mid.Z = Floor + 6.0;
                    // Eight percent longer than the piece, so neighbours overlap and the bends
                    // show no gaps.
                    Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Ground, Mid,
                                                         (B - A) / Length, FVector2D(1.08 * Length, Thick),
                                                         Times(C, 1.5f), Opacity, 0.45f, 0.5f));
                }
            }
            else if (!bActive)
            {
                const FVector& Dir = Path.TravelDirection;
                // The launch point gives X and Y, while the height is rebuilt from the floor and
                // the hit's height. Adding half the climb puts the centre of a sloping path
                // halfway up.
                FVector Mid = Path.LaunchPoint + Dir * (Path.TravelLength / 2.0);
                Mid.Z = Floor + Hit.HeightCm + Dir.Z * (Path.TravelLength / 2.0);
                Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis, Mid, Dir,
                                                     FVector2D(Path.TravelLength, Thick), Times(C, 1.5f),
                                                     Opacity, 0.45f, 0.5f));
            }
            if (bActive)
            {
                // The ring and the floor disc under it use the base colour and fixed opacities, so
                // they stay steady while the rest flashes.
                Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Ring, EVordelVfxFacing::Camera,
                                                     FVector(Centre.X, Centre.Y, Floor + Hit.HeightCm), Up,
                                                     FVector2D(2.2 * Hit.RadiusCm, 2.2 * Hit.RadiusCm),
                                                     Times(From, 1.2f), 0.6f, 0.08f, 0.3f));
                Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Disc, EVordelVfxFacing::Ground,
                                                     FVector(Centre.X, Centre.Y, Floor + 4.0), Forward,
                                                     FVector2D(2 * Hit.RadiusCm, 2 * Hit.RadiusCm),
                                                     Times(From, 0.5f), 0.6f, 0.3f, 0.6f));
            }
            continue;
        }
        // Water in a mostly side-on view is a rising body instead of a floor marker. At half the
        // blend or less it falls through to the ordinary circle below.
        if (Hit.HitShape == EAttackShape::Circle && Hit.Water && SideW > 0.5f)
        {
            const double Height = Hit.HeightCm > 0.f ? Hit.HeightCm : 320.0;
            // The share of the full height. It climbs slowly at first, from 0.12 through 0.34
            // halfway to 1, then sways by 12 percent while active. The X term shifts the sway, so
            // columns next to each other do not move together.
            const double Rise =
                bActive ? 1.0 + 0.12 * std::sin(0.01 * Centre.X + 9.0 * T) : 0.12 + 0.88 * M * M;
            // Drawn at the player's Y to lie in the plane the side view plays in. The centre sits
            // at half the risen height, so the foot stays on the floor.
            FVordelVfxInstance Body =
                WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Rotation,
                             FVector(Centre.X, PlayerAt.Y, Floor + Rise * Height / 2.0), Up,
                             FVector2D(2 * Hit.RadiusCm, Rise * Height), FLinearColor(0.08f, 0.3f, 0.95f, 1),
                             (bActive ? 0.78f : 0.3f + 0.35f * M) * SideW, 0.9f, 0.f);
            // EVordelVfxFacing::Rotation takes its orientation from this field: width along world
            // X, height straight up.
            Body.Rotation = FQuat::MakeFromXY(AlongX, Up);
            Body.bSoftOnly = true;
            Field->AddFrameInstance(Body);
            // A bright strip along the top edge, placed at the same Rise so that it rides on the
            // body.
            Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis,
                                                 FVector(Centre.X, PlayerAt.Y, Floor + Rise * Height), AlongX,
                                                 FVector2D(2 * Hit.RadiusCm, bActive ? 44 : 26),
                                                 FLinearColor(0.75f, 1.1f, 1.6f, 1),
                                                 (bActive ? 0.95f : 0.5f + 0.4f * M) * SideW, 0.45f, 0.7f));
            continue;
        }
        if (Hit.HitShape == EAttackShape::Circle)
        {
            const FVector Ground(Centre.X, Centre.Y, Floor);
            // The disc has the true size from the start, and the ring after it closes in on that
            // edge with N. The 1 cm between their heights keeps them from lying in the same plane.
            Field->AddFrameInstance(
                WarningPlane(EVordelVfxShape::Disc, EVordelVfxFacing::Ground, Ground + FVector(0, 0, 4),
                             Forward, FVector2D(2 * Hit.RadiusCm, 2 * Hit.RadiusCm), Times(C, 0.35f),
                             0.85f * F, bFlash ? 0.5f : 0.15f + 0.25f * M, 0.8f));
            Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Ring, EVordelVfxFacing::Ground,
                                                 Ground + FVector(0, 0, 5), Forward,
                                                 FVector2D(2 * Hit.RadiusCm * N, 2 * Hit.RadiusCm * N),
                                                 Times(C, 1.1f), 0.95f * F, 0.08f, 0.9f));
            // The 3D part is skipped when its share is nearly nothing; the side part below has a
            // matching test. Between the two limits both are drawn and cross-fade.
            if (SideW < 0.98f)
            {
                for (int32 K = 0; K < 10; ++K)
                {
                    // Ten upright beams, 36 degrees apart, on the true edge. They are 230 long and
                    // centred at 115, so they stand on the floor.
                    const FVector Out = TurnedBy(AlongX, 36.0 * K) * Hit.RadiusCm;
                    Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Spark, EVordelVfxFacing::Axis,
                                                         Ground + Out + FVector(0, 0, 115), Up,
                                                         FVector2D(230, bFlash ? 26 : 14), Times(C, 1.6f),
                                                         (BeamA * M + BeamB) * ThreeD, 0.3f, 0.5f));
                }
            }
            if (SideW > 0.02f)
            {
                // In the side view the circle is a faint wall as wide as the diameter. The two
                // posts added after it close in from both sides with N and stop at its edges.
                FVordelVfxInstance Wall =
                    WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis, Ground + FVector(0, 0, 100),
                                 Up, FVector2D(200, 2 * Hit.RadiusCm), C, 0.25f * SideW * F, 0.1f, 0.f);
                Wall.bSoftOnly = true;
                Field->AddFrameInstance(Wall);
                for (const double Sign : {-1.0, 1.0})
                {
                    Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis,
                                                         Ground + FVector(Sign * Hit.RadiusCm * N, 0, 100),
                                                         Up, FVector2D(200, bFlash ? 40 : 28), Times(C, 1.6f),
                                                         SideW * X, 0.4f, 0.9f));
                }
            }
            continue;
        }
        if (Hit.HitShape == EAttackShape::Ring)
        {
            if (!bActive)
            {
                continue;
            }
            // The same growth and cap as in DrawHitWarnings, so both drawings show the ring at the
            // same place.
            const float Radius = std::min(Hit.RadiusCm + (RowClock - Hit.TimeSeconds) * Hit.RingSpeedCmPerSec,
                                          Hit.RingMaxRadiusCm);
            const FVector Ground(Centre.X, Centre.Y, Floor);
            // Radius runs along the middle of the band, so the outer size adds one thickness:
            // radius 400 and thickness 60 give 860. The band's share, here 0.15, is kept between
            // 0.05 and 0.4 to stay visible on a wide ring and not fill a small one.
            Field->AddFrameInstance(WarningPlane(
                EVordelVfxShape::Ring, EVordelVfxFacing::Ground, Ground + FVector(0, 0, 5), Forward,
                FVector2D(2 * Radius + Hit.RingThicknessCm, 2 * Radius + Hit.RingThicknessCm), Times(C, 1.5f),
                0.95f * F, FMath::Clamp(Hit.RingThicknessCm / std::max(Radius, 1.f), 0.05f, 0.4f), 0.9f));
            if (SideW > 0.02f)
            {
                // From the side, the ring is two posts where it crosses the player's plane. With J
                // at 100 each is 140 tall and centred at 60, so it reaches from 10 below the floor
                // to 130 above.
                const float J = std::max(Hit.JumpClearCm, 30.f);
                for (const double Sign : {-1.0, 1.0})
                {
                    Field->AddFrameInstance(
                        WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis,
                                     FVector(Centre.X + Sign * Radius, PlayerAt.Y, Floor + 0.6 * J), Up,
                                     FVector2D(1.4 * J, std::max(0.7f * Hit.RingThicknessCm, 26.f)),
                                     Times(C, 2.f), SideW * X, 0.4f, 0.9f));
                }
            }
            continue;
        }
        // A cone in front of her.
        const float Range = Hit.RangeCm > 0.f ? Hit.RangeCm : AttackRange;
        // Half the cone, but no less than 15 degrees, so a very narrow cone is drawn wider than
        // its own angle. The fan takes it as a share of 180: a 90 degree cone gives 45 / 180 =
        // 0.25.
        const float Half = FMath::Clamp(Hit.ConeDegrees / 2.f, 15.f, 175.f);
        // Dims the two floor fans and nothing else. The rim, the middle line and the side wall
        // keep their strength when FloorWarningScale is lowered.
        const float Kw = (0.85f + 0.15f * SideW) * FloorWarningScale;
        const FVector Ground(Boss.X, Boss.Y, Floor);
        Field->AddFrameInstance(WarningPlane(
            EVordelVfxShape::Fan, EVordelVfxFacing::Ground, Ground + FVector(0, 0, 4), Forward,
            FVector2D(2 * Range, 2 * Range), Times(C, 0.4f), 0.8f * F * Kw, Half / 180.f, 0.75f * Kw));
        // The second fan is the closing marker: it starts larger by N and settles onto the first.
        Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Fan, EVordelVfxFacing::Ground,
                                             Ground + FVector(0, 0, 5), Forward,
                                             FVector2D(2 * Range * N, 2 * Range * N), Times(C, 0.4f),
                                             0.55f * F * Kw, Half / 180.f, 0.75f * Kw));
        // The rim is 14 straight pieces of Half / 7 degrees each, which together span the whole
        // cone. It lies at 92 percent of the range and at the height of the hit.
        for (int32 J = 0; J < 14; ++J)
        {
            const FVector A = Ground + TurnedBy(Forward, -Half + Half / 7.0 * J) * (0.92 * Range) +
                              FVector(0, 0, Hit.HeightCm);
            const FVector B = Ground + TurnedBy(Forward, -Half + Half / 7.0 * (J + 1)) * (0.92 * Range) +
                              FVector(0, 0, Hit.HeightCm);
            const double Length = (B - A).Size();
            // The rim works as a gauge that fills from one side. At M = 0.5, pieces 0 to 7 are
            // bright and 8 to 13 are dim; by the end all are bright.
            const float G = M < (J - 0.5f) / 14.f ? 0.25f : 0.8f;
            Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis, (A + B) * 0.5,
                                                 (B - A).GetSafeNormal(),
                                                 FVector2D(1.06 * Length, bFlash ? 40 : 26), Times(C, 1.8f),
                                                 std::min((bFlash ? 1.25f : 1.f) * G * F, 1.f), 0.8f, 0.8f));
        }
        // The middle of the line from her to the end of the range, shared by the side wall below.
        const FVector Mid = Ground + Forward * (Range / 2.0);
        Field->AddFrameInstance(WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis,
                                             Mid + FVector(0, 0, Hit.HeightCm), Forward,
                                             FVector2D(Range, bFlash ? 48 : 34), Times(C, 1.6f),
                                             (0.45f + 0.5f * M) * (0.75f + 0.25f * SideW) * F, 0.45f, 0.75f));
        // The wall for the side view reaches from the floor to 50 cm above the hit.
        if (SideW > 0.02f)
        {
            FVordelVfxInstance Wall =
                WarningPlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis,
                             Mid + FVector(0, 0, (Hit.HeightCm + 50.0) / 2.0), Forward,
                             FVector2D(Range, Hit.HeightCm + 50.0), C, 0.25f * SideW * F, 0.1f, 0.f);
            Wall.bSoftOnly = true;
            Field->AddFrameInstance(Wall);
        }
    }
    return true;
}

// Shows the row's ring cues as nested rings that light up one after the other, then a dashed ring
// that closes until the hit lands. Rows without ring cues draw nothing.
void AVordelBoss::DrawRingCountdown(AVordelPlayerCharacter* Player)
{
    const std::vector<float> Rings = RingCueTimes(CurrentAttack);
    if (Rings.empty())
    {
        return;
    }
    const float LastRing = Rings.back();
    // The countdown aims at the first listed hit after the last ring, or at the end of the row if
    // there is none. This relies on the hits being listed in time order.
    float Impact = RowLength;
    for (const FAttackHit& Hit : CurrentAttack.Hits)
    {
        if (Hit.TimeSeconds > LastRing)
        {
            Impact = Hit.TimeSeconds;
            break;
        }
    }
    // Stays for 0.15 s after the impact, so the closing ring can be seen to turn white.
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
        // A flash that fades within a quarter of a second of the cue: 0.1 s after it, B is 0.6.
        const float B = bPassed ? FMath::Clamp(1.f - 4.f * (RowClock - Rings[K]), 0.f, 1.f) : 0.f;
        // The rings lie 30 cm apart at 40, 70, 100 and so on. A flash widens the ring, doubles its
        // thickness at the peak and shifts its orange to white. Rings still to come are faint at
        // 0.14.
        DrawFieldRing(Center, Facing, 40.f + 30.f * Kf + 4.8f * B + 3.6f * Kf * B, 6.f * (1.f + B),
                      FLinearColor(1.f, 0.55f + 0.45f * B, B, bPassed ? 0.9f : 0.14f), false);
    }
    // One step outside the last ring: three rings reach 100, so the closing one starts at 130.
    const float Outer = 30.f * static_cast<float>(Rings.size()) + 40.f;
    // Stays 0 until the last ring cue, so the closing ring waits faintly at Outer, then runs to 1
    // at the impact as the radius falls to 14. From 130 it passes 72 halfway. The divisor is kept
    // above zero for a row that ends on its last ring.
    const float Q = FMath::Clamp((RowClock - LastRing) / std::max(Impact - LastRing, 0.0001f), 0.f, 1.f);
    const FLinearColor Closing =
        RowClock >= Impact ? FLinearColor(1.f, 1.f, 1.f, 1.f) : FLinearColor(0.8f, 0.86f, 0.95f, 1.f);
    DrawFieldRing(Center, Facing, Outer + (14.f - Outer) * Q, 8.f,
                  WithOpacity(Closing, RowClock >= LastRing ? 0.55f + 0.45f * Q : 0.25f), true);
}

// Uses the look of the countdown rings without the closing one, and just while she is dead in a
// false victory and the running row is the ending.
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
        // Fades over 0.4 s, slower than the quarter second in DrawRingCountdown.
        const float B = bPassed ? FMath::Clamp(1.f - 2.5f * (RowClock - Rings[K]), 0.f, 1.f) : 0.f;
        DrawFieldRing(Center, Facing, 40.f + 30.f * Kf + 4.8f * B + 3.6f * Kf * B, 6.f * (1.f + B),
                      FLinearColor(1.f, 0.55f + 0.45f * B, B, bPassed ? 0.9f : 0.14f), false);
    }
}

// Draws one ring that faces the given direction, for both the countdown and the ending. Without a
// ready field it falls back to Shapes, and with neither it draws nothing.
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
    // Keeps the division by RadiusCm below away from zero.
    if (RadiusCm <= 1.f)
    {
        return;
    }
    // The field's ring has no dashes; a dashed one pulses between 0.4 and 1 instead and gets a
    // thinner band below.
    const float Pulse = bDashed ? 0.7f + 0.3f * std::sin(37.f * GetWorldSeconds()) : 1.f;
    FVordelVfxInstance Ring;
    Ring.Shape = EVordelVfxShape::Ring;
    Ring.Facing = EVordelVfxFacing::Rotation;
    Ring.Rotation = RotationFacing(Facing);
    Ring.Location = Center;
    Ring.StartSize = FVector2D(2.f * RadiusCm, 2.f * RadiusCm);
    Ring.ShapeParam = FMath::Clamp(ThicknessCm / RadiusCm * (bDashed ? 0.6f : 1.f), 0.03f, 0.5f);
    Ring.SoftCopy = 0.5f;
    // Green and blue are raised to a fixed share of red, never lowered, before everything is
    // brightened by a quarter. Orange (1, 0.55, 0) becomes about (1.25, 0.72, 0.13), while white
    // stays white.
    Ring.StartColor = FLinearColor(1.25f * Color.R, 1.25f * std::max(0.578f * Color.R, Color.G),
                                   1.25f * std::max(0.102f * Color.R, Color.B), Color.A * Pulse);
    Field->AddFrameInstance(Ring);
}

// Draws the glint either as the target's own visible actor or as effect planes, so that the two do
// not appear together.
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
        // Without a field the target has to show itself. This also undoes the hiding below if the
        // field was ready in an earlier frame.
        Glint->SetShown(true);
        return;
    }
    // Hidden before the bActive test, so an inactive glint shows neither itself nor a beacon.
    Glint->SetShown(false);
    if (!Glint->bActive)
    {
        return;
    }
    // One sine drives the streak's opacity and all the sizes, so the parts of the beacon pulse
    // together.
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
    // An upright beam and a shorter level one. The level one runs diagonally between X and Y, so a
    // view along either axis does not see it end-on.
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
    // Placed on the floor beneath the glint however high it hangs, which shows where it is on the
    // ground.
    FloorRing.Location = FVector(P.X, P.Y, GetGroundHeight() + 3.0);
    FloorRing.StartSize = FVector2D(150.f * (1.02f + 0.08f * A), 150.f * (1.02f + 0.08f * A));
    FloorRing.ShapeParam = 0.1f;
    FloorRing.SoftCopy = 0.6f;
    FloorRing.StartColor = FLinearColor(0.66f, 1.584f, 1.826f, 0.7f);
    Field->AddFrameInstance(FloorRing);
}

// Draws the bubble around the player while the time hold lasts. It works with Shapes alone and
// does not ask for the effect field.
void AVordelBoss::DrawTimeHold(AVordelPlayerCharacter* Player)
{
    if (!bTimeHold || !Player || !Shapes)
    {
        return;
    }
    const float P = (1.f + std::sin(3.f * GetWorldSeconds())) / 2.f;
    const FVector L = Player->GetActorLocation();
    // Seen from inside the bubble a sphere would fill the lens, so up close the picture is tinted.
    IVordelLookService* Look = IVordelLookService::Get(this);
    // 190 leaves 25 cm beyond the bubble's radius of 165, so the switch to the tint comes before
    // the camera enters it. A missing camera counts as far, and without a look service the sphere
    // is drawn even up close.
    const bool bFar = !Player->Camera || FVector::Dist(Player->Camera->GetComponentLocation(), L) >= 190.0;
    if (!Look || bFar)
    {
        Shapes->AddSphere(L, 165.f, FLinearColor(1.f, 0.7f, 0.15f, 0.12f + 0.05f * P), 0);
    }
    else
    {
        Look->SetHeldTint(FLinearColor(1.f, 0.7f, 0.15f, 1.f), 0.24f + 0.06f * P);
    }
    // Lowers the ring from the middle of the capsule to the feet. Without a capsule it stays at
    // the actor's own height.
    const float HalfHeight =
        Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.f;
    Shapes->AddRing(L - FVector(0, 0, HalfHeight) + FVector(0, 0, 6), FVector::UpVector, 165.f, 10.f, 8.f,
                    FLinearColor(1.f, 0.85f, 0.4f, 0.7f), 24, true, 0.0, 0.0);
}

// Returns the field when it exists and its glow, soft and ghost materials are all set, otherwise
// null. Callers take null as the sign to use plain shapes, so a partly set up field is not drawn
// into. Nothing is cached, so the drawing can change over as soon as the field becomes ready.
AVordelVfxField* AVordelBoss::GetReadyVfxField() const
{
    IVordelVfxService* Effects = IVordelVfxService::Get(this);
    AVordelVfxField* Field = Effects ? Effects->GetField() : nullptr;
    if (!Field || !Field->GlowMaterial || !Field->SoftMaterial || !Field->GhostMaterial)
    {
        return nullptr;
    }
    return Field;
}
