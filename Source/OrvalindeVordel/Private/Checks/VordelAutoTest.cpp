#include "Checks/VordelAutoTest.h"

#include "Audio/VordelAudio.h"
#include "Boss/VordelBoss.h"
#include "Core/Algo.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Flow/VordelGameMode.h"
#include "Framework/Engine.h"
#include "Input/EnhancedInput.h"
#include "Input/InputSystem.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelAutoTest)

namespace
{
// The cues the earlier steps make the player, the boss and the reality play, in report order.
const char* const ExpectedCues[] = {
    "player_footstep",      "player_jump",
    "player_land",          "player_dash",
    "player_sword_swing",   "player_sword_hit_shell",
    "player_parry_perfect", "player_guard_block",
    "player_hurt",          "reality_dream_shift",
    "reality_cut_commit",   "boss_axe_windup",
    "boss_axe_swing",       "boss_axe_slam",
    "boss_stagger",         "boss_hurt",
};

// How close a parry must come to the first hit of a windup to be pressed.
constexpr float ParryLeadSeconds = 0.07f;

bool Near(double A, double B, double Tolerance)
{
    return std::fabs(A - B) <= Tolerance;
}

bool IsInParryWindow(const AVordelBoss* Boss)
{
    if (!Boss || Boss->State != EBossState::Windup)
    {
        return false;
    }
    const float Seconds = Boss->GetSecondsToFirstHit();
    return Seconds >= 0.f && Seconds <= ParryLeadSeconds;
}
} // namespace

AVordelAutoTest::AVordelAutoTest()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    PrimaryActorTick.bCanEverTick = true;
}

float AVordelAutoTest::Now() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

void AVordelAutoTest::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    Report.Check(bPassed, Text, Detail);
}

void AVordelAutoTest::NextStep()
{
    ++Step;
    SubStep = 0;
    StepStartSeconds = Now();
}

void AVordelAutoTest::WriteResults()
{
    bFinished = true;
    FinishSeconds = Now();
    Report.Write(Str::Printf("RESULT: %d passed, %d failed", Report.NumPassed(), Report.NumFailed()));
}

void AVordelAutoTest::TakeShot(const std::string& Name)
{
    const std::string Folder = Report.GetFolderPath();
    IFileManager::Get().MakeDirectory(Folder, true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(Folder + Name + ".png", true);
    }
}

void AVordelAutoTest::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bFinished)
    {
        if (!bExitRequested && Now() - FinishSeconds > QuitDelaySeconds)
        {
            bExitRequested = true;
            const uint8 Status = Report.GetExitStatus();
            UE_LOG(LogVordel, Display, "VORDEL_AUTOTEST quitting with status %d", Status);
            FPlatformMisc::RequestExitWithStatus(false, Status);
        }
        return;
    }
    if (!FindActors())
    {
        if (Now() > SetupTimeoutSeconds)
        {
            Check(false, "setup", "player, game mode, boss, dummy or seam missing");
            WriteResults();
        }
        return;
    }
    // The run presses the player's own keys, so the player's input stays with its controller.
    bInputTaken = true;
    if (StepClock() > StepTimeoutSeconds)
    {
        Check(false, Str::Printf("step %d timed out", Step), Str::Printf("sub-step %d", SubStep));
        ReleaseMoveAndParry();
        NextStep();
        return;
    }
    RunStep();
}

bool AVordelAutoTest::FindActors()
{
    Player = AVordelPlayerCharacter::GetPlayer(this);
    GameMode = GetWorld() ? Cast<AVordelGameMode>(GetWorld()->GetAuthGameMode()) : nullptr;
    AVordelGameMode* Mode = GameMode.Get();
    Boss = Mode ? Mode->Boss.Get() : nullptr;
    Dummy = Mode ? Mode->ParryDummy.Get() : nullptr;
    Seam = Mode ? Mode->Seam.Get() : nullptr;
    AVordelPlayerCharacter* Pawn = Player.Get();
    return Pawn && Pawn->Reality && Pawn->Combat && Pawn->Health && Pawn->SuperMove && Mode && Boss &&
           Dummy && Seam;
}

void AVordelAutoTest::RunStep()
{
    using FStepFunction = void (AVordelAutoTest::*)();
    static constexpr FStepFunction Steps[NumSteps] = {
        &AVordelAutoTest::RunStart,   &AVordelAutoTest::RunMove2D,       &AVordelAutoTest::RunJump,
        &AVordelAutoTest::RunDash,    &AVordelAutoTest::RunDummyParry,   &AVordelAutoTest::RunCut,
        &AVordelAutoTest::RunDepth3D, &AVordelAutoTest::RunOverShoulder, &AVordelAutoTest::RunBossHit,
        &AVordelAutoTest::RunGuard,   &AVordelAutoTest::RunBossParry,    &AVordelAutoTest::RunCutBack,
        &AVordelAutoTest::RunSuper,   &AVordelAutoTest::RunWallJump,     &AVordelAutoTest::RunGhostRules,
        &AVordelAutoTest::RunSounds,
    };
    if (Step < 0 || Step >= NumSteps)
    {
        WriteResults();
        return;
    }
    (this->*Steps[Step])();
}

FKey AVordelAutoTest::KeyOf(const UInputAction* Action)
{
    const AVordelPlayerCharacter* Pawn = Player.Get();
    const UInputMappingContext* Context = Pawn ? Pawn->MappingContext.Get() : nullptr;
    if (Context && Action)
    {
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            const FKey& Key = Mapping.Key;
            if (Mapping.Action.Get() == Action && Mapping.Modifiers.empty() && !Key.IsGamepadKey() &&
                !Key.IsMouseButton() && !Key.IsAxis1D() && !Key.IsAxis2D())
            {
                return Key;
            }
        }
    }
    const FName Name = Action ? FName(Action->GetName()) : FName("None");
    if (!Contains(UnmappedActions, Name))
    {
        UnmappedActions.push_back(Name);
        UE_LOG(LogVordel, Warning, "VORDEL_AUTOTEST the player has no key for %s; it is not pressed", *Name);
    }
    return FKey();
}

void AVordelAutoTest::HoldAction(const UInputAction* Action, bool bDown)
{
    const FKey Key = KeyOf(Action);
    if (!Key.IsValid() || Contains(HeldKeys, Key) == bDown)
    {
        return;
    }
    if (bDown)
    {
        HeldKeys.push_back(Key);
    }
    else
    {
        HeldKeys.erase(std::find(HeldKeys.begin(), HeldKeys.end(), Key));
    }
    FInputSystem::Get().InjectKey(Key, bDown);
}

void AVordelAutoTest::TapAction(const UInputAction* Action)
{
    const FKey Key = KeyOf(Action);
    if (Key.IsValid())
    {
        // The queue keeps a release that follows its press in the same frame for the next frame.
        FInputSystem::Get().InjectKey(Key, true);
        FInputSystem::Get().InjectKey(Key, false);
    }
}

void AVordelAutoTest::ReleaseMoveAndParry()
{
    HoldAction(Player->MoveAction.Get(), false);
    HoldAction(Player->ParryAction.Get(), false);
}

void AVordelAutoTest::SaveLocation()
{
    SavedLocation = Player->GetActorLocation();
}

FVector AVordelAutoTest::Moved() const
{
    return Player->GetActorLocation() - SavedLocation;
}

double AVordelAutoTest::XBefore(const AActor* Actor, double Distance) const
{
    return Actor->GetActorLocation().X - Distance;
}

void AVordelAutoTest::PlaceAt(double X, double Y, double Z)
{
    Player->PlaceAt(FVector(X, Y, Z), 1.f);
}

bool AVordelAutoTest::IsOnGround() const
{
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    return Movement && Movement->IsMovingOnGround();
}

bool AVordelAutoTest::HasDefenseSince(const AActor* Attacker, float Since) const
{
    const UCombatComponent* Combat = Player->Combat.Get();
    return Combat->LastOutcome != EDefenseOutcome::None && Combat->LastOutcomeTime >= Since &&
           Combat->LastAttacker.Get() == Attacker;
}

void AVordelAutoTest::RunStart()
{
    if (StepClock() < 2.5f)
    {
        return;
    }
    Player->Reality->bThirdPerson = false;
    Check(Player->Reality->GetMode() == ERealityMode::Side2D, "starts in 2D side view");
    Check(IsOnGround(), "pawn stands on the floor");
    TakeShot("01_side2d");
    SaveLocation();
    NextStep();
}

bool AVordelAutoTest::RunTimedMove()
{
    if (SubStep == 0 && StepClock() >= 0.5f)
    {
        SaveLocation();
        Stamp();
        SubStep = 1;
        return false;
    }
    if (SubStep != 1)
    {
        return false;
    }
    const bool bRunning = StampClock() < 0.6f;
    HoldAction(Player->MoveAction.Get(), bRunning);
    return !bRunning;
}

void AVordelAutoTest::RunMove2D()
{
    if (RunTimedMove())
    {
        const FVector D = Moved();
        Check(D.X > 150 && std::fabs(D.Y) < 1, "2D move runs along the lane only",
              Str::Printf("dX=%.0f dY=%.2f", D.X, D.Y));
        NextStep();
    }
}

void AVordelAutoTest::RunJump()
{
    if (SubStep == 0 && StepClock() >= 0.4f)
    {
        SaveLocation();
        HoldAction(Player->JumpAction.Get(), true);
        SubStep = 1;
    }
    else if (SubStep == 1 && StepClock() >= 0.62f)
    {
        const double DZ = Moved().Z;
        Check(DZ > 25, "jump lifts the pawn", Str::Printf("dZ=%.0f", DZ));
        HoldAction(Player->JumpAction.Get(), false);
        SubStep = 2;
    }
    else if (SubStep == 2 && StepClock() >= 1.f && IsOnGround())
    {
        Check(true, "pawn lands again");
        NextStep();
    }
}

void AVordelAutoTest::RunDash()
{
    if (SubStep == 0)
    {
        SaveLocation();
        TapAction(Player->DashAction.Get());
        SubStep = 1;
    }
    else if (StepClock() >= 0.4f)
    {
        const double DX = Moved().X;
        Check(DX > 150, "dash covers ground", Str::Printf("dX=%.0f", DX));
        NextStep();
    }
}

void AVordelAutoTest::RunDummyParry()
{
    UGhostHealthComponent* Health = Player->Health.Get();
    AVordelBoss* Target = Dummy.Get();
    if (SubStep == 0)
    {
        PlaceAt(XBefore(Target, 260), 0, 95);
        SavedSecure = Health->SecureHP;
        SubStep = 1;
    }
    else if (SubStep == 1 && StepClock() > 0.5f && IsInParryWindow(Target))
    {
        HoldAction(Player->ParryAction.Get(), true);
        Stamp();
        SubStep = 2;
    }
    else if (SubStep == 2 && HasDefenseSince(Target, StampSeconds))
    {
        const EDefenseOutcome Outcome = Player->Combat->LastOutcome;
        Check(Outcome == EDefenseOutcome::Perfect, "parry just before impact is a perfect parry (2D, dummy)",
              VordelNameOfDefenseOutcome(Outcome));
        Check(Target->State == EBossState::Staggered, "perfect parry staggers the attacker");
        Check(Near(Health->SecureHP, SavedSecure, 1e-8), "perfect parry costs no health");
        HoldAction(Player->ParryAction.Get(), false);
        NextStep();
    }
}

void AVordelAutoTest::RunCut()
{
    URealityComponent* Reality = Player->Reality.Get();
    switch (SubStep)
    {
    case 0:
        PlaceAt(XBefore(Seam.Get(), 170), 0, 95);
        SubStep = 1;
        break;
    case 1:
        if (StepClock() >= 0.6f)
        {
            TapAction(Player->AttackAction.Get());
            SubStep = 2;
        }
        break;
    case 2:
        if (Reality->bSwitching)
        {
            SaveLocation();
            Stamp();
            SubStep = 3;
        }
        else if (StepClock() > 1.6f)
        {
            Check(false, "sword strike on the seam starts a Cut");
            NextStep();
        }
        break;
    case 3:
        if (StampClock() >= Reality->CutDurationSeconds * 0.5f)
        {
            Check(Reality->IsSwitchBlocked(), "hits are suppressed while the Cut is in progress");
            TakeShot("02_cut_midway");
            SubStep = 4;
        }
        break;
    case 4:
        if (!Reality->bSwitching)
        {
            Check(Reality->GetMode() == ERealityMode::FirstPerson3D, "Cut commits to 3D");
            const double Distance = Moved().Size();
            Check(Distance * Distance < 6400, "pawn is carried across the Cut, not teleported",
                  Str::Printf("moved %.1f cm", Distance));
            Check(Seam->StrikeCount == 1, "one swing causes exactly one Cut",
                  Str::Printf("count=%d", Seam->StrikeCount));
            Stamp();
            SubStep = 5;
        }
        break;
    default:
        if (StampClock() >= 0.6f)
        {
            TakeShot("03_first_person_3d");
            NextStep();
        }
        break;
    }
}

void AVordelAutoTest::RunDepth3D()
{
    if (RunTimedMove())
    {
        const double DY = Moved().Y;
        Check(std::fabs(DY) > 100, "3D unlocks movement in depth", Str::Printf("dY=%.0f", DY));
        NextStep();
    }
}

void AVordelAutoTest::RunOverShoulder()
{
    if (SubStep == 0)
    {
        Player->Reality->bThirdPerson = true;
        SubStep = 1;
    }
    else if (StepClock() >= 0.9f)
    {
        TakeShot("04_over_shoulder_3d");
        NextStep();
    }
}

void AVordelAutoTest::RunBossHit()
{
    UGhostHealthComponent* Health = Player->Health.Get();
    AVordelBoss* Target = Boss.Get();
    switch (SubStep)
    {
    case 0:
        Health->Refill();
        PlaceAt(XBefore(Target, 300), 0, 95);
        SubStep = 1;
        break;
    case 1:
        if (HasDefenseSince(Target, StepStartSeconds) && Player->Combat->LastOutcomeTime > StepStartSeconds)
        {
            const UCombatComponent* Combat = Player->Combat.Get();
            const FAttackTiming& Attack = Target->CurrentAttack;
            const float Damage = Combat->LastOutcomeDamage;
            Check(Combat->LastOutcome == EDefenseOutcome::Hit,
                  "undefended boss attack from attack_timing.json lands",
                  Str::Printf("%s, attack %s", VordelNameOfDefenseOutcome(Combat->LastOutcome),
                              Attack.AttackID.c_str()));
            Check(Damage > 0 && Near(Health->SecureHP, Health->MaxHP - Damage, 0.05),
                  "hit removes its damage from secure HP once",
                  Str::Printf("damage=%.2f secure=%.2f", Damage, Health->SecureHP));
            const float ExpectedGhost = Attack.GhostFraction * Damage;
            Check(Near(Health->GhostHP, ExpectedGhost, 0.05), "ghost share of the hit is recoverable",
                  Str::Printf("ghost=%.2f expected=%.2f", Health->GhostHP, ExpectedGhost));
            Check(Health->IsConsistent(), "secure + ghost + lost = max after a hit");
            SavedValue = Health->GhostHP;
            SavedSecure = Health->SecureHP;
            Stamp();
            PlaceAt(XBefore(Target, 1500), -800, 95);
            SubStep = 2;
        }
        break;
    case 2:
        if (StampClock() >= Health->RecoverDelaySeconds - 0.4f)
        {
            Check(Near(Health->GhostHP, SavedValue, 0.001) && Near(Health->SecureHP, SavedSecure, 0.001),
                  "ghost health waits RecoverDelaySeconds after the last damage before it returns",
                  Str::Printf("after %.1f s: ghost %.2f -> %.2f", StampClock(), SavedValue, Health->GhostHP));
            SubStep = 3;
        }
        break;
    default:
        if (StampClock() >= Health->RecoverDelaySeconds + 0.75f)
        {
            const float Expected = FMath::Min(Health->RecoverSharePerSecond * Health->MaxHP *
                                                  (StampClock() - Health->RecoverDelaySeconds),
                                              SavedValue);
            const float GhostBack = SavedValue - Health->GhostHP;
            const float SecureBack = Health->SecureHP - SavedSecure;
            Check(Near(GhostBack, Expected, 0.06) && Near(SecureBack, Expected, 0.06),
                  "ghost health then returns at RecoverSharePerSecond of the bar a second",
                  Str::Printf("ghost %.2f -> %.2f, secure %.2f -> %.2f, expected %.2f back", SavedValue,
                              Health->GhostHP, SavedSecure, Health->SecureHP, Expected));
            Check(Health->IsConsistent(), "secure + ghost + lost = max during recovery");
            NextStep();
        }
        break;
    }
}

void AVordelAutoTest::RunGuard()
{
    UGhostHealthComponent* Health = Player->Health.Get();
    AVordelBoss* Target = Boss.Get();
    if (SubStep == 0)
    {
        PlaceAt(XBefore(Target, 300), 0, 95);
        HoldAction(Player->ParryAction.Get(), true);
        Health->TakeDamage(1.f, 1.f, false);
        SavedValue = Health->GhostHP;
        SubStep = 1;
    }
    else if (HasDefenseSince(Target, StepStartSeconds) && Player->Combat->LastOutcomeTime > StepStartSeconds)
    {
        const UCombatComponent* Combat = Player->Combat.Get();
        const FAttackTiming& Attack = Target->CurrentAttack;
        const float Damage = Combat->LastOutcomeDamage;
        Check(Combat->LastOutcome == EDefenseOutcome::Guarded, "held parry is a guard",
              VordelNameOfDefenseOutcome(Combat->LastOutcome));
        const float Share = Combat->GuardedGhostFraction * Damage;
        Check(Near(Health->GhostHP, SavedValue + Share, 0.05) && Health->TimeSinceDamage < 0.1f,
              "a guarded hit keeps the ghost health already held, and restarts its wait",
              Str::Printf("ghost %.2f -> %.2f, %.2f from this guard", SavedValue, Health->GhostHP, Share));
        Check(Near(Damage, Attack.GuardMultiplier * Attack.BaseDamageHP, 0.05),
              "guard reduces damage by the attack's guard multiplier", Str::Printf("took %.2f", Damage));
        HoldAction(Player->ParryAction.Get(), false);
        NextStep();
    }
}

void AVordelAutoTest::RunBossParry()
{
    UGhostHealthComponent* Health = Player->Health.Get();
    UVordelSuperMove* Super = Player->SuperMove.Get();
    AVordelBoss* Target = Boss.Get();
    if (SubStep == 0 && StepClock() >= 0.4f && IsInParryWindow(Target))
    {
        SavedValue = Target->Health;
        SavedSecure = Health->SecureHP;
        SavedGauge = Player->SuperGauge;
        HoldAction(Player->ParryAction.Get(), true);
        Stamp();
        SubStep = 1;
    }
    else if (SubStep == 1 && HasDefenseSince(Target, StampSeconds))
    {
        const EDefenseOutcome Outcome = Player->Combat->LastOutcome;
        Check(Outcome == EDefenseOutcome::Perfect, "perfect parry works in 3D against the boss",
              VordelNameOfDefenseOutcome(Outcome));
        Check(Health->SecureHP >= SavedSecure - 0.001f, "perfect parry in 3D costs no health",
              Str::Printf("secure %.3f -> %.3f", SavedSecure, Health->SecureHP));
        Check(Target->State == EBossState::Staggered, "boss is staggered and open to a counter");
        const float Fed = FMath::Min(1.f, SavedGauge + Super->ChargePerPerfectParry);
        Check(Near(Player->SuperGauge, Fed, 0.001), "a perfect parry feeds the super",
              Str::Printf("%.2f -> %.2f", SavedGauge, Player->SuperGauge));
        SavedGauge = Player->SuperGauge;
        HoldAction(Player->ParryAction.Get(), false);
        TapAction(Player->AttackAction.Get());
        Stamp();
        SubStep = 2;
    }
    else if (SubStep == 2 && StampClock() >= 0.45f)
    {
        const float Expected = SavedValue - Player->Combat->AttackDamage * Target->CounterDamageMultiplier;
        Check(Near(Target->Health, Expected, 0.05), "counter hit lands once with the stagger bonus",
              Str::Printf("boss HP %.1f -> %.1f, expected %.1f", SavedValue, Target->Health, Expected));
        const float Fed = FMath::Min(1.f, SavedGauge + Super->ChargePerHit);
        Check(Near(Player->SuperGauge, Fed, 0.001), "a sword hit feeds the super",
              Str::Printf("%.2f -> %.2f", SavedGauge, Player->SuperGauge));
        NextStep();
    }
}

void AVordelAutoTest::RunCutBack()
{
    URealityComponent* Reality = Player->Reality.Get();
    if (SubStep == 0)
    {
        PlaceAt(XBefore(Boss.Get(), 1200), -600, 95);
        SubStep = 1;
    }
    else if (SubStep == 1 && StepClock() >= 0.5f)
    {
        // The Cut has no key of its own unless the player turns it on; the run uses the operation
        // that key would call.
        Player->InputCut();
        SubStep = 2;
    }
    else if (SubStep == 2 && StepClock() >= 0.7f && !Reality->bSwitching)
    {
        const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
        const FVector Location = Player->GetActorLocation();
        Check(Reality->GetMode() == ERealityMode::Side2D, "Cut returns to 2D");
        Check(Movement->IsConstrainedToPlane(), "2D plane constraint is active again");
        Check(std::fabs(Movement->Velocity.Y) < 1, "no depth velocity is left over in 2D");
        Check(Near(Movement->GetPlaneConstraintOrigin().Y, Location.Y, 1),
              "2D plane passes through the pawn (no snap)");
        Stamp();
        SubStep = 3;
    }
    else if (SubStep == 3 && StampClock() >= 0.6f)
    {
        TakeShot("05_back_to_side2d");
        NextStep();
    }
}

void AVordelAutoTest::RunSuper()
{
    UVordelSuperMove* Super = Player->SuperMove.Get();
    AVordelBoss* Target = Boss.Get();
    switch (SubStep)
    {
    case 0:
        Target->bAutoAttack = false;
        PlaceAt(XBefore(Target, 1000), Target->GetActorLocation().Y, 95);
        SubStep = 1;
        break;
    case 1:
        if (StepClock() >= 0.6f)
        {
            Player->SuperGauge = 0.9f;
            TapAction(Player->SuperAction.Get());
            SubStep = 2;
        }
        break;
    case 2:
        // The same key must be up for a frame before it can be pressed again.
        if (StepClock() < 0.7f)
        {
            break;
        }
        Check(Super->Phase == ESuperPhase::None && Near(Player->SuperGauge, 0.9f, 1e-8),
              "no super without a full gauge");
        Player->SuperGauge = 1.f;
        SaveLocation();
        SavedValue = Target->Health;
        TapAction(Player->SuperAction.Get());
        SubStep = 3;
        break;
    case 3:
        // The press was read in this frame's input step, before this tick.
        Check(Super->Phase == ESuperPhase::Raise && Player->SuperGauge <= 0.f,
              "a full gauge starts the super and is spent");
        TapAction(Player->AttackAction.Get());
        TapAction(Player->DashAction.Get());
        HoldAction(Player->MoveAction.Get(), true);
        Stamp();
        bShotHitSeen = false;
        SubStep = 4;
        break;
    case 4:
        if (Super->Phase == ESuperPhase::Strike)
        {
            const double Distance = Moved().Size();
            Check(Player->Combat->SwingState == ESwordState::Idle && !Player->bDashing &&
                      Distance * Distance < 4,
                  "he holds still through the raise: no swing, no dash, no step",
                  Str::Printf("moved %.1f cm", Distance));
            Check(Player->IsSwitchingOrSuper(), "nothing lands on him while he raises and strikes");
            Check(Near(StampClock(), Super->RaiseSeconds, 0.04), "the raise takes its set time",
                  Str::Printf("%.3f s", StampClock()));
            HoldAction(Player->MoveAction.Get(), false);
            SubStep = 5;
        }
        break;
    case 5:
        if (const AVordelSuperShot* Shot = Super->LastShot.Get(); Shot && !Shot->HitActors.empty())
        {
            Stamp();
            SubStep = 6;
        }
        break;
    default:
        if (StampClock() >= 0.6f)
        {
            const float Expected = FMath::Max(SavedValue - Super->ShotDamage, 0.f);
            Check(Near(Target->Health, Expected, 0.05),
                  "the shot cuts her once, from 10 m off, for heavy damage",
                  Str::Printf("boss HP %.1f -> %.1f", SavedValue, Target->Health));
            Check(!Player->IsSwitchingOrSuper() && Super->Phase == ESuperPhase::None,
                  "the super is over and he can be hit again");
            Check(Near(Player->SuperGauge, 0, 1e-8), "the shot does not feed the gauge it was paid from");
            TakeShot("06_super_2d");
            NextStep();
        }
        break;
    }
}

void AVordelAutoTest::RunWallJump()
{
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    const FVector Velocity = Movement->Velocity;
    switch (SubStep)
    {
    case 0:
        Player->Health->Refill();
        Boss->bAutoAttack = false;
        HoldAction(Player->MoveAction.Get(), false);
        PlaceAt(4413, Player->GetActorLocation().Y, 760);
        Stamp();
        SubStep = 1;
        break;
    case 1:
        if (StampClock() >= 0.45f)
        {
            Check(!Player->bWallSliding && Velocity.Z < -Player->WallSlideSpeed - 100,
                  "beside a wall without pressing into it he falls freely",
                  Str::Printf("falling at %.0f cm/s", -Velocity.Z));
            PlaceAt(4413, Player->GetActorLocation().Y, 760);
            HoldAction(Player->MoveAction.Get(), true);
            Stamp();
            SubStep = 2;
        }
        break;
    case 2:
        if (StampClock() >= 0.6f)
        {
            Check(Player->bWallSliding && Velocity.Z >= -Player->WallSlideSpeed - 1 && Velocity.Z < -50,
                  "pressing into the wall while falling, he clings and slides down slowly",
                  Str::Printf("sliding at %.0f cm/s", -Velocity.Z));
            Check(Player->WallNormal.X < -0.9, "the wall he clings to is the one in front of him");
            SavedValue = static_cast<float>(Player->WallJumpCount);
            SaveLocation();
            TakeShot("07_wall_slide");
            HoldAction(Player->JumpAction.Get(), true);
            Stamp();
            SubStep = 3;
        }
        break;
    case 3:
        if (StampClock() >= 0.12f)
        {
            Check(Player->WallJumpCount == static_cast<int32>(std::lround(SavedValue)) + 1 &&
                      Velocity.X < -300 && Velocity.Z > 200 && Player->FacingSign < 0,
                  "a jump off the wall throws him up and away from it, turned to where he goes",
                  Str::Printf("velocity x %.0f z %.0f", Velocity.X, Velocity.Z));
            HoldAction(Player->MoveAction.Get(), false);
            HoldAction(Player->JumpAction.Get(), false);
            SubStep = 4;
        }
        break;
    default:
        if (IsOnGround())
        {
            const double Away = SavedLocation.X - Player->GetActorLocation().X;
            Check(Away > 150, "the wall jump carries him clear of the wall", Str::Printf("%.0f cm", Away));
            NextStep();
        }
        break;
    }
}

void AVordelAutoTest::RunGhostRules()
{
    UGhostHealthComponent* Health = Player->Health.Get();
    Health->Refill();
    Health->TakeDamage(3.f, 1.f, false);
    Health->TakeDamage(2.f, 0.5f, true);
    Check(Near(Health->GhostHP, 1, 0.001) && Near(Health->LastingLoss, 4, 0.001) &&
              Near(Health->SecureHP, Health->MaxHP - 5, 0.001),
          "a direct hit turns the ghost health held at that moment into lost health",
          Str::Printf("secure %.2f ghost %.2f lost %.2f", Health->SecureHP, Health->GhostHP,
                      Health->LastingLoss));
    Health->Refill();
    Health->TakeDamage(Health->MaxHP * 5.f, 1.f, false);
    Check(!Player->IsHealthDown() && Near(Health->SecureHP, Health->MaxHP * 0.008333334f, 0.001) &&
              Health->IsConsistent(),
          "ghost damage alone never kills: it stops a point above nothing",
          Str::Printf("secure %.3f ghost %.2f", Health->SecureHP, Health->GhostHP));
    Health->TakeDamage(0.5f, 0.f, true);
    Check(Player->IsHealthDown(), "a direct hit on the last point kills");
    Health->Refill();
    NextStep();
}

void AVordelAutoTest::RunSounds()
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    Check(Audio != nullptr, "audio system exists");
    if (Audio)
    {
        for (const char* Cue : ExpectedCues)
        {
            const int32* Count = Audio->PlayCounts.Find(FName(Cue));
            const int32 Plays = Count ? *Count : 0;
            Check(Plays > 0, Str::Printf("sound played: %s", Cue), Str::Printf("%d times", Plays));
        }
    }
    NextStep();
}
