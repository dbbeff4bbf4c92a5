// Frame cost of the sea arena while the tide crosses, in the side view and in first person; of its
// side view drawn as the flat picture against the 3D set (-Arena2DOff); and with the claw arms under
// the sea, out and swaying, and lying down as the slam's stair, at 1280 x 720 offscreen; held against
// the gray-box room's frame of the same run (RenderBench.cpp). The arms out and the stair down should
// cost at most a quarter more than the arms under, and a claw's landing frame at most half again its
// neighbours.
#include "Arena/VordelArenaHazards.h"
#include "BenchSupport.h"
#include "Boss/VordelBoss.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Launch/EngineLoop.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace
{
// The sea arena mid-fight: the tide called at once, timed from the moment its first strip sets off
// (3.8 s in) while its three fronts, their sprays and splashes cross the deck.
void BM_RenderBossSceneWave(benchmark::State& State)
{
    BenchSupport::RunGameFrames(State, "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss",
                                {"-ArenaHazard=Wave", "-ArenaHazardFirst=0"}, 4 * 60);
}
BENCHMARK(BM_RenderBossSceneWave)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// The same tide seen in first person, the player turned to face the boss.
void BM_RenderBossSceneWaveFirstPerson(benchmark::State& State)
{
    BenchSupport::RunGameFrames(
        State, "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", {"-ArenaHazard=Wave", "-ArenaHazardFirst=0"},
        4 * 60,
        []()
        {
            UWorld* World = GEngine->GetCurrentWorld();
            auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(World, 0));
            URealityComponent* Reality = Player ? Player->FindComponentByClass<URealityComponent>() : nullptr;
            std::vector<AVordelBoss*> Bosses = World->GetActorsOfClass<AVordelBoss>();
            if (!Reality || Bosses.empty() || !Player->GetController())
            {
                return;
            }
            Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
            const FVector Toward = Bosses[0]->GetActorLocation() - Player->GetActorLocation();
            Player->GetController()->SetControlRotation(FRotator(0, Toward.Rotation().Yaw, 0));
        });
}
BENCHMARK(BM_RenderBossSceneWaveFirstPerson)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// The side view as the player sees it: the flat picture, with the 3D set out of the view.
void BM_RenderBossSideViewFlat(benchmark::State& State)
{
    BenchSupport::RunGameFrames(State, "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss");
}
BENCHMARK(BM_RenderBossSideViewFlat)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// The same frame with the flat picture left out: the 3D set drawn in the side view.
void BM_RenderBossSideViewArena2DOff(benchmark::State& State)
{
    BenchSupport::RunGameFrames(State, "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", {"-Arena2DOff"});
}
BENCHMARK(BM_RenderBossSideViewArena2DOff)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// The arena with its arms still under the sea: the measure the arms are held against.
void BM_RenderBossSceneArmsUnder(benchmark::State& State)
{
    BenchSupport::RunGameFrames(State, "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", {}, 3 * 60);
}
BENCHMARK(BM_RenderBossSceneArmsUnder)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// The eight arms out at once, swaying over the rim (the camera-side four stay under in the side view).
void BM_RenderBossSceneArmsOut(benchmark::State& State)
{
    BenchSupport::RunGameFrames(State, "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", {"-ArenaClawsOut"},
                                3 * 60);
}
BENCHMARK(BM_RenderBossSceneArmsOut)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// The slam's three claws lying down as the stair (they land 1.3 to 2.1 s in and lie for 8 s).
void BM_RenderBossSceneStairDown(benchmark::State& State)
{
    BenchSupport::RunGameFrames(State, "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss",
                                {"-ArenaHazard=ClawSlam", "-ArenaHazardFirst=0"}, 3 * 60);
}
BENCHMARK(BM_RenderBossSceneStairDown)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// The frames on which the slam's three claws land (their solids built, the player pushed out, the
// splash and the cue) against the four frames either side of each, from the arms out at once. One
// pass of the whole slam: landing_ms and neighbours_ms are means, landing_ratio the one to hold.
void BM_RenderBossClawLanding(benchmark::State& State)
{
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    std::string Saved = (std::filesystem::temp_directory_path() / "vordel-bench-XXXXXX").string();
    if (!mkdtemp(Saved.data()))
    {
        Saved = "/tmp";
    }
    std::vector<std::string> Arguments = {"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss",
                                          "-fps=60",
                                          "-ResX=1280",
                                          "-ResY=720",
                                          "-SavedDir=" + Saved,
                                          "-LogCmds=LogVordel Warning, LogEngine Warning",
                                          "-ArenaClawsOut",
                                          "-ArenaHazard=ClawSlam",
                                          "-ArenaHazardFirst=0"};
    for (const std::string& Extra : BenchSupport::ExtraEngineArguments())
    {
        Arguments.push_back(Extra);
    }
    FEngineLoop Loop;
    Loop.PreInit(Arguments);
    Loop.Init();
    if (!GEngine->CanCapture())
    {
        State.SkipWithError("no OpenGL context");
        Loop.Exit();
        return;
    }
    const auto Landed = []
    {
        const AVordelArenaHazards* Hazards = AVordelArenaHazards::Find(GEngine->GetCurrentWorld());
        int32 Count = 0;
        for (int32 I = 0; Hazards && I < static_cast<int32>(Hazards->ClawStrikes.size()); ++I)
        {
            Count += Hazards->ClawStrikes[I].bLanded ? 1 : 0;
        }
        return Count;
    };
    std::vector<double> Milliseconds;
    std::vector<bool> Landing;
    for (auto _ : State)
    {
        for (int32 Frame = 0; Frame < 60 * 6 && (Landed() < 3 || Landing.size() < 60 * 2); ++Frame)
        {
            const int32 Before = Landed();
            const auto Start = std::chrono::steady_clock::now();
            Loop.Tick();
            glFinish();
            Milliseconds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
            Landing.push_back(Landed() > Before);
        }
    }
    double LandingSum = 0, NeighbourSum = 0;
    int32 Landings = 0, Neighbours = 0;
    for (size_t I = 0; I < Milliseconds.size(); ++I)
    {
        if (!Landing[I])
        {
            continue;
        }
        LandingSum += Milliseconds[I];
        ++Landings;
        for (size_t J = I >= 4 ? I - 4 : 0; J <= I + 4 && J < Milliseconds.size(); ++J)
        {
            if (!Landing[J])
            {
                NeighbourSum += Milliseconds[J];
                ++Neighbours;
            }
        }
    }
    if (Landings < 3)
    {
        State.SkipWithError("the slam's claws did not all land");
    }
    State.counters["landing_ms"] = Landings ? LandingSum / Landings : 0.0;
    State.counters["neighbours_ms"] = Neighbours ? NeighbourSum / Neighbours : 0.0;
    State.counters["landing_ratio"] =
        Neighbours && NeighbourSum > 0.0 ? (LandingSum / Landings) / (NeighbourSum / Neighbours) : 0.0;
    Loop.Exit();
    std::filesystem::remove_all(Saved);
}
BENCHMARK(BM_RenderBossClawLanding)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
