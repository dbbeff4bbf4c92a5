/*
 * Plays the dream level by itself through the player's own input calls and judges the outcome, or
 * tours a list of spots taking pictures. A world subsystem spawns the actor when the command line
 * asks for it and the world holds a dream scene. Tick then finds the scene and the player and
 * hands the frame to the phase machine (set-up, side route, Cut, depth route, back to the side,
 * mirror) or to the picture steps. Both routes share DriveRoute, which steers by clocks and
 * memories kept from earlier frames. Either kind of run ends through Finish.
 */
#include "Checks/VordelDreamTest.h"

#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Flow/VordelConsoleVariables.h"
#include "Framework/Engine.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelMovementProfile.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamJungle.h"
#include "Scenes/Dream/VordelDreamLeafCrab.h"
#include "Scenes/Dream/VordelDreamMirror.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "VordelCheck.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelDreamTest)
IMPLEMENT_CLASS(UVordelDreamTestSubsystem)

namespace
{
// Name becomes part of the picture's file name; Spot is the scene marker the player is placed at.
struct FShotPlace
{
    const char* Name;
    const char* Spot;
};
const FShotPlace ShotPlaces[] = {
    {"camp", "cliff"},          {"waterfall", "waterfall"}, {"sandbar", "crab"},
    {"sandbar_parry", "parry"}, {"boulder", "boulder"},     {"walljump", "walljump"},
    {"greenpath", "leafcrab"},  {"greenpath_rock", "rock"}, {"mirror", "mirror"},
};
// Must stay the last index of ShotPlaces (nine entries, so 8). A ShotIndex above it means the tour
// is over and the mirror pictures follow, so a larger number here would read past the table.
constexpr int32 LastShotIndex = 8;

// The actor's location is the middle of its capsule, so the scaled half height is taken off to get
// the Z of the soles.
float FeetHeight(const AVordelPlayerCharacter* Player)
{
    return static_cast<float>(Player->GetActorLocation().Z -
                              Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight());
}

// Puts a time value back to its start when the world clock is below it: a new world has begun.
void ResetIfAhead(float& Value, float Start, float Time)
{
    if (Time < Value)
    {
        Value = Start;
    }
}
} // namespace

// A function static, so the state outlives the check actor and its world. Times kept in it can
// therefore lie ahead of a new world's clock, and DriveRoute tests for that before it uses them.
FVordelDreamDriverState& FVordelDreamDriverState::Get()
{
    static FVordelDreamDriverState State;
    return State;
}

// One of the four switches is enough; without one the subsystem is not created and no check actor
// is spawned.
bool UVordelDreamTestSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const std::string& CommandLine = FCommandLine::Get();
    return (FParse::Param(CommandLine, "VordelDreamTest") || FParse::Param(CommandLine, "VordelDreamShots") ||
            FParse::Param(CommandLine, "VordelMirrorShots") ||
            FParse::Param(CommandLine, "VordelJungleShots")) &&
           UWorldSubsystem::ShouldCreateSubsystem(Outer);
}

void UVordelDreamTestSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    UWorldSubsystem::OnWorldBeginPlay(InWorld);
    // The iterator tests false when the world holds no dream scene, so other worlds get no check
    // actor even with the switch given.
    if (!TActorIterator<AVordelDreamScene>(&InWorld))
    {
        return;
    }
    if (AVordelDreamTest* Test =
            InWorld.SpawnActor<AVordelDreamTest>(FVector::ZeroVector, FRotator::ZeroRotator))
    {
        // -VordelMirrorShots takes only the mirror room's pictures, the tour's last part;
        // -VordelJungleShots goes on from them into the jungle the camera moment opened.
        Test->bJungleShots = FParse::Param(FCommandLine::Get(), "VordelJungleShots");
        // The jungle pictures begin where the mirror's end, so asking for them implies the mirror
        // run.
        const bool bMirrorOnly =
            Test->bJungleShots || FParse::Param(FCommandLine::Get(), "VordelMirrorShots");
        Test->bShots = bMirrorOnly || FParse::Param(FCommandLine::Get(), "VordelDreamShots");
        // Starting at 9, one past the last place, makes TickShots skip the tour and go straight to
        // TickMirrorShots.
        Test->ShotIndex = bMirrorOnly ? LastShotIndex + 1 : 0;
    }
}

AVordelDreamTest::AVordelDreamTest()
{
    PrimaryActorTick.bCanEverTick = true;
}

FVordelCheckReportStyle AVordelDreamTest::MakeStyle()
{
    FVordelCheckReportStyle Style;
    Style.LogTag = "VORDEL_DREAMTEST";
    Style.FailVerbosity = ELogVerbosity::Display;
    Style.Folder = "DreamTest";
    Style.FileName = "dream_results.txt";
    return Style;
}

// Two blanks part the fields, and an empty detail leaves no trailing blanks: a failed "back to 2D"
// without detail gives "FAIL  back to 2D".
std::string AVordelDreamTest::FormatLine(bool bPassed, const std::string& Text, const std::string& Detail)
{
    return Str::Printf("%s  %s%s%s", bPassed ? "PASS" : "FAIL", Text.c_str(), Detail.empty() ? "" : "  ",
                       Detail.c_str());
}

void AVordelDreamTest::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    Results.AddCheckLine(bPassed, FormatLine(bPassed, Text, Detail));
}

float AVordelDreamTest::Now() const
{
    return GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
}

// Starts a phase with a fresh clock and fresh progress. BestX must go back to -1: the side route
// ends at 3680 art pixels or more while the depth route is done at 3392, so with the old value
// kept, walking forward in depth would not count as progress and would be reported as stuck.
void AVordelDreamTest::SetPhase(uint8 NewPhase)
{
    Phase = NewPhase;
    BestX = -1.f;
    PhaseStartSeconds = LastProgressSeconds = Now();
    UE_LOG(LogVordel, Log, "Dream test: phase %d", Phase);
}

float AVordelDreamTest::GetPhaseSeconds() const
{
    return Now() - PhaseStartSeconds;
}

// World centimetres to map pixels, 4 cm to a pixel, with Y growing downwards from the scene's
// origin. Feet 640 cm right of the origin and 400 cm below it give (160, 100), which is tile 10,
// 6.25 at 16 pixels a tile.
FVector2D AVordelDreamTest::GetArtPixelPosition(const AVordelPlayerCharacter* Player)
{
    const FVector Origin = AVordelDreamScene::GetOrigin();
    return FVector2D((Player->GetActorLocation().X - Origin.X) * 0.25,
                     (Origin.Z - FeetHeight(Player)) * 0.25);
}

// In the depth view the route is walked with the second input component (forward), in the side
// view with the first. The depth route holds the view at yaw 0 so that forward keeps pointing
// along the route.
void AVordelDreamTest::SetMoveAxis(AVordelPlayerCharacter* Player, float Value, bool bDepth)
{
    Player->SetMoveInput(bDepth ? FVector2D(0, Value) : FVector2D(Value, 0));
}

// This asks the engine for a picture and returns, so callers let some time pass before they move
// the player on. Without an engine no picture is asked for.
void AVordelDreamTest::TakeShot(const std::string& Name)
{
    const std::string Folder = FPaths::ProjectSavedDir() + "DreamShots/";
    IFileManager::Get().MakeDirectory(Folder, true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(Folder + Name + ".png", false);
    }
}

// Can be called more than once; the first call counts. A check run writes its results and asks to
// exit with the report's status here, while a picture run just notes the time.
void AVordelDreamTest::Finish()
{
    if (bFinished)
    {
        return;
    }
    bFinished = true;
    FinishedSeconds = Now();
    // Leaving at once could lose the last picture asked for, so Tick ends a picture run 1.5 s
    // later.
    if (bShots)
    {
        return;
    }
    Results.Write(Str::Printf("RESULT: %d passed, %d failed", Results.NumPassed(), Results.NumFailed()));
    // A failed line or a result file that never reached the disk fails the run.
    FPlatformMisc::RequestExitWithStatus(false, Results.GetExitStatus());
}

void AVordelDreamTest::SetViewPitch(AVordelPlayerCharacter* Player, float Pitch) const
{
    SetView(Player, 0.f, Pitch);
}

// Turns the view by writing the controller's rotation directly, then tells the reality component
// that a look took place. Without a controller the view stays as it is.
void AVordelDreamTest::SetView(AVordelPlayerCharacter* Player, float Yaw, float Pitch) const
{
    if (AController* Controller = Player->GetController())
    {
        Controller->SetControlRotation(FRotator(Pitch, Yaw, 0));
    }
    if (Player->Reality)
    {
        Player->Reality->NoteLookInput();
    }
}

void AVordelDreamTest::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (bFinished)
    {
        if (Now() - FinishedSeconds > 1.5f)
        {
            FPlatformMisc::RequestExit(false);
        }
        return;
    }
    // Nothing runs until a scene is found, and a scene that has gone is looked for again. With
    // several in the world the last one iterated is kept.
    if (!Scene.IsValid())
    {
        for (TActorIterator<AVordelDreamScene> It(GetWorld()); It; ++It)
        {
            Scene = *It;
        }
        if (!Scene.IsValid())
        {
            return;
        }
    }
    // The player may come later than this actor, so the frame is skipped until the player is there
    // and has begun play.
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player || !Player->HasActorBegunPlay())
    {
        return;
    }
    // The steps below use parts such as Reality without a null test, so a missing one ends the run
    // here as a failed "setup" line.
    const std::string Missing = AVordelCheck::DescribeMissingPlayerParts(*Player);
    if (!Missing.empty())
    {
        Check(false, "setup", Missing);
        Finish();
        return;
    }
    if (bShots)
    {
        TickShots(Player);
        return;
    }
    const float Time = Now();
    // The movement keeps its asked speed against a wall, so the speed the driver reads is the one
    // the player actually covered since the last frame.
    const double X = Player->GetActorLocation().X;
    // The first frame has no earlier X and a zero step cannot be divided by, so both give 0.
    // Moving 10 cm in 0.02 s reads as 500 cm/s. TickMirror and DriveRoute use this value to tell
    // that the player is held up.
    WalkedSpeedX = DeltaSeconds > 0.f && bHasLastX ? (X - LastX) / DeltaSeconds : 0.0;
    LastX = X;
    bHasLastX = true;
    const FVector2D Pixel = GetArtPixelPosition(Player);
    // Progress means more than one tile (16 pixels) beyond the best X so far, so shuffling on the
    // spot does not renew the clock: with BestX at 100, 110 does not count and 117 does. Feet
    // above the map's top edge count as well, whatever X is.
    if (Pixel.X > BestX + 16.f || Pixel.Y < 0.0)
    {
        LastProgressSeconds = Time;
        BestX = static_cast<float>(Pixel.X);
    }
    // Sections are noted in the side route alone, once per id. The range takes in X0 and leaves
    // out X1: tiles 10 to 20 cover pixels from 160 up to but not including 320, so neighbours do
    // not overlap.
    for (const FVordelDreamSection& Section : Scene->GetLevel().Sections)
    {
        if (16.0 * Section.X0 <= Pixel.X && 16.0 * Section.X1 > Pixel.X && Phase == 1 &&
            !ReachedSections.count(Section.Id.ToString()))
        {
            ReachedSections.insert(Section.Id.ToString());
            Results.AddInfo(Str::Printf("      reached %s at %.1fs", Section.Id.ToString().c_str(),
                                        Time - PhaseStartSeconds));
        }
    }
    // The Tick functions move Phase on through SetPhase, so a change takes effect in the next
    // frame. Phase 5 is the mirror.
    switch (Phase)
    {
    case 0:
        TickSetUp(Player);
        break;
    case 1:
        TickSideRoute(Player, Pixel, Time);
        break;
    case 2:
        TickCut(Player);
        break;
    case 3:
        TickDepthRoute(Player, Pixel, Time);
        break;
    case 4:
        TickBackToSide(Player);
        break;
    default:
        TickMirror(Player, Time);
        break;
    }
}

// Runs over several frames: it asks for the Classic2D profile, waits until the player's component
// reports it applied, and then makes the static checks once and starts the side route.
void AVordelDreamTest::TickSetUp(AVordelPlayerCharacter* Player)
{
    if (UVordelMovementProfile::GetProfileName() != FName("Classic2D"))
    {
        // The saved settings set the profile as the console does; the check's choice must outrank them.
        VordelCVars::MovementProfile->Set(0, ECVF_SetByConsole);
        return;
    }
    const UVordelMovementProfile* Profile = Player->FindComponentByClass<UVordelMovementProfile>();
    // A player without the component falls through on purpose of the test: the check below then
    // fails, where waiting would go on without end.
    if (Profile && Profile->GetAppliedProfileName() != FName("Classic2D"))
    {
        return;
    }
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    Check(Profile != nullptr, "movement profile Classic2D on the player",
          Str::Printf("run %.0f, jump %.0f", Movement->MaxWalkSpeed, Movement->JumpZVelocity));
    const FVordelDreamLevel& Level = Scene->GetLevel();
    Check(Scene->IsLevelLoaded(), "dream level loaded",
          Str::Printf("%d x %d tiles", Level.MapWidth, Level.MapHeight));
    const int32 Blocks = static_cast<int32>(Scene->GetBlocks().size());
    // A range and not an exact number, so the map can change a little without failing the check;
    // one block per solid tile would go past the upper bound on a large map.
    Check(Blocks >= 21 && Blocks <= 399, "solid grid merged into few blocks",
          Str::Printf("%d blocks", Blocks));
    // Objects without a spawner count too: the check is that all 18 were offered, not that all
    // were spawned.
    Check(
        Scene->GetSpawnedCount() + Scene->GetSkippedCount() == 18, "every map object offered to the spawners",
        Str::Printf("%d spawned, %d without a spawner", Scene->GetSpawnedCount(), Scene->GetSkippedCount()));
    const URealityComponent* Reality = Player->Reality;
    // 480 art pixels are 1920 cm, so half the view is 960 cm wide, and the distance is that over
    // the tangent of half the field of view. At 90 degrees this gives 960 cm, at 60 degrees about
    // 1663 cm; 1 cm of difference is let through.
    const double Wanted = 960.0 / std::tan(FMath::DegreesToRadians(Reality->SideFOV) * 0.5);
    Check(std::abs(Reality->SideDistance - Wanted) <= 1.0, "side view frames 480 art pixels",
          Str::Printf("distance %.0f, fov %.2f", Reality->SideDistance, Reality->SideFOV));
    SetPhase(1);
}

// Drives one frame, then looks whether the player has come to pixel 3680 (tile 230) or has made no
// progress for StuckSeconds. Being stuck here ends the whole run, unlike in the depth route.
void AVordelDreamTest::TickSideRoute(AVordelPlayerCharacter* Player, const FVector2D& Pixel, float Time)
{
    DriveRoute(Player, false);
    if (Pixel.X >= 3680.0)
    {
        // DriveRoute has just set this frame's walk input, so the stop has to come after it.
        Player->SetMoveInput(FVector2D::ZeroVector);
        Check(true, "2D: camp to the mirror", Str::Printf("%.1fs", GetPhaseSeconds()));
        const size_t Sections = Scene->GetLevel().Sections.size();
        // ReachedSections holds distinct ids while Sections is a plain count, so two sections
        // sharing an id would make this check fail.
        Check(ReachedSections.size() == Sections, "2D: every section reached",
              Str::Printf("%d of %d", static_cast<int32>(ReachedSections.size()),
                          static_cast<int32>(Sections)));
        const FName Checkpoint = Scene->GetCurrentCheckpointName();
        Check(Checkpoint == FName("mirror"), "2D: checkpoints passed up to the mirror",
              Checkpoint.ToString());
        Check(Scene->CountSaidSigns() >= 8, "2D: lesson signs said on the way",
              Str::Printf("%d signs", Scene->CountSaidSigns()));
        bool bRanged = false;
        for (const FVordelDreamSign& Sign : Scene->GetLevel().Signs)
        {
            if (Sign.Id == FName("ranged"))
            {
                // A full gauge at the end proves the fill, but DriveRoute may have spent it on the
                // way, so a super it used counts as well. If no sign has this id, bRanged stays
                // false and the check fails.
                bRanged = Sign.bTriggered &&
                          (Player->GetSuperGauge() >= 0.99f || FVordelDreamDriverState::Get().bSuperUsed);
                break;
            }
        }
        Check(bRanged, "2D: the boulder's sign filled the super gauge (and the light broke the boulder)");
        TakeShot("test_2d_end");
        SetPhase(2);
    }
    else if (Time - LastProgressSeconds > StuckSeconds)
    {
        Check(false, "2D: camp to the mirror",
              Str::Printf("stuck at tile %.1f, %.1f", Pixel.X / 16.0, Pixel.Y / 16.0));
        TakeShot("test_2d_stuck");
        Finish();
    }
}

// For the first 0.2 s the player is put back at the shaft's marker in each frame so that he stands
// there at rest. From then until 1 s the Cut is asked for while no switch is running, and after 4
// s without the 3D view the run fails.
void AVordelDreamTest::TickCut(AVordelPlayerCharacter* Player)
{
    const float P = GetPhaseSeconds();
    if (P < 0.2f)
    {
        Player->PlaceAt(Scene->GetMarkerLocation("walljump"), 1.f);
    }
    else if (!Player->IsIn3D() && !Player->Reality->bSwitching && P < 1.f)
    {
        // Manual cuts stay enabled through the depth route, because TickBackToSide needs one more
        // to return to the side view.
        Player->bManualCutEnabled = true;
        Player->InputCut();
    }
    if (Player->IsIn3D() && !Player->Reality->bSwitching)
    {
        SetViewPitch(Player, -8.f);
        Check(true, "3D: Cut at the shaft");
        SetPhase(3);
    }
    else if (P > 4.f)
    {
        Check(false, "3D: Cut at the shaft", "no Cut");
        Finish();
    }
}

void AVordelDreamTest::TickDepthRoute(AVordelPlayerCharacter* Player, const FVector2D& Pixel, float Time)
{
    // The view is set before driving, in each frame, so forward input keeps leading along the
    // route.
    SetViewPitch(Player, -8.f);
    DriveRoute(Player, true);
    if (Pixel.X >= 3392.0)
    {
        Player->SetMoveInput(FVector2D::ZeroVector);
        Check(true, "3D: up the shaft and along the green path", Str::Printf("%.1fs", GetPhaseSeconds()));
        TakeShot("test_3d_end");
        SetPhase(4);
    }
    else if (Time - LastProgressSeconds > StuckSeconds)
    {
        // A stuck depth route is a failed line but not the end: the run still goes on to phase 4,
        // so the mirror gets its own verdict.
        Check(false, "3D: up the shaft and along the green path",
              Str::Printf("stuck at tile %.1f, %.1f", Pixel.X / 16.0, Pixel.Y / 16.0));
        TakeShot("test_3d_stuck");
        SetPhase(4);
    }
}

void AVordelDreamTest::TickBackToSide(AVordelPlayerCharacter* Player)
{
    const float P = GetPhaseSeconds();
    if (Player->IsIn3D() && !Player->Reality->bSwitching)
    {
        Player->InputCut();
    }
    // Waits for the switch to be over and at least 0.5 s to have passed, then puts the player 64
    // cm (16 art pixels) before the marker, so the mirror phase begins with a short walk. Manual
    // cuts are switched off again here.
    if (!Player->IsIn3D() && !Player->Reality->bSwitching && P > 0.5f)
    {
        Player->PlaceAt(Scene->GetMarkerLocation("mirror_near") - FVector(64, 0, 0), 1.f);
        Player->bManualCutEnabled = false;
        SetPhase(5);
    }
    else if (P > 5.f)
    {
        Check(false, "back to 2D");
        Finish();
    }
}

void AVordelDreamTest::TickMirror(AVordelPlayerCharacter* Player, float Time)
{
    const float P = GetPhaseSeconds();
    // The mirror room is struck from within a sword's reach of its glass; the scene's own pane, the
    // fallback, where the walk stops at it.
    const AVordelDreamMirror* Mirror = nullptr;
    for (TActorIterator<AVordelDreamMirror> It(GetWorld()); It; ++It)
    {
        Mirror = *It;
    }
    const bool bInReach = Mirror && Mirror->GetActorLocation().X - Player->GetActorLocation().X < 110.0;
    bool bSwing = false;
    // Three ways to know the walk is over: the mirror is within 110 cm, something solid is ahead,
    // or the player hardly moves. The first second is left out of the speed test because he starts
    // from rest. Once he has stopped, the low speed keeps him standing and striking.
    if (bInReach || IsWallAhead(Player, 1.f) || (WalkedSpeedX < 5.0 && P > 1.f))
    {
        bSwing = true;
        Player->SetMoveInput(FVector2D::ZeroVector);
    }
    else
    {
        Player->SetMoveInput(FVector2D(1, 0));
    }
    const FVector Velocity = Player->GetCharacterMovement()->Velocity;
    // Strikes wait until he stands nearly still (25 is 5 cm/s squared) and come more than 0.5 s
    // apart. Six at most leaves room for misses, since three hits are needed.
    if (bSwing && Velocity.X * Velocity.X + Velocity.Y * Velocity.Y < 25.0 &&
        Time - LastSwingSeconds > 0.5f && Swings < 6)
    {
        Player->InputAttack();
        ++Swings;
        LastSwingSeconds = Time;
    }
    // The check stops once the camera moment has handed the view over the shoulder: the walk to the
    // jungle's door is the tutorial check's.
    const bool bAfterMoment = Mirror && Mirror->GetPhase() >= EVordelMirrorPhase::AtDoor;
    if (bAfterMoment || Scene->IsLeaving())
    {
        Check(Scene->GetMirrorHits() >= 3 && Player->IsIn3D(),
              "mirror: three strikes, the fall and the quarter turn open the third dimension",
              Str::Printf("%d hits, %.1fs", Scene->GetMirrorHits(), P));
        Check(Player->IsIn3D() && !Player->Reality->bSwitching,
              "mirror: after the camera moment the view stays in 3D as the scene set it");
        TakeShot("test_camera_moment_3d");
        Finish();
    }
    else if (P > 25.f)
    {
        // Hits and strikes are both given to tell the cases apart: "0 hits after 6 strikes" means
        // the blows missed, "0 hits after 0 strikes" that the player did not come to strike.
        Check(false, "mirror: three strikes, the fall and the quarter turn open the third dimension",
              Str::Printf("%d hits after %d strikes", Scene->GetMirrorHits(), Swings));
        Finish();
    }
}

// Restarts the clock that the waits in the picture steps are measured from, so a step must be
// changed through here and not by writing ShotStep.
void AVordelDreamTest::SetShotStep(int32 Step)
{
    ShotStep = Step;
    ShotStepSeconds = Now();
}

void AVordelDreamTest::TickShots(AVordelPlayerCharacter* Player)
{
    const float Time = Now();
    const float S = Time - ShotStepSeconds;
    // Tested before ShotIndex, which is still past the tour while the jungle pictures run; the
    // other way round they would be sent to the mirror steps.
    if (ShotStep >= 100)
    {
        TickJungleShots(Player);
        return;
    }
    if (ShotIndex > LastShotIndex)
    {
        TickMirrorShots(Player);
        return;
    }
    const FShotPlace& Place = ShotPlaces[ShotIndex];
    URealityComponent* Reality = Player->Reality;
    switch (ShotStep)
    {
    case 0:
        if (Time < 1.f)
        {
            return;
        }
        // The place before leaves the view in 3D, so it is cut back first, and the player is
        // placed once the side view has settled.
        if (Player->IsIn3D())
        {
            if (!Reality->bSwitching)
            {
                Player->InputCut();
            }
            return;
        }
        if (Reality->bSwitching)
        {
            return;
        }
        Player->SetMoveInput(FVector2D::ZeroVector);
        Player->PlaceAt(Scene->GetMarkerLocation(Place.Spot), 1.f);
        SetShotStep(1);
        break;
    case 1:
        if (S > 1.4f)
        {
            // The index keeps the files in tour order, as in "04_boulder_2d".
            TakeShot(Str::Printf("%02d_%s_2d", ShotIndex, Place.Name));
            SetShotStep(2);
        }
        break;
    case 2:
        if (S > 0.3f)
        {
            Player->InputCut();
            SetShotStep(3);
        }
        break;
    case 3:
        // The first place also gives a picture from the middle of the Cut. The window from 0.25 to
        // 0.4 of the blend is wide enough not to fall between two frames, and frames that both hit
        // it use the same name.
        if (ShotIndex == 0 && Reality->bSwitching && Reality->GetBlend() > 0.25f &&
            Reality->GetBlend() < 0.4f)
        {
            TakeShot("cut_mid_camp");
        }
        if (Player->IsIn3D() && !Reality->bSwitching)
        {
            SetViewPitch(Player, -10.f);
            SetShotStep(4);
        }
        else if (S > 4.f)
        {
            // A Cut that has not come through within 4 s costs this place its 3D picture, and the
            // tour goes on with the next one.
            SetShotStep(5);
        }
        break;
    case 4:
        if (S > 0.8f)
        {
            TakeShot(Str::Printf("%02d_%s_3d", ShotIndex, Place.Name));
            SetShotStep(5);
        }
        break;
    default:
        // The pause lets the requested picture be taken before step 0 moves the player to the next
        // place.
        if (S > 0.4f)
        {
            ++ShotIndex;
            SetShotStep(0);
        }
        break;
    }
}

// Lets go before pressing, so that the press is a new one even when an earlier jump is still held.
// The release is left to DriveRoute, which does it once HoldSeconds have passed.
void AVordelDreamTest::Jump(AVordelPlayerCharacter* Player, float Time, float HoldSeconds)
{
    Player->InputJumpReleased();
    Player->InputJumpPressed();
    JumpReleaseSeconds = Time + HoldSeconds;
}

// Steers one frame of the route, for both views. The shaft comes first, then the leaf crab, and
// each returns early so that the plain walk below does not overwrite its input; what is left is
// walking forward and jumping at walls, pits and stalls.
void AVordelDreamTest::DriveRoute(AVordelPlayerCharacter* Player, bool bDepth)
{
    FVordelDreamDriverState& Driver = FVordelDreamDriverState::Get();
    const float T = Now();
    const FVector2D Pixel = GetArtPixelPosition(Player);
    const double Px = Pixel.X;
    const double Fy = Pixel.Y;
    const int32 Column = static_cast<int32>(std::floor(Px / 16.0));
    // One pixel is taken off so that feet resting exactly on a tile's top edge count as being in
    // the tile above it: at 160 the row is 9, while the floor is row 10.
    const int32 Row = static_cast<int32>(std::floor((Fy - 1.0) / 16.0));
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    const bool bGrounded = Movement->IsMovingOnGround();

    // A negative value means no release is waiting.
    if (JumpReleaseSeconds > 0.f && T >= JumpReleaseSeconds)
    {
        Player->InputJumpReleased();
        JumpReleaseSeconds = -1.f;
    }

    // The wall-jump shaft: run in, jump from its floor, then kick from wall to wall.
    if (Column >= 143 && Column <= 149 && Fy > 372.0)
    {
        if (bGrounded)
        {
            // On the floor the first wall to go for is the right one. The jump waits for column
            // 145, so that he is well inside the shaft.
            WallDir = 1.f;
            SetMoveAxis(Player, 1.f, bDepth);
            if (T - LastJumpSeconds > 0.35f && Column >= 145)
            {
                LastJumpSeconds = T;
                Jump(Player, T, 0.4f);
            }
            return;
        }
        const int32 WallJumps = Player->GetWallJumpCount();
        // A clock below the stored time means a new world, and a smaller count means the player's
        // count has started over. Both memories are taken anew, or the next kick would not be
        // noticed.
        if (T < Driver.WallJumpSeconds || WallJumps < Driver.SeenWallJumps)
        {
            Driver.SeenWallJumps = WallJumps;
            Driver.WallJumpSeconds = -100.f;
        }
        else if (WallJumps > Driver.SeenWallJumps)
        {
            // The direction turns when the count has risen and not when jump is pressed, so a
            // press that gave no kick leaves him pushing at the same wall to try again.
            WallDir = -WallDir;
            WallTurnSeconds = T;
            Driver.SeenWallJumps = WallJumps;
        }
        SetMoveAxis(Player, WallDir, bDepth);
        // A kick needs a wall close ahead, 0.2 s since the last turn so that he has left the old
        // wall, 0.1 s since the last press, and an upward speed below 900, so the rise of the last
        // jump is not cut into.
        if (IsWallAhead(Player, WallDir) && T - WallTurnSeconds > 0.2f && T - Driver.WallJumpSeconds > 0.1f &&
            Movement->Velocity.Z < 900.0)
        {
            Driver.WallJumpSeconds = T;
            Jump(Player, T, 0.2f);
        }
        return;
    }

    // The leaf crab: stand before its wall and parry the claw at the end of the windup.
    if (T < Driver.LeafWaitStartSeconds)
    {
        Driver.LeafWaitStartSeconds = -1.f;
        Driver.bParryHeld = false;
    }
    TActorIterator<AVordelDreamLeafCrab> LeafIt(GetWorld());
    if (AVordelDreamLeafCrab* Leaf = LeafIt ? *LeafIt : nullptr)
    {
        if (Leaf->Block && !Leaf->IsFinished())
        {
            const FBox Bounds = Leaf->Block->GetWorldBounds();
            const double Face = Bounds.GetCenter().X - Bounds.GetExtent().X;
            // He stands 60 cm before the crab's near face, and the wait takes over from 120 cm
            // before it up to its middle. With the face at 10000 that is a stand at 9940 and a
            // zone from 9880.
            const double Stand = Face - 60.0;
            const double X = Player->GetActorLocation().X;
            if (X > Stand - 60.0 && X < Bounds.GetCenter().X)
            {
                if (Driver.LeafWaitStartSeconds < 0.f)
                {
                    Driver.LeafWaitStartSeconds = T;
                }
                // Within 8 cm of the stand no input is given, which keeps him from swaying back
                // and forth across it.
                SetMoveAxis(Player, X < Stand - 8.0 ? 1.f : X > Stand + 8.0 ? -1.f : 0.f, bDepth);
                if (Driver.bParryHeld && Leaf->InState("Shed"))
                {
                    Player->InputParryReleased();
                    Driver.bParryHeld = false;
                }
                // Pressed within the last 0.02 s of the windup or later, so a windup of 0.8 s is
                // parried from 0.78 s on. bParryHeld keeps it to one press until the crab reaches
                // "Shed".
                if (!Driver.bParryHeld && Leaf->InState("Windup") &&
                    Leaf->StateTime >= Leaf->WindupSeconds - 0.02f)
                {
                    Driver.bParryHeld = true;
                    Player->InputParry();
                }
                // Waiting on the spot would look like being stuck, so it counts as progress for 30
                // s. After that the clock runs on, and a crab that does not yield ends the route
                // as stuck.
                if (T - Driver.LeafWaitStartSeconds < 30.f)
                {
                    LastProgressSeconds = T;
                }
                return;
            }
        }
        else if (Driver.bParryHeld)
        {
            // The crab is done with while the parry is still held, so it is let go here before he
            // walks on.
            Player->InputParryReleased();
            Driver.bParryHeld = false;
        }
    }

    SetMoveAxis(Player, 1.f, bDepth);
    if (!bGrounded || T - LastJumpSeconds < 0.3f)
    {
        return;
    }
    // Looks at the next column at foot height and one tile above. At pixel 100 (column 6) the next
    // column starts at 112, 12 pixels off and under the limit of 14, so a solid tile there means
    // jump.
    const bool bWall = (Scene->IsSolidAt(Column + 1, Row) || Scene->IsSolidAt(Column + 1, Row - 1)) &&
                       16.0 * (Column + 1) - Px < 14.0;
    bool bPit = false;
    for (const FVordelDreamPit& Pit : Scene->GetLevel().Pits)
    {
        // From 12 pixels before the pit's left edge to 2 past it: a pit at 400 makes him jump
        // between 388 and 402.
        bPit = bPit || (Px > Pit.Box.Min.X - 12.0 && Px < Pit.Box.Min.X + 2.0);
    }
    // Catches obstacles that neither the tile grid nor the pit list tells of.
    const bool bStalled = WalkedSpeedX < 30.0 && T - LastProgressSeconds > 0.6f;
    // A time of 80 left by an earlier world would block the super for over a minute in a new one
    // at 3 s; put back to -100, it passes the 1.5 s test at once.
    ResetIfAhead(Driver.SuperSeconds, -100.f, T);
    // The super is tried before a jump, since what holds him up may have to be broken. It returns
    // so that both are not pressed in one frame.
    if (bStalled && !bDepth && Player->GetSuperGauge() >= 0.99f && T - Driver.SuperSeconds > 1.5f)
    {
        Driver.SuperSeconds = T;
        Player->InputSuper();
        Driver.bSuperUsed = true;
        return;
    }
    if (bWall || bPit || bStalled)
    {
        LastJumpSeconds = T;
        Jump(Player, T, 0.45f);
    }
}

bool AVordelDreamTest::IsWallAhead(const AVordelPlayerCharacter* Player, float Direction) const
{
    const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
    const FVector Scale = Player->GetActorScale3D();
    // The swept capsule is 2 cm narrower and 12 cm shorter at each end than the real one, so the
    // floor underfoot or a wall already touched does not spoil the sweep. Moving it 14 cm finds
    // walls up to about 12 cm from the player's side.
    const float Radius =
        Capsule->GetUnscaledCapsuleRadius() * static_cast<float>(FMath::Min(Scale.X, Scale.Y)) - 2.f;
    const float HalfHeight = Capsule->GetUnscaledCapsuleHalfHeight() * static_cast<float>(Scale.Z) - 12.f;
    const FVector Start = Player->GetActorLocation();
    const FVector End = Start + FVector(Direction * 14.f, 0, 0);
    FCollisionQueryParams Params("DreamTestWall", false, Player);
    FHitResult Hit;
    // A normal with little Z belongs to an upright face; floors and gentle slopes are not taken
    // for walls.
    return GetWorld()->SweepSingleByChannel(Hit, Start, End, FQuat::Identity, ECC_Pawn,
                                            FCollisionShape::MakeCapsule(Radius, HalfHeight), Params) &&
           Hit.bBlockingHit && std::abs(Hit.ImpactNormal.Z) < 0.3;
}

// After the tour, the mirror room from the side and in 3D, then its hits, the fall and the camera
// moment, one picture at each step.
void AVordelDreamTest::TickMirrorShots(AVordelPlayerCharacter* Player)
{
    AVordelDreamMirror* Mirror = nullptr;
    for (TActorIterator<AVordelDreamMirror> It(GetWorld()); It; ++It)
    {
        Mirror = *It;
    }
    URealityComponent* Reality = Player->Reality;
    if (!Mirror || !Reality)
    {
        Finish();
        return;
    }
    const float S = Now() - ShotStepSeconds;
    const FVector Foot = Mirror->GetActorLocation();
    // Px is in art pixels from the mirror's foot, negative to the left: -160 puts the player 640
    // cm before it, 90 cm above the foot.
    const auto Stand = [&](double Px) { Player->PlaceAt(Foot + FVector(4.0 * Px, 0, 90), 1.f); };
    const auto ShotOnce = [&](int32 Step, const char* Name)
    {
        TakeShot(Name);
        SetShotStep(Step);
    };
    switch (ShotStep)
    {
    case 0:
        if (!Player->IsIn3D() && !Reality->bSwitching)
        {
            Stand(-160);
            SetShotStep(1);
        }
        break;
    case 1:
        if (S > 2.f)
        {
            ShotOnce(2, "09_mirror_room_2d");
        }
        break;
    case 2:
        Stand(-60);
        Player->bManualCutEnabled = true;
        Player->InputCut();
        SetShotStep(3);
        break;
    case 3:
        if (Player->IsIn3D() && !Reality->bSwitching && S > 1.5f)
        {
            SetViewPitch(Player, -4.f);
            ShotOnce(4, "10_mirror_gold_3d");
        }
        break;
    case 4:
        if (S > 0.3f && Player->IsIn3D() && !Reality->bSwitching)
        {
            Player->InputCut();
        }
        if (!Player->IsIn3D() && !Reality->bSwitching && S > 0.5f)
        {
            Player->bManualCutEnabled = false;
            Stand(-30);
            SetShotStep(5);
        }
        break;
    case 5:
        if (S > 4.f)
        {
            // The hits are given to the mirror directly, so the pictures do not depend on a sword
            // swing landing. The next steps take their picture before giving the next hit.
            Mirror->ReceiveSwordHit(Player, 1.f);
            SetShotStep(6);
        }
        break;
    case 6:
        if (S > 0.25f)
        {
            TakeShot("11_mirror_hit1");
            Mirror->ReceiveSwordHit(Player, 1.f);
            SetShotStep(7);
        }
        break;
    case 7:
        if (S > 0.25f)
        {
            TakeShot("12_mirror_hit2");
            Mirror->ReceiveSwordHit(Player, 1.f);
            SetShotStep(8);
        }
        break;
    case 8:
        if (S > 0.45f)
        {
            ShotOnce(9, "13_mirror_falling");
        }
        break;
    case 9:
        // Compared with >= so that a phase passed between two frames still lets the step go on.
        if (Mirror->GetPhase() >= EVordelMirrorPhase::Holding && S > 0.2f)
        {
            ShotOnce(10, "14_mirror_landed");
        }
        break;
    case 10:
        // This step and the next two wait on the camera moment's own values instead of the clock,
        // so the pictures show the same point of the move at any frame rate.
        if (Mirror->bCameraMoment && Mirror->Dolly > 0.5f)
        {
            ShotOnce(11, "15_mirror_dolly");
        }
        break;
    case 11:
        if (Mirror->Crane > 0.7f)
        {
            ShotOnce(12, "16_mirror_crane");
        }
        break;
    case 12:
        if (Mirror->Travel > 0.6f)
        {
            ShotOnce(13, "17_mirror_travel");
        }
        break;
    default:
        if (Mirror->GetPhase() >= EVordelMirrorPhase::AtDoor)
        {
            TakeShot("18_mirror_3d");
            if (bJungleShots)
            {
                // Steps from 100 on belong to TickJungleShots, which TickShots tests for first.
                SetShotStep(100);
            }
            else
            {
                Finish();
            }
        }
        break;
    }
}

void AVordelDreamTest::TickJungleShots(AVordelPlayerCharacter* Player)
{
    const AVordelDreamJungle* Jungle = nullptr;
    for (TActorIterator<AVordelDreamJungle> It(GetWorld()); It; ++It)
    {
        Jungle = *It;
    }
    URealityComponent* Reality = Player->Reality;
    // The spots below read the first tree and the first pad, so a jungle without the expected
    // parts ends the run before they are used.
    if (!Jungle || !Reality || Jungle->PadCenters.size() < 2 || Jungle->TreeTops.size() != 2)
    {
        Finish();
        return;
    }
    const float S = Now() - ShotStepSeconds;
    const float HalfHeight = Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    const FVector Tree = Jungle->TreeTops[0];
    // 420 cm before the first tree, with the capsule's middle a half height plus 4 cm above the
    // path, so the feet start just clear of the ground.
    const FVector Path(Tree.X - 420, 0, Jungle->PathZ + HalfHeight + 4);
    const FVector& Pad = Jungle->PadCenters[0];
    const FVector OnPad(Pad.X, Pad.Y, Pad.Z + HalfHeight + 4);
    // Each picture: stand, look, let the camera settle, take it.
    struct FJungleView
    {
        const char* Name;
        int32 Spot;
        float Yaw;
        float Pitch;
    };
    static const FJungleView Views[] = {
        {"19_jungle_path_3d", 0, 0.f, -8.f},
        {"20_jungle_behind_3d", 0, -70.f, -4.f},
        {"21_jungle_far_wood_3d", 0, 75.f, 2.f},
        {"22_jungle_look_back_3d", 0, 180.f, -6.f},
        {"23_jungle_up_3d", 0, 20.f, 28.f},
        {"24_jungle_platforms_3d", 1, 0.f, -12.f},
        {"25_jungle_from_the_pad_3d", 1, -150.f, -10.f},
    };
    constexpr int32 ViewCount = static_cast<int32>(sizeof(Views) / sizeof(Views[0]));
    // Steps 100 to 106 are the seven views, 107 asks for the side view and 108 takes the last
    // picture.
    const int32 Index = ShotStep - 100;
    if (Index < ViewCount)
    {
        const FJungleView& View = Views[Index];
        // He is placed during the first 0.1 s and then left to settle, while the view is set in
        // each frame so that it holds until the picture at 1.6 s.
        if (S < 0.1f)
        {
            Player->PlaceAt(View.Spot == 0 ? Path : OnPad, 1.f);
        }
        SetView(Player, View.Yaw, View.Pitch);
        if (S > 1.6f && Player->IsIn3D() && !Reality->bSwitching)
        {
            TakeShot(View.Name);
            SetShotStep(ShotStep + 1);
        }
        return;
    }
    if (Index == ViewCount)
    {
        if (S > 0.2f)
        {
            Reality->RequestMode(ERealityMode::Side2D);
            SetShotStep(ShotStep + 1);
        }
        return;
    }
    // The switch back needs time, so the last picture waits for 2 s and for the switch to be over.
    if (S > 2.f && !Reality->bSwitching)
    {
        TakeShot("26_jungle_walkway_2d");
        Finish();
    }
}
