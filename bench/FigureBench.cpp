// One figure's pose on the game thread: the player's figure sampled from its run clip and put into
// component space once a frame, as the engine does after the tick groups. Reported against its goal
// of 0.05 ms as a ratio (below 1 is within it). And the Boss scene at 1280 x 720 offscreen with the
// pixel look held off, then on, the second as a ratio to the first, in one run.
#include "BenchSupport.h"
#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Launch/EngineLoop.h"
#include "Visuals/VordelPixelLook.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace
{
void BM_FigurePose(benchmark::State& State)
{
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Bench?Scene=Nowhere"));
    World->DispatchActorsBeginPlay();
    const std::string Figure = "/Game/VordelDemo/Art/Characters/Player/SK_VordelPlayer";
    auto* Mesh = LoadObject<USkeletalMesh>(nullptr, Figure);
    auto* Clip = LoadObject<UAnimSequence>(nullptr, Figure + ".Run");
    if (!Mesh || !Clip)
    {
        State.SkipWithError("the player's figure is missing");
        return;
    }
    AActor* Actor = World->SpawnActor<AActor>(FVector::ZeroVector);
    auto* Body = NewObject<USkeletalMeshComponent>(Actor);
    Actor->AddInstanceComponent(Body);
    Actor->SetRootComponent(Body);
    Body->RegisterComponent();
    Body->SetSkeletalMesh(Mesh);
    Body->PlayAnimation(Clip, true);
    double Seconds = 0.0;
    int64 Frames = 0;
    for (auto _ : State)
    {
        const auto Start = std::chrono::steady_clock::now();
        USkinnedMeshComponent::RefreshAllPoses(World, 1.f / 60.f);
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        ++Frames;
    }
    State.counters["PoseMs"] = Frames ? Seconds * 1000.0 / static_cast<double>(Frames) : 0.0;
    State.counters["RatioToGoal"] = Frames ? Seconds * 1000.0 / static_cast<double>(Frames) / 0.05 : 0.0;
    World->EndWorld(EEndPlayReason::Quit);
    UObject::FreeObject(World);
}
BENCHMARK(BM_FigurePose)->Unit(benchmark::kMicrosecond);

// The Boss scene's middle frame with the look held off, measured first; the look-on run reports
// against it.
double GLookOffFrameMs = 0;

// Argument: 0 the pixel look held off, 1 held on.
void BM_BossSceneLook(benchmark::State& State)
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
                                          "-LogCmds=LogVordel Warning, LogEngine Warning"};
    for (const std::string& Extra : BenchSupport::ExtraEngineArguments())
    {
        Arguments.push_back(Extra);
    }
    FEngineLoop Loop;
    Loop.PreInit(Arguments);
    Loop.Init();
    UWorld* World = GEngine ? GEngine->GetCurrentWorld() : nullptr;
    UVordelPixelLook* Look = World ? UVordelPixelLook::Get(World) : nullptr;
    if (!GEngine->CanCapture() || !Look)
    {
        State.SkipWithError("no OpenGL context or no pixel look");
        Loop.Exit();
        return;
    }
    const bool bOn = State.range(0) != 0;
    Look->ModeOverride = bOn ? 1 : 0;
    for (int32 I = 0; I < 30; ++I)
    {
        Loop.Tick();
    }
    glFinish();
    std::vector<double> Milliseconds;
    for (auto _ : State)
    {
        const auto Start = std::chrono::steady_clock::now();
        Loop.Tick();
        glFinish();
        Milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    }
    const double Middle = BenchSupport::Percentile(Milliseconds, 0.5);
    if (!bOn)
    {
        GLookOffFrameMs = Middle;
    }
    State.counters["p50_ms"] = Middle;
    State.counters["p95_ms"] = BenchSupport::Percentile(Milliseconds, 0.95);
    // The goal: the look costs at most 1.3 times the frame without it.
    State.counters["x_look_off"] = GLookOffFrameMs > 0 ? Middle / GLookOffFrameMs : 0;
    Loop.Exit();
    std::filesystem::remove_all(Saved);
}
BENCHMARK(BM_BossSceneLook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();
} // namespace
