// The brood crab on the fixed clock in the gray-box room: the hop, the skitter after the player, one
// snap and the vanishing, and a sword hit that kills it at once.
#include "TestSupport.h"

#include "Boss/VordelBroodCrab.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Player/VordelPlayerCharacter.h"
#include "Visuals/VordelVfx.h"

#include <gtest/gtest.h>

namespace
{
class BroodCrabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        ASSERT_TRUE(Run.RunUntil(
            [this] { return Player() && Player()->GetCharacterMovement()->IsMovingOnGround(); }));
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    AVordelBroodCrab* Throw(double Ahead)
    {
        const FVector Feet = Player()->GetActorLocation() - FVector(0, 0, 88);
        const FVector Landing = Feet + FVector(Ahead, 0, 0);
        // The crab starts 170 straight above its landing point, which is level with the player's
        // feet. Ahead is measured along world X, whichever way the player looks.
        auto* Crab = Run.World()->SpawnActor<AVordelBroodCrab>(Landing + FVector(0, 0, 170));
        Crab->SpawnBrood(Landing + FVector(0, 0, 170), Landing);
        return Crab;
    }

    FTempFolder Saved;
    // Declared after Saved, because it is built from Saved's path.
    FHeadlessRun Run{Saved.Path};
};
} // namespace

TEST_F(BroodCrabTest, ACrabHopsSkittersSnapsOnceAndVanishes)
{
    // Held weakly because the crab is destroyed during the test; the last wait sees that as a null
    // pointer.
    TWeakObjectPtr<AVordelBroodCrab> Crab = Throw(400);
    // Waits for any phase other than Hop, so a crab that went straight to its snap would fail the
    // next check.
    ASSERT_TRUE(Run.RunUntil([&] { return Crab->GetPhase() != EVordelBroodPhase::Hop; }, 60));
    EXPECT_EQ(Crab->GetPhase(), EVordelBroodPhase::Skitter);
    ASSERT_TRUE(Run.RunUntil([&] { return Crab->GetPhase() == EVordelBroodPhase::Snap; }, 120));
    ASSERT_TRUE(Run.RunUntil([&] { return Crab->IsGone(); }, 60));
    // Read while the crab is gone but its actor still exists; after the next wait there is nothing
    // left to ask.
    EXPECT_TRUE(Crab->HasSnapped());
    EXPECT_FALSE(Crab->WasKilled());
    ASSERT_TRUE(Run.RunUntil([&] { return !Crab.Get(); }, 30)) << "gone within its vanishing time";
}

TEST_F(BroodCrabTest, ASwordHitKillsItEvenInFlight)
{
    AVordelBroodCrab* Crab = Throw(300);
    Run.Frames(5);
    EXPECT_EQ(Crab->GetPhase(), EVordelBroodPhase::Hop);
    Crab->ReceiveSwordHit(nullptr, 0.1f);
    // No frame runs after the hit, so the kill has to take effect inside the call.
    EXPECT_TRUE(Crab->IsGone());
    EXPECT_TRUE(Crab->WasKilled());
    EXPECT_FALSE(Crab->HasSnapped());
}

TEST_F(BroodCrabTest, ItWearsItsOwnMeshAtItsWidth)
{
    AVordelBroodCrab* Crab = Throw(300);
    ASSERT_NE(Crab->Visual->GetStaticMesh(), nullptr);
    EXPECT_FALSE(Crab->Box->IsVisible()) << "the grey box stands in only without the mesh";
    Run.Frames(30);
    const FBox Bounds = Crab->Visual->GetStaticMesh()->GetBounds();
    const FVector Scale = Crab->Visual->GetRelativeScale3D();
    // The extent is half the size, hence the factor 2, and the wider of the two ground axes
    // counts. An extent of 50 at scale 0.4 would give a width of 40.
    EXPECT_NEAR(2.0 * FMath::Max(Bounds.GetExtent().X * Scale.X, Bounds.GetExtent().Y * Scale.Y),
                Crab->WidthCm, 1.0);
}

TEST_F(BroodCrabTest, ItsSnapIsWarnedByARingThatClosesOverIt)
{
    AVordelBroodCrab* Crab = Throw(400);
    UVordelVfxDirector* Director = UVordelVfxDirector::Get(Run.World());
    ASSERT_TRUE(Director && Director->GetField());
    const AVordelVfxField* Field = Director->GetField();
    // The ring shrinks evenly: halfway it measures (264 + 120) / 2 = 192.
    const std::pair<float, double> Cases[] = {{0.f, 264.0}, {0.5f, 192.0}, {1.f, 120.0}};
    for (const auto& [Progress, Size] : Cases)
    {
        // No frame runs between the two counts, so the one added instance is the ring and stands
        // last in the list.
        const size_t Before = Field->GetFrameInstances().size();
        Crab->DrawSnapWarning(Progress);
        ASSERT_EQ(Field->GetFrameInstances().size(), Before + 1) << Progress;
        const FVordelVfxInstance& Ring = Field->GetFrameInstances().back();
        EXPECT_EQ(Ring.Shape, EVordelVfxShape::Ring);
        EXPECT_NEAR(Ring.StartSize.X, Size, 1e-3) << Progress;
        EXPECT_NEAR(Ring.StartSize.Y, Size, 1e-3) << Progress;
        // Height and colour do not depend on the progress; the size alone shows how near the snap
        // is.
        EXPECT_NEAR((Ring.Location - Crab->GetActorLocation()).Z, 70.0, 1e-3);
        EXPECT_FLOAT_EQ(Ring.StartColor.R, 1.6f);
        EXPECT_FLOAT_EQ(Ring.StartColor.A, 0.9f);
    }
}
