// Spoken lines: the dialogue subsystem makes a line the active one and tells its listeners (the voice
// player among them).
#pragma once

#include "Framework/Subsystems.h"
#include "Object/Delegates.h"
#include "Slate/Slate.h"

#include <string>

// A line as shown and as sent to the listeners.
struct FVordelDialogueLine
{
    // None for a line given as plain text.
    FName Id;
    std::string Speaker;
    std::string Text;
    float Seconds = 2.6f;
    // The text variant chosen for the line.
    int32 OptionIndex = 0;
    // World time at which the line was shown.
    double StartTime = 0.0;
};

class UVordelDialogueSubsystem : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelDialogueSubsystem, UGameInstanceSubsystem)
public:
    static UVordelDialogueSubsystem* Get(const UObject* WorldContext);

    // Makes the line the active one, stamped with the context's world time, and tells the listeners.
    void ShowLine(const UObject* WorldContext, const FVordelDialogueLine& Line);

    TMulticastDelegate<const FVordelDialogueLine&> OnLineShown;
    FVordelDialogueLine ActiveLine;
};

class SVordelUIHUD;
class UVordelFlowSubsystem;

// The box at the foot of the screen that shows the spoken line; for now painted plain.
class SVordelUIDialogue : public SLeafWidget
{
public:
    explicit SVordelUIDialogue(UVordelFlowSubsystem* InFlow);
    // Shows the line from Now (real-clock seconds) for its seconds, at least 0.3.
    void TakeLine(const FVordelDialogueLine& Line, double Now);
    bool IsShowingLine(double Now) const;
    // Ends the line now, unless it has ended already.
    void EndLine(double Now);

    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return FVector2D(1920, 1080); }

    TWeakObjectPtr<UVordelFlowSubsystem> Flow;
    TWeakPtr<SVordelUIHUD> Hud;
    TWeakObjectPtr<UObject> Player;
    std::string Speaker;
    std::string Text;
    float Seconds = 0.f;
    double StartedAt = -1000.0;
    double EndedAt = -1.0;

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;
};
