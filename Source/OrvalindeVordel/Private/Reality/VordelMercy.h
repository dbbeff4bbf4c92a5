// The mercy: in the scenes where the player cannot die, a hit that would leave too little health
// makes the player whole again, and a warm golden glow pulses in from the screen's edges.
#pragma once

#include "Core/Algo.h"
#include "Core/SharedPointer.h"
#include "Core/Ticker.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"

class SVordelMercyOverlay;
class UGhostHealthComponent;

class UVordelMercy : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelMercy, UGameInstanceSubsystem)
public:
    UVordelMercy();

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    bool TickMercy(float DeltaSeconds);
    void HandleMercy();
    void EnsureOverlay();
    // The glow's strength now, 0..1.
    float GetGlow() const;
    bool HasOverlay() const { return Overlay != nullptr; }
    int32 GetMercyCount() const { return MercyCount; }
    float GetGlowElapsed() const { return GlowElapsed; }

    // Scenes in which the player cannot die, each with the share of full health below which the
    // rescue comes.
    OrderedMap<FName, float> MercyScenes;
    float GlowSeconds = 1.6f;
    UPROPERTIES(MercyScenes, GlowSeconds)

private:
    TWeakObjectPtr<UGhostHealthComponent> HandledHealth;
    FTSTicker::FDelegateHandle TickerHandle = 0;
    TSharedPtr<SVordelMercyOverlay> Overlay;
    float GlowElapsed = 1000.f;
    int32 MercyCount = 0;
};

class SVordelMercyOverlay : public SLeafWidget
{
public:
    explicit SVordelMercyOverlay(UVordelMercy* InOwner);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TWeakObjectPtr<UVordelMercy> Owner;
};
