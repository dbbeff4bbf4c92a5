/*
 * Converts between world points and viewport pixels with a pinhole camera model. The two WithView
 * methods hold the maths and are inverses, sharing ViewScales so that they agree on field of view
 * and aspect. The controller versions fetch the camera's cached view and the viewport size, then
 * hand over to them.
 */
#include "Framework/ScreenProjection.h"

#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"

#include <algorithm>
#include <cmath>

namespace
{
// The renderer's scales: the horizontal field of view sets x, the aspect stretches y.
void ViewScales(const FMinimalViewInfo& View, double Width, double Height, float& OutX, float& OutY)
{
    // Multiplying by pi / 360 halves the angle and turns it into radians. At 90 degrees the
    // tangent is 1, so x scales by 1 and, at 1280 x 720, y by about 1.78. The clamp keeps the
    // tangent above zero and finite.
    OutX = 1.f / std::tan(std::clamp(View.FOV, 1.f, 170.f) * 3.14159265f / 360.f);
    OutY = OutX * static_cast<float>(Width) / static_cast<float>(Height);
}

// A null player and a player without a camera manager both give null. The warning is logged once
// per run, as callers may ask every frame.
const APlayerCameraManager* CameraOf(const APlayerController* Player)
{
    const APlayerCameraManager* Camera = Player ? Player->GetPlayerCameraManager() : nullptr;
    if (!Camera)
    {
        static bool bLogged = false;
        if (!bLogged)
        {
            bLogged = true;
            UE_LOG(LogEngine, Warning,
                   "Screen projection: no player camera, so world points stay off screen");
        }
    }
    return Camera;
}
} // namespace

bool FScreenProjection::ProjectWithView(const FMinimalViewInfo& View, const FVector2D& ViewportSize,
                                        const FVector& WorldLocation, FVector2D& OutScreen)
{
    const FQuat Rotation = View.Rotation.Quaternion();
    const FVector Relative = WorldLocation - View.Location;
    const double Depth = FVector::DotProduct(Relative, Rotation.RotateVector(FVector(1, 0, 0)));
    // Written as a negation so that a NaN depth is rejected too, before anything divides by it.
    if (!(Depth > 0.0))
    {
        return false;
    }
    // At least one pixel each way, so an empty viewport cannot cause a division by zero in the
    // aspect.
    const double Width = std::max(ViewportSize.X, 1.0);
    const double Height = std::max(ViewportSize.Y, 1.0);
    float XScale = 1.f, YScale = 1.f;
    ViewScales(View, Width, Height, XScale, YScale);
    // Dividing by depth gives -1..1 across the view. With a 90 degree view at 1280 x 720, a point
    // 100 ahead, 50 right and 50 up has X = 0.5 and Y = 0.89, which lands at pixel (960, 40).
    // Points outside the view still succeed, with pixels beyond the edges.
    const double X = FVector::DotProduct(Relative, Rotation.RotateVector(FVector(0, 1, 0))) * XScale / Depth;
    const double Y = FVector::DotProduct(Relative, Rotation.RotateVector(FVector(0, 0, 1))) * YScale / Depth;
    OutScreen = FVector2D((X + 1.0) * 0.5 * Width, (1.0 - Y) * 0.5 * Height);
    return true;
}

void FScreenProjection::DeprojectWithView(const FMinimalViewInfo& View, const FVector2D& ViewportSize,
                                          const FVector2D& ScreenPosition, FVector& OutWorldOrigin,
                                          FVector& OutWorldDirection)
{
    const double Width = std::max(ViewportSize.X, 1.0);
    const double Height = std::max(ViewportSize.Y, 1.0);
    float XScale = 1.f, YScale = 1.f;
    ViewScales(View, Width, Height, XScale, YScale);
    // Undoes the pixel mapping: column 960 of 1280 gives 0.5 again. Y is flipped because pixel
    // rows count downwards.
    const double X = ScreenPosition.X / Width * 2.0 - 1.0;
    const double Y = 1.0 - ScreenPosition.Y / Height * 2.0;
    const FQuat Rotation = View.Rotation.Quaternion();
    // The point on the ray at depth 1. Its forward part is always 1, so the sum cannot be zero
    // when it is normalized.
    const FVector Along = Rotation.RotateVector(FVector(1, 0, 0)) +
                          Rotation.RotateVector(FVector(0, 1, 0)) * (X / XScale) +
                          Rotation.RotateVector(FVector(0, 0, 1)) * (Y / YScale);
    OutWorldOrigin = View.Location;
    OutWorldDirection = Along.GetSafeNormal();
}

bool FScreenProjection::DeprojectScreenToWorld(const APlayerController* Player,
                                               const FVector2D& ScreenPosition, FVector& OutWorldOrigin,
                                               FVector& OutWorldDirection)
{
    const APlayerCameraManager* Camera = CameraOf(Player);
    if (!Camera)
    {
        OutWorldOrigin = FVector::ZeroVector;
        OutWorldDirection = FVector::ZeroVector;
        return false;
    }
    DeprojectWithView(Camera->GetCameraCacheView(), GetViewportSize(), ScreenPosition, OutWorldOrigin,
                      OutWorldDirection);
    return true;
}

bool FScreenProjection::ProjectWorldToScreen(const APlayerController* Player, const FVector& WorldLocation,
                                             FVector2D& OutScreen, bool)
{
    const APlayerCameraManager* Camera = CameraOf(Player);
    if (!Camera)
    {
        return false;
    }
    return ProjectWithView(Camera->GetCameraCacheView(), GetViewportSize(), WorldLocation, OutScreen);
}

FVector2D FScreenProjection::GetViewportSize()
{
    // Stays in force when there is no engine or game viewport to overwrite it.
    FVector2D Size(1280, 720);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Size);
    }
    return Size;
}
