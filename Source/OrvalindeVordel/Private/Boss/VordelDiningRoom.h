// The supper's dining world: a warm room at giant scale round a laid table, which the giant and the
// supper stage spawn round the fight, and the scene "Dining" that shows the room alone.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "VordelSceneBuilder.h"

class USceneComponent;
class USkeletalMeshComponent;
class UStaticMeshComponent;
class UPointLightComponent;

class AVordelDiningRoom : public AActor
{
    DECLARE_CLASS(AVordelDiningRoom, AActor)
public:
    AVordelDiningRoom();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // The room's location + (X, LaneY, Z): where the supper stands the fighters.
    FVector GetLanePoint(float X, float Z) const;
    // A movable mesh on Root dressed from the visual slot; null (and nothing left behind) when the
    // slot is missing or does not apply.
    UStaticMeshComponent* AddSlotPiece(FName ComponentName, FName SlotName);
    // A point light on Root at a place in room units (metres above the floor, which lies 0.768 below
    // the table top), with a reach in room units.
    UPointLightComponent* AddLight(const FVector& RoomUnits, const FLinearColor& Color, float Intensity,
                                   float RadiusRoomUnits, bool bShadows);
    // The fire's flicker at world time T, as a share of its base intensity (0.64 .. 1).
    static float FireFlicker(double T);

    // The room's meshes are made at real size; this scales them round the fight.
    float RoomScale = 25.f;
    // Where the supper sets player and boss: the room's location + (lane X, LaneY, height).
    float LaneY = 800.f;
    // The side view's near clip while the room is used, so the near wall does not cover the lane.
    float SideNearClipMargin = 1500.f;

    TObjectPtr<USceneComponent> Root;
    TObjectPtr<USkeletalMeshComponent> Mother;
    TObjectPtr<UPointLightComponent> FireLight;

private:
    void AddMother();
    void AddLights();
    void GivePlayerTheRoomsLook();

    float FireBaseIntensity = 0.f;
    bool bPlayerGivenView = false;
};

class AVordelDiningScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelDiningScene, AVordelSceneBuilder)
public:
    FName GetSceneName() const override;
    FTransform BuildScene() override;
    bool WantsPlayer() const override { return true; }
};
