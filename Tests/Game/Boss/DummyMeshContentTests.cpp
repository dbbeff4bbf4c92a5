// The practice dummy's shipped meshes (tools/meshmaker): their triangles face out, the axe is held where
// its grip is, and in the gray-box room the dressed dummy stands on the floor with the axe in its hand.
#include "TestSupport.h"

#include "Boss/VordelBoss.h"
#include "Boss/VordelDummyVisual.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Game/VordelGameMode.h"

#include <gtest/gtest.h>

namespace
{
const char* const BodyMeshPath = "/Game/VordelDemo/Meshes/SM_VordelDummy_Body.SM_VordelDummy_Body";
const char* const AxeMeshPath = "/Game/VordelDemo/Meshes/SM_VordelDummy_Axe.SM_VordelDummy_Axe";

TEST(DummyMeshContentTest, EveryTriangleFacesTheWayItsNormalsPoint)
{
    for (const char* Path : {BodyMeshPath, AxeMeshPath})
    {
        SCOPED_TRACE(Path);
        const UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, Path);
        ASSERT_NE(Mesh, nullptr);
        const std::vector<FVector>& Points = Mesh->GetPositions();
        const std::vector<FVector>& Normals = Mesh->GetNormals();
        const std::vector<uint32>& Indices = Mesh->GetIndices();
        int32 Inverted = 0;
        for (size_t I = 0; I < Indices.size(); I += 3)
        {
            const uint32 A = Indices[I], B = Indices[I + 1], C = Indices[I + 2];
            const FVector Face = FVector::CrossProduct(Points[B] - Points[A], Points[C] - Points[A]);
            Inverted += FVector::DotProduct(Face, Normals[A] + Normals[B] + Normals[C]) <= 0.0 ? 1 : 0;
        }
        EXPECT_GT(Mesh->GetNumTriangles(), 100);
        EXPECT_EQ(Inverted, 0);
    }
}

TEST(DummyMeshContentTest, TheAxeHangsFromItsGripWithTheHaftUpAndTheBladeForward)
{
    const UStaticMesh* Axe = LoadObject<UStaticMesh>(nullptr, AxeMeshPath);
    ASSERT_NE(Axe, nullptr);
    const FBox& Bounds = Axe->GetBounds();
    EXPECT_NEAR(Bounds.Max.Z - Bounds.Min.Z, 95.0, 5.0);
    EXPECT_LT(Bounds.Min.Z, 0.0);
    EXPECT_GT(Bounds.Max.Z, 70.0);
    EXPECT_GT(Bounds.Max.X, 20.0);
    EXPECT_GT(Bounds.Min.X, -10.0);
    EXPECT_LT(Bounds.Max.Y - Bounds.Min.Y, 10.0);
}

class DummyInGrayboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        Run.RunUntil([this] { return FindVisual() && FindVisual()->IsDummyActive(); }, 10);
        // One more frame puts the axe in its rest pose.
        Run.Frames(1);
    }
    UVordelDummyVisual* FindVisual() const
    {
        const auto* Mode = Run.World()->GetAuthGameMode<AVordelGameMode>();
        const AVordelBoss* Dummy = Mode ? Mode->ParryDummy.Get() : nullptr;
        return Dummy ? Dummy->FindComponentByClass<UVordelDummyVisual>() : nullptr;
    }

    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(DummyInGrayboxTest, TheDummyStandsOnTheFloorWithTheAxeGripInItsHand)
{
    const UVordelDummyVisual* Visual = FindVisual();
    ASSERT_TRUE(Visual && Visual->IsDummyActive() && Visual->Body && Visual->Axe);
    EXPECT_EQ(Visual->Body->GetStaticMesh(), LoadObject<UStaticMesh>(nullptr, BodyMeshPath));
    EXPECT_EQ(Visual->Axe->GetStaticMesh(), LoadObject<UStaticMesh>(nullptr, AxeMeshPath));
    // The room's floor is the top of a box at Z = 0.
    const FBox Standing = Visual->Body->GetWorldBounds();
    EXPECT_NEAR(Standing.Min.Z, 0.0, 1.0);
    EXPECT_NEAR(Standing.Max.Z - Standing.Min.Z, 160.0, 10.0);
    // At rest the body's hand, modelled at the axe grip, closes on the axe's grip.
    const FVector Hand = Visual->Body->GetComponentTransform().TransformPosition(Visual->AxeGrip);
    const FVector Grip = Visual->Axe->GetComponentTransform().TransformPosition(FVector::ZeroVector);
    EXPECT_LT(FVector::Dist(Hand, Grip), 2.0);
}
} // namespace
