/*
 * Plays a fixed script on the player, counted in ticks, and requests pictures at set counts.
 * BeginPlay settles the mode and the file name; Tick waits for the player and the start time,
 * takes the controls away and from then on calls the one Run method of the mode. Those methods
 * share Frame, which each raises by one at its end, so the script keeps its order at any frame
 * rate, and each finishes by calling Quit.
 */
#include "Checks/VordelPanCapture.h"

#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

IMPLEMENT_CLASS(AVordelPanCaptureActor)

namespace
{
// The first switch found wins, in the order Cut, Moves, Walk: -PanCaptureCut together with
// -PanCaptureWalk runs the Cut.
EVordelPanCaptureMode ModeFromCommandLine()
{
    const std::string& Line = FCommandLine::Get();
    if (FParse::Param(Line, "PanCaptureCut"))
    {
        return EVordelPanCaptureMode::Cut;
    }
    if (FParse::Param(Line, "PanCaptureMoves"))
    {
        return EVordelPanCaptureMode::Moves;
    }
    return FParse::Param(Line, "PanCaptureWalk") ? EVordelPanCaptureMode::Walk : EVordelPanCaptureMode::Pan;
}

bool IsSwitching(const AVordelPlayerCharacter& Player)
{
    return Player.Reality && Player.Reality->bSwitching;
}

// The exit is only requested, and RunCut's end condition can still hold on a later tick, so a
// repeated call returns without a second log line.
void Quit(const char* ModeName)
{
    if (FPlatformMisc::IsExitRequested())
    {
        return;
    }
    UE_LOG(LogVordel, Display, "Pan capture (%s) done", ModeName);
    FPlatformMisc::RequestExit(false);
}
} // namespace

AVordelPanCaptureActor::AVordelPanCaptureActor()
{
    PrimaryActorTick.bCanEverTick = true;
}

void AVordelPanCaptureActor::BeginPlay()
{
    Super::BeginPlay();
    Mode = ModeFromCommandLine();
    std::string Given;
    if (FParse::Value(FCommandLine::Get(), "PanCaptureName=", Given))
    {
        Name = CleanName(Given);
        // A name that was only shortened also differs from the given one and is reported.
        if (Name != Given)
        {
            UE_LOG(LogVordel, Warning, "Pan capture: the name \"%s\" is used as \"%s\"",
                   Str::Excerpt(Given).c_str(), Name.c_str());
        }
    }
    // Covers both a missing option and one without text; otherwise the pictures would be called
    // "_0.png" and so on.
    if (Name.empty())
    {
        Name = DefaultName(Mode);
    }
}

std::string AVordelPanCaptureActor::CleanName(std::string_view Given)
{
    std::string Out;
    // Each byte kept or replaced gives exactly one byte, so the length limit holds. "run 2/b"
    // becomes "run_2_b", and a letter stored as two bytes becomes two underscores.
    for (const char C : Given.substr(0, MaxNameLength))
    {
        const bool bKept = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
                           C == '_' || C == '-';
        Out.push_back(bKept ? C : '_');
    }
    return Out;
}

std::string AVordelPanCaptureActor::PicturePath(const std::string& SavedDir, const std::string& Name,
                                                const std::string& Suffix)
{
    return FPaths::Combine(FPaths::Combine(SavedDir, "PanCapture"), Name + "_" + Suffix + ".png");
}

int32 AVordelPanCaptureActor::WalkShotAt(int32 Frame)
{
    // Frame 12 gives 0, 16 gives 1 and 40 gives 7, while 18 fails the remainder test and gives -1.
    // Without the upper bound frame 44 would give 8.
    return Frame >= 12 && Frame <= 40 && (Frame - 12) % 4 == 0 ? (Frame - 12) / 4 : -1;
}

const char* AVordelPanCaptureActor::DefaultName(EVordelPanCaptureMode Mode)
{
    switch (Mode)
    {
    case EVordelPanCaptureMode::Cut:
        return "cut";
    case EVordelPanCaptureMode::Moves:
        return "moves";
    case EVordelPanCaptureMode::Walk:
        return "walk";
    default:
        return "pan";
    }
}

void AVordelPanCaptureActor::TakeShot(const std::string& Label)
{
    const std::string Path = PicturePath(FPaths::ProjectSavedDir(), Name, Label);
    IFileManager::Get().MakeDirectory(FPaths::GetPath(Path), true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(Path, false);
    }
}

void AVordelPanCaptureActor::TakeNumberedShot(int32 Number)
{
    TakeShot(std::to_string(Number));
}

void AVordelPanCaptureActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    float After = 8.f;
    FParse::Value(FCommandLine::Get(), "PanCaptureAfter=", After);
    if (!Player || !GetWorld() || GetWorld()->GetTimeSeconds() < After)
    {
        return;
    }
    // Frame is -1 until the start time. This tick only moves it to 0 and shuts out the real
    // controls, which would mix with the scripted moves; the Run methods call the player directly.
    // The script's frame 0 runs on the next tick.
    if (Frame < 0)
    {
        Frame = 0;
        if (APlayerController* Controller = GetWorld()->GetFirstPlayerController())
        {
            Player->DisableInput(Controller);
        }
        return;
    }
    switch (Mode)
    {
    case EVordelPanCaptureMode::Cut:
        RunCut(*Player);
        break;
    case EVordelPanCaptureMode::Moves:
        RunMoves(*Player);
        break;
    case EVordelPanCaptureMode::Walk:
        RunWalk(*Player);
        break;
    default:
        RunPan(*Player);
        break;
    }
}

void AVordelPanCaptureActor::RunCut(AVordelPlayerCharacter& Player)
{
    // Without a reality component nothing counts as switching, so the run takes no picture and
    // ends at frame 31.
    if (Frame == 0 && Player.Reality)
    {
        Player.Reality->RequestMode(ERealityMode::FirstPerson3D);
    }
    const float Alpha = AVordelPlayerCharacter::GetFlatViewAlpha(this);
    // Only views clearly between the two ends are pictured: at 0.05 or 0.95 the frame is passed
    // over. CutShots is both the file number, from 0, and the limit of eight.
    if (IsSwitching(Player) && Alpha > 0.08f && Alpha < 0.92f && CutShots < 8)
    {
        TakeNumberedShot(CutShots++);
    }
    // The Cut may outlast the frames counted; the run ends once it is over.
    if (Frame >= 31 && !IsSwitching(Player))
    {
        Quit("cut");
    }
    ++Frame;
}

// Inputs are held by leaving their release to a later case: the jump pressed at 10 is let go at
// 50, the parry raised at 170 is let go at 200. An input and the pictures after it have to move
// together, or the labels no longer fit the poses.
void AVordelPanCaptureActor::RunMoves(AVordelPlayerCharacter& Player)
{
    switch (Frame)
    {
    case 0:
        // The bosses are stilled before the first move so that their attacks do not break into the
        // poses.
        for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
        {
            It->bAutoAttack = false;
            It->AggroRange = 0.f;
            It->SetActorTickEnabled(false);
        }
        // Kept for frame 260, which puts the player back at this Y.
        StartLocation = Player.GetActorLocation();
        break;
    case 10:
    case 274:
        Player.InputJumpPressed();
        break;
    case 14:
        TakeShot("jump_up");
        break;
    case 28:
        TakeShot("jump_top");
        break;
    case 40:
        TakeShot("fall");
        break;
    case 47:
        TakeShot("land");
        break;
    case 50:
        Player.InputJumpReleased();
        break;
    case 70:
    case 92:
        Player.InputAttack();
        break;
    case 71:
        TakeShot("atk1_windup");
        break;
    case 75:
        TakeShot("atk1_live");
        break;
    case 80:
        TakeShot("atk1_recover_a");
        break;
    case 84:
        TakeShot("atk1_recover_b");
        break;
    case 93:
        TakeShot("atk2_windup");
        break;
    case 97:
        TakeShot("atk2_live");
        break;
    case 102:
        TakeShot("atk2_recover_a");
        break;
    case 130:
        Player.InputDash();
        break;
    case 132:
        Player.InputDashReleased();
        break;
    case 133:
        TakeShot("dash_a");
        break;
    case 137:
        TakeShot("dash_b");
        break;
    case 141:
        TakeShot("dash_end");
        break;
    case 170:
        Player.InputParry();
        break;
    case 173:
        TakeShot("parry_raise");
        break;
    case 190:
        TakeShot("guard");
        break;
    case 200:
        Player.InputParryReleased();
        break;
    case 203:
        TakeShot("parry_recover");
        break;
    case 230:
        if (Player.Combat)
        {
            // The hit comes 30 frames after the parry input is let go and is marked as not
            // parryable, since the picture at 236 is meant to show the hurt pose.
            FAttackTiming Hit;
            Hit.Parryable = false;
            Player.Combat->ReceiveAttack(Hit, nullptr, 0.1f);
        }
        break;
    case 236:
        TakeShot("hurt");
        break;
    case 260:
        // The wall slide is staged where the level has its wall.
        Player.PlaceAt(FVector(4413, StartLocation.Y, 760), 1.f);
        // The push towards +X stays on until 280, across the slide picture at 272 and the second
        // jump at 274.
        Player.SetMoveInput(FVector2D(1, 0));
        break;
    case 272:
        TakeShot("wall_slide");
        break;
    case 277:
        TakeShot("wall_kick");
        break;
    case 280:
        Player.InputJumpReleased();
        Player.SetMoveInput(FVector2D(0, 0));
        break;
    case 330:
        Quit("moves");
        break;
    default:
        break;
    }
    ++Frame;
}

void AVordelPanCaptureActor::RunWalk(AVordelPlayerCharacter& Player)
{
    Player.SetMoveInput(FVector2D(1, 0));
    if (const int32 Shot = WalkShotAt(Frame); Shot >= 0)
    {
        TakeNumberedShot(Shot);
    }
    if (Frame == 50)
    {
        Quit("walk");
    }
    ++Frame;
}

void AVordelPanCaptureActor::RunPan(AVordelPlayerCharacter& Player)
{
    // The step is 1.3 cm per tick whatever the tick's length, so neighbouring pictures differ by
    // the same shift. The move comes before the request: picture 0, at frame 20, follows 21 steps,
    // or 27.3 cm.
    Player.SetActorLocation(Player.GetActorLocation() + FVector(1.3, 0, 0));
    if (Frame >= 20 && Frame <= 27)
    {
        TakeNumberedShot(Frame - 20);
    }
    if (Frame == 34)
    {
        Quit("pan");
    }
    ++Frame;
}
