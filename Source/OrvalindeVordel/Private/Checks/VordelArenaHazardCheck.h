// The sea arena's hazard check: with -VordelArenaHazardCheck in the Boss scene it calls the tide on a
// player standing low on the deck, then on one standing on the high west ledge, then parts the sea
// round her, and writes Saved/ArenaHazardCheck/results.txt.
#pragma once

#include "Framework/Subsystems.h"
#include "VordelCheck.h"

class AVordelArenaHazards;
class AVordelPlayerCharacter;

class AVordelArenaHazardCheck : public AVordelCheck
{
    DECLARE_CLASS(AVordelArenaHazardCheck, AVordelCheck)
public:
    AVordelArenaHazardCheck();

    // The tide's front is rising into view: the water the sheet must show.
    static bool IsFrontComing(const AVordelArenaHazards& Hazards);
    // The water sheet exists and is drawn.
    static bool IsWaterSheetShown(const AVordelArenaHazards& Hazards);

protected:
    bool FindActors() override;
    std::vector<FStep> BuildSteps() override;
    std::string DescribeMissingSetup() const override;

private:
    FStep TideLow();
    FStep TideOnLedge();
    FStep Divide();

    TWeakObjectPtr<AVordelArenaHazards> Hazards;
    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    bool bReady = false;
};

// Spawns the check in a world that asks for it.
class UVordelArenaHazardCheckSpawner : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelArenaHazardCheckSpawner, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;
};
