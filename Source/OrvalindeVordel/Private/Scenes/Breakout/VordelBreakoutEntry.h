// The boss's entry beat in the boss scene, right after the breakout.
#pragma once

#include "Framework/Actor.h"
#include "Object/Fields.h"

enum class EVordelBreakoutEntryPhase : uint8
{
    Waiting,
    Windup,
    Check,
    Aftermath,
    Flatten,
    Done,
};
UENUM_NAMES(EVordelBreakoutEntryPhase, Waiting, Windup, Check, Aftermath, Flatten, Done)

class AVordelBreakoutEntry : public AActor
{
    DECLARE_CLASS(AVordelBreakoutEntry, AActor)
public:
    EVordelBreakoutEntryPhase Phase = EVordelBreakoutEntryPhase::Waiting;
};
