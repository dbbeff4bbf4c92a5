#include "Scenes/Void/VordelPropMirror.h"

#include "Audio/VordelAudio.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/ShapeComponents.h"
#include "Object/ClassRegistration.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPropMirror)

AVordelPropMirror::AVordelPropMirror()
{
    PrimaryActorTick.bStartWithTickEnabled = true;
    auto* Zone = CreateDefaultSubobject<UBoxComponent>("HitZone");
    Zone->SetupAttachment(Root.Get());
    Zone->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Zone->SetCollisionObjectType(ECC_WorldDynamic);
    Zone->SetCollisionResponseToAllChannels(ECR_Overlap);
    Zone->SetGenerateOverlapEvents(false);
    HitZone = Zone;
}

void AVordelPropMirror::BeginPlay()
{
    BuildMirror();
    Super::BeginPlay();
}

void AVordelPropMirror::BuildMirror()
{
    const float W = GlassWidth;
    const float H = GlassHeight;
    const float B = GlassBottom;
    const float T = FrameThickness;
    const float O = (W + T) / 2;
    GlassPivot = AddPivot(GlassOrigin, nullptr, FRotator(GlassLeanDegrees, 0, 0));
    // Without a live reflection the glass is a cool, dim silver that the lamps catch.
    auto* Plane =
        AddShape(EVordelPropShape::Plane, FVector(0, 0, B + H / 2), FRotator(-90, 0, 0), FVector(H, W, 100),
                 FLinearColor(0.16f, 0.18f, 0.22f, 1.f), false, GlassPivot.Get());
    Plane->SetCastShadow(false);
    // Without a live reflection the glass gives back a faint cold sheen, so it reads as a mirror in
    // the dark rather than as a hole.
    if (UMaterialInterface* Sheen = LoadObject<UMaterialInterface>(
            nullptr, "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_Glow.M_VordelArena_Glow"))
    {
        UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Sheen, Plane);
        Material->SetVectorParameterValue("Color", FLinearColor(0.55f, 0.62f, 0.78f, 1.f));
        Material->SetScalarParameterValue("Intensity", 1.4f);
        Material->SetScalarParameterValue("Flicker", 0.f);
        Plane->SetMaterial(0, Material);
    }
    Glass = Plane;
    std::erase_if(Parts, [Plane](const TObjectPtr<UStaticMeshComponent>& P) { return P.Get() == Plane; });
    if (T > 0.f)
    {
        AddBox(FVector(2, 0, B + H + T / 2), FVector(10, W + 2 * T, T), FrameColor, false);
        AddBox(FVector(2, -O, B + H / 2), FVector(10, T, H), FrameColor, false);
        AddBox(FVector(2, O, B + H / 2), FVector(10, T, H), FrameColor, false);
        AddBox(FVector(2, 0, B - T / 2), FVector(10, W + 2 * T, T), FrameColor, false);
    }
    if (bBlockPawn)
    {
        const float E = B + H + T;
        AddBox(FVector(-6, 0, E / 2), FVector(10, W + 2 * T, E), FrameColor * 0.4f, true);
    }
    const double Lean = FMath::DegreesToRadians(GlassLeanDegrees);
    const FVector Sign(GlassOrigin.X - std::sin(Lean) * (B + H) + 6, 0,
                       GlassOrigin.Z + std::cos(Lean) * (B + H) + T + 5);
    bool bSign = false;
    if (!SignSlot.IsNone())
    {
        if (UStaticMeshComponent* Art =
                AddAssetPart(SignSlot, Sign, FRotator::ZeroRotator, nullptr, bMirrorSign))
        {
            if (USceneComponent* Pivot = Art->GetAttachParent())
            {
                Pivot->SetRelativeScale3D(
                    FVector(SignScale, bMirrorSign ? -SignScale : SignScale, SignScale));
            }
            bSign = true;
        }
    }
    if (bSign && SignLightCandelas > 0.f)
    {
        AddPointLight(Sign + FVector(42, 0, 24), SignLightCandelas, 130.f,
                      FLinearColor(0.75f, 1.f, 0.8f, 1.f));
    }
    HitZone->SetupAttachment(GlassPivot.Get());
    HitZone->SetRelativeLocation(FVector(20, 0, B + H / 2));
    HitZone->SetBoxExtent(FVector(20, W / 2, H / 2));
}

FTransform AVordelPropMirror::GetGlassTransform() const
{
    const FTransform Local(FRotator(GlassLeanDegrees, 0, 0), GlassOrigin);
    return Local * GetActorTransform();
}

FVector AVordelPropMirror::GetGlassCenter() const
{
    return GetGlassTransform().TransformPosition(FVector(0, 0, GlassBottom + GlassHeight / 2));
}

void AVordelPropMirror::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    ++StrikeCount;
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCueAt(this, StrikeCue, GetGlassCenter());
    }
    OnStruck.Broadcast(this, Hitter);
}
