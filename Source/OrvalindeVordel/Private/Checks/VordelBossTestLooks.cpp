// The boss check's routines about what the player sees of her: the view her attack asks for, the looks
// of her retake, her head following the player, and the lines she says.
#include "Checks/VordelBossTest.h"

#include "Core/Algo.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

namespace
{
// Folds an angle into its size between 0 and 180 degrees, so a yaw difference across the wrap
// reads as the short way round: 350 becomes 530, then 170, then 10.
float WrappedSize(double Degrees)
{
    double Wrapped = std::fmod(Degrees + 180.0, 360.0);
    // fmod keeps the sign of its first argument: -190 leaves -10, which one full turn lifts to
    // 350, and the result is 170.
    if (Wrapped < 0.0)
    {
        Wrapped += 360.0;
    }
    return static_cast<float>(std::fabs(Wrapped - 180.0));
}

int32 CountOf(const std::vector<FName>& Log, const char* Id)
{
    const FName Wanted(Id);
    return static_cast<int32>(std::count(Log.begin(), Log.end(), Wanted));
}
} // namespace

// Runs tick by tick until it returns true, which ends the scenario. The early failures return true
// as well, without reaching CheckOutcomes.
bool AVordelBossTest::StepReality()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    FAttackTiming Row;
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (!Data || !Data->FindAttack(Scenario.AttackRow, Row))
    {
        Check(false, Str::Printf("%s: the attack is in the data file", Name));
        return true;
    }
    // An empty ForceReality keeps the view the scenario began in, "Side2D" in any letter case
    // means the side view, and any other text counts as FirstPerson3D.
    const ERealityMode Wanted = Row.ForceReality.empty() ? Scenario.View
                                : Str::EqualsIgnoreCase(Row.ForceReality, "Side2D")
                                    ? ERealityMode::Side2D
                                    : ERealityMode::FirstPerson3D;
    const bool bSwitch = Wanted != Scenario.View;
    URealityComponent* Reality = Player->Reality.Get();
    const float T = SubStepClock();
    switch (SubStep)
    {
    case 0:
        if (T >= 0.4f)
        {
            Boss->bForceReality = true;
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            // X below zero stands for "no mid-Cut picture yet".
            HeldPoint = FVector(-1000, 0, 0);
            NextSubStep();
        }
        return false;
    case 1:
        // After 0.15 s the attack's clock tells the two cases apart: past 0.05 s without a switch,
        // still under 0.02 s with one. A Cut has to last longer than this wait for the bSwitching
        // check to pass.
        if (T < 0.15f)
        {
            return false;
        }
        if (!bSwitch)
        {
            Check(!Reality->bSwitching && !Boss->IsForcedViewPending() &&
                      !Contains(Boss->GetEmittedCues(), FName("Vordel.DreamShift")),
                  Str::Printf("%s: no Cut and no dream shift", Name));
            Check(Boss->GetRowClock() > 0.05f, Str::Printf("%s: the attack's clock runs at once", Name),
                  Str::Printf("clock %.3fs", Boss->GetRowClock()));
        }
        else
        {
            Check(Reality->bSwitching && Boss->IsForcedViewPending(),
                  Str::Printf("%s: she cuts the world as the attack begins", Name));
            Check(Contains(Boss->GetEmittedCues(), FName("Vordel.DreamShift")),
                  Str::Printf("%s: the dream-shift cue is sent", Name));
            Check(Boss->GetRowClock() < 0.02f, Str::Printf("%s: the attack's clock waits for the view", Name),
                  Str::Printf("clock %.3fs", Boss->GetRowClock()));
        }
        NextSubStep();
        return false;
    case 2:
        if (!bSwitch)
        {
            NextSubStep();
        }
        // HeldPoint.X: when the mid-Cut picture was taken; HeldPoint.Y: when the Cut ended.
        else if (T >= 0.5f * Reality->CutDurationSeconds && HeldPoint.X < 0.0)
        {
            // Storing the time ends the "no picture yet" state, so this branch is taken once and
            // later ticks fall through to the test for the end of the Cut.
            HeldPoint.X = Now();
            if (!Scenario.ShotName.empty())
            {
                TakeShot(Scenario.ShotName + "_cut");
            }
        }
        else if (!Reality->bSwitching)
        {
            Check(Reality->GetMode() == Wanted,
                  Str::Printf("%s: the world is in the view she asked for", Name));
            Check(Boss->GetRowClock() < 0.08f,
                  Str::Printf("%s: the attack's clock starts only after the Cut", Name),
                  Str::Printf("clock %.3fs after a Cut of %.2fs", Boss->GetRowClock(), T));
            HeldPoint.Y = Now();
            NextSubStep();
        }
        else if (T > 4.f)
        {
            // The end of the Cut is tested before this limit, so only a Cut still running after 4
            // seconds fails here, and the scenario stops instead of waiting on.
            Check(false, Str::Printf("%s: the Cut ends", Name));
            return true;
        }
        return false;
    case 3:
        // Other kinds just play out before the view is checked again; a ShellShield row moves on
        // as soon as the shield is up, while the attack may still be running.
        if (!Str::EqualsIgnoreCase(Row.Kind, "ShellShield"))
        {
            if (!IsBusy() && T > 0.3f)
            {
                NextSubStep();
            }
        }
        else if (Boss->IsShieldUp())
        {
            Check(Reality->GetMode() == Wanted && !Player->IsSwitchingOrSuper(),
                  Str::Printf("%s: the shield rises in 3D, after the Cut's grace", Name),
                  Str::Printf("%.2fs after the Cut", Now() - HeldPoint.Y));
            if (!Scenario.ShotName.empty())
            {
                TakeShot(Scenario.ShotName + "_after");
            }
            NextSubStep();
        }
        else if (T > 5.f)
        {
            Check(false, Str::Printf("%s: the shield rises", Name));
            return true;
        }
        return false;
    case 4:
        if (T < 0.2f)
        {
            return false;
        }
        Check(Reality->GetMode() == Wanted && !Reality->bSwitching,
              Str::Printf("%s: the view stays where she put it", Name));
        CheckOutcomes();
        return true;
    default:
        return true;
    }
}

bool AVordelBossTest::StepRetakeLooks()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    // HeldValue: the looks seen, as digits; HeldPoint: last look, a picture pending, when it changed.
    if (SubStep >= 1)
    {
        // Inputs and looks are handled ahead of the switch, on each tick after the attack has
        // started, so no change of look waits for a sub-step.
        DriveInputs();
        const int32 Look = Boss->GetVfxStyle();
        if (Look != static_cast<int32>(HeldPoint.X))
        {
            HeldPoint.X = Look;
            if (Look != 0)
            {
                // Each new look is appended as a decimal digit: looks 1, 2, 3 give 1, then 12,
                // then 123. Look 0 adds no digit but is still remembered in X, so the same look
                // coming back after it counts again.
                HeldValue = HeldValue * 10.f + static_cast<float>(Look);
                HeldPoint.Y = 1;
                HeldPoint.Z = Now();
            }
        }
        // The picture waits 0.12 s after the change, and a further new look restarts that wait.
        if (HeldPoint.Y > 0.0 && Now() - HeldPoint.Z > 0.12 && !Scenario.ShotName.empty())
        {
            HeldPoint.Y = 0;
            TakeShot(Str::Printf("%s_look%d", Scenario.ShotName.c_str(), Look));
        }
    }
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            // HeldValue and HeldPoint are shared with the other routines, so what an earlier
            // scenario left there must go before the looks are followed.
            HeldValue = 0.f;
            HeldPoint = FVector::ZeroVector;
            Check(Boss->StartAttackById(Scenario.AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        // A stagger counts as the end of the attack just as idling does, and the first 0.3 s are
        // passed over in both cases.
        if ((Boss->GetState() != EBossState::Idle && !Boss->IsStaggered()) || SubStepClock() <= 0.3f)
        {
            return false;
        }
        {
            const int32 Digits = static_cast<int32>(std::lround(HeldValue));
            Check(Digits == 123,
                  Str::Printf("%s: the looks come in order: ink sketch, night blue, tape glitch", Name),
                  Str::Printf("%d", Digits));
            Check(Boss->GetVfxStyle() == 0,
                  Str::Printf("%s: when she is done the picture is itself again", Name),
                  Str::Printf("look %d", Boss->GetVfxStyle()));
        }
        CheckOutcomes();
        return true;
    default:
        return true;
    }
}

// Picks the mesh that has an asset and a "headfront" bone. If several qualify the last one wins;
// if none does the result is null, which StepHeadLook has to test.
USkeletalMeshComponent* AVordelBossTest::FindBossFigure() const
{
    std::vector<USkeletalMeshComponent*> Meshes;
    Boss->GetComponents(Meshes);
    USkeletalMeshComponent* Figure = nullptr;
    for (USkeletalMeshComponent* Mesh : Meshes)
    {
        if (Mesh->GetSkinnedAsset() && Mesh->GetBoneIndex("headfront") >= 0)
        {
            Figure = Mesh;
        }
    }
    return Figure;
}

// Her facing is taken from the bones, as the line from "Head" to "headfront", so it follows the
// head even while the body stands still.
float AVordelBossTest::HeadYawError(const USkeletalMeshComponent& Figure) const
{
    const FVector Head = Figure.GetBoneLocation("Head");
    return HeadFacingErrorDegrees(Figure.GetBoneLocation("headfront") - Head,
                                  Player->GetActorLocation() - Head);
}

// Turns the player's control rotation along the line from the camera to her head, or from the
// player's own position when there is no camera manager. Without a controller it does nothing.
void AVordelBossTest::AimViewAtHead(const USkeletalMeshComponent& Figure)
{
    APlayerController* Controller = Player->GetController<APlayerController>();
    if (!Controller)
    {
        return;
    }
    const APlayerCameraManager* Camera = Controller->GetPlayerCameraManager();
    const FVector Eye = Camera ? Camera->GetCameraLocation() : Player->GetActorLocation();
    Controller->SetControlRotation((Figure.GetBoneLocation("Head") - Eye).Rotation());
}

bool AVordelBossTest::StepHeadLook()
{
    const FVordelBossScenario& Scenario = Current();
    USkeletalMeshComponent* Figure = FindBossFigure();
    const float T = SubStepClock();
    // HeldValue: her yaw after the first look; HeldPoint: her place then.
    switch (SubStep)
    {
    case 0:
    {
        if (T < 0.8f)
        {
            return false;
        }
        if (!Figure)
        {
            Check(false, "Head look: the rigged figure is there");
            return true;
        }
        HeldValue = static_cast<float>(Boss->GetActorRotation().Yaw);
        HeldPoint = Boss->GetActorLocation();
        const float Error = HeadYawError(*Figure);
        Check(Error < 15.f, "Head look: with the player in front her face is on them",
              Str::Printf("%.0f degrees off", Error));
        AimViewAtHead(*Figure);
        TakeShot(Scenario.ShotName + "_front");
        // Puts the player 330 cm from her, 62 degrees round from where her body points. With her
        // yaw at 180 the angle is 242, which is about -155 cm in X and -291 cm in Y.
        const double Yaw = FMath::DegreesToRadians(HeldValue + 62.0);
        const FVector Round = HeldPoint + FVector(std::cos(Yaw), std::sin(Yaw), 0) * 330.0;
        Player->PlaceAt(FVector(Round.X, Round.Y, GroundZ), -1.f);
        // The player has moved, so the old aim no longer points at her head.
        AimViewAtHead(*Figure);
        NextSubStep();
        return false;
    }
    case 1:
    {
        if (T < 1.f || !Figure)
        {
            return false;
        }
        AimViewAtHead(*Figure);
        // The wrap matters here: a yaw going from 179.8 to -179.8 is a turn of 0.4 degrees, not
        // 359.6.
        const float Turned = WrappedSize(Boss->GetActorRotation().Yaw - HeldValue);
        const float Moved = static_cast<float>((Boss->GetActorLocation() - HeldPoint).Size());
        Check(Turned < 0.5f && Moved < 0.5f,
              "Head look: standing, her body does not turn or slide when the player moves",
              Str::Printf("turned %.1f degrees, moved %.1f cm", Turned, Moved));
        const float Error = HeadYawError(*Figure);
        // A face that stayed straight ahead would be about 62 degrees off, so with the body check
        // above this passes only if the head itself did the turning.
        Check(Error < 15.f, "Head look: her head has turned to the player",
              Str::Printf("face %.0f degrees off the player, who went 62 degrees round her", Error));
        TakeShot(Scenario.ShotName + "_side");
        NextSubStep();
        return false;
    }
    case 2:
        if (T >= 0.3f)
        {
            Check(Boss->StartAttackById("B09_fourth_note"), "Head look: an attack starts");
            NextSubStep();
        }
        return false;
    case 3:
        // Sampled half way through the turn, when she should be off the ground and the attack's
        // clock still held.
        if (T >= 0.5f * Boss->TurnInSeconds)
        {
            Check(Boss->IsTurningIn() && Boss->GetAirHeight() > 5.f && Boss->GetRowClock() < 0.02f,
                  "Head look: to attack she comes round with a small hop, and the attack waits for it",
                  Str::Printf("%.0f cm up, clock %.2fs", Boss->GetAirHeight(), Boss->GetRowClock()));
            NextSubStep();
        }
        return false;
    case 4:
        // This sub-step began at half the turn or later, so at least one and a half times
        // TurnInSeconds have passed since the attack started, leaving room for the landing.
        if (T >= Boss->TurnInSeconds)
        {
            const FVector To = Player->GetActorLocation() - Boss->GetActorLocation();
            const float Off = WrappedSize(Boss->GetActorRotation().Yaw - To.Rotation().Yaw);
            Check(!Boss->IsTurningIn() && Off < 12.f && Boss->GetAirHeight() < 1.f,
                  "Head look: after the hop her body faces the player", Str::Printf("%.0f degrees off", Off));
            // The attack is still to play out and this routine drives no inputs, so the player
            // meets it with full health.
            Player->Health->Refill();
            NextSubStep();
        }
        return false;
    case 5:
        return !IsBusy() && T > 0.3f;
    default:
        return true;
    }
}

bool AVordelBossTest::StepLines()
{
    const float T = SubStepClock();
    const auto Blow = [this] { StrikeBoss(0.2f); };
    // Counts over the whole log of spoken lines, so the exact numbers expected below need a log
    // without these lines at the start.
    const auto Count = [this](const char* Id) { return CountOf(Boss->GetSpokenLines(), Id); };
    switch (SubStep)
    {
    case 0:
        if (T >= 0.3f)
        {
            // The waits and the damage below are worked out from these two settings; if either is
            // changed, they have to change with it.
            Check(std::fabs(Boss->HurtLineSeconds - 6.f) <= 1e-8f &&
                      std::fabs(Boss->LowHealthFraction - 0.2f) <= 1e-8f,
                  "Lines: hurt at most once in 6 seconds, low under a fifth of her health");
            Blow();
            NextSubStep();
        }
        return false;
    case 1:
        if (T >= 0.5f)
        {
            Blow();
            NextSubStep();
        }
        return false;
    case 2:
        if (T >= 0.5f)
        {
            Blow();
            Check(Count("Boss.Hurt") == 1, "Lines: three blows in a second, one Boss.Hurt",
                  Str::Printf("%d", Count("Boss.Hurt")));
            NextSubStep();
        }
        return false;
    case 3:
        if (T >= 5.2f)
        {
            // The waits add up to 0.5 + 0.5 + 5.2 = 6.2 s since the first blow, just over the 6 s
            // limit.
            Blow();
            Check(Count("Boss.Hurt") == 2, "Lines: six seconds on, a blow brings Boss.Hurt again",
                  Str::Printf("%d", Count("Boss.Hurt")));
            NextSubStep();
        }
        return false;
    case 4:
        if (T >= 0.3f)
        {
            // Sized to leave 18 percent of MaxHP, just under the 0.2 limit: with 99 of 100 left
            // the blow is 81. Boss.Hurt must stay at 2, as its six seconds have barely begun.
            StrikeBoss(Boss->GetHealth() - 0.18f * Boss->MaxHP);
            Check(Count("Boss.Low") == 1 && Count("Boss.Hurt") == 2,
                  "Lines: under a fifth of her health she says Boss.Low",
                  Str::Printf("%d, HP %.1f of %.1f", Count("Boss.Low"), Boss->GetHealth(), Boss->MaxHP));
            NextSubStep();
        }
        return false;
    case 5:
        if (T >= 0.3f)
        {
            Blow();
            Check(Count("Boss.Low") == 1, "Lines: Boss.Low is said once",
                  Str::Printf("%d", Count("Boss.Low")));
            // The outcome is handed to her directly with an empty timing, so no attack has to be
            // played and parried for this line.
            Boss->OnAttackOutcome(EDefenseOutcome::Perfect, FAttackTiming());
            Check(Count("Boss.Parried") == 1, "Lines: parried, she says Boss.Parried");
            // From full health this leaves a fifth, if the damage goes through whole.
            Player->Health->TakeDamage(0.8f * Player->Health->MaxHP, 0.f, false);
            NextSubStep();
        }
        return false;
    case 6:
        if (T >= 0.2f)
        {
            Check(Count("Boss.PlayerLow") == 1, "Lines: with the player low she says Boss.PlayerLow",
                  Str::Printf("%d", Count("Boss.PlayerLow")));
            // Undoes the damage dealt for the last line, so the player does not leave this
            // scenario nearly dead.
            Player->Health->Refill();
            return true;
        }
        return false;
    default:
        return true;
    }
}
