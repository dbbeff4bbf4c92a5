// The boss check's rules that do not need the fight: which scenarios a run plays, when the scripted
// player acts, how outcomes are judged, and that a scenario out of time gives the arena back.
#include "TestSupport.h"

#include "Boss/VordelHazardRequests.h"
#include "Checks/VordelBossTest.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

// Gives the tests the running check's own scenario list, index and handler swap. Two of the three
// come back as plain references to the live members, so assigning through them changes what the
// check does on its next frame.
struct FVordelBossCheckTestAccess
{
    static std::vector<FVordelBossScenario>& Scenarios(AVordelBossTest& Check) { return Check.Scenarios; }
    static int32 ScenarioIndex(const AVordelBossTest& Check) { return Check.ScenarioIndex; }
    static FVordelHazardHandlerSwap& Handlers(AVordelBossTest& Check) { return Check.HazardHandlers; }
};

namespace
{
// Keeps the order and any repeats, so comparing two results checks the sequence as well as the
// membership.
std::vector<std::string> NamesOf(const std::vector<FVordelBossScenario>& List)
{
    std::vector<std::string> Names;
    for (const FVordelBossScenario& Scenario : List)
    {
        Names.push_back(Scenario.Name);
    }
    return Names;
}

// Builds a new list on each call because the filter edits its argument in place; one case
// therefore cannot see what another removed.
std::vector<FVordelBossScenario> Filtered(const std::string& Scene, bool bShots, const std::string& Only)
{
    std::vector<FVordelBossScenario> List = AVordelBossTest::MakeScenarioList(Scene);
    AVordelBossTest::FilterScenarios(List, bShots, Only);
    return List;
}

// The -VordelBossTestOnly= value of a row of the check runner.
std::string FilterOfRow(const std::string& RowName)
{
    // If the script cannot be opened, the loop below does not run and the function returns an
    // empty string, which the caller has to check for.
    std::ifstream File(FPaths::ProjectDir() + "scripts/checks");
    // The value ends at a space or a double quote but not at a bar, since bars separate the
    // alternatives inside a filter.
    const std::regex Only("-VordelBossTestOnly=([^ \"]*)");
    std::string Line;
    while (std::getline(File, Line))
    {
        std::smatch Match;
        // The name must stand between an opening quote and a bar, so a row whose name merely
        // contains this one is passed over. A matching row without the switch on the same line is
        // skipped too, and the search goes on.
        if (Line.find("\"" + RowName + "|") != std::string::npos && std::regex_search(Line, Match, Only))
        {
            std::string Value = Match[1];
            // Because the pattern runs through bars, it also swallows a closing "|drawn" field of
            // the row. Those six characters are cut here: "B01|B02|drawn" becomes "B01|B02". A
            // value of six characters or fewer is returned whole.
            return Value.size() > 6 && Value.compare(Value.size() - 6, 6, "|drawn") == 0
                       ? Value.substr(0, Value.size() - 6)
                       : Value;
        }
    }
    return std::string();
}
} // namespace

TEST(BossTestListTest, TheListAndItsFiltersKeepTheScenariosInOrder)
{
    struct FCase
    {
        const char* Scene;
        bool bShots;
        const char* Only;
        int32 Count;
    };
    // An empty filter keeps the whole list, while a bar separates alternatives and an empty
    // alternative matches nothing. That is why "B22||Flow" gives the same 8 as "B22|Flow", and "|"
    // alone gives 0 instead of 136. The shots flag and the text filter add up: 59 for shots, 10
    // for B01, 2 for both.
    const FCase Cases[] = {
        {"Boss", false, "", 136},        {"Void", false, "", 135},   {"", false, "", 134},
        {"Boss", false, "B01", 10},      {"Boss", false, "cut", 19}, {"Boss", false, "B22|Flow", 8},
        {"Boss", false, "B22||Flow", 8}, {"Boss", false, "|", 0},    {"Boss", false, "Nothing", 0},
        {"Boss", true, "", 59},          {"", true, "", 58},         {"Boss", true, "B01", 2},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Num(Filtered(Case.Scene, Case.bShots, Case.Only)), Case.Count)
            << "scene '" << Case.Scene << "', shots " << Case.bShots << ", only '" << Case.Only << "'";
    }

    const std::vector<FVordelBossScenario> All = AVordelBossTest::MakeScenarioList("Boss");
    std::vector<std::string> B01;
    // Positions count from one, hence the subtraction below. Position 37 is the B17 scenario that
    // mentions B01 later in its name, so the filter has to look through the whole name and not
    // just its beginning.
    for (const int32 Position : {1, 2, 3, 4, 5, 6, 7, 8, 37, 48})
    {
        B01.push_back(All[Position - 1].Name);
    }
    EXPECT_EQ(NamesOf(Filtered("Boss", false, "B01")), B01);
    // Names at fixed places catch a scenario inserted or moved even when the counts above still
    // agree. Index 36 is position 37 of the list, and index 135 is the last of the 136.
    EXPECT_EQ(All[36].Name, "B17 data: fork reuses B01 and B02 timings");
    EXPECT_EQ(All[103].Name, "Plan B39_half_finished_cut 2D: plays from start to end");
    EXPECT_EQ(All[131].Name, "Arena: no Cut seam, the Cut key is off");
    EXPECT_EQ(All[135].Name, "Flow: false victory completes the scene");
    EXPECT_EQ(All[3].ExpectedCues.size(), 5u);
}

TEST(BossTestListTest, TheCheckRunnersFiltersPlayTheirScenariosOnce)
{
    const std::string Ci = FilterOfRow("boss check");
    // This must stop the test: an empty filter would keep all 136 scenarios, and the count below
    // would then fail for a misleading reason.
    ASSERT_FALSE(Ci.empty()) << "no boss check row in scripts/checks";
    const std::vector<FVordelBossScenario> CiList = Filtered("Boss", false, Ci);
    // Every scenario the CI row plays: the claws', the divide's and the supper's words joined it as
    // their pieces landed.
    EXPECT_EQ(Num(CiList), 131);
    // Collects, in list order, what the CI filter leaves out: 136 less 131 is 5 scenarios. They
    // must be exactly those the B26 filter finds, so a new scenario that the CI row does not cover
    // fails here until the row is extended.
    std::vector<std::string> Rest;
    for (const FVordelBossScenario& Scenario : AVordelBossTest::MakeScenarioList("Boss"))
    {
        if (!Contains(NamesOf(CiList), Scenario.Name))
        {
            Rest.push_back(Scenario.Name);
        }
    }
    EXPECT_EQ(Rest, NamesOf(Filtered("Boss", false, "B26")));
    // No scenario is played twice by one filter: every name is the list's only one.
    std::vector<std::string> Names = NamesOf(AVordelBossTest::MakeScenarioList("Boss"));
    // Sorting puts equal names side by side, which adjacent_find needs because it compares
    // neighbours only.
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(std::adjacent_find(Names.begin(), Names.end()), Names.end());
}

TEST(BossTestDriverTest, EachInputActsInsideItsOwnWindow)
{
    using EIn = EVordelBossTestInput;
    struct FCase
    {
        EIn Input;
        float Seconds;
        bool bActs;
    };
    // The times sit close to the edges of each window. Parry acts from 0 to 0.07 s but not at 0.08
    // or -0.01; Jump still acts at -0.04 but not at -0.05. Guard and Dash also have a lower edge:
    // Guard does not act at 0.25 s and Dash does not act at 0. Changing a window means changing
    // the pair of cases around its edge.
    const FCase Cases[] = {
        {EIn::Parry, 0.f, true},      {EIn::Parry, 0.07f, true},    {EIn::Parry, 0.08f, false},
        {EIn::Parry, -0.01f, false},  {EIn::Guard, 0.25f, false},   {EIn::Guard, 0.5f, true},
        {EIn::Dash, 0.f, false},      {EIn::Dash, 0.08f, true},     {EIn::Jump, -0.04f, true},
        {EIn::Jump, -0.05f, false},   {EIn::Jump, 0.3f, true},      {EIn::BackOff, 0.5f, true},
        {EIn::BackOff, 0.51f, false}, {EIn::SideStep, 0.42f, true}, {EIn::SideStep, 0.43f, false},
        {EIn::None, 0.f, false},      {EIn::Parry, -1.f, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(AVordelBossTest::IsInInputWindow(Case.Input, Case.Seconds), Case.bActs)
            << "input " << static_cast<int>(Case.Input) << " at " << Case.Seconds << " s";
    }
}

TEST(BossTestDriverTest, TheReachEstimateFollowsTheTopTheRingAndTheThrow)
{
    // One moment is shared by the three kinds of hit, and each part sets only the fields it needs.
    // Values from an earlier part stay in place, so reordering the parts changes the input.
    AVordelBossTest::FReachMoment Moment;
    Moment.BaseSeconds = 0.4f;

    FAttackHit Top;
    Top.Follow = "Umbrella";
    Top.TopCrossing = 2;
    Top.RadiusCm = 100.f;
    // Comes after the name and shape fields are filled in and before the first estimate, here and
    // for the two hits below.
    Top.ReadNames();
    Moment.TopCrossing = 1;
    Moment.ClosingSpeed = 400.f;
    Moment.PlayerToTopCm = 500.f;
    // 1000 is the answer for a hit that will not reach the player. The top is on crossing 1 while
    // the hit asks for crossing 2, so distance and speed do not matter.
    EXPECT_EQ(AVordelBossTest::EstimateReachSeconds(Top, Moment), 1000.f) << "a top on another crossing";
    Moment.TopCrossing = 2;
    // The edge of the top has 500 - 100 = 400 cm to cover at 400 cm/s, which is 1 s. The 0.4 s of
    // BaseSeconds is not added on top.
    EXPECT_FLOAT_EQ(AVordelBossTest::EstimateReachSeconds(Top, Moment), 1.f);
    Moment.ClosingSpeed = 50.f;
    // The same sum would give 400 / 50 = 8 s, but so slow an approach counts as not reaching at
    // all.
    EXPECT_EQ(AVordelBossTest::EstimateReachSeconds(Top, Moment), 1000.f) << "closing at 50 cm/s";

    FAttackHit Ring;
    Ring.Shape = "ring";
    Ring.RadiusCm = 170.f;
    Ring.RingThicknessCm = 60.f;
    Ring.RingSpeedCmPerSec = 800.f;
    Ring.ReadNames();
    Moment.SlotToPlayerCm = 600.f;
    // The ring has 400 cm left to grow: 600 less its 170 cm radius and less 30, half its
    // thickness. At 800 cm/s that takes 0.5 s, and here the base of 0.4 s is added, giving 0.9 s.
    EXPECT_FLOAT_EQ(AVordelBossTest::EstimateReachSeconds(Ring, Moment), 0.4f + 400.f / 800.f);

    FAttackHit Throw;
    Throw.TravelCm = 700.f;
    Throw.TravelSeconds = 1.2f;
    Throw.TravelReturn = true;
    Throw.RadiusCm = 0.f;
    Throw.ReadNames();
    // With no base time and no radius, the result is the flight time alone over the full 350 cm.
    Moment.BaseSeconds = 0.f;
    Moment.ReleaseToPlayerCm = 350.f;
    // The expected 0.2 s agrees with a path shaped like half a sine wave, out and back in 1.2 s:
    // sin(pi * 0.2 / 1.2) is 0.5, which is 350 of the 700 cm.
    EXPECT_NEAR(AVordelBossTest::EstimateReachSeconds(Throw, Moment), 1.2f / 6.f, 1e-5f)
        << "a returning throw meets half its reach after a sixth of its time";
    Throw.TravelReturn = false;
    // Without the return the throw moves evenly, so half the distance takes half the time, 0.6 s.
    EXPECT_NEAR(AVordelBossTest::EstimateReachSeconds(Throw, Moment), 0.6f, 1e-5f);
}

TEST(BossTestOutcomeTest, DamageToleranceAndHitLabels)
{
    // The tolerance works both ways: a difference of 0.05 still passes, and 0.06 fails above as
    // well as below.
    EXPECT_TRUE(AVordelBossTest::IsWithinTolerance(0.4f, 0.38f));
    EXPECT_TRUE(AVordelBossTest::IsWithinTolerance(0.4f, 0.45f));
    EXPECT_FALSE(AVordelBossTest::IsWithinTolerance(0.4f, 0.46f));
    EXPECT_FALSE(AVordelBossTest::IsWithinTolerance(0.4f, 0.34f));

    FAttackTiming Row;
    Row.Hits.resize(2);
    Row.Hits[0].Name = "sweep1";
    Row.Hits[1].Name = "sweep2";
    EXPECT_EQ(AVordelBossTest::HitLabel(Row, 1), "sweep2");
    // Index 2 is one past the two hits, so the label falls back to the index itself instead of
    // reading outside the list.
    EXPECT_EQ(AVordelBossTest::HitLabel(Row, 2), "hit 2");
}

TEST(BossTestOutcomeTest, CuesCountInOrderWithOthersBetween)
{
    struct FCase
    {
        std::vector<const char*> Record;
        bool bInOrder;
        const char* Missing;
    };
    // Each wanted cue is searched for after the one found before it. In B, A, C the A is found
    // second and no B follows, so B is reported missing although the record holds one. Missing
    // names the first cue not found and stays empty on success.
    const FCase Cases[] = {
        {{"A", "X", "B", "C"}, true, ""},
        {{"A", "B", "B", "C"}, true, ""},
        {{"B", "A", "C"}, false, "B"},
        {{"A", "B"}, false, "C"},
        {{}, false, "A"},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<FName> Record;
        for (const char* Tag : Case.Record)
        {
            Record.emplace_back(Tag);
        }
        std::string Missing;
        EXPECT_EQ(AVordelBossTest::CuesInOrder(Record, {"A", "B", "C"}, Missing), Case.bInOrder);
        EXPECT_EQ(Missing, Case.Missing);
    }
    std::string Missing;
    // Nothing expected is met even by an empty record.
    EXPECT_TRUE(AVordelBossTest::CuesInOrder({}, {}, Missing));
}

TEST(BossTestOutcomeTest, TheHeadFacingErrorIsItsSizeAfterTheWrap)
{
    // A unit vector lying flat, so the function under test gets directions and has to work out the
    // angles itself.
    const auto Yaw = [](double Degrees)
    {
        return FVector(std::cos(FMath::DegreesToRadians(Degrees)), std::sin(FMath::DegreesToRadians(Degrees)),
                       0);
    };
    struct FCase
    {
        double Head;
        double ToPlayer;
        float Error;
    };
    // 170 against -170 differs by 340 as plain numbers but by 20 after the wrap, and 350 against 5
    // gives 15. The pair 0 and 160 appears both ways round to show that the sign is dropped; 180
    // is the largest error possible.
    const FCase Cases[] = {
        {0, 0, 0}, {10, -10, 20}, {170, -170, 20}, {0, 160, 160}, {160, 0, 160}, {-90, 90, 180}, {350, 5, 15},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(AVordelBossTest::HeadFacingErrorDegrees(Yaw(Case.Head), Yaw(Case.ToPlayer)), Case.Error,
                    1e-3)
            << Case.Head << " against " << Case.ToPlayer;
    }
}

// A scenario that runs out of time writes its own line and hands the arena its handlers back.
TEST(BossTestRunTest, AScenarioOutOfTimeGivesTheHazardHandlersBack)
{
    // Declared before the run so that it is destroyed after it; the run keeps its files in this
    // folder.
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", "-VordelBossTest"});
    AVordelBossTest* Check = nullptr;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            TActorIterator<AVordelBossTest> It(Run.World());
            Check = It ? *It : nullptr;
            return Check != nullptr;
        },
        60));
    UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(Run.World());
    ASSERT_NE(Hazards, nullptr);

    FVordelBossScenario Short;
    Short.Name = "short";
    Short.AttackRow = "B09_fourth_note";
    Short.TimeBudgetSeconds = 1.f;
    // The list is replaced before the first scenario begins, so the short one is what index 0
    // plays. Its budget of 1 s makes the time-out come quickly.
    FVordelBossCheckTestAccess::Scenarios(*Check) = {Short};
    ASSERT_TRUE(Run.RunUntil([&] { return FVordelBossCheckTestAccess::ScenarioIndex(*Check) == 0; }, 60 * 4));

    int32 ArenaRequests = 0;
    // These two handlers play the arena's part. They must be in place before Install, because the
    // swap hands back what it found there.
    Hazards->RequestHandler = [&ArenaRequests](FName, UObject*)
    {
        ++ArenaRequests;
        return true;
    };
    Hazards->QueryHandler = [] { return true; };
    FVordelBossCheckTestAccess::Handlers(*Check).Install(
        *Hazards, [](FName, UObject*) { return false; }, [] { return false; });
    // The check's handler refuses, which proves the swap took effect before the test looks for its
    // undoing.
    EXPECT_FALSE(Hazards->Request("Wave", nullptr));

    ASSERT_TRUE(Run.RunUntil([&] { return Check->IsFinished(); }, 60 * 4));
    EXPECT_FALSE(FVordelBossCheckTestAccess::Handlers(*Check).IsHolding());
    EXPECT_TRUE(Hazards->Request("Wave", nullptr));
    // Exactly one: the request made after the hand-back arrived here, and the refused one before
    // it did not.
    EXPECT_EQ(ArenaRequests, 1);
    EXPECT_TRUE(Hazards->Query());
    const std::vector<std::string>& Lines = Check->GetReport().GetLines();
    EXPECT_TRUE(Contains(Lines, std::string("FAIL: short: timed out -- stage 1, sub-step 0")))
        << Str::Printf("%d lines", Num(Lines));
    // The exit request belongs to the whole process, so it is cleared once the run has stopped;
    // left set, it would be seen by the tests that follow.
    Run.Stop();
    FPlatformMisc::ResetExitRequest();
}
