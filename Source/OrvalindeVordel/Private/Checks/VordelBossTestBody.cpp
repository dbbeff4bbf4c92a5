// The boss check's routines about her body: the staged moment her crab legs come out, the legs by
// health in her own fight, and her hops up to the player.
#include "Checks/VordelBossTest.h"

#include "Core/Str.h"
#include "Effects/VordelVfxField.h"
#include "Fight/VordelAttackData.h"
#include "Framework/World.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelRealityCrack.h"
#include "Visuals/VordelVfx.h"

#include <cmath>

namespace
{
// Gives 0 when there is no crack object, so callers can take the result as a baseline without a
// null check of their own.
int32 CracksBegun(const UObject* Context)
{
    const UVordelRealityCrack* Crack = UVordelRealityCrack::Get(Context);
    return Crack ? Crack->SpawnCount : 0;
}

// Height is left out, so a hop straight up adds nothing to the distance, and a speed worked out
// from this gap is ground speed alone.
float PlanarGap(const FVector& A, const FVector& B)
{
    return static_cast<float>(FVector(A.X - B.X, A.Y - B.Y, 0).Size());
}
} // namespace

// Runs as a state machine: each call looks at the current SubStep, does at most that step's work
// and returns true only when the scenario is over. Steps 1 to 4 are paced by the boss's own row
// clock, the others by the time spent in the step, so the checks follow the attack itself and not
// the moment the test asked for it.
bool AVordelBossTest::StepLegsMoment()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    FAttackTiming Row;
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    // Row is filled by FindAttack, and Moment below depends on it, so a missing row ends the
    // scenario here.
    if (!Data || !Data->FindAttack(Scenario.AttackRow, Row))
    {
        Check(false, Str::Printf("%s: the row is in the data file", Name));
        return true;
    }
    const float Moment = Row.LegsOutSeconds;
    // The fight variant is picked by its shot name. It alone forces the reality flips and checks
    // the crack and the switch to 3D.
    const bool bFight = Scenario.ShotName == "Legs_fight";
    const bool b3D = Scenario.View == ERealityMode::FirstPerson3D;
    const float Clock = Boss->GetRowClock();
    const float T = SubStepClock();
    URealityComponent* Reality = Player->Reality.Get();
    // Steps 1 to 4 wait on something the boss must do, so each gets 8 seconds before the scenario
    // is failed with the number of the step it hung in.
    if (SubStep >= 1 && SubStep <= 4 && T > 8.f)
    {
        Check(false, Str::Printf("%s: the moment runs its course", Name),
              Str::Printf("stuck at step %d", SubStep));
        return true;
    }
    // HeldPoint: X the clock at the crack (-1 before), Y the cracks begun at the start, Z whether the
    // view was over the shoulder; HeldValue: her health before the blow.
    switch (SubStep)
    {
    case 0:
        if (T < 0.4f)
        {
            return false;
        }
        Check(!Boss->HasLegsOut(),
              Str::Printf("%s: she begins as the woman with the umbrella, no crab legs", Name));
        TakeShot(Scenario.ShotName + "_before");
        if (bFight)
        {
            // Set before the attack starts, so that the flips can belong to it. The crack count is
            // taken here too, because case 1 accepts only a count that has grown since.
            Boss->bForceReality = true;
            HeldPoint.X = -1.0;
            HeldPoint.Y = CracksBegun(this);
        }
        // Must be read before the attack moves the camera; case 6 compares the final view with it.
        // The flag is stored as 1.0 or 0.0 and read back as "above 0.5".
        HeldPoint.Z = Reality->bThirdPerson ? 1.0 : 0.0;
        Check(Boss->StartAttackById(Scenario.AttackRow),
              Str::Printf("%s: attack starts from the data file", Name));
        NextSubStep();
        return false;
    case 1:
        // The -1 in HeldPoint.X marks the crack as not yet looked at. Storing the clock, which is
        // at least 0.64 here, closes this branch, so the check and the shot happen once.
        if (bFight && HeldPoint.X < 0.0 && Clock >= 0.64f)
        {
            HeldPoint.X = Clock;
            const UVordelRealityCrack* Crack = UVordelRealityCrack::Get(this);
            Check(Crack && Crack->SpawnCount > static_cast<int32>(HeldPoint.Y) &&
                      Crack->CountSegments() > 0 && Crack->IsShowing(),
                  Str::Printf("%s: the picture cracks from the edges", Name));
            TakeShot(Scenario.ShotName + "_flipping");
        }
        if (Clock >= 0.9f)
        {
            const std::string Pose = Boss->GetUmbrellaPoseName();
            Check(Str::EqualsIgnoreCase(Pose, "Shut") && !Boss->HasLegsOut(),
                  Str::Printf("%s: first the umbrella snaps shut", Name), Pose);
            Check(Contains(Boss->GetSpokenLines(), FName("Boss.LegsOut")),
                  Str::Printf("%s: she says her line", Name));
            // Read before the strike, since the check is that a 1-point hit leaves her health
            // exactly where it was while she is untouchable.
            HeldValue = Boss->GetHealth();
            StrikeBoss(1.f);
            Check(Boss->IsUntouchable() && std::fabs(Boss->GetHealth() - HeldValue) <= 1e-8f,
                  Str::Printf("%s: the moment cannot be cut short with the sword", Name));
            TakeShot(Scenario.ShotName + "_shut");
            NextSubStep();
        }
        return false;
    case 2:
        if (Boss->HasLegsOut())
        {
            // The legs are noticed on the first call after they appear, so the window is wider on
            // the late side. With a row moment of 1.50 s, anything from 1.49 to 1.60 s passes.
            Check(Clock >= Moment - 0.01f && Clock <= Moment + 0.1f,
                  Str::Printf("%s: the legs come out at the row's moment", Name),
                  Str::Printf("%.2fs of %.2fs", Clock, Moment));
            Check(Contains(Boss->GetEmittedCues(), FName("Vordel.LegsOut")),
                  Str::Printf("%s: the legs-out cue is sent", Name));
            if (bFight)
            {
                Check(Reality->GetMode() == ERealityMode::FirstPerson3D && Reality->bThirdPerson,
                      Str::Printf("%s: after her flips the legs burst out in 3D, over the shoulder", Name));
                TakeShot(Scenario.ShotName + "_legs_in_3D");
            }
            NextSubStep();
        }
        return false;
    case 3:
        // Measured from the row's moment and not from the step's start, so the shot falls at the
        // same point of the burst even if the legs were noticed a frame late.
        if (Clock >= Moment + 0.6f)
        {
            TakeShot(Scenario.ShotName + "_bursting");
            Check(Boss->GetCameraBlend() > 0.8f, Str::Printf("%s: the camera gives the moment room", Name),
                  Str::Printf("weight %.2f", Boss->GetCameraBlend()));
            if (b3D)
            {
                Check(Reality->bThirdPerson,
                      Str::Printf("%s: in 3D the view steps back over the shoulder", Name));
            }
            NextSubStep();
        }
        return false;
    case 4:
        if (Clock >= 3.f)
        {
            const std::string Pose = Boss->GetUmbrellaPoseName();
            Check(Str::EqualsIgnoreCase(Pose, "Tall"),
                  Str::Printf("%s: she stands tall on the legs, the umbrella open again", Name), Pose);
            const std::vector<FName>& Cues = Boss->GetEmittedCues();
            // Counts every matching entry in the emitted cues, so a leg that sends no crack and a
            // leg that sends two both move the total away from 8.
            const int32 Cracks =
                static_cast<int32>(std::count(Cues.begin(), Cues.end(), FName("Vordel.B20.Crack")));
            Check(Cracks == 8, Str::Printf("%s: one crack for each of the eight legs", Name),
                  Str::Printf("%d", Cracks));
            TakeShot(Scenario.ShotName + "_tall");
            NextSubStep();
        }
        return false;
    case 5:
        // Waits for the attack to end by itself, since the outcome checks in the next step are
        // about the state it leaves behind.
        if (Boss->GetState() == EBossState::Idle && T > 0.3f)
        {
            NextSubStep();
        }
        return false;
    case 6:
        // Leaves the camera 0.6 s to blend back; its weight has to be under 0.05 by the time it is
        // checked.
        if (T < 0.6f)
        {
            return false;
        }
        CheckOutcomes();
        Check(Boss->HasLegsOut() && !Boss->IsUntouchable(),
              Str::Printf("%s: the legs stay out, and she can be fought again", Name));
        Check(Boss->GetCameraBlend() < 0.05f && Reality->bThirdPerson == (HeldPoint.Z > 0.5),
              Str::Printf("%s: the camera is handed back as it was", Name),
              Str::Printf("weight %.2f", Boss->GetCameraBlend()));
        TakeShot(Scenario.ShotName + "_after");
        return true;
    default:
        return true;
    }
}

// Follows the fight by counting attack starts: each step waits for the next start, then judges
// which row it was. Hence no step needs to know how long an attack lasts.
bool AVordelBossTest::StepLegsByHealth()
{
    // Refilled on every call, because she attacks freely throughout and the player only stands
    // there.
    Player->Health->Refill();
    const FAttackTiming& Row = Boss->GetCurrentAttack();
    // HeldValue: her count of attacks started, as last seen.
    const bool bNewAttack = SubStep >= 1 && Boss->GetAttackCount() != static_cast<int32>(HeldValue);
    // The stored count is brought up to date at once, so one start is reported in one call only.
    // Step 0 is kept out because HeldValue holds no attack count until that step has set it.
    if (bNewAttack)
    {
        HeldValue = static_cast<float>(Boss->GetAttackCount());
        Check(Boss->GetAirHeight() < 1.f,
              Str::Printf("Legs by health: %s begins on the floor, not in mid-air", Row.AttackID.c_str()),
              Str::Printf("%.0f cm up", Boss->GetAirHeight()));
    }
    // Returns true when an attack has just begun, and sets bOutTimedOut when none has within
    // Limit. A start in the same call as the limit wins, so a late attack is still judged by its
    // row. The callers return the timeout flag, which ends the scenario after the failure.
    const auto Wait = [this, bNewAttack](const char* Text, float Limit, bool& bOutTimedOut)
    {
        bOutTimedOut = !bNewAttack && SubStepClock() > Limit;
        if (bOutTimedOut)
        {
            Check(false, Text, "no attack began");
        }
        return bNewAttack;
    };
    bool bTimedOut = false;
    switch (SubStep)
    {
    case 0:
        Boss->bAutoAttack = true;
        Boss->bHopAround = true;
        // With a single ordinary attack in her list, any other row that starts must have been
        // chosen by the health rule.
        Boss->AttackIDs = {"B09_fourth_note"};
        Boss->IdleSeconds = 0.3f;
        HeldValue = static_cast<float>(Boss->GetAttackCount());
        NextSubStep();
        return false;
    case 1:
    {
        const char* Text = "Legs by health: at full health she fights without them";
        if (Wait(Text, 8.f, bTimedOut))
        {
            Check(Str::EqualsIgnoreCase(Row.AttackID, "B09_fourth_note") && !Boss->HasLegsOut(), Text,
                  Row.AttackID);
            // Takes her 5 percent of MaxHP below the legs threshold in one blow. With 1000 HP,
            // full health and a fraction of 0.33, the damage is 1000 - 0.28 * 1000 = 720, which
            // leaves 280.
            StrikeBoss(Boss->GetHealth() - (Boss->LegsOutHealthFraction - 0.05f) * Boss->MaxHP);
            NextSubStep();
        }
        return bTimedOut;
    }
    case 2:
    {
        const char* Text = "Legs by health: with a third of her health left, the legs are her next act";
        if (Wait(Text, 10.f, bTimedOut))
        {
            Check(Str::EqualsIgnoreCase(Row.AttackID, Boss->LegsOutAttackID), Text, Row.AttackID);
            NextSubStep();
        }
        return bTimedOut;
    }
    case 3:
    {
        const char* Text = "Legs by health: they come out once, then the fight goes on";
        if (Wait(Text, 12.f, bTimedOut))
        {
            // The attack after the legs must be the ordinary one again; a second legs act would
            // fail here.
            Check(Boss->HasLegsOut() && Str::EqualsIgnoreCase(Row.AttackID, "B09_fourth_note"), Text,
                  Row.AttackID);
            return true;
        }
        return bTimedOut;
    }
    default:
        return true;
    }
}

// Samples her position on every call for five seconds, gathers the results in HopWatch and judges
// them together at the end. Then it switches the hopping off and checks that she settles.
bool AVordelBossTest::StepHopMovement()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    // A reference, because the figures have to survive from one call to the next.
    FHopWatch& W = HopWatch;
    const FVector BossAt = Boss->GetActorLocation();
    const float D = PlanarGap(BossAt, Player->GetActorLocation());
    const float T = SubStepClock();
    switch (SubStep)
    {
    case 0:
        if (T < 0.3f)
        {
            return false;
        }
        Boss->bHopAround = true;
        W = FHopWatch();
        W.StartDistance = D;
        W.Nearest = D;
        W.HopsAtStart = Boss->GetHopCount();
        // Last holds the point on the floor beneath her: the air height is taken off Z. It must be
        // set here, or the first sample would measure a jump from the default position.
        W.Last = FVector(BossAt.X, BossAt.Y, BossAt.Z - Boss->GetAirHeight());
        bWarningShotTaken = false;
        bRingsShotTaken = false;
        NextSubStep();
        return false;
    case 1:
    {
        const float Delta = GetWorld() ? GetWorld()->GetDeltaSeconds() : 0.f;
        const float Lift = Boss->GetAirHeight();
        W.Nearest = FMath::Min(W.Nearest, D);
        W.HighestLift = FMath::Max(W.HighestLift, Lift);
        // Adds up the distance covered in either direction, so 50 cm out and 50 cm back count as
        // 100.
        W.Sideways += static_cast<float>(std::fabs(BossAt.Y - W.Last.Y));
        // A dash is the check's reading of her ground speed: well past any hop's.
        const float Speed = Delta > 0.f ? PlanarGap(BossAt, W.Last) / Delta : 0.f;
        const bool bDashing = Speed > 0.6f * Boss->DashSpeed;
        // Counts only the change from not dashing to dashing, so a dash that spans many frames is
        // one dash.
        W.Dashes += bDashing && !W.bWasDashing ? 1 : 0;
        W.bWasDashing = bDashing;
        // A negative value means no dash so far. The time is set once and then kept, as the
        // effects are dated from it.
        W.FirstDashTime = W.Dashes > 0 && W.FirstDashTime < 0.f ? Now() : W.FirstDashTime;
        W.AirSeconds += Lift > 1.f ? Delta : 0.f;
        W.DeepestWeight = FMath::Max(W.DeepestWeight, Boss->GetSquashWeight());
        // Has to come after the sideways and speed figures, which both need the previous position.
        W.Last = FVector(BossAt.X, BossAt.Y, BossAt.Z - Lift);
        if (!bRingsShotTaken && W.Dashes > 0)
        {
            UVordelVfxDirector* Vfx = UVordelVfxDirector::Get(this);
            const AVordelVfxField* Field = Vfx ? Vfx->GetField() : nullptr;
            // Her afterimages are the field's ghosts of her; the effects of the dash count with them.
            // Only what the field made since the dash counts: the scenario before may have left
            // effects of its own still fading.
            const float Since = Now() - W.FirstDashTime + 0.1f;
            int32 Made = 0;
            for (const FVordelVfxGhost& Ghost : Field ? Field->GetGhosts() : std::vector<FVordelVfxGhost>())
            {
                // Since reaches 0.1 s further back than the dash. If it was noticed 0.3 s ago, a
                // ghost aged 0.35 s counts and one aged 0.6 s does not.
                Made += Ghost.Age <= Since ? 1 : 0;
            }
            for (const FVordelVfxInstance& Instance :
                 Field ? Field->GetTimedInstances() : std::vector<FVordelVfxInstance>())
            {
                Made += Instance.Age <= Since ? 1 : 0;
            }
            // The shot waits for at least three fresh effects, so the picture shows the trail. The
            // flag also serves as proof of afterimages in the verdict below.
            if (Made > 2)
            {
                bRingsShotTaken = true;
                TakeShot(Scenario.ShotName + "_dash");
            }
        }
        // One centimetre of slack keeps rounding at the rim from counting as leaving the arena.
        if (PlanarGap(BossAt, Boss->MoveCenter) > Boss->MoveRadius + 1.f)
        {
            ++W.FramesOutside;
        }
        if (!bWarningShotTaken && Lift > 0.75f * Boss->HopHeight && T > 0.5f)
        {
            bWarningShotTaken = true;
            TakeShot(Scenario.ShotName);
        }
        if (T < 5.f)
        {
            return false;
        }
        const int32 Hops = Boss->GetHopCount() - W.HopsAtStart;
        // Dashes can make up the total but not replace hopping: 3 hops and 3 dashes pass, 2 hops
        // and 5 dashes do not.
        Check(Hops + W.Dashes >= 6 && Hops >= 3, Str::Printf("%s: she keeps moving", Name),
              Str::Printf("%d hops and %d dashes in %.0fs, %.1fs of it in the air", Hops, W.Dashes, T,
                          W.AirSeconds));
        Check(W.Dashes > 0 && bRingsShotTaken,
              Str::Printf("%s: from afar she dashes in, leaving afterimages", Name),
              Str::Printf("%d dashes", W.Dashes));
        Check(W.HighestLift >= 0.6f * Boss->HopHeight, Str::Printf("%s: the hops leave the floor", Name),
              Str::Printf("highest %.0f cm", W.HighestLift));
        Check(W.DeepestWeight > 0.9f, Str::Printf("%s: every hop has its crouch and its landing", Name),
              Str::Printf("deepest %.2f", W.DeepestWeight));
        // The starting distance is checked too, since closing in proves nothing if she began close
        // to the player.
        Check(W.StartDistance > 900.f && W.Nearest <= Boss->PreferredRange + 120.f,
              Str::Printf("%s: she closes in to fighting distance", Name),
              Str::Printf("%.0f cm -> nearest %.0f cm", W.StartDistance, W.Nearest));
        Check(W.FramesOutside == 0, Str::Printf("%s: she stays on the floor of the arena", Name),
              Str::Printf("%d frames outside", W.FramesOutside));
        // Depth is the Y axis: in 3D she must have used it, while in the side view she must end
        // within 1 cm of the player's Y.
        if (Scenario.View == ERealityMode::FirstPerson3D)
        {
            Check(W.Sideways > 200.f, Str::Printf("%s: in 3D she moves in depth as well", Name),
                  Str::Printf("%.0f cm sideways", W.Sideways));
        }
        else
        {
            Check(std::fabs(BossAt.Y - Player->GetActorLocation().Y) < 1.0,
                  Str::Printf("%s: in the side view she stays on the player's plane", Name));
        }
        Boss->bHopAround = false;
        NextSubStep();
        return false;
    }
    case 2:
        if (T < 1.2f)
        {
            return false;
        }
        Check(Boss->GetAirHeight() < 0.5f && !Boss->IsMoving(),
              Str::Printf("%s: told to stand, she is back on the floor", Name),
              Str::Printf("%.0f cm up", Boss->GetAirHeight()));
        return true;
    default:
        return true;
    }
}
