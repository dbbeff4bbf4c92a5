// The one-shot effects of the director, the super shot's beam, the foot shadow and the stagger stars.
#include "Boss/VordelBoss.h"
#include "Effects/VordelVfxTuning.h"
#include "Fight/VordelAttackData.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameplayStatics.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Player/VordelSuperMove.h"
#include "Visuals/VordelPixelLook.h"
#include "Visuals/VordelVfx.h"

#include <algorithm>
#include <cmath>

using VordelVfx::CountRule;
using VordelVfx::RandomUnitVector;
using VordelVfx::RandRange;

namespace
{
// K scales the three colour channels, while Alpha replaces the source alpha outright. Scaled(Gold,
// 1.4f, 0) is therefore a brighter gold that has faded out, which is how most end colours here are
// built.
FLinearColor Scaled(const FLinearColor& C, float K, float Alpha)
{
    return FLinearColor(C.R * K, C.G * K, C.B * K, Alpha);
}

// Sets the fields that each plane needs and leaves the rest at the struct's defaults. Facing,
// Velocity, Drag, Age and the like must be set by the caller before the plane is handed to the
// field.
FVordelVfxInstance MakePlane(EVordelVfxShape Shape, const FVector& Location, const FVector2D& From,
                             const FVector2D& To, const FLinearColor& StartColor,
                             const FLinearColor& EndColor, float Lifetime)
{
    FVordelVfxInstance Plane;
    Plane.Shape = Shape;
    Plane.Location = Location;
    Plane.StartSize = From;
    Plane.EndSize = To;
    Plane.StartColor = StartColor;
    Plane.EndColor = EndColor;
    Plane.Lifetime = Lifetime;
    return Plane;
}

FVordelVfxInstance Square(EVordelVfxShape Shape, const FVector& Location, double From, double To,
                          const FLinearColor& StartColor, const FLinearColor& EndColor, float Lifetime)
{
    return MakePlane(Shape, Location, FVector2D(From, From), FVector2D(To, To), StartColor, EndColor,
                     Lifetime);
}

// The X part of From and To runs along Direction and the Y part is the thickness, so (560, 22) is
// a long thin line. Direction should have unit length, which is why callers pass mixed vectors
// through SafeNormal first.
FVordelVfxInstance Streak(const FVector& Location, const FVector& Direction, const FVector2D& From,
                          const FVector2D& To, const FLinearColor& StartColor, const FLinearColor& EndColor,
                          float Lifetime, float SoftCopy)
{
    FVordelVfxInstance Plane =
        MakePlane(EVordelVfxShape::Spark, Location, From, To, StartColor, EndColor, Lifetime);
    Plane.Facing = EVordelVfxFacing::Axis;
    Plane.Direction = Direction;
    Plane.SoftCopy = SoftCopy;
    return Plane;
}

// From and To are full widths, not radii: SpawnShockwave passes 2 * Radius to make the ring end at
// Radius.
FVordelVfxInstance Ring(const FVector& Location, double From, double To, const FLinearColor& StartColor,
                        const FLinearColor& EndColor, float Lifetime, float Param, float SoftCopy)
{
    FVordelVfxInstance Plane =
        Square(EVordelVfxShape::Ring, Location, From, To, StartColor, EndColor, Lifetime);
    Plane.ShapeParam = Param;
    Plane.SoftCopy = SoftCopy;
    return Plane;
}

// Anything shorter than 0.0001 gives the zero vector, so a caller can get a direction without
// length back. Code that needs a real axis has to supply its own fallback, as FlatForward does.
FVector SafeNormal(const FVector& V)
{
    return V.SizeSquared() < 1e-8 ? FVector::ZeroVector : V.GetSafeNormal();
}

// Gives a unit vector in the ground plane. An actor looking straight up or down has no flat part
// left, and +X is returned then. Actor must not be null.
FVector FlatForward(const AActor* Actor)
{
    const FVector Forward = Actor->GetActorForwardVector();
    const FVector Flat(Forward.X, Forward.Y, 0);
    return Flat.SizeSquared() > 1e-8 ? Flat.GetSafeNormal() : FVector(1, 0, 0);
}

// Without a flow subsystem the answer is false, so the full effects are shown.
bool IsReduced(const UObject* Context)
{
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(Context);
    return Flow && Flow->IsReducedEffects();
}

// Returns 0 for a null actor or one whose root is not a capsule. DrawFootShadow then takes the
// actor's origin as the feet, and DrawStaggerStars raises the value to 40.
float HalfHeightOf(const AActor* Actor)
{
    const auto* Capsule = Actor ? Cast<UCapsuleComponent>(Actor->GetRootComponent()) : nullptr;
    return Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.f;
}

// Adds Count planes made by Make, stopping at the field's free room.
template <class F> void AddMany(AVordelVfxField& Field, int32 Count, F&& Make)
{
    // The room is read once, before the loop. Make receives the clipped N and not Count, so a
    // caller that spreads planes over N still covers its whole range when the field is nearly
    // full.
    const int32 N = std::min(Count, Field.GetFreeTimedRoom());
    for (int32 I = 0; I < N; ++I)
    {
        Field.AddInstance(Make(I, N));
    }
}
} // namespace

// Builds three staggered rings, a spark burst and a screen flash, with the rings scaled by the
// boss's size. When BeginEffect gives no field nothing is drawn, and the flash is skipped too.
void UVordelVfxDirector::SpawnBossDeath(const FVector& Location, float Size)
{
    AVordelVfxField* TheField = BeginEffect("BossDeath");
    if (!TheField)
    {
        return;
    }
    // Size 150 is the neutral scale. Size 300 gives C = 2, so the rings start at 160 and end at
    // 1400, 2000 and 2600. The clamp stops the scaling below size 60 and above 450.
    const float C = FMath::Clamp(Size / 150.f, 0.4f, 3.f);
    for (int32 I = 0; I < 3; ++I)
    {
        FVordelVfxInstance Plane =
            Ring(Location, 80 * C, (700 + 300 * I) * C, FLinearColor(2.2f, 1.9f, 1.4f, 1),
                 FLinearColor(1, 0.5f, 0.9f, 0), 0.5f + 0.2f * I, 0.08f, 0.7f);
        // A negative age holds a ring back: the three start at 0, 0.08 and 0.16 s. Later rings
        // also grow wider and live longer, so they read as separate waves.
        Plane.Age = -0.08f * I;
        Plane.FadeInSeconds = 0.02f;
        TheField->AddInstance(Plane);
    }
    SpawnSparks(Location, FVector(0, 0, 1), 60, FLinearColor(1, 0.85f, 0.5f, 1),
                FLinearColor(0.8f, 0.5f, 1, 1), 1300, 1.4f, static_cast<float>(Location.Z) - Size);
    if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
    {
        Look->AddFlash(FLinearColor(1, 0.95f, 0.85f, 1), 0.35f, 0.3f);
    }
}

// Scales one hit by two things: the combo step of the first player, and how far the view is from
// the side view (A). The planes and sparks are made inside the mute's scope, the camera reactions
// after it has closed.
void UVordelVfxDirector::SpawnBossHit(AVordelBoss* Boss, const FVector& Location, const FVector& Direction)
{
    AVordelVfxField* TheField = BeginEffect("BossHit");
    if (!TheField)
    {
        return;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const bool bReduced = IsReduced(this);
    // A is 1 when SideFactor is 0 and falls to 0 as SideFactor reaches 1. Below it drives sizes,
    // spark count, spark speed and kick strength.
    const float A = 1.f - SideFactor;
    const auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0));
    // A missing player or combat component counts as step 0, the plain hit. Step 2 is the heavy
    // one and multiplies sizes, sparks and camera response by 1.5.
    const int32 Step = Player && Player->Combat ? Player->Combat->GetComboIndex() : 0;
    const float K = Step == 2 ? 1.5f : 1.f;
    {
        FSideMute Mute(*this, TheField);
        // With A = 1 the dot grows from 80 to 270, or to 405 on step 2. With A = 0 it grows from
        // 50 to 150.
        TheField->AddInstance(Square(EVordelVfxShape::Dot, Location, 50 * (1 + 0.6f * A),
                                     150 * (1 + 0.8f * A) * K, FLinearColor(2.6f, 2.4f, 2, 0.5f),
                                     FLinearColor(1, 0.85f, 0.5f, 0), 0.12f));
        if (A > 0.3f)
        {
            // The slash follows the combo: step 0 leans to the camera's left, step 1 to its right,
            // and any other step stands almost upright.
            const float Lean = Step == 0 ? -0.8f : Step == 1 ? 0.9f : 0.12f;
            const FVector Direction2 = SafeNormal(CameraUp() + CameraRight() * Lean);
            TheField->AddInstance(Streak(Location, Direction2, FVector2D(260 * K, 20), FVector2D(640 * K, 4),
                                         FLinearColor(2.8f, 2.7f, 2.4f, 1), FLinearColor(1, 0.85f, 0.5f, 0),
                                         0.2f, 0.85f));
            FVordelVfxInstance Wave = Ring(Location, 70, 360 * K, FLinearColor(2, 1.8f, 1.3f, 0.9f),
                                           FLinearColor(1, 0.7f, 0.3f, 0), 0.24f, 0.1f, 0.6f);
            Wave.FadePower = 1.3f;
            TheField->AddInstance(Wave);
        }
        // Blends from 12 sparks at A = 0 to SwordHitSparks3D at A = 1, then applies the combo
        // factor and doubles the result unless effects are reduced. With a tuning value of 30, A =
        // 0.5 and step 2, that is 21 * 1.5 * 2 = 63.
        const double Sparks = ((Tuning.SwordHitSparks3D - 12.0) * A + 12.0) * K * (bReduced ? 1 : 2);
        SpawnSparks(Location, Direction + FVector(0, 0, 0.5), CountRule(Sparks), FLinearColor(1, 1, 1, 1),
                    FLinearColor(1, 0.72f, 0.3f, 1), 800 + 350 * A, 0.9f,
                    static_cast<float>(Location.Z) - 130);
    }
    if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
    {
        const double Lift = Step == 0 ? -0.5 : 0.5;
        // The kick points against the hit direction, with a downward part added on step 0 and an
        // upward one on the other steps. At A = 0 it keeps 35% of its strength.
        Look->AddCameraKick(FVector(-Direction.X, -Direction.Y, Lift - Direction.Z),
                            (0.35f + 0.65f * A) * Tuning.SwordHitKick * K);
        if (!bReduced && A > 0.3f)
        {
            // The punch is negative and grows with A. Reduced effects drop it, while the kick
            // above stays.
            Look->AddFovPunch(-(A * Tuning.SwordHitFovPunch * K), 0.14f);
        }
    }
}

// Picks one effect for the given hit of the current attack. It does not call BeginEffect itself,
// because SpawnShockwave and SpawnSweepSlash do so under their own names.
void UVordelVfxDirector::SpawnBossImpact(AVordelBoss* Boss, FVordelBossVfxState& State, int32 HitIndex)
{
    if (!Boss)
    {
        return;
    }
    const FAttackTiming& Attack = Boss->GetCurrentAttack();
    // Must come before the casts to size_t, where a negative index would turn into a huge one.
    if (HitIndex < 0 || HitIndex >= Num(Attack.Hits))
    {
        return;
    }
    const FAttackHit& Hit = Attack.Hits[static_cast<size_t>(HitIndex)];
    const float Ground = Boss->GetGroundHeight() + 4.f;
    const FVector Forward = FlatForward(Boss);
    // A hit without its own range falls back to the boss's general attack range.
    const float Range = Hit.RangeCm > 0.f ? Hit.RangeCm : Boss->AttackRange;
    FVector Centre = Boss->GetActorLocation();
    // The slots are checked separately because their number need not match the attack's hits.
    // Without a slot the boss's own position serves as centre. In both cases the height is then
    // replaced by the ground height.
    if (HitIndex < Num(Boss->GetHitSlots()))
    {
        Centre = Boss->GetHitSlots()[static_cast<size_t>(HitIndex)].StartPoint;
    }
    Centre.Z = Ground;
    // The order of these tests decides the effect. A Ring or Circle shape wins over a sweeping
    // motion, and a sweep wins over the slam telegraph. The last branch catches whatever is left.
    if (Hit.HitShape == EAttackShape::Ring)
    {
        SpawnShockwave(Centre, Hit.RingMaxRadiusCm);
    }
    else if (Hit.HitShape == EAttackShape::Circle)
    {
        // The wave is half as wide again as the hit, but at least 200: a radius of 100 gives 200,
        // a radius of 200 gives 300.
        SpawnShockwave(Centre, std::max(Hit.RadiusCm * 1.5f, 200.f));
    }
    else if (Hit.HitMotion == EAttackMotion::Sweep)
    {
        const FVector L = Boss->GetActorLocation();
        // The slash is drawn at the hit's height above the ground, not at the boss's own height,
        // and at 92% of the reach.
        SpawnSweepSlash(FVector(L.X, L.Y, Boss->GetGroundHeight() + Hit.HeightCm), Forward, Range * 0.92f,
                        Hit.ConeDegrees);
    }
    else if (State.bSlamTelegraph && State.bTelegraphShown)
    {
        // The wave lands on the stored telegraph target, with that point's own height, so it
        // matches the mark even if the boss has moved since.
        SpawnShockwave(State.TelegraphTarget, UVordelVfxConfig::GetTuning(this).ShockwaveRadius);
    }
    else
    {
        // With no better position known, the wave is placed 62% of the range ahead of the boss. A
        // range of 500 puts it 310 away.
        FVector Target = Boss->GetActorLocation() + Forward * (Range * 0.62);
        Target.Z = Ground;
        SpawnShockwave(Target, UVordelVfxConfig::GetTuning(this).ShockwaveRadius);
    }
}

void UVordelVfxDirector::SpawnEvade(AVordelPlayerCharacter* Player)
{
    // The player is tested first so that a null player does not start the effect at all.
    AVordelVfxField* TheField = Player ? BeginEffect("Evade") : nullptr;
    if (!TheField)
    {
        return;
    }
    FSideMute Mute(*this, TheField);
    TheField->AddGhost(Player, FLinearColor(0.2f, 1, 0.5f, 1), 0.6f, 2.2f, 1.f);
    TheField->AddInstance(Ring(Player->GetActorLocation(), 80, 380, FLinearColor(0.4f, 2, 1, 0.95f),
                               FLinearColor(0.2f, 1, 0.5f, 0), 0.32f, 0.07f, 0.7f));
}

// Throws three small dust puffs against the walking direction, starting 12 behind the given point
// and 8 above it.
void UVordelVfxDirector::SpawnFootstep(const FVector& Location, const FVector& Direction)
{
    AVordelVfxField* TheField = BeginEffect("Footstep");
    if (!TheField)
    {
        return;
    }
    FSideMute Mute(*this, TheField);
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    for (int32 I = 0; I < 3; ++I)
    {
        const float W = RandRange(40, 110);
        FVordelVfxInstance Puff = Square(EVordelVfxShape::Dot, Location - Direction * 12 + FVector(0, 0, 8),
                                         22, 76, Scaled(Tuning.DustColor, 1, Tuning.DustOpacity * 0.8f),
                                         Scaled(Tuning.DustColor, 1, 0), RandRange(0.3f, 0.45f));
        Puff.bSoftOnly = true;
        Puff.Velocity = -Direction * W;
        // Replaces the Z set by the line before with the same backward part plus a random lift of
        // 30 to 70, so the puff rises on flat ground as well.
        Puff.Velocity.Z = RandRange(30, 70) - W * Direction.Z;
        Puff.Drag = 3.f;
        Puff.FadePower = 1.4f;
        TheField->AddInstance(Puff);
    }
}

// Shows a blocked hit with grey-blue smoke, one ring and a few dim sparks. The smoke count follows
// the particle density and the field's free room, while the ring and the request for 7 sparks are
// fixed.
void UVordelVfxDirector::SpawnGuard(const FVector& Location, const FVector& Direction)
{
    AVordelVfxField* TheField = BeginEffect("Guard");
    if (!TheField)
    {
        return;
    }
    FSideMute Mute(*this, TheField);
    const float Density = UVordelVfxConfig::GetTuning(this).ParticleDensity;
    AddMany(*TheField, CountRule(Density * 14.0),
            [&](int32, int32)
            {
                FVordelVfxInstance Puff = Square(EVordelVfxShape::Dot, Location + RandomUnitVector() * 14, 40,
                                                 140, FLinearColor(0.5f, 0.55f, 0.7f, 0.55f),
                                                 FLinearColor(0.35f, 0.38f, 0.5f, 0), RandRange(0.32f, 0.5f));
                Puff.bSoftOnly = true;
                // The random part spreads the smoke, and the stronger push of 70 to 200 along
                // Direction gives the cloud its drift.
                Puff.Velocity = RandomUnitVector() * 80 + Direction * RandRange(70, 200);
                Puff.Drag = 3.f;
                return Puff;
            });
    TheField->AddInstance(Ring(Location, 50, 220, FLinearColor(0.45f, 0.6f, 1.1f, 0.8f),
                               FLinearColor(0.3f, 0.4f, 0.8f, 0), 0.24f, 0.12f, 0.7f));
    SpawnSparks(Location, Direction + FVector(0, 0, 0.3), 7, FLinearColor(0.35f, 0.45f, 0.8f, 1),
                FLinearColor(0.55f, 0.58f, 0.68f, 1), 520, 0.8f, static_cast<float>(Location.Z) - 113);
}

// Reuses the landing dust at strength 0.6. The field returned by BeginEffect is only tested here,
// since SpawnLandDust gets its own.
void UVordelVfxDirector::SpawnJumpDust(const FVector& Location)
{
    if (!BeginEffect("JumpDust"))
    {
        return;
    }
    SpawnLandDust(Location, 0.6f);
    // A jump counts only as a jump.
    UncountEffect("LandDust");
}

// Strength acts in three ways: puff count and speed grow in proportion to it, the final puff size
// with its square root. Strength 0.25 gives a quarter of the speed but half the size.
void UVordelVfxDirector::SpawnLandDust(const FVector& Location, float Strength)
{
    AVordelVfxField* TheField = BeginEffect("LandDust");
    if (!TheField)
    {
        return;
    }
    FSideMute Mute(*this, TheField);
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    // At strength 1 and density 1 this asks for 24 puffs. The lower bound of 2 leaves one puff for
    // each side, as the sides alternate by index. AddMany may still cut the number when the field
    // is full.
    const int32 N = std::max(CountRule(static_cast<double>(Strength) * Tuning.ParticleDensity * 24), 2);
    // The max keeps a negative strength from producing NaN in the square root.
    const float Root = std::sqrt(std::max(Strength, 0.f));
    AddMany(*TheField, N,
            [&](int32 I, int32)
            {
                // Even indices go to -X and odd ones to +X. V has a size of 1 to 1.5 while T stays
                // within 0.5 of zero, so the dust spreads mainly along world X and little along Y.
                const float Side = I % 2 ? 1.f : -1.f;
                const float V = Side * RandRange(1, 1.5f);
                const float T = RandRange(-0.5f, 0.5f);
                const float B = RandRange(160, 380);
                FVordelVfxInstance Puff =
                    Square(EVordelVfxShape::Dot, Location + FVector(16 * V, 16 * T, 10), 26, 100 * Root,
                           Scaled(Tuning.DustColor, 1, Tuning.DustOpacity), Scaled(Tuning.DustColor, 1, 0),
                           RandRange(0.34f, 0.55f));
                Puff.bSoftOnly = true;
                Puff.Velocity = FVector(B * V * Strength, B * T * Strength, RandRange(20, 90));
                Puff.Drag = 3.5f;
                Puff.FadePower = 1.4f;
                return Puff;
            });
}

// Layers two glows, a four-line star, two rings, drifting motes and sparks in gold and silver,
// then adds flash, colour split and camera kick. The sparks are spawned inside the mute's scope,
// the screen effects outside it.
void UVordelVfxDirector::SpawnPerfectParry(const FVector& Location, const FVector& Direction)
{
    AVordelVfxField* TheField = BeginEffect("PerfectParry");
    if (!TheField)
    {
        return;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const FLinearColor& Gold = Tuning.ParryGold;
    const FLinearColor& Silver = Tuning.ParrySilver;
    const FVector Right = CameraRight();
    const FVector Up = CameraUp();
    {
        FSideMute Mute(*this, TheField);
        TheField->AddInstance(Square(EVordelVfxShape::Dot, Location, 60, 150,
                                     FLinearColor(2.4f, 2.2f, 1.7f, 0.5f), Scaled(Gold, 1.4f, 0), 0.18f));
        TheField->AddInstance(Square(EVordelVfxShape::Dot, Location, 250, 450, Scaled(Gold, 1.2f, 0.3f),
                                     Scaled(Gold, 1, 0), 0.28f));
        // The star is built on the camera's axes so that it faces the viewer: a long silver line
        // across, a gold one upwards and two shorter diagonals that vanish earlier.
        TheField->AddInstance(Streak(Location, Right, FVector2D(560, 22), FVector2D(950, 5),
                                     Scaled(Silver, 2.4f, 0.9f), Scaled(Silver, 1.2f, 0), 0.28f, 0.6f));
        TheField->AddInstance(Streak(Location, Up, FVector2D(380, 18), FVector2D(640, 4),
                                     Scaled(Gold, 2.4f, 0.9f), Scaled(Gold, 1.2f, 0), 0.28f, 0.6f));
        TheField->AddInstance(Streak(Location, SafeNormal(Right + Up), FVector2D(220, 10), FVector2D(350, 3),
                                     Scaled(Gold, 2.4f, 0.9f), Scaled(Gold, 1.2f, 0), 0.2f, 0.6f));
        TheField->AddInstance(Streak(Location, SafeNormal(Right - Up), FVector2D(220, 10), FVector2D(350, 3),
                                     Scaled(Silver, 2.4f, 0.9f), Scaled(Silver, 1.2f, 0), 0.2f, 0.6f));
        FVordelVfxInstance Outer =
            Ring(Location, 110, 640, Scaled(Gold, 1.7f, 1), Scaled(Gold, 1, 0), 0.38f, 0.13f, 0.9f);
        Outer.FadePower = 1.2f;
        TheField->AddInstance(Outer);
        // The inner ring is smaller but lives longer than the outer one, 0.52 s against 0.38 s, so
        // it trails behind and remains visible last.
        FVordelVfxInstance Inner =
            Ring(Location, 60, 420, Scaled(Silver, 1.5f, 1), Scaled(Silver, 1, 0), 0.52f, 0.08f, 0.9f);
        Inner.FadePower = 1.2f;
        TheField->AddInstance(Inner);
        AddMany(*TheField, CountRule(Tuning.ParticleDensity * 20.0),
                [&](int32 I, int32)
                {
                    FVordelVfxInstance Mote = Square(EVordelVfxShape::Dot, Location + RandomUnitVector() * 40,
                                                     13, 4, Scaled(I % 2 ? Silver : Gold, 2.2f, 1),
                                                     Scaled(Gold, 1, 0), RandRange(0.5f, 0.9f));
                    // The upward 90 is nearly as large as the random 110, so the vertical speed
                    // lies between -20 and 200 and most motes float up.
                    Mote.Velocity = RandomUnitVector() * 110 + FVector(0, 0, 90);
                    Mote.Drag = 1.5f;
                    Mote.SoftCopy = 0.9f;
                    return Mote;
                });
        SpawnSparks(Location, Direction + FVector(0, 0, 0.5), Tuning.ParrySparkCount, Gold, Silver, 1250, 1.f,
                    static_cast<float>(Location.Z) - 113);
    }
    if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
    {
        Look->AddFlash(FLinearColor(1, 0.9f, 0.62f, 1), Tuning.ParryFlash, 0.12f);
        Look->AddChromaPulse(0.004f, 0.16f);
        Look->AddCameraKick(-Direction, 1.f);
    }
}

// Uses red tones for the ring, glow and sparks around the hit point, then a hit flash and a colour
// split on screen. If BeginEffect yields no field, the screen part is skipped as well.
void UVordelVfxDirector::SpawnPlayerHit(const FVector& Location, const FVector& Direction)
{
    AVordelVfxField* TheField = BeginEffect("PlayerHit");
    if (!TheField)
    {
        return;
    }
    {
        FSideMute Mute(*this, TheField);
        TheField->AddInstance(Ring(Location, 70, 300, FLinearColor(2, 0.25f, 0.2f, 0.95f),
                                   FLinearColor(1, 0.05f, 0.05f, 0), 0.24f, 0.12f, 0.8f));
        TheField->AddInstance(Square(EVordelVfxShape::Dot, Location, 50, 140,
                                     FLinearColor(2.2f, 0.35f, 0.25f, 0.5f), FLinearColor(1, 0.05f, 0.05f, 0),
                                     0.14f));
        SpawnSparks(Location, Direction + FVector(0, 0, 0.3), 18, FLinearColor(1, 0.1f, 0.08f, 1),
                    FLinearColor(1, 0.45f, 0.2f, 1), 850, 1.f, static_cast<float>(Location.Z) - 108);
    }
    if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
    {
        const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
        Look->AddHitFlash(Tuning.HitFlash, Tuning.HitFlashSeconds);
        Look->AddChromaPulse(0.004f, 0.14f);
    }
}

// Combines flat ground rings, an upright version for the side view, light columns, a glow, a
// circle of dust and sparks. Location should lie at ground level, because the parts are offset
// upwards from it.
void UVordelVfxDirector::SpawnShockwave(const FVector& Location, float Radius)
{
    AVordelVfxField* TheField = BeginEffect("Shockwave");
    if (!TheField)
    {
        return;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const FLinearColor Warm(1, 0.8f, 0.45f, 1);
    const FLinearColor& Tele = Tuning.TelegraphColor;
    const FLinearColor TeleGone = Scaled(Tele, 1, 0);
    for (int32 I = 0; I < 2; ++I)
    {
        // The warm ring ends 2 * Radius wide in 0.45 s, the telegraph-coloured one 1.44 * Radius
        // in 0.6 s. For radius 300 that is 600 and 432. The heights of 2 and 3 keep the two flat
        // rings out of one plane.
        FVordelVfxInstance Wave =
            Ring(Location + FVector(0, 0, 2 + I), 120, I == 0 ? 2 * Radius : 1.44 * Radius,
                 Scaled(I == 0 ? Warm : Tele, 2.4f, 1), TeleGone, I == 0 ? 0.45f : 0.6f,
                 I == 0 ? 0.14f : 0.07f, 0.85f);
        Wave.Facing = EVordelVfxFacing::Ground;
        Wave.FadePower = 1.1f;
        TheField->AddInstance(Wave);
    }
    const FLinearColor SideWarm(1.6f, 1.28f, 0.72f, SideFactor);
    // The ground rings say little when seen from the side, so an upright squashed ring and two
    // walls join in. Their start alpha is SideFactor itself, which blends them in gradually as the
    // view turns.
    if (SideFactor > 0.05f)
    {
        FVordelVfxInstance Flat =
            MakePlane(EVordelVfxShape::Ring, Location + FVector(0, 0, 30), FVector2D(120, 60),
                      FVector2D(2 * Radius, 0.55 * Radius), SideWarm, TeleGone, 0.45f);
        Flat.FadePower = 1.1f;
        Flat.ShapeParam = 0.2f;
        Flat.SoftCopy = 0.85f;
        TheField->AddInstance(Flat);
        for (const int32 J : {-1, 1})
        {
            FVordelVfxInstance Wall =
                Streak(Location + FVector(60 * J, 0, 120), FVector(0, 0, 1), FVector2D(300, 46),
                       FVector2D(170, 14), SideWarm, TeleGone, 0.42f, 0.85f);
            // J sends one wall to -X and the other to +X. The speed scales with Radius, 1260 for a
            // radius of 300, so the walls keep pace with larger waves.
            Wall.Velocity = FVector(4.2 * J * Radius, 0, 0);
            Wall.Drag = 4.f;
            TheField->AddInstance(Wall);
        }
    }
    for (int32 I = 0; I < 5; ++I)
    {
        FVordelVfxInstance Column =
            Streak(Location + FVector(RandRange(-70, 70), RandRange(-40, 40), 90), FVector(0, 0, 1),
                   FVector2D(RandRange(180, 320), 26), FVector2D(RandRange(260, 420), 6),
                   FLinearColor(2.2f, 1.76f, 0.99f, 0.95f), TeleGone, RandRange(0.22f, 0.36f), 0.8f);
        Column.Velocity = FVector(0, 0, RandRange(250, 520));
        Column.Drag = 2.5f;
        TheField->AddInstance(Column);
    }
    TheField->AddInstance(Square(EVordelVfxShape::Dot, Location + FVector(0, 0, 30), 90, 220,
                                 FLinearColor(2.6f, 2, 1.2f, 0.5f), TeleGone, 0.14f));
    // Dust count follows the particle density, 36 at density 1, with a lower bound of 2 before the
    // field's free room is applied.
    AddMany(*TheField, std::max(CountRule(Tuning.ParticleDensity * 36.0), 2),
            [&](int32 K, int32 N)
            {
                // Each puff gets its own slice of the circle and a random place within it. With N
                // = 36 a slice is 10 degrees, so puff 3 lands between 30 and 40 degrees. This
                // avoids the gaps that fully random angles would leave.
                const double Theta = (K + RandRange(0, 1)) * 2 * UE_PI / N;
                const FVector Out(std::cos(Theta), std::sin(Theta), 0);
                FVordelVfxInstance Puff =
                    Square(EVordelVfxShape::Dot, Location + Out * 40 + FVector(0, 0, 16), 44, 170,
                           Scaled(Tuning.DustColor, 1, Tuning.DustOpacity), Scaled(Tuning.DustColor, 1, 0),
                           RandRange(0.45f, 0.75f));
                Puff.bSoftOnly = true;
                Puff.Velocity = Out * RandRange(300, 560);
                Puff.Velocity.Z = RandRange(20, 120);
                Puff.Drag = 3.2f;
                Puff.FadePower = 1.4f;
                return Puff;
            });
    SpawnSparks(Location + FVector(0, 0, 12), FVector(0, 0, 1), 20, Warm, Tele, 900, 0.85f,
                static_cast<float>(Location.Z));
}

// Marks the start of a stagger with one ring and upward sparks. The ring scales as in
// SpawnBossDeath, from 80 to 520 at size 150.
void UVordelVfxDirector::SpawnStagger(const FVector& Location, float Size)
{
    AVordelVfxField* TheField = BeginEffect("Stagger");
    if (!TheField)
    {
        return;
    }
    const float C = FMath::Clamp(Size / 150.f, 0.4f, 3.f);
    const FLinearColor& Stagger = UVordelVfxConfig::GetTuning(this).StaggerColor;
    TheField->AddInstance(
        Ring(Location, 80 * C, 520 * C, Scaled(Stagger, 2.2f, 1), Scaled(Stagger, 1, 0), 0.42f, 0.1f, 0.8f));
    SpawnSparks(Location, FVector(0, 0, 1), 16, Stagger, FLinearColor(1, 1, 1, 1), 700, 1.f,
                static_cast<float>(Location.Z) - 3 * Size);
}

// Plays the sprite burst first, then the planes and sparks under the mute, then the screen
// effects. Player may be null, which drops just the sprite.
void UVordelVfxDirector::SpawnSuperImpact(AVordelPlayerCharacter* Player, AVordelSuperShot* Shot,
                                          const FVector& Location, const FVector& Direction)
{
    AVordelVfxField* TheField = BeginEffect("SuperImpact");
    if (!TheField)
    {
        return;
    }
    if (Player && Player->Sprite)
    {
        // The last argument mirrors the burst for shots that travel towards -X. A direction
        // without an X part counts as +X.
        Player->Sprite->SpawnSpriteEffect("ranged_burst", Location, Direction.X < 0 ? -1.f : 1.f);
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const FLinearColor& Gold = Tuning.SuperGold;
    const FLinearColor& Pale = Tuning.SuperPale;
    const bool bReduced = IsReduced(this);
    {
        FSideMute Mute(*this, TheField);
        TheField->AddInstance(Square(EVordelVfxShape::Dot, Location, 140, 560,
                                     FLinearColor(3, 2.8f, 2.2f, 0.55f), Scaled(Gold, 1.2f, 0), 0.16f));
        // Close to the side view the streaks and rings are left out, and the glow, the sparks and
        // the sprite burst carry the impact alone.
        if (SideFactor < 0.7f)
        {
            const FVector Right = CameraRight();
            const FVector Up = CameraUp();
            TheField->AddInstance(Streak(Location, SafeNormal(Up + Right * 0.35), FVector2D(700, 26),
                                         FVector2D(1200, 5), Scaled(Pale, 2.6f, 0.95f), Scaled(Gold, 1.2f, 0),
                                         0.3f, 0.7f));
            TheField->AddInstance(Streak(Location, Right, FVector2D(420, 12), FVector2D(700, 3),
                                         Scaled(Gold, 2.6f, 0.95f), Scaled(Gold, 1.2f, 0), 0.2f, 0.7f));
            TheField->AddInstance(Streak(Location, SafeNormal(Up - Right * 0.8), FVector2D(420, 12),
                                         FVector2D(700, 3), Scaled(Gold, 2.6f, 0.95f), Scaled(Gold, 1.2f, 0),
                                         0.2f, 0.7f));
            FVordelVfxInstance Outer =
                Ring(Location, 130, 820, Scaled(Gold, 1.8f, 1), Scaled(Gold, 1, 0), 0.4f, 0.12f, 0.85f);
            Outer.FadePower = 1.2f;
            TheField->AddInstance(Outer);
            FVordelVfxInstance Inner =
                Ring(Location, 70, 520, Scaled(Pale, 1.8f, 1), Scaled(Gold, 1, 0), 0.55f, 0.07f, 0.85f);
            Inner.FadePower = 1.2f;
            TheField->AddInstance(Inner);
        }
        // Sparks fly back the way the shot came, with 0.6 added upwards. Reduced effects lower the
        // count from 44 to 14.
        SpawnSparks(Location, FVector(-Direction.X, -Direction.Y, 0.6 - Direction.Z), bReduced ? 14 : 44,
                    Gold, Pale, 1500, 1.2f, static_cast<float>(Location.Z) - 200);
    }
    if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
    {
        // Reduced effects remove the flash and the colour split, but the camera kick below still
        // happens.
        if (!bReduced)
        {
            Look->AddFlash(Pale, 0.3f, 0.2f);
            Look->AddChromaPulse(0.006f, 0.22f);
        }
        Look->AddCameraKick(Direction, 1.6f);
    }
}

// Draws an arc of 18 short straight bands around Location, centred on Direction, and throws sparks
// from its middle. Cone is the full opening angle in degrees.
void UVordelVfxDirector::SpawnSweepSlash(const FVector& Location, const FVector& Direction, float Radius,
                                         float Cone)
{
    AVordelVfxField* TheField = BeginEffect("SweepSlash");
    if (!TheField)
    {
        return;
    }
    const FLinearColor& Tele = UVordelVfxConfig::GetTuning(this).TelegraphColor;
    const FVector Flat(Direction.X, Direction.Y, 0);
    // Any slope in Direction is removed so the arc stays level. A vertical direction leaves
    // nothing to normalise, and +X is used instead.
    const FVector D = Flat.SizeSquared() > 1e-8 ? Flat.GetSafeNormal() : FVector(1, 0, 0);
    // H is half the cone. The limits keep a cone of 0 visible as a 40 degree arc and stop a full
    // 360 at 350 degrees.
    const float H = FMath::Clamp(Cone * 0.5f, 20.f, 175.f);
    const float Span = 2 * H;
    for (int32 I = 0; I < 18; ++I)
    {
        const float Alpha = I * Span / 18 - H;
        const float Beta = (I + 1) * Span / 18 - H;
        const FVector P =
            Location + FQuat(FVector(0, 0, 1), FMath::DegreesToRadians(Alpha)).RotateVector(D) * Radius;
        const FVector Q =
            Location + FQuat(FVector(0, 0, 1), FMath::DegreesToRadians(Beta)).RotateVector(D) * Radius;
        // Each band is a chord between two points on the arc. The extra 6% makes neighbours
        // overlap, which hides the cracks at the joints.
        const double Length = (Q - P).Size() * 1.06;
        FVordelVfxInstance Band =
            MakePlane(EVordelVfxShape::Line, (P + Q) * 0.5, FVector2D(Length, 80), FVector2D(Length, 14),
                      FLinearColor(2.4f, 1.8f, 1.1f, 1), Scaled(Tele, 1, 0), 0.24f);
        Band.Facing = EVordelVfxFacing::Axis;
        Band.Direction = SafeNormal(Q - P);
        // The arc sweeps across in 0.06 s.
        Band.Age = -I / 300.f;
        Band.FadeInSeconds = 0.02f;
        Band.ShapeParam = 0.8f;
        Band.SoftCopy = 0.8f;
        TheField->AddInstance(Band);
    }
    SpawnSparks(Location + D * Radius, D + FVector(0, 0, 0.5), 10, FLinearColor(1, 0.8f, 0.45f, 1), Tele, 700,
                0.9f, static_cast<float>(Location.Z) - 100);
}

// Shows a sword hit with a sprite spark, a glow, one slanted streak and sparks.
void UVordelVfxDirector::SpawnSwordHit(const FVector& Location, const FVector& Direction)
{
    AVordelVfxField* TheField = BeginEffect("SwordHit");
    if (!TheField)
    {
        return;
    }
    const auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0));
    if (Player && Player->Sprite)
    {
        // The sign is the reverse of the one in SpawnSuperImpact: here hits towards -X, or without
        // an X part, get 1.
        Player->Sprite->SpawnSpriteEffect("hit_spark", Location, Direction.X <= 0 ? 1.f : -1.f);
    }
    FSideMute Mute(*this, TheField);
    TheField->AddInstance(Square(EVordelVfxShape::Dot, Location, 45, 130,
                                 FLinearColor(2.4f, 2.2f, 1.8f, 0.5f), FLinearColor(1, 0.8f, 0.4f, 0),
                                 0.12f));
    // The streak tilts about 31 degrees from the camera's up axis, to the side the hit travels
    // along world X.
    const FVector Slash = SafeNormal(CameraUp() + CameraRight() * (Direction.X < 0 ? -0.6 : 0.6));
    TheField->AddInstance(Streak(Location, Slash, FVector2D(200, 18), FVector2D(380, 4),
                                 FLinearColor(2.4f, 2.4f, 2.2f, 1), FLinearColor(1, 0.9f, 0.6f, 0), 0.18f,
                                 0.9f));
    SpawnSparks(Location, Direction + FVector(0, 0, 0.45), 16, FLinearColor(1, 0.95f, 0.8f, 1),
                FLinearColor(1, 0.66f, 0.2f, 1), 850, 0.9f, static_cast<float>(Location.Z) - 130);
}

// ---------------------------------------------------------------------------------------------------
// Continuous effects

void UVordelVfxDirector::DrawSuperBeam(AVordelPlayerCharacter* Player, const FVector& Start,
                                       const FVector& Tip, const FVector& Direction, float Width,
                                       float Elapsed, bool bFinished)
{
    // Uses GetField and not BeginEffect, as this is drawn repeatedly while the beam lasts and is
    // not a one-shot. The crest is made of frame instances, whereas the bits are timed and outlive
    // the call.
    AVordelVfxField* TheField = GetField();
    // V fades the beam out towards the side view. From a SideFactor of about 0.95 nothing is
    // drawn, including the closing sparks.
    const float V = 1.f - SideFactor;
    if (!TheField || V <= 0.05f)
    {
        return;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const bool bReduced = IsReduced(this);
    const FLinearColor& Gold = Tuning.SuperGold;
    const FLinearColor& Pale = Tuning.SuperPale;
    FVector S1 = FVector::CrossProduct(FVector(0, 0, 1), Direction);
    // For a vertical beam the cross product with up vanishes. +Y is then used, which is still at
    // right angles to the beam, so S2 stays valid.
    S1 = S1.SizeSquared() > 1e-8 ? S1.GetSafeNormal() : FVector(0, 1, 0);
    const FVector S2 = FVector::CrossProduct(Direction, S1).GetSafeNormal();
    // W is the beam's width axis. The squares of the two factors add up to 1, so this is S2 leaned
    // about 22 degrees towards S1.
    const FVector W = (S2 * 0.92718 + S1 * 0.37461).GetSafeNormal();
    // Opens the beam from 35% to its full size within 0.06 s; at 0.03 s it is at half. R is
    // applied to both sides of the axis, so the beam spans 2 * R.
    const float R = FMath::Clamp(Elapsed / 0.06f, 0.35f, 1.f) * Width;
    AddSweepRibbon(Start - W * R, Start + W * R, Tip - W * R, Tip + W * R, Scaled(Gold, 1.7f, 0.7f * V),
                   Scaled(Pale, 1, 0), 0.24f, 0.f, 0.45f);
    // Traces the curved front. Angle 0 is the tip itself, and larger angles move sideways and
    // back: with R = 100, 72 degrees lies about 95 to the side and 41 behind the tip.
    auto CrestPoint = [&](double Angle)
    { return Tip + W * (R * std::sin(Angle)) + Direction * (0.6 * R * (std::cos(Angle) - 1)); };
    // Ten pieces of 14.4 degrees cover the crest from -72 to 72 degrees.
    for (int32 I = 0; I < 10; ++I)
    {
        const double A0 = FMath::DegreesToRadians(-72.0 + 14.4 * I);
        const double A1 = FMath::DegreesToRadians(-72.0 + 14.4 * (I + 1));
        const FVector P = CrestPoint(A0);
        const FVector Q = CrestPoint(A1);
        const double M = (A0 + A1) / 2;
        const double L = (Q - P).Size();
        // Tapers the crest towards its ends. M is in radians: the middle pieces are about 39.7
        // thick and the outermost about 14.1. A wider angle range would bring this close to zero
        // or below.
        const double Thick = 40 - 20.264236 * M * M;
        // Each piece is half as long again as its chord, so the pieces overlap into one smooth
        // curve.
        FVordelVfxInstance Core =
            Streak((P + Q) * 0.5, SafeNormal(Q - P), FVector2D(1.5 * L, Thick), FVector2D(1.5 * L, Thick),
                   FLinearColor(3, 2.8f, 2.2f, V), FLinearColor(3, 2.8f, 2.2f, V), 0.3f, 1.f);
        TheField->AddFrameInstance(Core);
        FVordelVfxInstance Halo = Core;
        Halo.StartSize = FVector2D(1.5 * L, 3.2 * Thick);
        Halo.StartColor = Scaled(Gold, 1.5f, 0.4f * V);
        Halo.SoftCopy = 0.f;
        TheField->AddFrameInstance(Halo);
    }
    TheField->AddFrameInstance(Square(EVordelVfxShape::Dot, Tip, 2.6 * R, 2.6 * R,
                                      Scaled(Gold, 1.2f, 0.22f * V), Scaled(Gold, 1.2f, 0), 0.3f));
    // Adding 0.5 before the floor rounds to the nearest count, with at least one bit per call: 4
    // at density 1, or 1 with reduced effects. The number is per call, so a higher call rate gives
    // more bits.
    AddMany(*TheField,
            std::max(static_cast<int32>(std::floor((bReduced ? 1 : 4) * Tuning.ParticleDensity + 0.5)), 1),
            [&](int32, int32)
            {
                const float U = RandRange(0, 1);
                const float Across = RandRange(0, 1);
                FVordelVfxInstance Bit =
                    Square(EVordelVfxShape::Dot, Start + (Tip - Start) * U + W * (-R + 2 * R * Across), 11, 3,
                           Scaled(RandRange(0, 1) < 0.5f ? Gold : Pale, 2.4f, V), Scaled(Gold, 1.2f, 0),
                           RandRange(0.25f, 0.6f));
                Bit.Velocity = RandomUnitVector() * 90 + Direction * 250;
                Bit.Gravity = 180.f;
                Bit.Drag = 2.5f;
                Bit.SoftCopy = 0.7f;
                return Bit;
            });
    if (bFinished)
    {
        SpawnSparks(Tip, Direction, bReduced ? 6 : 18, Gold, Pale, 700, 0.8f,
                    static_cast<float>(Tip.Z) - 400);
    }
}

void UVordelVfxDirector::DrawFootShadow(AVordelPlayerCharacter* Player)
{
    AVordelVfxField* TheField = GetField();
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    // An opacity of zero switches the shadow off, and a player who is down casts none.
    if (!TheField || !Player || Tuning.FootShadowOpacity <= 0.f || Player->IsHealthDown())
    {
        return;
    }
    const double Feet = Player->GetActorLocation().Z - HalfHeightOf(Player);
    // The minimum of 10 protects the division by FadeHeight below.
    const float FadeHeight = std::max(Tuning.FootShadowFadeHeight, 10.f);
    const FVector Down(Player->GetActorLocation().X, Player->GetActorLocation().Y, Feet);
    FHitResult Hit;
    const FCollisionQueryParams Params("VordelFootShadow", false, Player);
    // The trace starts 20 above the feet so that ground level with them, or slightly higher, is
    // still found. The player is ignored in Params, or the trace could hit their own capsule. No
    // ground within FadeHeight means no shadow.
    if (!GetWorld()->LineTraceSingleByChannel(Hit, Down + FVector(0, 0, 20), Down - FVector(0, 0, FadeHeight),
                                              ECC_Pawn, Params))
    {
        return;
    }
    // K is 1 on the ground and 0 at FadeHeight. The max treats ground above the feet as contact.
    // With a fade height of 200 and the feet 50 up, K is 0.75, giving 89% of the width and 56% of
    // the opacity.
    const float K =
        1.f -
        FMath::Clamp(static_cast<float>(std::max(Feet - Hit.ImpactPoint.Z, 0.0)) / FadeHeight, 0.f, 1.f);
    const double Size = (0.55 + 0.45 * K) * Tuning.FootShadowWidth;
    // Start and end size are equal, so the shadow does not grow. It sits 1.5 above the hit point
    // to stay clear of the surface.
    FVordelVfxInstance Shadow = MakePlane(
        EVordelVfxShape::Shadow, Hit.ImpactPoint + FVector(0, 0, 1.5), FVector2D(Size, 0.8 * Size),
        FVector2D(Size, 0.8 * Size), FLinearColor(0.012f, 0.008f, 0.03f, K * K * Tuning.FootShadowOpacity),
        FLinearColor(0.012f, 0.008f, 0.03f, 0), 0.3f);
    Shadow.Facing = EVordelVfxFacing::Ground;
    // A fixed axis keeps the oval from turning with the player.
    Shadow.Direction = FVector(1, 0, 0);
    Shadow.bSoftOnly = true;
    TheField->AddFrameInstance(Shadow);
}

void UVordelVfxDirector::DrawStaggerStars(AVordelBoss* Boss, const FVordelBossVfxState& State)
{
    AVordelVfxField* TheField = GetField();
    if (!TheField || !Boss)
    {
        return;
    }
    const FVector P = GetBossHeadPoint(Boss);
    // The scale is 1 for a half height of 150. The floor of 40 keeps the stars visible, at about
    // 0.27, when no capsule is found.
    const float D = std::max(HalfHeightOf(Boss), 40.f) / 150.f;
    // Fades the stars in over the first 0.15 s of the state, up to an alpha of 0.85.
    const float A = FMath::Clamp(State.StateSeconds * 6.6666665f, 0.f, 1.f) * 0.85f;
    const FLinearColor& Stagger = UVordelVfxConfig::GetTuning(this).StaggerColor;
    const FLinearColor White(1.6f, 1.6f, 1.6f, A);
    for (int32 I = 0; I < 3; ++I)
    {
        // The three stars stay 120 degrees apart and turn at 5 radians per second, one lap in
        // about 1.26 s. The angle comes from WorldSeconds, so no state is stored between calls.
        const double Phi = FMath::DegreesToRadians(120.0 * I) + WorldSeconds * 5.0;
        // The doubled angle makes each star bob up and down twice per lap, by 8 units whatever the
        // boss's size.
        const FVector At =
            P + FVector(95 * D * std::cos(Phi), 95 * D * std::sin(Phi), 40 * D + 8 * std::sin(2 * Phi));
        FVordelVfxInstance Dot = Square(EVordelVfxShape::Dot, At, 54 * D, 54 * D, Scaled(Stagger, 1.8f, A),
                                        Scaled(Stagger, 1.8f, A), 0.3f);
        Dot.SoftCopy = 0.7f;
        TheField->AddFrameInstance(Dot);
        // Two thin white streaks on the camera's axes cross over the dot and turn it into a star
        // that faces the viewer.
        TheField->AddFrameInstance(Streak(At, CameraRight(), FVector2D(120 * D, 9 * D),
                                          FVector2D(120 * D, 9 * D), White, White, 0.3f, 0.6f));
        TheField->AddFrameInstance(Streak(At, CameraUp(), FVector2D(80 * D, 9 * D), FVector2D(80 * D, 9 * D),
                                          White, White, 0.3f, 0.6f));
    }
}
