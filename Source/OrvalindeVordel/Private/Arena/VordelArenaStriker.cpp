// How the hazards strike the player: the blow's attack record, its delivery or the dodge through the
// invisible striker, and the outcomes the striker hears back.
#include "Arena/VordelArenaHazards.h"

#include "Fight/VordelAttackData.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"

// ---------------------------------------------------------------------------------------------------
// Strikes

FAttackTiming AVordelArenaHazards::BuildStrikeAttack(const FVordelArenaStrikeRow& Row, float Windup)
{
    FAttackTiming Attack;
    Attack.AttackID = Row.AttackID;
    Attack.AttackName = Row.AttackName;
    Attack.WindupSeconds = Windup;
    Attack.ActiveSeconds = 0.1f;
    Attack.RecoverySeconds = 0.f;
    Attack.Parryable = Row.Parryable;
    Attack.BaseDamageHP = Row.DamageHP;
    Attack.GhostFraction = Row.GhostFraction;
    Attack.GuardMultiplier = Row.GuardMultiplier;
    Attack.DirectorOnly = true;
    return Attack;
}

void AVordelArenaHazards::DeliverStrike(const FVordelArenaStrikeRow& Row, float Windup)
{
    AVordelPlayerCharacter* Player = GetPlayer();
    if (!Player || Player->IsHealthDown() || !Striker || bMuted || !Player->Combat)
    {
        return;
    }
    Striker->SetActorLocation(Player->GetActorLocation());
    // While a Cut turns the view (or a super move runs) she cannot be struck and the blow passes
    // without an outcome, so it has not reached her.
    if (!Player->IsSwitchingOrSuper())
    {
        ++StrikesReached;
    }
    Player->Combat->ReceiveAttack(BuildStrikeAttack(Row, Windup), Striker.Get(), Row.DamageHP);
}

void AVordelArenaHazards::ReportDodge(const FVordelArenaStrikeRow& Row, float Windup)
{
    AVordelPlayerCharacter* Player = GetPlayer();
    if (!Player || Player->IsHealthDown() || !Striker || bMuted || !Player->Combat)
    {
        return;
    }
    Striker->SetActorLocation(Player->GetActorLocation());
    Player->Combat->RegisterEvade(BuildStrikeAttack(Row, Windup), Striker.Get());
}

void AVordelArenaHazards::RecordOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    Outcomes.push_back(static_cast<uint8>(Outcome));
    const char* Word = "";
    switch (Outcome)
    {
    case EDefenseOutcome::Perfect:
        Word = "PERFECT PARRY";
        break;
    case EDefenseOutcome::Guarded:
        Word = "GUARDED";
        break;
    case EDefenseOutcome::Evaded:
        Word = "DODGED";
        break;
    case EDefenseOutcome::Hit:
        Word = "HIT";
        break;
    default:
        break;
    }
    UE_LOG(LogVordel, Log, "Arena hazard %s: %s", Attack.AttackID.c_str(), Word);
}

AVordelArenaStriker::AVordelArenaStriker()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    GetRootComponent()->SetMobility(EComponentMobility::Movable);
}

void AVordelArenaStriker::OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    if (AVordelArenaHazards* Owner = Hazards.Get())
    {
        Owner->RecordOutcome(Outcome, Attack);
    }
}
