#include "Arena/VordelArenaDirector.h"

#include "Framework/Assets.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Visuals/VordelBasicShapes.h"

IMPLEMENT_CLASS(AVordelArenaDirector)

AVordelArenaDirector::AVordelArenaDirector()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

void AVordelArenaDirector::BuildArena()
{
    UWorld* World = GetWorld();
    if (bBuilt || !World)
    {
        return;
    }
    bBuilt = true;
    UStaticMesh* Cylinder = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CylinderPath);
    UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath);
    if (!Cylinder)
    {
        UE_LOG(LogVordel, Warning, "Arena: no cylinder to lay the deck with; the fight has no floor");
        return;
    }
    // The basic cylinder is 100 across and 100 high about its centre: lowered by half its height its
    // top is the deck plane z = 0.
    Deck = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass(), "Deck");
    Deck->SetupAttachment(GetRootComponent());
    Deck->SetMobility(EComponentMobility::Movable);
    Deck->SetCastShadow(false);
    Deck->SetStaticMesh(Cylinder);
    Deck->SetRelativeLocation(FVector(0, 0, -50));
    Deck->SetRelativeScale3D(FVector(DeckRadius * 0.02, DeckRadius * 0.02, 1));
    Deck->SetCollisionProfileName("BlockAll");
    AddInstanceComponent(Deck.Get());
    Deck->RegisterComponent();
    if (UMaterialInstanceDynamic* DeckMaterial = Deck->CreateDynamicMaterialInstance(0, Material))
    {
        // A dark slate deck, so the orange and red telegraphs read on it in the sun.
        DeckMaterial->SetVectorParameterValue("Color", FLinearColor(0.06f, 0.07f, 0.09f, 1.f));
    }

    auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 2000), FRotator(-45, -110, 0));
    if (Sun && Sun->GetComponent())
    {
        UDirectionalLightComponent* SunLight = Sun->GetComponent();
        SunLight->SetMobility(EComponentMobility::Movable);
        SunLight->SetIntensity(5.f);
        SunLight->SetAtmosphereSunLight(true);
    }
    // Without an atmosphere the sky renders black and the sky light has nothing to capture.
    World->SpawnActor(ASkyAtmosphere::StaticClass(), FTransform::Identity);
    if (auto* Sky = World->SpawnActor<ASkyLight>())
    {
        if (USkyLightComponent* SkyLight = Sky->GetLightComponent())
        {
            SkyLight->SetMobility(EComponentMobility::Movable);
            SkyLight->bRealTimeCapture = true;
            SkyLight->MarkRenderStateDirty();
        }
    }
    UE_LOG(LogVordel, Log, "Arena: a plain deck of radius %.0f around the podium at (%.0f, %.0f, %.0f)",
           DeckRadius, PodiumLocation.X, PodiumLocation.Y, PodiumLocation.Z);
}

void AVordelArenaDirector::FlashLightning(float YawDegrees)
{
    const UWorld* World = GetWorld();
    LastFlashTime = World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
    LastFlashYaw = YawDegrees;
}
