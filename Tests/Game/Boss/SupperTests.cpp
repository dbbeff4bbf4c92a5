// The supper's fork through a row of hits, the supper's end whoever is left, the giant's world (where
// it stands, when it hides the arena, its dissolve), and the 2D supper's frames and layers.
#include "TestSupport.h"

#include "Game/Boss/BossTestAccess.h"

#include "Arena/VordelArenaDirector.h"
#include "Boss/VordelBoss.h"
#include "Boss/VordelBossGiant.h"
#include "Boss/VordelBossSupperStage.h"
#include "Boss/VordelDiningRoom.h"
#include "Boss/VordelSupper2D.h"
#include "Game/VordelGameMode.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

#include <cmath>

struct FVordelSupperTestAccess
{
    static void Bind(AVordelBossSupperStage& Stage, AVordelBoss* Boss, AVordelPlayerCharacter* Player)
    {
        Stage.Boss = Boss;
        Stage.Player = Player;
        Stage.bSupperStarted = true;
    }
    static void PlaceFork(AVordelBossSupperStage& Stage, const FVector2D& Point, double TipHeight)
    {
        Stage.ForkPoint = Point;
        Stage.ForkTipHeight = TipHeight;
    }
};

struct FVordelGiantTestAccess
{
    static const FVector& RoomFullLocation(const AVordelBossGiant& Giant) { return Giant.RoomFullLocation; }
    static const FVector& RoomAnchor(const AVordelBossGiant& Giant) { return Giant.RoomAnchor; }
    static void Dissolve(AVordelBossGiant& Giant)
    {
        Giant.bDissolving = true;
        Giant.DissolveFrames = 0;
    }
};

namespace
{
class SupperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        ASSERT_TRUE(Run.RunUntil(
            [this] { return Player() && Player()->GetCharacterMovement()->IsMovingOnGround(); }));
        if (auto* Mode = Cast<AVordelGameMode>(Run.World()->GetAuthGameMode()))
        {
            for (AVordelBoss* Other : {Mode->Boss.Get(), Mode->ParryDummy.Get()})
            {
                if (Other)
                {
                    Other->Destroy();
                }
            }
        }
        Run.Frames(2);
        Boss = Run.World()->SpawnActor<AVordelBoss>(Player()->GetActorLocation() + FVector(600, 0, 60),
                                                     FRotator(0, 180, 0));
        ASSERT_NE(Boss, nullptr);
        Boss->bAutoAttack = false;
        Run.Frames(2);
    }
    void TearDown() override { Run.Stop(); }

    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    AVordelBoss* Boss = nullptr;
};

// Three hits: a cone at 1.0, a hit without motion at 1.5, a circle at 2.0 whose telegraph overlaps.
FAttackTiming ForkRow()
{
    FAttackTiming Row;
    Row.AttackID = "fork_row";
    FAttackHit Cone;
    Cone.TimeSeconds = 1.0f;
    Cone.TelegraphSeconds = 0.6f;
    Cone.RangeCm = 380.f;
    FAttackHit Still = Cone;
    Still.TimeSeconds = 1.5f;
    Still.TelegraphSeconds = 1.4f;
    Still.Motion = "None";
    FAttackHit Circle = Cone;
    Circle.TimeSeconds = 2.0f;
    Circle.Shape = "Circle";
    Row.Hits = {Cone, Still, Circle};
    Row.ReadNames();
    return Row;
}

TEST_F(SupperTest, TheForkHoversFollowsStabsSticksAndLiftsThroughARow)
{
    auto* Stage = Run.World()->SpawnActor<AVordelBossSupperStage>();
    ASSERT_NE(Stage, nullptr);
    Stage->ForkFollowSpeed = 0.f;
    FVordelSupperTestAccess::Bind(*Stage, Boss, Player());
    FVordelBossTestAccess::CurrentAttack(*Boss) = ForkRow();
    FVordelBossTestAccess::SetState(*Boss, EBossState::Active);
    FVordelBossTestAccess::HitSlots(*Boss).assign(3, FBossHitSlot());
    const FVector CircleCentre = Boss->GetActorLocation() + FVector(-90, 40, 0);
    FVordelBossTestAccess::HitSlots(*Boss)[2].StartPoint = CircleCentre;
    // The player stands 1000 cm off: a cone's fork comes no further than its range.
    Player()->PlaceAt(Boss->GetActorLocation() - FVector(1000, 0, 0), 1.f);
    const double Floor = Boss->GetGroundHeight();
    const double Hover = Stage->ForkHoverHeight;
    const double Ready = Stage->ForkReadyHeight;

    struct FCase
    {
        float Clock;
        double Height; // above the floor
        int32 Served;
        const char* What;
    };
    const FCase Cases[] = {
        {0.2f, 1.5 * Hover, -1, "no telegraph yet: high over her"},
        {0.7f, Hover + (Ready - Hover) * 0.625, 0, "sinking over the cone's telegraph"},
        {1.0f, 0.0, 0, "at the hit's time it is down"},
        {1.2f, 0.0, 0, "stuck"},
        {1.35f, Hover * 0.1 / 0.45, 0, "lifting"},
        {1.6f, Hover + (Ready - Hover) * (0.2 / 0.48), 2, "the later telegraph takes over; the motionless hit is never served"},
    };
    for (const FCase& Case : Cases)
    {
        FVordelBossTestAccess::RowClock(*Boss) = Case.Clock;
        Stage->UpdateFork(1.f / 60.f);
        EXPECT_NEAR(Stage->GetForkTipHeight() - Floor, Case.Height, 0.01) << Case.What;
        if (Case.Served >= 0)
        {
            EXPECT_EQ(Stage->GetCurrentHitIndex(), Case.Served) << Case.What;
        }
    }
    EXPECT_NEAR(Stage->GetForkAim().X, CircleCentre.X, 0.01) << "a circle is aimed at its slot";
    EXPECT_NEAR(Stage->GetForkAim().Y, CircleCentre.Y, 0.01);

    // Back in the cone's telegraph with the player far off: clamped to the range toward him.
    FVordelBossTestAccess::CurrentAttack(*Boss).Hits.resize(1);
    FVordelBossTestAccess::RowClock(*Boss) = 0.6f;
    Stage->UpdateFork(1.f / 60.f);
    EXPECT_NEAR(Boss->GetActorLocation().X - Stage->GetForkAim().X, 380.0, 0.01);

    // The stab starts from wherever the tip was and lands on the hit.
    FVordelSupperTestAccess::PlaceFork(*Stage, Stage->GetForkPoint(), Floor + 300.0);
    FVordelBossTestAccess::RowClock(*Boss) = 1.0f - Stage->ForkStabSeconds;
    Stage->UpdateFork(1.f / 60.f);
    EXPECT_NEAR(Stage->GetForkTipHeight() - Floor, 300.0, 0.01);
    FVordelBossTestAccess::RowClock(*Boss) = 1.0f - Stage->ForkStabSeconds * 0.5f;
    Stage->UpdateFork(1.f / 60.f);
    EXPECT_NEAR(Stage->GetForkTipHeight() - Floor, 150.0, 0.01);
    // Parried in the stab, it still sticks in the table before it lifts in front of her.
    FVordelBossTestAccess::SetState(*Boss, EBossState::Staggered);
    Stage->UpdateFork(1.f / 60.f);
    EXPECT_NEAR(Stage->GetForkTipHeight() - Floor, 0.0, 0.01);
    Stage->Destroy();
}

TEST_F(SupperTest, TheSupperPutsBackWhoeverIsLeftAndOnlyWhenItIsEnded)
{
    const FVector PlayerDeck = Player()->GetActorLocation();
    const FVector BossDeck = Boss->GetActorLocation();
    const float Warning = Boss->FloorWarningScale;

    // Destroyed while it runs: both come back, the room goes. A player who plays 3D from her own eyes
    // sees the supper over her shoulder and has her own view back on the deck.
    Player()->Reality->bThirdPerson = false;
    auto* Stage = Run.World()->SpawnActor<AVordelBossSupperStage>();
    Stage->BeginSupper(Boss, Player());
    ASSERT_TRUE(Stage->Room);
    EXPECT_TRUE(Player()->Reality->bThirdPerson);
    EXPECT_GT((Player()->GetActorLocation() - PlayerDeck).Size(), 10000.0);
    const FVector Apart = Boss->GetActorLocation() - Player()->GetActorLocation();
    EXPECT_NEAR(Apart.X, Stage->BossAhead, 0.5);
    EXPECT_NEAR(Apart.Y, 0.0, 0.5);
    EXPECT_TRUE(Boss->IsGiantActive());
    const FVector Lane = Stage->Room->GetLanePoint(Stage->PlayerLaneX, 100.f);
    EXPECT_NEAR((Player()->GetActorLocation() - Lane).Size(), 0.0, 0.5);
    AVordelDiningRoom* Room = Stage->Room.Get();
    Stage->BeginSupper(Boss, Player());
    EXPECT_EQ(Stage->Room.Get(), Room) << "a second start changes nothing";
    Stage->Destroy();
    EXPECT_NEAR((Player()->GetActorLocation() - PlayerDeck).Size(), 0.0, 0.5);
    EXPECT_NEAR((Boss->GetActorLocation() - BossDeck).Size(), 0.0, 0.5);
    EXPECT_FALSE(Boss->IsGiantActive());
    EXPECT_FLOAT_EQ(Boss->FloorWarningScale, Warning);
    EXPECT_FALSE(IsValid(Room));
    EXPECT_FALSE(Player()->Reality->bThirdPerson);
    EXPECT_EQ(Log.Count("Supper: cut back to the deck"), 1);

    // The boss gone mid-supper: the player still comes back, nothing else is touched.
    Stage = Run.World()->SpawnActor<AVordelBossSupperStage>();
    Stage->BeginSupper(Boss, Player());
    Boss->Destroy();
    Stage->EndSupper();
    EXPECT_NEAR((Player()->GetActorLocation() - PlayerDeck).Size(), 0.0, 0.5);
    EXPECT_TRUE(Stage->HasEnded());
    Stage->EndSupper();
    EXPECT_EQ(Log.Count("Supper: cut back to the deck"), 2) << "each supper ends once";
}

TEST_F(SupperTest, TheGiantsWorldStandsBehindHerAndHidesTheArenaFromHalfGrowth)
{
    auto* Arena = Run.World()->SpawnActor<AVordelArenaDirector>();
    auto* Giant = Run.World()->SpawnActor<AVordelBossGiant>();
    ASSERT_TRUE(Arena && Giant);
    // Removing a world that is not there logs nothing and gives nothing back.
    Giant->RemoveWorld(true);
    EXPECT_EQ(Log.Count("her world is gone"), 0);

    Giant->GrowWorld(Boss);
    ASSERT_TRUE(Giant->Room);
    // Without a "Tabletop" the room's full place lies 1100 - 300 cm toward the player.
    const FVector Shift = FVordelGiantTestAccess::RoomFullLocation(*Giant) - FVordelGiantTestAccess::RoomAnchor(*Giant);
    EXPECT_NEAR(Shift.X, -800.0, 0.5);
    EXPECT_NEAR(Shift.Y, 0.0, 0.5);
    EXPECT_NEAR(FVordelGiantTestAccess::RoomAnchor(*Giant).Z, Boss->GetGroundHeight() + 2.0, 0.01);

    struct FCase
    {
        float Growth;
        bool bHidden;
    };
    for (const FCase& Case : {FCase{0.f, false}, FCase{0.49f, false}, FCase{0.5f, true}, FCase{1.f, true},
                              FCase{0.3f, false}})
    {
        Giant->GrowRoom(Case.Growth);
        EXPECT_EQ(Arena->IsHidden(), Case.bHidden) << Case.Growth;
        const double Scale = 0.03 + 0.97 * Case.Growth;
        EXPECT_NEAR(Giant->Room->GetActorScale3D().X, Scale, 1e-4) << Case.Growth;
    }

    // A dissolve that never reports back still ends her on the fifth frame.
    Giant->GrowRoom(1.f);
    FVordelGiantTestAccess::Dissolve(*Giant);
    Run.Frames(4);
    EXPECT_TRUE(Giant->IsDissolving());
    Run.Frames(1);
    EXPECT_FALSE(Giant->IsDissolving());
    EXPECT_FALSE(Giant->Room);
    EXPECT_FALSE(Arena->IsHidden());
    EXPECT_EQ(Log.Count("her world is gone"), 1);
}

TEST_F(SupperTest, HerWorldGivesTheCameraBackOnlyToThePlayerItTookItFrom)
{
    auto* Giant = Run.World()->SpawnActor<AVordelBossGiant>();
    AVordelPlayerCharacter* Before = Player();
    const float Margin = Before->Reality->SideNearClipMargin;
    Giant->GrowWorld(Boss);
    ASSERT_TRUE(Giant->Room);
    EXPECT_TRUE(Before->Camera->PostProcessSettings.bOverride_AutoExposureMethod);
    // A player back from a death is a new pawn of player 0, with settings of its own.
    auto* After = Run.World()->SpawnActor<AVordelPlayerCharacter>(Before->GetActorLocation() + FVector(0, 300, 0),
                                                                  FRotator::ZeroRotator);
    ASSERT_NE(After, nullptr);
    Before->GetController()->Possess(After);
    ASSERT_EQ(Player(), After);
    After->Reality->SideNearClipMargin = 777.f;
    Before->Reality->SideNearClipMargin = 5.f;
    Giant->RemoveWorld(false);
    EXPECT_FLOAT_EQ(After->Reality->SideNearClipMargin, 777.f);
    EXPECT_FALSE(After->Camera->PostProcessSettings.bOverride_AutoExposureMethod);
    EXPECT_FLOAT_EQ(Before->Reality->SideNearClipMargin, Margin);
    EXPECT_FALSE(Before->Camera->PostProcessSettings.bOverride_AutoExposureMethod);
}

TEST_F(SupperTest, TheGiantFacesAlongTheBossWhenThePlayerStandsOnHer)
{
    auto* Giant = Run.World()->SpawnActor<AVordelBossGiant>();
    Player()->PlaceAt(Boss->GetActorLocation(), 1.f);
    Boss->SetActorLocation(Player()->GetActorLocation());
    Giant->GrowWorld(Boss);
    ASSERT_TRUE(Giant->Room);
    const FVector Shift = FVordelGiantTestAccess::RoomFullLocation(*Giant) - FVordelGiantTestAccess::RoomAnchor(*Giant);
    const FVector Forward = Boss->GetActorForwardVector();
    EXPECT_NEAR(Shift.X, Forward.X * 800.0, 0.5);
    EXPECT_NEAR(Shift.Y, Forward.Y * 800.0, 0.5);
}
} // namespace

TEST(Supper2D, TheMothersFramesFollowTheForkAndHerReel)
{
    struct FCase
    {
        bool bStaggered;
        float Stagger, Show, Height;
        int32 Frame;
    };
    const FCase Cases[] = {
        {false, 0.f, 0.2f, 650.f, 1},   // leaning in
        {false, 0.f, 0.5f, 650.f, 3},   // fork raised (4 × 0.5 = 2: the even frame)
        {false, 0.f, 0.75f, 650.f, 4},  // and the other one
        {false, 0.f, 2.f, 41.f, 5},     // coming down
        {false, 0.f, 2.f, 40.f, 6},     // down
        {true, 0.1f, 2.f, 0.f, 7},      // reeling, first sixth of a second
        {true, 0.2f, 2.f, 0.f, 8},
        {true, 3.f, 2.f, 0.f, 8},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UVordelSupper2D::ChooseMotherFrame(Case.bStaggered, Case.Stagger, Case.Show, 0.5f, Case.Height, 650.f),
                  Case.Frame)
            << Case.Show << " " << Case.Height;
    }
    EXPECT_EQ(UVordelSupper2D::GetMotherForkTip(5), FVector2D(-203, 29));
    EXPECT_EQ(UVordelSupper2D::GetMotherForkTip(9), UVordelSupper2D::GetMotherForkTip(0));
    // With the camera at picture x 240 of the left edge and on the floor line.
    EXPECT_EQ(UVordelSupper2D::LayerCornerX(0.7, 0.0, 295.5), -296.0);
    EXPECT_EQ(UVordelSupper2D::LayerCornerX(0.15, 0.0, 53.5), -54.0);
}
