// The opening check: with -VordelOpeningTest it follows the start of the story in a normal run (the
// prologue fight, her dash and the slowed blow, the fog into the Dream, the 3 % wound carried from
// scene to scene, the Dream's mercy, a death in the fight and the renewal) and writes
// Saved/OpeningTest/results.txt beside its pictures.
#pragma once

#include "Core/Ticker.h"
#include "Framework/Subsystems.h"
#include "VordelCheckReport.h"

#include <string>

class UWorld;

class UVordelOpeningTest : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelOpeningTest, UGameInstanceSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    bool TickOpening(float DeltaSeconds);

    // "PASS: text  [detail]", or without the brackets when the detail is empty.
    static std::string FormatLine(bool bPassed, const std::string& Text, const std::string& Detail);
    void Check(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    void TakeShot(const std::string& Name);
    void NextStep();
    bool HasArrivedIn(FName Scene, double Seconds) const;
    void WriteResults();

    FVordelCheckReport Results{MakeStyle()};
    int32 ShotCount = 0;
    int32 Step = 0;
    float StepSeconds = 0.f;
    float TotalSeconds = 0.f;
    bool bDone = false;

private:
    static FVordelCheckReportStyle MakeStyle();
    void RunStep();

    FTSTicker::FDelegateHandle TickerHandle = 0;
    TWeakObjectPtr<UWorld> StepWorld;
    int32 MercyCountBefore = 0;
    // Frames between the fog closing and the shards in which the flow's fade painted its black.
    int32 FadeBlackFrames = 0;
    bool bStruck = false;
};
