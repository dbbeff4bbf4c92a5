// The figures' arithmetic: her clips timed so that each blow lands on a strike, the first-person
// arm's two-bone solve, the pose blender's fade, the pixel look's snapping of its pixel size, and the thrown
// top's blur rings.
#include "Boss/VordelBossSprite.h"
#include "Player/VordelPlayerSprite.h"
#include "Visuals/VordelFigureVisual.h"
#include "Visuals/VordelPixelLook.h"
#include "Visuals/VordelVfx.h"

#include <gtest/gtest.h>

namespace
{
FVordelClip Clip(float Start, float End, std::vector<float> Strikes)
{
    FVordelClip C;
    C.Start = Start;
    C.End = End;
    C.StrikeTimes = std::move(Strikes);
    C.Time = C.StrikeTimes.empty() ? Start : C.StrikeTimes.front();
    return C;
}
} // namespace

TEST(FigureVisualTest, EachBlowOfThePoseLandsOnAStrikeOfTheClip)
{
    struct FCase
    {
        const char* Name;
        std::vector<float> Hits;
        float Length;
        FVordelClip Clip;
        float Seconds;
        float Expected;
    };
    const FCase Cases[] = {
        {"the first blow on the first strike",
         {0.4f, 0.9f},
         1.5f,
         Clip(0.2f, 1.6f, {0.5f, 1.2f}),
         0.4f,
         0.5f},
        {"the second blow on the second strike",
         {0.4f, 0.9f},
         1.5f,
         Clip(0.2f, 1.6f, {0.5f, 1.2f}),
         0.9f,
         1.2f},
        {"after the last blow toward the clip's end",
         {0.4f, 0.9f},
         1.5f,
         Clip(0.2f, 1.6f, {0.5f, 1.2f}),
         1.2f,
         1.4f},
        {"before the first blow from the clip's start",
         {0.4f, 0.9f},
         1.5f,
         Clip(0.2f, 1.6f, {0.5f, 1.2f}),
         0.2f,
         0.35f},
        {"extra blows spread a third of the way on",
         {0.3f, 0.6f, 0.9f},
         1.2f,
         Clip(0.f, 1.3f, {0.4f}),
         0.6f,
         0.7f},
        {"extra blows spread two thirds of the way on",
         {0.3f, 0.6f, 0.9f},
         1.2f,
         Clip(0.f, 1.3f, {0.4f}),
         0.9f,
         1.f},
        {"past the pose's end stays at the clip's end", {0.4f}, 1.f, Clip(0.f, 1.f, {0.5f}), 3.f, 1.f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FVordelBossSpritePose Pose;
        Pose.HitTimes = Case.Hits;
        Pose.Length = Case.Length;
        Pose.Seconds = Case.Seconds;
        EXPECT_NEAR(UVordelBossVisual::ClipTimeForPose(Pose, Case.Clip), Case.Expected, 1e-4);
    }
}

TEST(FigureVisualTest, TheArmReachesTheWristBendsTowardThePoleAndNeverFoldsThroughItself)
{
    const FVector Pole(0, 0, -1);
    struct FCase
    {
        const char* Name;
        FVector Wrist;
        FVector ShoulderAfter;
    };
    // Upper 30, fore 25: reach 0.985 x 55, minimum 5.5.
    const FCase Cases[] = {
        {"within reach the shoulder stays", FVector(40, 0, 0), FVector(0, 0, 0)},
        {"beyond reach the shoulder gives way", FVector(100, 0, 0), FVector(100 - 0.985 * 55, 0, 0)},
        {"at the shoulder the elbow keeps its minimum", FVector(0.1, 0, 0), FVector(0, 0, 0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FVector Shoulder(0, 0, 0);
        FVector Elbow;
        UVordelPlayerVisual::SolveTwoBone(Shoulder, Case.Wrist, Pole, 30.f, 25.f, 0.985f * 55.f, 5.5f, Elbow);
        EXPECT_TRUE(Shoulder.Equals(Case.ShoulderAfter, 1e-3)) << Shoulder.ToString();
        EXPECT_NEAR((Elbow - Shoulder).Size(), 30.0, 1e-3);
        EXPECT_LE(Elbow.Z, 1e-6) << "the elbow bends toward the pole";
        if ((Case.Wrist - Shoulder).Size() >= 5.5)
        {
            EXPECT_NEAR((Case.Wrist - Elbow).Size(), 25.0, 1e-3);
        }
    }
}

TEST(FigureVisualTest, ThePoseBlenderFadesAlongTheShorterWayAndKeepsTheNewPoseAlone)
{
    const std::vector<FTransform> From = {FTransform(FQuat(FVector(0, 0, 1), 0.0), FVector(0, 0, 0))};
    const std::vector<FTransform> To = {FTransform(FQuat(FVector(0, 0, 1), UE_PI / 2), FVector(10, 0, 0))};
    std::vector<FTransform> Out;
    VordelPose::Blend(From, To, 0.5f, Out);
    ASSERT_EQ(Out.size(), 1u);
    EXPECT_TRUE(Out[0].Translation.Equals(FVector(5, 0, 0), 1e-6));
    EXPECT_TRUE(Out[0].Rotation.Equals(FQuat(FVector(0, 0, 1), UE_PI / 4), 1e-6));
    // The same rotation written with the other sign still blends the short way.
    std::vector<FTransform> Negated = From;
    Negated[0].Rotation = FQuat(-0.0, -0.0, -0.0, -1.0);
    VordelPose::Blend(Negated, To, 0.5f, Out);
    EXPECT_TRUE(
        Out[0].Rotation.Equals(FQuat(FVector(0, 0, 1), UE_PI / 4), 1e-6) ||
        Out[0].Rotation.Equals(FQuat(FVector(0, 0, 1), UE_PI / 4).Inverse() * FQuat(0, 0, 0, -1), 1e-6));
    VordelPose::Blend({}, To, 0.5f, Out);
    EXPECT_TRUE(Out[0].Translation.Equals(FVector(10, 0, 0))) << "a pose of another size gives the new pose";
}

TEST(FigureVisualTest, PixelSizesSnapToWholePixelsOnlyWhenClose)
{
    const std::pair<float, float> Cases[] = {
        {3.0f, 3.f}, {2.988f, 3.f}, {2.954f, 2.954f}, {0.4f, 1.f}, {90.f, 64.f}};
    for (const auto& [B, Expected] : Cases)
    {
        EXPECT_FLOAT_EQ(UVordelPixelLook::SnapPixelSize(B), Expected) << B;
    }
}

// The look has the scene drawn a pixel a look pixel only where nothing finer shows, on the blocks' grid.
TEST(FigureVisualTest, TheSceneIsDrawnALookPixelAPixelOnlyWhereNothingFinerShows)
{
    struct FCase
    {
        float Size, Look, SpriteKeep;
        bool bFinerArt;
        float Percentage;
    };
    const FCase Cases[] = {
        {4.f, 1.f, 1.f, false, 25.f},
        {4.f, 1.f, 0.f, true, 25.f},           // finer art, but the view does not keep its pixels
        {2.7f, 1.f, 1.f, false, 100.f / 2.7f}, // blocks of 2 and 3 pixels
        {4.f, 1.f, 1.f, true, 100.f},          // art kept finer than the grid
        {4.f, 0.5f, 0.f, false, 100.f},        // the look half on
        {1.3f, 1.f, 0.f, false, 100.f},        // too little to gain
    };
    const FVector2D Offset(1.3, 3.9);
    for (const FCase& Case : Cases)
    {
        FVector2D Origin(-1, -1);
        EXPECT_FLOAT_EQ(UVordelPixelLook::BlockScenePercentage(Case.Size, Case.Look, Case.SpriteKeep,
                                                               Case.bFinerArt, Offset, Origin),
                        Case.Percentage)
            << Case.Size;
        EXPECT_EQ(Origin, Case.Percentage < 100.f ? Offset : FVector2D(0, 0)) << Case.Size;
    }
}

// Art kept at its own pixels asks for the full-size scene only while it shows and is finer than the
// grid: her sprite and the flat picture at 4 cm beside his 4 cm sheet leave the scene small.
TEST(FigureVisualTest, OwnPixelArtIsFinerOnlyBelowTheGridAndWhileItShows)
{
    struct FCase
    {
        const char* Name;
        float ArtCm, GridCm;
        bool bVisible, bFiner;
        bool bOnWorldGrid = false, bOnGrid = false;
    };
    const FCase Cases[] = {
        {"at the grid's pixel", 4.f, 4.f, true, false},
        {"coarser than the grid", 8.f, 4.f, true, false},
        {"finer than the grid", 4.f, 8.f, true, true},
        {"of unknown pixel", 0.f, 4.f, true, true},
        {"hidden", 4.f, 8.f, false, false},
        {"on the world's pixels", 4.f, 4.f, true, false, true, true},
        {"on the world's pixels, finer", 4.f, 8.f, true, true, true, false},
        {"on the world's pixels, hidden", 4.f, 4.f, false, false, true, false},
    };
    for (const FCase& Case : Cases)
    {
        auto* Look = NewObject<UVordelPixelLook>();
        auto* Art = NewObject<UStaticMeshComponent>();
        Art->SetVisibility(Case.bVisible);
        // Marked first before its sheet was known, then again with it: the later mark stands.
        Look->AddOwnPixelArt(*Art, 0.f);
        Look->AddOwnPixelArt(*Art, Case.ArtCm, Case.bOnWorldGrid);
        EXPECT_EQ(Look->HasFinerOwnArt(Case.GridCm), Case.bFiner) << Case.Name;
        EXPECT_EQ(Look->HasOwnArtOnGrid(Case.GridCm), Case.bOnGrid) << Case.Name;
    }
}

// Over the flat dream (3-pixel blocks at 1280 x 720) a block's edge must fall where the world's pixel
// edges do as the pass counts its pixels, from the bottom left: counted from the centre it sat a pixel
// off them, and the scene drawn a block a pixel moved the art by that pixel.
TEST(FigureVisualTest, BlocksOverWorldArtLineUpWithItsPixelsFromTheViewsCorner)
{
    struct FCase
    {
        const char* Name;
        FVector2D Size, WorldOrigin;
        float PixelSize;
        bool bOnWorldArt;
        FVector2D Expected;
    };
    const FCase Cases[] = {
        {"the dream at 720p", {1280, 720}, {600, 300}, 3.f, true, {0, 0}},
        {"a pixel right and up", {1280, 720}, {601, 299}, 3.f, true, {1.0 / 3, 1.0 / 3}},
        {"an odd height", {1280, 721}, {600, 300}, 3.f, true, {0, 1.0 / 3}},
        // Scenes without such art keep the blocks they were tuned with.
        {"no world art", {1280, 720}, {600, 300}, 3.f, false, {2.0 / 3, 0}},
        {"no world art, 4-pixel blocks", {1280, 720}, {601, 302}, 4.f, false, {0.25, 0.5}},
    };
    for (const FCase& Case : Cases)
    {
        const FVector2D Offset =
            UVordelPixelLook::BlockGridOffset(Case.WorldOrigin, Case.Size, Case.PixelSize, Case.bOnWorldArt);
        EXPECT_NEAR(Offset.X, Case.Expected.X, 1e-9) << Case.Name;
        EXPECT_NEAR(Offset.Y, Case.Expected.Y, 1e-9) << Case.Name;
    }
}

TEST(FigureVisualTest, TheThrownTopsBlurGrowsWithItsSpinAndOutShare)
{
    struct FCase
    {
        float Spin, Out, Expected;
    };
    const FCase Cases[] = {
        {0.f, 1.f, 0.f}, {200.f, 1.f, 0.25f}, {400.f, 0.5f, 0.25f}, {1600.f, 1.f, 0.5f}, {-300.f, 1.f, 0.f}};
    for (const FCase& C : Cases)
    {
        EXPECT_FLOAT_EQ(VordelFigureMath::TopBlurStrength(C.Spin, C.Out, 0.5f), C.Expected) << C.Spin;
    }
}

TEST(FigureVisualTest, BlurRingsLieInTheUpsideDownCanopyAndNarrowTowardItsTop)
{
    // Flipped, as at the height of the throw: the canopy's bottom now lies above its top.
    const FQuat Flipped = FRotator(-180, 0, 0).Quaternion();
    const FVector At(100, 200, 300);
    FVordelVfxInstance Rings[3];
    for (int32 I = 0; I < 3; ++I)
    {
        Rings[I] = VordelFigureMath::TopBlurRing(I, At, Flipped, 2.f, 330.f, 430.f, 230.f, 0.4f);
        EXPECT_EQ(Rings[I].Shape, EVordelVfxShape::Ring);
        EXPECT_EQ(Rings[I].Facing, EVordelVfxFacing::Rotation);
        EXPECT_TRUE(Rings[I].Rotation.Equals(Flipped, 1e-9));
    }
    EXPECT_NEAR(Rings[0].Location.Z, 300.0 - 660.0, 1e-3) << "the rim ring at the canopy's bottom, scaled";
    EXPECT_NEAR(Rings[2].Location.Z, 300.0 - 2.0 * (330.0 + 60.0), 1e-3);
    EXPECT_NEAR(Rings[0].Location.X, 100.0, 1e-3);
    EXPECT_NEAR(Rings[0].StartSize.X, 230.0 * 4.0 * 1.04, 1e-3);
    EXPECT_NEAR(Rings[1].StartSize.X, 230.0 * 4.0 * 0.7, 1e-3);
    EXPECT_NEAR(Rings[2].StartSize.Y, 230.0 * 4.0 * 0.4, 1e-3);
    EXPECT_FLOAT_EQ(Rings[0].StartColor.A, 0.4f);
    EXPECT_FLOAT_EQ(Rings[1].StartColor.A, 0.28f);
    EXPECT_GT(Rings[0].StartColor.R, Rings[0].StartColor.B) << "the rim is warm";
    EXPECT_GT(Rings[2].StartColor.B, Rings[2].StartColor.R) << "the inner rings are cool";
}
