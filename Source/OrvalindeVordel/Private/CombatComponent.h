// The player's fight logic: how an incoming attack ends, and the sword swing.
#pragma once

#include "Framework/Components.h"
#include "Object/Fields.h"

enum class EDefenseOutcome : uint8
{
    None = 0,
    Perfect = 1,
    Guarded = 2,
    Evaded = 3,
    Hit = 4,
};
UENUM_NAMES(EDefenseOutcome, None, Perfect, Guarded, Evaded, Hit)

// The word a player reads for an outcome ("PERFECT PARRY", "GUARDED", "DODGED", "HIT"); "" for None.
const char* GetDefenseOutcomeText(EDefenseOutcome Outcome);

class UCombatComponent : public UActorComponent
{
    DECLARE_CLASS(UCombatComponent, UActorComponent)
public:
    EDefenseOutcome LastOutcome = EDefenseOutcome::None;
    // World time of the last outcome; long past at start.
    float LastOutcomeTime = -1000.f;
};
