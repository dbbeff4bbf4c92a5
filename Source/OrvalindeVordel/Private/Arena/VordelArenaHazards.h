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
class UDynamicMeshComponent;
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

// An arm's shape: the root's height, the direction it bends toward, and four joints, each X the
// distance along the arm from the root (cm), Y the bend (radians), Z the half width of the bend (cm).
struct FVordelClawPose
{
    float Height = -1500.f;
    float Yaw = 0.f;
    FVector Bends[4] = {FVector(0, 0, 100), FVector(0, 0, 100), FVector(0, 0, 100), FVector(0, 0, 100)};
    // A joint past the others that lays a lowered claw's curled fingers down on the deck instead of
    // through it (angle 0: none). Drawn and stood on; the hit boxes are measured without it.
    FVector Rest = FVector(0, 0, 100);
};

// The standable top of a lowered claw: Stations rows of Lanes world points.
struct FVordelClawSurface
{
    int32 Stations = 0;
    int32 Lanes = 0;
    std::vector<FVector> Points;
    std::vector<bool> Valid;
};

// An oriented box standing on the ground plane over a stretch of a claw: Center.Z is half its height,
// Extent half its length along Yaw, half its width and half its height.
struct FVordelClawBox
{
    FVector Center = FVector::ZeroVector;
    FVector Extent = FVector::ZeroVector;
    float Yaw = 0.f;
};

// One of the crab arms round the deck.
struct FVordelArenaClaw
{
    TObjectPtr<UStaticMeshComponent> Mesh;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    TObjectPtr<UDynamicMeshComponent> Solid;
    FVordelClawSurface Surface;
    float AngleDegrees = 0.f;
    FVector2D Base = FVector2D::ZeroVector;
    // The camera-side arms, which stay under the sea in the side view.
    bool bNear = false;
    float Phase = 0.f;
    // 0 Follow, 1 Blending, 2 Held, 3 Posed.
    uint8 State = 0;
    FVordelClawPose Pose;
    FVordelClawPose FromPose;
    FVordelClawPose ToPose;
    float BlendStart = 0.f;
    float BlendSeconds = 0.f;
    // 0 a smoothstep blend, 1 an accelerating fall.
    float BlendEaseIn = 0.f;
    uint8 BlendEndState = 0;
    float Warn = 0.f;
    float OutAmount = 0.f;
    bool bOut = false;
    // 0 waiting, 1 rising, 2 done.
    uint8 EmergeStep = 0;
    bool bSolid = false;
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
    FVordelClawPose StrikePose;
};

// One stab of the barrage; its times are seconds since the barrage started, but EndTime.
struct FVordelBarrageStab
{
    int32 Claw = -1;
    FVector2D Target = FVector2D::ZeroVector;
    float SurfaceHeight = 0.f;
    float MarkStart = 0.f;
    float StrikeTime = -1.f;
    bool bFalling = false;
    bool bStuck = false;
    bool bWithdrawn = false;
    float EndTime = 0.f;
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

    // The claw profile: Data/arena_claw_profile.json; without it no claw is ever solid.
    void LoadClawProfile();

    // The claws' coming out of the sea.
    void BeginEmerge();
    void RaiseClaws(bool bAtOnce);
    void ResetClaws();
    void TickEmerge(float Now);

    // The arms and their poses: VordelArenaClaws.cpp.
    void BuildClawArm(float AngleDegrees, bool bNear);
    void ApplyClawPose(FVordelArenaClaw& Claw);
    // The world point at Along cm from the root, Across to the arm's side and Up off its centre line.
    FVector GetArmPoint(const FVordelArenaClaw& Claw, const FVordelClawPose& Pose, double Along,
                        double Across, double Up) const;
    FVordelClawPose GetIdlePose(const FVordelArenaClaw& Claw, float Time) const;
    FVordelClawPose GetHiddenPose(const FVordelArenaClaw& Claw) const;
    FVordelClawPose GetRaisedPose(const FVordelArenaClaw& Claw, float Yaw) const;
    // Lies the arm's last stretch flat at centre-line height Height with its tip on Tip, the tip
    // curled by Curl radians from CurlStart cm before it (0: the finger's length and 40).
    FVordelClawPose GetReachPose(const FVordelArenaClaw& Claw, const FVector2D& Tip, float Height, float Curl,
                                 float CurlStart) const;
    FVordelClawPose GetStabPose(const FVordelArenaClaw& Claw, const FVector2D& Point, float Height) const;
    // Sets the pose's rest joint where its curled tip's centre line comes down to the height fingers
    // lying on the deck have, so the fingers lie there instead of going under it.
    void RestClawFingers(const FVordelArenaClaw& Claw, FVordelClawPose& Pose) const;
    static FVordelClawPose LerpClawPose(const FVordelClawPose& From, const FVordelClawPose& To, float Weight);
    void SetClawPose(FVordelArenaClaw& Claw, const FVordelClawPose& Target, float Seconds, float EaseIn,
                     uint8 EndState);
    void TickClaw(FVordelArenaClaw& Claw, float Now, float Dt);

    // The shells the player stands on and the boxes the strikes hit with.
    void SetClawSolid(FVordelArenaClaw& Claw, bool bOn);
    void BuildClawSurface(const FVordelArenaClaw& Claw, const FVordelClawPose& Pose,
                          FVordelClawSurface& Surface) const;
    void BuildFlatClawSurface(const FVordelArenaClaw& Claw, FVordelClawSurface& Surface) const;
    void BuildClawSolid(FVordelArenaClaw& Claw);
    // The highest shell under the point's horizontal place, when there is one.
    static bool GetSurfaceHeight(const FVordelClawSurface& Surface, const FVector& Point, float& OutHeight);
    std::vector<FVordelClawBox> GetClawBoxes(const FVordelArenaClaw& Claw, const FVordelClawPose& Pose) const;
    static bool FindClawBox(const std::vector<FVordelClawBox>& Boxes, const FVector& Point, float Radius,
                            int32* OutBox = nullptr);
    bool IsOverClaw(const FVordelArenaClaw& Claw, const FVector& Point, float Radius) const;
    void EjectPlayer(FVordelArenaClaw& Claw);
    // The side view's plain platforms in place of the measured shells; every frame from the flat view.
    void SetFlatPlatforms(bool bFlat, float HighHalfWidth, float LowHalfWidth);

    // The claw strikes: the slam, and the claws the tide lays down.
    void PlanClawStrikes(bool bHurts, float Warn, float Stagger, float Fall);
    bool StartClawSlam();
    void TickClawStrikes(float Now);
    bool IsBlockedByShield(FVordelClawStrike& Strike) const;
    void LandClawStrike(FVordelClawStrike& Strike);
    void ThrowBackClaw(FVordelClawStrike& Strike);
    void DrawClawFootprint(const FVordelClawStrike& Strike, float Brightness, bool bGold);
    void LiftClaws(float Seconds);
    void LiftClaw(int32 StrikeIndex, float Seconds);
    void EndClawStrikes();
    void TickClawStrikeSet(float Now);
    // The middle lane's shell height (cm) at Along cm from the tip.
    float GetProfileCentreHeight(float FromTip) const;

    // The barrage of stabs.
    void TickBarrage(float Now);
    int32 FindNearestClaw(const FVector2D& Point) const;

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
    // Out of range the claw, strike and mark queries answer a default record, -1, zero or false.
    const FVordelArenaClaw& GetClaw(int32 Index) const;
    FVector GetClawLocation(int32 Index, float Along) const;
    bool IsOnClaw(int32 Index, const FVector& Point, float& OutHeight) const;
    int32 GetStrikeClaw(int32 Strike) const;
    FVector2D GetStrikeTarget(int32 Strike) const;
    bool GetStrikeInfo(int32 Strike, float& OutTargetX, float& OutTopHeight, float& OutStartTime,
                       float& OutStrikeTime, bool& bOutLanded, bool& bOutDone, bool& bOutBlocked) const;
    bool IsStrikeThrownBack(int32 Strike) const;
    bool IsStrikeDown(int32 Strike) const;
    bool IsInsideClaw(const FVector& Point) const;
    int32 GetMarkClaw(int32 Stab) const;
    bool GetMark(int32 Stab, FVector2D& OutTarget, float& OutStrikeTime, bool& bOutStuck,
                 bool& bOutWithdrawn) const;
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
    std::vector<TObjectPtr<UStaticMeshComponent>> ClawMeshes;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> ClawMaterials;
    std::vector<TObjectPtr<UDynamicMeshComponent>> ClawSolids;

    // The claw profile, in model units.
    std::vector<float> ProfileHeights;
    int32 ProfileStations = 0;
    int32 ProfileLanes = 0;
    float AlongStart = 0.f;
    float AlongStep = 0.4f;
    float AcrossHalf = 6.5f;
    float AcrossStep = 0.5f;
    float NoSurface = -100.f;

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
    FVector2D SlamDirection = FVector2D::ZeroVector;
    bool bLifting = false;
    // The slam's step the player last stood on (-1: none), so a climb is told once a step.
    int32 StoodStep = -1;
    float LiftStartTime = 0.f;
    float LiftSeconds = 1.5f;
    bool bAutoLift = false;
    bool bHoldDown = false;
    bool bLiftNow = false;
    std::vector<FVordelBarrageStab> BarrageStabs;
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
    bool bFlatPlatforms = false;
    float FlatHalfWidthHigh = 232.f;
    float FlatHalfWidthLow = 272.f;
    bool bMuted = false;
    float EjectUntil = 0.f;
    bool bSetUp = false;

private:
    float Now() const;
    AVordelPlayerCharacter* GetPlayer() const;
    float GetPlayerBlend() const;
    // Once the claw arms are out: every hazard that waited for them, in the order asked.
    void StartWaitingHazards();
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
