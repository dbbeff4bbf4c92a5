// The bench's entry: the machine it ran on goes into the report's context, and arguments the benchmark
// library does not know (such as "-r.PassTiming=1") are handed to the engine runs.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <thread>

namespace
{
std::string CpuModel()
{
    std::ifstream Info("/proc/cpuinfo");
    for (std::string Line; std::getline(Info, Line);)
    {
        if (Line.rfind("model name", 0) == 0 && Line.find(':') != std::string::npos)
        {
            return Line.substr(Line.find(':') + 2);
        }
    }
    return "unknown";
}
} // namespace

std::vector<std::string>& BenchSupport::ExtraEngineArguments()
{
    static std::vector<std::string> Arguments;
    return Arguments;
}

int main(int Argc, char** Argv)
{
    benchmark::Initialize(&Argc, Argv);
    for (int I = 1; I < Argc; ++I)
    {
        BenchSupport::ExtraEngineArguments().emplace_back(Argv[I]);
    }
    benchmark::AddCustomContext("cpu", CpuModel());
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
