// Test-only actors of the fight: an attacker that swings rows of the attack table at the player on
// the row's own clock and keeps the outcomes it is told, and a target the sword can strike.
#pragma once

#include "Fight/VordelAttackData.h"
#include "Framework/GameFramework.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"

#include <vector>

class AFixtureAttacker : public AActor, public IVordelAttacker
{
    DECLARE_CLASS(AFixtureAttacker, AActor)
public:
    AFixtureAttacker()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        PrimaryActorTick.bCanEverTick = true;
    }

    // Starts the row from the table; false when the table has no such row.
    bool Swing(const std::string& AttackID)
    {
        FAttackTiming Found;
        UVordelAttackData* Data = UVordelAttackData::Get(this);
        if (!Data || !Data->FindAttack(AttackID, Found))
        {
            return false;
        }
        Swing(Found);
        return true;
    }
    // Starts a row: each of its hits meets the player at the hit's time after now.
    void Swing(const FAttackTiming& InRow)
    {
        Row = InRow;
        StartSeconds = Now();
        NextHit = 0;
    }
    // World time of the row's next impact; negative when the row is spent.
    float NextImpactTime() const
    {
        return NextHit < static_cast<int32>(Row.Hits.size())
                   ? StartSeconds + Row.Hits[static_cast<size_t>(NextHit)].TimeSeconds
                   : -1.f;
    }

    void Tick(float DeltaSeconds) override
    {
        AActor::Tick(DeltaSeconds);
        AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
        while (Player && Player->Combat && NextHit < static_cast<int32>(Row.Hits.size()) &&
               Now() >= NextImpactTime())
        {
            const FAttackHit& Hit = Row.Hits[static_cast<size_t>(NextHit)];
            FAttackTiming Strike = Row;
            Strike.HitIndex = NextHit++;
            Strike.GhostFraction = Hit.GhostFraction >= 0.f ? Hit.GhostFraction : Row.GhostFraction;
            Strike.GuardMultiplier = Hit.GuardMultiplier >= 0.f ? Hit.GuardMultiplier : Row.GuardMultiplier;
            Strike.Parryable = Row.Parryable && Hit.Parryable;
            ++Impacts;
            Player->Combat->ReceiveAttack(Strike, this,
                                          Hit.DamageHP >= 0.f ? Hit.DamageHP : Row.BaseDamageHP);
        }
    }

    void OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack) override
    {
        Outcomes.push_back(Outcome);
        OutcomeHits.push_back(Attack.HitIndex);
    }

    FAttackTiming Row;
    float StartSeconds = 0.f;
    int32 NextHit = 0;
    int32 Impacts = 0;
    std::vector<EDefenseOutcome> Outcomes;
    std::vector<int32> OutcomeHits;

private:
    float Now() const
    {
        const UWorld* World = GetWorld();
        return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
    }
};

// A post the sword and the super shot can strike; it counts the strikes.
class AFixtureTarget : public AActor, public ISwordHittable
{
    DECLARE_CLASS(AFixtureTarget, AActor)
public:
    AFixtureTarget()
    {
        UCapsuleComponent* Body = CreateDefaultSubobject<UCapsuleComponent>("Body");
        Body->InitCapsuleSize(30.f, 90.f);
        Body->SetCollisionObjectType(ECC_WorldDynamic);
        Body->SetCollisionResponseToAllChannels(ECR_Overlap);
        Body->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        SetRootComponent(Body);
    }
    void ReceiveSwordHit(AActor* Hitter, float Damage) override
    {
        ++Strikes;
        DamageTaken += Damage;
    }
    int32 Strikes = 0;
    float DamageTaken = 0.f;
};
