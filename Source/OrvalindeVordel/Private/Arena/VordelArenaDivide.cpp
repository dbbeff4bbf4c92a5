// The tidal divide: rounds in which the water rises on both sides of a dry channel chosen near the
// player, with the warning bands, the walls' sprays, and the blow to whoever is caught in the water.
#include "Arena/VordelArenaHazards.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaHazardsShared.h"
#include "Fight/VordelAttackData.h"
#include "Boss/VordelBoss.h"
#include "Framework/MeshComponents.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

using namespace VordelArenaHazards;

namespace
{
// Cubic ease with zero slope at both ends: 0.25 gives 0.156, 0.5 gives 0.5. It does not clamp, so
// P must already lie in 0..1.
float Smooth(float P)
{
    return P * P * (3.f - 2.f * P);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The tidal divide

bool AVordelArenaHazards::StartTidalDivide()
{
    // Lays out every round in advance on absolute times, which TickDivide then compares with its
    // clock. A refusal returns before any state is touched, so an earlier schedule survives it.
    const FVordelArenaDivideTuning& D = Tuning.TidalDivide;
    if (D.Rounds < 1 || !WaterSheetMesh)
    {
        return false;
    }
    DivideRounds.clear();
    float T = Now();
    for (int32 I = 0; I < D.Rounds; ++I)
    {
        FVordelDivideRound Round;
        Round.Start = T;
        // The floors keep the warning, rise and fall from shrinking to nothing, as TickDivide and
        // the height curve divide by their lengths. Starting at 10 with warning 1, rise 0.5, hold
        // 2, fall 1 and rest 0.5, the water rises at 11, falls at 13.5, is gone at 14.5, and the
        // next round starts at 15.
        Round.RiseStart = Round.Start + FMath::Max(D.WarnSeconds, 0.1f);
        Round.FallStart = Round.RiseStart + FMath::Max(D.RiseSeconds, 0.05f) + D.HoldSeconds;
        Round.End = Round.FallStart + FMath::Max(D.FallSeconds, 0.05f);
        T = Round.End + D.RestSeconds;
        DivideRounds.push_back(Round);
    }
    DivideRound = -1;
    // Packed as channel X, half width, water level and wall thickness. The level stays 0 until a
    // round is warned, so the water height reads 0 until then.
    DivideShape = FLinearColor(0, D.ChannelHalfWidthCm, 0, FMath::Max(D.WallCm, 10.f));
    // Packed as rise start, rise seconds, fall start and fall seconds. The huge start times hold
    // both ramps at 0 until a round writes its own.
    DivideTimes = FLinearColor(1e9f, 0.3f, 1e9f, 0.6f);
    DivideStartTime = Now();
    bDivideRunning = true;
    return true;
}

// Height of the round last written to DivideShape and DivideTimes. The rise is fast at first and
// slows, the fall is eased at both ends, and their product needs no phase flag. At level 200, half
// the rise gives 200 * 0.875 = 175 and half the fall gives 100; once the fall is over it stays 0.
float AVordelArenaHazards::GetDivideWaterHeight() const
{
    const float T = Now();
    const float Rise = FMath::Clamp((T - DivideTimes.R) / FMath::Max(DivideTimes.G, 0.01f), 0.f, 1.f);
    const float Fall = FMath::Clamp((T - DivideTimes.B) / FMath::Max(DivideTimes.A, 0.01f), 0.f, 1.f);
    return DivideShape.B * (1.f - (1.f - Rise) * (1.f - Rise) * (1.f - Rise)) * (1.f - Smooth(Fall));
}

// Returns the channel's X and records in DivideSide which side of the player it took, for the next
// round to alternate from. It reads the previous round's channel from DivideShape.R, so it must
// run before the caller overwrites that.
float AVordelArenaHazards::ChooseDivideChannel(int32 Round)
{
    const FVordelArenaDivideTuning& D = Tuning.TidalDivide;
    const float R = GetDeckRadius();
    const float HW = D.ChannelHalfWidthCm;
    const float L = R - 450.f;
    const AVordelPlayerCharacter* Player = GetPlayer();
    const float P = Player ? static_cast<float>(Player->GetActorLocation().X) : 0.f;
    // The first guess sends the player toward the middle of the deck, where there is room; the
    // boss rule and then the alternation below may override it.
    float S = P > 0.f ? -1.f : 1.f;
    const float Dist = D.ChannelDistanceCm;
    const bool bTideCrossing = bWaveRunning && !bWavePassed;
    // She parts the sea round her own place: while the boss who called the divide floats still above
    // it, every round's channel lies under her, calm beside her and water for whoever stands off. A
    // crossing tide keeps its own rule, the channel on a claw above it.
    if (const AVordelBoss* Caller = Cast<AVordelBoss>(Requester.Get());
        Caller && Caller->IsFloatingStill() && !bTideCrossing)
    {
        const float Under = FMath::Clamp(static_cast<float>(Caller->GetActorLocation().X), -L, L);
        DivideSide = Under >= P ? 1.f : -1.f;
        return Under;
    }
    const AVordelBoss* Boss = FindBoss();
    const float Bx = Boss ? static_cast<float>(Boss->GetActorLocation().X) : 0.f;
    // With the boss within 1200 of the player the channel opens on the side away from her, so the
    // way to it does not lead through her.
    if (Boss && std::fabs(Bx - P) <= 1200.f)
    {
        S = P >= Bx ? 1.f : -1.f;
    }
    // Later rounds switch sides whatever the two rules above chose, so the player has to keep
    // moving.
    if (Round > 0)
    {
        S = -DivideSide;
    }
    // Moves a channel that would open too near the boss out to HW + 260 from her, on the side it
    // already leans to. The deck limit is applied last. With HW 200 and the boss at 0, a channel
    // at 100 moves to 460.
    auto ClearOfBoss = [&](float X)
    {
        if (Boss && std::fabs(X - Bx) < HW + 260.f)
        {
            X = FMath::Clamp(X >= Bx ? Bx + (HW + 260.f) : Bx - (HW + 260.f), -L, L);
        }
        return X;
    };
    float X = FMath::Clamp(P + Dist * S, -L, L);
    // Near the rim the clamp can eat most of the distance, leaving the player almost in the
    // channel already, so the side flips. With distance 1000, limit 2750 and the player at 2500,
    // the right side gives 2750, only 250 away, and the left gives 1500.
    if (std::fabs(X - P) < Dist * 0.5f)
    {
        S = -S;
        X = FMath::Clamp(P + Dist * S, -L, L);
    }
    X = ClearOfBoss(X);
    // Keeping clear of her can push a later round's channel back over the one before it, where the
    // player already stands: then it opens on the player's other side, if that lies farther off.
    const float Last = DivideShape.R;
    // Centres closer than two half widths mean that the new lane overlaps the last one. S flips
    // along with X so that DivideSide stays true to the side taken.
    if (Round > 0 && std::fabs(X - Last) < 2.f * HW)
    {
        const float Other = ClearOfBoss(FMath::Clamp(P - Dist * S, -L, L));
        if (std::fabs(Other - Last) > std::fabs(X - Last))
        {
            X = Other;
            S = -S;
        }
    }

    struct FCandidate
    {
        float X;
        float Top;
    };
    // Claws still in play serve two opposite ends: under a crossing tide they are places to stand,
    // otherwise they are obstacles on the way to the channel.
    std::vector<FCandidate> Candidates;
    for (const FVordelClawStrike& Strike : ClawStrikes)
    {
        if (Strike.bDone || Strike.bBlocked || Strike.bThrownBack)
        {
            continue;
        }
        // A landed claw is measured where it stands; one still on its way has only its planned
        // height to go by.
        const float Top =
            Strike.bLanded ? GetClawHeightAt(FVector(Strike.Target.X, Strike.Target.Y, 0)) : Strike.TopHeight;
        Candidates.push_back({static_cast<float>(Strike.Target.X), Top});
    }
    if (bTideCrossing && !Candidates.empty())
    {
        const FVordelArenaWaveTuning& W = Tuning.Wave;
        const FCandidate* Best = nullptr;
        float BestCost = 0.f;
        for (const FCandidate& C : Candidates)
        {
            // Only a claw that tops the wave by at least 20 can keep the player above it.
            if (C.Top < W.HeightCm + 20.f)
            {
                continue;
            }
            float Cost = std::fabs(C.X - X);
            // The penalty outweighs any distance on the deck, so last round's claw is taken again
            // only when no other is tall enough. If the last channel was at 500 and X is 600, the
            // claw at 500 costs 100100 and one at -1500 costs 2100 and wins.
            if (Round > 0 && std::fabs(C.X - DivideShape.R) < 60.f)
            {
                Cost += 100000.f;
            }
            if (!Best || Cost < BestCost)
            {
                Best = &C;
                BestCost = Cost;
            }
        }
        if (Best)
        {
            DivideSide = Best->X < P ? -1.f : 1.f;
            return Best->X;
        }
    }
    // A claw blocks when it stands on the channel's side of the player, between the two or up to
    // 130 past the channel. Claws within 150 of the player are ignored. With the player at 0 and
    // the channel at 1000, a claw at 1100 blocks, while those at 1200, 100 or -500 do not.
    auto IsBlocked = [&](float At)
    {
        for (const FCandidate& C : Candidates)
        {
            const bool bSameSide = (C.X - P) * (At - P) > 0.f;
            if (std::fabs(C.X - P) > 150.f && bSameSide && std::fabs(C.X - P) < std::fabs(At - P) + 130.f)
            {
                return true;
            }
        }
        return false;
    };
    if (IsBlocked(X))
    {
        const float X2 = ClearOfBoss(FMath::Clamp(P - Dist * S, -L, L));
        if (std::fabs(X2 - P) <= Dist * 0.5f || IsBlocked(X2))
        {
            // Neither side can be reached, so the channel opens on the player, who then only has
            // to stay put.
            X = FMath::Clamp(P, -L, L);
        }
        else
        {
            X = X2;
            S = -S;
        }
    }
    DivideSide = S;
    return X;
}

// Walks every round on each call. The time picks the phase, and the flags on the round make its
// one-off events fire once: warned, risen, falling, struck.
void AVordelArenaHazards::TickDivide(float T)
{
    const FVordelArenaDivideTuning& D = Tuning.TidalDivide;
    const float R = GetDeckRadius();
    const float HW = D.ChannelHalfWidthCm;
    const float Wall = FMath::Max(D.WallCm, 10.f);
    const float Blend = GetPlayerBlend();
    AVordelPlayerCharacter* Player = GetPlayer();
    bool bAllDone = true;
    for (int32 Index = 0; Index < static_cast<int32>(DivideRounds.size()); ++Index)
    {
        FVordelDivideRound& Round = DivideRounds[Index];
        if (T < Round.Start)
        {
            bAllDone = false;
            continue;
        }
        if (T < Round.End)
        {
            bAllDone = false;
            // The channel is chosen when the warning starts, not when the divide does, so it
            // answers to where the player and boss are now. Filling in the level here is harmless,
            // as the height stays 0 until RiseStart.
            if (!Round.bWarned)
            {
                Round.bWarned = true;
                Round.ChannelX = ChooseDivideChannel(Index);
                DivideRound = Index;
                DivideShape = FLinearColor(Round.ChannelX, HW, D.LevelCm, Wall);
                DivideTimes = FLinearColor(Round.RiseStart, FMath::Max(D.RiseSeconds, 0.05f), Round.FallStart,
                                           FMath::Max(Round.End - Round.FallStart, 0.01f));
                PlayCueAt("arena_wave_rise", FVector(Round.ChannelX, 0, 100));
            }
            if (T < Round.RiseStart)
            {
                const float P = (T - Round.Start) / FMath::Max(Round.RiseStart - Round.Start, 0.01f);
                const float S = std::sin(11.f * T);
                // Seen edge-on in the side view a faint band reads; seen from above at eye height in
                // 3D, the same opacity vanishes into the dark deck, so there the red is laid on thick.
                const float SideAlpha = 0.021f * S + 0.033f * P * S + 0.077f * P + 0.049f;
                const float DepthAlpha = 0.06f * S + 0.06f * P * S + 0.2f * P + 0.22f;
                // In the side view the band goes from 0.049, pulsing by 0.021, to 0.126, pulsing
                // by 0.054; in 3D from 0.22 by 0.06 to 0.42 by 0.12. It grows stronger and throbs
                // harder as the water nears.
                const float Alpha = FMath::Lerp(SideAlpha, DepthAlpha, Blend);
                // The bands run in depth from -R to 170 in the side view and over the full deck to
                // R in 3D, cut into five slices so they can follow the round edge.
                const float Top = (R - 170.f) * Blend + 170.f;
                const float Piece = (Top + R) / 5.f;
                for (int32 K = 0; K < 5; ++K)
                {
                    const float A = -R + Piece * K;
                    const float B = A + Piece;
                    const float M = NearestToMiddle(A, B);
                    // Half the chord of a circle 30 inside the rim at depth M: for R 3200 and M
                    // 1500 it is about 2793. Beyond the circle it becomes 0, and every box of the
                    // slice then fails the 40 width test.
                    const float C = std::sqrt(FMath::Max((R - 30.f) * (R - 30.f) - M * M, 0.f));
                    // The stretches that will flood, left and right of the channel. With C 3170,
                    // the channel at 800 and HW 200 they are -3170..600 and 1000..3170.
                    const float Bands[2][2] = {{-C, FMath::Min(Round.ChannelX - HW, C)},
                                               {FMath::Max(Round.ChannelX + HW, -C), C}};
                    for (const auto& Band : Bands)
                    {
                        if (Band[1] - Band[0] > 40.f)
                        {
                            PlaceFloorBox((Band[0] + Band[1]) * 0.5f, (A + B) * 0.5f, Band[1] - Band[0],
                                          B - A,
                                          FLinearColor(WarningRed.R, WarningRed.G, WarningRed.B, Alpha));
                        }
                    }
                    const float L0 = FMath::Max(Round.ChannelX - HW, -C);
                    const float L1 = FMath::Min(Round.ChannelX + HW, C);
                    if (L1 - L0 > 40.f)
                    {
                        PlaceFloorBox((L0 + L1) * 0.5f, (A + B) * 0.5f, L1 - L0, B - A,
                                      FLinearColor(0.55f, 0.85f, 1.f, 0.05f + 0.07f * P));
                    }
                }
                continue;
            }
            if (!Round.bRisen)
            {
                Round.bRisen = true;
                PlayCueAt("arena_wave_crash", FVector(Round.ChannelX, 0, 200));
                // In 3D the player stands in the lane beside the crash: a plume at the wall's foot would
                // fill the view from the lane and wash it pale, so there only the far plumes rise, smaller.
                const bool bNearPlumes = Blend < 0.5f;
                const float FarStrength = 2.4f - 1.2f * Blend;
                for (const float Side : {-1.f, 1.f})
                {
                    if (bNearPlumes)
                    {
                        SpawnSplash(FVector((HW + Wall) * Side + Round.ChannelX, -80, 140), 2.f, false);
                    }
                    SpawnSplash(FVector((HW + Wall + 500.f) * Side + Round.ChannelX, -160, 200), FarStrength,
                                false);
                }
            }
            if (!Round.bFalling && T >= Round.FallStart)
            {
                Round.bFalling = true;
                PlayCueAt("arena_wave_recede", FVector(Round.ChannelX, 0, 100));
            }
            const float H = GetDivideWaterHeight();
            if (!Round.bStruck && Player && !Player->IsHealthDown() && T >= Round.NextStrikeTime)
            {
                const FVector P = Player->GetActorLocation();
                // Half the wall's thickness is forgiven at the channel's edge, and a jump clears
                // the water. With HW 200, Wall 100 and water at 200, the player is caught more
                // than 250 from the channel's middle and below Z 258.
                const bool bCaught =
                    std::fabs(P.X - Round.ChannelX) > HW + Wall * 0.5f && P.Size2D() <= R && P.Z - 58.0 < H;
                if (bCaught)
                {
                    // The count tells whether DeliverStrike added an outcome; without it, back()
                    // could be one left by an earlier strike.
                    const size_t Before = Outcomes.size();
                    DeliverStrike(D.Strike, D.WarnSeconds);
                    const bool bNew = Outcomes.size() > Before;
                    if (bNew && Outcomes.back() == static_cast<uint8>(EDefenseOutcome::Evaded))
                    {
                        // An evade does not settle the round: the water strikes again after 0.45 s
                        // if the player is still in it. Any other result ends the round's strikes.
                        Round.NextStrikeTime = T + 0.45f;
                    }
                    else
                    {
                        Round.bStruck = true;
                        if (bNew && Outcomes.back() == static_cast<uint8>(EDefenseOutcome::Hit))
                        {
                            // A hit throws the player toward the channel, replacing their current
                            // velocity.
                            Player->LaunchCharacter(FVector(Round.ChannelX > P.X ? 380.f : -380.f, 0, 300),
                                                    true, true);
                        }
                        SpawnSplash(P + FVector(0, 0, 20), 1.2f, false);
                    }
                }
            }
            if (Director && H > 20.f)
            {
                Director->FloorWet = FMath::Max(Director->FloorWet, 0.8f);
            }
            // Sprays show above 35% of the level, which is from about 13% into the rise until
            // about 60% into the fall.
            const bool bSpraying = H > D.LevelCm * 0.35f;
            // The strips are shared with the crossing wave, so the divide borrows them, one for
            // each side, only while no wave is running.
            if (!bWaveRunning && WaveStrips.size() >= 2)
            {
                const float Top = (R + 40.f) * Blend - 40.f;
                const float MidY = (Top - R) * 0.5f;
                const float Sides[2][2] = {{-R, Round.ChannelX - HW - Wall}, {Round.ChannelX + HW + Wall, R}};
                for (int32 Side = 0; Side < 2; ++Side)
                {
                    FVordelWaveStrip& Strip = WaveStrips[Side];
                    // A channel near the rim leaves little water on that side. With R 3200, the
                    // channel at 2750, HW 200 and Wall 100, only 150 remains on the right, so its
                    // sprays are hidden.
                    const float Len = FMath::Max(Sides[Side][1] - Sides[Side][0], 0.f);
                    const bool bShow = bSpraying && Len > 200.f;
                    SetShown(Strip.SprayA.Get(), bShow);
                    SetShown(Strip.SprayB.Get(), bShow);
                    SetShown(Strip.SprayC.Get(), false);
                    if (!bShow)
                    {
                        continue;
                    }
                    const float CentreX = (Sides[Side][0] + Sides[Side][1]) * 0.5f;
                    const FLinearColor Extent(Len, Top + R, 60, 1);
                    const FLinearColor Wind(Side == 0 ? -90.f : 90.f, 0, 0, 1);
                    if (Strip.SprayA)
                    {
                        Strip.SprayA->SetRelativeLocation(FVector(CentreX, MidY, H + 20.f));
                    }
                    if (Strip.SprayB)
                    {
                        Strip.SprayB->SetRelativeLocation(FVector(CentreX, MidY, H - 10.f));
                    }
                    SetVector(Strip.SprayAMaterial.Get(), "Extent", Extent);
                    SetVector(Strip.SprayAMaterial.Get(), "Wind", Wind);
                    SetScalar(Strip.SprayAMaterial.Get(), "Burst", 0.22f);
                    SetScalar(Strip.SprayAMaterial.Get(), "Count", 0.7f);
                    SetVector(Strip.SprayBMaterial.Get(), "Extent", Extent);
                    SetVector(Strip.SprayBMaterial.Get(), "Wind", Wind);
                    SetScalar(Strip.SprayBMaterial.Get(), "Burst", 1.f);
                    SetScalar(Strip.SprayBMaterial.Get(), "Count", 0.8f);
                }
            }
            if (bSpraying && T >= NextDivideSprayTime)
            {
                NextDivideSprayTime = T + 0.28f;
                // The depth range for splashes is -700..-60 in the side view and widens to 80% of
                // the radius both ways in 3D.
                const float YLo = (700.f - 0.8f * R) * Blend - 700.f;
                const float YHi = ((0.8f * R - 700.f) * Blend + 760.f) * Blend - 60.f;
                for (const float Side : {-1.f, 1.f})
                {
                    SpawnSplash(FVector((Wall * 0.5f + HW) * Side + Round.ChannelX,
                                        DivideRandom.FRandRange(YLo, YHi), 60),
                                1.5f, false);
                }
            }
            continue;
        }
        // The round is over and no strike settled it, so it counts as a dodge, also when the
        // player evaded inside the water. Setting bStruck keeps later ticks from reporting it
        // again.
        if (!Round.bStruck && Round.bWarned)
        {
            Round.bStruck = true;
            ReportDodge(D.Strike, D.WarnSeconds);
        }
    }
    if (bAllDone)
    {
        bDivideRunning = false;
        // A zero level makes GetDivideWaterHeight return 0 from here on. The sprays are left alone
        // while a wave runs, since it is using them.
        DivideShape.B = 0.f;
        if (!bWaveRunning)
        {
            HideWaveSprays();
        }
        UE_LOG(LogVordel, Log, "Arena hazard TidalDivide ended: %d strikes reached the player",
               StrikesReached);
    }
}
