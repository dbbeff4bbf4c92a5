// The dream actors check: with -VordelDreamActorsTest in the "DreamActors" gallery it tries each crab
// and prop one situation at a time and writes Saved/DreamActors/results.txt (summary first); with
// -VordelDreamActorsShots it takes one picture of each actor at its telling moment instead.
#pragma once

#include "Framework/Actor.h"
#include "Framework/Subsystems.h"
#include "VordelCheckReport.h"

#include <functional>
#include <string>
#include <vector>

class AVordelDreamEnemy;
class AVordelPlayerCharacter;

struct FVordelDreamActorsStep
{
    std::string Name;
    float BudgetSeconds = 1.f;
    // Called with the step time; true when the step is over.
    std::function<bool(float)> Run;
};

class AVordelDreamActorsTest : public AActor
{
    DECLARE_CLASS(AVordelDreamActorsTest, AActor)
public:
    AVordelDreamActorsTest();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    void AddStep(const std::string& Name, float BudgetSeconds, std::function<bool(float)> Run);
    void Report(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    void Finish();
    // "PASS text : detail", or without " : " when the detail is empty.
    static std::string FormatLine(bool bPassed, const std::string& Text, const std::string& Detail);
    static FVordelCheckReportStyle MakeStyle();

    static AVordelPlayerCharacter* GetPlayerPawn(const UObject* WorldContext);
    void PlacePlayer(float X, float Facing = 1.f, float Y = 0.f);
    void RefillPlayer();
    void TakeShot(const std::string& Name);
    void AddEnemyShot(const std::string& Id, float OffsetX, const std::string& Shot,
                      std::function<bool(const AVordelDreamEnemy&)> Ready);
    // StepInX, when given, is where the player walks on once the view has settled: a prop that
    // wakes under the player (the falling rock) is then still waking when the picture is taken.
    void AddPropShot(const std::string& Shot, std::function<float()> StandX, std::function<bool()> Ready,
                     std::function<float()> StepInX = {});

    void BuildChecks();
    void BuildShots();

    std::vector<FVordelDreamActorsStep> Steps;
    int32 StepIndex = -1;
    double StepStartSeconds = 0.0;
    bool bRestartStepClock = true;
    FVordelCheckReport Results{MakeStyle()};
    bool bShots = false;
    bool bFinished = false;
    double QuitAtSeconds = 0.0;
    float StampSeconds = 0.f;
    int32 SavedCount = 0;
    int32 SavedContacts = 0;
    bool bLatched = false;

private:
    AVordelDreamEnemy* Enemy(const std::string& Id) const;
    float Secure() const;
    float Max() const;
    void AddParryStep(const std::string& Name, const std::string& Id, const std::string& Label);
    void AddPogoStep(const std::string& Name, int32 ExpectedHealth, const std::string& Label);
    // A step with the crab Id and the player (both there when Run is called); without either it is over.
    void AddCrabStep(const std::string& Name, float BudgetSeconds, const std::string& Id,
                     std::function<bool(AVordelDreamEnemy*, AVordelPlayerCharacter*, float)> Run);
    // A sword strike at the crab from Gap cm before it (the player refilled first when asked), judged
    // 0.4 s later; the crab's health before the strike is kept in SavedCount.
    void AddSwordStep(const std::string& Name, const std::string& Id, float Gap, bool bRefill,
                      std::function<void(const AVordelDreamEnemy&)> Judge);
    // The player refilled and standing Gap cm before the crab's home until its strike lands on him,
    // judged Wait seconds after.
    void AddStrikeStep(const std::string& Name, const std::string& Id, float Gap, float Wait,
                       std::function<void(const AVordelDreamEnemy&)> Judge);
};

// Spawns the dream actors check in a world that asks for it.
class UVordelDreamActorsWorldSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelDreamActorsWorldSubsystem, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;
};
