// Skinned meshes and clips from glTF: the path rule, the reference pose against the static import, the
// bones in our axes, clip sampling and CPU skinning. The fixture is the shipped player figure, copied
// into a temporary Content folder under another name.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/MeshImport.h"
#include "Framework/SkeletalAssets.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace
{
const std::string FigurePath = "/Game/VordelDemo/Skin/SK_TestFigure";
const std::string SwordPath = "/Game/VordelDemo/Skin/SM_TestSword";

class SkeletalAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OldProjectDir = FPaths::ProjectDir();
        const std::filesystem::path From = FPaths::ProjectContentDir() + "VordelDemo/Art/Characters/Player";
        FPaths::SetProjectDir(Project.Path + "/");
        const std::filesystem::path To = FPaths::ProjectContentDir() + "VordelDemo/Skin";
        std::filesystem::create_directories(To);
        // The files keep the names of their buffers and picture; only the .gltf files are renamed.
        std::filesystem::copy_file(From / "SK_VordelPlayer.gltf", To / "SK_TestFigure.gltf");
        std::filesystem::copy_file(From / "SK_VordelPlayer.bin", To / "SK_VordelPlayer.bin");
        std::filesystem::copy_file(From / "PAL_VordelPlayer.png", To / "PAL_VordelPlayer.png");
        std::filesystem::copy_file(From / "SM_VordelSword.gltf", To / "SM_TestSword.gltf");
        std::filesystem::copy_file(From / "SM_VordelSword.bin", To / "SM_VordelSword.bin");
    }
    void TearDown() override { FPaths::SetProjectDir(OldProjectDir); }

    USkeletalMesh* Figure() const { return LoadObject<USkeletalMesh>(nullptr, FigurePath); }
    UAnimSequence* Clip(const std::string& Name) const
    {
        return LoadObject<UAnimSequence>(nullptr, FigurePath + "." + Name);
    }
    FVector BoneAt(const std::vector<FTransform>& Pose, const char* Bone) const
    {
        const int32 Index = Figure()->GetRefSkeleton().FindBoneIndex(FName(Bone));
        EXPECT_GE(Index, 0) << Bone;
        return Index >= 0 ? Pose[static_cast<size_t>(Index)].GetLocation() : FVector(0.0);
    }

    FTempFolder Project;
    FLogRecorder Log;
    std::string OldProjectDir;
};

TEST_F(SkeletalAssetTest, APathNamesAClipOfItsFileOrElseTheFilesMesh)
{
    USkeletalMesh* Mesh = Figure();
    ASSERT_NE(Mesh, nullptr);
    struct FPathCase
    {
        std::string Path;
        UClass* Expected;
    };
    const FPathCase Cases[] = {
        {FigurePath + ".SK_TestFigure", USkeletalMesh::StaticClass()},
        {FigurePath + ".Idle", UAnimSequence::StaticClass()},
        {FigurePath + ".idle", UAnimSequence::StaticClass()},
        {FigurePath + ".Attack3", UAnimSequence::StaticClass()},
        {FigurePath + ".NoSuchClip", USkeletalMesh::StaticClass()},
        {SwordPath, UStaticMesh::StaticClass()},
        {SwordPath + ".Idle", UStaticMesh::StaticClass()},
    };
    for (const FPathCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Path);
        UObject* Loaded = LoadObject<UObject>(nullptr, Case.Path);
        ASSERT_NE(Loaded, nullptr);
        EXPECT_EQ(Loaded->GetClass(), Case.Expected);
    }
    EXPECT_EQ(LoadObject<UObject>(nullptr, FigurePath + ".NoSuchClip"), Mesh);
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, FigurePath), nullptr) << "a skinned file is no static mesh";
    EXPECT_EQ(LoadObject<UAnimSequence>(nullptr, FigurePath + ".NoSuchClip"), nullptr);
    EXPECT_EQ(Clip("Idle"), Clip("IDLE"));
    EXPECT_NEAR(Clip("Idle")->GetPlayLength(), 2.2f, 0.01f);
    EXPECT_TRUE(Log.Warnings.empty());
}

TEST_F(SkeletalAssetTest, TheReferencePoseLandsWhereTheStaticImportDoes)
{
    const USkeletalMesh* Mesh = Figure();
    ASSERT_NE(Mesh, nullptr);
    const UStaticMesh* Static = ImportStaticMeshFromGltf(
        FPaths::ProjectContentDir() + "VordelDemo/Skin/SK_TestFigure.gltf", "Static");
    ASSERT_NE(Static, nullptr);
    ASSERT_EQ(Static->GetPositions().size(), Mesh->Positions.size());
    EXPECT_EQ(Static->GetIndices(), Mesh->Indices);
    std::vector<FVector> Points, Normals;
    Mesh->Skin(Mesh->GetRefSkeleton().ToComponentSpace(Mesh->GetRefSkeleton().GetRefBonePose()), Points,
               Normals);
    double Worst = 0.0;
    for (size_t I = 0; I < Points.size(); ++I)
    {
        EXPECT_EQ(Static->GetPositions()[I], Mesh->Positions[I]);
        Worst = std::max(Worst, (Points[I] - Mesh->Positions[I]).Size());
    }
    EXPECT_LT(Worst, 1e-3);
    EXPECT_NEAR(Mesh->GetBounds().Min.Z, 0.0, 1.0);
    EXPECT_NEAR(Mesh->GetBounds().Max.Z, 176.0, 6.0);
}

TEST_F(SkeletalAssetTest, BonesStandInOurAxesParentFirst)
{
    const USkeletalMesh* Mesh = Figure();
    ASSERT_NE(Mesh, nullptr);
    const FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
    ASSERT_GT(Skeleton.GetNum(), 0);
    EXPECT_EQ(Skeleton.GetRefBoneInfo()[0].Name, FName("Hips"));
    for (int32 Bone = 0; Bone < Skeleton.GetNum(); ++Bone)
    {
        EXPECT_LT(Skeleton.GetParentIndex(Bone), Bone);
        EXPECT_EQ(Skeleton.GetParentIndex(Bone) < 0, Bone == 0);
    }
    const std::vector<FTransform> Rest = Skeleton.ToComponentSpace({});
    EXPECT_NEAR(BoneAt(Rest, "Hips").Z, 95.0, 1.0);
    EXPECT_NEAR(BoneAt(Rest, "Head").Z, 150.0, 1.0);
    EXPECT_GT(BoneAt(Rest, "RightHand").Y, 20.0) << "his right hand is on our +Y";
    EXPECT_LT(BoneAt(Rest, "LeftHand").Y, -20.0);
    EXPECT_GT(BoneAt(Rest, "headfront").X - BoneAt(Rest, "Head").X, 10.0) << "the face looks along +X";
    EXPECT_EQ(Skeleton.FindBoneIndex(FName("NoSuchBone")), -1);
}

TEST_F(SkeletalAssetTest, ClipsSampleIntoPosesThatSkinTheMesh)
{
    const USkeletalMesh* Mesh = Figure();
    ASSERT_NE(Mesh, nullptr);
    const FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
    // The idle loop ends where it starts.
    const UAnimSequence* Idle = Clip("Idle");
    ASSERT_NE(Idle, nullptr);
    const std::vector<FTransform> First = Skeleton.ToComponentSpace(Idle->SamplePose(Skeleton, 0.f));
    const std::vector<FTransform> Last =
        Skeleton.ToComponentSpace(Idle->SamplePose(Skeleton, Idle->GetPlayLength()));
    for (size_t I = 0; I < First.size(); ++I)
    {
        EXPECT_LT((First[I].GetLocation() - Last[I].GetLocation()).Size(), 0.05);
    }
    // Times past the clip hold its ends.
    const std::vector<FTransform> Past = Skeleton.ToComponentSpace(Idle->SamplePose(Skeleton, 99.f));
    EXPECT_LT((BoneAt(Past, "RightHand") - BoneAt(Last, "RightHand")).Size(), 1e-6);
    // The overhead chop reaches ahead and low at contact: rotations come through in our axes.
    const UAnimSequence* Chop = Clip("Attack3");
    ASSERT_NE(Chop, nullptr);
    const std::vector<FTransform> Contact = Skeleton.ToComponentSpace(Chop->SamplePose(Skeleton, 0.36f));
    EXPECT_GT(BoneAt(Contact, "RightHand").X - BoneAt(Contact, "Spine02").X, 30.0);
    // At the end of the death clip he lies on the deck.
    const UAnimSequence* Death = Clip("Death");
    ASSERT_NE(Death, nullptr);
    std::vector<FVector> Points, Normals;
    Mesh->Skin(Skeleton.ToComponentSpace(Death->SamplePose(Skeleton, Death->GetPlayLength())), Points,
               Normals);
    FBox Lying(Points[0], Points[0]);
    for (const FVector& P : Points)
    {
        Lying += P;
    }
    EXPECT_LT(Lying.Max.Z, 70.0);
    EXPECT_GT(Lying.Min.Z, -10.0);
    EXPECT_EQ(Normals.size(), Points.size());
}
} // namespace

// A file material's picture, roughness and metalness reach the mesh's material; without the imported
// material's shader the plain shape material stands in.
TEST_F(SkeletalAssetTest, ImportedMaterialsWearTheFilesPictureNearestFiltered)
{
    EXPECT_EQ(Figure()->GetMaterial(0)->GetBaseMaterial(), UMaterial::GetDefaultMaterial());
    const std::filesystem::path Real = RepoRoot() / "Content";
    const std::filesystem::path Content = FPaths::ProjectContentDir();
    std::filesystem::create_directories(Content / "Shaders");
    std::filesystem::copy_file(Real / "Shaders/ImportedMaterial.glsl",
                               Content / "Shaders/ImportedMaterial.glsl");
    std::filesystem::copy_file(Content / "VordelDemo/Skin/SM_TestSword.gltf",
                               Content / "VordelDemo/Skin/SM_TestBlade.gltf");
    UStaticMesh* Blade = LoadObject<UStaticMesh>(nullptr, "/Game/VordelDemo/Skin/SM_TestBlade");
    ASSERT_NE(Blade, nullptr);
    ASSERT_FALSE(Blade->StaticMaterials.empty());
    UMaterialInterface* Material = Blade->StaticMaterials[0].Get();
    ASSERT_NE(Material, nullptr);
    EXPECT_EQ(Material->GetBaseMaterial()->GetName(), "ImportedMaterial");
    UTexture* Picture = Material->GetTextureParameterValue("BaseColorTexture");
    ASSERT_NE(Picture, nullptr);
    EXPECT_EQ(Cast<UTexture2D>(Picture)->Filter, TF_Nearest);
    float Roughness = 0.f;
    EXPECT_TRUE(Material->GetScalarParameterValue("RoughnessFactor", Roughness));
    EXPECT_GT(Roughness, 0.f);
}

// The player figure's cloth and metal are two primitives with two file materials: each becomes a
// section in its own slot, so the metal keeps its own material instead of wearing the cloth's.
TEST_F(SkeletalAssetTest, EachFileMaterialBecomesASectionInItsOwnSlot)
{
    USkeletalMesh* Mesh = Figure();
    ASSERT_NE(Mesh, nullptr);
    const std::vector<FStaticMeshSection> Sections = Mesh->GetSections();
    ASSERT_EQ(Sections.size(), 2u);
    ASSERT_EQ(Mesh->Materials.size(), 2u);
    int32 Next = 0;
    for (size_t I = 0; I < Sections.size(); ++I)
    {
        EXPECT_EQ(Sections[I].MaterialIndex, static_cast<int32>(I));
        EXPECT_EQ(Sections[I].FirstIndex, Next);
        EXPECT_GT(Sections[I].NumIndices, 0);
        EXPECT_EQ(Sections[I].NumIndices % 3, 0);
        Next += Sections[I].NumIndices;
    }
    EXPECT_EQ(Next, static_cast<int32>(Mesh->Indices.size()));
    EXPECT_NE(Mesh->GetMaterial(0), Mesh->GetMaterial(1));

    // A mesh made without sections draws whole in slot 0.
    USkeletalMesh* Plain = NewObject<USkeletalMesh>();
    Plain->Indices = {0, 1, 2, 2, 1, 3};
    const std::vector<FStaticMeshSection> Whole = Plain->GetSections();
    ASSERT_EQ(Whole.size(), 1u);
    EXPECT_EQ(Whole[0].NumIndices, 6);
    EXPECT_EQ(Whole[0].MaterialIndex, 0);
}

// Each bone keeps the box of the places of the vertices it moves, which bounds the mesh under any pose
// only while every vertex is a weighted mean of its bones' maps; otherwise no boxes are kept.
TEST(SkeletalBoneBoundsTest, EachBoneBoundsWhatItMovesWhileEveryVertexIsAMeanOfItsBones)
{
    const struct
    {
        const char* Which;
        std::array<uint8, 4> Bones;
        std::array<float, 4> Weights;
        bool bBoxes;
    } Cases[] = {
        {"shared between two bones", {1, 2, 0, 0}, {0.25f, 0.75f, 0.f, 0.f}, true},
        {"weights short of one", {1, 2, 0, 0}, {0.25f, 0.5f, 0.f, 0.f}, false},
        {"a negative weight beside ones adding up to one", {1, 2, 1, 0}, {0.75f, 0.25f, -0.25f, 0.f}, false},
        {"a bone past the skeleton", {1, 3, 0, 0}, {0.5f, 0.5f, 0.f, 0.f}, false},
    };
    for (const auto& Case : Cases)
    {
        USkeletalMesh* Mesh = NewObject<USkeletalMesh>();
        Mesh->RefSkeleton.Bones = {{FName("Root"), -1}, {FName("Left"), 0}, {FName("Right"), 0}};
        Mesh->RefSkeleton.RefPose = {FTransform::Identity, FTransform::Identity, FTransform::Identity};
        Mesh->Positions = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 100, 0)};
        Mesh->Indices = {0, 1, 2};
        // The first two vertices follow the left bone alone; the case's weights go on the third.
        Mesh->BoneIndices = {{1, 0, 0, 0}, {1, 0, 0, 0}, Case.Bones};
        Mesh->BoneWeights = {{1.f, 0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}, Case.Weights};
        Mesh->FinishImport();
        const std::vector<FBox>& Boxes = Mesh->GetBoneBounds();
        ASSERT_EQ(!Boxes.empty(), Case.bBoxes) << Case.Which;
        if (Case.bBoxes)
        {
            EXPECT_FALSE(Boxes[0].bIsValid) << Case.Which;
            EXPECT_EQ(Boxes[1].Min, FVector(0, 0, 0)) << Case.Which;
            EXPECT_EQ(Boxes[1].Max, FVector(100, 100, 0)) << Case.Which;
            EXPECT_EQ(Boxes[2].Min, FVector(0, 100, 0)) << Case.Which;
            EXPECT_EQ(Boxes[2].Max, FVector(0, 100, 0)) << Case.Which;
        }
    }
}
