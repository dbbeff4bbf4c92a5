// A sound that the game keeps a hold of: started, faded, adjusted and stopped through the component,
// which tells its listeners when the sound is over.
#pragma once

#include "Audio/AudioDevice.h"
#include "Framework/Components.h"
#include "Object/Delegates.h"

class UAudioComponent : public USceneComponent
{
    DECLARE_CLASS(UAudioComponent, USceneComponent)
public:
    // The owner's world, else the world the component was made in.
    UWorld* GetWorld() const override;
    void EndPlay(EEndPlayReason Reason) override;
    void BeginDestroy() override;

    // Starts the sound from StartTime seconds; a sound already playing starts over.
    void Play(float StartTime = 0.f);
    // Starts the sound silent and fades it linearly up to FadeVolumeLevel.
    void FadeIn(float FadeInDuration, float FadeVolumeLevel = 1.f, float StartTime = 0.f);
    // Fades linearly to FadeVolumeLevel, then stops.
    void FadeOut(float FadeOutDuration, float FadeVolumeLevel);
    // Fades linearly to the level and stays there; 0 seconds sets it at once.
    void AdjustVolume(float AdjustVolumeDuration, float AdjustVolumeLevel);
    void Stop();
    bool IsPlaying() const;
    // The level that fades move, 0..1 (0 while not playing).
    float GetFaderLevel() const;
    void SetVolumeMultiplier(float NewVolumeMultiplier);
    void SetPitchMultiplier(float NewPitchMultiplier);

    // The device calls it when the sound ended by itself or was stopped.
    void NotifySoundEnded(FAudioDevice::FActiveSoundId Id);

    TObjectPtr<USoundBase> Sound;
    float VolumeMultiplier = 1.f;
    float PitchMultiplier = 1.f;
    // Keeps playing while the world is paused.
    bool bIsUISound = false;
    // Belongs to no world: plays on across level changes.
    bool bPersistAcrossLevelTransition = false;
    // Destroys itself once its sound is over.
    bool bAutoDestroy = false;

    // Sent when the sound ends, whether it played out or was stopped.
    TMulticastDelegate<> OnAudioFinished;

private:
    void Start(float StartTime, float InitialFader);
    // Ends the sound without telling anyone: the component itself is going, or starts over.
    void StopQuietly();
    FAudioDevice* GetAudioDevice() const;

    FAudioDevice::FActiveSoundId ActiveSound = 0;
};
