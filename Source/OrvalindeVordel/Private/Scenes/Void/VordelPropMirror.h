// A standing mirror: a framed glass showing a live reflection (the room caught from the eye point
// mirrored behind the glass), with a mirrored EXIT sign above it, a zone the sword strikes, cracks
// that the strikes reveal and a blocker that keeps the player out of the glass. A strike plays the
// crack and tells the listeners; breaking is the listeners' business.
#pragma once

#include "Kit/VordelPropKit.h"
#include "Object/Delegates.h"
#include "VordelFighting.h"

#include <string>

class UBoxComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UPrimitiveComponent;
class USceneCaptureComponent2D;
class UTextRenderComponent;
class UTextureRenderTarget2D;
struct FMinimalViewInfo;

class AVordelPropMirror : public AVordelPropActor, public ISwordHittable
{
    DECLARE_CLASS(AVordelPropMirror, AVordelPropActor)
public:
    AVordelPropMirror();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;

    FTransform GetGlassTransform() const;
    FVector GetGlassCenter() const;
    int32 GetStrikeCount() const { return StrikeCount; }
    // Keeps the component out of the reflection (nothing for null or without a capture).
    void HideFromReflection(UPrimitiveComponent* Component);
    // Shows the first cracks from stage 1 and the second from stage 2; hides them below.
    void SetCrackStage(int32 Stage);

    // The reflection picture's size for a width asked for and the glass's shape.
    static void GetReflectionSize(int32 AskedWidth, float Width, float Height, int32& OutWidth,
                                  int32& OutHeight);
    // The reflection's width for the glass shown ShownWidth screen pixels wide: the smallest power of two
    // from 64 that holds it, at most the width asked for. A wider picture is kept while the glass shows at
    // more than two fifths of it, so a glass near a step does not flip between two sizes.
    static int32 FitReflectionWidth(int32 AskedWidth, int32 CurrentWidth, int32 ShownWidth);
    // The off-axis projection through the glass from the eye mirrored behind it, with Eye the real
    // eye in the glass's frame (X out of the glass), and its horizontal field of view in degrees.
    static FMatrix GetReflectionProjection(const FVector& Eye, float Width, float Height, float Bottom,
                                           float Zoom, float& OutFOV);

    float GlassWidth = 360.f;
    float GlassHeight = 300.f;
    float GlassBottom = 30.f;
    float FrameThickness = 14.f;
    FLinearColor FrameColor = FLinearColor(0.35f, 0.22f, 0.08f, 1.f);
    bool bArchedTop = false;
    bool bOnFeet = false;
    float FootReach = 46.f;
    std::string FrameTexture;
    float FrameTextureTile = 70.f;
    float FrameRoughness = 0.35f;
    FVector GlassOrigin;
    float GlassLeanDegrees = 0.f;
    FName SignSlot;
    float SignScale = 1.f;
    FName StrikeCue = "world_mirror_crack";
    std::string SignText;
    bool bMirrorSign = true;
    float SignLightCandelas = 0.f;
    bool bBlockPawn = false;
    FVector HitZoneExtent;
    FVector HitZoneCenter;
    float ReflectionZoom = 1.f;
    bool bShowSlashOnStrike = false;
    int32 RenderTargetWidth = 1024;
    // The reflection drawn at the size the glass is shown (FitReflectionWidth), RenderTargetWidth at most.
    bool bFitReflectionToScreen = false;
    float MaxCaptureDistance = 9000.f;
    float FullRateDistance = 2600.f;
    float FarIntervalSeconds = 0.2f;
    TObjectPtr<USceneCaptureComponent2D> Capture;
    TObjectPtr<UBoxComponent> HitZone;
    TObjectPtr<USceneComponent> GlassPivot;
    TObjectPtr<UStaticMeshComponent> Glass;
    std::vector<TObjectPtr<UStaticMeshComponent>> FirstCracks;
    std::vector<TObjectPtr<UStaticMeshComponent>> SecondCracks;
    TObjectPtr<UTextRenderComponent> Sign;
    TObjectPtr<UTextureRenderTarget2D> RenderTarget;
    TObjectPtr<UMaterialInterface> GlassMaterial;
    TObjectPtr<UMaterialInstanceDynamic> GlassMaterialInstance;

    UPROPERTIES(GlassWidth, GlassHeight, GlassBottom, FrameThickness, FrameColor, bArchedTop, bOnFeet,
                FootReach, FrameTexture, FrameTextureTile, FrameRoughness, GlassOrigin, GlassLeanDegrees,
                SignSlot, SignScale, StrikeCue, SignText, bMirrorSign, SignLightCandelas, bBlockPawn,
                HitZoneExtent, HitZoneCenter, ReflectionZoom, bShowSlashOnStrike, RenderTargetWidth,
                MaxCaptureDistance, FullRateDistance, FarIntervalSeconds, Capture, HitZone, GlassPivot, Glass,
                FirstCracks, SecondCracks, Sign, RenderTarget, GlassMaterial, GlassMaterialInstance)

    TMulticastDelegate<AVordelPropMirror*, AActor*> OnStruck;

private:
    void BuildMirror();
    void BuildFrame(float W, float H, float B, float T, float O);
    void BuildCracks(float W, float H, float B);
    void BuildReflection(float W, float H);
    void HidePlayerPieces();
    void TakeOutOfParts(UStaticMeshComponent* Part);
    void UpdateCapture(float DeltaSeconds);
    // Whether any of the glass lies in the view or near its edge, and how many screen pixels wide it is
    // shown there.
    bool IsGlassOnScreen(const FMinimalViewInfo& View, const FVector2D& ViewportSize,
                         int32& OutShownWidth) const;
    int32 StrikeCount = 0;
    float SecondsSinceCapture = 1000.f;
    float SecondsSinceHide = 1000.f;
};
