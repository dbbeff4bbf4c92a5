/*
 * Registers the component's class; its accessors are inline in the header.
 */
#include "RealityComponent.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(URealityComponent)
