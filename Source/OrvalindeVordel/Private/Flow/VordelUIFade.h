/*
 * Declares the leaf widget that paints the flow's fade; its constructor makes it invisible to hit
 * tests, so input reaches what lies beneath.
 */
#pragma once

#include "Object/Object.h"
#include "Slate/Slate.h"

class UVordelFlowSubsystem;

// The full-screen fade: reads every value from the flow when it paints.
class SVordelUIFade : public SLeafWidget
{
public:
    explicit SVordelUIFade(UVordelFlowSubsystem* InFlow);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    // Weak, so the widget does not keep the flow alive; OnPaint checks it each time.
    TWeakObjectPtr<UVordelFlowSubsystem> Flow;
};
