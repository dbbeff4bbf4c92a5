// The -ExitAfterSeconds watchdog: a thread of its own, so a run past its time is ended even while its
// game thread is stuck in a frame that never returns.
#pragma once

#include "Core/CoreTypes.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class FWatchdog
{
public:
    // What ends the run once its frame is overdue; by default the process, with status 4.
    using FEndRun = std::function<void()>;

    FWatchdog() = default;
    FWatchdog(const FWatchdog&) = delete;
    FWatchdog& operator=(const FWatchdog&) = delete;
    ~FWatchdog() { Stop(); }

    // Watches a run allowed LimitSeconds that ends at Deadline, seconds on the steady clock (as
    // FWatchdog::Now). The game thread stops by itself at the end of the frame that finds the deadline
    // passed; Grace seconds after it, a run that has not called Stop is ended by EndRun.
    void Start(double Deadline, double LimitSeconds, double Grace, FEndRun EndRun = {});
    // The run ended; the thread goes without a word.
    void Stop();

    static double Now();

private:
    std::thread Thread;
    std::mutex Lock;
    std::condition_variable Wake;
    bool bStopping = false;
};
