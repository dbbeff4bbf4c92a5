// The UI check's helpers, and its one actor per world that goes on with the run across map loads.
#include "Game/UI/UIGameFixture.h"

#include "Boss/VordelBoss.h"
#include "Checks/VordelUITest.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "UI/Menu/VordelKeyBindings.h"
#include "UI/VordelUIDialogue.h"

#include <gtest/gtest.h>

namespace
{
// Tests the UI check at two levels. The helper tests call its static functions with plain values
// or filled-in fact structures and need no running game, while the fixture tests boot one and look
// at its menus, bosses and check actors. The check's progress and report live in a run state that
// outlasts any single world, so the fixtures reset it around each test. Counting the check actors
// in a world shows that a map load neither loses nor doubles them.
int32 CountChecks(UWorld* World)
{
    int32 Count = 0;
    for (TActorIterator<AVordelUITest> It(World); It; ++It)
    {
        ++Count;
    }
    return Count;
}

TEST(UITestHelpersTest, NextSceneAfterFollowsTheOrderAndFallsBackToTheTitle)
{
    const std::vector<FName> Order = {"Title", "Intro", "Prologue", "Boss", "Credits"};
    // The lower-case "intro" shows that scene names match whatever their case. The last scene and
    // an unknown one both lead to the title.
    const std::pair<const char*, const char*> Cases[] = {{"Title", "Intro"},
                                                         {"intro", "Prologue"},
                                                         {"Boss", "Credits"},
                                                         {"Credits", "Title"},
                                                         {"Nowhere", "Title"}};
    for (const auto& [Scene, Next] : Cases)
    {
        EXPECT_EQ(AVordelUITest::NextSceneAfter(Order, Scene), FName(Next)) << Scene;
    }
    // With an empty order there is nothing to follow, and the answer is still the title.
    EXPECT_EQ(AVordelUITest::NextSceneAfter({}, "Title"), FName("Title"));
}

TEST(UITestHelpersTest, TheStopPointIsAWholeStepNumber)
{
    // -1 stands for no stop point. A negative number and a word both give it, while 0 is a real
    // stop point, the one after the first step.
    const std::pair<const char*, int32> Cases[] = {{"-VordelUITest", -1},
                                                   {"-VordelUITest -VordelUITestStopAfter=4", 4},
                                                   {"-VordelUITestStopAfter=0", 0},
                                                   {"-VordelUITestStopAfter=-2", -1},
                                                   {"-VordelUITestStopAfter=four", -1}};
    for (const auto& [CommandLine, Step] : Cases)
    {
        EXPECT_EQ(AVordelUITest::GetStopAfter(CommandLine), Step) << CommandLine;
    }
}

TEST(UITestHelpersTest, ASceneIsReadyOnlyOnceItHasSettled)
{
    // The one set of facts that passes; the cases below copy it and change as little as they can,
    // so a wrong answer points at a single rule.
    FVordelUISceneFacts Settled;
    Settled.Current = "Boss";
    Settled.bFlowIdle = true;
    Settled.WorldAge = 3.0;
    Settled.bPawn = true;
    struct FCase
    {
        const char* Name;
        FVordelUISceneFacts Facts;
        const char* Scene;
        bool bReady;
    };
    // The facts say "Boss" and the case asks for "boss", so this also covers names that differ
    // only in case.
    std::vector<FCase> Cases = {{"settled", Settled, "boss", true},
                                {"another scene", Settled, "Intro", false}};
    FCase Fading{"fading", Settled, "Boss", false};
    Fading.Facts.bFlowIdle = false;
    FCase Young{"world too young", Settled, "Boss", false};
    Young.Facts.WorldAge = 1.0;
    FCase FreshScreen{"screen too young", Settled, "Boss", false};
    FreshScreen.Facts.bScreenOpen = true;
    FreshScreen.Facts.ScreenAge = 0.5;
    FCase OldScreen{"screen old enough", Settled, "Boss", true};
    OldScreen.Facts.bScreenOpen = true;
    OldScreen.Facts.ScreenAge = 2.5;
    FCase NoPawn{"play scene without its pawn", Settled, "Boss", false};
    NoPawn.Facts.bPawn = false;
    // Starts from the facts without a pawn, which fail for the boss scene, and changes only the
    // scene. The title is ready all the same.
    FCase Menu{"menu scene needs no pawn", NoPawn.Facts, "Title", true};
    Menu.Facts.Current = "Title";
    FCase Breakout{"the break-apart has no pawn", NoPawn.Facts, "Breakout", true};
    Breakout.Facts.Current = "Breakout";
    Cases.insert(Cases.end(), {Fading, Young, FreshScreen, OldScreen, NoPawn, Menu, Breakout});
    for (const FCase& Case : Cases)
    {
        // The 2.0 is the least age in seconds for the world and for an open screen: a world of 1.0
        // or a screen of 0.5 is too young, 3.0 and 2.5 are old enough.
        EXPECT_EQ(AVordelUITest::IsSceneReady(Case.Facts, Case.Scene, 2.0), Case.bReady) << Case.Name;
    }
}

class UITestRunTest : public FVordelUIGameTest
{
protected:
    // The run state is static and would carry the steps and counts of an earlier test into this
    // one.
    void SetUp() override { AVordelUITest::ResetRun(); }
    void TearDown() override
    {
        // The game is torn down first and the state reset last, so anything the run still records
        // while it ends is wiped too.
        FVordelUIGameTest::TearDown();
        AVordelUITest::ResetRun();
    }
    std::vector<std::string> ExtraArguments() const override { return {Plain.Argument()}; }
    FPlainLookProject Plain;
};

TEST_F(UITestRunTest, SelectingByLabelIgnoresCaseAndFailsForARowThatIsNotThere)
{
    Boot("?Scene=Title");
    // The labels match whole but in either case; a label without a row must answer false.
    const std::pair<const char*, bool> Cases[] = {
        {"Settings", true}, {"settings", true}, {"QUIT", true}, {"No such row", false}};
    for (const auto& [Label, bFound] : Cases)
    {
        EXPECT_EQ(AVordelUITest::SelectItemByLabel(*Director(), Label), bFound) << Label;
    }
}

TEST_F(UITestRunTest, TheBossIsTheFirstThatCanHurtNotThePracticeDummy)
{
    Boot("?Graybox");
    // The player arrives some frames after the boot, and the search for bosses below needs the
    // room to be filled.
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
    AVordelBoss* First = nullptr;
    // Stops at the first boss the iterator gives, which is the dummy, so the test shows that
    // FindBoss passes over it and does not just take the first.
    for (TActorIterator<AVordelBoss> It(Run.World()); It && !First; ++It)
    {
        First = *It;
    }
    ASSERT_NE(First, nullptr);
    EXPECT_TRUE(First->bHarmless) << "the room spawns its dummy first";
    AVordelBoss* Boss = AVordelUITest::FindBoss(Run.World());
    ASSERT_NE(Boss, nullptr);
    EXPECT_FALSE(Boss->bHarmless);
    // Without a world the search answers null.
    EXPECT_EQ(AVordelUITest::FindBoss(nullptr), nullptr);
}

class UITestWalkTest : public UITestRunTest
{
protected:
    // This list replaces the parent's, so the parent's argument has to be repeated. Stopping after
    // step 0 keeps the run to one step.
    std::vector<std::string> ExtraArguments() const override
    {
        return {Plain.Argument(), "-VordelUITest", "-VordelUITestStopAfter=0"};
    }
};

TEST_F(UITestWalkTest, EachWorldHasOneCheckAndTheRunGoesOnAcrossAMapLoad)
{
    Boot("?Scene=Title");
    EXPECT_EQ(CountChecks(Run.World()), 1);
    // The index moves to 1 once step 0 is done. The wait is bounded, so a step that hangs fails
    // the test.
    ASSERT_TRUE(Run.RunUntil([] { return AVordelUITest::GetRun().StepIndex == 1; }, 400));
    // Kept to compare with the count after the map load.
    const int32 Lines = AVordelUITest::GetRun().Report.NumPassed();
    EXPECT_EQ(AVordelUITest::GetRun().Report.NumFailed(), 0);
    EXPECT_EQ(Lines, 6) << "step 0 writes its six lines";

    GEngine->RequestTravel("/Game/VordelDemo/Maps/M_Graybox?Graybox");
    // The travel is only requested above; these frames let the new map load and its check actor
    // tick.
    Run.Frames(3);
    EXPECT_EQ(CountChecks(Run.World()), 1);
    EXPECT_TRUE(AVordelUITest::GetRun().bFinished)
        << "past the stop point the new world's check ends the run";
    // The same count after the load shows that the report came across whole and that no further
    // step passed a check.
    EXPECT_EQ(AVordelUITest::GetRun().Report.NumPassed(), Lines);
}
} // namespace

namespace
{
TEST(UITestHelpersTest, TheBossBarIsClearUnderBothFeetOrAboveBothHeads)
{
    // 720 high: the margin is 7.2 px, the lowest 30 % starts at 504 and the highest ends at 216.
    FVordelBossBarFacts Low;
    Low.bBar = true;
    Low.bProjected = true;
    Low.BarMin = FVector2D(400, 600);
    Low.BarMax = FVector2D(880, 640);
    Low.PlayerTopY = 300;
    Low.PlayerFeetY = 590;
    Low.BossTopY = 200;
    Low.BossFeetY = 580;
    FVordelBossBarFacts High = Low;
    // Only the bar moves. Its lower edge at 60 plus the margin gives 67.2, well above the higher
    // head at 200.
    High.BarMin = FVector2D(400, 20);
    High.BarMax = FVector2D(880, 60);
    struct FCase
    {
        const char* Name;
        FVordelBossBarFacts Facts;
        bool bBottom;
        bool bTop;
    };
    std::vector<FCase> Cases = {{"under the feet", Low, true, false}, {"above the heads", High, false, true}};
    FCase Touching{"feet within the margin", Low, false, false};
    // 595 plus 7.2 is 602.2, past the bar's top at 600, although the feet do not touch the bar
    // itself.
    Touching.Facts.PlayerFeetY = 595;
    FCase Unprojected{"figures not projected", Low, false, false};
    Unprojected.Facts.bProjected = false;
    FCase NoBar{"no bar", Low, false, false};
    NoBar.Facts.bBar = false;
    FCase OffScreen{"bar past the bottom edge", Low, false, false};
    OffScreen.Facts.BarMax.Y = 730;
    FCase Middle{"bar in the middle", Low, false, false};
    Middle.Facts.BarMin.Y = 400;
    FCase HeadUnder{"a head above a top bar", High, false, false};
    // The head at 65 is below the bar's edge at 60 but within the margin that ends at 67.2. The
    // player's head at 300 is still clear, so one figure is enough to fail.
    HeadUnder.Facts.BossTopY = 65;
    Cases.insert(Cases.end(), {Touching, Unprojected, NoBar, OffScreen, Middle, HeadUnder});
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(AVordelUITest::IsBossBarClear(Case.Facts, EVordelBarPlacement::Bottom), Case.bBottom)
            << Case.Name;
        EXPECT_EQ(AVordelUITest::IsBossBarClear(Case.Facts, EVordelBarPlacement::Top), Case.bTop)
            << Case.Name;
    }
}
} // namespace

namespace
{
TEST(UITestHelpersTest, CreditGroupsLeaveOutBlanksCommentsAndTeamLists)
{
    // Only the lines for the fonts and the sounds count. Leading blanks and tabs are passed over
    // before a line is judged, and the team prefix matches in either case.
    const std::vector<std::string> Lines = {"# Credits of the game",
                                            "",
                                            "   ",
                                            "Team: Ana, Bo",
                                            "  team: Cy",
                                            "  Pixel fonts — drawn by hand (CC0)  ",
                                            "Sounds — our own synthesizer (CC0)",
                                            "\t# a comment after a tab"};
    EXPECT_EQ(AVordelUITest::CountCreditGroups(Lines), 2);
    EXPECT_EQ(AVordelUITest::CountCreditGroups({}), 0);
}

TEST(UITestHelpersTest, TheDialogueBoxMustLieWholeInsideTheViewport)
{
    const FVector2D Viewport(1280, 720);
    struct FCase
    {
        const char* Name;
        FVordelDialogueBoxRect Box;
        bool bOnScreen;
    };
    // The numbers are left, top, right and bottom. Lying exactly on an edge is allowed, while one
    // pixel beyond it, such as 1281 of 1280 or 721 of 720, is not.
    const FCase Cases[] = {
        {"inside", {100, 500, 1180, 700, true}, true},
        {"touching every edge", {0, 0, 1280, 720, true}, true},
        {"past the left edge", {-1, 500, 1180, 700, true}, false},
        {"past the bottom", {100, 500, 1180, 721, true}, false},
        {"past the right edge", {100, 500, 1281, 700, true}, false},
        {"above the top", {100, -4, 1180, 100, true}, false},
    };
    for (const FCase& Case : Cases)
    {
        std::string Detail;
        EXPECT_EQ(AVordelUITest::IsDialogueBoxOnScreen(&Case.Box, Viewport, Detail), Case.bOnScreen)
            << Case.Name;
        // The detail names the viewport size whether the box passes or fails.
        EXPECT_NE(Detail.find("of 1280 x 720"), std::string::npos) << Detail;
    }
    std::string Detail;
    EXPECT_FALSE(AVordelUITest::IsDialogueBoxOnScreen(nullptr, Viewport, Detail));
    EXPECT_EQ(Detail, "no box");
}

TEST(UITestHelpersTest, TheJumpRowIsFoundByItsLabel)
{
    const int32 Jump = AVordelUITest::FindBindableRow("jump");
    // The row is used as an index on the next line, so a -1 has to stop the test here.
    ASSERT_NE(Jump, -1);
    EXPECT_EQ(UVordelKeyBindings::GetBindableActions()[Jump].Key, EKeys::SpaceBar);
    EXPECT_EQ(AVordelUITest::FindBindableRow("Cut (when allowed)"), -1);
}
} // namespace
