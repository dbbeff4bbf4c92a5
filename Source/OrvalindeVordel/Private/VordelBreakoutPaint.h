// Overlay painting: the paint context the full-screen overlays draw with.
#pragma once

#include "Core/Math.h"
#include "Slate/Slate.h"

// One paint call of an overlay: where it draws, on which layer, and how opaque.
struct FVordelPainter
{
    FSlateWindowElementList* DrawList = nullptr;
    FGeometry Geometry;
    int32 Layer = 0;
    float Opacity = 1.f;
    // The geometry's size in window pixels.
    FVector2D Size;
};
