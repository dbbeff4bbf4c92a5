/*
 * Keeps the audio levels and the voice choice of one game instance. Levels are clamped to 0..1 and
 * live only in memory, while the voice choice is read back from the user settings when the
 * subsystem starts.
 */
#include "VordelAudio.h"

#include "Core/Config.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UVordelAudio)

namespace
{
const char* const VoiceSection = "VordelAudio";
const char* const VoiceKey = "VoiceOption";
} // namespace

UVordelAudio* UVordelAudio::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelAudio>() : nullptr;
}

void UVordelAudio::Initialize(FSubsystemCollectionBase& Collection)
{
    int32 Stored = 0;
    if (GConfig->GetInt(VoiceSection, VoiceKey, Stored, GGameUserSettingsIni))
    {
        // Any stored number folds to 0 or 1: 7 loads as 1, -3 as 0. Without a stored value the
        // default stays.
        VoiceOption = Stored > 0 ? 1 : 0;
    }
}

void UVordelAudio::SetMusicLevel(float Level)
{
    MusicLevel = FMath::Clamp(Level, 0.f, 1.f);
}

void UVordelAudio::SetEffectsLevel(float Level)
{
    EffectsLevel = FMath::Clamp(Level, 0.f, 1.f);
}

void UVordelAudio::SetVoiceVolume(float Volume)
{
    VoiceVolume = FMath::Clamp(Volume, 0.f, 1.f);
}

void UVordelAudio::SetVoiceOption(int32 Option)
{
    VoiceOption = Option > 0 ? 1 : 0;
    GConfig->SetInt(VoiceSection, VoiceKey, VoiceOption, GGameUserSettingsIni);
    GConfig->Flush(false, GGameUserSettingsIni);
}

const char* UVordelAudio::GetVoiceName(int32 Option)
{
    // Only exactly 1 gives "Base"; a raw 2 gives "Turbo".
    return Option == 1 ? "Base" : "Turbo";
}
