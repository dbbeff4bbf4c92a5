// Painting that the menu screens share: the night sky behind every menu, cover pictures, the half-sun
// emblem, rising embers, ornament rules and the word wrap of pixel text.
#pragma once

#include "Kit/VordelUIKit.h"

#include <string>
#include <vector>

class UVordelFlowSubsystem;

namespace VordelUIKit
{
// Gold, violet and ink of the screens.
FLinearColor ScreenGoldColor(float Alpha = 1.f);
FLinearColor ScreenVioletColor(float Alpha = 1.f);
FLinearColor ScreenInkColor(float Alpha = 1.f);

// The area starts at the local origin.
void DrawSkyGradient(FVordelUIPaintContext& Context, FVector2D AreaSize);
// The picture scaled to cover the area, centred and clipped to it.
void DrawCoverBrush(FVordelUIPaintContext& Context, const FSlateBrush* Brush, FVector2D AreaPosition,
                    FVector2D AreaSize, const FLinearColor& Tint);
// The title's backdrop in the plain look, shared by the records and the credits: its picture under an
// ink wash when there is one, else a low sun; embers and the edge fade over either.
void PaintTitleBackdrop(FVordelUIPaintContext& Context, FVector2D Size, UVordelFlowSubsystem* Flow,
                        double Seconds, float InkAlpha, float SunStrength);
// The caller pops the clip.
void PushClipRect(FVordelUIPaintContext& Context, FVector2D AreaPosition, FVector2D AreaSize);
void DrawHalfSun(FVordelUIPaintContext& Context, FVector2D Centre, float Radius, float Alpha, double Seconds);
void DrawEmbers(FVordelUIPaintContext& Context, FVector2D AreaSize, double Seconds, float Alpha);
void DrawOrnamentRule(FVordelUIPaintContext& Context, FVector2D Centre, float HalfLength,
                      const FLinearColor& Color, float Thickness);
// Breaks the text at spaces into lines that fit the width; each line's first character index goes to
// OutStarts. A word wider than the limit stays whole on its own line.
void WrapPixelText(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text, int32 WidthLimit,
                   int32 LineLimit, std::vector<std::string>& OutLines, std::vector<int32>& OutStarts);
} // namespace VordelUIKit
