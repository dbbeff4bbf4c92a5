// The request channel's side of the hazards actor: which hazard a name asks for, what may start now,
// what waits for the claw arms to come out, and the start of each kind.
#include "Arena/VordelArenaHazards.h"

#include "Arena/VordelArenaHazardsShared.h"
#include "Core/Str.h"
#include "OrvalindeVordel.h"

#include <algorithm>

using namespace VordelArenaHazards;

// ---------------------------------------------------------------------------------------------------
// Requests

EVordelArenaHazard AVordelArenaHazards::KindOfName(FName Hazard)
{
    const std::string& Text = Hazard.ToString();
    if (Hazard.IsNone())
    {
        return EVordelArenaHazard::None;
    }
    // The stair names fold into ClawSlam, so the kind alone no longer tells them apart;
    // RequestHazard compares the text again for that.
    if (Str::EqualsIgnoreCase(Text, "ClawSlam") || Str::EqualsIgnoreCase(Text, "HighTideStair") ||
        Str::EqualsIgnoreCase(Text, "CollapsingStair"))
    {
        return EVordelArenaHazard::ClawSlam;
    }
    if (Str::EqualsIgnoreCase(Text, "Wave"))
    {
        return EVordelArenaHazard::Wave;
    }
    if (Str::EqualsIgnoreCase(Text, "ClawBarrage") || Str::EqualsIgnoreCase(Text, "ShellWalks"))
    {
        return EVordelArenaHazard::ClawBarrage;
    }
    if (Str::EqualsIgnoreCase(Text, "TidalDivide"))
    {
        return EVordelArenaHazard::TidalDivide;
    }
    return EVordelArenaHazard::None;
}

const char* AVordelArenaHazards::NameOfKind(EVordelArenaHazard Kind)
{
    switch (Kind)
    {
    case EVordelArenaHazard::ClawSlam:
        return "ClawSlam";
    case EVordelArenaHazard::Wave:
        return "Wave";
    case EVordelArenaHazard::ClawBarrage:
        return "ClawBarrage";
    case EVordelArenaHazard::TidalDivide:
        return "TidalDivide";
    default:
        return "None";
    }
}

bool AVordelArenaHazards::IsHazardRunning(EVordelArenaHazard Kind) const
{
    switch (Kind)
    {
    case EVordelArenaHazard::ClawSlam:
        return bClawSlamRunning;
    case EVordelArenaHazard::Wave:
        return bWaveRunning;
    case EVordelArenaHazard::ClawBarrage:
        return bBarrageRunning;
    case EVordelArenaHazard::TidalDivide:
        return bDivideRunning;
    default:
        return false;
    }
}

// Wider than IsBusy: claw attacks count too, and so does a running wave that has already passed.
bool AVordelArenaHazards::IsAnyHazardActive() const
{
    return bClawSlamRunning || bWaveRunning || bBarrageRunning || bDivideRunning || !PendingHazards.empty() ||
           !ScheduledHazards.empty();
}

// True means the request was taken, either started now or queued until the arms are out; false
// means it was refused or could not start.
bool AVordelArenaHazards::RequestHazard(FName Hazard, UObject* InRequester)
{
    if (!bSetUp)
    {
        return false;
    }
    if (Str::EqualsIgnoreCase(Hazard.ToString(), "ClawsEmerge"))
    {
        // Only the arms' coming out: nothing runs, and a new fight still sends them back under.
        if (ClawsState == Down)
        {
            BeginEmerge();
        }
        return true;
    }
    const EVordelArenaHazard Kind = KindOfName(Hazard);
    if (Kind == EVordelArenaHazard::None)
    {
        UE_LOG(LogVordel, Warning, "Arena hazards: unknown hazard '%s'", *Hazard);
        return false;
    }
    const std::string& Text = Hazard.ToString();
    const bool bStair =
        Str::EqualsIgnoreCase(Text, "HighTideStair") || Str::EqualsIgnoreCase(Text, "CollapsingStair");
    const bool bCollapsing = Str::EqualsIgnoreCase(Text, "CollapsingStair");
    const uint8 KindByte = static_cast<uint8>(Kind);
    // A kind may not be asked for again while it runs or waits, so PendingHazards gets no second
    // entry for it here.
    if (IsHazardRunning(Kind) ||
        std::find(PendingHazards.begin(), PendingHazards.end(), KindByte) != PendingHazards.end())
    {
        return false;
    }
    // A stair brings its own wave after the slam, so it is refused while a wave runs or waits,
    // while another stair is pending, or while anything is scheduled.
    if (bStair && (bWaveRunning || bStairPending || !ScheduledHazards.empty() ||
                   std::find(PendingHazards.begin(), PendingHazards.end(),
                             static_cast<uint8>(EVordelArenaHazard::Wave)) != PendingHazards.end()))
    {
        return false;
    }
    // Set only after the refusals above, so a request turned away there does not replace the
    // earlier requester.
    Requester = InRequester;
    // The divide does not wait for the arms: it starts whatever ClawsState is.
    if (Kind == EVordelArenaHazard::TidalDivide)
    {
        return StartHazard(Kind);
    }
    if (Kind == EVordelArenaHazard::ClawSlam)
    {
        // Both flags are set before StartHazard, which reads bStairPending, and they hold the
        // choice while the slam waits in the queue. A plain ClawSlam writes false to both,
        // clearing what an earlier stair left.
        bStairPending = bStair;
        bCollapsingStair = bCollapsing;
    }
    if (ClawsState == Out)
    {
        return StartHazard(Kind);
    }
    if (ClawsState == Down)
    {
        BeginEmerge();
    }
    PendingHazards.push_back(KindByte);
    UE_LOG(LogVordel, Log, "Arena hazard %s waits for the claw arms to come out", *Hazard);
    return true;
}

bool AVordelArenaHazards::StartHazard(EVordelArenaHazard Kind)
{
    // Old results are cleared only when nothing runs, so a hazard that joins a running one keeps
    // the results so far. The test must come before the start below, which can set a running flag.
    if (!bClawSlamRunning && !bWaveRunning && !bBarrageRunning && !bDivideRunning)
    {
        Outcomes.clear();
        StrikesReached = 0;
    }
    bool bStarted = false;
    switch (Kind)
    {
    case EVordelArenaHazard::ClawSlam:
    {
        // Taken before the slam starts, as the base for the wave's entry: with a 1 s warning and a
        // 0.5 s stagger that entry is T + 2.1.
        const float T = Now();
        bStarted = StartClawSlam();
        if (bStairPending && bStarted)
        {
            // The tide comes 0.1 s after the third claw lands, so it breaks on a finished stair.
            const FVordelArenaSlamTuning& Slam = Tuning.ClawSlam;
            ScheduledHazards.push_back({T + Slam.WarnSeconds + 2.f * Slam.StaggerSeconds + 0.1f,
                                        static_cast<uint8>(EVordelArenaHazard::Wave)});
        }
        else if (bStairPending)
        {
            // Without a slam no wave is scheduled, so the collapse choice is dropped rather than
            // carried over.
            bCollapsingStair = false;
        }
        // Cleared on success and failure alike; left set, it would make RequestHazard refuse the
        // next stair.
        bStairPending = false;
        break;
    }
    case EVordelArenaHazard::Wave:
        bStarted = StartWave();
        break;
    case EVordelArenaHazard::ClawBarrage:
        // With fewer than one strike tuned the barrage does not start: the call returns false and
        // BarrageStabs keeps its contents.
        if (Tuning.ClawBarrage.Strikes >= 1)
        {
            BarrageStabs.clear();
            bBarrageRunning = true;
            BarrageStartTime = Now();
            bStarted = true;
        }
        break;
    case EVordelArenaHazard::TidalDivide:
        bStarted = StartTidalDivide();
        break;
    default:
        return false;
    }
    if (bStarted)
    {
        UE_LOG(LogVordel, Log, "Arena hazard %s started", NameOfKind(Kind));
    }
    return bStarted;
}
