// "stat unit": what a frame really costs on the wall clock, in milliseconds: the game thread's part
// (input, ticks, widgets), the renderer's (building and sending the draws), the GPU's (until the frame
// is finished) and the whole frame. Switched on, the GPU is waited for at the end of each frame and the
// times are logged once a second.
#pragma once

#include "Core/CoreTypes.h"

struct FStatUnitData
{
    double FrameMs = 0;
    double GameThreadMs = 0;
    double DrawMs = 0;
    double GpuMs = 0;
};

namespace StatUnit
{
// Registers the console command "stat" ("stat unit" switches these times on and off).
void RegisterCommands();
bool IsShown();
void SetShown(bool bShown);
// The last whole frame's times (zeros while switched off).
const FStatUnitData& Get();
// Milliseconds on the real clock, whatever the game's clock does.
double NowMs();
// The renderer's part of the frame being made, then the frame's end with its game-thread part.
void RecordRender(double DrawMs, double GpuMs);
void RecordFrame(double GameThreadMs, double FrameMs);
} // namespace StatUnit
