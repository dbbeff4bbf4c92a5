// The UI of a game world: the world subsystem that starts it and the director that holds its screens.
#pragma once

#include "Core/SharedPointer.h"
#include "Core/Str.h"
#include "Framework/GameFramework.h"
#include "Framework/Subsystems.h"
#include "Input/EnhancedInput.h"
#include "Input/InputSystem.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

class AVordelPlayerCharacter;
class SVordelUIContractScreen;
class SVordelUIDialogue;
class SVordelUIHUD;
class SVordelUIScreen;
class UGhostHealthComponent;
class UVordelFlowSubsystem;
struct FVordelDialogueBoxRect;
struct FVordelDialogueLine;

class UVordelUIWorldSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelUIWorldSubsystem, UWorldSubsystem)
public:
    // Tells the flow that a world began and spawns the director; nothing in the automated run.
    void OnWorldBeginPlay(UWorld& InWorld) override;

    TObjectPtr<class AVordelUIDirector> Director;
};

// The hidden settings open after ten directions and face buttons on the settings page: the codes of
// the keys seen there are matched against the stored sequence.
namespace VordelKeySequence
{
// 0 up, 1 down, 2 left, 3 right, 4 B, 5 A (and their gamepad twins), 6 any other key.
uint8 CodeOf(const FKey& Key);
// How many codes of the sequence the end of the history matches, 0..10.
int32 MatchLength(const std::vector<uint8>& History);
} // namespace VordelKeySequence

// Watches every key for the hidden sequence before the menus and the player hear it.
class FVordelKeySequenceProcessor : public IInputProcessor
{
public:
    explicit FVordelKeySequenceProcessor(class AVordelUIDirector* InDirector);
    bool HandleKeyDownEvent(const FKey& Key, bool bIsRepeat) override;
    // The release of a swallowed press is swallowed too.
    bool HandleKeyUpEvent(const FKey& Key) override;
    const char* GetDebugName() const override { return "VordelSecretCode"; }

    TWeakObjectPtr<class AVordelUIDirector> Director;
    std::vector<FKey> HeldKeys;
};

class AVordelUIDirector : public AActor
{
    DECLARE_CLASS(AVordelUIDirector, AActor)
public:
    AVordelUIDirector();
    static AVordelUIDirector* Get(const UObject* WorldContext);
    // Plays the cue through the world of the game viewport.
    static void PlayUISound(FName Cue);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Input (the UI's own actions and mapping contexts).
    void SetupUIInput();
    void BuildMenuContext();
    void SetMenuMode(bool bOn);
    void OnUIAccept();
    void OnUIBack();
    void MoveSelection(int32 Dx, int32 Dy);
    void TogglePause();
    // Presses and releases of a menu direction; a held one repeats from the tick.
    void PressDirection(int32 Dx, int32 Dy);
    void ReleaseDirection();

    // Screens.
    void SetScreen(TSharedRef<SVordelUIScreen> NewScreen);
    void RemoveScreen();
    void ShowPause();
    void Resume();
    void ShowDeathScreen(bool bVictory);
    void OpenContract();
    void OpenContractRefusal();
    void CloseContract();
    // Clears the owed contract and closes the refusal.
    void FinishContractRefusal();
    // True when the player was restored in place; false when a scene reload began (the game stays
    // paused until the reload unpauses it).
    bool RetryAfterDeath();
    // For the in-game UI check: the contract's line, phase and typed letters; empty without one.
    std::string GetContractText() const;
    FName GetContractPhase() const;
    int32 GetContractTypedCount() const;
    // The boss bar in window pixels, when the HUD shows one.
    bool GetBossBarRect(FVector2D& OutMin, FVector2D& OutMax) const;
    // What the HUD's hitbox overlay drew last: outlines, attack zones and sword boxes.
    int32 GetHitboxOutlineCount() const;
    int32 GetHitboxZoneCount() const;
    int32 GetHitboxSwordCount() const;
    // For the in-game UI check: the dialogue box's line while it shows one; neutral values otherwise.
    bool IsDialogueShowing() const;
    std::string GetDialogueSpeaker() const;
    int32 GetDialogueLength() const;
    int32 GetDialogueVisibleCount() const;
    bool GetDialogueBoxRect(FVordelDialogueBoxRect& Out) const;

    // Events.
    void OnSceneShown(FName Scene);
    void OnDialogueLine(const FVordelDialogueLine& Line);
    void OnPlayerDeath();
    // True when the key belongs to a running match of the hidden sequence and must not act further.
    bool OnSequenceKey(const FKey& Key, bool bIsRepeat);

    // Queries.
    FName GetActiveScreenName() const;
    float GetActiveScreenAge() const;
    std::string GetSelectedItemLabel() const;
    std::string GetSelectedItemText() const;
    int32 FindItemByName(const std::string& Name) const;
    // Screen-space points of the active screen's item, and across an item of the screen (not the
    // contract) at a fraction; false, the point untouched, without such a screen.
    bool GetItemScreenPosition(int32 Index, FVector2D& OutPoint) const;
    bool GetItemPointAt(int32 Index, float Fraction, FVector2D& OutPoint) const;
    bool IsHudVisible() const;
    float GetWorldSeconds() const;

    float DeathScreenDelaySeconds = 0.9f;
    float NavRepeatDelaySeconds = 0.38f;
    float NavRepeatIntervalSeconds = 0.11f;
    TObjectPtr<UInputMappingContext> GlobalContext;
    TObjectPtr<UInputMappingContext> MenuContext;
    TObjectPtr<UInputAction> UpAction;
    TObjectPtr<UInputAction> DownAction;
    TObjectPtr<UInputAction> LeftAction;
    TObjectPtr<UInputAction> RightAction;
    TObjectPtr<UInputAction> AcceptAction;
    TObjectPtr<UInputAction> BackAction;
    TObjectPtr<UInputAction> PauseAction;
    TObjectPtr<UInputAction> DebugAction;
    TObjectPtr<UInputAction> VignetteAction;
    TObjectPtr<UInputAction> GodAction;
    TObjectPtr<UInputAction> VoiceAction;
    TObjectPtr<UVordelFlowSubsystem> Flow;
    UPROPERTIES(DeathScreenDelaySeconds, NavRepeatDelaySeconds, NavRepeatIntervalSeconds)

    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    TSharedPtr<SVordelUIScreen> Screen;
    TSharedPtr<SVordelUIHUD> Hud;
    TSharedPtr<SVordelUIDialogue> DialogueBox;
    TSharedPtr<SVordelUIContractScreen> Overlay;
    int32 RebindRow = -1;
    double RebindAt = 0.0;
    double InputBlockedUntil = 0.0;
    std::vector<uint8> SequenceHistory;
    int32 SequenceMatch = 0;
    TSharedPtr<FVordelKeySequenceProcessor> KeyProcessor;
    FVector PlayerStart;
    bool bInputReady = false;
    bool bMenuMode = false;
    bool bPaused = false;
    // Shows the developer overlay (AVordelHUD) instead of the painted HUD; off at start.
    bool bDebugHUD = false;
    bool bHudHidden = false;
    bool bLastDeathScreenFlag = false;
    int32 HitsTaken = 0;
    int32 PerfectParries = 0;
    int32 PerfectStreak = 0;
    float LastOutcomeTime = -1000.f;
    float BaseLookSensitivity = 0.25f;
    float BaseRespawnDelay = 1.5f;
    float LastMouseSensitivity = -1.f;
    int32 HeldX = 0;
    int32 HeldY = 0;
    double NextRepeatTime = 0.0;
    // The scripted lines of -VordelSay=, said in turn whenever no other line runs.
    std::vector<std::string> SayIds;
    int32 SayIndex = 0;
    double NextSayTime = 0.0;

private:
    void FollowPlayer();
    void CarrySettings();
    void UpdateWidgets();
    void SayScriptedLines();
    SVordelUIScreen* GetActiveScreen() const;
    bool IsNavigationBlocked() const;
    void ToggleDebugHUD() { bDebugHUD = !bDebugHUD; }
    void OnVignetteKey();
    void OnGodKey();
    void OnVoiceKey();

    TObjectPtr<UEnhancedInputComponent> UIInput;
    TWeakObjectPtr<UGhostHealthComponent> WatchedHealth;
    FDelegateHandle DeathHandle;
    FDelegateHandle SceneShownHandle;
    FDelegateHandle SettingsHandle;
    FDelegateHandle LineHandle;
};
