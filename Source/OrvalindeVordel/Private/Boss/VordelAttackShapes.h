// Attack warnings drawn out of simple mesh parts: an immediate-mode pool that its owner fills every
// frame. Parts are reused by kind and never destroyed, so redrawing costs no allocation.
#pragma once

#include "Core/Math.h"
#include "Framework/Components.h"
#include "Object/Fields.h"

#include <vector>

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UStaticMesh;
class UStaticMeshComponent;

// The pool record of one part.
struct FVordelAttackShapePart
{
    // 0 box, 1 cylinder, 2 sphere, 3 a given mesh.
    uint8 ShapeKind = 0;
    // 0 telegraph, 1 reflection, 2 ghost.
    uint8 MaterialKind = 0;
    TWeakObjectPtr<UStaticMesh> Mesh;
    bool bInUse = false;
    bool bPartShown = false;
};

class UVordelAttackShapes : public USceneComponent
{
    DECLARE_CLASS(UVordelAttackShapes, USceneComponent)
public:
    UVordelAttackShapes();
    ~UVordelAttackShapes() override;

    // A frame: BeginFrame, any adders or AcquirePart + PlacePart pairs, then EndFrame, which hides
    // every part that was not asked for again.
    void BeginFrame();
    void EndFrame();
    // The index of a part of that kind, now in use; made when none is free.
    int32 AcquirePart(uint8 ShapeKind, uint8 MaterialKind, UStaticMesh* Mesh);
    // Colours carry opacity in alpha; sizes are in cm, the basic shapes measuring 100 cm.
    void PlacePart(int32 PartIndex, const FVector& Location, const FQuat& Rotation, const FVector& Scale,
                   const FLinearColor& Color);
    void AddBox(const FVector& Location, const FQuat& Rotation, const FVector& Size,
                const FLinearColor& Color, uint8 MaterialKind);
    void AddCylinder(const FVector& Location, float Radius, float Height, const FLinearColor& Color,
                     uint8 MaterialKind);
    void AddSphere(const FVector& Location, float Radius, const FLinearColor& Color, uint8 MaterialKind);
    void AddMesh(UStaticMesh* Mesh, const FVector& Location, const FQuat& Rotation, const FVector& Scale,
                 const FLinearColor& Color, uint8 MaterialKind);
    // A fan of flat box rays around the centre yaw.
    void AddRays(const FVector& Origin, float CenterYaw, float Length, float ArcDegrees, float Height,
                 const FLinearColor& Color, int32 Count);
    // A ring of box segments across the normal; with MaxYDistance above 0 only the segments within it
    // of ReferenceY.
    void AddRing(const FVector& Center, const FVector& Normal, float Radius, float Width, float Height,
                 const FLinearColor& Color, int32 Segments, bool bDashed, double ReferenceY,
                 double MaxYDistance);
    // Ignored for null.
    void SetGhostMaterial(UMaterialInterface* Material);

    // Kind 1 the reflection material, anything else the telegraph material; the basic shape material
    // when the asset is missing.
    static UMaterialInterface* LoadMaterials(int32 Kind);
    // The rotation whose X axis runs along X and whose Z axis lies along Z made square to it.
    static FQuat MakeRotationFromXZ(const FVector& X, const FVector& Z);

    float Brightness = 1.4f;

    UPROPERTIES(Brightness)

    std::vector<TObjectPtr<UStaticMeshComponent>> Components;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Materials;
    TObjectPtr<UStaticMesh> CubeMesh;
    TObjectPtr<UStaticMesh> CylinderMesh;
    TObjectPtr<UStaticMesh> SphereMesh;
    TObjectPtr<UMaterialInterface> TelegraphMaterial;
    TObjectPtr<UMaterialInterface> ReflectionMaterial;
    TObjectPtr<UMaterialInterface> GhostMaterial;
    std::vector<FVordelAttackShapePart> PartSlots;
    bool bMaterialsLoaded = false;
};
