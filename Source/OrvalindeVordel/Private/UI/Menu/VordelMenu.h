// The menu model: rows of actions, sliders, toggles and choices with a selection, which the screens
// paint and the menu keys and the mouse drive.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"

#include <functional>
#include <string>
#include <vector>

struct FVordelKitPainter;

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
    // A help line that follows the row's value; Description when unbound.
    std::function<std::string()> DescriptionText;
    int32 Gap = 0;
    // Paints the value column in place of the standard one: the column's right edge and the row's top, in
    // kit pixels.
    std::function<void(FVordelKitPainter& Painter, int32 X, int32 Y, bool bSelected)> PaintValue;

    // The live label when one is bound, else the label.
    std::string GetDisplayText() const;
    std::string GetDescription() const;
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
    // Value modulo Count, in 0..Count-1 for negative values too.
    static int32 WrapIndex(int32 Value, int32 Count);

private:
    bool HasRecordedBoxes() const;
    // The recorded track of a slider row, or none while the painter recorded no boxes.
    const FVordelMenuBox* FindSliderTrack(int32 Index) const;
};
