// The player's fight logic: how an incoming attack ends, the guard timing and the sword swing.
#pragma once

#include "Framework/Components.h"
#include "Object/Fields.h"

#include <vector>

class AActor;

enum class EDefenseOutcome : uint8
{
    None = 0,
    Perfect = 1,
    Guarded = 2,
    Evaded = 3,
    Hit = 4,
};
UENUM_NAMES(EDefenseOutcome, None, Perfect, Guarded, Evaded, Hit)

// The word a player reads for an outcome ("PERFECT PARRY", "GUARDED", "DODGED", "HIT"); "" for None.
const char* GetDefenseOutcomeText(EDefenseOutcome Outcome);

enum class ESwordState : uint8
{
    Idle = 0,
    Startup = 1,
    Active = 2,
    Recovery = 3,
};
UENUM_NAMES(ESwordState, Idle, Startup, Active, Recovery)

class UCombatComponent : public UActorComponent
{
    DECLARE_CLASS(UCombatComponent, UActorComponent)
public:
    UCombatComponent();

    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    // Attack input: starts a swing when idle and ready, else buffers the press.
    void TryStartSwing();
    void CancelSwing();
    void BeginGuard();
    void EndGuard();
    // Seconds since the last guard press; -1 before the first.
    float TimeSinceGuard() const;
    float GetPhaseAlpha() const;
    float GetWorldSeconds() const;

    float AttackStartupSeconds = 0.045f;
    float AttackActiveSeconds = 0.085f;
    float AttackRecoverySeconds = 0.13f;
    float AttackCooldownMult = 1.2f;
    float AttackBufferSeconds = 0.14f;
    float AttackReach = 230.f;
    float AttackStartOffset = 20.f;
    float AttackHalfWidth = 70.f;
    float AttackHalfHeight = 90.f;
    float AttackCenterUp = 0.f;
    float AttackDamage = 1.f;
    float PerfectParryWindowSeconds = 0.13f;
    UPROPERTIES(AttackStartupSeconds, AttackActiveSeconds, AttackRecoverySeconds, AttackCooldownMult,
                AttackBufferSeconds, AttackReach, AttackStartOffset, AttackHalfWidth, AttackHalfHeight,
                AttackCenterUp, AttackDamage, PerfectParryWindowSeconds)

    ESwordState SwingState = ESwordState::Idle;
    float StateSeconds = 0.f;
    int32 SwingCount = 0;
    int32 ComboIndex = 0;
    float NextSwingTime = 0.f;
    float BufferedSwingUntil = -1000.f;
    float LastRecoveryEndTime = -1000.f;
    bool bGuardHeld = false;
    float LastGuardPressTime = -1000.f;
    std::vector<TWeakObjectPtr<AActor>> HitActors;

    EDefenseOutcome LastOutcome = EDefenseOutcome::None;
    // World time of the last outcome; long past at start.
    float LastOutcomeTime = -1000.f;

private:
    void SetSwingState(ESwordState NewState);
    float StateDuration(ESwordState State) const;
    void SweepSword();
};
