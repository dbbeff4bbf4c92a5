// The world's pixel look: the look of the whole picture and the screen reactions of the effects
// (flashes, the hit flash, a held tint, the colour-fringe pulse, camera kicks and field-of-view
// punches). This one keeps the requests, the stronger of two winning, and lets them run down, but
// shows none of them yet: there is no look material, so the pixel size stays 1 and the post pass
// stays off. Its tick also asks the VFX tuning to look at its file once a second of play.
#pragma once

#include "Core/Math.h"
#include "Framework/Subsystems.h"

class UMaterialInstanceDynamic;

class UVordelPixelLook : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelPixelLook, UTickableWorldSubsystem)
public:
    // Null without a world or without the subsystem.
    static UVordelPixelLook* Get(const UObject* WorldContext);
    // vordel.Vfx.Style clamped to 0..3.
    static int32 GetStyle();
    static void SetStyle(int32 Style);
    // False when the settings turn screen shake off; otherwise vordel.Vfx.CameraKick and the tuning's
    // ParryCameraKick decide.
    static bool IsCameraKickAllowed(const UObject* WorldContext);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Tick(float DeltaTime) override;

    // Each keeps the stronger of the running and the new request.
    void AddFlash(const FLinearColor& Color, float Amount, float Seconds);
    void AddHitFlash(float Amount, float Seconds);
    void AddChromaPulse(float Amount, float Seconds);
    // A new kick replaces a running one.
    void AddCameraKick(const FVector& Direction, float Strength);
    // Negative degrees narrow the view.
    void AddFovPunch(float Degrees, float Seconds);
    void SetHeldTint(const FLinearColor& Color, float Level);

    // -1: automatic; 0: look off; 1: full look in every view. The VFX and look checks set it.
    int32 ModeOverride = -1;

    TObjectPtr<UMaterialInstanceDynamic> Material;
    // Screen pixels per look pixel, last frame; the VFX director reads it.
    float PixelSize = 1.f;
    // Strength of the look last frame, 0..1.
    float LookAmount = 0.f;
    bool bPostActive = false;
    float ReloadTimer = 0.f;
    float FlashAmount = 0.f;
    // Decay per second.
    float FlashRate = 0.f;
    FLinearColor FlashColor = FLinearColor(1, 1, 1, 1);
    float HitFlashAmount = 0.f;
    float HitFlashRate = 0.f;
    float ChromaAmount = 0.f;
    float ChromaRate = 0.f;
    FLinearColor HeldTintColor = FLinearColor(1, 1, 1, 1);
    float HeldTintLevel = 0.f;
    float HeldTintShown = 0.f;
    // Seconds since the tint was last set.
    float HeldTintAge = 1.f;
    // Seconds the current art style (other than normal) has run.
    float StyleTime = 0.f;
    float FovPunchAmount = 0.f;
    float FovPunchLength = 0.3f;
    // -1 when no punch runs.
    float FovPunchTime = -1.f;
    FVector KickDirection = FVector::ZeroVector;
    float KickStrength = 0.f;
    // -1 when no kick runs.
    float KickTime = -1.f;

private:
    bool HasPlayer() const;
    void RunDown(float DeltaTime);
};
