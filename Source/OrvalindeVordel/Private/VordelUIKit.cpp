/*
 * Draws the kit's rectangles and dithered fills on a canvas of whole-number-scaled pixels.
 * BeginPaint has to run first, because DitherFill takes its scale, canvas size and target from the
 * painter. Each fill that gets past its early exits moves the painter up one layer, so later fills
 * lie over earlier ones.
 */
#include "VordelUIKit.h"

#include "Core/Paths.h"

#include <cmath>

namespace
{
// The standard 4 x 4 ordered-dither matrix.
constexpr int32 DitherMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

float DitherThreshold(int32 Row, int32 Column)
{
    // The half step keeps thresholds between 0.03125 and 0.96875, so coverage 0 paints no cell and
    // coverage 1 paints them all.
    return (DitherMatrix[Row % 4][Column % 4] + 0.5f) / 16.f;
}

void AddRect(FSlateWindowElementList& List, int32 Layer, const FGeometry& Geometry, FVector2D Position,
             FVector2D Size, const FLinearColor& Color)
{
    FSlateDrawElement::MakeBox(List, Layer, Geometry.ToPaintGeometry(Position, Size),
                               VordelUIKit::WhiteBrush(), ESlateDrawEffect::None, Color);
}
} // namespace

namespace VordelUIKit
{
TSharedRef<FVordelUIKit> Build(UVordelFlowSubsystem* Owner)
{
    auto Kit = MakeShared<FVordelUIKit>();
    Kit->Folder = FPaths::ProjectContentDir() + "UI/kit/";
    Kit->bPresent = FPaths::FileExists(Kit->Folder + "fonts/serif_white.png");
    return Kit;
}

void BeginPaint(FVordelKitPainter& Painter, FSlateWindowElementList& DrawList, const FVordelUIKit& Kit,
                const FGeometry& Geometry, FVector2D ReferenceCanvas)
{
    const FVector2D Size = Geometry.GetLocalSize();
    // The floor of 1 avoids dividing by an empty reference canvas.
    const double Fit =
        std::min(Size.X / std::max(ReferenceCanvas.X, 1.0), Size.Y / std::max(ReferenceCanvas.Y, 1.0));
    Painter.DrawList = &DrawList;
    Painter.Kit = &Kit;
    Painter.Geometry = Geometry;
    // A 1366 x 768 geometry with a 480 x 270 reference fits 2.84 times, so the scale is 2 and the
    // canvas 683 x 384. Layer stays as the caller set it.
    Painter.Scale = std::max(1, static_cast<int32>(std::floor(Fit)));
    Painter.CanvasWidth = static_cast<int32>(std::ceil(Size.X / Painter.Scale));
    Painter.CanvasHeight = static_cast<int32>(std::ceil(Size.Y / Painter.Scale));
}

void DitherFill(FVordelKitPainter& Painter, const FLinearColor& Color,
                const std::function<float(int32 Column, int32 Row)>& Coverage)
{
    if (!Painter.DrawList)
    {
        return;
    }
    // Rounds up so an odd canvas edge still gets a cell: 683 pixels need 342 columns.
    const int32 Columns = (Painter.CanvasWidth + 1) / 2;
    const int32 Rows = (Painter.CanvasHeight + 1) / 2;
    const double Cell = 2.0 * Painter.Scale;
    for (int32 Row = 0; Row < Rows; ++Row)
    {
        int32 RunStart = -1;
        // Runs one column past the end; that extra column counts as unpainted and closes a run
        // reaching the right edge. Neighbouring painted cells thus become one box instead of many.
        for (int32 Column = 0; Column <= Columns; ++Column)
        {
            const bool bPainted = Column < Columns && DitherThreshold(Row, Column) < Coverage(Column, Row);
            if (bPainted && RunStart < 0)
            {
                RunStart = Column;
            }
            else if (!bPainted && RunStart >= 0)
            {
                AddRect(*Painter.DrawList, Painter.Layer, Painter.Geometry,
                        FVector2D(RunStart * Cell, Row * Cell), FVector2D((Column - RunStart) * Cell, Cell),
                        Color);
                RunStart = -1;
            }
        }
    }
    ++Painter.Layer;
}

void FillRect(FVordelPainter& Painter, FVector2D Position, FVector2D Size, const FLinearColor& Color)
{
    // Skipped fills leave the layer unchanged.
    if (!Painter.DrawList || Size.X <= 0 || Size.Y <= 0 || Color.A * Painter.Opacity <= 0.002f)
    {
        return;
    }
    AddRect(*Painter.DrawList, Painter.Layer, Painter.Geometry, Position, Size,
            Color.CopyWithNewOpacity(Color.A * Painter.Opacity));
    ++Painter.Layer;
}

const FSlateBrush* WhiteBrush()
{
    // Built once and kept for the program's life, so the returned pointer stays valid for draw
    // elements.
    static const FSlateBrush Brush = []
    {
        FSlateBrush B;
        B.DrawAs = ESlateBrushDrawType::Box;
        B.ResourceName = FName("WhiteSquareTexture");
        return B;
    }();
    return &Brush;
}
} // namespace VordelUIKit
