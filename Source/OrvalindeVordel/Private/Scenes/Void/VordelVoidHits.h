// The void's furniture answers the sword: a world subsystem that recognises the void's props by the
// mesh of the visual slot they wear, gives each a hit reaction, and sweeps the player's sword box
// through them; the reaction (a sound by material, candles out, sparks, or pieces that hover and
// re-form); and the short-lived actor that shows a struck prop in pieces.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Actor.h"
#include "Framework/Components.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"
#include "Player/CombatComponent.h"

#include <map>
#include <set>
#include <vector>

class AVordelHitPieces;
class AVordelPlayerCharacter;
class UMaterialInterface;
class UPointLightComponent;
class UPrimitiveComponent;
class UStaticMesh;
class UStaticMeshComponent;

enum class EVordelHitMaterial : uint8
{
    Wood = 0,
    Metal = 1,
    Glass = 2,
    Ceramic = 3,
    Cloth = 4,
    Stone = 5,
    Paper = 6,
    Shell = 7,
};
UENUM_NAMES(EVordelHitMaterial, Wood, Metal, Glass, Ceramic, Cloth, Stone, Paper, Shell)

enum class EVordelHitReact : uint8
{
    Sound = 0,
    CandlesOut = 1,
    Break = 2,
    Shatter = 3,
    Slice = 4,
    Sparks = 5,
};
UENUM_NAMES(EVordelHitReact, Sound, CandlesOut, Break, Shatter, Slice, Sparks)

struct FVordelHitKind
{
    EVordelHitMaterial Material = EVordelHitMaterial::Wood;
    EVordelHitReact React = EVordelHitReact::Sound;
};

namespace VordelVoidHits
{
// Whether the box A (centre, rotation, half extents) overlaps the world-aligned box B; touching counts.
bool BoxOverlapsBox(const FVector& CentreA, const FQuat& RotationA, const FVector& HalfA,
                    const FVector& CentreB, const FVector& HalfB);
// The slot names that answer the sword, with their kinds, in table order.
const std::vector<std::pair<FName, FVordelHitKind>>& KindTable();
} // namespace VordelVoidHits

class UVordelHitReaction : public UActorComponent
{
    DECLARE_CLASS(UVordelHitReaction, UActorComponent)
public:
    UVordelHitReaction();

    // The material cue's name, or None when the hit was refused (the pieces are still in the air).
    FName ApplyHit(const FVector& HitPoint, const FVector& Direction);
    void SetupCandles();
    void SetCandlesLit(bool bLit);
    void SetTargetsVisible(bool bVisible);
    FVector GetFlamePosition(int32 Index) const;
    // Invalid while the pieces are in the air or when no target is registered and visible.
    FBox GetTargetsBounds() const;
    AVordelHitPieces* GetPieces() const;
    // Timed planes in the world's effect field; nothing without the VFX director or its field.
    void EmitSmokePuff(const FVector& Position, const FLinearColor& Color, float Size, float RiseSpeed,
                       float LifeSeconds) const;
    void EmitSparkBurst(const FVector& Position, const FVector& BaseDirection, int32 Count,
                        const FLinearColor& ColorA, const FLinearColor& ColorB, float Speed,
                        float Spread) const;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    EVordelHitMaterial Material = EVordelHitMaterial::Wood;
    EVordelHitReact React = EVordelHitReact::Sound;
    float RelightSeconds = 5.f;
    float HoverSeconds = 2.4f;
    float ReformSeconds = 1.1f;
    std::vector<TObjectPtr<UPrimitiveComponent>> Targets;
    std::vector<TObjectPtr<UPrimitiveComponent>> AlsoHide;
    std::vector<TObjectPtr<UMaterialInterface>> FlameMaterials;
    TObjectPtr<UMaterialInterface> NoFlame;
    std::vector<TObjectPtr<UPointLightComponent>> CandleLights;

    UPROPERTIES(Material, React, RelightSeconds, HoverSeconds, ReformSeconds, Targets, AlsoHide,
                FlameMaterials, NoFlame, CandleLights)

    FName Tag;
    TWeakObjectPtr<AVordelHitPieces> PiecesActor;
    int32 HitCount = 0;
    int32 ReformCount = 0;
    int32 RelightCount = 0;
    int32 SparkCount = 0;
    bool bCandlesOut = false;
    float OutSeconds = 0.f;
    float LightLevel = 1.f;
    std::vector<std::vector<int32>> FlameSlots;
    float SmokeSeconds = 10.f;
    int32 FlameCount = 3;

private:
    FBox FirstMeshBox() const;
};

struct FVordelHitPiece
{
    TWeakObjectPtr<UStaticMeshComponent> SourceMesh;
    TObjectPtr<USceneComponent> PieceRoot;
    FVector Home;
    FVector SpreadOffset;
    FQuat TargetRotation = FQuat::Identity;
    FVector SpinAxis = FVector(0, 0, 1);
    float SpinDegreesPerSecond = 0.f;
    float Phase = 0.f;
};

class AVordelHitPieces : public AActor
{
    DECLARE_CLASS(AVordelHitPieces, AActor)
public:
    AVordelHitPieces();

    void Cut(const std::vector<UStaticMeshComponent*>& Meshes, EVordelHitReact Kind, const FVector& Direction,
             uint32 Seed);
    void UpdatePiece(FVordelHitPiece& Piece, float SpreadAmount, float Blend, float Time);
    void Tick(float DeltaSeconds) override;

    TObjectPtr<USceneComponent> Root;
    UPROPERTIES(Root)

    float FlySeconds = 0.3f;
    float HoverSeconds = 2.4f;
    float ReformSeconds = 1.1f;
    std::vector<FVordelHitPiece> PieceList;
    float Age = 0.f;
    float Spread = 0.f;
    bool bDone = false;
    bool bReformCuePlayed = false;
};

class UVordelVoidHitsSubsystem : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelVoidHitsSubsystem, UTickableWorldSubsystem)
public:
    static UVordelVoidHitsSubsystem* Get(const UObject* WorldContext);
    static FName MaterialCue(EVordelHitMaterial Material);

    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Tick(float DeltaTime) override;

    void RegisterProps();
    UVordelHitReaction* AddReaction(AActor* Owner, UPrimitiveComponent* Component, FName SlotName);
    void SweepSword(AVordelPlayerCharacter* Player);
    // The Index-th live reaction tagged SlotName, in creation order.
    UVordelHitReaction* GetReaction(FName SlotName, int32 Index) const;
    UVordelHitReaction* FindNearestReaction(FName SlotName, const FVector& Point) const;
    int32 NumReactions() const;

    float SweepExtraHalfHeight = 30.f;
    float SideViewHalfWidth = 600.f;
    int32 MaxHitsPerSwing = 2;
    std::vector<std::pair<FName, FVordelHitKind>> HitKinds;
    std::map<const UObject*, FName> MeshSlots;
    // Keyed by slot and serial, not address, and pruned as things go: a component made where a freed
    // one lay is new to the sword.
    std::set<FObjectKey> Registered;
    std::vector<TWeakObjectPtr<UVordelHitReaction>> Reactions;
    std::set<FObjectKey> StruckThisSwing;
    bool bActive = false;
    bool bKindsBuilt = false;
    float SearchSeconds = 0.f;
    float RescanSeconds = 0.f;
    ESwordState LastSwordState = ESwordState::Idle;
    int32 SwingCount = 0;
    int32 TotalHits = 0;
    int32 HitsThisSwing = 0;

private:
    bool bBegunPlay = false;
};
