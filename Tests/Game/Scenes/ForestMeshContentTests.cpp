// The forest's shipped models (tools/meshmaker/forest.py): the set draws dozens of each, so none of
// them may carry a triangle buried inside one of its own closed parts, where no view from outside
// that part ever shows it; and leaving those out keeps each model's size.
#include "TestSupport.h"

#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"

#include <array>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

namespace
{
using FTriangle = std::array<FVector, 3>;
using FPointKey = std::tuple<int64, int64, int64>;

FPointKey KeyOf(const FVector& P)
{
    // Corners of neighbouring faces share a place but not a vertex (their normals differ).
    return {static_cast<int64>(std::llround(P.X * 1000.0)), static_cast<int64>(std::llround(P.Y * 1000.0)),
            static_cast<int64>(std::llround(P.Z * 1000.0))};
}

std::vector<FTriangle> TrianglesOf(const UStaticMesh& Mesh)
{
    std::vector<FTriangle> Out;
    const std::vector<FVector>& Points = Mesh.GetPositions();
    const std::vector<uint32>& Indices = Mesh.GetIndices();
    for (size_t I = 0; I + 2 < Indices.size(); I += 3)
    {
        Out.push_back({Points[Indices[I]], Points[Indices[I + 1]], Points[Indices[I + 2]]});
    }
    return Out;
}

// The sets of triangles joined through shared corners whose every edge two of them share: the
// model's closed solids.
std::vector<std::vector<size_t>> ClosedParts(const std::vector<FTriangle>& Triangles)
{
    std::vector<size_t> Parent(Triangles.size());
    std::iota(Parent.begin(), Parent.end(), size_t{0});
    const auto Root = [&Parent](size_t I)
    {
        while (Parent[I] != I)
        {
            I = Parent[I] = Parent[Parent[I]];
        }
        return I;
    };
    std::map<FPointKey, size_t> FirstAt;
    for (size_t I = 0; I < Triangles.size(); ++I)
    {
        for (const FVector& P : Triangles[I])
        {
            const size_t At = FirstAt.emplace(KeyOf(P), I).first->second;
            Parent[Root(I)] = Root(At);
        }
    }
    std::map<size_t, std::vector<size_t>> Parts;
    for (size_t I = 0; I < Triangles.size(); ++I)
    {
        Parts[Root(I)].push_back(I);
    }
    std::vector<std::vector<size_t>> Closed;
    for (auto& [RootIndex, Part] : Parts)
    {
        std::map<std::pair<FPointKey, FPointKey>, int32> Edges;
        for (size_t I : Part)
        {
            for (int32 K = 0; K < 3; ++K)
            {
                const FPointKey A = KeyOf(Triangles[I][K]), B = KeyOf(Triangles[I][(K + 1) % 3]);
                ++Edges[A < B ? std::make_pair(A, B) : std::make_pair(B, A)];
            }
        }
        if (std::all_of(Edges.begin(), Edges.end(), [](const auto& Edge) { return Edge.second == 2; }))
        {
            Closed.push_back(std::move(Part));
        }
    }
    return Closed;
}

bool SegmentMeets(const FVector& A, const FVector& B, const FTriangle& T)
{
    const FVector E1 = T[1] - T[0], E2 = T[2] - T[0], D = B - A;
    const FVector H = FVector::CrossProduct(D, E2);
    const double Det = FVector::DotProduct(E1, H);
    if (std::abs(Det) < 1e-12)
    {
        return false;
    }
    const FVector S = A - T[0];
    const double U = FVector::DotProduct(S, H) / Det;
    const FVector Q = FVector::CrossProduct(S, E1);
    const double V = FVector::DotProduct(D, Q) / Det;
    const double Along = FVector::DotProduct(E2, Q) / Det;
    return U >= 0 && V >= 0 && U + V <= 1 && Along >= 0 && Along <= 1;
}

// Inside the skin by the count of its crossings along a long slanted segment, and still inside a
// millimetre away along each axis: a corner on the skin may belong to a face flush with it.
bool DeepInside(const FVector& P, const std::vector<const FTriangle*>& Skin)
{
    const auto Inside = [&Skin](const FVector& At)
    {
        const FVector Far = At + FVector(1000.0, 317.0, 211.0);
        int32 Crossings = 0;
        for (const FTriangle* T : Skin)
        {
            Crossings += SegmentMeets(At, Far, *T) ? 1 : 0;
        }
        return Crossings % 2 == 1;
    };
    for (const FVector& Step :
         {FVector::ZeroVector, FVector(0.1, 0, 0), FVector(-0.1, 0, 0), FVector(0, 0.1, 0),
          FVector(0, -0.1, 0), FVector(0, 0, 0.1), FVector(0, 0, -0.1)})
    {
        if (!Inside(P + Step))
        {
            return false;
        }
    }
    return true;
}

bool Crosses(const FTriangle& T, const std::vector<const FTriangle*>& Skin)
{
    for (const FTriangle* S : Skin)
    {
        for (int32 K = 0; K < 3; ++K)
        {
            if (SegmentMeets(T[K], T[(K + 1) % 3], *S) || SegmentMeets((*S)[K], (*S)[(K + 1) % 3], T))
            {
                return true;
            }
        }
    }
    return false;
}

// How many triangles lie wholly inside a closed part they do not belong to.
int32 CountBuried(const std::vector<FTriangle>& Triangles)
{
    std::set<size_t> Buried;
    for (const std::vector<size_t>& Part : ClosedParts(Triangles))
    {
        std::vector<const FTriangle*> Skin;
        FBox Box;
        for (size_t I : Part)
        {
            Skin.push_back(&Triangles[I]);
            for (const FVector& P : Triangles[I])
            {
                Box += P;
            }
        }
        const std::set<size_t> Own(Part.begin(), Part.end());
        for (size_t I = 0; I < Triangles.size(); ++I)
        {
            const FTriangle& T = Triangles[I];
            if (Own.count(I) || Buried.count(I) ||
                !std::all_of(T.begin(), T.end(), [&Box](const FVector& P) { return Box.IsInside(P); }))
            {
                continue;
            }
            if (std::all_of(T.begin(), T.end(), [&Skin](const FVector& P) { return DeepInside(P, Skin); }) &&
                !Crosses(T, Skin))
            {
                Buried.insert(I);
            }
        }
    }
    return static_cast<int32>(Buried.size());
}

std::string MeshPath(const char* Name)
{
    return std::string("/Game/VordelDemo/Art/Forest/Meshes/") + Name + "." + Name;
}

TEST(ForestMeshContentTest, NoModelCarriesTrianglesBuriedInsideItsOwnClosedParts)
{
    // Each model keeps the size the set scales it from.
    struct FCase
    {
        const char* Name;
        FVector Size;
    };
    const FCase Cases[] = {
        {"SM_Forest_Bush", {86.0, 87.0, 68.0}},       {"SM_Forest_Bush_Far", {86.0, 87.0, 68.0}},
        {"SM_Forest_Vine", {19.5, 18.3, 95.0}},       {"SM_Forest_Mushrooms", {39.0, 36.9, 27.5}},
        {"SM_Forest_FilmCamera", {82.5, 46.8, 80.4}}, {"SM_Tutorial_TripodCamera", {185.0, 131.6, 227.9}},
        {"SM_Forest_Trunk", {20.0, 20.0, 191.0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, MeshPath(Case.Name));
        ASSERT_NE(Mesh, nullptr);
        const std::vector<FTriangle> Triangles = TrianglesOf(*Mesh);
        EXPECT_FALSE(ClosedParts(Triangles).empty()) << "the model has solid parts to bury triangles in";
        EXPECT_EQ(CountBuried(Triangles), 0);
        const FVector Size = Mesh->GetBounds().GetSize();
        EXPECT_NEAR(Size.X, Case.Size.X, 0.06);
        EXPECT_NEAR(Size.Y, Case.Size.Y, 0.06);
        EXPECT_NEAR(Size.Z, Case.Size.Z, 0.06);
    }
}

// The check finds what it looks for: a leaf card inside a closed box counts, one through its wall and
// one outside do not.
TEST(ForestMeshContentTest, ABladeInsideAClosedBoxCountsAsBuried)
{
    std::vector<FTriangle> Triangles;
    const FVector C[8] = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                          {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    const int32 Faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& F : Faces)
    {
        Triangles.push_back({C[F[0]], C[F[1]], C[F[2]]});
        Triangles.push_back({C[F[0]], C[F[2]], C[F[3]]});
    }
    EXPECT_EQ(CountBuried(Triangles), 0);
    Triangles.push_back({FVector(2, 2, 5), FVector(8, 2, 5), FVector(5, 8, 6)});
    EXPECT_EQ(CountBuried(Triangles), 1);
    Triangles.push_back({FVector(2, 2, 5), FVector(14, 2, 5), FVector(5, 8, 6)});
    Triangles.push_back({FVector(20, 2, 5), FVector(28, 2, 5), FVector(25, 8, 6)});
    EXPECT_EQ(CountBuried(Triangles), 1);
}
} // namespace
