// The frame loop and the engine switches, parsed in one place.
#pragma once

#include "Core/CoreTypes.h"
#include "Launch/Watchdog.h"

#include <string>
#include <vector>

struct FEngineSwitches
{
    bool bNullRHI = false;
    int32 FixedFPS = 0;           // -fps=N
    int64 ExitAfterFrames = -1;   // -ExitAfterFrames=N
    double ExitAfterSeconds = -1; // -ExitAfterSeconds=S
    int64 HangAtFrame = -1;       // -HangAtFrame=N: that frame never returns, to try the watchdog
    std::string ScreenshotName;   // -Screenshot=NAME
    std::string InputScript;      // -InputScript=FILE
    int32 RandomSeed = -1;        // -RandomSeed=N
    // -ExecCmds="stat unit, r.X 1": console lines run in order once the first world has begun.
    std::vector<std::string> ExecCmds;
    int32 ResX = 1280;
    int32 ResY = 720;
    bool bWindowed = true;
    std::string MapURL;

    static FEngineSwitches Parse(const std::string& CommandLine, const std::string& FirstMapURL);
};

class FEngineLoop
{
public:
    // Command line, folders, log, config, console variables; false when the run cannot start.
    bool PreInit(const std::vector<std::string>& Arguments);
    void Init();
    // One frame; false once the run should end.
    bool Tick();
    // Writes what is pending, ends the world and the game instance; answers the exit status.
    int32 Exit();
    // The end of the process, after the last run's Exit: frees every object still alive (loaded
    // assets, objects made without an outer, class default objects), so the engine owns them all.
    static void ShutdownProcess();

    const FEngineSwitches& GetSwitches() const { return Switches; }

private:
    FEngineSwitches Switches;
    double LastFrameSeconds = 0;
    double StartWallSeconds = 0;
    // When the next frame of a fixed step in a window is due, on the wall clock.
    double NextPacedFrameWall = 0;
    int64 FrameIndex = 0;
    bool bWatchdogFired = false;
    FWatchdog Watchdog;
};
