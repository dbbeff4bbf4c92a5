/*
 * Draws attack warnings from pooled mesh components that are re-requested every frame. Between
 * BeginFrame and EndFrame the adders turn sizes in centimetres into scales, take a matching part
 * through AcquirePart and hand it to PlacePart, which moves, colours and shows it; rays and rings
 * are built from boxes. PartSlots, Components and Materials are parallel arrays, so one part index
 * must mean the same part in all three. The pool grows to the largest number of parts needed at
 * once and does not shrink.
 */
#include "Boss/VordelAttackShapes.h"

#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Kit/VordelBasicShapes.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelAttackShapes)

namespace
{
const char* const TelegraphPath =
    "/Game/VordelDemo/Materials/M_VordelAttackTelegraph.M_VordelAttackTelegraph";
const char* const ReflectionPath =
    "/Game/VordelDemo/Materials/M_VordelAttackReflection.M_VordelAttackReflection";

struct FSharedShapeMeshes
{
    UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath);
    UStaticMesh* Cylinder = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CylinderPath);
    UStaticMesh* Sphere = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::SpherePath);
};

// The function-local static loads the three meshes on the first call; later components share the
// same pointers.
const FSharedShapeMeshes& SharedMeshes()
{
    static const FSharedShapeMeshes Meshes;
    return Meshes;
}

// Does not remember its result: the once comes from the statics in LoadMaterials. The fallback
// covers both an absent asset and one that fails to load.
UMaterialInterface* LoadMaterialOnce(const char* Path)
{
    UMaterialInterface* Material =
        DoesAssetExist(Path) ? LoadObject<UMaterialInterface>(nullptr, Path) : nullptr;
    if (!Material)
    {
        UE_LOG(LogVordel, Warning, "Attack shapes: %s is missing; using the opaque engine shape material",
               Path);
        Material = LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath);
    }
    return Material;
}
} // namespace

UVordelAttackShapes::UVordelAttackShapes()
{
    // The owner drives the drawing through BeginFrame and EndFrame, so no tick is needed.
    PrimaryComponentTick.bCanEverTick = false;
    const FSharedShapeMeshes& Meshes = SharedMeshes();
    CubeMesh = Meshes.Cube;
    CylinderMesh = Meshes.Cylinder;
    SphereMesh = Meshes.Sphere;
}

UVordelAttackShapes::~UVordelAttackShapes() = default;

UMaterialInterface* UVordelAttackShapes::LoadMaterials(int32 Kind)
{
    // Loaded and warned about once per run, however many owners ask.
    if (Kind == 1)
    {
        static UMaterialInterface* const Reflection = LoadMaterialOnce(ReflectionPath);
        return Reflection;
    }
    static UMaterialInterface* const Telegraph = LoadMaterialOnce(TelegraphPath);
    return Telegraph;
}

// X is kept exactly and Z only steers the roll, since Y is built as Z cross X. A zero X becomes
// the forward axis. When Z is zero or parallel to X the cross product vanishes, so the up axis
// stands in for Z, or the forward axis if X itself is nearly vertical.
FQuat UVordelAttackShapes::MakeRotationFromXZ(const FVector& InX, const FVector& InZ)
{
    const FVector X = InX.GetSafeNormal().IsNearlyZero() ? FVector::ForwardVector : InX.GetSafeNormal();
    FVector Y = FVector::CrossProduct(InZ, X).GetSafeNormal();
    if (Y.IsNearlyZero())
    {
        Y = FVector::CrossProduct(std::abs(X.Z) < 0.95 ? FVector::UpVector : FVector::ForwardVector, X)
                .GetSafeNormal();
    }
    return FQuat::MakeFromXY(X, Y);
}

// Frees the parts for reuse but leaves them visible, so a part asked for again in this frame is
// not hidden and shown in between.
void UVordelAttackShapes::BeginFrame()
{
    for (FVordelAttackShapePart& Part : PartSlots)
    {
        Part.bInUse = false;
    }
}

void UVordelAttackShapes::EndFrame()
{
    for (size_t I = 0; I < PartSlots.size(); ++I)
    {
        FVordelAttackShapePart& Part = PartSlots[I];
        // bPartShown mirrors the component's visibility, so SetVisibility is called only for parts
        // that change from shown to hidden.
        if (Part.bInUse || !Part.bPartShown)
        {
            continue;
        }
        Part.bPartShown = false;
        if (UStaticMeshComponent* Component = Components[I].Get())
        {
            Component->SetVisibility(false);
        }
    }
}

// The material is chosen when a part is made, so set it before the first ghost part; ghost parts
// already in the pool keep what they were made with.
void UVordelAttackShapes::SetGhostMaterial(UMaterialInterface* Material)
{
    if (Material)
    {
        GhostMaterial = Material;
    }
}

int32 UVordelAttackShapes::AcquirePart(uint8 ShapeKind, uint8 MaterialKind, UStaticMesh* Mesh)
{
    for (size_t I = 0; I < PartSlots.size(); ++I)
    {
        FVordelAttackShapePart& Part = PartSlots[I];
        // The first free part with the same shape, material kind and mesh is taken. The material
        // kind must match because a part's material is fixed at creation.
        if (!Part.bInUse && Part.ShapeKind == ShapeKind && Part.MaterialKind == MaterialKind &&
            Part.Mesh.Get() == Mesh)
        {
            Part.bInUse = true;
            return static_cast<int32>(I);
        }
    }
    // Put off until the first part is made, so a component that draws nothing loads no materials.
    if (!bMaterialsLoaded)
    {
        TelegraphMaterial = LoadMaterials(0);
        ReflectionMaterial = LoadMaterials(1);
        bMaterialsLoaded = true;
    }

    AActor* Owner = GetOwner();
    auto* Component = NewObject<UStaticMeshComponent>(Owner ? static_cast<UObject*>(Owner) : this,
                                                      UStaticMeshComponent::StaticClass(), NAME_None);
    Component->SetupAttachment(this);
    Component->SetMobility(EComponentMobility::Movable);
    // The parts are purely visual: they must not block movement, raise overlaps, change navigation
    // or cast shadows.
    Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Component->SetGenerateOverlapEvents(false);
    Component->SetCanEverAffectNavigation(false);
    Component->SetCastShadow(false);

    UStaticMesh* PartMesh = Mesh;
    if (!PartMesh)
    {
        PartMesh = ShapeKind == 0 ? CubeMesh.Get() : ShapeKind == 1 ? CylinderMesh.Get() : SphereMesh.Get();
    }
    Component->SetStaticMesh(PartMesh);
    UMaterialInterface* Material = TelegraphMaterial.Get();
    // A ghost part made before a ghost material is set falls back to the telegraph material.
    if (MaterialKind == 1)
    {
        Material = ReflectionMaterial.Get();
    }
    else if (MaterialKind == 2 && GhostMaterial)
    {
        Material = GhostMaterial.Get();
    }
    Component->SetMaterial(0, Material);
    // Kept hidden until PlacePart has given it a place and a colour; this also matches the new
    // record's bPartShown of false.
    Component->SetVisibility(false);
    if (Owner)
    {
        Owner->AddInstanceComponent(Component);
    }
    Component->RegisterComponent();

    FVordelAttackShapePart Part;
    Part.ShapeKind = ShapeKind;
    Part.MaterialKind = MaterialKind;
    Part.Mesh = Mesh;
    Part.bInUse = true;
    PartSlots.push_back(Part);
    Components.emplace_back(Component);

    UMaterialInstanceDynamic* Instance =
        Material ? Component->CreateDynamicMaterialInstance(0, Material) : nullptr;
    if (Instance)
    {
        if (MaterialKind == 2)
        {
            Instance->SetScalarParameterValue("Intensity", 2.2f);
            Instance->SetScalarParameterValue("RimPower", 1.6f);
            Instance->SetScalarParameterValue("Fill", 0.3f);
        }
        // Further material slots share the one instance, so a single colour change in PlacePart
        // tints the whole mesh.
        for (int32 Slot = 1; Slot < Component->GetNumMaterials(); ++Slot)
        {
            Component->SetMaterial(Slot, Instance);
        }
    }
    // Added even when null, to keep the index in step with the other two arrays; PlacePart checks
    // for null.
    Materials.emplace_back(Instance);
    return static_cast<int32>(PartSlots.size()) - 1;
}

void UVordelAttackShapes::PlacePart(int32 PartIndex, const FVector& Location, const FQuat& Rotation,
                                    const FVector& Scale, const FLinearColor& Color)
{
    if (PartIndex < 0 || PartIndex >= static_cast<int32>(PartSlots.size()))
    {
        return;
    }
    const size_t I = static_cast<size_t>(PartIndex);
    UStaticMeshComponent* Component = Components[I].Get();
    if (!Component)
    {
        return;
    }
    Component->SetWorldLocationAndRotation(Location, Rotation.Rotator());
    Component->SetWorldScale3D(Scale);
    if (UMaterialInstanceDynamic* Instance = Materials[I].Get())
    {
        // Brightness scales the colour but not the opacity: at 1.4 a red of 0.5 is sent as 0.7,
        // while alpha goes unchanged to Opacity.
        Instance->SetVectorParameterValue(
            "Color", FLinearColor(Brightness * Color.R, Brightness * Color.G, Brightness * Color.B, 1.f));
        Instance->SetScalarParameterValue("Opacity", Color.A);
    }
    FVordelAttackShapePart& Part = PartSlots[I];
    // Shown after the move and the colour change, so a reused part does not appear with its old
    // ones.
    if (!Part.bPartShown)
    {
        Part.bPartShown = true;
        Component->SetVisibility(true);
    }
}

void UVordelAttackShapes::AddBox(const FVector& Location, const FQuat& Rotation, const FVector& Size,
                                 const FLinearColor& Color, uint8 MaterialKind)
{
    // The basic cube measures 100 cm, so a 250 cm side needs a scale of 2.5.
    PlacePart(AcquirePart(0, MaterialKind, nullptr), Location, Rotation, Size / 100.0, Color);
}

void UVordelAttackShapes::AddCylinder(const FVector& Location, float Radius, float Height,
                                      const FLinearColor& Color, uint8 MaterialKind)
{
    // The basic shape has a radius of 50 cm, so a radius of 150 gives a scale of 3 across.
    PlacePart(AcquirePart(1, MaterialKind, nullptr), Location, FQuat::Identity,
              FVector(Radius / 50.0, Radius / 50.0, Height / 100.0), Color);
}

void UVordelAttackShapes::AddSphere(const FVector& Location, float Radius, const FLinearColor& Color,
                                    uint8 MaterialKind)
{
    PlacePart(AcquirePart(2, MaterialKind, nullptr), Location, FQuat::Identity, FVector(Radius / 50.0),
              Color);
}

void UVordelAttackShapes::AddMesh(UStaticMesh* Mesh, const FVector& Location, const FQuat& Rotation,
                                  const FVector& Scale, const FLinearColor& Color, uint8 MaterialKind)
{
    if (Mesh)
    {
        // Scale is used as given here, as the size of an arbitrary mesh is not known.
        PlacePart(AcquirePart(3, MaterialKind, Mesh), Location, Rotation, Scale, Color);
    }
}

void UVordelAttackShapes::AddRays(const FVector& Origin, float CenterYaw, float Length, float ArcDegrees,
                                  float Height, const FLinearColor& Color, int32 Count)
{
    if (Length <= 1.f || Count <= 0)
    {
        return;
    }
    const float Step = ArcDegrees / static_cast<float>(Count);
    // A ray is 60% as wide as its share of the arc at the far end, but at least 6 cm, which leaves
    // gaps between rays. With 3 rays over 90 degrees and a length of 1000, Step is 30 and Width
    // about 314.
    const float Width = std::max(6.f, 0.6f * static_cast<float>(FMath::DegreesToRadians(Step)) * Length);
    for (int32 I = 0; I < Count; ++I)
    {
        // The half step centres each ray in its share of the arc: 3 rays over 90 degrees around
        // yaw 0 point at -30, 0 and 30.
        const float Yaw = CenterYaw - ArcDegrees / 2.f + Step * (static_cast<float>(I) + 0.5f);
        const FRotator Turn(0, Yaw, 0);
        const FVector Direction = Turn.RotateVector(FVector::ForwardVector);
        AddBox(Origin + Direction * (Length / 2.0), Turn.Quaternion(), FVector(Length, Width, Height), Color,
               0);
    }
}

void UVordelAttackShapes::AddRing(const FVector& Center, const FVector& InNormal, float Radius, float Width,
                                  float Height, const FLinearColor& Color, int32 Segments, bool bDashed,
                                  double ReferenceY, double MaxYDistance)
{
    if (Radius <= 1.f || Segments <= 2)
    {
        return;
    }
    const FVector Normal = InNormal.SizeSquared() < 0.0001 ? FVector::UpVector : InNormal.GetSafeNormal();
    // The reference must not be parallel to the normal, or the cross product giving A would
    // vanish. A and W are then unit vectors that span the ring's plane.
    const FVector Reference = std::abs(Normal.Z) >= 0.95 ? FVector::ForwardVector : FVector::UpVector;
    const FVector A = FVector::CrossProduct(Normal, Reference).GetSafeNormal();
    const FVector W = FVector::CrossProduct(Normal, A);
    const double Step = 2.0 * UE_PI / static_cast<double>(Segments);
    for (int32 I = 0; I < Segments; ++I)
    {
        // A dashed ring leaves out segments 2, 7, 12 and so on, and varies the rest between 0.4,
        // 0.6 and 0.8 of their arc; a solid ring uses 0.8 throughout.
        if (bDashed && I % 5 == 2)
        {
            continue;
        }
        const double Factor = bDashed ? 0.4 + 0.2 * ((7 * I) % 3) : 0.8;
        const double Theta = static_cast<double>(I) * Step;
        const FVector Position = Center + (A * std::cos(Theta) + W * std::sin(Theta)) * Radius;
        if (MaxYDistance > 0 && std::abs(Position.Y - ReferenceY) > MaxYDistance)
        {
            continue;
        }
        const FVector Tangent = W * std::cos(Theta) - A * std::sin(Theta);
        // With 36 segments and a radius of 300 each arc is about 52.4 cm, so a solid ring's box is
        // about 41.9 cm long. The lower bound of 4 cm keeps tiny rings visible.
        const double Length = std::max(Step * Radius * Factor, 4.0);
        AddBox(Position, MakeRotationFromXZ(Tangent, Normal), FVector(Length, Width, Height), Color, 0);
    }
}

// Counts by visibility, not by use, so between BeginFrame and EndFrame parts left over from the
// last frame are still included.
int32 UVordelAttackShapes::CountShownParts(uint8 MaterialKind) const
{
    int32 Count = 0;
    for (const FVordelAttackShapePart& Part : PartSlots)
    {
        Count += Part.bPartShown && Part.MaterialKind == MaterialKind ? 1 : 0;
    }
    return Count;
}
