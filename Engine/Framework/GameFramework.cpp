/*
 * Joins a player to the world and turns input into control. AGameModeBase::Login spawns a
 * controller, its camera manager, a pawn at a player start and a HUD, and possession ties pawn and
 * controller together. Possession also puts the pawn's input component on the controller's stack,
 * which ProcessPlayerInput hands on in priority order. Look input changes the controller's control
 * rotation, which FaceControlRotation copies to the character on the axes it follows, while
 * movement input goes to the character's movement component.
 */
#include "Framework/GameFramework.h"

#include "Audio/AudioDevice.h"
#include "Core/ConsoleVariables.h"
#include "Core/Log.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Input/InputSystem.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AInfo)
IMPLEMENT_CLASS(AController)
IMPLEMENT_CLASS(APlayerController)
IMPLEMENT_CLASS(APawn)
IMPLEMENT_CLASS(ADefaultPawn)
IMPLEMENT_CLASS(UCapsuleComponent)
IMPLEMENT_CLASS(ACharacter)
IMPLEMENT_CLASS(AHUD)
IMPLEMENT_CLASS(APlayerStart)
IMPLEMENT_CLASS(AGameModeBase)

void AController::Possess(APawn* InPawn)
{
    if (!InPawn)
    {
        return;
    }
    if (APawn* Old = Pawn.Get())
    {
        Old->UnPossessed();
    }
    Pawn = InPawn;
    // The control rotation starts from the pawn's own facing; otherwise FaceControlRotation would
    // snap the new pawn to wherever the controller last looked. It is set before PossessedBy, so
    // that call already sees the new pawn and rotation.
    ControlRotation = InPawn->GetActorRotation();
    InPawn->PossessedBy(this);
}

void AController::UnPossess()
{
    if (APawn* Old = Pawn.Get())
    {
        Old->UnPossessed();
    }
    Pawn = nullptr;
}

APlayerController::APlayerController()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("TransformComponent"));
}

void APlayerController::SpawnDefaultHUD(UClass* HUDClass)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Owner = this;
    // Without a class the plain AHUD is spawned. The controller is passed as owner.
    MyHUD = Cast<AHUD>(
        World->SpawnActor(HUDClass ? HUDClass : AHUD::StaticClass(), FTransform::Identity, Params));
}

void APlayerController::SpawnPlayerCameraManager()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Owner = this;
    UClass* Class =
        PlayerCameraManagerClass ? PlayerCameraManagerClass.Get() : APlayerCameraManager::StaticClass();
    PlayerCameraManager = Cast<APlayerCameraManager>(World->SpawnActor(Class, FTransform::Identity, Params));
}

void APlayerController::UpdateCameraManager(float DeltaSeconds)
{
    if (APlayerCameraManager* Manager = PlayerCameraManager.Get())
    {
        Manager->UpdateCamera(DeltaSeconds);
    }
}

void APlayerController::SetViewTarget(AActor* NewViewTarget)
{
    // The manager is made on demand, so a view target can be set before anyone has spawned one. If
    // none can be spawned, the call does nothing.
    if (!PlayerCameraManager)
    {
        SpawnPlayerCameraManager();
    }
    if (APlayerCameraManager* Manager = PlayerCameraManager.Get())
    {
        Manager->SetViewTarget(NewViewTarget);
    }
}

AActor* APlayerController::GetViewTarget() const
{
    const APlayerCameraManager* Manager = PlayerCameraManager.Get();
    AActor* Target = Manager ? Manager->GetViewTarget() : nullptr;
    // Without a manager or a target the view falls back to the possessed pawn, which may itself be
    // null.
    return Target ? Target : GetPawn();
}

bool APlayerController::ConsoleCommand(const std::string& Command)
{
    return IConsoleManager::Get().ProcessUserConsoleInput(Command);
}

void APlayerController::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
}

void APlayerController::Possess(APawn* InPawn)
{
    // The old pawn's input must come off the stack before the base class replaces the pawn, since
    // GetPawn no longer finds it afterwards. Possessing the same pawn again needs no pop here, as
    // PushInputComponent takes out the earlier entry.
    if (APawn* Old = GetPawn(); Old && Old != InPawn)
    {
        PopInputComponent(Old->InputComponent.Get());
    }
    Super::Possess(InPawn);
    // Input is wired up only if the base class really ended up with this pawn.
    if (!InPawn || GetPawn() != InPawn)
    {
        return;
    }
    if (UInputComponent* Component = InPawn->CreatePlayerInputComponent())
    {
        InPawn->SetupPlayerInputComponent(Component);
        PushInputComponent(Component);
    }
}

void APlayerController::UnPossess()
{
    if (APawn* Old = GetPawn())
    {
        // Popped before the base class clears the pawn pointer that leads to the component.
        PopInputComponent(Old->InputComponent.Get());
    }
    Super::UnPossess();
}

ULocalPlayer* APlayerController::GetLocalPlayer()
{
    // The local player and its input subsystem are made on first request, so callers need no
    // set-up step. The const overload shares this path and may create them too, hence its
    // const_cast.
    if (!LocalPlayer)
    {
        LocalPlayer = NewObject<ULocalPlayer>(this);
        LocalPlayer->InputSubsystem = NewObject<UEnhancedInputLocalPlayerSubsystem>(LocalPlayer.Get());
    }
    return LocalPlayer.Get();
}

const ULocalPlayer* APlayerController::GetLocalPlayer() const
{
    return const_cast<APlayerController*>(this)->GetLocalPlayer();
}

bool APlayerController::IsInputKeyDown(const FKey& Key) const
{
    return FInputSystem::Get().IsKeyDown(Key);
}

bool APlayerController::WasInputKeyJustPressed(const FKey& Key) const
{
    return FInputSystem::Get().WasKeyPressedThisFrame(Key);
}

bool APlayerController::InputKey(const FKey& Key, bool bPressed, float Amount)
{
    // A press needs an amount above zero: pressed with 0 is passed on as not pressed. It enters
    // the shared input system, the same one that IsInputKeyDown reads.
    FInputSystem::Get().InjectKey(Key, bPressed && Amount > 0.f);
    return true;
}

float APlayerController::GetInputAnalogKeyState(const FKey& Key) const
{
    return static_cast<float>(FInputSystem::Get().GetKeyValue(Key).X);
}

void APlayerController::PushInputComponent(UInputComponent* Component)
{
    if (Component)
    {
        // Taking it out first keeps a component on the stack only once, and pushing it again moves
        // it to the top.
        PopInputComponent(Component);
        InputStack.push_back(Component);
    }
}

bool APlayerController::PopInputComponent(UInputComponent* Component)
{
    // Entries whose component is gone are swept out as well, and they count towards the answer.
    return std::erase_if(InputStack, [Component](const TObjectPtr<UInputComponent>& C)
                         { return C.Get() == Component || !C.Get(); }) > 0;
}

void APlayerController::SetAudioListenerOverride(USceneComponent* AttachTo, const FVector& Location,
                                                 const FRotator& Rotation)
{
    if (FAudioDevice* Audio = GEngine ? GEngine->GetMainAudioDevice() : nullptr)
    {
        Audio->SetListenerOverride(this, AttachTo, Location, Rotation);
    }
}

void APlayerController::ClearAudioListenerOverride()
{
    if (FAudioDevice* Audio = GEngine ? GEngine->GetMainAudioDevice() : nullptr)
    {
        Audio->ClearListenerOverride(this);
    }
}

void APlayerController::SetInputMode(const FInputModeDataBase& Mode)
{
    InputMode.Kind = Mode.Kind;
    InputMode.LockMode = Mode.LockMode;
    InputMode.bHideCursorDuringCapture = Mode.bHideCursorDuringCapture;
}

bool APlayerController::WantsMouseCaptured() const
{
    // GameOnly captures the mouse whatever the lock mode; the other kinds capture it only with
    // LockAlways.
    return InputMode.Kind == EInputModeKind::GameOnly || InputMode.LockMode == EMouseLockMode::LockAlways;
}

bool APlayerController::WantsCursorShown() const
{
    // Asking for the cursor is not enough: while the mouse is captured, bHideCursorDuringCapture
    // still hides it.
    return bShowMouseCursor && !(WantsMouseCaptured() && InputMode.bHideCursorDuringCapture);
}

void APlayerController::ProcessPlayerInput(float DeltaSeconds)
{
    // Handlers run on this copy, so one that pushes or pops a component does not disturb the walk
    // over InputStack.
    std::vector<UInputComponent*> Stack;
    for (auto It = InputStack.rbegin(); It != InputStack.rend(); ++It)
    {
        if (UInputComponent* Component = It->Get())
        {
            Stack.push_back(Component);
        }
    }
    // The stack was read newest first, and the stable sort keeps that order among equals. Three
    // components pushed with priorities 0, 1 and 0 are served second, third, first.
    std::stable_sort(Stack.begin(), Stack.end(),
                     [](const UInputComponent* A, const UInputComponent* B)
                     { return A->Priority > B->Priority; });
    EnhancedInput::ProcessPlayerInput(*this, ActionStates, Stack);
}

bool APawn::IsPlayerControlled() const
{
    return Cast<APlayerController>(Controller.Get()) != nullptr;
}

FRotator APawn::GetControlRotation() const
{
    const AController* C = Controller.Get();
    return C ? C->GetControlRotation() : FRotator::ZeroRotator;
}

void APawn::AddMovementInput(const FVector& WorldDirection, float ScaleValue)
{
    // Movement input has an effect only on a character that has a movement component; for other
    // pawns the call does nothing.
    if (const ACharacter* Character = Cast<ACharacter>(this))
    {
        if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
        {
            Movement->AddInputVector(WorldDirection * ScaleValue);
        }
    }
}

void APawn::AddControllerYawInput(float Value)
{
    if (AController* C = Controller.Get(); C && Value != 0.f)
    {
        FRotator R = C->GetControlRotation();
        // The sum is wrapped so yaw does not grow without bound: 170 plus 20 gives 190, stored as
        // -170.
        R.Yaw = FRotator::NormalizeAxis(R.Yaw + Value);
        C->SetControlRotation(R);
    }
}

void APawn::AddControllerPitchInput(float Value)
{
    if (AController* C = Controller.Get(); C && Value != 0.f)
    {
        FRotator R = C->GetControlRotation();
        // A positive value looks down, as it is subtracted. Wrapping must come before the clamp:
        // 351 less 1 is 350, which wraps to -10, but clamped directly it would jump to 89.9.
        // Stopping short of 90 keeps the view off the vertical, where yaw and roll can no longer
        // be told apart.
        R.Pitch = FMath::Clamp(FRotator::NormalizeAxis(R.Pitch - Value), -89.9, 89.9);
        C->SetControlRotation(R);
    }
}

UInputComponent* APawn::CreatePlayerInputComponent()
{
    // Made once and kept on the pawn, so later possessions use the same component.
    if (!InputComponent)
    {
        InputComponent = NewObject<UEnhancedInputComponent>(this, UEnhancedInputComponent::StaticClass(),
                                                            "PawnInputComponent");
    }
    return InputComponent.Get();
}

void APawn::DisableInput(APlayerController* PlayerController)
{
    if (PlayerController)
    {
        // The component only leaves the stack and stays on the pawn, so EnableInput can put it
        // back, on top of the others.
        PlayerController->PopInputComponent(InputComponent.Get());
    }
}

void APawn::EnableInput(APlayerController* PlayerController)
{
    if (PlayerController && InputComponent)
    {
        PlayerController->PushInputComponent(InputComponent.Get());
    }
}

FCollisionShape UCapsuleComponent::GetCollisionShape() const
{
    return FCollisionShape::MakeCapsule(GetScaledCapsuleRadius(), GetScaledCapsuleHalfHeight());
}

void UCapsuleComponent::InitCapsuleSize(float Radius, float HalfHeight)
{
    CapsuleRadius = FMath::Max(0.f, Radius);
    // The half height includes the round cap, so it cannot be less than the radius: a radius of 50
    // with a half height of 20 becomes 50 and 50, a sphere. The already clamped radius is used, so
    // negative sizes end as 0.
    CapsuleHalfHeight = FMath::Max(CapsuleRadius, HalfHeight);
    MarkRenderStateDirty();
    // The collision body is updated only after both sizes are set, as its shape is read from them.
    UpdatePhysicsBody();
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
    const FVector S = GetComponentScale();
    // A capsule's cross-section stays round, so the smaller of the X and Y scales decides: radius
    // 34 under a scale of 2 by 0.5 gives 17. Abs keeps a mirrored scale from making it negative.
    return CapsuleRadius * static_cast<float>(FMath::Min(FMath::Abs(S.X), FMath::Abs(S.Y)));
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
    return CapsuleHalfHeight * static_cast<float>(FMath::Abs(GetComponentScale().Z));
}

FBox UCapsuleComponent::GetLocalBounds() const
{
    // Built from the unscaled sizes, because GetWorldBounds applies the component transform; the
    // scaled getters would count the scale twice.
    return FBox(FVector(-CapsuleRadius, -CapsuleRadius, -CapsuleHalfHeight),
                FVector(CapsuleRadius, CapsuleRadius, CapsuleHalfHeight));
}

ACharacter::ACharacter()
{
    CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>("CollisionCylinder");
    CapsuleComponent->InitCapsuleSize(34.f, 88.f);
    CapsuleComponent->SetCollisionProfileName("Pawn");
    // The capsule is the root and the mesh hangs from it, so moving the actor moves both. With the
    // mesh's collision off, queries meet the character as its capsule, 176 units tall at scale 1.
    SetRootComponent(CapsuleComponent.Get());
    CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>("CharMoveComp");
    Mesh = CreateDefaultSubobject<USkeletalMeshComponent>("CharacterMesh0");
    Mesh->SetupAttachment(CapsuleComponent.Get());
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    bUseControllerRotationYaw = true;
}

void ACharacter::Jump()
{
    if (UCharacterMovementComponent* Movement = CharacterMovement.Get())
    {
        Movement->DoJump();
    }
}

void ACharacter::LaunchCharacter(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride)
{
    UCharacterMovementComponent* Movement = CharacterMovement.Get();
    if (!Movement)
    {
        return;
    }
    // An axis that is not overridden adds to the current velocity. Moving at (300, 0, -200), a
    // launch of (0, 0, 500) with only bZOverride set gives (300, 0, 500); without it Z would be
    // 300.
    FVector Final = LaunchVelocity;
    const FVector Current = Movement->Velocity;
    if (!bXYOverride)
    {
        Final.X += Current.X;
        Final.Y += Current.Y;
    }
    if (!bZOverride)
    {
        Final.Z += Current.Z;
    }
    Movement->Launch(Final);
    // The hook gets the velocity as asked for, not the sum that was launched.
    OnLaunched(LaunchVelocity, bXYOverride, bZOverride);
}

void ACharacter::FaceControlRotation()
{
    const AController* C = GetController();
    if (!C || (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll))
    {
        return;
    }
    const FRotator Control = C->GetControlRotation();
    // Starts from the actor's own rotation, so axes without a flag keep their value. With yaw
    // alone, the constructor's default, looking up or down turns the view but does not tilt the
    // body.
    FRotator Current = GetActorRotation();
    if (bUseControllerRotationPitch)
    {
        Current.Pitch = Control.Pitch;
    }
    if (bUseControllerRotationYaw)
    {
        Current.Yaw = Control.Yaw;
    }
    if (bUseControllerRotationRoll)
    {
        Current.Roll = Control.Roll;
    }
    SetActorRotation(Current);
}

APawn* AHUD::GetOwningPawn() const
{
    const APlayerController* PC = GetOwningPlayerController();
    return PC ? PC->GetPawn() : nullptr;
}

void AHUD::DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height)
{
    // Canvas is set only while PostRender runs DrawHUD, so a draw call made at another time does
    // nothing. DrawText and DrawLine keep the same rule.
    if (Canvas)
    {
        Canvas->DrawRect(Color, X, Y, Width, Height);
    }
}

void AHUD::DrawText(const std::string& Text, const FLinearColor& Color, float X, float Y, float Scale)
{
    if (Canvas)
    {
        Canvas->DrawText(Text, Color, X, Y, Scale);
    }
}

void AHUD::DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness)
{
    if (Canvas)
    {
        Canvas->DrawLine(X1, Y1, X2, Y2, Color, Thickness);
    }
}

void AHUD::PostRender(FCanvasDrawList& InCanvas)
{
    if (!bShowHUD)
    {
        return;
    }
    Canvas = &InCanvas;
    DrawHUD();
    // The draw list belongs to the caller, so the pointer is dropped as soon as DrawHUD returns
    // and must not be kept by an override.
    Canvas = nullptr;
}

APlayerStart::APlayerStart()
{
    auto* Capsule = CreateDefaultSubobject<UCapsuleComponent>("CollisionCapsule");
    Capsule->InitCapsuleSize(40.f, 92.f);
    // The capsule only marks the place; with collision on it would stand in the way of the pawn
    // spawned there.
    Capsule->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetRootComponent(Capsule);
}

AGameModeBase::AGameModeBase()
{
    // Starting values that a derived mode can replace. With no pawn class SpawnDefaultPawnFor
    // answers null, and Login then leaves the controller without a pawn.
    DefaultPawnClass = ADefaultPawn::StaticClass();
    HUDClass = AHUD::StaticClass();
    PlayerControllerClass = APlayerController::StaticClass();
}

void AGameModeBase::InitGame(const std::string& MapName, const std::string& Options,
                             std::string& ErrorMessage)
{
    // The base mode leaves ErrorMessage as it is; a derived one fills it to have
    // UEngine::OpenWorld log the text.
    OptionsString = Options;
}

AActor* AGameModeBase::ChoosePlayerStart_Implementation(AController* Player)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    const std::vector<APlayerStart*> Starts = World->GetActorsOfClass<APlayerStart>();
    // The first start in the world's list is taken for every player. With none the answer is null,
    // and SpawnDefaultPawnFor uses the identity transform, at the origin.
    return Starts.empty() ? nullptr : Starts.front();
}

AActor* AGameModeBase::FindPlayerStart(AController* Player)
{
    return ChoosePlayerStart_Implementation(Player);
}

APawn* AGameModeBase::SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot)
{
    UWorld* World = GetWorld();
    UClass* PawnClass = DefaultPawnClass.Get();
    if (!World || !PawnClass)
    {
        return nullptr;
    }
    FTransform Transform = StartSpot ? StartSpot->GetActorTransform() : FTransform::Identity;
    // Only the start's place and facing are wanted; a scaled start would otherwise resize the
    // pawn.
    Transform.SetScale3D(FVector::OneVector);
    FActorSpawnParameters Params;
    // A blocked start may shift the pawn but does not cancel the spawn, so the player is not left
    // without one.
    Params.SpawnCollisionHandlingOverride =
        ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    return Cast<APawn>(World->SpawnActor(PawnClass, Transform, Params));
}

APlayerController* AGameModeBase::Login()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    UClass* ControllerClass =
        PlayerControllerClass ? PlayerControllerClass.Get() : APlayerController::StaticClass();
    auto* PC = Cast<APlayerController>(World->SpawnActor(ControllerClass, FTransform::Identity));
    if (!PC)
    {
        return nullptr;
    }
    // The camera manager comes before possession, so code run while the pawn is taken over already
    // finds it. The HUD comes last, so its GetOwningPawn can answer with the pawn from the start.
    PC->SpawnPlayerCameraManager();
    if (APawn* Pawn = SpawnDefaultPawnFor(PC, FindPlayerStart(PC)))
    {
        PC->Possess(Pawn);
    }
    PC->SpawnDefaultHUD(HUDClass.Get());
    return PC;
}

void AGameModeBase::StartPlay()
{
    if (UWorld* World = GetWorld())
    {
        World->DispatchActorsBeginPlay();
    }
}
