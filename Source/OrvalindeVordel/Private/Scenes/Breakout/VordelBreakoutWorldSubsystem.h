// The breakout's world side: every world's begin play hands the boss scene its entry beat and starts
// the checks that begin with the breakout.
#pragma once

#include "Flow/VordelBreakoutSubsystem.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

class AVordelBreakoutEntry;

class UVordelBreakoutWorldSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelBreakoutWorldSubsystem, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;

    TObjectPtr<AVordelBreakoutEntry> Entry;

    UPROPERTIES(Entry)
};
