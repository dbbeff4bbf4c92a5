// The base of every scene: an actor that builds its scene into the world when the world starts.
#pragma once

#include "Framework/Actor.h"

class AVordelSceneBuilder : public AActor
{
    DECLARE_CLASS(AVordelSceneBuilder, AActor)
public:
    // The scene this builder makes.
    virtual FName GetSceneName() const;
    // Builds the scene and answers where the player starts.
    virtual FTransform BuildScene();
    // Whether the scene has a player pawn.
    virtual bool WantsPlayer() const { return true; }
};
