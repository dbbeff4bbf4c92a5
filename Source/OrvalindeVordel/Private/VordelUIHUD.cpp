/*
 * Paints a short combat popup near the top of the viewport. ShowPopup stores the text and its
 * start time, and each paint derives age and opacity from them. SetPlayer clears that state when
 * the player changes.
 */
#include "VordelUIHUD.h"

#include "Core/Time.h"
#include "VordelFlowSubsystem.h"
#include "VordelPlayerCharacter.h"
#include "VordelUIKit.h"

SVordelUIHUD::SVordelUIHUD(UVordelFlowSubsystem* InFlow) : Flow(InFlow) {}

void SVordelUIHUD::SetPlayer(AVordelPlayerCharacter* InPlayer)
{
    if (Player.Get() != InPlayer)
    {
        Player = InPlayer;
        PerfectStreak = 0;
        // A start this far back makes the popup count as expired.
        PopupAt = -1000.0;
    }
}

void SVordelUIHUD::ShowPopup(const std::string& Text, double Now)
{
    PopupText = Text;
    PopupAt = Now;
}

int32 SVordelUIHUD::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                            const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                            int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    // Now given to ShowPopup must come from this same clock, or the age is meaningless.
    const double Age = FPlatformTime::Seconds() - PopupAt;
    if (PopupText.empty() || Age < 0.0 || Age > PopupSeconds)
    {
        return LayerId;
    }
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    // Fades over the last 0.3 s: with 0.9 s in all, age 0.75 gives 0.5.
    const float Alpha = FMath::Clamp(static_cast<float>((PopupSeconds - Age) / 0.3), 0.f, 1.f);
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    VordelUIKit::DrawTextShadowed(Context, PopupText, VordelUIKit::MakeFont(22.f, "Bold"),
                                  FVector2D(Size.X / 2, Size.Y * 0.12f),
                                  VordelUIKit::SrgbColor(0xFFF4D0, Alpha), 0.5f, 0.5f);
    return Context.LayerId;
}
