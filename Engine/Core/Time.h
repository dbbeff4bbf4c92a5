// Clocks. Under -fps=N every frame advances time by exactly 1/N, the high-resolution clock included.
#pragma once

#include "Core/CoreTypes.h"

struct FPlatformTime
{
    // Seconds on the high-resolution clock; virtual under a fixed frame rate.
    static double Seconds();
    // Tests and the fixed frame rate drive the clock by hand.
    static void SetFixedClock(bool bFixed);
    static void AdvanceFixedClock(double DeltaSeconds);
    // True under a fixed frame rate, where every frame is one step of the virtual clock.
    static bool IsFixedClock();
};

struct FApp
{
    static double GetDeltaTime();
    static void SetDeltaTime(double Seconds);
    static double GetCurrentTime();
    // The run has no one to answer dialogs: -nullrhi, an automated check, or CI.
    static bool IsUnattended();
    static void SetUnattended(bool bUnattended);
    static const char* GetProjectName() { return "OrvalindeVordel"; }
};

extern uint64 GFrameCounter;
