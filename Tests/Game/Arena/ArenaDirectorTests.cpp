// The sea arena's director: what the build makes with the defaults, with a custom deck and without
// claw bays; the lightning's pulses and its seeded schedule; the sea's height; the set's life on the
// fixed clock of a headless run.
#include "TestSupport.h"

#include "Arena/VordelArenaDirector.h"
#include "Core/ConsoleVariables.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelVisuals.h"
#include "Render/Renderer.h"
#include "Render/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>

namespace
{
class ArenaDirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Nowhere"});
        Run.Frames(1);
    }
    AVordelArenaDirector* Spawn()
    {
        return Run.World()->SpawnActor<AVordelArenaDirector>(FVector::ZeroVector);
    }
    template <class T> std::vector<T*> ComponentsOf(AVordelArenaDirector* Director) const
    {
        std::vector<T*> Out;
        for (const auto& Owned : Director->GetComponents())
        {
            if (auto* Component = Cast<T>(Owned.Get()))
            {
                Out.push_back(Component);
            }
        }
        return Out;
    }
    float Now() const { return static_cast<float>(Run.World()->GetTimeSeconds()); }
    // The stand-in crab (a shell on stepping legs) is built only where the content names no crab.
    void DropCrabSlot()
    {
        UVordelVisuals* Visuals = Run.GameInstance()->GetSubsystem<UVordelVisuals>();
        ASSERT_NE(Visuals, nullptr);
        std::erase_if(Visuals->Slots, [](const FVordelVisualSlot& Slot) { return Slot.Slot == "Arena.Crab"; });
    }

    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    FLogRecorder Log;
};

TEST_F(ArenaDirectorTest, WithoutACrabSlotTheBuildCountsItsSwingersLegsAndSprayersAndBuildsOnce)
{
    DropCrabSlot();
    AVordelArenaDirector* Director = Spawn();
    Director->BuildArena();
    EXPECT_EQ(Log.Count("Arena built: 50 swingers, 8 legs, 10 sprayers, custom deck 0"), 1);
    EXPECT_EQ(Log.Count("Arena: Lumen off"), 1);
    EXPECT_EQ(Log.Count("is missing"), 0);
    // Legs alternate: the near four from parity 1, the framing four from parity 0.
    const int32 Parities[8] = {1, 0, 1, 0, 0, 1, 0, 1};
    ASSERT_EQ(Director->Legs.size(), 8u);
    for (int32 I = 0; I < 8; ++I)
    {
        EXPECT_EQ(Director->Legs[I].StepParity, Parities[I]) << I;
    }
    EXPECT_NEAR(Director->Legs[0].BaseLocation.Size2D(), 4805.6, 0.01);
    EXPECT_NEAR(Director->Legs[0].BaseLocation.Z, -1401.648, 0.01);
    // The sky, the sea, ten sprayers, three rain layers and two mist banks brighten with a flash.
    EXPECT_EQ(Director->FlashMaterials.size(), 17u);
    EXPECT_EQ(Director->FlashMaterials[0].Get(), Director->SkyMaterial.Get());
    EXPECT_EQ(Director->FlashMaterials[1].Get(), Director->SeaMaterial.Get());
    EXPECT_EQ(Director->BannerMaterials.size(), 16u);
    ASSERT_NE(Director->BoltCard.Get(), nullptr);
    EXPECT_FALSE(Director->BoltCard->IsVisible());

    const size_t Components = Director->GetComponents().size();
    Director->BuildArena();
    EXPECT_EQ(Director->GetComponents().size(), Components);
    EXPECT_EQ(Log.Count("Arena built"), 1);
}

TEST_F(ArenaDirectorTest, TheCrabSlotsBodyStandsInTheSeaWithSprayAtItsLegTipsAndNoSteppingLegs)
{
    AVordelArenaDirector* Director = Spawn();
    Director->BuildArena();
    EXPECT_EQ(Log.Count("Arena built: 50 swingers, 0 legs, 10 sprayers, custom deck 0"), 1);
    EXPECT_TRUE(Director->Legs.empty());
    int32 Bodies = 0;
    for (UStaticMeshComponent* Mesh : ComponentsOf<UStaticMeshComponent>(Director))
    {
        const UStaticMesh* Shown = Mesh->GetStaticMesh();
        if (Shown && Shown->GetName().find("SM_VordelArena_Crab") != std::string::npos)
        {
            ++Bodies;
            // Its legs stand in the sea: the body reaches down through the water line.
            const FBox Box = Mesh->GetWorldBounds();
            EXPECT_LT(Box.Min.Z, Director->SeaLevel);
            EXPECT_GT(Box.Max.Z, Director->SeaLevel);
        }
    }
    EXPECT_EQ(Bodies, 1);
    // Eight sprayers at the leg tips, out round the deck at the sea's height, then the two far ones.
    ASSERT_EQ(Director->Sprayers.size(), 10u);
    for (int32 I = 0; I < 8; ++I)
    {
        const FVector At = Director->Sprayers[I].Location;
        EXPECT_GT(At.Size2D(), Director->DeckRadius) << I;
        EXPECT_DOUBLE_EQ(At.Z, Director->SeaLevel) << I;
    }
}

// Gold and banners bend their vertices in their materials; their bounds scale says how far, or the
// renderer draws them wherever the view looks. Still trim is held to its bounds as it stands, a banner
// by its farthest wave (18 cm of ripple and 55 cm a unit of gust at its tip), a chain by its sway, the
// sea by its waves (712 cm of height at amplitude 1, here 1.6, leaning by 0.6 of that at chop 0.8) and
// the 110 cm slosh round the body.
TEST_F(ArenaDirectorTest, EveryBendingPartsBoundsHoldHowFarItsMaterialBendsIt)
{
    AVordelArenaDirector* Director = Spawn();
    Director->BuildArena();
    const struct
    {
        const char* Mesh;
        double LeastGrowth, MostScale;
    } Cases[] = {
        {"SM_VordelArena_PillarGold", 0.0, 1.05},  {"SM_VordelArena_TrimRing", 0.0, 1.05},
        {"SM_VordelArena_CurbCap", 0.0, 1.05},     {"SM_VordelArena_ParapetCap", 0.0, 1.05},
        {"SM_VordelArena_BannerBar", 0.0, 1.05},   {"BannerWall", 0.0, 1.05},
        {"SM_VordelArena_BannerCloth", 70.3, 2.0}, {"SM_VordelArena_ChainSwag", 26.0, 1.5},
        {"SM_VordelArena_SeaGrid", 1796.0, 1.5},
    };
    for (const auto& Case : Cases)
    {
        int32 Found = 0;
        for (UStaticMeshComponent* Part : ComponentsOf<UStaticMeshComponent>(Director))
        {
            if (!Part->GetStaticMesh() || Part->GetStaticMesh()->GetName() != Case.Mesh)
            {
                continue;
            }
            ++Found;
            const double Radius = Part->GetWorldBounds().GetExtent().Size();
            EXPECT_GT(Part->BoundsScale, 1.f) << Case.Mesh;
            EXPECT_LE(Part->BoundsScale, Case.MostScale) << Case.Mesh;
            EXPECT_GE((Part->BoundsScale - 1.0) * Radius, Case.LeastGrowth) << Case.Mesh;
        }
        EXPECT_GT(Found, 0) << Case.Mesh;
    }
    // The gust that the banners' reach counts on is the most the fight ever blows.
    float Strongest = 0.f;
    Run.RunUntil(
        [&]
        {
            Strongest =
                std::max(Strongest, std::abs(Director->BannerMaterials[0]->GetScalarParameterValue("Gust")));
            return false;
        },
        60 * 12);
    EXPECT_GT(Strongest, 0.5f);
    EXPECT_LE(18.0 + 55.0 * Strongest, 70.3);
}

// A rain card shows where fract(0.573 x + 0.111 y) of its place falls under 0.6 x the layer's
// intensity; the cards that never show are left out of the layer's mesh, the rest kept in their order,
// and so are those within a hair of the edge, where the shader's float sum may land either side.
TEST(ArenaRainTest, ALayersMeshKeepsOnlyTheCardsItsIntensityMayShowInTheirOrder)
{
    const struct
    {
        double Fraction;
        bool bKept;
    } Cards[] = {{0.3, true}, {0.9, false}, {0.6005, true}, {0.9995, true}, {0.75, false}, {0.05, true}};
    std::vector<FVector> Positions, Normals;
    std::vector<FVector2D> UVs;
    std::vector<uint32> Indices;
    for (const auto& Card : Cards)
    {
        const uint32 First = static_cast<uint32>(Positions.size());
        for (const FVector2D Corner : {FVector2D(0, 0), FVector2D(1, 0), FVector2D(1, 1), FVector2D(0, 1)})
        {
            // Every corner of a card stands at its seed; the shader spreads them.
            Positions.push_back(FVector((Card.Fraction + 2.0) / 0.573, 0, 0));
            Normals.push_back(FVector(0, 0, 1));
            UVs.push_back(Corner);
        }
        for (uint32 Corner : {0u, 1u, 2u, 0u, 2u, 3u})
        {
            Indices.push_back(First + Corner);
        }
    }
    auto* Drops = NewObject<UStaticMesh>();
    Drops->SetGeometry(Positions, Normals, UVs, Indices);

    const UStaticMesh* Shown = AVordelArenaDirector::ShownRainCards(Drops, 1.f, Drops);
    ASSERT_NE(Shown, nullptr);
    ASSERT_NE(Shown, Drops);
    std::vector<double> Kept;
    for (const auto& Card : Cards)
    {
        if (Card.bKept)
        {
            Kept.push_back((Card.Fraction + 2.0) / 0.573);
        }
    }
    ASSERT_EQ(Shown->GetNumTriangles(), 2 * Num(Kept));
    ASSERT_EQ(Shown->GetNumVertices(), 4 * Num(Kept));
    for (int32 Card = 0; Card < Num(Kept); ++Card)
    {
        for (int32 Corner = 0; Corner < 6; ++Corner)
        {
            const uint32 At = Shown->GetIndices()[Card * 6 + Corner];
            EXPECT_DOUBLE_EQ(Shown->GetPositions()[At].X, Kept[Card]) << Card;
            EXPECT_EQ(Shown->GetUVs()[At], UVs[Indices[Corner]]) << Card << " " << Corner;
        }
    }
    // A layer that shows every card draws the mesh as it is.
    EXPECT_EQ(AVordelArenaDirector::ShownRainCards(Drops, 2.f, Drops), Drops);
}

TEST_F(ArenaDirectorTest, ACustomDeckLeavesTheDressingOutAndLightsTheDeckRing)
{
    UVordelVisuals* Visuals = Run.GameInstance()->GetSubsystem<UVordelVisuals>();
    ASSERT_NE(Visuals, nullptr);
    FVordelVisualSlot Slot;
    Slot.Slot = "Arena.Deck";
    Slot.Asset = "/Engine/BasicShapes/Cylinder";
    Visuals->Slots.push_back(Slot);
    AVordelArenaDirector* Director = Spawn();
    Director->BuildArena();
    EXPECT_EQ(Log.Count("Arena built: 0 swingers, 0 legs, 10 sprayers, custom deck 1"), 1);
    EXPECT_EQ(Director->NearRoot.Get(), nullptr);
    int32 DeckLights = 0;
    for (UPointLightComponent* Light : ComponentsOf<UPointLightComponent>(Director))
    {
        const FVector At = Light->GetRelativeLocation();
        DeckLights += std::abs(At.Size2D() - 2560.0) < 0.01 && std::abs(At.Z - 320.0) < 0.01 ? 1 : 0;
    }
    EXPECT_EQ(DeckLights, 12);
}

TEST_F(ArenaDirectorTest, WithoutClawBaysEveryRingHangsAllSixteenSwags)
{
    AVordelArenaDirector* Director = Spawn();
    Director->ClawBayDegrees.clear();
    Director->BuildArena();
    // Nine banner walls and sixteen lanterns per ring, and the eight under the rim.
    EXPECT_EQ(Director->Swingers.size(), 58u);
}

TEST(ArenaLightningTest, AFlashIsFourDecayingPulsesWithinEightTenthsOfASecond)
{
    const float Cases[][2] = {{-0.01f, 0.f},  {0.f, 1.f},    {0.11f, 0.4f},
                              {0.19f, 0.85f}, {0.36f, 0.3f}, {0.8f, 0.f}};
    for (const auto& Case : Cases)
    {
        EXPECT_NEAR(AVordelArenaDirector::FlashLevelAt(Case[0]), Case[1], 1e-4) << Case[0];
    }
}

TEST_F(ArenaDirectorTest, TheSeaFollowsItsEightWaves)
{
    AVordelArenaDirector* Director = Spawn();
    const float Amplitudes[8] = {260, 170, 110, 70, 45, 28, 18, 11};
    float Expected = 0.f;
    for (int32 I = 0; I < 8; ++I)
    {
        Expected += 1.6f * Amplitudes[I] * std::sin(1.7f * I);
    }
    EXPECT_NEAR(Director->SeaHeightAt(FVector2D(0, 0), 0.f), Expected, 1e-3);
}

// The storm repeats: the first scheduled flash at world time 5, the next 6 to 13 s later; a flash
// asked for in between moves nothing on the schedule; the flash light shows only while it lasts.
TEST_F(ArenaDirectorTest, TheSeededStormFlashesOnScheduleAndDarkensBetween)
{
    AVordelArenaDirector* Director = Spawn();
    Director->BuildArena();
    ASSERT_TRUE(Run.RunUntil([&] { return Director->LastFlashTime > 0.f; }, 60 * 8));
    EXPECT_GE(Director->LastFlashTime, 5.f - 1e-3);
    EXPECT_LT(Director->LastFlashTime, 5.f + 0.02f);
    const float First = Director->LastFlashTime;
    const float Next = Director->NextLightningTime;
    EXPECT_GE(Next - First, 6.f - 0.02f);
    EXPECT_LE(Next - First, 13.f + 0.02f);
    ASSERT_TRUE(Run.RunUntil([&] { return Now() > First + 0.05f; }));
    EXPECT_TRUE(Director->FlashLight->IsVisible());
    EXPECT_TRUE(Director->BoltCard->IsVisible());
    ASSERT_TRUE(Run.RunUntil([&] { return Now() > First + 0.9f; }));
    EXPECT_FALSE(Director->FlashLight->IsVisible());
    EXPECT_FALSE(Director->BoltCard->IsVisible());
    EXPECT_FLOAT_EQ(Director->SkyMaterial->GetScalarParameterValue("Flash"), 0.f);

    Director->FlashLightning(-88.f);
    EXPECT_FLOAT_EQ(Director->NextLightningTime, Next);
    EXPECT_GE(Director->PendingThunderTime, Now() + 0.9f - 1e-3);

    // A second director with the same seed draws the same phases.
    AVordelArenaDirector* Twin = Spawn();
    Twin->BuildArena();
    ASSERT_EQ(Twin->Swingers.size(), Director->Swingers.size());
    for (size_t I = 0; I < Twin->Swingers.size(); ++I)
    {
        EXPECT_FLOAT_EQ(Twin->Swingers[I].Phase, Director->Swingers[I].Phase);
        EXPECT_FLOAT_EQ(Twin->Swingers[I].Rate, Director->Swingers[I].Rate);
    }
}
// The arena lowers the costliest anti-aliasing while it stands and puts it back at its end of play; any
// other method, or the keep switch, is left alone.
TEST(ArenaAntiAliasingTest, TheArenaLowersTemporalSuperResolutionWhileItStands)
{
    struct FCase
    {
        const char* Switch;
        int32 Before, During, After;
    };
    const FCase Cases[] = {{"", 4, 2, 4}, {"-ArenaKeepAA", 4, 4, 4}, {"", 1, 1, 1}};
    for (const FCase& Case : Cases)
    {
        FTempFolder Saved;
        FHeadlessRun Run{Saved.Path};
        std::vector<std::string> Arguments = {"/Game/VordelDemo/Maps/M_Graybox?Scene=Nowhere"};
        if (*Case.Switch)
        {
            Arguments.push_back(Case.Switch);
        }
        Run.Start(Arguments);
        Run.Frames(1);
        IConsoleVariable* Method = IConsoleManager::Get().FindConsoleVariable("r.AntiAliasingMethod");
        ASSERT_NE(Method, nullptr);
        EXPECT_EQ(Method->GetInt(), 4) << "the engine's default";
        Method->Set(Case.Before, ECVF_SetByCode);
        auto* Director = Run.World()->SpawnActor<AVordelArenaDirector>(FVector::ZeroVector);
        Director->BuildArena();
        EXPECT_EQ(Method->GetInt(), Case.During) << Case.Switch << " from " << Case.Before;
        Director->Destroy();
        EXPECT_EQ(Method->GetInt(), Case.After) << Case.Switch << " from " << Case.Before;
        Method->Set(4, ECVF_SetByCode);
    }
}

// The arena drawn offscreen in a world of its own, from out over the sea toward the moon: a dark
// night sky, the low orange moon on the horizon, the lantern-lit deck, and the sky lifted by a flash.
TEST(ArenaPictureTest, DrawnOffscreenItShowsANightSkyTheMoonALitDeckAndAFlash)
{
    FWindow Window;
    if (!OpenDrawingWindow(Window, "ArenaDirectorTests", 320, 180))
    {
        GTEST_SKIP() << NoDrawingContext;
    }
    FRenderer Renderer;
    ASSERT_TRUE(Renderer.Initialize());
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Test?Scene=Nowhere"));
    World->DispatchActorsBeginPlay();
    auto* Director = World->SpawnActor<AVordelArenaDirector>(FVector::ZeroVector);
    Director->BuildArena();
    FRenderFrameInput Input;
    Input.World = World;
    // From beyond the deck's near rim, looking back across it at the moon on the horizon.
    Input.View.Location = FVector(0, 5200, 900);
    Input.View.Rotation = FRotator(-6, -90, 0);
    Input.View.FOV = 70;
    auto Draw = [&](int32 Width, int32 Height)
    {
        Input.Width = Width;
        Input.Height = Height;
        std::deque<FCaptureRequest> Requests(1);
        std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
        Renderer.RenderFrame(Input, Requests, Captured);
        return Captured.empty() ? FCapturedFrame() : Captured[0].second;
    };
    const FCapturedFrame Night = Draw(320, 180);
    ASSERT_EQ(Night.Width, 320);
    // Away from the moon the sky is a dark violet-blue; the moon itself is a warm disc.
    const FRGB Sky = Average(Night, 0.0, 0.0, 0.2, 0.1);
    EXPECT_LT(Sky.R + Sky.G + Sky.B, 220);
    EXPECT_GT(Sky.B, Sky.R);
    const FRGB Moon = Average(Night, 0.455, 0.28, 0.475, 0.3);
    EXPECT_GT(Moon.R, 150);
    EXPECT_GT(Moon.R, Moon.B + 30);
    const FRGB Deck = Average(Night, 0.2, 0.75, 0.8, 1.0);
    EXPECT_GT(Deck.R + Deck.G + Deck.B, Sky.R + Sky.G + Sky.B);

    Director->FlashLightning(-90.f);
    Director->SetFlash(1.f, Director->FlashDir);
    const FRGB Flashed = Average(Draw(320, 180), 0.0, 0.0, 0.2, 0.1);
    EXPECT_GT(Flashed.B, Sky.B + 20);
    EXPECT_GT(Flashed.B, Flashed.R);
    World->EndWorld(EEndPlayReason::Quit);
    UObject::FreeObject(World);
}
} // namespace
