/*
 * Builds and paints the menu over the paused game. The constructor fills the main rows, whose
 * deeds go to the director to resume, to the flow to retry or leave, or to the base class to open
 * a page. Both painters fade in from OpenedAt, darken the game, then ask the base class for an
 * open page and draw the main page only if there is none.
 */
#include "UI/Screens/VordelUIPauseScreen.h"

#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIKitScreens.h"
#include "UI/VordelUIDirector.h"

// The owners come first because the flow deeds and the shared pages are built from them. Rows
// appear in the order they are added.
SVordelUIPauseScreen::SVordelUIPauseScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
    MainMenu.RowHeight = 58.f;
    AddPageAction(MainMenu, "Resume", FName(), [this] { ResumeGame(); });
    AddPageAction(MainMenu, "Settings", "ui_menu_select", [this] { OpenSettings(); });
    // Decided once, when the screen is built; a kit that becomes ready later doesn't add the row
    // to this screen.
    if (HasReadyKit())
    {
        AddPageAction(MainMenu, "Controls", "ui_menu_select", [this] { OpenControls(); });
    }
    AddPageAction(MainMenu, "Restart scene", "ui_menu_select",
                  MakeFlowDeed(&UVordelFlowSubsystem::RetryScene));
    // Asks first, unlike "Restart scene" and "Quit to title", which act at once.
    AddPageAction(MainMenu, "Restart game", "ui_menu_select", [this] { AskRestart(); });
    AddPageAction(MainMenu, "Quit to title", "ui_menu_select",
                  MakeFlowDeed(&UVordelFlowSubsystem::ReturnToTitle));
    BuildSharedPages();
}

void SVordelUIPauseScreen::ResumeGame()
{
    if (AVordelUIDirector* D = Director.Get())
    {
        D->Resume();
    }
}

// Back pressed 0.1 s after opening is dropped, at 0.2 s it resumes. The "Resume" row calls
// ResumeGame directly and has no such wait.
void SVordelUIPauseScreen::GoBackFromMain()
{
    // The press that paused must not also resume.
    if (GetAge() > 0.15f)
    {
        ResumeGame();
    }
}

std::string SVordelUIPauseScreen::MakeSceneTitle(const UVordelFlowSubsystem* InFlow)
{
    const std::string Scene = InFlow ? InFlow->GetCurrentScene().ToString() : std::string();
    std::string Shown = Scene;
    // The null test must come first, as the later ones use the flow. An unset scene is caught here
    // because its name would otherwise show as "None". A scene that matches no case keeps its own
    // name: "Garden" gives "Miravo IV · Garden".
    if (InFlow == nullptr || InFlow->GetCurrentScene().IsNone() || Str::EqualsIgnoreCase(Scene, "Boss") ||
        Str::EqualsIgnoreCase(Scene, "Prologue"))
    {
        Shown = "The Drumel";
    }
    else if (Str::EqualsIgnoreCase(Scene, "Tutorial"))
    {
        Shown = "The Lesson";
    }
    else if (Str::EqualsIgnoreCase(Scene, "Void"))
    {
        Shown = "The Void";
    }
    return "Miravo IV · " + Shown;
}

void SVordelUIPauseScreen::PaintKit(FVordelKitPainter& P, double Seconds) const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    const int32 Ox = P.CanvasOffsetX;
    const int32 Oy = P.CanvasOffsetY;
    const int32 Cx = Ox + 192;
    // 4.5454545 is 1 / 0.22, so the fade takes 0.22 seconds.
    const float Fade = FMath::SmoothStep01(static_cast<float>((Seconds - OpenedAt) * 4.5454545));
    // Bindings opened from either page keep the darker value, since that page's flag stays set. A
    // restart question asked from the pause menu itself gets 0.7.
    const float Dim = bSettingsOpen || bControlsOpen ? 0.88f : 0.7f;
    // Reaches one pixel past the canvas on every side. Its colour already carries Fade, so
    // P.Opacity is set only afterwards.
    VordelUIKit::FillKitRect(P, -1, -1, P.CanvasWidth + 2, P.CanvasHeight + 2,
                             VordelUIKit::SrgbColor(0x0E0B28, Fade * Dim));
    P.Opacity = Fade;
    if (!PaintKitPage(P, Seconds))
    {
        VordelUIKit::DrawHeading(P, "logo/headings/paused", Cx, Oy + 43);
        VordelUIKit::DrawPixelText(P, 1, MakeSceneTitle(F), Cx, Oy + 70, VordelUIKit::DuskColor(), 0, true);
        VordelUIKit::DrawMenuRows(P, MainMenu, Cx, Oy + 91, 14, 0, Seconds, 0);
        VordelUIKit::DrawKeyHints(P, Cx, Oy + 201,
                                  {{{"ui/keycaps/w", "ui/keycaps/s"}, "Select"},
                                   {{"ui/keycaps/enter"}, "Confirm"},
                                   {{"ui/keycaps/esc"}, "Resume"}});
    }
    // Back to full before the vignette, which is handed Fade itself. Without a flow the vignette
    // is drawn.
    P.Opacity = 1.f;
    if (!F || F->IsDreamVignetteEnabled())
    {
        VordelUIKit::DrawCornerPicture(P, "ui/vignette", Fade);
    }
}

void SVordelUIPauseScreen::PaintPlain(FVordelUIPaintContext& C, FVector2D Size, double Seconds) const
{
    const double W = Size.X;
    const double H = Size.Y;
    const UVordelFlowSubsystem* F = Flow.Get();
    const float Fade = FMath::SmoothStep01(static_cast<float>((Seconds - OpenedAt) * 4.5454545));
    const FLinearColor Violet = VordelUIKit::SrgbColor(0x24123D);

    VordelUIKit::FillRect(C, FVector2D(0, 0), Size, VordelUIKit::ScreenInkColor(0.76f * Fade));
    // Two mirrored gradients meet in the middle at the same strength and form one violet column
    // 1040 wide.
    VordelUIKit::DrawHorizontalGradient(C, FVector2D(W / 2 - 520, 0), FVector2D(520, H),
                                        Violet.CopyWithNewOpacity(0.f),
                                        Violet.CopyWithNewOpacity(0.62f * Fade));
    VordelUIKit::DrawHorizontalGradient(C, FVector2D(W / 2, 0), FVector2D(520, H),
                                        Violet.CopyWithNewOpacity(0.62f * Fade),
                                        Violet.CopyWithNewOpacity(0.f));
    VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::ScreenInkColor(0.8f * Fade), static_cast<float>(0.2 * H));

    // Starts anew at each page change and is multiplied by Fade, so a page opened during the first
    // moments can't outshine the screen: 0.5 of each gives 0.25.
    const float PageFade =
        FMath::SmoothStep01(static_cast<float>((Seconds - PageChangeTime) * 4.5454545)) * Fade;
    // A page gets its fade as an argument, and returning here leaves C.Opacity untouched.
    if (PaintPlainPage(C, Size, Seconds, PageFade))
    {
        return;
    }
    const double Head = 0.215 * H;
    C.Opacity = Fade;
    VordelUIKit::DrawText(C, "PAUSED", VordelUIKit::GetKitFont(54.f, 260), FVector2D(W / 2, Head),
                          VordelUIKit::SrgbColor(0xECEEF6), 0.5f, 0.5f);
    // The rule grows out from the centre with the fade: half-length 85 at half fade, 170 at the
    // end.
    VordelUIKit::DrawOrnamentRule(C, FVector2D(W / 2, Head + 54), 170.f * Fade,
                                  VordelUIKit::ScreenGoldColor(), 1.f);
    if (F)
    {
        const FName Scene = F->GetCurrentScene();
        // Shows the scene's own name in capitals, not the title from MakeSceneTitle: "Boss" reads
        // "BOSS" here and "The Drumel" on the kit canvas.
        const std::string Name = Scene.IsNone() ? std::string("GRAY-BOX") : Str::ToUpper(Scene.ToString());
        VordelUIKit::DrawText(C, Str::Printf("%s   ·   TAKE %d", Name.c_str(), F->GetTakeNumber()),
                              VordelUIKit::MakeFont(14.f, "Medium", 460), FVector2D(W / 2, Head + 86),
                              VordelUIKit::SrgbColor(0xA29FB8, 0.8f), 0.5f, 0.5f);
    }
    // The list takes PageFade as an argument, so the context goes back to full first; otherwise
    // the rows could be dimmed twice.
    C.Opacity = 1.f;
    VordelUIKit::DrawMenuList(MainMenu, C, FVector2D(W / 2 - MainMenu.RowWidth / 2, 0.385 * H), Seconds,
                              PageFade);
    C.Opacity = Fade;
    VordelUIKit::DrawFooter(C, Size, MenuFooter);
    // Restored so that whatever is painted next with this context isn't dimmed.
    C.Opacity = 1.f;
}
