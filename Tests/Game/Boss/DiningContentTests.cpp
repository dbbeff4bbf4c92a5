// The supper's content as shipped: the five side-view pictures at the sizes the flat supper view cuts
// them by, each mother frame's fork tip on the pixel the view draws it at, and the mother's figures
// and forks in the visual slots as the room, the lady and the giant read them.
#include "TestSupport.h"

#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalAssets.h"
#include "Kit/VordelVisuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
const std::string Art = "/Game/VordelDemo/Art/Dining2D/";

double Largest(const FVector& V)
{
    return std::max({V.X, V.Y, V.Z});
}

UTexture2D* Picture(const std::string& Name)
{
    return LoadObject<UTexture2D>(nullptr, Art + Name + "." + Name);
}

class DiningContentTest : public ::testing::Test
{
protected:
    void SetUp() override { Visuals = NewObject<UVordelVisuals>(); }
    void TearDown() override { UObject::FreeObject(Visuals); }

    FVordelVisualSlot Slot(const char* Name)
    {
        FVordelVisualSlot Out;
        EXPECT_TRUE(Visuals->FindSlot(Name, Out)) << Name;
        return Out;
    }

    // The bone's place (cm, the figure's own frame) in the clip at Seconds.
    FVector BoneAt(const USkeletalMesh* Mesh, const UAnimSequence* Clip, const char* Bone, float Seconds)
    {
        const FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
        const int32 Index = Skeleton.FindBoneIndex(Bone);
        EXPECT_GE(Index, 0) << Bone;
        if (Index < 0)
        {
            return FVector::ZeroVector;
        }
        return Skeleton.ToComponentSpace(Clip->SamplePose(Skeleton, Seconds))[static_cast<size_t>(Index)]
            .GetLocation();
    }

    UVordelVisuals* Visuals = nullptr;
};
} // namespace

TEST_F(DiningContentTest, ThePicturesLoadAtTheSizesTheFlatViewCutsThemBy)
{
    const struct
    {
        const char* Name;
        int32 Width, Height;
    } Pictures[] = {{"T_Dining2D_Room", 1312, 511},
                    {"T_Dining2D_Props", 2148, 560},
                    {"T_Dining2D_Table", 2400, 528},
                    {"T_Dining2D_Mother", 3600, 460},
                    {"T_Dining2D_MotherFork", 3600, 460}};
    for (const auto& Expected : Pictures)
    {
        SCOPED_TRACE(Expected.Name);
        const UTexture2D* Texture = Picture(Expected.Name);
        ASSERT_NE(Texture, nullptr);
        EXPECT_EQ(Texture->GetSizeX(), Expected.Width);
        EXPECT_EQ(Texture->GetSizeY(), Expected.Height);
    }
    // The table's top is the floor line of the fight: its cloth is solid under row 352 and the picture
    // is clear above its laid things at the top.
    const UTexture2D* Table = Picture("T_Dining2D_Table");
    ASSERT_NE(Table, nullptr);
    const auto Alpha = [Table](int32 X, int32 Y) { return Table->Pixels[static_cast<size_t>(Y * 2400 + X)].A; };
    for (int32 X = 0; X < 2400; X += 97)
    {
        EXPECT_EQ(Alpha(X, 360), 255) << X;
        EXPECT_EQ(Alpha(X, 0), 0) << X;
    }
}

TEST_F(DiningContentTest, EachMotherFrameDrawsHerAndHerForkWithTheTipOnItsPixel)
{
    // Pixels from the frame's anchor (240, 400), by frame, where the flat view puts the fork's tip.
    const int32 Tips[9][2] = {{-90, 59},   {-121, 59}, {-153, 59}, {-148, -180}, {-147, -186},
                              {-203, 29},  {-202, 33}, {-64, -116}, {-24, -150}};
    const UTexture2D* Mother = Picture("T_Dining2D_Mother");
    const UTexture2D* Fork = Picture("T_Dining2D_MotherFork");
    ASSERT_TRUE(Mother && Fork);
    ASSERT_EQ(Fork->GetSizeX() * Fork->GetSizeY(), static_cast<int32>(Fork->Pixels.size()));
    const auto Opaque = [](const UTexture2D* Texture, int32 X, int32 Y)
    {
        return X >= 0 && Y >= 0 && X < Texture->GetSizeX() && Y < Texture->GetSizeY() &&
               Texture->Pixels[static_cast<size_t>(Y * Texture->GetSizeX() + X)].A > 0;
    };
    for (int32 Frame = 0; Frame < 9; ++Frame)
    {
        SCOPED_TRACE(Frame);
        const int32 TipX = 400 * Frame + 240 + Tips[Frame][0];
        const int32 TipY = 400 + Tips[Frame][1];
        int32 Near = 0;
        for (int32 Y = TipY - 2; Y <= TipY + 2; ++Y)
        {
            for (int32 X = TipX - 2; X <= TipX + 2; ++X)
            {
                Near += Opaque(Fork, X, Y) ? 1 : 0;
            }
        }
        EXPECT_GT(Near, 0) << "no fork at the tip's pixel";
        // Her body fills the frame's upper middle; her fork lies inside her own frame.
        int32 Body = 0, ForkOutside = 0;
        for (int32 Y = 0; Y < 460; Y += 4)
        {
            for (int32 X = 400 * Frame; X < 400 * Frame + 400; X += 4)
            {
                Body += Opaque(Mother, X, Y) ? 1 : 0;
            }
            ForkOutside += Opaque(Fork, 400 * Frame, Y) + Opaque(Fork, 400 * Frame + 399, Y);
        }
        EXPECT_GT(Body, 800);
        EXPECT_EQ(ForkOutside, 0);
    }
}

TEST_F(DiningContentTest, TheMothersFiguresCarryTheBonesAndClipsTheSupperReads)
{
    for (const char* Figure : {"Dining.Mother", "Boss.Giant.Mother", "Boss.Giant.Mother.Stagger"})
    {
        SCOPED_TRACE(Figure);
        const USkeletalMesh* Mesh = Cast<USkeletalMesh>(Visuals->LoadMesh(Figure));
        ASSERT_NE(Mesh, nullptr);
        for (const char* Bone : {"Hips", "Spine", "Spine02", "RightForeArm", "RightHand"})
        {
            EXPECT_GE(Mesh->GetRefSkeleton().FindBoneIndex(Bone), 0) << Bone;
        }
    }
    for (const char* Clip : {"Dining.Mother.Anim", "Boss.Giant.Mother.Anim", "Boss.Giant.Mother.Stagger.Anim"})
    {
        SCOPED_TRACE(Clip);
        const FVordelVisualSlot Row = Slot(Clip);
        const UAnimSequence* Sequence = Cast<UAnimSequence>(Visuals->LoadMesh(Clip));
        ASSERT_NE(Sequence, nullptr);
        const float End = Row.End > 0 ? Row.End : Sequence->GetPlayLength();
        EXPECT_LE(Row.Start, Row.Time);
        EXPECT_LE(Row.Time, End);
        EXPECT_LE(End, Sequence->GetPlayLength() + 1e-3f);
    }
    // The standing mother: feet on the floor, 170 cm tall, facing +Y so that the lady, set down
    // unrotated across the table, faces the fight; the giant turns her onto its own +X.
    const USkeletalMesh* Standing = Cast<USkeletalMesh>(Visuals->LoadMesh("Boss.Giant.Mother"));
    const UAnimSequence* Stab = Cast<UAnimSequence>(Visuals->LoadMesh("Boss.Giant.Mother.Anim"));
    ASSERT_TRUE(Standing && Stab);
    EXPECT_NEAR(Standing->GetBounds().Min.Z, 0.0, 2.0);
    EXPECT_NEAR(Standing->GetBounds().Max.Z - Standing->GetBounds().Min.Z, 172.0, 8.0);
    const FVordelVisualSlot Giant = Slot("Boss.Giant.Mother");
    EXPECT_NEAR(Giant.Rotation.Yaw, -90.0, 1e-3);
    // Staggered she shrinks to Vordel's 300 cm in Vordel's place.
    const FVordelVisualSlot Stagger = Slot("Boss.Giant.Mother.Stagger");
    EXPECT_NEAR(Stagger.Scale * Standing->GetBounds().Max.Z, 300.0, 15.0);
    EXPECT_NEAR(Stagger.Rotation.Yaw, Giant.Rotation.Yaw, 1e-3);
    const FVordelVisualSlot Anim = Slot("Boss.Giant.Mother.Anim");
    const FVector Raised = BoneAt(Standing, Stab, "RightHand", Anim.Start);
    const FVector Contact = BoneAt(Standing, Stab, "RightHand", Anim.Time);
    EXPECT_GT(Contact.Y, 30.0) << Contact.ToString();
    EXPECT_GT(Raised.Z, Contact.Z);
    // As the giant her chest stands far over the table, 1920 cm above her floor at her scale.
    EXPECT_GT(BoneAt(Standing, Stab, "Spine02", Anim.Time).Z * Giant.Scale - 1920.0, 500.0);
    // The lady stands 2500 cm back from the room's middle on its floor; leaning in, her fork reaches
    // the lane on the table top (800 cm the other side) within three times its own length.
    const UStaticMesh* Weapon = Cast<UStaticMesh>(Visuals->LoadMesh("Boss.Giant.Mother.Weapon"));
    ASSERT_NE(Weapon, nullptr);
    const FVordelVisualSlot WeaponSlot = Slot("Boss.Giant.Mother.Weapon");
    const double ForkCm = 2.0 * Largest(Weapon->GetBounds().GetExtent());
    const FVector Hand = FVector(0, -2500, -1920) + Contact * Giant.Scale;
    EXPECT_LT((FVector(0, 800, 0) - Hand).Size(), 3.0 * WeaponSlot.Scale * ForkCm) << Hand.ToString();
}

TEST_F(DiningContentTest, TheForksSitOnTheirPivotsAsTheirHoldersReadThem)
{
    // Her fork leaves the hand along +X from its grip: its bounds start at the grip.
    const UStaticMesh* Weapon = Cast<UStaticMesh>(Visuals->LoadMesh("Boss.Giant.Mother.Weapon"));
    ASSERT_NE(Weapon, nullptr);
    EXPECT_NEAR(Weapon->GetBounds().Min.X, 0.0, 0.1);
    EXPECT_NEAR(Weapon->GetBounds().Max.X, 2.0 * Largest(Weapon->GetBounds().GetExtent()), 0.1);
    EXPECT_EQ(Slot("Boss.Giant.Mother.Weapon").Bone, "RightHand");
    // The supper's fork hangs from its pivot: handle at the pivot, tines down by the length the stage
    // reads off the mesh (its largest scale by its bounds' largest extent).
    const FVordelVisualSlot Supper = Slot("Boss.SupperFork");
    const UStaticMesh* Fork = LoadObject<UStaticMesh>(nullptr, Supper.Asset);
    ASSERT_NE(Fork, nullptr);
    const double Length = Supper.Scale * 2.0 * Largest(Fork->GetBounds().GetExtent());
    const FTransform Placed(Supper.Rotation, Supper.Offset, FVector(Supper.Scale));
    const FVector Handle = Placed.TransformPosition(FVector(0, 0, Fork->GetBounds().Min.Z));
    const FVector Tines = Placed.TransformPosition(FVector(0, 0, Fork->GetBounds().Max.Z));
    EXPECT_NEAR(Handle.Z, 0.0, 1.0);
    EXPECT_NEAR(Tines.Z, -Length, 1.0);
    EXPECT_GT(Length, 700.0);
    // Her B17 fork stands on its pivot where the placeholder bar stood, 20 to 620 cm up.
    const FVordelVisualSlot Boss = Slot("Boss.Fork");
    const FTransform Held(Boss.Rotation, Boss.Offset, FVector(Boss.Scale));
    EXPECT_NEAR(Held.TransformPosition(FVector(0, 0, Fork->GetBounds().Min.Z)).Z, 20.0, 1.0);
    EXPECT_NEAR(Held.TransformPosition(FVector(0, 0, Fork->GetBounds().Max.Z)).Z, 620.0, 2.0);
}
