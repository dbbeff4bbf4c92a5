/*
 * Shows a short cracked-glass effect through an unbound post-process volume that the effect actor
 * spawns and owns. Spawn sets the length and centre before BeginPlay reads them, Tick turns
 * elapsed time into material parameters until the life is over, and EndPlay takes the volume away.
 */
#include "Scenes/Void/VordelPropBrokenGlass.h"

#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Render/PostProcessVolume.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPropBrokenGlass)

namespace
{
const char* const GlassPath =
    "/Game/VordelDemo/Art/Tutorial/M_VordelVoid_BrokenGlass.M_VordelVoid_BrokenGlass";

float Smooth(float V)
{
    // Clamped smoothstep: 0.5 stays 0.5, 0.25 gives about 0.16, and the slope is zero at both
    // ends.
    V = FMath::Clamp(V, 0.f, 1.f);
    return V * V * (3.f - 2.f * V);
}
} // namespace

AVordelPropBrokenGlass::AVordelPropBrokenGlass()
{
    PrimaryActorTick.bStartWithTickEnabled = true;
}

AVordelPropBrokenGlass* AVordelPropBrokenGlass::Spawn(const UObject* WorldContext, float InSeconds,
                                                      const FVector2D& Centre)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World)
    {
        return nullptr;
    }
    const FTransform Origin;
    auto* Effect = World->SpawnActorDeferred<AVordelPropBrokenGlass>(nullptr, Origin);
    if (!Effect)
    {
        return nullptr;
    }
    // These are set before spawning finishes because BeginPlay copies Center into the material.
    // The floor of 0.1 s keeps the later division by Seconds sound.
    Effect->Seconds = FMath::Max(InSeconds, 0.1f);
    Effect->Center = Centre;
    World->FinishSpawningActor(Effect, Origin);
    return Effect;
}

void AVordelPropBrokenGlass::PreloadMaterial()
{
    LoadObject<UMaterialInterface>(nullptr, GlassPath);
}

// Multiplies a rise by a fall. With shares 0.16 and 0.6, P = 0.08 is halfway up and gives 0.5, P
// from 0.16 to 0.6 gives 1, and P = 0.8 is halfway down and gives 0.5 again.
float AVordelPropBrokenGlass::AmountAt(float P, float InSpreadShare, float InClearFromShare)
{
    const float S = FMath::Clamp(P / FMath::Max(InSpreadShare, 0.01f), 0.f, 1.f);
    const float C =
        FMath::Clamp((P - InClearFromShare) / FMath::Max(1.f - InClearFromShare, 0.01f), 0.f, 1.f);
    return (1.f - Smooth(C)) * Smooth(S);
}

void AVordelPropBrokenGlass::BeginPlay()
{
    Super::BeginPlay();
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, GlassPath);
    UWorld* World = GetWorld();
    if (Base && World)
    {
        Glass = UMaterialInstanceDynamic::Create(Base, this);
        Volume = World->SpawnActor<APostProcessVolume>();
    }
    // The volume is spawned only after the material has loaded, so this one test also covers a
    // missing material.
    if (!Volume)
    {
        UE_LOG(LogVordel, Warning,
               "Broken glass: material M_VordelVoid_BrokenGlass is missing (run Tools/make_broken_glass); "
               "nothing is "
               "shown");
        Destroy();
        return;
    }
    Glass->SetVectorParameterValue(
        "Center", FLinearColor(static_cast<float>(Center.X), static_cast<float>(Center.Y), 0, 0));
    Glass->SetScalarParameterValue("Seed", 1.f + static_cast<float>(FMath::Rand()) * 59.f / 32767.f);
    Volume->bUnbound = true;
    Volume->Priority = 50.f;
    Volume->Settings.AddBlendable(Glass.Get(), 1.f);
}

void AVordelPropBrokenGlass::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (!Glass)
    {
        return;
    }
    Elapsed += DeltaSeconds;
    const float P = Elapsed / FMath::Max(Seconds, 0.1f);
    if (P >= 1.f)
    {
        Destroy();
        return;
    }
    const float S = FMath::Clamp(P / FMath::Max(SpreadShare, 0.01f), 0.f, 1.f);
    const float C = FMath::Clamp((P - ClearFromShare) / FMath::Max(1.f - ClearFromShare, 0.01f), 0.f, 1.f);
    Glass->SetScalarParameterValue("Spread", S);
    Glass->SetScalarParameterValue("Amount", AmountAt(P, SpreadShare, ClearFromShare));
    Glass->SetScalarParameterValue("Lines", 1.f - C);
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    if (!Camera)
    {
        return;
    }
    const FRotator View = Camera->GetCameraRotation();
    // The first view seen becomes the reference, so the pane starts without any offset from
    // turning.
    if (!bViewTaken)
    {
        bViewTaken = true;
        StartView = View;
    }
    // Normalising keeps a turn across the wrap small: from 179 to -179 degrees counts as 2, not
    // -358. The clamp limits this part of the drift to 25 * 0.0035 = 0.0875.
    const float Dy =
        FMath::Clamp(static_cast<float>(FRotator::NormalizeAxis(View.Yaw - StartView.Yaw)), -25.f, 25.f);
    const float Dp =
        FMath::Clamp(static_cast<float>(FRotator::NormalizeAxis(View.Pitch - StartView.Pitch)), -25.f, 25.f);
    // The jitter fades with the square of the remaining life: 0.012 at the start, 0.003 at half.
    const float J = (1.f - P) * (1.f - P) * 0.012f;
    Glass->SetVectorParameterValue("Drift", FLinearColor(std::sin(41.f * Elapsed) * J + 0.0035f * Dy,
                                                         std::cos(33.f * Elapsed) * J - 0.0035f * Dp, 0, 0));
}

void AVordelPropBrokenGlass::EndPlay(EEndPlayReason Reason)
{
    // The volume is an actor of its own and would keep cracking the picture if it outlived this
    // one.
    if (APostProcessVolume* Pane = Volume.Get())
    {
        Pane->Destroy();
    }
    Volume = nullptr;
    Super::EndPlay(Reason);
}
