// The prop kit: the actor base every prop is built on (primitive parts from the basic shapes,
// pivots that sway, lights, glow planes, blockers and parts shown by visual slots), and the free
// functions that make the project's materials, load kit pictures, scatter glow motes and spawn
// post-process volumes and plain props.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Actor.h"
#include "Object/Fields.h"

#include <string>
#include <vector>

class UInstancedStaticMeshComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UPointLightComponent;
class USkeletalMesh;
class USkeletalMeshComponent;
struct FVordelVisualSlot;
class USpotLightComponent;
class UStaticMesh;
class UStaticMeshComponent;
class UTexture2D;
class APostProcessVolume;

enum class EVordelPropShape : uint8
{
    Cube = 0,
    Sphere = 1,
    Cylinder = 2,
    Cone = 3,
    Plane = 4,
};

// A pivot that sways about the rotation it had when the swing was added.
struct FVordelPropSwing
{
    TObjectPtr<USceneComponent> Pivot;
    FRotator BaseRotation;
    FRotator Amplitude;
    float PeriodSeconds = 1.f;
    float Phase = 0.f;

    UPROPERTIES(Pivot)
};

class AVordelPropActor : public AActor
{
    DECLARE_CLASS(AVordelPropActor, AActor)
public:
    AVordelPropActor();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // The component the slot visual is placed under.
    virtual USceneComponent* GetVisualRoot() const;
    // After the slot visual was applied and the parts hidden.
    virtual void OnSlotVisualApplied() {}
    // Shows the visual slot in place of the parts, once.
    void BuildShared();
    // Stores the slot; once play began, shows it at once.
    void SetVisualSlot(FName NewSlot);

    UStaticMeshComponent* AddShape(EVordelPropShape Kind, const FVector& Location, const FRotator& Rotation,
                                   const FVector& Size, const FLinearColor& Color, bool bBlock,
                                   USceneComponent* Parent = nullptr);
    UStaticMeshComponent* AddBox(const FVector& Location, const FVector& Size, const FLinearColor& Color,
                                 bool bBlock = true, USceneComponent* Parent = nullptr);
    UStaticMeshComponent* AddSphere(const FVector& Location, const FVector& Size, const FLinearColor& Color,
                                    bool bBlock = true, USceneComponent* Parent = nullptr);
    UStaticMeshComponent* AddCylinder(const FVector& Location, float Diameter, float Height,
                                      const FLinearColor& Color,
                                      const FRotator& Rotation = FRotator::ZeroRotator, bool bBlock = true,
                                      USceneComponent* Parent = nullptr);
    UStaticMeshComponent* AddCone(const FVector& Location, float Diameter, float Height,
                                  const FLinearColor& Color, const FRotator& Rotation = FRotator::ZeroRotator,
                                  USceneComponent* Parent = nullptr);
    UStaticMeshComponent* AddBeam(const FVector& Start, const FVector& End, float Thickness,
                                  const FLinearColor& Color, bool bBlock = true);
    UStaticMeshComponent* AddBlocker(const FVector& Location, const FVector& Size,
                                     USceneComponent* Parent = nullptr);
    UStaticMeshComponent* AddGlowPlane(const FVector& Location, const FVector2D& Size,
                                       const FLinearColor& Color, float Intensity, float Opacity, bool bFlat,
                                       bool bGlow, USceneComponent* Parent = nullptr);
    USceneComponent* AddPivot(const FVector& Location, USceneComponent* Parent = nullptr,
                              const FRotator& Rotation = FRotator::ZeroRotator);
    UStaticMeshComponent* AddAssetPart(FName SlotName, const FVector& Location, const FRotator& Rotation,
                                       USceneComponent* Parent = nullptr, bool bMirror = false);
    UPointLightComponent* AddPointLight(const FVector& Location, float Intensity, float AttenuationRadius,
                                        const FLinearColor& Color, bool bCastShadows = false);
    USpotLightComponent* AddSpotLight(const FVector& Location, const FRotator& Rotation, float Intensity,
                                      float OuterConeAngle, float AttenuationRadius,
                                      const FLinearColor& Color, bool bCastShadows = false);
    USpotLightComponent* AddDownLight(const FVector& Location, float Height, float Intensity, float ConeAngle,
                                      const FLinearColor& Color);
    void AddSwing(USceneComponent* Pivot, const FRotator& Amplitude, float PeriodSeconds, float Phase = 0.f);
    UStaticMesh* GetShapeMesh(EVordelPropShape Kind) const;

    void SetPartsTint(const FLinearColor& Color);
    void SetPartsLighting(bool bChannel0, bool bChannel1, bool bChannel2, bool bCastShadow);
    void SetPartsMaterial(UMaterialInterface* Material);
    UMaterialInstanceDynamic* SetPartsSurface(const std::string& TextureName, float TileSize,
                                              const FLinearColor& Tint, float Roughness);

    FName VisualSlot;
    TObjectPtr<USceneComponent> Root;
    std::vector<TObjectPtr<UStaticMeshComponent>> Parts;
    TObjectPtr<UStaticMeshComponent> SlotMesh;
    TObjectPtr<USkeletalMeshComponent> SlotFigure;
    std::vector<FVordelPropSwing> Swings;
    TObjectPtr<UStaticMesh> CubeMesh;
    TObjectPtr<UStaticMesh> SphereMesh;
    TObjectPtr<UStaticMesh> CylinderMesh;
    TObjectPtr<UStaticMesh> ConeMesh;
    TObjectPtr<UStaticMesh> PlaneMesh;
    TObjectPtr<UMaterialInterface> ShapeMaterial;
    bool bSlotVisualApplied = false;

    UPROPERTIES(VisualSlot, Root, Parts, SlotMesh, SlotFigure, Swings, CubeMesh, SphereMesh, CylinderMesh,
                ConeMesh, PlaneMesh, ShapeMaterial)

private:
    UStaticMeshComponent* NewMeshPart(USceneComponent* Parent);
    // The skinned slot visual, in SlotFigure, playing the slot's ".Anim" clip when it has one.
    void ShowFigure(USkeletalMesh* Mesh, const FVordelVisualSlot& Slot);
    void RemoveFromParts(UStaticMeshComponent* Part);
};

// The sphere of glow motes that VordelPropKit::BuildGlowMotes scatters.
struct FVordelGlowMotes
{
    FVector Centre;
    float Radius = 15000.f;
    int32 Count = 0;
    int32 Seed = 0;
    float MinPitch = -70.f;
    float MaxPitch = 86.f;
    // Mote sizes as seen at a radius of 15000 cm.
    float MinSize = 60.f;
    float MaxSize = 210.f;
    float Brightness = 1.f;
};

namespace VordelPropKit
{
UTexture2D* LoadPictureFile(const std::string& RelativePath);
UTexture2D* LoadKitTexture(const std::string& TextureName);
UMaterialInstanceDynamic* MakeVfxMaterial(UObject* Outer, const FLinearColor& Color, float Intensity,
                                          float Opacity, bool bGlow);
UMaterialInstanceDynamic* MakeTutorialMaterial(UObject* Outer, const std::string& MaterialName,
                                               const std::string& TextureName);
UMaterialInstanceDynamic* MakePanelMaterial(UObject* Outer, const std::string& TextureName, float TilesU,
                                            float TilesV, const FLinearColor& Tint, float Roughness);
UMaterialInstanceDynamic* MakeImageMaterial(UObject* Outer, UTexture2D* Texture, float Glow);
UMaterialInstanceDynamic* MakeSurfaceMaterial(UObject* Outer, const std::string& TextureName, float TileSize,
                                              const FLinearColor& Tint, float Roughness, float Glow);
UMaterialInstanceDynamic* MakeWaterMaterial(UObject* Outer, const FVector2D& FlowDirection, float Speed,
                                            const FLinearColor& Deep, const FLinearColor& Shallow,
                                            const FLinearColor& Foam);
void SetTint(UStaticMeshComponent* Component, const FLinearColor& Color);
UInstancedStaticMeshComponent* BuildGlowMotes(AActor* Owner, USceneComponent* Parent,
                                              const FVordelGlowMotes& Motes);
void AddGlowMote(UInstancedStaticMeshComponent* Component, const FVordelGlowMotes& Sphere,
                 const FVector& Direction, float Size, const FLinearColor& Color);
APostProcessVolume* SpawnPostProcessVolume(UWorld* World, float ExposureBias);
AVordelPropActor* SpawnPropBox(UWorld* World, const FVector& Location, const FVector& Size,
                               const FLinearColor& Color, FName VisualSlot, float Yaw);
// A crab standing as the arena's crab (an audience, a crowd) draws its far and farthest models where it
// spans fewer pixels of the picture drawn than the limits (no farthest model at a limit of 0); any other
// mesh is left as it is. True when it has a far model.
bool GiveArenaCrabFarModels(UStaticMeshComponent* Part, float FarBelowPixels = 64.f,
                            float FarthestBelowPixels = 24.f);
// Appends the smaller levels of an 8-bit picture whose sides are powers of two, each texel the
// rounded mean of four; other pictures keep their one level. Exposed for the tests.
void AddPictureMips(UTexture2D* Texture);
} // namespace VordelPropKit
