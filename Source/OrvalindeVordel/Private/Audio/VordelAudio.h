// The cue player of the game instance: every sound of the game is named by a cue tag from
// Data/audio_cues.json. It plays one-shots in 2D or at a place, runs named loops with their own
// levels, fades and ducking, plays the recorded voice of dialogue lines in one of two voice sets,
// and counts what it played. The audio director of each world
// (VordelAudioDirector.h) drives it from what happens there.
#pragma once

#include "Audio/VordelAudioAskedCues.h"
#include "Core/Algo.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"

#include <string>
#include <vector>

class UAudioComponent;
class USoundAttenuation;
class USoundBase;
struct FVordelDialogueLine;

// One row of "cues".
struct FVordelAudioCue
{
    // Tags compare without case.
    std::string CueID;
    // "Music" (any case) follows the music level; anything else the effects level.
    std::string Category;
    // Sound package paths such as "/Game/VordelDemo/Audio/Player/player_dash_01".
    std::vector<std::string> Files;
    float Volume = 1.f;
    // One-shots take a random pitch in 1 - PitchVariance .. 1 + PitchVariance.
    float PitchVariance = 0.f;
    // Carried with the row; a loop's sound repeats by itself.
    bool Looping = false;
    // PlayCueAt plays it at the place; otherwise it is 2D.
    bool Spatialized = false;
    // "Sequence" (any case) plays the files in order; anything else picks at random, never the
    // same file twice in a row.
    std::string PickMode;
    // A sequence starts again at its first file after this long without a play.
    float SequenceResetSeconds = 1.5f;
    // Above 0, a play sooner than this after the previous one is dropped.
    float MinGapSeconds = 0.f;
    // Named times within the cue, in seconds; names compare without case.
    OrderedMap<std::string, float> Marks;

    UPROPERTIES(CueID, Category, Files, Volume, PitchVariance, Looping, Spatialized, PickMode,
                SequenceResetSeconds, MinGapSeconds, Marks)
    UPROPERTY_RANGES({"Volume", 0, 4}, {"PitchVariance", 0, 1}, {"SequenceResetSeconds", 0, 3600},
                     {"MinGapSeconds", 0, 3600})
};

// The "director" object: the audio director's settings, kept with the cues.
struct FVordelAudioDirectorSettings
{
    // Centimetres from the dinner table: full dining tune up to the first, silent from the second.
    float DiningFullDistance = 300.f;
    float DiningSilentDistance = 1600.f;
    // Level of the void music while the dining tune is at full level.
    float DiningVoidMusicLevel = 0.3f;
    // A Cut sounds as "reality_dream_shift" when that cue exists.
    bool CutUsesDreamShift = true;
    // Level of the music loops while a voice line plays.
    float VoiceMusicLevel = 0.5f;

    UPROPERTIES(DiningFullDistance, DiningSilentDistance, DiningVoidMusicLevel, CutUsesDreamShift,
                VoiceMusicLevel)
    UPROPERTY_RANGES({"DiningFullDistance", 0, 1e6}, {"DiningSilentDistance", 0, 1e6},
                     {"DiningVoidMusicLevel", 0, 1}, {"VoiceMusicLevel", 0, 1})
};

struct FVordelCueState
{
    // Index in Files of the last play; -1 before the first.
    int32 LastIndex = -1;
    // World time of the last play.
    double LastTime = -1e9;
};

class UVordelAudio : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelAudio, UGameInstanceSubsystem)
public:
    // Null when the context has no game instance.
    static UVordelAudio* Get(const UObject* WorldContext);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // The table is read once per run, on the first request that needs it.
    void EnsureCuesLoaded();
    // The first row with the tag; a missing tag is reported once.
    const FVordelAudioCue* FindCue(FName Tag);
    bool HasCue(FName Tag);
    float GetCueMark(FName Tag, const std::string& MarkName, float DefaultValue);
    const FVordelAudioDirectorSettings& GetDirectorSettings();
    // -1 when the tag never played.
    int32 GetLastPickIndex(FName Tag) const;
    // Loads, and so decodes, every file of the cue now, so its first play neither waits on a decode
    // nor raises the memory held from then on; a file that does not load is named when it is played.
    void PrepareCue(FName Tag);

    void PlayCue(const UObject* WorldContext, FName Tag);
    // At the location when the row is spatialised, else in 2D.
    void PlayCueAt(const UObject* WorldContext, FName Tag, const FVector& Location);

    // Starts the loop unless one of that tag is playing.
    void PlayLoop(const UObject* WorldContext, FName Tag, float FadeSeconds);
    void StopLoop(FName Tag, float FadeSeconds);
    void StopAllLoops(float FadeSeconds);
    // A running loop's own level, 0..1.
    void SetLoopLevel(FName Tag, float Level, float FadeSeconds);
    // The extra factor on music loops (lowered while a voice speaks).
    void SetLoopLevels(float Level, float FadeSeconds);
    // Lowers every running loop but one to at most the level, remembering each level once.
    void DuckLoops(FName SparedTag, float HighestLevel, float FadeSeconds);
    // Gives every ducked loop its remembered level back.
    void UpdateLevels(float FadeSeconds);
    // The fader level a running loop is given: channel level x its own level, 0.001..1.
    float GetLoopVolume(FName Tag) const;
    float GetCategoryLevel(const FVordelAudioCue& Cue) const;

    void SetMusicLevel(float Level);
    void SetEffectsLevel(float Level);
    void SetVoiceVolume(float Volume);
    // Stores 1 for an option above 0, else 0, and writes it to the user settings at once.
    void SetVoiceOption(int32 Option);
    // "Base" for 1, "Turbo" otherwise.
    static const char* GetVoiceName(int32 Option);
    // The package path of a line's recording in a voice set.
    static std::string GetVoicePath(int32 Option, FName LineId, int32 Index);

    void HandleDialogueLine(const FVordelDialogueLine& Line);
    void HandleVoiceFinished();
    void HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources);

    // The one attenuation of every spatial cue: full volume within 1500 cm, silent 9000 cm beyond.
    USoundAttenuation* GetAttenuation();

    float MasterVolume = 1.f;
    float VoiceVolume = 1.f;
    std::vector<FVordelAudioCue> Cues;
    // Every sound asked for, by file entry or voice path; null for one that failed, so it is not
    // tried again.
    OrderedMap<std::string, TObjectPtr<USoundBase>> LoadedSounds;
    OrderedMap<FName, TObjectPtr<UAudioComponent>> Loops;
    TObjectPtr<USoundAttenuation> Attenuation;
    FVordelAudioDirectorSettings DirectorSettings;
    TObjectPtr<UAudioComponent> VoiceComponent;
    UPROPERTIES(MasterVolume, VoiceVolume, Cues, LoadedSounds, Loops, Attenuation, DirectorSettings,
                VoiceComponent)

    OrderedMap<FName, FVordelCueState> CueStates;
    OrderedMap<FName, float> LoopLevels;
    // Levels loops had before DuckLoops lowered them.
    OrderedMap<FName, float> DuckedLevels;
    float MusicDuck = 1.f;
    float MusicLevel = 1.f;
    float EffectsLevel = 1.f;
    // 0 "Turbo", 1 "Base".
    int32 VoiceOption = 0;
    int32 VoiceRequests = 0;
    int32 VoicesStarted = 0;
    std::vector<FName> WarnedCues;
    OrderedMap<FName, int32> PlayCounts;
    int32 TotalPlays = 0;
    bool bCuesLoaded = false;

private:
    const FVordelAudioCue* FindCueQuietly(FName Tag) const;
    // The sound of the next play of the cue, or null (no files, too soon, failed to load).
    USoundBase* PickSound(const FVordelAudioCue& Cue, const UObject* WorldContext);
    float GetOneShotVolume(const FVordelAudioCue& Cue) const;
    void FadeLoopsToTheirVolumes(float FadeSeconds);
    void StopVoice();

    FDelegateHandle CleanupHandle;
    FDelegateHandle DialogueHandle;
};
