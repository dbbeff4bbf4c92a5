// Health in three parts that add up to the maximum: secure health, ghost health (damage that flows
// back after a calm) and lasting loss.
#pragma once

#include "Framework/Components.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"

#include <array>

// The contract's clauses: 0 allows ghost damage, 1 lets dash invulnerability evade, 2 lets the dash
// strike. Clauses 0 and 1 are in force at start; the flags outlive worlds and are never saved.
namespace VordelContract
{
// The flag of a clause: 0 for Index 0 or less, 2 for Index 2 or more.
bool& ClauseFlag(int32 Index);
std::array<bool, 3>& ClauseFlags();
// The maximum health a clause is worth when struck out.
int32 ClauseHealthBonus(int32 Index);
float MaxHealthMultiplier();
} // namespace VordelContract

class UGhostHealthComponent : public UActorComponent
{
    DECLARE_CLASS(UGhostHealthComponent, UActorComponent)
public:
    UGhostHealthComponent();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    // One blow: GhostShare of it may become ghost health; bBreakGhost first makes the held ghost lasting.
    void TakeDamage(float Damage, float GhostShare, bool bBreakGhost);
    // Back to full health, up again; the maximum stays.
    void Refill();
    // The maximum again from the contract, then full.
    void ResetToFull();
    // Secure health at this share of the maximum, the rest lasting.
    void SetFraction(float Fraction);
    bool IsConsistent() const;

    float MaxHP = 10.f;
    float RecoverDelaySeconds = 2.5f;
    float RecoverSharePerSecond = 1.f / 15.f;
    float GhostFloorShare = 1.f / 120.f;
    float SecureHP = 10.f;
    bool bDamageLocked = false;
    float GhostHP = 0.f;
    bool bCannotDie = false;
    float MercyLowShare = 0.25f;
    float LastingLoss = 0.f;
    UPROPERTIES(MaxHP, RecoverDelaySeconds, RecoverSharePerSecond, GhostFloorShare, SecureHP, bDamageLocked,
                GhostHP, bCannotDie, MercyLowShare, LastingLoss)

    TMulticastDelegate<> OnMercy;
    TMulticastDelegate<> OnDeath;
    float TimeSinceDamage = 1000.f;
    int32 MercyCount = 0;
    float BaseMaxHP = 0.f;
    // Secure health reached zero; dead until refilled.
    bool bDown = false;

private:
    void ApplyContractMaximum();
};
