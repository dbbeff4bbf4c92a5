/*
 * Runs a scripted check as a list of steps, where a step is a list of phase functions polled from
 * Tick until they return true. Tick first waits for FindActors, then builds the steps once and
 * lets the step clock govern waits, time budgets and phases. Running past the last step calls
 * Finish, which lets go of held keys, writes the report and starts the delay before the process
 * exits. The input helper turns player actions into injected key events, using the keys found in
 * the player's mapping context.
 */
#include "VordelCheck.h"

#include "Core/Algo.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Input/EnhancedInput.h"
#include "Input/InputSystem.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>

IMPLEMENT_ABSTRACT_CLASS(AVordelCheck)

FKey FVordelCheckInput::KeyOf(const UInputAction* Action)
{
    // Takes the first plain keyboard mapping of the action. Gamepad, mouse and axis keys are
    // passed over, and so is a mapping with modifiers, because a modifier can change the value
    // that the action receives from a press.
    if (Context && Action)
    {
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            const FKey& Key = Mapping.Key;
            if (Mapping.Action.Get() == Action && Mapping.Modifiers.empty() && !Key.IsGamepadKey() &&
                !Key.IsMouseButton() && !Key.IsAxis1D() && !Key.IsAxis2D())
            {
                return Key;
            }
        }
    }
    const FName Name = Action ? FName(Action->GetName()) : FName("None");
    // Phases can ask for the same action tick after tick, so the name is remembered and the
    // warning is logged once per action.
    if (!Contains(UnmappedActions, Name))
    {
        UnmappedActions.push_back(Name);
        UE_LOG(LogVordel, Warning, "%s the player has no key for %s; it is not pressed", LogTag.c_str(),
               *Name);
    }
    return FKey();
}

void FVordelCheckInput::HoldAction(const UInputAction* Action, bool bDown)
{
    const FKey Key = KeyOf(Action);
    // A call that asks for the state the key is already in does nothing, so a phase may repeat it
    // in each tick. The test also guarantees that the erase below finds its key.
    if (!Key.IsValid() || Contains(HeldKeys, Key) == bDown)
    {
        return;
    }
    if (bDown)
    {
        HeldKeys.push_back(Key);
    }
    else
    {
        HeldKeys.erase(std::find(HeldKeys.begin(), HeldKeys.end(), Key));
    }
    FInputSystem::Get().InjectKey(Key, bDown);
}

void FVordelCheckInput::TapAction(const UInputAction* Action)
{
    const FKey Key = KeyOf(Action);
    if (Key.IsValid())
    {
        // The queue keeps a release that follows its press in the same frame for the next frame.
        FInputSystem::Get().InjectKey(Key, true);
        FInputSystem::Get().InjectKey(Key, false);
    }
}

void FVordelCheckInput::SetAxis(const FKey& Key, double X, double Y)
{
    FInputSystem::Get().InjectAxis(Key, X, Y);
}

void FVordelCheckInput::ReleaseAll()
{
    for (const FKey& Key : HeldKeys)
    {
        FInputSystem::Get().InjectKey(Key, false);
    }
    HeldKeys.clear();
}

bool FVordelCheckInput::IsHeld(const UInputAction* Action)
{
    const FKey Key = KeyOf(Action);
    return Key.IsValid() && Contains(HeldKeys, Key);
}

AVordelCheck::AVordelCheck(FVordelCheckReportStyle Style) : Report(Style), Input(Style.LogTag)
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    PrimaryActorTick.bCanEverTick = true;
}

void AVordelCheck::BeginPlay()
{
    Super::BeginPlay();
    StepStartSeconds = Now();
    StampSeconds = StepStartSeconds;
}

std::string AVordelCheck::DescribeMissingPlayerParts(const AVordelPlayerCharacter& Player)
{
    std::string Missing;
    const auto Note = [&Missing](bool bHas, const char* Part)
    {
        if (!bHas)
        {
            // The first gap opens the sentence and later ones join it: a player without capsule
            // and movement gives "the player has no capsule, no movement component". An empty
            // result means nothing is missing.
            Missing += (Missing.empty() ? "the player has no " : ", no ") + std::string(Part);
        }
    };
    Note(Player.Reality.Get() != nullptr, "reality component");
    Note(Player.GetCapsuleComponent() != nullptr, "capsule");
    Note(Player.GetCharacterMovement() != nullptr, "movement component");
    return Missing;
}

float AVordelCheck::Now() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

void AVordelCheck::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    Report.Check(bPassed, Text, Detail);
}

void AVordelCheck::TakeShot(const std::string& Name)
{
    const std::string Folder = Report.GetFolderPath();
    IFileManager::Get().MakeDirectory(Folder, true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(Folder + Name + ".png", true);
    }
}

void AVordelCheck::EndStep()
{
    bStepEnded = true;
}

std::string AVordelCheck::FormatSummary() const
{
    return Str::Printf("RESULT: %d passed, %d failed", Report.NumPassed(), Report.NumFailed());
}

void AVordelCheck::Finish()
{
    if (bFinished)
    {
        return;
    }
    bFinished = true;
    FinishSeconds = Now();
    Input.ReleaseAll();
    Report.Write(FormatSummary());
}

AVordelCheck::FPhase AVordelCheck::Do(std::function<void()> Action)
{
    return [Action = std::move(Action)]
    {
        Action();
        return true;
    };
}

AVordelCheck::FPhase AVordelCheck::After(float StepSeconds, std::function<void()> Action)
{
    // The time counts from the start of the step, not from the end of the previous phase. After(2)
    // behind a phase that took three seconds therefore runs on its first poll.
    return When([this, StepSeconds] { return StepClock() >= StepSeconds; }, std::move(Action));
}

AVordelCheck::FPhase AVordelCheck::When(std::function<bool()> Condition, std::function<void()> Action)
{
    return [Condition = std::move(Condition), Action = std::move(Action)]
    {
        if (!Condition())
        {
            return false;
        }
        Action();
        return true;
    };
}

void AVordelCheck::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bFinished)
    {
        QuitWhenDue();
        return;
    }
    if (!FindActors())
    {
        if (Now() > SetupTimeoutSeconds)
        {
            Check(false, "setup", DescribeMissingSetup());
            Finish();
        }
        return;
    }
    if (!bStepsBuilt)
    {
        Steps = BuildSteps();
        bStepsBuilt = true;
        if (!Steps.empty())
        {
            // A wait moves the start of the step into the future. With a wait of 0.5 s the step
            // clock begins at -0.5, and Tick holds the phases back until it reaches zero, so the
            // wait does not use up the budget.
            StepStartSeconds += Steps[0].WaitBeforeSeconds;
        }
    }
    if (StepClock() < 0.f)
    {
        return; // the wait before the step
    }
    if (StepIndex < static_cast<int32>(Steps.size()) && StepClock() > BudgetOf(Steps[StepIndex]))
    {
        // A step over its budget is reported and skipped, and the run goes on with the next one.
        // By default the report is a failed line.
        OnStepTimedOut(StepIndex, PhaseIndex, StepClock());
        NextStep();
        return;
    }
    RunCurrentStep();
}

void AVordelCheck::OnStepTimedOut(int32 Step, int32 Phase, float /*ElapsedSeconds*/)
{
    Check(false, Str::Printf("step %d timed out", Step), Str::Printf("phase %d", Phase));
}

float AVordelCheck::BudgetOf(const FStep& Step) const
{
    return Step.BudgetSeconds > 0.f ? Step.BudgetSeconds : StepTimeoutSeconds;
}

void AVordelCheck::RunCurrentStep()
{
    if (StepIndex >= static_cast<int32>(Steps.size()))
    {
        Finish();
        return;
    }
    FStep& Step = Steps[StepIndex];
    // Cleared before the phase runs, so an EndStep call from inside that phase is seen below and
    // drops the remaining phases.
    bStepEnded = false;
    // At most one phase runs per tick, so the game has advanced a frame before the next phase
    // looks at it.
    if (PhaseIndex < static_cast<int32>(Step.Phases.size()) && Step.Phases[PhaseIndex]())
    {
        ++PhaseIndex;
    }
    if (bStepEnded || PhaseIndex >= static_cast<int32>(Step.Phases.size()))
    {
        NextStep();
    }
}

void AVordelCheck::NextStep()
{
    ++StepIndex;
    PhaseIndex = 0;
    StepStartSeconds = Now();
    if (StepIndex < static_cast<int32>(Steps.size()))
    {
        StepStartSeconds += Steps[StepIndex].WaitBeforeSeconds;
    }
}

void AVordelCheck::QuitWhenDue()
{
    if (!bExitRequested && (bQuitSoon || Now() - FinishSeconds > QuitDelaySeconds))
    {
        bExitRequested = true;
        const uint8 Status = Report.GetExitStatus();
        UE_LOG(LogVordel, Display, "%s quitting with status %d", Report.GetStyle().LogTag.c_str(), Status);
        FPlatformMisc::RequestExitWithStatus(false, Status);
    }
}
