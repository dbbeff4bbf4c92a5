/*
 * Plays through the breakout cinematic, the boss scene's entry beat, a screen dissolve and three
 * assemble runs, or, with -VordelEndingTest, the false victory and the credits, taking screenshots
 * and recording pass or fail lines. Tick is the only driver: it advances a clock of its own, looks
 * up the active scene and hands the frame to one stage method, which moves on through step
 * counters and once-only flags. Scene changes can bring a new actor, so progress of the whole run
 * lives in the static behind Run(), while the actor's fields serve one scene. WriteResults closes
 * the run once, and Tick asks for the exit a second later.
 */
#include "Checks/VordelBreakoutTest.h"

#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Effects/VordelDissolve.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"
#include "Reality/VordelAssemble.h"
#include "Reality/VordelDreamShift.h"
#include "Scenes/Breakout/VordelBreakout.h"
#include "Scenes/Breakout/VordelBreakoutEntry.h"
#include "Scenes/Breakout/VordelBreakoutStage.h"
#include "Scenes/Breakout/VordelBreakoutWorldSubsystem.h"
#include "Scenes/Credits/VordelCreditWord.h"
#include "Scenes/Credits/VordelCreditsScene.h"
#include "Scenes/Ending/VordelEnding.h"
#include "Scenes/Tutorial/VordelTutorialTravel.h"
#include "UI/Screens/VordelUIDeathScreen.h"
#include "Audio/VordelDialogue.h"
#include "UI/VordelUIDirector.h"
#include "VordelCheckRegistry.h"
#include "VordelCheckReport.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelBreakoutTest)

namespace
{
// The check itself plays from an unseen breakout in records of its own; the capture and the ending
// runs use the same actor and the player's records.
const bool bRegistered = VordelCheckRegistry::Register(
    {{"VordelBreakoutTest"}, EVordelCheckStart::BreakoutReady, &AVordelBreakoutTest::StaticClass, true});
// Both flags exist for their initialisers, which call Register during static initialisation. This
// second entry passes no fourth argument, which is where the two registrations differ apart from
// their switches.
const bool bCaptureRegistered = VordelCheckRegistry::Register({{"VordelBreakoutCapture", "VordelEndingTest"},
                                                               EVordelCheckStart::BreakoutReady,
                                                               &AVordelBreakoutTest::StaticClass});
} // namespace

namespace
{
FVordelCheckReportStyle MakeStyle()
{
    // Failures are logged at the same verbosity as passes. A failed run is told apart by its FAIL
    // lines, the summary and the exit status, not by the log level.
    FVordelCheckReportStyle Style;
    Style.LogTag = "VORDEL_BREAKOUT_TEST";
    Style.PassVerbosity = ELogVerbosity::Log;
    Style.FailVerbosity = ELogVerbosity::Log;
    Style.SummaryVerbosity = ELogVerbosity::Log;
    Style.Folder = "BreakoutTest";
    return Style;
}

// What outlasts the scene changes of one run.
struct FBreakoutRun
{
    // Built once with the run, so lines from the cinematic and the boss scene end up in one
    // report.
    FVordelCheckReport Report{MakeStyle()};
    bool bStarted = false;
    double RunStartSeconds = 0.0;
    bool bResultsWritten = false;
    // Counts across scenes, so the two-digit file prefixes follow the order in which shots were
    // asked for.
    int32 ShotNumber = 0;
    bool bLeftBlackArea = false;
    int32 DreamShiftsAtStart = 0;
    // One bit for each beat seen, numbered as in TickBreakout: bit 0 is the opening black and bit
    // 8 the finished sequence.
    uint32 BeatMask = 0;
    bool bCrabStood = false;
    bool bLineSpoken = false;
    int32 SequenceShotIndex = 0;
    float LastSequenceClock = 0.f;
    // A baseline of the dream shift count, taken again by each stage that counts shifts. Later
    // checks compare with this number plus the shifts expected since, so moving where it is taken
    // changes what they expect.
    int32 ShiftsNoted = 0;
    float HealthAtWindup = 0.f;
    int32 EntryFogShotIndex = 0;
    int32 CutsAtStart = 0;
    int32 CutSoundsAtStart = 0;
    // This flag and the three after it are set inside callbacks. They sit here rather than on the
    // actor so that a callback needs no pointer to the actor.
    bool bWorldChanged = false;
    bool bClosedRan = false;
    bool bClosedWhenCovered = false;
    bool bDoneRan = false;
};

// A function static is built on first use and lives until the program ends, so an actor spawned
// for the next scene finds the same state.
FBreakoutRun& Run()
{
    static FBreakoutRun State;
    return State;
}

// Tells a checking run from a pure capture run. With only -VordelBreakoutCapture the stages play
// and take their shots in the same way, but Check records nothing, no report is written and the
// exit status is 0.
bool Recording()
{
    const std::string& CommandLine = FCommandLine::Get();
    return FParse::Param(CommandLine, "VordelBreakoutTest") || FParse::Param(CommandLine, "VordelEndingTest");
}

// A missing subsystem counts as zero shifts, so callers can compare numbers without a null test of
// their own.
int32 ShiftCount(const UObject* Context)
{
    const UVordelDreamShift* Shift = UVordelDreamShift::Get(Context);
    return Shift ? Shift->ShiftCount : 0;
}

// A cue that has not played and a missing audio subsystem both give 0, so checks of the form
// "count > 0" fail in either case.
int32 PlayCount(const UObject* Context, FName Cue)
{
    const UVordelAudio* Audio = UVordelAudio::Get(Context);
    const int32* Count = Audio ? Audio->PlayCounts.Find(Cue) : nullptr;
    return Count ? *Count : 0;
}

// Without a UI director this is false, so a check that the HUD is hidden fails rather than passing
// because there is no HUD to ask.
bool HudHidden(const UObject* Context)
{
    const AVordelUIDirector* UI = AVordelUIDirector::Get(Context);
    return UI && !UI->IsHudVisible();
}

// Seconds on the sequence's own clock. This table and the two after it must stay in ascending
// order, because their readers look only at the next entry: one that is too early for its place
// waits for the ones before it.
const float SequenceShots[] = {0.75f, 1.35f, 2.2f, 3.4f,  4.1f,   4.5f,  5.0f,  5.6f,  6.5f,
                               7.3f,  8.5f,  9.1f, 10.6f, 12.45f, 12.7f, 13.6f, 15.2f, 16.3f};
const float EndingShots[] = {2.4f, 3.7f, 4.25f, 6.5f, 9.9f, 10.4f, 11.5f, 12.8f, 13.4f, 13.75f};
const float EntryFogShots[] = {0.06f, 0.45f, 0.75f, 1.3f};
const char* const EyeShotNames[] = {"cracking_eye_left", "cracking_eye_right", "parted_eye_left",
                                    "parted_eye_right"};

// The assemble runs after the screen dissolve, one a step from 2: the game's own view, a picture file,
// and the game's own view under reduced effects.
constexpr int32 FirstAssembleStep = 2;
// The steps run 2, 3, 4, and the step minus FirstAssembleStep indexes AssembleWords: 2 is
// own_view, 3 is file, 4 is calm. A new run has to keep the words and this last step in line.
constexpr int32 CalmAssembleStep = 4;
const char* const AssembleWords[] = {"own_view", "file", "calm"};

// One picture to take: the phase it belongs to, the progress within that phase from which it is
// due, and the word used in the file name.
struct FAssembleShot
{
    EVordelAssemblePhase Phase;
    float Progress;
    const char* Word;
};
// Rows are grouped by phase in the order the phases are passed, with progress rising inside each
// group. TickAssemble walks the table with one index that never goes back within a run, so a row
// out of order would be skipped or would hold up those behind it.
const FAssembleShot AssembleShots[] = {
    {EVordelAssemblePhase::FogIn, 0.45f, "fog_closing"},
    {EVordelAssemblePhase::FogIn, 0.8f, "fog_nearly_closed"},
    {EVordelAssemblePhase::Shards, 0.2f, "shards_arriving"},
    {EVordelAssemblePhase::Shards, 0.42f, "shards_locking"},
    {EVordelAssemblePhase::Shards, 0.6f, "shards_most_locked"},
    {EVordelAssemblePhase::Shards, 0.84f, "last_shards"},
    {EVordelAssemblePhase::Shards, 0.985f, "locked"},
    {EVordelAssemblePhase::Release, 0.5f, "giving_way"},
};

// True while the engine still has a screenshot to take. Callers wait for this before they move the
// eye or ask for another picture.
bool ShotPending()
{
    return GEngine && GEngine->IsCapturePending();
}
} // namespace

AVordelBreakoutTest::AVordelBreakoutTest()
{
    PrimaryActorTick.bCanEverTick = true;
    // A paused game would otherwise stop the check's clock, and with it the time limit and the
    // exit in Tick.
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

// Runs for each actor, but the body past the guard runs once per run. A later actor must not reset
// the start time or the dream shift baseline, which belong to the run as a whole.
void AVordelBreakoutTest::BeginPlay()
{
    Super::BeginPlay();
    FBreakoutRun& State = Run();
    if (State.bStarted)
    {
        return;
    }
    State.bStarted = true;
    State.RunStartSeconds = FPlatformTime::Seconds();
    // Made before the first screenshot, since TakeShot puts its files straight into this folder.
    IFileManager::Get().MakeDirectory(State.Report.GetFolderPath(), true);
    State.DreamShiftsAtStart = ShiftCount(this);
}

// Gives "PASS: text  [detail]", or just "PASS: text" when the detail is empty, so callers can pass
// an empty string when there is nothing to measure.
std::string AVordelBreakoutTest::FormatLine(bool bPassed, const std::string& Text, const std::string& Detail)
{
    return Str::Printf("%s: %s%s%s%s", bPassed ? "PASS" : "FAIL", Text.c_str(), Detail.empty() ? "" : "  [",
                       Detail.c_str(), Detail.empty() ? "" : "]");
}

// The condition has already been evaluated by the caller. In a capture run only the record is
// dropped, and any side effect in the arguments still happens.
void AVordelBreakoutTest::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    if (Recording())
    {
        Run().Report.AddCheckLine(bPassed, FormatLine(bPassed, Text, Detail));
    }
}

// The number goes up even when there is no engine to take the picture. With the counter at 6, a
// shot called entry_outcome becomes 07_entry_outcome.png. -VordelShotNoUI turns the second
// argument to false.
void AVordelBreakoutTest::TakeShot(const std::string& Name)
{
    FBreakoutRun& State = Run();
    ++State.ShotNumber;
    if (GEngine)
    {
        GEngine->RequestScreenshot(State.Report.GetFolderPath() +
                                       Str::Printf("%02d_%s.png", State.ShotNumber, Name.c_str()),
                                   !FParse::Param(FCommandLine::Get(), "VordelShotNoUI"));
    }
}

// Can be called from any stage and from the time limit; only the first call does the work. Setting
// bResultsWritten is what ends the run, since Tick then stops calling the stages and waits to
// exit.
void AVordelBreakoutTest::WriteResults()
{
    FBreakoutRun& State = Run();
    if (State.bResultsWritten)
    {
        return;
    }
    State.bResultsWritten = true;
    // Set before the Recording test, so a capture run also gets its one-second wait before the
    // exit.
    NotedClock = Clock;
    if (!Recording())
    {
        return;
    }
    const int32 Passed = State.Report.NumPassed();
    const int32 Failed = State.Report.NumFailed();
    if (!State.Report.Write(Str::Printf("BREAKOUT TEST: %d passed, %d failed", Passed, Failed)))
    {
        UE_LOG(LogVordel, Error, "VORDEL_BREAKOUT_TEST could not write %s",
               State.Report.GetFilePath().c_str());
    }
    UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT_TEST done: %d passed, %d failed", Passed, Failed);
}

// The order matters: the clock first, then the wait for the exit, then the command-line shot
// modes, and only then the stage for the active scene. The time limit comes last, so a stage that
// finishes on this frame is not also reported as late.
void AVordelBreakoutTest::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    FBreakoutRun& State = Run();
    // Slow motion does not slow the check's clock; a long frame never counts more than 0.1 s.
    Step = std::min(
        DeltaSeconds /
            std::max(CustomTimeDilation * (GetWorld() ? GetWorld()->GetGlobalTimeDilation() : 1.f), 0.0001f),
        0.1f);
    // At a dilation of 0.25 a frame of 0.004 s of game time adds 0.016 s here. A half-second hitch
    // adds only 0.1 s, so one slow load cannot jump past several timed steps.
    Clock += Step;
    if (State.bResultsWritten)
    {
        // A negative value means this actor has noted no time yet, which happens when the results
        // were written before it was spawned. It then starts the one-second wait from its own
        // clock.
        NotedClock = NotedClock < 0.f ? Clock : NotedClock;
        if (Clock > NotedClock + 1.f)
        {
            // Leaves a second after the results, in which shots already asked for can still be
            // taken. The exit status comes from the report only if checks were recorded.
            FPlatformMisc::RequestExitWithStatus(false, Recording() ? State.Report.GetExitStatus() : 0);
        }
        return;
    }
    const auto* Mode = GetWorld() ? GetWorld()->GetAuthGameMode<AVordelGameMode>() : nullptr;
    AVordelSceneBuilder* Active = Mode ? Mode->ActiveScene.Get() : nullptr;
    const FName Scene = Active ? Active->GetSceneName() : NAME_None;
    const std::string& CommandLine = FCommandLine::Get();

    if (FParse::Param(CommandLine, "VordelShotShift"))
    {
        TakeShiftShots(Scene);
    }
    std::string Times;
    // This mode only takes pictures: it returns before the stage methods, so no step is played and
    // no check is made.
    if (FParse::Value(CommandLine, "VordelShotTimes=", Times))
    {
        // Static, so the place in the list survives a change of actor, while Clock belongs to the
        // actor. Only the next entry is compared, at most one a frame, so the list should ascend.
        // With "1.5,3" the first file name ends in the scene name and 1_5, as dots are replaced to
        // keep them out of the name.
        static int32 TimesIndex = 0;
        const std::vector<std::string> Pieces = Str::Split(Times, ",", true);
        if (TimesIndex < static_cast<int32>(Pieces.size()) && std::atof(Pieces[TimesIndex].c_str()) <= Clock)
        {
            std::string Name = Pieces[TimesIndex];
            std::replace(Name.begin(), Name.end(), '.', '_');
            TakeShot(Str::Printf("%s_%s", *Scene, Name.c_str()));
            if (++TimesIndex >= static_cast<int32>(Pieces.size()))
            {
                // The last picture ends the run through the normal path, including the one-second
                // wait.
                WriteResults();
            }
        }
        return;
    }

    // The ending run has its own route and shares none of the branches below it, so the boss scene
    // means the false victory here and the entry beat there.
    if (FParse::Param(CommandLine, "VordelEndingTest"))
    {
        // Advanced here for the credits steps, which reset it on each change of step. In the
        // breakout run TickAssemble advances the same field instead.
        StageClock += Step;
        if (Scene == VordelScenes::Boss)
        {
            TickFalseVictory();
        }
        else if (Scene == VordelScenes::Credits)
        {
            TickCredits();
        }
    }
    else if (Scene == VordelScenes::Void)
    {
        if (!State.bLeftBlackArea && Clock > 1.5f)
        {
            // Set before the travel so it is asked for once. It also tells TickBreakout later that
            // the cinematic was reached through the black area.
            State.bLeftBlackArea = true;
            VordelTutorialTravel::TravelToScene(this, VordelScenes::Boss);
        }
    }
    else if (auto* Breakout = Cast<AVordelBreakoutScene>(Active))
    {
        TickBreakout(*Breakout);
    }
    else if (Scene == VordelScenes::Boss)
    {
        TickBossEntry();
    }
    // Measured in wall time from the first BeginPlay, not on the capped Clock, so long frames and
    // scene loads count in full. It catches a stage that waits for something that never comes, and
    // records a failure before closing the run.
    if (!State.bResultsWritten && FPlatformTime::Seconds() - State.RunStartSeconds > 480.0)
    {
        Check(false, "the run finished in time",
              Str::Printf("scene %s, clock %.1f", *Scene, State.LastSequenceClock));
        WriteResults();
    }
}

// Works beside the stages and changes nothing but its own shot counters. A new shift restarts the
// series and drops whatever was left of the previous one.
void AVordelBreakoutTest::TakeShiftShots(FName Scene)
{
    // Five pictures over the second after each dream shift, to see its look rise and fade.
    static constexpr double ShotSeconds[] = {0.1, 0.3, 0.6, 0.9, 1.3};
    const UVordelDreamShift* Shift = UVordelDreamShift::Get(this);
    const int32 Count = Shift ? Shift->ShiftCount : 0;
    if (Count != LastShiftCount)
    {
        LastShiftCount = Count;
        ShiftShotIndex = 0;
        ShiftStartSeconds = FPlatformTime::Seconds();
    }
    // The 5 must match the length of ShotSeconds, as it is the only guard on the index. Wall time
    // is used, so slow motion after a shift does not stretch the series. The third picture of the
    // second shift is named shift2_2_ and the scene.
    if (LastShiftCount > 0 && ShiftShotIndex < 5 &&
        FPlatformTime::Seconds() - ShiftStartSeconds >= ShotSeconds[ShiftShotIndex])
    {
        TakeShot(Str::Printf("shift%d_%d_%s", LastShiftCount, ShiftShotIndex, *Scene));
        ++ShiftShotIndex;
    }
}

// ---------------------------------------------------------------------------------------------------
// The breakout cinematic

void AVordelBreakoutTest::TickBreakout(AVordelBreakoutScene& Scene)
{
    FBreakoutRun& State = Run();
    const AVordelBreakoutStage* Stage = Scene.Stage.Get();
    if (!bStageStarted)
    {
        bStageStarted = true;
        Check(Stage && Stage->bCrabModel && Stage->bCrystal && Stage->Worlds.size() == 5 &&
                  Stage->bRuinModels && Stage->Pieces.size() >= 20,
              "the sequence is filmed in the world: the ruined stair in pieces (real models), the crystal "
              "crab, "
              "five worlds",
              Stage ? Str::Printf("%d pieces of stair, %d worlds", static_cast<int32>(Stage->Pieces.size()),
                                  static_cast<int32>(Stage->Worlds.size()))
                    : std::string());
        Check(Stage && Stage->bHasStars && Stage->Sheets.size() > 3,
              "space is the black area's sky: its stars, and fog on several sheets at different distances",
              Stage ? Str::Printf("%d sheets of fog", static_cast<int32>(Stage->Sheets.size()))
                    : std::string());
        if (State.bLeftBlackArea)
        {
            Check(true, "the exit of the black area, which asks for the Boss scene, leads into the breakout");
        }
        Check(!UVordelBreakoutSubsystem::IsSeen(this), "a first viewing cannot be skipped");
        Scene.Skip();
        Check(!Scene.bSkipped, "Skip does nothing on a first viewing");
    }
    // C is the sequence clock. D is the time since the stair was torn off and is negative before
    // that, so D >= 0 also means the tear has come.
    const float C = Scene.ElapsedSeconds;
    const float D = C - Scene.TearSeconds;
    if (Stage)
    {
        if (!bTornOffChecked && D >= 0.f)
        {
            bTornOffChecked = true;
            Check(Stage->BrightestReveal < 0.12f,
                  "when the stair is torn off, no star and no fog is there yet",
                  Str::Printf("brightest part %.2f", Stage->BrightestReveal));
        }
        // At 1.1 s after the tear one part must be past half brightness while another is still
        // below it. That can only hold if the parts do not fade in together.
        if (!bFadeInChecked && D >= 1.1f)
        {
            bFadeInChecked = true;
            Check(Stage->BrightestReveal > 0.5f && Stage->DimmestReveal < 0.5f,
                  "the stars and the fog fade in, each from its own moment",
                  Str::Printf("after %.2fs: dimmest %.2f, brightest %.2f", D, Stage->DimmestReveal,
                              Stage->BrightestReveal));
            Check(Stage->Swirl > 0.03f && Stage->Swirl < 0.9f,
                  "and they swirl in while they brighten: the sky is still on its way round",
                  Str::Printf("%.2f of the way still to go", Stage->Swirl));
        }
        if (!bWholeSkyChecked && C >= Scene.CrabSeconds)
        {
            bWholeSkyChecked = true;
            Check(Stage->DimmestReveal > 0.99f && Stage->Swirl < 0.01f,
                  "the whole sky is there, and in its place, before the crab arrives",
                  Str::Printf("dimmest part %.2f, swirl %.2f", Stage->DimmestReveal, Stage->Swirl));
        }
    }
    // The crack: the frozen picture of the crab cracks through before it gives, seen from either eye.
    UVordelDissolve* Dissolve = UVordelDissolve::Get(this);
    // Asks for the style as well as the activity, because the stair is torn off through the same
    // dissolve subsystem earlier in the sequence.
    const bool bCracking = Dissolve && Dissolve->bActive && Dissolve->Style == EVordelDissolveStyle::Shards;
    // Opens 0.4 s before the crack and runs on the first frame that fits. The check then also
    // demands that the crack has not come yet, so a frame that arrives late fails instead of
    // judging the wrong moment.
    if (!bCrackChecked && bCracking && C >= Scene.CrackSeconds - 0.4f)
    {
        bCrackChecked = true;
        const float Progress = Dissolve->GetProgress();
        Check(C < Scene.CrackSeconds && Progress < Dissolve->Share && Dissolve->bHasPicture,
              "the cracks run through the frozen picture of the crab before it gives (glass with depth, from "
              "the shared dissolve)",
              Str::Printf("%.2fs before the crack, %.0f%% of the cracking done", Scene.CrackSeconds - C,
                          100.f * Progress / std::max(Dissolve->Share, 0.01f)));
    }
    ++FramesSinceEyeShot;
    // The first pair of eye pictures is taken 0.12 s before the crack and the second 1.25 s after
    // it. Even counts are the left eye and odd ones the right, in the order of EyeShotNames.
    const float EyeFrom = EyeShots < 2 ? Scene.CrackSeconds - 0.12f : Scene.CrackSeconds + 1.25f;
    // The three frames and the pending test keep the eye still until the last picture has been
    // taken. Moving it sooner could put the right eye's view into the left eye's file.
    if (EyeShots < 4 && bCracking && C >= EyeFrom && FramesSinceEyeShot >= 3 && !ShotPending())
    {
        const double Side = EyeShots % 2 == 0 ? -1.0 : 1.0;
        Dissolve->bFixedEye = true;
        Dissolve->FixedEye = FVector2D(0.04 * Side, 0.012 * Side);
        TakeShot(EyeShotNames[EyeShots]);
        ++EyeShots;
        FramesSinceEyeShot = 0;
    }
    else if (Dissolve && Dissolve->bFixedEye && FramesSinceEyeShot >= 3 && EyeShots % 2 == 0)
    {
        Dissolve->bFixedEye = false;
    }
    // Tested from the latest beat back to the earliest, so the first match is the beat now
    // playing. Between TearSeconds and ConstellationSeconds, for example, this gives 2 and sets
    // bit value 4 in the mask.
    const uint32 Beat = Scene.bFinished                   ? 8u
                        : C >= Scene.BlackSeconds         ? 7u
                        : C >= Scene.DissolveSeconds      ? 6u
                        : C >= Scene.CrackSeconds         ? 5u
                        : C >= Scene.CrabSeconds          ? 4u
                        : C >= Scene.ConstellationSeconds ? 3u
                        : C >= Scene.TearSeconds          ? 2u
                        : C >= Scene.BreakSeconds         ? 1u
                                                          : 0u;
    State.BeatMask |= 1u << Beat;
    State.bCrabStood = State.bCrabStood || (Stage && Stage->bCrabShown && Beat == 4u);
    State.LastSequenceClock = C;
    // The line is active for only part of the sequence, so it is looked for each frame and
    // remembered once seen.
    if (const UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
    {
        const FVordelDialogueLine* Line = Dialogue->GetActiveLine(this);
        State.bLineSpoken = State.bLineSpoken || (Line && Line->Id == Scene.LineId);
    }
    // One picture a frame at most. If a long frame passes two times, the second follows on the
    // next frame. The entry 3.4 gives the name sequence_03.4s.
    if (State.SequenceShotIndex < static_cast<int32>(std::size(SequenceShots)) &&
        C >= SequenceShots[State.SequenceShotIndex])
    {
        TakeShot(Str::Printf("sequence_%04.1fs", SequenceShots[State.SequenceShotIndex++]));
    }
    if (Scene.bFinished && !bSequenceReported)
    {
        bSequenceReported = true;
        // Only bits 0 to 7 are required. The finished beat sets bit 8 on this same frame, so a
        // full run prints mask 1ff. A beat shorter than one frame can be missed and would leave
        // its bit clear.
        Check((State.BeatMask & 0xFFu) == 0xFFu,
              "the sequence passed through every beat: black, breaking, tear, constellation, crab, crack, "
              "dissolve, black",
              Str::Printf("mask %x", State.BeatMask));
        Check(C >= Scene.EndSeconds && C < Scene.EndSeconds + 0.5f, "the sequence ran its full length",
              Str::Printf("%.2fs of %.2fs", C, Scene.EndSeconds));
        Check(State.bLineSpoken, "she spoke her line (Boss.Breakout) as the worlds cracked");
        Check(State.bCrabStood, "the crab of worlds stood in the world during its beat");
        const int32 Dissolves = Dissolve ? Dissolve->DissolveCount : 0;
        Check(Dissolves >= 2, "the stair was torn off and the crab cracked through the reusable dissolve",
              Str::Printf("%d dissolves", Dissolves));
        const UVordelDreamShift* Shift = UVordelDreamShift::Get(this);
        // The difference leaves out shifts played before the run began; -1 in the detail means
        // there was no subsystem to ask.
        const int32 Plays = Shift ? Shift->ShiftCount - State.DreamShiftsAtStart : -1;
        Check(Shift && Shift->ShiftCount >= State.DreamShiftsAtStart + 2,
              "the dream shift played when the black broke and again at the crack",
              Str::Printf("%d plays", Plays));
        Check(UVordelBreakoutSubsystem::IsSeen(this),
              "the sequence is remembered as seen, so it can be skipped next time");
        const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
        Check(Flow && Flow->IsTransitioning(), "the flow is on its way to the next scene");
    }
}

// ---------------------------------------------------------------------------------------------------
// The boss scene's entry beat

void AVordelBreakoutTest::TickBossEntry()
{
    FBreakoutRun& State = Run();
    const UVordelBreakoutWorldSubsystem* Worlds =
        GetWorld() ? GetWorld()->GetSubsystem<UVordelBreakoutWorldSubsystem>() : nullptr;
    AVordelBreakoutEntry* Entry = Worlds ? Worlds->Entry.Get() : nullptr;
    if (!bStageStarted)
    {
        bStageStarted = true;
        const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
        Check(Flow && Flow->GetCurrentScene() == VordelScenes::Boss,
              "the scene after the breakout is the boss fight",
              Flow ? Flow->GetCurrentScene().ToString() : std::string());
        Check(Entry != nullptr, "the boss scene opens on the axe moment");
        if (!Entry)
        {
            WriteResults();
            return;
        }
    }
    // The entry removes itself two seconds after it ends, so what follows it does not need it.
    if (NotedClock >= 0.f)
    {
        if (!State.bResultsWritten)
        {
            TickScreenDissolve();
        }
        return;
    }
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player || !Entry || State.bResultsWritten)
    {
        return;
    }
    const URealityComponent* Reality = Player->Reality.Get();
    const UGhostHealthComponent* Health = Player->Health.Get();
    // The sum of both kinds of health, so a change between the two that keeps the total does not
    // count as a loss.
    const float HealthNow = Health ? Health->SecureHP + Health->GhostHP : 0.f;
    const AVordelBoss* Boss = Entry->Boss.Get();
    const bool bNoParry = FParse::Param(FCommandLine::Get(), "BreakoutNoParry");
    if (!bWindupChecked && Entry->Phase == EVordelBreakoutEntryPhase::Windup)
    {
        bWindupChecked = true;
        const UVordelDissolve* Dissolve = UVordelDissolve::Get(this);
        // The dissolve holds black without a picture here. At the cut the same dissolve must be
        // active, still without a picture, which shows that the black itself is what breaks.
        Check(Dissolve && Dissolve->bHolding && !Dissolve->bHasPicture,
              "the picture stays black while her swing winds up");
        Check(Player->GetHeldBy() == Entry,
              "nothing pressed in the dark counts: the pawn is held until the cut");
        Check(Boss && (Boss->GetState() == EBossState::Windup || Boss->GetState() == EBossState::Active),
              "her attack is under way behind the black",
              Boss ? Boss->GetCurrentAttack().AttackID : std::string());
        // Taken before the cut: the cut must bring the count to this plus one, and the flattening
        // to this plus two.
        State.ShiftsNoted = ShiftCount(this);
        Check(Entry->GetDashRemaining() > 0.5f * Entry->DashLength,
              "behind the black she has begun her dash from well back",
              Str::Printf("%.0f cm to go", Entry->GetDashRemaining()));
        State.HealthAtWindup = HealthNow;
    }
    if (Entry->Phase == EVordelBreakoutEntryPhase::Check)
    {
        // Runs on the first frame of the phase, where the time to impact is still close to the
        // full lead. The 0.05 s allowed on top of CutLeadSeconds covers the frame on which the
        // phase began.
        if (!bCutChecked)
        {
            bCutChecked = true;
            Check(Reality && Reality->IsIn3D() && Reality->bThirdPerson,
                  "the cut out of black is into 3D, over the shoulder");
            const float Dilation = GetWorld()->GetGlobalTimeDilation();
            Check(Dilation < 0.5f, "time is slowed for the parry check",
                  Str::Printf("dilation %.2f", Dilation));
            const float ToImpact = Entry->GetSecondsToImpact();
            Check(ToImpact > 0.f && ToImpact <= Entry->CutLeadSeconds + 0.05f,
                  "her axe is already on its way down at the cut", Str::Printf("%.2fs to impact", ToImpact));
            Check(ShiftCount(this) == State.ShiftsNoted + 1, "the dream shift plays at the cut");
            const UVordelDissolve* Dissolve = UVordelDissolve::Get(this);
            Check(Dissolve && Dissolve->bActive && Dissolve->Style == EVordelDissolveStyle::BreakFog &&
                      !Dissolve->bHasPicture,
                  "her axe cuts the black open: it breaks along the cut and parts like fog (UVordelDissolve, "
                  "BreakFog)");
            Check(!Player->GetHeldBy(), "the parry is in the player's hands from the cut");
            Check(Entry->GetDashRemaining() > 120.f,
                  "at the cut she is still dashing in: the last of it is seen in slow motion",
                  Str::Printf("%.0f cm to go", Entry->GetDashRemaining()));
            Check(HudHidden(this), "the HUD is hidden during the moment");
        }
        const float S = Entry->SinceCutSeconds;
        // The three branches share one picture a frame, and the fog series goes first. Its times
        // of 0.06, 0.45, 0.75 and 1.3 s leave room for the axe at 0.2 s and the parry at 1 s.
        if (State.EntryFogShotIndex < static_cast<int32>(std::size(EntryFogShots)) &&
            S >= EntryFogShots[State.EntryFogShotIndex])
        {
            TakeShot(Str::Printf("entry_fog_%.2fs", EntryFogShots[State.EntryFogShotIndex++]));
        }
        else if (!bAxeShot && S >= 0.2f)
        {
            bAxeShot = true;
            TakeShot("entry_axe_cuts_the_black");
        }
        else if (!bParryCheckShot && S >= 1.f)
        {
            bParryCheckShot = true;
            TakeShot("entry_parry_check");
        }
        const float ToImpact = Entry->GetSecondsToImpact();
        // Presses in the second half of the window, for a margin on both sides. If the perfect
        // window were 0.2 s, the press would come with 0.1 s or less to go. The lower bound keeps
        // it from pressing after the blow.
        if (!bNoParry && !bParryPressed && ToImpact >= 0.f && ToImpact <= 0.5f * Entry->GetPerfectWindow())
        {
            bParryPressed = true;
            Player->InputParry();
        }
    }
    // SinceOutcomeSeconds is negative until the blow has been decided, so this runs on the first
    // frame with a result, whichever way it went.
    if (!bOutcomeChecked && Entry->SinceOutcomeSeconds >= 0.f)
    {
        bOutcomeChecked = true;
        // Ends the press made above, so the parry is not left held down for the fight that
        // follows.
        Player->InputParryReleased();
        Check(Entry->GetDashRemaining() < 25.f,
              "her dash ends on the spot she strikes from as the blow lands",
              Str::Printf("%.0f cm to go", Entry->GetDashRemaining()));
        Check(PlayCount(this, "breakout_fog_part") > 0, "the fog parting at the axe plays breakout_fog_part");
        const std::string Words = VordelNameOfDefenseOutcome(Entry->Outcome);
        if (bNoParry)
        {
            Check(Entry->Outcome == EDefenseOutcome::Hit, "with no parry her blow lands", Words);
            const float Secure = Health ? Health->SecureHP : 0.f;
            Check(Secure < State.HealthAtWindup - 0.01f && !Player->IsHealthDown(),
                  "a missed parry costs health and does not kill: the fight starts at a disadvantage",
                  Str::Printf("%.1f -> %.1f", State.HealthAtWindup, Secure));
        }
        else
        {
            Check(Entry->Outcome == EDefenseOutcome::Perfect,
                  "a parry pressed inside the window is a perfect parry", Words);
            Check(std::fabs(HealthNow - State.HealthAtWindup) <= 0.01f, "a perfect parry costs no health");
        }
        TakeShot("entry_outcome");
    }
    // Waits until the blend has dropped below 0.6 while the switch is still running, so the
    // picture shows the world part of the way to flat.
    if (!bFlatteningShot && Entry->Phase == EVordelBreakoutEntryPhase::Flatten && Reality &&
        Reality->bSwitching && Reality->GetBlend() < 0.6f)
    {
        bFlatteningShot = true;
        TakeShot("entry_flattening");
    }
    if (Entry->Phase == EVordelBreakoutEntryPhase::Done && NotedClock < 0.f)
    {
        // Floats next to 1 are at least about 6e-8 away, so this tolerance passes only when the
        // dilation is exactly 1 again, not merely close.
        Check(std::fabs(GetWorld()->GetGlobalTimeDilation() - 1.f) <= 1e-8f, "time runs at full speed again");
        const float WorldSeconds = GetWorld()->GetTimeSeconds();
        // With no hold in 3D the entry ends by flattening the world, which adds the second dream
        // shift. With a hold the boss keeps 3D, and the second is allowed up to one second of the
        // hold already gone.
        if (Entry->HoldIn3DSeconds <= 0.f)
        {
            Check(Reality && !Reality->IsIn3D() && !Reality->bSwitching,
                  "the world has flattened to the 2D side view");
            Check(ShiftCount(this) == State.ShiftsNoted + 2,
                  "the dream shift plays again as the world flattens");
        }
        else
        {
            Check(Reality && Reality->IsIn3D() && Reality->bThirdPerson,
                  "the fight goes on in 3D, over the shoulder");
            Check(Boss && Boss->KeepIn3DUntil >= WorldSeconds + Entry->HoldIn3DSeconds - 1.f,
                  "she keeps the world in 3D for the fight's first seconds",
                  Boss ? Str::Printf("%.1f s", Boss->KeepIn3DUntil - WorldSeconds) : std::string());
        }
        Check(Boss && Boss->bAutoAttack, "she attacks on her own again: the fight goes on");
        Check(!Player->GetHeldBy() && !Player->IsHealthDown(), "the pawn is the player's and alive");
        // Hands over to TickScreenDissolve from the next frame on, and is the zero point for its
        // times.
        NotedClock = Clock;
        if (GEngine && !GEngine->CanCapture())
        {
            // The screen dissolve and the assemble work on pictures of the screen: a run that draws
            // nothing cannot show them, so it ends with the entry beat.
            UE_LOG(LogVordel, Log,
                   "VORDEL_BREAKOUT_TEST this run draws no frames: the screen dissolve and the assemble "
                   "are left to a drawn run");
            WriteResults();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// After the entry beat: the screen dissolve, then the assemble runs

void AVordelBreakoutTest::TickScreenDissolve()
{
    FBreakoutRun& State = Run();
    UVordelDissolve* Dissolve = UVordelDissolve::Get(this);
    const float Since = Clock - NotedClock;
    if (StageStep == 0 && Since > 1.2f)
    {
        TakeShot("entry_fight_goes_on_2d");
        TActorIterator<AVordelBoss> It(GetWorld());
        // The callback runs later, when the boss may be gone, so it holds a weak pointer and tests
        // it. The flag is set either way, which keeps the check on the order of events independent
        // of the boss.
        TWeakObjectPtr<AVordelBoss> Boss = It ? *It : nullptr;
        UVordelDissolve::DissolveScreen(
            this, 1.6f, FVector2D(0.62, 0.5), FVector2D(0, 0),
            [Boss]
            {
                Run().bWorldChanged = true;
                if (AVordelBoss* Her = Boss.Get())
                {
                    Her->SetVisualSuppressed(true);
                }
            },
            EVordelDissolveStyle::Ash);
        // Read straight after the call, on the same frame. If the callback had run inside
        // DissolveScreen, bWorldChanged would already be true and this would fail.
        Check(Dissolve && Dissolve->bWaitingForPicture && !State.bWorldChanged,
              "DissolveScreen waits for the frame to be drawn before the world changes");
        StageStep = 1;
    }
    else if (StageStep == 1)
    {
        if (!bFrozenChecked && Since > 1.5f)
        {
            bFrozenChecked = true;
            Check(Dissolve && Dissolve->bActive && Dissolve->bHasPicture && State.bWorldChanged,
                  "the picture is frozen, the world behind it has changed, and the pieces are going");
        }
        if (!bHalfWayShot && Since > 1.95f)
        {
            bHalfWayShot = true;
            TakeShot("dissolve_screen_half_way");
        }
        // The dissolve was asked for at 1.2 s with a length of 1.6 s, so it should be over at
        // about 2.8 s. The remaining 0.3 s covers the wait for the frame to be drawn.
        if (Since > 3.1f)
        {
            Check(Dissolve && !Dissolve->bHolding && !Dissolve->bActive,
                  "the dissolve ends by itself and leaves nothing over the picture");
            StageStep = FirstAssembleStep;
            StartAssemble();
        }
    }
    // Not an else: the first assemble run gets its first update on the same frame that started it.
    if (StageStep >= FirstAssembleStep && !State.bResultsWritten)
    {
        TickAssemble();
    }
}

// Starts the run that belongs to the current StageStep: the game's own view, then the picture
// file, then the own view with reduced effects. TickAssemble calls it again after each finished
// run but the last.
void AVordelBreakoutTest::StartAssemble()
{
    FBreakoutRun& State = Run();
    StageClock = 0.f;
    AssembleShotRow = 0;
    bClosedChecked = bShardsChecked = bMovingPictureChecked = false;
    // Cleared before the start, because the check at the end of this method and those in
    // TickAssemble would otherwise read the callbacks of the previous run.
    State.bClosedRan = State.bDoneRan = false;
    TActorIterator<AVordelBoss> It(GetWorld());
    TWeakObjectPtr<AVordelBoss> Boss = It ? *It : nullptr;
    if (AVordelBoss* Her = Boss.Get())
    {
        // She waits while the check changes the picture three times over.
        Her->bAutoAttack = false;
    }
    TWeakObjectPtr<UVordelAssemble> Assemble = UVordelAssemble::Get(this);
    auto OnClosed = [Boss, Assemble]
    {
        FBreakoutRun& Shared = Run();
        Shared.bClosedRan = true;
        const UVordelAssemble* A = Assemble.Get();
        // Notes the phase from inside the callback, as it can no longer be told afterwards. Closed
        // and Shards both count as covered, so it does not matter on which side of that change of
        // phase the callback comes.
        Shared.bClosedWhenCovered =
            A && (A->Phase == EVordelAssemblePhase::Closed || A->Phase == EVordelAssemblePhase::Shards);
        if (AVordelBoss* Her = Boss.Get())
        {
            // The dissolve hid her, so in the first run this is the visible change made under the
            // fog.
            Her->SetVisualSuppressed(false);
        }
    };
    auto OnDone = [] { Run().bDoneRan = true; };
    const char* Start = "Assemble starts with the fog closing; the reality is not changed yet";
    if (StageStep == FirstAssembleStep + 1)
    {
        Start = "Assemble with a picture file starts with the fog closing";
        UVordelAssemble::StartFromActor(this, "Assemble/tutorial_2d", AssembleSeconds, OnClosed, OnDone);
    }
    else
    {
        if (StageStep == CalmAssembleStep)
        {
            Start = "Assemble with reduced effects starts with the fog closing";
            UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
            // True only if the setting was off beforehand, so a player who had reduced effects on
            // keeps them after the run.
            bRestoreReducedEffects = Flow && !Flow->IsReducedEffects();
            if (Flow)
            {
                Flow->SetReducedEffects(true);
            }
        }
        UVordelAssemble::StartFromCallback(this, nullptr, AssembleSeconds, OnClosed, OnDone);
    }
    // Checked right after the call: the fog must have begun, and OnClosed must not have run from
    // inside the start.
    const UVordelAssemble* A = Assemble.Get();
    Check(A && A->Phase == EVordelAssemblePhase::FogIn && !State.bClosedRan, Start);
}

// Follows one assemble run from fog to idle. The idle phase is taken as the end, so an assemble
// that never got going arrives there at once and fails on OnDone and on the time taken.
void AVordelBreakoutTest::TickAssemble()
{
    FBreakoutRun& State = Run();
    const UVordelAssemble* A = UVordelAssemble::Get(this);
    if (!A)
    {
        WriteResults();
        return;
    }
    StageClock += Step;
    const EVordelAssemblePhase Phase = A->Phase;
    const float Progress = A->GetProgress();
    const int32 Variant = StageStep;
    const int32 Rows = static_cast<int32>(std::size(AssembleShots));
    // Drops rows whose phase has already gone by, so a phase that passes within one frame does not
    // block the pictures after it. It compares phases by their enum order. Idle is left out, as it
    // is the end and has no rows.
    while (Phase != EVordelAssemblePhase::Idle && AssembleShotRow < Rows &&
           AssembleShots[AssembleShotRow].Phase < Phase)
    {
        ++AssembleShotRow;
    }
    // Waits while the assemble is taking its own picture or a screenshot is pending, so the two
    // captures do not meet. A delayed row is still taken later in the same phase.
    if (AssembleShotRow < Rows && AssembleShots[AssembleShotRow].Phase == Phase &&
        Progress >= AssembleShots[AssembleShotRow].Progress && !A->bCapturing && !ShotPending())
    {
        TakeShot(Str::Printf("assemble_%s_%s", AssembleWords[Variant - FirstAssembleStep],
                             AssembleShots[AssembleShotRow].Word));
        ++AssembleShotRow;
    }
    // The first frame past the closing fog. By then OnClosed must have run, and its own note must
    // say that the view was covered.
    if (!bClosedChecked && Phase > EVordelAssemblePhase::FogIn)
    {
        bClosedChecked = true;
        Check(State.bClosedRan && State.bClosedWhenCovered,
              "OnClosed ran when the fog had covered the old view, and not before",
              Str::Printf("after %.2fs, fog %.2fs", StageClock, A->FogSeconds));
    }
    // Waits for a progress of 0.3, when the picture for the shards must be ready. The file run
    // must not use the game's own view; the other two must, with at least one take.
    if (!bShardsChecked && Phase == EVordelAssemblePhase::Shards && Progress > 0.3f)
    {
        bShardsChecked = true;
        if (Variant == FirstAssembleStep + 1)
        {
            Check(A->bPictureReady && !A->bOwnView,
                  "the shards hold the picture file: each its own part of the 2D screen");
        }
        else
        {
            Check(A->bPictureReady && A->bOwnView && A->Takes >= 1,
                  "the shards hold the game's own view, taken under the cover after the reality changed",
                  Str::Printf("%d takes", A->Takes));
        }
        // Compares both ways: the calm run must have reduced effects on, and the other two must
        // have them off.
        Check(A->bReducedEffects == (Variant == CalmAssembleStep),
              Variant == CalmAssembleStep
                  ? "reduced effects: the picture fades up through the fog, no shards fly"
                  : "the shards fly in and lock");
    }
    // Only the first run is checked for this. Late in the shard phase more than two takes show
    // that the view was renewed during the flight, not just captured once at the start.
    if (Variant == FirstAssembleStep && !bMovingPictureChecked && Phase == EVordelAssemblePhase::Shards &&
        Progress > 0.92f)
    {
        bMovingPictureChecked = true;
        Check(A->Takes > 2, "the game's own view is taken again while the shards fly: a picture that moves",
              Str::Printf("%d takes", A->Takes));
    }
    if (Phase != EVordelAssemblePhase::Idle)
    {
        return;
    }
    Check(State.bDoneRan,
          "OnDone ran when the last shard had locked and the picture had given way to the real view");
    // A wide range on purpose of timing noise: from half the asked length up to 1.5 s over it. An
    // asked length of 4 s would pass anywhere between 2 and 5.5 s.
    Check(StageClock > 0.5f * AssembleSeconds && StageClock < AssembleSeconds + 1.5f,
          "the assemble took about the time asked for",
          Str::Printf("%.2fs of %.2fs", StageClock, AssembleSeconds));
    if (Variant != CalmAssembleStep)
    {
        Check(PlayCount(this, "breakout_shard_lock") > 0, "the last shards locking play breakout_shard_lock");
        // The step has to go up before StartAssemble, which reads it to choose the next run.
        ++StageStep;
        StartAssemble();
        return;
    }
    if (bRestoreReducedEffects)
    {
        if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this))
        {
            Flow->SetReducedEffects(false);
        }
    }
    WriteResults();
}

// ---------------------------------------------------------------------------------------------------
// The ending run: the false victory, then the credits

void AVordelBreakoutTest::TickFalseVictory()
{
    FBreakoutRun& State = Run();
    TActorIterator<AVordelEndingDirector> It(GetWorld());
    AVordelEndingDirector* D = It ? *It : nullptr;
    if (!bStageStarted)
    {
        bStageStarted = true;
        Check(D != nullptr, "the boss scene has the false victory waiting");
        if (!D)
        {
            WriteResults();
            return;
        }
    }
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player || !D || !D->bStarted)
    {
        return;
    }
    const float T = D->EndingSeconds;
    // SubStep is the index into EndingShots here, whereas TickCredits uses the same field for its
    // small steps. The entry 2.4 gives the name ending_02.40s.
    if (SubStep < static_cast<int32>(std::size(EndingShots)) && T >= EndingShots[SubStep])
    {
        TakeShot(Str::Printf("ending_%05.2fs", EndingShots[SubStep++]));
    }
    const int32 Notes = static_cast<int32>(D->NoteSeconds.size());
    if (StageStep == 0 && T >= 1.f)
    {
        Check(PlayCount(this, "music_false_victory") > 0, "the false-victory music plays as she falls");
        Check(Player->GetHeldBy() == D, "the player watches: the pawn is held");
        Check(HudHidden(this), "the HUD is away during the false victory");
        // The baseline for the notes. With three notes the count must stand at this plus 3 shortly
        // before the break and at this plus 4 just after it.
        State.ShiftsNoted = ShiftCount(this);
        ++StageStep;
    }
    else if (StageStep == 1 && T >= D->PlateSeconds - 0.1f)
    {
        Check(D->VisibleCrabs == D->CrabCount && D->VisibleCrabs > 0,
              "every small crab has come up round the player before the picture",
              Str::Printf("%d of %d", D->VisibleCrabs, D->CrabCount));
        Check(!Player->IsIn3D(), "the false victory is watched in the 2D side view");
        ++StageStep;
    }
    else if (StageStep == 2 && T >= D->BreakSeconds - 0.15f)
    {
        Check(D->NoteIndex == Notes && !D->bBroken,
              "the three notes of the music box have sounded and nothing has broken yet",
              Str::Printf("%d notes at %.2fs", D->NoteIndex, T));
        Check(ShiftCount(this) == State.ShiftsNoted + Notes,
              "each note brought a flicker of the dream shift: the hint at the lie");
        ++StageStep;
    }
    else if (StageStep == 3 && T >= D->BreakSeconds + 0.1f)
    {
        Check(D->bBroken, "everything breaks where the music box breaks",
              Str::Printf("%.2fs, the break is at %.2fs", T, D->BreakSeconds));
        Check(ShiftCount(this) == State.ShiftsNoted + Notes + 1, "the dream shift plays at the break");
        ++StageStep;
    }
    else if (StageStep == 4)
    {
        const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
        if (Flow && Flow->IsTransitioning())
        {
            Check(T >= D->BlackSeconds,
                  "the flow moves on only once the picture is black and the music is over",
                  Str::Printf("%.2fs", T));
            ++StageStep;
        }
        else if (T > D->LeaveSeconds + 2.f)
        {
            Check(false, "the flow moves on after the false victory");
            WriteResults();
        }
    }
}

// Plays the credits as a player would, through steps 10 to 16: watch the words come down, strike
// the seam, look round in 3D, cut back to 2D, cut a word, walk to the end, read the end card. A
// step that times out records a failure and mostly moves on, so the later steps still get their
// turn.
void AVordelBreakoutTest::TickCredits()
{
    FBreakoutRun& State = Run();
    const auto* Mode = GetWorld()->GetAuthGameMode<AVordelGameMode>();
    AVordelCreditsScene* S = Mode ? Cast<AVordelCreditsScene>(Mode->ActiveScene.Get()) : nullptr;
    AVordelPlayerCharacter* P = AVordelPlayerCharacter::GetPlayer(this);
    if (!S || !P || State.bResultsWritten)
    {
        return;
    }
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    URealityComponent* Reality = P->Reality.Get();
    auto* Controller = Cast<APlayerController>(P->GetController());
    if (!bStageStarted)
    {
        bStageStarted = true;
        StageStep = 10;
        StageClock = 0.f;
        Check(Flow && Flow->GetCurrentScene() == VordelScenes::Credits,
              "the credits follow the false victory, as a scene of their own");
        // Counts null entries first, because the checks after it read words through these pointers
        // and the message should name how many are missing.
        const int32 Gone = static_cast<int32>(
            std::count_if(S->Words.begin(), S->Words.end(), [](const auto& Word) { return !Word; }));
        Check(S->Words.size() > 29 && S->Seam && Gone == 0,
              "the credits are words standing in the world, and the blue seam is there",
              Gone == 0
                  ? Str::Printf("%d words", static_cast<int32>(S->Words.size()))
                  : Str::Printf("%d words, %d of them missing", static_cast<int32>(S->Words.size()), Gone));
        Check(!S->Words.empty() && S->Words[0] && S->Words[0]->bPlaneLetters,
              "the letters are the UI kit's pixel font, standing in the world");
        int32 BigWords = 0;
        int32 LogoWords = 0;
        for (const TObjectPtr<AVordelCreditWord>& Word : S->Words)
        {
            if (!Word)
            {
                continue;
            }
            for (const char* Big : {"VORDEL", "THANK", "YOU"})
            {
                BigWords += Str::EqualsIgnoreCase(Word->Text, Big) ? 1 : 0;
            }
            LogoWords += Word->bHeadingLetters ? 1 : 0;
        }
        Check(LogoWords == 3 && BigWords == 3,
              "the big words of the credits are in the Orvalinde logo's letters",
              Str::Printf("%d of %d", LogoWords, BigWords));
        Check(Reality && Reality->GetMode() == ERealityMode::Side2D, "the credits open as a flat 2D roll");
    }
    // Changes the step and restarts its clock together. SubStep is left alone, so each step must
    // leave it at the value the next one starts from.
    const auto NextStep = [this](int32 Next)
    {
        StageStep = Next;
        StageClock = 0.f;
    };
    // A change of reality counts only once the blend has finished. Steps 11 and 13 would otherwise
    // move on in the middle of the switch.
    const bool bSettled = Reality && !Reality->bSwitching;
    switch (StageStep)
    {
    case 10:
    {
        // bAxeShot serves here as the mark that the early strike has been tried. It hits the first
        // word found landed, on the first frame one is, and that word must refuse the cut.
        if (!bAxeShot)
        {
            for (const TObjectPtr<AVordelCreditWord>& Word : S->Words)
            {
                if (Word && Word->bLanded)
                {
                    bAxeShot = true;
                    Word->ReceiveSwordHit(P, 1.f);
                    Check(!Word->bCut && !Word->CanBeCut(),
                          "a word that has only just come down cannot be cut: the credits must be seen first",
                          Word->Text);
                    TakeShot("credits_coming_down");
                    break;
                }
            }
        }
        // Asks for both enough words and enough time, and then expects some still to be on their
        // way: the proof that they do not all land together.
        if (S->LandedWords >= 8 && StageClock > 3.f)
        {
            const int32 All = static_cast<int32>(S->Words.size());
            Check(S->LandedWords < All, "the credits come down one after another, not all at once",
                  Str::Printf("%d of %d down after %.1fs", S->LandedWords, All, StageClock));
            Check(HudHidden(this), "no HUD over the credits");
            TakeShot("credits_2d");
            State.ShiftsNoted = ShiftCount(this);
            NextStep(11);
        }
        break;
    }
    case 11:
    {
        // Walks right until 170 short of the seam. With the fallback position of 430 the pawn
        // stops at 260 and swings from there.
        const double SeamX = S->Seam ? S->Seam->GetActorLocation().X : 430.0;
        if (P->GetActorLocation().X >= SeamX - 170.0)
        {
            P->SetMoveInput(FVector2D());
            // Presses on frames in the first 0.03 s of each 0.7 s, so around 0.7, 1.4 and 2.1 s,
            // which gives a row of separate swings until the seam answers.
            if (std::fmod(StageClock, 0.7f) < 0.03f)
            {
                P->InputAttack();
            }
        }
        else
        {
            P->SetMoveInput(FVector2D(1, 0));
        }
        if (!P->IsIn3D() || !bSettled)
        {
            if (StageClock > 12.f)
            {
                Check(false, "a strike on the seam opens the credits into 3D",
                      Str::Printf("pawn at %.0f", P->GetActorLocation().X));
                // Carries on to the 3D pictures even after the failure, so one missed strike does
                // not end the run.
                NextStep(12);
            }
        }
        else
        {
            P->SetMoveInput(FVector2D());
            Check(S->Seam && S->Seam->StrikeCount == 1, "a strike on the seam opens the credits into 3D");
            Check(ShiftCount(this) == State.ShiftsNoted + 1, "the dream shift plays with the change");
            NextStep(12);
        }
        break;
    }
    case 12:
    {
        // Turns and pictures alternate: each turn of the camera is followed by its picture 0.6 s
        // later, which gives the view time to settle.
        if (SubStep == 0 && StageClock > 0.8f)
        {
            TakeShot("credits_3d_boards");
            ++SubStep;
        }
        else if (SubStep == 1 && StageClock > 1.3f && Controller)
        {
            Controller->SetControlRotation(FRotator(-4, 62, 0));
            ++SubStep;
        }
        else if (SubStep == 2 && StageClock > 1.9f)
        {
            TakeShot("credits_3d_audience");
            ++SubStep;
        }
        else if (SubStep == 3 && StageClock > 2.3f && Controller)
        {
            Controller->SetControlRotation(FRotator(24, -11, 0));
            ++SubStep;
        }
        else if (SubStep == 4 && StageClock > 2.9f)
        {
            TakeShot("credits_3d_constellation");
            ++SubStep;
        }
        else if (SubStep == 5 && StageClock > 3.3f && Controller)
        {
            Controller->SetControlRotation(FRotator(4, 0, 0));
            // The view is straightened first, then the Cut is pressed that should flatten the
            // credits; step 13 waits for the result.
            P->InputCut();
            // Step 14 starts its own count at 6, so the value is set here although step 13 does
            // not use it.
            SubStep = 6;
            NextStep(13);
        }
        break;
    }
    case 13:
    {
        if (Reality && Reality->GetMode() == ERealityMode::Side2D && bSettled)
        {
            Check(true, "a second Cut makes the credits a flat roll again");
            // Both changes are counted from the baseline of step 10: one shift for opening into 3D
            // and one for going back.
            Check(ShiftCount(this) == State.ShiftsNoted + 2, "the dream shift plays again");
            NextStep(14);
        }
        else if (StageClock > 4.f)
        {
            Check(false, "a second Cut makes the credits a flat roll again");
            NextStep(14);
        }
        break;
    }
    case 14:
    {
        // Picks the leftmost word in the first row of the first block that may be cut at this
        // moment. It can be null while no such word is ready, and substep 6 then simply waits for
        // a later frame.
        AVordelCreditWord* Target = nullptr;
        for (const TObjectPtr<AVordelCreditWord>& Word : S->Words)
        {
            if (Word && Word->BlockIndex == 0 && Word->RowIndex == 0 && Word->CanBeCut() &&
                (!Target || Word->RestLocation.X < Target->RestLocation.X))
            {
                Target = Word.Get();
            }
        }
        if (SubStep == 6 && Target)
        {
            SubStep = 7;
            StageClock = 0.f;
            // Cuts and sounds are noted before the first swing, so the checks see only what this
            // step adds.
            State.CutsAtStart = S->CutWords;
            State.CutSoundsAtStart = PlayCount(this, "credits_word_cut");
            // Puts the pawn 90 to the left of the word's left edge, at its present height. A word
            // resting at X 500 with a width of 120 has its edge at 440, so the pawn stands at 350.
            P->PlaceAt(
                FVector(Target->RestLocation.X - Target->Width / 2.f - 90.f, 0, P->GetActorLocation().Z),
                0.f);
        }
        else if (SubStep == 7)
        {
            // The first swing comes at 0.6 s, since that is the first moment after 0.4 s at which
            // the remainder is below 0.03.
            if (StageClock > 0.4f && std::fmod(StageClock, 0.6f) < 0.03f)
            {
                P->InputAttack();
            }
            if (S->CutWords > State.CutsAtStart)
            {
                Check(true, "a sword swing cuts the word it touches",
                      Str::Printf("%d cut", S->CutWords - State.CutsAtStart));
                Check(PlayCount(this, "credits_word_cut") > State.CutSoundsAtStart,
                      "the cut plays credits_word_cut");
                SubStep = 8;
                StageClock = 0.f;
            }
            else if (StageClock > 6.f)
            {
                Check(false, "a sword swing cuts the word it touches");
                SubStep = 8;
                StageClock = 0.f;
            }
        }
        else if (SubStep == 8 && StageClock > 0.25f)
        {
            TakeShot("credits_word_cut");
            SubStep = 9;
        }
        else if (SubStep == 9 && StageClock > 1.3f)
        {
            TakeShot("credits_word_pieces");
            // Back to 6, where step 15 begins, and the pawn is moved to 520 before the exit so it
            // does not have to walk the whole roll.
            SubStep = 6;
            P->PlaceAt(FVector(S->EndX - 520.f, 0, P->GetActorLocation().Z), 0.f);
            NextStep(15);
        }
        break;
    }
    case 15:
    {
        // The pawn keeps walking right until the scene says it is finished; the input is then
        // cleared so it stops.
        P->SetMoveInput(FVector2D(1, 0));
        if (SubStep == 6 && StageClock > 0.5f)
        {
            TakeShot("credits_last_board");
            SubStep = 7;
        }
        if (S->bFinished)
        {
            P->SetMoveInput(FVector2D());
            Check(Flow && Flow->IsTransitioning(), "the far end of the stage hands the credits to the flow");
            NextStep(16);
        }
        else if (StageClock > 10.f)
        {
            Check(false, "the far end of the stage hands the credits to the flow",
                  Str::Printf("pawn at %.0f, exit at %.0f", P->GetActorLocation().X, S->EndX));
            // Ends the run instead of moving on, since without the handover there is no end card
            // to check.
            WriteResults();
        }
        break;
    }
    case 16:
    {
        if (StageClock > 1.5f)
        {
            Check(Flow && Flow->GetCurrentScene() == VordelScenes::Ending, "the end card follows the credits",
                  Flow ? Flow->GetCurrentScene().ToString() : std::string());
            // The card stands over the credits world; its numbers must be the fight's.
            const AVordelUIDirector* UI = AVordelUIDirector::Get(this);
            // The screen is cast only when the active screen's name is Victory; the static cast
            // itself tests nothing, so the name is the only guard.
            const auto* Card = UI && UI->GetActiveScreenName() == FName("Victory")
                                   ? static_cast<const SVordelUIDeathScreen*>(UI->GetScreen().get())
                                   : nullptr;
            const UVordelBreakoutSubsystem* Breakout = UVordelBreakoutSubsystem::Get(this);
            int32 Seconds = 0, Hits = 0, Twinkles = 0;
            const bool bSummary = Breakout && Breakout->GetFightSummary(Seconds, Hits, Twinkles);
            // Builds the expected line from the stored fight summary with the card's own
            // formatter, so the comparison is about the numbers and a change of wording does not
            // break it.
            Check(Card && bSummary &&
                      Card->StatsLine == SVordelUIDeathScreen::MakeStatsLine(Seconds, Hits, Twinkles),
                  "the end card shows the fight's time, hits and twinkles, not the credits'",
                  Card ? Card->StatsLine : std::string("no card"));
            TakeShot("credits_end_card");
            WriteResults();
        }
        break;
    }
    default:
        break;
    }
}
