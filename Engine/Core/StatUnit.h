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

// The renderer's pass timing ("r.PassTiming" 1 or more) for the last frame drawn, in milliseconds with
// the GPU waited for after each pass: every pass of the frame together, and the passes after the scene
// (tone map, post-process materials, expansion) apart. Frames counts the frames so timed.
struct FPassTimingData
{
    double PassesMs = 0;
    double AfterSceneMs = 0;
    int64 Frames = 0;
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
// The renderer's timed passes of a frame it drew; GetPassTiming answers the last.
void RecordPassTiming(double PassesMs, double AfterSceneMs);
const FPassTimingData& GetPassTiming();
} // namespace StatUnit
