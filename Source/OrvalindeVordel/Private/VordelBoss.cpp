/*
 * Gives the actor a plain scene component as its root.
 */
#include "VordelBoss.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AVordelBoss)

AVordelBoss::AVordelBoss()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}
