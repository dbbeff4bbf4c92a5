/*
 * Starts the game world's UI and keeps one actor in step with the flow subsystem. When play
 * begins, the world subsystem tells the flow first and then spawns the director, which subscribes
 * to scene changes until its play ends. Its tick pushes the debug flag onto the first player's
 * HUD.
 */
#include "VordelUIDirector.h"

#include "Core/CommandLine.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "VordelFlowSubsystem.h"

IMPLEMENT_CLASS(UVordelUIWorldSubsystem)
IMPLEMENT_CLASS(AVordelUIDirector)

void UVordelUIWorldSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    if (InWorld.GetNetMode() == ENetMode::NM_DedicatedServer ||
        FParse::Param(FCommandLine::Get(), "VordelAutoTest"))
    {
        return;
    }
    if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(&InWorld))
    {
        Flow->OnWorldStarted(&InWorld);
    }
    InWorld.SpawnActor<AVordelUIDirector>();
}

AVordelUIDirector::AVordelUIDirector()
{
    PrimaryActorTick.bCanEverTick = true;
    // Without this the HUD flag would stop following bDebugHUD during a pause.
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

AVordelUIDirector* AVordelUIDirector::Get(const UObject* WorldContext)
{
    TActorIterator<AVordelUIDirector> It(WorldContext ? WorldContext->GetWorld() : nullptr);
    return It ? *It : nullptr;
}

void AVordelUIDirector::BeginPlay()
{
    Super::BeginPlay();
    if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this))
    {
        SceneShownHandle = Flow->OnSceneShown.AddUObject(this, &AVordelUIDirector::HandleSceneShown);
    }
}

void AVordelUIDirector::EndPlay(EEndPlayReason Reason)
{
    if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this))
    {
        // Drops the binding made in BeginPlay, so the flow does not keep calling an actor that has
        // left play.
        Flow->OnSceneShown.Remove(SceneShownHandle);
    }
    Super::EndPlay(Reason);
}

void AVordelUIDirector::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (APlayerController* PC = GetWorld()->GetFirstPlayerController())
    {
        if (AHUD* HUD = PC->GetHUD())
        {
            HUD->bShowHUD = bDebugHUD;
        }
    }
}

void AVordelUIDirector::HandleSceneShown(FName Scene)
{
    ShownScene = Scene;
}
