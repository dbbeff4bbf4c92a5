// One figure's pose on the game thread: the player's figure sampled from its run clip and put into
// component space once a frame, as the engine does after the tick groups. Reported against its goal
// of 0.05 ms as a ratio (below 1 is within it). And the Boss scene at 1280 x 720 offscreen, its frames
// taking turns three ways in one run: the figures drawn as static meshes in their reference pose, as
// the game draws them (skinned and posed), and so with the pixel look on; the last two as ratios to the
// first, and the poses of the game's own figures against the 0.05 ms goal.
#include "BenchSupport.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/MeshComponents.h"
#include "Framework/MeshImport.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Launch/EngineLoop.h"
#include "Visuals/VordelPixelLook.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sys/resource.h>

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

// Every skinned figure of the world drawn, while shown, as its file's static import instead: that mesh
// lands where the reference pose does, so a frame with these differs from the game's only by the
// skinning and the posing. Shown, the skinned component leaves the world (unregistered: neither posed
// nor drawn) and a static mesh component attached to it takes its place, going where the figure goes
// and taking the figure's materials and drawing flags as the game set them. Hidden again, each goes
// back. The figure's bones stay as they were, so what hangs from them and a pose set bone by bone
// survive the turn.
class FStaticFigures
{
public:
    // False, with Error set, when a figure has no static import that matches it.
    bool Show(UWorld& World, std::string& Error)
    {
        // Figures the game destroyed take their stand-ins with them.
        for (auto It = StandIns.begin(); It != StandIns.end();)
        {
            if (It->Figure.Get() && It->Stand.Get())
            {
                ++It;
                continue;
            }
            if (UStaticMeshComponent* Stand = It->Stand.Get())
            {
                Stand->DestroyComponent();
            }
            Known.erase(It->Key);
            It = StandIns.erase(It);
        }
        for (AActor* Actor : World.GetActors())
        {
            std::vector<USkinnedMeshComponent*> Figures;
            Actor->GetComponents(Figures);
            for (USkinnedMeshComponent* Figure : Figures)
            {
                if (Figure->IsRegistered() && Figure->GetSkinnedAsset() && !Known.count(Figure) &&
                    !AddStandIn(*Actor, *Figure, Error))
                {
                    return false;
                }
            }
        }
        for (const FStandIn& StandIn : StandIns)
        {
            Mirror(*StandIn.Figure.Get(), *StandIn.Stand.Get());
            StandIn.Stand->RegisterComponent();
            StandIn.Figure->UnregisterComponent();
        }
        return true;
    }

    void Hide()
    {
        for (const FStandIn& StandIn : StandIns)
        {
            if (USkinnedMeshComponent* Figure = StandIn.Figure.Get(); Figure && StandIn.Stand.Get())
            {
                StandIn.Stand->UnregisterComponent();
                Figure->RegisterComponent();
            }
        }
    }

private:
    struct FStandIn
    {
        const USkinnedMeshComponent* Key = nullptr;
        TWeakObjectPtr<USkinnedMeshComponent> Figure;
        TWeakObjectPtr<UStaticMeshComponent> Stand;
    };

    bool AddStandIn(AActor& Actor, USkinnedMeshComponent& Figure, std::string& Error)
    {
        UStaticMesh* Import = ImportOf(*Figure.GetSkinnedAsset(), Error);
        if (!Import)
        {
            return false;
        }
        auto* Stand = NewObject<UStaticMeshComponent>(&Actor);
        Stand->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Stand->SetStaticMesh(Import);
        Stand->SetupAttachment(&Figure);
        Actor.AddInstanceComponent(Stand);
        Known.insert(&Figure);
        StandIns.push_back({&Figure, &Figure, Stand});
        return true;
    }

    // The static import of the file the mesh was loaded from, checked to hold the same triangles in
    // the same sections.
    UStaticMesh* ImportOf(const USkeletalMesh& Mesh, std::string& Error)
    {
        if (auto Found = Imports.find(&Mesh); Found != Imports.end())
        {
            return Found->second;
        }
        const std::string File = FileOf(Mesh);
        UStaticMesh* Import = File.empty() ? nullptr : ImportStaticMeshFromGltf(File, "BenchStaticFigure");
        auto SameSections = [&]()
        {
            const std::vector<FStaticMeshSection> A = Import->GetSections(), B = Mesh.GetSections();
            return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                              [](const FStaticMeshSection& X, const FStaticMeshSection& Y)
                              {
                                  return X.FirstIndex == Y.FirstIndex && X.NumIndices == Y.NumIndices &&
                                         X.MaterialIndex == Y.MaterialIndex;
                              });
        };
        if (!Import || Import->GetPositions() != Mesh.Positions || Import->GetIndices() != Mesh.Indices ||
            !SameSections())
        {
            Error = "no static import matches the figure " + Mesh.GetName() + " (" + File + ")";
            return nullptr;
        }
        Imports[&Mesh] = Import;
        return Import;
    }

    // The .gltf or .glb under Content/ whose loaded asset is Mesh; empty when none is.
    static std::string FileOf(const USkeletalMesh& Mesh)
    {
        const std::string GameRoot = "/Game/";
        for (const std::string& Path : GetLoadedAssetPaths())
        {
            std::string Stem;
            if (!Str::StartsWithIgnoreCase(Path, GameRoot) || LoadObject<UObject>(nullptr, Path) != &Mesh ||
                !FPaths::ResolveInside(FPaths::ProjectContentDir(), Path.substr(GameRoot.size()), Stem,
                                       "Figure"))
            {
                continue;
            }
            for (const char* Extension : {".gltf", ".glb"})
            {
                if (FPaths::FileExists(Stem + Extension))
                {
                    return Stem + Extension;
                }
            }
        }
        return {};
    }

    static void Mirror(const USkinnedMeshComponent& Figure, UStaticMeshComponent& Stand)
    {
        Stand.bRenderInMainPass = Figure.bRenderInMainPass;
        Stand.bRenderInDepthPass = Figure.bRenderInDepthPass;
        Stand.CastShadow = Figure.CastShadow;
        Stand.bRenderCustomDepth = Figure.bRenderCustomDepth;
        Stand.CustomDepthStencilValue = Figure.CustomDepthStencilValue;
        Stand.bOwnerNoSee = Figure.bOwnerNoSee;
        Stand.bOnlyOwnerSee = Figure.bOnlyOwnerSee;
        Stand.bVisibleInSceneCaptureOnly = Figure.bVisibleInSceneCaptureOnly;
        Stand.TranslucencySortPriority = Figure.TranslucencySortPriority;
        Stand.BoundsScale = Figure.BoundsScale;
        Stand.LightingChannels = Figure.LightingChannels;
        Stand.SetOverlayMaterial(Figure.GetOverlayMaterial());
        for (int32 I = 0; I < std::min(Figure.GetNumMaterials(), Stand.GetNumMaterials()); ++I)
        {
            if (Stand.GetMaterial(I) != Figure.GetMaterial(I))
            {
                Stand.SetMaterial(I, Figure.GetMaterial(I));
            }
        }
        Stand.SetHiddenInGame(false);
        Stand.SetVisibility(Figure.IsVisible());
        Stand.MarkRenderStateDirty();
    }

    std::map<const USkeletalMesh*, UStaticMesh*> Imports;
    std::vector<FStandIn> StandIns;
    // The figures with a stand-in, by address (a figure is unregistered while its stand-in shows).
    std::set<const USkinnedMeshComponent*> Known;
};

double ProcessCpuSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
           static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) * 1e-6;
}

// Every figure of the world posed Frames times over, as the engine does once a frame: the wall time
// for each skeletal mesh component (the poseable parts' share counted in), in milliseconds.
double PoseMsPerFigure(UWorld& World, int32 Frames, int32& OutFigures)
{
    OutFigures = 0;
    for (AActor* Actor : World.GetActors())
    {
        std::vector<USkeletalMeshComponent*> Figures;
        Actor->GetComponents(Figures);
        for (USkeletalMeshComponent* Figure : Figures)
        {
            OutFigures += Figure->IsRegistered() && Figure->GetSkinnedAsset();
        }
    }
    const auto Start = std::chrono::steady_clock::now();
    for (int32 I = 0; I < Frames; ++I)
    {
        USkinnedMeshComponent::RefreshAllPoses(&World, 1.f / 60.f);
    }
    const double Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    return OutFigures > 0 ? Ms / Frames / OutFigures : 0;
}

// The frames take turns, so a busy machine weighs on the three alike.
enum class EFigureDraw : int32
{
    Static,
    Skinned,
    SkinnedWithLook,
    Count,
};

void BM_BossSceneFigures(benchmark::State& State)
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
    FStaticFigures StaticFigures;
    std::string Error;
    // The turn is set before the frame's tick, out of the time measured.
    auto Turn = [&](EFigureDraw Draw)
    {
        Look->ModeOverride = Draw == EFigureDraw::SkinnedWithLook ? 1 : 0;
        if (Draw == EFigureDraw::Static)
        {
            return StaticFigures.Show(*World, Error);
        }
        StaticFigures.Hide();
        return true;
    };
    constexpr int32 Kinds = static_cast<int32>(EFigureDraw::Count);
    // The figures appear on the first frames; the warm turns load and upload the static imports.
    for (int32 I = 0; I < 10 * Kinds; ++I)
    {
        if (!Turn(static_cast<EFigureDraw>(I % Kinds)))
        {
            State.SkipWithError(Error.c_str());
            Loop.Exit();
            return;
        }
        Loop.Tick();
    }
    glFinish();
    std::vector<double> Milliseconds[Kinds];
    double CpuSeconds[Kinds] = {};
    int32 Block = 0;
    // Each iteration is one turn of a few frames; its first frame is not counted, as a change of turn
    // may cost something of its own.
    constexpr int32 TurnFrames = 3;
    for (auto _ : State)
    {
        const int32 Kind = Block++ % Kinds;
        for (int32 I = 0; I < TurnFrames; ++I)
        {
            if (!Turn(static_cast<EFigureDraw>(Kind)))
            {
                State.SkipWithError(Error.c_str());
                break;
            }
            const double CpuStart = ProcessCpuSeconds();
            const auto Start = std::chrono::steady_clock::now();
            Loop.Tick();
            glFinish();
            if (I > 0)
            {
                Milliseconds[Kind].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                        .count());
                CpuSeconds[Kind] += ProcessCpuSeconds() - CpuStart;
            }
        }
    }
    StaticFigures.Hide();
    // A frame's middle wall time, and the CPU all threads spent on it (llvmpipe's too): the steadier of
    // the two on a busy machine.
    double WallMs[Kinds], CpuMs[Kinds];
    for (int32 Kind = 0; Kind < Kinds; ++Kind)
    {
        WallMs[Kind] = BenchSupport::Percentile(Milliseconds[Kind], 0.5);
        CpuMs[Kind] =
            CpuSeconds[Kind] * 1000.0 / static_cast<double>(std::max<size_t>(Milliseconds[Kind].size(), 1));
    }
    auto Ratio = [](double Value, double Base) { return Base > 0 ? Value / Base : 0; };
    const int32 Static = static_cast<int32>(EFigureDraw::Static);
    const int32 Skinned = static_cast<int32>(EFigureDraw::Skinned);
    const int32 WithLook = static_cast<int32>(EFigureDraw::SkinnedWithLook);
    State.counters["static_ms"] = WallMs[Static];
    State.counters["skinned_ms"] = WallMs[Skinned];
    State.counters["look_ms"] = WallMs[WithLook];
    // The goals: skinned figures at most 1.1 times the static ones; with the look too, at most 1.3.
    State.counters["skinned_x_static"] = Ratio(WallMs[Skinned], WallMs[Static]);
    State.counters["look_x_static"] = Ratio(WallMs[WithLook], WallMs[Static]);
    State.counters["cpu_skinned_x_static"] = Ratio(CpuMs[Skinned], CpuMs[Static]);
    State.counters["cpu_look_x_static"] = Ratio(CpuMs[WithLook], CpuMs[Static]);
    // What the look alone adds to the game's frame.
    State.counters["look_x_look_off"] = Ratio(WallMs[WithLook], WallMs[Skinned]);
    // And a figure's pose, at most 0.05 ms of the game thread.
    int32 Figures = 0;
    const double PoseMs = PoseMsPerFigure(*World, 600, Figures);
    State.counters["figures"] = Figures;
    State.counters["pose_ms"] = PoseMs;
    State.counters["pose_x_goal"] = PoseMs / 0.05;
    Loop.Exit();
    std::filesystem::remove_all(Saved);
}
// 60 turns of each kind: 120 frames counted apiece.
BENCHMARK(BM_BossSceneFigures)->Unit(benchmark::kMillisecond)->Iterations(3 * 60)->UseRealTime();
} // namespace
