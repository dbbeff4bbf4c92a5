// Where world points fall on the game viewport: the perspective the renderer draws the frame with
// (horizontal field of view, the viewport's aspect, the camera's right and up axes), so an outline
// painted over the picture lies on what was drawn.
#pragma once

#include "Core/Math.h"
#include "Framework/Camera.h"

class APlayerController;

class FScreenProjection
{
public:
    // Window pixels from the viewport's top-left corner. False, with OutScreen untouched, for a point
    // on or behind the camera's plane, whose picture would be mirrored.
    static bool ProjectWithView(const FMinimalViewInfo& View, const FVector2D& ViewportSize,
                                const FVector& WorldLocation, FVector2D& OutScreen);
    // The inverse: the ray from the camera through a window pixel, its direction of unit length. The
    // origin is the camera's location, so a point at any depth along the ray projects back onto the
    // pixel.
    static void DeprojectWithView(const FMinimalViewInfo& View, const FVector2D& ViewportSize,
                                  const FVector2D& ScreenPosition, FVector& OutWorldOrigin,
                                  FVector& OutWorldDirection);
    // Through the controller's camera manager; false, with both outputs zero, without a camera.
    static bool DeprojectScreenToWorld(const APlayerController* Player, const FVector2D& ScreenPosition,
                                       FVector& OutWorldOrigin, FVector& OutWorldDirection);
    // Through the controller's camera manager onto the game viewport. With one player the player's
    // viewport is the whole viewport, so both answers of bPlayerViewportRelative are the same.
    static bool ProjectWorldToScreen(const APlayerController* Player, const FVector& WorldLocation,
                                     FVector2D& OutScreen, bool bPlayerViewportRelative = false);
    // The game viewport's size in pixels; 1280 x 720 before there is one.
    static FVector2D GetViewportSize();
};
