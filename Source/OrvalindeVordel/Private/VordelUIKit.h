// The UI kit: its pictures and fonts, and the painter that draws on a reference canvas of kit pixels
// scaled by a whole factor.
#pragma once

#include "Core/Math.h"
#include "Core/SharedPointer.h"
#include "Slate/Slate.h"
#include "VordelBreakoutPaint.h"

#include <functional>

class UVordelFlowSubsystem;

struct FVordelUIKit
{
    // The kit's pictures are on disk ("fonts/serif_white.png" in the kit folder).
    bool bPresent = false;
    std::string Folder;
};

struct FVordelKitPainter
{
    FSlateWindowElementList* DrawList = nullptr;
    const FVordelUIKit* Kit = nullptr;
    FGeometry Geometry;
    int32 Layer = 0;
    // Window pixels per kit pixel: a whole number, at least 1.
    int32 Scale = 1;
    // The canvas in kit pixels at that scale (it covers the whole geometry).
    int32 CanvasWidth = 0;
    int32 CanvasHeight = 0;
};

namespace VordelUIKit
{
// Reads the kit from the "kit" folder of the UI pictures.
TSharedRef<FVordelUIKit> Build(UVordelFlowSubsystem* Owner);
// Sets the painter up for one paint call: the largest whole scale at which the reference canvas fits.
void BeginPaint(FVordelKitPainter& Painter, FSlateWindowElementList& DrawList, const FVordelUIKit& Kit,
                const FGeometry& Geometry, FVector2D ReferenceCanvas);
// Paints the colour into every 2 x 2 kit-pixel cell whose coverage beats its 4 x 4 ordered-dither
// threshold; Coverage is asked per cell (column, row).
void DitherFill(FVordelKitPainter& Painter, const FLinearColor& Color,
                const std::function<float(int32 Column, int32 Row)>& Coverage);
// One filled rectangle in window pixels, relative to the painter's geometry.
void FillRect(FVordelPainter& Painter, FVector2D Position, FVector2D Size, const FLinearColor& Color);
// A white brush for plain fills.
const FSlateBrush* WhiteBrush();
} // namespace VordelUIKit
