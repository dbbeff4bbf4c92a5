/*
 * Adds a visual component to harmless bosses that lack one, and lets it act out the boss's state.
 * The component builds its parts once in BeginPlay; from then on a tick reads the boss's state,
 * turns it into a target pose, moves the two pivots and lastly places the floor disc.
 * StateSeconds, the component's own clock, feeds both pose and disc, so it has to be brought up to
 * date before either. Data flows one way during play: the boss is read, not driven.
 */
#include "Boss/VordelDummyVisual.h"

#include "Boss/VordelBoss.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelPropKit.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelDummyDirector)
IMPLEMENT_CLASS(UVordelDummyVisual)

namespace
{
const FName BodySlot("Dummy.Body");
const FName AxeSlot("Dummy.Axe");
// How fast the axe and body settle outside the windup and the strike, per second.
constexpr float SettleSpeed = 14.f;

float Clamp01(float Value)
{
    return FMath::Clamp(Value, 0.f, 1.f);
}

// Moves by min(1, Speed x Delta) of the gap and lands on the target once the gap is negligible.
float ApproachClamped(float Current, float Target, float Speed, float DeltaSeconds)
{
    // The cap stops a long frame from overshooting: at speed 14 a 1/60 s frame closes about 23% of
    // the gap, and a frame of 1/14 s or more closes it whole.
    const float Next = Current + (Target - Current) * FMath::Min(1.f, Speed * DeltaSeconds);
    // Compares squares, so a gap under 0.0001 on either side counts as closed.
    return (Target - Next) * (Target - Next) < 1e-8f ? Target : Next;
}
} // namespace

// The component itself marks a boss as served, so no list is kept. It stays on the boss even when
// its BeginPlay gives up, so a failed setup is not tried again every tick.
void UVordelDummyDirector::Tick(float DeltaTime)
{
    Super::Tick(DeltaTime);
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        AVordelBoss* Boss = *It;
        if (Boss->IsActorBeingDestroyed() || !Boss->bHarmless || !Boss->HasActorBegunPlay() ||
            Boss->FindComponentByClass<UVordelDummyVisual>())
        {
            continue;
        }
        auto* Visual = NewObject<UVordelDummyVisual>(Boss, UVordelDummyVisual::StaticClass(), "DummyVisual");
        Boss->AddInstanceComponent(Visual);
        Visual->RegisterComponent();
    }
}

UVordelDummyVisual::UVordelDummyVisual()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

// Makes a part that is only for show: without collision, overlaps or navigation it cannot change
// how the fight plays. The boss is both outer and owner.
UStaticMeshComponent* UVordelDummyVisual::MakePart(AVordelBoss& Boss, FName Name,
                                                   USceneComponent* Parent) const
{
    auto* Part = NewObject<UStaticMeshComponent>(&Boss, UStaticMeshComponent::StaticClass(), Name);
    Boss.AddInstanceComponent(Part);
    Part->SetMobility(EComponentMobility::Movable);
    Part->SetupAttachment(Parent);
    Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Part->SetGenerateOverlapEvents(false);
    Part->SetCanEverAffectNavigation(false);
    Part->RegisterComponent();
    return Part;
}

// Parts are built from the parent down. Without a root or a body slot the boss keeps its own look;
// without an axe mesh only the axe is dropped, and AxePivot stays because TickComponent requires
// it.
void UVordelDummyVisual::BeginPlay()
{
    Super::BeginPlay();
    auto* Boss = Cast<AVordelBoss>(GetOwner());
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    if (!Boss || !Boss->GetRootComponent() || !Visuals || !Visuals->FindSlot(BodySlot, Slot))
    {
        return;
    }
    const UCapsuleComponent* Capsule = Boss->FindComponentByClass<UCapsuleComponent>();
    const float HalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.f;
    // Leaning turns this pivot and not the mesh, so the body and the axe hung below it tip
    // together.
    BodyPivot = NewObject<USceneComponent>(Boss, USceneComponent::StaticClass(), "DummyBodyPivot");
    Boss->AddInstanceComponent(BodyPivot.Get());
    BodyPivot->SetMobility(EComponentMobility::Movable);
    BodyPivot->SetupAttachment(Boss->GetRootComponent());
    BodyPivot->SetRelativeLocation(FVector(0, 0, -HalfHeight));
    BodyPivot->RegisterComponent();
    // The dummy keeps its own size whatever the boss's scale.
    BodyPivot->SetWorldScale3D(FVector::OneVector);

    Body = MakePart(*Boss, "DummyBody", BodyPivot.Get());
    if (!Visuals->ApplySlot(Body.Get(), BodySlot))
    {
        Body->DestroyComponent();
        BodyPivot->DestroyComponent();
        Body = nullptr;
        BodyPivot = nullptr;
        return;
    }
    AxePivot = NewObject<USceneComponent>(Boss, USceneComponent::StaticClass(), "DummyAxePivot");
    Boss->AddInstanceComponent(AxePivot.Get());
    AxePivot->SetMobility(EComponentMobility::Movable);
    AxePivot->SetupAttachment(BodyPivot.Get());
    AxePivot->SetRelativeLocation(AxeGrip);
    AxePivot->RegisterComponent();
    Axe = MakePart(*Boss, "DummyAxe", AxePivot.Get());
    if (!Visuals->ApplySlot(Axe.Get(), AxeSlot))
    {
        Axe->DestroyComponent();
        Axe = nullptr;
    }
    // Waits until the body mesh has been applied; hiding the boss sooner would leave nothing to
    // see when ApplySlot fails.
    Boss->SetVisualHidden(true);

    WarningGlow = VordelPropKit::MakeVfxMaterial(this, WarningColor, 0.f, 0.f, true);
    if (WarningGlow)
    {
        // The disc replaces the boss's own warnings only once its material exists; otherwise that
        // setting is left alone.
        Boss->bDrawHitWarnings = false;
        Warning = MakePart(*Boss, "DummyWarning", BodyPivot.Get());
        Warning->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath));
        Warning->SetMaterial(0, WarningGlow.Get());
        Warning->SetCastShadow(false);
        Warning->SetVisibility(false);
    }
    // Starting at rest keeps the axe from settling down from pitch 0 in its first moments.
    AxePitch = RestDegrees;
    StartPitch = RestDegrees;
    bDummyActive = true;
}

float UVordelDummyVisual::FirstHitSeconds(const AVordelBoss& Boss)
{
    const FAttackTiming& Row = Boss.GetCurrentAttack();
    // Takes the first entry, which is the earliest hit only while the row lists its hits in time
    // order.
    return Row.Hits.empty() ? Row.WindupSeconds : Row.Hits.front().TimeSeconds;
}

// Only picks targets; TickComponent decides whether they are taken at once or approached. Fields a
// case leaves out stay 0, which is how the lift sinks back after a strike.
UVordelDummyVisual::FDummyPose UVordelDummyVisual::ChoosePose(const AVordelBoss& Boss,
                                                              float WorldSeconds) const
{
    const FAttackTiming& Row = Boss.GetCurrentAttack();
    const float Tau = StateSeconds;
    FDummyPose Pose;
    switch (Boss.GetState())
    {
    case EBossState::Windup:
    {
        const float T = FMath::Max(FirstHitSeconds(Boss), 0.0001f);
        const float ToHit = Boss.GetSecondsToFirstHit();
        // The boss's countdown leads, and a negative one falls back on the local clock. With T at
        // 1 s and 0.3 s to go, progress is 0.7.
        const float Progress = Clamp01(ToHit >= 0.f ? 1.f - ToHit / T : Tau / T);
        const float Raise = FMath::SmoothStep01((Progress / FMath::Max(RaiseShare, 0.05f)));
        // Rises from the pitch held when the windup began, so one that follows an unfinished
        // recovery does not jump. From rest, with RaiseShare 0.7, progress 0.35 gives Raise 0.5
        // and a pitch of -14 + 44 x 0.5 = 8.
        Pose.Pitch = StartPitch + (RaisedDegrees - StartPitch) * Raise;
        Pose.Lean = Raise * LeanDegrees;
        Pose.Lift = Raise * RaiseLift;
        // Once raised, the axe trembles until it falls.
        Pose.Sway = Progress > RaiseShare ? 2.5f * std::sin(46.f * WorldSeconds) : 0.f;
        break;
    }
    case EBossState::Active:
    {
        // The blow takes only StrikeShare of the active time: 0.4 s of it gives 0.14 s. Squaring K
        // makes the axe speed up, so at half time it has gone a quarter of the way, to -4.5
        // degrees.
        const float K = Clamp01(Tau / FMath::Max(Row.ActiveSeconds * StrikeShare, 0.02f));
        Pose.Pitch = RaisedDegrees + (StruckDegrees - RaisedDegrees) * K * K;
        // Swings from 9 to -9 degrees, joining the windup's last lean to the recovery's first.
        Pose.Lean = LeanDegrees * (1.f - 2.f * K);
        Pose.Lift = (1.f - K) * RaiseLift;
        break;
    }
    case EBossState::Recovery:
    {
        const float G = FMath::SmoothStep01((Tau / FMath::Max(Row.RecoverySeconds, 0.0001f)));
        Pose.Pitch = StruckDegrees + (RestDegrees - StruckDegrees) * G;
        Pose.Lean = (G - 1.f) * LeanDegrees;
        break;
    }
    case EBossState::Staggered:
        Pose.Pitch = 0.55f * StruckDegrees;
        // The target starts at 20 degrees and rocks with dying swings round 4.
        Pose.Lean = 16.f * std::exp(-2.2f * Tau) * std::cos(11.f * Tau) + 4.f;
        break;
    case EBossState::Dead:
    {
        const float G = Clamp01(2.f * Tau);
        Pose.Pitch = StruckDegrees;
        // This is 78 x smoothstep(G) multiplied out: the target passes 39 degrees at 0.25 s and
        // rests at 78 from 0.5 s on.
        Pose.Lean = (234.f - 156.f * G) * G * G;
        break;
    }
    default:
        Pose.Pitch = RestDegrees;
        Pose.Sway = 2.f * std::sin(1.7f * WorldSeconds);
        break;
    }
    return Pose;
}

void UVordelDummyVisual::TickComponent(float DeltaTime, ELevelTick TickType,
                                       FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    const auto* Boss = Cast<AVordelBoss>(GetOwner());
    if (!Boss || !bDummyActive || !BodyPivot || !AxePivot)
    {
        return;
    }
    const uint8 State = static_cast<uint8>(Boss->GetState());
    // LastBossState starts at 255, so the first tick normally counts as a change. The clock starts
    // when a change is seen here; leaving and re-entering a state between two ticks goes
    // unnoticed.
    if (State == LastBossState)
    {
        StateSeconds += DeltaTime;
    }
    else
    {
        StartPitch = AxePitch;
        LastBossState = State;
        StateSeconds = 0.f;
    }
    const float WorldSeconds = GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
    const FDummyPose Pose = ChoosePose(*Boss, WorldSeconds);
    // The raise and the strike follow the boss's clock exactly; everything else settles.
    if (Boss->GetState() == EBossState::Windup || Boss->GetState() == EBossState::Active)
    {
        AxePitch = Pose.Pitch;
        BodyLean = Pose.Lean;
        AxeLift = Pose.Lift;
    }
    else
    {
        AxePitch = ApproachClamped(AxePitch, Pose.Pitch, SettleSpeed, DeltaTime);
        BodyLean = ApproachClamped(BodyLean, Pose.Lean, SettleSpeed, DeltaTime);
        AxeLift = ApproachClamped(AxeLift, Pose.Lift, SettleSpeed, DeltaTime);
    }
    // Sway goes into the rotation only and never into AxePitch, so the trembling neither adds up
    // nor leaks into StartPitch.
    AxePivot->SetRelativeLocationAndRotation(AxeGrip + FVector(0, 0, AxeLift),
                                             FRotator(AxePitch + Pose.Sway, 0, 0));
    BodyPivot->SetRelativeRotation(FRotator(BodyLean, 0, 0));
    UpdateWarning(*Boss);
}

void UVordelDummyVisual::UpdateWarning(const AVordelBoss& Boss)
{
    if (!Warning || !WarningGlow)
    {
        return;
    }
    float Strength = 0.f;
    float Diameter = WarningDiameter;
    FLinearColor Color = WarningCueColor;
    if (Boss.GetState() == EBossState::Windup)
    {
        const float Remaining = FMath::Max(Boss.GetSecondsToFirstHit(), 0.f);
        const float Q = Clamp01(1.f - Remaining / FMath::Max(FirstHitSeconds(Boss), 0.0001f));
        // The disc closes in on its final size as the hit nears: from 351 to 260 with the default
        // diameter.
        Diameter = (1.35f - 0.35f * Q) * WarningDiameter;
        const bool bCue = Remaining <= WarningCueSeconds;
        // Grows from 0.25 towards 0.8, then jumps to 1 for the cue, so the last moment stands out.
        Strength = bCue ? 1.f : 0.55f * Q + 0.25f;
        Color = bCue ? WarningCueColor : WarningColor;
    }
    else if (Boss.GetState() == EBossState::Active)
    {
        // Fades from 1.2 to 0 over the active time. The part above 1 only brightens the glow, as
        // opacity is capped below.
        Strength =
            1.2f * (1.f - Clamp01(StateSeconds / FMath::Max(Boss.GetCurrentAttack().ActiveSeconds, 0.05f)));
    }
    if (Strength <= 0.01f)
    {
        Warning->SetVisibility(false);
        return;
    }
    Warning->SetVisibility(true);
    FVector Forward = Boss.GetActorForwardVector();
    // Flattened and normalized again, so the disc keeps its full distance when the boss tilts; a
    // vertical forward puts it straight under the boss.
    Forward.Z = 0;
    const FVector Ahead =
        Forward.IsNearlyZero() ? FVector::ZeroVector : Forward.GetSafeNormal() * WarningForward;
    // The disc lies flat on the floor whatever the body's lean.
    Warning->SetWorldLocationAndRotation(BodyPivot->GetComponentLocation() + Ahead + FVector(0, 0, 3),
                                         FRotator(0, 0, 0));
    Warning->SetWorldScale3D(FVector(Diameter / 100.f, Diameter / 100.f, 1.f));
    WarningGlow->SetVectorParameterValue("Color", Color);
    WarningGlow->SetScalarParameterValue("Intensity", Strength * WarningIntensity);
    WarningGlow->SetScalarParameterValue("Opacity", FMath::Min(Strength, 1.f));
}
