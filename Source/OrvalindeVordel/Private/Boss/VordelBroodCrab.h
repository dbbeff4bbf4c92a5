// The brood crab that the boss's umbrella top throws. Until the dream level's crabs walk and bite it
// lands where it was thrown and sits there.
#pragma once

#include "Framework/Actor.h"

enum class EVordelBroodCrabState : uint8
{
    Thrown = 0,
    Landed = 1,
    Walking = 2,
    Dying = 3,
};

class AVordelBroodCrab : public AActor
{
    DECLARE_CLASS(AVordelBroodCrab, AActor)
public:
    AVordelBroodCrab();

    // Begins the crab's throw from Start to Landing.
    static void SpawnBrood(AVordelBroodCrab* Crab, const FVector& Start, const FVector& Landing);

    EVordelBroodCrabState CrabState = EVordelBroodCrabState::Thrown;
};
