// The OpenGL renderer: clustered forward shading of the world's primitives into an HDR target, sky,
// fog, bloom, exposure and tone mapping, post-process materials, then the widgets and the HUD
// canvas. It reads the world each frame and keeps GPU copies of meshes, textures and programs,
// rebuilt when their objects change.
#pragma once

#include "Core/CoreTypes.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Slate/Slate.h"

#include <deque>
#include <memory>

class UWorld;
class AActor;
struct FSceneCaptureView;
class UTextureRenderTarget2D;

// What one frame is drawn from.
struct FRenderFrameInput
{
    UWorld* World = nullptr;
    FMinimalViewInfo View;
    // The actor that sees through this view, for owner-see and owner-no-see.
    const AActor* ViewOwner = nullptr;
    // The viewing player's hidden actors (APlayerController::HiddenActors); none for a capture.
    const std::vector<TWeakObjectPtr<AActor>>* HiddenActors = nullptr;
    const FSlateWindowElementList* Elements = nullptr;
    const FCanvasDrawList* Canvas = nullptr;
    int32 Width = 1280;
    int32 Height = 720;
    // Set for a scene capture's pass: only the scene is drawn, into the capture's target.
    const FSceneCaptureView* Capture = nullptr;
    // The camera's fade over the finished picture (its amount 0: none).
    FLinearColor FadeColor;
    float FadeAmount = 0.f;
    // The screen is covered (DrawWarmUp): programs' first draws are spread over frames.
    bool bWarmUp = false;
    // The widgets cover the view (UGameViewportClient::bDisableWorldRendering): only they are shown.
    bool bWorldHidden = false;
};

// Counts of the last frame, for benchmarks and "stat" lines.
struct FRenderStats
{
    int32 DrawCalls = 0;
    // Triangles the view's mesh draws sent, every instance counted.
    int64 Triangles = 0;
    // Draws into the shadow map.
    int32 ShadowDraws = 0;
    // Views (the player's, each scene capture's) whose still casters' depth the shadow map keeps,
    // counted after the frame's captures.
    int32 ShadowKeptViews = 0;
    // Texels of kept still-caster depth copied back into the views' shadow maps this frame, captures
    // included.
    int64 ShadowTexelsCopied = 0;
    int32 Primitives = 0;
    int32 Instances = 0;
    int32 Lights = 0;
    int32 UIElements = 0;
    // The last full-screen pass and the widgets went straight into the back buffer, with no copy of the
    // frame at the end.
    bool bStraightToBackBuffer = false;
    // The size the scene was drawn at: the view's, or smaller for a lowered screen percentage.
    int32 SceneWidth = 0, SceneHeight = 0;
    // "r.AntiAliasingMethod" as the frame found it.
    int32 AntiAliasingMethod = 0;
    // Under the warm-up, draws with programs not drawn before were left to a later frame; how many.
    bool bDrawsHeldBack = false;
    int32 DrawsHeldBack = 0;
    // Draws of the depth-only pass laid before the opaque pass (see r.EarlyZPass).
    int32 EarlyDepthDraws = 0;
    // The scene's light was measured, as an automatic exposure measures it (or the warm-up draws it).
    bool bLightMeasured = false;
};

class FRenderer
{
public:
    FRenderer();
    ~FRenderer();
    FRenderer(const FRenderer&) = delete;
    FRenderer& operator=(const FRenderer&) = delete;

    // Needs the window's context current; false, logged, when the GPU lacks what we draw with.
    bool Initialize();
    // Draws the frame, answers the capture requests (after the post pass, or after the UI, as each
    // asks) into Captured, and leaves the picture in the window's back buffer.
    void RenderFrame(const FRenderFrameInput& Input, std::deque<FCaptureRequest>& Requests,
                     std::vector<std::pair<FCaptureRequest, FCapturedFrame>>& Captured);
    const FRenderStats& GetStats() const;
    // A render target's pixels as last drawn, row by row from the top; false when it has none yet.
    bool ReadRenderTarget(const UTextureRenderTarget2D& Target, std::vector<FLinearColor>& OutPixels);
    // A scene capture's framebuffer is given back: what the renderer kept for its view (the still
    // casters' depth and places) goes with it, since GL hands the name out again.
    void ForgetCaptureView(uint32 Framebuffer);

    // The view a frame is drawn from: the first player's camera, else a fixed view of the room.
    static FMinimalViewInfo ChooseView(UWorld* World, const AActor*& OutViewOwner);

private:
    struct FImpl;
    std::unique_ptr<FImpl> Impl;
};
