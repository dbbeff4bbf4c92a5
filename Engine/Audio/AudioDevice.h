// The engine's audio device: every sound that plays, its volume, fades and place, the listener, and
// the mix. Playback is counted on the engine's clock: fades, the end of a sound and pausing follow
// the frame delta handed to Update. The mix is OpenAL Soft's: a real output device when there is one,
// else its loopback device, which renders exactly one frame's worth of samples per Update, so a
// headless run mixes on the engine's clock and can record what it heard. Without any device the
// sounds still run their course, unheard.
#pragma once

#include "Audio/Sound.h"
#include "Core/Log.h"
#include "Core/Math.h"

#include <memory>
#include <string>

class UAudioComponent;
class UWorld;
class APlayerController;
class USceneComponent;

DECLARE_LOG_CATEGORY_EXTERN(LogAudio, Log);

enum class EAudioOutput : uint8
{
    // A real device; the loopback device when there is none, or when SetPreferLoopback was set.
    Automatic,
    Loopback,
    // No mixing at all.
    Silent,
};

// What to start. Without attenuation the sound plays in 2D.
struct FSoundPlayParams
{
    USoundBase* Sound = nullptr;
    // The world the sound belongs to: it pauses with it (unless it is a UI sound) and ends with it.
    // None for a sound kept across level changes.
    UWorld* World = nullptr;
    float VolumeMultiplier = 1.f;
    float PitchMultiplier = 1.f;
    float StartTime = 0.f;
    // Keeps playing while its world is paused.
    bool bIsUISound = false;
    const FSoundAttenuationSettings* Attenuation = nullptr;
    FVector Location = FVector::ZeroVector;
    // Told when the sound ends.
    UAudioComponent* Component = nullptr;
};

class FAudioDevice
{
public:
    using FActiveSoundId = uint64;

    explicit FAudioDevice(EAudioOutput Output = EAudioOutput::Automatic);
    ~FAudioDevice();
    FAudioDevice(const FAudioDevice&) = delete;
    FAudioDevice& operator=(const FAudioDevice&) = delete;

    // Automatic devices made after this use the loopback device; the engine sets it under -fps=N.
    static void SetPreferLoopback(bool bPrefer);

    // The primary volume scales everything the device plays.
    void SetTransientPrimaryVolume(float Volume);
    float GetTransientPrimaryVolume() const;

    // Samples are mixed (by a real or the loopback device).
    bool IsAudible() const;
    bool IsLoopback() const;
    int32 GetMixSampleRate() const;

    // 0 when there is nothing to play.
    FActiveSoundId PlaySound(const FSoundPlayParams& Params);
    // Ends the sound now; its component hears of it at once.
    void StopSound(FActiveSoundId Id);
    // Counts paused sounds too: they have not ended.
    bool IsPlaying(FActiveSoundId Id) const;
    // A linear fade of the sound's fader level to Level over Duration seconds (0: at once); with
    // bStopWhenDone the sound ends when the fade does.
    void AdjustVolume(FActiveSoundId Id, float Duration, float Level, bool bStopWhenDone = false);
    // The fader level now (0 for a sound that is not playing).
    float GetFaderLevel(FActiveSoundId Id) const;
    void SetVolumeMultiplier(FActiveSoundId Id, float Volume);
    void SetPitchMultiplier(FActiveSoundId Id, float Pitch);
    int32 GetNumActiveSounds() const;
    // Ends every sound that belongs to the world (the engine's world cleanup calls it).
    void StopSoundsOfWorld(const UWorld* World);

    // The controller's own listener place: relative to AttachTo when given, else in world space.
    void SetListenerOverride(const APlayerController* Controller, USceneComponent* AttachTo,
                             const FVector& Location, const FRotator& Rotation);
    void ClearListenerOverride(const APlayerController* Controller);
    // Where the sounds are heard from, as of the last Update.
    FTransform GetListenerTransform() const;

    // One frame: moves the listener to the first player's view of ListenerWorld (its override, its
    // camera, else its pawn), advances every sound by DeltaSeconds unless its world is paused, ends
    // the finished ones, and mixes DeltaSeconds of samples on the loopback device.
    void Update(float DeltaSeconds, UWorld* ListenerWorld);

    // Keeps every sample the loopback device mixes from now on, until EndRecording writes them as a
    // 16-bit stereo WAV file; false when nothing was recorded or the file cannot be written.
    void BeginRecording();
    bool EndRecording(const std::string& Path);

private:
    struct FImpl;
    std::unique_ptr<FImpl> Impl;
};
