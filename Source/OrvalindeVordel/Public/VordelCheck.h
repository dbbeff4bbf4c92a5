// The base of every in-game check: it owns the check's report, its result file and its exit status,
// runs its steps in order with a time-out each, takes screenshots, and presses the player's keys
// through the engine's input queue so a check passes every gate that a person's input passes.
//
// A step is a list of phases. Each frame the current phase runs once; when it answers true the step
// moves on to its next phase, which runs no earlier than the next frame, and after its last phase the
// step is over. Do, After and When build the usual phases: act once, act at a time into the step, act
// once a condition holds. A step may carry its own time budget and a wait before its first phase.
#pragma once

#include "Framework/Actor.h"
#include "Input/Keys.h"
#include "VordelCheckReport.h"

#include <functional>
#include <string>
#include <vector>

class AVordelPlayerCharacter;
class UInputAction;
class UInputMappingContext;

// Presses the keys a mapping context binds to an action, as a person would on a keyboard.
class FVordelCheckInput
{
public:
    // Tag goes before the warning about an action without a key.
    explicit FVordelCheckInput(std::string InLogTag = "VORDEL_CHECK") : LogTag(std::move(InLogTag)) {}

    void SetContext(const UInputMappingContext* InContext) { Context = InContext; }
    // The first plain keyboard key bound to the action without modifiers; none, with one warning per
    // action, when it has no such key.
    FKey KeyOf(const UInputAction* Action);
    // Presses or releases the action's key; a key already in that state is left alone.
    void HoldAction(const UInputAction* Action, bool bDown);
    // A press and its release; the queue reads the release in the frame after the press.
    void TapAction(const UInputAction* Action);
    // Moves a stick or another two-axis key.
    void SetAxis(const FKey& Key, double X, double Y = 0);
    // Lets go of every key this driver holds.
    void ReleaseAll();
    bool IsHeld(const UInputAction* Action);

private:
    std::string LogTag;
    const UInputMappingContext* Context = nullptr;
    std::vector<FKey> HeldKeys;
    std::vector<FName> UnmappedActions;
};

class AVordelCheck : public AActor
{
    DECLARE_CLASS(AVordelCheck, AActor)
public:
    // A phase answers true when it is done.
    using FPhase = std::function<bool()>;
    struct FStep
    {
        std::string Name;
        std::vector<FPhase> Phases;
        // World seconds the step may run; 0 gives it the check's StepTimeoutSeconds.
        float BudgetSeconds = 0.f;
        // World seconds before its first phase runs; the wait counts neither against the budget nor
        // on the step's clock.
        float WaitBeforeSeconds = 0.f;
    };

    explicit AVordelCheck(FVordelCheckReportStyle Style = {});

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // One result line: "PASS: text -- detail" (no " -- " without a detail), in the report's form.
    void Check(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    // Screenshot of the next drawn frame, with the interface, into the check's folder as <Name>.png.
    void TakeShot(const std::string& Name);
    // Ends the current step at once; the next one starts in the next frame.
    void EndStep();
    // Adds the summary, writes the result file and starts the wait for the quit.
    void Finish();
    // Asks for the quit on the frame after the results instead of after the quit delay: for a check
    // that hands the world to the game's own flow, which would go on playing.
    void QuitSoon() { bQuitSoon = true; }

    const FVordelCheckReport& GetReport() const { return Report; }
    bool IsFinished() const { return bFinished; }
    float GetFinishSeconds() const { return FinishSeconds; }
    int32 GetStepIndex() const { return StepIndex; }
    int32 GetPhaseIndex() const { return PhaseIndex; }

    // The quit delay after the results are written, in world seconds.
    static constexpr float QuitDelaySeconds = 1.5f;

    // The parts of the player that checks drive and the player lacks, named for a FAIL line ("the
    // player has no reality component"); empty when it has them all. Asked before a step touches
    // them, it turns a broken player into a failed run instead of a crash.
    static std::string DescribeMissingPlayerParts(const AVordelPlayerCharacter& Player);

protected:
    // True once everything the check needs is in the world; asked every frame before the steps run.
    virtual bool FindActors() { return true; }
    // The steps, in order; called once, when the actors were first found.
    virtual std::vector<FStep> BuildSteps() { return {}; }
    // The FAIL line's detail when the set-up never completes.
    virtual std::string DescribeMissingSetup() const { return "the check's actors are missing"; }
    // Called when a step runs out of its time, before the next one starts; writes the time-out line,
    // by default "step N timed out -- phase N". A check with a line of its own overrides it.
    virtual void OnStepTimedOut(int32 Step, int32 Phase, float ElapsedSeconds);
    virtual std::string FormatSummary() const;

    static FPhase Do(std::function<void()> Action);
    FPhase After(float StepSeconds, std::function<void()> Action);
    static FPhase When(std::function<bool()> Condition, std::function<void()> Action);

    float Now() const;
    // Seconds since the current step began, and since the last Stamp.
    float StepClock() const { return Now() - StepStartSeconds; }
    float StampClock() const { return Now() - StampSeconds; }
    void Stamp() { StampSeconds = Now(); }
    float GetStampSeconds() const { return StampSeconds; }
    float GetStepStartSeconds() const { return StepStartSeconds; }

    FVordelCheckReport Report;
    FVordelCheckInput Input;
    float StepTimeoutSeconds = 14.f;
    float SetupTimeoutSeconds = 10.f;

private:
    void RunCurrentStep();
    void NextStep();
    void QuitWhenDue();
    float BudgetOf(const FStep& Step) const;

    std::vector<FStep> Steps;
    bool bStepsBuilt = false;
    int32 StepIndex = 0;
    int32 PhaseIndex = 0;
    bool bStepEnded = false;
    float StepStartSeconds = 0.f;
    float StampSeconds = 0.f;
    bool bFinished = false;
    float FinishSeconds = 0.f;
    bool bExitRequested = false;
    bool bQuitSoon = false;
};
