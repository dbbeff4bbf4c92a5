// One explicit state machine for every mover, enemy and screen phase: the current and previous state,
// the seconds spent in the current one, and an enter, tick and exit step per state. A state without
// real work registers nothing and only keeps its time.
#pragma once

#include "Core/CoreTypes.h"

#include <functional>
#include <vector>

template <typename EState> class TVordelStateMachine
{
public:
    using FEnter = std::function<void()>;
    using FTick = std::function<void(float DeltaSeconds)>;
    using FExit = std::function<void()>;

    explicit TVordelStateMachine(EState Initial = EState{}) : CurrentState(Initial), PreviousState(Initial) {}

    // Registers the steps of one state; a later call for the same state replaces them.
    void On(EState State, FEnter Enter, FTick Tick = nullptr, FExit Exit = nullptr)
    {
        FSteps& Entry = StepsOf(State);
        Entry.Enter = std::move(Enter);
        Entry.Tick = std::move(Tick);
        Entry.Exit = std::move(Exit);
    }

    // Leaves the current state and enters Next, even when Next is the current state (its time restarts).
    void ChangeTo(EState Next)
    {
        if (const FSteps* Steps = FindSteps(CurrentState); Steps && Steps->Exit)
        {
            Steps->Exit();
        }
        PreviousState = CurrentState;
        CurrentState = Next;
        Seconds = 0.f;
        ++ChangeCount;
        if (const FSteps* Steps = FindSteps(Next); Steps && Steps->Enter)
        {
            Steps->Enter();
        }
    }

    // Puts the machine in a state without running any step, as at construction or a restore.
    void Reset(EState State, float SecondsInState = 0.f)
    {
        CurrentState = State;
        PreviousState = State;
        Seconds = SecondsInState;
    }

    // Adds the time first, so a tick step reads the seconds including this frame. A tick step may
    // change the state; the new state's tick waits for the next frame.
    void Tick(float DeltaSeconds)
    {
        Seconds += DeltaSeconds;
        if (const FSteps* Steps = FindSteps(CurrentState); Steps && Steps->Tick)
        {
            Steps->Tick(DeltaSeconds);
        }
    }

    EState Current() const { return CurrentState; }
    EState Previous() const { return PreviousState; }
    bool Is(EState State) const { return CurrentState == State; }
    float SecondsInState() const { return Seconds; }
    // Counts every change, so a caller can tell that a state was left and entered again.
    uint32 GetChangeCount() const { return ChangeCount; }

private:
    struct FSteps
    {
        FEnter Enter;
        FTick Tick;
        FExit Exit;
    };

    FSteps& StepsOf(EState State)
    {
        const size_t Index = static_cast<size_t>(State);
        if (Steps.size() <= Index)
        {
            Steps.resize(Index + 1);
        }
        return Steps[Index];
    }

    const FSteps* FindSteps(EState State) const
    {
        const size_t Index = static_cast<size_t>(State);
        return Index < Steps.size() ? &Steps[Index] : nullptr;
    }

    EState CurrentState;
    EState PreviousState;
    float Seconds = 0.f;
    uint32 ChangeCount = 0;
    std::vector<FSteps> Steps;
};
