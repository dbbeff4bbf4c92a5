// The reality crack: glowing cracks over the whole picture, as if the screen were glass, either a
// star around a point or cracks running in from the edges. They grow, hold and fade, and keep their
// place on screen across camera moves and map loads.
#pragma once

#include "Core/SharedPointer.h"
#include "Core/Ticker.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"

#include <vector>

class FRandomStream;
class SVordelRealityCrackOverlay;

// One crack: points in screen heights from the top left (x up to the aspect), the share of the
// growth that passes before it starts, and its thickness.
struct FVordelCrackLine
{
    std::vector<FVector2D> Points;
    float Delay = 0.f;
    float Width = 1.f;
};

class UVordelRealityCrack : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelRealityCrack, UGameInstanceSubsystem)
public:
    static UVordelRealityCrack* Get(const UObject* WorldContext);
    // A star of nine rays and a broken ring around a point given as shares of the screen.
    static void SpawnSingleCrack(const UObject* WorldContext, FVector2D Centre, float GrowSeconds,
                                 float HoldSeconds);
    // Ten cracks from the corners and edges towards the middle, each with a branch.
    static void SpawnBreakoutCracks(const UObject* WorldContext, float GrowSeconds, float HoldSeconds);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void BeginCracks(float InGrowSeconds, float InHoldSeconds);
    void AddCrackPath(FRandomStream& Stream, FVector2D Start, float Heading, float Length, int32 Segments,
                      float InWidth, float InDelay, float Wobble);
    bool TickCracks(float DeltaSeconds);
    // Lines are held and their clock is below growth, hold and fade.
    bool IsShowing() const;
    int32 CountSegments() const;

    float FadeSeconds = 0.35f;
    UPROPERTIES(FadeSeconds)

    std::vector<FVordelCrackLine> Cracks;
    float CrackSeconds = 0.f;
    float GrowSeconds = 0.5f;
    float HoldSeconds = 0.8f;
    float Aspect = 16.f / 9.f;
    int32 SpawnCount = 0;

private:
    FTSTicker::FDelegateHandle TickerHandle = 0;
    TSharedPtr<SVordelRealityCrackOverlay> Overlay;
};

class SVordelRealityCrackOverlay : public SLeafWidget
{
public:
    explicit SVordelRealityCrackOverlay(UVordelRealityCrack* InOwner);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TWeakObjectPtr<UVordelRealityCrack> Owner;
};
