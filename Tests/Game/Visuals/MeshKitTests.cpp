// The shard cut: the stream it draws from, the same set from the same arguments, the smallest cut,
// one piece per triangle, one piece for the whole picture, the grid's limits and a border that
// never moves.
#include "Kit/VordelMeshKit.h"
#include "TestSupport.h"

#include "Core/Math.h"
#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Render/Screenshots.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

namespace
{
// Cuts grids into shard sets with VordelMeshKit::BuildShards and checks the rules a set must keep.
// Build turns one grid description into a fresh set, and sets are compared as whole values where
// two builds must agree. The expected counts come from the grid alone: two triangles per cell,
// three corners per triangle. The stream test stands apart and compares FRandomStream with the
// recurrence worked out in the test.
struct FGrid
{
    int32 Columns;
    int32 Rows;
    float Jitter;
    int32 Seed;
    // Below 1 there are no clusters and each triangle is its own piece; otherwise this is an upper
    // limit on the pieces.
    int32 PieceCount;
};

// The sets the overlays build, plus a heavy jitter that folds triangles.
const FGrid GameGrids[] = {{30, 17, 0.48f, 71, 0},  {40, 22, 0.5f, 5, 6},    {22, 12, 0.48f, 23, 44},
                           {18, 10, 0.48f, 11, 30}, {20, 11, 0.48f, 31, 32}, {7, 5, 3.f, 9, 12}};

FVordelShardSet Build(const FGrid& Grid)
{
    FVordelShardSet Set;
    VordelMeshKit::BuildShards(Set, Grid.Columns, Grid.Rows, Grid.Jitter, Grid.Seed, Grid.PieceCount);
    return Set;
}

bool IsOnBorder(const FVordelShardPoint& Point)
{
    // Compared exactly, without a tolerance, because border points must be 0 or 1 to the last bit.
    return Point.X == 0.f || Point.X == 1.f || Point.Y == 0.f || Point.Y == 1.f;
}

// The number of distinct triangle sides of a C x R grid: rows of horizontal sides, columns of
// vertical sides and one diagonal per cell.
int32 SideCount(int32 C, int32 R)
{
    // One cell gives 2 + 2 + 1 = 5 sides; a 3 x 2 grid gives 9 + 8 + 6 = 23.
    return C * (R + 1) + R * (C + 1) + C * R;
}
} // namespace

TEST(MeshKitTest, StreamDrawsTheLinearCongruentialFraction)
{
    for (const int32 Seed : {0, 1, 23, -7, 2147483647})
    {
        FRandomStream Stream(Seed);
        uint32 State = static_cast<uint32>(Seed);
        for (int32 Draw = 0; Draw < 64; ++Draw)
        {
            // The state must be unsigned: it is meant to wrap at 32 bits, which would be undefined
            // for a signed integer. Seed 0 gives 907633515 as its first state.
            State = State * 196314165u + 907633515u;
            // The state's top 23 bits become the mantissa of a float from 1 up to but not
            // including 2, and taking 1 away gives a fraction from 0 to below 1. Mantissa bits
            // 0x400000 make 1.5, so 0.5.
            const float Fraction = std::bit_cast<float>(0x3F800000u | (State >> 9)) - 1.f;
            // The two calls alternate on one stream, which shows that each moves it on by exactly
            // one step; otherwise the draws after it would disagree.
            if (Draw % 2 == 0)
            {
                ASSERT_EQ(Stream.GetFraction(), Fraction) << "seed " << Seed << " draw " << Draw;
            }
            else
            {
                const float Lo = -0.48f;
                const float Hi = 0.48f;
                ASSERT_EQ(Stream.FRandRange(Lo, Hi), Lo + (Hi - Lo) * Fraction);
            }
        }
    }
}

TEST(MeshKitTest, SameArgumentsGiveTheSameSetEvenIntoAUsedSet)
{
    for (const FGrid& Grid : GameGrids)
    {
        // A smaller set is left in Used, so points, pieces or edges not cleared by the next build
        // would show in the comparison.
        FVordelShardSet Used = Build({5, 3, 0.2f, 1, 2});
        VordelMeshKit::BuildShards(Used, Grid.Columns, Grid.Rows, Grid.Jitter, Grid.Seed, Grid.PieceCount);
        EXPECT_EQ(Used, Build(Grid)) << Grid.Columns << "x" << Grid.Rows;
    }
    // A build that ignored its seed would pass the loop above; seeds 23 and 24 must differ.
    EXPECT_NE(Build({22, 12, 0.48f, 23, 44}), Build({22, 12, 0.48f, 24, 44}));
}

TEST(MeshKitTest, OneCellWithoutClustersIsTwoPiecesAndFiveCracks)
{
    const FVordelShardSet Set = Build({1, 1, 0.48f, 71, 0});
    // Points are stored row by row with X running fastest. All four are corners of the picture, so
    // the jitter of 0.48 must leave them exact.
    const std::vector<FVordelShardPoint> Corners = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
    EXPECT_EQ(Set.Points, Corners);
    EXPECT_EQ(Set.Corners.size(), 6u);
    ASSERT_EQ(Set.Pieces.size(), 2u);
    ASSERT_EQ(Set.Edges.size(), 5u);
    int32 Diagonals = 0;
    for (const FVordelShardEdge& Edge : Set.Edges)
    {
        // A PieceB of -1 marks a side with a piece on one side only, here the four outer ones. The
        // diagonal is shared by both triangles, so it names both pieces and an opposite point in
        // each.
        if (Edge.PieceB != -1)
        {
            ++Diagonals;
            EXPECT_EQ(Edge.PieceA, 0);
            EXPECT_EQ(Edge.PieceB, 1);
            EXPECT_NE(Edge.OppositeB, -1);
        }
        else
        {
            EXPECT_EQ(Edge.OppositeB, -1);
        }
    }
    EXPECT_EQ(Diagonals, 1);
}

TEST(MeshKitTest, WithoutClustersEveryTriangleIsAPieceAndEverySideACrack)
{
    // The second grid asks for -5 pieces, which must act like 0.
    for (const FGrid& Grid : {FGrid{30, 17, 0.48f, 71, 0}, FGrid{3, 2, 0.f, 4, -5}})
    {
        const FVordelShardSet Set = Build(Grid);
        const int32 Triangles = 2 * Grid.Columns * Grid.Rows;
        ASSERT_EQ(static_cast<int32>(Set.Pieces.size()), Triangles);
        for (int32 P = 0; P < Triangles; ++P)
        {
            // Pieces keep the triangles' order here, so piece 4 starts at corner 12.
            EXPECT_EQ(Set.Pieces[P].FirstCorner, 3 * P);
            EXPECT_EQ(Set.Pieces[P].CornerCount, 3);
        }
        EXPECT_EQ(static_cast<int32>(Set.Edges.size()), SideCount(Grid.Columns, Grid.Rows));
    }
}

TEST(MeshKitTest, OnePieceKeepsOnlyTheBorderSides)
{
    for (const FGrid& Grid : {FGrid{22, 12, 0.48f, 23, 1}, FGrid{1, 1, 0.5f, 2, 1}, FGrid{5, 9, 0.48f, 8, 1}})
    {
        const FVordelShardSet Set = Build(Grid);
        ASSERT_EQ(Set.Pieces.size(), 1u);
        EXPECT_EQ(Set.Pieces[0].FirstCorner, 0);
        // A 22 x 12 grid has 528 triangles, so 1584 corners, and 68 border sides.
        EXPECT_EQ(Set.Pieces[0].CornerCount, 6 * Grid.Columns * Grid.Rows);
        ASSERT_EQ(static_cast<int32>(Set.Edges.size()), 2 * (Grid.Columns + Grid.Rows));
        for (const FVordelShardEdge& Edge : Set.Edges)
        {
            // Inner sides have the same piece on both sides and are no cracks, so what remains
            // borders on nothing.
            EXPECT_EQ(Edge.PieceB, -1);
            EXPECT_TRUE(IsOnBorder(Set.Points[Edge.PointA]) && IsOnBorder(Set.Points[Edge.PointB]));
        }
    }
}

TEST(MeshKitTest, PiecesAreConsecutiveWholeAndPointOutward)
{
    for (const FGrid& Grid : GameGrids)
    {
        const FVordelShardSet Set = Build(Grid);
        const int32 Triangles = 2 * Grid.Columns * Grid.Rows;
        // Clustering may yield fewer pieces than asked for, so this is a ceiling. The 7 x 5 grid
        // has 70 triangles and a limit of 12.
        const int32 Limit = Grid.PieceCount < 1 ? Triangles : std::min(Grid.PieceCount, Triangles);
        EXPECT_LE(static_cast<int32>(Set.Pieces.size()), Limit);
        int32 NextCorner = 0;
        for (const FVordelShardPiece& Piece : Set.Pieces)
        {
            // Pieces fill Corners back to back: each starts where the one before ended, with no
            // gap or overlap.
            EXPECT_EQ(Piece.FirstCorner, NextCorner);
            EXPECT_GT(Piece.CornerCount, 0);
            EXPECT_EQ(Piece.CornerCount % 3, 0);
            NextCorner += Piece.CornerCount;
            EXPECT_NEAR(std::hypot(Piece.Direction.X, Piece.Direction.Y), 1.0, 1e-5);
            for (const float Number : Piece.Random)
            {
                EXPECT_GE(Number, 0.f);
                EXPECT_LT(Number, 1.f);
            }
        }
        // With the ranges consecutive, this total means that the pieces cover the whole corner
        // list.
        EXPECT_EQ(NextCorner, 6 * Grid.Columns * Grid.Rows);
        EXPECT_EQ(Set.Corners.size(), static_cast<size_t>(NextCorner));
        for (const FVordelShardEdge& Edge : Set.Edges)
        {
            // A side between triangles of one piece must not be listed. The upper bounds below
            // also admit the -1 of a border side.
            EXPECT_NE(Edge.PieceA, Edge.PieceB);
            EXPECT_LT(Edge.PieceA, static_cast<int32>(Set.Pieces.size()));
            EXPECT_LT(Edge.PieceB, static_cast<int32>(Set.Pieces.size()));
        }
    }
}

TEST(MeshKitTest, ColumnsAndRowsAreClampedToTheGrid)
{
    struct FCase
    {
        int32 Columns;
        int32 Rows;
        int32 ExpectedColumns;
        int32 ExpectedRows;
    };
    const FCase Cases[] = {{0, 0, 1, 1}, {-4, 3, 1, 3}, {100, 2, 48, 2}, {2, 49, 2, 48}, {48, 48, 48, 48}};
    for (const FCase& Case : Cases)
    {
        const FVordelShardSet Set = Build({Case.Columns, Case.Rows, 0.48f, 3, 1});
        // A grid has one more point than cells each way: 100 x 2 is held to 48 x 2 and gives 49 *
        // 3 = 147 points.
        EXPECT_EQ(static_cast<int32>(Set.Points.size()), (Case.ExpectedColumns + 1) * (Case.ExpectedRows + 1))
            << Case.Columns << "x" << Case.Rows;
        // Whole sets are compared, so the clamped numbers must steer the jitter and the pieces as
        // well as the point count.
        EXPECT_EQ(Build({Case.Columns, Case.Rows, 0.48f, 3, 1}),
                  Build({Case.ExpectedColumns, Case.ExpectedRows, 0.48f, 3, 1}));
    }
}

TEST(MeshKitTest, BorderPointsStayExactlyOnTheBorderWhateverTheJitter)
{
    for (const float Jitter : {0.f, 0.48f, 0.5f, 4.f})
    {
        const int32 C = 9;
        const int32 R = 6;
        const FVordelShardSet Set = Build({C, R, Jitter, 17, 5});
        for (int32 I = 0; I <= R; ++I)
        {
            for (int32 J = 0; J <= C; ++J)
            {
                // Rows are C + 1 points long, so row 2, column 3 of this grid is point 23.
                const FVordelShardPoint& Point = Set.Points[I * (C + 1) + J];
                // Only the coordinate across the border is pinned: a point on the left side must
                // keep X at 0, while its Y is not checked unless it is a corner.
                if (J == 0 || J == C)
                {
                    EXPECT_EQ(Point.X, J == 0 ? 0.f : 1.f) << "jitter " << Jitter;
                }
                if (I == 0 || I == R)
                {
                    EXPECT_EQ(Point.Y, I == 0 ? 0.f : 1.f) << "jitter " << Jitter;
                }
            }
        }
    }
}
