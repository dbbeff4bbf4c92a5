// The breakout scene: the cinematic between the void and the boss fight.
#pragma once

#include "VordelSceneBuilder.h"

// Only what the scene preload reads of it for now; abstract, so no scene is built from it yet and the
// "Breakout" scene keeps the gray-box room.
class AVordelBreakoutScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelBreakoutScene, AVordelSceneBuilder)
public:
    FName GetSceneName() const override;
    bool WantsPlayer() const override { return false; }

    // Set when the scene ends and its travel to the next scene has started; never cleared.
    bool bFinished = false;
};
