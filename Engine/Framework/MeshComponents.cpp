#include "Framework/MeshComponents.h"

#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

IMPLEMENT_CLASS(UStaticMeshComponent)
IMPLEMENT_CLASS(UInstancedStaticMeshComponent)
IMPLEMENT_CLASS(AStaticMeshActor)
IMPLEMENT_CLASS(UDynamicMeshComponent)

namespace
{
// Far more slots than any mesh has; a larger index is a mistake, not a mesh.
constexpr int32 MaxMaterialSlots = 256;

// Guards the calls that may grow the override list, so a stray index cannot make it huge. Accepts
// 0 to 255; Call is the name of the calling function, for the log.
bool IsMaterialSlot(const UPrimitiveComponent* Component, int32 Index, const char* Call)
{
    if (Index >= 0 && Index < MaxMaterialSlots)
    {
        return true;
    }
    UE_LOG(LogEngine, Warning, "%s on %s: material slot %d is out of range; ignored", Call,
           Component->GetName().c_str(), Index);
    return false;
}

// The bounds of a component with nothing to show: a single point at its own origin.
FBox ZeroBox()
{
    return FBox(FVector::ZeroVector, FVector::ZeroVector);
}
} // namespace

// Null means no override, whether the index is out of range or the slot is empty.
UMaterialInterface* UPrimitiveComponent::GetMaterial(int32 Index) const
{
    return IsValidIndex(OverrideMaterials, Index) ? OverrideMaterials[Index].Get() : nullptr;
}

void UPrimitiveComponent::SetMaterial(int32 Index, UMaterialInterface* Material)
{
    if (!IsMaterialSlot(this, Index, "SetMaterial"))
    {
        return;
    }
    if (Index >= Num(OverrideMaterials))
    {
        // The list grows only as far as needed: setting slot 3 on an empty list makes four
        // entries, and the three skipped ones read as no override.
        OverrideMaterials.resize(Index + 1);
    }
    if (OverrideMaterials[Index].Get() != Material)
    {
        OverrideMaterials[Index] = Material;
        MarkRenderStateDirty();
    }
}

// A slot that already holds a dynamic instance keeps it: a second call without a Source returns
// the same instance and ignores Name. A Source that is itself dynamic is shared, not copied.
UMaterialInstanceDynamic*
UPrimitiveComponent::CreateDynamicMaterialInstance(int32 Index, UMaterialInterface* Source, FName Name)
{
    if (!IsMaterialSlot(this, Index, "CreateDynamicMaterialInstance"))
    {
        return nullptr;
    }
    UMaterialInterface* Material = Source ? Source : GetMaterial(Index);
    UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Material);
    if (!Instance)
    {
        if (!Material)
        {
            UE_LOG(LogEngine, Warning,
                   "%s has no material in slot %d; its dynamic material uses the default one",
                   GetName().c_str(), Index);
        }
        // Material may still be null here, after the warning above.
        Instance = UMaterialInstanceDynamic::Create(Material, this, Name);
    }
    SetMaterial(Index, Instance);
    return Instance;
}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
    if (StaticMesh.Get() == NewMesh)
    {
        return false;
    }
    // Assigned before the body update, because the bounds and collision triangles are read from
    // StaticMesh.
    StaticMesh = NewMesh;
    MarkRenderStateDirty();
    // The body's shape follows the mesh: its box, or its triangles.
    UpdatePhysicsBody();
    return true;
}

// Lists the mesh's own slots only, so it can be shorter than GetNumMaterials when overrides reach
// past them.
std::vector<FName> UStaticMeshComponent::GetMaterialSlotNames() const
{
    std::vector<FName> Names;
    if (const UStaticMesh* Mesh = StaticMesh.Get())
    {
        for (int32 I = 0; I < Mesh->GetNumMaterials(); ++I)
        {
            Names.push_back(Mesh->GetMaterialSlotName(I));
        }
    }
    return Names;
}

int32 UStaticMeshComponent::GetNumMaterials() const
{
    const UStaticMesh* Mesh = StaticMesh.Get();
    // A mesh with 2 slots and an override in slot 4 counts 5.
    return FMath::Max(Mesh ? Mesh->GetNumMaterials() : 0, Num(OverrideMaterials));
}

UMaterialInterface* UStaticMeshComponent::GetMaterial(int32 Index) const
{
    if (UMaterialInterface* Override = Super::GetMaterial(Index))
    {
        return Override;
    }
    const UStaticMesh* Mesh = StaticMesh.Get();
    return Mesh ? Mesh->GetMaterial(Index) : nullptr;
}

// Affects only which mesh GetStaticMeshForSpan picks; bounds and collision still come from
// StaticMesh.
void UStaticMeshComponent::SetFarMesh(UStaticMesh* Far, float BelowPixels)
{
    FarMesh = Far;
    FarBelowPixels = BelowPixels;
    MarkRenderStateDirty();
}

void UStaticMeshComponent::SetFarthestMesh(UStaticMesh* Farthest, float BelowPixels)
{
    FarthestMesh = Farthest;
    FarthestBelowPixels = BelowPixels;
    MarkRenderStateDirty();
}

// With limits of 200 and 50 pixels, a span of 300 gives the full mesh, 100 the far one and 30 the
// farthest; exactly 200 still gives the full mesh and exactly 50 the far one. Without a far mesh,
// the farthest is not used at all.
UStaticMesh* UStaticMeshComponent::GetStaticMeshForSpan(double SpanPixels) const
{
    UStaticMesh* Far = FarMesh.Get();
    if (!Far || SpanPixels >= FarBelowPixels)
    {
        return StaticMesh.Get();
    }
    UStaticMesh* Farthest = FarthestMesh.Get();
    return Farthest && SpanPixels < FarthestBelowPixels ? Farthest : Far;
}

FBox UStaticMeshComponent::GetLocalBounds() const
{
    const UStaticMesh* Mesh = StaticMesh.Get();
    return Mesh ? Mesh->GetBounds() : ZeroBox();
}

// Null when the mesh is missing or not flagged to collide by its triangles; the body then uses the
// box.
const FCollisionTriangles* UStaticMeshComponent::GetCollisionTriangles() const
{
    const UStaticMesh* Mesh = StaticMesh.Get();
    return Mesh && Mesh->bUseComplexAsSimpleCollision ? &Mesh->GetComplexCollision() : nullptr;
}

int32 UInstancedStaticMeshComponent::AddInstance(const FTransform& InstanceTransform)
{
    InstanceTransforms.push_back(InstanceTransform);
    // Grows the custom data together with the transforms, with zeros. With 3 floats each, the
    // third instance gets elements 6 to 8.
    PerInstanceCustomData.resize(PerInstanceCustomData.size() + NumCustomDataFloats, 0.f);
    MarkRenderStateDirty();
    return GetInstanceCount() - 1;
}

bool UInstancedStaticMeshComponent::GetInstanceTransform(int32 InstanceIndex, FTransform& OutTransform,
                                                         bool bWorldSpace) const
{
    if (!IsValidIndex(InstanceTransforms, InstanceIndex))
    {
        return false;
    }
    const FTransform& Local = InstanceTransforms[InstanceIndex];
    // The instance transform is relative to the component, so multiplying by the component's gives
    // world space. OutTransform is left untouched when the index is invalid.
    OutTransform = bWorldSpace ? Local * GetComponentTransform() : Local;
    return true;
}

// Overwrites existing instances and adds none: 5 transforms starting at index 8 of 10 write two
// and drop three, and the call still returns true.
bool UInstancedStaticMeshComponent::BatchUpdateInstancesTransforms(int32 StartIndex,
                                                                   const std::vector<FTransform>& Transforms,
                                                                   bool bWorldSpace,
                                                                   bool bMarkRenderStateDirty)
{
    if (!IsValidIndex(InstanceTransforms, StartIndex))
    {
        return false;
    }
    const FTransform& Component = GetComponentTransform();
    // The index check above keeps this unsigned subtraction from wrapping.
    const size_t Count = std::min(Transforms.size(), InstanceTransforms.size() - StartIndex);
    for (size_t I = 0; I < Count; ++I)
    {
        const FTransform& T = Transforms[I];
        FTransform& Local = InstanceTransforms[StartIndex + I];
        if (!bWorldSpace)
        {
            Local = T;
            continue;
        }
        // Undoes the component's transform part by part, the reverse of what GetInstanceTransform
        // does. With a component scale of 2, a world scale of 3 is stored as 1.5; an axis the
        // component scales to 0 stores 0 instead of dividing by it.
        const FVector& S = Component.Scale3D;
        Local.Translation = Component.InverseTransformPosition(T.Translation);
        Local.Rotation = Component.Rotation.Inverse() * T.Rotation;
        Local.Scale3D = FVector(S.X != 0 ? T.Scale3D.X / S.X : 0, S.Y != 0 ? T.Scale3D.Y / S.Y : 0,
                                S.Z != 0 ? T.Scale3D.Z / S.Z : 0);
    }
    // A caller sending several batches can pass false for all but the last.
    if (bMarkRenderStateDirty)
    {
        MarkRenderStateDirty();
    }
    return true;
}

// The array keeps its size. With 4 instances of 2 floats, 5 values fill the first five elements
// and zero the other three; values past the eighth would be ignored.
void UInstancedStaticMeshComponent::SetAllCustomData(const std::vector<float>& Data,
                                                     bool bMarkRenderStateDirty)
{
    const size_t Count = PerInstanceCustomData.size();
    const size_t Copied = std::min(Count, Data.size());
    std::copy(Data.begin(), Data.begin() + static_cast<std::ptrdiff_t>(Copied),
              PerInstanceCustomData.begin());
    std::fill(PerInstanceCustomData.begin() + static_cast<std::ptrdiff_t>(Copied),
              PerInstanceCustomData.end(), 0.f);
    if (bMarkRenderStateDirty)
    {
        MarkRenderStateDirty();
    }
}

// NumCustomDataFloats stays, so instances added later get the same number of values.
void UInstancedStaticMeshComponent::ClearInstances()
{
    InstanceTransforms.clear();
    PerInstanceCustomData.clear();
    MarkRenderStateDirty();
}

// Keeps each instance's leading values while the stride changes. Going from 2 to 3, instance 1's
// values move from elements 2 and 3 to 3 and 4, and element 5 starts at 0; going down drops the
// last values.
void UInstancedStaticMeshComponent::SetNumCustomDataFloats(int32 Count)
{
    Count = FMath::Max(Count, 0);
    if (Count == NumCustomDataFloats)
    {
        return;
    }
    std::vector<float> Relaid(static_cast<size_t>(GetInstanceCount()) * Count, 0.f);
    const int32 Kept = FMath::Min(Count, NumCustomDataFloats);
    for (int32 I = 0; I < GetInstanceCount(); ++I)
    {
        for (int32 J = 0; J < Kept; ++J)
        {
            Relaid[I * Count + J] = PerInstanceCustomData[I * NumCustomDataFloats + J];
        }
    }
    PerInstanceCustomData = std::move(Relaid);
    // Changed only after the copy, which still reads the old array by the old stride.
    NumCustomDataFloats = Count;
    MarkRenderStateDirty();
}

bool UInstancedStaticMeshComponent::SetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex,
                                                       float Value)
{
    if (!IsValidIndex(InstanceTransforms, InstanceIndex) || CustomDataIndex < 0 ||
        CustomDataIndex >= NumCustomDataFloats)
    {
        UE_LOG(LogEngine, Warning,
               "SetCustomDataValue on %s: instance %d, value %d is out of range (%d instances of %d)",
               GetName().c_str(), InstanceIndex, CustomDataIndex, GetInstanceCount(), NumCustomDataFloats);
        return false;
    }
    PerInstanceCustomData[InstanceIndex * NumCustomDataFloats + CustomDataIndex] = Value;
    MarkRenderStateDirty();
    return true;
}

// Out of range gives 0 without a log line, so it looks the same as a stored 0.
float UInstancedStaticMeshComponent::GetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex) const
{
    if (!IsValidIndex(InstanceTransforms, InstanceIndex) || CustomDataIndex < 0 ||
        CustomDataIndex >= NumCustomDataFloats)
    {
        return 0.f;
    }
    return PerInstanceCustomData[InstanceIndex * NumCustomDataFloats + CustomDataIndex];
}

// No triangles even when the mesh is flagged for them: one mesh's triangles would not cover the
// instances.
const FCollisionTriangles* UInstancedStaticMeshComponent::GetCollisionTriangles() const
{
    return nullptr;
}

FBox UInstancedStaticMeshComponent::GetLocalBounds() const
{
    const UStaticMesh* Mesh = GetStaticMesh();
    if (!Mesh || InstanceTransforms.empty())
    {
        return ZeroBox();
    }
    // Starts from a real instance, since starting from a zero box would stretch the bounds to the
    // component's origin. The loop adds the first one again, which changes nothing.
    FBox Bounds = Mesh->GetBounds().TransformBy(InstanceTransforms[0]);
    for (const FTransform& T : InstanceTransforms)
    {
        Bounds += Mesh->GetBounds().TransformBy(T);
    }
    return Bounds;
}

AStaticMeshActor::AStaticMeshActor()
{
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("StaticMeshComponent0");
    SetRootComponent(StaticMeshComponent.Get());
}

// By default it is drawn in neither the main nor the depth pass, casts no shadow and leaves
// navigation alone.
UDynamicMeshComponent::UDynamicMeshComponent()
{
    CastShadow = false;
    bRenderInMainPass = false;
    bRenderInDepthPass = false;
    SetCanEverAffectNavigation(false);
}

void UDynamicMeshComponent::SetMesh(std::vector<FVector> Vertices, const std::vector<int32>& Indices)
{
    // Counted before the move below empties the parameter.
    const int32 Count = static_cast<int32>(Vertices.size());
    Triangles.Vertices = std::move(Vertices);
    Triangles.Indices.clear();
    // Written as I + 2 because size() - 2 would wrap on a short list. One or two leftover indices
    // are ignored, so 7 indices give 2 triangles.
    for (size_t I = 0; I + 2 < Indices.size(); I += 3)
    {
        const int32 A = Indices[I], B = Indices[I + 1], C = Indices[I + 2];
        // One bad index drops the whole triangle, so the stored indices can be used without
        // further checks.
        if (A >= 0 && B >= 0 && C >= 0 && A < Count && B < Count && C < Count)
        {
            Triangles.Indices.insert(Triangles.Indices.end(), {A, B, C});
        }
    }
    // Raised before the body update, so anything reading the triangles there already sees the new
    // number.
    ++Triangles.Serial;
    UpdatePhysicsBody();
}

// Measures only vertices that a triangle uses; stray ones do not widen the box.
FBox UDynamicMeshComponent::GetLocalBounds() const
{
    if (Triangles.Indices.empty())
    {
        return ZeroBox();
    }
    FBox Bounds(Triangles.Vertices[Triangles.Indices[0]], Triangles.Vertices[Triangles.Indices[0]]);
    for (int32 Index : Triangles.Indices)
    {
        Bounds += Triangles.Vertices[Index];
    }
    return Bounds;
}
