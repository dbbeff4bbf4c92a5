// The prop kit: shapes, pivots, swings, lights, glow planes and blockers of the prop base; the kit's
// materials, pictures, mipmaps and glow motes; visual slots; and the gray-box room drawn offscreen.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Kit/VordelPropKit.h"
#include "Kit/VordelVisuals.h"
#include "Render/PostProcessVolume.h"
#include "Render/Screenshots.h"
#include "Render/TextureMips.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Each test gets a fixture object of its own, and with it a fresh folder, run and slot table, so
// rows added by one test are not there for the next.
class PropKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Nowhere"});
        Run.Frames(1);
        // Borrowed from the run's game instance, so it is null until this line and must not be
        // used after Run is gone. The run has to be started first, because the game instance is
        // asked for the subsystem.
        Visuals = Run.GameInstance()->GetSubsystem<UVordelVisuals>();
    }
    AVordelPropActor* Spawn(const FVector& Location = FVector::ZeroVector)
    {
        return Run.World()->SpawnActor<AVordelPropActor>(Location);
    }
    // A slot row added before the table is first read stays in front of the file's rows.
    void AddSlot(const std::string& Name, const std::string& Asset, float Scale = 1.f,
                 const FVector& Offset = FVector::ZeroVector)
    {
        // Nothing looks for a row of the same name: a second one simply goes in behind the first.
        // The test on duplicate names needs just that.
        FVordelVisualSlot Slot;
        Slot.Slot = Name;
        Slot.Asset = Asset;
        Slot.Scale = Scale;
        Slot.Offset = Offset;
        Visuals->Slots.push_back(Slot);
    }

    // The order of these two matters: Run is built from Saved.Path, members are built in the order
    // they are declared, and they are destroyed in reverse, so the folder outlives the run that
    // writes to it.
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    UVordelVisuals* Visuals = nullptr;
};

TEST_F(PropKitTest, ABeamRunsFromPointToPoint)
{
    // The beam is a 100 cm cube stretched along its X axis. From (0, 0, 0) to (300, 0, 400) it is
    // 500 cm long, so X scales by 5, and the thickness of 20 gives 0.2 on the other two. It sits
    // at the midpoint, since the cube's pivot is its centre, and its forward axis is the offset
    // divided by 500.
    UStaticMeshComponent* Beam =
        Spawn()->AddBeam(FVector(0, 0, 0), FVector(300, 0, 400), 20, FLinearColor::White);
    EXPECT_TRUE(Beam->GetRelativeLocation().Equals(FVector(150, 0, 200)));
    EXPECT_TRUE(Beam->GetRelativeScale3D().Equals(FVector(5, 0.2, 0.2)));
    EXPECT_TRUE(Beam->GetForwardVector().Equals(FVector(0.6, 0, 0.8), 1e-6));
}

TEST_F(PropKitTest, GlowPlanesStandOrLieAndStayOutOfTheParts)
{
    // Both cases ask for the same 200 by 50 plane. Lying flat, the width goes to X and the scale
    // is (2, 0.5). Standing, a pitch of 90 turns the plane's X axis upright, so X has to carry the
    // height of 50 and Y the width of 200, which swaps the two scales.
    struct FCase
    {
        bool bFlat;
        FRotator Rotation;
        FVector Scale;
    };
    for (const FCase& Case : {FCase{false, FRotator(90, 0, 0), FVector(0.5, 2, 1)},
                              FCase{true, FRotator(0, 0, 0), FVector(2, 0.5, 1)}})
    {
        AVordelPropActor* Prop = Spawn();
        UStaticMeshComponent* Plane = Prop->AddGlowPlane(FVector(0, 0, 100), FVector2D(200, 50),
                                                         FLinearColor::Red, 2, 0.5f, Case.bFlat, true);
        ASSERT_NE(Plane, nullptr) << "the glow material loads from Content/Shaders";
        EXPECT_TRUE(Plane->GetRelativeRotation().Equals(Case.Rotation)) << Case.bFlat;
        EXPECT_TRUE(Plane->GetRelativeScale3D().Equals(Case.Scale)) << Case.bFlat;
        // Parts is the list that tinting and slot visuals work through, so a plane kept out of it
        // is not recoloured or hidden along with the prop's boxes.
        EXPECT_TRUE(Prop->Parts.empty());
        EXPECT_FLOAT_EQ(Plane->GetMaterial(0)->GetScalarParameterValue("Intensity"), 2.f);
        EXPECT_FALSE(Plane->CastShadow);
    }
}

TEST_F(PropKitTest, ABlockerBlocksUnseenAndUntinted)
{
    // One ordinary box and one blocker share the prop, so the tint has something to change and
    // something to pass over. Only the box is counted in Parts.
    AVordelPropActor* Prop = Spawn();
    Prop->AddBox(FVector::ZeroVector, FVector(100), FLinearColor::Red);
    UStaticMeshComponent* Blocker = Prop->AddBlocker(FVector(0, 0, 200), FVector(50));
    Prop->SetPartsTint(FLinearColor::Green);
    EXPECT_EQ(Prop->Parts.size(), 1u);
    EXPECT_FALSE(Blocker->IsVisible());
    EXPECT_EQ(Blocker->GetCollisionProfileName(), FName("BlockAll"));
    // Hiding a component must not switch its collision off, so the enabled state is checked as
    // well as the profile's name.
    EXPECT_NE(Blocker->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    // The blocker keeps its black after the green tint, while the box below has turned green,
    // which shows that the tint did run.
    EXPECT_TRUE(Blocker->GetMaterial(0)->GetVectorParameterValue("Color").Equals(FLinearColor::Black));
    EXPECT_TRUE(Prop->Parts[0]->GetMaterial(0)->GetVectorParameterValue("Color").Equals(FLinearColor::Green));
}

TEST_F(PropKitTest, ShapesComeFromTheirKindAndAnyOtherValueIsACube)
{
    AVordelPropActor* Prop = Spawn();
    EXPECT_EQ(Prop->GetShapeMesh(EVordelPropShape::Cone), Prop->ConeMesh.Get());
    // A number cast to the enum, such as one from stored data, may match no shape. It has to give
    // the cube and not a null mesh.
    EXPECT_EQ(Prop->GetShapeMesh(static_cast<EVordelPropShape>(7)), Prop->CubeMesh.Get());
    UStaticMeshComponent* Cylinder = Prop->AddCylinder(FVector::ZeroVector, 40, 300, FLinearColor::White);
    // The 40 is a diameter, not a radius: over the 100 cm mesh it scales to 0.4, where a radius
    // would give 0.8. The height of 300 scales to 3.
    EXPECT_TRUE(Cylinder->GetRelativeScale3D().Equals(FVector(0.4, 0.4, 3)));
    EXPECT_EQ(Cylinder->GetStaticMesh(), Prop->CylinderMesh.Get());
    EXPECT_EQ(Prop->AddCone(FVector::ZeroVector, 40, 60, FLinearColor::White)->GetCollisionEnabled(),
              ECollisionEnabled::NoCollision);
}

TEST_F(PropKitTest, LightsTakeTheirConesAndTheDownLightLooksDown)
{
    AVordelPropActor* Prop = Spawn();
    // The position passed in is the point below the lamp: the light itself hangs 500 cm over it
    // and is turned to face straight down. The inner cone follows from the angle of 30 as 0.55 of
    // it, which is 16.5.
    USpotLightComponent* Down = Prop->AddDownLight(FVector(0, 0, 0), 500, 800, 30, FLinearColor::White);
    EXPECT_TRUE(Down->GetRelativeLocation().Equals(FVector(0, 0, 500)));
    EXPECT_TRUE(Down->GetForwardVector().Equals(FVector(0, 0, -1), 1e-6));
    EXPECT_FLOAT_EQ(Down->AttenuationRadius, 800.f);
    EXPECT_NEAR(Down->InnerConeAngle, 16.5f, 1e-4);
    EXPECT_TRUE(Down->CastShadows);
    UPointLightComponent* Point =
        Prop->AddPointLight(FVector(10, 0, 0), 50, 300, FLinearColor(1, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(Point->Intensity, 50.f);
    EXPECT_NEAR(Point->GetLightColor().G, 0.5f, 0.01f);
}

TEST_F(PropKitTest, ASwingSwaysItsPivotWithTheWorldClock)
{
    AVordelPropActor* Prop = Spawn();
    // A prop does not tick until it has a swing, so props that stand still cost nothing each
    // frame. AddSwing turns the tick on.
    EXPECT_FALSE(Prop->IsActorTickEnabled());
    USceneComponent* Hinge = Prop->AddPivot(FVector(0, 0, 100), nullptr, FRotator(0, 10, 0));
    // A swing without a pivot is dropped and leaves no entry, which is why the swing of zero
    // period added later is found at index 1.
    Prop->AddSwing(nullptr, FRotator(0, 30, 0), 2.f);
    EXPECT_TRUE(Prop->Swings.empty());
    Prop->AddSwing(Hinge, FRotator(0, 30, 0), 2.f, 0.5f);
    Prop->AddSwing(Prop->AddPivot(FVector::ZeroVector), FRotator(10, 0, 0), 0.f);
    EXPECT_TRUE(Prop->IsActorTickEnabled());
    // The period divides the clock in the sine, so zero is raised to 0.05 seconds when the swing
    // is added.
    EXPECT_FLOAT_EQ(Prop->Swings[1].PeriodSeconds, 0.05f);
    Run.Frames(17);
    // The angle is worked out from the world's clock and not summed up frame by frame, so the test
    // reads the same clock and does not depend on how long the 17 frames took.
    const double T = Run.World()->GetTimeSeconds();
    // The pivot's own yaw of 10 stays the middle of the sway, and the 0.5 is a head start in
    // seconds. With a period of 2, a clock of 0 would give sin(pi / 2) = 1 and a yaw of 40, and
    // half a second later it would be back at 10.
    EXPECT_NEAR(Hinge->GetRelativeRotation().Yaw, 10 + 30 * std::sin((T + 0.5) * 2 * UE_PI / 2), 1e-3);
}

TEST_F(PropKitTest, AssetPartsNeedTheirSlotAndMirrorThroughTheirPivot)
{
    AddSlot("Test.Ball", "/Engine/BasicShapes/Sphere");
    AVordelPropActor* Prop = Spawn();
    // The count is taken before the failing call, to show that a missing slot leaves no stray
    // pivot or empty mesh on the prop.
    const size_t Before = Prop->GetComponents().size();
    EXPECT_EQ(Prop->AddAssetPart("Test.Missing", FVector::ZeroVector, FRotator::ZeroRotator), nullptr);
    EXPECT_EQ(Prop->GetComponents().size(), Before);
    UStaticMeshComponent* Part =
        Prop->AddAssetPart("test.ball", FVector(0, 0, 50), FRotator::ZeroRotator, nullptr, true);
    ASSERT_NE(Part, nullptr);
    // The mirror is a Y scale of -1 on the pivot the part hangs from, not on the part, so the
    // part's own offset is mirrored with it. The slot is also found here by a name in other letter
    // case.
    EXPECT_TRUE(Part->GetAttachParent()->GetRelativeScale3D().Equals(FVector(1, -1, 1)));
    EXPECT_EQ(Part->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_TRUE(Prop->Parts.empty());
}

TEST_F(PropKitTest, ASlotVisualHidesThePartsBeforeAndAfterIt)
{
    AddSlot("Test.Crate", "/Engine/BasicShapes/Sphere", 2.f, FVector(0, 0, 50));
    // The slot is applied during the spawn, after the box has been added, so the box already in
    // Parts has to be hidden afterwards.
    AVordelPropActor* Prop = VordelPropKit::SpawnPropBox(Run.World(), FVector(0, 0, 0), FVector(100),
                                                         FLinearColor::White, "Test.Crate", 0);
    ASSERT_NE(Prop, nullptr);
    ASSERT_TRUE(Prop->bSlotVisualApplied);
    EXPECT_FALSE(Prop->Parts[0]->IsVisible());
    UStaticMeshComponent* Slot = Prop->SlotMesh.Get();
    ASSERT_NE(Slot, nullptr);
    EXPECT_EQ(Slot->GetStaticMesh(), LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Sphere"));
    EXPECT_TRUE(Slot->GetRelativeScale3D().Equals(FVector(2)));
    EXPECT_TRUE(Slot->GetRelativeLocation().Equals(FVector(0, 0, 50)));
    // Once a slot visual is in place, a part added later is hidden as it is made; otherwise it
    // would show through the slot's mesh.
    EXPECT_FALSE(Prop->AddBox(FVector::ZeroVector, FVector(10), FLinearColor::White)->IsVisible());
    AVordelPropActor* Plain = VordelPropKit::SpawnPropBox(Run.World(), FVector(0, 0, 0), FVector(100),
                                                          FLinearColor::White, "Test.Nope", 0);
    // A name with no row in the table is no failure: the prop keeps its gray box in sight.
    EXPECT_FALSE(Plain->bSlotVisualApplied);
    EXPECT_TRUE(Plain->Parts[0]->IsVisible());
}

TEST_F(PropKitTest, ASkinnedSlotStandsAsAFigurePlayingItsAnimSlot)
{
    const std::string Figure = "/Game/VordelDemo/Art/Characters/Player/SK_VordelPlayer";
    AddSlot("Test.Sitter", Figure, 0.5f, FVector(0, 0, 20));
    // The clip is found through a second row, whose name is the figure's slot name with ".Anim"
    // after it.
    AddSlot("Test.Sitter.Anim", Figure + ".Idle");
    AddSlot("Test.Statue", Figure);
    AddSlot("Test.Statue.Anim", "/Engine/BasicShapes/Cube");
    AVordelPropActor* Prop = VordelPropKit::SpawnPropBox(Run.World(), FVector::ZeroVector, FVector(100),
                                                         FLinearColor::White, "Test.Sitter", 0);
    ASSERT_TRUE(Prop->bSlotVisualApplied);
    USkeletalMeshComponent* Sitter = Prop->SlotFigure.Get();
    ASSERT_NE(Sitter, nullptr);
    // A slot fills either SlotMesh or SlotFigure, depending on the kind of asset it names, so code
    // that reads one of them must expect null.
    EXPECT_EQ(Prop->SlotMesh.Get(), nullptr);
    EXPECT_FALSE(Prop->Parts[0]->IsVisible());
    EXPECT_EQ(Sitter->GetAttachParent(), Prop->GetVisualRoot());
    EXPECT_EQ(Sitter->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_TRUE(Sitter->GetRelativeScale3D().Equals(FVector(0.5)));
    EXPECT_TRUE(Sitter->GetRelativeLocation().Equals(FVector(0, 0, 20)));
    EXPECT_EQ(Sitter->GetSingleNodeInstance()->GetAnimationAsset(),
              LoadObject<UAnimSequence>(nullptr, Figure + ".Idle"));
    EXPECT_TRUE(Sitter->IsPlaying());
    EXPECT_TRUE(Sitter->GetSingleNodeInstance()->IsLooping());

    // Its ".Anim" slot holds no clip: the figure stands in its reference pose.
    AVordelPropActor* Statue = VordelPropKit::SpawnPropBox(Run.World(), FVector::ZeroVector, FVector(100),
                                                           FLinearColor::White, "Test.Statue", 0);
    ASSERT_NE(Statue->SlotFigure.Get(), nullptr);
    EXPECT_FALSE(Statue->SlotFigure->IsPlaying());
}

TEST_F(PropKitTest, SetVisualSlotWaitsForBeginPlayAndAppliesOnce)
{
    AddSlot("Test.Ball", "/Engine/BasicShapes/Sphere");
    AddSlot("Test.Crate", "/Engine/BasicShapes/Cube");
    // A deferred actor has not begun play, so the slot name is only kept at first. Finishing the
    // spawn begins play, and that applies it.
    AVordelPropActor* Early =
        Run.World()->SpawnActorDeferred<AVordelPropActor>(nullptr, FTransform::Identity);
    Early->SetVisualSlot("Test.Ball");
    EXPECT_FALSE(Early->bSlotVisualApplied);
    Run.World()->FinishSpawningActor(Early, FTransform::Identity);
    ASSERT_TRUE(Early->bSlotVisualApplied);
    Early->SetVisualSlot("Test.Crate");
    // The second call changes the name but not the mesh, so after it VisualSlot can name a slot
    // other than the one on show.
    EXPECT_EQ(Early->VisualSlot, FName("Test.Crate"));
    EXPECT_EQ(Early->SlotMesh->GetStaticMesh(),
              LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Sphere"));

    AVordelPropActor* Late = Spawn();
    Late->SetVisualSlot("Test.Crate");
    ASSERT_TRUE(Late->bSlotVisualApplied);
    EXPECT_EQ(Late->SlotMesh->GetStaticMesh(), LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
}

TEST_F(PropKitTest, TheFirstSlotOfANameWinsAndUnloadableAssetsWarnEachTime)
{
    AddSlot("Dup", "/Engine/BasicShapes/Cube");
    // Same name in other letters: lookups ignore case and stop at the first match, so this row is
    // never reached.
    AddSlot("DUP", "/Engine/BasicShapes/Sphere");
    AddSlot("Broken", "/Game/VordelDemo/Meshes/SM_NotThere");
    FVordelVisualSlot Found;
    ASSERT_TRUE(Visuals->FindSlot("dup", Found));
    EXPECT_EQ(Found.Asset, "/Engine/BasicShapes/Cube");
    FLogRecorder Log;
    UStaticMeshComponent* Mesh = Spawn()->AddBox(FVector::ZeroVector, FVector(100), FLinearColor::White);
    UMaterialInterface* Before = Mesh->GetMaterial(0);
    EXPECT_FALSE(Visuals->ApplySlot(Mesh, "Broken"));
    EXPECT_FALSE(Visuals->ApplySlot(Mesh, "Broken"));
    // Two tries give two warnings, because a failed load is not remembered.
    EXPECT_EQ(Log.Count("is not a loadable static mesh"), 2);
    // A slot that fails to load must leave the component as it was, its material included.
    EXPECT_EQ(Mesh->GetMaterial(0), Before);
    EXPECT_EQ(Visuals->LoadMesh("Broken"), nullptr);
    EXPECT_EQ(Log.Count("failed to load"), 1);
    EXPECT_TRUE(Visuals->ApplySlot(Mesh, "Dup"));
    EXPECT_NE(Mesh->GetMaterial(0), Before) << "the slot's mesh shows its own material";
}

TEST_F(PropKitTest, KitMaterialsSetTheirParameters)
{
    UObject* Outer = Spawn();
    UMaterialInstanceDynamic* Water = VordelPropKit::MakeWaterMaterial(
        Outer, FVector2D(3, 4), 50, FLinearColor::Blue, FLinearColor::Green, FLinearColor::White);
    ASSERT_NE(Water, nullptr);
    // The flow is reduced to a direction: (3, 4) has length 5 and becomes (0.6, 0.8). The speed of
    // 50 cm is handed over in metres, as 0.5.
    EXPECT_TRUE(Water->GetVectorParameterValue("Flow").Equals(FLinearColor(0.6f, 0.8f, 0, 0)));
    EXPECT_FLOAT_EQ(Water->GetScalarParameterValue("Speed"), 0.5f);
    // A flow this short counts as none. Normalised, it would have become a full (1, 0) and set
    // still water moving.
    UMaterialInstanceDynamic* Still = VordelPropKit::MakeWaterMaterial(
        Outer, FVector2D(0.00001, 0), 0, FLinearColor::Blue, FLinearColor::Green, FLinearColor::White);
    EXPECT_TRUE(Still->GetVectorParameterValue("Flow").Equals(FLinearColor(0, 0, 0, 0)));
    // Without a texture the material is still made, as a near-black surface, and the glow of 3
    // that was asked for is dropped to 0.
    UMaterialInstanceDynamic* Image = VordelPropKit::MakeImageMaterial(Outer, nullptr, 3);
    ASSERT_NE(Image, nullptr);
    EXPECT_TRUE(Image->GetVectorParameterValue("Tint").Equals(FLinearColor(0.02f, 0.02f, 0.03f, 1)));
    EXPECT_FLOAT_EQ(Image->GetScalarParameterValue("Glow"), 0.f);
    EXPECT_EQ(VordelPropKit::MakePanelMaterial(Outer, "NoFolderName", 1, 1, FLinearColor::White, 0.5f),
              nullptr);
    EXPECT_EQ(VordelPropKit::LoadKitTexture("NoFolderName"), nullptr);
    EXPECT_NE(VordelPropKit::SpawnPostProcessVolume(Run.World(), 1.5f), nullptr);
    EXPECT_EQ(VordelPropKit::SpawnPostProcessVolume(nullptr, 1.5f), nullptr);
}

// Loose pictures are read from a project folder of the test's own.
class PropKitPictureTest : public PropKitTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the run starts in the real project folder. Only
        // then is the folder changed for the pictures.
        PropKitTest::SetUp();
        OldProject = FPaths::ProjectDir();
        FPaths::SetProjectDir(Project.Path);
    }
    // The project folder is static and outlives the fixture. Left as it is, it would send every
    // later test in this process to the temporary folder.
    void TearDown() override { FPaths::SetProjectDir(OldProject); }
    void WritePicture(const std::string& Name, int32 W, int32 H)
    {
        FCapturedFrame Frame;
        Frame.Width = W;
        Frame.Height = H;
        Frame.Pixels.assign(static_cast<size_t>(W) * H, FColor(200, 100, 50));
        // A failed ASSERT leaves only this helper, not the test that called it, which then goes on
        // without its picture.
        ASSERT_TRUE(FScreenshotWriter::WritePng(Project.Path + "/Content/" + Name, Frame));
    }
    FTempFolder Project;
    std::string OldProject;
};

TEST_F(PropKitPictureTest, FilePicturesLoadInAnyCaseOnceAndGetMipsWhenTheyCan)
{
    struct FCase
    {
        int32 W, H, Levels;
    };
    // Levels counts the full picture too. 256 by 64 halves down to 1 by 1 in 9 levels, and 4 by 1
    // in 3, the short side staying at 1. 300 by 200 is not a power of two and keeps its single
    // level, and 1 by 1 has nothing left to halve.
    for (const FCase& Case : {FCase{256, 64, 9}, FCase{4, 1, 3}, FCase{300, 200, 1}, FCase{1, 1, 1}})
    {
        const std::string Name = Str::Printf("Pictures/p%dx%d.png", Case.W, Case.H);
        WritePicture(Name, Case.W, Case.H);
        UTexture2D* Texture = VordelPropKit::LoadKitTexture("FiLe:" + Name);
        ASSERT_NE(Texture, nullptr) << Name;
        EXPECT_EQ(TextureMips::GetNumLevels(Texture), Case.Levels) << Name;
        EXPECT_EQ(Texture->Filter == TF_Trilinear, Case.Levels > 1) << Name;
        // Getting the same pointer shows that the picture was read once and kept, and that the
        // case of the prefix makes no second copy.
        EXPECT_EQ(VordelPropKit::LoadKitTexture("file:" + Name), Texture) << Name;
    }
    // This list leaves out the full picture, so entry 0 is already the half size: 2 wide, then 1.
    const auto* Mips = TextureMips::FindMips(VordelPropKit::LoadPictureFile("Pictures/p4x1.png"));
    ASSERT_NE(Mips, nullptr);
    EXPECT_EQ((*Mips)[0].SizeX, 2);
    EXPECT_EQ((*Mips)[1].SizeX, 1);
}

TEST_F(PropKitPictureTest, MipLevelsAverageFourTexelsRounded)
{
    UTexture2D* Texture = UTexture2D::CreateTransient(2, 2);
    // Each channel adds up to 3 over four texels. The average of 0.75 rounds to 1, while plain
    // integer division would give 0.
    Texture->Pixels = {FColor(0, 0, 0, 0), FColor(1, 1, 1, 1), FColor(1, 1, 1, 1), FColor(1, 1, 1, 1)};
    VordelPropKit::AddPictureMips(Texture);
    const auto* Mips = TextureMips::FindMips(Texture);
    ASSERT_NE(Mips, nullptr);
    ASSERT_EQ(Mips->size(), 1u);
    EXPECT_EQ((*Mips)[0].Pixels[0], FColor(1, 1, 1, 1));
}

TEST_F(PropKitPictureTest, MissingOrEscapingPicturesWarnAndAnswerNull)
{
    FLogRecorder Log;
    EXPECT_EQ(VordelPropKit::LoadPictureFile("Pictures/none.png"), nullptr);
    EXPECT_EQ(VordelPropKit::LoadPictureFile("Pictures/none.png"), nullptr);
    EXPECT_EQ(Log.Count("Loose picture missing or unreadable"), 2);
    // The file really is written, one folder above Content, so the null below comes from the
    // refusal and not from a missing file.
    WritePicture("../outside.png", 2, 2);
    EXPECT_EQ(VordelPropKit::LoadKitTexture("file:../outside.png"), nullptr);
    EXPECT_EQ(VordelPropKit::LoadKitTexture("file:/etc/passwd"), nullptr);
    EXPECT_EQ(Log.Count("Loose picture missing or unreadable"), 2) << "refused before any look";
    // Two warnings for the missing picture and one for each of the two refused paths.
    EXPECT_EQ(Log.Warnings.size(), 4u);
}

TEST_F(PropKitTest, TheSameSeedGivesTheSameSkyOfMotes)
{
    AVordelPropActor* Prop = Spawn();
    FVordelGlowMotes Motes;
    Motes.Centre = FVector(0, 0, 500);
    Motes.Count = 40;
    Motes.Seed = 2026;
    // Built twice from the same settings, since the seed alone must fix the places and the custom
    // data. The radius is left at its default, so the checks read it from Motes.
    UInstancedStaticMeshComponent* A = VordelPropKit::BuildGlowMotes(Prop, Prop->Root.Get(), Motes);
    UInstancedStaticMeshComponent* B = VordelPropKit::BuildGlowMotes(Prop, Prop->Root.Get(), Motes);
    ASSERT_NE(A, nullptr);
    ASSERT_EQ(A->GetInstanceCount(), 40);
    EXPECT_EQ(A->GetCustomData(), B->GetCustomData());
    for (int32 I = 0; I < 40; ++I)
    {
        FTransform TA, TB;
        A->GetInstanceTransform(I, TA);
        B->GetInstanceTransform(I, TB);
        EXPECT_TRUE(TA.Equals(TB));
        // Every mote lies on the sphere and faces its centre.
        EXPECT_NEAR((TA.GetLocation() - Motes.Centre).Size(), Motes.Radius, 0.01);
        // A mote's flat side is its local Z. Dividing the way to the centre by the radius gives a
        // unit vector, as the distance was just shown to equal the radius.
        const FVector Normal = TA.GetRotation().RotateVector(FVector(0, 0, 1));
        EXPECT_TRUE(Normal.Equals((Motes.Centre - TA.GetLocation()) / Motes.Radius, 1e-4));
        EXPECT_FLOAT_EQ(A->GetCustomDataValue(I, 5), 0.3f);
    }
    // No motes is a valid request and gives an empty component; only a missing parent gives null.
    Motes.Count = 0;
    UInstancedStaticMeshComponent* Empty = VordelPropKit::BuildGlowMotes(Prop, Prop->Root.Get(), Motes);
    ASSERT_NE(Empty, nullptr);
    EXPECT_EQ(Empty->GetInstanceCount(), 0);
    EXPECT_EQ(VordelPropKit::BuildGlowMotes(Prop, nullptr, Motes), nullptr);
}

// The whole game drawn offscreen at a small size: the room from the player's eyes, lit and in
// colour, and the flow's fade over it at the start.
TEST(GrayboxRenderTest, TheRoomIsDrawnLitAndTheFadeCoversItAtFirst)
{
    // An empty DISPLAY counts as none. The driver has to be chosen before the loop starts, as SDL
    // reads the variable when its video is initialised.
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    FTempFolder Saved;
    FEngineLoop Loop;
    Loop.PreInit({"-fps=60", "-ResX=320", "-ResY=180", "-SavedDir=" + Saved.Path,
                  "/Game/VordelDemo/Maps/M_Graybox?Scene=Nowhere"});
    Loop.Init();
    if (!GEngine->CanCapture())
    {
        // GTEST_SKIP returns from the test at once, so the loop is shut down before it.
        Loop.Exit();
        GTEST_SKIP() << "no OpenGL 3.3 context here, not even offscreen";
    }
    // Declared outside the lambda because the callback writes to it by reference. A grab that
    // fails adds nothing, and the count of 2 further down catches that.
    std::vector<FCapturedFrame> Frames;
    auto Grab = [&]
    {
        GEngine->RequestFrameGrab(true,
                                  [&](bool bOk, const FCapturedFrame& Frame)
                                  {
                                      if (bOk)
                                      {
                                          Frames.push_back(Frame);
                                      }
                                  });
        Loop.Tick();
    };
    Loop.Tick();
    Grab();
    // At the 60 frames a second asked for, 90 ticks are 1.5 seconds, enough for the fade to have
    // cleared.
    for (int32 I = 0; I < 90; ++I)
    {
        Loop.Tick();
    }
    Grab();
    // The engine is closed before the first ASSERT, so a failed check cannot leave it running. The
    // frames are copies and stay valid.
    Loop.Exit();
    ASSERT_EQ(Frames.size(), 2u);
    const FCapturedFrame& Faded = Frames[0];
    const FCapturedFrame& Room = Frames[1];
    ASSERT_EQ(Room.Width, 320);
    ASSERT_EQ(Room.Height, 180);
    // The areas are fractions of the picture: left, top, right, bottom. At 320 by 180 this one
    // covers columns 96 to 320 of the top 27 rows.
    const FRGB Sky = Average(Room, 0.3, 0.0, 1.0, 0.15);
    const FRGB Floor = Average(Room, 0.0, 0.8, 1.0, 1.0);
    const FRGB Wall = Average(Room, 0.0, 0.25, 0.15, 0.45);
    EXPECT_GT(Sky.B, Sky.R) << "a blue sky above the room";
    EXPECT_GT(Sky.B, 120);
    EXPECT_GT(Floor.R, 60) << "the floor is lit";
    EXPECT_NEAR(Floor.R, Floor.G, 20) << "and gray";
    EXPECT_GT(Wall.B, Wall.G) << "the side wall is violet";
    // The limit is half the sky's blue as measured in the later frame, not a fixed number: with a
    // sky of 200 the faded picture must average under 100.
    EXPECT_LT(Average(Faded, 0, 0, 1, 1).B, Sky.B / 2) << "the fade from black covers the first frames";
}
} // namespace
