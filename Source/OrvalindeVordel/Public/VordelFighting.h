// The small vocabulary of fighting that every enemy, prop and check plugs into: how an attack on the
// player ended, what the player's sword can strike, and who attacks the player.
#pragma once

#include "Core/CoreTypes.h"
#include "Framework/Actor.h"
#include "Object/Fields.h"

struct FAttackTiming;

enum class EDefenseOutcome : uint8
{
    None = 0,
    Perfect = 1,
    Guarded = 2,
    Evaded = 3,
    Hit = 4,
};
UENUM_NAMES(EDefenseOutcome, None, Perfect, Guarded, Evaded, Hit)

// Everything the player's sword can strike.
class ISwordHittable
{
public:
    virtual ~ISwordHittable() = default;
    virtual void ReceiveSwordHit(AActor* Hitter, float Damage) = 0;
    // Vordel herself: the dash strikes only her, and a blow on her holds the blade a while.
    virtual bool IsBossBody() const { return false; }
    // Whether a down-swing that struck it bounces the player up (a dream enemy that dodged does not).
    virtual bool BouncesDownSwing() const { return true; }
    // Whether the super's shot strikes it on its way (the Cut's seam lets the shot pass).
    virtual bool TakesSuperShot() const { return true; }
};

// The set a fight stands in (the sea arena): what grows a world of its own round the fight hides it
// in game while that world stands, and shows it again after.
class IVordelArenaSet
{
public:
    virtual ~IVordelArenaSet() = default;
};

// What a down-swing bounces off without striking (the dream's shells, once armed).
class IVordelPogoSurface
{
public:
    virtual ~IVordelPogoSurface() = default;
    virtual bool IsPogoArmed() const = 0;
};

// Everything that attacks the player and wants to hear how the attack was defended.
class IVordelAttacker
{
public:
    virtual ~IVordelAttacker() = default;
    virtual void OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack) = 0;
};

// The interface lookup: null for an actor that does not implement it.
inline ISwordHittable* AsSwordHittable(AActor* Actor)
{
    return dynamic_cast<ISwordHittable*>(Actor);
}

inline IVordelPogoSurface* AsPogoSurface(AActor* Actor)
{
    return dynamic_cast<IVordelPogoSurface*>(Actor);
}
