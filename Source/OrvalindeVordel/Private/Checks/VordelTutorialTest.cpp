/*
 * Plays the void scene through the player's own move, look, parry and attack inputs and records
 * what happened as pass or fail lines and pictures in Saved/AutoTest. A subsystem puts one test
 * actor into each world. That actor holds only the place in the current walk, while the line list,
 * the counters and the phase sit in a run object that outlives travel between worlds. Tick picks a
 * handler by the active scene, and the handler moves through numbered steps and sub-steps, a
 * little each frame. WriteResults ends the run, after which Tick waits briefly and asks the game
 * to exit with a status taken from the failures.
 */
#include "Checks/VordelTutorialTest.h"

#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/Lights.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelRealityCrack.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Tutorial/VordelTutorialScene.h"
#include "Scenes/Tutorial/VordelTutorialTravel.h"
#include "Scenes/Void/VordelPropBrokenGlass.h"
#include "Scenes/Void/VordelPropCrab.h"
#include "Scenes/Void/VordelPropDispenser.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropMirror.h"
#include "Scenes/Void/VordelPropWater.h"
#include "Scenes/Void/VordelVoidDressing.h"
#include "Scenes/Void/VordelVoidScene.h"
#include "VordelCheckReport.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelTutorialTestSubsystem)
IMPLEMENT_CLASS(AVordelTutorialTest)

namespace
{
// Indexed by the numeric value of EDefenseOutcome, so the order must follow that enum. The reader
// checks for 0 to 4 before it indexes; a sixth outcome needs both a word here and a wider check
// there.
const char* const OutcomeWords[] = {"", "PERFECT PARRY", "GUARDED", "DODGED", "HIT"};

// Brings any pitch into the range above -180 up to 180, so looking down is a small negative
// number: 350 becomes -10, and -190 becomes 170. std::fmod keeps the sign of its input, which is
// why a negative remainder is lifted by 360 before the second test.
float NormalizePitch(double Pitch)
{
    double P = std::fmod(Pitch, 360.0);
    if (P < 0)
    {
        P += 360.0;
    }
    if (P > 180.0)
    {
        P -= 360.0;
    }
    return static_cast<float>(P);
}

// Gives 0 without a player or health component. The checks compare a reading from before with one
// from after, so two such zeros count as no health lost.
float Health(const AVordelPlayerCharacter* Player)
{
    return Player && Player->Health ? Player->Health->SecureHP : 0.f;
}

// Without a player or a movement component the answer is false, so waits that need the ground go
// on waiting until their time limit.
bool OnGround(const AVordelPlayerCharacter* Player)
{
    const UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
    return Movement && Movement->IsMovingOnGround();
}

// A point this far from the spot toward the start's side of the room.
FVector TowardFarWall(const FVector& Spot, double Distance)
{
    // The start's side is the fixed point Y=-1900. Height is left out of the direction, so the
    // result keeps the spot's Z: from (0, 100, 50) with a distance of 400 the direction is (0, -1,
    // 0) and the result (0, -300, 50).
    return Spot + (FVector(0, -1900, 0) - FVector(Spot.X, Spot.Y, 0)).GetSafeNormal2D() * Distance;
}
} // namespace

// One object for the whole process, made on the first call. Lines, counters and Phase have to live
// here, because an actor's fields are lost when its world is replaced by travel.
FVordelTutorialTestRun& FVordelTutorialTestRun::Get()
{
    static FVordelTutorialTestRun Run;
    return Run;
}

// Without -VordelTutorialTest on the command line the subsystem is not made, and so no test actor
// is spawned by it.
bool UVordelTutorialTestSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    return FParse::Param(FCommandLine::Get(), "VordelTutorialTest") && Super::ShouldCreateSubsystem(Outer);
}

void UVordelTutorialTestSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // Every world has a new pawn, whose view is set for the walk again.
    FVordelTutorialTestRun::Get().bViewReset = false;
    InWorld.SpawnActor<AVordelTutorialTest>();
}

AVordelTutorialTest::AVordelTutorialTest()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = true;
}

float AVordelTutorialTest::Now() const
{
    return GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
}

std::string AVordelTutorialTest::GetAutoTestDir()
{
    return FPaths::Combine(FPaths::ProjectSavedDir(), "AutoTest");
}

// Records one result in the list, the counter and the log. A failure does not stop the run: the
// caller decides whether to go on with NextStep or to end with WriteResults.
void AVordelTutorialTest::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    FVordelTutorialTestRun& Run = FVordelTutorialTestRun::Get();
    const std::string Line = FVordelCheckReport::FormatCheckLine(bPassed, Text, Detail);
    Run.Lines.push_back(Line);
    // The conditional yields the counter itself, not a copy, so exactly one of the two is raised.
    // Failed later decides the exit status.
    ++(bPassed ? Run.Passed : Run.Failed);
    if (bPassed)
    {
        UE_LOG(LogVordel, Display, "VORDEL_TUTORIALTEST %s", Line.c_str());
    }
    else
    {
        UE_LOG(LogVordel, Error, "VORDEL_TUTORIALTEST %s", Line.c_str());
    }
}

// Ends the run. The summary is added to the same list before saving, so it is the last line of the
// file. A second call would add a second summary, so callers return right after it, and bFinished
// keeps Tick from stepping on.
void AVordelTutorialTest::WriteResults()
{
    bFinished = true;
    FinishTime = Now();
    FVordelTutorialTestRun& Run = FVordelTutorialTestRun::Get();
    const std::string Summary = Str::Printf("RESULT: %d passed, %d failed", Run.Passed, Run.Failed);
    Run.Lines.push_back(Summary);
    UE_LOG(LogVordel, Display, "VORDEL_TUTORIALTEST %s", Summary.c_str());
    IFileManager::Get().MakeDirectory(GetAutoTestDir(), true);
    FFileHelper::SaveArrayToFile(FVordelCheckReport::EncodeLines(Run.Lines, true),
                                 FPaths::Combine(GetAutoTestDir(), "tutorial_results.txt"));
}

// Only asks for the picture. Callers that need a steady view leave the pawn and camera alone for a
// while afterwards, as RunStation does with its third sub-step.
void AVordelTutorialTest::TakeShot(const std::string& Name, bool bShowUI)
{
    IFileManager::Get().MakeDirectory(GetAutoTestDir(), true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(FPaths::Combine(GetAutoTestDir(), Name + ".png"), bShowUI);
    }
}

// Clears what belongs to one step: both clocks, the station index and the two flags. The Saved
// values are kept on purpose, since the ride compares against the SavedPitCount left by the pit
// step.
void AVordelTutorialTest::NextStep()
{
    ++Step;
    SubStep = 0;
    StepStart = SubStepStart = Now();
    Index = 0;
    bShotTaken = bSecondFlag = false;
}

// Restarts only the sub-step clock. StepStart runs on, so the time limit in Tick covers all
// sub-steps together, and the flags stay as they are, so a sub-step that reuses bShotTaken must
// have it cleared first.
void AVordelTutorialTest::SetSubStep(int32 Number)
{
    SubStep = Number;
    SubStepStart = Now();
}

// Steers by the difference between the wanted and the present velocity, so it has to be called
// each frame. The wanted speed is four times the distance, capped at TopSpeed: with 600 the pawn
// is asked for full speed down to 150 cm, and for 200 cm/s at 50 cm. Within 1 cm the wanted speed
// is zero.
void AVordelTutorialTest::SteerTo(AVordelPlayerCharacter* Player, const FVector& Point, float TopSpeed)
{
    const FVector To(Point.X - Player->GetActorLocation().X, Point.Y - Player->GetActorLocation().Y, 0);
    const double D = To.Size();
    const FVector Wanted =
        D > 1.0 ? To / D * FMath::Min(4.0 * D, static_cast<double>(TopSpeed)) : FVector::ZeroVector;
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    const FVector Velocity =
        Movement ? FVector(Movement->Velocity.X, Movement->Velocity.Y, 0) : FVector::ZeroVector;
    // A velocity error of 220 cm/s or more gives full input, and a pawn that is too fast gets
    // input against its motion. At 50 cm from the point, moving at 310 toward it, the result is
    // (200 - 310) / 220 = -0.5, which brakes.
    FVector Input = (Wanted - Velocity) / 220.0;
    if (Input.Size() > 1.0)
    {
        Input = Input / Input.Size();
    }
    // Outside 3D only world X can be steered, so the Y part of the way is dropped and a point off
    // that line is not reached.
    if (!Player->IsIn3D())
    {
        Player->SetMoveInput(FVector2D(FMath::Clamp(Input.X, -1.0, 1.0), 0));
        return;
    }
    // Move input is relative to the view: X is right, Y is forward. The world direction is
    // projected onto both axes of the present yaw, so the pawn keeps its course while AimAt turns
    // the view. At yaw 90, a push along world +Y becomes (0, 1).
    const FRotator Facing(0, Player->GetControlRotation().Yaw, 0);
    const FVector Forward = Facing.Vector();
    const FVector Right = FRotator(0, Facing.Yaw + 90, 0).Vector();
    FVector2D Move(FVector::DotProduct(Input, Right), FVector::DotProduct(Input, Forward));
    Player->SetMoveInput(Move.Size() > 1.0 ? Move / Move.Size() : Move);
}

void AVordelTutorialTest::StopMove(AVordelPlayerCharacter* Player)
{
    if (Player)
    {
        Player->SetMoveInput(FVector2D(0, 0));
    }
}

// Height is ignored, so a pawn above or below the point counts as near. The player must not be
// null.
bool AVordelTutorialTest::IsNear(const AVordelPlayerCharacter* Player, const FVector& Point, float Radius)
{
    return FVector::Dist2D(Player->GetActorLocation(), Point) <= Radius;
}

// Being near is not enough, since a pawn running past would also pass. The speed must be under 60
// cm/s, compared squared as 3600, and the pawn must stand on the ground.
bool AVordelTutorialTest::IsSettledAt(const AVordelPlayerCharacter* Player, const FVector& Point,
                                      float Radius)
{
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    const double Speed2 =
        Movement ? FVector(Movement->Velocity.X, Movement->Velocity.Y, 0).SizeSquared() : 0.0;
    return IsNear(Player, Point, Radius) && Speed2 < 3600.0 && OnGround(Player);
}

// Makes one look step per call and returns true only when yaw and pitch are already within
// Tolerance at the start of the call. It must therefore be called each frame until it succeeds.
// Without a controller it gives false and turns nothing.
bool AVordelTutorialTest::TurnView(AVordelPlayerCharacter* Player, float Yaw, float Pitch, float Tolerance)
{
    AController* Controller = Player->GetController();
    if (!Controller)
    {
        return false;
    }
    const FRotator Control = Controller->GetControlRotation();
    // The difference is normalised so the turn goes the short way round: from 350 to 10 the raw
    // value is -340 and the error becomes 20.
    const float YawError = static_cast<float>(FRotator::NormalizeAxis(Yaw - Control.Yaw));
    const float PitchError = static_cast<float>(FRotator::NormalizeAxis(Pitch - NormalizePitch(Control.Pitch)));
    // A look input that turns the other way shows as an error that grew after the last step: the sign
    // is turned over for the rest of this world.
    if (bTurning)
    {
        // Sizes are compared, so overshooting the target to a smaller error on the other side does
        // not flip the sign. The half degree keeps small wobbles from flipping it either. Yaw and
        // pitch are judged apart, as only one of them may be inverted.
        if (std::abs(YawError) > std::abs(LastYawError) + 0.5f)
        {
            YawSign = -YawSign;
        }
        if (std::abs(PitchError) > std::abs(LastPitchError) + 0.5f)
        {
            PitchSign = -PitchSign;
        }
    }
    LastYawError = YawError;
    LastPitchError = PitchError;
    if (std::abs(YawError) <= Tolerance && std::abs(PitchError) <= Tolerance)
    {
        bTurning = false;
        return true;
    }
    bTurning = true;
    // A turn a mouse would make: a share of the error each frame, never a jump, through the player's
    // own look input, so a look input the player ignores leaves the view where it was. The input is
    // divided by the sensitivity so the turn is the same whatever the player set; the arrow look and
    // a Cut take the mouse away, and then the check gives none either.
    const bool bCutting = Player->Reality && Player->Reality->bSwitching;
    if (Player->bArrowKeyLook || !Player->IsIn3D() || bCutting)
    {
        return false;
    }
    // An error of 10 degrees asks for a step of 3, while an error of 100 would ask for 30 and is
    // held to 25. With a sensitivity of 2, the step of 3 is sent as an input of 1.5.
    const float YawStep = FMath::Clamp(0.3f * YawError, -25.f, 25.f);
    const float PitchStep = FMath::Clamp(0.3f * PitchError, -25.f, 25.f);
    // The floor keeps the division below from dividing by zero when the sensitivity is set to 0.
    const float Sensitivity = FMath::Max(Player->LookSensitivity, 0.01f);
    Player->AddLookInput(FVector2D(YawStep * YawSign / Sensitivity, PitchStep * PitchSign / Sensitivity));
    return false;
}

// The direction is taken from 64 cm above the pawn's location, where the aim assumes the eye to
// be. It changes as the pawn walks, so callers repeat this call in the same frames as SteerTo.
bool AVordelTutorialTest::AimAt(AVordelPlayerCharacter* Player, const FVector& Point, float Tolerance)
{
    const FRotator Direction = (Point - (Player->GetActorLocation() + FVector(0, 0, 64))).Rotation();
    return TurnView(Player, static_cast<float>(Direction.Yaw), NormalizePitch(Direction.Pitch), Tolerance);
}

// Distance from the capsule's bottom down to the first surface under it, negative when the feet
// are sunk in. The trace starts 40 cm above the feet so that such a surface is still found: feet
// at 500 over a hit at 504 give -4. With no hit the result is 1000, far outside the range the ride
// accepts.
float AVordelTutorialTest::FeetGap(const AVordelPlayerCharacter* Player) const
{
    const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
    const double Feet =
        Player->GetActorLocation().Z - (Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0);
    FHitResult Hit;
    FCollisionQueryParams Params("TutTestGap", true, Player);
    const FVector Base(Player->GetActorLocation().X, Player->GetActorLocation().Y, Feet);
    if (GetWorld() &&
        GetWorld()->LineTraceSingleByChannel(Hit, Base + FVector(0, 0, 40), Base - FVector(0, 0, 300),
                                             ECC_Visibility, Params) &&
        Hit.bBlockingHit)
    {
        return static_cast<float>(Feet - Hit.ImpactPoint.Z);
    }
    return 1000.f;
}

// The order of the tests matters. A finished run comes first so nothing steps after the results,
// the hand-off comes before the pawn and game mode are needed, and the scene handlers run last,
// when both are known to be there.
void AVordelTutorialTest::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    FVordelTutorialTestRun& Run = FVordelTutorialTestRun::Get();
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    // Tried each frame until the pawn and its reality component exist, then left alone for the
    // rest of this world, so the ride may switch to third person without being undone here.
    if (!Run.bViewReset && Player && Player->Reality)
    {
        Player->Reality->bThirdPerson = false;
        Run.bViewReset = true;
    }
    if (bFinished)
    {
        // The game runs on for 1.5 seconds after the results, which leaves time for a picture
        // asked for just before the end. The exit status is 0 only when no check failed.
        if (Now() - FinishTime > 1.5f)
        {
            bFinished = false;
            FinishTime = 1e9f;
            FPlatformMisc::RequestExitWithStatus(false, Run.Failed == 0 ? 0 : 1);
        }
        return;
    }
    const FName Scene = VordelTutorialTravel::GetSceneOption(this);
    // Phase 2 is set when the void's exit opens. Once the scene option names something else, the
    // travel itself is judged, and this must not depend on the next scene having this pawn or game
    // mode.
    if (Run.Phase == 2 && Scene != VordelScenes::Void)
    {
        CheckHandOff();
        return;
    }
    auto* Mode = GetWorld() ? GetWorld()->GetAuthGameMode<AVordelGameMode>() : nullptr;
    if (!Player || !Mode)
    {
        // A world may take a while to get its pawn and mode, so their absence becomes a failure
        // only after 12 seconds of world time.
        if (Now() > 12.f)
        {
            Check(false, "setup", "no player pawn or game mode");
            WriteResults();
        }
        return;
    }
    // The net under all waits that have no limit of their own: a step that hangs for over 30
    // seconds is reported with its sub-step and position, and the run ends. RunStation moves
    // StepStart at each station, so every station gets the full time.
    if (StepTime() > 30.f)
    {
        Check(false, Str::Printf("step %d timed out", Step),
              Str::Printf("sub-step %d, pawn at %s", SubStep, Player->GetActorLocation().ToString().c_str()));
        StopMove(Player);
        WriteResults();
        return;
    }
    if (auto* Void = Cast<AVordelVoidScene>(Mode->ActiveScene.Get()))
    {
        TickVoid(Player, Void);
    }
    else if (auto* Tutorial = Cast<AVordelTutorialScene>(Mode->ActiveScene.Get()))
    {
        TickTutorial(Player, Tutorial);
    }
    else if (auto* Dream = Cast<AVordelDreamScene>(Mode->ActiveScene.Get()))
    {
        TickDream(Player, Dream);
    }
    else
    {
        CheckHandOff();
    }
}

// Judges a scene that none of the handlers take, after 1.5 seconds. In phase 2 it passes on the
// Boss or Breakout scene; in any other phase the run began in the wrong place and fails. Either
// way the run ends here.
void AVordelTutorialTest::CheckHandOff()
{
    if (StepTime() < 1.5f)
    {
        return;
    }
    const FName Scene = VordelTutorialTravel::GetSceneOption(this);
    if (FVordelTutorialTestRun::Get().Phase == 2)
    {
        Check(Scene == VordelScenes::Boss || Scene == VordelScenes::Breakout,
              "the void's exit door leads on to the breakout and the fight", Scene.ToString());
    }
    else
    {
        Check(false, "test must start on the Tutorial or Void scene", Scene.ToString());
    }
    WriteResults();
}

// Visits the station given by Index: walk and settle, hold the aim, check and take the picture,
// pause, then go on to the next. It returns true once, after the sixth station, and false in all
// other frames, so the caller's checks run a single time.
bool AVordelTutorialTest::RunStation(AVordelPlayerCharacter* Player, AVordelVoidScene* Scene)
{
    FVector Walk, Look;
    float Wait = 0.7f;
    const char* Shot = "";
    // The last station uses this pointer without a test. That holds because TickVoid ends the run
    // when there are fewer than two mirrors, so TickVoid must keep that test ahead of this call.
    const AVordelPropMirror* Mirror = Scene->Mirrors.size() > 1 ? Scene->Mirrors[1].Get() : nullptr;
    switch (Index)
    {
    case 0:
        Walk = Scene->NurserySpot + FVector(150, 95, 0);
        Look = Scene->NurserySpot + FVector(-24, 0, 76);
        Wait = 0.25f;
        Shot = "void_03b_child_in_the_cradle";
        break;
    case 1:
        Walk = Scene->DinnerSpot + FVector(250, 150, 0);
        Look = Scene->DinnerSpot + FVector(0, 0, 112);
        Shot = "void_04_mother_at_the_dinner_table";
        break;
    case 2:
        Walk = Scene->DinnerSpot + FVector(0, 300, 0);
        Look = Scene->DinnerSpot + FVector(0, 0, 80);
        Shot = "void_04b_mother_seated_from_the_side";
        break;
    case 3:
        Walk = TowardFarWall(Scene->ClockSpot, 400);
        Look = Scene->ClockSpot + FVector(0, 0, 170);
        Shot = "void_05_clocks_with_no_hands";
        break;
    case 4:
        Walk = TowardFarWall(Scene->CageSpot, 300);
        Look = Scene->CageSpot + FVector(0, 0, 170);
        Shot = "void_06_flower_in_a_cage";
        break;
    default:
        // Stands 290 cm in front of the mirror and 25 cm to the side, at yaw plus 90, so the view
        // meets the glass at a slight angle. For a mirror facing +X at the origin that is (290,
        // 25).
        Walk = Mirror->GetActorLocation() + Mirror->GetActorForwardVector() * 290 +
               FRotator(0, Mirror->GetActorRotation().Yaw + 90, 0).Vector() * 25;
        Look = Mirror->GetGlassCenter();
        Shot = "void_07_mirror_dressed_as_an_exit";
        break;
    }
    if (SubStep == 0)
    {
        SteerTo(Player, Walk, 600);
        AimAt(Player, Look, 3);
        if (IsSettledAt(Player, Walk, 35))
        {
            StopMove(Player);
            SetSubStep(1);
        }
        return false;
    }
    if (SubStep == 1)
    {
        const bool bOnTarget = AimAt(Player, Look, 2);
        // The cradle picture waits for the child's mouth to be at least 0.75 open, but no longer
        // than 5 seconds, so a mouth that stays shut cannot block the walk. The other stations
        // just wait out their time.
        const bool bWaited = Index == 0
                                 ? SubTime() >= 0.25f && (Scene->ChildMouthOpen >= 0.75f || SubTime() >= 5.f)
                                 : SubTime() >= Wait;
        if (!bOnTarget || !bWaited)
        {
            return false;
        }
        if (Index == 0)
        {
            Check(Scene->ChildLineCount >= 1, "the child in the cradle speaks as the player comes near");
            Check(Scene->ChildMouthPeak > 0.f, "the child's mouth moves while her line is up",
                  Str::Printf("widest %.2f", Scene->ChildMouthPeak));
        }
        else if (Index == 1)
        {
            Check(Scene->MotherLineCount >= 1, "the mother speaks as the player walks by");
        }
        else if (Index == 2)
        {
            Check(Scene->bMotherSeated, "the mother sits on her chair (her hips on its seat)");
        }
        else if (Index == 3)
        {
            // The swing is near 1 or -1 at the ends of the pendulum's path and near 0 in the
            // middle. A last tick at -0.98 passes and one at 0.90 fails. At least one tick must
            // have happened, or the stored swing says nothing.
            Check(Scene->TickPendulum && Scene->ClockTicks > 0 && std::abs(Scene->LastTickSwing) > 0.97f,
                  "one hanging clock swings in time with the ticks (each tick at the end of a swing)",
                  Str::Printf("%d ticks, swing at the last tick %.3f", Scene->ClockTicks,
                              Scene->LastTickSwing));
        }
        TakeShot(Shot);
        SetSubStep(2);
        return false;
    }
    // The pawn and the view are left still for 0.4 seconds, so the picture just asked for is not
    // spoiled by the turn to the next station.
    if (SubTime() < 0.4f)
    {
        return false;
    }
    ++Index;
    SetSubStep(0);
    StepStart = Now();
    return Index > 5;
}

void AVordelTutorialTest::TickVoid(AVordelPlayerCharacter* Player, AVordelVoidScene* Scene)
{
    FVordelTutorialTestRun& Run = FVordelTutorialTestRun::Get();
    AVordelBoss* Dummy = Scene->Dummy.Get();
    AVordelPropCrab* Crab = Scene->Crab.Get();
    AVordelPropDoor* Door = Scene->ExitDoor.Get();
    AVordelPropDispenser* Machine = Scene->Dispenser.Get();
    AVordelPropWater* Pit = Scene->Pit.Get();
    // All later steps use these actors without testing them again, so a scene that lacks one ends
    // the run at once.
    if (!Dummy || !Crab || !Door || !Machine || Scene->Mirrors.size() < 2 || !Pit)
    {
        Check(false, "void scene is complete", "dummy, crab, exit, dispenser, mirror or pit missing");
        WriteResults();
        return;
    }
    if (Step > 7)
    {
        WriteResults();
        return;
    }
    UCombatComponent* Combat = Player->Combat.Get();
    switch (Step)
    {
    case 0:
    {
        if (StepTime() < 2.5f)
        {
            return;
        }
        // Reaching this scene in phase 1 is the proof, so the check is a plain pass. A run that
        // starts in the void has another phase and does not get this line.
        if (Run.Phase == 1)
        {
            Check(true, "the end of the tutorial (its door, or the dream's mirror) leads to the Void scene");
        }
        Check(Player->Reality && Player->Reality->GetMode() == ERealityMode::FirstPerson3D,
              "the void starts in 3D");
        Check(OnGround(Player), "pawn stands on the void floor");
        Check(!TActorIterator<ADirectionalLight>(GetWorld()) && !TActorIterator<ASkyLight>(GetWorld()) &&
                  !TActorIterator<ASkyAtmosphere>(GetWorld()),
              "the void has no sun, sky light or sky");
        Check(Dummy->bHarmless, "the parry dummy is harmless");
        Check(Scene->KeySign.Get() != nullptr, "a sign near the start shows the view key (V: first person)");
        Check(!Crab->HasAppeared(), "the crab is not there at first");
        TakeShot("void_01_arrival");
        NextStep();
        return;
    }
    case 1:
    {
        if (SubStep == 0)
        {
            // The spot is worked out once, 250 cm from the dummy on the player's side, and stored.
            // Worked out anew each frame it would shift with the walking pawn.
            const FVector Away = (Player->GetActorLocation() - Dummy->GetActorLocation()).GetSafeNormal2D();
            SavedLocation = Dummy->GetActorLocation() + Away * 250;
            SavedLocation.Z = Player->GetActorLocation().Z;
            SetSubStep(1);
        }
        else if (SubStep == 1)
        {
            SteerTo(Player, SavedLocation, 600);
            const bool bOnTarget = AimAt(Player, Dummy->GetActorLocation(), 3);
            if (IsSettledAt(Player, SavedLocation, 30) && bOnTarget)
            {
                StopMove(Player);
                SavedHealth = Health(Player);
                SetSubStep(2);
            }
        }
        else if (SubStep == 2)
        {
            AimAt(Player, Dummy->GetActorLocation(), 3);
            const bool bWindup = Dummy->GetState() == EBossState::Windup;
            // Outside a windup the time is -1, which fails both range tests below, so neither the
            // picture nor the parry can be set off by a stale value.
            const float ToHit = bWindup ? Dummy->GetSecondsToFirstHit() : -1.f;
            if (SubTime() < 0.4f)
            {
                return;
            }
            if (!bShotTaken && bWindup && ToHit >= 0.f && ToHit <= 0.3f)
            {
                bShotTaken = true;
                TakeShot("void_02_dummy_winds_up");
            }
            // The parry is pressed with at most 0.07 seconds left before the hit. At 30 frames a
            // second a frame takes 0.033 seconds, so at least one falls in this window. If a long
            // frame skips it, the sub-step simply stays and waits for the next attack.
            if (bWindup && Dummy->GetCurrentAttack().Parryable && ToHit >= 0.f && ToHit <= 0.07f)
            {
                Player->InputParry();
                StampTime = Now();
                SetSubStep(3);
            }
        }
        else if (SubStep == 3)
        {
            // Only an outcome from this parry counts: it must come from the dummy and be no older
            // than the press, with a millisecond of slack for rounding. An outcome left from an
            // earlier attack is passed over.
            if (Combat && Combat->GetLastOutcomeTime() >= StampTime - 1e-3f &&
                Combat->GetLastAttacker() == Dummy)
            {
                const int32 Word = static_cast<int32>(Combat->GetLastOutcome());
                Check(Combat->GetLastOutcome() == EDefenseOutcome::Perfect,
                      "a parry just before impact is a perfect parry on the void dummy",
                      Str::Printf("%s, attack %s", Word >= 0 && Word < 5 ? OutcomeWords[Word] : "",
                                  Dummy->GetCurrentAttack().AttackID.c_str()));
                Check(Dummy->GetState() == EBossState::Staggered, "the dummy staggers after a perfect parry");
                // Practically a test for equality. Floats near 100 are about 0.000008 apart, so
                // even the smallest change in health there is far larger than this limit.
                Check(std::abs(Health(Player) - SavedHealth) <= 1e-8f,
                      "practising on the dummy costs no health");
                Combat->EndGuard();
                SetSubStep(4);
            }
        }
        else if (SubTime() >= 0.35f)
        {
            TakeShot("void_02_parry_on_the_dummy");
            NextStep();
        }
        return;
    }
    case 2:
    {
        const FVector Spot = Machine->GetActorLocation() + Machine->GetActorForwardVector() * 150;
        const FVector Target(Spot.X, Spot.Y, Player->GetActorLocation().Z);
        if (SubStep == 0)
        {
            if (StepTime() < 0.6f)
            {
                return;
            }
            SteerTo(Player, Target, 600);
            const bool bOnTarget = AimAt(Player, Machine->GetActorLocation() + FVector(0, 0, 100), 3);
            // Walking up to its front gives an item by itself; the strike waits out the machine's cooldown.
            const bool bReady = Now() - Machine->GetLastItemTime() >= Machine->CooldownSeconds;
            if (IsSettledAt(Player, Target, 28) && bOnTarget && bReady)
            {
                StopMove(Player);
                // The counts are read in the same frame, before the attack, so an item given
                // earlier for walking up is not taken for the strike's.
                SavedCount = Machine->GetGivenCount();
                SavedHealth = Health(Player);
                Player->InputAttack();
                SetSubStep(1);
            }
        }
        else if (SubStep == 1)
        {
            // The wait ends on any rise, but the check wants exactly one more: from 3, a count of
            // 4 passes and 5 fails. No item within 2 seconds is a failure too, and the walk goes
            // on with the next step.
            if (Machine->GetGivenCount() > SavedCount)
            {
                Check(Machine->GetGivenCount() == SavedCount + 1, "striking the machine gives one item",
                      Str::Printf("%d -> %d", SavedCount, Machine->GetGivenCount()));
                SetSubStep(2);
            }
            else if (SubTime() > 2.f)
            {
                Check(false, "striking the machine gives one item");
                NextStep();
            }
        }
        else if (SubTime() >= 1.f)
        {
            // From one second after the item the view turns to where it landed, and the picture
            // follows at 1.5 seconds at the earliest. AimAt stands first in the condition so that
            // it runs while the time is still short.
            if (AimAt(Player, Machine->GetLastLanding() + FVector(0, 0, 30), 2) && SubTime() >= 1.5f)
            {
                Check(std::abs(Health(Player) - SavedHealth) <= 1e-8f, "the machine's items are harmless");
                TakeShot("void_03_machine_gave_an_item");
                NextStep();
            }
        }
        return;
    }
    case 3:
        if (RunStation(Player, Scene))
        {
            // Checked after the whole tour and before any approach, so a crab that has carried
            // someone by now did it unasked.
            Check(Crab->GetCarryCount() == 0 && Crab->GetState() == EVordelCrabState::Idle,
                  "the crab leaves the player alone until approached");
            const int32 Pictures = Scene->Dressing ? Num(Scene->Dressing->FramePictures) : 0;
            Check(Scene->Dressing && Pictures >= 1,
                  "the hanging frames have pictures loaded from Content/UI/VoidFrames",
                  Str::Printf("%d pictures", Pictures));
            NextStep();
        }
        return;
    case 4:
    {
        const double Z = Player->GetActorLocation().Z;
        // The route keeps to X=-650: A brings the pawn onto the line, B to the near edge, and C
        // lies across the gap, so walking to C leads into it. The sub-steps run in the order 0, 3,
        // 1, 2.
        const FVector A(-650, -400, Z), B(-650, 380, Z), C(-650, 1100, Z);
        AimAt(Player, FVector(-650, 2400, 120), 3);
        if (SubStep == 0)
        {
            // These are read again each frame until A is reached, so they hold the state just
            // before the walk to the edge.
            SavedPitCount = Pit->GetReturnCount();
            const UVordelRealityCrack* Crack = UVordelRealityCrack::Get(this);
            SavedCrackCount = Crack ? Crack->SpawnCount : 0;
            SavedHealth = Health(Player);
            SteerTo(Player, A, 600);
            if (FVector::Dist2D(Player->GetActorLocation(), A) < 80)
            {
                SetSubStep(3);
            }
        }
        else if (SubStep == 3)
        {
            SteerTo(Player, B, 600);
            if (IsNear(Player, B, 60))
            {
                SetSubStep(1);
            }
        }
        else if (SubStep == 1)
        {
            SteerTo(Player, C, 600);
            if (Pit->IsCatching())
            {
                StopMove(Player);
                bShotTaken = false;
                SetSubStep(2);
            }
            else if (SubTime() > 8.f)
            {
                StopMove(Player);
                Check(false, "falling into the void cracks the picture",
                      Player->GetActorLocation().ToString());
                NextStep();
            }
        }
        else if (SubStep == 2)
        {
            if (!bShotTaken && SubTime() >= 0.25f)
            {
                bShotTaken = true;
                const UVordelRealityCrack* Crack = UVordelRealityCrack::Get(this);
                // Without a crack object the count is -1, which can never exceed the saved one.
                // The check also asks that the crack is showing now, since a higher count alone
                // could come from one that is already gone.
                const int32 CrackCount = Crack ? Crack->SpawnCount : -1;
                Check(Crack && CrackCount > SavedCrackCount && Crack->IsShowing(),
                      "falling into the void cracks the picture",
                      Str::Printf("%d -> %d cracks", SavedCrackCount, CrackCount));
                if (GEngine)
                {
                    IFileManager::Get().MakeDirectory(GetAutoTestDir(), true);
                    GEngine->RequestScreenshot(
                        FPaths::Combine(GetAutoTestDir(), "void_07c_crack_after_falling_into_the_void.png"),
                        true);
                }
            }
            // A raised return count is not enough: the pawn must be back on the ground and 0.8
            // seconds must have passed, so the position is not read in mid-move.
            if (Pit->GetReturnCount() > SavedPitCount && OnGround(Player) && SubTime() >= 0.8f)
            {
                const FVector L = Player->GetActorLocation();
                Check(L.Y < 600 && L.Z > 0 && !Player->GetHeldBy(),
                      "after the fall into the void the player stands on the near side again", L.ToString());
                Check(std::abs(Health(Player) - SavedHealth) <= 1e-8f,
                      "falling into the void costs no health");
                // Stored anew so that the fall made here on purpose is not counted later. The ride
                // step compares with this value to show that the crab never dropped the player in
                // the gap.
                SavedPitCount = Pit->GetReturnCount();
                NextStep();
            }
            else if (SubTime() > 5.f)
            {
                Check(false, "after the fall into the void the player stands on the near side again",
                      Player->GetActorLocation().ToString());
                SavedPitCount = Pit->GetReturnCount();
                NextStep();
            }
        }
        return;
    }
    case 5:
    {
        const FVector Look = Crab->GetActorLocation() + FVector(0, 0, 300);
        // Shared by the two sub-steps in which the crab can turn up, so its waiting time is
        // checked in both cases.
        const auto Appeared = [&]
        {
            Check(Crab->GetAppearWait() >= Crab->AppearAfterSeconds,
                  "the crab appears only after its minute, once its place is out of view",
                  Str::Printf("appeared after %.1f s", Crab->GetAppearWait()));
            SetSubStep(2);
        };
        if (SubStep == 0)
        {
            const FVector Spot(Crab->GetActorLocation().X + 300, Crab->GetActorLocation().Y - 1000,
                               Player->GetActorLocation().Z);
            SteerTo(Player, Spot, 600);
            const bool bOnTarget = AimAt(Player, Look, 3);
            // The crab's place can be out of view during the walk, so it may already be there. The
            // watched-place check is then skipped. Otherwise the pawn watches until a second past
            // the crab's waiting time, and that must come within this step's 30 seconds.
            if (Crab->HasAppeared())
            {
                Appeared();
            }
            else if (IsSettledAt(Player, Spot, 40) && bOnTarget &&
                     Crab->GetAppearWait() >= Crab->AppearAfterSeconds + 1.f)
            {
                StopMove(Player);
                Check(!Crab->HasAppeared() && Crab->IsInCameraView(),
                      "while its place is watched the crab does not appear, even after its minute");
                TakeShot("void_07d_no_crab_while_its_place_is_watched");
                SetSubStep(1);
            }
        }
        else if (SubStep == 1)
        {
            // Looks toward -Y, while the crab's place lies on the +Y side of this spot, so the
            // place leaves the view and the crab is free to appear.
            AimAt(Player, Player->GetActorLocation() - FVector(0, 1000, 0), 3);
            if (Crab->HasAppeared())
            {
                Appeared();
            }
            else if (SubTime() > 5.f)
            {
                Check(false, "the crab appears only after its minute, once its place is out of view",
                      "looked away, and it never came");
                NextStep();
            }
        }
        else if (AimAt(Player, Look, 3) && SubTime() >= 0.6f)
        {
            Check(!Crab->IsHidden() && Crab->GetActorEnableCollision(),
                  "once there, the crab is seen and solid");
            TakeShot("void_07e_the_crab_is_suddenly_there");
            NextStep();
        }
        return;
    }
    case 6:
        StepRide(Player, Scene);
        return;
    default:
    {
        const FVector Spot = Door->GetActorLocation() + Door->GetActorForwardVector() * 140;
        const FVector Target(Spot.X, Spot.Y, Player->GetActorLocation().Z);
        if (SubStep == 0)
        {
            if (StepTime() < 0.8f)
            {
                return;
            }
            SteerTo(Player, Target, 600);
            const bool bOnTarget = AimAt(Player, Door->GetActorLocation() + FVector(0, 0, 175), 3);
            if (IsSettledAt(Player, Target, 22) && bOnTarget)
            {
                StopMove(Player);
                // Standing 140 cm in front must not open the door by itself, or the strike that
                // follows would prove nothing.
                Check(!Door->IsOpen(), "the exit stays shut until walked into or struck");
                TakeShot("void_10_at_the_exit");
                SetSubStep(1);
            }
        }
        else if (SubStep == 1)
        {
            if (SubTime() >= 0.5f)
            {
                Player->InputAttack();
                SetSubStep(2);
            }
        }
        else if (SubStep == 2)
        {
            if (Door->IsOpen())
            {
                Check(true, "striking the exit door opens it");
                // Must be set before the travel replaces this world. The next world's test actor
                // reads it to know that the void was finished; in another phase CheckHandOff would
                // report a wrong starting scene.
                Run.Phase = 2;
                SetSubStep(3);
            }
            else if (SubTime() > 2.f)
            {
                Check(false, "striking the exit door opens it", Player->GetActorLocation().ToString());
                WriteResults();
            }
        }
        else if (SubTime() > 4.f)
        {
            // Reached only when this world is still running 4 seconds after the door opened. A
            // travel that works replaces the world and this actor first.
            Check(false, "the open exit travels to the next scene");
            WriteResults();
        }
        return;
    }
    }
}

// Takes the player over the gap on the crab, with one fall on purpose. The sub-steps run 0 (walk
// near), 6 (stand and watch it wake), 7 (walk in), 1 (lifted), 2 (walk off its back), 3 (put
// back), 4 (wait for the crossing) and 5 (checks on the far side).
void AVordelTutorialTest::StepRide(AVordelPlayerCharacter* Player, AVordelVoidScene* Scene)
{
    AVordelPropCrab* Crab = Scene->Crab.Get();
    AVordelPropWater* Pit = Scene->Pit.Get();
    const FVector Look = Crab->GetActorLocation() + FVector(0, 0, 300);
    const FVector Approach(Crab->GetActorLocation().X, Crab->GetActorLocation().Y - 680,
                           Crab->GetActorLocation().Z);
    // The grab can come in any of the three approach sub-steps, so it is tested before their own
    // work. Health is read up to and including the frame of the grab, which makes it the baseline
    // for the whole ride.
    if (SubStep == 0 || SubStep == 6 || SubStep == 7)
    {
        SavedHealth = Health(Player);
        if (Player->GetHeldBy() == Crab)
        {
            StopMove(Player);
            Check(Crab->GetState() == EVordelCrabState::Lifting,
                  "walking up to the crab: it grabs the player");
            if (Player->Reality)
            {
                Player->Reality->bThirdPerson = true;
            }
            bShotTaken = false;
            SetSubStep(1);
            return;
        }
        if (SubStep == 0)
        {
            SteerTo(Player, Approach, 600);
            AimAt(Player, Look, 3);
            if (IsNear(Player, Approach, 60))
            {
                StopMove(Player);
                SetSubStep(6);
            }
        }
        else if (SubStep == 6)
        {
            if (AimAt(Player, Look, 3) && SubTime() >= 1.6f)
            {
                TakeShot("void_07b_the_crab_wakes");
                SetSubStep(7);
            }
        }
        else if (SubTime() >= 0.2f)
        {
            // The target is the crab itself, so the pawn keeps closing in until it is held. If the
            // crab never grabs, the step's time limit ends the run.
            SteerTo(Player, Crab->GetActorLocation(), 600);
            AimAt(Player, Look, 3);
        }
        return;
    }
    if (SubStep == 1)
    {
        if (!bShotTaken && Crab->GetState() == EVordelCrabState::Lifting && SubTime() >= 1.15f)
        {
            bShotTaken = true;
            TakeShot("void_08a_grabbed_by_the_crab");
        }
        if (Crab->GetState() == EVordelCrabState::Carrying && OnGround(Player))
        {
            const double Z = Player->GetActorLocation().Z;
            Check(Z > 400, "the crab puts the player on its back", Str::Printf("Z=%.0f", Z));
            Check(!Player->IsBusy() && !Player->GetHeldBy(), "the player stands free on the crab's back");
            Check(Crab->GetFallCount() == 0, "the claws leave the player standing on its back (no fall)",
                  Str::Printf("%d falls", Crab->GetFallCount()));
            const float Gap = FeetGap(Player);
            // The feet may sink up to 3 cm into the shell or float up to 8 cm above it. It is
            // measured while the crab moves, so a player who lags behind the shell's height is
            // noticed.
            Check(Crab->IsMoving() && Gap > -3.f && Gap < 8.f,
                  "the player's feet are on the crab's visible shell (it is moving)",
                  Str::Printf("gap %.1f cm", Gap));
            TakeShot("void_08_on_the_crabs_back");
            SavedCount = Crab->GetFallCount();
            SetSubStep(2);
        }
        return;
    }
    if (SubStep == 2)
    {
        if (SubTime() < 0.4f)
        {
            return;
        }
        // The target is 700 cm beside the crab's present position and moves along with it, so the
        // pawn keeps walking off its side however far the crab has gone.
        SteerTo(Player, Crab->GetActorLocation() + FVector(700, 0, 0), 600);
        if (Crab->GetFallCount() > SavedCount)
        {
            StopMove(Player);
            bShotTaken = bSecondFlag = false;
            SetSubStep(3);
        }
        else if (Crab->GetCarryCount() >= 1)
        {
            // The crossing ended before any fall, so there is nothing to wait for in sub-step 3.
            // The failure is recorded and the checks on the far side still run.
            Check(false, "falling off the crab cracks the picture and puts the player back",
                  "never fell before the crossing ended");
            SetSubStep(4);
        }
        return;
    }
    if (SubStep == 3)
    {
        if (!bShotTaken && SubTime() >= 0.2f)
        {
            bShotTaken = true;
            int32 Panes = 0;
            for (TActorIterator<AVordelPropBrokenGlass> It(GetWorld()); It; ++It)
            {
                ++Panes;
            }
            // Exactly one pane is wanted: none means the crack did not show, and two would mean
            // that one fall made it twice.
            Check(Panes == 1, "falling off the crab cracks the screen like glass");
            TakeShot("void_08b_crack_after_falling_off");
        }
        if (!bSecondFlag && SubTime() >= 0.55f)
        {
            bSecondFlag = true;
            TakeShot("void_08c_crack_from_the_crabs_back");
        }
        if (SubTime() >= 0.7f)
        {
            const double Z = Player->GetActorLocation().Z;
            const double Off = FVector::Dist2D(Player->GetActorLocation(), Crab->GetActorLocation());
            // Back on the shell means both high up, over 400, and within 200 cm of the crab's
            // middle. Height alone would also accept a player still in the air beside it.
            Check(Z > 400 && Off < 200, "falling off the crab cracks the picture and puts the player back",
                  Str::Printf("Z=%.0f, %.0f cm from its middle", Z, Off));
            SetSubStep(4);
        }
        return;
    }
    if (SubStep == 4)
    {
        if (Crab->GetCarryCount() == 1)
        {
            SetSubStep(5);
        }
        return;
    }
    // Also waits for the ground, so that the position, the hold and the lanterns are read after
    // the player has been set down.
    if (SubTime() < 0.6f || !OnGround(Player))
    {
        return;
    }
    const AVordelVoidDressing* Dressing = Scene->Dressing.Get();
    const int32 Lit = Dressing ? Dressing->CountLitLanterns() : 0;
    const int32 All = Dressing ? Num(Dressing->Lanterns) : 0;
    Check(Player->GetActorLocation().Y > 1700, "the crab sets the player down across the gap",
          Player->GetActorLocation().ToString());
    Check(Lit > 3, "lanterns of the trail light as the player reaches them",
          Str::Printf("%d of %d lit", Lit, All));
    // Compares with the health at the moment of the grab, so the lift, the fall and the way back
    // are all covered. Ghost health must be empty as well, because damage held there would not
    // show in SecureHP.
    Check(std::abs(Health(Player) - SavedHealth) <= 1e-8f &&
              (!Player->Health || Player->Health->GhostHP <= 0.f),
          "the crab never damages");
    Check(!Player->GetHeldBy() && !Player->IsBusy(), "control returns after the ride");
    Check(Pit->GetReturnCount() == SavedPitCount, "the ride never drops the player in the gap");
    TakeShot("void_09_set_down_on_the_far_side");
    if (Player->Reality)
    {
        // Takes back the third-person view set at the grab, since Tick resets the view only once
        // per world and the exit step aims in first person.
        Player->Reality->bThirdPerson = false;
    }
    NextStep();
}
