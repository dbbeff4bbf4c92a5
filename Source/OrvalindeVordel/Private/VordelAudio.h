// The cue player of the game instance: channel levels and the voice option for now; cues come with
// the cue table.
#pragma once

#include "Framework/Subsystems.h"

class UVordelAudio : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelAudio, UGameInstanceSubsystem)
public:
    static UVordelAudio* Get(const UObject* WorldContext);

    void Initialize(FSubsystemCollectionBase& Collection) override;

    void SetMusicLevel(float Level);
    void SetEffectsLevel(float Level);
    void SetVoiceVolume(float Volume);
    // Stores 1 for an option above 0, else 0, and writes it to the user settings at once.
    void SetVoiceOption(int32 Option);
    static const char* GetVoiceName(int32 Option);

    float MusicLevel = 1.f;
    float EffectsLevel = 1.f;
    float VoiceVolume = 1.f;
    // 0 "Turbo", 1 "Base".
    int32 VoiceOption = 0;
};
