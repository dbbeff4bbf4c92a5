// The UI check: with -VordelUITest it walks the whole interface as a player would, from the boot into
// the title through the settings, the records, the story to the boss and her contract, the ending, the
// gray-box room's HUD, the dialogue box, the pause menu and the bindings to the restart of the game, and
// writes Saved/UITest/<width>x<height>/results.txt. The walk crosses map loads: every world gets its own
// check actor, and the run (step, phase, clocks and lines) lives once per process, so each new actor goes
// on where the last one stopped. Its clock is the platform's, which runs on while the game is paused.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Input/Keys.h"
#include "VordelCheck.h"
#include "VordelCheckReport.h"

#include <functional>
#include <string>
#include <vector>

class AVordelBoss;
class AVordelFlowPrologueScene;
class AVordelGameMode;
class AVordelPlayerCharacter;
class AVordelUIDirector;
class APlayerController;
class UVordelAudio;
class UVordelFlowSubsystem;
class UWorld;
struct FVordelDialogueBoxRect;

// The walk's state, shared by every check actor of the run.
struct FVordelUITestRun
{
    int32 StepIndex = 0;
    int32 PhaseIndex = 0;
    double StepStartSeconds = 0.0;
    double PhaseStartSeconds = 0.0;
    bool bStarted = false;
    bool bFinished = false;
    bool bExitRequested = false;
    double FinishSeconds = 0.0;
    FKey HeldKey;
    double KeyUpSeconds = 0.0;
    // What one phase keeps for a later one; counts are compared as the nearest whole number.
    float SavedValue = 0.f;
    int32 SavedCount = 0;
    double SavedSeconds = 0.0;
    FName NextSceneName;
    FVordelCheckReport Report;
};

// One phase of a step: once it is Wait seconds old and Ready (when given) answers true, Act (when
// given) runs and the walk goes on to the next phase, or to the next step after the last phase.
struct FVordelUIPhase
{
    FVordelUIPhase(double InWait, std::function<void()> InAct) : Wait(InWait), Act(std::move(InAct)) {}
    FVordelUIPhase(double InWait, std::function<bool()> InReady, std::function<void()> InAct)
        : Wait(InWait), Ready(std::move(InReady)), Act(std::move(InAct))
    {
    }
    double Wait = 0.0;
    std::function<bool()> Ready;
    std::function<void()> Act;
};

// What tells whether a scene has settled for the walk to go on in it.
struct FVordelUISceneFacts
{
    FName Current;
    // No transition runs and the fade has all but cleared.
    bool bFlowIdle = false;
    double WorldAge = 0.0;
    bool bScreenOpen = false;
    double ScreenAge = 0.0;
    bool bPawn = false;
};

enum class EVordelBarPlacement : uint8
{
    Bottom,
    Top,
};

// Where the boss bar and the two fighters stand on screen, in window pixels.
struct FVordelBossBarFacts
{
    FVector2D Viewport{1280, 720};
    bool bBar = false;
    FVector2D BarMin;
    FVector2D BarMax;
    // All four figure points fell on the screen's plane.
    bool bProjected = false;
    double PlayerTopY = 0.0;
    double PlayerFeetY = 0.0;
    double BossTopY = 0.0;
    double BossFeetY = 0.0;
};

class AVordelUITest : public AVordelCheck
{
    DECLARE_CLASS(AVordelUITest, AVordelCheck)
public:
    AVordelUITest();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // The run of this process; Reset starts a fresh one (for tests).
    static FVordelUITestRun& GetRun();
    static void ResetRun();

    void Check(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    void WriteResults();
    // Saved/UITest/<width>x<height>/, from the game viewport (1280x720 without one).
    static std::string GetOutputDir();
    void TakeShot(const std::string& Name);
    void NextStep();
    void NextPhase();
    void PressKey(const FKey& Key);
    void HoverAt(const FVector2D& Point);
    // True when a widget handled the button's press.
    bool ClickAt(const FVector2D& Point);

    // The first boss of the world that can hurt: the gray-box room spawns its harmless practice dummy
    // before the boss.
    static AVordelBoss* FindBoss(UWorld* World);
    // The scene is the current one, the flow is idle, the world and any open screen are at least Seconds
    // old, and the scene is a menu, has its pawn or is the pawnless break-apart.
    static bool IsSceneReady(const FVordelUISceneFacts& Facts, FName Scene, double Seconds);
    bool IsSceneReady(FName Scene, double Seconds) const;
    // The scene after Scene in the order; the title after the last one or a scene not in the order.
    static FName NextSceneAfter(const std::vector<FName>& Order, FName Scene);
    static int32 CountCuePlays(const UVordelAudio* Audio, FName Cue);
    // Moves the selection down, at most 28 rows, until the label reads Label (without case).
    static bool SelectItemByLabel(AVordelUIDirector& Director, const std::string& Label);
    // The last step that runs under -VordelUITestStopAfter=N; -1 without the value.
    static int32 GetStopAfter(const std::string& CommandLine);
    // The bar is on screen and in the lowest 30 % under both fighters' feet (bottom), or in the highest
    // 30 % above both heads (top), by 1 % of the height.
    static bool IsBossBarClear(const FVordelBossBarFacts& Facts, EVordelBarPlacement Placement);
    // The lines of the credits file that name a group: not blank, not a comment, not a team list.
    static int32 CountCreditGroups(const std::vector<std::string>& Lines);
    // The box lies whole inside the viewport; the detail gives its edges, or "no box".
    static bool IsDialogueBoxOnScreen(const FVordelDialogueBoxRect* Box, const FVector2D& Viewport,
                                      std::string& OutDetail);
    // The index of the bindable action with that label (without case), or -1.
    static int32 FindBindableRow(const std::string& Label);

    // The key sequence that opens the hidden settings, as keyboard keys and as gamepad buttons.
    static const std::vector<FKey>& GetHiddenSettingsKeys();
    static const std::vector<FKey>& GetHiddenSettingsPadKeys();

    static constexpr double PhaseTimeoutSeconds = 40.0;
    static constexpr double KeyHoldSeconds = 0.08;
    static constexpr double ExitDelaySeconds = 1.5;

private:
    static FVordelCheckReportStyle MakeStyle();
    static double Clock();
    double PhaseClock() const;
    double WorldAge() const;
    bool IsFlowIdle() const;
    bool After(double Seconds) const { return PhaseClock() >= Seconds; }
    bool FindPartners();
    void SendHeldKeyUp();
    void RunStep();

    void StepBoot();
    void StepTitleAndSettings();
    void SettingsRowWalk();
    void SettingsProfileAndMouse();
    void StepHiddenSettings();
    void HiddenRowWalk();
    void StepRecords();
    void StepContinue();
    void StepPrologue();
    void StepSceneOrder();
    void StepBossContract();
    void StepBossBar();
    bool IsBossBarClear(std::string& OutDetail, EVordelBarPlacement Placement) const;
    // First placement, else the other; the detail is the last try's.
    bool IsBossBarClearEither(std::string& OutDetail, EVordelBarPlacement First) const;
    // The bounds of the actor's colliding parts.
    static FBox CollidingBounds(const AActor& Actor);
    void ContractClauseChecks(const std::string& Text);
    // The contract's phase name; empty without a contract.
    std::string ContractPhase() const;
    bool IsPaused() const;
    // A blow of 999 that no ghost health softens.
    void KillPlayer();
    void PrologueStartChecks(AVordelFlowPrologueScene* Scene);
    void PrologueHandOverChecks();
    AVordelFlowPrologueScene* FindPrologue() const;
    // Record 1's furthest scene; empty without the record.
    std::string RecordFurthestScene() const;
    float TimeDilation() const;
    // Presses the next key of the sequence every 0.2 s; true after the tenth.
    bool EnterKeySequence(const std::vector<FKey>& Keys);

    // Runs the phase the walk is in; a phase index past the table runs the last phase.
    void RunPhases(const std::vector<FVordelUIPhase>& Phases);

    // From the false victory on.
    void StepEnding();
    void CreditsChecks(int32 Fanfares);
    void StepPrologueRescue();
    void StepGrayboxFallback();
    void StepGrayboxHealth();
    void StepParryFlash();
    void StepHitboxes();
    void StepClausesAndDash();
    void StepGrayboxCut();
    void StepDialogueBox();
    void StepDebugHud();
    void StepPauseMenu();
    void StepHiddenSettingsPad();
    void StepLaterDeath();
    void StepQuitByMouse();
    void StepAbandon();
    void StepBindings();
    void StepRestart();
    // Refills the player, sets him 200 cm before the practice dummy facing it and dashes; keeps his
    // dash strikes and secure health for the phase after.
    void StartTestDash();
    void PlaceBeforeDummy(const AVordelBoss& Target, double Gap);
    bool IsDialogueBoxOnScreen(std::string& OutDetail) const;
    AVordelGameMode* GameMode() const;
    // The gray-box room's practice dummy, or null.
    AVordelBoss* Dummy() const;
    void RefillPlayer();
    // Stops the fighting boss where she stands, so that only the check's own blows land.
    void FreezeBoss();
    void HurtPlayer(float Damage, float GhostShare);
    void SetSuperGauge(float Gauge);
    bool IsPlayerInAir() const;
    // No Cut runs and the player is in the view asked for.
    bool IsCutDone(bool bIn3D) const;
    void ToggleReality();
    bool IsHealthWhole() const;
    std::string HealthDetail() const;
    // The name of the game mode's scene builder; none in the gray-box room.
    FName ActiveSceneName() const;
    // Hovering and clicking at an item of the open screen; nothing is sent without its position.
    bool HoverItem(int32 Index);
    bool ClickItem(int32 Index);
    int32 RecordDeaths() const;

    std::string ScreenName() const;
    // Screen names compare without case.
    bool IsScreen(const char* Name) const;
    std::string Label() const;
    bool Select(const std::string& Text);
    void Move(int32 Dx, int32 Dy);
    int32 ConfirmSounds() const;
    // The picture's look number, 0..3.
    int32 PictureLook() const;

    double StartSeconds = 0.0;
    TObjectPtr<UVordelFlowSubsystem> Flow;
    TObjectPtr<AVordelUIDirector> Director;
    TObjectPtr<APlayerController> Controller;
    TObjectPtr<AVordelPlayerCharacter> Player;
    TObjectPtr<UVordelAudio> Audio;
};
