#include "Input/SDLPointerQuery.h"

#include <SDL.h>
#include <SDL_syswm.h>

bool QueryWindowPointer(SDL_Window* Window, int& X, int& Y)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (!Window || !SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11)
    {
        return false;
    }
    // SDL loads Xlib at run time; the game does not link it, so its query is looked up there too.
    using FQueryPointer = decltype(&XQueryPointer);
    static FQueryPointer Query = []() -> FQueryPointer
    {
        void* Library = SDL_LoadObject("libX11.so.6");
        return Library ? reinterpret_cast<FQueryPointer>(SDL_LoadFunction(Library, "XQueryPointer"))
                       : nullptr;
    }();
    if (!Query)
    {
        return false;
    }
    ::Window Root = 0, Child = 0;
    int RootX = 0, RootY = 0;
    unsigned int Mask = 0;
    return Query(Info.info.x11.display, Info.info.x11.window, &Root, &Child, &RootX, &RootY, &X, &Y, &Mask) !=
           0;
#else
    (void)Window;
    (void)X;
    (void)Y;
    return false;
#endif
}
