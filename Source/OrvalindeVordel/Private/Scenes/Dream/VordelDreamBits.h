// The flat dream's flying bits: a pool of at most 64 small pixel sprites (glass shards, leaves,
// petals, rocks, sand, motes, fireflies, embers, drops) launched by kind, moved under gravity and
// drag, spun, animated and faded over their life. They show only in the flat view and keep flying
// in 3D, so a burst that starts before a turn still ends on time.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Actor.h"

#include <vector>

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UStaticMesh;
class UStaticMeshComponent;
class UTexture2D;

// One pool slot.
struct FVordelDreamBit
{
    TWeakObjectPtr<UStaticMeshComponent> Card;
    TWeakObjectPtr<UMaterialInstanceDynamic> Material;
    // Level pixels, x right and y down; the velocity in pixels a second.
    FVector2D Position = FVector2D::ZeroVector;
    FVector2D Velocity = FVector2D::ZeroVector;
    float Life = 0.f;
    float Age = 0.f;
    // Pixels a second added to the downward speed each second.
    float Gravity = 0.f;
    // The speed's damping rate a second; 0 keeps it.
    float Drag = 0.f;
    // Frames a second; 0 or less plays the frames once over the life.
    float Fps = 0.f;
    // Radians, and radians a second.
    float Spin = 0.f;
    float SpinRate = 0.f;
    int32 Row = 0;
    int32 FrameCount = 1;
    int32 CurrentFrame = -1;
    bool bActive = false;
};

class AVordelDreamBits : public AActor
{
    DECLARE_CLASS(AVordelDreamBits, AActor)
public:
    static constexpr int32 MaxBits = 64;

    AVordelDreamBits();
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;

    // Launches one bit; nothing without the sheet, for a kind the sheet does not hold, or when all
    // 64 slots fly.
    void Spawn(FName Kind, const FVector2D& Position, const FVector2D& Velocity, float Life, float Gravity,
               float Drag, float Fps, float Spin, float SpinRate);
    // Count glass shards that jump up and away from the side Direction (-1 or 1) points to.
    void BurstShards(int32 Count, const FVector2D& Origin, int32 Direction);
    // Count leaves and motes thrown out toward Direction.
    void BurstLeaves(int32 Count, const FVector2D& Origin, int32 Direction);

    // The kind's row in the sheet and its frame count; false for a kind the sheet does not hold.
    static bool FindKind(FName Kind, int32& OutRow, int32& OutFrameCount);

    const std::vector<FVordelDreamBit>& GetBits() const { return Bits; }
    int32 CountActive() const;
    int32 GetSpawnCount() const { return SpawnCount; }

    TObjectPtr<UTexture2D> Sheet;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Materials;

private:
    bool LoadSheet();
    // A slot for a new bit: a resting one whose card still stands, else a new one while the pool has
    // room; null when all 64 fly.
    FVordelDreamBit* TakeSlot();
    void ShowBit(FVordelDreamBit& Bit, const FVector& Origin);

    TObjectPtr<USceneComponent> Root;
    TObjectPtr<UStaticMesh> PlaneMesh;
    TObjectPtr<UMaterialInterface> SpriteMaterial;
    std::vector<FVordelDreamBit> Bits;
    int32 SpawnCount = 0;
    bool bSheetTried = false;
};
