// The director's per-frame feedback: what changed on the boss and on the player since the last frame
// becomes effects, and the boss's wind-ups draw their telegraphs.
#include "Boss/VordelBoss.h"
#include "Core/Str.h"
#include "Effects/VordelVfxTuning.h"
#include "Fight/VordelAttackData.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Player/VordelSuperMove.h"
#include "Visuals/VordelPixelLook.h"
#include "Visuals/VordelVfx.h"
#include "VordelFighting.h"

#include <algorithm>
#include <cmath>

using VordelVfx::RandRange;

namespace
{
// Twenty-three points bound 22 path segments. DrawTelegraph relies on this number through its
// divisions by 22, its step of HalfAngle / 11 and its clamp to segment 21, so they must change
// together.
constexpr int32 PathPoints = 23;

// Multiplies the three colour channels and replaces the alpha outright, so the alpha of C has no
// effect. K may exceed 1, as in the 2.8f used for the pale streaks.
FLinearColor Scaled(const FLinearColor& C, float K, float Alpha)
{
    return FLinearColor(C.R * K, C.G * K, C.B * K, Alpha);
}

// Drops the vertical part of the forward vector and normalizes the rest. An actor looking straight
// up or down has nothing left to normalize, so world +X stands in and callers still get a unit
// vector.
FVector FlatForward(const AActor* Actor)
{
    const FVector Forward = Actor->GetActorForwardVector();
    const FVector Flat(Forward.X, Forward.Y, 0);
    return Flat.SizeSquared() > 1e-8 ? Flat.GetSafeNormal() : FVector(1, 0, 0);
}

// Gives null both for a null actor and for one whose root component is not a capsule, so callers
// need their own fallback size.
const UCapsuleComponent* CapsuleOf(const AActor* Actor)
{
    return Actor ? Cast<UCapsuleComponent>(Actor->GetRootComponent()) : nullptr;
}

// Returns 0 without a capsule. The boss code raises that to at least 40 where it needs a usable
// height, while the player code takes the value as it is.
float HalfHeightOf(const AActor* Actor)
{
    const UCapsuleComponent* Capsule = CapsuleOf(Actor);
    return Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.f;
}

// Moves Value toward Target by Rate of the gap, straight there once the gap is tiny.
float Approach(float Value, float Target, float Rate)
{
    const float Gap = Target - Value;
    // The squared test means a gap under 0.0001 snaps to the target. Capping Rate at 1 keeps a
    // long frame from overshooting: with Value 0, Target 1 and Rate 1.6 the result is 1, not 1.6.
    return Gap * Gap < 1e-8f ? Target : Value + Gap * std::min(Rate, 1.f);
}

// Start and end values are set equal, so the plane keeps one size and colour however far along its
// life it is. The animated look comes from callers handing AddFrameInstance a freshly computed
// plane each update.
FVordelVfxInstance FramePlane(EVordelVfxShape Shape, EVordelVfxFacing Facing, const FVector& Location,
                              const FVector& Direction, const FVector2D& Size, const FLinearColor& Color,
                              float Param, float SoftCopy)
{
    FVordelVfxInstance Plane;
    Plane.Shape = Shape;
    Plane.Facing = Facing;
    Plane.Location = Location;
    Plane.Direction = Direction;
    Plane.StartSize = Plane.EndSize = Size;
    Plane.StartColor = Plane.EndColor = Color;
    Plane.ShapeParam = Param;
    Plane.SoftCopy = SoftCopy;
    return Plane;
}

// Rotates about the world's vertical axis, so a flat direction stays flat and keeps its length.
FVector Turned(const FVector& Direction, double Degrees)
{
    return FQuat(FVector(0, 0, 1), FMath::DegreesToRadians(Degrees)).RotateVector(Direction);
}

bool IsDrawnSword(const UStaticMeshComponent* Mesh)
{
    return Mesh && Mesh->GetStaticMesh() && Mesh->IsVisible();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The boss

FVector UVordelVfxDirector::GetBossHeadPoint(const AVordelBoss* Boss)
{
    // Takes the first skeletal component that has both an asset and a "Head" bone and goes 45
    // units above that bone. Without one, the point is the actor's centre raised by the capsule
    // half height, or by 40 if that is larger.
    std::vector<USkeletalMeshComponent*> Figures;
    Boss->GetComponents(Figures);
    for (const USkeletalMeshComponent* Figure : Figures)
    {
        if (Figure->GetSkinnedAsset() && Figure->GetBoneIndex("Head") >= 0)
        {
            return Figure->GetBoneLocation("Head") + FVector(0, 0, 45);
        }
    }
    return Boss->GetActorLocation() + FVector(0, 0, std::max(HalfHeightOf(Boss), 40.f));
}

// Works by comparison: each boss's present values are checked against those stored in its
// FVordelBossVfxState, a difference spawns an effect, and the stored value is then brought up to
// date. Telegraph, weapon trails and flash follow after the comparisons because they use what
// those have just set.
void UVordelVfxDirector::UpdateBossEffects(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    UWorld* World = GetWorld();
    if (!World || !Player)
    {
        return;
    }
    for (AVordelBoss* Boss : World->GetActorsOfClass<AVordelBoss>())
    {
        FVordelBossVfxState& State = FindBossState(Boss);
        if (!State.bSeen)
        {
            // What the boss already had when first seen spawns nothing.
            State.LastHealth = Boss->GetHealth();
            State.LastState = Boss->GetState();
            State.AttackSerial = Boss->GetAttackCount();
            State.ImpactsDone = Num(Boss->GetImpactHits());
            State.bShieldUp = Boss->IsShieldUp();
            State.bTimeHold = Boss->IsTimeHeld();
            State.bSeen = true;
        }
        const FVector L = Boss->GetActorLocation();
        // The floor of 40 gives a boss without a capsule a workable height for the stagger, death
        // and shield positions.
        const float H = std::max(HalfHeightOf(Boss), 40.f);
        const EBossState Now = Boss->GetState();
        // StateSeconds is the time spent in the current state. It restarts at 0 on a change, and
        // the recovery part of the weapon trail below depends on it.
        if (Now == State.LastState)
        {
            State.StateSeconds += DeltaSeconds;
        }
        else
        {
            State.LastState = Now;
            State.StateSeconds = 0.f;
            // This sits in the branch for a changed state, so stagger and death effects fire on
            // entry and do not repeat while the state lasts.
            if (Now == EBossState::Staggered)
            {
                SpawnStagger(GetBossHeadPoint(Boss), H);
            }
            else if (Now == EBossState::Dead)
            {
                SpawnBossDeath(L, H);
            }
        }
        // A new attack sets the impact cursor back to 0. This must come before the loop below, or
        // the new attack's first hits would be skipped as already done.
        if (Boss->GetAttackCount() != State.AttackSerial)
        {
            State.AttackSerial = Boss->GetAttackCount();
            State.ImpactsDone = 0;
        }
        // ImpactsDone is a cursor into the list. If it is 1 and the list holds 3 entries, entries
        // 1 and 2 both spawn in this frame, so several hits landing between two frames are not
        // lost.
        const std::vector<int32>& Impacts = Boss->GetImpactHits();
        while (State.ImpactsDone < Num(Impacts))
        {
            SpawnBossImpact(Boss, State, Impacts[static_cast<size_t>(State.ImpactsDone)]);
            ++State.ImpactsDone;
        }
        if (Boss->IsShieldUp() != State.bShieldUp)
        {
            State.bShieldUp = Boss->IsShieldUp();
            // Raising the shield spawns a shockwave, while lowering it just updates the stored
            // flag.
            if (State.bShieldUp)
            {
                const FVector Forward = Boss->GetActorForwardVector();
                FVector At = L + Forward * Boss->ShieldDistance;
                // Height is measured from the feet, L.Z - H, plus 4 units to stay off the floor.
                // The last term follows the forward vector's pitch, so the wave sits under the
                // shield when the boss leans.
                At.Z = L.Z - H + 4 + Forward.Z * Boss->ShieldDistance;
                SpawnShockwave(At, 320.f);
            }
        }
        if (Boss->IsTimeHeld() != State.bTimeHold)
        {
            State.bTimeHold = Boss->IsTimeHeld();
            // The effect belongs to the end of the time hold, and it is placed on the player
            // rather than on the boss.
            if (!State.bTimeHold)
            {
                SpawnEvade(Player);
            }
        }
        // The small margin ignores rounding noise. Healing spawns nothing, yet LastHealth is
        // refreshed further down on every pass, so a later loss is measured from the healed value.
        if (Boss->GetHealth() < State.LastHealth - 0.0001f)
        {
            const FVector ToPlayer = Player->GetActorLocation() - L;
            FVector D(ToPlayer.X, ToPlayer.Y, 0);
            // With the player directly above or below there is no flat direction, so the boss's
            // backward vector is used. That one may have a vertical part, which is why D.Z appears
            // in the hit point.
            D = D.SizeSquared() < 1e-8 ? -Boss->GetActorForwardVector() : D.GetSafeNormal();
            const UCapsuleComponent* Capsule = CapsuleOf(Boss);
            // Places the hit on the capsule's side facing the player. A radius of 60 puts it 60
            // units from the boss's axis, and the limits of 20 and 150 hold for very thin or very
            // wide capsules.
            const float R = FMath::Clamp(Capsule ? Capsule->GetScaledCapsuleRadius() : 20.f, 20.f, 150.f);
            const FVector At(L.X + D.X * R, L.Y + D.Y * R, Player->GetActorLocation().Z + 20 + D.Z * R);
            SpawnBossHit(Boss, At, D);
            // Exactly 0 is the start signal that UpdateBossFlash looks for later in this same
            // pass. A hit during a running flash therefore restarts it.
            State.FlashSeconds = 0.f;
            // A hit at combo index 2 flashes at full strength, other hits at three quarters.
            State.FlashStrength = Player->Combat && Player->Combat->GetComboIndex() == 2 ? 1.f : 0.75f;
        }
        State.LastHealth = Boss->GetHealth();
        if (Now == EBossState::Windup || Now == EBossState::Active)
        {
            DrawTelegraph(Boss, State, SideFactor);
        }
        bool bDraw = false;
        if (Now == EBossState::Staggered)
        {
            DrawStaggerStars(Boss, State);
        }
        else
        {
            // Besides the active phase, trails cover the last 0.12 seconds before the first hit
            // and the first 0.2 seconds of recovery, so the swing does not start or stop abruptly.
            // A staggered boss draws none.
            bDraw = Now == EBossState::Active ||
                    (Now == EBossState::Windup && Boss->GetSecondsToFirstHit() <= 0.12f) ||
                    (Now == EBossState::Recovery && State.StateSeconds < 0.2f);
        }
        // Called even when bDraw is false, because the stored blade lines must keep following the
        // weapons.
        UpdateWeaponTrails(Boss, State, bDraw);
        UpdateBossFlash(Boss, State, DeltaSeconds);
    }
    // Drops the state of bosses that no longer exist. It runs after the loop, since removing
    // entries while State still refers to one could leave that reference dangling.
    std::erase_if(BossStates, [](const auto& Entry) { return !Entry.first.IsValid(); });
}

// Keeps one remembered blade line per weapon mesh and joins last frame's line to the present one
// with a ribbon. Several weapons on one boss thus leave separate trails.
void UVordelVfxDirector::UpdateWeaponTrails(AVordelBoss* Boss, FVordelBossVfxState& State, bool bDraw)
{
    const FLinearColor& Tele = UVordelVfxConfig::GetTuning(this).TelegraphColor;
    std::vector<UStaticMeshComponent*> Meshes;
    Boss->GetComponents(Meshes);
    for (UStaticMeshComponent* Mesh : Meshes)
    {
        if (!IsWeaponMesh(Mesh))
        {
            continue;
        }
        auto Found =
            std::find_if(State.WeaponTrails.begin(), State.WeaponTrails.end(),
                         [Mesh](const FVordelWeaponTrail& Trail) { return Trail.Mesh.Get() == Mesh; });
        if (Found == State.WeaponTrails.end())
        {
            State.WeaponTrails.push_back({Mesh});
            // push_back can invalidate iterators, so Found is taken again from the end, where the
            // new entry now is.
            Found = State.WeaponTrails.end() - 1;
        }
        FVector Base, Tip;
        if (!VordelVfx::GetBladeLine(Mesh, Base, Tip))
        {
            continue;
        }
        // A ribbon needs a line from an earlier frame, and the time check also protects the
        // division below.
        if (bDraw && Found->bValid && LastDeltaSeconds > 0.f)
        {
            const double Moved = (Tip - Found->Tip).Size();
            // Slow drifting leaves no trail: at 60 frames per second the tip must move more than
            // 7.5 units in a frame. Moves of 1200 units or more count as a jump, and bridging them
            // would draw a ribbon across the arena.
            if (Moved / LastDeltaSeconds > 450.0 && Moved < 1200.0)
            {
                AddSweepRibbon(Found->Base, Found->Tip, Base, Tip, FLinearColor(1.3f, 0.95f, 0.45f, 0.75f),
                               Scaled(Tele, 1, 0), 0.22f, 0.78f, 0.4f);
            }
        }
        // Stored whether or not a ribbon was drawn, so the first ribbon of a swing covers one
        // frame of movement instead of everything since the previous swing.
        Found->Base = Base;
        Found->Tip = Tip;
        Found->bValid = true;
    }
}

// FlashSeconds doubles as the state: negative means no flash, exactly 0 means one has just been
// requested, and a positive value is the age of the running flash.
void UVordelVfxDirector::UpdateBossFlash(AVordelBoss* Boss, FVordelBossVfxState& State, float DeltaSeconds)
{
    if (State.FlashSeconds < 0.f)
    {
        return;
    }
    // The overlay is created on first need and kept by the director for later flashes. Until a
    // field with a ghost material exists, the timer below still runs but nothing is shown.
    if (!BossFlashOverlay && Field && Field->GhostMaterial)
    {
        BossFlashOverlay = UMaterialInstanceDynamic::Create(Field->GhostMaterial.Get(), this);
        BossFlashOverlay->SetVectorParameterValue("Color", FLinearColor(1, 0.94f, 0.8f, 1));
        BossFlashOverlay->SetScalarParameterValue("RimPower", 1.6f);
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    // The exact comparison with 0 works because UpdateBossEffects assigns that literal value. The
    // strength is applied here, once per flash.
    if (BossFlashOverlay && State.FlashSeconds == 0.f)
    {
        const float ThreeD = 1.f - SideFactor;
        // At SideFactor 0 the intensity is 1.25 times the strength, at SideFactor 1 it is 0.9
        // times. Fill moves in the same way from the tuned BossFlashFill to 0.25.
        BossFlashOverlay->SetScalarParameterValue("Intensity", (ThreeD * 0.35f + 0.9f) * State.FlashStrength);
        BossFlashOverlay->SetScalarParameterValue("Fill", ((Tuning.BossFlashFill - 0.25f) * ThreeD + 0.25f) *
                                                              State.FlashStrength);
        SetOverlay(Boss, BossFlashOverlay.Get());
    }
    State.FlashSeconds += DeltaSeconds;
    // The lower limit keeps the opacity division valid when the tuned duration is zero or
    // negative.
    const float D = std::max(Tuning.BossFlashSeconds, 0.02f);
    if (State.FlashSeconds >= D)
    {
        // Back to the idle value, and the overlay comes off the boss. Without the negative value
        // the early return above would not take effect.
        State.FlashSeconds = -1.f;
        SetOverlay(Boss, nullptr);
    }
    else if (BossFlashOverlay)
    {
        // The factor 1.5 holds full opacity for the first third of the flash and then falls in a
        // straight line to 0. Halfway through, (1 - 0.5) * 1.5 gives 0.75.
        BossFlashOverlay->SetScalarParameterValue(
            "Opacity", FMath::Clamp((1.f - State.FlashSeconds / D) * 1.5f, 0.f, 1.f));
    }
}

// ---------------------------------------------------------------------------------------------------
// Telegraphs

bool UVordelVfxDirector::IsSlamLike(const FAttackTiming& Attack)
{
    // The attack's name and ID are searched as one text. The space between them prevents a word
    // from matching across the join.
    const std::string Text = Attack.AttackName + " " + Attack.AttackID;
    // Sweep words are tested first and win, so an attack called "Spin Slam" counts as a sweep.
    for (const char* Word : {"sweep", "swipe", "horizontal", "spin"})
    {
        if (Str::ContainsIgnoreCase(Text, Word))
        {
            return false;
        }
    }
    for (const char* Word : {"overhead", "slam", "smash", "chop"})
    {
        if (Str::ContainsIgnoreCase(Text, Word))
        {
            return true;
        }
    }
    // With no telling word the cone decides: 90 degrees or narrower is drawn as a slam, anything
    // wider as a sweep.
    return Attack.FacingConeDegrees <= 90.f;
}

// A weapon is recognized by its component name, with a case-insensitive search for "Axe" or "Fork"
// anywhere in it. Renaming such a component removes its trail and its part in the slam path.
// Hidden meshes and ones without an asset are refused.
bool UVordelVfxDirector::IsWeaponMesh(const UStaticMeshComponent* Component)
{
    if (!Component || !Component->GetStaticMesh() || !Component->IsVisible())
    {
        return false;
    }
    const std::string Name = Component->GetName();
    return Str::ContainsIgnoreCase(Name, "Axe") || Str::ContainsIgnoreCase(Name, "Fork");
}

// Rebuilds the whole warning from the attack's current timing. It first settles progress P and the
// hot flag, then the path and target, then the colour, and finally adds the frame instances. Slams
// mark a spot in front of the boss and sweeps mark a fan around it.
void UVordelVfxDirector::DrawTelegraph(AVordelBoss* Boss, FVordelBossVfxState& State, float Side)
{
    AVordelVfxField* TheField = GetField();
    if (!TheField || !Boss)
    {
        return;
    }
    const FAttackTiming& Attack = Boss->GetCurrentAttack();
    // The configured name can be "None" to draw nothing, or "Slam" or "Sweep" to force a kind. Any
    // other name leaves the choice to IsSlamLike.
    const std::string Name = UVordelVfxConfig::GetTelegraph(this, Attack.AttackID);
    // Attacks with DrawWarningShapes set are skipped here as well, as is a boss whose hit warnings
    // are switched off. The shown flag is cleared so that the state does not claim a telegraph.
    if (!Boss->bDrawHitWarnings || Attack.DrawWarningShapes || Str::EqualsIgnoreCase(Name, "None"))
    {
        State.bTelegraphShown = false;
        return;
    }
    State.bTelegraphShown = true;
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const bool bWindup = Boss->GetState() == EBossState::Windup;
    // These defaults serve the active phase: full progress and hot colours.
    float P = 1.f;
    bool bHot = true;
    if (bWindup)
    {
        const float X = Boss->GetSecondsToFirstHit();
        // Progress runs from 0 to 1 at the first hit. With a wind-up of 1 second and 0.25 seconds
        // left, P is 0.75. The floor of 0.05 prevents a division by zero for attacks without a
        // wind-up.
        P = FMath::Clamp(1.f - X / std::max(Attack.WindupSeconds, 0.05f), 0.f, 1.f);
        bHot = X <= Tuning.TelegraphHotSeconds;
    }
    const FVector B = Boss->GetActorLocation();
    const float H = HalfHeightOf(Boss);
    // G is the floor height under the boss, and the heights of the shapes below are built from it.
    const double G = B.Z - std::max(H, 40.f);
    const float K = std::max(static_cast<float>(Boss->GetActorScale3D().Z), 0.2f);
    // Widths grow with the square root of the scale, so a boss four times as large gets lines
    // twice as thick.
    const float RootK = std::sqrt(K);
    const double R = std::max(Boss->AttackRange, 100.f);
    const FVector F = FlatForward(Boss);
    const bool bSlam =
        Str::EqualsIgnoreCase(Name, "Slam") || (!Str::EqualsIgnoreCase(Name, "Sweep") && IsSlamLike(Attack));

    FVector Path[PathPoints + 1];
    FVector Target;
    // Half the cone to either side, kept between 20 and 175 degrees. A 90 degree cone gives 45,
    // and a full 360 gives 175, which leaves a narrow gap behind the boss.
    const double HalfAngle = FMath::Clamp(Attack.FacingConeDegrees * 0.5, 20.0, 175.0);
    const double Reach = R * 0.92;
    if (bSlam)
    {
        // The slam marker lies at 62 percent of the attack range in front of the boss, 4 units
        // above the floor.
        Target = B + F * (R * 0.62);
        Target.Z = G + 4;
        bool bFromTip = false;
        if (bWindup)
        {
            FVector Best;
            bool bFound = false;
            std::vector<UStaticMeshComponent*> Meshes;
            Boss->GetComponents(Meshes);
            for (const UStaticMeshComponent* Mesh : Meshes)
            {
                FVector Base, Tip;
                // Selects the weapon with the highest tip. Testing bFound first means Best is not
                // compared before it holds a real point.
                if (IsWeaponMesh(Mesh) && VordelVfx::GetBladeLine(Mesh, Base, Tip) &&
                    (!bFound || Tip.Z > Best.Z))
                {
                    Best = Tip;
                    bFound = true;
                }
            }
            // A tip this close to the floor leaves no room for a falling curve, so the computed
            // arc further down is used instead.
            if (bFound && Best.Z > G + 34)
            {
                bFromTip = true;
                // The control point lies above the target at the height of the blade tip. The
                // curve therefore leaves the tip level and comes down vertically on the target.
                const FVector Control(Target.X, Target.Y, Best.Z);
                for (int32 I = 0; I < PathPoints; ++I)
                {
                    const double S = I / 22.0;
                    // Quadratic Bezier weights that add up to 1. At the middle point, S = 0.5,
                    // they are 0.25, 0.5 and 0.25, while S = 0 gives the tip and S = 1 the target
                    // exactly.
                    Path[I] = Best * ((1 - S) * (1 - S)) + Control * (2 * S * (1 - S)) + Target * (S * S);
                }
            }
        }
        if (!bFromTip)
        {
            // Without a usable blade tip the path is a circular arc around a point slightly above
            // the boss's centre.
            const FVector C = B + FVector(0, 0, std::max(H, 40.f) * 0.15);
            const double Fall = C.Z - G;
            // Radius and end angle are solved together so that the arc ends 0.62 * R ahead and
            // Fall below its centre, which is floor level at the marker.
            const double Radius = std::sqrt(0.62 * R * 0.62 * R + Fall * Fall);
            const double A1 = std::atan2(-Fall, 0.62 * R);
            // About 118 degrees, so the arc starts above the boss and a little behind it, then
            // passes overhead to the front.
            const double A0 = 2.0594885;
            for (int32 I = 0; I < PathPoints; ++I)
            {
                const double A = A0 + (A1 - A0) * I / 22.0;
                Path[I] = C + F * (Radius * std::cos(A)) + FVector(0, 0, Radius * std::sin(A));
            }
        }
    }
    else
    {
        for (int32 I = 0; I < PathPoints; ++I)
        {
            // Spreads the points evenly from -HalfAngle to +HalfAngle: index 0 is one edge, 11 is
            // straight ahead and 22 the other edge. The next line sets them all 100 units above
            // the floor.
            Path[I] = B + Turned(F, -HalfAngle + I * HalfAngle / 11) * Reach;
            Path[I].Z = G + 100;
        }
        Target = FVector(B.X, B.Y, G + 4);
    }
    // The target and the kind are kept in the boss's state, so they outlast this call.
    State.TelegraphTarget = Target;
    State.bSlamTelegraph = bSlam;

    // Once hot, the brightness swings between 0.6 and 1. Before that it is steady.
    const float Flicker = bHot ? 0.8f + 0.2f * std::sin(WorldSeconds * 70.f) : 1.f;
    // The cube keeps the colour cool for long: at P = 0.5 the heat is about 0.06, and it stays at
    // or below 0.45 until the hot flag moves it straight to 1.
    const float Heat = bHot ? 1.f : 0.45f * P * P * P;
    const FLinearColor& Cool = Tuning.TelegraphColor;
    const FLinearColor& Hot = Tuning.TelegraphHotColor;
    const FLinearColor Kc(FMath::Lerp(Cool.R, Hot.R, Heat), FMath::Lerp(Cool.G, Hot.G, Heat),
                          FMath::Lerp(Cool.B, Hot.B, Heat), 1.f);
    // The path and its runner belong to the wind-up. In the active phase just the ground marker
    // and its upright parts remain.
    if (bWindup)
    {
        for (int32 Seg = 0; Seg < 22; ++Seg)
        {
            const FVector D = Path[Seg + 1] - Path[Seg];
            const double Length = D.Size();
            // Skips a segment of almost no length, because the direction below is found by
            // dividing by that length.
            if (Length < 0.1)
            {
                continue;
            }
            // The segment's middle as a fraction of the path, from 1/44 for the first to 43/44 for
            // the last, so it can be compared with P.
            const float M = Seg / 22.f + 1.f / 44.f;
            // A bell-shaped bump travelling with P. It is 1 where the segment lies at P and has
            // dropped to about 0.37 at a distance of 0.08.
            const float Wave = std::exp(-(M - P) * (M - P) * 156.25f);
            // Segments the progress has already passed are brighter than those still ahead.
            const float Base = P < M ? 0.22f : 0.72f;
            // Rises from 0 to 1 over the end of the path. It takes away up to 60 percent of the
            // alpha and all of the soft copy, so the line does not cover the marker it leads to.
            const float Tail = M < 0.62f ? 0.f : M >= 0.95f ? 1.f : FMath::SmoothStep(0.62f, 0.95f, M);
            const float Thick = RootK * (Wave * (bHot ? 20.4f : 12.f) + (bHot ? 25.5f : 15.f));
            const float Alpha =
                (1.f - 0.6f * Tail) * std::min((0.8f * Wave + Base) * (bHot ? 1.25f : 1.f) * Flicker, 1.f);
            // Pieces are drawn 6 percent longer than their segment, so neighbours overlap and
            // bends show no gaps.
            TheField->AddFrameInstance(FramePlane(
                EVordelVfxShape::Line, EVordelVfxFacing::Axis, (Path[Seg] + Path[Seg + 1]) * 0.5, D / Length,
                FVector2D(Length * 1.06, Thick), Scaled(Kc, 1.8f, Alpha), 0.8f, (1.f - Tail) * 0.85f));
        }
        // The upper limit of 21 keeps J + 1 inside the array. At P = 1, J is 21 and the fraction
        // is 22 - 21 = 1, which lands on the last point.
        const int32 J = FMath::Clamp(static_cast<int32>(std::floor(22 * P)), 0, 21);
        const FVector Runner = FMath::Lerp(Path[J], Path[J + 1], static_cast<double>(22 * P - J));
        // Dims the runner during the last 30 percent of the wind-up, from an alpha of 0.7 down to
        // 0.245, before flicker.
        const float U = P < 0.7f ? 0.f : P >= 1.f ? 0.455f : 0.455f * FMath::SmoothStep(0.7f, 1.f, P);
        TheField->AddFrameInstance(FramePlane(EVordelVfxShape::Dot, EVordelVfxFacing::Camera, Runner,
                                              FVector::ZeroVector, FVector2D(RootK * 90, RootK * 90),
                                              Scaled(Hot, 1.6f, (0.7f - U) * Flicker), 0.3f, 0.f));
        // A sweep gets extra lines at body height as Side grows. Their alpha is multiplied by
        // Side, so they fade in rather than pop.
        if (!bSlam && Side > 0.02f)
        {
            const FVector Mid(B.X + F.X * R * 0.5, B.Y + F.Y * R * 0.5, G + 100);
            TheField->AddFrameInstance(FramePlane(
                EVordelVfxShape::Line, EVordelVfxFacing::Axis, Mid, F, FVector2D(R, bHot ? 48 : 34),
                Scaled(Kc, 1.3f, (0.5f * P + 0.35f) * Side * Flicker), 0.45f, 0.75f));
            // 150 units wide and centred 75 above the floor, so the band covers the height from
            // the floor to 150.
            FVordelVfxInstance Band =
                FramePlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis, FVector(Mid.X, Mid.Y, G + 75), F,
                           FVector2D(R, 150), Scaled(Kc, 1.f, 0.25f * Side * Flicker), 0.1f, 0.f);
            Band.bSoftOnly = true;
            TheField->AddFrameInstance(Band);
        }
    }
    // The outline's scale shrinks to 1 as P reaches 1, so it closes on the fixed marker at the
    // moment of the first hit. With a start scale of 2 and P = 0.5 it is 1.5. The lower limit of 1
    // stops the outline from starting inside the marker.
    const double S =
        FMath::Lerp(static_cast<double>(std::max(Tuning.MarkerStartScale, 1.f)), 1.0, static_cast<double>(P));
    if (bSlam)
    {
        // The marker's radius is 24 percent of the range within 60 to 150 units: a range of 400
        // gives 96.
        const double M = FMath::Clamp(0.24 * R, 60.0, 150.0);
        TheField->AddFrameInstance(FramePlane(EVordelVfxShape::Disc, EVordelVfxFacing::Ground, Target, F,
                                              FVector2D(2 * M, 2 * M), Scaled(Kc, 0.35f, 0.85f * Flicker),
                                              bHot ? 0.5f : 0.25f * P + 0.15f, 0.8f));
        // The closing ring lies one unit above the disc so that the two do not share a plane.
        TheField->AddFrameInstance(FramePlane(EVordelVfxShape::Ring, EVordelVfxFacing::Ground,
                                              Target + FVector(0, 0, 1), F, FVector2D(2 * M * S, 2 * M * S),
                                              Scaled(Kc, 1.1f, 0.95f * Flicker), 0.08f, 0.9f));
        if (Side > 0.02f)
        {
            // The target is 4 above the floor, so this centre is at 100 and the 200 unit column
            // reaches from the floor to 200.
            const FVector Up = Target + FVector(0, 0, 96);
            FVordelVfxInstance Column =
                FramePlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis, Up, FVector(0, 0, 1),
                           FVector2D(200, 2 * M), Scaled(Kc, 1.f, 0.25f * Side * Flicker), 0.1f, 0.f);
            Column.bSoftOnly = true;
            TheField->AddFrameInstance(Column);
            // Two posts stand on either side of the target along world X. Their distance M * S
            // shrinks with the ring and shows the same countdown from the side.
            for (const double Sign : {-1.0, 1.0})
            {
                TheField->AddFrameInstance(FramePlane(EVordelVfxShape::Line, EVordelVfxFacing::Axis,
                                                      Up + FVector(Sign * M * S, 0, 0), FVector(0, 0, 1),
                                                      FVector2D(200, bHot ? 40 : 28),
                                                      Scaled(Kc, 1.6f, 0.95f * Side * Flicker), 0.4f, 0.9f));
            }
        }
    }
    else
    {
        // The fan's half angle as a share of 180 degrees: 45 degrees gives 0.25.
        const float Param = static_cast<float>(HalfAngle / 180.0);
        const FVector At(B.X, B.Y, G + 4);
        TheField->AddFrameInstance(FramePlane(EVordelVfxShape::Fan, EVordelVfxFacing::Ground, At, F,
                                              FVector2D(2 * Reach, 2 * Reach),
                                              Scaled(Kc, 0.4f, 0.8f * Flicker), Param, 0.75f));
        // A second fan closes in on the first one, doing for sweeps what the ring does for slams.
        TheField->AddFrameInstance(FramePlane(
            EVordelVfxShape::Fan, EVordelVfxFacing::Ground, At + FVector(0, 0, 1), F,
            FVector2D(2 * Reach * S, 2 * Reach * S), Scaled(Kc, 0.4f, 0.55f * Flicker), Param, 0.75f));
    }
    // Reached only when a telegraph was really drawn, since the refusals above return earlier.
    AddTelegraphThisFrame();
}

// ---------------------------------------------------------------------------------------------------
// The player

bool UVordelVfxDirector::GetSwordLine(const AVordelPlayerCharacter* Player, FVector& OutBase,
                                      FVector& OutTip) const
{
    if (!Player)
    {
        return false;
    }
    std::vector<UStaticMeshComponent*> Meshes;
    Player->GetComponents(Meshes);
    // The order of the names is the order of preference: a visible "RealSword" wins over the other
    // two, whatever order the components come in.
    for (const char* Wanted : {"RealSword", "FirstPersonSwordMesh", "SwordMesh"})
    {
        for (const UStaticMeshComponent* Mesh : Meshes)
        {
            if (IsDrawnSword(Mesh) && Mesh->GetName() == Wanted)
            {
                // The first match decides. If its blade line cannot be found the answer is false,
                // without trying the remaining names.
                return VordelVfx::GetBladeLine(Mesh, OutBase, OutTip);
            }
        }
    }
    return false;
}

// Estimates where a sword hit landed by finding the nearest hittable actor in front of the player.
// The combat component is asked for its reach, not for the victim, so this is a visual guess.
FVector UVordelVfxDirector::GetSwordHitPoint(AVordelPlayerCharacter* Player) const
{
    const FVector L = Player->GetActorLocation();
    const FVector Facing = Player->GetFacingVector();
    // Used when no actor qualifies: 140 units ahead and a little above the player's centre.
    FVector P = L + Facing * 140 + FVector(0, 0, 20);
    // The search limit is the attack reach plus 200 units, because distances are taken to actor
    // centres and large targets have theirs far inside. Best then shrinks with each match, which
    // leaves the nearest one.
    double Best = (Player->Combat ? Player->Combat->AttackReach : 0.f) + 200.0;
    for (AActor* Actor : GetWorld()->GetActors())
    {
        if (Actor == Player || !AsSwordHittable(Actor))
        {
            continue;
        }
        FVector Offset = Actor->GetActorLocation() - L;
        Offset.Z = 0;
        const double D = Offset.Size();
        // The tolerance of -20 still accepts a target slightly behind the player's centre, as
        // happens when the two overlap. D must be above 0 because it divides the offset below.
        if (!(D < Best) || FVector::DotProduct(Facing, Offset) <= -20 || D <= 0)
        {
            continue;
        }
        const UCapsuleComponent* Capsule = CapsuleOf(Actor);
        const double Radius = FMath::Clamp(Capsule ? Capsule->GetScaledCapsuleRadius() : 20.f, 20.f, 120.f);
        // Steps back from the target's centre by its radius to reach the near surface. At distance
        // 200 and radius 60 the point is 140 away, and at distance 70 the minimum of 40 applies.
        P = L + Offset / D * std::max(D - Radius, 40.0);
        P.Z = L.Z + 20;
        Best = D;
    }
    return P;
}

// Prefers the sprite's sword tip while the sprite is shown and more than half opaque, then the tip
// of a visible sword mesh, and finally a point 130 units above the player's centre.
FVector UVordelVfxDirector::GetChargePoint(const AVordelPlayerCharacter* Player) const
{
    if (Player->Sprite && Player->Sprite->bShown && Player->Sprite->Opacity > 0.5f)
    {
        return Player->Sprite->GetSwordTip();
    }
    FVector Base, Tip;
    if (GetSwordLine(Player, Base, Tip))
    {
        return Tip;
    }
    return Player->GetActorLocation() + FVector(0, 0, 130);
}

// Sets every baseline that the update methods compare against. A newly compared counter needs its
// starting value here too, or switching players would fire its effect.
void UVordelVfxDirector::TrackPlayer(AVordelPlayerCharacter* Player)
{
    const FVector L = Player->GetActorLocation();
    // Everything is taken from the new player, so its first frame fires nothing it already had.
    TrackedPlayer = Player;
    LastSwordHits = Player->Combat ? Player->Combat->GetHitCount() : 0;
    LastOutcomeStamp = Player->Combat ? Player->Combat->GetLastOutcomeTime() : 0.f;
    LastGhostHealth = Player->Health ? Player->Health->GhostHP : 0.f;
    LastWallJumps = Player->GetWallJumpCount();
    LastSuperRaises = Player->SuperMove ? Player->SuperMove->GetUseCount() : 0;
    LastSuperShots = Player->SuperMove ? Player->SuperMove->GetShotCount() : 0;
    LastSuperPhase = Player->SuperMove ? Player->SuperMove->GetPhase() : ESuperPhase::None;
    bHasLastSwordLine = GetSwordLine(Player, LastSwordBase, LastSwordTip);
    bSwordSwingSeen = false;
    bWasDashing = false;
    // Together with zero air time, this keeps a player who first appears in mid-air from raising
    // landing dust before 0.12 seconds of flight have passed.
    bWasOnGround = true;
    bWasWallSliding = false;
    AirSeconds = 0.f;
    FallSpeed = 0.f;
    StepDistance = 0.f;
    GhostDrain = 0.f;
    GhostGlowLevel = 0.f;
    bGhostGlowShown = false;
    // Jump dust is placed here, so it needs a valid point even before the first frame on the
    // ground.
    LastGroundPoint = FVector(L.X, L.Y, L.Z - HalfHeightOf(Player));
}

// Turns the player's counters and states into effects. TrackPlayer has to run before the first
// comparison, and the sword trail comes before the super effects, which may ask for the sword line
// on their own.
void UVordelVfxDirector::UpdatePlayerEffects(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    if (!Player)
    {
        return;
    }
    if (TrackedPlayer.Get() != Player)
    {
        TrackPlayer(Player);
    }
    const FVector L = Player->GetActorLocation();
    const float H = HalfHeightOf(Player);
    UpdateSwordTrail(Player);
    // Tests for an increase, not its size, so two hits within one frame give one effect.
    if (Player->Combat && Player->Combat->GetHitCount() > LastSwordHits)
    {
        const FVector P = GetSwordHitPoint(Player);
        const FVector D = L - P;
        SpawnSwordHit(P, D.SizeSquared() < 1e-8 ? FVector::ZeroVector : D.GetSafeNormal());
    }
    // Assigned outside the test so that the baseline also follows a count that went down.
    LastSwordHits = Player->Combat ? Player->Combat->GetHitCount() : 0;
    UpdateSuperEffects(Player, DeltaSeconds);
    DrawFootShadow(Player);

    const FVector Tail = Player->GetWallContactPoint();
    if (Player->IsWallSliding())
    {
        if (!bWasWallSliding)
        {
            CountEffect("WallSlide");
            // Zero makes the first puff appear in the frame the slide begins.
            WallSlideTimer = 0.f;
        }
        WallSlideTimer -= DeltaSeconds;
        if (WallSlideTimer <= 0.f)
        {
            // One puff every 0.09 seconds, placed near the feet at 80 percent of the half height
            // below the contact point and sent upward.
            WallSlideTimer = 0.09f;
            SpawnFootstep(Tail - FVector(0, 0, 0.8 * H), FVector(0, 0, 1));
            // A wall-slide puff is not a footstep.
            UncountEffect("Footstep");
        }
    }
    bWasWallSliding = Player->IsWallSliding();
    if (Player->GetWallJumpCount() != LastWallJumps)
    {
        LastWallJumps = Player->GetWallJumpCount();
        CountEffect("WallJump");
        SpawnJumpDust(Tail - FVector(0, 0, 0.6 * H));
        // The jump dust is borrowed for its look, so its own count is taken back and the event
        // stays listed as a wall jump.
        UncountEffect("JumpDust");
    }
    UpdateOutcome(Player);
    UpdateDash(Player, DeltaSeconds);
    UpdateGround(Player, DeltaSeconds);
    UpdateGhostGlow(Player, DeltaSeconds);
}

// Recognizes a new defence result by its changed time stamp, then places the matching effect
// between the player and the attacker.
void UVordelVfxDirector::UpdateOutcome(AVordelPlayerCharacter* Player)
{
    const UCombatComponent* Combat = Player->Combat.Get();
    if (!Combat || Combat->GetLastOutcomeTime() == LastOutcomeStamp)
    {
        return;
    }
    LastOutcomeStamp = Combat->GetLastOutcomeTime();
    const FVector L = Player->GetActorLocation();
    const AActor* Attacker = Combat->GetLastAttacker();
    // Without an attacker the player's facing is used, and if the flat direction vanishes, the
    // facing sign along X. Toward is thus a usable direction in each case.
    FVector Toward = Attacker ? Attacker->GetActorLocation() - L : Player->GetFacingVector();
    Toward.Z = 0;
    Toward = Toward.SizeSquared() > 1e-8 ? Toward.GetSafeNormal() : FVector(Player->GetFacingSign(), 0, 0);
    // The effect sits 70 units from the player at Closeness 0 and 130 units at Closeness 1.
    FVector P = L + Toward * (Closeness * 60 + 70);
    P.Z = L.Z + 25;
    switch (Combat->GetLastOutcome())
    {
    case EDefenseOutcome::Perfect:
        SpawnPerfectParry(P, -Toward);
        break;
    case EDefenseOutcome::Guarded:
        SpawnGuard(P, -Toward);
        break;
    case EDefenseOutcome::Evaded:
        SpawnEvade(Player);
        break;
    case EDefenseOutcome::Hit:
        // A hit that did no damage shows nothing.
        if (Combat->GetLastOutcomeDamage() > 0.f)
        {
            SpawnPlayerHit(L + FVector(0, 0, 20), -Toward);
        }
        break;
    default:
        break;
    }
}

// Splits a dash into effects for its first frame and effects that run while it lasts, namely
// afterimages and streaks.
void UVordelVfxDirector::UpdateDash(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const bool bDashing = Player->IsDashing();
    if (!bDashing)
    {
        bWasDashing = false;
        return;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const FVector L = Player->GetActorLocation();
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    if (!bWasDashing)
    {
        CountEffect("Dash");
        // A zero timer makes the first afterimage appear in the dash's opening frame.
        AfterimageTimer = 0.f;
        DashStreakCarry = 0.f;
        if (Movement && Movement->IsMovingOnGround())
        {
            SpawnLandDust(L - FVector(0, 0, HalfHeightOf(Player)), 0.4f);
            UncountEffect("LandDust");
        }
        if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
        {
            // The widening of the view is 4 at SideFactor 0 and fades to nothing at SideFactor 1.
            Look->AddFovPunch((1.f - SideFactor) * 4.f, 0.24f);
        }
    }
    // Set before the field is checked, so the opening effects are not repeated when there is no
    // field.
    bWasDashing = true;
    AVordelVfxField* TheField = GetField();
    if (!TheField)
    {
        return;
    }
    // A local object, so it covers the afterimages and streaks down to the end of the function.
    FSideMute Mute(*this, TheField);
    AfterimageTimer -= DeltaSeconds;
    // While the player has no skeletal figure, its own mesh counts as not hidden.
    const USkeletalMeshComponent* Figure = Player->GetMesh();
    const bool bFigureHidden = Figure && Figure->GetSkinnedAsset() && Figure->bHiddenInGame;
    if (AfterimageTimer <= 0.f && !bFigureHidden)
    {
        const bool bSprite = Player->Sprite && Player->Sprite->bShown && Player->Sprite->Opacity > 0.5f;
        // While the sprite is drawn, the spacing between images is stretched or tightened by its
        // own factor. The limits here and on the next line keep bad tuning from spawning an image
        // at every step.
        const float Interval = bSprite ? std::max(Tuning.SpriteAfterimageSpacing, 0.1f) : 1.f;
        AfterimageTimer = std::max(Interval * Tuning.AfterimageInterval, 0.01f);
        TheField->AddGhost(Player, Tuning.DashColor, Tuning.AfterimageSeconds, 2.4f, 0.9f);
    }
    const FVector Velocity = Movement ? Movement->Velocity : FVector::ZeroVector;
    const FVector D = Velocity.SizeSquared() > 1e-8 ? Velocity.GetSafeNormal() : FVector::ZeroVector;
    // The rate is 90 streaks per second at SideFactor 0 and 35 at SideFactor 1, times the density.
    // At 90 and 60 frames per second each frame adds 1.5, and the carry keeps the half for the
    // next one.
    DashStreakCarry += (90.f - 55.f * SideFactor) * DeltaSeconds * Tuning.ParticleDensity;
    if (D.SizeSquared() == 0)
    {
        return;
    }
    // Counted in floating point and stopped at the field's free room.
    const int32 Streaks =
        static_cast<int32>(std::min<double>(std::floor(DashStreakCarry), TheField->GetFreeTimedRoom()));
    // Removes the whole part even when the field had less room, so streaks that did not fit are
    // dropped instead of arriving later in a burst.
    DashStreakCarry -= std::floor(DashStreakCarry);
    for (int32 I = 0; I < Streaks; ++I)
    {
        FVordelVfxInstance Streak;
        Streak.Shape = EVordelVfxShape::Spark;
        Streak.Facing = EVordelVfxFacing::Axis;
        Streak.Direction = D;
        Streak.Location = L + FVector(RandRange(-20, 20), RandRange(-20, 20), RandRange(-70, 70)) - D * 30;
        Streak.Velocity = -D * 120;
        Streak.StartSize = FVector2D(RandRange(110, 200), 5);
        Streak.EndSize = FVector2D(50, 2);
        Streak.StartColor = Scaled(Tuning.DashColor, 1, 0.9f);
        Streak.EndColor = Scaled(Tuning.DashColor, 0.8f, 0);
        Streak.Lifetime = 0.22f;
        Streak.SoftCopy = 0.8f;
        TheField->AddInstance(Streak);
    }
}

// Derives landing, footsteps and jumps from the movement component by comparing the ground contact
// with that of the last frame.
void UVordelVfxDirector::UpdateGround(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    if (!Movement)
    {
        return;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const FVector L = Player->GetActorLocation();
    const FVector Feet(L.X, L.Y, L.Z - HalfHeightOf(Player));
    const FVector& V = Movement->Velocity;
    const bool bOnGround = Movement->IsMovingOnGround();
    if (bOnGround)
    {
        // Short losses of contact, up to 0.12 seconds, as on steps or uneven floor, make no
        // landing dust.
        if (!bWasOnGround && AirSeconds > 0.12f)
        {
            // Uses the fall speed kept from the last airborne frame, since the current velocity
            // already belongs to ground movement. 900 units per second gives strength 1, within
            // limits of 0.6 and 1.6.
            SpawnLandDust(Feet, FMath::Clamp(FallSpeed / 900.f, 0.6f, 1.6f));
        }
        AirSeconds = 0.f;
        LastGroundPoint = Feet;
        const FVector Flat(V.X, V.Y, 0);
        const double Speed = Flat.Size();
        if (Speed > 150 && !Player->IsDashing())
        {
            StepDistance += static_cast<float>(Speed * DeltaSeconds);
            if (StepDistance >= std::max(Tuning.FootstepDistance, 20.f))
            {
                StepDistance = 0.f;
                SpawnFootstep(Feet, Flat / Speed);
            }
        }
        else
        {
            // Standing still or dashing leaves the counter at 60 percent, so the next step comes
            // early. With a footstep distance of 100 it follows after 40 units.
            StepDistance = 0.6f * Tuning.FootstepDistance;
        }
    }
    else
    {
        // Needs real upward speed, so walking off a ledge raises no dust. The stored ground point
        // is used because the feet have already left the floor.
        if (bWasOnGround && V.Z > 150)
        {
            SpawnJumpDust(LastGroundPoint);
        }
        AirSeconds += DeltaSeconds;
        FallSpeed = static_cast<float>(std::max(-V.Z, 0.0));
    }
    bWasOnGround = bOnGround;
}

// Draws the trail from last frame's sword line to the present one while a swing is in its visible
// part, and counts each swing once.
void UVordelVfxDirector::UpdateSwordTrail(AVordelPlayerCharacter* Player)
{
    bSwordTrailDrawn = false;
    const UCombatComponent* Combat = Player->Combat.Get();
    const ESwordState Swing = Combat ? Combat->GetSwingState() : ESwordState::Idle;
    const float Alpha = Combat ? Combat->GetPhaseAlpha() : 0.f;
    // The visible part is the active phase plus the end of the startup and the first 30 percent of
    // the recovery.
    const bool bTrail = Swing == ESwordState::Active || (Swing == ESwordState::Startup && Alpha > 0.55f) ||
                        (Swing == ESwordState::Recovery && Alpha < 0.3f);
    FVector Base, Tip;
    if (bTrail && GetSwordLine(Player, Base, Tip))
    {
        if (!bSwordSwingSeen)
        {
            CountEffect("SwordTrail");
            bSwordSwingSeen = true;
        }
        // A tip that moved 700 units or more has jumped, for example by a change of sword mesh,
        // and is not joined to its old position.
        if (bHasLastSwordLine && (Tip - LastSwordTip).Size() < 700 && !IsSideMuted())
        {
            const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
            AddSweepRibbon(LastSwordBase, LastSwordTip, Base, Tip, Scaled(Tuning.SwordTrailColor, 1.6f, 0.9f),
                           FLinearColor(0.5f, 0.7f, 1, 0), Tuning.SwordTrailSeconds, 0.3f, 0.7f);
            bSwordTrailDrawn = true;
        }
        LastSwordBase = Base;
        LastSwordTip = Tip;
        bHasLastSwordLine = true;
        return;
    }
    if (Player->Sprite && Player->Sprite->IsSlashCardShown())
    {
        // The flat view's slash card counts as the swing's trail.
        if (!bSwordSwingSeen)
        {
            CountEffect("SwordTrail");
        }
        bSwordSwingSeen = true;
        bSwordTrailDrawn = true;
    }
    else
    {
        bSwordSwingSeen = false;
    }
    // Forgets the line once the trail ends, so the next swing does not start with a ribbon from
    // where this one stopped.
    bHasLastSwordLine = false;
}

// Follows the super move through raise, strike and shot by comparing its counters and phase with
// the last ones seen. The larger charge effects are left out when SideFactor is 0.6 or more,
// because A is then no longer above 0.4.
void UVordelVfxDirector::UpdateSuperEffects(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const UVordelSuperMove* Super = Player->SuperMove.Get();
    AVordelVfxField* TheField = GetField();
    if (!Super || !TheField)
    {
        return;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const float A = 1.f - SideFactor;
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    const bool bReduced = Flow && Flow->IsReducedEffects();
    const FLinearColor& Gold = Tuning.SuperGold;
    const FLinearColor& Pale = Tuning.SuperPale;
    if (Super->GetUseCount() != LastSuperRaises)
    {
        LastSuperRaises = Super->GetUseCount();
        CountEffect("SuperRaise");
        SuperStreakCarry = 0.f;
        if (A > 0.4f)
        {
            FVordelVfxInstance Gather;
            Gather.Shape = EVordelVfxShape::Ring;
            Gather.Location = GetChargePoint(Player);
            Gather.StartSize = FVector2D(560, 560);
            Gather.EndSize = FVector2D(50, 50);
            Gather.StartColor = Scaled(Gold, 1.2f, 0.5f);
            Gather.EndColor = Scaled(Pale, 2.2f, 1);
            // The ring shrinks for as long as the raise lasts, so it closes on the charge point
            // just as the raise ends.
            Gather.Lifetime = std::max(Super->RaiseSeconds, 0.05f);
            Gather.FadeInSeconds = 0.06f;
            Gather.FadePower = 0.25f;
            Gather.ShapeParam = 0.07f;
            Gather.SoftCopy = 0.6f;
            TheField->AddInstance(Gather);
        }
    }
    if (Super->GetPhase() == ESuperPhase::Raise && A > 0.4f)
    {
        const float U = Super->GetPhaseAlpha();
        const FVector C = GetChargePoint(Player);
        SuperStreakCarry += (bReduced ? 30.f : 110.f) * DeltaSeconds * Tuning.ParticleDensity;
        const int32 Streaks =
            static_cast<int32>(std::min<double>(std::floor(SuperStreakCarry), TheField->GetFreeTimedRoom()));
        SuperStreakCarry -= std::floor(SuperStreakCarry);
        for (int32 I = 0; I < Streaks; ++I)
        {
            const FVector V = VordelVfx::RandomUnitVector();
            const float G = RandRange(80, 230);
            const float Life = RandRange(0.1f, 0.2f);
            FVordelVfxInstance Streak;
            Streak.Shape = EVordelVfxShape::Spark;
            Streak.Facing = EVordelVfxFacing::Axis;
            Streak.Location = C + V * G;
            // Speed is distance over lifetime, so each streak reaches the charge point as it
            // expires: 100 units in 0.2 seconds means 500 units per second inward.
            Streak.Velocity = -V * (G / Life);
            Streak.StartSize = FVector2D(30, 5);
            Streak.EndSize = FVector2D(8, 3);
            Streak.StretchPerSpeed = 0.03f;
            Streak.StartColor = Scaled(RandRange(0, 1) < 0.5f ? Pale : Gold, 2.2f, 0.9f);
            Streak.EndColor = Scaled(Pale, 2.8f, 1);
            Streak.Lifetime = Life;
            Streak.FadePower = 0.3f;
            Streak.SoftCopy = 0.8f;
            TheField->AddInstance(Streak);
        }
        // The glow grows with the raise, from 70 units across at U = 0 to 260 at U = 1.
        TheField->AddFrameInstance(FramePlane(EVordelVfxShape::Dot, EVordelVfxFacing::Camera, C,
                                              FVector::ZeroVector, FVector2D(70 + 190 * U, 70 + 190 * U),
                                              Scaled(Gold, U + 1.4f, (0.35f * U + 0.25f) * A), 0.3f, 0.f));
        TheField->AddFrameInstance(FramePlane(EVordelVfxShape::Dot, EVordelVfxFacing::Camera, C,
                                              FVector::ZeroVector, FVector2D(22 + 34 * U, 22 + 34 * U),
                                              FLinearColor(2.8f, 2.7f, 2.3f, 0.85f * A), 0.3f, 0.f));
        // The camera's own sideways and upward axes, so the star keeps its cross shape from any
        // viewing angle.
        const FVector Axes[] = {CameraRotation.RotateVector(FVector(0, 1, 0)),
                                CameraRotation.RotateVector(FVector(0, 0, 1))};
        for (int32 I = 0; I < 2; ++I)
        {
            const float Twinkle = 0.85f + 0.15f * std::sin(2.f * I + 47.f * WorldSeconds);
            const float Length = (U + 0.4f) * (I == 0 ? 150.f : 230.f) * Twinkle;
            TheField->AddFrameInstance(FramePlane(EVordelVfxShape::Spark, EVordelVfxFacing::Axis, C, Axes[I],
                                                  FVector2D(Length, 7), Scaled(Pale, 2.4f, 0.9f * A), 0.3f,
                                                  0.5f));
        }
    }
    if (Super->GetPhase() != LastSuperPhase)
    {
        LastSuperPhase = Super->GetPhase();
        if (LastSuperPhase == ESuperPhase::Strike)
        {
            CountEffect("SuperStrike");
            if (A > 0.4f)
            {
                FVordelVfxInstance Flash;
                Flash.Location = GetChargePoint(Player);
                Flash.StartSize = FVector2D(140, 140);
                Flash.EndSize = FVector2D(440, 440);
                Flash.StartColor = FLinearColor(2.8f, 2.6f, 2, 0.6f);
                Flash.EndColor = Scaled(Gold, 1.2f, 0);
                Flash.Lifetime = 0.14f;
                TheField->AddInstance(Flash);
            }
        }
    }
    // Everything after this return belongs to a new shot.
    if (Super->GetShotCount() == LastSuperShots)
    {
        return;
    }
    LastSuperShots = Super->GetShotCount();
    CountEffect("SuperShot");
    const FVector F = Player->GetFacingVector().GetSafeNormal();
    // ShotStart.X is measured along the facing and ShotStart.Y straight up.
    const FVector Muzzle =
        Player->GetActorLocation() + F * Super->ShotStart.X + FVector(0, 0, Super->ShotStart.Y);
    {
        // The braces limit the mute to the field effects, so it has ended before the screen and
        // camera effects below.
        FSideMute Mute(*this, TheField);
        FVordelVfxInstance Flash;
        Flash.Location = Muzzle;
        Flash.StartSize = FVector2D(90, 90);
        Flash.EndSize = FVector2D(360, 360);
        Flash.StartColor = FLinearColor(2.8f, 2.6f, 2, (A + 1) * 0.275f);
        Flash.EndColor = Scaled(Gold, 1.2f, 0);
        Flash.Lifetime = 0.14f;
        TheField->AddInstance(Flash);
        if (A > 0.4f)
        {
            FVordelVfxInstance Wave;
            Wave.Shape = EVordelVfxShape::Ring;
            Wave.Location = Muzzle;
            Wave.StartSize = FVector2D(90, 90);
            Wave.EndSize = FVector2D(560, 560);
            Wave.StartColor = Scaled(Gold, 1.8f, 1);
            Wave.EndColor = Scaled(Pale, 1, 0);
            Wave.Lifetime = 0.3f;
            Wave.FadePower = 1.2f;
            Wave.ShapeParam = 0.1f;
            Wave.SoftCopy = 0.8f;
            TheField->AddInstance(Wave);
        }
        // The last argument is the height of the player's feet.
        SpawnSparks(Muzzle, F + FVector(0, 0, 0.2), bReduced ? 10 : 28, Gold, Pale, 1500, 0.55f,
                    static_cast<float>(Player->GetActorLocation().Z - HalfHeightOf(Player)));
    }
    if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
    {
        // Reduced effects leave out the flash and the widening of the view, while the camera kick
        // against the shot direction stays.
        if (!bReduced)
        {
            Look->AddFlash(Pale, 0.24f, 0.18f);
            Look->AddFovPunch(5.f, 0.26f);
        }
        Look->AddCameraKick(FVector(-F.X, -F.Y, 0.35 - F.Z), 1.3f);
    }
}

// Smooths two values: GhostDrain tells how strongly ghost health is falling, and GhostGlowLevel
// follows a target built from it. The glow, overlay and rising motes are driven by these, so they
// swell and fade instead of switching.
void UVordelVfxDirector::UpdateGhostGlow(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const float Ghost = Player->Health ? Player->Health->GhostHP : 0.f;
    const float Falling = Ghost > 0.01f && Ghost < LastGhostHealth - 0.0001f ? 1.f : 0.f;
    LastGhostHealth = Ghost;
    GhostDrain = Approach(GhostDrain, Falling, 8.f * DeltaSeconds);
    // Resting ghost health glows at 0.3 and a full drain raises that to 1. With none left, or with
    // the player's health down, the target is 0 and the glow fades out.
    const float Target = Ghost > 0.01f && !Player->IsHealthDown() ? 0.3f + 0.7f * GhostDrain : 0.f;
    GhostGlowLevel = Approach(GhostGlowLevel, Target, 6.f * DeltaSeconds);
    AVordelVfxField* TheField = GetField();
    if (GhostGlowLevel <= 0.01f || !TheField)
    {
        // The overlay is removed once, when the level has faded out, and not on every idle frame.
        if (bGhostGlowShown)
        {
            SetOverlay(Player, nullptr);
            bGhostGlowShown = false;
        }
        return;
    }
    const FVector L = Player->GetActorLocation();
    // The pulse swings between half and all of the current level.
    const float Pulse =
        (0.75f + 0.25f * std::sin(7.f * WorldSeconds)) * GhostGlowLevel * Tuning.GhostGlowIntensity;
    TheField->AddFrameInstance(FramePlane(EVordelVfxShape::Dot, EVordelVfxFacing::Camera,
                                          L + FVector(0, 0, 5), FVector::ZeroVector, FVector2D(360, 360),
                                          Scaled(Tuning.GhostGlowColor, 1, 0.2f * Pulse), 0.3f, 0.f));
    if (!GhostGlowOverlay && TheField->GhostMaterial)
    {
        GhostGlowOverlay = UMaterialInstanceDynamic::Create(TheField->GhostMaterial.Get(), this);
        GhostGlowOverlay->SetScalarParameterValue("RimPower", 2.f);
        GhostGlowOverlay->SetScalarParameterValue("Fill", 0.15f);
        GhostGlowOverlay->SetScalarParameterValue("Intensity", 2.5f);
    }
    if (GhostGlowOverlay)
    {
        // Set on each pass, so a changed tuning colour shows on an overlay that already exists.
        GhostGlowOverlay->SetVectorParameterValue("Color", Tuning.GhostGlowColor);
        GhostGlowOverlay->SetScalarParameterValue("Opacity", Pulse);
        // Attaching and counting happen once for each appearance of the glow, not per frame.
        if (!bGhostGlowShown)
        {
            SetOverlay(Player, GhostGlowOverlay.Get());
            bGhostGlowShown = true;
            CountEffect("GhostGlow");
        }
    }
    if (GhostDrain > 0.3f)
    {
        GhostMoteTimer -= DeltaSeconds;
        if (GhostMoteTimer <= 0.f)
        {
            // At density 1 a mote rises every 0.045 seconds. The floor of 0.1 avoids a division by
            // zero and limits the wait to 0.45 seconds.
            GhostMoteTimer = 0.045f / std::max(Tuning.ParticleDensity, 0.1f);
            FVordelVfxInstance Mote;
            Mote.Location = L + FVector(RandRange(-45, 45), RandRange(-45, 45), RandRange(-85, 30));
            Mote.Velocity = FVector(0, 0, RandRange(70, 140));
            Mote.StartSize = FVector2D(12, 12);
            Mote.EndSize = FVector2D(4, 4);
            Mote.StartColor = Scaled(Tuning.GhostGlowColor, 1.8f, 0.9f * Tuning.GhostGlowIntensity);
            Mote.EndColor = Scaled(Tuning.GhostGlowColor, 1, 0);
            Mote.Lifetime = 0.75f;
            Mote.FadeInSeconds = 0.08f;
            Mote.SoftCopy = 0.8f;
            TheField->AddInstance(Mote);
        }
    }
}
