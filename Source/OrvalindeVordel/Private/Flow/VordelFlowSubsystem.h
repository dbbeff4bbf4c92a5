// The spine of the game: the order of scenes, every scene change as a fade-covered transition, the
// save records and the settings profile.
#pragma once

#include "Core/Algo.h"
#include "Core/SharedPointer.h"
#include "Core/Ticker.h"
#include "Flow/VordelFlowSaveGames.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Subsystems.h"
#include "Input/Keys.h"
#include "Kit/VordelUIKit.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"

#include <string>
#include <vector>

class SVordelSaveNotice;
class SVordelUIFade;
class UTexture2D;
struct FVordelUIKit;

// What the save notice tells the player: nothing, that progress is not being saved, or that it is
// saved again.
enum class EVordelSaveNotice : uint8
{
    None,
    NotSaving,
    Saved,
};

// A scene change timed on the wall clock from the fade out to the next scene shown: its longest frame
// (a world built in one frame shows here) and the frames drawn with the fade open while no world of
// either scene stood behind it.
struct FSceneChangeTiming
{
    FName From;
    FName To;
    double StartSeconds = 0;
    double LongestFrameSeconds = 0;
    int32 Frames = 0;
    int32 UncoveredFrames = 0;
    bool bActive = false;
    bool bWorldStarted = false;
};

class UVordelFlowSubsystem : public UGameInstanceSubsystem, public IVordelKitOwner
{
    DECLARE_CLASS(UVordelFlowSubsystem, UGameInstanceSubsystem)
public:
    UVordelFlowSubsystem();

    static UVordelFlowSubsystem* Get(const UObject* WorldContext);
    static UVordelFlowSubsystem* GetFromGameInstance(const UGameInstance* GameInstance);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Scene flow.
    void StartScene(FName SceneName);
    void CompleteScene();
    void RetryScene();
    void ReturnToTitle();
    void QuitGame();
    void RestartGame();
    void PlaySlot(int32 Index);
    void CountDeath();
    void OnWorldStarted(UWorld* World);
    void SetCarriedHealth(float Fraction);
    // A health share carried into the next scene is waiting to be applied.
    bool HasCarriedHealth() const { return CarriedHealth >= 0.f; }
    void SetDeathScreenEnabled(bool bEnabled) { bDeathScreenEnabled = bEnabled; }
    FName GetCurrentScene() const { return CurrentScene; }
    int32 GetTakeNumber() const { return TakeNumber; }
    bool IsTransitioning() const { return bTransitioning; }
    // The fade still lies over some of the screen: a scene change, the hold over a new scene's first
    // frames, or the fade in after it. Without its widget (the automated run) it covers nothing.
    bool IsFadeCovering() const
    {
        return bTransitioning || bHoldingFade || (FadeWidget && !bPictureCover && FadeAlpha > 0.002f);
    }
    // Another effect's picture covers the whole screen (the story's fog over a change of scene): the fade
    // paints nothing and moves at once, so no black comes between that picture and the next scene.
    void SetPictureCover(bool bCovered) { bPictureCover = bCovered; }
    bool IsPictureCover() const { return bPictureCover; }
    static bool IsMenuScene(FName Scene);
    FVordelUIKit& GetKit();
    void KeepKitPicture(FName Name, UTexture2D* Texture) override;
    TSharedPtr<FSlateBrush> LoadPicture(FName Name);

    // Records and profile.
    void LoadSaves();
    void SeedFirstRun();
    void ResetRecords();
    void SaveSlot(int32 Index);
    void SaveProfile();
    UVordelFlowSlotSave* GetSlot(int32 Index) const;
    std::string GetSlotName(int32 Index) const;
    std::string GetProfileSlotName() const;
    void ApplyAudioSettings();
    void ApplyConsoleVariables();

    // Settings kept in the profile.
    float GetMasterVolume() const;
    void SetMasterVolume(float Volume);
    float GetMouseSensitivity() const;
    void SetMouseSensitivity(float Multiplier);
    int32 GetMovementProfile() const;
    void SetMovementProfile(int32 Index);
    int32 GetVoiceOption() const;
    void SetVoiceOption(int32 Option);
    bool IsArrowKeyLook() const;
    void SetArrowKeyLook(bool bArrowKeys);
    bool IsDreamVignetteEnabled() const;
    void SetDreamVignetteEnabled(bool bEnabled);
    bool IsReducedEffects() const;
    void SetReducedEffects(bool bEnabled);
    bool IsScreenShakeEnabled() const;
    void SetScreenShakeEnabled(bool bEnabled);
    bool IsPixelFilterOnWebArt() const;
    void SetPixelFilterOnWebArt(bool bEnabled);
    float GetVolumeChannel(int32 Channel) const;
    void SetVolumeChannel(int32 Channel, float Volume);
    int32 GetMenuKeys() const;
    void SetMenuKeys(int32 Keys);
    int32 GetBossBarStyle() const;
    void SetBossBarStyle(int32 Style);
    FKey GetBinding(FName Action, const FKey& Default) const;
    void SetBinding(FName Action, const FKey& Key);
    void ResetKeyBindings();

    // Settings for this run only; they cannot be switched on in the automated run.
    bool IsGodMode() const { return bGodMode; }
    void SetGodMode(bool bEnabled) { bGodMode = bEnabled && !bAutomatedRun; }
    bool AreSecretsUnlocked() const { return bSecretsUnlocked; }
    void SetSecretsUnlocked(bool bUnlocked) { bSecretsUnlocked = bUnlocked && !bAutomatedRun; }
    bool IsShowHitboxes() const { return bShowHitboxes; }
    void SetShowHitboxes(bool bEnabled) { bShowHitboxes = bEnabled && !bAutomatedRun; }
    int32 GetArtStyle() const { return ArtStyle; }
    void SetArtStyle(int32 Index);

    static void SetProfileByName(FName Name);
    static const char* GetMovementProfileName(int32 Index);
    static const char* GetArtStyleName(int32 Index);
    static const char* GetBossBarStyleName(int32 Index);
    static const char* GetVoiceOptionName(int32 Option);

    // Tuning.
    std::string MapPath = "/Game/VordelDemo/Maps/M_Graybox";
    float FadeOutSeconds = 0.28f;
    float FadeInSeconds = 0.55f;
    float DitherFadeInSeconds = 0.9f;
    float MenuFadeOutSeconds = 0.16f;
    float MenuFadeInSeconds = 0.32f;
    float TravelTimeoutSeconds = 20.f;
    // A write that failed is tried again after the first wait, each wait twice the last up to the
    // longest, so a disk that stays full costs a few writes a minute.
    float SaveRetryFirstSeconds = 1.f;
    float SaveRetryLongestSeconds = 30.f;
    float SaveNoticeSeconds = 5.f;
    // After a map change the fade stays shut until the new scene draws steady frames (its first ones
    // pay for what the drawing meets for the first time) and its preload is done, or this long.
    float HoldSteadyFrameSeconds = 0.1f;
    int32 HoldSteadyFrames = 2;
    float MostHoldSeconds = 8.f;
    UPROPERTIES(MapPath, FadeOutSeconds, FadeInSeconds, DitherFadeInSeconds, MenuFadeOutSeconds,
                MenuFadeInSeconds, TravelTimeoutSeconds, SaveRetryFirstSeconds, SaveRetryLongestSeconds,
                SaveNoticeSeconds, HoldSteadyFrameSeconds, HoldSteadyFrames, MostHoldSeconds)

    std::vector<FName> SceneOrder;
    std::vector<TObjectPtr<UVordelFlowSlotSave>> Slots;
    TObjectPtr<UVordelFlowProfileSave> Profile;
    OrderedMap<FName, TObjectPtr<UTexture2D>> ImageTextures;

    // A menu scene was swapped in place; the UI director opens its screen.
    TMulticastDelegate<FName> OnSceneShown;
    // The menu keys or key bindings changed.
    TMulticastDelegate<> OnSettingsChanged;

    // Read and set by the UI and the player.
    bool bDeathScreenEnabled = true;
    FLinearColor FadeColor = FLinearColor::Black;
    bool bDitherFadeIn = false;
    bool bContractPending = false;
    float CarriedHealth = -1.f;
    int32 ContractScreensShown = 0;

    // The fade, read by the fade widget.
    float FadeAlpha = 1.f;
    float FadeTarget = 0.f;

private:
    friend class SVordelUIFade;
    void BeginTransition(FName Target);
    bool TickFlow(float DeltaTime);
    void PerformSceneChange();
    void EnsureFadeWidget();
    void FlagProfile();
    int32 IndexInOrder(FName Scene) const;
    int32 IndexAfterTitle() const;
    bool WriteSave(USaveGame* Save, const std::string& SlotName);
    void FlushUserSettings();
    void NoteSaveResult(const std::string& SlotName, bool bSaved, const std::string& Reason);
    void RetryFailedWrites(double Time);
    void ShowSaveNotice(EVordelSaveNotice Notice);
    void TimeSceneChange(double WallSeconds);
    void LogSceneChange();

    FName CurrentScene;
    FName PendingScene;
    bool bTransitioning = false;
    bool bPictureCover = false;
    bool bTravelStarted = false;
    bool bMenuSwap = false;
    bool bAutomatedRun = false;
    bool bGodMode = false;
    bool bSecretsUnlocked = false;
    bool bShowHitboxes = false;
    int32 ArtStyle = 0;
    bool bProfileDirty = false;
    double ProfileDirtySeconds = 0;
    double LastTickSeconds = 0;
    double TravelStartSeconds = 0;
    int32 TakeNumber = 1;
    int32 CurrentSlot = -1;
    std::string SavePrefix = "Vordel";
    TSharedPtr<SVordelUIFade> FadeWidget;
    FTSTicker::FDelegateHandle TickerHandle = 0;
    TSharedPtr<FVordelUIKit> Kit;
    OrderedMap<FName, TSharedPtr<FSlateBrush>> PictureCache;
    // Slots whose last write failed (the user settings file among them), kept in memory and retried,
    // each with the reason last warned about: a failure for the same reason is not logged again.
    std::vector<std::pair<std::string, std::string>> FailedSaveSlots;
    double NextSaveRetrySeconds = 0;
    float SaveRetryWaitSeconds = 0.f;
    int32 FailedWriteCount = 0;
    EVordelSaveNotice SaveNotice = EVordelSaveNotice::None;
    double SaveNoticeStartSeconds = 0;
    TSharedPtr<SVordelSaveNotice> SaveNoticeWidget;

    // The hold's clock: the game's own under a fixed step, so a check's run is the same on any machine;
    // else the wall clock, since a slow frame is what the hold waits out.
    static double HoldClock();
    bool UpdateFadeHold(double ClockSeconds);

    FSceneChangeTiming Change;
    FSceneChangeTiming LastChange;
    bool bHoldingFade = false;
    double HoldStartSeconds = 0;
    double LastHoldSeconds = 0;
    int32 SteadyFrames = 0;
    int32 SceneChangesLogged = 0;
    double LastWallSeconds = 0;

public:
    // For tests: the state of the transition and the current record.
    bool IsTravelStarted() const { return bTravelStarted; }
    bool IsMenuSwap() const { return bMenuSwap; }
    bool IsProfileDirty() const { return bProfileDirty; }
    bool IsAutomatedRun() const { return bAutomatedRun; }
    int32 GetCurrentSlot() const { return CurrentSlot; }
    FName GetPendingScene() const { return PendingScene; }
    const std::string& GetSavePrefix() const { return SavePrefix; }
    bool HasFadeWidget() const { return FadeWidget != nullptr; }
    // Some save is kept in memory because its last write failed.
    bool IsSaveFailing() const { return !FailedSaveSlots.empty(); }
    bool IsSaveFailing(const std::string& SlotName) const;
    int32 GetFailedWriteCount() const { return FailedWriteCount; }
    // The notice on screen now and how long it has shown (None once its time is over).
    EVordelSaveNotice GetSaveNotice(double& OutAgeSeconds) const;
    bool IsSceneChangeTimed() const { return Change.bActive; }
    bool IsHoldingFade() const { return bHoldingFade; }
    // The last scene change that finished, and how many have.
    const FSceneChangeTiming& GetLastSceneChange() const { return LastChange; }
    int32 GetSceneChangesLogged() const { return SceneChangesLogged; }
};
