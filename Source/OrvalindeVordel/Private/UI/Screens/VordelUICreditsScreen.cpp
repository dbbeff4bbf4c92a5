/*
 * Shows the credits as one card: text lines become team names and credit lines, those become rows
 * with their own heights, and the rows are painted inside a clipped band. The rows are measured
 * while painting, and the overflow found there sets ScrollSeconds, which the timed ending in
 * RefreshItems then reads. So a const paint feeds the screen's clock through a mutable field.
 * Keys, clicks and the timer meet in ActivateSelection, which shares bEnded between them.
 */
#include "UI/Screens/VordelUICreditsScreen.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIKitScreens.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>

SVordelUICreditsScreen::SVordelUICreditsScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
    // A file that cannot be used reads as no lines, and the built-in credits stand in.
    std::vector<std::string> Lines;
    VordelUIKit::ReadTextFile(FPaths::Combine(VordelUIKit::GetUIDir(), "credits.txt"),
                              "the built-in credits stand in", Lines);
    // Runs even when nothing was read, since the fallback to the built-in lines sits inside
    // ReadLines.
    ReadLines(Lines);
}

const std::vector<std::string>& SVordelUICreditsScreen::GetBuiltInLines()
{
    static const std::vector<std::string> Lines = {
        "Meshes and pictures made by our own mesh maker",
        "Built with SDL2, OpenGL, OpenAL Soft, Bullet, stb, tinygltf and nlohmann/json, each under its own "
        "licence",
        "Every sound made by our own synthesizer",
        "Music composed for the game",
        "Lettering in the Roboto typefaces",
        "Made by our small team on an engine layer of our own, version 1.0",
    };
    return Lines;
}

// Both lists are cleared first, so a second call replaces the earlier result. Several "Team:"
// lines add up, in file order.
void SVordelUICreditsScreen::ReadLines(const std::vector<std::string>& Lines)
{
    TeamNames.clear();
    CreditLines.clear();
    for (const std::string& Raw : Lines)
    {
        const std::string Line = Str::Trim(Raw);
        // The empty test must come first, because Line[0] is read right after it. Trimming has
        // already happened, so an indented # also marks a skipped line.
        if (Line.empty() || Line[0] == '#')
        {
            continue;
        }
        if (!Str::StartsWithIgnoreCase(Line, "Team:"))
        {
            CreditLines.push_back(Line);
            continue;
        }
        // 5 is the length of "Team:". Empty pieces are dropped, so "Team: A, , B," gives the two
        // names A and B. The view borrows Line, which lives until the end of this pass.
        for (const std::string& Piece : Str::Split(std::string_view(Line).substr(5), ","))
        {
            std::string Name = Str::Trim(Piece);
            if (!Name.empty())
            {
                TeamNames.push_back(std::move(Name));
            }
        }
    }
    // Only the credit lines are tested: a file with nothing but a team keeps its names and gets
    // the built-in lines below them.
    if (CreditLines.empty())
    {
        CreditLines = GetBuiltInLines();
    }
}

void SVordelUICreditsScreen::ActivateSelection()
{
    CompleteSceneOnce(bEnded, MinPressSeconds, "ui_back");
}

void SVordelUICreditsScreen::RefreshItems()
{
    // ScrollSeconds is 0 until a paint finds an overflow, so a list that fits ends after the 24
    // second hold. With a scroll that ends at 12.5 the card closes at 36.5. The test stays true
    // afterwards, and bEnded is what marks the scene as already completed.
    if (GetAge() >= ScrollSeconds + HoldSeconds)
    {
        ActivateSelection();
    }
}

// A click anywhere counts as the press, so the point and size go unused.
bool SVordelUICreditsScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    ActivateSelection();
    return true;
}

std::vector<FVordelCreditRow> SVordelUICreditsScreen::BuildRows(double Width) const
{
    const FLinearColor Pale = VordelUIKit::SrgbColor(0xECEEF6);
    const FSlateFontInfo Heading = VordelUIKit::MakeFont(14.f, "Medium", 700);
    std::vector<FVordelCreditRow> Rows;
    if (!TeamNames.empty())
    {
        Rows.push_back({"A GAME BY", Heading, VordelUIKit::ScreenGoldColor(), 40.f});
        for (const std::string& Name : TeamNames)
        {
            Rows.push_back({Name, VordelUIKit::GetKitFont(27.f, 140), Pale, 46.f});
        }
        // The last name's gap is widened to set the team apart from "WITH". Rows cannot be empty
        // here, as the heading was just pushed.
        Rows.back().Gap = 78.f;
        Rows.push_back({"WITH", Heading, VordelUIKit::ScreenGoldColor(), 40.f});
    }
    const FSlateFontInfo LineFont = VordelUIKit::MakeFont(21.f, "Light", 30);
    // Leaves 110 units free on each side, up to a limit: a width of 1600 wraps at 1380, while 1920
    // stops at 1440.
    const float WrapWidth = static_cast<float>(std::min(Width - 220.0, 1440.0));
    for (const std::string& Line : CreditLines)
    {
        for (const std::string& Piece : VordelUIKit::WrapWords(Line, LineFont, WrapWidth))
        {
            Rows.push_back({Piece, LineFont, Pale.CopyWithNewOpacity(0.9f), 32.f});
        }
        // Only the last piece of a wrapped line gets the wide gap, so a line in two pieces has
        // gaps of 32 and then 50.
        Rows.back().Gap = 50.f;
    }
    return Rows;
}

void SVordelUICreditsScreen::SetOverflow(float Overflow) const
{
    // An overflow of 460 at speed 46 takes 10 seconds, plus the 2.5 second delay: 12.5. The floor
    // of 1 keeps a zero speed from dividing by zero.
    ScrollSeconds = Overflow > 0.f ? Overflow / std::max(ScrollSpeed, 1.f) + ScrollDelay : 0.f;
}

float SVordelUICreditsScreen::GetScrollOffset(float T, float Overflow) const
{
    if (Overflow <= 0.f)
    {
        return 0.f;
    }
    // Holds at 0 through the delay and stops at Overflow. With an overflow of 460, T = 7.5 gives
    // 230 and T = 12.5 gives the full 460, the moment SetOverflow computes.
    return std::max(std::min((T - ScrollDelay) * ScrollSpeed, Overflow), 0.f);
}

void SVordelUICreditsScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                         double Seconds) const
{
    PaintInPlainSpace(
        Context, LocalSize,
        [&](FVordelUIPaintContext& C, FVector2D Size)
        {
            const double W = Size.X;
            const double H = Size.Y;
            const float T = static_cast<float>(Seconds - OpenedAt);
            UVordelFlowSubsystem* F = Flow.Get();
            const FLinearColor Pale = VordelUIKit::SrgbColor(0xECEEF6);
            const FLinearColor Rule = VordelUIKit::SrgbColor(0x8C6F3A);
            VordelUIKit::PaintTitleBackdrop(C, Size, F, Seconds, 0.86f, 0.5f);

            const double H0 = 0.135 * H;
            C.Opacity = FMath::SmoothStep01((T - 0.1f) * 1.25f);
            VordelUIKit::DrawText(C, "VORDEL", VordelUIKit::GetKitFont(80.f, 150), FVector2D(W / 2, H0), Pale,
                                  0.5f, 0.5f);
            const FSlateFontInfo CutFont = VordelUIKit::GetKitFont(21.f, 520);
            const FVector2D Cut =
                VordelUIKit::DrawText(C, "DIRECTOR'S CUT", CutFont, FVector2D(W / 2, H0 + 76),
                                      VordelUIKit::ScreenGoldColor(), 0.5f, 0.5f);
            const float S = FMath::Clamp((T - 0.3f) * 1.25f, 0.f, 1.f);
            // Eases the rule length from 0 to 150, with 75 at S = 0.5. The inner ends stay 30
            // units off the measured text, so both rules grow outwards.
            const double U = (450.0 - 300.0 * S) * S * S;
            const double Side = Cut.X / 2 + 30;
            if (U > 0.0)
            {
                VordelUIKit::FillRect(C, FVector2D(W / 2 - Side - U, H0 + 75.5), FVector2D(U, 1), Rule);
                VordelUIKit::FillRect(C, FVector2D(W / 2 + Side, H0 + 75.5), FVector2D(U, 1), Rule);
            }
            C.Opacity = FMath::SmoothStep01((T - 0.5f) * 1.25f);
            VordelUIKit::DrawText(C, "MADE FOR OUR STUDIO'S WINTER JAM",
                                  VordelUIKit::MakeFont(19.f, "Medium", 520), FVector2D(W / 2, H0 + 150),
                                  Pale, 0.5f, 0.5f);

            const std::vector<FVordelCreditRow> Rows = BuildRows(W);
            const double G = H0 + 212;
            const double Bottom = 0.865 * H;
            const double View = Bottom - G;
            double Content = 0.0;
            for (const FVordelCreditRow& Row : Rows)
            {
                Content += Row.Gap;
            }
            if (!Rows.empty())
            {
                // No row follows the last one, so its gap counts as a plain line height of 32; a
                // final gap of 50 takes 18 off.
                Content -= Rows.back().Gap - 32.0;
            }
            const float Overflow = static_cast<float>(std::max(Content - View, 0.0));
            SetOverflow(Overflow);

            const float Q = FMath::SmoothStep01((T - 0.8f) * 1.25f);
            C.Opacity = 1.f;
            VordelUIKit::DrawOrnamentRule(C, FVector2D(W / 2, G - 26), 130.f * Q,
                                          Rule.CopyWithNewOpacity(0.8f), 1.f);
            VordelUIKit::PushClipRect(C, FVector2D(0, G - 6), FVector2D(W, View + 12));
            // A list that fits starts 42% of the spare height down, so 100 spare units put it 42
            // below G. A longer one starts at G and ends its scroll with the content's foot on
            // Bottom.
            double Y = Overflow > 0.f ? G - GetScrollOffset(T, Overflow) : G + 0.42 * (View - Content);
            C.Opacity = Q;
            for (const FVordelCreditRow& Row : Rows)
            {
                // Skips rows outside the band but keeps one that starts up to 60 above it, as its
                // lower part may still show. Y advances for skipped rows too, or the rest would
                // shift.
                if (G - 60 < Y && Y < Bottom + 10)
                {
                    VordelUIKit::DrawText(C, Row.Text, Row.Font, FVector2D(W / 2, Y), Row.Colour, 0.5f, 0.f);
                }
                Y += Row.Gap;
            }
            // Must match the PushClipRect above, or the closing lines would be cut to the list's
            // band.
            C.ElementList->PopClip();

            C.Opacity = FMath::SmoothStep01((T - 1.4f) * 1.25f);
            VordelUIKit::DrawText(C, "THANK YOU FOR PLAYING", VordelUIKit::MakeFont(15.f, "Medium", 760),
                                  FVector2D(W / 2, 0.905 * H), VordelUIKit::ScreenGoldColor(), 0.5f, 0.5f);
            // The footer begins to appear at MinPressSeconds, the same limit ActivateSelection
            // passes on, and its ramp ends half a second later.
            C.Opacity = FMath::SmoothStep01(2.f * (T - MinPressSeconds));
            VordelUIKit::DrawFooter(C, Size, "ENTER  /  A   RETURN TO TITLE");
            C.Opacity = 1.f;
        });
}
