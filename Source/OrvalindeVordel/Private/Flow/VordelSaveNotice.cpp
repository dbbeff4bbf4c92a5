/*
 * Paints a short line of text for as long as the flow reports a notice. Each paint asks the flow
 * for the notice and its age and turns the age into an opacity, so the widget needs no timer. It
 * draws with the pixel kit once that is ready and with a plain shadowed font until then. The flow
 * is held weakly; when it is gone, nothing is painted.
 */
#include "Flow/VordelSaveNotice.h"

#include "Flow/VordelFlowSubsystem.h"
#include "Kit/VordelUIKit.h"

SVordelSaveNotice::SVordelSaveNotice(UVordelFlowSubsystem* InFlow) : Flow(InFlow)
{
    // The widget asks for a full 1920 by 1080, so it must let the mouse through to what lies
    // beneath.
    SetVisibility(EVisibility::HitTestInvisible);
}

const char* SVordelSaveNotice::GetText(EVordelSaveNotice Notice)
{
    switch (Notice)
    {
    case EVordelSaveNotice::NotSaving:
        return "Progress is not being saved";
    case EVordelSaveNotice::Saved:
        return "Progress saved";
    case EVordelSaveNotice::None:
        break;
    }
    return "";
}

int32 SVordelSaveNotice::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                 int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    UVordelFlowSubsystem* F = Flow.Get();
    double Age = 0;
    const EVordelSaveNotice Notice = F ? F->GetSaveNotice(Age) : EVordelSaveNotice::None;
    if (Notice == EVordelSaveNotice::None)
    {
        return LayerId;
    }
    // In quickly, out over the last 0.6 s, as the HUD's banner.
    const float In = FMath::Clamp(static_cast<float>(Age * 8.0), 0.f, 1.f);
    // With SaveNoticeSeconds at 4, an age of 3.7 gives (3.7 - 3.4) / 0.6 = 0.5, which is half
    // faded. The fade in is complete after 1 / 8 s.
    const float Out = 1.f - FMath::SmoothStep01(FMath::Clamp(
                                static_cast<float>(Age - (F->SaveNoticeSeconds - 0.6)) / 0.6f, 0.f, 1.f));
    const std::string Text = GetText(Notice);
    const FLinearColor Color =
        Notice == EVordelSaveNotice::NotSaving ? VordelUIKit::AmberColor() : VordelUIKit::CreamColor();
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    Context.Opacity = In * Out;
    if (F->GetKit().bReady)
    {
        FVordelKitPainter Painter;
        VordelUIKit::BeginPaint(Painter, Context, &F->GetKit(), AllottedGeometry, 384, 216);
        Painter.Opacity = In * Out;
        static const FName Plate("ui/plates/01_gilded_veil/w200");
        // Leaves 18 pixels on each side and rounds down to an even width, so that Width / 2 is
        // exact: a text of 45 gives 81, then 80.
        const int32 Width = (VordelUIKit::MeasurePixelText(Painter, 0, Text) + 36) & ~1;
        const int32 X = Painter.CanvasWidth - Width - 6;
        VordelUIKit::DrawThreeSlice(Painter, Plate, X, 8, Width, FLinearColor::White);
        VordelUIKit::DrawPixelText(Painter, 0, Text, X + Width / 2, 9, Color, 0);
        return Context.LayerId;
    }
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    VordelUIKit::DrawTextShadowed(Context, Text, VordelUIKit::GetKitFont(18), FVector2D(Size.X - 24, 20),
                                  Color.CopyWithNewOpacity(In * Out), 1.f, 0.f);
    return Context.LayerId;
}
