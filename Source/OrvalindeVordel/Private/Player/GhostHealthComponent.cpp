/*
 * Moves amounts between secure health, ghost health and lasting loss so that a blow or a recovery
 * leaves their sum at MaxHP. BeginPlay fills the component to the contract's maximum and then
 * applies the fraction carried in the flow subsystem; EndPlay hands the remaining fraction back.
 * In between, TakeDamage restarts the calm that TickComponent waits for. Once bDown is set, damage
 * and recovery stop until Refill or SetFraction clears it.
 */
#include "Player/GhostHealthComponent.h"

#include "Flow/VordelFlowSubsystem.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UGhostHealthComponent)

namespace
{
// Secure health at or below this is death.
constexpr float DeathThreshold = 0.0001f;
} // namespace

std::array<bool, 3>& VordelContract::ClauseFlags()
{
    static std::array<bool, 3> Flags = {true, true, false};
    return Flags;
}

bool& VordelContract::ClauseFlag(int32 Index)
{
    return ClauseFlags()[static_cast<size_t>(FMath::Clamp(Index, 0, 2))];
}

int32 VordelContract::ClauseHealthBonus(int32 Index)
{
    return Index == 0 ? 20 : Index == 1 ? 15 : 0;
}

float VordelContract::MaxHealthMultiplier()
{
    // A struck clause pays its bonus in percent: with clause 0 struck and clause 1 in force the
    // result is 1.2, with both struck 1.35.
    const int32 Bonus =
        (ClauseFlag(0) ? 0 : ClauseHealthBonus(0)) + (ClauseFlag(1) ? 0 : ClauseHealthBonus(1));
    return 1.f + static_cast<float>(Bonus) / 100.f;
}

UGhostHealthComponent::UGhostHealthComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UGhostHealthComponent::ApplyContractMaximum()
{
    // The unscaled maximum is stored once, so repeated calls do not compound: 10 at a multiplier
    // of 1.2 gives 12 again, not 14.4.
    if (BaseMaxHP <= 0.f)
    {
        BaseMaxHP = MaxHP;
    }
    MaxHP = VordelContract::MaxHealthMultiplier() * BaseMaxHP;
    Refill();
}

void UGhostHealthComponent::BeginPlay()
{
    Super::BeginPlay();
    ApplyContractMaximum();
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    // A carried rest too small to live on counts as none, so the scene never starts alive with no health.
    if (Flow && Flow->CarriedHealth >= 0.f &&
        FMath::Clamp(Flow->CarriedHealth, 0.f, 1.f) * MaxHP > DeathThreshold)
    {
        SetFraction(Flow->CarriedHealth);
    }
}

void UGhostHealthComponent::EndPlay(EEndPlayReason Reason)
{
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    // Carrying starts only once a scene has set a fraction; ghost health counts as health.
    if (Flow && !bDown && !bCannotDie && Flow->CarriedHealth >= 0.f && MaxHP > 0.f)
    {
        // SetFraction turns this share wholly into secure health in the next BeginPlay.
        Flow->SetCarriedHealth((GhostHP + SecureHP) / MaxHP);
    }
    Super::EndPlay(Reason);
}

void UGhostHealthComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                          FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    if (bDown)
    {
        return;
    }
    TimeSinceDamage += DeltaTime;
    if (GhostHP > 0.f && TimeSinceDamage >= RecoverDelaySeconds)
    {
        // Capped by what is held, so ghost health ends at exactly zero. With MaxHP 10 and a share
        // of 1/15, 2 points return in 3 seconds.
        const float Back = FMath::Min(RecoverSharePerSecond * MaxHP * DeltaTime, GhostHP);
        GhostHP -= Back;
        SecureHP += Back;
    }
}

void UGhostHealthComponent::TakeDamage(float Damage, float GhostShare, bool bBreakGhost)
{
    if (bDamageLocked || bDown || Damage <= 0.f)
    {
        return;
    }
    if (bBreakGhost && GhostHP > 0.f)
    {
        LastingLoss += GhostHP;
        GhostHP = 0.f;
    }
    const float Share = GhostShare > 0.f && VordelContract::ClauseFlag(0) ? FMath::Min(GhostShare, 1.f) : 0.f;
    // With 10 secure, a Damage of 4 and a Share of 0.25, 3 is lost for good and 1 turns to ghost,
    // leaving 6 secure.
    const float Lost = FMath::Min((1.f - Share) * Damage, SecureHP);
    LastingLoss += Lost;
    SecureHP -= Lost;
    // The ghost part never takes secure health below the floor; what would is dropped.
    const float Floor = FMath::Clamp(GhostFloorShare, 0.f, 1.f) * MaxHP;
    if (SecureHP > Floor)
    {
        const float Ghost = FMath::Min(SecureHP - Floor, Share * Damage);
        SecureHP -= Ghost;
        GhostHP += Ghost;
    }
    TimeSinceDamage = 0.f;
    // Tested before death, so the refill and the return keep such a blow from reaching OnDeath.
    if (bCannotDie && SecureHP < FMath::Clamp(MercyLowShare, 0.f, 1.f) * MaxHP)
    {
        ++MercyCount;
        Refill();
        OnMercy.Broadcast();
        return;
    }
    if (SecureHP <= DeathThreshold)
    {
        LastingLoss += SecureHP;
        SecureHP = 0.f;
        bDown = true;
        if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this))
        {
            // A negative value means nothing is carried, so BeginPlay leaves the health full.
            Flow->CarriedHealth = -1.f;
        }
        OnDeath.Broadcast();
    }
}

void UGhostHealthComponent::Refill()
{
    SecureHP = MaxHP;
    GhostHP = 0.f;
    LastingLoss = 0.f;
    bDown = false;
    TimeSinceDamage = 1000.f;
}

void UGhostHealthComponent::ResetToFull()
{
    ApplyContractMaximum();
}

void UGhostHealthComponent::SetFraction(float Fraction)
{
    GhostHP = 0.f;
    bDown = false;
    SecureHP = FMath::Clamp(Fraction, 0.f, 1.f) * MaxHP;
    LastingLoss = MaxHP - SecureHP;
}

bool UGhostHealthComponent::IsConsistent() const
{
    return FMath::Abs(SecureHP + GhostHP + LastingLoss - MaxHP) <= 0.01f;
}
