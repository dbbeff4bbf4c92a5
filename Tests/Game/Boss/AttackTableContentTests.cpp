// The shipped attack table as the fight plays it: its rows, phases, audio and fight settings.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Fight/VordelAttackData.h"
#include "Json/Json.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Loads the shipped attack table through the real loader and checks its content against what the
// fight relies on. Unlike tests that write tables of their own, it leaves the project folder
// alone, so a change to the shipped data can fail here without any change in code. SetUp triggers
// the load, Log keeps what the loader said, and the tests then read Data through Find and
// InAnyPhase. Rows refer to each other by ID, and much of the checking follows those references:
// phases to attacks, sea rows to their fallbacks, audio tags to cues.
class AttackTableContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPlatformTime::SetFixedClock(true);
        Data = NewObject<UVordelAttackData>();
        // The result is ignored; the call is there because the table loads on first access. The
        // test of the loader's log lines never touches Data and would find an empty log without
        // it.
        Data->GetAttacks();
    }
    void TearDown() override
    {
        UObject::FreeObject(Data);
        FPlatformTime::SetFixedClock(false);
    }
    // Returns a pointer into Data's list, valid until a reload, or null when no row has the ID.
    // Case is ignored.
    const FAttackTiming* Find(const std::string& Id) const
    {
        for (const FAttackTiming& Row : Data->GetAttacks())
        {
            if (Str::EqualsIgnoreCase(Row.AttackID, Id))
            {
                return &Row;
            }
        }
        return nullptr;
    }
    // A row counts as offered when a phase opens with it or lists it among its attacks.
    bool InAnyPhase(const std::string& Id) const
    {
        for (const FBossPhase& Phase : Data->GetPhases())
        {
            if (Str::EqualsIgnoreCase(Phase.EntryAttack, Id) ||
                std::any_of(Phase.Attacks.begin(), Phase.Attacks.end(),
                            [&](const std::string& Name) { return Str::EqualsIgnoreCase(Name, Id); }))
            {
                return true;
            }
        }
        return false;
    }

    FLogRecorder Log;
    UVordelAttackData* Data = nullptr;
};

TEST_F(AttackTableContentTest, TheShippedFileLoadsWholeWithoutAWarning)
{
    EXPECT_TRUE(Log.Has("Attack data: loaded 44 attacks and 3 phases"));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Log.Warnings.empty()) << Log.Warnings.front();
    // The loaded line is the only thing the loader had to say: no error, no dropped sequence.
    EXPECT_EQ(Log.Count("Attack data:"), 1);
}

struct FScenarioRow
{
    const char* Id;
    // Empty for an ordinary attack. The comparison with the row's text is exact, case included.
    const char* Kind;
    // Whether the phases offer the row; the legs row and the ending are started by the boss herself.
    bool bInPhases;
};

TEST_F(AttackTableContentTest, EveryRowTheChecksNameExistsWithItsKind)
{
    // B50 and B51 are in no phase either: the sea rows name them as follow-ups. A new row has to
    // be added by hand, since the test does not notice rows missing from this list.
    const FScenarioRow Rows[] = {
        {"B01_sheltering_sweep", "", true},
        {"B02_cradle_breaker", "", true},
        {"B03_missing_plate", "ShellShield", true},
        {"B09_fourth_note", "", true},
        {"B16_time_held", "TimeHold", true},
        {"B18_body_drop", "", true},
        {"B19_axe_rush", "", true},
        {"B20_legs_out", "Beat", false},
        {"B21_umbrella_vanish", "", true},
        {"B22_boomerang_axes", "", true},
        {"B23_float_and_slam", "", true},
        {"B24_false_victory", "Ending", false},
        {"B25_umbrella_top", "", true},
        {"B29_wave", "Hazard", true},
        {"B31_umbrella_puck", "", true},
        {"B34_retake", "", true},
        {"B35_skitter_chase", "", true},
        {"B36_axe_waltz", "", true},
        {"B37_tidal_divide", "Hazard", true},
        {"B38_brood_carousel", "", true},
        {"B39_half_finished_cut", "", true},
        {"B40_pincer_shot", "", true},
        {"B41_scallop_shrapnel", "", true},
        {"B42_golden_shelter_burst", "", true},
        {"B43_stay_here_bell", "", true},
        {"B46_stomp_walk", "", true},
        {"B47_vanish_chain", "", true},
        {"B28_claw_slam", "Hazard", true},
        {"B30_claw_barrage", "Hazard", true},
        {"B32_claws_emerge", "Hazard", true},
        {"B33_high_tide_stair", "Hazard", true},
        {"B44_shelter_and_claws", "", true},
        {"B45_tide_and_claws", "Hazard", true},
        {"B48_axes_in_tide", "", true},
        {"B49_both_waters", "Hazard", true},
        {"B50_tide_dive", "", false},
        {"B51_tide_soft_landing", "", false},
    };
    for (const FScenarioRow& Expected : Rows)
    {
        SCOPED_TRACE(Expected.Id);
        const FAttackTiming* Row = Find(Expected.Id);
        // A missing row ends the whole test here, because the checks below would read through a
        // null pointer.
        ASSERT_NE(Row, nullptr);
        EXPECT_EQ(Row->Kind, Expected.Kind);
        EXPECT_EQ(InAnyPhase(Expected.Id), Expected.bInPhases);
        // A row with a kind of its own has no hits, except TimeHold: B03 as ShellShield must be
        // empty, while B16 must have hits just like the plain B01. The comparison below works both
        // ways, so stray hits fail as well.
        const bool bHitless = !Row->Kind.empty() && Row->Kind != "TimeHold";
        EXPECT_EQ(Row->Hits.empty(), bHitless);
    }
}

TEST_F(AttackTableContentTest, TheSeaRowsCallTheirHazardsAndOutlastThem)
{
    // Declared inside the test, since these expectations matter to the sea rows alone.
    struct FSeaRow
    {
        const char* Id;
        const char* Hazard;
        const char* Line;
        // The hazard's own length without claws: the row's limit must lie past it.
        float HazardSeconds;
    };
    // With the arms to bring out first (3.65 s) where the hazard needs them.
    const FSeaRow Rows[] = {{"B29_wave", "Wave", "Boss.Wave", 12.25f + 3.65f},
                            {"B37_tidal_divide", "TidalDivide", "Boss.Tide", 4.55f},
                            {"B28_claw_slam", "ClawSlam", "Boss.Claws", 11.6f + 3.65f},
                            {"B30_claw_barrage", "ClawBarrage", "Boss.ShellWalks", 8.3f + 3.65f},
                            {"B33_high_tide_stair", "ClawSlam", "Boss.Stair", 11.6f + 3.65f},
                            {"B45_tide_and_claws", "ClawSlam", "", 11.6f + 3.65f},
                            {"B49_both_waters", "Wave", "Boss.Wave", 12.25f + 3.65f}};
    for (const FSeaRow& Expected : Rows)
    {
        SCOPED_TRACE(Expected.Id);
        const FAttackTiming* Row = Find(Expected.Id);
        ASSERT_NE(Row, nullptr);
        EXPECT_EQ(Row->Hazard, Expected.Hazard);
        EXPECT_EQ(Row->Line, Expected.Line);
        EXPECT_TRUE(Row->DirectorOnly);
        EXPECT_GT(Row->HazardMaxSeconds, Expected.HazardSeconds);
        // The fallback must exist and be of the plain kind, so that it cannot be another hazard
        // row with the same needs.
        const FAttackTiming* Fallback = Find(Row->FallbackAttackID);
        ASSERT_NE(Fallback, nullptr);
        EXPECT_TRUE(Fallback->Kind.empty());
        // The ways down from her float over the water follow the rows that float her.
        const bool bFloats = Expected.Hazard == std::string("Wave") ||
                             Expected.Hazard == std::string("TidalDivide") ||
                             Row->HazardThen == "TidalDivide";
        // The order counts too: the dive comes before the soft landing. A row that does not float
        // her must have no follow-ups at all.
        EXPECT_EQ(Row->ThenAttackIDs,
                  bFloats ? (std::vector<std::string>{"B50_tide_dive", "B51_tide_soft_landing"})
                          : std::vector<std::string>{});
        // Only the phases after the first two thirds of her health offer the sea.
        const std::vector<FBossPhase>& Phases = Data->GetPhases();
        for (const FBossPhase& Phase : Phases)
        {
            const bool bOffered = std::any_of(Phase.Attacks.begin(), Phase.Attacks.end(),
                                              [&](const std::string& Name) { return Name == Expected.Id; });
            // An equality, so it demands as much as it forbids: the phase at 0.667 must not list
            // the row, and the ones at 0.333 and 0 must both list it.
            EXPECT_EQ(bOffered, Phase.MinHealthPercent < 0.6f) << Phase.Name;
        }
    }
}

TEST_F(AttackTableContentTest, WhileSheIsWholeNoRowCallsTheArenaAndHerLegsWaitForTheirPhase)
{
    // A row that calls the sea (a shield's barrage too) would bring the claw arms out before her
    // health lets them; a row on her legs would wait for legs she has not got.
    for (const FBossPhase& Phase : Data->GetPhases())
    {
        SCOPED_TRACE(Phase.Name);
        for (const std::string& Id : Phase.Attacks)
        {
            const FAttackTiming* Row = Find(Id);
            ASSERT_NE(Row, nullptr) << Id;
            // The condition reads as "if the phase begins above 0.6, the row needs no sea". Below
            // that limit the check passes for any row.
            EXPECT_FALSE(Phase.MinHealthPercent > 0.6f && (!Row->Hazard.empty() || Row->RequiresHazard)) << Id;
            // Only a phase whose limit is exactly 0, the last one, may list a row that needs her
            // legs.
            EXPECT_FALSE(Phase.MinHealthPercent > 0.f && Row->RequiresLegs) << Id;
        }
    }
}

TEST_F(AttackTableContentTest, ThreePhasesMarkTheBarAtTwoThirdsAndOneThird)
{
    const std::vector<FBossPhase>& Phases = Data->GetPhases();
    ASSERT_EQ(Phases.size(), 3u);
    // The loader sorts phases from the highest limit down, so index 0 is the opening one. The
    // tolerance lets the file say 0.667 or a longer form of two thirds.
    EXPECT_NEAR(Phases[0].MinHealthPercent, 0.667f, 0.001f);
    EXPECT_NEAR(Phases[1].MinHealthPercent, 0.333f, 0.001f);
    // Compared exactly, because any limit above zero would leave a stretch at the end of the bar
    // that no phase covers.
    EXPECT_EQ(Phases[2].MinHealthPercent, 0.f);
    for (const FBossPhase& Phase : Phases)
    {
        SCOPED_TRACE(Phase.Name);
        EXPECT_FALSE(Phase.Cue.empty());
        EXPECT_NE(Find(Phase.EntryAttack), nullptr);
        for (const std::string& Id : Phase.Attacks)
        {
            EXPECT_NE(Find(Id), nullptr) << Id;
        }
    }

    const FBossFightSettings& Fight = Data->GetFightSettings();
    EXPECT_EQ(Fight.Scene, "Boss");
    EXPECT_TRUE(Fight.UsePhaseDirector);
    EXPECT_TRUE(Fight.FalseVictoryEnding);
    const FAttackTiming* Ending = Find(Fight.FalseVictoryAttackID);
    ASSERT_NE(Ending, nullptr);
    // The ending is a scripted row and not a strike, so it must carry no hits.
    EXPECT_TRUE(Ending->Hits.empty());
    EXPECT_EQ(Data->GetCueTag("FalseVictory"), FName("Vordel.B24.FalseVictory"));
    // The deck the fight stands on reaches about 20 m from the origin.
    EXPECT_GT(Fight.ArenaRadius, 0.f);
    // Distances are in centimetres, so 2000 is the 20 metres of the deck.
    EXPECT_LE(Fight.ArenaRadius, 2000.f);
    EXPECT_GT(Fight.BossMaxHP, 0.f);
    EXPECT_GT(Fight.IdleSeconds, 0.f);
}

TEST_F(AttackTableContentTest, OnlyThePlainParryableRowsAreLeftToTheGrayboxBoss)
{
    // The only rows allowed to lack the DirectorOnly flag. The lookup is exact, so the spelling
    // must match the table's.
    const std::set<std::string> Plain = {"vordel_axe_overhead", "vordel_axe_sweep", "vordel_axe_double",
                                         "vordel_lunge"};
    for (const FAttackTiming& Row : Data->GetAttacks())
    {
        SCOPED_TRACE(Row.AttackID);
        const bool bFight = InAnyPhase(Row.AttackID) || !Row.ForceReality.empty() || !Row.Kind.empty();
        // Works in both directions: a new row without the flag fails until it is listed above, and
        // a listed row that gains the flag fails too.
        EXPECT_EQ(Row.DirectorOnly, !Plain.contains(Row.AttackID));
        // Together with the check above this keeps the four plain rows out of the phases. If a
        // phase listed vordel_lunge, bFight would be true without the flag and the test would
        // fail.
        EXPECT_TRUE(!bFight || Row.DirectorOnly);
    }
}

TEST_F(AttackTableContentTest, EveryParryableFightHitIsTelegraphedLongEnoughToRead)
{
    for (const FAttackTiming& Row : Data->GetAttacks())
    {
        for (const FAttackHit& Hit : Row.Hits)
        {
            // Rows left to the gray-box boss and hits that follow the umbrella are exempt from the
            // limit.
            if (Row.DirectorOnly && Hit.Parryable && !Str::EqualsIgnoreCase(Hit.Follow, "Umbrella"))
            {
                // This is the value after loading, not the one in the file. A hit without a
                // telegraph of its own may get the gap since the hit before it, so a parryable hit
                // placed 0.4 seconds after another can fail here.
                EXPECT_GE(Hit.TelegraphSeconds, 0.45f) << Row.AttackID << " " << Hit.Name;
            }
        }
    }
}

TEST_F(AttackTableContentTest, EveryAudioEntryPlaysACueThatExists)
{
    FJsonValue Cues;
    FJsonValue Table;
    std::string Error;
    ASSERT_TRUE(FJson::LoadFile(FPaths::ProjectContentDir() + "Data/audio_cues.json", Cues, Error)) << Error;
    // The table is also read as raw JSON, because Data answers for a tag it is given, and this
    // test has to walk through all the tags in the file.
    ASSERT_TRUE(FJson::LoadFile(UVordelAttackData::GetFilePath(), Table, Error)) << Error;
    std::set<std::string> Known;
    for (const FJsonValue& Cue : Cues.GetArray("cues"))
    {
        Known.insert(Cue.GetString("CueID"));
    }
    // Audio points into Table, which therefore has to live until the loop is done.
    const FJsonValue* Audio = Table.Find("audio");
    ASSERT_NE(Audio, nullptr);
    int32 Entries = 0;
    for (const auto& [Tag, Value] : Audio->AsObject())
    {
        // Keys with a leading underscore hold notes and not tags, so they are neither checked nor
        // counted.
        if (Tag.starts_with("_"))
        {
            continue;
        }
        SCOPED_TRACE(Tag);
        ++Entries;
        EXPECT_TRUE(Known.contains(Value.AsString())) << Value.AsString();
        // Ties the raw file to the loader: the lookup must return the same cue that the file
        // names.
        EXPECT_EQ(Data->GetCueAudio(FName(Tag)), FName(Value.AsString()));
    }
    // Without this, an audio section that is empty or holds only notes would pass with nothing
    // checked.
    EXPECT_GT(Entries, 0);
}
} // namespace
