// The menu model and the base of the full-viewport screens the UI director shows, with the plain
// screens that stand for each menu scene, the pause, the ending card and the contract.
#pragma once

#include "Object/Object.h"
#include "Slate/Slate.h"
#include "VordelUIKit.h"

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
    std::function<void(FVordelUIPaintContext&, const FVordelMenuBox&)> PaintValue;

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

private:
    bool HasRecordedBoxes() const;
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

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;
};

// A plain screen: a heading and one menu of actions over a dimmed game.
class SVordelUIPlainScreen : public SVordelUIScreen
{
public:
    SVordelUIPlainScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector, FName InPage,
                         std::string InHeading);
    FName GetPageName() const override { return Page; }
    FVordelMenu* GetActiveMenu() override { return &Menu; }
    void GoBack() override;
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    void AddAction(const std::string& Label, std::function<void()> Deed);

    FName Page;
    std::string Heading;
    // The deed of Back; none keeps the screen.
    std::function<void()> OnBack;
    mutable FVordelMenu Menu;
};

class SVordelUITitleScreen : public SVordelUIPlainScreen
{
public:
    SVordelUITitleScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
};

class SVordelUIIntroScreen : public SVordelUIPlainScreen
{
public:
    SVordelUIIntroScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
};

class SVordelUISaveSlotsScreen : public SVordelUIPlainScreen
{
public:
    SVordelUISaveSlotsScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
};

class SVordelUICreditsScreen : public SVordelUIPlainScreen
{
public:
    SVordelUICreditsScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
};

class SVordelUIPauseScreen : public SVordelUIPlainScreen
{
public:
    SVordelUIPauseScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
};

// The ending card; its page is "Victory".
class SVordelUIDeathScreen : public SVordelUIPlainScreen
{
public:
    SVordelUIDeathScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector, bool bInVictory);
    bool bVictory = true;
};

// Opens after a death; for now the contract renews at once by retrying the scene, so a death never
// strands the player.
class SVordelUIContractScreen : public SVordelUIScreen
{
public:
    SVordelUIContractScreen(bool bInFirstDeath, bool bInRefusal, UVordelFlowSubsystem* InFlow,
                            AVordelUIDirector* InDirector);
    FName GetPageName() const override { return "Contract"; }
    void RefreshItems() override;
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    bool bFirstDeath = true;
    bool bRefusal = false;
    bool bRenewed = false;
};
