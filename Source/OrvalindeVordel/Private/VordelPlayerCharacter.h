// The player: a sword fighter with camera, reality, combat and ghost-health components.
#pragma once

#include "CombatComponent.h"
#include "Framework/GameFramework.h"
#include "GhostHealthComponent.h"
#include "RealityComponent.h"

class AVordelPlayerCharacter : public ACharacter
{
    DECLARE_CLASS(AVordelPlayerCharacter, ACharacter)
public:
    AVordelPlayerCharacter();

    // The player of the context's world, or null.
    static AVordelPlayerCharacter* GetPlayer(const UObject* WorldContext);
    bool IsIn3D() const;

    TObjectPtr<URealityComponent> Reality;
    TObjectPtr<UCombatComponent> Combat;
    TObjectPtr<UGhostHealthComponent> Health;
};
