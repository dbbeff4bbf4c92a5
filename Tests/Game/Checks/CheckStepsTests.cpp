// How the check base runs its steps: a step's own time budget and the check's own time-out line, the
// wait before a step, and the quit on the next frame for a check that hands the world on.
#include "TestSupport.h"

#include "Core/Str.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VordelCheck.h"

#include <gtest/gtest.h>

namespace
{
// A function and not a member, because the base class takes the style before the fixture's own
// members exist.
FVordelCheckReportStyle StepsStyle()
{
    FVordelCheckReportStyle Style;
    Style.LogTag = "VORDEL_STEPSCHECK";
    Style.Folder = "StepsCheck";
    return Style;
}

class AFixtureStepsCheck : public AVordelCheck
{
    DECLARE_CLASS(AFixtureStepsCheck, AVordelCheck)
public:
    AFixtureStepsCheck() : AVordelCheck(StepsStyle())
    {
        // The check's general budget, used by a step that does not bring its own.
        StepTimeoutSeconds = 3.f;
    }

    std::vector<std::string> TimeOuts;
    // Negative means not reached yet; the tests wait for the third time to become zero or more.
    float SecondStepBegan = -1.f;
    float SecondStepClock = -1.f;
    float ThirdStepBegan = -1.f;
    bool bQuitSoonAtEnd = false;

protected:
    std::vector<FStep> BuildSteps() override
    {
        // A phase that is never done, so the step holding it can end only by running out of time.
        const auto Never = [] { return false; };
        FStep Own{"a step of its own budget", {Never}, 1.f};
        // A budget of 0 falls back to the check's 3 s, and the last value is the wait of half a
        // second. The first phase notes the times and finishes at once; the second hangs, so the
        // time-out is reported as step 1, phase 1.
        FStep Waited{"a step after a wait",
                     {Do(
                         [this]
                         {
                             SecondStepBegan = Now();
                             SecondStepClock = StepClock();
                         }),
                      Never},
                     0.f,
                     0.5f};
        FStep Last{"the last step", {Do(
                                        [this]
                                        {
                                            ThirdStepBegan = Now();
                                            // Read when the step runs, not when the steps are
                                            // built, so Spawn can still set it after the actor
                                            // exists.
                                            if (bQuitSoonAtEnd)
                                            {
                                                QuitSoon();
                                            }
                                        })}};
        return {Own, Waited, Last};
    }
    // Records each time-out for the test and writes the check's own failing line. Step and phase
    // both count from 0.
    void OnStepTimedOut(int32 Step, int32 Phase, float ElapsedSeconds) override
    {
        TimeOuts.push_back(Str::Printf("%d/%d after %.2f", Step, Phase, ElapsedSeconds));
        Check(false, Str::Printf("step %d: timed out", Step), Str::Printf("sub-step %d", Phase));
    }
};
IMPLEMENT_CLASS(AFixtureStepsCheck)

class CheckStepsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Run.Stop();
        FPlatformMisc::ResetExitRequest();
    }
    AFixtureStepsCheck* Spawn(bool bQuitSoon)
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        Run.Frames(2);
        auto* Check = Run.World()->SpawnActor<AFixtureStepsCheck>();
        Check->bQuitSoonAtEnd = bQuitSoon;
        // Taken before any frame runs after the spawn, so the step times can be measured from it.
        Began = static_cast<float>(Run.World()->GetTimeSeconds());
        return Check;
    }

    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    float Began = 0.f;
};

TEST_F(CheckStepsTest, AStepRunsToItsOwnBudgetWritesTheChecksLineAndTheNextWaitsBeforeItsFirstPhase)
{
    AFixtureStepsCheck* Check = Spawn(false);
    ASSERT_TRUE(Run.RunUntil([&] { return Check->ThirdStepBegan >= 0.f; }, 60 * 8));

    // The first step's own second, not the check's three; the second falls back to the three.
    ASSERT_EQ(Check->TimeOuts.size(), 2u);
    // Only the beginning is compared, because the time-out falls on the first frame past the
    // budget: 1.02 passes as well as 1.00.
    EXPECT_TRUE(Check->TimeOuts[0].rfind("0/0 after 1.0", 0) == 0) << Check->TimeOuts[0];
    EXPECT_TRUE(Check->TimeOuts[1].rfind("1/1 after 3.0", 0) == 0) << Check->TimeOuts[1];
    // The wait is half a second after the time-out, and off the step's clock.
    EXPECT_NEAR(Check->SecondStepBegan - Began, 1.0f + 0.5f, 0.05f);
    EXPECT_NEAR(Check->SecondStepClock, 0.f, 0.02f);
    // The third step follows as soon as the second has used up its 3 s, having no wait of its own.
    EXPECT_NEAR(Check->ThirdStepBegan - Check->SecondStepBegan, 3.0f, 0.05f);
    // One failure for each time-out; the last step finishes without adding a line.
    EXPECT_EQ(Check->GetReport().NumFailed(), 2);
    EXPECT_EQ(Check->GetReport().NumPassed(), 0);
}

TEST_F(CheckStepsTest, AQuitSoonExitsOnTheFrameAfterTheResultsInsteadOfAfterTheDelay)
{
    for (const bool bQuitSoon : {false, true})
    {
        AFixtureStepsCheck* Check = Spawn(bQuitSoon);
        ASSERT_TRUE(Run.RunUntil([] { return FPlatformMisc::IsExitRequested(); }, 60 * 10));
        const float AfterResults = static_cast<float>(Run.World()->GetTimeSeconds()) - Check->GetFinishSeconds();
        if (bQuitSoon)
        {
            EXPECT_LT(AfterResults, 0.05f);
        }
        else
        {
            EXPECT_GT(AfterResults, AVordelCheck::QuitDelaySeconds);
        }
        // Clears the exit request and stops the run before the next pass, whose wait would
        // otherwise be met at once by the old request. The framework calls it once more at the
        // end.
        TearDown();
    }
}
} // namespace
