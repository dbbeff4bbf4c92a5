// The shard cut: points, triangles, clusters, pieces and cracks, all from one seeded stream so an
// overlay built twice breaks its picture the same way.
#include "Kit/VordelMeshKit.h"

#include "Core/Math.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
// (16/9)^2: distances to a seed are measured as on a 16:9 screen.
constexpr double ScreenAspectSquared = 3.1604939;
// Widens horizontal offsets to match a 16:9 screen before they are turned into directions.
constexpr double ScreenAspect = 1.7777778;
constexpr double MinDirectionLengthSquared = 1e-4;
constexpr double StillDirection = 1e-4;

struct FVordelShardTriangle
{
    std::array<int32, 3> Corners = {0, 0, 0};
    int32 Cluster = 0;
    FVordelShardPoint Centroid;
};

// Lays the points out row by row, Columns + 1 to a row. BuildTriangles computes its corner indices
// from this layout, so the two must change together.
void BuildPoints(FVordelShardSet& Set, int32 Columns, int32 Rows, float Jitter, FRandomStream& Stream)
{
    Set.Points.reserve(static_cast<size_t>((Columns + 1) * (Rows + 1)));
    for (int32 I = 0; I <= Rows; ++I)
    {
        for (int32 J = 0; J <= Columns; ++J)
        {
            double X = static_cast<double>(J) / Columns;
            double Y = static_cast<double>(I) / Rows;
            // Border points stay on the border so the picture's outline never frays.
            if (J > 0 && J < Columns)
            {
                // Jitter is a share of one cell: with 10 columns and 0.3, a point moves at most
                // 0.03. Below 0.5, neighbours in a row cannot pass each other.
                X += static_cast<double>(Stream.FRandRange(-Jitter, Jitter)) / Columns;
            }
            if (I > 0 && I < Rows)
            {
                Y += static_cast<double>(Stream.FRandRange(-Jitter, Jitter)) / Rows;
            }
            Set.Points.push_back({static_cast<float>(X), static_cast<float>(Y)});
        }
    }
}

FVordelShardPoint CentroidOf(const FVordelShardSet& Set, const std::array<int32, 3>& Corners)
{
    double X = 0.0;
    double Y = 0.0;
    for (const int32 Corner : Corners)
    {
        X += Set.Points[Corner].X;
        Y += Set.Points[Corner].Y;
    }
    return {static_cast<float>(X / 3.0), static_cast<float>(Y / 3.0)};
}

std::vector<FVordelShardTriangle> BuildTriangles(const FVordelShardSet& Set, int32 Columns, int32 Rows,
                                                 FRandomStream& Stream)
{
    std::vector<FVordelShardTriangle> Triangles;
    Triangles.reserve(static_cast<size_t>(2 * Columns * Rows));
    for (int32 I = 0; I < Rows; ++I)
    {
        for (int32 K = 0; K < Columns; ++K)
        {
            const int32 TL = I * (Columns + 1) + K;
            const int32 TR = TL + 1;
            const int32 BL = TL + Columns + 1;
            const int32 BR = BL + 1;
            // One draw per cell picks which diagonal splits it. All four triangles list their
            // corners in the same turning direction.
            const bool bFallingDiagonal = Stream.GetFraction() >= 0.5f;
            const std::array<std::array<int32, 3>, 2> Cell =
                bFallingDiagonal ? std::array<std::array<int32, 3>, 2>{{{TL, TR, BL}, {TR, BR, BL}}}
                                 : std::array<std::array<int32, 3>, 2>{{{TL, TR, BR}, {TL, BR, BL}}};
            for (const std::array<int32, 3>& Corners : Cell)
            {
                Triangles.push_back({Corners, 0, CentroidOf(Set, Corners)});
            }
        }
    }
    return Triangles;
}

// Answers the number of clusters; each triangle's cluster is set.
int32 AssignClusters(std::vector<FVordelShardTriangle>& Triangles, int32 PieceCount, FRandomStream& Stream)
{
    const int32 TriangleCount = static_cast<int32>(Triangles.size());
    // Without a piece count every triangle becomes its own piece, and no seed is drawn from the
    // stream.
    if (PieceCount < 1)
    {
        for (int32 T = 0; T < TriangleCount; ++T)
        {
            Triangles[T].Cluster = T;
        }
        return TriangleCount;
    }
    // More clusters than triangles could not all be filled.
    const int32 ClusterCount = FMath::Min(PieceCount, TriangleCount);
    std::vector<FVector2D> Seeds;
    Seeds.reserve(static_cast<size_t>(ClusterCount));
    for (int32 G = 0; G < ClusterCount; ++G)
    {
        // The first draw sets the height and the second the horizontal place. Seeds stay within
        // 0.08 to 0.92 across and 0.10 to 0.90 down, off the picture's edge.
        const double F1 = Stream.GetFraction();
        const double F2 = Stream.GetFraction();
        Seeds.push_back({0.08 + 0.84 * F2, 0.10 + 0.80 * F1});
    }
    for (FVordelShardTriangle& Triangle : Triangles)
    {
        double Best = 0.0;
        for (int32 G = 0; G < ClusterCount; ++G)
        {
            const double DX = static_cast<double>(Triangle.Centroid.X) - Seeds[G].X;
            const double DY = static_cast<double>(Triangle.Centroid.Y) - Seeds[G].Y;
            const double Distance = ScreenAspectSquared * DX * DX + DY * DY;
            // The strict comparison gives a tie to the seed with the lower index, which keeps the
            // result repeatable.
            if (G == 0 || Distance < Best)
            {
                Best = Distance;
                Triangle.Cluster = G;
            }
        }
    }
    return ClusterCount;
}

FVordelShardPoint DirectionOf(const FVordelShardPoint& Centre, double A, double B)
{
    const double U = (Centre.X - 0.5) * ScreenAspect + (0.16 * B - 0.08);
    const double V = (Centre.Y - 0.5) + (0.16 * A - 0.08);
    const double LengthSquared = U * U + V * V;
    FVordelShardPoint Direction;
    // An offset of 0.01 or less is too short to give a dependable direction, so it is not
    // normalized.
    if (LengthSquared > MinDirectionLengthSquared)
    {
        const double Length = std::sqrt(LengthSquared);
        Direction = {static_cast<float>(U / Length), static_cast<float>(V / Length)};
    }
    // A direction that is still practically zero is replaced, so a piece at the very middle moves
    // too.
    if (std::abs(Direction.X) <= StillDirection && std::abs(Direction.Y) <= StillDirection)
    {
        Direction = {0.f, 1.f};
    }
    return Direction;
}

// Answers the piece of each triangle.
std::vector<int32> BuildPieces(FVordelShardSet& Set, const std::vector<FVordelShardTriangle>& Triangles,
                               int32 ClusterCount, FRandomStream& Stream)
{
    std::vector<std::vector<int32>> Members(static_cast<size_t>(ClusterCount));
    for (int32 T = 0; T < static_cast<int32>(Triangles.size()); ++T)
    {
        Members[Triangles[T].Cluster].push_back(T);
    }
    // Each triangle belongs to exactly one cluster, so no -1 is left after the loop.
    std::vector<int32> PieceOfTriangle(Triangles.size(), -1);
    Set.Corners.reserve(Triangles.size() * 3);
    for (const std::vector<int32>& Cluster : Members)
    {
        // A seed that drew no triangle makes no piece, so piece indices stay consecutive.
        if (Cluster.empty())
        {
            continue;
        }
        const int32 PieceIndex = static_cast<int32>(Set.Pieces.size());
        FVordelShardPiece Piece;
        // A piece owns one unbroken slice of Corners, three entries to a triangle. After a first
        // piece of two triangles, a second of three has FirstCorner 6 and CornerCount 9.
        Piece.FirstCorner = static_cast<int32>(Set.Corners.size());
        double SumX = 0.0;
        double SumY = 0.0;
        for (const int32 T : Cluster)
        {
            Set.Corners.insert(Set.Corners.end(), Triangles[T].Corners.begin(), Triangles[T].Corners.end());
            PieceOfTriangle[T] = PieceIndex;
            SumX += Triangles[T].Centroid.X;
            SumY += Triangles[T].Centroid.Y;
        }
        Piece.CornerCount = static_cast<int32>(Set.Corners.size()) - Piece.FirstCorner;
        const double Count = static_cast<double>(Cluster.size());
        // The plain mean of the triangle centroids, not weighted by area.
        Piece.Centre = {static_cast<float>(SumX / Count), static_cast<float>(SumY / Count)};
        // These draws come before A and B, and empty clusters draw nothing. Another order would
        // change every later number of the same seed.
        for (float& Number : Piece.Random)
        {
            Number = Stream.GetFraction();
        }
        const double A = Stream.GetFraction();
        const double B = Stream.GetFraction();
        Piece.Direction = DirectionOf(Piece.Centre, A, B);
        Set.Pieces.push_back(Piece);
    }
    return PieceOfTriangle;
}

// The smaller index goes in the upper half, so (7, 3) and (3, 7) give one key and two triangles
// meet on their shared side. Indices must not be negative, or the sign would spill into the upper
// half.
uint64 SideKey(int32 A, int32 B)
{
    return static_cast<uint64>(std::min(A, B)) << 32 | static_cast<uint64>(std::max(A, B));
}

void BuildEdges(FVordelShardSet& Set, const std::vector<FVordelShardTriangle>& Triangles,
                const std::vector<int32>& PieceOfTriangle)
{
    // Holds positions in Set.Edges, which are right only until the erase at the end shifts them.
    std::unordered_map<uint64, int32> EdgeOfSide;
    EdgeOfSide.reserve(Triangles.size() * 2);
    const auto AddSide = [&](int32 A, int32 B, int32 Opposite, int32 Piece)
    {
        const auto [Found, bNew] =
            EdgeOfSide.try_emplace(SideKey(A, B), static_cast<int32>(Set.Edges.size()));
        if (bNew)
        {
            // The first triangle on a side leaves the second half at -1. On the picture's border
            // no other triangle fills it, so PieceB never equals PieceA there and the edge is
            // kept.
            Set.Edges.push_back({A, B, Piece, -1, Opposite, -1});
            return;
        }
        // The second triangle on the side completes the edge; in this grid no side has a third.
        FVordelShardEdge& Edge = Set.Edges[Found->second];
        Edge.PieceB = Piece;
        Edge.OppositeB = Opposite;
    };
    for (size_t T = 0; T < Triangles.size(); ++T)
    {
        const std::array<int32, 3>& C = Triangles[T].Corners;
        const int32 Piece = PieceOfTriangle[T];
        // The third argument is the corner facing the side, which tells on which side of the edge
        // the piece lies.
        AddSide(C[0], C[1], C[2], Piece);
        AddSide(C[1], C[2], C[0], Piece);
        AddSide(C[2], C[0], C[1], Piece);
    }
    // Sides inside a piece never crack.
    std::erase_if(Set.Edges, [](const FVordelShardEdge& Edge) { return Edge.PieceA == Edge.PieceB; });
}
} // namespace

void VordelMeshKit::BuildShards(FVordelShardSet& Set, int32 Columns, int32 Rows, float Jitter, int32 Seed,
                                int32 PieceCount)
{
    // Emptied first, so a set can be built again without old indices mixing with new ones.
    Set.Points.clear();
    Set.Corners.clear();
    Set.Pieces.clear();
    Set.Edges.clear();

    // At least one cell each way, since BuildPoints divides by both counts.
    const int32 ClampedColumns = FMath::Clamp(Columns, 1, MaxGridCells);
    const int32 ClampedRows = FMath::Clamp(Rows, 1, MaxGridCells);
    FRandomStream Stream(Seed);

    // All steps up to BuildPieces draw from the one stream in turn, so an added draw or a changed
    // order gives every seed a different break. BuildEdges draws nothing but needs the finished
    // piece of each triangle.
    BuildPoints(Set, ClampedColumns, ClampedRows, Jitter, Stream);
    std::vector<FVordelShardTriangle> Triangles = BuildTriangles(Set, ClampedColumns, ClampedRows, Stream);
    const int32 ClusterCount = AssignClusters(Triangles, PieceCount, Stream);
    const std::vector<int32> PieceOfTriangle = BuildPieces(Set, Triangles, ClusterCount, Stream);
    BuildEdges(Set, Triangles, PieceOfTriangle);
}
