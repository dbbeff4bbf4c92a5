#include "Framework/Camera.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UCameraComponent)
IMPLEMENT_CLASS(APlayerCameraManager)
IMPLEMENT_CLASS(ACameraActor)

void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& OutView)
{
    OutView.Location = GetComponentLocation();
    OutView.Rotation = GetComponentRotation();
    if (bUsePawnControlRotation)
    {
        if (const APawn* Pawn = Cast<APawn>(GetOwner()))
        {
            OutView.Rotation = Pawn->GetControlRotation();
        }
    }
    OutView.FOV = FieldOfView;
    OutView.NearClipPlane = bOverrideNearClipPlane ? NearClipPlane : 0.f;
    OutView.PostProcessSettings = PostProcessSettings;
    OutView.PostProcessBlendWeight = PostProcessBlendWeight;
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    FMinimalViewInfo View;
    View.FOV = DefaultFOV;
    AActor* Target = ViewTarget.Get();
    if (!Target)
    {
        if (const APlayerController* PC = Cast<APlayerController>(GetOwner()))
        {
            Target = PC->GetPawn();
        }
    }
    UCameraComponent* Camera = nullptr;
    if (Target)
    {
        std::vector<UCameraComponent*> Cameras;
        Target->GetComponents(Cameras);
        for (UCameraComponent* C : Cameras)
        {
            if (C->IsActive())
            {
                Camera = C;
                break;
            }
        }
    }
    if (Camera)
    {
        Camera->GetCameraView(DeltaTime, View);
    }
    else if (Target)
    {
        View.Location = Target->GetActorLocation();
        const APawn* Pawn = Cast<APawn>(Target);
        View.Rotation =
            Pawn && Pawn->GetController() ? Pawn->GetControlRotation() : Target->GetActorRotation();
    }
    else
    {
        View.Location = GetActorLocation();
        View.Rotation = GetActorRotation();
    }
    CachedView = View;
}

ACameraActor::ACameraActor()
{
    CameraComponent = CreateDefaultSubobject<UCameraComponent>("CameraComponent");
    CameraComponent->bConstrainAspectRatio = true;
    SetRootComponent(CameraComponent.Get());
}
