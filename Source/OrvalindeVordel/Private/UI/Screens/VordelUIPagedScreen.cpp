/*
 * Keeps four shared pages above a main page that the derived screen supplies. One flag per page
 * says what is open, and those flags steer the page name, the menu that takes input, the way back
 * and the painting. Opening a page sets its flag, places the cursor and stamps the time; GoBack
 * takes one layer off again. A derived constructor sets the owners first, then calls
 * BuildSharedPages, since the rows are built from the flow and the director.
 */
#include "UI/Screens/VordelUIPagedScreen.h"

#include "Core/CommandLine.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "UI/Menu/VordelKeyBindings.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>

// The upper layers are tested first because the page beneath keeps its flag: bindings opened from
// the settings leave bSettingsOpen true, and the name must be "Bindings".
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

// Input goes to the menu returned here, so confirmation and bindings must come first as they do in
// the painting, or keys would move a cursor on a covered page.
FVordelMenu* SVordelUIPagedScreen::GetActiveMenu()
{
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

// Closes one layer per call: from bindings opened in the settings, the first call shows the
// settings and the second the main page. On the main page it returns early, with no sound and no
// new page time.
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
    PageChangeTime = FPlatformTime::Seconds();
    AVordelUIDirector::PlayUISound("ui_back");
}

// Compares the flow's state with what the rows were built for, so the rebuild happens only on a
// change. Without a flow the rows stay as they are.
void SVordelUIPagedScreen::RefreshItems()
{
    const UVordelFlowSubsystem* F = Flow.Get();
    if (!F || F->AreSecretsUnlocked() == bSecretsShown)
    {
        return;
    }
    BuildSettingsPages();
    // BuildSettingsPages has just updated bSecretsShown, so this is true only after an unlock. The
    // cursor then goes to the "Art style" row instead of the one it was on.
    if (bSecretsShown && SettingsMenu.SelectByLabel("Art style"))
    {
        SettingsMenu.LastMoveTime = FPlatformTime::Seconds();
    }
}

bool SVordelUIPagedScreen::IsMouseBlocked() const
{
    const UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(Director.Get());
    return Bindings && Bindings->IsInputBlocked();
}

void SVordelUIPagedScreen::HoverAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    // The hover is dropped as well as the click, so a moving mouse can't shift the cursor
    // meanwhile.
    if (IsMouseBlocked())
    {
        return;
    }
    SVordelUIScreen::HoverAt(LocalPoint, LocalSize);
}

bool SVordelUIPagedScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    if (IsMouseBlocked())
    {
        return false;
    }
    return SVordelUIScreen::ClickAt(LocalPoint, LocalSize);
}

void SVordelUIPagedScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                       double Seconds) const
{
    PaintKitOrPlain(
        Context, LocalSize, [&](FVordelKitPainter& Painter) { PaintKit(Painter, Seconds); },
        [&](FVordelUIPaintContext& Plain, FVector2D Size) { PaintPlain(Plain, Size, Seconds); });
}

void SVordelUIPagedScreen::BuildSettingsPages()
{
    const UVordelFlowSubsystem* F = Flow.Get();
    bSecretsShown = F && F->AreSecretsUnlocked();
    // The labels are read before the rows are cleared. An index wouldn't do, because hidden rows
    // that come or go shift the ones after them.
    const std::string SettingsLabel = SettingsMenu.GetSelectedLabel();
    const std::string BindingsLabel = BindingsMenu.GetSelectedLabel();
    SettingsMenu.Items.clear();
    BindingsMenu.Items.clear();
    VordelUIMenus::AddSettingsRows(
        SettingsMenu.Items, Flow, bSecretsShown, [this] { OpenBindings(); }, [this] { AskRestart(); });
    // The debug view is the developer's: its key is offered only to a run with the debug switch.
    static const bool bDebugRun = FParse::Param(FCommandLine::Get(), "VordelDebug");
    VordelUIMenus::AddKeyBindingRows(BindingsMenu.Items, Director, bSecretsShown, bDebugRun,
                                     [this] { GoBack(); });
    // Runs in the constructor too, through BuildSharedPages; there the call reaches only an
    // override in the class whose constructor is running, not in one derived from it.
    AddOwnSettingsRows();
    // No row sound here, since GoBack plays "ui_back" itself.
    AddPageAction(SettingsMenu, "Back", FName(), [this] { GoBack(); });
    SettingsMenu.SelectByLabel(SettingsLabel);
    BindingsMenu.SelectByLabel(BindingsLabel);
}

// Call it once: the controls rows are appended without clearing, so a second call would double
// them.
void SVordelUIPagedScreen::BuildSharedPages()
{
    SettingsMenu.RowHeight = 56.f;
    SettingsMenu.RowWidth = 760.f;
    SettingsMenu.bCentredRows = false;
    BuildSettingsPages();
    // The second function reads the flags when it is called, not now, so the restart stays shut
    // until the open page has been painted.
    VordelUIMenus::AddRestartConfirmRows(
        ConfirmMenu.Items, Flow, [this] { GoBack(); }, [this] { return bConfirmOpen && bConfirmPainted; });
    ControlsMenu.Items.push_back(VordelUIMenus::MakeLookRow(Flow));
    AddPageAction(ControlsMenu, "Key bindings", "ui_menu_select", [this] { OpenBindings(); });
    AddPageAction(ControlsMenu, "Back", FName(), [this] { GoBack(); });
}

void SVordelUIPagedScreen::OpenSettings()
{
    bSettingsOpen = true;
    SettingsMenu.Selected = 0;
    PageChangeTime = SettingsMenu.LastMoveTime = FPlatformTime::Seconds();
}

void SVordelUIPagedScreen::OpenControls()
{
    bControlsOpen = true;
    // Starts on the last row, "Back": index 2 of three rows. The size is cast before the
    // subtraction because an unsigned 0 - 1 would wrap round; max then gives 0 for an empty menu.
    ControlsMenu.Selected = std::max(static_cast<int32>(ControlsMenu.Items.size()) - 1, 0);
    PageChangeTime = ControlsMenu.LastMoveTime = FPlatformTime::Seconds();
}

// The page beneath keeps its flag, so closing the bindings returns to the settings or the
// controls, whichever opened them.
void SVordelUIPagedScreen::OpenBindings()
{
    bBindingsOpen = true;
    BindingsMenu.Selected = 0;
    PageChangeTime = BindingsMenu.LastMoveTime = FPlatformTime::Seconds();
}

void SVordelUIPagedScreen::AskRestart()
{
    bConfirmOpen = true;
    // Cleared at each opening, or the paint of an earlier one would let the restart act before
    // this one is seen.
    bConfirmPainted = false;
    ConfirmMenu.Selected = 0;
    PageChangeTime = ConfirmMenu.LastMoveTime = FPlatformTime::Seconds();
}

// Returns true when a page was painted, which tells the caller to leave out its main page.
bool SVordelUIPagedScreen::PaintKitPage(FVordelKitPainter& Painter, double Seconds) const
{
    if (bConfirmOpen)
    {
        VordelUIKit::PaintRestartConfirmPage(Painter, ConfirmMenu, Seconds);
        bConfirmPainted = true;
    }
    else if (bBindingsOpen)
    {
        VordelUIKit::PaintBindingsPage(Painter, BindingsMenu, Director.Get(), Seconds);
    }
    else if (bControlsOpen)
    {
        VordelUIKit::PaintControlsPage(Painter, ControlsMenu, ShownMenuKeys(), Seconds);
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

int32 SVordelUIPagedScreen::ShownMenuKeys() const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    return F ? F->GetMenuKeys() : 0;
}

bool SVordelUIPagedScreen::PaintPlainPage(FVordelUIPaintContext& Context, FVector2D Size, double Seconds,
                                          float Alpha) const
{
    if (bConfirmOpen)
    {
        VordelUIKit::PaintPlainRestartConfirmPage(Context, Size, ConfirmMenu, Seconds, Alpha);
        // This look must set the mark as well; without it the restart could never be confirmed
        // here.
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
        VordelUIKit::PaintPlainControlsPage(Context, Size, ControlsMenu, ShownMenuKeys(), Seconds, Alpha);
    }
    else
    {
        return false;
    }
    return true;
}

void SVordelUIPagedScreen::AddPageAction(FVordelMenu& Menu, const std::string& Label, FName Sound,
                                         std::function<void()> Deed)
{
    FVordelMenuItem Item;
    Item.Label = Label;
    Item.Sound = Sound;
    Item.OnActivate = std::move(Deed);
    Menu.Items.push_back(std::move(Item));
}
