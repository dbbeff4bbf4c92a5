// The audio check: with -VordelAudioTest it tries the cue player against the cue table (every cue the
// game asks for, how cues pick their sounds, marks, volume limits, voices) and then, by scene, walks
// the player to and from the dinner table or listens to the break-apart scene, and writes
// Saved/AudioTest/results.txt.
#pragma once

#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "VordelCheckReport.h"

#include <string>

class UVordelAudio;
class UVordelAudioDirector;
class AVordelPlayerCharacter;

class UVordelAudioTest : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelAudioTest, UTickableWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Tick(float DeltaTime) override;

    void Report(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    void RunCueChecks(UVordelAudio& Audio);
    void WriteResults();

    FVordelCheckReport Results{MakeStyle()};
    // 0 start, 1 to 4 the dining route, 10 the break-apart route.
    int32 State = 0;
    double StateSeconds = 0.0;
    bool bDone = false;
    FVector StartLocation = FVector::ZeroVector;
    FVector TableLocation = FVector::ZeroVector;

private:
    static FVordelCheckReportStyle MakeStyle();
    void RunVoiceChecks(UVordelAudio& Audio);
    void StepDining(UVordelAudioDirector* Director, AVordelPlayerCharacter* Player, double Seconds);
    void StepBreakout(UVordelAudio& Audio);
    void EnterState(int32 NewState);
};
