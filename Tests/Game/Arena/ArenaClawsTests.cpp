// The arena's claw arms: their poses by the numbers, the shells built from a claw profile, and the
// slam and the barrage on the fixed clock in both views, with the shield's throw-back and the push-out.
#include "Game/Arena/ArenaHazardsFixture.h"

#include "Arena/VordelArenaHazards.h"
#include "Boss/VordelBoss.h"
#include "Core/Paths.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Game/Boss/BossTestAccess.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// A hazards actor of its own in an empty scene, reading its files from a project folder of the test's.
class ClawPoseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Nowhere"});
        Run.Frames(1);
        Hazards = Run.World()->SpawnActor<AVordelArenaHazards>(FVector::ZeroVector);
        fs::create_directories(fs::path(Project.Path) / "Content" / "Data");
        FPaths::SetProjectDir(Project.Path);
        Claw.AngleDegrees = 270.f;
        Claw.Base = FVector2D(0, -3450);
        Claw.Phase = 1.7f;
    }
    void TearDown() override { FPaths::SetProjectDir(std::string()); }
    void Write(const char* File, const std::string& Text)
    {
        std::ofstream(fs::path(Project.Path) / "Content" / "Data" / File) << Text;
    }

    FTempFolder Project;
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    AVordelArenaHazards* Hazards = nullptr;
    FVordelArenaClaw Claw;
};

TEST_F(ClawPoseTest, IdleHiddenAndReachPosesLieWhereTheirNumbersSay)
{
    const FVordelClawPose Idle = Hazards->GetIdlePose(Claw, 0.f);
    EXPECT_FLOAT_EQ(Idle.Height, -2100.f);
    const double Joints[4] = {2350, 3250, 3920, 4780};
    for (int32 K = 0; K < 4; ++K)
    {
        EXPECT_DOUBLE_EQ(Idle.Bends[K].X, Joints[K]) << K;
    }
    EXPECT_FLOAT_EQ(Hazards->GetHiddenPose(Claw).Height, -5550.f);

    // A point 3000 cm from the root, laid at centre-line height 100: the last 1880 cm lie flat.
    const FVector2D Tip = Claw.Base + FVector2D(0, 3000);
    const FVordelClawPose Reach = Hazards->GetReachPose(Claw, Tip, 100.f, 0.f, 0.f);
    const double G = std::atan2(230.0, 1120.0);
    EXPECT_NEAR(Reach.Bends[0].Y, G + UE_PI / 2, 1e-6);
    EXPECT_NEAR(Reach.Bends[1].Y, -G, 1e-6);
    const FVector End = Hazards->GetArmPoint(Claw, Reach, 5600, 0, 0);
    EXPECT_NEAR(End.X, Tip.X, 0.5);
    EXPECT_NEAR(End.Y, Tip.Y, 0.5);
    EXPECT_NEAR(End.Z, 100, 0.5);
    EXPECT_NEAR(Hazards->GetArmPoint(Claw, Reach, 5600 - 1400, 0, 0).Z, 100, 0.5);
    // The up offset on a lying arm is height: the shell's top is above its centre line.
    EXPECT_NEAR(Hazards->GetArmPoint(Claw, Reach, 5000, 0, -44).Z, 144, 0.5);
}

TEST_F(ClawPoseTest, AnEasedInBlendCoversAnEighthAtHalfTimeAndAPlainOneHalf)
{
    Claw.Pose.Height = 0.f;
    FVordelClawPose To;
    To.Height = 800.f;
    for (const float Ease : {1.f, 0.f})
    {
        Claw.Pose.Height = 0.f;
        Hazards->SetClawPose(Claw, To, 1.f, Ease, 3);
        Run.Frames(30);
        Hazards->TickClaw(Claw, static_cast<float>(Run.World()->GetTimeSeconds()), 0.f);
        EXPECT_NEAR(Claw.Pose.Height, Ease > 0.f ? 100.f : 400.f, 1.f) << Ease;
    }
}

// A profile of seven lanes: the middle lane is the centre line.
TEST_F(ClawPoseTest, TheProfileBridgesSmallHolesAndReadsFaultsAsNoShell)
{
    Write("arena_claw_profile.json", R"({"AlongStart": -47.09, "AlongStep": 0.4, "AcrossHalf": 1.5,
        "AcrossStep": 0.5, "NoSurface": -100, "Rows": [
        [-100, 1, -100, -100, 1, 1, -100],
        "not a row",
        [-100, 1, "x", 2, 2, 2, -100, 9],
        [-100, 2]]})");
    Hazards->LoadClawProfile();
    EXPECT_EQ(Log.Count("Arena hazards: claw top measured at 4 stations by 7 lanes"), 1);
    const std::vector<float> Expected = {-100, 1,    -100, -100, 1,    1,    -100, -100, -100, -100,
                                         -100, -100, -100, -100, -100, 1,    -100, 2,    2,    2,
                                         -100, -100, 2,    -100, -100, -100, -100, -100};
    EXPECT_EQ(Hazards->ProfileHeights, Expected);

    // Lying on the deck, the hole of two lanes in the first row is bridged (80 cm is 7 lanes at 22 cm).
    const FVordelClawPose Lying =
        Hazards->GetReachPose(Claw, Claw.Base + FVector2D(0, 3000), 100.f, 0.f, 0.f);
    FVordelClawSurface Surface;
    Hazards->BuildClawSurface(Claw, Lying, Surface);
    ASSERT_EQ(Surface.Stations, 4);
    ASSERT_EQ(Surface.Lanes, 7);
    for (int32 Lane = 1; Lane <= 5; ++Lane)
    {
        EXPECT_TRUE(Surface.Valid[Lane]) << Lane;
    }
    EXPECT_NEAR(Surface.Points[2].Z, 100 + 22, 0.5);
    EXPECT_FALSE(Surface.Valid[0]);
    EXPECT_FALSE(Surface.Valid[7 + 3]);

    // No profile file, or one whose step is 0, leaves the claws without shells.
    Write("arena_claw_profile.json", R"({"AlongStep": 0, "AcrossStep": 0.5, "Rows": [[1, 2]]})");
    Hazards->LoadClawProfile();
    EXPECT_EQ(Log.Count("has no rows; the claws will not be solid"), 1);
    EXPECT_EQ(Hazards->ProfileStations, 0);
    Hazards->BuildClawSurface(Claw, Lying, Surface);
    EXPECT_TRUE(Surface.Points.empty());
}

TEST_F(ClawPoseTest, ACrossScaleOfZeroIsRefusedAndAPointOnTheDiagonalAnswersTheHigherShell)
{
    Write("arena_hazards.json", R"({"Claws": {"CrossScale": 0}})");
    Hazards->LoadHazardData();
    EXPECT_EQ(Log.Count("arena_hazards.json gives a CrossScale of 0; 22 is used"), 1);
    EXPECT_FLOAT_EQ(Hazards->Tuning.Claws.CrossScale, 22.f);

    // One cell, its far corner raised: the diagonal's two triangles meet at different heights.
    FVordelClawSurface Cell;
    Cell.Stations = Cell.Lanes = 2;
    Cell.Points = {FVector(0, 0, 100), FVector(0, 100, 100), FVector(100, 0, 100), FVector(100, 100, 300)};
    Cell.Valid = {true, true, true, true};
    float Height = 0.f;
    ASSERT_TRUE(AVordelArenaHazards::GetSurfaceHeight(Cell, FVector(50, 50, 0), Height));
    EXPECT_NEAR(Height, 200.f, 1e-3);
    EXPECT_FALSE(AVordelArenaHazards::GetSurfaceHeight(Cell, FVector(150, 50, 0), Height));
    Cell.Valid[3] = false;
    EXPECT_FALSE(AVordelArenaHazards::GetSurfaceHeight(Cell, FVector(50, 50, 0), Height));
}

// The boss scene with its arms, the fight kept out: she neither acts nor ticks.
class ClawHazardTest : public FArenaHazardsFixture
{
protected:
    // The Boss scene with her fight kept out and the arms already out of the sea.
    void Boot()
    {
        FArenaHazardsFixture::Boot();
        if (HasFatalFailure())
        {
            return;
        }
        Hazards()->RaiseClaws(true);
        Run.Frames(70);
    }
    void Stand(const FVector& Place, bool b3D)
    {
        Player()->Reality->SetModeImmediate(b3D ? ERealityMode::FirstPerson3D : ERealityMode::Side2D);
        Player()->PlaceAt(Place, 1.f);
        Run.Frames(20);
    }
};

TEST_F(ClawHazardTest, TheSideViewSlamLandsAStairOnTheStillPlayerAndSheClimbsIt)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    Stand(FVector(-600, 0, 100), false);
    const float Start = Now();
    ASSERT_TRUE(H->RequestHazard("ClawSlam", nullptr));
    ASSERT_EQ(H->ClawStrikes.size(), 3u);
    const float Landings[3] = {1.3f, 1.7f, 2.1f};
    const float Tops[3] = {100.f, 205.f, 310.f};
    for (int32 K = 0; K < 3; ++K)
    {
        EXPECT_NEAR(H->ClawStrikes[K].StrikeTime - Start, Landings[K], 1e-4) << K;
        EXPECT_FALSE(H->GetClaw(H->GetStrikeClaw(K)).bNear) << K;
    }
    // The middle claw comes down on her, the others a spacing to either side.
    EXPECT_NEAR(H->GetStrikeTarget(1).X, -600, 1.0);
    EXPECT_NEAR(std::fabs(H->GetStrikeTarget(0).X - H->GetStrikeTarget(2).X), 860, 1.0);
    ASSERT_TRUE(Run.RunUntil([&] { return H->CountActiveClaws() == 3; }, 60 * 3));
    EXPECT_NEAR(Now() - Start, 2.1f, 0.02f);
    EXPECT_EQ(H->StrikesReached, 1);
    EXPECT_EQ(Log.Count("Arena hazard arena_claw_slam: HIT"), 1);
    // Pushed out of the claw that came down on her.
    Run.Frames(2);
    EXPECT_FALSE(H->IsInsideClaw(Player()->GetActorLocation()));
    for (int32 K = 0; K < 3; ++K)
    {
        const FVector2D Target = H->GetStrikeTarget(K);
        EXPECT_NEAR(H->GetClawHeightAt(FVector(Target.X, Target.Y, 0)), Tops[K], 12.f) << K;
        EXPECT_TRUE(H->IsStrikeDown(K));
    }
    // Her feet rest on the shell of the high step.
    const FVector2D High = H->GetStrikeTarget(2);
    Player()->PlaceAt(FVector(High.X, 0, 310 + 140), 1.f);
    Run.Frames(40);
    EXPECT_TRUE(Player()->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_NEAR(Player()->GetActorLocation().Z - 88.0, H->GetClawHeightAt(Player()->GetActorLocation()), 4.0);

    ASSERT_TRUE(Run.RunUntil([&] { return !H->bClawSlamRunning; }, 60 * 11));
    EXPECT_NEAR(Now() - Start, 11.6f, 0.03f);
    EXPECT_EQ(H->CountActiveClaws(), 0);
    EXPECT_EQ(Log.Count("Arena hazard ClawSlam ended"), 1);
    // Out of range, the strike queries answer their defaults.
    EXPECT_EQ(H->GetStrikeClaw(5), -1);
    EXPECT_FALSE(H->IsStrikeDown(-1));
    EXPECT_EQ(H->GetClaw(99).Mesh.Get(), nullptr);
}

TEST_F(ClawHazardTest, In3DTheStairStepsTowardHerAndAClawOnHerRaisedShieldIsThrownBack)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    AVordelBoss* Her = Boss();
    Her->SetActorLocation(FVector(700, 0, Her->GetActorLocation().Z));
    Stand(FVector(-160, 0, 100), true);
    FVordelBossTestAccess::ShieldUp(*Her) = true;
    ASSERT_TRUE(H->RequestHazard("ClawSlam", Her));
    ASSERT_EQ(H->ClawStrikes.size(), 3u);
    // The low step comes down on her, the high one at the boss, 860 cm on.
    EXPECT_NEAR(H->GetStrikeTarget(0).X, -160, 1.0);
    EXPECT_NEAR(H->GetStrikeTarget(2).X, 700, 1.0);
    RunUntilIdle(60 * 13);
    EXPECT_GE(Log.Count("a claw is thrown back by her shield"), 1);
    EXPECT_LE(Log.Count("a claw is thrown back by her shield"), 2);
    EXPECT_EQ(Log.Count("Arena hazard ClawSlam ended"), 1);
    EXPECT_EQ(H->CountActiveClaws(), 0);
    FVordelBossTestAccess::ShieldUp(*Her) = false;
}

TEST_F(ClawHazardTest, TheBarrageMarksSixStabsOnAStillPlayerAndNoneReachesOneWhoMoves)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    H->Tuning.ClawBarrage.Strike.DamageHP = 0.1f;
    Stand(FVector(-600, 0, 100), false);
    const float Start = Now();
    ASSERT_TRUE(H->RequestHazard("ShellWalks", nullptr));
    EXPECT_EQ(Log.Count("Arena hazard ClawBarrage started"), 1);
    ASSERT_TRUE(Run.RunUntil([&] { return H->BarrageStabs.size() == 6; }, 60 * 8));
    for (int32 K = 0; K < 6; ++K)
    {
        EXPECT_NEAR(H->BarrageStabs[K].MarkStart, 0.35f + 1.15f * K, 0.02f) << K;
        EXPECT_FALSE(H->GetClaw(H->GetMarkClaw(K)).bNear);
    }
    FVector2D Target;
    float StrikeTime = 0.f;
    bool bStuck = false;
    bool bWithdrawn = false;
    ASSERT_TRUE(H->GetMark(5, Target, StrikeTime, bStuck, bWithdrawn));
    EXPECT_NEAR(StrikeTime - Start, 6.1f + 0.95f, 0.02f);
    RunUntilIdle(60 * 4);
    EXPECT_NEAR(Now() - Start, 8.3f, 0.05f);
    EXPECT_EQ(Log.Count("Arena hazard ClawBarrage ended: 6 strikes reached the player"), 1);
    EXPECT_FALSE(H->GetMark(0, Target, StrikeTime, bStuck, bWithdrawn));
    EXPECT_EQ(H->GetMarkClaw(6), -1);

    // Running along the lane: each mark is left behind before it lands.
    Boss()->SetActorLocation(FVector(0, 2500, 200));
    Stand(FVector(-2000, 0, 100), false);
    ASSERT_TRUE(H->RequestHazard("ClawBarrage", nullptr));
    for (int32 Frame = 0; Frame < 60 * 9 && H->bBarrageRunning; ++Frame)
    {
        Player()->SetMoveInput(FVector2D(1, 0));
        Run.Frames(1);
    }
    Player()->SetMoveInput(FVector2D(0, 0));
    RunUntilIdle(60 * 3);
    EXPECT_EQ(Log.Count("Arena hazard ClawBarrage ended: 0 strikes reached the player"), 1);
}

TEST_F(ClawHazardTest, TheArmsComeOutByNameAndTheClawHazardsWaitForThem)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    EXPECT_EQ(Log.Count("Arena hazards: 8 claw arms built"), 1);
    EXPECT_EQ(H->ClawSolids.size(), 4u);
    H->ResetClaws();
    UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(Run.World());
    EXPECT_TRUE(Channel->Request(FName("ClawsEmerge"), nullptr));
    EXPECT_EQ(H->ClawsState, 1);
    EXPECT_FALSE(Channel->Query());
    EXPECT_TRUE(Channel->Request(FName("ClawSlam"), nullptr));
    EXPECT_EQ(Log.Count("Arena hazard ClawSlam waits for the claw arms to come out"), 1);
    EXPECT_FALSE(Channel->Request(FName("ClawSlam"), nullptr));
    // Four staggered rises of 1.3 s, a hold of 0.55 s and the 0.9 s settle.
    ASSERT_TRUE(Run.RunUntil([&] { return H->ClawsState == 2; }, 60 * 5));
    EXPECT_EQ(Log.Count("Arena hazard ClawSlam started"), 1);
    RunUntilIdle(60 * 13);
    EXPECT_EQ(Log.Count("Arena hazard ClawSlam ended"), 1);
}
// An arm all the way back in the sea is left out of the frame; each comes back as it starts to rise, so
// the staggered rises draw some arms while others still wait under the sea.
TEST_F(ClawHazardTest, AnArmAllTheWayInLeavesTheFrameUntilItRisesAgain)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    const auto CountDrawn = [H]
    {
        return std::count_if(H->Claws.begin(), H->Claws.end(),
                             [](const FVordelArenaClaw& C) { return C.Mesh && C.Mesh->bRenderInMainPass; });
    };
    const auto Claws = static_cast<std::ptrdiff_t>(H->Claws.size());
    Stand(FVector(0, 0, 100), true);
    EXPECT_EQ(CountDrawn(), Claws);
    H->ResetClaws();
    ASSERT_TRUE(Run.RunUntil([&] { return CountDrawn() == 0; }, 60 * 4));
    for (const FVordelArenaClaw& Claw : H->Claws)
    {
        EXPECT_LT(Claw.OutAmount, 0.01f) << "left out only once it is all the way in";
    }
    EXPECT_TRUE(UVordelArenaHazardSubsystem::Get(Run.World())->Request(FName("ClawsEmerge"), nullptr));
    EXPECT_TRUE(Run.RunUntil([&] { return CountDrawn() > 0 && CountDrawn() < Claws; }, 60 * 3))
        << "the rises are staggered";
    ASSERT_TRUE(Run.RunUntil([&] { return H->ClawsState == 2; }, 60 * 5));
    EXPECT_EQ(CountDrawn(), Claws);
}
} // namespace

namespace
{
// Her claw rows on the real arena, on the fixed clock: the light blows keep the player standing.
TEST_F(ClawHazardTest, HerClawRowsAskTheArenaAndFallBackOrComeDownAfterTheWater)
{
    Boot();
    AVordelArenaHazards* H = Hazards();
    AVordelBoss* Her = Boss();
    for (FVordelArenaStrikeRow* Row : {&H->Tuning.ClawSlam.Strike, &H->Tuning.Wave.Strike,
                                       &H->Tuning.ClawBarrage.Strike, &H->Tuning.TidalDivide.Strike})
    {
        Row->DamageHP = 0.05f;
    }
    Stand(FVector(-600, 0, 100), false);
    Her->SetActorTickEnabled(true);
    const auto RunsRow = [Her](const char* Id) { return FVordelBossTestAccess::LastAttackID(*Her) == Id; };
    const auto Calm = [Her]
    { return Her->GetState() == EBossState::Idle || Her->GetState() == EBossState::Recovery; };

    // While a slam of the arena's own runs, hers is refused: she goes into the row's fallback.
    ASSERT_TRUE(H->RequestHazard("ClawSlam", nullptr));
    ASSERT_TRUE(Her->StartAttackById("B28_claw_slam"));
    ASSERT_TRUE(Run.RunUntil([&] { return RunsRow("B19_axe_rush"); }, 60 * 3));
    EXPECT_EQ(Log.Count("the arena has no ClawSlam now; B19_axe_rush instead"), 1);
    ASSERT_TRUE(Run.RunUntil([&] { return !H->IsAnyHazardActive() && Calm(); }, 60 * 14));

    // The high-tide stair: her claws first, and once they have lifted, the tide.
    Run.RunUntil([&] { return Her->GetState() == EBossState::Idle; }, 60 * 3);
    ASSERT_TRUE(Her->StartAttackById("B33_high_tide_stair"));
    ASSERT_TRUE(Run.RunUntil([&] { return H->bWaveRunning; }, 60 * 16));
    EXPECT_EQ(Log.Count("AVordelBoss calls the arena's ClawSlam"), 1);
    EXPECT_EQ(Log.Count("Arena hazard ClawSlam ended"), 2);
    ASSERT_TRUE(Run.RunUntil([&] { return !H->IsAnyHazardActive() && Calm(); }, 60 * 16));

    // The divide with the claws floats her over the water; she comes down by one of her two ways.
    Run.RunUntil([&] { return Her->GetState() == EBossState::Idle; }, 60 * 3);
    ASSERT_TRUE(Her->StartAttackById("B45_tide_and_claws"));
    ASSERT_TRUE(
        Run.RunUntil([&] { return RunsRow("B50_tide_dive") || RunsRow("B51_tide_soft_landing"); }, 60 * 30));
    EXPECT_EQ(Log.Count("AVordelBoss calls the arena's TidalDivide"), 1);
    Her->SetActorTickEnabled(false);
}
} // namespace
