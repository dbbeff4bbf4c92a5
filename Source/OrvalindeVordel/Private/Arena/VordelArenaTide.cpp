// The tide and its stairs: three staggered strips whose fronts cross the deck behind red bands, their
// sprays and splashes, one blow a strip, and the flood of a collapsing stair until it drains.
#include "Arena/VordelArenaHazards.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaHazardsShared.h"
#include "Fight/VordelAttackData.h"
#include "Framework/MeshComponents.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>
#include <cmath>

using namespace VordelArenaHazards;

// ---------------------------------------------------------------------------------------------------
// The tide

float AVordelArenaHazards::GetWaterAtIndex(int32 Strip) const
{
    // The result is a world X, not a distance along the travel. The front waits 60 cm outside the
    // rim until StartTime and then runs at constant speed, mirrored by WaveDirection. With a
    // radius of 2000 and a speed of 1000 it stands at -2060 at the start and at -1060 one second
    // later, or at 1060 when the direction is -1. A bad index gives 0, which is also a valid
    // position on the deck.
    if (Strip < 0 || Strip >= static_cast<int32>(WaveStrips.size()))
    {
        return 0.f;
    }
    const float R = GetDeckRadius();
    return WaveDirection *
           (FMath::Max(Now() - WaveStrips[Strip].StartTime, 0.f) * Tuning.Wave.SpeedCmPerSecond - R - 60.f);
}

float AVordelArenaHazards::GetStripTime(int32 Strip) const
{
    return Strip >= 0 && Strip < static_cast<int32>(WaveStrips.size()) ? WaveStrips[Strip].StartTime : 0.f;
}

bool AVordelArenaHazards::StartWave()
{
    // Refusing here, before any state is touched, leaves a running claw attack as it was. The
    // three strips come from BuildWater.
    if (WaveStrips.size() < 3)
    {
        return false;
    }
    const FVordelArenaWaveTuning& W = Tuning.Wave;
    const float T = Now();
    float Delay = 0.f;
    // With no claws out, the tide plans its own stair first and holds the water back for
    // ClawDownSeconds. Claws that are already out are reused in the other branch.
    if (ClawStrikes.empty())
    {
        PlanClawStrikes(false, FMath::Max(W.ClawDownSeconds - 0.5f, 0.3f), 0.25f, 0.7f);
        bAutoLift = false;
        LiftSeconds = W.LiftSeconds;
        Delay = W.ClawDownSeconds;
        if (!ClawStrikes.empty())
        {
            PlayCueAt("arena_claw_rise", FVector(0, -2000, 400));
        }
    }
    else
    {
        // Claws on their way up are sent down again, 0.25 s apart. Strikes that are done are
        // skipped without using up a K, so the stagger has no gaps.
        if (bLifting)
        {
            bLifting = false;
            int32 K = 0;
            for (FVordelClawStrike& Strike : ClawStrikes)
            {
                if (Strike.bDone)
                {
                    continue;
                }
                Strike.StartTime = T;
                // The landing flags must be cleared before the loop below, which waits for claws
                // that have not landed.
                Strike.bFalling = Strike.bLanded = Strike.bBlocked = Strike.bHurts = false;
                Strike.FallSeconds = 0.7f;
                Strike.StrikeTime = T + FMath::Max(W.ClawDownSeconds - 0.5f, 0.3f) + 0.25f * K;
                ++K;
            }
        }
        for (FVordelClawStrike& Strike : ClawStrikes)
        {
            if (!Strike.bDone && !Strike.bLanded)
            {
                // The water waits until 0.3 s after the latest pending blow. With ClawDownSeconds
                // at 1.5 and three claws dropped again, the blows fall at 1.0, 1.25 and 1.5 s, so
                // Delay is 1.8 s. Claws already lying add nothing.
                Delay = FMath::Max(Delay, Strike.StrikeTime - T + 0.3f);
            }
            // Claws kept from an earlier tide still carry their splash bits; without this they
            // would not splash again.
            Strike.WaveSplashFlags = 0;
        }
    }
    bLiftNow = false;
    bHoldDown = !ClawStrikes.empty();
    // The collapse request is used up here: it arms this one tide, and only if there are claws to
    // collapse.
    bCollapseArmed = bCollapsingStair && !ClawStrikes.empty();
    bCollapsingStair = false;
    bCollapsing = false;
    CollapseEndTime = 0.f;
    CollapsedCount = 0;
    FloodTarget = 0.f;
    FloodRate = 60.f;
    WaveDirection = 1.f;
    const AActor* From = Cast<AActor>(Requester.Get());
    const AVordelPlayerCharacter* Player = GetPlayer();
    // The tide comes from the requester's side. If the requester stands at a greater X than the
    // player, the water enters at +X and runs towards -X. Without a requesting actor or a player
    // it runs towards +X.
    if (From && Player && From->GetActorLocation().X > Player->GetActorLocation().X)
    {
        WaveDirection = -1.f;
    }
    for (int32 I = 0; I < static_cast<int32>(WaveStrips.size()); ++I)
    {
        FVordelWaveStrip& Strip = WaveStrips[I];
        const float Extra =
            I < static_cast<int32>(W.StripDelaysSeconds.size()) ? W.StripDelaysSeconds[I] : 1.1f * I;
        // StartTime is the moment the strip begins to move, after the claws' delay and the
        // warning. Strips without a tuned delay follow 1.1 s apart: 0, 1.1 and 2.2 s.
        Strip.StartTime = T + Delay + W.WarnSeconds + Extra;
        Strip.bHitDone = Strip.bRiseCued = Strip.bCrashed = Strip.bPassed = false;
        Strip.ClawSplashBits = 0;
    }
    WaveStartTime = T;
    bWavePassed = false;
    bWaveRunning = true;
    return true;
}

void AVordelArenaHazards::TickWave(float T)
{
    // Warnings, sprays, blows, flood and collapse are all driven from T and the strips' start
    // times, so one pass over the strips must come before the flood and collapse steps that use
    // its totals.
    const FVordelArenaWaveTuning& W = Tuning.Wave;
    const float R = GetDeckRadius();
    const float Dir = WaveDirection;
    const float Lead = FMath::Clamp(W.WarnSeconds, 0.3f, 1.6f);
    const float Crest = FMath::Max(W.CrestHeightCm, 50.f);
    const float Blend = GetPlayerBlend();
    const float Speed = W.SpeedCmPerSecond;
    AVordelPlayerCharacter* Player = GetPlayer();
    float Latest = 0.f;
    bool bAnyCrashed = false;
    bool bAnyVisible = false;

    for (int32 I = 0; I < static_cast<int32>(WaveStrips.size()) && I < 3; ++I)
    {
        FVordelWaveStrip& Strip = WaveStrips[I];
        Latest = FMath::Max(Latest, Strip.StartTime);
        bAnyCrashed = bAnyCrashed || Strip.bCrashed;
        const float Front = GetWaterAtIndex(I);
        // Along measures progress in the travel direction whichever way the tide runs: about -R at
        // the entry rim, 0 in the middle and R at the far rim.
        const float Along = Dir * Front;
        // P1 rises from 0 to 1 during the Lead seconds before the strip moves, and P2 fades it out
        // over five crest heights beyond the far rim. P1 is smoothed, so halfway through the lead
        // Intensity is 0.25 * 2 = 0.5.
        const float P1 = FMath::Clamp((T - (Strip.StartTime - Lead)) / Lead, 0.f, 1.f);
        const float P2 = FMath::Clamp((Along - R) * 0.2f / Crest, 0.f, 1.f);
        const float Intensity = (1.f - P2) * P1 * P1 * (3.f - 2.f * P1);
        bAnyVisible = bAnyVisible || Intensity > 0.01f;
        // The channels carry start time, crest height, centre Y and half width. TickWaterSurface
        // hands them to the water materials and takes a G above 0.5 to mean that the front is to
        // be drawn.
        WaveFronts[I] = FLinearColor(Strip.StartTime, Crest, Strip.CentreY, Strip.HalfWidth);

        // The sprays ride the front; in the side view only the near part of a strip is sprayed.
        const float Y0 = Strip.CentreY - Strip.HalfWidth;
        // At Blend 0 the sprays stop at Y = -40, at Blend 1 the strip's own edge decides. With a
        // radius of 2000 the strip on the positive side starts at Y 660, so at Blend 0 its Width
        // is -700 and it gets no spray.
        const float Y1 = FMath::Min(Strip.CentreY + Strip.HalfWidth, (2.f * R + 40.f) * Blend - 40.f);
        const float Width = Y1 - Y0;
        const bool bSprays = Intensity > 0.25f && Width > 60.f;
        const float BaseX = Front - Dir * (0.25f * Crest + 40.f);
        const float MidY = (Y0 + Y1) * 0.5f;
        struct FSprayPlace
        {
            UStaticMeshComponent* Mesh;
            UMaterialInstanceDynamic* Material;
            float X, Z, ExtentX, ExtentZ, Wind, Burst, Count;
        };
        const bool bCr = Strip.bCrashed;
        // The crash raises the wind and the particle count of the three sprays, while Intensity
        // scales their height, so they grow and sink with the water.
        const FSprayPlace Sprays[3] = {
            {Strip.SprayA.Get(), Strip.SprayAMaterial.Get(), BaseX + Dir * 0.05f * Crest,
             0.95f * Crest * Intensity, 300.f, 70.f, Speed * Dir * (bCr ? -0.4f : -0.04f), 0.14f * Intensity,
             bCr ? 0.7f : 0.3f},
            {Strip.SprayB.Get(), Strip.SprayBMaterial.Get(), BaseX + Dir * 0.1f * Crest,
             0.9f * Crest * Intensity, 240.f, 80.f, Speed * Dir * (bCr ? 0.18f : 0.f), Intensity,
             bCr ? 0.9f : 0.3f},
            {Strip.SprayC.Get(), Strip.SprayCMaterial.Get(), BaseX + Dir * 60.f, 40.f * Intensity, 260.f,
             50.f, Dir * (bCr ? 160.f : 0.f), Intensity, bCr ? 1.f : 0.2f}};
        for (const FSprayPlace& Spray : Sprays)
        {
            SetShown(Spray.Mesh, bSprays);
            if (!bSprays || !Spray.Mesh)
            {
                continue;
            }
            Spray.Mesh->SetRelativeLocation(FVector(Spray.X, MidY, Spray.Z));
            SetVector(Spray.Material, "Extent", FLinearColor(Spray.ExtentX, Width, Spray.ExtentZ, 1));
            SetVector(Spray.Material, "Wind", FLinearColor(Spray.Wind, 0, 0, 1));
            SetScalar(Spray.Material, "Burst", Spray.Burst);
            SetScalar(Spray.Material, "Count", Spray.Count);
        }

        // Red bands on the deck the front is about to cross.
        if (Intensity > 0.01f && Along < R)
        {
            const float Ymax = FMath::Min(Strip.CentreY + Strip.HalfWidth, (2.f * R - 170.f) * Blend + 170.f);
            if (Y0 < Ymax)
            {
                // Five pieces let the band follow the round rim, since each is cut to its own
                // chord.
                const float Piece = (Ymax - Y0) / 5.f;
                // The sine makes the opacity pulse between 0.4 and 1.0 of its peak, and the peak
                // falls from 0.14 at Blend 0 to 0.05 at Blend 1.
                const float Opacity =
                    (0.7f + 0.3f * std::sin(11.f * T)) * (0.14f - 0.09f * Blend) * Intensity;
                for (int32 K = 0; K < 5; ++K)
                {
                    const float A = Y0 + Piece * K;
                    const float B = A + Piece;
                    const float M = NearestToMiddle(A, B);
                    // C is half the chord at M on a circle 30 cm inside the rim. With a radius of
                    // 2000 it is 1970 at M = 0 and about 1562 at M = 1200. The Max keeps the root
                    // valid when M lies outside that circle.
                    const float C = std::sqrt(FMath::Max((R - 30.f) * (R - 30.f) - M * M, 0.f));
                    const float X0 = FMath::Clamp(Along, -C, C);
                    // The band reaches 1300 cm ahead of the front at Blend 0 and 600 cm at Blend
                    // 1. Once the front has crossed a piece both ends clamp to C, its length
                    // becomes 0 and it is skipped.
                    const float X1 = FMath::Clamp(Along + 1300.f - 700.f * Blend, -C, C);
                    if (X1 - X0 > 40.f && B - A > 20.f)
                    {
                        // X0 and X1 are measured along the travel, so Dir turns their middle back
                        // into a world X.
                        PlaceFloorBox(Dir * (X0 + X1) * 0.5f, (A + B) * 0.5f, X1 - X0, B - A,
                                      FLinearColor(WarningRed.R, WarningRed.G, WarningRed.B, Opacity));
                    }
                }
            }
        }

        if (T >= Strip.StartTime - Lead && !Strip.bRiseCued)
        {
            Strip.bRiseCued = true;
            if (I == 0)
            {
                PlayCueAt("arena_wave_rise", FVector(-R * Dir, 0, 200));
            }
        }
        if (T >= Strip.StartTime && !Strip.bCrashed)
        {
            Strip.bCrashed = true;
            PlayCueAt("arena_wave_crash", FVector(-0.8f * R * Dir, Strip.CentreY, 200));
            // The clamp keeps the splash of the outer strips within 1500 cm of the middle line.
            SpawnSplash(FVector((220.f - R) * Dir, FMath::Clamp(Strip.CentreY, -1500.f, 1500.f), 90), 2.2f,
                        false);
        }
        if (Along >= R - 160.f && !Strip.bPassed)
        {
            Strip.bPassed = true;
            PlayCueAt("world_wave_crash", FVector(R * Dir, Strip.CentreY, 100));
            SpawnSplash(FVector((R - 200.f) * Dir, FMath::Clamp(Strip.CentreY, -1500.f, 1500.f), 120), 2.6f,
                        false);
        }
        if (Strip.bCrashed && Along < R && Director)
        {
            float F = 0.f;
            if (Along >= -0.7f * R)
            {
                // Wetness starts when the front is 0.7 R short of the middle and reaches 0.8 at
                // the far rim; halfway, at U = 0.5, it is 1.6 * 0.25 = 0.4. The Max below stops a
                // later strip from drying what an earlier one wetted.
                const float U = (Along + 0.7f * R) / (1.7f * R);
                F = (2.4f - 1.6f * U) * U * U;
            }
            Director->FloorWet = FMath::Max(Director->FloorWet, F);
        }
        // Strip 1 covers the negative Y side, where these eight rim points lie, at angles from 200
        // to 340 degrees in steps of 20. Each has its own bit, so it splashes once per tide.
        if (I == 1 && Strip.bCrashed)
        {
            for (int32 N = 1; N <= 15; N += 2)
            {
                if (Strip.ClawSplashBits & (1u << N))
                {
                    continue;
                }
                const float Angle = FMath::DegreesToRadians(190.f + 10.f * N);
                const float X = (R - 90.f) * std::cos(Angle);
                const float Y = (R - 90.f) * std::sin(Angle);
                if ((Front - X) * Dir >= 0.f)
                {
                    Strip.ClawSplashBits |= 1u << N;
                    SpawnSplash(FVector(X, Y, 240), 1.25f, false);
                }
            }
        }
        for (FVordelClawStrike& Strike : ClawStrikes)
        {
            if (!Strike.bLanded || Strike.bDone || (Strike.WaveSplashFlags & (1u << I)))
            {
                continue;
            }
            // The first strip splashes at the claw's target. The others splash where the line from
            // the claw's base to its tip crosses the strip's centre. With the base at Y -2000, the
            // tip at 0 and the strip at -1350, U is 0.325.
            FVector2D Point = Strike.Target;
            bool bHasPoint = I == 0;
            if (I != 0 && Strike.Claw >= 0 && Strike.Claw < static_cast<int32>(Claws.size()))
            {
                const FVector2D& Base = Claws[Strike.Claw].Base;
                const double DY = Strike.Tip.Y - Base.Y;
                if (std::fabs(DY) > 1.0)
                {
                    const double U = (Strip.CentreY - Base.Y) / DY;
                    const FVector2D Cross(Base.X + (Strike.Tip.X - Base.X) * U, Strip.CentreY);
                    if (U > 0.0 && U < 1.0 && Cross.Size() <= R - 150.f)
                    {
                        Point = Cross;
                        bHasPoint = true;
                    }
                }
            }
            if (!bHasPoint)
            {
                // A claw that this strip does not cross is marked as handled, so the crossing is
                // not worked out again every tick.
                Strike.WaveSplashFlags |= static_cast<uint8>(1u << I);
                continue;
            }
            if (T >= Strip.StartTime && (Front - Point.X) * Dir >= 0.f)
            {
                Strike.WaveSplashFlags |= static_cast<uint8>(1u << I);
                SpawnSplash(FVector(Point.X, Point.Y, Strike.Height + 60.f), 1.5f, false);
            }
        }

        // The blow, once per strip.
        if (!Strip.bHitDone && Player && !Player->IsHealthDown() && T >= Strip.StartTime)
        {
            const FVector P = Player->GetActorLocation();
            // D is how far the front has run past the player. The blow counts while D lies between
            // 0 and ThicknessCm. Once the front is more than 200 cm beyond that, the strip is
            // spent, whichever strip the player stands in.
            const float D = (Front - static_cast<float>(P.X)) * Dir;
            if (std::fabs(P.Y - Strip.CentreY) > Strip.HalfWidth || D < 0.f || D > W.ThicknessCm)
            {
                if (D > W.ThicknessCm + 200.f)
                {
                    Strip.bHitDone = true;
                }
            }
            else
            {
                // This is set before the blow, so a blow that DeliverStrike drops still uses up
                // the strip.
                Strip.bHitDone = true;
                // Height decides between dodge and blow: with HeightCm at 120, a player at Z 208
                // or higher dodges.
                if (P.Z - 88.0 >= W.HeightCm)
                {
                    ReportDodge(W.Strike, W.WarnSeconds);
                }
                else
                {
                    const size_t Before = Outcomes.size();
                    DeliverStrike(W.Strike, W.WarnSeconds);
                    // DeliverStrike can return without an outcome, and the last entry would then
                    // belong to an earlier blow. The size check prevents a launch for that old
                    // hit. It relies on the outcome being recorded before the call returns.
                    if (Outcomes.size() > Before &&
                        Outcomes.back() == static_cast<uint8>(EDefenseOutcome::Hit))
                    {
                        Player->LaunchCharacter(FVector(620.f * Dir, 0, 260), true, true);
                    }
                    SpawnSplash(P + FVector(0, 0, 20), 1.2f, false);
                }
            }
        }
    }

    if (bAnyCrashed && !bWavePassed)
    {
        FloodTarget = bCollapseArmed ? W.HeightCm : 18.f;
        FloodRate = bCollapseArmed ? 320.f : 60.f;
    }
    // The front travels from 60 cm before one rim to 60 cm beyond the other, counted from the
    // strip that starts last. With a radius of 2000 and a speed of 1000 that is 4.12 s, plus 0.3
    // s.
    if (!bWavePassed && T >= (2.f * R + 120.f) / FMath::Max(W.SpeedCmPerSecond, 1.f) + Latest + 0.3f)
    {
        bWavePassed = true;
        const int32 Lying = static_cast<int32>(std::count_if(ClawStrikes.begin(), ClawStrikes.end(),
                                                             [](const FVordelClawStrike& S)
                                                             { return S.bLanded && !S.bDone; }));
        if (!bCollapseArmed || Lying == 0)
        {
            bHoldDown = false;
            bLiftNow = true;
            FloodTarget = 0.f;
            FloodRate = 6.f;
            PlayCueAt("arena_wave_recede", FVector(R * Dir, 0, 100));
        }
        else
        {
            // Starting LastDryTime now gives a player already in the water the full 0.35 s before
            // the flood first hurts. bHoldDown stays set, so the stair is not released yet.
            CollapseStartTime = NextFloodHurtTime = LastDryTime = T;
            bCollapsing = true;
            CollapseEndTime = 0.f;
            CollapsedCount = 0;
        }
    }

    if (bCollapsing)
    {
        const float Step = FMath::Max(W.CollapseStepSeconds, 0.3f);
        int32 Lowest = -1;
        int32 Remaining = 0;
        for (int32 K = 0; K < static_cast<int32>(ClawStrikes.size()); ++K)
        {
            const FVordelClawStrike& S = ClawStrikes[K];
            if (S.bLanded && !S.bDone)
            {
                ++Remaining;
                // The lowest lying claw goes first, so the higher steps remain the longest.
                if (Lowest < 0 || S.Height < ClawStrikes[Lowest].Height)
                {
                    Lowest = K;
                }
            }
        }
        // The collapse stops lifting when fewer than two claws lie. The end time is set once, one
        // step later, so the last step stays for a while.
        if (Remaining < 2)
        {
            if (CollapseEndTime <= 0.f)
            {
                CollapseEndTime = T + Step;
            }
        }
        else
        {
            // The lifts keep to a fixed schedule from the start of the collapse: with a step of
            // 1.5 s they fall due after 1.5 s, then 3.0 s. The claw's warning fills over the 0.9 s
            // before, reaching 0.5 when 0.45 s are left.
            const float Due = CollapseStartTime + (CollapsedCount + 1) * Step;
            const int32 ClawIndex = ClawStrikes[Lowest].Claw;
            if (ClawIndex >= 0 && ClawIndex < static_cast<int32>(Claws.size()))
            {
                Claws[ClawIndex].Warn = FMath::Clamp(1.f - (Due - T) / 0.9f, 0.f, 1.f);
            }
            if (T >= Due)
            {
                LiftClaw(Lowest, 0.9f);
                ++CollapsedCount;
            }
        }
        const FVector P = Player ? Player->GetActorLocation() : FVector::ZeroVector;
        // Standing no more than 10 cm below the flood's surface counts as dry, as does being off
        // the deck. A missing player is dry too, so the zero vector is not struck.
        const bool bDry =
            !Player || Player->IsHealthDown() || P.Z - 88.0 >= FloodLevel - 10.f || P.Size2D() >= R;
        if (bDry)
        {
            LastDryTime = T;
        }
        else if (T - LastDryTime >= 0.35f && T >= NextFloodHurtTime)
        {
            NextFloodHurtTime = T + FMath::Max(W.FloodHurtSeconds, 0.2f);
            DeliverStrike(W.Strike, 0.35f);
            SpawnSplash(P + FVector(0, 0, 20), 1.f, false);
        }
        if (CollapseEndTime > 0.f && T >= CollapseEndTime)
        {
            bCollapsing = false;
            bHoldDown = false;
            bLiftNow = true;
            FloodTarget = 0.f;
            // The rate follows from the full wave height, so 120 cm over 3 s drains at 40 cm per
            // second.
            FloodRate = FMath::Max(W.HeightCm, 20.f) / FMath::Max(W.FloodDrainSeconds, 0.2f);
            PlayCueAt("arena_wave_recede", FVector(R * Dir, 0, 100));
        }
    }

    // The tide lasts until the fronts have faded and the claw list is empty, since the claws
    // belong to its stair.
    if (bWavePassed && !bCollapsing && !bAnyVisible && ClawStrikes.empty())
    {
        EndWave();
    }
}

void AVordelArenaHazards::EndWave()
{
    bWaveRunning = false;
    bHoldDown = false;
    bCollapseArmed = false;
    bCollapsing = false;
    FloodTarget = 0.f;
    for (FLinearColor& Front : WaveFronts)
    {
        // TickWaterSurface would keep drawing the sheet for a front whose G stays above 0.5. The
        // flood level is left to sink there at the last FloodRate.
        Front.G = 0.f;
    }
    HideWaveSprays();
    UE_LOG(LogVordel, Log, "Arena hazard Wave ended: %d strikes reached the player", StrikesReached);
}

void AVordelArenaHazards::HideWaveSprays()
{
    for (FVordelWaveStrip& Strip : WaveStrips)
    {
        SetShown(Strip.SprayA.Get(), false);
        SetShown(Strip.SprayB.Get(), false);
        SetShown(Strip.SprayC.Get(), false);
    }
}
