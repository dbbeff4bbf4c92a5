/*
 * Two actors each run a timed picture sequence and then quit the game, with shared helpers for the
 * clock, the exit and the boss. The showcase goes through numbered steps, each waiting its time
 * since the one before: side view, the Cut, first person, over the shoulder. The turnaround stages
 * the boss and pictures her in series of twelve angles: without legs, with legs and, if its mesh
 * loads, as the first model. Shot, bTurnPending, bLegsSeries and FirstModel tell its Tick where it
 * stands.
 */
#include "Checks/VordelShowcase.h"

#include "Boss/VordelBoss.h"
#include "Checks/VordelArenaWide.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Visuals/VordelFigureVisual.h"
#include "VordelCheckRegistry.h"

#include <algorithm>

IMPLEMENT_CLASS(AVordelShowcaseActor)
IMPLEMENT_CLASS(AVordelTurnaroundActor)

namespace
{
// The constants exist for the calls that set them: both actors enter the registry during static
// initialisation.
const bool bShowcaseRegistered = VordelCheckRegistry::Register(
    {{"VordelShowcase"}, EVordelCheckStart::WorldBegin, &AVordelShowcaseActor::StaticClass});
const bool bTurnaroundRegistered = VordelCheckRegistry::Register(
    {{"VordelTurnaround"}, EVordelCheckStart::WorldBegin, &AVordelTurnaroundActor::StaticClass});
} // namespace

namespace VordelCaptureTools
{
float WorldSeconds(const AActor& Actor)
{
    return Actor.GetWorld() ? static_cast<float>(Actor.GetWorld()->GetTimeSeconds()) : 0.f;
}

void Quit(const char* Tool)
{
    if (!FPlatformMisc::IsExitRequested())
    {
        UE_LOG(LogVordel, Display, "%s done", Tool);
        FPlatformMisc::RequestExit(false);
    }
}

AVordelBoss* FirstBoss(UWorld* World)
{
    TActorIterator<AVordelBoss> It(World);
    return It ? *It : nullptr;
}

// Stops the boss's own attacks, hops, chase and speech but leaves her ticking; the turnaround
// switches the tick off itself.
void HoldStill(AVordelBoss& Boss)
{
    Boss.bAutoAttack = false;
    Boss.bHopAround = false;
    Boss.bChasePlayer = false;
    Boss.bSpeaks = false;
}
} // namespace VordelCaptureTools

using namespace VordelCaptureTools;

AVordelShowcaseActor::AVordelShowcaseActor()
{
    PrimaryActorTick.bCanEverTick = true;
}

void AVordelShowcaseActor::TakeShot(const std::string& Name)
{
    const std::string Folder = FPaths::Combine(FPaths::ProjectSavedDir(), "Showcase");
    IFileManager::Get().MakeDirectory(Folder, true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(FPaths::Combine(Folder, Name + ".png"), true);
    }
    UE_LOG(LogVordel, Display, "Showcase shot %s", Name.c_str());
}

void AVordelShowcaseActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    if (!Reality)
    {
        return;
    }
    const float Now = WorldSeconds(*this);
    // The placement waits for a player with a reality component and happens once, so he is free to
    // move afterwards. Without -ShowcaseX= he stays where he is.
    if (Step == 0 && !bPlaced)
    {
        bPlaced = true;
        float X = 0.f;
        if (FParse::Value(FCommandLine::Get(), "ShowcaseX=", X))
        {
            Player->PlaceAt(FVector(X, 0, 95), 1.f);
        }
    }
    // StepStart is the time the last step really finished, so a long frame delays the later steps
    // instead of shortening their waits.
    const float Waited = Now - StepStart;
    bool bDone = false;
    switch (Step)
    {
    case 0:
        // The assignment inside the condition is meant: the same test triggers the action and
        // tells the end of Tick to move on.
        if ((bDone = Waited >= 6.f))
        {
            TakeShot("01_side_view");
        }
        break;
    case 1:
        if ((bDone = Waited >= 0.8f))
        {
            Player->InputCut();
        }
        break;
    case 2:
        // Counted from the tick that called InputCut, so a Cut lasting 1.2 s is pictured after 0.6
        // s.
        if ((bDone = Waited >= 0.5f * Reality->CutDurationSeconds))
        {
            TakeShot("02_mid_cut");
        }
        break;
    case 3:
        // Time alone is not enough here: while the Cut is still switching, the step waits on,
        // however long that takes.
        if ((bDone = Waited >= 1.5f && !Reality->bSwitching))
        {
            Reality->bThirdPerson = false;
            // The camera would ease in from the shoulder over several frames; this frame is the picture.
            Reality->ApplyMode(0.f);
            TakeShot("03_first_person");
        }
        break;
    case 4:
        if ((bDone = Waited >= 0.8f))
        {
            Reality->bThirdPerson = true;
        }
        break;
    case 5:
        if ((bDone = Waited >= 1.2f))
        {
            TakeShot("04_over_shoulder");
        }
        break;
    case 6:
        if ((bDone = Waited >= 1.5f))
        {
            Quit("Showcase");
        }
        break;
    default:
        break;
    }
    if (bDone)
    {
        ++Step;
        StepStart = Now;
    }
}

AVordelTurnaroundActor::AVordelTurnaroundActor()
{
    PrimaryActorTick.bCanEverTick = true;
}

// The first model's word wins over the legs, since bLegsSeries is still true in the third series.
// Shot 4 without legs gives "nolegs_120.png"; the three digits keep the files in order of angle.
std::string AVordelTurnaroundActor::PictureName(bool bFirstModel, bool bLegs, int32 Shot)
{
    const char* Word = bFirstModel ? "firstmodel" : (bLegs ? "legs" : "nolegs");
    return Str::Printf("%s_%03d.png", Word, Shot * 30);
}

bool AVordelTurnaroundActor::ShowFirstModel(AVordelBoss& Boss)
{
    UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, FirstModelPath);
    UWorld* World = GetWorld();
    if (!Mesh || !World)
    {
        UE_LOG(LogVordel, Display, "Turnaround: her first model is not there (%s); 24 pictures",
               FirstModelPath);
        return false;
    }
    const FBox Bounds = Mesh->GetBounds();
    const double HalfZ = Bounds.GetExtent().Z;
    // Brings the model to a height of 760 whatever the mesh's own size: a half height of 190 gives
    // a scale of 2. The lower bound of 1 keeps a flat mesh from dividing by zero.
    const double Scale = 760.0 / std::max(2.0 * HalfZ, 1.0);
    const FVector At = Boss.GetActorLocation();
    // Puts the lowest point of the mesh on the ground. With its centre at 50, a half height of 190
    // and a scale of 2, the origin goes 280 above the ground.
    const double Bottom = Boss.GetGroundHeight() - (Bounds.GetCenter().Z - HalfZ) * Scale;
    auto* Model = World->SpawnActor<AStaticMeshActor>(FVector(At.X, At.Y, Bottom), FRotator(0, 180, 0));
    UStaticMeshComponent* Component = Model ? Model->GetStaticMeshComponent() : nullptr;
    if (!Component)
    {
        return false;
    }
    // The model is turned between pictures, so it has to be movable.
    Component->SetMobility(EComponentMobility::Movable);
    Component->SetStaticMesh(Mesh);
    Model->SetActorScale3D(FVector(Scale));
    Model->SetActorEnableCollision(false);
    FirstModel = Model;
    // She is hidden only once the model stands in her place; the failing returns above leave her
    // visible.
    Boss.SetVisualSuppressed(true);
    return true;
}

void AVordelTurnaroundActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    AVordelBoss* Boss = FirstBoss(GetWorld());
    const float Now = WorldSeconds(*this);
    if (!Player || !Boss || Now < 6.f || FPlatformMisc::IsExitRequested())
    {
        return;
    }
    if (!bStaged)
    {
        bStaged = true;
        HoldStill(*Boss);
        // With her tick off, nothing in it can turn her back between the pictures.
        Boss->SetActorTickEnabled(false);
        // Her sprite turn only exists on her own figure; other looks keep theirs.
        if (auto* Visual = Boss->FindComponentByClass<UVordelBossVisual>())
        {
            Visual->SideViewTurnDegrees = 0.f;
        }
        Player->SetActorHiddenInGame(true);
        const FVector At = Boss->GetActorLocation();
        Player->PlaceAt(FVector(At.X - 260, At.Y, At.Z), 1.f);
        if (APlayerController* Controller = GetWorld()->GetFirstPlayerController())
        {
            Player->DisableInput(Controller);
        }
        Boss->SetActorRotation(FRotator(0, 180, 0));
        ShotTime = Now;
        Shot = 0;
        return;
    }
    // Once the first model exists, it is turned in her place.
    AActor* Subject = FirstModel ? FirstModel.Get() : static_cast<AActor*>(Boss);
    // The turn waits for the tick after the request, so it does not disturb the picture just asked
    // for. Shot has already moved on: after the first picture it is 1 and the yaw becomes 210.
    if (bTurnPending)
    {
        bTurnPending = false;
        Subject->SetActorRotation(FRotator(0, 180 + 30 * Shot, 0));
        return;
    }
    if (Shot < 12)
    {
        // The first picture of a series waits 2.5 s for the new look to settle, the others 0.6 s
        // after the turn's request.
        if (Now - ShotTime < (Shot == 0 ? 2.5f : 0.6f))
        {
            return;
        }
        const std::string Folder = FPaths::Combine(FPaths::ProjectSavedDir(), "Turnaround");
        IFileManager::Get().MakeDirectory(Folder, true);
        if (GEngine)
        {
            GEngine->RequestScreenshot(FPaths::Combine(Folder, PictureName(FirstModel, bLegsSeries, Shot)),
                                       false);
        }
        ++Shot;
        ShotTime = Now;
        bTurnPending = Shot < 12;
        return;
    }
    // A series of twelve is done; what follows starts on the frame after its last picture.
    if (!bLegsSeries)
    {
        bLegsSeries = true;
        Boss->SetLegsOut(true);
        Boss->SetActorRotation(FRotator(0, 180, 0));
    }
    else if (FirstModel || !ShowFirstModel(*Boss))
    {
        Quit("Turnaround");
        return;
    }
    // Reached only when a new series starts; its subject already faces 180, the angle of shot 0,
    // so no turn is pending.
    Shot = 0;
    ShotTime = Now;
}
