// The exit door of a scene: a framed door under a green EXIT sign that swings open when the player
// walks into it or strikes it, and then sends the game on to its target scene.
#pragma once

#include "Kit/VordelPropKit.h"
#include "Object/Delegates.h"
#include "VordelFighting.h"

#include <string>

class AVordelPlayerCharacter;
class UTextRenderComponent;

class AVordelPropDoor : public AVordelPropActor, public ISwordHittable
{
    DECLARE_CLASS(AVordelPropDoor, AVordelPropActor)
public:
    AVordelPropDoor();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;

    void Open(AActor* Instigator);
    bool IsPawnInTouchZone(const AVordelPlayerCharacter* Player) const;
    bool IsOpen() const { return bOpening; }

    FName TargetScene;
    float Width = 122.f;
    float Height = 220.f;
    FLinearColor FrameColor = FLinearColor(0.1f, 0.045f, 0.03f, 1.f);
    FLinearColor WoodTint = FLinearColor(0.72f, 0.58f, 0.56f, 1.f);
    FLinearColor HandleTint = FLinearColor(1.f, 0.7f, 0.18f, 1.f);
    FName SignSlot = "Door.Exit.Sign";
    // The sign's words where no sign model stands, and their height.
    std::string SignText = "EXIT";
    float SignSize = 42.f;
    FName OpenCue = "world_exit_door_open";
    FLinearColor PanelColor = FLinearColor(0.55f, 0.1f, 0.08f, 1.f);
    FName PanelSlot = "Door.Exit.Panel";
    bool bOpenOnTouch = true;
    bool bOpenOnStrike = true;
    float TouchDepth = 62.f;
    bool bTouchFromBothSides = false;
    float OpenSeconds = 0.55f;
    float OpenAngleDegrees = 105.f;
    float TravelSeconds = 0.6f;
    float LightCandelas = 0.f;
    FLinearColor LightColor = FLinearColor(1.f, 0.93f, 0.8f, 1.f);
    TObjectPtr<USceneComponent> Hinge;
    TObjectPtr<UStaticMeshComponent> Panel;
    TObjectPtr<UStaticMeshComponent> PanelArt;
    TObjectPtr<UTextRenderComponent> Sign;

    UPROPERTIES(TargetScene, Width, Height, FrameColor, WoodTint, HandleTint, SignSlot, OpenCue, PanelColor,
                PanelSlot, SignText, SignSize, Sign, bOpenOnTouch, bOpenOnStrike, TouchDepth,
                bTouchFromBothSides, OpenSeconds, OpenAngleDegrees, TravelSeconds, LightCandelas, LightColor,
                Hinge, Panel, PanelArt)

    TMulticastDelegate<AVordelPropDoor*> OnOpened;

private:
    void BuildDoor();
    bool bOpening = false;
    bool bTravelRequested = false;
    float OpenTime = 0.f;
    TObjectPtr<UStaticMeshComponent> Handle;
};
