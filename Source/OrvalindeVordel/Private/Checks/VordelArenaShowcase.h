// The sea arena's two capture tools, run by one actor in the Boss scene. -VordelArenaShots films ten
// fixed views from a free camera and two lightning flashes (side view and first person) into
// Saved/ArenaShots and quits. -VordelArenaPerf (it wins when both are given) measures the frame rate
// in three views, and with -ArenaPerfAB compares the console-command pairs of Saved/ArenaPerf/ab.txt
// ("first|second" a line), into Saved/ArenaPerf/perf.txt, and quits.
#pragma once

#include "Framework/Actor.h"
#include "Framework/Subsystems.h"

#include <functional>
#include <string>
#include <vector>

class ACameraActor;
class AVordelPlayerCharacter;
class APlayerController;
struct FStatUnitData;

// What one measuring stage has seen, frame by frame.
struct FVordelPerfSample
{
    double FrameTimeSum = 0;
    int32 FrameCount = 0;
    double WorstFrame = 0;
    double WindowTime = 0;
    int32 WindowFrames = 0;
    double BestSecond = 0;
    double GameMsSum = 0;
    double DrawMsSum = 0;
    double GpuMsSum = 0;

    // One frame of FrameSeconds, with the engine's "stat unit" times when it has them.
    void Add(double FrameSeconds, const FStatUnitData* Unit);
    // The stage's line of perf.txt, ended by a line feed.
    std::string FormatLine(const std::string& ViewName, const std::string& ViewAtEnd) const;
};

// The A/B comparison: each pair's two commands take turns for twelve phases of 1.8 s, and only the
// frames 0.6 s to 1.8 s into a phase count, so what a switch costs on its own frame is left out.
struct FVordelPerfPairs
{
    static constexpr double PhaseSeconds = 1.8;
    static constexpr double SettleSeconds = 0.6;
    static constexpr int32 PhasesPerPair = 12;

    std::vector<std::string> Pairs;
    int32 PairIndex = 0;
    int32 Phase = -1;
    double PhaseStart = 0;
    double PhaseSums[2] = {0, 0};
    int32 PhaseCounts[2] = {0, 0};

    // The lines of ab.txt that hold a "|", in order; a missing file gives none.
    static std::vector<std::string> Load(const std::string& Path);
    // The first (Side 0) or second command of a pair.
    static std::string CommandOf(const std::string& Pair, int32 Side);
    void Begin();
    // One tick at the clock reading Now with that tick's frame time: measures, moves on a phase,
    // runs the phase's command and adds a finished pair's line to Report. True once no pair is left.
    bool Tick(double Now, double FrameSeconds, const std::function<void(const std::string&)>& RunCommand,
              std::string& Report);
};

class AVordelArenaShowcaseActor : public AActor
{
    DECLARE_CLASS(AVordelArenaShowcaseActor, AActor)
public:
    AVordelArenaShowcaseActor();
    void Tick(float DeltaSeconds) override;

    // The frame-rate capture's stage after Stage: 0, 1, 2, 3, 4, 5, 6 without pairs; 0, 2, 10, 6 with
    // pairs; 0, 10, 6 with pairs and -ArenaPerfABSide.
    static int32 NextPerfStage(int32 Stage, bool bHasPairs, bool bPairsInSideView);
    // The first line of perf.txt.
    static std::string PerfHeader(int32 Width, int32 Height, bool bNoLumen, bool bLumen);

    // The free camera of the shots, made on first use.
    TObjectPtr<ACameraActor> Camera;
    bool bPerfMode = false;
    int32 Stage = 0;
    float StageStartTime = 0.f;
    bool bStageEntered = false;
    double LastClock = 0;
    FVordelPerfSample Sample;
    float MeasuringSeconds = 12.f;
    FVordelPerfPairs PairRun;
    std::string Report;

private:
    void CaptureShots(float Time, AVordelPlayerCharacter& Player, APlayerController& Controller);
    void CapturePerf(float Time, AVordelPlayerCharacter& Player, APlayerController& Controller, double Now,
                     double FrameSeconds);
    void PlaceCamera(const FVector& Eye, const FVector& Target, float FieldOfView);
    void TakeShot(const std::string& Name);
    void GoToStage(int32 NewStage, float Time);
    void FlashLightning(float YawDegrees);
    // False when the file could not be written.
    bool WritePerfFile();

    bool bPerfWritten = false;
};

class UVordelArenaShowcaseSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelArenaShowcaseSubsystem, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;
};
