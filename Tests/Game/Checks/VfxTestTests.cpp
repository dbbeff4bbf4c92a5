// The effect test's step filter, its line form and its output folder, and the outcome shots' timing.
#include "Checks/VordelOutcomeShots.h"
#include "Checks/VordelVfxTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Exercises the helpers of the effect test and the timing of the outcome shots without starting a
// game. StepsRun walks the steps as a run would: it begins at step 0, which no filter can leave
// out, and asks for the next selected step until the answer lies past the last one. That final
// answer, 18, stays in the list as the end mark.
std::vector<int32> StepsRun(const std::string& CommandLine)
{
    const std::set<int32> Filter = AVordelVfxTestActor::ParseStepFilter(CommandLine);
    std::vector<int32> Steps{0};
    while (Steps.back() <= AVordelVfxTestActor::LastStep)
    {
        Steps.push_back(AVordelVfxTestActor::NextSelectedStep(Steps.back(), Filter));
    }
    return Steps;
}
} // namespace

TEST(VfxTest, TheStepFilterPicksStepsInOrderAfterTheFirst)
{
    struct FCase
    {
        const char* CommandLine;
        std::vector<int32> Steps;
    };
    // Steps come out in rising order however they were typed, so "9,5" gives 5 and then 9. An
    // empty piece between two commas adds nothing, and 40, past the last step, ends the walk at 18
    // like any other end.
    const FCase Cases[] = {
        {"-VordelVfxTest -VfxTestSteps=9,5", {0, 5, 9, 18}},
        {"-VfxTestSteps=5,,6", {0, 5, 6, 18}},
        // A piece that is not a number reads 0, which names no step after the first.
        {"-VfxTestSteps=abc", {0, 18}},
        {"-VfxTestSteps=17,40", {0, 17, 18}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(StepsRun(Case.CommandLine), Case.Steps) << Case.CommandLine;
    }
    // Without the switch nothing is left out: steps 0 to 17 and the end mark 18 make 19 entries.
    EXPECT_EQ(StepsRun("-VordelVfxTest").size(), 19u);
}

TEST(VfxTest, ALineHasTwoBlanksAfterItsWordAndASeparatorOnlyBeforeADetail)
{
    EXPECT_EQ(AVordelVfxTestActor::FormatLine(true, "Dash seen", ""), "PASS  Dash seen");
    EXPECT_EQ(AVordelVfxTestActor::FormatLine(false, "Jump and land", "timed out"),
              "FAIL  Jump and land  : timed out");
}

TEST(VfxTest, TheOutputFolderIsOneSafeNameUnderItsOwnFolder)
{
    EXPECT_EQ(AVordelVfxTestActor::OutputName("Graybox", "-VordelVfxTest"), "Graybox");
    EXPECT_EQ(AVordelVfxTestActor::OutputName("Graybox", "-VfxTestOut=Run2"), "Run2");
    // Neither the switch nor the scene option can lead outside Saved/VfxTest.
    const std::string Escaped = AVordelVfxTestActor::OutputName("Graybox", "-VfxTestOut=../x");
    EXPECT_EQ(Escaped.find('/'), std::string::npos);
    // Searching backwards from position 0 can only match at the very start, so this says that the
    // name does not begin with two dots.
    EXPECT_NE(Escaped.rfind("..", 0), 0u);
    EXPECT_EQ(AVordelVfxTestActor::OutputName("../../etc", "").find('/'), std::string::npos);
}

TEST(OutcomeShots, EachDefenceIsPicturedOnceInItsWindow)
{
    UVordelOutcomeShots Shots;
    struct FCase
    {
        EDefenseOutcome Outcome;
        float Elapsed;
        bool bDue;
    };
    // The window opens after 0.3 and by 0.32 seconds, and closes after 0.5 and by 0.6. A plain hit
    // or no outcome is not due even in the middle of it.
    const FCase Cases[] = {
        {EDefenseOutcome::Perfect, 0.32f, true}, {EDefenseOutcome::Guarded, 0.5f, true},
        {EDefenseOutcome::Evaded, 0.4f, true},   {EDefenseOutcome::Perfect, 0.3f, false},
        {EDefenseOutcome::Perfect, 0.6f, false}, {EDefenseOutcome::Hit, 0.4f, false},
        {EDefenseOutcome::None, 0.4f, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Shots.IsDue(Case.Outcome, Case.Elapsed), Case.bDue)
            << static_cast<int>(Case.Outcome) << " at " << Case.Elapsed;
    }
    // Asking does not mark an outcome as taken: Guarded was due in the loop and is due again
    // below. Only an entry in this set stops a second picture, and only for its own outcome.
    Shots.TakenOutcomes.insert(EDefenseOutcome::Perfect);
    EXPECT_FALSE(Shots.IsDue(EDefenseOutcome::Perfect, 0.4f));
    EXPECT_TRUE(Shots.IsDue(EDefenseOutcome::Guarded, 0.4f));
}
