// The glowing crack the player strikes to Cut between the side view and the 3D view.
#pragma once

#include "Framework/Actor.h"
#include "RealityComponent.h"

class ACutSeam : public AActor
{
    DECLARE_CLASS(ACutSeam, AActor)
public:
    ACutSeam();
};
