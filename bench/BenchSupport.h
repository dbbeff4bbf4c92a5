// What the benchmarks share: the engine arguments given on the bench's command line, the percentiles
// of per-frame wall times, and the game's whole frame timed.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace BenchSupport
{
std::vector<std::string>& ExtraEngineArguments();

// The whole game frame (world, widgets, drawing, present) with the renderer waited for, timed on the
// wall clock: llvmpipe draws on its own threads, so the main thread's CPU time would miss most of it.
// A fixed count of frames, so two builds compared in one run draw the same game. BeforeWarm runs after
// the first frame, before the WarmFrames.
void RunGameFrames(benchmark::State& State, const std::string& MapURL, std::vector<std::string> Switches = {},
                   int WarmFrames = 30, const std::function<void()>& BeforeWarm = {});

// The value below which Fraction of the samples lie (nearest rank); 0 for none.
inline double Percentile(std::vector<double> Samples, double Fraction)
{
    if (Samples.empty())
    {
        return 0;
    }
    std::sort(Samples.begin(), Samples.end());
    const size_t Rank = static_cast<size_t>(Fraction * static_cast<double>(Samples.size() - 1) + 0.5);
    return Samples[std::min(Rank, Samples.size() - 1)];
}
} // namespace BenchSupport
