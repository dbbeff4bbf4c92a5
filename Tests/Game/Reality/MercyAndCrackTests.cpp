// The mercy by scene and share with its glow curve, and the reality cracks' timing, placement and
// drawing.
#include "TestSupport.h"

#include "Audio/VordelAudio.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelMercy.h"
#include "Reality/VordelRealityCrack.h"

#include <gtest/gtest.h>

namespace
{
// Boots a headless run into the boss scene with a chosen mercy share, so that a test can hurt the
// player through his health component and read the rescues from the mercy subsystem and the log.
class MercyTest : public ::testing::Test
{
protected:
    // The share goes into the map after Start and before the three frames, so the entry is there
    // when they run. A negative Share skips the entry. The result is null when no player spawned,
    // hence the callers' ASSERT_NE.
    UGhostHealthComponent* Boot(float Share)
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss"});
        UVordelMercy* Mercy = Run.GameInstance()->GetSubsystem<UVordelMercy>();
        if (Share >= 0.f)
        {
            Mercy->MercyScenes.Add("Boss", Share);
        }
        Run.Frames(3);
        AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Run.World());
        return Player ? Player->Health.Get() : nullptr;
    }
    UVordelMercy* Mercy() const { return Run.GameInstance()->GetSubsystem<UVordelMercy>(); }

    // The order matters: Run is built from Saved.Path, and as the last member it is destroyed
    // first, while the folder and the recorder still exist.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};
} // namespace

TEST_F(MercyTest, AKillingBlowInAMercySceneMakesThePlayerWhole)
{
    UGhostHealthComponent* Health = Boot(1.f);
    ASSERT_NE(Health, nullptr);
    EXPECT_TRUE(Health->bCannotDie);
    // A share of 1 arrives as 1.01, just above the fraction that full health gives.
    EXPECT_FLOAT_EQ(Health->MercyLowShare, 1.01f);
    for (int32 Rescue = 1; Rescue <= 2; ++Rescue)
    {
        // At this share one point of damage brings the rescue. The second round shows that a
        // rescue is not used up by the first.
        Health->TakeDamage(1.f, 0.f, false);
        EXPECT_FLOAT_EQ(Health->SecureHP, Health->MaxHP);
        EXPECT_EQ(Mercy()->GetMercyCount(), Rescue);
        EXPECT_TRUE(Log.Has("Mercy: the player is whole again (" + std::to_string(Rescue) + ")"));
    }
    EXPECT_TRUE(Mercy()->HasOverlay());
    // Find gives a pointer that is null for a sound without a count, so it is checked before the
    // read. Two rescues make two chimes.
    const int32* Chimes =
        Run.GameInstance()->GetSubsystem<UVordelAudio>()->PlayCounts.Find("Dream.Heal.Pickup");
    ASSERT_NE(Chimes, nullptr);
    EXPECT_EQ(*Chimes, 2);
}

TEST_F(MercyTest, AQuarterShareRescuesOnlyBelowAQuarter)
{
    UGhostHealthComponent* Health = Boot(0.25f);
    ASSERT_NE(Health, nullptr);
    // Losing 70 percent leaves 0.3 of the health, still over the quarter. The next 10 percent
    // would leave 0.2, which is under it, so the health jumps back to the maximum.
    Health->TakeDamage(0.7f * Health->MaxHP, 0.f, false);
    EXPECT_NEAR(Health->SecureHP, 0.3f * Health->MaxHP, 1e-4);
    EXPECT_EQ(Mercy()->GetMercyCount(), 0);
    Health->TakeDamage(0.1f * Health->MaxHP, 0.f, false);
    EXPECT_FLOAT_EQ(Health->SecureHP, Health->MaxHP);
    EXPECT_EQ(Mercy()->GetMercyCount(), 1);
}

TEST_F(MercyTest, ASceneOutsideTheMapLeavesThePlayerMortal)
{
    UGhostHealthComponent* Health = Boot(-1.f);
    ASSERT_NE(Health, nullptr);
    EXPECT_FALSE(Health->bCannotDie);
}

TEST(MercyGlowTest, TheGlowRisesHoldsAndFades)
{
    struct FCase
    {
        float GlowSeconds;
        float At;
        float Glow;
    };
    // With 1.6 s the glow is half up at 0.09 s, full at 0.3 s, half gone at 1.025 s and out at 1.6
    // s. A length of 0.1 s does not cut the rise short: the glow is still full at 0.18 s and out
    // by 0.205 s.
    for (const FCase& Case : {FCase{1.6f, 0.09f, 0.5f}, FCase{1.6f, 0.3f, 1.f}, FCase{1.6f, 1.025f, 0.5f},
                              FCase{1.6f, 1.6f, 0.f}, FCase{0.1f, 0.18f, 1.f}, FCase{0.1f, 0.205f, 0.f}})
    {
        UVordelMercy* Mercy = NewObject<UVordelMercy>();
        Mercy->GlowSeconds = Case.GlowSeconds;
        Mercy->HandleMercy();
        // The last step is cut to what is left, so the steps add up to Case.At. The 1e-5 margin
        // keeps float error from adding one more tiny step.
        for (float T = 0.f; T < Case.At - 1e-5f; T += 0.005f)
        {
            Mercy->TickMercy(std::min(0.005f, Case.At - T));
        }
        EXPECT_NEAR(Mercy->GetGlow(), Case.Glow, 2e-3) << Case.GlowSeconds << " at " << Case.At;
    }
}

TEST(RealityCrackTest, TimesAreBoundedAndANewSetReplacesTheOld)
{
    UVordelRealityCrack* Crack = NewObject<UVordelRealityCrack>();
    Crack->BeginCracks(0.f, -1.f);
    EXPECT_FLOAT_EQ(Crack->GrowSeconds, 0.05f);
    EXPECT_FLOAT_EQ(Crack->HoldSeconds, 0.f);
    EXPECT_FLOAT_EQ(Crack->Aspect, 16.f / 9.f);
    EXPECT_EQ(Crack->SpawnCount, 1);
    // A crack is put in by hand so there is something to clear. Three steps reach 0.3 s of the 0.4
    // s life; the fourth reaches its end and empties the list.
    Crack->Cracks.push_back({{{0, 0}, {1, 1}}, 0.f, 1.f});
    Crack->TickCracks(0.1f);
    Crack->TickCracks(0.1f);
    Crack->TickCracks(0.1f);
    EXPECT_TRUE(Crack->IsShowing());
    Crack->TickCracks(0.1f);
    EXPECT_FALSE(Crack->IsShowing()) << "0.05 + 0 + 0.35 s";
    EXPECT_TRUE(Crack->Cracks.empty());
}

TEST(RealityCrackRunTest, StarsAndEdgeCracksAreSeededByTheirCountAndDrawnAsTheyGrow)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title"});
    Run.Frames(2);
    UVordelRealityCrack* Crack = UVordelRealityCrack::Get(Run.World());
    ASSERT_NE(Crack, nullptr);
    // The point (1.2, -0.3) is clamped to (1, 0), and X is then scaled by the aspect, so the
    // star's first point is (Aspect, 0).
    UVordelRealityCrack::SpawnSingleCrack(Run.World(), {1.2, -0.3}, 0.5f, 0.35f);
    ASSERT_GE(Crack->Cracks.size(), 9u);
    EXPECT_NEAR(Crack->Cracks[0].Points[0].X, Crack->Aspect, 1e-5)
        << "the centre is clamped to the screen first";
    EXPECT_NEAR(Crack->Cracks[0].Points[0].Y, 0.0, 1e-5);
    // Kept as a copy, because the next spawn replaces the list. That spawn has the same arguments,
    // so the count is what makes its pattern differ.
    const FVector2D FirstEnd = Crack->Cracks[0].Points.back();
    UVordelRealityCrack::SpawnSingleCrack(Run.World(), {1.2, -0.3}, 0.5f, 0.35f);
    EXPECT_NE(Crack->Cracks[0].Points.back(), FirstEnd) << "the pattern follows the spawn count";
    UVordelRealityCrack::SpawnBreakoutCracks(Run.World(), 0.35f, 0.25f);
    EXPECT_EQ(Crack->Cracks.size(), 20u);
    EXPECT_EQ(Crack->CountSegments(), 10 * (7 + 4));
    EXPECT_EQ(Crack->SpawnCount, 3);

    // The overlay is painted by hand. Layer 0 goes in and comes back unchanged while the lines
    // have no length; after 0.3 s of the 0.35 s growth the returned layer has climbed past 20.
    SVordelRealityCrackOverlay Overlay(Crack);
    FSlateWindowElementList List;
    const FGeometry Geometry = FGeometry::MakeRoot({1920, 1080});
    EXPECT_EQ(Overlay.OnPaint(FPaintArgs(), Geometry, FSlateRect(), List, 0, FWidgetStyle(), true), 0)
        << "nothing has grown yet";
    Crack->TickCracks(0.3f);
    EXPECT_GT(Overlay.OnPaint(FPaintArgs(), Geometry, FSlateRect(), List, 0, FWidgetStyle(), true), 20)
        << "three passes a line once they grow";
}
