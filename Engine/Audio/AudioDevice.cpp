/*
 * Keeps a list of playing sounds and counts their positions and fades in frame time, with an
 * OpenAL source attached to make a sound heard. PlaySound adds an entry, the setters change it and
 * push the result to its source, and Update moves the listener, advances the entries, ends those
 * that are done and renders the loopback mix. Except when the device is destroyed, a sound ends
 * through StopSound, which frees the source, drops the entry and then tells the component. Since
 * the list decides when a sound is over, it works the same without a source or a device.
 */
#include "Audio/AudioDevice.h"

#include "Audio/AudioComponent.h"
#include "Core/Log.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/World.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <vector>

DEFINE_LOG_CATEGORY(LogAudio, Log);

namespace
{
constexpr int32 LoopbackSampleRate = 48000;
constexpr int32 LoopbackChannels = 2;
constexpr ALCsizei RenderBlockFrames = 4096;
// Gains above 1 are allowed up to this much, so a loud cue can stand above the others.
constexpr float MaxSourceGain = 4.f;
constexpr float CentimetresPerMetre = 100.f;
constexpr double EndTolerance = 1e-6;

bool bPreferLoopback = false;
// Shared by all devices, so two devices never hand out the same id. It starts at 1 because 0
// stands for no sound.
FAudioDevice::FActiveSoundId NextActiveSoundId = 1;

// A linear fade in frame time. From 0 to 1 over 0.5 s, Level is 0.5 once 0.25 s have been added.
// Level keeps its last value after the fade, and the next one starts from there.
struct FFader
{
    float Level = 1.f;
    float From = 1.f;
    float To = 1.f;
    double Elapsed = 0.0;
    double Duration = 0.0;
    bool bFading = false;
    bool bStopWhenDone = false;

    // True when a fade that stops the sound has ended.
    bool Advance(float DeltaSeconds)
    {
        if (!bFading)
        {
            return false;
        }
        Elapsed += DeltaSeconds;
        // Frame deltas add up with rounding; a fade of 30 frames of 1/60 s ends on the 30th.
        const double Alpha = Elapsed >= Duration - EndTolerance ? 1.0 : Elapsed / Duration;
        Level = FMath::Lerp(From, To, static_cast<float>(Alpha));
        if (Alpha < 1.0)
        {
            return false;
        }
        bFading = false;
        return bStopWhenDone;
    }
};

// One playing sound. Copies share the OpenAL source and nothing frees it on destruction, so
// ReleaseSource has to run before an entry is dropped. Source stays 0 for a sound that runs
// unheard.
struct FActiveSound
{
    FAudioDevice::FActiveSoundId Id = 0;
    TObjectPtr<USoundWave> Wave;
    // Tells a sound that never had a world from one whose world is gone; the weak pointer gives
    // null in both cases. bHasComponent does the same for the component.
    bool bHasWorld = false;
    TWeakObjectPtr<UWorld> World;
    bool bHasComponent = false;
    TWeakObjectPtr<UAudioComponent> Component;
    bool bIsUISound = false;
    bool bAttenuated = false;
    FSoundAttenuationSettings Attenuation;
    FVector Location = FVector::ZeroVector;
    float VolumeMultiplier = 1.f;
    float PitchMultiplier = 1.f;
    double Position = 0.0;
    FFader Fader;
    bool bPaused = false;
    bool bEnded = false;
    ALuint Source = 0;
};

struct FWaveBuffer
{
    TObjectPtr<USoundWave> Wave;
    ALuint Buffer = 0;
};

struct FListenerOverride
{
    TWeakObjectPtr<APlayerController> Controller;
    // Set when the override was given a component to follow, so that a destroyed one isn't
    // mistaken for a place in world space.
    bool bAttached = false;
    TWeakObjectPtr<USceneComponent> AttachTo;
    FVector Location;
    FRotator Rotation;
};
} // namespace

// The state behind the device. Sources and buffers exist only while Context does, and the methods
// that touch them expect it to be current, which their callers see to with MakeCurrent.
struct FAudioDevice::FImpl
{
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    bool bLoopback = false;
    LPALCRENDERSAMPLESSOFT RenderSamples = nullptr;
    // The fraction of a sample frame left over from the last Render, below 1.
    double PendingFrames = 0.0;
    // The loopback mix in floats where the device renders them: a float mix cannot clip, so it needs no
    // output limiter, which costs the game thread much of the mixer's time. Shorts, with it, elsewhere.
    bool bFloatMix = false;
    std::vector<float> FloatBlock;
    std::vector<int16> RenderBlock;
    bool bRecording = false;
    std::vector<int16> Recorded;
    int64 RecordedClipped = 0;
    bool bWarnedNoSource = false;

    float PrimaryVolume = 1.f;
    std::vector<FActiveSound> Sounds;
    std::vector<FWaveBuffer> Buffers;
    FTransform Listener;
    FListenerOverride Override;
    FDelegateHandle CleanupHandle;

    // OpenAL calls act on the process's current context, so with several devices each has to
    // select its own first.
    void MakeCurrent() const
    {
        if (Context)
        {
            alcMakeContextCurrent(Context);
        }
    }

    bool OpenDefault()
    {
        Device = alcOpenDevice(nullptr);
        if (!Device)
        {
            return false;
        }
        Context = alcCreateContext(Device, nullptr);
        if (!Context)
        {
            // Undone in full, so that OpenLoopback can be tried next from an empty state.
            alcCloseDevice(Device);
            Device = nullptr;
            return false;
        }
        return true;
    }

    // Opens a device that mixes only when asked. Its functions belong to an extension and have to
    // be looked up by name; if one is missing or no format fits, no device is left open.
    bool OpenLoopback()
    {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        {
            return false;
        }
        auto OpenDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto IsFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        RenderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!OpenDevice || !IsFormatSupported || !RenderSamples)
        {
            return false;
        }
        Device = OpenDevice(nullptr);
        bFloatMix = Device && IsFormatSupported(Device, LoopbackSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT);
        if (!Device ||
            (!bFloatMix && !IsFormatSupported(Device, LoopbackSampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)))
        {
            Close();
            return false;
        }
        // HRTF off: the same mix on every machine, whatever its OpenAL configuration says.
        const ALCint Attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     bFloatMix ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     LoopbackSampleRate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     ALC_OUTPUT_LIMITER_SOFT,
                                     bFloatMix ? ALC_FALSE : ALC_TRUE,
                                     0};
        Context = alcCreateContext(Device, Attributes);
        if (!Context)
        {
            Close();
            return false;
        }
        bLoopback = true;
        const size_t BlockSamples = static_cast<size_t>(RenderBlockFrames) * LoopbackChannels;
        if (bFloatMix)
        {
            FloatBlock.resize(BlockSamples);
        }
        else
        {
            RenderBlock.resize(BlockSamples);
        }
        return true;
    }

    // Order matters: OpenAL refuses to delete a buffer still attached to a source, and a device
    // can close only after its context is gone. Also used on a half-opened loopback device, where
    // Context is null. Entries in Sounds stay, and no component is told.
    void Close()
    {
        if (Context)
        {
            alcMakeContextCurrent(Context);
            for (FActiveSound& Sound : Sounds)
            {
                ReleaseSource(Sound);
            }
            for (FWaveBuffer& Entry : Buffers)
            {
                alDeleteBuffers(1, &Entry.Buffer);
            }
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(Context);
            Context = nullptr;
        }
        Buffers.clear();
        if (Device)
        {
            alcCloseDevice(Device);
            Device = nullptr;
        }
        bLoopback = false;
    }

    FActiveSound* Find(FActiveSoundId Id)
    {
        for (FActiveSound& Sound : Sounds)
        {
            if (Sound.Id == Id && !Sound.bEnded)
            {
                return &Sound;
            }
        }
        return nullptr;
    }

    // Finds the wave's buffer or uploads one, so a wave that plays again reuses its upload.
    // Returns 0 when there are no samples or OpenAL refuses them.
    ALuint BufferOf(USoundWave* Wave)
    {
        for (const FWaveBuffer& Entry : Buffers)
        {
            if (Entry.Wave.Get() == Wave)
            {
                return Entry.Buffer;
            }
        }
        if (Wave->GetSamples().empty())
        {
            return 0;
        }
        ALuint Buffer = 0;
        // Clears an older error, so the check below sees only what these calls raised.
        alGetError();
        alGenBuffers(1, &Buffer);
        const ALenum Format = Wave->GetNumChannels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const int32 Channels = Wave->GetNumChannels() == 2 ? 2 : 1;
        const std::vector<int16>& Samples = Wave->GetSamples();
        std::vector<int16> Mixed;
        const int16* Data = Samples.data();
        if (Wave->GetNumChannels() > 2)
        {
            // OpenAL takes mono or stereo here; wider waves are heard folded to their first channel.
            Mixed.resize(static_cast<size_t>(Wave->GetNumFrames()));
            for (size_t F = 0; F < Mixed.size(); ++F)
            {
                // Samples are interleaved: with 6 channels, frame 2 starts at sample 12.
                Mixed[F] = Samples[F * Wave->GetNumChannels()];
            }
            Data = Mixed.data();
        }
        // The size is in bytes: 1000 stereo frames are 1000 * 2 * 2 = 4000. OpenAL copies the
        // data, so Mixed may go out of scope afterwards.
        alBufferData(Buffer, Format, Data,
                     static_cast<ALsizei>(Wave->GetNumFrames() * Channels * sizeof(int16)),
                     Wave->GetSampleRate());
        if (alGetError() != AL_NO_ERROR)
        {
            alDeleteBuffers(1, &Buffer);
            return 0;
        }
        Buffers.push_back({Wave, Buffer});
        return Buffer;
    }

    // Gives the sound a source and starts it at Position. When there is no buffer or source it
    // returns with Source 0, and the sound runs unheard to its end, as no later call tries again.
    void StartSource(FActiveSound& Sound)
    {
        const ALuint Buffer = BufferOf(Sound.Wave.Get());
        if (!Buffer)
        {
            return;
        }
        alGetError();
        alGenSources(1, &Sound.Source);
        if (alGetError() != AL_NO_ERROR)
        {
            Sound.Source = 0;
            if (!bWarnedNoSource)
            {
                bWarnedNoSource = true;
                UE_LOG(LogAudio, Warning, "Audio: out of OpenAL sources; %s and later sounds play unheard",
                       Sound.Wave->GetName().c_str());
            }
            return;
        }
        alSourcei(Sound.Source, AL_BUFFER, static_cast<ALint>(Buffer));
        alSourcei(Sound.Source, AL_LOOPING, Sound.Wave->bLooping ? AL_TRUE : AL_FALSE);
        // Positions are relative to the listener, which ApplySource works out itself; OpenAL's own
        // listener never moves.
        alSourcei(Sound.Source, AL_SOURCE_RELATIVE, AL_TRUE);
        // OpenAL's default maximum is 1, which would cut off louder gains.
        alSourcef(Sound.Source, AL_MAX_GAIN, MaxSourceGain);
        alSourcef(Sound.Source, AL_SEC_OFFSET, static_cast<ALfloat>(Sound.Position));
        ApplySource(Sound);
        alSourcePlay(Sound.Source);
    }

    void ReleaseSource(FActiveSound& Sound)
    {
        if (Sound.Source)
        {
            alSourceStop(Sound.Source);
            alDeleteSources(1, &Sound.Source);
            Sound.Source = 0;
        }
    }

    // A source that OpenAL already played out stays stopped: it must not start over.
    static void SetSourcePaused(ALuint Source, bool bPaused)
    {
        ALint State = AL_STOPPED;
        alGetSourcei(Source, AL_SOURCE_STATE, &State);
        if (bPaused && State == AL_PLAYING)
        {
            alSourcePause(Source);
        }
        else if (!bPaused && State == AL_PAUSED)
        {
            alSourcePlay(Source);
        }
    }

    // Multiplier, fader and distance multiply: 2 * 0.5 * 0.8 gives 0.8, and 5 * 1 without
    // attenuation is clamped to 4.
    float GainOf(const FActiveSound& Sound) const
    {
        float Gain = Sound.VolumeMultiplier * Sound.Fader.Level;
        if (Sound.bAttenuated)
        {
            Gain *= Sound.Attenuation.Evaluate(FVector::Dist(Sound.Location, Listener.GetLocation()));
        }
        return FMath::Clamp(Gain, 0.f, MaxSourceGain);
    }

    void ApplySource(const FActiveSound& Sound) const
    {
        if (!Sound.Source)
        {
            return;
        }
        alSourcef(Sound.Source, AL_GAIN, GainOf(Sound));
        alSourcef(Sound.Source, AL_PITCH, FMath::Clamp(Sound.PitchMultiplier, 0.01f, 4.f));
        // A sound that isn't spatialized stays at the zero offset, on the listener itself.
        FVector Local = FVector::ZeroVector;
        if (Sound.bAttenuated && Sound.Attenuation.bSpatialize)
        {
            // Into the listener's space, in metres. With an unrotated listener at the origin, a
            // sound at (200, 100, 0) becomes (2, 1, 0), and OpenAL gets (1, 0, -2): one to the
            // right, two ahead.
            Local = Listener.GetRotation().UnrotateVector(Sound.Location - Listener.GetLocation()) /
                    CentimetresPerMetre;
        }
        // OpenAL's axes: X right, Y up, -Z ahead.
        alSource3f(Sound.Source, AL_POSITION, static_cast<ALfloat>(Local.Y), static_cast<ALfloat>(Local.Z),
                   static_cast<ALfloat>(-Local.X));
    }

    // Tries the override, the camera and then the pawn. Without a controller, or with none of the
    // three to go by, Listener keeps its last value.
    void UpdateListener(UWorld* World)
    {
        APlayerController* PC = World ? World->GetFirstPlayerController() : nullptr;
        if (!PC)
        {
            return;
        }
        if (Override.Controller.Get() == PC)
        {
            const FTransform Offset(Override.Rotation, Override.Location);
            USceneComponent* Anchor = Override.AttachTo.Get();
            if (!Override.bAttached)
            {
                Listener = Offset;
                return;
            }
            if (Anchor)
            {
                const FTransform AnchorTransform(Anchor->GetComponentQuat(), Anchor->GetComponentLocation());
                Listener = Offset * AnchorTransform;
                return;
            }
        }
        // Also reached when the component the override followed is gone: the player's view takes
        // over again.
        if (const APlayerCameraManager* Camera = PC->GetPlayerCameraManager())
        {
            Listener = FTransform(Camera->GetCameraRotation(), Camera->GetCameraLocation());
        }
        else if (const APawn* Pawn = PC->GetPawn())
        {
            Listener = FTransform(PC->GetControlRotation(), Pawn->GetActorLocation());
        }
    }

    // Keeps a block of the mix as 16-bit samples; a float mix past full scale is clamped there and counted.
    void Record(ALCsizei Block)
    {
        const size_t Count = static_cast<size_t>(Block) * LoopbackChannels;
        if (!bFloatMix)
        {
            Recorded.insert(Recorded.end(), RenderBlock.begin(),
                            RenderBlock.begin() + static_cast<ptrdiff_t>(Count));
            return;
        }
        for (size_t I = 0; I < Count; ++I)
        {
            // 1.0 scales to 32768, one more than 16 bits hold, so it is stored as 32767 and
            // counted as clipped; -1.0 gives -32768 and fits.
            const float Scaled = FloatBlock[I] * 32768.f;
            RecordedClipped += (Scaled > 32767.f || Scaled < -32768.f) ? 1 : 0;
            Recorded.push_back(static_cast<int16>(std::lrint(std::clamp(Scaled, -32768.f, 32767.f))));
        }
    }

    void Render(float DeltaSeconds)
    {
        if (!bLoopback)
        {
            return;
        }
        // Whole frames are rendered and the rest carried over, so the mix doesn't drift from the
        // engine's clock. A delta of 1/144 s needs 333.33 sample frames: 333 now, and a third kept
        // for later.
        PendingFrames += static_cast<double>(DeltaSeconds) * LoopbackSampleRate;
        ALCsizei Frames = static_cast<ALCsizei>(std::floor(PendingFrames));
        PendingFrames -= Frames;
        while (Frames > 0)
        {
            // A delta of 0.25 s is 12000 frames, rendered as 4096, 4096 and 3808.
            const ALCsizei Block = std::min(Frames, RenderBlockFrames);
            RenderSamples(Device, bFloatMix ? static_cast<void*>(FloatBlock.data()) : RenderBlock.data(),
                          Block);
            if (bRecording)
            {
                Record(Block);
            }
            Frames -= Block;
        }
    }
};

FAudioDevice::FAudioDevice(EAudioOutput Output) : Impl(std::make_unique<FImpl>())
{
    const bool bLoopbackFirst = Output == EAudioOutput::Loopback || bPreferLoopback;
    if (Output != EAudioOutput::Silent)
    {
        // When loopback comes first there is no fallback to the real device; otherwise loopback is
        // the fallback.
        const bool bOpened =
            bLoopbackFirst ? Impl->OpenLoopback() : Impl->OpenDefault() || Impl->OpenLoopback();
        if (!bOpened)
        {
            UE_LOG(LogAudio, Warning,
                   "Audio: no OpenAL device could be opened, not even the loopback device; "
                   "the run is silent");
        }
        else if (Impl->bLoopback && !bLoopbackFirst)
        {
            UE_LOG(LogAudio, Log, "Audio: no output device; mixing on the loopback device at %d Hz",
                   LoopbackSampleRate);
        }
    }
    if (Impl->Context)
    {
        Impl->MakeCurrent();
        // Distance is ours (the attenuation settings); OpenAL only places the sound around the listener.
        alDistanceModel(AL_NONE);
    }
    Impl->CleanupHandle = FWorldDelegates::OnWorldCleanup().AddLambda([this](UWorld* World, bool, bool)
                                                                      { StopSoundsOfWorld(World); });
}

FAudioDevice::~FAudioDevice()
{
    // Removed first, as the handler captures this device and must not run once it is going.
    FWorldDelegates::OnWorldCleanup().Remove(Impl->CleanupHandle);
    Impl->Close();
}

void FAudioDevice::SetPreferLoopback(bool bPrefer)
{
    bPreferLoopback = bPrefer;
}

void FAudioDevice::SetTransientPrimaryVolume(float Volume)
{
    Impl->PrimaryVolume = FMath::Clamp(Volume, 0.f, 1.f);
    if (Impl->Context)
    {
        Impl->MakeCurrent();
        alListenerf(AL_GAIN, Impl->PrimaryVolume);
    }
}

float FAudioDevice::GetTransientPrimaryVolume() const
{
    return Impl->PrimaryVolume;
}

bool FAudioDevice::IsAudible() const
{
    return Impl->Context != nullptr;
}

bool FAudioDevice::IsLoopback() const
{
    return Impl->bLoopback;
}

int32 FAudioDevice::GetMixSampleRate() const
{
    return Impl->bLoopback ? LoopbackSampleRate : 0;
}

// Builds the entry from the parameters, gives it a source if there is a context, and adds it to
// the list either way. Returns 0 for anything but a wave. A sound started in a paused world is
// held at the next Update, unless it is a UI sound.
FAudioDevice::FActiveSoundId FAudioDevice::PlaySound(const FSoundPlayParams& Params)
{
    USoundWave* Wave = Cast<USoundWave>(Params.Sound);
    if (!Wave)
    {
        return 0;
    }
    FActiveSound Sound;
    Sound.Id = NextActiveSoundId++;
    Sound.Wave = Wave;
    Sound.bHasWorld = Params.World != nullptr;
    Sound.World = Params.World;
    Sound.bHasComponent = Params.Component != nullptr;
    Sound.Component = Params.Component;
    Sound.bIsUISound = Params.bIsUISound;
    Sound.bAttenuated = Params.Attenuation != nullptr;
    if (Params.Attenuation)
    {
        Sound.Attenuation = *Params.Attenuation;
    }
    Sound.Location = Params.Location;
    Sound.VolumeMultiplier = FMath::Max(Params.VolumeMultiplier, 0.f);
    Sound.PitchMultiplier = FMath::Max(Params.PitchMultiplier, 0.01f);
    // Kept within the wave: -1 becomes 0, and 5 on a 2 s wave becomes 2. StartSource reads it, so
    // it is set first.
    Sound.Position = FMath::Clamp<double>(Params.StartTime, 0.0, Wave->GetDuration());
    if (Impl->Context)
    {
        Impl->MakeCurrent();
        Impl->StartSource(Sound);
    }
    Impl->Sounds.push_back(Sound);
    return Sound.Id;
}

void FAudioDevice::StopSound(FActiveSoundId Id)
{
    FActiveSound* Sound = Impl->Find(Id);
    if (!Sound)
    {
        return;
    }
    Impl->MakeCurrent();
    Impl->ReleaseSource(*Sound);
    Sound->bEnded = true;
    // Read before the erase, which leaves Sound dangling.
    UAudioComponent* Component = Sound->Component.Get();
    std::erase_if(Impl->Sounds, [Id](const FActiveSound& S) { return S.Id == Id; });
    // Told last: the listeners may play or stop sounds in turn, and by now the list no longer
    // holds this id.
    if (Component)
    {
        Component->NotifySoundEnded(Id);
    }
}

bool FAudioDevice::IsPlaying(FActiveSoundId Id) const
{
    return Impl->Find(Id) != nullptr;
}

void FAudioDevice::AdjustVolume(FActiveSoundId Id, float Duration, float Level, bool bStopWhenDone)
{
    FActiveSound* Sound = Impl->Find(Id);
    if (!Sound)
    {
        return;
    }
    FFader& Fader = Sound->Fader;
    Level = FMath::Max(Level, 0.f);
    if (Duration <= 0.f)
    {
        Fader.Level = Level;
        // Also cancels a running fade, with any stop it was to end in.
        Fader.bFading = false;
        if (bStopWhenDone)
        {
            StopSound(Id);
            // StopSound has erased the entry, so neither Sound nor Fader may be touched below.
            return;
        }
    }
    else
    {
        // A new fade starts from the level reached so far and replaces the old one, including its
        // stop: halfway from 1 to 0, a fade to 1 starts at 0.5.
        Fader.From = Fader.Level;
        Fader.To = Level;
        Fader.Elapsed = 0.0;
        Fader.Duration = Duration;
        Fader.bFading = true;
        Fader.bStopWhenDone = bStopWhenDone;
    }
    Impl->MakeCurrent();
    Impl->ApplySource(*Sound);
}

float FAudioDevice::GetFaderLevel(FActiveSoundId Id) const
{
    const FActiveSound* Sound = Impl->Find(Id);
    return Sound ? Sound->Fader.Level : 0.f;
}

void FAudioDevice::SetVolumeMultiplier(FActiveSoundId Id, float Volume)
{
    if (FActiveSound* Sound = Impl->Find(Id))
    {
        Sound->VolumeMultiplier = FMath::Max(Volume, 0.f);
        Impl->MakeCurrent();
        Impl->ApplySource(*Sound);
    }
}

void FAudioDevice::SetPitchMultiplier(FActiveSoundId Id, float Pitch)
{
    if (FActiveSound* Sound = Impl->Find(Id))
    {
        Sound->PitchMultiplier = FMath::Max(Pitch, 0.01f);
        Impl->MakeCurrent();
        Impl->ApplySource(*Sound);
    }
}

int32 FAudioDevice::GetNumActiveSounds() const
{
    return static_cast<int32>(Impl->Sounds.size());
}

// Also ends sounds whose world is already gone. Sounds without a world play on.
void FAudioDevice::StopSoundsOfWorld(const UWorld* World)
{
    // Ids are gathered first, as StopSound erases from the list and may run listeners that change
    // it.
    std::vector<FActiveSoundId> Ids;
    for (const FActiveSound& Sound : Impl->Sounds)
    {
        if (Sound.bHasWorld && (Sound.World.Get() == World || !Sound.World.IsValid()))
        {
            Ids.push_back(Sound.Id);
        }
    }
    for (FActiveSoundId Id : Ids)
    {
        StopSound(Id);
    }
}

// There is one override; a second call replaces it, whichever controller made the first. It takes
// effect at the next Update.
void FAudioDevice::SetListenerOverride(const APlayerController* Controller, USceneComponent* AttachTo,
                                       const FVector& Location, const FRotator& Rotation)
{
    Impl->Override.Controller = const_cast<APlayerController*>(Controller);
    Impl->Override.bAttached = AttachTo != nullptr;
    Impl->Override.AttachTo = AttachTo;
    Impl->Override.Location = Location;
    Impl->Override.Rotation = Rotation;
}

void FAudioDevice::ClearListenerOverride(const APlayerController* Controller)
{
    if (Impl->Override.Controller.Get() == Controller)
    {
        Impl->Override = FListenerOverride();
    }
}

FTransform FAudioDevice::GetListenerTransform() const
{
    return Impl->Listener;
}

// The order counts: the listener comes first because gains and places depend on it, and rendering
// last so the mix has this frame's state.
void FAudioDevice::Update(float DeltaSeconds, UWorld* ListenerWorld)
{
    Impl->MakeCurrent();
    Impl->UpdateListener(ListenerWorld);
    // Stopped after the loop, since StopSound erases entries and a listener may add some, which
    // would break the iteration.
    std::vector<FActiveSoundId> Ended;
    for (FActiveSound& Sound : Impl->Sounds)
    {
        const bool bOwnerGone = (Sound.bHasWorld && !Sound.World.IsValid()) ||
                                (Sound.bHasComponent && !Sound.Component.IsValid()) || !Sound.Wave.Get();
        if (bOwnerGone)
        {
            Ended.push_back(Sound.Id);
            continue;
        }
        const UWorld* World = Sound.World.Get();
        const bool bPaused = !Sound.bIsUISound && World && World->IsPaused();
        if (bPaused != Sound.bPaused && Sound.Source)
        {
            Impl->SetSourcePaused(Sound.Source, bPaused);
        }
        Sound.bPaused = bPaused;
        // Skipping the rest freezes position and fade alike, so both go on where they were after
        // the pause.
        if (bPaused)
        {
            continue;
        }
        const bool bFadeEnded = Sound.Fader.Advance(DeltaSeconds);
        const double Duration = Sound.Wave->GetDuration();
        Sound.Position += static_cast<double>(DeltaSeconds) * Sound.PitchMultiplier;
        if (Sound.Wave->bLooping && Duration > 0.0)
        {
            // Keeps the remainder: 2.25 s into a 2 s loop becomes 0.25.
            Sound.Position = std::fmod(Sound.Position, Duration);
        }
        if (bFadeEnded || (!Sound.Wave->bLooping && Sound.Position >= Duration - EndTolerance))
        {
            Ended.push_back(Sound.Id);
            continue;
        }
        Impl->ApplySource(Sound);
    }
    for (FActiveSoundId Id : Ended)
    {
        StopSound(Id);
    }
    // After the stops above, no source still holds the buffer of a wave that is gone, so it can be
    // deleted. The list is empty when there is no context.
    Impl->Buffers.erase(std::remove_if(Impl->Buffers.begin(), Impl->Buffers.end(),
                                       [](FWaveBuffer& Entry)
                                       {
                                           if (Entry.Wave.Get())
                                           {
                                               return false;
                                           }
                                           alDeleteBuffers(1, &Entry.Buffer);
                                           return true;
                                       }),
                        Impl->Buffers.end());
    Impl->Render(DeltaSeconds);
}

// Discards what an earlier recording left. Samples arrive from Render, so only a loopback device
// adds any.
void FAudioDevice::BeginRecording()
{
    Impl->bRecording = true;
    Impl->Recorded.clear();
    Impl->RecordedClipped = 0;
}

bool FAudioDevice::EndRecording(const std::string& Path)
{
    Impl->bRecording = false;
    if (Impl->RecordedClipped > 0)
    {
        UE_LOG(LogAudio, Warning,
               "Audio: the mix went past full scale in %lld samples of %s; they are clipped",
               static_cast<long long>(Impl->RecordedClipped), Path.c_str());
    }
    std::vector<int16> Samples;
    // The swap leaves the member empty, whether or not the file is written.
    Samples.swap(Impl->Recorded);
    if (Samples.empty())
    {
        return false;
    }
    return SaveWaveFile(Path, Samples, LoopbackChannels, LoopbackSampleRate);
}
