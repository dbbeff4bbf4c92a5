// The boss check's supper and fork routines: the supper staged by the fight subsystem in a dining room
// far from the deck, and her overhead that turns mid-swing into the yellow lady's fork.
#include "Checks/VordelBossTest.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelBossFight.h"
#include "Boss/VordelBossGiant.h"
#include "Boss/VordelBossSupperStage.h"
#include "Boss/VordelDiningRoom.h"
#include "Core/Str.h"
#include "Effects/VordelDissolve.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

namespace
{
// Height is dropped on purpose, so jumps and table heights don't count: (300, 400, 900) against
// the origin gives 500.
float PlanarDistance(const FVector& A, const FVector& B)
{
    return static_cast<float>(FVector(A.X - B.X, A.Y - B.Y, 0).Size());
}

// Rooms already marked for destruction are skipped. They can still turn up in the iterator, and
// counting them would make a room that has been torn down look alive to the checks that expect 0.
int32 CountRooms(UWorld* World)
{
    int32 Rooms = 0;
    for (TActorIterator<AVordelDiningRoom> It(World); It; ++It)
    {
        if (!It->IsActorBeingDestroyed())
        {
            ++Rooms;
        }
    }
    return Rooms;
}

// With bAll set, every arena director must be hidden; without it, one hidden director is enough.
// If the world holds no director the result equals bAll, because bEvery starts true and bAny
// starts false.
bool AnyArenaHidden(UWorld* World, bool bAll)
{
    bool bAny = false;
    bool bEvery = true;
    for (TActorIterator<AVordelArenaDirector> It(World); It; ++It)
    {
        bAny = bAny || It->IsHidden();
        bEvery = bEvery && It->IsHidden();
    }
    return bAll ? bEvery : bAny;
}

// Counts repeats instead of just finding the cue, because the fork routine has to tell one dream
// shift from two.
int32 CountCue(const std::vector<FName>& Cues, const char* Tag)
{
    int32 Count = 0;
    for (const FName& Cue : Cues)
    {
        Count += Cue == FName(Tag) ? 1 : 0;
    }
    return Count;
}
} // namespace

// Undoes what step 0 of StepSupper() set up. SupperSaved must have been filled by then, so the
// exit taken when there is no fight subsystem does not come through here.
void AVordelBossTest::EndSupperFight()
{
    if (UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(this))
    {
        // Ends a running supper and lets the boss go back to the check.
        Fight->SetupFight(nullptr);
    }
    if (AVordelBoss* Test = Boss.Get())
    {
        // The saved tuning goes back first and ResetFight() runs last, so the reset already works
        // with the check's own values.
        Test->MaxHP = SupperSaved.MaxHP;
        Test->LeapChance = SupperSaved.LeapChance;
        Test->AggroRange = SupperSaved.AggroRange;
        Test->MoveCenter = SupperSaved.MoveCenter;
        Test->MoveRadius = SupperSaved.MoveRadius;
        Test->bUseSpawnAsMoveCenter = SupperSaved.bUseSpawnAsMoveCenter;
        Test->ResetFight();
    }
}

// Runs as a state machine: a call does the work of the current SubStep and returns false to be
// called again, or true once the scenario is over. Step 0 saves and starts, 1 and 2 look at the
// staging, 3 follows the blows, 4 and 5 deliver a counter, 6 and 7 look at the return to the deck.
// Exits after staging go through EndSupperFight(), so the next scenario gets its boss back.
bool AVordelBossTest::StepSupper()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(this);
    if (!Fight)
    {
        Check(false, Str::Printf("%s: fight subsystem exists", Name));
        return true;
    }
    // Looked up afresh on every call, since the stage comes and goes during the routine. Null is a
    // normal answer: step 1 waits for it to appear and step 6 waits for it to vanish.
    AVordelBossSupperStage* Stage = Fight->GetSupperStage();
    const AVordelDiningRoom* Room = Stage ? Stage->Room.Get() : nullptr;
    const auto Shot = [this, &Scenario](const char* Suffix)
    {
        // A scenario without a shot name runs the same checks but takes no pictures.
        if (!Scenario.ShotName.empty())
        {
            TakeShot(Scenario.ShotName + Suffix);
        }
    };
    UCameraComponent* Camera = Player->Camera.Get();
    // Step 8 is the closing wait in the default branch; anything beyond it ends at once.
    if (SubStep > 8)
    {
        EndSupperFight();
        return true;
    }
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            // Saved before SetupFight() gets the boss, so that EndSupperFight() restores the
            // check's values and not those of a running fight.
            SupperSaved.MaxHP = Boss->MaxHP;
            SupperSaved.LeapChance = Boss->LeapChance;
            SupperSaved.AggroRange = Boss->AggroRange;
            SupperSaved.MoveCenter = Boss->MoveCenter;
            SupperSaved.MoveRadius = Boss->MoveRadius;
            SupperSaved.bUseSpawnAsMoveCenter = Boss->bUseSpawnAsMoveCenter;
            Fight->SetupFight(Boss.Get());
            // Switched off after SetupFight() so that these settings have the last word. The
            // scenario's own row is then the attack under test, and she does not walk away from
            // the spot stored in BossDeck.
            Boss->bAutoAttack = false;
            Boss->bChasePlayer = false;
            // Both places are taken before the attack starts. Step 1 measures the jump to the
            // dining room from here, and step 6 expects the pair back within 5 cm.
            SupperSaved.PlayerDeck = Player->GetActorLocation();
            SupperSaved.BossDeck = Boss->GetActorLocation();
            SupperSaved.bGrade = Camera && Camera->PostProcessSettings.bOverride_ColorSaturation;
            SupperSaved.Grade = Camera ? Camera->PostProcessSettings.ColorSaturation : FVector4(1, 1, 1, 1);
            SupperSaved.NearClip = Player->Reality->SideNearClipMargin;
            // Step 6 needs this to prove that the supper cost her health.
            SupperSaved.StartHealth = Boss->GetHealth();
            Check(Boss->StartAttackById(Scenario.AttackRow), Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        if (Stage && Room)
        {
            const FVector At = Player->GetActorLocation();
            // In centimetres: the distance must pass 10000, which is 100 m. An Away of 25000 is
            // reported as "250 m away".
            const double Away = (At - SupperSaved.PlayerDeck).Size();
            const double LaneY = Room->GetActorLocation().Y + Room->LaneY;
            Check(Away > 10000.0 && std::fabs(At.Y - LaneY) <= 5.0,
                  Str::Printf("%s: the player is put on the table lane of a dining room far from the deck", Name),
                  Str::Printf("%.0f m away", Away * 0.01));
            // IsGiantActive() stands for her being unseen here; step 6 reads its opposite as her
            // being visible again. Her distance must match the stage's own BossAhead within 5 cm,
            // so tuning that value does not break the check.
            Check(Boss->IsGiantActive() &&
                      std::fabs(PlanarDistance(At, Boss->GetActorLocation()) - Stage->BossAhead) <= 5.f,
                  Str::Printf("%s: the boss comes along unseen, a few steps up the lane", Name));
            // Measured on the first call that finds both stage and room, so it is the time the
            // player really has left after the cut.
            const float ToHit = Boss->GetSecondsToHit(0);
            Check(ToHit >= 1.5f, Str::Printf("%s: the first strike leaves time to take in the room", Name),
                  Str::Printf("%.2fs away", ToHit));
            NextSubStep();
        }
        else if (SubStepClock() > 1.f)
        {
            // No stage and room within a second means the supper will not be tested. The check is
            // failed under the same name as the good case, and the boss is handed back.
            Check(false, Str::Printf("%s: the player is put on the table lane of a dining room far from the deck", Name),
                  "no staging");
            EndSupperFight();
            return true;
        }
        return false;
    case 2:
        if (SubStepClock() >= 0.8f)
        {
            const double Table = Room ? Room->GetActorLocation().Z : 0.0;
            // The room's origin serves as the table top. The player's actor location must be 75 to
            // 105 cm above it, and walking on ground, so a player still falling does not pass.
            const double Above = Player->GetActorLocation().Z - Table;
            const UCharacterMovementComponent* Move = Player->GetCharacterMovement();
            Check(Move && Move->IsMovingOnGround() && std::fabs(Above - 90.0) <= 15.0,
                  Str::Printf("%s: the player stands on the table top", Name), Str::Printf("%.0f cm above it", Above));
            Check(Camera && Camera->PostProcessSettings.bOverride_ColorSaturation &&
                      Player->Reality->SideNearClipMargin > 0.f,
                  Str::Printf("%s: the dining room's grade and near clip are on the camera", Name));
            Shot("_arrive");
            NextSubStep();
        }
        return false;
    case 3:
        // From here until the end of step 4 the scenario's inputs are fed on every call, so
        // answers to the blows can be given on time.
        DriveInputs();
        if (IsBusy())
        {
            const float ToFirst = Boss->GetSecondsToHit(0);
            const float ToOverhead = Boss->GetSecondsToHit(2);
            // The lower bound keeps a strike that has already passed from triggering the picture.
            // The flags make each picture happen once, though the window spans several frames.
            if (!bWarningShotTaken && ToFirst > 0.f && ToFirst <= 0.3f)
            {
                bWarningShotTaken = true;
                Shot("_warning");
            }
            else if (!bRingsShotTaken && ToOverhead > 0.f && ToOverhead <= 0.35f)
            {
                bRingsShotTaken = true;
                Shot("_overhead_warning");
            }
        }
        // The fork is read a frame after its blow, once the stage has placed it for the blow.
        if (Stage && !ImpactShotTaken[2])
        {
            // Two of the impact flags do other work here: [3] remembers that the overhead had
            // already fired on the previous call, and [2] that the fork has been measured.
            const float ToOverhead = Boss->GetSecondsToHit(2);
            const bool bFired = Boss->GetHitResult(2) != EBossHitResult::Pending;
            // Two ways in. If the time to the hit went from 0.01 to -0.006 s, the fork is measured
            // at once. If a long frame jumped to -0.06 s, the fired flag is stored below and the
            // measuring happens on the next call.
            if (ImpactShotTaken[3] || (ToOverhead > -0.05f && ToOverhead <= 0.f))
            {
                ImpactShotTaken[2] = true;
                // Taken against the ground height the boss uses, and allowed to miss by up to 25
                // cm either way.
                const double Tip = Stage->GetForkTipHeight() - Boss->GetGroundHeight();
                Check(std::fabs(Tip) < 25.0, Str::Printf("%s: the fork lands on the hit", Name),
                      Str::Printf("tips %.0f cm above the table", Tip));
            }
            // Stored after the test above, so that the test sees the state of the previous call.
            // Moving it up would measure on the very frame of the blow.
            ImpactShotTaken[3] = bFired;
        }
        // A blow that just fired waits one frame more for its fork line.
        if (!IsBusy() && SubStepClock() > 0.3f && (ImpactShotTaken[2] || !Stage || !ImpactShotTaken[3]))
        {
            // The attack must be over and 0.3 s of the step gone. The measurement is not waited
            // for when the stage is gone or the overhead never fired, since either would hold the
            // step here for good.
            NextSubStep();
        }
        return false;
    case 4:
        DriveInputs();
        if (SubStepClock() >= 0.12f)
        {
            CheckOutcomes();
            Check(Stage != nullptr, Str::Printf("%s: the opening is still in the dining room", Name));
            // Her health just before the counter, taken after the attack has ended so that step 5
            // sees the loss from this one blow.
            HeldValue = Boss->GetHealth();
            Shot("_fork_stuck");
            // The player is turned towards her before the attack input, so that the swing goes her
            // way.
            FacePoint(Boss->GetActorLocation());
            Player->FaceBySign(1.f);
            Player->InputAttack();
            NextSubStep();
        }
        return false;
    case 5:
        if (SubStepClock() >= 0.45f)
        {
            // With 300 HP held, 10 attack damage and a multiplier of 2, she should be at 280. A
            // counter that lands without the stagger bonus would leave 290 and fail.
            const float Expected = HeldValue - Player->Combat->AttackDamage * Boss->CounterDamageMultiplier;
            Check(IsWithinTolerance(Expected, Boss->GetHealth()),
                  Str::Printf("%s: the counter through the prongs lands with the stagger bonus", Name),
                  Str::Printf("boss HP %.1f -> %.1f", HeldValue, Boss->GetHealth()));
            // From here on HeldValue means her health after the counter, which step 6 expects to
            // survive the trip back.
            HeldValue = Boss->GetHealth();
            NextSubStep();
        }
        return false;
    case 6:
        if (Stage)
        {
            // The stage disappearing is the sign that supper has ended. Six seconds is the limit,
            // after which the routine fails and cleans up instead of waiting for ever.
            if (SubStepClock() > 6.f)
            {
                Check(false, Str::Printf("%s: player and boss are back where they stood on the deck", Name),
                      "never cut back");
                EndSupperFight();
                return true;
            }
            return false;
        }
        {
            // These checks run on the first call that finds no stage, so places, health, grade,
            // clip and room must all be settled by the time the stage is gone.
            const int32 Rooms = CountRooms(GetWorld());
            // The player is compared on the floor plane only, the boss in height as well.
            const float PlayerOff = PlanarDistance(Player->GetActorLocation(), SupperSaved.PlayerDeck);
            const float BossOff = static_cast<float>((Boss->GetActorLocation() - SupperSaved.BossDeck).Size());
            Check(PlayerOff < 5.f && BossOff < 5.f,
                  Str::Printf("%s: player and boss are back where they stood on the deck", Name),
                  Str::Printf("player off by %.1f cm, boss by %.1f cm", PlayerOff, BossOff));
            // Her health must be unchanged since the counter and below the starting value. The
            // second part catches a return that heals her to full.
            Check(std::fabs(Boss->GetHealth() - HeldValue) <= 1e-8f && Boss->GetHealth() < SupperSaved.StartHealth &&
                      !Boss->IsGiantActive(),
                  Str::Printf("%s: the boss keeps the damage taken at supper and is seen again", Name),
                  Str::Printf("%.1f HP", Boss->GetHealth()));
            // Without a camera this stays false and the check fails. With one, the override flag
            // and then all four saturation channels must match what step 0 saved.
            bool bGrade = Camera && Camera->PostProcessSettings.bOverride_ColorSaturation == SupperSaved.bGrade;
            if (Camera)
            {
                const FVector4& G = Camera->PostProcessSettings.ColorSaturation;
                bGrade = bGrade && std::fabs(G.X - SupperSaved.Grade.X) <= 0.001 &&
                         std::fabs(G.Y - SupperSaved.Grade.Y) <= 0.001 && std::fabs(G.Z - SupperSaved.Grade.Z) <= 0.001 &&
                         std::fabs(G.W - SupperSaved.Grade.W) <= 0.001;
            }
            Check(bGrade && std::fabs(Player->Reality->SideNearClipMargin - SupperSaved.NearClip) <= 1e-8f,
                  Str::Printf("%s: the camera grade and side-view near clip are restored", Name));
            Check(Rooms == 0, Str::Printf("%s: the dining room is gone", Name), Str::Printf("%d", Rooms));
            NextSubStep();
        }
        return false;
    case 7:
        if (SubStepClock() >= 0.7f)
        {
            Shot("_back_on_deck");
            NextSubStep();
        }
        return false;
    default:
        if (SubStepClock() >= 0.2f)
        {
            // The normal end, after a short pause: this is where the boss gets her saved tuning
            // back.
            EndSupperFight();
            return true;
        }
        return false;
    }
}

// Follows one attack through a cut of worlds. Steps 1 and 2 cover the side view up to SnapSeconds,
// 3 the moment after the cut, 4 the 3D scene, 5 the falling fork, 6 and 7 the way back. Most steps
// wait on the row clock, not on their own time, so the checks stay tied to the attack's data.
bool AVordelBossTest::StepForkOverhead()
{
    const FVordelBossScenario& Scenario = Current();
    const char* Name = Scenario.Name.c_str();
    const FAttackTiming& Row = Boss->GetCurrentAttack();
    const float Clock = Boss->GetRowClock();
    const bool b3D = Scenario.View == ERealityMode::FirstPerson3D;
    AVordelBossGiant* Giant = Boss->GetGiant();
    UCameraComponent* Camera = Player->Camera.Get();
    const auto Shot = [this, &Scenario](const char* Suffix)
    {
        if (!Scenario.ShotName.empty())
        {
            TakeShot(Scenario.ShotName + Suffix);
        }
    };
    // Counted anew on each call. A scenario that starts flat expects 0 before the snap and 1 after
    // it; one that starts in 3D expects 1 and 2, since flattening the world sends the cue too.
    const int32 DreamShifts = CountCue(Boss->GetEmittedCues(), "Vordel.DreamShift");
    if (SubStep >= 1)
    {
        DriveInputs();
    }
    // Steps 1 to 4 wait for moments that never come if the attack breaks off. Seven seconds in any
    // one of them fails the scenario, and the step and clock in the message show where it stopped.
    if (SubStep >= 1 && SubStep <= 4 && SubStepClock() > 7.f)
    {
        Check(false, Str::Printf("%s: the attack runs its course", Name),
              Str::Printf("stuck at step %d, clock %.2f", SubStep, Clock));
        return true;
    }
    const float Ground = Boss->GetGroundHeight();
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            // Forcing the view has to be on before the attack starts. The shoulder and grade flags
            // are saved at the same point, because step 7 compares against the state before the
            // attack.
            Boss->bForceReality = true;
            ForkSaved.bShoulder = Player->Reality->bThirdPerson;
            ForkSaved.bGradeA = Camera && Camera->PostProcessSettings.bOverride_ColorSaturation;
            ForkSaved.bGradeB = Camera && Camera->PostProcessSettings.bOverride_AutoExposureBias;
            Check(Boss->StartAttackById(Scenario.AttackRow), Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
        // Waits until the forced view has settled. The check inside also needs the clock to be
        // short of SnapSeconds, so a late settling fails instead of testing the wrong world.
        if (IsBusy() && !Boss->IsForcedViewPending() && Clock >= 0.35f)
        {
            Check(Player->Reality->GetMode() == ERealityMode::Side2D && Clock < Row.SnapSeconds,
                  Str::Printf("%s: it begins in the side view", Name));
            Check(!Boss->IsGiantRowLive() && !Boss->IsGiantActive(),
                  Str::Printf("%s: at first it is her own overhead", Name));
            // Visible parts are counted because the giant already exists before the snap; the
            // actor being there says nothing about whether she is seen.
            int32 Showing = 0;
            if (Giant)
            {
                std::vector<UPrimitiveComponent*> Parts;
                Giant->GetComponents(Parts);
                for (const UPrimitiveComponent* Part : Parts)
                {
                    Showing += Part->IsVisible() ? 1 : 0;
                }
            }
            Check(Giant && Showing == 0, Str::Printf("%s: the yellow lady is not seen before the snap", Name),
                  Str::Printf("%d parts showing", Showing));
            Check(DreamShifts == (b3D ? 1 : 0), Str::Printf("%s: the world is flattened first only if it was not flat", Name),
                  Str::Printf("%d dream shifts", DreamShifts));
            Shot("_overhead");
            NextSubStep();
        }
        return false;
    case 2:
        // Taken in the last 0.04 s before the cut: with a snap at 1.20 s, from 1.16 s on. A later
        // picture would already show the other world.
        if (!bRingsShotTaken && Clock >= Row.SnapSeconds - 0.04f)
        {
            bRingsShotTaken = true;
            Shot("_cut_before");
        }
        if (Boss->IsGiantRowLive())
        {
            // The row clock on the first call that sees the giant's row live, kept as the measured
            // time of the cut.
            HeldValue = Clock;
            NextSubStep();
        }
        return false;
    case 3:
        // So short a wait is the point: a view that travels would still be switching after 0.05 s.
        if (SubStepClock() >= 0.05f)
        {
            Check(Player->Reality->GetMode() == ERealityMode::FirstPerson3D && !Player->Reality->bSwitching &&
                      !Boss->IsForcedViewPending(),
                  Str::Printf("%s: the world is the other one at once: a cut, no travel of the camera", Name));
            // The cut may be off its planned time by 0.05 s. The clock must have moved on since,
            // which shows that the attack carried on through the cut, and the first blow must
            // follow within 1.6 s of the snap.
            Check(std::fabs(HeldValue - Row.SnapSeconds) <= 0.05f && !Row.Hits.empty() &&
                      Row.Hits[0].TimeSeconds < Row.SnapSeconds + 1.6f && Clock > HeldValue,
                  Str::Printf("%s: it cuts in the middle of the downswing, and the blow goes on", Name),
                  Str::Printf("cut at %.2fs, now %.2fs", HeldValue, Clock));
            // Starts outside the screen, so a point that was not delivered can't be mistaken for
            // the top left corner.
            FVector2D Axe(-1, -1);
            const bool bAxe = Boss->GetCutPointA(Axe);
            Check(bAxe && Axe.X > 0 && Axe.X < 1 && Axe.Y > 0 && Axe.Y < 1,
                  Str::Printf("%s: the fork starts where her axe was on the screen", Name),
                  Str::Printf("%.2f across, %.2f down", Axe.X, Axe.Y));
            FVector2D Fork(-1, -1);
            FVector2D Pixels;
            const APlayerController* Controller = GetWorld()->GetFirstPlayerController();
            const FVector2D Size = FScreenProjection::GetViewportSize();
            const bool bProjected = Giant && Controller &&
                                    FScreenProjection::ProjectWorldToScreen(Controller, Giant->GetWeaponTip(), Pixels);
            if (bProjected)
            {
                // Pixels become fractions of the viewport, the same measure as the axe point: 960,
                // 270 on a 1920 by 1080 screen is 0.5, 0.25. The limit below thus holds at any
                // resolution.
                Fork = FVector2D(Pixels.X / Size.X, Pixels.Y / Size.Y);
            }
            const double Apart = std::sqrt((Fork.X - Axe.X) * (Fork.X - Axe.X) + (Fork.Y - Axe.Y) * (Fork.Y - Axe.Y));
            Check(bProjected && bAxe && Apart < 0.08,
                  Str::Printf("%s: match cut: the fork's point is where the axe head was", Name),
                  Str::Printf("axe %.3f, %.3f (from the %s); fork point %.3f, %.3f", Axe.X, Axe.Y,
                              b3D ? "3D axe" : "2D sprite", Fork.X, Fork.Y));
            Check(DreamShifts == (b3D ? 2 : 1), Str::Printf("%s: the snap sends the dream-shift cue", Name),
                  Str::Printf("%d dream shifts", DreamShifts));
            Shot("_snap");
            NextSubStep();
        }
        return false;
    case 4:
        if (!Player->Reality->bSwitching && Clock >= Row.SnapSeconds + 0.15f)
        {
            Check(Player->Reality->GetMode() == ERealityMode::FirstPerson3D && Player->Reality->bThirdPerson,
                  Str::Printf("%s: the view is 3D, over the player's shoulder", Name));
            const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
            const double Middle = Player->GetActorLocation().Z;
            // Positive when the camera is below the player's actor location. A missing camera
            // gives 0 for both values, which fails the check.
            const double Under = Camera ? Middle - Camera->GetComponentLocation().Z : 0.0;
            const double Pitch = Camera ? Camera->GetComponentRotation().Pitch : 0.0;
            Check(Capsule && Under > 0.0 && Pitch > 15.0, Str::Printf("%s: the camera is low and looks up", Name),
                  Str::Printf("%.0f cm under the player's middle, pitch %.0f", Under, Pitch));
            bool bShown = false;
            if (Giant)
            {
                std::vector<UPrimitiveComponent*> Parts;
                Giant->GetComponents(Parts);
                for (const UPrimitiveComponent* Part : Parts)
                {
                    bShown = bShown || Part->IsVisible();
                }
            }
            Check(Giant && bShown && Str::EqualsIgnoreCase(Giant->GetGiantName(), "Mother") && Boss->IsGiantActive(),
                  Str::Printf("%s: the yellow lady stands in her place", Name));
            const int32 Rooms = CountRooms(GetWorld());
            const AVordelDiningRoom* Room = Giant ? Giant->Room.Get() : nullptr;
            // There must be exactly one room and it must be held by the giant, while every arena
            // director is hidden.
            Check(Room && Rooms == 1 && AnyArenaHidden(GetWorld(), true),
                  Str::Printf("%s: the dining room stands round the fight and the arena is gone", Name),
                  Str::Printf("%d rooms", Rooms));
            Check(Room && std::fabs(Room->GetActorScale3D().X - 1.0) <= 0.01 &&
                      std::fabs(Room->GetActorLocation().Z - Ground) <= 5.0,
                  Str::Printf("%s: its table is under the player's feet", Name));
            // Positive when her feet are below the table top. At more than 12 m down she can't be
            // standing on the table.
            const double Feet = Giant ? Ground - Giant->GetActorLocation().Z : 0.0;
            Check(Feet > 1200.0, Str::Printf("%s: she stands on the room's floor beside the table, not on it", Name),
                  Str::Printf("her feet %.0f cm under the table top", Feet));
            const double Chest = Giant ? Giant->GetSpineLocation().Z - Ground : 0.0;
            Check(Chest > 500.0, Str::Printf("%s: her upper body rises over the table's edge", Name),
                  Str::Printf("her chest %.0f cm over the table top", Chest));
            const double Over = Giant ? Giant->GetWeaponTip().Z - Player->GetActorLocation().Z : 0.0;
            Check(Over > 30.0, Str::Printf("%s: her fork is over the player, coming down", Name),
                  Str::Printf("its point %.0f cm over the player", Over));
            bool bPrompt = false;
            for (int32 I = 0; I < Num(Row.Hits); ++I)
            {
                const FAttackHit& Hit = Row.Hits[static_cast<size_t>(I)];
                const bool bFired = IsValidIndex(Boss->GetHitSlots(), I) && Boss->GetHitSlots()[static_cast<size_t>(I)].bFired;
                // A hit counts from its telegraph on: a blow at 2.0 s with 0.8 s of telegraph
                // counts from 1.2 s until it fires. It must also be parryable and follow the
                // player. A hit without a slot is taken as not fired.
                bPrompt = bPrompt || (Hit.Parryable && Hit.TrackPlayer && !bFired &&
                                      Clock >= Hit.TimeSeconds - Hit.TelegraphSeconds);
            }
            Check(IsBusy() && Row.ParryPrompt && bPrompt, Str::Printf("%s: the parry check is shown", Name));
            Shot("_fork");
            // Cleared so that step 5 can use the flag for its own picture.
            bWarningShotTaken = false;
            NextSubStep();
        }
        return false;
    case 5:
    {
        const float ToHit = Boss->GetSecondsToFirstHit();
        if (!bWarningShotTaken && ToHit > 0.f && ToHit <= 0.1f)
        {
            bWarningShotTaken = true;
            Shot("_falling");
        }
        if (!IsBusy() && SubStepClock() > 0.2f)
        {
            NextSubStep();
        }
        return false;
    }
    case 6:
        if (SubStepClock() >= 0.12f)
        {
            CheckOutcomes();
            if (Scenario.bExpectStagger)
            {
                // The effect may still be waiting for its picture at this moment, so either state
                // counts as started.
                const UVordelDissolve* Dissolve = UVordelDissolve::Get(this);
                Check(Dissolve && (Dissolve->bActive || Dissolve->bWaitingForPicture),
                      Str::Printf("%s: parried, the picture of her world comes apart", Name));
                // Under the dissolving picture the swap must already be complete: the giant idle,
                // her room released and the boss herself again.
                Check(Giant && !Giant->IsActing() && !Giant->Room && !Boss->IsGiantActive(),
                      Str::Printf("%s: behind it the arena is back and Vordel is herself, reeling", Name));
                Check(Contains(Boss->GetEmittedCues(), FName("Vordel.B26.Fork.Parried")),
                      Str::Printf("%s: the parried fork sends its cue", Name));
                Shot("_handover");
            }
            NextSubStep();
        }
        return false;
    case 7:
        if (SubStepClock() >= 0.7f)
        {
            // The stagger must outlast the dissolve, so it is tested again 0.7 s into this step
            // and on the boss, not on the giant.
            if (Scenario.bExpectStagger)
            {
                Check(Boss->IsStaggered(), Str::Printf("%s: it is Vordel who carries the stagger on, open to a counter", Name));
            }
            // Runs for parried and unparried scenarios alike; handing over and dissolving must
            // both be finished by now.
            Check(!Boss->IsGiantRowLive() && !Boss->IsGiantActive() && Giant && !Giant->IsActing() &&
                      !Giant->IsHandingOver() && !Giant->IsDissolving(),
                  Str::Printf("%s: afterwards she is herself again", Name));
            const int32 Rooms = CountRooms(GetWorld());
            Check(Giant && !Giant->Room && Rooms == 0 && !AnyArenaHidden(GetWorld(), false),
                  Str::Printf("%s: her world is gone and the arena is back", Name), Str::Printf("%d rooms", Rooms));
            Check(Camera && Camera->PostProcessSettings.bOverride_ColorSaturation == ForkSaved.bGradeA &&
                      Camera->PostProcessSettings.bOverride_AutoExposureBias == ForkSaved.bGradeB,
                  Str::Printf("%s: the camera's grade is given back", Name));
            // The world is meant to stay 3D even if the scenario began in the side view. Only the
            // shoulder setting and the camera's weight go back.
            Check(Player->Reality->GetMode() == ERealityMode::FirstPerson3D &&
                      Player->Reality->bThirdPerson == ForkSaved.bShoulder && Boss->GetCameraBlend() < 0.05f,
                  Str::Printf("%s: the world stays 3D and the camera is handed back", Name),
                  Str::Printf("weight %.2f", Boss->GetCameraBlend()));
            Shot("_after");
            return true;
        }
        return false;
    default:
        return true;
    }
}
