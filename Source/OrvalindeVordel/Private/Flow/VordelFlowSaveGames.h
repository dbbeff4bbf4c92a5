// The flow's save games: the save records and the settings profile.
#pragma once

#include "Core/Algo.h"
#include "Framework/GameplayStatics.h"
#include "Object/Fields.h"

#include <string>

// One save record.
class UVordelFlowSlotSave : public USaveGame
{
    DECLARE_CLASS(UVordelFlowSlotSave, USaveGame)
public:
    int32 SchemaVersion = 1;
    std::string RecordName;
    // The furthest scene of the order reached, never past Boss.
    std::string FurthestScene;
    float PlaySeconds = 0.f;
    int32 Deaths = 0;
    // Only the first-run sample record.
    bool bPreexisting = false;
    bool bCleared = false;

    UPROPERTIES(SchemaVersion, RecordName, FurthestScene, PlaySeconds, Deaths, bPreexisting, bCleared)
    // About a century of play; a save never holds negative time or deaths.
    UPROPERTY_RANGES({"PlaySeconds", 0, 3.2e9}, {"Deaths", 0, 1e9})
};

// The settings profile.
class UVordelFlowProfileSave : public USaveGame
{
    DECLARE_CLASS(UVordelFlowProfileSave, USaveGame)
public:
    int32 SchemaVersion = 1;
    bool bSeededFirstRun = false;
    float MasterVolume = 0.8f;
    bool bDreamVignette = true;
    bool bReducedEffects = false;
    bool bScreenShake = true;
    bool bPixelFilterOnWebArt = false;
    bool bArrowKeyLook = false;
    float MusicVolume = 0.6f;
    float EffectsVolume = 0.8f;
    float VoiceVolume = 1.0f;
    int32 MenuKeys = 0;
    int32 BossBarStyle = 0;
    // Input action name to the key the player chose.
    OrderedMap<std::string, std::string> KeyBindings;
    int32 MovementProfile = 2;
    float MouseSensitivity = 1.0f;
    int32 LastSlot = 0;

    UPROPERTIES(SchemaVersion, bSeededFirstRun, MasterVolume, bDreamVignette, bReducedEffects, bScreenShake,
                bPixelFilterOnWebArt, bArrowKeyLook, MusicVolume, EffectsVolume, VoiceVolume, MenuKeys,
                BossBarStyle, KeyBindings, MovementProfile, MouseSensitivity, LastSlot)
    UPROPERTY_RANGES({"MasterVolume", 0, 1}, {"MusicVolume", 0, 1}, {"EffectsVolume", 0, 1},
                     {"VoiceVolume", 0, 1}, {"MovementProfile", 0, 2}, {"MouseSensitivity", 0.2, 3},
                     {"LastSlot", 0, 99})
};
