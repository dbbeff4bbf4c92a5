// The effect test: with -VordelVfxTest a check actor drives the player through a fixed script of
// numbered steps against the scene's boss, counts the effects the VFX director reports as played,
// queues screenshots, and writes Saved/VfxTest/<scene>/results.txt before it quits the game.
// -VfxTestSteps=5,9 picks the steps after the first; -VfxTestOut=NAME names the output folder;
// -VfxTestBuffers adds base-colour pictures of the effect board and of the super's raise.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Framework/Subsystems.h"
#include "Object/Object.h"
#include "VordelCheckReport.h"

#include <set>
#include <string>
#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;
class AVordelVfxField;
class UVordelPixelLook;
class UVordelVfxDirector;

// A picture taken a set time after a defence's outcome.
struct FVordelVfxTestShot
{
    float Seconds = 0.f;
    std::string Shot;
};

// One boss attack met one way, pictured during its wind-up and after its outcome.
struct FVordelVfxTestStep
{
    std::string AttackID;
    // 0 perfect parry, 1 guard, 2 take the hit, 3 dodge.
    uint8 Response = 2;
    // Share of the wind-up at which TelegraphShot is taken; 0 for none.
    float TelegraphShare = 0.f;
    std::string TelegraphShot;
    // Taken when the first hit is 0.11 s away or less; empty for none.
    std::string HotShot;
    std::vector<FVordelVfxTestShot> AfterShots;
    // Seconds after the outcome at which the player swings back; 0 for none.
    float CounterAt = 0.f;
    std::string CounterShot;
    float HoldSeconds = 0.6f;
};

class UVordelVfxTestSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelVfxTestSubsystem, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;
};

class AVordelVfxTestActor : public AActor
{
    DECLARE_CLASS(AVordelVfxTestActor, AActor)
public:
    static constexpr int32 LastStep = 17;

    AVordelVfxTestActor();
    void Tick(float DeltaSeconds) override;

    // "PASS  text  : detail", or without the separator when the detail is empty; counted and logged.
    void Check(const std::string& Text, bool bPassed, const std::string& Detail = std::string());
    void QueueShot(const std::string& Name);
    void NextStep();
    void Finish();

    // The steps the command line's "VfxTestSteps=" picks: its comma-separated numbers (a piece that is
    // not a number reads 0); empty without the value.
    static std::set<int32> ParseStepFilter(const std::string& CommandLine);
    // The step after Step that the filter lets run; above LastStep when none is left.
    static int32 NextSelectedStep(int32 Step, const std::set<int32>& Filter);
    static std::string FormatLine(bool bPassed, const std::string& Text, const std::string& Detail);
    // The output folder's name: the scene's, or the command line's "VfxTestOut=", made safe as one
    // folder name so that neither can lead outside Saved/VfxTest.
    static std::string OutputName(const std::string& SceneName, const std::string& CommandLine);
    // The telegraph's markers on the floor among the planes the field drew in its last frame: the
    // discs, rings and fans laid flat on the ground.
    static int32 CountTelegraphPlanes(const AVordelVfxField* Field);

    TWeakObjectPtr<AVordelBoss> Boss;
    std::string OutDir;
    std::string SceneName;
    std::vector<std::string> PendingShots;
    FVordelCheckReport Report;
    int32 Step = 0;
    float StepStart = 0.f;
    int32 Marker = 0;
    float MarkerTime = 0.f;
    bool bStarted = false;
    bool bFinished = false;
    float QuitAt = -1.f;
    FVector StartLocation = FVector::ZeroVector;
    double WaitStamp = 0.0;
    float SavedAggroRange = 1100.f;
    FVordelVfxTestStep CurrentStep;
    int32 OutcomePhase = 0;
    float PhaseStart = 0.f;
    float OutcomeTime = 0.f;
    float OutcomeStamp = 0.f;
    int32 HitsBefore = 0;
    int32 NextAfterShot = 0;
    bool bTelegraphShotTaken = false;
    // The telegraph's floor planes drawn the frame the telegraph shot was queued.
    int32 TelegraphPlanes = 0;
    bool bHotShotTaken = false;
    bool bResponsePressed = false;
    bool bCounterPressed = false;
    bool bCounterLanded = false;
    int32 SuperShotHits = 0;
    float SuperShotDistance = 0.f;
    int32 SuperShotsBefore = 0;
    int32 CrescentsBefore = 0;
    int32 BurstsBefore = 0;
    // The pixel look's cost: frames counted in the current half, the real clock last tick, the frame
    // and GPU milliseconds (the renderer's timed passes) summed with the look off and on, the passes
    // after the scene apart, and the pass timing's setting before the step turned it on.
    int32 CostFrames = 0;
    double CostClock = 0.0;
    double CostOffMs = 0.0;
    double CostOnMs = 0.0;
    double CostOffGpuMs = 0.0;
    double CostOnGpuMs = 0.0;
    double CostOffAfterSceneMs = 0.0;
    double CostOnAfterSceneMs = 0.0;
    int64 CostPassFrame = 0;
    int32 CostPassTimingBefore = 0;
    float SavedSwapStart = 0.f;
    float SavedSwapEnd = 0.f;
    // "VfxTestBuffers" was given.
    bool bSwapShotTaken = false;
    bool bBufferViews = false;

private:
    void StartUp(float Now, AVordelPlayerCharacter& Player);
    void WriteEndSummary(AVordelPlayerCharacter& Player, UVordelVfxDirector& Director);
    void RunStep(float Now, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director,
                 UVordelPixelLook& Look);
    void StepSideView(float Now, float W, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director,
                      UVordelPixelLook& Look);
    // The sprite's swap poses and its board of every effect, after the side view has settled.
    void StepSpriteBoard(float Now, AVordelPlayerCharacter& Player);
    void StepLookCost(AVordelPlayerCharacter& Player, UVordelPixelLook& Look);
    void StepRun(float W, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director);
    void StepJump(float Now, float W, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director);
    void ReportFirstPersonParts(AVordelPlayerCharacter& Player);
    void WatchSwapPicture(AVordelPlayerCharacter& Player);
    void StepDash(float W, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director);
    void StepSwing(float Now, float W, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director);
    void StepCutInto3D(float Now, float W, AVordelPlayerCharacter& Player, UVordelPixelLook& Look);
    void StepSwing3D(float Now, float W, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director);
    void StepDashAndSuperAtHer(float Now, float W, AVordelPlayerCharacter& Player,
                               UVordelVfxDirector& Director);
    void StepStyles(float Now, float W, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director,
                    UVordelPixelLook& Look);
    void StandBeforeBoss(AVordelPlayerCharacter& Player);
    void StepOutcome(float Now, AVordelPlayerCharacter& Player, UVordelVfxDirector& Director);
    void BeginOutcomeStep(const FVordelVfxTestStep& Record);
    bool RunOutcomeStep(AVordelPlayerCharacter& Player, float Now);
    // One tick of the super: aimed at the boss when bAtHer, else into the open; true when over.
    bool RunSuper(const std::string& Name, float Now, bool bAtHer, AVordelPlayerCharacter& Player,
                  UVordelVfxDirector& Director);
    bool RunCombo(const std::string& Name, float Now, AVordelPlayerCharacter& Player);
    void SetMarker(int32 NewMarker, float Now);
    // Through the player's controller: the base-colour view on, or off again; nothing without one.
    void ShowBaseColor(AVordelPlayerCharacter& Player, bool bOn);
    // Every queued picture has been taken and written.
    bool AreShotsTaken() const;
    // One plain line a sprite card, each after Prefix.
    void AddSlotLines(AVordelPlayerCharacter& Player, const std::string& Prefix);
    void TakeNextShot();
};
