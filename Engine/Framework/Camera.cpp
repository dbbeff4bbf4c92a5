/*
 * Builds one view per update for a player and runs a colour fade over it. UpdateCamera picks a
 * target, lets its first active camera component fill the view or falls back to plain actor
 * transforms, then caches the result for the getters. The fade state is separate from the view:
 * the automatic fade advances only inside UpdateCamera, while a manual fade keeps the amount it
 * was last given.
 */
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
    // Zero asks for the engine's own near plane, so NearClipPlane has no effect until the override
    // flag is set.
    OutView.NearClipPlane = bOverrideNearClipPlane ? NearClipPlane : 0.f;
    OutView.PostProcessSettings = PostProcessSettings;
    OutView.PostProcessBlendWeight = PostProcessBlendWeight;
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    FMinimalViewInfo View;
    View.FOV = DefaultFOV;
    // The view target is held weakly: once it is gone this gives null, and the controller's pawn
    // takes over.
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
                // The first active camera wins, so with two active ones the order from
                // GetComponents decides.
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
    UpdateFade(DeltaTime);
}

void APlayerCameraManager::StartCameraFade(float FromAlpha, float ToAlpha, float Duration,
                                           const FLinearColor& Color, bool bShouldFadeAudio,
                                           bool bHoldWhenFinished)
{
    bEnableFading = true;
    bAutoAnimateFade = true;
    bHoldFadeWhenFinished = bHoldWhenFinished;
    FadeColor = Color;
    FadeFrom = FMath::Clamp(FromAlpha, 0.f, 1.f);
    FadeTo = FMath::Clamp(ToAlpha, 0.f, 1.f);
    FadeTime = FMath::Max(Duration, 0.f);
    FadeTimeRemaining = FadeTime;
    // With no duration there is nothing to animate, so the amount goes straight to the end value.
    FadeAmount = FadeTime > 0.f ? FadeFrom : FadeTo;
    if (FadeTime <= 0.f && !bHoldFadeWhenFinished)
    {
        StopCameraFade();
    }
}

void APlayerCameraManager::StopCameraFade()
{
    bEnableFading = false;
    bAutoAnimateFade = false;
    FadeAmount = 0.f;
}

void APlayerCameraManager::SetManualCameraFade(float InFadeAmount, const FLinearColor& Color,
                                               bool bInFadeAudio)
{
    bEnableFading = true;
    bAutoAnimateFade = false;
    FadeColor = Color;
    FadeAmount = FMath::Clamp(InFadeAmount, 0.f, 1.f);
}

void APlayerCameraManager::UpdateFade(float DeltaTime)
{
    if (!bEnableFading || !bAutoAnimateFade || FadeTimeRemaining <= 0.f)
    {
        return;
    }
    FadeTimeRemaining = FMath::Max(FadeTimeRemaining - FMath::Max(DeltaTime, 0.f), 0.f);
    const float Done = FadeTime > 0.f ? 1.f - FadeTimeRemaining / FadeTime : 1.f;
    // Fading from 1 to 0 over 2 s, after 0.5 s: 1.5 s remain, Done is 0.25 and the amount is 0.75.
    FadeAmount = FadeFrom + (FadeTo - FadeFrom) * Done;
    if (FadeTimeRemaining <= 0.f && !bHoldFadeWhenFinished)
    {
        StopCameraFade();
    }
}

ACameraActor::ACameraActor()
{
    CameraComponent = CreateDefaultSubobject<UCameraComponent>("CameraComponent");
    CameraComponent->bConstrainAspectRatio = true;
    SetRootComponent(CameraComponent.Get());
}
