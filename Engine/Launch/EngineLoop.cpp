#include "Launch/EngineLoop.h"

#include "Core/CommandLine.h"
#include "Core/Config.h"
#include "Core/ConsoleVariables.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/StatUnit.h"
#include "Core/Ticker.h"
#include "Core/Time.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Input/InputSystem.h"
#include "Object/Object.h"
#include "Render/RenderModule.h"

#include <chrono>
#include <thread>

namespace
{
const char* const FallbackMap = "/Game/VordelDemo/Maps/M_Graybox";

// The window and renderer of the run; nothing is opened under -nullrhi.
FRenderModule& Rendering()
{
    static FRenderModule Module;
    return Module;
}
bool bScreenshotRequested = false;
// Where the last frame began on the real clock and how long its game-thread part took, for "stat unit":
// a frame is recorded whole when the next one begins.
double LastTickStartMs = -1;
double LastGameMs = 0;

double WallSeconds()
{
    return FWatchdog::Now();
}

// How long past -ExitAfterSeconds a run may take to stop by itself (end its frame, write what is
// pending) before its watchdog ends the process.
constexpr double WatchdogGraceSeconds = 1.0;

// Taken while the program starts, so -ExitAfterSeconds also counts what happens before the first
// frame (config, the first map); a later run in the same process counts from its own PreInit.
const double ProcessStartWallSeconds = WallSeconds();
bool bFirstRunOfProcess = true;

// The map the project starts on when the command line names none.
std::string ConfiguredDefaultMap()
{
    FConfigFile EngineIni;
    std::string Map;
    const std::string Path = FPaths::ProjectConfigDir() + "DefaultEngine.ini";
    if (!EngineIni.Read(Path))
    {
        UE_LOG(LogEngine, Error, "Engine: cannot read %s; GameDefaultMap falls back to %s", Path.c_str(),
               FallbackMap);
        return FallbackMap;
    }
    if (!EngineIni.GetString("/Script/EngineSettings.GameMapsSettings", "GameDefaultMap", Map) || Map.empty())
    {
        UE_LOG(LogEngine, Error,
               "Engine: %s names no GameDefaultMap in [/Script/EngineSettings.GameMapsSettings]; "
               "using %s",
               Path.c_str(), FallbackMap);
        return FallbackMap;
    }
    return Map;
}
// The HUD canvas measures the viewport, so HUDs lay out for the window they are drawn in.
FCanvasDrawList MakeViewportCanvas()
{
    FVector2D Size(1280, 720);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Size);
    }
    return FCanvasDrawList(static_cast<int32>(Size.X), static_cast<int32>(Size.Y));
}
} // namespace

FEngineSwitches FEngineSwitches::Parse(const std::string& CommandLine, const std::string& FirstMapURL)
{
    FEngineSwitches S;
    S.bNullRHI = FParse::Param(CommandLine, "nullrhi");
    FParse::Value(CommandLine, "fps=", S.FixedFPS);
    double Frames = -1;
    if (FParse::Value(CommandLine, "ExitAfterFrames=", Frames))
    {
        S.ExitAfterFrames = static_cast<int64>(Frames);
    }
    FParse::Value(CommandLine, "ExitAfterSeconds=", S.ExitAfterSeconds);
    if (FParse::Value(CommandLine, "HangAtFrame=", Frames))
    {
        S.HangAtFrame = static_cast<int64>(Frames);
    }
    FParse::Value(CommandLine, "Screenshot=", S.ScreenshotName);
    FParse::Value(CommandLine, "InputScript=", S.InputScript);
    FParse::Value(CommandLine, "RandomSeed=", S.RandomSeed);
    std::string Commands;
    if (FParse::Value(CommandLine, "ExecCmds=", Commands))
    {
        for (const std::string& Command : Str::Split(Commands, ","))
        {
            if (std::string Line = Str::Trim(Command); !Line.empty())
            {
                S.ExecCmds.push_back(Line);
            }
        }
    }
    FParse::Value(CommandLine, "ResX=", S.ResX);
    FParse::Value(CommandLine, "ResY=", S.ResY);
    S.bWindowed = !FParse::Param(CommandLine, "Fullscreen");
    S.MapURL = FirstMapURL;
    return S;
}

bool FEngineLoop::PreInit(const std::vector<std::string>& Arguments)
{
    StartWallSeconds = bFirstRunOfProcess ? ProcessStartWallSeconds : WallSeconds();
    bFirstRunOfProcess = false;
    FPlatformMisc::ResetExitRequest();
    FrameIndex = 0;
    bWatchdogFired = false;
    FCommandLine::Set(Arguments);
    const std::string& CommandLine = FCommandLine::Get();

    // Each run takes its folders from its own command line (tests run several in one process).
    std::string Dir;
    FPaths::SetProjectDir(FParse::Value(CommandLine, "ProjectDir=", Dir) ? Dir : std::string());
    Dir.clear();
    FPaths::SetSavedDir(FParse::Value(CommandLine, "SavedDir=", Dir) ? Dir : std::string());
    FLog::OpenFile(FPaths::ProjectLogDir() + FApp::GetProjectName() + ".log");
    std::string LogCommands;
    if (FParse::Value(CommandLine, "LogCmds=", LogCommands))
    {
        FLog::ApplyLogCommands(LogCommands);
    }

    Switches = FEngineSwitches::Parse(CommandLine, FCommandLine::GetMapURL());
    if (Switches.ExitAfterSeconds > 0)
    {
        Watchdog.Start(StartWallSeconds + Switches.ExitAfterSeconds, Switches.ExitAfterSeconds,
                       WatchdogGraceSeconds);
    }
    else
    {
        Watchdog.Stop();
    }
    if (Switches.MapURL.empty())
    {
        Switches.MapURL = ConfiguredDefaultMap();
    }
    FApp::SetUnattended(FParse::Param(CommandLine, "unattended"));
    if (Switches.FixedFPS > 0)
    {
        FPlatformTime::SetFixedClock(true);
    }
    // On a fixed frame clock the mix must follow it, so a run sounds the same every time.
    FAudioDevice::SetPreferLoopback(Switches.FixedFPS > 0);
    // Every run starts the sequence afresh, also the later runs of a test process.
    FMath::RandInit(Switches.RandomSeed >= 0 ? Switches.RandomSeed : FMath::DefaultRandomSeed);

    // A value set in an earlier run of this process (tests run several) must not outrank this one's.
    ConsoleVariables::ResetToDefaults();
    GConfig->LoadAll();
    FSaveGames::RemoveStaleTemporaryFiles();
    ConsoleVariables::ApplyCommandLine(FCommandLine::GetArguments());
    StatUnit::SetShown(false);
    StatUnit::RegisterCommands();
    LastTickStartMs = -1;
    UE_LOG(LogEngine, Log, "Engine: project %s, saved folder %s", FPaths::ProjectDir().c_str(),
           FPaths::ProjectSavedDir().c_str());
    return true;
}

void FEngineLoop::Init()
{
    GEngine = NewObject<UEngine>();
    GEngine->AddToRoot();
    bScreenshotRequested = false;
    Rendering().Start(Switches.bNullRHI, Switches.ResX, Switches.ResY, !Switches.bWindowed);
    LastFrameSeconds = FPlatformTime::Seconds();
    FInputSystem& Input = FInputSystem::Get();
    Input.Reset();
    Input.InitDevices();
    const bool bScript = !Switches.InputScript.empty() && Input.LoadScript(Switches.InputScript);
    GEngine->Start(Switches.MapURL);
    for (const std::string& Command : Switches.ExecCmds)
    {
        GEngine->Exec(GEngine->GetCurrentWorld(), Command);
    }
    // The script's clock starts with the first world's begin play, which Start has just run.
    if (bScript)
    {
        Input.StartScript();
    }
}

bool FEngineLoop::Tick()
{
    const double TickStartMs = StatUnit::NowMs();
    if (LastTickStartMs >= 0)
    {
        StatUnit::RecordFrame(LastGameMs, TickStartMs - LastTickStartMs);
    }
    LastTickStartMs = TickStartMs;
    // Clocks: a fixed step under -fps=N, else the real time since the last frame.
    double Delta;
    if (Switches.FixedFPS > 0)
    {
        Delta = 1.0 / Switches.FixedFPS;
        FPlatformTime::AdvanceFixedClock(Delta);
    }
    else
    {
        const double Now = FPlatformTime::Seconds();
        Delta = Now - LastFrameSeconds;
        LastFrameSeconds = Now;
    }
    Delta = FMath::Clamp(Delta, 0.0, 0.4);
    FApp::SetDeltaTime(Delta);

    // Input first: the devices and the injected events through one queue, also while paused.
    FInputSystem::Get().Tick(GEngine->GetCurrentWorld(), static_cast<float>(Delta));

    FTSTicker::GetCoreTicker().Tick(static_cast<float>(Delta));
    if (UWorld* World = GEngine->GetCurrentWorld())
    {
        World->Tick(static_cast<float>(Delta));
    }
    // After the camera managers: the listener takes this frame's view.
    if (FAudioDevice* Audio = GEngine->GetMainAudioDevice())
    {
        Audio->Update(static_cast<float>(Delta), GEngine->GetCurrentWorld());
    }

    Rendering().UpdateViewportSize();
    FSlateWindowElementList Elements;
    GEngine->PaintWidgets(Elements);
    FCanvasDrawList Canvas = MakeViewportCanvas();
    GEngine->PaintHUD(Canvas);
    // -Screenshot takes the run's last frame: the one drawn just before -ExitAfterFrames ends it.
    if (!Switches.ScreenshotName.empty() && Switches.ExitAfterFrames >= 0 &&
        FrameIndex + 1 >= Switches.ExitAfterFrames && !bScreenshotRequested)
    {
        bScreenshotRequested = true;
        Rendering().RequestNamedScreenshot(Switches.ScreenshotName);
    }
    const double GameEndMs = StatUnit::NowMs();
    Rendering().RenderFrame(Elements, Canvas);
    LastGameMs = GameEndMs - TickStartMs;

    if (UWorld* World = GEngine->GetCurrentWorld())
    {
        World->CleanupDestroyedActors();
    }
    UObject::CollectGarbage();
    GEngine->ProcessTravel();

    while (FrameIndex == Switches.HangAtFrame)
    {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ++GFrameCounter;
    ++FrameIndex;
    if (Switches.ExitAfterFrames >= 0 && FrameIndex >= Switches.ExitAfterFrames)
    {
        FPlatformMisc::RequestExit(false);
    }
    if (Switches.ExitAfterSeconds > 0 && WallSeconds() - StartWallSeconds > Switches.ExitAfterSeconds)
    {
        UE_LOG(LogEngine, Error, "Engine: the run passed -ExitAfterSeconds=%.1f; stopping it",
               Switches.ExitAfterSeconds);
        bWatchdogFired = true;
        FPlatformMisc::RequestExit(false);
    }
    if (Switches.FixedFPS <= 0 && !Rendering().IsOnScreen())
    {
        // Without a fixed step and without a display's vsync: hold about 60 frames a second.
        const double Spent = FPlatformTime::Seconds() - LastFrameSeconds;
        if (Spent < 1.0 / 60.0)
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / 60.0 - Spent));
        }
    }
    else if (Switches.FixedFPS > 0 && Rendering().IsOnScreen())
    {
        // A fixed step in a window is paced to its rate, so a person sees the game at its speed. The
        // frames keep to a running deadline: a sleep that wakes late is made up by the next frames,
        // where sleeping out a whole step after each frame would lose every overshoot. A run that
        // falls far behind (a slow machine, a stop in a debugger) starts counting afresh.
        const double Step = 1.0 / Switches.FixedFPS;
        const double Now = WallSeconds();
        NextPacedFrameWall = NextPacedFrameWall <= 0 ? Now + Step : NextPacedFrameWall + Step;
        if (Now - NextPacedFrameWall > 0.25)
        {
            NextPacedFrameWall = Now;
        }
        else if (NextPacedFrameWall > Now)
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(NextPacedFrameWall - Now));
        }
    }
    return !FPlatformMisc::IsExitRequested();
}

void FEngineLoop::ShutdownProcess()
{
    UObject::FreeAllObjects();
}

int32 FEngineLoop::Exit()
{
    FInputSystem::Get().ShutdownDevices();
    // A run that quit by itself still leaves its -Screenshot: one more frame of where it stopped.
    if (GEngine && !Switches.ScreenshotName.empty() && !bScreenshotRequested && Rendering().IsRendering())
    {
        bScreenshotRequested = true;
        Rendering().RequestNamedScreenshot(Switches.ScreenshotName);
        FSlateWindowElementList Elements;
        GEngine->PaintWidgets(Elements);
        FCanvasDrawList Canvas = MakeViewportCanvas();
        GEngine->PaintHUD(Canvas);
        Rendering().RenderFrame(Elements, Canvas);
    }
    Rendering().Stop();
    if (GEngine)
    {
        GEngine->Stop();
        UObject::FreeObject(GEngine);
        GEngine = nullptr;
    }
    const int32 Status = bWatchdogFired ? 4 : FPlatformMisc::GetExitStatus();
    UE_LOG(LogEngine, Log, "Engine: exit with status %d after %lld frames", Status,
           static_cast<long long>(FrameIndex));
    Watchdog.Stop();
    FLog::CloseFile();
    return Status;
}
