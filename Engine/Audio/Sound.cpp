/*
 * Turns the bytes of a WAV or Ogg Vorbis file into a USoundWave, writes 16-bit samples back out as
 * WAV, and computes distance attenuation. Both import entry points lead to Import, which tries
 * DecodeWave first and DecodeVorbis only when that yields nothing. Each decoder collects
 * interleaved 16-bit samples, hands them to USoundWave::CreateFromSamples, which checks the
 * layout, and then sets the loop flag on the result. A file that ends early is still decoded: the
 * decoder describes the shortfall in OutCut and Import logs it.
 */
#include "Audio/Sound.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Object/ClassRegistration.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cmath>
#include <cstring>

IMPLEMENT_ABSTRACT_CLASS(USoundBase)
IMPLEMENT_CLASS(USoundWave)
IMPLEMENT_CLASS(USoundAttenuation)

namespace
{
constexpr uint16 FormatPCM = 1;
constexpr uint16 FormatFloat = 3;
// Only a marker: IsSupported does not accept it, so DecodeWave must first replace it with the code
// held further into the chunk.
constexpr uint16 FormatExtensible = 0xFFFE;
constexpr int32 MaxChannels = 8;

// Assembles the value byte by byte, so P needs no alignment and the host's byte order does not
// matter: 44 AC 00 00 gives 0xAC44, which is 44100.
uint32 ReadU32(const uint8* P)
{
    return uint32(P[0]) | uint32(P[1]) << 8 | uint32(P[2]) << 16 | uint32(P[3]) << 24;
}

uint16 ReadU16(const uint8* P)
{
    return uint16(P[0] | P[1] << 8);
}

// Little-endian writes into a buffer sized beforehand.
struct FByteWriter
{
    std::vector<uint8>& Out;
    // Next index to write. Nothing checks it against the size of Out, so the buffer must already
    // hold every byte the calls will store.
    size_t At = 0;

    void U32(uint32 V)
    {
        U16(static_cast<uint16>(V));
        U16(static_cast<uint16>(V >> 16));
    }
    void U16(uint16 V)
    {
        Out[At++] = static_cast<uint8>(V);
        Out[At++] = static_cast<uint8>(V >> 8);
    }
    void Tag(const char* T)
    {
        for (int32 I = 0; I < 4; ++I)
        {
            Out[At++] = static_cast<uint8>(T[I]);
        }
    }
};

int16 FloatToSample(float V)
{
    // Clamping first keeps the product inside int16: 1.0 gives 32767, -1.0 gives -32767 and 2.5 is
    // held at 32767.
    return static_cast<int16>(std::lround(FMath::Clamp(V, -1.f, 1.f) * 32767.f));
}

// The zero defaults fail IsSupported, so a file without a usable "fmt " chunk is rejected.
struct FWaveFormat
{
    uint16 Format = 0;
    int32 Channels = 0;
    int32 Rate = 0;
    int32 Bits = 0;
};

// One sample of any supported layout, as 16 bits.
int16 DecodeSample(const uint8* P, const FWaveFormat& F)
{
    if (F.Format == FormatFloat)
    {
        float V;
        std::memcpy(&V, P, sizeof(V));
        // NaN and the infinities become silence instead of reaching the rounding.
        return FloatToSample(std::isfinite(V) ? V : 0.f);
    }
    switch (F.Bits)
    {
    case 8:
        // Eight-bit WAV samples are unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives
        // 32512.
        return static_cast<int16>((int32(P[0]) - 128) << 8);
    case 16:
        return static_cast<int16>(ReadU16(P));
    case 24:
        // Keeps the upper two of the three bytes; the lowest one is dropped.
        return static_cast<int16>(P[1] | P[2] << 8);
    default:
        // Only 32-bit PCM gets here, because DecodeWave calls IsSupported before it decodes a
        // sample.
        return static_cast<int16>(P[2] | P[3] << 8);
    }
}

bool IsSupported(const FWaveFormat& F)
{
    const bool bPCM = F.Format == FormatPCM && (F.Bits == 8 || F.Bits == 16 || F.Bits == 24 || F.Bits == 32);
    const bool bFloat = F.Format == FormatFloat && F.Bits == 32;
    return (bPCM || bFloat) && F.Channels >= 1 && F.Channels <= MaxChannels && F.Rate > 0;
}

// Decoders answer what the file holds; OutCut says how a file that ends early was cut short.
USoundWave* DecodeWave(const std::vector<uint8>& Bytes, FName Name, std::string& OutCut)
{
    // The length test comes first so that both tag comparisons stay inside the buffer.
    if (Bytes.size() < 12 || std::memcmp(Bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(Bytes.data() + 8, "WAVE", 4) != 0)
    {
        return nullptr;
    }
    FWaveFormat Format;
    const uint8* Data = nullptr;
    size_t DataSize = 0;
    bool bLoop = false;
    size_t At = 12;
    // Requiring a full 8-byte chunk header also keeps the subtraction for Size below from wrapping
    // around.
    while (At + 8 <= Bytes.size())
    {
        const uint8* Chunk = Bytes.data() + At;
        const size_t Claimed = ReadU32(Chunk + 4);
        // A chunk that claims too much is trimmed to the bytes present. It then reaches the end of
        // the buffer, so it is the last one read.
        const size_t Size = std::min<size_t>(Claimed, Bytes.size() - At - 8);
        if (Size < Claimed && OutCut.empty())
        {
            OutCut = Str::Printf("its '%.4s' chunk claims %zu bytes where the file holds %zu",
                                 reinterpret_cast<const char*>(Chunk), Claimed, Size);
        }
        const uint8* Body = Chunk + 8;
        if (std::memcmp(Chunk, "fmt ", 4) == 0 && Size >= 16)
        {
            Format.Format = ReadU16(Body);
            Format.Channels = ReadU16(Body + 2);
            Format.Rate = static_cast<int32>(ReadU32(Body + 4));
            Format.Bits = ReadU16(Body + 14);
            // The extensible form keeps the real format code at the start of its sub-format field,
            // 24 bytes in, so two bytes from there must exist.
            if (Format.Format == FormatExtensible && Size >= 26)
            {
                Format.Format = ReadU16(Body + 24);
            }
        }
        else if (std::memcmp(Chunk, "data", 4) == 0)
        {
            // Only remembered here. Decoding waits until the walk is over, so "fmt " may come
            // after "data"; a later "data" chunk replaces an earlier one.
            Data = Body;
            DataSize = Size;
        }
        else if (std::memcmp(Chunk, "smpl", 4) == 0 && Size >= 36)
        {
            // Byte 28 holds the number of loops. Their start and end points are not read, since a
            // wave repeats whole.
            bLoop = ReadU32(Body + 28) > 0;
        }
        // Chunks are padded to an even length: a Size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        At += 8 + Size + (Size & 1);
    }
    if (!Data || !IsSupported(Format))
    {
        return nullptr;
    }
    const size_t Stride = static_cast<size_t>(Format.Bits / 8);
    const size_t Frame = Stride * Format.Channels;
    // Rounds down to whole frames: 10 bytes of 16-bit stereo have a Frame of 4, so 2 frames are
    // kept and the last 2 bytes dropped.
    const size_t Frames = DataSize / Frame;
    std::vector<int16> Samples(Frames * Format.Channels);
    for (size_t I = 0; I < Samples.size(); ++I)
    {
        Samples[I] = DecodeSample(Data + I * Stride, Format);
    }
    USoundWave* Wave = USoundWave::CreateFromSamples(std::move(Samples), Format.Channels, Format.Rate, Name);
    if (Wave)
    {
        Wave->bLooping = bLoop;
    }
    return Wave;
}

// An Ogg stream is whole when its pages follow one another to the end of the file and the last one
// ends the stream.
bool IsWholeOgg(const std::vector<uint8>& Bytes)
{
    size_t At = 0;
    bool bEnded = false;
    while (At < Bytes.size())
    {
        constexpr size_t HeaderSize = 27;
        if (Bytes.size() - At < HeaderSize || std::memcmp(Bytes.data() + At, "OggS", 4) != 0)
        {
            return false;
        }
        const size_t Segments = Bytes[At + 26];
        if (Bytes.size() - At - HeaderSize < Segments)
        {
            return false;
        }
        // The table after the header holds one length per segment, and their sum is the page body.
        // Two segments of 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
        size_t Body = 0;
        for (size_t I = 0; I < Segments; ++I)
        {
            Body += Bytes[At + HeaderSize + I];
        }
        // This header bit marks the last page of a stream. It is overwritten for each page, so the
        // final page decides.
        bEnded = (Bytes[At + 5] & 0x04) != 0;
        At += HeaderSize + Segments + Body;
    }
    // A body cut off by the end of the file leaves At beyond the size; an empty buffer fails on
    // bEnded.
    return At == Bytes.size() && bEnded;
}

bool HasLoopComment(stb_vorbis* Vorbis)
{
    const stb_vorbis_comment Comments = stb_vorbis_get_comment(Vorbis);
    for (int I = 0; I < Comments.comment_list_length; ++I)
    {
        if (Str::StartsWithIgnoreCase(Comments.comment_list[I], "LOOPSTART="))
        {
            return true;
        }
    }
    return false;
}

USoundWave* DecodeVorbis(const std::vector<uint8>& Bytes, FName Name, std::string& OutCut)
{
    if (Bytes.size() < 4 || std::memcmp(Bytes.data(), "OggS", 4) != 0)
    {
        return nullptr;
    }
    if (!IsWholeOgg(Bytes))
    {
        OutCut = "its Ogg pages end before the stream does";
    }
    int Error = 0;
    // The decoder reads straight from Bytes, which must stay alive and unchanged until
    // stb_vorbis_close.
    stb_vorbis* Vorbis =
        stb_vorbis_open_memory(Bytes.data(), static_cast<int>(Bytes.size()), &Error, nullptr);
    if (!Vorbis)
    {
        return nullptr;
    }
    const stb_vorbis_info Info = stb_vorbis_get_info(Vorbis);
    const bool bLoop = HasLoopComment(Vorbis);
    const int32 Channels = FMath::Clamp(Info.channels, 1, MaxChannels);
    std::vector<int16> Samples;
    std::vector<int16> Block(4096 * static_cast<size_t>(Channels));
    for (;;)
    {
        // The buffer size is passed in shorts but the answer counts frames per channel: stereo
        // fills up to 8192 shorts and returns at most 4096.
        const int Frames = stb_vorbis_get_samples_short_interleaved(Vorbis, Channels, Block.data(),
                                                                    static_cast<int>(Block.size()));
        if (Frames <= 0)
        {
            break;
        }
        Samples.insert(Samples.end(), Block.begin(), Block.begin() + Frames * Channels);
    }
    stb_vorbis_close(Vorbis);
    USoundWave* Wave = USoundWave::CreateFromSamples(std::move(Samples), Channels,
                                                     static_cast<int32>(Info.sample_rate), Name);
    if (Wave)
    {
        Wave->bLooping = bLoop;
    }
    return Wave;
}
} // namespace

namespace
{
USoundWave* Import(const std::vector<uint8>& Bytes, FName Name, const std::string& Source)
{
    std::string Cut;
    USoundWave* Wave = DecodeWave(Bytes, Name, Cut);
    if (!Wave)
    {
        // DecodeWave may have noted a cut chunk before giving up, and that text must not be
        // reported for an Ogg file.
        Cut.clear();
        Wave = DecodeVorbis(Bytes, Name, Cut);
    }
    if (Wave && !Cut.empty())
    {
        UE_LOG(LogEngine, Warning, "Sound %s is cut short (%s); playing the %.3f s it holds", Source.c_str(),
               Cut.c_str(), Wave->GetDuration());
    }
    return Wave;
}
} // namespace

USoundWave* USoundWave::ImportFile(const std::string& Path)
{
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path))
    {
        return nullptr;
    }
    return Import(Bytes, FName(FPaths::GetBaseFilename(Path)), Path);
}

USoundWave* USoundWave::ImportBuffer(const std::vector<uint8>& Bytes, FName Name)
{
    return Import(Bytes, Name, Name.IsNone() ? std::string("(from memory)") : std::string(*Name));
}

USoundWave* USoundWave::CreateFromSamples(std::vector<int16> Samples, int32 NumChannels, int32 SampleRate,
                                          FName Name)
{
    // The channel test precedes the remainder, so it never divides by zero. An empty sample list
    // passes and makes a wave of no frames.
    if (NumChannels < 1 || NumChannels > MaxChannels || SampleRate <= 0 || Samples.size() % NumChannels != 0)
    {
        return nullptr;
    }
    USoundWave* Wave = NewObject<USoundWave>(nullptr, nullptr, Name);
    Wave->Samples = std::move(Samples);
    Wave->NumChannels = NumChannels;
    Wave->SampleRate = SampleRate;
    return Wave;
}

float USoundWave::GetDuration() const
{
    return static_cast<float>(GetNumFrames()) / static_cast<float>(SampleRate);
}

int32 USoundWave::GetNumFrames() const
{
    return static_cast<int32>(Samples.size() / NumChannels);
}

float FSoundAttenuationSettings::Evaluate(double Distance) const
{
    if (!bAttenuate)
    {
        return 1.f;
    }
    const double Radius = FMath::Max(AttenuationShapeExtents.X, 0.0);
    if (Distance <= Radius)
    {
        return 1.f;
    }
    if (FalloffDistance <= 0.f)
    {
        return 0.f;
    }
    // With a radius of 400 and a falloff of 3600, a distance of 2200 gives 1 - 1800 / 3600 = 0.5,
    // and 4000 or more gives 0.
    return static_cast<float>(FMath::Clamp(1.0 - (Distance - Radius) / FalloffDistance, 0.0, 1.0));
}

bool SaveWaveFile(const std::string& Path, const std::vector<int16>& Samples, int32 NumChannels,
                  int32 SampleRate)
{
    const uint32 DataBytes = static_cast<uint32>(Samples.size() * sizeof(int16));
    // 44 bytes of headers: 12 for RIFF and WAVE, 24 for the "fmt " chunk and 8 for the "data"
    // header.
    std::vector<uint8> Out(44 + static_cast<size_t>(DataBytes));
    FByteWriter W{Out};
    W.Tag("RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
    W.U32(36 + DataBytes);
    W.Tag("WAVE");
    W.Tag("fmt ");
    W.U32(16);
    W.U16(FormatPCM);
    W.U16(static_cast<uint16>(NumChannels));
    W.U32(static_cast<uint32>(SampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    W.U32(static_cast<uint32>(SampleRate * NumChannels * 2));
    W.U16(static_cast<uint16>(NumChannels * 2));
    W.U16(16);
    W.Tag("data");
    W.U32(DataBytes);
    for (int16 S : Samples)
    {
        W.U16(static_cast<uint16>(S));
    }
    return FFileHelper::SaveArrayToFile(Out, Path);
}
