// The game framework's actors: game mode, controllers, pawns, the HUD and player starts.
#pragma once

#include "Framework/World.h"
#include "Slate/Slate.h"

#include <string>

class APawn;
class AHUD;
class APlayerCameraManager;
class APlayerController;
class UCapsuleComponent;

class AInfo : public AActor
{
    DECLARE_CLASS(AInfo, AActor)
};

class AController : public AActor
{
    DECLARE_CLASS(AController, AActor)
public:
    virtual void Possess(APawn* Pawn);
    virtual void UnPossess();
    APawn* GetPawn() const { return Pawn.Get(); }
    template <class T> T* GetPawn() const { return Cast<T>(Pawn.Get()); }
    FRotator GetControlRotation() const { return ControlRotation; }
    virtual void SetControlRotation(const FRotator& Rotation) { ControlRotation = Rotation; }

private:
    TObjectPtr<APawn> Pawn;
    FRotator ControlRotation;
};

class APlayerController : public AController
{
    DECLARE_CLASS(APlayerController, AController)
public:
    APlayerController();
    AHUD* GetHUD() const { return MyHUD.Get(); }
    void SpawnDefaultHUD(UClass* HUDClass);
    void SpawnPlayerCameraManager();
    APlayerCameraManager* GetPlayerCameraManager() const { return PlayerCameraManager.Get(); }
    // After the world's ticks: the view follows the pawn.
    virtual void UpdateCameraManager(float DeltaSeconds);
    void EndPlay(EEndPlayReason Reason) override;

    bool bShowMouseCursor = false;

    TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;

private:
    TObjectPtr<AHUD> MyHUD;
    TObjectPtr<APlayerCameraManager> PlayerCameraManager;
};

class APawn : public AActor
{
    DECLARE_CLASS(APawn, AActor)
public:
    AController* GetController() const { return Controller.Get(); }
    template <class T> T* GetController() const { return Cast<T>(Controller.Get()); }
    bool IsPlayerControlled() const;
    virtual void PossessedBy(AController* NewController) { Controller = NewController; }
    virtual void UnPossessed() { Controller = nullptr; }
    FRotator GetControlRotation() const;

private:
    TObjectPtr<AController> Controller;
};

class ADefaultPawn : public APawn
{
    DECLARE_CLASS(ADefaultPawn, APawn)
};

// A capsule standing along Z; its half height includes the caps.
class UCapsuleComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UCapsuleComponent, UPrimitiveComponent)
public:
    void InitCapsuleSize(float Radius, float HalfHeight);
    void SetCapsuleSize(float Radius, float HalfHeight) { InitCapsuleSize(Radius, HalfHeight); }
    float GetScaledCapsuleRadius() const;
    float GetScaledCapsuleHalfHeight() const;
    float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
    float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
    FBox GetLocalBounds() const override;

private:
    float CapsuleRadius = 34.f;
    float CapsuleHalfHeight = 88.f;
};

class ACharacter : public APawn
{
    DECLARE_CLASS(ACharacter, APawn)
public:
    ACharacter();
    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent.Get(); }

private:
    TObjectPtr<UCapsuleComponent> CapsuleComponent;
};

// The developer overlay of a player: drawn on the canvas after the world, while bShowHUD is on.
class AHUD : public AActor
{
    DECLARE_CLASS(AHUD, AActor)
public:
    APlayerController* GetOwningPlayerController() const { return Cast<APlayerController>(GetOwner()); }
    APawn* GetOwningPawn() const;
    virtual void DrawHUD() {}
    void DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height);
    void DrawText(const std::string& Text, const FLinearColor& Color, float X, float Y, float Scale = 1.f);
    void DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness = 0.f);
    // Runs DrawHUD into the canvas when the switch is on; the canvas is null outside that call.
    void PostRender(FCanvasDrawList& Canvas);

    bool bShowHUD = true;
    FCanvasDrawList* Canvas = nullptr;
};

class APlayerStart : public AActor
{
    DECLARE_CLASS(APlayerStart, AActor)
public:
    APlayerStart();
};

class AGameModeBase : public AInfo
{
    DECLARE_CLASS(AGameModeBase, AInfo)
public:
    AGameModeBase();

    virtual void InitGame(const std::string& MapName, const std::string& Options, std::string& ErrorMessage);
    // Spawns the player's controller, HUD and pawn; the world calls it before BeginPlay.
    virtual APlayerController* Login();
    virtual void StartPlay();
    virtual AActor* ChoosePlayerStart_Implementation(AController* Player);
    AActor* FindPlayerStart(AController* Player);
    virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot);
    const std::string& GetOptionsString() const { return OptionsString; }

    TSubclassOf<APawn> DefaultPawnClass;
    TSubclassOf<AHUD> HUDClass;
    TSubclassOf<APlayerController> PlayerControllerClass;

protected:
    std::string OptionsString;
};
