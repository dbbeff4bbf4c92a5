// One figure's pose on the game thread: the player's figure sampled from its run clip and put into
// component space once a frame, as the engine does after the tick groups. Reported against its goal
// of 0.05 ms as a ratio (below 1 is within it).
#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"

#include <benchmark/benchmark.h>

#include <chrono>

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
} // namespace
