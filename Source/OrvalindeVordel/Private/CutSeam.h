// The small vocabulary of fighting (what a sword can strike, who attacks the player) and the glowing
// crack that turns a sword strike into a reality Cut.
#pragma once

#include "CombatComponent.h"
#include "Framework/Actor.h"
#include "RealityComponent.h"

class UStaticMeshComponent;
class UMaterialInstanceDynamic;
struct FAttackTiming;

// Everything the player's sword can strike.
class ISwordHittable
{
public:
    virtual ~ISwordHittable() = default;
    virtual void ReceiveSwordHit(AActor* Hitter, float Damage) = 0;
};

// Everything that attacks the player and wants to hear how the attack was defended.
class IVordelAttacker
{
public:
    virtual ~IVordelAttacker() = default;
    virtual void OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack) = 0;
};

// The interface lookup: null for an actor that does not implement it.
inline ISwordHittable* AsSwordHittable(AActor* Actor)
{
    return dynamic_cast<ISwordHittable*>(Actor);
}

class ACutSeam : public AActor, public ISwordHittable
{
    DECLARE_CLASS(ACutSeam, AActor)
public:
    ACutSeam();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    // A strike by the player asks its reality for a Cut: the other reality, or TargetMode.
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;

    bool bToggle = true;
    ERealityMode TargetMode = ERealityMode::FirstPerson3D;
    TObjectPtr<UStaticMeshComponent> Mesh;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    // Strikes that started a Cut.
    int32 StrikeCount = 0;
    bool bBuilt = false;
};
