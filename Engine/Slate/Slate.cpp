/*
 * Keeps the viewport's widgets in one list sorted by z-order, walked forwards to paint and
 * backwards to offer mouse events, so what is drawn last is asked first. Painting passes a layer
 * number along: each painted widget reports the highest layer it used and the next one starts
 * above that. A mouse event goes to the capturing widget while there is one, and otherwise down
 * the list until a reply says it was handled. Both paths build the same root geometry from
 * ViewportSize, so a widget handles input in the space it was painted in.
 */
#include "Slate/Slate.h"

#include <algorithm>
#include <utility>

namespace
{
// The two hit-test-invisible values count as painted; Route is where they differ from Visible.
bool IsPainted(EVisibility Visibility)
{
    return Visibility != EVisibility::Collapsed && Visibility != EVisibility::Hidden;
}
} // namespace

FWidgetStyle& FWidgetStyle::BlendColorAndOpacityTint(const FLinearColor& InTint)
{
    // Alpha multiplies too, so opacity fades with depth: 0.5 blended into an inherited 0.5 leaves
    // 0.25. Nothing is clamped.
    ColorAndOpacityTint = FLinearColor(ColorAndOpacityTint.R * InTint.R, ColorAndOpacityTint.G * InTint.G,
                                       ColorAndOpacityTint.B * InTint.B, ColorAndOpacityTint.A * InTint.A);
    return *this;
}

FWidgetStyle& FWidgetStyle::SetForegroundColor(const FLinearColor& InForeground)
{
    ForegroundColor = InForeground;
    return *this;
}

int32 SWidget::Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                     const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
                     const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    if (!IsPainted(Visibility))
    {
        return LayerId;
    }
    return OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
                   bParentEnabled);
}

void FViewportWidgetHost::AddViewportWidgetContent(TSharedRef<SWidget> Widget, int32 ZOrder)
{
    if (!Widget)
    {
        UE_LOG(LogSlate, Warning, "A null widget was added to the viewport; ignored");
        return;
    }
    if (HasWidget(Widget))
    {
        UE_LOG(LogSlate, Warning, "A widget was added to the viewport twice; it keeps its first z-order");
        return;
    }
    // Finds the first entry with a strictly greater z, so equal values keep their insertion order:
    // adding 5 to 0, 5, 10 inserts before the 10. The search relies on the list being sorted
    // already.
    const auto After = std::upper_bound(Entries.begin(), Entries.end(), ZOrder,
                                        [](int32 Z, const FEntry& Entry) { return Z < Entry.ZOrder; });
    Entries.insert(After, FEntry{std::move(Widget), ZOrder});
}

void FViewportWidgetHost::RemoveViewportWidgetContent(TSharedRef<SWidget> Widget)
{
    std::erase_if(Entries, [&](const FEntry& Entry) { return Entry.Widget == Widget; });
    // The captor is a weak pointer, and the widget may live on in other hands after its removal.
    // Without this reset, Route would go on sending it every mouse event.
    if (MouseCaptor.lock() == Widget)
    {
        MouseCaptor.reset();
    }
}

void FViewportWidgetHost::RemoveAllViewportWidgets()
{
    Entries.clear();
    MouseCaptor.reset();
}

bool FViewportWidgetHost::HasWidget(const TSharedPtr<SWidget>& Widget) const
{
    return Widget && std::any_of(Entries.begin(), Entries.end(),
                                 [&](const FEntry& Entry) { return Entry.Widget == Widget; });
}

void FViewportWidgetHost::SetViewportSize(const FVector2D& InSize)
{
    if (InSize.X <= 0 || InSize.Y <= 0)
    {
        UE_LOG(LogSlate, Warning, "Viewport size %.0f x %.0f ignored; it stays %.0f x %.0f", InSize.X,
               InSize.Y, ViewportSize.X, ViewportSize.Y);
        return;
    }
    ViewportSize = InSize;
}

int32 FViewportWidgetHost::Paint(FSlateWindowElementList& OutDrawElements, const FPaintArgs& Args) const
{
    const FGeometry ViewportGeometry = FGeometry::MakeRoot(ViewportSize);
    const FSlateRect CullingRect = ViewportGeometry.GetLayoutBoundingRect();
    OutDrawElements.PushClip(CullingRect);

    // A widget that is not painted takes no layer, so the next one starts where it would have.
    int32 LayerId = 0;
    int32 MaxLayerId = 0;
    for (const FEntry& Entry : Entries)
    {
        if (!IsPainted(Entry.Widget->GetVisibility()))
        {
            continue;
        }
        const int32 WidgetMaxLayerId = Entry.Widget->Paint(Args, ViewportGeometry, CullingRect,
                                                           OutDrawElements, LayerId, FWidgetStyle(), true);
        // If the first widget starts at 0 and reports 2, the next starts at 3. The Max keeps
        // layers from going backwards when a widget reports less than the layer it was given.
        MaxLayerId = FMath::Max(LayerId, WidgetMaxLayerId);
        LayerId = MaxLayerId + 1;
    }

    OutDrawElements.PopClip();
    return MaxLayerId;
}

bool FViewportWidgetHost::Route(const FPointerEvent& Event,
                                FReply (SWidget::*Handler)(const FGeometry&, const FPointerEvent&))
{
    const FGeometry ViewportGeometry = FGeometry::MakeRoot(ViewportSize);
    const auto Deliver = [&](const TSharedRef<SWidget>& Widget)
    {
        const FReply Reply = ((*Widget).*Handler)(ViewportGeometry, Event);
        // Capture is applied whether or not the event was handled. Taking it replaces any earlier
        // captor, while a release counts only when it comes from the captor itself.
        if (Reply.TakesCapture())
        {
            MouseCaptor = Widget;
        }
        else if (Reply.ReleasesCapture() && MouseCaptor.lock() == Widget)
        {
            MouseCaptor.reset();
        }
        return Reply.IsEventHandled();
    };
    // The locked pointer keeps the captor alive while its handler runs. Its answer is final: an
    // unhandled event is not offered to the other widgets.
    if (const TSharedPtr<SWidget> Captor = MouseCaptor.lock())
    {
        return Deliver(Captor);
    }
    // A handler may add or remove widgets, so the order is taken first.
    std::vector<TSharedRef<SWidget>> Order;
    // Walking backwards puts the highest z first and, within one z, the latest added. The shared
    // references keep these widgets alive through the loop below, and a widget added by a handler
    // waits for the next event.
    for (auto It = Entries.rbegin(); It != Entries.rend(); ++It)
    {
        if (It->Widget->GetVisibility() == EVisibility::Visible)
        {
            Order.push_back(It->Widget);
        }
    }
    for (const TSharedRef<SWidget>& Widget : Order)
    {
        if (Deliver(Widget))
        {
            return true;
        }
    }
    return false;
}

bool FViewportWidgetHost::RouteMouseButtonDown(const FPointerEvent& Event)
{
    // The call through a member pointer is still virtual, so a derived widget's override runs.
    return Route(Event, &SWidget::OnMouseButtonDown);
}

bool FViewportWidgetHost::RouteMouseButtonUp(const FPointerEvent& Event)
{
    return Route(Event, &SWidget::OnMouseButtonUp);
}

bool FViewportWidgetHost::RouteMouseMove(const FPointerEvent& Event)
{
    return Route(Event, &SWidget::OnMouseMove);
}
