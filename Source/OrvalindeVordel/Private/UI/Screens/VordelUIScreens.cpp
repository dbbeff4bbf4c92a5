/*
 * Holds the menu model, the screen base and the title, intro, save records, credits, pause and
 * ending pages. Input reaches a screen as steps or points, the screen hands them to its active
 * FVordelMenu or its own entries, and a row's deed then calls the flow subsystem or the director.
 * Painting goes to the kit canvas if the kit is ready, or else to plain units, except on the
 * records and credits pages, which paint plain. Paged screens stack settings, controls, bindings
 * and a confirmation over a main menu by flags. Constructors call InitOwners before anything that
 * needs the flow.
 */
#include "UI/Screens/VordelUIScreens.h"

#include "Audio/VordelAudio.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIKitScreens.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>
#include <cmath>

// Tested by the button-down and move handlers. Button-up ignores it, so a drag begun before the
// lock was set can still end and give the mouse back.
bool GVordelUITestMouseLock = false;

namespace
{
// The title's backdrop in the plain look, shared by the title and the records: its picture under
// an ink wash when there is one, else a low sun; embers and the edge fade over either.
void PaintTitleBackdrop(FVordelUIPaintContext& C, FVector2D Size, UVordelFlowSubsystem* F, double Seconds,
                        float InkAlpha, float SunStrength)
{
    const double W = Size.X;
    const double H = Size.Y;
    VordelUIKit::DrawSkyGradient(C, Size);
    // Without a flow there is nobody to load the picture, which leads to the same low sun as a
    // missing picture.
    const TSharedPtr<FSlateBrush> Backdrop = F ? F->LoadPicture("title_bg") : nullptr;
    if (Backdrop)
    {
        VordelUIKit::DrawCoverBrush(C, Backdrop.get(), FVector2D(0, 0), Size, FLinearColor::White);
        VordelUIKit::FillRect(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(InkAlpha));
    }
    else
    {
        VordelUIKit::DrawHalfSun(C, FVector2D(W / 2, 1.02 * H), static_cast<float>(0.8 * H), SunStrength,
                                 Seconds);
    }
    VordelUIKit::DrawEmbers(C, Size, Seconds, 0.6f);
    VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::ScreenInkColor(0.9f), static_cast<float>(0.22 * H));
}

// Keeps the sign of the left operand, as C++ does; callers add the count back.
int32 Wrap(int32 Value, int32 Count)
{
    // The inner remainder may be negative, down to 1 - Count, so Count is added before the second
    // remainder. With Count 4, a Value of -1 gives 3 and a Value of 4 gives 0. Count must not be
    // zero; callers check for an empty list first.
    return (Count + Value % Count) % Count;
}

FVector2D ToLocal(const FGeometry& Geometry, const FVector2D& ScreenPoint)
{
    // A geometry without a positive scale is treated as unscaled, which keeps the division finite.
    const float Scale = Geometry.Scale > 0.f ? Geometry.Scale : 1.f;
    return (ScreenPoint - Geometry.GetAbsolutePosition()) * (1.0 / Scale);
}

bool Contains(const FVordelMenuBox& Box, FVector2D Point)
{
    // The edges themselves do not count, so two boxes that touch never both contain a point.
    return Box.MinX < Point.X && Point.X < Box.MaxX && Box.MinY < Point.Y && Point.Y < Box.MaxY;
}
UVordelFlowSubsystem* FlowOf(const SVordelUIScreen& Screen)
{
    return Screen.Flow.Get();
}

std::function<void()> BackToTitle(const SVordelUIScreen& Screen)
{
    // The deed keeps a reference to the screen, so it must not outlive it. The screen stores it in
    // its own menu, which ends with the screen.
    return [&Screen]
    {
        if (UVordelFlowSubsystem* F = FlowOf(Screen))
        {
            F->ReturnToTitle();
        }
    };
}

constexpr double Pi = 3.14159265358979323846;
// Used both as the row's identity and as the text that dissolves. GetFakeRecordText cuts it byte
// by byte, which works because every character here takes one byte.
constexpr const char* FakeRecordLabel = "Miravo III";
// The time within which a second press on the reset row counts as the confirmation.
constexpr double ResetArmSeconds = 4.0;
// Shared by sample records and by the Prologue scene in GetSceneDescription.
constexpr const char* PreexistingDescription = "Mid-fight. The blade is already drawn.";
constexpr const char* MenuFooter =
    "W S  /  D-PAD   SELECT        ENTER  /  A   CONFIRM        ESC  /  B   BACK";
// Has to stay below the 186 units from one card to the next, or neighbouring cards would overlap
// and the upper one would win the hit test.
constexpr double CardHeight = 166.0;

// The records screen's cards and BACK, in plain units of a paint of that size.
struct FSlotLayout
{
    // In a 1280 x 720 window the plain size is about 2133 x 1200, which gives a Width of 1060, a
    // Left of about 537 and a Top of 222. The margin of 160 matters when the size falls below 1220
    // units.
    explicit FSlotLayout(FVector2D Size)
        : Width(std::min(Size.X - 160.0, 1060.0)), Left((Size.X - Width) / 2), Top(0.185 * Size.Y)
    {
    }
    double CardTop(int32 Index) const { return Top + 186.0 * Index; }
    // The last card ends 538 units below Top, so BACK's centre lies 56 units under it and its hit
    // box of 30 units either way stays clear of the card.
    double BackY() const { return Top + 594.0; }

    // Left is computed from Width, and members are initialised in declaration order, so this order
    // matters.
    double Width;
    double Left;
    double Top;
};

// The shared kit while it is ready; the screens paint their plain look otherwise.
FVordelUIKit* ReadyKitOf(const SVordelUIScreen& Screen)
{
    UVordelFlowSubsystem* F = Screen.Flow.Get();
    FVordelUIKit* Kit = F ? &F->GetKit() : nullptr;
    return Kit && Kit->bReady ? Kit : nullptr;
}

// Paints in plain units: a child geometry scaled by the whole factor of the reference canvas.
template <class FPaint>
void PaintInPlainSpace(FVordelUIPaintContext& Context, FVector2D LocalSize, FPaint&& Paint)
{
    const FVordelPlainSpace Space(LocalSize);
    // Without a geometry the painter still gets a usable one, a root of the given size.
    const FGeometry Local = Context.Geometry ? *Context.Geometry : FGeometry::MakeRoot(LocalSize);
    const FGeometry Scaled = Local.MakeChild(FVector2D(0, 0), Space.Size, Space.Scale);
    FVordelUIPaintContext Plain = Context;
    // Scaled lives on this stack frame, so Paint may use the geometry while it runs but must not
    // keep the pointer.
    Plain.Geometry = &Scaled;
    Paint(Plain, Space.Size);
    // Only the layer goes back to the caller, so that later drawing lands above this. Opacity and
    // other changes made to the copy end here.
    Context.LayerId = Plain.LayerId;
}
} // namespace

std::string FVordelMenuItem::GetDisplayText() const
{
    // LabelText lets a row change its wording from frame to frame. Label stays the fixed identity
    // by which SelectByLabel finds the row.
    return LabelText ? LabelText() : Label;
}

std::string FVordelMenu::GetSelectedLabel() const
{
    return IsValidSelection() ? Items[Selected].Label : std::string();
}

// Puts the selection back on a row after the list was rebuilt, when its index may have changed. It
// compares without regard to case, takes the first match and plays no sound.
bool FVordelMenu::SelectByLabel(const std::string& Label)
{
    for (size_t I = 0; I < Items.size(); ++I)
    {
        if (Str::EqualsIgnoreCase(Items[I].Label, Label))
        {
            Selected = static_cast<int32>(I);
            return true;
        }
    }
    // The row is gone: the old index is kept if it still fits, else moved to the last row. With 5
    // rows left, a selection of 7 becomes 4; an empty list gives 0.
    Selected = Items.empty() ? 0 : FMath::Clamp(Selected, 0, static_cast<int32>(Items.size()) - 1);
    return false;
}

// Ignores an index outside the list, so callers can pass the -1 of HitTest straight in. Choosing
// the selected row again is ignored too, which keeps steady hovering silent and leaves
// LastMoveTime alone.
void FVordelMenu::Select(int32 Index)
{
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
        // The empty list was ruled out above because Wrap divides by the count. Stepping down from
        // the last row leads to the first, and up from the first to the last.
        Select(Wrap(Selected + Step, static_cast<int32>(Items.size())));
    }
}

// Changes the selected row's value by one step to the left or right. Action rows and rows without
// both accessors are left alone, without a sound.
void FVordelMenu::Adjust(int32 Direction)
{
    if (!IsValidSelection() || Direction == 0)
    {
        return;
    }
    FVordelMenuItem& Item = Items[Selected];
    if (!Item.GetValue || !Item.SetValue)
    {
        return;
    }
    switch (Item.Kind)
    {
    case EVordelMenuItemKind::Slider:
        // Step is a share of the full range of 0 to 1. From 0.95 with a Step of 0.1 the value
        // stops at 1 instead of reaching 1.05.
        Item.SetValue(FMath::Clamp(Item.GetValue() + Direction * Item.Step, 0.f, 1.f));
        break;
    case EVordelMenuItemKind::Toggle:
        // A toggle flips in either direction, so left and right do the same. Values above 0.5
        // count as on.
        Item.SetValue(Item.GetValue() > 0.5f ? 0.f : 1.f);
        break;
    case EVordelMenuItemKind::Choice:
    {
        if (Item.Options.empty())
        {
            return;
        }
        const int32 Count = static_cast<int32>(Item.Options.size());
        // The choice is stored as a float, so it is rounded to the nearest index first; plain
        // truncation would turn 1.999 into 1.
        const int32 Index = static_cast<int32>(std::floor(Item.GetValue() + 0.5f));
        // With three options, one step on from index 2 gives 0 and one step back from 0 gives 2.
        Item.SetValue(static_cast<float>(Wrap(Index + Direction, Count)));
        break;
    }
    case EVordelMenuItemKind::Action:
        return;
    }
    AVordelUIDirector::PlayUISound("ui_menu_move");
}

// Performs the selected row's main effect. What that is depends on its kind: actions run their
// deed, toggles and choices move on by one, and sliders do nothing.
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
            // Item.Sound has to be read before the deed runs, since Item may refer to a destroyed
            // element afterwards.
            AVordelUIDirector::PlayUISound(Item.Sound);
            Deed();
        }
        break;
    case EVordelMenuItemKind::Toggle:
        // Adjust checks the accessors and plays the sound itself, so nothing more is needed here.
        Adjust(1);
        break;
    case EVordelMenuItemKind::Choice:
        // Confirming a choice steps forward and wraps at the end, so all options can be reached
        // with the confirm key alone.
        if (Item.GetValue && Item.SetValue && !Item.Options.empty())
        {
            const int32 Count = static_cast<int32>(Item.Options.size());
            const int32 Index = static_cast<int32>(std::floor(Item.GetValue() + 0.5f));
            Item.SetValue(static_cast<float>(Wrap(Index + 1, Count)));
            AVordelUIDirector::PlayUISound("ui_menu_move");
        }
        break;
    // A slider has no single next value; it is changed by Adjust or by the pointer.
    case EVordelMenuItemKind::Slider:
        break;
    }
}

bool FVordelMenu::HasRecordedBoxes() const
{
    // The sizes differ after rows were added or removed and before the next paint records them,
    // and the old boxes must not be used then.
    return !Items.empty() && ItemRects.size() == Items.size();
}

// Finds the row under a point given in the units the menu was painted in. Recorded boxes decide
// when they match the list; otherwise the row follows from Origin, RowWidth and RowHeight.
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
    // The rows reach 30 units beyond their width on either side. Points above the first row are
    // turned away here, so Row below cannot become negative.
    if (Dx < -30 || Dx > RowWidth + 30 || Dy < 0)
    {
        return -1;
    }
    // With a RowHeight of 56, a point 130 units below Origin lies in row 2, since 130 / 56 is
    // about 2.3.
    const int32 Row = static_cast<int32>(std::floor(Dy / RowHeight));
    return Row < static_cast<int32>(Items.size()) ? Row : -1;
}

// Tells whether a click on a slider row should move the slider or just select the row.
bool FVordelMenu::IsOnSliderTrack(int32 Index, float X) const
{
    if (Index < 0 || Index >= static_cast<int32>(Items.size()) ||
        Items[Index].Kind != EVordelMenuItemKind::Slider)
    {
        return false;
    }
    if (const FVordelMenuBox* Track = FindSliderTrack(Index))
    {
        // The track is widened by 12 percent of its length at each end, so the ends of the range
        // are easy to hit. SetSliderFromX clamps what lies outside.
        const float Margin = 0.12f * (Track->MaxX - Track->MinX);
        return X >= Track->MinX - Margin && X <= Track->MaxX + Margin;
    }
    // The plain painter records no boxes: its track lies 330 units left of the row's end, 230 long.
    const double Along = X - Origin.X - (RowWidth - 330.0);
    // The track of 230 units gets 18 more at each end: 0 - 18 and 230 + 18.
    return Along >= -18.0 && Along <= 248.0;
}

// Turns a pointer position into a slider value. A drag calls this with a position far off the
// track too, and the clamp then gives 0 or 1.
void FVordelMenu::SetSliderFromX(int32 Index, float X)
{
    if (Index < 0 || Index >= static_cast<int32>(Items.size()) || !Items[Index].SetValue ||
        Items[Index].Kind != EVordelMenuItemKind::Slider)
    {
        return;
    }
    const FVordelMenuBox* Track = FindSliderTrack(Index);
    // A width of at least 1 keeps the division finite. Without a recorded track and with Origin.X
    // at 0 and a RowWidth of 760, the track runs from 430 to 660, so an X of 545 gives 0.5.
    const double Value = Track ? (X - Track->MinX) / std::max(Track->MaxX - Track->MinX, 1.f)
                               : (X - Origin.X - (RowWidth - 330.0)) / 230.0;
    Items[Index].SetValue(FMath::Clamp(static_cast<float>(Value), 0.f, 1.f));
}

// Works in the opposite direction to SetSliderFromX: a Fraction of 0.5 gives the middle of the
// track, and a click there sets the value to 0.5. A row without a recorded track gets the plain
// layout's place.
FVector2D FVordelMenu::GetPointAt(int32 Index, float Fraction) const
{
    const float T = FMath::Clamp(Fraction, 0.f, 1.f);
    // Tracks are trusted here only together with matching row boxes, since they could otherwise
    // belong to an earlier list.
    const FVordelMenuBox* Track = HasRecordedBoxes() ? FindSliderTrack(Index) : nullptr;
    if (Track)
    {
        return FVector2D(Track->MinX + T * (Track->MaxX - Track->MinX), (Track->MinY + Track->MaxY) / 2);
    }
    return FVector2D(Origin.X + RowWidth - 330 + 230 * T, Origin.Y + (Index + 0.5) * RowHeight);
}

const FVordelMenuBox* FVordelMenu::FindSliderTrack(int32 Index) const
{
    if (Index < 0 || Index >= static_cast<int32>(SliderTracks.size()))
    {
        return nullptr;
    }
    const FVordelMenuBox& Track = SliderTracks[Index];
    // A box without width marks a row that has no track, so such a row counts the same as an index
    // outside the list.
    return Track.MaxX > Track.MinX ? &Track : nullptr;
}

// Derived constructors call this first, because HasReadyKit looks at Flow and several clocks start
// from OpenedAt. The owners are held weakly, so each use has to test them again.
void SVordelUIScreen::InitOwners(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    Flow = InFlow;
    Director = InDirector;
    OpenedAt = FPlatformTime::Seconds();
}

bool SVordelUIScreen::IsInputReady() const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    // The first 0.3 s are closed so that the press which opened the screen does not also act on
    // it. A missing flow counts as having no transition.
    return GetAge() > 0.3f && !(F && F->IsTransitioning());
}

float SVordelUIScreen::GetAge() const
{
    return static_cast<float>(FPlatformTime::Seconds() - OpenedAt);
}

// Passes a key step on to the menu now in front. It does not wait for IsInputReady, so the
// selection can already move while activation is still refused.
void SVordelUIScreen::MoveSelection(int32 Dx, int32 Dy)
{
    if (FVordelMenu* Menu = GetActiveMenu())
    {
        Menu->Move(Dy);
        Menu->Adjust(Dx);
    }
}

void SVordelUIScreen::ActivateSelection()
{
    FVordelMenu* Menu = GetActiveMenu();
    // Activation leads to deeds that change the scene or the page, so it waits for the screen to
    // be ready, unlike the moves above.
    if (Menu && IsInputReady())
    {
        Menu->Activate();
    }
}

std::string SVordelUIScreen::GetItemLabel() const
{
    const FVordelMenu* Menu = GetActiveMenu();
    // Returns the fixed Label and not the displayed text, so the answer does not change while a
    // row's wording does.
    return Menu && Menu->IsValidSelection() ? Menu->Items[Menu->Selected].Label : std::string();
}

// Expects the point in the menu's own units; SVordelUIPagedScreen converts it before calling this.
void SVordelUIScreen::HoverAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    FVordelMenu* Menu = GetActiveMenu();
    if (!Menu)
    {
        return;
    }
    // While a slider is held, only the pointer's X matters and the selection stays on the grabbed
    // row.
    if (DragRow != -1)
    {
        Menu->SetSliderFromX(DragRow, static_cast<float>(LocalPoint.X));
        return;
    }
    // A miss gives -1, which Select ignores, so the last row stays selected when the pointer
    // leaves the list.
    Menu->Select(Menu->HitTest(LocalPoint));
}

// Returns true when a row was hit, even if that row had nothing to do, and false when the click
// should be left to others. Like HoverAt it takes a point in menu units.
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
    // Activate works on the selected row, so the clicked one has to be selected first.
    Menu->Select(Index);
    // After Activate the row may no longer exist, because its deed can rebuild the list. The
    // branch therefore ends without touching Items again.
    if (Menu->Items[Index].Kind != EVordelMenuItemKind::Slider)
    {
        Menu->Activate();
    }
    else if (Menu->IsOnSliderTrack(Index, static_cast<float>(LocalPoint.X)))
    {
        // Setting DragRow starts the drag: OnMouseButtonDown sees it and captures the mouse, and
        // OnMouseButtonUp clears it.
        DragRow = Index;
        Menu->SetSliderFromX(Index, static_cast<float>(LocalPoint.X));
    }
    return true;
}

FVector2D SVordelUIScreen::GetItemPointAt(int32 Index, float Fraction, FVector2D LocalSize) const
{
    const FVordelMenu* Menu = GetActiveMenu();
    // Without a menu the screen's middle stands in, so callers still get a point on the screen.
    return Menu ? Menu->GetPointAt(Index, Fraction) : LocalSize * 0.5;
}

// Gives a point at which a click reaches the row, using the painted box if there is one and the
// computed row otherwise.
FVector2D SVordelUIScreen::GetItemPosition(int32 Index, FVector2D LocalSize) const
{
    const FVordelMenu* Menu = GetActiveMenu();
    if (!Menu)
    {
        return LocalSize * 0.5;
    }
    if (Menu->ItemRects.size() == Menu->Items.size() && Index >= 0 &&
        Index < static_cast<int32>(Menu->ItemRects.size()))
    {
        const FVordelMenuBox& Box = Menu->ItemRects[Index];
        // Three tenths of the way across is inside the row but left of its middle.
        return FVector2D(Box.MinX + 0.3 * (Box.MaxX - Box.MinX), (Box.MinY + Box.MaxY) / 2);
    }
    // Centred rows are met in the middle, others 90 units in from the left. Adding 0.5 to Index
    // gives the middle of the row's height.
    const double X = Menu->Origin.X + (Menu->bCentredRows ? Menu->RowWidth / 2 : 90.0);
    return FVector2D(X, Menu->Origin.Y + (Index + 0.5) * Menu->RowHeight);
}

// Takes the left button only and passes the point on in local units to the virtual ClickAt.
FReply SVordelUIScreen::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (GVordelUITestMouseLock || !(MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton))
    {
        return FReply::Unhandled();
    }
    const bool bHandled =
        ClickAt(ToLocal(MyGeometry, MouseEvent.GetScreenSpacePosition()), MyGeometry.GetLocalSize());
    // DragRow is set by ClickAt when a slider was grabbed. The capture then brings later moves and
    // the release here even from outside the widget.
    if (DragRow != -1)
    {
        return FReply::Handled().CaptureMouse();
    }
    return bHandled ? FReply::Handled() : FReply::Unhandled();
}

FReply SVordelUIScreen::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    // Without a drag no capture is held, so the release is left to others.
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
    // Events can arrive without any motion of the pointer. Letting them hover would pull the
    // selection back under a resting pointer while the player uses the keys.
    const bool bMoved = std::abs(Delta.X) > 0.0001 || std::abs(Delta.Y) > 0.0001;
    if (GVordelUITestMouseLock || (DragRow == -1 && !bMoved))
    {
        return FReply::Unhandled();
    }
    // A drag reports the event as handled, while mere hovering leaves it open to others.
    HoverAt(ToLocal(MyGeometry, MouseEvent.GetScreenSpacePosition()), MyGeometry.GetLocalSize());
    return DragRow != -1 ? FReply::Handled() : FReply::Unhandled();
}

int32 SVordelUIScreen::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                               const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                               int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    // The key set is shared with the menu painting, so it has to be in place before PaintScreen
    // runs.
    GVordelMenuKeys = F ? F->GetMenuKeys() : 0;
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    // Size and geometry are mutable because painting is const; they record where the screen lay
    // when it was last drawn.
    LastPaintSize = AllottedGeometry.GetLocalSize();
    LastGeometry = AllottedGeometry;
    PaintScreen(Context, LastPaintSize, FPlatformTime::Seconds());
    // Returns the highest layer reached, so that whatever follows can be drawn above it.
    return Context.LayerId;
}

FVordelPlainSpace::FVordelPlainSpace(FVector2D LocalSize)
{
    // The factor is rounded down, so the canvas fits the window, and never falls below 1. At 2560
    // x 1440 it fits 6.67 times: the factor is 6, Scale 1.2 and Size about 2133 x 1200 units.
    const double Fit = std::min(LocalSize.X / 384.0, LocalSize.Y / 216.0);
    Scale = static_cast<float>(std::max(1.0, std::floor(Fit))) / 5.f;
    Size = LocalSize * (1.0 / Scale);
}

// Names the page in front. The flags are tested from the topmost page down, because a lower page's
// flag stays set while another lies over it. GetActiveMenu and GoBack use the same order and have
// to be changed together with this.
FName SVordelUIPagedScreen::GetPageName() const
{
    if (bConfirmOpen)
    {
        return "Confirm";
    }
    if (bBindingsOpen)
    {
        return "Bindings";
    }
    if (bControlsOpen)
    {
        return "Controls";
    }
    return bSettingsOpen ? FName("Settings") : GetMainPageName();
}

FVordelMenu* SVordelUIPagedScreen::GetActiveMenu()
{
    // The confirmation comes first, so no key can reach the rows of the page beneath it while the
    // question is open.
    if (bConfirmOpen)
    {
        return &ConfirmMenu;
    }
    if (bBindingsOpen)
    {
        return &BindingsMenu;
    }
    if (bControlsOpen)
    {
        return &ControlsMenu;
    }
    return bSettingsOpen ? &SettingsMenu : &MainMenu;
}

// Closes one layer per call. With the bindings open over the settings, the first call returns to
// the settings and the second to the main menu; the next one is left to GoBackFromMain.
void SVordelUIPagedScreen::GoBack()
{
    if (bConfirmOpen)
    {
        bConfirmOpen = false;
    }
    else if (bBindingsOpen)
    {
        bBindingsOpen = false;
    }
    else if (bSettingsOpen || bControlsOpen)
    {
        bSettingsOpen = false;
        bControlsOpen = false;
    }
    else
    {
        GoBackFromMain();
        return;
    }
    // Starting the page clock again makes the page that comes back fade in like a newly opened
    // one.
    PageChangeTime = FPlatformTime::Seconds();
    AVordelUIDirector::PlayUISound("ui_back");
}

// Rebuilds the settings when the secrets were unlocked or locked since the last build.
// BuildSettingsPages updates bSecretsShown, so the next call finds nothing to do.
void SVordelUIPagedScreen::RefreshItems()
{
    const UVordelFlowSubsystem* F = Flow.Get();
    if (!F || F->AreSecretsUnlocked() == bSecretsShown)
    {
        return;
    }
    BuildSettingsPages();
    // bSecretsShown already holds the new state here. After an unlock the selection jumps to the
    // Art style row, if there is one; after a lock it stays where the rebuild left it.
    if (bSecretsShown && SettingsMenu.SelectByLabel("Art style"))
    {
        SettingsMenu.LastMoveTime = FPlatformTime::Seconds();
    }
}

// The bindings can hold back input, and the mouse must then neither move the selection nor click a
// row. Missing bindings block nothing.
bool SVordelUIPagedScreen::IsMouseBlocked() const
{
    const UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(Director.Get());
    return Bindings && Bindings->IsInputBlocked();
}

void SVordelUIPagedScreen::HoverAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    if (IsMouseBlocked())
    {
        return;
    }
    // The base class compares the point with the menu's boxes directly, so it has to be brought
    // into plain units when the plain look was painted last.
    SVordelUIScreen::HoverAt(bPaintedPlain ? FVordelPlainSpace(LocalSize).FromLocal(LocalPoint) : LocalPoint,
                             LocalSize);
}

bool SVordelUIPagedScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    if (IsMouseBlocked())
    {
        return false;
    }
    return SVordelUIScreen::ClickAt(
        bPaintedPlain ? FVordelPlainSpace(LocalSize).FromLocal(LocalPoint) : LocalPoint, LocalSize);
}

void SVordelUIPagedScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                       double Seconds) const
{
    FVordelUIKit* Kit = GetReadyKit();
    // Remembered for the mouse and the item points, which have to use the units of this paint.
    // Without a geometry the kit canvas cannot be set up, so the plain look is used even with a
    // ready kit.
    bPaintedPlain = Kit == nullptr || Context.Geometry == nullptr;
    if (!bPaintedPlain)
    {
        FVordelKitPainter Painter;
        VordelUIKit::BeginPaint(Painter, Context, Kit, *Context.Geometry, 384, 216);
        PaintKit(Painter, Seconds);
        return;
    }
    PaintInPlainSpace(Context, LocalSize,
                      [&](FVordelUIPaintContext& Plain, FVector2D Size)
                      { PaintPlain(Plain, Size, Seconds); });
}

FVector2D SVordelUIPagedScreen::GetItemPointAt(int32 Index, float Fraction, FVector2D LocalSize) const
{
    if (!bPaintedPlain)
    {
        return SVordelUIScreen::GetItemPointAt(Index, Fraction, LocalSize);
    }
    const FVordelPlainSpace Space(LocalSize);
    // The base answers in plain units, given the plain size for its fallback, and the result is
    // then scaled back to local ones.
    return Space.ToLocal(SVordelUIScreen::GetItemPointAt(Index, Fraction, Space.Size));
}

FVector2D SVordelUIPagedScreen::GetItemPosition(int32 Index, FVector2D LocalSize) const
{
    if (!bPaintedPlain)
    {
        return SVordelUIScreen::GetItemPosition(Index, LocalSize);
    }
    const FVordelPlainSpace Space(LocalSize);
    // The same way back to local units as for GetItemPointAt, so that a click at the returned
    // point passes through ClickAt and lands on the row.
    return Space.ToLocal(SVordelUIScreen::GetItemPosition(Index, Space.Size));
}

// Fills the settings and bindings lists from scratch. The selected labels are read before the
// lists are cleared and looked up afterwards, so the player stays on the same row even when new
// rows have moved it.
void SVordelUIPagedScreen::BuildSettingsPages()
{
    const UVordelFlowSubsystem* F = Flow.Get();
    bSecretsShown = F && F->AreSecretsUnlocked();
    const std::string SettingsLabel = SettingsMenu.GetSelectedLabel();
    const std::string BindingsLabel = BindingsMenu.GetSelectedLabel();
    SettingsMenu.Items.clear();
    BindingsMenu.Items.clear();
    // The deeds hold this pointer, which is sound as long as they stay in menus that belong to
    // this screen.
    VordelUIMenus::AddSettingsRows(
        SettingsMenu.Items, Flow, bSecretsShown, [this] { OpenBindings(); }, [this] { AskRestart(); });
    VordelUIMenus::AddKeyBindingRows(BindingsMenu.Items, Director, bSecretsShown, [this] { GoBack(); });
    // The screen's own rows go in before Back, which keeps Back the last row.
    AddOwnSettingsRows();
    AddPageAction(SettingsMenu, "Back", FName(), [this] { GoBack(); });
    SettingsMenu.SelectByLabel(SettingsLabel);
    BindingsMenu.SelectByLabel(BindingsLabel);
}

// Called once at the end of a derived constructor, after InitOwners and the main rows. The confirm
// and controls rows are only added here and never cleared, so a second call would double them.
void SVordelUIPagedScreen::BuildSharedPages()
{
    SettingsMenu.RowHeight = 56.f;
    SettingsMenu.RowWidth = 760.f;
    SettingsMenu.bCentredRows = false;
    BuildSettingsPages();
    // The last argument is a test that holds only while the question is open and has been painted
    // at least once, so the rows can tell whether the player has had the chance to read it.
    VordelUIMenus::AddRestartConfirmRows(
        ConfirmMenu.Items, Flow, [this] { GoBack(); }, [this] { return bConfirmOpen && bConfirmPainted; });
    ControlsMenu.Items.push_back(VordelUIMenus::MakeLookRow(Flow));
    AddPageAction(ControlsMenu, "Key bindings", "ui_menu_select", [this] { OpenBindings(); });
    AddPageAction(ControlsMenu, "Back", FName(), [this] { GoBack(); });
}

// Starts at the first row each time; both clocks begin together so that the page and its row
// highlight animate from now.
void SVordelUIPagedScreen::OpenSettings()
{
    bSettingsOpen = true;
    SettingsMenu.Selected = 0;
    PageChangeTime = SettingsMenu.LastMoveTime = FPlatformTime::Seconds();
}

void SVordelUIPagedScreen::OpenControls()
{
    bControlsOpen = true;
    // Opens with the last row, Back, selected. The lower limit of 0 covers an empty list.
    ControlsMenu.Selected = std::max(static_cast<int32>(ControlsMenu.Items.size()) - 1, 0);
    PageChangeTime = ControlsMenu.LastMoveTime = FPlatformTime::Seconds();
}

// The flags of the settings or controls page are left set, so that going back returns to the page
// the bindings were opened from.
void SVordelUIPagedScreen::OpenBindings()
{
    bBindingsOpen = true;
    BindingsMenu.Selected = 0;
    PageChangeTime = BindingsMenu.LastMoveTime = FPlatformTime::Seconds();
}

void SVordelUIPagedScreen::AskRestart()
{
    bConfirmOpen = true;
    // Cleared on each opening, because a paint from an earlier visit must not count as the player
    // having seen this question.
    bConfirmPainted = false;
    ConfirmMenu.Selected = 0;
    PageChangeTime = ConfirmMenu.LastMoveTime = FPlatformTime::Seconds();
}

FVordelUIKit* SVordelUIPagedScreen::GetReadyKit() const
{
    return ReadyKitOf(*this);
}

bool SVordelUIPagedScreen::HasReadyKit() const
{
    return GetReadyKit() != nullptr;
}

// Paints the page in front and returns true, or returns false when no page is open, which tells
// the caller to paint its main menu.
bool SVordelUIPagedScreen::PaintKitPage(FVordelKitPainter& Painter, double Seconds) const
{
    if (bConfirmOpen)
    {
        VordelUIKit::PaintRestartConfirmPage(Painter, ConfirmMenu, Seconds);
        // Set after the page was drawn; the confirm rows look at it through the test given in
        // BuildSharedPages.
        bConfirmPainted = true;
    }
    else if (bBindingsOpen)
    {
        VordelUIKit::PaintBindingsPage(Painter, BindingsMenu, Director.Get(), Seconds);
    }
    else if (bControlsOpen)
    {
        VordelUIKit::PaintControlsPage(Painter, ControlsMenu, Seconds);
    }
    else if (bSettingsOpen)
    {
        VordelUIKit::PaintSettingsPage(Painter, SettingsMenu, Seconds);
    }
    else
    {
        return false;
    }
    return true;
}

// The counterpart of PaintKitPage for plain units, with the same meaning of the result. Alpha
// carries the caller's fade.
bool SVordelUIPagedScreen::PaintPlainPage(FVordelUIPaintContext& Context, FVector2D Size, double Seconds,
                                          float Alpha) const
{
    if (bConfirmOpen)
    {
        VordelUIKit::PaintPlainRestartConfirmPage(Context, Size, ConfirmMenu, Seconds, Alpha);
        bConfirmPainted = true;
    }
    else if (bBindingsOpen)
    {
        VordelUIKit::PaintPlainBindingsPage(Context, Size, BindingsMenu, Director.Get(), Seconds, Alpha);
    }
    else if (bSettingsOpen)
    {
        VordelUIKit::PaintPlainSettingsPage(Context, Size, SettingsMenu, Seconds, Alpha);
    }
    else if (bControlsOpen)
    {
        VordelUIKit::PaintPlainControlsPage(Context, Size, ControlsMenu, Seconds, Alpha);
    }
    else
    {
        return false;
    }
    return true;
}

// Activate plays Sound before it runs the deed. Rows whose deed plays its own sound, such as
// Continue or GoBack, are therefore added with an empty FName.
void SVordelUIPagedScreen::AddPageAction(FVordelMenu& Menu, const std::string& Label, FName Sound,
                                         std::function<void()> Deed)
{
    FVordelMenuItem Item;
    Item.Label = Label;
    Item.Sound = Sound;
    Item.OnActivate = std::move(Deed);
    Menu.Items.push_back(std::move(Item));
}

SVordelUITitleScreen::SVordelUITitleScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
    AddPageAction(MainMenu, "Continue — Miravo IV: The Drumel", FName(), [this] { Continue(); });
    // The deed is an empty function, so the row can be selected and pressed but does nothing.
    // RefreshItems counts on this being row 1, so rows must not be put in above it.
    AddPageAction(MainMenu, FakeRecordLabel, FName(), [] {});
    MainMenu.Items.back().bAltColours = true;
    MainMenu.Items.back().LabelText = [this] { return GetFakeRecordText(); };
    AddPageAction(MainMenu, "New Game — Empty", FName(), [] {});
    MainMenu.Items.back().bAltColours = true;
    AddPageAction(MainMenu, "Settings", "ui_menu_select", [this] { OpenSettings(); });
    // Decided once, when the screen is built. InitOwners must have run by then, since the kit is
    // reached through the flow.
    if (HasReadyKit())
    {
        AddPageAction(MainMenu, "Controls", "ui_menu_select", [this] { OpenControls(); });
    }
    AddPageAction(MainMenu, "Quit", "ui_menu_select",
                  [this]
                  {
                      if (UVordelFlowSubsystem* F = Flow.Get())
                      {
                          F->QuitGame();
                      }
                  });
    BuildSharedPages();
}

// Starts the first record, unless a contract is still pending; then the refusal is opened instead
// and nothing is played. Without a director the refusal cannot be shown and play starts at once.
void SVordelUITitleScreen::Continue()
{
    UVordelFlowSubsystem* F = Flow.Get();
    if (!F)
    {
        return;
    }
    AVordelUIDirector* D = Director.Get();
    if (F->bContractPending && D)
    {
        // The abandoned contract is owed first; the next press plays.
        D->OpenContractRefusal();
        return;
    }
    AVordelUIDirector::PlayUISound("ui_start_game");
    F->PlaySlot(0);
}

void SVordelUITitleScreen::AddOwnSettingsRows()
{
    AddPageAction(SettingsMenu, "Reset records", FName(), [this] { ResetRecords(); });
    // This reference holds until another row is added to the list, so it is used up before the
    // function returns.
    FVordelMenuItem& Row = SettingsMenu.Items.back();
    Row.Gap = 4;
    Row.Description = "Puts the records back as they were on the first day.";
    Row.LabelText = [this]
    {
        // The label is worked out at each display, so the warning disappears by itself when the
        // time runs out. The test mirrors the one in ResetRecords.
        const bool bArmed = FPlatformTime::Seconds() - ResetArmedTime < ResetArmSeconds;
        return std::string(bArmed ? "Press again to erase the record" : "Reset records");
    };
}

// Takes two presses. The first arms the row, and a second one less than 4 s later resets; at 4 s
// or later a press counts as a first one again.
void SVordelUITitleScreen::ResetRecords()
{
    const double Now = FPlatformTime::Seconds();
    if (Now - ResetArmedTime >= ResetArmSeconds)
    {
        ResetArmedTime = Now;
        AVordelUIDirector::PlayUISound("ui_error");
        return;
    }
    if (UVordelFlowSubsystem* F = Flow.Get())
    {
        F->ResetRecords();
    }
    // A time far in the past disarms the row, so the next press has to arm it anew.
    ResetArmedTime = -1000.0;
    // A negative start means that the fake record is whole, which lets RefreshItems dissolve it
    // once more.
    DissolveStartTime = -1.0;
    AVordelUIDirector::PlayUISound("ui_menu_select");
}

// Besides the shared rebuild, this starts the fake record's dissolve once the player has rested on
// its row for DissolveDelay.
void SVordelUITitleScreen::RefreshItems()
{
    SVordelUIPagedScreen::RefreshItems();
    const double Now = FPlatformTime::Seconds();
    const bool bResting = MainMenu.Selected == 1 && !bSettingsOpen && !bControlsOpen &&
                          Now - std::max(MainMenu.LastMoveTime, OpenedAt) >= DissolveDelay;
    // After the start time is set this cannot run again until ResetRecords clears it, so the two
    // sounds play once.
    if (DissolveStartTime < 0.0 && bResting)
    {
        DissolveStartTime = Now;
        AVordelUIDirector::PlayUISound("ui_slot_dissolve");
        AVordelUIDirector::PlayUISound("reality_glitch_tick");
    }
}

// Replaces the label's characters with dots from the end towards the start and keeps blanks as
// blanks, so the word's shape remains.
std::string SVordelUITitleScreen::GetFakeRecordText() const
{
    const std::string Label = FakeRecordLabel;
    const std::string Tail = " — · · · · ·";
    if (DissolveStartTime < 0.0)
    {
        return Label + Tail;
    }
    const int32 N = static_cast<int32>(Label.size());
    const double Elapsed = FPlatformTime::Seconds() - DissolveStartTime;
    // Adding 1 makes the last character go at once. Halfway through, 6 of the 10 characters are
    // gone and Mira remains, followed by dots in place of the rest. The floor of 0.05 s guards the
    // division.
    const int32 Gone =
        FMath::Clamp(FMath::FloorToInt(Elapsed / std::max(DissolveSeconds, 0.05f) * N) + 1, 0, N);
    std::string Text = Label.substr(0, N - Gone);
    for (int32 I = N - Gone; I < N; ++I)
    {
        // The dot takes more than one byte, so positions are counted in Label and not in the
        // growing Text.
        Text += Label[I] == ' ' ? " " : "·";
    }
    return Text + Tail;
}

void SVordelUITitleScreen::PaintKit(FVordelKitPainter& P, double Seconds) const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    // Reduced effects hold the animated pictures on their first frame and leave out the twinkling
    // and the sheen.
    const bool bStill = F && F->IsReducedEffects();
    const int32 Ox = P.CanvasOffsetX;
    const int32 Oy = P.CanvasOffsetY;
    const int32 W = P.CanvasWidth;
    const int32 H = P.CanvasHeight;
    const FLinearColor White = FLinearColor::White;

    const FVordelKitPicture* Sheet = VordelUIKit::GetPicture(*P.Kit, "backdrop_blossom_shore_sheet");
    // The sheet must hold at least one whole frame of 480 x 270; otherwise the still backdrop
    // takes its place.
    if (Sheet && Sheet->Width >= 480 && Sheet->Height >= 270)
    {
        // The fill lies under the frame because the canvas can be larger than the picture. It
        // reaches one pixel past each edge.
        VordelUIKit::FillKitRect(P, -1, -1, W + 2, H + 2, VordelUIKit::SrgbColor(0x07060F));
        // The clock is folded at an hour, which keeps the frame number small however long the game
        // runs.
        const int32 Frame =
            bStill ? 0 : FMath::FloorToInt(BackdropFramesPerSecond * std::fmod(Seconds, 3600.0));
        VordelUIKit::DrawSheetFrame(P, "backdrop_blossom_shore_sheet", 480, 270, Frame, (W - 480) / 2,
                                    (H - 270) / 2, White);
    }
    else
    {
        VordelUIKit::DrawBackdrop(P, White);
        if (!bStill)
        {
            VordelUIKit::DrawTwinkleStars(P, Seconds);
        }
    }
    if (bSettingsOpen || bControlsOpen)
    {
        // The backdrop darkens over 0.2 s after a page change, starting from undimmed each time.
        const float Dim =
            DimAlpha * FMath::SmoothStep01(static_cast<float>(5.0 * (Seconds - PageChangeTime)));
        VordelUIKit::FillKitRect(P, -1, -1, W + 2, H + 2, VordelUIKit::SrgbColor(0x07060F, Dim));
    }
    // With a page open the title's own rows and logo are not drawn at all, so nothing shows
    // through from beneath.
    if (!PaintKitPage(P, Seconds))
    {
        const int32 Emblem = bStill ? 0 : FMath::FloorToInt(10.0 * std::fmod(Seconds, 840.0));
        VordelUIKit::DrawSheetFrame(P, "ui/emblem/emblem_anim_sheet", 40, 40, Emblem, Ox + 172, Oy + 3,
                                    White);
        // Counts at 32 steps a second within a cycle of 7 s. The steps 0 to 51 give the frames 0
        // to 25, two steps each, so the sheen passes in about 1.6 s and the still logo fills the
        // rest.
        const int32 Sheen = FMath::FloorToInt(32.0 * std::fmod(Seconds, 7.0));
        if (!bStill && Sheen <= 51)
        {
            VordelUIKit::DrawSheetFrame(P, "logo/orvalinde_sheen_sheet", 240, 36, Sheen / 2, Ox + 72, Oy + 34,
                                        White);
        }
        else
        {
            VordelUIKit::DrawPictureAt(P, "logo/orvalinde", Ox + 72, Oy + 34, White);
        }
        VordelUIKit::DrawPictureAt(P, "ui/divider/divider", Ox + 100, Oy + 68, White);
        VordelUIKit::DrawMenuRows(P, MainMenu, Ox + 192, Oy + 97, 13, 0, Seconds, 0);
        VordelUIKit::DrawPixelText(P, 1, "“What is a name, if not a shape someone else has chosen for you?”",
                                   Ox + 192, Oy + 185, VordelUIKit::SrgbColor(0x7D82A6), 0, true);
        VordelUIKit::DrawKeyHints(P, Ox + 192, Oy + 201,
                                  {{{"ui/keycaps/w", "ui/keycaps/s"}, "Select"},
                                   {{"ui/keycaps/enter"}, "Confirm"},
                                   {{"ui/keycaps/esc"}, "Back"}});
    }
    // Without a flow there is no setting to ask, and the vignette is shown.
    if (!F || F->IsDreamVignetteEnabled())
    {
        VordelUIKit::DrawCornerPicture(P, "ui/vignette", 1.f);
    }
}

void SVordelUITitleScreen::PaintPlain(FVordelUIPaintContext& C, FVector2D Size, double Seconds) const
{
    const double W = Size.X;
    const double H = Size.Y;
    const float T = static_cast<float>(Seconds - OpenedAt);
    const FLinearColor Bright = VordelUIKit::SrgbColor(0xECEEF6);
    UVordelFlowSubsystem* F = Flow.Get();

    VordelUIKit::DrawSkyGradient(C, Size);
    const TSharedPtr<FSlateBrush> Backdrop = F ? F->LoadPicture("title_bg") : nullptr;
    if (Backdrop)
    {
        VordelUIKit::DrawCoverBrush(C, Backdrop.get(), FVector2D(0, 0), Size, FLinearColor::White);
        // The picture is darkened towards the bottom, and two soft bands lie behind the title and
        // the rows so that light text stands out.
        VordelUIKit::DrawVerticalGradient(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(0.30f),
                                          VordelUIKit::ScreenInkColor(0.78f));
        VordelUIKit::DrawSoftBand(C, FVector2D(W / 2, 0.3 * H), FVector2D(700, 0.24 * H),
                                  VordelUIKit::ScreenInkColor(0.66f));
        VordelUIKit::DrawSoftBand(C, FVector2D(W / 2, 0.7 * H),
                                  FVector2D(bSettingsOpen ? 640 : 430, 0.26 * H),
                                  VordelUIKit::ScreenInkColor(0.80f));
    }
    else
    {
        VordelUIKit::DrawHalfSun(C, FVector2D(W / 2, 0.5 * H), static_cast<float>(0.43 * H), 1.f, Seconds);
    }
    VordelUIKit::DrawEmbers(C, Size, Seconds, 1.f);
    VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::ScreenInkColor(0.9f), static_cast<float>(0.24 * H));

    // The product of two fades: one from 0.5 s to 1.1 s after the opening, and one of 0.25 s after
    // each page change. The rows are therefore fully visible only when both are done.
    const float Fade = FMath::SmoothStep01((T - 0.5f) * 1.6666666f) *
                       FMath::SmoothStep01(static_cast<float>(4.0 * (Seconds - PageChangeTime)));
    // A page replaces the title word and rows; the early return keeps them from being painted
    // behind it.
    if (IsPageOpen())
    {
        const float Dim =
            DimAlpha * FMath::SmoothStep01(static_cast<float>(5.0 * (Seconds - PageChangeTime)));
        VordelUIKit::FillRect(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(Dim));
        PaintPlainPage(C, Size, Seconds, Fade);
        return;
    }
    // The title word, cut by a slash every 8.5 s.
    const double G = 0.275 * H;
    // Adding 3 to the clock shifts the cycle. Within the first half second of each cycle Cut
    // follows half a sine wave: 0 at the start, 5 units at 0.25 s and 0 again at 0.5 s.
    const double Phase = std::fmod(Seconds + 3.0, 8.5);
    const double Cut = Phase < 0.5 ? 5.0 * std::sin(2.0 * Pi * Phase) : 0.0;
    C.Opacity = FMath::SmoothStep01(T / 0.9f);
    VordelUIKit::DrawSplitText(
        C, "VORDEL", VordelUIKit::GetKitFont(118.f, 150), FVector2D(W / 2, G), Bright,
        static_cast<float>(Cut),
        Bright.CopyWithNewOpacity(0.8f * FMath::Clamp(static_cast<float>(0.2 * Cut), 0.f, 1.f)));
    if (Phase <= 0.55)
    {
        // The slash takes 0.55 s, a little longer than the split of the word, and V is the share
        // of it that has passed.
        const double V = Phase / 0.55;
        const float Wave = static_cast<float>(std::sin(Pi * V));
        // Travels 840 units, from 420 left of the middle to 420 right of it, fast at first. At V =
        // 0.5 it has already covered 87.5 percent.
        const double X0 = (1.0 - std::pow(1.0 - V, 3.0)) * 840.0 + W / 2 - 420.0;
        // A strong middle stroke is flanked by two fainter ones 16 units away.
        for (int32 I = -1; I <= 1; ++I)
        {
            const double X = X0 + 16.0 * I;
            VordelUIKit::DrawLine(C, FVector2D(X + 34, G - 92), FVector2D(X - 34, G + 92),
                                  Bright.CopyWithNewOpacity(Wave * (I == 0 ? 0.85f : 0.45f)),
                                  I == 0 ? 2.f : 1.2f);
        }
    }

    // The subtitle between two rules that grow out from it, fading in with the word.
    const FSlateFontInfo SubFont = VordelUIKit::GetKitFont(27.f, 520);
    const std::string Subtitle = "DIRECTOR'S CUT";
    const double SubY = G + 112;
    // Measured ahead of the drawing, because the rules and diamonds on both sides are set from
    // half the text's width.
    const double HalfSub = VordelUIKit::MeasureText(Subtitle, SubFont).X / 2;
    VordelUIKit::DrawText(C, Subtitle, SubFont, FVector2D(W / 2, SubY), VordelUIKit::ScreenGoldColor(), 0.5f,
                          0.5f);
    const float Grow = FMath::Clamp((T - 0.3f) * 1.25f, 0.f, 1.f);
    // This is 190 times 3g² - 2g³ with Grow as g, so the rules start and end gently and reach 190
    // units 1.1 s after the opening.
    const double Rule = (570.0 - 380.0 * Grow) * Grow * Grow;
    const FLinearColor RuleColor = VordelUIKit::SrgbColor(0x8C6F3A);
    if (Rule > 0.0)
    {
        // The left rule's start moves as it gets longer, so both rules grow outwards from the
        // subtitle.
        VordelUIKit::FillRect(C, FVector2D(W / 2 - HalfSub - 34 - Rule, SubY - 0.5), FVector2D(Rule, 1),
                              RuleColor);
        VordelUIKit::FillRect(C, FVector2D(W / 2 + HalfSub + 34, SubY - 0.5), FVector2D(Rule, 1), RuleColor);
    }
    VordelUIKit::DrawDiamond(C, FVector2D(W / 2 - HalfSub - 34, SubY), 4.f, VordelUIKit::ScreenGoldColor());
    VordelUIKit::DrawDiamond(C, FVector2D(W / 2 + HalfSub + 34, SubY), 4.f, VordelUIKit::ScreenGoldColor());
    C.Opacity = 1.f;

    VordelUIKit::DrawMenuList(MainMenu, C, FVector2D(W / 2 - MainMenu.RowWidth / 2, 0.565 * H + 16), Seconds,
                              Fade);
    C.Opacity = FMath::SmoothStep01((T - 0.8f) * 1.6666666f);
    VordelUIKit::DrawFooter(C, Size, MenuFooter);
    C.Opacity = 1.f;
}

SVordelUIIntroScreen::SVordelUIIntroScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
}

// Leaves the intro once. Keys, clicks and the automatic advance all come here, and a refused call
// changes nothing, so a later one can still succeed.
void SVordelUIIntroScreen::ActivateSelection()
{
    UVordelFlowSubsystem* F = Flow.Get();
    if (bAdvanced || GetAge() < MinPressSeconds || !F || F->IsTransitioning())
    {
        return;
    }
    // Set before CompleteScene, so that a second press during the change does nothing.
    bAdvanced = true;
    AVordelUIDirector::PlayUISound("ui_menu_select");
    F->CompleteScene();
}

// Runs again and again while the card is shown: it starts the music change once after 0.55 s and
// advances by itself after AutoAdvanceSeconds.
void SVordelUIIntroScreen::RefreshItems()
{
    if (!bMusicStarted && GetAge() >= 0.55f)
    {
        // Marked as done before the audio is looked up, so a missing world or audio object is not
        // tried again.
        bMusicStarted = true;
        // The world is reached step by step through the engine and its viewport, and each step can
        // be missing.
        UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
        UWorld* World = Viewport ? Viewport->GetWorld() : nullptr;
        if (UVordelAudio* Audio = World ? UVordelAudio::Get(World) : nullptr)
        {
            Audio->StopLoop("music_title_loop", 2.5f);
            Audio->PlayCue(World, "motif_three_note_boss");
        }
    }
    if (GetAge() >= AutoAdvanceSeconds)
    {
        // Going through ActivateSelection keeps its tests. If a transition is running, the next
        // refresh tries again.
        ActivateSelection();
    }
}

// The place of the click does not matter. It counts as handled even when it comes too early to
// advance.
bool SVordelUIIntroScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    ActivateSelection();
    return true;
}

std::string SVordelUIIntroScreen::GetRecordName() const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    const UVordelFlowSlotSave* Record = F ? F->GetSlot(F->GetCurrentSlot()) : nullptr;
    return Record && !Record->RecordName.empty() ? Record->RecordName : std::string("THE NAMELESS");
}

std::string SVordelUIIntroScreen::GetLoadingText(double Seconds) const
{
    // The number of dots changes every 0.4 s: one, two, three, then one again. The lower limit of
    // 1 below covers a clock before the opening, where the remainder could be negative.
    const int32 Dots = FMath::FloorToInt(2.5 * (Seconds - OpenedAt)) % 3 + 1;
    return "Loading" + std::string(static_cast<size_t>(std::max(Dots, 1)), '.');
}

void SVordelUIIntroScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                       double Seconds) const
{
    const float T = static_cast<float>(Seconds - OpenedAt);
    const float Fade = FMath::SmoothStep01(2.5f * T);
    const std::string Name = GetRecordName();
    const std::string Loading = GetLoadingText(Seconds);
    FVordelUIKit* Kit = ReadyKitOf(*this);
    // The kit canvas needs a geometry to be laid out on, so both are required; otherwise the plain
    // painting below is used.
    if (Kit && Context.Geometry)
    {
        const UVordelFlowSubsystem* F = Flow.Get();
        const bool bStill = F && F->IsReducedEffects();
        const FLinearColor White = FLinearColor::White;
        FVordelKitPainter P;
        VordelUIKit::BeginPaint(P, Context, Kit, *Context.Geometry, 384, 216);
        const int32 Ox = P.CanvasOffsetX;
        const int32 Oy = P.CanvasOffsetY;
        VordelUIKit::DrawBrush(P, VordelUIKit::GetWhiteBrush(), -1, -1, P.CanvasWidth + 2, P.CanvasHeight + 2,
                               VordelUIKit::SrgbColor(0x0D102C));
        P.Opacity = Fade;
        const int32 Emblem = bStill ? 0 : FMath::FloorToInt(10.0 * std::fmod(Seconds, 840.0));
        VordelUIKit::DrawSheetFrame(P, "ui/emblem/emblem_anim_sheet", 40, 40, Emblem, Ox + 172, Oy + 44,
                                    White);
        // Unlike on the title, the sheen runs once. It is negative for the first half second, when
        // the still logo is shown, and ends about 1.6 s later.
        const int32 Sheen = FMath::FloorToInt(32.0 * (T - 0.5));
        if (!bStill && Sheen >= 0 && Sheen <= 51)
        {
            VordelUIKit::DrawSheetFrame(P, "logo/orvalinde_sheen_sheet", 240, 36, Sheen / 2, Ox + 72, Oy + 88,
                                        White);
        }
        else
        {
            VordelUIKit::DrawPictureAt(P, "logo/orvalinde", Ox + 72, Oy + 88, White);
        }
        if (bStill)
        {
            VordelUIKit::DrawPictureAt(P, "ui/divider/divider", Ox + 100, Oy + 130, White);
        }
        else
        {
            // 45 frames at 16 a second make a loop of about 2.8 s.
            VordelUIKit::DrawSheetFrame(P, "ui/divider/divider_glint_sheet", 184, 11,
                                        FMath::FloorToInt(16.0 * T) % 45, Ox + 100, Oy + 130, White);
        }
        VordelUIKit::DrawPixelText(P, 0, Name, Ox + 192, Oy + 148, VordelUIKit::CreamColor(), 0, true);
        // The word stays put while its dots come and go.
        const int32 Full = VordelUIKit::MeasurePixelText(P, 1, "Loading...");
        VordelUIKit::DrawPixelText(P, 1, Loading, Ox + 192 - Full / 2, Oy + 164, VordelUIKit::DuskColor(), -1,
                                   true);
        // Put back to full before the vignette, which is thus there from the first frame while the
        // contents fade in.
        P.Opacity = 1.f;
        VordelUIKit::DrawCornerPicture(P, "ui/vignette", 1.f);
        return;
    }
    PaintInPlainSpace(
        Context, LocalSize,
        [&](FVordelUIPaintContext& C, FVector2D Size)
        {
            const double W = Size.X;
            const double H = Size.Y;
            VordelUIKit::DrawSkyGradient(C, Size);
            VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::ScreenInkColor(0.92f),
                                      static_cast<float>(0.26 * H));
            C.Opacity = Fade;
            VordelUIKit::DrawText(C, Name, VordelUIKit::GetKitFont(40.f, 160), FVector2D(W / 2, H / 2 - 20),
                                  VordelUIKit::SrgbColor(0xECEEF6), 0.5f, 0.5f);
            const float A = FMath::Clamp(1.25f * T, 0.f, 1.f);
            // The length is 180 times 3A² - 2A³ and is reached after 0.8 s.
            VordelUIKit::DrawOrnamentRule(C, FVector2D(W / 2, H / 2 + 20), (540.f - 360.f * A) * A * A,
                                          VordelUIKit::ScreenGoldColor(0.9f), 1.f);
            VordelUIKit::DrawText(C, Loading, VordelUIKit::MakeFont(18.f, "Italic", 60),
                                  FVector2D(W / 2, H / 2 + 52), VordelUIKit::SrgbColor(0xA29FB8), 0.5f, 0.5f);
            C.Opacity = 1.f;
        });
}

SVordelUISaveSlotsScreen::SVordelUISaveSlotsScreen(UVordelFlowSubsystem* InFlow,
                                                   AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
    // Takes the time that InitOwners has just set, so the first card is emphasised from the
    // opening on.
    SelectionTime = OpenedAt;
}

// Clamps to the cards and BACK, then reacts to a real change alone. SelectionTime is what
// GetEmphasis measures from, so setting it restarts the highlight.
void SVordelUISaveSlotsScreen::SetSelected(int32 Entry)
{
    Entry = FMath::Clamp(Entry, 0, BackEntry);
    if (Entry == Selected)
    {
        return;
    }
    Selected = Entry;
    SelectionTime = FPlatformTime::Seconds();
    AVordelUIDirector::PlayUISound("ui_menu_move");
}

void SVordelUISaveSlotsScreen::MoveSelection(int32 Dx, int32 Dy)
{
    if (Dy != 0)
    {
        // Four entries wrap round: down from BACK, 4 becomes 0, and up from the first card, -1
        // becomes 3.
        SetSelected(Wrap(Selected + Dy, BackEntry + 1));
    }
}

// BACK is dealt with before the flow is looked up, because GoBack makes its own tests. For a card
// the slot must exist before it is played.
void SVordelUISaveSlotsScreen::ActivateSelection()
{
    if (!IsInputReady())
    {
        return;
    }
    if (Selected == BackEntry)
    {
        GoBack();
        return;
    }
    UVordelFlowSubsystem* F = Flow.Get();
    if (!F)
    {
        return;
    }
    if (!F->GetSlot(Selected))
    {
        AVordelUIDirector::PlayUISound("ui_error");
        return;
    }
    AVordelUIDirector::PlayUISound("ui_save_slot_select");
    F->PlaySlot(Selected);
}

void SVordelUISaveSlotsScreen::GoBack()
{
    UVordelFlowSubsystem* F = Flow.Get();
    // Asked before the sound, so a press that comes too early stays silent.
    if (!IsInputReady() || !F)
    {
        return;
    }
    AVordelUIDirector::PlayUISound("ui_back");
    F->ReturnToTitle();
}

std::string SVordelUISaveSlotsScreen::GetItemLabel() const
{
    if (Selected == BackEntry)
    {
        return "BACK";
    }
    const UVordelFlowSubsystem* F = Flow.Get();
    // SEALED is added only when a flow says that the slot is empty. Slots are counted from 0 here
    // but from 1 in the label.
    const bool bSealed = F && !F->GetSlot(Selected);
    return Str::Printf("SLOT %d%s", Selected + 1, bSealed ? " SEALED" : "");
}

// The point and the size are both in plain units, so callers convert first. It answers 0 to 2 for
// a card, 3 for BACK and -1 for a miss.
int32 SVordelUISaveSlotsScreen::HitTest(FVector2D Point, FVector2D Size)
{
    const FSlotLayout L(Size);
    for (int32 I = 0; I < BackEntry; ++I)
    {
        const double Top = L.CardTop(I);
        if (Point.X >= L.Left && Point.X <= L.Left + L.Width && Point.Y >= Top && Point.Y <= Top + CardHeight)
        {
            return I;
        }
    }
    const bool bOnBack = std::abs(Point.X - Size.X / 2) < 160 && std::abs(Point.Y - L.BackY()) < 30;
    return bOnBack ? BackEntry : -1;
}

void SVordelUISaveSlotsScreen::HoverAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    const FVordelPlainSpace Space(LocalSize);
    const int32 Entry = HitTest(Space.FromLocal(LocalPoint), Space.Size);
    // A miss is not passed on, because SetSelected would clamp -1 to the first card.
    if (Entry != -1)
    {
        SetSelected(Entry);
    }
}

bool SVordelUISaveSlotsScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    const FVordelPlainSpace Space(LocalSize);
    const int32 Entry = HitTest(Space.FromLocal(LocalPoint), Space.Size);
    if (Entry == -1)
    {
        return false;
    }
    SetSelected(Entry);
    ActivateSelection();
    // True means that an entry was hit, not that a record was started; the activation may have
    // been refused.
    return true;
}

// Expects an index from 0 to BackEntry and returns the entry's centre in local units, where
// HitTest finds it again after the conversion.
FVector2D SVordelUISaveSlotsScreen::GetItemPosition(int32 Index, FVector2D LocalSize) const
{
    const FVordelPlainSpace Space(LocalSize);
    const FSlotLayout L(Space.Size);
    const double Y = Index == BackEntry ? L.BackY() : L.CardTop(Index) + CardHeight / 2;
    return Space.ToLocal(FVector2D(Space.Size.X / 2, Y));
}

// Turns the stored scene name into the headline's second half. Any name not listed gives PROLOGUE.
std::string SVordelUISaveSlotsScreen::GetSceneTitle(const std::string& Scene)
{
    if (Str::EqualsIgnoreCase(Scene, "Prologue") || Str::EqualsIgnoreCase(Scene, "Boss"))
    {
        return "THE DRUMEL";
    }
    if (Str::EqualsIgnoreCase(Scene, "Tutorial"))
    {
        return "THE LESSON";
    }
    return Str::EqualsIgnoreCase(Scene, "Void") ? "THE VOID" : "PROLOGUE";
}

// Used for records that are neither the sample nor cleared. An unknown or empty scene gets the
// line about the curtain.
std::string SVordelUISaveSlotsScreen::GetSceneDescription(const std::string& Scene)
{
    if (Str::EqualsIgnoreCase(Scene, "Prologue"))
    {
        return PreexistingDescription;
    }
    if (Str::EqualsIgnoreCase(Scene, "Tutorial"))
    {
        return "A gentle lesson. Nothing here can hurt you.";
    }
    if (Str::EqualsIgnoreCase(Scene, "Void"))
    {
        return "Between cuts. The stage is not set yet.";
    }
    return Str::EqualsIgnoreCase(Scene, "Boss") ? "At the door of the last shelter."
                                                : "The curtain has not risen.";
}

float SVordelUISaveSlotsScreen::GetEmphasis(int32 Entry, double Seconds) const
{
    if (Entry != Selected)
    {
        return 0.f;
    }
    const float Grown = FMath::Clamp(static_cast<float>((Seconds - SelectionTime) / 0.22), 0.f, 1.f);
    // The cubic curve runs fast and then settles: a third of the way in time, about 0.07 s, the
    // result is already 0.70.
    return 1.f - std::pow(1.f - Grown, 3.f);
}

void SVordelUISaveSlotsScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                           double Seconds) const
{
    PaintInPlainSpace(
        Context, LocalSize,
        [&](FVordelUIPaintContext& C, FVector2D Size)
        {
            const double W = Size.X;
            const double H = Size.Y;
            const float T = static_cast<float>(Seconds - OpenedAt);
            UVordelFlowSubsystem* F = Flow.Get();
            PaintTitleBackdrop(C, Size, F, Seconds, 0.80f, 0.55f);

            C.Opacity = FMath::SmoothStep01(2.f * T);
            VordelUIKit::DrawText(C, "CHOOSE A RECORD", VordelUIKit::MakeFont(21.f, "Medium", 640),
                                  FVector2D(W / 2, 0.095 * H), VordelUIKit::ScreenGoldColor(), 0.5f, 0.5f);
            const float A = FMath::Clamp(T / 0.7f, 0.f, 1.f);
            // Three times 170 less two times 170 * A, multiplied by A², grows smoothly from 0 to
            // 170 units over 0.7 s.
            VordelUIKit::DrawOrnamentRule(C, FVector2D(W / 2, 0.095 * H + 30), (510.f - 340.f * A) * A * A,
                                          VordelUIKit::SrgbColor(0x8C6F3A), 1.f);
            C.Opacity = 1.f;

            for (int32 I = 0; I < BackEntry; ++I)
            {
                PaintCard(C, I, Size, Seconds);
            }

            const FSlotLayout L(Size);
            const float E = GetEmphasis(BackEntry, Seconds);
            const bool bBack = Selected == BackEntry;
            // The parts appear one after another: the heading at once, the cards in turn, BACK
            // from 0.4 s and the footer from 0.6 s.
            C.Opacity = FMath::SmoothStep01(2.f * (T - 0.4f));
            const FVector2D BackAt(W / 2, L.BackY());
            const FVector2D BackSize = VordelUIKit::DrawText(
                C, "BACK", VordelUIKit::MakeFont(22.f, bBack ? "Regular" : "Light", 430), BackAt,
                bBack ? VordelUIKit::SrgbColor(0xECEEF6) : VordelUIKit::SrgbColor(0xA29FB8, 0.82f), 0.5f,
                0.5f);
            if (bBack)
            {
                // At full emphasis the diamonds stand 30 units beside the word; right after the
                // selection moves here they stand 48 units away.
                const double Reach = BackSize.X / 2 + 30 + 18 * (1 - E);
                VordelUIKit::DrawDiamond(C, BackAt - FVector2D(Reach, 0), 6.f,
                                         VordelUIKit::ScreenGoldColor(E));
                VordelUIKit::DrawDiamond(C, BackAt + FVector2D(Reach, 0), 6.f,
                                         VordelUIKit::ScreenGoldColor(E));
            }
            C.Opacity = FMath::SmoothStep01((T - 0.6f) * 1.6666666f);
            VordelUIKit::DrawFooter(C, Size, MenuFooter);
            C.Opacity = 1.f;
        });
}

void SVordelUISaveSlotsScreen::PaintCard(FVordelUIPaintContext& C, int32 Index, FVector2D Size,
                                         double Seconds) const
{
    // Covers the three cards, so this must not be called with BackEntry.
    static const char* const Numerals[] = {"I", "II", "III"};
    const UVordelFlowSubsystem* F = Flow.Get();
    const UVordelFlowSlotSave* Record = F ? F->GetSlot(Index) : nullptr;
    const FSlotLayout L(Size);
    const float T = static_cast<float>(Seconds - OpenedAt);
    // The delay depends on the index: the second card starts at 0.12 s and is complete at 0.57 s.
    const float Entry = FMath::SmoothStep01((T - 0.12f * Index) * 2.2222223f);
    const bool bSelected = Index == Selected;
    const float E = GetEmphasis(Index, Seconds);
    const double X = L.Left;
    // Drawing starts 18 units low and rises into place, while HitTest uses the final position from
    // the start.
    const double Y = L.CardTop(Index) + 18.0 * (1.0 - Entry);
    const double Right = X + L.Width;
    const FLinearColor Gold = VordelUIKit::ScreenGoldColor();
    const FLinearColor Bronze = VordelUIKit::SrgbColor(0x8C6F3A);
    const FLinearColor Bright = VordelUIKit::SrgbColor(0xECEEF6);
    const FLinearColor Pale = VordelUIKit::SrgbColor(0xF6E2A8);
    const FLinearColor Dim = VordelUIKit::SrgbColor(0xA29FB8);
    C.Opacity = Entry;

    VordelUIKit::FillRect(C, FVector2D(X, Y), FVector2D(L.Width, CardHeight),
                          bSelected ? VordelUIKit::SrgbColor(0x24123D, 0.86f)
                                    : VordelUIKit::SrgbColor(0x120A1F, 0.74f));
    if (bSelected)
    {
        VordelUIKit::DrawHorizontalGradient(C, FVector2D(X, Y), FVector2D(0.55 * L.Width, CardHeight),
                                            VordelUIKit::ScreenVioletColor(0.75f * E),
                                            VordelUIKit::ScreenVioletColor(0.f));
        VordelUIKit::DrawRectOutline(C, FVector2D(X, Y), FVector2D(L.Width, CardHeight),
                                     Gold.CopyWithNewOpacity(0.55f + 0.45f * E), 2.f);
        for (const FVector2D Corner : {FVector2D(X, Y), FVector2D(Right, Y), FVector2D(X, Y + CardHeight),
                                       FVector2D(Right, Y + CardHeight)})
        {
            VordelUIKit::DrawDiamond(C, Corner, 6.f, Pale.CopyWithNewOpacity(E));
        }
    }
    else
    {
        VordelUIKit::DrawRectOutline(C, FVector2D(X, Y), FVector2D(L.Width, CardHeight),
                                     Bronze.CopyWithNewOpacity(0.42f), 1.f);
    }

    // 83 is half of CardHeight, which centres the medal in the card's height.
    const FVector2D Medal(X + 92, Y + 83);
    VordelUIKit::DrawDiamond(C, Medal, 46.f, VordelUIKit::ScreenInkColor(0.55f));
    VordelUIKit::DrawDiamondOutline(C, Medal, 46.f, bSelected ? Gold : Bronze.CopyWithNewOpacity(0.8f), 1.5f);
    VordelUIKit::DrawDiamondOutline(C, Medal, 37.f, Bronze.CopyWithNewOpacity(0.45f), 1.f);
    VordelUIKit::DrawText(C, Numerals[Index], VordelUIKit::GetKitFont(25.f, 40), Medal,
                          bSelected ? Pale : Gold.CopyWithNewOpacity(0.8f), 0.5f, 0.5f);

    const FSlateFontInfo Headline = VordelUIKit::GetKitFont(30.f, 70);
    const FSlateFontInfo Line = VordelUIKit::MakeFont(19.f, "Light", 40);
    if (Record)
    {
        const std::string Scene = Record->FurthestScene;
        const std::string Title = Record->bPreexisting ? std::string("MIRAVO IV  ·  THE DRUMEL")
                                                       : Str::Printf("%s  ·  %s", Record->RecordName.c_str(),
                                                                     GetSceneTitle(Scene).c_str());
        // The sample comes first, then the cleared mark, then the scene, so a cleared record no
        // longer tells how far it got.
        const std::string Description = Record->bPreexisting ? PreexistingDescription
                                        : Record->bCleared   ? std::string("The cut is complete.")
                                                             : GetSceneDescription(Scene);
        VordelUIKit::DrawText(C, Title, Headline, FVector2D(X + 176, Y + 36), Bright);
        VordelUIKit::DrawText(C, Description, Line, FVector2D(X + 178, Y + 96), Dim);
        // The sample record's clock runs on while the screen is open.
        const int32 Played =
            std::max(0, FMath::FloorToInt(Record->PlaySeconds +
                                          (Record->bPreexisting ? static_cast<double>(T) : 0.0)));
        // Minutes and seconds are remainders: 7384 seconds become 02:03:04.
        VordelUIKit::DrawText(C, Str::Printf("%02d:%02d:%02d", Played / 3600, Played / 60 % 60, Played % 60),
                              VordelUIKit::MakeFont(25.f, "Light", 80), FVector2D(Right - 44, Y + 34),
                              Bright.CopyWithNewOpacity(0.92f), 1.f, 0.f);
        VordelUIKit::DrawText(C, Str::Printf("FALLEN  %d", Record->Deaths),
                              VordelUIKit::MakeFont(13.f, "Medium", 420), FVector2D(Right - 44, Y + 78),
                              Dim.CopyWithNewOpacity(0.75f), 1.f, 0.f);
        if (Record->bPreexisting)
        {
            for (int32 K = 0; K < 3; ++K)
            {
                const double Xk = X + (0.52 + 0.07 * K) * L.Width;
                VordelUIKit::DrawLine(C, FVector2D(Xk + 46, Y + 14), FVector2D(Xk - 46, Y + 152),
                                      Bright.CopyWithNewOpacity(0.05f + 0.035f * K), 1.f);
            }
        }
    }
    else
    {
        VordelUIKit::DrawText(C, "EMPTY RECORD", Headline, FVector2D(X + 176, Y + 36),
                              Dim.CopyWithNewOpacity(0.55f));
        VordelUIKit::DrawText(C, "Nothing has been written here.", Line, FVector2D(X + 178, Y + 96),
                              Dim.CopyWithNewOpacity(0.6f));
    }
    if (bSelected)
    {
        const FVector2D PromptSize = VordelUIKit::DrawText(
            C, Record ? "CONTINUE" : "SEALED", VordelUIKit::MakeFont(16.f, "Medium", 520),
            FVector2D(Right - 44, Y + 116),
            Record ? Pale.CopyWithNewOpacity(E) : Dim.CopyWithNewOpacity(0.6f), 1.f, 0.f);
        // Sits 18 units left of the prompt, whose start follows from its measured width, because
        // CONTINUE and SEALED differ in length.
        VordelUIKit::DrawDiamond(C, FVector2D(Right - 44 - PromptSize.X - 18, Y + 127), 5.f,
                                 Gold.CopyWithNewOpacity(E));
    }
    // Left at full for the next card and for the parts that follow.
    C.Opacity = 1.f;
}

SVordelUICreditsScreen::SVordelUICreditsScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
    // A missing file reads as no lines, and the built-in credits stand in.
    std::vector<std::string> Lines;
    FFileHelper::LoadFileToStringArray(Lines, FPaths::Combine(VordelUIKit::GetUIDir(), "credits.txt"));
    ReadLines(Lines);
}

const std::vector<std::string>& SVordelUICreditsScreen::GetBuiltInLines()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> Lines = {
        "Meshes and pictures made by our own mesh maker",
        "Built with SDL2, OpenGL, OpenAL Soft, Bullet, stb, tinygltf and nlohmann/json, each under its own "
        "licence",
        "Every sound made by our own synthesizer",
        "Music composed for the game",
        "Lettering in the Roboto typefaces",
        "Made by our small team on an engine layer of our own, version 1.0",
    };
    return Lines;
}

// Sorts the text into team names and credit lines. Blank lines and those starting with # are
// dropped, and both lists are emptied first, so it can be called again with other text.
void SVordelUICreditsScreen::ReadLines(const std::vector<std::string>& Lines)
{
    TeamNames.clear();
    CreditLines.clear();
    for (const std::string& Raw : Lines)
    {
        const std::string Line = Str::Trim(Raw);
        if (Line.empty() || Line[0] == '#')
        {
            continue;
        }
        if (!Str::StartsWithIgnoreCase(Line, "Team:"))
        {
            CreditLines.push_back(Line);
            continue;
        }
        // The 5 characters of the prefix are cut off and the rest is split at commas. A line
        // reading Team: A, ,B adds A and B, as the empty piece is skipped; several such lines add
        // up.
        for (const std::string& Piece : Str::Split(std::string_view(Line).substr(5), ","))
        {
            std::string Name = Str::Trim(Piece);
            if (!Name.empty())
            {
                TeamNames.push_back(std::move(Name));
            }
        }
    }
    // Team names alone do not count as credits, so the built-in lines then follow them.
    if (CreditLines.empty())
    {
        CreditLines = GetBuiltInLines();
    }
}

// Ends the credits once, whether by key, click or the end of the scroll. Before MinPressSeconds it
// does nothing.
void SVordelUICreditsScreen::ActivateSelection()
{
    UVordelFlowSubsystem* F = Flow.Get();
    if (bEnded || GetAge() < MinPressSeconds || !F || F->IsTransitioning())
    {
        return;
    }
    bEnded = true;
    AVordelUIDirector::PlayUISound("ui_back");
    F->CompleteScene();
}

void SVordelUICreditsScreen::RefreshItems()
{
    // ScrollSeconds is worked out while painting, so the page stays open long enough for the text
    // at its present size, plus a rest.
    if (GetAge() >= ScrollSeconds + HoldSeconds)
    {
        ActivateSelection();
    }
}

bool SVordelUICreditsScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    ActivateSelection();
    return true;
}

// Lays the text out as a list of rows from top to bottom. Gap is the distance from a row's top to
// that of the next, not the space between them.
std::vector<FVordelCreditRow> SVordelUICreditsScreen::BuildRows(double Width) const
{
    const FLinearColor Pale = VordelUIKit::SrgbColor(0xECEEF6);
    const FSlateFontInfo Heading = VordelUIKit::MakeFont(14.f, "Medium", 700);
    std::vector<FVordelCreditRow> Rows;
    if (!TeamNames.empty())
    {
        Rows.push_back({"A GAME BY", Heading, VordelUIKit::ScreenGoldColor(), 40.f});
        for (const std::string& Name : TeamNames)
        {
            Rows.push_back({Name, VordelUIKit::GetKitFont(27.f, 140), Pale, 46.f});
        }
        // The last name gets a wider gap to set the team apart from the heading that follows.
        Rows.back().Gap = 78.f;
        Rows.push_back({"WITH", Heading, VordelUIKit::ScreenGoldColor(), 40.f});
    }
    const FSlateFontInfo LineFont = VordelUIKit::MakeFont(21.f, "Light", 30);
    // Leaves 110 units on either side, but at most 1440 in all: a width of 1600 gives 1380, while
    // 1920 gives 1440.
    const float WrapWidth = static_cast<float>(std::min(Width - 220.0, 1440.0));
    for (const std::string& Line : CreditLines)
    {
        for (const std::string& Piece : VordelUIKit::WrapWords(Line, LineFont, WrapWidth))
        {
            Rows.push_back({Piece, LineFont, Pale.CopyWithNewOpacity(0.9f), 32.f});
        }
        // A wrapped credit keeps its pieces 32 units apart, and its last piece gets 50, so that
        // the lines of one credit stay together.
        Rows.back().Gap = 50.f;
    }
    return Rows;
}

// Stores how long the scroll will last, for RefreshItems. At 40 units a second, an Overflow of 200
// takes 5 s plus the delay; text that fits takes no time.
void SVordelUICreditsScreen::SetOverflow(float Overflow) const
{
    ScrollSeconds = Overflow > 0.f ? Overflow / std::max(ScrollSpeed, 1.f) + ScrollDelay : 0.f;
}

float SVordelUICreditsScreen::GetScrollOffset(float T, float Overflow) const
{
    if (Overflow <= 0.f)
    {
        return 0.f;
    }
    // Stays at 0 during the delay, then grows with time and stops at Overflow, where the last row
    // has come into view.
    return std::max(std::min((T - ScrollDelay) * ScrollSpeed, Overflow), 0.f);
}

void SVordelUICreditsScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                         double Seconds) const
{
    PaintInPlainSpace(
        Context, LocalSize,
        [&](FVordelUIPaintContext& C, FVector2D Size)
        {
            const double W = Size.X;
            const double H = Size.Y;
            const float T = static_cast<float>(Seconds - OpenedAt);
            UVordelFlowSubsystem* F = Flow.Get();
            const FLinearColor Pale = VordelUIKit::SrgbColor(0xECEEF6);
            const FLinearColor Rule = VordelUIKit::SrgbColor(0x8C6F3A);
            PaintTitleBackdrop(C, Size, F, Seconds, 0.86f, 0.5f);

            const double H0 = 0.135 * H;
            C.Opacity = FMath::SmoothStep01((T - 0.1f) * 1.25f);
            VordelUIKit::DrawText(C, "VORDEL", VordelUIKit::GetKitFont(80.f, 150), FVector2D(W / 2, H0), Pale,
                                  0.5f, 0.5f);
            const FSlateFontInfo CutFont = VordelUIKit::GetKitFont(21.f, 520);
            const FVector2D Cut =
                VordelUIKit::DrawText(C, "DIRECTOR'S CUT", CutFont, FVector2D(W / 2, H0 + 76),
                                      VordelUIKit::ScreenGoldColor(), 0.5f, 0.5f);
            const float S = FMath::Clamp((T - 0.3f) * 1.25f, 0.f, 1.f);
            // Each rule grows to 150 units, following 150 times 3S² - 2S³ from 0.3 s to 1.1 s.
            const double U = (450.0 - 300.0 * S) * S * S;
            const double Side = Cut.X / 2 + 30;
            if (U > 0.0)
            {
                VordelUIKit::FillRect(C, FVector2D(W / 2 - Side - U, H0 + 75.5), FVector2D(U, 1), Rule);
                VordelUIKit::FillRect(C, FVector2D(W / 2 + Side, H0 + 75.5), FVector2D(U, 1), Rule);
            }
            C.Opacity = FMath::SmoothStep01((T - 0.5f) * 1.25f);
            VordelUIKit::DrawText(C, "MADE FOR OUR STUDIO'S WINTER JAM",
                                  VordelUIKit::MakeFont(19.f, "Medium", 520), FVector2D(W / 2, H0 + 150),
                                  Pale, 0.5f, 0.5f);

            const std::vector<FVordelCreditRow> Rows = BuildRows(W);
            const double G = H0 + 212;
            const double Bottom = 0.865 * H;
            const double View = Bottom - G;
            double Content = 0.0;
            for (const FVordelCreditRow& Row : Rows)
            {
                Content += Row.Gap;
            }
            if (!Rows.empty())
            {
                // The last row has no successor, so its gap is exchanged for a line height of 32.
                // A last gap of 50 thus takes 18 off the sum.
                Content -= Rows.back().Gap - 32.0;
            }
            const float Overflow = static_cast<float>(std::max(Content - View, 0.0));
            // Done at each paint because the overflow depends on the window's size and on how the
            // lines wrap.
            SetOverflow(Overflow);

            const float Q = FMath::SmoothStep01((T - 0.8f) * 1.25f);
            C.Opacity = 1.f;
            VordelUIKit::DrawOrnamentRule(C, FVector2D(W / 2, G - 26), 130.f * Q,
                                          Rule.CopyWithNewOpacity(0.8f), 1.f);
            // Scrolling rows must not run into the heading or the footer. The clip has to be taken
            // off again below, or what follows would be cut as well.
            VordelUIKit::PushClipRect(C, FVector2D(0, G - 6), FVector2D(W, View + 12));
            // Text that is too long starts at the top and scrolls. Shorter text stands still with
            // 42 percent of the free height above it, a little over the middle.
            double Y = Overflow > 0.f ? G - GetScrollOffset(T, Overflow) : G + 0.42 * (View - Content);
            C.Opacity = Q;
            for (const FVordelCreditRow& Row : Rows)
            {
                // Rows well outside the view are not drawn. The margin of 60 units above lets a
                // row slide out fully before it is left out.
                if (G - 60 < Y && Y < Bottom + 10)
                {
                    VordelUIKit::DrawText(C, Row.Text, Row.Font, FVector2D(W / 2, Y), Row.Colour, 0.5f, 0.f);
                }
                Y += Row.Gap;
            }
            C.ElementList->PopClip();

            C.Opacity = FMath::SmoothStep01((T - 1.4f) * 1.25f);
            VordelUIKit::DrawText(C, "THANK YOU FOR PLAYING", VordelUIKit::MakeFont(15.f, "Medium", 760),
                                  FVector2D(W / 2, 0.905 * H), VordelUIKit::ScreenGoldColor(), 0.5f, 0.5f);
            // The hint begins to show at the moment from which a press is accepted.
            C.Opacity = FMath::SmoothStep01(2.f * (T - MinPressSeconds));
            VordelUIKit::DrawFooter(C, Size, "ENTER  /  A   RETURN TO TITLE");
            C.Opacity = 1.f;
        });
}

SVordelUIPauseScreen::SVordelUIPauseScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
    MainMenu.RowHeight = 58.f;
    // The main rows come first and the shared pages last. The deeds hold this pointer and stay in
    // the screen's own menus.
    AddPageAction(MainMenu, "Resume", FName(), [this] { ResumeGame(); });
    AddPageAction(MainMenu, "Settings", "ui_menu_select", [this] { OpenSettings(); });
    // The controls page is offered only if the kit was ready when the screen was built.
    if (HasReadyKit())
    {
        AddPageAction(MainMenu, "Controls", "ui_menu_select", [this] { OpenControls(); });
    }
    AddPageAction(MainMenu, "Restart scene", "ui_menu_select",
                  [this]
                  {
                      if (UVordelFlowSubsystem* F = Flow.Get())
                      {
                          F->RetryScene();
                      }
                  });
    AddPageAction(MainMenu, "Restart game", "ui_menu_select", [this] { AskRestart(); });
    AddPageAction(MainMenu, "Quit to title", "ui_menu_select",
                  [this]
                  {
                      if (UVordelFlowSubsystem* F = Flow.Get())
                      {
                          F->ReturnToTitle();
                      }
                  });
    BuildSharedPages();
}

void SVordelUIPauseScreen::ResumeGame()
{
    // Resuming is the director's work; without one the press has no effect.
    if (AVordelUIDirector* D = Director.Get())
    {
        D->Resume();
    }
}

// Reached through GoBack when no page lies over the main menu, so the back key first closes pages
// and then resumes.
void SVordelUIPauseScreen::GoBackFromMain()
{
    // The press that paused must not also resume.
    if (GetAge() > 0.15f)
    {
        ResumeGame();
    }
}

// Builds the line under the heading. No flow, no scene, Boss and Prologue all give The Drumel, and
// a scene not listed here is shown by its own name.
std::string SVordelUIPauseScreen::MakeSceneTitle(const UVordelFlowSubsystem* InFlow)
{
    const std::string Scene = InFlow ? InFlow->GetCurrentScene().ToString() : std::string();
    std::string Shown = Scene;
    if (InFlow == nullptr || InFlow->GetCurrentScene().IsNone() || Str::EqualsIgnoreCase(Scene, "Boss") ||
        Str::EqualsIgnoreCase(Scene, "Prologue"))
    {
        Shown = "The Drumel";
    }
    else if (Str::EqualsIgnoreCase(Scene, "Tutorial"))
    {
        Shown = "The Lesson";
    }
    else if (Str::EqualsIgnoreCase(Scene, "Void"))
    {
        Shown = "The Void";
    }
    return "Miravo IV · " + Shown;
}

void SVordelUIPauseScreen::PaintKit(FVordelKitPainter& P, double Seconds) const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    const int32 Ox = P.CanvasOffsetX;
    const int32 Oy = P.CanvasOffsetY;
    const int32 Cx = Ox + 192;
    // The factor is 1 / 0.22, so the screen fades in over 0.22 s.
    const float Fade = FMath::SmoothStep01(static_cast<float>((Seconds - OpenedAt) * 4.5454545));
    // An open page gets a darker ground than the main menu, since it carries more text.
    const float Dim = bSettingsOpen || bControlsOpen ? 0.88f : 0.7f;
    VordelUIKit::FillKitRect(P, -1, -1, P.CanvasWidth + 2, P.CanvasHeight + 2,
                             VordelUIKit::SrgbColor(0x0E0B28, Fade * Dim));
    P.Opacity = Fade;
    if (!PaintKitPage(P, Seconds))
    {
        VordelUIKit::DrawHeading(P, "logo/headings/paused", Cx, Oy + 43);
        VordelUIKit::DrawPixelText(P, 1, MakeSceneTitle(F), Cx, Oy + 70, VordelUIKit::DuskColor(), 0, true);
        VordelUIKit::DrawMenuRows(P, MainMenu, Cx, Oy + 91, 14, 0, Seconds, 0);
        VordelUIKit::DrawKeyHints(P, Cx, Oy + 201,
                                  {{{"ui/keycaps/w", "ui/keycaps/s"}, "Select"},
                                   {{"ui/keycaps/enter"}, "Confirm"},
                                   {{"ui/keycaps/esc"}, "Resume"}});
    }
    P.Opacity = 1.f;
    if (!F || F->IsDreamVignetteEnabled())
    {
        // Fades with the screen, because here it appears over the running picture and not over a
        // backdrop of its own.
        VordelUIKit::DrawCornerPicture(P, "ui/vignette", Fade);
    }
}

void SVordelUIPauseScreen::PaintPlain(FVordelUIPaintContext& C, FVector2D Size, double Seconds) const
{
    const double W = Size.X;
    const double H = Size.Y;
    const UVordelFlowSubsystem* F = Flow.Get();
    const float Fade = FMath::SmoothStep01(static_cast<float>((Seconds - OpenedAt) * 4.5454545));
    const FLinearColor Violet = VordelUIKit::SrgbColor(0x24123D);

    VordelUIKit::FillRect(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(0.76f * Fade));
    // Two mirrored gradients meet in the middle and form one violet column that fades out 520
    // units to either side.
    VordelUIKit::DrawHorizontalGradient(C, FVector2D(W / 2 - 520, 0), FVector2D(520, H),
                                        Violet.CopyWithNewOpacity(0.f),
                                        Violet.CopyWithNewOpacity(0.62f * Fade));
    VordelUIKit::DrawHorizontalGradient(C, FVector2D(W / 2, 0), FVector2D(520, H),
                                        Violet.CopyWithNewOpacity(0.62f * Fade),
                                        Violet.CopyWithNewOpacity(0.f));
    VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::ScreenInkColor(0.8f * Fade), static_cast<float>(0.2 * H));

    // Multiplied by Fade, so a page change during the opening cannot outrun the screen itself.
    const float PageFade =
        FMath::SmoothStep01(static_cast<float>((Seconds - PageChangeTime) * 4.5454545)) * Fade;
    if (PaintPlainPage(C, Size, Seconds, PageFade))
    {
        return;
    }
    const double Head = 0.215 * H;
    C.Opacity = Fade;
    VordelUIKit::DrawText(C, "PAUSED", VordelUIKit::GetKitFont(54.f, 260), FVector2D(W / 2, Head),
                          VordelUIKit::SrgbColor(0xECEEF6), 0.5f, 0.5f);
    VordelUIKit::DrawOrnamentRule(C, FVector2D(W / 2, Head + 54), 170.f * Fade,
                                  VordelUIKit::ScreenGoldColor(), 1.f);
    if (F)
    {
        const FName Scene = F->GetCurrentScene();
        // The scene's name is shown in capitals, with a fixed word when there is no scene.
        const std::string Name = Scene.IsNone() ? std::string("GRAY-BOX") : Str::ToUpper(Scene.ToString());
        VordelUIKit::DrawText(C, Str::Printf("%s   ·   TAKE %d", Name.c_str(), F->GetTakeNumber()),
                              VordelUIKit::MakeFont(14.f, "Medium", 460), FVector2D(W / 2, Head + 86),
                              VordelUIKit::SrgbColor(0xA29FB8, 0.8f), 0.5f, 0.5f);
    }
    // The list gets its fade as an argument, and PageFade already contains the screen's fade.
    C.Opacity = 1.f;
    VordelUIKit::DrawMenuList(MainMenu, C, FVector2D(W / 2 - MainMenu.RowWidth / 2, 0.385 * H), Seconds,
                              PageFade);
    C.Opacity = Fade;
    VordelUIKit::DrawFooter(C, Size, MenuFooter);
    C.Opacity = 1.f;
}

SVordelUIDeathScreen::SVordelUIDeathScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector,
                                           bool bInVictory)
    : bVictory(bInVictory)
{
    InitOwners(InFlow, InDirector);
    FVordelMenuItem Retry;
    Retry.Label = bVictory ? "Retry boss" : "Retry";
    Retry.OnActivate = [this] { RetryBoss(); };
    Menu.Items.push_back(std::move(Retry));
    FVordelMenuItem Title;
    Title.Label = "Title";
    // The deed refers to this screen, which owns the menu holding it.
    Title.OnActivate = BackToTitle(*this);
    Menu.Items.push_back(std::move(Title));
    // The numbers are read once at the opening and then stay fixed while the screen is shown.
    // Without a director the line remains empty.
    if (InDirector)
    {
        StatsLine = MakeStatsLine(FMath::FloorToInt(InDirector->GetWorldSeconds()), InDirector->HitsTaken,
                                  InDirector->PerfectParries);
    }
}

std::string SVordelUIDeathScreen::MakeStatsLine(int32 Seconds, int32 Hits, int32 Twinkles)
{
    // 125 seconds are shown as 2:05. Minutes are not turned into hours.
    return Str::Printf("Time %d:%02d   ·   Hits taken %d   ·   Twinkles %d", Seconds / 60, Seconds % 60, Hits,
                       Twinkles);
}

void SVordelUIDeathScreen::RetryBoss()
{
    UVordelFlowSubsystem* F = Flow.Get();
    if (!F)
    {
        return;
    }
    // Over the ending the boss scene is another scene: its takes start again from 1.
    if (bVictory && F->GetCurrentScene() == FName("Ending"))
    {
        // Elsewhere RetryScene runs the present scene again; here that would be the ending, so the
        // boss is named outright.
        F->StartScene("Boss");
    }
    else
    {
        F->RetryScene();
    }
}

void SVordelUIDeathScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                       double Seconds) const
{
    FVordelUIKit* Kit = ReadyKitOf(*this);
    // The same choice as on the other screens: the kit canvas if both the kit and a geometry are
    // there, else plain units.
    if (Kit && Context.Geometry)
    {
        FVordelKitPainter Painter;
        VordelUIKit::BeginPaint(Painter, Context, Kit, *Context.Geometry, 384, 216);
        PaintKit(Painter, Seconds);
        return;
    }
    PaintInPlainSpace(Context, LocalSize,
                      [&](FVordelUIPaintContext& Plain, FVector2D Size)
                      { PaintPlain(Plain, Size, Seconds); });
}

void SVordelUIDeathScreen::PaintKit(FVordelKitPainter& P, double Seconds) const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    const float T = static_cast<float>(Seconds - OpenedAt);
    const int32 Ox = P.CanvasOffsetX;
    const int32 Oy = P.CanvasOffsetY;
    const int32 Cx = Ox + 192;
    const float E = FMath::SmoothStep01(T * 1.1111112f);
    const bool bStill = F && F->IsReducedEffects();

    VordelUIKit::DrawBackdrop(P, FLinearColor::White.CopyWithNewOpacity(E));
    VordelUIKit::TileBrushRegion(P, "ui/haze_rise", {0, 0, 16, 72}, -1, P.CanvasHeight - 72,
                                 P.CanvasWidth + 2, 72, VordelUIKit::SrgbColor(0xC89A3C, 0.3f * E));
    // Gives a repeatable scattered number from 0 up to but not including 1 for each K. The embers
    // thus need no stored state: every frame works out the same ones again.
    const auto Hash = [](double K)
    {
        const double V = std::sin(12.9898 * K + 4.1414) * 43758.547;
        return V - std::floor(V);
    };
    // With reduced effects the time stays 0, so the embers are drawn but hang still.
    const double M = bStill ? 0.0 : std::fmod(Seconds, 3600.0);
    const double Width = P.CanvasWidth;
    const double Height = P.CanvasHeight;
    for (int32 I = 0; I < 48; ++I)
    {
        // Steps of 7 give each ember its own inputs, N + 1 to N + 4, which no other ember uses.
        const double N = 7.0 * I;
        const int32 X = FMath::FloorToInt(Hash(N + 1) * Width + 5.0 * std::sin(I + 0.4 * M));
        // Each ember rises 2 to 7 pixels a second from its own start and comes in again at the
        // bottom. The remainder stays below Height, so Y stays on the canvas.
        const int32 Y =
            P.CanvasHeight - 1 -
            FMath::FloorToInt(std::fmod((5.0 * Hash(N + 3) + 2.0) * M + Hash(N + 2) * Height, Height));
        // Swings between 0.4 and 1, so an ember dims but never goes out completely.
        const double Flicker = 0.6 * std::abs(std::sin((Hash(N + 4) + 0.6) * M + 1.7 * I)) + 0.4;
        VordelUIKit::DrawBrush(P, VordelUIKit::GetWhiteBrush(), X, Y, 1, 1,
                               VordelUIKit::SrgbColor(0xF0B040, static_cast<float>(Flicker * E)));
    }

    // The text, the rows and the key hints follow one another at 0.25, 0.5 and 0.8 s, each over
    // half a second.
    P.Opacity = FMath::SmoothStep01((T - 0.25f) * 2.f);
    VordelUIKit::DrawHeading(P, "logo/headings/the_drumel_sleeps", Cx, Oy + 53);
    VordelUIKit::DrawPixelText(P, 1, "The house settles. Its windows go dark, one by one.", Cx, Oy + 83,
                               VordelUIKit::SrgbColor(0x7D82A6), 0, true);
    VordelUIKit::DrawPixelText(P, 0, StatsLine, Cx, Oy + 103, VordelUIKit::GoldColor(), 0, true);
    P.Opacity = FMath::SmoothStep01((T - 0.5f) * 2.f);
    VordelUIKit::DrawMenuRows(P, Menu, Cx, Oy + 139, 14, 0, Seconds, 0);
    P.Opacity = FMath::SmoothStep01((T - 0.8f) * 2.f);
    VordelUIKit::DrawKeyHints(
        P, Cx, Oy + 201, {{{"ui/keycaps/w", "ui/keycaps/s"}, "Select"}, {{"ui/keycaps/enter"}, "Confirm"}});
    P.Opacity = 1.f;
    if (!F || F->IsDreamVignetteEnabled())
    {
        VordelUIKit::DrawCornerPicture(P, "ui/vignette", E);
    }
}

void SVordelUIDeathScreen::PaintPlain(FVordelUIPaintContext& C, FVector2D Size, double Seconds) const
{
    const double W = Size.X;
    const double H = Size.Y;
    const UVordelFlowSubsystem* F = Flow.Get();
    const float T = static_cast<float>(Seconds - OpenedAt);
    // The dark ground and the red edge come in over 0.9 s, ahead of the text.
    const float Open = FMath::SmoothStep01(T / 0.9f);
    const FLinearColor Pale = VordelUIKit::SrgbColor(0xECEEF6);

    VordelUIKit::FillRect(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(0.84f * Open));
    VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::SrgbColor(0x7A1226, 0.36f * Open),
                              static_cast<float>(0.26 * H));
    C.Opacity = FMath::SmoothStep01((T - 0.25f) * 2.f);
    const double Word = 0.36 * H;
    if (F)
    {
        VordelUIKit::DrawText(C, Str::Printf("TAKE %d", F->GetTakeNumber()),
                              VordelUIKit::MakeFont(17.f, "Medium", 700), FVector2D(W / 2, Word - 128),
                              VordelUIKit::ScreenGoldColor(), 0.5f, 0.5f);
    }
    const float Q = FMath::Clamp((T - 0.3f) / 0.6f, 0.f, 1.f);
    VordelUIKit::DrawSplitText(C, "CUT.", VordelUIKit::GetKitFont(132.f, 180), FVector2D(W / 2, Word), Pale,
                               7.f * (1.f - (1.f - Q) * (1.f - Q) * (1.f - Q)),
                               Pale.CopyWithNewOpacity(0.9f));
    VordelUIKit::DrawText(C, "The scene ends here. Continue the pact?",
                          VordelUIKit::MakeFont(22.f, "Italic", 40), FVector2D(W / 2, Word + 132),
                          VordelUIKit::SrgbColor(0xA29FB8), 0.5f, 0.5f);
    // The plain look tells the run's numbers too, below the line and clear of the rows.
    VordelUIKit::DrawText(C, StatsLine, VordelUIKit::MakeFont(16.f, "Medium", 200),
                          FVector2D(W / 2, Word + 180), VordelUIKit::GoldColor(), 0.5f, 0.5f);
    // The rows carry their own fade, starting at 0.5 s, so the context is first set back to full.
    C.Opacity = 1.f;
    VordelUIKit::DrawMenuList(Menu, C, FVector2D(W / 2 - Menu.RowWidth / 2, 0.6 * H), Seconds,
                              FMath::SmoothStep01((T - 0.5f) * 2.f));
    C.Opacity = FMath::SmoothStep01((T - 0.8f) * 2.f);
    VordelUIKit::DrawFooter(C, Size, MenuFooter);
    C.Opacity = 1.f;
}
