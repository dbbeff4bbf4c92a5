// What the benchmarks share: the engine arguments given on the bench's command line, and the
// percentiles of per-frame wall times.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace BenchSupport
{
std::vector<std::string>& ExtraEngineArguments();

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
