// An hour of play in the gray-box room, headless, with the keys mashed the whole time: the resident set
// after the first minute and at the end, so memory that grows with input shows as the gap between them.
#include "BenchSupport.h"
#include "Core/Log.h"
#include "Launch/EngineLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
double ResidentMegabytes()
{
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
    {
        if (Line.rfind("VmRSS:", 0) == 0)
        {
            return std::strtod(Line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

// VORDEL_SOAK_TRACE=FILE: every second's resident set and every log line the game writes, each with
// the frame and the resident set it was written at, so a step in memory can be put beside what the game
// was doing. The game logs at its own verbosity then, not only its warnings.
class FSoakTrace : public FLogSink
{
public:
    explicit FSoakTrace(const std::string& Path) : Out(Path) { FLog::AddSink(this); }
    ~FSoakTrace() override { FLog::RemoveSink(this); }
    void Write(const FLogCategory& Category, ELogVerbosity, const std::string& Line) override
    {
        Out << Frame << ' ' << ResidentMegabytes() << ' ' << Category.GetName() << ": " << Line << '\n';
    }
    void Second(int InFrame)
    {
        Frame = InFrame;
        Out << Frame << ' ' << ResidentMegabytes() << " RSS\n";
        Out.flush();
    }

    int Frame = 0;

private:
    std::ofstream Out;
};

// Taps of attack, jump, dash and parry and longer holds of the moves, a few a second, from a fixed seed
// so every run plays the same hour.
void WriteMashScript(const std::string& Path, double Seconds)
{
    struct FLine
    {
        double Seconds;
        bool bPress;
        const char* Key;
    };
    const char* const Keys[] = {"J", "SpaceBar", "LeftShift", "F", "A", "D"};
    std::mt19937 Random(7);
    std::uniform_int_distribution<int> PickKey(0, 5);
    std::uniform_real_distribution<double> Tap(0.03, 0.12), Hold(0.1, 0.8), Gap(0.05, 0.25);
    std::vector<FLine> Lines;
    for (double At = 0.5; At < Seconds; At += Gap(Random))
    {
        const int Key = PickKey(Random);
        const double Length = Key >= 4 ? Hold(Random) : Tap(Random);
        Lines.push_back({At, true, Keys[Key]});
        Lines.push_back({At + Length, false, Keys[Key]});
    }
    std::stable_sort(Lines.begin(), Lines.end(),
                     [](const FLine& A, const FLine& B) { return A.Seconds < B.Seconds; });
    std::ofstream Out(Path);
    for (const FLine& Line : Lines)
    {
        Out << Line.Seconds << (Line.bPress ? " press " : " release ") << Line.Key << '\n';
    }
}

void BM_SoakWithMashing(benchmark::State& State)
{
    constexpr int Fps = 60;
    constexpr int MinuteFrames = 60 * Fps;
    // VORDEL_SOAK_MINUTES=N plays a shorter run while tracing; the goal is read on the hour.
    const char* Minutes = std::getenv("VORDEL_SOAK_MINUTES");
    const int RunFrames = (Minutes && std::atoi(Minutes) > 0 ? std::atoi(Minutes) : 60) * MinuteFrames;
    std::string Saved = (std::filesystem::temp_directory_path() / "vordel-soak-XXXXXX").string();
    Saved = mkdtemp(Saved.data()) ? Saved : std::string("/tmp");
    const std::string Script = Saved + "/mash.txt";
    // The hour's script even for a shorter run, so the runs differ only in where they stop.
    WriteMashScript(Script, 60 * 60 + 10);
    std::vector<std::string> Arguments = {"/Game/VordelDemo/Maps/M_Graybox?Graybox",
                                          "-nullrhi",
                                          "-fps=" + std::to_string(Fps),
                                          "-SavedDir=" + Saved,
                                          "-InputScript=" + Script};
    const char* TracePath = std::getenv("VORDEL_SOAK_TRACE");
    std::unique_ptr<FSoakTrace> Trace;
    if (TracePath && *TracePath)
    {
        Trace = std::make_unique<FSoakTrace>(TracePath);
    }
    else
    {
        Arguments.push_back("-LogCmds=LogVordel Warning, LogEngine Warning, LogInput Warning");
    }
    for (const std::string& Extra : BenchSupport::ExtraEngineArguments())
    {
        Arguments.push_back(Extra);
    }
    FEngineLoop Loop;
    Loop.PreInit(Arguments);
    Loop.Init();
    double AfterMinute = 0;
    double Highest = 0;
    for (auto _ : State)
    {
        for (int Frame = 1; Frame <= RunFrames; ++Frame)
        {
            Loop.Tick();
            if (Trace)
            {
                Trace->Frame = Frame;
                if (Frame % Fps == 0)
                {
                    Trace->Second(Frame);
                }
            }
            if (Frame % MinuteFrames == 0)
            {
                const double Now = ResidentMegabytes();
                Highest = std::max(Highest, Now);
                if (Frame == MinuteFrames)
                {
                    AfterMinute = Now;
                }
                const int Minute = Frame / MinuteFrames;
                if (Minute % 10 == 0)
                {
                    State.counters["rss_min" + std::to_string(Minute) + "_mb"] = Now;
                }
            }
        }
    }
    const double AtEnd = ResidentMegabytes();
    State.counters["rss_after_minute_mb"] = AfterMinute;
    State.counters["rss_end_mb"] = AtEnd;
    State.counters["rss_growth_mb"] = AtEnd - AfterMinute;
    State.counters["rss_highest_mb"] = std::max(Highest, AtEnd);
    Loop.Exit();
    std::filesystem::remove_all(Saved);
}
BENCHMARK(BM_SoakWithMashing)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
