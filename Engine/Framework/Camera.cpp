#include "Framework/Camera.h"

#include "Object/ClassRegistration.h"

#include <algorithm>

IMPLEMENT_CLASS(UCameraComponent)
IMPLEMENT_CLASS(APlayerCameraManager)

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

void APlayerCameraManager::SetManualCameraFade(float InFadeAmount, const FLinearColor& Color,
                                               bool bInFadeAudio)
{
    bEnableFading = true;
    bAutoAnimateFade = false;
    FadeAmount = FMath::Clamp(InFadeAmount, 0.f, 1.f);
    FadeColor = Color;
    bFadeAudio = bInFadeAudio;
}

void APlayerCameraManager::StartCameraFade(float FromAlpha, float ToAlpha, float Duration,
                                           const FLinearColor& Color, bool bShouldFadeAudio,
                                           bool bHoldWhenFinished)
{
    bEnableFading = true;
    bAutoAnimateFade = true;
    FadeColor = Color;
    FadeAlpha = FVector2D(FMath::Clamp(FromAlpha, 0.f, 1.f), FMath::Clamp(ToAlpha, 0.f, 1.f));
    FadeTime = std::max(Duration, 0.f);
    FadeTimeRemaining = FadeTime;
    FadeAmount = static_cast<float>(FadeTime > 0.f ? FadeAlpha.X : FadeAlpha.Y);
    bFadeAudio = bShouldFadeAudio;
    bHoldFadeWhenFinished = bHoldWhenFinished;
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
    FadeTimeRemaining = 0.f;
}

void APlayerCameraManager::UpdateFade(float DeltaTime)
{
    if (!bEnableFading || !bAutoAnimateFade)
    {
        return;
    }
    FadeTimeRemaining = std::max(FadeTimeRemaining - std::max(DeltaTime, 0.f), 0.f);
    const float Share = FadeTime > 0.f ? FadeTimeRemaining / FadeTime : 0.f;
    FadeAmount = static_cast<float>(FadeAlpha.Y + (FadeAlpha.X - FadeAlpha.Y) * Share);
    if (FadeTimeRemaining <= 0.f)
    {
        if (bHoldFadeWhenFinished)
        {
            bAutoAnimateFade = false;
        }
        else
        {
            StopCameraFade();
        }
    }
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    UpdateFade(DeltaTime);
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
