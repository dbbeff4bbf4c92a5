// The renderer's side of scene captures: each capture that is due is drawn through the renderer's
// own scene passes (opaque, sky, translucent) into its target's texture, before the frame's view.
// Internal to the renderer.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math.h"

#include <epoxy/gl.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FRenderer;
class FTextureCache;
class UPrimitiveComponent;
class USceneCaptureComponent2D;
class UTextureRenderTarget2D;
class UWorld;

// One capture's pass as the scene passes read it: where it draws, its projection, and what it sees.
struct FSceneCaptureView
{
    GLuint Framebuffer = 0;
    // The target's texture, which the pass must not read while it draws into it.
    GLuint Texture = 0;
    // Where X and Y in view space land on the target: ndc = scale * x / z + offset. Without a custom
    // projection the scales follow the field of view and the offsets are 0.
    bool bCustomProjection = false;
    float XScale = 1.f, YScale = 1.f, XOffset = 0.f, YOffset = 0.f, Near = 10.f;
    FVector Location;
    float MaxDistance = 0.f;
    bool bShowOnly = false;
    std::unordered_set<const UPrimitiveComponent*> Hidden;
    std::unordered_set<const UPrimitiveComponent*> ShowOnly;

    // Whether the primitive is drawn into this capture (the renderer's other rules come first).
    bool Sees(const UPrimitiveComponent& Primitive) const;
};

namespace SceneCaptureGL
{
// The target's texture read back, rows from the top; false when the target has no texture.
bool ReadTarget(FTextureCache& Textures, const UTextureRenderTarget2D& Target,
                std::vector<FLinearColor>& Out);
} // namespace SceneCaptureGL

class FSceneCaptureRenderer
{
public:
    FSceneCaptureRenderer() = default;
    FSceneCaptureRenderer(const FSceneCaptureRenderer&) = delete;
    FSceneCaptureRenderer& operator=(const FSceneCaptureRenderer&) = delete;
    ~FSceneCaptureRenderer();

    // Draws every capture of World that is due this frame; answers how many were drawn. Costs a
    // look at an empty list in a world without captures.
    int32 RenderDue(FRenderer& Renderer, UWorld* World, FTextureCache& Textures);

private:
    struct FDepth
    {
        GLuint Framebuffer = 0;
        GLuint Depth = 0;
        // Stencil IDs, written only when the view's own pass writes them: with the view's attachments the
        // software rasteriser reuses the code it built for the view's draws instead of building every
        // material's anew at the capture's first frame (seconds with no shader cache).
        GLuint IDs = 0;
        GLuint Texture = 0;
        int32 Width = 0, Height = 0;
    };
    // The framebuffer drawing into Texture, with a depth buffer of its size.
    GLuint FramebufferFor(const USceneCaptureComponent2D* Capture, GLuint Texture, int32 Width, int32 Height);
    std::unordered_map<const USceneCaptureComponent2D*, FDepth> Targets;
    // Captures that left first draws to a later frame under the warm-up: each is drawn again the next
    // frame, due or not, until it has made them all, so that a capture drawn once (a mirror's, on a
    // slow rate) shows all it sees and builds no code once the cover opens.
    std::unordered_set<const USceneCaptureComponent2D*> Unfinished;
};
