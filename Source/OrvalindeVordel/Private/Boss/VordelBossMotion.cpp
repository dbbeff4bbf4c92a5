// The boss's moves: the moves of a row, the turn-in before one, the idle hop, dash and leap, her facing,
// the lane she keeps in the side view, her height above the floor, the float on water and the flinch.
#include "Boss/VordelBoss.h"

#include "Boss/VordelBossShared.h"
#include "Boss/VordelBossSprite.h"
#include "Effects/VordelVfxField.h"
#include "Framework/GameFramework.h"
#include "Framework/ShapeComponents.h"
#include "Player/VordelPlayerCharacter.h"

#include <cfloat>
#include <cmath>

using namespace VordelBoss;

// ---------------------------------------------------------------------------------------------------
// Moves

bool AVordelBoss::TickMoves(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    // The count is kept because a cue from RunMove may start another row. The loop stops as soon
    // as it changes, so states of the old row are not written into slots of the new one.
    const int32 Serial = AttackCount;
    const size_t Count = CurrentAttack.Moves.size();
    if (Count == 0 || MoveStates.size() != Count)
    {
        return RowEnded(Serial);
    }
    for (size_t I = 0; I < Count && AttackCount == Serial; ++I)
    {
        const FAttackMove Move = CurrentAttack.Moves[I];
        if (!MoveStates[I].bDone && Move.TimeSeconds <= RowClock)
        {
            // RunMove writes into its own copy: a cue it emits may start another row and new slots.
            FBossMoveState MoveState = MoveStates[I];
            RunMove(Move, MoveState, RowClock - Move.TimeSeconds, Player, DeltaSeconds);
            if (AttackCount == Serial)
            {
                MoveStates[I] = MoveState;
            }
        }
    }
    return RowEnded(Serial);
}

// Advances one move to the time Elapsed since its start and returns true on the call that
// completes it. Rows and the idle moves of HopAround share it; the caller owns the state and the
// clock. The first call freezes the start point, height, yaw and target, and later calls work from
// those.
bool AVordelBoss::RunMove(const FAttackMove& Move, FBossMoveState& MoveState, float Elapsed,
                          AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const FVector Location = GetActorLocation();
    // The actor's height is her standing height plus AirHeight, so the two must change together.
    // Taking AirHeight off gives the point she would stand on.
    const FVector Base(Location.X, Location.Y, Location.Z - AirHeight);
    bool bStartCue = false;
    if (!MoveState.bStarted)
    {
        MoveState.bStarted = true;
        MoveState.StartPoint = Base;
        MoveState.StartAirHeight = AirHeight;
        MoveState.StartYaw = static_cast<float>(GetActorRotation().Yaw);
        MoveState.TargetPoint = ComputeMoveTarget(Move, Base, Player);
        bEndedAirborne = false;
        bStartCue = true;
    }
    const float G = FMath::Max(Move.DurationSeconds, 0.0001f);
    // The crouch is part of the duration and may take at most 80 percent of it, which leaves time
    // to travel. With 0.5 s in all and a crouch of 0.6, it is cut to 0.4 and the move itself gets
    // 0.1 s. L stays 0 until the crouch is over.
    const float Crouch = FMath::Max(FMath::Min(Move.CrouchSeconds, 0.8f * G), 0.f);
    const float L = FMath::Clamp((Elapsed - Crouch) / FMath::Max(G - Crouch, 0.0001f), 0.f, 1.f);
    // Three quarters of a smooth step are mixed into the linear progress, so the start and end are
    // soft but not still. L = 0.25 becomes 0.25 + 0.75 * (0.156 - 0.25), about 0.18.
    const float Eased = Move.MoveEase == EAttackEase::Linear ? L : L + 0.75f * (FMath::SmoothStep01(L) - L);
    if (Crouch > 0.f && Elapsed < Crouch)
    {
        CrouchWeight = FMath::SmoothStep01(Elapsed / Crouch);
    }

    const UVordelBossSprite* Sprite = GetSprite();
    const float Now = GetWorldSeconds();
    // Ghosts are left only between start and end of the travel, at least StreakSeconds apart, and
    // not while the sprite is shown in her place.
    if (Move.Streak && !(Sprite && Sprite->bShown) && L > 0.f && L < 1.f &&
        Now - LastStreakTime >= StreakSeconds)
    {
        LastStreakTime = Now;
        IVordelVfxService* Effects = IVordelVfxService::Get(this);
        if (AVordelVfxField* Field = Effects ? Effects->GetField() : nullptr)
        {
            Field->AddGhost(this, StreakColor, StreakFadeSeconds, 1.6f, 0.55f);
        }
    }

    const bool bStay = Move.MoveTarget == EAttackMoveTarget::Stay;
    // Her present spot is the default, so a crouch before the travel or a Stay move leaves her
    // where she is.
    FVector Ground(Location.X, Location.Y, 0);
    if (Move.Blink)
    {
        // A blink has no path: she waits at the start for the whole duration and appears at the
        // target when L reaches 1.
        Ground = L < 1.f ? MoveState.StartPoint : MoveState.TargetPoint;
    }
    else if (Elapsed >= Crouch && Move.TrackPlayer && Player)
    {
        FVector Target = ComputeMoveTarget(Move, Base, Player);
        // The reach is measured from the start point, not from where she is now, so DistanceCm
        // limits how far from the start a tracking move may aim however the player runs.
        const FVector Reach = (Target - MoveState.StartPoint) * FloorPlane;
        if (Move.DistanceCm > 0.f && Reach.Size() > Move.DistanceCm)
        {
            Target = MoveState.StartPoint + Reach.GetSafeNormal() * Move.DistanceCm;
        }
        // The target is stored again on each tick because the turn below and GetMoveTarget read
        // it.
        MoveState.TargetPoint.X = Target.X;
        MoveState.TargetPoint.Y = Target.Y;
        const FVector Way = (Target - Base) * FloorPlane;
        const double A = Way.Size();
        const float Remaining = FMath::Max(G - Elapsed, 0.f);
        // Without a speed the gap is spread over the time left, this tick included: 300 cm with
        // 0.2 s remaining after a tick of 0.1 gives 300 * 0.1 / 0.3 = 100 cm. When no more than
        // one tick remains, the whole gap is closed. With a speed, the step below is still capped
        // at the gap so she can't overshoot.
        const double Step = Move.SpeedCmPerSec > 0.f   ? Move.SpeedCmPerSec * DeltaSeconds
                            : DeltaSeconds < Remaining ? A * DeltaSeconds / (Remaining + DeltaSeconds)
                                                       : A;
        if (A > 0.0001)
        {
            Ground += Way / A * FMath::Min(A, Step);
        }
    }
    else if (Elapsed >= Crouch && !bStay)
    {
        Ground = MoveState.StartPoint + (MoveState.TargetPoint - MoveState.StartPoint) * Eased;
    }

    // H is the height asked for and L0 the one she started with. Rise slows toward the top, so
    // from 0 to 400 she is at 300 halfway; Fall speeds up, so from 400 she is still at 300 halfway
    // and at 0 at the end. Float is even and Hold keeps L0. The remaining case is a hop that ends
    // on the floor: from the ground with H = 100 it peaks at 4 * 100 * 0.5 * 0.5 = 100.
    const float H = Move.HeightCm;
    const float L0 = MoveState.StartAirHeight;
    float Lift;
    if (Move.MoveArc == EAttackArc::Rise)
    {
        Lift = L0 + (H - L0) * (1.f - (1.f - L) * (1.f - L));
    }
    else if (Move.MoveArc == EAttackArc::Fall)
    {
        Lift = L0 * (1.f - L * L);
    }
    else if (Move.MoveArc == EAttackArc::Float)
    {
        Lift = L0 + (H - L0) * L;
    }
    else if (Move.MoveArc == EAttackArc::Hold)
    {
        Lift = L0;
    }
    else
    {
        Lift = (4.f * H * L + L0) * (1.f - L);
    }
    Lift = FMath::Max(Lift, 0.f);
    // The old AirHeight must still be in place here, since it is taken off before the new lift is
    // added; the field is updated only afterwards.
    SetActorLocation(FVector(Ground.X, Ground.Y, Location.Z - AirHeight + Lift));
    AirHeight = Lift;

    bool bFinished = false;
    bool bTurnDone = true;
    if (Player && Move.Blink)
    {
        if (L >= 1.f)
        {
            TurnToward(Player, -1.f);
        }
        else
        {
            bTurnDone = false;
        }
    }
    else if (Player && !bStay)
    {
        // The yaw is aimed from the target point, so she faces the player from where she will
        // arrive. Normalizing takes the short way round: from 170 to -170 is a turn of 20 degrees,
        // not -340. The turn uses the whole duration, crouch included. A Turn move passes through
        // here while standing still; a Stay move keeps her heading.
        const double Delta =
            FRotator::NormalizeAxis(GetAimYaw(MoveState.TargetPoint, Player) - MoveState.StartYaw);
        SetActorRotation(FRotator(
            0, MoveState.StartYaw + Delta * FMath::SmoothStep01(FMath::Clamp(Elapsed / G, 0.f, 1.f)), 0));
    }
    if (bTurnDone && L >= 1.f)
    {
        MoveState.bDone = true;
        bEndedAirborne = AirHeight > 1.f;
        // Only a move that left the ground counts as a landing, so a flat dash doesn't set off the
        // squash. Heights up to 1 cm are treated as the floor.
        if (AirHeight <= 1.f && (MoveState.StartAirHeight > 1.f || Move.HeightCm > 1.f))
        {
            LastLandTime = Now;
        }
        bFinished = true;
    }
    // The cues go out last: a listener may start another row, and nothing here is touched after them.
    if (bStartCue)
    {
        EmitCueString(Move.StartCue);
    }
    if (bFinished)
    {
        EmitCueString(Move.EndCue);
    }
    return bFinished;
}

// Works out where a move would end without changing anything, so HopAround and GetMoveTarget also
// use it to look ahead. The result lies inside the move area where one is set and keeps the height
// of From. Without a player, or for Stay and Turn, it is From itself.
FVector AVordelBoss::ComputeMoveTarget(const FAttackMove& Move, const FVector& From,
                                       AVordelPlayerCharacter* Player) const
{
    if (!Player || Move.MoveTarget == EAttackMoveTarget::Stay || Move.MoveTarget == EAttackMoveTarget::Turn)
    {
        return From;
    }
    const FVector P = Player->GetActorLocation();
    const bool b3D = Player->IsIn3D();
    // In the side view she is planned on the player's lane: Y is taken from the player and the
    // direction is purely left or right. Within 1 cm of the player there is no usable direction,
    // and her facing decides instead.
    const FVector Origin = b3D ? FVector(From.X, From.Y, 0) : FVector(From.X, P.Y, 0);
    const FVector Forward = FlatForward(this, FVector::ZeroVector, 1e-6);
    FVector Dir;
    double T;
    if (b3D)
    {
        T = FVector::Dist2D(From, P);
        Dir = T > 1.0 ? (P - From) * FloorPlane / T : Forward;
    }
    else
    {
        const double DX = P.X - From.X;
        Dir = FVector(std::fabs(DX) > 1.0 ? FMath::Sign(DX) : (Forward.X >= 0.0 ? 1.0 : -1.0), 0, 0);
        T = std::fabs(DX);
    }
    // A DistanceCm of 0 means no limit for moves toward or past the player, but the standard hop
    // length for those away or sideways. Usable keeps 120 cm clear of the area's edge, or takes
    // 1500 where there is no area.
    const double Limit = Move.DistanceCm > 0.f ? Move.DistanceCm : DBL_MAX;
    const double Usable = MoveRadius > 0.f ? FMath::Max(MoveRadius - 120.f, 0.f) : 1500.0;
    const double Hop = Move.DistanceCm > 0.f ? Move.DistanceCm : HopDistance;
    const double LaneSign = Dir.X >= 0.0 ? 1.0 : -1.0;
    const EAttackMoveTarget Word = Move.MoveTarget;

    FVector Point;
    if (Word == EAttackMoveTarget::Player)
    {
        Point = Origin + Dir * FMath::Min(Limit, T);
    }
    else if (Word == EAttackMoveTarget::Past)
    {
        // StopShortCm is added here, so it is the distance beyond the player: 400 cm away with a
        // value of 200 aims 600 cm ahead, if the limit allows.
        Point = Origin + Dir * FMath::Min(T + Move.StopShortCm, Limit);
    }
    else if (Word == EAttackMoveTarget::Away)
    {
        Point = Origin - Dir * Hop;
    }
    else if (Word == EAttackMoveTarget::Side || Word == EAttackMoveTarget::SideLeft ||
             Word == EAttackMoveTarget::SideRight)
    {
        if (b3D && T >= 1.0)
        {
            const double Sign = Word == EAttackMoveTarget::SideLeft    ? -1.0
                                : Word == EAttackMoveTarget::SideRight ? 1.0
                                                                       : SideSign;
            // She circles the player at the same distance, and Hop is the length of the arc: 150
            // cm at a range of 300 is 0.5 rad, about 29 degrees. The divisor is at least 150 so
            // that a close start doesn't whirl her round.
            const FVector Around = TurnYaw(Dir, FMath::RadiansToDegrees(Sign * Hop / FMath::Max(T, 150.0)));
            Point = P * FloorPlane - Around * T;
        }
        else
        {
            // There is no room to circle on a lane, nor a circle to follow when she stands on the
            // player, so a side step becomes half a hop back.
            Point = Origin - Dir * (Hop * 0.5);
        }
    }
    else if (Word == EAttackMoveTarget::Far)
    {
        FVector Out;
        if (b3D)
        {
            Out = (P - MoveCenter).GetSafeNormal2D();
        }
        else
        {
            const double DX = P.X - MoveCenter.X;
            Out = FVector(std::fabs(DX) > 1.0 ? FMath::Sign(DX) : (Forward.X >= 0.0 ? 1.0 : -1.0), 0, 0);
        }
        if (Out.IsNearlyZero())
        {
            Out = Forward;
        }
        // Far is the opposite end of the area from the player, seen from the centre. A player at
        // the centre gives no direction, and her own facing is used.
        Point = MoveCenter * FloorPlane - Out * Usable;
        if (!b3D)
        {
            Point.Y = P.Y;
        }
    }
    else if (Word == EAttackMoveTarget::LaneThrough)
    {
        Point = FVector(MoveCenter.X + Usable * LaneSign, Origin.Y, 0);
    }
    else if (Word == EAttackMoveTarget::LaneBack)
    {
        Point = FVector(MoveCenter.X - Usable * LaneSign, Origin.Y, 0);
    }
    else if (Word == EAttackMoveTarget::Center)
    {
        Point = FVector(MoveCenter.X, b3D ? MoveCenter.Y : P.Y, 0);
    }
    else
    {
        // She stops StopShortCm before the player and never backs off to get there: at 400 cm with
        // 150 to spare and a limit of 200 she goes 200, and at 100 cm she stays.
        Point = Origin + Dir * FMath::Min(FMath::Max(T - Move.StopShortCm, 0.0), Limit);
    }

    const FVector Offset = (Point - MoveCenter) * FloorPlane;
    if (MoveRadius > 0.f && Offset.Size() > MoveRadius)
    {
        Point = MoveCenter * FloorPlane + Offset.GetSafeNormal() * MoveRadius;
    }
    // Pulling the point back to the circle can shift it sideways, so the lane is set again after
    // that step.
    if (!b3D)
    {
        Point.Y = P.Y;
    }
    Point.Z = From.Z;
    return Point;
}

// A move that has started reports the target it holds; one still to come is planned from where she
// stands now, so its answer changes with her and the player. An index out of range returns false
// and leaves OutTarget alone.
bool AVordelBoss::GetMoveTarget(int32 MoveIndex, AVordelPlayerCharacter* Player, FVector& OutTarget) const
{
    if (MoveIndex < 0 || MoveIndex >= static_cast<int32>(CurrentAttack.Moves.size()))
    {
        return false;
    }
    const size_t I = static_cast<size_t>(MoveIndex);
    if (I < MoveStates.size() && MoveStates[I].bStarted)
    {
        OutTarget = MoveStates[I].TargetPoint;
    }
    else
    {
        OutTarget = ComputeMoveTarget(CurrentAttack.Moves[I], GetGroundLocation(), Player);
    }
    return true;
}

// Runs the current idle move to its end, waits out a pause, then picks the next by distance. Far
// outside PreferredRange she dashes in, a little outside she hops in, from 0.6 of the range up to
// its edge she circles or leaps over, and closer she backs off. A is the speed gain of the legs:
// at 2 a hop covers twice the distance in half the time and the pause is halved.
void AVordelBoss::HopAround(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const float A = bLegsOut ? FMath::Max(LegsSpeedScale, 0.1f) : 1.f;
    const float Inv = 1.f / A;
    if (bMoving)
    {
        TurnClock += DeltaSeconds;
        if (RunMove(TurnMove, TurnMoveState, TurnClock, Player, DeltaSeconds))
        {
            // The move is marked as over and the pause set before the cue goes out, so a listener
            // finds her idle state settled.
            bMoving = false;
            HopPauseLeft = HopPauseSeconds / A;
            EmitNamedCue("Land");
        }
        return;
    }
    HopPauseLeft -= DeltaSeconds;
    if (!bHopAround || HopPauseLeft > 0.f || AirHeight > 0.f || !Player)
    {
        return;
    }
    const FVector Base = GetGroundLocation();
    const FVector P = Player->GetActorLocation();
    const bool b3D = Player->IsIn3D();
    const float D = static_cast<float>(b3D ? FVector::Dist2D(Base, P) : std::fabs(P.X - Base.X));
    if (D > AggroRange)
    {
        return;
    }

    FAttackMove Move;
    Move.Name = "hop";
    Move.CrouchSeconds = Inv * HopCrouchSeconds;
    Move.DurationSeconds = Inv * (HopSeconds + HopCrouchSeconds);
    Move.HeightCm = HopHeight;
    Move.DistanceCm = A * HopDistance;
    const float R = PreferredRange;
    bool bDash = false;
    bool bLeap = false;
    if (D > R + DashMinGap)
    {
        Move.MoveTarget = EAttackMoveTarget::Toward;
        Move.DistanceCm = DashDistance;
        Move.StopShortCm = R;
        bDash = true;
    }
    else if (D > R + 20.f)
    {
        Move.MoveTarget = EAttackMoveTarget::Toward;
        Move.StopShortCm = R;
    }
    else if (D >= 0.6f * R)
    {
        if (Random01() < LeapChance)
        {
            Move.MoveTarget = EAttackMoveTarget::Past;
            // 0 lifts the limit for Past, and the stop distance then sets the landing: from 350 cm
            // with a range of 400 she travels 750 and comes down 400 behind the player.
            Move.DistanceCm = 0.f;
            Move.StopShortCm = R;
            Move.DurationSeconds = Inv * LeapSeconds;
            Move.HeightCm = LeapHeight;
            bLeap = true;
        }
        else if (b3D)
        {
            Move.MoveTarget = EAttackMoveTarget::Side;
            // The side is kept in seven picks of ten, so she mostly goes on circling the same way.
            if (Random01() < 0.3f)
            {
                SideSign = -SideSign;
            }
            if (Random01() < DashChance)
            {
                Move.DistanceCm = 1.5f * HopDistance;
                bDash = true;
            }
        }
        else
        {
            // On a lane she shuffles about 0.8 of her range instead of circling. With a range of
            // 400 the border is 320: at 350 she edges in toward a gap of 280, at 300 she backs off
            // by 100.
            const float Near = 0.8f * R;
            Move.MoveTarget = D > Near ? EAttackMoveTarget::Toward : EAttackMoveTarget::Away;
            Move.StopShortCm = 0.7f * R;
            Move.DistanceCm = D > Near ? 0.45f * HopDistance : FMath::Max(R - D, 30.f);
            Move.HeightCm = 0.7f * HopHeight;
        }
    }
    else
    {
        Move.MoveTarget = EAttackMoveTarget::Away;
        Move.DistanceCm = FMath::Min(R - D, A * HopDistance);
    }
    if (bDash)
    {
        Move.Name = "dash";
        Move.Streak = true;
        Move.HeightCm = 0.f;
        Move.CrouchSeconds = 0.6f * HopCrouchSeconds;
        // A dash is timed by the distance it will really cover after the area's limits. 600 cm at
        // 2000 cm per second gives 0.3 s; the clamp keeps short ones visible and long ones under
        // 0.45 s, and the crouch is added on top.
        const double Dist = FVector::Dist2D(Base, ComputeMoveTarget(Move, Base, Player));
        Move.DurationSeconds =
            FMath::Clamp(static_cast<float>(Dist) / FMath::Max(A * DashSpeed, 1.f), 0.16f, 0.45f) +
            0.6f * HopCrouchSeconds;
    }
    // The edge of the area can cut a leap short and drop her almost on the player. If the planned
    // landing is nearer than 0.6 of the range, an ordinary hop away takes its place.
    if (bLeap && FVector::Dist2D(P, ComputeMoveTarget(Move, Base, Player)) < 0.6f * R)
    {
        Move.MoveTarget = EAttackMoveTarget::Away;
        Move.DurationSeconds = Inv * HopSeconds;
        Move.DistanceCm = FMath::Max(R - D, 30.f);
        Move.HeightCm = HopHeight;
    }
    TurnMove = Move;
    TurnMoveState = FBossMoveState();
    TurnClock = 0.f;
    bMoving = true;
    bTurning = false;
    ++(bDash ? DashCount : HopCount);
    EmitNamedCue(bDash ? "Dash" : "Hop");
}

// Breaks off an idle move or turn without touching her position. If she was in the air, AirHeight
// remains and Fall can bring her down, since bMoving no longer holds it back.
void AVordelBoss::ResetIdleMove()
{
    bMoving = false;
    bTurning = false;
    TurnClock = 0.f;
    TurnMoveState = FBossMoveState();
}

void AVordelBoss::SetMoveArea(const FVector& Center, float Radius)
{
    // A radius of 0 or less means there is no limit. Clearing the flag marks the centre as one
    // that was set explicitly and not her spawn point.
    MoveCenter = Center;
    MoveRadius = Radius;
    bUseSpawnAsMoveCenter = false;
}

// ---------------------------------------------------------------------------------------------------
// Position, facing and fall

float AVordelBoss::GetAimYaw(const FVector& From, AVordelPlayerCharacter* Player) const
{
    const float Current = static_cast<float>(GetActorRotation().Yaw);
    if (!Player)
    {
        return Current;
    }
    // In 3D the yaw points at the player; in the side view it is either 0 or 180. Closer than 1 cm
    // the present facing decides, so she doesn't flip about when the two overlap.
    const FVector D = (Player->GetActorLocation() - From) * FloorPlane;
    if (Player->IsIn3D())
    {
        return D.SizeSquared() >= 1.0 ? static_cast<float>(D.Rotation().Yaw) : Current;
    }
    if (FMath::Abs(D.X) >= 1.0)
    {
        return D.X >= 0 ? 0.f : 180.f;
    }
    return GetActorForwardVector().X < 0 ? 180.f : 0.f;
}

// A negative MaxDegrees turns her at once. Otherwise the turn is capped in 3D, so from 170 toward
// -170 with a cap of 5 she goes to 175. In the side view a capped turn leaves the yaw as it is,
// because there is no facing between left and right.
void AVordelBoss::TurnToward(AVordelPlayerCharacter* Player, float MaxDegrees)
{
    const double Current = GetActorRotation().Yaw;
    const double Target = GetAimYaw(GetActorLocation(), Player);
    double Yaw = Current;
    if (MaxDegrees < 0.f)
    {
        Yaw = Target;
    }
    else if (Player && Player->IsIn3D())
    {
        const double Delta = FRotator::NormalizeAxis(Target - Current);
        Yaw =
            Current + FMath::Clamp(Delta, -static_cast<double>(MaxDegrees), static_cast<double>(MaxDegrees));
    }
    SetActorRotation(FRotator(0, Yaw, 0));
}

// Slides her onto the player's lane in the side view and, with bKeepGap, pushes her out to
// LaneMinGap along it. Each axis moves by at most one step, and when neither would change by more
// than 0.01 cm the actor is not moved at all.
void AVordelBoss::FollowLane(AVordelPlayerCharacter* Player, float DeltaSeconds, float Speed, bool bKeepGap)
{
    if (!Player)
    {
        return;
    }
    const double Step = DeltaSeconds * Speed;
    const FVector Here = GetActorLocation();
    const FVector There = Player->GetActorLocation();
    FVector Next = Here;
    if (FMath::Square(There.Y - Here.Y) >= 1e-8)
    {
        Next.Y = Here.Y + FMath::Clamp(There.Y - Here.Y, -Step, Step);
    }
    if (bKeepGap && FMath::Abs(Here.X - There.X) < LaneMinGap)
    {
        const double Gap = Here.X - There.X;
        // She is pushed out on the side where she already stands. Almost on top of the player, she
        // goes backward from her facing, and if that has no X part either, to the positive side.
        double Side = FMath::Abs(Gap) > 1.0 ? FMath::Sign(Gap) : -FMath::Sign(GetActorForwardVector().X);
        Side = Side == 0 ? 1.0 : Side;
        const double TargetX = There.X + LaneMinGap * Side;
        Next.X = Here.X + FMath::Clamp(TargetX - Here.X, -Step, Step);
    }
    if (FMath::Abs(Next.X - Here.X) <= 0.01 && FMath::Abs(Next.Y - Here.Y) <= 0.01)
    {
        return;
    }
    if (AirHeight < 0.f)
    {
        // A negative AirHeight means she is below her standing height, so taking it off lifts her
        // back by just that amount.
        Next.Z -= AirHeight;
        AirHeight = 0.f;
    }
    SetActorLocation(Next);
}

FVector AVordelBoss::ClampToMoveArea(const FVector& Location) const
{
    const FVector Offset = (Location - MoveCenter) * FloorPlane;
    if (MoveRadius <= 0.f || Offset.Size() <= MoveRadius)
    {
        return Location;
    }
    const FVector OnCircle = MoveCenter + Offset.GetSafeNormal() * MoveRadius;
    // Only X and Y come from the circle, so a point in the air keeps its height.
    return FVector(OnCircle.X, OnCircle.Y, Location.Z);
}

// Only X and Y of GroundPoint count; the height follows from her own location. At Z 290 with an
// AirHeight of 200, a new height of 50 puts her at 140. Negative heights become 0.
void AVordelBoss::SetAirHeight(const FVector& GroundPoint, float Height)
{
    const float NewHeight = FMath::Max(Height, 0.f);
    const FVector Location = GetActorLocation();
    SetActorLocation(FVector(GroundPoint.X, GroundPoint.Y, Location.Z - AirHeight + NewHeight));
    AirHeight = NewHeight;
}

void AVordelBoss::Fall(float DeltaSeconds)
{
    // Floating holds her up only during windup and active, so she sinks once the row leaves those
    // states even if bFloating is still set. A running move also blocks the fall, because it sets
    // the height itself.
    const bool bHeldUp = bFloating && (GetState() == EBossState::Windup || GetState() == EBossState::Active);
    if (AirHeight <= 0.f || IsMoving() || bHeldUp)
    {
        return;
    }
    SetAirHeight(GetGroundLocation(), FMath::Max(AirHeight - DeltaSeconds * FallSpeed, 0.f));
}

void AVordelBoss::FloatOnWater(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    // This part runs once per float. The flag is set before the cues go out, and a countdown of 0
    // makes the tide cue sound on this same tick and then every 1.4 s.
    if (!bFloatStarted)
    {
        bFloatStarted = true;
        SpecialPose = "Float";
        FloatClock = 0.f;
        TideCueCountdown = 0.f;
        EmitCue("Vordel.B23.Jump");
        EmitCue("Vordel.B23.Open");
    }
    FloatClock += DeltaSeconds;
    TideCueCountdown -= DeltaSeconds;
    if (TideCueCountdown <= 0.f)
    {
        TideCueCountdown = 1.4f;
        EmitCue("Vordel.Tide.Float");
    }
    bFloating = true;

    const float Drift = bStillWater ? 0.f : WaterDriftCmPerSec;
    // The drift adds a small step each tick whose X and Y swing at different rates, so she wanders
    // instead of tracing a plain circle. Still water drops the drift, while the area's edge still
    // holds her.
    FVector Offset =
        (GetActorLocation() - MoveCenter) * FloorPlane +
        FVector(std::cos(0.9f * FloatClock), std::sin(1.3f * FloatClock), 0) * DeltaSeconds * Drift;
    if (MoveRadius > 0.f && Offset.Size() > MoveRadius)
    {
        Offset = Offset.GetSafeNormal() * MoveRadius;
    }
    // The rise covers a share of the gap that is left, so it slows near the top: at a rate of 2
    // and ticks of 0.1 s she climbs from 0 toward 300 by 60, then by 48. A rate of 0 or less puts
    // her at full height at once.
    const float Rise = WaterRiseRate > 0.f ? FMath::Clamp(WaterRiseRate * DeltaSeconds, 0.f, 1.f) : 1.f;
    const float Height = AirHeight + (WaterFloatHeightCm - AirHeight) * Rise;
    SetAirHeight(MoveCenter + Offset, Height);
    TurnToward(Player, AimTurnRate * DeltaSeconds);
}

FVector AVordelBoss::GetGroundLocation() const
{
    return GetActorLocation() - FVector(0, 0, AirHeight);
}

float AVordelBoss::GetGroundHeight() const
{
    // The actor's location is the middle of her capsule, so half its scaled height comes off as
    // well: Z 290 with 200 of air and a half height of 90 gives a floor at 0.
    const double Half =
        Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z : 0.0;
    return static_cast<float>(GetActorLocation().Z - AirHeight - Half);
}

bool AVordelBoss::IsMoving() const
{
    if (bMoving)
    {
        return true;
    }
    // Outside windup and active the move states don't count, so a move that was cut off halfway
    // can't keep Fall from working in later states.
    if (GetState() != EBossState::Windup && GetState() != EBossState::Active)
    {
        return false;
    }
    for (const FBossMoveState& Move : MoveStates)
    {
        if (Move.bStarted && !Move.bDone)
        {
            return true;
        }
    }
    return false;
}

void AVordelBoss::Flinch(const FVector& Direction, float Strength)
{
    FlinchStrength = Strength;
    FlinchTime = GetWorldSeconds();
    const FVector Along = Direction * FloorPlane;
    // A blow from straight above or below has no direction on the floor, so she is pushed backward
    // from her facing.
    FlinchDirection = Along.Size() < 0.01 ? -FlatForward(this) : Along.GetSafeNormal();
}

float AVordelBoss::GetFlinch(FVector& OutDirection) const
{
    OutDirection = FlinchDirection;
    if (FlinchSeconds <= 0.f)
    {
        return 0.f;
    }
    const float P = (GetWorldSeconds() - FlinchTime) / FlinchSeconds;
    if (P < 0.f || P >= 1.f)
    {
        return 0.f;
    }
    // The push grows to full over the first tenth of the time and then dies away with the square
    // of what is left: at strength 1 it is about 0.45 at P = 0.05 and 0.25 at P = 0.5. The
    // direction is handed out even when the strength is 0.
    return FMath::Min(10.f * P, 1.f) * FlinchStrength * FMath::Square(1.f - P);
}

float AVordelBoss::GetSquashWeight() const
{
    const float T = GetWorldSeconds() - LastLandTime;
    float Landing = 0.f;
    if (LandSeconds > 0.f && T >= 0.f && T < LandSeconds)
    {
        Landing = FMath::Square(1.f - T / LandSeconds);
    }
    // The stronger of crouch and landing wins, so a hop that starts during a landing doesn't
    // squash her twice over. The landing part starts at 1 and with a LandSeconds of 0.2 has
    // dropped to 0.25 after 0.1 s.
    return FMath::Max(CrouchWeight, Landing);
}
