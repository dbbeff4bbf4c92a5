// The boss's run-time state as the tests set it up: a test puts her in a state, a row, a clock or a
// health directly, then reads the outcome through her queries.
#pragma once

#include "Boss/VordelBoss.h"

struct FVordelBossTestAccess
{
    // Puts the boss in a state without running its enter step; the seconds in the state stay.
    static void SetState(AVordelBoss& Boss, EBossState State)
    {
        Boss.StateMachine.Reset(State, Boss.StateMachine.SecondsInState());
    }
    static float& Health(AVordelBoss& Boss) { return Boss.Health; }
    static float& Posture(AVordelBoss& Boss) { return Boss.Posture; }
    static FAttackTiming& CurrentAttack(AVordelBoss& Boss) { return Boss.CurrentAttack; }
    static float& RowClock(AVordelBoss& Boss) { return Boss.RowClock; }
    // False while her running row has sent the player to the side view.
    static bool& ForceTo3D(AVordelBoss& Boss) { return Boss.bForceTo3D; }
    static std::vector<FBossHitSlot>& HitSlots(AVordelBoss& Boss) { return Boss.HitSlots; }
    static std::string& LastAttackID(AVordelBoss& Boss) { return Boss.LastAttackID; }
    static std::string& LastFollowUpID(AVordelBoss& Boss) { return Boss.LastFollowUpID; }
    // Centimetres above the floor.
    static float& AirHeight(AVordelBoss& Boss) { return Boss.AirHeight; }
    static bool& ShieldUp(AVordelBoss& Boss) { return Boss.bShieldUp; }
    static int32& BroodThrown(AVordelBoss& Boss) { return Boss.BroodThrown; }
};
