// The dialogue box: the spoken line on screen, in the speaker's look.
#pragma once

#include "Audio/VordelDialogue.h"
#include "Slate/Slate.h"

#include <string>

class SVordelUIHUD;
class UVordelFlowSubsystem;
struct FVordelKitPainter;
struct FVordelUIPaintContext;

// How one speaker's box looks and types: plate, colours, pixel font and the letters' motion.
struct FVordelSpeakerStyle
{
    std::string Name;
    // Kit pixels.
    int32 Width = 236;
    bool bMistPlate = false;
    FLinearColor Tint{1, 1, 1, 1};
    FLinearColor NameColor{1, 1, 1, 1};
    FLinearColor TextColor{1, 1, 1, 1};
    // The colour a letter comes out in before it settles to TextColor.
    FLinearColor FreshColor{1, 1, 1, 1};
    uint8 Font = 0;
    float MinCharsPerSecond = 26.f;
    int32 PopPixels = 0;
    int32 WavePixels = 0;
    int32 ShakePixels = 0;
};

// A box in window pixels, valid only when it was painted visibly.
struct FVordelDialogueBoxRect
{
    double Left = 0.0;
    double Top = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;
    bool bValid = false;
};

// The spoken line on screen: a plate with the speaker's name tag, the text typed out letter by letter in
// the speaker's look. It times itself on the real clock, so it runs on while the game is paused.
class SVordelUIDialogue : public SLeafWidget
{
public:
    explicit SVordelUIDialogue(UVordelFlowSubsystem* InFlow);
    // Shows the line from Now (real-clock seconds) for its seconds, at least 0.3, replacing any line.
    void TakeLine(const FVordelDialogueLine& Line, double Now);
    // True through the fade-in, the hold (or until the line was taken down) and the fade-out.
    bool IsShowingLine(double Now) const;
    // Takes the line down now, so that it fades out, unless it was taken down or its hold is over.
    void EndLine(double Now);
    const FVordelSpeakerStyle& GetSpeakerStyle(const std::string& InSpeaker) const;
    // How many characters are typed out at Now.
    int32 GetVisibleCount(double Now) const;
    float GetOpacity(double Now) const;
    // The box as last painted, in window pixels; invalid while it was faint or gone.
    FVordelDialogueBoxRect GetBoxPixelRect() const;

    // The hook of the typed text: a fresh letter pops up and settles from the fresh colour, and a
    // waving style rocks every letter; reduced effects keep the letters still in the text colour.
    static void StyleTypedGlyph(const FVordelSpeakerStyle& Style, float Position, float Rate, bool bReduced,
                                double Now, int32 GlyphIndex, int32& OffsetY, FLinearColor& Color);

    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return FVector2D(1920, 1080); }

    float FadeInSeconds = 0.16f;
    float FadeOutSeconds = 0.22f;
    float TypeDelaySeconds = 0.12f;
    // Share of the line's seconds over which the text is typed.
    float TypeShare = 0.5f;
    int32 MaxLines = 3;
    FVordelSpeakerStyle VordelStyle;
    FVordelSpeakerStyle MotherStyle;
    FVordelSpeakerStyle ChildStyle;
    TWeakObjectPtr<UVordelFlowSubsystem> Flow;
    // The player pawn, none without one: the box then sits low in the middle of the screen.
    TWeakObjectPtr<UObject> Player;
    TWeakPtr<SVordelUIHUD> Hud;
    mutable FVordelSpeakerStyle OtherStyle;
    std::string Speaker;
    std::string Text;
    float LineSeconds = 0.f;
    double LineStart = -1000.0;
    // Below 0 while the line was not taken down.
    double LineEnd = -1.0;
    // Left, top, right, bottom in local units.
    mutable float BoxRect[4] = {0.f, 0.f, 0.f, 0.f};
    mutable bool bHasBoxRect = false;
    mutable bool bBoxVisible = false;
    mutable float PaintScale = 1.f;

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    float GetHoldSeconds() const;
    float GetTypeRate(const FVordelSpeakerStyle& Style) const;
    void PaintKit(FVordelUIPaintContext& Context, const FGeometry& Geometry, double Now, float Alpha,
                  bool bReduced) const;
    void PaintPlain(FVordelUIPaintContext& Context, const FGeometry& Geometry, double Now, float Alpha) const;
    void RecordBox(float Left, float Top, float Right, float Bottom, float Alpha) const;
};
