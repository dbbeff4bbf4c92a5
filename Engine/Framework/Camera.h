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
    // Keeps the camera's own aspect with bars round the picture. This renderer always fills the
    // viewport, so only who reads the flag back sees it.
    bool bConstrainAspectRatio = false;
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

    // Fades the picture towards Color, from FromAlpha to ToAlpha (0 clear, 1 all Color) over Duration
    // seconds of the camera's updates; when it is done the fade holds at ToAlpha if bHoldWhenFinished,
    // else it stops and the picture is clear again. Audio is not faded.
    void StartCameraFade(float FromAlpha, float ToAlpha, float Duration, const FLinearColor& Color,
                         bool bShouldFadeAudio = false, bool bHoldWhenFinished = false);
    void StopCameraFade();
    // A fade the caller drives itself, frame by frame.
    void SetManualCameraFade(float InFadeAmount, const FLinearColor& Color, bool bInFadeAudio = false);
    // How much of the picture is the fade colour now (0 while no fade runs).
    float GetFadeAmount() const { return bEnableFading ? FadeAmount : 0.f; }
    const FLinearColor& GetFadeColor() const { return FadeColor; }

    float DefaultFOV = 90.f;

private:
    void UpdateFade(float DeltaTime);

    TWeakObjectPtr<AActor> ViewTarget;
    FMinimalViewInfo CachedView;
    bool bEnableFading = false;
    bool bAutoAnimateFade = false;
    bool bHoldFadeWhenFinished = false;
    float FadeAmount = 0.f;
    FLinearColor FadeColor = FLinearColor(0.f, 0.f, 0.f, 1.f);
    float FadeFrom = 0.f;
    float FadeTo = 0.f;
    float FadeTime = 0.f;
    float FadeTimeRemaining = 0.f;
};

// A camera standing in the world on its own, for views no pawn gives: made the view target of a
// controller, the frame is seen through its camera component.
class ACameraActor : public AActor
{
    DECLARE_CLASS(ACameraActor, AActor)
public:
    ACameraActor();
    UCameraComponent* GetCameraComponent() const { return CameraComponent.Get(); }

private:
    TObjectPtr<UCameraComponent> CameraComponent;
};
