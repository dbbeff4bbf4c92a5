/*
 * Builds a glowing zigzag crack out of stretched cubes and turns a player's strike on it into a
 * request to change reality. The constructor sets up one box that queries can find; BeginPlay
 * hides it behind 24 small parts and keeps the material their bright cores share, which Tick
 * pulses. The strike path is separate from the look and needs only the player's reality component.
 */
#include "Reality/CutSeam.h"

#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Object/ClassRegistration.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

IMPLEMENT_CLASS(ACutSeam)

namespace
{
UStaticMesh* SeamCube()
{
    static UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath);
    return Mesh;
}

UMaterialInterface* SeamMaterial()
{
    static UMaterialInterface* Material =
        LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath);
    return Material;
}

// The crack's zigzag in the seam's own space, bottom to top.
constexpr double CrackX[9] = {0, 14, -10, 13, -16, 9, -13, 10, 0};
constexpr double CrackY[9] = {0, -9, 11, -12, 7, -11, 12, -7, 0};
} // namespace

ACutSeam::ACutSeam()
{
    PrimaryActorTick.bCanEverTick = true;
    Mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    SetRootComponent(Mesh.Get());
    Mesh->SetStaticMesh(SeamCube());
    Mesh->SetMaterial(0, SeamMaterial());
    Mesh->SetRelativeScale3D(FVector(0.12, 1.2, 2.6));
    Mesh->SetCollisionObjectType(ECC_WorldDynamic);
    // Queries find the box, yet it blocks nothing; it stays the one part that can be struck after
    // BeginPlay hides it.
    Mesh->SetCollisionResponseToAllChannels(ECR_Overlap);
    Mesh->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Mesh->SetGenerateOverlapEvents(false);
    Mesh->SetCastShadow(false);
}

void ACutSeam::BeginPlay()
{
    Super::BeginPlay();
    UStaticMesh* Cube = Mesh ? Mesh->GetStaticMesh() : nullptr;
    // The telegraph look is not loaded here; its fallback is the engine's basic shape material.
    UMaterialInterface* Glow = SeamMaterial();
    UMaterialInterface* Own = Mesh ? Mesh->GetMaterial(0) : nullptr;
    if (!Mesh)
    {
        return;
    }
    // Without these assets the plain box stays visible and takes the pulse itself, with bBuilt
    // left false.
    if (!Cube || !Glow || !Own)
    {
        Material = Mesh->CreateDynamicMaterialInstance(0);
        return;
    }
    UMaterialInstanceDynamic* Core = UMaterialInstanceDynamic::Create(Glow, this);
    UMaterialInstanceDynamic* Edge = UMaterialInstanceDynamic::Create(Own, this);
    if (Edge)
    {
        Edge->SetVectorParameterValue("Color", FLinearColor(0.003f, 0.003f, 0.008f, 1.f));
    }
    // Only location and rotation are used below; the box's scale of (0.12, 1.2, 2.6) would squash
    // the zigzag.
    const FTransform Root = Mesh->GetComponentTransform();
    FVector Points[9];
    for (int32 I = 0; I < 9; ++I)
    {
        const FVector Local(CrackX[I], CrackY[I], -125.0 + 31.25 * I);
        Points[I] = Root.GetLocation() + Root.GetRotation().RotateVector(Local);
    }
    for (int32 I = 1; I < 9; ++I)
    {
        const FVector Segment = Points[I] - Points[I - 1];
        const double Length = Segment.Size();
        const FVector Mid = (Points[I] + Points[I - 1]) * 0.5;
        // The cube's Z axis turned onto the segment.
        const FVector Direction = Segment.GetSafeNormal();
        const FVector Axis = FVector::CrossProduct(FVector::UpVector, Direction);
        // Turns the up axis onto the segment about their cross product. On an unturned seam the
        // first segment, (14, -9, 31.25), is 35.4 long with a Z share of 0.88, a turn of about 28
        // degrees. A vertical segment has no usable axis, hence Identity, and the clamp guards
        // acos against rounding past 1.
        const FQuat Along = Axis.SizeSquared() > 1e-12
                                ? FQuat(Axis.GetSafeNormal(), std::acos(FMath::Clamp(Direction.Z, -1.0, 1.0)))
                                : FQuat::Identity;
        // A bright core with two thin dark blades crossed through it, each wider than the core so
        // a dark rim shows. On a cube 100 units wide, 0.0112 makes a part 1.12 times its segment,
        // so neighbours overlap at the bends.
        const struct
        {
            UMaterialInstanceDynamic* Material;
            FVector Scale;
        } Pieces[] = {
            {Core, FVector(0.13, 0.13, Length * 0.0112)},
            {Edge, FVector(0.045, 0.2, Length * 0.0112)},
            {Edge, FVector(0.2, 0.045, Length * 0.0112)},
        };
        for (const auto& Piece : Pieces)
        {
            auto* Part = NewObject<UStaticMeshComponent>(this);
            AddInstanceComponent(Part);
            Part->SetupAttachment(Mesh.Get());
            Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            Part->SetGenerateOverlapEvents(false);
            Part->SetCastShadow(false);
            Part->SetStaticMesh(Cube);
            Part->SetMaterial(0, Piece.Material);
            Part->RegisterComponent();
            // Set in world space after attaching, so the parts do not take on the box's uneven
            // scale.
            Part->SetWorldTransform(FTransform(Along, Mid, Piece.Scale));
        }
    }
    // The second false keeps the hiding from reaching the attached parts.
    Mesh->SetVisibility(false, false);
    bBuilt = true;
    Material = Core;
}

void ACutSeam::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UMaterialInstanceDynamic* Glow = Material.Get();
    const UWorld* World = GetWorld();
    if (!Glow || !World)
    {
        return;
    }
    const double T = World->GetTimeSeconds();
    // B swings between 0.2 and 1 about every 1.57 s, which takes C from 1.28 to 2 and the opacity
    // from 0.874 to 0.97.
    const float B = static_cast<float>(std::sin(4.0 * T) * 0.4 + 0.6);
    const float C = B * 0.9f + 1.1f;
    Glow->SetVectorParameterValue("Color", FLinearColor(0.3f * C, 0.72f * C, 0.83f * C, C));
    if (bBuilt)
    {
        Glow->SetScalarParameterValue("Opacity", B * 0.12f + 0.85f);
    }
}

void ACutSeam::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    auto* Player = Cast<AVordelPlayerCharacter>(Hitter);
    URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    if (!Reality)
    {
        return;
    }
    const ERealityMode Wanted =
        bToggle ? (Reality->CurrentMode == ERealityMode::Side2D ? ERealityMode::FirstPerson3D
                                                                : ERealityMode::Side2D)
                : TargetMode;
    // Refused requests, such as one during a running Cut, are not counted.
    if (Reality->RequestMode(Wanted))
    {
        ++StrikeCount;
    }
}
