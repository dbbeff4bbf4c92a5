// The base of every scene: an actor that builds its scene into the world when the world starts.
#pragma once

#include "Framework/Actor.h"

#include <string>

class UWorld;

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
    // Whether the player's sword follows the dream's side-view rules in this scene (its reach, hit
    // stop on every struck thing).
    virtual bool UsesDreamSwordRules() const { return false; }
    // Whether the scene has played out and handed the world on (the preload times a scene up to here).
    virtual bool HasHandedOver() const { return false; }

    // The scene the world's game mode built, or null (the gray-box room, a world without a host).
    static AVordelSceneBuilder* GetActive(const UWorld* World);
    // Whether any scene builder in the world plays by the dream's sword rules.
    static bool AnyUsesDreamSwordRules(const UWorld* World);
};

// What the game mode tells of the scene it built, for the systems below it that must know.
class IVordelSceneHost
{
public:
    virtual ~IVordelSceneHost() = default;
    virtual AVordelSceneBuilder* GetActiveScene() const = 0;
    // The scene a URL without "Scene=" opens (the configured default).
    virtual const std::string& GetDefaultScene() const = 0;
};
