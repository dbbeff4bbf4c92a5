/*
 * Films still pictures or measures frame times by moving a stage number on from tick to tick. The
 * world subsystem spawns the actor when a capture switch is on the command line, and Tick hands
 * over to CaptureShots or CapturePerf once the first player controller has its pawn. Both share
 * Stage, StageStartTime and bStageEntered, which GoToStage resets together, so a stage does its
 * set-up on its first tick and then waits on world time. Frame times come from the platform clock
 * instead and gather in Sample or PairRun, whose finished lines join Report until WritePerfFile
 * saves it.
 */
#include "Checks/VordelArenaShowcase.h"

#include "Arena/VordelArenaDirector.h"
#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/StatUnit.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>

IMPLEMENT_CLASS(AVordelArenaShowcaseActor)
IMPLEMENT_CLASS(UVordelArenaShowcaseSubsystem)

namespace
{
struct FArenaView
{
    const char* Name;
    FVector Eye;
    FVector Target;
    float FieldOfView;
};

// Stages 1 to 10 of the shots: the set from afar, the sea, the terrace, the moon, her, the legs, the
// claws' bays, the water, the side camera's own line and the west ledges.
const FArenaView Views[] = {
    {"10_establishing", {-5600, 7200, 2300}, {400, -200, 100}, 55.f},
    {"11_sea_from_rim", {-300, -2950, 300}, {-1500, -12000, -1500}, 80.f},
    {"12_along_terrace", {-2700, -500, 230}, {1500, -1700, 420}, 75.f},
    {"13_toward_moon", {-500, 1300, 200}, {-1700, -9000, 900}, 45.f},
    {"14_boss_low", {-250, 900, 120}, {900, 0, 380}, 70.f},
    {"17_legs_from_far_rim", {300, -3150, 300}, {900, -4600, -1500}, 85.f},
    {"18_claws_from_west_rim", {-3150, 200, 300}, {-4500, -300, -1600}, 85.f},
    {"19_low_over_water", {-7800, -7200, -450}, {-400, -400, -500}, 62.f},
    {"20_camera_side_from_inside", {-300, -1500, 240}, {200, 3200, 420}, 82.f},
    {"21_ledges_west", {-1700, 620, 230}, {-3000, -40, 170}, 58.f},
};
// CaptureShots gives stages 1 to NumViews to the table and has 11 to 16 written out as numbers. An
// eleventh row would take stage 11 for itself, and the view's return to the player and the first
// flash would be skipped, so those numbers must move when the table grows.
constexpr int32 NumViews = static_cast<int32>(sizeof(Views) / sizeof(Views[0]));

void PlaceShowcasePlayer(AVordelPlayerCharacter& Player)
{
    float X = 0.f;
    if (FParse::Value(FCommandLine::Get(), "ShowcaseX=", X))
    {
        Player.PlaceAt(FVector(X, 0, 95), 1.f);
    }
}

bool IsSwitching(const AVordelPlayerCharacter& Player)
{
    return Player.Reality && Player.Reality->bSwitching;
}
} // namespace

void FVordelPerfSample::Add(double FrameSeconds, const FStatUnitData* Unit)
{
    ++FrameCount;
    FrameTimeSum += FrameSeconds;
    WorstFrame = std::max(WorstFrame, FrameSeconds);
    if (Unit)
    {
        GameMsSum += Unit->GameThreadMs;
        DrawMsSum += Unit->DrawMs;
        GpuMsSum += Unit->GpuMs;
    }
    WindowTime += FrameSeconds;
    ++WindowFrames;
    if (WindowTime >= 1.0)
    {
        BestSecond = std::max(BestSecond, WindowFrames / WindowTime);
        WindowTime = 0;
        WindowFrames = 0;
    }
}

std::string FVordelPerfSample::FormatLine(const std::string& ViewName, const std::string& ViewAtEnd) const
{
    // At least 1, so an empty sample prints zeros instead of dividing by zero. The average rate is
    // frames over total time, not a mean of rates: frames of 10 ms and 30 ms give 2 / 0.04 = 50
    // fps and 20 ms.
    const double Frames = std::max(FrameCount, 1);
    return Str::Printf("%-44s avg %.1f fps (%.2f ms), best second %.1f fps, worst frame %.2f ms, %d frames; "
                       "game %.1f ms, draw %.1f ms, GPU %.1f ms; view at the end: %s\n",
                       ViewName.c_str(), FrameTimeSum > 0 ? Frames / FrameTimeSum : 0.0,
                       FrameTimeSum * 1000.0 / Frames, BestSecond, WorstFrame * 1000.0, FrameCount,
                       GameMsSum / Frames, DrawMsSum / Frames, GpuMsSum / Frames, ViewAtEnd.c_str());
}

std::vector<std::string> FVordelPerfPairs::Load(const std::string& Path)
{
    std::vector<std::string> Lines;
    std::vector<std::string> Out;
    if (FFileHelper::LoadFileToStringArray(Lines, Path))
    {
        std::copy_if(Lines.begin(), Lines.end(), std::back_inserter(Out),
                     [](const std::string& Line) { return Line.find('|') != std::string::npos; });
    }
    return Out;
}

std::string FVordelPerfPairs::CommandOf(const std::string& Pair, int32 Side)
{
    // The first bar splits the pair: "r.X 0|r.X 1" gives "r.X 0" and "r.X 1", and later bars stay
    // in the second command. Spaces beside the bar are kept.
    const size_t Bar = Pair.find('|');
    return Side == 0 ? Pair.substr(0, Bar) : Pair.substr(Bar + 1);
}

void FVordelPerfPairs::Begin()
{
    PairIndex = 0;
    // Phase -1 makes the first Tick skip the measuring and count up to phase 0, which clears the
    // sums and sets PhaseStart.
    Phase = -1;
}

bool FVordelPerfPairs::Tick(double Now, double FrameSeconds,
                            const std::function<void(const std::string&)>& RunCommand, std::string& Report)
{
    if (Phase >= 0)
    {
        const double Elapsed = Now - PhaseStart;
        // Even phases run the first command and odd ones the second, so over twelve phases each
        // side gets six windows of 1.2 s, about 7.2 s of frames. Taking turns spreads a slow drift
        // in frame time over both sides instead of charging it to one.
        if (Elapsed >= SettleSeconds && Elapsed <= PhaseSeconds)
        {
            PhaseSums[Phase % 2] += FrameSeconds;
            ++PhaseCounts[Phase % 2];
        }
        if (Elapsed < PhaseSeconds)
        {
            return false;
        }
    }
    if (PairIndex >= static_cast<int32>(Pairs.size()))
    {
        return true;
    }
    // The phase's time is up, or none has begun. Reaching 12 means both commands have had their
    // six turns: the pair's line is written and the next pair starts in this same tick. Averages
    // of 8.00 ms and 9.50 ms read +1.50, so a plus means the second command is slower. A side with
    // no counted frame shows 0.00.
    if (++Phase >= PhasesPerPair)
    {
        const std::string& Pair = Pairs[PairIndex];
        const double First = PhaseCounts[0] ? PhaseSums[0] * 1000.0 / PhaseCounts[0] : 0.0;
        const double Second = PhaseCounts[1] ? PhaseSums[1] * 1000.0 / PhaseCounts[1] : 0.0;
        Report += Str::Printf("A/B  [%s] %.2f ms   [%s] %.2f ms   second minus first: %+.2f ms\n",
                              CommandOf(Pair, 0).c_str(), First, CommandOf(Pair, 1).c_str(), Second,
                              Second - First);
        ++PairIndex;
        Phase = 0;
        if (PairIndex >= static_cast<int32>(Pairs.size()))
        {
            return true;
        }
    }
    // Cleared once per pair, not per phase, since the six turns of a side share one sum.
    if (Phase == 0)
    {
        PhaseSums[0] = PhaseSums[1] = 0;
        PhaseCounts[0] = PhaseCounts[1] = 0;
    }
    RunCommand(CommandOf(Pairs[PairIndex], Phase % 2));
    PhaseStart = Now;
    return false;
}

void UVordelArenaShowcaseSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    const bool bPerf = FParse::Param(FCommandLine::Get(), "VordelArenaPerf");
    if (!bPerf && !FParse::Param(FCommandLine::Get(), "VordelArenaShots"))
    {
        return;
    }
    if (auto* Actor =
            InWorld.SpawnActor<AVordelArenaShowcaseActor>(FVector::ZeroVector, FRotator::ZeroRotator))
    {
        Actor->bPerfMode = bPerf;
    }
}

AVordelArenaShowcaseActor::AVordelArenaShowcaseActor()
{
    PrimaryActorTick.bCanEverTick = true;
}

int32 AVordelArenaShowcaseActor::NextPerfStage(int32 Stage, bool bHasPairs, bool bPairsInSideView)
{
    // Stages 1, 3 and 5 measure, 2 and 4 turn the view between them, 10 runs the pairs and 6
    // writes the file. Stage 5 reaches 6 by adding one, while 10 and 6 itself fall to the default,
    // so the run cannot leave 6.
    switch (Stage)
    {
    case 0:
        return !bHasPairs ? 1 : (bPairsInSideView ? 10 : 2);
    case 1:
        return 2;
    case 2:
        return bHasPairs ? 10 : 3;
    case 3:
    case 4:
    case 5:
        return Stage + 1;
    default:
        return 6;
    }
}

std::string AVordelArenaShowcaseActor::PerfHeader(int32 Width, int32 Height, bool bNoLumen, bool bLumen)
{
    // -ArenaNoLumen wins when both Lumen switches are given. The text reports the switches, not
    // what the renderer is doing.
    const char* Scene =
        bNoLumen ? "Lumen off (-ArenaNoLumen)" : (bLumen ? "Lumen on (-ArenaLumen)" : "scene default");
    return Str::Printf("Frame rate, viewport %d x %d, %s\n", Width, Height, Scene);
}

void AVordelArenaShowcaseActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // StageStartTime begins at 0, so stage 0's wait runs from the start of the world, and time
    // spent without a pawn counts toward it.
    const float Time = static_cast<float>(World->GetTimeSeconds());
    APlayerController* Controller = World->GetFirstPlayerController();
    AVordelPlayerCharacter* Player =
        Controller ? Cast<AVordelPlayerCharacter>(Controller->GetPawn()) : nullptr;
    if (bPerfMode)
    {
        // The clock is read on every tick, so the first measured frame is a whole one.
        const double Now = FPlatformTime::Seconds();
        // LastClock begins at 0, so the first difference is the clock's whole reading. It reaches
        // no sum, because stage 0 does not use FrameSeconds.
        const double FrameSeconds = Now - LastClock;
        LastClock = Now;
        if (Player)
        {
            CapturePerf(Time, *Player, *Controller, Now, FrameSeconds);
        }
    }
    else if (Player)
    {
        CaptureShots(Time, *Player, *Controller);
    }
}

// The next tick finds bStageEntered false and runs the new stage's set-up. Changing Stage directly
// would skip that set-up and carry the old wait over.
void AVordelArenaShowcaseActor::GoToStage(int32 NewStage, float Time)
{
    Stage = NewStage;
    StageStartTime = Time;
    bStageEntered = false;
}

void AVordelArenaShowcaseActor::PlaceCamera(const FVector& Eye, const FVector& Target, float FieldOfView)
{
    UWorld* World = GetWorld();
    if (!Camera && World)
    {
        Camera = World->SpawnActor<ACameraActor>(Eye, FRotator::ZeroRotator);
        if (Camera && Camera->GetCameraComponent())
        {
            Camera->GetCameraComponent()->bConstrainAspectRatio = false;
        }
    }
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (!Camera || !Camera->GetCameraComponent() || !Controller)
    {
        return;
    }
    Camera->SetActorLocationAndRotation(Eye, (Target - Eye).Rotation());
    Camera->GetCameraComponent()->SetFieldOfView(FieldOfView);
    Controller->SetViewTarget(Camera.Get());
}

void AVordelArenaShowcaseActor::TakeShot(const std::string& Name)
{
    const std::string Folder = FPaths::Combine(FPaths::ProjectSavedDir(), "ArenaShots");
    IFileManager::Get().MakeDirectory(Folder, true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(FPaths::Combine(Folder, Name + ".png"), false);
    }
    UE_LOG(LogVordel, Display, "Arena shot %s", Name.c_str());
}

void AVordelArenaShowcaseActor::FlashLightning(float YawDegrees)
{
    if (AVordelArenaDirector* Director = AVordelArenaDirector::Find(this))
    {
        Director->FlashLightning(YawDegrees);
    }
}

// Takes at most one stage step per tick. Stages 0 to 11 have set-up to do and test the wait inside
// their branch; from 12 on the wait is part of the condition, so an early tick falls through and
// changes nothing.
void AVordelArenaShowcaseActor::CaptureShots(float Time, AVordelPlayerCharacter& Player,
                                             APlayerController& Controller)
{
    const float Waited = Time - StageStartTime;
    const bool bEntry = !bStageEntered;
    bStageEntered = true;
    if (Stage == 0)
    {
        if (bEntry)
        {
            PlaceShowcasePlayer(Player);
            if (FParse::Param(FCommandLine::Get(), "ArenaShots3D") && Player.Reality)
            {
                Player.Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
                for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
                {
                    It->bForceReality = false;
                }
            }
        }
        if (Waited >= 8.f)
        {
            GoToStage(1, Time);
        }
    }
    else if (Stage <= NumViews)
    {
        const FArenaView& View = Views[Stage - 1];
        if (bEntry)
        {
            PlaceCamera(View.Eye, View.Target, View.FieldOfView);
        }
        if (Waited >= 1.6f)
        {
            TakeShot(View.Name);
            GoToStage(Stage + 1, Time);
        }
    }
    else if (Stage == 11)
    {
        if (bEntry)
        {
            // Hands the view back from the free camera, so both lightning shots show the player's
            // own view.
            Controller.SetViewTarget(&Player);
        }
        if (Waited >= 1.2f)
        {
            FlashLightning(-86.f);
            GoToStage(12, Time);
        }
    }
    else if (Stage == 12 && Waited >= 0.05f)
    {
        TakeShot("15_lightning_side");
        GoToStage(13, Time);
    }
    else if (Stage == 13 && Waited >= 1.f)
    {
        if (Player.Reality)
        {
            Player.Reality->RequestMode(ERealityMode::FirstPerson3D);
        }
        GoToStage(14, Time);
    }
    else if (Stage == 14 && Waited >= 2.f && !IsSwitching(Player))
    {
        Controller.SetControlRotation(FRotator(4, -55, 0));
        FlashLightning(-50.f);
        GoToStage(15, Time);
    }
    else if (Stage == 15 && Waited >= 0.06f)
    {
        TakeShot("16_lightning_3d");
        GoToStage(16, Time);
    }
    else if (Stage == 16 && Waited >= 1.5f)
    {
        FPlatformMisc::RequestExit(false);
        GoToStage(17, Time);
    }
}

void AVordelArenaShowcaseActor::CapturePerf(float Time, AVordelPlayerCharacter& Player,
                                            APlayerController& Controller, double Now, double FrameSeconds)
{
    const float Waited = Time - StageStartTime;
    const bool bEntry = !bStageEntered;
    bStageEntered = true;
    const bool bHasPairs = !PairRun.Pairs.empty();
    const bool bPairsInSideView = FParse::Param(FCommandLine::Get(), "ArenaPerfABSide");
    const auto Next = [&] { GoToStage(NextPerfStage(Stage, bHasPairs, bPairsInSideView), Time); };
    switch (Stage)
    {
    case 0:
        if (bEntry)
        {
            PlaceShowcasePlayer(Player);
            // The measuring stages take their game, draw and GPU times from this display, so it
            // must be showing before they begin.
            if (GEngine)
            {
                GEngine->Exec(GetWorld(), "stat unit");
            }
            for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
            {
                It->bAutoAttack = false;
                It->bForceReality = false;
            }
            if (FParse::Param(FCommandLine::Get(), "ArenaPerfAB"))
            {
                PairRun.Pairs = FVordelPerfPairs::Load(
                    FPaths::Combine(FPaths::Combine(FPaths::ProjectSavedDir(), "ArenaPerf"), "ab.txt"));
            }
        }
        if (Waited >= 12.f)
        {
            // The pairs are looked at afresh here: bHasPairs was read before Load, and would be
            // out of date if the entry tick already stood past 12 s.
            GoToStage(NextPerfStage(0, !PairRun.Pairs.empty(), bPairsInSideView), Time);
        }
        break;
    case 1:
    case 3:
    case 5:
        // The entry tick's frame time belongs to the stage before, so this tick resets the sample
        // and adds nothing. Without ArenaPerfSeconds= the 12 s stay; with 0 the next tick measures
        // one frame and finishes.
        if (bEntry)
        {
            Sample = FVordelPerfSample();
            FParse::Value(FCommandLine::Get(), "ArenaPerfSeconds=", MeasuringSeconds);
            break;
        }
        Sample.Add(FrameSeconds, StatUnit::IsShown() ? &StatUnit::Get() : nullptr);
        if (Waited >= MeasuringSeconds && Sample.FrameCount > 0)
        {
            const char* ViewName = Stage == 1   ? "side view (2D)"
                                   : Stage == 3 ? "first person, facing the boss"
                                                : "first person, facing the sea and colonnade";
            // The mode is read as the measuring ends, so the line shows when the player was not in
            // the view that its title names.
            Report += Sample.FormatLine(ViewName, Player.IsIn3D() ? "FirstPerson3D" : "Side2D");
            UE_LOG(LogVordel, Display, "Arena frame rate, %s", ViewName);
            Next();
        }
        break;
    case 2:
        if (bEntry && Player.Reality)
        {
            Player.Reality->RequestMode(ERealityMode::FirstPerson3D);
        }
        if (Waited >= 2.5f && !IsSwitching(Player))
        {
            Next();
        }
        break;
    case 4:
        if (bEntry)
        {
            Controller.SetControlRotation(FRotator(0, -70, 0));
        }
        if (Waited >= 1.5f)
        {
            Next();
        }
        break;
    case 10:
        if (bEntry)
        {
            PairRun.Begin();
        }
        // The entry tick goes straight from Begin into Tick, which runs the first command. With
        // pairs the stage order passes by 1, 3 and 5, so Report holds just the pairs' lines.
        if (PairRun.Tick(
                Now, FrameSeconds,
                [this](const std::string& Command)
                {
                    if (GEngine)
                    {
                        GEngine->Exec(GetWorld(), Command);
                    }
                },
                Report))
        {
            Next();
        }
        break;
    // Stage 6. Ticks can go on after the exit request, so the flag keeps the file from being
    // written again.
    default:
        if (!bPerfWritten)
        {
            bPerfWritten = true;
            // A capture that lost its file must not end as if it had worked.
            FPlatformMisc::RequestExitWithStatus(false, WritePerfFile() ? 0 : 1);
        }
        break;
    }
}

bool AVordelArenaShowcaseActor::WritePerfFile()
{
    // Read when the run ends, so the header gives the viewport's size as it is then, and 0 x 0
    // without a viewport.
    FVector2D Size(0, 0);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Size);
    }
    const std::string Folder = FPaths::Combine(FPaths::ProjectSavedDir(), "ArenaPerf");
    IFileManager::Get().MakeDirectory(Folder, true);
    const std::string Path = FPaths::Combine(Folder, "perf.txt");
    const std::string Text = PerfHeader(static_cast<int32>(Size.X), static_cast<int32>(Size.Y),
                                        FParse::Param(FCommandLine::Get(), "ArenaNoLumen"),
                                        FParse::Param(FCommandLine::Get(), "ArenaLumen")) +
                             Report;
    if (!FFileHelper::SaveStringToFile(Text, Path))
    {
        UE_LOG(LogVordel, Error, "Arena frame rate: %s could not be written", Path.c_str());
        return false;
    }
    UE_LOG(LogVordel, Display, "Arena frame rate written to %s", Path.c_str());
    return true;
}
