// Scene travel for the dream, void and tutorial scenes.
#pragma once

#include "Core/Name.h"

class UObject;

namespace VordelTutorialTravel
{
// The "Scene=" option of the world's URL; none when absent or empty.
FName GetSceneOption(const UObject* WorldContext);
// Travels to a scene, through the flow when it can.
bool TravelToScene(const UObject* WorldContext, FName Scene);
void DreamShiftAtDoor(const UObject* WorldContext);
} // namespace VordelTutorialTravel
