/*
 * Paints the screen fade straight from the flow's current values, so it keeps no animation state
 * of its own. Each paint ends in one of three ways: nothing drawn, a dithered opening that spreads
 * from the centre, or a flat rectangle with eased opacity.
 */
#include "Flow/VordelUIFade.h"

#include "Flow/VordelFlowSubsystem.h"
#include "Kit/VordelUIKit.h"

#include <cmath>

SVordelUIFade::SVordelUIFade(UVordelFlowSubsystem* InFlow) : Flow(InFlow)
{
    SetVisibility(EVisibility::HitTestInvisible);
}

int32 SVordelUIFade::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                             const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                             int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    UVordelFlowSubsystem* F = Flow.Get();
    // With the flow gone, the fade nearly clear or a picture covering the screen, the layer comes
    // back unchanged.
    if (!F || F->FadeAlpha <= 0.002f || F->IsPictureCover())
    {
        return LayerId;
    }
    if (F->bDitherFadeIn && !F->bTransitioning && F->GetKit().bReady)
    {
        FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
        FVordelKitPainter Painter;
        VordelUIKit::BeginPaint(Painter, Context, &F->GetKit(), AllottedGeometry, 480, 270);
        const double W = std::ceil(Painter.CanvasWidth / 2.0);
        const double H = std::ceil(Painter.CanvasHeight / 2.0);
        const float K = FMath::SmoothStep01(FMath::Clamp(1.f - F->FadeAlpha, 0.f, 1.f));
        // The value grows with distance from the centre and falls as K rises, so the centre runs
        // ahead of the corners. At K = 0 the centre gives 1; at K = 1 a corner gives 2.357 * 1.414
        // - 3.333, about 0, so the opening reaches the corners just as the fade ends.
        VordelUIKit::DitherFill(Painter, F->FadeColor,
                                [W, H, K](int32 X, int32 Y)
                                {
                                    const double Dx = (X - W / 2) / (W / 2);
                                    const double Dy = (Y - H / 2) / (H / 2);
                                    return static_cast<float>(2.3573785 * std::sqrt(Dx * Dx + Dy * Dy) -
                                                              (4.333333 * K - 1.0));
                                });
        return Context.LayerId;
    }
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    const float Alpha = FMath::SmoothStep01(FMath::Clamp(F->FadeAlpha, 0.f, 1.f));
    VordelUIKit::FillRect(Context, FVector2D(0, 0), AllottedGeometry.GetLocalSize(),
                          F->FadeColor.CopyWithNewOpacity(Alpha));
    return Context.LayerId;
}
