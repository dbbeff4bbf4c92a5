#include "GhostHealthComponent.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UGhostHealthComponent)
