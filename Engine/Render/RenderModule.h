// What the frame loop asks of rendering: open the window (unless -nullrhi), draw each frame after
// Slate has painted, answer captures, present, and write the -Screenshot picture at the end.
#pragma once

#include "Core/CoreTypes.h"
#include "Slate/Slate.h"

#include <memory>
#include <string>

class FRenderModule
{
public:
    FRenderModule();
    ~FRenderModule();

    // False when drawing was asked for but no window could be had (logged); the run then goes on
    // headless, as under -nullrhi.
    bool Start(bool bNullRHI, int32 ResX, int32 ResY, bool bFullscreen);
    bool IsRendering() const;
    // True when a real display paces the frames.
    bool IsOnScreen() const;
    // Tells the viewport the window's size; called before widgets paint.
    void UpdateViewportSize();
    void RenderFrame(const FSlateWindowElementList& Elements, const FCanvasDrawList& Canvas);
    // Asks for the -Screenshot picture of the next frame drawn.
    void RequestNamedScreenshot(const std::string& Name);
    // Writes what is pending and closes the window.
    void Stop();

private:
    struct FImpl;
    std::unique_ptr<FImpl> Impl;
};
