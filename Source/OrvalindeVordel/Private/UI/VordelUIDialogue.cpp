/*
 * Times, types out and paints one spoken line from the real clock. TakeLine stores the text and
 * its start, and the opacity, the typed count and whether the line still shows are worked out from
 * that start at the moment of asking, so nothing has to be advanced per frame. OnPaint checks the
 * line, then hands over to PaintKit or, while the kit is not ready, to PaintPlain. Both end in
 * RecordBox, whose rectangle GetBoxPixelRect later scales to window pixels. Painting is const, so
 * the box fields and OtherStyle it writes are mutable.
 */
#include "UI/VordelUIDialogue.h"

#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Kit/VordelUIKit.h"
#include "UI/Screens/VordelUIKitScreens.h"
#include "UI/VordelUIHUD.h"

#include <algorithm>
#include <cmath>

namespace
{
// Halves go up, as the box's layout wants it.
int32 Nearest(double V)
{
    // Adding a half before the floor sends 2.5 to 3 and -2.5 to -2; std::round would send the
    // latter to -3.
    return static_cast<int32>(std::floor(V + 0.5));
}

const FLinearColor PlateInk(0.0027f, 0.0037f, 0.0137f, 0.86f);
const FLinearColor TagInk(0.004f, 0.0052f, 0.0252f, 1.f);
const FLinearColor MistTwinkle(0.5841f, 0.6445f, 1.f, 1.f);
} // namespace

// Fills in the three built-in looks. A field not set here keeps its default from
// FVordelSpeakerStyle, such as Vordel's width of 236. Name is both the key GetSpeakerStyle looks
// up and the text on the tag.
SVordelUIDialogue::SVordelUIDialogue(UVordelFlowSubsystem* InFlow) : Flow(InFlow)
{
    VordelStyle.Name = "Vordel";
    VordelStyle.NameColor = FLinearColor(0.5841f, 0.3613f, 0.8714f, 1.f);
    VordelStyle.TextColor = FLinearColor(1.f, 0.9047f, 0.6308f, 1.f);
    VordelStyle.FreshColor = FLinearColor(0.807f, 0.4793f, 0.0802f, 1.f);
    VordelStyle.MinCharsPerSecond = 24.f;
    VordelStyle.PopPixels = 2;
    VordelStyle.ShakePixels = 1;

    MotherStyle.Name = "Mother";
    MotherStyle.Width = 220;
    MotherStyle.Tint = FLinearColor(1.f, 0.5395f, 0.3916f, 1.f);
    MotherStyle.NameColor = FLinearColor(1.f, 0.4508f, 0.3515f, 1.f);
    MotherStyle.TextColor = FLinearColor(0.9216f, 0.7913f, 0.6724f, 1.f);
    MotherStyle.Font = 1;
    MotherStyle.MinCharsPerSecond = 30.f;

    ChildStyle.Name = "Child";
    ChildStyle.Width = 188;
    ChildStyle.bMistPlate = true;
    ChildStyle.NameColor = FLinearColor(0.6584f, 0.6308f, 0.7605f, 1.f);
    ChildStyle.TextColor = FLinearColor(0.5841f, 0.6445f, 1.f, 1.f);
    ChildStyle.MinCharsPerSecond = 34.f;
    ChildStyle.WavePixels = 1;
}

void SVordelUIDialogue::TakeLine(const FVordelDialogueLine& Line, double Now)
{
    Speaker = Line.Speaker;
    Text = Line.Text;
    LineSeconds = std::max(Line.Seconds, 0.3f);
    LineStart = Now;
    // Forgets an earlier EndLine. A stale end time lies before the new start, which would make the
    // hold negative and could hide the new line at once.
    LineEnd = -1.0;
}

// Time from LineStart to the start of the fade-out: the planned seconds, or the shorter span up to
// EndLine. A line of 4 seconds started at 100.0 and ended at 101.5 gives 1.5.
float SVordelUIDialogue::GetHoldSeconds() const
{
    return LineEnd >= 0.0 ? static_cast<float>(LineEnd - LineStart) : LineSeconds;
}

bool SVordelUIDialogue::IsShowingLine(double Now) const
{
    return !Text.empty() && Now - LineStart < GetHoldSeconds() + FadeOutSeconds;
}

void SVordelUIDialogue::EndLine(double Now)
{
    // Only the first call within the hold counts. A second one would push LineEnd forward, and one
    // during the natural fade-out would move the hold's end to Now and bring the box back to full
    // strength.
    if (IsShowingLine(Now) && LineEnd < 0.0 && Now - LineStart < LineSeconds)
    {
        LineEnd = Now;
    }
}

// The name is matched without regard to case. An unknown speaker gets Vordel's look under his own
// name, with another name colour and no shake. That copy lives in the one OtherStyle, so the
// returned reference changes with the next call for an unknown speaker.
const FVordelSpeakerStyle& SVordelUIDialogue::GetSpeakerStyle(const std::string& InSpeaker) const
{
    for (const FVordelSpeakerStyle* Style : {&VordelStyle, &MotherStyle, &ChildStyle})
    {
        if (Str::EqualsIgnoreCase(InSpeaker, Style->Name))
        {
            return *Style;
        }
    }
    OtherStyle = VordelStyle;
    OtherStyle.Name = InSpeaker;
    OtherStyle.NameColor = FLinearColor(0.807f, 0.4793f, 0.0802f, 1.f);
    OtherStyle.ShakePixels = 0;
    return OtherStyle;
}

// Characters per second that fit the text into TypeShare of the line, but no slower than the
// style's minimum. With 4 seconds and a share of 0.5, 90 characters give 45; 20 characters would
// give 10, so Vordel's minimum of 24 applies and the typing ends early.
float SVordelUIDialogue::GetTypeRate(const FVordelSpeakerStyle& Style) const
{
    const float Length = static_cast<float>(Str::Utf8Len(Text));
    return std::max(Length / std::max(TypeShare * LineSeconds, 0.2f), Style.MinCharsPerSecond);
}

int32 SVordelUIDialogue::GetVisibleCount(double Now) const
{
    const float Position =
        static_cast<float>(Now - LineStart - TypeDelaySeconds) * GetTypeRate(GetSpeakerStyle(Speaker));
    // Position is negative during the type delay and runs past the length once all is typed, hence
    // both clamps. At 24 characters a second, 0.64 seconds after the start gives 0.52 * 24 =
    // 12.48, so 12 characters.
    return std::clamp(static_cast<int32>(std::floor(Position)), 0, Str::Utf8Len(Text));
}

// The rise and the fall are multiplied, so a line ended before its fade-in is complete fades from
// the value it had reached rather than from full. The floors of 0.01 keep a fade time of 0 from
// dividing by zero.
float SVordelUIDialogue::GetOpacity(double Now) const
{
    const float Age = static_cast<float>(Now - LineStart);
    const float In = Age / std::max(FadeInSeconds, 0.01f);
    const float Out = (Age - GetHoldSeconds()) / std::max(FadeOutSeconds, 0.01f);
    return FMath::SmoothStep01(In) * (1.f - FMath::SmoothStep01(Out));
}

FVordelDialogueBoxRect SVordelUIDialogue::GetBoxPixelRect() const
{
    FVordelDialogueBoxRect Rect;
    if (bBoxVisible)
    {
        // BoxRect and PaintScale come from the same paint and belong together: at scale 0.5 a
        // local edge of 800 is pixel 400.
        Rect.Left = static_cast<double>(BoxRect[0]) * PaintScale;
        Rect.Top = static_cast<double>(BoxRect[1]) * PaintScale;
        Rect.Right = static_cast<double>(BoxRect[2]) * PaintScale;
        Rect.Bottom = static_cast<double>(BoxRect[3]) * PaintScale;
        Rect.bValid = true;
    }
    return Rect;
}

void SVordelUIDialogue::StyleTypedGlyph(const FVordelSpeakerStyle& Style, float Position, float Rate,
                                        bool bReduced, double Now, int32 GlyphIndex, int32& OffsetY,
                                        FLinearColor& Color)
{
    if (bReduced)
    {
        return;
    }
    // Seconds since this letter came out, taken from the unrounded Position so that it grows
    // smoothly between letters. At Position 12.5 and Rate 25, letter 10 is 0.1 seconds old.
    const float Age = (Position - static_cast<float>(GlyphIndex)) / std::max(Rate, 1.f);
    if (Style.PopPixels > 0 && Age < 0.1f)
    {
        // The lift shrinks over 0.1 seconds, and ceil keeps it in whole pixels: PopPixels 2 lifts
        // by 2 until 0.05 seconds and by 1 after that.
        OffsetY -= static_cast<int32>(std::ceil(Style.PopPixels * (1.f - 10.f * Age)));
    }
    // Reaches 1 after about 0.3 seconds, when the letter has its final colour; at 0.15 it is
    // halfway.
    const float Settle = std::clamp(3.3333f * Age, 0.f, 1.f);
    Color = FLinearColor(Style.FreshColor.R + (Style.TextColor.R - Style.FreshColor.R) * Settle,
                         Style.FreshColor.G + (Style.TextColor.G - Style.FreshColor.G) * Settle,
                         Style.FreshColor.B + (Style.TextColor.B - Style.FreshColor.B) * Settle,
                         Style.FreshColor.A + (Style.TextColor.A - Style.FreshColor.A) * Settle);
    if (Style.WavePixels > 0)
    {
        // Each letter is 0.9 radians ahead of the one before it, so the wave runs along the text.
        // With WavePixels 1 the rounding leaves offsets of -1, 0 and 1.
        OffsetY += Nearest(Style.WavePixels * std::sin(5.0 * std::fmod(Now, 100.0) + 0.9 * GlyphIndex));
    }
}

void SVordelUIDialogue::RecordBox(float Left, float Top, float Right, float Bottom, float Alpha) const
{
    BoxRect[0] = Left;
    BoxRect[1] = Top;
    BoxRect[2] = Right;
    BoxRect[3] = Bottom;
    bHasBoxRect = true;
    // At half opacity or less the box counts as gone for GetBoxPixelRect, although its rectangle
    // is stored.
    bBoxVisible = Alpha > 0.5f;
}

int32 SVordelUIDialogue::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                 int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    // Cleared before the early return, so that a paint without a line leaves no box behind;
    // RecordBox sets it again.
    bBoxVisible = false;
    const double Now = FPlatformTime::Seconds();
    if (!IsShowingLine(Now) || !Flow.IsValid())
    {
        return LayerId;
    }
    PaintScale = AllottedGeometry.Scale;
    const float Alpha = GetOpacity(Now);
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    if (Flow->GetKit().bReady)
    {
        PaintKit(Context, AllottedGeometry, Now, Alpha, Flow->IsReducedEffects());
    }
    else
    {
        PaintPlain(Context, AllottedGeometry, Now, Alpha);
    }
    return Context.LayerId;
}

void SVordelUIDialogue::PaintKit(FVordelUIPaintContext& Context, const FGeometry& Geometry, double Now,
                                 float Alpha, bool bReduced) const
{
    const FVordelSpeakerStyle& Style = GetSpeakerStyle(Speaker);
    const float Age = static_cast<float>(Now - LineStart);
    const float Rate = GetTypeRate(Style);
    // Keeps the fraction that GetVisibleCount floors away, because the letter hook derives each
    // letter's age from it.
    const float Position = (Age - TypeDelaySeconds) * Rate;
    const int32 Length = Str::Utf8Len(Text);
    const int32 Typed = GetVisibleCount(Now);

    FVordelKitPainter Painter;
    VordelUIKit::BeginPaint(Painter, Context, &Flow->GetKit(), Geometry, 384, 216);
    Painter.Opacity = Alpha;
    const int32 CW = Painter.CanvasWidth;
    const int32 CH = Painter.CanvasHeight;

    std::vector<std::string> Lines;
    std::vector<int32> Starts;
    // The 26 is twice the inset of 13 at which the rows are drawn. Starts holds the place of each
    // row's first character in the whole text.
    VordelUIKit::WrapPixelText(Painter, Style.Font, Text, Style.Width - 26, MaxLines, Lines, Starts);
    const int32 W = Style.Width;
    // Twelve pixels a row plus 18 for the borders: one row gives 30, three give 54. An empty
    // result still gets the height of one row.
    const int32 H = 12 * std::max(static_cast<int32>(Lines.size()), 1) + 18;

    int32 X = 0;
    int32 Y = 0;
    if (Player.IsValid())
    {
        const TSharedPtr<SVordelUIHUD> HudWidget = Hud.lock();
        int32 Top = 49;
        float Blend = 0.f;
        if (HudWidget)
        {
            const int32 Left = HudWidget->HudX + 134;
            // Centres the box in the space right of Left, with a margin of 6, and stays at Left
            // when the box is too wide. On a canvas of 384 with HudX 4 and W 236, Left is 138, 4
            // pixels are spare and X is 140.
            X = Left + std::max(0, (CW - Left - W - 6) / 2);
            if (HudWidget->WebBarBottom > 0.f)
            {
                // Under a boss bar at the top, with a gap of four pixels.
                const float BarBottom =
                    (HudWidget->WebBarBottom - Painter.ScreenOffsetY) / Painter.KitToLocal;
                // The bar's bottom is first turned into kit pixels, the unit of Y, and then
                // rounded up so that the gap never shrinks: 50.2 gives 4 + 51 = 55.
                Top = std::max(49, 4 + static_cast<int32>(std::ceil(BarBottom)));
            }
            // The bar shows at the top from two thirds of its way up (it fades while it travels), so
            // the box is already under it by then, and leaves only once the bar has faded.
            Blend = HudWidget->BarAlpha > 0.01f ? std::clamp(1.5f * HudWidget->BarTopBlend, 0.f, 1.f) : 0.f;
        }
        else
        {
            // Places the box as a HUD with HudX 4 would: the 144 is 138 plus the right margin of
            // 6.
            X = 138 + std::max(0, (CW - W - 144) / 2);
        }
        Y = 11 + Nearest(FMath::SmoothStep01(Blend) * (Top - 11));
    }
    else
    {
        X = (CW - W) / 2;
        Y = CH - H - 16;
    }
    const float In = Age / std::max(FadeInSeconds, 0.01f);
    // The box starts 3 pixels high and settles into place during the fade-in.
    Y -= Nearest(3.0 * (1.f - FMath::SmoothStep01(In)));
    if (!bReduced && Style.ShakePixels > 0 && Age < 0.3f)
    {
        // The sine changes sign about every 0.04 seconds, so the box jumps between two whole-pixel
        // places instead of gliding.
        X += std::sin(80.0 * Age) > 0.0 ? Style.ShakePixels : -Style.ShakePixels;
    }

    if (Style.bMistPlate)
    {
        // Of the two fills one is narrower and taller, the other wider and shorter, which steps
        // the corners. The ink is translucent, so their overlap is darker than the rim.
        VordelUIKit::FillKitRect(Painter, X + 4, Y + 1, W - 8, H - 2, PlateInk);
        VordelUIKit::FillKitRect(Painter, X + 2, Y + 3, W - 4, H - 6, PlateInk);
        VordelUIKit::DrawThreeSlice(Painter, "ui/plates/05_mist_veil/w200", X, Y - 5, W, Style.Tint);
        VordelUIKit::DrawThreeSlice(Painter, "ui/plates/05_mist_veil/w200", X, Y + H - 8, W, Style.Tint);
    }
    else
    {
        VordelUIKit::DrawNineSlice(Painter, "ui/frames/card_110x50", X, Y, W, H, 8, Style.Tint);
        // The top ornament keeps its own size however wide the card is.
        VordelUIKit::DrawPictureRegionStretched(Painter, "ui/frames/card_110x50", {51, 0, 60, 4},
                                                X + W / 2 - 4, Y, 9, 4, Style.Tint);
    }

    // Clearing the lowest bit makes the width even, so that TagWidth / 2 is exact: a name 31 wide
    // gives 61, then 60.
    const int32 TagWidth = std::max(44, (VordelUIKit::MeasurePixelText(Painter, 0, Style.Name) + 30) & ~1);
    const int32 TagX = X + 10;
    if (Style.bMistPlate)
    {
        VordelUIKit::FillKitRect(Painter, TagX + 5, Y - 7, TagWidth - 10, 1, PlateInk);
        VordelUIKit::FillKitRect(Painter, TagX + 4, Y - 6, TagWidth - 8, 7, PlateInk);
        VordelUIKit::DrawThreeSlice(Painter, "ui/plates/05_mist_veil/w70", TagX, Y - 7, TagWidth, Style.Tint);
    }
    else
    {
        VordelUIKit::FillKitRect(Painter, TagX + 6, Y - 6, TagWidth - 12, 11, TagInk);
        VordelUIKit::DrawThreeSlice(Painter, "ui/plates/01_gilded_veil/w70", TagX, Y - 7, TagWidth,
                                    Style.Tint);
    }
    VordelUIKit::DrawPixelText(Painter, 0, Style.Name, TagX + TagWidth / 2, Y - 6, Style.NameColor, 0);
    if (!Style.bMistPlate)
    {
        const bool bSecondFrame = !bReduced && Now - std::floor(Now) >= 0.5;
        VordelUIKit::DrawPictureAt(Painter,
                                   bSecondFrame ? "ui/ornaments/01_star_fleur/right_frame_1"
                                                : "ui/ornaments/01_star_fleur/right_frame_0",
                                   TagX + TagWidth + 2, Y - 5, FLinearColor::White);
    }

    const VordelUIKit::FTypedGlyphHook Hook = [&](int32 Glyph, int32&, int32& OffsetY, FLinearColor& Color)
    { StyleTypedGlyph(Style, Position, Rate, bReduced, Now, Glyph, OffsetY, Color); };
    for (size_t I = 0; I < Lines.size(); ++I)
    {
        // Typed counts over the whole text, so a row gets what lies past its start. With 30 typed,
        // a row starting at 24 shows 6 characters, and a row starting at 40 gets -10 and is
        // skipped.
        const int32 Shown = std::min(Typed - Starts[I], Str::Utf8Len(Lines[I]));
        if (Shown > 0)
        {
            // The row's start goes along because the hook compares letter numbers with Position,
            // which also counts over the whole text.
            VordelUIKit::DrawTypedPixelText(Painter, Style.Font, Lines[I], X + 13,
                                            Y + 10 + 12 * static_cast<int32>(I), Style.TextColor, Shown,
                                            Starts[I], Hook);
        }
    }

    // The mark at the lower right appears once the whole text is out, and glints for 0.3 of every
    // 0.9 seconds.
    if (Typed >= Length)
    {
        const bool bGlint = !bReduced && std::fmod(Now, 0.9) < 0.3;
        VordelUIKit::DrawPictureAt(
            Painter, bGlint ? "hud/parts/sprites/twinkle_full_glint" : "hud/parts/sprites/twinkle_full",
            X + W - 16, Y + H - 14, Style.bMistPlate ? MistTwinkle : FLinearColor::White);
    }
    // The recorded box begins 7 pixels above the plate to take in the name tag, and it follows the
    // entry slide and the shake.
    const FVector2D TopLeft =
        VordelUIKit::ToScreen(Painter, static_cast<float>(X), static_cast<float>(Y - 7));
    const FVector2D BottomRight =
        VordelUIKit::ToScreen(Painter, static_cast<float>(X + W), static_cast<float>(Y + H));
    RecordBox(static_cast<float>(TopLeft.X), static_cast<float>(TopLeft.Y), static_cast<float>(BottomRight.X),
              static_cast<float>(BottomRight.Y), Alpha);
}

// Draws without kit art, straight in local units, so RecordBox needs no conversion. The recorded
// box is the band itself: on a width of 1920 it runs from 268.8 to 1651.2. The text is cut to the
// typed count here, since no letter hook is involved.
void SVordelUIDialogue::PaintPlain(FVordelUIPaintContext& Context, const FGeometry& Geometry, double Now,
                                   float Alpha) const
{
    const FVector2D G = Geometry.GetLocalSize();
    const double CentreX = G.X / 2;
    const double CentreY = 0.16 * G.Y;
    Context.Opacity = Alpha;
    VordelUIKit::DrawSoftBand(Context, FVector2D(CentreX, CentreY), FVector2D(0.36 * G.X, 64),
                              FLinearColor(0.0021f, 0.0015f, 0.0037f, 0.8f));
    VordelUIKit::DrawTextShadowed(
        Context, GetSpeakerStyle(Speaker).Name, VordelUIKit::MakeFont(17.f, "Medium", 420),
        FVector2D(CentreX, CentreY - 24), FLinearColor(0.6867f, 0.4397f, 0.1195f, 1.f), 0.5f, 0.5f);
    VordelUIKit::DrawTextShadowed(
        Context, Str::Utf8Slice(Text, 0, GetVisibleCount(Now)), VordelUIKit::MakeFont(24.f, "Regular", 40),
        FVector2D(CentreX, CentreY + 10), FLinearColor(0.8388f, 0.855f, 0.9216f, 1.f), 0.5f, 0.5f);
    RecordBox(static_cast<float>(CentreX - 0.36 * G.X), static_cast<float>(CentreY - 64),
              static_cast<float>(CentreX + 0.36 * G.X), static_cast<float>(CentreY + 64), Alpha);
}
