// The boss check: a test boss on the deck plays her repertoire against a scripted player, one scenario
// after another, and every expectation of the fight becomes a PASS or FAIL line.
//
// A scenario is one step of the check base: its first phase places the player and the boss, the
// phases after it are the scenario's stages (a plain attack) or sub-steps (a staged routine), and its
// last phase gives back whatever the scenario took over. A scenario that outlives its budget ends
// through OnStepTimedOut, which gives those back too.
#pragma once

#include "Boss/VordelBoss.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Player/RealityComponent.h"
#include "VordelCheck.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class AVordelPlayerCharacter;
class USceneComponent;
class USkeletalMeshComponent;
class UVordelArenaHazardSubsystem;

// What the scripted player does for one hit of the running row.
enum class EVordelBossTestInput : uint8
{
    None = 0,
    Parry = 1,
    Guard = 2,
    Dash = 3,
    Jump = 4,
    BackOff = 5,
    SideStep = 6,
};

// The routine that runs a scenario; values as the scenario list numbers them.
enum class EVordelBossScenarioKind : int32
{
    Attack = 0,
    CutDuring = 1,
    ShellShield = 3,
    Glint = 13,
    TimeHeld = 16,
    ForkData = 17,
    Director = 24,
    Audio = 31,
    Chase = 32,
    FlowFalseVictory = 33,
    Supper = 34,
    Reality = 35,
    ArenaNoCut = 36,
    Movement = 40,
    LegsStaged = 41,
    LegsByHealth = 42,
    UmbrellaVanish = 43,
    BoomerangAxes = 44,
    FloatAndSlam = 45,
    UmbrellaTop = 46,
    Flinch = 47,
    ForkOverhead = 48,
    HeadLook = 49,
    Lines = 50,
    ArenaAttacks = 51,
    Retake = 52,
    TidalDivide = 53,
    ArenaAttacks2 = 54,
    BroodCarousel = 55,
    Plan = 56,
    Water = 57,
};

struct FVordelBossScenario
{
    std::string Name;
    std::string AttackRow;
    ERealityMode View = ERealityMode::Side2D;
    float StandOffCm = 300.f;
    std::vector<EVordelBossTestInput> Inputs;
    std::vector<EBossHitResult> Expected;
    // Health points, within 0.05; -1 where the routine checks no damage.
    float ExpectedDamage = 0.f;
    bool bExpectStagger = false;
    bool bCounter = false;
    std::string ShotName;
    // Cue tags she must send in this order; others may come between.
    std::vector<std::string> ExpectedCues;
    EVordelBossScenarioKind Kind = EVordelBossScenarioKind::Attack;
    bool bNoCut = false;
    float TimeBudgetSeconds = 30.f;

    FVordelBossScenario WithCues(std::vector<std::string> Cues) const;
};

// Holds the arena's hazard handlers while a scenario has put the check's own in their place.
class FVordelHazardHandlerSwap
{
public:
    using FRequest = std::function<bool(FName, UObject*)>;
    using FQuery = std::function<bool()>;

    // Keeps the subsystem's own pair (only the first time while holding) and installs these.
    void Install(UVordelArenaHazardSubsystem& Hazards, FRequest Request, FQuery Query);
    // Puts the kept pair back; nothing when nothing is held or the subsystem is gone.
    void GiveBack();
    bool IsHolding() const { return bHolding; }

private:
    TWeakObjectPtr<UVordelArenaHazardSubsystem> Subsystem;
    FRequest SavedRequest;
    FQuery SavedQuery;
    bool bHolding = false;
};

class UVordelBossTestSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelBossTestSubsystem, UWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
};

class AVordelBossTest : public AVordelCheck
{
    DECLARE_CLASS(AVordelBossTest, AVordelCheck)
public:
    AVordelBossTest();

    // The whole list before the filters: 136 in the Boss scene, one fewer in another scene, two
    // fewer without a scene.
    static std::vector<FVordelBossScenario> MakeScenarioList(const std::string& SceneName);
    // Keeps, in order, the scenarios with shots (and the flow scenario) when asked, then those whose
    // names hold one of the bar-separated pieces of Only; an empty Only filters nothing.
    static void FilterScenarios(std::vector<FVordelBossScenario>& Scenarios, bool bShotsOnly,
                                const std::string& Only);
    // Whether the seconds to a hit (or its reach estimate) fall in the input's window.
    static bool IsInInputWindow(EVordelBossTestInput Input, float Seconds);
    // What the damage line and the counter line allow.
    static bool IsWithinTolerance(float Expected, float Got);
    // The hit's name in the row, or "hit %d" past its hits.
    static std::string HitLabel(const FAttackTiming& Row, int32 Index);
    // True when the expected tags stand in the record in that order, others between; otherwise the
    // first tag not found after the previous one goes to OutMissing.
    static bool CuesInOrder(const std::vector<FName>& Record, const std::vector<std::string>& Expected,
                            std::string& OutMissing);
    // Degrees, 0 to 180, between where the head faces and the way to the player, both in the ground
    // plane.
    static float HeadFacingErrorDegrees(const FVector& HeadForward, const FVector& HeadToPlayer);

    // What the reach estimate needs of the moment, all distances planar.
    struct FReachMoment
    {
        // GetSecondsToHit for the hit.
        float BaseSeconds = 0.f;
        // 0 while the top winds up, its crossings while it flies, -1 when it is not out.
        int32 TopCrossing = -1;
        float ClosingSpeed = 0.f;
        float PlayerToTopCm = 0.f;
        float PlayerToBossCm = 0.f;
        float SlotToPlayerCm = 0.f;
        float ReleaseToPlayerCm = 0.f;
    };
    // When a travelling, following or spreading hit reaches the player; 1000 when it cannot be told
    // yet.
    static float EstimateReachSeconds(const FAttackHit& Hit, const FReachMoment& Moment);

protected:
    bool FindActors() override;
    std::vector<FStep> BuildSteps() override;
    std::string DescribeMissingSetup() const override;
    void OnStepTimedOut(int32 Step, int32 Phase, float ElapsedSeconds) override;
    std::string FormatSummary() const override;
    void Tick(float DeltaSeconds) override;

private:
    // The unit tests set a list of their own and reach the handlers.
    friend struct FVordelBossCheckTestAccess;

    bool TrySetUp();
    void HideSceneBosses();
    FStep MakeScenarioStep(int32 Index);
    std::vector<FPhase> AttackStages();
    std::vector<FPhase> StagedPhases(EVordelBossScenarioKind Kind);
    // A phase that restarts the stage clock when it is done.
    FPhase Stage(std::function<bool()> Body);

    void BeginStagedScenario(int32 Index);
    void PlaceForScenario(float StandOffCm, ERealityMode View);
    void EndScenario();
    const FVordelBossScenario& Current() const { return Scenarios[ScenarioIndex]; }
    float StageClock() const { return StampClock(); }
    bool IsBusy() const;

    void DriveInputs();
    float SecondsToReach(int32 HitIndex) const;
    void TurnToThreat();
    FVector ThreatLocation() const;
    void FacePoint(const FVector& Point);
    void TakeScenarioShots();
    void TakeShot(const std::string& Name);
    void CheckOutcomes();
    void StartCounter();
    void CheckCounter();

    void OnDefenseOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack);

    // Staged routines. Those of one phase keep their place in SubStep and answer true when done.
    FPhase Routine(bool (AVordelBossTest::*Step)());
    void NextSubStep();
    float SubStepClock() const { return Now() - SubStepStart; }
    bool StepCutDuring();
    bool StepDirector();
    bool StepFlow();
    bool StepAudio();
    bool StepForkData();
    bool StepSupper();
    bool StepForkOverhead();
    // Takes the boss back from the fight subsystem after the supper, with what its set-up changed.
    void EndSupperFight();
    bool StepReality();
    bool StepRetakeLooks();
    bool StepHeadLook();
    bool StepLines();
    bool StepLegsMoment();
    bool StepLegsByHealth();
    bool StepHopMovement();
    bool StepFractureHold();
    bool StepShellShield();
    bool StepVanish();
    bool StepBoomerangAxes();
    bool StepFloatAndSlam();
    bool StepGlint();
    bool StepWater();
    bool StepTidalDivide();
    bool StepPlan();
    bool StepArenaPartTwo();
    bool StepArenaHazards();
    // The counting provider: it answers every request with Grant and counts it.
    void InstallCountingHazards(UVordelArenaHazardSubsystem& Hazards, bool bGrant);
    // The recorded hazard names, each followed by a blank.
    std::string JoinRequestedHazards() const;
    bool StepUmbrellaTop();
    bool StepBroodCarousel();
    USceneComponent* FindBossPart(const char* PartName) const;
    // Walks the player straight at a ground point; true, with the move let go, once within the radius.
    bool WalkPlayerTo(double X, double Y, float RadiusCm);
    // Her rigged figure: the last of her skinned meshes with a "headfront" bone.
    USkeletalMeshComponent* FindBossFigure() const;
    float HeadYawError(const USkeletalMeshComponent& Figure) const;
    void AimViewAtHead(const USkeletalMeshComponent& Figure);
    void SnapshotCueCounts();
    int32 PlaysSinceSnapshot(const char* Cue) const;
    void CountFalseVictory(AVordelBoss* Defeated);
    void StrikeBoss(float Damage);
    std::vector<FPhase> ChasePhases();
    std::vector<FPhase> FlinchPhases();
    std::vector<FPhase> ArenaNoCutPhases();
    std::vector<FPhase> HeadLookPhases();

    TObjectPtr<AVordelBoss> Boss;
    TObjectPtr<AVordelPlayerCharacter> Player;

    std::vector<FVordelBossScenario> Scenarios;
    bool bScenariosBuilt = false;
    int32 ScenarioIndex = -1;
    // Steps before the first scenario's, and phases of a scenario's step before its first stage.
    static constexpr int32 SetUpSteps = 1;
    static constexpr int32 PlacementPhases = 1;

    std::vector<int32> HitInputStates;
    std::vector<bool> ImpactShotTaken;
    bool bWarningShotTaken = false;
    bool bRingsShotTaken = false;
    float DamageTaken = 0.f;
    float ArenaDamageTaken = 0.f;
    std::vector<EDefenseOutcome> Outcomes;

    FVector BossSpot = FVector(3000, 0, 150);
    float GroundZ = 95.f;
    std::string SceneName;
    int32 FixedFps = 0;
    bool bShoulder = false;
    float ClosingSpeed = 0.f;
    float LastDistance = 0.f;

    FVordelHazardHandlerSwap HazardHandlers;
    // What the check's own hazard providers answered and saw.
    std::vector<FName> RequestedHazards;
    int32 HazardCount = 0;
    FName LastHazardName;
    float HazardStamp = -1000.f;
    bool bGrantHazards = false;

    int32 SubStep = 0;
    float SubStepStart = 0.f;
    // The director's phase, whether she ran last frame, the legs seen, the false-victory events.
    int32 DirectorPhase = 0;
    bool bWasRunning = false;
    bool bLegsSeen = false;
    bool bFalseVictoryBound = false;
    int32 FalseVictoryEvents = 0;
    float LastStrikeTime = 0.f;
    std::map<std::string, int32> CueCountBaseline;

    // What the hop routine gathers while she moves.
    struct FHopWatch
    {
        float StartDistance = 0.f;
        float Nearest = 0.f;
        float HighestLift = 0.f;
        float Sideways = 0.f;
        float AirSeconds = 0.f;
        float DeepestWeight = 0.f;
        int32 FramesOutside = 0;
        int32 HopsAtStart = 0;
        int32 Dashes = 0;
        bool bWasDashing = false;
        // World time her first dash was seen.
        float FirstDashTime = -1.f;
        FVector Last = FVector::ZeroVector;
    };
    FHopWatch HopWatch;
    // What the umbrella top routine gathers while the top is out.
    struct FTopWatch
    {
        float MinX = 1e9f;
        float MaxX = -1e9f;
        float Farthest = 0.f;
        float Fastest = 0.f;
        FVector Last = FVector::ZeroVector;
        bool bKnown = false;
        FVector FlipAt = FVector::ZeroVector;
    };
    FTopWatch TopWatch;
    // What the water routine keeps over its three runs.
    struct FWaterWatch
    {
        float LastRequestTime = -1000.f;
        int32 Runs = 0;
        std::vector<std::string> WaysDown;
        float LowestLift = 1e9f;
        bool bFloatChecked = false;
        // 0 none, 1 pending, 2 taken.
        int32 DiveShot = 0;
    };
    FWaterWatch WaterWatch;
    float FloatTop = 0.f;
    float HoldClock = 0.f;
    int32 HoldCuts = 0;
    float ShieldWalkStartAngle = 0.f;
    bool bSideBlowMade = false;

    // What the supper routine keeps from before the cut.
    struct FSupperWatch
    {
        FVector PlayerDeck = FVector::ZeroVector;
        FVector BossDeck = FVector::ZeroVector;
        bool bGrade = false;
        FVector4 Grade = FVector4(1, 1, 1, 1);
        float NearClip = 0.f;
        float StartHealth = 0.f;
        float MaxHP = 12.f;
        float LeapChance = 0.3f;
        float AggroRange = 1100.f;
        FVector MoveCenter = FVector::ZeroVector;
        float MoveRadius = 1500.f;
        bool bUseSpawnAsMoveCenter = true;
    };
    FSupperWatch SupperSaved;
    // What the fork routine keeps of the view from before the row.
    struct FForkWatch
    {
        bool bShoulder = false;
        bool bGradeA = false;
        bool bGradeB = false;
    };
    FForkWatch ForkSaved;

    // What a stage remembers between frames.
    float HeldValue = 0.f;
    FVector HeldPoint = FVector::ZeroVector;
};
