/*
 * Gathers frame timings in one shared state: the newest frame for readers, and running sums that
 * become an averaged log line about once a second. RecordRender parks the draw and GPU times, and
 * RecordFrame, called after it for the same frame, joins them with the game-thread and whole-frame
 * times. RecordFrame does nothing while the display is off, and SetShown starts again from a blank
 * state. Pass timings sit in a separate record that switching leaves alone.
 */
#include "Core/StatUnit.h"

#include "Core/ConsoleVariables.h"
#include "Core/Log.h"
#include "Core/Str.h"

#include <algorithm>
#include <chrono>

namespace
{
struct FStatUnitState
{
    bool bShown = false;
    FStatUnitData Last;
    double PendingDraw = 0, PendingGpu = 0;
    // Sums over the second being logged.
    FStatUnitData Sum;
    // A second's average hides a hitch; its longest frame shows it.
    double LongestMs = 0;
    int32 Frames = 0;
    // Negative means no window is open yet; the first frame recorded after a switch opens it.
    double WindowStart = -1;
};

FStatUnitState& State()
{
    static FStatUnitState S;
    return S;
}

FPassTimingData& PassTiming()
{
    static FPassTimingData P;
    return P;
}
} // namespace

void StatUnit::RegisterCommands()
{
    IConsoleManager::Get().RegisterCommand(
        "stat",
        [](const std::vector<std::string>& Arguments)
        {
            const std::string What = Arguments.empty() ? std::string() : Str::ToLower(Arguments[0]);
            if (What == "unit")
            {
                SetShown(!IsShown());
                UE_LOG(LogEngine, Display, "stat unit %s", IsShown() ? "on" : "off");
                return;
            }
            UE_LOG(LogEngine, Warning, "Console: 'stat %s' is not kept here; only 'stat unit' is",
                   What.c_str());
        });
}

bool StatUnit::IsShown()
{
    return State().bShown;
}

void StatUnit::SetShown(bool bShown)
{
    FStatUnitState& S = State();
    // Replacing the whole state drops old sums, window and pending times, so a new run never
    // averages in earlier frames, and Get() answers zeros while off.
    S = FStatUnitState();
    S.bShown = bShown;
}

const FStatUnitData& StatUnit::Get()
{
    return State().Last;
}

double StatUnit::NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StatUnit::RecordRender(double DrawMs, double GpuMs)
{
    State().PendingDraw = DrawMs;
    State().PendingGpu = GpuMs;
}

void StatUnit::RecordFrame(double GameThreadMs, double FrameMs)
{
    FStatUnitState& S = State();
    if (!S.bShown)
    {
        return;
    }
    S.Last = {FrameMs, GameThreadMs, S.PendingDraw, S.PendingGpu};
    // Cleared once used, so a frame without a RecordRender call shows zero draw and GPU time
    // instead of repeating the last values.
    S.PendingDraw = S.PendingGpu = 0;
    S.Sum.FrameMs += S.Last.FrameMs;
    S.Sum.GameThreadMs += S.Last.GameThreadMs;
    S.Sum.DrawMs += S.Last.DrawMs;
    S.Sum.GpuMs += S.Last.GpuMs;
    S.LongestMs = std::max(S.LongestMs, FrameMs);
    ++S.Frames;
    const double Now = NowMs();
    if (S.WindowStart < 0)
    {
        S.WindowStart = Now;
    }
    if (Now - S.WindowStart >= 1000.0)
    {
        // At least 1, since this frame was counted above. 50 frames summing to 1000 ms log as
        // 20.00.
        const double N = S.Frames;
        UE_LOG(LogEngine, Log,
               "Stat unit (ms over %d frames): frame %.2f, game %.2f, draw %.2f, GPU %.2f, longest frame %.2f",
               S.Frames, S.Sum.FrameMs / N, S.Sum.GameThreadMs / N, S.Sum.DrawMs / N, S.Sum.GpuMs / N,
               S.LongestMs);
        S.Sum = FStatUnitData();
        S.LongestMs = 0;
        S.Frames = 0;
        // Restarts from now rather than the old start plus a second, so one long stall gives one
        // line and no backlog.
        S.WindowStart = Now;
    }
}

void StatUnit::RecordPassTiming(double PassesMs, double AfterSceneMs)
{
    FPassTimingData& P = PassTiming();
    P.PassesMs = PassesMs;
    P.AfterSceneMs = AfterSceneMs;
    ++P.Frames;
}

const FPassTimingData& StatUnit::GetPassTiming()
{
    return PassTiming();
}
