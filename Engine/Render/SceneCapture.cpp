/*
 * Draws scene captures into their render target textures, reads such textures back and decides
 * which primitives a capture shows. Once per call, RenderDue walks the registered captures, turns
 * each due one into a view and a frame input, and runs the renderer's own RenderFrame on it.
 * Framebuffers are kept per capture in Targets, and captures whose draws were held back wait in
 * Unfinished for the next call. All of it, the destructor included, needs the GL context current.
 */
#include "Render/SceneCapture.h"

#include "Core/Log.h"
#include "Framework/SceneCapture.h"
#include "Framework/World.h"
#include "Render/RenderResources.h"
#include "Render/Renderer.h"
#include "Render/Window.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
constexpr float DefaultCaptureNear = 10.f;

// The distance from P to the nearest point of the box (0 inside).
double DistanceToBox(const FBox& Box, const FVector& P)
{
    // At most one of the two differences per axis is positive, and 0 wins between the faces. For a
    // box from 0 to 10, P.X = 13 gives max(-10 - 3, 0, 3) = 3; with 4 on Y and 0 on Z the distance
    // is 5.
    const double DX = std::max({Box.Min.X - P.X, 0.0, P.X - Box.Max.X});
    const double DY = std::max({Box.Min.Y - P.Y, 0.0, P.Y - Box.Max.Y});
    const double DZ = std::max({Box.Min.Z - P.Z, 0.0, P.Z - Box.Max.Z});
    return std::sqrt(DX * DX + DY * DY + DZ * DZ);
}
} // namespace

bool FSceneCaptureView::Sees(const UPrimitiveComponent& Primitive) const
{
    // In show-only mode the hidden list is not consulted at all.
    if (bShowOnly ? !ShowOnly.contains(&Primitive) : Hidden.contains(&Primitive))
    {
        return false;
    }
    // A limit of 0 or less means no limit. Measuring to the bounds' nearest point keeps a large
    // primitive whose centre is too far but whose edge is within reach.
    return MaxDistance <= 0.f || DistanceToBox(Primitive.GetWorldBounds(), Location) <= MaxDistance;
}

bool SceneCaptureGL::ReadTarget(FTextureCache& Textures, const UTextureRenderTarget2D& Target,
                                std::vector<FLinearColor>& Out)
{
    // With no texture the call fails before Out is touched.
    const GLuint Texture = Textures.Get(&Target);
    if (!Texture)
    {
        return false;
    }
    // GL writes straight into this memory, so it must have its full size first. Widening before
    // the multiplication keeps the product out of 32 bits.
    Out.assign(static_cast<size_t>(Target.SizeX) * Target.SizeY, FLinearColor::Black);
    glBindTexture(GL_TEXTURE_2D, Texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, Out.data());
    return true;
}

FSceneCaptureRenderer::~FSceneCaptureRenderer()
{
    for (auto& [Capture, Target] : Targets)
    {
        glDeleteFramebuffers(1, &Target.Framebuffer);
        glDeleteRenderbuffers(1, &Target.Depth);
        glDeleteRenderbuffers(1, &Target.IDs);
    }
}

GLuint FSceneCaptureRenderer::FramebufferFor(const USceneCaptureComponent2D* Capture, GLuint Texture,
                                             int32 Width, int32 Height)
{
    // The first call for a capture creates its entry. Later calls reuse the framebuffer only while
    // texture name and size both match.
    FDepth& T = Targets[Capture];
    if (T.Framebuffer && T.Texture == Texture && T.Width == Width && T.Height == Height)
    {
        return T.Framebuffer;
    }
    // The names are made once; a changed texture or size only replaces storage and attachments
    // below.
    if (!T.Framebuffer)
    {
        glGenFramebuffers(1, &T.Framebuffer);
        glGenRenderbuffers(1, &T.Depth);
        glGenRenderbuffers(1, &T.IDs);
    }
    T.Texture = Texture;
    T.Width = Width;
    T.Height = Height;
    glBindRenderbuffer(GL_RENDERBUFFER, T.Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, Width, Height);
    glBindRenderbuffer(GL_RENDERBUFFER, T.IDs);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_R32UI, Width, Height);
    glBindFramebuffer(GL_FRAMEBUFFER, T.Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, T.IDs);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, T.Depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        UE_LOG(LogRender, Warning, "Scene capture: a %d x %d target cannot be drawn into; it stays as it is",
               Width, Height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A texture of 0 never matches the one asked for, so the next call tries again with the
        // same names instead of returning the incomplete framebuffer.
        T.Texture = 0;
        return 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return T.Framebuffer;
}

int32 FSceneCaptureRenderer::RenderDue(FRenderer& Renderer, UWorld* World, FTextureCache& Textures)
{
    const std::vector<USceneCaptureComponent2D*>& Captures =
        USceneCaptureComponent2D::GetRegisteredCaptures();
    // With no captures left but targets remaining, the walk must still reach the cleanup at the
    // end.
    if (Captures.empty() && Targets.empty())
    {
        return 0;
    }
    // Drawing registers and drops nothing, but a copy keeps the walk safe either way.
    const std::vector<USceneCaptureComponent2D*> Due = Captures;
    int32 Drawn = 0;
    // Holds every registered capture, so one that is invisible or in another world keeps its
    // framebuffer.
    std::set<const USceneCaptureComponent2D*> Live(Due.begin(), Due.end());
    for (USceneCaptureComponent2D* Capture : Due)
    {
        if (!World || Capture->GetWorld() != World || !Capture->IsVisibleInWorld())
        {
            continue;
        }
        // Erased before the due test, so a capture both unfinished and due is drawn once, and is
        // marked again only if draws are held back again.
        const bool bUnfinished = Unfinished.erase(Capture) > 0;
        if (!Capture->TakeCaptureDue() && !bUnfinished)
        {
            continue;
        }
        UTextureRenderTarget2D* Target = Capture->TextureTarget.Get();
        const GLuint Texture = Target ? Textures.Get(Target) : 0;
        if (!Texture)
        {
            continue;
        }
        FSceneCaptureView View;
        View.Texture = Texture;
        View.Framebuffer = FramebufferFor(Capture, Texture, Target->SizeX, Target->SizeY);
        if (!View.Framebuffer)
        {
            continue;
        }
        const float WidthPerHeight = static_cast<float>(Target->SizeX) / static_cast<float>(Target->SizeY);
        if (Capture->bUseCustomProjectionMatrix)
        {
            const FMatrix& M = Capture->CustomProjectionMatrix;
            View.bCustomProjection = true;
            View.XScale = static_cast<float>(M.M[0][0]);
            View.YScale = static_cast<float>(M.M[1][1]);
            View.XOffset = static_cast<float>(M.M[2][0]);
            View.YOffset = static_cast<float>(M.M[2][1]);
            // A near distance that is not positive falls back to the default.
            View.Near = M.M[3][2] > 0 ? static_cast<float>(M.M[3][2]) : DefaultCaptureNear;
        }
        else
        {
            // Degrees times pi / 360 is half the angle in radians. At 90 degrees the tangent is 1,
            // so XScale is 1, and a 512 x 256 target gets YScale 2. The clamp keeps the tangent
            // away from 0 and from its pole at 180 degrees.
            View.XScale = 1.f / std::tan(std::clamp(Capture->FOVAngle, 1.f, 170.f) * 3.14159265f / 360.f);
            View.YScale = View.XScale * WidthPerHeight;
            View.Near = DefaultCaptureNear;
        }
        View.Location = Capture->GetComponentLocation();
        View.MaxDistance = Capture->MaxViewDistanceOverride;
        View.bShowOnly = Capture->PrimitiveRenderMode == ESceneCapturePrimitiveRenderMode::UseShowOnlyList;
        for (const auto& Hidden : Capture->HiddenComponents)
        {
            View.Hidden.insert(Hidden.Get());
        }
        for (const auto& Shown : Capture->ShowOnlyComponents)
        {
            View.ShowOnly.insert(Shown.Get());
        }
        // Entries whose Get gave null were inserted too; they are dropped here.
        View.Hidden.erase(nullptr);
        View.ShowOnly.erase(nullptr);

        FRenderFrameInput Input;
        Input.World = World;
        Input.View.Location = View.Location;
        Input.View.Rotation = Capture->GetComponentRotation();
        Input.View.FOV = Capture->FOVAngle;
        Input.View.NearClipPlane = View.Near;
        Input.Width = Target->SizeX;
        Input.Height = Target->SizeY;
        // Points at the local View, which lives until RenderFrame has returned.
        Input.Capture = &View;
        std::deque<FCaptureRequest> NoRequests;
        std::vector<std::pair<FCaptureRequest, FCapturedFrame>> NoFrames;
        // Copied out because GetStats returns a reference, whose count can change during the draw.
        const int32 HeldBack = Renderer.GetStats().DrawsHeldBack;
        Renderer.RenderFrame(Input, NoRequests, NoFrames);
        if (Renderer.GetStats().DrawsHeldBack > HeldBack)
        {
            Unfinished.insert(Capture);
        }
        Capture->NotifyCaptured();
        ++Drawn;
    }
    // Captures gone since the last frame give their framebuffers back.
    for (auto It = Targets.begin(); It != Targets.end();)
    {
        if (!Live.contains(It->first))
        {
            // Keys here are compared, never dereferenced, as the capture may be gone. A leftover
            // entry would force a redraw on a new capture at the same address.
            Unfinished.erase(It->first);
            Renderer.ForgetCaptureView(It->second.Framebuffer);
            glDeleteFramebuffers(1, &It->second.Framebuffer);
            glDeleteRenderbuffers(1, &It->second.Depth);
            glDeleteRenderbuffers(1, &It->second.IDs);
            It = Targets.erase(It);
        }
        else
        {
            ++It;
        }
    }
    return Drawn;
}
