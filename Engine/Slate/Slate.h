// Slate: widgets that paint themselves into element lists, and the game viewport's widget host.
// Including this header brings the drawing vocabulary and the HUD canvas with it.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math.h"
#include "Core/SharedPointer.h"
#include "Slate/Canvas.h"
#include "Slate/SlateDraw.h"

#include <vector>

enum class EVisibility : uint8
{
    Visible,
    Collapsed, // not painted, takes no space
    Hidden,    // not painted, keeps its space
    HitTestInvisible,
    SelfHitTestInvisible,
};

// What the frame tells every widget it paints.
class FPaintArgs
{
public:
    FPaintArgs() = default;
    FPaintArgs(double InCurrentTime, float InDeltaTime) : CurrentTime(InCurrentTime), DeltaTime(InDeltaTime)
    {
    }

    double GetCurrentTime() const { return CurrentTime; }
    float GetDeltaTime() const { return DeltaTime; }

private:
    double CurrentTime = 0.0;
    float DeltaTime = 0.f;
};

// The colours a parent hands down to its children.
class FWidgetStyle
{
public:
    const FLinearColor& GetColorAndOpacityTint() const { return ColorAndOpacityTint; }
    const FLinearColor& GetForegroundColor() const { return ForegroundColor; }
    // Multiplies the inherited tint by InTint, channel by channel.
    FWidgetStyle& BlendColorAndOpacityTint(const FLinearColor& InTint);
    FWidgetStyle& SetForegroundColor(const FLinearColor& InForeground);

private:
    FLinearColor ColorAndOpacityTint{1, 1, 1, 1};
    FLinearColor ForegroundColor{1, 1, 1, 1};
};

// The base of every widget. Widgets are held by TSharedPtr.
class SWidget
{
public:
    SWidget() = default;
    SWidget(const SWidget&) = delete;
    SWidget& operator=(const SWidget&) = delete;
    virtual ~SWidget() = default;

    // Paints the widget unless it is collapsed or hidden; answers the highest layer it used, which
    // is LayerId when it painted nothing.
    int32 Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const;

    virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const = 0;

    EVisibility GetVisibility() const { return Visibility; }
    void SetVisibility(EVisibility InVisibility) { Visibility = InVisibility; }

protected:
    virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                          const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                          int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const = 0;

private:
    EVisibility Visibility = EVisibility::Visible;
};

// A widget with no children: it paints only itself.
class SLeafWidget : public SWidget
{
};

// The game viewport's widgets: each covers the whole viewport, painted in ascending z-order
// (widgets of equal z in the order they were added), each on layers above the one before it.
class FViewportWidgetHost
{
public:
    // A widget that is already shown keeps its place; adding it again is logged and ignored.
    void AddViewportWidgetContent(TSharedRef<SWidget> Widget, int32 ZOrder = 0);
    void RemoveViewportWidgetContent(TSharedRef<SWidget> Widget);
    void RemoveAllViewportWidgets();
    bool HasWidget(const TSharedPtr<SWidget>& Widget) const;
    int32 NumWidgets() const { return static_cast<int32>(Entries.size()); }

    // In window pixels; a size that is not positive is logged and ignored.
    void SetViewportSize(const FVector2D& InSize);
    const FVector2D& GetViewportSize() const { return ViewportSize; }

    // Paints from layer 0 up, clipped to the viewport; answers the highest layer used.
    int32 Paint(FSlateWindowElementList& OutDrawElements, const FPaintArgs& Args = FPaintArgs()) const;

private:
    struct FEntry
    {
        TSharedRef<SWidget> Widget;
        int32 ZOrder = 0;
    };

    std::vector<FEntry> Entries; // ascending z-order, insertion order within one z
    FVector2D ViewportSize{1280, 720};
};
