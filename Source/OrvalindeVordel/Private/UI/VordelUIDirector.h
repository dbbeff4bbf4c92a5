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
#include "VordelFighting.h"

#include <cstdint>
#include <string>
#include <vector>

class AVordelPlayerCharacter;
class FVordelKeySequenceProcessor;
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

class AVordelUIDirector : public AActor
{
    DECLARE_CLASS(AVordelUIDirector, AActor)
public:
    AVordelUIDirector();
    static AVordelUIDirector* Get(const UObject* WorldContext);
    // Plays the cue in the world on show.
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
    // How many keys of the hidden sequence the latest presses match; 0 again once it completes.
    int32 GetSequenceProgress() const { return SequenceMatch; }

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
    // True while the story's assemble fog closes over the picture, holds, or brings the next one in.
    bool IsStoryFogOver() const;
    float GetWorldSeconds() const;
    // The contract over the screen when one is open, else the screen; null without either.
    SVordelUIScreen* GetActiveScreen() const;
    const TSharedPtr<SVordelUIScreen>& GetScreen() const { return Screen; }
    AVordelPlayerCharacter* GetPlayer() const { return Player.Get(); }
    // Where the followed player stood when the director first saw him.
    const FVector& GetPlayerStart() const { return PlayerStart; }
    bool IsPaused() const { return bPaused; }
    // The contract over the screen, or null.
    SVordelUIContractScreen* GetContract() const { return Overlay.get(); }
    bool IsInputReady() const { return bInputReady; }
    bool IsMenuMode() const { return bMenuMode; }
    bool IsDebugHUD() const { return bDebugHUD; }
    bool IsHudHidden() const { return bHudHidden; }
    // Story scenes that take over the screen hold the fight HUD hidden; the director never clears it.
    void SetHudHidden(bool bHidden) { bHudHidden = bHidden; }
    // The run's numbers for the ending card.
    int32 GetHitsTaken() const { return HitsTaken; }
    int32 GetPerfectParries() const { return PerfectParries; }
    // The perfect parries in a row since the last blow taken: the HUD's lit twinkles.
    int32 GetPerfectStreak() const { return PerfectStreak; }

    // Counts a defense outcome of the player into the run's numbers and the perfect streak.
    void CountOutcome(EDefenseOutcome Outcome);
    // Shows the developer overlay (AVordelHUD) instead of the painted HUD, or back; off at start.
    void ToggleDebugHUD() { bDebugHUD = !bDebugHUD; }
    // For tests: forgets the followed player, so that the next tick finds him again.
    void ForgetPlayer() { Player.Reset(); }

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

private:
    static inline const FName FalseVictoryCue{"music_false_victory"};
    void PlayFalseVictoryMusic();
    void FollowPlayer();
    // Keys no menu row takes (a dash, a parry) would still reach the pawn behind the pause menu and
    // act as play resumes: the pawn's keys leave with the pause and come back with the resume.
    void SetPawnKeysEnabled(bool bEnabled);
    void CarrySettings();
    void ApplyArtStyle();
    void UpdateWidgets();
    void SayScriptedLines();
    bool IsNavigationBlocked() const;
    void OnVignetteKey();
    void OnGodKey();
    void OnVoiceKey();

    TObjectPtr<UEnhancedInputComponent> UIInput;
    TWeakObjectPtr<UGhostHealthComponent> WatchedHealth;
    FDelegateHandle DeathHandle;
    FDelegateHandle SceneShownHandle;
    FDelegateHandle SettingsHandle;
    FDelegateHandle LineHandle;

    // The false victory's music pick when this world began: the ending card plays the cue only while the
    // pick is still this one, so a world that played it already does not start it again.
    int32 FalseVictoryCueIndex = 0;
    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    // The pawn's keys the pause took away, to give back on resuming.
    TWeakObjectPtr<const UInputMappingContext> PausedPawnKeys;
    TSharedPtr<SVordelUIScreen> Screen;
    TSharedPtr<SVordelUIHUD> Hud;
    TSharedPtr<SVordelUIDialogue> DialogueBox;
    TSharedPtr<SVordelUIContractScreen> Overlay;
    std::vector<uint8> SequenceHistory;
    int32 SequenceMatch = 0;
    TSharedPtr<FVordelKeySequenceProcessor> KeyProcessor;
    FVector PlayerStart;
    bool bInputReady = false;
    // The director has forced an art style on the pixel look.
    bool bArtStyleApplied = false;
    bool bMenuMode = false;
    bool bPaused = false;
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
};
