// The player's fight in the gray-box room: the fixture attacker's rows met with timed guard input on
// the fixed clock (perfect, guarded, late parry, hit), facing, the dash, the windows in which attacks
// are ignored, hit-stop, the sword's swing with its buffer, combo and strikes, and how the
// first-person sword and the view bob show it.
#include "TestSupport.h"

#include "Game/PlayerTestAccess.h"

#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Game/FixtureAttacker.h"
#include "Object/ClassRegistration.h"
#include "Scenes/Dream/VordelDreamScene.h"

#include <gtest/gtest.h>

// Registers the two fixture actor classes, then runs the combat component in a headless world
// started anew for each test. The fixture SetUp loads the map, waits for the player to stand and
// puts an attacker ahead; a test then presses input, runs frames up to a chosen world time and
// reads back what the component, the health and the fixture actors recorded. Defence outcomes
// arrive in the attacker's Outcomes list, sometimes a few frames after the impact, so tests wait
// for the list to fill instead of reading it at the impact. Contract flags and timings left by one
// round reach the next, which is why loops refill, clear and wait between cases.
IMPLEMENT_CLASS(AFixtureAttacker)
IMPLEMENT_CLASS(AFixtureTarget)

namespace
{
class CombatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The player must exist and stand before anything else: Combat() and Health() dereference
        // Player() without a check, and the tests that swing or jump count on starting from the
        // ground.
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        ASSERT_TRUE(Run.RunUntil(
            [this] { return Player() && Player()->GetCharacterMovement()->IsMovingOnGround(); }));
        Run.Frames(30);
        Attacker = SpawnAt<AFixtureAttacker>(300.f);
    }
    void TearDown() override
    {
        // The clause flags are not part of the world, so stopping the run does not reset them.
        // Without this line a test that strikes a clause would change the damage and dash rules of
        // the tests after it.
        VordelContract::ClauseFlags() = {true, true, false};
        Run.Stop();
    }
    // An actor this far ahead of the player along its facing.
    template <class T> T* SpawnAt(float Ahead, float Up = 0.f) const
    {
        // The facing sign turns the distance into a world X offset, so a negative Ahead lands
        // behind the player whichever way it faces: 150 while facing -1 gives an X offset of -150.
        const FVector At = Player()->GetActorLocation() + FVector(Ahead * Player()->GetFacingSign(), 0, Up);
        return Run.World()->SpawnActor<T>(At);
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    UCombatComponent* Combat() const { return Player()->Combat.Get(); }
    UGhostHealthComponent* Health() const { return Player()->Health.Get(); }
    float Now() const { return static_cast<float>(Run.World()->GetTimeSeconds()); }
    void RunUntilTime(float Time)
    {
        // The result of the wait is dropped, so a time that is never reached shows up only in the
        // checks that follow. A time already past does not turn the clock back.
        Run.RunUntil([this, Time] { return Now() >= Time; });
    }
    // Swings the row and waits until its impact is reported (or 0.3 s after it).
    void SwingAndWait(const FAttackTiming& Row)
    {
        Attacker->Swing(Row);
        // Read after Swing, since the impact time belongs to the swing just started. The 0.3 s
        // margin ends the wait when no outcome comes, and leaves the list empty for Only() to
        // report.
        const float Impact = Attacker->NextImpactTime();
        Run.RunUntil([this, Impact] { return !Attacker->Outcomes.empty() || Now() >= Impact + 0.3f; });
    }
    FAttackTiming Row(const char* AttackID) const
    {
        FAttackTiming Found;
        // EXPECT and not ASSERT, because a GoogleTest ASSERT can only be used in a function that
        // returns void. An unknown row is reported by its ID and the test goes on with a default
        // one.
        EXPECT_TRUE(UVordelAttackData::Get(Run.World())->FindAttack(AttackID, Found)) << AttackID;
        return Found;
    }
    EDefenseOutcome Only() const
    {
        // Fails on a second outcome as well as on a missing one. The None returned for an empty
        // list keeps back() from being called on an empty vector.
        EXPECT_EQ(Attacker->Outcomes.size(), 1u);
        return Attacker->Outcomes.empty() ? EDefenseOutcome::None : Attacker->Outcomes.back();
    }

    // The order of these members matters: Run is built from Saved.Path, and members are destroyed
    // in reverse, so the folder and the log recorder outlive the run that uses them.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    AFixtureAttacker* Attacker = nullptr;
};

// The guard press timing against the axe's impact, on the fixed 60 Hz clock.
TEST_F(CombatTest, TheGuardPressBeforeTheImpactDecidesTheOutcome)
{
    // The axe takes 1.5 in all, half of it ghost: 10 - 1.5 = 8.5 secure, 0.75 ghost, 0.75 lost. A
    // guard lets 40 % through, 0.6, of which 85 % is ghost: 9.4, 0.51 and 0.09. The three columns
    // add up to 10 in each row, so a changed row of the attack data means changing all three
    // together.
    const struct
    {
        const char* What;
        float PressBefore; // seconds before the impact; negative is after it
        bool bHold;
        EDefenseOutcome Expected;
        float Secure, Ghost, Lost;
    } Cases[] = {
        {"press 0.1 s before", 0.1f, false, EDefenseOutcome::Perfect, 10.f, 0.f, 0.f},
        {"press 0.2 s before, released", 0.2f, false, EDefenseOutcome::Guarded, 9.4f, 0.51f, 0.09f},
        {"held for a second", 1.0f, true, EDefenseOutcome::Guarded, 9.4f, 0.51f, 0.09f},
        {"press one frame late", -1.f / 60.f, false, EDefenseOutcome::Perfect, 10.f, 0.f, 0.f},
        {"no press", 1000.f, false, EDefenseOutcome::Hit, 8.5f, 0.75f, 0.75f},
    };
    const FAttackTiming Axe = Row("vordel_axe_overhead");
    ASSERT_FALSE(Axe.Hits.empty());
    for (const auto& Case : Cases)
    {
        Health()->Refill();
        Attacker->Outcomes.clear();
        Attacker->OutcomeHits.clear();
        // Half a second outlasts the lockout after the previous case's press. Without it the next
        // press would come too soon to be perfect, whatever its timing.
        RunUntilTime(Now() + 0.5f);
        Attacker->Swing(Axe);
        const float Impact = Attacker->NextImpactTime();
        // The 1000 s of the last case is a mark for no press at all; it would otherwise ask for a
        // moment long before the swing.
        if (Case.PressBefore < 100.f)
        {
            RunUntilTime(Impact - Case.PressBefore);
            Player()->InputParry();
            if (!Case.bHold)
            {
                Player()->InputParryReleased();
            }
        }
        Run.RunUntil([this, Impact] { return !Attacker->Outcomes.empty() || Now() >= Impact + 0.3f; });
        // Ends the guard of the held case, which would otherwise still be up in the cases after
        // it.
        Player()->InputParryReleased();
        EXPECT_EQ(Only(), Case.Expected) << Case.What;
        EXPECT_EQ(Combat()->GetLastOutcome(), Case.Expected) << Case.What;
        EXPECT_NEAR(Health()->SecureHP, Case.Secure, 0.01f) << Case.What;
        EXPECT_NEAR(Health()->GhostHP, Case.Ghost, 0.01f) << Case.What;
        EXPECT_NEAR(Health()->LastingLoss, Case.Lost, 0.01f) << Case.What;
        // One outcome, and it belongs to hit number 0 of the row.
        EXPECT_EQ(Attacker->OutcomeHits, std::vector<int32>{0}) << Case.What;
    }
}

TEST_F(CombatTest, TheUndefendedImpactWaitsForTheLateGraceBeforeItHits)
{
    std::vector<EDefenseOutcome> Heard;
    Combat()->OnDefenseOutcome.AddLambda([&Heard](EDefenseOutcome O, const FAttackTiming&)
                                         { Heard.push_back(O); });
    Attacker->Swing(Row("vordel_axe_overhead"));
    const float Impact = Attacker->NextImpactTime();
    // Impacts counts the blow when it lands, Outcomes when it is decided. The frames between the
    // two are the late grace, in which the health must stay untouched because a press can still
    // turn the blow into a perfect parry.
    Run.RunUntil([this] { return Attacker->Impacts > 0; });
    EXPECT_TRUE(Combat()->IsLateParryPending());
    EXPECT_TRUE(Attacker->Outcomes.empty());
    EXPECT_FLOAT_EQ(Health()->SecureHP, 10.f);
    Run.RunUntil([this] { return !Attacker->Outcomes.empty(); });
    EXPECT_GE(Now(), Impact + Combat()->LateParryGraceSeconds);
    // The decision falls on a frame and not on the exact end of the grace, so two frames of 1/60 s
    // are allowed.
    EXPECT_LT(Now(), Impact + Combat()->LateParryGraceSeconds + 2.f / 60.f);
    EXPECT_EQ(Only(), EDefenseOutcome::Hit);
    EXPECT_EQ(Heard, std::vector<EDefenseOutcome>{EDefenseOutcome::Hit});
}

// The presses come 0.25 s and 0.05 s before the impact. They are 0.2 s apart, inside the 0.3 s
// lockout, so the second arms no perfect parry; being only 0.05 s old at the impact, it still
// guards although the button is already up.
TEST_F(CombatTest, APressSoonAfterTheLastOneCannotBePerfectButStillGuards)
{
    Attacker->Swing(Row("vordel_axe_overhead"));
    const float Impact = Attacker->NextImpactTime();
    RunUntilTime(Impact - 0.25f);
    Player()->InputParry();
    Player()->InputParryReleased();
    RunUntilTime(Impact - 0.05f);
    Player()->InputParry();
    Player()->InputParryReleased();
    EXPECT_FALSE(Combat()->IsParryArmed());
    Run.RunUntil([this] { return !Attacker->Outcomes.empty(); });
    EXPECT_EQ(Only(), EDefenseOutcome::Guarded);

    // The same lockout keeps a mashed press from turning a held impact into a perfect parry: the first
    // press is too early to guard (0.23 s), the second, in the late grace, too soon after it (0.3 s).
    Attacker->Outcomes.clear();
    RunUntilTime(Now() + 0.5f);
    Attacker->Swing(Row("vordel_axe_overhead"));
    RunUntilTime(Attacker->NextImpactTime() - 0.25f);
    Player()->InputParry();
    Player()->InputParryReleased();
    // The second press has to fall in the grace, after the impact is held and before it is
    // decided. It stays down this time, and the blow still hits: a guard raised after the impact
    // does not count for it.
    Run.RunUntil([this] { return Combat()->IsLateParryPending(); });
    Player()->InputParry();
    Run.RunUntil([this] { return !Attacker->Outcomes.empty(); });
    EXPECT_EQ(Only(), EDefenseOutcome::Hit);
}

// The lockout is the player's rhythm, so it runs at the player's pace however slowly the world runs.
TEST_F(CombatTest, TheRePressLockoutRunsAtThePlayersPaceWhateverTheWorldsSpeed)
{
    struct FCase
    {
        float Dilation;
        int32 GapMs; // undilated milliseconds of play between the two presses
        bool bArmed;
    };
    // The gaps stand on both sides of the 0.3 s lockout. At a dilation of 0.25 a gap of 350 ms is
    // only 87.5 ms of world time, so a lockout counted in world time would still refuse that
    // press; the row expects it armed.
    const FCase Cases[] = {
        {1.f, 200, false}, {1.f, 350, true}, {0.25f, 200, false}, {0.25f, 350, true}, {0.05f, 350, true},
    };
    const auto Press = [this]
    {
        Player()->InputParry();
        Player()->InputParryReleased();
    };
    const auto Played = [this] { return Run.World()->GetUnpausedTimeSeconds(); };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message() << "dilation " << Case.Dilation << ", " << Case.GapMs << " ms");
        Run.World()->SetGlobalTimeDilation(Case.Dilation);
        Press();
        const double First = Played();
        Run.RunUntil([&] { return Played() - First >= Case.GapMs / 1000.0; });
        Press();
        EXPECT_EQ(Combat()->IsParryArmed(), Case.bArmed);
        const double Second = Played();
        // The case's last press starts a lockout of its own. Half a second on the same clock as
        // the gaps lets it run out before the next case, even when the world hardly moves.
        Run.RunUntil([&] { return Played() - Second >= 0.5; });
    }
    Run.World()->SetGlobalTimeDilation(1.f);
}

// The guard is up before the swing, yet the full damage of 1 arrives and is split by the row's own
// fraction: 0.25 ghost and 0.75 lost, with no guard reduction.
TEST_F(CombatTest, AnAttackThatCannotBeParriedHitsThroughAGuard)
{
    FAttackTiming Shells;
    Shells.AttackID = "Dream.shells";
    Shells.Parryable = false;
    Shells.GhostFraction = 0.25f;
    Shells.Prepare();
    Player()->InputParry();
    SwingAndWait(Shells);
    EXPECT_EQ(Only(), EDefenseOutcome::Hit);
    EXPECT_NEAR(Health()->GhostHP, 0.25f, 1e-4f);
    EXPECT_NEAR(Health()->LastingLoss, 0.75f, 1e-4f);
}

TEST_F(CombatTest, OnlyAnAttackerInFrontOrCloseCanBeDefended)
{
    const struct
    {
        const char* What;
        float Ahead;
        EDefenseOutcome Expected;
    } Cases[] = {
        {"in front", 300.f, EDefenseOutcome::Guarded},
        {"behind", -300.f, EDefenseOutcome::Hit},
        {"behind but within 60", -50.f, EDefenseOutcome::Guarded},
    };
    // Held long enough that only the guard, not the perfect window, is in play.
    Player()->InputParry();
    RunUntilTime(Now() + 0.5f);
    for (const auto& Case : Cases)
    {
        // A new attacker for each case starts with an empty Outcomes list, so the comparison below
        // sees this case's result alone.
        AFixtureAttacker* From = SpawnAt<AFixtureAttacker>(Case.Ahead);
        EXPECT_EQ(Combat()->IsFacingAttacker(From), Case.Expected == EDefenseOutcome::Guarded) << Case.What;
        // Handed straight to the component, with no swing to wait for. The four frames after it,
        // about 0.067 s, give the undefended case time to get through the late grace and be
        // reported as a hit.
        Combat()->ReceiveAttack(Row("vordel_axe_overhead"), From, 1.f);
        Run.Frames(4);
        EXPECT_EQ(From->Outcomes, std::vector<EDefenseOutcome>{Case.Expected}) << Case.What;
    }
    // With no attacker there is no side to compare, and the answer is that the player faces it.
    EXPECT_TRUE(Combat()->IsFacingAttacker(nullptr));
}

TEST_F(CombatTest, TheDashEvadesEverythingOnlyWhileTheFirstClauseHolds)
{
    // Made impossible to parry so that neither a parry nor a guard can account for an escape; only
    // the dash is left to explain Evaded.
    FAttackTiming Unparryable = Row("vordel_lunge");
    Unparryable.Parryable = false;
    for (const bool bClause : {true, false})
    {
        VordelContract::ClauseFlag(1) = bClause;
        Health()->Refill();
        Attacker->Outcomes.clear();
        RunUntilTime(Now() + 1.f);
        Attacker->Swing(Unparryable);
        // The dash begins 0.05 s before the impact so that it is still going on when the blow
        // lands. With the clause struck the same dash at the same moment must end in a hit and
        // cost secure health.
        RunUntilTime(Attacker->NextImpactTime() - 0.05f);
        Player()->InputDash();
        ASSERT_TRUE(Player()->IsDashing());
        Run.RunUntil([this] { return !Attacker->Outcomes.empty(); }, 60);
        EXPECT_EQ(Only(), bClause ? EDefenseOutcome::Evaded : EDefenseOutcome::Hit);
        EXPECT_EQ(Health()->SecureHP < 10.f, !bClause);
    }
}

TEST_F(CombatTest, AttacksAreIgnoredDuringACutItsGraceAndTheSuperRise)
{
    const FAttackTiming Axe = Row("vordel_axe_overhead");
    ASSERT_TRUE(Player()->Reality->RequestMode(ERealityMode::FirstPerson3D));
    // Sent while the switch is still under way; the second attack below comes right after it ends,
    // inside the grace. Four frames later there is neither an outcome nor a pending late parry, so
    // both attacks were dropped and not merely held back.
    Combat()->ReceiveAttack(Axe, Attacker, 1.f);
    Run.RunUntil([this] { return !Player()->Reality->bSwitching; });
    Combat()->ReceiveAttack(Axe, Attacker, 1.f);
    Run.Frames(4);
    EXPECT_TRUE(Attacker->Outcomes.empty());
    EXPECT_FALSE(Combat()->IsLateParryPending());
    // Lets the grace after the cut run out, so that in the next part the super move alone can be
    // the reason the attack is ignored.
    RunUntilTime(Now() + Player()->Reality->PostCutGraceSeconds + 0.1f);

    Player()->SuperMove->SetGauge(1.f);
    ASSERT_TRUE(Player()->InputSuper());
    Combat()->ReceiveAttack(Axe, Attacker, 1.f);
    Run.Frames(4);
    EXPECT_TRUE(Attacker->Outcomes.empty());
    EXPECT_FLOAT_EQ(Health()->SecureHP, 10.f);
}

TEST_F(CombatTest, HitStopsOverlapToTheLatestEndAndAllEndTogether)
{
    AActor* Other = Attacker;
    Combat()->StartHitStop(nullptr, 0.11f);
    EXPECT_FLOAT_EQ(Player()->CustomTimeDilation, 0.05f);
    Run.Frames(2);
    // 0.077 s remain: the shorter stop does not cut them short.
    Combat()->StartHitStop(Other, 0.055f);
    EXPECT_FLOAT_EQ(Other->CustomTimeDilation, 0.05f);
    // Four frames are 0.067 s: longer than the second stop's own 0.055 s, shorter than the 0.077 s
    // left of the first. The other actor is still slowed, so it took over the later end.
    Run.Frames(4);
    EXPECT_FLOAT_EQ(Player()->CustomTimeDilation, 0.05f);
    EXPECT_FLOAT_EQ(Other->CustomTimeDilation, 0.05f);
    // Eight frames since the first stop make 0.133 s, past its 0.11 s, and both actors return to
    // full speed together. The count of zero shows that no actor stays on the list.
    Run.Frames(2);
    EXPECT_FLOAT_EQ(Player()->CustomTimeDilation, 1.f);
    EXPECT_FLOAT_EQ(Other->CustomTimeDilation, 1.f);
    EXPECT_EQ(Combat()->GetHitStopActorCount(), 0);

    // A perfect parry stops both for the default length; zero or no length does nothing.
    Combat()->StartHitStop(nullptr, 0.f);
    EXPECT_FLOAT_EQ(Player()->CustomTimeDilation, 1.f);
    // Zero and negative lengths differ: zero starts no stop, while a negative one asks for the
    // default length, 0.11 s.
    Combat()->StartHitStop(Other, -1.f);
    EXPECT_NEAR(Combat()->GetHitStopSecondsLeft(), 0.11f, 1e-4f);
}

TEST_F(CombatTest, APressDuringTheSwingIsBufferedUntilTheCooldownAllows)
{
    const float Start = Now();
    Player()->InputAttack();
    EXPECT_EQ(Combat()->GetSwingState(), ESwordState::Startup);
    // Too early: the press expires before the cooldown of 0.312 s is over.
    RunUntilTime(Start + 0.1f);
    Player()->InputAttack();
    RunUntilTime(Start + 0.5f);
    EXPECT_EQ(Combat()->GetSwingCount(), 1);
    EXPECT_EQ(Combat()->GetSwingState(), ESwordState::Idle);

    const float Second = Now();
    Player()->InputAttack();
    // At 0.19 s the cooldown has 0.122 s to go, and the buffered press lives long enough to start
    // the third swing by itself. The press at 0.1 s above would have had to last 0.212 s. The
    // buffer's length must stay between these two.
    RunUntilTime(Second + 0.19f);
    EXPECT_EQ(Combat()->GetSwingState(), ESwordState::Recovery);
    Player()->InputAttack();
    Run.RunUntil([this] { return Combat()->GetSwingCount() == 3; }, 30);
    EXPECT_GE(Now(), Second + 0.312f);
    EXPECT_LT(Now(), Second + 0.312f + 2.f / 60.f);
    EXPECT_EQ(Combat()->GetHitCount(), 0);
}

TEST_F(CombatTest, SwingsInQuickSuccessionStepThroughTheCombo)
{
    std::vector<int32> Steps;
    for (int32 I = 1; I <= 4; ++I)
    {
        // Pressed as soon as the last swing is over; the buffer starts it when the cooldown allows.
        Player()->InputAttack();
        // From the second round on, the press is only buffered, so the combo step is read once the
        // swing count shows that the swing has really begun.
        Run.RunUntil([this, I] { return Combat()->GetSwingCount() == I; }, 30);
        Steps.push_back(Combat()->GetComboIndex());
        Run.RunUntil([this] { return Combat()->GetSwingState() == ESwordState::Idle; }, 60);
    }
    // Three steps, then around again. The fifth swing would be step 1 if the chain went on, but
    // half a second of quiet starts it over at 0.
    EXPECT_EQ(Steps, (std::vector<int32>{0, 1, 2, 0}));
    RunUntilTime(Now() + 0.5f);
    Player()->InputAttack();
    EXPECT_EQ(Combat()->GetSwingCount(), 5);
    EXPECT_EQ(Combat()->GetComboIndex(), 0);
}

TEST_F(CombatTest, TheSwordStrikesEachActorOncePerSwing)
{
    AFixtureTarget* Target = SpawnAt<AFixtureTarget>(150.f);
    AFixtureTarget* TooFar = SpawnAt<AFixtureTarget>(400.f);
    Player()->InputAttack();
    Run.RunUntil([this] { return Combat()->GetSwingState() == ESwordState::Idle; }, 60);
    // The blade can touch the target on several frames of one swing, yet strikes, damage and super
    // gauge each grow by a single hit.
    EXPECT_EQ(Target->Strikes, 1);
    EXPECT_FLOAT_EQ(Target->DamageTaken, Combat()->AttackDamage);
    EXPECT_EQ(TooFar->Strikes, 0);
    EXPECT_EQ(Combat()->GetHitCount(), 1);
    EXPECT_NEAR(Player()->GetSuperGauge(), Player()->SuperMove->ChargePerHit, 1e-5f);
}

TEST_F(CombatTest, TheDownSwingInTheAirBouncesOnceAndOnTheGroundIsANormalSwing)
{
    // Down is held on the ground here, which must still give the normal swing. That swing is
    // cancelled and the input cleared so that neither carries over into the jump.
    Player()->SetMoveInput(FVector2D(0, -1));
    Player()->InputAttack();
    EXPECT_FALSE(Combat()->IsDownSwing());
    Combat()->CancelSwing();
    Player()->SetMoveInput(FVector2D());

    RunUntilTime(Now() + 0.5f);
    Player()->InputJumpPressed();
    ASSERT_TRUE(Run.RunUntil([this] { return !Player()->GetCharacterMovement()->IsMovingOnGround(); }, 10));
    Run.Frames(6);
    const float HalfHeight = Player()->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // Both targets hang 60 below the capsule's lower end, close enough together for one swing to
    // reach both. The first bounce puts the swing into recovery, so the strikes of the two add up
    // to 1 and not 2.
    AFixtureTarget* Below = SpawnAt<AFixtureTarget>(0.f, -HalfHeight - 60.f);
    AFixtureTarget* Second = SpawnAt<AFixtureTarget>(20.f, -HalfHeight - 60.f);
    Player()->SetMoveInput(FVector2D(0, -1));
    Player()->InputAttack();
    EXPECT_TRUE(Combat()->IsDownSwing());
    Run.RunUntil([this] { return Combat()->GetPogoCount() > 0; }, 30);
    EXPECT_EQ(Combat()->GetPogoCount(), 1);
    EXPECT_EQ(Combat()->GetSwingState(), ESwordState::Recovery);
    EXPECT_EQ(Below->Strikes + Second->Strikes, 1);
    EXPECT_GT(Player()->GetCharacterMovement()->Velocity.Z, 0.0);
}
TEST_F(CombatTest, TheSwordPoseBlendsLocationAndRotationWithAClampedAlpha)
{
    const FVordelSwordPose A{FVector(0, 0, 0), FRotator(0, 0, 0)};
    const FVordelSwordPose B{FVector(10, 20, -40), FRotator(80, 0, 0)};
    const FVordelSwordPose Half = LerpSwordPose(A, B, 0.5f);
    EXPECT_TRUE(Half.Location.Equals(FVector(5, 10, -20), 1e-4));
    EXPECT_NEAR(Half.Rotation.Pitch, 40.0, 1e-3);
    // An alpha of 3 stops at B and one of -1 at A, so an overshooting blend cannot carry the sword
    // beyond either pose.
    EXPECT_TRUE(LerpSwordPose(A, B, 3.f).Location.Equals(B.Location, 1e-4));
    EXPECT_TRUE(LerpSwordPose(A, B, -1.f).Location.Equals(A.Location, 1e-4));
}

// Names are never freed, so a name made for each swing would grow the table for as long as she swings.
TEST_F(CombatTest, ALongRunOfSwingsMakesNoNewNames)
{
    // A new name takes the next index: the gap between two probes is the names made in between, plus one.
    static int32 Probes = 0;
    // The static counter gives each probe a text not used before in this process. A repeated text
    // would return its old index and spoil the gap.
    const auto NextIndex = [] { return FName(Str::Printf("swing names probe %d", ++Probes)).GetIndex(); };
    const auto Swing = [this]
    {
        const int32 Count = Combat()->GetSwingCount();
        Player()->InputAttack();
        Run.RunUntil([this, Count] { return Combat()->GetSwingCount() > Count; }, 60);
        Run.RunUntil([this] { return Combat()->GetSwingState() == ESwordState::Idle; }, 60);
    };
    // Three swings pass through the three combo steps first, so names those steps make on first
    // use exist before the count begins.
    for (int32 I = 0; I < 3; ++I)
    {
        Swing();
    }
    const uint32 Before = NextIndex();
    for (int32 I = 0; I < 40; ++I)
    {
        Swing();
    }
    EXPECT_GE(Combat()->GetSwingCount(), 40);
    // A name for every swing would make forty; a name met for the first time this late in a fresh
    // process (a cue, an effect) is one of a few.
    EXPECT_LE(NextIndex() - Before, 5u) << "the swings made names";
}

TEST_F(CombatTest, EachSwingKeepsTheArcChosenWhenItStarted)
{
    std::vector<int32> Arcs;
    float Rate = 0.f;
    for (int32 I = 1; I <= 3; ++I)
    {
        Player()->InputAttack();
        Run.RunUntil([this, I] { return Combat()->GetSwingCount() == I; }, 30);
        // Choosing the target also settles the arc index, so it is called before the index is
        // read. It writes the blend rate through its argument: 60 during a swing, 45 with the
        // guard up, 70 for the perfect-parry kick.
        Player()->ChooseSwordTarget(Rate);
        Arcs.push_back(Player()->GetSwordArcIndex());
        Run.RunUntil([this] { return Combat()->GetSwingState() == ESwordState::Idle; }, 60);
    }
    EXPECT_EQ(Arcs, (std::vector<int32>{0, 1, 2}));
    EXPECT_FLOAT_EQ(Rate, 60.f);

    RunUntilTime(Now() + 0.5f);
    Player()->InputJumpPressed();
    ASSERT_TRUE(Run.RunUntil([this] { return !Player()->GetCharacterMovement()->IsMovingOnGround(); }, 10));
    // In the air the combo step is 0 while the arc is 3, so the arc cannot be taken from the combo
    // step alone.
    Player()->InputAttack();
    EXPECT_EQ(Combat()->GetComboIndex(), 0);
    Player()->ChooseSwordTarget(Rate);
    EXPECT_EQ(Player()->GetSwordArcIndex(), 3);

    // A swing started on the ground keeps its arc when the player leaves the ground.
    ASSERT_TRUE(Run.RunUntil([this] { return Player()->GetCharacterMovement()->IsMovingOnGround(); }, 120));
    RunUntilTime(Now() + 0.5f);
    Player()->InputAttack();
    Player()->ChooseSwordTarget(Rate);
    EXPECT_EQ(Player()->GetSwordArcIndex(), 0);
    Player()->InputJumpPressed();
    ASSERT_TRUE(Run.RunUntil([this] { return !Player()->GetCharacterMovement()->IsMovingOnGround(); }, 10));
    // If the swing had ended before take-off, the check below would prove nothing about a swing in
    // progress.
    ASSERT_NE(Combat()->GetSwingState(), ESwordState::Idle);
    Player()->ChooseSwordTarget(Rate);
    EXPECT_EQ(Player()->GetSwordArcIndex(), 0);
}

TEST_F(CombatTest, APerfectParryKicksTheGuardPoseAndTheSwordColourShowsTheWindow)
{
    // Writes the outcome and its time directly, so the kick is tested without a fight. The kick
    // depends on the outcome's age: 0.3 s later the sword is back at its rest pose.
    FVordelPlayerTestAccess::SetOutcome(*Combat(), EDefenseOutcome::Perfect, Now());
    float Rate = 0.f;
    const FVordelSwordPose Kicked = Player()->ChooseSwordTarget(Rate);
    EXPECT_FLOAT_EQ(Rate, 70.f);
    EXPECT_TRUE(Kicked.Location.Equals(FVector(58, 12, -17), 1e-3));
    EXPECT_NEAR(Kicked.Rotation.Pitch, -23.0, 1e-3);
    RunUntilTime(Now() + 0.3f);
    EXPECT_TRUE(Player()->ChooseSwordTarget(Rate).Location.Equals(Player()->FirstPersonRest.Location, 1e-3));

    UMaterialInstanceDynamic* Sword = Player()->FirstPersonSwordMaterial.Get();
    ASSERT_NE(Sword, nullptr);
    const auto Colour = [Sword] { return Sword->GetVectorParameterValue("Color"); };
    Player()->InputParry();
    Run.Frames(2);
    EXPECT_EQ(Colour(), FLinearColor(0.2f, 1.f, 1.f, 1.f));
    Player()->ChooseSwordTarget(Rate);
    EXPECT_FLOAT_EQ(Rate, 45.f);
    // The button is still down, but the perfect window has closed, so the bright colour gives way
    // to that of a plain guard.
    RunUntilTime(Now() + 0.2f);
    EXPECT_EQ(Colour(), FLinearColor(0.1f, 0.35f, 0.9f, 1.f));
    Player()->InputParryReleased();
    RunUntilTime(Now() + 0.5f);
    EXPECT_EQ(Colour(), FLinearColor(0.9f, 0.88f, 0.8f, 1.f));
    Player()->InputAttack();
    Run.RunUntil([this] { return Combat()->GetSwingState() == ESwordState::Active; }, 10);
    // One more frame lets the material take up the state that the wait has just seen.
    Run.Frames(1);
    EXPECT_EQ(Colour(), FLinearColor(1.f, 1.f, 1.f, 1.f));
}

TEST_F(CombatTest, TheViewBobRestsWhenStillAndALandingDipsByTheFallSpeed)
{
    Player()->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
    Run.Frames(120);
    EXPECT_LT(Player()->GetBobAmount(), 0.01f);
    EXPECT_FLOAT_EQ(Player()->GetBobPhase(), 0.78f * Player()->BobStrideCm);

    // A short hop of 0.1 s gives no dip at any speed tried. After 0.3 s in the air, 1000 gives
    // 2.5; twice the speed would give 5 in proportion, but the dip is capped at 3.
    const struct
    {
        float AirSeconds;
        float FallSpeed;
        float Dip;
    } Cases[] = {{0.1f, 1000.f, 0.f}, {0.3f, 1000.f, 2.5f}, {0.3f, 2000.f, 3.f}};
    for (const auto& Case : Cases)
    {
        FVordelPlayerTestAccess::SetLanding(*Player(), Case.AirSeconds, Case.FallSpeed);
        // A step of zero seconds works out the dip with no time for it to fade.
        Player()->UpdateViewBob(0.f);
        EXPECT_NEAR(Player()->GetLandDip(), Case.Dip, 1e-4f) << Case.AirSeconds << " " << Case.FallSpeed;
    }
}
TEST_F(CombatTest, InTheDreamLevelTheSwordIsShorterAndAStrikeStopsBoth)
{
    AFixtureTarget* Target = SpawnAt<AFixtureTarget>(230.f);
    Player()->InputAttack();
    Run.RunUntil([this] { return Combat()->GetSwingState() == ESwordState::Idle; }, 60);
    EXPECT_EQ(Target->Strikes, 1);

    EXPECT_FALSE(Combat()->IsInDreamScene());
    // The actor's presence in the world is what makes the component report a dream scene. The same
    // target at 230, struck a moment ago, is now out of reach and its count stays at 1.
    Run.World()->SpawnActor<AVordelDreamScene>();
    EXPECT_TRUE(Combat()->IsInDreamScene());
    RunUntilTime(Now() + 0.5f);
    Player()->InputAttack();
    Run.RunUntil([this] { return Combat()->GetSwingState() == ESwordState::Idle; }, 60);
    EXPECT_EQ(Target->Strikes, 1);

    AFixtureTarget* Near = SpawnAt<AFixtureTarget>(120.f);
    RunUntilTime(Now() + 0.5f);
    Player()->InputAttack();
    // Stops on the strike itself, since the slowed time lasts only a moment and would be over by
    // the end of the swing.
    Run.RunUntil([Near] { return Near->Strikes > 0; }, 30);
    EXPECT_FLOAT_EQ(Player()->CustomTimeDilation, 0.05f);
    EXPECT_FLOAT_EQ(Near->CustomTimeDilation, 0.05f);
}
} // namespace
