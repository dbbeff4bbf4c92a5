// The VFX director of a world: it owns the effect field, watches the player and the boss each frame and
// turns what changed into effects, and draws the telegraphs, shadows and beams.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Effects/VordelVfxField.h"
#include "Framework/Actor.h"
#include "Framework/Subsystems.h"

#include <unordered_map>
#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;
class AVordelSuperShot;
class UInstancedStaticMeshComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UPrimitiveComponent;
class UStaticMesh;
class UStaticMeshComponent;
struct FAttackTiming;
struct FVordelVfxTuning;
enum class EBossState : uint8;
enum class ESuperPhase : uint8;

// One weapon's blade line of the last frame.
struct FVordelWeaponTrail
{
    TWeakObjectPtr<UStaticMeshComponent> Mesh;
    FVector Base = FVector::ZeroVector;
    FVector Tip = FVector::ZeroVector;
    bool bValid = false;
};

// What the director saw of one boss last frame.
struct FVordelBossVfxState
{
    EBossState LastState{};
    float LastHealth = 0.f;
    float StateSeconds = 0.f;
    bool bSeen = false;
    // Where the last slam telegraph aimed.
    FVector TelegraphTarget = FVector::ZeroVector;
    bool bSlamTelegraph = false;
    bool bTelegraphShown = false;
    int32 AttackSerial = -1;
    // Entries of the boss's fired-hit log of that attack already given an impact.
    int32 ImpactsDone = 0;
    bool bShieldUp = false;
    bool bTimeHold = false;
    // Age of the hurt flash; -1 when none runs.
    float FlashSeconds = -1.f;
    float FlashStrength = 1.f;
    std::vector<FVordelWeaponTrail> WeaponTrails;
};

class UVordelVfxDirector : public UTickableWorldSubsystem, public IVordelVfxService
{
    DECLARE_CLASS(UVordelVfxDirector, UTickableWorldSubsystem)
public:
    // Null without a world.
    static UVordelVfxDirector* Get(const UObject* WorldContext);
    // The world's field, spawned at the origin on first use; null when it cannot be spawned.
    AVordelVfxField* GetField() override;
    void Tick(float DeltaSeconds) override;

    // Shared services.
    void SpawnSparks(const FVector& Location, const FVector& Direction, int32 Count,
                     const FLinearColor& ColorA, const FLinearColor& ColorB, float Speed, float Spread,
                     float FloorZ);
    void AddSweepRibbon(const FVector& P0, const FVector& P1, const FVector& Q0, const FVector& Q1,
                        const FLinearColor& StartColor, const FLinearColor& EndColor, float Lifetime,
                        float Taper, float Soft);
    void SetOverlay(AActor* Actor, UMaterialInterface* Material) const;
    int32 CountEffect(FName Effect);
    // Takes one off, for an effect that stood in for another.
    void UncountEffect(FName Effect);
    int32 GetEffectCount(FName Effect) const;
    const std::vector<std::pair<FName, int32>>& GetEffectCounts() const { return EffectCounts; }
    FVordelBossVfxState& FindBossState(AVordelBoss* Boss);
    static FVector RandomUnitVector() { return VordelVfx::RandomUnitVector(); }

    // One-shot effects.
    void SpawnBossDeath(const FVector& Location, float Size);
    void SpawnBossHit(AVordelBoss* Boss, const FVector& Location, const FVector& Direction);
    void SpawnBossImpact(AVordelBoss* Boss, FVordelBossVfxState& State, int32 HitIndex);
    void SpawnEvade(AVordelPlayerCharacter* Player);
    void SpawnFootstep(const FVector& Location, const FVector& Direction);
    void SpawnGuard(const FVector& Location, const FVector& Direction);
    void SpawnJumpDust(const FVector& Location);
    void SpawnLandDust(const FVector& Location, float Strength);
    void SpawnPerfectParry(const FVector& Location, const FVector& Direction);
    void SpawnPlayerHit(const FVector& Location, const FVector& Direction);
    void SpawnShockwave(const FVector& Location, float Radius);
    void SpawnStagger(const FVector& Location, float Size);
    void SpawnSuperImpact(AVordelPlayerCharacter* Player, AVordelSuperShot* Shot, const FVector& Location,
                          const FVector& Direction) override;
    void SpawnSweepSlash(const FVector& Location, const FVector& Direction, float Radius, float Cone);
    void SpawnSwordHit(const FVector& Location, const FVector& Direction);

    // Continuous effects, drawn every frame.
    void DrawSuperBeam(AVordelPlayerCharacter* Player, const FVector& Start, const FVector& Tip,
                       const FVector& Direction, float Width, float Elapsed, bool bFinished) override;
    void DrawFootShadow(AVordelPlayerCharacter* Player);
    void DrawStaggerStars(AVordelBoss* Boss, const FVordelBossVfxState& State);
    void DrawTelegraph(AVordelBoss* Boss, FVordelBossVfxState& State, float Side);
    static bool IsSlamLike(const FAttackTiming& Attack);
    static bool IsWeaponMesh(const UStaticMeshComponent* Component);

    // The per-frame feedback.
    void UpdateBossEffects(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdatePlayerEffects(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateSwordTrail(AVordelPlayerCharacter* Player);
    void UpdateSuperEffects(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateGhostGlow(AVordelPlayerCharacter* Player, float DeltaSeconds);
    static FVector GetBossHeadPoint(const AVordelBoss* Boss);
    bool GetSwordLine(const AVordelPlayerCharacter* Player, FVector& OutBase, FVector& OutTip) const;
    FVector GetSwordHitPoint(AVordelPlayerCharacter* Player) const;
    FVector GetChargePoint(const AVordelPlayerCharacter* Player) const;

    float GetWorldSeconds() const { return WorldSeconds; }
    float GetLastDeltaSeconds() const { return LastDeltaSeconds; }
    float GetSideFactor() const { return SideFactor; }
    float GetCloseness() const { return Closeness; }
    const FVector& GetCameraLocation() const { return CameraLocation; }
    const FQuat& GetCameraRotation() const { return CameraRotation; }
    int32 GetTelegraphsThisFrame() const { return TelegraphsThisFrame; }
    // A trail ribbon was added this frame, or the flat view's slash card shows.
    bool IsSwordTrailDrawn() const { return bSwordTrailDrawn; }
    void AddTelegraphThisFrame() { ++TelegraphsThisFrame; }

    TObjectPtr<AVordelVfxField> Field;
    TObjectPtr<UMaterialInstanceDynamic> GhostGlowOverlay;
    TObjectPtr<UMaterialInstanceDynamic> BossFlashOverlay;

private:
    friend struct FVordelVfxTestAccess;
    // Mutes the field for the rest of a side-view one-shot when the sprites stand for it.
    class FSideMute
    {
    public:
        FSideMute(UVordelVfxDirector& Director, AVordelVfxField* Field);
        ~FSideMute();

    private:
        AVordelVfxField* Field;
        bool bWasMuted;
    };
    // The field when there is one, with the effect counted.
    AVordelVfxField* BeginEffect(FName Effect);
    bool IsSideMuted() const;
    FVector CameraRight() const;
    FVector CameraUp() const;
    void UpdateWeaponTrails(AVordelBoss* Boss, FVordelBossVfxState& State, bool bDraw);
    void UpdateBossFlash(AVordelBoss* Boss, FVordelBossVfxState& State, float DeltaSeconds);
    void TrackPlayer(AVordelPlayerCharacter* Player);
    void UpdateDash(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateGround(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void UpdateOutcome(AVordelPlayerCharacter* Player);

    std::vector<std::pair<FName, int32>> EffectCounts;
    std::vector<std::pair<TWeakObjectPtr<AVordelBoss>, FVordelBossVfxState>> BossStates;
    int32 TelegraphsThisFrame = 0;
    float WorldSeconds = 0.f;
    float LastDeltaSeconds = 0.f;
    float SideFactor = 0.f;
    float Closeness = 0.f;
    FVector CameraLocation = FVector::ZeroVector;
    FQuat CameraRotation = FQuat::Identity;
    bool bWarmedUp = false;

    // What the player feedback saw last frame.
    TWeakObjectPtr<AVordelPlayerCharacter> TrackedPlayer;
    int32 LastSwordHits = 0;
    float LastOutcomeStamp = 0.f;
    bool bWasDashing = false;
    bool bWasOnGround = true;
    float AirSeconds = 0.f;
    float FallSpeed = 0.f;
    float StepDistance = 0.f;
    float AfterimageTimer = 0.f;
    float DashStreakCarry = 0.f;
    FVector LastGroundPoint = FVector::ZeroVector;
    bool bWasWallSliding = false;
    float WallSlideTimer = 0.f;
    int32 LastWallJumps = 0;
    float LastGhostHealth = 0.f;
    float GhostDrain = 0.f;
    float GhostGlowLevel = 0.f;
    float GhostMoteTimer = 0.f;
    bool bGhostGlowShown = false;
    bool bSwordSwingSeen = false;
    bool bSwordTrailDrawn = false;
    bool bHasLastSwordLine = false;
    FVector LastSwordBase = FVector::ZeroVector;
    FVector LastSwordTip = FVector::ZeroVector;
    ESuperPhase LastSuperPhase{};
    int32 LastSuperRaises = 0;
    int32 LastSuperShots = 0;
    float SuperStreakCarry = 0.f;
};
