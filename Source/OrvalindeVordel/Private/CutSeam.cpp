/*
 * Registers the seam's class and gives the actor a bare root.
 */
#include "CutSeam.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(ACutSeam)

ACutSeam::ACutSeam()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}
