// The void hit check (-VordelVoidHitTest): strikes the void's things one by one, as a player would,
// and writes whether each sounds its material and breaks, shatters, slices, sparks or puts its candles
// out as it should, then writes Saved/VoidHitTest/results.txt and quits.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"

#include <functional>
#include <string>
#include <vector>

// Only pointers to the player and the reaction appear in this header, so forward declarations do
// and their full headers stay out of it.
class AVordelPlayerCharacter;
class UVordelHitReaction;

struct FVordelVoidHitStep
{
    std::string Name;
    float BudgetSeconds = 4.f;
    // Empty until a step is built; calling an empty std::function throws std::bad_function_call.
    std::function<bool(float)> Body;
};

// The subsystem spawns this actor in OnWorldBeginPlay. No reactions are registered at that moment,
// because the scan for props runs from the subsystem's Tick at least half a second later.
class AVordelVoidHitTest : public AActor
{
    DECLARE_CLASS(AVordelVoidHitTest, AActor)
public:
    using FFinder = std::function<UVordelHitReaction*()>;
    using FAfterCheck = std::function<bool(UVordelHitReaction*, float)>;

    AVordelVoidHitTest();
    void Tick(float DeltaSeconds) override;

    void Check(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    void AddStep(const std::string& Name, float Budget, std::function<bool(float)> Body);
    // The thing is named by a finder to call later rather than by a pointer, since its reaction
    // may not exist yet. After may be null and must be tested before it is called.
    void AddThingStep(const std::string& Title, FFinder Finder, int32 Approach, FName Cue, float Budget,
                      FAfterCheck After = nullptr, const FVector2D& Offset = FVector2D(0, 0));
    void BuildSteps();
    void TakeShot(const std::string& Name);
    AVordelPlayerCharacter* GetPlayer() const;
    UVordelHitReaction* FindTableChair() const;
    void StandBeforeThing(UVordelHitReaction* Reaction, int32 Approach, const FVector2D& Offset);
    void StandOffAndAim(UVordelHitReaction* Reaction);
    static bool IsWhole(const UVordelHitReaction* Reaction);
    void WriteResults();

    std::vector<FVordelVoidHitStep> Steps;
    // Starts one before the first index, so no step counts as current yet.
    int32 StepIndex = -1;
    double StepStart = 0.0;
    bool bNewStep = true;
    int32 Passed = 0;
    int32 Failed = 0;
    std::vector<std::string> Lines;
    bool bFinished = false;
    double QuitAt = 0.0;
    // Weak, so a reaction destroyed with its owner reads as null.
    TWeakObjectPtr<UVordelHitReaction> Current;
    int32 SoundsBefore = 0;
    int32 HitsBefore = 0;
    bool bSwung = false;
    bool bSounded = false;
    bool bLooked = false;
    bool bStoodOff = false;
    double SoundTime = 0.0;

private:
    FAfterCheck PiecesCheck(const std::string& Title, const std::string& Picture);
    void AimAt(AVordelPlayerCharacter* Player, const FVector& Point) const;
    double Now() const;
};
