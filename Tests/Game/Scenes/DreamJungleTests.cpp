// The dream jungle on small maps: where the trick stands or why it is left out, what the camera moment
// opens, the one-way walkway and the depth the player snaps to as the view turns; and on the shipped
// dream, that the side view hides the whole forest.
#include "TestSupport.h"

#include "Audio/VordelDialogue.h"
#include "Framework/GameFramework.h"
#include "Framework/Lights.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamJungle.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropLadder.h"
#include "Scenes/Void/VordelPropWater.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace
{
// A W x H map, solid from row Path down; Raise lifts the path by that many rows in columns from RaiseFrom.
FVordelDreamLevel MakeLevel(int32 W, int32 H, int32 Path, int32 Raise = 0, int32 RaiseFrom = 0)
{
    FVordelDreamLevel Level;
    Level.MapWidth = W;
    Level.MapHeight = H;
    for (int32 Row = 0; Row < H; ++Row)
    {
        std::string Line(static_cast<size_t>(W), '.');
        for (int32 Column = 0; Column < W; ++Column)
        {
            // With Path 12, Raise 1 and RaiseFrom 12, the ground starts at row 12 up to column 11
            // and at row 11 from column 12 on.
            const int32 Top = Column >= RaiseFrom && Raise ? Path - Raise : Path;
            // The last column is solid from top to bottom and serves as the end wall: a map 20
            // wide has it in column 19.
            if (Row >= Top || Column == W - 1)
            {
                Line[static_cast<size_t>(Column)] = '#';
            }
        }
        Level.SolidRows.push_back(Line);
    }
    return Level;
}

// Rows count downwards from this height at 64 cm each, so a path in row 12 has its surface at 1000
// - 768 = 232.
const FVector Origin(0, 0, 1000);
} // namespace

TEST(DreamJunglePlan, TheTrickStandsOnlyWhereTheLevelHasRoomForIt)
{
    struct FCase
    {
        const char* Name;
        FVordelDreamLevel Level;
        int32 PadCount;
        bool bPossible;
        bool bLanding;
    };
    // A path in row 9 fails and one in row 10 passes, which fixes the least headroom at 10 rows.
    // In the last case the wall starts at X 960, just 160 cm from the second tree's centre at 800,
    // so the trick stands but gets no landing.
    const FCase Cases[] = {
        {"flat path, 12 free rows", MakeLevel(20, 14, 12), 2, true, true},
        {"second tree one row higher", MakeLevel(20, 14, 12, 1, 12), 2, false, false},
        {"one platform", MakeLevel(20, 14, 12), 1, false, false},
        {"only 9 free rows", MakeLevel(20, 11, 9), 2, false, false},
        {"exactly 10 free rows", MakeLevel(20, 12, 10), 2, true, true},
        {"end wall 150 cm or less past the second tree", MakeLevel(16, 14, 12), 2, true, false},
    };
    for (const FCase& Case : Cases)
    {
        // The trees go on columns 3 and 12, and the walkway hangs 6 rows over the path.
        const FVordelJungleTrickPlan Plan =
            VordelDreamJungle::PlanTrick(Case.Level, Origin, 3, 12, 6, Case.PadCount);
        EXPECT_EQ(Plan.bPossible, Case.bPossible) << Case.Name;
        EXPECT_EQ(Plan.bHasLanding, Case.bLanding) << Case.Name;
    }
}

TEST(DreamJunglePlan, TwoPlatformsHangAtAlternateDepthsOneRiseOverThePath)
{
    const FVordelJungleTrickPlan Plan =
        VordelDreamJungle::PlanTrick(MakeLevel(20, 14, 12), Origin, 3, 12, 6, 2);
    ASSERT_TRUE(Plan.bPossible);
    // The path lies at 232 and the walkway 6 cells of 64 cm higher, at 616. A tree stands in the
    // middle of its column: column 3 gives 64 * 3 + 32 = 224, column 12 gives 800.
    EXPECT_FLOAT_EQ(Plan.PathZ, 1000 - 64 * 12);
    EXPECT_FLOAT_EQ(Plan.WalkwayZ, Plan.PathZ + 384);
    EXPECT_FLOAT_EQ(Plan.TreeX[0], 4 * (16 * 3 + 8));
    EXPECT_FLOAT_EQ(Plan.TreeX[1], 4 * (16 * 12 + 8));
    ASSERT_EQ(Plan.PadCenters.size(), 2u);
    // Two platforms split the way between the trees into three equal parts: 576 / 3 = 192, so
    // their centres are at 416 and 608.
    const float Spacing = (Plan.TreeX[1] - Plan.TreeX[0]) / 3;
    EXPECT_NEAR(Plan.PadCenters[0].X, Plan.TreeX[0] + Spacing, 1e-3);
    EXPECT_NEAR(Plan.PadCenters[1].X, Plan.TreeX[0] + 2 * Spacing, 1e-3);
    EXPECT_EQ(Plan.PadCenters[0].Y, 110);
    EXPECT_EQ(Plan.PadCenters[1].Y, -105);
    // Each platform is 26 cm shorter than the spacing, here 166 cm, which leaves a gap of that
    // size along X between neighbours.
    EXPECT_FLOAT_EQ(Plan.PadLength, Spacing - 26);
    // The walkway row is row 6; above it rows 0..5 are open, so the climbing vines hang 6 cells.
    EXPECT_FLOAT_EQ(Plan.PadHangs[0], 6 * 64);
    // The landing reaches from just past the second tree to the end wall in column 19.
    EXPECT_FLOAT_EQ(Plan.EndWallX, 64 * 19);
    // The landing starts 63 cm past the tree's centre, at 863, and ends at the wall at 1216, so it
    // is 353 cm long.
    EXPECT_FLOAT_EQ(2 * Plan.LandingHalfLength, 64 * 19 - (Plan.TreeX[1] + 55 + 8));
    EXPECT_FLOAT_EQ(Plan.LandingCenter.Z, Plan.WalkwayZ);
}

TEST(DreamJunglePlan, ALevelOnlyThreeCellsHighPlantsNothing)
{
    // With the path in row 2 there are just two open rows above it, and the plan comes back empty.
    // The second plan has the same columns under 12 open rows, so the height alone makes the
    // difference.
    const FVordelJungleForestPlan Plan =
        VordelDreamJungle::PlanForest(MakeLevel(40, 3, 2), Origin, 1, 38, 3, 12);
    EXPECT_TRUE(Plan.Plants.empty());
    const FVordelJungleForestPlan Taller =
        VordelDreamJungle::PlanForest(MakeLevel(40, 14, 12), Origin, 1, 38, 3, 12);
    EXPECT_FALSE(Taller.Plants.empty());
    // The far wood stands far out on the camera's side: nothing else does.
    for (const FVordelJunglePlant& Plant : Taller.Plants)
    {
        const bool bFar = Plant.Kind == FVordelJunglePlant::EKind::FarTrunk ||
                          Plant.Kind == FVordelJunglePlant::EKind::Crown;
        // Comparing the two flags checks both directions: a far trunk or crown must lie beyond Y
        // 300, and any other plant must not.
        EXPECT_EQ(Plant.Location.Y > 300, bFar);
    }
}

namespace
{
// Starts the plain graybox map and lets a test plant its own jungle from a small made-up level.
// Build gives the jungle, Feet or PlaceAt puts the player somewhere, and the test then calls the
// jungle directly or runs frames.
class DreamJungleWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        Run.Frames(2);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Player()
        // without checking it again.
        ASSERT_NE(Player(), nullptr);
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    AVordelDreamJungle* Build(const FVordelDreamLevel& Level)
    {
        auto* Jungle =
            Run.World()->SpawnActor<AVordelDreamJungle>(FVector::ZeroVector, FRotator::ZeroRotator);
        // The columns must be set before BuildFrom, which plans the trees and the forest from
        // them. They suit maps about 32 columns wide.
        Jungle->FirstColumn = 1;
        Jungle->LastColumn = 30;
        Jungle->TrickFirstColumn = 3;
        Jungle->TrickLastColumn = 12;
        // With ticking off, running frames does not update the jungle, so a test calls
        // UpdateWalkway itself. The full 3D test switches ticking back on.
        Jungle->SetActorTickEnabled(false);
        Jungle->BuildFrom(Level, Origin);
        return Jungle;
    }
    // Puts the player's feet at (X, Y, Z).
    void Feet(float X, float Y, float Z)
    {
        // An actor's location is the middle of its capsule, so half its height is added to bring
        // the feet to Z.
        const float Half = Player()->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        Player()->SetActorLocation(FVector(X, Y, Z + Half));
    }

    // Run comes last: it needs Saved.Path when it is built, and it shuts down before the recorder
    // and the folder go.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};
} // namespace

TEST_F(DreamJungleWorldTest, TheTrickWaitsHiddenAndTheCameraMomentShowsItOverWater)
{
    AVordelDreamJungle* Jungle = Build(MakeLevel(32, 14, 12));
    EXPECT_TRUE(
        Log.Has("Dream jungle: two ladder trees on columns 3 and 12, 2 vine platforms between them 384 cm "
                "over the path"));
    ASSERT_EQ(Jungle->Ladders.size(), 2u);
    ASSERT_NE(Jungle->ExitDoor.Get(), nullptr);
    ASSERT_NE(Jungle->EndWall.Get(), nullptr);
    EXPECT_TRUE(Jungle->AreTrickPiecesHidden());
    EXPECT_FALSE(Jungle->bWalkwaySolid);
    // Hidden pieces must also have no collision, or the player would bump into a trick he cannot
    // see yet.
    for (const auto& Piece : Jungle->HiddenPieces)
    {
        ASSERT_TRUE(Piece.Get());
        EXPECT_FALSE(Piece->GetActorEnableCollision());
    }
    EXPECT_EQ(Jungle->PlatformFlask.Get(), nullptr);

    Jungle->OpenThirdDimension();
    EXPECT_TRUE(Log.Has("Dream jungle: the third dimension opens (water under the row in)"));
    EXPECT_FALSE(Jungle->AreTrickPiecesHidden());
    ASSERT_NE(Jungle->Water.Get(), nullptr);
    // The water actor sits 46 cm under the path's surface, at 186 on this map.
    EXPECT_NEAR(Jungle->Water->GetActorLocation().Z, Jungle->PathZ - 46, 1e-3);
    // The way out that shows is the black opening; the door stays its unseen threshold.
    EXPECT_FALSE(Jungle->EndWall->IsHidden());
    EXPECT_TRUE(Jungle->ExitDoor->IsHidden());
    // Once only: a second call places no second water.
    AVordelPropWater* First = Jungle->Water.Get();
    Jungle->OpenThirdDimension();
    EXPECT_EQ(Jungle->Water.Get(), First);
}

TEST_F(DreamJungleWorldTest, InThreeDThePathBetweenTheTreesIsWaterThatSendsThePlayerBack)
{
    AVordelDreamJungle* Jungle = Build(MakeLevel(32, 14, 12));
    Jungle->OpenThirdDimension();
    AVordelPropWater* Water = Jungle->Water.Get();
    ASSERT_NE(Water, nullptr);
    // The level's path as firm ground, from before the first tree to past the second.
    auto* Path = Run.World()->SpawnActor<AVordelPropActor>(FVector(0, 0, Jungle->PathZ));
    // The box is centred 50 cm under the actor and is 100 cm high, so its top lies exactly on
    // PathZ. Along X it runs from -500 to 2500, well past both trees.
    Path->AddBox(FVector(1000, 0, -50), FVector(3000, 800, 100), FLinearColor::White);
    // The mode is set at once, without the turn of the view, so the frames that follow already run
    // in 3D.
    Player()->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
    const float Half = Player()->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // This is 200 cm before the first tree, with the feet 1 cm over the ground so that the capsule
    // does not start inside the box.
    const FVector Dry(Jungle->TreeTops[0].X - 200, 0, Jungle->PathZ + Half + 1);
    Player()->PlaceAt(Dry, 1.f);
    Run.Frames(60);
    EXPECT_EQ(Water->GetReturnCount(), 0) << "the path before the first tree is dry";
    Player()->PlaceAt(FVector(Water->GetActorLocation().X, 0, Jungle->PathZ + Half + 1), 1.f);
    ASSERT_TRUE(Run.RunUntil([&] { return Water->GetReturnCount() == 1; }, 120));
    // The water puts the player back where he last stood dry, not at its own edge, so the second
    // he spent at Dry decides where he lands.
    EXPECT_NEAR(Player()->GetActorLocation().X, Dry.X, 1.0);
}

TEST_F(DreamJungleWorldTest, WithoutRoomTheJungleWarnsAndTheCameraMomentLeavesTheWaterOut)
{
    struct FCase
    {
        const char* Name;
        FVordelDreamLevel Level;
        const char* Warning;
        bool bTrees;
    };
    // The first level has no even path, so the whole trick is dropped. The second keeps its trees
    // but has no room for the landing, and without a landing there is neither an exit door nor an
    // end wall.
    const FCase Cases[] = {
        {"path one row higher at the second tree", MakeLevel(32, 14, 12, 1, 12),
         "Dream jungle: no level path with room between columns 3 and 12", false},
        {"end wall close behind the second tree", MakeLevel(16, 14, 12),
         "Dream jungle: the end wall stands only", true},
    };
    for (const FCase& Case : Cases)
    {
        // The recorder gathers warnings over the whole run, so it is emptied before each build.
        // The filter below then leaves out warnings from other parts of the game.
        Log.Warnings.clear();
        AVordelDreamJungle* Jungle = Build(Case.Level);
        std::vector<std::string> Own;
        for (const std::string& Warning : Log.Warnings)
        {
            if (Warning.find("Dream jungle:") != std::string::npos)
            {
                Own.push_back(Warning);
            }
        }
        ASSERT_EQ(Own.size(), 1u) << Case.Name;
        EXPECT_NE(Own[0].find(Case.Warning), std::string::npos) << Case.Name;
        EXPECT_EQ(Jungle->Ladders.size(), Case.bTrees ? 2u : 0u) << Case.Name;
        EXPECT_EQ(Jungle->ExitDoor.Get(), nullptr) << Case.Name;
        EXPECT_EQ(Jungle->EndWall.Get(), nullptr) << Case.Name;
        // The forest does not depend on the trick and grows in both cases.
        EXPECT_FALSE(Jungle->ForestPieces.empty()) << Case.Name;
    }
    // Trees only 4 columns apart leave no room for water between them.
    AVordelDreamJungle* Close = Build(MakeLevel(32, 14, 12));
    // Just the stored tree top is moved, after the build: the trees are then 256 cm apart instead
    // of 576. OpenThirdDimension measures from these tops when it is called, so it finds no room
    // for the water.
    Close->TreeTops[1].X = Close->TreeTops[0].X + 4 * 64;
    Close->OpenThirdDimension();
    EXPECT_EQ(Close->Water.Get(), nullptr);
    EXPECT_TRUE(Log.Has("Dream jungle: the third dimension opens (water under the row left out)"));
}

TEST_F(DreamJungleWorldTest, FromTheSideTheWalkwayIsOneWayAndTheDepthSnapsAsTheViewTurns)
{
    AVordelDreamJungle* Jungle = Build(MakeLevel(32, 14, 12));
    Jungle->OpenThirdDimension();
    const float Top = Jungle->WalkwayZ;
    const FVector Pad0 = Jungle->PadCenters[0];
    const FVector Pad1 = Jungle->PadCenters[1];

    // Under the walkway from the side: passable, and past the first platform the hint comes once.
    Feet(Pad0.X - 30, 0, Jungle->PathZ);
    Jungle->UpdateWalkway(Player(), true);
    EXPECT_FALSE(Jungle->bWalkwaySolid);
    EXPECT_FALSE(Jungle->bHintSaid);
    Feet(Pad0.X + 30, 0, Jungle->PathZ);
    Jungle->UpdateWalkway(Player(), true);
    EXPECT_TRUE(Jungle->bHintSaid);
    const FVordelDialogueLine* Line = UVordelDialogueSubsystem::Get(Run.World())->GetActiveLine(Run.World());
    ASSERT_NE(Line, nullptr);
    EXPECT_NE(Line->Text.find("Seen from another side?"), std::string::npos);

    struct FCase
    {
        const char* Name;
        float X;
        float FeetBelowTop;
        bool bSide;
        bool bSolid;
        // The depth the player should have after the row's update. Platforms give 110 and -105, a
        // tree's top 130, the landing 0, and the side view brings him back to 0.
        bool bOnSide;
        float Y;
    };
    // Each row follows the one before: the depth changes only when the view turns while up there.
    const FCase Cases[] = {
        {"feet 13 cm under the top, side view", static_cast<float>(Pad0.X), 13, true, false, false, 0},
        {"feet 12 cm under the top, side view", static_cast<float>(Pad0.X), 12, true, true, true, 0},
        {"turned to 3D over the first platform", static_cast<float>(Pad0.X), 0, false, true, false, 110},
        {"turned to the side again", static_cast<float>(Pad0.X), 0, true, true, true, 0},
        {"3D nearer the second platform", static_cast<float>(Pad1.X) - 10, 0, false, true, false, -105},
        {"side view over the first tree", static_cast<float>(Jungle->TreeTops[0].X), 0, true, true, true, 0},
        {"3D on the first tree's top", static_cast<float>(Jungle->TreeTops[0].X), 0, false, true, false, 130},
        {"side view on the landing", static_cast<float>(Jungle->LandingCenter.X), 0, true, true, true, 0},
        {"3D on the landing", static_cast<float>(Jungle->LandingCenter.X), 0, false, true, false, 0},
    };
    for (const FCase& Case : Cases)
    {
        // The present Y is passed back in, so a change of depth can come from UpdateWalkway alone
        // and carries over into the next row.
        Feet(Case.X, static_cast<float>(Player()->GetActorLocation().Y), Top - Case.FeetBelowTop);
        Jungle->UpdateWalkway(Player(), Case.bSide);
        EXPECT_EQ(Jungle->bWalkwaySolid, Case.bSolid) << Case.Name;
        EXPECT_EQ(Jungle->bOnSideWalkway, Case.bOnSide) << Case.Name;
        // The blocker collides only in the side view. In 3D bWalkwaySolid stays true while the
        // blocker is off.
        EXPECT_EQ(Jungle->WalkwayBlocker->GetActorEnableCollision(), Case.bOnSide) << Case.Name;
        EXPECT_NEAR(Player()->GetActorLocation().Y, Case.Y, 1e-3) << Case.Name;
    }
}

TEST(DreamJungleInTheDream, TheDreamBringsOneJungleThatTheSideViewHidesWhole)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Dream"});
    Run.Frames(3);
    Run.Frames(3);
    // The iterator must find one jungle and then run out. The pointer is taken before the step,
    // because the iterator no longer points to it afterwards.
    TActorIterator<AVordelDreamJungle> It(Run.World());
    ASSERT_TRUE(It);
    AVordelDreamJungle* Jungle = *It;
    ASSERT_TRUE(Jungle->IsBuilt());
    ++It;
    EXPECT_FALSE(It) << "one jungle only";
    EXPECT_TRUE(
        Log.Has("Dream jungle: two ladder trees on columns 247 and 256, 2 vine platforms between them "
                "384 cm over the path"));
    EXPECT_GT(Jungle->ForestPieces.size(), 39u);
    // In the flat view the jungle's light is fully down, so both lamps are at zero as well as the
    // pieces hidden.
    EXPECT_EQ(Jungle->LastLight, 0.f);
    EXPECT_EQ(Jungle->Key->Intensity, 0.f);
    EXPECT_EQ(Jungle->Back->Intensity, 0.f);
    for (const FVordelJunglePiece& Piece : Jungle->ForestPieces)
    {
        ASSERT_TRUE(Piece.Actor.Get());
        EXPECT_TRUE(Piece.Actor->IsHidden());
    }
    EXPECT_TRUE(Jungle->AreTrickPiecesHidden());
    ASSERT_EQ(Jungle->PadCenters.size(), 2u);
    // The same depths as on the small maps: they do not depend on which columns the trees stand
    // on.
    EXPECT_EQ(Jungle->PadCenters[0].Y, 110);
    EXPECT_EQ(Jungle->PadCenters[1].Y, -105);
}

TEST_F(DreamJungleWorldTest, InFullThreeDTheForestStandsWholeAndTheClearingSinksOnlyTheFarWood)
{
    AVordelDreamJungle* Jungle = Build(MakeLevel(32, 14, 12));
    Player()->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
    Jungle->SetActorTickEnabled(true);
    Run.Frames(2);
    ASSERT_EQ(AVordelPlayerCharacter::GetFlatViewAlpha(Run.World()), 0.f);
    // LastLight runs from 0 in the side view to 1 in full 3D, where the two lamps reach their full
    // strength.
    EXPECT_EQ(Jungle->LastLight, 1.f);
    EXPECT_FLOAT_EQ(Jungle->Key->Intensity, 4.5f);
    EXPECT_FLOAT_EQ(Jungle->Back->Intensity, 2.2f);
    // Y 300 divides the far wood from the path's forest, the same border that the forest plan
    // keeps.
    auto Far = [](const FVordelJunglePiece& Piece) { return Piece.Actor->GetActorLocation().Y > 300; };
    for (const FVordelJunglePiece& Piece : Jungle->ForestPieces)
    {
        EXPECT_FALSE(Piece.Actor->IsHidden());
        EXPECT_NEAR(Piece.Actor->GetActorScale3D().Z, Piece.BaseScale.Z, 1e-4);
    }
    // The camera moment clears the far wood round the film camera and leaves the path's forest.
    Jungle->ClearingMinX = -1e5f;
    Jungle->ClearingMaxX = 1e5f;
    // Target and present value are set together, so the clearing is complete at once instead of
    // moving there over several frames.
    Jungle->ClearingTarget = Jungle->Clearing = 1.f;
    // The light lies between 0 and 1, so -1 cannot match the value the next tick works out.
    Jungle->LastLight = -1.f;
    Run.Frames(1);
    int32 FarCount = 0;
    for (const FVordelJunglePiece& Piece : Jungle->ForestPieces)
    {
        FarCount += Far(Piece) ? 1 : 0;
        EXPECT_EQ(Piece.Actor->IsHidden(), Far(Piece));
    }
    // Without this the loop above would also pass in a forest that has no far wood.
    EXPECT_GT(FarCount, 0);
    // Let go, the far wood rises again over 0.7 s.
    Jungle->ClearingTarget = 0.f;
    // At 60 frames a second 21 frames are 0.35 s, half of the 0.7 s, so the clearing is down to
    // 0.5. After 30 more, 0.85 s have gone by and it must rest at exactly 0, not run below it.
    Run.Frames(21);
    EXPECT_NEAR(Jungle->Clearing, 1.f - 21.f / 60.f / 0.7f, 0.02f);
    Run.Frames(30);
    EXPECT_EQ(Jungle->Clearing, 0.f);
    for (const FVordelJunglePiece& Piece : Jungle->ForestPieces)
    {
        EXPECT_FALSE(Piece.Actor->IsHidden());
        EXPECT_NEAR(Piece.Actor->GetActorScale3D().Z, Piece.BaseScale.Z, 1e-4);
    }
}

TEST(DreamJunglePlan, FromTheSideTheLeavesCloseTheRowFromTheFirstStemToTheEndWall)
{
    for (const int32 Pads : {2, 3})
    {
        const FVordelJungleTrickPlan Plan =
            VordelDreamJungle::PlanTrick(MakeLevel(22, 14, 12), Origin, 3, 13, 6, Pads);
        ASSERT_TRUE(Plan.bPossible && Plan.bHasLanding);
        ASSERT_EQ(Plan.PadCovers.size(), static_cast<size_t>(Pads));
        const float R = Plan.TreeRadius;
        // Everything seen from the side at walkway height, as spans along X: stems, leaves, landing.
        std::vector<FVector2D> Spans = {FVector2D(Plan.TreeX[0] - R, Plan.TreeX[0] + R),
                                        FVector2D(Plan.TreeX[1] - R, Plan.TreeX[1] + R), Plan.LandingCover};
        for (int32 I = 0; I < Pads; ++I)
        {
            const FVector2D& Cover = Plan.PadCovers[I];
            const double Slab = Plan.PadCenters[I].X;
            // The leaves must reach at least to both ends of the slab, or its bare edge would show
            // from the side.
            EXPECT_LE(Cover.X, Slab - Plan.PadLength / 2) << Pads << " pads, pad " << I;
            EXPECT_GE(Cover.Y, Slab + Plan.PadLength / 2) << Pads << " pads, pad " << I;
            Spans.push_back(Cover);
        }
        // Sorting by the left end lets one pass find any gap: Reach is how far the row is closed
        // so far.
        std::sort(Spans.begin(), Spans.end(),
                  [](const FVector2D& A, const FVector2D& B) { return A.X < B.X; });
        double Reach = Spans.front().Y;
        for (size_t I = 1; I < Spans.size(); ++I)
        {
            // The next span must begin more than 5 cm before Reach. Spans that merely touch would
            // fail.
            EXPECT_LT(Spans[I].X, Reach - 5) << Pads << " pads: a gap at " << Reach;
            // A span may end inside an earlier one, so Reach keeps the larger end and does not
            // move back.
            Reach = std::max(Reach, Spans[I].Y);
        }
        // The row must close exactly at the end wall, at 64 * 21 = 1344 on this map.
        EXPECT_NEAR(Reach, Plan.EndWallX, 1e-3) << Pads << " pads";
        EXPECT_LE(Plan.LandingCover.Y, Plan.EndWallX) << "the landing's leaves stop at the end wall";
    }
}

TEST(DreamJunglePlan, TheFarWoodIsAClosedRingRoundTheWholeForest)
{
    const FVordelDreamLevel Level = MakeLevel(40, 14, 12);
    const FVordelJungleFarPlan Plan = VordelDreamJungle::PlanFarWood(Level, Origin, 3, 36);
    ASSERT_FALSE(Plan.Cards.empty());
    EXPECT_FLOAT_EQ(Plan.GroundZ, 1000 - 64 * 12);
    EXPECT_GT(Plan.TopZ, Plan.GroundZ + 2000);
    EXPECT_LT(Plan.BottomZ, Plan.GroundZ - 1000);
    // Each card starts where the one before ends, the last closes on the first, and the picture runs
    // on across every seam and round a whole number of times.
    for (size_t I = 0; I < Plan.Cards.size(); ++I)
    {
        const FVordelJungleFarCard& Card = Plan.Cards[I];
        // The modulo brings the last card round to the first, so the closing seam is checked like
        // the others.
        const FVordelJungleFarCard& Next = Plan.Cards[(I + 1) % Plan.Cards.size()];
        EXPECT_LT((Card.End - Next.Start).Size(), 1e-3) << "card " << I;
        EXPECT_GT(Card.U1, Card.U0) << "card " << I;
        // The last card is left out, since U keeps growing round the ring and does not come back
        // to the first card's value.
        if (I + 1 < Plan.Cards.size())
        {
            EXPECT_FLOAT_EQ(Card.U1, Next.U0) << "card " << I;
        }
    }
    // The last U1 is the number of times the picture has gone round. A fraction here would break
    // the picture at the closing seam.
    const float Turns = Plan.Cards.back().U1;
    EXPECT_GE(Turns, 1.f);
    EXPECT_FLOAT_EQ(Turns, std::round(Turns));
    // Every piece of the forest stands well inside the ring, so no tree pierces the painted wood.
    const FVordelJungleForestPlan Forest = VordelDreamJungle::PlanForest(Level, Origin, 3, 36, 10, 20);
    ASSERT_FALSE(Forest.Plants.empty());
    for (const FVordelJunglePlant& Plant : Forest.Plants)
    {
        // This is the ellipse test with both radii drawn in by 1500 cm: a sum under 1 means the
        // plant stands inside the smaller ellipse.
        const double DX = (Plant.Location.X - Plan.Center.X) / (Plan.RadiusX - 1500);
        const double DY = (Plant.Location.Y - Plan.Center.Y) / (Plan.RadiusY - 1500);
        EXPECT_LT(DX * DX + DY * DY, 1.0) << Plant.Location.ToString();
    }
    // It shows while the player is anywhere along the forest, and only where the ring stands round him.
    EXPECT_LT(Plan.ShowFromX, 64 * 3);
    EXPECT_GT(Plan.ShowToX, 64 * 37);
    EXPECT_GT(Plan.ShowFromX, Plan.Center.X - Plan.RadiusX + 1500);
    EXPECT_LT(Plan.ShowToX, Plan.Center.X + Plan.RadiusX - 1500);
    // When the first column lies after the last there is no forest to enclose, and the plan has no
    // cards.
    EXPECT_TRUE(VordelDreamJungle::PlanFarWood(Level, Origin, 30, 20).Cards.empty());
}
