// The base of the full-viewport screens the UI director shows (the title, the intro card, the save
// records, the pause screen, the credits and the ending card) and the plain space they paint in without
// the kit.
#pragma once

#include "Kit/VordelUIKit.h"
#include "Object/Object.h"
#include "Slate/Slate.h"
#include "UI/Menu/VordelMenu.h"

#include <functional>
#include <string>

class AVordelUIDirector;
class UVordelFlowSubsystem;

// Under the in-game UI check the screens ignore real mouse input.
extern bool GVordelUITestMouseLock;

// The screens without the kit paint in units of a fifth of a kit pixel: the 384 x 216 reference scaled
// by the largest whole factor that fits, so the layout keeps its proportions at every window size.
struct FVordelPlainSpace
{
    explicit FVordelPlainSpace(FVector2D LocalSize);
    FVector2D ToLocal(FVector2D Point) const { return Point * Scale; }
    FVector2D FromLocal(FVector2D Point) const { return Point * (1.0 / Scale); }

    float Scale = 1.f;
    // The paint size in plain units.
    FVector2D Size;
};

// A full-viewport screen that paints itself; the director drives it with the menu keys.
class SVordelUIScreen : public SLeafWidget
{
public:
    void InitOwners(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
    // Past its first 0.3 s and no scene transition running.
    bool IsInputReady() const;
    float GetAge() const;

    virtual FName GetPageName() const = 0;
    virtual void MoveSelection(int32 Dx, int32 Dy);
    virtual void ActivateSelection();
    virtual void GoBack() {}
    virtual void RefreshItems() {}
    virtual std::string GetItemLabel() const;
    virtual void HoverAt(FVector2D LocalPoint, FVector2D LocalSize);
    virtual bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize);
    virtual FVector2D GetItemPosition(int32 Index, FVector2D LocalSize) const;
    // A point across row Index at Fraction, in local units (the middle without a menu).
    virtual FVector2D GetItemPointAt(int32 Index, float Fraction, FVector2D LocalSize) const;
    virtual FVordelMenu* GetActiveMenu() { return nullptr; }
    const FVordelMenu* GetActiveMenu() const { return const_cast<SVordelUIScreen*>(this)->GetActiveMenu(); }
    virtual void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const = 0;

    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return FVector2D(1920, 1080); }
    // Clicks, hovering and slider drags, in the screen's local space.
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

    TWeakObjectPtr<UVordelFlowSubsystem> Flow;
    TWeakObjectPtr<AVordelUIDirector> Director;
    double OpenedAt = 0.0;
    int32 DragRow = -1;
    // The pointer has been seen away from the window's middle, where play parks it: only then does it
    // hover.
    bool bPointerLeftPark = false;
    mutable FVector2D LastPaintSize{1920, 1080};
    // Where the screen was last painted, so its local points can be named in screen space.
    mutable FGeometry LastGeometry;

protected:
    // The line of menu keys under the menus of the plain look.
    static constexpr const char* MenuFooter =
        "W S  /  D-PAD   SELECT        ENTER  /  A   CONFIRM        ESC  /  B   BACK";

    // The shared kit while it is ready; the screens paint their plain look otherwise.
    FVordelUIKit* GetReadyKit() const;
    bool HasReadyKit() const { return GetReadyKit() != nullptr; }
    // A row's deed that takes one step of the flow, when there is a flow.
    std::function<void()> MakeFlowDeed(void (UVordelFlowSubsystem::*Step)()) const;
    // The press of a card that goes on by itself: completes the scene once, with the cue, when the card
    // has been open MinSeconds and no scene transition runs.
    void CompleteSceneOnce(bool& bDone, float MinSeconds, FName Cue);
    // Paints in plain units: a child geometry scaled by the whole factor of the reference canvas.
    template <class FPaint>
    static void PaintInPlainSpace(FVordelUIPaintContext& Context, FVector2D LocalSize, FPaint&& Paint)
    {
        const FVordelPlainSpace Space(LocalSize);
        const FGeometry Local = Context.Geometry ? *Context.Geometry : FGeometry::MakeRoot(LocalSize);
        const FGeometry Scaled = Local.MakeChild(FVector2D(0, 0), Space.Size, Space.Scale);
        FVordelUIPaintContext Plain = Context;
        Plain.Geometry = &Scaled;
        Paint(Plain, Space.Size);
        Context.LayerId = Plain.LayerId;
    }

    // Paints on the kit canvas when the kit is ready, else in the plain space, and remembers which.
    template <class FKitPaint, class FPlainPaint>
    void PaintKitOrPlain(FVordelUIPaintContext& Context, FVector2D LocalSize, FKitPaint&& KitPaint,
                         FPlainPaint&& PlainPaint) const
    {
        FVordelUIKit* Kit = GetReadyKit();
        bPaintedPlain = Kit == nullptr || Context.Geometry == nullptr;
        if (!bPaintedPlain)
        {
            FVordelKitPainter Painter;
            VordelUIKit::BeginPaint(Painter, Context, Kit, *Context.Geometry, 384, 216);
            KitPaint(Painter);
            return;
        }
        PaintInPlainSpace(Context, LocalSize, PlainPaint);
    }

    // Whether the last paint was the plain one of PaintKitOrPlain: the menus then lie in plain units, and
    // the mouse and the item points go through the plain space.
    mutable bool bPaintedPlain = false;

    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    FVector2D ToMenuSpace(FVector2D LocalPoint, FVector2D LocalSize) const;
    FVector2D GetMenuItemPosition(int32 Index, FVector2D MenuSize) const;
};
