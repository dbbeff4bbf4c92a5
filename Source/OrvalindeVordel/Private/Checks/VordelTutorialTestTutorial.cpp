// The walk check's tutorial steps: the lens view, the Cut that does nothing, the two strikes on the
// mirror, the turn into 3D, the pier, the ladder, the landing, the water, the platform course and the
// exit door, which hands the walk on to the void.
#include "Checks/VordelTutorialTest.h"

#include "Core/Str.h"
#include "Framework/GameFramework.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Tutorial/VordelTutorialScene.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropLadder.h"
#include "Scenes/Void/VordelPropMirror.h"
#include "Scenes/Void/VordelPropWater.h"

#include <cmath>

namespace
{
// Reads false when the pawn has no movement component, so a step that waits for the ground keeps
// waiting instead of reading through a null pointer.
bool Grounded(const AVordelPlayerCharacter* Player)
{
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    return Movement && Movement->IsMovingOnGround();
}

// A pawn with no health component reads as 0. The water step compares two readings of this, so for
// such a pawn it compares 0 with 0 and sees no damage.
float SecureHealth(const AVordelPlayerCharacter* Player)
{
    return Player->Health ? Player->Health->SecureHP : 0.f;
}

// Gives the compass direction in degrees from one point to the other. A height difference between
// two platforms leaves the yaw unchanged, so the jump steps can add their own pitch.
float YawToward(const FVector& From, const FVector& To)
{
    return static_cast<float>((To - From).Rotation().Yaw);
}

// With no camera this gives the world origin, which the distance checks against the lens then
// reject unless the lens itself stands there.
FVector CameraLocation(const AVordelPlayerCharacter* Player)
{
    return Player->Camera ? Player->Camera->GetComponentLocation() : FVector::ZeroVector;
}

FRotator CameraRotation(const AVordelPlayerCharacter* Player)
{
    return Player->Camera ? Player->Camera->GetComponentRotation() : FRotator::ZeroRotator;
}

// The fallback of 0 cannot pass for a real lens angle, so a pawn with no camera fails the
// field-of-view checks.
float CameraFOV(const AVordelPlayerCharacter* Player)
{
    return Player->Camera ? Player->Camera->FieldOfView : 0.f;
}

// The roll is brought into the range around zero before the sign is dropped: 359.95 degrees
// becomes -0.05 and reads as 0.05, not as almost a full turn. Without the sign, a quarter turn to
// either side gives 90.
float RollSize(const AVordelPlayerCharacter* Player)
{
    return static_cast<float>(std::abs(FRotator::NormalizeAxis(CameraRotation(Player).Roll)));
}
} // namespace

// Sends a point given in the tripod's own space through the actor's transform, so the result moves
// and tilts with the tripod. Steps 5 and 6 aim at it after the fall. With no tripod or no root it
// falls back to the upright lens position built from the scene's numbers.
FVector AVordelTutorialTest::GetLensPoint(const AVordelTutorialScene* Scene)
{
    const AVordelPropActor* Tripod = Scene->Tripod.Get();
    if (Tripod && Tripod->GetRootComponent())
    {
        return Tripod->GetActorTransform().TransformPosition(FVector(-40, 0, Scene->LensHeight));
    }
    return FVector(0, Scene->LensDistance, Scene->LensHeight);
}

// Runs one branch of the current step per tick: Step picks the stage and SubStep the branch inside
// it, while StepTime and SubTime hold a branch back until its wait is over. Steering, turning and
// move input are given again on each tick that needs them. A branch that has done its checks moves
// SubStep or Step on, so the checks are not recorded twice.
void AVordelTutorialTest::TickTutorial(AVordelPlayerCharacter* Player, AVordelTutorialScene* Scene)
{
    AVordelPropMirror* Mirror = Scene->Mirror.Get();
    AVordelPropLadder* Ladder = Scene->Ladders.empty() ? nullptr : Scene->Ladders[0].Get();
    AVordelPropDoor* Door = Scene->Door.Get();
    AVordelPropWater* Water = Scene->Water.Get();
    const std::vector<FVector>& Route = Scene->GroundPath;
    const std::vector<FVector>& Course = Scene->PlatformPath;
    // The steps below index the routes directly: step 5 reads Route[0] to Route[4] and step 7
    // reads Course[3]. Fewer than five points in either route therefore ends the run here, before
    // such an index is reached.
    if (!Mirror || !Ladder || !Door || !Water || Route.size() <= 4 || Course.size() <= 4)
    {
        Check(false, "tutorial scene is complete", "mirror, ladder, door, water or routes missing");
        WriteResults();
        return;
    }
    // The switch knows steps 0 to 10, so a higher number only gets the results written.
    if (Step > 10)
    {
        WriteResults();
        return;
    }
    URealityComponent* Reality = Player->Reality.Get();
    // This is the upright lens, worked out from the scene's numbers. It stays put when the tripod
    // falls, unlike GetLensPoint, so the roll in step 3 can be judged against a fixed place.
    const FVector Lens(0, Scene->LensDistance, Scene->LensHeight);
    const FVector Here = Player->GetActorLocation();
    switch (Step)
    {
    case 0:
        // All the opening checks run in one tick, after 2.5 seconds for the pawn and the camera to
        // come to rest. NextStep in the same block keeps them from running again.
        if (StepTime() >= 2.5f)
        {
            Check(Reality && Reality->GetMode() == ERealityMode::Side2D,
                  "tutorial starts in the 2D side view");
            Check(Grounded(Player), "pawn stands on the set");
            Check(FVector::Dist(CameraLocation(Player), Lens) < 1.0,
                  "2D view is taken from the tripod camera's lens", CameraLocation(Player).ToString());
            Check(std::abs(CameraFOV(Player) - Scene->GetLensFOV()) <= 0.1f && RollSize(Player) < 0.1f,
                  "2D view is level, with the lens's field of view");
            Check(Scene->Mirror && Scene->Mirror->RenderTarget, "mirror has a live reflection picture");
            TakeShot("tut_01_bars_and_mirror");
            NextStep();
        }
        break;
    case 1:
        // The press and its judgement lie 0.4 seconds apart, so a switch that the press wrongly
        // set off would have had time to show.
        if (SubStep == 0 && StepTime() >= 0.6f)
        {
            Player->InputCut();
            SetSubStep(1);
        }
        else if (SubStep == 1 && SubTime() >= 0.4f)
        {
            // The mode alone would not be enough: a switch that has begun may still report the old
            // mode, so bSwitching must be false too.
            Check(Reality && Reality->GetMode() == ERealityMode::Side2D && !Reality->bSwitching,
                  "the Cut button does nothing before the reflection is struck");
            NextStep();
        }
        break;
    case 2:
    {
        // The height is copied from the pawn, which leaves only a ground distance to cover. The
        // lane of the 2D view is Y = 0, and the check on arrival allows less than 1 unit of drift
        // from it.
        const FVector Target(-170, 0, Here.Z);
        if (SubStep == 0)
        {
            SteerTo(Player, Target, 600.f);
            if (IsSettledAt(Player, Target, 14.f))
            {
                StopMove(Player);
                Check(std::abs(Here.Y) < 1.0, "2D movement stays in the lane", Str::Printf("Y=%.2f", Here.Y));
                TakeShot("tut_02_beside_the_reflection");
                SetSubStep(1);
            }
        }
        else if ((SubStep == 1 && SubTime() >= 0.5f) || (SubStep == 3 && SubTime() >= 0.5f))
        {
            // One branch serves both blows: sub-step 1 swings and moves on to 2, sub-step 3 swings
            // and moves on to 4. Only the first blow notes the position and sets the facing, and
            // the second strikes from the same stance.
            if (SubStep == 1)
            {
                // Step 3 measures from this point to show that the turn did not move the pawn far.
                SavedLocation = Here;
                Player->FaceBySign(1.f);
            }
            // The sub-step moves on whether or not a swing was started. A swing that did not
            // happen is then caught by the strike count, not by a wait without end.
            if (Player->Combat && !Player->IsSuperActive())
            {
                Player->Combat->TryStartSwing();
            }
            SetSubStep(SubStep + 1);
        }
        else if (SubStep == 2 && SubTime() >= 0.9f)
        {
            // Both halves matter: one blow must count exactly once, and it must not have started
            // the turn already.
            Check(Mirror->GetStrikeCount() == 1 && !Scene->bTurnStarted,
                  "the first hit only cracks the glass", Str::Printf("count=%d", Mirror->GetStrikeCount()));
            TakeShot("tut_02b_glass_cracked");
            SetSubStep(3);
        }
        else if (SubStep == 4)
        {
            // The turn is polled each tick for up to 1.6 seconds after the second swing. If it
            // does not come, the run ends here, because the steps that follow need the 3D view.
            if (Scene->bTurnStarted)
            {
                Check(true, "the second hit on the camera's reflection starts the turn");
                Check(Mirror->GetStrikeCount() == 2, "each swing strikes the mirror once",
                      Str::Printf("count=%d", Mirror->GetStrikeCount()));
                NextStep();
            }
            else if (SubTime() > 1.6f)
            {
                Check(false, "the second hit on the camera's reflection starts the turn");
                WriteResults();
            }
        }
        break;
    }
    case 3:
        if (SubStep == 0 && Scene->TurnTime >= Scene->TurnRollSeconds + Scene->TurnHoldSeconds * 0.5f)
        {
            // This block runs halfway through the hold after the roll, when the camera has
            // finished rolling and has not yet begun to lift.
            const FVector2D Size = FScreenProjection::GetViewportSize();
            // A viewport that reports no size would lead to a division by zero, so 16:9 stands in
            // for it.
            const float Aspect = Size.X > 0 && Size.Y > 0 ? static_cast<float>(Size.X / Size.Y) : 1.7777778f;
            // The factor 114.59155 is twice 180 / pi, so this is 2 * atan(x) in degrees, the full
            // angle for a half-width tangent x. With a 16:9 picture and a lens tangent of 0.5, x
            // is 0.889 and the result about 83.3 degrees. The cap of 1.9 limits the angle to about
            // 124.5 degrees on very wide screens.
            const float Expected =
                static_cast<float>(114.59155 * std::atan(FMath::Min(Aspect * Scene->LensTanHalfFOV, 1.9f)));
            Check(std::abs(RollSize(Player) - Scene->TurnRollDegrees) <= 0.5f,
                  "the camera rolls a quarter turn: the bars are at the top and bottom",
                  Str::Printf("roll=%.1f", CameraRotation(Player).Roll));
            Check(std::abs(CameraFOV(Player) - Expected) <= 0.5f,
                  "the lens widens so the bars sit on the top and bottom edges",
                  Str::Printf("fov=%.1f expected=%.1f", CameraFOV(Player), Expected));
            Check(FVector::Dist(CameraLocation(Player), Lens) < 1.0,
                  "the roll happens in place, at the lens");
            Check(Reality && Reality->IsSwitchBlocked(), "hits are suppressed during the turn");
            TakeShot("tut_03_bars_top_and_bottom");
            SetSubStep(1);
        }
        else if (SubStep == 1 && Scene->TurnTime >= Scene->TurnRollSeconds + Scene->TurnHoldSeconds +
                                                        Scene->TurnCraneSeconds - 0.04f)
        {
            // The branch opens 0.04 seconds before the end of the crane stage, so the camera is
            // judged and photographed close to the end of its lift. It must by then be more than
            // 200 units beyond the lens.
            Check(CameraLocation(Player).Y > Scene->LensDistance + 200,
                  "the camera lifts back out of the tripod camera", CameraLocation(Player).ToString());
            TakeShot("tut_04_rig_and_ladders_revealed");
            SetSubStep(2);
        }
        else if (SubStep == 2 && Scene->bTurnDone && Reality && !Reality->bSwitching)
        {
            Check(Reality->GetMode() == ERealityMode::FirstPerson3D, "the turn ends in 3D");
            // SavedLocation was noted at the first blow in step 2, so the 80 units allow for the
            // small movement of the blows and the turn but not for a jump elsewhere.
            Check(FVector::Dist(Here, SavedLocation) < 80.0,
                  "pawn is carried across the turn, not teleported",
                  Str::Printf("moved %.1f cm", FVector::Dist(Here, SavedLocation)));
            Check(RollSize(Player) < 0.5f, "the picture is level again after the turn");
            const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
            Check(Movement && !Movement->IsConstrainedToPlane(), "movement is no longer held to the lane");
            Check(Scene->TripodFall >= 0.99f, "the film camera has fallen over and lies where it fell");
            SetSubStep(3);
        }
        else if (SubStep == 3 && SubTime() >= 0.7f)
        {
            const float Yaw = Player->GetControlRotation().Yaw;
            // The difference is normalised, not the two angles: a yaw of 359.5 against an end yaw
            // of 0 gives -0.5 and passes, where a plain subtraction would give 359.5.
            Check(std::abs(FRotator::NormalizeAxis(Yaw - Scene->TurnEndYaw)) < 1.f,
                  "the turn ends looking along the pier to the island", Str::Printf("yaw=%.1f", Yaw));
            TakeShot("tut_05_first_person_facing_the_pier");
            NextStep();
        }
        break;
    case 4:
        // The time test stands first, so the view does not begin to turn until half a second has
        // passed. After that AimAt is called each tick until it reports that the view is on the
        // glass.
        if (SubStep == 0 && StepTime() >= 0.5f && AimAt(Player, Mirror->GetGlassCenter(), 2.f))
        {
            SetSubStep(1);
        }
        else if (SubStep == 1 && SubTime() >= 0.5f)
        {
            TakeShot("tut_06_mirror_after_the_turn");
            NextStep();
        }
        break;
    case 5:
        if (SubStep == 0 && StepTime() >= 0.5f)
        {
            // The view is held at yaw 90 while SteerTo leads the pawn, so the walk works without
            // turning toward each point.
            TurnView(Player, 90.f, 0.f, 2.f);
            SteerTo(Player, Route[Index], 600.f);
            if (IsNear(Player, Route[Index], 45.f))
            {
                // Points 0 to 3 are passed within 45 units without stopping. Arriving at Route[2]
                // is also the proof that the pawn moved in depth, a direction the 2D lane does not
                // allow.
                if (Index == 2)
                {
                    Check(Here.Y > 1500, "3D movement in depth reaches the island",
                          Str::Printf("Y=%.0f", Here.Y));
                }
                if (++Index >= 4)
                {
                    StopMove(Player);
                    SetSubStep(1);
                }
            }
        }
        else if (SubStep == 1 && AimAt(Player, GetLensPoint(Scene), 2.f) && SubTime() >= 0.6f)
        {
            // AimAt stands before the time test in this branch's condition, so the view goes on
            // turning during the 0.6 seconds of waiting.
            TakeShot("tut_07_tripod_and_ladders");
            SetSubStep(2);
        }
        else if (SubStep == 2 && SubTime() >= 0.4f)
        {
            SteerTo(Player, Route[4], 600.f);
            if (IsSettledAt(Player, Route[4], 30.f))
            {
                StopMove(Player);
                // The count is compared with zero, not with an earlier reading, so a single return
                // from the water since the scene began fails the check.
                Check(Water->GetReturnCount() == 0, "the pier is a dry way to the island");
                Index = 0;
                NextStep();
            }
        }
        break;
    case 6:
        if (SubStep == 0)
        {
            // The pawn has to look at the ladder to walk into it, which is the reverse of the
            // ladder's forward. The fallback is the reverse of an unrotated forward, (1, 0, 0).
            const FVector Back =
                Ladder->GetRootComponent() ? -Ladder->GetActorForwardVector() : FVector(-1, 0, 0);
            if (TurnView(Player, static_cast<float>(Back.Rotation().Yaw), 0.f, 2.f))
            {
                SetSubStep(1);
            }
        }
        else if (SubStep == 1)
        {
            // Plain forward input is used here, not SteerTo, and is repeated each tick until the
            // ladder reports a climb. After 3 seconds without one the run ends, since the rest of
            // the course starts at the top.
            Player->SetMoveInput(FVector2D(0, 1));
            if (Ladder->IsClimbing())
            {
                Check(Player->GetHeldBy() == Ladder, "walking into the ladder starts the climb");
                SetSubStep(2);
            }
            else if (SubTime() > 3.f)
            {
                Check(false, "walking into the ladder starts the climb", Here.ToString());
                WriteResults();
            }
        }
        else if (SubStep == 2)
        {
            Player->SetMoveInput(FVector2D(0, 1));
            // bShotTaken keeps this to one picture, because the height test stays true for the
            // rest of the climb.
            if (!bShotTaken && Here.Z >= 240)
            {
                TakeShot("tut_08_on_the_ladder");
                bShotTaken = true;
            }
            if (!Ladder->IsClimbing())
            {
                StopMove(Player);
                SetSubStep(3);
            }
        }
        else if (SubStep == 3 && SubTime() >= 0.5f && Grounded(Player))
        {
            Check(std::abs(Here.Z - Scene->LandingSpot.Z) < 25.0,
                  "the ladder ends on the landing above the film camera", Str::Printf("Z=%.0f", Here.Z));
            // The end of the climb alone does not tell which end the pawn left by. One exit at the
            // top, with nothing holding the pawn, does.
            Check(Ladder->GetTopExitCount() == 1 && !Player->GetHeldBy(),
                  "control returns at the top of the ladder");
            SetSubStep(4);
        }
        else if (SubStep == 4)
        {
            const FVector Target(60, Scene->LensDistance - 110, Here.Z);
            SteerTo(Player, Target, 300.f);
            // The result is stored first so that AimAt runs each tick. Inside the condition it
            // would be skipped while the pawn is still walking.
            const bool bAimed = AimAt(Player, GetLensPoint(Scene), 2.f);
            if (IsSettledAt(Player, Target, 30.f) && bAimed && SubTime() >= 0.6f)
            {
                StopMove(Player);
                const FVector Fallen = GetLensPoint(Scene);
                // An upright lens stands at X = 0, so more than 100 units to the side and a height
                // under 80 can only be met by a tripod that has moved. The fallback of
                // GetLensPoint also has X = 0 and fails here.
                Check(Fallen.Z < 80 && std::abs(Fallen.X) > 100,
                      "the film camera lies on the grass beside its stump", Fallen.ToString());
                TakeShot("tut_08b_fallen_camera_from_the_landing");
                Index = 0;
                NextStep();
            }
        }
        break;
    case 7:
    {
        const std::vector<FVector>& Landing = Scene->LandingPath;
        // Looks at a point 150 units below the fourth platform.
        const FVector Look = Course[3] - FVector(0, 0, 150);
        if (SubStep == 0)
        {
            // The points before the last are passed as soon as the pawn is near, and the last one
            // must be settled on. With three points Last is 2, so points 0 and 1 are walked
            // through and the pawn stops at point 2.
            const int32 Last = static_cast<int32>(Landing.size()) - 1;
            const FVector Target = Landing[FMath::Min(Index, Last)];
            SteerTo(Player, Target, 420.f);
            AimAt(Player, Look, 2.f);
            if (Index < Last && IsNear(Player, Target, 35.f))
            {
                ++Index;
            }
            else if (Index >= Last && IsSettledAt(Player, Target, 35.f))
            {
                StopMove(Player);
                Check(Water->GetReturnCount() == 0, "the landing on top of the ladders is dry");
                SetSubStep(1);
            }
        }
        else if (SubStep == 1 && AimAt(Player, Look, 2.f) && SubTime() >= 0.7f)
        {
            TakeShot("tut_09_row_from_the_ladder_top");
            NextStep();
        }
        break;
    }
    case 8:
        if (SubStep == 0 && StepTime() >= 0.6f)
        {
            // Position, health and return count are all noted before the pawn steps off, as the
            // checks after the water compare against them.
            SavedLocation = Here;
            SavedHealth = SecureHealth(Player);
            SavedCount = Water->GetReturnCount();
            SetSubStep(1);
        }
        else if (SubStep == 1)
        {
            // The target is measured from the saved spot and not from the current one. It
            // therefore stays fixed while the pawn walks and falls.
            SteerTo(Player, SavedLocation - FVector(0, 460, 0), 600.f);
            if (Water->GetReturnCount() > SavedCount)
            {
                StopMove(Player);
                SetSubStep(2);
            }
        }
        else if (SubStep == 2 && SubTime() >= 0.6f && Grounded(Player))
        {
            // The distance ignores height, which is judged by its own test against the landing,
            // with 40 units of slack below it.
            const double Away = FVector::Dist2D(Here, SavedLocation);
            Check(Away < 220 && Here.Z > Scene->LandingSpot.Z - 40,
                  "the water returns the player to the last safe spot",
                  Str::Printf("%.0f cm from where they stood, Z=%.0f", Away, Here.Z));
            Check(std::abs(SecureHealth(Player) - SavedHealth) <= 1e-8f &&
                      (!Player->Health || Player->Health->GhostHP <= 0.f),
                  "the water does no damage");
            Check(!Player->GetHeldBy() && !Player->IsBusy(), "control returns after the water");
            // Step 9 reads Index as the platform to jump to, with the take-off at Index - 1, so
            // the first jump is number 1.
            Index = 1;
            Attempts = 0;
            NextStep();
        }
        break;
    case 9:
    {
        // Keeps Index - 1 inside the course. Jump 3, for example, goes from Course[2] to
        // Course[3].
        Index = FMath::Max(Index, 1);
        const FVector From = Course[Index - 1];
        const FVector To = Course[Index];
        const float Yaw = YawToward(From, To);
        if (SubStep == 0)
        {
            // Brings the pawn back to the take-off point before each attempt. After a landing,
            // Index has already moved on, so this point is the platform the pawn is standing on.
            SteerTo(Player, From, 420.f);
            TurnView(Player, Yaw, -12.f, 2.f);
            if (IsSettledAt(Player, From, 26.f) && SubTime() >= 0.3f)
            {
                bSecondFlag = false;
                SavedCount = Water->GetReturnCount();
                SetSubStep(1);
            }
        }
        else if (SubStep == 1)
        {
            SteerTo(Player, To, 600.f);
            TurnView(Player, Yaw, -12.f, 2.f);
            // The jump is pressed on the first tick the pawn is off the ground, which means it has
            // just run over the edge. The flag limits this to one press per attempt, and the time
            // is kept for the landing test.
            if (!bSecondFlag && !Grounded(Player))
            {
                Player->InputJumpPressed();
                StampTime = Now();
                bSecondFlag = true;
            }
            if (Water->GetReturnCount() > SavedCount)
            {
                // Index is left alone after a fall, so the same jump is tried again from its own
                // take-off. The third fall ends the run.
                ++Attempts;
                Player->InputJumpReleased();
                StopMove(Player);
                if (Attempts >= 3)
                {
                    Check(false, Str::Printf("jump %d of the course", Index),
                          "fell in the water three times");
                    WriteResults();
                    break;
                }
                SetSubStep(0);
            }
            else if ((bSecondFlag ? Now() - StampTime > 0.25f : SubTime() > 0.6f) && Grounded(Player) &&
                     IsNear(Player, To, 95.f) && std::abs(Here.Z - To.Z) < 25.0)
            {
                // A landing counts 0.25 seconds after the press at the earliest, so touching the
                // take-off platform is not taken for one. If no jump was pressed, 0.6 seconds of
                // running must have passed. The pawn must also be near the target and within 25
                // units of its height.
                Player->InputJumpReleased();
                // A jump that needed a second try still fails its check, though the walk goes on:
                // after one fall Attempts is 1 and the detail reads attempts=2.
                Check(Attempts == 0, Str::Printf("jump %d of the course lands", Index),
                      Str::Printf("attempts=%d, at %s", Attempts + 1, Here.ToString().c_str()));
                // Index is raised next, so the number of the platform just reached is kept for the
                // choice of the photo stop below.
                const int32 Landed = Index;
                ++Index;
                Attempts = 0;
                if (Index >= static_cast<int32>(Course.size()))
                {
                    StopMove(Player);
                    Check(Player->Health && Player->Health->SecureHP >= Player->Health->MaxHP,
                          "the course costs no health");
                    NextStep();
                }
                else if (Landed == 2)
                {
                    StopMove(Player);
                    SetSubStep(2);
                }
                else
                {
                    SetSubStep(0);
                }
            }
        }
        else if (SubStep == 2)
        {
            // Index is 3 by now, so From is Course[2], the platform just landed on. Steering to it
            // keeps the pawn in place while the view turns to the end of the course.
            SteerTo(Player, From, 300.f);
            if (AimAt(Player, Course.back() + FVector(0, 0, 20), 2.f) && SubTime() >= 0.7f)
            {
                TakeShot("tut_10_on_the_platforms");
                SetSubStep(3);
            }
        }
        else if (SubStep == 3 && SubTime() >= 0.4f)
        {
            SetSubStep(0);
        }
        break;
    }
    case 10:
    {
        const FVector Target = Door->GetActorLocation() + Door->GetActorForwardVector() * 150.0;
        if (SubStep == 0)
        {
            SteerTo(Player, Target, 400.f);
            // Kept in its own variable so that the view turns on each tick, also while the pawn is
            // still walking to the spot 150 units in front of the door.
            const bool bTurned = TurnView(
                Player, static_cast<float>((-Door->GetActorForwardVector()).Rotation().Yaw), 14.f, 2.f);
            if (IsSettledAt(Player, Target, 30.f) && bTurned)
            {
                StopMove(Player);
                TakeShot("tut_11_at_the_exit_door");
                SetSubStep(1);
            }
        }
        else if (SubStep == 1 && SubTime() >= 0.5f)
        {
            Player->SetMoveInput(FVector2D(0, 1));
            if (Door->IsOpen())
            {
                StopMove(Player);
                Check(true, "walking into the door opens it");
                // The phase lives in the shared run object, not in this actor, and is set as soon
                // as the door opens, ahead of the travel.
                FVordelTutorialTestRun::Get().Phase = 1;
                SetSubStep(2);
            }
            else if (SubTime() > 4.f)
            {
                Check(false, "walking into the door opens it", Here.ToString());
                WriteResults();
            }
        }
        else if (SubStep == 2 && SubTime() > 4.f)
        {
            // There is no matching pass line: a travel that works ends this scene before 4 seconds
            // are up, so reaching this line is itself the failure.
            Check(false, "the open door travels to the next scene");
            WriteResults();
        }
        break;
    }
    default:
        break;
    }
}
