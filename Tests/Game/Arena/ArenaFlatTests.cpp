// The arena's flat side view: quads laid out for the eye, the lightning layers' flash windows, the
// wave sheet's rows, the claws of placed strikes, stabs and far arms, the tide's lowest water, what the
// data file refuses, and the scene "Boss" with its flat picture in the side view and gone in 3D.
#include "TestSupport.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaFlat.h"
#include "Arena/VordelArenaHazards.h"
#include "Arena/VordelBossFight.h"
#include "Boss/VordelBoss.h"
#include "Boss/VordelBossSupperStage.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Json/JsonRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class ArenaFlatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = NewObject<UWorld>();
        World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
        World->DispatchActorsBeginPlay();
        Flat = World->SpawnActor<AVordelArenaFlat>(FVector::ZeroVector, FRotator::ZeroRotator);
        Flat->Plane = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane.Plane");
    }
    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        UObject::FreeObject(World);
    }
    static FLinearColor Vector(const FVordelFlatQuad& Quad, const char* Name)
    {
        FLinearColor Value;
        Quad.Material->GetVectorParameterValue(Name, Value);
        return Value;
    }

    UWorld* World = nullptr;
    AVordelArenaFlat* Flat = nullptr;
};

// From the eye at 6000 cm, a quad 100 cm behind the plane is 6100 / 6000 of its size; one in front
// is smaller. Corners and the picture's origin are snapped to the 4 cm grid first.
TEST_F(ArenaFlatTest, PlaceQuadCoversTheSameScreenFromItsDepthOnTheFourCentimetreGrid)
{
    Flat->EyeLocation = FVector(400, 6000, 200);
    Flat->EyeDistance = 6000.f;
    struct FCase
    {
        float Depth;
        double Left, Top, Right, Bottom, OriginX, OriginZ;
        FVector Location, Scale;
        FLinearColor TexOrigin, TexSize;
    };
    const double Behind = 6100.0 / 6000.0, Before = 5955.0 / 6000.0;
    const FCase Cases[] = {
        {0.f, -400, 300, 400, -100, -400, 300, FVector(0, 0, 100), FVector(8, 4, 1),
         FLinearColor(-400, 0, 300, 0), FLinearColor(64, 128, 0, 0)},
        {-100.f, -401, 301.9, 401, -98.2, -399, 301, FVector(400 + Behind * -400, -100, 200 + Behind * -100),
         FVector(Behind * 8, Behind * 4, 1), FLinearColor(400 - Behind * 800, -100, 200 + Behind * 100, 0),
         FLinearColor(Behind * 64, Behind * 128, 0, 0)},
        {45.f, 0, 400, 800, 0, 0, 400, FVector(400, 45, 200), FVector(Before * 8, Before * 4, 1),
         FLinearColor(400 - Before * 400, 45, 200 + Before * 200, 0),
         FLinearColor(Before * 64, Before * 128, 0, 0)},
    };
    for (const FCase& Case : Cases)
    {
        FVordelFlatQuad Quad = Flat->MakeQuad(Case.Depth);
        ASSERT_TRUE(Quad.Mesh && Quad.Material);
        EXPECT_FALSE(Quad.Mesh->IsVisible()) << "made hidden";
        Flat->PlaceQuad(Quad, Case.Depth, Case.Left, Case.Top, Case.Right, Case.Bottom, Case.OriginX,
                        Case.OriginZ, FVector2D(64, 128), 0.5f);
        SCOPED_TRACE(Case.Depth);
        EXPECT_TRUE(Quad.Mesh->IsVisible());
        EXPECT_TRUE(Quad.Mesh->GetComponentLocation().Equals(Case.Location, 1e-3))
            << Quad.Mesh->GetComponentLocation().ToString();
        EXPECT_TRUE(Quad.Mesh->GetComponentScale().Equals(Case.Scale, 1e-4));
        EXPECT_TRUE(Vector(Quad, "TexOrigin").Equals(Case.TexOrigin, 1e-2f));
        EXPECT_TRUE(Vector(Quad, "TexSize").Equals(Case.TexSize, 1e-3f));
        float Fade = 0.f;
        Quad.Material->GetScalarParameterValue("Fade", Fade);
        EXPECT_EQ(Fade, 0.5f);
    }
    // Less than a centimetre across or high: the quad hides.
    FVordelFlatQuad Thin = Flat->MakeQuad(-100.f);
    Flat->PlaceQuad(Thin, -100.f, 0, 100, 800, 0, 0, 100, FVector2D(64, 128), 1.f);
    Flat->PlaceQuad(Thin, -100.f, 0, 100, 0.5, 0, 0, 100, FVector2D(64, 128), 1.f);
    EXPECT_FALSE(Thin.Mesh->IsVisible());
    Flat->PlaceQuad(Thin, -100.f, 0, 100, 800, 99.5, 0, 100, FVector2D(64, 128), 1.f);
    EXPECT_FALSE(Thin.Mesh->IsVisible());
}

// Lightning at 12.3 s: three pictures give |floor(86.1)| mod 3 = 2 for two short flashes, none
// between them; a lone picture shows all the time and an animated layer steps at its rate.
TEST(ArenaFlatLayerTest, FlashLayersLightForTwoShortWindowsAfterTheStrike)
{
    FVordelArenaFlatLayerRow Flash;
    Flash.Fps = 0.f;
    const struct
    {
        float Seconds;
        int32 Picture;
    } Flashes[] = {{-0.01f, -1}, {0.f, 2},    {0.095f, 2},  {0.105f, -1}, {0.155f, -1},
                   {0.165f, 2},  {0.215f, 2}, {0.225f, -1}, {3.f, -1}};
    for (const auto& Case : Flashes)
    {
        EXPECT_EQ(AVordelArenaFlat::ChooseLayerPicture(Flash, 3, 12.3f + Case.Seconds, 12.3f), Case.Picture)
            << Case.Seconds;
    }
    EXPECT_EQ(AVordelArenaFlat::ChooseLayerPicture(Flash, 2, 5.f, -100.f), -1) << "no lightning yet";
    EXPECT_EQ(AVordelArenaFlat::ChooseLayerPicture(Flash, 1, 5.f, -100.f), 0);
    EXPECT_EQ(AVordelArenaFlat::ChooseLayerPicture(Flash, 0, 5.f, 5.f), -1);
    FVordelArenaFlatLayerRow Sea;
    Sea.Fps = 2.f;
    EXPECT_EQ(AVordelArenaFlat::ChooseLayerPicture(Sea, 3, 1.6f, -100.f), 0);
    EXPECT_EQ(AVordelArenaFlat::ChooseLayerPicture(Sea, 3, 2.4f, -100.f), 1);
}

// A sheet with rise, roll and crash rows (4 frames each from 0, 4 and 8): rising with a wave before
// the middle, crashing past it, rolling once fully up; a travel row overrides them all.
TEST(ArenaFlatLayerTest, WaveRowsFollowTheRiseAndTheFrontsSide)
{
    FVordelArenaFlatSheetRow Sheet;
    Sheet.Anims = {{"Rise", 0, 4, 8.f, false}, {"roll", 4, 4, 8.f, true}, {"crash", 8, 4, 8.f, false}};
    const struct
    {
        float Rise;
        bool bToward;
        float Time;
        int32 Quad;
        int32 Frame;
    } Cases[] = {{0.f, false, 0.f, 0, 0},  {0.3f, false, 0.f, 0, 1}, {0.99f, false, 0.f, 0, 3},
                 {0.3f, true, 0.f, 0, 10}, {0.9f, true, 0.f, 0, 8},  {0.999f, false, 0.f, 0, 4},
                 {1.f, true, 0.25f, 0, 6}, {1.f, true, 0.25f, 2, 4}, {1.f, true, 0.5f, 0, 4}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(AVordelArenaFlat::ChooseWaveFrame(Sheet, Case.Quad, Case.Time, Case.Rise, Case.bToward),
                  Case.Frame)
            << Case.Rise << " " << Case.bToward << " " << Case.Time;
    }
    Sheet.Anims.push_back({"travel", 12, 3, 10.f, true});
    EXPECT_EQ(AVordelArenaFlat::ChooseWaveFrame(Sheet, 1, 0.2f, 0.3f, false), 12);
    FVordelArenaFlatSheetRow Empty;
    EXPECT_EQ(AVordelArenaFlat::ChooseWaveFrame(Empty, 0, 1.f, 0.5f, false), 0);
}

// A claw sheet of 100 x 50 pixel frames anchored at (10, 40), its held claw's standing line 30 pixels
// over the anchor and 40 right of it, the lowered claw's 10 over and 50 right; the eye at 6000 cm.
class ArenaFlatClawTest : public ArenaFlatTest
{
protected:
    void SetUp() override
    {
        ArenaFlatTest::SetUp();
        Hazards = World->SpawnActor<AVordelArenaHazards>(FVector::ZeroVector, FRotator::ZeroRotator);
        Flat->Hazards = Hazards;
        Flat->EyeLocation = FVector(0, 6000, 0);
        Flat->EyeDistance = 6000.f;
        FVordelArenaFlatSheetRow& Claw = Flat->Data.Claw;
        Claw = {"", "", 1000, 50, 100, 50, 10, 40, {}};
        Claw.Anims = {{"rise", 0, 2, 10.f, false},
                      {"hold", 2, 2, 4.f, true},
                      {"slam", 4, 2, 8.f, false},
                      {"down", 6, 2, 10.f, false},
                      {"sink", 8, 2, 10.f, false}};
        Flat->Data.ClawHoldPlatform = {20, -30, 60};
        Flat->Data.ClawDownPlatform = {20, -10, 80};
        Flat->ClawTexture = UTexture2D::CreateTransient(4, 4);
        Flat->ClawTextureFlipped = UTexture2D::CreateTransient(4, 4);
        for (int32 I = 0; I < 6; ++I)
        {
            Flat->ClawQuads.push_back(Flat->MakeQuad(-90.f - 2.f * I));
        }
        Flat->SlamClawStates.assign(3, FVordelFlatClawState());
    }
    void AddStrike(double X, float Top, float Start, float Landing, bool bLanded)
    {
        FVordelClawStrike Strike;
        Strike.Target = FVector2D(X, 0);
        Strike.TopHeight = Top;
        Strike.StartTime = Start;
        Strike.StrikeTime = Landing;
        Strike.bLanded = bLanded;
        Hazards->ClawStrikes.push_back(Strike);
    }
    // What a quad shows, read back from where it stands: the frame's middle x, its top, the sheet
    // frame and whether the plain picture is on it.
    struct FDrawn
    {
        double Middle, Top;
        int32 Frame;
        bool bPlain;
    };
    FDrawn Drawn(int32 Quad) const
    {
        const FVordelFlatQuad& Q = Flat->ClawQuads[Quad];
        const double S = (6000.0 - Q.Mesh->GetComponentLocation().Y) / 6000.0;
        const double Middle = Q.Mesh->GetComponentLocation().X / S;
        const double Left = Middle - 200.0;
        return {Middle, Vector(Q, "TexOrigin").B / S,
                static_cast<int32>(std::lround((Left - Vector(Q, "TexOrigin").R / S) / 400.0)),
                Q.Picture.Get() == Flat->ClawTexture.Get()};
    }

    AVordelArenaHazards* Hazards = nullptr;
};

// A strike's standing line lands on its X at its height on the 4 cm grid: a low claw (130 cm and
// under) shows rise, hold, slam and down by its times; a raised one (from 131 cm) holds and rises from
// two pixels over the floor to its step with a fifth-power ease. A lone strike left of the middle uses
// the plain picture, one right of it the mirrored one.
TEST_F(ArenaFlatClawTest, PlacedStrikesStandTheirLinesOnTheirPlacesAndHeights)
{
    const struct
    {
        double X;
        float Top, Time;
        bool bLanded;
        double Middle, TopZ;
        int32 Frame;
        bool bPlain;
    } Cases[] = {
        // Low: x - 200 for the anchor, 60 cm under the floor for its anchor row, frame top 160 over it.
        {-1000, 100.f, 0.05f, false, -1040, 220, 0, true},
        {-1000, 100.f, 0.5f, false, -1040, 220, 2, true},
        {-1000, 130.f, 0.8f, false, -1040, 252, 4, true},
        {-1000, 130.f, 0.9f, false, -1040, 252, 5, true},
        {-1000, 130.f, 1.05f, true, -1040, 252, 6, true},
        // Raised, mirrored: the anchor 160 right of x, the frame's left 360 left of it.
        {500, 131.f, 0.5f, false, 500, 52, 2, false},
        {500, 205.f, 1.2f, true, 500, 244, 2, false},
    };
    for (const auto& Case : Cases)
    {
        Hazards->ClawStrikes.clear();
        Flat->SlamClawStates.assign(3, FVordelFlatClawState());
        AddStrike(Case.X, Case.Top, 0.f, 1.f, Case.bLanded);
        Flat->UpdateClawSprites(Case.Time, 1.f);
        SCOPED_TRACE(testing::Message() << Case.Top << " cm at " << Case.Time << " s");
        EXPECT_EQ(Flat->ClawsDrawn, 1);
        const FDrawn D = Drawn(0);
        EXPECT_NEAR(D.Middle, Case.Middle, 0.01);
        EXPECT_NEAR(D.Top, Case.TopZ, 0.01);
        EXPECT_EQ(D.Frame, Case.Frame);
        EXPECT_EQ(D.bPlain, Case.bPlain);
        EXPECT_FALSE(Flat->ClawQuads[1].Mesh->IsVisible());
    }
}

// A stair running to the left draws every claw plain, wherever it stands; once a strike is over its
// low sprite sinks where it last stood for the sink's 0.2 s, then hides. Barrage stabs take the
// quads after the strikes', from the slam before their landing to the end of their sinking.
TEST_F(ArenaFlatClawTest, StairsDrawByDirectionSinkWhenOverAndStabsFollowTheirMarks)
{
    AddStrike(800, 100.f, 0.f, 1.f, true);
    AddStrike(400, 205.f, 0.f, 1.4f, true);
    AddStrike(0, 310.f, 0.f, 1.8f, true);
    Flat->UpdateClawSprites(2.f, 1.f);
    EXPECT_EQ(Flat->ClawsDrawn, 3);
    for (int32 I = 0; I < 3; ++I)
    {
        EXPECT_TRUE(Drawn(I).bPlain) << I;
    }
    EXPECT_NEAR(Drawn(2).Middle, 0 - 160 + 200 - 40, 0.01) << "plain from the stair, not from x";
    Hazards->ClawStrikes[0].bDone = true;
    Flat->UpdateClawSprites(3.f, 1.f);
    EXPECT_EQ(Flat->ClawsDrawn, 3);
    EXPECT_EQ(Drawn(0).Frame, 8);
    EXPECT_NEAR(Drawn(0).Middle, 800 - 200 + 200 - 40, 0.01);
    Flat->UpdateClawSprites(3.25f, 1.f);
    EXPECT_EQ(Flat->ClawsDrawn, 2);
    EXPECT_FALSE(Flat->ClawQuads[0].Mesh->IsVisible());

    Hazards->ClawStrikes.clear();
    Flat->SlamClawStates.assign(3, FVordelFlatClawState());
    Hazards->bBarrageRunning = true;
    Hazards->BarrageStartTime = 10.f;
    Hazards->Tuning.ClawBarrage.MarkSeconds = 1.f;
    Hazards->Tuning.ClawBarrage.StuckSeconds = 0.5f;
    // Landings at 11.0, 11.5, 12.0 and 13.0: at 11.9 only the last three count, the second stuck
    // in the deck, the third slamming and the fourth not drawn yet.
    for (const float Mark : {0.f, 0.5f, 1.f, 2.f})
    {
        FVordelBarrageStab Stab;
        Stab.Target = FVector2D(-600, 0);
        Stab.MarkStart = Mark;
        Hazards->BarrageStabs.push_back(Stab);
    }
    Flat->UpdateClawSprites(11.9f, 1.f);
    EXPECT_EQ(Flat->ClawsDrawn, 2) << "the last three stabs: stuck and slamming, the last not yet";
    EXPECT_EQ(Drawn(3).Frame, 7);
    EXPECT_EQ(Drawn(4).Frame, 5);
    EXPECT_FALSE(Flat->ClawQuads[5].Mesh->IsVisible());
    Hazards->bBarrageRunning = false;
    Flat->UpdateClawSprites(11.9f, 1.f);
    EXPECT_EQ(Flat->ClawsDrawn, 0);
}

// The far arms stand at their bases behind the far rim while they are out and not at work: the rise
// frames by how high the arm stands, the hold frames once fully up; a near arm gets no quad, and an
// arm under the sea or posed for a strike shows none.
TEST_F(ArenaFlatClawTest, FarArmsStandAtTheirBasesWhileOutAndIdle)
{
    Hazards->BuildClawArm(200.f, false);
    Hazards->BuildClawArm(340.f, false);
    Hazards->BuildClawArm(160.f, true);
    ASSERT_EQ(Hazards->Claws.size(), 3u);
    for (int32 I = 0; I < 2; ++I)
    {
        Flat->FarArmQuads.push_back(Flat->MakeQuad(-226.f - 2.f * I));
    }
    Hazards->ClawsState = 2;
    for (FVordelArenaClaw& Claw : Hazards->Claws)
    {
        Claw.bOut = true;
        Claw.Pose = Hazards->GetIdlePose(Claw, 0.f);
    }
    Flat->UpdateFarArms(0.f, 1.f);
    EXPECT_EQ(Flat->FarArmsDrawn, 2);
    const FVordelFlatQuad& First = Flat->FarArmQuads[0];
    const double S = 6226.0 / 6000.0;
    const double Base = std::floor(Hazards->Claws[0].Base.X / 4.0 + 0.5) * 4.0;
    EXPECT_NEAR(First.Mesh->GetComponentLocation().X / S, Base - 40 + 200, 0.01) << "the plain picture";
    EXPECT_EQ(First.Picture.Get(), Flat->ClawTexture.Get());
    EXPECT_EQ(Flat->FarArmQuads[1].Picture.Get(), Flat->ClawTextureFlipped.Get());

    Hazards->Claws[0].State = 2;
    Hazards->Claws[1].Pose = Hazards->GetHiddenPose(Hazards->Claws[1]);
    Flat->UpdateFarArms(0.f, 1.f);
    EXPECT_EQ(Flat->FarArmsDrawn, 0);
    EXPECT_FALSE(First.Mesh->IsVisible());
}

// Water 19 cm high on the 4 cm pixel is 16 cm, under the five pixels that show; 20 cm shows, from
// the floor to 4 pixels above it, its picture tiles anchored at the deck's left edge.
TEST_F(ArenaFlatTest, TheTideShowsFromFivePixelsOfWater)
{
    auto* Hazards = World->SpawnActor<AVordelArenaHazards>(FVector::ZeroVector, FRotator::ZeroRotator);
    Flat->Hazards = Hazards;
    Flat->TideImages.push_back(UTexture2D::CreateTransient(4, 4));
    for (int32 I = 0; I < 3; ++I)
    {
        Flat->TideQuads.push_back(Flat->MakeTideQuad());
    }
    Hazards->bCollapsing = true;
    Hazards->FloodLevel = 19.f;
    Flat->UpdateTide(0.f, 1.f);
    EXPECT_FALSE(Flat->bTideDrawn);
    EXPECT_FALSE(Flat->TideQuads[2].Mesh->IsVisible());
    Hazards->FloodLevel = 20.f;
    Flat->UpdateTide(0.f, 1.f);
    EXPECT_TRUE(Flat->bTideDrawn);
    const FVordelFlatQuad& Tide = Flat->TideQuads[2];
    EXPECT_TRUE(Tide.Mesh->IsVisible());
    EXPECT_FALSE(Flat->TideQuads[0].Mesh->IsVisible()) << "no divide runs";
    const double S = 6040.0 / 6000.0;
    EXPECT_NEAR(Tide.Mesh->GetComponentScale().X, S * 6400 / 100, 1e-3);
    EXPECT_NEAR(Tide.Mesh->GetComponentScale().Y, S * 36 / 100, 1e-4);
    EXPECT_NEAR(Vector(Tide, "TexOrigin").R, S * -3200, 1e-2);
    EXPECT_NEAR(Vector(Tide, "TexOrigin").B, S * 36, 1e-3);
    float Across = 0.f;
    Tide.Material->GetScalarParameterValue("RepeatX", Across);
    EXPECT_EQ(Across, 1.f) << "a 64-pixel tile spans the deck's 1600";
}

// A layer is drawn only over the stretches its picture shows (here texels (2, 5) and (20, 7) of a
// 32 x 16 tile); along an axis it repeats on, a stretch keeps the tile's whole length.
TEST_F(ArenaFlatTest, ALayerIsDrawnOverTheStretchesItsPictureShowsWholeAlongARepeat)
{
    UTexture2D* Tile = UTexture2D::CreateTransient(32, 16);
    Tile->Pixels.assign(32 * 16, FColor(9, 9, 9, 0));
    Tile->Pixels[5 * 32 + 2].A = 255;
    Tile->Pixels[7 * 32 + 20].A = 255;
    const struct
    {
        float RepeatX, RepeatY;
        std::vector<FVector4> Parts;
    } Cases[] = {
        {0,
         0,
         {FVector4(0, 1 / 16.0, 7 / 32.0, 9 / 16.0), FVector4(16 / 32.0, 3 / 16.0, 9 / 32.0, 9 / 16.0)}},
        {1, 0, {FVector4(0, 1 / 16.0, 1, 11 / 16.0)}},
        {0, 1, {FVector4(0, 0, 25 / 32.0, 1)}},
        {1, 1, {FVector4(0, 0, 1, 1)}},
    };
    for (const auto& Case : Cases)
    {
        FVordelArenaFlatLayerRow Row;
        Row.RepeatX = Case.RepeatX;
        Row.RepeatY = Case.RepeatY;
        const std::vector<FVector4> Parts = AVordelArenaFlat::LayerParts(Row, {Tile});
        ASSERT_EQ(Parts.size(), Case.Parts.size()) << Case.RepeatX << " " << Case.RepeatY;
        for (size_t I = 0; I < Parts.size(); ++I)
        {
            const FVector4 &A = Parts[I], &B = Case.Parts[I];
            EXPECT_TRUE(
                std::abs(A.X - B.X) + std::abs(A.Y - B.Y) + std::abs(A.Z - B.Z) + std::abs(A.W - B.W) < 1e-6)
                << Case.RepeatX << " " << Case.RepeatY << " " << I;
        }
    }

    // Laid out: each part's quad over its own stretch of the tile's place, both reading the picture
    // from the tile's corner, so every texel lands where the one plane would have put it.
    Flat->EyeLocation = FVector(0, 6000, 0);
    Flat->EyeDistance = 6000.f;
    Flat->Data.CmPerPixel = 4.f;
    Flat->Data.DeckLeftPx = Flat->Data.DeckRightPx = Flat->Data.FloorPx = 0;
    FVordelFlatLayer Layer;
    Layer.Row.Width = 32;
    Layer.Row.Height = 16;
    Layer.Row.OriginX = 100;
    Layer.Row.OriginY = -50;
    Layer.Row.DepthCm = 0;
    Layer.Pictures.push_back(Tile);
    Layer.Parts = AVordelArenaFlat::LayerParts(Layer.Row, {Tile});
    Layer.Quad = Flat->MakeQuad(0);
    Layer.MoreQuads.push_back(Flat->MakeQuad(0, Layer.Quad.Material.Get()));
    Flat->FlatLayers.push_back(Layer);
    Flat->UpdateLayers(1.f, 1.f);
    const FVordelFlatLayer& Laid = Flat->FlatLayers[0];
    const struct
    {
        const FVordelFlatQuad& Quad;
        FVector Centre, Scale;
    } Quads[] = {{Laid.Quad, FVector(414, 0, 178), FVector(0.28, 0.36, 1)},
                 {Laid.MoreQuads[0], FVector(482, 0, 170), FVector(0.36, 0.36, 1)}};
    for (const auto& Q : Quads)
    {
        EXPECT_TRUE(Q.Quad.Mesh->IsVisible());
        EXPECT_EQ(Q.Quad.Mesh->GetMaterial(0), Laid.Quad.Material.Get());
        EXPECT_TRUE(Q.Quad.Mesh->GetComponentLocation().Equals(Q.Centre, 1e-3)) << Q.Centre.X;
        EXPECT_TRUE(Q.Quad.Mesh->GetComponentScale().Equals(Q.Scale, 1e-5)) << Q.Centre.X;
    }
    EXPECT_TRUE(Vector(Laid.Quad, "TexOrigin").Equals(FLinearColor(400, 0, 200, 0), 1e-3f));
    EXPECT_TRUE(Vector(Laid.Quad, "TexSize").Equals(FLinearColor(128, 64, 0, 0), 1e-3f));
}

// Sizes of 0 would reach the picture's "TexSize" as a divisor, and a negative rate would index before
// the first picture: both are refused with a warning and keep their defaults, and a layer left
// without its size never shows. Indices wrap into their counts from either side.
TEST_F(ArenaFlatTest, TheDataFileRefusesSizesOfZeroAndNegativeRates)
{
    FJsonValue Root;
    std::string Error;
    ASSERT_TRUE(FJson::Parse(R"({"CmPerPixel": 0, "TideFps": -6, "TideWidthPx": 0,
        "Layers": [{"Textures": ["/Game/Nowhere"], "Width": 0, "Height": 40, "Fps": -1}],
        "Wave": {"SheetWidth": 0, "FrameWidth": 64, "FrameHeight": 64, "SheetHeight": 64,
                 "Anims": [{"Name": "rise", "Fps": -8, "Count": -2}]}})",
                             Root, Error));
    FLogRecorder Log;
    FVordelArenaFlatData Data;
    EXPECT_FALSE(JsonToRecord(Root, Data, "arena_2d.json"));
    EXPECT_EQ(Log.Count("outside its range"), 8);
    EXPECT_EQ(Data.CmPerPixel, 4.f);
    EXPECT_EQ(Data.TideFps, 6.f);
    EXPECT_EQ(Data.TideWidthPx, 64.f);
    ASSERT_EQ(Data.Layers.size(), 1u);
    EXPECT_EQ(Data.Layers[0].Width, 0.f);
    EXPECT_EQ(Data.Layers[0].Fps, 0.f);
    EXPECT_FALSE(Data.Wave.HasSizes());
    EXPECT_EQ(Data.Wave.Anims[0].Fps, 8.f);
    EXPECT_EQ(Data.Wave.Anims[0].Count, 1);

    Flat->Data = Data;
    FVordelFlatLayer Layer;
    Layer.Row = Data.Layers[0];
    Layer.Pictures.push_back(UTexture2D::CreateTransient(4, 4));
    Layer.Quad = Flat->MakeQuad(-100.f);
    Flat->FlatLayers.push_back(Layer);
    Flat->UpdateLayers(1.f, 1.f);
    EXPECT_FALSE(Flat->FlatLayers[0].Quad.Mesh->IsVisible());
    FLinearColor Size(-1, -1, -1, -1);
    Flat->FlatLayers[0].Quad.Material->GetVectorParameterValue("TexSize", Size);
    EXPECT_NE(Size.R, 0.f) << "the material keeps its own size";

    const struct
    {
        double A;
        int32 Count, Index;
    } Wraps[] = {{5.5, 3, 2}, {-0.5, 3, 2}, {-3.0, 3, 0}, {-4.2, 4, 3}, {7.0, 0, 0}, {1e12, 7, 1}};
    for (const auto& Wrap : Wraps)
    {
        EXPECT_EQ(AVordelArenaFlat::WrapIndex(Wrap.A, Wrap.Count), Wrap.Index) << Wrap.A;
    }
}

// The scene "Boss" builds its flat view from the committed art; in the side view the picture shows
// and the 3D set leaves the player's view, in 3D the picture hides and the set comes back.
TEST(ArenaFlatSceneTest, TheBossSceneShowsTheFlatPictureInTheSideViewOnly)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", "-VordelBossTest"});
    auto FindFlat = [&Run]
    {
        TActorIterator<AVordelArenaFlat> It(Run.World());
        return It ? *It : nullptr;
    };
    ASSERT_TRUE(
        Run.RunUntil([&] { return FindFlat() && AVordelPlayerCharacter::GetPlayer(Run.World()); }, 120));
    Run.Frames(30);
    AVordelArenaFlat* Flat = FindFlat();
    EXPECT_EQ(Log.Count("Arena 2D: 10 layers, 24 pictures"), 1);
    EXPECT_FALSE(Log.Has("mockup art"));
    EXPECT_TRUE(std::none_of(Log.Warnings.begin(), Log.Warnings.end(),
                             [](const std::string& Line)
                             { return Line.find("Arena 2D:") != std::string::npos; }));
    APlayerController* Controller = UGameplayStatics::GetPlayerController(Run.World(), 0);
    auto IsSetHidden = [&]
    {
        return std::any_of(Controller->HiddenActors.begin(), Controller->HiddenActors.end(),
                           [Flat](const TWeakObjectPtr<AActor>& A)
                           { return A.Get() == Flat->Director.Get(); });
    };
    auto CountShown = [Flat]
    {
        return std::count_if(Flat->FlatLayers.begin(), Flat->FlatLayers.end(),
                             [](const FVordelFlatLayer& L) { return L.Quad.Mesh->IsVisible(); });
    };
    EXPECT_TRUE(Flat->bShowing);
    EXPECT_TRUE(IsSetHidden());
    // Every layer but the three lightning ones between flashes.
    EXPECT_GE(CountShown(), 8);
    AVordelPlayerCharacter::GetPlayer(Run.World())->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
    EXPECT_TRUE(Run.RunUntil([Flat] { return !Flat->bShowing; }, 120));
    EXPECT_FALSE(IsSetHidden());
    EXPECT_EQ(CountShown(), 0);
}

// At supper the fight stands in a closed room far off the deck: the set and the hazards' water leave the
// player's view while the room is up and come back with the deck, in 3D as in the side view.
TEST(ArenaFlatSceneTest, TheSupperRoomTakesTheDeckAndItsWaterOutOfTheViewUntilItEnds)
{
    struct FCase
    {
        ERealityMode Mode;
        bool bSetHiddenOnTheDeck;
    };
    for (const FCase& Case : {FCase{ERealityMode::FirstPerson3D, false}, FCase{ERealityMode::Side2D, true}})
    {
        SCOPED_TRACE(Case.bSetHiddenOnTheDeck ? "side view" : "3D");
        FTempFolder Saved;
        FLogRecorder Log;
        FHeadlessRun Run{Saved.Path};
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", "-VordelBossTest"});
        AVordelArenaFlat* Flat = nullptr;
        AVordelBoss* Boss = nullptr;
        ASSERT_TRUE(Run.RunUntil(
            [&]
            {
                TActorIterator<AVordelArenaFlat> It(Run.World());
                Flat = It ? *It : nullptr;
                TActorIterator<AVordelBoss> Her(Run.World());
                Boss = Her ? *Her : nullptr;
                return Flat && Boss && AVordelPlayerCharacter::GetPlayer(Run.World());
            },
            120));
        AVordelPlayerCharacter::GetPlayer(Run.World())->Reality->SetModeImmediate(Case.Mode);
        Run.Frames(30);
        APlayerController* Controller = UGameplayStatics::GetPlayerController(Run.World(), 0);
        const auto IsHidden = [Controller](const AActor* Actor)
        {
            return std::any_of(Controller->HiddenActors.begin(), Controller->HiddenActors.end(),
                               [Actor](const TWeakObjectPtr<AActor>& A) { return A.Get() == Actor; });
        };
        EXPECT_EQ(IsHidden(Flat->Director.Get()), Case.bSetHiddenOnTheDeck);
        EXPECT_FALSE(IsHidden(Flat->Hazards.Get()));

        UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(Run.World());
        Fight->SetupFight(Boss);
        Boss->bAutoAttack = false;
        Boss->StartAttackById("B17_household_supper");
        ASSERT_TRUE(Run.RunUntil([&] { return Fight->GetSupperStage() && Fight->GetSupperStage()->Room; }, 120));
        Run.Frames(2);
        EXPECT_TRUE(IsHidden(Flat->Director.Get()));
        EXPECT_TRUE(IsHidden(Flat->Hazards.Get()));

        Fight->GetSupperStage()->EndSupper();
        Run.Frames(2);
        EXPECT_FALSE(IsHidden(Flat->Hazards.Get()));
        // Back on the deck the set is out of the view only where the flat picture stands for it.
        EXPECT_EQ(IsHidden(Flat->Director.Get()), Flat->bShowing);
    }
}
} // namespace
