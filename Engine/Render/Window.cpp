#include "Render/Window.h"

#include "Core/Log.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdlib>
#include <epoxy/gl.h>
#include <string>

#if defined(__linux__)
#include <sched.h>
#endif

DEFINE_LOG_CATEGORY(LogRender, Log);

namespace
{
// Mesa's software rasteriser splits each pass over its threads, by tiles of 64 x 64 pixels, while the
// calling thread does all the vertex work; for most of a frame one side waits for the other (a pass
// that reads the one before waits for it to be drawn, and the next is binned while the threads are
// idle). A core kept for the game thread therefore stands idle for much of the frame: on 3 cores the
// Tutorial played in a window 9 to 11 % faster with 3 threads than with 2 (a mean frame of 44.7 against
// 50.0 ms, and 55.6 against 60.5). On a machine doing nothing else every core helps too: on 15 cores,
// 15 threads played the Tutorial in a window at 45 frames a second where 8 played it at 38, and the
// Breakout at 54 where 8 played it at 45, and drew the Boss 3D view offscreen in 26-28 ms against 28-34.
// (Beside other work the other way round: 8 threads were the faster there, since the threads then wait
// for cores.) 16 is the most the driver starts.
constexpr int32 MostSoftwareRasterThreads = 16;

bool bChoseLlvmpipeThreads = false;

// Only llvmpipe reads it, once, when its screen is made: so before SDL loads GL. A value the user set
// stands. True when the count is ours.
bool ChooseLlvmpipeThreads()
{
    if (!bChoseLlvmpipeThreads && !std::getenv("LP_NUM_THREADS"))
    {
        const int32 Count = SoftwareRasterThreads::ForCores(SoftwareRasterThreads::UsableCores());
        bChoseLlvmpipeThreads = setenv("LP_NUM_THREADS", std::to_string(Count).c_str(), 0) == 0;
    }
    return bChoseLlvmpipeThreads;
}

bool HasDisplay()
{
    const char* X = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    return (X && *X) || (Wayland && *Wayland);
}

// A display first; when there is none, or it refuses us, the offscreen driver.
bool StartVideo(bool& bOutOnScreen)
{
    const char* Asked = std::getenv("SDL_VIDEODRIVER");
    const bool bForcedOffscreen = Asked && std::string(Asked) == "offscreen";
    if (!bForcedOffscreen && HasDisplay() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        bOutOnScreen = std::string(SDL_GetCurrentVideoDriver()) != "offscreen";
        return true;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        UE_LOG(LogRender, Error, "Window: SDL video could not start: %s", SDL_GetError());
        return false;
    }
    bOutOnScreen = false;
    return true;
}
} // namespace

int32 SoftwareRasterThreads::UsableCores()
{
#if defined(__linux__)
    // SDL counts the machine's CPUs whatever the process may use; the driver's threads share the ones
    // it may.
    cpu_set_t Usable;
    CPU_ZERO(&Usable);
    if (sched_getaffinity(0, sizeof(Usable), &Usable) == 0 && CPU_COUNT(&Usable) > 0)
    {
        return CPU_COUNT(&Usable);
    }
#endif
    return std::max(SDL_GetCPUCount(), 1);
}

int32 SoftwareRasterThreads::ForCores(int32 Cores)
{
    return std::clamp(Cores, 1, MostSoftwareRasterThreads);
}

FWindow::~FWindow()
{
    Destroy();
}

bool FWindow::Create(const std::string& Title, int32 Width, int32 Height, bool bFullscreen)
{
    Destroy();
    const bool bChoseThreads = ChooseLlvmpipeThreads();
    if (!StartVideo(bOnScreen))
    {
        return false;
    }
    bOwnsVideo = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (bFullscreen && bOnScreen)
    {
        Flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    Window =
        SDL_CreateWindow(Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, Flags);
    if (!Window)
    {
        UE_LOG(LogRender, Error, "Window: could not open a %dx%d window: %s", Width, Height, SDL_GetError());
        Destroy();
        return false;
    }
    Context = SDL_GL_CreateContext(Window);
    if (!Context || epoxy_gl_version() < 33)
    {
        UE_LOG(LogRender, Error, "Window: no OpenGL 3.3 core context: %s", SDL_GetError());
        Destroy();
        return false;
    }
    SDL_GL_SetSwapInterval(bOnScreen ? 1 : 0);
    const std::string Renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string Threads;
    if (Renderer.find("llvmpipe") != std::string::npos)
    {
        Threads = std::string(", ") + std::getenv("LP_NUM_THREADS") + " threads" +
                  (bChoseThreads ? "" : " (LP_NUM_THREADS)");
    }
    else if (bChoseThreads)
    {
        unsetenv("LP_NUM_THREADS");
        bChoseLlvmpipeThreads = false;
    }
    UE_LOG(LogRender, Log, "Window: %dx%d on %s, %s (%s)%s", Width, Height, SDL_GetCurrentVideoDriver(),
           Renderer.c_str(), reinterpret_cast<const char*>(glGetString(GL_VERSION)), Threads.c_str());
    return true;
}

void FWindow::Destroy()
{
    if (Context)
    {
        SDL_GL_DeleteContext(Context);
        Context = nullptr;
    }
    if (Window)
    {
        SDL_DestroyWindow(Window);
        Window = nullptr;
    }
    if (bOwnsVideo)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        bOwnsVideo = false;
    }
}

void FWindow::GetDrawableSize(int32& OutWidth, int32& OutHeight) const
{
    OutWidth = 0;
    OutHeight = 0;
    if (Window)
    {
        SDL_GL_GetDrawableSize(Window, &OutWidth, &OutHeight);
    }
}

void FWindow::SwapBuffers()
{
    if (Window)
    {
        SDL_GL_SwapWindow(Window);
    }
}
