// Slate: widgets that paint themselves into element lists, and the game viewport's widget host.
// Including this header brings the drawing vocabulary and the HUD canvas with it.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math.h"
#include "Core/SharedPointer.h"
#include "Input/Keys.h"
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

// A mouse event, in window pixels.
struct FPointerEvent
{
    FVector2D ScreenSpacePosition;
    FVector2D CursorDelta;
    // The button that went down or up; none for a move.
    FKey EffectingButton;

    const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
    const FVector2D& GetCursorDelta() const { return CursorDelta; }
    const FKey& GetEffectingButton() const { return EffectingButton; }
};

// A widget's answer to an event: handled or not, and whether the widget takes or gives up the mouse
// capture (while it holds it, every mouse event goes to it alone).
class FReply
{
public:
    static FReply Handled() { return FReply(true); }
    static FReply Unhandled() { return FReply(false); }
    FReply& CaptureMouse()
    {
        Capture = ECapture::Capture;
        return *this;
    }
    FReply& ReleaseMouseCapture()
    {
        Capture = ECapture::Release;
        return *this;
    }
    bool IsEventHandled() const { return bHandled; }
    bool TakesCapture() const { return Capture == ECapture::Capture; }
    bool ReleasesCapture() const { return Capture == ECapture::Release; }

private:
    enum class ECapture : uint8
    {
        None,
        Capture,
        Release,
    };
    explicit FReply(bool bInHandled) : bHandled(bInHandled) {}
    bool bHandled = false;
    ECapture Capture = ECapture::None;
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

    // Mouse input, offered to the visible widgets from the top of the z-order down until one handles it.
    virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
    {
        return FReply::Unhandled();
    }
    virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
    {
        return FReply::Unhandled();
    }
    virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
    {
        return FReply::Unhandled();
    }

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

    // Mouse events for the widgets; true when one handled it.
    bool RouteMouseButtonDown(const FPointerEvent& Event);
    bool RouteMouseButtonUp(const FPointerEvent& Event);
    bool RouteMouseMove(const FPointerEvent& Event);
    bool HasMouseCapture(const TSharedPtr<SWidget>& Widget) const
    {
        return Widget && MouseCaptor.lock() == Widget;
    }

private:
    struct FEntry
    {
        TSharedRef<SWidget> Widget;
        int32 ZOrder = 0;
    };

    bool Route(const FPointerEvent& Event,
               FReply (SWidget::*Handler)(const FGeometry&, const FPointerEvent&));

    std::vector<FEntry> Entries; // ascending z-order, insertion order within one z
    TWeakPtr<SWidget> MouseCaptor;
    FVector2D ViewportSize{1280, 720};
};
