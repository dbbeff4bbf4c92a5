/*
 * Turns mouse and menu-key input into changes on a list of menu rows, and paints the plain screens
 * built from such lists. A screen converts pointer positions to its local space, asks its menu
 * which row was hit, then selects, adjusts or activates that row. Painting and input share the
 * menu's geometry: the plain screen records row boxes while it paints, and later hits are tested
 * against them. Deeds reach the flow and the director through weak pointers looked up when the
 * deed runs. Activation, clicks and the plain screen's Back wait until the screen is ready for
 * input.
 */
#include "VordelUIScreens.h"

#include "Core/Time.h"
#include "VordelFlowSubsystem.h"
#include "VordelUIDirector.h"

#include <cmath>

bool GVordelUITestMouseLock = false;

namespace
{
// Keeps the sign of the left operand, as C++ does; callers add the count back.
int32 Wrap(int32 Value, int32 Count)
{
    // The count is added here, so a step of one past either end lands inside the range: with 3
    // rows, -1 gives 2 and 3 gives 0. Count must be above zero, since it is the divisor.
    return (Count + Value % Count) % Count;
}

FVector2D ToLocal(const FGeometry& Geometry, const FVector2D& ScreenPoint)
{
    // A geometry without a positive scale is treated as unscaled, which avoids a division by zero.
    const float Scale = Geometry.Scale > 0.f ? Geometry.Scale : 1.f;
    return (ScreenPoint - Geometry.GetAbsolutePosition()) * (1.0 / Scale);
}

bool Contains(const FVordelMenuBox& Box, FVector2D Point)
{
    // The borders are exclusive, so a default box with all corners at zero contains no point.
    return Box.MinX < Point.X && Point.X < Box.MaxX && Box.MinY < Point.Y && Point.Y < Box.MaxY;
}
UVordelFlowSubsystem* FlowOf(const SVordelUIScreen& Screen)
{
    return Screen.Flow.Get();
}

std::function<void()> BackToTitle(const SVordelUIScreen& Screen)
{
    // The function holds the screen by reference and must not outlive it. The constructors here
    // store it in the screen's own Menu or OnBack. The flow is looked up at call time, so a flow
    // that has gone makes the call do nothing.
    return [&Screen]
    {
        if (UVordelFlowSubsystem* F = FlowOf(Screen))
        {
            F->ReturnToTitle();
        }
    };
}
} // namespace

std::string FVordelMenuItem::GetDisplayText() const
{
    return LabelText ? LabelText() : Label;
}

void FVordelMenu::Select(int32 Index)
{
    // Rejects the -1 that HoverAt passes on after a missed hit test. Choosing the current row
    // again is also ignored, so resting the pointer on it does not repeat the sound.
    if (Index < 0 || Index >= static_cast<int32>(Items.size()) || Index == Selected)
    {
        return;
    }
    Selected = Index;
    LastMoveTime = FPlatformTime::Seconds();
    AVordelUIDirector::PlayUISound("ui_menu_move");
}

void FVordelMenu::Move(int32 Step)
{
    if (!Items.empty() && Step != 0)
    {
        // With 4 rows, a step of -1 from row 0 selects row 3. In a one-row menu the step wraps to
        // the same row and Select ignores it.
        Select(Wrap(Selected + Step, static_cast<int32>(Items.size())));
    }
}

void FVordelMenu::Adjust(int32 Direction)
{
    if (!IsValidSelection() || Direction == 0)
    {
        return;
    }
    FVordelMenuItem& Item = Items[Selected];
    // Both accessors are needed, because each change is worked out from the current value.
    if (!Item.GetValue || !Item.SetValue)
    {
        return;
    }
    switch (Item.Kind)
    {
    case EVordelMenuItemKind::Slider:
        // Slider values live in 0 to 1: at 0.98 a step of 0.05 to the right stops at 1.
        Item.SetValue(FMath::Clamp(Item.GetValue() + Direction * Item.Step, 0.f, 1.f));
        break;
    case EVordelMenuItemKind::Toggle:
        // The direction does not matter for a toggle; left and right both flip it.
        Item.SetValue(Item.GetValue() > 0.5f ? 0.f : 1.f);
        break;
    case EVordelMenuItemKind::Choice:
    {
        if (Item.Options.empty())
        {
            return;
        }
        const int32 Count = static_cast<int32>(Item.Options.size());
        // Choice values are floats holding an option index, so the nearest whole number is taken:
        // 1.9999 counts as option 2. With 3 options, one step right from there wraps to 0.
        const int32 Index = static_cast<int32>(std::floor(Item.GetValue() + 0.5f));
        Item.SetValue(static_cast<float>(Wrap(Index + Direction, Count)));
        break;
    }
    case EVordelMenuItemKind::Action:
        // Returns instead of breaking, so left or right on an action row makes no move sound.
        return;
    }
    AVordelUIDirector::PlayUISound("ui_menu_move");
}

void FVordelMenu::Activate()
{
    if (!IsValidSelection())
    {
        return;
    }
    FVordelMenuItem& Item = Items[Selected];
    switch (Item.Kind)
    {
    case EVordelMenuItemKind::Action:
        if (Item.OnActivate)
        {
            // The deed may rebuild the list that holds the item.
            const std::function<void()> Deed = Item.OnActivate;
            // The sound is read from the item before the deed runs, since Item may refer to freed
            // memory afterwards.
            AVordelUIDirector::PlayUISound(Item.Sound);
            Deed();
        }
        break;
    case EVordelMenuItemKind::Toggle:
        // Adjust checks the accessors and plays the sound.
        Adjust(1);
        break;
    case EVordelMenuItemKind::Choice:
        if (Item.GetValue && Item.SetValue && !Item.Options.empty())
        {
            const int32 Count = static_cast<int32>(Item.Options.size());
            const int32 Index = static_cast<int32>(std::floor(Item.GetValue() + 0.5f));
            // Activation turns a choice forward, so repeated presses pass through every option and
            // come back to the first.
            Item.SetValue(static_cast<float>(Wrap(Index + 1, Count)));
            AVordelUIDirector::PlayUISound("ui_menu_move");
        }
        break;
    case EVordelMenuItemKind::Slider:
        break;
    }
}

bool FVordelMenu::HasRecordedBoxes() const
{
    // A count mismatch, such as an item added since the last paint, makes HitTest fall back to the
    // uniform row layout instead of using stale boxes.
    return !Items.empty() && ItemRects.size() == Items.size();
}

int32 FVordelMenu::HitTest(FVector2D Point) const
{
    if (HasRecordedBoxes())
    {
        for (size_t I = 0; I < ItemRects.size(); ++I)
        {
            if (Contains(ItemRects[I], Point))
            {
                return static_cast<int32>(I);
            }
        }
        return -1;
    }
    const double Dx = Point.X - Origin.X;
    const double Dy = Point.Y - Origin.Y;
    // The fallback allows 30 units of slack on both sides. Points above the first row are refused
    // here, because rounding down would give them a negative row.
    if (Dx < -30 || Dx > RowWidth + 30 || Dy < 0)
    {
        return -1;
    }
    // With 62-unit rows, a point 130 below the origin gives floor(2.09), row 2. Points below the
    // last row give -1.
    const int32 Row = static_cast<int32>(std::floor(Dy / RowHeight));
    return Row < static_cast<int32>(Items.size()) ? Row : -1;
}

bool FVordelMenu::IsOnSliderTrack(int32 Index, float X) const
{
    if (Index < 0 || Index >= static_cast<int32>(SliderTracks.size()))
    {
        return false;
    }
    const FVordelMenuBox& Track = SliderTracks[Index];
    // A track without width cannot be hit. Real tracks accept 8 extra units at each end, so the
    // extreme values are easier to grab.
    return Track.MaxX > Track.MinX && X >= Track.MinX - 8 && X <= Track.MaxX + 8;
}

void FVordelMenu::SetSliderFromX(int32 Index, float X)
{
    if (Index < 0 || Index >= static_cast<int32>(Items.size()) ||
        Index >= static_cast<int32>(SliderTracks.size()) || !Items[Index].SetValue)
    {
        return;
    }
    const FVordelMenuBox& Track = SliderTracks[Index];
    // A track without width has no position to map and would divide by zero below.
    if (Track.MaxX <= Track.MinX)
    {
        return;
    }
    // On a track from 100 to 300, X 150 sets 0.25. Positions past an end are clamped, so a drag
    // that overshoots holds at 0 or 1.
    Items[Index].SetValue(FMath::Clamp((X - Track.MinX) / (Track.MaxX - Track.MinX), 0.f, 1.f));
}

void SVordelUIScreen::InitOwners(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    Flow = InFlow;
    Director = InDirector;
    // Starts the age that IsInputReady checks; a screen that skips this call would count its age
    // from zero on the clock and seem long open.
    OpenedAt = FPlatformTime::Seconds();
}

bool SVordelUIScreen::IsInputReady() const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    // If the flow has gone, no transition can hold input back and age alone decides.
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
        // The row moves first, so a diagonal input adjusts the newly selected row. A zero on
        // either axis is ignored by the matching call. This path does not wait for IsInputReady,
        // unlike activation.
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
    // Gives the fixed label, which can differ from the painted text when LabelText is bound.
    return Menu && Menu->IsValidSelection() ? Menu->Items[Menu->Selected].Label : std::string();
}

void SVordelUIScreen::HoverAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    FVordelMenu* Menu = GetActiveMenu();
    if (!Menu)
    {
        return;
    }
    // During a drag the pointer's X drives the grabbed slider even when the pointer has left its
    // row, and the selection stays put.
    if (DragRow != -1)
    {
        Menu->SetSliderFromX(DragRow, static_cast<float>(LocalPoint.X));
        return;
    }
    // A miss yields -1, which Select ignores, so moving off the rows keeps the last selection.
    Menu->Select(Menu->HitTest(LocalPoint));
}

bool SVordelUIScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    FVordelMenu* Menu = GetActiveMenu();
    if (!Menu || !IsInputReady())
    {
        return false;
    }
    const int32 Index = Menu->HitTest(LocalPoint);
    if (Index == -1)
    {
        return false;
    }
    // Selection has to come first, because Activate works on the selected row and not on a given
    // index.
    Menu->Select(Index);
    // A slider row is handled apart: a click on its track sets the value and begins a drag, while
    // a click elsewhere on the row just selects it. Both count as handled.
    if (Menu->Items[Index].Kind != EVordelMenuItemKind::Slider)
    {
        Menu->Activate();
    }
    else if (Menu->IsOnSliderTrack(Index, static_cast<float>(LocalPoint.X)))
    {
        DragRow = Index;
        Menu->SetSliderFromX(Index, static_cast<float>(LocalPoint.X));
    }
    return true;
}

FVector2D SVordelUIScreen::GetItemPosition(int32 Index, FVector2D LocalSize) const
{
    const FVordelMenu* Menu = GetActiveMenu();
    if (!Menu)
    {
        return LocalSize * 0.5;
    }
    // Prefers the painted box and answers a point 30% across and halfway down: a box from 100 to
    // 400 gives X 190.
    if (Menu->ItemRects.size() == Menu->Items.size() && Index >= 0 &&
        Index < static_cast<int32>(Menu->ItemRects.size()))
    {
        const FVordelMenuBox& Box = Menu->ItemRects[Index];
        return FVector2D(Box.MinX + 0.3 * (Box.MaxX - Box.MinX), (Box.MinY + Box.MaxY) / 2);
    }
    const double X = Menu->Origin.X + (Menu->bCentredRows ? Menu->RowWidth / 2 : 90.0);
    // Uses the middle of the row in the uniform layout: origin 100, height 62 and index 2 give Y
    // 255.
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
    // ClickAt sets DragRow when a slider is grabbed. Capturing the mouse then keeps moves and the
    // release coming to this widget when the pointer leaves it.
    if (DragRow != -1)
    {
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
    // Ends the drag before releasing the capture, so later moves hover again instead of changing
    // the slider.
    DragRow = -1;
    return FReply::Handled().ReleaseMouseCapture();
}

FReply SVordelUIScreen::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    const FVector2D Delta = MouseEvent.GetCursorDelta();
    const bool bMoved = std::abs(Delta.X) > 0.0001 || std::abs(Delta.Y) > 0.0001;
    // Move events without real motion are dropped unless a slider is dragged. Otherwise a resting
    // pointer could take the selection back from the menu keys.
    if (GVordelUITestMouseLock || (DragRow == -1 && !bMoved))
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
    // Refreshes the shared key state before PaintScreen runs, so the painting code reads this
    // frame's value; without a flow it is 0.
    GVordelMenuKeys = F ? F->GetMenuKeys() : 0;
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    LastPaintSize = AllottedGeometry.GetLocalSize();
    PaintScreen(Context, LastPaintSize, FPlatformTime::Seconds());
    // The context carries the layer on through the painting calls, and its final value tells the
    // caller where to continue.
    return Context.LayerId;
}

SVordelUIPlainScreen::SVordelUIPlainScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector,
                                           FName InPage, std::string InHeading)
    : Page(InPage), Heading(std::move(InHeading))
{
    InitOwners(InFlow, InDirector);
}

void SVordelUIPlainScreen::AddAction(const std::string& Label, std::function<void()> Deed)
{
    FVordelMenuItem Item;
    Item.Label = Label;
    Item.OnActivate = std::move(Deed);
    Menu.Items.push_back(std::move(Item));
}

void SVordelUIPlainScreen::GoBack()
{
    // Without a bound OnBack the key does nothing and makes no sound.
    if (OnBack && IsInputReady())
    {
        AVordelUIDirector::PlayUISound("ui_menu_back");
        OnBack();
    }
}

void SVordelUIPlainScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                       double Seconds) const
{
    VordelUIKit::FillRect(Context, FVector2D(0, 0), LocalSize, VordelUIKit::SrgbColor(0x0B0A12, 0.72f));
    // Whole-number unit for a 216-unit-high layout, at least 1: a height of 1080 gives 5, hence
    // rows 70 high and 700 wide.
    const float Unit = static_cast<float>(std::max(1.0, std::floor(LocalSize.Y / 216.0)));
    VordelUIKit::DrawTextShadowed(Context, Heading, VordelUIKit::MakeFont(12.f * Unit, "Bold"),
                                  FVector2D(LocalSize.X / 2, LocalSize.Y * 0.28), VordelUIKit::GoldColor(),
                                  0.5f, 0.5f);
    const float RowHeight = 14.f * Unit;
    const float RowWidth = 140.f * Unit;
    // Menu is mutable so that this const paint can store the layout it draws, which keeps the
    // fallback hit test in line with the screen.
    Menu.RowHeight = RowHeight;
    Menu.RowWidth = RowWidth;
    Menu.Origin = FVector2D((LocalSize.X - RowWidth) / 2, LocalSize.Y * 0.45);
    // Sizing the boxes to the item count makes HitTest use them. The slider tracks stay without
    // width, so a slider row on this screen could not be dragged.
    Menu.ItemRects.assign(Menu.Items.size(), FVordelMenuBox());
    Menu.SliderTracks.assign(Menu.Items.size(), FVordelMenuBox());
    const FSlateFontInfo Font = VordelUIKit::MakeFont(7.f * Unit, "Regular");
    for (size_t I = 0; I < Menu.Items.size(); ++I)
    {
        const FVector2D RowAt(Menu.Origin.X, Menu.Origin.Y + I * RowHeight);
        Menu.ItemRects[I] = {static_cast<float>(RowAt.X), static_cast<float>(RowAt.Y),
                             static_cast<float>(RowAt.X + RowWidth), static_cast<float>(RowAt.Y + RowHeight)};
        const bool bSelected = static_cast<int32>(I) == Menu.Selected;
        if (bSelected)
        {
            VordelUIKit::FillRect(Context, RowAt, FVector2D(RowWidth, RowHeight),
                                  VordelUIKit::SrgbColor(0xCBBF9F, 0.16f));
        }
        VordelUIKit::DrawText(Context, Menu.Items[I].GetDisplayText(), Font,
                              RowAt + FVector2D(RowWidth / 2, RowHeight / 2),
                              bSelected ? VordelUIKit::AmberColor() : VordelUIKit::CreamColor(), 0.5f, 0.5f);
    }
}

SVordelUITitleScreen::SVordelUITitleScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
    : SVordelUIPlainScreen(InFlow, InDirector, "Main", "ORVALINDE VORDEL")
{
    // The title sets no OnBack, so Back leaves this screen as it is. Play goes straight to slot 0;
    // the other slots are reached through Records.
    AddAction("Play",
              [this]
              {
                  if (UVordelFlowSubsystem* F = FlowOf(*this))
                  {
                      F->PlaySlot(0);
                  }
              });
    AddAction("Records",
              [this]
              {
                  if (UVordelFlowSubsystem* F = FlowOf(*this))
                  {
                      F->StartScene("SaveSlots");
                  }
              });
    AddAction("Credits",
              [this]
              {
                  if (UVordelFlowSubsystem* F = FlowOf(*this))
                  {
                      F->StartScene("Credits");
                  }
              });
    AddAction("Quit",
              [this]
              {
                  if (UVordelFlowSubsystem* F = FlowOf(*this))
                  {
                      F->QuitGame();
                  }
              });
}

SVordelUIIntroScreen::SVordelUIIntroScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
    : SVordelUIPlainScreen(InFlow, InDirector, "Intro", "THE STORY SO FAR")
{
    AddAction("Begin",
              [this]
              {
                  if (UVordelFlowSubsystem* F = FlowOf(*this))
                  {
                      // Starting from this row finishes the scene, while Back abandons it for the
                      // title.
                      F->CompleteScene();
                  }
              });
    OnBack = BackToTitle(*this);
}

SVordelUISaveSlotsScreen::SVordelUISaveSlotsScreen(UVordelFlowSubsystem* InFlow,
                                                   AVordelUIDirector* InDirector)
    : SVordelUIPlainScreen(InFlow, InDirector, "SaveSlots", "RECORDS")
{
    // Each deed captures its Index by value, because the loop variable is gone when the row is
    // activated. Slot names are read once here, so an open screen keeps the names it was built
    // with.
    for (int32 Index = 0; Index < 3; ++Index)
    {
        AddAction(InFlow ? InFlow->GetSlotName(Index) : std::string("Record"),
                  [this, Index]
                  {
                      if (UVordelFlowSubsystem* F = FlowOf(*this))
                      {
                          F->PlaySlot(Index);
                      }
                  });
    }
    AddAction("Back", BackToTitle(*this));
    OnBack = BackToTitle(*this);
}

SVordelUICreditsScreen::SVordelUICreditsScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
    : SVordelUIPlainScreen(InFlow, InDirector, "Credits", "CREDITS")
{
    AddAction("Back", BackToTitle(*this));
    OnBack = BackToTitle(*this);
}

SVordelUIPauseScreen::SVordelUIPauseScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
    : SVordelUIPlainScreen(InFlow, InDirector, "Pause", "PAUSED")
{
    // One deed serves both the Resume row and Back, so the two ways of leaving the pause behave
    // alike. A director that has gone makes it do nothing.
    const auto Resume = [this]
    {
        if (AVordelUIDirector* D = Director.Get())
        {
            D->Resume();
        }
    };
    AddAction("Resume", Resume);
    AddAction("Title", BackToTitle(*this));
    OnBack = Resume;
}

SVordelUIDeathScreen::SVordelUIDeathScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector,
                                           bool bInVictory)
    : SVordelUIPlainScreen(InFlow, InDirector, "Victory", bInVictory ? "THE END" : "FALLEN"),
      bVictory(bInVictory)
{
    // Both endings share the page name and this single row; the constructor flag changes the
    // heading. OnBack stays empty, so the row is the way out.
    AddAction("Title", BackToTitle(*this));
}

SVordelUIContractScreen::SVordelUIContractScreen(bool bInFirstDeath, bool bInRefusal,
                                                 UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
    : bFirstDeath(bInFirstDeath), bRefusal(bInRefusal)
{
    // This screen derives from the base directly and supplies no menu, so the inherited selection,
    // hover and click handlers find nothing to act on.
    InitOwners(InFlow, InDirector);
}

void SVordelUIContractScreen::RefreshItems()
{
    if (bRenewed)
    {
        return;
    }
    // Set before the calls below, so repeated refreshes, even one triggered from inside them,
    // cannot retry or close a second time.
    bRenewed = true;
    UVordelFlowSubsystem* F = Flow.Get();
    AVordelUIDirector* D = Director.Get();
    // A refusal clears the flow's pending mark and does not retry; otherwise the director retries
    // the scene. Either way the contract is closed last.
    if (bRefusal)
    {
        if (F)
        {
            F->bContractPending = false;
        }
    }
    else if (D)
    {
        D->RetryAfterDeath();
    }
    if (D)
    {
        D->CloseContract();
    }
}

void SVordelUIContractScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                          double Seconds) const
{
    // Dims the whole viewport and draws no text or rows.
    VordelUIKit::FillRect(Context, FVector2D(0, 0), LocalSize, VordelUIKit::SrgbColor(0x0B0A12, 0.6f));
}
