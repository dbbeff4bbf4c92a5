// The UI of a game world: the world subsystem that starts it and the director that holds its screens.
#pragma once

#include "Framework/GameFramework.h"
#include "Framework/Subsystems.h"
#include "Object/Delegates.h"

class UVordelUIWorldSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelUIWorldSubsystem, UWorldSubsystem)
public:
    // Tells the flow that a world began and spawns the director; nothing in the automated run.
    void OnWorldBeginPlay(UWorld& InWorld) override;
};

class AVordelUIDirector : public AActor
{
    DECLARE_CLASS(AVordelUIDirector, AActor)
public:
    AVordelUIDirector();
    static AVordelUIDirector* Get(const UObject* WorldContext);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Shows the developer overlay (AVordelHUD) instead of the painted HUD; off at start.
    bool bDebugHUD = false;
    // The menu scene the flow swapped in last.
    FName ShownScene;

private:
    void HandleSceneShown(FName Scene);
    FDelegateHandle SceneShownHandle;
};
