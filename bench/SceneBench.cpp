// Frame cost of every scene of the order at 1280 x 720 offscreen, each at a fixed moment (the fixed
// clock and the default random seed draw the same frames every run), held against the gray-box room of
// the same run (RenderBench.cpp). bench/scenes prints them as one table; bench/compare builds this file
// into an older tree too.
#include "BenchSupport.h"
#include "Arena/VordelBossFight.h"
#include "Boss/VordelBoss.h"
#include "Core/Ticker.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct FSceneMoment
{
    const char* Name;
    const char* Scene;
    // Frames drawn before the timing starts, and frames timed: together they stay inside the scene,
    // before it hands over to the next.
    int WarmFrames;
    int TimedFrames;
    std::function<void()> BeforeWarm;
};

// Turns the player to first person; in the tutorial this starts the turn, which is over long before
// the timing begins.
void ToFirstPerson(bool bImmediate, bool bFaceBoss)
{
    UWorld* World = GEngine->GetCurrentWorld();
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World);
    URealityComponent* Reality = Player ? Player->FindComponentByClass<URealityComponent>() : nullptr;
    if (!Reality || !Player->GetController())
    {
        return;
    }
    if (bImmediate)
    {
        Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
    }
    else
    {
        Reality->RequestMode(ERealityMode::FirstPerson3D);
    }
    float Yaw = 89.9f;
    if (std::vector<AVordelBoss*> Bosses = World->GetActorsOfClass<AVordelBoss>();
        bFaceBoss && !Bosses.empty())
    {
        Yaw = static_cast<float>((Bosses[0]->GetActorLocation() - Player->GetActorLocation()).Rotation().Yaw);
    }
    Player->GetController()->SetControlRotation(FRotator(0, Yaw, 0));
}

// Hands the scene's boss to the fight and starts her supper: the fight stages it in the dining room.
void StartSupper(bool b3D)
{
    UWorld* World = GEngine->GetCurrentWorld();
    std::vector<AVordelBoss*> Bosses = World ? World->GetActorsOfClass<AVordelBoss>() : std::vector<AVordelBoss*>();
    UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(World);
    if (Bosses.empty() || !Fight)
    {
        return;
    }
    if (b3D)
    {
        ToFirstPerson(true, true);
    }
    Fight->SetupFight(Bosses[0]);
    Bosses[0]->bAutoAttack = false;
    Bosses[0]->StartAttackById("B17_household_supper");
}

// SCENES_SHOTS=DIR keeps the picture of each row's middle timed frame as DIR/<row>.png, so a change
// can be held against the picture it drew before.
void ShootMiddleFrame(const FSceneMoment& Moment)
{
    const char* Dir = std::getenv("SCENES_SHOTS");
    if (!Dir || !*Dir)
    {
        return;
    }
    // SCENES_SHOT_FRAME=N takes the N-th timed frame instead, for a moment late in the row.
    const char* Frame = std::getenv("SCENES_SHOT_FRAME");
    const int32 Timed = Frame && *Frame ? std::atoi(Frame) : Moment.TimedFrames / 2;
    const int32 At = Moment.WarmFrames + Timed + (Moment.BeforeWarm ? 1 : 0);
    const std::string Path = std::string(Dir) + "/" + Moment.Name + ".png";
    auto Frames = std::make_shared<int32>(0);
    FTSTicker::GetCoreTicker().AddTicker(
        [Frames, At, Path](float)
        {
            if (++*Frames < At)
            {
                return true;
            }
            GEngine->RequestScreenshot(Path, true);
            return false;
        });
}

void RunScene(benchmark::State& State, const FSceneMoment& Moment)
{
    ShootMiddleFrame(Moment);
    BenchSupport::RunGameFrames(State, std::string("/Game/VordelDemo/Maps/M_Graybox?Scene=") + Moment.Scene,
                                {}, Moment.WarmFrames, Moment.BeforeWarm);
}

const int Registered = []
{
    static const FSceneMoment Moments[] = {
        // The logo's sheen is over.
        {"Title", "Title", 300, 300, {}},
        // The card before it moves on by itself at 4.5 s.
        {"Intro", "Intro", 30, 180, {}},
        // The exchange with her, her axe dash and the slowed time after it, before the fog hands over.
        {"Prologue", "Prologue", 30, 200, {}},
        {"Dream", "Dream", 120, 300, {}},
        {"Void", "Void", 120, 300, {}},
        // From the tear to the constellation.
        {"Breakout", "Breakout", 240, 300, {}},
        // As the flat side view is drawn today.
        {"BossSideView", "Boss", 30, 300, {}},
        {"Boss3D", "Boss", 30, 300, [] { ToFirstPerson(true, true); }},
        // At supper: the table lane of the dining room, the fork over it, before its first stab.
        {"BossSupper2D", "Boss", 40, 60, [] { StartSupper(false); }},
        {"BossSupper3D", "Boss", 40, 60, [] { StartSupper(true); }},
        {"Credits", "Credits", 120, 300, {}},
        {"Ending", "Ending", 120, 300, {}},
        {"TutorialLens", "Tutorial", 120, 300, {}},
        // The turn through the mirror done, facing the set.
        {"Tutorial3D", "Tutorial", 240, 300, [] { ToFirstPerson(false, false); }},
    };
    // SCENES_WARM_FRAMES=N and SCENES_TIMED_FRAMES=M move every row's timing to another stretch of its
    // scene (a later beat of a sequence), for a look at that stretch alone.
    static std::vector<FSceneMoment> Rows(std::begin(Moments), std::end(Moments));
    for (FSceneMoment& Row : Rows)
    {
        if (const char* Warm = std::getenv("SCENES_WARM_FRAMES"); Warm && *Warm)
        {
            Row.WarmFrames = std::atoi(Warm);
        }
        if (const char* Timed = std::getenv("SCENES_TIMED_FRAMES"); Timed && *Timed)
        {
            Row.TimedFrames = std::atoi(Timed);
        }
    }
    for (const FSceneMoment& Moment : Rows)
    {
        benchmark::RegisterBenchmark((std::string("BM_RenderScene/") + Moment.Name).c_str(),
                                     [&Moment](benchmark::State& State) { RunScene(State, Moment); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Moment.TimedFrames)
            ->UseRealTime();
    }
    return 0;
}();

} // namespace
