/*
 * Draws the scenery that the menu screens share and breaks pixel text into lines. The painters
 * work in the local space of the context they are given, and their motion comes from Seconds
 * alone, so nothing is kept between frames. PaintTitleBackdrop puts them together from back to
 * front: sky, then picture or half-sun, then embers and the edge fade. WrapPixelText stands apart:
 * it only measures text and fills two lists for its caller.
 */
#include "UI/Screens/VordelUIKitScreens.h"

#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"

#include <cmath>

namespace
{
constexpr double Pi = 3.14159265358979323846;

float Fract(float X)
{
    // Floor rounds down, not towards zero, so a negative sine still lands between 0 and 1: -0.25
    // gives 0.75.
    return X - std::floor(X);
}

// The embers' hash: the same numbers every frame, so each ember keeps its own path.
float EmberHash(float N)
{
    return Fract(std::sin(12.9898f * N + 4.1414f) * 43758.547f);
}

FVector2D OnCircle(FVector2D Centre, double Radius, double Angle)
{
    // Y grows downwards, so angles from Pi to 2 Pi lie above the centre: at 1.5 Pi the point is
    // Centre.Y - Radius.
    return FVector2D(Centre.X + Radius * std::cos(Angle), Centre.Y + Radius * std::sin(Angle));
}
} // namespace

namespace VordelUIKit
{
FLinearColor ScreenGoldColor(float Alpha)
{
    return SrgbColor(0xD8B161, Alpha);
}

FLinearColor ScreenVioletColor(float Alpha)
{
    return SrgbColor(0x3D1F63, Alpha);
}

FLinearColor ScreenInkColor(float Alpha)
{
    return SrgbColor(0x07050C, Alpha);
}

void DrawSkyGradient(FVordelUIPaintContext& Context, FVector2D AreaSize)
{
    const double W = AreaSize.X;
    const double H = AreaSize.Y;
    FillRect(Context, FVector2D(0, 0), AreaSize, ScreenInkColor());
    // The two bands meet at 62% of the height in the same colour, which hides the seam.
    DrawVerticalGradient(Context, FVector2D(0, 0), FVector2D(W, 0.62 * H), SrgbColor(0x1D0F33),
                         SrgbColor(0x120A1F));
    DrawVerticalGradient(Context, FVector2D(0, 0.62 * H), FVector2D(W, 0.38 * H), SrgbColor(0x120A1F),
                         ScreenInkColor());
}

void DrawCoverBrush(FVordelUIPaintContext& Context, const FSlateBrush* Brush, FVector2D AreaPosition,
                    FVector2D AreaSize, const FLinearColor& Tint)
{
    // A zero image size would divide by zero below. Leaving here, before the clip is pushed, also
    // keeps push and pop paired.
    if (!Brush || !Context.ElementList || !Context.Geometry || Brush->ImageSize.X <= 0 ||
        Brush->ImageSize.Y <= 0 || AreaSize.X <= 0 || AreaSize.Y <= 0)
    {
        return;
    }
    // The larger ratio covers both sides. A 1000x1000 picture in a 1600x900 area takes 1.6, not
    // 0.9, is drawn 1600x1600 and starts 350 above the area; the clip cuts the overhang.
    const double Scale = std::max(AreaSize.X / Brush->ImageSize.X, AreaSize.Y / Brush->ImageSize.Y);
    const FVector2D Drawn = Brush->ImageSize * Scale;
    const FVector2D Position = AreaPosition + (AreaSize - Drawn) * 0.5;
    PushClipRect(Context, AreaPosition, AreaSize);
    FSlateDrawElement::MakeBox(*Context.ElementList, Context.LayerId, MakeGeometry(Context, Position, Drawn),
                               Brush, ESlateDrawEffect::None,
                               Tint.CopyWithNewOpacity(Tint.A * Context.Opacity));
    ++Context.LayerId;
    Context.ElementList->PopClip();
}

void PushClipRect(FVordelUIPaintContext& Context, FVector2D AreaPosition, FVector2D AreaSize)
{
    // Nothing is pushed in this case, so a caller must make the same two checks before it pops.
    if (!Context.ElementList || !Context.Geometry)
    {
        return;
    }
    const FPaintGeometry Area = MakeGeometry(Context, AreaPosition, AreaSize);
    Context.ElementList->PushClip(FSlateRect::FromPointAndExtent(Area.DrawPosition, Area.DrawSize));
}

void DrawHalfSun(FVordelUIPaintContext& Context, FVector2D Centre, float A, float B, double Seconds)
{
    // Swings between -1 and 1 about every 10.5 seconds; rays and rim brighten and dim together
    // with it.
    const double D = std::sin(0.6 * Seconds);
    const double Cx = Centre.X;
    const double Cy = Centre.Y;
    // The glow is two bands that meet at 0.55 A above the centre, both at 0.26 B there, and fade
    // out at 1.25 A above and 0.2 A below.
    DrawVerticalGradient(Context, FVector2D(Cx - 6000, Cy - 1.25 * A), FVector2D(12000, 0.7 * A),
                         ScreenVioletColor(0.f), ScreenVioletColor(0.26f * B));
    DrawVerticalGradient(Context, FVector2D(Cx - 6000, Cy - 0.55 * A), FVector2D(12000, 0.75 * A),
                         ScreenVioletColor(0.26f * B), ScreenVioletColor(0.f));

    const FLinearColor Ray = ScreenGoldColor(static_cast<float>((0.1445 + 0.0255 * D) * B));
    // Both ends are included: 17 rays, 11.25 degrees apart, from the left horizon over the top to
    // the right one.
    for (int32 I = 0; I <= 16; ++I)
    {
        const double Angle = Pi + I * Pi / 16;
        DrawLine(Context, OnCircle(Centre, 0.1 * A, Angle), OnCircle(Centre, A, Angle), Ray, 1.2f);
    }
    for (double Radius : {0.30, 0.52, 0.72, 0.88})
    {
        std::vector<FVector2D> Arc;
        for (int32 J = 0; J <= 56; ++J)
        {
            Arc.push_back(OnCircle(Centre, Radius * A, Pi + J * Pi / 56));
        }
        DrawLines(Context, Arc, ScreenGoldColor(0.1f * B), 1.f);
    }
    std::vector<FVector2D> Rim;
    for (int32 I = 0; I < 16; ++I)
    {
        // Each of the 16 scallops runs J from 0 to 7. As 7 * Pi / 112 is Pi / 16, its last point
        // falls on the first of the next, and the sine is zero at both, so the rim stays joined
        // while it bulges by up to 3.4% between.
        for (int32 J = 0; J < 8; ++J)
        {
            const double Angle = Pi + I * Pi / 16 + J * Pi / 112;
            Rim.push_back(OnCircle(Centre, A * (1 + 0.035 * std::sin(J * Pi / 7)), Angle));
        }
    }
    DrawLines(Context, Rim, ScreenGoldColor(static_cast<float>((0.289 + 0.051 * D) * B)), 1.5f);
    DrawDiamond(Context, Centre, 7.f, ScreenGoldColor(0.55f * B));
}

void DrawEmbers(FVordelUIPaintContext& Context, FVector2D AreaSize, double Seconds, float Alpha)
{
    const float W = static_cast<float>(AreaSize.X);
    const float H = static_cast<float>(AreaSize.Y);
    // Wrapped before the narrowing to float, since a large clock value would lose the small steps
    // between frames. The embers jump once an hour for it.
    const float T = static_cast<float>(std::fmod(Seconds, 3600.0));
    for (int32 K = 0; K < 30; ++K)
    {
        const float M = 3.f * K;
        const float X = EmberHash(M) * W + 14.f * std::sin(K + 0.35f * T);
        const float Risen = (16.f * EmberHash(M + 1) + 7.f) * T;
        // An ember climbs 7 to 23 units a second from 30 below the area to 30 above it, then
        // starts again, so the wrap happens out of sight. With H = 1080, Y runs from 1110 down to
        // -30.
        const float Y = (H + 30.f) - std::fmod(Risen + EmberHash(M + 2) * (H + 60.f), H + 60.f);
        const float Flicker = std::sin((EmberHash(K + 90.f) + 0.6f) * T + 1.7f * K);
        const float G = EmberHash(K + 60.f);
        // This is (0.55 + 0.45 * Flicker) * (0.1 + 0.28 * G) multiplied out. It stays between 0.01
        // and 0.38 before Alpha, so it can't go negative.
        const float EmberAlpha = (0.126f * Flicker * G + 0.045f * Flicker + 0.154f * G + 0.055f) * Alpha;
        DrawDiamond(Context, FVector2D(X, Y), 1.6f + 2.2f * EmberHash(K + 40.f), ScreenGoldColor(EmberAlpha));
    }
}

void DrawOrnamentRule(FVordelUIPaintContext& Context, FVector2D Centre, float HalfLength,
                      const FLinearColor& Color, float Thickness)
{
    if (HalfLength <= 0.f)
    {
        return;
    }
    FillRect(Context, FVector2D(Centre.X - HalfLength, Centre.Y - Thickness / 2),
             FVector2D(2 * HalfLength, Thickness), Color);
    DrawDiamond(Context, FVector2D(Centre.X - HalfLength, Centre.Y), 4.f, Color);
    DrawDiamond(Context, FVector2D(Centre.X + HalfLength, Centre.Y), 4.f, Color);
}

// Greedy wrap that counts characters, not bytes. If five characters fit, "AA BB CC" is found too
// wide at its end, is cut at the last space that fitted, and gives "AA BB" and "CC" with starts 0
// and 6.
void WrapPixelText(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text, int32 WidthLimit,
                   int32 LineLimit, std::vector<std::string>& OutLines, std::vector<int32>& OutStarts)
{
    OutLines.clear();
    OutStarts.clear();
    const int32 Length = Str::Utf8Len(Text);
    int32 LineStart = 0;
    int32 LastBreak = -1;
    // Runs one step past the last character, so that the end of the text counts as a break and the
    // last word is measured too.
    for (int32 I = 0; I <= Length; ++I)
    {
        if (I < Length && Str::Utf8Slice(Text, I, 1) != " ")
        {
            continue;
        }
        const std::string Candidate = Str::Utf8Slice(Text, LineStart, I - LineStart);
        // Without an earlier break in this line there is nowhere to cut, which is how an overlong
        // word stays whole. After a cut only the word just read is left in the line, so one cut
        // per step is enough.
        if (LastBreak > LineStart && MeasurePixelText(Painter, PageIndex, Candidate) > WidthLimit)
        {
            OutLines.push_back(Str::Utf8Slice(Text, LineStart, LastBreak - LineStart));
            OutStarts.push_back(LineStart);
            LineStart = LastBreak + 1;
        }
        LastBreak = I;
    }
    if (LineStart < Length)
    {
        OutLines.push_back(Str::Utf8Slice(Text, LineStart, Length - LineStart));
        OutStarts.push_back(LineStart);
    }
    // A negative limit means no limit. Lines over it are dropped without a mark, and both lists
    // are cut alike so that their indices still match.
    if (LineLimit >= 0 && static_cast<int32>(OutLines.size()) > LineLimit)
    {
        OutLines.resize(LineLimit);
        OutStarts.resize(LineLimit);
    }
}
// InkAlpha counts only when the picture loads and SunStrength only when it doesn't; a null flow
// leads to the sun.
void PaintTitleBackdrop(FVordelUIPaintContext& C, FVector2D Size, UVordelFlowSubsystem* F, double Seconds,
                        float InkAlpha, float SunStrength)
{
    const double W = Size.X;
    const double H = Size.Y;
    VordelUIKit::DrawSkyGradient(C, Size);
    const TSharedPtr<FSlateBrush> Backdrop = F ? F->LoadPicture("title_bg") : nullptr;
    if (Backdrop)
    {
        VordelUIKit::DrawCoverBrush(C, Backdrop.get(), FVector2D(0, 0), Size, FLinearColor::White);
        VordelUIKit::FillRect(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(InkAlpha));
    }
    else
    {
        // The centre lies just below the lower edge, so the rim tops out near 0.22 H: about 238 on
        // a height of 1080.
        VordelUIKit::DrawHalfSun(C, FVector2D(W / 2, 1.02 * H), static_cast<float>(0.8 * H), SunStrength,
                                 Seconds);
    }
    VordelUIKit::DrawEmbers(C, Size, Seconds, 0.6f);
    VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::ScreenInkColor(0.9f), static_cast<float>(0.22 * H));
}
} // namespace VordelUIKit
