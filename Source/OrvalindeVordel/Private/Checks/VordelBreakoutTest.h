// The breakout check: with -VordelBreakoutTest it follows the story from the black area through the
// breakout cinematic into the boss scene's entry beat; with -VordelEndingTest it watches the false
// victory in the boss scene and walks the credits to the ending card. After the entry beat, in a run
// that draws, it drives the screen dissolve and three assemble runs by itself. A fresh actor lives in every
// world; the lines, counts and progress live for the whole run, and one results file covers it:
// Saved/BreakoutTest/results.txt, with its pictures beside it.
#pragma once

#include "Core/Name.h"
#include "Framework/Actor.h"

#include <string>

class AVordelBreakoutScene;

class AVordelBreakoutTest : public AActor
{
    DECLARE_CLASS(AVordelBreakoutTest, AActor)
public:
    AVordelBreakoutTest();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // "PASS: text  [detail]", or without the brackets when the detail is empty.
    static std::string FormatLine(bool bPassed, const std::string& Text, const std::string& Detail);
    void Check(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    void TakeShot(const std::string& Name);
    void TakeShiftShots(FName Scene);
    void WriteResults();

    void TickBreakout(AVordelBreakoutScene& Scene);
    void TickBossEntry();
    void TickScreenDissolve();
    void StartAssemble();
    void TickAssemble();
    void TickFalseVictory();
    void TickCredits();

    float Clock = 0.f;
    float NotedClock = -1.f;
    bool bStageStarted = false;
    bool bSequenceReported = false;
    bool bWindupChecked = false;
    bool bCutChecked = false;
    bool bParryPressed = false;
    bool bOutcomeChecked = false;
    bool bFlatteningShot = false;
    bool bAxeShot = false;
    bool bParryCheckShot = false;
    bool bHalfWayShot = false;
    bool bFrozenChecked = false;
    bool bTornOffChecked = false;
    bool bFadeInChecked = false;
    bool bWholeSkyChecked = false;
    int32 StageStep = 0;
    float StageClock = 0.f;
    int32 AssembleShotRow = 0;
    float AssembleSeconds = 2.6f;
    bool bClosedChecked = false;
    bool bShardsChecked = false;
    bool bMovingPictureChecked = false;
    bool bRestoreReducedEffects = false;
    int32 LastShiftCount = 0;
    int32 ShiftShotIndex = 0;
    double ShiftStartSeconds = 0;
    int32 EyeShots = 0;
    int32 FramesSinceEyeShot = 0;
    bool bCrackChecked = false;
    int32 SubStep = 0;

private:
    float Step = 0.f;
};
