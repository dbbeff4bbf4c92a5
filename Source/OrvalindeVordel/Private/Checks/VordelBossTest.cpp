/*
 * Plays scripted attacks and routines of a boss against the real player pawn and checks how every
 * listed blow is resolved. The subsystem spawns the check, TrySetUp waits for the pawn, puts the
 * scene's bosses aside and spawns one of its own, and BuildSteps turns each scenario into a step
 * of placement, body and quiet-down. In an attack, DriveInputs times its presses by the boss's hit
 * clock, OnDefenseOutcome gathers the damage, and CheckOutcomes judges the result. The same boss
 * and pawn serve every scenario, so placement has to undo whatever the one before it changed.
 */
#include "Checks/VordelBossTest.h"

#include "Boss/VordelHazardRequests.h"
#include "Core/Algo.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "VordelCheckRegistry.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelBossTestSubsystem)
IMPLEMENT_CLASS(AVordelBossTest)

namespace
{
// The subsystem below spawns the check; the registration carries its switch and keeps the story's
// saves of a run that hands the world to the scene flow apart from the player's own.
const bool bRegistered = VordelCheckRegistry::Register(
    {{"VordelBossTest"}, EVordelCheckStart::WorldBegin, nullptr, true, "VordelBossTest"});

// The file name given here holds only until TrySetUp swaps in a report named after the scene and
// frame rate; a run whose set-up never succeeds keeps this one.
FVordelCheckReportStyle MakeStyle()
{
    FVordelCheckReportStyle Style;
    Style.LogTag = "VORDEL_BOSSTEST";
    Style.Folder = "BossTest";
    Style.FileName = "results_fps0.txt";
    return Style;
}

// Any state other than these two counts as not running, so an attack is over for the check as soon
// as she leaves Active, even if she is still recovering.
bool IsRunning(EBossState State)
{
    return State == EBossState::Windup || State == EBossState::Active;
}

// Height is left out, so a jump or a difference in actor origins does not change the reach
// estimates.
float PlanarDistance(const FVector& A, const FVector& B)
{
    return static_cast<float>(FVector(A.X - B.X, A.Y - B.Y, 0).Size());
}

// Brings an angle into -180 up to, but not including, 180: 200 becomes 380, then 20, then -160.
// fmod keeps the sign of its input, so -200 gives -20 and needs the added turn to end at 160.
float WrapDegrees(float Degrees)
{
    Degrees = std::fmod(Degrees + 180.f, 360.f);
    if (Degrees < 0.f)
    {
        Degrees += 360.f;
    }
    return Degrees - 180.f;
}

// Time the set-up waits before it looks for the player, so the scene has settled.
constexpr float SetUpWaitSeconds = 2.f;
} // namespace

// Works on a copy, so a base scenario can be shared between entries. The new cues go behind those
// already there, and their order matters because CuesInOrder matches them in sequence.
FVordelBossScenario FVordelBossScenario::WithCues(std::vector<std::string> Cues) const
{
    FVordelBossScenario Copy = *this;
    Copy.ExpectedCues.insert(Copy.ExpectedCues.end(), Cues.begin(), Cues.end());
    return Copy;
}

void FVordelHazardHandlerSwap::Install(UVordelArenaHazardSubsystem& Hazards, FRequest Request, FQuery Query)
{
    // A second install on the same subsystem skips the save: the handlers in place are then this
    // swap's own, and saving them would lose the originals.
    if (!bHolding || Subsystem.Get() != &Hazards)
    {
        // Must come before the saves below, which overwrite the handlers still owed to the
        // previous subsystem.
        GiveBack();
        Subsystem = &Hazards;
        SavedRequest = Hazards.RequestHandler;
        SavedQuery = Hazards.QueryHandler;
        bHolding = true;
    }
    Hazards.RequestHandler = std::move(Request);
    Hazards.QueryHandler = std::move(Query);
}

// Does nothing when no swap is held, so EndScenario can call it after scenarios that installed
// none, and more than once.
void FVordelHazardHandlerSwap::GiveBack()
{
    if (!bHolding)
    {
        return;
    }
    bHolding = false;
    if (UVordelArenaHazardSubsystem* Hazards = Subsystem.Get())
    {
        Hazards->RequestHandler = std::move(SavedRequest);
        Hazards->QueryHandler = std::move(SavedQuery);
    }
    // Also releases whatever the saved handlers hold when the subsystem was gone and nothing was
    // moved out of them.
    SavedRequest = nullptr;
    SavedQuery = nullptr;
    Subsystem = nullptr;
}

bool UVordelBossTestSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    return Super::ShouldCreateSubsystem(Outer) && FParse::Param(FCommandLine::Get(), "VordelBossTest");
}

void UVordelBossTestSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // A failed spawn leaves no check actor to report it, so it is logged here.
    if (!InWorld.SpawnActor<AVordelBossTest>(AVordelBossTest::StaticClass(), FTransform::Identity))
    {
        UE_LOG(LogVordel, Error, "VORDEL_BOSSTEST the boss check could not be spawned; no boss check runs");
    }
}

AVordelBossTest::AVordelBossTest() : AVordelCheck(MakeStyle())
{
    // Has to stay well above SetUpWaitSeconds, before which TrySetUp refuses to start. BuildSteps
    // gives its first step one second more, 16 in all.
    SetupTimeoutSeconds = 15.f;
}

std::string AVordelBossTest::DescribeMissingSetup() const
{
    return "player pawn or test boss missing";
}

std::string AVordelBossTest::FormatSummary() const
{
    return Str::Printf("RESULT: %d passed, %d failed (fixed %d fps, %d scenarios)", Report.NumPassed(),
                       Report.NumFailed(), FixedFps, Num(Scenarios));
}

// The flag makes the set-up succeed only once; running it again would spawn a second boss and bind
// OnDefenseOutcome twice, doubling the damage counted.
bool AVordelBossTest::FindActors()
{
    return bScenariosBuilt || TrySetUp();
}

// Meant to be called again until it returns true. Before the pawn has its three components and the
// wait is over it changes nothing but the Player pointer.
bool AVordelBossTest::TrySetUp()
{
    UWorld* World = GetWorld();
    Player = AVordelPlayerCharacter::GetPlayer(this);
    AVordelPlayerCharacter* Pawn = Player.Get();
    if (!World || !Pawn || !Pawn->Reality || !Pawn->Combat || !Pawn->Health || Now() < SetUpWaitSeconds)
    {
        return false;
    }
    const auto* Mode = Cast<AVordelGameMode>(World->GetAuthGameMode());
    const AVordelSceneBuilder* Scene = Mode ? Mode->GetActiveScene() : nullptr;
    SceneName = Scene ? Scene->GetSceneName().ToString() : std::string();
    // Must run before the spawn below: it switches off every boss in the world, which would
    // include the test's own, and it also sets BossSpot.
    HideSceneBosses();
    // The player is put down 55 cm below the boss's actor location: with BossSpot at Z 155,
    // GroundZ is 100.
    GroundZ = static_cast<float>(BossSpot.Z) - 55.f;
    // A yaw of 180 faces her down the X axis, towards the side where PlaceForScenario puts the
    // player.
    Boss =
        World->SpawnActor<AVordelBoss>(AVordelBoss::StaticClass(), FTransform(FRotator(0, 180, 0), BossSpot));
    if (!Boss)
    {
        return false;
    }
    Boss->bAutoAttack = false;
    if (APlayerController* Controller = Pawn->GetController<APlayerController>())
    {
        // Keeps real keys and mouse out of the run; the check calls the pawn's input methods
        // directly.
        Pawn->DisableInput(Controller);
    }
    Pawn->Combat->OnDefenseOutcome.AddUObject(this, &AVordelBossTest::OnDefenseOutcome);
    // Only labels the report, the summary and the picture folder; nothing here sets the frame
    // rate.
    FParse::Value(FCommandLine::Get(), "fps=", FixedFps);
    bShoulder = FParse::Param(FCommandLine::Get(), "VordelBossTestShoulder");

    FVordelCheckReportStyle Style = MakeStyle();
    // A scene called Boss at 60 gives results_Boss_fps60.txt, and no scene gives
    // results_fps60.txt, so runs at different rates do not overwrite each other.
    Style.FileName =
        Str::Printf("results_%s%sfps%d.txt", SceneName.c_str(), SceneName.empty() ? "" : "_", FixedFps);
    // Replaces the whole report, so results recorded before this point would be lost.
    Report = FVordelCheckReport(Style);

    if (Scenarios.empty())
    {
        std::string Only;
        FParse::Value(FCommandLine::Get(), "VordelBossTestOnly=", Only);
        Scenarios = MakeScenarioList(SceneName);
        FilterScenarios(Scenarios, FParse::Param(FCommandLine::Get(), "VordelBossTestShots"), Only);
    }
    bScenariosBuilt = true;
    UE_LOG(LogVordel, Display, "VORDEL_BOSSTEST %d scenarios in %s", Num(Scenarios),
           SceneName.empty() ? "no scene" : SceneName.c_str());
    return true;
}

void AVordelBossTest::HideSceneBosses()
{
    const bool bScene = !SceneName.empty();
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        AVordelBoss* SceneBoss = *It;
        // Only a boss that can do harm gives the spot, and the last one found wins. All are marked
        // harmless below, so a repeated set-up finds none and keeps the spot from the first pass.
        // Without a scene BossSpot keeps its preset value.
        if (bScene && !SceneBoss->bHarmless)
        {
            BossSpot = SceneBoss->GetActorLocation();
        }
        SceneBoss->SetActorTickEnabled(false);
        SceneBoss->SetActorHiddenInGame(true);
        SceneBoss->SetActorEnableCollision(false);
        SceneBoss->bHarmless = true;
    }
}

std::vector<AVordelCheck::FStep> AVordelBossTest::BuildSteps()
{
    std::vector<FStep> Steps;
    // An empty list is recorded as a failure, so a mistyped filter cannot look like a run in which
    // everything passed.
    if (Scenarios.empty())
    {
        Check(false, "setup", "no scenarios match -VordelBossTestOnly");
        return Steps;
    }
    // The base's first step counts from the check's begin play; this one takes the set-up's wait, so
    // the first scenario's budget starts with the scenario.
    Steps.push_back(FStep{"set-up", {Do([] {})}, SetupTimeoutSeconds + 1.f});
    // OnStepTimedOut finds the scenario by subtracting SetUpSteps from the step number, so that
    // constant must match the number of steps pushed before this loop.
    for (int32 I = 0; I < Num(Scenarios); ++I)
    {
        Steps.push_back(MakeScenarioStep(I));
    }
    return Steps;
}

AVordelCheck::FStep AVordelBossTest::MakeScenarioStep(int32 Index)
{
    const FVordelBossScenario& Scenario = Scenarios[Index];
    FStep Step;
    Step.Name = Scenario.Name;
    Step.BudgetSeconds = Scenario.TimeBudgetSeconds;
    // Placement is a phase and not done here, because all steps are built up front while the boss
    // and pawn can only stand ready for one scenario at a time.
    Step.Phases.push_back(Do([this, Index] { BeginStagedScenario(Index); }));
    std::vector<FPhase> Body =
        Scenario.Kind == EVordelBossScenarioKind::Attack ? AttackStages() : StagedPhases(Scenario.Kind);
    Step.Phases.insert(Step.Phases.end(), Body.begin(), Body.end());
    // A scenario ends once the arena's water and claws that its rows called have gone quiet, so that
    // they reach no player of the next one; her own choice never calls the arena while it is busy.
    Step.Phases.push_back(
        [this]
        {
            // Comes before the query, so that a query handler installed by the scenario is no
            // longer in place when the arena is asked. The phase repeats while the arena is busy,
            // which EndScenario tolerates.
            EndScenario();
            const UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
            // Without a hazard subsystem the arena counts as quiet and the step ends.
            return !(Hazards && Hazards->Query());
        });
    return Step;
}

// Wraps a body that returns true when it is done. The stamp on completion makes the next stage's
// StageClock count from there, so the waits in AttackStages are relative to the stage before.
AVordelCheck::FPhase AVordelBossTest::Stage(std::function<bool()> Body)
{
    return [this, Body = std::move(Body)]
    {
        if (!Body())
        {
            return false;
        }
        Stamp();
        return true;
    };
}

// Measures the threat before the base tick, so inputs driven from there see this frame's speed.
// Coming from 400 to 390 cm in 0.02 s gives 500 cm/s; a threat moving away gives a negative value,
// and a frame of almost no length gives 0 instead of a division by nearly zero.
void AVordelBossTest::Tick(float DeltaSeconds)
{
    if (bScenariosBuilt && Boss && Player && !IsFinished())
    {
        const float Distance = PlanarDistance(ThreatLocation(), Player->GetActorLocation());
        ClosingSpeed = DeltaSeconds > 0.0001f ? (LastDistance - Distance) / DeltaSeconds : 0.f;
        LastDistance = Distance;
    }
    Super::Tick(DeltaSeconds);
}

void AVordelBossTest::OnStepTimedOut(int32 Step, int32 Phase, float /*ElapsedSeconds*/)
{
    const int32 Index = Step - SetUpSteps;
    // A timeout in the set-up step gives a negative index and has no scenario to blame.
    if (!IsValidIndex(Scenarios, Index))
    {
        return;
    }
    if (Player)
    {
        // A routine cut off midway cannot undo its own freeze, and PlaceForScenario does not lift
        // it either, so the next scenario would start with a frozen player.
        Player->SetFrozen(false);
    }
    // Phases after the placement are the attack's stages or a routine's sub-steps.
    const int32 Inner = FMath::Max(Phase - PlacementPhases, 0);
    // Attacks report their stage, routines their sub-step. With one placement phase, phase 3 of an
    // attack reads "stage 2, sub-step 0"; in a routine whose SubStep is 4 it reads "stage 0,
    // sub-step 6".
    const bool bAttack = Scenarios[Index].Kind == EVordelBossScenarioKind::Attack;
    Check(false, Str::Printf("%s: timed out", Scenarios[Index].Name.c_str()),
          Str::Printf("stage %d, sub-step %d", bAttack ? Inner : 0, bAttack ? 0 : Inner + SubStep));
    // The step's closing phase may never have been reached, so held inputs and swapped handlers
    // are let go here.
    EndScenario();
}

void AVordelBossTest::BeginStagedScenario(int32 Index)
{
    ScenarioIndex = Index;
    const FVordelBossScenario& Scenario = Current();
    UE_LOG(LogVordel, Display, "VORDEL_BOSSTEST --- %s", Scenario.Name.c_str());
    PlaceForScenario(Scenario.StandOffCm, Scenario.View);
    FAttackTiming Row;
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    // Legs go out ahead of rows that need them. This follows the placement, which resets the
    // fight.
    if (!Scenario.AttackRow.empty() && Data && Data->FindAttack(Scenario.AttackRow, Row) && Row.RequiresLegs)
    {
        Boss->SetLegsOut(true);
    }
    // One state for each input: 0 is waiting, 1 is held down, 2 is done. DriveInputs moves them
    // on.
    HitInputStates.assign(Scenario.Inputs.size(), 0);
    // Eight is also the cap on the impact pictures in TakeScenarioShots; raise both together, or
    // the loop there reads past the end.
    ImpactShotTaken.assign(8, false);
    bWarningShotTaken = false;
    bRingsShotTaken = false;
    DamageTaken = 0.f;
    ArenaDamageTaken = 0.f;
    Outcomes.clear();
    HeldValue = 0.f;
    HeldPoint = FVector::ZeroVector;
    SubStep = 0;
    Stamp();
    SubStepStart = Now();
}

void AVordelBossTest::PlaceForScenario(float StandOffCm, ERealityMode View)
{
    AVordelPlayerCharacter* Pawn = Player.Get();
    Pawn->SetMoveInput(FVector2D(0, 0));
    Pawn->InputParryReleased();
    Pawn->Health->Refill();
    Pawn->Reality->bThirdPerson = bShoulder;
    Pawn->Reality->SetModeImmediate(View);

    AVordelBoss* Test = Boss.Get();
    // Puts the boss's settings back to the values the tests count on. A routine that changes a
    // setting not listed here would pass the change on to the next scenario.
    Test->bForceReality = false;
    Test->bAutoAttack = false;
    Test->DamageScale = 1.f;
    Test->FlipEverySeconds = 0.f;
    Test->bHopAround = false;
    Test->bChasePlayer = false;
    Test->bUsePhaseDirector = false;
    Test->bFalseVictoryEnding = false;
    Test->AttackIDs.clear();
    Test->IdleSeconds = 1.1f;
    Test->ResetFight();
    Test->SetActorLocationAndRotation(BossSpot, FRotator(0, 180, 0));
    // CheckOutcomes searches both logs, so a cue or line left from an earlier scenario could
    // satisfy a check wrongly.
    Test->ClearCueLog();
    Test->ClearSpokenLines();

    // The player stands on the lower X side: with BossSpot at X 1000 and a stand-off of 300, at X
    // 700, then turned towards the boss.
    Pawn->PlaceAt(FVector(BossSpot.X - StandOffCm, BossSpot.Y, GroundZ), 1.f);
    FacePoint(BossSpot);
}

// Called from the closing phase and on a timeout, possibly several times for one scenario, so
// everything in it must bear repeating.
void AVordelBossTest::EndScenario()
{
    HazardHandlers.GiveBack();
    if (AVordelPlayerCharacter* Pawn = Player.Get())
    {
        Pawn->SetMoveInput(FVector2D(0, 0));
        Pawn->InputParryReleased();
    }
}

bool AVordelBossTest::IsBusy() const
{
    return Boss && IsRunning(Boss->GetState());
}

void AVordelBossTest::OnDefenseOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    Outcomes.push_back(Outcome);
    const UCombatComponent* Combat = Player ? Player->Combat.Get() : nullptr;
    // Read inside the callback, since the component keeps only the last outcome's damage.
    const float Damage = Combat ? Combat->GetLastOutcomeDamage() : 0.f;
    DamageTaken += Damage;
    // Arena damage counts in both sums: 10 from the boss and 5 from an "arena_" row give a
    // DamageTaken of 15 and an ArenaDamageTaken of 5.
    if (Str::StartsWithIgnoreCase(Attack.AttackID, "arena_"))
    {
        ArenaDamageTaken += Damage;
    }
}

// The plain attack: start the row, play the inputs, judge, and strike back when asked.
std::vector<AVordelCheck::FPhase> AVordelBossTest::AttackStages()
{
    return {Stage(
                [this]
                {
                    if (StageClock() < 0.4f)
                    {
                        return false;
                    }
                    const std::string& Row = Current().AttackRow;
                    // A failed start is recorded but does not stop the scenario: the next stage
                    // finds her idle and ends after 0.1 s, and the expected results are still
                    // judged.
                    Check(Boss->StartAttackById(Row),
                          Str::Printf("%s: attack starts from the data file", Current().Name.c_str()), Row);
                    return true;
                }),
            Stage(
                [this]
                {
                    DriveInputs();
                    TakeScenarioShots();
                    // The minimum of 0.1 s keeps the stage from ending before the new attack has
                    // shown up in her state.
                    return !IsBusy() && StageClock() > 0.1f;
                }),
            Stage(
                [this]
                {
                    // She is no longer busy here, so this call releases any parry or movement
                    // still held, while the short wait lets late outcomes arrive before they are
                    // judged.
                    DriveInputs();
                    if (StageClock() < 0.12f)
                    {
                        return false;
                    }
                    CheckOutcomes();
                    if (Current().bCounter)
                    {
                        // The counter follows the stagger check at once, while she is still open
                        // to it.
                        StartCounter();
                    }
                    return true;
                }),
            Stage(
                [this]
                {
                    if (!Current().bCounter)
                    {
                        return true;
                    }
                    // Gives the blow time to land before her health is compared.
                    if (StageClock() < 0.45f)
                    {
                        return false;
                    }
                    CheckCounter();
                    return true;
                })};
}

void AVordelBossTest::StartCounter()
{
    // Her health is taken before the blow, as the starting point for CheckCounter. The pawn then
    // gets both a control rotation and a left-or-right facing, so the blow is aimed in either
    // view.
    HeldValue = Boss->GetHealth();
    FacePoint(Boss->GetActorLocation());
    Player->FaceBySign(Boss->GetActorLocation().X >= Player->GetActorLocation().X ? 1.f : -1.f);
    Player->InputAttack();
}

// With 1000 health, an attack of 20 and a multiplier of 1.5 she must end at 970. A miss leaves
// 1000 and a double hit 940, and both fail.
void AVordelBossTest::CheckCounter()
{
    const float Expected = HeldValue - Player->Combat->AttackDamage * Boss->CounterDamageMultiplier;
    Check(IsWithinTolerance(Expected, Boss->GetHealth()),
          Str::Printf("%s: counter lands once with the stagger bonus", Current().Name.c_str()),
          Str::Printf("boss HP %.1f -> %.1f, expected %.1f", HeldValue, Boss->GetHealth(), Expected));
}

// Seconds is the time left until the blow, negative once it has passed. Guard starts well ahead of
// the parry window, so the press is old when the blow lands. The narrowest window, 0.07 s, still
// catches a frame at 15 frames a second, where steps are about 0.067 s. Widen or shift a window
// only with that in mind.
bool AVordelBossTest::IsInInputWindow(EVordelBossTestInput Input, float Seconds)
{
    switch (Input)
    {
    case EVordelBossTestInput::Parry:
        return Seconds >= 0.f && Seconds <= 0.07f;
    case EVordelBossTestInput::Guard:
        return Seconds > 0.25f && Seconds <= 0.5f;
    case EVordelBossTestInput::Dash:
        return Seconds > 0.f && Seconds <= 0.08f;
    case EVordelBossTestInput::Jump:
        return Seconds > -0.05f && Seconds <= 0.3f;
    case EVordelBossTestInput::BackOff:
        return Seconds > 0.f && Seconds <= 0.5f;
    case EVordelBossTestInput::SideStep:
        return Seconds > 0.f && Seconds <= 0.42f;
    default:
        return false;
    }
}

float AVordelBossTest::EstimateReachSeconds(const FAttackHit& Hit, const FReachMoment& Moment)
{
    // Time for a moving threat's edge to arrive: 300 cm away with a radius of 60 at 600 cm/s gives
    // 0.4 s. Below 50 cm/s it counts as not coming, and 1000 lies outside every input window.
    const auto Closing = [&Moment, &Hit](float DistanceCm)
    {
        if (Moment.ClosingSpeed <= 50.f)
        {
            return 1000.f;
        }
        return FMath::Max(DistanceCm - Hit.RadiusCm, 0.f) / Moment.ClosingSpeed;
    };
    if (Hit.HitFollow == EAttackFollow::Umbrella)
    {
        // A hit that belongs to another crossing of the umbrella top must not trigger its input on
        // this one.
        return Moment.TopCrossing != Hit.TopCrossing ? 1000.f : Closing(Moment.PlayerToTopCm);
    }
    if (Hit.HitFollow == EAttackFollow::Boss && Hit.HitShape == EAttackShape::Circle &&
        Hit.ActiveSeconds > 0.5f)
    {
        // A long-lasting circle that follows the boss arrives with her body, not at its start
        // time. Until it starts, the added 0.5 s keeps the result above every window's upper end
        // (0.1 s left reads 0.6), so no input fires early; after that the closing distance
        // decides.
        return Moment.BaseSeconds > 0.f ? Moment.BaseSeconds + 0.5f : Closing(Moment.PlayerToBossCm);
    }
    if (Hit.TravelCm <= 0.f)
    {
        if (Hit.HitShape != EAttackShape::Ring)
        {
            return Moment.BaseSeconds;
        }
        // The gap runs from the ring's outer edge to the player. At 500 cm, with a radius of 60
        // and a thickness of 80, it is 400 cm, so a speed of 800 cm/s adds 0.5 s to the hit's own
        // time.
        const float Gap = FMath::Max(Moment.SlotToPlayerCm - Hit.RadiusCm - 0.5f * Hit.RingThicknessCm, 0.f);
        return Gap / FMath::Max(Hit.RingSpeedCmPerSec, 1.f) + Moment.BaseSeconds;
    }
    // The share of the flight needed to reach the player: 650 cm away with a radius of 50 and a
    // travel of 1200 gives 0.5, or 0.6 s of a 1.2 s flight. A player out of range counts as
    // standing at its far end.
    float Share = FMath::Min(FMath::Max(Moment.ReleaseToPlayerCm - Hit.RadiusCm, 0.f) / Hit.TravelCm, 1.f);
    if (Hit.TravelReturn)
    {
        // A returning throw is taken to move as sin(pi * t), farthest out at half time, and only
        // the way out is timed. A share of 0.5 is reached after a sixth of the flight, 0.2 s of
        // 1.2. The cap at 1 above keeps asin defined.
        Share = std::asin(Share) / static_cast<float>(UE_PI);
    }
    return Share * Hit.TravelSeconds + Moment.BaseSeconds;
}

// Gathers the distances of this moment for EstimateReachSeconds. When she is not busy or the row
// has no such hit it returns -1, which lies outside every input window.
float AVordelBossTest::SecondsToReach(int32 HitIndex) const
{
    const FAttackTiming& Row = Boss->GetCurrentAttack();
    if (!IsBusy() || HitIndex < 0 || HitIndex >= Num(Row.Hits))
    {
        return -1.f;
    }
    const FVector PlayerAt = Player->GetActorLocation();
    const FVector BossAt = Boss->GetActorLocation();
    FReachMoment Moment;
    Moment.BaseSeconds = Boss->GetSecondsToHit(HitIndex);
    Moment.TopCrossing = Boss->GetUmbrellaTopCrossing();
    Moment.ClosingSpeed = ClosingSpeed;
    Moment.PlayerToTopCm = PlanarDistance(ThreatLocation(), PlayerAt);
    Moment.PlayerToBossCm = PlanarDistance(BossAt, PlayerAt);
    Moment.SlotToPlayerCm = PlanarDistance(Boss->GetSlotAt(HitIndex), PlayerAt);
    FVector Forward = Boss->GetActorForwardVector();
    Forward.Z = 0;
    // A forward vector without a level part cannot be normalized, so the release point then falls
    // on her own position.
    Forward = Forward.SizeSquared() < 1e-8 ? FVector::ZeroVector : Forward.GetSafeNormal();
    Moment.ReleaseToPlayerCm = PlanarDistance(BossAt + Forward * Boss->ThrowOffsetCm, PlayerAt);
    return EstimateReachSeconds(Row.Hits[HitIndex], Moment);
}

// The umbrella's top while it flies, else the boss. Tick measures its closing speed on this same
// point, so the speed and PlayerToTopCm belong together.
FVector AVordelBossTest::ThreatLocation() const
{
    FVector Top, Velocity;
    float Size = 0.f, Spin = 0.f, Lean = 0.f;
    if (Boss->GetUmbrellaTopFlight(Top, Velocity, Size, Spin, Lean))
    {
        return Top;
    }
    return Boss->GetActorLocation();
}

void AVordelBossTest::FacePoint(const FVector& Point)
{
    AController* Controller = Player ? Player->GetController() : nullptr;
    if (!Controller)
    {
        return;
    }
    FVector Direction = Point - Player->GetActorLocation();
    Direction.Z = 0;
    // With the point straight above, below or on the player there is no direction to take, and the
    // old rotation stays.
    if (Direction.SizeSquared() > 1e-6)
    {
        Controller->SetControlRotation(Direction.Rotation());
    }
}

void AVordelBossTest::TurnToThreat()
{
    const FVector Threat = ThreatLocation();
    FacePoint(Threat);
    Player->FaceBySign(Threat.X >= Player->GetActorLocation().X ? 1.f : -1.f);
}

void AVordelBossTest::DriveInputs()
{
    const FVordelBossScenario& Scenario = Current();
    const bool bBusy = IsBusy();
    const bool b3D = Scenario.View == ERealityMode::FirstPerson3D;
    for (int32 I = 0; I < Num(Scenario.Inputs) && I < Num(HitInputStates); ++I)
    {
        int32& State = HitInputStates[I];
        if (State == 2)
        {
            continue;
        }
        const EVordelBossTestInput Input = Scenario.Inputs[I];
        const FAttackTiming& Row = Boss->GetCurrentAttack();
        const bool bTravels = bBusy && I < Num(Row.Hits) && Row.Hits[I].TravelCm > 0.f;
        const float Reach = SecondsToReach(I);
        // Parry, guard and evasive moves go by the strike time unless the blow travels; then its
        // arrival at the player counts. Dash and jump always go by arrival.
        const float ToHit = bTravels ? Reach : Boss->GetSecondsToHit(I);
        const bool bDecided = Boss->GetHitResult(I) != EBossHitResult::Pending;
        switch (Input)
        {
        case EVordelBossTestInput::Parry:
        case EVordelBossTestInput::Guard:
            if (State == 0 && bBusy && IsInInputWindow(Input, ToHit))
            {
                TurnToThreat();
                Player->InputParry();
                State = 1;
            }
            else if (State == 1 && (bDecided || !bBusy))
            {
                Player->InputParryReleased();
                State = 2;
            }
            break;
        case EVordelBossTestInput::Dash:
            if (bBusy && IsInInputWindow(Input, Reach))
            {
                TurnToThreat();
                Player->InputDash();
                State = 2;
            }
            break;
        case EVordelBossTestInput::Jump:
            // During a dash the jump is put off and its state stays 0, so it is tried again on
            // later ticks while the window lasts.
            if (bBusy && IsInInputWindow(Input, Reach) && !Player->IsDashing())
            {
                Player->InputJumpPressed();
                State = 2;
            }
            break;
        case EVordelBossTestInput::BackOff:
        case EVordelBossTestInput::SideStep:
            if (State == 0 && bBusy && IsInInputWindow(Input, ToHit))
            {
                const bool bSide = Input == EVordelBossTestInput::SideStep;
                // Backing off is input Y -1 in the 3D view, but X -1 in the side view, where the
                // player starts on the lower X side. A side step sets its direction before the
                // dash is pressed.
                Player->SetMoveInput(bSide ? FVector2D(1, 0) : b3D ? FVector2D(0, -1) : FVector2D(-1, 0));
                if (bSide)
                {
                    Player->InputDash();
                }
                State = 1;
            }
            else if (State == 1 && (bDecided || !bBusy))
            {
                Player->SetMoveInput(FVector2D(0, 0));
                State = 2;
            }
            break;
        default:
            // An input without a case presses nothing and lets the blow come, yet it keeps its
            // place, so later inputs still match their hits.
            State = 2;
            break;
        }
    }
}

void AVordelBossTest::TakeShot(const std::string& Name)
{
    const std::string Folder = Report.GetFolderPath() + Str::Printf("%s%sfps%d/", SceneName.c_str(),
                                                                    SceneName.empty() ? "" : "_", FixedFps);
    IFileManager::Get().MakeDirectory(Folder, true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(Folder + Name + ".png", true);
    }
}

// Takes at most one picture a call; others that are due wait for a later tick. The rings and
// reflection pictures share one flag, so a scenario gets only one of them.
void AVordelBossTest::TakeScenarioShots()
{
    const FVordelBossScenario& Scenario = Current();
    if (Scenario.ShotName.empty() || !IsBusy())
    {
        return;
    }
    const FAttackTiming& Row = Boss->GetCurrentAttack();
    const float Clock = Boss->GetRowClock();
    if (!bRingsShotTaken)
    {
        int32 Rings = 0;
        for (const FAttackCue& Cue : Row.Cues)
        {
            // Only cues with a ring are counted, and the second is pictured 0.06 s after its time:
            // a cue at 0.5 s from 0.56 s on.
            if (Cue.Ring && ++Rings == 2 && Cue.TimeSeconds + 0.06f <= Clock)
            {
                bRingsShotTaken = true;
                TakeShot(Scenario.ShotName + "_rings");
                return;
            }
        }
        const float FirstHit = Row.Hits.empty() ? Row.WindupSeconds : Row.Hits[0].TimeSeconds;
        // Starts 0.15 s ahead of the reflection's lead: a first hit at 1.2 s with a lead of 0.5 is
        // pictured from 0.55 s on.
        if (Row.ReflectionLeadSeconds > 0.f && FirstHit - Row.ReflectionLeadSeconds - 0.15f <= Clock)
        {
            bRingsShotTaken = true;
            TakeShot(Scenario.ShotName + "_reflection");
            return;
        }
    }
    const float ToFirst = Boss->GetSecondsToHit(0);
    if (!bWarningShotTaken && ToFirst > 0.f && ToFirst <= 0.3f)
    {
        bWarningShotTaken = true;
        TakeShot(Scenario.ShotName + "_warning");
        return;
    }
    for (int32 I = 0; I < FMath::Min(Num(Row.Hits), 8); ++I)
    {
        const FAttackHit& Hit = Row.Hits[I];
        // A ring is pictured 0.25 s late, when it has had time to spread from its start.
        const float At = Hit.TimeSeconds + (Hit.HitShape == EAttackShape::Ring ? 0.25f : 0.f);
        if (!ImpactShotTaken[I] && Clock >= At)
        {
            ImpactShotTaken[I] = true;
            TakeShot(Str::Printf("%s_impact%d", Scenario.ShotName.c_str(), I + 1));
            return;
        }
    }
}

bool AVordelBossTest::IsWithinTolerance(float Expected, float Got)
{
    // The allowance takes in the rounding of single-precision health.
    return std::fabs(Got - Expected) <= 0.05f + 1e-4f;
}

// A scenario may expect more results than the row has hits; the failure then still gets a label,
// such as "hit 3".
std::string AVordelBossTest::HitLabel(const FAttackTiming& Row, int32 Index)
{
    return Index < Num(Row.Hits) ? Row.Hits[Index].Name : Str::Printf("hit %d", Index);
}

// Looks for the expected cues as a sequence in which others may stand between. With A, X, B
// recorded, A, B passes, while B, A fails and reports A. An empty list passes.
bool AVordelBossTest::CuesInOrder(const std::vector<FName>& Record, const std::vector<std::string>& Expected,
                                  std::string& OutMissing)
{
    size_t Position = 0;
    for (const std::string& Tag : Expected)
    {
        const FName Wanted(Tag);
        while (Position < Record.size() && Record[Position] != Wanted)
        {
            ++Position;
        }
        if (Position >= Record.size())
        {
            OutMissing = Tag;
            return false;
        }
        // Steps past the match, so a cue expected twice must have been recorded twice.
        ++Position;
    }
    return true;
}

// Compares yaw only, so looking up or down is no error. A head at 170 degrees with the player at
// -170 differs by -340, which wraps to 20.
float AVordelBossTest::HeadFacingErrorDegrees(const FVector& HeadForward, const FVector& HeadToPlayer)
{
    // Wrapped first, then its size: a head 160 degrees off on either side is 160 off.
    const float Difference = static_cast<float>(HeadToPlayer.Rotation().Yaw - HeadForward.Rotation().Yaw);
    return std::fabs(WrapDegrees(Difference));
}

void AVordelBossTest::CheckOutcomes()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    const FAttackTiming& Row = Boss->GetCurrentAttack();
    for (int32 I = 0; I < Num(Scenario.Expected); ++I)
    {
        const EBossHitResult Got = Boss->GetHitResult(I);
        Check(Got == Scenario.Expected[I],
              Str::Printf("%s: %s is %s", Name, HitLabel(Row, I).c_str(),
                          VordelNameOfAttackResult(Scenario.Expected[I])),
              Str::Printf("got %s", VordelNameOfAttackResult(Got)));
    }
    // A negative expected damage means the scenario makes no claim about it; zero is a real claim
    // that nothing got through.
    if (Scenario.ExpectedDamage >= 0.f)
    {
        Check(IsWithinTolerance(Scenario.ExpectedDamage, DamageTaken),
              Str::Printf("%s: damage taken is %.2f", Name, Scenario.ExpectedDamage),
              Str::Printf("took %.2f", DamageTaken));
    }
    // Checked both ways, so a stagger that nobody expected fails as well.
    Check(Scenario.bExpectStagger == Boss->IsStaggered(),
          Str::Printf("%s: boss %s", Name,
                      Scenario.bExpectStagger ? "is staggered, open to a counter" : "is not staggered"));
    Check(Player->Health->IsConsistent(), Str::Printf("%s: secure + ghost + lost = max", Name));
    // The line is demanded only if this row is still her current one and ran at least 0.05 s past
    // the line's time; a row broken off earlier need not have spoken it.
    if (!Row.Line.empty() && Str::EqualsIgnoreCase(Row.AttackID, Scenario.AttackRow) &&
        Boss->GetRowClock() > Row.LineSeconds + 0.05f)
    {
        Check(Contains(Boss->GetSpokenLines(), FName(Row.Line)),
              Str::Printf("%s: she says %s", Name, Row.Line.c_str()));
    }
    if (!Scenario.ExpectedCues.empty())
    {
        std::string Missing;
        Check(CuesInOrder(Boss->GetEmittedCues(), Scenario.ExpectedCues, Missing),
              Str::Printf("%s: %d sound cues broadcast in order", Name, Num(Scenario.ExpectedCues)), Missing);
    }
}
