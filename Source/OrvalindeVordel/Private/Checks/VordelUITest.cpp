#include "Checks/VordelUITest.h"

#include "Audio/VordelAudio.h"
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
#include "Framework/World.h"
#include "Input/InputSystem.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Slate/Slate.h"
#include "UI/Screens/VordelUIScreen.h"
#include "UI/VordelUIDirector.h"
#include "Visuals/VordelPixelLook.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelUITest)

namespace
{
FVordelUITestRun& RunState()
{
    static FVordelUITestRun Run;
    return Run;
}

FVector2D ViewportSize()
{
    FVector2D Size(1280, 720);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Size);
    }
    return Size;
}

FViewportWidgetHost* WidgetHost()
{
    return GEngine && GEngine->GameViewport ? &GEngine->GameViewport->GetWidgetHost() : nullptr;
}

FPointerEvent Pointer(const FVector2D& At, const FVector2D& Delta, const FKey& Button = FKey())
{
    FPointerEvent Event;
    Event.ScreenSpacePosition = At;
    Event.CursorDelta = Delta;
    Event.EffectingButton = Button;
    return Event;
}

bool StartsWithNoCase(const std::string& Text, const std::string& Start)
{
    return Text.size() >= Start.size() && Str::EqualsIgnoreCase(Text.substr(0, Start.size()), Start);
}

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

AVordelUITest::AVordelUITest() : AVordelCheck(MakeStyle())
{
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

FVordelCheckReportStyle AVordelUITest::MakeStyle()
{
    FVordelCheckReportStyle Style;
    Style.LogTag = "VORDEL_UITEST";
    const FVector2D Size = ViewportSize();
    Style.Folder = Str::Printf("UITest/%dx%d", static_cast<int32>(std::lround(Size.X)),
                               static_cast<int32>(std::lround(Size.Y)));
    return Style;
}

FVordelUITestRun& AVordelUITest::GetRun()
{
    return RunState();
}

void AVordelUITest::ResetRun()
{
    RunState() = FVordelUITestRun();
}

double AVordelUITest::Clock()
{
    return FPlatformTime::Seconds();
}

double AVordelUITest::PhaseClock() const
{
    return Clock() - GetRun().PhaseStartSeconds;
}

double AVordelUITest::WorldAge() const
{
    return Clock() - StartSeconds;
}

void AVordelUITest::BeginPlay()
{
    Super::BeginPlay();
    StartSeconds = Clock();
    FVordelUITestRun& Run = GetRun();
    if (!Run.bStarted)
    {
        Run.bStarted = true;
        Run.Report = FVordelCheckReport(MakeStyle());
        Run.StepStartSeconds = StartSeconds;
        Run.PhaseStartSeconds = StartSeconds;
    }
}

void AVordelUITest::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    GetRun().Report.Check(bPassed, Text, Detail);
}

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

void AVordelUITest::NextStep()
{
    FVordelUITestRun& Run = GetRun();
    ++Run.StepIndex;
    Run.PhaseIndex = 0;
    Run.StepStartSeconds = Clock();
    Run.PhaseStartSeconds = Run.StepStartSeconds;
}

void AVordelUITest::NextPhase()
{
    FVordelUITestRun& Run = GetRun();
    ++Run.PhaseIndex;
    Run.PhaseStartSeconds = Clock();
}

void AVordelUITest::PressKey(const FKey& Key)
{
    SendHeldKeyUp();
    FInputSystem::Get().InjectKey(Key, true);
    FVordelUITestRun& Run = GetRun();
    Run.HeldKey = Key;
    Run.KeyUpSeconds = Clock() + KeyHoldSeconds;
}

void AVordelUITest::SendHeldKeyUp()
{
    FVordelUITestRun& Run = GetRun();
    if (Run.HeldKey.IsValid())
    {
        FInputSystem::Get().InjectKey(Run.HeldKey, false);
        Run.HeldKey = FKey();
    }
}

void AVordelUITest::HoverAt(const FVector2D& Point)
{
    GVordelUITestMouseLock = false;
    if (FViewportWidgetHost* Host = WidgetHost())
    {
        Host->RouteMouseMove(Pointer(Point, FVector2D(4, 4)));
    }
    GVordelUITestMouseLock = true;
}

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

bool AVordelUITest::IsFlowIdle() const
{
    return Flow && !Flow->IsTransitioning() && Flow->FadeAlpha < 0.02f;
}

bool AVordelUITest::IsSceneReady(const FVordelUISceneFacts& Facts, FName Scene, double Seconds)
{
    return Facts.Current == Scene && Facts.bFlowIdle && Facts.WorldAge >= Seconds &&
           (!Facts.bScreenOpen || Facts.ScreenAge >= Seconds) &&
           (UVordelFlowSubsystem::IsMenuScene(Scene) || Facts.bPawn || Scene == FName("Breakout"));
}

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

int32 AVordelUITest::CountCuePlays(const UVordelAudio* Audio, FName Cue)
{
    const int32* Count = Audio ? Audio->PlayCounts.Find(Cue) : nullptr;
    return Count ? *Count : 0;
}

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
    return Step >= 0 && Step < 1000 ? static_cast<int32>(Step) : -1;
}

const std::vector<FKey>& AVordelUITest::GetHiddenSettingsKeys()
{
    static const std::vector<FKey> Keys = {EKeys::Up,    EKeys::Right, EKeys::Down, EKeys::A,    EKeys::Up,
                                           EKeys::Right, EKeys::Down,  EKeys::A,    EKeys::Left, EKeys::B};
    return Keys;
}

const std::vector<FKey>& AVordelUITest::GetHiddenSettingsPadKeys()
{
    static const std::vector<FKey> Keys = {EKeys::Gamepad_DPad_Up,   EKeys::Gamepad_DPad_Right,
                                           EKeys::Gamepad_DPad_Down, EKeys::Gamepad_FaceButton_Bottom,
                                           EKeys::Gamepad_DPad_Up,   EKeys::Gamepad_DPad_Right,
                                           EKeys::Gamepad_DPad_Down, EKeys::Gamepad_FaceButton_Bottom,
                                           EKeys::Gamepad_DPad_Left, EKeys::Gamepad_FaceButton_Right};
    return Keys;
}

bool AVordelUITest::FindPartners()
{
    UWorld* World = GetWorld();
    Flow = UVordelFlowSubsystem::Get(this);
    Director = AVordelUIDirector::Get(this);
    Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Flow && Director && Controller;
}

void AVordelUITest::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    FVordelUITestRun& Run = GetRun();
    const double Now = Clock();
    if (Run.bFinished)
    {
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
        if (PhaseClock() > PhaseTimeoutSeconds)
        {
            Check(false, "setup", "flow subsystem, UI director or player controller missing");
            WriteResults();
        }
        return;
    }
    Director->NavRepeatDelaySeconds = 1000000.f;
    if (Run.HeldKey.IsValid() && Now >= Run.KeyUpSeconds)
    {
        SendHeldKeyUp();
    }
    Player = Cast<AVordelPlayerCharacter>(Controller->GetPawn());
    Audio = UVordelAudio::Get(this);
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
    const int32 StopAfter = GetStopAfter(FCommandLine::Get());
    if (StopAfter >= 0 && Run.StepIndex > StopAfter)
    {
        WriteResults();
        return;
    }
    RunStep();
}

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
    default:
        // The walk beyond the intro card goes through the Prologue, which this build does not have yet.
        Check(false, Str::Printf("step %d is not walked yet", GetRun().StepIndex),
              "the walk ends after the intro card");
        WriteResults();
        break;
    }
}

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
    const UVordelPixelLook* Look = UVordelPixelLook::Get(this);
    return Look ? Look->GetStyle() : -1;
}

int32 AVordelUITest::ConfirmSounds() const
{
    return CountCuePlays(Audio.Get(), "ui_start_game") + CountCuePlays(Audio.Get(), "ui_error") +
           CountCuePlays(Audio.Get(), "ui_menu_select");
}

// ---------------------------------------------------------------------------------------------------
// Step 0: the boot into the title.

void AVordelUITest::StepBoot()
{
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
    Check(First && First->bPreexisting, "first run: slot 1 already holds a record");
    Check(!Flow->GetSlot(1) && !Flow->GetSlot(2), "first run: slots 2 and 3 are empty");
    TakeShot("01_title");
    NextStep();
}

// ---------------------------------------------------------------------------------------------------
// Step 1: the title's keys, the settings page and the controls card.

void AVordelUITest::StepTitleAndSettings()
{
    switch (GetRun().PhaseIndex)
    {
    case 0:
        if (After(0.7))
        {
            PressKey(EKeys::S);
            NextPhase();
        }
        break;
    case 1:
        if (After(0.35))
        {
            Check(Label() == "Miravo III", "keyboard: S moves the selection down (Enhanced Input)", Label());
            Move(0, 1);
            Move(0, 1);
            Check(Str::EqualsIgnoreCase(Label(), "Settings"),
                  "the title lists Settings after the three records", Label());
            PressKey(EKeys::J);
            NextPhase();
        }
        break;
    case 2:
        if (After(0.35))
        {
            Check(IsScreen("Settings"), "keyboard: J confirms and opens the settings", ScreenName());
            Check(Str::EqualsIgnoreCase(Label(), "Dream vignette") && Flow->IsDreamVignetteEnabled(),
                  "the settings open on Dream vignette, which is on", Label());
            Check(!Flow->IsGodMode() && !Flow->IsReducedEffects() &&
                      Near(Flow->GetMasterVolume(), 0.8, 0.001),
                  "first run: god mode off, reduced effects off, master volume 80",
                  Str::Printf("volume %.2f", Flow->GetMasterVolume()));
            Flow->SetVoiceOption(0);
            PressKey(EKeys::V);
            NextPhase();
        }
        break;
    case 3:
        if (After(0.35))
        {
            Check(!Flow->IsDreamVignetteEnabled(),
                  "keyboard: V switches the dream vignette off inside a menu");
            PressKey(EKeys::Zero);
            NextPhase();
        }
        break;
    case 4:
        if (After(0.35))
        {
            Check(Flow->GetVoiceOption() == 1 && Audio && Audio->VoiceOption == 1,
                  "keyboard: 0 changes the voice to the second set, in the audio subsystem",
                  UVordelFlowSubsystem::GetVoiceOptionName(Flow->GetVoiceOption()));
            PressKey(EKeys::F4);
            NextPhase();
        }
        break;
    case 5:
        if (After(0.35))
        {
            SettingsRowWalk();
            NextPhase();
        }
        break;
    case 6:
        if (After(0.5))
        {
            TakeShot("02_settings");
            Select("Screen shake");
            NextPhase();
        }
        break;
    case 7:
        if (After(0.7))
        {
            SettingsProfileAndMouse();
            Flow->SetMasterVolume(0.8f);
            Flow->SetReducedEffects(false);
            Flow->SetVoiceOption(0);
            Flow->SetMovementProfile(2);
            PressKey(EKeys::Escape);
            NextPhase();
        }
        break;
    case 8:
        if (After(0.35))
        {
            Check(IsScreen("Title"), "keyboard: Esc is Back inside a menu", ScreenName());
            Check(Select("Controls"), "the title lists Controls");
            Director->OnUIAccept();
            NextPhase();
        }
        break;
    case 9:
        if (After(0.6))
        {
            Check(IsScreen("Controls") && Str::EqualsIgnoreCase(Label(), "Back"),
                  "Controls opens the controls card, with Back selected", ScreenName());
            TakeShot("02b_controls");
            NextPhase();
        }
        break;
    case 10:
        if (After(0.7))
        {
            Director->OnUIAccept();
            NextPhase();
        }
        break;
    default:
        if (After(0.35))
        {
            Check(IsScreen("Title"), "Back on the controls card returns to the title", ScreenName());
            NextStep();
        }
        break;
    }
}

void AVordelUITest::SettingsRowWalk()
{
    Check(!Flow->IsGodMode() && !Flow->AreSecretsUnlocked(),
          "keyboard: F4 does nothing while the hidden settings are closed (god mode stays off)");
    Director->OnUIAccept();
    Check(Flow->IsDreamVignetteEnabled(), "the Dream vignette row switches it on again");

    Check(Select("Reduced effects"), "the settings list Reduced effects");
    Director->OnUIAccept();
    Check(Flow->IsReducedEffects(), "reduced effects toggles on");

    Check(Select("Screen shake"), "the settings list Screen shake");
    Move(1, 0);
    Check(!Flow->IsScreenShakeEnabled(), "screen shake toggles off");

    Check(Select("Master volume"), "the settings list Master volume");
    GetRun().SavedValue = Flow->GetMasterVolume();
    Move(-1, 0);
    Move(-1, 0);
    Check(Near(Flow->GetMasterVolume(), GetRun().SavedValue - 0.1, 0.001), "master volume slider steps by 5%",
          Str::Printf("%.2f -> %.2f", GetRun().SavedValue, Flow->GetMasterVolume()));

    Check(Select("Mouse sensitivity"), "the settings list Mouse sensitivity");
    Move(1, 0);
    Move(1, 0);
    Move(1, 0);
    Check(Near(Flow->GetMouseSensitivity(), 1.3, 0.01), "mouse sensitivity slider steps by 0.1",
          Str::Printf("%.2f", Flow->GetMouseSensitivity()));

    Check(Select("Pixel filter on 2D art") && !Flow->IsPixelFilterOnWebArt(),
          "the settings list Pixel filter on 2D art, off");
    Director->OnUIAccept();
    const IConsoleVariable* PixelFilter = FindVariable("vordel.Vfx.PixelLookOnWebArt");
    Check(Flow->IsPixelFilterOnWebArt() && (!PixelFilter || PixelFilter->GetInt() == 1),
          "it toggles on, and reaches vordel.Vfx.PixelLookOnWebArt when that variable exists",
          VariableDetail(PixelFilter));

    Director->OnUIAccept();
    Check(Select("Movement"), "the settings list Movement");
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
    Move(-1, 0);
    Check(Near(Flow->GetVolumeChannel(0), 0.55, 0.001) && Audio && Near(Audio->MusicLevel, 0.55, 0.001),
          "the music slider reaches the audio subsystem",
          Str::Printf("%.2f", Audio ? Audio->MusicLevel : -1.f));
    Flow->SetVolumeChannel(0, 0.6f);

    bool bListed = true;
    for (const char* Row : {"Effects volume", "Voice volume", "Menu keys", "Key bindings"})
    {
        bListed = bListed && Director->FindItemByName(Row) != -1;
    }
    Check(bListed, "the settings list Effects volume, Voice volume, Menu keys and Key bindings");

    Check(Select("Voice"), "the settings list Voice");
    Move(-1, 0);
    const int32 SavedVoice = Flow->GetVoiceOption();
    Director->OnUIAccept();
    Check(SavedVoice == 0 && Flow->GetVoiceOption() == 1, "the Voice row steps between Turbo and Base",
          Str::Printf("%d then %d", SavedVoice, Flow->GetVoiceOption()));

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
    const auto* Saved =
        Cast<UVordelFlowProfileSave>(UGameplayStatics::LoadGameFromSlot(Flow->GetProfileSlotName(), 0));
    Check(Saved && Near(Saved->MasterVolume, GetRun().SavedValue - 0.1, 0.001) && !Saved->bScreenShake &&
              Near(Saved->MouseSensitivity, 1.3, 0.01) && Saved->bReducedEffects && Saved->bDreamVignette &&
              Saved->MovementProfile == 1,
          "settings are written to the profile save");

    const float Before = Flow->GetMasterVolume();
    FVector2D Point;
    const bool bFound = Director->GetItemPointAt(Director->FindItemByName("Master volume"), 0.5f, Point);
    const bool bHandled = bFound && ClickAt(Point);
    Check(bFound && bHandled && Near(Flow->GetMasterVolume(), 0.5, 0.03),
          "mouse: a click on the volume track sets the slider",
          Str::Printf("%.2f -> %.2f", Before, Flow->GetMasterVolume()));
    Check(Str::EqualsIgnoreCase(Label(), "Master volume"), "mouse: the clicked row becomes the selection",
          Label());

    const bool bRow = Director->GetItemScreenPosition(Director->FindItemByName("Screen shake"), Point);
    const bool bClicked = bRow && ClickAt(Point);
    Check(bRow && bClicked && Flow->IsScreenShakeEnabled(),
          "mouse: a click on the screen-shake row turns it back on");
}

// ---------------------------------------------------------------------------------------------------
// Step 2: the hidden settings from the title's settings page.

bool AVordelUITest::EnterKeySequence(const std::vector<FKey>& Keys)
{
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
    Run.PhaseStartSeconds = Clock();
    return false;
}

void AVordelUITest::StepHiddenSettings()
{
    FVordelUITestRun& Run = GetRun();
    switch (Run.PhaseIndex)
    {
    case 0:
        if (After(0.4))
        {
            Check(Select("Settings"), "the title lists Settings");
            Director->OnUIAccept();
            NextPhase();
        }
        break;
    case 1:
        if (After(0.6))
        {
            Check(IsScreen("Settings") && !Flow->AreSecretsUnlocked() &&
                      Director->FindItemByName("God mode") == -1,
                  "the settings open without the hidden rows", ScreenName());
            Check(Str::EqualsIgnoreCase(Label(), "Dream vignette") && Flow->IsDreamVignetteEnabled(),
                  "the code starts on Dream vignette, which is on", Label());
            TakeShot("02c_settings_before_code");
            Run.SavedCount = 0;
            Run.SavedValue = static_cast<float>(CountCuePlays(Audio.Get(), "reality_glint_triple"));
            NextPhase();
        }
        break;
    case 2:
        if (Run.SavedCount == 8 && After(0.2))
        {
            const int32 Progress = Director->GetSequenceProgress();
            Check(Progress == 8 && !Flow->AreSecretsUnlocked(),
                  "the first eight keys count as the start of the sequence, and nothing opens yet",
                  Str::Printf("%d", Progress));
        }
        if (EnterKeySequence(GetHiddenSettingsKeys()))
        {
            NextPhase();
        }
        break;
    case 3:
        if (After(0.4))
        {
            const int32 Saved = static_cast<int32>(std::lround(Run.SavedValue));
            const int32 Plays = CountCuePlays(Audio.Get(), "reality_glint_triple");
            Check(Flow->AreSecretsUnlocked(), "the whole sequence on the keyboard opens the hidden settings");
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
            NextPhase();
        }
        break;
    case 4:
        if (After(0.5))
        {
            TakeShot("02d_settings_after_code");
            Move(1, 0);
            Move(1, 0);
            Check(Flow->GetArtStyle() == 2, "the Art style row steps through Auto, Normal, Ink sketch",
                  UVordelFlowSubsystem::GetArtStyleName(Flow->GetArtStyle()));
            NextPhase();
        }
        break;
    case 5:
        if (After(0.3))
        {
            const int32 Look = PictureLook();
            Check(Look == 1, "Art style Ink sketch holds the look of the picture (vordel.Vfx.Style 1)",
                  Str::Printf("%d", Look));
            Move(-1, 0);
            Move(-1, 0);
            NextPhase();
        }
        break;
    case 6:
        if (After(0.3))
        {
            HiddenRowWalk();
            PressKey(EKeys::F4);
            NextPhase();
        }
        break;
    case 7:
        if (After(0.35))
        {
            Check(!Flow->IsGodMode(), "keyboard: F4 switches god mode off, now that the code is in");
            Check(Select("Boss bar") && Flow->GetBossBarStyle() == 0, "the settings list Boss bar, on Ours",
                  UVordelFlowSubsystem::GetBossBarStyleName(Flow->GetBossBarStyle()));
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
            NextPhase();
        }
        break;
    default:
        if (After(0.35))
        {
            Check(IsScreen("Title"), "Esc returns to the title", ScreenName());
            NextStep();
        }
        break;
    }
}

void AVordelUITest::HiddenRowWalk()
{
    const int32 Look = PictureLook();
    Check(Flow->GetArtStyle() == 0 && Look == 0, "back on Auto the picture is the normal look again",
          Str::Printf("%d", Look));
    Check(Select("Show hitboxes") && !Flow->IsShowHitboxes(), "the settings list Show hitboxes, off");
    Director->OnUIAccept();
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
    switch (Run.PhaseIndex)
    {
    case 0:
        if (After(0.4))
        {
            Select("Miravo III");
            Check(Label() == "Miravo III", "the title's second record is Miravo III",
                  Director->GetSelectedItemText());
            NextPhase();
        }
        break;
    case 1:
        if (After(1.3))
        {
            TakeShot("03_title_fake_slot");
            NextPhase();
        }
        break;
    case 2:
        if (After(1.6))
        {
            const std::string Text = Director->GetSelectedItemText();
            Check(!Str::ContainsIgnoreCase(Text, "Miravo"),
                  "the fake record comes apart while the cursor rests on it", Text);
            Run.SavedCount = ConfirmSounds();
            PressKey(EKeys::Enter);
            NextPhase();
        }
        break;
    case 3:
        if (After(0.6))
        {
            Check(Flow->GetCurrentScene() == FName("Title") && IsScreen("Title") &&
                      !Flow->IsTransitioning() && Flow->GetCurrentSlot() == -1,
                  "keyboard: confirming the fake record does nothing");
            Move(0, 1);
            Check(Label() == "New Game \u2014 Empty", "the title's third record reads New Game \u2014 Empty",
                  Label());
            PressKey(EKeys::Enter);
            NextPhase();
        }
        break;
    default:
        if (After(0.6))
        {
            Check(Flow->GetCurrentScene() == FName("Title") && !Flow->IsTransitioning() &&
                      Flow->GetCurrentSlot() == -1 && !Flow->GetSlot(1) && !Flow->GetSlot(2),
                  "confirming the empty record does nothing and writes nothing");
            FVector2D Point;
            const bool bClicked = Director->GetItemScreenPosition(1, Point) && ClickAt(Point);
            const int32 Sounds = ConfirmSounds();
            Check(bClicked && Label() == "Miravo III" && !Flow->IsTransitioning() && Sounds == Run.SavedCount,
                  "mouse: a click selects the fake record; no confirm sound, nothing starts",
                  Str::Printf("confirm sounds %d -> %d", Run.SavedCount, Sounds));
            NextStep();
        }
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Step 4: Continue on the gamepad and the intro card.

void AVordelUITest::StepContinue()
{
    FVordelUITestRun& Run = GetRun();
    switch (Run.PhaseIndex)
    {
    case 0:
        if (After(0.5))
        {
            PressKey(EKeys::Gamepad_DPad_Up);
            NextPhase();
        }
        break;
    case 1:
        if (After(0.35))
        {
            Check(StartsWithNoCase(Label(), "Continue"), "gamepad: d-pad up moves the selection to Continue",
                  Label());
            Run.SavedCount = CountCuePlays(Audio.Get(), "ui_start_game");
            PressKey(EKeys::Gamepad_FaceButton_Bottom);
            NextPhase();
        }
        break;
    default:
        if (IsSceneReady("Intro", 2.2) && IsScreen("Intro"))
        {
            Check(true, "gamepad: A on Continue loads the record and opens the boss intro card");
            Check(Flow->GetCurrentSlot() == 0, "slot 1 is the active record");
            Check(CountCuePlays(Audio.Get(), "ui_start_game") == Run.SavedCount + 1,
                  "Continue plays the start-game sound");
            TakeShot("05_intro");
            NextStep();
        }
        break;
    }
}
