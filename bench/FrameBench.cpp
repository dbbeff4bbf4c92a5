// Start-up and frame cost of the headless game in the gray-box room.
#include "Launch/EngineLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Both benches here boot from this one list, so the boot figure and the frame figure describe the
// same map and the same settings.
std::vector<std::string> HeadlessArguments(const std::string& SavedDir)
{
    return {"/Game/VordelDemo/Maps/M_Graybox?Graybox", "-nullrhi", "-fps=60", "-SavedDir=" + SavedDir,
            "-LogCmds=LogVordel Warning, LogEngine Warning"};
}

std::string MakeSavedDir()
{
    // mkdtemp writes the real name over the six X's in place, so it needs a writable buffer, and
    // Pattern holds the finished path afterwards.
    std::string Pattern = (std::filesystem::temp_directory_path() / "vordel-bench-XXXXXX").string();
    return mkdtemp(Pattern.data()) ? Pattern : std::string("/tmp");
}

// Engine start, game instance and subsystems, the first map built, and its first frame.
void BM_BootToFirstFrame(benchmark::State& State)
{
    const std::string Saved = MakeSavedDir();
    for (auto _ : State)
    {
        FEngineLoop Loop;
        Loop.PreInit(HeadlessArguments(Saved));
        Loop.Init();
        Loop.Tick();
        // Shutdown is left out of the figure. The loop object is built and destroyed inside the
        // iteration with the clock running, so those two costs do count.
        State.PauseTiming();
        Loop.Exit();
        State.ResumeTiming();
    }
    std::filesystem::remove_all(Saved);
}
BENCHMARK(BM_BootToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_GrayboxFrame(benchmark::State& State)
{
    const std::string Saved = MakeSavedDir();
    FEngineLoop Loop;
    Loop.PreInit(HeadlessArguments(Saved));
    Loop.Init();
    // Half a second of game time at 60 frames a second passes untimed, which keeps the dear first
    // frames out of the average.
    for (int32 I = 0; I < 30; ++I)
    {
        Loop.Tick();
    }
    for (auto _ : State)
    {
        Loop.Tick();
    }
    Loop.Exit();
    std::filesystem::remove_all(Saved);
}
BENCHMARK(BM_GrayboxFrame)->Unit(benchmark::kMicrosecond);
} // namespace
