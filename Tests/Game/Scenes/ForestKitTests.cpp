// The forest kit's pieces in a running world with the project's forest models: vine segments, sway,
// the platform's climbing vines and the solid core a trunk keeps under its model.
#include "TestSupport.h"

#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelPropKit.h"
#include "Scenes/Dream/VordelForestKit.h"
#include "Scenes/Void/VordelPropMotes.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace
{
// The model parts of a piece that show the given forest slot's mesh.
std::vector<UStaticMeshComponent*> ModelsOf(AVordelPropActor* Piece, const char* MeshName)
{
    // The match is by substring, so a longer mesh name that contains MeshName counts too, and a
    // component without a mesh is skipped before its name is read. The result keeps the order
    // GetComponents gives, which the vine test leans on when it takes the first entry as the
    // lowest segment.
    std::vector<UStaticMeshComponent*> Meshes;
    std::vector<UStaticMeshComponent*> Out;
    Piece->GetComponents(Meshes);
    for (UStaticMeshComponent* Mesh : Meshes)
    {
        if (Mesh->GetStaticMesh() && Mesh->GetStaticMesh()->GetName().find(MeshName) != std::string::npos)
        {
            Out.push_back(Mesh);
        }
    }
    return Out;
}

class ForestKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox"});
        Run.Frames(2);
    }
    // Run is built from Saved.Path, so Saved has to be declared first; it is then also destroyed
    // last, after the run that uses the folder.
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(ForestKitTest, AVineOfFourHundredTwentyOneHangsInTwoSegments)
{
    struct FCase
    {
        float Length;
        size_t Segments;
        float Scale;
    };
    // The two lengths sit on either side of the split. At 420 one segment is stretched by 420 / 95
    // = 4.42; at 421 there are two, each scaled by 421 / 184 = 2.29. The 184 is 6 less than twice
    // 95, so a pair reaches a little less far than two lengths laid end to end.
    const FCase Cases[] = {{421.f, 2, 421.f / 184.f}, {420.f, 1, 420.f / 95.f}};
    for (const FCase& Case : Cases)
    {
        AVordelPropActor* Vine =
            VordelForestKit::BuildVine(Run.World(), FVector(100, 0, 800), Case.Length, 3.f, 0.f);
        ASSERT_TRUE(Vine);
        const std::vector<UStaticMeshComponent*> Segments = ModelsOf(Vine, "SM_Forest_Vine");
        ASSERT_EQ(Segments.size(), Case.Segments) << Case.Length;
        for (UStaticMeshComponent* Segment : Segments)
        {
            // The stretch is on the component the model hangs from, not on the model itself, so
            // the parent's scale is the one to read.
            EXPECT_NEAR(Segment->GetAttachParent()->GetRelativeScale3D().Z, Case.Scale, 1e-4) << Case.Length;
        }
        // The lowest segment starts Length below the spawn point.
        EXPECT_NEAR(Segments[0]->GetComponentLocation().Z, 800.0 - Case.Length, 1e-3) << Case.Length;
    }
}

TEST_F(ForestKitTest, AVineWithoutSwayHangsStill)
{
    // The two vines differ only in place and in the sway argument, 0 against 4, so a swing on the
    // second alone must come from the sway.
    AVordelPropActor* Still = VordelForestKit::BuildVine(Run.World(), FVector(0, 0, 500), 200.f, 0.f, 0.f);
    AVordelPropActor* Swaying = VordelForestKit::BuildVine(Run.World(), FVector(50, 0, 500), 200.f, 4.f, 0.f);
    ASSERT_TRUE(Still && Swaying);
    EXPECT_TRUE(Still->Swings.empty());
    ASSERT_EQ(Swaying->Swings.size(), 1u);
    EXPECT_NEAR(Swaying->Swings[0].Amplitude.Pitch, 4.f, 1e-6);
    // Roll swings by 0.4 of the pitch: 4 degrees of sway give 1.6.
    EXPECT_NEAR(Swaying->Swings[0].Amplitude.Roll, 1.6f, 1e-6);
}

TEST_F(ForestKitTest, APlatformClimbsOneVineASideAndTwoOnceItHangsPastOneSpan)
{
    struct FCase
    {
        float Hang;
        size_t Vines;
    };
    // Climbing vines on both sides, and two ropes below.
    const FCase Cases[] = {{0.f, 2 + 2}, {267.f, 2 + 2}, {268.f, 4 + 2}};
    for (const FCase& Case : Cases)
    {
        // Only Case.Hang changes between the cases. With no hang there is still one vine a side,
        // and the second appears between 267 and 268.
        AVordelPropActor* Platform = VordelForestKit::BuildVinePlatform(
            Run.World(), FVector(0, 300, 400), FVector2D(200, 150), Case.Hang, 1.f, 0.f);
        ASSERT_TRUE(Platform);
        // The count takes in every vine model on the platform, ropes included: a hang of 268 gives
        // two on each of two sides plus two ropes, 6 in all.
        EXPECT_EQ(ModelsOf(Platform, "SM_Forest_Vine").size(), Case.Vines) << Case.Hang;
        // The leafy model stands for the slab, which stays solid.
        ASSERT_FALSE(Platform->Parts.empty());
        EXPECT_FALSE(Platform->Parts[0]->IsVisible());
        EXPECT_TRUE(Platform->Parts[0]->IsQueryCollisionEnabled());
    }
}

TEST_F(ForestKitTest, ASolidTrunkKeepsAnInvisibleCoreUnderItsModel)
{
    // The closing flags are swapped between the two trunks: this one is full width and solid, the
    // next slim and not solid.
    AVordelPropActor* Solid =
        VordelForestKit::BuildTrunk(Run.World(), FVector(0, 0, 0), 90.f, 800.f, 0.f, false, true);
    AVordelPropActor* Open =
        VordelForestKit::BuildTrunk(Run.World(), FVector(500, 0, 0), 90.f, 800.f, 0.f, true, false);
    ASSERT_TRUE(Solid && Open);
    // Parts holds the plain shapes, not the forest models. The solid trunk therefore has just its
    // core here, while its model has to be found through ModelsOf.
    ASSERT_EQ(Solid->Parts.size(), 1u);
    UStaticMeshComponent* Core = Solid->Parts[0].Get();
    EXPECT_FALSE(Core->IsVisible());
    EXPECT_TRUE(Core->IsQueryCollisionEnabled());
    EXPECT_NEAR(Core->GetRelativeScale3D().X, 0.72, 1e-4) << "0.8 of the 90 cm trunk, on a 100 cm cylinder";
    EXPECT_TRUE(Open->Parts.empty()) << "an open trunk is its model alone";
    const std::vector<UStaticMeshComponent*> Slim = ModelsOf(Open, "SM_Forest_Trunk");
    ASSERT_EQ(Slim.size(), 1u);
    // The product is 1.62. The trunk model is 20 cm wide, so 0.05 brings it to 1 cm, 90 to the
    // asked width and 0.36 to the slim one, about 32 cm.
    EXPECT_NEAR(Slim[0]->GetAttachParent()->GetRelativeScale3D().X, 0.05 * 90 * 0.36, 1e-4);

    // The glow darkens the bark of this trunk only.
    VordelForestKit::SetTrunkGlow(Open, 0.f);
    FLinearColor Dark, Lit;
    ASSERT_TRUE(Cast<UMaterialInstanceDynamic>(Slim[0]->GetMaterial(0))
                    ->GetVectorParameterValue("BaseColorFactor", Dark));
    // The second trunk is read after the first one's glow was set to 0. If both drew with one
    // shared material instance, this would read 0 as well instead of 6.4.
    const std::vector<UStaticMeshComponent*> Other = ModelsOf(Solid, "SM_Forest_Trunk");
    ASSERT_EQ(Other.size(), 1u);
    ASSERT_TRUE(Cast<UMaterialInstanceDynamic>(Other[0]->GetMaterial(0))
                    ->GetVectorParameterValue("BaseColorFactor", Lit));
    EXPECT_NEAR(Dark.R, 0.f, 1e-6);
    EXPECT_NEAR(Lit.R, 6.4f, 1e-5);
}
TEST_F(ForestKitTest, TwoMoteCloudsAtOnePlaceScatterAlike)
{
    const FTransform Place(FRotator::ZeroRotator, FVector(-60, 80, 330));
    AVordelPropMotes* Clouds[2] = {};
    for (AVordelPropMotes*& Cloud : Clouds)
    {
        // Spawning is deferred so that Count is set before FinishSpawningActor; the cloud must
        // then hold exactly those 40 instances.
        Cloud = Run.World()->SpawnActorDeferred<AVordelPropMotes>(nullptr, Place);
        ASSERT_TRUE(Cloud);
        Cloud->Count = 40;
        Run.World()->FinishSpawningActor(Cloud, Place);
        ASSERT_TRUE(Cloud->Motes);
        ASSERT_EQ(Cloud->Motes->GetInstanceCount(), 40);
    }
    // Custom data is compared exactly and as a whole, the positions below one by one within a
    // small tolerance.
    EXPECT_EQ(Clouds[0]->Motes->GetCustomData(), Clouds[1]->Motes->GetCustomData());
    for (int32 I = 0; I < 40; ++I)
    {
        FTransform A, B;
        ASSERT_TRUE(Clouds[0]->Motes->GetInstanceTransform(I, A));
        ASSERT_TRUE(Clouds[1]->Motes->GetInstanceTransform(I, B));
        EXPECT_NEAR(FVector::Dist(A.GetLocation(), B.GetLocation()), 0.0, 1e-6) << I;
        // Inside the cloud's box.
        EXPECT_LE(std::abs(A.GetLocation().X), 800.0) << I;
        EXPECT_LE(std::abs(A.GetLocation().Z), 320.0) << I;
    }
}
// The repository's project without the forest slots: every entry is linked into a temporary folder
// but Content/Data/visual_slots.json, which is copied without its "Forest." rows. (Leaving out the
// meshes instead would not do: a mesh loaded once stays loaded for the process.)
class FNoForestProject
{
public:
    FNoForestProject()
    {
        namespace fs = std::filesystem;
        const fs::path Real = RepoRoot();
        const fs::path Fake = Folder.Path;
        // The slots file must be left out of the linking: opening a link to it for writing would
        // overwrite the repository's own copy.
        LinkProjectWithout(Real, Fake, "Data", "visual_slots.json");
        std::ifstream In(Real / "Content" / "Data" / "visual_slots.json");
        std::ofstream Out(Fake / "Content" / "Data" / "visual_slots.json");
        std::string Line;
        bool bSkipping = false;
        std::vector<std::string> Kept;
        while (std::getline(In, Line))
        {
            // Each row is a block from a line "{" to a line "}"; its "Slot" line names it.
            if (Line.find("\"Slot\": \"Forest.") != std::string::npos)
            {
                bSkipping = true;
                // The row's opening brace was already kept when its "Slot" line is met, so it is
                // taken back out. This relies on "Slot" being the first line after the brace.
                Kept.pop_back();
                continue;
            }
            if (bSkipping)
            {
                // Skipping ends at a line whose first character past the spaces is a closing
                // brace. For "    }," both searches give 4; the line itself is still dropped, as
                // it belongs to the row.
                bSkipping = Line.find_first_not_of(' ') != Line.find('}');
                continue;
            }
            Kept.push_back(Line);
        }
        // The last kept row may now end in a comma before the list's closing bracket.
        for (size_t I = 1; I < Kept.size(); ++I)
        {
            if (Kept[I].find_first_not_of(' ') == Kept[I].find(']') && Kept[I - 1].back() == ',')
            {
                // If the file's last row was a forest one, the kept row before it ends in "},"
                // right above "]", and JSON allows no comma there.
                Kept[I - 1].pop_back();
            }
        }
        // The loop variable hides the vector only inside the body; the range is taken before the
        // new name exists.
        for (const std::string& Kept : Kept)
        {
            Out << Kept << "\n";
        }
    }
    std::string Argument() const { return "-ProjectDir=" + Folder.Path + "/"; }

private:
    FTempFolder Folder;
};

TEST(ForestKitFallbackTest, WithoutTheModelsEveryPieceIsBuiltOfShapesAtItsSize)
{
    // Project is declared before Run so that its folder outlives the run reading from it.
    FNoForestProject Project;
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox", Project.Argument()});
    Run.Frames(2);
    UWorld* World = Run.World();

    AVordelPropActor* Bush = VordelForestKit::BuildBush(World, FVector(0, 0, 100), 1.f, 0.f, false);
    ASSERT_TRUE(Bush);
    ASSERT_EQ(Bush->Parts.size(), 1u);
    // The bush stands on its spawn point: 0.759 of a 100 cm shape is 75.9 high, so its centre lies
    // at 100 + 37.95.
    EXPECT_NEAR(Bush->Parts[0]->GetComponentLocation().Z, 137.95, 1e-3);
    EXPECT_NEAR(Bush->Parts[0]->GetRelativeScale3D().X, 0.95, 1e-4);
    EXPECT_NEAR(Bush->Parts[0]->GetRelativeScale3D().Z, 0.759, 1e-4);
    AVordelPropActor* Flipped = VordelForestKit::BuildBush(World, FVector(0, 0, 100), 2.f, 0.f, true);
    ASSERT_TRUE(Flipped && Flipped->Parts.size() == 1u);
    // Flipped, it hangs below the point. At scale 2 it is 151.8 high, which puts the centre 75.9
    // under 100.
    EXPECT_NEAR(Flipped->Parts[0]->GetComponentLocation().Z, 100 - 75.9, 1e-3);

    AVordelPropActor* Toadstools = VordelForestKit::BuildToadstools(World, FVector::ZeroVector, 1.f, 0.f);
    ASSERT_TRUE(Toadstools);
    EXPECT_EQ(Toadstools->Parts.size(), 2u) << "a stem and a cap";

    AVordelPropActor* Trunk =
        VordelForestKit::BuildTrunk(World, FVector::ZeroVector, 90.f, 800.f, 0.f, false, false);
    ASSERT_TRUE(Trunk && Trunk->Parts.size() == 1u);
    EXPECT_TRUE(Trunk->Parts[0]->IsVisible());
    EXPECT_FALSE(Trunk->Parts[0]->IsQueryCollisionEnabled()) << "a trunk that is not solid never blocks";
    // Without a model the shape has the full 90 cm, not the 0.8 of it that a hidden core takes.
    EXPECT_NEAR(Trunk->Parts[0]->GetRelativeScale3D().X, 0.9, 1e-4);

    AVordelPropActor* Vine = VordelForestKit::BuildVine(World, FVector(0, 0, 500), 300.f, 0.f, 0.f);
    ASSERT_TRUE(Vine && Vine->Parts.size() == 1u);
    // A shape is placed by its centre, so 300 of rope from 500 down is centred at 500 - 150.
    EXPECT_NEAR(Vine->Parts[0]->GetComponentLocation().Z, 350.0, 1e-3)
        << "a rope hanging from the spawn point";

    AVordelPropActor* Platform =
        VordelForestKit::BuildVinePlatform(World, FVector(0, 0, 400), FVector2D(200, 150), 300.f, 1.f, 0.f);
    ASSERT_TRUE(Platform);
    EXPECT_TRUE(Platform->Parts[0]->IsVisible()) << "without the leafy model the slab shows";
    EXPECT_TRUE(ModelsOf(Platform, "SM_Forest_Vine").empty());

    AVordelPropActor* Camera = VordelForestKit::BuildFilmCamera(World, FVector::ZeroVector, 0.f);
    ASSERT_TRUE(Camera);
    // Body, lens and three legs, then two reels of three discs and three spokes.
    EXPECT_EQ(Camera->Parts.size(), 5u + 12u);
    Run.Stop();
}
} // namespace

// PlanLeafCover is plain arithmetic on a span, so this test starts no run.
TEST(ForestKitLeafCover, ClumpsReachExactlyAcrossTheSpanEachOverlappingTheNext)
{
    struct FCase
    {
        float From;
        float To;
        size_t Clumps;
    };
    // A short span takes one clump; a platform's 166 cm two; a cover run out to its neighbours three.
    const FCase Cases[] = {{-40, 40, 1}, {-60, 60, 1}, {-83, 83, 2}, {-137, 137, 3},
                           {10, 250, 3}, {5, 5, 0},    {30, -30, 0}};
    for (const FCase& Case : Cases)
    {
        const std::vector<VordelForestKit::FLeafClump> Clumps =
            VordelForestKit::PlanLeafCover(Case.From, Case.To);
        ASSERT_EQ(Clumps.size(), Case.Clumps) << Case.From << " to " << Case.To;
        // An empty or reversed span gives no clumps, and front() and back() may not be called on
        // an empty list.
        if (Clumps.empty())
        {
            continue;
        }
        EXPECT_NEAR(Clumps.front().Center - Clumps.front().Length / 2, Case.From, 1e-3);
        EXPECT_NEAR(Clumps.back().Center + Clumps.back().Length / 2, Case.To, 1e-3);
        for (size_t I = 1; I < Clumps.size(); ++I)
        {
            // Gap runs from the end of one clump to the start of the next, so an overlap is
            // negative. A clump of 100 must share more than 20 with the one before. Two clumps of
            // at most 120 thus reach less than 216, which is why a span of 240 needs three.
            const float Gap =
                (Clumps[I].Center - Clumps[I].Length / 2) - (Clumps[I - 1].Center + Clumps[I - 1].Length / 2);
            EXPECT_LT(Gap, -0.2f * Clumps[I].Length) << "clumps " << I - 1 << " and " << I;
            EXPECT_LE(Clumps[I].Length, 120.f);
        }
    }
}
