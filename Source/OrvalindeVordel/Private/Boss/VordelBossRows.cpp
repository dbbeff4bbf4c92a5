// The running row: how a row starts, is cancelled and steps along its clock (cues, lines, the reality
// snap, the legs' flicker, hazards, the glint), and its hit windows from the aim to the result.
#include "Boss/VordelBoss.h"

#include "Audio/VordelAudio.h"
#include "Boss/VordelAttackTarget.h"
#include "Boss/VordelBossGiant.h"
#include "Boss/VordelBossShared.h"
#include "Boss/VordelBossSprite.h"
#include "Boss/VordelHazardRequests.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/ScreenProjection.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelRealityCrack.h"

#include <cmath>

using namespace VordelBoss;

namespace
{
// Passed to DreamShift when a cutting snap belongs to a row that names a giant; other cutting
// snaps pass 1.
constexpr float GiantSnapShiftStrength = 0.35f;
// Projects Point on the line through A and B and clamps the result to the segment. With A at 0, B
// at X 100 and Point at X 150, Y 30, the raw T is 1.5, clamps to 1, and the distance is taken from
// B: about 58.3.
double DistanceToSegment(const FVector& Point, const FVector& A, const FVector& B)
{
    const FVector AB = B - A;
    const double Length2 = AB.SizeSquared();
    // A segment of almost no length, such as a projectile that has not moved yet, takes T as 0,
    // which avoids a division by zero and measures from A.
    const double T =
        Length2 > 1e-12 ? FMath::Clamp(FVector::DotProduct(Point - A, AB) / Length2, 0.0, 1.0) : 0.0;
    return FVector::Dist(Point, A + AB * T);
}

// The fractions of the viewport (X right, Y down) at which the player's camera sees Location.
bool ProjectToViewport(const UObject* Context, const FVector& Location, FVector2D& OutFraction)
{
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(Context, 0);
    const FVector2D Size = FScreenProjection::GetViewportSize();
    FVector2D Pixels;
    // A viewport under one pixel is turned away before the divisions below. On this path
    // OutFraction keeps what it held.
    if (!Controller || Size.X < 1.0 || Size.Y < 1.0 ||
        !FScreenProjection::ProjectWorldToScreen(Controller, Location, Pixels))
    {
        return false;
    }
    OutFraction = FVector2D(Pixels.X / Size.X, Pixels.Y / Size.Y);
    // A point off screen has already been written to OutFraction by now, so callers must go by the
    // answer and not by the value.
    return OutFraction.X >= 0.0 && OutFraction.X <= 1.0 && OutFraction.Y >= 0.0 && OutFraction.Y <= 1.0;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Starting, cancelling and stepping rows

void AVordelBoss::StartAttack(const FAttackTiming& Attack)
{
    // This comes first because CancelAttack reads the old row, its slots, its moves and the state,
    // all of which are replaced below.
    CancelAttack();

    CurrentAttack = Attack;
    // A row built in code has not been through the table's loading.
    CurrentAttack.ReadNames();
    // Hits and slots share one index: slot 2 holds the running state of hit 2. The hit window code
    // relies on both lists being remade together here.
    HitSlots.assign(CurrentAttack.Hits.size(), FBossHitSlot());
    ImpactHits.clear();
    // The count is the row's serial number. RowEnded compares it, so a step still running for the
    // old row notices the change even when the same attack starts again.
    ++AttackCount;
    LastAttackID = CurrentAttack.AttackID;

    RowClock = 0.f;
    RowLength = CurrentAttack.GetLength();
    ParryCount = 0;
    NextCueIndex = 0;
    bPlayerTouched = false;
    bHoldDone = false;
    bGlintStruck = false;
    // The brood count is the running row's own, not the one before it.
    BroodThrown = 0;
    bMoving = false;
    TurnMoveState = FBossMoveState();
    TurnClock = 0.f;
    MoveStates.assign(CurrentAttack.Moves.size(), FBossMoveState());
    bSnapCrackDone = false;
    bSnapDone = false;
    bLegsCrackDone = false;
    LegsFlickerIndex = 0;
    bTopLaunched = false;
    bLineSaid = false;
    bTimedHazardDone = false;
    bShieldHazard = false;
    bHazardThenDone = false;
    HazardElapsed = 0.f;
    CurrentHazard.clear();
    bWaterHazard = false;
    bStillWater = false;
    bLegsOutRow = Same(CurrentAttack.AttackID, LegsOutAttackID);
    bHasCutPointA = false;
    bHasCutPointB = false;

    if (!CurrentAttack.Giant.empty())
    {
        // The giant is spawned once and kept, and later rows only set up its figure again. If the
        // spawn fails the row still runs, without a figure.
        if (!Giant)
        {
            if (UWorld* World = GetWorld())
            {
                Giant = World->SpawnActor<AVordelBossGiant>(GetActorLocation(), GetActorRotation());
            }
        }
        if (Giant)
        {
            Giant->SetupFigure(this, CurrentAttack.Giant);
        }
    }

    if (CurrentAttack.RowKind == EAttackKind::ShellShield)
    {
        // With an all-round shield the seam stays at least SeamMinAngle away from zero on both
        // sides: for a SeamMinAngle of 40 it falls between 40 and 320 degrees. Otherwise it sits
        // at 180.
        SeamAngle =
            CurrentAttack.ShieldAllRound ? SeamMinAngle + Random01() * (360.f - 2.f * SeamMinAngle) : 180.f;
        LayoutShellTiles(CurrentAttack.ShieldAllRound);
    }
    if (CurrentAttack.RowKind == EAttackKind::Beat)
    {
        Flinch(-GetActorForwardVector(), 1.6f);
    }

    UE_LOG(LogVordel, Log, "%s starts %s (%d hits, %.2fs)", GetName().c_str(), CurrentAttack.AttackID.c_str(),
           static_cast<int32>(CurrentAttack.Hits.size()), RowLength);

    StateMachine.ChangeTo(EBossState::Windup);
    bTurning = false;

    AVordelPlayerCharacter* Player = GetPlayer();
    if (Player)
    {
        const float AimYaw = GetAimYaw(GetActorLocation(), Player);
        // Normalizing takes the short way round. An aim of 170 against a yaw of -170 differs by
        // 340, which becomes -20, so the test below sees 20 degrees.
        const float Off = static_cast<float>(FRotator::NormalizeAxis(AimYaw - GetActorRotation().Yaw));
        if (FMath::Abs(Off) > TurnInDegrees && TurnInSeconds > 0.f && AirHeight <= 0.f)
        {
            // The turn is a move built here, outside the row's own Moves, with its own state and
            // clock. A quarter of its time is crouch, so 0.4 seconds gives 0.1, and a harmless
            // boss turns without leaving the ground.
            TurnMove = FAttackMove();
            TurnMove.Name = "turn";
            TurnMove.MoveTarget = EAttackMoveTarget::Turn;
            TurnMove.DurationSeconds = TurnInSeconds;
            TurnMove.CrouchSeconds = TurnInSeconds * 0.25f;
            TurnMove.HeightCm = bHarmless ? 0.f : TurnInHeight;
            TurnMoveState = FBossMoveState();
            TurnClock = 0.f;
            bMoving = true;
            bTurning = true;
        }
    }
    StartViewForAttack(Player);
}

// Starts a row from the data table, but only out of Idle or Recovery, so it never breaks into a
// running attack. An Ending row is refused here even if the table has it, and is logged like an
// unknown one.
bool AVordelBoss::StartAttackById(const std::string& AttackID)
{
    if (GetState() != EBossState::Idle && GetState() != EBossState::Recovery)
    {
        return false;
    }
    FAttackTiming Row;
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (Data && Data->FindAttack(AttackID, Row) && Row.RowKind != EAttackKind::Ending)
    {
        StartAttack(Row);
        return true;
    }
    UE_LOG(LogVordel, Warning, "%s: %s is not an attack in the data file", GetName().c_str(),
           AttackID.c_str());
    return false;
}

// Closes what the row had open but leaves the state, CurrentAttack and the slots in place, so the
// caller decides what comes next. StartAttack runs it before each new row.
void AVordelBoss::CancelAttack()
{
    // A legs-out row that ends without the legs out is not tried again, or every idle would restart it.
    if (!LegsOutAttackID.empty() && Same(CurrentAttack.AttackID, LegsOutAttackID) &&
        (GetState() == EBossState::Windup || GetState() == EBossState::Active))
    {
        bLegsOutTried = true;
    }
    if (bTurning)
    {
        bMoving = false;
        bTurning = false;
    }
    bForceRealityPending = false;
    for (FBossMoveState& Move : MoveStates)
    {
        Move.bDone = true;
    }
    bFloating = false;
    bFloatStarted = false;
    SpecialPose.clear();
    EndUmbrellaTop();
    for (FBossHitSlot& Slot : HitSlots)
    {
        if (Slot.Result == EBossHitResult::Pending)
        {
            // Written straight to the slot and not through SetHitResult, so OnHitResult is not
            // broadcast for hits that a cancel cuts off.
            Slot.Result = EBossHitResult::Cancelled;
        }
    }
    LowerShield();
    if (bTimeHold)
    {
        ReleaseTimeHold();
    }
    if (FractureTarget)
    {
        FractureTarget->SetActive(false);
    }
    if (GlintTarget)
    {
        GlintTarget->SetActive(false);
    }
}

// The caller takes Serial from AttackCount before it calls anything that may reach a listener. If
// Serial is 7 and a listener starts row 8, this answers true although the boss is attacking again;
// the state test covers a row that ended with no successor.
bool AVordelBoss::RowEnded(int32 Serial) const
{
    return AttackCount != Serial || !IsAttacking(GetState());
}

// One step of a running row. The clock moves first, then come snap, cues, line, legs, moves,
// hazard, umbrella, glint and hits, and last the state change or the end. Row refers to
// CurrentAttack, so after a listener starts another row it would read the new one; hence the early
// returns. Player must not be null.
void AVordelBoss::UpdateAttack(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    // Every step that can reach a listener answers whether the row ended: a listener may end the
    // row or start another, and then this row's step stops.
    const FAttackTiming& Row = CurrentAttack;

    // Time-hold gate: the clock stands still while the player is held.
    bool bStartHold = false;
    float NewClock = RowClock + DeltaSeconds;
    // While the hold lasts, time gathers in HoldSeconds and RowClock does not move, and the return
    // skips every later step. The hold ends here when the player's health is down or
    // HoldMaxSeconds is reached.
    if (Row.RowKind == EAttackKind::TimeHold && !bHoldDone && !Row.Hits.empty())
    {
        if (bTimeHold)
        {
            HoldSeconds += DeltaSeconds;
            if (Player->IsHealthDown() || HoldSeconds >= Row.HoldMaxSeconds)
            {
                EndTimeHold(false);
            }
            return;
        }
        // A first hit at 2.0 seconds with HoldBeforeImpactSeconds of 0.3 puts the hold at 1.7. The
        // maximum keeps it from falling before the row's start.
        const float HoldAt = FMath::Max(Row.Hits[0].TimeSeconds - Row.HoldBeforeImpactSeconds, 0.f);
        if (NewClock >= HoldAt)
        {
            if (Player->IsHealthDown())
            {
                // A player whose health is down is not held. Marking the hold as done lets the
                // clock run on past this point for the rest of the row.
                bHoldDone = true;
            }
            else
            {
                // The clock is set back to the exact hold time, so a long frame cannot eat into
                // the time left before the hit. The hold itself starts at the end of the step,
                // after what is due at this time has run.
                NewClock = HoldAt;
                bStartHold = true;
            }
        }
    }
    RowClock = NewClock;

    // The glass cracks where her axe is a moment before the snap.
    if (!bSnapCrackDone && bForceReality && Row.SnapCut && !Row.SnapReality.empty() &&
        RowClock >= Row.SnapSeconds - SnapCrackLeadSeconds)
    {
        bSnapCrackDone = true;
        UVordelRealityCrack::SpawnSingleCrack(this, FindCrackPoint(), SnapCrackLeadSeconds, 0.35f);
    }

    // Reality snap.
    if (!bSnapDone && !Row.SnapReality.empty() && RowClock >= Row.SnapSeconds)
    {
        // Set even when reality is not forced, so turning bForceReality on later in the row cannot
        // cause a late snap.
        bSnapDone = true;
        if (bForceReality)
        {
            // Any name other than Side2D counts as 3D.
            bForceTo3D = !Same(Row.SnapReality, "Side2D");
            if (Row.SnapCut)
            {
                // The axe's screen points are taken before the mode changes, because they are
                // measured through the player's camera as it stands now.
                FindCutLine();
                if (Player->Reality)
                {
                    Player->Reality->SetModeImmediate(bForceTo3D ? ERealityMode::FirstPerson3D
                                                                 : ERealityMode::Side2D);
                }
                // Worked out before DreamShift, which may reach a listener. The window includes
                // its start and excludes its end.
                const bool bInCameraWindow =
                    RowClock >= Row.CameraFromSeconds && RowClock < Row.CameraToSeconds;
                // Snapping into a giant's world, the glitch is a lighter one: the lady and her fork
                // must read through it at once, for the parry they ask for.
                if (DreamShift(Row.Giant.empty() ? 1.f : GiantSnapShiftStrength))
                {
                    return;
                }
                if (bInCameraWindow)
                {
                    CameraBlend = 1.f;
                }
            }
            else
            {
                // Without a cut the mode is not changed here: the switch is only marked as pending
                // and its clock set to zero. CancelAttack clears the mark, so a cancelled row
                // leaves no switch waiting.
                bForceRealityPending = true;
                ForceRealityClock = 0.f;
            }
        }
    }

    if (EmitDueCues())
    {
        return;
    }
    SayAttackLine();

    // The crab legs' reality flicker: the last switch always lands in 3D.
    if (bForceReality && bLegsOutRow)
    {
        if (!bLegsCrackDone && RowClock >= LegsCrackSeconds)
        {
            bLegsCrackDone = true;
            // The cracks last until the final flicker and 0.25 seconds more. With the crack at 1.0
            // and the last flicker at 1.8 that is 1.05 seconds; with no flickers at all it is
            // 0.25.
            const float Last = LegsFlickerSeconds.empty() ? LegsCrackSeconds : LegsFlickerSeconds.back();
            UVordelRealityCrack::SpawnBreakoutCracks(this, 0.35f,
                                                     std::max(Last - LegsCrackSeconds, 0.f) + 0.25f);
        }
        const int32 Count = static_cast<int32>(LegsFlickerSeconds.size());
        // A loop and not a single test, so a long frame that passes several switch times plays
        // them all in order and still ends in the right mode.
        while (LegsFlickerIndex >= 0 && LegsFlickerIndex < Count &&
               RowClock >= LegsFlickerSeconds[static_cast<size_t>(LegsFlickerIndex)])
        {
            // Counting from the end fixes where the flicker lands. Three switches have 2, 1 and 0
            // still to come, which gives 3D, 2D and 3D; two switches give 2D and 3D.
            const int32 StillToCome = Count - LegsFlickerIndex - 1;
            const ERealityMode Mode =
                StillToCome % 2 == 0 ? ERealityMode::FirstPerson3D : ERealityMode::Side2D;
            ++LegsFlickerIndex;
            URealityComponent* Reality = Player->Reality.Get();
            // A player already settled in the wanted mode is left alone. One still switching is
            // forced over, even if GetMode already gives that mode.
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
            else if (DreamShift())
            {
                return;
            }
        }
    }

    // A negative LegsOutSeconds means the row never asks for the legs. After that time SetLegsOut
    // is called on every step, since no flag is kept here, and a true answer stops the step before
    // the moves run.
    if ((Row.LegsOutSeconds >= 0.f && RowClock >= Row.LegsOutSeconds && SetLegsOut(true)) ||
        TickMoves(Player, DeltaSeconds))
    {
        return;
    }

    if (!bTimedHazardDone && !Row.Hazard.empty() && RowClock >= Row.HazardSeconds)
    {
        // Set before the request, so a refused hazard is not asked for again on the next step. The
        // HazardStart cue goes out only when the request was granted.
        bTimedHazardDone = true;
        if (RequestHazard(Row.Hazard) && EmitEventCue("HazardStart"))
        {
            return;
        }
    }

    if (Row.Top.Enabled)
    {
        // The launch comes before TickHits in the same step, because umbrella hits stay shut until
        // bTopLaunched is set.
        if (!bTopLaunched && RowClock >= Row.Top.StartSeconds)
        {
            bTopLaunched = true;
            LaunchUmbrellaTop(Player);
        }
        if (!TopPhase.Is(EBossTopPhase::None))
        {
            // Hits that follow the umbrella bypass TickHitWindow, which otherwise steers the boss,
            // so the turning is done here while the top is out.
            TurnToward(Player, AimTurnRate * DeltaSeconds);
        }
    }

    bool bAwaiting = false;
    if (UpdateGlintTarget() || TickHits(Player, DeltaSeconds, bAwaiting))
    {
        return;
    }

    // Starting the hold last means that the cues, moves and hits due at the hold time have already
    // been handled. The return leaves the state change below for a later step.
    if (bStartHold)
    {
        StartTimeHold(Player);
        return;
    }
    // A row without hits uses WindupSeconds as the moment it turns active.
    const float FirstHitTime = Row.Hits.empty() ? Row.WindupSeconds : Row.Hits[0].TimeSeconds;
    if (GetState() == EBossState::Windup && RowClock >= FirstHitTime)
    {
        SetState(EBossState::Active);
    }
    // The row outlasts its length while a hit that reached the player has no result yet, or while
    // the umbrella top is still out.
    if (RowClock >= RowLength && !bAwaiting && TopPhase.Is(EBossTopPhase::None))
    {
        EndActive();
    }
}

// The step for a row whose attack is an arena hazard. In Windup it waits, then asks the arena;
// when granted, the Active part watches the hazard until it is over. No hits, moves or snaps are
// stepped here.
void AVordelBoss::UpdateHazardRow(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const FAttackTiming& Row = CurrentAttack;
    RowClock += DeltaSeconds;
    if (EmitDueCues())
    {
        return;
    }
    UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    if (GetState() == EBossState::Windup)
    {
        if (RowClock < Row.WindupSeconds)
        {
            return;
        }
        if (Hazards && Hazards->Request(FName(Row.Hazard), this))
        {
            UE_LOG(LogVordel, Log, "%s calls the arena's %s", GetName().c_str(), Row.Hazard.c_str());
            CurrentHazard = Row.Hazard;
            bWaterHazard = ListHas(WaterHazards, CurrentHazard);
            bStillWater = ListHas(StillWaterHazards, CurrentHazard);
            HazardElapsed = 0.f;
            SetState(EBossState::Active);
            // Copied because Row refers to CurrentAttack, and a listener to the cue below may
            // replace that. The fallback ID and HazardThen are copied for the same reason.
            const std::string Line = Row.Line;
            // The cue is emitted in either case. The line is spoken only if the row is still
            // running after it.
            if (!EmitEventCue("HazardStart") && !Line.empty())
            {
                Speak(FName(Line), false);
            }
            return;
        }
        UE_LOG(LogVordel, Log, "%s: the arena has no %s now; %s instead", GetName().c_str(),
               Row.Hazard.c_str(), Row.FallbackAttackID.c_str());
        const std::string FallbackID = Row.FallbackAttackID;
        if (EmitEventCue("HazardFallback"))
        {
            return;
        }
        FAttackTiming Fallback;
        UVordelAttackData* Data = UVordelAttackData::Get(this);
        // A fallback that is itself a hazard row is refused, so two hazard rows that name each
        // other cannot hand the turn back and forth. The boss then goes to Recovery.
        if (!FallbackID.empty() && Data && Data->FindAttack(FallbackID, Fallback) &&
            Fallback.RowKind != EAttackKind::Hazard)
        {
            StartAttack(Fallback);
        }
        else
        {
            SetState(EBossState::Recovery);
        }
        return;
    }

    // Counts from the moment the arena granted the hazard, not from the start of the row, and
    // starts again at zero when HazardThen follows.
    HazardElapsed += DeltaSeconds;
    const bool bBusy = Hazards && Hazards->Query();
    // The first half second counts as busy, so a hazard that waits for the claws is not taken as over.
    if (HazardElapsed > 0.5f || bBusy)
    {
        if (bBusy && bWaterHazard)
        {
            FloatOnWater(Player, DeltaSeconds);
        }
        if (!bBusy && !bHazardThenDone && !Row.HazardThen.empty())
        {
            // Marked before asking, so the second hazard gets one try per row. If it is refused,
            // control falls through and the row ends in this same step.
            bHazardThenDone = true;
            const std::string Then = Row.HazardThen;
            if (RequestHazard(Then))
            {
                CurrentHazard = Then;
                bWaterHazard = ListHas(WaterHazards, CurrentHazard);
                bStillWater = ListHas(StillWaterHazards, CurrentHazard);
                HazardElapsed = 0.f;
                EmitEventCue("HazardThen");
                return;
            }
        }
    }
    // A quiet hazard ends the row after half a second, and a busy one is cut off at
    // HazardMaxSeconds. The limit applies to each hazard alone: with 12 seconds, a row with a
    // HazardThen can stay active for almost 24.
    if ((HazardElapsed > 0.5f && !bBusy) || HazardElapsed >= Row.HazardMaxSeconds)
    {
        // The order decides who takes over: first a listener to the cue, then the row's follow-up,
        // and only if neither did, Recovery.
        if (!EmitEventCue("HazardEnd") && !StartFollowUp())
        {
            SetState(EBossState::Recovery);
        }
    }
}

void AVordelBoss::UpdateFalseVictory()
{
    EmitDueCues();
    const UWorld* World = GetWorld();
    // No frame time is passed in, so it is taken from the world and scaled by the boss's own
    // dilation: 0.016 seconds at 0.5 gives 0.008. Without a world the moves get zero.
    TickMoves(GetPlayer(), World ? World->GetDeltaSeconds() * CustomTimeDilation : 0.f);
}

// Plays every cue whose time has come and answers whether the row ended. It stops at the first cue
// not yet due, so the list must be in time order: in 0.2, 0.5, 0.4 the last cue would wait for the
// one at 0.5.
bool AVordelBoss::EmitDueCues()
{
    const int32 Serial = AttackCount;
    while (NextCueIndex >= 0 && NextCueIndex < static_cast<int32>(CurrentAttack.Cues.size()) &&
           RowClock >= CurrentAttack.Cues[static_cast<size_t>(NextCueIndex)].TimeSeconds)
    {
        // The text is copied and the index moved on before the cue goes out. A listener may start
        // a new row, which replaces the list and sets the index to zero; adding one afterwards
        // would skip that row's first cue.
        const std::string Cue = CurrentAttack.Cues[static_cast<size_t>(NextCueIndex)].Cue;
        ++NextCueIndex;
        EmitCueString(Cue);
    }
    return RowEnded(Serial);
}

// Speaks the row's line once, when its time comes. UpdateHazardRow does not use this and speaks
// the line when the arena grants the hazard.
void AVordelBoss::SayAttackLine()
{
    if (!bLineSaid && !CurrentAttack.Line.empty() && RowClock >= CurrentAttack.LineSeconds)
    {
        bLineSaid = true;
        Speak(FName(CurrentAttack.Line), false);
    }
}

// Shows, moves and hides the glint target by the row's clock. Like the other steps it answers
// whether the row ended, not whether the glint is visible.
bool AVordelBoss::UpdateGlintTarget()
{
    const int32 Serial = AttackCount;
    if (!GlintTarget)
    {
        return RowEnded(Serial);
    }
    const FAttackTiming& Row = CurrentAttack;
    // The glint needs a positive ReflectionLeadSeconds and stays hidden for the rest of the row
    // once struck. A window from 1.0 to 1.4 shows it at 1.0 and hides it at 1.4.
    const bool bShow = Row.ReflectionLeadSeconds > 0.f && !bGlintStruck &&
                       Row.GlintStartSeconds <= RowClock && RowClock < Row.GlintEndSeconds;
    if (bShow)
    {
        FVector At = GetActorLocation() + GetActorForwardVector() * Row.GlintOffsetCm;
        At.Z = GetGroundHeight() + 40.0;
        GlintTarget->SetActorLocation(At);
    }
    // Only a change sends a cue, so each showing gives one GlintShow and one GlintHide. A cancel
    // switches the target off directly and sends none.
    if (bShow != GlintTarget->bActive)
    {
        GlintTarget->SetActive(bShow);
        EmitEventCue(bShow ? "GlintShow" : "GlintHide");
    }
    return RowEnded(Serial);
}

// Picks where the glass cracks, as viewport fractions: the tip of the sprite's axe if it is on
// screen, else a point 220 above the boss's location, else a fixed spot in the upper middle.
FVector2D AVordelBoss::FindCrackPoint() const
{
    const FVector2D Fallback(0.5, 0.35);
    FVector Tip;
    FVector Hand;
    FVector2D At;
    const UVordelBossSprite* Sprite = GetSprite();
    if (Sprite && Sprite->bShown && Sprite->GetAxeLine(Tip, Hand) && ProjectToViewport(this, Tip, At))
    {
        return At;
    }
    // At may hold a point off screen after a failed projection, so it is used only when this call
    // succeeds.
    return ProjectToViewport(this, GetActorLocation() + FVector(0, 0, 220), At) ? At : Fallback;
}

// Leaves either two points, the axe's tip and hand, or one point from a phantom axe, or none.
// Readers must check bHasCutPointA and bHasCutPointB, since the points themselves keep old values.
void AVordelBoss::FindCutLine()
{
    bHasCutPointA = false;
    bHasCutPointB = false;
    FVector Tip;
    FVector Hand;
    FVector2D A;
    FVector2D B;
    const UVordelBossSprite* Sprite = GetSprite();
    if (Sprite && Sprite->bShown && Sprite->GetAxeLine(Tip, Hand) && ProjectToViewport(this, Tip, A) &&
        ProjectToViewport(this, Hand, B))
    {
        CutPointA = A;
        CutPointB = B;
        bHasCutPointA = true;
        bHasCutPointB = true;
        return;
    }
    double Highest = -1e9;
    std::vector<UStaticMeshComponent*> Meshes;
    GetComponents(Meshes);
    for (const UStaticMeshComponent* Mesh : Meshes)
    {
        FVector2D At;
        const FVector Location = Mesh->GetComponentLocation();
        // The check on PhantomAxeMesh keeps components without a mesh from matching a null one.
        // The projection comes last, so an axe off screen does not raise Highest and hide a lower
        // one that can be seen.
        if (PhantomAxeMesh && Mesh->GetStaticMesh() == PhantomAxeMesh.Get() && Mesh->IsVisible() &&
            Location.Z > Highest && ProjectToViewport(this, Location, At))
        {
            Highest = Location.Z;
            CutPointA = At;
            bHasCutPointA = true;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Hit windows

bool AVordelBoss::TickHits(AVordelPlayerCharacter* Player, float DeltaSeconds, bool& bOutAwaiting)
{
    // The smaller of the two sizes keeps the shared index valid in both lists.
    const int32 Count = static_cast<int32>(FMath::Min(CurrentAttack.Hits.size(), HitSlots.size()));
    bool bStrikeLive = false;
    for (int32 I = 0; I < Count; ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[static_cast<size_t>(I)];
        // A fired hit other than a ring holds the boss's facing while it is active: fired at 1.0
        // with 0.2 active seconds, it stops the turning until 1.2. This is gathered over all hits
        // first, so a later hit's aim cannot turn the boss during an earlier strike.
        if (Hit.HitShape != EAttackShape::Ring && HitSlots[static_cast<size_t>(I)].bFired &&
            RowClock < Hit.TimeSeconds + Hit.ActiveSeconds)
        {
            bStrikeLive = true;
        }
    }
    bOutAwaiting = false;
    // Shared by all windows of this step, so the boss turns at most once in it, however many hits
    // are waiting.
    bool bSteered = false;
    for (int32 I = 0; I < Count; ++I)
    {
        if (CurrentAttack.Hits[static_cast<size_t>(I)].HitFollow == EAttackFollow::Umbrella)
        {
            if (FollowUmbrellaHit(I, Player))
            {
                return true;
            }
        }
        else if (TickHitWindow(I, Player, DeltaSeconds, bStrikeLive, bSteered, bOutAwaiting))
        {
            return true;
        }
    }
    return false;
}

// Takes one hit through its window: aim, windup cue, opening, travel, test and result. Several
// stages can pass in one long frame. True means the row ended and the caller must stop, not that
// the player was hit.
bool AVordelBoss::TickHitWindow(int32 HitIndex, AVordelPlayerCharacter* Player, float DeltaSeconds,
                                bool bStrikeLive, bool& bInOutSteered, bool& bInOutAwaiting)
{
    // The slot is looked up afresh after every call that can reach a listener: a listener may start
    // another row, which makes new slots.
    const int32 Serial = AttackCount;
    const size_t I = static_cast<size_t>(HitIndex);
    // A copy, since a cue's listener may replace CurrentAttack while this window is still being
    // stepped.
    const FAttackHit Hit = CurrentAttack.Hits[I];
    const float Clock = RowClock;

    if (!HitSlots[I].bFired)
    {
        // A hit at 2.0 with AimLockSeconds of 0.25 locks at 1.75. When that is negative the
        // fraction decides: with a telegraph of 0.8 and a FacingLockFraction of 0.5, the lock
        // falls at 2.0 - 0.8 + 0.4 = 1.6.
        const float LockAt = Hit.AimLockSeconds >= 0.f ? Hit.TimeSeconds - Hit.AimLockSeconds
                                                       : Hit.TimeSeconds - Hit.TelegraphSeconds +
                                                             Hit.TelegraphSeconds * FacingLockFraction;
        // The first hit that has not fired claims the steering even if its own aim is locked.
        // Otherwise the next hit would turn the boss away from the locked aim.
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
            // The center is taken before the lock is tested, so the step in which the lock falls
            // still refreshes it once.
            HitSlots[I].StartPoint = GetHitCenter(HitIndex, Player);
            HitSlots[I].bAimLocked = Clock >= LockAt;
        }
    }
    // These hits keep moving with the boss or the move after the aim lock and after opening, until
    // they have a result.
    if ((Hit.HitFollow == EAttackFollow::Boss || !Hit.CenterOnMove.empty()) &&
        HitSlots[I].Result == EBossHitResult::Pending)
    {
        HitSlots[I].StartPoint = GetHitCenter(HitIndex, Player);
    }
    // Nothing is heard or opened before the telegraph starts: for a hit at 2.0 with a telegraph of
    // 0.8, that is 1.2.
    if (Clock < Hit.TimeSeconds - Hit.TelegraphSeconds)
    {
        return false;
    }

    if (!HitSlots[I].bWindupCued)
    {
        HitSlots[I].bWindupCued = true;
        if (EmitCueString(Hit.WindupCue))
        {
            return true;
        }
    }

    if (!HitSlots[I].bFired && Clock >= Hit.TimeSeconds)
    {
        // This reference holds only until the impact cue goes out, since a listener may remake the
        // slots. Everything the slot needs is therefore written before the cue.
        FBossHitSlot& Slot = HitSlots[I];
        Slot.bFired = true;
        Slot.bAimLocked = true;
        // Read again at the moment of opening, so the hit lands where the earlier hit it names is
        // now centered, even if that one moved after this aim was locked.
        if (!Hit.CenterOnHit.empty())
        {
            Slot.StartPoint = GetHitCenter(HitIndex, Player);
        }
        // The starting radius for a ring: TestHitOnPlayer keeps the last tested radius here and
        // sweeps outward from it.
        Slot.RadiusCm = Hit.RadiusCm;
        if (Hit.TravelCm > 0.f)
        {
            // The flight is planned as the hit opens, from where the boss and the player are at
            // this moment. Setting both points to the launch point makes the first swept segment
            // begin there.
            PlanHitTravel(HitIndex, Slot);
            Slot.StartPoint = Slot.LaunchPoint;
            Slot.CurrentPoint = Slot.LaunchPoint;
        }
        if (Hit.Feint)
        {
            // A feint opens, sounds and sets its look, but never tests and never reaches the player.
            Slot.Result = EBossHitResult::Cancelled;
            Slot.bLogged = true;
        }
        if (EmitCueString(Hit.ImpactCue))
        {
            return true;
        }
        // A negative Look leaves the current style as it is.
        if (Hit.Look >= 0)
        {
            SetVfxStyle(Hit.Look);
        }
    }

    if (Hit.TravelCm > 0.f && HitSlots[I].bFired)
    {
        // The lower limit avoids a division by zero; a TravelSeconds of zero puts the projectile
        // at the end of its path at once. This runs before the result is checked, so feints and
        // settled projectiles keep moving too.
        const float Progress = (Clock - Hit.TimeSeconds) / FMath::Max(Hit.TravelSeconds, 0.0001f);
        HitSlots[I].StartPoint = GetHitTravelPoint(Hit, HitSlots[I], Progress);
    }

    if (!HitSlots[I].bFired || HitSlots[I].Result != EBossHitResult::Pending)
    {
        return false;
    }
    const float Age = Clock - Hit.TimeSeconds;
    const float Duration = Hit.GetDuration();
    // After the player has been reached there are no more tests, so one hit strikes at most once.
    if (!HitSlots[I].bReachedPlayer)
    {
        if (TestHitOnPlayer(HitIndex, Player))
        {
            return true;
        }
    }
    // Runs in the first step after the hit opens, once it has been tested. The hit is noted in
    // ImpactHits unless it was already settled as Perfect; feints never get here.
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
        return false;
    }
    // The test above runs before this, so a frame longer than the whole window still tests the
    // player once before the hit counts as missed.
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
        // Keeps the row from ending while the answer is still open. The branch above limits that
        // wait to half a second past the hit's duration.
        bInOutAwaiting = true;
    }
    return RowEnded(Serial);
}

// Steps a hit that opens and closes with the umbrella top's crossings and not with the clock. It
// is open while GetUmbrellaTopCrossing equals the hit's TopCrossing.
bool AVordelBoss::FollowUmbrellaHit(int32 HitIndex, AVordelPlayerCharacter* Player)
{
    const int32 Serial = AttackCount;
    const size_t I = static_cast<size_t>(HitIndex);
    if (I >= HitSlots.size() || I >= CurrentAttack.Hits.size())
    {
        return RowEnded(Serial);
    }
    HitSlots[I].StartPoint = GetHitCenter(HitIndex, Player);
    if (HitSlots[I].Result != EBossHitResult::Pending || !bTopLaunched)
    {
        return RowEnded(Serial);
    }
    const FAttackHit& Hit = CurrentAttack.Hits[I];
    const int32 Crossing = GetUmbrellaTopCrossing();
    FBossHitSlot& Slot = HitSlots[I];
    if (Slot.bFired)
    {
        // The top has left this crossing, so the hit closes. Having reached the player without an
        // answer counts before a jump, and a jump before a miss.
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
        return RowEnded(Serial);
    }
    if (Crossing == Hit.TopCrossing)
    {
        // Opening does not test yet; the first test comes in the next step, if the crossing is
        // still the same.
        Slot.bFired = true;
        Slot.bAimLocked = true;
        EmitCueString(Hit.ImpactCue);
    }
    else if (Crossing < 0 || Hit.TopCrossing < Crossing)
    {
        // The crossing went by without the hit opening. If a long frame takes the top from
        // crossing 1 to 3, the hit for crossing 2 is cancelled here, without a broadcast.
        Slot.Result = EBossHitResult::Cancelled;
    }
    return RowEnded(Serial);
}

// Tests one open hit against the player and hands a touch to the combat component. The answer is
// whether the row ended; a touch shows in bReachedPlayer and the slot's result.
bool AVordelBoss::TestHitOnPlayer(int32 HitIndex, AVordelPlayerCharacter* Player)
{
    const int32 Serial = AttackCount;
    const size_t I = static_cast<size_t>(HitIndex);
    if (!Player || Player->IsHealthDown() || HitIndex < 0 || I >= HitSlots.size() ||
        I >= CurrentAttack.Hits.size())
    {
        return RowEnded(Serial);
    }
    const FAttackHit& Hit = CurrentAttack.Hits[I];
    FBossHitSlot& Slot = HitSlots[I];
    const FVector P = Player->GetActorLocation();
    bool bInside = false;
    if (Hit.TravelCm > 0.f)
    {
        // The swept segment since the last test: a fast projectile cannot pass through the player.
        const double D =
            DistanceToSegment(FVector(P.X, P.Y, Slot.StartPoint.Z), Slot.CurrentPoint, Slot.StartPoint);
        // The next segment starts where this one ended, so the tests leave no gap along the path.
        // The player's height was replaced by the projectile's above, so only the floor distance
        // counts, and JumpClearCm deals with height.
        Slot.CurrentPoint = Slot.StartPoint;
        bInside = D <= Hit.RadiusCm;
    }
    else if (Hit.HitShape == EAttackShape::Ring)
    {
        // The band swept since the last test counts, so the growing ring cannot skip over the player.
        const float Radius =
            FMath::Min(FMath::Max(RowClock - Hit.TimeSeconds, 0.f) * Hit.RingSpeedCmPerSec + Hit.RadiusCm,
                       Hit.RingMaxRadiusCm);
        // With a speed of 600, a start radius of 100 and 0.5 seconds passed, the ring is at 400.
        // If the last test was at 390 and the band is 40 thick, distances from 370 to 420 are
        // inside.
        const double T = FVector::Dist2D(Slot.StartPoint, P);
        const double Half = Hit.RingThicknessCm * 0.5;
        bInside = T >= Slot.RadiusCm - Half && T <= Radius + Half;
        Slot.RadiusCm = Radius;
    }
    else if (Hit.HitShape == EAttackShape::Circle)
    {
        bInside = Hit.RadiusCm >= FVector::Dist2D(Slot.StartPoint, P);
    }
    else
    {
        // A RangeCm of zero or less means the boss's own AttackRange.
        const float Range = Hit.RangeCm > 0.f ? Hit.RangeCm : AttackRange;
        const FVector B = GetActorLocation();
        const double A = FVector::Dist2D(B, P);
        if (A > Range)
        {
            return RowEnded(Serial);
        }
        // No cone is narrower than 30 degrees in all: a ConeDegrees of 20 gives a half of 10,
        // raised to 15. A cone of 60 needs a dot product of at least cos 30, about 0.866.
        const double HalfCone = FMath::DegreesToRadians(FMath::Max(Hit.ConeDegrees * 0.5f, 15.f));
        // Within 80 cm the facing does not matter, since so close the direction to the player
        // swings with every small step.
        bInside = A <= 80.0 || FVector::DotProduct(FlatForward(this, FVector::ZeroVector, 1e-6),
                                                   (P - B).GetSafeNormal2D()) >= std::cos(HalfCone);
    }
    if (!bInside)
    {
        return RowEnded(Serial);
    }
    if (Hit.JumpClearCm > 0.f)
    {
        const UCapsuleComponent* PlayerCapsule = Player->GetCapsuleComponent();
        // Measured at the feet, as the actor's location is the capsule's center. At height 140
        // with a half height of 88 and the ground at 0, the feet are at 52, which clears a
        // JumpClearCm of 40.
        const double Feet = P.Z - (PlayerCapsule ? PlayerCapsule->GetScaledCapsuleHalfHeight() : 0.f);
        if (Feet - GetGroundHeight() > Hit.JumpClearCm)
        {
            Slot.bJumped = true;
            // A ring's front has passed under the player, so the jump is settled at once. Other
            // shapes only remember it and stay pending: a player who lands inside while the hit is
            // active can still be struck.
            if (Hit.HitShape == EAttackShape::Ring)
            {
                SetHitResult(HitIndex, EBossHitResult::Jumped, Player);
            }
            return RowEnded(Serial);
        }
    }
    // Set before ReceiveAttack, because the answer may come during that call, and a listener may
    // then start another row and leave Slot pointing at a slot that is gone.
    Slot.bReachedPlayer = true;
    const float HitDamage = Hit.DamageHP >= 0.f ? Hit.DamageHP : CurrentAttack.BaseDamageHP;
    // A negative DamageHP falls back to the row's damage, and a negative scale counts as zero: 12
    // at a scale of 1.5 deals 18. A harmless boss still sends the attack, with zero damage.
    const float Damage = bHarmless ? 0.f : FMath::Max(DamageScale, 0.f) * HitDamage;
    if (Player->Combat)
    {
        Player->Combat->ReceiveAttack(MakeHitTiming(HitIndex), this, Damage);
    }
    // If the call brought no answer and the player is switching or in a super, the hit is settled
    // now instead of waiting out the time limit. The serial is checked first, so a new row's slot
    // is never touched.
    if (AttackCount == Serial && I < HitSlots.size() && HitSlots[I].Result == EBossHitResult::Pending &&
        Player->IsSwitchingOrSuper())
    {
        SetHitResult(HitIndex, EBossHitResult::Suppressed, Player);
    }
    return RowEnded(Serial);
}

void AVordelBoss::SetHitResult(int32 HitIndex, EBossHitResult Result, AVordelPlayerCharacter* Player)
{
    const size_t I = static_cast<size_t>(HitIndex);
    if (HitIndex < 0 || I >= HitSlots.size() || I >= CurrentAttack.Hits.size())
    {
        return;
    }
    // Stored before the broadcast, so listeners that ask GetHitResult already see it.
    HitSlots[I].Result = Result;
    UE_LOG(LogVordel, Log, "%s %s hit %d (%s): %s", GetName().c_str(), CurrentAttack.AttackID.c_str(),
           HitIndex, CurrentAttack.Hits[I].Name.c_str(), VordelNameOfAttackResult(Result));
    const bool bEvade = Result == EBossHitResult::Jumped && Player && Player->Combat;
    // Built before the broadcast, since a listener may replace CurrentAttack. Only a jumped hit is
    // registered as an evade.
    const FAttackTiming Timing = bEvade ? MakeHitTiming(HitIndex) : FAttackTiming();
    OnHitResult.Broadcast(this, CurrentAttack, HitIndex, Result);
    if (bEvade && Player->Combat)
    {
        Player->Combat->RegisterEvade(Timing, this);
    }
}

// Copies the row and narrows it to one hit for the combat component. The lists are emptied and the
// hit's own parry, ghost, guard and posture values replace the row's.
FAttackTiming AVordelBoss::MakeHitTiming(int32 HitIndex) const
{
    FAttackTiming Timing = CurrentAttack;
    Timing.Hits.clear();
    Timing.Cues.clear();
    Timing.EventCues = {};
    Timing.Sequence.clear();
    // With an index outside the row the row's own values stay, and only HitIndex is passed on.
    if (HitIndex >= 0 && HitIndex < static_cast<int32>(CurrentAttack.Hits.size()))
    {
        const FAttackHit& Hit = CurrentAttack.Hits[HitIndex];
        Timing.Parryable = Hit.Parryable;
        Timing.BaseDamageHP = Hit.DamageHP;
        Timing.GhostFraction = Hit.GhostFraction;
        Timing.GuardMultiplier = Hit.GuardMultiplier;
        Timing.OnSuccessfulParryPostureGain = Hit.PostureGain;
    }
    Timing.HitIndex = HitIndex;
    return Timing;
}

// Works out where a hit is centered right now, on the ground. The first rule that applies wins:
// another hit's center, a thrown hit's launch, a move's target, the boss, the umbrella, the
// tracked player. Otherwise it lies OffsetCm ahead of the boss.
FVector AVordelBoss::GetHitCenter(int32 HitIndex, AVordelPlayerCharacter* Player) const
{
    const FVector Location = GetActorLocation();
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(CurrentAttack.Hits.size()))
    {
        return FVector(Location.X, Location.Y, GetGroundHeight());
    }
    const FAttackHit& Hit = CurrentAttack.Hits[HitIndex];
    const FVector Forward = GetActorForwardVector();
    FVector Center = Location + Forward * Hit.OffsetCm;
    if (Hit.CenterOnHit.empty())
    {
        FVector MoveTarget;
        if (Hit.TravelCm > 0.f)
        {
            const FVector Out = Location + GetHitTravelDirection(Hit) * ThrowOffsetCm;
            Center.X = Out.X;
            Center.Y = Out.Y;
        }
        else if (!Hit.CenterOnMove.empty() && GetMoveTarget(Hit.CenterOnMoveIndex, Player, MoveTarget))
        {
            Center = MoveTarget;
        }
        else if (Hit.HitFollow == EAttackFollow::Boss)
        {
            Center.X = Location.X;
            Center.Y = Location.Y;
        }
        else if (Hit.HitFollow == EAttackFollow::Umbrella)
        {
            // Before the top flies its hits are centered at the launch distance ahead of the boss,
            // afterwards on the top itself.
            Center = TopPhase.Is(EBossTopPhase::None) ? Location + Forward * CurrentAttack.Top.LaunchCm
                                                      : UmbrellaTopFlight.Position;
        }
        else if (Hit.TrackPlayer && Player)
        {
            const FVector To = (Player->GetActorLocation() - Location) * FloorPlane;
            const double D = To.Size();
            // Tracking stops at the reach: with a MaxOffsetCm of 600, a player 900 away gives a
            // center at 600, and one 300 away is met exactly.
            const double Reach = Hit.MaxOffsetCm > 0.f ? Hit.MaxOffsetCm : AttackRange;
            // A player within 1 cm gives no usable direction, so the boss's facing is used and the
            // division by a tiny distance avoided.
            const FVector Direction = D <= 1.0 ? Forward.GetSafeNormal2D() : To / D;
            const FVector Out = Location + Direction * FMath::Min(D, Reach);
            Center.X = Out.X;
            Center.Y = Out.Y;
        }
    }
    else
    {
        const int32 Named = Hit.CenterOnHitIndex;
        // Only an earlier hit can be named, so a hit never refers to itself. With any other index
        // the center stays OffsetCm ahead of the boss.
        if (Named >= 0 && Named < HitIndex && Named < static_cast<int32>(HitSlots.size()))
        {
            Center = HitSlots[Named].StartPoint;
        }
    }
    Center.Z = GetGroundHeight();
    return Center;
}

// Gives the same lock time that TickHitWindow works out for itself, so a change to the rule must
// be made in both places.
float AVordelBoss::GetAimLockTime(const FAttackHit& Hit) const
{
    if (Hit.AimLockSeconds >= 0.f)
    {
        return Hit.TimeSeconds - Hit.AimLockSeconds;
    }
    return Hit.TimeSeconds - Hit.TelegraphSeconds + FacingLockFraction * Hit.TelegraphSeconds;
}

// Finds the first hit in list order at or after the snap that has a motion, or -1 if there is
// none.
int32 AVordelBoss::GetFirstHitAfterSnap() const
{
    for (size_t I = 0; I < CurrentAttack.Hits.size(); ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[I];
        if (Hit.TimeSeconds >= CurrentAttack.SnapSeconds && Hit.HitMotion != EAttackMotion::None)
        {
            return static_cast<int32>(I);
        }
    }
    return -1;
}

// Plans a hit's flight before it opens. TickHitWindow plans it again at the opening, so this
// result is only a preview of the path.
void AVordelBoss::AimHitSlot(int32 HitIndex)
{
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(HitSlots.size()))
    {
        return;
    }
    FBossHitSlot& Slot = HitSlots[HitIndex];
    PlanHitTravel(HitIndex, Slot);
    Slot.StartPoint = Slot.LaunchPoint;
    Slot.CurrentPoint = Slot.LaunchPoint;
}

// Fills the slot with a hit's launch point, direction, length and bow. The straight throw is
// written first, and the early returns below leave it in force; only a returning, curved throw at
// a player in 3D goes on.
void AVordelBoss::PlanHitTravel(int32 HitIndex, FBossHitSlot& Slot) const
{
    const FAttackHit& Hit = CurrentAttack.Hits[static_cast<size_t>(HitIndex)];
    const double Floor = GetGroundHeight();
    const FVector B = GetActorLocation();
    Slot.TravelDirection = GetHitTravelDirection(Hit);
    const FVector Out = Slot.TravelDirection * ThrowOffsetCm;
    Slot.LaunchPoint = FVector(B.X + Out.X, B.Y + Out.Y, Floor + Out.Z);
    Slot.TravelLength = Hit.TravelCm;
    // Zero removes the sideways part in GetHitTravelPoint, so every throw that returns early here
    // flies straight.
    Slot.TravelCurve = 0.f;

    const AVordelPlayerCharacter* Player = GetPlayer();
    if (!Player || !Player->IsIn3D() || !Hit.TravelReturn || std::fabs(Hit.TravelCurveCm) <= 1e-8f)
    {
        return;
    }
    // A boomerang: its bowed path is aimed to pass through the point where the player stood.
    const FVector ToPlayer = (Player->GetActorLocation() - B) * FloorPlane;
    double Reach = ToPlayer.Size();
    if (Reach < 1.0)
    {
        return;
    }
    const FVector Toward = ToPlayer / Reach;
    // The launch point now lies toward the player instead of along the travel direction, so Reach
    // is shortened by the same offset below.
    Slot.LaunchPoint = FVector(B.X, B.Y, Floor) + Toward * ThrowOffsetCm;
    Slot.TravelCurve = Hit.TravelCurveCm;
    Reach = FMath::Max(Reach - ThrowOffsetCm, 0.0);
    // The length is the player's distance plus TravelPastCm, kept between TravelCm and 1.6 times
    // that. For a TravelCm of 1000 and 200 past, a reach of 700 gives 1000, 1200 gives 1400 and
    // 2000 gives 1600.
    if (Hit.TravelPastCm > 0.f)
    {
        Slot.TravelLength = static_cast<float>(FMath::Max(
            FMath::Min(Hit.TravelPastCm + Reach, 1.6 * Hit.TravelCm), static_cast<double>(Hit.TravelCm)));
    }
    double Along = 0.0;
    double Side = 0.0;
    // Walks the outward half of the path in 24 samples, with the same sines as GetHitTravelPoint,
    // to the first one at least as far from the launch as the player. If none reaches that far,
    // the last sample stays: the far end, with almost no sideways part.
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
    // The sample's angle off the axis is taken back from the aim, so that the bow passes through
    // the player's direction. A sample 700 along and 200 to the side lies about 16 degrees off, so
    // the axis is turned 16 degrees the other way.
    Slot.TravelDirection = TurnYaw(
        Toward, -FMath::RadiansToDegrees(std::atan2(Side * Slot.TravelCurve, Along * Slot.TravelLength)));
}

FVector AVordelBoss::GetHitTravelPoint(const FAttackHit& Hit, const FBossHitSlot& Slot, float Fraction) const
{
    const double B = FMath::Clamp(static_cast<double>(Fraction), 0.0, 1.0);
    // A returning throw goes out and back on a sine. With a length of 1000 and a curve of 200, a
    // quarter of the time gives 707 out and 200 to one side, half gives 1000 and 0, and three
    // quarters gives 707 and 200 to the other side.
    const double Out = Hit.TravelReturn ? std::sin(B * UE_PI) : B;
    const FVector Side = TurnYaw(Slot.TravelDirection, 90.0);
    return Slot.LaunchPoint + Slot.TravelDirection * (Out * Slot.TravelLength) +
           Side * (std::sin(B * 2.0 * UE_PI) * Slot.TravelCurve);
}

FVector AVordelBoss::GetHitTravelDirection(const FAttackHit& Hit) const
{
    const FVector Forward = FlatForward(this, FVector(1, 0, 0), 0.0001);
    AVordelPlayerCharacter* Player = GetPlayer();
    if (Player && !Player->IsIn3D())
    {
        // In 2D a throw goes only left or right along X, and TravelAngleDegrees is ignored. A boss
        // facing neither way throws toward positive X.
        return FVector(Forward.X < 0 ? -1 : 1, 0, 0);
    }
    return FRotator(0, Hit.TravelAngleDegrees, 0).RotateVector(Forward);
}

// Where a hit's projectile is Seconds after opening, by the path stored in its slot. Times outside
// the flight are clamped to its ends, and a bad index gives the boss's location.
FVector AVordelBoss::GetHitTravelLocation(int32 HitIndex, float Seconds) const
{
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(HitSlots.size()) ||
        HitIndex >= static_cast<int32>(CurrentAttack.Hits.size()))
    {
        return GetActorLocation();
    }
    const FAttackHit& Hit = CurrentAttack.Hits[HitIndex];
    return GetHitTravelPoint(Hit, HitSlots[HitIndex], Seconds / FMath::Max(Hit.TravelSeconds, 0.0001f));
}

// ---------------------------------------------------------------------------------------------------
// Row and hit queries

float AVordelBoss::GetSecondsToHit(int32 HitIndex) const
{
    // The answer -1 means there is no time to give: no attack is running, the row is a shield, or
    // the index is outside the row.
    if ((GetState() != EBossState::Windup && GetState() != EBossState::Active) ||
        CurrentAttack.RowKind == EAttackKind::ShellShield || HitIndex < 0 ||
        HitIndex >= static_cast<int32>(CurrentAttack.Hits.size()))
    {
        return -1.f;
    }
    // A hit already past stops at -0.999, so it never reads as the -1 that means no hit.
    return FMath::Max(CurrentAttack.Hits[HitIndex].TimeSeconds - RowClock, -0.999f);
}

float AVordelBoss::GetSecondsToFirstHit() const
{
    if (GetState() != EBossState::Windup)
    {
        return -1.f;
    }
    // The same moment at which UpdateAttack leaves Windup, including the use of WindupSeconds for
    // a row without hits.
    const float First =
        CurrentAttack.Hits.empty() ? CurrentAttack.WindupSeconds : CurrentAttack.Hits[0].TimeSeconds;
    return First - RowClock;
}

// An index outside the slots also answers Pending, so callers cannot tell it from a hit still
// waiting.
EBossHitResult AVordelBoss::GetHitResult(int32 HitIndex) const
{
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(HitSlots.size()))
    {
        return EBossHitResult::Pending;
    }
    return HitSlots[HitIndex].Result;
}

FVector AVordelBoss::GetSlotAt(int32 HitIndex) const
{
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(HitSlots.size()))
    {
        return GetActorLocation();
    }
    return HitSlots[HitIndex].StartPoint;
}

// The first slot in list order that has not opened, or -1 when all have or no attack is running.
// An opened feint counts as opened.
int32 AVordelBoss::GetStageOpenSlot() const
{
    if (GetState() != EBossState::Windup && GetState() != EBossState::Active)
    {
        return -1;
    }
    for (size_t I = 0; I < HitSlots.size(); ++I)
    {
        if (!HitSlots[I].bFired)
        {
            return static_cast<int32>(I);
        }
    }
    return -1;
}

bool AVordelBoss::IsHitInFlight(int32 HitIndex) const
{
    if ((GetState() != EBossState::Windup && GetState() != EBossState::Active) || HitIndex < 0 ||
        HitIndex >= static_cast<int32>(HitSlots.size()) ||
        HitIndex >= static_cast<int32>(CurrentAttack.Hits.size()))
    {
        return false;
    }
    const FAttackHit& Hit = CurrentAttack.Hits[HitIndex];
    const FBossHitSlot& Slot = HitSlots[HitIndex];
    // Only a Perfect result takes a projectile out of the air early. One that struck, missed or
    // was jumped still counts as flying until its duration is over.
    return Hit.TravelCm > 0.f && Slot.bFired && Slot.Result != EBossHitResult::Perfect &&
           RowClock - Hit.TimeSeconds <= Hit.GetDuration();
}

// Several hits may share a projectile name; one of them in flight is enough.
bool AVordelBoss::IsProjectileLive(const std::string& Projectile) const
{
    for (size_t I = 0; I < CurrentAttack.Hits.size(); ++I)
    {
        if (Same(CurrentAttack.Hits[I].Projectile, Projectile) && IsHitInFlight(static_cast<int32>(I)))
        {
            return true;
        }
    }
    return false;
}

bool AVordelBoss::IsInHazardRow() const
{
    return GetState() == EBossState::Active && CurrentAttack.RowKind == EAttackKind::Hazard;
}

bool AVordelBoss::ShouldShowParryPrompt() const
{
    if ((GetState() != EBossState::Windup && GetState() != EBossState::Active) || !CurrentAttack.ParryPrompt)
    {
        return false;
    }
    for (size_t I = 0; I < CurrentAttack.Hits.size() && I < HitSlots.size(); ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[I];
        // The prompt covers the time from telegraph to opening: for a hit at 2.0 with a telegraph
        // of 0.8, from 1.2 on. Only hits that can be parried and that track the player ask for it.
        if (Hit.Parryable && Hit.TrackPlayer && !HitSlots[I].bFired &&
            RowClock >= Hit.TimeSeconds - Hit.TelegraphSeconds)
        {
            return true;
        }
    }
    return false;
}
