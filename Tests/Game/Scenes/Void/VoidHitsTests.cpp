// The void: the sword's box test, the pieces of a struck prop, the sweep's limit per swing, the exit
// door, and the scene as built.
#include "TestSupport.h"

#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelPropKit.h"
#include "Kit/VordelVisuals.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/RealityComponent.h"
#include "Scenes/Void/VordelPropCrab.h"
#include "Scenes/Void/VordelPropDispenser.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropMirror.h"
#include "Scenes/Void/VordelPropWater.h"
#include "Scenes/Void/VordelVoidDressing.h"
#include "Scenes/Void/VordelVoidHits.h"
#include "Scenes/Void/VordelVoidScene.h"
#include "Visuals/VordelVfx.h"

#include <gtest/gtest.h>

namespace
{
TEST(VoidHitsBoxTest, OrientedBoxAgainstWorldBox)
{
    struct FCase
    {
        const char* Name;
        FVector CentreA;
        FRotator RotationA;
        FVector HalfA;
        FVector CentreB;
        FVector HalfB;
        bool bOverlap;
    };
    const FCase Cases[] = {
        {"apart along X", {0, 0, 0}, {0, 0, 0}, {10, 10, 10}, {25, 0, 0}, {5, 5, 5}, false},
        {"touching faces", {0, 0, 0}, {0, 0, 0}, {10, 10, 10}, {15, 0, 0}, {5, 5, 5}, true},
        // Turned 45 degrees, the box's corner reaches 14.1 along X: a box from 12 is struck, one from 15 not.
        {"turned, corner inside", {0, 0, 0}, {0, 45, 0}, {10, 10, 10}, {13, 0, 0}, {1, 1, 1}, true},
        {"turned, corner short", {0, 0, 0}, {0, 45, 0}, {10, 10, 10}, {16, 0, 0}, {1, 1, 1}, false},
        // Unturned, every cross product of parallel axes is zero and is skipped.
        {"degenerate axes, apart in Z", {0, 0, 0}, {0, 0, 0}, {10, 10, 10}, {0, 0, 30}, {5, 5, 5}, false},
        {"pitched down onto a low box",
         {0, 0, 100},
         {-45, 0, 0},
         {100, 20, 20},
         {70, 0, 30},
         {10, 10, 10},
         true},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VordelVoidHits::BoxOverlapsBox(Case.CentreA, Case.RotationA.Quaternion(), Case.HalfA,
                                                 Case.CentreB, Case.HalfB),
                  Case.bOverlap)
            << Case.Name;
    }
}

class VoidSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Void"});
        ASSERT_TRUE(Run.RunUntil([this] { return Hits() && Hits()->NumReactions() >= 20; }, 120));
    }
    UVordelVoidHitsSubsystem* Hits() const { return UVordelVoidHitsSubsystem::Get(Run.World()); }
    AVordelVoidScene* Scene() const { return *TActorIterator<AVordelVoidScene>(Run.World()); }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }

    // Two props, each with a 100 cm cube, cut with the same seed and swing.
    std::vector<AVordelHitPieces*> CutTwice(EVordelHitReact Kind, uint32 Seed)
    {
        std::vector<AVordelHitPieces*> Made;
        for (int32 I = 0; I < 2; ++I)
        {
            auto* Prop = Run.World()->SpawnActor<AVordelPropActor>(FVector(5000, 5000 + 400 * I, 0));
            UStaticMeshComponent* Cube =
                Prop->AddBox(FVector(0, 0, 50), FVector(100), FLinearColor::White, false);
            auto* Pieces = Run.World()->SpawnActor<AVordelHitPieces>(Cube->GetComponentLocation());
            Pieces->Cut({Cube}, Kind, FVector(0, 1, 0), Seed);
            Made.push_back(Pieces);
        }
        return Made;
    }

    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(VoidSceneTest, TheVoidIsBuiltWithItsExitMirrorsAndDressing)
{
    AVordelVoidScene* Void = Scene();
    ASSERT_NE(Void, nullptr);
    ASSERT_NE(Void->ExitDoor.Get(), nullptr);
    EXPECT_EQ(Void->ExitDoor->TargetScene, FName("Boss"));
    ASSERT_EQ(Void->Mirrors.size(), 3u);
    // With the mirror's art the glass is the model's opening, leaning back with it.
    EXPECT_FLOAT_EQ(Void->Mirrors[0]->GlassWidth, 87.f);
    EXPECT_FLOAT_EQ(Void->Mirrors[0]->GlassLeanDegrees, 5.03f);
    ASSERT_NE(Void->Dressing.Get(), nullptr);
    EXPECT_EQ(Void->Dressing->Lanterns.size(), 12u);
    EXPECT_EQ(Void->Dressing->FramePictures.size(), 3u);
    // The trail's first lantern stands by the start and is lit as soon as the player is there.
    EXPECT_EQ(Void->Dressing->CountLitLanterns(), 1);
    // The art dinner room seats the mother at the chair across from the room's open side.
    EXPECT_TRUE(Void->DinnerSpot.Equals(FVector(-1928, -1840, 0)));
    EXPECT_NE(Void->MotherChair.Get(), nullptr);
    EXPECT_NE(Hits()->GetReaction("Void.HangingPicture", 2), nullptr);
    EXPECT_EQ(Hits()->GetReaction("Void.HangingPicture", 3), nullptr);
}

// The view key's sign reads from where the player wakes: on the face turned to the start its picture
// runs left to right and top to bottom as that player sees it.
TEST_F(VoidSceneTest, TheKeySignReadsRightFromTheStart)
{
    const UStaticMeshComponent* Board = Scene()->KeySign.Get();
    ASSERT_NE(Board, nullptr);
    const UStaticMesh* Mesh = Board->GetStaticMesh();
    ASSERT_NE(Mesh, nullptr);
    const FTransform& ToWorld = Board->GetComponentTransform();
    const FVector Scale = ToWorld.GetScale3D();
    const FVector Start = Player()->GetActorLocation();
    const FVector Toward = (Start - ToWorld.GetLocation()).GetSafeNormal2D();
    // The corners of the face that looks at the start, by their picture coordinates.
    std::vector<std::pair<FVector2D, FVector>> Corners;
    for (int32 I = 0; I < Mesh->GetNumVertices(); ++I)
    {
        const FVector N = Mesh->GetNormals()[I];
        const FVector Normal = ToWorld.GetRotation()
                                   .RotateVector(FVector(N.X / Scale.X, N.Y / Scale.Y, N.Z / Scale.Z))
                                   .GetSafeNormal();
        if (FVector::DotProduct(Normal, Toward) > 0.9)
        {
            Corners.emplace_back(Mesh->GetUVs()[I], ToWorld.TransformPosition(Mesh->GetPositions()[I]));
        }
    }
    ASSERT_EQ(Corners.size(), 4u);
    const auto At = [&](double U, double V)
    {
        for (const auto& [UV, Place] : Corners)
        {
            if (std::abs(UV.X - U) < 1e-6 && std::abs(UV.Y - V) < 1e-6)
            {
                return Place;
            }
        }
        ADD_FAILURE() << "no corner at " << U << ", " << V;
        return FVector::ZeroVector;
    };
    // Looking at the sign from the start, the viewer's right.
    const FVector Right(Toward.Y, -Toward.X, 0);
    EXPECT_GT(FVector::DotProduct((At(1, 0) - At(0, 0)).GetSafeNormal(), Right), 0.9);
    EXPECT_GT(At(0, 0).Z, At(0, 1).Z) << "the picture's top row is at the top";
}

TEST_F(VoidSceneTest, PiecesAreTheSameForOneSeedAndComeHome)
{
    for (const EVordelHitReact Kind :
         {EVordelHitReact::Break, EVordelHitReact::Shatter, EVordelHitReact::Slice})
    {
        std::vector<AVordelHitPieces*> Pair = CutTwice(Kind, 4242);
        ASSERT_EQ(Pair[0]->PieceList.size(), Pair[1]->PieceList.size());
        EXPECT_EQ(Pair[0]->PieceList.size(), Kind == EVordelHitReact::Break     ? 12u
                                             : Kind == EVordelHitReact::Shatter ? 16u
                                                                                : 4u);
        for (size_t I = 0; I < Pair[0]->PieceList.size(); ++I)
        {
            EXPECT_TRUE(Pair[0]->PieceList[I].SpreadOffset.Equals(Pair[1]->PieceList[I].SpreadOffset, 1e-9));
            EXPECT_FLOAT_EQ(Pair[0]->PieceList[I].SpinDegreesPerSecond,
                            Pair[1]->PieceList[I].SpinDegreesPerSecond);
        }
        Run.Frames(60);
        EXPECT_GT(Pair[0]->Spread, 15.f);
        ASSERT_TRUE(Run.RunUntil([&] { return Pair[0]->bDone; }, 400));
        for (const FVordelHitPiece& Piece : Pair[0]->PieceList)
        {
            const FVector Home = Piece.SourceMesh->GetComponentTransform().TransformPosition(Piece.Home);
            EXPECT_TRUE(Piece.PieceRoot->GetComponentLocation().Equals(Home, 1e-3));
        }
        // 0.3 s out, 2.4 s hovering, 1.1 s back: 3.8 s in all.
        EXPECT_NEAR(Pair[0]->Age, 3.8f, 1.f / 60.f + 1e-4f);
    }
}

TEST_F(VoidSceneTest, OneSwingStrikesAtMostTwoThingsAndRecordsTheRest)
{
    UVordelVoidHitsSubsystem* Subsystem = Hits();
    AVordelPlayerCharacter* Hero = Player();
    ASSERT_NE(Hero, nullptr);
    // Before the laid table, looking down at it: plates, cups, the cake and more are in the box.
    Hero->PlaceAt(FVector(-1840 + 150, -1840, 92), -1.f);
    Run.Frames(2);
    Hero->GetController()->SetControlRotation(FRotator(-25, 180, 0));
    const int32 Before = Subsystem->TotalHits;
    Hero->InputAttack();
    ASSERT_TRUE(Run.RunUntil([&] { return Hero->Combat->GetSwingState() == ESwordState::Recovery; }, 120));
    EXPECT_EQ(Subsystem->TotalHits - Before, 2);
    EXPECT_EQ(Subsystem->HitsThisSwing, 2);
    EXPECT_GT(Subsystem->StruckThisSwing.size(), 2u);
}

TEST_F(VoidSceneTest, AChairMadeWhereAFreedOneLayAnswersTheSwordAndTheSetsStayBounded)
{
    UVordelVoidHitsSubsystem* Subsystem = Hits();
    auto* ChairMesh = Cast<UStaticMesh>(UVordelVisuals::Get(Run.World())->LoadMesh("Void.Chair"));
    ASSERT_NE(ChairMesh, nullptr);
    Subsystem->RegisterProps();
    const size_t Registered = Subsystem->Registered.size();
    const size_t Reactions = Subsystem->Reactions.size();
    // A chair made and broken up again and again: the allocator hands a new seat the old one's
    // address more often than not, which is what a set of addresses took for a seat it knew.
    for (int32 I = 0; I < 20; ++I)
    {
        auto* Prop = Run.World()->SpawnActor<AVordelPropActor>(FVector(5000, 5000, 0));
        UStaticMeshComponent* Seat =
            Prop->AddBox(FVector(0, 0, 50), FVector(100), FLinearColor::White, false);
        Seat->SetStaticMesh(ChairMesh);
        Subsystem->RegisterProps();
        const auto* Reaction = Prop->FindComponentByClass<UVordelHitReaction>();
        EXPECT_TRUE(Reaction && Reaction->Targets[0].Get() == Seat) << "chair " << I;
        Prop->Destroy();
        UObject::CollectGarbage();
    }
    Subsystem->RegisterProps();
    EXPECT_EQ(Subsystem->Registered.size(), Registered);
    EXPECT_EQ(Subsystem->Reactions.size(), Reactions);
}

// The sparks in the world's effect field.
int32 CountSparks(const AVordelVfxField* Field)
{
    int32 Count = 0;
    for (const FVordelVfxInstance& Plane : Field->GetTimedInstances())
    {
        Count += Plane.Shape == EVordelVfxShape::Spark ? 1 : 0;
    }
    return Count;
}

// Soft puffs rising from the flames: they drift a few centimetres and rise under a metre.
int32 CountSmoke(const AVordelVfxField* Field, const std::vector<FVector>& Flames)
{
    int32 Count = 0;
    for (const FVordelVfxInstance& Plane : Field->GetTimedInstances())
    {
        for (const FVector& Flame : Flames)
        {
            const bool bOver = FVector::Dist2D(Plane.Location, Flame) < 15.0 && Plane.Location.Z >= Flame.Z &&
                               Plane.Location.Z < Flame.Z + 80;
            Count += Plane.bSoftOnly && Plane.Shape == EVordelVfxShape::Dot && bOver ? 1 : 0;
        }
    }
    return Count;
}

TEST_F(VoidSceneTest, TheCageThrowsSparksAndPutOutCandlesSmokeFromEachFlame)
{
    AVordelVfxField* Field = UVordelVfxDirector::Get(Run.World())->GetField();
    ASSERT_NE(Field, nullptr);
    UVordelHitReaction* Cage = Hits()->GetReaction("Void.Cage", 0);
    ASSERT_NE(Cage, nullptr);
    const int32 SparksBefore = CountSparks(Field);
    Cage->ApplyHit(Cage->GetTargetsBounds().GetCenter(), FVector(0, 1, 0));
    EXPECT_EQ(CountSparks(Field) - SparksBefore, 26);
    EXPECT_EQ(Cage->SparkCount, 1);
    EXPECT_EQ(Cage->GetPieces(), nullptr);

    UVordelHitReaction* Candles = Hits()->GetReaction("Void.CandleTriple", 0);
    ASSERT_NE(Candles, nullptr);
    ASSERT_EQ(Candles->FlameCount, 3);
    std::vector<FVector> Flames;
    for (int32 I = 0; I < 3; ++I)
    {
        Flames.push_back(Candles->GetFlamePosition(I));
    }
    ASSERT_EQ(CountSmoke(Field, Flames), 0);
    Candles->ApplyHit(Flames[1], FVector(1, 0, 0));
    ASSERT_TRUE(Candles->bCandlesOut);
    // The first set comes on the next frame, one puff over each flame.
    Run.Frames(1);
    EXPECT_EQ(CountSmoke(Field, Flames), 3);
    // A set every 0.09 s; each puff lives 1.4 s.
    Run.Frames(84);
    EXPECT_GT(CountSmoke(Field, Flames), 3 * 12);
    // The smoke stops after 1.6 s and the last puffs are gone 1.4 s later.
    Run.Frames(120);
    EXPECT_GE(Candles->SmokeSeconds, 1.6f);
    EXPECT_EQ(CountSmoke(Field, Flames), 0);
}

TEST_F(VoidSceneTest, ABrokenChairLeavesFiveDustPuffsRoundTheBlow)
{
    AVordelVfxField* Field = UVordelVfxDirector::Get(Run.World())->GetField();
    UVordelHitReaction* Chair = Hits()->GetReaction("Void.Chair", 0);
    ASSERT_TRUE(Field && Chair);
    const FVector Blow = Chair->GetTargetsBounds().GetCenter();
    const auto Dust = [&]
    {
        int32 Count = 0;
        for (const FVordelVfxInstance& Plane : Field->GetTimedInstances())
        {
            Count += Plane.bSoftOnly && std::abs(FVector::Dist(Plane.Location, Blow) - 20.0) < 1e-3 ? 1 : 0;
        }
        return Count;
    };
    ASSERT_EQ(Dust(), 0);
    EXPECT_EQ(Chair->ApplyHit(Blow, FVector(1, 0, 0)), FName("void_hit_wood"));
    ASSERT_NE(Chair->GetPieces(), nullptr);
    EXPECT_EQ(Dust(), 5);
}

TEST_F(VoidSceneTest, TheExitDoorOpensOnceWhenStruckAndNotFromBehind)
{
    AVordelPropDoor* Door = Scene()->ExitDoor.Get();
    AVordelPlayerCharacter* Hero = Player();
    ASSERT_TRUE(Door && Hero);
    Door->bTouchFromBothSides = false;
    int32 Opened = 0;
    Door->OnOpened.AddLambda([&](AVordelPropDoor*) { ++Opened; });
    // Behind the door (its -X side) the touch zone does not reach; 41 cm below its floor neither.
    const FVector Behind = Door->GetActorTransform().TransformPosition(FVector(-30, 0, 92));
    Hero->PlaceAt(Behind, 1.f);
    EXPECT_FALSE(Door->IsPawnInTouchZone(Hero));
    const double HalfHeight = Hero->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    Hero->PlaceAt(Door->GetActorTransform().TransformPosition(FVector(30, 0, HalfHeight - 42)), 1.f);
    EXPECT_FALSE(Door->IsPawnInTouchZone(Hero));
    Hero->PlaceAt(Door->GetActorTransform().TransformPosition(FVector(30, 0, 92)), 1.f);
    EXPECT_TRUE(Door->IsPawnInTouchZone(Hero));
    Door->bOpenOnStrike = false;
    Door->ReceiveSwordHit(Hero, 1.f);
    EXPECT_FALSE(Door->IsOpen());
    Door->bOpenOnStrike = true;
    Door->ReceiveSwordHit(Hero, 1.f);
    Door->ReceiveSwordHit(Hero, 1.f);
    EXPECT_TRUE(Door->IsOpen());
    EXPECT_EQ(Opened, 1);
}
TEST_F(VoidSceneTest, TheCrabsPickUpZoneIsARectangleAndItsPathShareIsUnclamped)
{
    auto* Crab = Run.World()->SpawnActor<AVordelPropCrab>(FVector(0, 0, 0));
    Crab->SideA = FVector(0, 0, 0);
    Crab->SideB = FVector(0, 1600, 0);
    Crab->SetActorLocationAndRotation(FVector::ZeroVector, FRotator::ZeroRotator);
    struct FZoneCase
    {
        FVector Place;
        bool bInside;
    };
    // Half size 400 ahead, 400 x 1.2 = 480 to the side.
    for (const FZoneCase& Case : {FZoneCase{{0, 450, 0}, true}, FZoneCase{{450, 0, 0}, false},
                                  FZoneCase{{390, 470, 0}, true}, FZoneCase{{-390, -490, 0}, false}})
    {
        EXPECT_EQ(Crab->IsInPickUpZone(Case.Place), Case.bInside) << Case.Place.ToString();
    }
    struct FShareCase
    {
        FVector Place;
        float Share;
    };
    for (const FShareCase& Case : {FShareCase{{0, 800, 0}, 0.5f}, FShareCase{{300, 1600, 900}, 1.f},
                                   FShareCase{{0, -400, 0}, -0.25f}, FShareCase{{0, 2400, 0}, 1.5f}})
    {
        EXPECT_FLOAT_EQ(Crab->GetPathShare(Case.Place), Case.Share) << Case.Place.ToString();
    }
    Crab->SideB = Crab->SideA;
    EXPECT_FLOAT_EQ(Crab->GetPathShare(FVector(500, 500, 0)), 0.f);
}

TEST_F(VoidSceneTest, TheModelledCrabSwingsItsClawsFromTheFloorInFrontOverItsBack)
{
    AVordelPropCrab* Crab = Scene()->Crab.Get();
    ASSERT_NE(Crab, nullptr);
    ASSERT_TRUE(Crab->HasClawRig());
    EXPECT_EQ(Crab->LegModels.size(), 8u);
    EXPECT_TRUE(Crab->GetClawGripPoint(0.f).Equals(Crab->GripLocal, 1e-3));
    // At the top of the lift the grip has swung up over the back spot, above the shell's top (40).
    const FVector Top = Crab->GetClawGripPoint(Crab->ClawLiftDegrees);
    EXPECT_GT(Top.Z, 40.0);
    EXPECT_LT(std::abs(Top.X - Crab->BackSpot.X), 150.0);
    EXPECT_NEAR(Top.Y, 0.0, 1e-6);
}

TEST_F(VoidSceneTest, WaterWithoutTheCrackFadesToBlackAndBackAroundTheReturn)
{
    AVordelPlayerCharacter* Pawn = Player();
    ASSERT_NE(Pawn, nullptr);
    const APlayerController* Controller = Pawn->GetController<APlayerController>();
    const APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    ASSERT_NE(Camera, nullptr);
    auto* Water = Run.World()->SpawnActorDeferred<AVordelPropWater>(nullptr, FTransform(FVector(8000, 0, 0)));
    Water->bShowSurface = false;
    Run.World()->FinishSpawningActor(Water, FTransform(FVector(8000, 0, 0)));
    Pawn->SetActorLocation(FVector(8000, 0, 100));
    ASSERT_TRUE(Run.RunUntil([&] { return Water->IsCatching(); }, 30));
    Run.Frames(20);
    EXPECT_GT(Camera->GetFadeAmount(), 0.5f);
    ASSERT_TRUE(Run.RunUntil([&] { return Water->GetReturnCount() == 1; }, 120));
    // Put back, the picture clears over the fade-in.
    Run.Frames(2);
    const float JustBack = Camera->GetFadeAmount();
    EXPECT_GT(JustBack, 0.8f);
    Run.Frames(10);
    EXPECT_LT(Camera->GetFadeAmount(), JustBack - 0.3f);
    // Caught before it knew a safe spot, the water sends the player to where they began, not over itself.
    EXPECT_FALSE(Water->IsInHazard(Pawn->GetActorLocation()));
    Run.Frames(120);
    EXPECT_EQ(Water->GetReturnCount(), 1);
}

// A ledge whose top is at Z 0 from X 7000 to 8000, and past its edge a pool whose surface is 100 below.
class VoidLedgeTest : public VoidSceneTest
{
protected:
    void SetUp() override
    {
        VoidSceneTest::SetUp();
        auto* Ledge = Run.World()->SpawnActor<AVordelPropActor>(FVector(7500, 0, 0));
        Ledge->AddBox(FVector(0, 0, -50), FVector(1000, 400, 100), FLinearColor::White);
        Water =
            Run.World()->SpawnActorDeferred<AVordelPropWater>(nullptr, FTransform(FVector(8500, 0, -300)));
        Water->bShowSurface = false;
        Water->HazardExtent = FVector(500, 500, 200);
        Run.World()->FinishSpawningActor(Water, FTransform(FVector(8500, 0, -300)));
        const float Half = Player()->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        Player()->PlaceAt(FVector(7100, 0, Half + 1), 1.f);
    }
    AVordelPropWater* Water = nullptr;
};

TEST_F(VoidLedgeTest, AWalkOffTheEdgeIsAnsweredFromALittleWayBackAndTheFallKeepsAQuarterOfItsSpeed)
{
    AVordelPlayerCharacter* Pawn = Player();
    UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement();
    ASSERT_TRUE(Run.RunUntil([&] { return Movement->IsMovingOnGround(); }, 60));
    struct FStep
    {
        double Time;
        double X;
    };
    std::vector<FStep> Steps;
    // Forward in the void's 3D view runs along X, off the ledge's edge.
    FVector Before, Last;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            Before = Last;
            Last = Movement->Velocity;
            Pawn->SetMoveInput(FVector2D(0, 1));
            Steps.push_back({Run.World()->GetTimeSeconds(), Pawn->GetActorLocation().X});
            return Water->IsCatching();
        },
        400));
    EXPECT_NEAR(Movement->Velocity.X, 0.25 * Before.X, 1.0);
    EXPECT_GT(Before.X, 100.0) << "the player ran off the edge";
    const double Caught = Run.World()->GetTimeSeconds();
    double LagAgo = 0.0;
    for (const FStep& Step : Steps)
    {
        LagAgo = Step.Time <= Caught - Water->SafeLagSeconds ? Step.X : LagAgo;
    }
    const FVector Spot = Water->GetSafeSpot();
    EXPECT_LE(Spot.X, LagAgo + 1.0) << "the spot is at least the lag old";
    EXPECT_LT(Spot.X, 8000.0 - 100.0) << "not at the edge";
    EXPECT_GT(Spot.X, 7100.0);
    Pawn->SetMoveInput(FVector2D());
    ASSERT_TRUE(Run.RunUntil([&] { return Water->GetReturnCount() == 1; }, 120));
    EXPECT_NEAR(Pawn->GetActorLocation().X, Spot.X, 1.0);
}

TEST_F(VoidLedgeTest, InThreeDTheReturnLeavesTheViewWhereItWas)
{
    AVordelPlayerCharacter* Pawn = Player();
    Pawn->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
    AController* Controller = Pawn->GetController();
    ASSERT_NE(Controller, nullptr);
    const FRotator View(-12, 57, 0);
    Controller->SetControlRotation(View);
    Run.Frames(60);
    Pawn->SetActorLocation(FVector(8500, 0, -150));
    ASSERT_TRUE(Run.RunUntil([&] { return Water->GetReturnCount() == 1; }, 120));
    EXPECT_NEAR(Pawn->GetActorLocation().X, 7100.0, 1.0);
    const FRotator After = Controller->GetControlRotation();
    EXPECT_NEAR(After.Pitch, View.Pitch, 1e-3);
    EXPECT_NEAR(After.Yaw, View.Yaw, 1e-3);
}

TEST_F(VoidSceneTest, WaterHoldsEverythingUnderItsSurfaceUpToItsMargin)
{
    auto* Water = Run.World()->SpawnActorDeferred<AVordelPropWater>(nullptr, FTransform(FVector(8000, 0, 0)));
    Water->bShowSurface = false;
    Water->HazardExtent = FVector(500, 500, 100);
    Run.World()->FinishSpawningActor(Water, FTransform(FVector(8000, 0, 0)));
    const struct
    {
        FVector Local;
        bool bIn;
    } Cases[] = {
        {{0, 0, 140}, true},      // 40 cm above the surface
        {{0, 0, 150}, false},     // 50 cm above it
        {{0, 0, -5000}, true},    // far under the box, as after a fall through it in one long frame
        {{600, 0, -5000}, false}, // beside it
        {{0, -501, 0}, false},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Water->IsInHazard(FVector(8000, 0, 0) + Case.Local), Case.bIn) << Case.Local.ToString();
    }
}

TEST_F(VoidSceneTest, PlainWaterFoamDriftsAlongTheFlowAndComesBackAtTheNearEnd)
{
    const auto Spawn = [this](const FVector& Place)
    {
        auto* Water = Run.World()->SpawnActorDeferred<AVordelPropWater>(nullptr, FTransform(Place));
        Water->HazardExtent = FVector(100, 300, 10);
        Water->FlowDirection = FVector(0, 0, 1);
        Water->StreakCount = 5;
        Run.World()->FinishSpawningActor(Water, FTransform(Place));
        return Water;
    };
    AVordelPropWater* Water = Spawn(FVector(8000, 0, -500));
    AVordelPropWater* Twin = Spawn(FVector(-8000, 0, -500));
    // A flow straight up has no way to run: the water flows along its Y.
    EXPECT_TRUE(Water->FlowDirection.Equals(FVector(0, 1, 0)));
    ASSERT_EQ(Water->Streaks.size(), 5u);
    ASSERT_EQ(Twin->Streaks.size(), 5u);
    for (size_t I = 0; I < Water->Streaks.size(); ++I)
    {
        const FVordelWaterStreak& Streak = Water->Streaks[I];
        ASSERT_TRUE(Streak.Mesh);
        EXPECT_FLOAT_EQ(Streak.Along, Twin->Streaks[I].Along) << I;
        EXPECT_LE(std::abs(Streak.Along), 300.f) << I;
        EXPECT_LE(std::abs(Streak.Across), 100.f) << I;
        EXPECT_GE(Streak.Speed, 0.75f) << I;
        EXPECT_LT(Streak.Speed, 1.3f) << I;
        EXPECT_TRUE(
            Streak.Mesh->GetRelativeLocation().Equals(FVector(-Streak.Across, Streak.Along, 11), 1e-3))
            << I;
        EXPECT_NEAR(Streak.Mesh->GetRelativeRotation().Yaw, 90.0, 1e-3) << I;
    }
    FVordelWaterStreak& Far = Water->Streaks[0];
    Far.Along = 299.f;
    const float Along = Water->Streaks[1].Along;
    Water->AdvanceStreaks(10.f / (Far.Speed * Water->FlowSpeed));
    EXPECT_NEAR(Far.Along, -291.f, 1e-3);
    EXPECT_NEAR(Far.Mesh->GetRelativeLocation().Y, -291.0, 1e-3);
    EXPECT_GT(Water->Streaks[1].Along, Along);
}

TEST(VoidDispenserTest, AnItemHopsNinetyCentimetresAboveItsWayAtHalfFlight)
{
    const FVector Start(0, 0, 40);
    const FVector End(200, 0, 0);
    EXPECT_TRUE(AVordelPropDispenser::HopPoint(Start, End, 0.f, 0.7f).Equals(Start));
    EXPECT_TRUE(
        AVordelPropDispenser::HopPoint(Start, End, 0.35f, 0.7f).Equals(FVector(100, 0, 20 + 90), 1e-4));
    EXPECT_TRUE(AVordelPropDispenser::HopPoint(Start, End, 5.f, 0.7f).Equals(End, 1e-4));
    // Without a flight time the item lands at once.
    EXPECT_TRUE(AVordelPropDispenser::HopPoint(Start, End, 0.f, 0.f).Equals(End, 1e-4));
}
} // namespace
