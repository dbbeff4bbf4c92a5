// The player's health in three parts: blows split into lost and ghost parts, the ghost flowing back
// after the calm, mercy, death, the contract's clauses and the health carried between scenes.
#include "TestSupport.h"

#include "Flow/VordelFlowSubsystem.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

namespace
{
// Drives the health component through blows and time and checks after each step how the maximum is
// shared between secure, ghost and lasting loss. The first fixture makes a bare component and
// ticks it by hand, so its timing depends on no world. The second runs the real map, because
// carrying health over needs the flow subsystem: EndPlay stores a fraction there and BeginPlay
// reads it back. The third argument of TakeDamage tells a normal blow (true) from a guarded one
// (false), which decides what becomes of ghost already held.
class GhostHealthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Health = NewObject<UGhostHealthComponent>();
        Health->ResetToFull();
    }
    void TearDown() override { VordelContract::ClauseFlags() = {true, true, false}; }
    // Ticks at 60 frames a second as the game does.
    void Seconds(float S)
    {
        // Rounded to whole frames: 2.4 s is 144 ticks. A plain cast could lose a frame to float
        // error and shift the checks made close to the end of the calm.
        for (int32 I = 0, N = FMath::RoundToInt(S * 60); I < N; ++I)
        {
            Health->TickComponent(1.f / 60.f, LEVELTICK_All, nullptr);
        }
    }
    void ExpectParts(float Secure, float Ghost, float Lost) const
    {
        EXPECT_NEAR(Health->SecureHP, Secure, 0.02f);
        EXPECT_NEAR(Health->GhostHP, Ghost, 0.02f);
        EXPECT_NEAR(Health->LastingLoss, Lost, 0.02f);
        EXPECT_TRUE(Health->IsConsistent());
    }

    UGhostHealthComponent* Health = nullptr;
};

TEST_F(GhostHealthTest, AHitSplitsIntoLostAndGhostThatFlowsBackAfterTheCalm)
{
    EXPECT_FLOAT_EQ(Health->MaxHP, 10.f);
    // Half of the 4 is ghost: 2 lost, 2 that can return, 6 secure. At 2.4 s nothing has moved; the
    // calm ends at 2.5 s, and within the next 3 s the 2 ghost are back, giving 8.
    Health->TakeDamage(4.f, 0.5f, true);
    ExpectParts(6, 2, 2);
    Seconds(2.4f);
    ExpectParts(6, 2, 2);
    Seconds(0.1f + 3.f);
    ExpectParts(8, 0, 2);
}

TEST_F(GhostHealthTest, ANormalHitMakesTheHeldGhostLastingAndAGuardKeepsIt)
{
    Health->TakeDamage(4.f, 0.5f, true);
    Seconds(1.f);
    // The held 2 ghost turn lasting before the new blow is split: 2 + 2 = 4 lost, then 1 more lost
    // and 1 ghost from the blow of 2, leaving 4 secure.
    Health->TakeDamage(2.f, 0.5f, true);
    ExpectParts(4, 1, 5);

    Health->Refill();
    Health->TakeDamage(4.f, 0.5f, true);
    Seconds(2.f);
    // A guarded blow adds to what is held: ghost 2 + 0.5, lost 2 + 0.5, secure 6 - 1.
    Health->TakeDamage(1.f, 0.5f, false);
    ExpectParts(5, 2.5f, 2.5f);
    // The guarded blow restarted the calm: nothing flows back 2 s later.
    Seconds(2.f);
    ExpectParts(5, 2.5f, 2.5f);
}

TEST_F(GhostHealthTest, TheGhostNeverTakesSecureHealthBelowTheFloor)
{
    // The ghost part is cut from 5 to about 4.917 so that 0.083 stays secure. The floor limits the
    // ghost part only; the next test goes below it with lasting damage and the player still lives.
    Health->TakeDamage(10.f, 0.5f, true);
    // 5 lost; of the 5 ghost only what keeps 10/120 secure is taken, and the blow does not kill.
    EXPECT_NEAR(Health->SecureHP, 10.f / 120.f, 1e-4f);
    EXPECT_FALSE(Health->bDown);
    EXPECT_TRUE(Health->IsConsistent());
}

TEST_F(GhostHealthTest, ABlowLeavingAlmostNothingKillsOnceAndDamageStops)
{
    int32 Deaths = 0;
    Health->OnDeath.AddLambda([&Deaths] { ++Deaths; });
    Health->TakeDamage(9.95f, 0.f, true);
    EXPECT_NEAR(Health->SecureHP, 0.05f, 1e-4f);
    EXPECT_FALSE(Health->bDown);
    // About 0.00005 would remain, which counts as nothing: the rest is set to exactly 0 and the
    // player is down.
    Health->TakeDamage(0.04995f, 0.f, true);
    EXPECT_TRUE(Health->bDown);
    EXPECT_FLOAT_EQ(Health->SecureHP, 0.f);
    EXPECT_TRUE(Health->IsConsistent());
    // Neither another blow nor five seconds of ticks may report the death again or bring health
    // back; Refill is what ends the down state.
    Health->TakeDamage(1.f, 0.f, true);
    Seconds(5.f);
    EXPECT_EQ(Deaths, 1);
    Health->Refill();
    ExpectParts(10, 0, 0);
    EXPECT_FALSE(Health->bDown);
}

TEST_F(GhostHealthTest, IgnoredBlows)
{
    // A blow of zero or less does nothing, so negative damage cannot heal. The lock then stops a
    // real blow of 5.
    Health->TakeDamage(0.f, 0.5f, true);
    Health->TakeDamage(-2.f, 0.5f, true);
    Health->bDamageLocked = true;
    Health->TakeDamage(5.f, 0.5f, true);
    ExpectParts(10, 0, 0);
}

TEST_F(GhostHealthTest, MercyRefillsBelowAQuarter)
{
    Health->bCannotDie = true;
    int32 Mercies = 0;
    Health->OnMercy.AddLambda([&Mercies] { ++Mercies; });
    // Leaves 3, above the quarter of 2.5, so no mercy yet. The blow of 8 leaves 2 and refills
    // everything, lasting loss included. A blow of 100 is caught in the same way instead of
    // killing.
    Health->TakeDamage(7.f, 0.f, true);
    ExpectParts(3, 0, 7);
    Health->Refill();
    Health->TakeDamage(8.f, 0.f, true);
    ExpectParts(10, 0, 0);
    EXPECT_EQ(Health->MercyCount, 1);
    EXPECT_EQ(Mercies, 1);
    Health->TakeDamage(100.f, 0.f, true);
    EXPECT_FALSE(Health->bDown);
    EXPECT_EQ(Health->MercyCount, 2);
}

TEST_F(GhostHealthTest, TheContractsClausesSetTheMaximumAndTheGhost)
{
    const struct
    {
        bool bClause0;
        bool bClause1;
        // The bonuses add up and do not multiply: both clauses struck give 1 + 0.20 + 0.15 = 1.35,
        // where 1.2 x 1.15 would be 1.38.
        float Multiplier;
    } Cases[] = {{true, true, 1.f}, {false, true, 1.2f}, {true, false, 1.15f}, {false, false, 1.35f}};
    for (const auto& Case : Cases)
    {
        VordelContract::ClauseFlag(0) = Case.bClause0;
        VordelContract::ClauseFlag(1) = Case.bClause1;
        EXPECT_FLOAT_EQ(VordelContract::MaxHealthMultiplier(), Case.Multiplier);
        // The maximum is taken from the clauses at the reset, so flags have to be set before it.
        Health->ResetToFull();
        EXPECT_FLOAT_EQ(Health->MaxHP, 10.f * Case.Multiplier);
        EXPECT_FLOAT_EQ(Health->SecureHP, Health->MaxHP);
    }
    EXPECT_EQ(VordelContract::ClauseHealthBonus(0), 20);
    EXPECT_EQ(VordelContract::ClauseHealthBonus(1), 15);
    EXPECT_EQ(VordelContract::ClauseHealthBonus(2), 0);
    // Comparing addresses shows that an index out of range is clamped to the nearest clause, and
    // that the call gives a reference which can be written through.
    EXPECT_EQ(&VordelContract::ClauseFlag(-4), &VordelContract::ClauseFlag(0));
    EXPECT_EQ(&VordelContract::ClauseFlag(9), &VordelContract::ClauseFlag(2));

    // Struck out, clause 0 makes every blow lasting.
    VordelContract::ClauseFlag(0) = false;
    VordelContract::ClauseFlag(1) = true;
    Health->ResetToFull();
    EXPECT_FLOAT_EQ(Health->MaxHP, 12.f);
    Health->TakeDamage(4.f, 0.5f, true);
    ExpectParts(8, 0, 4);
}

// Health carried from one scene to the next through the flow, in the gray-box room.
class CarriedHealthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        // The player appears some time after the map starts, and the tests use Health() without a
        // null check.
        ASSERT_TRUE(Run.RunUntil([this] { return Health() != nullptr; }));
    }
    UGhostHealthComponent* Health() const
    {
        AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Run.World());
        return Player ? Player->Health.Get() : nullptr;
    }
    UVordelFlowSubsystem* Flow() const { return UVordelFlowSubsystem::Get(Run.World()); }
    // The scene ends and the next one begins with the same component.
    void NextScene() const
    {
        // The order matters: EndPlay has to store the fraction before BeginPlay looks for it.
        Health()->EndPlay(EEndPlayReason::LevelTransition);
        Health()->BeginPlay();
    }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(CarriedHealthTest, GhostCountsAsHealthAndTheRestBecomesLasting)
{
    // Some fraction must already be held, or EndPlay stores nothing. Its value does not matter
    // here: 6 secure and 2 ghost of 10 replace it with 0.8, and the next scene starts with 8
    // secure and 2 lasting.
    Flow()->SetCarriedHealth(0.5f);
    Health()->Refill();
    Health()->TakeDamage(4.f, 0.5f, true);
    NextScene();
    EXPECT_FLOAT_EQ(Flow()->CarriedHealth, 0.8f);
    EXPECT_FLOAT_EQ(Health()->SecureHP, 8.f);
    EXPECT_FLOAT_EQ(Health()->GhostHP, 0.f);
    EXPECT_FLOAT_EQ(Health()->LastingLoss, 2.f);
}

TEST_F(CarriedHealthTest, WhatCannotCarryStartsTheNextSceneFull)
{
    const struct
    {
        const char* What;
        float Carried;
    } Cases[] = {{"none held", -1.f}, {"no health left", 0.000005f}, {"zero", 0.f}};
    for (const auto& Case : Cases)
    {
        // Written straight into the field, to test what BeginPlay makes of such values without
        // SetCarriedHealth in between.
        Flow()->CarriedHealth = Case.Carried;
        Health()->BeginPlay();
        EXPECT_FLOAT_EQ(Health()->SecureHP, 10.f) << Case.What;
        EXPECT_FALSE(Health()->bDown) << Case.What;
    }
    // So close to full that the scene starts at 10 and not at 9.995.
    Flow()->SetCarriedHealth(0.9995f);
    Health()->BeginPlay();
    EXPECT_FLOAT_EQ(Health()->SecureHP, 10.f);
    // A deliberate wound survives.
    Flow()->CarriedHealth = 0.3f;
    Health()->BeginPlay();
    EXPECT_FLOAT_EQ(Health()->SecureHP, 3.f);
    EXPECT_FLOAT_EQ(Health()->LastingLoss, 7.f);
}

TEST_F(CarriedHealthTest, NothingIsCarriedUntilAFractionIsHeldAndDeathClearsIt)
{
    Health()->TakeDamage(4.f, 0.f, true);
    Health()->EndPlay(EEndPlayReason::LevelTransition);
    // 6 of 10 were left, but no fraction was held, so -1, the mark for none, stays.
    EXPECT_FLOAT_EQ(Flow()->CarriedHealth, -1.f);

    Health()->BeginPlay();
    Flow()->SetCarriedHealth(0.6f);
    Health()->TakeDamage(20.f, 0.f, true);
    EXPECT_TRUE(Health()->bDown);
    // Back to none, so a death does not make the next scene start wounded or down.
    EXPECT_FLOAT_EQ(Flow()->CarriedHealth, -1.f);
}
} // namespace
