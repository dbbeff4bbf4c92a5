// The walk check (-VordelTutorialTest): walks a real player through the tutorial or the dream and then
// the void as a player would, with the player's own move and look inputs, writes PASS and FAIL lines,
// screenshots, and Saved/AutoTest/tutorial_results.txt. The lines last the whole run across map loads, so the
// scene after the void checks the hand-off.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Framework/Subsystems.h"

#include <string>
#include <vector>

class AVordelDreamJungle;
class AVordelDreamMirror;
class AVordelDreamScene;
class AVordelPlayerCharacter;
class AVordelTutorialScene;
class AVordelVoidScene;

// The storage of the whole run: one walk may cross several worlds.
struct FVordelTutorialTestRun
{
    std::vector<std::string> Lines;
    int32 Passed = 0;
    int32 Failed = 0;
    // 0 at start, 1 once the tutorial or dream has led on, 2 once the void's exit door has opened.
    int32 Phase = 0;
    bool bViewReset = false;

    static FVordelTutorialTestRun& Get();
};

class UVordelTutorialTestSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelTutorialTestSubsystem, UWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
};

class AVordelTutorialTest : public AActor
{
    DECLARE_CLASS(AVordelTutorialTest, AActor)
public:
    AVordelTutorialTest();
    void Tick(float DeltaSeconds) override;

    void Check(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    void WriteResults();
    void TakeShot(const std::string& Name, bool bShowUI = false);
    void NextStep();
    void SetSubStep(int32 Number);
    void CheckHandOff();
    void TickVoid(AVordelPlayerCharacter* Player, AVordelVoidScene* Scene);
    void TickTutorial(AVordelPlayerCharacter* Player, AVordelTutorialScene* Scene);
    void TickDream(AVordelPlayerCharacter* Player, AVordelDreamScene* Scene);
    static FVector GetLensPoint(const AVordelTutorialScene* Scene);
    static std::string GetAutoTestDir();

    // Driving, through the player's own inputs.
    void SteerTo(AVordelPlayerCharacter* Player, const FVector& Point, float TopSpeed);
    void StopMove(AVordelPlayerCharacter* Player);
    static bool IsNear(const AVordelPlayerCharacter* Player, const FVector& Point, float Radius);
    static bool IsSettledAt(const AVordelPlayerCharacter* Player, const FVector& Point, float Radius);
    bool TurnView(AVordelPlayerCharacter* Player, float Yaw, float Pitch, float Tolerance);
    bool AimAt(AVordelPlayerCharacter* Player, const FVector& Point, float Tolerance);
    float FeetGap(const AVordelPlayerCharacter* Player) const;

    int32 Step = 0;
    int32 SubStep = 0;
    float StepStart = 0.f;
    float SubStepStart = 0.f;
    float StampTime = 0.f;
    FVector SavedLocation;
    float SavedHealth = 0.f;
    int32 SavedCount = 0;
    int32 SavedCrackCount = 0;
    int32 SavedPitCount = 0;
    int32 Index = 0;
    int32 Attempts = 0;
    bool bShotTaken = false;
    bool bSecondFlag = false;
    // Signs the look input is given with, turned over once a step is seen to turn the view away.
    float YawSign = 1.f;
    float PitchSign = 1.f;
    float LastYawError = 0.f;
    float LastPitchError = 0.f;
    bool bTurning = false;
    bool bFinished = false;
    float FinishTime = 0.f;

private:
    float Now() const;
    float StepTime() const { return Now() - StepStart; }
    float SubTime() const { return Now() - SubStepStart; }
    bool RunStation(AVordelPlayerCharacter* Player, AVordelVoidScene* Scene);
    void StepRide(AVordelPlayerCharacter* Player, AVordelVoidScene* Scene);
    // The dream's steps 6 to 8: the camera moment, the walkway, the exit door.
    void TickDreamCameraMoment(AVordelPlayerCharacter* Player, AVordelDreamScene* Scene,
                               AVordelDreamMirror* Mirror, AVordelDreamJungle* Jungle);
    void TickDreamWalkway(AVordelPlayerCharacter* Player, AVordelDreamJungle* Jungle);
    void TickDreamExit(AVordelPlayerCharacter* Player, AVordelDreamScene* Scene, AVordelDreamMirror* Mirror,
                       AVordelDreamJungle* Jungle);
};
