// The supper's dining world: a warm room at giant scale round a laid table, which the giant and the
// supper stage spawn round the fight, and the scene "Dining" that shows the room alone.
#pragma once

#include "Framework/Actor.h"
#include "VordelSceneBuilder.h"

class USceneComponent;
class USkeletalMeshComponent;
class UPointLightComponent;

class AVordelDiningRoom : public AActor
{
    DECLARE_CLASS(AVordelDiningRoom, AActor)
public:
    AVordelDiningRoom();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // The room's location + (X, LaneY, Z): where the supper stands on the table lane.
    FVector GetLanePoint(float X, float Z) const;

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
    float FlickerClock = 0.f;
    bool bBuilt = false;
};

class AVordelDiningScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelDiningScene, AVordelSceneBuilder)
public:
    FName GetSceneName() const override;
    FTransform BuildScene() override;
    bool WantsPlayer() const override { return true; }
};
