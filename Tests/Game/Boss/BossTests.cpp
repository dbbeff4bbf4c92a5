// The boss in the gray-box room with a small attack table of her own: the weighted draw and its
// no-repeat rule, phases, follow-ups, the idle wait and the aggro range, the legs-out row, the
// turn-in, parries into posture and stagger, and the defeat into the false victory.
#include "TestSupport.h"

#include "Game/Boss/BossTestAccess.h"

#include "Audio/VordelAudio.h"
#include "Boss/VordelBoss.h"
#include "Boss/VordelBossShared.h"
#include "Core/Paths.h"
#include "Game/VordelGameMode.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// Tests look these rows up by AttackID, so renaming one breaks the cases that name it. Only light
// and heavy lack DirectorOnly, and their weights make the draw 1 to 3. The two hits of parry_me
// are addressed by index: 0 staggers, 1 does not. The phases run from high health to low, with the
// first match taken.
const char* const Table = R"({
  "attacks": [
    {"AttackID": "light", "Weight": 1, "WindupSeconds": 0.5},
    {"AttackID": "heavy", "Weight": 3, "WindupSeconds": 0.5},
    {"AttackID": "staged_a", "Stage": "Deck", "DirectorOnly": true},
    {"AttackID": "staged_b", "Stage": "Deck", "DirectorOnly": true},
    {"AttackID": "chain", "DirectorOnly": true, "ThenAttackIDs": ["follow_a", "follow_b"]},
    {"AttackID": "chain_same", "DirectorOnly": true, "ThenAttackIDs": ["follow_a", "follow_a"]},
    {"AttackID": "chain_one", "DirectorOnly": true, "ThenAttackIDs": ["follow_a"]},
    {"AttackID": "follow_a", "DirectorOnly": true},
    {"AttackID": "follow_b", "DirectorOnly": true},
    {"AttackID": "B20_legs_out", "DirectorOnly": true, "WindupSeconds": 0.3, "RecoverySeconds": 0.2},
    {"AttackID": "high_row", "DirectorOnly": true},
    {"AttackID": "mid_row", "DirectorOnly": true},
    {"AttackID": "mid_entry", "DirectorOnly": true},
    {"AttackID": "parry_me", "DirectorOnly": true, "OnSuccessfulParryPostureGain": 0.5,
     "Hits": [{"Name": "staggers", "TimeSeconds": 0.6},
              {"Name": "holds", "TimeSeconds": 0.9, "StaggerOnPerfect": false}]},
    {"AttackID": "ending", "Kind": "Ending", "DirectorOnly": true}
  ],
  "phases": [
    {"Name": "high", "MinHealthPercent": 0.66, "Attacks": ["high_row"]},
    {"Name": "mid", "MinHealthPercent": 0.33, "Attacks": ["mid_row"], "EntryAttack": "mid_entry",
     "Cue": "Vordel.Phase.Mid"}
  ],
  "fight": {"FalseVictoryAttackID": "ending"}
})";

// A project that is the real one except for its attack table: every other file is linked in.
void MirrorProject(const fs::path& From, const fs::path& To, const fs::path& Skip)
{
    // Existing folders are accepted, so the temporary project folder itself can be passed as To.
    fs::create_directories(To);
    for (const fs::directory_entry& Entry : fs::directory_iterator(From))
    {
        const fs::path Target = To / Entry.path().filename();
        // rfind from position 0 matches at the start of the string alone, so this holds for the
        // folders that lead down to Skip. Those are built as real folders and walked in turn. Were
        // Content or Data a link instead, writing the test table through it would overwrite the
        // table of the real project.
        if (Skip.string().rfind(Entry.path().string(), 0) == 0 && Entry.path() != Skip)
        {
            MirrorProject(Entry.path(), Target, Skip);
        }
        else if (Entry.path() != Skip && Entry.path().filename() != "Saved")
        {
            // Whatever lies off the path to Skip is linked whole, so a linked folder needs no
            // walk. Skip itself gets no link, which leaves its name free for the test's table, and
            // Saved is left out so that the mirror does not lead into the real one.
            fs::create_symlink(Entry.path(), Target);
        }
    }
}

class BossTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before Run.Start, whose -ProjectDir argument points the process at the mirror;
        // TearDown needs the earlier value.
        PreviousProject = FPaths::ProjectDir();
        fs::path Real = fs::path(PreviousProject).lexically_normal();
        // A path that ends in a slash has no filename, and its parent_path is the same path
        // without the slash. So /a/b/ and /a/b both give /a/b.
        Real = Real.has_filename() ? Real : Real.parent_path();
        MirrorProject(Real, Project.Path, Real / "Content" / "Data" / "attack_timing.json");
        // The mirror must exist first, since opening a file creates no folders. The stream is a
        // temporary that closes at the end of this statement, so the table is fully on disk before
        // the run starts.
        std::ofstream(fs::path(Project.Path) / "Content" / "Data" / "attack_timing.json") << Table;

        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox", "-ProjectDir=" + Project.Path + "/"});
        // Spawn points are measured from the player's location, so the tests wait until the player
        // exists and has landed. If this fails, gtest skips the test body but still calls
        // TearDown.
        ASSERT_TRUE(Run.RunUntil(
            [this] { return Player() && Player()->GetCharacterMovement()->IsMovingOnGround(); }));
        // The room's own bosses would fight along; these tests want one boss of their own.
        if (auto* Mode = Cast<AVordelGameMode>(Run.World()->GetAuthGameMode()))
        {
            for (AVordelBoss* Other : {Mode->Boss.Get(), Mode->ParryDummy.Get()})
            {
                if (Other)
                {
                    Other->Destroy();
                }
            }
        }
        Run.Frames(2);
    }
    void TearDown() override
    {
        Run.Stop();
        // The project folder is process-wide, so without this the next test would mirror this
        // test's temporary folder.
        FPaths::SetProjectDir(PreviousProject);
    }

    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    float Now() const { return static_cast<float>(Run.World()->GetTimeSeconds()); }
    // Measures world time, not wall time. It stops at the first check at or past the end, so the
    // run can last slightly longer than asked.
    void RunFor(float Seconds)
    {
        const float End = Now() + Seconds;
        Run.RunUntil([this, End] { return Now() >= End; }, 100000);
    }
    // A boss this far from the player along -X of her, facing the player.
    AVordelBoss* SpawnBoss(float Distance, float YawOffFacing = 0.f)
    {
        const FVector At = Player()->GetActorLocation() + FVector(Distance, 0, 60);
        // Yaw 180 looks along -X, which is towards the player for a positive Distance.
        // YawOffFacing turns her away from that by so many degrees.
        AVordelBoss* Boss = Run.World()->SpawnActor<AVordelBoss>(At, FRotator(0, 180 + YawOffFacing, 0));
        EXPECT_NE(Boss, nullptr);
        return Boss;
    }
    FAttackTiming Row(const char* AttackID) const
    {
        FAttackTiming Found;
        // An ASSERT cannot be used in a function that returns a value. An unknown id therefore
        // marks the test as failed and still hands back a default row.
        EXPECT_TRUE(UVordelAttackData::Get(Run.World())->FindAttack(AttackID, Found)) << AttackID;
        return Found;
    }
    // How often each row id comes out of the draw.
    std::map<std::string, int32> Draws(AVordelBoss* Boss, int32 Count)
    {
        std::map<std::string, int32> Seen;
        for (int32 I = 0; I < Count; ++I)
        {
            FAttackTiming Chosen;
            // A draw that finds no row is not counted, so a test that expects 200 out of 200 also
            // proves that none of the draws failed.
            if (Boss->ChooseNextAttack(Player(), Chosen))
            {
                ++Seen[Chosen.AttackID];
            }
        }
        return Seen;
    }

    FTempFolder Saved;
    FTempFolder Project;
    std::string PreviousProject;
    FLogRecorder Log;
    // Must stay declared after Saved: members are built in order of declaration, and this one
    // takes its path from Saved.
    FHeadlessRun Run{Saved.Path};
};

TEST_F(BossTest, TheWeightedDrawFollowsTheWeightsAndStagedRowsDoNotRepeatAtOnce)
{
    AVordelBoss* Boss = SpawnBoss(600);
    Boss->bAutoAttack = false;

    Boss->AttackIDs = {"light", "heavy"};
    std::map<std::string, int32> Seen = Draws(Boss, 4000);
    // Heavy should take 3 / (1 + 3) = 0.75 of the draws. Over 4000 draws the standard deviation is
    // about 0.007, so a margin of 0.03 leaves chance over four deviations of room.
    EXPECT_NEAR(Seen["heavy"] / 4000.0, 0.75, 0.03);

    // Rows without a stage may come again at once.
    FVordelBossTestAccess::LastAttackID(*Boss) = "light";
    // Light has one chance in four per draw, so 400 draws without it would mean that it was being
    // held back.
    EXPECT_GT(Draws(Boss, 400)["light"], 0);

    const struct
    {
        std::vector<std::string> Allowed;
        const char* Expected;
    } Staged[] = {
        {{"staged_a", "staged_b"}, "staged_b"}, {{"staged_a"}, "staged_a"}, // the only candidate comes again
    };
    for (const auto& Case : Staged)
    {
        Boss->AttackIDs = Case.Allowed;
        FVordelBossTestAccess::LastAttackID(*Boss) = "staged_a";
        // Choosing must not itself record the row as the last one. If it did, the second draw
        // would see staged_b as the last and go back to staged_a, and the count would fall short
        // of 200.
        Seen = Draws(Boss, 200);
        EXPECT_EQ(Seen[Case.Expected], 200) << Case.Expected;
    }
}

TEST_F(BossTest, PhasesTakeTheFirstThatFitsAndOpenWithTheirEntryRow)
{
    AVordelBoss* Boss = SpawnBoss(600);
    Boss->bAutoAttack = false;
    Boss->bUsePhaseDirector = true;
    // Half health is below the 0.66 of high and above the 0.33 of mid, so mid is the first phase
    // that fits.
    FVordelBossTestAccess::Health(*Boss) = 0.5f * Boss->MaxHP;

    FAttackTiming Chosen;
    ASSERT_TRUE(Boss->ChooseNextAttack(Player(), Chosen));
    EXPECT_EQ(Chosen.AttackID, "mid_entry");
    EXPECT_EQ(Boss->GetPhaseName(), "mid");
    EXPECT_EQ(
        std::count(Boss->GetEmittedCues().begin(), Boss->GetEmittedCues().end(), FName("Vordel.Phase.Mid")),
        1);
    EXPECT_TRUE(Log.Has("enters phase mid"));
    // The entry row was used up by the first choice; from here on the phase draws from its own
    // list.
    EXPECT_EQ(Draws(Boss, 50)["mid_row"], 50);

    // Phases follow health upwards too. High has no entry row, so its listed row comes at the
    // first choice.
    FVordelBossTestAccess::Health(*Boss) = Boss->MaxHP;
    ASSERT_TRUE(Boss->ChooseNextAttack(Player(), Chosen));
    EXPECT_EQ(Chosen.AttackID, "high_row");
    EXPECT_EQ(Boss->GetStageMarks(), (std::vector<float>{0.66f, 0.33f}));
}

TEST_F(BossTest, FollowUpsSkipTheLastOneAndEndInRecoveryWhenNoneIsLeft)
{
    AVordelBoss* Boss = SpawnBoss(600);
    Boss->bAutoAttack = false;
    const struct
    {
        const char* Row;
        const char* Expected; // nullptr: no follow-up, the row ends in Recovery
    } Cases[] = {
        {"chain", "follow_b"},
        {"chain_one", "follow_a"},
        {"chain_same", nullptr},
    };
    // With follow_a as the last one, chain has follow_b left. A single listed follow-up comes
    // again even though it was the last, while two entries that both name the last one leave
    // nothing to choose.
    for (const auto& Case : Cases)
    {
        // If the last follow-up were not skipped, chain would still give follow_b by luck about
        // half the time. Twenty rounds bring that luck down to about one in a million.
        for (int32 I = 0; I < 20; ++I)
        {
            Boss->StartAttack(Row(Case.Row));
            // Set in each round and after StartAttack, so that neither the start nor the follow-up
            // of the round before decides the case.
            FVordelBossTestAccess::LastFollowUpID(*Boss) = "follow_a";
            Boss->EndActive();
            if (Case.Expected)
            {
                EXPECT_EQ(Boss->GetState(), EBossState::Windup) << Case.Row;
                EXPECT_EQ(Boss->GetCurrentAttack().AttackID, Case.Expected) << Case.Row;
            }
            else
            {
                EXPECT_EQ(Boss->GetState(), EBossState::Recovery) << Case.Row;
                EXPECT_EQ(Boss->GetCurrentAttack().AttackID, Case.Row);
            }
        }
    }
}

TEST_F(BossTest, SoundsAndSparksBetweenHerDrawsNeverChangeWhatSheChooses)
{
    AVordelBoss* Boss = SpawnBoss(600);
    Boss->bAutoAttack = false;
    Boss->AttackIDs = {"light", "heavy"};
    UVordelAudio* Audio = UVordelAudio::Get(Run.World());
    ASSERT_NE(Audio, nullptr);
    // The same forty draws, once in silence and once with a wave crashing and sparks flying between
    // them: the scenery draws on the engine's generator, and how often it did must not steer her.
    const FRandomStream Start = VordelBoss::BossRandomStream();
    std::string Quiet, Stormy;
    for (std::string* Out : {&Quiet, &Stormy})
    {
        // Start is a copy of her generator's state, and writing it back rewinds her to the same
        // point for both passes.
        VordelBoss::BossRandomStream() = Start;
        for (int32 I = 0; I < 40; ++I)
        {
            if (Out == &Stormy)
            {
                Audio->PlayCueAt(Boss, "world_wave_crash", Boss->GetActorLocation());
                // The result is dropped on purpose; the call is there to move the engine's shared
                // generator along.
                FMath::FRand();
            }
            FAttackTiming Chosen;
            ASSERT_TRUE(Boss->ChooseNextAttack(Player(), Chosen));
            *Out += Chosen.AttackID.substr(0, 1);
        }
    }
    EXPECT_EQ(Quiet, Stormy);
    // Both rows have to occur, since two strings of one repeated letter would match whatever the
    // generator did.
    EXPECT_NE(Quiet.find('l'), std::string::npos);
    EXPECT_NE(Quiet.find('h'), std::string::npos);
}

TEST_F(BossTest, ANewBossWaitsItsIdleTimeAndNeverAttacksAFarPlayer)
{
    AVordelBoss* Near = SpawnBoss(600);
    Near->AttackIDs = {"light"};
    EXPECT_FLOAT_EQ(Near->GetHealth(), 12.f);
    EXPECT_EQ(Near->GetState(), EBossState::Idle);
    const float Spawned = Now();
    ASSERT_TRUE(Run.RunUntil([Near] { return Near->GetAttackCount() > 0; }, 600));
    // The margin is two sixtieths of a second, because the start can only be noticed on a frame.
    EXPECT_NEAR(Now() - Spawned, 1.1f, 2.f / 60.f);
    Near->Destroy();

    AVordelBoss* Far = SpawnBoss(1500);
    Far->AttackIDs = {"light"};
    // Three seconds is well past the idle wait of 1.1, so it is the distance that holds her back.
    RunFor(3.f);
    EXPECT_EQ(Far->GetAttackCount(), 0);
    EXPECT_EQ(Far->GetState(), EBossState::Idle);
}

TEST_F(BossTest, TheLegsComeOutOnceWhetherOrNotTheirRowDoes)
{
    const struct
    {
        const char* LegsRow;
        int32 LegsRowStarts;
    } Cases[] = {
        {"no_such_row", 0},
        {"B20_legs_out", 1}, // a row that does not bring the legs out is not restarted at every idle
    };
    for (const auto& Case : Cases)
    {
        AVordelBoss* Boss = SpawnBoss(600);
        Boss->AttackIDs = {"light"};
        Boss->LegsOutAttackID = Case.LegsRow;
        // A quarter of her 12 health. It is written directly, with no call to LoseHealth, so the
        // legs have to come out from her own update during the run.
        FVordelBossTestAccess::Health(*Boss) = 3.f;
        // Both cases share one log, so it is emptied before the starts are counted.
        Log.Clear();
        RunFor(6.f);
        EXPECT_TRUE(Boss->HasLegsOut()) << Case.LegsRow;
        EXPECT_EQ(Log.Count(std::string("starts ") + Case.LegsRow), Case.LegsRowStarts);
        EXPECT_EQ(
            std::count(Boss->GetEmittedCues().begin(), Boss->GetEmittedCues().end(), FName("Vordel.LegsOut")),
            1);
        EXPECT_GT(Log.Count("starts light"), 1) << "she goes on choosing rows";
        Boss->Destroy();
    }
}

TEST_F(BossTest, ARowTurnsHerInWhenSheFacesMoreThanTheTurnInAngleAway)
{
    const struct
    {
        float Off;
        bool bTurnIn;
    } Cases[] = {{30.f, true}, {20.f, false}};
    // The two cases lie on either side of the turn-in angle. They are checked with no frame run,
    // so the decision must be made inside StartAttack.
    for (const auto& Case : Cases)
    {
        AVordelBoss* Boss = SpawnBoss(600, Case.Off);
        Boss->bAutoAttack = false;
        Boss->StartAttack(Row("light"));
        EXPECT_EQ(Boss->IsTurningIn(), Case.bTurnIn) << Case.Off;
        if (Case.bTurnIn)
        {
            EXPECT_FLOAT_EQ(Boss->GetTurnMove().DurationSeconds, 0.26f);
            EXPECT_TRUE(Boss->IsMoving());
        }
        Boss->Destroy();
    }
}

TEST_F(BossTest, OutcomesRecordTheHitAndPerfectParriesBuildPostureIntoStaggers)
{
    AVordelBoss* Boss = SpawnBoss(600);
    Boss->bAutoAttack = false;
    const FAttackTiming Parry = Row("parry_me");

    // A guard touches the player and staggers nothing.
    Boss->StartAttack(Parry);
    Boss->OnAttackOutcome(EDefenseOutcome::Guarded, Boss->MakeHitTiming(0));
    EXPECT_EQ(Boss->GetHitResult(0), EBossHitResult::Guarded);
    EXPECT_TRUE(Boss->WasPlayerTouched());
    EXPECT_EQ(Boss->GetState(), EBossState::Windup);

    // A parried hit that does not stagger builds posture only; a second parry breaks it.
    Boss->StartAttack(Parry);
    Boss->OnAttackOutcome(EDefenseOutcome::Perfect, Boss->MakeHitTiming(1));
    EXPECT_EQ(Boss->GetHitResult(1), EBossHitResult::Perfect);
    EXPECT_FLOAT_EQ(Boss->GetPosture(), 0.5f);
    EXPECT_EQ(Boss->GetState(), EBossState::Windup);
    // Posture goes from 0.5 to 1.0 and breaks. This staggers her although the hit has
    // StaggerOnPerfect off, and it lasts for the posture break's time, not the counter window's.
    Boss->OnAttackOutcome(EDefenseOutcome::Perfect, Boss->MakeHitTiming(1));
    EXPECT_EQ(Boss->GetState(), EBossState::Staggered);
    EXPECT_FLOAT_EQ(Boss->GetStaggerSeconds(), Boss->PostureBreakSeconds);
    EXPECT_FLOAT_EQ(Boss->GetPosture(), 0.f);
    EXPECT_EQ(Boss->GetEmittedCues().back(), FName("Vordel.PostureBreak"));

    // A staggering hit opens the counter window; a timing of no hit of hers still counts the parry.
    for (int32 HitIndex : {0, -1})
    {
        // Without this the 0.5 left by the first round would reach 1.0 in the second and break her
        // posture, giving the other stagger time and cue.
        FVordelBossTestAccess::Posture(*Boss) = 0.f;
        Boss->StartAttack(Parry);
        Boss->OnAttackOutcome(EDefenseOutcome::Perfect, Boss->MakeHitTiming(HitIndex));
        EXPECT_EQ(Boss->GetState(), EBossState::Staggered) << HitIndex;
        EXPECT_FLOAT_EQ(Boss->GetStaggerSeconds(), Boss->CounterWindowSeconds) << HitIndex;
        EXPECT_FLOAT_EQ(Boss->GetPosture(), 0.5f) << HitIndex;
        EXPECT_EQ(Boss->GetEmittedCues().back(), FName("Vordel.Stagger"));
    }
    // An index outside the row's hits reads as Pending, even after the parry with index -1.
    EXPECT_EQ(Boss->GetHitResult(-1), EBossHitResult::Pending);
}

TEST_F(BossTest, DefeatStartsTheFalseVictoryAndSheNeverRespawns)
{
    AVordelBoss* Boss = SpawnBoss(600);
    Boss->bAutoAttack = false;
    Boss->bFalseVictoryEnding = true;
    int32 Broadcasts = 0;
    Boss->OnFalseVictory.AddLambda([&Broadcasts](AVordelBoss*) { ++Broadcasts; });
    // A row is under way when she falls, so the ending row has to replace it.
    Boss->StartAttack(Row("light"));

    // Far more than her health, which must stop at 0 and not go below.
    Boss->LoseHealth(100.f);
    EXPECT_FLOAT_EQ(Boss->GetHealth(), 0.f);
    EXPECT_EQ(Boss->GetState(), EBossState::Dead);
    EXPECT_TRUE(Boss->IsInFalseVictory());
    EXPECT_EQ(Boss->GetCurrentAttack().AttackID, "ending");
    EXPECT_EQ(Broadcasts, 1);
    EXPECT_EQ(Boss->GetSpokenLines().back(), FName("Boss.FalseVictory"));
    EXPECT_EQ(Boss->GetHitResult(0), EBossHitResult::Pending) << "the ending row has no hits";

    RunFor(Boss->RespawnSeconds + 1.f);
    EXPECT_EQ(Boss->GetState(), EBossState::Dead);
    // The row clock goes on counting while she is dead, so the ending row keeps running past the
    // time at which she would have got up.
    EXPECT_GT(Boss->GetRowClock(), Boss->RespawnSeconds);

    // Without the false-victory ending she gets up again after her respawn time.
    AVordelBoss* Plain = SpawnBoss(-600);
    Plain->bAutoAttack = false;
    Plain->LoseHealth(100.f);
    EXPECT_FALSE(Plain->IsInFalseVictory());
    RunFor(Plain->RespawnSeconds + 0.1f);
    // With bAutoAttack off she stays in Idle after getting up, so the state can still be read a
    // little later.
    EXPECT_EQ(Plain->GetState(), EBossState::Idle);
    EXPECT_FLOAT_EQ(Plain->GetHealth(), Plain->MaxHP);
}
} // namespace
