#include "Scenes/Breakout/VordelBreakoutEntry.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AVordelBreakoutEntry)
