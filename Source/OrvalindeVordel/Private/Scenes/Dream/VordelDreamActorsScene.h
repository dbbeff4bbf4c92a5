// The dream actors gallery, "DreamActors": one floor, one back wall, two lights and one of each
// dream actor kind, each on its own stretch of floor, spawned by name as the level file would.
#pragma once

#include "Core/Algo.h"
#include "VordelSceneBuilder.h"

#include <string>

class AVordelDreamActorsScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelDreamActorsScene, AVordelSceneBuilder)
public:
    FName GetSceneName() const override;
    FTransform BuildScene() override;

    // Spawns a kind at a dream pixel through the registry; null when the kind is not registered.
    static AActor* SpawnActorAt(const UObject* WorldContext, FName Type, float PixelX, float PixelY,
                                const OrderedMap<std::string, std::string>& Params);
};
