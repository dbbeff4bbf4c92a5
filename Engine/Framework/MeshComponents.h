// Static mesh components and actors: primitives drawn with a UStaticMesh, once or once per instance.
#pragma once

#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/Components.h"

#include <vector>

// Draws one static mesh. A material slot the component does not override uses the mesh's material.
class UStaticMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UStaticMeshComponent, UPrimitiveComponent)
public:
    // True when the mesh changed.
    bool SetStaticMesh(UStaticMesh* NewMesh);
    UStaticMesh* GetStaticMesh() const { return StaticMesh.Get(); }
    UStaticMesh* GetDrawnStaticMesh() const override { return StaticMesh.Get(); }

    int32 GetNumMaterials() const override;
    UMaterialInterface* GetMaterial(int32 Index) const override;
    // The mesh's slot names in slot order (None for unnamed slots); empty without a mesh.
    std::vector<FName> GetMaterialSlotNames() const;
    // The mesh's bounds; a zero box at the origin without a mesh.
    FBox GetLocalBounds() const override;
    // The mesh's triangles when it asks for complex collision; otherwise null (the box round it).
    const FCollisionTriangles* GetCollisionTriangles() const override;

    // A lighter mesh drawn in the mesh's place where the sphere round the component's bounds spans
    // fewer than BelowPixels of the picture it is drawn into (the scene's own, smaller under a pixel
    // look, or a capture's): a software rasteriser pays for every triangle, seen or not. The far mesh
    // keeps the mesh's material slots in their order, so the component's materials dress it too; it
    // is only drawn, never collided with. Null, or BelowPixels <= 0, always draws the mesh itself.
    void SetFarMesh(UStaticMesh* Far, float BelowPixels);
    UStaticMesh* GetFarMesh() const { return FarMesh.Get(); }
    // A lighter mesh still, past the far mesh: drawn where the sphere spans fewer than BelowPixels
    // (fewer than the far mesh's limit), as the back ranks of a crowd a handful of pixels across. It
    // keeps the slots as the far mesh does, and counts only with a far mesh set.
    void SetFarthestMesh(UStaticMesh* Farthest, float BelowPixels);
    UStaticMesh* GetFarthestMesh() const { return FarthestMesh.Get(); }
    // The mesh to draw where the bounds' sphere spans SpanPixels across.
    UStaticMesh* GetStaticMeshForSpan(double SpanPixels) const;

private:
    TObjectPtr<UStaticMesh> StaticMesh;
    TObjectPtr<UStaticMesh> FarMesh;
    float FarBelowPixels = 0.f;
    TObjectPtr<UStaticMesh> FarthestMesh;
    float FarthestBelowPixels = 0.f;
};

// Draws its mesh once per instance. Instance transforms are in the component's space; each instance
// carries GetNumCustomDataFloats() floats that its material reads.
class UInstancedStaticMeshComponent : public UStaticMeshComponent
{
    DECLARE_CLASS(UInstancedStaticMeshComponent, UStaticMeshComponent)
public:
    // Answers the new instance's index; its custom data starts at zero.
    int32 AddInstance(const FTransform& InstanceTransform);
    // False (and Out untouched) for an index that is not an instance.
    bool GetInstanceTransform(int32 InstanceIndex, FTransform& OutTransform, bool bWorldSpace = false) const;
    void ClearInstances();
    int32 GetInstanceCount() const { return Num(InstanceTransforms); }
    // Replaces the transforms of the instances from StartIndex on, as many as given (those past the
    // last instance are dropped); false when StartIndex is not an instance.
    bool BatchUpdateInstancesTransforms(int32 StartIndex, const std::vector<FTransform>& Transforms,
                                        bool bWorldSpace, bool bMarkRenderStateDirty);
    // Every instance's custom data at once, GetNumCustomDataFloats() values per instance; missing
    // values become 0 and surplus ones are dropped.
    void SetAllCustomData(const std::vector<float>& Data, bool bMarkRenderStateDirty);

    // Changes the floats per instance, keeping each instance's leading values.
    void SetNumCustomDataFloats(int32 Count);
    int32 GetNumCustomDataFloats() const { return NumCustomDataFloats; }
    // False, with a warning, for an instance or float index out of range.
    bool SetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex, float Value);
    // 0 for an index out of range.
    float GetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex) const;
    // GetNumCustomDataFloats() values per instance, instance after instance.
    const std::vector<float>& GetCustomData() const { return PerInstanceCustomData; }

    // Around every instance's mesh; a zero box at the origin without instances or mesh.
    FBox GetLocalBounds() const override;
    // Instances meet queries as the box round them all, whatever their mesh asks.
    const FCollisionTriangles* GetCollisionTriangles() const override;

private:
    std::vector<FTransform> InstanceTransforms;
    std::vector<float> PerInstanceCustomData;
    int32 NumCustomDataFloats = 0;
};

// Triangles made in play, never drawn: queries meet the triangles themselves, both faces, so a surface
// built at run time can be stood on, walked up and fallen off. Positions are in the component's space.
class UDynamicMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UDynamicMeshComponent, UPrimitiveComponent)
public:
    UDynamicMeshComponent();
    // Replaces the triangles, three indices each; a triangle that names no vertex is left out, and an
    // empty mesh answers no query.
    void SetMesh(std::vector<FVector> Vertices, const std::vector<int32>& Indices);
    int32 GetNumTriangles() const { return Triangles.NumTriangles(); }
    const FCollisionTriangles* GetCollisionTriangles() const override { return &Triangles; }
    // Around the vertices; a zero box at the origin without triangles.
    FBox GetLocalBounds() const override;

private:
    FCollisionTriangles Triangles;
};

class AStaticMeshActor : public AActor
{
    DECLARE_CLASS(AStaticMeshActor, AActor)
public:
    AStaticMeshActor();
    UStaticMeshComponent* GetStaticMeshComponent() const { return StaticMeshComponent.Get(); }

private:
    TObjectPtr<UStaticMeshComponent> StaticMeshComponent;
};
