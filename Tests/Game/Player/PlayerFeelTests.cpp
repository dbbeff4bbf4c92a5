// What a player's experience of the fight rests on, played through the player's own keys on the fixed
// clock: perfect parries stagger every plain row and fill the super, which then fires; a guard costs
// less than a hit and leaves part of it to win back; the dash covers the distance it was designed for.
// The numbers here are the design's, written out, so a change of tuning that breaks the feel fails.
#include "TestSupport.h"

#include "Boss/VordelBoss.h"
#include "Game/VordelGameMode.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelSuperMove.h"
#include "VordelCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A press this close to the first hit of a windup lands inside the perfect window.
constexpr float ParryLeadSeconds = 0.07f;

class PlayerFeelTest : public ::testing::Test
{
protected:
    void StartRoom(std::vector<std::string> Arguments = {})
    {
        Arguments.insert(Arguments.begin(), "/Game/VordelDemo/Maps/M_Graybox?Graybox");
        Run.Start(Arguments);
        ASSERT_TRUE(Run.RunUntil([this] { return Player() && Boss(); }, 120));
        Boss()->bAutoAttack = false;
        Input.SetContext(Player()->MappingContext.Get());
        // Past the opening fade and the landing.
        Run.Frames(60);
    }
    void TearDown() override
    {
        Input.ReleaseAll();
        Run.Frames(1);
        Run.Stop();
    }

    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    AVordelBoss* Boss() const
    {
        const AVordelGameMode* Mode =
            Run.World() ? Cast<AVordelGameMode>(Run.World()->GetAuthGameMode()) : nullptr;
        return Mode ? Mode->Boss.Get() : nullptr;
    }
    float Now() const { return static_cast<float>(Run.World()->GetTimeSeconds()); }

    // Stands the player 300 cm before her, facing her, on the lane.
    void FaceHer()
    {
        const FVector At = Boss()->GetActorLocation();
        Player()->PlaceAt(FVector(At.X - 300, 0, 95), 1.f);
        Run.Frames(20);
    }

    // Starts the row and waits for the player's answer to its first blow, pressing parry as a person
    // reading the windup would (Perfect), holding it from the start (Guarded) or not at all (Hit).
    EDefenseOutcome DefendRow(const std::string& AttackID, EDefenseOutcome Plan)
    {
        const float Since = Now();
        EXPECT_TRUE(Boss()->StartAttackById(AttackID)) << AttackID;
        if (Plan == EDefenseOutcome::Guarded)
        {
            Input.HoldAction(Player()->ParryAction.Get(), true);
        }
        const UCombatComponent* Combat = Player()->Combat.Get();
        const bool bAnswered = Run.RunUntil(
            [&]
            {
                const AVordelBoss* Her = Boss();
                if (Plan == EDefenseOutcome::Perfect && Her->GetState() == EBossState::Windup)
                {
                    const float Seconds = Her->GetSecondsToFirstHit();
                    if (Seconds >= 0.f && Seconds <= ParryLeadSeconds)
                    {
                        Input.HoldAction(Player()->ParryAction.Get(), true);
                    }
                }
                return Combat->GetLastOutcome() != EDefenseOutcome::None &&
                       Combat->GetLastOutcomeTime() > Since;
            },
            60 * 4);
        Input.HoldAction(Player()->ParryAction.Get(), false);
        EXPECT_TRUE(bAnswered) << AttackID << ": no blow reached the player";
        return bAnswered ? Combat->GetLastOutcome() : EDefenseOutcome::None;
    }

    // Lets a row and any stagger play out, so the next row starts from idle.
    void WaitForIdle()
    {
        Run.RunUntil([this] { return Boss()->GetState() == EBossState::Idle; }, 60 * 8);
        Run.Frames(10);
    }

    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    FVordelCheckInput Input{"FEEL_TEST"};
};

TEST_F(PlayerFeelTest, APerfectParryOfEveryPlainRowStaggersHer)
{
    StartRoom();
    for (const char* Row : {"vordel_axe_overhead", "vordel_axe_sweep", "vordel_axe_double", "vordel_lunge"})
    {
        FaceHer();
        EXPECT_EQ(DefendRow(Row, EDefenseOutcome::Perfect), EDefenseOutcome::Perfect) << Row;
        Run.Frames(2);
        EXPECT_EQ(Boss()->GetState(), EBossState::Staggered) << Row;
        WaitForIdle();
    }
}

TEST_F(PlayerFeelTest, FourPerfectParriesFillTheSuperAndItFiresAtHer)
{
    StartRoom();
    AVordelPlayerCharacter* Hero = Player();
    Hero->SuperMove->SetGauge(0.f);
    for (int32 Parry = 0; Parry < 4; ++Parry)
    {
        FaceHer();
        ASSERT_EQ(DefendRow("vordel_axe_overhead", EDefenseOutcome::Perfect), EDefenseOutcome::Perfect);
        WaitForIdle();
    }
    EXPECT_FLOAT_EQ(Hero->GetSuperGauge(), 1.f) << "four perfect parries fill the gauge";

    // From 10 m, where no sword reaches her.
    Hero->PlaceAt(Boss()->GetActorLocation() - FVector(1000, 0, 55), 1.f);
    Run.Frames(30);
    const float HealthBefore = Boss()->GetHealth();
    Input.TapAction(Hero->SuperAction.Get());
    Run.Frames(2);
    EXPECT_NE(Hero->SuperMove->GetPhase(), ESuperPhase::None) << "a full gauge starts the super";
    EXPECT_TRUE(Run.RunUntil([&] { return Boss()->GetHealth() < HealthBefore; }, 60 * 3))
        << "the shot reaches her";
    EXPECT_LE(Hero->GetSuperGauge(), 0.f);
}

TEST_F(PlayerFeelTest, AGuardCostsLessThanAHitAndBothLeaveHealthToWinBack)
{
    StartRoom();
    UGhostHealthComponent* Health = Player()->Health.Get();

    FaceHer();
    Health->Refill();
    ASSERT_EQ(DefendRow("vordel_axe_overhead", EDefenseOutcome::Hit), EDefenseOutcome::Hit);
    const float HitCost = Health->MaxHP - Health->SecureHP;
    const float HitRecoverable = Health->GhostHP;
    WaitForIdle();

    FaceHer();
    Health->Refill();
    ASSERT_EQ(DefendRow("vordel_axe_overhead", EDefenseOutcome::Guarded), EDefenseOutcome::Guarded);
    const float GuardCost = Health->MaxHP - Health->SecureHP;
    const float GuardRecoverable = Health->GhostHP;

    EXPECT_GT(HitCost, 0.f);
    EXPECT_GT(GuardCost, 0.f) << "a guard is not free";
    EXPECT_LT(GuardCost, HitCost * 0.75f) << "a guard takes clearly less than a hit";
    EXPECT_GT(HitRecoverable, HitCost * 0.25f) << "part of a hit comes back";
    EXPECT_GT(GuardRecoverable, GuardCost * 0.25f) << "part of a guarded blow comes back";
}

// The 3D tuning's dash: 1500 cm/s for 0.18 s, its speed shaped from 1.3 to 0.7 of that: 270 cm by the
// time it ends.
TEST_F(PlayerFeelTest, TheDashCoversItsDesignedDistanceOnOpenFloor)
{
    // The settings profile would push its own movement choice over the command line's.
    StartRoom({"-vordel.Movement.Profile=1", "-unattended"});
    AVordelPlayerCharacter* Hero = Player();
    // The open floor between the dummy and the boss, facing the boss.
    Hero->PlaceAt(FVector(600, 0, 95), 1.f);
    Run.Frames(30);
    const FVector Before = Hero->GetActorLocation();
    Input.TapAction(Hero->DashAction.Get());
    ASSERT_TRUE(Run.RunUntil([&] { return Hero->IsDashing(); }, 10));
    ASSERT_TRUE(Run.RunUntil([&] { return !Hero->IsDashing(); }, 60));
    const double Covered = Hero->GetActorLocation().X - Before.X;
    EXPECT_NEAR(Covered, 270.0, 15.0) << "the dash covered " << Covered << " cm";
}
} // namespace
