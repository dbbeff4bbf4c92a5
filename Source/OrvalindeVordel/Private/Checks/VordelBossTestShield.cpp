// The boss check's routines about her defences: time held with its fracture, and the shell shield with
// its flawed plate behind her.
#include "Checks/VordelBossTest.h"

#include "Boss/VordelAttackTarget.h"
#include "Core/Str.h"
#include "Framework/GameFramework.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

namespace
{
// Runs two staged checks of the boss's defences as state machines that are called again and again:
// SubStep picks the case, T limits or delays it, and a routine returns false to be called again
// and true when it is over. StepFractureHold starts an attack, tries the player's inputs while
// time is held, then lets the hold break or run out before the real strike is judged.
// StepShellShield hits the shield from the front in both views, walks round it and strikes the
// plate behind. Values needed by a later case, such as HeldValue and HoldClock, are kept in
// members because locals are lost between calls.
float PlanarGap(const FVector& A, const FVector& B)
{
    return static_cast<float>(FVector(A.X - B.X, A.Y - B.Y, 0).Size());
}

bool IsShown(const AVordelAttackTarget* Target)
{
    return Target && Target->bActive && Target->bShown;
}

// Brings an angle into the range from -180 up to but not including 180. std::fmod keeps the sign
// of its input, so negative remainders get 360 added: 190 gives 10 and then -170, while -190 gives
// -10, 350 and then 170.
double WrapDegrees(double Degrees)
{
    Degrees = std::fmod(Degrees + 180.0, 360.0);
    return (Degrees < 0.0 ? Degrees + 360.0 : Degrees) - 180.0;
}

// Bearing in the horizontal plane, in degrees. The difference of two bearings can lie outside half
// a turn, so pass it through WrapDegrees before comparing it.
double YawOf(const FVector& From, const FVector& To)
{
    return FMath::RadiansToDegrees(std::atan2(To.Y - From.Y, To.X - From.X));
}
} // namespace

// Steers for one call only: it turns the player to the point and pushes forward, so callers repeat
// it until it returns true. Arrival clears the move input, but a caller that gives up earlier must
// clear it itself. The height is ignored, and a gap of exactly RadiusCm counts as arrived.
bool AVordelBossTest::WalkPlayerTo(double X, double Y, float RadiusCm)
{
    const FVector At = Player->GetActorLocation();
    if (PlanarGap(At, FVector(X, Y, 0)) > RadiusCm)
    {
        FacePoint(FVector(X, Y, At.Z));
        Player->SetMoveInput(FVector2D(0, 1));
        return false;
    }
    Player->SetMoveInput(FVector2D(0, 0));
    return true;
}

// The path is 0, 1, 2, then 3 (wait for the hold to run out) or 4 (cut the fracture), and both
// join again at 5. Case 8 is reached only by rows with a counter.
bool AVordelBossTest::StepFractureHold()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    const bool b3D = Scenario.View == ERealityMode::FirstPerson3D;
    URealityComponent* Reality = Player->Reality.Get();
    const AVordelAttackTarget* Fracture = Boss->GetFractureTarget();
    const float T = SubStepClock();
    // HeldPoint: the player's place when the hold was seen; HoldClock and HoldCuts: the row's clock
    // and the fracture's cuts then; HeldValue: the press of the cut, then her health before the counter.
    switch (SubStep)
    {
    case 0:
        if (T >= 0.4f)
        {
            // A 3D row starts over the shoulder on purpose, so that case 2 can see the hold take
            // that view away and case 7 can see it come back.
            Reality->bThirdPerson = b3D;
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        if (Boss->IsTimeHeld())
        {
            Check(Player->IsFrozen() && Contains(Boss->GetEmittedCues(), FName("Vordel.B16.HoldStart")),
                  Str::Printf("%s: the player is held before the strike lands", Name),
                  Str::Printf("%.2fs before impact", Boss->GetSecondsToHit(0)));
            // The -1 for a missing fracture is below any reach, so the distance test alone would
            // pass. It is IsShown, which is false for null, that makes the check fail.
            const float Gap =
                Fracture ? PlanarGap(Player->GetActorLocation(), Fracture->GetActorLocation()) : -1.f;
            Check(IsShown(Fracture) && Gap < Player->Combat->AttackReach,
                  Str::Printf("%s: a fracture appears inside sword reach", Name),
                  Str::Printf("%.0f cm away", Gap));
            // These three values are the baseline for cases 2 and 4, so they must be taken before
            // the inputs below are sent.
            HeldPoint = Player->GetActorLocation();
            HoldClock = Boss->GetRowClock();
            HoldCuts = Fracture ? Fracture->HitCount : 0;
            // Move, dash, jump and parry are all pressed while she holds time, and case 2 then
            // measures that none of them had an effect. The side view moves along the input's X,
            // the 3D view along its Y.
            Player->SetMoveInput(b3D ? FVector2D(0, -1) : FVector2D(-1, 0));
            Player->InputDash();
            Player->InputJumpPressed();
            Player->InputParry();
            NextSubStep();
        }
        else if (!IsBusy() && T > 0.2f)
        {
            Check(false, Str::Printf("%s: the player is held before the strike lands", Name));
            return true;
        }
        return false;
    case 2:
        if (T < 0.6f)
        {
            return false;
        }
        if (!Scenario.ShotName.empty())
        {
            TakeShot(Scenario.ShotName + "_hold");
        }
        if (b3D)
        {
            Check(!Reality->bThirdPerson && Boss->IsHoldingFirstPerson(),
                  Str::Printf("%s: Time Held is seen in first person (its row's Camera)", Name));
        }
        {
            // The full 3D distance is used here, not PlanarGap, so a jump shows up as well as a
            // step or a dash.
            const float Moved = static_cast<float>((Player->GetActorLocation() - HeldPoint).Size());
            Check(Moved < 3.f, Str::Printf("%s: held, the player cannot move, dash or jump", Name),
                  Str::Printf("moved %.1f cm", Moved));
        }
        Check(std::fabs(Boss->GetRowClock() - HoldClock) <= 0.001f && std::fabs(DamageTaken) <= 1e-8f,
              Str::Printf("%s: the strike waits while time is held", Name));
        // The inputs are let go while she still holds time, so that the player does not walk off
        // or keep parrying once freed.
        Player->SetMoveInput(FVector2D(0, 0));
        Player->InputParryReleased();
        if (Scenario.bNoCut)
        {
            NextSubStep();
        }
        else
        {
            FacePoint(Fracture ? Fracture->GetActorLocation() : Boss->GetActorLocation());
            Player->InputAttack();
            // Case 3 is skipped by hand, so the clock must be restarted by hand too. Without that,
            // T would enter case 4 at 0.6 s or more and leave at most 0.4 s of the 1 s allowed for
            // the cut.
            SubStep = 4;
            SubStepStart = Now();
        }
        return false;
    case 3:
        if (!Boss->IsTimeHeld())
        {
            // T counts from the end of case 2, which itself waited 0.6 s, so a passing hold has
            // lasted more than 2.6 s since it was seen.
            Check(Contains(Boss->GetEmittedCues(), FName("Vordel.B16.HoldTimeout")) && T > 2.f,
                  Str::Printf("%s: the hold ends by itself", Name), Str::Printf("after %.1fs more", T));
            SubStep = 5;
            SubStepStart = Now();
        }
        return false;
    case 4:
        if (Boss->IsTimeHeld())
        {
            if (T > 1.f)
            {
                Check(false, Str::Printf("%s: one sword cut on the fracture breaks the hold", Name));
                return true;
            }
            return false;
        }
        {
            // Only cuts made since the hold began are counted: with 3 before and 4 now the result
            // is 1. Two hits from one swing would fail the check just as none would.
            const int32 Cuts = (Fracture ? Fracture->HitCount : 0) - HoldCuts;
            Check(Cuts == 1 && Contains(Boss->GetEmittedCues(), FName("Vordel.B16.HoldBreak")),
                  Str::Printf("%s: one sword cut on the fracture breaks the hold", Name),
                  Str::Printf("%d cut, %.2fs after the press", Cuts, T));
        }
        SubStep = 5;
        SubStepStart = Now();
        return false;
    case 5:
        Check(!Player->IsFrozen(), Str::Printf("%s: the player is free again", Name));
        // Measured at the first call after the hold ended, so it is the time the player really has
        // left to answer the strike.
        Check(Boss->GetSecondsToHit(0) >= 0.5f,
              Str::Printf("%s: a fair window remains before the real strike", Name),
              Str::Printf("%.2fs", Boss->GetSecondsToHit(0)));
        NextSubStep();
        return false;
    case 6:
        // From here on the row's own inputs are played on each call, through the strike and for a
        // short while after the attack, before the outcomes are judged.
        DriveInputs();
        // The impact picture is taken at the first call where the time to the first hit has run
        // down to zero. The flag keeps later calls from taking it again.
        if (!Scenario.ShotName.empty() && IsBusy() && !ImpactShotTaken[0] && Boss->GetSecondsToHit(0) <= 0.f)
        {
            ImpactShotTaken[0] = true;
            TakeShot(Scenario.ShotName + "_impact1");
        }
        if (!IsBusy() && T > 0.1f)
        {
            NextSubStep();
        }
        return false;
    case 7:
        DriveInputs();
        if (T < 0.12f)
        {
            return false;
        }
        CheckOutcomes();
        if (b3D)
        {
            Check(Reality->bThirdPerson && !Boss->IsHoldingFirstPerson(),
                  Str::Printf("%s: after it the player's own view (over the shoulder) is back", Name));
        }
        if (!Scenario.bCounter)
        {
            return true;
        }
        StartCounter();
        NextSubStep();
        return false;
    case 8:
        if (T < 0.45f)
        {
            return false;
        }
        CheckCounter();
        return true;
    default:
        return true;
    }
}

// The cases run strictly in order, and the walk in case 8 ends the routine early if it takes too
// long. Up to case 7 her health must stay at the value stored when the shield rose.
bool AVordelBossTest::StepShellShield()
{
    const float T = SubStepClock();
    // Expected loss of health for one sword hit with the counter multiplier. With a damage of 10
    // and a multiplier of 1.5 it would be 15, and cases 11 and 13 each expect it once.
    const float Bonus = Player->Combat->AttackDamage * Boss->CounterDamageMultiplier;
    URealityComponent* Reality = Player->Reality.Get();
    const FVector BossAt = Boss->GetActorLocation();
    // HeldValue: her health when the shield rose, then after the seam strike; ShieldWalk: the walk.
    switch (SubStep)
    {
    case 0:
        if (T >= 0.4f)
        {
            Check(Boss->StartAttackById("B03_missing_plate"), "B03: attack starts from the data file");
            NextSubStep();
        }
        return false;
    case 1:
        if (Boss->IsShieldUp())
        {
            Check(Contains(Boss->GetEmittedCues(), FName("Vordel.B03.ShieldUp")),
                  "B03: shell shield rises after its warning", Str::Printf("%.2fs", T));
            HeldValue = Boss->GetHealth();
            NextSubStep();
        }
        else if (T > 4.f)
        {
            Check(false, "B03: shell shield rises after its warning");
            return true;
        }
        return false;
    case 2:
        if (T >= 0.25f)
        {
            TakeShot("B03_2D_shield");
            Player->InputAttack();
            NextSubStep();
        }
        return false;
    case 3:
        if (T >= 0.5f)
        {
            Check(std::fabs(Boss->GetHealth() - HeldValue) <= 1e-8f, "B03 2D: a frontal hit does nothing",
                  Str::Printf("boss HP %.1f", Boss->GetHealth()));
            Check(Contains(Boss->GetEmittedCues(), FName("Vordel.B03.Blocked")),
                  "B03 2D: the blocked hit sends its cue");
            // The player walks at the shield and keeps pushing through case 4, so the jump there
            // is made with the move still held. Case 5 then sees where both attempts ended.
            Player->SetMoveInput(FVector2D(1, 0));
            NextSubStep();
        }
        return false;
    case 4:
        if (T >= 0.5f)
        {
            Player->InputJumpPressed();
            NextSubStep();
        }
        return false;
    case 5:
        if (T >= 0.9f)
        {
            Player->SetMoveInput(FVector2D(0, 0));
            // The gap is signed, not absolute. With her at X 1000, a player at 700 gives 300 and
            // passes, while one who got through to 1100 gives -100 and fails.
            const double Gap = BossAt.X - Player->GetActorLocation().X;
            Check(Gap > 150.0, "B03 2D: the shield cannot be walked through or jumped",
                  Str::Printf("player stopped %.0f cm in front of her", Gap));
            Reality->RequestMode(ERealityMode::FirstPerson3D);
            NextSubStep();
        }
        return false;
    case 6:
        // Both durations and the switching flag have to be over before the mode is read, so that
        // the check does not look at a Cut still under way.
        if (T >= Reality->PostCutGraceSeconds + Reality->CutDurationSeconds + 0.2f && !Reality->bSwitching)
        {
            Check(Reality->GetMode() == ERealityMode::FirstPerson3D,
                  "B03: Cut into 3D while the shield is up");
            Check(Boss->IsShieldUp(), "B03: the shield is still up after the Cut");
            TakeShot("B03_3D_shield_front");
            Player->InputAttack();
            NextSubStep();
        }
        return false;
    case 7:
        if (T >= 0.5f)
        {
            Check(std::fabs(Boss->GetHealth() - HeldValue) <= 1e-8f,
                  "B03 3D: a frontal hit still does nothing", Str::Printf("boss HP %.1f", Boss->GetHealth()));
            // Case 8 uses this flag to know its first call, so it must be cleared before that case
            // is entered.
            bRingsShotTaken = false;
            NextSubStep();
        }
        return false;
    case 8:
    {
        const AVordelAttackTarget* Seam = Boss->GetSeamTarget();
        const FVector Plate = Seam ? Seam->GetActorLocation() : BossAt;
        const FVector PlayerAt = Player->GetActorLocation();
        // The signed shortest turn from the player's bearing to the plate's. A plate at 170 and a
        // player at -170 differ by 340, which wraps to -20, so the walk takes the short way round.
        const double W = WrapDegrees(YawOf(BossAt, Plate) - YawOf(BossAt, PlayerAt));
        const float A = static_cast<float>(std::fabs(W));
        if (!bRingsShotTaken)
        {
            bRingsShotTaken = true;
            Check(A >= Boss->SeamMinAngle - 25.f,
                  "B03 3D: the flawed plate is round the back, not on the side she faced",
                  Str::Printf("%.0f degrees round", A));
            // The angle at the start of the walk is kept because the side blow below is timed as a
            // share of it.
            ShieldWalkStartAngle = A;
            bSideBlowMade = false;
        }
        // One blow is struck between the front and the plate. From a start of 180 degrees the
        // window runs from 99 down to 45, clear of both ends.
        if (!bSideBlowMade && A < 0.55f * ShieldWalkStartAngle && A > 45.f)
        {
            bSideBlowMade = true;
            const float Before = Boss->GetHealth();
            StrikeBoss(1.f);
            Check(std::fabs(Boss->GetHealth() - Before) <= 1e-8f && Boss->IsShieldUp(),
                  "B03 3D: the shield stands all the way round: a blow from the side is turned too",
                  Str::Printf("%.0f degrees from the plate", A));
            TakeShot("B03_3D_shield_side");
        }
        bool bReached = false;
        if (A > 22.f)
        {
            // Aims at a point 38 degrees further round on a circle outside the shield, worked out
            // afresh on each call, so the point moves ahead of the player and the arrival result
            // is not needed. The small step keeps the straight path off the shield: for a radius
            // of 400 the circle is 590, and the chord comes no nearer than about 558.
            const double Bearing = YawOf(BossAt, PlayerAt) + (W > 0 ? 38.0 : W < 0 ? -38.0 : 0.0);
            const double R = FMath::DegreesToRadians(Bearing);
            const FVector Next = BossAt + FVector(std::cos(R), std::sin(R), 0) * (Boss->ShieldRadius + 190.0);
            WalkPlayerTo(Next.X, Next.Y, 30.f);
        }
        else
        {
            // Within 22 degrees the player goes to a fixed spot straight out from the plate.
            // Height is dropped first, so that a high or low plate does not shorten the distance
            // along the ground.
            FVector Out = Plate - BossAt;
            Out.Z = 0;
            const FVector Spot = BossAt + Out.GetSafeNormal() * (Boss->ShieldRadius + 150.0);
            bReached = WalkPlayerTo(Spot.X, Spot.Y, 45.f);
        }
        if (bReached)
        {
            Player->SetMoveInput(FVector2D(0, 0));
            FacePoint(BossAt);
            Check(Boss->IsShieldUp() && bSideBlowMade,
                  "B03 3D: the player goes round the shield and finds the flawed plate",
                  Str::Printf("%.1fs", T));
            // The player must stand well beyond sword reach of her body, so that the next swing
            // can only count through the plate.
            const float Gap = PlanarGap(Player->GetActorLocation(), BossAt);
            // Where her shell is built of tiles, the seam mirror is the flawed plate the player sees.
            Check((IsShown(Seam) || Boss->IsSeamMirrorShown()) && Gap > Player->Combat->AttackReach + 150.f,
                  "B03 3D: the flawed plate can be reached without touching her",
                  Str::Printf("player %.0f cm from her", Gap));
            NextSubStep();
        }
        else if (T > 10.f)
        {
            Player->SetMoveInput(FVector2D(0, 0));
            Check(false, "B03 3D: the player goes round the shield and finds the flawed plate",
                  Str::Printf("still %.0f degrees away", A));
            return true;
        }
        return false;
    }
    case 9:
        if (T >= 0.3f)
        {
            TakeShot("B03_3D_seam");
            NextSubStep();
        }
        return false;
    case 10:
        if (T >= 0.15f)
        {
            FacePoint(BossAt);
            Player->InputAttack();
            NextSubStep();
        }
        return false;
    case 11:
        if (T >= 0.5f)
        {
            const std::vector<FName>& Cues = Boss->GetEmittedCues();
            // Counting the cue, rather than just finding it, also catches a single swing that
            // splits the shell twice.
            const int32 Breaks =
                static_cast<int32>(std::count(Cues.begin(), Cues.end(), FName("Vordel.B03.SeamBreak")));
            Check(Breaks == 1, "B03 3D: one swing at the flawed plate splits the shell once",
                  Str::Printf("%d", Breaks));
            Check(Boss->IsStaggered(), "B03 3D: a strike on the flawed plate staggers her");
            Check(!Boss->IsShieldUp(), "B03 3D: the shell splits");
            Check(Breaks > 0, "B03 3D: the seam strike sends its cue");
            Check(IsWithinTolerance(HeldValue - Bonus, Boss->GetHealth()),
                  "B03 3D: the seam strike lands with the stagger bonus",
                  Str::Printf("boss HP %.1f -> %.1f", HeldValue, Boss->GetHealth()));
            // The baseline moves on to her present health, so case 13 measures the second hit
            // alone: 1000 falls to 985, and then 970 is expected for a bonus of 15.
            HeldValue = Boss->GetHealth();
            TakeShot("B03_3D_seam_broken");
            NextSubStep();
        }
        return false;
    case 12:
        // With the shell split, the player can now walk up to her. The walk and the swing must fit
        // into the stagger, or the hit will not earn the bonus case 13 expects.
        if (WalkPlayerTo(BossAt.X, BossAt.Y, 250.f))
        {
            FacePoint(BossAt);
            Player->InputAttack();
            NextSubStep();
        }
        return false;
    case 13:
        if (T < 0.5f)
        {
            return false;
        }
        Check(IsWithinTolerance(HeldValue - Bonus, Boss->GetHealth()),
              "B03 3D: a second counter lands during the long stagger",
              Str::Printf("boss HP %.1f -> %.1f", HeldValue, Boss->GetHealth()));
        // Damage from the arena is taken out first: 12 taken with 12 of it from the arena passes,
        // while any remainder is charged to the shield.
        Check(std::fabs(DamageTaken - ArenaDamageTaken) <= 1e-8f,
              "B03: the shield itself never hurts the player",
              Str::Printf("%.1f taken, %.1f of it from the arena's claws", DamageTaken, ArenaDamageTaken));
        return true;
    default:
        return true;
    }
}
