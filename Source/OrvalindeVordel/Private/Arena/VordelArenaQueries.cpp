// What others ask the hazards: whether the water keeps the arena busy, when it strikes next, where it
// is safe, and how high the water stands at a place.
#include "Arena/VordelArenaHazards.h"

#include "OrvalindeVordel.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------------
// Queries

float AVordelArenaHazards::GetHazardElapsed(EVordelArenaHazard Kind) const
{
    const float T = Now();
    switch (Kind)
    {
    case EVordelArenaHazard::ClawSlam:
        return bClawSlamRunning ? T - ClawSlamStartTime : 0.f;
    case EVordelArenaHazard::Wave:
        return bWaveRunning ? T - WaveStartTime : 0.f;
    case EVordelArenaHazard::ClawBarrage:
        return bBarrageRunning ? T - BarrageStartTime : 0.f;
    case EVordelArenaHazard::TidalDivide:
        return bDivideRunning ? T - DivideStartTime : 0.f;
    default:
        return 0.f;
    }
}

// Only water counts here: claw attacks alone leave the arena free. A wave stops counting once it
// has passed, unless the collapse is still going on, while a queued or scheduled wave or divide
// counts before it runs.
bool AVordelArenaHazards::IsBusy() const
{
    if ((bWaveRunning && (!bWavePassed || bCollapsing)) || bDivideRunning)
    {
        return true;
    }
    const auto IsWater = [](uint8 Kind)
    {
        return Kind == static_cast<uint8>(EVordelArenaHazard::Wave) ||
               Kind == static_cast<uint8>(EVordelArenaHazard::TidalDivide);
    };
    if (std::any_of(PendingHazards.begin(), PendingHazards.end(), IsWater))
    {
        return true;
    }
    return std::any_of(ScheduledHazards.begin(), ScheduledHazards.end(),
                       [&](const FVordelScheduledHazard& Entry) { return IsWater(Entry.Kind); });
}

bool AVordelArenaHazards::IsWaveUp() const
{
    return bCollapsing || (bWaveRunning && !bWavePassed);
}

// Takes the earliest candidate, in seconds from now. Water that has already struck gives a
// negative time, which the last clamp turns into 0; 0 is also the answer when the arena is not
// busy.
float AVordelArenaHazards::GetTimeToNextStrike() const
{
    if (!IsBusy())
    {
        return 0.f;
    }
    const float T = Now();
    float Next = 1e9f;
    if (bWaveRunning && !bWavePassed)
    {
        for (const FVordelWaveStrip& Strip : WaveStrips)
        {
            Next = FMath::Min(Next, Strip.StartTime - T);
        }
    }
    if (bCollapsing)
    {
        Next = 0.f;
    }
    if (bDivideRunning)
    {
        // Stops at the first round that is not over, which relies on DivideRounds being in time
        // order.
        for (const FVordelDivideRound& Round : DivideRounds)
        {
            if (Round.End > T)
            {
                Next = FMath::Min(Next, Round.RiseStart - T);
                break;
            }
        }
    }
    for (const FVordelScheduledHazard& Entry : ScheduledHazards)
    {
        // The wave's warning is added to the entry's own time: an entry 2 s away with a 1.5 s
        // warning gives 3.5 s.
        Next = FMath::Min(Next, Entry.Time - T + Tuning.Wave.WarnSeconds);
    }
    // Next still near its 1e9 start value means no strike has a time yet, as when a wave waits in
    // PendingHazards for the arms. The estimate is a fixed sum of tuning values, so it does not
    // count down while the arms rise.
    if (Next > 1e8f)
    {
        const FVordelArenaClawTuning& C = Tuning.Claws;
        Next = Tuning.Wave.ClawDownSeconds + Tuning.Wave.WarnSeconds + C.EmergeHoldSeconds +
               3.f * C.EmergeStaggerSeconds + C.EmergeRiseSeconds;
    }
    return FMath::Max(Next, 0.f);
}

bool AVordelArenaHazards::IsSafeAt(const FVector& Point) const
{
    if (!IsBusy())
    {
        return true;
    }
    // Each of these makes the whole deck unsafe, whatever the point; past here only a running wave
    // is left to check.
    if (bDivideRunning || bCollapsing || !PendingHazards.empty() || !ScheduledHazards.empty())
    {
        return false;
    }
    const float T = Now();
    for (int32 I = 0; I < static_cast<int32>(WaveStrips.size()); ++I)
    {
        const FVordelWaveStrip& Strip = WaveStrips[I];
        // The extra 120 widens each strip, so a point just beside one must wait for it too.
        if (std::fabs(Strip.CentreY - Point.Y) > Strip.HalfWidth + 120.f)
        {
            continue;
        }
        // Multiplied by WaveDirection, the distance is positive once the front is past the point,
        // whichever way it runs. With direction -1, water at -500 and the point at -200 it is 300:
        // passed if the thickness is 250, still unsafe if it is 300 or more.
        if (T < Strip.StartTime || WaveDirection * (GetWaterAtIndex(I) - Point.X) <= Tuning.Wave.ThicknessCm)
        {
            return false;
        }
    }
    return true;
}

float AVordelArenaHazards::GetWaterHeightAt(double X, double Y) const
{
    const float R = GetDeckRadius();
    if (X * X + Y * Y > static_cast<double>(R) * R)
    {
        return 0.f;
    }
    float H = 0.f;
    const float T = Now();
    if (bWaveRunning && !bWavePassed)
    {
        for (int32 I = 0; I < static_cast<int32>(WaveStrips.size()); ++I)
        {
            const FVordelWaveStrip& Strip = WaveStrips[I];
            if (T < Strip.StartTime || std::fabs(Y - Strip.CentreY) > Strip.HalfWidth)
            {
                continue;
            }
            const double D = (GetWaterAtIndex(I) - X) * WaveDirection;
            if (D >= 0.0 && D <= Tuning.Wave.ThicknessCm)
            {
                H = FMath::Max(H, Tuning.Wave.HeightCm);
            }
        }
    }
    if (bCollapsing)
    {
        H = FMath::Max(H, FloodLevel - 10.f);
    }
    // The divide leaves a dry band along X centred on DivideShape.R: with A 400 and G 50, its
    // water starts more than 250 to either side.
    if (bDivideRunning && std::fabs(X - DivideShape.R) > DivideShape.A * 0.5f + DivideShape.G)
    {
        H = FMath::Max(H, GetDivideWaterHeight() - 30.f);
    }
    return FMath::Max(H, 0.f);
}

bool AVordelArenaHazards::GetWaterSurface(float& OutFront, float& OutDirection, float& OutIntensity) const
{
    if (!bWaveRunning || WaveStrips.empty())
    {
        return false;
    }
    const FVordelArenaWaveTuning& W = Tuning.Wave;
    const float R = GetDeckRadius();
    OutFront = GetWaterAtIndex(0);
    OutDirection = WaveDirection;
    const float Lead = FMath::Clamp(W.WarnSeconds, 0.3f, 1.6f);
    const float P1 = FMath::Clamp((Now() - (WaveStrips[0].StartTime - Lead)) / Lead, 0.f, 1.f);
    // Fades the surface once the front is beyond the far deck edge: with a 200 cm crest it is gone
    // 1000 cm past it. The floor of 50 keeps the divisor off zero.
    const float P2 =
        FMath::Clamp((OutFront * OutDirection - R) * 0.2f / FMath::Max(W.CrestHeightCm, 50.f), 0.f, 1.f);
    // The P1 part is a smoothstep over the lead before strip 0 starts, so P1 of 0.25 gives about
    // 0.16.
    OutIntensity = (1.f - P2) * P1 * P1 * (3.f - 2.f * P1);
    return OutIntensity > 0.01f;
}

float AVordelArenaHazards::GetWaterLevel() const
{
    float L = 0.f;
    if (bWaveRunning && !bWavePassed)
    {
        L = FMath::Max(Tuning.Wave.CrestHeightCm, 0.f);
    }
    if (bCollapsing)
    {
        L = FMath::Max(L, Tuning.Wave.HeightCm);
    }
    if (bDivideRunning)
    {
        L = FMath::Max(L, Tuning.TidalDivide.LevelCm);
    }
    if (L > 0.f || !IsBusy())
    {
        return L;
    }
    return Tuning.Wave.CrestHeightCm;
}
