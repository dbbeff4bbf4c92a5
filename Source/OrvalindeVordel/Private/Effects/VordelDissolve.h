// The full-screen dissolve: the picture on screen (or a flat colour) breaks up and clears away in one
// of four styles, showing what the game shows behind it. A picture dissolve first takes the picture,
// then runs the caller's change under it, so the change is never seen.
#pragma once

#include "Core/SharedPointer.h"
#include "Core/Ticker.h"
#include "Framework/Subsystems.h"
#include "Kit/VordelMeshKit.h"
#include "Kit/VordelPainter.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"

#include <functional>
#include <vector>

class SVordelDissolveOverlay;
struct FCapturedFrame;

enum class EVordelDissolveStyle : uint8
{
    Ash = 0,
    Paper = 1,
    Shards = 2,
    BreakFog = 3,
};
UENUM_NAMES(EVordelDissolveStyle, Ash, Paper, Shards, BreakFog)

class UVordelDissolve : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelDissolve, UGameInstanceSubsystem)
public:
    using FChange = std::function<void()>;

    static UVordelDissolve* Get(const UObject* WorldContext);
    // Without the subsystem the change runs at once.
    static void DissolveScreen(const UObject* WorldContext, float Seconds, FVector2D Eye,
                               FVector2D CutDirection, FChange OnChange, EVordelDissolveStyle Style);
    static void DissolveColour(const UObject* WorldContext, const FLinearColor& Colour, float Seconds,
                               FVector2D Eye, FVector2D CutDirection, EVordelDissolveStyle Style);
    static void HoldColour(const UObject* WorldContext, const FLinearColor& Colour);
    // The crack share of the next Shards dissolve only, 0.02..0.7.
    static UVordelDissolve* SetNextCrackShare(const UObject* WorldContext, float InShare);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    void ReleaseHold();
    // Ends the wait for a picture, running the pending change or dropping it.
    void Finish(bool bRunChange);
    void EnsureOverlay();
    float GetProgress() const;
    // The common start of both dissolves; a picture dissolve's change is stored before the picture is
    // asked for, since the engine may answer at once.
    void Begin(bool bFromScreen, const FLinearColor& Colour, float InSeconds, FVector2D InEye,
               FVector2D InCut, FChange InOnChange = {});
    void OnPictureTaken(int32 Serial, bool bOk, const FCapturedFrame& Frame);
    bool TickDissolve(float DeltaSeconds);
    int32 GetPictureRequest() const { return PictureRequest; }
    bool HasOverlay() const { return Overlay != nullptr; }

    float SpreadShare = 0.62f;
    float Drift = 0.07f;
    FLinearColor FogColor{0.5f, 0.4f, 0.92f, 1.f};
    FLinearColor FogColorB{0.92f, 0.42f, 0.7f, 1.f};
    float FogStrength = 0.17f;
    float CrackShare = 0.12f;
    bool bFixedEye = false;
    FVector2D FixedEye{0, 0};
    FLinearColor EdgeColor{0.75f, 0.62f, 1.f, 0.9f};
    UPROPERTIES(SpreadShare, Drift, FogColor, FogColorB, FogStrength, CrackShare, bFixedEye, FixedEye,
                EdgeColor)

    // What the overlay, the scenes and the checks read.
    std::vector<FColor> Pixels;
    int32 PictureWidth = 0;
    int32 PictureHeight = 0;
    int32 PictureSerial = 0;
    FLinearColor FlatColour = FLinearColor::Black;
    FVector2D Eye{0.5, 0.5};
    FVector2D CutDirection{0, 0};
    float Seconds = 1.2f;
    float Elapsed = 0.f;
    int32 DissolveCount = 0;
    bool bHolding = false;
    bool bActive = false;
    bool bHasPicture = false;
    EVordelDissolveStyle Style = EVordelDissolveStyle::Ash;
    float Share = 0.12f;
    float NextShare = -1.f;
    bool bWaitingForPicture = false;
    float WaitSeconds = 0.f;

private:
    void RequestPicture();

    TSharedPtr<SVordelDissolveOverlay> Overlay;
    FTSTicker::FDelegateHandle TickerHandle = 0;
    // Each picture request answers only while it is the one awaited.
    int32 PictureRequest = 0;
    FChange OnChange;
};

// Paints the dissolve from its subsystem's state, in the running style.
class SVordelDissolveOverlay : public SLeafWidget
{
public:
    explicit SVordelDissolveOverlay(UVordelDissolve* InOwner);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    struct FFrame;
    void PaintAsh(FVordelPainter& Painter, const FFrame& Frame) const;
    void PaintPaper(FVordelPainter& Painter, const FFrame& Frame) const;
    void PaintShards(FVordelPainter& Painter, const FFrame& Frame) const;
    void PaintBreakFog(FVordelPainter& Painter, const FFrame& Frame) const;

    TWeakObjectPtr<UVordelDissolve> Owner;
    FVordelPlate GlowPlate;
    FVordelShardSet FineSet;
    FVordelShardSet PaperSet;
    FVordelShardSet ShardSet;
    mutable FVordelPlate PicturePlate;
    mutable int32 PictureSerial = 0;
};
