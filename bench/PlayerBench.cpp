// The player's frame (movement, sweeps, camera) in the gray-box room, and one capsule sweep against a
// world of 500 boxes.
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Launch/EngineLoop.h"
#include "Physics/PhysicsScene.h"
#include "Player/VordelPlayerCharacter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
std::string MakeSavedDir()
{
    std::string Pattern = (std::filesystem::temp_directory_path() / "vordel-bench-XXXXXX").string();
    return mkdtemp(Pattern.data()) ? Pattern : std::string("/tmp");
}

// Only the player's own ticks: its logic, its movement, its reality camera and its profile.
void BM_PlayerFrame(benchmark::State& State)
{
    const std::string Saved = MakeSavedDir();
    FEngineLoop Loop;
    Loop.PreInit({"/Game/VordelDemo/Maps/M_Graybox?Graybox", "-nullrhi", "-fps=60", "-SavedDir=" + Saved,
                  "-LogCmds=LogVordel Warning, LogEngine Warning"});
    Loop.Init();
    Loop.Tick();
    // The bench depends on the gray-box map spawning a player, because the pointer is used
    // straight away.
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(GEngine->GetCurrentWorld());
    // Gathered once before the timing, so the search through the components costs the measured
    // frames nothing. The raw pointers hold because the engine loop does not tick again before
    // Exit.
    std::vector<UActorComponent*> Components;
    for (const auto& C : Player->GetComponents())
    {
        if (C.Get() && C->PrimaryComponentTick.bCanEverTick)
        {
            Components.push_back(C.Get());
        }
    }
    float Direction = 1.f;
    int32 Frame = 0;
    for (auto _ : State)
    {
        // Back and forth along the lane, jumping now and then, so floor finding and falling both run.
        if (++Frame % 90 == 0)
        {
            // At 1/60 s a step, 90 frames are 1.5 s: frames 1 to 89 run one way, frame 90 turns
            // round and jumps, frame 180 turns back and jumps again.
            Direction = -Direction;
            Player->InputJumpPressed();
        }
        Player->SetMoveInput(FVector2D(Direction, 0));
        // The actor and its components are ticked by hand instead of through Loop.Tick, so the
        // rest of the world and the drawing stay out of the figure. The fixed step keeps the
        // simulated path independent of how fast the machine runs.
        Player->Tick(1.f / 60.f);
        for (UActorComponent* C : Components)
        {
            C->TickComponent(1.f / 60.f, LEVELTICK_All, &C->PrimaryComponentTick);
        }
    }
    Loop.Exit();
    std::filesystem::remove_all(Saved);
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

void BM_CapsuleSweepAmong500Boxes(benchmark::State& State)
{
    // There is no engine loop in this bench: the world is made and started by hand, so it must
    // also be ended and freed by hand after the timing.
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Bench"));
    World->DispatchActorsBeginPlay();
    UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube");
    // A fixed seed lays out the same 500 boxes in every run of one build, so runs can be held
    // against each other.
    FRandomStream Random(7);
    for (int32 I = 0; I < 500; ++I)
    {
        auto* Box = World->SpawnActor<AStaticMeshActor>(FVector(
            Random.FRandRange(-5000, 5000), Random.FRandRange(-5000, 5000), Random.FRandRange(0, 800)));
        Box->GetStaticMeshComponent()->SetStaticMesh(Cube);
        Box->GetStaticMeshComponent()->SetCollisionProfileName("BlockAll");
        Box->SetActorScale3D(
            FVector(Random.FRandRange(0.5, 3), Random.FRandRange(0.5, 3), Random.FRandRange(0.5, 3)));
    }
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(34, 88);
    int32 Hits = 0;
    int32 I = 0;
    for (auto _ : State)
    {
        // The start walks a grid of 100 by 80 points, 100 units apart, and begins again after
        // 8,000 sweeps. For I = 250 the column is 50 and the row 2, which gives (0, -3800, 300).
        // Spreading the starts mixes hits with misses and crowded spots with empty ones.
        const FVector Start(-5000 + (I % 100) * 100.0, -4000 + (I / 100 % 80) * 100.0, 300);
        ++I;
        FHitResult Hit;
        Hits += World->SweepSingleByChannel(Hit, Start, Start + FVector(600, 200, -100), FQuat::Identity,
                                            ECC_Pawn, Capsule)
                    ? 1
                    : 0;
    }
    // Using the sum keeps the compiler from dropping the hit count as dead code.
    benchmark::DoNotOptimize(Hits);
    World->EndWorld(EEndPlayReason::Quit);
    UObject::FreeObject(World);
}
BENCHMARK(BM_CapsuleSweepAmong500Boxes)->Unit(benchmark::kMicrosecond);
} // namespace
