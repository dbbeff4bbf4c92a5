/*
 * Starts one thread that sleeps until Deadline plus Grace on the steady clock, then logs an error
 * and calls EndRun on that same thread. Stop sets bStopping under the lock, wakes the thread and
 * joins it, so a run that ends in time leaves no message.
 */
#include "Launch/Watchdog.h"

#include "Core/Log.h"

#include <chrono>
#include <cstdlib>

double FWatchdog::Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void FWatchdog::Start(double Deadline, double LimitSeconds, double Grace, FEndRun EndRun)
{
    // Assigning over a joinable std::thread terminates the process, so an earlier watch is joined
    // first.
    Stop();
    bStopping = false;
    if (!EndRun)
    {
        // Nothing the game thread holds can be trusted while it is stuck: no destructors, no
        // writes; the log has its lines already, as it flushes each one.
        EndRun = [] { std::_Exit(4); };
    }
    Thread = std::thread(
        [this, Deadline, LimitSeconds, Grace, EndRun = std::move(EndRun)]
        {
            using namespace std::chrono;
            const auto Due = steady_clock::time_point(
                duration_cast<steady_clock::duration>(duration<double>(Deadline + Grace)));
            std::unique_lock<std::mutex> Guard(Lock);
            if (Wake.wait_until(Guard, Due, [this] { return bStopping; }))
            {
                return;
            }
            Guard.unlock();
            UE_LOG(LogEngine, Error,
                   "Engine: the run passed -ExitAfterSeconds=%.1f and has not stopped %.1f s after it; "
                   "stopping it",
                   LimitSeconds, Grace);
            EndRun();
        });
}

void FWatchdog::Stop()
{
    if (!Thread.joinable())
    {
        return;
    }
    {
        // Under the lock the flag cannot change between the waiter's check and its sleep, which
        // would lose the wake-up.
        std::lock_guard<std::mutex> Guard(Lock);
        bStopping = true;
    }
    Wake.notify_all();
    Thread.join();
}
