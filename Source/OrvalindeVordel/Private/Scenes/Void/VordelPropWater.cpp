#include "Scenes/Void/VordelPropWater.h"

#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelRealityCrack.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPropWater)

AVordelPropWater::AVordelPropWater()
{
    PrimaryActorTick.bStartWithTickEnabled = true;
}

void AVordelPropWater::BeginPlay()
{
    if (bShowSurface)
    {
        BuildWater();
    }
    Super::BeginPlay();
}

void AVordelPropWater::BuildWater()
{
    if (bArenaSea && BuildArenaSea())
    {
        return;
    }
    UStaticMeshComponent* Box = AddBox(FVector(0, 0, HazardExtent.Z - 1),
                                       FVector(HazardExtent.X * 2, HazardExtent.Y * 2, 2), WaterColor, false);
    Box->SetCastShadow(false);
    FVector Flow(FlowDirection.X, FlowDirection.Y, 0);
    Flow = Flow.SizeSquared() < 1e-8 ? FVector(0, 1, 0) : Flow.GetSafeNormal();
    FlowDirection = Flow;
    const FVector World = GetActorRotation().RotateVector(Flow);
    if (UMaterialInstanceDynamic* Material = VordelPropKit::MakeWaterMaterial(
            this, FVector2D(World.X, World.Y), FlowSpeed, WaterColor * 0.3f, WaterColor, FoamColor))
    {
        Box->SetMaterial(0, Material);
    }
    BuildStreaks();
}

float AVordelPropWater::StreakHalfLength() const
{
    return static_cast<float>(std::abs(FlowDirection.Y) * HazardExtent.Y +
                              std::abs(FlowDirection.X) * HazardExtent.X);
}

void AVordelPropWater::BuildStreaks()
{
    const FVector& F = FlowDirection;
    const float A = static_cast<float>(std::abs(F.Y) * HazardExtent.X + std::abs(F.X) * HazardExtent.Y);
    const float L = StreakHalfLength();
    const float Yaw = static_cast<float>(FMath::RadiansToDegrees(std::atan2(F.Y, F.X)));
    FRandomStream Stream(7331);
    Streaks.clear();
    for (int32 I = 0; I < StreakCount; ++I)
    {
        FVordelWaterStreak Streak;
        Streak.Across = -A + 2 * A * Stream.GetFraction();
        Streak.Along = -L + 2 * L * Stream.GetFraction();
        Streak.Speed = 0.75f + 0.55f * Stream.GetFraction();
        const float Width = 5.f + 7.f * Stream.GetFraction();
        const float Length = 90.f + 130.f * Stream.GetFraction();
        Streak.Mesh = AddBox(FVector::ZeroVector, FVector(Length, Width, 2), FoamColor, false);
        if (Streak.Mesh)
        {
            Streak.Mesh->SetCastShadow(false);
            Streak.Mesh->SetRelativeRotation(FRotator(0, Yaw, 0));
            PlaceStreak(Streak);
        }
        Streaks.push_back(Streak);
    }
}

void AVordelPropWater::PlaceStreak(const FVordelWaterStreak& Streak) const
{
    if (UStaticMeshComponent* Mesh = Streak.Mesh.Get())
    {
        const FVector& F = FlowDirection;
        Mesh->SetRelativeLocation(FVector(Streak.Along * F.X - Streak.Across * F.Y,
                                          Streak.Along * F.Y + Streak.Across * F.X, HazardExtent.Z + 1));
    }
}

void AVordelPropWater::AdvanceStreaks(float DeltaSeconds)
{
    const float L = StreakHalfLength();
    for (FVordelWaterStreak& Streak : Streaks)
    {
        Streak.Along += Streak.Speed * FlowSpeed * DeltaSeconds;
        if (Streak.Along > L)
        {
            Streak.Along -= 2 * L;
        }
        PlaceStreak(Streak);
    }
}

bool AVordelPropWater::BuildArenaSea()
{
    UStaticMesh* Grid = LoadObject<UStaticMesh>(
        nullptr, "/Game/VordelDemo/Art/Arena/Meshes/SM_VordelArena_SeaGrid.SM_VordelArena_SeaGrid");
    UMaterialInterface* Sea = LoadObject<UMaterialInterface>(
        nullptr, "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_Sea.M_VordelArena_Sea");
    if (!Grid || !Sea)
    {
        UE_LOG(LogVordel, Warning, "%s: the sea grid or its material is missing; the water is a plain box",
               GetName().c_str());
        return false;
    }
    auto* Surface = NewObject<UStaticMeshComponent>(this);
    AddInstanceComponent(Surface);
    Surface->SetMobility(EComponentMobility::Movable);
    Surface->SetupAttachment(Root.Get());
    Surface->SetRelativeLocation(FVector(0, 0, HazardExtent.Z));
    Surface->SetStaticMesh(Grid);
    Surface->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Surface->SetCastShadow(false);
    UMaterialInstanceDynamic* M = UMaterialInstanceDynamic::Create(Sea, this);
    M->SetScalarParameterValue("Amp", SeaAmplitude);
    M->SetScalarParameterValue("Chop", SeaChop);
    M->SetScalarParameterValue("Speed", SeaSpeed);
    M->SetScalarParameterValue("SloshAmp", SeaSlosh);
    M->SetScalarParameterValue("BodyRadius", 200000.f);
    M->SetScalarParameterValue("RingFoam", 0.f);
    M->SetVectorParameterValue("DeepColor", SeaDeepColor);
    M->SetVectorParameterValue("ScatterColor", SeaScatterColor);
    M->SetScalarParameterValue("Glow", SeaGlow);
    M->SetScalarParameterValue("Glitter", SeaGlitter);
    M->SetScalarParameterValue("GlitterPower", 500.f);
    const FVector Moon =
        SeaMoonDirection.SizeSquared() < 1e-8 ? FVector::ZeroVector : SeaMoonDirection.GetSafeNormal();
    M->SetVectorParameterValue("MoonDir", FLinearColor(static_cast<float>(Moon.X), static_cast<float>(Moon.Y),
                                                       static_cast<float>(Moon.Z), 0.f));
    M->SetVectorParameterValue("MoonColor", SeaMoonColor);
    Surface->SetMaterial(0, M);
    Surface->RegisterComponent();
    SeaSurface = Surface;
    return true;
}

bool AVordelPropWater::IsInHazard(const FVector& Location) const
{
    // No floor to the box: a fall fast enough to cross it in one frame (a slow machine's long frames)
    // must still be caught, not let the player drop out of the world under it.
    const FVector Local = Location - GetActorLocation();
    return std::abs(Local.X) <= HazardExtent.X && std::abs(Local.Y) <= HazardExtent.Y &&
           Local.Z <= HazardExtent.Z + SurfaceMargin;
}

bool AVordelPropWater::IsFloorStill(const AVordelPlayerCharacter& Player)
{
    const UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    UPrimitiveComponent* Floor = Movement && Movement->IsMovingOnGround()
                                     ? Movement->GetCurrentFloor().HitResult.GetComponent()
                                     : nullptr;
    if (!Floor)
    {
        LastFloor = nullptr;
        return false;
    }
    const FVector Where = Floor->GetComponentLocation();
    const bool bStill = LastFloor.Get() == Floor && (Where - LastFloorLocation).SizeSquared() < 1e-4;
    LastFloor = Floor;
    LastFloorLocation = Where;
    return bStill;
}

void AVordelPropWater::FadeCamera(const AVordelPlayerCharacter& Player, float FromAlpha, float ToAlpha,
                                  float Seconds, bool bHold) const
{
    const APlayerController* Controller = Player.GetController<APlayerController>();
    if (APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr)
    {
        Camera->StartCameraFade(FromAlpha, ToAlpha, Seconds, FLinearColor(0.f, 0.f, 0.f, 1.f), false, bHold);
    }
}

void AVordelPropWater::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    AdvanceStreaks(DeltaSeconds);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player)
    {
        return;
    }
    if (bCatching)
    {
        CatchSeconds += DeltaSeconds;
        if (CatchSeconds < ReturnDelaySeconds)
        {
            return;
        }
        bCatching = false;
        if (Player->GetHeldBy() == this)
        {
            Player->SetHeldBy(nullptr);
        }
        if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
        {
            Movement->SetMovementMode(MOVE_Falling);
        }
        Player->PlaceAt(bHasSafeSpot ? SafeSpot : GetActorLocation() + FVector(0, 0, HazardExtent.Z + 200),
                        Player->GetFacingSign());
        if (!bCrackOnFall)
        {
            FadeCamera(*Player, 1.f, 0.f, FadeInSeconds, false);
        }
        ++ReturnCount;
        UE_LOG(LogVordel, Log, "Water: the player is put back at %s (return %d)", SafeSpot.ToString().c_str(),
               ReturnCount);
        return;
    }
    const FVector Location = Player->GetActorLocation();
    if (!Player->GetHeldBy() && IsInHazard(Location))
    {
        bCatching = true;
        CatchSeconds = 0.f;
        Player->SetHeldBy(this);
        if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
        {
            Movement->StopMovementImmediately();
        }
        if (bCrackOnFall)
        {
            UVordelRealityCrack::SpawnBreakoutCracks(this, CrackGrowSeconds, CrackHoldSeconds);
            if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
            {
                Movement->SetMovementMode(MOVE_None);
            }
        }
        else
        {
            FadeCamera(*Player, 0.f, 1.f, 0.8f * ReturnDelaySeconds, true);
        }
        return;
    }
    SafeSpotTimer += DeltaSeconds;
    const bool bStill = IsFloorStill(*Player);
    if (SafeSpotTimer >= SafeSpotSeconds && bStill && !Player->GetHeldBy())
    {
        SafeSpotTimer = 0.f;
        SafeSpot = Location;
        bHasSafeSpot = true;
    }
}
