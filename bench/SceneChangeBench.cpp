// The scene changes of a game walked from the title to the ending, headless and drawn offscreen: the
// longest frame of each change as the flow logs it. bench/scenes prints them as a table.
#include "BenchSupport.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Launch/EngineLoop.h"
#include "OrvalindeVordel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A new game from the title and every scene after it in the order, each left once it has stood shown
// for a second and a half (the intro card leaves by itself), up to the ending. A counter a change: its
// longest frame on the wall clock, as the flow logs it; and the frames drawn between the intro card and
// the prologue with neither over them.
void BM_SceneChanges(benchmark::State& State, bool bDrawn)
{
    if (bDrawn && (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")))
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    std::string Saved = (std::filesystem::temp_directory_path() / "vordel-bench-XXXXXX").string();
    Saved = mkdtemp(Saved.data()) ? Saved : std::string("/tmp");
    // The engine reads the first of a switch given twice, so the bench's own arguments go first and
    // its quiet log last: "-LogCmds=LogVordel Log" on the bench's command line shows the flow's lines.
    std::vector<std::string> Arguments = {"/Game/VordelDemo/Maps/M_Graybox?Scene=Title", "-fps=60",
                                          "-SavedDir=" + Saved};
    if (bDrawn)
    {
        Arguments.insert(Arguments.end(), {"-ResX=1280", "-ResY=720"});
    }
    else
    {
        Arguments.push_back("-nullrhi");
    }
    for (const std::string& Extra : BenchSupport::ExtraEngineArguments())
    {
        Arguments.push_back(Extra);
    }
    Arguments.push_back("-LogCmds=LogVordel Warning, LogEngine Warning");
    FEngineLoop Loop;
    Loop.PreInit(Arguments);
    Loop.Init();
    UWorld* World = GEngine->GetCurrentWorld();
    UVordelFlowSubsystem* Flow =
        World ? UVordelFlowSubsystem::GetFromGameInstance(World->GetGameInstance()) : nullptr;
    if (!Flow)
    {
        State.SkipWithError("no scene flow");
        Loop.Exit();
        return;
    }
    constexpr int ShownFrames = 90;
    constexpr int MostFrames = 60 * 60 * 4;
    double Longest = 0;
    for (auto _ : State)
    {
        int Logged = Flow->GetSceneChangesLogged();
        int Shown = 0;
        bool bEndingReached = false;
        for (int Frame = 0; Frame < MostFrames && !bEndingReached; ++Frame)
        {
            Loop.Tick();
            if (Flow->GetSceneChangesLogged() != Logged)
            {
                Logged = Flow->GetSceneChangesLogged();
                const FSceneChangeTiming& Change = Flow->GetLastSceneChange();
                const double Ms = Change.LongestFrameSeconds * 1000.0;
                State.counters[Change.From.ToString() + ">" + Change.To.ToString() + "_ms"] = Ms;
                Longest = std::max(Longest, Ms);
                if (Change.From == VordelScenes::Intro && Change.To == VordelScenes::Prologue)
                {
                    State.counters["intro_uncovered_frames"] = Change.UncoveredFrames;
                }
            }
            const bool bIdle = !Flow->IsTransitioning() && !Flow->IsSceneChangeTimed();
            Shown = bIdle ? Shown + 1 : 0;
            if (Shown < ShownFrames)
            {
                continue;
            }
            Shown = 0;
            const FName Scene = Flow->GetCurrentScene();
            if (Scene == VordelScenes::Ending)
            {
                bEndingReached = true;
            }
            else if (Scene == VordelScenes::Title)
            {
                Flow->PlaySlot(0);
            }
            else if (Scene != VordelScenes::Intro)
            {
                Flow->CompleteScene();
            }
        }
        if (!bEndingReached)
        {
            State.SkipWithError("the walk did not reach the ending");
        }
    }
    State.counters["longest_ms"] = Longest;
    Loop.Exit();
    std::filesystem::remove_all(Saved);
}
BENCHMARK_CAPTURE(BM_SceneChanges, Headless, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SceneChanges, Drawn, true)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
