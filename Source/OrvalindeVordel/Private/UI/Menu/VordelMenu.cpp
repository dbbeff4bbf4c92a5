/*
 * Keeps a menu's selection, changes the selected row's value and turns points into rows and slider
 * values. Values live behind each row's GetValue and SetValue, so the menu holds no copy of them.
 * Hit tests rest on the geometry the last painting left behind: recorded boxes, or Origin with the
 * row sizes.
 */
#include "UI/Menu/VordelMenu.h"

#include "Core/Str.h"
#include "Core/Time.h"
#include "UI/VordelUIDirector.h"

#include <cmath>

namespace
{
bool Contains(const FVordelMenuBox& Box, FVector2D Point)
{
    // The edges count as outside, so the all-zero box of a row that was not painted is never hit.
    return Box.MinX < Point.X && Point.X < Box.MaxX && Box.MinY < Point.Y && Point.Y < Box.MaxY;
}
} // namespace

int32 FVordelMenu::WrapIndex(int32 Value, int32 Count)
{
    // C++ keeps the sign in %: for -1 of 5 the inner result is -1, then 5 - 1 = 4. Count must be
    // above 0; the callers here rule out empty lists first.
    return (Count + Value % Count) % Count;
}

std::string FVordelMenuItem::GetDisplayText() const
{
    return LabelText ? LabelText() : Label;
}

std::string FVordelMenuItem::GetDescription() const
{
    return DescriptionText ? DescriptionText() : Description;
}

std::string FVordelMenu::GetSelectedLabel() const
{
    // Gives the fixed Label, not the live text, because SelectByLabel compares that one too.
    return IsValidSelection() ? Items[Selected].Label : std::string();
}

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
    Selected = Items.empty() ? 0 : FMath::Clamp(Selected, 0, static_cast<int32>(Items.size()) - 1);
    return false;
}

void FVordelMenu::Select(int32 Index)
{
    // Choosing the same row again returns early, so neither the cue nor the painter's growth
    // animation starts over.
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
        Select(WrapIndex(Selected + Step, static_cast<int32>(Items.size())));
    }
}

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
        // Step is a fraction of the track: 0.5 one step left at 0.05 gives 0.45.
        Item.SetValue(FMath::Clamp(Item.GetValue() + Direction * Item.Step, 0.f, 1.f));
        break;
    case EVordelMenuItemKind::Toggle:
        Item.SetValue(Item.GetValue() > 0.5f ? 0.f : 1.f);
        break;
    case EVordelMenuItemKind::Choice:
    {
        if (Item.Options.empty())
        {
            return;
        }
        const int32 Count = static_cast<int32>(Item.Options.size());
        // The index travels as a float, so it is rounded before it wraps: 2 of 3 options turned
        // right gives 0.
        const int32 Index = static_cast<int32>(std::floor(Item.GetValue() + 0.5f));
        Item.SetValue(static_cast<float>(WrapIndex(Index + Direction, Count)));
        break;
    }
    case EVordelMenuItemKind::Action:
        // Returning here skips the cue below, since nothing was changed.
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
            // Played before the deed, because Item may dangle once the deed has run.
            AVordelUIDirector::PlayUISound(Item.Sound);
            Deed();
        }
        break;
    case EVordelMenuItemKind::Toggle:
        Adjust(1);
        break;
    case EVordelMenuItemKind::Choice:
        if (Item.GetValue && Item.SetValue && !Item.Options.empty())
        {
            const int32 Count = static_cast<int32>(Item.Options.size());
            const int32 Index = static_cast<int32>(std::floor(Item.GetValue() + 0.5f));
            Item.SetValue(static_cast<float>(WrapIndex(Index + 1, Count)));
            AVordelUIDirector::PlayUISound("ui_menu_move");
        }
        break;
    case EVordelMenuItemKind::Slider:
        break;
    }
}

bool FVordelMenu::HasRecordedBoxes() const
{
    // Boxes left from a list of another length are ignored, and a cleared list falls back to the
    // row layout.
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
    // The fallback rows answer 30 units beyond either side. With RowHeight 62, a point 130 below
    // Origin lies in row 2.
    if (Dx < -30 || Dx > RowWidth + 30 || Dy < 0)
    {
        return -1;
    }
    const int32 Row = static_cast<int32>(std::floor(Dy / RowHeight));
    return Row < static_cast<int32>(Items.size()) ? Row : -1;
}

bool FVordelMenu::IsOnSliderTrack(int32 Index, float X) const
{
    if (Index < 0 || Index >= static_cast<int32>(Items.size()) ||
        Items[Index].Kind != EVordelMenuItemKind::Slider)
    {
        return false;
    }
    if (const FVordelMenuBox* Track = FindSliderTrack(Index))
    {
        // A press may miss either end by 12 % of the track's length and still count.
        const float Margin = 0.12f * (Track->MaxX - Track->MinX);
        return X >= Track->MinX - Margin && X <= Track->MaxX + Margin;
    }
    // The plain painter records no boxes: its track lies 330 units left of the row's end, 230 long.
    const double Along = X - Origin.X - (RowWidth - 330.0);
    return Along >= -18.0 && Along <= 248.0;
}

void FVordelMenu::SetSliderFromX(int32 Index, float X)
{
    if (Index < 0 || Index >= static_cast<int32>(Items.size()) || !Items[Index].SetValue ||
        Items[Index].Kind != EVordelMenuItemKind::Slider)
    {
        return;
    }
    const FVordelMenuBox* Track = FindSliderTrack(Index);
    // The result is clamped below, so a drag past an end holds 0 or 1. In the fallback with
    // RowWidth 760 the track starts at 430, and 545 gives 115 / 230 = 0.5.
    const double Value = Track ? (X - Track->MinX) / std::max(Track->MaxX - Track->MinX, 1.f)
                               : (X - Origin.X - (RowWidth - 330.0)) / 230.0;
    Items[Index].SetValue(FMath::Clamp(static_cast<float>(Value), 0.f, 1.f));
}

FVector2D FVordelMenu::GetPointAt(int32 Index, float Fraction) const
{
    const float T = FMath::Clamp(Fraction, 0.f, 1.f);
    const FVordelMenuBox* Track = HasRecordedBoxes() ? FindSliderTrack(Index) : nullptr;
    if (Track)
    {
        return FVector2D(Track->MinX + T * (Track->MaxX - Track->MinX), (Track->MinY + Track->MaxY) / 2);
    }
    // The inverse of SetSliderFromX's fallback, at the row's middle height.
    return FVector2D(Origin.X + RowWidth - 330 + 230 * T, Origin.Y + (Index + 0.5) * RowHeight);
}

const FVordelMenuBox* FVordelMenu::FindSliderTrack(int32 Index) const
{
    if (Index < 0 || Index >= static_cast<int32>(SliderTracks.size()))
    {
        return nullptr;
    }
    const FVordelMenuBox& Track = SliderTracks[Index];
    // A box without width marks a row that has no slider or was not painted.
    return Track.MaxX > Track.MinX ? &Track : nullptr;
}
