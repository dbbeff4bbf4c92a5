// The boss, Vordel, and the harmless practice boss built from the same class: she runs the rows of the
// attack table one after another, reacts to the player's sword and defence, and answers the queries
// that her looks, the HUD, the telegraphs and the checks read every frame.
#pragma once

#include "Fight/VordelAttackData.h"
#include "Framework/Actor.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"
#include "Reality/CutSeam.h"
#include "VordelStateMachine.h"

#include <string>
#include <vector>

class AVordelAttackTarget;
class AVordelBossGiant;
class AVordelBroodCrab;
class AVordelPlayerCharacter;
class AVordelVfxField;
class UBoxComponent;
class UCapsuleComponent;
class UMaterialInstanceDynamic;
class UStaticMesh;
class UStaticMeshComponent;
class UVordelAttackShapes;
class UVordelBossSprite;
struct FVordelBossSpritePose;
class UVordelVisuals;

enum class EBossState : uint8
{
    Idle = 0,
    Windup = 1,
    Active = 2,
    Recovery = 3,
    Staggered = 4,
    Dead = 5,
};
UENUM_NAMES(EBossState, Idle, Windup, Active, Recovery, Staggered, Dead)

enum class EBossHitResult : uint8
{
    Pending = 0,
    Missed = 1,
    Jumped = 2,
    Evaded = 3,
    Perfect = 4,
    Guarded = 5,
    Hit = 6,
    Suppressed = 7,
    Cancelled = 8,
};
UENUM_NAMES(EBossHitResult, Pending, Missed, Jumped, Evaded, Perfect, Guarded, Hit, Suppressed, Cancelled)

// "Pending" for any value outside the enum.
const char* VordelNameOfAttackResult(EBossHitResult Result);
// The HUD's words for an outcome; "" for None.
const char* VordelNameOfDefenseOutcome(EDefenseOutcome Outcome);

// The run-time state of one hit of the running row.
struct FBossHitSlot
{
    EBossHitResult Result = EBossHitResult::Pending;
    bool bWindupCued = false;
    // The row clock reached the hit's time.
    bool bFired = false;
    // A test found the player inside and the hit went to the combat component.
    bool bReachedPlayer = false;
    // A test found the player inside but above the hit's jump clearance.
    bool bJumped = false;
    // The centre no longer follows the aim.
    bool bAimLocked = false;
    // The hit was considered for the impact log.
    bool bLogged = false;
    // The hit's centre; for a travelling hit where it is now.
    FVector StartPoint = FVector::ZeroVector;
    // The radius when the hit opened; for a ring, the radius reached at the last test.
    float RadiusCm = 0.f;
    FVector LaunchPoint = FVector::ZeroVector;
    FVector TravelDirection = FVector(1, 0, 0);
    // A travelling hit's position at the previous test.
    FVector CurrentPoint = FVector::ZeroVector;
    float TravelLength = 0.f;
    float TravelCurve = 0.f;
    // World time when the hit's fly cue last went out.
    float LastFlyCueTime = -1000.f;
};

// The run-time state of one move of the running row, or of the boss's own move.
struct FBossMoveState
{
    bool bStarted = false;
    bool bDone = false;
    // The boss's ground point when the move began.
    FVector StartPoint = FVector::ZeroVector;
    FVector TargetPoint = FVector::ZeroVector;
    float StartAirHeight = 0.f;
    float StartYaw = 0.f;
};

// The phases of the umbrella thrown as a spinning top.
enum class EBossTopPhase : uint8
{
    None = 0,
    WindingUp = 1,
    Travelling = 2,
    Returning = 3,
    Caught = 4,
};

// The flight of the umbrella thrown as a spinning top; its phase is the boss's TopPhase machine.
struct FBossUmbrellaTopFlight
{
    FUmbrellaTop Top;
    FVector Position = FVector::ZeroVector;
    FVector Velocity = FVector::ZeroVector;
    FVector Direction = FVector(1, 0, 0);
    // 0..1: how far the umbrella has come out.
    float Size = 0.f;
    float FlightSeconds = 0.f;
    // Size and spin share when the top was caught, which its last spin runs down from.
    float EndSize = 1.f;
    float EndSpin = 1.f;
    // 1 when it sets off, one more at every wall bounce and when it turns back.
    int32 Crossings = 0;
    // Share of the throw's spin rate the top spins with.
    float Spin = 0.f;
    float LastRollTime = -1000.f;
    // A cancel ended the flight: the catch is short.
    bool bCaught = false;
    FAttackBrood Brood;
    int32 Bounces = 0;
};

class AVordelBoss : public AActor, public ISwordHittable, public IVordelAttacker
{
    DECLARE_CLASS(AVordelBoss, AActor)
public:
    AVordelBoss();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;
    bool IsBossBody() const override { return true; }
    void OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack) override;

    // Control.

    // Starts a row at once, whatever the state.
    void StartAttack(const FAttackTiming& Attack);
    // Starts the table's row from Idle or Recovery; false, with a warning, for an id the table lacks.
    bool StartAttackById(const std::string& AttackID);
    // Tidies up what a row left behind: moves, float, top, pending hits, shield, hold and targets.
    void CancelAttack();
    void SetState(EBossState NewState);
    // Back to the start of a fight: health, posture, phase, legs, timers, Idle.
    void ResetFight();
    void Defeat();
    void LoseHealth(float Damage);
    bool RequestHazard(const std::string& Hazard);
    void SetMoveArea(const FVector& Center, float Radius);
    void SetVisualHidden(bool bHidden);
    void SetVisualSuppressed(bool bSuppressed);
    // The attack camera's hook calls it while the player's camera is laid out.
    void ApplyAttackCamera(FVector& Location, FRotator& Rotation, float& FieldOfView);
    void ClearCueLog() { EmittedCues.clear(); }
    void ClearSpokenLines() { SpokenLines.clear(); }
    // Applies a visual slot without a bone to the mesh; false without the visuals or the slot.
    static bool ApplyMeshSlot(UVordelVisuals* Visuals, UStaticMeshComponent* Mesh, FName Slot);

    // Steps the tests also drive one at a time.

    // The state step; the tick runs it while no Cut, forced view change or turn-in holds the boss.
    void UpdateState(AVordelPlayerCharacter* Player, float DeltaSeconds);
    // The timeline of a row that is neither "ShellShield" nor "Hazard".
    void UpdateAttack(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateAttackCamera(AVordelPlayerCharacter* Player, float DeltaSeconds);
    bool ChooseNextAttack(AVordelPlayerCharacter* Player, FAttackTiming& OutAttack);
    // The end of a row's active part: a punishing stagger, a follow-up, or Recovery.
    void EndActive();
    // True when a listener ended or replaced the row.
    bool TestHitOnPlayer(int32 HitIndex, AVordelPlayerCharacter* Player);

    // Queries (neutral answers outside the states and indices they serve).

    EBossState GetState() const { return StateMachine.Current(); }
    float GetStateSeconds() const { return StateMachine.SecondsInState(); }
    bool IsStaggered() const { return GetState() == EBossState::Staggered; }
    // Seconds the running stagger lasts.
    float GetStaggerSeconds() const { return StaggerSeconds; }
    float GetHealth() const { return Health; }
    float GetHealthFraction() const { return MaxHP > 0.f ? Health / MaxHP : 0.f; }
    // Her warnings as they are drawn this frame.
    const UVordelAttackShapes* GetAttackShapes() const { return Shapes.Get(); }
    // 0..1; a full bar breaks into a stagger.
    float GetPosture() const { return Posture; }
    const FAttackTiming& GetCurrentAttack() const { return CurrentAttack; }
    float GetRowClock() const { return RowClock; }
    const std::vector<FBossHitSlot>& GetHitSlots() const { return HitSlots; }
    // Hits whose impact went off without a perfect parry, each once.
    const std::vector<int32>& GetImpactHits() const { return ImpactHits; }
    // Rows started since creation; changes whenever a row starts.
    int32 GetAttackCount() const { return AttackCount; }
    const std::string& GetLastAttackID() const { return LastAttackID; }
    const std::string& GetPhaseName() const { return PhaseName; }
    // A hit of the running row was guarded or landed.
    bool WasPlayerTouched() const { return bPlayerTouched; }
    // The turn-in before a row runs, and the move it makes.
    bool IsTurningIn() const { return bTurning; }
    const FAttackMove& GetTurnMove() const { return TurnMove; }
    bool IsShieldUp() const { return bShieldUp; }
    bool IsTimeHeld() const { return bTimeHold; }
    bool IsTimeHoldDone() const { return bHoldDone; }
    bool HasLegsOut() const { return bLegsOut; }
    // Puts the legs out (or in) at once, without the legs-out row. For a row step that calls it, the
    // answer is whether the running row is over (a cue listener may have ended it).
    bool SetLegsOut(bool bOut);
    bool IsInFalseVictory() const { return bFalseVictory; }
    float GetCameraBlend() const { return CameraBlend; }
    bool IsCameraHookBound() const { return bCameraHookBound; }
    AVordelBossGiant* GetGiant() const { return Giant.Get(); }
    // Where on screen (shares of the viewport) her axe head was at the snap cut; false when not found.
    bool GetCutPointA(FVector2D& OutPoint) const
    {
        OutPoint = CutPointA;
        return bHasCutPointA;
    }
    // Every cue emitted and every line spoken since the last clear.
    const std::vector<FName>& GetEmittedCues() const { return EmittedCues; }
    const std::vector<FName>& GetSpokenLines() const { return SpokenLines; }
    // What the boss check reads of her state between frames.
    bool IsForcedViewPending() const { return bForceRealityPending; }
    int32 GetVfxStyle() const { return VfxStyle; }
    int32 GetHopCount() const { return HopCount; }
    int32 GetBroodThrown() const { return BroodThrown; }
    // Her row's camera holds the player's view in first person.
    bool IsHoldingFirstPerson() const { return bForcedFirstPerson; }
    AVordelAttackTarget* GetFractureTarget() const { return FractureTarget.Get(); }
    AVordelAttackTarget* GetSeamTarget() const { return SeamTarget.Get(); }
    // With the shell's tiles laid out, the seam mirror stands in the ring for the flawed plate.
    bool IsSeamMirrorShown() const;
    AVordelAttackTarget* GetGlintTarget() const { return GlintTarget.Get(); }
    bool IsAfloat() const { return bFloating; }
    // In a hazard row over water she floats still above (her tidal divide), from the call on.
    bool IsFloatingStill() const { return bStillWater && IsInHazardRow(); }
    // The one-hit timing the player's combat is handed for that hit of the running row.
    FAttackTiming MakeHitTiming(int32 HitIndex) const;
    float GetSecondsToHit(int32 HitIndex) const;
    float GetSecondsToFirstHit() const;
    EBossHitResult GetHitResult(int32 HitIndex) const;
    FVector GetSlotAt(int32 HitIndex) const;
    int32 GetStageOpenSlot() const;
    std::vector<float> GetStageMarks() const;
    int32 GetBroodCount() const;
    float GetLegsOutSeconds() const;
    float GetSquashWeight() const;
    float GetFlinch(FVector& OutDirection) const;
    float GetGroundHeight() const;
    // Her lift above the floor, 0 on it.
    float GetAirHeight() const { return AirHeight; }
    FVector GetGroundLocation() const;
    FVector ComputeMoveTarget(const FAttackMove& Move, const FVector& From,
                              AVordelPlayerCharacter* Player) const;
    float GetAimYaw(const FVector& From, AVordelPlayerCharacter* Player) const;
    // (pitch, yaw) in degrees of the weapon's pivot at that row time.
    FVector2D GetWeaponSwing(EAttackWeapon Weapon, float Clock) const;
    float GetSeamYaw() const;
    FVector GetSeamLocation(float Lift) const;
    std::string GetUmbrellaPoseName() const;
    // The moment of the running attack her figures show; false outside Windup, Active and Recovery.
    // With bWholeRow a sequence row counts as one attack.
    bool GetSpritePose(FVordelBossSpritePose& OutPose, bool bWholeRow) const;
    bool GetUmbrellaTopFlight(FVector& OutLocation, FVector& OutVelocity, float& OutSize, float& OutSpin,
                              float& OutLean) const;
    int32 GetUmbrellaTopCrossing() const;
    FVector GetHitTravelDirection(const FAttackHit& Hit) const;
    FVector GetHitTravelLocation(int32 HitIndex, float Seconds) const;
    bool IsGiantRowLive() const;
    bool IsGiantActive() const;
    bool IsHitInFlight(int32 HitIndex) const;
    bool IsProjectileLive(const std::string& Projectile) const;
    bool IsInHazardRow() const;
    bool IsMoving() const;
    bool ShouldShowParryPrompt() const;
    // True while her running attack is one that sends or keeps the player in the side view.
    bool IsForcingSideView() const;
    bool IsUntouchable() const;
    UVordelBossSprite* GetSprite() const;
    AVordelPlayerCharacter* GetPlayer() const;

    // What her side-view sprite reads: dashes begun since creation, and her float on the tide.
    int32 GetDashCount() const { return DashCount; }
    bool IsFloating() const { return bFloating; }

    // Tuning, read from data, grouped by the file that reads it.

    // The fight, her states and her reactions: VordelBoss.cpp
    float MaxHP = 12.f;
    bool bHarmless = false;
    // When not empty, the only rows that may be chosen.
    std::vector<std::string> AttackIDs;
    bool bAutoAttack = true;
    bool bUsePhaseDirector = false;
    bool bFalseVictoryEnding = false;
    float AggroRange = 1100.f;
    float IdleSeconds = 1.1f;
    float RespawnSeconds = 3.f;
    bool bChasePlayer = false;
    float ChaseSpeed = 260.f;
    float PreferredRange = 300.f;
    float LaneAlignSpeed = 2400.f;
    bool bLegsFromStart = false;
    float LegsOutHealthFraction = 0.333f;
    std::string LegsOutAttackID = "B20_legs_out";
    float HurtLineSeconds = 6.f;
    float ParriedLineSeconds = 9.f;
    float LowHealthFraction = 0.2f;
    float CounterWindowSeconds = 0.6f;
    float PostureBreakSeconds = 2.f;
    float CounterDamageMultiplier = 2.f;

    // Rows and hit slots: VordelBossRows.cpp
    float AttackRange = 420.f;
    float DamageScale = 1.f;
    float TurnInDegrees = 25.f;
    float TurnInSeconds = 0.26f;
    float TurnInHeight = 36.f;
    float FacingLockFraction = 0.6f;
    float ThrowOffsetCm = 90.f;
    std::vector<float> LegsFlickerSeconds = {0.42f, 0.58f, 0.7f, 0.81f, 0.92f};
    float SnapCrackLeadSeconds = 0.45f;
    float LegsCrackSeconds = 0.1f;
    float SeamMinAngle = 110.f;
    std::vector<std::string> WaterHazards = {"Wave", "TidalDivide"};
    // Of those, the ones over which she floats still above her place instead of drifting.
    std::vector<std::string> StillWaterHazards = {"TidalDivide"};

    // Motion: VordelBossMotion.cpp
    bool bHopAround = false;
    float AimTurnRate = 240.f;
    float HopCrouchSeconds = 0.13f;
    float LandSeconds = 0.18f;
    float DashSpeed = 2300.f;
    float DashMinGap = 260.f;
    float DashDistance = 1000.f;
    float DashChance = 0.3f;
    float StreakSeconds = 0.04f;
    float StreakFadeSeconds = 0.28f;
    FLinearColor StreakColor = FLinearColor(0.75f, 0.45f, 1.f, 1.f);
    float HopSeconds = 0.4f;
    float HopPauseSeconds = 0.16f;
    float HopDistance = 340.f;
    float HopHeight = 110.f;
    float LeapChance = 0.3f;
    float LeapSeconds = 0.75f;
    float LeapHeight = 360.f;
    float FallSpeed = 2600.f;
    FVector MoveCenter = FVector::ZeroVector;
    float MoveRadius = 1500.f;
    bool bUseSpawnAsMoveCenter = true;
    float LaneMinGap = 260.f;
    float LegsSpeedScale = 1.25f;
    float FlinchSeconds = 0.32f;
    float WaterFloatHeightCm = 480.f;
    float WaterRiseRate = 4.f;
    float WaterDriftCmPerSec = 90.f;

    // Shell shield and time hold: VordelBossShield.cpp
    float ShieldDistance = 170.f;
    float ShieldHalfWidth = 240.f;
    float ShieldHeight = 700.f;
    int32 ShellColumns = 2;
    int32 ShellRows = 2;
    float ShieldRadius = 300.f;
    float ShieldStandOff = 60.f;
    float SeamDistance = 300.f;
    float FractureDistance = 170.f;

    // View changes and the attack camera: VordelBossCamera.cpp
    bool bForceReality = true;
    float ForceRealityTimeoutSeconds = 3.f;
    float KeepIn3DUntil = -1.f;
    float FlipEverySeconds = 0.f;
    float ShoulderBackCm = 250.f;
    float ShoulderSideCm = 105.f;
    float ShoulderHeightCm = 42.f;
    float ShoulderLookHeightCm = 600.f;
    float ShoulderFOV = 94.f;
    float ShoulderGiantShare = 0.25f;

    // Weapons and body look: VordelBossLook.cpp
    float ThrownSpinDegreesPerSec = 1100.f;
    float FlyCueSeconds = 0.28f;
    float TelegraphBrightness = 1.4f;

    // Cues and lines: VordelBossCues.cpp
    bool bSpeaks = true;
    float PlayerLowFraction = 0.3f;

    // Telegraphs: VordelBossTelegraphs.cpp
    bool bDrawHitWarnings = true;
    float FloorWarningScale = 1.f;
    UPROPERTIES(MaxHP, bHarmless, AttackIDs, bAutoAttack, bForceReality, ForceRealityTimeoutSeconds,
                bUsePhaseDirector, bFalseVictoryEnding, AggroRange, AttackRange, IdleSeconds, RespawnSeconds,
                DamageScale, KeepIn3DUntil, FlipEverySeconds, bChasePlayer, ChaseSpeed, PreferredRange,
                bHopAround, TurnInDegrees, TurnInSeconds, TurnInHeight, AimTurnRate, HopCrouchSeconds,
                LandSeconds, DashSpeed, DashMinGap, DashDistance, DashChance, StreakSeconds,
                StreakFadeSeconds, StreakColor, HopSeconds, HopPauseSeconds, HopDistance, HopHeight,
                LeapChance, LeapSeconds, LeapHeight, FallSpeed, MoveCenter, MoveRadius, bUseSpawnAsMoveCenter,
                LaneAlignSpeed, LaneMinGap, bLegsFromStart, LegsOutHealthFraction, LegsOutAttackID,
                LegsSpeedScale, LegsCrackSeconds, LegsFlickerSeconds, SnapCrackLeadSeconds,
                ThrownSpinDegreesPerSec, FlyCueSeconds, ThrowOffsetCm, ShoulderBackCm, ShoulderSideCm,
                ShoulderHeightCm, ShoulderLookHeightCm, ShoulderFOV, ShoulderGiantShare, FlinchSeconds,
                HurtLineSeconds, ParriedLineSeconds, LowHealthFraction, PlayerLowFraction, bSpeaks,
                FacingLockFraction, CounterWindowSeconds, PostureBreakSeconds, CounterDamageMultiplier,
                ShieldDistance, ShieldHalfWidth, ShieldHeight, ShellColumns, ShellRows, ShieldRadius,
                SeamMinAngle, ShieldStandOff, SeamDistance, FractureDistance, TelegraphBrightness,
                FloorWarningScale, bDrawHitWarnings, WaterHazards, StillWaterHazards, WaterFloatHeightCm,
                WaterRiseRate, WaterDriftCmPerSec)

    // Events: every emitted cue, every hit result, the start of the false victory.
    TMulticastDelegate<AVordelBoss*, FName, const FAttackTiming&> OnCue;
    TMulticastDelegate<AVordelBoss*, const FAttackTiming&, int32, EBossHitResult> OnHitResult;
    TMulticastDelegate<AVordelBoss*> OnFalseVictory;

private:
    // The unit tests set run-time state up through it.
    friend struct FVordelBossTestAccess;

    float GetWorldSeconds() const;

    // States and reactions: VordelBoss.cpp

    void TickIdle(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void TickRow(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void TickRecovery();
    void TickStaggered();
    void TickDead(float DeltaSeconds);
    bool StartFollowUp();
    void EnterStagger(float Seconds, const std::string& CueName);
    void HandleTargetHit(AVordelAttackTarget* Target);

    TVordelStateMachine<EBossState> StateMachine{EBossState::Idle};
    float StaggerSeconds = 0.f;
    float Health = 12.f;
    float Posture = 0.f;
    float LastHurtTime = -1000.f;
    std::string PhaseName;
    std::string PendingEntryAttack;
    float PhaseIdleSeconds = 0.f;
    // Set once per fight when the false victory starts; the boss then stays Dead and plays it.
    bool bFalseVictory = false;
    // A legs-out row was started once and ended without bringing the legs out.
    bool bLegsOutTried = false;

    // Rows and hit slots: VordelBossRows.cpp

    // The row started as Serial (AttackCount) no longer runs in Windup or Active. The steps below that
    // can reach a listener answer it for the row they began on: true when the row ended.
    bool RowEnded(int32 Serial) const;
    void UpdateHazardRow(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateFalseVictory();
    bool EmitDueCues();
    void SayAttackLine();
    bool UpdateGlintTarget();
    // The screen points of a snap cut, for the giant's weapon.
    void FindCutLine();
    // Where on screen the snap crack starts, as shares of the viewport.
    FVector2D FindCrackPoint() const;
    bool TickHits(AVordelPlayerCharacter* Player, float DeltaSeconds, bool& bOutAwaiting);
    // One ordinary hit window.
    bool TickHitWindow(int32 HitIndex, AVordelPlayerCharacter* Player, float DeltaSeconds, bool bStrikeLive,
                       bool& bInOutSteered, bool& bInOutAwaiting);
    bool FollowUmbrellaHit(int32 HitIndex, AVordelPlayerCharacter* Player);
    void SetHitResult(int32 HitIndex, EBossHitResult Result, AVordelPlayerCharacter* Player);
    FVector GetHitCenter(int32 HitIndex, AVordelPlayerCharacter* Player) const;
    float GetAimLockTime(const FAttackHit& Hit) const;
    int32 GetFirstHitAfterSnap() const;
    void AimHitSlot(int32 HitIndex);
    void PlanHitTravel(int32 HitIndex, FBossHitSlot& Slot) const;
    FVector GetHitTravelPoint(const FAttackHit& Hit, const FBossHitSlot& Slot, float Fraction) const;

    FAttackTiming CurrentAttack;
    float RowClock = 0.f;
    float RowLength = 0.f;
    int32 AttackCount = 0;
    std::string LastAttackID;
    std::string LastFollowUpID;
    std::vector<FBossHitSlot> HitSlots;
    std::vector<int32> ImpactHits;
    int32 NextCueIndex = 0;
    // Perfect parries suffered during the running row.
    int32 ParryCount = 0;
    bool bPlayerTouched = false;
    // The row's one-shot steps.
    bool bSnapCrackDone = false;
    bool bSnapDone = false;
    bool bLineSaid = false;
    bool bLegsCrackDone = false;
    int32 LegsFlickerIndex = 0;
    // The running row is the legs-out row.
    bool bLegsOutRow = false;
    bool bTimedHazardDone = false;
    bool bShieldHazard = false;
    bool bHazardThenDone = false;
    float HazardElapsed = 0.f;
    std::string CurrentHazard;
    // The current hazard is one of WaterHazards.
    bool bWaterHazard = false;
    bool bStillWater = false;
    bool bTopLaunched = false;
    bool bGlintStruck = false;
    FVector2D CutPointA = FVector2D(0, 0);
    FVector2D CutPointB = FVector2D(0, 0);
    bool bHasCutPointA = false;
    bool bHasCutPointB = false;

    // Motion: VordelBossMotion.cpp

    bool TickMoves(AVordelPlayerCharacter* Player, float DeltaSeconds);
    bool RunMove(const FAttackMove& Move, FBossMoveState& MoveState, float Elapsed,
                 AVordelPlayerCharacter* Player, float DeltaSeconds);
    bool GetMoveTarget(int32 MoveIndex, AVordelPlayerCharacter* Player, FVector& OutTarget) const;
    void HopAround(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void ResetIdleMove();
    // Below 0 MaxDegrees snaps; a rate turns only in the 3D view.
    void TurnToward(AVordelPlayerCharacter* Player, float MaxDegrees);
    void FollowLane(AVordelPlayerCharacter* Player, float DeltaSeconds, float Speed, bool bKeepGap);
    FVector ClampToMoveArea(const FVector& Location) const;
    void SetAirHeight(const FVector& GroundPoint, float Height);
    void Fall(float DeltaSeconds);
    void FloatOnWater(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void Flinch(const FVector& Direction, float Strength);

    std::vector<FBossMoveState> MoveStates;
    // The boss's own move: the turn-in before a row, or the idle hop, dash and leap.
    FAttackMove TurnMove;
    FBossMoveState TurnMoveState;
    float TurnClock = 0.f;
    // The own move runs and holds the position.
    bool bMoving = false;
    // The own move is the turn-in.
    bool bTurning = false;
    float HopPauseLeft = 0.f;
    float SideSign = 1.f;
    int32 HopCount = 0;
    int32 DashCount = 0;
    // The last finished move left the boss in the air; while a row runs she does not fall.
    bool bEndedAirborne = false;
    float LastStreakTime = -1000.f;
    // Centimetres above the floor.
    float AirHeight = 0.f;
    bool bFloating = false;
    bool bFloatStarted = false;
    float FloatClock = 0.f;
    float TideCueCountdown = 0.f;
    float LastLandTime = -1000.f;
    float CrouchWeight = 0.f;
    float FlinchTime = -1000.f;
    float FlinchStrength = 0.f;
    FVector FlinchDirection = FVector(1, 0, 0);

    // Umbrella top and brood: VordelBossUmbrellaTop.cpp

    void LaunchUmbrellaTop(AVordelPlayerCharacter* Player);
    void TickUmbrellaTop(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void EndUmbrellaTop();
    void DrawUmbrellaTopPath(AVordelVfxField* Field) const;
    void ThrowBrood(bool bSideView);
    void ClearBrood();

    TVordelStateMachine<EBossTopPhase> TopPhase{EBossTopPhase::None};
    FBossUmbrellaTopFlight UmbrellaTopFlight;
    int32 BroodThrown = 0;
    int32 BroodThrownTotal = 0;
    std::vector<TWeakObjectPtr<AVordelBroodCrab>> Brood;

    // Shell shield and time hold: VordelBossShield.cpp

    void BuildShell();
    void LayoutShellTiles(bool bRing);
    void UpdateShellShieldRow(AVordelPlayerCharacter* Player, float DeltaSeconds);
    bool RaiseShield(AVordelPlayerCharacter* Player);
    void LowerShield();
    void BreakSeam();
    void DrawShellShield();
    void StartTimeHold(AVordelPlayerCharacter* Player);
    void EndTimeHold(bool bBroken);
    // Lets the held player go and marks the hold done, without a cue.
    void ReleaseTimeHold();

    bool bShieldUp = false;
    float ShieldSeconds = 0.f;
    float LastShieldBlockTime = -1000.f;
    float LastSeamBreakTime = -1000.f;
    float SeamAngle = 180.f;
    bool bTimeHold = false;
    bool bHoldDone = false;
    float HoldSeconds = 0.f;
    TWeakObjectPtr<AVordelPlayerCharacter> HeldPlayer;
    // Shell geometry, built in BeginPlay when the shell slot dresses the shell.
    bool bShellSlotApplied = false;
    FVector ShellBase = FVector::ZeroVector;
    FRotator ShellRotation = FRotator::ZeroRotator;
    float ShellTileWidth = 0.f;
    float ShellRowHeight = 0.f;
    int32 ShellSegments = 8;
    int32 ShellTilesLaidOut = 0;
    float ShellHeight = 0.f;
    FVector ShellGlintPoint = FVector::ZeroVector;
    bool bShellShown = false;

    // View changes and the attack camera: VordelBossCamera.cpp

    void StartViewForAttack(AVordelPlayerCharacter* Player);
    void TickForceReality(AVordelPlayerCharacter* Player, float DeltaSeconds);
    // Strength 1 is a full cut's glitch; a giant's snap asks for less, so her world reads through it.
    bool DreamShift(float Strength = 1.f);
    // Takes the attack camera off the player's view and gives the view flags back; EndPlay calls it,
    // so a boss that goes away mid-attack never leaves its hook behind.
    void ReleaseAttackCamera();

    bool bForceRealityPending = false;
    bool bForceTo3D = true;
    float ForceRealityClock = 0.f;
    bool bPlayerWas3D = false;
    // The fight opens in the view it starts in: the first flip waits its full interval.
    float LastViewChangeTime = 0.f;
    // The last moment a scene's fade held the picture black: her idle wait and her first flip count
    // from the picture, not from a load the player did not see.
    float LastHeldBlackTime = -1e9f;
    float CameraBlend = 0.f;
    bool bCameraHookBound = false;
    // The reality component whose camera hook holds the attack camera.
    TWeakObjectPtr<URealityComponent> CameraHookOwner;
    bool bForcedThirdPerson = false;
    bool SavedThirdPerson = false;
    bool bForcedFirstPerson = false;
    bool SavedFirstPerson = true;

    // Weapons and body look: VordelBossLook.cpp

    void UpdateWeapons();
    void UpdateThrownMeshes();
    UStaticMeshComponent* GetThrownMesh(int32 Index, const std::string& Weapon);
    bool HasHitWithWeapon(EAttackWeapon Weapon) const;
    void SetVfxStyle(int32 Style);
    bool TryLegsOut();

    // Components, in the order the constructor makes them.
    TObjectPtr<UCapsuleComponent> Capsule;
    TObjectPtr<UStaticMeshComponent> BodyMesh;
    TObjectPtr<USceneComponent> AxeRightPivot;
    TObjectPtr<UStaticMeshComponent> AxeRightMesh;
    TObjectPtr<USceneComponent> AxeLeftPivot;
    TObjectPtr<UStaticMeshComponent> AxeLeftMesh;
    TObjectPtr<USceneComponent> ForkPivot;
    TObjectPtr<UStaticMeshComponent> ForkMesh;
    TObjectPtr<USceneComponent> ShellRoot;
    TObjectPtr<UStaticMeshComponent> ShellMesh;
    std::vector<TObjectPtr<UStaticMeshComponent>> ShellTiles;
    TObjectPtr<UBoxComponent> ShieldBlocker;
    TObjectPtr<UCapsuleComponent> ShieldRing;
    TObjectPtr<UVordelAttackShapes> Shapes;
    TObjectPtr<UMaterialInstanceDynamic> BodyMaterial;
    TObjectPtr<AVordelAttackTarget> GlintTarget;
    TObjectPtr<AVordelAttackTarget> FractureTarget;
    TObjectPtr<AVordelAttackTarget> SeamTarget;
    TObjectPtr<AVordelBossGiant> Giant;
    TObjectPtr<UStaticMesh> PhantomAxeMesh;
    TObjectPtr<UStaticMeshComponent> ShellMirror;
    TObjectPtr<UMaterialInstanceDynamic> ShellMirrorMaterial;
    // Thrown weapon meshes with the weapon each shows and its base orientation.
    std::vector<TObjectPtr<UStaticMeshComponent>> ThrownMeshes;
    std::vector<std::string> ThrownWeapons;
    std::vector<FQuat> ThrownBaseRotations;
    bool bBodySlotApplied = false;
    bool bForkSlotApplied = false;
    std::string SpecialPose;
    bool bLegsOut = false;
    float LegsOutTime = -1000.f;
    bool bVisualHidden = false;
    bool bVisualSuppressed = false;
    float ThrownSpin = 0.f;
    // Last value written to vordel.Vfx.Style.
    int32 VfxStyle = 0;

    // Cues and lines: VordelBossCues.cpp

    // The cue steps answer, like the row steps, whether the row running before them ended.
    bool EmitCue(FName CueTag);
    bool EmitCueString(const std::string& Cue);
    void EmitCueAt(const std::string& Cue, const FVector& Location);
    bool EmitEventCue(const std::string& EventName);
    // The attack data's tag for one of the boss's own cue names.
    void EmitNamedCue(const std::string& CueName);
    void PlayCueSound(AVordelBoss* Boss, FName CueTag, const FAttackTiming& Attack);
    void Speak(FName LineId, bool bForce);
    void CheckPlayerLow(AVordelPlayerCharacter* Player);

    std::vector<FName> EmittedCues;
    std::vector<FName> SpokenLines;
    float LastLineTime = -1000.f;
    float LastParriedLineTime = -1000.f;
    bool bLowLineSaid = false;
    bool bPlayerLowSaid = false;
    // Where the cue being emitted happens, while bUseCueLocation.
    FVector CueLocation = FVector::ZeroVector;
    bool bUseCueLocation = false;

    // Telegraphs: VordelBossTelegraphs.cpp

    void DrawHitWarnings(AVordelPlayerCharacter* Player);
    bool DrawFieldTelegraphs(AVordelPlayerCharacter* Player);
    void DrawRingCountdown(AVordelPlayerCharacter* Player);
    void DrawEndingRings(AVordelPlayerCharacter* Player);
    void DrawFieldRing(const FVector& Center, const FVector& Facing, float RadiusCm, float ThicknessCm,
                       const FLinearColor& Color, bool bDashed);
    void DrawGlintBeacon();
    void DrawTimeHold(AVordelPlayerCharacter* Player);
    AVordelVfxField* GetReadyVfxField() const;
};
