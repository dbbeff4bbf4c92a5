// Cameras: the component a view is taken from, and the player's camera manager that picks the view
// each frame after the world's ticks.
#pragma once

#include "Framework/Components.h"
#include "Framework/GameFramework.h"
#include "Render/PostProcessVolume.h"

// What one view sees: where from, which way, how wide.
struct FMinimalViewInfo
{
    FVector Location;
    FRotator Rotation;
    float FOV = 90.f; // horizontal, degrees
    // A near clip plane in cm for this view; 0 or less uses the engine's (10 cm).
    float NearClipPlane = 0.f;
    bool bOrthographic = false;
    float OrthoWidth = 512.f;
    // The camera's own post-process settings, applied over the volumes' when the weight is above 0.
    FPostProcessSettings PostProcessSettings;
    float PostProcessBlendWeight = 0.f;
};

class UCameraComponent : public USceneComponent
{
    DECLARE_CLASS(UCameraComponent, USceneComponent)
public:
    virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& OutView);
    void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }

    float FieldOfView = 90.f;
    // Takes the controller's rotation instead of the component's own.
    bool bUsePawnControlRotation = false;
    bool bOverrideNearClipPlane = false;
    float NearClipPlane = 10.f;
    // Over every post-process volume the camera stands in; a weight of 0 or less leaves them alone.
    FPostProcessSettings PostProcessSettings;
    float PostProcessBlendWeight = 1.f;
};

class APlayerCameraManager : public AActor
{
    DECLARE_CLASS(APlayerCameraManager, AActor)
public:
    // The view target's active camera component, else the target's eyes, else this actor's place.
    virtual void UpdateCamera(float DeltaTime);
    void SetViewTarget(AActor* NewTarget) { ViewTarget = NewTarget; }
    AActor* GetViewTarget() const { return ViewTarget.Get(); }
    const FMinimalViewInfo& GetCameraCacheView() const { return CachedView; }
    FVector GetCameraLocation() const { return CachedView.Location; }
    FRotator GetCameraRotation() const { return CachedView.Rotation; }

    // A colour laid over the view, under the UI: 0 clear, 1 covered. A manual fade holds until it is
    // changed or stopped; a started one runs from one amount to the other over its duration and
    // either holds its last amount or clears. The audio flag is kept for callers; the view is faded
    // only.
    void SetManualCameraFade(float InFadeAmount, const FLinearColor& Color, bool bInFadeAudio);
    void StartCameraFade(float FromAlpha, float ToAlpha, float Duration, const FLinearColor& Color,
                         bool bShouldFadeAudio = false, bool bHoldWhenFinished = false);
    void StopCameraFade();
    // Advances a started fade; UpdateCamera calls it.
    void UpdateFade(float DeltaTime);
    // The amount to draw now; 0 without a fade.
    float GetDrawnFadeAmount() const { return bEnableFading ? FadeAmount : 0.f; }

    float DefaultFOV = 90.f;
    bool bEnableFading = false;
    bool bAutoAnimateFade = false;
    bool bHoldFadeWhenFinished = false;
    bool bFadeAudio = false;
    float FadeAmount = 0.f;
    FLinearColor FadeColor = FLinearColor::Black;
    FVector2D FadeAlpha = FVector2D(0, 0);
    float FadeTime = 0.f;
    float FadeTimeRemaining = 0.f;

private:
    TWeakObjectPtr<AActor> ViewTarget;
    FMinimalViewInfo CachedView;
};
