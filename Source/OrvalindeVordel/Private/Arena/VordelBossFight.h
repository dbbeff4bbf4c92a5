// The boss fight around the boss: the weak spots she shows the player's sword, the world subsystem
// that sets her fight up and ends the scene after the false victory, and the scene "Boss".
#pragma once

#include "Framework/Actor.h"
#include "Framework/Subsystems.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"
#include "Reality/CutSeam.h"
#include "VordelSceneBuilder.h"

#include <vector>

class AVordelArenaDirector;
class AVordelArenaHazards;
class AVordelBoss;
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

// Holds the fight of a boss scene: finds the boss, applies the attack table's fight settings, keeps
// the player from cutting reality by hand, and completes the scene a beat after the false victory.
class UVordelBossFightSubsystem : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelBossFightSubsystem, UTickableWorldSubsystem)
public:
    // Null without a world.
    static UVordelBossFightSubsystem* Get(const UObject* WorldContext);
    // The world's active scene is the one the fight settings name (case ignored).
    static bool IsFightScene(const UObject* WorldContext);

    void Tick(float DeltaSeconds) override;
    // Also for scenes and checks that place their own boss.
    void SetupFight(AVordelBoss* NewBoss);
    // Bound to the boss's OnFalseVictory by the set-up.
    void HandleFalseVictory(AVordelBoss* DefeatedBoss);
    // Seconds since the false victory began; -1 before it.
    float GetFalseVictorySeconds() const;

    TWeakObjectPtr<AVordelBoss> Boss;
    bool bPlayerPrepared = false;
    // The supper's meshes, kept in memory from the set-up on.
    std::vector<TObjectPtr<UObject>> Preloaded;
    FDelegateHandle FalseVictoryBinding;
    // World time the false victory began; -1 while it has not.
    float FalseVictoryTime = -1.f;
    bool bSceneCompleted = false;
};

// The scene "Boss": the arena, its hazards and the boss, with the player at the far side of the deck.
class AVordelBossArenaScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelBossArenaScene, AVordelSceneBuilder)
public:
    FName GetSceneName() const override;
    FTransform BuildScene() override;

    TObjectPtr<AVordelBoss> Boss;
    TObjectPtr<AVordelArenaDirector> Arena;
    TObjectPtr<AVordelArenaHazards> Hazards;
};
