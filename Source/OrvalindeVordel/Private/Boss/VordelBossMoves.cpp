// The boss's row timeline (cues, lines, snaps, moves, hazards, the thrown top, the glint and the hit
// windows), her moves and idle footwork, the shell shield and the time hold, her frame update and how
// her body and weapons show what she is doing.
#include "Boss/VordelBoss.h"

#include "Arena/VordelArenaHazards.h"
#include "Arena/VordelBossFight.h"
#include "Audio/VordelAudio.h"
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBossSprite.h"
#include "Boss/VordelBroodCrab.h"
#include "Core/ConsoleVariables.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/ShapeComponents.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/VordelDialogue.h"
#include "Visuals/VordelVfx.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Row data names kinds, shapes, targets and arcs as text, and every such test in this file goes
// through here, so "Ring" and "ring" pick the same branch.
bool Same(const std::string& A, const std::string& B)
{
    return Str::EqualsIgnoreCase(A, B);
}

// 3x² − 2x³ on [0, 1], flat outside.
float Smooth(float X)
{
    // Without the clamp the cubic turns back outside its range: an input of 1.5 would give 2.25 ×
    // 0 = 0 instead of 1. Callers rely on this and pass values such as (U - 0.25) / 0.75 that
    // start below zero or run past one.
    const float T = FMath::Clamp(X, 0.f, 1.f);
    return T * T * (3.f - 2.f * T);
}

// Drops the height, so that distances, pushes and directions are measured on the floor and a jump
// or a difference in capsule size does not change them.
FVector Flat(const FVector& V)
{
    return FVector(V.X, V.Y, 0);
}

FVector TurnYaw(const FVector& V, double Degrees)
{
    return FRotator(0, Degrees, 0).RotateVector(V);
}

// The actor's forward axis in the floor plane, or Fallback when it has none.
FVector FlatForwardOf(const AActor* Actor, const FVector& Fallback)
{
    const FVector Forward = Flat(Actor->GetActorForwardVector());
    return Forward.Size() > 1e-6 ? Forward.GetSafeNormal() : Fallback;
}

// Rings are set apart because they keep growing after the strike itself: they neither stop her
// steering in TickHits nor colour her body in UpdateWeapons, and they are tested as a moving band.
bool IsRing(const FAttackHit& Hit)
{
    return Same(Hit.Shape, "Ring");
}

// The two states in which the row clock, the moves and the hit slots are driven. Recovery, stagger
// and death are outside, so effects tied to the row stop as soon as the state leaves these two.
bool IsAttacking(EBossState State)
{
    return State == EBossState::Windup || State == EBossState::Active;
}

bool IsSwitching(const AVordelPlayerCharacter* Player)
{
    return Player && Player->Reality && Player->Reality->bSwitching;
}

double DistanceToSegment(const FVector& Point, const FVector& A, const FVector& B)
{
    const FVector AB = B - A;
    const double Length2 = AB.SizeSquared();
    const double T =
        Length2 > 1e-12 ? FMath::Clamp(FVector::DotProduct(Point - A, AB) / Length2, 0.0, 1.0) : 0.0;
    return FVector::Dist(Point, A + AB * T);
}

// Turns Current toward Target by Speed × DeltaSeconds of the remaining way, along the short way round.
FRotator InterpRotator(const FRotator& Current, const FRotator& Target, float DeltaSeconds, float Speed)
{
    // At speed 9 and a frame of 1/60 s this is 0.15 of the remaining way. A frame longer than 1/9
    // s is held to 1, so a hitch lands on the target and does not swing past it.
    const double Alpha = FMath::Clamp(static_cast<double>(DeltaSeconds) * Speed, 0.0, 1.0);
    // The difference is brought into the half-turn range before it is scaled: from yaw 350 to yaw
    // 10 it turns by +20, not by -340.
    const FRotator Delta((Target - Current).GetNormalized());
    return Current + Delta * Alpha;
}

// The fractions of the viewport (X right, Y down) at which the player's camera sees Location.
bool ProjectToScreen(const UObject* Context, const FVector& Location, FVector2D& OutFraction)
{
    APlayerController* Controller = UGameplayStatics::GetPlayerController(Context, 0);
    APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    FVector2D Size;
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Size);
    }
    // Without a camera or a viewport of at least one pixel there is nothing to project on, and the
    // aspect ratio below would divide by zero.
    if (!Camera || Size.X < 1.0 || Size.Y < 1.0)
    {
        return false;
    }
    const FMinimalViewInfo& View = Camera->GetCameraCacheView();
    const FVector Local = View.Rotation.UnrotateVector(Location - View.Location);
    // The field of view is horizontal here; the vertical share is derived from it below through
    // the aspect ratio. The clamp keeps the tangent above zero and finite.
    const double TanHalf = std::tan(FMath::DegreesToRadians(FMath::Clamp(View.FOV, 1.f, 179.f) * 0.5));
    // A point at or behind the camera plane would divide by zero or come out mirrored, so it
    // counts as not seen.
    if (Local.X <= 1e-3)
    {
        return false;
    }
    // With a 90 degree view the half tangent is 1. A point at local (100, 50, 25) in a 1600 × 900
    // viewport gives X = 0.5 and Y = 0.25 × 1.78 = 0.44, hence the fractions 0.75 and 0.28. Y is
    // subtracted because local Z points up while the fraction runs down the screen. OutFraction is
    // written even when the point lies off screen and false is returned.
    const double X = Local.Y / (Local.X * TanHalf);
    const double Y = Local.Z / (Local.X * TanHalf) * (Size.X / Size.Y);
    OutFraction = FVector2D(0.5 * (1.0 + X), 0.5 * (1.0 - Y));
    return OutFraction.X >= 0.0 && OutFraction.X <= 1.0 && OutFraction.Y >= 0.0 && OutFraction.Y <= 1.0;
}

// The attack camera as the reality component holds it: a type of its own, so that the boss can tell
// its hook from a scene's view override and never clears one it did not bind.
struct FVordelAttackCameraHook
{
    TWeakObjectPtr<AVordelBoss> Boss;
    // Only compared, never followed: the weak pointer reads null while the boss ends its play.
    const void* BoundBy = nullptr;

    void operator()(FVector& Location, FRotator& Rotation, float& FieldOfView) const
    {
        // Once the boss is gone the hook leaves location, rotation and field of view as they came
        // in.
        if (AVordelBoss* Owner = Boss.Get())
        {
            Owner->ApplyAttackCamera(Location, Rotation, FieldOfView);
        }
    }
};

bool IsHookOf(const URealityComponent* Reality, const AVordelBoss* Boss)
{
    // The typed target lookup gives null when the override holds some other callable, which is how
    // a scene's override is recognised. BoundBy then tells this boss's hook from that of another
    // boss.
    const FVordelAttackCameraHook* Hook =
        Reality ? Reality->ViewOverride.target<FVordelAttackCameraHook>() : nullptr;
    return Hook && Hook->BoundBy == Boss;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Frame update

void AVordelBoss::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    AVordelPlayerCharacter* Player = GetPlayer();
    // Cleared every frame and set again by RunMove while a move is in its crouch, so the crouch
    // ends by itself when no move runs.
    CrouchWeight = 0.f;
    if (Player)
    {
        // Runs before the gates below, because it can end the pending switch, and the row then
        // continues in this same frame.
        TickForceReality(Player, DeltaSeconds);
        // A turn runs in place of the state update: StateSeconds, the state logic and the thrown
        // top wait until it ends. If she has left the attack states meanwhile, the turn is dropped
        // without running.
        if (bTurning && !IsSwitching(Player))
        {
            TurnClock += DeltaSeconds;
            if (!IsAttacking(State) || RunMove(TurnMove, TurnMoveState, TurnClock, Player, DeltaSeconds))
            {
                bMoving = false;
                bTurning = false;
            }
        }
        // Row time stands still during a reality switch, while a forced one is pending and during
        // a turn, so no hit window can pass while the view is changing. A turn that ended just
        // above lets the state update run at once.
        if (!IsSwitching(Player) && !bForceRealityPending && !bTurning)
        {
            StateSeconds += DeltaSeconds;
            UpdateState(Player, DeltaSeconds);
            TickUmbrellaTop(Player, DeltaSeconds);
        }
        // Lane following runs in a settled side view, and also before the view has changed while a
        // forced switch to side view is pending.
        const bool bSideView = Player->Reality && Player->Reality->GetMode() == ERealityMode::Side2D;
        if (!bHarmless && State != EBossState::Dead &&
            ((bForceRealityPending && !bForceTo3D) || (bSideView && !IsSwitching(Player))))
        {
            FollowLane(Player, DeltaSeconds, LaneAlignSpeed, false);
        }
    }
    // A move that ended above the floor sets bEndedAirborne, which holds her up between two moves
    // of a row, for example between a Rise and a later Fall. The next move clears it, and leaving
    // the attack states lets Fall act again.
    if (!(IsAttacking(State) && bEndedAirborne))
    {
        Fall(DeltaSeconds);
    }
    // Placed after the state update so that the camera window is compared with this frame's
    // RowClock. It is also called without a player, so that CameraBlend still runs down.
    UpdateAttackCamera(Player, DeltaSeconds);
    if (Player && !bHarmless && State != EBossState::Dead)
    {
        CheckPlayerLow(Player);
    }
    // Last, because colours, swings, thrown meshes and warnings are read from the clock, slots and
    // positions settled above.
    UpdateWeapons();
}

void AVordelBoss::TickForceReality(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    if (!bForceRealityPending)
    {
        return;
    }
    ForceRealityClock += DeltaSeconds;
    URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    // The pending switch is given up when there is no reality component, when she leaves the
    // attack states or when it takes too long. Tick holds the row back while it is pending, so
    // without this way out a refused switch could stall her.
    if (!Reality || !IsAttacking(State) || ForceRealityClock > ForceRealityTimeoutSeconds)
    {
        bForceRealityPending = false;
        return;
    }
    const ERealityMode Wanted = bForceTo3D ? ERealityMode::FirstPerson3D : ERealityMode::Side2D;
    if (Reality->GetMode() != Wanted)
    {
        // Asked again on every frame until RequestMode accepts, and DreamShift goes with the
        // accepted request only. The pending flag stays set until the wanted mode is reached and
        // the switch has finished.
        if (!Reality->bSwitching && Reality->RequestMode(Wanted))
        {
            DreamShift();
        }
    }
    else if (!Reality->bSwitching)
    {
        bForceRealityPending = false;
    }
}

void AVordelBoss::UpdateAttackCamera(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const FAttackTiming& Row = CurrentAttack;
    // A row without any of these settings leaves the camera alone. The time window below includes
    // its start and excludes its end.
    const bool bHasCamera =
        Row.CameraWiden > 0.f || Row.CameraLowCm > 0.f || Row.CameraTiltDegrees > 0.f || Row.CameraShoulder;
    const bool bWant = Player && IsAttacking(State) && bHasCamera && RowClock >= Row.CameraFromSeconds &&
                       RowClock < Row.CameraToSeconds;
    // At 2.2 per second the full blend takes about 0.45 s either way. Stepping the current value
    // means that a window closed halfway through blends back from where it stands.
    const float Step = 2.2f * DeltaSeconds;
    CameraBlend = bWant ? FMath::Min(CameraBlend + Step, 1.f) : FMath::Max(CameraBlend - Step, 0.f);
    URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    if (!Reality)
    {
        return;
    }
    // Checked before the binding logic. If the flag stayed set after another owner had replaced
    // the hook, the release further down would clear an override that is not hers.
    if (bCameraHookBound && !IsHookOf(CameraHookOwner.Get(), this))
    {
        // A scene took the view over meanwhile; its override stays.
        bCameraHookBound = false;
        CameraHookOwner = nullptr;
    }
    // Binds into an empty override only and tries again on later frames while the blend is above
    // zero. The hook stays bound after the window closes until the blend has run out, so the view
    // glides back.
    if (CameraBlend > 0.f && !bCameraHookBound && !Reality->ViewOverride)
    {
        Reality->ViewOverride = FVordelAttackCameraHook{TWeakObjectPtr<AVordelBoss>(this), this};
        CameraHookOwner = Reality;
        bCameraHookBound = true;
    }
    else if (CameraBlend <= 0.f && bCameraHookBound)
    {
        Reality->ViewOverride = nullptr;
        CameraHookOwner = nullptr;
        bCameraHookBound = false;
    }

    const bool bFirstPerson3D = Reality->GetMode() == ERealityMode::FirstPerson3D;
    bool bShoulder = false;
    if (bWant && bFirstPerson3D && !Reality->bSwitching)
    {
        // The player's own setting is saved on the first frame only. Saving it again on the next
        // frame would store the forced value, and the restore would then leave third person on.
        if (!bForcedThirdPerson)
        {
            SavedThirdPerson = Reality->bThirdPerson;
            Reality->bThirdPerson = true;
            bForcedThirdPerson = true;
        }
        bShoulder = true;
    }
    else if (!bWant && bForcedThirdPerson)
    {
        Reality->bThirdPerson = SavedThirdPerson;
        bForcedThirdPerson = false;
    }

    // A row that asks for first person gives way while third person is forced, since both borrow
    // the same bThirdPerson flag.
    const bool bWantFirstPerson =
        IsAttacking(State) && Same(Row.Camera, "FirstPerson") && bFirstPerson3D && !bForcedThirdPerson;
    if (!bWantFirstPerson)
    {
        if (bForcedFirstPerson)
        {
            Reality->bThirdPerson = SavedFirstPerson;
            bForcedFirstPerson = false;
        }
    }
    else if (!bForcedFirstPerson)
    {
        // Despite its name this holds the previous value of bThirdPerson, ready to be put back
        // when the row no longer wants first person.
        SavedFirstPerson = Reality->bThirdPerson;
        Reality->bThirdPerson = false;
        bForcedFirstPerson = true;
    }

    // Player cannot be null here: Reality was taken from it, and a missing Reality has already
    // returned.
    AController* Controller = Player->GetController();
    const FVector ToBoss = Flat(GetActorLocation() - Player->GetActorLocation());
    // Two bodies on the same spot give no direction to turn to, so the control rotation is left
    // alone then.
    if (bShoulder && Row.CameraShoulder && Controller && ToBoss.Size() > 0.0001)
    {
        const FRotator Target(8, ToBoss.Rotation().Yaw, 0);
        Controller->SetControlRotation(
            InterpRotator(Controller->GetControlRotation(), Target, DeltaSeconds, 9.f));
    }
}

void AVordelBoss::ReleaseAttackCamera()
{
    // Ends the attack camera at once, without blending out. The component that took the hook is
    // preferred over the current player's, because the two may differ by now.
    URealityComponent* Reality = CameraHookOwner.Get();
    if (!Reality)
    {
        const AVordelPlayerCharacter* Player = GetPlayer();
        Reality = Player ? Player->Reality.Get() : nullptr;
    }
    // Her own hook is the only one cleared; an override that a scene has put in meanwhile stays.
    if (Reality && IsHookOf(Reality, this))
    {
        Reality->ViewOverride = nullptr;
    }
    if (Reality && bForcedThirdPerson)
    {
        Reality->bThirdPerson = SavedThirdPerson;
    }
    if (Reality && bForcedFirstPerson)
    {
        Reality->bThirdPerson = SavedFirstPerson;
    }
    bForcedThirdPerson = false;
    bForcedFirstPerson = false;
    bCameraHookBound = false;
    CameraHookOwner = nullptr;
    CameraBlend = 0.f;
}

void AVordelBoss::SetLegsOut(bool bOut)
{
    // UpdateAttack calls this on every frame after LegsOutSeconds, so an unchanged value must
    // return here or the time stamp, log line and cue would repeat. Taking the legs back in makes
    // no cue.
    if (bOut == bLegsOut)
    {
        return;
    }
    bLegsOut = bOut;
    if (bOut)
    {
        LegsOutTime = GetWorldSeconds();
        UE_LOG(LogVordel, Log, "%s: the legs come out", GetName().c_str());
        EmitNamedCue("LegsOut");
    }
}

bool AVordelBoss::TryLegsOut()
{
    // Due once health is at or below the fraction: with 1000 MaxHP and 0.5 that is 500 or less. A
    // fraction of zero or below turns the change off. While staggered or in the air she waits for
    // a later call.
    if (bLegsOut || LegsOutHealthFraction <= 0.f || Health > LegsOutHealthFraction * MaxHP || IsStaggered() ||
        AirHeight > 0.f)
    {
        return false;
    }
    FAttackTiming Row;
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    // A legs-out row that already ended without the legs is not run again: the legs simply come out.
    if (!bLegsOutTried && Data && Data->FindAttack(LegsOutAttackID, Row))
    {
        StartAttack(Row);
        // True means that a row has started and the caller must not pick another. When the legs
        // come out without a row the answer is false and she is free to act.
        return true;
    }
    SetLegsOut(true);
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Attack runner

bool AVordelBoss::IsRowStillRunning(int32 Serial) const
{
    // Both halves are needed. The serial detects that a listener has started another row, which is
    // also an attack state; the state detects a stagger or death that leaves the serial as it was.
    return AttackCount == Serial && IsAttacking(State);
}

bool AVordelBoss::StartAttackById(const std::string& AttackID)
{
    // A request from outside cannot cut into a running attack, a stagger or death. Rows of kind
    // "Ending" are refused as well and end in the same warning as an unknown name.
    if (State != EBossState::Idle && State != EBossState::Recovery)
    {
        return false;
    }
    FAttackTiming Row;
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (Data && Data->FindAttack(AttackID, Row) && !Same(Row.Kind, "Ending"))
    {
        StartAttack(Row);
        return true;
    }
    UE_LOG(LogVordel, Warning, "%s: %s is not an attack in the data file", GetName().c_str(),
           AttackID.c_str());
    return false;
}

void AVordelBoss::UpdateAttack(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const int32 Serial = AttackCount;
    // This is a reference to the running row, so after a listener has started another attack it
    // would read the new row. That is why each step that can emit a cue is followed by
    // IsRowStillRunning with the serial taken above.
    const FAttackTiming& Row = CurrentAttack;

    // Time-hold gate: the clock stands still while the player is held.
    bool bStartHold = false;
    float NewClock = RowClock + DeltaSeconds;
    if (Same(Row.Kind, "TimeHold") && !bHoldDone && !Row.Hits.empty())
    {
        if (bTimeHold)
        {
            HoldSeconds += DeltaSeconds;
            // A downed player or too long a hold ends it as not broken. The clock moves again from
            // the next frame, because bHoldDone keeps this gate shut for the rest of the row.
            if (Player->IsHealthDown() || HoldSeconds >= Row.HoldMaxSeconds)
            {
                EndTimeHold(false);
            }
            return;
        }
        // With the first hit at 2.0 s and HoldBeforeImpactSeconds of 0.3 the clock stops at 1.7. A
        // lead longer than the time to the hit is held at zero.
        const float HoldAt = FMath::Max(Row.Hits[0].TimeSeconds - Row.HoldBeforeImpactSeconds, 0.f);
        if (NewClock >= HoldAt)
        {
            if (Player->IsHealthDown())
            {
                bHoldDone = true;
            }
            else
            {
                // The clock is pinned to the exact hold time whatever the frame length, so a long
                // frame cannot carry it past the impact. The cues, moves and hits due up to this
                // time still run below before the hold starts.
                NewClock = HoldAt;
                bStartHold = true;
            }
        }
    }
    RowClock = NewClock;

    // Reality snap.
    if (!bSnapDone && !Row.SnapReality.empty() && RowClock >= Row.SnapSeconds)
    {
        // Marked done even when bForceReality is off, so the snap gets one chance per row.
        bSnapDone = true;
        if (bForceReality)
        {
            bForceTo3D = !Same(Row.SnapReality, "Side2D");
            if (Row.SnapCut)
            {
                // Taken before the mode changes, because the projection uses the view that the
                // player's camera holds at this moment.
                FindCutLine();
                if (Player->Reality)
                {
                    Player->Reality->SetModeImmediate(bForceTo3D ? ERealityMode::FirstPerson3D
                                                                 : ERealityMode::Side2D);
                }
                const bool bInCameraWindow =
                    RowClock >= Row.CameraFromSeconds && RowClock < Row.CameraToSeconds;
                DreamShift();
                if (!IsRowStillRunning(Serial))
                {
                    return;
                }
                if (bInCameraWindow)
                {
                    // A cut has no way in, so the attack camera starts at full weight instead of
                    // blending over the first half second.
                    CameraBlend = 1.f;
                }
            }
            else
            {
                // The soft variant only leaves a request. TickForceReality carries it out from the
                // next frame, and Tick stops the row until the new mode has settled.
                bForceRealityPending = true;
                ForceRealityClock = 0.f;
            }
        }
    }

    EmitDueCues();
    if (!IsRowStillRunning(Serial))
    {
        return;
    }
    SayAttackLine();

    // The crab legs' reality flicker: the last switch always lands in 3D.
    if (bForceReality && Same(Row.AttackID, LegsOutAttackID))
    {
        const int32 Count = static_cast<int32>(LegsFlickerSeconds.size());
        // A loop, because one long frame can pass several switch times; they then run in order.
        // With four entries the modes are Side2D, 3D, Side2D, 3D, since the number still to come
        // (3, 2, 1, 0) decides.
        while (LegsFlickerIndex >= 0 && LegsFlickerIndex < Count &&
               RowClock >= LegsFlickerSeconds[static_cast<size_t>(LegsFlickerIndex)])
        {
            const int32 StillToCome = Count - LegsFlickerIndex - 1;
            const ERealityMode Mode =
                StillToCome % 2 == 0 ? ERealityMode::FirstPerson3D : ERealityMode::Side2D;
            // Advanced before anything that can reach a listener, so an entry cannot run twice.
            ++LegsFlickerIndex;
            URealityComponent* Reality = Player->Reality.Get();
            if (Reality && (Reality->GetMode() != Mode || Reality->bSwitching))
            {
                Reality->SetModeImmediate(Mode);
            }
            if (StillToCome > 0)
            {
                if (UVordelAudio* Audio = UVordelAudio::Get(this))
                {
                    Audio->PlayCue(this, "breakout_crack_single");
                }
            }
            else
            {
                DreamShift();
                if (!IsRowStillRunning(Serial))
                {
                    return;
                }
            }
        }
    }

    // A negative time means that the row does not bring the legs out.
    if (Row.LegsOutSeconds >= 0.f && RowClock >= Row.LegsOutSeconds)
    {
        SetLegsOut(true);
    }
    TickMoves(Player, DeltaSeconds);
    if (!IsRowStillRunning(Serial))
    {
        return;
    }

    if (!bTimedHazardDone && !Row.Hazard.empty() && RowClock >= Row.HazardSeconds)
    {
        // Set before the request: an arena that refuses is not asked again in this row, and the
        // start cue goes out only when the hazard was accepted.
        bTimedHazardDone = true;
        if (RequestHazard(Row.Hazard))
        {
            EmitEventCue("HazardStart");
        }
    }

    if (Row.Top.Enabled)
    {
        if (!bTopLaunched && RowClock >= Row.Top.StartSeconds)
        {
            bTopLaunched = true;
            LaunchUmbrellaTop(Player);
        }
        // She keeps facing the player for as long as the top is out, whichever hit window is open.
        if (UmbrellaTopFlight.Phase != 0)
        {
            TurnToward(Player, AimTurnRate * DeltaSeconds);
        }
    }

    UpdateGlintTarget();
    if (!IsRowStillRunning(Serial))
    {
        return;
    }
    const bool bAwaiting = TickHits(Player, DeltaSeconds);
    if (!IsRowStillRunning(Serial))
    {
        return;
    }

    // The hold begins after everything due at the pinned clock has run, and the return keeps the
    // state from moving on in the same frame.
    if (bStartHold)
    {
        StartTimeHold(Player);
        return;
    }
    // A row without hits turns active at the end of its wind-up, the others at the time of their
    // first hit.
    const float FirstHitTime = Row.Hits.empty() ? Row.WindupSeconds : Row.Hits[0].TimeSeconds;
    if (State == EBossState::Windup && RowClock >= FirstHitTime)
    {
        SetState(EBossState::Active);
    }
    // The end waits for a hit that the player's combat component has yet to answer and for the
    // thrown top to be gone. Ending earlier would leave either without its row.
    if (RowClock >= RowLength && !bAwaiting && UmbrellaTopFlight.Phase == 0)
    {
        EndActive();
    }
}

void AVordelBoss::UpdateHazardRow(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const int32 Serial = AttackCount;
    const FAttackTiming& Row = CurrentAttack;
    RowClock += DeltaSeconds;
    EmitDueCues();
    if (!IsRowStillRunning(Serial))
    {
        return;
    }
    UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    if (State == EBossState::Windup)
    {
        if (RowClock < Row.WindupSeconds)
        {
            return;
        }
        // The arena is asked once, at the end of the wind-up. If it accepts, she turns active and
        // waits for the hazard; if not, the fallback row takes over.
        if (Hazards && Hazards->Request(FName(Row.Hazard), this))
        {
            UE_LOG(LogVordel, Log, "%s calls the arena's %s", GetName().c_str(), Row.Hazard.c_str());
            CurrentHazard = Row.Hazard;
            HazardElapsed = 0.f;
            SetState(EBossState::Active);
            // Copied before the cue, because Row refers to CurrentAttack and a listener may
            // replace that. The fallback name below is copied for the same reason.
            const std::string Line = Row.Line;
            EmitEventCue("HazardStart");
            if (IsRowStillRunning(Serial) && !Line.empty())
            {
                Speak(FName(Line), false);
            }
            return;
        }
        UE_LOG(LogVordel, Log, "%s: the arena has no %s now; %s instead", GetName().c_str(),
               Row.Hazard.c_str(), Row.FallbackAttackID.c_str());
        const std::string FallbackID = Row.FallbackAttackID;
        EmitEventCue("HazardFallback");
        if (!IsRowStillRunning(Serial))
        {
            return;
        }
        FAttackTiming Fallback;
        UVordelAttackData* Data = UVordelAttackData::Get(this);
        // A fallback that is itself a hazard row is refused, so two such rows cannot hand over to
        // each other without end. She then goes to recovery.
        if (!FallbackID.empty() && Data && Data->FindAttack(FallbackID, Fallback) &&
            !Same(Fallback.Kind, "Hazard"))
        {
            StartAttack(Fallback);
        }
        else
        {
            SetState(EBossState::Recovery);
        }
        return;
    }

    // HazardElapsed counts from the start of the current hazard and is set back to zero when the
    // follow-on hazard starts, so the grace period and the time limit apply to each of the two.
    HazardElapsed += DeltaSeconds;
    const bool bBusy = Hazards && Hazards->Query();
    // The first half second counts as busy, so a hazard that waits for the claws is not taken as over.
    if (HazardElapsed > 0.5f || bBusy)
    {
        if (bBusy && std::any_of(WaterHazards.begin(), WaterHazards.end(),
                                 [this](const std::string& Name) { return Same(Name, CurrentHazard); }))
        {
            FloatOnWater(Player, DeltaSeconds);
        }
        // The second hazard is tried once, as soon as the first is over. If the arena refuses it,
        // control falls through to the end check below in the same frame.
        if (!bBusy && !bHazardThenDone && !Row.HazardThen.empty())
        {
            bHazardThenDone = true;
            const std::string Then = Row.HazardThen;
            if (RequestHazard(Then))
            {
                CurrentHazard = Then;
                HazardElapsed = 0.f;
                EmitEventCue("HazardThen");
                return;
            }
        }
    }
    // Either the arena has gone quiet after the grace period or the time limit is reached. The
    // limit ends her part even if the arena still reports busy.
    if ((HazardElapsed > 0.5f && !bBusy) || HazardElapsed >= Row.HazardMaxSeconds)
    {
        EmitEventCue("HazardEnd");
        if (IsRowStillRunning(Serial) && !StartFollowUp())
        {
            SetState(EBossState::Recovery);
        }
    }
}

void AVordelBoss::UpdateFalseVictory()
{
    // RowClock is read here but not advanced. The frame time for the moves is taken from the world
    // and scaled by this actor's own time dilation, or is zero without a world.
    EmitDueCues();
    const UWorld* World = GetWorld();
    TickMoves(GetPlayer(), World ? World->GetDeltaSeconds() * CustomTimeDilation : 0.f);
}

void AVordelBoss::EmitDueCues()
{
    // Stops at the first cue that is not yet due, so the cues must be listed by rising time; an
    // early cue behind a late one would wait for it. A long frame sends all those it has passed.
    while (NextCueIndex >= 0 && NextCueIndex < static_cast<int32>(CurrentAttack.Cues.size()) &&
           RowClock >= CurrentAttack.Cues[static_cast<size_t>(NextCueIndex)].TimeSeconds)
    {
        // The text is copied and the index moved on before the cue goes out. A listener may start
        // another row, which replaces the list being read.
        const std::string Cue = CurrentAttack.Cues[static_cast<size_t>(NextCueIndex)].Cue;
        ++NextCueIndex;
        EmitCueString(Cue);
    }
}

void AVordelBoss::SayAttackLine()
{
    if (!bLineSaid && !CurrentAttack.Line.empty() && RowClock >= CurrentAttack.LineSeconds)
    {
        bLineSaid = true;
        Speak(FName(CurrentAttack.Line), false);
    }
}

void AVordelBoss::UpdateGlintTarget()
{
    if (!GlintTarget)
    {
        return;
    }
    const FAttackTiming& Row = CurrentAttack;
    // The glint shows inside a window that excludes its end, in rows with a reflection lead and
    // until it has been struck. Any of these turning false hides it on the next update.
    const bool bShow = Row.ReflectionLeadSeconds > 0.f && !bGlintStruck &&
                       Row.GlintStartSeconds <= RowClock && RowClock < Row.GlintEndSeconds;
    if (bShow)
    {
        // Placed again on every shown frame, ahead of her and 40 above the floor, so it follows
        // her while she moves or turns.
        FVector At = GetActorLocation() + GetActorForwardVector() * Row.GlintOffsetCm;
        At.Z = GetGroundHeight() + 40.0;
        GlintTarget->SetActorLocation(At);
    }
    // Acting on a change only keeps the show and hide cues from repeating. The cue comes last,
    // since its listener may start another row; UpdateAttack checks for that after this call.
    if (bShow != GlintTarget->bActive)
    {
        GlintTarget->SetActive(bShow);
        EmitEventCue(bShow ? "GlintShow" : "GlintHide");
    }
}

void AVordelBoss::FindCutLine()
{
    // Both flags are cleared first, so a failed search leaves no line from an earlier cut. The
    // sprite's axe gives both ends; the fallback below gives A alone, so a reader must check the
    // two flags separately.
    bHasCutPointA = false;
    bHasCutPointB = false;
    FVector Tip;
    FVector Hand;
    FVector2D A;
    FVector2D B;
    const UVordelBossSprite* Sprite = GetSprite();
    if (Sprite && Sprite->bShown && Sprite->GetAxeLine(Tip, Hand) && ProjectToScreen(this, Tip, A) &&
        ProjectToScreen(this, Hand, B))
    {
        CutPointA = A;
        CutPointB = B;
        bHasCutPointA = true;
        bHasCutPointB = true;
        return;
    }
    // Without a usable sprite the highest visible phantom axe that projects on the screen is
    // taken. If none does, neither point is set.
    double Highest = -1e9;
    std::vector<UStaticMeshComponent*> Meshes;
    GetComponents(Meshes);
    for (const UStaticMeshComponent* Mesh : Meshes)
    {
        FVector2D At;
        const FVector Location = Mesh->GetComponentLocation();
        if (PhantomAxeMesh && Mesh->GetStaticMesh() == PhantomAxeMesh.Get() && Mesh->IsVisible() &&
            Location.Z > Highest && ProjectToScreen(this, Location, At))
        {
            Highest = Location.Z;
            CutPointA = At;
            bHasCutPointA = true;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Hit windows

bool AVordelBoss::TickHits(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const int32 Serial = AttackCount;
    // The smaller of the two sizes keeps every index valid in both lists, even when the slots do
    // not match the row.
    const int32 Count = static_cast<int32>(FMath::Min(CurrentAttack.Hits.size(), HitSlots.size()));
    // Collected over all hits before any of them is ticked, so a strike late in the list also
    // stops the steering that an earlier entry would do.
    bool bStrikeLive = false;
    for (int32 I = 0; I < Count; ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[static_cast<size_t>(I)];
        if (!IsRing(Hit) && HitSlots[static_cast<size_t>(I)].bFired &&
            RowClock < Hit.TimeSeconds + Hit.ActiveSeconds)
        {
            bStrikeLive = true;
        }
    }
    bool bAwaiting = false;
    // Shared by the whole loop: the first unfired hit decides whether she turns this frame.
    // Without it two overlapping telegraphs would turn her twice.
    bool bSteered = false;
    for (int32 I = 0; I < Count; ++I)
    {
        // Umbrella hits open and close with the crossings of the thrown top and not with the row
        // clock, so they skip the timed window.
        if (Same(CurrentAttack.Hits[static_cast<size_t>(I)].Follow, "Umbrella"))
        {
            FollowUmbrellaHit(I, Player);
            if (!IsRowStillRunning(Serial))
            {
                return false;
            }
        }
        else if (!TickHitWindow(I, Player, DeltaSeconds, bStrikeLive, bSteered, bAwaiting))
        {
            return false;
        }
    }
    return bAwaiting;
}

// Takes one timed hit through aiming, telegraph, firing, testing and result. False means that a
// listener has ended or replaced the row and that the caller must stop touching hits;
// bInOutAwaiting tells that the row must stay open for an answer.
bool AVordelBoss::TickHitWindow(int32 HitIndex, AVordelPlayerCharacter* Player, float DeltaSeconds,
                                bool bStrikeLive, bool& bInOutSteered, bool& bInOutAwaiting)
{
    // The slot is looked up afresh after every call that can reach a listener: a listener may start
    // another row, which makes new slots.
    const int32 Serial = AttackCount;
    const size_t I = static_cast<size_t>(HitIndex);
    // A copy, so its values stay readable after a cue has started another row.
    const FAttackHit Hit = CurrentAttack.Hits[I];
    const float Clock = RowClock;

    if (!HitSlots[I].bFired)
    {
        // The aim locks either a set time before impact or after a share of the telegraph. For an
        // impact at 2.0 s with a telegraph of 0.8 and a share of 0.6 it locks at 1.2 + 0.48 =
        // 1.68; with AimLockSeconds of 0.25 it locks at 1.75.
        const float LockAt = Hit.AimLockSeconds >= 0.f ? Hit.TimeSeconds - Hit.AimLockSeconds
                                                       : Hit.TimeSeconds - Hit.TelegraphSeconds +
                                                             Hit.TelegraphSeconds * FacingLockFraction;
        if (!bInOutSteered)
        {
            bInOutSteered = true;
            if (Clock < LockAt && !bStrikeLive)
            {
                TurnToward(Player, AimTurnRate * DeltaSeconds);
            }
        }
        if (!HitSlots[I].bAimLocked)
        {
            // The centre is taken first and locked afterwards, so the frame that passes the lock
            // time still aims once. This also covers a hit whose lock time lies before the first
            // frame of the row.
            HitSlots[I].StartPoint = GetHitCenter(HitIndex, Player);
            HitSlots[I].bAimLocked = Clock >= LockAt;
        }
    }
    // These hits stay attached to her or to a move after the lock, until the result is known.
    if ((Same(Hit.Follow, "Boss") || !Hit.CenterOnMove.empty()) &&
        HitSlots[I].Result == EBossHitResult::Pending)
    {
        HitSlots[I].StartPoint = GetHitCenter(HitIndex, Player);
    }
    // Steering and aiming above may begin before the telegraph; everything below waits for it.
    if (Clock < Hit.TimeSeconds - Hit.TelegraphSeconds)
    {
        return true;
    }

    if (!HitSlots[I].bWindupCued)
    {
        HitSlots[I].bWindupCued = true;
        EmitCueString(Hit.WindupCue);
        if (!IsRowStillRunning(Serial))
        {
            return false;
        }
    }

    if (!HitSlots[I].bFired && Clock >= Hit.TimeSeconds)
    {
        // This reference is good only up to the impact cue. After the cue the slot is looked up by
        // index again.
        FBossHitSlot& Slot = HitSlots[I];
        Slot.bFired = true;
        // A long frame can reach the impact without having passed the lock, so firing locks the
        // aim in any case.
        Slot.bAimLocked = true;
        if (!Hit.CenterOnHit.empty())
        {
            Slot.StartPoint = GetHitCenter(HitIndex, Player);
        }
        // For a ring this is the radius from which the first swept band starts; TestHitOnPlayer
        // moves it outward.
        Slot.RadiusCm = Hit.RadiusCm;
        if (Hit.TravelCm > 0.f)
        {
            PlanHitTravel(HitIndex, Slot);
            Slot.StartPoint = Slot.LaunchPoint;
            // The last tested point starts at the launch point, so the first sweep covers the way
            // from there.
            Slot.CurrentPoint = Slot.LaunchPoint;
        }
        if (Hit.Feint)
        {
            // A feint opens, sounds and sets its look, but never tests and never reaches the player.
            Slot.Result = EBossHitResult::Cancelled;
            Slot.bLogged = true;
        }
        EmitCueString(Hit.ImpactCue);
        if (!IsRowStillRunning(Serial))
        {
            return false;
        }
        if (Hit.Look >= 0)
        {
            SetVfxStyle(Hit.Look);
        }
    }

    if (Hit.TravelCm > 0.f && HitSlots[I].bFired)
    {
        // Done before the result check below, so a projectile whose result is already known, or a
        // feint, still has a moving point for its mesh.
        const float Progress = (Clock - Hit.TimeSeconds) / FMath::Max(Hit.TravelSeconds, 0.0001f);
        HitSlots[I].StartPoint = GetHitTravelPoint(Hit, HitSlots[I], Progress);
    }

    if (!HitSlots[I].bFired || HitSlots[I].Result != EBossHitResult::Pending)
    {
        return true;
    }
    const float Age = Clock - Hit.TimeSeconds;
    const float Duration = Hit.GetDuration();
    if (!HitSlots[I].bReachedPlayer)
    {
        TestHitOnPlayer(HitIndex, Player);
        if (!IsRowStillRunning(Serial))
        {
            return false;
        }
    }
    // On the first live frame the hit is listed as an impact, unless a perfect answer came at
    // once. Feints were marked as logged when they fired and so stay out of the list.
    if (!HitSlots[I].bLogged)
    {
        HitSlots[I].bLogged = true;
        if (HitSlots[I].Result != EBossHitResult::Perfect)
        {
            ImpactHits.push_back(HitIndex);
        }
    }
    if (HitSlots[I].Result != EBossHitResult::Pending)
    {
        return true;
    }
    // A miss is declared only after the whole active time. A jump noted earlier turns it into
    // Jumped, provided the player did not come down into the hit before it closed.
    if (!HitSlots[I].bReachedPlayer && Age >= Duration)
    {
        SetHitResult(HitIndex, HitSlots[I].bJumped ? EBossHitResult::Jumped : EBossHitResult::Missed, Player);
    }
    else if (HitSlots[I].bReachedPlayer && Age >= Duration + 0.5f)
    {
        // The combat component never answered.
        SetHitResult(HitIndex, EBossHitResult::Suppressed, Player);
    }
    else if (HitSlots[I].bReachedPlayer)
    {
        // The hit has reached the player but has no result yet; this keeps UpdateAttack from
        // ending the row for up to half a second past the active time.
        bInOutAwaiting = true;
    }
    return IsRowStillRunning(Serial);
}

void AVordelBoss::FollowUmbrellaHit(int32 HitIndex, AVordelPlayerCharacter* Player)
{
    const size_t I = static_cast<size_t>(HitIndex);
    if (I >= HitSlots.size() || I >= CurrentAttack.Hits.size())
    {
        return;
    }
    HitSlots[I].StartPoint = GetHitCenter(HitIndex, Player);
    if (HitSlots[I].Result != EBossHitResult::Pending || !bTopLaunched)
    {
        return;
    }
    const FAttackHit& Hit = CurrentAttack.Hits[I];
    // A hit for crossing 2 waits while the count is 1, is live while it is 2 and closes when it
    // changes. If the count is negative or already past 2 before the hit has fired, it is
    // cancelled without a test.
    const int32 Crossing = GetUmbrellaTopCrossing();
    FBossHitSlot& Slot = HitSlots[I];
    if (Slot.bFired)
    {
        if (Crossing != Hit.TopCrossing)
        {
            SetHitResult(HitIndex,
                         Slot.bReachedPlayer ? EBossHitResult::Suppressed
                         : Slot.bJumped      ? EBossHitResult::Jumped
                                             : EBossHitResult::Missed,
                         Player);
        }
        else if (!Slot.bReachedPlayer)
        {
            TestHitOnPlayer(HitIndex, Player);
        }
        return;
    }
    if (Crossing == Hit.TopCrossing)
    {
        Slot.bFired = true;
        Slot.bAimLocked = true;
        // The last step of this path, because the cue may start another row and the slot reference
        // would then be stale. Testing starts with the next update.
        EmitCueString(Hit.ImpactCue);
    }
    else if (Crossing < 0 || Hit.TopCrossing < Crossing)
    {
        Slot.Result = EBossHitResult::Cancelled;
    }
}

void AVordelBoss::TestHitOnPlayer(int32 HitIndex, AVordelPlayerCharacter* Player)
{
    const size_t I = static_cast<size_t>(HitIndex);
    if (!Player || Player->IsHealthDown() || HitIndex < 0 || I >= HitSlots.size() ||
        I >= CurrentAttack.Hits.size())
    {
        return;
    }
    const int32 Serial = AttackCount;
    const FAttackHit& Hit = CurrentAttack.Hits[I];
    FBossHitSlot& Slot = HitSlots[I];
    const FVector P = Player->GetActorLocation();
    bool bInside = false;
    if (Hit.TravelCm > 0.f)
    {
        // The swept segment since the last test: a fast projectile cannot pass through the player.
        const double D =
            DistanceToSegment(FVector(P.X, P.Y, Slot.StartPoint.Z), Slot.CurrentPoint, Slot.StartPoint);
        Slot.CurrentPoint = Slot.StartPoint;
        bInside = D <= Hit.RadiusCm;
    }
    else if (IsRing(Hit))
    {
        // The band swept since the last test counts, so the growing ring cannot skip over the player.
        const float Radius =
            FMath::Min(FMath::Max(RowClock - Hit.TimeSeconds, 0.f) * Hit.RingSpeedCmPerSec + Hit.RadiusCm,
                       Hit.RingMaxRadiusCm);
        const double T = FVector::Dist2D(Slot.StartPoint, P);
        const double Half = Hit.RingThicknessCm * 0.5;
        bInside = T >= Slot.RadiusCm - Half && T <= Radius + Half;
        Slot.RadiusCm = Radius;
    }
    else if (Same(Hit.Shape, "Circle"))
    {
        bInside = Hit.RadiusCm >= FVector::Dist2D(Slot.StartPoint, P);
    }
    else
    {
        // Any other shape is a cone from her own position, not from the aimed point. A range of
        // zero or less falls back to AttackRange.
        const float Range = Hit.RangeCm > 0.f ? Hit.RangeCm : AttackRange;
        const FVector B = GetActorLocation();
        const double A = FVector::Dist2D(B, P);
        if (A > Range)
        {
            return;
        }
        // Half the cone, but at least 15 degrees to each side: 90 degrees give 45 and a cosine
        // limit of about 0.71. Within 80 of her the angle is ignored, as the direction means
        // little that close.
        const double HalfCone = FMath::DegreesToRadians(FMath::Max(Hit.ConeDegrees * 0.5f, 15.f));
        bInside = A <= 80.0 || FVector::DotProduct(FlatForwardOf(this, FVector::ZeroVector),
                                                   Flat(P - B).GetSafeNormal()) >= std::cos(HalfCone);
    }
    if (!bInside)
    {
        return;
    }
    if (Hit.JumpClearCm > 0.f)
    {
        const UCapsuleComponent* PlayerCapsule = Player->GetCapsuleComponent();
        // The feet are compared with the floor, not the capsule centre. Without a capsule the
        // actor's own height stands in.
        const double Feet = P.Z - (PlayerCapsule ? PlayerCapsule->GetScaledCapsuleHalfHeight() : 0.f);
        if (Feet - GetGroundHeight() > Hit.JumpClearCm)
        {
            // A ring passes once, so clearing it settles the result. Other shapes stay pending and
            // are tested again, so a player who lands while the hit is active can still be struck.
            Slot.bJumped = true;
            if (IsRing(Hit))
            {
                SetHitResult(HitIndex, EBossHitResult::Jumped, Player);
            }
            return;
        }
    }
    // Set before the combat component is called, so the hit is handed over once and then waits for
    // its answer.
    Slot.bReachedPlayer = true;
    // A negative DamageHP means that the hit takes the row's base damage. A negative scale counts
    // as zero, and a harmless boss still delivers the hit, but with no damage.
    const float HitDamage = Hit.DamageHP >= 0.f ? Hit.DamageHP : CurrentAttack.BaseDamageHP;
    const float Damage = bHarmless ? 0.f : FMath::Max(DamageScale, 0.f) * HitDamage;
    if (Player->Combat)
    {
        Player->Combat->ReceiveAttack(MakeHitTiming(HitIndex), this, Damage);
    }
    // The slot is looked up again here because ReceiveAttack can lead to another row. A player who
    // is switching or in the super gets Suppressed at once instead of waiting for the time-out.
    if (AttackCount == Serial && I < HitSlots.size() && HitSlots[I].Result == EBossHitResult::Pending &&
        Player->IsSwitchingOrSuper())
    {
        SetHitResult(HitIndex, EBossHitResult::Suppressed, Player);
    }
}

void AVordelBoss::SetHitResult(int32 HitIndex, EBossHitResult Result, AVordelPlayerCharacter* Player)
{
    const size_t I = static_cast<size_t>(HitIndex);
    if (HitIndex < 0 || I >= HitSlots.size() || I >= CurrentAttack.Hits.size())
    {
        return;
    }
    // Stored before the broadcast, so listeners that look at the slot see the final result.
    HitSlots[I].Result = Result;
    UE_LOG(LogVordel, Log, "%s %s hit %d (%s): %s", GetName().c_str(), CurrentAttack.AttackID.c_str(),
           HitIndex, CurrentAttack.Hits[I].Name.c_str(), VordelNameOfAttackResult(Result));
    // The timing is built before the broadcast, because a listener may replace CurrentAttack and
    // the index would then point into another row. The combat component is checked again
    // afterwards for the same reason.
    const bool bEvade = Result == EBossHitResult::Jumped && Player && Player->Combat;
    const FAttackTiming Timing = bEvade ? MakeHitTiming(HitIndex) : FAttackTiming();
    OnHitResult.Broadcast(this, CurrentAttack, HitIndex, Result);
    if (bEvade && Player->Combat)
    {
        Player->Combat->RegisterEvade(Timing, this);
    }
}

void AVordelBoss::PlanHitTravel(int32 HitIndex, FBossHitSlot& Slot) const
{
    // Fills the slot with a straight throw first. The early returns below keep that throw in side
    // view, for hits without a return or a bow, and when the player stands on top of her.
    const FAttackHit& Hit = CurrentAttack.Hits[static_cast<size_t>(HitIndex)];
    const double Floor = GetGroundHeight();
    const FVector B = GetActorLocation();
    Slot.TravelDirection = GetHitTravelDirection(Hit);
    const FVector Out = Slot.TravelDirection * ThrowOffsetCm;
    Slot.LaunchPoint = FVector(B.X + Out.X, B.Y + Out.Y, Floor + Out.Z);
    Slot.TravelLength = Hit.TravelCm;
    Slot.TravelCurve = 0.f;

    const AVordelPlayerCharacter* Player = GetPlayer();
    if (!Player || !Player->IsIn3D() || !Hit.TravelReturn || std::fabs(Hit.TravelCurveCm) <= 1e-8f)
    {
        return;
    }
    // A boomerang: its bowed path is aimed to pass through the point where the player stood.
    const FVector ToPlayer = Flat(Player->GetActorLocation() - B);
    double Reach = ToPlayer.Size();
    if (Reach < 1.0)
    {
        return;
    }
    const FVector Toward = ToPlayer / Reach;
    Slot.LaunchPoint = FVector(B.X, B.Y, Floor) + Toward * ThrowOffsetCm;
    Slot.TravelCurve = Hit.TravelCurveCm;
    Reach = FMath::Max(Reach - ThrowOffsetCm, 0.0);
    if (Hit.TravelPastCm > 0.f)
    {
        // The path reaches past the player, but stays between 1 and 1.6 times TravelCm. With
        // TravelCm of 800 and 200 past, a reach of 900 gives 1100, while a reach of 300 gives 500
        // and is raised to 800.
        Slot.TravelLength = static_cast<float>(FMath::Max(
            FMath::Min(Hit.TravelPastCm + Reach, 1.6 * Hit.TravelCm), static_cast<double>(Hit.TravelCm)));
    }
    double Along = 0.0;
    double Side = 0.0;
    // Walks the outward half of the path in 24 steps, with the same sines as GetHitTravelPoint,
    // until a point is as far from the launch as the player. If none is, the values of the last
    // step stay: full length and no sideways part, so the throw points straight at the player.
    for (int32 N = 1; N <= 24; ++N)
    {
        Along = std::sin(N / 48.0 * UE_PI);
        Side = std::sin(N / 48.0 * 2.0 * UE_PI);
        if (Reach * Reach <=
            FMath::Square(Side * Slot.TravelCurve) + FMath::Square(Along * Slot.TravelLength))
        {
            break;
        }
    }
    // The path is turned back by the angle at which it bows at that point. If the point lies 400
    // along and 100 aside, the angle is about 14 degrees, and turning the axis by -14 puts the
    // point on the line to the player.
    Slot.TravelDirection = TurnYaw(
        Toward, -FMath::RadiansToDegrees(std::atan2(Side * Slot.TravelCurve, Along * Slot.TravelLength)));
}

FVector AVordelBoss::GetHitTravelPoint(const FAttackHit& Hit, const FBossHitSlot& Slot, float Fraction) const
{
    const double B = FMath::Clamp(static_cast<double>(Fraction), 0.0, 1.0);
    // A returning throw is farthest out at half time and back at the launch point at the end. The
    // bow runs through one full wave: at 0.25 it is fully to one side, at 0.5 it is zero and at
    // 0.75 it is fully to the other side.
    const double Out = Hit.TravelReturn ? std::sin(B * UE_PI) : B;
    const FVector Side = TurnYaw(Slot.TravelDirection, 90.0);
    return Slot.LaunchPoint + Slot.TravelDirection * (Out * Slot.TravelLength) +
           Side * (std::sin(B * 2.0 * UE_PI) * Slot.TravelCurve);
}

// ---------------------------------------------------------------------------------------------------
// Moves

void AVordelBoss::TickMoves(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const int32 Serial = AttackCount;
    const size_t Count = CurrentAttack.Moves.size();
    // Without one state per move nothing runs, so the indexing below stays in range.
    if (Count == 0 || MoveStates.size() != Count)
    {
        return;
    }
    // Moves that overlap in time all run in the same frame, in list order, and a later one starts
    // from where the earlier one left her. The serial test ends the loop when a cue has started
    // another row.
    for (size_t I = 0; I < Count && AttackCount == Serial; ++I)
    {
        const FAttackMove Move = CurrentAttack.Moves[I];
        if (!MoveStates[I].bDone && Move.TimeSeconds <= RowClock)
        {
            // RunMove writes into its own copy: a cue it emits may start another row and new slots.
            FBossMoveState MoveState = MoveStates[I];
            RunMove(Move, MoveState, RowClock - Move.TimeSeconds, Player, DeltaSeconds);
            // Written back only while the row is the same. Otherwise the old move's progress would
            // land in the states of the new row.
            if (AttackCount == Serial)
            {
                MoveStates[I] = MoveState;
            }
        }
    }
}

// Serves the moves of a row as well as the idle hops and turns, which keep their own TurnMove and
// clock. Elapsed counts from the start of the move, and true is returned on the frame that
// finishes it.
bool AVordelBoss::RunMove(const FAttackMove& Move, FBossMoveState& MoveState, float Elapsed,
                          AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const FVector Location = GetActorLocation();
    // Where she would stand without her air height. Start and target are kept at this level, so a
    // move that begins in the air does not add its height twice.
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
    // The crouch takes at most 80 percent of the move: of a duration of 0.5 with a crouch of 0.45,
    // 0.4 is used and the travel gets the last 0.1. L is the share of that travel and stays at
    // zero during the crouch.
    const float Crouch = FMath::Max(FMath::Min(Move.CrouchSeconds, 0.8f * G), 0.f);
    const float L = FMath::Clamp((Elapsed - Crouch) / FMath::Max(G - Crouch, 0.0001f), 0.f, 1.f);
    // The default easing is one quarter linear and three quarters smooth, so she starts and stops
    // softly without a standstill. At L = 0.25 it gives about 0.18.
    const float Eased = Same(Move.Ease, "Linear") ? L : L + 0.75f * (Smooth(L) - L);
    if (Crouch > 0.f && Elapsed < Crouch)
    {
        CrouchWeight = Smooth(Elapsed / Crouch);
    }

    const UVordelBossSprite* Sprite = GetSprite();
    const float Now = GetWorldSeconds();
    // Ghosts are left during the travel only, spaced by StreakSeconds, and not while the sprite
    // stands for her body.
    if (Move.Streak && !(Sprite && Sprite->bShown) && L > 0.f && L < 1.f &&
        Now - LastStreakTime >= StreakSeconds)
    {
        LastStreakTime = Now;
        UVordelVfxDirector* Director = UVordelVfxDirector::Get(this);
        if (AVordelVfxField* Field = Director ? Director->GetField() : nullptr)
        {
            Field->AddGhost(this, StreakColor, StreakFadeSeconds, 1.6f, 0.55f);
        }
    }

    const bool bStay = Same(Move.Target, "Stay");
    FVector Ground(Location.X, Location.Y, 0);
    if (Move.Blink)
    {
        // A blink has no way between: she stays at the start until the end of the move and then
        // stands at the target.
        Ground = L < 1.f ? MoveState.StartPoint : MoveState.TargetPoint;
    }
    else if (Elapsed >= Crouch && Move.TrackPlayer && Player)
    {
        FVector Target = ComputeMoveTarget(Move, Base, Player);
        const FVector Reach = Flat(Target - MoveState.StartPoint);
        // The limit is measured from the start of the move, not from where she is now. Otherwise a
        // tracked move could add its full distance again on every frame.
        if (Move.DistanceCm > 0.f && Reach.Size() > Move.DistanceCm)
        {
            Target = MoveState.StartPoint + Reach.GetSafeNormal() * Move.DistanceCm;
        }
        MoveState.TargetPoint.X = Target.X;
        MoveState.TargetPoint.Y = Target.Y;
        const FVector Way = Flat(Target - Base);
        const double A = Way.Size();
        const float Remaining = FMath::Max(G - Elapsed, 0.f);
        // Without a set speed she covers the share of the way that this frame has of the time
        // left: 300 to go, a frame of 0.1 and 0.2 remaining after it give 100. The last frame
        // takes the rest. With a set speed she may end short of the target.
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

    const float H = Move.HeightCm;
    const float L0 = MoveState.StartAirHeight;
    // All arcs start from the height at which the move began. Rise slows toward HeightCm, Fall
    // speeds up toward the floor, Float goes evenly and Hold stays. The default is a jump that
    // ends on the floor: from the ground with HeightCm of 200 it peaks at 200 when L is 0.5.
    float Lift;
    if (Same(Move.Arc, "Rise"))
    {
        Lift = L0 + (H - L0) * (1.f - (1.f - L) * (1.f - L));
    }
    else if (Same(Move.Arc, "Fall"))
    {
        Lift = L0 * (1.f - L * L);
    }
    else if (Same(Move.Arc, "Float"))
    {
        Lift = L0 + (H - L0) * L;
    }
    else if (Same(Move.Arc, "Hold"))
    {
        Lift = L0;
    }
    else
    {
        Lift = (4.f * H * L + L0) * (1.f - L);
    }
    Lift = FMath::Max(Lift, 0.f);
    // The old air height is taken out before the new one goes in, and AirHeight is updated right
    // after. The actor's Z and AirHeight must change together, or her ground level would drift.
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
        // The turn is always computed from the starting yaw along the short way and spread over
        // the whole duration, crouch included. It therefore ends at the aim yaw whatever the frame
        // rate. Moves that stay in place are left unturned here.
        const double Delta =
            FRotator::NormalizeAxis(GetAimYaw(MoveState.TargetPoint, Player) - MoveState.StartYaw);
        SetActorRotation(
            FRotator(0, MoveState.StartYaw + Delta * Smooth(FMath::Clamp(Elapsed / G, 0.f, 1.f)), 0));
    }
    if (bTurnDone && L >= 1.f)
    {
        MoveState.bDone = true;
        // More than 1 above the floor counts as airborne and keeps Tick from letting her fall
        // during the row. A landing is stamped only if the move had her in the air at all, so
        // dashes do not count as landings.
        bEndedAirborne = AirHeight > 1.f;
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

FVector AVordelBoss::ComputeMoveTarget(const FAttackMove& Move, const FVector& From,
                                       AVordelPlayerCharacter* Player) const
{
    // No player, "Stay" and "Turn" all give the starting point. A turn still rotates her, since
    // RunMove leaves out the rotation for "Stay" alone.
    if (!Player || Same(Move.Target, "Stay") || Same(Move.Target, "Turn"))
    {
        return From;
    }
    const FVector P = Player->GetActorLocation();
    const bool b3D = Player->IsIn3D();
    // In side view the origin already lies in the player's lane, so every target built from it is
    // in that lane.
    const FVector Origin = b3D ? FVector(From.X, From.Y, 0) : FVector(From.X, P.Y, 0);
    const FVector Forward = FlatForwardOf(this, FVector::ZeroVector);
    FVector Dir;
    double T;
    if (b3D)
    {
        T = FVector::Dist2D(From, P);
        // At less than 1 apart the direction would be a division by almost zero; her own forward
        // axis is used instead. The side view does the same with the sign along X.
        Dir = T > 1.0 ? Flat(P - From) / T : Forward;
    }
    else
    {
        const double DX = P.X - From.X;
        Dir = FVector(std::fabs(DX) > 1.0 ? FMath::Sign(DX) : (Forward.X >= 0.0 ? 1.0 : -1.0), 0, 0);
        T = std::fabs(DX);
    }
    const double Limit = Move.DistanceCm > 0.f ? Move.DistanceCm : DBL_MAX;
    // Targets at the edge of the arena keep 120 inside the move radius. With no radius set, 1500
    // around the centre is used.
    const double Usable = MoveRadius > 0.f ? FMath::Max(MoveRadius - 120.f, 0.f) : 1500.0;
    const double Hop = Move.DistanceCm > 0.f ? Move.DistanceCm : HopDistance;
    const double LaneSign = Dir.X >= 0.0 ? 1.0 : -1.0;
    const std::string& Word = Move.Target;

    FVector Point;
    if (Same(Word, "Player"))
    {
        Point = Origin + Dir * FMath::Min(Limit, T);
    }
    else if (Same(Word, "Past"))
    {
        // Here StopShortCm is the distance beyond the player: 400 away with a value of 250 makes a
        // way of 650, unless the limit is shorter.
        Point = Origin + Dir * FMath::Min(T + Move.StopShortCm, Limit);
    }
    else if (Same(Word, "Away"))
    {
        Point = Origin - Dir * Hop;
    }
    else if (Same(Word, "Side") || Same(Word, "SideLeft") || Same(Word, "SideRight"))
    {
        if (b3D && T >= 1.0)
        {
            const double Sign = Same(Word, "SideLeft") ? -1.0 : Same(Word, "SideRight") ? 1.0 : SideSign;
            // The hop length is taken as an arc around the player, so the distance to the player
            // stays the same. A hop of 300 at a distance of 600 is 0.5 rad, about 29 degrees.
            // Counting at least 150 of distance keeps her from circling far round when close.
            const FVector Around = TurnYaw(Dir, FMath::RadiansToDegrees(Sign * Hop / FMath::Max(T, 150.0)));
            Point = Flat(P) - Around * T;
        }
        else
        {
            // There is no sideways in a lane and none from the same spot, so a side move becomes
            // half a hop away.
            Point = Origin - Dir * (Hop * 0.5);
        }
    }
    else if (Same(Word, "Far"))
    {
        FVector Out;
        if (b3D)
        {
            Out = Flat(P - MoveCenter).GetSafeNormal();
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
        // The far side of the arena as seen from the player: the opposite direction through the
        // centre. A player at the centre gives no direction, so her forward axis decides.
        Point = Flat(MoveCenter) - Out * Usable;
        if (!b3D)
        {
            Point.Y = P.Y;
        }
    }
    else if (Same(Word, "LaneThrough"))
    {
        Point = FVector(MoveCenter.X + Usable * LaneSign, Origin.Y, 0);
    }
    else if (Same(Word, "LaneBack"))
    {
        Point = FVector(MoveCenter.X - Usable * LaneSign, Origin.Y, 0);
    }
    else if (Same(Word, "Center"))
    {
        Point = FVector(MoveCenter.X, b3D ? MoveCenter.Y : P.Y, 0);
    }
    else
    {
        // "Toward" and any unknown word end here. She stops StopShortCm before the player and
        // stays put if already closer. From 500 away, stopping 200 short with a limit of 250, she
        // goes 250.
        Point = Origin + Dir * FMath::Min(FMath::Max(T - Move.StopShortCm, 0.0), Limit);
    }

    // Applied to every target, so a point outside the circle is pulled back to its rim. The lane
    // is restored after this, because the pull toward the centre could move the point off the
    // player's Y.
    const FVector Offset = Flat(Point - MoveCenter);
    if (MoveRadius > 0.f && Offset.Size() > MoveRadius)
    {
        Point = Flat(MoveCenter) + Offset.GetSafeNormal() * MoveRadius;
    }
    if (!b3D)
    {
        Point.Y = P.Y;
    }
    // The height is the caller's; the arc in RunMove adds the lift.
    Point.Z = From.Z;
    return Point;
}

void AVordelBoss::HopAround(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    // With the legs out the idle moves scale with A: distances and speed grow with it and most
    // times shrink by its inverse. The lower bound of 0.1 keeps the inverse finite.
    const float A = bLegsOut ? FMath::Max(LegsSpeedScale, 0.1f) : 1.f;
    const float Inv = 1.f / A;
    // A hop that has begun runs to its end before the next choice, and the pause starts only after
    // it.
    if (bMoving)
    {
        TurnClock += DeltaSeconds;
        if (RunMove(TurnMove, TurnMoveState, TurnClock, Player, DeltaSeconds))
        {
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
    // Her distance picks the move. With a PreferredRange of 400 and a DashMinGap of 300 she dashes
    // when over 700 away, hops closer when over 420, moves around at 240 to 420 and backs off when
    // nearer.
    const float R = PreferredRange;
    bool bDash = false;
    bool bLeap = false;
    if (D > R + DashMinGap)
    {
        Move.Target = "Toward";
        Move.DistanceCm = DashDistance;
        Move.StopShortCm = R;
        bDash = true;
    }
    else if (D > R + 20.f)
    {
        Move.Target = "Toward";
        Move.StopShortCm = R;
    }
    else if (D >= 0.6f * R)
    {
        if (FMath::FRand() < LeapChance)
        {
            Move.Target = "Past";
            // Zero means no distance limit here, and with "Past" the preferred range becomes the
            // distance beyond the player, so she aims to land on the other side at the range she
            // likes.
            Move.DistanceCm = 0.f;
            Move.StopShortCm = R;
            Move.DurationSeconds = Inv * LeapSeconds;
            Move.HeightCm = LeapHeight;
            bLeap = true;
        }
        else if (b3D)
        {
            Move.Target = "Side";
            if (FMath::FRand() < 0.3f)
            {
                SideSign = -SideSign;
            }
            if (FMath::FRand() < DashChance)
            {
                Move.DistanceCm = 1.5f * HopDistance;
                bDash = true;
            }
        }
        else
        {
            // In the lane she shifts back and forth by small steps. At a range of 400, a distance
            // of 350 is above 320 and brings her closer, down to 280 at most; a distance of 300
            // sends her back by 100.
            const float Near = 0.8f * R;
            Move.Target = D > Near ? "Toward" : "Away";
            Move.StopShortCm = 0.7f * R;
            Move.DistanceCm = D > Near ? 0.45f * HopDistance : FMath::Max(R - D, 30.f);
            Move.HeightCm = 0.7f * HopHeight;
        }
    }
    else
    {
        Move.Target = "Away";
        Move.DistanceCm = FMath::Min(R - D, A * HopDistance);
    }
    if (bDash)
    {
        Move.Name = "dash";
        Move.Streak = true;
        Move.HeightCm = 0.f;
        Move.CrouchSeconds = 0.6f * HopCrouchSeconds;
        // The dash is timed by the real way, after the arena has limited the target. 480 at a
        // speed of 1600 takes 0.3 s. The crouch is added on top because RunMove counts it as part
        // of the duration.
        const double Dist = FVector::Dist2D(Base, ComputeMoveTarget(Move, Base, Player));
        Move.DurationSeconds =
            FMath::Clamp(static_cast<float>(Dist) / FMath::Max(A * DashSpeed, 1.f), 0.16f, 0.45f) +
            0.6f * HopCrouchSeconds;
    }
    // The arena's edge can pull the landing point of a leap back toward the player. If it would
    // lie within 0.6 of the range, the leap is turned into a plain hop away.
    if (bLeap && FVector::Dist2D(P, ComputeMoveTarget(Move, Base, Player)) < 0.6f * R)
    {
        Move.Target = "Away";
        Move.DurationSeconds = Inv * HopSeconds;
        Move.DistanceCm = FMath::Max(R - D, 30.f);
        Move.HeightCm = HopHeight;
    }
    // The move and its clock share their storage with the turn that Tick runs, so bTurning must be
    // cleared. The move itself starts on the next call, through the bMoving branch above.
    TurnMove = Move;
    TurnMoveState = FBossMoveState();
    TurnClock = 0.f;
    bMoving = true;
    bTurning = false;
    ++(bDash ? DashCount : HopCount);
    EmitNamedCue(bDash ? "Dash" : "Hop");
}

void AVordelBoss::SetAirHeight(const FVector& GroundPoint, float Height)
{
    const float NewHeight = FMath::Max(Height, 0.f);
    const FVector Location = GetActorLocation();
    // Only X and Y of GroundPoint count. Her ground level comes from the present Z less the old
    // air height, so this must stay the pair of the AirHeight line below.
    SetActorLocation(FVector(GroundPoint.X, GroundPoint.Y, Location.Z - AirHeight + NewHeight));
    AirHeight = NewHeight;
}

void AVordelBoss::SetMoveArea(const FVector& Center, float Radius)
{
    MoveCenter = Center;
    MoveRadius = Radius;
    bUseSpawnAsMoveCenter = false;
}

void AVordelBoss::ResetIdleMove()
{
    // Drops a hop or turn where it stands, without a landing cue. Position and AirHeight are left
    // as they are, so a hop broken off in the air still has to come down.
    bMoving = false;
    bTurning = false;
    TurnClock = 0.f;
    TurnMoveState = FBossMoveState();
}

// ---------------------------------------------------------------------------------------------------
// Umbrella top and brood

void AVordelBoss::TickUmbrellaTop(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    // Phase 0 is no top, 1 the wind-up at her side, 2 the bouncing run, 3 the way back and 4 the
    // spin-down. UpdateAttack keeps the row open until it is 0 again.
    if (Flight.Phase == 0)
    {
        return;
    }
    const FUmbrellaTop& Top = Flight.Top;
    const double Floor = GetGroundHeight();
    const FVector Forward = FlatForwardOf(this, FVector(1, 0, 0));
    const FVector Out = GetActorLocation() + Forward * Top.LaunchCm;
    // Worked out from her position on every frame, so the wind-up and the way back follow her if
    // she moves.
    const FVector Launch(Out.X, Out.Y, Floor);
    const double Wall = MoveRadius > 0.f ? FMath::Max(MoveRadius - Top.WallMarginCm, 200.f) : 1400.0;
    const double Accel = FMath::Max(Top.AccelCmPerSec2, 1.f);
    const bool bSideView = Player && !Player->IsIn3D();
    const float Now = GetWorldSeconds();
    Flight.PhaseSeconds += DeltaSeconds;
    Flight.Position.Z = Floor;

    if (Flight.Phase == 1)
    {
        const float U = FMath::Clamp(Flight.PhaseSeconds / FMath::Max(Top.WindUpSeconds, 0.0001f), 0.f, 1.f);
        // The top grows during the first 70 percent of the wind-up and starts to spin after the
        // first quarter. Smooth holds the values outside these spans at 0 and 1.
        Flight.Size = Smooth(U / 0.7f);
        Flight.Spin = Smooth((U - 0.25f) / 0.75f);
        Flight.Position = Launch;
        if (U >= 1.f)
        {
            Flight.Size = 1.f;
            Flight.Spin = 1.f;
            Flight.Phase = 2;
            Flight.PhaseSeconds = 0.f;
            // Crossings counts the legs of the flight and starts at one with the launch. The
            // umbrella hits open and close by this number.
            Flight.Crossings = 1;
            Flight.Velocity = FVector::ZeroVector;
            Flight.Direction = Forward;
            if (Player)
            {
                const FVector To = Flat(Player->GetActorLocation() - Launch);
                if (bSideView)
                {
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
    else if (Flight.Phase == 2 || Flight.Phase == 3)
    {
        const int32 StartPhase = Flight.Phase;
        Flight.Size = 1.f;
        Flight.Spin = 1.f;
        if (bSideView)
        {
            // In side view the top eases into the player's lane and loses its sideways speed and
            // direction, so it stays where the player can meet it. Player is not null here, as
            // bSideView requires one.
            Flight.Position.Y =
                FMath::FInterpTo(Flight.Position.Y, Player->GetActorLocation().Y, DeltaSeconds, 8.0);
            Flight.Velocity.Y = 0.0;
            Flight.Direction = FVector(Flight.Direction.X >= 0.0 ? 1.0 : -1.0, 0, 0);
        }
        FVector Wanted;
        if (StartPhase == 2)
        {
            const FVector Off = Flat(Flight.Position - MoveCenter);
            FVector Normal = Off.Size() > 1.0 ? Off.GetSafeNormal() : Flight.Direction;
            if (bSideView)
            {
                Normal = FVector(Off.X >= 0.0 ? 1.0 : -1.0, 0, 0);
            }
            // Only a top heading outward can bounce. After the reflection it heads inward, which
            // keeps it from bouncing again on the next frames while still near the wall.
            if (FVector::DotProduct(Normal, Flight.Direction) > 0.0)
            {
                // In a lane off the centre the wall is nearer: with a radius of 1000 and a lane
                // 600 aside it stands at 800. The root is held to at least 200, so a lane outside
                // the circle still has room.
                const double WallDist =
                    bSideView ? std::sqrt(FMath::Max(Wall * Wall - Off.Y * Off.Y, 40000.0)) : Wall;
                const double Outward = FVector::DotProduct(Normal, Flight.Velocity);
                // The braking distance is v² / 2a: at 600 outward and an acceleration of 1200 it
                // is 150.
                const double Brake = Outward > 0.0 ? Outward * Outward * 0.5 / Accel : 0.0;
                const double Pos = bSideView ? std::fabs(Off.X) : Off.Size();
                // The bounce starts a braking distance before the wall, so the top turns at the wall.
                if (WallDist <= Brake + Pos)
                {
                    Flight.Direction =
                        Flight.Direction - Normal * (2.0 * FVector::DotProduct(Flight.Direction, Normal));
                    if (Player && !bSideView && Top.AimBias > 0.f)
                    {
                        const FVector ToPlayer =
                            Flat(Player->GetActorLocation() - Flight.Position).GetSafeNormal();
                        const FVector Blend = (Flight.Direction + (ToPlayer - Flight.Direction) *
                                                                      FMath::Clamp(Top.AimBias, 0.f, 1.f))
                                                  .GetSafeNormal();
                        // The aim toward the player is taken only if the new direction still leads
                        // clearly inward. A player close to the wall would otherwise draw the top
                        // along it or out through it.
                        if (FVector::DotProduct(Blend, Normal) < -0.15)
                        {
                            Flight.Direction = Blend;
                        }
                    }
                    Flight.Direction =
                        Flight.Direction.IsNearlyZero() ? -Normal : Flight.Direction.GetSafeNormal();
                    // Each bounce begins a new leg, which closes the umbrella hit of the leg
                    // before and opens the next one. The way back below counts as a leg too.
                    ++Flight.Crossings;
                    ++Flight.Bounces;
                    EmitCueAt(Top.BounceCue, Flight.Position);
                }
            }
            const FAttackBrood& Brood = Flight.Brood;
            // With a first time of 1.0 and a spacing of 0.5 the throws fall at 1.0, 1.5 and 2.0.
            // One is made per frame at most, so after a long frame the rest follow one by one.
            if (BroodThrown < Brood.Count &&
                Flight.PhaseSeconds >= Brood.FirstSeconds + BroodThrown * Brood.EverySeconds)
            {
                ThrowBrood(bSideView);
            }
            if (Flight.PhaseSeconds >= Top.TravelSeconds)
            {
                ++Flight.Crossings;
                Flight.Phase = 3;
                Flight.PhaseSeconds = 0.f;
            }
            Wanted = Flight.Direction * Top.SpeedCmPerSec;
        }
        else
        {
            FVector To = Launch - Flight.Position;
            To = bSideView ? FVector(To.X, 0, 0) : Flat(To);
            const double D = To.Size();
            if (D > 1.0)
            {
                Flight.Direction = To / D;
            }
            // The speed falls with the square root of the distance: 300 away at an acceleration of
            // 1200 gives 600. Stopping from that takes 150, half the way left, so the top arrives
            // without shooting past.
            Wanted =
                Flight.Direction * FMath::Min(std::sqrt(D * Accel), static_cast<double>(Top.SpeedCmPerSec));
            // The time limit ends the return even if she keeps moving away from the top.
            if (D < 60.0 || Flight.PhaseSeconds > 5.f)
            {
                Flight.Phase = 4;
                Flight.PhaseSeconds = 0.f;
                Flight.EndSize = 1.f;
                Flight.EndSpin = 1.f;
                EmitCueAt(Top.CatchCue, Flight.Position);
            }
        }
        const double MaxChange = Accel * DeltaSeconds;
        const FVector Change = Wanted - Flight.Velocity;
        if (MaxChange >= 0.0001)
        {
            // The velocity moves toward the wanted one by no more than the acceleration allows, so
            // the top curves through a bounce instead of turning on the spot.
            Flight.Velocity += Change.Size() > MaxChange ? Change.GetSafeNormal() * MaxChange : Change;
        }
        Flight.Position += Flight.Velocity * DeltaSeconds;
        const FVector Off = Flat(Flight.Position - MoveCenter);
        // A last limit 40 beyond the wall, for cases where braking was not enough, such as a frame
        // that is too long or a sideways drift.
        if (Off.Size() > Wall + 40.0)
        {
            const FVector OnCircle = Flat(MoveCenter) + Off.GetSafeNormal() * (Wall + 40.0);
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
        // bCaught is set by EndUmbrellaTop and not by the ordinary catch, so a flight that was cut
        // short vanishes within half a second.
        const float Duration = Flight.bCaught ? FMath::Min(Top.ReturnSeconds, 0.5f) : Top.ReturnSeconds;
        const float U = FMath::Clamp(Flight.PhaseSeconds / FMath::Max(Duration, 0.0001f), 0.f, 1.f);
        // The spin share at the catch is a share: a cancel that stored anything else is held to 0..1.
        const float SpinAtCatch = FMath::Clamp(Flight.EndSpin, 0.f, 1.f);
        // The spin dies down over the first 60 percent and the size shrinks from 30 percent on, so
        // the two overlap and the top still turns as it begins to shrink.
        Flight.Spin = U < 0.6f ? (1.f - Smooth(U / 0.6f)) * SpinAtCatch : 0.f;
        const float V = U >= 0.3f ? Smooth((U - 0.3f) / 0.7f) : 0.f;
        Flight.Size = (1.f - V) * Flight.EndSize;
        Flight.Velocity = FMath::VInterpTo(Flight.Velocity, FVector::ZeroVector, DeltaSeconds, 8.0);
        Flight.Position += Flight.Velocity * DeltaSeconds;
        if (U >= 1.f)
        {
            // Resets the phase to 0, which lets the row end. Returning here keeps the last frame's
            // time out of the fresh FlightSeconds.
            Flight = FBossUmbrellaTopFlight();
            return;
        }
    }
    // The seconds the top has spun at full rate: the looks turn them into its spin angle.
    Flight.FlightSeconds += DeltaSeconds * Flight.Spin;
}

void AVordelBoss::EndUmbrellaTop()
{
    FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    // Nothing to end without a flight, and a spin-down already running is not started over.
    if (Flight.Phase == 0 || Flight.Phase == 4)
    {
        return;
    }
    // The present size and spin are kept as the starting point, so a top stopped during its
    // wind-up shrinks from what it had reached and does not jump to full size first.
    Flight.EndSize = Flight.Size;
    Flight.EndSpin = Flight.Spin;
    Flight.Phase = 4;
    Flight.PhaseSeconds = 0.f;
    Flight.bCaught = true;
}

void AVordelBoss::ThrowBrood(bool bSideView)
{
    FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    const int32 N = BroodThrown;
    // In 3D each throw is turned 137.5 degrees from the last (0, 137.5, 275 and so on), which
    // spreads the landings without repeating a direction soon. In side view they alternate between
    // ahead and behind.
    const double Angle = bSideView ? (N % 2 == 1 ? 180.0 : 0.0) : N * 137.5;
    FVector Dir = Flat(Flight.Direction);
    Dir = Dir.Size() > 1e-6 ? Dir.GetSafeNormal() : FVector(1, 0, 0);
    Dir = TurnYaw(Dir, Angle);
    FVector Landing = Flat(Flight.Position) + Dir * Flight.Brood.ThrowCm;
    const FVector Off = Flat(Landing - MoveCenter);
    // A landing point outside the move area is pulled back to its rim, so the brood does not land
    // beyond the arena.
    if (MoveRadius > 0.f && Off.Size() > MoveRadius)
    {
        Landing = Flat(MoveCenter) + Off.GetSafeNormal() * MoveRadius;
    }
    Landing.Z = GetGroundHeight();
    const FVector Start = Flight.Position + FVector(0, 0, 170);
    if (UWorld* World = GetWorld())
    {
        if (AVordelBroodCrab* Crab = World->SpawnActor<AVordelBroodCrab>(Start, Dir.Rotation()))
        {
            AVordelBroodCrab::SpawnBrood(Crab, Start, Landing);
            Brood.push_back(Crab);
        }
    }
    // Counted even when the spawn failed. Otherwise the same throw would be due again on every
    // frame.
    ++BroodThrown;
    ++BroodThrownTotal;
    EmitCueAt(Flight.Brood.DropCue, Flight.Position);
}

// ---------------------------------------------------------------------------------------------------
// Shell shield and time hold

void AVordelBoss::UpdateShellShieldRow(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const int32 Serial = AttackCount;
    const FAttackTiming& Row = CurrentAttack;
    RowClock += DeltaSeconds;
    EmitDueCues();
    if (!IsRowStillRunning(Serial))
    {
        return;
    }
    SayAttackLine();
    if (State == EBossState::Windup)
    {
        // She follows the player for the first part of the wind-up only; with a share of 0.6 and a
        // wind-up of 1 s she stops turning at 0.6, which shows where the shield will face.
        if (RowClock < FacingLockFraction * Row.WindupSeconds)
        {
            TurnToward(Player, AimTurnRate * DeltaSeconds);
        }
        if (RowClock < Row.WindupSeconds)
        {
            return;
        }
        // Raised before the state changes, and RaiseShield ends with a cue, so the row is checked
        // before she is set to active.
        RaiseShield(Player);
        if (!IsRowStillRunning(Serial))
        {
            return;
        }
        SetState(EBossState::Active);
        // The shield's own hazard stands for the timed one.
        bTimedHazardDone = true;
        // Decides how the shield ends: with a hazard it lasts until the arena is idle again,
        // otherwise for ShieldHoldSeconds.
        bShieldHazard = !Row.Hazard.empty() && RequestHazard(Row.Hazard);
        if (bShieldHazard)
        {
            EmitEventCue("HazardStart");
        }
        return;
    }
    ShieldSeconds += DeltaSeconds;
    bool bDown;
    if (bShieldHazard)
    {
        const UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
        const bool bArenaIdle = !Hazards || !Hazards->Query();
        // The first second does not count as over, so a hazard that starts late does not drop the
        // shield at once. HazardMaxSeconds ends it in any case.
        bDown = (ShieldSeconds > 1.f && bArenaIdle) || ShieldSeconds >= Row.HazardMaxSeconds;
    }
    else
    {
        bDown = ShieldSeconds >= Row.ShieldHoldSeconds;
    }
    if (bDown)
    {
        // The shield is lowered before the cue goes out, so it cannot stay up if the listener
        // starts another row.
        LowerShield();
        EmitEventCue("ShieldDown");
        if (IsRowStillRunning(Serial))
        {
            SetState(EBossState::Recovery);
        }
    }
}

void AVordelBoss::RaiseShield(AVordelPlayerCharacter* Player)
{
    bShieldUp = true;
    ShieldSeconds = 0.f;
    const FVector Scale = GetActorScale3D();
    const FVector B = GetActorLocation();
    const UCapsuleComponent* PlayerCapsule = Player ? Player->GetCapsuleComponent() : nullptr;
    double PlayerRadius = 0.0;
    if (PlayerCapsule)
    {
        const FVector PlayerScale = PlayerCapsule->GetComponentScale();
        // The player's radius in world size, with the smaller of the two floor scales. The
        // shield's own sizes are unscaled and are multiplied by her scale below.
        PlayerRadius = PlayerCapsule->GetUnscaledCapsuleRadius() * FMath::Min(PlayerScale.X, PlayerScale.Y);
    }
    const bool bPushPlayer = Player && !Player->IsHealthDown();
    // The player is pushed out first, so the new wall never closes around the player.
    if (CurrentAttack.ShieldAllRound)
    {
        const float Reach = ShieldStandOff + ShieldRadius;
        // A capsule cannot be shorter than its two half spheres, so the half height is at least
        // the radius.
        ShieldRing->SetCapsuleSize(Reach, FMath::Max(ShieldHeight * 0.5f, Reach));
        if (bPushPlayer)
        {
            const FVector P = Player->GetActorLocation();
            // With a reach of 200, a scale of 1 and a player radius of 34 the player must stand at
            // least 248 from her centre.
            const double Push = Reach * Scale.X + PlayerRadius + 14.0;
            const FVector Rel = Flat(P - B);
            if (Rel.Size() < Push)
            {
                // A player exactly at her centre gives no direction and is pushed out along her
                // forward axis. The player's own height is kept.
                const FVector Dir =
                    Rel.Size() > 0.01 ? Rel.GetSafeNormal() : FlatForwardOf(this, FVector(1, 0, 0));
                const FVector To = B + Dir * Push;
                Player->SetActorLocation(FVector(To.X, To.Y, P.Z));
            }
        }
        ShieldRing->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    }
    else
    {
        const float HalfHeight = Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() : 0.f;
        ShieldBlocker->SetBoxExtent(
            FVector(ShieldStandOff * 0.5f + 20.f, ShieldHalfWidth, ShieldHeight * 0.5f));
        // The box hangs on her capsule, whose origin is its middle. Taking off the half height
        // puts the lower edge of the shield level with her feet.
        ShieldBlocker->SetRelativeLocation(
            FVector(ShieldStandOff * 0.5f + ShieldDistance, 0, ShieldHeight * 0.5f - HalfHeight));
        if (bPushPlayer)
        {
            const FVector P = Player->GetActorLocation();
            const FVector Forward = FlatForwardOf(this, FVector(1, 0, 0));
            const FVector Rel = Flat(P - B);
            const double Ahead = FVector::DotProduct(Rel, Forward);
            // A player more than 40 behind her is clear of the front shield and is not moved.
            if (Ahead > -40.0)
            {
                // The front face of the box plus the player's radius and a small gap. With a
                // stand-off of 100, a distance of 60, a scale of 1 and a radius of 34 it is 180 +
                // 34 + 12 = 226. If the box size or position above changes, this must change with
                // it.
                const double Face =
                    (ShieldStandOff * 0.5 + ShieldDistance + ShieldStandOff * 0.5 + 20.0) * Scale.X +
                    PlayerRadius + 12.0;
                // The floor part of the cross product with her unit forward axis, which is the
                // distance from her line of sight. Players beside the shield are left alone.
                const double Sideways = std::fabs(Forward.X * Rel.Y - Forward.Y * Rel.X);
                if (Ahead < Face && Sideways < ShieldHalfWidth * Scale.Y + PlayerRadius)
                {
                    Player->SetActorLocation(P + Forward * (Face - Ahead));
                }
            }
        }
        ShieldBlocker->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    }
    if (SeamTarget)
    {
        SeamTarget->SetActorLocationAndRotation(GetSeamLocation(1.f), FRotator(0, GetSeamYaw(), 14));
        SeamTarget->SetActive(true);
    }
    EmitEventCue("ShieldUp");
}

void AVordelBoss::StartTimeHold(AVordelPlayerCharacter* Player)
{
    bTimeHold = true;
    HoldSeconds = 0.f;
    // The held player is remembered, so that EndTimeHold releases the same one, whoever is the
    // current player by then.
    HeldPlayer = Player;
    if (Player)
    {
        Player->SetFrozen(true);
    }
    if (FractureTarget && Player)
    {
        FVector Dir = Flat(Player->GetFacingVector());
        // The target stands where the player is looking, so it is in view of a player who can no
        // longer turn. A facing without a floor part falls back to the player's forward axis.
        Dir = Dir.Size() > 1e-6 ? Dir.GetSafeNormal() : FlatForwardOf(Player, FVector(1, 0, 0));
        FRotator Facing = Dir.Rotation();
        Facing.Yaw += 45.0;
        FractureTarget->SetActorLocationAndRotation(
            Player->GetActorLocation() + Dir * FractureDistance + FVector(0, 0, 10), Facing);
        FractureTarget->SetActive(true);
    }
    EmitEventCue("HoldStart");
}

void AVordelBoss::EndTimeHold(bool bBroken)
{
    // May be called at any time: without a hold it does nothing, so the player is released and the
    // cues are sent once per hold.
    if (!bTimeHold)
    {
        return;
    }
    bTimeHold = false;
    // Tells the gate in UpdateAttack that this row's hold is over. Without it the clock would be
    // pinned at the hold time again on the next frame.
    bHoldDone = true;
    if (AVordelPlayerCharacter* Held = HeldPlayer.Get())
    {
        Held->SetFrozen(false);
    }
    if (FractureTarget)
    {
        FractureTarget->SetActive(false);
    }
    if (!bBroken)
    {
        EmitEventCue("HoldTimeout");
        return;
    }
    const int32 Serial = AttackCount;
    // Read before the cue, because CurrentAttack may be another row afterwards. In that case the
    // gain is dropped as well.
    const float Gain = CurrentAttack.HoldBreakPostureGain;
    EmitEventCue("HoldBreak");
    if (AttackCount != Serial)
    {
        return;
    }
    // The gauge breaks at 1: a gain of 0.4 on 0.7 gives 1.1, which staggers her and starts again
    // from 0. The excess of 0.1 is not carried over.
    Posture += Gain;
    if (Posture >= 1.f)
    {
        Posture = 0.f;
        EnterStagger(PostureBreakSeconds, "PostureBreak");
    }
}

// ---------------------------------------------------------------------------------------------------
// Cues and lines

void AVordelBoss::EmitCue(FName CueTag)
{
    if (CueTag.IsNone())
    {
        return;
    }
    // Recorded before the broadcast, so cues sent by a listener come after the one that caused
    // them. Listeners may start a new row in here, which is why callers check the row after each
    // cue.
    EmittedCues.push_back(CueTag);
    UE_LOG(LogVordel, Verbose, "%s cue %s (%s)", GetName().c_str(), *CueTag, CurrentAttack.AttackID.c_str());
    OnCue.Broadcast(this, CueTag, CurrentAttack);
}

void AVordelBoss::EmitCueString(const std::string& Cue)
{
    if (!Cue.empty())
    {
        EmitCue(FName(Cue));
    }
}

void AVordelBoss::EmitCueAt(const std::string& Cue, const FVector& Location)
{
    // The place holds only while this cue is being sent. PlayCueSound reads it during the
    // broadcast and otherwise uses her own position.
    CueLocation = Location;
    bUseCueLocation = true;
    EmitCueString(Cue);
    bUseCueLocation = false;
}

void AVordelBoss::EmitEventCue(const std::string& EventName)
{
    for (const auto& [Event, Cue] : CurrentAttack.EventCues)
    {
        // The first entry with this event name is used. The tag is copied and the loop left right
        // after the cue, because a listener may replace the list being walked.
        if (Same(Event, EventName))
        {
            const std::string Tag = Cue;
            EmitCueString(Tag);
            return;
        }
    }
}

void AVordelBoss::EmitNamedCue(const std::string& CueName)
{
    // These cues belong to her and not to a row: the tag comes from the data's own table, so hops,
    // landings and the legs sound the same whatever row is loaded. Without data there is no cue.
    if (UVordelAttackData* Data = UVordelAttackData::Get(this))
    {
        EmitCue(Data->GetCueTag(CueName));
    }
}

void AVordelBoss::PlayCueSound(AVordelBoss* Boss, FName CueTag, const FAttackTiming& Attack)
{
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Data || !Audio)
    {
        return;
    }
    const FName Sound = Data->GetCueAudio(CueTag);
    // A cue without a sound in the data stays silent; other listeners have still received it.
    if (!Sound.IsNone())
    {
        Audio->PlayCueAt(this, Sound, bUseCueLocation ? CueLocation : GetActorLocation());
    }
}

void AVordelBoss::Speak(FName LineId, bool bForce)
{
    if (LineId.IsNone())
    {
        return;
    }
    // Noted even when she is mute or harmless, so the list shows what she meant to say and not
    // only what was heard.
    SpokenLines.push_back(LineId);
    if (!bSpeaks || bHarmless)
    {
        return;
    }
    if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
    {
        Dialogue->Say(this, LineId, bForce);
    }
}

void AVordelBoss::CheckPlayerLow(AVordelPlayerCharacter* Player)
{
    const UGhostHealthComponent* PlayerHealth = Player ? Player->Health.Get() : nullptr;
    if (bHarmless || State == EBossState::Dead || !PlayerHealth || PlayerHealth->MaxHP <= 0.f ||
        PlayerHealth->bDown)
    {
        return;
    }
    // Secure and ghost health count together. A player who is already down is left out above.
    const float Share = (PlayerHealth->SecureHP + PlayerHealth->GhostHP) / PlayerHealth->MaxHP;
    if (bPlayerLowSaid)
    {
        // Said once per fall below the line; only a good recovery arms it again.
        if (Share >= FMath::Max(2.f * PlayerLowFraction, 0.6f))
        {
            bPlayerLowSaid = false;
        }
    }
    else if (Share <= PlayerLowFraction)
    {
        bPlayerLowSaid = true;
        Speak("Boss.PlayerLow", false);
    }
}

void AVordelBoss::SetVfxStyle(int32 Style)
{
    // Compared with the style last set here and not with the console variable, so a value typed in
    // by hand stays until her next change.
    if (Style == VfxStyle)
    {
        return;
    }
    VfxStyle = Style;
    if (IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable("vordel.Vfx.Style"))
    {
        Variable->Set(Str::Printf("%d", Style).c_str(), ECVF_SetByCode);
    }
    UE_LOG(LogVordel, Log, "%s: the picture's look is %d", GetName().c_str(), Style);
}

// ---------------------------------------------------------------------------------------------------
// Body colour and weapons

void AVordelBoss::UpdateWeapons()
{
    AVordelPlayerCharacter* Player = GetPlayer();
    const bool bAttacking = IsAttacking(State);
    // The player's own parry window decides how long the white flash lasts; without a player a
    // default is used for the colour alone.
    const float Window = Player && Player->Combat ? Player->Combat->PerfectParryWindowSeconds : 0.13f;
    const FLinearColor Base = bHarmless ? FLinearColor(0.15f, 0.45f, 0.2f) : FLinearColor(0.3f, 0.08f, 0.55f);
    const FAttackTiming& Row = CurrentAttack;
    const int32 Count = static_cast<int32>(FMath::Min(Row.Hits.size(), HitSlots.size()));

    const FAttackHit* Live = nullptr;
    const FAttackHit* Telegraphed = nullptr;
    for (int32 I = 0; I < Count; ++I)
    {
        const FAttackHit& Hit = Row.Hits[static_cast<size_t>(I)];
        const FBossHitSlot& Slot = HitSlots[static_cast<size_t>(I)];
        if (IsRing(Hit))
        {
            continue;
        }
        // Of several live hits the last one wins, of several telegraphed ones the first. Since a
        // live hit outranks a telegraph below, she shows the strike before the next warning.
        if (Slot.bFired && RowClock <= Hit.TimeSeconds + Hit.ActiveSeconds)
        {
            Live = &Hit;
        }
        if (!Slot.bFired && !Telegraphed && RowClock >= Hit.TimeSeconds - Hit.TelegraphSeconds)
        {
            Telegraphed = &Hit;
        }
    }

    // The order of these branches is the order of importance: the shell and the time hold cover
    // the hit colours, and recovery, stagger and death follow.
    FLinearColor Color = Base;
    if (bAttacking && Same(Row.Kind, "ShellShield"))
    {
        Color = FLinearColor(0.45f, 0.42f, 0.5f);
    }
    else if (bTimeHold)
    {
        Color = FLinearColor(0.75f, 0.9f, 1.f);
    }
    else if (bAttacking && Live)
    {
        Color = FLinearColor(1.f, 0.05f, 0.05f);
    }
    else if (bAttacking && Telegraphed)
    {
        const FAttackHit& Hit = *Telegraphed;
        // The share of the telegraph that has passed, used to fade from the base colour to amber
        // for a hit that can be parried and to red for one that cannot.
        const float P = FMath::Clamp((RowClock - (Hit.TimeSeconds - Hit.TelegraphSeconds)) /
                                         FMath::Max(Hit.TelegraphSeconds, 0.0001f),
                                     0.f, 1.f);
        const FLinearColor Toward =
            Hit.Parryable ? FLinearColor(1.f, 0.7f, 0.05f) : FLinearColor(0.85f, 0.f, 0.1f);
        Color = FLinearColor(Base.R + (Toward.R - Base.R) * P, Base.G + (Toward.G - Base.G) * P,
                             Base.B + (Toward.B - Base.B) * P, 1.f);
        // White marks the last moments before impact, as long as the parry window: with 0.13 and
        // an impact at 2.0 it starts at 1.87.
        if (Hit.Parryable && Hit.TimeSeconds - RowClock <= Window)
        {
            Color = FLinearColor::White;
        }
    }
    else if (State == EBossState::Recovery)
    {
        Color = FLinearColor(Base.R * 0.6f, Base.G * 0.6f, Base.B * 0.6f, 0.6f);
    }
    else if (State == EBossState::Staggered)
    {
        Color = FLinearColor(0.1f, 0.9f, 1.f);
    }
    else if (State == EBossState::Dead)
    {
        Color = FLinearColor(0.1f, 0.1f, 0.1f);
    }
    const float SinceHurt = GetWorldSeconds() - LastHurtTime;
    // Set after all other colours, so being hurt flashes through any state for 0.08 s.
    if (SinceHurt >= 0.f && SinceHurt < 0.08f)
    {
        Color = FLinearColor::White;
    }
    if (BodyMaterial)
    {
        BodyMaterial->SetVectorParameterValue("Color", Color);
    }

    const struct
    {
        USceneComponent* Pivot;
        const char* Weapon;
    } Pivots[] = {
        {AxeRightPivot.Get(), "AxeRight"}, {AxeLeftPivot.Get(), "AxeLeft"}, {ForkPivot.Get(), "Fork"}};
    for (const auto& Entry : Pivots)
    {
        FVector2D Swing(0, 0);
        if (bAttacking)
        {
            Swing = GetWeaponSwing(Entry.Weapon, RowClock);
        }
        else if (State == EBossState::Recovery)
        {
            // The swing clock runs on past the end of the row, so the weapon finishes its motion
            // in recovery instead of snapping back to rest.
            Swing = GetWeaponSwing(Entry.Weapon, RowLength + StateSeconds);
        }
        else if (State == EBossState::Staggered)
        {
            Swing = FVector2D(-60, 0);
        }
        else if (State == EBossState::Dead)
        {
            Swing = FVector2D(-95, 0);
        }
        if (Entry.Pivot)
        {
            Entry.Pivot->SetRelativeRotation(FRotator(Swing.X, Swing.Y, 0));
        }
    }
    if (ForkMesh)
    {
        // The fork is shown only during a row that has a fork hit and in its recovery.
        // SetVisualHidden leaves it out for this reason.
        const bool bFork = !bVisualSuppressed && (bForkSlotApplied || !bVisualHidden) &&
                           (bAttacking || State == EBossState::Recovery) && HasHitWithWeapon("Fork");
        ForkMesh->SetHiddenInGame(!bFork, true);
    }
    // Kept outside the Shapes check below, since thrown weapons must move and hide even when there
    // is nothing to draw warnings with.
    UpdateThrownMeshes();

    if (Shapes)
    {
        Shapes->Brightness = TelegraphBrightness;
    }
    for (AVordelAttackTarget* Target : {GlintTarget.Get(), FractureTarget.Get(), SeamTarget.Get()})
    {
        if (Target)
        {
            Target->Brightness = TelegraphBrightness;
        }
    }
    if (!Shapes)
    {
        return;
    }
    // Everything drawn as a shape has to lie between BeginFrame and EndFrame. Both run on idle
    // frames too, so shapes from an earlier frame are not left standing by a skipped update.
    Shapes->BeginFrame();
    if (bAttacking && Player)
    {
        DrawHitWarnings(Player);
        DrawRingCountdown(Player);
    }
    DrawShellShield();
    if (Player)
    {
        DrawTimeHold(Player);
        DrawEndingRings(Player);
    }
    DrawGlintBeacon();
    Shapes->EndFrame();
}

void AVordelBoss::UpdateThrownMeshes()
{
    const UWorld* World = GetWorld();
    const float FrameSeconds = World ? World->GetDeltaSeconds() : 0.f;
    // Wrapped at a full turn, so the angle stays small and precise however long she lives.
    ThrownSpin = FMath::Fmod(ThrownSpin + FrameSeconds * ThrownSpinDegreesPerSec, 360.f);
    const bool bAttacking = IsAttacking(State);
    const int32 Serial = AttackCount;
    const int32 Count = static_cast<int32>(FMath::Min(CurrentAttack.Hits.size(), HitSlots.size()));
    int32 Used = 0;
    // A fly cue may start another row, so the serial is checked before each step, and the hit is
    // copied because it is still read while the loop body runs.
    for (int32 I = 0; I < Count && AttackCount == Serial; ++I)
    {
        const FAttackHit Hit = CurrentAttack.Hits[static_cast<size_t>(I)];
        const FBossHitSlot& Slot = HitSlots[static_cast<size_t>(I)];
        const float Age = RowClock - Hit.TimeSeconds;
        // After its flight a sticking weapon stays where it ended for StickSeconds, but only while
        // she is still attacking.
        const bool bStuck = Hit.TravelCm > 0.f && Hit.StickSeconds > 0.f && Slot.bFired && bAttacking &&
                            Age > Hit.TravelSeconds && Age <= Hit.TravelSeconds + Hit.StickSeconds;
        if (!(IsHitInFlight(I) || bStuck) || bVisualSuppressed)
        {
            continue;
        }
        // Meshes are handed out in order of use and not by hit index, so a few meshes serve a row
        // with many hits.
        UStaticMeshComponent* Mesh = GetThrownMesh(Used, Hit.Projectile);
        if (!Mesh)
        {
            continue;
        }
        const FVector Travel = Slot.TravelDirection;
        FQuat Turn;
        if (!Same(Hit.Projectile, "AxeRight") && !Same(Hit.Projectile, "AxeLeft"))
        {
            // Other projectiles spin flat around the upright axis. The 90 degrees per hit keep
            // several of them from turning in step.
            Turn = FQuat(FVector::UpVector, FMath::DegreesToRadians(I * 90.0 + ThrownSpin));
        }
        else if (Hit.StickSeconds <= 0.f)
        {
            const FVector Axis = Travel.IsNearlyZero() ? FVector(1, 0, 0) : Travel.GetSafeNormal();
            // A flying axe rolls around its own line of flight. One that will stick does not roll
            // and is pitched 18 degrees against that line instead.
            Turn = FQuat(Axis, FMath::DegreesToRadians(ThrownSpin)) * Travel.Rotation().Quaternion();
        }
        else
        {
            const FRotator Along = Travel.Rotation();
            Turn = FRotator(Along.Pitch - 18.0, Along.Yaw, 0).Quaternion();
        }
        const size_t MeshIndex = static_cast<size_t>(Used);
        const FQuat BaseRotation =
            MeshIndex < ThrownBaseRotations.size() ? ThrownBaseRotations[MeshIndex] : FQuat::Identity;
        const FVector At(Slot.StartPoint.X, Slot.StartPoint.Y, GetGroundHeight() + Hit.HeightCm);
        // The rotation must be set before the bounds are read below, because turning an off-centre
        // mesh moves the centre of its bounds.
        Mesh->SetWorldRotation((Turn * BaseRotation).Rotator());
        // Placed by the centre of its bounds, so an off-centre mesh still flies along the hit's path.
        const FVector CenterOffset = Mesh->GetWorldBounds().GetCenter() - Mesh->GetComponentLocation();
        Mesh->SetWorldLocation(At - CenterOffset);
        Mesh->SetHiddenInGame(false, true);
        ++Used;
        const float Now = GetWorldSeconds();
        if (!Hit.FlyCue.empty() && Now - HitSlots[static_cast<size_t>(I)].LastFlyCueTime >= FlyCueSeconds)
        {
            // Stamped before the cue, which may replace the slots. The interval is kept per hit,
            // so two projectiles do not silence each other.
            HitSlots[static_cast<size_t>(I)].LastFlyCueTime = Now;
            EmitCueAt(Hit.FlyCue, At);
        }
    }
    // Meshes left over from an earlier frame are hidden here; this is what makes a weapon vanish
    // when its flight ends.
    for (size_t J = static_cast<size_t>(Used); J < ThrownMeshes.size(); ++J)
    {
        UStaticMeshComponent* Mesh = ThrownMeshes[J].Get();
        if (Mesh && Mesh->IsVisible())
        {
            Mesh->SetHiddenInGame(true, true);
        }
    }
}

bool AVordelBoss::HasHitWithWeapon(const std::string& Weapon) const
{
    return std::any_of(CurrentAttack.Hits.begin(), CurrentAttack.Hits.end(),
                       [&Weapon](const FAttackHit& Hit) { return Same(Hit.Weapon, Weapon); });
}

void AVordelBoss::SetVisualHidden(bool bHidden)
{
    bVisualHidden = bHidden;
    // Two separate reasons to hide her: either is enough, and both must be off before the body
    // shows again.
    const bool bHide = bVisualHidden || bVisualSuppressed;
    for (UStaticMeshComponent* Mesh : {BodyMesh.Get(), AxeRightMesh.Get(), AxeLeftMesh.Get()})
    {
        if (Mesh)
        {
            Mesh->SetHiddenInGame(bHide, true);
        }
    }
}

void AVordelBoss::SetVisualSuppressed(bool bSuppressed)
{
    bVisualSuppressed = bSuppressed;
    // Runs the other setter with its present value, which works out the visibility again without
    // changing bVisualHidden.
    SetVisualHidden(bVisualHidden);
}
