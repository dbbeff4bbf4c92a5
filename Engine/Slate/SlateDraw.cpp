/*
 * Turns drawing calls made in a widget's local units into self-contained elements in window
 * pixels. FGeometry carries position and scale from parent to child and yields the paint geometry
 * that most Make functions take. Each of those functions first drops input that would draw
 * nothing, then has AddElement append an element with the common fields, and then fills in what
 * its type needs. The clip is copied from the top of the clip stack at that moment, so a clip must
 * be pushed before the elements it should cut, and popping it later leaves them unchanged.
 */
#include "Slate/SlateDraw.h"

#include <algorithm>
#include <limits>
#include <utility>

DEFINE_LOG_CATEGORY(LogSlate, Log);

FSlateRect FSlateRect::Unbounded()
{
    // Infinite edges leave the other rectangle unchanged in IntersectionWith, so PushClip needs no
    // special case for the first clip.
    constexpr double Inf = std::numeric_limits<double>::infinity();
    return FSlateRect(-Inf, -Inf, Inf, Inf);
}

bool FSlateRect::ContainsPoint(const FVector2D& Point) const
{
    // All four edges are inclusive, so a point on a border shared by two rectangles lies in both.
    return Point.X >= Left && Point.X <= Right && Point.Y >= Top && Point.Y <= Bottom;
}

FSlateRect FSlateRect::IntersectionWith(const FSlateRect& Other) const
{
    const double NewLeft = FMath::Max(Left, Other.Left);
    const double NewTop = FMath::Max(Top, Other.Top);
    // Right and bottom are held at or beyond the new left and top. Spans 0 to 10 and 20 to 30 give
    // a left of 20 and a smaller right of 10, which is raised to 20: zero width, not minus ten.
    return FSlateRect(NewLeft, NewTop, FMath::Max(NewLeft, FMath::Min(Right, Other.Right)),
                      FMath::Max(NewTop, FMath::Min(Bottom, Other.Bottom)));
}

FGeometry FGeometry::MakeChild(const FVector2D& LocalOffset, const FVector2D& LocalSize,
                               float ChildScale) const
{
    // The offset is scaled by this geometry alone; ChildScale affects only what lies inside the
    // child. With a parent at (100, 50) and scale 2, an offset of (10, 10) and a ChildScale of 0.5
    // give a child at (120, 70) with scale 1. LocalSize stays in the child's own units.
    return FGeometry(LocalToAbsolute(LocalOffset), LocalSize, Scale * ChildScale);
}

FPaintGeometry FGeometry::ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize) const
{
    // Here the size does become pixels: 30 local units at scale 2 are stored as 60.
    return FPaintGeometry(LocalToAbsolute(LocalOffset), LocalSize * Scale, Scale);
}

FVector2D FGeometry::AbsoluteToLocal(const FVector2D& AbsolutePoint) const
{
    // Guards the division below, which undoes LocalToAbsolute: at position (100, 50) and scale 2,
    // the point (120, 70) maps back to (10, 10).
    if (Scale == 0.f)
    {
        return FVector2D::ZeroVector;
    }
    return (AbsolutePoint - AbsolutePosition) / Scale;
}

FSlateFontInfo FCoreStyle::GetDefaultFontStyle(FName TypefaceFontName, float Size)
{
    return FSlateFontInfo(FSlateFontInfo::DefaultFamily(), Size, TypefaceFontName);
}

void FSlateWindowElementList::Reset()
{
    Elements.clear();
    // Also discards clips left pushed, which would otherwise cut the next frame's elements.
    ClipStack.clear();
}

void FSlateWindowElementList::PushClip(const FSlateRect& Clip)
{
    // Each entry is stored already intersected with those beneath it, so the top one alone is the
    // effective clip: 0 to 100 followed by 50 to 200 stores 50 to 100. Popping brings the outer
    // clip back without recomputing it.
    ClipStack.push_back(GetClipRect().IntersectionWith(Clip));
}

void FSlateWindowElementList::PopClip()
{
    if (ClipStack.empty())
    {
        static bool bWarned = false;
        // The exchange sets the flag and returns its old value, so the warning is logged on the
        // first occurrence only, not on every frame that repeats the mistake.
        if (!std::exchange(bWarned, true))
        {
            UE_LOG(LogSlate, Warning, "PopClip without a matching PushClip; ignored");
        }
        return;
    }
    ClipStack.pop_back();
}

FSlateRect FSlateWindowElementList::GetClipRect() const
{
    return ClipStack.empty() ? FSlateRect::Unbounded() : ClipStack.back();
}

// The returned reference holds only until the next element is added, since the vector may then
// move its storage. Callers fill it in at once.
FSlateDrawElement& FSlateWindowElementList::AddElement(ESlateDrawElementType Type, int32 Layer,
                                                       const FPaintGeometry& PaintGeometry)
{
    FSlateDrawElement& Element = Elements.emplace_back();
    Element.Type = Type;
    Element.Layer = Layer;
    Element.Position = PaintGeometry.DrawPosition;
    Element.Size = PaintGeometry.DrawSize;
    Element.Scale = PaintGeometry.DrawScale;
    Element.ClipRect = GetClipRect();
    return Element;
}

namespace
{
// A brush that draws nothing makes no element; a missing one is the caller's mistake.
bool IsDrawableBrush(const FSlateBrush* Brush)
{
    if (!Brush)
    {
        static bool bWarned = false;
        if (!std::exchange(bWarned, true))
        {
            UE_LOG(LogSlate, Warning, "A box was drawn without a brush; it is left out");
        }
        return false;
    }
    return Brush->DrawAs != ESlateBrushDrawType::NoDrawType;
}

// The same mapping as FGeometry::LocalToAbsolute, but measured from the element's own corner:
// DrawPosition already includes any offset given to ToPaintGeometry.
FVector2D ToAbsolute(const FPaintGeometry& PaintGeometry, const FVector2D& LocalPoint)
{
    return PaintGeometry.DrawPosition + LocalPoint * PaintGeometry.DrawScale;
}
} // namespace

void FSlateDrawElement::MakeBox(FSlateWindowElementList& ElementList, int32 InLayer,
                                const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
                                ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
    if (!IsDrawableBrush(InBrush))
    {
        return;
    }
    FSlateDrawElement& Element = ElementList.AddElement(ESlateDrawElementType::Box, InLayer, PaintGeometry);
    // The brush's TintColor is copied along with it but not multiplied into Tint here.
    Element.Brush = *InBrush;
    Element.DrawEffects = InDrawEffects;
    Element.Tint = InTint;
}

void FSlateDrawElement::MakeRotatedBox(FSlateWindowElementList& ElementList, int32 InLayer,
                                       const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
                                       ESlateDrawEffect InDrawEffects, float Angle,
                                       std::optional<FVector2D> InRotationPoint, ERotationSpace RotationSpace,
                                       const FLinearColor& InTint)
{
    if (!IsDrawableBrush(InBrush))
    {
        return;
    }
    FSlateDrawElement& Element =
        ElementList.AddElement(ESlateDrawElementType::RotatedBox, InLayer, PaintGeometry);
    Element.Brush = *InBrush;
    Element.DrawEffects = InDrawEffects;
    Element.Tint = InTint;
    Element.Angle = Angle;
    // Position and Size keep describing the unrotated box; the turn is stored only as an angle and
    // a pivot in window pixels. A box at (100, 50) with pixel size (40, 20) gets the default pivot
    // (120, 60).
    if (!InRotationPoint)
    {
        Element.RotationPoint = PaintGeometry.DrawPosition + PaintGeometry.DrawSize * 0.5;
    }
    else if (RotationSpace == RelativeToElement)
    {
        // At scale 2, a pivot of (10, 5) in a box drawn at (100, 50) becomes (120, 60).
        Element.RotationPoint = ToAbsolute(PaintGeometry, *InRotationPoint);
    }
    else
    {
        Element.RotationPoint = *InRotationPoint;
    }
}

void FSlateDrawElement::MakeGradient(FSlateWindowElementList& ElementList, int32 InLayer,
                                     const FPaintGeometry& PaintGeometry,
                                     std::vector<FSlateGradientStop> InGradientStops,
                                     EOrientation InGradientType, ESlateDrawEffect InDrawEffects)
{
    if (InGradientStops.empty())
    {
        return;
    }
    // The stops were taken by value, so converting them in place does not touch the caller's copy.
    // Both coordinates are converted, whichever one the orientation reads.
    for (FSlateGradientStop& Stop : InGradientStops)
    {
        Stop.Position = ToAbsolute(PaintGeometry, Stop.Position);
    }
    FSlateDrawElement& Element =
        ElementList.AddElement(ESlateDrawElementType::Gradient, InLayer, PaintGeometry);
    Element.GradientStops = std::move(InGradientStops);
    Element.GradientType = InGradientType;
    Element.DrawEffects = InDrawEffects;
}

void FSlateDrawElement::MakeLines(FSlateWindowElementList& ElementList, int32 InLayer,
                                  const FPaintGeometry& PaintGeometry, std::vector<FVector2D> Points,
                                  ESlateDrawEffect InDrawEffects, const FLinearColor& InTint, bool bAntialias,
                                  float Thickness)
{
    // A single point makes no segment, so nothing is added.
    if (Points.size() < 2)
    {
        return;
    }
    for (FVector2D& Point : Points)
    {
        Point = ToAbsolute(PaintGeometry, Point);
    }
    FSlateDrawElement& Element = ElementList.AddElement(ESlateDrawElementType::Lines, InLayer, PaintGeometry);
    Element.Points = std::move(Points);
    Element.DrawEffects = InDrawEffects;
    Element.Tint = InTint;
    Element.bAntialias = bAntialias;
    // Scaled like the points, so a line keeps its proportions: 1.5 local units at scale 2 are 3
    // pixels.
    Element.Thickness = Thickness * PaintGeometry.DrawScale;
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, int32 InLayer,
                                 const FPaintGeometry& PaintGeometry, const std::string& InText,
                                 const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects,
                                 const FLinearColor& InTint)
{
    if (InText.empty())
    {
        return;
    }
    FSlateDrawElement& Element = ElementList.AddElement(ESlateDrawElementType::Text, InLayer, PaintGeometry);
    Element.Text = InText;
    // The font size is kept unscaled, unlike a line's thickness; the scale travels separately in
    // Element.Scale.
    Element.Font = InFontInfo;
    Element.DrawEffects = InDrawEffects;
    Element.Tint = InTint;
}

void FSlateDrawElement::MakeCustomVerts(FSlateWindowElementList& ElementList, int32 InLayer,
                                        const FSlateBrush* InBrush, std::vector<FSlateVertex> InVerts,
                                        std::vector<uint32> InIndexes, ESlateDrawEffect InDrawEffects)
{
    // Beyond skipping empty draws, this guarantees the first vertex that the bounds below start
    // from.
    if (InVerts.empty() || InIndexes.empty())
    {
        return;
    }
    // One bad index drops the whole element: 5 indexes fail the first test, and an index of 3 into
    // 3 vertices fails the second, as the highest allowed is 2.
    const bool bWholeTriangles = InIndexes.size() % 3 == 0;
    const bool bIndexesInRange =
        std::all_of(InIndexes.begin(), InIndexes.end(), [&](uint32 Index) { return Index < InVerts.size(); });
    if (!bWholeTriangles || !bIndexesInRange)
    {
        static bool bWarned = false;
        if (!std::exchange(bWarned, true))
        {
            UE_LOG(LogSlate, Warning,
                   "Custom vertices left out: %d indexes do not make whole triangles of %d vertices",
                   static_cast<int32>(InIndexes.size()), static_cast<int32>(InVerts.size()));
        }
        return;
    }

    // The bounds start from a real vertex, not from zero, which would stretch them to the window's
    // corner. Vertices spanning 100 to 200 give a position of 100 and a size of 100.
    FVector2D Min = InVerts.front().Position;
    FVector2D Max = Min;
    for (const FSlateVertex& Vertex : InVerts)
    {
        Min = {FMath::Min(Min.X, Vertex.Position.X), FMath::Min(Min.Y, Vertex.Position.Y)};
        Max = {FMath::Max(Max.X, Vertex.Position.X), FMath::Max(Max.Y, Vertex.Position.Y)};
    }
    // The vertices are already in window pixels, so the scale is 1. The bounds have to be taken
    // before the vertices are moved into the element.
    FSlateDrawElement& Element = ElementList.AddElement(ESlateDrawElementType::CustomVerts, InLayer,
                                                        FPaintGeometry(Min, Max - Min, 1.f));
    // With a null brush the element keeps its default one, which has no resource.
    if (InBrush)
    {
        Element.Brush = *InBrush;
    }
    Element.Vertices = std::move(InVerts);
    Element.Indices = std::move(InIndexes);
    Element.DrawEffects = InDrawEffects;
}
