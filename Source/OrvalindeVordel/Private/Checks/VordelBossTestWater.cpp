// The boss check's routines about the water: her float above the arena's wave and the ways she comes
// down, and the sea parted round her place.
#include "Checks/VordelBossTest.h"

#include "Boss/VordelHazardRequests.h"
#include "Core/Str.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

namespace
{
// How long the water the check stands in for the arena's stays after each request.
constexpr float WaterStandsSeconds = 2.6f;

// True for the two rows by which she comes down from the float. The routines below use it to tell
// her descent from the water attack before it.
bool IsTideRow(const std::string& Row)
{
    return Str::EqualsIgnoreCase(Row, "B50_tide_dive") || Str::EqualsIgnoreCase(Row, "B51_tide_soft_landing");
}

// Height is left out on purpose: she may float more than 400 cm up, and StepTidalDivide wants to
// know how far the player is from the spot beneath her.
float PlanarGap(const FVector& A, const FVector& B)
{
    return static_cast<float>(FVector(A.X - B.X, A.Y - B.Y, 0).Size());
}
} // namespace

// Plays the wave three times with this check answering in the arena's place. Step 1 starts a wave,
// step 2 watches her height until a descent begins, and step 3 waits for her to be free and goes
// back to step 1 until the third run is over. From step 0 on the arena's handlers are replaced, so
// the ways out in steps 2, 3 and the default case hand them back first.
bool AVordelBossTest::StepWater()
{
    UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    if (!Hazards)
    {
        Check(false, "Water: the arena hazard subsystem exists");
        return true;
    }
    const std::string& Row = Boss->GetCurrentAttack().AttackID;
    // IsBusy is needed too, because the current attack can still name a descent that is already
    // over.
    const bool bTide = IsBusy() && IsTideRow(Row);
    const float SinceRequest = Now() - WaterWatch.LastRequestTime;
    switch (SubStep)
    {
    case 0:
        // The first handler accepts each request and notes its time; the second says the water
        // stands until WaterStandsSeconds have passed. Both reach WaterWatch through this, so they
        // also see the reset just below.
        HazardHandlers.Install(
            *Hazards,
            [this](FName, UObject*)
            {
                WaterWatch.LastRequestTime = Now();
                return true;
            },
            [this] { return Now() - WaterWatch.LastRequestTime < WaterStandsSeconds; });
        WaterWatch = FWaterWatch();
        NextSubStep();
        return false;
    case 1:
        // Every run starts from the same state: idle, less than 1 cm off the floor and with 0.4 s
        // gone by. Step 3 comes back here for runs two and three.
        if (Boss->GetState() == EBossState::Idle && Boss->GetAirHeight() < 1.f && SubStepClock() > 0.4f)
        {
            // Far above any real height, so the first sample replaces it. If it is still there
            // when she comes down, no height was ever taken, and the upper bound of 1e8 in step 2
            // makes that fail.
            WaterWatch.LowestLift = 1e9f;
            Check(Boss->StartAttackById("B29_wave"), "Water: the wave starts from the data file");
            NextSubStep();
        }
        return false;
    case 2:
    {
        // The exact opposite of what the second handler answers, so this check and the boss go by
        // the same moment.
        const bool bGone = SinceRequest >= WaterStandsSeconds;
        // The first 0.9 s after the request are left out, otherwise low heights from her way up
        // would count. Samples are then taken until the water is gone at 2.6 s.
        if (Boss->IsInHazardRow() && !bGone && SinceRequest > 0.9f)
        {
            WaterWatch.LowestLift = FMath::Min(WaterWatch.LowestLift, Boss->GetAirHeight());
            // The float is checked and pictured once, in the first run, and well after the height
            // samples have begun.
            if (WaterWatch.Runs == 0 && !WaterWatch.bFloatChecked && SinceRequest > 1.6f)
            {
                WaterWatch.bFloatChecked = true;
                const std::string Pose = Boss->GetUmbrellaPoseName();
                Check(Boss->IsAfloat() && Str::EqualsIgnoreCase(Pose, "Float"),
                      "Water: she floats under her open umbrella", Pose);
                TakeShot("Water_afloat");
            }
        }
        if (bTide)
        {
            const int32 Run = WaterWatch.Runs + 1;
            if (Run == 1)
            {
                // The line its time-out fails, written the first time she does come down.
                Check(bGone && IsTideRow(Row), "Water: when the wave has gone she comes down", Row);
            }
            // A descent that begins 2.5 s after the request fails here, since the water stands
            // until 2.6 s.
            Check(bGone,
                  Str::Printf("Water: run %d, she does not start down while the water is still there", Run));
            Check(WaterWatch.LowestLift > 330.f && WaterWatch.LowestLift < 1e8f,
                  Str::Printf("Water: run %d, she is above the water for its whole crossing", Run),
                  Str::Printf("lowest %.0f cm", WaterWatch.LowestLift));
            // Compares with the run before, so the row is added to the list only afterwards. The
            // first run has nothing to compare with and passes.
            Check(WaterWatch.WaysDown.empty() || !Str::EqualsIgnoreCase(WaterWatch.WaysDown.back(), Row),
                  Str::Printf("Water: run %d, not the same way down twice running", Run), Row);
            WaterWatch.WaysDown.push_back(Row);
            // 1 asks step 3 for a picture of the dive, and step 3 sets it to 2 once taken. A soft
            // landing leaves the value alone.
            WaterWatch.DiveShot = Str::EqualsIgnoreCase(Row, "B50_tide_dive") ? 1 : WaterWatch.DiveShot;
            NextSubStep();
        }
        else if (SubStepClock() > 12.f)
        {
            Check(false, "Water: when the wave has gone she comes down", Row);
            HazardHandlers.GiveBack();
            return true;
        }
        return false;
    }
    case 3:
        if (WaterWatch.DiveShot == 1 && SubStepClock() >= 1.2f)
        {
            WaterWatch.DiveShot = 2;
            TakeShot("Water_dive");
        }
        if (!IsBusy() && SubStepClock() > 0.5f)
        {
            ++WaterWatch.Runs;
            // Runs has just been raised, so it is 1 and 2 after the first two runs, which go round
            // again, and 3 after the last.
            if (WaterWatch.Runs > 2)
            {
                // True if any of the runs came down this way. As no way may follow itself, three
                // runs give dive, soft, dive or soft, dive, soft, so both must be found.
                const auto Has = [this](const char* Way)
                {
                    for (const std::string& Down : WaterWatch.WaysDown)
                    {
                        if (Str::EqualsIgnoreCase(Down, Way))
                        {
                            return true;
                        }
                    }
                    return false;
                };
                Check(Has("B50_tide_dive") && Has("B51_tide_soft_landing"),
                      "Water: over three runs she comes down both ways, softly and on the player");
                HazardHandlers.GiveBack();
                return true;
            }
            // Keeps the damage of one run from carrying over into the next.
            Player->Health->Refill();
            // The step goes back instead of on, so its start time has to be set by hand as well;
            // step 1 measures its 0.4 s from there.
            SubStep = 1;
            SubStepStart = Now();
        }
        return false;
    default:
        HazardHandlers.GiveBack();
        return true;
    }
}

// Checks the parted sea from one of two places, chosen by the scenario's name: with "beside her"
// in it the player walks in under her, otherwise the player stays out in the water. The steps
// follow the row clock through her rise, the high water and the damage, then wait for the descent
// that follows as a row of its own.
bool AVordelBossTest::StepTidalDivide()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    const std::string Row = Boss->GetCurrentAttack().AttackID;
    const bool bBeside = Str::ContainsIgnoreCase(Scenario.Name, "beside her");
    // Turns false as soon as she is free or another row takes over, so Clock is only trusted while
    // it belongs to this scenario's row.
    const bool bRowRuns = IsBusy() && Str::EqualsIgnoreCase(Row, Scenario.AttackRow);
    const float Clock = Boss->GetRowClock();
    const float Lift = Boss->GetAirHeight();
    const auto Shot = [this, &Scenario](const char* Suffix)
    {
        if (!Scenario.ShotName.empty())
        {
            TakeShot(Scenario.ShotName + Suffix);
        }
    };
    if (bBeside && SubStep >= 1 && SubStep <= 3)
    {
        const double Gap = Boss->GetActorLocation().X - Player->GetActorLocation().X;
        // Walks only while more than 200 cm away along X, well inside the 380 cm that step 2 asks
        // for. In all other cases a zero input is sent, which ends the walk.
        const bool bWalk = bRowRuns && Clock > 0.75f && Clock < 3.6f && std::fabs(Gap) > 200.0;
        Player->SetMoveInput(bWalk ? FVector2D(Gap > 0 ? 1 : -1, 0) : FVector2D(0, 0));
    }
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            Boss->bForceReality = true;
            const FVector At = Player->GetActorLocation();
            // Puts the player 800 cm from the middle on the side away from her: if she stands at
            // middle + 300, the player goes to middle - 800. To be within 380 cm of the middle by
            // 3.3 s, the walk that starts at 0.75 s must cover about 420 cm.
            const double X = Boss->GetActorLocation().X >= Boss->MoveCenter.X ? Boss->MoveCenter.X - 800.0
                                                                              : Boss->MoveCenter.X + 800.0;
            Player->PlaceAt(FVector(X, At.Y, At.Z), 1.f);
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        if (bRowRuns && Clock >= 2.4f)
        {
            const float Off = static_cast<float>(std::fabs(Boss->GetActorLocation().X - Boss->MoveCenter.X));
            Check(Off < 40.f, Str::Printf("%s: she is over the middle of the floor", Name),
                  Str::Printf("%.0f cm off", Off));
            const std::string Pose = Boss->GetUmbrellaPoseName();
            Check(Lift > 400.f && Str::EqualsIgnoreCase(Pose, "Float"),
                  Str::Printf("%s: she floats above the water under her open umbrella", Name),
                  Str::Printf("%.0f cm up, pose %s", Lift, Pose.c_str()));
            Check(Contains(Boss->GetSpokenLines(), FName("Boss.Tide")),
                  Str::Printf("%s: she says Boss.Tide", Name));
            Shot("_rising");
            NextSubStep();
        }
        return false;
    case 2:
        if (bRowRuns && Clock >= 3.3f)
        {
            const float Gap = PlanarGap(Player->GetActorLocation(), Boss->GetActorLocation());
            // The same 380 cm line is used from both sides: the calm stretch lies within it, the
            // water beyond.
            Check(bBeside ? Gap < 380.f : Gap > 380.f,
                  Str::Printf("%s: the player is %s", Name,
                              bBeside ? "in the calm stretch under her" : "out in the water"),
                  Str::Printf("%.0f cm from her place", Gap));
            Check(Lift > 400.f, Str::Printf("%s: she is above the water while it stands", Name),
                  Str::Printf("%.0f cm up", Lift));
            Shot("_high");
            NextSubStep();
        }
        return false;
    case 3:
        // Judges the damage at 4.42 s, or at once if the row has already ended, so that as little
        // as possible of the coming descent can add to it.
        if (!bRowRuns || Clock >= 4.42f)
        {
            Check(IsWithinTolerance(Scenario.ExpectedDamage, DamageTaken),
                  Str::Printf("%s: the water takes %.1f from the player", Name, Scenario.ExpectedDamage),
                  Str::Printf("took %.2f", DamageTaken));
            // The walking block above no longer runs from step 4 on, so the input is cleared here.
            Player->SetMoveInput(FVector2D(0, 0));
            NextSubStep();
        }
        return false;
    case 4:
        if (IsBusy() && !Str::EqualsIgnoreCase(Row, Scenario.AttackRow))
        {
            Check(IsTideRow(Row), Str::Printf("%s: when the water has gone she comes down", Name), Row);
            // The bound is 300 and not the 400 of the earlier steps, which leaves room for a first
            // bit of descent before this call sees the new row.
            Check(Lift > 300.f, Str::Printf("%s: she comes down from the float, not from the floor", Name),
                  Str::Printf("%.0f cm up", Lift));
            NextSubStep();
        }
        else if (SubStepClock() > 3.f)
        {
            Check(false, Str::Printf("%s: when the water has gone she comes down", Name), Row);
            return true;
        }
        return false;
    case 5:
        if (!bRingsShotTaken && SubStepClock() >= 1.f)
        {
            bRingsShotTaken = true;
            Shot("_down");
        }
        if (IsBusy() || SubStepClock() <= 0.5f)
        {
            return false;
        }
        Check(Lift < 5.f, Str::Printf("%s: she is on the floor again", Name),
              Str::Printf("%.0f cm up", Lift));
        Check(Player->Health->IsConsistent(), Str::Printf("%s: secure + ghost + lost = max", Name));
        return true;
    default:
        return true;
    }
}

// A plain run for any row: start it, take one picture on the way, and check that it ends, that its
// line was spoken and that the player's health still adds up.
bool AVordelBossTest::StepPlan()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    // Refers to whatever attack is current at this call. If a descent has followed the scenario's
    // row, the checks at the end read the descent's id and line.
    const FAttackTiming& Row = Boss->GetCurrentAttack();
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            bRingsShotTaken = false;
            Boss->bForceReality = true;
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        // The picture comes at 62% of the row's own length, so a row of 5 s is taken at 3.1 s. The
        // flag keeps it to one.
        if (IsBusy() && !bRingsShotTaken && Boss->GetRowClock() >= 0.62f * Row.GetLength())
        {
            bRingsShotTaken = true;
            if (!Scenario.ShotName.empty())
            {
                TakeShot(Scenario.ShotName + "_mid");
            }
        }
        if (!IsBusy() && SubStepClock() > 0.5f)
        {
            // A row that leaves her above the water is followed by a descent, so one of those
            // counts as a proper end too.
            Check(Str::EqualsIgnoreCase(Row.AttackID, Scenario.AttackRow) || IsTideRow(Row.AttackID),
                  Str::Printf("%s: the row plays to its end", Name), Row.AttackID);
            // A row without a line has nothing to be spoken, so the check is left out.
            if (!Row.Line.empty())
            {
                Check(Contains(Boss->GetSpokenLines(), FName(Row.Line)),
                      Str::Printf("%s: she says %s", Name, Row.Line.c_str()));
            }
            Check(Player->Health->IsConsistent(), Str::Printf("%s: secure + ghost + lost = max", Name));
            return true;
        }
        // Stands after the test for the end, so a row that finishes just as the 24 seconds run out
        // still counts as finished.
        if (SubStepClock() > 24.f)
        {
            Check(false, Str::Printf("%s: the row plays to its end", Name),
                  Str::Printf("still going, clock %.2f", Boss->GetRowClock()));
            return true;
        }
        return false;
    default:
        return true;
    }
}
