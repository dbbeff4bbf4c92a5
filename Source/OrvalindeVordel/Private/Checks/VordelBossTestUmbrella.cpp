// The boss check's routines that follow her umbrella: gone under it and back beyond the player,
// thrown as a spinning top across the floor and off the rim wall, and sent off with her brood.
#include "Checks/VordelBossTest.h"

#include "Boss/VordelBroodCrab.h"
#include "Core/Str.h"
#include "Framework/Components.h"
#include "Framework/World.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

namespace
{
// Drops the height and returns a unit vector along the floor. A vector with next to no planar
// length comes back as zero instead of being normalised, so a dot product with it is 0 and the
// "far side" test in StepVanish fails plainly.
FVector FlatUnit(const FVector& V)
{
    const FVector Flat(V.X, V.Y, 0);
    return Flat.SizeSquared() < 1e-8 ? FVector::ZeroVector : Flat.GetSafeNormal();
}

// Distance in centimetres along the floor, with height left out: (0, 0, 0) and (300, 400, 900) are
// 500 apart.
float PlanarGap(const FVector& A, const FVector& B)
{
    return static_cast<float>(FVector(A.X - B.X, A.Y - B.Y, 0).Size());
}
} // namespace

// Follows one vanish through its poses, one SubStep for each phase. Each call returns false while
// it waits and true once there is nothing more to check. The steps wait on the pose name together
// with the row clock, so a picture is taken well inside a phase and not on its first frame.
bool AVordelBossTest::StepVanish()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    const std::string Pose = Boss->GetUmbrellaPoseName();
    const float Clock = Boss->GetRowClock();
    // Worked out anew on each call: step 0 keeps its direction in HeldPoint, and step 3 compares
    // the direction of that later moment with it.
    const FVector ToBoss = Boss->GetActorLocation() - Player->GetActorLocation();
    const auto Shot = [this, &Scenario](const char* Suffix)
    {
        if (!Scenario.ShotName.empty())
        {
            TakeShot(Scenario.ShotName + Suffix);
        }
    };
    if (SubStep >= 1)
    {
        DriveInputs();
    }
    // Without this limit a pose that never comes would leave the check waiting in steps 1 to 4 for
    // good. The report names the step and the pose it hung on.
    if (SubStep >= 1 && SubStep <= 4 && SubStepClock() > 5.f)
    {
        Check(false, Str::Printf("%s: the vanish runs its course", Name),
              Str::Printf("stuck at step %d, pose '%s'", SubStep, Pose.c_str()));
        return true;
    }
    // HeldPoint: the way from the player to her when the attack began.
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            // Has to be taken before the attack starts, while she still stands at her old place.
            HeldPoint = FlatUnit(ToBoss);
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        if (Str::EqualsIgnoreCase(Pose, "Spin") && Clock >= 0.25f)
        {
            Check(!Boss->IsUntouchable(),
                  Str::Printf("%s: while the umbrella only spins she can be struck", Name));
            Shot("_spin");
            NextSubStep();
        }
        return false;
    case 2:
        if (Str::EqualsIgnoreCase(Pose, "Gone") && Clock >= 1.1f)
        {
            // Health is read before the blow so that the two values can be compared. At 100 HP
            // neighbouring float values lie about 0.000008 apart, so the 1e-8 tolerance amounts to
            // asking for no change whatever.
            const float Before = Boss->GetHealth();
            StrikeBoss(1.f);
            Check(Boss->IsUntouchable() && std::fabs(Boss->GetHealth() - Before) <= 1e-8f,
                  Str::Printf("%s: gone under the umbrella, a sword blow does nothing", Name),
                  Str::Printf("HP %.1f -> %.1f", Before, Boss->GetHealth()));
            Check(Contains(Boss->GetSpokenLines(), FName("Boss.Vanish")),
                  Str::Printf("%s: she says her line", Name));
            Shot("_gone");
            NextSubStep();
        }
        return false;
    case 3:
        if (Str::EqualsIgnoreCase(Pose, "Cover") && Clock >= 1.6f)
        {
            const float D = PlanarGap(Boss->GetActorLocation(), Player->GetActorLocation());
            // Both directions are unit vectors, so a dot product under -0.5 means she has moved
            // more than 120 degrees round the player. Straight opposite gives -1 and passes; a
            // quarter of the way round gives 0 and fails. The distance must also lie between 180
            // and 450 cm.
            Check(FVector::DotProduct(HeldPoint, FlatUnit(ToBoss)) < -0.5 && D > 180.f && D < 450.f,
                  Str::Printf("%s: the umbrella comes back on the far side of the player", Name),
                  Str::Printf("%.0f cm away", D));
            // The cue for her return must already be out while she still cannot be struck; step 4
            // then expects that protection to have ended.
            Check(Boss->IsUntouchable() && Contains(Boss->GetEmittedCues(), FName("Vordel.B21.Appear")),
                  Str::Printf("%s: she is not out from under it yet", Name));
            Shot("_back");
            NextSubStep();
        }
        return false;
    case 4:
        // An empty pose name means the umbrella is in none of the named poses. IsBusy in the check
        // below makes sure she can be struck while the attack is still running, not merely after
        // it.
        if (Pose.empty() && Clock >= 2.2f)
        {
            Check(!Boss->IsUntouchable() && IsBusy(),
                  Str::Printf("%s: the umbrella rises and she is under it", Name));
            Shot("_risen");
            NextSubStep();
        }
        return false;
    case 5:
        if (!IsBusy() && SubStepClock() > 0.2f)
        {
            NextSubStep();
        }
        return false;
    case 6:
        // A short wait after the attack has ended, so the outcomes are not judged on the very
        // frame that step 5 saw her free.
        if (SubStepClock() < 0.12f)
        {
            return false;
        }
        CheckOutcomes();
        return true;
    default:
        return true;
    }
}

// Watches a thrown umbrella from its wind-up to the moment she holds it again. Every call after
// step 0 first adds to the running extremes in TopWatch, then the switch moves through wind-up,
// first pass, return and end. Step 4 judges the whole flight from those extremes, so a fault on a
// single frame counts even when no step was looking for it.
bool AVordelBossTest::StepUmbrellaTop()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    // Rows other than B31_umbrella_puck are taken as side view. The choice decides the expected
    // reality mode in step 1 and which set of checks step 4 makes.
    const bool bSide = !Str::EqualsIgnoreCase(Scenario.AttackRow, "B31_umbrella_puck");
    const float Clock = Boss->GetRowClock();
    const int32 Crossing = Boss->GetUmbrellaTopCrossing();
    FVector Top, Velocity;
    float Size = 0.f, Spin = 0.f, Lean = 0.f;
    const bool bTopOut = Boss->GetUmbrellaTopFlight(Top, Velocity, Size, Spin, Lean);
    // A reference into the current attack. Step 0 does not read it, because the attack is only
    // started there; step 4 reads it after she is free again, so the current attack must still be
    // this row then.
    const FUmbrellaTop& Throw = Boss->GetCurrentAttack().Top;
    URealityComponent* Reality = Player->Reality.Get();
    // A reference to the member, so what is gathered here lasts from one call to the next.
    FTopWatch& W = TopWatch;
    const auto Shot = [this, &Scenario](const char* Suffix)
    {
        if (!Scenario.ShotName.empty())
        {
            TakeShot(Scenario.ShotName + Suffix);
        }
    };
    if (SubStep >= 1)
    {
        DriveInputs();
        // Crossing is still 0 during the wind-up, so the place where the umbrella stands in front
        // of her does not count towards the extents.
        if (Crossing > 0)
        {
            W.MinX = FMath::Min(W.MinX, static_cast<float>(Top.X));
            W.MaxX = FMath::Max(W.MaxX, static_cast<float>(Top.X));
            W.Farthest = FMath::Max(W.Farthest, PlanarGap(Top, Boss->MoveCenter));
        }
        const float Delta = GetWorld() ? GetWorld()->GetDeltaSeconds() : 0.f;
        // Measures the speed of the visible part, not of the reported flight, so a jump when the
        // umbrella leaves her or is taken up again counts as well. The lower bound on Delta keeps
        // the division below from blowing up on a frame with no time in it.
        if (const USceneComponent* Umbrella = FindBossPart("BossUmbrella"); Umbrella && Delta > 0.0001f)
        {
            const FVector At = Umbrella->GetComponentLocation();
            // The first sample has no earlier position to compare with, so it is only stored.
            // After that, 40 cm in a 0.02 s frame gives 2000 cm/s, which step 4 accepts, while 60
            // cm gives 3000 and fails its limit of 2600.
            if (W.bKnown)
            {
                W.Fastest = FMath::Max(W.Fastest, static_cast<float>((At - W.Last).Size()) / Delta);
            }
            W.Last = At;
            W.bKnown = true;
        }
        if (SubStepClock() > 30.f)
        {
            Check(false, Str::Printf("%s: the attack runs its course", Name),
                  Str::Printf("stuck at step %d, clock %.2f, crossing %d", SubStep, Clock, Crossing));
            return true;
        }
    }
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            // Clears what an earlier scenario gathered; old extremes would otherwise count towards
            // this flight.
            W = FTopWatch();
            Boss->bForceReality = true;
            // Written for both answers, so a scenario without these words in its name sets the
            // view back.
            Reality->bThirdPerson = Str::ContainsIgnoreCase(Scenario.Name, "over the shoulder");
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        // Waits for 85% of the wind-up: with a start at 1.0 s and a wind-up of 2.0 s that is 2.7
        // s, late enough for the view to have switched and still before the umbrella sets off.
        if (IsBusy() && Clock >= Throw.StartSeconds + 0.85f * Throw.WindUpSeconds)
        {
            const ERealityMode Fought = bSide ? ERealityMode::Side2D : ERealityMode::FirstPerson3D;
            Check(Reality->GetMode() == Fought && !Reality->bSwitching,
                  Str::Printf("%s: it is fought in the %s", Name, bSide ? "side view" : "3D view"));
            Check(bTopOut && Crossing == 0,
                  Str::Printf("%s: she sets the umbrella down on its point and it winds up", Name),
                  Str::Printf("crossing %d", Crossing));
            Check(PlanarGap(Boss->GetActorLocation(), Top) < Throw.LaunchCm + 20.f,
                  Str::Printf("%s: it stands in front of her until it is up to speed", Name));
            Shot("_flip");
            // Step 2 measures from here how far the umbrella has gone.
            W.FlipAt = Top;
            NextSubStep();
        }
        return false;
    case 2:
        if (Crossing > 0 && PlanarGap(Top, W.FlipAt) > 450.f)
        {
            Shot("_pass");
            NextSubStep();
        }
        else if (!IsBusy())
        {
            Check(false, Str::Printf("%s: the umbrella sets off", Name));
            return true;
        }
        return false;
    case 3:
        // From the second crossing on the umbrella is coming back. It must also be 500 cm inside
        // its turning line, so the picture shows it clear of the wall: a radius of 1500 and a
        // margin of 100 ask for less than 900 from the middle.
        if (Crossing >= 2 && PlanarGap(Top, Boss->MoveCenter) < Boss->MoveRadius - Throw.WallMarginCm - 500.f)
        {
            Shot("_back");
            NextSubStep();
        }
        else if (!IsBusy())
        {
            Check(false, Str::Printf("%s: the umbrella comes off the wall", Name));
            return true;
        }
        return false;
    case 4:
    {
        if (IsBusy() || SubStepClock() <= 0.3f)
        {
            return false;
        }
        // How far from the middle the umbrella is expected to turn: the radius of the floor less
        // the margin kept from the wall.
        const float Edge = Boss->MoveRadius - Throw.WallMarginCm;
        const float CentreX = static_cast<float>(Boss->MoveCenter.X);
        if (bSide)
        {
            // Each end may be missed by up to 120 cm. With the middle at 0 and an edge of 1400,
            // the flight must have reached -1280 or beyond and 1280 or beyond.
            Check(W.MinX <= CentreX - Edge + 120.f && W.MaxX >= CentreX + Edge - 120.f,
                  Str::Printf("%s: it crosses the floor from end to end", Name),
                  Str::Printf("x %.0f .. %.0f, ends at %.0f and %.0f", W.MinX, W.MaxX, CentreX - Edge,
                              CentreX + Edge));
            CheckOutcomes();
        }
        else
        {
            const std::vector<FName>& Cues = Boss->GetEmittedCues();
            Check(std::count(Cues.begin(), Cues.end(), FName("Vordel.B25.Bounce")) >= 2,
                  Str::Printf("%s: it comes off the rim wall at least twice", Name));
            // Result 0 belongs to the first crossing, so a hit on a later one does not satisfy
            // this check.
            const EBossHitResult First = Boss->GetHitResult(0);
            Check(First == EBossHitResult::Hit && DamageTaken >= 1.45f,
                  Str::Printf("%s: its first crossing goes through the player", Name),
                  Str::Printf("%s, took %.2f", VordelNameOfAttackResult(First), DamageTaken));
        }
        Check(W.Farthest <= Edge + 45.f, Str::Printf("%s: it never leaves the floor", Name),
              Str::Printf("%.0f cm from the middle, edge at %.0f", W.Farthest, Edge));
        Check(W.Fastest < 2600.f, Str::Printf("%s: no frame shows the umbrella jump", Name),
              Str::Printf("fastest %.0f cm/s", W.Fastest));
        // Both sources must agree: no flight is reported and the umbrella has no named pose left.
        Check(!Boss->GetUmbrellaTopFlight(Top, Velocity, Size, Spin, Lean) &&
                  Boss->GetUmbrellaPoseName().empty(),
              Str::Printf("%s: she has taken the umbrella up again", Name));
        return true;
    }
    default:
        return true;
    }
}

// Goes through the boss's components and returns the first with this name, or null if there is
// none, so callers must test the result. The component still belongs to the boss.
USceneComponent* AVordelBossTest::FindBossPart(const char* PartName) const
{
    std::vector<USceneComponent*> Parts;
    Boss->GetComponents(Parts);
    for (USceneComponent* Part : Parts)
    {
        if (Part->GetFName() == FName(PartName))
        {
            return Part;
        }
    }
    return nullptr;
}

// Follows the attack that sends out her brood: wait until some are out, strike one down, let
// another reach the player, then count them and reset the fight. The player is given no inputs
// here, so the little ones have to find their own way.
bool AVordelBossTest::StepBroodCarousel()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    FVector Top, Velocity;
    float Size = 0.f, Spin = 0.f, Lean = 0.f;
    const auto Shot = [this, &Scenario](const char* Suffix)
    {
        if (!Scenario.ShotName.empty())
        {
            TakeShot(Scenario.ShotName + Suffix);
        }
    };
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        // Waits for at least two, because one is struck down below and step 2 still needs another
        // to bite.
        if (Boss->GetBroodThrown() > 1 && SubStepClock() > 0.3f)
        {
            Check(Boss->GetUmbrellaTopFlight(Top, Velocity, Size, Spin, Lean) &&
                      Contains(Boss->GetSpokenLines(), FName("Boss.Brood")),
                  Str::Printf("%s: the umbrella is out by itself and she says Boss.Brood", Name));
            // Takes whichever crab the iterator gives first; Crab is null when there is none, and
            // the blow is then left out.
            TActorIterator<AVordelBroodCrab> It(GetWorld());
            AVordelBroodCrab* Crab = It ? *It : nullptr;
            Check(Crab && Boss->GetBroodCount() > 0,
                  Str::Printf("%s: her little ones are on the floor", Name),
                  Str::Printf("%d about", Boss->GetBroodCount()));
            Shot("_brood");
            if (Crab)
            {
                Crab->ReceiveSwordHit(Player.Get(), 1.f);
                // The blow may already have removed the crab, so IsValid is asked first and IsGone
                // only if it still stands.
                Check(!IsValid(Crab) || Crab->IsGone(),
                      Str::Printf("%s: one sword blow ends a little one", Name));
            }
            NextSubStep();
        }
        else if (!IsBusy() && SubStepClock() > 1.f)
        {
            Check(false, Str::Printf("%s: her little ones are on the floor", Name), "none came");
            return true;
        }
        return false;
    case 2:
        // A bite and the time limit share one check: after 12 seconds without damage it runs with
        // DamageTaken at 0 and fails.
        if (DamageTaken > 0.f || SubStepClock() > 12.f)
        {
            Check(DamageTaken > 0.f, Str::Printf("%s: a little one finds the player and snaps", Name),
                  Str::Printf("took %.2f", DamageTaken));
            Shot("_snap");
            NextSubStep();
        }
        return false;
    case 3:
    {
        if (IsBusy() || SubStepClock() <= 0.3f)
        {
            return false;
        }
        const int32 Count = Boss->GetCurrentAttack().Brood.Count;
        // The test for more than 0 keeps a row that asks for no brood from passing as 0 of 0.
        Check(Boss->GetBroodThrown() == Count && Count > 0, Str::Printf("%s: all of them came out", Name),
              Str::Printf("%d of %d", Boss->GetBroodThrown(), Count));
        Check(!Boss->GetUmbrellaTopFlight(Top, Velocity, Size, Spin, Lean) &&
                  Boss->GetUmbrellaPoseName().empty(),
              Str::Printf("%s: she has taken the umbrella up again", Name));
        // Comes last, since the checks above still need the state of the fight that the reset
        // ends.
        Boss->ResetFight();
        Check(Boss->GetBroodCount() == 0, Str::Printf("%s: when the fight is reset none is left", Name));
        return true;
    }
    default:
        return true;
    }
}
