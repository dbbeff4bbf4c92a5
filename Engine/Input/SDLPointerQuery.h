// The pointer's place over a window, asked of the window system itself. SDL answers its own idea of
// the pointer, which in relative mode moves only with raw device motion; this sees a pointer moved by
// warps too. Kept apart because the window system's headers define names that clash with the engine's.
#pragma once

struct SDL_Window;

// False where the window system cannot be asked (no X11 window, no Xlib loaded).
bool QueryWindowPointer(SDL_Window* Window, int& X, int& Y);
