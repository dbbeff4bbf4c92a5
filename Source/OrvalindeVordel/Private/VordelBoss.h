// The boss, Vordel, and the harmless practice boss built from the same class.
#pragma once

#include "Framework/Actor.h"
#include "Object/Fields.h"

#include <string>
#include <vector>

enum class EBossState : uint8
{
    Idle,
    Windup,
    Active,
    Recovery,
    Staggered,
    Dead,
};
UENUM_NAMES(EBossState, Idle, Windup, Active, Recovery, Staggered, Dead)

class AVordelBoss : public AActor
{
    DECLARE_CLASS(AVordelBoss, AActor)
public:
    AVordelBoss();

    float MaxHP = 300.f;
    float Health = 300.f;
    // 0..1; a full bar breaks into a stagger.
    float Posture = 0.f;
    EBossState State = EBossState::Idle;
    // A practice boss: its hits never hurt.
    bool bHarmless = false;
    // The rows this boss may choose from; empty means the current phase's list.
    std::vector<std::string> AttackIDs;
};
