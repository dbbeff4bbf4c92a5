#include "Boss/VordelDiningRoom.h"

#include "Framework/GameplayStatics.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalAssets.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelDiningRoom)
IMPLEMENT_CLASS(AVordelDiningScene)

namespace
{
// The table top is the room's origin; the room's floor lies this many metres below it.
constexpr float FloorBelowTableMetres = 0.768f;
// Below the room's root by more than this, the player has fallen off the table.
constexpr double FallRescueCm = 500.0;
constexpr float MotherPlayRate = 0.6f;

const FLinearColor Warm(1.0f, 0.7f, 0.38f, 1.f);
const FLinearColor FireGlow(1.0f, 0.42f, 0.12f, 1.f);
const FLinearColor Moon(0.42f, 0.34f, 0.95f, 1.f);
const FLinearColor Candle(1.0f, 0.66f, 0.3f, 1.f);
const FLinearColor Ambient(0.35f, 0.28f, 0.7f, 1.f);

const FVector Sconces[] = {{0.8, 2.4, 1.97},   {-0.8, 2.4, 1.97},  {-2.95, 0.25, 1.97},
                           {-2.95, 2.2, 1.97}, {2.95, 1.15, 1.97}, {2.95, -1.15, 1.97}};
} // namespace

AVordelDiningRoom::AVordelDiningRoom()
{
    PrimaryActorTick.bCanEverTick = true;
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);
}

FVector AVordelDiningRoom::GetLanePoint(float X, float Z) const
{
    const FVector Origin = GetActorLocation();
    return FVector(Origin.X + X, Origin.Y + LaneY, Origin.Z + Z);
}

float AVordelDiningRoom::FireFlicker(double T)
{
    return static_cast<float>(0.82 + 0.06 * std::sin(23.7 * T + 1.3) + 0.12 * std::sin(9.1 * T));
}

void AVordelDiningRoom::BeginPlay()
{
    Super::BeginPlay();
    AddSlotPiece("Shell", "Dining.Shell");
    AddSlotPiece("Furniture", "Dining.Furniture");
    AddSlotPiece("Tabletop", "Dining.Tabletop");
    AddMother();
    AddLights();
}

UStaticMeshComponent* AVordelDiningRoom::AddSlotPiece(FName ComponentName, FName SlotName)
{
    auto* Piece = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass(), ComponentName);
    Piece->SetMobility(EComponentMobility::Movable);
    Piece->SetupAttachment(Root);
    AddInstanceComponent(Piece);
    Piece->RegisterComponent();
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    if (!Visuals || !Visuals->ApplySlot(Piece, SlotName))
    {
        Piece->DestroyComponent();
        return nullptr;
    }
    // Only the board stands under the fight; walls and furniture are scenery far off the lane.
    Piece->SetCollisionProfileName(ComponentName == FName("Tabletop") ? FName("BlockAll")
                                                                      : FName("NoCollision"));
    return Piece;
}

void AVordelDiningRoom::AddMother()
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    USkeletalMesh* Mesh = nullptr;
    if (Visuals && Visuals->FindSlot("Dining.Mother", Slot))
    {
        Mesh = Cast<USkeletalMesh>(Visuals->LoadMesh("Dining.Mother"));
    }
    if (!Mesh)
    {
        UE_LOG(LogVordel, Log, "Dining room: no figure for Dining.Mother yet; the room is laid without her");
        return;
    }
    Mother = NewObject<USkeletalMeshComponent>(this, USkeletalMeshComponent::StaticClass(), "Mother");
    Mother->SetupAttachment(Root);
    AddInstanceComponent(Mother);
    Mother->RegisterComponent();
    Mother->SetSkeletalMesh(Mesh);
    Mother->SetRelativeLocationAndRotation(Slot.Offset, Slot.Rotation);
    Mother->SetRelativeScale3D(FVector(Slot.Scale));
    Mother->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Mother->SetAnimationMode(EAnimationMode::AnimationSingleNode);
    if (auto* Clip = Cast<UAnimSequence>(Visuals->LoadMesh("Dining.Mother.Anim")))
    {
        Mother->PlayAnimation(Clip, true);
        Mother->SetPlayRate(MotherPlayRate);
    }
}

UPointLightComponent* AVordelDiningRoom::AddLight(const FVector& RoomUnits, const FLinearColor& Color,
                                                  float Intensity, float RadiusRoomUnits, bool bShadows)
{
    const double S = RoomScale * 100.0;
    auto* Light = NewObject<UPointLightComponent>(this, UPointLightComponent::StaticClass());
    Light->SetupAttachment(Root);
    Light->SetMobility(EComponentMobility::Movable);
    Light->SetUseInverseSquaredFalloff(false);
    Light->SetLightFalloffExponent(2.2f);
    AddInstanceComponent(Light);
    Light->RegisterComponent();
    Light->SetRelativeLocation(
        FVector(RoomUnits.X * S, RoomUnits.Y * S, (RoomUnits.Z - FloorBelowTableMetres) * S));
    Light->SetLightColor(Color);
    Light->SetIntensity(Intensity);
    Light->SetAttenuationRadius(static_cast<float>(RadiusRoomUnits * S));
    Light->SetCastShadows(bShadows);
    return Light;
}

void AVordelDiningRoom::AddLights()
{
    AddLight({0, 0, 1.78}, Warm, 6.f, 5.5f, true);
    AddLight({0, 0.3, 1.25}, Warm, 2.f, 2.2f, false);
    FireBaseIntensity = 4.f;
    FireLight = AddLight({0, 2.05, 0.45}, FireGlow, FireBaseIntensity, 3.6f, false);
    AddLight({0, -2.9, 1.7}, Moon, 3.5f, 4.2f, false);
    AddLight({-3.9, 1.2, 1.7}, Candle, 2.f, 3.f, false);
    for (const FVector& Sconce : Sconces)
    {
        AddLight(Sconce, Candle, 1.2f, 1.8f, false);
    }
    AddLight({0, -0.42, 1.36}, Warm, 2.6f, 1.5f, false);
    AddLight({0, 0, 2.6}, Ambient, 0.5f, 9.f, false);
}

void AVordelDiningRoom::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (UPointLightComponent* Fire = FireLight.Get())
    {
        const UWorld* World = GetWorld();
        Fire->SetIntensity(FireFlicker(World ? World->GetTimeSeconds() : 0.0) * FireBaseIntensity);
    }
    auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0));
    if (!Player)
    {
        return;
    }
    if (!bPlayerGivenView)
    {
        bPlayerGivenView = true;
        GivePlayerTheRoomsLook();
    }
    const FVector Origin = GetActorLocation();
    if (Player->GetActorLocation().Z < Origin.Z - FallRescueCm)
    {
        Player->PlaceAt(FVector(Origin.X - 600, Origin.Y + LaneY, Origin.Z + 100), 1.f);
    }
}

void AVordelDiningRoom::GivePlayerTheRoomsLook()
{
    auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0));
    if (URealityComponent* Reality = Player->Reality.Get())
    {
        Reality->SideNearClipMargin = SideNearClipMargin;
        Reality->SidePivotHeight = 330.f;
    }
    UVordelCameraComponent* Camera = Player->Camera.Get();
    if (!Camera)
    {
        return;
    }
    FPostProcessSettings& Look = Camera->PostProcessSettings;
    Look.bOverride_ColorSaturation = true;
    Look.ColorSaturation = FVector4(1.1, 1.1, 1.1, 1.0);
    Look.bOverride_ColorGain = true;
    Look.ColorGain = FVector4(1.12, 0.93, 0.70, 1.0);
    Look.bOverride_AutoExposureBias = true;
    Look.AutoExposureBias = -1.1f;
    Look.bOverride_BloomIntensity = true;
    Look.BloomIntensity = 1.1f;
    Look.bOverride_VignetteIntensity = true;
    Look.VignetteIntensity = 0.75f;
}

FName AVordelDiningScene::GetSceneName() const
{
    return FName("Dining");
}

FTransform AVordelDiningScene::BuildScene()
{
    UWorld* World = GetWorld();
    auto* Room =
        World ? World->SpawnActor<AVordelDiningRoom>(FVector::ZeroVector, FRotator::ZeroRotator) : nullptr;
    if (!Room)
    {
        UE_LOG(LogVordel, Warning,
               "Dining: the room could not be built; the player starts in the empty world");
        return FTransform(FVector(-900, 0, 100));
    }
    return FTransform(Room->GetLanePoint(-900, 100));
}
