/*
 * Runs the interface of one world: the HUD, the dialogue box, the menu screens, the contract
 * overlay, and the keys that steer them. The world subsystem spawns the director, BeginPlay hooks
 * it to the flow, dialogue and audio systems, and Tick follows the current pawn, carries settings
 * to him and refreshes what is shown. Screen and Overlay are separate slots, and the overlay gets
 * menu input first. Menu mode, pause and time dilation must change together with these slots, so
 * go through SetScreen, Resume and CloseContract instead of setting the pointers directly.
 */
#include "UI/VordelUIDirector.h"

#include "Audio/VordelAudio.h"
#include "Core/CommandLine.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelAssemble.h"
#include "UI/Menu/VordelKeyBindings.h"
#include "UI/Menu/VordelKeySequence.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUICreditsScreen.h"
#include "UI/Screens/VordelUIDeathScreen.h"
#include "UI/Screens/VordelUIIntroScreen.h"
#include "UI/Screens/VordelUIPauseScreen.h"
#include "UI/Screens/VordelUISaveSlotsScreen.h"
#include "UI/Screens/VordelUITitleScreen.h"
#include "UI/VordelUIContract.h"
#include "UI/VordelUIDialogue.h"
#include "UI/VordelUIHUD.h"
#include "Visuals/VordelPixelLook.h"
#include "VordelCheckRegistry.h"

#include <algorithm>

IMPLEMENT_CLASS(UVordelUIWorldSubsystem)
IMPLEMENT_CLASS(AVordelUIDirector)

namespace
{
// Drawn from back to front in this order, so a spoken line lies above the screens and the
// contract.
constexpr int32 HudZOrder = 10;
constexpr int32 ScreenZOrder = 100;
constexpr int32 ContractZOrder = 120;
constexpr int32 DialogueZOrder = 150;
// Enhanced Input serves higher priorities first: menu keys come before the global ones, and both
// before the pawn's context at priority 0.
constexpr int32 GlobalPriority = 50;
constexpr int32 MenuPriority = 100;
// The contract opens in slow motion.
constexpr float ContractTimeDilation = 0.3f;
// While the contract brings the player back, his own respawn timer must never fire.
constexpr float ContractRespawnDelay = 1e9f;

// Real time, which runs on while the game is paused or slowed; key repeat and the dialogue box
// depend on that.
double Now()
{
    return FPlatformTime::Seconds();
}

FModifyContextOptions ContextOptions()
{
    FModifyContextOptions Options;
    // Without this a key still held when a context is added could act in it at once, so that the
    // press which opened a menu also accepts its first entry.
    Options.bIgnoreAllPressedKeysUntilRelease = true;
    return Options;
}

UGameViewportClient* GetViewport()
{
    return GEngine ? GEngine->GameViewport.Get() : nullptr;
}

// Null while the world has no player controller, so each caller tests the result.
UEnhancedInputLocalPlayerSubsystem* GetInputSubsystem(const UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller
               ? ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(Controller->GetLocalPlayer())
               : nullptr;
}
} // namespace

void UVordelUIWorldSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    // On a dedicated server or in a VordelAutoTest run no director is spawned, and
    // AVordelUIDirector::Get returns null.
    if (InWorld.GetNetMode() == ENetMode::NM_DedicatedServer ||
        FParse::Param(FCommandLine::Get(), "VordelAutoTest"))
    {
        return;
    }
    if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(&InWorld))
    {
        // The order counts: the flow hears of the world first, then comes the director, which
        // reads the current scene from it, and the checks start last, with the director in place.
        Flow->OnWorldStarted(&InWorld);
    }
    Director = InWorld.SpawnActor<AVordelUIDirector>();
    VordelCheckRegistry::SpawnChecks(InWorld, EVordelCheckStart::UIReady);
}

AVordelUIDirector::AVordelUIDirector()
{
    PrimaryActorTick.bCanEverTick = true;
    // Tick refreshes the pause screen and repeats held directions, so it has to run during a pause
    // as well.
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

AVordelUIDirector* AVordelUIDirector::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UVordelUIWorldSubsystem* Subsystem = World ? World->GetSubsystem<UVordelUIWorldSubsystem>() : nullptr;
    return Subsystem ? Subsystem->Director.Get() : nullptr;
}

void AVordelUIDirector::PlayUISound(FName Cue)
{
    // The viewport belongs to the engine, not to a world: the sound plays in the world on show.
    UWorld* World = GEngine ? GEngine->GetCurrentWorld() : nullptr;
    if (Cue.IsNone() || !World)
    {
        return;
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(World))
    {
        Audio->PlayCue(World, Cue);
    }
}

void AVordelUIDirector::BeginPlay()
{
    Super::BeginPlay();
    Flow = UVordelFlowSubsystem::Get(this);
    // May do nothing yet if the controller or its input subsystem is missing; Tick calls it again
    // until it succeeds.
    SetupUIInput();
    KeyProcessor = MakeShared<FVordelKeySequenceProcessor>(this);
    FInputSystem::Get().RegisterInputPreProcessor(KeyProcessor);
    GVordelUITestMouseLock = FParse::Param(FCommandLine::Get(), "VordelUITest");
    if (UGameViewportClient* Viewport = GetViewport())
    {
        Hud = MakeShared<SVordelUIHUD>(Flow.Get());
        // Stays hidden until UpdateWidgets has a player to show it for.
        Hud->SetVisibility(EVisibility::Collapsed);
        Viewport->AddViewportWidgetContent(Hud, HudZOrder);
        DialogueBox = MakeShared<SVordelUIDialogue>(Flow.Get());
        // The box reads the HUD's layout to keep clear of its bars. The pointer is weak, so the
        // box does not keep the HUD alive.
        DialogueBox->Hud = Hud;
        Hud->DialogueBox = DialogueBox;
        Viewport->AddViewportWidgetContent(DialogueBox, DialogueZOrder);
    }
    if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
    {
        LineHandle = Dialogue->OnLineShown.AddUObject(this, &AVordelUIDirector::OnDialogueLine);
    }
    // Writers try their lines in the running game with -VordelSay=Boss.Hurt,Boss.Parried.
    std::string SayList;
    if (FParse::Value(FCommandLine::Get(), "VordelSay=", SayList))
    {
        SayIds = Str::Split(SayList, ",", true);
        // The first scripted line waits 2.5 seconds; after that SayScriptedLines sets the time
        // itself.
        NextSayTime = Now() + 2.5;
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        // Notes the cue's last pick as the world starts, for PlayFalseVictoryMusic to compare with
        // later. Both places turn a negative index into 0, so that the values match.
        FalseVictoryCueIndex = std::max(Audio->GetLastPickIndex(FalseVictoryCue), 0);
    }
    // The contract can open in any fight; made ready with the world, its first opening is no step.
    if (Flow)
    {
        SVordelUIContractScreen::PrepareAssets(*Flow, this);
    }
    if (Flow)
    {
        SceneShownHandle = Flow->OnSceneShown.AddUObject(this, &AVordelUIDirector::OnSceneShown);
        // The scene may already be on show before the handler was added, so it is handled by hand.
        // The return skips SetMenuMode(false), which would take away the menu keys SetScreen has
        // just turned on.
        if (UVordelFlowSubsystem::IsMenuScene(Flow->GetCurrentScene()))
        {
            OnSceneShown(Flow->GetCurrentScene());
            return;
        }
    }
    SetMenuMode(false);
}

void AVordelUIDirector::EndPlay(EEndPlayReason Reason)
{
    FInputSystem::Get().UnregisterInputPreProcessor(KeyProcessor);
    KeyProcessor.reset();
    // The style is held outside this actor, so without this it would stay in force after the world
    // has gone.
    if (bArtStyleApplied)
    {
        UVordelPixelLook::SetStyle(0);
        bArtStyleApplied = false;
    }
    if (Flow)
    {
        Flow->OnSceneShown.Remove(SceneShownHandle);
        Flow->OnSettingsChanged.Remove(SettingsHandle);
    }
    if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
    {
        Dialogue->OnLineShown.Remove(LineHandle);
    }
    if (UGhostHealthComponent* Health = WatchedHealth.Get())
    {
        Health->OnDeath.Remove(DeathHandle);
    }
    // The widgets must leave the viewport before the pointers are reset below, because they are
    // the handles for removal; the viewport would otherwise go on showing them.
    if (UGameViewportClient* Viewport = GetViewport())
    {
        if (DialogueBox)
        {
            Viewport->RemoveViewportWidgetContent(DialogueBox);
        }
        if (Overlay)
        {
            Viewport->RemoveViewportWidgetContent(Overlay);
        }
        if (Screen)
        {
            Viewport->RemoveViewportWidgetContent(Screen);
        }
        if (Hud)
        {
            Viewport->RemoveViewportWidgetContent(Hud);
        }
    }
    DialogueBox.reset();
    Overlay.reset();
    Screen.reset();
    Hud.reset();
    if (UEnhancedInputLocalPlayerSubsystem* Input = GetInputSubsystem(GetWorld()))
    {
        Input->RemoveMappingContext(GlobalContext.Get());
        if (bMenuMode)
        {
            Input->RemoveMappingContext(MenuContext.Get());
        }
    }
    Super::EndPlay(Reason);
}

// Builds the actions, both key contexts and the bindings in code, owned by this actor. Tick calls
// it every frame, and bInputReady, set only at the very end, turns the later calls into an early
// return.
void AVordelUIDirector::SetupUIInput()
{
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    UEnhancedInputLocalPlayerSubsystem* Input = GetInputSubsystem(World);
    // Everything below happens once, and only when all of it can.
    if (bInputReady || !Controller || !Input)
    {
        return;
    }
    const auto MakeAction = [this](const char* Name)
    {
        UInputAction* Action = NewObject<UInputAction>(this, UInputAction::StaticClass(), Name);
        Action->ValueType = EInputActionValueType::Boolean;
        return Action;
    };
    UpAction = MakeAction("IA_UI_Up");
    DownAction = MakeAction("IA_UI_Down");
    LeftAction = MakeAction("IA_UI_Left");
    RightAction = MakeAction("IA_UI_Right");
    AcceptAction = MakeAction("IA_UI_Accept");
    BackAction = MakeAction("IA_UI_Back");
    PauseAction = MakeAction("IA_UI_Pause");
    DebugAction = MakeAction("IA_UI_DebugHUD");
    VignetteAction = MakeAction("IA_UI_DreamVignette");
    GodAction = MakeAction("IA_UI_GodMode");
    VoiceAction = MakeAction("IA_UI_Voice");

    // These keys stay mapped from here until EndPlay, in play as well as in menus.
    GlobalContext =
        NewObject<UInputMappingContext>(this, UInputMappingContext::StaticClass(), "IMC_VordelUI_Global");
    GlobalContext->MapKey(PauseAction.Get(), EKeys::Escape);
    GlobalContext->MapKey(PauseAction.Get(), EKeys::Gamepad_Special_Right);
    GlobalContext->MapKey(DebugAction.Get(), EKeys::F3);
    GlobalContext->MapKey(GodAction.Get(), EKeys::F4);
    GlobalContext->MapKey(VoiceAction.Get(), EKeys::Zero);

    MenuContext =
        NewObject<UInputMappingContext>(this, UInputMappingContext::StaticClass(), "IMC_VordelUI_Menu");
    BuildMenuContext();
    if (Flow)
    {
        // The menu's key scheme is one of the settings, so each change rebuilds the context in
        // place.
        SettingsHandle = Flow->OnSettingsChanged.AddUObject(this, &AVordelUIDirector::BuildMenuContext);
    }

    UIInput = NewObject<UEnhancedInputComponent>(this, UEnhancedInputComponent::StaticClass(), "UIInput");
    // The vertical step is -1 for up and 1 for down.
    const std::pair<UInputAction*, std::pair<int32, int32>> Directions[] = {{UpAction.Get(), {0, -1}},
                                                                            {DownAction.Get(), {0, 1}},
                                                                            {LeftAction.Get(), {-1, 0}},
                                                                            {RightAction.Get(), {1, 0}}};
    for (const auto& [Action, Direction] : Directions)
    {
        const int32 Dx = Direction.first;
        const int32 Dy = Direction.second;
        // The steps are captured by value, since the loop's variables are gone by the time the key
        // is pressed.
        UIInput->BindActionLambda(Action, ETriggerEvent::Started, this,
                                  [this, Dx, Dy](const FInputActionValue&) { PressDirection(Dx, Dy); });
        UIInput->BindAction(Action, ETriggerEvent::Completed, this, &AVordelUIDirector::ReleaseDirection);
    }
    UIInput->BindAction(AcceptAction.Get(), ETriggerEvent::Started, this, &AVordelUIDirector::OnUIAccept);
    UIInput->BindAction(BackAction.Get(), ETriggerEvent::Started, this, &AVordelUIDirector::OnUIBack);
    UIInput->BindAction(PauseAction.Get(), ETriggerEvent::Started, this, &AVordelUIDirector::TogglePause);
    UIInput->BindAction(DebugAction.Get(), ETriggerEvent::Started, this, &AVordelUIDirector::ToggleDebugHUD);
    UIInput->BindAction(VignetteAction.Get(), ETriggerEvent::Started, this,
                        &AVordelUIDirector::OnVignetteKey);
    UIInput->BindAction(GodAction.Get(), ETriggerEvent::Started, this, &AVordelUIDirector::OnGodKey);
    UIInput->BindAction(VoiceAction.Get(), ETriggerEvent::Started, this, &AVordelUIDirector::OnVoiceKey);
    Controller->PushInputComponent(UIInput.Get());

    Input->AddMappingContext(GlobalContext.Get(), GlobalPriority, ContextOptions());
    // SetMenuMode may have run before the contexts existed, when it could only note bMenuMode; the
    // menu keys are added for it here.
    if (bMenuMode)
    {
        Input->AddMappingContext(MenuContext.Get(), MenuPriority, ContextOptions());
    }
    bInputReady = true;
}

void AVordelUIDirector::BuildMenuContext()
{
    if (!MenuContext)
    {
        return;
    }
    // A value of 1 leaves out the letter keys and 2 leaves out the arrows; any other value,
    // including 0 for a missing flow, maps both. Gamepad, accept and back keys do not depend on
    // it.
    const int32 Keys = Flow ? Flow->GetMenuKeys() : 0;
    // This runs again after every settings change, and without clearing first, the keys of the
    // previous scheme would stay mapped.
    MenuContext->UnmapAll();
    MenuContext->MapKey(VignetteAction.Get(), EKeys::V);
    if (Keys != 1)
    {
        MenuContext->MapKey(UpAction.Get(), EKeys::W);
        MenuContext->MapKey(DownAction.Get(), EKeys::S);
        MenuContext->MapKey(LeftAction.Get(), EKeys::A);
        MenuContext->MapKey(RightAction.Get(), EKeys::D);
    }
    if (Keys != 2)
    {
        MenuContext->MapKey(UpAction.Get(), EKeys::Up);
        MenuContext->MapKey(DownAction.Get(), EKeys::Down);
        MenuContext->MapKey(LeftAction.Get(), EKeys::Left);
        MenuContext->MapKey(RightAction.Get(), EKeys::Right);
    }
    MenuContext->MapKey(UpAction.Get(), EKeys::Gamepad_DPad_Up);
    MenuContext->MapKey(DownAction.Get(), EKeys::Gamepad_DPad_Down);
    MenuContext->MapKey(LeftAction.Get(), EKeys::Gamepad_DPad_Left);
    MenuContext->MapKey(RightAction.Get(), EKeys::Gamepad_DPad_Right);
    MenuContext->MapKey(UpAction.Get(), EKeys::Gamepad_LeftStick_Up);
    MenuContext->MapKey(DownAction.Get(), EKeys::Gamepad_LeftStick_Down);
    MenuContext->MapKey(LeftAction.Get(), EKeys::Gamepad_LeftStick_Left);
    MenuContext->MapKey(RightAction.Get(), EKeys::Gamepad_LeftStick_Right);
    for (const FKey* Key : {&EKeys::Enter, &EKeys::SpaceBar, &EKeys::J, &EKeys::Gamepad_FaceButton_Bottom})
    {
        MenuContext->MapKey(AcceptAction.Get(), *Key);
    }
    MenuContext->MapKey(BackAction.Get(), EKeys::BackSpace);
    MenuContext->MapKey(BackAction.Get(), EKeys::Gamepad_FaceButton_Right);
}

// Switches keys, mouse cursor and input mode between play and menus. Without a controller it
// returns before bMenuMode changes, so the flag never claims a mode that was not applied to one.
void AVordelUIDirector::SetMenuMode(bool bOn)
{
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (!Controller)
    {
        return;
    }
    if (UEnhancedInputLocalPlayerSubsystem* Input = GetInputSubsystem(World); Input && MenuContext)
    {
        // The context is added or removed only when the mode really changes, so opening one screen
        // after another does not add it twice.
        if (bOn && !bMenuMode)
        {
            Input->AddMappingContext(MenuContext.Get(), MenuPriority, ContextOptions());
        }
        else if (!bOn && bMenuMode)
        {
            Input->RemoveMappingContext(MenuContext.Get());
        }
    }
    bMenuMode = bOn;
    // A direction still held from before must not go on repeating in the new mode.
    HeldX = 0;
    HeldY = 0;
    Controller->bShowMouseCursor = bOn;
    if (bOn)
    {
        // The menu keys are Enhanced Input actions bound on the controller, so game input has to
        // stay on beside the UI; a UI-only mode would cut them off.
        FInputModeGameAndUI Mode;
        Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock).SetHideCursorDuringCapture(false);
        Controller->SetInputMode(Mode);
    }
    else
    {
        Controller->SetInputMode(FInputModeGameOnly());
    }
}

// The overlay wins over the screen beneath it. The raw pointer is for reading only; the handlers
// that act on a screen hold a shared pointer, because their call may replace it.
SVordelUIScreen* AVordelUIDirector::GetActiveScreen() const
{
    if (Overlay)
    {
        return Overlay.get();
    }
    return Screen.get();
}

// Asked first by the three handlers that steer a screen: accept, back and move. Without a key
// bindings object nothing is blocked.
bool AVordelUIDirector::IsNavigationBlocked() const
{
    const UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(this);
    return Bindings && Bindings->IsInputBlocked();
}

void AVordelUIDirector::OnUIAccept()
{
    if (IsNavigationBlocked())
    {
        return;
    }
    // The deed may replace the screen; it lives until the call returns.
    const TSharedPtr<SVordelUIScreen> Target = Overlay ? TSharedPtr<SVordelUIScreen>(Overlay) : Screen;
    if (Target)
    {
        Target->ActivateSelection();
    }
}

void AVordelUIDirector::OnUIBack()
{
    if (IsNavigationBlocked())
    {
        return;
    }
    const TSharedPtr<SVordelUIScreen> Target = Overlay ? TSharedPtr<SVordelUIScreen>(Overlay) : Screen;
    if (Target)
    {
        Target->GoBack();
    }
}

void AVordelUIDirector::MoveSelection(int32 Dx, int32 Dy)
{
    if (IsNavigationBlocked())
    {
        return;
    }
    const TSharedPtr<SVordelUIScreen> Target = Overlay ? TSharedPtr<SVordelUIScreen>(Overlay) : Screen;
    if (Target)
    {
        Target->MoveSelection(Dx, Dy);
    }
}

// Moves once straight away, then leaves the direction for Tick to repeat: first after
// NavRepeatDelaySeconds, then every NavRepeatIntervalSeconds.
void AVordelUIDirector::PressDirection(int32 Dx, int32 Dy)
{
    MoveSelection(Dx, Dy);
    HeldX = Dx;
    HeldY = Dy;
    NextRepeatTime = Now() + NavRepeatDelaySeconds;
}

// Releasing one direction key ends the repeat even if another is still down; that one has to be
// pressed again.
void AVordelUIDirector::ReleaseDirection()
{
    HeldX = 0;
    HeldY = 0;
}

// With a screen or the overlay up, the pause key works as Back; otherwise it opens the pause
// screen. It does nothing during a scene transition, in a demo reel run, or when the player is
// missing or down.
void AVordelUIDirector::TogglePause()
{
    static const bool bDemoReel = FParse::Param(FCommandLine::Get(), "VordelDemoReel");
    if (bDemoReel || (Flow && Flow->IsTransitioning()))
    {
        return;
    }
    if (Screen || Overlay)
    {
        OnUIBack();
        return;
    }
    AVordelPlayerCharacter* P = Player.Get();
    if (!P || P->IsHealthDown() || bPaused)
    {
        return;
    }
    ShowPause();
}

// Its key is mapped in the menu context only, so it works in menu mode and not in play.
void AVordelUIDirector::OnVignetteKey()
{
    if (Flow)
    {
        Flow->SetDreamVignetteEnabled(!Flow->IsDreamVignetteEnabled());
        PlayUISound("ui_menu_move");
    }
}

void AVordelUIDirector::OnGodKey()
{
    // Closed until OnSequenceKey has unlocked the secrets.
    if (!Flow || !Flow->AreSecretsUnlocked())
    {
        return;
    }
    Flow->SetGodMode(!Flow->IsGodMode());
    PlayUISound("ui_menu_move");
    if (Hud)
    {
        Hud->ShowPopup(Flow->IsGodMode() ? "God mode on" : "God mode off", Now());
    }
}

void AVordelUIDirector::OnVoiceKey()
{
    if (!Flow)
    {
        return;
    }
    Flow->SetVoiceOption(Flow->GetVoiceOption() + 1);
    PlayUISound("ui_menu_move");
    if (Hud)
    {
        // The name is read back from the flow, since the value passed to SetVoiceOption is just
        // the old one plus 1, with no upper limit applied here.
        Hud->ShowPopup(
            std::string("Voice: ") + UVordelFlowSubsystem::GetVoiceOptionName(Flow->GetVoiceOption()), Now());
    }
}

void AVordelUIDirector::SetScreen(TSharedRef<SVordelUIScreen> NewScreen)
{
    // Must come before the assignment: RemoveScreen finds the old widget through Screen, and once
    // that is overwritten the widget would stay on the viewport.
    RemoveScreen();
    Screen = NewScreen;
    if (UGameViewportClient* Viewport = GetViewport())
    {
        Viewport->AddViewportWidgetContent(NewScreen, ScreenZOrder);
    }
    SetMenuMode(true);
}

// Leaves menu mode as it is, because another screen may follow at once; Resume switches it off
// itself.
void AVordelUIDirector::RemoveScreen()
{
    if (!Screen)
    {
        return;
    }
    if (UGameViewportClient* Viewport = GetViewport())
    {
        Viewport->RemoveViewportWidgetContent(Screen);
    }
    Screen.reset();
}

void AVordelUIDirector::ShowPause()
{
    // A screen already up is not replaced by the pause; TogglePause sends the key to that screen
    // instead.
    if (bPaused || Screen)
    {
        return;
    }
    bPaused = true;
    PlayUISound("ui_pause");
    UGameplayStatics::SetGamePaused(this, true);
    SetPawnKeysEnabled(false);
    SetScreen(MakeShared<SVordelUIPauseScreen>(Flow.Get(), this));
}

// Takes the pawn's key context away for a pause and puts the same one back afterwards.
// PausedPawnKeys carries it in between, so putting it back does not go through the pawn.
void AVordelUIDirector::SetPawnKeysEnabled(bool bEnabled)
{
    UEnhancedInputLocalPlayerSubsystem* Input = GetInputSubsystem(GetWorld());
    if (!Input)
    {
        return;
    }
    if (bEnabled)
    {
        // The pawn maps its keys at priority 0, under the UI's contexts.
        Input->AddMappingContext(PausedPawnKeys.Get(), 0);
        PausedPawnKeys.Reset();
        return;
    }
    const AVordelPlayerCharacter* P = Player.Get();
    const UInputMappingContext* Keys = P ? P->MappingContext.Get() : nullptr;
    // Only a context that is mapped now is taken and remembered, so the pause does not hand back
    // keys the pawn did not have.
    if (Keys && Input->HasMappingContext(Keys))
    {
        // Held keys still end: the engine completes an action whose mapping went away.
        Input->RemoveMappingContext(Keys);
        PausedPawnKeys = Keys;
    }
}

// Does nothing unless the pause is on, which lets OpenContract, ShowDeathScreen and OnSceneShown
// call it without asking.
void AVordelUIDirector::Resume()
{
    if (!bPaused)
    {
        return;
    }
    bPaused = false;
    SetPawnKeysEnabled(true);
    RemoveScreen();
    // An overlay that is still up needs the menu keys, so menu mode then stays on.
    if (!Overlay)
    {
        SetMenuMode(false);
    }
    UGameplayStatics::SetGamePaused(this, false);
    PlayUISound("ui_resume");
}

void AVordelUIDirector::ShowDeathScreen(bool bVictory)
{
    // Has to run before SetScreen: ending a pause removes whatever is in Screen, which would
    // otherwise be the new death screen.
    Resume();
    SetScreen(MakeShared<SVordelUIDeathScreen>(Flow.Get(), this, bVictory));
}

// The ending card over the false victory's world brings its music; over the credits the credits' own
// music plays on.
void AVordelUIDirector::PlayFalseVictoryMusic()
{
    const AVordelGameMode* Mode = GetWorld() ? GetWorld()->GetAuthGameMode<AVordelGameMode>() : nullptr;
    const AVordelSceneBuilder* Active = Mode ? Mode->ActiveScene.Get() : nullptr;
    if (Active && Active->GetSceneName() == FName("Credits"))
    {
        return;
    }
    UVordelAudio* Audio = UVordelAudio::Get(this);
    // An index that differs from the one noted in BeginPlay means the cue was picked again in the
    // meantime, and it is not started a second time.
    if (Audio && std::max(Audio->GetLastPickIndex(FalseVictoryCue), 0) == FalseVictoryCueIndex)
    {
        Audio->PlayCue(this, FalseVictoryCue);
    }
}

// Puts up the screen that belongs to a scene. A name not tested here ends at the title screen,
// which is why BeginPlay asks IsMenuScene before calling this.
void AVordelUIDirector::OnSceneShown(FName Scene)
{
    if (Scene == FName("Ending") || Scene == FName("Credits"))
    {
        Resume();
        // UpdateWidgets reads this every tick: the HUD stays collapsed, and the dialogue box is
        // given no player, which moves it to the lower middle.
        bHudHidden = true;
        if (AVordelPlayerCharacter* P = Player.Get())
        {
            // Movement and parry are let go before the pawn is held, so that no input from play
            // stays pressed behind the screen.
            P->SetMoveInput(FVector2D());
            P->InputParryReleased();
            P->SetHeldBy(this);
            P->bManualCutEnabled = false;
        }
        if (Scene == FName("Ending"))
        {
            PlayFalseVictoryMusic();
            ShowDeathScreen(true);
        }
        else
        {
            SetScreen(MakeShared<SVordelUICreditsScreen>(Flow.Get(), this));
        }
    }
    else if (Scene == FName("SaveSlots"))
    {
        SetScreen(MakeShared<SVordelUISaveSlotsScreen>(Flow.Get(), this));
    }
    else if (Scene == FName("Intro"))
    {
        SetScreen(MakeShared<SVordelUIIntroScreen>(Flow.Get(), this));
    }
    else
    {
        SetScreen(MakeShared<SVordelUITitleScreen>(Flow.Get(), this));
    }
}

void AVordelUIDirector::OnDialogueLine(const FVordelDialogueLine& Line)
{
    // The contract has a text line of its own on the overlay, so its lines stay out of the box.
    // FName compares without regard to case.
    if (!DialogueBox || FName(Line.Speaker.c_str()) == FName("Contract"))
    {
        return;
    }
    DialogueBox->TakeLine(Line, Now());
}

void AVordelUIDirector::OnPlayerDeath()
{
    // With the death screen off, the death is not counted and no contract opens. CarrySettings
    // then leaves the pawn his own respawn delay, which brings him back.
    if (!Flow || !Flow->bDeathScreenEnabled)
    {
        return;
    }
    Flow->CountDeath();
    OpenContract();
}

void AVordelUIDirector::OpenContract()
{
    UGameViewportClient* Viewport = GetViewport();
    if (Overlay || !Viewport)
    {
        return;
    }
    // Ends a pause before the overlay exists. With Overlay already set, Resume would see it and
    // keep menu mode on, and the pause screen must not stay beneath the contract.
    Resume();
    // Read before the counter goes up, or no death would ever count as the first. Without a flow
    // each one does.
    const bool bFirstDeath = !Flow || Flow->ContractScreensShown == 0;
    if (Flow)
    {
        ++Flow->ContractScreensShown;
    }
    Overlay = MakeShared<SVordelUIContractScreen>(bFirstDeath, false, Flow.Get(), this);
    Viewport->AddViewportWidgetContent(Overlay, ContractZOrder);
    SetMenuMode(true);
    UGameplayStatics::SetGlobalTimeDilation(this, ContractTimeDilation);
}

// Opens the same screen as a refusal, told by the second argument. Unlike OpenContract it does not
// end a pause, does not raise the counter and does not slow the game.
void AVordelUIDirector::OpenContractRefusal()
{
    UGameViewportClient* Viewport = GetViewport();
    if (Overlay || !Viewport)
    {
        return;
    }
    const bool bFirstDeath = !Flow || Flow->ContractScreensShown == 0;
    Overlay = MakeShared<SVordelUIContractScreen>(bFirstDeath, true, Flow.Get(), this);
    Viewport->AddViewportWidgetContent(Overlay, ContractZOrder);
    SetMenuMode(true);
}

// Closes the overlay however it was opened, so the time dilation goes back to 1 even after a
// refusal, which never changed it.
void AVordelUIDirector::CloseContract()
{
    if (!Overlay)
    {
        return;
    }
    if (UGameViewportClient* Viewport = GetViewport())
    {
        Viewport->RemoveViewportWidgetContent(Overlay);
    }
    Overlay.reset();
    UGameplayStatics::SetGlobalTimeDilation(this, 1.f);
    // Lifts a pause only when it is not the pause screen's own; that one is marked by bPaused and
    // ended by Resume.
    if (UGameplayStatics::IsGamePaused(this) && !bPaused)
    {
        UGameplayStatics::SetGamePaused(this, false);
    }
    if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
    {
        Dialogue->ClearLine();
    }
    // A screen beneath the overlay still needs the menu keys and the cursor.
    if (!Screen)
    {
        SetMenuMode(false);
    }
}

void AVordelUIDirector::FinishContractRefusal()
{
    if (Flow)
    {
        Flow->bContractPending = false;
    }
    CloseContract();
}

// Returns false when the flow has begun to bring the scene back, and true when the player was
// healed and put back on the spot instead, which happens without a flow or when RetryScene starts
// no transition.
bool AVordelUIDirector::RetryAfterDeath()
{
    if (Flow)
    {
        // The scene comes back through a white, dithered fade-in.
        Flow->FadeColor = FLinearColor::White;
        Flow->bDitherFadeIn = true;
        Flow->RetryScene();
        if (Flow->IsTransitioning())
        {
            return false;
        }
        // No transition began, so the flag is taken back; left on, it would be waiting for some
        // later fade-in.
        Flow->bDitherFadeIn = false;
    }
    if (AVordelPlayerCharacter* P = Player.Get())
    {
        if (P->Health)
        {
            P->Health->ResetToFull();
        }
        // PlayerStart is where FollowPlayer first saw this pawn.
        P->PlaceAt(PlayerStart, 1.f);
    }
    UGameplayStatics::SetGamePaused(this, false);
    return true;
}

// Without an overlay this gives an empty string, and the two queries below likewise give a none
// name and 0.
std::string AVordelUIDirector::GetContractText() const
{
    return Overlay ? Overlay->Line.Text : std::string();
}

FName AVordelUIDirector::GetContractPhase() const
{
    return Overlay ? SVordelUIContractScreen::GetPhaseName(Overlay->GetPhase()) : FName();
}

int32 AVordelUIDirector::GetContractTypedCount() const
{
    return Overlay ? Overlay->Line.Typed : 0;
}

bool AVordelUIDirector::IsDialogueShowing() const
{
    return DialogueBox && DialogueBox->IsShowingLine(Now());
}

std::string AVordelUIDirector::GetDialogueSpeaker() const
{
    return IsDialogueShowing() ? DialogueBox->Speaker : std::string();
}

int32 AVordelUIDirector::GetDialogueLength() const
{
    return IsDialogueShowing() ? Str::Utf8Len(DialogueBox->Text) : 0;
}

int32 AVordelUIDirector::GetDialogueVisibleCount() const
{
    return IsDialogueShowing() ? DialogueBox->GetVisibleCount(Now()) : 0;
}

bool AVordelUIDirector::GetDialogueBoxRect(FVordelDialogueBoxRect& Out) const
{
    if (!DialogueBox)
    {
        return false;
    }
    // Out is overwritten even when the result is false; it keeps its old value only when there is
    // no box at all.
    Out = DialogueBox->GetBoxPixelRect();
    return Out.bValid;
}

int32 AVordelUIDirector::GetHitboxOutlineCount() const
{
    return Hud ? Hud->OutlineCount : 0;
}

int32 AVordelUIDirector::GetHitboxZoneCount() const
{
    return Hud ? Hud->ZoneCount : 0;
}

int32 AVordelUIDirector::GetHitboxSwordCount() const
{
    return Hud ? Hud->SwordCount : 0;
}

bool AVordelUIDirector::GetBossBarRect(FVector2D& OutMin, FVector2D& OutMax) const
{
    // Visibility is asked as well as the flag, since a collapsed HUD is not painted and its stored
    // box would be out of date. Both outputs stay untouched on false.
    if (!Hud || Hud->GetVisibility() == EVisibility::Collapsed || !Hud->bBossBarShown)
    {
        return false;
    }
    OutMin = FVector2D(Hud->BossBarBox.MinX, Hud->BossBarBox.MinY) * Hud->PaintScale;
    OutMax = FVector2D(Hud->BossBarBox.MaxX, Hud->BossBarBox.MaxY) * Hud->PaintScale;
    return true;
}

// Follows the ten-key sequence that unlocks the hidden settings. It returns true for two keys
// only: the one that lifts the match from 8 to 9, and the tenth, which completes it.
bool AVordelUIDirector::OnSequenceKey(const FKey& Key, bool bIsRepeat)
{
    const SVordelUIScreen* Active = GetActiveScreen();
    if (Active && bMenuMode)
    {
        VordelUIMenus::NoteMenuKey(Key);
    }
    const UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(this);
    // Watches only while the secrets are locked, the Settings page is in front and no key binding
    // is waiting for its key.
    const bool bWatching = Flow && !Flow->AreSecretsUnlocked() && !(Bindings && Bindings->IsWaiting()) &&
                           Active && Active->GetPageName() == FName("Settings");
    if (!bWatching)
    {
        // A key pressed while any of those conditions fails wipes the progress made so far.
        SequenceHistory.clear();
        SequenceMatch = 0;
        return false;
    }
    // The automatic repeats of a held key neither count as presses nor break the sequence.
    if (bIsRepeat)
    {
        return false;
    }
    SequenceHistory.push_back(VordelKeySequence::CodeOf(Key));
    // Keeps the last ten keys. An eleventh pushes out the oldest, so wrong keys typed earlier drop
    // out by themselves.
    if (SequenceHistory.size() > 10)
    {
        SequenceHistory.erase(SequenceHistory.begin());
    }
    const int32 Previous = SequenceMatch;
    SequenceMatch = VordelKeySequence::MatchLength(SequenceHistory);
    if (SequenceMatch == 10)
    {
        SequenceHistory.clear();
        SequenceMatch = 0;
        Flow->SetSecretsUnlocked(true);
        if (UVordelAudio* Audio = UVordelAudio::Get(this))
        {
            Audio->PlayCue(this, "reality_glint_triple");
        }
        UE_LOG(LogVordel, Log, "The key sequence opened the hidden settings");
        return true;
    }
    return Previous == 8 && SequenceMatch == 9;
}

FName AVordelUIDirector::GetActiveScreenName() const
{
    const SVordelUIScreen* Active = GetActiveScreen();
    return Active ? Active->GetPageName() : FName();
}

float AVordelUIDirector::GetActiveScreenAge() const
{
    const SVordelUIScreen* Active = GetActiveScreen();
    return Active ? Active->GetAge() : 0.f;
}

std::string AVordelUIDirector::GetSelectedItemLabel() const
{
    const SVordelUIScreen* Active = GetActiveScreen();
    return Active ? Active->GetItemLabel() : std::string();
}

std::string AVordelUIDirector::GetSelectedItemText() const
{
    const SVordelUIScreen* Active = GetActiveScreen();
    if (!Active)
    {
        return std::string();
    }
    const FVordelMenu* Menu = Active->GetActiveMenu();
    // The selection is checked before it is used as an index; without a menu or a valid selection
    // the screen's own label is returned.
    return Menu && Menu->IsValidSelection() ? Menu->Items[Menu->Selected].GetDisplayText()
                                            : Active->GetItemLabel();
}

// Searches the screen only, not the overlay, without regard to case. The first of several equal
// labels wins, and -1 means there is no screen, no menu or no match.
int32 AVordelUIDirector::FindItemByName(const std::string& Name) const
{
    const FVordelMenu* Menu = Screen ? static_cast<const SVordelUIScreen&>(*Screen).GetActiveMenu() : nullptr;
    if (!Menu)
    {
        return -1;
    }
    for (size_t I = 0; I < Menu->Items.size(); ++I)
    {
        if (Str::EqualsIgnoreCase(Menu->Items[I].Label, Name))
        {
            return static_cast<int32>(I);
        }
    }
    return -1;
}

bool AVordelUIDirector::GetItemScreenPosition(int32 Index, FVector2D& OutPoint) const
{
    const SVordelUIScreen* Active = GetActiveScreen();
    if (!Active)
    {
        return false;
    }
    // Worked out from the geometry and size of the screen's last paint, so it lags behind a change
    // of layout until the next one. Index is passed on unchecked.
    OutPoint = Active->LastGeometry.LocalToAbsolute(Active->GetItemPosition(Index, Active->LastPaintSize));
    return true;
}

bool AVordelUIDirector::GetItemPointAt(int32 Index, float Fraction, FVector2D& OutPoint) const
{
    // Looks at Screen alone, whereas GetItemScreenPosition prefers the overlay.
    if (!Screen)
    {
        return false;
    }
    const SVordelUIScreen& Shown = *Screen;
    OutPoint = Shown.LastGeometry.LocalToAbsolute(Shown.GetItemPointAt(Index, Fraction, Shown.LastPaintSize));
    return true;
}

bool AVordelUIDirector::IsHudVisible() const
{
    return Hud && Hud->GetVisibility() != EVisibility::Collapsed;
}

// Game time: it stands still in a pause and runs slowly under the contract, unlike Now().
float AVordelUIDirector::GetWorldSeconds() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

// Runs every tick but acts only when the pawn has changed, including to none. It then moves the
// death handler over and takes fresh starting values from the new pawn.
void AVordelUIDirector::FollowPlayer()
{
    AVordelPlayerCharacter* Pawn = AVordelPlayerCharacter::GetPlayer(this);
    if (Pawn == Player.Get())
    {
        return;
    }
    // The death handler listens to one pawn only, so a pawn seen again counts each death once.
    if (UGhostHealthComponent* Health = WatchedHealth.Get())
    {
        Health->OnDeath.Remove(DeathHandle);
    }
    WatchedHealth.Reset();
    DeathHandle.Reset();
    Player = Pawn;
    // Sets back what CarrySettings compares with, so that the settings reach the new pawn too: -1
    // stands for no sensitivity applied yet, and false fits a pawn that still has his own respawn
    // delay.
    bLastDeathScreenFlag = false;
    LastMouseSensitivity = -1.f;
    if (!Pawn)
    {
        return;
    }
    // Both values must be read before CarrySettings writes to the pawn. Read afterwards, they
    // would already include the player's setting or the contract's huge delay.
    BaseLookSensitivity = Pawn->LookSensitivity;
    BaseRespawnDelay = Pawn->RespawnDelaySeconds;
    PlayerStart = Pawn->GetActorLocation();
    if (Pawn->Combat)
    {
        // Whatever outcome the pawn already carries counts as seen, so that it does not enter the
        // tallies.
        LastOutcomeTime = Pawn->Combat->GetLastOutcomeTime();
    }
    if (Pawn->Health)
    {
        WatchedHealth = Pawn->Health.Get();
        DeathHandle = Pawn->Health->OnDeath.AddUObject(this, &AVordelUIDirector::OnPlayerDeath);
    }
}

void AVordelUIDirector::ApplyArtStyle()
{
    // A chosen style holds the picture's look; "Auto" hands it back to the scene once.
    const int32 Chosen = Flow ? Flow->GetArtStyle() : 0;
    if (Chosen > 0)
    {
        // The setting counts from 1, with 0 for "Auto", while the look counts from 0: choice 3 is
        // style 2. The test avoids setting the same style every tick.
        if (Chosen != UVordelPixelLook::GetStyle() + 1)
        {
            UVordelPixelLook::SetStyle(Chosen - 1);
        }
        bArtStyleApplied = true;
    }
    else if (bArtStyleApplied)
    {
        UVordelPixelLook::SetStyle(0);
        bArtStyleApplied = false;
    }
}

// Relies on FollowPlayer having run earlier in the same tick. Each value is written to the pawn
// only when the setting has changed, so other changes to the pawn are not overwritten every frame.
void AVordelUIDirector::CarrySettings()
{
    AVordelPlayerCharacter* P = Player.Get();
    if (!P || !Flow)
    {
        return;
    }
    const float Sensitivity = Flow->GetMouseSensitivity();
    if (std::abs(Sensitivity - LastMouseSensitivity) > 0.00000001f)
    {
        LastMouseSensitivity = Sensitivity;
        // Multiplied with the stored base and never with the current value, so repeated changes do
        // not build up: a base of 0.4 and a setting of 1.5 give 0.6 each time.
        P->LookSensitivity = Sensitivity * BaseLookSensitivity;
    }
    if (Flow->bDeathScreenEnabled != bLastDeathScreenFlag)
    {
        bLastDeathScreenFlag = Flow->bDeathScreenEnabled;
        // With the contract on, the delay is far too long to run out; switching it off brings back
        // the pawn's own.
        P->RespawnDelaySeconds = bLastDeathScreenFlag ? ContractRespawnDelay : BaseRespawnDelay;
    }
    // The time of the last outcome serves as its mark: as long as it stays the same, the outcome
    // has already been counted.
    if (P->Combat && P->Combat->GetLastOutcomeTime() != LastOutcomeTime)
    {
        LastOutcomeTime = P->Combat->GetLastOutcomeTime();
        CountOutcome(P->Combat->GetLastOutcome());
    }
    // God mode fills up lost health on the next tick, but it does not raise a player who is
    // already down.
    if (Flow->IsGodMode() && !P->IsHealthDown() && P->Health && P->Health->SecureHP < P->Health->MaxHP)
    {
        P->Health->Refill();
    }
}

// A hit ends the streak, a perfect parry extends it up to 3, and other outcomes change nothing.
void AVordelUIDirector::CountOutcome(EDefenseOutcome Outcome)
{
    if (Outcome == EDefenseOutcome::Hit)
    {
        ++HitsTaken;
        PerfectStreak = 0;
    }
    else if (Outcome == EDefenseOutcome::Perfect)
    {
        ++PerfectParries;
        PerfectStreak = std::min(PerfectStreak + 1, 3);
    }
}

bool AVordelUIDirector::IsStoryFogOver() const
{
    // From the fog's first wisp until the shards have locked into the new scene the picture is the
    // story's, not the player's: the health bar has no business over it.
    const UVordelAssemble* Assemble = UVordelAssemble::Get(this);
    return Assemble && Assemble->Phase != EVordelAssemblePhase::Idle &&
           Assemble->Phase != EVordelAssemblePhase::Release;
}

void AVordelUIDirector::UpdateWidgets()
{
    AVordelPlayerCharacter* P = Player.Get();
    if (APlayerController* Controller = GetWorld()->GetFirstPlayerController())
    {
        if (AHUD* EngineHud = Controller->GetHUD())
        {
            // The engine's own HUD and the game's take turns: the debug switch shows the first and
            // collapses the second below.
            EngineHud->bShowHUD = bDebugHUD;
        }
    }
    if (Hud)
    {
        Hud->SetPlayer(P);
        Hud->PerfectStreak = PerfectStreak;
        Hud->bPauseShown = bPaused;
        // When shown, the HUD is invisible to the mouse, so clicks reach what lies under it.
        Hud->SetVisibility(!P || bDebugHUD || bHudHidden || IsStoryFogOver() ? EVisibility::Collapsed
                                                                              : EVisibility::HitTestInvisible);
    }
    if (DialogueBox)
    {
        const SVordelUIScreen* Shown = GetActiveScreen();
        const bool bHidden = bPaused || Overlay || (Shown && Shown->GetPageName() == FName("Victory"));
        DialogueBox->SetVisibility(bHidden ? EVisibility::Collapsed : EVisibility::HitTestInvisible);
        // With the HUD hidden the box is told there is no player, and so leaves the place beside
        // the health bar.
        DialogueBox->Player = bHudHidden ? nullptr : P;
        const UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this);
        const double Time = Now();
        // The dialogue system may drop its line before the box's time is up; the box then starts
        // to fade. EndLine ignores the repeated calls of the following ticks.
        if (DialogueBox->IsShowingLine(Time) && (!Dialogue || !Dialogue->GetActiveLine(this)))
        {
            DialogueBox->EndLine(Time);
        }
    }
}

void AVordelUIDirector::SayScriptedLines()
{
    UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this);
    const double Time = Now();
    // The empty list is ruled out first, which also keeps the modulo below from dividing by zero.
    if (SayIds.empty() || !Dialogue || Time < NextSayTime || (Flow && Flow->IsTransitioning()))
    {
        return;
    }
    if (!Dialogue->GetActiveLine(this))
    {
        // The ids are said in turn and start over after the last: with two ids, index 2 is the
        // first again.
        Dialogue->Say(this, FName(SayIds[SayIndex % SayIds.size()]), false);
        ++SayIndex;
    }
    // Set whether or not a line was said, so the dialogue system is asked at most once in 0.9
    // seconds.
    NextSayTime = Time + 0.9;
}

void AVordelUIDirector::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    if (!World || !World->GetFirstPlayerController())
    {
        return;
    }
    // The order matters: FollowPlayer finds the pawn and his base values, CarrySettings changes
    // him and counts outcomes, and UpdateWidgets passes the results on to the widgets.
    SetupUIInput();
    FollowPlayer();
    CarrySettings();
    ApplyArtStyle();
    UpdateWidgets();
    SayScriptedLines();
    // The screens may close themselves while they refresh.
    if (const TSharedPtr<SVordelUIContractScreen> Contract = Overlay)
    {
        Contract->RefreshItems();
    }
    // Asked after the contract's refresh, which may have closed the overlay. With nothing left on
    // show there is no selection to repeat.
    if (!Screen && !Overlay)
    {
        return;
    }
    if (const TSharedPtr<SVordelUIScreen> Shown = Screen)
    {
        Shown->RefreshItems();
    }
    const double Time = Now();
    // Repeats a held direction; on a late frame it moves once and counts the next interval from
    // now, so missed repeats are not made up.
    if ((HeldX != 0 || HeldY != 0) && Time >= NextRepeatTime)
    {
        NextRepeatTime = Time + NavRepeatIntervalSeconds;
        MoveSelection(HeldX, HeldY);
    }
}
