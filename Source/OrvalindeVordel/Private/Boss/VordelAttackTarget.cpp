/*
 * An actor that takes sword hits while active and reports them to its listeners. The root cube
 * holds the collision, and either that cube or a separate visual is drawn, depending on whether
 * Setup could apply the visual slot. Being active and being shown are separate states: the first
 * hides the whole actor and turns its collision off, the second switches only the drawn component.
 * Tick pulses the material that Setup made.
 */
#include "Boss/VordelAttackTarget.h"

#include "Boss/VordelAttackShapes.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelAttackTarget)

namespace
{
float WorldSeconds(const UObject* Context)
{
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}
} // namespace

AVordelAttackTarget::AVordelAttackTarget()
{
    PrimaryActorTick.bCanEverTick = true;
    Mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    SetRootComponent(Mesh.Get());
    Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath));
    Mesh->SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath));
    // Answers queries as an overlap and blocks nothing. Collision stays on this cube even when the
    // visual is drawn in its place.
    Mesh->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Mesh->SetCollisionObjectType(ECC_WorldDynamic);
    Mesh->SetCollisionResponseToAllChannels(ECR_Overlap);
    Mesh->SetGenerateOverlapEvents(false);
    Mesh->SetCastShadow(false);

    Visual = CreateDefaultSubobject<UStaticMeshComponent>("Visual");
    Visual->SetupAttachment(Mesh.Get());
    Visual->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Visual->SetGenerateOverlapEvents(false);
    Visual->SetCastShadow(false);
    Visual->SetVisibility(false);
}

void AVordelAttackTarget::BeginPlay()
{
    Super::BeginPlay();
    // Puts the current bActive into force on the actor when play starts.
    ApplyActive();
}

void AVordelAttackTarget::Setup(FName Name, const FVector& Size, const FLinearColor& InTint, FName VisualSlot,
                                float InGlow)
{
    TargetName = Name;
    Tint = InTint;
    Glow = InGlow;
    // The cube measures 100 cm, so a size of 200 gives a scale of 2.
    const FVector Scale = Size * 0.01;
    SetActorScale3D(Scale);
    UMaterialInterface* Telegraph = UVordelAttackShapes::LoadMaterials(0);
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    bSlotApplied = Visuals && Visuals->ApplySlot(Visual.Get(), VisualSlot);
    if (bSlotApplied)
    {
        // The slot's offset is meant in world centimetres, not in the scaled cube's units.
        const FVector Offset = Visual->GetRelativeLocation();
        // The visual hangs under the scaled root, which multiplies its offset: at scale 2 an
        // offset of 50 is stored as 25 and comes out as 50 again. An axis with zero scale is left
        // undivided.
        Visual->SetRelativeLocation(FVector(Scale.X != 0 ? Offset.X / Scale.X : Offset.X,
                                            Scale.Y != 0 ? Offset.Y / Scale.Y : Offset.Y,
                                            Scale.Z != 0 ? Offset.Z / Scale.Z : Offset.Z));
        // Without a glow there is no instance; the null clears the overlay and makes Tick return
        // early.
        Material = Telegraph && Glow > 0.f ? UMaterialInstanceDynamic::Create(Telegraph, this) : nullptr;
        Visual->SetOverlayMaterial(Material.Get());
    }
    else
    {
        if (Telegraph)
        {
            Mesh->SetMaterial(0, Telegraph);
        }
        // Built from whatever is in slot 0, so the telegraph material has to be set first.
        Material = Mesh->CreateDynamicMaterialInstance(0);
    }
    // bSlotApplied may have changed, so the unchanged shown state is applied again to the right
    // component.
    SetShown(bShown);
}

void AVordelAttackTarget::SetShown(bool bNewShown)
{
    bShown = bNewShown;
    Mesh->SetVisibility(bShown && !bSlotApplied);
    Visual->SetVisibility(bShown && bSlotApplied);
}

void AVordelAttackTarget::SetActive(bool bNewActive)
{
    bActive = bNewActive;
    ApplyActive();
}

void AVordelAttackTarget::ApplyActive()
{
    SetActorHiddenInGame(!bActive);
    SetActorEnableCollision(bActive);
}

void AVordelAttackTarget::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    if (!bActive)
    {
        return;
    }
    // Count and damage are updated before the broadcast, so listeners read the values of this hit.
    ++HitCount;
    LastDamage = Damage;
    OnHit.Broadcast(this, Hitter);
}

void AVordelAttackTarget::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (!bActive || !Material)
    {
        return;
    }
    // Swings between 0.2 and 1.0, about once every 0.7 seconds.
    const float Pulse = 0.6f + 0.4f * std::sin(9.f * WorldSeconds(this));
    Material->SetVectorParameterValue(
        "Color",
        FLinearColor(Pulse * Tint.R * Brightness, Pulse * Tint.G * Brightness, Tint.B * Brightness, 1.f));
    // Over that swing the cube's opacity runs from 0.756 to 0.98, and the visual's overlay from
    // 0.56 to 1.0 times Glow.
    Material->SetScalarParameterValue("Opacity",
                                      bSlotApplied ? (0.55f * Pulse + 0.45f) * Glow : 0.28f * Pulse + 0.7f);
}
