/*
 * Gives the actor a plain scene component as its root.
 */
#include "VordelAutoTest.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AVordelAutoTest)

AVordelAutoTest::AVordelAutoTest()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}
