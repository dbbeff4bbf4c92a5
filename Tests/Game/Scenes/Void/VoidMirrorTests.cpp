// The standing mirror: its reflection picture's size, the projection through its glass, when it takes
// a picture as the camera comes and goes, the cracks its strikes reveal, and what it hides.
#include "TestSupport.h"

#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/SceneCapture.h"
#include "Framework/TextRenderComponent.h"
#include "Framework/World.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropMirror.h"

#include <gtest/gtest.h>

namespace
{
TEST(VoidMirrorTest, TheReflectionPictureKeepsTheGlassShapeWithinItsLimits)
{
    struct FCase
    {
        int32 Asked;
        float Width, Height;
        int32 OutWidth, OutHeight;
    };
    const FCase Cases[] = {
        {1024, 360, 300, 1024, 853}, {10, 360, 300, 64, 64},      {4096, 360, 300, 2048, 1707},
        {384, 87, 210, 384, 927},    {2048, 10, 900, 2048, 2048}, {1024, 0, 300, 1024, 2048},
    };
    for (const FCase& Case : Cases)
    {
        int32 W = 0, H = 0;
        AVordelPropMirror::GetReflectionSize(Case.Asked, Case.Width, Case.Height, W, H);
        EXPECT_EQ(W, Case.OutWidth) << Case.Asked << " for " << Case.Width << " x " << Case.Height;
        EXPECT_EQ(H, Case.OutHeight) << Case.Asked << " for " << Case.Width << " x " << Case.Height;
    }
}

// The reflection follows the glass's width on the screen in powers of two, and keeps a wider picture
// until the glass shows at two fifths of it.
TEST(VoidMirrorTest, TheReflectionIsDrawnAtTheSizeTheGlassIsShown)
{
    struct FCase
    {
        int32 Asked, Current, Shown, Expected;
    };
    const FCase Cases[] = {
        {256, 256, 110, 256},                       // shown at two fifths of the picture or more: kept
        {256, 256, 100, 128},                       // smaller than that: the next step down
        {256, 128, 100, 128}, {256, 128, 129, 256}, // grows as soon as the glass outgrows it
        {256, 128, 900, 256},                       // never past the width asked for
        {256, 64, 3, 64},     {30, 64, 300, 64},    // 64 at the least
        {256, 512, 400, 256},                       // a picture wider than asked comes down
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(AVordelPropMirror::FitReflectionWidth(C.Asked, C.Current, C.Shown), C.Expected)
            << C.Asked << " " << C.Current << " " << C.Shown;
    }
}

TEST(VoidMirrorTest, TheProjectionFramesTheGlassFromTheMirroredEye)
{
    float FOV = 0.f;
    // Straight in front of the middle of a 200 x 200 glass standing from 0 to 200.
    FMatrix M = AVordelPropMirror::GetReflectionProjection(FVector(300, 0, 100), 200, 200, 0, 1, FOV);
    EXPECT_NEAR(M.M[2][0], 0.0, 1e-9);
    EXPECT_NEAR(M.M[2][1], 0.0, 1e-9);
    EXPECT_NEAR(M.M[0][0], 3.0, 1e-9);
    EXPECT_NEAR(M.M[3][2], 301.0, 1e-9);
    EXPECT_EQ(M.M[2][3], 1.0);
    EXPECT_NEAR(FOV, 2 * FMath::RadiansToDegrees(std::atan(100.0 / 300.0)), 1e-3);
    // Off to the side and low: the window lies to the other side and above, its edges on screen.
    M = AVordelPropMirror::GetReflectionProjection(FVector(300, 150, 20), 200, 200, 0, 1, FOV);
    const double Near = M.M[3][2];
    EXPECT_NEAR(Near, 301.0, 1e-9);
    auto ScreenX = [&](double Y) { return (Y - 150) / 300 * M.M[0][0] + M.M[2][0]; };
    auto ScreenY = [&](double Z) { return (Z - 20) / 300 * M.M[1][1] + M.M[2][1]; };
    EXPECT_NEAR(ScreenX(-100), -1.0, 1e-9);
    EXPECT_NEAR(ScreenX(100), 1.0, 1e-9);
    EXPECT_NEAR(ScreenY(0), -1.0, 1e-9);
    EXPECT_NEAR(ScreenY(200), 1.0, 1e-9);
    // Zoom narrows the view by its factor; below 1 it counts as 1.
    float Zoomed = 0.f, Under = 0.f;
    AVordelPropMirror::GetReflectionProjection(FVector(300, 0, 100), 200, 200, 0, 4.2f, Zoomed);
    AVordelPropMirror::GetReflectionProjection(FVector(300, 0, 100), 200, 200, 0, 0.5f, Under);
    EXPECT_NEAR(std::tan(FMath::DegreesToRadians(Zoomed / 2)) * 4.2, 100.0 / 300.0, 1e-4);
    EXPECT_NEAR(Under, 2 * FMath::RadiansToDegrees(std::atan(100.0 / 300.0)), 1e-3);
}

class VoidMirrorWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Tutorial"});
        ASSERT_TRUE(Run.RunUntil(
            [this] { return Camera() && UGameplayStatics::GetPlayerCharacter(Run.World(), 0); }, 120));
        Run.RunUntil([] { return false; }, 5);
    }
    APlayerCameraManager* Camera() const
    {
        APlayerController* Controller = UGameplayStatics::GetPlayerController(Run.World(), 0);
        return Controller ? Controller->GetPlayerCameraManager() : nullptr;
    }
    // A mirror whose glass faces the camera from Distance away, the camera level with its middle.
    // With bFacingAway it faces the way the camera looks instead, so from behind the camera (a negative
    // Distance) its glass faces the camera's back, as after the player steps through it.
    AVordelPropMirror* SpawnFacing(double Distance, bool bSlashes = true, bool bFacingAway = false)
    {
        const FVector Eye = Camera()->GetCameraLocation();
        const float Yaw = Camera()->GetCameraRotation().Yaw;
        const FTransform Place(FRotator(0, Yaw + (bFacingAway ? 0 : 180), 0),
                               Eye + FRotator(0, Yaw, 0).Vector() * Distance - FVector(0, 0, 150));
        auto* Mirror = Run.World()->SpawnActorDeferred<AVordelPropMirror>(nullptr, Place);
        Mirror->GlassWidth = 100;
        Mirror->GlassHeight = 300;
        Mirror->GlassBottom = 0;
        Mirror->bShowSlashOnStrike = bSlashes;
        Mirror->SignText = "EXIT";
        Run.World()->FinishSpawningActor(Mirror, Place);
        return Mirror;
    }
    // Frames for which the mirror asked for a picture, its requests answered as a renderer would.
    int32 CountPictures(AVordelPropMirror* Mirror, int32 Frames)
    {
        int32 Pictures = 0;
        Mirror->Capture->TakeCaptureDue();
        for (int32 I = 0; I < Frames; ++I)
        {
            Run.RunUntil([] { return false; }, 1);
            Pictures += Mirror->Capture->TakeCaptureDue() ? 1 : 0;
        }
        return Pictures;
    }
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(VoidMirrorWorldTest, PicturesComeEveryFrameNearThrottledFarNeverBeyondReachOrBehind)
{
    struct FCase
    {
        double Distance;
        int32 Least, Most;
        bool bFacingAway = false;
    };
    // 60 frames of a second: at 5000 cm one picture each 0.2 s at most. Just behind the camera and
    // facing its back, the glass is in front of the eye's side of it but nowhere in the view.
    const FCase Cases[] = {{500, 60, 60},      {5000, 4, 6},        {10000, 0, 0}, {3, 0, 0},
                           {-200, 0, 0},       {-150, 0, 0, true}};
    for (const FCase& Case : Cases)
    {
        AVordelPropMirror* Mirror = SpawnFacing(Case.Distance, true, Case.bFacingAway);
        const int32 Pictures = CountPictures(Mirror, 60);
        EXPECT_GE(Pictures, Case.Least) << Case.Distance << (Case.bFacingAway ? " facing away" : "");
        EXPECT_LE(Pictures, Case.Most) << Case.Distance << (Case.bFacingAway ? " facing away" : "");
        Mirror->Destroy();
    }
}

TEST_F(VoidMirrorWorldTest, TheCaptureStandsAtTheMirroredEyeAndThePictureIsMade)
{
    AVordelPropMirror* Mirror = SpawnFacing(400);
    CountPictures(Mirror, 1);
    const FVector Eye = Camera()->GetCameraLocation();
    const FVector Behind = Mirror->GetGlassTransform().TransformPosition(FVector(-400, 0, 150));
    EXPECT_NEAR(FVector::Dist(Mirror->Capture->GetComponentLocation(), Behind), 0.0, 1.0);
    EXPECT_NEAR(
        FVector::Dist(Mirror->GetGlassTransform().InverseTransformPosition(Eye), FVector(400, 0, 150)), 0.0,
        1.0);
    ASSERT_NE(Mirror->RenderTarget.Get(), nullptr);
    EXPECT_EQ(Mirror->Capture->TextureTarget.Get(), Mirror->RenderTarget.Get());
    EXPECT_EQ(Mirror->RenderTarget->SizeX, 1024);
    EXPECT_EQ(Mirror->RenderTarget->SizeY, 2048);
    ASSERT_NE(Mirror->GlassMaterialInstance.Get(), nullptr);
    EXPECT_EQ(Mirror->GlassMaterialInstance->GetTextureParameterValue("Texture"), Mirror->RenderTarget.Get());
    EXPECT_TRUE(Mirror->Capture->IsHidden(Mirror->Glass.Get()));
    ASSERT_NE(Mirror->Sign.Get(), nullptr);
    EXPECT_EQ(Mirror->Sign->GetText(), "EXIT");
    EXPECT_LT(Mirror->Sign->GetRelativeScale3D().Y, 0.0);
}

TEST_F(VoidMirrorWorldTest, StrikesRevealTheCracksAndTheStageSetsThem)
{
    AVordelPropMirror* Mirror = SpawnFacing(400);
    auto Shown = [](const std::vector<TObjectPtr<UStaticMeshComponent>>& Cracks)
    {
        return static_cast<int32>(
            std::count_if(Cracks.begin(), Cracks.end(), [](const auto& C) { return C && C->IsVisible(); }));
    };
    ASSERT_EQ(Mirror->FirstCracks.size(), 6u);
    ASSERT_EQ(Mirror->SecondCracks.size(), 5u);
    EXPECT_EQ(Shown(Mirror->FirstCracks) + Shown(Mirror->SecondCracks), 0);
    int32 Heard = 0;
    Mirror->OnStruck.AddLambda([&Heard](AVordelPropMirror*, AActor*) { ++Heard; });
    Mirror->ReceiveSwordHit(nullptr, 10.f);
    EXPECT_EQ(Shown(Mirror->FirstCracks), 6);
    EXPECT_EQ(Shown(Mirror->SecondCracks), 0);
    Mirror->ReceiveSwordHit(nullptr, 10.f);
    Mirror->ReceiveSwordHit(nullptr, 10.f);
    EXPECT_EQ(Shown(Mirror->FirstCracks) + Shown(Mirror->SecondCracks), 11);
    EXPECT_EQ(Heard, 3);
    EXPECT_TRUE(Mirror->Capture->IsHidden(Mirror->FirstCracks[0].Get()));
    for (const int32 Stage : {0, 1, 2, -1})
    {
        Mirror->SetCrackStage(Stage);
        EXPECT_EQ(Shown(Mirror->FirstCracks), Stage > 0 ? 6 : 0) << Stage;
        EXPECT_EQ(Shown(Mirror->SecondCracks), Stage > 1 ? 5 : 0) << Stage;
    }

    AVordelPropMirror* Plain = SpawnFacing(400, false);
    Plain->ReceiveSwordHit(nullptr, 10.f);
    EXPECT_TRUE(Plain->FirstCracks.empty() && Plain->SecondCracks.empty());
    EXPECT_EQ(Plain->GetStrikeCount(), 1);
}

TEST_F(VoidMirrorWorldTest, HiddenFromTheReflectionAreWhatItIsToldAndThePlayersOwnPieces)
{
    AVordelPropMirror* Mirror = SpawnFacing(400);
    auto* Other = Run.World()->SpawnActor<AStaticMeshActor>(FVector(0, 0, 0));
    Mirror->HideFromReflection(Other->GetStaticMeshComponent());
    Mirror->HideFromReflection(nullptr);
    EXPECT_TRUE(Mirror->Capture->IsHidden(Other->GetStaticMeshComponent()));
    Run.RunUntil([] { return false; }, 40);
    ACharacter* Player = UGameplayStatics::GetPlayerCharacter(Run.World(), 0);
    UCameraComponent* Eye = Player ? Player->FindComponentByClass<UCameraComponent>() : nullptr;
    ASSERT_NE(Eye, nullptr);
    std::vector<USceneComponent*> Below;
    Eye->GetChildrenComponents(true, Below);
    for (USceneComponent* Child : Below)
    {
        if (auto* Primitive = Cast<UPrimitiveComponent>(Child))
        {
            EXPECT_TRUE(Mirror->Capture->IsHidden(Primitive)) << Primitive->GetName();
        }
    }
}
TEST_F(VoidMirrorWorldTest, WithoutASignModelTheDoorAndTheMirrorWriteTheirSign)
{
    const FTransform Place(FVector(0, 3000, 0));
    auto* Door = Run.World()->SpawnActorDeferred<AVordelPropDoor>(nullptr, Place);
    Door->SignSlot = NAME_None;
    Door->SignSize = 30.f;
    Run.World()->FinishSpawningActor(Door, Place);
    ASSERT_NE(Door->Sign.Get(), nullptr);
    EXPECT_EQ(Door->Sign->GetText(), "EXIT");
    EXPECT_NEAR(Door->Sign->GetRelativeLocation().Z, Door->Height + 14 + 0.62 * 30, 1e-3);
    EXPECT_EQ(Door->Sign->WorldSize, 30.f);
    EXPECT_GT(Door->Sign->GetRelativeScale3D().Y, 0.0);

    auto* Quiet = Run.World()->SpawnActorDeferred<AVordelPropDoor>(nullptr, Place);
    Quiet->SignSlot = NAME_None;
    Quiet->SignText.clear();
    Run.World()->FinishSpawningActor(Quiet, Place);
    EXPECT_EQ(Quiet->Sign.Get(), nullptr);
}
} // namespace
