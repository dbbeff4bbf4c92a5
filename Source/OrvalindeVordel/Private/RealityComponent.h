// The reality an actor lives in: the flat side view or the 3D view, switched by the player's Cut.
#pragma once

#include "Framework/Components.h"
#include "Object/Fields.h"

enum class ERealityMode : uint8
{
    Side2D = 0,
    FirstPerson3D = 1,
};
UENUM_NAMES(ERealityMode, Side2D, FirstPerson3D)

class URealityComponent : public UActorComponent
{
    DECLARE_CLASS(URealityComponent, UActorComponent)
public:
    ERealityMode GetMode() const { return Mode; }
    bool IsIn3D() const { return Mode == ERealityMode::FirstPerson3D; }

    // True while a Cut runs.
    bool bSwitching = false;

private:
    ERealityMode Mode = ERealityMode::Side2D;
};
