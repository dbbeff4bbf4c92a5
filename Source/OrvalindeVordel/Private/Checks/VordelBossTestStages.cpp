// The boss check's staged routines: a scenario about one topic of the fight, run as sub-steps.
#include "Checks/VordelBossTest.h"

#include "Core/Str.h"
#include "Framework/World.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"

#include <cmath>

namespace
{
// Turns a scenario's kind into the list of phases that plays it. Most kinds become one phase, a
// member routine wrapped by Routine that keeps its place in SubStep and is called until it returns
// true. Chase, flinch and the arena without a Cut are instead built from several short stages,
// each with its own wait on StageClock. Stages share no locals, so a value measured in one and
// judged in another travels through the member HeldValue.
float PlanarGap(const AActor& A, const AActor& B)
{
    const FVector D = A.GetActorLocation() - B.GetActorLocation();
    return static_cast<float>(FVector(D.X, D.Y, 0).Size());
}
} // namespace

// A new kind needs its own case here. Without one it falls to the default, and its scenario would
// end with nothing checked.
std::vector<AVordelCheck::FPhase> AVordelBossTest::StagedPhases(EVordelBossScenarioKind Kind)
{
    switch (Kind)
    {
    case EVordelBossScenarioKind::Chase:
        return ChasePhases();
    case EVordelBossScenarioKind::Flinch:
        return FlinchPhases();
    case EVordelBossScenarioKind::ArenaNoCut:
        return ArenaNoCutPhases();
    case EVordelBossScenarioKind::CutDuring:
        return {Routine(&AVordelBossTest::StepCutDuring)};
    case EVordelBossScenarioKind::Director:
        return {Routine(&AVordelBossTest::StepDirector)};
    case EVordelBossScenarioKind::FlowFalseVictory:
        return {Routine(&AVordelBossTest::StepFlow)};
    case EVordelBossScenarioKind::ForkData:
        return {Routine(&AVordelBossTest::StepForkData)};
    case EVordelBossScenarioKind::Supper:
        return {Routine(&AVordelBossTest::StepSupper)};
    case EVordelBossScenarioKind::ForkOverhead:
        return {Routine(&AVordelBossTest::StepForkOverhead)};
    case EVordelBossScenarioKind::Audio:
        return {Routine(&AVordelBossTest::StepAudio)};
    case EVordelBossScenarioKind::Reality:
        return {Routine(&AVordelBossTest::StepReality)};
    case EVordelBossScenarioKind::Retake:
        return {Routine(&AVordelBossTest::StepRetakeLooks)};
    case EVordelBossScenarioKind::HeadLook:
        return {Routine(&AVordelBossTest::StepHeadLook)};
    case EVordelBossScenarioKind::Lines:
        return {Routine(&AVordelBossTest::StepLines)};
    case EVordelBossScenarioKind::LegsStaged:
        return {Routine(&AVordelBossTest::StepLegsMoment)};
    case EVordelBossScenarioKind::LegsByHealth:
        return {Routine(&AVordelBossTest::StepLegsByHealth)};
    case EVordelBossScenarioKind::Movement:
        return {Routine(&AVordelBossTest::StepHopMovement)};
    case EVordelBossScenarioKind::TimeHeld:
        return {Routine(&AVordelBossTest::StepFractureHold)};
    case EVordelBossScenarioKind::ShellShield:
        return {Routine(&AVordelBossTest::StepShellShield)};
    case EVordelBossScenarioKind::UmbrellaVanish:
        return {Routine(&AVordelBossTest::StepVanish)};
    case EVordelBossScenarioKind::UmbrellaTop:
        return {Routine(&AVordelBossTest::StepUmbrellaTop)};
    case EVordelBossScenarioKind::TidalDivide:
        return {Routine(&AVordelBossTest::StepTidalDivide)};
    case EVordelBossScenarioKind::ArenaAttacks:
        return {Routine(&AVordelBossTest::StepArenaHazards)};
    case EVordelBossScenarioKind::ArenaAttacks2:
        return {Routine(&AVordelBossTest::StepArenaPartTwo)};
    case EVordelBossScenarioKind::Plan:
        return {Routine(&AVordelBossTest::StepPlan)};
    case EVordelBossScenarioKind::Water:
        return {Routine(&AVordelBossTest::StepWater)};
    case EVordelBossScenarioKind::BroodCarousel:
        return {Routine(&AVordelBossTest::StepBroodCarousel)};
    case EVordelBossScenarioKind::BoomerangAxes:
        return {Routine(&AVordelBossTest::StepBoomerangAxes)};
    case EVordelBossScenarioKind::FloatAndSlam:
        return {Routine(&AVordelBossTest::StepFloatAndSlam)};
    case EVordelBossScenarioKind::Glint:
        return {Routine(&AVordelBossTest::StepGlint)};
    default:
        // A kind without a routine of its own finishes at once, without a line.
        return {};
    }
}

// The phase holds the object and the member pointer, nothing more, so progress must live in
// members such as SubStep. It must not be called after this object is gone.
AVordelCheck::FPhase AVordelBossTest::Routine(bool (AVordelBossTest::*Step)())
{
    return [this, Step] { return (this->*Step)(); };
}

// The number and the clock change together, because the cases measure their waits from the start
// of their own sub-step. Code that jumps to another sub-step by hand has to set both as well.
void AVordelBossTest::NextSubStep()
{
    ++SubStep;
    SubStepStart = Now();
}

std::vector<AVordelCheck::FPhase> AVordelBossTest::ChasePhases()
{
    return {Stage(
                [this]
                {
                    // The starting distance is stored before the chase is switched on, since the
                    // next stage needs it to prove that she really walked.
                    HeldValue = PlanarGap(*Boss, *Player);
                    Boss->bChasePlayer = true;
                    return true;
                }),
            Stage(
                [this]
                {
                    if (StageClock() < 3.5f)
                    {
                        return false;
                    }
                    const float Gap = PlanarGap(*Boss, *Player);
                    // Two conditions matter: she began more than 800 cm away, and she ended within
                    // 15 cm of her range on either side. For a range of 400 that means 385 to 415,
                    // so stopping short and walking too close both fail.
                    Check(HeldValue > 800.f && std::fabs(Gap - Boss->PreferredRange) <= 15.f,
                          "Chase: the boss walks up to its preferred range and stops",
                          Str::Printf("%.0f cm -> %.0f cm (preferred %.0f)", HeldValue, Gap,
                                      Boss->PreferredRange));
                    Check(std::fabs(Boss->GetActorLocation().Y - BossSpot.Y) < 1.0,
                          "Chase: in the side view she stays on the lane");
                    // The chase is switched off again so that she does not go on following the
                    // player after this scenario.
                    Boss->bChasePlayer = false;
                    return true;
                })};
}

// The stages follow one blow: rest, the swing landing, the recoil at its height, and the return.
// Each relies on the one before, so their order matters.
std::vector<AVordelCheck::FPhase> AVordelBossTest::FlinchPhases()
{
    // Reads the strength of the recoil and drops its direction. The stages capture this helper by
    // copy, since the local is gone by the time they run.
    const auto Amount = [this]
    {
        FVector Direction;
        return Boss->GetFlinch(Direction);
    };
    return {Stage(
                [this, Amount]
                {
                    if (StageClock() < 0.5f)
                    {
                        return false;
                    }
                    Check(Amount() <= 0.f, "Flinch: at rest she does not recoil");
                    // Her health before the swing; the next stage takes any drop below it as the
                    // sign that the blow landed.
                    HeldValue = Boss->GetHealth();
                    FacePoint(Boss->GetActorLocation());
                    Player->InputAttack();
                    return true;
                }),
            Stage(
                [this]
                {
                    if (Boss->GetHealth() < HeldValue)
                    {
                        return true;
                    }
                    // A swing that misses would leave this stage waiting for ever, so after 1.5 s
                    // the failure is noted and the step is ended.
                    if (StageClock() > 1.5f)
                    {
                        Check(false, "Flinch: the swing reaches her");
                        EndStep();
                    }
                    return false;
                }),
            Stage(
                [this]
                {
                    // The recoil is read just 0.05 s after the hit is noticed, while it is still
                    // strong; a longer wait could find it already fading.
                    if (StageClock() < 0.05f)
                    {
                        return false;
                    }
                    FVector Direction;
                    const float Strength = Boss->GetFlinch(Direction);
                    FVector Blow = Boss->GetActorLocation() - Player->GetActorLocation();
                    Blow.Z = 0;
                    // Compares the recoil with the flat line from the player to her. For a unit
                    // direction, 0.9 allows about 26 degrees to either side of straight back.
                    const double Along = FVector::DotProduct(Direction, Blow.GetSafeNormal());
                    Check(Strength > 0.4f && Along > 0.9, "Flinch: struck, she is thrown back from the blow",
                          Str::Printf("amount %.2f", Strength));
                    TakeShot(Current().ShotName + "_3D");
                    return true;
                }),
            Stage(
                [this, Amount]
                {
                    // The wait follows her own flinch setting, so a changed duration needs no
                    // change here: 0.4 s would give a wait of 0.5 s.
                    if (StageClock() < Boss->FlinchSeconds + 0.1f)
                    {
                        return false;
                    }
                    Check(Amount() <= 0.f && !Boss->IsStaggered(),
                          "Flinch: she comes home again, and it is not a stagger");
                    return true;
                })};
}

// Cutting is ruled out in two ways, first by finding no seam and the key's flag off, then by
// pressing the key and looking at the result.
std::vector<AVordelCheck::FPhase> AVordelBossTest::ArenaNoCutPhases()
{
    return {Stage(
                [this]
                {
                    if (StageClock() < 0.3f)
                    {
                        return false;
                    }
                    int32 Seams = 0;
                    for (TActorIterator<ACutSeam> It(GetWorld()); It; ++It)
                    {
                        ++Seams;
                    }
                    Check(Seams == 0, "Arena: there is no Cut seam in the boss arena",
                          Str::Printf("%d seams", Seams));
                    Check(!Player->bManualCutEnabled,
                          "Arena: the player's Cut key is switched off in the fight");
                    // Pressed although the flag is off, to show that the flag is obeyed and not
                    // merely set.
                    Player->InputCut();
                    return true;
                }),
            Stage(
                [this]
                {
                    if (StageClock() < 0.3f)
                    {
                        return false;
                    }
                    // Both parts are needed: a Cut that had started but not finished could still
                    // report the old mode, and the switching flag would give it away.
                    Check(!Player->Reality->bSwitching && Player->Reality->GetMode() == ERealityMode::Side2D,
                          "Arena: pressing Cut does nothing");
                    return true;
                })};
}
