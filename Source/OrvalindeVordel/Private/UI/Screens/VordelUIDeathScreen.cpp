/*
 * Paints the card that follows a death or the ending and offers a retry or the title. The
 * constructor fixes the rows and the stats line once, so later paints only read them. PaintScreen
 * hands over both a kit and a plain painter, which share Menu and StatsLine and time their fades
 * from OpenedAt. bVictory decides the page name, the first row's label, the source of the numbers
 * and which scene a retry may start.
 */
#include "UI/Screens/VordelUIDeathScreen.h"

#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "OrvalindeVordel.h"
#include "Flow/VordelBreakoutSubsystem.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIKitScreens.h"
#include "UI/VordelUIDirector.h"

#include <cmath>

SVordelUIDeathScreen::SVordelUIDeathScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector,
                                           bool bInVictory)
    : bVictory(bInVictory)
{
    InitOwners(InFlow, InDirector);
    FVordelMenuItem Retry;
    Retry.Label = bVictory ? "Retry boss" : "Retry";
    // The deed keeps a bare this, which holds because the menu storing it is a member of the same
    // screen.
    Retry.OnActivate = [this] { RetryBoss(); };
    Menu.Items.push_back(std::move(Retry));
    FVordelMenuItem Title;
    Title.Label = "Title";
    Title.OnActivate = MakeFlowDeed(&UVordelFlowSubsystem::ReturnToTitle);
    Menu.Items.push_back(std::move(Title));
    // Without a director the rows are still complete, but StatsLine stays empty.
    if (!InDirector)
    {
        return;
    }
    int32 Seconds = FMath::FloorToInt(InDirector->GetWorldSeconds());
    int32 Hits = InDirector->GetHitsTaken();
    int32 Twinkles = InDirector->GetPerfectParries();
    // The ending card stands over the credits world, whose director counted nothing: the fight's own
    // numbers were handed over when the false victory began.
    const UVordelBreakoutSubsystem* Breakout = bVictory ? UVordelBreakoutSubsystem::Get(InDirector) : nullptr;
    // Kept apart from the director's numbers, which stay in use when there is no breakout
    // subsystem or it has no summary to give.
    int32 FightSeconds = 0, FightHits = 0, FightTwinkles = 0;
    if (Breakout && Breakout->GetFightSummary(FightSeconds, FightHits, FightTwinkles))
    {
        Seconds = FightSeconds;
        Hits = FightHits;
        Twinkles = FightTwinkles;
    }
    StatsLine = MakeStatsLine(Seconds, Hits, Twinkles);
    if (bVictory)
    {
        UE_LOG(LogVordel, Log, "UI: the ending card reads \"%s\"", StatsLine.c_str());
    }
}

std::string SVordelUIDeathScreen::MakeStatsLine(int32 Seconds, int32 Hits, int32 Twinkles)
{
    // 125 seconds read "2:05". Minutes do not roll over into hours, so 3725 seconds read "62:05".
    return Str::Printf("Time %d:%02d   ·   Hits taken %d   ·   Twinkles %d", Seconds / 60, Seconds % 60, Hits,
                       Twinkles);
}

void SVordelUIDeathScreen::RetryBoss()
{
    UVordelFlowSubsystem* F = Flow.Get();
    if (!F)
    {
        return;
    }
    // Over the ending the boss scene is another scene: its takes start again from 1.
    if (bVictory && F->GetCurrentScene() == FName("Ending"))
    {
        F->StartScene("Boss");
    }
    else
    {
        // Also the way for a victory card shown in any scene but "Ending".
        F->RetryScene();
    }
}

void SVordelUIDeathScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                       double Seconds) const
{
    PaintKitOrPlain(
        Context, LocalSize, [&](FVordelKitPainter& Painter) { PaintKit(Painter, Seconds); },
        [&](FVordelUIPaintContext& Plain, FVector2D Size) { PaintPlain(Plain, Size, Seconds); });
}

void SVordelUIDeathScreen::PaintKit(FVordelKitPainter& P, double Seconds) const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    const float T = static_cast<float>(Seconds - OpenedAt);
    // Text and rows are placed on the 384 x 216 reference, shifted by these offsets, and Cx is its
    // middle. The backdrop, haze and motes use the whole canvas instead.
    const int32 Ox = P.CanvasOffsetX;
    const int32 Oy = P.CanvasOffsetY;
    const int32 Cx = Ox + 192;
    const float E = FMath::SmoothStep01(T * 1.1111112f);
    const bool bStill = F && F->IsReducedEffects();

    VordelUIKit::DrawBackdrop(P, FLinearColor::White.CopyWithNewOpacity(E));
    VordelUIKit::TileBrushRegion(P, "ui/haze_rise", {0, 0, 16, 72}, -1, P.CanvasHeight - 72,
                                 P.CanvasWidth + 2, 72, VordelUIKit::SrgbColor(0xC89A3C, 0.3f * E));
    // Keeps the fractional part of a scaled sine, so the same K gives the same number at each
    // paint. The motes therefore hold their own places and speeds without any stored state.
    const auto Hash = [](double K)
    {
        const double V = std::sin(12.9898 * K + 4.1414) * 43758.547;
        return V - std::floor(V);
    };
    // The motes' clock starts over each hour, so 3605 seconds paint as 5. Reduced effects hold it
    // at 0, which stops the drift, the rise and the flicker together.
    const double M = bStill ? 0.0 : std::fmod(Seconds, 3600.0);
    const double Width = P.CanvasWidth;
    const double Height = P.CanvasHeight;
    for (int32 I = 0; I < 48; ++I)
    {
        // Seeds lie 7 apart and a mote uses N + 1 to N + 4, so no two motes share one.
        const double N = 7.0 * I;
        const int32 X = FMath::FloorToInt(Hash(N + 1) * Width + 5.0 * std::sin(I + 0.4 * M));
        // A mote rises 2 to 7 pixels a second and re-enters at the bottom. On a canvas 216 high, a
        // travelled height of 220 wraps to 4 and gives Y = 211.
        const int32 Y =
            P.CanvasHeight - 1 -
            FMath::FloorToInt(std::fmod((5.0 * Hash(N + 3) + 2.0) * M + Hash(N + 2) * Height, Height));
        // Stays between 0.4 and 1, so a mote dims without vanishing; a sine of 0.5 gives 0.7.
        const double Flicker = 0.6 * std::abs(std::sin((Hash(N + 4) + 0.6) * M + 1.7 * I)) + 0.4;
        VordelUIKit::DrawBrush(P, VordelUIKit::GetWhiteBrush(), X, Y, 1, 1,
                               VordelUIKit::SrgbColor(0xF0B040, static_cast<float>(Flicker * E)));
    }

    // Heading, rows and key hints start their fades at 0.25, 0.5 and 0.8 seconds. Opacity applies
    // to what is drawn after it, so each group must follow its own line.
    P.Opacity = FMath::SmoothStep01((T - 0.25f) * 2.f);
    VordelUIKit::DrawHeading(P, "logo/headings/the_drumel_sleeps", Cx, Oy + 53);
    VordelUIKit::DrawPixelText(P, 1, "The house settles. Its windows go dark, one by one.", Cx, Oy + 83,
                               VordelUIKit::SrgbColor(0x7D82A6), 0, true);
    VordelUIKit::DrawPixelText(P, 0, StatsLine, Cx, Oy + 103, VordelUIKit::GoldColor(), 0, true);
    P.Opacity = FMath::SmoothStep01((T - 0.5f) * 2.f);
    VordelUIKit::DrawMenuRows(P, Menu, Cx, Oy + 139, 14, 0, Seconds, 0);
    P.Opacity = FMath::SmoothStep01((T - 0.8f) * 2.f);
    VordelUIKit::DrawKeyHints(
        P, Cx, Oy + 201, {{{"ui/keycaps/w", "ui/keycaps/s"}, "Select"}, {{"ui/keycaps/enter"}, "Confirm"}});
    // Back to full before the vignette, which carries its own fade in E. Without a flow to ask,
    // the vignette is drawn.
    P.Opacity = 1.f;
    if (!F || F->IsDreamVignetteEnabled())
    {
        VordelUIKit::DrawCornerPicture(P, "ui/vignette", E);
    }
}

void SVordelUIDeathScreen::PaintPlain(FVordelUIPaintContext& C, FVector2D Size, double Seconds) const
{
    const double W = Size.X;
    const double H = Size.Y;
    const UVordelFlowSubsystem* F = Flow.Get();
    const float T = static_cast<float>(Seconds - OpenedAt);
    const float Open = FMath::SmoothStep01(T / 0.9f);
    const FLinearColor Pale = VordelUIKit::SrgbColor(0xECEEF6);

    VordelUIKit::FillRect(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(0.84f * Open));
    VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::SrgbColor(0x7A1226, 0.36f * Open),
                              static_cast<float>(0.26 * H));
    C.Opacity = FMath::SmoothStep01((T - 0.25f) * 2.f);
    const double Word = 0.36 * H;
    // The take number comes from the flow, so the line is left out without one.
    if (F)
    {
        VordelUIKit::DrawText(C, Str::Printf("TAKE %d", F->GetTakeNumber()),
                              VordelUIKit::MakeFont(17.f, "Medium", 700), FVector2D(W / 2, Word - 128),
                              VordelUIKit::ScreenGoldColor(), 0.5f, 0.5f);
    }
    const float Q = FMath::Clamp((T - 0.3f) / 0.6f, 0.f, 1.f);
    // The shift opens quickly and settles at 7: halfway, at Q = 0.5, it is already 6.125.
    VordelUIKit::DrawSplitText(C, "CUT.", VordelUIKit::GetKitFont(132.f, 180), FVector2D(W / 2, Word), Pale,
                               7.f * (1.f - (1.f - Q) * (1.f - Q) * (1.f - Q)),
                               Pale.CopyWithNewOpacity(0.9f));
    VordelUIKit::DrawText(C, "The scene ends here. Continue the pact?",
                          VordelUIKit::MakeFont(22.f, "Italic", 40), FVector2D(W / 2, Word + 132),
                          VordelUIKit::SrgbColor(0xA29FB8), 0.5f, 0.5f);
    // The plain look tells the run's numbers too, below the line and clear of the rows.
    VordelUIKit::DrawText(C, StatsLine, VordelUIKit::MakeFont(16.f, "Medium", 200),
                          FVector2D(W / 2, Word + 180), VordelUIKit::GoldColor(), 0.5f, 0.5f);
    // The list gets its fade as an argument, so the context's own opacity returns to 1 first.
    C.Opacity = 1.f;
    // The origin is the rows' left edge, hence half of RowWidth off the centre. The mouse is
    // tested against the same layout, so moving it moves the clickable rows too.
    VordelUIKit::DrawMenuList(Menu, C, FVector2D(W / 2 - Menu.RowWidth / 2, 0.6 * H), Seconds,
                              FMath::SmoothStep01((T - 0.5f) * 2.f));
    C.Opacity = FMath::SmoothStep01((T - 0.8f) * 2.f);
    VordelUIKit::DrawFooter(C, Size, MenuFooter);
    C.Opacity = 1.f;
}
