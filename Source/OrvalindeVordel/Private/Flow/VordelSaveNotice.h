#pragma once

#include "Object/Object.h"
#include "Slate/Slate.h"

#include <string>

class UVordelFlowSubsystem;
enum class EVordelSaveNotice : uint8;

// The save notice in the top right corner: that progress is not being saved, and later that it is
// saved again; reads the flow when it paints.
class SVordelSaveNotice : public SLeafWidget
{
public:
    explicit SVordelSaveNotice(UVordelFlowSubsystem* InFlow);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

    static const char* GetText(EVordelSaveNotice Notice);

private:
    TWeakObjectPtr<UVordelFlowSubsystem> Flow;
};
