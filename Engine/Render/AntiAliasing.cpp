/*
 * Registers the console variable that holds the anti-aliasing choice, 4 by default, and hands
 * callers its current value without interpreting it.
 */
#include "Render/AntiAliasing.h"

#include "Core/ConsoleVariables.h"

namespace
{
TAutoConsoleVariable<int32> CVarAntiAliasingMethod("r.AntiAliasingMethod", 4,
                                                   "0 none, 1 fast approximate, 2 temporal, 3 multisample, 4 "
                                                   "temporal super-resolution; all draw as none here");
} // namespace

int32 AntiAliasing::GetMethod()
{
    return CVarAntiAliasingMethod.GetValueOnGameThread();
}
