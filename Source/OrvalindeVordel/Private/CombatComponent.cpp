/*
 * Runs the player's sword swing as a small state machine and keeps the time of the last guard
 * press. A press enters through TryStartSwing, which starts the swing or remembers the press for a
 * short while. TickComponent then carries the swing through startup, active and recovery, and
 * SweepSword strikes what the blade overlaps while it is active. Times are compared in world
 * seconds, and a stored time of -1000 stands for long ago.
 */
#include "CombatComponent.h"

#include "CutSeam.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VordelPlayerCharacter.h"

#include <algorithm>

IMPLEMENT_CLASS(UCombatComponent)

const char* GetDefenseOutcomeText(EDefenseOutcome Outcome)
{
    switch (Outcome)
    {
    case EDefenseOutcome::Perfect:
        return "PERFECT PARRY";
    case EDefenseOutcome::Guarded:
        return "GUARDED";
    case EDefenseOutcome::Evaded:
        return "DODGED";
    case EDefenseOutcome::Hit:
        return "HIT";
    case EDefenseOutcome::None:
        break;
    }
    return "";
}

UCombatComponent::UCombatComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
}

float UCombatComponent::GetWorldSeconds() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

float UCombatComponent::StateDuration(ESwordState State) const
{
    switch (State)
    {
    case ESwordState::Startup:
        return AttackStartupSeconds;
    case ESwordState::Active:
        return AttackActiveSeconds;
    case ESwordState::Recovery:
        return AttackRecoverySeconds;
    case ESwordState::Idle:
        break;
    }
    return 0.f;
}

float UCombatComponent::GetPhaseAlpha() const
{
    const float Duration = StateDuration(SwingState);
    // Idle has a duration of 0, so it gives 0 here and is never divided by.
    return Duration > 0.f ? FMath::Clamp(StateSeconds / Duration, 0.f, 1.f) : 0.f;
}

void UCombatComponent::TryStartSwing()
{
    const auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    // A press while the player is busy is dropped outright and not buffered.
    if (!Player || Player->IsBusy())
    {
        return;
    }
    const float Now = GetWorldSeconds();
    if (SwingState == ESwordState::Idle && Now >= NextSwingTime)
    {
        SetSwingState(ESwordState::Startup);
        return;
    }
    BufferedSwingUntil = Now + AttackBufferSeconds;
}

// Leaves NextSwingTime as it was, so cancelling does not shorten the cooldown.
void UCombatComponent::CancelSwing()
{
    SwingState = ESwordState::Idle;
    StateSeconds = 0.f;
}

void UCombatComponent::BeginGuard()
{
    bGuardHeld = true;
    LastGuardPressTime = GetWorldSeconds();
}

void UCombatComponent::EndGuard()
{
    bGuardHeld = false;
}

float UCombatComponent::TimeSinceGuard() const
{
    // The start value of -1000 falls below this limit and so means no press yet.
    return LastGuardPressTime < -999.f ? -1.f : GetWorldSeconds() - LastGuardPressTime;
}

void UCombatComponent::SetSwingState(ESwordState NewState)
{
    const float Now = GetWorldSeconds();
    if (SwingState == ESwordState::Recovery)
    {
        // Noted before the combo test below, so a swing chained straight out of recovery sees a
        // gap of 0.
        LastRecoveryEndTime = Now;
    }
    if (NewState == ESwordState::Startup)
    {
        // The first swing, or one begun more than 0.35 s after the last recovery, opens the combo
        // at 0; quicker ones go on to 1, 2 and back to 0.
        ComboIndex = SwingCount == 0 || Now - LastRecoveryEndTime > 0.35f ? 0 : (ComboIndex + 1) % 3;
        ++SwingCount;
        // With the default times the phases last 0.045 + 0.085 + 0.13 = 0.26 s, and 0.26 * 1.2 =
        // 0.312 s must pass from start to start. A multiplier under 1 counts as 1.
        NextSwingTime = Now + (AttackStartupSeconds + AttackActiveSeconds + AttackRecoverySeconds) *
                                  FMath::Max(AttackCooldownMult, 1.f);
    }
    SwingState = NewState;
    StateSeconds = 0.f;
    if (NewState == ESwordState::Active)
    {
        // Emptied for each active phase, so a new swing can strike the same actors again.
        HitActors.clear();
        SweepSword();
    }
}

void UCombatComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                     FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    if (SwingState == ESwordState::Idle)
    {
        return;
    }
    StateSeconds += DeltaTime;
    if (SwingState == ESwordState::Active)
    {
        // Sweeping before the time check gives a long frame that overruns the phase its sweep too.
        SweepSword();
    }
    if (StateSeconds < StateDuration(SwingState))
    {
        return;
    }
    const float Now = GetWorldSeconds();
    switch (SwingState)
    {
    case ESwordState::Startup:
        SetSwingState(ESwordState::Active);
        break;
    case ESwordState::Active:
        SwingState = ESwordState::Recovery;
        StateSeconds = 0.f;
        break;
    case ESwordState::Recovery:
        if (BufferedSwingUntil >= Now && NextSwingTime <= Now)
        {
            BufferedSwingUntil = -1000.f;
            SetSwingState(ESwordState::Startup);
        }
        else
        {
            LastRecoveryEndTime = Now;
            SwingState = ESwordState::Idle;
            StateSeconds = 0.f;
        }
        break;
    case ESwordState::Idle:
        break;
    }
}

void UCombatComponent::SweepSword()
{
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    UWorld* World = GetWorld();
    if (!Player || !World)
    {
        return;
    }
    FVector Facing = Player->GetFacingVector();
    // With a reach of 230 and an offset of 20 the centre lies 135 ahead, and the box covers 20 to
    // 250 in front of the player.
    const FVector Center = Player->GetActorLocation() + Facing * (AttackReach / 2.0 + AttackStartOffset) +
                           FVector(0, 0, AttackCenterUp);
    FCollisionObjectQueryParams Types;
    Types.AddObjectTypesToQuery(ECC_WorldStatic);
    Types.AddObjectTypesToQuery(ECC_WorldDynamic);
    Types.AddObjectTypesToQuery(ECC_Pawn);
    FCollisionQueryParams Params("VordelSwordSweep", false, Player);
    std::vector<FOverlapResult> Overlaps;
    World->OverlapMultiByObjectType(
        Overlaps, Center, Facing.Rotation().Quaternion(), Types,
        FCollisionShape::MakeBox(FVector(AttackReach / 2.0, AttackHalfWidth, AttackHalfHeight)), Params);
    for (const FOverlapResult& Overlap : Overlaps)
    {
        AActor* Actor = Overlap.GetActor();
        ISwordHittable* Hittable = AsSwordHittable(Actor);
        // The sweep repeats through the active phase and can return one actor several times; the
        // list keeps it to one hit a swing.
        if (!Hittable || std::any_of(HitActors.begin(), HitActors.end(),
                                     [Actor](const TWeakObjectPtr<AActor>& A) { return A.Get() == Actor; }))
        {
            continue;
        }
        HitActors.emplace_back(Actor);
        Hittable->ReceiveSwordHit(Player, AttackDamage);
    }
}
