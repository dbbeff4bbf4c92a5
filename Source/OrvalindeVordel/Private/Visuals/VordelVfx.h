// The effect field and the VFX director of a world. Every gameplay effect is a plane record handed to
// the field, which draws all of them through two instanced components (an additive glow set over a
// soft set) and keeps the afterimages. The director owns the field, watches the player and the boss
// each frame and turns what changed into effects, and draws the telegraphs, shadows and beams.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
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

// What a plane draws; the materials read the number.
enum class EVordelVfxShape : uint8
{
    Dot = 0,
    // ShapeParam: the band's thickness as a share of the radius.
    Ring = 1,
    Line = 2,
    // ShapeParam: the fill.
    Disc = 3,
    Spark = 4,
    // ShapeParam: the half angle as a share of 180 degrees.
    Fan = 5,
    Shadow = 6,
};

enum class EVordelVfxFacing : uint8
{
    Camera = 0,
    // Along Direction (or the velocity), turned toward the camera.
    Axis = 1,
    // Flat on the ground along Direction.
    Ground = 2,
    // By Rotation.
    Rotation = 3,
};

// One effect plane.
struct FVordelVfxInstance
{
    // Centre, world space, cm.
    FVector Location = FVector::ZeroVector;
    // Cm/s; timed planes only.
    FVector Velocity = FVector::ZeroVector;
    FVector Direction = FVector::ZeroVector;
    FQuat Rotation = FQuat::Identity;
    // Full width and height in cm at birth and at the end of life.
    FVector2D StartSize = FVector2D(10, 10);
    FVector2D EndSize = FVector2D(10, 10);
    // Channels may exceed 1; alpha is the opacity.
    FLinearColor StartColor = FLinearColor(1, 1, 1, 1);
    FLinearColor EndColor = FLinearColor(1, 1, 1, 1);
    // Seconds lived; a negative age delays the plane.
    float Age = 0.f;
    float Lifetime = 0.3f;
    // Cm/s², downward.
    float Gravity = 0.f;
    float Drag = 0.f;
    float FadePower = 1.f;
    float FadeInSeconds = 0.f;
    // Width grows by speed times this.
    float StretchPerSpeed = 0.f;
    float FloorZ = -1e9f;
    float ShapeParam = 0.3f;
    // Strength of an extra copy in the soft set.
    float SoftCopy = 0.f;
    EVordelVfxShape Shape = EVordelVfxShape::Dot;
    EVordelVfxFacing Facing = EVordelVfxFacing::Camera;
    bool bSoftOnly = false;
};

// An afterimage: copies of an actor's meshes in one fading material.
struct FVordelVfxGhost
{
    std::vector<TObjectPtr<UPrimitiveComponent>> Meshes;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> SpriteMaterials;
    float SpriteFade = 1.f;
    float Age = 0.f;
    float Seconds = 0.3f;
    float Opacity = 1.f;
};

// What the director hands to the field each frame.
struct FVordelVfxView
{
    FVector CameraLocation = FVector::ZeroVector;
    FQuat CameraRotation = FQuat::Identity;
    // World size of one art pixel at a depth of 1 cm.
    float PixelWorldScale = 0.001f;
    // Cm the planes move toward the camera.
    float TowardCamera = 0.f;
    float GlowIntensity = 1.f;
    // 0..1: how close the 3D camera is to the player.
    float Closeness = 0.f;
    float FirstPersonGlow = 1.f;
};

class AVordelVfxField : public AActor
{
    DECLARE_CLASS(AVordelVfxField, AActor)
public:
    static constexpr int32 MaxTimedPlanes = 4000;
    static constexpr int32 MaxFramePlanes = 2000;
    static constexpr int32 MaxGhosts = 24;
    static constexpr int32 CustomFloats = 6;

    AVordelVfxField();
    void BeginPlay() override;

    // Dropped while muted or once the field holds the most.
    void AddInstance(const FVordelVfxInstance& Instance);
    void AddFrameInstance(const FVordelVfxInstance& Instance);
    void AddGhost(AActor* Actor, const FLinearColor& Color, float Seconds, float Intensity, float Opacity);
    // Only the director calls it, after all effect code of the frame.
    void UpdateField(float DeltaSeconds, const FVordelVfxView& View);

    // Room left for timed and frame planes.
    int32 GetFreeTimedRoom() const { return MaxTimedPlanes - Num(TimedInstances); }
    int32 GetFreeFrameRoom() const { return MaxFramePlanes - Num(FrameInstances); }
    const std::vector<FVordelVfxInstance>& GetTimedInstances() const { return TimedInstances; }
    const std::vector<FVordelVfxInstance>& GetFrameInstances() const { return FrameInstances; }
    const std::vector<FVordelVfxGhost>& GetGhosts() const { return Ghosts; }
    // Frame planes handed to the last update: what continuous effects and warnings drew. They are
    // kept until the next update, so that what a frame drew can still be read after it.
    const std::vector<FVordelVfxInstance>& GetLastFrameInstances() const { return LastFrameInstances; }
    int32 GetLastFramePlaneCount() const { return Num(LastFrameInstances); }

    // Callers set it around effects they want suppressed and put the old value back.
    bool bMuted = false;
    int32 LastGlowCount = 0;
    int32 LastSoftCount = 0;
    TObjectPtr<UInstancedStaticMeshComponent> GlowInstances;
    TObjectPtr<UInstancedStaticMeshComponent> SoftInstances;
    TObjectPtr<UStaticMesh> QuadMesh;
    TObjectPtr<UMaterialInstanceDynamic> GlowMaterial;
    TObjectPtr<UMaterialInstanceDynamic> SoftMaterial;
    TObjectPtr<UMaterialInterface> GhostMaterial;

private:
    struct FPlaneSet
    {
        std::vector<FTransform> Transforms;
        std::vector<float> Data;
        void Add(const FTransform& Transform, const FLinearColor& Color, float Opacity, float Shape,
                 float Param);
    };
    void MovePlanes(float DeltaSeconds);
    void EmitPlane(const FVordelVfxInstance& Plane, bool bTimed, const FVordelVfxView& View);
    void WriteSet(UInstancedStaticMeshComponent* Component, FPlaneSet& Set, int32& LastCount);
    void UpdateGhosts(float DeltaSeconds);
    void AddCopy(FVordelVfxGhost& Ghost, UPrimitiveComponent* Copy, const FTransform& Where);

    std::vector<FVordelVfxGhost> Ghosts;
    std::vector<FVordelVfxInstance> TimedInstances;
    std::vector<FVordelVfxInstance> FrameInstances;
    std::vector<FVordelVfxInstance> LastFrameInstances;
    FPlaneSet GlowSet;
    FPlaneSet SoftSet;
};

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

namespace VordelVfx
{
// The line along the longest axis of the mesh: base the end nearer its attach point.
bool GetBladeLine(const UStaticMeshComponent* Mesh, FVector& OutBase, FVector& OutTip);
// How many particles a count asks for: the nearest integer to X + 0.5 (halves to even), halved,
// at least 1. Computed in floating point, so no count overflows.
int32 CountRule(double X);
// rand(A, B) of the C library's generator, 15 bits.
float RandRange(float A, float B);
FVector RandomUnitVector();
} // namespace VordelVfx

class UVordelVfxDirector : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelVfxDirector, UTickableWorldSubsystem)
public:
    // Null without a world.
    static UVordelVfxDirector* Get(const UObject* WorldContext);
    // The world's field, spawned at the origin on first use; null when it cannot be spawned.
    AVordelVfxField* GetField();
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
                          const FVector& Direction);
    void SpawnSweepSlash(const FVector& Location, const FVector& Direction, float Radius, float Cone);
    void SpawnSwordHit(const FVector& Location, const FVector& Direction);

    // Continuous effects, drawn every frame.
    void DrawSuperBeam(AVordelPlayerCharacter* Player, const FVector& Start, const FVector& Tip,
                       const FVector& Direction, float Width, float Elapsed, bool bFinished);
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
