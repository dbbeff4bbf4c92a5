// The dream's crabs: a side-view enemy base that walks its ground, touches and strikes the player,
// answers the sword and the outcome of its own swings, and the three kinds built on it — the crab
// that pinches (its guard variant blocks until a perfect parry), the spiked crab that only a strike
// from above hurts, and the charger that must be dashed through.
#pragma once

#include "Framework/Actor.h"
#include "Object/Fields.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Dream/VordelDreamSprite.h"
#include "VordelFighting.h"

#include <string>

// Forward declarations are enough for these types because this header touches them only through
// pointers and references. EDefenseOutcome and EVordelDreamHit are used by value, as members and
// parameters, so their full definitions have to come from the includes above.
class AVordelPlayerCharacter;
class UBoxComponent;
class UMaterialInstanceDynamic;
struct FAttackTiming;
struct FVordelDreamObjectSpec;

// Each kind plugs into the base through ReactToSwordHit, ReactToDefense and TickBehaviour. The
// defaults report the hit as Ignored, or do nothing, so a new kind that overrides none of them
// takes no part in the fight. State is a plain FName, with StateTime beside it, instead of an
// enum, which lets each kind use state names of its own.
class AVordelDreamEnemy : public AActor, public ISwordHittable, public IVordelAttacker
{
    DECLARE_CLASS(AVordelDreamEnemy, AActor)
public:
    AVordelDreamEnemy();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;
    // Answers from LastHit, not from the hit being dealt, so it is only right once that hit has
    // been recorded there. Hit and Clank bounce the player; other results, None and Ignored among
    // them, do not.
    bool BouncesDownSwing() const override
    {
        return LastHit == EVordelDreamHit::Hit || LastHit == EVordelDreamHit::Clank;
    }
    void OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack) override;

    virtual void ApplyRow(const FVordelDreamObjectSpec& Row);
    virtual bool IsPatrolKind() const { return true; }
    virtual void ResetToIdle();
    virtual EVordelDreamHit ReactToSwordHit(AActor* Hitter) { return EVordelDreamHit::Ignored; }
    virtual void ReactToDefense(EDefenseOutcome Outcome, const FAttackTiming& Attack) {}
    virtual void TickBehaviour(float DeltaSeconds, AVordelPlayerCharacter* Player) {}
    virtual FName GetIdleBehaviourName() const { return "Patrol"; }

    void SetupSprite(FName Sheet, float InWidthPx, float InHeightPx, float ExtraHeightCm);
    void MoveSweep(float DeltaSeconds);
    void TouchPlayer(AVordelPlayerCharacter* Player, float Damage, bool bEnabled);
    void Strike(AVordelPlayerCharacter* Player, float Damage, bool bParryable, const std::string& Suffix);
    bool OverlapsPlayer(const AVordelPlayerCharacter* Player, double X0, double X1, double Z0,
                        double Z1) const;
    bool BoxOverlapsPlayer(const AVordelPlayerCharacter* Player, FName Box, float MarginPx) const;
    bool FindSpriteBox(FName Box, FVordelDreamPixelRect& Out) const;
    void UpdateFacing(const AVordelPlayerCharacter* Player, float RangePx);
    bool IsStrikeFromAbove(const AVordelPlayerCharacter* Player, float HeightCm) const;
    bool IsPlayerInZone(const AVordelPlayerCharacter* Player) const;
    float GetTopHeight() const;
    static float GetFeetHeight(const AVordelPlayerCharacter* Player);
    void BouncePlayer(AVordelPlayerCharacter* Player);
    void Defeat(float PushDirection);
    void UpdateWindupGlint(float Time, float WindupSeconds);
    void ClearGlint();
    void PlayCueHere(FName Cue) const;
    void EnterState(FName NewState);
    // Builds the FName from text on each call. A misspelled state name compiles and simply
    // compares false, so names passed here must match those given to EnterState; FName comparison
    // ignores case.
    bool InState(const char* Name) const { return State == FName(Name); }

    static AVordelDreamEnemy* FindByKind(const UObject* WorldContext, const std::string& Id);

    TObjectPtr<USceneComponent> Root;
    TObjectPtr<UBoxComponent> Body;
    TObjectPtr<UVordelDreamSprite> Sprite;
    TObjectPtr<UVordelDreamSprite> Glint;
    TObjectPtr<UStaticMeshComponent> Shadow;
    TObjectPtr<UMaterialInstanceDynamic> ShadowMaterial;

    float DepthHalfCm = 48.f;
    // The default limits lie 100 km to either side, so an enemy whose ground has not been narrowed
    // has in practice no ends to turn at.
    float MinX = -10000000.f;
    float MaxX = 10000000.f;
    float DamageScale = 0.1f;
    float GhostFraction = 0.5f;
    float ContactRepeatSeconds = 0.9f;
    float DeathHoldSeconds = 1.25f;
    // Only the tunables above are listed as properties. SheetName and the fields after it are
    // running state and stay off the list; a new tunable has to be added here as well as declared.
    UPROPERTIES(DepthHalfCm, MinX, MaxX, DamageScale, GhostFraction, ContactRepeatSeconds, DeathHoldSeconds)

    FName SheetName;
    std::string Id;
    float WidthPx = 24.f;
    float HeightPx = 14.f;
    FName State;
    float StateTime = 0.f;
    float Facing = -1.f;
    float PatrolDir = -1.f;
    float VelocityX = 0.f;
    float VelocityZ = 0.f;
    bool bGrounded = false;
    bool bBlockedLeft = false;
    bool bBlockedRight = false;
    int32 Health = 1;
    int32 MaxHealth = 1;
    // Two separate flags, which IsDown joins: code that only asks whether the enemy is out of the
    // fight should use that instead of testing one of them.
    bool bDying = false;
    bool bDead = false;
    float HitFlash = 0.f;
    float GlintFlash = 0.f;
    int32 LiftPx = 0;
    int32 AttackSerial = 0;
    bool bStrikeLanded = false;
    int32 StrikesLanded = 0;
    float ContactCooldown = 0.f;
    int32 Contacts = 0;
    FVector Home = FVector::ZeroVector;
    bool bPlayerWasDown = false;
    float LastSwordDamage = 1.f;
    // Starting at None keeps BouncesDownSwing false until a first hit has been recorded.
    EVordelDreamHit LastHit = EVordelDreamHit::None;
    EDefenseOutcome LastOutcome = EDefenseOutcome::None;

protected:
    // The turn at the ends of the ground and at walls that patrolling kinds share.
    void TurnAtEnds();
    // The crab's own "Gone": dying or dead.
    bool IsDown() const { return bDying || bDead; }
    void SetVelocityDecay(float Base, float DeltaSeconds);
};

class AVordelDreamCrab : public AVordelDreamEnemy
{
    DECLARE_CLASS(AVordelDreamCrab, AVordelDreamEnemy)
public:
    AVordelDreamCrab();
    void BeginPlay() override;
    void ApplyRow(const FVordelDreamObjectSpec& Row) override;
    EVordelDreamHit ReactToSwordHit(AActor* Hitter) override;
    void ReactToDefense(EDefenseOutcome Outcome, const FAttackTiming& Attack) override;
    void TickBehaviour(float DeltaSeconds, AVordelPlayerCharacter* Player) override;
    void StartWindup();

    // Chooses the clip names in IdleClip and ClawClip: "guard" and "swipe" when set, "idle" and
    // "pinch" when not. The sprite sheet in use must carry the matching pair.
    bool bGuard = false;
    float WalkPx = 26.f;
    float ChasePx = 42.f;
    float NoticePx = 120.f;
    // The default distances are nested: reach 27 lies inside notice 120, which lies inside the
    // facing range 220. Keep that order when tuning, or the crab's ranges stop following one
    // another as the player comes closer.
    float ReachPx = 27.f;
    float WindupSeconds = 0.62f;
    float StrikeSeconds = 0.16f;
    float RecoverSeconds = 0.5f;
    // Shorter than RecoverSeconds, 0.18 against 0.5 by default, so the two are tuned separately.
    float RecoverAnimSeconds = 0.18f;
    float CoolSeconds = 0.55f;
    float LungePx = 70.f;
    float StrikeDamage = 10.f;
    float ContactDamage = 6.f;
    float StunSeconds = 1.6f;
    float HurtSeconds = 0.22f;
    float FaceRangePx = 220.f;
    UPROPERTIES(bGuard, WalkPx, ChasePx, NoticePx, ReachPx, WindupSeconds, StrikeSeconds, RecoverSeconds,
                RecoverAnimSeconds, CoolSeconds, LungePx, StrikeDamage, ContactDamage, StunSeconds,
                HurtSeconds, FaceRangePx)

    bool bAlerted = false;
    float GuardFlash = 0.f;

private:
    FName IdleClip() const { return bGuard ? "guard" : "idle"; }
    FName ClawClip() const { return bGuard ? "swipe" : "pinch"; }
};

class AVordelDreamSpikedCrab : public AVordelDreamEnemy
{
    DECLARE_CLASS(AVordelDreamSpikedCrab, AVordelDreamEnemy)
public:
    AVordelDreamSpikedCrab();
    void BeginPlay() override;
    void ApplyRow(const FVordelDreamObjectSpec& Row) override;
    EVordelDreamHit ReactToSwordHit(AActor* Hitter) override;
    void TickBehaviour(float DeltaSeconds, AVordelPlayerCharacter* Player) override;

    float WalkPx = 20.f;
    float NearWalkPx = 30.f;
    float ContactDamage = 8.f;
    // In centimetres, unlike the walking values above, which are in sprite pixels; the suffix of
    // each name tells which unit applies.
    float StrikeFromAboveReachCm = 112.f;
    UPROPERTIES(WalkPx, NearWalkPx, ContactDamage, StrikeFromAboveReachCm)

    float ClankHold = 0.f;
};

class AVordelDreamChargerCrab : public AVordelDreamEnemy
{
    DECLARE_CLASS(AVordelDreamChargerCrab, AVordelDreamEnemy)
public:
    AVordelDreamChargerCrab();
    void BeginPlay() override;
    // The charger opts out of patrolling and names its idle behaviour "Rest". The two overrides
    // belong together, because the base pairs a patrol kind with the idle name "Patrol".
    bool IsPatrolKind() const override { return false; }
    FName GetIdleBehaviourName() const override { return "Rest"; }
    EVordelDreamHit ReactToSwordHit(AActor* Hitter) override;
    void TickBehaviour(float DeltaSeconds, AVordelPlayerCharacter* Player) override;
    void StartWindup(const AVordelPlayerCharacter* Player);

    float WindupSeconds = 0.55f;
    float SpeedPx = 175.f;
    // Counted in sprite pixels like SpeedPx. By default the run limit of 260 is well beyond the
    // 175 of the speed value, so changing either one alters how long a full charge lasts.
    float MaxRunPx = 260.f;
    float DizzySeconds = 1.3f;
    float ChargeDamage = 10.f;
    float RestContactDamage = 6.f;
    float ReturnPx = 40.f;
    UPROPERTIES(WindupSeconds, SpeedPx, MaxRunPx, DizzySeconds, ChargeDamage, RestContactDamage, ReturnPx)

    float RunDistance = 0.f;
};
