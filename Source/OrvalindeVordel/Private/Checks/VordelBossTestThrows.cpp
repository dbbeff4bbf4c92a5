// The boss check's routines that follow one attack moment by moment: the boomerang axes, the float and
// slam, and the glint that a cut turns into her stagger.
#include "Checks/VordelBossTest.h"

#include "Boss/VordelAttackTarget.h"
#include "Core/Str.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

namespace
{
// Height is ignored, so the gap is 0 when she hangs right above the player, however high she is.
float PlanarGap(const FVector& A, const FVector& B)
{
    return static_cast<float>(FVector(A.X - B.X, A.Y - B.Y, 0).Size());
}

// Looks for the projectile by name, not by index, and several hits may share a name; one of them
// in flight is enough.
bool IsAxeOut(const AVordelBoss& Boss, const char* Projectile)
{
    const std::vector<FAttackHit>& Hits = Boss.GetCurrentAttack().Hits;
    for (int32 I = 0; I < Num(Hits); ++I)
    {
        if (Str::EqualsIgnoreCase(Hits[I].Projectile, Projectile) && Boss.IsHitInFlight(I))
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool AVordelBossTest::StepBoomerangAxes()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    const bool b3D = Scenario.View == ERealityMode::FirstPerson3D;
    const bool bRight = IsAxeOut(*Boss, "AxeRight");
    const bool bLeft = IsAxeOut(*Boss, "AxeLeft");
    const auto Shot = [this, &Scenario](const char* Suffix)
    {
        if (!Scenario.ShotName.empty())
        {
            TakeShot(Scenario.ShotName + Suffix);
        }
    };
    // HeldValue: the farthest the first axe flew off her line.
    if (SubStep < 1)
    {
        // Cleared while step 0 waits, so that a value left by another scenario can't count as
        // flight distance.
        HeldValue = 0.f;
    }
    else
    {
        DriveInputs();
        if (Boss->IsHitInFlight(0))
        {
            const std::vector<FBossHitSlot>& Slots = Boss->GetHitSlots();
            // The start point of slot 0 is read as the axe's place while the hit is in flight.
            // Without slots her own place is used, which gives 0 and leaves the maximum alone.
            const FVector Axe = Slots.empty() ? Boss->GetActorLocation() : Slots[0].StartPoint;
            FVector Side = FVector::CrossProduct(Boss->GetActorForwardVector(), FVector(0, 0, 1));
            Side.Z = 0;
            const FVector Off = Axe - Boss->GetActorLocation();
            // Only the part across her facing counts, and either side is the same. If she faces +X
            // and the axe is at (300, 200) from her, the side vector is (0, -1) and the result is
            // 200.
            const float Aside = static_cast<float>(
                std::fabs(FVector::DotProduct(FVector(Off.X, Off.Y, 0), Side.GetSafeNormal())));
            HeldValue = FMath::Max(HeldValue, Aside);
        }
    }
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            // The camera choice comes from the words in the scenario's name, so renaming a
            // scenario can change the view it is tested in.
            Player->Reality->bThirdPerson = Str::ContainsIgnoreCase(Scenario.Name, "over the shoulder");
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        if (IsBusy() && Boss->GetRowClock() >= 0.6f)
        {
            Check(!bRight && !bLeft, Str::Printf("%s: before the throw both axes are in her hands", Name));
            Shot("_warning");
            NextSubStep();
        }
        return false;
    case 2:
        if (Boss->GetRowClock() >= 1.3f)
        {
            // Asking for hit 0 as well ties the right axe to the flight that HeldValue follows.
            Check(bRight && !bLeft && Boss->IsHitInFlight(0),
                  Str::Printf("%s: the first axe is in the air, the second still in her hand", Name));
            if (b3D)
            {
                Shot("_first");
            }
            NextSubStep();
        }
        return false;
    case 3:
        if (Boss->GetRowClock() >= 2.0f)
        {
            Check(bRight && bLeft,
                  Str::Printf("%s: the second axe is thrown while the first is still in the air", Name));
            Shot("_both");
            NextSubStep();
        }
        return false;
    case 4:
        // The attack must be over and 0.3 s of the step gone before the axes count as caught.
        if (IsBusy() || SubStepClock() <= 0.3f)
        {
            return false;
        }
        Check(!bRight && !bLeft, Str::Printf("%s: both axes are back in her hands", Name));
        // In 3D the axe must swing out more than 150 cm, while in the side view it may leave the
        // lane by less than 5 cm. A value between the two fails in both views.
        Check(b3D ? HeldValue > 150.f : HeldValue < 5.f,
              Str::Printf("%s: the axe flies %s", Name, b3D ? "a loop through the room" : "along the lane"),
              Str::Printf("%.0f cm off her line", HeldValue));
        Check(Contains(Boss->GetSpokenLines(), FName("Boss.Boomerang")),
              Str::Printf("%s: she says her line", Name));
        CheckOutcomes();
        return true;
    default:
        return true;
    }
}

bool AVordelBossTest::StepFloatAndSlam()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    const float Height = Boss->GetAirHeight();
    const float Gap = PlanarGap(Boss->GetActorLocation(), Player->GetActorLocation());
    const float Clock = Boss->GetRowClock();
    const auto Shot = [this, &Scenario](const char* Suffix)
    {
        if (!Scenario.ShotName.empty())
        {
            TakeShot(Scenario.ShotName + Suffix);
        }
    };
    // HeldPoint: the floor under her as she folded; FloatTop: her highest; HeldValue: the gap at 1 s.
    if (SubStep >= 1)
    {
        DriveInputs();
    }
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            FloatTop = 0.f;
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        // Updated on every call up to 1 s, because her highest point may lie well before the
        // moment of the check.
        FloatTop = FMath::Max(FloatTop, Height);
        if (Clock >= 1.f)
        {
            Check(FloatTop > 700.f, Str::Printf("%s: she jumps very high", Name),
                  Str::Printf("%.0f cm", FloatTop));
            const std::string Pose = Boss->GetUmbrellaPoseName();
            Check(Str::EqualsIgnoreCase(Pose, "Float"), Str::Printf("%s: the umbrella opens over her", Name),
                  Pose);
            // The gap at 1 s is kept as the starting point of her drift towards the player.
            HeldValue = Gap;
            NextSubStep();
        }
        return false;
    case 2:
        if (Clock >= 2.6f)
        {
            // Both limits matter: after a peak of 800 cm she must be between 380 and 650 cm, so
            // she has come down but has not dropped.
            Check(Height > 380.f && Height < FloatTop - 150.f,
                  Str::Printf("%s: she floats down slowly", Name),
                  Str::Printf("%.0f cm up, from %.0f", Height, FloatTop));
            // She must begin more than 150 cm away and end within 60 cm. Starting above the player
            // would prove nothing, so that fails too.
            Check(HeldValue > 150.f && Gap < 60.f,
                  Str::Printf("%s: floating, she comes over the player", Name),
                  Str::Printf("%.0f cm off -> %.0f cm off", HeldValue, Gap));
            Check(Contains(Boss->GetSpokenLines(), FName("Boss.FloatSlam")),
                  Str::Printf("%s: she says her line", Name));
            Shot("_float");
            NextSubStep();
        }
        return false;
    case 3:
        if (Clock >= 2.85f)
        {
            const std::string Pose = Boss->GetUmbrellaPoseName();
            Check(Str::EqualsIgnoreCase(Pose, "Folded") &&
                      Contains(Boss->GetEmittedCues(), FName("Vordel.B23.Fold")),
                  Str::Printf("%s: she folds the umbrella before she drops", Name), Pose);
            const FVector At = Boss->GetActorLocation();
            // Her air height is taken off to get the floor below her. Step 4 compares only X and Y
            // with it, to show that the fall is straight.
            HeldPoint = FVector(At.X, At.Y, At.Z - Height);
            Shot("_fold");
            NextSubStep();
        }
        return false;
    case 4:
        // If the attack ends before 3.07 s the landing is judged right then, so a short row can't
        // leave the step waiting.
        if (Clock >= 3.07f || !IsBusy())
        {
            const float Aside = PlanarGap(Boss->GetActorLocation(), HeldPoint);
            Check(Height < 1.f && Aside < 5.f,
                  Str::Printf("%s: she comes straight down where she folded it", Name),
                  Str::Printf("%.0f cm up, %.0f cm aside", Height, Aside));
            Shot("_slam");
            NextSubStep();
        }
        return false;
    case 5:
        if (IsBusy() || SubStepClock() <= 0.3f)
        {
            return false;
        }
        CheckOutcomes();
        return true;
    default:
        return true;
    }
}

// Cuts the glint, then uses the stagger it causes for a counter. The cut in step 2 and the counter
// in step 4 are separate inputs, and her health is read between them so that only the counter is
// measured.
bool AVordelBossTest::StepGlint()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    // Read on every call, so the walk in step 4 heads for where she is now.
    const FVector BossAt = Boss->GetActorLocation();
    const AVordelAttackTarget* Glint = Boss->GetGlintTarget();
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
        // The glint has to be both active and shown, since the player can only react to what is on
        // the screen.
        if (Glint && Glint->bActive && Glint->bShown)
        {
            Check(Boss->GetSecondsToHit(0) > 0.5f,
                  Str::Printf("%s: the glint shows well before the real strike", Name),
                  Str::Printf("%.2fs before", Boss->GetSecondsToHit(0)));
            NextSubStep();
        }
        else if (!IsBusy() && SubStepClock() > 0.2f)
        {
            // The attack ran out without a glint, so there is nothing to cut and the scenario ends
            // here as failed.
            Check(false, Str::Printf("%s: the glint shows well before the real strike", Name));
            return true;
        }
        return false;
    case 2:
        if (SubStepClock() >= 0.2f)
        {
            TakeShot(Scenario.ShotName + "_glint");
            Player->InputAttack();
            NextSubStep();
        }
        return false;
    case 3:
        if (SubStepClock() >= 0.5f)
        {
            Check(Boss->IsStaggered(), Str::Printf("%s: one cut on the glint staggers her", Name));
            const EBossHitResult First = Boss->GetHitResult(0);
            // Cancelled is asked for by name: a strike that fired and missed would also do no
            // damage, but it would not prove that the cut stopped it.
            Check(First == EBossHitResult::Cancelled, Str::Printf("%s: the real strike never lands", Name),
                  VordelNameOfAttackResult(First));
            Check(Contains(Boss->GetEmittedCues(), FName("Vordel.B13.GlintStruck")),
                  Str::Printf("%s: the glint strike sends its cue", Name));
            Check(std::fabs(DamageTaken) <= 1e-8f, Str::Printf("%s: no damage taken", Name));
            // Taken after the cut on the glint, so any health lost to that cut stays out of the
            // counter's sum.
            HeldValue = Boss->GetHealth();
            NextSubStep();
        }
        return false;
    case 4:
        if (PlanarGap(Player->GetActorLocation(), BossAt) <= 250.f)
        {
            // The player is stopped and turned to her before the attack input, so the counter is
            // made standing and in her direction.
            Player->SetMoveInput(FVector2D(0, 0));
            FacePoint(BossAt);
            Player->InputAttack();
            NextSubStep();
        }
        else if (Scenario.View == ERealityMode::FirstPerson3D)
        {
            // In 3D the walk needs a target point. In the side view a steady push along the lane
            // is enough, and the 250 cm test above ends both.
            WalkPlayerTo(BossAt.X, BossAt.Y, 250.f);
        }
        else
        {
            Player->SetMoveInput(FVector2D(1, 0));
        }
        return false;
    case 5:
        if (SubStepClock() < 0.5f)
        {
            return false;
        }
        {
            // From 200 HP, 10 attack damage and a multiplier of 2 should leave 180. A result of
            // 190 would mean that the stagger had run out before the blow.
            const float Expected = HeldValue - Player->Combat->AttackDamage * Boss->CounterDamageMultiplier;
            Check(IsWithinTolerance(Expected, Boss->GetHealth()),
                  Str::Printf("%s: counter lands with the stagger bonus", Name),
                  Str::Printf("boss HP %.1f -> %.1f", HeldValue, Boss->GetHealth()));
        }
        return true;
    default:
        return true;
    }
}
