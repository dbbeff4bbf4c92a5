// The menu model and the base of the full-viewport screens the UI director shows: the title, the intro
// card, the save records, the pause screen, the credits and the ending card.
#pragma once

#include "Object/Object.h"
#include "Slate/Slate.h"
#include "UI/VordelUIKit.h"

#include <functional>
#include <string>
#include <vector>

class AVordelUIDirector;
class UVordelFlowSubsystem;

// Under the in-game UI check the screens ignore real mouse input.
extern bool GVordelUITestMouseLock;

enum class EVordelMenuItemKind : uint8
{
    Action,
    Slider,
    Toggle,
    Choice,
};

struct FVordelMenuBox
{
    float MinX = 0.f;
    float MinY = 0.f;
    float MaxX = 0.f;
    float MaxY = 0.f;
};

struct FVordelMenuItem
{
    std::string Label;
    EVordelMenuItemKind Kind = EVordelMenuItemKind::Action;
    std::function<void()> OnActivate;
    std::function<float()> GetValue;
    std::function<void(float)> SetValue;
    std::function<std::string()> ValueText;
    std::function<std::string()> LabelText;
    float Step = 0.05f;
    FName Sound = "ui_menu_select";
    std::vector<std::string> Options;
    bool bAltColours = false;
    std::string KeyHint;
    std::string Description;
    int32 Gap = 0;
    // Paints the value column in place of the standard one: the column's right edge and the row's top, in
    // kit pixels.
    std::function<void(FVordelKitPainter& Painter, int32 X, int32 Y, bool bSelected)> PaintValue;

    // The live label when one is bound, else the label.
    std::string GetDisplayText() const;
};

// The rows of one page with a selection. Rows answer hits by their recorded boxes, or by the fallback
// layout (rows of RowHeight from Origin) while the boxes do not cover every item.
struct FVordelMenu
{
    std::vector<FVordelMenuItem> Items;
    int32 Selected = 0;
    float RowHeight = 62.f;
    float RowWidth = 560.f;
    bool bCentredRows = true;
    double LastMoveTime = 0.0;
    FVector2D Origin{0, 0};
    std::vector<FVordelMenuBox> ItemRects;
    std::vector<FVordelMenuBox> SliderTracks;

    void Select(int32 Index);
    // Wraps around both ends.
    void Move(int32 Step);
    // Left or right on the selected row: a slider steps, a toggle flips, a choice turns.
    void Adjust(int32 Direction);
    void Activate();
    int32 HitTest(FVector2D Point) const;
    bool IsOnSliderTrack(int32 Index, float X) const;
    void SetSliderFromX(int32 Index, float X);
    bool IsValidSelection() const { return Selected >= 0 && Selected < static_cast<int32>(Items.size()); }
    // Empty when the selection lies outside the rows.
    std::string GetSelectedLabel() const;
    // Selects the first row of that label (case ignored) without a sound or a time stamp; without one the
    // selection is clamped into the rows and the answer is false.
    bool SelectByLabel(const std::string& Label);
    // A point across row Index at Fraction (0..1) in local units: along its slider's recorded track, or
    // where the fallback layout puts the value column.
    FVector2D GetPointAt(int32 Index, float Fraction) const;

private:
    bool HasRecordedBoxes() const;
    // The recorded track of a slider row, or none while the painter recorded no boxes.
    const FVordelMenuBox* FindSliderTrack(int32 Index) const;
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
    mutable FVector2D LastPaintSize{1920, 1080};
    // Where the screen was last painted, so its local points can be named in screen space.
    mutable FGeometry LastGeometry;

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;
};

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

// A screen whose main page stands over four shared pages: settings, controls, key bindings and the
// restart confirmation. The title and the pause screen are built on it.
class SVordelUIPagedScreen : public SVordelUIScreen
{
public:
    FName GetPageName() const override;
    FVordelMenu* GetActiveMenu() override;
    // Closes the topmost page with "ui_back"; on the main page the screen decides.
    void GoBack() override;
    // Rebuilds the settings pages when the hidden settings were unlocked or locked again.
    void RefreshItems() override;
    void HoverAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    FVector2D GetItemPosition(int32 Index, FVector2D LocalSize) const override;
    FVector2D GetItemPointAt(int32 Index, float Fraction, FVector2D LocalSize) const override;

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
    bool HasReadyKit() const;
    FVordelUIKit* GetReadyKit() const;
    // Paints on the kit canvas when the kit is ready, else in the plain space.
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;
    virtual void PaintKit(FVordelKitPainter& Painter, double Seconds) const = 0;
    virtual void PaintPlain(FVordelUIPaintContext& Context, FVector2D Size, double Seconds) const = 0;
    // The open page over the main one, on the kit canvas; false on the main page.
    bool PaintKitPage(FVordelKitPainter& Painter, double Seconds) const;
    // The open page over the main one without the kit; false on the main page.
    bool PaintPlainPage(FVordelUIPaintContext& Context, FVector2D Size, double Seconds, float Alpha) const;
    // Mouse input does nothing while a new key is awaited and just after.
    bool IsMouseBlocked() const;
    void AddPageAction(FVordelMenu& Menu, const std::string& Label, FName Sound, std::function<void()> Deed);

    // Whether the last paint was the plain one, whose menus lie in plain units.
    mutable bool bPaintedPlain = true;
    // The confirmation was painted since it opened: only then can "Restart game" act.
    mutable bool bConfirmPainted = false;
};

class SVordelUITitleScreen : public SVordelUIPagedScreen
{
public:
    SVordelUITitleScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
    void RefreshItems() override;

    // The fake second record, coming apart into dots once the cursor rests on it.
    std::string GetFakeRecordText() const;

    float BackdropFramesPerSecond = 8.f;
    float DimAlpha = 0.62f;
    float DissolveDelay = 0.7f;
    float DissolveSeconds = 1.3f;
    double ResetArmedTime = -1000.0;
    double DissolveStartTime = -1.0;

protected:
    FName GetMainPageName() const override { return "Title"; }
    void AddOwnSettingsRows() override;

private:
    void Continue();
    void ResetRecords();
    void PaintKit(FVordelKitPainter& Painter, double Seconds) const override;
    void PaintPlain(FVordelUIPaintContext& Context, FVector2D Size, double Seconds) const override;
};

// The card between the title and the first scene: the record's name over the logo while the music
// changes; it goes on by itself after a few seconds or at a press.
class SVordelUIIntroScreen : public SVordelUIScreen
{
public:
    SVordelUIIntroScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
    FName GetPageName() const override { return "Intro"; }
    void ActivateSelection() override;
    void GoBack() override { ActivateSelection(); }
    void RefreshItems() override;
    bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    // "THE NAMELESS" unless the record being played has a name.
    std::string GetRecordName() const;
    std::string GetLoadingText(double Seconds) const;

    float AutoAdvanceSeconds = 4.5f;
    float MinPressSeconds = 1.f;
    bool bAdvanced = false;
    bool bMusicStarted = false;
};

// The three save records and BACK; it plays a chosen record and refuses an empty one.
class SVordelUISaveSlotsScreen : public SVordelUIScreen
{
public:
    SVordelUISaveSlotsScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
    FName GetPageName() const override { return "SaveSlots"; }
    void MoveSelection(int32 Dx, int32 Dy) override;
    void ActivateSelection() override;
    void GoBack() override;
    std::string GetItemLabel() const override;
    void HoverAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    FVector2D GetItemPosition(int32 Index, FVector2D LocalSize) const override;
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    // Entries 0..2 are the cards of records 1..3, 3 is BACK.
    void SetSelected(int32 Entry);
    // The entry under a point of the plain layout of that size, or -1.
    static int32 HitTest(FVector2D Point, FVector2D Size);
    static std::string GetSceneTitle(const std::string& Scene);
    static std::string GetSceneDescription(const std::string& Scene);

    static constexpr int32 BackEntry = 3;
    int32 Selected = 0;
    double SelectionTime = 0.0;

private:
    void PaintCard(FVordelUIPaintContext& Context, int32 Index, FVector2D Size, double Seconds) const;
    float GetEmphasis(int32 Entry, double Seconds) const;
};

// One painted row of the credits; the rows are built anew by every paint.
struct FVordelCreditRow
{
    std::string Text;
    FSlateFontInfo Font;
    FLinearColor Colour;
    // From this row's top to the next row's top.
    float Gap = 0.f;
};

// The scrolling credits card: the team of the "Team:" lines of Content/UI/credits.txt and its credit
// lines, scrolled slowly when they do not fit. A press after a moment, or the clock after a long hold,
// completes the Credits scene once.
class SVordelUICreditsScreen : public SVordelUIScreen
{
public:
    SVordelUICreditsScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
    FName GetPageName() const override { return "Credits"; }
    void ActivateSelection() override;
    void GoBack() override { ActivateSelection(); }
    // Ends the card by itself once the scroll has finished and the hold has passed.
    void RefreshItems() override;
    bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    // Fills TeamNames and CreditLines from the lines of a credits file; without a credit line the
    // built-in lines stand in.
    void ReadLines(const std::vector<std::string>& Lines);
    // The team and the credit lines as rows, the lines wrapped to a paint of that width.
    std::vector<FVordelCreditRow> BuildRows(double Width) const;
    // Sets ScrollSeconds for a list that overflows its view by that much (0 or less: nothing scrolls).
    void SetOverflow(float Overflow) const;
    // How far the list has moved up T seconds after opening.
    float GetScrollOffset(float T, float Overflow) const;

    static const std::vector<std::string>& GetBuiltInLines();

    float MinPressSeconds = 1.5f;
    float HoldSeconds = 24.f;
    float ScrollSpeed = 46.f;
    float ScrollDelay = 2.5f;
    std::vector<std::string> TeamNames;
    std::vector<std::string> CreditLines;
    // When the scroll ends, in seconds after opening, as the last paint found it.
    mutable float ScrollSeconds = 0.f;
    bool bEnded = false;
};

// Over the paused game: resume, settings, controls, restarts and the road back to the title.
class SVordelUIPauseScreen : public SVordelUIPagedScreen
{
public:
    SVordelUIPauseScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);

    // "Miravo IV · " and the shown name of the current scene.
    static std::string MakeSceneTitle(const UVordelFlowSubsystem* InFlow);

protected:
    FName GetMainPageName() const override { return "Pause"; }
    void GoBackFromMain() override;

private:
    void ResumeGame();
    void PaintKit(FVordelKitPainter& Painter, double Seconds) const override;
    void PaintPlain(FVordelUIPaintContext& Context, FVector2D Size, double Seconds) const override;
};

// The ending card over the last world: how the run went, then the boss again or the title.
class SVordelUIDeathScreen : public SVordelUIScreen
{
public:
    SVordelUIDeathScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector, bool bInVictory);
    FName GetPageName() const override { return bVictory ? FName("Victory") : FName("Death"); }
    FVordelMenu* GetActiveMenu() override { return &Menu; }
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    // "Time m:ss   ·   Hits taken h   ·   Twinkles p".
    static std::string MakeStatsLine(int32 Seconds, int32 Hits, int32 Twinkles);

    mutable FVordelMenu Menu;
    std::string StatsLine;
    bool bVictory = true;

private:
    void RetryBoss();
    void PaintKit(FVordelKitPainter& Painter, double Seconds) const;
    void PaintPlain(FVordelUIPaintContext& Context, FVector2D Size, double Seconds) const;
};
