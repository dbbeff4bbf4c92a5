// Health in three parts that add up to the maximum: secure health, ghost health (damage that flows
// back after a calm) and lasting loss.
#pragma once

#include "Framework/Components.h"

class UGhostHealthComponent : public UActorComponent
{
    DECLARE_CLASS(UGhostHealthComponent, UActorComponent)
public:
    float MaxHP = 100.f;
    float SecureHP = 100.f;
    float GhostHP = 0.f;
    float LastingLoss = 0.f;
    // Down after a death, until the respawn.
    bool bDown = false;
};
