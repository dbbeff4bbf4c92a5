// The assemble transition: a dark veil with violet fog closes over the picture, the caller's change
// runs under it, then a picture (a texture, a picture under Content/UI, or the game's own view taken
// under the cover) flies back in as shards that lock into place and give way to the live view.
#pragma once

#include "Core/SharedPointer.h"
#include "Core/Ticker.h"
#include "Framework/Subsystems.h"
#include "Kit/VordelMeshKit.h"
#include "Kit/VordelPainter.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"

#include <functional>
#include <string>
#include <vector>

class SVordelAssembleOverlay;
class UTexture;
struct FCapturedFrame;

enum class EVordelAssemblePhase : uint8
{
    Idle = 0,
    FogIn = 1,
    Closed = 2,
    Shards = 3,
    Release = 4,
};
UENUM_NAMES(EVordelAssemblePhase, Idle, FogIn, Closed, Shards, Release)

class UVordelAssemble : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelAssemble, UGameInstanceSubsystem)
public:
    using FCallback = std::function<void()>;

    static UVordelAssemble* Get(const UObject* WorldContext);
    // Without the subsystem both callbacks run at once.
    static void StartFromCallback(const UObject* WorldContext, UTexture* InTexture, float Seconds,
                                  FCallback OnClosed, FCallback OnDone);
    static void StartFromActor(const UObject* WorldContext, const std::string& Picture, float Seconds,
                               FCallback OnClosed, FCallback OnDone);
    // Runs a pending OnClosed now, then ends the transition.
    static void CompleteNow(const UObject* WorldContext);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    void Start(UTexture* InTexture, const std::string& Picture, float Seconds, FCallback InOnClosed,
               FCallback InOnDone);
    bool TickAssemble(float DeltaSeconds);
    // Progress of the current phase, 0..1; 0 in Idle and Closed.
    float GetProgress() const;
    void OnFrameGrabbed(int32 TakeSerial, bool bOk, const FCapturedFrame& Frame);

    float FogShare = 0.27f;
    float ReleaseShare = 0.12f;
    float FlightShare = 0.36f;
    int32 LastShards = 4;
    float RefreshSeconds = 0.12f;
    int32 SettleFrames = 3;
    FLinearColor VeilColorA{0.5f, 0.36f, 0.95f, 1.f};
    FLinearColor VeilColorB{0.95f, 0.36f, 0.66f, 1.f};
    float VeilStrength = 0.075f;
    TObjectPtr<UTexture> Texture;
    UPROPERTIES(FogShare, ReleaseShare, FlightShare, LastShards, RefreshSeconds, SettleFrames, VeilColorA,
                VeilColorB, VeilStrength)

    // What the overlay and the checks read.
    std::string PictureName;
    std::vector<FColor> CapturePixels;
    int32 CaptureWidth = 0;
    int32 CaptureHeight = 0;
    int32 PictureSerial = 0;
    EVordelAssemblePhase Phase = EVordelAssemblePhase::Idle;
    float PhaseTime = 0.f;
    float TotalTime = 0.f;
    float FogSeconds = 0.6f;
    float ShardSeconds = 1.4f;
    float ReleaseSeconds = 0.3f;
    int32 ClosedFrames = 0;
    int32 Takes = 0;
    int32 StartCount = 0;
    bool bOwnView = false;
    bool bPictureReady = false;
    bool bCapturing = false;
    bool bReducedEffects = false;
    bool bLocked = false;
    bool HasOverlay() const { return Overlay != nullptr; }
    int32 GetTakeSerial() const { return TakeSerial; }

private:
    void EnsureOverlay();
    void BeginShards();
    void BeginRelease();
    void Finish();
    void RequestCapture();
    void StopCapture();
    void PlayCueOr(FName Cue, FName Fallback) const;
    // The flow is changing scene or holds its fade shut over a new scene's first frames.
    bool IsFlowBusy() const;
    void SetFlowCover(bool bCovered) const;

    TSharedPtr<SVordelAssembleOverlay> Overlay;
    FTSTicker::FDelegateHandle TickerHandle = 0;
    float SinceCapture = 0.f;
    float CaptureWait = 0.f;
    // Each take answers only while it is the one awaited; a stopped take's late answer is dropped.
    int32 TakeSerial = 0;
    FCallback OnClosed;
    FCallback OnDone;
};

// Paints the transition from its subsystem's state: the closing dark, the fog, the shards and the
// release.
class SVordelAssembleOverlay : public SLeafWidget
{
public:
    explicit SVordelAssembleOverlay(UVordelAssemble* InOwner);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

    // When each shard lands, as a share of the shard phase: remade when the count or LastShards changes.
    void PrepareArrivals(int32 InLastShards) const;
    float GetShardFlight(int32 Shard, float U, float FlightShare) const;
    FVordelPieceState GetShardPose(int32 Shard, float U, float FlightShare, float Aspect) const;
    float GetSeamAlpha(const FVordelShardEdge& Seam, float U, float ShardSeconds) const;
    static float Noise(float X, float Y);
    const std::vector<float>& GetArrivals() const { return Arrivals; }
    const FVordelShardSet& GetShards() const { return Shards; }

private:
    void DrawCover(FVordelPainter& Painter, float Amount, float TotalTime) const;
    void DrawVeil(FVordelPainter& Painter, const UVordelAssemble& State, float Amount, float Travel) const;

    TWeakObjectPtr<UVordelAssemble> Owner;
    FVordelPlate GlowPlate;
    FVordelShardSet Shards;
    mutable std::vector<float> Arrivals;
    mutable int32 ArrivalsLastShards = -1;
    mutable FVordelPlate Picture;
    mutable int32 PictureSerialShown = 0;
};
