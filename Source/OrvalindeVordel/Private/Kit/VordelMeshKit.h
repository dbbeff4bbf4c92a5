// Shard meshes: a picture's unit square cut into jittered triangles, the triangles joined into
// irregular pieces around seed points, and the cracks between the pieces, so the picture-breaking
// overlays can crack, lift and scatter a picture the same way on every run.
#pragma once

#include "Core/CoreTypes.h"

#include <array>
#include <vector>

// Two 32-bit floats in picture units: (0, 0) is the top-left and (1, 1) the bottom-right.
struct FVordelShardPoint
{
    float X = 0.f;
    float Y = 0.f;

    bool operator==(const FVordelShardPoint&) const = default;
};

struct FVordelShardPiece
{
    // Mean of the centroids of the piece's triangles.
    FVordelShardPoint Centre;
    // Unit direction away from the picture's middle on a 16:9 screen, jittered; straight down when
    // the piece sits on the middle itself.
    FVordelShardPoint Direction;
    // The piece's own numbers in [0, 1) for its timing and motion.
    std::array<float, 3> Random = {0.f, 0.f, 0.f};
    // The piece's entries in the set's corner list, three per triangle.
    int32 FirstCorner = 0;
    int32 CornerCount = 0;

    bool operator==(const FVordelShardPiece&) const = default;
};

// A crack: a triangle side between two pieces, or on the picture's border (PieceB and OppositeB -1).
struct FVordelShardEdge
{
    int32 PointA = 0;
    int32 PointB = 0;
    int32 PieceA = -1;
    int32 PieceB = -1;
    // The third point of the triangle on each side.
    int32 OppositeA = -1;
    int32 OppositeB = -1;

    bool operator==(const FVordelShardEdge&) const = default;
};

struct FVordelShardSet
{
    std::vector<FVordelShardPoint> Points;
    // Point indices, three per triangle, the triangles of each piece stored together.
    std::vector<int32> Corners;
    std::vector<FVordelShardPiece> Pieces;
    std::vector<FVordelShardEdge> Edges;

    bool operator==(const FVordelShardSet&) const = default;
};

namespace VordelMeshKit
{
constexpr int32 MaxGridCells = 48;

// Refills the set (its arrays keep their memory) with a Columns x Rows grid jittered by Jitter cells,
// joined into at most PieceCount pieces; a piece count below 1 makes every triangle its own piece.
// Columns and rows are clamped to 1..48. The same arguments always give the same set.
void BuildShards(FVordelShardSet& Set, int32 Columns, int32 Rows, float Jitter, int32 Seed, int32 PieceCount);
} // namespace VordelMeshKit
