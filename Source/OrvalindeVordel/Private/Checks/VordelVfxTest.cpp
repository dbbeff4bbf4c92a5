/*
 * Runs an automated visual test of the combat effects inside the live game: it plays scripted
 * moves, takes named screenshots and records pass or fail lines, then ends the process with the
 * report's status. The subsystem spawns the test actor when the command line asks for it, and the
 * actor's Tick drives the rest through RunStep. Each step is a small state machine over Marker,
 * with StepStart and MarkerTime as its clocks, and it calls NextStep when it is done. Combo, super
 * and defence sequences are shared helpers that return true once they are over, whether they
 * passed or failed. Pictures go through the PendingShots queue, so a step has to hold the scene
 * still for a moment after queueing one.
 */
#include "Checks/VordelVfxTest.h"

#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/ConsoleVariables.h"
#include "Core/Paths.h"
#include "Core/StatUnit.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Effects/VordelVfxTuning.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Player/VordelSuperMove.h"
#include "Visuals/VordelPixelLook.h"
#include "Visuals/VordelVfx.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

IMPLEMENT_CLASS(UVordelVfxTestSubsystem)
IMPLEMENT_CLASS(AVordelVfxTestActor)

namespace
{
// All three verbosities are Log, so a failed check shows in the report and the exit status, not as
// an error in the log. The folder set here only serves until StartUp puts the scene's own in its
// place.
FVordelCheckReportStyle MakeStyle()
{
    FVordelCheckReportStyle Style;
    Style.LogTag = "VfxTest:";
    Style.PassVerbosity = ELogVerbosity::Log;
    Style.FailVerbosity = ELogVerbosity::Log;
    Style.SummaryVerbosity = ELogVerbosity::Log;
    Style.Folder = "VfxTest/Graybox";
    return Style;
}

// Built once per process: later check actors of the same run share it.
const std::set<int32>& GetStepFilter()
{
    static const std::set<int32> Filter = AVordelVfxTestActor::ParseStepFilter(FCommandLine::Get());
    return Filter;
}

// The three Response arrays share one index, which is also FVordelVfxTestStep::Response: index 1
// reads "guard", expects Guarded and presses with 0.2 s left. A new response needs an entry in
// each array and a higher clamp in RunOutcomeStep.
const char* const ResponseWords[] = {"perfect parry", "guard", "take hit", "dodge"};
const EDefenseOutcome ResponseOutcomes[] = {EDefenseOutcome::Perfect, EDefenseOutcome::Guarded,
                                            EDefenseOutcome::Hit, EDefenseOutcome::Evaded};
// How close the first hit is when the response's key goes down; a hit taken presses nothing.
const float ResponseLeads[] = {0.05f, 0.2f, -1.f, 0.07f};

// None gives an empty word, and FormatLine then leaves out the separator as well.
const char* OutcomeWord(EDefenseOutcome Outcome)
{
    return Outcome == EDefenseOutcome::None ? "" : VordelNameOfDefenseOutcome(Outcome);
}

// Builds the script that RunOutcomeStep plays for one defence step. Steps 5 to 8 belong to the
// side view, 12 to 14 to the view over the shoulder. The axe attack stands unless a case replaces
// it, and fields a case leaves alone keep the record's own defaults.
FVordelVfxTestStep MakeOutcomeStep(int32 Step)
{
    FVordelVfxTestStep Record;
    Record.AttackID = "vordel_axe_overhead";
    switch (Step)
    {
    case 5:
        Record.Response = 0;
        // A share of the wind-up, not seconds: 0.5 takes the picture once half of the wind-up has
        // passed.
        Record.TelegraphShare = 0.5f;
        Record.TelegraphShot = "08_telegraph_mid";
        Record.HotShot = "09_telegraph_hot";
        // Seconds after the outcome, in rising order: RunOutcomeStep walks the list from the front
        // and stops at the first entry that is not due yet.
        Record.AfterShots = {
            {0.04f, "10_perfect_parry"}, {0.14f, "11_parry_ring"}, {0.3f, "12_boss_stagger"}};
        // After the stagger picture at 0.3 s, so that the counter swing does not start before that
        // picture is queued.
        Record.CounterAt = 0.36f;
        Record.CounterShot = "13_boss_hit_flash";
        // Has to outlast the last picture and the counter: pressed at 0.36 s, the swing has 0.64 s
        // left to land before the step ends.
        Record.HoldSeconds = 1.0f;
        break;
    case 6:
        Record.AttackID = "vordel_shell_sweep";
        Record.Response = 1;
        Record.TelegraphShare = 0.6f;
        Record.TelegraphShot = "14_sweep_telegraph";
        Record.AfterShots = {{0.04f, "15_guard_puff"}};
        Record.HoldSeconds = 0.8f;
        break;
    case 7:
        // Taking the hit means pressing nothing, so this step waits for the attack to land by
        // itself. The hold of 1.5 s leaves room for the late glow picture at 1.15 s.
        Record.Response = 2;
        Record.AfterShots = {{0.03f, "16_hit_red_edge"}, {0.1f, "17_shockwave"}, {1.15f, "18_ghost_glow"}};
        Record.HoldSeconds = 1.5f;
        break;
    case 8:
        Record.Response = 3;
        Record.AfterShots = {{0.05f, "19_evade_afterimage"}};
        Record.HoldSeconds = 0.9f;
        break;
    case 12:
        Record.Response = 0;
        Record.TelegraphShare = 0.6f;
        Record.TelegraphShot = "33_tp_telegraph";
        Record.HotShot = "34_tp_telegraph_hot";
        Record.AfterShots = {{0.04f, "35_tp_parry"}, {0.3f, "36_tp_stagger"}};
        Record.CounterAt = 0.36f;
        Record.CounterShot = "37_tp_boss_hit";
        Record.HoldSeconds = 1.0f;
        break;
    case 13:
        Record.AttackID = "vordel_shell_sweep";
        Record.Response = 2;
        Record.TelegraphShare = 0.7f;
        Record.TelegraphShot = "38_tp_sweep_telegraph";
        Record.AfterShots = {{0.05f, "39_tp_sweep_hit"}};
        Record.HoldSeconds = 0.9f;
        break;
    // Step 14 arrives here, the only other step that StepOutcome is run for.
    default:
        Record.Response = 2;
        Record.AfterShots = {{0.07f, "40_tp_shockwave"}, {1.1f, "41_tp_ghost_glow"}};
        Record.HoldSeconds = 1.4f;
        break;
    }
    return Record;
}

// Allows for float rounding: 3.0005 counts as whole, 2.99 does not. Zero and one are whole too, so
// a caller that needs enlarged pixels must check the size separately.
bool IsWholeNumber(float Value)
{
    return std::abs(Value - std::round(Value)) <= 0.001f;
}
} // namespace

void UVordelVfxTestSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // Without the switch no actor is spawned and the game plays as usual.
    if (!FParse::Param(FCommandLine::Get(), "VordelVfxTest"))
    {
        return;
    }
    if (!InWorld.SpawnActor<AVordelVfxTestActor>())
    {
        // Without its actor the effect test cannot run; the game goes on without it.
        UE_LOG(LogVordel, Error, "VfxTest: the effect test actor could not be spawned; no effect test runs");
    }
}

// The report made here is a placeholder, because the scene name that its folder needs is only
// known in StartUp.
AVordelVfxTestActor::AVordelVfxTestActor() : Report(MakeStyle())
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    PrimaryActorTick.bCanEverTick = true;
    // A late tick group, so the checks read what movement, combat and effects have already done in
    // this frame.
    PrimaryActorTick.TickGroup = TG_PostUpdateWork;
    // A paused game holds the test as well, so no marker moves on while the scene stands still.
    PrimaryActorTick.bTickEvenWhenPaused = false;
}

// Reads the steps to run: "VfxTestSteps=7,5,5" gives {5, 7}. The set drops duplicates and sorts,
// so steps run in rising order however they were typed. A missing option gives an empty set, which
// NextSelectedStep takes as no restriction.
std::set<int32> AVordelVfxTestActor::ParseStepFilter(const std::string& CommandLine)
{
    std::set<int32> Filter;
    std::string Value;
    if (!FParse::Value(CommandLine, "VfxTestSteps=", Value))
    {
        return Filter;
    }
    for (const std::string& Piece : Str::Split(Value, ","))
    {
        // atoi gives 0 for a piece that holds no number, so such a piece selects step 0.
        Filter.insert(std::atoi(Piece.c_str()));
    }
    return Filter;
}

// Finds the next step after Current that the filter allows. With {5, 7}, 5 leads to 7, and 7 leads
// to LastStep + 1, the value Tick takes as the end of the run. An empty filter simply gives
// Current + 1.
int32 AVordelVfxTestActor::NextSelectedStep(int32 Current, const std::set<int32>& Filter)
{
    int32 Next = Current + 1;
    while (!Filter.empty() && Next <= LastStep && !Filter.count(Next))
    {
        ++Next;
    }
    return Next;
}

// Gives lines such as "PASS  Dash seen" or, with a detail, "FAIL  Jump and land  : timed out". The
// detail is printed for passed checks as well, so the measured values can be compared between
// runs.
std::string AVordelVfxTestActor::FormatLine(bool bPassed, const std::string& Text, const std::string& Detail)
{
    return Str::Printf("%s  %s%s%s", bPassed ? "PASS" : "FAIL", Text.c_str(), Detail.empty() ? "" : "  : ",
                       Detail.c_str());
}

// Chooses the output folder's name: a non-empty VfxTestOut= wins over the scene name, and an empty
// one falls back to it. Either is sanitised, because StartUp joins it into a path.
std::string AVordelVfxTestActor::OutputName(const std::string& InSceneName, const std::string& CommandLine)
{
    std::string Name = InSceneName;
    std::string Given;
    if (FParse::Value(CommandLine, "VfxTestOut=", Given) && !Given.empty())
    {
        Name = Given;
    }
    return Str::SanitizeFileName(Name);
}

// Counts the warning marks lying on the floor in the frame the field last drew. A missing field
// counts as no planes, which makes the telegraph check fail instead of stopping the test.
int32 AVordelVfxTestActor::CountTelegraphPlanes(const AVordelVfxField* Field)
{
    if (!Field)
    {
        return 0;
    }
    int32 Count = 0;
    for (const FVordelVfxInstance& Plane : Field->GetLastFrameInstances())
    {
        // The shape alone is not enough: a ring that faces some other way belongs to another
        // effect, so the facing is tested with it below.
        const bool bMarker = Plane.Shape == EVordelVfxShape::Disc || Plane.Shape == EVordelVfxShape::Ring ||
                             Plane.Shape == EVordelVfxShape::Fan;
        // The && binds tighter than the ?:, so a plane adds 1 only when both conditions hold.
        Count += bMarker && Plane.Facing == EVordelVfxFacing::Ground ? 1 : 0;
    }
    return Count;
}

// The steps record their verdicts through here, so the report gets the flag and the formatted line
// together; Finish later reads the number of failures from that same report.
void AVordelVfxTestActor::Check(const std::string& Text, bool bPassed, const std::string& Detail)
{
    Report.AddCheckLine(bPassed, FormatLine(bPassed, Text, Detail));
}

// Only notes the name. Tick calls TakeNextShot before it runs a step, so a picture queued by a
// step is requested in the next tick at the earliest, and later if others are ahead of it. The
// state to be shown has to last that long.
void AVordelVfxTestActor::QueueShot(const std::string& Name)
{
    PendingShots.push_back(Name);
}

// Moves on and restarts the marker's clock. Where a step assigns Marker directly, that is
// deliberate: the old MarkerTime stays, and later waits still count from the earlier moment.
void AVordelVfxTestActor::SetMarker(int32 NewMarker, float Now)
{
    Marker = NewMarker;
    MarkerTime = Now;
}

// Switches the picture to the base-colour buffer and back through console commands. It does
// nothing without a player controller, which is why RunSuper looks for one before it takes this
// path.
void AVordelVfxTestActor::ShowBaseColor(AVordelPlayerCharacter& Player, bool bOn)
{
    auto* Controller = Cast<APlayerController>(Player.GetController());
    if (!Controller)
    {
        return;
    }
    if (bOn)
    {
        // The buffer is chosen before the view is switched on, so the first frame of the view
        // already shows the right one. Switching off leaves the choice as it is.
        Controller->ConsoleCommand("r.BufferVisualizationTarget BaseColor");
    }
    Controller->ConsoleCommand(bOn ? "ShowFlag.VisualizeBuffer 1" : "ShowFlag.VisualizeBuffer 0");
}

// Both halves are needed: TakeNextShot removes a name from the queue when it requests the picture,
// so an empty queue can still have a capture under way.
bool AVordelVfxTestActor::AreShotsTaken() const
{
    return PendingShots.empty() && !(GEngine && GEngine->IsCapturePending());
}

void AVordelVfxTestActor::AddSlotLines(AVordelPlayerCharacter& Player, const std::string& Prefix)
{
    if (const UVordelPlayerSprite* Sprite = Player.Sprite.Get())
    {
        for (const std::string& Line : Sprite->DescribeSlots())
        {
            Report.AddInfo(Prefix + Line);
        }
    }
}

// Enters the next selected step with Marker 0 and both clocks at the present time. The steps rely
// on this: their first branch tests for Marker 0, and W counts from StepStart.
void AVordelVfxTestActor::NextStep()
{
    Step = NextSelectedStep(Step, GetStepFilter());
    const float Now = GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
    Marker = 0;
    StepStart = Now;
    MarkerTime = Now;
}

// Ends the run once, whether the steps ran out or the time limit was hit: it gives the boss and
// the pixel look back, writes the report and sets the time to quit. The process itself ends later,
// from Tick.
void AVordelVfxTestActor::Finish()
{
    if (bFinished)
    {
        return;
    }
    bFinished = true;
    const float Now = GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
    // A short grace period; after it, Tick still waits for pictures that are queued or being
    // captured.
    QuitAt = Now + 0.6f;
    if (AVordelBoss* TheBoss = Boss.Get())
    {
        // Her range comes back but her attack list is emptied, so she has no attack listed for the
        // time that is left before the exit.
        TheBoss->AggroRange = SavedAggroRange;
        TheBoss->AttackIDs.clear();
    }
    if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
    {
        // -1 lifts the override; elsewhere in the test 0 forces the look off and 1 forces it on.
        Look->ModeOverride = -1;
    }
    const int32 Failed = Report.NumFailed();
    Report.Write(Str::Printf("%s: %d failed", Failed > 0 ? "FAILED" : "ALL PASSED", Failed));
    UE_LOG(LogVordel, Log, "VfxTest: finished, %d failed, output in %s", Failed, OutDir.c_str());
}

// Requests one picture at a time, in the order they were queued, and holds back while the engine
// still has a capture pending. Three names queued in one tick are therefore spread over several
// later ticks.
void AVordelVfxTestActor::TakeNextShot()
{
    if (PendingShots.empty() || !GEngine || GEngine->IsCapturePending())
    {
        return;
    }
    // Copied, not referenced: the erase below destroys the first element while the name is still
    // needed.
    const std::string Name = PendingShots.front();
    PendingShots.erase(PendingShots.begin());
    GEngine->RequestScreenshot(OutDir + Name + ".png", true);
}

// The order matters: pictures first, then the wait for the exit, then start-up, the time limit,
// the end of the run and only then the current step. Every early return leaves the step's state as
// it is, so the next tick picks up at the same marker.
void AVordelVfxTestActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const float Now = static_cast<float>(World->GetTimeSeconds());
    // Runs before the finished test below, so that pictures queued by the last step are still
    // taken after Finish.
    TakeNextShot();
    if (bFinished)
    {
        if (Now >= QuitAt && PendingShots.empty() && !(GEngine && GEngine->IsCapturePending()))
        {
            FPlatformMisc::RequestExitWithStatus(false, Report.GetExitStatus());
            // Pushes the time out of reach, so the exit is requested once and not again in each
            // tick until the process ends.
            QuitAt = 1e30f;
        }
        return;
    }
    APlayerController* Controller = World->GetFirstPlayerController();
    auto* Player = Controller ? Cast<AVordelPlayerCharacter>(Controller->GetPawn()) : nullptr;
    UVordelVfxDirector* Director = UVordelVfxDirector::Get(this);
    UVordelPixelLook* Look = UVordelPixelLook::Get(this);
    // Player, effect director and pixel look must all exist before anything starts. The steps take
    // them as references and do not test them again.
    if (!Player || !Director || !Look)
    {
        return;
    }
    if (!bStarted)
    {
        StartUp(Now, *Player);
    }
    // Limits the run to 200 seconds of game time and names the step that held it up. Step 0 is
    // exempt, because waiting for the shaders can take long and it keeps a limit of its own.
    if (Now > 200.f && Step > 0)
    {
        Check("Finished in time", false, Str::Printf("stuck in step %d", Step));
        Finish();
        return;
    }
    // NextSelectedStep gives a number past LastStep when nothing is left to run. The summary has
    // to be added before Finish writes the report.
    if (Step > LastStep)
    {
        WriteEndSummary(*Player, *Director);
        Finish();
        return;
    }
    // Watched beside the steps, since Cuts are started by more than one of them.
    WatchSwapPicture(*Player);
    RunStep(Now, *Player, *Director, *Look);
}

// bSwapShotTaken is a latch: it is set with the picture and cleared while no switch is running, so
// one Cut cannot leave two pictures.
void AVordelVfxTestActor::WatchSwapPicture(AVordelPlayerCharacter& Player)
{
    // Every Cut leaves one picture, taken while the sprite is half faded into or out of the figure.
    const URealityComponent* Reality = Player.Reality.Get();
    const UVordelPlayerSprite* Sprite = Player.Sprite.Get();
    if (!Reality || !Sprite)
    {
        return;
    }
    if (!Reality->bSwitching)
    {
        bSwapShotTaken = false;
        return;
    }
    // The shown weight has to lie strictly between 0.25 and 0.65: 0.30 takes the picture, 0.70
    // does not. Outside that range one of the two figures hides most of the other.
    const float Share = Sprite->GetShownWeight();
    if (bSwapShotTaken || !Sprite->IsSheetLoaded() || Share <= 0.25f || Share >= 0.65f)
    {
        return;
    }
    bSwapShotTaken = true;
    // While the switch runs, the mode is read as the one being left: first-person 3D here means
    // that the Cut leads into 2D.
    const bool bInto2D = Reality->GetMode() == ERealityMode::FirstPerson3D;
    QueueShot(Str::Printf("%s_cut%d", bInto2D ? "44_swap_into_2d" : "26_swap_into_3d", Reality->CutCount));
    // The raw blend is eased before it is printed, so that it can be set beside the sprite's
    // share: a blend of 0.25 gives 0.0625 * 2.5 = 0.16, and 0.5 stays 0.50.
    const float Blend = Reality->GetBlend();
    Report.AddInfo(Str::Printf("SWAP cut %d %s: sprite share %.2f at blend %.2f", Reality->CutCount,
                               bInto2D ? "into 2D" : "into 3D", Share, Blend * Blend * (3 - 2 * Blend)));
}

// Runs once, in the first tick that has the player, director and look. It names the output folder,
// finds the boss to fight and takes the controls away from the keyboard.
void AVordelVfxTestActor::StartUp(float Now, AVordelPlayerCharacter& Player)
{
    bStarted = true;
    StepStart = Now;
    MarkerTime = Now;
    StartLocation = Player.GetActorLocation();
    bBufferViews = FParse::Param(FCommandLine::Get(), "VfxTestBuffers");
    UWorld* World = GetWorld();
    SceneName = "Graybox";
    // The scene comes from the game mode's options; without a mode or a Scene option the name
    // stays "Graybox".
    if (AGameModeBase* Mode = World->GetAuthGameMode())
    {
        const std::string Scene = UGameplayStatics::ParseOption(Mode->GetOptionsString(), "Scene");
        if (!Scene.empty())
        {
            SceneName = Scene;
        }
    }
    // Replaces the whole report, so it must come before the first line is added; a line added
    // earlier would be lost with the old one.
    FVordelCheckReportStyle Style = MakeStyle();
    Style.Folder = "VfxTest/" + OutputName(SceneName, FCommandLine::Get());
    Report = FVordelCheckReport(Style);
    OutDir = Report.GetFolderPath();
    IFileManager::Get().MakeDirectory(OutDir, true);
    // Takes the first boss that is not marked harmless, since the defence steps need one that
    // attacks.
    for (TActorIterator<AVordelBoss> It(World); It; ++It)
    {
        if (!It->bHarmless)
        {
            Boss = *It;
            break;
        }
    }
    if (AVordelBoss* TheBoss = Boss.Get())
    {
        // With her range at zero she leaves the movement and swing steps alone. RunOutcomeStep
        // puts the saved value back for each of its fights and Finish does so at the end, so it
        // must be saved before it is cleared.
        SavedAggroRange = TheBoss->AggroRange;
        TheBoss->AggroRange = 0.f;
        TheBoss->bForceReality = false;
    }
    if (auto* Controller = Cast<APlayerController>(Player.GetController()))
    {
        // Keeps real key presses out of the test. The steps call the Input methods on the player
        // directly, which does not go through this.
        Player.DisableInput(Controller);
    }
    Report.AddInfo(Str::Printf("Effect test, scene %s", SceneName.c_str()));
    // A missing boss does not stop the run: steps that place the player fall back to his start
    // position, and the defence steps end at once.
    Check("A boss to fight exists", Boss.Get() != nullptr);
}

// Adds the totals of all effects played, then two checks on the player that only make sense after
// the last fight.
void AVordelVfxTestActor::WriteEndSummary(AVordelPlayerCharacter& Player, UVordelVfxDirector& Director)
{
    Report.AddInfo("Effect play counts:");
    std::vector<std::pair<std::string, int32>> Counts;
    for (const auto& [Name, Count] : Director.GetEffectCounts())
    {
        Counts.emplace_back(Name.ToString(), Count);
    }
    // Sorted without regard to case; a plain comparison would put every capital letter before the
    // small ones.
    std::sort(Counts.begin(), Counts.end(),
              [](const auto& A, const auto& B) { return Str::ToLower(A.first) < Str::ToLower(B.first); });
    for (const auto& [Name, Count] : Counts)
    {
        Report.AddInfo(Str::Printf("  %s = %d", Name.c_str(), Count));
    }
    const UGhostHealthComponent* Health = Player.Health.Get();
    Check("Player survived the test", !Player.IsHealthDown(),
          Str::Printf("HP %.1f", Health ? Health->SecureHP : 0.f));
    // The three shares of health must always add up to the maximum, for example 20 ghost + 70
    // secure + 10 lasting loss = 100. The tolerance of 0.01 covers float rounding, and a missing
    // health component fails the check.
    Check("Health invariant held", Health && std::abs(Health->GhostHP + Health->SecureHP +
                                                      Health->LastingLoss - Health->MaxHP) <= 0.01f);
}

// Sends the tick to the method of the current step. The order of the numbers matters: 0 to 8 play
// in the side view, 9 cuts into 3D, 10 to 15 stay there, and 16 cuts back. Picking single steps
// with the filter skips the changes of view in between.
void AVordelVfxTestActor::RunStep(float Now, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director,
                                  UVordelPixelLook& Look)
{
    const float W = Now - StepStart;
    switch (Step)
    {
    case 0:
        StepSideView(Now, W, Player, Director, Look);
        break;
    case 1:
        StepRun(W, Player, Director);
        break;
    case 2:
        StepJump(Now, W, Player, Director);
        break;
    case 3:
        StepDash(W, Player, Director);
        break;
    case 4:
        StepSwing(Now, W, Player, Director);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 12:
    case 13:
    case 14:
        StepOutcome(Now, Player, Director);
        break;
    case 9:
        StepCutInto3D(Now, W, Player, Look);
        break;
    case 10:
    case 11:
        StepSwing3D(Now, W, Player, Director);
        break;
    case 15:
        StepDashAndSuperAtHer(Now, W, Player, Director);
        break;
    case 16:
        StepStyles(Now, W, Player, Director, Look);
        break;
    case 17:
        StepLookCost(Player, Look);
        break;
    // A number without a case is passed over in the same tick, so it cannot stall the run.
    default:
        NextStep();
        break;
    }
}

// Puts the player in the open, waits until the picture has settled, then checks the materials, the
// pixel grid and the sprite against the 3D figure. Marker 0 places him, 1 waits and checks, and
// from 2 on StepSpriteBoard takes over within the same step.
void AVordelVfxTestActor::StepSideView(float Now, float W, AVordelPlayerCharacter& Player,
                                       UVordelVfxDirector& Director, UVordelPixelLook& Look)
{
    if (Marker == 0)
    {
        if (W < 0.5f)
        {
            return;
        }
        if (Player.Reality)
        {
            // Makes the 3D view that step 9 cuts to the first-person one; step 11 turns the
            // shoulder view on.
            Player.Reality->bThirdPerson = false;
        }
        const AVordelBoss* TheBoss = Boss.Get();
        const FVector Here = Player.GetActorLocation();
        // 1250 cm to the left of the boss and facing her. He keeps his own height, so he is not
        // placed into or above the floor.
        const double X = TheBoss ? TheBoss->GetActorLocation().X - 1250 : StartLocation.X;
        Player.PlaceAt(FVector(X, 0, Here.Z), 1.f);
        // Real time, unlike W: shaders compile by the wall clock, while game time can advance by a
        // fixed amount a frame.
        WaitStamp = FPlatformTime::Seconds();
        Marker = 1;
        return;
    }
    if (Marker >= 2)
    {
        StepSpriteBoard(Now, Player);
        return;
    }
    if (Marker != 1)
    {
        return;
    }
    const double Waited = FPlatformTime::Seconds() - WaitStamp;
    // Needs both clocks: 4 real seconds and 6 of game time. A pixel size that is not whole yet,
    // such as 3.4, is waited for until 14 s of game time and then accepted as it is.
    const bool bSettled = Waited >= 4.0 && W >= 6.f && (IsWholeNumber(Look.PixelSize) || W >= 14.f);
    // After 150 real seconds the step goes on regardless, and the check below records the failure.
    if (!bSettled && Waited < 150.0)
    {
        return;
    }
    // A wait that ran out on its fallback means the shaders were never seen ready.
    Check("Shaders ready", Waited >= 4.0 && bSettled, Str::Printf("%.1f s", Waited));
    QueueShot("01_side_idle");
    Check("Pixel-look material loaded", Look.Material.Get() != nullptr);
    const AVordelVfxField* Field = Director.GetField();
    Check("Effect materials loaded",
          Field && Field->GlowMaterial.Get() && Field->SoftMaterial.Get() && Field->GhostMaterial.Get());
    Check("Side view is drawn in chunky pixels", Look.PixelSize > 1.5f && Look.bPostActive,
          Str::Printf("pixel size %.2f", Look.PixelSize));
    UVordelPlayerSprite* Sprite = Player.Sprite.Get();
    // Without a sprite or its sheet none of the measurements below mean anything, so one failed
    // check stands in for them and the step ends.
    const bool bShare = Sprite && Sprite->IsSheetLoaded();
    if (bShare)
    {
        const USkeletalMeshComponent* Figure = Player.GetMesh();
        // The sprite must be fully faded in and the 3D figure out of the main pass; a player
        // without a 3D figure counts as hidden.
        Check("Side view shows the 2D sprite, not the 3D model",
              Sprite->IsVisible() && Sprite->GetShownWeight() > 0.99f &&
                  (!Figure || !Figure->bRenderInMainPass),
              Sprite->GetCurrentAnimName());
        const float Cm = Sprite->Data.CmPerPixel;
        const FVector Feet = Sprite->GetFeetPoint();
        const FVector At = Player.GetActorLocation();
        const double Half =
            Player.GetCapsuleComponent() ? Player.GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0;
        const double FigureHeight = Figure ? Figure->GetWorldBounds().GetSize().Z : 0.0;
        const float Standing = Sprite->GetStandingHeightCm();
        const double Dx = Feet.X - At.X;
        // Measured from the bottom of the capsule, which is half its height below the actor's
        // location; a negative value means that the sprite's feet sit lower than that.
        const double Dz = Feet.Z - (At.Z - Half);
        Report.AddInfo(
            Str::Printf("SPRITE %.2f cm per pixel, standing %.0f cm; 3D figure bounds %.0f cm; feet "
                        "offset x %.1f z %.1f cm",
                        Cm, Standing, FigureHeight, Dx, Dz));
        FVector2D FeetScreen, HeadScreen;
        // The line is only information: if either point cannot be projected it is left out, and no
        // check fails for it.
        if (const auto* Controller = Cast<APlayerController>(Player.GetController());
            Controller && FScreenProjection::ProjectWorldToScreen(Controller, Feet, FeetScreen) &&
            FScreenProjection::ProjectWorldToScreen(Controller, Feet + FVector(0, 0, Standing), HeadScreen))
        {
            Report.AddInfo(
                Str::Printf("SPRITE on screen: feet line x %.1f y %.1f, head top y %.1f, picture pixel %.2f",
                            FeetScreen.X, FeetScreen.Y, HeadScreen.Y, Look.PixelSize));
        }
        // The limits are in sprite pixels, as the sprite snaps to the pixel grid: half a pixel
        // sideways and up, 1.6 pixels down. At 2 cm a pixel that allows x within 1.02 cm and z
        // from -3.2 to +1.02 cm.
        Check("Sprite stands on the pawn's feet",
              std::abs(Dx) <= 0.51 * Cm && Dz <= 0.51 * Cm && Dz >= -1.6 * Cm &&
                  std::abs(Feet.Y - At.Y) < 1.0,
              Str::Printf("x %.1f z %.1f cm", Dx, Dz));
        // Compares the ratio, within a fifth: 180 against 170 cm gives 1.06 and passes. The lower
        // bound of 1 cm avoids dividing by zero when there is no figure.
        Check("Sprite and 3D figure are the same height",
              std::abs(Standing / std::max(FigureHeight, 1.0) - 1.0) < 0.2,
              Str::Printf("%.0f against %.0f cm", Standing, FigureHeight));
        Check("Pixel grid is locked to the sprite's pixel", Look.PixelSize > 1.f);
        Check("Sprite is shown at a whole-number scale", IsWholeNumber(Look.PixelSize),
              Str::Printf("%.3f screen pixels per sprite pixel", Look.PixelSize));
        SetMarker(2, Now);
        return;
    }
    Check("Side view shows the 2D sprite, not the 3D model", false, "no sprite");
    SetMarker(2, Now);
    NextStep();
}

// Pictures the same pose as sprite and as 3D model, then a board of all sprite effects. Markers
// run 2 to 8, then 9, with 20 and 21 in between when buffer views are asked for. Waits of 0.3 s
// let a change reach the screen; waits of 0.2 s let the queued picture be taken before the next
// change.
void AVordelVfxTestActor::StepSpriteBoard(float Now, AVordelPlayerCharacter& Player)
{
    UVordelPlayerSprite* Sprite = Player.Sprite.Get();
    if (!Sprite)
    {
        NextStep();
        return;
    }
    const float Since = Now - MarkerTime;
    switch (Marker)
    {
    case 2:
        if (Since >= 0.2f)
        {
            Sprite->bForceSwapPose = true;
            SetMarker(3, Now);
        }
        break;
    case 3:
        if (Since >= 0.3f)
        {
            QueueShot("01a_swap_pose_sprite");
            SetMarker(4, Now);
        }
        break;
    case 4:
        if (Since >= 0.2f)
        {
            // The whole swap window below 0 shows the 3D figure in the swap pose.
            SavedSwapStart = Sprite->SwapStart;
            SavedSwapEnd = Sprite->SwapEnd;
            Sprite->SwapStart = -2.f;
            Sprite->SwapEnd = -1.f;
            SetMarker(5, Now);
        }
        break;
    case 5:
        if (Since >= 0.3f)
        {
            QueueShot("01b_swap_pose_model");
            SetMarker(6, Now);
        }
        break;
    case 6:
        if (Since >= 0.2f)
        {
            // The saved window and the pose flag must be put back before the step ends, or later
            // Cuts would fade with the test's values.
            Sprite->SwapStart = SavedSwapStart;
            Sprite->SwapEnd = SavedSwapEnd;
            Sprite->bForceSwapPose = false;
            SetMarker(7, Now);
        }
        break;
    case 7:
        if (Since >= 0.3f)
        {
            // Set before the board is built, so that the waits count from the moment the effects
            // appear.
            SetMarker(8, Now);
            // The effect board: eight columns 66 art pixels apart, two rows an effect, each effect
            // once facing each way.
            const double Cm = Sprite->IsSheetLoaded() ? Sprite->Data.CmPerPixel : 0.0;
            const FVector Feet = Sprite->GetFeetPoint();
            const std::vector<std::string> Names = Sprite->GetEffectNames();
            int32 Shown = 0;
            for (size_t B = 0; B < Names.size(); ++B)
            {
                for (int32 I = 0; I < 2; ++I)
                {
                    // Art pixels turned into centimetres from the feet. The tenth effect (B = 9)
                    // is in column 1 of the second block: 136 pixels to the right, and 190 or 252
                    // up for its two facings. Without a loaded sheet Cm is 0 and they all land on
                    // the feet.
                    const FVector At(Feet.X + (66.0 * static_cast<double>(B % 8) + 70.0) * Cm, Feet.Y,
                                     Feet.Z + (130.0 * static_cast<double>(B / 8) + 60.0 + 62.0 * I) * Cm);
                    // A result of 0 counts as not shown. Ten names must therefore give 20 for the
                    // check below to pass.
                    Shown += Sprite->SpawnSpriteEffect(Names[B], At, I == 0 ? 1.f : -1.f) != 0 ? 1 : 0;
                }
            }
            Check("Sprite effects of the data file can be shown",
                  !Names.empty() && Shown == 2 * static_cast<int32>(Names.size()), Str::Printf("%d", Shown));
        }
        break;
    case 8:
        if (Since >= 0.09f)
        {
            QueueShot("01c_effect_board");
            if (bBufferViews)
            {
                AddSlotLines(Player, "BOARD ");
            }
            // Markers 20, 21 and 9 all wait from here.
            SetMarker(bBufferViews ? 20 : 9, Now);
        }
        break;
    // A picture is written off the game thread and can take some ticks: the view goes on only once the
    // plain picture is taken, and off once its own is.
    case 20:
        if (Since >= 0.06f && AreShotsTaken())
        {
            // Assigned directly so that MarkerTime stays at the plain picture; the waits of
            // markers 21 and 9 go on counting from there.
            Marker = 21;
            ShowBaseColor(Player, true);
            QueueShot("01c_effect_board_basecolor");
        }
        break;
    case 21:
        // Takes the view off only when its own picture is done; earlier, the file would show the
        // normal picture instead.
        if (Since >= 0.13f && AreShotsTaken())
        {
            Marker = 9;
            ShowBaseColor(Player, false);
        }
        break;
    default:
        // The board is left up for 1.2 s in all, of which 0.09 s had passed before MarkerTime was
        // last set.
        if (Since >= 1.2f - 0.09f)
        {
            Sprite->StopEffects();
            NextStep();
        }
        break;
    }
}

// Measures what the pixel look costs by timing frames with it off and on in turn. Alternating
// eight short blocks spreads a slow drift of the machine over both sums, where two long blocks
// would put it all on one side.
void AVordelVfxTestActor::StepLookCost(AVordelPlayerCharacter& Player, UVordelPixelLook& Look)
{
    // The wall clock: the engine's own clock steps by a fixed amount a frame under -fps.
    const double Clock =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    IConsoleVariable* PassTiming = IConsoleManager::Get().FindConsoleVariable("r.PassTiming");
    if (Marker == 0)
    {
        Marker = 1;
        StandBeforeBoss(Player);
        Look.ModeOverride = 0;
        // Counts up from -20, so the first 20 frames of a block settle without being added and
        // frames 0 to 59 are.
        CostFrames = -20;
        CostOffMs = CostOnMs = CostOffGpuMs = CostOnGpuMs = CostOffAfterSceneMs = CostOnAfterSceneMs = 0.0;
        CostClock = Clock;
        // The renderer times its passes with the GPU waited for after each: what the look adds there.
        CostPassTimingBefore = PassTiming ? PassTiming->GetInt() : 0;
        // Raised only if it was off, and put back after the last block under the same condition,
        // so a higher setting made by the user stays untouched.
        if (PassTiming && CostPassTimingBefore < 1)
        {
            PassTiming->Set(1);
        }
        CostPassFrame = StatUnit::GetPassTiming().Frames;
        return;
    }
    if (Marker <= 8)
    {
        // Odd markers measure the look off, even ones on, 60 frames each after 20 to settle. A frame
        // the renderer did not draw (as without a window) adds nothing to the GPU sums.
        const FPassTimingData& Passes = StatUnit::GetPassTiming();
        // The frame counter shows whether the timings are new. If it stands still, they belong to
        // a frame already counted and adding them again would falsify the sum.
        const bool bDrawn = Passes.Frames != CostPassFrame;
        CostPassFrame = Passes.Frames;
        if (CostFrames >= 0)
        {
            // Each tick adds the time since the previous one to the sum that its marker belongs
            // to. CostClock is therefore renewed in settling frames too, or the first measured
            // frame would include them all.
            const bool bOff = Marker % 2 != 0;
            (bOff ? CostOffMs : CostOnMs) += (Clock - CostClock) * 1000.0;
            (bOff ? CostOffGpuMs : CostOnGpuMs) += bDrawn ? Passes.PassesMs : 0.0;
            (bOff ? CostOffAfterSceneMs : CostOnAfterSceneMs) += bDrawn ? Passes.AfterSceneMs : 0.0;
        }
        if (++CostFrames >= 60)
        {
            // Marker still names the block that has just ended: after an odd one (off) the look
            // goes on, after an even one it goes off.
            Look.ModeOverride = Marker % 2 ? 1 : 0;
            ++Marker;
            CostFrames = -20;
        }
        CostClock = Clock;
        return;
    }
    if (PassTiming && CostPassTimingBefore < 1)
    {
        PassTiming->Set(CostPassTimingBefore);
    }
    // Each sum holds four blocks of 60 frames, so 240 turns it into a mean per frame. A change in
    // the number or length of the blocks has to change this as well, and the number printed below.
    for (double* Sum :
         {&CostOffMs, &CostOnMs, &CostOffGpuMs, &CostOnGpuMs, &CostOffAfterSceneMs, &CostOnAfterSceneMs})
    {
        *Sum /= 240.0;
    }
    Look.ModeOverride = -1;
    const FVector2D View = FScreenProjection::GetViewportSize();
    Report.AddInfo(Str::Printf("PERF window %dx%d, %d frames each, off and on alternating",
                               static_cast<int32>(View.X), static_cast<int32>(View.Y), 240));
    Report.AddInfo(Str::Printf("PERF pixel look off: frame %.3f ms, GPU %.3f ms (after the scene %.3f ms)",
                               CostOffMs, CostOffGpuMs, CostOffAfterSceneMs));
    Report.AddInfo(Str::Printf("PERF pixel look on : frame %.3f ms, GPU %.3f ms (after the scene %.3f ms)",
                               CostOnMs, CostOnGpuMs, CostOnAfterSceneMs));
    // On minus off: 8.10 ms off and 8.75 ms on print as +0.650, and a negative number means that
    // the look was faster.
    Report.AddInfo(Str::Printf("PERF cost: frame %+.3f ms, GPU %+.3f ms (after the scene %+.3f ms)",
                               CostOnMs - CostOffMs, CostOnGpuMs - CostOffGpuMs,
                               CostOnAfterSceneMs - CostOffAfterSceneMs));
    NextStep();
}

// Holds the stick to the right for 0.8 s, setting it anew in each tick, and takes the picture in
// mid-run.
void AVordelVfxTestActor::StepRun(float W, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director)
{
    Player.SetMoveInput(FVector2D(1, 0));
    if (Marker == 0 && W >= 0.55f)
    {
        Marker = 1;
        QueueShot("02_run_footsteps");
    }
    if (W >= 0.8f)
    {
        // The stick must be let go before the step ends, or he would go on running into the jump
        // step.
        Player.SetMoveInput(FVector2D(0, 0));
        const int32 Steps = Director.GetEffectCount("Footstep");
        Check("Running makes footstep puffs", Steps > 0, Str::Printf("%d", Steps));
        NextStep();
    }
}

// Follows one jump by the ground contact and not by fixed times: 1 pressed, 2 pictured in the air,
// 3 landed, 4 pictured on landing. The branch that ends the step stands above the time limit, so a
// jump that has completed is not reported as stuck.
void AVordelVfxTestActor::StepJump(float Now, float W, AVordelPlayerCharacter& Player,
                                   UVordelVfxDirector& Director)
{
    const UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    const bool bOnGround = Movement && Movement->IsMovingOnGround();
    if (Marker == 4 && Now - MarkerTime >= 0.5f)
    {
        Check("Jump makes dust", Director.GetEffectCount("JumpDust") > 0);
        Check("Landing makes dust", Director.GetEffectCount("LandDust") > 0);
        NextStep();
        return;
    }
    // Without a movement component he never counts as on the ground, so the landing is not seen
    // and this limit ends the step.
    if (W > 5.f)
    {
        Check("Jump and land", false, "timed out");
        NextStep();
        return;
    }
    if (Marker == 0 && W >= 0.4f)
    {
        SetMarker(1, Now);
        Player.InputJumpPressed();
    }
    else if (Marker == 1 && !bOnGround && Now - MarkerTime >= 0.07f)
    {
        QueueShot("03_jump_dust");
        // From here on it waits for ground contact. That is only valid because marker 1 has seen
        // him off the ground; otherwise the start of the jump would pass for the landing.
        Marker = 2;
    }
    else if (Marker == 2 && bOnGround)
    {
        SetMarker(3, Now);
    }
    else if (Marker == 3 && Now - MarkerTime >= 0.06f)
    {
        QueueShot("04_land_dust");
        // MarkerTime stays at the landing, so the checks follow 0.5 s after it.
        Marker = 4;
    }
}

void AVordelVfxTestActor::ReportFirstPersonParts(AVordelPlayerCharacter& Player)
{
    // Where the first-person sword and arm stand in the eye's view, so a misplaced or hidden part
    // shows in the results, not only in the picture.
    const USceneComponent* Eye = Player.Camera.Get();
    const auto* Controller = Cast<APlayerController>(Player.GetController());
    std::vector<USceneComponent*> Parts;
    Player.GetComponents(Parts);
    for (const USceneComponent* Part : Parts)
    {
        const std::string Name = Part->GetName();
        if (Name != "FirstPersonSwordMesh" && Name != "FirstPersonArm")
        {
            continue;
        }
        const auto* Primitive = Cast<UPrimitiveComponent>(Part);
        // Without a camera the identity is used, and the printed positions are then plain world
        // positions.
        const FTransform EyeTransform = Eye ? Eye->GetComponentTransform() : FTransform::Identity;
        const FVector FromEye = EyeTransform.InverseTransformPosition(Part->GetComponentLocation());
        // The turn as seen from the eye: undoing the eye's rotation first leaves 0 for a part that
        // points exactly where he looks.
        const FRotator Turned = (EyeTransform.GetRotation().Inverse() * Part->GetComponentQuat()).Rotator();
        const FBox Bounds = Primitive ? Primitive->GetWorldBounds()
                                      : FBox(Part->GetComponentLocation(), Part->GetComponentLocation());
        // -1, -1 in the report means that the part has no place on the screen. It is set again
        // after a failed projection, which may have written to the variable.
        FVector2D Screen(-1, -1);
        if (!Controller || !FScreenProjection::ProjectWorldToScreen(Controller, Bounds.GetCenter(), Screen))
        {
            Screen = FVector2D(-1, -1);
        }
        Report.AddInfo(Str::Printf("FIRSTPERSON %s visible %d hidden %d main pass %d owner-no-see %d, from "
                                   "the eye %s turned %s, bounds "
                                   "middle on screen %.0f %.0f radius %.0f cm",
                                   Name.c_str(), Part->IsVisible() ? 1 : 0, Part->bHiddenInGame ? 1 : 0,
                                   Primitive && Primitive->bRenderInMainPass ? 1 : 0,
                                   Primitive && Primitive->bOwnerNoSee ? 1 : 0, FromEye.ToString().c_str(),
                                   Turned.ToString().c_str(), Screen.X, Screen.Y, Bounds.GetExtent().Size()));
    }
}

// Dashes in the step's first tick and counts the trail 0.12 s later, while it can still be seen.
// The check on the effect's play count waits until 0.9 s, when the dash is over.
void AVordelVfxTestActor::StepDash(float W, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director)
{
    if (Marker == 0)
    {
        Marker = 1;
        Player.InputDash();
        return;
    }
    if (Marker == 1 && W >= 0.12f)
    {
        Marker = 2;
        QueueShot("05_dash_afterimage");
        const AVordelVfxField* Field = Director.GetField();
        const int32 Ghosts = Field ? static_cast<int32>(Field->GetGhosts().size()) : 0;
        // In the side view the trail is the sprite's own pixel-art streak, not an afterimage.
        const int32 Trails = Player.Sprite ? Player.Sprite->GetEffectPlayCount("dash_trail") : 0;
        Check("Dash leaves its trail", Ghosts > 0 || Trails > 0,
              Str::Printf("%d afterimages, %d web trails", Ghosts, Trails));
        return;
    }
    if (W >= 0.9f)
    {
        Check("Dash seen", Director.GetEffectCount("Dash") > 0);
        NextStep();
    }
}

// Runs three parts in one step, kept apart by Marker: one swing in the open (0 to 3), the combo of
// three (9 to 15, in RunCombo) and the super (from 40, in RunSuper).
void AVordelVfxTestActor::StepSwing(float Now, float W, AVordelPlayerCharacter& Player,
                                    UVordelVfxDirector& Director)
{
    const UCombatComponent* Combat = Player.Combat.Get();
    const ESwordState Swing = Combat ? Combat->GetSwingState() : ESwordState::Idle;
    const float Alpha = Combat ? Combat->GetPhaseAlpha() : 0.f;
    // Covers the single swing only; the combo and the super keep their own limits and would exceed
    // this one in normal play.
    if (Marker < 9 && W >= 3.f)
    {
        Check("Swing in the open", false, "timed out");
        NextStep();
        return;
    }
    if (Marker == 0)
    {
        Marker = 1;
        Player.InputAttack();
    }
    else if (Marker == 1 && Swing == ESwordState::Active && Alpha >= 0.5f)
    {
        QueueShot("06_sword_trail");
        const bool bCard = Player.Sprite && Player.Sprite->IsSlashCardShown();
        // With the side view's own effects the field stays quiet there: the sprite's slash arc is the trail.
        const bool bSideOwn = !Player.IsIn3D() && UVordelVfxConfig::GetTuning(&Player).SideWebEffects;
        // Either picture of a trail will do, but the sprite's arc counts only where the side view
        // is set to use its own effects.
        Check("Swing draws a trail", Director.IsSwordTrailDrawn() || (bCard && bSideOwn),
              bCard ? "2D slash arc" : "3D ribbon");
        Marker = 2;
    }
    else if (Marker == 2 && Swing == ESwordState::Recovery && Alpha >= 0.2f)
    {
        QueueShot("07_sword_trail_fade");
        Marker = 3;
    }
    else if (Marker == 3 && W >= 1.f)
    {
        SetMarker(9, Now);
        Check("Sword trail seen", Director.GetEffectCount("SwordTrail") > 0);
    }
    else if (Marker >= 9 && Marker < 40)
    {
        if (RunCombo("07_combo_2d", Now, Player))
        {
            // Moves to the number RunSuper starts from and restarts the clock its limit is
            // measured by.
            SetMarker(40, Now);
        }
    }
    else if (Marker >= 40 && RunSuper("07_super_2d", Now, false, Player, Director))
    {
        NextStep();
    }
}

// Plays one exchange with the boss and then checks that the effects belonging to it were played.
// The script is loaded once, at marker 0, and in the same tick the exchange begins.
void AVordelVfxTestActor::StepOutcome(float Now, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director)
{
    if (Marker == 0)
    {
        BeginOutcomeStep(MakeOutcomeStep(Step));
        Marker = 1;
    }
    if (!RunOutcomeStep(Player, Now))
    {
        return;
    }
    const auto Played = [&Director](const char* Effect) { return Director.GetEffectCount(Effect) > 0; };
    switch (Step)
    {
    case 5:
        Check("Wind-up draws a telegraph", TelegraphPlanes > 0,
              Str::Printf("%d planes on the floor", TelegraphPlanes));
        Check("Perfect parry effect", Played("PerfectParry"));
        Check("Stagger effect", Played("Stagger"));
        Check("Sword hit sparks", Played("SwordHit"));
        Check("Boss hit flash", Played("BossHit"));
        break;
    case 6:
        Check("Guard effect", Played("Guard"));
        Check("Sweep slash effect", Played("SweepSlash"));
        break;
    case 7:
        Check("Hit effect", Played("PlayerHit"));
        Check("Slam shockwave", Played("Shockwave"));
        Check("Ghost-health glow", Played("GhostGlow"));
        break;
    case 8:
        Check("Dodge effect", Played("Evade"));
        break;
    // Steps 12 to 14 repeat exchanges in 3D for their pictures; their checks are those inside
    // RunOutcomeStep.
    default:
        break;
    }
    NextStep();
}

// Shows the styles of the picture in 3D, cuts back to the side view, fires a super at the boss,
// compares the look off and on, and shows the styles again in 2D. The markers are not in numeric
// order: 0, 70 to 76, 1 to 5, 40 to 50, 60 to 64, 80 to 86.
void AVordelVfxTestActor::StepStyles(float Now, float W, AVordelPlayerCharacter& Player,
                                     UVordelVfxDirector& Director, UVordelPixelLook& Look)
{
    static const char* const Shots3D[] = {"42b_style_3d_1_ink", "42b_style_3d_2_night",
                                          "42b_style_3d_3_tape"};
    static const char* const Shots2D[] = {"47_style_2d_1_ink", "47_style_2d_2_night", "47_style_2d_3_tape"};
    URealityComponent* Reality = Player.Reality.Get();
    // The fallback only keeps the waits sensible for a player without a reality component; the
    // check for the side view fails in that case.
    const float Cut = Reality ? Reality->CutDurationSeconds : 0.9f;
    const float Since = Now - MarkerTime;
    AVordelBoss* TheBoss = Boss.Get();
    if (Marker == 0)
    {
        if (W >= 0.2f)
        {
            const int32 Style = UVordelPixelLook::GetStyle();
            Check("The look of the picture starts as the normal one", Style == 0,
                  Str::Printf("style %d", Style));
            UVordelPixelLook::SetStyle(1);
            SetMarker(70, Now);
        }
    }
    else if (Marker >= 70 && Marker <= 75)
    {
        // Two markers share a style: 70 and 71 give 1, 72 and 73 give 2, 74 and 75 give 3. The
        // even one takes the picture, the odd one changes the style once the picture has had time
        // to be taken.
        const int32 N = (Marker - 70) / 2 + 1;
        if (Marker % 2 == 0 && Since >= 0.3f)
        {
            QueueShot(Shots3D[N - 1]);
            Check(Str::Printf("Look %d of the picture is drawn in 3D", N),
                  Look.bPostActive && UVordelPixelLook::GetStyle() == N, "the picture's material is off");
            SetMarker(Marker + 1, Now);
        }
        else if (Marker % 2 == 1 && Since >= 0.12f)
        {
            // Goes 1, 2, 3 and then back to 0, the normal look, so the Cut that follows is
            // pictured without a style.
            UVordelPixelLook::SetStyle((N + 1) % 4);
            SetMarker(Marker + 1, Now);
        }
    }
    else if (Marker == 76)
    {
        if (Since >= 0.2f)
        {
            SetMarker(1, Now);
            if (Reality)
            {
                Reality->RequestMode(ERealityMode::Side2D);
            }
        }
    }
    else if (Marker >= 1 && Marker <= 3)
    {
        // Quarter points of the Cut, all counted from its start because Marker is raised without a
        // new MarkerTime: with a Cut of 0.9 s at 0.225, 0.45 and 0.675 s.
        if (Since >= Marker * 0.25f * Cut)
        {
            QueueShot(Str::Printf("43_cutback_%d", Marker - 1));
            ++Marker;
        }
    }
    else if (Marker == 4)
    {
        // Waits for the switch to be free again as well as for the time, since the mode is only
        // worth checking after the Cut has ended.
        if ((!Reality || !Reality->IsSwitchBlocked()) && Since >= Cut + 0.35f)
        {
            QueueShot("43_cutback_3");
            Check("Back in the side view, pixels again",
                  Reality && Reality->GetMode() == ERealityMode::Side2D && Look.PixelSize > 1.5f,
                  Str::Printf("pixel size %.2f", Look.PixelSize));
            Marker = 5;
        }
    }
    else if (Marker == 5)
    {
        if (Since >= Cut + 0.8f)
        {
            SetMarker(40, Now);
        }
    }
    else if (Marker >= 40 && Marker < 60)
    {
        if (RunSuper("45_super_2d_at_her", Now, true, Player, Director))
        {
            SetMarker(60, Now);
            StandBeforeBoss(Player);
        }
    }
    else if (Marker == 60)
    {
        // After the move the pixel size has to settle on a whole number, or the two pictures could
        // not be compared pixel by pixel; after 6 s it goes on without that.
        if (Since >= 1.2f && (IsWholeNumber(Look.PixelSize) || Since >= 6.f))
        {
            SetMarker(61, Now);
            // She holds still for the two pictures.
            if (TheBoss)
            {
                TheBoss->SetActorTickEnabled(false);
            }
            Look.ModeOverride = 0;
        }
    }
    else if (Marker == 61 && Since >= 0.25f)
    {
        SetMarker(62, Now);
        QueueShot("46_her_look_off");
    }
    else if (Marker == 62 && Since >= 0.1f)
    {
        SetMarker(63, Now);
        // Only after the wait of 0.1 s: the picture with the look off has merely been queued, and
        // turning the look on at once would spoil it.
        Look.ModeOverride = -1;
    }
    else if (Marker == 63 && Since >= 0.25f)
    {
        SetMarker(64, Now);
        QueueShot("46_her_look_on");
    }
    else if (Marker == 64 && Since >= 0.1f)
    {
        SetMarker(80, Now);
        UVordelPixelLook::SetStyle(1);
    }
    else if (Marker >= 80 && Marker <= 85)
    {
        const int32 N = (Marker - 80) / 2 + 1;
        if (Marker % 2 == 0 && Since >= 0.3f)
        {
            QueueShot(Shots2D[N - 1]);
            SetMarker(Marker + 1, Now);
        }
        else if (Marker % 2 == 1 && Since >= 0.12f)
        {
            UVordelPixelLook::SetStyle((N + 1) % 4);
            SetMarker(Marker + 1, Now);
        }
    }
    else if (Marker == 86 && Since >= 0.2f)
    {
        const int32 Style = UVordelPixelLook::GetStyle();
        Check("The look of the picture is back to the normal one", Style == 0,
              Str::Printf("style %d", Style));
        // Her tick was switched off at marker 60 and must come back on here, or she would stand
        // frozen after the step.
        if (TheBoss)
        {
            TheBoss->SetActorTickEnabled(true);
        }
        NextStep();
    }
}

// The common starting place for steps that want her in the picture: stick released, 520 cm to her
// left, facing her. Without a boss he goes back to where he started.
void AVordelVfxTestActor::StandBeforeBoss(AVordelPlayerCharacter& Player)
{
    Player.SetMoveInput(FVector2D(0, 0));
    const AVordelBoss* TheBoss = Boss.Get();
    const FVector Here = Player.GetActorLocation();
    Player.PlaceAt(FVector(TheBoss ? TheBoss->GetActorLocation().X - 520 : StartLocation.X, 0, Here.Z), 1.f);
}

// Pictures the change from the side view into 3D at even points and checks the view it ends in.
// Markers run 0, 1, 2, 30, 3 to 8; 30 is slipped in for the early splice picture because the
// numbers 3 to 6 are used to name and time the others.
void AVordelVfxTestActor::StepCutInto3D(float Now, float W, AVordelPlayerCharacter& Player,
                                        UVordelPixelLook& Look)
{
    URealityComponent* Reality = Player.Reality.Get();
    if (!Reality)
    {
        Check("Now in 3D", false, "no reality component");
        NextStep();
        return;
    }
    const float Cut = Reality->CutDurationSeconds;
    if (Marker == 0)
    {
        StandBeforeBoss(Player);
        Marker = 1;
    }
    else if (Marker == 1 && W >= 1.f)
    {
        QueueShot("20_cut_0");
        Marker = 2;
    }
    else if (Marker == 2 && W >= 1.2f)
    {
        // The clock for the whole Cut starts with the request; the markers after it are assigned
        // directly so that it is not restarted.
        SetMarker(30, Now);
        Reality->RequestMode(ERealityMode::FirstPerson3D);
    }
    else if (Marker == 30 && Now - MarkerTime >= 0.07f)
    {
        QueueShot("20_cut_0_splice");
        Marker = 3;
    }
    else if (Marker >= 3 && Marker <= 6 && Now - MarkerTime >= (Marker - 2) * 0.2f * Cut)
    {
        // Markers 3 to 6 give "21_cut_1" to "24_cut_4" at fifths of the Cut: with 0.9 s at 0.18,
        // 0.36, 0.54 and 0.72 s.
        QueueShot(Str::Printf("2%d_cut_%d", Marker - 2, Marker - 2));
        ++Marker;
    }
    else if (Marker == 7 && !Reality->IsSwitchBlocked() && Now - MarkerTime >= Cut + 0.35f)
    {
        QueueShot("25_cut_5");
        Check("3D view keeps the chunky pixels", Look.PixelSize > 1.5f,
              Str::Printf("pixel size %.2f", Look.PixelSize));
        // The sprite does not exist yet, so the 3D figure is what shows.
        Check("3D shows the 3D figure, not the sprite", !Player.Sprite || !Player.Sprite->bShown);
        Check("The pixel look holds in 3D", Look.LookAmount > 0.99f,
              Str::Printf("look %.2f", Look.LookAmount));
        Check("Now in 3D", Reality->IsIn3D());
        Marker = 8;
    }
    else if (Marker == 8 && Now - MarkerTime >= Cut + 0.7f)
    {
        NextStep();
    }
}

// Serves step 10 in first person and step 11 over the shoulder. Markers below 9 are the opening
// pictures, 9 to 15 the combo, 30 to 33 the guard and 40 upwards the super.
void AVordelVfxTestActor::StepSwing3D(float Now, float W, AVordelPlayerCharacter& Player,
                                      UVordelVfxDirector& Director)
{
    const bool bShoulder = Step == 11;
    const std::string Combo = bShoulder ? "32_combo_3d" : "31_combo_fp";
    const std::string SuperName = bShoulder ? "32_super_3d" : "31_super_fp";
    const UCombatComponent* Combat = Player.Combat.Get();
    const ESwordState Swing = Combat ? Combat->GetSwingState() : ESwordState::Idle;
    const float Alpha = Combat ? Combat->GetPhaseAlpha() : 0.f;
    const float Since = Now - MarkerTime;
    // Only the first-person opening waits for a swing and can get stuck; the shoulder opening
    // moves on by time alone.
    if (!bShoulder && Marker < 3 && W >= 4.f)
    {
        Check("First-person swing", false, "timed out");
        NextStep();
        return;
    }
    if (Marker < 9)
    {
        if (bShoulder)
        {
            if (Marker == 0)
            {
                if (Player.Reality)
                {
                    Player.Reality->bThirdPerson = true;
                }
                Marker = 1;
            }
            else if (Marker == 1 && W >= 1.f)
            {
                QueueShot("32_over_shoulder");
                Marker = 2;
            }
            else if (Marker == 2 && W >= 1.2f)
            {
                SetMarker(9, Now);
            }
            return;
        }
        if (Marker == 0 && W >= 0.3f)
        {
            QueueShot("30_first_person");
            ReportFirstPersonParts(Player);
            Marker = 1;
        }
        else if (Marker == 1 && W >= 0.5f)
        {
            Player.InputAttack();
            Marker = 2;
        }
        else if (Marker == 2 && Swing == ESwordState::Active && Alpha >= 0.5f)
        {
            QueueShot("31_fp_sword_trail");
            Marker = 3;
        }
        else if (Marker == 3 && W >= 1.4f)
        {
            SetMarker(9, Now);
            if (const AVordelBoss* TheBoss = Boss.Get())
            {
                const FVector Here = Player.GetActorLocation();
                // Moved away from her before the combo, as step 9 had left him 520 cm in front of
                // her.
                Player.PlaceAt(FVector(TheBoss->GetActorLocation().X - 900, 0, Here.Z), 1.f);
            }
        }
        return;
    }
    if (Marker < 30)
    {
        if (RunCombo(Combo, Now, Player))
        {
            SetMarker(30, Now);
            // Presses the key and leaves it down; the release comes after the guard picture. The
            // clock set just above is what both guard pictures are timed by.
            Player.InputParry();
        }
        return;
    }
    // The guard held after the combo, pictured while the parry is raised and while it holds.
    const float Hold = bShoulder ? 0.6f : 0.5f;
    if (bShoulder && Marker == 30 && Since >= 0.05f)
    {
        QueueShot("32_parry_raise_3d");
        // Keeps MarkerTime, so the hold of 0.6 s counts from the press and not from this picture.
        Marker = 31;
    }
    else if (!bShoulder && Marker == 30 && Since >= Hold)
    {
        SetMarker(31, Now);
        QueueShot("31_guard_fp");
    }
    else if (bShoulder && Marker == 31 && Since >= Hold)
    {
        SetMarker(32, Now);
        QueueShot("32_guard_3d");
    }
    else if (Marker == (bShoulder ? 32 : 31) && Since >= 0.1f)
    {
        SetMarker(Marker + 1, Now);
        // Released 0.1 s after the guard picture was queued; a release together with it could show
        // him already lowering the sword. The shoulder view is one marker ahead here because of
        // its extra picture of the raise.
        Player.InputParryReleased();
    }
    else if (Marker == (bShoulder ? 33 : 32) && Since >= 0.5f)
    {
        SetMarker(40, Now);
    }
    else if (Marker >= 40 && RunSuper(SuperName, Now, false, Player, Director))
    {
        NextStep();
    }
}

// Dashes towards the boss in the shoulder view and then fires the super at her. RunSuper places
// him again before it fires, so where the dash ends does not matter.
void AVordelVfxTestActor::StepDashAndSuperAtHer(float Now, float W, AVordelPlayerCharacter& Player,
                                                UVordelVfxDirector& Director)
{
    if (Marker == 0)
    {
        StandBeforeBoss(Player);
        Marker = 1;
    }
    else if (Marker == 1 && W >= 0.4f)
    {
        SetMarker(2, Now);
        Player.InputDash();
    }
    else if (Marker == 2 && Now - MarkerTime >= 0.11f)
    {
        QueueShot("42_tp_dash");
        // Leaves the clock at the dash, which gives it 0.9 s to finish before the super starts.
        Marker = 3;
    }
    else if (Marker == 3 && Now - MarkerTime >= 0.9f)
    {
        SetMarker(40, Now);
    }
    else if (Marker >= 40 && RunSuper("42_super_3d_at_her", Now, true, Player, Director))
    {
        NextStep();
    }
}

// Loads a script and clears what the last exchange left behind. A flag left standing would make
// the next one skip its press or its picture. The time stamps and hit counts are not reset here,
// as RunOutcomeStep sets each of them before reading it.
void AVordelVfxTestActor::BeginOutcomeStep(const FVordelVfxTestStep& Record)
{
    CurrentStep = Record;
    OutcomePhase = 0;
    NextAfterShot = 0;
    bTelegraphShotTaken = false;
    TelegraphPlanes = 0;
    bHotShotTaken = false;
    bResponsePressed = false;
    bCounterPressed = false;
    bCounterLanded = false;
}

// Plays one exchange over many ticks and returns true when it is over. Phase 0 sets the boss and
// player up, 1 waits for her wind-up, 2 takes the telegraph pictures and answers the attack, 3
// takes the pictures after the outcome and tries the counter. BeginOutcomeStep must have been
// called first.
bool AVordelVfxTestActor::RunOutcomeStep(AVordelPlayerCharacter& Player, float Now)
{
    AVordelBoss* TheBoss = Boss.Get();
    const UCombatComponent* Combat = Player.Combat.Get();
    if (!TheBoss || !Combat)
    {
        return true;
    }
    // The clamp keeps the index inside the Response arrays, whose last entry is 3.
    const uint8 Response = std::min<uint8>(CurrentStep.Response, 3);
    const std::string Label = Str::Printf("%s vs %s", ResponseWords[Response], CurrentStep.AttackID.c_str());
    if (OutcomePhase == 0)
    {
        // With a single attack in her list she can only choose the one this step is about.
        TheBoss->AttackIDs = {CurrentStep.AttackID};
        TheBoss->AggroRange = SavedAggroRange;
        TheBoss->bHopAround = false;
        Player.SetMoveInput(FVector2D(0, 0));
        const FVector Here = Player.GetActorLocation();
        // 260 cm away, much closer than in the other steps, so that the attack can reach him.
        Player.PlaceAt(FVector(TheBoss->GetActorLocation().X - 260, 0, Here.Z), 1.f);
        PhaseStart = Now;
        // The previous outcome is still stored in the combat component. Its time is kept so that
        // phase 2 can tell a new one from it.
        OutcomeStamp = Combat->GetLastOutcomeTime();
        OutcomePhase = 1;
        return false;
    }
    if (OutcomePhase == 1)
    {
        if (TheBoss->GetState() == EBossState::Windup)
        {
            OutcomePhase = 2;
        }
        else if (Now - PhaseStart > 6.f)
        {
            // She did not attack within 6 s. Her range is cleared here too, so she does not start
            // during a later step.
            Check(Label + ": boss wound up", false);
            TheBoss->AggroRange = 0.f;
            return true;
        }
        return false;
    }
    if (OutcomePhase == 2)
    {
        // Negative when no hit is pending, which is why the presses below ask for bPending.
        const float S = TheBoss->GetSecondsToFirstHit();
        const bool bPending = S >= 0.f;
        // The part of the wind-up that has passed: with 0.8 s in all and 0.2 s left it is 0.75.
        // The lower bound of 0.05 s avoids dividing by zero. With no hit pending it is 1, so a
        // telegraph picture not yet taken is still queued.
        const float Share =
            bPending ? 1.f - S / std::max(TheBoss->GetCurrentAttack().WindupSeconds, 0.05f) : 1.f;
        if (!bTelegraphShotTaken && CurrentStep.TelegraphShare > 0.f && Share >= CurrentStep.TelegraphShare)
        {
            bTelegraphShotTaken = true;
            const UVordelVfxDirector* Director = UVordelVfxDirector::Get(this);
            // Counted in the tick that queues the picture, since the marks may be gone by the time
            // StepOutcome checks the number.
            TelegraphPlanes = CountTelegraphPlanes(Director ? Director->Field.Get() : nullptr);
            QueueShot(CurrentStep.TelegraphShot);
        }
        if (!bHotShotTaken && !CurrentStep.HotShot.empty() && bPending && S <= 0.11f)
        {
            bHotShotTaken = true;
            QueueShot(CurrentStep.HotShot);
        }
        // Pressed once, when the time left falls to the lead: 0.05 s for a perfect parry, 0.2 s
        // for a guard. For a hit taken the lead is -1, which a pending time of 0 or more cannot
        // reach, so nothing is pressed.
        if (!bResponsePressed && bPending && S <= ResponseLeads[Response])
        {
            bResponsePressed = true;
            if (Response == 3)
            {
                Player.InputDash();
            }
            else
            {
                Player.InputParry();
            }
        }
        if (Combat->GetLastOutcomeTime() != OutcomeStamp)
        {
            const EDefenseOutcome Outcome = Combat->GetLastOutcome();
            Check(Label + ": outcome", Outcome == ResponseOutcomes[Response], OutcomeWord(Outcome));
            OutcomeTime = Now;
            // Stops her from starting another attack while the pictures are taken and the counter
            // is swung.
            TheBoss->AggroRange = 0.f;
            OutcomePhase = 3;
        }
        else if (Now - PhaseStart > 9.f)
        {
            // PhaseStart was set in phase 0, so the 9 s cover the wait for the wind-up as well.
            Check(Label + ": outcome", false, "no outcome");
            TheBoss->AggroRange = 0.f;
            return true;
        }
        return false;
    }
    const float T = Now - OutcomeTime;
    const auto& Shots = CurrentStep.AfterShots;
    // A loop, so that one long tick can queue several pictures: with times of 0.04, 0.14 and 0.3,
    // a jump from 0.03 to 0.15 s queues the first two.
    while (NextAfterShot < static_cast<int32>(Shots.size()) && T >= Shots[NextAfterShot].Seconds)
    {
        QueueShot(Shots[NextAfterShot].Shot);
        ++NextAfterShot;
    }
    if (CurrentStep.CounterAt > 0.f)
    {
        if (!bCounterPressed && T >= CurrentStep.CounterAt)
        {
            bCounterPressed = true;
            // Remembered just before the swing, so that only a hit landed by this counter is
            // accepted.
            HitsBefore = Combat->GetHitCount();
            Player.InputAttack();
        }
        else if (bCounterPressed && !bCounterLanded && Combat->GetHitCount() > HitsBefore)
        {
            bCounterLanded = true;
            QueueShot(CurrentStep.CounterShot);
        }
    }
    if (T >= CurrentStep.HoldSeconds)
    {
        // The parry and guard responses leave the key down until now; without the release he would
        // go into the next step still guarding.
        Player.InputParryReleased();
        if (CurrentStep.CounterAt > 0.f)
        {
            Check(Label + ": counter hit landed", bCounterLanded);
        }
        return true;
    }
    return false;
}

// Plays one super from an empty start to its end and returns true when it is over. The caller must
// have used SetMarker(40). The markers run 40 settle, 46 fire, 41 raise, 47 to 50 the optional
// base-colour picture, 42 strike, 43 shot in flight, 44 impact or far, 45 the end.
bool AVordelVfxTestActor::RunSuper(const std::string& Name, float Now, bool bAtHer,
                                   AVordelPlayerCharacter& Player, UVordelVfxDirector& Director)
{
    UVordelSuperMove* Super = Player.SuperMove.Get();
    const char* N = Name.c_str();
    // The limit of 5 s applies between two calls of SetMarker, not to the whole move, and the
    // report names the marker where it stopped.
    if (!Super || Now - MarkerTime > 5.f)
    {
        Check(Str::Printf("%s: the super plays through", N), false,
              Str::Printf("stuck at marker %d", Marker));
        return true;
    }
    const AVordelSuperShot* Shot = Super->GetLastShot();
    if (Shot)
    {
        // The largest values are kept because the shot may no longer exist when the later markers
        // check them.
        SuperShotHits = std::max(SuperShotHits, Shot->GetHitActorCount());
        SuperShotDistance = std::max(SuperShotDistance, Shot->GetTraveled());
    }
    const bool bSide = !Player.Reality || !Player.Reality->IsIn3D();
    // Null also when she is wanted but missing; the rest of the method then treats the super as
    // one fired into the open.
    AVordelBoss* TheBoss = bAtHer ? Boss.Get() : nullptr;
    const ESuperPhase Phase = Super->GetPhase();
    const float Alpha = Super->GetPhaseAlpha();
    const FVector Here = Player.GetActorLocation();
    const UCombatComponent* Combat = Player.Combat.Get();
    switch (Marker)
    {
    case 40:
        // An unfinished swing could get in the way of the super, so the sword has to be at rest as
        // well.
        if (Now - MarkerTime >= 0.5f && (!Combat || Combat->GetSwingState() == ESwordState::Idle))
        {
            if (TheBoss)
            {
                Player.PlaceAt(FVector(TheBoss->GetActorLocation().X - 900, 0, Here.Z), 1.f);
            }
            else if (bSide)
            {
                // Turned round on the spot so that the shot flies away from where the boss stands;
                // in 3D the control rotation does the same with a yaw of 180.
                Player.PlaceAt(Here, -1.f);
            }
            else if (AController* Controller = Player.GetController())
            {
                Controller->SetControlRotation(FRotator(0, 180, 0));
            }
            SuperShotHits = 0;
            SuperShotDistance = 0.f;
            SuperShotsBefore = Super->GetShotCount();
            // The sprite's counters run on over the steps, so the checks compare against these
            // starting values instead of zero.
            CrescentsBefore = Player.Sprite ? Player.Sprite->GetEffectPlayCount("ranged_proj") : 0;
            BurstsBefore = Player.Sprite ? Player.Sprite->GetEffectPlayCount("ranged_burst") : 0;
            // First the refusal: at 0.6 TryStart must return false and leave the phase at None.
            // Only then is the gauge filled, and marker 46 waits 0.3 s before it fires.
            Super->SetGauge(0.6f);
            Check(Str::Printf("%s: no super without a full gauge", N),
                  !Super->TryStart() && Super->GetPhase() == ESuperPhase::None);
            Super->SetGauge(1.f);
            SetMarker(46, Now);
        }
        break;
    case 46:
        if (Now - MarkerTime >= 0.3f)
        {
            // The check follows in the same tick, so the super has to enter its raise and empty
            // the gauge within this call.
            Player.InputSuper();
            Check(Str::Printf("%s: a full gauge starts the super and is spent", N),
                  Super->GetPhase() == ESuperPhase::Raise && Super->GetGauge() <= 0.f);
            SetMarker(41, Now);
        }
        break;
    case 41:
        // Earlier with the base-colour picture, so that it too is taken before the raise ends.
        if (Phase == ESuperPhase::Raise && Alpha >= (bBufferViews ? 0.4f : 0.7f))
        {
            QueueShot(Name + "_1_raise");
            Check(Str::Printf("%s: nothing lands on him while he raises", N), Player.IsSwitchingOrSuper());
            // Without a player controller ShowBaseColor would have no effect, so the plain path is
            // taken.
            SetMarker(bBufferViews && Cast<APlayerController>(Player.GetController()) ? 47 : 42, Now);
        }
        break;
    // The base-colour picture of the raise: the view on once the plain picture is taken, off again once
    // its own is. MarkerTime stays the raise's throughout.
    case 47:
        if (AreShotsTaken())
        {
            Marker = 48;
        }
        break;
    case 48:
        ShowBaseColor(Player, true);
        QueueShot(Name + "_1_raise_basecolor");
        AddSlotLines(Player, Str::Printf("RAISE %s ", N));
        Marker = 49;
        break;
    case 49:
        if (AreShotsTaken())
        {
            Marker = 50;
        }
        break;
    case 50:
        ShowBaseColor(Player, false);
        // The clock kept since the raise is renewed here, which gives the strike its full time
        // again.
        SetMarker(42, Now);
        break;
    case 42:
        if (Phase == ESuperPhase::Strike && Alpha >= 0.5f)
        {
            QueueShot(Name + "_2_strike");
            SetMarker(43, Now);
        }
        break;
    case 43:
        // Both conditions matter: the count proves that a new shot was fired, and 420 cm put it
        // clear of the blade in the picture.
        if (Super->GetShotCount() > SuperShotsBefore && SuperShotDistance >= 420.f)
        {
            QueueShot(Name + "_3_shot");
            Check(Str::Printf("%s: the shot leaves the blade", N),
                  Shot && Director.GetEffectCount("SuperShot") > 0);
            if (bSide)
            {
                Check(Str::Printf("%s: the side view draws the pixel-art crescent", N),
                      Player.Sprite && Player.Sprite->GetEffectPlayCount("ranged_proj") > CrescentsBefore);
            }
            SetMarker(44, Now);
        }
        break;
    case 44:
        // Against her it waits for a hit and 0.04 s; in the open there is nothing to hit, so 0.22
        // s of flight decide.
        if (TheBoss ? SuperShotHits > 0 && Now - MarkerTime >= 0.04f : Now - MarkerTime >= 0.22f)
        {
            QueueShot(Str::Printf("%s_4_%s", N, TheBoss ? "impact" : "far"));
            SetMarker(45, Now);
        }
        break;
    default:
        // The end is reached only when the shot is gone, the move is over and half a second has
        // passed, so the distance and burst counts below are final.
        if (Shot || Phase != ESuperPhase::None || Now - MarkerTime < 0.5f)
        {
            break;
        }
        if (!TheBoss)
        {
            // Nine tenths are enough, because the last position seen may lie short of the end: a
            // range of 2000 cm needs 1800.
            Check(Str::Printf("%s: the shot flies a long way", N),
                  SuperShotDistance >= 0.9f * Super->ShotRange, Str::Printf("%.0f cm", SuperShotDistance));
            // Each strike bursts where it lands; one more burst marks where the flight ends.
            const int32 Bursts = Player.Sprite ? Player.Sprite->GetEffectPlayCount("ranged_burst") : 0;
            if (bSide)
            {
                // Strictly more bursts than hits: with no hit one burst is enough, with two hits
                // there must be three.
                Check(Str::Printf("%s: the shot bursts where its flight ends", N),
                      Bursts - BurstsBefore > SuperShotHits,
                      Str::Printf("%d ranged_burst, %d hit", Bursts - BurstsBefore, SuperShotHits));
            }
        }
        else
        {
            QueueShot(Name + "_5_after");
            Check(Str::Printf("%s: the shot cuts her", N),
                  SuperShotHits > 0 && Director.GetEffectCount("SuperImpact") > 0,
                  Str::Printf("%d hit", SuperShotHits));
        }
        // Undoes the turn made at marker 40, so that the next step finds him facing the usual way.
        if (bSide)
        {
            Player.PlaceAt(Player.GetActorLocation(), 1.f);
        }
        else if (AController* Controller = Player.GetController())
        {
            Controller->SetControlRotation(FRotator(0, 0, 0));
        }
        return true;
    }
    return false;
}

// Swings three times, pressing again during each recovery, and checks that the combo counts along.
// The caller sets marker 9; even markers 10 to 14 wait for a strike, odd ones 11 and 13 for its
// recovery, and 15 for the sword to come to rest. A time-out also returns true, so the caller goes
// on either way.
bool AVordelVfxTestActor::RunCombo(const std::string& Name, float Now, AVordelPlayerCharacter& Player)
{
    const UCombatComponent* Combat = Player.Combat.Get();
    if (Now - MarkerTime > 3.f || !Combat)
    {
        Check(Str::Printf("%s: three swings in a row", Name.c_str()), false,
              Str::Printf("stuck at marker %d", Marker));
        return true;
    }
    const ESwordState Swing = Combat->GetSwingState();
    const float Alpha = Combat->GetPhaseAlpha();
    if (Marker <= 9)
    {
        // The pause of 0.6 s from rest is meant to let an earlier combo lapse, since the first
        // swing is checked to be number one.
        if (Swing == ESwordState::Idle && Now - MarkerTime >= 0.6f)
        {
            SetMarker(10, Now);
            Player.InputAttack();
        }
    }
    else if (Marker == 10 || Marker == 12 || Marker == 14)
    {
        if (Swing == ESwordState::Active && Alpha >= 0.5f)
        {
            // Turns the marker into the number of the swing: 10 gives 1, 12 gives 2, 14 gives 3.
            // The combo index counts from 0, hence the comparison with K - 1 and the + 1 in the
            // report.
            const int32 K = (Marker - 8) / 2;
            QueueShot(Str::Printf("%s_%d", Name.c_str(), K));
            const int32 Index = Combat->GetComboIndex();
            Check(Str::Printf("%s: swing %d is swing %d of the combo", Name.c_str(), K, K), Index == K - 1,
                  Str::Printf("%d", Index + 1));
            SetMarker(Marker + 1, Now);
        }
    }
    else if (Marker == 11 || Marker == 13)
    {
        if (Swing == ESwordState::Recovery && Alpha >= 0.6f)
        {
            // Pressed late in the recovery but before the sword is idle again, so that the next
            // swing continues the combo.
            Player.InputAttack();
            SetMarker(Marker + 1, Now);
        }
    }
    else if (Marker == 15)
    {
        return Swing == ESwordState::Idle;
    }
    return false;
}
