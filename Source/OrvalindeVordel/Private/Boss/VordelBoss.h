// The boss, Vordel, and the harmless practice boss built from the same class: she runs the rows of the
// attack table one after another, reacts to the player's sword and defence, and answers the queries
// that her looks, the HUD, the telegraphs and the checks read every frame.
#pragma once

#include "Boss/VordelAttackData.h"
#include "Framework/Actor.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"
#include "Reality/CutSeam.h"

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

// The umbrella thrown as a spinning top. Phase: 0 not out, 1 winding up, 2 travelling, 3 returning,
// 4 caught.
struct FBossUmbrellaTopFlight
{
    int32 Phase = 0;
    FUmbrellaTop Top;
    float PhaseSeconds = 0.f;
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

    // Lifecycle, control, choice, reactions, geometry and queries: VordelBoss.cpp

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;
    void OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack) override;

    // Starts a row at once, whatever the state.
    void StartAttack(const FAttackTiming& Attack);
    // Tidies up what a row left behind: moves, float, top, pending hits, shield, hold and targets.
    void CancelAttack();
    // The state step; the tick runs it while no Cut, forced view change or turn-in holds the boss.
    void UpdateState(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void SetState(EBossState NewState);
    // Applies a visual slot without a bone to the mesh; false without the visuals or the slot.
    static bool ApplyMeshSlot(UVordelVisuals* Visuals, UStaticMeshComponent* Mesh, FName Slot);

    // Attack choice and the view per attack.
    bool ChooseNextAttack(AVordelPlayerCharacter* Player, FAttackTiming& OutAttack);
    bool StartFollowUp();
    bool RequestHazard(const std::string& Hazard);
    void DreamShift();
    void ApplyAttackCamera(FVector& Location, FRotator& Rotation, float& FieldOfView);

    // Reactions.
    FAttackTiming MakeHitTiming(int32 HitIndex) const;
    void LoseHealth(float Damage);
    void EnterStagger(float Seconds, const std::string& CueName);
    void BreakSeam();
    void HandleTargetHit(AVordelAttackTarget* Target);
    // The end of a row's active part: a punishing stagger, a follow-up, or Recovery.
    void EndActive();
    void Defeat();
    void LowerShield();
    void FloatOnWater(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void LayoutShellTiles(bool bRing);
    void DrawShellShield();

    // Geometry and motion.
    FVector GetHitCenter(int32 HitIndex, AVordelPlayerCharacter* Player) const;
    bool GetMoveTarget(const std::string& MoveName, AVordelPlayerCharacter* Player, FVector& OutTarget) const;
    float GetAimYaw(const FVector& From, AVordelPlayerCharacter* Player) const;
    // Below 0 MaxDegrees snaps; a rate turns only in the 3D view.
    void TurnToward(AVordelPlayerCharacter* Player, float MaxDegrees);
    void FollowLane(AVordelPlayerCharacter* Player, float DeltaSeconds, float Speed, bool bKeepGap);
    FVector ClampToMoveArea(const FVector& Location) const;
    void Fall(float DeltaSeconds);
    FVector GetGroundLocation() const;
    void Flinch(const FVector& Direction, float Strength);
    // (pitch, yaw) in degrees of the weapon's pivot at that row time.
    FVector2D GetWeaponSwing(const std::string& Weapon, float Clock) const;
    float GetAimLockTime(const FAttackHit& Hit) const;
    int32 GetFirstHitAfterSnap() const;
    float GetSeamYaw() const;
    FVector GetSeamLocation(float Lift) const;
    void LaunchUmbrellaTop(AVordelPlayerCharacter* Player);
    void DrawUmbrellaTopPath(AVordelVfxField* Field) const;
    void AimHitSlot(int32 HitIndex);
    AVordelVfxField* GetReadyVfxField() const;
    void ClearBrood();

    // Pose and weapon queries.
    std::string GetUmbrellaPoseName() const;
    bool GetUmbrellaTopFlight(FVector& OutLocation, FVector& OutVelocity, float& OutSize, float& OutSpin,
                              float& OutLean) const;
    int32 GetUmbrellaTopCrossing() const;
    UStaticMeshComponent* GetThrownMesh(int32 Index, const std::string& Weapon);
    FVector GetHitTravelDirection(const FAttackHit& Hit) const;
    FVector GetHitTravelLocation(int32 HitIndex, float Seconds) const;

    // Queries (neutral answers outside the states and indices they serve).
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
    bool IsGiantRowLive() const;
    bool IsGiantActive() const;
    bool IsHitInFlight(int32 HitIndex) const;
    bool IsProjectileLive(const std::string& Projectile) const;
    bool IsInHazardRow() const;
    bool IsMoving() const;
    bool IsStaggered() const { return State == EBossState::Staggered; }
    bool ShouldShowParryPrompt() const;
    bool IsUntouchable() const;
    UVordelBossSprite* GetSprite() const;
    AVordelPlayerCharacter* GetPlayer() const;
    void ClearCueLog() { EmittedCues.clear(); }
    void ClearSpokenLines() { SpokenLines.clear(); }
    float GetHealthFraction() const { return MaxHP > 0.f ? Health / MaxHP : 0.f; }

    // Row timeline, moves and weapons: VordelBossMoves.cpp

    void Tick(float DeltaSeconds) override;
    bool StartAttackById(const std::string& AttackID);
    // The timeline of a row that is neither "ShellShield" nor "Hazard".
    void UpdateAttack(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateHazardRow(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateShellShieldRow(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateFalseVictory();
    void UpdateAttackCamera(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateWeapons();
    void EmitDueCues();
    void SayAttackLine();
    void UpdateGlintTarget();
    bool TickHits(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void FollowUmbrellaHit(int32 HitIndex, AVordelPlayerCharacter* Player);
    void TestHitOnPlayer(int32 HitIndex, AVordelPlayerCharacter* Player);
    void SetHitResult(int32 HitIndex, EBossHitResult Result, AVordelPlayerCharacter* Player);
    void PlanHitTravel(int32 HitIndex, FBossHitSlot& Slot) const;
    FVector GetHitTravelPoint(const FAttackHit& Hit, const FBossHitSlot& Slot, float Fraction) const;
    void TickMoves(AVordelPlayerCharacter* Player, float DeltaSeconds);
    bool RunMove(const FAttackMove& Move, FBossMoveState& MoveState, float Elapsed,
                 AVordelPlayerCharacter* Player, float DeltaSeconds);
    FVector ComputeMoveTarget(const FAttackMove& Move, const FVector& From,
                              AVordelPlayerCharacter* Player) const;
    void HopAround(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void SetAirHeight(const FVector& GroundPoint, float Height);
    void SetMoveArea(const FVector& Center, float Radius);
    void ResetIdleMove();
    void TickUmbrellaTop(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void EndUmbrellaTop();
    void ThrowBrood(bool bSideView);
    void RaiseShield(AVordelPlayerCharacter* Player);
    void StartTimeHold(AVordelPlayerCharacter* Player);
    void EndTimeHold(bool bBroken);
    void EmitCue(FName CueTag);
    void EmitCueString(const std::string& Cue);
    void EmitCueAt(const std::string& Cue, const FVector& Location);
    void EmitEventCue(const std::string& EventName);
    // The attack data's tag for one of the boss's own cue names.
    void EmitNamedCue(const std::string& CueName);
    void PlayCueSound(AVordelBoss* Boss, FName CueTag, const FAttackTiming& Attack);
    void Speak(FName LineId, bool bForce);
    void CheckPlayerLow(AVordelPlayerCharacter* Player);
    void SetVfxStyle(int32 Style);
    void TickForceReality(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void SetLegsOut(bool bOut);
    bool TryLegsOut();
    void UpdateThrownMeshes();
    bool HasHitWithWeapon(const std::string& Weapon) const;
    void SetVisualHidden(bool bHidden);
    void SetVisualSuppressed(bool bSuppressed);
    // Takes the attack camera off the player's view and gives the view flags back; EndPlay calls it,
    // so a boss that goes away mid-attack never leaves its hook behind.
    void ReleaseAttackCamera();
    // One ordinary hit window; false when a callback ended or replaced the row.
    bool TickHitWindow(int32 HitIndex, AVordelPlayerCharacter* Player, float DeltaSeconds, bool bStrikeLive,
                       bool& bInOutSteered, bool& bInOutAwaiting);
    // The row started as Serial (AttackCount) still runs in Windup or Active.
    bool IsRowStillRunning(int32 Serial) const;
    // The screen points of a snap cut, for the giant's weapon.
    void FindCutLine();

    // The reality component whose camera hook holds the attack camera.
    TWeakObjectPtr<URealityComponent> CameraHookOwner;

    // Telegraph drawing: VordelBossFight.cpp

    // Back to the start of a fight: health, posture, phase, legs, timers, Idle.
    void ResetFight();
    void DrawHitWarnings(AVordelPlayerCharacter* Player);
    bool DrawFieldTelegraphs(AVordelPlayerCharacter* Player);
    void DrawRingCountdown(AVordelPlayerCharacter* Player);
    void DrawEndingRings(AVordelPlayerCharacter* Player);
    void DrawFieldRing(const FVector& Center, const FVector& Facing, float RadiusCm, float ThicknessCm,
                       const FLinearColor& Color, bool bDashed);
    void DrawGlintBeacon();
    void DrawTimeHold(AVordelPlayerCharacter* Player);

    // Fight and attack choice.
    float MaxHP = 12.f;
    bool bHarmless = false;
    // When not empty, the only rows that may be chosen.
    std::vector<std::string> AttackIDs;
    bool bAutoAttack = true;
    bool bForceReality = true;
    float ForceRealityTimeoutSeconds = 3.f;
    bool bUsePhaseDirector = false;
    bool bFalseVictoryEnding = false;
    float AggroRange = 1100.f;
    float AttackRange = 420.f;
    float IdleSeconds = 1.1f;
    float RespawnSeconds = 3.f;
    float DamageScale = 1.f;
    float KeepIn3DUntil = -1.f;
    float FlipEverySeconds = 0.f;

    // Movement.
    bool bChasePlayer = false;
    float ChaseSpeed = 260.f;
    float PreferredRange = 300.f;
    bool bHopAround = false;
    float TurnInDegrees = 25.f;
    float TurnInSeconds = 0.26f;
    float TurnInHeight = 36.f;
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
    float LaneAlignSpeed = 2400.f;
    float LaneMinGap = 260.f;

    // Crab legs, thrown weapons and camera.
    bool bLegsFromStart = false;
    float LegsOutHealthFraction = 0.333f;
    std::string LegsOutAttackID = "B20_legs_out";
    float LegsSpeedScale = 1.25f;
    float LegsCrackSeconds = 0.1f;
    std::vector<float> LegsFlickerSeconds = {0.42f, 0.58f, 0.7f, 0.81f, 0.92f};
    float SnapCrackLeadSeconds = 0.45f;
    float ThrownSpinDegreesPerSec = 1100.f;
    float FlyCueSeconds = 0.28f;
    float ThrowOffsetCm = 90.f;
    float ShoulderBackCm = 250.f;
    float ShoulderSideCm = 105.f;
    float ShoulderHeightCm = 42.f;
    float ShoulderLookHeightCm = 600.f;
    float ShoulderFOV = 94.f;
    float ShoulderGiantShare = 0.25f;

    // Reactions, shield and look.
    float FlinchSeconds = 0.32f;
    float HurtLineSeconds = 6.f;
    float ParriedLineSeconds = 9.f;
    float LowHealthFraction = 0.2f;
    float PlayerLowFraction = 0.3f;
    bool bSpeaks = true;
    float FacingLockFraction = 0.6f;
    float CounterWindowSeconds = 0.6f;
    float PostureBreakSeconds = 2.f;
    float CounterDamageMultiplier = 2.f;
    float ShieldDistance = 170.f;
    float ShieldHalfWidth = 240.f;
    float ShieldHeight = 700.f;
    int32 ShellColumns = 2;
    int32 ShellRows = 2;
    float ShieldRadius = 300.f;
    float SeamMinAngle = 110.f;
    float ShieldStandOff = 60.f;
    float SeamDistance = 300.f;
    float FractureDistance = 170.f;
    float TelegraphBrightness = 1.4f;
    float FloorWarningScale = 1.f;
    bool bDrawHitWarnings = true;

    // Water.
    std::vector<std::string> WaterHazards = {"Wave"};
    float WaterFloatHeightCm = 480.f;
    float WaterRiseRate = 4.f;
    float WaterDriftCmPerSec = 90.f;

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
                FloorWarningScale, bDrawHitWarnings, WaterHazards, WaterFloatHeightCm, WaterRiseRate,
                WaterDriftCmPerSec)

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

    // Events: every emitted cue, every hit result, the start of the false victory.
    TMulticastDelegate<AVordelBoss*, FName, const FAttackTiming&> OnCue;
    TMulticastDelegate<AVordelBoss*, const FAttackTiming&, int32, EBossHitResult> OnHitResult;
    TMulticastDelegate<AVordelBoss*> OnFalseVictory;

    // State machine.
    EBossState State = EBossState::Idle;
    float StateSeconds = 0.f;
    float StaggerSeconds = 0.f;

    // The running row.
    FAttackTiming CurrentAttack;
    float RowClock = 0.f;
    float RowLength = 0.f;
    // Rows started since creation; changes whenever a row starts.
    int32 AttackCount = 0;
    std::string LastAttackID;
    std::string LastFollowUpID;
    std::vector<FBossHitSlot> HitSlots;
    std::vector<FBossMoveState> MoveStates;
    // Hits whose impact went off without a perfect parry, each once.
    std::vector<int32> ImpactHits;
    int32 NextCueIndex = 0;
    // Perfect parries suffered during the running row.
    int32 ParryCount = 0;
    // A hit of the running row was guarded or landed.
    bool bPlayerTouched = false;

    // The row's one-shot steps.
    bool bSnapCrackDone = false;
    bool bSnapDone = false;
    bool bLineSaid = false;
    bool bLegsCrackDone = false;
    int32 LegsFlickerIndex = 0;
    bool bTimedHazardDone = false;
    bool bShieldHazard = false;
    bool bHazardThenDone = false;
    float HazardElapsed = 0.f;
    std::string CurrentHazard;
    bool bTopLaunched = false;
    FVector2D CutPointA = FVector2D(0, 0);
    FVector2D CutPointB = FVector2D(0, 0);
    bool bHasCutPointA = false;
    bool bHasCutPointB = false;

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

    // Health and posture.
    float Health = 12.f;
    // 0..1; a full bar breaks into a stagger.
    float Posture = 0.f;
    float LastHurtTime = -1000.f;

    // Phase.
    std::string PhaseName;
    std::string PendingEntryAttack;
    float PhaseIdleSeconds = 0.f;

    // Shield, time hold and targets.
    bool bShieldUp = false;
    float ShieldSeconds = 0.f;
    float LastShieldBlockTime = -1000.f;
    float LastSeamBreakTime = -1000.f;
    float SeamAngle = 180.f;
    bool bTimeHold = false;
    bool bHoldDone = false;
    float HoldSeconds = 0.f;
    TWeakObjectPtr<AVordelPlayerCharacter> HeldPlayer;
    bool bGlintStruck = false;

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
    bool bBodySlotApplied = false;
    bool bForkSlotApplied = false;

    // View.
    bool bForceRealityPending = false;
    bool bForceTo3D = true;
    float ForceRealityClock = 0.f;
    bool bPlayerWas3D = false;
    float LastViewChangeTime = -1000.f;
    float CameraBlend = 0.f;
    bool bCameraHookBound = false;
    bool bForcedThirdPerson = false;
    bool SavedThirdPerson = false;
    bool bForcedFirstPerson = false;
    bool SavedFirstPerson = true;

    // Body.
    float AirHeight = 0.f;
    bool bFloating = false;
    bool bFloatStarted = false;
    std::string SpecialPose;
    float FloatClock = 0.f;
    float TideCueCountdown = 0.f;
    bool bLegsOut = false;
    float LegsOutTime = -1000.f;
    float LastLandTime = -1000.f;
    float CrouchWeight = 0.f;
    float FlinchTime = -1000.f;
    float FlinchStrength = 0.f;
    FVector FlinchDirection = FVector(1, 0, 0);
    bool bVisualHidden = false;
    bool bVisualSuppressed = false;
    float ThrownSpin = 0.f;

    // Speech.
    float LastLineTime = -1000.f;
    float LastParriedLineTime = -1000.f;
    bool bLowLineSaid = false;
    bool bPlayerLowSaid = false;

    // Logs read and cleared by the checks.
    std::vector<FName> EmittedCues;
    std::vector<FName> SpokenLines;

    // Set once per fight when the false victory starts; the boss then stays Dead and plays it.
    bool bFalseVictory = false;
    // The legs-out row was started once and ended without bringing the legs out.
    bool bLegsOutTried = false;

    FBossUmbrellaTopFlight UmbrellaTopFlight;
    int32 BroodThrown = 0;
    int32 BroodThrownTotal = 0;
    std::vector<TWeakObjectPtr<AVordelBroodCrab>> Brood;
    // Last value written to vordel.Vfx.Style.
    int32 VfxStyle = 0;
    // Where the cue being emitted happens, while bUseCueLocation.
    FVector CueLocation = FVector::ZeroVector;
    bool bUseCueLocation = false;

private:
    void BuildShell();
    void StartViewForAttack(AVordelPlayerCharacter* Player);
    float GetWorldSeconds() const;
};
