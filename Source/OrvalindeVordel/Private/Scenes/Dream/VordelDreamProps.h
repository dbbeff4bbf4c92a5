// The dream's props: the boulder that only the super breaks, the campfire, the rock that drops from
// the ceiling, the heal flask and the shells that crunch underfoot.
#pragma once

#include "Framework/Actor.h"
#include "Object/Fields.h"
#include "Scenes/Dream/VordelDreamSprite.h"
#include "VordelFighting.h"

#include <vector>

class UBoxComponent;
class UPointLightComponent;

// Sword hits only change its state; Tick then fades the flash and moves the clips on.
class AVordelDreamBoulder : public AActor, public ISwordHittable
{
    DECLARE_CLASS(AVordelDreamBoulder, AActor)
public:
    AVordelDreamBoulder();
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;

    // The least damage that breaks it; exactly 2.5 is enough.
    float SuperDamage = 2.5f;
    UPROPERTIES(SuperDamage)

    TObjectPtr<USceneComponent> Root;
    TObjectPtr<UBoxComponent> Block;
    TObjectPtr<UVordelDreamSprite> Sprite;
    // Full size in level pixels of 4 cm, read once in BeginPlay; a later change does not resize
    // the box.
    float WidthPx = 44.f;
    float HeightPx = 48.f;
    bool bBroken = false;
    int32 CrackCount = 0;
    float FlashAmount = 0.f;
};

class AVordelDreamCampfire : public AActor
{
    DECLARE_CLASS(AVordelDreamCampfire, AActor)
public:
    AVordelDreamCampfire();
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    TObjectPtr<UVordelDreamSprite> Sprite;
    TObjectPtr<UPointLightComponent> Light;
    float FlickerSeconds = 0.f;
};

// The state only moves forward, so each rock falls once.
class AVordelDreamFallRock : public AActor
{
    DECLARE_CLASS(AVordelDreamFallRock, AActor)
public:
    AVordelDreamFallRock();
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // Multiplied by DamageScale before it reaches the player's health: 20 * 0.1 = 2.
    float Damage = 20.f;
    float DamageScale = 0.1f;
    UPROPERTIES(Damage, DamageScale)

    TObjectPtr<UVordelDreamSprite> Sprite;
    // In world centimetres; the registered factory converts them from level pixels.
    float TriggerX = 0.f;
    float CeilingZ = 0.f;
    float FallSpeed = 0.f;
    float StateSeconds = 0.f;
    FName State = "Waiting";
    bool bHitPlayer = false;
    bool bRowApplied = false;

private:
    void Enter(FName NewState);
};

// Taken at most once, since nothing clears bTaken.
class AVordelDreamHealPickup : public AActor
{
    DECLARE_CLASS(AVordelDreamHealPickup, AActor)
public:
    AVordelDreamHealPickup();
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // Measured each way from the flask on X and on Y; the height limit is fixed in Tick.
    float ReachCm = 48.f;
    float GlintEverySeconds = 2.4f;
    UPROPERTIES(ReachCm, GlintEverySeconds)

    TObjectPtr<UVordelDreamSprite> Flask;
    TObjectPtr<UVordelDreamSprite> Shine;
    float GlintCountdown = 1.f;
    bool bTaken = false;
    float TakenSeconds = 0.f;
};

class AVordelDreamShells : public AActor, public IVordelPogoSurface
{
    DECLARE_CLASS(AVordelDreamShells, AActor)
public:
    AVordelDreamShells();
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    int32 CountCrushed() const;

    float Damage = 8.f;
    float DamageScale = 0.1f;
    // Half the strip's depth, which makes it 128 cm deep.
    float DepthHalfCm = 64.f;
    UPROPERTIES(Damage, DamageScale, DepthHalfCm)

    std::vector<TObjectPtr<UVordelDreamSprite>> Pieces;
    // Runs parallel to Pieces: one index means one shell in both, so they must grow together.
    std::vector<bool> Crushed;
    int32 ShellCount = 3;
    // The next crunch still tries to hurt the player; the sword pogoes off the shells while it does.
    bool bDamageArmed = true;
    // Ends for good with the first attack that is guarded or lands.
    bool IsPogoArmed() const override { return bDamageArmed; }
};
