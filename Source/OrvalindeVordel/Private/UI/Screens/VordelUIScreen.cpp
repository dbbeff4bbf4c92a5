/*
 * Gives the screens their common behaviour: input timing, mouse handling, the default menu control
 * and the paint entry. Mouse events arrive in screen space, become local points and go to the
 * virtual HoverAt and ClickAt, which by default work on the menu from GetActiveMenu. DragRow links
 * the three mouse handlers for the length of a slider drag. InitOwners has to be called before the
 * screen is used, since it sets the flow, the director and the opening time that the timing tests
 * rely on. The last paint decides through bPaintedPlain in which units the menu lies.
 */
#include "UI/Screens/VordelUIScreen.h"

#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>
#include <cmath>

bool GVordelUITestMouseLock = false;

namespace
{
FVector2D ToLocal(const FGeometry& Geometry, const FVector2D& ScreenPoint)
{
    // A scale of zero or less is replaced by 1 so that the division below stays finite.
    const float Scale = Geometry.Scale > 0.f ? Geometry.Scale : 1.f;
    return (ScreenPoint - Geometry.GetAbsolutePosition()) * (1.0 / Scale);
}
} // namespace

void SVordelUIScreen::InitOwners(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    Flow = InFlow;
    Director = InDirector;
    OpenedAt = FPlatformTime::Seconds();
}

bool SVordelUIScreen::IsInputReady() const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    // Without a flow no transition can be running, so the age alone decides.
    return GetAge() > 0.3f && !(F && F->IsTransitioning());
}

float SVordelUIScreen::GetAge() const
{
    return static_cast<float>(FPlatformTime::Seconds() - OpenedAt);
}

void SVordelUIScreen::MoveSelection(int32 Dx, int32 Dy)
{
    if (FVordelMenu* Menu = GetActiveMenu())
    {
        // The vertical step comes first, so if both directions are given, Dx adjusts the newly
        // selected row.
        Menu->Move(Dy);
        Menu->Adjust(Dx);
    }
}

void SVordelUIScreen::ActivateSelection()
{
    FVordelMenu* Menu = GetActiveMenu();
    if (Menu && IsInputReady())
    {
        Menu->Activate();
    }
}

std::string SVordelUIScreen::GetItemLabel() const
{
    const FVordelMenu* Menu = GetActiveMenu();
    return Menu && Menu->IsValidSelection() ? Menu->Items[Menu->Selected].Label : std::string();
}

void SVordelUIScreen::HoverAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    FVordelMenu* Menu = GetActiveMenu();
    if (!Menu)
    {
        return;
    }
    const FVector2D Point = ToMenuSpace(LocalPoint, LocalSize);
    // During a drag the grabbed row keeps following the pointer's X, even when the pointer has
    // wandered over another row.
    if (DragRow != -1)
    {
        Menu->SetSliderFromX(DragRow, static_cast<float>(Point.X));
        return;
    }
    Menu->Select(Menu->HitTest(Point));
}

bool SVordelUIScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    FVordelMenu* Menu = GetActiveMenu();
    if (!Menu || !IsInputReady())
    {
        return false;
    }
    const FVector2D Point = ToMenuSpace(LocalPoint, LocalSize);
    const int32 Index = Menu->HitTest(Point);
    if (Index == -1)
    {
        return false;
    }
    Menu->Select(Index);
    // A slider is not activated. A click on its track sets the value and starts a drag, while a
    // click elsewhere on the row merely selects it.
    if (Menu->Items[Index].Kind != EVordelMenuItemKind::Slider)
    {
        Menu->Activate();
    }
    else if (Menu->IsOnSliderTrack(Index, static_cast<float>(Point.X)))
    {
        DragRow = Index;
        Menu->SetSliderFromX(Index, static_cast<float>(Point.X));
    }
    return true;
}

FVector2D SVordelUIScreen::ToMenuSpace(FVector2D LocalPoint, FVector2D LocalSize) const
{
    // Menu boxes are kept in the units they were painted in, so a local point needs converting
    // when the last paint was the plain one.
    return bPaintedPlain ? FVordelPlainSpace(LocalSize).FromLocal(LocalPoint) : LocalPoint;
}

FVector2D SVordelUIScreen::GetItemPointAt(int32 Index, float Fraction, FVector2D LocalSize) const
{
    const FVordelMenu* Menu = GetActiveMenu();
    if (!Menu)
    {
        return LocalSize * 0.5;
    }
    if (!bPaintedPlain)
    {
        return Menu->GetPointAt(Index, Fraction);
    }
    return FVordelPlainSpace(LocalSize).ToLocal(Menu->GetPointAt(Index, Fraction));
}

FVector2D SVordelUIScreen::GetItemPosition(int32 Index, FVector2D LocalSize) const
{
    if (!bPaintedPlain)
    {
        return GetMenuItemPosition(Index, LocalSize);
    }
    const FVordelPlainSpace Space(LocalSize);
    return Space.ToLocal(GetMenuItemPosition(Index, Space.Size));
}

FVector2D SVordelUIScreen::GetMenuItemPosition(int32 Index, FVector2D MenuSize) const
{
    const FVordelMenu* Menu = GetActiveMenu();
    if (!Menu)
    {
        return MenuSize * 0.5;
    }
    // Recorded boxes are used when there is one for each item; otherwise the row is worked out
    // from Origin and RowHeight, where row 2 has its middle 2.5 rows down.
    if (Menu->ItemRects.size() == Menu->Items.size() && Index >= 0 &&
        Index < static_cast<int32>(Menu->ItemRects.size()))
    {
        const FVordelMenuBox& Box = Menu->ItemRects[Index];
        return FVector2D(Box.MinX + 0.3 * (Box.MaxX - Box.MinX), (Box.MinY + Box.MaxY) / 2);
    }
    const double X = Menu->Origin.X + (Menu->bCentredRows ? Menu->RowWidth / 2 : 90.0);
    return FVector2D(X, Menu->Origin.Y + (Index + 0.5) * Menu->RowHeight);
}

FReply SVordelUIScreen::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (GVordelUITestMouseLock || !(MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton))
    {
        return FReply::Unhandled();
    }
    const bool bHandled =
        ClickAt(ToLocal(MyGeometry, MouseEvent.GetScreenSpacePosition()), MyGeometry.GetLocalSize());
    if (DragRow != -1)
    {
        // With the mouse captured, moves and the release still reach this widget after the pointer
        // leaves it, so the drag can end properly.
        return FReply::Handled().CaptureMouse();
    }
    return bHandled ? FReply::Handled() : FReply::Unhandled();
}

FReply SVordelUIScreen::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (DragRow == -1)
    {
        return FReply::Unhandled();
    }
    DragRow = -1;
    return FReply::Handled().ReleaseMouseCapture();
}

FReply SVordelUIScreen::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    const FVector2D Delta = MouseEvent.GetCursorDelta();
    const bool bMoved = std::abs(Delta.X) > 0.0001 || std::abs(Delta.Y) > 0.0001;
    // A move event without real movement must not take the selection away from the keys. A running
    // drag is exempt.
    if (GVordelUITestMouseLock || (DragRow == -1 && !bMoved))
    {
        return FReply::Unhandled();
    }
    // Play holds the hidden pointer in the window's middle and puts it back there as it lets go, so the
    // pointer may arrive there after a screen opens without the player having touched the mouse.
    const FVector2D Middle = MyGeometry.GetAbsolutePosition() + MyGeometry.GetAbsoluteSize() * 0.5;
    const FVector2D FromMiddle = MouseEvent.GetScreenSpacePosition() - Middle;
    // Once set, this flag stays set, so passing over the middle later does not stop the hovering
    // again.
    bPointerLeftPark = bPointerLeftPark || std::abs(FromMiddle.X) > 1.5 || std::abs(FromMiddle.Y) > 1.5;
    if (DragRow == -1 && !bPointerLeftPark)
    {
        return FReply::Unhandled();
    }
    HoverAt(ToLocal(MyGeometry, MouseEvent.GetScreenSpacePosition()), MyGeometry.GetLocalSize());
    return DragRow != -1 ? FReply::Handled() : FReply::Unhandled();
}

int32 SVordelUIScreen::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                               const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                               int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    // Set before PaintScreen so that the key hints drawn there match the present keys.
    GVordelMenuKeys = F ? F->GetMenuKeys() : 0;
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    LastPaintSize = AllottedGeometry.GetLocalSize();
    LastGeometry = AllottedGeometry;
    PaintScreen(Context, LastPaintSize, FPlatformTime::Seconds());
    return Context.LayerId;
}

FVordelPlainSpace::FVordelPlainSpace(FVector2D LocalSize)
{
    // A 1280 x 720 window fits 3.33 times, which is cut to 3: Scale is 0.6 and Size about 2133 x
    // 1200 units. Windows below the reference still use factor 1.
    const double Fit = std::min(LocalSize.X / 384.0, LocalSize.Y / 216.0);
    Scale = static_cast<float>(std::max(1.0, std::floor(Fit))) / 5.f;
    Size = LocalSize * (1.0 / Scale);
}

std::function<void()> SVordelUIScreen::MakeFlowDeed(void (UVordelFlowSubsystem::*Step)()) const
{
    // The deed holds its own weak pointer instead of the screen, so it does nothing once the flow
    // is gone.
    return [InFlow = Flow, Step]
    {
        if (UVordelFlowSubsystem* F = InFlow.Get())
        {
            (F->*Step)();
        }
    };
}

void SVordelUIScreen::CompleteSceneOnce(bool& bDone, float MinSeconds, FName Cue)
{
    UVordelFlowSubsystem* F = Flow.Get();
    if (bDone || GetAge() < MinSeconds || !F || F->IsTransitioning())
    {
        return;
    }
    // The flag is set before the scene is completed, so a repeated press or an automatic call
    // cannot complete it twice.
    bDone = true;
    AVordelUIDirector::PlayUISound(Cue);
    F->CompleteScene();
}

FVordelUIKit* SVordelUIScreen::GetReadyKit() const
{
    UVordelFlowSubsystem* F = Flow.Get();
    FVordelUIKit* Kit = F ? &F->GetKit() : nullptr;
    return Kit && Kit->bReady ? Kit : nullptr;
}
