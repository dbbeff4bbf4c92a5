// The -ExitAfterSeconds watchdog ends a run whose game thread never comes back from its frame.
#include "Launch/EngineLoop.h"
#include "Launch/Watchdog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
// Death tests read standard error; the log writes to standard output.
class FErrorEcho : public FLogSink
{
public:
    void Write(const FLogCategory&, ELogVerbosity, const std::string& Line) override
    {
        std::fprintf(stderr, "%s\n", Line.c_str());
    }
};
} // namespace

TEST(WatchdogTest, LetsARunThatStoppedInTimeGoWithoutAWord)
{
    FLogRecorder Log;
    bool bEnded = false;
    FWatchdog Watchdog;
    Watchdog.Start(FWatchdog::Now() + 0.2, 0.2, 0.1, [&bEnded] { bEnded = true; });
    Watchdog.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(bEnded);
    EXPECT_TRUE(Log.Lines.empty());
}

TEST(WatchdogDeathTest, AFrameThatNeverReturnsEndsTheProcessWithItsError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FTempFolder Saved;
    EXPECT_EXIT(
        {
            static FErrorEcho Echo;
            FLog::AddSink(&Echo);
            FEngineLoop Loop;
            Loop.PreInit({"-nullrhi", "-fps=60", "-SavedDir=" + Saved.Path, "-ExitAfterSeconds=0.5"});
            for (;;)
            {
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        },
        testing::ExitedWithCode(4), "passed -ExitAfterSeconds=0.5 .*stopping it");
}
