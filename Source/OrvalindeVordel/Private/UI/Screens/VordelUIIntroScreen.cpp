/*
 * Shows a short loading card with the current record's name, changes the music once and then
 * completes the scene. RefreshItems drives the timed steps, while a key or click may end the card
 * sooner through the same ActivateSelection. Painting changes no state: each animation frame is
 * worked out from the clock and OpenedAt, in a kit look or a plain one.
 */
#include "UI/Screens/VordelUIIntroScreen.h"

#include "Audio/VordelAudio.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIKitScreens.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>
#include <cmath>

SVordelUIIntroScreen::SVordelUIIntroScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
}

void SVordelUIIntroScreen::ActivateSelection()
{
    // Presses, clicks and the timer share bAdvanced, so whichever comes first uses up the one
    // completion.
    CompleteSceneOnce(bAdvanced, MinPressSeconds, "ui_menu_select");
}

void SVordelUIIntroScreen::RefreshItems()
{
    if (!bMusicStarted && GetAge() >= 0.55f)
    {
        // Set before the audio is looked up, so this is tried once: if the viewport, world or
        // audio is absent at that moment, the change of music is skipped for this screen.
        bMusicStarted = true;
        UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
        UWorld* World = Viewport ? Viewport->GetWorld() : nullptr;
        if (UVordelAudio* Audio = World ? UVordelAudio::Get(World) : nullptr)
        {
            Audio->StopLoop("music_title_loop", 2.5f);
            Audio->PlayCue(World, "motif_three_note_boss");
        }
    }
    if (GetAge() >= AutoAdvanceSeconds)
    {
        ActivateSelection();
    }
}

bool SVordelUIIntroScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    ActivateSelection();
    return true;
}

std::string SVordelUIIntroScreen::GetRecordName() const
{
    const UVordelFlowSubsystem* F = Flow.Get();
    const UVordelFlowSlotSave* Record = F ? F->GetSlot(F->GetCurrentSlot()) : nullptr;
    return Record && !Record->RecordName.empty() ? Record->RecordName : std::string("THE NAMELESS");
}

std::string SVordelUIIntroScreen::GetLoadingText(double Seconds) const
{
    // Each count lasts 0.4 seconds: at 1.0 the text has three dots, at 1.2 it is back to one. A
    // clock earlier than OpenedAt could make the count 0 or -1, and the max below keeps that from
    // becoming a huge string length.
    const int32 Dots = FMath::FloorToInt(2.5 * (Seconds - OpenedAt)) % 3 + 1;
    return "Loading" + std::string(static_cast<size_t>(std::max(Dots, 1)), '.');
}

void SVordelUIIntroScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                       double Seconds) const
{
    const float T = static_cast<float>(Seconds - OpenedAt);
    const float Fade = FMath::SmoothStep01(2.5f * T);
    // Name and Loading are worked out once, ahead of both painters, so the two looks show the same
    // text.
    const std::string Name = GetRecordName();
    const std::string Loading = GetLoadingText(Seconds);
    PaintKitOrPlain(
        Context, LocalSize,
        [&](FVordelKitPainter& P)
        {
            const UVordelFlowSubsystem* F = Flow.Get();
            const bool bStill = F && F->IsReducedEffects();
            const FLinearColor White = FLinearColor::White;
            const int32 Ox = P.CanvasOffsetX;
            const int32 Oy = P.CanvasOffsetY;
            // Drawn before Opacity is set to Fade, so the ground does not take part in the
            // fade-in. It reaches one pixel past each canvas edge.
            VordelUIKit::DrawBrush(P, VordelUIKit::GetWhiteBrush(), -1, -1, P.CanvasWidth + 2,
                                   P.CanvasHeight + 2, VordelUIKit::SrgbColor(0x0D102C));
            P.Opacity = Fade;
            const int32 Emblem = bStill ? 0 : FMath::FloorToInt(10.0 * std::fmod(Seconds, 840.0));
            VordelUIKit::DrawSheetFrame(P, "ui/emblem/emblem_anim_sheet", 40, 40, Emblem, Ox + 172, Oy + 44,
                                        White);
            // Counts 32 steps a second from T = 0.5, and half of it is the frame: T = 1 gives step
            // 16, frame 8. Frames 0 to 25 play once, and after step 51 the still logo takes over.
            // Flooring makes earlier times negative, so they fail the test for 0.
            const int32 Sheen = FMath::FloorToInt(32.0 * (T - 0.5));
            if (!bStill && Sheen >= 0 && Sheen <= 51)
            {
                VordelUIKit::DrawSheetFrame(P, "logo/orvalinde_sheen_sheet", 240, 36, Sheen / 2, Ox + 72,
                                            Oy + 88, White);
            }
            else
            {
                VordelUIKit::DrawPictureAt(P, "logo/orvalinde", Ox + 72, Oy + 88, White);
            }
            if (bStill)
            {
                VordelUIKit::DrawPictureAt(P, "ui/divider/divider", Ox + 100, Oy + 130, White);
            }
            else
            {
                // 45 frames at 16 a second loop in about 2.8 seconds; T = 3 gives step 48, so
                // frame 3.
                VordelUIKit::DrawSheetFrame(P, "ui/divider/divider_glint_sheet", 184, 11,
                                            FMath::FloorToInt(16.0 * T) % 45, Ox + 100, Oy + 130, White);
            }
            VordelUIKit::DrawPixelText(P, 0, Name, Ox + 192, Oy + 148, VordelUIKit::CreamColor(), 0, true);
            // The word stays put while its dots come and go.
            const int32 Full = VordelUIKit::MeasurePixelText(P, 1, "Loading...");
            // The left edge comes from the width with all three dots, not from the current text,
            // which would shift the word at each change.
            VordelUIKit::DrawPixelText(P, 1, Loading, Ox + 192 - Full / 2, Oy + 164, VordelUIKit::DuskColor(),
                                       -1, true);
            P.Opacity = 1.f;
            VordelUIKit::DrawCornerPicture(P, "ui/vignette", 1.f);
        },
        [&](FVordelUIPaintContext& C, FVector2D Size)
        {
            const double W = Size.X;
            const double H = Size.Y;
            VordelUIKit::DrawSkyGradient(C, Size);
            VordelUIKit::DrawEdgeFade(C, Size, VordelUIKit::ScreenInkColor(0.92f),
                                      static_cast<float>(0.26 * H));
            C.Opacity = Fade;
            VordelUIKit::DrawText(C, Name, VordelUIKit::GetKitFont(40.f, 160), FVector2D(W / 2, H / 2 - 20),
                                  VordelUIKit::SrgbColor(0xECEEF6), 0.5f, 0.5f);
            const float A = FMath::Clamp(1.25f * T, 0.f, 1.f);
            // The length eases from 0 to 180 over 0.8 seconds: at T = 0.4, A is 0.5 and the length
            // 90.
            VordelUIKit::DrawOrnamentRule(C, FVector2D(W / 2, H / 2 + 20), (540.f - 360.f * A) * A * A,
                                          VordelUIKit::ScreenGoldColor(0.9f), 1.f);
            VordelUIKit::DrawText(C, Loading, VordelUIKit::MakeFont(18.f, "Italic", 60),
                                  FVector2D(W / 2, H / 2 + 52), VordelUIKit::SrgbColor(0xA29FB8), 0.5f, 0.5f);
            C.Opacity = 1.f;
        });
}
