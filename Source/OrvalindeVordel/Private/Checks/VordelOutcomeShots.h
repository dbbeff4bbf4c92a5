// With -VordelOutcomeShots, one picture of each kind of successful defence a moment after it happens,
// into Saved/OutcomeShots/, so the on-screen outcome can be looked at. It drives nothing and writes
// no results; each world (each map load) pictures each outcome at most once.
#pragma once

#include "Framework/Subsystems.h"
#include "VordelFighting.h"

#include <set>

class UVordelOutcomeShots : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelOutcomeShots, UTickableWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Tick(float DeltaTime) override;

    // Whether a defence seen Elapsed seconds ago is pictured now.
    bool IsDue(EDefenseOutcome Outcome, float Elapsed) const;

    float ShotDelaySeconds = 0.32f;
    std::set<EDefenseOutcome> TakenOutcomes;
};
