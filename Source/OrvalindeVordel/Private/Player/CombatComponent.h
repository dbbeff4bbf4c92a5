// The player's fight logic: how an incoming attack ends, the guard timing and the sword swing.
#pragma once

#include "Fight/VordelAttackData.h"
#include "Framework/Components.h"
#include "Framework/World.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"
#include "VordelFighting.h"
#include "VordelStateMachine.h"

#include <vector>

class AActor;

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

    // One incoming attack: Perfect, Guarded, Evaded or Hit, or held for a late parry. Attacker may be null.
    void ReceiveAttack(const FAttackTiming& Attack, AActor* Attacker, float Damage);
    // The player escaped an attack.
    void RegisterEvade(const FAttackTiming& Attack, AActor* Attacker);
    // Attack input: starts a swing when idle and ready, else buffers the press.
    void TryStartSwing();
    // Drops a buffered press and ends the swing at once.
    void CancelSwing();
    void BeginGuard();
    void EndGuard();
    // Seconds since the last guard press.
    float TimeSinceGuard() const;
    float GetPhaseAlpha() const;
    float GetWorldSeconds() const;
    // Seconds of play at the player's own pace: they stop with the pause but not with a time dilation.
    double GetPlayedSeconds() const;
    bool IsInDreamScene() const;
    bool IsFacingAttacker(const AActor* Attacker) const;
    // Slows the owner and Other to a near stop; a negative length means HitStopSeconds. Overlapping
    // stops end together at the latest end.
    void StartHitStop(AActor* Other, float Seconds);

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
    float WebAttackReach = 168.f;
    float WebAttackStartOffset = 12.f;
    float WebAttackHalfHeight = 80.f;
    float WebAttackCenterUp = 8.f;
    float AttackDamage = 1.f;
    float DownAttackHalfWidth = 56.f;
    float DownAttackTop = 24.f;
    float DownAttackBottom = 104.f;
    float PogoSpeed = 1080.f;
    float SwordHitStopSeconds = 0.055f;
    float ComboEndHitStopSeconds = 0.055f;
    float SwordRecoilSpeed = 392.f;
    float SwordRecoilSeconds = 0.07f;
    float PerfectParryWindowSeconds = 0.13f;
    float GuardBandSeconds = 0.1f;
    float LateParryGraceSeconds = 0.04f;
    float ParryRepressLockoutSeconds = 0.3f;
    float GuardedGhostFraction = 0.85f;
    float ParryFacingHalfAngleDegrees = 75.f;
    float HitStopSeconds = 0.11f;
    float GuardHitStopSeconds = 0.05f;
    float HurtHitStopSeconds = 0.08f;
    float ParryRecoilSpeed = 328.f;
    float GuardRecoilSpeed = 392.f;
    float DefenseRecoilSeconds = 0.08f;
    float ComboResetSeconds = 0.35f;
    float ParryChainWindowSeconds = 1.6f;
    UPROPERTIES(AttackStartupSeconds, AttackActiveSeconds, AttackRecoverySeconds, AttackCooldownMult,
                AttackBufferSeconds, AttackReach, AttackStartOffset, AttackHalfWidth, AttackHalfHeight,
                AttackCenterUp, WebAttackReach, WebAttackStartOffset, WebAttackHalfHeight, WebAttackCenterUp,
                AttackDamage, DownAttackHalfWidth, DownAttackTop, DownAttackBottom, PogoSpeed,
                SwordHitStopSeconds, ComboEndHitStopSeconds, SwordRecoilSpeed, SwordRecoilSeconds,
                PerfectParryWindowSeconds, GuardBandSeconds, LateParryGraceSeconds,
                ParryRepressLockoutSeconds, GuardedGhostFraction, ParryFacingHalfAngleDegrees, HitStopSeconds,
                GuardHitStopSeconds, HurtHitStopSeconds, ParryRecoilSpeed, GuardRecoilSpeed,
                DefenseRecoilSeconds, ComboResetSeconds, ParryChainWindowSeconds)

    TMulticastDelegate<EDefenseOutcome, const FAttackTiming&> OnDefenseOutcome;

    ESwordState GetSwingState() const { return Swing.Current(); }
    // Swings started so far; a new number is a new swing.
    int32 GetSwingCount() const { return SwingCount; }
    // Step of the three-step combo; 2 is the finisher.
    int32 GetComboIndex() const { return ComboIndex; }
    bool IsDownSwing() const { return bDownSwing; }
    // Strikes the sword has landed so far.
    int32 GetHitCount() const { return HitCount; }
    int32 GetPogoCount() const { return PogoCount; }
    bool IsGuardHeld() const { return bGuardHeld; }
    bool IsParryArmed() const { return bParryArmed; }
    // An undefended parryable blow waits for a parry pressed a moment late.
    bool IsLateParryPending() const { return bLateParryPending; }
    EDefenseOutcome GetLastOutcome() const { return LastOutcome; }
    // World time of the last outcome; long past at start.
    float GetLastOutcomeTime() const { return LastOutcomeTime; }
    float GetLastOutcomeDamage() const { return LastOutcomeDamage; }
    AActor* GetLastAttacker() const { return LastAttacker.Get(); }
    // Actors the running hit-stop holds, and the seconds it has left (0 when none runs).
    int32 GetHitStopActorCount() const { return static_cast<int32>(HitStopActors.size()); }
    float GetHitStopSecondsLeft() const;

private:
    friend struct FVordelPlayerTestAccess;

    TVordelStateMachine<ESwordState> Swing;
    float BufferedSwingUntil = -1.f;
    float NextSwingTime = -1.f;
    std::vector<TWeakObjectPtr<AActor>> HitActors;
    int32 HitCount = 0;
    bool bDownSwing = false;
    bool bPogoDone = false;
    int32 PogoCount = 0;
    int32 SwingCount = 0;
    int32 ComboIndex = 0;
    float LastRecoveryEndTime = -1000.f;
    int32 ParryChain = 0;
    float LastPerfectTime = -1000.f;
    bool bGuardHeld = false;
    bool bParryArmed = false;
    float GuardStartTime = -1000.f;
    // The player's own clock at the last guard press: undilated seconds of play, so that a time hold
    // does not stretch the re-press lockout the player feels.
    double GuardPressPlayedTime = -1000.0;
    bool bLateParryPending = false;
    FAttackTiming PendingAttack;
    TWeakObjectPtr<AActor> PendingAttacker;
    float PendingDamage = 0.f;
    float PendingDeadline = 0.f;
    EDefenseOutcome LastOutcome = EDefenseOutcome::None;
    float LastOutcomeTime = -1000.f;
    float LastOutcomeDamage = 0.f;
    TWeakObjectPtr<AActor> LastAttacker;
    FTimerHandle HitStopTimer;
    std::vector<TWeakObjectPtr<AActor>> HitStopActors;

    void ReportOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack, AActor* Attacker, float Damage);
    void ApplyRecoil(float Speed, float Seconds) const;
    void EndHitStop();
    void SetSwingState(ESwordState NewState);
    void EnterStartup();
    void EnterActive();
    void TickSwing(float DeltaTime, bool bBufferReady);
    float StateDuration(ESwordState State) const;
    void SweepSword();
    void PogoBounce();
    bool WasHit(const AActor* Actor) const;
};
