// The tutorial: the forced-perspective platforms, the forest's canopy and vines, the turn's camera at its
// phase edges, the turn time from the cut's blend, the lens, and the scene as built and struck.
#include "TestSupport.h"

#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Game/Scenes/FarModelChecks.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelForestKit.h"
#include "Scenes/Tutorial/VordelTutorialScene.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropLadder.h"
#include "Scenes/Void/VordelPropMirror.h"
#include "Scenes/Void/VordelPropMotes.h"
#include "Scenes/Void/VordelPropWater.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
TEST(TutorialPlatformTest, PlacesTheFivePlatformsOnTheLineOfSight)
{
    struct FCase
    {
        float X;
        float Depth;
        float Share;
        float RealX;
        float Top;
        float Thickness;
        float Width;
        float StandZ;
    };
    // The first platform's line-of-sight thickness is 0.6 cm; it stands on the 8 cm floor.
    const FCase Cases[] = {
        {-580, 1380, 0.2725f, -158.1f, 243.6f, 8.f, 62.7f, 335.6f},
        {-335, 1090, 0.4175f, -139.9f, 282.7f, 9.3f, 96.0f, 374.7f},
        {-90, 800, 0.5625f, -50.6f, 321.9f, 18.0f, 129.4f, 413.9f},
        {155, 520, 0.7025f, 108.9f, 359.7f, 26.4f, 161.6f, 451.7f},
        {400, 250, 0.8375f, 335.0f, 396.1f, 34.5f, 192.6f, 488.1f},
    };
    for (const FCase& Case : Cases)
    {
        const FVordelTutorialPlatform P =
            AVordelTutorialScene::PlacePlatform(Case.X, 440.f, Case.Depth, 150.f, 2000.f, 170.f);
        EXPECT_NEAR(P.Share, Case.Share, 1e-4) << Case.X;
        EXPECT_NEAR(P.RealX, Case.RealX, 0.1) << Case.X;
        EXPECT_NEAR(P.Top, Case.Top, 0.1) << Case.X;
        EXPECT_NEAR(P.Thickness, Case.Thickness, 0.1) << Case.X;
        EXPECT_NEAR(P.RealWidth, Case.Width, 0.1) << Case.X;
        EXPECT_NEAR(P.StandingPoint.Z, Case.StandZ, 0.1) << Case.X;
        EXPECT_NEAR(P.StandingPoint.Y, Case.Depth, 1e-3) << Case.X;
        // Seen from the lens, the near top edge lines up with 440 on the stage plane.
        const float Near = Case.Depth + 75.f;
        EXPECT_NEAR(170.f + (P.Top - 170.f) * 2000.f / (2000.f - Near), 440.f, 0.1) << Case.X;
    }
}

TEST(TutorialTurnTest, TheMirrorZoomEasesToOneOverTheCranesFirstPart)
{
    struct FCase
    {
        bool bDone, bRunning;
        float Time, Zoom;
    };
    // With the default times the ease runs from 1.35 s to 2.01 s into the turn.
    const FCase Cases[] = {{false, false, 0.f, 4.2f},  {false, true, 1.f, 4.2f},  {false, true, 1.35f, 4.2f},
                           {false, true, 1.68f, 2.6f}, {false, true, 2.01f, 1.f}, {false, true, 3.f, 1.f},
                           {true, false, 0.f, 1.f}};
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(AVordelTutorialScene::ComputeMirrorZoom(4.2f, Case.bDone, Case.bRunning, Case.Time,
                                                            FVordelTurnTimes()),
                    Case.Zoom, 1e-3)
            << Case.Time;
    }
}

TEST(TutorialTurnTest, TurnTimeIsTheInverseOfTheSmoothstep)
{
    for (const float X : {0.f, 0.1f, 0.25f, 0.5f, 0.8f, 1.f})
    {
        const float Blend = X * X * (3.f - 2.f * X);
        EXPECT_NEAR(AVordelTutorialScene::TurnTimeFromBlend(Blend, 4.15f), X * 4.15f, 1e-3) << X;
    }
    EXPECT_NEAR(AVordelTutorialScene::TurnTimeFromBlend(-0.5f, 4.15f), 0.f, 1e-5);
    EXPECT_NEAR(AVordelTutorialScene::TurnTimeFromBlend(1.5f, 4.15f), 4.15f, 1e-4);
}

TEST(TutorialTurnTest, ViewAtThePhaseEdges)
{
    const auto* Scene =
        CastChecked<AVordelTutorialScene>(AVordelTutorialScene::StaticClass()->GetDefaultObject());
    EXPECT_NEAR(Scene->GetLensFOV(), 50.8f, 0.05f);
    FVordelTurnView In;
    In.Location = FVector(-400, 0, 156);
    In.Rotation = FRotator(9, 89.9, 0);
    In.FOV = 90.f;
    const float Ratio = 16.f / 9.f;
    const float RollFOV = static_cast<float>(2.0 * std::atan(Ratio * 0.475) * 180.0 / UE_PI);
    struct FCase
    {
        const char* Name;
        float Time;
        FVector Location;
        FRotator Rotation;
        float FOV;
    };
    const FCase Cases[] = {
        {"roll begins", 0.f, {0, 2000, 170}, {0, -90, 0}, 50.8f},
        {"hold begins", 0.95f, {0, 2000, 170}, {0, -90, 90}, RollFOV},
        {"crane begins", 1.35f, {0, 2000, 170}, {0, -90, 90}, RollFOV},
        {"dive begins", 2.45f, {0, 2380, 500}, {-23, -90, 0}, 96.f},
        {"dive ends on the player's own camera", 4.15f, In.Location, {9, 89.9, 0}, 90.f},
    };
    for (const FCase& Case : Cases)
    {
        const FVordelTurnView View = Scene->ComputeTurnView(Case.Time, In, Ratio);
        EXPECT_NEAR(FVector::Dist(View.Location, Case.Location), 0.0, 0.01) << Case.Name;
        EXPECT_NEAR(View.Rotation.Pitch, Case.Rotation.Pitch, 0.01) << Case.Name;
        EXPECT_NEAR(View.Rotation.Yaw, Case.Rotation.Yaw, 0.01) << Case.Name;
        EXPECT_NEAR(View.Rotation.Roll, Case.Rotation.Roll, 0.01) << Case.Name;
        EXPECT_NEAR(View.FOV, Case.FOV, 0.05) << Case.Name;
    }
}

class TutorialSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Tutorial"});
        ASSERT_TRUE(Run.RunUntil([this] { return Scene() && Player() && Scene()->BoundPlayer.Get(); }, 120));
    }
    AVordelTutorialScene* Scene() const { return *TActorIterator<AVordelTutorialScene>(Run.World()); }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(TutorialSceneTest, BuildsTheSetAndItsPaths)
{
    AVordelTutorialScene* S = Scene();
    EXPECT_TRUE(S->Mirror && S->Door && S->Water && S->Tripod);
    EXPECT_EQ(S->Ladders.size(), 2u);
    EXPECT_EQ(S->BarTrunks.size(), 4u);
    EXPECT_EQ(S->GroundPath.size(), 5u);
    EXPECT_EQ(S->LandingPath.size(), 1u);
    ASSERT_EQ(S->PlatformPath.size(), 7u);
    EXPECT_NEAR(S->GroundPath[1].X, -763.1, 0.2);
    EXPECT_NEAR(S->GroundPath[1].Y, 260.2, 0.2);
    EXPECT_NEAR(S->GroundPath[2].Y, 1743.9, 0.2);
    EXPECT_EQ(S->Door->TargetScene, FName("Void"));
    EXPECT_FALSE(Player()->bManualCutEnabled);
}

// A far model is dressed by its part's materials, slot for slot: one that named its slots otherwise,
// or drew from a slot the model lacks, would paint leaves in bark or toadstools in moss from afar.
TEST_F(TutorialSceneTest, EveryBushVineAndToadstoolHasALighterFarModelWithTheSameSlots)
{
    std::map<std::string, int32> Parts =
        CheckFarModels(Run.World(), {"SM_Forest_Bush", "SM_Forest_Vine", "SM_Forest_Mushrooms"}, 2);
    // The set holds 114 bushes, 57 vine segments and 24 toadstool clumps.
    EXPECT_GE(Parts["SM_Forest_Bush"], 100);
    EXPECT_GE(Parts["SM_Forest_Vine"], 50);
    EXPECT_GE(Parts["SM_Forest_Mushrooms"], 20);
}

TEST_F(TutorialSceneTest, TwoStrikesTurnTheViewAndTheMirrorIsBoundOnce)
{
    AVordelTutorialScene* S = Scene();
    AVordelPlayerCharacter* P = Player();
    // Binding the pawn again leaves the mirror's one binding: two strikes still start the turn.
    S->BindPlayer(P);
    S->Mirror->ReceiveSwordHit(P, 10.f);
    EXPECT_FALSE(S->bTurnStarted) << "the first strike only cracks the glass";
    S->Mirror->ReceiveSwordHit(S->Mirror.Get(), 10.f);
    EXPECT_FALSE(S->bTurnStarted) << "strikes by anything other than the player are ignored";
    S->Mirror->ReceiveSwordHit(P, 10.f);
    EXPECT_TRUE(S->bTurnStarted);
    EXPECT_TRUE(S->bTurnRunning);
    ASSERT_TRUE(Run.RunUntil([S] { return S->bTurnDone; }, 600));
    EXPECT_NEAR(S->TurnTime, 4.15f, 1e-4);
    EXPECT_NEAR(S->TripodFall, 1.f, 1e-6);
    EXPECT_NEAR(P->Reality->CutDurationSeconds, S->SavedCutSeconds, 1e-6);
    EXPECT_FALSE(static_cast<bool>(P->Reality->ViewOverride));
    EXPECT_TRUE(P->IsIn3D());
}

// The part of the set the eye stands in, if any: the parts that stop the camera, each its own box.
const UStaticMeshComponent* PartAround(UWorld* World, const AVordelTutorialScene& Scene, const FVector& Eye)
{
    for (TActorIterator<AVordelPropActor> It(World); It; ++It)
    {
        if (Cast<AVordelPropWater>(*It) || Cast<AVordelPropMotes>(*It) || *It == Scene.Hint.Get())
        {
            continue;
        }
        for (const auto& Part : It->Parts)
        {
            if (Part && AVordelTutorialScene::StopsTheCamera(*Part) &&
                Part->GetLocalBounds().IsInside(Part->GetComponentTransform().InverseTransformPosition(Eye)))
            {
                return Part.Get();
            }
        }
    }
    return nullptr;
}

// After the turn the over-the-shoulder camera, wherever the player stands and whichever way they look,
// is in none of the set's walls, panels, blocks or leaves, and has the player in its picture or looks
// past the head from close behind it.
TEST_F(TutorialSceneTest, TheCameraIsNeverBuriedInTheSet)
{
    AVordelTutorialScene* S = Scene();
    AVordelPlayerCharacter* P = Player();
    S->Mirror->ReceiveSwordHit(P, 10.f);
    S->Mirror->ReceiveSwordHit(P, 10.f);
    ASSERT_TRUE(Run.RunUntil([S] { return S->bTurnDone; }, 600));
    ASSERT_TRUE(P->Reality->bThirdPerson);
    const float K = S->LensDistance;
    struct FSpot
    {
        const char* Name;
        FVector At;
    };
    const FSpot Spots[] = {
        {"where the turn leaves the player", P->GetActorLocation()},
        {"in front of the mirror", {-40, 166, 92}},
        {"beside the mirror, against the backdrop", {80, -20, 92}},
        {"the stage's back left corner", {-860, -10, 92}},
        {"beside the ledge", {380, 60, 92}},
        {"the foot of the pier", S->GroundPath[0]},
        {"the island by the fallen film camera", {-300, K + 185, 92}},
        {"the island against its backing", {0, K + 440, 92}},
        {"the island beside the ladders", S->GroundPath[3]},
        {"the landing", S->LandingSpot},
    };
    for (const FSpot& Spot : Spots)
    {
        for (const float Pitch : {-25.f, 0.f, 20.f})
        {
            for (int32 Turn = 0; Turn < 8; ++Turn)
            {
                const float Yaw = 45.f * Turn;
                P->SetActorLocation(Spot.At);
                P->GetController()->SetControlRotation(FRotator(Pitch, Yaw, 0));
                Run.Frames(1);
                const FVector Eye = P->Camera->GetComponentLocation();
                const std::string Where = Str::Printf("%s, yaw %.0f, pitch %.0f, eye %s", Spot.Name, Yaw,
                                                      Pitch, Eye.ToString().c_str());
                const UStaticMeshComponent* Around = PartAround(Run.World(), *S, Eye);
                EXPECT_EQ(Around, nullptr) << Where << " inside a part of "
                                           << (Around ? Around->GetOwner()->GetName() : std::string());
                const FVector Local =
                    P->Camera->GetComponentRotation().UnrotateVector(P->GetActorLocation() - Eye);
                const double Half = std::tan(P->Camera->FieldOfView * UE_PI / 360.0);
                const bool bPastTheHead = P->BodyMesh && P->BodyMesh->bOwnerNoSee;
                EXPECT_TRUE(bPastTheHead || (Local.X > 0 && std::abs(Local.Y) < Local.X * Half))
                    << Where << ": the player is out of the picture";
            }
        }
    }
}

TEST_F(TutorialSceneTest, TheLadderClimbsOntoTheLanding)
{
    AVordelTutorialScene* S = Scene();
    AVordelPlayerCharacter* P = Player();
    AVordelPropLadder* Ladder = S->Ladders[0].Get();
    ASSERT_TRUE(Ladder);
    P->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
    S->bTurnDone = true;
    P->Reality->ViewOverride = nullptr;
    P->SetActorLocation(S->GroundPath[4]);
    const float Into = static_cast<float>(Ladder->GetActorRotation().Yaw) + 180.f;
    P->GetController()->SetControlRotation(FRotator(0, Into, 0));
    // Standing at its foot without pushing does not mount.
    ASSERT_TRUE(Run.RunUntil([P] { return P->GetCharacterMovement()->IsMovingOnGround(); }, 120));
    Run.RunUntil([] { return false; }, 20);
    EXPECT_FALSE(Ladder->IsClimbing());
    P->SetMoveInput(FVector2D(0, 1));
    ASSERT_TRUE(Run.RunUntil([Ladder] { return Ladder->IsClimbing(); }, 60));
    ASSERT_TRUE(Run.RunUntil([Ladder] { return Ladder->GetTopExitCount() == 1; }, 300));
    P->SetMoveInput(FVector2D(0, 0));
    Run.RunUntil([] { return false; }, 30);
    EXPECT_FALSE(P->GetHeldBy());
    EXPECT_NEAR(P->GetActorLocation().Z, S->LandingSpot.Z, 6.0) << P->GetActorLocation().ToString();
    EXPECT_NEAR(P->GetActorLocation().Y, S->LandingSpot.Y, 60.0) << P->GetActorLocation().ToString();
}
} // namespace

namespace
{
// The canopy takes 20 draws a column and 23 a cluster, so a fresh stream seeded alike and advanced by
// that many stands where the plan left its own.
TEST(TutorialForestTest, TheCanopyDrawsTwentyAColumnAndTwentyThreeACluster)
{
    FRandomStream Stream(1957);
    const FVordelForestPlan Plan = AVordelTutorialScene::PlanCanopy(Stream, 2000.f);
    FRandomStream Expected(1957);
    for (int32 I = 0; I < 12 * 20 + 6 * 23; ++I)
    {
        Expected.FRand();
    }
    EXPECT_EQ(Stream.GetCurrentSeed(), Expected.GetCurrentSeed());
    ASSERT_EQ(Plan.Balls.size(), 18u);
    EXPECT_EQ(Plan.Models.size(), 12u * 4u + 6u * 5u);

    // The first column from the first six draws; the same forest on every build.
    FRandomStream First(1957);
    float R[6];
    for (float& Draw : R)
    {
        Draw = First.FRand();
    }
    const FVector C(-1110 + 60 * R[5], -50 + 60 * R[4], 850 + 65 * R[3] + 8 * R[0]);
    EXPECT_NEAR(FVector::Dist(Plan.Balls[0].Center, C), 0.0, 1e-3);
    EXPECT_NEAR(Plan.Balls[0].Size.X, 0.78 * (330 + 100 * R[2]), 1e-3);
    // The ball's two halves face each other: the upper bush is upside down.
    EXPECT_NEAR(Plan.Models[0].Rotation.Roll, 0.f, 1e-6);
    EXPECT_NEAR(Plan.Models[1].Rotation.Roll, 180.f, 1e-6);
    EXPECT_NEAR(Plan.Models[1].Location.Z - Plan.Models[0].Location.Z, 0.12 * (250 + 80 * R[0]), 1e-3);
    // The clusters hang over the island, the first at its own centre.
    EXPECT_NEAR(FVector::Dist(Plan.Balls[12].Center, FVector(-160, 1930, 1230)), 0.0, 1e-3);
}

TEST(TutorialForestTest, VinesOverFourHundredTwentyTakeTwoSegments)
{
    struct FCase
    {
        float Length;
        int32 Segments;
        float Scale;
    };
    const FCase Cases[] = {
        {470.f, 2, 470.f / 184.f}, {421.f, 2, 421.f / 184.f}, {420.f, 1, 420.f / 95.f}, {190.f, 1, 2.f}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VordelForestKit::CountVineSegments(Case.Length), Case.Segments) << Case.Length;
        EXPECT_NEAR(VordelForestKit::VineSegmentScale(Case.Length), Case.Scale, 1e-4) << Case.Length;
    }
    // The 470 cm vine: its segments start 470 and about 242.7 below the pivot and reach it.
    const float H = VordelForestKit::VineSegmentScale(470.f);
    EXPECT_NEAR(H, 2.554f, 1e-3);
    EXPECT_NEAR(89 * H - 470.f, -242.7f, 0.1f);
    EXPECT_NEAR(89 * H + 95 * H - 470.f, 0.f, 1e-3);
}

TEST_F(TutorialSceneTest, TheIslandTreesBlockAndTheStumpWearsTheTrunkModel)
{
    // The island trunk at (-112, K + 400) stands in the way of a sweep through it.
    FHitResult Hit;
    const FVector From(-112, 2400 - 200, 300);
    const FVector To(-112, 2400 + 200, 300);
    EXPECT_TRUE(Run.World()->SweepSingleByChannel(Hit, From, To, FQuat::Identity, ECC_Pawn,
                                                  FCollisionShape::MakeSphere(10.f)));
    int32 Trunks = 0;
    for (TActorIterator<AVordelPropActor> It(Run.World()); It; ++It)
    {
        std::vector<UStaticMeshComponent*> Meshes;
        It->GetComponents(Meshes);
        for (UStaticMeshComponent* Mesh : Meshes)
        {
            auto* Material = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
            FLinearColor Factor;
            if (Material && Material->GetOuter() == Mesh &&
                Material->GetVectorParameterValue("BaseColorFactor", Factor))
            {
                EXPECT_NEAR(Factor.R, 6.4f, 1e-5);
                ++Trunks;
            }
        }
    }
    // Five along the back wall, four on the island and the stump.
    EXPECT_EQ(Trunks, 10);
}
} // namespace
