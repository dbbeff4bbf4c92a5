// The sea arena's hazard check: with -VordelArenaTest in the Boss scene it puts a boss of its own that
// does nothing by herself in place of the scene's, checks how the claw arms were built, then runs its
// cases one after another (the arms coming out, the claw slam and its stair, the smash and the footing
// on each claw, the barrage), each case with its own time budget, and writes
// Saved/ArenaTest/results_fps<N>.txt. -ArenaTestOnly=a;b keeps the cases whose names hold a piece;
// -ArenaTestShots takes the cases' pictures.
#pragma once

#include "VordelCheck.h"
#include "VordelFighting.h"

#include <functional>
#include <string>
#include <vector>

class ACameraActor;
class AVordelArenaDirector;
class AVordelArenaFlat;
class AVordelArenaHazards;
class AVordelBoss;
class AVordelPlayerCharacter;
struct FAttackTiming;

// One case: its set-up, run once as it starts, and its step, run every later frame with the seconds
// since the case began until it answers true.
struct FVordelArenaTestCase
{
    std::string Name;
    std::function<void()> SetUp;
    std::function<bool(float)> Step;
    float BudgetSeconds = 45.f;
};

class AVordelArenaHazardTest : public AVordelCheck
{
    DECLARE_CLASS(AVordelArenaHazardTest, AVordelCheck)
public:
    AVordelArenaHazardTest();

    // The tide's front is rising into view: the water the sheet must show.
    static bool IsFrontComing(const AVordelArenaHazards& Hazards);
    // The water sheet exists and is drawn.
    static bool IsWaterSheetShown(const AVordelArenaHazards& Hazards);
    // Water of the hazards stands somewhere along the lane.
    static bool IsTideOnDeck(const AVordelArenaHazards& Hazards);
    // Keeps the cases whose names hold one of the pieces of Filter (parted by ';', letters compared
    // without case); an empty filter keeps none.
    static std::vector<FVordelArenaTestCase> FilterCases(std::vector<FVordelArenaTestCase> Cases,
                                                         const std::string& Filter);

    // "PASS: [case] text -- detail", the case "setup" before the first case starts.
    void Check(bool bPassed, const std::string& Text, const std::string& Detail = std::string());

protected:
    bool FindActors() override;
    std::vector<FStep> BuildSteps() override;
    std::string DescribeMissingSetup() const override;
    void OnStepTimedOut(int32 Step, int32 Phase, float ElapsedSeconds) override;
    std::string FormatSummary() const override;

private:
    void SetUpRun();
    std::vector<FVordelArenaTestCase> BuildCases();
    void AddArmsCases(std::vector<FVordelArenaTestCase>& Cases);
    void AddClawSlamCases(std::vector<FVordelArenaTestCase>& Cases);
    void AddSlamThenWaveCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddWaveAndBarrageCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddShieldCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddClawSlam3DCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddViewCases(std::vector<FVordelArenaTestCase>& Cases);
    void AddWaveCases(std::vector<FVordelArenaTestCase>& Cases);
    void AddDivideCases(std::vector<FVordelArenaTestCase>& Cases);
    void AddStairByNameCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddSmashCases(std::vector<FVordelArenaTestCase>& Cases);
    void AddStairAfterSmashCases(std::vector<FVordelArenaTestCase>& Cases);
    void AddFootingCases(std::vector<FVordelArenaTestCase>& Cases);
    void AddClawBarrageCases(std::vector<FVordelArenaTestCase>& Cases);
    // The flat picture, the turns between it and 3D, the ledges, and the water's company.
    void AddWaveAndDivideCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddCollapsingStairCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddWaterQuestionsCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddLedgesCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddFlatViewCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddTurnCase(std::vector<FVordelArenaTestCase>& Cases);
    void AddBossSlamCases(std::vector<FVordelArenaTestCase>& Cases);
    void StartCase(const FVordelArenaTestCase& Case);
    void EndCase();

    // What the cases use.
    void PlacePlayer(const FVector& Location, bool b3D);
    void NextStage();
    float StageSeconds() const;
    bool IsNewStage();
    bool RequestHazard(const char* Name, AActor* Requester);
    void HandleDefenseOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack);
    int32 CountOutcomes(EDefenseOutcome Outcome) const;
    int32 CountArmsUp(bool bNearSide) const;
    bool AreSlamClawsDown() const;
    float ShellAt(const FVector2D& Place) const;
    FVector2D ClawPlace(int32 Index) const;
    std::string Where() const;
    void ShotOnce(const std::string& Name);
    // One shot "<Prefix>_<n>" for each of the thresholds the share has passed, falling or rising.
    void ShotsAtShares(const std::string& Prefix, float Share, const std::vector<float>& Thresholds,
                       bool bFalling, int32 FirstNumber = 1);
    // The share of the camera's picture that the shown claw arms cover, 1 with the camera inside one.
    float MeasureClawViewShare() const;
    // The picture's camera, only under -ArenaTestShots; the end of every case gives the view back.
    void ShowTestCamera(const FVector& Location, const FVector& LookAt, float FieldOfView);

    TWeakObjectPtr<AVordelArenaHazards> Hazards;
    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    TWeakObjectPtr<AVordelArenaDirector> Arena;
    TWeakObjectPtr<AVordelArenaFlat> Flat;
    TWeakObjectPtr<AVordelBoss> TestBoss;
    TWeakObjectPtr<ACameraActor> TestCamera;

    float SavedBossHealth = 12.f;
    FVector TestBossPlace = FVector(900, 0, 150);
    std::string CaseName = "setup";
    int32 CaseCount = 0;
    float CaseStartTime = 0.f;
    int32 Stage = 0;
    int32 LastStageSetUp = -1;
    float StageStartTime = 0.f;
    std::vector<EDefenseOutcome> Outcomes;
    float DamageSum = 0.f;
    float FloorHeight = 90.f;
    float ScratchA = 0.f;
    float ScratchB = 0.f;
    FVector StartLocation = FVector::ZeroVector;
    bool bCaseFlag = false;
    // The view cases' own: the claws' largest share of the view and the time they spent over 60 % of
    // it, when her slam's claws first showed, and the flat picture's eye as it came back.
    float LargestViewShare = 0.f;
    float SecondsOverShare = 0.f;
    float ClawsShownTime = -1.f;
    float LargestEyeStep = 0.f;
    FVector LastEye = FVector::ZeroVector;
    bool bTurnAsked = false;
    int32 ShotCounter = 0;
    std::vector<std::string> ShotsTaken;
    bool bSetUpDone = false;
    bool bShotsWanted = false;
    int32 FixedFrameRate = 0;
};
