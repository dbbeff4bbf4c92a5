// The real and the virtual clock, and the application's frame time.
#include "Core/Time.h"

#include <chrono>

uint64 GFrameCounter = 0;

namespace
{
struct FClockState
{
    bool bFixed = false;
    double FixedSeconds = 0;
};

FClockState& GetClockState()
{
    static FClockState State;
    return State;
}

// Counted from the first reading, so the values stay small and keep their precision.
double RealSeconds()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point Start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - Start).count();
}

double DeltaTime = 1.0 / 30.0;
double CurrentTime = 0;
bool bIsUnattended = false;
} // namespace

double FPlatformTime::Seconds()
{
    const FClockState& State = GetClockState();
    return State.bFixed ? State.FixedSeconds : RealSeconds();
}

void FPlatformTime::SetFixedClock(bool bFixed)
{
    FClockState& State = GetClockState();
    if (bFixed && !State.bFixed)
    {
        // The virtual clock goes on from the real one, so no reading ever goes backwards.
        State.FixedSeconds = RealSeconds();
    }
    State.bFixed = bFixed;
}

bool FPlatformTime::IsFixedClock()
{
    return GetClockState().bFixed;
}

void FPlatformTime::AdvanceFixedClock(double DeltaSeconds)
{
    GetClockState().FixedSeconds += DeltaSeconds;
}

double FApp::GetDeltaTime()
{
    return DeltaTime;
}

// The loop sets each frame's delta once, so the application's time is the sum of the deltas.
void FApp::SetDeltaTime(double Seconds)
{
    DeltaTime = Seconds;
    CurrentTime += Seconds;
}

double FApp::GetCurrentTime()
{
    return CurrentTime;
}

bool FApp::IsUnattended()
{
    return bIsUnattended;
}

void FApp::SetUnattended(bool bUnattended)
{
    bIsUnattended = bUnattended;
}
