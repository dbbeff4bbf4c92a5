// The void: a dark room without walls whose floor is broken by a glowing gap, lit by hanging lamps
// under a night sky, with islands of a lost home (the clocks, the bird cage, the dinner corner with
// the mother, the nursery), three mirrors that show EXIT, a parry dummy and the exit door on the far
// side. The builder makes it all at world start and keeps the room alive every frame.
#pragma once

#include "Core/Math.h"
#include "Object/Fields.h"
#include "VordelSceneBuilder.h"

#include <string>
#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;
class AVordelPropCrab;
class AVordelPropDispenser;
class AVordelPropActor;
class AVordelPropDoor;
class AVordelPropMirror;
class AVordelPropWater;
class AVordelVoidDressing;
class UPointLightComponent;
class USceneComponent;
class UStaticMeshComponent;
class UWorld;

class AVordelVoidScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelVoidScene, AVordelSceneBuilder)
public:
    AVordelVoidScene();

    FName GetSceneName() const override;
    FTransform BuildScene() override;
    void Tick(float DeltaSeconds) override;

    bool HasSlot(FName SlotName) const;
    static AVordelPropActor* SpawnSlotProp(UWorld* World, const FVector& Location, float Yaw, FName SlotName);
    static void AddLampSpot(AVordelPropActor* Prop, const FVector& Spot, float Height, float Candelas,
                            float Cone, const FLinearColor& Color);
    void UpdateNursery(AVordelPlayerCharacter* Player, float DeltaSeconds);

    FName NextScene = "Boss";
    float SoundRange = 1500.f;
    float ClockTickRange = 2600.f;
    float ClockTickSeconds = 1.f;
    float CrabAppearSeconds = 25.f;
    float MotherSeatHeight = 58.f;
    float MotherSeatForward = 6.f;
    float DishTapSeconds = 2.6f;
    float ChildLineDistance = 350.f;
    float MotherLineDistance = 560.f;
    FVector ChildMouthSpot = FVector(-24.3, -0.4, 81.4);
    FVector ChildMouthSize = FVector(3.4, 5.4, 1.6);
    std::vector<std::string> DummyAttackIDs = {"vordel_axe_overhead"};
    TObjectPtr<AVordelBoss> Dummy;
    TObjectPtr<AVordelPropCrab> Crab;
    TObjectPtr<AVordelPropDoor> ExitDoor;
    TObjectPtr<AVordelPropDispenser> Dispenser;
    TObjectPtr<AVordelPropWater> Pit;
    TObjectPtr<AVordelVoidDressing> Dressing;
    std::vector<TObjectPtr<AVordelPropMirror>> Mirrors;
    TObjectPtr<UPointLightComponent> FireLight;
    std::vector<TObjectPtr<UStaticMeshComponent>> FireFlames;
    TObjectPtr<USceneComponent> TickPendulum;
    TObjectPtr<UStaticMeshComponent> KeySign;
    TObjectPtr<AVordelPropActor> Cradle;
    TObjectPtr<AVordelPropActor> MotherFigure;
    TObjectPtr<UStaticMeshComponent> MotherChair;
    TObjectPtr<UStaticMeshComponent> ChildMouth;
    TObjectPtr<UPointLightComponent> NurseryLight;

    UPROPERTIES(NextScene, SoundRange, ClockTickRange, ClockTickSeconds, CrabAppearSeconds, MotherSeatHeight,
                MotherSeatForward, DishTapSeconds, ChildLineDistance, MotherLineDistance, ChildMouthSpot,
                ChildMouthSize, DummyAttackIDs, Dummy, Crab, ExitDoor, Dispenser, Pit, Dressing, Mirrors,
                FireLight, FireFlames, TickPendulum, KeySign, Cradle, MotherFigure, MotherChair, ChildMouth,
                NurseryLight)

    std::vector<float> FlameBaseScales;
    TWeakObjectPtr<AVordelPlayerCharacter> SeenPlayer;
    float ClockPhase = 0.f;
    int32 ClockTicks = 0;
    float LastTickSwing = 0.f;
    FRotator PendulumRest;
    FRotator PendulumSwing;
    float DishTapTimer = 0.f;
    int32 DishTapNote = 0;
    FVector DinnerSpot;
    FVector ClockSpot;
    FVector CageSpot;
    FVector NurserySpot;
    bool bMotherSeated = false;
    float MotherSeatTimer = 0.f;
    bool bChildLineArmed = true;
    bool bMotherLineArmed = true;
    int32 ChildLineCount = 0;
    int32 MotherLineCount = 0;
    float ChildMouthOpen = 0.f;
    float ChildMouthPeak = 0.f;
    float NurseryGlow = 0.f;

private:
    void BuildFloors(UWorld* World);
    // Marks the edges of a floor box of Size so they read in the dark.
    void AddFloorEdges(AVordelPropActor* Floor, const FVector& Size);
    void SpawnExitDoor(UWorld* World);
    void SpawnDummy(UWorld* World);
    void SpawnDispenser(UWorld* World);
    void SpawnCrab(UWorld* World);
    void BuildMirrors(UWorld* World);
    AVordelPropMirror* SpawnMirror(UWorld* World, const FVector& Spot, const FRotator& Rotation, bool bArt);
    void BuildClockCorner(UWorld* World);
    void BuildArtClocks(UWorld* World, const FVector& Corner, float Yaw);
    void AddClockFace(AVordelPropActor* Prop, const FVector& Centre, float Diameter, float Yaw);
    void BuildCageCorner(UWorld* World);
    void BuildDinnerCorner(UWorld* World);
    void BuildDinnerRoom(UWorld* World, const FVector& Table);
    void BuildNursery(UWorld* World);
    void BuildKeySign(UWorld* World);
    void BuildLook(UWorld* World);
    void ConfigureDressing(AVordelVoidDressing* InDressing) const;
    void SeatMother(float DeltaSeconds);
    AVordelPropActor* SpawnMother(UWorld* World, const FVector& Spot);
    void BuildShapeMother(AVordelPropActor* Mother);
    void LightGlowSlots();
    void KeepCameraOutOfPictures();
    void GiveFarModels();

public:
    // Gives the prop's flame, sign and bulb sections the unlit glow; Phase staggers their flicker.
    static void LightGlowSlotsOf(AActor* Prop, int32& Phase);
    bool bGlowsLit = false;
};
