/*
 * Plays through the game's menus, story scenes, boss fight and contract screen with injected keys,
 * routed mouse events and direct menu calls, and records a pass or fail line for each expectation.
 * Tick looks up the flow, director, controller and pawn afresh, ends the run on a timeout, and
 * lets RunStep call the current step. Most steps hand RunPhases a table of waits, conditions and
 * actions. Progress, the report and noted values sit in one static run record, because scene
 * changes replace the actor. The steps build on each other's end state, so their order matters.
 */
#include "Checks/VordelUITest.h"

#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/ConsoleVariables.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSaveGames.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Input/InputSystem.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelAssemble.h"
#include "Reality/VordelDreamShift.h"
#include "Scenes/Story/VordelFlowPrologue.h"
#include "Slate/Slate.h"
#include "UI/Screens/VordelUISaveSlotsScreen.h"
#include "UI/Screens/VordelUIScreen.h"
#include "UI/VordelUIDialogue.h"
#include "UI/VordelUIDirector.h"
#include "Visuals/VordelPixelLook.h"
#include "VordelCheckRegistry.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelUITest)

namespace
{
// The constant exists for its initialiser, which registers the check during static initialisation,
// before any code asks for it by name.
const bool bRegistered = VordelCheckRegistry::Register(
    {{"VordelUITest"}, EVordelCheckStart::UIReady, &AVordelUITest::StaticClass, true});
} // namespace

namespace
{
// A static inside the function gives one record for the whole process, built on first use. It
// outlives the check actor, and that lets a new actor go on with the step the last one had
// reached.
FVordelUITestRun& RunState()
{
    static FVordelUITestRun Run;
    return Run;
}

// Keeps 1280 by 720 when there is no engine or viewport to ask, so callers always have a usable
// size.
FVector2D ViewportSize()
{
    FVector2D Size(1280, 720);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Size);
    }
    return Size;
}

// Null without a viewport. The mouse helpers test for that and then send nothing.
FViewportWidgetHost* WidgetHost()
{
    return GEngine && GEngine->GameViewport ? &GEngine->GameViewport->GetWidgetHost() : nullptr;
}

// The button is left as an invalid key for plain moves; only presses and releases name one.
FPointerEvent Pointer(const FVector2D& At, const FVector2D& Delta, const FKey& Button = FKey())
{
    FPointerEvent Event;
    Event.ScreenSpacePosition = At;
    Event.CursorDelta = Delta;
    Event.EffectingButton = Button;
    return Event;
}

// The length is tested first, so a text shorter than the start is refused without a comparison. It
// lets a label such as "Continue" match whatever detail the menu adds behind it.
bool StartsWithNoCase(const std::string& Text, const std::string& Start)
{
    return Text.size() >= Start.size() && Str::EqualsIgnoreCase(Text.substr(0, Start.size()), Start);
}

// The tolerance is inclusive. Values that come from sliders and floats are compared through this,
// as an exact match could fail on rounding.
bool Near(double A, double B, double Tolerance)
{
    return std::fabs(A - B) <= Tolerance;
}

// A console variable's value, or nothing when no one has registered it yet.
const IConsoleVariable* FindVariable(const char* Name)
{
    return IConsoleManager::Get().FindConsoleVariable(Name);
}

std::string VariableDetail(const IConsoleVariable* Variable)
{
    return Variable ? Str::Printf("%d", Variable->GetInt())
                    : std::string("the variable is not registered yet");
}
} // namespace

// Several steps pause the world, through the pause menu and the contract. Without ticking during a
// pause, the check would stop at the first menu it opened there and could never close it.
AVordelUITest::AVordelUITest() : AVordelCheck(MakeStyle())
{
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

// The folder carries the viewport size, for example UITest/1280x720, so runs at different sizes
// keep separate pictures and reports. The size is read on each call and rounded to the nearest
// whole pixel.
FVordelCheckReportStyle AVordelUITest::MakeStyle()
{
    FVordelCheckReportStyle Style;
    Style.LogTag = "VORDEL_UITEST";
    // Its lines quote the menus, which are not all ASCII ("New Game — Empty").
    Style.bUtf8 = true;
    const FVector2D Size = ViewportSize();
    Style.Folder = Str::Printf("UITest/%dx%d", static_cast<int32>(std::lround(Size.X)),
                               static_cast<int32>(std::lround(Size.Y)));
    return Style;
}

FVordelUITestRun& AVordelUITest::GetRun()
{
    return RunState();
}

// Replaces the whole record, bStarted included, so the next BeginPlay sets up a fresh report and
// starts again at the first step.
void AVordelUITest::ResetRun()
{
    RunState() = FVordelUITestRun();
}

// Real time, independent of the world. The steps pause and slow the game, and waits measured in
// world time would stretch or never end there.
double AVordelUITest::Clock()
{
    return FPlatformTime::Seconds();
}

// Counts from the shared record, so the time goes on across a scene change. WorldAge, in contrast,
// starts again with each new actor.
double AVordelUITest::PhaseClock() const
{
    return Clock() - GetRun().PhaseStartSeconds;
}

// Time since this actor began play, which stands for the age of the scene in the readiness test.
double AVordelUITest::WorldAge() const
{
    return Clock() - StartSeconds;
}

// Runs once per scene. Only the first actor of a run sets up the record; later ones note their own
// start time and leave the step, the phase and the report as they find them.
void AVordelUITest::BeginPlay()
{
    Super::BeginPlay();
    StartSeconds = Clock();
    FVordelUITestRun& Run = GetRun();
    if (!Run.bStarted)
    {
        Run.bStarted = true;
        // The report is built at this moment so that its folder name uses the viewport size the
        // game has now.
        Run.Report = FVordelCheckReport(MakeStyle());
        Run.StepStartSeconds = StartSeconds;
        Run.PhaseStartSeconds = StartSeconds;
    }
}

// Lines go to the shared report and not to this actor, so the totals cover all the scenes of the
// run.
void AVordelUITest::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    GetRun().Report.Check(bPassed, Text, Detail);
}

// Only the first call has an effect, so several failure paths may call it without writing twice.
// It lets go of a key still held, and the finish time it notes starts the delay after which Tick
// asks the game to quit.
void AVordelUITest::WriteResults()
{
    FVordelUITestRun& Run = GetRun();
    if (Run.bFinished)
    {
        return;
    }
    SendHeldKeyUp();
    Run.bFinished = true;
    Run.FinishSeconds = Clock();
    Run.Report.Write(
        Str::Printf("RESULT: %d passed, %d failed", Run.Report.NumPassed(), Run.Report.NumFailed()));
}

std::string AVordelUITest::GetOutputDir()
{
    return FPaths::ProjectSavedDir() + MakeStyle().Folder + "/";
}

void AVordelUITest::TakeShot(const std::string& Name)
{
    AVordelCheck::TakeShot(Name);
}

// Step and phase clocks are set from one reading, so both start at the same instant.
void AVordelUITest::NextStep()
{
    FVordelUITestRun& Run = GetRun();
    ++Run.StepIndex;
    Run.PhaseIndex = 0;
    Run.StepStartSeconds = Clock();
    Run.PhaseStartSeconds = Run.StepStartSeconds;
}

// Restarting the phase clock also restarts the timeout, which is therefore counted per phase and
// not per step.
void AVordelUITest::NextPhase()
{
    FVordelUITestRun& Run = GetRun();
    ++Run.PhaseIndex;
    Run.PhaseStartSeconds = Clock();
}

// The record has room for one held key, so an earlier one is released first; otherwise its key-up
// would be lost. The key stays down for KeyHoldSeconds and Tick releases it, which gives the input
// system a press that lasts over frames.
void AVordelUITest::PressKey(const FKey& Key)
{
    SendHeldKeyUp();
    FInputSystem::Get().InjectKey(Key, true);
    FVordelUITestRun& Run = GetRun();
    Run.HeldKey = Key;
    Run.KeyUpSeconds = Clock() + KeyHoldSeconds;
}

// The stored key is cleared after the release, so a second call sends nothing.
void AVordelUITest::SendHeldKeyUp()
{
    FVordelUITestRun& Run = GetRun();
    if (Run.HeldKey.IsValid())
    {
        FInputSystem::Get().InjectKey(Run.HeldKey, false);
        Run.HeldKey = FKey();
    }
}

// The mouse lock is lifted just for the routed event and set again afterwards, whether or not
// there was a host to send it to. The small movement delta marks the event as a real move.
void AVordelUITest::HoverAt(const FVector2D& Point)
{
    GVordelUITestMouseLock = false;
    if (FViewportWidgetHost* Host = WidgetHost())
    {
        Host->RouteMouseMove(Pointer(Point, FVector2D(4, 4)));
    }
    GVordelUITestMouseLock = true;
}

// Hovers first, so the item under the point has seen the pointer before the press arrives. HoverAt
// leaves the lock on, and that is why it is lifted again here. The result tells whether the press
// was handled; the release has no say in it.
bool AVordelUITest::ClickAt(const FVector2D& Point)
{
    FViewportWidgetHost* Host = WidgetHost();
    if (!Host)
    {
        return false;
    }
    HoverAt(Point);
    GVordelUITestMouseLock = false;
    const bool bHandled = Host->RouteMouseButtonDown(Pointer(Point, FVector2D(), EKeys::LeftMouseButton));
    Host->RouteMouseButtonUp(Pointer(Point, FVector2D(), EKeys::LeftMouseButton));
    GVordelUITestMouseLock = true;
    return bHandled;
}

// Harmless bosses are passed over, so a scene that holds only those gives null, the same as a
// scene with none.
AVordelBoss* AVordelUITest::FindBoss(UWorld* World)
{
    if (!World)
    {
        return nullptr;
    }
    for (TActorIterator<AVordelBoss> It(World); It; ++It)
    {
        if (!It->bHarmless)
        {
            return *It;
        }
    }
    return nullptr;
}

// A fade counts as over below 0.02, so the last trace of it does not hold the steps up.
bool AVordelUITest::IsFlowIdle() const
{
    return Flow && !Flow->IsTransitioning() && Flow->FadeAlpha < 0.02f;
}

// Decides from plain facts alone, with no world needed. An open screen must be as old as the wait,
// too: with a wait of 2 seconds, a scene 5 seconds old whose menu opened 1.2 seconds ago is not
// ready. A pawn is required except in menu scenes and in Breakout, which has none.
bool AVordelUITest::IsSceneReady(const FVordelUISceneFacts& Facts, FName Scene, double Seconds)
{
    return Facts.Current == Scene && Facts.bFlowIdle && Facts.WorldAge >= Seconds &&
           (!Facts.bScreenOpen || Facts.ScreenAge >= Seconds) &&
           (UVordelFlowSubsystem::IsMenuScene(Scene) || Facts.bPawn || Scene == FName("Breakout"));
}

// Gathers the facts from the running game for the test above. Without a flow or a director,
// nothing counts as ready.
bool AVordelUITest::IsSceneReady(FName Scene, double Seconds) const
{
    if (!Flow || !Director)
    {
        return false;
    }
    FVordelUISceneFacts Facts;
    Facts.Current = Flow->GetCurrentScene();
    Facts.bFlowIdle = IsFlowIdle();
    Facts.WorldAge = WorldAge();
    Facts.bScreenOpen = !Director->GetActiveScreenName().IsNone();
    Facts.ScreenAge = Director->GetActiveScreenAge();
    Facts.bPawn = Player != nullptr;
    return IsSceneReady(Facts, Scene, Seconds);
}

// The loop stops one short of the end, so the last scene has no successor and gives Title, as does
// a name that is not in the list. For an order A, B, C, the scene after A is B and the one after C
// is Title. Writing the bound as I + 1 keeps an empty list from wrapping below zero.
FName AVordelUITest::NextSceneAfter(const std::vector<FName>& Order, FName Scene)
{
    for (size_t I = 0; I + 1 < Order.size(); ++I)
    {
        if (Order[I] == Scene)
        {
            return Order[I + 1];
        }
    }
    return FName("Title");
}

// No audio and a cue that has not been played both read as 0, so callers can compare counts before
// and after without a special case.
int32 AVordelUITest::CountCuePlays(const UVordelAudio* Audio, FName Cue)
{
    const int32* Count = Audio ? Audio->PlayCounts.Find(Cue) : nullptr;
    return Count ? *Count : 0;
}

// Walks down the page until the label matches, with no move at all if it is already selected. The
// limit of 28 moves ends the search for a label that is not there; the cursor then stays where the
// search left it and the result is false.
bool AVordelUITest::SelectItemByLabel(AVordelUIDirector& Director, const std::string& Label)
{
    for (int32 Moves = 0; Moves < 28 && !Str::EqualsIgnoreCase(Director.GetSelectedItemLabel(), Label);
         ++Moves)
    {
        Director.MoveSelection(0, 1);
    }
    return Str::EqualsIgnoreCase(Director.GetSelectedItemLabel(), Label);
}

int32 AVordelUITest::GetStopAfter(const std::string& CommandLine)
{
    // A value that is not a whole number is no stop point, rather than the step 0 a lenient read makes it.
    std::string Text;
    int64 Step = -1;
    if (!FParse::Value(CommandLine, "VordelUITestStopAfter=", Text) || !Str::TryParseInt(Text, Step))
    {
        return -1;
    }
    // Steps from 0 to 999 are accepted. A value of 12 gives 12, while -3 or 1000 gives -1, which
    // Tick reads as no stop point.
    return Step >= 0 && Step < 1000 ? static_cast<int32>(Step) : -1;
}

// EnterKeySequence sends exactly ten keys from this list, one index after the other, so a change
// of its length has to be matched there.
const std::vector<FKey>& AVordelUITest::GetHiddenSettingsKeys()
{
    static const std::vector<FKey> Keys = {EKeys::Up,    EKeys::Right, EKeys::Down, EKeys::A,    EKeys::Up,
                                           EKeys::Right, EKeys::Down,  EKeys::A,    EKeys::Left, EKeys::B};
    return Keys;
}

// The same ten inputs as the keyboard list in the same order, with the bottom face button for A
// and the right one for B.
const std::vector<FKey>& AVordelUITest::GetHiddenSettingsPadKeys()
{
    static const std::vector<FKey> Keys = {EKeys::Gamepad_DPad_Up,   EKeys::Gamepad_DPad_Right,
                                           EKeys::Gamepad_DPad_Down, EKeys::Gamepad_FaceButton_Bottom,
                                           EKeys::Gamepad_DPad_Up,   EKeys::Gamepad_DPad_Right,
                                           EKeys::Gamepad_DPad_Down, EKeys::Gamepad_FaceButton_Bottom,
                                           EKeys::Gamepad_DPad_Left, EKeys::Gamepad_FaceButton_Right};
    return Keys;
}

// Called each tick because a scene change replaces the world and what lives in it. The pawn is not
// asked for here, since menu scenes have none.
bool AVordelUITest::FindPartners()
{
    UWorld* World = GetWorld();
    Flow = UVordelFlowSubsystem::Get(this);
    Director = AVordelUIDirector::Get(this);
    Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Flow && Director && Controller;
}

// The order is finish, partners, key release, timeout, stop point and last the step itself. A run
// that has finished does nothing but wait to quit, and the steps can rely on Flow, Director and
// Controller being set.
void AVordelUITest::Tick(float DeltaSeconds)
{
    // Calls the actor's Tick directly and so passes over any in AVordelCheck, since timing,
    // finishing and quitting are handled below.
    AActor::Tick(DeltaSeconds);
    FVordelUITestRun& Run = GetRun();
    const double Now = Clock();
    if (Run.bFinished)
    {
        // The delay leaves time between the written results and the end of the process. The quit
        // is asked for again on later ticks, but the log line appears once, as bExitRequested is
        // set right after it.
        if (Now - Run.FinishSeconds > ExitDelaySeconds)
        {
            if (!Run.bExitRequested)
            {
                UE_LOG(LogVordel, Display, "VORDEL_UITEST quitting with status %d",
                       Run.Report.GetExitStatus());
            }
            Run.bExitRequested = true;
            FPlatformMisc::RequestExitWithStatus(false, Run.Report.GetExitStatus());
        }
        return;
    }
    if (!FindPartners())
    {
        // Missing partners are normal for a moment while a scene changes. They become a failure
        // only when the current phase has used up its time.
        if (PhaseClock() > PhaseTimeoutSeconds)
        {
            Check(false, "setup", "flow subsystem, UI director or player controller missing");
            WriteResults();
        }
        return;
    }
    // Set on each tick because the director may be a new one after a scene change. The huge delay
    // stops a held key from repeating, so one injected press moves the cursor by one item.
    Director->NavRepeatDelaySeconds = 1000000.f;
    if (Run.HeldKey.IsValid() && Now >= Run.KeyUpSeconds)
    {
        SendHeldKeyUp();
    }
    // Null in scenes without a pawn, such as the title, so steps that need the player test for it.
    Player = Cast<AVordelPlayerCharacter>(Controller->GetPawn());
    Audio = UVordelAudio::Get(this);
    // Keeps a condition that never comes true from holding the run for good. The detail line gives
    // the phase, scene, screen and fade at that moment.
    if (PhaseClock() > PhaseTimeoutSeconds)
    {
        Check(false, Str::Printf("step %d timed out", Run.StepIndex),
              Str::Printf("sub-step %d, scene '%s', screen '%s', fade %.2f, %s, %s, world up %.0fs",
                          Run.PhaseIndex, *Flow->GetCurrentScene(), ScreenName().c_str(), Flow->FadeAlpha,
                          Flow->IsTransitioning() ? "in transition" : "not in transition",
                          Player ? "pawn" : "no pawn", WorldAge()));
        WriteResults();
        return;
    }
    // The named step still runs in full: with 3, steps 0 to 3 are played and the results are
    // written when the index reaches 4.
    const int32 StopAfter = GetStopAfter(FCommandLine::Get());
    if (StopAfter >= 0 && Run.StepIndex > StopAfter)
    {
        WriteResults();
        return;
    }
    RunStep();
}

// The number picks the step, and a step that is done raises it through NextStep. After step 25 the
// default branch writes the results, so a new step needs both a case here and its place in the
// order.
void AVordelUITest::RunStep()
{
    switch (GetRun().StepIndex)
    {
    case 0:
        StepBoot();
        break;
    case 1:
        StepTitleAndSettings();
        break;
    case 2:
        StepHiddenSettings();
        break;
    case 3:
        StepRecords();
        break;
    case 4:
        StepContinue();
        break;
    case 5:
        StepPrologue();
        break;
    case 6:
        StepSceneOrder();
        break;
    case 7:
        StepBossContract();
        break;
    case 8:
        StepBossBar();
        break;
    case 9:
        StepEnding();
        break;
    case 10:
        StepPrologueRescue();
        break;
    case 11:
        StepGrayboxFallback();
        break;
    case 12:
        StepGrayboxHealth();
        break;
    case 13:
        StepParryFlash();
        break;
    case 14:
        StepHitboxes();
        break;
    case 15:
        StepClausesAndDash();
        break;
    case 16:
        StepGrayboxCut();
        break;
    case 17:
        StepDialogueBox();
        break;
    case 18:
        StepDebugHud();
        break;
    case 19:
        StepPauseMenu();
        break;
    case 20:
        StepHiddenSettingsPad();
        break;
    case 21:
        StepLaterDeath();
        break;
    case 22:
        StepQuitByMouse();
        break;
    case 23:
        StepAbandon();
        break;
    case 24:
        StepBindings();
        break;
    case 25:
        StepRestart();
        break;
    default:
        WriteResults();
        break;
    }
}

// No open screen gives an empty string, and many checks use exactly that to say that no menu is
// up. Without a director the answer is the same.
std::string AVordelUITest::ScreenName() const
{
    const FName Name = Director ? Director->GetActiveScreenName() : FName();
    return Name.IsNone() ? std::string() : std::string(*Name);
}

bool AVordelUITest::IsScreen(const char* Name) const
{
    return Str::EqualsIgnoreCase(ScreenName(), Name);
}

std::string AVordelUITest::Label() const
{
    return Director ? Director->GetSelectedItemLabel() : std::string();
}

// Selects without confirming. It reports false when the label is not on the page or there is no
// director.
bool AVordelUITest::Select(const std::string& Text)
{
    return Director && SelectItemByLabel(*Director, Text);
}

void AVordelUITest::Move(int32 Dx, int32 Dy)
{
    if (Director)
    {
        Director->MoveSelection(Dx, Dy);
    }
}

int32 AVordelUITest::PictureLook() const
{
    return UVordelPixelLook::GetStyle();
}

// Adds up the three cues a confirm can play. The difference between two readings tells how many
// answers the presses in between got, whichever cue it was.
int32 AVordelUITest::ConfirmSounds() const
{
    return CountCuePlays(Audio.Get(), "ui_start_game") + CountCuePlays(Audio.Get(), "ui_error") +
           CountCuePlays(Audio.Get(), "ui_menu_select");
}

// ---------------------------------------------------------------------------------------------------
// Step 0: the boot into the title.

void AVordelUITest::StepBoot()
{
    // Returns without doing anything until the title has been up for 2 seconds, then makes all its
    // checks in one tick. The checks on the records expect saves from a first run: a sample record
    // in slot 1 and nothing in the other two.
    if (!IsSceneReady("Title", 2.0) || !IsScreen("Title"))
    {
        return;
    }
    Check(true, "game boots to the Title scene");
    Check(!Player, "the title scene has no player pawn");
    Check(!Director->IsHudVisible(), "the HUD is hidden in menu scenes");
    Check(StartsWithNoCase(Label(), "Continue"),
          "the title opens with its first item selected (Continue, the start of the game)", Label());
    const UVordelFlowSlotSave* First = Flow->GetSlot(0);
    // First is tested before it is read, in the condition as well as in the detail, so an empty
    // slot gives a failed line and not a crash.
    Check(First && First->bPreexisting &&
              SVordelUISaveSlotsScreen::GetRecordHeadline(*First) == "MIRAVO VI  ·  THE DRUMEL",
          "first run: slot 1 already holds the sample record, its card headed by the sample's own words",
          First ? SVordelUISaveSlotsScreen::GetRecordHeadline(*First) : std::string("no record"));
    Check(!Flow->GetSlot(1) && !Flow->GetSlot(2), "first run: slots 2 and 3 are empty");
    TakeShot("01_title");
    NextStep();
}

// ---------------------------------------------------------------------------------------------------
// Step 1: the title's keys, the settings page and the controls card.

void AVordelUITest::StepTitleAndSettings()
{
    // Each entry holds a wait in seconds, sometimes a condition, and an action. A press and its
    // check sit in different entries, because an injected key has to pass through the input system
    // before the menu shows its effect.
    RunPhases({
        {0.7, [&] { PressKey(EKeys::S); }},
        {0.35,
         [&]
         {
             Check(Label() == "Miravo III", "keyboard: S moves the selection down (Enhanced Input)", Label());
             // From Miravo III, the second record, two moves down pass the third record and reach
             // Settings.
             Move(0, 1);
             Move(0, 1);
             Check(Str::EqualsIgnoreCase(Label(), "Settings"),
                   "the title lists Settings after the three records", Label());
             PressKey(EKeys::J);
         }},
        {0.35,
         [&]
         {
             Check(IsScreen("Settings"), "keyboard: J confirms and opens the settings", ScreenName());
             Check(Str::EqualsIgnoreCase(Label(), "Dream vignette") && Flow->IsDreamVignetteEnabled(),
                   "the settings open on Dream vignette, which is on", Label());
             Check(!Flow->IsGodMode() && !Flow->IsReducedEffects() &&
                       Near(Flow->GetMasterVolume(), 0.8, 0.001),
                   "first run: god mode off, reduced effects off, master volume 80",
                   Str::Printf("volume %.2f", Flow->GetMasterVolume()));
             // Puts the voice on a known value, so that the key pressed in the next phase must
             // lead to option 1.
             Flow->SetVoiceOption(0);
             PressKey(EKeys::V);
         }},
        {0.35,
         [&]
         {
             // This leaves the vignette off. SettingsRowWalk switches it on again through the row
             // itself.
             Check(!Flow->IsDreamVignetteEnabled(),
                   "keyboard: V switches the dream vignette off inside a menu");
             PressKey(EKeys::Zero);
         }},
        {0.35,
         [&]
         {
             Check(Flow->GetVoiceOption() == 1 && Audio && Audio->VoiceOption == 1,
                   "keyboard: 0 changes the voice to the second set, in the audio subsystem",
                   UVordelFlowSubsystem::GetVoiceOptionName(Flow->GetVoiceOption()));
             // The effect of this key, or the lack of one, is judged by the first check of
             // SettingsRowWalk.
             PressKey(EKeys::F4);
         }},
        {0.35, [&] { SettingsRowWalk(); }},
        {0.5,
         [&]
         {
             TakeShot("02_settings");
             Select("Screen shake");
         }},
        {0.7,
         [&]
         {
             SettingsProfileAndMouse();
             // These values are put back only after SettingsProfileAndMouse has compared the saved
             // profile with the changed ones. Done earlier, the comparison would find the wrong
             // numbers.
             Flow->SetMasterVolume(0.8f);
             Flow->SetReducedEffects(false);
             Flow->SetVoiceOption(0);
             Flow->SetMovementProfile(2);
             PressKey(EKeys::Escape);
         }},
        {0.35,
         [&]
         {
             Check(IsScreen("Title"), "keyboard: Esc is Back inside a menu", ScreenName());
             Check(Select("Controls"), "the title lists Controls");
             Director->OnUIAccept();
         }},
        {0.6,
         [&]
         {
             Check(IsScreen("Controls") && Str::EqualsIgnoreCase(Label(), "Back"),
                   "Controls opens the controls card, with Back selected", ScreenName());
             TakeShot("02b_controls");
         }},
        {0.7, [&] { Director->OnUIAccept(); }},
        {0.35,
         [&] { Check(IsScreen("Title"), "Back on the controls card returns to the title", ScreenName()); }},
    });
}

// Works through the rows in one tick, calling the director directly. It leaves some values changed
// on purpose: reduced effects on, screen shake off, volume 0.1 lower, mouse sensitivity 1.3 and
// movement 1. SettingsProfileAndMouse looks for exactly these in the saved profile, so a change to
// a row here needs a change there.
void AVordelUITest::SettingsRowWalk()
{
    Check(!Flow->IsGodMode() && !Flow->AreSecretsUnlocked(),
          "keyboard: F4 does nothing while the hidden settings are closed (god mode stays off)");
    // The cursor is still on Dream vignette, the row the page opened on, so this accept undoes the
    // switch made with V.
    Director->OnUIAccept();
    Check(Flow->IsDreamVignetteEnabled(), "the Dream vignette row switches it on again");

    Check(Select("Reduced effects"), "the settings list Reduced effects");
    Director->OnUIAccept();
    Check(Flow->IsReducedEffects(), "reduced effects toggles on");

    Check(Select("Screen shake"), "the settings list Screen shake");
    Move(1, 0);
    Check(!Flow->IsScreenShakeEnabled(), "screen shake toggles off");

    Check(Select("Master volume"), "the settings list Master volume");
    // The starting volume is kept in the run record because a later phase needs it too. From 0.8,
    // two steps of 0.05 to the left give 0.70.
    GetRun().SavedValue = Flow->GetMasterVolume();
    Move(-1, 0);
    Move(-1, 0);
    Check(Near(Flow->GetMasterVolume(), GetRun().SavedValue - 0.1, 0.001), "master volume slider steps by 5%",
          Str::Printf("%.2f -> %.2f", GetRun().SavedValue, Flow->GetMasterVolume()));

    Check(Select("Mouse sensitivity"), "the settings list Mouse sensitivity");
    // Three steps of 0.1 lead from 1.0 to 1.3.
    Move(1, 0);
    Move(1, 0);
    Move(1, 0);
    Check(Near(Flow->GetMouseSensitivity(), 1.3, 0.01), "mouse sensitivity slider steps by 0.1",
          Str::Printf("%.2f", Flow->GetMouseSensitivity()));

    Check(Select("Pixel filter on 2D art") && !Flow->IsPixelFilterOnWebArt(),
          "the settings list Pixel filter on 2D art, off");
    Director->OnUIAccept();
    // The variable may not be registered, in which case the flow's own setting is judged alone.
    const IConsoleVariable* PixelFilter = FindVariable("vordel.Vfx.PixelLookOnWebArt");
    Check(Flow->IsPixelFilterOnWebArt() && (!PixelFilter || PixelFilter->GetInt() == 1),
          "it toggles on, and reaches vordel.Vfx.PixelLookOnWebArt when that variable exists",
          VariableDetail(PixelFilter));

    // Switches the pixel filter off again, so only its check has seen it on.
    Director->OnUIAccept();
    Check(Select("Movement"), "the settings list Movement");
    // The row wraps round: from 2 one step right leads to 0, and the next one to 1. It is left on
    // 1 for the check of the saved profile.
    const int32 SavedProfile = Flow->GetMovementProfile();
    Move(1, 0);
    Check(SavedProfile == 2 && Flow->GetMovementProfile() == 0,
          "Movement starts on Balanced; one step right is Classic 2D",
          Str::Printf("%d -> %d (%s)", SavedProfile, Flow->GetMovementProfile(),
                      UVordelFlowSubsystem::GetMovementProfileName(Flow->GetMovementProfile())));
    Move(1, 0);
    const IConsoleVariable* Profile = FindVariable("vordel.Movement.Profile");
    Check(Flow->GetMovementProfile() == 1 && (!Profile || Profile->GetInt() == 1),
          "the next step is 3D, and the choice reaches vordel.Movement.Profile when that variable exists",
          VariableDetail(Profile));

    Check(Select("Music volume") && Near(Flow->GetVolumeChannel(0), 0.6, 0.001),
          "the settings list Music volume, at 60");
    // One step takes the music from 0.60 to 0.55, and the audio subsystem must show the same
    // number. The old level is put back right after.
    Move(-1, 0);
    Check(Near(Flow->GetVolumeChannel(0), 0.55, 0.001) && Audio && Near(Audio->MusicLevel, 0.55, 0.001),
          "the music slider reaches the audio subsystem",
          Str::Printf("%.2f", Audio ? Audio->MusicLevel : -1.f));
    Flow->SetVolumeChannel(0, 0.6f);

    // One line covers all four rows, so a failure does not say which of them is absent.
    // FindItemByName gives -1 for a name that is not on the page.
    bool bListed = true;
    for (const char* Row : {"Effects volume", "Voice volume", "Menu keys", "Key bindings"})
    {
        bListed = bListed && Director->FindItemByName(Row) != -1;
    }
    Check(bListed, "the settings list Effects volume, Voice volume, Menu keys and Key bindings");

    Check(Select("Voice"), "the settings list Voice");
    // The 0 key left the voice on option 1, so a step left leads to 0, and the accept that follows
    // must bring it back to 1.
    Move(-1, 0);
    const int32 SavedVoice = Flow->GetVoiceOption();
    Director->OnUIAccept();
    Check(SavedVoice == 0 && Flow->GetVoiceOption() == 1, "the Voice row steps between Turbo and Base",
          Str::Printf("%d then %d", SavedVoice, Flow->GetVoiceOption()));

    // The reverse of the test above: here each name must give -1.
    bool bHidden = true;
    for (const char* Row :
         {"God mode", "Art style", "Show hitboxes", "Down attack", "Heal costs a gauge segment"})
    {
        bHidden = bHidden && Director->FindItemByName(Row) == -1;
    }
    Check(bHidden, "before the hidden settings open, the page lists none of their rows, nor the two rows "
                   "of moves this game does not have");
    Select("Voice");
}

void AVordelUITest::SettingsProfileAndMouse()
{
    // On a disk that takes no writes the profile is kept in memory for the retries: the values are
    // judged there, and the flow must be holding the write.
    const bool bKept = Flow->IsSaveFailing(Flow->GetProfileSlotName());
    const auto* Saved =
        bKept
            ? Flow->Profile.Get()
            : Cast<UVordelFlowProfileSave>(UGameplayStatics::LoadGameFromSlot(Flow->GetProfileSlotName(), 0));
    // The volume is compared with the noted start less 0.1, which is 0.70 for a start of 0.80.
    // When the write failed, the flow must also mark the profile as dirty, or the change would be
    // lost without a retry.
    Check(Saved && Near(Saved->MasterVolume, GetRun().SavedValue - 0.1, 0.001) && !Saved->bScreenShake &&
              Near(Saved->MouseSensitivity, 1.3, 0.01) && Saved->bReducedEffects && Saved->bDreamVignette &&
              Saved->MovementProfile == 1 && (!bKept || Flow->IsProfileDirty()),
          "settings are written to the profile save",
          bKept ? "the write failed; the profile is kept in memory and retried" : "");

    const float Before = Flow->GetMasterVolume();
    FVector2D Point;
    // Asks for the point halfway along the volume track, so the slider should read 0.5. The
    // tolerance accepts 0.47 to 0.53, since a click lands on a position on the track and not on an
    // exact value.
    const bool bFound = Director->GetItemPointAt(Director->FindItemByName("Master volume"), 0.5f, Point);
    // The click is skipped when the row was not found, because the point has then not been filled
    // in.
    const bool bHandled = bFound && ClickAt(Point);
    Check(bFound && bHandled && Near(Flow->GetMasterVolume(), 0.5, 0.03),
          "mouse: a click on the volume track sets the slider",
          Str::Printf("%.2f -> %.2f", Before, Flow->GetMasterVolume()));
    Check(Str::EqualsIgnoreCase(Label(), "Master volume"), "mouse: the clicked row becomes the selection",
          Label());

    // SettingsRowWalk left screen shake off, so one click has to switch it on.
    const bool bRow = Director->GetItemScreenPosition(Director->FindItemByName("Screen shake"), Point);
    const bool bClicked = bRow && ClickAt(Point);
    Check(bRow && bClicked && Flow->IsScreenShakeEnabled(),
          "mouse: a click on the screen-shake row turns it back on");
}

// ---------------------------------------------------------------------------------------------------
// Step 2: the hidden settings from the title's settings page.

bool AVordelUITest::EnterKeySequence(const std::vector<FKey>& Keys)
{
    // Sends one key per call and at least 0.2 seconds apart, with SavedCount as the index of the
    // next key. The caller sets that count to 0 first. It returns true only in a call after the
    // tenth key, so that key has had its 0.2 seconds as well.
    FVordelUITestRun& Run = GetRun();
    if (!After(0.2))
    {
        return false;
    }
    if (Run.SavedCount > 9)
    {
        return true;
    }
    PressKey(Keys[Run.SavedCount]);
    ++Run.SavedCount;
    // The clock is restarted by hand because the phase stays the same. This spaces the keys and
    // keeps the whole sequence from running into the phase timeout.
    Run.PhaseStartSeconds = Clock();
    return false;
}

// The table and its lambdas are built anew each tick, so a local variable of a step cannot carry a
// value from one phase to the next. What has to last, such as the count of keys and of sounds, is
// kept in the run record.
void AVordelUITest::StepHiddenSettings()
{
    FVordelUITestRun& Run = GetRun();
    RunPhases({
        {0.4,
         [&]
         {
             Check(Select("Settings"), "the title lists Settings");
             Director->OnUIAccept();
         }},
        {0.6,
         [&]
         {
             Check(IsScreen("Settings") && !Flow->AreSecretsUnlocked() &&
                       Director->FindItemByName("God mode") == -1,
                   "the settings open without the hidden rows", ScreenName());
             Check(Str::EqualsIgnoreCase(Label(), "Dream vignette") && Flow->IsDreamVignetteEnabled(),
                   "the code starts on Dream vignette, which is on", Label());
             TakeShot("02c_settings_before_code");
             Run.SavedCount = 0;
             // The number of plays is held in the float field for noted values, which is why it is
             // rounded back to a whole number when it is read.
             Run.SavedValue = static_cast<float>(CountCuePlays(Audio.Get(), "reality_glint_triple"));
         }},
        {0.0,
         [&]
         {
             // Looks at the progress after the eighth key and before the ninth. The call below
             // sends the ninth in the same tick and raises the count to 9, so this check is made
             // once. The phase has no action of its own, as the condition does the work.
             if (Run.SavedCount == 8 && After(0.2))
             {
                 const int32 Progress = Director->GetSequenceProgress();
                 Check(Progress == 8 && !Flow->AreSecretsUnlocked(),
                       "the first eight keys count as the start of the sequence, and nothing opens yet",
                       Str::Printf("%d", Progress));
             }
             return EnterKeySequence(GetHiddenSettingsKeys());
         },
         nullptr},
        {0.4,
         [&]
         {
             const int32 Saved = static_cast<int32>(std::lround(Run.SavedValue));
             const int32 Plays = CountCuePlays(Audio.Get(), "reality_glint_triple");
             Check(Flow->AreSecretsUnlocked(),
                   "the whole sequence on the keyboard opens the hidden settings");
             // Exactly one more play is demanded: none would mean no answer to the code, and two
             // that it was taken twice.
             Check(Plays == Saved + 1, "the code plays its sound once",
                   Str::Printf("%s %d -> %d", "reality_glint_triple", Saved, Plays));
             Check(IsScreen("Settings") && Flow->IsDreamVignetteEnabled(),
                   "the sequence's keys leave the settings page open and its values as they were",
                   ScreenName());
             Check(Director->FindItemByName("Art style") != -1 &&
                       Director->FindItemByName("Show hitboxes") != -1 &&
                       Director->FindItemByName("God mode") != -1,
                   "after the code the settings list Art style, Show hitboxes and God mode");
             Check(Director->FindItemByName("Down attack") == -1 &&
                       Director->FindItemByName("Heal costs a gauge segment") == -1,
                   "the web's Down attack and Heal costs a gauge segment stay out (no such moves here)");
             Check(Str::EqualsIgnoreCase(Label(), "Art style"), "the cursor goes to the first hidden row",
                   Label());
         }},
        {0.5,
         [&]
         {
             TakeShot("02d_settings_after_code");
             // Two steps from Auto, which is 0, pass Normal and reach Ink sketch, which is 2. The
             // look of the picture is read a phase later, so the change has time to reach it.
             Move(1, 0);
             Move(1, 0);
             Check(Flow->GetArtStyle() == 2, "the Art style row steps through Auto, Normal, Ink sketch",
                   UVordelFlowSubsystem::GetArtStyleName(Flow->GetArtStyle()));
         }},
        {0.3,
         [&]
         {
             const int32 Look = PictureLook();
             Check(Look == 1, "Art style Ink sketch holds the look of the picture (vordel.Vfx.Style 1)",
                   Str::Printf("%d", Look));
             Move(-1, 0);
             Move(-1, 0);
         }},
        {0.3,
         [&]
         {
             HiddenRowWalk();
             // Pressed while god mode is on, the state in which HiddenRowWalk ends. The same key
             // did nothing in step 1, before the sequence was entered.
             PressKey(EKeys::F4);
         }},
        {0.35,
         [&]
         {
             Check(!Flow->IsGodMode(), "keyboard: F4 switches god mode off, now that the code is in");
             Check(Select("Boss bar") && Flow->GetBossBarStyle() == 0, "the settings list Boss bar, on Ours",
                   UVordelFlowSubsystem::GetBossBarStyleName(Flow->GetBossBarStyle()));
             // Three steps to the right go once round the row, 1, 2 and 0, so the bar ends in the
             // style it began with. Step 8 relies on that for its first pictures.
             int32 Styles[3] = {};
             for (int32& Style : Styles)
             {
                 Move(1, 0);
                 Style = Flow->GetBossBarStyle();
             }
             Check(Styles[0] == 1 && Styles[1] == 2 && Styles[2] == 0,
                   "the Boss bar row steps through Ours, Web, Web with our lettering and back",
                   Str::Printf("%d, %d, %d", Styles[0], Styles[1], Styles[2]));
             PressKey(EKeys::Escape);
         }},
        {0.35, [&] { Check(IsScreen("Title"), "Esc returns to the title", ScreenName()); }},
    });
}

// Expects the art style back on Auto and ends with god mode on, which the caller then switches off
// with F4.
void AVordelUITest::HiddenRowWalk()
{
    const int32 Look = PictureLook();
    Check(Flow->GetArtStyle() == 0 && Look == 0, "back on Auto the picture is the normal look again",
          Str::Printf("%d", Look));
    Check(Select("Show hitboxes") && !Flow->IsShowHitboxes(), "the settings list Show hitboxes, off");
    Director->OnUIAccept();
    // The state between the two presses is kept, since after the second one the row is off again
    // and would prove nothing.
    const bool bOn = Flow->IsShowHitboxes();
    Director->OnUIAccept();
    Check(bOn && !Flow->IsShowHitboxes(), "the Show hitboxes row switches them on and off");
    Check(Select("God mode"), "the settings list God mode");
    Director->OnUIAccept();
    Check(Flow->IsGodMode(), "the God mode row switches it on");
}

// ---------------------------------------------------------------------------------------------------
// Step 3: the title's records.

void AVordelUITest::StepRecords()
{
    FVordelUITestRun& Run = GetRun();
    RunPhases({
        {0.4,
         [&]
         {
             Select("Miravo III");
             Check(Label() == "Miravo III", "the title's second record is Miravo III",
                   Director->GetSelectedItemText());
         }},
        {1.3, [&] { TakeShot("03_title_fake_slot"); }},
        {1.6,
         [&]
         {
             const std::string Text = Director->GetSelectedItemText();
             Check(!Str::ContainsIgnoreCase(Text, "Miravo"),
                   "the fake record comes apart while the cursor rests on it", Text);
             // Noted before the fake record is confirmed and not read again until the empty one
             // has been confirmed too. One new sound over both presses therefore also proves that
             // the fake record made none.
             Run.SavedCount = ConfirmSounds();
             PressKey(EKeys::Enter);
         }},
        {0.6,
         [&]
         {
             // No transition and a current slot of -1 show that no record was loaded.
             Check(Flow->GetCurrentScene() == FName("Title") && IsScreen("Title") &&
                       !Flow->IsTransitioning() && Flow->GetCurrentSlot() == -1,
                   "keyboard: confirming the fake record does nothing");
             Move(0, 1);
             Check(Label() == "New Game \u2014 Empty", "the title's third record reads New Game \u2014 Empty",
                   Label());
             PressKey(EKeys::Enter);
         }},
        {0.6,
         [&]
         {
             const int32 Refusals = ConfirmSounds() - Run.SavedCount;
             Check(Flow->GetCurrentScene() == FName("Title") && !Flow->IsTransitioning() &&
                       Flow->GetCurrentSlot() == -1 && !Flow->GetSlot(1) && !Flow->GetSlot(2) &&
                       Refusals == 1 && CountCuePlays(Audio.Get(), "ui_error") > 0,
                   "confirming the empty record writes nothing and is answered by the refusal cue alone",
                   Str::Printf("%d confirm sounds", Refusals));
             // A new starting count for the mouse part, which must add no sound at all.
             Run.SavedCount = ConfirmSounds();
             FVector2D Point;
             // Items count from 0, so 1 is the second record. The click is made only when the item
             // has a place on screen.
             const bool bClicked = Director->GetItemScreenPosition(1, Point) && ClickAt(Point);
             const int32 Sounds = ConfirmSounds();
             Check(bClicked && Label() == "Miravo III" && !Flow->IsTransitioning() &&
                       Sounds == Run.SavedCount,
                   "mouse: a click selects the fake record; no confirm sound, nothing starts",
                   Str::Printf("confirm sounds %d -> %d", Run.SavedCount, Sounds));
         }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 4: Continue on the gamepad and the intro card.

void AVordelUITest::StepContinue()
{
    FVordelUITestRun& Run = GetRun();
    RunPhases({
        {0.5, [&] { PressKey(EKeys::Gamepad_DPad_Up); }},
        {0.35,
         [&]
         {
             Check(StartsWithNoCase(Label(), "Continue"), "gamepad: d-pad up moves the selection to Continue",
                   Label());
             // Noted just before the press, so the check in the next scene can ask for exactly one
             // start-game sound more.
             Run.SavedCount = CountCuePlays(Audio.Get(), "ui_start_game");
             PressKey(EKeys::Gamepad_FaceButton_Bottom);
         }},
        {0.0, [&] { return IsSceneReady("Intro", 2.2) && IsScreen("Intro"); },
         [&]
         {
             Check(true, "gamepad: A on Continue loads the record and opens the boss intro card");
             Check(Flow->GetCurrentSlot() == 0, "slot 1 is the active record");
             Check(CountCuePlays(Audio.Get(), "ui_start_game") == Run.SavedCount + 1,
                   "Continue plays the start-game sound");
             TakeShot("05_intro");
         }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 5: the Prologue, its hold and the hand-over to the next scene.

AVordelFlowPrologueScene* AVordelUITest::FindPrologue() const
{
    // Null in each scene other than the Prologue, because the cast fails there. Callers test for
    // it.
    const AVordelGameMode* Mode = GetWorld() ? GetWorld()->GetAuthGameMode<AVordelGameMode>() : nullptr;
    return Mode ? Cast<AVordelFlowPrologueScene>(Mode->ActiveScene.Get()) : nullptr;
}

// Reads slot 0, the record that Continue loaded in step 4. An empty string means there is no flow
// or no record.
std::string AVordelUITest::RecordFurthestScene() const
{
    const UVordelFlowSlotSave* Record = Flow ? Flow->GetSlot(0) : nullptr;
    return Record ? Record->FurthestScene : std::string();
}

// Reports normal speed when there is no world, the same as an undisturbed game.
float AVordelUITest::TimeDilation() const
{
    return GetWorld() ? GetWorld()->GetGlobalTimeDilation() : 1.f;
}

// The scene is looked up again on each tick, since it does not exist yet in the first phase and is
// gone in the last one. The conditions therefore test it for null before they read it.
void AVordelUITest::StepPrologue()
{
    FVordelUITestRun& Run = GetRun();
    AVordelFlowPrologueScene* Scene = FindPrologue();
    RunPhases({
        {0.7,
         [&]
         {
             const FName Next = NextSceneAfter(Flow->SceneOrder, "Intro");
             Check(Next == FName("Prologue"), "the Prologue follows the intro card in the flow's order",
                   *Next);
             PressKey(EKeys::Enter);
         }},
        {0.0, [&] { return IsSceneReady("Prologue", 1.2); },
         [&]
         {
             PrologueStartChecks(Scene);
             TakeShot("06_prologue_fight");
         }},
        {0.0, [&] { return Scene && Scene->bTimeHeld; },
         [&]
         {
             // The half second covers the time between the scene's own limit and the tick that
             // sees the hold.
             Check(Scene->FightSeconds <= Scene->MaxExchangeSeconds + 0.5f,
                   "Vordel holds time within the exchange limit",
                   Str::Printf("after %.1fs, cause: %s", Scene->FightSeconds, *Scene->HoldReason));
             Check(CountCuePlays(Audio.Get(), "reality_time_hold") > 0, "the hold plays its sound");
         }},
        {0.0,
         [&]
         {
             // Waits until the slowdown has run its full length after the wound, plus 0.15
             // seconds, so the time dilation is judged at its lowest and not on the way down.
             return Scene && Scene->bWounded &&
                    Scene->HeldSeconds >= Scene->WoundHeldSeconds + Scene->SlowdownSeconds + 0.15f;
         },
         [&]
         {
             Check(TimeDilation() <= Scene->HeldTimeDilation + 0.02f, "the world slows to a near stop",
                   Str::Printf("time dilation %.3f", TimeDilation()));
             Check(Player && !Player->IsHealthDown() && ScreenName().empty(),
                   "the player is alive and no death screen opens during the hold", ScreenName());
             TakeShot("07_prologue_slowing");
         }},
        {0.0, [&] { return Scene && Scene->bFinished; },
         [&]
         {
             Check(Scene->bHoldLineSaid,
                   "she has spoken in the hold, and a dream shift carries the player out", *Scene->LineId);
             Check(CountCuePlays(Audio.Get(), "motif_three_note") > 0,
                   "the three-note motif plays with her line");
             TakeShot("08_prologue_lines");
             // Kept in the run record because the next phase waits through a scene change, after
             // which a new actor needs the name.
             Run.NextSceneName = NextSceneAfter(Flow->SceneOrder, "Prologue");
         }},
        {0.0,
         [&]
         {
             // The hand-over counts as complete only when the assembling effect has come to rest
             // as well. If there is no such object, there is nothing to wait for.
             const UVordelAssemble* Assemble = UVordelAssemble::Get(this);
             return IsSceneReady(Run.NextSceneName, 1.8) &&
                    (!Assemble || Assemble->Phase == EVordelAssemblePhase::Idle);
         },
         [&] { PrologueHandOverChecks(); }},
    });
}

// Takes a scene that may be null. The checks are written so that a missing scene, boss, player or
// health gives a failed line with placeholder numbers and not a crash.
void AVordelUITest::PrologueStartChecks(AVordelFlowPrologueScene* Scene)
{
    AVordelBoss* Boss = FindBoss(GetWorld());
    Check(Scene && Boss, "the intro card opens the Prologue, built on the boss arena");
    Check(Player && !Player->IsIn3D(), "the Prologue starts in the 2D side view");
    // The distance is -1 when one of the two fighters is missing. The test for at least 0 then
    // fails, where a plain upper limit would let it pass.
    const double Distance =
        Boss && Player ? std::fabs(Boss->GetActorLocation().X - Player->GetActorLocation().X) : -1.0;
    Check(Scene && Distance >= 0.0 && Distance <= Scene->StartDistanceFromBoss + 150.f,
          "the player starts next to the boss", Str::Printf("%.0f cm", Distance));
    const UGhostHealthComponent* Health = Player ? Player->Health.Get() : nullptr;
    // Marked means that something has been taken from both: the player's secure health is below
    // the maximum with some loss lasting, and the boss is below her own maximum.
    Check(Health && Boss && Health->MaxHP > Health->SecureHP && Health->LastingLoss > 0.f &&
              Boss->MaxHP > Boss->GetHealth(),
          "mid-fight: both fighters are already marked",
          Str::Printf("player %.1f secure, %.1f lost; boss %.1f of %.1f", Health ? Health->SecureHP : 0.f,
                      Health ? Health->LastingLoss : 0.f, Boss ? Boss->GetHealth() : 0.f,
                      Boss ? Boss->MaxHP : 0.f));
    Check(Scene && Boss && !Boss->bUsePhaseDirector && !Boss->bFalseVictoryEnding &&
              Boss->AttackIDs == Scene->BossAttackIDs,
          "the boss is limited to her plain attacks here");
    Check(!Flow->bDeathScreenEnabled, "the Prologue has no death screen");
    Check(ScreenName().empty() && Director->IsHudVisible(), "the Prologue shows the HUD and no menu",
          ScreenName());
    Check(Str::EqualsIgnoreCase(RecordFurthestScene(), "Prologue"),
          "the record stores 'Prologue' as the furthest scene", RecordFurthestScene());
}

void AVordelUITest::PrologueHandOverChecks()
{
    const FName Next = GetRun().NextSceneName;
    // Recorded as passed without a test, because the phase that calls this is entered only once
    // the next scene is ready.
    Check(true, Str::Printf("the Prologue hands over to '%s' by itself", *Next));
    Check(Near(TimeDilation(), 1.0, 0.001), "time runs normally again in the next scene");
    Check(Flow->bDeathScreenEnabled, "the death screen is back on after the Prologue");
    const UVordelDreamShift* Shift = UVordelDreamShift::Get(this);
    Check(Shift && Shift->ShiftCount > 0,
          "the dream shift played on the way out (as the opening's glass locks)");
    Check(Flow->CarriedHealth >= 0.f, "the opening's wound goes with the player");
    // A carried value of 0 or more is what the check above takes as a wound on its way. Once
    // judged, it is set back below zero, so the run goes on without it.
    Flow->CarriedHealth = -1.f;
    Check(Str::EqualsIgnoreCase(RecordFurthestScene(), *Next),
          Str::Printf("the record stores '%s' as the furthest scene", *Next), RecordFurthestScene());
}

// ---------------------------------------------------------------------------------------------------
// Step 6: the flow's order from the scene after the Prologue up to the boss.

void AVordelUITest::StepSceneOrder()
{
    // Phase 0 completes the current scene, and phase 1 is then used again for each scene that
    // follows until the boss is reached. A scene is completed only after its own checks.
    FVordelUITestRun& Run = GetRun();
    if (Run.PhaseIndex == 0)
    {
        if (After(0.5))
        {
            Run.NextSceneName = NextSceneAfter(Flow->SceneOrder, Flow->GetCurrentScene());
            Flow->CompleteScene();
            NextPhase();
        }
        return;
    }
    const FName Scene = Run.NextSceneName;
    if (!IsSceneReady(Scene, 1.8))
    {
        return;
    }
    Check(true, Str::Printf("the flow reaches '%s' in order", *Scene));
    Check(Str::EqualsIgnoreCase(RecordFurthestScene(), *Scene),
          Str::Printf("the record stores '%s' as the furthest scene", *Scene), RecordFurthestScene());
    // Breakout is judged by the opposite rule: it shows pictures only, so a HUD or a pawn there is
    // a failure.
    if (Scene == FName("Breakout"))
    {
        Check(ScreenName().empty() && !Director->IsHudVisible() && !Player,
              "'Breakout' shows its pictures: no menu, no HUD, no pawn", ScreenName());
    }
    else
    {
        Check(ScreenName().empty() && Director->IsHudVisible(),
              Str::Printf("'%s' shows the HUD and no menu", *Scene), ScreenName());
    }
    // The boss scene is not completed here, as the next steps are played in it.
    if (Scene == FName("Boss"))
    {
        NextStep();
        return;
    }
    Run.NextSceneName = NextSceneAfter(Flow->SceneOrder, Scene);
    Flow->CompleteScene();
    // The phase number stays the same, so the clock is restarted by hand. Each scene thereby gets
    // the full timeout for itself.
    Run.PhaseStartSeconds = Clock();
}

// ---------------------------------------------------------------------------------------------------
// Step 7: pause, the first death and the contract in the boss scene.

std::string AVordelUITest::ContractPhase() const
{
    // An empty string means that no contract is running, so it matches none of the phase names.
    const FName Phase = Director ? Director->GetContractPhase() : FName();
    return Phase.IsNone() ? std::string() : std::string(*Phase);
}

bool AVordelUITest::IsPaused() const
{
    return UGameplayStatics::IsGamePaused(this);
}

// The damage goes through the health component, so the death and the contract that follows come
// about by the game's own path. Without a pawn or its health nothing happens.
void AVordelUITest::KillPlayer()
{
    if (Player && Player->Health)
    {
        Player->Health->TakeDamage(999.f, 0.f, true);
    }
}

void AVordelUITest::StepBossContract()
{
    FVordelUITestRun& Run = GetRun();
    // Renewing the contract loads the scene again, and for a while there is no pawn. Waiting here
    // is bounded by the timeout in Tick.
    if (!Player)
    {
        return;
    }
    // In phases 0 to 3 the boss is frozen and the player refilled, so the death in phase 3 can
    // come only from KillPlayer. Once the player is down the refill stops, or it would undo the
    // death before the contract opens.
    if (Run.PhaseIndex <= 3)
    {
        if (AVordelBoss* Boss = FindBoss(GetWorld()))
        {
            Boss->CustomTimeDilation = 0.f;
        }
        if (!Player->IsHealthDown() && ScreenName().empty() && Player->Health)
        {
            Player->Health->Refill();
        }
    }
    // Read once per tick and shared by the phases below, so a check and its detail line speak of
    // the same text.
    const std::string Text = Director->GetContractText();
    RunPhases({
        {1.0, [&] { Director->TogglePause(); }},
        {0.8,
         [&]
         {
             Check(IsScreen("Pause") && IsPaused(), "the pause menu opens over the real boss scene",
                   ScreenName());
             TakeShot("09_pause");
         }},
        {0.7, [&] { Director->TogglePause(); }},
        {0.4,
         [&]
         {
             Check(ScreenName().empty() && !IsPaused(), "the boss scene resumes from the pause menu");
             KillPlayer();
         }},
        {0.3,
         [&]
         {
             Check(IsScreen("Contract") && ContractPhase() == "Fall",
                   "death in the boss scene opens the contract", ContractPhase());
             Check(!IsPaused() && TimeDilation() < 0.5f,
                   "the last beat: the world runs slow while the dark closes in",
                   Str::Printf("time dilation %.2f", TimeDilation()));
             TakeShot("10_contract_fall");
         }},
        {0.0, [&] { return ContractPhase() == "Intro" && Director->GetContractTypedCount() > 5; },
         [&]
         {
             // The length is counted in characters, not bytes, to match the typed count. A typed
             // count still below it shows that the line was caught while being written.
             const int32 Length = Str::Utf8Len(Text);
             Check(IsPaused(), "the world stops when the screen is black");
             Check(Text == "Again? You always did stop too early." &&
                       Director->GetContractTypedCount() < Length,
                   "first death of the run: the first opening line, typed letter by letter",
                   Str::Printf("\"%s\" %d of %d", Text.c_str(), Director->GetContractTypedCount(), Length));
         }},
        {1.6, [&] { TakeShot("10a_contract_first_line"); }},
        {0.5, [&] { PressKey(EKeys::Enter); }},
        {0.6,
         [&]
         {
             Check(Text == "Come. Let us review our contract.", "then the second opening line", Text);
             Director->OnUIAccept();
             Director->OnUIAccept();
         }},
        {0.0, [&] { return ContractPhase() == "Terms" && After(1.2); },
         [&]
         {
             Check(Label() == "Renew contract", "the terms open with Renew contract selected", Label());
             // The next phase comes at least 0.6 seconds of real time later, and the world clock
             // may have moved less than 0.02 seconds by then.
             Run.SavedSeconds = GetWorld()->GetTimeSeconds();
             TakeShot("10b_contract_terms");
         }},
        {0.6,
         [&]
         {
             Check(GetWorld()->GetTimeSeconds() - Run.SavedSeconds < 0.02,
                   "world time stands still behind the contract");
             // Item 4 is Quit and item 3 is Renew contract. The label is noted between the two
             // hovers, as the second one replaces the first selection.
             FVector2D Point;
             if (Director->GetItemScreenPosition(4, Point))
             {
                 HoverAt(Point);
             }
             const std::string Noted = Label();
             if (Director->GetItemScreenPosition(3, Point))
             {
                 HoverAt(Point);
             }
             Check(Noted == "Quit" && Label() == "Renew contract",
                   "mouse: hovering selects Quit, then Renew contract again",
                   Str::Printf("%s, then %s", Noted.c_str(), Label().c_str()));
             PressKey(EKeys::W);
         }},
        {0.35,
         [&]
         {
             Check(Label() == "Clause III", "keyboard: W moves up to Clause III (the thorned dash)", Label());
             Move(0, -1);
             Check(Label() == "Clause II", "and up again to Clause II (the untouchable dash)", Label());
             const std::array<bool, 3>& Flags = VordelContract::ClauseFlags();
             Check(Flags[0] && Flags[1] && !Flags[2], "Clauses I and II are signed at the start; Clause III "
                                                      "(the thorned dash) is opt-in, struck out");
             // Strikes out Clause II, the clause now selected. ContractClauseChecks judges the
             // result in the next phase.
             PressKey(EKeys::Enter);
         }},
        {0.6,
         [&]
         {
             ContractClauseChecks(Text);
             // One move leads from Clause II to Clause III, and the S key from there to the row of
             // buttons.
             Move(0, 1);
             PressKey(EKeys::S);
         }},
        {0.35,
         [&]
         {
             Check(Label() == "Renew contract", "keyboard: S moves down to the buttons, on Renew contract",
                   Label());
             PressKey(EKeys::D);
         }},
        {0.35,
         [&]
         {
             Check(Label() == "Quit", "keyboard: D moves to Quit", Label());
             PressKey(EKeys::A);
         }},
        {0.35,
         [&]
         {
             Check(Label() == "Renew contract", "keyboard: A moves back to Renew contract", Label());
             PressKey(EKeys::SpaceBar);
         }},
        {0.0, [&] { return ContractPhase() == "Bloom" && After(0.5); },
         [&]
         {
             Check(true, "keyboard: Space on Renew contract renews (the black floods to white)");
             TakeShot("10d_contract_flood");
         }},
        {0.0, [&] { return IsSceneReady("Boss", 1.8) && ScreenName().empty(); },
         [&]
         {
             const UGhostHealthComponent* Health = Player->Health.Get();
             const float Secure = Health ? Health->SecureHP : 0.f;
             const float Max = Health ? Health->MaxHP : 0.f;
             // The boss is no longer frozen in this phase and may already have struck. Full health
             // is therefore demanded only when no blow has been counted since the renewal.
             const int32 Blows = Director->GetHitsTaken();
             Check(!Player->IsHealthDown() && Flow->GetTakeNumber() == 2 &&
                       (Blows > 0 || Near(Secure, Max, 1e-8)),
                   "Renew contract: back in the scene at its start, alive, with full health (take 2)",
                   Str::Printf("take %d, %.2f of %.2f, %d blows since", Flow->GetTakeNumber(), Secure, Max,
                               Blows));
             Check(!IsPaused() && Near(TimeDilation(), 1.0, 1e-8), "the world runs at its own speed again");
             if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
             {
                 Dialogue->SayText(this, "Vordel", "I only ever kept you warm.", 4.5f);
             }
         }},
    });
}

// Judges the struck clause first and then tries other combinations by writing the flags directly.
// The flags are shared with the game through the reference, so they are put back at the end.
void AVordelUITest::ContractClauseChecks(const std::string& Text)
{
    std::array<bool, 3>& Flags = VordelContract::ClauseFlags();
    Check(!Flags[1] && Near(VordelContract::MaxHealthMultiplier(), 1.15, 1e-6) &&
              ContractPhase() == "Terms" && Label() == "Clause II",
          "choosing Clause II strikes it out: max health +15 %", Text);
    TakeShot("10c_contract_struck");
    Flags = {true, true, false};
    const float Noted = VordelContract::MaxHealthMultiplier();
    Flags = {false, false, false};
    const float All = VordelContract::MaxHealthMultiplier();
    Check(Near(Noted, 1.0, 1e-6) && Near(All, 1.35, 1e-6),
          "Clause III (opt-in) gives no health either way; all three struck +35 %",
          Str::Printf("%.2f, %.2f", Noted, All));
    Flags = {true, true, false};
}

// ---------------------------------------------------------------------------------------------------
// Step 8: the boss bar in the side view, near the dialogue box, in 3D and in its three styles.

bool AVordelUITest::IsBossBarClear(const FVordelBossBarFacts& Facts, EVordelBarPlacement Placement)
{
    // Screen Y grows downward, so feet above the bar have the smaller number. With a height of 720
    // the margin is 7.2: a bar at the bottom must start below 504 with both pairs of feet more
    // than 7.2 above it, and a bar at the top must end above 216 with both heads more than 7.2
    // under it.
    const double H = Facts.Viewport.Y;
    const bool bOnScreen = Facts.BarMin.X >= 0.0 && Facts.BarMin.Y >= 0.0 &&
                           Facts.BarMax.X <= Facts.Viewport.X && Facts.BarMax.Y <= H;
    const double Margin = 0.01 * H;
    // Without a bar, a full projection or a bar wholly on screen, the positions say nothing, so
    // the answer is no.
    if (!Facts.bBar || !Facts.bProjected || !bOnScreen)
    {
        return false;
    }
    if (Placement == EVordelBarPlacement::Bottom)
    {
        return Facts.BarMin.Y > 0.7 * H && Facts.PlayerFeetY < Facts.BarMin.Y - Margin &&
               Facts.BossFeetY < Facts.BarMin.Y - Margin;
    }
    return Facts.BarMax.Y < 0.3 * H && Facts.PlayerTopY > Facts.BarMax.Y + Margin &&
           Facts.BossTopY > Facts.BarMax.Y + Margin;
}

// Joins the bounds of the parts that take part in collision queries, so parts kept only for show
// do not make the actor look larger. If there is no such part the box stays invalid, and callers
// test for that before using it.
FBox AVordelUITest::CollidingBounds(const AActor& Actor)
{
    FBox Bounds;
    std::vector<UPrimitiveComponent*> Parts;
    Actor.GetComponents(Parts);
    for (const UPrimitiveComponent* Part : Parts)
    {
        if (Part && Part->IsQueryCollisionEnabled())
        {
            Bounds += Part->GetWorldBounds();
        }
    }
    return Bounds;
}

// Collects the bar's rectangle and the fighters' screen positions and leaves the verdict to the
// static test. The detail is filled in both outcomes, so a failed line shows either why there was
// nothing to measure or the numbers themselves.
bool AVordelUITest::IsBossBarClear(std::string& OutDetail, EVordelBarPlacement Placement) const
{
    AVordelBoss* Boss = FindBoss(GetWorld());
    FVordelBossBarFacts Facts;
    Facts.Viewport = FScreenProjection::GetViewportSize();
    Facts.bBar = Director->GetBossBarRect(Facts.BarMin, Facts.BarMax);
    if (!Facts.bBar || !Boss || !Player)
    {
        OutDetail = Str::Printf(
            "the boss bar is not shown (HUD %s, boss state %d, %.0f cm from the player)",
            Director->IsHudVisible() ? "visible" : "hidden", Boss ? static_cast<int32>(Boss->GetState()) : -1,
            Boss && Player ? (Boss->GetActorLocation() - Player->GetActorLocation()).Size() : 0.0);
        return false;
    }
    const FVector Feet = Player->GetActorLocation();
    // Without a capsule the half height is 0, and the player's head and feet fall on the same
    // point.
    const double Half =
        Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0;
    const FBox Bounds = CollidingBounds(*Boss);
    const FVector Centre = Bounds.GetCenter();
    const double BossHalf = Bounds.GetExtent().Z;
    FVector2D PlayerTop, PlayerFeet, BossTop, BossFeet;
    // The chain stops at the first point that cannot be projected. The points after it are then
    // not worked out, and the static test turns the whole set down because bProjected is false.
    Facts.bProjected =
        Bounds.bIsValid &&
        FScreenProjection::ProjectWorldToScreen(Controller.Get(), Feet + FVector(0, 0, Half), PlayerTop) &&
        FScreenProjection::ProjectWorldToScreen(Controller.Get(), Feet - FVector(0, 0, Half), PlayerFeet) &&
        FScreenProjection::ProjectWorldToScreen(Controller.Get(), Centre + FVector(0, 0, BossHalf),
                                                BossTop) &&
        FScreenProjection::ProjectWorldToScreen(Controller.Get(), Centre - FVector(0, 0, BossHalf), BossFeet);
    Facts.PlayerTopY = PlayerTop.Y;
    Facts.PlayerFeetY = PlayerFeet.Y;
    Facts.BossTopY = BossTop.Y;
    Facts.BossFeetY = BossFeet.Y;
    OutDetail = Str::Printf("bar y %.0f..%.0f of %.0f, player y %.0f..%.0f, boss y %.0f..%.0f",
                            Facts.BarMin.Y, Facts.BarMax.Y, Facts.Viewport.Y, Facts.PlayerTopY,
                            Facts.PlayerFeetY, Facts.BossTopY, Facts.BossFeetY);
    return IsBossBarClear(Facts, Placement);
}

// Accepts the bar in either place. First decides only which place is tried first, not the result,
// so callers name the one they expect.
bool AVordelUITest::IsBossBarClearEither(std::string& OutDetail, EVordelBarPlacement First) const
{
    const EVordelBarPlacement Second =
        First == EVordelBarPlacement::Bottom ? EVordelBarPlacement::Top : EVordelBarPlacement::Bottom;
    return IsBossBarClear(OutDetail, First) || IsBossBarClear(OutDetail, Second);
}

void AVordelUITest::StepBossBar()
{
    FVordelUITestRun& Run = GetRun();
    AVordelBoss* Boss = FindBoss(GetWorld());
    if (!Boss || !Player)
    {
        return;
    }
    // Done on each tick of the step, together with freezing the boss, so that a long series of
    // pictures is not cut short by the player's death.
    if (!Player->IsHealthDown() && Player->Health)
    {
        Player->Health->Refill();
    }
    Boss->CustomTimeDilation = 0.f;
    std::string Detail;
    using EP = EVordelBarPlacement;
    // The one action serves for going into 3D and for coming back. The phase after each use waits
    // until the mode has really changed.
    const auto ToggleMode = [&]
    {
        if (Player->Reality)
        {
            Player->Reality->ToggleMode();
        }
    };
    RunPhases({
        {2.2,
         [&]
         {
             Check(!Player->IsIn3D(), "the boss scene starts in the side view");
             const bool bClear = IsBossBarClearEither(Detail, EP::Bottom);
             Check(bClear,
                   "side view: the boss bar is on screen and clear of both fighters (under their feet, or at "
                   "the top "
                   "when their feet are at the bottom of the picture)",
                   Detail);
             TakeShot("11_boss_bar");
         }},
        {0.7,
         [&]
         {
             // Stops her attacks, hops and pursuit, so the distance set below holds while the
             // pictures are taken.
             Boss->bAutoAttack = false;
             Boss->bHopAround = false;
             Boss->bChasePlayer = false;
             const FVector At = Boss->GetActorLocation();
             // The player is put 520 units to the left of the boss, in her lane and at the
             // player's own height. With her at X = 1000 that is X = 480.
             Player->PlaceAt(FVector(At.X - 520.0, At.Y, Player->GetActorLocation().Z), 1.f);
             // The next phase compares the dialogue box with the boss bar, which needs a line on
             // screen at that time.
             if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
             {
                 Dialogue->SayText(this, "Vordel", "Don't look out there. There is nothing out there.", 4.5f);
             }
         }},
        {2.2,
         [&]
         {
             const bool bClear = IsBossBarClearEither(Detail, EP::Top);
             Check(bClear,
                   "side view, at close range: the boss bar is clear of both fighters (at the top when their "
                   "feet are "
                   "at the bottom of the picture)",
                   Detail);
             FVector2D BarMin, BarMax;
             FVordelDialogueBoxRect Box;
             const bool bBar = Director->GetBossBarRect(BarMin, BarMax);
             const bool bBox = Director->GetDialogueBoxRect(Box);
             // Two rectangles one above the other do not overlap if either lies fully below the
             // other. The box may reach 1 pixel into the bar to allow for rounding, and a missing
             // bar or box fails the check.
             Check(
                 bBar && bBox && (Box.Top >= BarMax.Y - 1.0 || BarMin.Y > Box.Bottom),
                 "the dialogue box and the boss bar do not overlap (the box sits under the bar when the bar "
                 "is at "
                 "the top)",
                 Str::Printf("bar to y %.0f, box from y %.0f", BarMax.Y, bBox ? Box.Top : 0.0));
             TakeShot("12_boss_bar_close");
         }},
        {0.7, ToggleMode},
        {1.6, [&] { return Player->Reality && !Player->Reality->IsSwitchBlocked() && Player->IsIn3D(); },
         [&]
         {
             // The phase's condition waits until the switch is over and the player is in 3D, so
             // the bar is not measured halfway through the change.
             FVector2D BarMin, BarMax;
             const bool bBar = Director->GetBossBarRect(BarMin, BarMax);
             const double H = FScreenProjection::GetViewportSize().Y;
             // In a picture 720 high the bar must lie between 504 and 720.
             Check(bBar && BarMin.Y > 0.7 * H && BarMax.Y <= H,
                   "3D: the boss bar sits at the bottom edge of the screen",
                   Str::Printf("bar y %.0f..%.0f of %.0f", BarMin.Y, BarMax.Y, H));
             const FBox Bounds = CollidingBounds(*Boss);
             FVector2D Top;
             const bool bTop =
                 Bounds.bIsValid &&
                 FScreenProjection::ProjectWorldToScreen(
                     Controller.Get(), Bounds.GetCenter() + FVector(0, 0, Bounds.GetExtent().Z), Top);
             // A head that cannot be projected is not in the picture, so it cannot be hidden by
             // the bar and the check passes. The detail then shows -1.
             Check(bBar && (!bTop || Top.Y < BarMin.Y), "3D: the boss's head is not under the boss bar",
                   Str::Printf("boss top y %.0f, bar from y %.0f", bTop ? Top.Y : -1.0, BarMin.Y));
             TakeShot("13_boss_bar_3d");
         }},
        {0.7, ToggleMode},
        {2.6, [&] { return Player->Reality && !Player->Reality->IsSwitchBlocked() && !Player->IsIn3D(); },
         [&]
         {
             const bool bClear = IsBossBarClearEither(Detail, EP::Top);
             Check(bClear, "back in the side view the boss bar is clear of both fighters again", Detail);
             // The new style is set at the end of one phase and judged in the next, after the bar
             // has had 1.2 seconds to be drawn in its new form.
             Flow->SetBossBarStyle(1);
         }},
        {1.2,
         [&]
         {
             const bool bClear = IsBossBarClearEither(Detail, EP::Bottom);
             Check(Flow->GetBossBarStyle() == 1 && bClear,
                   "Boss bar Web: the web version's bar is on screen and clear of both fighters", Detail);
             TakeShot("11b_boss_bar_web");
         }},
        {0.3, [&] { Flow->SetBossBarStyle(2); }},
        {1.0,
         [&]
         {
             const bool bClear = IsBossBarClearEither(Detail, EP::Bottom);
             Check(Flow->GetBossBarStyle() == 2 && bClear,
                   "Boss bar Web, our lettering: on screen and clear of both fighters", Detail);
             TakeShot("11c_boss_bar_web_our_lettering");
         }},
        {0.3,
         [&]
         {
             // The health is noted right before the blow. The picture follows a quarter of a
             // second later, while the bar may still be draining.
             Run.SavedValue = Boss->GetHealth();
             Boss->ReceiveSwordHit(Player.Get(), 1.f);
         }},
        {0.25,
         [&]
         {
             // A raised shield or an untouchable moment excuses a blow that took nothing, so the
             // check does not depend on the state she was frozen in.
             Check(Boss->GetHealth() < Run.SavedValue || Boss->IsShieldUp() || Boss->IsUntouchable(),
                   "the blow took some of her health (the bar's drain shows it), unless she was out of reach",
                   Str::Printf("%.1f -> %.1f", Run.SavedValue, Boss->GetHealth()));
             TakeShot("11d_boss_bar_web_drain");
         }},
        {0.3, [&] { Flow->SetBossBarStyle(0); }},
        {0.5,
         [&]
         {
             const bool bClear = IsBossBarClearEither(Detail, EP::Bottom);
             Check(Flow->GetBossBarStyle() == 0 && bClear, "Boss bar Ours again: our bar is back", Detail);
         }},
    });
}
