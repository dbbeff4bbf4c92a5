// The player's super move: a gauge filled by sword hits and perfect parries, spent whole on a rise
// with the sword raised, a strike, and a wide shot along the view or the facing.
#pragma once

#include "Framework/Actor.h"
#include "Framework/Components.h"
#include "Object/Fields.h"
#include "VordelStateMachine.h"

#include <string>
#include <vector>

class AVordelPlayerCharacter;
class AVordelSuperShot;

enum class ESuperPhase : uint8
{
    None,
    Raise,
    Strike,
    Recover,
};
UENUM_NAMES(ESuperPhase, None, Raise, Strike, Recover)

class UVordelSuperMove : public UActorComponent
{
    DECLARE_CLASS(UVordelSuperMove, UActorComponent)
public:
    UVordelSuperMove();

    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    void AddCharge(float Amount);
    void AddPerfectParryCharge();
    // Sword hits charge nothing while the move runs.
    void AddHitCharge();
    bool CanStart() const;
    // Starts the move with a full gauge; an empty gauge answers with its cue.
    bool TryStart();
    bool IsActive() const { return !Phase.Is(ESuperPhase::None); }
    ESuperPhase GetPhase() const { return Phase.Current(); }
    float GetPhaseAlpha() const;
    // The gauge, 0..1; full starts the move.
    float GetGauge() const { return Gauge; }
    // Sets the gauge outright (clamped to 0..1), as a check or a cheat does.
    void SetGauge(float Value);
    int32 GetUseCount() const { return UseCount; }
    int32 GetShotCount() const { return ShotCount; }
    float GetLastShotTime() const { return LastShotTime; }
    AVordelSuperShot* GetLastShot() const { return LastShot.Get(); }
    bool IsGravityHeld() const { return bGravityHeld; }
    // Hangs the player in the air (gravity off, still) or lets it fall again.
    void HoldGravity(bool bHold);
    void FireShot();
    void PlaySuperCue(const char* Cue) const;

    float ChargePerHit = 0.1f;
    float ChargePerPerfectParry = 0.25f;
    float RaiseSeconds = 0.34f;
    float StrikeSeconds = 0.1f;
    float RecoverSeconds = 0.3f;
    float ShotSpeed = 3600.f;
    float ShotRange = 3400.f;
    float ShotDamage = 6.f;
    FVector ShotHalfSize = FVector(60, 90, 150);
    FVector2D ShotStart = FVector2D(90, 20);
    UPROPERTIES(ChargePerHit, ChargePerPerfectParry, RaiseSeconds, StrikeSeconds, RecoverSeconds, ShotSpeed,
                ShotRange, ShotDamage)

private:
    AVordelPlayerCharacter* GetPlayer() const;
    float PhaseLength(ESuperPhase State) const;

    TVordelStateMachine<ESuperPhase> Phase;
    float Gauge = 0.f;
    int32 UseCount = 0;
    int32 ShotCount = 0;
    float LastShotTime = -1000.f;
    bool bGravityHeld = false;
    float HeldGravityScale = 1.f;
    TWeakObjectPtr<AVordelSuperShot> LastShot;
};

// The super shot: a wide box that flies its range and strikes each sword-hittable actor once.
class AVordelSuperShot : public AActor
{
    DECLARE_CLASS(AVordelSuperShot, AActor)
public:
    AVordelSuperShot();

    void Tick(float DeltaSeconds) override;
    void Launch(AVordelPlayerCharacter* InShooter, const FVector& Start, const FVector& InDirection,
                float InSpeed, float InRange, float InDamage, const FVector& InHalfSize);

    FVector GetDirection() const { return Direction; }
    // Centimetres flown so far.
    float GetTraveled() const { return Traveled; }
    // Actors struck so far; each once.
    int32 GetHitActorCount() const { return static_cast<int32>(HitActors.size()); }

private:
    TWeakObjectPtr<AVordelPlayerCharacter> Shooter;
    FVector Direction = FVector(1, 0, 0);
    float Speed = 3000.f;
    float Range = 3000.f;
    float Damage = 6.f;
    FVector HalfSize = FVector(60, 90, 150);
    float Traveled = 0.f;
    // Where the shot set off, and the seconds since.
    FVector StartPoint = FVector::ZeroVector;
    float Age = 0.f;
    bool bLaunched = false;
    // The sprite's crescent that flies with the shot; 0 without one.
    int32 EffectHandle = 0;
    std::vector<TWeakObjectPtr<AActor>> HitActors;
};
