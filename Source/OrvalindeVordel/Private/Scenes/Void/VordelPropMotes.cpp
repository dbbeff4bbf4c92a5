/*
 * Scatters a fixed set of small quads in a box once, then moves and turns them on the CPU every
 * frame. BeginPlay makes one instanced mesh component and fills Scattered in the same order as its
 * instances, so an index means the same mote in both. Tick works out world transforms from
 * Scattered into Placed and hands them over in one batch. Nothing is added up from frame to frame:
 * a mote's place follows from the world time, the actor's transform and the mote's own values.
 */
#include "Scenes/Void/VordelPropMotes.h"

#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Object/ClassRegistration.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPropMotes)

AVordelPropMotes::AVordelPropMotes()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = true;
}

void AVordelPropMotes::BeginPlay()
{
    Super::BeginPlay();
    BuildShared();
    UStaticMesh* Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    UMaterialInstanceDynamic* Material =
        VordelPropKit::MakeVfxMaterial(this, FLinearColor::White, 1.f, 1.f, true);
    if (!Plane || !Material || Count <= 0)
    {
        return;
    }
    auto* Component = NewObject<UInstancedStaticMeshComponent>(this);
    AddInstanceComponent(Component);
    Component->SetMobility(EComponentMobility::Movable);
    Component->SetupAttachment(Root.Get());
    Component->SetStaticMesh(Plane);
    Component->SetMaterial(0, Material);
    Component->SetNumCustomDataFloats(6);
    Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Component->SetCastShadow(false);
    Component->SetCanEverAffectNavigation(false);
    Component->RegisterComponent();
    Motes = Component;
    // Seeded from the place, so two clouds at one place scatter alike and the set is the same each run.
    const FVector At = GetActorLocation();
    // Height has no part in the seed: (100, 50, 0) and (100, 50, 900) both give 3 * 100 + 50 + 77
    // = 427.
    FRandomStream Stream(static_cast<int32>(3 * At.X + At.Y + 77));
    std::vector<float> Data;
    for (int32 I = 0; I < Count; ++I)
    {
        FMote Mote;
        // The draws are separate statements because C++ leaves the order of a call's arguments
        // open, and another order would scatter the motes differently.
        const float Z = static_cast<float>(Extent.Z) * (2 * Stream.FRand() - 1);
        const float Y = static_cast<float>(Extent.Y) * (2 * Stream.FRand() - 1);
        const float X = static_cast<float>(Extent.X) * (2 * Stream.FRand() - 1);
        Mote.Base = FVector(X, Y, Z);
        const float U = Stream.FRand();
        // Squaring U makes small motes commoner: sizes run from 0.33 to 1 of SizeCm, and U = 0.5
        // with 6 cm gives about 3 cm, not 4.
        Mote.Size = (0.67f * U * U + 0.33f) * SizeCm;
        Mote.Speed = 0.12f + 0.22f * Stream.FRand();
        Mote.Phase = 20.f * Stream.FRand();
        const float B = (0.45f + 0.55f * Stream.FRand()) * Brightness;
        const float A = (Stream.FRand() + 1.f) / 2.f;
        Component->AddInstance(
            FTransform(FQuat::Identity, Mote.Base, FVector(Mote.Size / 100, Mote.Size / 100, 1)));
        // Six values per instance, matching SetNumCustomDataFloats(6); adding one here means
        // raising that number too.
        for (const float Value : {B * Color.R, B * Color.G, B * Color.B, A, 0.f, 0.3f})
        {
            Data.push_back(Value);
        }
        Scattered.push_back(Mote);
    }
    Component->SetAllCustomData(Data, true);
}

void AVordelPropMotes::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UInstancedStaticMeshComponent* Component = Motes.Get();
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    if (!Component || Scattered.empty() || !Camera || !GetWorld())
    {
        return;
    }
    const double T = GetWorld()->GetTimeSeconds();
    const FTransform Frame = GetActorTransform();
    const FVector Eye = Camera->GetCameraLocation();
    const float W = WanderCm;
    Placed.resize(Scattered.size());
    for (size_t I = 0; I < Scattered.size(); ++I)
    {
        const FMote& Mote = Scattered[I];
        const double L = T * Mote.Speed + Mote.Phase;
        // With WanderCm at 34 a mote swings up to 34 cm in X, 17 in Y and 47.6 in Z, so it can
        // leave Extent by that much.
        const FVector Local =
            Mote.Base + FVector(std::sin(1.3 * L + Mote.Phase) * W, 0.5 * std::cos(0.9 * L) * W,
                                1.4 * std::sin(2 * Mote.Phase + 0.6 * L) * W);
        const FVector Where = Frame.TransformPosition(Local);
        // The quad's face (+Z) turned towards the eye.
        const FVector ToEye = Eye - Where;
        // The right-hand turn acts first and brings +Z onto +X; the left-hand one then points +X
        // at the eye.
        const FQuat Facing = ToEye.Rotation().Quaternion() * FRotator(-90, 0, 0).Quaternion();
        Placed[I] = FTransform(Facing, Where, FVector(Mote.Size / 100, Mote.Size / 100, 1));
    }
    // The first true marks the transforms as world space, which is why Where went through the
    // actor's transform.
    Component->BatchUpdateInstancesTransforms(0, Placed, true, true);
}
