// Scene captures: a camera that draws the world into a texture instead of the screen, and the texture
// it draws into. Any material can read the texture like a picture (a mirror's glass, a monitor).
// The renderer draws the captures that are due at the start of each frame, before the frame's own
// view; without a renderer (-nullrhi) the targets exist, stay black and nothing is drawn.
#pragma once

#include "Framework/Assets.h"
#include "Framework/Components.h"

#include <vector>

enum ETextureRenderTargetFormat : uint8
{
    // 16-bit float channels: the scene's own light values, before exposure and tone mapping.
    RTF_RGBA16f,
    // 8-bit channels.
    RTF_RGBA8,
};

// A texture the renderer draws into. Its pixels live on the GPU only; a new size or format, or
// UpdateResource, gives a fresh target filled with ClearColor.
class UTextureRenderTarget2D : public UTexture
{
    DECLARE_CLASS(UTextureRenderTarget2D, UTexture)
public:
    UTextureRenderTarget2D();

    // Sizes outside 1..MaxSize are logged and clamped into it.
    void InitAutoFormat(int32 InSizeX, int32 InSizeY);
    void InitCustomFormat(int32 InSizeX, int32 InSizeY, ETextureRenderTargetFormat Format);
    void ResizeTarget(int32 InSizeX, int32 InSizeY);

    static constexpr int32 MaxSize = 8192;
    int32 SizeX = 0;
    int32 SizeY = 0;
    ETextureRenderTargetFormat RenderTargetFormat = RTF_RGBA16f;
    FLinearColor ClearColor = FLinearColor::Black;
};

enum class ESceneCapturePrimitiveRenderMode : uint8
{
    // Everything the world draws, less the hidden components.
    RenderScenePrimitives,
    // Only the components on the show-only list.
    UseShowOnlyList,
};

// A camera at the component's place, looking along its X axis, that draws the scene into
// TextureTarget: every frame, when moved, or when asked (CaptureScene). What it sees is what a
// player's camera there would see, with these differences: it has no view owner (owner-only parts
// stay out, owner-no-see parts show), primitives flagged bVisibleInSceneCaptureOnly show, and the
// hidden components, or everything but the show-only list, stay out. The picture is the scene's
// light before exposure, bloom, tone mapping and post-process materials; the frame that shows the
// texture applies those.
class USceneCaptureComponent2D : public USceneComponent
{
    DECLARE_CLASS(USceneCaptureComponent2D, USceneComponent)
public:
    USceneCaptureComponent2D();

    // Draws the scene into the target once, at the next frame drawn.
    void CaptureScene() { bCaptureRequested = true; }
    void HideComponent(UPrimitiveComponent* Component);
    // The actor's primitive components, each hidden.
    void HideActorComponents(AActor* Actor);
    void ShowOnlyComponent(UPrimitiveComponent* Component);
    void ClearHiddenComponents() { HiddenComponents.clear(); }
    void ClearShowOnlyComponents() { ShowOnlyComponents.clear(); }
    bool IsHidden(const UPrimitiveComponent* Component) const;

    // For the renderer: whether the capture is due this frame; a request is used up by the answer.
    bool TakeCaptureDue();
    // For the renderer, after drawing.
    void NotifyCaptured() { ++CaptureCount; }
    // Pictures drawn so far; stays 0 without a renderer.
    int32 GetCaptureCount() const { return CaptureCount; }
    bool IsCaptureRequested() const { return bCaptureRequested; }

    // Every registered capture of every world, in registration order.
    static const std::vector<USceneCaptureComponent2D*>& GetRegisteredCaptures();

    TObjectPtr<UTextureRenderTarget2D> TextureTarget;
    // Horizontal, degrees; the vertical follows the target's shape.
    float FOVAngle = 90.f;
    bool bCaptureEveryFrame = true;
    bool bCaptureOnMovement = true;
    // The projection below instead of FOVAngle: a view given as the row-vector matrix of view
    // space (X right, Y up, Z forward), clip = (x, y, z, 1) M, with w = z (M[2][3] = 1) and the near
    // plane at M[3][2] (reversed depth). Only M[0][0], M[1][1] (scales), M[2][0], M[2][1] (the
    // off-centre shift of an off-axis view) and M[3][2] are read; 0 or less there uses 10 cm.
    bool bUseCustomProjectionMatrix = false;
    FMatrix CustomProjectionMatrix;
    ESceneCapturePrimitiveRenderMode PrimitiveRenderMode =
        ESceneCapturePrimitiveRenderMode::RenderScenePrimitives;
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> HiddenComponents;
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> ShowOnlyComponents;
    // Primitives whose bounds lie farther than this from the capture stay out; 0 or less: no limit.
    float MaxViewDistanceOverride = -1.f;

    void BeginDestroy() override;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform() override;

private:
    bool bCaptureRequested = false;
    int32 CaptureCount = 0;
};
