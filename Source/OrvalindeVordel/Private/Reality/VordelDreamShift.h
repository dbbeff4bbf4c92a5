// The dream shift: a short full-screen flicker at doors, scene changes and story beats. It holds the
// screen covered while the flow changes scene, so a map load is never seen.
#pragma once

#include "Core/SharedPointer.h"
#include "Core/Ticker.h"
#include "Framework/Subsystems.h"
#include "Kit/VordelPainter.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"

class SVordelDreamShiftOverlay;

class UVordelDreamShift : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelDreamShift, UGameInstanceSubsystem)
public:
    UVordelDreamShift();

    static UVordelDreamShift* Get(const UObject* WorldContext);
    // One shift with its sound; with the picture it covers the screen, without it only the colour
    // fringe pulses.
    static void Shift(const UObject* WorldContext, float Strength, bool bWithPicture);
    // A shift without sound.
    void ShiftLookOnly(const UObject* WorldContext, float Strength);
    // Holds the screen covered for as long as the flow changes scene; not counted as a shift.
    void BeginHold(const UObject* WorldContext);
    // Starts (or restarts) the shift's timeline.
    void EnsureOverlay(const UObject* WorldContext, float InStrength);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    bool TickDreamShift(float DeltaSeconds);

    // How much of the screen the shift covers now, 0..1.
    float GetCover() const;
    // Length of the running shift in seconds.
    float GetDuration() const;
    bool IsActive() const { return bActive; }
    bool IsHeld() const { return bHeld; }
    float GetElapsed() const { return ElapsedSeconds; }
    float GetStrength() const { return Strength; }
    uint32 GetPatternSeed() const { return PatternSeed; }
    bool HasOverlay() const { return Overlay != nullptr; }

    float Seconds = 0.8f;
    float Darken = 0.55f;
    float Flash = 0.65f;
    float RibbonBrightness = 0.9f;
    float BridgeWindowSeconds = 1.5f;
    FName FallbackCue;
    UPROPERTIES(Seconds, Darken, Flash, RibbonBrightness, BridgeWindowSeconds, FallbackCue)

    // Shifts begun in the run; never reset.
    int32 ShiftCount = 0;

private:
    TSharedPtr<SVordelDreamShiftOverlay> Overlay;
    // The fog picture, decoded with the game so the first shift's frame never waits on it; the
    // overlay, the breakout's and the ending's ribbons share it.
    FVordelPlate RibbonsPicture;
    FTSTicker::FDelegateHandle TickerHandle = 0;
    bool bActive = false;
    bool bHeld = false;
    float ElapsedSeconds = 1000.f;
    float Strength = 1.f;
    // Grows by 7919 a shift; kept unsigned so a long run wraps instead of overflowing.
    uint32 PatternSeed = 0;
};

// Draws the shift from its subsystem's state: veil, torn bands, ribbons, the crack and the flash.
class SVordelDreamShiftOverlay : public SLeafWidget
{
public:
    explicit SVordelDreamShiftOverlay(UVordelDreamShift* InOwner);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TWeakObjectPtr<UVordelDreamShift> Owner;
    FVordelPlate Ribbons;
};

namespace VordelStoryCues
{
// Plays the cue, and the fallback when the cue did not play (its count did not rise). Nothing
// without the audio subsystem.
void PlayCueOr(const UObject* WorldContext, FName Cue, FName Fallback);
} // namespace VordelStoryCues
