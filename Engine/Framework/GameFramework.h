// The game framework's actors: game mode, controllers, pawns, the HUD and player starts.
#pragma once

#include "Framework/World.h"
#include "Input/EnhancedInput.h"
#include "Physics/CharacterMovementComponent.h"
#include "Slate/Slate.h"

#include <string>

class APawn;
class AHUD;
class APlayerCameraManager;
class APlayerController;
class UCapsuleComponent;

// How the mouse is held while the game runs in a window.
enum class EMouseLockMode : uint8
{
    DoNotLock,
    LockOnCapture,
    LockAlways,
};

// Who hears the mouse: the game alone (the mouse is captured and its cursor hidden), the UI alone, or
// both (the cursor stays free over the window).
enum class EInputModeKind : uint8
{
    GameOnly,
    UIOnly,
    GameAndUI,
};

struct FInputModeDataBase
{
    virtual ~FInputModeDataBase() = default;
    EInputModeKind Kind = EInputModeKind::GameOnly;
    EMouseLockMode LockMode = EMouseLockMode::LockAlways;
    bool bHideCursorDuringCapture = true;
};

struct FInputModeGameOnly : FInputModeDataBase
{
};

struct FInputModeUIOnly : FInputModeDataBase
{
    FInputModeUIOnly()
    {
        Kind = EInputModeKind::UIOnly;
        LockMode = EMouseLockMode::DoNotLock;
        bHideCursorDuringCapture = false;
    }
    FInputModeUIOnly& SetLockMouseToViewportBehavior(EMouseLockMode Mode)
    {
        LockMode = Mode;
        return *this;
    }
};

struct FInputModeGameAndUI : FInputModeDataBase
{
    FInputModeGameAndUI()
    {
        Kind = EInputModeKind::GameAndUI;
        LockMode = EMouseLockMode::DoNotLock;
        bHideCursorDuringCapture = false;
    }
    FInputModeGameAndUI& SetLockMouseToViewportBehavior(EMouseLockMode Mode)
    {
        LockMode = Mode;
        return *this;
    }
    FInputModeGameAndUI& SetHideCursorDuringCapture(bool bHide)
    {
        bHideCursorDuringCapture = bHide;
        return *this;
    }
};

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
    // The view is seen through the target (its active camera component, else its eyes) from the next
    // camera update on; null goes back to the pawn. There is no blending: the view cuts at once.
    void SetViewTarget(AActor* NewViewTarget);
    // The actor the view is seen through: the set target, else the pawn.
    AActor* GetViewTarget() const;
    // Runs one console line as typed at the console: a variable's name with or without a value, or a
    // registered command ("stat unit"); anything else warns. True when something ran.
    bool ConsoleCommand(const std::string& Command);
    // After the world's ticks: the view follows the pawn.
    virtual void UpdateCameraManager(float DeltaSeconds);
    void EndPlay(EEndPlayReason Reason) override;
    // Possessing a pawn gives it its input component and runs its input set-up.
    void Possess(APawn* InPawn) override;
    void UnPossess() override;

    // The local player that owns the mapping contexts (made on first use).
    ULocalPlayer* GetLocalPlayer();
    const ULocalPlayer* GetLocalPlayer() const;
    bool IsInputKeyDown(const FKey& Key) const;
    // The key went down this frame.
    bool WasInputKeyJustPressed(const FKey& Key) const;
    float GetInputAnalogKeyState(const FKey& Key) const;
    // Hands the controller a key event as the keyboard would: it enters the input queue and is read
    // at the next frame's input step. Amount is the key's value, 1 pressed and 0 released.
    bool InputKey(const FKey& Key, bool bPressed, float Amount = 1.f);
    // Input components hear the actions top first: the last pushed is on top.
    void PushInputComponent(UInputComponent* Component);
    bool PopInputComponent(UInputComponent* Component);
    // The frame's input step: evaluates the actions and calls the bindings (also while paused).
    void ProcessPlayerInput(float DeltaSeconds);

    // The audio listener follows the component (or stands at the location when there is none),
    // offset by the location and rotation, instead of the camera.
    void SetAudioListenerOverride(USceneComponent* AttachTo, const FVector& Location,
                                  const FRotator& Rotation);
    void ClearAudioListenerOverride();

    void SetInputMode(const FInputModeDataBase& Mode);
    const FInputModeDataBase& GetInputMode() const { return InputMode; }
    // Whether the window should hold the mouse now: in game-only mode, or when the mode locks it.
    bool WantsMouseCaptured() const;
    // Whether the cursor should show now: asked for, and not hidden by a capture.
    bool WantsCursorShown() const;

    bool bShowMouseCursor = false;
    // Actors left out of this player's view: none of their primitives is drawn in it, not even as a
    // shadow. Scene captures still see them.
    std::vector<TWeakObjectPtr<AActor>> HiddenActors;

    TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;

private:
    TObjectPtr<AHUD> MyHUD;
    TObjectPtr<APlayerCameraManager> PlayerCameraManager;
    TObjectPtr<ULocalPlayer> LocalPlayer;
    std::vector<TObjectPtr<UInputComponent>> InputStack;
    std::vector<EnhancedInput::FActionState> ActionStates;
    FInputModeDataBase InputMode;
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

    // Movement input for this frame's move, in world space; the movement component consumes it.
    void AddMovementInput(const FVector& WorldDirection, float ScaleValue = 1.f);
    // Turns the controller's view (degrees); pitch stays within +-89.9. A positive pitch input looks
    // down, the way a mouse pulled towards the player does, so look code hands in minus the mouse's
    // upward motion.
    void AddControllerYawInput(float Value);
    void AddControllerPitchInput(float Value);
    // Made by the player controller at possession; SetupPlayerInputComponent binds it.
    virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) {}
    UInputComponent* CreatePlayerInputComponent();
    // Takes the pawn's bindings out of (or back into) the player controller's input stack.
    void DisableInput(APlayerController* PlayerController);
    void EnableInput(APlayerController* PlayerController);

    bool bUseControllerRotationPitch = false;
    bool bUseControllerRotationYaw = true;
    bool bUseControllerRotationRoll = false;
    TObjectPtr<UInputComponent> InputComponent;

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
    FCollisionShape GetCollisionShape() const override;

private:
    float CapsuleRadius = 34.f;
    float CapsuleHalfHeight = 88.f;
};

class USkeletalMeshComponent;

class ACharacter : public APawn
{
    DECLARE_CLASS(ACharacter, APawn)
public:
    ACharacter();
    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent.Get(); }
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement.Get(); }
    // The character's figure: empty and without collision until a mesh is put on it.
    USkeletalMeshComponent* GetMesh() const { return Mesh.Get(); }

    // Jumps from the ground with the movement component's JumpZVelocity.
    virtual void Jump();
    virtual void StopJumping() {}
    // Sets (with the overrides) or adds the velocity and falls; the move applies it.
    virtual void LaunchCharacter(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride);
    // Sent by every launch.
    virtual void OnLaunched(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride) {}
    // The body follows the controller's rotation on the axes the pawn's switches name.
    void FaceControlRotation();

private:
    TObjectPtr<UCapsuleComponent> CapsuleComponent;
    TObjectPtr<UCharacterMovementComponent> CharacterMovement;

protected:
    TObjectPtr<USkeletalMeshComponent> Mesh;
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
