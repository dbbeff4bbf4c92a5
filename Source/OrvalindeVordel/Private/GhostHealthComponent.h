// Health in three parts that add up to the maximum: secure health, ghost health (damage that flows
// back after a calm) and lasting loss.
#pragma once

#include "Framework/Components.h"
#include "Object/Delegates.h"

// The contract's clauses: 0 allows ghost damage, 1 lets dash invulnerability evade, 2 lets the dash
// strike. Clauses 0 and 1 are in force at start.
namespace VordelContract
{
bool ClauseFlag(int32 Clause);
void SetClauseFlag(int32 Clause, bool bInForce);
} // namespace VordelContract

class UGhostHealthComponent : public UActorComponent
{
    DECLARE_CLASS(UGhostHealthComponent, UActorComponent)
public:
    // Takes Damage: GhostShare of it becomes ghost health; the rest is lost from secure health.
    void TakeDamage(float Damage, float GhostShare, bool bBreakGhost);
    // Back to full health, up again.
    void Refill();

    float MaxHP = 100.f;
    float SecureHP = 100.f;
    float GhostHP = 0.f;
    float LastingLoss = 0.f;
    // Down after a death, until the respawn.
    bool bDown = false;
    TMulticastDelegate<> OnDeath;
};
