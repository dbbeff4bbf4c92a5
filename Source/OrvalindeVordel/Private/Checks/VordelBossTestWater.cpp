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

bool IsTideRow(const std::string& Row)
{
    return Str::EqualsIgnoreCase(Row, "B50_tide_dive") || Str::EqualsIgnoreCase(Row, "B51_tide_soft_landing");
}

float PlanarGap(const FVector& A, const FVector& B)
{
    return static_cast<float>(FVector(A.X - B.X, A.Y - B.Y, 0).Size());
}
} // namespace

bool AVordelBossTest::StepWater()
{
    UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    if (!Hazards)
    {
        Check(false, "Water: the arena hazard subsystem exists");
        return true;
    }
    const std::string& Row = Boss->GetCurrentAttack().AttackID;
    const bool bTide = IsBusy() && IsTideRow(Row);
    const float SinceRequest = Now() - WaterWatch.LastRequestTime;
    switch (SubStep)
    {
    case 0:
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
        if (Boss->GetState() == EBossState::Idle && Boss->GetAirHeight() < 1.f && SubStepClock() > 0.4f)
        {
            WaterWatch.LowestLift = 1e9f;
            Check(Boss->StartAttackById("B29_wave"), "Water: the wave starts from the data file");
            NextSubStep();
        }
        return false;
    case 2:
    {
        const bool bGone = SinceRequest >= WaterStandsSeconds;
        if (Boss->IsInHazardRow() && !bGone && SinceRequest > 0.9f)
        {
            WaterWatch.LowestLift = FMath::Min(WaterWatch.LowestLift, Boss->GetAirHeight());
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
            Check(bGone, Str::Printf("Water: run %d, she does not start down while the water is still there", Run));
            Check(WaterWatch.LowestLift > 330.f && WaterWatch.LowestLift < 1e8f,
                  Str::Printf("Water: run %d, she is above the water for its whole crossing", Run),
                  Str::Printf("lowest %.0f cm", WaterWatch.LowestLift));
            Check(WaterWatch.WaysDown.empty() || !Str::EqualsIgnoreCase(WaterWatch.WaysDown.back(), Row),
                  Str::Printf("Water: run %d, not the same way down twice running", Run), Row);
            WaterWatch.WaysDown.push_back(Row);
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
            if (WaterWatch.Runs > 2)
            {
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
            Player->Health->Refill();
            SubStep = 1;
            SubStepStart = Now();
        }
        return false;
    default:
        HazardHandlers.GiveBack();
        return true;
    }
}
