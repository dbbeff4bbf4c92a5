// The umbrella thrown as a spinning top: its wind-up, flight, wall bounces, return and catch, the brood
// it drops on the way, and the path drawn in front of it.
#include "Boss/VordelBoss.h"

#include "Boss/VordelBossShared.h"
#include "Boss/VordelBroodCrab.h"
#include "Effects/VordelVfxField.h"
#include "Framework/World.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

using namespace VordelBoss;

// ---------------------------------------------------------------------------------------------------
// The thrown top

void AVordelBoss::LaunchUmbrellaTop(AVordelPlayerCharacter* Player)
{
    // The whole record is replaced first, so the bounce count, the velocity and the stored catch
    // shares of an earlier throw do not carry over. From here on the tick reads its tuning from
    // this record and not from CurrentAttack.
    UmbrellaTopFlight = FBossUmbrellaTopFlight();
    UmbrellaTopFlight.Top = CurrentAttack.Top;
    TopPhase.ChangeTo(EBossTopPhase::WindingUp);
    UmbrellaTopFlight.Direction = FlatForward(this);
    const FVector Out = GetActorLocation() + UmbrellaTopFlight.Direction * CurrentAttack.Top.LaunchCm;
    UmbrellaTopFlight.Position = FVector(Out.X, Out.Y, GetGroundHeight());
    UmbrellaTopFlight.Brood = CurrentAttack.Brood;
    BroodThrown = 0;
}

// Each tick runs the branch of one phase, in the order winding up, travelling, returning, caught
// and then none. A branch that changes the phase still finishes its own frame, and the new phase
// begins on the next tick. Launch is worked out anew from where the boss stands now, so the
// wind-up and the return both follow a boss that moves.
void AVordelBoss::TickUmbrellaTop(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    if (TopPhase.Is(EBossTopPhase::None))
    {
        return;
    }
    const FUmbrellaTop& Top = Flight.Top;
    const double Floor = GetGroundHeight();
    const FVector Forward = FlatForward(this, FVector(1, 0, 0), 1e-6);
    const FVector Out = GetActorLocation() + Forward * Top.LaunchCm;
    const FVector Launch(Out.X, Out.Y, Floor);
    // The top turns at the boss's move circle less a margin, but never closer than 200 cm to its
    // centre: a radius of 250 with a margin of 100 gives 200, not 150. Without a move radius the
    // reach is 1400.
    const double Wall = MoveRadius > 0.f ? FMath::Max(MoveRadius - Top.WallMarginCm, 200.f) : 1400.0;
    const double Accel = FMath::Max(Top.AccelCmPerSec2, 1.f);
    const bool bSideView = Player && !Player->IsIn3D();
    const float Now = GetWorldSeconds();
    TopPhase.Tick(DeltaSeconds);
    const float PhaseSeconds = TopPhase.SecondsInState();
    Flight.Position.Z = Floor;

    if (TopPhase.Is(EBossTopPhase::WindingUp))
    {
        const float U = FMath::Clamp(PhaseSeconds / FMath::Max(Top.WindUpSeconds, 0.0001f), 0.f, 1.f);
        // Growth and spin overlap. At U = 0.7 the size input has reached 1 while the spin input is
        // (0.7 - 0.25) / 0.75 = 0.6.
        Flight.Size = FMath::SmoothStep01(U / 0.7f);
        Flight.Spin = FMath::SmoothStep01((U - 0.25f) / 0.75f);
        Flight.Position = Launch;
        if (U >= 1.f)
        {
            Flight.Size = 1.f;
            Flight.Spin = 1.f;
            TopPhase.ChangeTo(EBossTopPhase::Travelling);
            // Counting starts at 1 because 0 stands for the wind-up in GetUmbrellaTopCrossing.
            // Each bounce adds one and so does the turn for home, so two bounces and the return
            // end at 4.
            Flight.Crossings = 1;
            Flight.Velocity = FVector::ZeroVector;
            Flight.Direction = Forward;
            if (Player)
            {
                const FVector To = (Player->GetActorLocation() - Launch) * FloorPlane;
                if (bSideView)
                {
                    // In the side view only the sign of X matters. A player within 1 cm of the
                    // launch point gives no usable sign, so the boss's facing decides.
                    Flight.Direction =
                        FVector(std::fabs(To.X) > 1.0 ? FMath::Sign(To.X) : (Forward.X >= 0 ? 1 : -1), 0, 0);
                }
                else if (To.Size() > 1e-6)
                {
                    Flight.Direction = To.GetSafeNormal();
                }
            }
            EmitCueAt(Top.GoCue, Flight.Position);
        }
    }
    else if (TopPhase.Is(EBossTopPhase::Travelling) || TopPhase.Is(EBossTopPhase::Returning))
    {
        const bool bOutward = TopPhase.Is(EBossTopPhase::Travelling);
        Flight.Size = 1.f;
        Flight.Spin = 1.f;
        if (bSideView)
        {
            // The top slides into the player's depth plane, and its own Y speed is cleared so that
            // steering cannot carry it out again. bSideView is true only when there is a Player,
            // so the pointer needs no further check here.
            Flight.Position.Y =
                FMath::FInterpTo(Flight.Position.Y, Player->GetActorLocation().Y, DeltaSeconds, 8.0);
            Flight.Velocity.Y = 0.0;
            Flight.Direction = FVector(Flight.Direction.X >= 0.0 ? 1.0 : -1.0, 0, 0);
        }
        FVector Wanted;
        if (bOutward)
        {
            const FVector Off = (Flight.Position - MoveCenter) * FloorPlane;
            // Normal points outward from the move centre. Within 1 cm of the centre that offset
            // has no dependable direction, so the heading stands in for it.
            FVector Normal = Off.Size() > 1.0 ? Off.GetSafeNormal() : Flight.Direction;
            if (bSideView)
            {
                Normal = FVector(Off.X >= 0.0 ? 1.0 : -1.0, 0, 0);
            }
            // Only an outward heading can bounce. After a bounce the heading points inward while
            // the velocity still runs outward, and this test keeps the same wall from triggering
            // again during the braking.
            if (FVector::DotProduct(Normal, Flight.Direction) > 0.0)
            {
                // In the side view the top moves along a chord of the circle, so the wall lies at
                // half the chord's length: with Wall 1000 and a Y offset of 600 it is at 800. The
                // floor of 40000 under the root keeps that at 200 cm or more.
                const double WallDist =
                    bSideView ? std::sqrt(FMath::Max(Wall * Wall - Off.Y * Off.Y, 40000.0)) : Wall;
                const double Outward = FVector::DotProduct(Normal, Flight.Velocity);
                // This is the stopping distance v² / 2a: 800 cm/s outward at 1600 cm/s² needs 200
                // cm.
                const double Brake = Outward > 0.0 ? Outward * Outward * 0.5 / Accel : 0.0;
                const double Pos = bSideView ? std::fabs(Off.X) : Off.Size();
                // The bounce starts a braking distance before the wall, so the top turns at the wall.
                if (WallDist <= Brake + Pos)
                {
                    // Mirrors the heading about the wall: the part along Normal flips and the part
                    // along the wall stays.
                    Flight.Direction =
                        Flight.Direction - Normal * (2.0 * FVector::DotProduct(Flight.Direction, Normal));
                    if (Player && !bSideView && Top.AimBias > 0.f)
                    {
                        const FVector ToPlayer =
                            (Player->GetActorLocation() - Flight.Position).GetSafeNormal2D();
                        const FVector Blend = (Flight.Direction + (ToPlayer - Flight.Direction) *
                                                                      FMath::Clamp(Top.AimBias, 0.f, 1.f))
                                                  .GetSafeNormal();
                        // The heading bent towards the player is taken only if it still points
                        // clearly inward. Otherwise a player near the wall could draw the top
                        // along it or out through it, so the plain mirror stays.
                        if (FVector::DotProduct(Blend, Normal) < -0.15)
                        {
                            Flight.Direction = Blend;
                        }
                    }
                    Flight.Direction =
                        Flight.Direction.IsNearlyZero() ? -Normal : Flight.Direction.GetSafeNormal();
                    ++Flight.Crossings;
                    ++Flight.Bounces;
                    EmitCueAt(Top.BounceCue, Flight.Position);
                }
            }
            const FAttackBrood& Brood = Flight.Brood;
            // At most one crab drops per tick, and ThrowBrood raises BroodThrown, which moves the
            // next due time. With FirstSeconds 1 and EverySeconds 0.5 the drops fall due at 1.0,
            // 1.5 and 2.0 seconds. After a long frame the overdue ones follow on the next ticks.
            if (BroodThrown < Brood.Count &&
                PhaseSeconds >= Brood.FirstSeconds + BroodThrown * Brood.EverySeconds)
            {
                ThrowBrood(bSideView);
            }
            if (PhaseSeconds >= Top.TravelSeconds)
            {
                ++Flight.Crossings;
                TopPhase.ChangeTo(EBossTopPhase::Returning);
            }
            Wanted = Flight.Direction * Top.SpeedCmPerSec;
        }
        else
        {
            FVector To = Launch - Flight.Position;
            To = bSideView ? FVector(To.X, 0, 0) : To * FloorPlane;
            const double D = To.Size();
            if (D > 1.0)
            {
                Flight.Direction = To / D;
            }
            // The speed limit sqrt(D * a) falls as the top nears the boss. At 400 cm and 1600
            // cm/s² it is 800 cm/s, which takes 200 cm to stop, so the top can slow down within
            // the distance left.
            Wanted =
                Flight.Direction * FMath::Min(std::sqrt(D * Accel), static_cast<double>(Top.SpeedCmPerSec));
            // The time limit ends the return even when the top cannot get within 60 cm, for
            // example while the boss keeps moving away. bCaught stays false on this path, so the
            // fade below uses the full ReturnSeconds.
            if (D < 60.0 || PhaseSeconds > 5.f)
            {
                TopPhase.ChangeTo(EBossTopPhase::Caught);
                Flight.EndSize = 1.f;
                Flight.EndSpin = 1.f;
                EmitCueAt(Top.CatchCue, Flight.Position);
            }
        }
        const double MaxChange = Accel * DeltaSeconds;
        const FVector Change = Wanted - Flight.Velocity;
        if (MaxChange >= 0.0001)
        {
            // Velocity moves towards Wanted by at most Accel * DeltaSeconds. This is why a bounce
            // that flips Direction at once still shows as braking and then speeding up the other
            // way.
            Flight.Velocity += Change.Size() > MaxChange ? Change.GetSafeNormal() * MaxChange : Change;
        }
        Flight.Position += Flight.Velocity * DeltaSeconds;
        const FVector Off = (Flight.Position - MoveCenter) * FloorPlane;
        // A last bound for what braking misses, such as a long frame or a centre that moved: the
        // position is held 40 cm beyond the wall, and the velocity is left as it is.
        if (Off.Size() > Wall + 40.0)
        {
            const FVector OnCircle = MoveCenter * FloorPlane + Off.GetSafeNormal() * (Wall + 40.0);
            Flight.Position = FVector(OnCircle.X, OnCircle.Y, Floor);
        }
        if (!Top.RollCue.empty() && Now - Flight.LastRollTime >= Top.RollCueSeconds)
        {
            Flight.LastRollTime = Now;
            EmitCueAt(Top.RollCue, Flight.Position);
        }
    }
    else
    {
        // A throw cut short by EndUmbrellaTop fades in half a second at most, however long
        // ReturnSeconds is.
        const float Duration = Flight.bCaught ? FMath::Min(Top.ReturnSeconds, 0.5f) : Top.ReturnSeconds;
        const float U = FMath::Clamp(PhaseSeconds / FMath::Max(Duration, 0.0001f), 0.f, 1.f);
        // The spin share at the catch is a share: a cancel that stored anything else is held to 0..1.
        const float SpinAtCatch = FMath::Clamp(Flight.EndSpin, 0.f, 1.f);
        // The spin dies out over the first 60 percent of the fade, while the shrinking starts at
        // 30 percent, so the canopy is still turning when it begins to shrink.
        Flight.Spin = U < 0.6f ? (1.f - FMath::SmoothStep01(U / 0.6f)) * SpinAtCatch : 0.f;
        const float V = U >= 0.3f ? FMath::SmoothStep01((U - 0.3f) / 0.7f) : 0.f;
        Flight.Size = (1.f - V) * Flight.EndSize;
        Flight.Velocity = FMath::VInterpTo(Flight.Velocity, FVector::ZeroVector, DeltaSeconds, 8.0);
        Flight.Position += Flight.Velocity * DeltaSeconds;
        if (U >= 1.f)
        {
            // Flight refers to the member, so this clears the boss's own record. Returning here
            // keeps the line below from adding time to it.
            Flight = FBossUmbrellaTopFlight();
            TopPhase.Reset(EBossTopPhase::None);
            return;
        }
    }
    // The seconds the top has spun at full rate: the looks turn them into its spin angle.
    Flight.FlightSeconds += DeltaSeconds * Flight.Spin;
}

// Cancels a throw from any live phase. The current size and spin are stored as the start of the
// fade, so a top cancelled at size 0.4 shrinks from 0.4 and does not jump to full size. Calling it
// again during the fade changes nothing.
void AVordelBoss::EndUmbrellaTop()
{
    FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    if (TopPhase.Is(EBossTopPhase::None) || TopPhase.Is(EBossTopPhase::Caught))
    {
        return;
    }
    Flight.EndSize = Flight.Size;
    Flight.EndSpin = Flight.Spin;
    TopPhase.ChangeTo(EBossTopPhase::Caught);
    Flight.bCaught = true;
}

// When no top is out this returns false and leaves the out values untouched, so callers must check
// the result first. During the fade it still returns true.
bool AVordelBoss::GetUmbrellaTopFlight(FVector& OutLocation, FVector& OutVelocity, float& OutSize,
                                       float& OutSpin, float& OutLean) const
{
    const FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    if (TopPhase.Is(EBossTopPhase::None))
    {
        return false;
    }
    OutLocation = Flight.Position;
    OutVelocity = Flight.Velocity;
    OutSize = Flight.Size;
    // Degrees per second: the figures turn the canopy by it each frame.
    OutSpin = Flight.Spin * Flight.Top.SpinDegreesPerSec;
    // The lean grows with ground speed: half of SpeedCmPerSec gives half of LeanDegrees, and
    // faster than full speed adds no more.
    OutLean =
        FMath::Clamp(static_cast<float>(Flight.Velocity.Size2D()) / FMath::Max(Flight.Top.SpeedCmPerSec, 1.f),
                     0.f, 1.f) *
        Flight.Top.LeanDegrees;
    return true;
}

int32 AVordelBoss::GetUmbrellaTopCrossing() const
{
    switch (TopPhase.Current())
    {
    case EBossTopPhase::WindingUp:
        return 0;
    case EBossTopPhase::Travelling:
    case EBossTopPhase::Returning:
        return UmbrellaTopFlight.Crossings;
    default:
        // Both no top and the fade after a catch give -1, which sets them apart from the wind-up's
        // 0.
        return -1;
    }
}

void AVordelBoss::DrawUmbrellaTopPath(AVordelVfxField* Field) const
{
    const FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    if (!Field || TopPhase.Is(EBossTopPhase::None) || TopPhase.Is(EBossTopPhase::Caught))
    {
        return;
    }
    // Below 120 cm/s, as in the middle of a bounce, the velocity is a poor guide to where the top
    // goes next, so the heading is used.
    FVector Direction =
        Flight.Velocity.Size2D() > 120.0 ? Flight.Velocity.GetSafeNormal2D() : Flight.Direction;
    AVordelPlayerCharacter* Player = GetPlayer();
    // During the wind-up the heading is not yet aimed, so the path previews the aim that the tick
    // will take at release, with the same side view rule.
    if (TopPhase.Is(EBossTopPhase::WindingUp) && Player)
    {
        FVector To = (Player->GetActorLocation() - Flight.Position) * FloorPlane;
        if (!Player->IsIn3D())
        {
            To = FVector(FMath::Abs(To.X) <= 1.0 ? Flight.Direction.X : To.X, 0, 0);
        }
        Direction = To.Size() < 0.01 ? Flight.Direction : To.GetSafeNormal();
    }
    const double Radius = MoveRadius > 0.f ? FMath::Max(MoveRadius - Flight.Top.WallMarginCm, 200.f) : 1400.0;
    // The distance along the direction from the top to the reach circle around the move centre.
    const FVector Rel = (Flight.Position - MoveCenter) * FloorPlane;
    // Solves |Rel + T * Direction| = Radius for a Direction of unit length and takes the larger
    // root, where the path leaves the circle. With the top 300 cm out along its heading and a
    // radius of 1000, B is 300, Disc is 1000000 and T is 700. A negative Disc means the line
    // misses the circle, and nothing is drawn.
    const double B = FVector::DotProduct(Rel, Direction);
    const double Cc = Rel.SizeSquared() - Radius * Radius;
    const double Disc = B * B - Cc;
    double T = 0.0;
    if (Disc >= 0.0)
    {
        T = FMath::Max(-B + std::sqrt(Disc), 0.0);
    }
    const double U = FMath::Clamp(T, 0.0, 1300.0);
    if (U < 60.0)
    {
        return;
    }
    FVordelVfxInstance Path;
    const FVector Middle = Flight.Position + Direction * (U / 2);
    Path.Location = FVector(Middle.X, Middle.Y, GetGroundHeight() + 5.0);
    Path.Direction = Direction;
    Path.Facing = EVordelVfxFacing::Ground;
    Path.Shape = EVordelVfxShape::Line;
    Path.StartSize = FVector2D(U, 120);
    const float Strength = TopPhase.Is(EBossTopPhase::WindingUp) ? Flight.Size * 0.4f + 0.15f : 0.3f;
    Path.StartColor = FLinearColor(1.f, 0.55f, 0.2f, Strength);
    Path.SoftCopy = Strength;
    Field->AddFrameInstance(Path);
}

// ---------------------------------------------------------------------------------------------------
// Brood

void AVordelBoss::ThrowBrood(bool bSideView)
{
    FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    const int32 N = BroodThrown;
    // In the side view the crabs go in turn ahead of the top and behind it. In 3D each is turned
    // 137.5 degrees further, the golden angle: 0, 137.5, 275, then 412.5, which is 52.5.
    // Neighbours in the run therefore land well apart.
    const double Angle = bSideView ? (N % 2 == 1 ? 180.0 : 0.0) : N * 137.5;
    FVector Dir = Flight.Direction * FloorPlane;
    Dir = Dir.Size() > 1e-6 ? Dir.GetSafeNormal() : FVector(1, 0, 0);
    Dir = TurnYaw(Dir, Angle);
    FVector Landing = Flight.Position * FloorPlane + Dir * Flight.Brood.ThrowCm;
    const FVector Off = (Landing - MoveCenter) * FloorPlane;
    // The landing point is held to the full move radius, without the wall margin that bounds the
    // top itself.
    if (MoveRadius > 0.f && Off.Size() > MoveRadius)
    {
        Landing = MoveCenter * FloorPlane + Off.GetSafeNormal() * MoveRadius;
    }
    Landing.Z = GetGroundHeight();
    const FVector Start = Flight.Position + FVector(0, 0, 170);
    if (UWorld* World = GetWorld())
    {
        if (AVordelBroodCrab* Crab = World->SpawnActor<AVordelBroodCrab>(Start, Dir.Rotation()))
        {
            Crab->SpawnBrood(Start, Landing);
            // Brood here is the boss's list of weak pointers, not the tuning in Flight.Brood.
            // Crabs destroy themselves, so entries go stale and stay until ClearBrood; readers
            // must test each one.
            Brood.push_back(Crab);
        }
    }
    // Counted even if no crab was spawned. Otherwise the tick would try the same drop again every
    // frame.
    ++BroodThrown;
    ++BroodThrownTotal;
    EmitCueAt(Flight.Brood.DropCue, Flight.Position);
}

// Removes the crabs at once, without their vanishing phase or death cue.
void AVordelBoss::ClearBrood()
{
    for (const TWeakObjectPtr<AVordelBroodCrab>& Crab : Brood)
    {
        if (AVordelBroodCrab* Alive = Crab.Get())
        {
            Alive->Destroy();
        }
    }
    Brood.clear();
}

// Crabs that are already vanishing are not counted, although their actors still exist.
int32 AVordelBoss::GetBroodCount() const
{
    int32 Count = 0;
    for (const TWeakObjectPtr<AVordelBroodCrab>& Crab : Brood)
    {
        const AVordelBroodCrab* Alive = Crab.Get();
        Count += Alive && !Alive->IsGone() ? 1 : 0;
    }
    return Count;
}
