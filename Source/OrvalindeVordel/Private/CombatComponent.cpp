#include "CombatComponent.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UCombatComponent)

const char* GetDefenseOutcomeText(EDefenseOutcome Outcome)
{
    switch (Outcome)
    {
    case EDefenseOutcome::Perfect:
        return "PERFECT PARRY";
    case EDefenseOutcome::Guarded:
        return "GUARDED";
    case EDefenseOutcome::Evaded:
        return "DODGED";
    case EDefenseOutcome::Hit:
        return "HIT";
    case EDefenseOutcome::None:
        break;
    }
    return "";
}
