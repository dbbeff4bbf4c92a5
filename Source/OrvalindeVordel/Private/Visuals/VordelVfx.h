// The effect field and the VFX director of a world. This field takes the planes queued for a frame
// but has no materials yet, so it never counts as ready: the boss draws her telegraphs with her own
// shape parts until the field can show planes.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Framework/Subsystems.h"

#include <vector>

class UMaterialInterface;

// One effect plane.
struct FVordelVfxInstance
{
    FVector PlaneLocation = FVector::ZeroVector;
    // The direction of facing modes 1 and 2.
    FVector PlaneAxis = FVector::ZeroVector;
    // The orientation of facing mode 3.
    FQuat PlaneRotation = FQuat::Identity;
    // Width and height in cm.
    FVector2D PlaneSize = FVector2D(10, 10);
    // Linear colour, alpha the opacity.
    FLinearColor PlaneColor = FLinearColor(1, 1, 1, 1);
    // Ring thickness as a share of the radius (shape 1); half angle / 180 degrees (shape 5).
    float PlaneShapeParam = 0.3f;
    // Strength of the glow copy.
    float PlaneGlow = 0.f;
    // 0 soft glow, 1 ring, 2 bar, 3 disc, 4 beam, 5 sector.
    int32 PlaneShape = 0;
    // 0 faces the camera, 1 along PlaneAxis turned to the camera, 2 flat on the ground along
    // PlaneAxis, 3 by PlaneRotation.
    int32 PlaneFacing = 0;
    // Drawn once, in the layer that otherwise takes the glow copy.
    bool bPlaneSingleLayer = false;
};

// An afterimage of an actor, fading out.
struct FVordelVfxGhost
{
    TWeakObjectPtr<AActor> Actor;
    FLinearColor Color = FLinearColor(1, 1, 1, 1);
    float FadeSeconds = 0.3f;
    float Intensity = 1.f;
    float Opacity = 1.f;
};

class AVordelVfxField : public AActor
{
    DECLARE_CLASS(AVordelVfxField, AActor)
public:
    static constexpr int32 MaxFramePlanes = 2000;
    static constexpr int32 MaxGhosts = 24;

    AVordelVfxField();

    void Tick(float DeltaSeconds) override;
    // Queues a plane for this frame only; ignored while disabled or once the frame holds the most.
    void AddFrameInstance(const FVordelVfxInstance& Instance);
    // Leaves an afterimage of the actor; the oldest goes once the field holds the most.
    void AddGhost(AActor* Actor, const FLinearColor& Color, float FadeSeconds, float Intensity,
                  float Opacity);

    // The field is ready to draw only with all three.
    TObjectPtr<UMaterialInterface> GlowMaterial;
    TObjectPtr<UMaterialInterface> SoftMaterial;
    TObjectPtr<UMaterialInterface> GhostMaterial;
    bool bDisabled = false;
    std::vector<FVordelVfxInstance> FrameInstances;
    std::vector<FVordelVfxGhost> Ghosts;
};

class UVordelVfxDirector : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelVfxDirector, UWorldSubsystem)
public:
    // Null without a world.
    static UVordelVfxDirector* Get(const UObject* WorldContext);
    // The world's field, spawned on first use; null when it cannot be spawned.
    AVordelVfxField* GetField();

    TObjectPtr<AVordelVfxField> Field;
};
