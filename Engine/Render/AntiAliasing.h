// The anti-aliasing method the game may choose: 0 none, 1 fast approximate, 2 temporal, 3 multisample,
// 4 temporal super-resolution (the default). This renderer draws every method as none: the variable is
// kept because the game switches it while a heavy scene stands and puts it back after.
#pragma once

#include "Core/CoreTypes.h"

namespace AntiAliasing
{
int32 GetMethod();
} // namespace AntiAliasing
