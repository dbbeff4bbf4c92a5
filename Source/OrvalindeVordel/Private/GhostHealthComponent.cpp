/*
 * Splits each hit between ghost health and lasting loss, and holds the clause flags, one set
 * shared by the whole process. TakeDamage does not read the flags.
 */
#include "GhostHealthComponent.h"

#include "Object/ClassRegistration.h"

#include <array>

IMPLEMENT_CLASS(UGhostHealthComponent)

namespace
{
std::array<bool, 3>& Clauses()
{
    static std::array<bool, 3> Flags = {true, true, false};
    return Flags;
}
} // namespace

bool VordelContract::ClauseFlag(int32 Clause)
{
    return Clause >= 0 && Clause < 3 && Clauses()[static_cast<size_t>(Clause)];
}

void VordelContract::SetClauseFlag(int32 Clause, bool bInForce)
{
    if (Clause >= 0 && Clause < 3)
    {
        Clauses()[static_cast<size_t>(Clause)] = bInForce;
    }
}

void UGhostHealthComponent::TakeDamage(float Damage, float GhostShare, bool bBreakGhost)
{
    // A hit while down changes nothing, so OnDeath fires once until Refill.
    if (bDown || Damage <= 0.f)
    {
        return;
    }
    if (bBreakGhost)
    {
        LastingLoss += GhostHP;
        GhostHP = 0.f;
    }
    // With 30 secure, 50 damage and a share of 0.4, 20 turns to ghost and 10 is lost: death,
    // despite the ghost left.
    const float Ghost = FMath::Min(Damage * FMath::Clamp(GhostShare, 0.f, 1.f), SecureHP);
    const float Lost = FMath::Min(Damage - Ghost, SecureHP - Ghost);
    SecureHP -= Ghost + Lost;
    GhostHP += Ghost;
    LastingLoss += Lost;
    if (SecureHP <= 0.f)
    {
        SecureHP = 0.f;
        bDown = true;
        OnDeath.Broadcast();
    }
}

void UGhostHealthComponent::Refill()
{
    SecureHP = MaxHP;
    GhostHP = 0.f;
    LastingLoss = 0.f;
    bDown = false;
}
