/*
 * Registers the super move component's class with the object system.
 */
#include "VordelSuperMove.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UVordelSuperMove)
