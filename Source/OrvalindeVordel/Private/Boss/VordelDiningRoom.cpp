/*
 * Builds the room's component tree, with the mesh and the light both hanging from Root, turns lane
 * coordinates into world positions, and gives the scene its name and transform.
 */
#include "Boss/VordelDiningRoom.h"

#include "Framework/Lights.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AVordelDiningRoom)
IMPLEMENT_CLASS(AVordelDiningScene)

AVordelDiningRoom::AVordelDiningRoom()
{
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);
    Mother = CreateDefaultSubobject<USkeletalMeshComponent>("Mother");
    Mother->SetupAttachment(Root);
    FireLight = CreateDefaultSubobject<UPointLightComponent>("FireLight");
    FireLight->SetupAttachment(Root);
}

void AVordelDiningRoom::BeginPlay()
{
    Super::BeginPlay();
    bBuilt = true;
}

void AVordelDiningRoom::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    FlickerClock += DeltaSeconds;
}

FVector AVordelDiningRoom::GetLanePoint(float X, float Z) const
{
    // Neither the actor's rotation nor RoomScale enters the sum: a room at the origin with LaneY
    // 800 gives (50, 800, 10) for X 50, Z 10.
    return GetActorLocation() + FVector(X, LaneY, Z);
}

FName AVordelDiningScene::GetSceneName() const
{
    return FName("Dining");
}

FTransform AVordelDiningScene::BuildScene()
{
    return FTransform(FVector(-900, 0, 100));
}
