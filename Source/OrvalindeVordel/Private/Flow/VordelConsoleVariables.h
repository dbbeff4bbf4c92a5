// The game's console variables. Others find them by name through the console manager.
#pragma once

#include "Core/ConsoleVariables.h"

namespace VordelCVars
{
extern TAutoConsoleVariable<int32> CameraKick;
extern TAutoConsoleVariable<int32> PixelLookOnWebArt;
extern TAutoConsoleVariable<int32> MovementProfile;
extern TAutoConsoleVariable<int32> PixelLook;
extern TAutoConsoleVariable<int32> Style;
} // namespace VordelCVars
