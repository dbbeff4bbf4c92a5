// The world subsystem that starts the movement tools named on the command line: the web movement
// check (-VordelWebMoveTest), the pan capture (-VordelPanCapture) and the pogo check (-VordelPogoTest).
//
// The web movement check plays each reference run of SourceAssets/WebMovementRef on the Classic2D
// profile, step by step, on a flat floor with a wall far from the level, and compares the player's x
// and feet height after every step with the recorded ones in art pixels (4 cm). A case within one
// pixel passes; one that is off by a pixel or more, or whose files cannot be read, fails. The results
// go to Saved/WebMoveTest/results.txt, and the game ends with the report's status.
//
// -WebMoveRecord plays the same inputs and writes our own path, frame by frame, to
// Saved/WebMoveTest/record/<case>.json instead of comparing: run at -fps=120 (one step a frame), it
// makes the reference runs again (tools/webmoveref/make).
#pragma once

#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "VordelCheck.h"

#include <string>
#include <vector>

class AVordelPlayerCharacter;
class UBoxComponent;
class UVordelMovementProfile;

class UVordelWebMoveTestSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelWebMoveTestSubsystem, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;
};

// The recorded key presses and releases of one recording step.
struct FVordelWebMoveInputStep
{
    int32 Step = 0;
    std::vector<std::string> Press;
    std::vector<std::string> Release;
};

// One case's two files: what is pressed from where, and the path it gave.
struct FVordelWebMoveReference
{
    std::string Description;
    // Where the recording starts, in pixels (y grows downward; the feet stand at y + 26).
    float StartX = 0.f;
    float StartY = 0.f;
    // +1 faces right, -1 left.
    float Face = 1.f;
    int32 SettleSteps = 30;
    // Recording steps after the start that the recorder writes; only the recorder reads it.
    int32 RecordSteps = 0;
    std::vector<FVordelWebMoveInputStep> Inputs;
    // x and feet y in pixels, one a recording step from step 0 (the start) on.
    std::vector<FVector2D> Frames;

    // Reads <Folder><Name>.input.json and, unless bInputOnly, <Name>.json. False, with the reason in
    // OutError, when a file is missing or broken, "start" is not an object of numbers, or fewer than
    // two frames were recorded (the recorder instead needs a "steps" of at least 1).
    bool Read(const std::string& Folder, const std::string& Name, bool bInputOnly, std::string& OutError);
};

class AVordelWebMoveTestActor : public AVordelCheck
{
    DECLARE_CLASS(AVordelWebMoveTestActor, AVordelCheck)
public:
    AVordelWebMoveTestActor();

    // The 18 cases, in the order they run.
    static const std::vector<std::string>& AllCaseNames();
    // A difference of a whole pixel or more is over.
    static bool IsUnderOnePixel(float WorstX, float WorstHeight);
    // The case's result line: name, steps, the worst x and height with their steps, the verdict.
    static std::string FormatCaseLine(const std::string& Name, int32 Steps, float WorstX, int32 WorstXStep,
                                      float WorstHeight, int32 WorstHeightStep);
    static std::string FormatNotRead(const std::string& Name);
    // The recorder's file: {"frames": [{"x": .., "feetY": ..}, ...]}, one frame a line, four decimals.
    static std::string FormatRecording(const std::vector<FVector2D>& Frames);
    static std::string ReferenceFolder();

    // The recorded inputs of recording steps First..Last, releases before presses, then the move input.
    void PlayInputs(AVordelPlayerCharacter& Player, int32 First, int32 Last);

    std::vector<std::string> CaseNames;

protected:
    bool FindActors() override;
    std::vector<FStep> BuildSteps() override;
    std::string DescribeMissingSetup() const override;
    void OnStepTimedOut(int32 Step, int32 Phase, float ElapsedSeconds) override;
    std::string FormatSummary() const override;

private:
    FStep SetUp();
    FStep RunCase(int32 Index);
    // Reads the case and places the player; false when the case gives its line without running.
    bool StartCase(int32 Index);
    bool ReadReference(const std::string& Name);
    void PlaceAtStart(AVordelPlayerCharacter& Player, UVordelMovementProfile& Profile);
    UBoxComponent* BuildBox(const FVector& Centre, const FVector& HalfSize);
    // Once the settling steps have run: measures the standing offset (once a run) and begins recording.
    void TrySettle();
    void BeginRecording(UVordelMovementProfile& Profile);
    // Compares (or records) the step count reached; true once the case's last step is behind.
    bool CompareStep();
    void EndCase();
    void AddCaseLine(bool bPassed, const std::string& Line);
    FVector2D OurPixels() const;
    float CapsuleHalfHeight() const;

    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    TWeakObjectPtr<UVordelMovementProfile> Profile;
    bool bRecordMode = false;
    bool bTrace = false;
    std::string OnlyCase;
    int32 CaseIndex = -1;
    FVordelWebMoveReference Reference;
    int32 SettleStartStep = 0;
    int32 RecordStartStep = 0;
    bool bRecording = false;
    bool bLeftHeld = false;
    bool bRightHeld = false;
    // cm between the capsule's bottom and the floor top when standing.
    float SettleOffset = 2.f;
    bool bSettleMeasured = false;
    float WorstX = 0.f;
    float WorstHeight = 0.f;
    int32 WorstXStep = 0;
    int32 WorstHeightStep = 0;
    int32 StepsCompared = 0;
    // The recorder's path of the current case.
    std::vector<FVector2D> Recorded;
    bool bRecordSkipped = false;
    FVector AreaOrigin = FVector::ZeroVector;
    bool bAreaBuilt = false;
    float OverallWorstX = 0.f;
    float OverallWorstHeight = 0.f;
    std::vector<std::string> TraceRows;
};
