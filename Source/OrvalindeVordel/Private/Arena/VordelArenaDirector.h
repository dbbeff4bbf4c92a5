// The arena of the boss scene. Until the sea arena stands, its director lays a plain round deck the
// fight can stand on, lit, around the podium.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/Fields.h"

class UStaticMeshComponent;

class AVordelArenaDirector : public AActor
{
    DECLARE_CLASS(AVordelArenaDirector, AActor)
public:
    AVordelArenaDirector();

    // Lays the deck: a solid disc whose top is the plane z = 0, DeckRadius across each way.
    void BuildArena();
    // A flash of lightning toward a yaw, from now.
    void FlashLightning(float YawDegrees);

    FVector PodiumLocation = FVector::ZeroVector;
    float DeckRadius = 3200.f;

    UPROPERTIES(PodiumLocation, DeckRadius)

    TObjectPtr<UStaticMeshComponent> Deck;
    // 0..1: how soaked the deck is; the hazards raise it.
    float FloorWet = 0.f;
    float LastFlashTime = -100.f;
    float LastFlashYaw = 0.f;
    bool bBuilt = false;
};
