// Frame cost of the sea arena while the tide crosses, in the side view and in first person, and of its
// side view drawn as the flat picture against the 3D set (-Arena2DOff), at 1280 x 720 offscreen; held
// against the gray-box room's frame of the same run (RenderBench.cpp).
#include "BenchSupport.h"
#include "Boss/VordelBoss.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <benchmark/benchmark.h>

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

} // namespace
