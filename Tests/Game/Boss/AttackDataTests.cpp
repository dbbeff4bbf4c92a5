// The attack table: reading the file, completing rows, sequences, phases and reloads.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Core/Time.h"
#include "Fight/VordelAttackData.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Drives the attack table loader with small JSON tables written into a temporary project folder
// and checks the rows, phases, cues and settings that come out. A test writes a table and then
// asks Data for it; the first accessor call does the load, so the file may appear after Data
// exists. Later changes go through RefreshIfChanged, which needs both a new time stamp on the file
// and enough time on the fixed clock. The project folder and the clock are global state, set
// before Data is created and put back in TearDown. A separate test at the end starts a headless
// run and checks the shipped table instead.
class AttackDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remember the old folder before replacing it, because the project folder is shared by the
        // whole process and TearDown has to restore it for later tests.
        PreviousProject = FPaths::ProjectDir();
        FPaths::SetProjectDir(Project.Path);
        std::filesystem::create_directories(Project.Path + "/Content/Data");
        // With a fixed clock, time moves when a test calls AdvanceFixedClock, so the reload
        // interval can be tested without sleeping.
        FPlatformTime::SetFixedClock(true);
        Data = NewObject<UVordelAttackData>();
    }
    void TearDown() override
    {
        // Data is a raw pointer that the fixture owns, so it is freed here, while its project
        // folder is still the current one.
        UObject::FreeObject(Data);
        FPlatformTime::SetFixedClock(false);
        FPaths::SetProjectDir(PreviousProject);
    }
    // Writes the table with a time stamp of its own, so every write counts as a change.
    void WriteTable(const std::string& Text)
    {
        const std::string Path = UVordelAttackData::GetFilePath();
        // The unnamed stream closes at the end of this statement. The text is therefore on disk
        // before the stamp is set below; a later close could replace that stamp with the current
        // time.
        std::ofstream(Path) << Text;
        // The first write is stamped one second ahead of now, the second two seconds ahead, and so
        // on. Two writes in quick succession thus differ even where the file system keeps coarse
        // times.
        std::filesystem::last_write_time(Path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(++Writes));
    }
    // Finds a row by its exact ID, case included, and returns a reference into Data's own list, so
    // a reload can leave it dangling.
    const FAttackTiming& Row(const std::string& Id)
    {
        for (const FAttackTiming& A : Data->GetAttacks())
        {
            if (A.AttackID == Id)
            {
                return A;
            }
        }
        // Static, so the returned reference stays valid after the call. ADD_FAILURE marks the test
        // as failed without stopping it, and the caller goes on with an empty row.
        static const FAttackTiming Missing;
        ADD_FAILURE() << "no row " << Id;
        return Missing;
    }

    FTempFolder Project;
    std::string PreviousProject;
    FLogRecorder Log;
    UVordelAttackData* Data = nullptr;
    int32 Writes = 0;
};

TEST_F(AttackDataTest, UsableRowsLoadAndTheRestAreSkippedQuietly)
{
    // Rows "a" and "b" survive, the latter although its ID key is written in lower case. The row
    // without an ID, the bare 7 and row "c", with text where its weight should be a number, are
    // dropped without losing their neighbours.
    WriteTable(R"({"attacks": [
        {"AttackID": "a"}, {"AttackName": "no id"}, 7, {"attackid": "b", "weight": 2, "Telegraph": "Slam"},
        {"AttackID": "c", "Weight": "heavy"}]})");
    ASSERT_EQ(Data->GetAttacks().size(), 2u);
    EXPECT_FLOAT_EQ(Row("b").Weight, 2.f);
    // GetAttacks has run several times by now, directly and through Row, so a count of one also
    // shows that the table is loaded once and then kept.
    EXPECT_EQ(Log.Count("Attack data: loaded 2 attacks and 0 phases from"), 1);
}

TEST_F(AttackDataTest, ARowWithoutHitsOrMovesGetsTheImplicitStrike)
{
    WriteTable(R"({"attacks": [
        {"AttackID": "narrow", "WindupSeconds": 0.9, "ActiveSeconds": 0.2, "Parryable": false},
        {"AttackID": "wide", "FacingConeDegrees": 120},
        {"AttackID": "beat", "Kind": "bEaT"},
        {"AttackID": "mover", "Moves": [{"TimeSeconds": 0.2}]}]})");
    const FAttackTiming& Narrow = Row("narrow");
    ASSERT_EQ(Narrow.Hits.size(), 1u);
    const FAttackHit& Strike = Narrow.Hits[0];
    EXPECT_EQ(Strike.Name, "strike");
    // The implicit strike lands when the windup ends, so the row's 0.9 seconds become the hit's
    // time, and its active time and parry flag carry over in the same way.
    EXPECT_FLOAT_EQ(Strike.TimeSeconds, 0.9f);
    EXPECT_FLOAT_EQ(Strike.ActiveSeconds, 0.2f);
    EXPECT_EQ(Strike.Shape, "Fan");
    EXPECT_EQ(Strike.Weapon, "AxeRight");
    EXPECT_EQ(Strike.Motion, "Overhead");
    EXPECT_FALSE(Strike.Parryable);
    // The 120 degree cone turns the filled-in motion from Overhead into Sweep. Using at() makes a
    // missing strike throw instead of reading past an empty list.
    EXPECT_EQ(Row("wide").Hits.at(0).Motion, "Sweep");
    // A beat has no strike by nature, whatever the case of its kind, and a row with moves is taken
    // to be complete without one.
    EXPECT_TRUE(Row("beat").Hits.empty());
    EXPECT_TRUE(Row("mover").Hits.empty());
}

TEST_F(AttackDataTest, HitsAreOrderedNamedAndInheritTheRowsValues)
{
    WriteTable(
        R"({"attacks": [{"AttackID": "r", "BaseDamageHP": 3, "GhostFraction": 0.25, "FacingConeDegrees": 45,
        "Hits": [{"TimeSeconds": 1.2, "Shape": "Ring"}, {"TimeSeconds": 0.5, "Shape": "circle"},
                 {"TimeSeconds": 0.5, "DamageHP": 7}, {"TimeSeconds": 0.8, "TelegraphSeconds": 2.0}]}]})");
    const FAttackTiming& R = Row("r");
    ASSERT_EQ(R.Hits.size(), 4u);
    // The hits are written as 1.2, 0.5, 0.5, 0.8 and come out by time. The two at 0.5 keep their
    // written order, which the damage of 7 on the second one proves, and the default names are
    // numbered after the sort.
    const float Times[] = {0.5f, 0.5f, 0.8f, 1.2f};
    // The hit at 0.8 asks for 2.0 seconds of warning but is cut to 0.8, since it cannot begin
    // before the row does. The ring at 1.2 names none and gets the 0.4 seconds since the hit
    // before it. The second hit at 0.5 gets 0.5 rather than a gap of zero.
    const float Telegraphs[] = {0.5f, 0.5f, 0.8f, 0.4f};
    const char* Names[] = {"hit1", "hit2", "hit3", "hit4"};
    const char* Motions[] = {"Overhead", "Sweep", "Sweep", "None"};
    const float Damage[] = {3.f, 7.f, 3.f, 3.f};
    for (size_t I = 0; I < 4; ++I)
    {
        SCOPED_TRACE(I);
        EXPECT_FLOAT_EQ(R.Hits[I].TimeSeconds, Times[I]);
        EXPECT_FLOAT_EQ(R.Hits[I].TelegraphSeconds, Telegraphs[I]);
        EXPECT_EQ(R.Hits[I].Name, Names[I]);
        EXPECT_EQ(R.Hits[I].Motion, Motions[I]);
        EXPECT_FLOAT_EQ(R.Hits[I].DamageHP, Damage[I]);
        EXPECT_FLOAT_EQ(R.Hits[I].GhostFraction, 0.25f);
        EXPECT_FLOAT_EQ(R.Hits[I].ConeDegrees, 45.f);
    }
    // The row gives no windup, so it takes the time of its earliest hit after sorting, not of the
    // first one written.
    EXPECT_FLOAT_EQ(R.WindupSeconds, 0.5f);
    // A ring's duration is its growth from 160 to 900 cm at 700 cm per second, about 1.06 seconds.
    EXPECT_FLOAT_EQ(R.Hits[3].GetDuration(), (900.f - 160.f) / 700.f);
}

TEST_F(AttackDataTest, TheTablesWordsAreReadInAnyCaseAndAnUnknownWordReadsAsThePlainOne)
{
    WriteTable(R"({"attacks": [
        {"AttackID": "words", "Kind": "shellshield", "Camera": "firstperson",
         "Hits": [{"Name": "a", "TimeSeconds": 0.5, "Shape": "RING", "Motion": "none", "Follow": "umbrella",
                   "Weapon": "fork", "Projectile": "axeleft"},
                  {"Name": "b", "TimeSeconds": 0.6, "Shape": "Blob", "Follow": "Moon", "CenterOnHit": "A",
                   "CenterOnMove": "Leap"},
                  {"Name": "a", "TimeSeconds": 0.7},
                  {"Name": "c", "TimeSeconds": 0.8, "CenterOnHit": "a", "CenterOnMove": "nowhere"}],
         "Moves": [{"Name": "leap", "TimeSeconds": 0.1, "Target": "sideleft", "Arc": "RISE", "Ease": "linear"},
                   {"Name": "drift", "Target": "Somewhere", "Arc": "Spiral"}]},
        {"AttackID": "plain", "Kind": "Whirl"}]})");
    const FAttackTiming& R = Row("words");
    EXPECT_EQ(R.RowKind, EAttackKind::ShellShield);
    EXPECT_TRUE(R.bFirstPersonCamera);
    EXPECT_EQ(Row("plain").RowKind, EAttackKind::Plain);
    ASSERT_EQ(R.Hits.size(), 4u);
    const FAttackHit& A = R.Hits[0];
    EXPECT_EQ(A.HitShape, EAttackShape::Ring);
    EXPECT_EQ(A.HitMotion, EAttackMotion::None);
    EXPECT_EQ(A.HitFollow, EAttackFollow::Umbrella);
    EXPECT_EQ(A.HitWeapon, EAttackWeapon::Fork);
    EXPECT_EQ(A.ProjectileWeapon, EAttackWeapon::AxeLeft);
    const FAttackHit& B = R.Hits[1];
    EXPECT_EQ(B.HitShape, EAttackShape::Cone);
    // The file gives this hit no motion. The loader first fills in the word and then reads it into
    // the enum, so the two agree.
    EXPECT_EQ(B.HitMotion, EAttackMotion::Sweep) << "the filled-in motion is read too";
    EXPECT_EQ(B.HitFollow, EAttackFollow::Aim);
    // Names point at the nearest earlier hit and the first move of that name, after the sort by time.
    EXPECT_EQ(B.CenterOnHitIndex, 0);
    // Leap is written first, but drift has no time and sorts ahead of it, which puts leap at index
    // 1. The lookup must run after that sort to point at the right move.
    EXPECT_EQ(B.CenterOnMoveIndex, 1);
    // Two earlier hits are called "a", at 0 and 2, and the nearer one wins. A name that matches
    // nothing gives -1, as the next check shows.
    EXPECT_EQ(R.Hits[3].CenterOnHitIndex, 2);
    EXPECT_EQ(R.Hits[3].CenterOnMoveIndex, -1);
    ASSERT_EQ(R.Moves.size(), 2u);
    EXPECT_EQ(R.Moves[0].MoveTarget, EAttackMoveTarget::Toward);
    EXPECT_EQ(R.Moves[0].MoveArc, EAttackArc::Hop);
    EXPECT_EQ(R.Moves[0].MoveEase, EAttackEase::Eased);
    EXPECT_EQ(R.Moves[1].MoveTarget, EAttackMoveTarget::SideLeft);
    EXPECT_EQ(R.Moves[1].MoveArc, EAttackArc::Rise);
    EXPECT_EQ(R.Moves[1].MoveEase, EAttackEase::Linear);
}

TEST_F(AttackDataTest, LengthsCountHitsMovesAndTheThrownTop)
{
    // Built by hand without the loader, so GetLength has to cope with the lower-case shape and the
    // odd speed by itself.
    FAttackTiming Row;
    Row.WindupSeconds = 0.6f;
    EXPECT_FLOAT_EQ(Row.GetLength(), 0.6f);
    FAttackHit Ring;
    Ring.Shape = "ring";
    Ring.RingSpeedCmPerSec = 0.5f;
    Ring.TimeSeconds = 1.f;
    Row.Hits = {Ring};
    // The ring grows 740 cm. A speed of 0.5 would give 1480 seconds, but the expected 740 shows
    // that the divisor is held at 1 or more, which also rules out a division by zero.
    EXPECT_FLOAT_EQ(Row.GetLength(), 1.f + 740.f);
    Row.Hits[0].TravelCm = 200.f;
    Row.Hits[0].StickSeconds = 0.5f;
    // Once the hit travels, the ring's growth no longer counts: 1 second until the hit, 1 second
    // of flight and 0.5 seconds of sticking.
    EXPECT_FLOAT_EQ(Row.GetLength(), 1.f + 1.f + 0.5f);
    Row.Top.Enabled = true;
    // With the top enabled the length is the top's own 8.4 seconds; the hit's 2.5 seconds are not
    // added to it.
    EXPECT_FLOAT_EQ(Row.GetLength(), 1.3f + 6.0f + 1.1f);
}

TEST_F(AttackDataTest, SequencesReplayTheirStepsUnderTheirOwnPrefix)
{
    WriteTable(R"({"attacks": [
        {"AttackID": "B01", "Hits": [{"TimeSeconds": 0.4, "Weapon": "AxeLeft", "ImpactCue": "Vordel.B01.Hit"}],
         "Cues": [{"TimeSeconds": 0.0, "Cue": "Vordel.B01.Start"}]},
        {"AttackID": "B02", "Hits": [{"TimeSeconds": 0.3}, {"TimeSeconds": 0.9}]},
        {"AttackID": "B17", "Sequence": ["b01", "B02"], "SequenceCuePrefix": "Vordel.B17", "SequenceLeadSeconds": 0.2,
         "SequenceWeapon": "Fork", "Cues": [{"TimeSeconds": 5, "Cue": "own"}]},
        {"AttackID": "Broken", "Sequence": ["B01", "Nope"]},
        {"AttackID": "Nested", "Sequence": ["B17"]}]})");
    // Five rows are written and three remain. Broken names a missing step, and Nested names B17,
    // itself a sequence, so sequences cannot be built from sequences; either fault drops the whole
    // row.
    EXPECT_EQ(Data->GetAttacks().size(), 3u);
    EXPECT_TRUE(Log.Has("Attack data: Broken reuses Nope, which is missing or has no hits"));
    EXPECT_TRUE(Log.Has("Attack data: Nested reuses B17, which is missing or has no hits"));

    const FAttackTiming& Seq = Row("B17");
    ASSERT_EQ(Seq.Hits.size(), 3u);
    ASSERT_EQ(Seq.SequenceSteps.size(), 2u);
    // The second step starts after the lead of 0.2, the full length of B01 and a pause of 0.6
    // seconds that the table does not set. Asking B01 for its length keeps the check right if the
    // default active time changes.
    const float SecondStart = 0.2f + Row("B01").GetLength() + 0.6f;
    EXPECT_FLOAT_EQ(Seq.SequenceSteps[1].StartSeconds, SecondStart);
    EXPECT_EQ(Seq.SequenceSteps[1].FirstHitIndex, 1);
    EXPECT_EQ(Seq.SequenceSteps[1].NumHits, 2);
    // B01's hit at 0.4 is shifted by the lead of 0.2, which also makes 0.6 the windup of the whole
    // sequence.
    EXPECT_FLOAT_EQ(Seq.Hits[0].TimeSeconds, 0.6f);
    EXPECT_FLOAT_EQ(Seq.Hits[1].TimeSeconds, SecondStart + 0.3f);
    EXPECT_EQ(Seq.Hits[0].Weapon, "Fork");
    EXPECT_EQ(Seq.Hits[1].Weapon, ""); // a step hit that names no weapon keeps none
    // The new prefix takes the place of the leading "Vordel" and the rest of the tag stays, so a
    // replayed step can sound different from the attack it borrows.
    EXPECT_EQ(Seq.Hits[0].ImpactCue, "Vordel.B17.B01.Hit");
    ASSERT_EQ(Seq.Cues.size(), 2u);
    EXPECT_EQ(Seq.Cues[0].Cue, "Vordel.B17.B01.Start");
    // A cue written on the sequence row itself keeps its tag; the prefix is for cues copied from
    // the steps.
    EXPECT_EQ(Seq.Cues[1].Cue, "own");
    EXPECT_FLOAT_EQ(Seq.WindupSeconds, 0.6f);
}

TEST_F(AttackDataTest, PhasesSortByHealthAndPercentagesReadAsFractions)
{
    WriteTable(R"({"attacks": [{"AttackID": "a", "MinBossHealthPercent": 50}],
        "phases": [{"Name": "late", "MinHealthPercent": 40}, {"Name": "early", "MinHealthPercent": 70},
                   {"Name": "", "MinHealthPercent": 90}, {"Name": "mid", "MinHealthPercent": 0.55}]})");
    const std::vector<FBossPhase>& Phases = Data->GetPhases();
    // Four phases are written, but the nameless one is dropped. The others are sorted from the
    // highest health down, whatever their order in the file.
    ASSERT_EQ(Phases.size(), 3u);
    EXPECT_EQ(Phases[0].Name, "early");
    EXPECT_FLOAT_EQ(Phases[0].MinHealthPercent, 0.7f);
    EXPECT_EQ(Phases[1].Name, "mid");
    EXPECT_EQ(Phases[2].Name, "late");
    EXPECT_FLOAT_EQ(Phases[2].MinHealthPercent, 0.4f);
    EXPECT_FLOAT_EQ(Row("a").MinBossHealthPercent, 0.5f);
    // The three reports are for 50 on the attack and for 40 and 70 on the phases. The 0.55 is
    // already a fraction, and the dropped phase's 90 is not reported.
    EXPECT_EQ(Log.Count("reads as a percentage"), 3);
}

TEST_F(AttackDataTest, CuesAudioFightAndUmbrellaSections)
{
    WriteTable(R"({"attacks": [{"AttackID": "a"}],
        "cues": {"BossHurt": "Vordel.Hurt.Custom", "Bad": 3},
        "audio": {"_comment": "x", "Vordel.Hurt.Custom": "boss_hurt", "Empty": ""},
        "fight": {"FalseVictoryAttackID": "fv", "BossMaxHP": 500},
        "umbrella": {"Open": {"Open": 1}, "closed": {"Open": 0.2}, "CLOSED": {"Open": 0.1}, "broken": 4}})");
    EXPECT_EQ(Data->GetCueTag("bosshurt"), FName("Vordel.Hurt.Custom"));
    // The table does not mention Land, so the built-in tag still answers; the cues section
    // overrides single entries and does not replace the whole set.
    EXPECT_EQ(Data->GetCueTag("Land"), FName("Vordel.Land"));
    EXPECT_EQ(Data->GetCueAudio("Vordel.Hurt.Custom"), FName("boss_hurt"));
    EXPECT_TRUE(Data->GetCueAudio("_comment").IsNone());
    EXPECT_TRUE(Data->GetCueAudio("Empty").IsNone());
    EXPECT_EQ(Data->GetFightSettings().FalseVictoryAttackID, "fv");
    // The fight section leaves this value out, so it keeps its default of 5 seconds beside the
    // values that were read.
    EXPECT_FLOAT_EQ(Data->GetFightSettings().FalseVictoryBeatSeconds, 5.f);
    ASSERT_NE(Data->FindUmbrellaPose("Closed"), nullptr);
    // "closed" and "CLOSED" are the same pose, and the later entry wins with 0.1 over 0.2.
    EXPECT_FLOAT_EQ(Data->FindUmbrellaPose("closed")->Open, 0.1f);
    EXPECT_EQ(Data->FindUmbrellaPose("broken"), nullptr);
    EXPECT_EQ(Data->FindUmbrellaPose(""), nullptr);
    FAttackTiming Found;
    // FindAttack ignores case, unlike the fixture's Row, and copies the row into Found.
    EXPECT_TRUE(Data->FindAttack("A", Found));
    EXPECT_FALSE(Data->FindAttack("zz", Found));
}

TEST_F(AttackDataTest, ABrokenFileKeepsTheTablesAndAFixIsPickedUpAtTheNextRefresh)
{
    WriteTable(R"({"attacks": [{"AttackID": "old"}]})");
    ASSERT_EQ(Data->GetAttacks().size(), 1u);
    // The address is kept, not a copy, so the check below can tell an untouched list from one
    // rebuilt with equal content.
    const FAttackTiming* Held = &Data->GetAttacks()[0];

    WriteTable("{ broken");
    FPlatformTime::AdvanceFixedClock(1.5);
    EXPECT_EQ(&Data->GetAttacks()[0], Held); // accessors never reload
    Data->RefreshIfChanged();
    // Column 3 is the "b" of "broken", after the brace and the space, where a key or a closing
    // brace was expected.
    EXPECT_EQ(Log.Count("attack_timing.json: line 1, column 3: "), 1);
    EXPECT_EQ(Data->GetAttacks()[0].AttackID, "old");
    FPlatformTime::AdvanceFixedClock(1.5);
    Data->RefreshIfChanged();
    EXPECT_EQ(Log.Count("attack_timing.json: line 1"), 1); // the same stamp is not read again

    // Both texts are valid JSON, so they get past the parser and fail later: one has no attacks
    // array, the other no row with an ID. Neither may replace the good table.
    for (const char* Bad : {R"({"nothing": []})", R"({"attacks": [{"AttackName": "x"}]})"})
    {
        WriteTable(Bad);
        FPlatformTime::AdvanceFixedClock(1.5);
        Data->RefreshIfChanged();
        EXPECT_EQ(Data->GetAttacks()[0].AttackID, "old");
    }
    EXPECT_TRUE(Log.Has("attacks is missing (expected an array)"));
    EXPECT_TRUE(Log.Has("contains no usable attacks"));

    WriteTable(R"({"attacks": [{"AttackID": "new"}, {"AttackID": "newer"}]})");
    Data->RefreshIfChanged(); // within a second of the last look: not yet
    EXPECT_EQ(Data->GetAttacks()[0].AttackID, "old");
    // The last look was in the loop above, and the clock has stood still since. Adding 1.1 seconds
    // passes the one-second interval, and the stamp, already new, is now noticed.
    FPlatformTime::AdvanceFixedClock(1.1);
    Data->RefreshIfChanged();
    EXPECT_EQ(Data->GetAttacks().size(), 2u);
}

TEST_F(AttackDataTest, NoFileLeavesTheTablesEmptyUntilOneAppears)
{
    // This first access tries to load and fails. The failure must not be final, or the file
    // written below would never be picked up.
    EXPECT_TRUE(Data->GetAttacks().empty());
    EXPECT_TRUE(Log.Has("Attack data: cannot read"));
    WriteTable(R"({"attacks": [{"AttackID": "a"}]})");
    FPlatformTime::AdvanceFixedClock(1.5);
    Data->RefreshIfChanged();
    EXPECT_EQ(Data->GetAttacks().size(), 1u);
}
} // namespace

namespace
{
TEST(ShippedAttackTable, TheDummysAxeIsAParryableStaggeringSwingThatReachesThreeMetres)
{
    FTempFolder Saved;
    // Created before the run, so that warnings from its start are recorded as well.
    FLogRecorder Log;
    FHeadlessRun Run(Saved.Path);
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
    // This table belongs to the game instance, so it is not freed here.
    UVordelAttackData* Data = Run.GameInstance()->GetSubsystem<UVordelAttackData>();
    ASSERT_NE(Data, nullptr);
    FAttackTiming Axe;
    ASSERT_TRUE(Data->FindAttack("vordel_axe_overhead", Axe));
    EXPECT_FALSE(Axe.DirectorOnly);
    ASSERT_EQ(Axe.Hits.size(), 1u);
    EXPECT_TRUE(Axe.Hits[0].Parryable);
    EXPECT_TRUE(Axe.Hits[0].StaggerOnPerfect);
    EXPECT_GE(Axe.Hits[0].RangeCm, 300.f);
    for (const FAttackTiming& Row : Data->GetAttacks())
    {
        SCOPED_TRACE(Row.AttackID);
        // A row that forces a view belongs to the real fight, which the gray-box boss never draws.
        EXPECT_TRUE(Row.ForceReality.empty() || Row.DirectorOnly);
        // Only rows of a kind of their own (shield, beat, ending) may go without hits.
        EXPECT_TRUE(!Row.Kind.empty() || !Row.Hits.empty());
    }
    EXPECT_TRUE(Log.Warnings.empty());
}
} // namespace
