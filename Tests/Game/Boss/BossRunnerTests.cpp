// The boss's row runner in the gray-box room: the hit tests by shape, move targets, the time hold's
// clock, the order of a row's cues, a row played on the fixed clock into the player's combat, a row
// replaced from inside its own hit step, and the attack camera's hook on the player's view.
#include "TestSupport.h"

#include "Game/Boss/BossTestAccess.h"
#include "Game/PlayerTestAccess.h"

#include "Boss/VordelBoss.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace
{
// With a yaw of 0 the boss faces +X and has +Y on its right, so distances ahead and to the right
// are plain additions to this point.
const FVector BossAt(-2500, -1500, 150);

// Tests move time in one of two ways. Step feeds UpdateAttack directly while the world stands
// still, so exact row clock values can be checked; Run.Frames and Run.RunUntil play whole frames
// of the world.
class BossRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        // The player may not exist in the first frames, hence the null check. Waiting for the
        // ground matters because StandZ is read from the player below.
        ASSERT_TRUE(Run.RunUntil(
            [this] { return Player() && Player()->GetCharacterMovement()->IsMovingOnGround(); }));
        for (AVordelBoss* Other : Run.World()->GetActorsOfClass<AVordelBoss>())
        {
            Other->Destroy();
        }
        Run.Frames(2);
        StandZ = Player()->GetActorLocation().Z;
        Boss = Run.World()->SpawnActor<AVordelBoss>(BossAt, FRotator(0, 0, 0));
        ASSERT_TRUE(Boss);
        // The tests start rows by hand and measure from BossAt, so the boss's own attacks, hops
        // and chasing are turned off; any of them would upset the clocks and distances checked.
        Boss->bAutoAttack = false;
        Boss->bHopAround = false;
        Boss->bChasePlayer = false;
        Boss->bForceReality = false;
        Boss->TurnInSeconds = 0.f;
        Boss->bSpeaks = false;
        Run.Frames(1);
        // Its first frame drew it toward the player's lane.
        Boss->SetActorLocation(BossAt);
    }
    void TearDown() override { Run.Stop(); }

    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    // The player standing this far ahead of the boss (X) and to its right (Y), raised by Up.
    void PlacePlayer(double Ahead, double Right, double Up = 0.0) const
    {
        // Measured from BossAt, not from where the boss is now, and from the standing height taken
        // in SetUp, so Up is the height of the jump.
        Player()->SetActorLocation(FVector(BossAt.X + Ahead, BossAt.Y + Right, StandZ + Up));
    }
    void SetView(ERealityMode Mode) const { Player()->Reality->SetModeImmediate(Mode); }
    static FAttackTiming OneHitRow(const std::string& Id, const FAttackHit& Hit)
    {
        FAttackTiming Row;
        Row.AttackID = Id;
        Row.Hits = {Hit};
        return Row;
    }
    // Runs the row's timeline directly, one fixed 60 Hz step at a time.
    void Step(int32 Frames = 1) const
    {
        for (int32 I = 0; I < Frames; ++I)
        {
            // Only the row advances here. World time and the other actors do not, so a test must
            // place the player itself.
            Boss->UpdateAttack(Player(), 1.f / 60.f);
        }
    }
    // Searches the whole cue log, so it tells that a cue went out but not when, how often or in
    // what order.
    bool Emitted(const char* Tag) const
    {
        return std::find(Boss->GetEmittedCues().begin(), Boss->GetEmittedCues().end(), FName(Tag)) !=
               Boss->GetEmittedCues().end();
    }

    // Declared before Run, which is built from its path. Members are destroyed in reverse order,
    // so the folder outlives the run.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    AVordelBoss* Boss = nullptr;
    double StandZ = 0.0;
};

TEST_F(BossRunnerTest, AHitReachesThePlayerOnlyInsideItsShape)
{
    // ConeDegrees is the full angle: 200 ahead and 200 right is 45 degrees off the axis, outside
    // the 30 degrees a 60 degree cone has on each side. For the narrow fan, 42.5 right of 200
    // ahead is 12 degrees and 72.8 is 20, one on each side of the 15 degree minimum.
    const struct
    {
        const char* What;
        const char* Shape;
        float ConeDegrees, RangeCm, JumpClearCm;
        double Ahead, Right, Up;
        bool bReached, bJumped;
    } Cases[] = {
        {"fan, straight ahead", "Fan", 60, 300, 0, 200, 0, 0, true, false},
        {"fan, 45 degrees off a 60 degree cone", "Fan", 60, 300, 0, 200, 200, 0, false, false},
        {"fan, behind but within 80 cm", "Fan", 60, 300, 0, -60, 0, 0, true, false},
        {"fan, beyond its range", "Fan", 60, 300, 0, 350, 0, 0, false, false},
        {"fan of 10 degrees, 12 degrees off: the cone is at least 15", "Fan", 10, 300, 0, 200, 42.5, 0, true,
         false},
        {"fan of 10 degrees, 20 degrees off", "Fan", 10, 300, 0, 200, 72.8, 0, false, false},
        {"circle of 160, 150 cm from its centre", "Circle", 0, 0, 0, 150, 0, 0, true, false},
        {"circle of 160, 200 cm from its centre", "Circle", 0, 0, 0, 200, 0, 0, false, false},
        {"fan jumped over", "Fan", 60, 300, 50, 200, 0, 120, false, true},
        {"fan under its jump clearance", "Fan", 60, 300, 50, 200, 0, 30, true, false},
    };
    // Harmless does not switch off the hit test: the slot still records whether the shape reached
    // the player.
    Boss->bHarmless = true;
    int32 N = 0;
    for (const auto& Case : Cases)
    {
        FAttackHit Hit;
        Hit.Shape = Case.Shape;
        Hit.ConeDegrees = Case.ConeDegrees;
        Hit.RangeCm = Case.RangeCm;
        Hit.JumpClearCm = Case.JumpClearCm;
        Hit.TimeSeconds = 0.5f;
        // Starting a row sets its slots up afresh, so nothing recorded in one case carries over
        // into the next.
        Boss->StartAttack(OneHitRow("runner_shape_" + std::to_string(N++), Hit));
        FBossHitSlot& Slot = FVordelBossTestAccess::HitSlots(*Boss)[0];
        // The row's clock never runs in this test, so the state of a hit that has fired is written
        // by hand: the flag, its origin on the floor and its size.
        Slot.bFired = true;
        Slot.StartPoint = FVector(BossAt.X, BossAt.Y, 0);
        Slot.RadiusCm = Hit.RadiusCm;
        PlacePlayer(Case.Ahead, Case.Right, Case.Up);
        Boss->TestHitOnPlayer(0, Player());
        EXPECT_EQ(Boss->GetHitSlots()[0].bReachedPlayer, Case.bReached) << Case.What;
        EXPECT_EQ(Boss->GetHitSlots()[0].bJumped, Case.bJumped) << Case.What;
        if (!Case.bReached)
        {
            // A test that does not reach the player decides nothing yet. That includes the fan
            // jumped over, which sets bJumped but stays Pending, unlike the ring in the next test.
            EXPECT_EQ(Boss->GetHitSlots()[0].Result, EBossHitResult::Pending) << Case.What;
        }
    }
}

TEST_F(BossRunnerTest, TheRingSweepsTheBandSinceItsLastTestAndAJumpOverItIsFinal)
{
    Boss->bHarmless = true;
    FAttackHit Ring;
    Ring.Shape = "Ring";
    Ring.TimeSeconds = 1.f;
    Boss->StartAttack(OneHitRow("runner_ring", Ring));
    FBossHitSlot& Slot = FVordelBossTestAccess::HitSlots(*Boss)[0];
    Slot.bFired = true;
    Slot.StartPoint = FVector(BossAt.X, BossAt.Y, 0);
    Slot.RadiusCm = Ring.RadiusCm;
    PlacePlayer(400, 0);
    // Front at 300, then 350: the band has not come to 400 cm yet.
    for (const float Front : {300.f, 350.f})
    {
        // Solves front = 160 + 700 * (clock - 1) for the clock: a front of 300 cm needs 1.2 s, one
        // of 350 about 1.27 s. The ring's size and speed are left at their defaults, so a change
        // to those must be followed here.
        FVordelBossTestAccess::RowClock(*Boss) = 1.f + (Front - 160.f) / 700.f;
        Boss->TestHitOnPlayer(0, Player());
        EXPECT_FALSE(Boss->GetHitSlots()[0].bReachedPlayer) << Front;
    }
    // One long step takes the front from 350 to 500 cm: the swept band still holds the player.
    FVordelBossTestAccess::RowClock(*Boss) = 1.f + (500.f - 160.f) / 700.f;
    // The player at 400 cm is passed between two tests. Checking only the front's present
    // position, 500, would miss them; the band from 350 to 500 does not.
    Boss->TestHitOnPlayer(0, Player());
    EXPECT_TRUE(Boss->GetHitSlots()[0].bReachedPlayer);

    Ring.JumpClearCm = 50.f;
    Boss->StartAttack(OneHitRow("runner_ring_jumped", Ring));
    // The slot is fetched again instead of through the earlier reference, because StartAttack has
    // set up the slots anew and the old reference may no longer be valid.
    FVordelBossTestAccess::HitSlots(*Boss)[0].bFired = true;
    FVordelBossTestAccess::HitSlots(*Boss)[0].StartPoint = FVector(BossAt.X, BossAt.Y, 0);
    FVordelBossTestAccess::HitSlots(*Boss)[0].RadiusCm = Ring.RadiusCm;
    // The clock is about 1.34 s, which puts the front at 400 cm, right under the player. Only the
    // height of 120 against a clearance of 50 keeps the ring from reaching them.
    FVordelBossTestAccess::RowClock(*Boss) = 1.f + (400.f - 160.f) / 700.f;
    PlacePlayer(400, 0, 120);
    Boss->TestHitOnPlayer(0, Player());
    EXPECT_FALSE(Boss->GetHitSlots()[0].bReachedPlayer);
    // Jumped is a final result, so the player cannot be caught by the same ring on landing.
    EXPECT_EQ(Boss->GetHitSlots()[0].Result, EBossHitResult::Jumped);
}

TEST_F(BossRunnerTest, AMoveTargetFollowsItsWordTheArenaAndTheView)
{
    const FVector From(BossAt.X, BossAt.Y, 0);
    // Worked examples: "Toward" at 800 with a stop of 300 gives 500, while at 150 it gives 0 and
    // not a step backwards. "Past" adds its 100 to 400. "Away" with no distance uses a hop of 340.
    // In the side view the target takes the player's Y, even when moving away.
    const struct
    {
        const char* What;
        ERealityMode View;
        const char* Target;
        float DistanceCm, StopShortCm, MoveRadius;
        double Ahead, Right;
        FVector Expected; // relative to the boss
    } Cases[] = {
        {"onto the player, limited to 200",
         ERealityMode::FirstPerson3D,
         "Player",
         200,
         0,
         1500,
         500,
         0,
         {200, 0, 0}},
        {"onto the player", ERealityMode::FirstPerson3D, "Player", 0, 0, 1500, 500, 0, {500, 0, 0}},
        {"toward, stopping 300 short of a player 150 away",
         ERealityMode::FirstPerson3D,
         "Toward",
         0,
         300,
         1500,
         150,
         0,
         {0, 0, 0}},
        {"toward, stopping 300 short",
         ERealityMode::FirstPerson3D,
         "Toward",
         0,
         300,
         1500,
         0,
         800,
         {0, 500, 0}},
        {"past the player by 100", ERealityMode::FirstPerson3D, "Past", 0, 100, 1500, 400, 0, {500, 0, 0}},
        {"away by a hop", ERealityMode::FirstPerson3D, "Away", 0, 0, 1500, 400, 0, {-340, 0, 0}},
        {"away past the arena's edge",
         ERealityMode::FirstPerson3D,
         "Away",
         2000,
         0,
         1500,
         400,
         0,
         {-1500, 0, 0}},
        {"away with no arena limit", ERealityMode::FirstPerson3D, "Away", 2000, 0, 0, 400, 0, {-2000, 0, 0}},
        {"staying put", ERealityMode::FirstPerson3D, "Stay", 0, 0, 1500, 400, 300, {0, 0, 0}},
        {"side view keeps the player's lane",
         ERealityMode::Side2D,
         "Toward",
         0,
         100,
         1500,
         400,
         250,
         {300, 250, 0}},
        {"side view away keeps the lane",
         ERealityMode::Side2D,
         "Away",
         0,
         0,
         1500,
         400,
         -120,
         {-340, -120, 0}},
    };
    // The arena is a circle around this point. Centred on From, a radius of 1500 cuts a retreat of
    // 2000 to 1500, and a radius of 0 means no limit.
    Boss->MoveCenter = From;
    for (const auto& Case : Cases)
    {
        SetView(Case.View);
        Boss->MoveRadius = Case.MoveRadius;
        PlacePlayer(Case.Ahead, Case.Right);
        FAttackMove Move;
        Move.Target = Case.Target;
        Move.DistanceCm = Case.DistanceCm;
        Move.StopShortCm = Case.StopShortCm;
        // Has to follow the assignment of Target, since it reads the move's words.
        Move.ReadNames();
        const FVector Point = Boss->ComputeMoveTarget(Move, From, Player());
        EXPECT_TRUE(Point.Equals(From + Case.Expected, 0.01)) << Case.What << ": " << Point.ToString();
    }
}

TEST_F(BossRunnerTest, TheTimeHoldStopsTheClockBeforeTheHitUntilItTimesOut)
{
    FAttackHit Hit;
    Hit.Shape = "Circle";
    // A circle of 1 cm with the player 600 cm away cannot reach them; the test needs only the
    // hit's time.
    Hit.RadiusCm = 1.f;
    Hit.TimeSeconds = 1.f;
    FAttackTiming Row = OneHitRow("runner_hold", Hit);
    Row.Kind = "TimeHold";
    Row.HoldBeforeImpactSeconds = 0.3f;
    Row.HoldMaxSeconds = 0.5f;
    Row.EventCues.Add("HoldStart", "Test.HoldStart");
    Row.EventCues.Add("HoldTimeout", "Test.HoldTimeout");
    PlacePlayer(600, 0);
    Boss->StartAttack(Row);

    // The hold begins 0.3 s before the hit at 1.0, so at 0.7, or about 42 steps. The remaining 3
    // of these 45 steps are already spent in the hold.
    Step(45);
    EXPECT_FLOAT_EQ(Boss->GetRowClock(), 0.7f);
    EXPECT_TRUE(Boss->IsTimeHeld());
    EXPECT_TRUE(Player()->IsFrozen());
    EXPECT_TRUE(Emitted("Test.HoldStart"));
    // That makes about 23 held steps, or 0.38 s, still short of the 0.5 s limit.
    Step(20);
    EXPECT_TRUE(Boss->IsTimeHeld());
    EXPECT_FLOAT_EQ(Boss->GetRowClock(), 0.7f) << "the clock stands while the player is held";
    // Stops on the very step that ends the hold, so the clock can still be checked at exactly 0.7.
    // The bound of 20 keeps a hold that never ends from looping forever.
    for (int32 I = 0; I < 20 && Boss->IsTimeHeld(); ++I)
    {
        Step();
    }
    EXPECT_FLOAT_EQ(Boss->GetRowClock(), 0.7f);
    EXPECT_FALSE(Boss->IsTimeHeld());
    EXPECT_TRUE(Emitted("Test.HoldTimeout"));
    EXPECT_FALSE(Player()->IsFrozen());
    // 17 steps bring the clock from 0.7 to about 0.98, just before the hit; two more carry it past
    // 1.0.
    Step(17);
    EXPECT_FALSE(Boss->GetHitSlots()[0].bFired);
    Step(2);
    EXPECT_TRUE(Boss->GetHitSlots()[0].bFired) << "the held hit lands at its own time";

    // A player who is down is never held: the clock runs through.
    Boss->StartAttack(Row);
    FVordelPlayerTestAccess::SetDown(*Player()->Health, true);
    // 50 steps are about 0.83 s, past the hold's start at 0.7. The hold then counts as done
    // although it never began.
    Step(50);
    FVordelPlayerTestAccess::SetDown(*Player()->Health, false);
    EXPECT_FALSE(Boss->IsTimeHeld());
    EXPECT_TRUE(Boss->IsTimeHoldDone());
    EXPECT_GT(Boss->GetRowClock(), 0.8f);
}

TEST_F(BossRunnerTest, CuesGoOutInListOrderWhenTheirTimeHasCome)
{
    FAttackTiming Row;
    Row.AttackID = "runner_cues";
    Row.WindupSeconds = 2.f;
    // The later cue is listed first on purpose: the list is worked through in order, and a cue
    // that is not due holds back those behind it.
    for (const auto& [Time, Tag] : {std::pair{0.5f, "Test.First"}, std::pair{0.2f, "Test.Second"}})
    {
        FAttackCue Cue;
        Cue.TimeSeconds = Time;
        Cue.Cue = Tag;
        Row.Cues.push_back(Cue);
    }
    Boss->StartAttack(Row);
    // Cues sent by the start of the row itself must not appear in the exact comparison below.
    Boss->ClearCueLog();
    Step(18);
    EXPECT_TRUE(Boss->GetEmittedCues().empty()) << "the 0.2 s cue waits behind the 0.5 s one";
    // 31 steps in all are about 0.52 s, so the first cue comes due and releases the second, long
    // overdue, right after it.
    Step(13);
    EXPECT_EQ(Boss->GetEmittedCues(), (std::vector<FName>{"Test.First", "Test.Second"}));
}

TEST_F(BossRunnerTest, ARowRunsWindupActiveRecoveryAndItsHitReachesThePlayer)
{
    PlacePlayer(250, 0);
    Run.Frames(2);
    FAttackHit Hit;
    Hit.Name = "chop";
    Hit.TimeSeconds = 0.6f;
    Hit.ActiveSeconds = 0.2f;
    Hit.TelegraphSeconds = 0.4f;
    Hit.RangeCm = 400.f;
    Hit.ConeDegrees = 90.f;
    Hit.DamageHP = 1.f;
    FAttackTiming Row = OneHitRow("runner_chop", Hit);
    Row.RecoverySeconds = 0.5f;
    Boss->StartAttack(Row);
    const double Start = Run.World()->GetTimeSeconds();
    // Begins with the state StartAttack has set, then grows only on a change, so it holds the
    // order of the states and not one entry per frame.
    std::vector<EBossState> Seen{Boss->GetState()};
    double ActiveAt = -1.0;
    // The row needs about 0.6 + 0.2 + 0.5 = 1.3 s, and 180 frames allow 3 s. If it never ends,
    // Idle is missing from Seen and the comparison below fails.
    Run.RunUntil(
        [&]
        {
            if (Boss->GetState() != Seen.back())
            {
                Seen.push_back(Boss->GetState());
                if (Boss->GetState() == EBossState::Active)
                {
                    ActiveAt = Run.World()->GetTimeSeconds() - Start;
                }
            }
            return Boss->GetState() == EBossState::Idle;
        },
        180);
    EXPECT_EQ(Seen, (std::vector<EBossState>{EBossState::Windup, EBossState::Active, EBossState::Recovery,
                                             EBossState::Idle}));
    // Active begins at the first hit's time. The state is sampled once a frame, so one and a half
    // frames of difference are allowed.
    EXPECT_NEAR(ActiveAt, 0.6, 1.5 / 60.0);
    EXPECT_EQ(Boss->GetHitSlots()[0].Result, EBossHitResult::Hit);
    EXPECT_EQ(Boss->GetImpactHits(), std::vector<int32>{0});
    EXPECT_EQ(Player()->Combat->GetLastOutcome(), EDefenseOutcome::Hit);
    EXPECT_EQ(Player()->Combat->GetLastAttacker(), Boss);
    EXPECT_TRUE(Log.Has("runner_chop hit 0 (chop): Hit"));
}

// A listener of the hit results starts another row from inside the hit step: the step ends there,
// and nothing of the old row's loop or tick is written into the new row.
TEST_F(BossRunnerTest, ARowStartedFromInsideTheHitStepIsLeftUntouched)
{
    Boss->bHarmless = true;
    FAttackHit Miss;
    Miss.TimeSeconds = 0.1f;
    Miss.ActiveSeconds = 0.1f;
    Miss.RangeCm = 100.f;
    // Still in its window, 0.15 to 0.25 s, when the first hit's window closes at 0.2, so the old
    // row has a second hit left to process when it is replaced.
    FAttackHit Late = Miss;
    Late.TimeSeconds = 0.15f;
    FAttackTiming First;
    First.AttackID = "runner_first";
    First.Hits = {Miss, Late};
    FAttackHit Slow = Miss;
    Slow.TimeSeconds = 0.8f;
    // Sits at index 1, where the old loop would go on. Being due at 0 s, it would fire at once if
    // that loop carried on into the new slots, which the checks below would show.
    FAttackHit AtOnce = Miss;
    AtOnce.TimeSeconds = 0.f;
    FAttackTiming Second;
    Second.AttackID = "runner_second";
    Second.Hits = {Slow, AtOnce};
    PlacePlayer(600, 0);
    Boss->OnHitResult.AddLambda(
        [this, &Second](AVordelBoss*, const FAttackTiming& Row, int32 Index, EBossHitResult)
        {
            // Results of the second row arrive here too; the check on id and index keeps the
            // replacement to a single time.
            if (Row.AttackID == "runner_first" && Index == 0)
            {
                Boss->StartAttack(Second);
            }
        });
    Boss->StartAttack(First);
    for (int32 I = 0; I < 30 && Boss->GetLastAttackID() != "runner_second"; ++I)
    {
        Step();
    }
    ASSERT_EQ(Boss->GetLastAttackID(), "runner_second");
    EXPECT_EQ(Boss->GetState(), EBossState::Windup);
    // The loop above ended on the step that replaced the row, so a clock other than 0 would mean
    // the old tick had added its time to the new row.
    EXPECT_FLOAT_EQ(Boss->GetRowClock(), 0.f);
    ASSERT_EQ(Boss->GetHitSlots().size(), 2u);
    for (const FBossHitSlot& Slot : Boss->GetHitSlots())
    {
        EXPECT_FALSE(Slot.bFired);
        EXPECT_EQ(Slot.Result, EBossHitResult::Pending);
    }
    EXPECT_TRUE(Boss->GetImpactHits().empty());
    Step();
    EXPECT_TRUE(Boss->GetHitSlots()[1].bFired) << "the new row plays on its own clock";
}

TEST_F(BossRunnerTest, TheAttackCameraBindsOnlyAFreeHookAndLetsGoOfItWhenTheBossGoes)
{
    SetView(ERealityMode::FirstPerson3D);
    URealityComponent* Reality = Player()->Reality.Get();
    Reality->bThirdPerson = false;
    FAttackTiming Row;
    Row.AttackID = "runner_camera";
    Row.WindupSeconds = 5.f;
    Row.CameraWiden = 0.3f;
    Row.CameraFromSeconds = 0.f;
    Row.CameraToSeconds = 4.f;

    // A scene's own view override is never replaced or cleared.
    int32 SceneCalls = 0;
    Reality->ViewOverride = [&SceneCalls](FVector&, FRotator&, float&) { ++SceneCalls; };
    Boss->StartAttack(Row);
    for (int32 I = 0; I < 30; ++I)
    {
        Boss->UpdateAttackCamera(Player(), 1.f / 60.f);
    }
    // The blend still rises while the scene holds the hook; only the binding is withheld.
    EXPECT_GT(Boss->GetCameraBlend(), 0.f);
    EXPECT_FALSE(Boss->IsCameraHookBound());
    // Leaving the attack lets the blend run back for a second. This is the path on which the boss
    // lets go of the camera, and it must leave the scene's override alone.
    Boss->SetState(EBossState::Recovery);
    for (int32 I = 0; I < 60; ++I)
    {
        Boss->UpdateAttackCamera(Player(), 1.f / 60.f);
    }
    // Fatal on failure, because the override is called next and an empty function cannot be
    // called.
    ASSERT_TRUE(Reality->ViewOverride);
    FVector Location;
    FRotator Rotation;
    float FieldOfView = 90.f;
    Reality->ViewOverride(Location, Rotation, FieldOfView);
    // Exactly one call, the one made just above: the override is still the scene's own, and
    // UpdateAttackCamera has not called it.
    EXPECT_EQ(SceneCalls, 1);

    // A free hook is the boss's until the boss is gone; the view flags come back with it.
    Reality->ViewOverride = nullptr;
    Boss->StartAttack(Row);
    for (int32 I = 0; I < 10; ++I)
    {
        Boss->UpdateAttackCamera(Player(), 1.f / 60.f);
    }
    EXPECT_TRUE(Boss->IsCameraHookBound());
    EXPECT_TRUE(static_cast<bool>(Reality->ViewOverride));
    EXPECT_TRUE(Reality->bThirdPerson) << "the attack camera looks over the shoulder";
    // The hook and the view flag must be given back by the destruction itself, as they are checked
    // before another frame runs.
    Boss->Destroy();
    EXPECT_FALSE(static_cast<bool>(Reality->ViewOverride));
    EXPECT_FALSE(Reality->bThirdPerson);
    // Frames played without the boss show that nothing left behind still depends on it.
    Run.Frames(2);
}

// The crabs a row has released are that row's own: the next row starts from none.
TEST_F(BossRunnerTest, ARowStartsWithNoneOfTheBroodReleasedBefore)
{
    // A count left over from an earlier row, without which the check for 0 could pass with no
    // reset at all.
    FVordelBossTestAccess::BroodThrown(*Boss) = 4;
    FAttackTiming Row;
    Row.AttackID = "runner_brood";
    Row.WindupSeconds = 2.f;
    Boss->StartAttack(Row);
    EXPECT_EQ(Boss->GetBroodThrown(), 0);
}

// A row that widens its camera and holds the view in first person keeps the first person.
TEST_F(BossRunnerTest, AFirstPersonRowThatWidensItsCameraStaysInFirstPerson)
{
    SetView(ERealityMode::FirstPerson3D);
    URealityComponent* Reality = Player()->Reality.Get();
    // Starts in third person, so both the switch to first person and the later return are visible
    // changes.
    Reality->bThirdPerson = true;
    FAttackTiming Row;
    Row.AttackID = "runner_held";
    Row.WindupSeconds = 5.f;
    Row.Camera = "FirstPerson";
    Row.CameraWiden = 0.08f;
    Row.CameraFromSeconds = 0.f;
    Row.CameraToSeconds = 4.f;
    Row.ReadNames();
    Boss->StartAttack(Row);
    for (int32 I = 0; I < 10; ++I)
    {
        Boss->UpdateAttackCamera(Player(), 1.f / 60.f);
    }
    EXPECT_FALSE(Reality->bThirdPerson);
    Boss->SetState(EBossState::Recovery);
    // One second of recovery gives the camera time to blend out before the player's view is
    // checked.
    for (int32 I = 0; I < 60; ++I)
    {
        Boss->UpdateAttackCamera(Player(), 1.f / 60.f);
    }
    EXPECT_TRUE(Reality->bThirdPerson) << "the player's own view comes back";
}
} // namespace
