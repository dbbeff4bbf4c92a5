// The overlay painter and its plate painters, read back from the element list they fill.
#include "Kit/VordelPainter.h"

#include "Core/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Each test gets a fresh element list, a 1920 by 1080 root geometry and a painter that starts on
// layer 3. The tests call the painter and then read the vertices it left in the list, so nothing
// has to be rendered. List.Reset between steps empties the list but leaves the painter's layer
// where it was.
class OverlayPainterTest : public ::testing::Test
{
protected:
    // EXPECT is used because ASSERT cannot return from a function with a result. With several
    // elements it records the failure and hands back the last one. The reference points into List,
    // so take it again after a reset or another draw.
    const FSlateDrawElement& Only() const
    {
        EXPECT_EQ(List.Num(), 1);
        return List.GetElements().back();
    }

    FSlateWindowElementList List;
    FGeometry Geometry = FGeometry::MakeRoot({1920, 1080});
    // Built from List and Geometry, so it has to be declared after both.
    FVordelPainter Painter{List, Geometry, 3};
};

// One shard set of four pieces, each one triangle, side by side.
FVordelShardSet FourPieces()
{
    FVordelShardSet Set;
    for (int32 I = 0; I < 4; ++I)
    {
        const float X = I * 0.25f;
        Set.Points.push_back({X, 0.f});
        Set.Points.push_back({X + 0.25f, 0.f});
        Set.Points.push_back({X, 1.f});
        Set.Corners.insert(Set.Corners.end(), {3 * I, 3 * I + 1, 3 * I + 2});
        FVordelShardPiece Piece;
        Piece.Centre = {X + 0.08f, 0.33f};
        Piece.FirstCorner = 3 * I;
        Piece.CornerCount = 3;
        Set.Pieces.push_back(Piece);
    }
    // A single edge, which lets the crack test read its vertex count as one quad or two.
    Set.Edges.push_back({1, 2, 0, 1, 0, 3});
    return Set;
}
} // namespace

TEST_F(OverlayPainterTest, SegmentAndCircleCountsAreBounded)
{
    struct FCase
    {
        int32 Asked;
        size_t Quads;
    };
    // The segment count is held to 6 through 128 and each segment is a quad of four vertices:
    // asking for 3 gives 24 vertices, 40 gives 160 and 500 gives 512.
    for (const FCase& Case : {FCase{3, 6}, FCase{40, 40}, FCase{500, 128}})
    {
        List.Reset();
        Painter.DrawCircle({100, 100}, 50, FLinearColor::White, 2, false, Case.Asked);
        EXPECT_EQ(Only().Vertices.size(), 4 * Case.Quads) << Case.Asked;
    }
    List.Reset();
    // A circle of radius zero adds no element at all, not an empty one.
    Painter.DrawCircle({100, 100}, 0, FLinearColor::White, 2, false, 12);
    EXPECT_EQ(List.Num(), 0);

    // Seven points make three pairs and a leftover. Two pairs have length, so two quads, eight
    // vertices, land in one element.
    Painter.DrawSegments({{0, 0}, {10, 0}, {5, 5}, {5, 5}, {20, 20}, {30, 30}, {99, 99}}, FLinearColor::White,
                         1, false);
    EXPECT_EQ(Only().Vertices.size(), 8u) << "the zero-length pair and the odd point draw nothing";
    // Two points enclose no area. The list is not reset first, so the count of 1 is still the
    // segments' element.
    Painter.FillPolygon({{0, 0}, {1, 1}}, FLinearColor::White);
    EXPECT_EQ(List.Num(), 1);
}

TEST_F(OverlayPainterTest, PremultipliedColourAddsLightWithAlphaZero)
{
    // Half alpha is multiplied into the colour and alpha is then written as zero. Under
    // premultiplied blending a zero alpha keeps what lies behind, so the line purely adds light.
    Painter.DrawSegments({{0, 0}, {10, 0}}, FLinearColor(1, 1, 1, 0.5f), 2, true);
    const FSlateDrawElement& Element = Only();
    EXPECT_TRUE(EnumHasAnyFlags(Element.DrawEffects, ESlateDrawEffect::PreMultipliedAlpha));
    EXPECT_EQ(Element.Vertices[0].Color.A, 0);
    // The scaling happens on the linear colour, before the sRGB conversion. Halving the converted
    // bytes would give a different value.
    EXPECT_EQ(Element.Vertices[0].Color, FLinearColor(0.5f, 0.5f, 0.5f, 0.f).ToFColor(true));
    // The element takes the layer the painter was on, and the painter then moves up one so that
    // the next draw lies above it.
    EXPECT_EQ(Element.Layer, 3);
    EXPECT_EQ(Painter.LayerId, 4);
}

TEST_F(OverlayPainterTest, WarpGridIsClampedAndSkippedWhenClear)
{
    // A grid of 1 by 100 cells is drawn as 2 by 64, and a grid has one more vertex than cells each
    // way: 3 times 65.
    Painter.DrawWarpGrid(
        nullptr, 1, 100, [](float, float) { return 1.f; }, {}, FLinearColor::Black);
    EXPECT_EQ(Only().Vertices.size(), 3u * 65u);
    List.Reset();
    Painter.DrawWarpGrid(
        nullptr, 48, 27, [](float, float) { return 0.f; }, {}, FLinearColor::Black);
    EXPECT_EQ(List.Num(), 0);
    // The first grid moved the layer from 3 to 4. The clear one adds no element and takes no layer
    // either.
    EXPECT_EQ(Painter.LayerId, 4);
}

TEST_F(OverlayPainterTest, CoverPictureSpansTheAreaAndTheFitCentreStays)
{
    FVordelPlate Plate;
    ASSERT_TRUE(Plate.SetPixels(1000, 1000, std::vector<FColor>(1000000, FColor::White)));
    const FVordelPictureFit Fit;
    // To cover 1920 by 1080 a square picture is scaled to 1920 by 1920 and centred on y 540, so it
    // runs from -420 to 1500 and overhangs the area above and below.
    Painter.DrawCoverPicture(Plate, Fit, FLinearColor::White, false);
    const FSlateDrawElement& Element = Only();
    EXPECT_NEAR(Element.Vertices[0].Position.X, 0, 1e-3);
    EXPECT_NEAR(Element.Vertices[0].Position.Y, 540 - 960, 1e-3);
    EXPECT_NEAR(Element.Vertices[2].Position.Y, 540 + 960, 1e-3);
    // The picture's middle must land on the fit's centre fraction plus its pixel offset, here
    // (581, 644), whatever the other values and the picture's aspect do.
    const FVordelPictureFit Turned{0.3f, 0.6f, 2.f, 1.f, 5.f, -4.f};
    const FVector2D Centre = Painter.FitPicture(Turned, {4, 3}, {0.5, 0.5});
    EXPECT_NEAR(Centre.X, 1920 * 0.3 + 5, 1e-3);
    EXPECT_NEAR(Centre.Y, 1080 * 0.6 - 4, 1e-3);
}

TEST_F(OverlayPainterTest, WavingPictureStaysOutsideUntilItOpens)
{
    FVordelPlate Plate;
    ASSERT_TRUE(Plate.MakeRadialGlow(16));
    // Almost closed: a vertex may lie within a pixel of the border or beyond it, or further in if
    // its colour is black.
    Painter.DrawWavingPicture(Plate, 0.001f, 1.f, 0.f);
    for (const FSlateVertex& Vertex : Only().Vertices)
    {
        const bool bOutside = Vertex.Position.X <= 1 || Vertex.Position.X >= 1919 || Vertex.Position.Y <= 1 ||
                              Vertex.Position.Y >= 1079;
        EXPECT_TRUE(bOutside || Vertex.Color.R == 0) << "only clear corners may reach the screen";
    }
    List.Reset();
    Painter.DrawWavingPicture(Plate, 1.f, 1.f, 0.f);
    const FSlateDrawElement& Open = Only();
    // Four quarters of nine vertices each. Index 0 is the first quarter's bright start and index 8
    // its last vertex, where it has faded out.
    EXPECT_EQ(Open.Vertices.size(), 36u);
    EXPECT_EQ(Open.Vertices[8].Color.R, 0) << "the quarter fades to clear at the centre lines";
    EXPECT_GT(Open.Vertices[0].Color.R, 200);
}

TEST_F(OverlayPainterTest, PlatesDrawShownPiecesByLiftWithShadowsOnlyWhenLifted)
{
    const FVordelShardSet Set = FourPieces();
    FVordelPlateLook Look;
    Look.GlowStrength = 0.f;
    const float Lifts[4] = {0.5f, 0.f, 0.04f, 0.03f};
    Painter.PaintPlates(
        nullptr, Set, FVordelPictureFit(),
        [&](int32 I, const FVordelShardPiece&)
        {
            FVordelPieceState State;
            State.Lift = Lifts[I];
            // Scale zero removes piece 3. Its lift of 0.03 would otherwise place it between pieces
            // 1 and 2.
            State.Scale = I == 3 ? 0.f : 1.f;
            return State;
        },
        [](const FVordelShardEdge&) { return 1.f; }, Look, FLinearColor::White);
    ASSERT_GE(List.Num(), 1);
    const FSlateDrawElement& Pieces = List.GetElements()[0];
    // Piece 1 (lift 0), then piece 2 with two shadows, then piece 0 with two shadows; piece 3 is gone.
    EXPECT_EQ(Pieces.Vertices.size(), 3u * (1 + 3 + 3));
    EXPECT_EQ(Pieces.Vertices[0].Color, FColor::White);
    // Vertices 0 to 2 are the resting piece 1, so index 3 opens the first shadow of piece 2.
    EXPECT_EQ(Pieces.Vertices[3].Color.R, 0) << "a lifted piece's shadow comes before it";
}

TEST_F(OverlayPainterTest, CracksAreDrawnOnceAtRestAndPerSideOnceMoved)
{
    const FVordelShardSet Set = FourPieces();
    // Draws the set's one edge with piece 1 shifted and returns the vertex count of the first
    // element, or 0 if nothing was drawn. It resets the list first, so calls do not add up.
    auto Cracks = [&](float Shift)
    {
        List.Reset();
        VordelPaint::DrawPlateCracks(
            Painter, Set, FVordelPictureFit(), {16, 9},
            [Shift](int32 I, const FVordelShardPiece&)
            {
                FVordelPieceState State;
                State.OffsetX = I == 1 ? Shift : 0.f;
                return State;
            },
            [](const FVordelShardEdge&) { return 1.f; }, FLinearColor::White, 2, true);
        return List.Num() ? List.GetElements()[0].Vertices.size() : 0u;
    };
    // At rest both sides of the edge coincide and one quad serves them. Once piece 1 moves away,
    // each side gets its own.
    EXPECT_EQ(Cracks(0.f), 4u);
    EXPECT_EQ(Cracks(0.1f), 8u);
}
