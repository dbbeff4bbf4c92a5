// The world's pixel look: one post-process material on the player's camera that puts the picture on
// the art-pixel grid of the player's sprite, steps its brightness and colour with a dither, draws
// outlines and the four art styles, and carries the screen reactions of the effects (flashes, the
// hit flash, a held tint, the colour-fringe pulse, the cut's blur and splice), each request keeping
// the stronger of two. It also kicks the camera and punches its field of view, marks the player
// (stencil 1) and Vordel with what keeps its colours (stencil 2) for the outlines, overrides the
// camera's bloom from the tuning, asks the tuning to look at its file once a second of play, and
// fades a figure's materials against its sprite (FadeActor). VordelPixelLookFrame.cpp: the frame.
#pragma once

#include "Core/Math.h"
#include "Effects/VordelVfxField.h"
#include "Framework/Subsystems.h"
#include "Player/RealityComponent.h"

#include <vector>

class AVordelPlayerCharacter;
class UCameraComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UPrimitiveComponent;
class USceneComponent;

// A mesh whose materials FadeActor swapped for fade copies.
struct FVordelDissolvePart
{
    TWeakObjectPtr<UPrimitiveComponent> Mesh;
    std::vector<TObjectPtr<UMaterialInterface>> Originals;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Fades;
    bool bSwapped = false;
};

class UVordelPixelLook : public UTickableWorldSubsystem, public IVordelLookService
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
    void AddFlash(const FLinearColor& Color, float Amount, float Seconds) override;
    void AddHitFlash(float Amount, float Seconds);
    void AddChromaPulse(float Amount, float Seconds) override;
    // A new kick replaces a running one.
    void AddCameraKick(const FVector& Direction, float Strength);
    // Negative degrees narrow the view.
    void AddFovPunch(float Degrees, float Seconds) override;
    void SetHeldTint(const FLinearColor& Color, float Level) override;
    void FadeFigure(USceneComponent* Component, float Amount) override { FadeActor(Component, Amount); }
    // Fades the meshes at and below Component between their own materials (at 0 or 1) and the fade
    // material showing Amount of them.
    static void FadeActor(USceneComponent* Component, float Amount);
    // The dream's signs and level, the flat arena: see IVordelLookService::KeepOwnPixels.
    void AddOwnPixelArt(UPrimitiveComponent& Component, float CmPerPixel = 0.f, bool bOnWorldGrid = false) override;
    // Whether any visible art of OwnPixelArt has pixels finer than a grid of GridCm (art of unknown
    // pixel counts as finer).
    bool HasFinerOwnArt(float GridCm) const;
    // Whether any visible art of OwnPixelArt lies on the world's pixel edges at the grid's own size, GridCm.
    bool HasOwnArtOnGrid(float GridCm) const;
    // The blocks' shift on the screen, in blocks (0..1 each way), from where the world's origin at the
    // player's depth lands on it (WorldOrigin, screen pixels from the top left) in a view of Size.
    static FVector2D BlockGridOffset(const FVector2D& WorldOrigin, const FVector2D& Size, float PixelSize,
                                     bool bOnWorldArt);
    // Screen pixels a look pixel: B within 1..64, snapped to a whole number within 0.02 of one.
    static float SnapPixelSize(float B);
    // The scene is drawn one pixel a look pixel, which is all the look reads of it, where it can be: the
    // look fully on, look pixels of 1.5 screen pixels or more, and no art kept at its own pixels finer
    // than the grid (bFinerArt). Answers the screen percentage (100 where it cannot) and the corner of
    // that scene's pixels, the blocks' own. Offset: the grid's shift on the screen, in screen pixels.
    static float BlockScenePercentage(float PixelSize, float LookAmount, float SpriteKeep, bool bFinerArt,
                                      const FVector2D& Offset, FVector2D& OutGridOrigin);
    // Where P lands on a screen of that size seen from the camera; false behind it.
    static bool ProjectToScreen(const UCameraComponent& Camera, const FVector2D& Size, const FVector& P,
                                FVector2D& OutScreen);

    // -1: automatic; 0: look off; 1: full look in every view. The VFX and look checks set it.
    int32 ModeOverride = -1;

    TObjectPtr<UMaterialInstanceDynamic> Material;
    std::vector<FVordelDissolvePart> DissolveParts;
    struct FOwnPixelArt
    {
        TWeakObjectPtr<UPrimitiveComponent> Art;
        float CmPerPixel = 0.f;
        bool bOnWorldGrid = false;
    };
    std::vector<FOwnPixelArt> OwnPixelArt;
    TWeakObjectPtr<AVordelPlayerCharacter> BoundPlayer;
    TWeakObjectPtr<UCameraComponent> PostCamera;
    bool bWarnedMissing = false;
    bool bBloomOverridden = false;
    // The pixel size measured in the steady side view.
    float SidePixelSize = 0.f;
    bool bCutTowardSide = false;
    // Fraction of a look pixel the grid is shifted on the screen.
    FVector2D GridOffset = FVector2D(0, 0);
    // Seconds into the cut's splice; -1 when none runs.
    float SpliceTime = -1.f;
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
    // The flashes, the fringe and the held tint run down.
    void RunDown(float DeltaTime);
    void MarkCustomDepth(AVordelPlayerCharacter& Player, float& OutHerKeep);
    void MoveCamera(AVordelPlayerCharacter& Player, float DeltaTime);
    void WriteLook(AVordelPlayerCharacter& Player, float DeltaTime, float HerKeep);
    void OnCutStarted(ERealityMode From, ERealityMode To, int32 Serial);
    void OnCutCommitted(ERealityMode Mode, int32 Serial);
};
