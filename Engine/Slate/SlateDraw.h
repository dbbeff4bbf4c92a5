// Slate's drawing vocabulary: geometry, brushes, fonts and the flat element lists a renderer draws.
// Every position stored in an element is in window pixels, so the renderer needs no widget state.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Name.h"

#include <optional>
#include <string>
#include <vector>

DECLARE_LOG_CATEGORY_EXTERN(LogSlate, Log);

struct FMargin
{
    float Left = 0, Top = 0, Right = 0, Bottom = 0;

    constexpr FMargin() = default;
    constexpr FMargin(float Uniform) : Left(Uniform), Top(Uniform), Right(Uniform), Bottom(Uniform) {}
    constexpr FMargin(float Horizontal, float Vertical)
        : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical)
    {
    }
    constexpr FMargin(float InLeft, float InTop, float InRight, float InBottom)
        : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
    {
    }
    constexpr bool operator==(const FMargin& Other) const = default;
};

// An axis-aligned rectangle in window pixels, by its edges.
struct FSlateRect
{
    double Left = 0, Top = 0, Right = 0, Bottom = 0;

    constexpr FSlateRect() = default;
    constexpr FSlateRect(double InLeft, double InTop, double InRight, double InBottom)
        : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
    {
    }
    constexpr FSlateRect(const FVector2D& StartPos, const FVector2D& EndPos)
        : Left(StartPos.X), Top(StartPos.Y), Right(EndPos.X), Bottom(EndPos.Y)
    {
    }
    static FSlateRect FromPointAndExtent(const FVector2D& TopLeft, const FVector2D& Size)
    {
        return FSlateRect(TopLeft, TopLeft + Size);
    }
    // Clips nothing: the renderer meets it with the window.
    static FSlateRect Unbounded();

    FVector2D GetTopLeft() const { return {Left, Top}; }
    FVector2D GetBottomRight() const { return {Right, Bottom}; }
    FVector2D GetSize() const { return {Right - Left, Bottom - Top}; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool ContainsPoint(const FVector2D& Point) const;
    // The overlap of both; rectangles that do not meet give an empty rectangle, never an inverted one.
    FSlateRect IntersectionWith(const FSlateRect& Other) const;
    constexpr bool operator==(const FSlateRect& Other) const = default;
};

// Where one element is drawn: absolute position and size in window pixels, and the scale that
// turns the widget's local units into pixels.
struct FPaintGeometry
{
    FVector2D DrawPosition;
    FVector2D DrawSize;
    float DrawScale = 1.f;

    FPaintGeometry() = default;
    FPaintGeometry(const FVector2D& InDrawPosition, const FVector2D& InDrawSize, float InDrawScale)
        : DrawPosition(InDrawPosition), DrawSize(InDrawSize), DrawScale(InDrawScale)
    {
    }
};

// The space a widget is given: a size in local units, placed at an absolute window position, with
// the accumulated scale of its parents.
struct FGeometry
{
    FVector2D Size;
    float Scale = 1.f;
    FVector2D AbsolutePosition;

    FGeometry() = default;
    FGeometry(const FVector2D& InAbsolutePosition, const FVector2D& InLocalSize, float InScale)
        : Size(InLocalSize), Scale(InScale), AbsolutePosition(InAbsolutePosition)
    {
    }
    static FGeometry MakeRoot(const FVector2D& LocalSize, float InScale = 1.f)
    {
        return {{}, LocalSize, InScale};
    }

    const FVector2D& GetLocalSize() const { return Size; }
    const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }
    FVector2D GetAbsoluteSize() const { return Size * Scale; }
    FSlateRect GetLayoutBoundingRect() const
    {
        return FSlateRect::FromPointAndExtent(AbsolutePosition, GetAbsoluteSize());
    }

    // A child placed at LocalOffset in this geometry's units; ChildScale multiplies this one's scale.
    FGeometry MakeChild(const FVector2D& LocalOffset, const FVector2D& LocalSize,
                        float ChildScale = 1.f) const;
    FPaintGeometry ToPaintGeometry() const { return ToPaintGeometry({}, Size); }
    FPaintGeometry ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize) const;

    FVector2D LocalToAbsolute(const FVector2D& LocalPoint) const
    {
        return AbsolutePosition + LocalPoint * Scale;
    }
    // A geometry of zero scale has no local space; it answers its own origin.
    FVector2D AbsoluteToLocal(const FVector2D& AbsolutePoint) const;
};

enum class ESlateBrushDrawType : uint8
{
    NoDrawType,
    Box,    // stretched with its margin kept unscaled (nine slices)
    Border, // only the margin's frame, the centre left empty
    Image,  // the whole picture stretched over the geometry
};

enum class ESlateBrushFilter : uint8
{
    Linear,
    Nearest,
};

// The part of the picture a brush shows, in texture coordinates.
struct FSlateUVRegion
{
    FVector2D Min{0, 0};
    FVector2D Max{1, 1};

    constexpr bool operator==(const FSlateUVRegion& Other) const = default;
};

// How to fill a rectangle. A brush without a resource fills with its tint alone.
struct FSlateBrush
{
    ESlateBrushDrawType DrawAs = ESlateBrushDrawType::Image;
    FVector2D ImageSize{32, 32};
    FMargin Margin; // in fractions of the image size, for Box and Border
    FLinearColor TintColor{1, 1, 1, 1};
    // The texture that backs the brush; the Framework's texture class sets it with its name.
    const void* ResourceObject = nullptr;
    FName ResourceName;
    FSlateUVRegion UVRegion;
    ESlateBrushFilter Filter = ESlateBrushFilter::Linear;

    ESlateBrushDrawType GetDrawType() const { return DrawAs; }
    const FVector2D& GetImageSize() const { return ImageSize; }
    void SetImageSize(const FVector2D& InImageSize) { ImageSize = InImageSize; }
    const void* GetResourceObject() const { return ResourceObject; }
    void SetResourceObject(const void* InResourceObject) { ResourceObject = InResourceObject; }
    FName GetResourceName() const { return ResourceName; }
    const FSlateUVRegion& GetUVRegion() const { return UVRegion; }
    void SetUVRegion(const FSlateUVRegion& InUVRegion) { UVRegion = InUVRegion; }
};

// Which face of which family, at what size (points at 96 pixels per inch).
struct FSlateFontInfo
{
    // The default family and face, interned once: every text element's font starts from them.
    static const FName& DefaultFamily()
    {
        static const FName Name("Roboto");
        return Name;
    }
    static const FName& DefaultTypeface()
    {
        static const FName Name("Regular");
        return Name;
    }

    FName FamilyName = DefaultFamily();
    FName TypefaceFontName = DefaultTypeface();
    float Size = 24.f;
    int32 LetterSpacing = 0; // in thousandths of an em

    FSlateFontInfo() = default;
    FSlateFontInfo(FName InFamilyName, float InSize, FName InTypefaceFontName = DefaultTypeface())
        : FamilyName(InFamilyName), TypefaceFontName(InTypefaceFontName), Size(InSize)
    {
    }
};

struct FCoreStyle
{
    // The engine's default family (Roboto) in one of its faces: Regular, Medium, Light, Bold, Italic.
    static FSlateFontInfo GetDefaultFontStyle(FName TypefaceFontName, float Size);
};

enum class ESlateDrawEffect : uint8
{
    None = 0,
    IgnoreTextureAlpha = 1 << 0,
    NoBlending = 1 << 1,
    PreMultipliedAlpha = 1 << 2,
    Additive = 1 << 3,
    // Drawn at a quarter of the window's width and height and laid over it once: for soft, wide layers
    // (glows) that a software rasteriser would otherwise blend at every one of the window's pixels, each
    // in turn. Consecutive coarse draws share the one smaller picture.
    Coarse = 1 << 4,
};

constexpr ESlateDrawEffect operator|(ESlateDrawEffect A, ESlateDrawEffect B)
{
    return static_cast<ESlateDrawEffect>(static_cast<uint8>(A) | static_cast<uint8>(B));
}
constexpr ESlateDrawEffect operator&(ESlateDrawEffect A, ESlateDrawEffect B)
{
    return static_cast<ESlateDrawEffect>(static_cast<uint8>(A) & static_cast<uint8>(B));
}
constexpr bool EnumHasAnyFlags(ESlateDrawEffect Flags, ESlateDrawEffect Contains)
{
    return (Flags & Contains) != ESlateDrawEffect::None;
}

// Horizontal gradients change colour from top to bottom (stops read Y); vertical ones from left to
// right (stops read X).
enum EOrientation : uint8
{
    Orient_Horizontal,
    Orient_Vertical,
};

struct FSlateGradientStop
{
    FVector2D Position; // local units when made, window pixels once stored in an element
    FLinearColor Color;

    FSlateGradientStop() = default;
    FSlateGradientStop(const FVector2D& InPosition, const FLinearColor& InColor)
        : Position(InPosition), Color(InColor)
    {
    }
};

struct FSlateVertex
{
    FVector2D Position; // window pixels
    FVector2D UV;
    FColor Color;
};

enum class ESlateDrawElementType : uint8
{
    Box,
    RotatedBox,
    Gradient,
    Lines,
    Text,
    CustomVerts,
};

class FSlateWindowElementList;

// One thing to draw. The common part says where and under which clip; the rest is read by Type.
// Brushes and fonts are copies, so a list stays valid after its widgets change or die.
struct FSlateDrawElement
{
    enum ERotationSpace
    {
        RelativeToElement, // the pivot is in the element's local units, from its top-left corner
        RelativeToWorld,   // the pivot is in window pixels
    };

    ESlateDrawElementType Type = ESlateDrawElementType::Box;
    int32 Layer = 0;
    FVector2D Position;
    FVector2D Size;
    float Scale = 1.f;
    FSlateRect ClipRect;
    ESlateDrawEffect DrawEffects = ESlateDrawEffect::None;
    // The final colour of boxes, lines and text: callers fold the brush's own tint in.
    FLinearColor Tint{1, 1, 1, 1};

    FSlateBrush Brush; // Box, RotatedBox, CustomVerts

    float Angle = 0.f; // RotatedBox, radians clockwise on screen
    FVector2D RotationPoint;

    std::vector<FSlateGradientStop> GradientStops;
    EOrientation GradientType = Orient_Vertical;

    std::vector<FVector2D> Points;
    bool bAntialias = true;
    float Thickness = 1.f; // window pixels

    std::string Text; // UTF-8
    FSlateFontInfo Font;

    std::vector<FSlateVertex> Vertices;
    std::vector<uint32> Indices; // triangles, three per face

    static void MakeBox(FSlateWindowElementList& ElementList, int32 InLayer,
                        const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
                        ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None,
                        const FLinearColor& InTint = FLinearColor::White);
    // Without a rotation point the box turns about its centre.
    static void MakeRotatedBox(FSlateWindowElementList& ElementList, int32 InLayer,
                               const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
                               ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, float Angle = 0.f,
                               std::optional<FVector2D> InRotationPoint = std::nullopt,
                               ERotationSpace RotationSpace = RelativeToElement,
                               const FLinearColor& InTint = FLinearColor::White);
    static void MakeGradient(FSlateWindowElementList& ElementList, int32 InLayer,
                             const FPaintGeometry& PaintGeometry,
                             std::vector<FSlateGradientStop> InGradientStops, EOrientation InGradientType,
                             ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None);
    // Points are in the geometry's local units; Thickness too.
    static void MakeLines(FSlateWindowElementList& ElementList, int32 InLayer,
                          const FPaintGeometry& PaintGeometry, std::vector<FVector2D> Points,
                          ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None,
                          const FLinearColor& InTint = FLinearColor::White, bool bAntialias = true,
                          float Thickness = 1.f);
    static void MakeText(FSlateWindowElementList& ElementList, int32 InLayer,
                         const FPaintGeometry& PaintGeometry, const std::string& InText,
                         const FSlateFontInfo& InFontInfo,
                         ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None,
                         const FLinearColor& InTint = FLinearColor::White);
    // Vertices are in window pixels; a null brush draws them untextured.
    static void MakeCustomVerts(FSlateWindowElementList& ElementList, int32 InLayer,
                                const FSlateBrush* InBrush, std::vector<FSlateVertex> InVerts,
                                std::vector<uint32> InIndexes,
                                ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None);
};

// The elements of one window in the order they were made; the renderer draws them by layer and
// keeps this order within a layer.
class FSlateWindowElementList
{
public:
    const std::vector<FSlateDrawElement>& GetElements() const { return Elements; }
    int32 Num() const { return static_cast<int32>(Elements.size()); }
    // Empties the list and its clip stack for the next frame.
    void Reset();

    // Clips the elements made from now on to Clip, within any clip pushed before it.
    void PushClip(const FSlateRect& Clip);
    void PopClip();
    FSlateRect GetClipRect() const;

private:
    friend struct FSlateDrawElement;
    FSlateDrawElement& AddElement(ESlateDrawElementType Type, int32 Layer,
                                  const FPaintGeometry& PaintGeometry);

    std::vector<FSlateDrawElement> Elements;
    std::vector<FSlateRect> ClipStack;
};
