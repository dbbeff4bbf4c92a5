// The dining room and the scene "Dining": the room's pieces from the visual slots (only the board
// blocks), its lights at giant scale, the fire's flicker, the look it gives the player, the fall
// rescue, and the scene's start with and without a room.
#include "TestSupport.h"

#include "Boss/VordelDiningRoom.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Kit/VordelVisuals.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

namespace
{
// Starts a headless run on the scene "Dining" for each fixture test, then checks the room and
// player found after two frames. Components are looked up by name or by their order on the room,
// so renaming or reordering them in the room breaks these tests. Two tests edit the slot table
// first and then spawn further rooms high above, because a room reads its slots as it is built and
// the first room is already finished. Those rooms are checked without running another frame, so
// the checks see what spawning alone makes. The last test starts no run and calls the scene object
// directly.
class DiningRoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Dining"});
        Run.Frames(2);
        // Room stays null when the scene built none, so tests assert it before use; if there were
        // several, the last one found would be kept.
        for (AVordelDiningRoom* Found : Run.World()->GetActorsOfClass<AVordelDiningRoom>())
        {
            Room = Found;
        }
        Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(Run.World(), 0));
    }
    // Finds a piece by its component name, not its slot name: "Tabletop", not "Dining.Tabletop".
    // Gives null when the room has no such piece; Room itself must be set.
    UStaticMeshComponent* Piece(const char* Name) const
    {
        for (const auto& Component : Room->GetComponents())
        {
            auto* Mesh = Cast<UStaticMeshComponent>(Component.Get());
            if (Mesh && Mesh->GetFName() == FName(Name))
            {
                return Mesh;
            }
        }
        return nullptr;
    }
    // Keeps the order of the actor's component list, which the light test relies on when it takes
    // the chandelier as entry 0 and the fire as entry 2.
    std::vector<UPointLightComponent*> Lights(const AActor* Of) const
    {
        std::vector<UPointLightComponent*> Out;
        for (const auto& Component : Of->GetComponents())
        {
            if (auto* Light = Cast<UPointLightComponent>(Component.Get()))
            {
                Out.push_back(Light);
            }
        }
        return Out;
    }

    // The order of these members matters: Saved must exist before Run takes its path, and Log must
    // be listening before SetUp starts the run. They are destroyed in reverse, so the run ends
    // before its folder goes.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    AVordelDiningRoom* Room = nullptr;
    AVordelPlayerCharacter* Player = nullptr;
};

TEST_F(DiningRoomTest, TheSceneBuildsTheRoomAndThePlayerStandsOnTheBoardAtTheLane)
{
    EXPECT_TRUE(Log.Has("Building scene 'Dining'"));
    ASSERT_NE(Room, nullptr);
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Room->GetActorLocation(), FVector::ZeroVector);
    // The caller gives X and the height; the lane supplies Y, here 800.
    EXPECT_EQ(Room->GetLanePoint(-900, 100), FVector(-900, 800, 100));
    // Time for the player to come to rest, so the height below is that of standing on the board
    // and not of a moment in a fall.
    Run.Frames(60);
    const FVector At = Player->GetActorLocation();
    EXPECT_NEAR(At.X, -900, 1);
    EXPECT_NEAR(At.Y, 800, 1);
    EXPECT_GT(At.Z, 0) << "the board holds the player up";
    EXPECT_LT(At.Z, 200);
    for (const char* Name : {"Shell", "Furniture", "Tabletop"})
    {
        SCOPED_TRACE(Name);
        UStaticMeshComponent* Mesh = Piece(Name);
        ASSERT_NE(Mesh, nullptr);
        EXPECT_EQ(Mesh->GetRelativeScale3D(), FVector(25));
        // The expected value changes with the name: true for the tabletop, false for the shell and
        // the furniture.
        EXPECT_EQ(Mesh->IsQueryCollisionEnabled(), std::string(Name) == "Tabletop");
    }
    // The board's top is the room's origin and its half depth, scaled, the table's 1100.
    const FBox Board = Piece("Tabletop")->GetLocalBounds();
    // Local bounds are taken before the component's scale, hence the factor 25: a half depth of 44
    // in the mesh becomes 1100 in the room.
    EXPECT_NEAR(Board.Max.Z * 25, 0, 1);
    EXPECT_NEAR(Board.GetExtent().Y * 25, 1100, 1);
    // The mother sits at the table from her slot, with no word of a missing figure.
    ASSERT_NE(Room->Mother.Get(), nullptr);
    EXPECT_NE(Room->Mother->GetSkeletalMeshAsset(), nullptr);
    EXPECT_EQ(Log.Count("no figure for Dining.Mother"), 0);
}

TEST_F(DiningRoomTest, TheLightsStandAtGiantScaleWithoutTheInverseSquareAndOnlyTheChandelierShadows)
{
    ASSERT_NE(Room, nullptr);
    const std::vector<UPointLightComponent*> All = Lights(Room);
    ASSERT_EQ(All.size(), 13u);
    const UPointLightComponent* Chandelier = All[0];
    EXPECT_NEAR(Chandelier->GetRelativeLocation().Z, 2530, 0.5);
    EXPECT_NEAR(Chandelier->AttenuationRadius, 13750, 0.5);
    int32 Shadowing = 0;
    for (const UPointLightComponent* Light : All)
    {
        EXPECT_FALSE(Light->bUseInverseSquaredFalloff);
        EXPECT_FLOAT_EQ(Light->LightFalloffExponent, 2.2f);
        Shadowing += Light->CastShadows ? 1 : 0;
    }
    // The count and the next check are needed together: one light casts shadows, and it is the
    // chandelier.
    EXPECT_EQ(Shadowing, 1);
    EXPECT_TRUE(Chandelier->CastShadows);
    EXPECT_EQ(Room->FireLight.Get(), All[2]);
    EXPECT_NEAR(All[2]->GetRelativeLocation().Y, 2.05 * 2500, 0.5);
}

TEST_F(DiningRoomTest, TheFireFlickersWithinItsBoundsOnTheWorldClock)
{
    ASSERT_NE(Room, nullptr);
    float Low = 1.f, High = 0.f;
    // FireFlicker is a plain function of time, so 26 seconds (20000 steps of 0.0013) are sampled
    // without running a frame. The range is checked both ways: no sample may leave 0.64 to 1, and
    // the samples must come near both ends, which a constant would fail.
    for (int32 I = 0; I < 20000; ++I)
    {
        const float Share = AVordelDiningRoom::FireFlicker(I * 0.0013);
        Low = std::min(Low, Share);
        High = std::max(High, Share);
    }
    EXPECT_GE(Low, 0.64f - 1e-5f);
    EXPECT_LE(High, 1.f + 1e-5f);
    EXPECT_LT(Low, 0.68f) << "the flicker reaches near its low";
    EXPECT_GT(High, 0.96f);
    Run.Frames(7);
    // The light must have been set from the same world time that is read here, after the frames. A
    // flicker of 0.64, for example, means an intensity of 2.56.
    EXPECT_NEAR(Room->FireLight->Intensity,
                4.f * AVordelDiningRoom::FireFlicker(Run.World()->GetTimeSeconds()), 1e-4);
}

TEST_F(DiningRoomTest, ThePlayerIsGivenTheRoomsViewAndWarmLook)
{
    ASSERT_NE(Player, nullptr);
    EXPECT_FLOAT_EQ(Player->Reality->SideNearClipMargin, 1500.f);
    EXPECT_FLOAT_EQ(Player->Reality->SidePivotHeight, 330.f);
    const FPostProcessSettings& Look = Player->Camera->PostProcessSettings;
    // A post-process value only takes effect when its bOverride flag is set, so the flags are
    // checked as well as the numbers.
    EXPECT_TRUE(Look.bOverride_ColorGain);
    EXPECT_EQ(Look.ColorGain, FVector4(1.12, 0.93, 0.70, 1.0));
    EXPECT_TRUE(Look.bOverride_AutoExposureBias);
    EXPECT_FLOAT_EQ(Look.AutoExposureBias, -1.1f);
    EXPECT_TRUE(Look.bOverride_ColorSaturation && Look.bOverride_BloomIntensity &&
                Look.bOverride_VignetteIntensity);
}

TEST_F(DiningRoomTest, APlayerFallenMoreThanFiveMetresBelowTheRoomIsPutBackOnTheLane)
{
    ASSERT_NE(Player, nullptr);
    struct FCase
    {
        double Below;
        bool bRescued;
    };
    // The two cases stand 1 cm either side of the 500 cm limit. Each one sets the player's place
    // anew, so the second does not depend on where the first left him.
    for (const FCase Case : {FCase{499, false}, FCase{501, true}})
    {
        SCOPED_TRACE(Case.Below);
        Player->SetActorLocation(FVector(-2000, 300, -Case.Below));
        // One frame only: at 499 cm he has 1 cm left before the limit, and a longer fall could
        // carry him past it.
        Run.Frames(1);
        const FVector At = Player->GetActorLocation();
        if (Case.bRescued)
        {
            EXPECT_NEAR(At.X, -600, 1);
            EXPECT_NEAR(At.Y, 800, 1);
            EXPECT_NEAR(At.Z, 100, 5);
        }
        else
        {
            // Height is not checked here, since he may still be falling; an unchanged X and Y show
            // that he was not moved to the lane.
            EXPECT_NEAR(At.X, -2000, 1);
            EXPECT_NEAR(At.Y, 300, 1);
        }
    }
}

TEST_F(DiningRoomTest, WithoutItsSlotsARoomLeavesThePiecesOutAndKeepsItsLights)
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(Run.World());
    ASSERT_NE(Visuals, nullptr);
    // rfind with position 0 can only match at the start, so this drops rows such as
    // "Dining.Mother.Anim" and keeps "Boss.Giant.Mother".
    std::erase_if(Visuals->Slots,
                  [](const FVordelVisualSlot& Row) { return Row.Slot.rfind("Dining.", 0) == 0; });
    auto* Bare = Run.World()->SpawnActor<AVordelDiningRoom>(FVector(0, 0, 50000), FRotator::ZeroRotator);
    ASSERT_NE(Bare, nullptr);
    EXPECT_EQ(Bare->FindComponentByClass<UStaticMeshComponent>(), nullptr);
    EXPECT_EQ(Lights(Bare).size(), 13u);
    EXPECT_EQ(Bare->AddSlotPiece("Tabletop", "Dining.Tabletop"), nullptr);
}

// With her slots the mother sits where her slot puts her, at its scale, out of the fight's way, her
// clip looping slowly; a clip slot that is not a clip leaves her still.
TEST_F(DiningRoomTest, TheMotherSitsByHerSlotAndLoopsHerClipSlowly)
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(Run.World());
    ASSERT_NE(Visuals, nullptr);
    auto AddSlot = [&](const char* Name, const char* Asset)
    {
        FVordelVisualSlot Slot;
        Slot.Slot = Name;
        Slot.Asset = Asset;
        Slot.Scale = 25.f;
        Slot.Offset = FVector(0, -1600, -1150);
        Slot.Rotation = FRotator(0, 90, 0);
        // Rows go in at the front because the table already has rows of these names, and the test
        // counts on the first match being used. The later clip row overrides the earlier one in
        // the same way.
        Visuals->Slots.insert(Visuals->Slots.begin(), Slot);
    };
    AddSlot("Dining.Mother", "/Game/VordelDemo/Art/Characters/Player/SK_VordelPlayer.SK_VordelPlayer");
    AddSlot("Dining.Mother.Anim", "/Game/VordelDemo/Art/Characters/Player/SK_VordelPlayer.Idle");
    auto* Seated = Run.World()->SpawnActor<AVordelDiningRoom>(FVector(0, 0, 50000), FRotator::ZeroRotator);
    ASSERT_NE(Seated, nullptr);
    USkeletalMeshComponent* Mother = Seated->Mother.Get();
    ASSERT_NE(Mother, nullptr);
    EXPECT_NE(Mother->GetSkeletalMeshAsset(), nullptr);
    EXPECT_EQ(Mother->GetRelativeLocation(), FVector(0, -1600, -1150));
    EXPECT_EQ(Mother->GetRelativeScale3D(), FVector(25));
    EXPECT_EQ(Mother->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_TRUE(Mother->IsPlaying());
    // At 0.6 a clip of 3 seconds takes 5 seconds to go round.
    EXPECT_FLOAT_EQ(Mother->GetPlayRate(), 0.6f);

    // This asset is a static mesh, so it cannot serve as a clip. The figure must still be made
    // from her own row, only without playing.
    AddSlot("Dining.Mother.Anim", "/Game/VordelDemo/Art/Dining/Meshes/SM_Dining_Tabletop.SM_Dining_Tabletop");
    auto* Still = Run.World()->SpawnActor<AVordelDiningRoom>(FVector(0, 0, 90000), FRotator::ZeroRotator);
    ASSERT_NE(Still->Mother.Get(), nullptr);
    EXPECT_FALSE(Still->Mother->IsPlaying());
}

// The room's flames, fire and night glow on their own (the file's emissive times its strength); cloth
// and wood only take the lamps' light.
TEST_F(DiningRoomTest, TheFlamesGlowOnTheirOwnAndTheClothDoesNot)
{
    ASSERT_NE(Room, nullptr);
    const UStaticMesh* Furniture = Piece("Furniture")->GetStaticMesh();
    ASSERT_NE(Furniture, nullptr);
    // Slot names compare without case: the first spelling seen anywhere in the run is the one printed.
    auto GlowOf = [&](const char* Slot)
    {
        for (int32 I = 0; I < Furniture->GetNumMaterials(); ++I)
        {
            if (Furniture->GetMaterialSlotName(I) == FName(Slot))
            {
                return Furniture->GetMaterial(I)->GetVectorParameterValue("EmissiveFactor");
            }
        }
        // ASSERT macros cannot be used in a lambda that returns a value, so the miss is recorded
        // here and black is returned. Without this failure a missing "Linen" slot would pass,
        // because black is just what the cloth is expected to give.
        ADD_FAILURE() << "no slot " << Slot;
        return FLinearColor::Black;
    };
    const FLinearColor Flame = GlowOf("Flame"), Linen = GlowOf("Linen");
    EXPECT_NEAR(Flame.R, 6.f, 1e-3);
    // The strength multiplies each channel: 0.72 times 6 is 4.32.
    EXPECT_NEAR(Flame.G, 0.72f * 6.f, 1e-3);
    EXPECT_EQ(Linen.R + Linen.G + Linen.B, 0.f);
}

// A scene that cannot spawn its room still starts the player where the room's lane would have been
// without one, and says so.
TEST(DiningSceneTest, WithoutARoomThePlayerStartsAtTheEmptyWorldsPlace)
{
    FLogRecorder Log;
    auto* Scene = NewObject<AVordelDiningScene>();
    EXPECT_EQ(Scene->GetSceneName(), FName("Dining"));
    EXPECT_TRUE(Scene->WantsPlayer());
    // Y is 0 here, not the lane's 800, as there is no room to ask for a lane point.
    EXPECT_EQ(Scene->BuildScene().GetLocation(), FVector(-900, 0, 100));
    EXPECT_EQ(Log.Warnings.size(), 1u);
    UObject::FreeObject(Scene);
}
} // namespace
