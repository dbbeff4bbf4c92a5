// The prologue on the fixed clock: what holds time (her dash, the end of the exchange, a death), the
// wound that comes at the latest after a dodged dash, and the time dilation given back at its end.
#include "TestSupport.h"

#include "Audio/VordelDialogue.h"
#include "Boss/VordelBoss.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameplayStatics.h"
#include "Game/VordelGameMode.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Story/VordelFlowPrologue.h"

#include <gtest/gtest.h>

namespace
{
class PrologueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Prologue"});
        Run.Frames(2);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use Scene()
        // without checking it again.
        ASSERT_NE(Scene(), nullptr);
    }
    // The scene is looked up afresh on each call and is null without a world, without this game
    // mode or while another kind of scene is active.
    AVordelFlowPrologueScene* Scene() const
    {
        AVordelGameMode* Mode = Run.World() ? Run.World()->GetAuthGameMode<AVordelGameMode>() : nullptr;
        return Mode ? Cast<AVordelFlowPrologueScene>(Mode->ActiveScene.Get()) : nullptr;
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    bool RunUntilHeld()
    {
        // Gives up after 480 frames, eight seconds at 60 a second, and then returns false.
        return Run.RunUntil([&] { return Scene()->bTimeHeld; }, 60 * 8);
    }

    // Saved and Log come before Run: the recorder is there before the run starts and outlasts it.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};
} // namespace

TEST_F(PrologueTest, HerDashHoldsTimeAndWoundsThePlayerToThreePercent)
{
    EXPECT_NEAR(Player()->GetActorLocation().X, -2300, 1);
    ASSERT_NE(Scene()->Boss.Get(), nullptr);
    EXPECT_NEAR(Scene()->Boss->GetActorLocation().X, -1200, 1);
    EXPECT_LT(UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance())->CarriedHealth, 0.f);
    ASSERT_TRUE(RunUntilHeld());
    EXPECT_EQ(Scene()->HoldReason, FName("dash"));
    EXPECT_TRUE(Log.Has("Prologue: B19_axe_rush starts at"));
    ASSERT_TRUE(Run.RunUntil([&] { return Scene()->bWounded; }, 60 * 4));
    EXPECT_TRUE(Scene()->bHeldAtWound);
    EXPECT_LE(Scene()->DilationAtWound, Scene()->ImpactTimeDilation + 0.05f);
    // 3 percent of the full 10.0 is the 0.30 that the log line names.
    EXPECT_NEAR(Player()->Health->SecureHP / Player()->Health->MaxHP, 0.03f, 1e-4);
    EXPECT_TRUE(Log.Has("Prologue: the dash leaves the player at 0.30 of 10.0"));
    // Gives the time dilation frames to settle from its value at the wound to the held one.
    Run.Frames(40);
    EXPECT_NEAR(UGameplayStatics::GetGlobalTimeDilation(Run.World()), Scene()->HeldTimeDilation, 1e-3);
    EXPECT_TRUE(Scene()->bHoldLineSaid);
    // Her line is typed out and read before the fog starts, whichever of its texts she says: at the
    // slowest typing of her box and the reading time after it.
    const UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(Run.World());
    ASSERT_NE(Dialogue, nullptr);
    const FVordelDialogueLine* Line = Dialogue->GetActiveLine(Run.World());
    ASSERT_NE(Line, nullptr);
    // A line of length 48 adds 48 / 24 = 2 seconds of typing to the fixed waits, so the expected
    // time follows whichever text was picked.
    const float Read =
        Scene()->HoldLineSeconds + 0.12f + Str::Utf8Len(Line->Text) / 24.f + Scene()->LineReadSeconds;
    ASSERT_TRUE(Run.RunUntil([&] { return Scene()->bFogStarted; }, 60 * 8));
    EXPECT_GE(Scene()->HeldSeconds - Scene()->WoundHeldSeconds, Read - 0.02f) << Line->Text;
    EXPECT_LE(Scene()->HeldSeconds - Scene()->WoundHeldSeconds, Read + 0.05f) << "and no longer";
    // The scene is destroyed while it still holds time, so the dilation has to be restored by its
    // ending.
    Scene()->Destroy();
    EXPECT_FLOAT_EQ(UGameplayStatics::GetGlobalTimeDilation(Run.World()), 1.f)
        << "ending the scene lets time run";
}

TEST_F(PrologueTest, ADodgedDashStillWoundsAfterThreeSecondsOfHeldTime)
{
    ASSERT_TRUE(RunUntilHeld());
    // Puts the player 4000 further from the boss, out of the dash's reach, once time is already
    // held.
    Player()->SetActorLocation(Player()->GetActorLocation() + FVector(-4000, 0, 0));
    // Stops at 178 frames, and the next four go to 182, so the wound must fall within two frames
    // of three seconds. The frames count held time at full speed although the world is slowed.
    Run.Frames(60 * 3 - 2);
    EXPECT_FALSE(Scene()->bWounded);
    Run.Frames(4);
    EXPECT_TRUE(Scene()->bWounded);
    EXPECT_NEAR(Scene()->WoundHeldSeconds, Scene()->WoundBySeconds, 0.02f);
    EXPECT_NEAR(Scene()->DilationAtWound, Scene()->ImpactTimeDilation, 1e-3)
        << "time had slowed to 0.2 first";
}

TEST_F(PrologueTest, TheEndOfTheExchangeWoundsBeforeItsHold)
{
    // Pushes the dash far past the end of the exchange, which comes at 6 seconds, so that the
    // exchange is what holds time.
    Scene()->DashAtSeconds = 100.f;
    ASSERT_TRUE(RunUntilHeld());
    EXPECT_EQ(Scene()->HoldReason, FName("time"));
    EXPECT_NEAR(Scene()->FightSeconds, 6.f, 0.05f);
    EXPECT_TRUE(Scene()->bWounded);
    // The reverse of the dash, where time is already held when the wound lands.
    EXPECT_FALSE(Scene()->bHeldAtWound);
}

TEST_F(PrologueTest, ADeathInTheFightIsRescuedAndHoldsTime)
{
    Run.Frames(10);
    Player()->Health->TakeDamage(999.f, 0.f, false);
    // No frame has run since the damage, so the rescue happens inside the TakeDamage call; the
    // hold follows a frame later.
    EXPECT_TRUE(Scene()->bRescued);
    EXPECT_NEAR(Player()->Health->SecureHP, 1.f, 1e-4);
    EXPECT_TRUE(Player()->Health->bDamageLocked);
    Run.Frames(1);
    EXPECT_EQ(Scene()->HoldReason, FName("rescue"));
    Run.Frames(35);
    EXPECT_NEAR(UGameplayStatics::GetGlobalTimeDilation(Run.World()), Scene()->HeldTimeDilation, 1e-3)
        << "after a rescue time slows straight to its held pace";
}
