// What a test may set on the player's run-time state to show a view or a sound one case at a time,
// where reaching the case through play would bring the rest of a fight along.
#pragma once

#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelMovementProfile.h"
#include "Player/VordelPlayerCharacter.h"

struct FVordelPlayerTestAccess
{
    static void SetOutcome(UCombatComponent& Combat, EDefenseOutcome Outcome, float WorldTime)
    {
        Combat.LastOutcome = Outcome;
        Combat.LastOutcomeTime = WorldTime;
    }
    static void SetOutcomeDamage(UCombatComponent& Combat, float Damage)
    {
        Combat.LastOutcomeDamage = Damage;
    }
    static void SetSwingState(UCombatComponent& Combat, ESwordState State) { Combat.Swing.Reset(State); }
    static void CountSwordHits(UCombatComponent& Combat, int32 Hits) { Combat.HitCount += Hits; }
    static void SetStepRemainder(UVordelMovementProfile& Profile, float Seconds)
    {
        Profile.StepRemainder = Seconds;
    }
    static void SetDown(UGhostHealthComponent& Health, bool bDown) { Health.bDown = bDown; }
    // As if the player had been in the air that long and now touches down at that speed.
    static void SetLanding(AVordelPlayerCharacter& Player, float AirSeconds, float FallSpeed)
    {
        Player.LandDip = 0.f;
        Player.bWasGrounded = false;
        Player.AirSeconds = AirSeconds;
        Player.LandFallSpeed = FallSpeed;
    }
};
