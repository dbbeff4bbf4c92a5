// The game window and its OpenGL 3.3 core context. Without a display the window is made by SDL's
// offscreen driver, so the same renderer draws on Mesa's software rasterizer in CI.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Log.h"

#include <string>

DECLARE_LOG_CATEGORY_EXTERN(LogRender, Log);

struct SDL_Window;

// How many threads Mesa's software rasteriser gets when the player's environment names no count
// (LP_NUM_THREADS): the window sets it before the driver starts.
namespace SoftwareRasterThreads
{
// The CPUs this thread may run on (what the driver's threads, started from it, inherit): fewer than the
// machine has when the process was pinned to some.
int32 UsableCores();
// The thread count for that many cores.
int32 ForCores(int32 Cores);
} // namespace SoftwareRasterThreads

class FWindow
{
public:
    FWindow() = default;
    FWindow(const FWindow&) = delete;
    FWindow& operator=(const FWindow&) = delete;
    ~FWindow();

    // Starts SDL's video, opens the window and makes its context current. False, logged, when no
    // window or no OpenGL 3.3 context can be had.
    bool Create(const std::string& Title, int32 Width, int32 Height, bool bFullscreen);
    void Destroy();
    bool IsOpen() const { return Window != nullptr; }
    // True when the window lives in a real display (the frame is then paced by it).
    bool IsOnScreen() const { return bOnScreen; }

    // The drawable size in pixels, read from the window each time, so resizes need no event.
    void GetDrawableSize(int32& OutWidth, int32& OutHeight) const;
    void SwapBuffers();

private:
    SDL_Window* Window = nullptr;
    void* Context = nullptr;
    bool bOnScreen = false;
    bool bOwnsVideo = false;
};
