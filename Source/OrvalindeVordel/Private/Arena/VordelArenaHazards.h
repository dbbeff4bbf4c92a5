// The arena's hazards and the channel through which the boss asks for them by name. The hazards actor
// owns the water the boss calls up (the tide's three staggered strips, the tidal divide round its dry
// channel, the flood of a collapsing stair), the sheet and sprays that draw it, the strikes it deals
// through an invisible attacker, and the claws' coming out of the sea. The claw arms themselves are
// not built yet: every claw hazard is refused at the request, so the boss plays its fallback.
#pragma once

#include "Boss/VordelHazardRequests.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Actor.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"
#include "VordelFighting.h"

#include <functional>
#include <string>
#include <vector>

class AVordelArenaDirector;
class AVordelArenaStriker;
class AVordelBoss;
class AVordelPlayerCharacter;
class UMaterialInstanceDynamic;
class UStaticMesh;
class UStaticMeshComponent;
class UVordelAttackShapes;
struct FAttackTiming;

enum class EVordelArenaHazard : uint8
{
    None = 0,
    ClawSlam = 1,
    Wave = 2,
    ClawBarrage = 3,
    TidalDivide = 4,
};
UENUM_NAMES(EVordelArenaHazard, None, ClawSlam, Wave, ClawBarrage, TidalDivide)

// The blow a hazard deals to the player.
struct FVordelArenaStrikeRow
{
    std::string AttackID;
    std::string AttackName;
    bool Parryable = true;
    float DamageHP = 1.0f;
    float GhostFraction = 0.5f;
    float GuardMultiplier = 0.4f;
    UPROPERTIES(AttackID, AttackName, Parryable, DamageHP, GhostFraction, GuardMultiplier)
};

struct FVordelArenaClawTuning
{
    float ArmLengthCm = 5600.f;
    float CrossScale = 22.f;
    float BaseRadiusCm = 3450.f;
    std::vector<float> FarAnglesDegrees;
    float RimClearCm = 330.f;
    float FingerLengthCm = 640.f;
    float ClawLengthCm = 1560.f;
    float IdleHeightCm = 1150.f;
    float IdleSwayDegrees = 7.f;
    float IdleSwaySeconds = 5.5f;
    float NearRiseSeconds = 1.1f;
    float EmergeAtBossHealthFraction = 0.667f;
    float EmergeRiseSeconds = 1.3f;
    float EmergeStaggerSeconds = 0.3f;
    float EmergeHoldSeconds = 0.55f;
    float StandFromTipCm = 1090.f;
    float StandCurlAfterCm = 220.f;
    float StandCurlDegrees = 45.f;
    UPROPERTIES(ArmLengthCm, CrossScale, BaseRadiusCm, FarAnglesDegrees, RimClearCm, FingerLengthCm,
                ClawLengthCm, IdleHeightCm, IdleSwayDegrees, IdleSwaySeconds, NearRiseSeconds,
                EmergeAtBossHealthFraction, EmergeRiseSeconds, EmergeStaggerSeconds, EmergeHoldSeconds,
                StandFromTipCm, StandCurlAfterCm, StandCurlDegrees)
};

struct FVordelArenaSlamTuning
{
    FVordelArenaStrikeRow Strike;
    float WarnSeconds = 1.3f;
    float StaggerSeconds = 0.4f;
    float FallSeconds = 0.24f;
    float HoldSeconds = 8.0f;
    float LiftSeconds = 1.5f;
    std::vector<float> TopHeightsCm;
    float SpacingCm = 430.f;
    float LeadCm = 0.f;
    float BounceSeconds = 0.5f;
    UPROPERTIES(Strike, WarnSeconds, StaggerSeconds, FallSeconds, HoldSeconds, LiftSeconds, TopHeightsCm,
                SpacingCm, LeadCm, BounceSeconds)
};

struct FVordelArenaWaveTuning
{
    FVordelArenaStrikeRow Strike;
    float ClawDownSeconds = 1.6f;
    float WarnSeconds = 2.2f;
    float SpeedCmPerSecond = 1500.f;
    float HeightCm = 150.f;
    float CrestHeightCm = 640.f;
    float ThicknessCm = 320.f;
    std::vector<float> StripDelaysSeconds;
    float CollapseStepSeconds = 2.4f;
    float FloodHurtSeconds = 1.1f;
    float FloodDrainSeconds = 1.4f;
    float LiftSeconds = 1.6f;
    UPROPERTIES(Strike, ClawDownSeconds, WarnSeconds, SpeedCmPerSecond, HeightCm, CrestHeightCm, ThicknessCm,
                StripDelaysSeconds, CollapseStepSeconds, FloodHurtSeconds, FloodDrainSeconds, LiftSeconds)
};

struct FVordelArenaBarrageTuning
{
    FVordelArenaStrikeRow Strike;
    int32 Strikes = 6;
    float MarkSeconds = 0.95f;
    float IntervalSeconds = 1.15f;
    float FallSeconds = 0.16f;
    float StuckSeconds = 0.45f;
    float WithdrawSeconds = 0.8f;
    float RadiusCm = 230.f;
    UPROPERTIES(Strike, Strikes, MarkSeconds, IntervalSeconds, FallSeconds, StuckSeconds, WithdrawSeconds,
                RadiusCm)
};

struct FVordelArenaDivideTuning
{
    FVordelArenaStrikeRow Strike;
    int32 Rounds = 2;
    float WarnSeconds = 1.2f;
    float RiseSeconds = 0.3f;
    float HoldSeconds = 1.2f;
    float FallSeconds = 0.6f;
    float RestSeconds = 0.25f;
    float LevelCm = 760.f;
    float ChannelHalfWidthCm = 240.f;
    float ChannelDistanceCm = 620.f;
    float WallCm = 70.f;
    UPROPERTIES(Strike, Rounds, WarnSeconds, RiseSeconds, HoldSeconds, FallSeconds, RestSeconds, LevelCm,
                ChannelHalfWidthCm, ChannelDistanceCm, WallCm)
};

struct FVordelArenaHazardTuning
{
    FVordelArenaClawTuning Claws;
    FVordelArenaSlamTuning ClawSlam;
    FVordelArenaWaveTuning Wave;
    FVordelArenaBarrageTuning ClawBarrage;
    FVordelArenaDivideTuning TidalDivide;
    UPROPERTIES(Claws, ClawSlam, Wave, ClawBarrage, TidalDivide)

    // The record defaults plus the values no field default gives: the claw bays, the stair's tops,
    // the strips' stagger and the four blows.
    static FVordelArenaHazardTuning BuiltIn();
};

// A claw arm as the water sees it. The arms are not built yet, so the list stays empty in play.
struct FVordelArenaClaw
{
    FVector Base = FVector::ZeroVector;
    bool bFar = true;
    bool bOut = false;
    bool bEmergeDone = false;
    bool bSolidOn = false;
    float Warn = 0.f;
};

// One claw coming down onto the deck, lying there or lifting.
struct FVordelClawStrike
{
    int32 Claw = -1;
    FVector2D Target = FVector2D::ZeroVector;
    FVector2D Tip = FVector2D::ZeroVector;
    float Height = 100.f;
    float TopHeight = 100.f;
    float StartTime = 0.f;
    float StrikeTime = 0.f;
    float FallSeconds = 0.24f;
    bool bHurts = true;
    bool bFalling = false;
    bool bLanded = false;
    bool bDone = false;
    bool bBlocked = false;
    bool bThrownBack = false;
    bool bRecoiling = false;
    float ThrownBackTime = 0.f;
    FVector ShieldPoint = FVector::ZeroVector;
    // One bit per wave strip that has splashed against this claw.
    uint8 WaveSplashFlags = 0;
};

struct FVordelScheduledHazard
{
    float Time = 0.f;
    uint8 Kind = 0;
};

// One strip of the tide: its three sprays and where and when its front sets off.
struct FVordelWaveStrip
{
    TObjectPtr<UStaticMeshComponent> SprayA;
    TObjectPtr<UMaterialInstanceDynamic> SprayAMaterial;
    TObjectPtr<UStaticMeshComponent> SprayB;
    TObjectPtr<UMaterialInstanceDynamic> SprayBMaterial;
    TObjectPtr<UStaticMeshComponent> SprayC;
    TObjectPtr<UMaterialInstanceDynamic> SprayCMaterial;
    float CentreY = 0.f;
    float HalfWidth = 1000.f;
    float StartTime = 0.f;
    bool bHitDone = false;
    bool bRiseCued = false;
    bool bCrashed = false;
    bool bPassed = false;
    uint32 ClawSplashBits = 0;
};

// One burst of spray thrown by a crash, a blow or a wall.
struct FVordelSplash
{
    TObjectPtr<UStaticMeshComponent> SprayA;
    TObjectPtr<UMaterialInstanceDynamic> SprayAMaterial;
    TObjectPtr<UStaticMeshComponent> SprayB;
    TObjectPtr<UMaterialInstanceDynamic> SprayBMaterial;
    float StartTime = -100.f;
    bool bActive = false;
};

struct FVordelDivideRound
{
    float Start = 0.f;
    float RiseStart = 0.f;
    float FallStart = 0.f;
    float End = 0.f;
    float ChannelX = 0.f;
    bool bWarned = false;
    bool bRisen = false;
    bool bFalling = false;
    bool bStruck = false;
    float NextStrikeTime = 0.f;
};

class AVordelArenaHazards : public AActor
{
    DECLARE_CLASS(AVordelArenaHazards, AActor)
public:
    AVordelArenaHazards();

    // The hazards actor of the context's world, or null.
    static AVordelArenaHazards* Find(const UObject* WorldContext);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Reads the tuning, builds the water and the striker and reads the forced schedule; once.
    void Setup(AVordelArenaDirector* InArena);
    // Data/arena_hazards.json over the built-in values; the built-in values alone when it is missing
    // or not valid.
    void LoadHazardData();

    // The request channel.
    bool RequestHazard(FName Hazard, UObject* InRequester);
    bool StartHazard(EVordelArenaHazard Kind);
    bool IsAnyHazardActive() const;
    bool IsHazardRunning(EVordelArenaHazard Kind) const;
    // The kind a hazard name asks for (stairs are claw slams); None for a name no hazard has.
    static EVordelArenaHazard KindOfName(FName Hazard);
    static const char* NameOfKind(EVordelArenaHazard Kind);

    // The claws' coming out of the sea.
    void BeginEmerge();
    void RaiseClaws(bool bAtOnce);
    void ResetClaws();
    void TickEmerge(float Now);

    // The claw strikes the water reads; without arms nothing is planned.
    void PlanClawStrikes(bool bHurts, float Warn, float Stagger, float Fall);
    void LiftClaws(float Seconds);
    void LiftClaw(int32 StrikeIndex, float Seconds);
    void EndClawStrikes();
    void TickClawStrikeSet(float Now);

    // The tide and its stairs.
    bool StartWave();
    void TickWave(float Now);
    void EndWave();
    void HideWaveSprays();

    // The tidal divide.
    bool StartTidalDivide();
    void TickDivide(float Now);
    float ChooseDivideChannel(int32 Round);
    float GetDivideWaterHeight() const;

    // The water surface and splashes.
    void BuildWater();
    void TickWaterSurface(float Dt);
    void SpawnSplash(const FVector& Place, float Strength, bool bSparks);

    // Strikes reach the player through the striker.
    static FAttackTiming BuildStrikeAttack(const FVordelArenaStrikeRow& Row, float Windup);
    void DeliverStrike(const FVordelArenaStrikeRow& Row, float Windup);
    void ReportDodge(const FVordelArenaStrikeRow& Row, float Windup);
    void RecordOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack);

    // Queries.
    float GetHazardElapsed(EVordelArenaHazard Kind) const;
    bool IsBusy() const;
    bool IsWaveUp() const;
    float GetTimeToNextStrike() const;
    bool IsSafeAt(const FVector& Point) const;
    float GetClawHeightAt(const FVector& Point) const;
    int32 CountActiveClaws() const;
    // The strip's front X and start time; 0 for an index out of range.
    float GetWaterAtIndex(int32 Strip) const;
    float GetStripTime(int32 Strip) const;
    float GetWaterHeightAt(double X, double Y) const;
    bool GetWaterSurface(float& OutFront, float& OutDirection, float& OutIntensity) const;
    float GetWaterLevel() const;
    AVordelBoss* FindBoss() const;

    // Plays a cue at a place, unless the arena is hidden.
    void PlayCueAt(FName Cue, const FVector& Place) const;
    float GetDeckRadius() const;

    // Components and the set.
    std::vector<TObjectPtr<UStaticMeshComponent>> WaveMeshes;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> WaveMaterials;
    TObjectPtr<AVordelArenaDirector> Director;
    TObjectPtr<AVordelArenaStriker> Striker;
    TObjectPtr<UVordelAttackShapes> Shapes;

    uint8 ClawsState = 0;
    float EmergeStartTime = 0.f;
    bool bEmergeRequested = false;
    bool bResetPending = false;
    TWeakObjectPtr<AVordelBoss> CachedBoss;
    float LastBossHealth = -1.f;
    std::vector<uint8> PendingHazards;
    std::vector<FVordelScheduledHazard> ScheduledHazards;
    bool bStairPending = false;
    bool bCollapsingStair = false;
    bool bClawSlamRunning = false;
    bool bWaveRunning = false;
    bool bBarrageRunning = false;
    bool bDivideRunning = false;
    float ClawSlamStartTime = 0.f;
    float WaveStartTime = 0.f;
    float BarrageStartTime = 0.f;
    float DivideStartTime = 0.f;
    std::vector<FVordelClawStrike> ClawStrikes;
    bool bLifting = false;
    float LiftStartTime = 0.f;
    float LiftSeconds = 1.5f;
    bool bAutoLift = false;
    bool bHoldDown = false;
    bool bLiftNow = false;
    bool bWarmUp = false;
    bool bWarmUpDone = false;
    float SpawnTime = 0.f;

    // The tide.
    std::vector<FVordelWaveStrip> WaveStrips;
    float WaveDirection = 1.f;
    bool bWavePassed = false;
    bool bCollapseArmed = false;
    bool bCollapsing = false;
    float CollapseStartTime = 0.f;
    float CollapseEndTime = 0.f;
    int32 CollapsedCount = 0;
    float NextFloodHurtTime = 0.f;
    float LastDryTime = 0.f;
    float FloodTarget = 0.f;
    float FloodRate = 6.f;
    FLinearColor WaveFronts[3] = {FLinearColor(1e9f, 0, 0, 1000), FLinearColor(1e9f, 0, 0, 1000),
                                  FLinearColor(1e9f, 0, 0, 1000)};

    // The divide.
    std::vector<FVordelDivideRound> DivideRounds;
    // Channel X, half width, level, wall.
    FLinearColor DivideShape = FLinearColor(0, 240, 0, 70);
    // Rise start, rise seconds, fall start, fall seconds.
    FLinearColor DivideTimes = FLinearColor(1e9f, 0.3f, 1e9f, 0.6f);
    int32 DivideRound = -1;
    float NextDivideSprayTime = 0.f;
    float DivideSide = 1.f;
    FRandomStream DivideRandom{2417};

    // The water.
    TObjectPtr<UStaticMeshComponent> WaterSheetMesh;
    TObjectPtr<UStaticMeshComponent> SideWaterMesh;
    TObjectPtr<UMaterialInstanceDynamic> WaterSheetMaterial;
    TObjectPtr<UMaterialInstanceDynamic> SideWaterMaterial;
    std::vector<FVordelSplash> Splashes;
    int32 NextSplash = 0;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> BrightSprayMaterials;
    float SprayBlend = -1.f;
    FLinearColor BrightSprayColor = FLinearColor(2.5f, 2.65f, 3.3f, 1.f);
    float FloodLevel = 0.f;
    bool bWaterShown = false;

    std::vector<FVordelArenaClaw> Claws;
    FVordelArenaHazardTuning Tuning = FVordelArenaHazardTuning::BuiltIn();
    TWeakObjectPtr<UObject> Requester;
    std::vector<uint8> Outcomes;
    int32 StrikesReached = 0;
    std::vector<FName> ForcedHazards;
    float ForcedEvery = 14.f;
    float ForcedGap = 3.f;
    float ForcedFirst = 6.f;
    int32 ForcedIndex = 0;
    float EmergeAt = -1.f;
    bool bMuted = false;
    bool bSetUp = false;

private:
    float Now() const;
    AVordelPlayerCharacter* GetPlayer() const;
    float GetPlayerBlend() const;
    int32 CountFarClaws() const;
    UStaticMeshComponent* MakeWaterMesh(UStaticMesh* Mesh, UMaterialInstanceDynamic* Material);
    UMaterialInstanceDynamic* MakeSprayMaterial(bool bBright, const FLinearColor& Cells, const FVector& Vel,
                                                const FVector2D& Size, float Life, float Fade);
    void FadeSplashes(float Now);
    void PlaceFloorBox(float CentreX, float CentreY, float LengthX, float LengthY, const FLinearColor& Color);
};

// The invisible attacker in whose name the hazards strike the player.
class AVordelArenaStriker : public AActor, public IVordelAttacker
{
    DECLARE_CLASS(AVordelArenaStriker, AActor)
public:
    AVordelArenaStriker();
    void OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack) override;

    TWeakObjectPtr<AVordelArenaHazards> Hazards;
};
