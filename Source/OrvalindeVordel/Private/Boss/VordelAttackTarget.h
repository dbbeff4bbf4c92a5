// The weak spots Vordel shows the player's sword.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"
#include "VordelFighting.h"

class UMaterialInstanceDynamic;
class UStaticMeshComponent;

// A small sword-hittable block: the glint on her weapon, the fracture in front of a held player, the
// seam on her shell. It starts inactive; the boss switches it on and listens to OnHit.
class AVordelAttackTarget : public AActor, public ISwordHittable
{
    DECLARE_CLASS(AVordelAttackTarget, AActor)
public:
    AVordelAttackTarget();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;

    // Size in cm; with a visual slot that applies the target shows that mesh instead of the cube, and
    // a glow of 0 puts no telegraph material over it.
    void Setup(FName Name, const FVector& Size, const FLinearColor& InTint, FName VisualSlot, float InGlow);
    // Which of its meshes shows, while the actor itself is shown.
    void SetShown(bool bNewShown);
    // Hidden and without collision while inactive.
    void SetActive(bool bNewActive);

    float Brightness = 1.4f;

    UPROPERTIES(Brightness)

    // The target and the hitter, for each sword hit while active.
    TMulticastDelegate<AVordelAttackTarget*, AActor*> OnHit;
    TObjectPtr<UStaticMeshComponent> Mesh;
    TObjectPtr<UStaticMeshComponent> Visual;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    FName TargetName;
    FLinearColor Tint = FLinearColor(0.6f, 0.95f, 1.f, 1.f);
    float Glow = 0.5f;
    bool bActive = false;
    bool bSlotApplied = false;
    bool bShown = true;
    int32 HitCount = 0;
    float LastDamage = 0.f;

private:
    void ApplyActive();
};
