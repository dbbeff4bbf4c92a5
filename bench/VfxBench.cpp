// Cost of the effect field in the gray-box room at 1280 x 720 offscreen: a frame with 6,000 live
// planes (4,000 timed ones from bursts held alive, 2,000 warning planes redrawn every frame) against
// the same frame with none, and one update of those planes against the empty frame, both in one run.
#include "BenchSupport.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/World.h"
#include "Launch/EngineLoop.h"
#include "Visuals/VordelVfx.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace
{
// The empty room's middle frame, measured first; the later benchmarks report against it.
double GEmptyFrameMs = 0;

std::string MakeTempDir()
{
    std::string Pattern = (std::filesystem::temp_directory_path() / "vordel-bench-XXXXXX").string();
    return mkdtemp(Pattern.data()) ? Pattern : std::string("/tmp");
}

struct FRoom
{
    FEngineLoop Loop;
    std::string Saved = MakeTempDir();
    AVordelVfxField* Field = nullptr;
    FVector Centre = FVector::ZeroVector;

    bool Open()
    {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        std::vector<std::string> Arguments = {"/Game/VordelDemo/Maps/M_Graybox?Graybox",
                                              "-fps=60",
                                              "-ResX=1280",
                                              "-ResY=720",
                                              "-SavedDir=" + Saved,
                                              "-LogCmds=LogVordel Warning, LogEngine Warning"};
        for (const std::string& Extra : BenchSupport::ExtraEngineArguments())
        {
            Arguments.push_back(Extra);
        }
        Loop.PreInit(Arguments);
        Loop.Init();
        if (!GEngine->CanCapture())
        {
            return false;
        }
        for (int32 I = 0; I < 30; ++I)
        {
            Loop.Tick();
        }
        UWorld* World = GEngine->GetCurrentWorld();
        UVordelVfxDirector* Director = World ? UVordelVfxDirector::Get(World) : nullptr;
        Field = Director ? Director->GetField() : nullptr;
        APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
        if (Controller && Controller->GetPawn())
        {
            Centre = Controller->GetPawn()->GetActorLocation();
        }
        return Field != nullptr;
    }

    // Bursts of glowing dots around the player that outlive the run.
    void FillTimed(int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            const int32 Burst = I / 40;
            FVordelVfxInstance Plane;
            Plane.Location = Centre + FVector((Burst % 10) * 60 - 300, 0, (Burst / 10) * 30 + (I % 40) * 2);
            Plane.Velocity = FVector((I % 7) - 3, 0, (I % 5) - 2);
            Plane.StartSize = Plane.EndSize = FVector2D(12, 12);
            Plane.StartColor = Plane.EndColor = FLinearColor(1, 0.7f, 0.3f, 0.6f);
            Plane.Lifetime = 1e6f;
            Plane.Shape = (I % 2) ? EVordelVfxShape::Dot : EVordelVfxShape::Ring;
            Field->AddInstance(Plane);
        }
    }

    // A frame's warning planes: ground rings and sectors, as a telegraph draws them.
    void AddFramePlanes(int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            FVordelVfxInstance Plane;
            Plane.Location = Centre + FVector((I % 50) * 16 - 400, (I / 50) * 4 - 80, -80);
            Plane.Direction = FVector(1, 0, 0);
            Plane.StartSize = Plane.EndSize = FVector2D(60, 60);
            Plane.StartColor = Plane.EndColor = FLinearColor(1, 0.3f, 0.1f, 0.4f);
            Plane.Shape = (I % 2) ? EVordelVfxShape::Ring : EVordelVfxShape::Fan;
            Plane.Facing = EVordelVfxFacing::Ground;
            Field->AddFrameInstance(Plane);
        }
    }

    ~FRoom()
    {
        Loop.Exit();
        std::filesystem::remove_all(Saved);
    }
};

// The whole game frame with the renderer waited for, on the wall clock (llvmpipe draws on its own
// threads). Argument: live planes, two thirds timed and one third warning planes.
void BM_VfxFieldFrame(benchmark::State& State)
{
    FRoom Room;
    if (!Room.Open())
    {
        State.SkipWithError("no OpenGL context or no effect field");
        return;
    }
    const int32 Planes = static_cast<int32>(State.range(0));
    const int32 Frame = Planes / 3;
    Room.FillTimed(Planes - Frame);
    glFinish();
    std::vector<double> Milliseconds;
    for (auto _ : State)
    {
        Room.AddFramePlanes(Frame);
        const auto Start = std::chrono::steady_clock::now();
        Room.Loop.Tick();
        glFinish();
        Milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    }
    const double Middle = BenchSupport::Percentile(Milliseconds, 0.5);
    if (Planes == 0)
    {
        GEmptyFrameMs = Middle;
    }
    State.counters["p50_ms"] = Middle;
    State.counters["p95_ms"] = BenchSupport::Percentile(Milliseconds, 0.95);
    State.counters["glow_planes"] = Room.Field->LastGlowCount;
    State.counters["soft_planes"] = Room.Field->LastSoftCount;
    // The goal: at most 1.5 times the empty room's frame.
    State.counters["x_empty_frame"] = GEmptyFrameMs > 0 ? Middle / GEmptyFrameMs : 0;
}
BENCHMARK(BM_VfxFieldFrame)->Arg(0)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// One update of 6,000 live planes, without the rest of the frame.
void BM_VfxFieldUpdate(benchmark::State& State)
{
    FRoom Room;
    if (!Room.Open())
    {
        State.SkipWithError("no OpenGL context or no effect field");
        return;
    }
    Room.FillTimed(4000);
    FVordelVfxView View;
    View.CameraLocation = Room.Centre - FVector(0, 1200, -100);
    std::vector<double> Milliseconds;
    for (auto _ : State)
    {
        State.PauseTiming();
        Room.AddFramePlanes(2000);
        State.ResumeTiming();
        const auto Start = std::chrono::steady_clock::now();
        Room.Field->UpdateField(1.f / 60.f, View);
        Milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    }
    const double Middle = BenchSupport::Percentile(Milliseconds, 0.5);
    State.counters["p50_ms"] = Middle;
    // The goal: at most a twentieth of the empty room's frame measured above.
    State.counters["x_empty_frame"] = GEmptyFrameMs > 0 ? Middle / GEmptyFrameMs : 0;
}
BENCHMARK(BM_VfxFieldUpdate)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
} // namespace
