/*
 * Builds the title menu, carries out its deeds and paints it in two styles, on the kit canvas or
 * in plain units. Deeds and RefreshItems record moments such as RefusedAt, ResetArmedTime and
 * DissolveStartTime; the paint and label code turns the time passed since then into a shake, a
 * changed label or a dissolving name. Both painters are const and read the same MainMenu and page
 * state, so changes of state belong in the deeds or in RefreshItems. While a shared page is open
 * it takes the place of the title and the menu.
 */
#include "UI/Screens/VordelUITitleScreen.h"

#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIKitScreens.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double Pi = 3.14159265358979323846;
// Keep this to single-byte characters: GetFakeRecordText cuts it byte by byte.
constexpr const char* FakeRecordLabel = "Miravo III";
// Shared by the reset row's label and its deed, so the warning shows exactly as long as a second
// press would erase.
constexpr double ResetArmSeconds = 4.0;
} // namespace

SVordelUITitleScreen::SVordelUITitleScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
    // An empty sound name is given where the deed plays its own sound, since Continue, Refuse and
    // ResetRecords each choose one by outcome.
    AddPageAction(MainMenu, "Continue — Miravo IV: The Drumel", FName(), [this] { Continue(); });
    // Must stay the second row: RefreshItems knows the fake record by index 1. Its deed is empty,
    // so a press changes nothing.
    AddPageAction(MainMenu, FakeRecordLabel, FName(), [] {});
    MainMenu.Items.back().bAltColours = true;
    MainMenu.Items.back().LabelText = [this] { return GetFakeRecordText(); };
    AddPageAction(MainMenu, "New Game — Empty", FName(), [this] { Refuse(); });
    MainMenu.Items.back().bAltColours = true;
    AddPageAction(MainMenu, "Settings", "ui_menu_select", [this] { OpenSettings(); });
    if (HasReadyKit())
    {
        AddPageAction(MainMenu, "Controls", "ui_menu_select", [this] { OpenControls(); });
    }
    AddPageAction(MainMenu, "Quit", "ui_menu_select", MakeFlowDeed(&UVordelFlowSubsystem::QuitGame));
    // Called here and not from a base constructor, because virtual calls such as
    // AddOwnSettingsRows reach this class's override only once its own constructor is running.
    BuildSharedPages();
}

void SVordelUITitleScreen::Refuse()
{
    RefusedAt = FPlatformTime::Seconds();
    AVordelUIDirector::PlayUISound("ui_error");
}

// A 14 Hz sine whose swing of 3 fades to nothing over 0.3 s, rounded to whole pixels. At 0.018 s
// it gives 3 * 0.94 * 1.0 = 2.82, so 3; at 0.054 s it gives -2. Outside the 0.3 s the answer is 0
// and the menu stands still.
int32 SVordelUITitleScreen::RefusalShake(double Age)
{
    constexpr double Seconds = 0.3;
    if (Age < 0.0 || Age >= Seconds)
    {
        return 0;
    }
    return static_cast<int32>(std::lround(3.0 * (1.0 - Age / Seconds) * std::sin(2.0 * UE_PI * 14.0 * Age)));
}

void SVordelUITitleScreen::Continue()
{
    UVordelFlowSubsystem* F = Flow.Get();
    if (!F)
    {
        return;
    }
    AVordelUIDirector* D = Director.Get();
    // Without a director there is nobody to show the refusal, so the record is played even with a
    // contract pending.
    if (F->bContractPending && D)
    {
        // The abandoned contract is owed first; the next press plays.
        D->OpenContractRefusal();
        return;
    }
    AVordelUIDirector::PlayUISound("ui_start_game");
    F->PlaySlot(0);
}

void SVordelUITitleScreen::AddOwnSettingsRows()
{
    AddPageAction(SettingsMenu, "Reset records", FName(), [this] { ResetRecords(); });
    FVordelMenuItem& Row = SettingsMenu.Items.back();
    Row.Gap = 4;
    Row.Description = "Puts the records back as they were on the first day.";
    // Evaluated whenever the text is asked for, so the row falls back to its plain label by itself
    // when the 4 s run out.
    Row.LabelText = [this]
    {
        const bool bArmed = FPlatformTime::Seconds() - ResetArmedTime < ResetArmSeconds;
        return std::string(bArmed ? "Press again to erase the record" : "Reset records");
    };
}

// Needs two presses. The first, or one that comes 4 s or more after the last arming, only arms and
// sounds the error; a second within the window erases.
void SVordelUITitleScreen::ResetRecords()
{
    const double Now = FPlatformTime::Seconds();
    if (Now - ResetArmedTime >= ResetArmSeconds)
    {
        ResetArmedTime = Now;
        AVordelUIDirector::PlayUISound("ui_error");
        return;
    }
    if (UVordelFlowSubsystem* F = Flow.Get())
    {
        F->ResetRecords();
    }
    // Disarms at once, so a third quick press has to arm again. Clearing the dissolve start makes
    // the fake record whole and lets it come apart anew.
    ResetArmedTime = -1000.0;
    DissolveStartTime = -1.0;
    AVordelUIDirector::PlayUISound("ui_menu_select");
}

void SVordelUITitleScreen::RefreshItems()
{
    SVordelUIPagedScreen::RefreshItems();
    const double Now = FPlatformTime::Seconds();
    // The rest is counted from the later of the last cursor move and the opening, so a cursor
    // already on the row still waits the full delay.
    const bool bResting = MainMenu.Selected == 1 && !bSettingsOpen && !bControlsOpen &&
                          Now - std::max(MainMenu.LastMoveTime, OpenedAt) >= DissolveDelay;
    // The negative start time acts as a latch: the sounds play once, and the dissolve runs on even
    // if the cursor leaves the row.
    if (DissolveStartTime < 0.0 && bResting)
    {
        DissolveStartTime = Now;
        AVordelUIDirector::PlayUISound("ui_slot_dissolve");
        AVordelUIDirector::PlayUISound("reality_glitch_tick");
    }
}

std::string SVordelUITitleScreen::GetFakeRecordText() const
{
    const std::string Label = FakeRecordLabel;
    const std::string Tail = " — · · · · ·";
    if (DissolveStartTime < 0.0)
    {
        return Label + Tail;
    }
    const int32 N = static_cast<int32>(Label.size());
    const double Elapsed = FPlatformTime::Seconds() - DissolveStartTime;
    // Letters go from the right, the first one at once because of the + 1. With 10 letters and 1.3
    // s, 0.7 s gives floor(5.38) + 1 = 6 gone, so "Mira·· ···"; the clamp holds it at 10 from 1.17
    // s on. The lower bound on DissolveSeconds avoids a division by zero.
    const int32 Gone =
        FMath::Clamp(FMath::FloorToInt(Elapsed / std::max(DissolveSeconds, 0.05f) * N) + 1, 0, N);
    std::string Text = Label.substr(0, N - Gone);
    for (int32 I = N - Gone; I < N; ++I)
    {
        // The space is kept, so the two words stay apart as dots.
        Text += Label[I] == ' ' ? " " : "·";
    }
    return Text + Tail;
}

void SVordelUITitleScreen::PaintKit(FVordelKitPainter& P, double Seconds) const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    const bool bStill = F && F->IsReducedEffects();
    const int32 Ox = P.CanvasOffsetX;
    const int32 Oy = P.CanvasOffsetY;
    const int32 W = P.CanvasWidth;
    const int32 H = P.CanvasHeight;
    const FLinearColor White = FLinearColor::White;

    const FVordelKitPicture* Sheet = VordelUIKit::GetPicture(*P.Kit, "backdrop_blossom_shore_sheet");
    if (Sheet && Sheet->Width >= 480 && Sheet->Height >= 270)
    {
        VordelUIKit::FillKitRect(P, -1, -1, W + 2, H + 2, VordelUIKit::SrgbColor(0x07060F));
        // The remainder keeps the product small enough for an int32 however long the clock has
        // run.
        const int32 Frame =
            bStill ? 0 : FMath::FloorToInt(BackdropFramesPerSecond * std::fmod(Seconds, 3600.0));
        // Centred on the whole canvas; on one 384 wide the left edge is -48, which crops both
        // sides equally.
        VordelUIKit::DrawSheetFrame(P, "backdrop_blossom_shore_sheet", 480, 270, Frame, (W - 480) / 2,
                                    (H - 270) / 2, White);
    }
    else
    {
        VordelUIKit::DrawBackdrop(P, White);
        if (!bStill)
        {
            VordelUIKit::DrawTwinkleStars(P, Seconds);
        }
    }
    if (bSettingsOpen || bControlsOpen)
    {
        const float Dim =
            DimAlpha * FMath::SmoothStep01(static_cast<float>(5.0 * (Seconds - PageChangeTime)));
        VordelUIKit::FillKitRect(P, -1, -1, W + 2, H + 2, VordelUIKit::SrgbColor(0x07060F, Dim));
    }
    if (!PaintKitPage(P, Seconds))
    {
        // From here on places are relative to Ox and Oy and centred on Ox + 192: the 40 wide
        // emblem starts at 172, the 240 wide logo at 72.
        const int32 Emblem = bStill ? 0 : FMath::FloorToInt(10.0 * std::fmod(Seconds, 840.0));
        VordelUIKit::DrawSheetFrame(P, "ui/emblem/emblem_anim_sheet", 40, 40, Emblem, Ox + 172, Oy + 3,
                                    White);
        // Counts 32 ticks a second over a 7 s round. Ticks 0 to 51 show sheet frames 0 to 25, two
        // ticks each, so the sheen takes about 1.6 s and the still logo fills the rest.
        const int32 Sheen = FMath::FloorToInt(32.0 * std::fmod(Seconds, 7.0));
        if (!bStill && Sheen <= 51)
        {
            VordelUIKit::DrawSheetFrame(P, "logo/orvalinde_sheen_sheet", 240, 36, Sheen / 2, Ox + 72, Oy + 34,
                                        White);
        }
        else
        {
            VordelUIKit::DrawPictureAt(P, "logo/orvalinde", Ox + 72, Oy + 34, White);
        }
        VordelUIKit::DrawPictureAt(P, "ui/divider/divider", Ox + 100, Oy + 68, White);
        VordelUIKit::DrawMenuRows(P, MainMenu, Ox + 192 + RefusalShake(Seconds - RefusedAt), Oy + 97, 13, 0,
                                  Seconds, 0);
        VordelUIKit::DrawPixelText(P, 1, "“What is a name, if not a shape someone else has chosen for you?”",
                                   Ox + 192, Oy + 185, VordelUIKit::SrgbColor(0x7D82A6), 0, true);
        VordelUIKit::DrawKeyHints(P, Ox + 192, Oy + 201,
                                  {{{"ui/keycaps/w", "ui/keycaps/s"}, "Select"},
                                   {{"ui/keycaps/enter"}, "Confirm"},
                                   {{"ui/keycaps/esc"}, "Back"}});
    }
    // The vignette is on by default when the flow is gone, and lies over open pages too.
    if (!F || F->IsDreamVignetteEnabled())
    {
        VordelUIKit::DrawCornerPicture(P, "ui/vignette", 1.f);
    }
}

void SVordelUITitleScreen::PaintPlain(FVordelUIPaintContext& C, FVector2D Size, double Seconds) const
{
    const double W = Size.X;
    const double H = Size.Y;
    const float T = static_cast<float>(Seconds - OpenedAt);
    const FLinearColor Bright = VordelUIKit::SrgbColor(0xECEEF6);
    UVordelFlowSubsystem* F = Flow.Get();

    VordelUIKit::DrawSkyGradient(C, Size);
    const TSharedPtr<FSlateBrush> Backdrop = F ? F->LoadPicture("title_bg") : nullptr;
    if (Backdrop)
    {
        VordelUIKit::DrawCoverBrush(C, Backdrop.get(), FVector2D(0, 0), Size, FLinearColor::White);
        VordelUIKit::DrawVerticalGradient(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(0.30f),
                                          VordelUIKit::ScreenInkColor(0.78f));
        VordelUIKit::DrawSoftBand(C, FVector2D(W / 2, 0.3 * H), FVector2D(700, 0.24 * H),
                                  VordelUIKit::ScreenInkColor(0.66f));
        // The lower band widens for the settings page, to stay behind its rows.
        VordelUIKit::DrawSoftBand(C, FVector2D(W / 2, 0.7 * H),
                                  FVector2D(bSettingsOpen ? 640 : 430, 0.26 * H),
                                  VordelUIKit::ScreenInkColor(0.80f));
    }
    else
    {
        VordelUIKit::DrawHalfSun(C, FVector2D(W / 2, 0.5 * H), static_cast<float>(0.43 * H), 1.f, Seconds);
    }
    VordelUIKit::DrawEmbers(C, Size, Seconds, 1.f);
    VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::ScreenInkColor(0.9f), static_cast<float>(0.24 * H));

    // The menu fades in between 0.5 s and 1.1 s after opening; the second factor fades it again
    // over 0.25 s at each page change.
    const float Fade = FMath::SmoothStep01((T - 0.5f) * 1.6666666f) *
                       FMath::SmoothStep01(static_cast<float>(4.0 * (Seconds - PageChangeTime)));
    if (IsPageOpen())
    {
        const float Dim =
            DimAlpha * FMath::SmoothStep01(static_cast<float>(5.0 * (Seconds - PageChangeTime)));
        VordelUIKit::FillRect(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(Dim));
        PaintPlainPage(C, Size, Seconds, Fade);
        return;
    }
    // The title word, cut by a slash every 8.5 s.
    const double G = 0.275 * H;
    const double Phase = std::fmod(Seconds + 3.0, 8.5);
    // Half a sine: the halves of the word part by up to 5 units at 0.25 s and are closed again at
    // 0.5 s. The second colour follows the same curve, up to 0.8 opacity.
    const double Cut = Phase < 0.5 ? 5.0 * std::sin(2.0 * Pi * Phase) : 0.0;
    C.Opacity = FMath::SmoothStep01(T / 0.9f);
    VordelUIKit::DrawSplitText(
        C, "VORDEL", VordelUIKit::GetKitFont(118.f, 150), FVector2D(W / 2, G), Bright,
        static_cast<float>(Cut),
        Bright.CopyWithNewOpacity(0.8f * FMath::Clamp(static_cast<float>(0.2 * Cut), 0.f, 1.f)));
    if (Phase <= 0.55)
    {
        const double V = Phase / 0.55;
        const float Wave = static_cast<float>(std::sin(Pi * V));
        // The slash starts 420 left of the centre and slows towards 420 right of it: halfway in
        // time it has covered 0.875 * 840 = 735.
        const double X0 = (1.0 - std::pow(1.0 - V, 3.0)) * 840.0 + W / 2 - 420.0;
        for (int32 I = -1; I <= 1; ++I)
        {
            const double X = X0 + 16.0 * I;
            VordelUIKit::DrawLine(C, FVector2D(X + 34, G - 92), FVector2D(X - 34, G + 92),
                                  Bright.CopyWithNewOpacity(Wave * (I == 0 ? 0.85f : 0.45f)),
                                  I == 0 ? 2.f : 1.2f);
        }
    }

    // The subtitle between two rules that grow out from it, fading in with the word.
    const FSlateFontInfo SubFont = VordelUIKit::GetKitFont(27.f, 520);
    const std::string Subtitle = "DIRECTOR'S CUT";
    const double SubY = G + 112;
    const double HalfSub = VordelUIKit::MeasureText(Subtitle, SubFont).X / 2;
    VordelUIKit::DrawText(C, Subtitle, SubFont, FVector2D(W / 2, SubY), VordelUIKit::ScreenGoldColor(), 0.5f,
                          0.5f);
    const float Grow = FMath::Clamp((T - 0.3f) * 1.25f, 0.f, 1.f);
    // A smooth step scaled to 190: Grow 0.5 gives 380 * 0.25 = 95, Grow 1 gives 190.
    const double Rule = (570.0 - 380.0 * Grow) * Grow * Grow;
    const FLinearColor RuleColor = VordelUIKit::SrgbColor(0x8C6F3A);
    if (Rule > 0.0)
    {
        // The left rule's start moves out by its length, so its inner end stays at the diamond.
        VordelUIKit::FillRect(C, FVector2D(W / 2 - HalfSub - 34 - Rule, SubY - 0.5), FVector2D(Rule, 1),
                              RuleColor);
        VordelUIKit::FillRect(C, FVector2D(W / 2 + HalfSub + 34, SubY - 0.5), FVector2D(Rule, 1), RuleColor);
    }
    VordelUIKit::DrawDiamond(C, FVector2D(W / 2 - HalfSub - 34, SubY), 4.f, VordelUIKit::ScreenGoldColor());
    VordelUIKit::DrawDiamond(C, FVector2D(W / 2 + HalfSub + 34, SubY), 4.f, VordelUIKit::ScreenGoldColor());
    // Opacity lives in the shared context, so the word's fade must be undone before the menu,
    // which gets its own Fade.
    C.Opacity = 1.f;

    // Plain units are finer than kit pixels, hence the doubled swing, up to 6 units.
    const double Shake = 2.0 * RefusalShake(Seconds - RefusedAt);
    VordelUIKit::DrawMenuList(MainMenu, C, FVector2D(W / 2 - MainMenu.RowWidth / 2 + Shake, 0.565 * H + 16),
                              Seconds, Fade);
    C.Opacity = FMath::SmoothStep01((T - 0.8f) * 1.6666666f);
    VordelUIKit::DrawFooter(C, Size, MenuFooter);
    C.Opacity = 1.f;
}
