// The dream level's actors as the player's fight sees them: the scene whose presence switches the
// sword to its dream reach, the enemies that answer a strike, and the spiked shells.
#pragma once

#include "Framework/Actor.h"
#include "Object/Fields.h"

enum class EVordelDreamHit : uint8
{
    None = 0,
    Hit = 1,
    Clank = 2,
    Ignored = 3,
};
UENUM_NAMES(EVordelDreamHit, None, Hit, Clank, Ignored)

class AVordelDreamScene : public AActor
{
    DECLARE_CLASS(AVordelDreamScene, AActor)
};

class AVordelDreamEnemy : public AActor
{
    DECLARE_CLASS(AVordelDreamEnemy, AActor)
public:
    // How the enemy answered the last sword hit.
    EVordelDreamHit LastHit = EVordelDreamHit::None;
};

class AVordelDreamShells : public AActor
{
    DECLARE_CLASS(AVordelDreamShells, AActor)
public:
    // Spikes up until the player is guarded against or hit by them.
    bool bArmed = true;
};
