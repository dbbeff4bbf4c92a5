// The effect field of a world: every gameplay effect is a plane record handed to the field, which
// draws all of them through two instanced components (an additive glow set over a soft set) and keeps
// the afterimages. The services the fighters call live here too; the director that answers them
// watches the fighters from Visuals/.
#pragma once

#include "Core/Algo.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Actor.h"

#include <vector>

class AVordelPlayerCharacter;
class AVordelSuperShot;
class UInstancedStaticMeshComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UObject;
class UPrimitiveComponent;
class UStaticMesh;
class UStaticMeshComponent;
class USceneComponent;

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
    // A ghost of one sprite card as it shows now (a sprite of many cards leaves its body's).
    void AddCardGhost(UStaticMeshComponent& Card, const FLinearColor& Color, float Seconds, float Intensity,
                      float Opacity);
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
    FVordelVfxGhost MakeGhost(const FLinearColor& Color, float Intensity, float Opacity);
    // Copies a sprite card with its frame into the ghost; false for a card without its sprite material.
    bool AddCardCopy(FVordelVfxGhost& Ghost, UStaticMeshComponent& Card, const FLinearColor& Color, float Intensity,
                     float Opacity);
    void KeepGhost(FVordelVfxGhost&& Ghost, float Seconds, float Opacity);

    std::vector<FVordelVfxGhost> Ghosts;
    std::vector<FVordelVfxInstance> TimedInstances;
    std::vector<FVordelVfxInstance> FrameInstances;
    std::vector<FVordelVfxInstance> LastFrameInstances;
    FPlaneSet GlowSet;
    FPlaneSet SoftSet;
};

// A component that draws its owner as side-view sprite cards: an afterimage copies its cards at a
// depth of their own.
class IVordelSpriteCards
{
public:
    virtual ~IVordelSpriteCards() = default;
};

// What the fighters ask of the effect director of their world.
class IVordelVfxService
{
public:
    virtual ~IVordelVfxService() = default;
    // The world's field, spawned on first use.
    virtual AVordelVfxField* GetField() = 0;
    virtual void SpawnSuperImpact(AVordelPlayerCharacter* Player, AVordelSuperShot* Shot,
                                  const FVector& Location, const FVector& Direction) = 0;
    virtual void DrawSuperBeam(AVordelPlayerCharacter* Player, const FVector& Start, const FVector& Tip,
                               const FVector& Direction, float Width, float Elapsed, bool bFinished) = 0;
    // The world's director, or null.
    static IVordelVfxService* Get(const UObject* WorldContext);
};

// What the fighters and the Cut ask of the world's pixel look.
class IVordelLookService
{
public:
    virtual ~IVordelLookService() = default;
    // A flash of the whole picture toward Color; the stronger of the running and the new one holds.
    virtual void AddFlash(const FLinearColor& Color, float Amount, float Seconds) = 0;
    virtual void AddChromaPulse(float Amount, float Seconds) = 0;
    virtual void AddFovPunch(float Degrees, float Seconds) = 0;
    virtual void SetHeldTint(const FLinearColor& Color, float Level) = 0;
    // Art that is already pixel art: while the side view keeps such art's own pixels, which may be
    // finer than the grid, the look draws the scene at full size (KeepOwnPixels). CmPerPixel: the
    // art's own pixel, 0 where it is not known (taken as finer than any grid). bOnWorldGrid: the art
    // lies on the world's pixel edges (the flat dream), not merely at that pixel size.
    virtual void AddOwnPixelArt(UPrimitiveComponent& Component, float CmPerPixel = 0.f,
                                bool bOnWorldGrid = false) = 0;
    // A 3D figure dissolved by Amount against its sprite.
    virtual void FadeFigure(USceneComponent* Component, float Amount) = 0;
    // The world's pixel look, or null.
    static IVordelLookService* Get(const UObject* WorldContext);
    // Marks the component as such art (stencil 7) and, for art finer than the grid, tells the world's
    // look, when there is one. Art drawn at the grid's own pixel (the flat arena) keeps the scene at
    // one pixel a look pixel, where it costs a fraction.
    static void KeepOwnPixels(UPrimitiveComponent& Component, bool bFinerThanGrid = true);
    // The same for art of a known pixel size: the look weighs it against its grid every frame, so art
    // at the grid's own pixel (her sprite beside his, both at 4 cm) keeps the scene small.
    // Art laid on the world's pixel edges as well (bOnWorldGrid) also puts the look's blocks on them.
    static void KeepOwnPixelsAt(UPrimitiveComponent& Component, float CmPerPixel, bool bOnWorldGrid = false);
};

namespace VordelVfx
{
// Whether the component hangs under sprite cards (IVordelSpriteCards).
bool IsOnSprite(const USceneComponent* Component);
// The line along the longest axis of the mesh: base the end nearer its attach point.
bool GetBladeLine(const UStaticMeshComponent* Mesh, FVector& OutBase, FVector& OutTip);
// How many particles a count asks for: the nearest integer to X + 0.5 (halves to even), halved,
// at least 1. Computed in floating point, so no count overflows.
int32 CountRule(double X);
// rand(A, B) of the C library's generator, 15 bits.
float RandRange(float A, float B);
FVector RandomUnitVector();
} // namespace VordelVfx
