/*
 * Drives one sound at a time on the engine's main audio device and holds no more of it than an id,
 * where 0 means no sound. Play and FadeIn both go through Start, which stores the id; later calls
 * hand that id back to the device. The device answers through NotifySoundEnded, which clears the
 * id and tells the listeners, unless the id was dropped beforehand to keep the end quiet.
 */
#include "Audio/AudioComponent.h"

#include "Framework/Actor.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UAudioComponent)

UWorld* UAudioComponent::GetWorld() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->GetWorld() : GetTypedOuter<UWorld>();
}

void UAudioComponent::EndPlay(EEndPlayReason Reason)
{
    StopQuietly();
    Super::EndPlay(Reason);
}

void UAudioComponent::BeginDestroy()
{
    StopQuietly();
    Super::BeginDestroy();
}

void UAudioComponent::Play(float StartTime)
{
    Start(StartTime, 1.f);
}

void UAudioComponent::FadeIn(float FadeInDuration, float FadeVolumeLevel, float StartTime)
{
    if (FadeInDuration <= 0.f)
    {
        Start(StartTime, FadeVolumeLevel);
        return;
    }
    // The fader must be at 0 before the fade begins, as the device fades from the level it finds.
    Start(StartTime, 0.f);
    AdjustVolume(FadeInDuration, FadeVolumeLevel);
}

void UAudioComponent::FadeOut(float FadeOutDuration, float FadeVolumeLevel)
{
    if (FAudioDevice* Device = GetAudioDevice())
    {
        Device->AdjustVolume(ActiveSound, FadeOutDuration, FadeVolumeLevel, true);
    }
}

void UAudioComponent::AdjustVolume(float AdjustVolumeDuration, float AdjustVolumeLevel)
{
    if (FAudioDevice* Device = GetAudioDevice())
    {
        Device->AdjustVolume(ActiveSound, AdjustVolumeDuration, AdjustVolumeLevel);
    }
}

void UAudioComponent::Stop()
{
    FAudioDevice* Device = GetAudioDevice();
    if (Device && ActiveSound)
    {
        // The id is left alone here: the device calls NotifySoundEnded back with it, and that
        // needs the match to broadcast.
        Device->StopSound(ActiveSound);
    }
}

bool UAudioComponent::IsPlaying() const
{
    const FAudioDevice* Device = GetAudioDevice();
    return Device && ActiveSound && Device->IsPlaying(ActiveSound);
}

float UAudioComponent::GetFaderLevel() const
{
    const FAudioDevice* Device = GetAudioDevice();
    return Device ? Device->GetFaderLevel(ActiveSound) : 0.f;
}

void UAudioComponent::SetVolumeMultiplier(float NewVolumeMultiplier)
{
    VolumeMultiplier = NewVolumeMultiplier;
    if (FAudioDevice* Device = GetAudioDevice())
    {
        Device->SetVolumeMultiplier(ActiveSound, VolumeMultiplier);
    }
}

void UAudioComponent::SetPitchMultiplier(float NewPitchMultiplier)
{
    PitchMultiplier = NewPitchMultiplier;
    if (FAudioDevice* Device = GetAudioDevice())
    {
        Device->SetPitchMultiplier(ActiveSound, PitchMultiplier);
    }
}

void UAudioComponent::NotifySoundEnded(FAudioDevice::FActiveSoundId Id)
{
    // A sound that was replaced or stopped quietly reports an id that is no longer held, so it
    // goes no further.
    if (Id != ActiveSound)
    {
        return;
    }
    // Cleared before the broadcast, so a listener that calls Play starts afresh and its new id is
    // not overwritten.
    ActiveSound = 0;
    OnAudioFinished.Broadcast();
    // A listener may already have destroyed the component.
    if (bAutoDestroy && IsValid(this))
    {
        DestroyComponent();
    }
}

void UAudioComponent::Start(float StartTime, float InitialFader)
{
    FAudioDevice* Device = GetAudioDevice();
    if (!Device)
    {
        return;
    }
    // Starting over replaces the sound quietly: the old one did not finish.
    StopQuietly();
    FSoundPlayParams Params;
    Params.Sound = Sound.Get();
    Params.World = bPersistAcrossLevelTransition ? nullptr : GetWorld();
    Params.VolumeMultiplier = VolumeMultiplier;
    Params.PitchMultiplier = PitchMultiplier;
    Params.StartTime = StartTime;
    Params.bIsUISound = bIsUISound;
    Params.Location = GetComponentLocation();
    Params.Component = this;
    ActiveSound = Device->PlaySound(Params);
    Device->AdjustVolume(ActiveSound, 0.f, InitialFader);
}

void UAudioComponent::StopQuietly()
{
    // Forgetting the id before the stop is what keeps it quiet: StopSound calls NotifySoundEnded
    // at once, and the ids then differ.
    const FAudioDevice::FActiveSoundId Previous = ActiveSound;
    ActiveSound = 0;
    FAudioDevice* Device = GetAudioDevice();
    if (Device && Previous)
    {
        Device->StopSound(Previous);
    }
}

FAudioDevice* UAudioComponent::GetAudioDevice() const
{
    return GEngine ? GEngine->GetMainAudioDevice() : nullptr;
}
