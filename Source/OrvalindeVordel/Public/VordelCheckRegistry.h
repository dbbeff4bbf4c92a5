// Checks and capture tools start by their switches. Each registers, from its own .cpp, the switches
// that start it, the moment of the game it starts at and the actor it spawns then, so the systems that
// start checks never name one.
#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <vector>

class UClass;
class UWorld;

enum class EVordelCheckStart : uint8
{
    // Every world's begin play, before the scene's own systems look at it.
    WorldBegin,
    // The game mode's StartPlay, after the scene or the gray-box room is built.
    GameStart,
    // The UI director has just been spawned into the world.
    UIReady,
    // The breakout's world subsystem has begun play (every world, the boss scene's included).
    BreakoutReady,
};

struct FVordelCheckRegistration
{
    // Any one of these switches starts the check.
    std::vector<std::string> Switches;
    EVordelCheckStart Start = EVordelCheckStart::WorldBegin;
    UClass* (*ActorClass)() = nullptr;
    // A check that plays the story keeps the story's records apart from the player's own.
    bool bOwnSaves = false;
    // A check that hands the world to the scene flow names the prefix the flow saves under instead
    // of the player's own; empty for one that never lets the flow save.
    std::string SavePrefix = std::string();
};

namespace VordelCheckRegistry
{
// Called once from a static initialiser of the check's .cpp; answers true so it can initialise one.
bool Register(const FVordelCheckRegistration& Registration);
// Spawns every registered check that starts at this moment and whose switch is on, each class once;
// answers how many were spawned.
int32 SpawnChecks(UWorld& World, EVordelCheckStart Start);
// Whether a check that keeps its own saves was started on the command line.
bool IsOwnSavesRun();
// The save prefix of the first check started on the command line that names one; empty when none.
std::string GetCheckSavePrefix();
const std::vector<FVordelCheckRegistration>& GetRegistrations();
} // namespace VordelCheckRegistry
