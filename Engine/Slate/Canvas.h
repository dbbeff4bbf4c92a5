// The HUD canvas: what a HUD drew this frame, as records in drawing order.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math.h"

#include <string>
#include <vector>

enum class ECanvasDrawType : uint8
{
    Rect,
    Text,
    Line,
};

// One canvas record; positions and sizes in canvas pixels, the origin at the top-left.
struct FCanvasDrawItem
{
    ECanvasDrawType Type = ECanvasDrawType::Rect;
    FLinearColor Color;
    FVector2D Position;    // a rectangle's top-left corner, the text's origin, a line's start
    FVector2D Size;        // Rect
    FVector2D EndPosition; // Line
    std::string Text;      // Text, UTF-8
    float Scale = 1.f;     // Text
    float Thickness = 0.f; // Line; 0 draws it one pixel wide
};

class FCanvasDrawList
{
public:
    FCanvasDrawList() = default;
    FCanvasDrawList(int32 InSizeX, int32 InSizeY) : SizeX(InSizeX), SizeY(InSizeY) {}

    void DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height);
    void DrawText(const std::string& Text, const FLinearColor& Color, float X, float Y, float Scale = 1.f);
    void DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness = 0.f);

    const std::vector<FCanvasDrawItem>& GetItems() const { return Items; }
    int32 Num() const { return static_cast<int32>(Items.size()); }
    // Forgets the records and keeps the size.
    void Reset() { Items.clear(); }

    int32 SizeX = 1280;
    int32 SizeY = 720;

private:
    std::vector<FCanvasDrawItem> Items;
};
