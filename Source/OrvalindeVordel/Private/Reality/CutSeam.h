// The glowing crack that turns a sword strike into a reality Cut.
#pragma once

#include "Framework/Actor.h"
#include "Player/RealityComponent.h"
#include "VordelFighting.h"

class UStaticMeshComponent;
class UMaterialInstanceDynamic;

class ACutSeam : public AActor, public ISwordHittable
{
    DECLARE_CLASS(ACutSeam, AActor)
public:
    ACutSeam();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    // A strike by the player asks its reality for a Cut: the other reality, or TargetMode.
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;
    bool TakesSuperShot() const override { return false; }

    bool bToggle = true;
    ERealityMode TargetMode = ERealityMode::FirstPerson3D;
    TObjectPtr<UStaticMeshComponent> Mesh;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    // Strikes that started a Cut.
    int32 StrikeCount = 0;
    bool bBuilt = false;
};
