// The arena's hazards on the sea arena, on the fixed clock: the hazard file's cases, the request
// table, the tide's strips, blows and evades, a collapsing stair over three placed claws, the tidal
// divide's channel and the water queries.
#include "Game/Arena/ArenaHazardsFixture.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaHazards.h"
#include "Boss/VordelBoss.h"
#include "Core/Paths.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

class ArenaHazardsTest : public FArenaHazardsFixture
{
protected:
    // Stands the player at a place on the deck (or a ledge) and lets her settle.
    void Stand(const FVector& Place)
    {
        Player()->PlaceAt(Place, 0.f);
        Run.Frames(20);
    }
};

TEST_F(ArenaHazardsTest, TheSetUpBuildsTheWaterTheStrikerAndTheClawArms)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    EXPECT_EQ(Log.Count("Arena hazards: 8 claw arms built"), 1);
    EXPECT_EQ(Log.Count("the arms will not be drawn"), 0);
    ASSERT_EQ(H->Claws.size(), 8u);
    // Far arms first, then the camera-side arms at the mirrored angles.
    const float Angles[8] = {235, 255, 285, 305, 125, 105, 75, 55};
    for (int32 I = 0; I < 8; ++I)
    {
        EXPECT_FLOAT_EQ(H->Claws[I].AngleDegrees, Angles[I]) << I;
        EXPECT_EQ(H->Claws[I].bNear, I >= 4) << I;
        EXPECT_EQ(H->Claws[I].Solid.Get() != nullptr, I < 4) << I;
    }
    EXPECT_GT(H->ProfileStations, 0);
    EXPECT_EQ(Log.Count("a water asset is missing"), 0);
    ASSERT_EQ(H->WaveStrips.size(), 3u);
    // 2 water meshes, 9 strip sprays, 28 burst sprays.
    EXPECT_EQ(H->WaveMeshes.size(), 39u);
    EXPECT_EQ(H->Splashes.size(), 14u);
    EXPECT_NE(H->Striker.Get(), nullptr);
    // The strips cover the deck's width edge to edge, 40 cm past the rim.
    const float R = 3200.f;
    EXPECT_FLOAT_EQ(H->WaveStrips[0].HalfWidth, 0.33f * R);
    EXPECT_NEAR(H->WaveStrips[1].CentreY - H->WaveStrips[1].HalfWidth, -(R + 40.f), 0.01);
    EXPECT_NEAR(H->WaveStrips[2].CentreY + H->WaveStrips[2].HalfWidth, R + 40.f, 0.01);
    EXPECT_FALSE(H->WaterSheetMesh->IsVisible());
    // Out of range, the strips answer 0.
    EXPECT_EQ(H->GetWaterAtIndex(-1), 0.f);
    EXPECT_EQ(H->GetWaterAtIndex(3), 0.f);
    EXPECT_EQ(H->GetStripTime(7), 0.f);
}

TEST_F(ArenaHazardsTest, RequestsStartQueueOrAreRefusedByName)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(Run.World());
    ASSERT_NE(Channel, nullptr);
    // Light blows, so she lives through all four hazards at once.
    for (FVordelArenaStrikeRow* Row : {&H->Tuning.ClawSlam.Strike, &H->Tuning.Wave.Strike,
                                       &H->Tuning.ClawBarrage.Strike, &H->Tuning.TidalDivide.Strike})
    {
        Row->DamageHP = 0.05f;
    }
    struct FCase
    {
        const char* Name;
        bool bAnswer;
    };
    // While the arms are under the sea the claw hazards wait for them; one of a kind at a time.
    const FCase Cases[] = {{"ClawsEmerge", true}, {"ClawSlam", true},       {"ClawBarrage", true},
                           {"ShellWalks", false}, {"HighTideStair", false}, {"CollapsingStair", false},
                           {"Nonsense", false}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Channel->Request(FName(Case.Name), nullptr), Case.bAnswer) << Case.Name;
    }
    EXPECT_EQ(Log.Count("Arena hazards: unknown hazard 'Nonsense'"), 1);
    EXPECT_EQ(Log.Count("Arena hazards: the claw arms come out of the sea"), 1);
    EXPECT_TRUE(Channel->Query());

    // A wave asked for while the claws are under the sea waits for them, and starts when they are out.
    EXPECT_TRUE(Channel->Request(FName("wAVE"), Boss()));
    // Names keep the spelling they were first made with, so the line is counted whatever its case.
    EXPECT_EQ(Log.Count("waits for the claw arms to come out"), 3);
    EXPECT_TRUE(Channel->Query());
    EXPECT_NEAR(H->GetTimeToNextStrike(), 6.55f, 1e-4);
    EXPECT_FALSE(Channel->Request(FName("Wave"), Boss()));
    ASSERT_TRUE(Run.RunUntil([&] { return H->bWaveRunning; }, 60 * 5));
    EXPECT_TRUE(H->bClawSlamRunning);
    EXPECT_TRUE(H->bBarrageRunning);
    EXPECT_EQ(Log.Count("Arena hazard Wave started"), 1);
    EXPECT_FALSE(Channel->Request(FName("WAVE"), Boss()));
    // The divide needs no claws and runs beside the wave.
    EXPECT_TRUE(Channel->Request(FName("TidalDivide"), Boss()));
    EXPECT_EQ(Log.Count("Arena hazard TidalDivide started"), 1);
    EXPECT_FALSE(Channel->Request(FName("TidalDivide"), Boss()));
    RunUntilIdle(60 * 25);
    EXPECT_FALSE(Channel->Query());
    EXPECT_EQ(Log.Count("Arena hazard Wave ended"), 1);
    EXPECT_EQ(Log.Count("Arena hazard TidalDivide ended"), 1);
}

TEST_F(ArenaHazardsTest, TheTideStrikesALowPlayerOnceAndPassesUnderOneOnTheHighLedge)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    H->RaiseClaws(true);
    Stand(FVector(-1300, 0, 100));
    const float Start = Now();
    ASSERT_TRUE(H->RequestHazard("Wave", Boss()));
    // The boss stands on the positive side: the tide comes from her, toward negative X.
    EXPECT_EQ(H->WaveDirection, -1.f);
    const float Delays[3] = {0.f, 1.1f, 2.2f};
    for (int32 I = 0; I < 3; ++I)
    {
        EXPECT_NEAR(H->GetStripTime(I), Start + 1.6f + 2.2f + Delays[I], 1e-4) << I;
    }
    EXPECT_FALSE(H->IsSafeAt(FVector(-1300, 0, 100)));
    // Before the front arrives no water stands; within its body the wave's height does.
    EXPECT_EQ(H->GetWaterHeightAt(-1300, 0), 0.f);
    // The tide's stair comes down round the player and, in the side view, lifts her onto its middle
    // step: she steps down beyond its low end.
    ASSERT_TRUE(Run.RunUntil([&] { return H->CountActiveClaws() == 3; }, 60 * 3));
    Stand(FVector(-2300, 0, 100));
    ASSERT_TRUE(Run.RunUntil([&] { return H->Outcomes.size() == 1; }, 60 * 8));
    EXPECT_EQ(H->Outcomes[0], static_cast<uint8>(EDefenseOutcome::Hit));
    EXPECT_EQ(H->StrikesReached, 1);
    EXPECT_EQ(Log.Count("Arena hazard arena_wave: HIT"), 1);
    EXPECT_TRUE(H->bWaterShown);
    Run.Frames(2);
    EXPECT_LT(Player()->GetCharacterMovement()->Velocity.X, -300.0);
    RunUntilIdle(60 * 15);
    EXPECT_EQ(Log.Count("Arena hazard Wave ended: 1 strikes reached the player"), 1);
    EXPECT_EQ(H->StrikesReached, 1);

    // On the west ledge, 210 cm up, the body of the tide passes under the feet: an evade.
    Stand(FVector(-3030, 0, 320));
    ASSERT_GE(Player()->GetActorLocation().Z - 88.0, 150.0);
    ASSERT_TRUE(H->RequestHazard("Wave", Boss()));
    RunUntilIdle(60 * 16);
    EXPECT_EQ(Log.Count("Arena hazard Wave ended: 0 strikes reached the player"), 1);
    ASSERT_EQ(H->Outcomes.size(), 1u);
    EXPECT_EQ(H->Outcomes[0], static_cast<uint8>(EDefenseOutcome::Evaded));
    // The little flood the tide leaves drains after it.
    EXPECT_TRUE(Run.RunUntil([&] { return !H->WaterSheetMesh->IsVisible(); }, 60 * 4));
}

TEST_F(ArenaHazardsTest, ATidePassingWhileACutTurnsTheViewIsNotCountedAsReachingHer)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    H->RaiseClaws(true);
    Stand(FVector(-1300, 0, 100));
    ASSERT_TRUE(H->RequestHazard("Wave", Boss()));
    // Off the stair that came down round her, the middle strip's front, which starts 60 cm outside
    // the rim on her side (positive X), reaches x = -2300 3.71 s later; the Cut (0.9 s and its grace)
    // is running then.
    ASSERT_TRUE(Run.RunUntil([&] { return H->CountActiveClaws() == 3; }, 60 * 3));
    Stand(FVector(-2300, 0, 100));
    const float Arrives = H->GetStripTime(0) + (3200.f + 60.f + 2300.f) / 1500.f;
    ASSERT_TRUE(Run.RunUntil([&] { return Now() >= Arrives - 0.5f; }, 60 * 8));
    ASSERT_TRUE(Player()->Reality->RequestMode(ERealityMode::FirstPerson3D));
    RunUntilIdle(60 * 15);
    EXPECT_TRUE(H->Outcomes.empty());
    EXPECT_EQ(H->StrikesReached, 0);
    EXPECT_EQ(Log.Count("Arena hazard Wave ended: 0 strikes reached the player"), 1);
}

TEST_F(ArenaHazardsTest, ACollapsingStairDropsItsLowestClawsInTurnAndTheFloodStrikes)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    H->RaiseClaws(true);
    Stand(FVector(-1300, 0, 100));
    const float Tops[3] = {100.f, 205.f, 310.f};
    for (int32 K = 0; K < 3; ++K)
    {
        FVordelClawStrike Strike;
        // Placed out of order, so the lowest is not the first.
        Strike.Height = Tops[(K + 1) % 3];
        Strike.TopHeight = Strike.Height;
        Strike.Target = FVector2D(400.0 * K, 0);
        Strike.bLanded = true;
        Strike.StrikeTime = Now();
        H->ClawStrikes.push_back(Strike);
    }
    H->bCollapsingStair = true;
    // Light blows, so she lives through every one of them.
    H->Tuning.Wave.Strike.DamageHP = 0.1f;
    ASSERT_TRUE(H->StartHazard(EVordelArenaHazard::Wave));
    EXPECT_TRUE(H->bCollapseArmed);
    EXPECT_TRUE(H->bHoldDown);
    ASSERT_TRUE(Run.RunUntil([&] { return H->bCollapsing; }, 60 * 12));
    const float Collapse = H->CollapseStartTime;
    EXPECT_TRUE(H->IsWaveUp());
    EXPECT_EQ(H->GetTimeToNextStrike(), 0.f);
    // The lowest (100) goes first, 2.4 s after the pass; then 205; 310 stays until the end.
    ASSERT_TRUE(Run.RunUntil([&] { return H->CollapsedCount == 1; }, 60 * 4));
    EXPECT_NEAR(Now() - Collapse, 2.4f, 0.02);
    EXPECT_TRUE(H->ClawStrikes[2].bDone);
    ASSERT_TRUE(Run.RunUntil([&] { return H->CollapsedCount == 2; }, 60 * 4));
    EXPECT_TRUE(H->ClawStrikes[0].bDone);
    EXPECT_FALSE(H->ClawStrikes[1].bDone);
    ASSERT_TRUE(Run.RunUntil([&] { return !H->bCollapsing; }, 60 * 4));
    EXPECT_NEAR(Now() - Collapse, 7.2f, 0.05);
    // The player stood in the flood: one blow from the tide, then one every 1.1 s.
    EXPECT_GE(H->StrikesReached, 1 + 5);
    RunUntilIdle(60 * 8);
    EXPECT_TRUE(H->ClawStrikes.empty());
    EXPECT_FALSE(H->bWaveRunning);
    EXPECT_EQ(Log.Count("Arena hazard Wave ended"), 1);
}

TEST_F(ArenaHazardsTest, TheDivideOpensItsChannelBesideThePlayerAndItsWaterSparesTheLane)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    // A boss out of play does not move the channel.
    Boss()->SetActorHiddenInGame(true);
    Stand(FVector(1000, 0, 100));
    const float Start = Now();
    ASSERT_TRUE(H->RequestHazard("TidalDivide", nullptr));
    ASSERT_EQ(H->DivideRounds.size(), 2u);
    // The file's rounds: a warning of 1.2 s, the water up 0.25 s, standing 0.45 s, down 0.35 s, then
    // 0.05 s before the next.
    EXPECT_NEAR(H->DivideRounds[0].RiseStart - Start, 1.2f, 1e-4);
    EXPECT_NEAR(H->DivideRounds[0].End - Start, 2.25f, 1e-4);
    EXPECT_NEAR(H->DivideRounds[1].Start - Start, 2.3f, 1e-4);
    EXPECT_NEAR(H->DivideRounds[1].End - Start, 4.55f, 1e-4);
    EXPECT_TRUE(H->IsBusy());
    EXPECT_FALSE(H->IsSafeAt(FVector(0, 0, 0)));
    Run.Frames(2);
    // Toward the middle first.
    EXPECT_NEAR(H->DivideRounds[0].ChannelX, 380.f, 1.f);
    ASSERT_TRUE(Run.RunUntil([&] { return Now() >= Start + 1.65f; }, 200));
    EXPECT_EQ(H->GetWaterHeightAt(380, 0), 0.f);
    EXPECT_NEAR(H->GetWaterHeightAt(-1500, 0), H->GetDivideWaterHeight() - 30.f, 1e-3);
    EXPECT_GT(H->GetDivideWaterHeight(), 700.f);
    EXPECT_EQ(H->GetWaterHeightAt(3201, 0), 0.f);
    EXPECT_NEAR(H->GetWaterLevel(), 760.f, 1e-4);
    // Standing off the lane, she is taken by the water.
    EXPECT_GE(Log.Count("Arena hazard arena_tidal_divide: HIT"), 1);
    ASSERT_TRUE(Run.RunUntil([&] { return H->DivideRounds[1].bWarned; }, 200));
    EXPECT_NEAR(H->DivideRounds[1].ChannelX, Player()->GetActorLocation().X + 620.f, 30.f);
    // In the second lane she stands still and is spared: an evade at the round's end.
    Stand(FVector(H->DivideRounds[1].ChannelX, 0, 100));
    RunUntilIdle(60 * 6);
    EXPECT_EQ(Log.Count("Arena hazard TidalDivide ended"), 1);
    EXPECT_EQ(H->Outcomes.back(), static_cast<uint8>(EDefenseOutcome::Evaded));
    EXPECT_FALSE(H->IsBusy());
    EXPECT_TRUE(H->IsSafeAt(FVector(0, 0, 0)));
}

TEST_F(ArenaHazardsTest, ALaterChannelPushedBackOverTheLastByHerOpensOnThePlayersOtherSide)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    // She stands just beyond the player, so the second round's side toward her is kept clear of her
    // right back over the first channel.
    Boss()->SetActorLocation(FVector(-1017, 0, 150));
    Stand(FVector(-900, 0, 100));
    ASSERT_TRUE(H->RequestHazard("TidalDivide", nullptr));
    Run.Frames(2);
    EXPECT_NEAR(H->DivideRounds[0].ChannelX, -280.f, 1.f);
    Stand(FVector(-280, 0, 100));
    ASSERT_TRUE(Run.RunUntil([&] { return H->DivideRounds[1].bWarned; }, 60 * 4));
    EXPECT_NEAR(H->DivideRounds[1].ChannelX, 340.f, 1.f);
    RunUntilIdle(60 * 4);
}

TEST_F(ArenaHazardsTest, TheDivideSheCallsLaysEveryChannelUnderHerFloat)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    AVordelBoss* Her = Boss();
    Her->SetActorLocation(FVector(300, 0, 150));
    Stand(FVector(-500, 0, 100));
    Her->SetActorTickEnabled(true);
    ASSERT_TRUE(Her->StartAttackById("B37_tidal_divide"));
    ASSERT_TRUE(Run.RunUntil([&] { return H->bDivideRunning && H->DivideRounds[0].bWarned; }, 60 * 2));
    const float Under = static_cast<float>(Her->GetActorLocation().X);
    EXPECT_NEAR(H->DivideRounds[0].ChannelX, Under, 1.f);
    // Beside her it is dry, and the water takes whoever stands off, round after round.
    ASSERT_TRUE(Run.RunUntil([&] { return H->DivideRounds[1].bWarned; }, 60 * 4));
    EXPECT_NEAR(H->DivideRounds[1].ChannelX, Under, 1.f);
    ASSERT_TRUE(Run.RunUntil([&] { return Now() >= H->DivideRounds[1].RiseStart + 0.2f; }, 60 * 2));
    EXPECT_EQ(H->GetWaterHeightAt(Under + 200.f, 0), 0.f);
    EXPECT_GT(H->GetWaterHeightAt(Under - 800.f, 0), 600.f);
    EXPECT_EQ(H->StrikesReached, 2);
    // A divide that nobody calls goes back to the player's own channel.
    Her->SetActorTickEnabled(false);
    RunUntilIdle(60 * 4);
    ASSERT_TRUE(H->RequestHazard("TidalDivide", nullptr));
    Run.Frames(2);
    EXPECT_GT(std::fabs(H->DivideRounds[0].ChannelX - Player()->GetActorLocation().X), 500.f);
}

class ArenaHazardFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Nowhere"});
        Run.Frames(1);
        Hazards = Run.World()->SpawnActor<AVordelArenaHazards>(FVector::ZeroVector);
        fs::create_directories(fs::path(Project.Path) / "Content" / "Data");
        FPaths::SetProjectDir(Project.Path);
    }
    void TearDown() override { FPaths::SetProjectDir(std::string()); }
    void Write(const std::string& Text)
    {
        std::ofstream(fs::path(Project.Path) / "Content" / "Data" / "arena_hazards.json") << Text;
    }

    FTempFolder Project;
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    AVordelArenaHazards* Hazards = nullptr;
};

TEST_F(ArenaHazardFileTest, MissingInvalidAndPartialFilesKeepTheBuiltInValues)
{
    Hazards->LoadHazardData();
    EXPECT_EQ(Log.Count("cannot read"), 1);
    EXPECT_EQ(Hazards->Tuning.ClawSlam.TopHeightsCm, (std::vector<float>{100.f, 205.f, 310.f}));
    EXPECT_FLOAT_EQ(Hazards->Tuning.ClawSlam.Strike.DamageHP, 1.5f);
    EXPECT_FALSE(Hazards->Tuning.Wave.Strike.Parryable);
    EXPECT_FLOAT_EQ(Hazards->Tuning.Wave.Strike.DamageHP, 2.f);

    // A file that breaks part way keeps nothing of what it read before the fault.
    Write(R"({"Wave": {"HeightCm": 999, "SpeedCmPerSecond": "fast"}})");
    Hazards->LoadHazardData();
    EXPECT_EQ(Log.Count("is not valid; built-in values are used"), 1);
    EXPECT_EQ(Log.Count("Arena hazards: tuning loaded"), 0);
    EXPECT_FLOAT_EQ(Hazards->Tuning.Wave.HeightCm, 150.f);
    Write("{ not json");
    Hazards->LoadHazardData();
    EXPECT_EQ(Log.Count("is not valid; built-in values are used"), 2);

    // Too few stair tops and no bays are repaired; the rest of the file is kept.
    Write(R"({"ClawSlam": {"TopHeightsCm": [150, 250], "SpacingCm": 500},
              "Claws": {"FarAnglesDegrees": []}, "Wave": {"StripDelaysSeconds": [0, 3, 6]}})");
    Hazards->LoadHazardData();
    EXPECT_EQ(Log.Count("Arena hazards: tuning loaded"), 1);
    EXPECT_EQ(Hazards->Tuning.ClawSlam.TopHeightsCm, (std::vector<float>{100.f, 205.f, 310.f}));
    EXPECT_FLOAT_EQ(Hazards->Tuning.ClawSlam.SpacingCm, 500.f);
    EXPECT_EQ(Hazards->Tuning.Claws.FarAnglesDegrees, (std::vector<float>{235.f, 255.f, 285.f, 305.f}));
    EXPECT_EQ(Hazards->Tuning.Wave.StripDelaysSeconds, (std::vector<float>{0.f, 3.f, 6.f}));
    EXPECT_EQ(Hazards->Tuning.TidalDivide.Strike.AttackID, "arena_tidal_divide");
}
} // namespace
