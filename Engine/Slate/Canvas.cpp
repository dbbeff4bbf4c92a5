/*
 * Records HUD drawing without drawing: each call appends one item, so the order of calls is the
 * order of the list. A method sets the fields its type uses and leaves the others at their
 * defaults.
 */
#include "Slate/Canvas.h"

void FCanvasDrawList::DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height)
{
    FCanvasDrawItem& Item = Items.emplace_back();
    Item.Type = ECanvasDrawType::Rect;
    Item.Color = Color;
    Item.Position = {X, Y};
    Item.Size = {Width, Height};
}

void FCanvasDrawList::DrawText(const std::string& Text, const FLinearColor& Color, float X, float Y,
                               float Scale)
{
    FCanvasDrawItem& Item = Items.emplace_back();
    Item.Type = ECanvasDrawType::Text;
    Item.Color = Color;
    Item.Position = {X, Y};
    Item.Text = Text;
    Item.Scale = Scale;
}

void FCanvasDrawList::DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color,
                               float Thickness)
{
    FCanvasDrawItem& Item = Items.emplace_back();
    Item.Type = ECanvasDrawType::Line;
    Item.Color = Color;
    Item.Position = {X1, Y1};
    // An absolute point, not an offset from the start.
    Item.EndPosition = {X2, Y2};
    Item.Thickness = Thickness;
}
