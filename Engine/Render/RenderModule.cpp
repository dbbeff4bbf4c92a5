/*
 * Owns the window, the renderer and the screenshot writer, and runs each frame from gathered input
 * to buffer swap. Start must succeed before anything is drawn; the renderer pointer is the shared
 * switch, and while it is null RenderFrame and UpdateViewportSize do nothing. RenderFrame collects
 * the world, view, fade and capture requests, draws, answers the captures and then presents. Stop
 * undoes Start and also runs from the destructor.
 */
#include "Render/RenderModule.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/StatUnit.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Framework/Camera.h"
#include "Framework/DrawWarmUp.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Render/RenderResources.h"
#include "Render/Renderer.h"
#include "Render/Screenshots.h"
#include "Render/Window.h"

#include <epoxy/gl.h>

struct FRenderModule::FImpl
{
    FWindow Window;
    // Declared after the window so that it is destroyed before it; null unless Start succeeded in
    // full.
    std::unique_ptr<FRenderer> Renderer;
    FScreenshotWriter Writer;
};

namespace
{
// A frame that draws this long is a stall the player sees (a scene's first frame, mostly).
constexpr double SlowDrawMs = 100.0;

void LogSlowFrame(double DrawMs, double PresentMs)
{
    // The two times are judged together: 60 ms of drawing and 45 ms of presenting make 105 and are
    // logged, though neither reaches the limit alone.
    if (DrawMs + PresentMs < SlowDrawMs)
    {
        return;
    }
    const FBuildTally& Builds = RenderGL::FrameBuilds();
    UE_LOG(LogRender, Log,
           "Render: a frame drawn in %.0f ms and presented in %.0f ms: %d programs built in %.0f ms, %d "
           "first draws in %.0f ms, %d "
           "textures sent in %.0f ms, %d meshes sent in %.0f ms; the rest is drawing",
           DrawMs, PresentMs, Builds.Programs, Builds.ProgramSeconds * 1000.0, Builds.FirstDraws,
           Builds.FirstDrawSeconds * 1000.0, Builds.Textures, Builds.TextureSeconds * 1000.0, Builds.Meshes,
           Builds.MeshSeconds * 1000.0);
}
} // namespace

FRenderModule::FRenderModule() : Impl(std::make_unique<FImpl>()) {}

FRenderModule::~FRenderModule()
{
    // Stop may already have been called, so each of its steps has to tolerate having nothing left
    // to release.
    Stop();
}

bool FRenderModule::Start(bool bNullRHI, int32 ResX, int32 ResY, bool bFullscreen)
{
    if (bNullRHI)
    {
        // Success here does not mean drawing: no window or renderer exists, and IsRendering stays
        // false.
        return true;
    }
    if (!Impl->Window.Create(FApp::GetProjectName(), std::max(ResX, 64), std::max(ResY, 64), bFullscreen))
    {
        UE_LOG(LogRender, Error, "Render: no window; the run goes on without drawing");
        return false;
    }
    Impl->Renderer = std::make_unique<FRenderer>();
    if (!Impl->Renderer->Initialize())
    {
        UE_LOG(LogRender, Error, "Render: the renderer could not start; the run goes on without drawing");
        // Resetting the pointer makes IsRendering false again, and doing it before the window goes
        // keeps the order Stop uses.
        Impl->Renderer.reset();
        Impl->Window.Destroy();
        return false;
    }
    if (GEngine)
    {
        // Captures are allowed only once a renderer exists to answer them; Stop withdraws this.
        GEngine->SetCanCapture(true);
    }
    UpdateViewportSize();
    return true;
}

bool FRenderModule::IsRendering() const
{
    return Impl->Renderer != nullptr;
}

bool FRenderModule::IsOnScreen() const
{
    return IsRendering() && Impl->Window.IsOnScreen();
}

void FRenderModule::UpdateViewportSize()
{
    if (!IsRendering() || !GEngine || !GEngine->GameViewport)
    {
        return;
    }
    int32 W = 0, H = 0;
    Impl->Window.GetDrawableSize(W, H);
    FViewportWidgetHost& Host = GEngine->GameViewport->GetWidgetHost();
    // A drawable size of zero leaves the last good size in place, and an unchanged size is not set
    // again.
    if (W > 0 && H > 0 && Host.GetViewportSize() != FVector2D(W, H))
    {
        Host.SetViewportSize(FVector2D(W, H));
    }
}

void FRenderModule::RenderFrame(const FSlateWindowElementList& Elements, const FCanvasDrawList& Canvas)
{
    if (!IsRendering())
    {
        return;
    }
    FRenderFrameInput Input;
    Input.World = GEngine ? GEngine->GetCurrentWorld() : nullptr;
    Input.View = FRenderer::ChooseView(Input.World, Input.ViewOwner);
    if (Input.World)
    {
        for (const auto& PC : Input.World->GetPlayerControllers())
        {
            // The first controller with a camera manager supplies the fade and the hidden actors,
            // and the rest are skipped. HiddenActors is passed by address, so that controller must
            // live until the renderer returns.
            if (const APlayerCameraManager* Camera = PC ? PC->GetPlayerCameraManager() : nullptr)
            {
                Input.FadeColor = Camera->GetFadeColor();
                Input.FadeAmount = Camera->GetFadeAmount();
                Input.HiddenActors = &PC->HiddenActors;
                break;
            }
        }
    }
    Input.Elements = &Elements;
    Input.Canvas = &Canvas;
    Input.bWarmUp = DrawWarmUp::IsOn();
    Input.bWorldHidden = GEngine && GEngine->GameViewport && GEngine->GameViewport->bDisableWorldRendering;
    Impl->Window.GetDrawableSize(Input.Width, Input.Height);
    std::deque<FCaptureRequest> Requests;
    if (GEngine)
    {
        Requests = GEngine->TakeCaptureRequests();
    }
    std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
    const double StartMs = StatUnit::NowMs();
    Impl->Renderer->RenderFrame(Input, Requests, Captured);
    const double DrawnMs = StatUnit::NowMs();
    DrawWarmUp::SetHeldBack(Impl->Renderer->GetStats().bDrawsHeldBack);
    if (StatUnit::IsShown())
    {
        // The GPU's part ends when the frame is finished: waited for only while someone asks.
        const double DrawEndMs = StatUnit::NowMs();
        // DrawEndMs is read before this wait, so the two recorded figures differ by the GPU's
        // remainder: 4 ms of submitting and a finish at 11 ms are recorded as 4 and 11. Waiting
        // every frame would stop the CPU and GPU from overlapping.
        glFinish();
        StatUnit::RecordRender(DrawEndMs - StartMs, StatUnit::NowMs() - StartMs);
    }
    for (auto& [Request, Frame] : Captured)
    {
        // The request is moved out, so its entry in Captured is spent after this call.
        Impl->Writer.Answer(std::move(Request), Frame);
    }
    Impl->Window.SwapBuffers();
    // The second figure runs from the end of drawing, so it holds the glFinish wait and the
    // capture answers as well as the swap.
    LogSlowFrame(DrawnMs - StartMs, StatUnit::NowMs() - DrawnMs);
    Impl->Writer.Poll();
}

void FRenderModule::RequestNamedScreenshot(const std::string& Name)
{
    if (!GEngine || Name.empty())
    {
        return;
    }
    // The name is cleaned before it becomes part of a path. The picture is not taken here: the
    // engine gets the request, and RenderFrame collects the engine's capture requests.
    const std::string File = Str::SanitizeFileName(Name) + ".png";
    GEngine->RequestScreenshot(FPaths::Combine(FPaths::ProjectSavedDir(), "Screenshots", File), true);
}

void FRenderModule::Stop()
{
    // Pending screenshots are flushed first, while the renderer and window still stand. The
    // renderer then goes before the window, since releasing OpenGL objects needs the window's
    // context.
    Impl->Writer.Flush();
    if (GEngine)
    {
        GEngine->SetCanCapture(false);
    }
    Impl->Renderer.reset();
    Impl->Window.Destroy();
}
