// World points onto the viewport: the projection must put a point where the renderer draws it, so each
// case is checked against the view-projection matrix built the way the renderer builds it (view rows
// right, up and back from the camera; x scaled by the horizontal field of view, y by the aspect too).
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Object/Object.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The renderer's clip position of a world point, as window pixels; false when its w is not positive.
bool RendererPixel(const FMinimalViewInfo& View, const FVector2D& Size, const FVector& World, FVector2D& Out)
{
    const FQuat Q = View.Rotation.Quaternion();
    const FVector Rows[3] = {Q.RotateVector(FVector(0, 1, 0)), Q.RotateVector(FVector(0, 0, 1)),
                             -Q.RotateVector(FVector(1, 0, 0))};
    const FVector P = World - View.Location;
    const double ViewSpace[3] = {FVector::DotProduct(Rows[0], P), FVector::DotProduct(Rows[1], P),
                                 FVector::DotProduct(Rows[2], P)};
    const float XScale = 1.f / std::tan(View.FOV * 3.14159265f / 360.f);
    const float YScale = XScale * static_cast<float>(Size.X) / static_cast<float>(Size.Y);
    const double ClipX = XScale * ViewSpace[0];
    const double ClipY = YScale * ViewSpace[1];
    const double ClipW = -ViewSpace[2];
    if (ClipW <= 0.0)
    {
        return false;
    }
    Out = FVector2D((ClipX / ClipW + 1.0) * 0.5 * Size.X, (1.0 - ClipY / ClipW) * 0.5 * Size.Y);
    return true;
}
} // namespace

TEST(ScreenProjection, PointsLandWhereTheRendererDrawsThemAndPointsBehindAreRefused)
{
    struct FCase
    {
        const char* Name;
        FVector Location;
        FRotator Rotation;
        float FOV;
        FVector World;
        bool bProjects;
    };
    const FCase Cases[] = {
        {"straight ahead", FVector(0, 0, 0), FRotator(0, 0, 0), 90.f, FVector(500, 0, 0), true},
        {"right and up", FVector(0, 0, 0), FRotator(0, 0, 0), 90.f, FVector(400, 150, 80), true},
        {"turned and tilted camera", FVector(100, 1900, 650), FRotator(-14, -90, 0), 70.f,
         FVector(-300, 0, 100), true},
        {"behind the camera", FVector(0, 0, 0), FRotator(0, 0, 0), 90.f, FVector(-10, 30, 0), false},
        {"turned, just behind", FVector(0, 0, 0), FRotator(0, 90, 0), 90.f, FVector(300, -1, 0), false},
    };
    const FVector2D Size(1280, 720);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FMinimalViewInfo View;
        View.Location = Case.Location;
        View.Rotation = Case.Rotation;
        View.FOV = Case.FOV;
        FVector2D Expected(-1, -1);
        FVector2D Screen(-1, -1);
        ASSERT_EQ(RendererPixel(View, Size, Case.World, Expected), Case.bProjects);
        EXPECT_EQ(FScreenProjection::ProjectWithView(View, Size, Case.World, Screen), Case.bProjects);
        if (Case.bProjects)
        {
            EXPECT_NEAR(Screen.X, Expected.X, 1e-2);
            EXPECT_NEAR(Screen.Y, Expected.Y, 1e-2);
        }
        else
        {
            EXPECT_EQ(Screen, FVector2D(-1, -1)) << "a refused point leaves the answer alone";
        }
    }
}

TEST(ScreenProjection, TheCentreAndTheEdgesFollowTheFieldOfViewAndAspect)
{
    FMinimalViewInfo View;
    View.FOV = 90.f;
    FVector2D Screen;
    ASSERT_TRUE(FScreenProjection::ProjectWithView(View, FVector2D(1920, 1080), FVector(300, 0, 0), Screen));
    EXPECT_NEAR(Screen.X, 960, 1e-3);
    EXPECT_NEAR(Screen.Y, 540, 1e-3);
    // At 90 degrees a point as far right as ahead sits on the right edge; up is squeezed by the aspect.
    ASSERT_TRUE(
        FScreenProjection::ProjectWithView(View, FVector2D(1920, 1080), FVector(300, 300, 0), Screen));
    EXPECT_NEAR(Screen.X, 1920, 1e-2);
    ASSERT_TRUE(FScreenProjection::ProjectWithView(View, FVector2D(1920, 1080),
                                                   FVector(300, 0, 300 * 1080.0 / 1920.0), Screen));
    EXPECT_NEAR(Screen.Y, 0, 1e-2);
}

TEST(ScreenProjection, AControllerProjectsThroughItsCameraAndRefusesWithoutOne)
{
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
    World->DispatchActorsBeginPlay();
    APlayerController* Controller = World->SpawnActor<APlayerController>();
    FVector2D Screen;
    EXPECT_FALSE(FScreenProjection::ProjectWorldToScreen(nullptr, FVector(100, 0, 0), Screen));
    EXPECT_FALSE(FScreenProjection::ProjectWorldToScreen(Controller, FVector(100, 0, 0), Screen))
        << "no camera manager yet";
    Controller->SpawnPlayerCameraManager();
    APlayerCameraManager* Camera = Controller->GetPlayerCameraManager();
    ASSERT_NE(Camera, nullptr);
    Camera->UpdateCamera(0.f);
    const FMinimalViewInfo& View = Camera->GetCameraCacheView();
    const FVector Ahead = View.Location + View.Rotation.Vector() * 400.0 + FVector(0, 0, 20);
    FVector2D Expected;
    ASSERT_TRUE(
        FScreenProjection::ProjectWithView(View, FScreenProjection::GetViewportSize(), Ahead, Expected));
    ASSERT_TRUE(FScreenProjection::ProjectWorldToScreen(Controller, Ahead, Screen, true));
    EXPECT_EQ(Screen, Expected);
    EXPECT_FALSE(FScreenProjection::ProjectWorldToScreen(
        Controller, View.Location - View.Rotation.Vector() * 50.0, Screen));
    UObject::FreeObject(World);
}

// A pixel deprojected into a ray: every point along it projects back onto that pixel, the centre's ray
// is the view's forward, and without a camera there is no ray at all.
TEST(ScreenProjection, APixelsRayProjectsBackOntoThePixelAtEveryDepth)
{
    FMinimalViewInfo View;
    View.Location = FVector(100, 1900, 650);
    View.Rotation = FRotator(-14, -90, 5);
    View.FOV = 70.f;
    const FVector2D Size(1280, 720);
    const FVector2D Pixels[] = {{640, 360}, {0, 0}, {1279, 719}, {100, 600}, {1000, 40}};
    for (const FVector2D& Pixel : Pixels)
    {
        SCOPED_TRACE(testing::Message() << Pixel.X << ", " << Pixel.Y);
        FVector Origin, Direction;
        FScreenProjection::DeprojectWithView(View, Size, Pixel, Origin, Direction);
        EXPECT_EQ(Origin, View.Location);
        EXPECT_NEAR(Direction.Size(), 1.0, 1e-9);
        for (double Depth : {10.0, 500.0, 40000.0})
        {
            FVector2D Back;
            ASSERT_TRUE(FScreenProjection::ProjectWithView(View, Size, Origin + Direction * Depth, Back));
            EXPECT_NEAR(Back.X, Pixel.X, 1e-3);
            EXPECT_NEAR(Back.Y, Pixel.Y, 1e-3);
        }
    }
    FVector Origin, Direction;
    FScreenProjection::DeprojectWithView(View, Size, FVector2D(640, 360), Origin, Direction);
    EXPECT_NEAR(FVector::DotProduct(Direction, View.Rotation.Vector()), 1.0, 1e-9);
    EXPECT_FALSE(FScreenProjection::DeprojectScreenToWorld(nullptr, FVector2D(640, 360), Origin, Direction));
    EXPECT_EQ(Direction, FVector::ZeroVector);
}
