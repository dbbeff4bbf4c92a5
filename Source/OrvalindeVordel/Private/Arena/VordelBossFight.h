// The boss fight around the boss: the weak spots she shows the player's sword, the world subsystem
// that sets her fight up and ends the scene after the false victory, and the scene "Boss".
#pragma once

#include "Boss/VordelAttackTarget.h"
#include "Framework/Actor.h"
#include "Framework/Subsystems.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"
#include "VordelSceneBuilder.h"

#include <vector>

class AVordelArenaDirector;
class AVordelArenaFlat;
class AVordelArenaHazards;
class AVordelBoss;
class AVordelBossSupperStage;
class UMaterialInstanceDynamic;
class UStaticMeshComponent;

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
    // The running supper stage; null once it has ended.
    AVordelBossSupperStage* GetSupperStage() const;

    TWeakObjectPtr<AVordelBoss> Boss;
    // The supper stage started last.
    TWeakObjectPtr<AVordelBossSupperStage> SupperStage;
    // Her attack serial already looked at for a supper.
    int32 LastAttackSerial = 0;
    bool bPlayerPrepared = false;
    // The supper's meshes, kept in memory from the set-up on; one slot is read a frame, so the fight's
    // first frame does not carry them all.
    std::vector<TObjectPtr<UObject>> Preloaded;
    size_t NextPreloadedSlot = 0;
    bool bPreloadingSlots = false;
    FDelegateHandle FalseVictoryBinding;
    // World time the false victory began; -1 while it has not.
    float FalseVictoryTime = -1.f;
    bool bSceneCompleted = false;

private:
    // A row staged in the dining room starts the supper when it begins.
    void StartSupperIfAsked(UWorld* World);
    // Reads the next of the supper's slots while the set-up's list is not through.
    void PreloadNextSlot();
};

// The scene "Boss": the arena, its hazards, its flat side view and the boss, with the player at the
// far side of the deck.
class AVordelBossArenaScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelBossArenaScene, AVordelSceneBuilder)
public:
    FName GetSceneName() const override;
    FTransform BuildScene() override;

    TObjectPtr<AVordelArenaFlat> Flat;
    TObjectPtr<AVordelBoss> Boss;
    TObjectPtr<AVordelArenaDirector> Arena;
    TObjectPtr<AVordelArenaHazards> Hazards;
};
