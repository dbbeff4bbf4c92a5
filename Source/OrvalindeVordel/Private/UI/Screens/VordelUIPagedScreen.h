#pragma once

#include "UI/Screens/VordelUIScreen.h"

#include <functional>
#include <string>

// A screen whose main page stands over four shared pages: settings, controls, key bindings and the
// restart confirmation. The title and the pause screen are built on it.
class SVordelUIPagedScreen : public SVordelUIScreen
{
public:
    // Until its first paint the screen answers in the plain space, the look it has without the kit.
    SVordelUIPagedScreen() { bPaintedPlain = true; }
    FName GetPageName() const override;
    FVordelMenu* GetActiveMenu() override;
    // Closes the topmost page with "ui_back"; on the main page the screen decides.
    void GoBack() override;
    // Rebuilds the settings pages when the hidden settings were unlocked or locked again.
    void RefreshItems() override;
    void HoverAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize) override;

    // Fills the settings and key-binding rows again, keeping the cursor on the row it was on.
    void BuildSettingsPages();
    void OpenSettings();
    void OpenControls();
    void OpenBindings();
    void AskRestart();
    bool IsPageOpen() const { return bSettingsOpen || bControlsOpen || bBindingsOpen || bConfirmOpen; }

    bool bSecretsShown = false;
    mutable FVordelMenu MainMenu;
    mutable FVordelMenu SettingsMenu;
    mutable FVordelMenu ControlsMenu;
    bool bSettingsOpen = false;
    bool bControlsOpen = false;
    mutable FVordelMenu BindingsMenu;
    bool bBindingsOpen = false;
    mutable FVordelMenu ConfirmMenu;
    bool bConfirmOpen = false;
    double PageChangeTime = 0.0;

protected:
    // The settings, confirmation and controls pages; the controls row exists only with the kit.
    void BuildSharedPages();
    virtual FName GetMainPageName() const = 0;
    virtual void GoBackFromMain() {}
    // Rows of this screen between the settings rows and "Back".
    virtual void AddOwnSettingsRows() {}
    // Paints on the kit canvas when the kit is ready, else in the plain space.
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;
    virtual void PaintKit(FVordelKitPainter& Painter, double Seconds) const = 0;
    virtual void PaintPlain(FVordelUIPaintContext& Context, FVector2D Size, double Seconds) const = 0;
    // The open page over the main one, on the kit canvas; false on the main page.
    bool PaintKitPage(FVordelKitPainter& Painter, double Seconds) const;
    // The open page over the main one without the kit; false on the main page.
    bool PaintPlainPage(FVordelUIPaintContext& Context, FVector2D Size, double Seconds, float Alpha) const;
    // The "Menu keys" setting the pages show their keys for; both sets without the flow.
    int32 ShownMenuKeys() const;
    // Mouse input does nothing while a new key is awaited and just after.
    bool IsMouseBlocked() const;
    void AddPageAction(FVordelMenu& Menu, const std::string& Label, FName Sound, std::function<void()> Deed);

    // The confirmation was painted since it opened: only then can "Restart game" act.
    mutable bool bConfirmPainted = false;
};
