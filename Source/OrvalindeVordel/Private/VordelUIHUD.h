// The painted HUD over the game: for now its popup line, painted plain.
#pragma once

#include "Object/Object.h"
#include "Slate/Slate.h"

#include <string>

class AVordelPlayerCharacter;
class UVordelFlowSubsystem;

class SVordelUIHUD : public SLeafWidget
{
public:
    explicit SVordelUIHUD(UVordelFlowSubsystem* InFlow);
    // A new player resets what the HUD keeps of the old one.
    void SetPlayer(AVordelPlayerCharacter* InPlayer);
    // The line under the top edge for a moment; Now is real-clock seconds.
    void ShowPopup(const std::string& Text, double Now);

    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return FVector2D(1920, 1080); }

    TWeakObjectPtr<UVordelFlowSubsystem> Flow;
    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    int32 PerfectStreak = 0;
    std::string PopupText;
    double PopupAt = -1000.0;
    float PopupSeconds = 1.6f;

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;
};
