// Frame cost of the renderer at 1280 x 720 offscreen: the gray-box room and the Boss scene as the game
// draws them, and a stress scene of arena size (300 meshes, 70 point lights, fog, bloom, 6,000
// instanced glow planes and a full-screen post-process material). Only the engine's own headers, so
// bench/compare can build this file into an older tree; the arena's tide is in ArenaBench.cpp.
#include "BenchSupport.h"
#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Launch/EngineLoop.h"
#include "Render/PostProcessVolume.h"
#include "Render/Renderer.h"
#include "Render/Window.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>

namespace
{
void UseOffscreenWithoutDisplay()
{
    // An empty DISPLAY counts as unset. SDL reads the driver variable when its video starts, so
    // this has to run before a window is made; the last argument replaces a driver that was
    // already set.
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
}

double ProcessCpuSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    // User and kernel time are added over all threads of the process, so the result can grow
    // faster than the wall clock. With 2 s and 1 s in the seconds fields and 300,000 and 400,000
    // in the microsecond fields it returns 3.7.
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
           static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) * 1e-6;
}

std::string MakeTempDir()
{
    std::string Pattern = (std::filesystem::temp_directory_path() / "vordel-bench-XXXXXX").string();
    return mkdtemp(Pattern.data()) ? Pattern : std::string("/tmp");
}

} // namespace

// Boots the whole game, lets it settle, then times one Tick per benchmark iteration; how many
// frames that is comes from the benchmark's registration, not from here. The counters add what the
// library's mean hides: percentiles and CPU time per frame. A run that could not draw, or that
// changed world midway, is marked as an error instead of reporting a number.
void BenchSupport::RunGameFrames(benchmark::State& State, const std::string& MapURL,
                                 std::vector<std::string> Switches, int WarmFrames,
                                 const std::function<void()>& BeforeWarm)
{
    UseOffscreenWithoutDisplay();
    const std::string Saved = MakeTempDir();
    std::vector<std::string> Arguments = {MapURL,
                                          "-fps=60",
                                          "-ResX=1280",
                                          "-ResY=720",
                                          "-SavedDir=" + Saved,
                                          "-LogCmds=LogVordel Warning, LogEngine Warning"};
    for (const std::string& Extra : BenchSupport::ExtraEngineArguments())
    {
        Arguments.push_back(Extra);
    }
    Arguments.insert(Arguments.end(), Switches.begin(), Switches.end());
    FEngineLoop Loop;
    // A bench copied away from its tree finds no game to load and would time a black frame.
    if (!Loop.PreInit(Arguments) || !std::filesystem::is_directory(FPaths::ProjectContentDir()))
    {
        State.SkipWithError(("no game to draw: no Content/ in " + FPaths::ProjectDir() +
                             " (the bench finds its project above its own binary, else in the current folder)")
                                .c_str());
        return;
    }
    Loop.Init();
    // Checked ahead of the glFinish calls below, which need a current context.
    if (!GEngine->CanCapture())
    {
        State.SkipWithError("no OpenGL context");
        Loop.Exit();
        return;
    }
    if (BeforeWarm)
    {
        // The hook acts on a world that has already run a frame. This Tick comes on top of
        // WarmFrames: with 30 warm frames the first timed one is the 32nd Tick with a hook and the
        // 31st without. SceneBench.cpp adds the same one when it picks its screenshot frame, so
        // the two must change together.
        Loop.Tick();
        BeforeWarm();
    }
    for (int32 I = 0; I < WarmFrames; ++I)
    {
        Loop.Tick();
    }
    // Drains what the warm frames left queued, so the first timed frame does not pay for them.
    glFinish();
    // Kept only to be compared after the timing, never dereferenced, so it does no harm if that
    // world is gone by then.
    const UWorld* Timed = GEngine->GetCurrentWorld();
    std::vector<double> Milliseconds;
    // Read after the warm-up, so start and loading stay out of cpu_ms. 6 s of CPU over 300 frames
    // comes out as 20 ms a frame, which may exceed the wall time when several threads draw.
    const double CpuStart = ProcessCpuSeconds();
    for (auto _ : State)
    {
        const auto Start = std::chrono::steady_clock::now();
        Loop.Tick();
        // Without the wait the sample would cover only handing the commands to the driver, not the
        // drawing itself. The clock is read before push_back runs, so growth of the list is not in
        // the sample.
        glFinish();
        Milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    }
    // The CPU all threads spent a frame, llvmpipe's included: steadier than wall time on a busy machine.
    State.counters["cpu_ms"] =
        (ProcessCpuSeconds() - CpuStart) * 1000.0 / std::max<size_t>(Milliseconds.size(), 1);
    // SCENES_FRAMES_OUT=FILE keeps every timed frame's milliseconds, one a line, for a look at where in a
    // long stretch the dear frames fall.
    if (const char* Out = std::getenv("SCENES_FRAMES_OUT"); Out && *Out)
    {
        std::ofstream File(Out);
        for (const double Ms : Milliseconds)
        {
            File << Ms << "\n";
        }
    }
    State.counters["p50_ms"] = BenchSupport::Percentile(Milliseconds, 0.5);
    State.counters["p95_ms"] = BenchSupport::Percentile(Milliseconds, 0.95);
    // The driver's own choice (one thread a core) shows as 0.
    const char* Threads = std::getenv("LP_NUM_THREADS");
    // Text that is not a number reads as 0 as well.
    State.counters["lp_threads"] = Threads ? std::atoi(Threads) : 0;
    // A scene that moved on while timed measured two scenes and a map change.
    if (GEngine->GetCurrentWorld() != Timed)
    {
        State.SkipWithError("the scene changed while it was timed");
    }
    Loop.Exit();
    // With "-Screenshot=NAME -ExitAfterFrames=N" the moment's picture is kept for a before-and-after look.
    if (const char* Shots = std::getenv("VORDEL_BENCH_SHOTS"); Shots && *Shots)
    {
        std::error_code Error;
        // With an error code passed in, a run that took no screenshots gives an empty iteration
        // instead of an exception. The copying has to come before the saved folder is deleted.
        std::filesystem::create_directories(Shots, Error);
        for (const auto& Entry : std::filesystem::directory_iterator(Saved + "/Screenshots", Error))
        {
            std::filesystem::copy_file(Entry.path(), std::filesystem::path(Shots) / Entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing, Error);
        }
    }
    std::filesystem::remove_all(Saved);
}

namespace
{
using BenchSupport::RunGameFrames;

void BM_RenderGrayboxRoom(benchmark::State& State)
{
    RunGameFrames(State, "/Game/VordelDemo/Maps/M_Graybox?Scene=Nowhere");
}
// The fixed count makes every run time the same stretch of 300 frames, where the library would
// otherwise choose a count by speed. Real time is reported because drawing done on other threads
// or the GPU does not show in the main thread's CPU time.
BENCHMARK(BM_RenderGrayboxRoom)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// The boss fight on its deck, the player standing still.
void BM_RenderBossScene(benchmark::State& State)
{
    RunGameFrames(State, "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss");
}
BENCHMARK(BM_RenderBossScene)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// Drives the window, the renderer and a hand-made world directly, with no engine loop. The world
// is not ticked between frames, so each iteration draws the same still scene and the figure holds
// drawing only.
void BM_RenderStressScene(benchmark::State& State)
{
    UseOffscreenWithoutDisplay();
    // A project of the bench's own, holding the glow material and a post pass that reads every pixel.
    const std::string Project = MakeTempDir();
    std::filesystem::create_directories(Project + "/Content/Shaders");
    for (const char* Shader : {"M_VordelVfx_Glow.glsl", "BasicShapeMaterial.glsl"})
    {
        // Copied while FPaths still points at the game's project, so this must stay ahead of
        // SetProjectDir. A missing source file throws.
        std::filesystem::copy_file(FPaths::ProjectContentDir() + "Shaders/" + Shader,
                                   Project + "/Content/Shaders/" + Shader);
    }
    // The stream is a temporary and closes at the end of the statement, so the shader is complete
    // on disk before it is loaded. With Cell at 3, pixels 99, 100 and 101 all read the scene
    // colour at 100.5. The pass samples colour, stencil and depth, and brightens what carries
    // stencil 3.
    std::ofstream(Project + "/Content/Shaders/M_BenchPixelPost.glsl")
        << "// blend postprocess\n// param scalar Cell 3\n"
           "void MaterialSurface(inout FSurface S)\n{\n"
           "    vec2 Snapped = (floor(ScreenUV * ViewSize / Cell) + 0.5) * Cell / ViewSize;\n"
           "    S.Emissive = SampleSceneColor(Snapped).rgb;\n"
           "    if (SampleCustomStencil(ScreenUV) == 3u) S.Emissive *= 1.2;\n"
           "    S.Emissive *= SampleSceneDepth(ScreenUV) > 0.0 ? 1.0 : 0.0;\n}\n";
    // The project folder is process-wide and other benches share the process, so both ways out
    // after this point put the old one back.
    const std::string OldProject = FPaths::ProjectDir();
    FPaths::SetProjectDir(Project);

    FWindow Window;
    FRenderer Renderer;
    // The order matters: the renderer needs the context that the window creates, and the short
    // circuit skips it when there is no window.
    if (!Window.Create("RenderBench", 1280, 720, false) || !Renderer.Initialize())
    {
        State.SkipWithError("no OpenGL context");
        FPaths::SetProjectDir(OldProject);
        return;
    }
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Bench?Scene=Nowhere"));
    World->DispatchActorsBeginPlay();
    UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube");
    UStaticMesh* Plane = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane");
    UMaterialInterface* Shape =
        LoadObject<UMaterialInterface>(nullptr, "/Engine/BasicShapes/BasicShapeMaterial");
    // Twenty boxes a row and fifteen rows, 300 units apart. Box 47 is column 7 of row 2, so it
    // stands at (-900, -1400) with a height scale of 1 + 5 * 0.5 = 3.5.
    for (int32 I = 0; I < 300; ++I)
    {
        auto* Box =
            World->SpawnActor<AStaticMeshActor>(FVector((I % 20) * 300 - 3000, (I / 20) * 300 - 2000, 50));
        Box->GetStaticMeshComponent()->SetStaticMesh(Cube);
        Box->SetActorScale3D(FVector(1.5, 1.5, 1 + (I % 7) * 0.5));
        // Each box gets a material instance of its own, though only five different colours occur.
        Box->GetStaticMeshComponent()->CreateDynamicMaterialInstance(0, Shape)->SetVectorParameterValue(
            "Color", FLinearColor(0.2f + (I % 5) * 0.15f, 0.3f, 0.5f));
        // Every tenth box, 30 in all, is drawn into the custom depth; the value 3 set below is the
        // one the post pass tests for.
        Box->GetStaticMeshComponent()->SetRenderCustomDepth(I % 10 == 0);
        Box->GetStaticMeshComponent()->SetCustomDepthStencilValue(3);
    }
    // Ten lamps a row and seven rows, 600 units apart. With a radius of 900 neighbouring lights
    // overlap, so many surfaces are lit by several at once.
    for (int32 I = 0; I < 70; ++I)
    {
        auto* Lamp =
            World->SpawnActor<APointLight>(FVector((I % 10) * 600 - 3000, (I / 10) * 600 - 2000, 300));
        Lamp->GetComponent()->SetIntensity(400.f);
        Lamp->GetComponent()->SetAttenuationRadius(900.f);
        Lamp->GetComponent()->SetLightColor(FLinearColor(1, 0.6f + (I % 3) * 0.2f, 0.5f));
    }
    auto* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-40, 30, 0));
    Sun->GetComponent()->SetIntensity(3.f);
    World->SpawnActor(ASkyAtmosphere::StaticClass(), FTransform::Identity);
    World->SpawnActor<ASkyLight>();
    World->SpawnActor<AExponentialHeightFog>();
    auto* Field = World->SpawnActor<AStaticMeshActor>(FVector(0, 0, 400));
    auto* Planes = NewObject<UInstancedStaticMeshComponent>(Field);
    Field->AddInstanceComponent(Planes);
    Planes->SetupAttachment(Field->GetRootComponent());
    Planes->SetStaticMesh(Plane);
    // This /Game path is found in the bench's own project, so the glow shader must have been
    // copied there and the project folder switched before this line.
    Planes->SetMaterial(0, UMaterialInstanceDynamic::Create(
                               LoadObject<UMaterialInterface>(nullptr, "/Game/VFX/M_VordelVfx_Glow"), Field));
    // Makes room for six floats per instance, which has to happen before the values are written
    // below; slots 0 to 3 are filled.
    Planes->SetNumCustomDataFloats(6);
    Planes->RegisterComponent();
    for (int32 I = 0; I < 6000; ++I)
    {
        // A grid of 100 by 60 planes, 60 units apart, with height and angles cycling at different
        // lengths so that neighbours differ. Plane 250 lies at (0, -1680, 50) with pitch 70 and
        // yaw 250.
        const int32 Index = Planes->AddInstance(
            FTransform(FRotator(I % 90, I % 360, 0),
                       FVector((I % 100) * 60 - 3000, (I / 100) * 60 - 1800, I % 200), FVector(0.4)));
        Planes->SetCustomDataValue(Index, 0, 1.f);
        Planes->SetCustomDataValue(Index, 1, 0.8f);
        Planes->SetCustomDataValue(Index, 2, 0.5f);
        Planes->SetCustomDataValue(Index, 3, 0.6f);
    }
    auto* Volume = World->SpawnActor<APostProcessVolume>();
    // Unbound settings apply wherever the camera is, which matters because the view stands outside
    // the field. The intensity below takes effect only with its override flag set.
    Volume->bUnbound = true;
    Volume->Settings.bOverride_BloomIntensity = true;
    Volume->Settings.BloomIntensity = 1.f;
    Volume->Settings.AddBlendable(LoadObject<UMaterialInterface>(nullptr, "/Game/Post/M_BenchPixelPost"));

    FRenderFrameInput Input;
    Input.World = World;
    // The camera stands 1,200 units before the first row of boxes at x = -3000 and looks along the
    // field, tilted down by 20 degrees.
    Input.View.Location = FVector(-4200, 0, 1200);
    Input.View.Rotation = FRotator(-20, 0, 0);
    Input.Width = 1280;
    Input.Height = 720;
    std::deque<FCaptureRequest> None;
    std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
    for (auto _ : State)
    {
        Renderer.RenderFrame(Input, None, Captured);
        Window.SwapBuffers();
        // Waits for the drawing to end, so an iteration covers the whole frame and not just its
        // submission.
        glFinish();
    }
    State.counters["draws"] = Renderer.GetStats().DrawCalls;
    State.counters["instances"] = Renderer.GetStats().Instances;
    State.counters["lights"] = Renderer.GetStats().Lights;
    World->EndWorld(EEndPlayReason::Quit);
    UObject::FreeObject(World);
    // Put back before the temporary project is deleted, so the paths do not point at a folder that
    // is gone.
    FPaths::SetProjectDir(OldProject);
    std::filesystem::remove_all(Project);
}
// The library may choose the number of frames here, for at least 3 s of timing, because the scene
// stands still and no frame differs from the next.
BENCHMARK(BM_RenderStressScene)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
} // namespace
