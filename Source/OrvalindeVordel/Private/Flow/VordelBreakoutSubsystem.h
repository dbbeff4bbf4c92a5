// The breakout's state across map loads: whether the cinematic was ever seen (kept in its own save
// slot, so a later viewing may be skipped), the entry beat pending for the next world, and the fight
// summary the ending hands to the ending screen. Its world subsystem takes the pending entry in each
// world and stages the entry beat in the boss scene.
#pragma once

#include "Framework/GameplayStatics.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

#include <string>

class UVordelBreakoutSave : public USaveGame
{
    DECLARE_CLASS(UVordelBreakoutSave, USaveGame)
public:
    bool bSeen = false;

    UPROPERTIES(bSeen)
};

class UVordelBreakoutSubsystem : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelBreakoutSubsystem, UGameInstanceSubsystem)
public:
    static UVordelBreakoutSubsystem* Get(const UObject* WorldContext);
    static bool IsSeen(const UObject* WorldContext);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    // The first call writes the slot; later calls change nothing.
    void RememberSeen();
    void SetFightSummary(int32 Seconds, int32 InHitsTaken, int32 InTwinkles);
    bool GetFightSummary(int32& OutSeconds, int32& OutHitsTaken, int32& OutTwinkles) const;

    std::string SlotName = "VordelBreakout";
    bool bSeen = false;
    bool bEntryPending = false;
    bool bHasFightSummary = false;
    int32 FightSeconds = 0;
    int32 HitsTaken = 0;
    int32 Twinkles = 0;
};
