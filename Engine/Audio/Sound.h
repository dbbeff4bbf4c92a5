// Sounds: waves decoded from WAV or OGG files into 16-bit samples, and the attenuation that turns a
// listener's distance into a volume.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math.h"
#include "Object/Object.h"

#include <string>
#include <vector>

// Anything that can be played.
class USoundBase : public UObject
{
    DECLARE_CLASS(USoundBase, UObject)
public:
    // Seconds of one pass at pitch 1.
    virtual float GetDuration() const { return 0.f; }
    // A looping sound repeats until it is stopped.
    virtual bool IsLooping() const { return false; }
};

// Interleaved 16-bit samples in memory. A wave loops when its file carries a loop: a "smpl" chunk
// with a loop in a WAV file, a LOOPSTART comment in an OGG file. It then repeats whole.
class USoundWave : public USoundBase
{
    DECLARE_CLASS(USoundWave, USoundBase)
public:
    // Decodes a .wav (8, 16, 24 or 32-bit PCM, or 32-bit float) or .ogg file. Undecodable or missing
    // input answers null without a log; the caller says what it falls back to.
    static USoundWave* ImportFile(const std::string& Path);
    static USoundWave* ImportBuffer(const std::vector<uint8>& Bytes, FName Name = NAME_None);
    // A wave made in code; null when the layout is impossible (no channels, no rate, a sample count
    // that is not whole frames).
    static USoundWave* CreateFromSamples(std::vector<int16> Samples, int32 NumChannels, int32 SampleRate,
                                         FName Name = NAME_None);

    float GetDuration() const override;
    bool IsLooping() const override { return bLooping; }
    int32 GetNumChannels() const { return NumChannels; }
    int32 GetSampleRate() const { return SampleRate; }
    int32 GetNumFrames() const;
    const std::vector<int16>& GetSamples() const { return Samples; }

    bool bLooping = false;

private:
    std::vector<int16> Samples;
    int32 NumChannels = 1;
    int32 SampleRate = 44100;
};

// A sphere: full volume inside it, then a linear fall to silence over FalloffDistance.
struct FSoundAttenuationSettings
{
    bool bAttenuate = true;
    // Heard from its side of the listener; otherwise centred.
    bool bSpatialize = true;
    // X is the sphere's radius.
    FVector AttenuationShapeExtents = FVector(400, 0, 0);
    float FalloffDistance = 3600.f;

    // The volume factor at this distance from the sound, 0..1.
    float Evaluate(double Distance) const;
};

class USoundAttenuation : public UObject
{
    DECLARE_CLASS(USoundAttenuation, UObject)
public:
    FSoundAttenuationSettings Attenuation;
};

// Interleaved 16-bit samples as a PCM WAV file; false when the file cannot be written.
bool SaveWaveFile(const std::string& Path, const std::vector<int16>& Samples, int32 NumChannels,
                  int32 SampleRate);
