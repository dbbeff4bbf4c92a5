// The super move in the gray-box room: the gauge and its cues, the phases with the player hanging in
// the air, the shot along the facing striking each target once, and a death that stops it all.
#include "TestSupport.h"

#include "Audio/VordelAudio.h"
#include "Game/FixtureAttacker.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerSprite.h"

#include <gtest/gtest.h>

namespace
{
// Plays the super move in a headless run of the gray-box map and reads the result from the gauge,
// phase, gravity scale, cue counts and log. SetUp loads the map and waits until the player stands
// on the ground, so each test starts from the same footing. The tests then set or charge the
// gauge, start the move through InputSuper and step frames to reach the phase they look at. Player
// and Super are looked up on every call, so they can be used only once the world and its player
// exist.
class SuperMoveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        // Player() is asked first because the wait may begin before there is a player. A failed
        // ASSERT here also keeps the test body from running.
        ASSERT_TRUE(Run.RunUntil(
            [this] { return Player() && Player()->GetCharacterMovement()->IsMovingOnGround(); }));
        Run.Frames(30);
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    UVordelSuperMove* Super() const { return Player()->SuperMove.Get(); }
    int32 Plays(const char* Cue) const
    {
        UVordelAudio* Audio = UVordelAudio::Get(Run.World());
        // A cue that has not played may have no entry, so the key is checked before it is indexed;
        // no audio and no entry both count as zero.
        return Audio && Audio->PlayCounts.Contains(Cue) ? Audio->PlayCounts[Cue] : 0;
    }

    // The order matters: Run is built from Saved.Path, and members are destroyed in reverse, so
    // the run ends before its log recorder and folder go.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(SuperMoveTest, HitsAndPerfectParriesFillTheGauge)
{
    for (int32 I = 0; I < 9; ++I)
    {
        Super()->AddHitCharge();
    }
    // Nine hits at a tenth each. The tolerance takes up the rounding of repeated float additions.
    EXPECT_NEAR(Player()->GetSuperGauge(), 0.9f, 1e-5f);
    EXPECT_EQ(Plays("player_super_ready"), 0);
    Super()->AddHitCharge();
    EXPECT_FLOAT_EQ(Player()->GetSuperGauge(), 1.f);
    // The ready cue belongs to the step from 0.9 to full: the tenth hit plays it, and the
    // eleventh, on a full gauge, does not.
    EXPECT_EQ(Plays("player_super_ready"), 1);
    Super()->AddHitCharge();
    EXPECT_EQ(Plays("player_super_ready"), 1);

    Player()->SuperMove->SetGauge(0.f);
    for (int32 I = 0; I < 4; ++I)
    {
        Super()->AddPerfectParryCharge();
    }
    EXPECT_FLOAT_EQ(Player()->GetSuperGauge(), 1.f);

    // Hits during the move itself charge nothing.
    ASSERT_TRUE(Player()->InputSuper());
    // The start has just spent the whole gauge, so a hit that still charged would show here as
    // 0.1.
    Super()->AddHitCharge();
    EXPECT_FLOAT_EQ(Player()->GetSuperGauge(), 0.f);
}

TEST_F(SuperMoveTest, TheStartIsRefusedWhenTheGaugeOrThePlayerIsNotReady)
{
    Player()->SuperMove->SetGauge(0.95f);
    EXPECT_FALSE(Player()->InputSuper());
    EXPECT_EQ(Plays("player_super_empty"), 1);

    // With a full gauge the next two refusals can come only from the player's state, first frozen,
    // then dashing.
    Player()->SuperMove->SetGauge(1.f);
    Player()->SetFrozen(true);
    EXPECT_FALSE(Player()->InputSuper());
    Player()->SetFrozen(false);
    Player()->InputDash();
    ASSERT_TRUE(Player()->IsDashing());
    EXPECT_FALSE(Player()->InputSuper());
    // Still the one cue from the short gauge: a refusal for the player's state is silent and
    // leaves the full gauge unspent.
    EXPECT_EQ(Plays("player_super_empty"), 1);
    EXPECT_FLOAT_EQ(Player()->GetSuperGauge(), 1.f);
    EXPECT_EQ(Super()->GetPhase(), ESuperPhase::None);
}

TEST_F(SuperMoveTest, TheMoveRaisesStrikesAndShootsAlongTheFacing)
{
    // Facing left puts the shot on the negative X axis, so both actors below are placed by
    // subtracting from the player's position.
    Player()->PlaceAt(Player()->GetActorLocation(), -1.f);
    Run.Frames(2);
    AFixtureTarget* Target =
        Run.World()->SpawnActor<AFixtureTarget>(Player()->GetActorLocation() - FVector(800, 0, 0));
    // The seam stands at 400 units, halfway to the target at 800, so the shot has to cross it
    // first.
    ACutSeam* Seam = Run.World()->SpawnActor<ACutSeam>(Player()->GetActorLocation() - FVector(400, 0, 0));
    Player()->SuperMove->SetGauge(1.f);
    // Read before the start, because the move sets the scale to zero until it recovers.
    const float GravityScale = Player()->GetCharacterMovement()->GravityScale;
    ASSERT_TRUE(Player()->InputSuper());
    EXPECT_FLOAT_EQ(Player()->GetSuperGauge(), 0.f);
    EXPECT_EQ(Super()->GetPhase(), ESuperPhase::Raise);
    EXPECT_FLOAT_EQ(Player()->GetCharacterMovement()->GravityScale, 0.f);
    EXPECT_TRUE(Log.Has("Super 1: raise"));

    const FVector Root = Player()->GetActorLocation();
    ASSERT_TRUE(Run.RunUntil([this] { return Super()->GetShotCount() == 1; }, 60));
    EXPECT_EQ(Super()->GetPhase(), ESuperPhase::Recover);
    EXPECT_EQ(Plays("player_super_strike"), 1);
    EXPECT_EQ(Plays("player_super_shot"), 1);
    EXPECT_FLOAT_EQ(Player()->GetCharacterMovement()->GravityScale, GravityScale);
    AVordelSuperShot* Shot = Super()->GetLastShot();
    ASSERT_NE(Shot, nullptr);
    EXPECT_NEAR(Shot->GetDirection().X, -1.0, 1e-6);
    // The shot starts 90 units ahead of the player: after 50 units of travel it should be at
    // Root.X - 140.
    EXPECT_NEAR(Shot->GetActorLocation().X, Root.X - 90.0 - Shot->GetTraveled(), 1.0);
    EXPECT_NEAR(Shot->GetActorLocation().Z, Root.Z + 20.0, 1.0);

    // The flight ends in a burst on its last frame, far past the target.
    int32 BurstsBefore = 0;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            const bool bGone = !Super()->GetLastShot();
            // Sampled on each frame the shot still exists and kept once it is gone, so bursts from
            // earlier in the flight are already in the count and only the final one adds to it.
            BurstsBefore = bGone ? BurstsBefore : Player()->Sprite->GetSpawnCount("ranged_burst");
            return bGone;
        },
        120));
    EXPECT_EQ(Player()->Sprite->GetSpawnCount("ranged_burst"), BurstsBefore + 1);
    EXPECT_EQ(Target->Strikes, 1);
    EXPECT_FLOAT_EQ(Target->DamageTaken, Super()->ShotDamage);
    EXPECT_EQ(Seam->StrikeCount, 0);
    EXPECT_FALSE(Player()->Reality->bSwitching);
    EXPECT_EQ(Super()->GetPhase(), ESuperPhase::None);
    EXPECT_TRUE(Log.Has("Super shot hits"));
}

TEST_F(SuperMoveTest, DeathDuringTheRiseStopsTheMoveWithoutAShot)
{
    Player()->SuperMove->SetGauge(1.f);
    const float GravityScale = Player()->GetCharacterMovement()->GravityScale;
    ASSERT_TRUE(Player()->InputSuper());
    Run.Frames(3);
    Player()->Health->TakeDamage(100.f, 0.f, true);
    Run.Frames(2);
    EXPECT_EQ(Super()->GetPhase(), ESuperPhase::None);
    EXPECT_EQ(Super()->GetShotCount(), 0);
    // The scale must come back on this path too, or the player would stay weightless after a
    // cancelled move.
    EXPECT_FLOAT_EQ(Player()->GetCharacterMovement()->GravityScale, GravityScale);
}
} // namespace
