// Tick functions and the groups the world ticks them in.
#pragma once

#include "Core/CoreTypes.h"

#include <vector>

enum ETickingGroup : uint8
{
    // UWorld::Tick runs the groups in this order, with timers, tickable subsystems and cameras
    // between TG_PostPhysics and TG_PostUpdateWork.
    TG_PrePhysics,
    TG_DuringPhysics,
    TG_PostPhysics,
    TG_PostUpdateWork,
    TG_NumGroups,
};

enum ELevelTick : uint8
{
    LEVELTICK_TimeOnly,
    LEVELTICK_ViewportsOnly,
    LEVELTICK_All,
    LEVELTICK_PauseTick,
};

enum class EEndPlayReason : uint8
{
    Destroyed,
    LevelTransition,
    EndPlayInEditor,
    RemovedFromWorld,
    Quit,
};

struct FTickFunction
{
    bool bCanEverTick = false;
    bool bStartWithTickEnabled = true;
    bool bTickEvenWhenPaused = false;
    ETickingGroup TickGroup = TG_PrePhysics;
    // Least world time in seconds between two runs; 0 runs it each frame.
    float TickInterval = 0.f;

    void SetTickFunctionEnable(bool bEnabled) { bEnabledState = bEnabled; }
    bool IsTickFunctionEnabled() const { return bEnabledState; }
    // Prerequisites tick first within the same group.
    void AddPrerequisite(FTickFunction* Other) { Prerequisites.push_back(Other); }
    const std::vector<FTickFunction*>& GetPrerequisites() const { return Prerequisites; }

    bool bEnabledState = true;
    // World time of the last run. Negative means it has not run yet, so the interval does not hold
    // back the first run.
    double LastTickTime = -1;

private:
    // Matched by address against the world's registered ticks; an unregistered one is passed over.
    std::vector<FTickFunction*> Prerequisites;
};

struct FActorTickFunction : FTickFunction
{
};

struct FActorComponentTickFunction : FTickFunction
{
};
