// The game's first sounds, made from numbers: every cue of Content/Data/audio_cues.json gets a
// stand-in until a sound designer replaces it. Each recipe names its file; the same recipe and name
// always give the same samples. Short sounds are written as 16-bit WAV files; music, ambience, voices
// and long sounds as WAV files for oggenc to turn into OGG (tools/synth/make does both).
//
//   Synth <output folder> <list file>
//
// writes <output folder>/<path>.wav for every recipe and, in the list file, one line per sound:
// "<path> <ogg|wav> <loop|once>".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Builds a list of named recipes, then renders each into a float buffer and writes it as a mono
// WAV, with one line per sound in the list file. Small generators (tones, filtered noise, bells,
// clicks, pads) return buffers, and MixInto lays these over one another at chosen times. Levels
// run free while mixing; main scales the finished buffer, trims and fades it unless it loops, and
// picks the format to list. Each recipe gets a random generator seeded from its own path, so
// adding or reordering recipes leaves the other sounds unchanged.
constexpr int Rate = 22050;
// In seconds: a sound longer than this after trimming is listed as ogg even when its recipe
// doesn't ask for it. The test is strict, so a sound of exactly 1.2 s, 26460 samples, stays wav.
constexpr double LongestWavSeconds = 1.2;
constexpr double Pi = 3.14159265358979323846;
using FBuffer = std::vector<float>;

// A 32-bit xorshift generator. It is passed by reference through the generators, so each draw
// moves the state on for whatever is rendered next: one more draw early in a recipe changes the
// noise in the rest of it.
struct FRng
{
    uint32_t State;
    // Zero is replaced by 1 because shifts and xors of zero give zero for good, and each later
    // draw would be the same.
    explicit FRng(uint32_t Seed) : State(Seed ? Seed : 1) {}
    uint32_t NextBits()
    {
        // The three shifts must keep this order and these distances, or the sequence changes and
        // with it the noise in the sounds. From state 1 the steps give 8193, 8193 and 270369.
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    // -1 .. 1
    float Signed() { return static_cast<float>(NextBits() & 0xFFFFFF) / 8388607.5f - 1.f; }
    // 0 .. 1
    float Unit() { return static_cast<float>(NextBits() & 0xFFFFFF) / 16777215.f; }
};

// FNV-1a over the bytes of the text, used to turn a recipe's path into its seed. Unlike std::hash,
// it gives the same number with each standard library, so the samples don't depend on the build.
// Empty text gives the starting value.
uint32_t HashOf(const std::string& Text)
{
    uint32_t H = 2166136261u;
    // Read as unsigned char so that a byte above 127 isn't sign-extended into the upper bits of
    // the hash.
    for (unsigned char C : Text)
    {
        // The xor comes before the multiply; swapping them would give other seeds. The product
        // wraps modulo 2^32, which is well defined for unsigned numbers.
        H = (H ^ C) * 16777619u;
    }
    return H;
}

// Turns seconds into a whole number of samples, rounding down: 0.004 s is 88.2 and gives 88.
// Negative times count as zero, since converting a negative double to size_t is undefined.
size_t Samples(double Seconds)
{
    return static_cast<size_t>(std::max(0.0, Seconds) * Rate);
}

// Equal temperament: 12 semitones double the frequency and negative ones lower it, so -5 from 330
// Hz gives about 247 Hz. Fractions work too, and Pad uses them to detune its voices.
double NoteHz(double Semitones, double RootHz)
{
    return RootHz * std::pow(2.0, Semitones / 12.0);
}

// Rises over Attack seconds, then falls away with the time constant Decay.
float Envelope(double T, double Attack, double Decay)
{
    // With an Attack of zero this test fails at once, so there is no division by zero. Decay has
    // no such guard and must be above zero.
    if (T < Attack)
    {
        return static_cast<float>(T / Attack);
    }
    // The level is 1 at the end of the attack and about 0.37 one Decay later. It doesn't reach
    // zero, so a sound that ends early stops at an audible level until SoftEdges closes it.
    return static_cast<float>(std::exp(-(T - Attack) / Decay));
}

// Adds Sound to Into from At seconds on, growing Into with silence where it is too short, so
// callers may start from an empty buffer. Nothing is clipped here: sums may pass 1 and are scaled
// down later. Sound must be a different buffer from Into, because the resize would change both.
void MixInto(FBuffer& Into, const FBuffer& Sound, double At, float Gain)
{
    const size_t Start = Samples(At);
    if (Into.size() < Start + Sound.size())
    {
        Into.resize(Start + Sound.size(), 0.f);
    }
    for (size_t I = 0; I < Sound.size(); ++I)
    {
        Into[Start + I] += Sound[I] * Gain;
    }
}

// Scales the whole buffer so that its loudest sample lands on Peak, raising quiet sounds as well
// as lowering loud ones. The relative levels set by the MixInto gains are kept.
void Normalize(FBuffer& Sound, float Peak)
{
    float Max = 0.f;
    for (float S : Sound)
    {
        Max = std::max(Max, std::fabs(S));
    }
    // Silence and an empty buffer are left as they are; without the test the scale would divide by
    // zero.
    if (Max > 0.f)
    {
        for (float& S : Sound)
        {
            S *= Peak / Max;
        }
    }
}

// A few milliseconds of fade at both ends, so nothing clicks.
void SoftEdges(FBuffer& Sound)
{
    // Half the buffer at most, so the two fades can't overlap in a very short sound. Longer sounds
    // get 88 samples, about 4 ms. An empty buffer gives zero, and the loop with its size() - 1
    // doesn't run.
    const size_t N = std::min(Sound.size() / 2, Samples(0.004));
    for (size_t I = 0; I < N; ++I)
    {
        // Starts at 0, so the very first and very last sample become exactly silent.
        const float G = static_cast<float>(I) / static_cast<float>(N);
        Sound[I] *= G;
        Sound[Sound.size() - 1 - I] *= G;
    }
}

// Drops the tail once it has faded below -54 dB of the peak.
void TrimTail(FBuffer& Sound)
{
    float Peak = 0.f;
    for (float S : Sound)
    {
        Peak = std::max(Peak, std::fabs(S));
    }
    size_t End = Sound.size();
    // A factor of 0.002 is about -54 dB. At least 1102 samples (0.05 s) are kept, and shorter
    // sounds aren't touched. In pure silence Peak is 0 and nothing is below it, so such a buffer
    // keeps its length.
    while (End > Samples(0.05) && std::fabs(Sound[End - 1]) < Peak * 0.002f)
    {
        --End;
    }
    Sound.resize(End);
}

enum class EWave
{
    Sine,
    Triangle,
    Saw,
    Square,
};

// One sample of the wave at Phase, counted in cycles rather than radians, so callers just add Hz /
// Rate per sample.
float WaveAt(EWave Wave, double Phase)
{
    // Keeps the fraction of the cycle, 0 up to but not including 1. floor rather than a cast makes
    // this hold for negative phases too.
    const double P = Phase - std::floor(Phase);
    switch (Wave)
    {
    case EWave::Sine:
        return static_cast<float>(std::sin(2.0 * Pi * P));
    case EWave::Triangle:
        // Climbs from -1 at the start of the cycle to 1 in the middle and back. Like the saw it
        // starts at -1, not 0, so it relies on an attack or SoftEdges to begin without a click.
        return static_cast<float>(P < 0.5 ? 4.0 * P - 1.0 : 3.0 - 4.0 * P);
    case EWave::Saw:
        return static_cast<float>(2.0 * P - 1.0);
    case EWave::Square:
        // At 0.7 the square has about the same RMS level as a full sine (0.707); at 1 it would be
        // clearly louder than the other waves.
        return P < 0.5 ? 0.7f : -0.7f;
    }
    // Each named wave has returned by now; a value outside the enum comes out as silence.
    return 0.f;
}

// Chamberlin state-variable filter.
struct FFilter
{
    // Low and Band are the filter's memory from one sample to the next. Use a fresh filter for
    // each signal and make one call per sample: a second call, through either method, would step
    // the state twice.
    float Low = 0.f;
    float Band = 0.f;
    float BandPass(float X, double Hz, float Q)
    {
        // The centre is held at Rate / 6 = 3675 Hz, where F reaches 1, because this filter becomes
        // unstable when tuned too high. A higher Hz is accepted but filters as 3675, so noise
        // asked for at 7000 Hz is centred there.
        const float F = static_cast<float>(2.0 * std::sin(Pi * std::min(Hz, Rate / 6.0) / Rate));
        Low += F * Band;
        // Uses the Low just updated and the Band of the sample before; the order of the three
        // updates is part of the filter. A larger Q feeds back less damping, which narrows the
        // band and makes it ring longer. Q must not be zero.
        const float High = X - Low - Band / Q;
        Band += F * High;
        return Band;
    }
    float LowPass(float X, double Hz)
    {
        // Run for its effect on Low; the band-pass result is dropped. A Q of 0.7 is close to the
        // 0.707 of a flat response, so there is no marked peak at the cutoff.
        BandPass(X, Hz, 0.7f);
        return Low;
    }
};

// A tone gliding from F0 to F1 (exponentially) with an attack and a decay.
FBuffer Tone(double Seconds, double F0, double F1, EWave Wave, double Attack, double Decay)
{
    FBuffer Out(Samples(Seconds));
    // The phase is summed sample by sample instead of computed as Hz * T, so a gliding pitch
    // doesn't make the wave jump.
    double Phase = 0.0;
    for (size_t I = 0; I < Out.size(); ++I)
    {
        const double T = static_cast<double>(I) / Rate;
        // Equal times give equal musical intervals: from 220 to 880 Hz the pitch is 440 halfway,
        // not 550. F0 and F1 must both be above zero. Seconds of zero gives an empty buffer, so
        // the division isn't reached.
        const double Hz = F0 * std::pow(F1 / F0, T / Seconds);
        Phase += Hz / Rate;
        Out[I] = WaveAt(Wave, Phase) * Envelope(T, Attack, Decay);
    }
    return Out;
}

// Noise through a band-pass whose centre moves from Hz0 to Hz1.
FBuffer Noise(FRng& Rng, double Seconds, double Hz0, double Hz1, float Q, double Attack, double Decay)
{
    FBuffer Out(Samples(Seconds));
    FFilter Filter;
    for (size_t I = 0; I < Out.size(); ++I)
    {
        const double T = static_cast<double>(I) / Rate;
        // The same exponential glide as in Tone, applied to the filter's centre instead of a
        // pitch.
        const double Hz = Hz0 * std::pow(Hz1 / Hz0, T / Seconds);
        // One draw per sample: a change of length shifts each later draw from the same generator,
        // and so alters the noise that follows in the recipe.
        Out[I] = Filter.BandPass(Rng.Signed(), Hz, Q) * Envelope(T, Attack, Decay);
    }
    return Out;
}

// Decaying partials at inharmonic ratios: bells, blades, glass.
FBuffer Bell(double Seconds, double Hz, const std::vector<double>& Ratios, double Decay)
{
    FBuffer Out(Samples(Seconds), 0.f);
    for (size_t P = 0; P < Ratios.size(); ++P)
    {
        // Higher partials die sooner, as in struck metal: with Decay 0.25 the first has 0.25 s and
        // the fourth 0.25 / 2.8, about 0.09 s.
        const FBuffer Partial =
            Tone(Seconds, Hz * Ratios[P], Hz * Ratios[P], EWave::Sine, 0.002, Decay / (1.0 + 0.6 * P));
        // Partials are weighted 1, 1/2, 1/3 and so on by their place in Ratios, so the order of
        // that list matters as well as its values.
        MixInto(Out, Partial, 0.0, 1.f / (1.f + static_cast<float>(P)));
    }
    return Out;
}

// Sparse clicks: cracks, crackle, skitter.
FBuffer Crackle(FRng& Rng, double Seconds, double PerSecond, double Hz, double Decay)
{
    FBuffer Out(Samples(Seconds), 0.f);
    // At least one click, however short or sparse the request. For 0.25 s at 12 a second this
    // gives 3.
    const int Count = std::max(1, static_cast<int>(PerSecond * Seconds));
    for (int C = 0; C < Count; ++C)
    {
        // Starts fall in the first 85 percent to leave room for the ringing. In very short sounds
        // a click can still run over: at 0.08 s one may start at 0.068 and last 0.03, and MixInto
        // then lengthens the buffer.
        const double At = Rng.Unit() * Seconds * 0.85;
        // Rendered in its own statement, before the gain below is drawn. Inside one call the two
        // would use the generator in an order the language leaves open.
        const FBuffer Click = Noise(Rng, 0.03, Hz, Hz * 0.7, 1.5f, 0.0005, 0.006);
        MixInto(Out, Click, At, (0.4f + 0.6f * Rng.Unit()) * static_cast<float>(std::exp(-At / Decay)));
    }
    return Out;
}

// A thump with a falling pitch and a burst of noise on top.
FBuffer Impact(FRng& Rng, double Seconds, double ThumpHz, double NoiseHz, float NoiseGain)
{
    // The pitch falls from 1.8 to 0.6 times ThumpHz: 50 gives 90 down to 30 Hz. Both decays are
    // fractions of Seconds, so a longer impact is a slower one, not the same one with more tail.
    FBuffer Out = Tone(Seconds, ThumpHz * 1.8, ThumpHz * 0.6, EWave::Sine, 0.001, Seconds * 0.25);
    MixInto(Out, Noise(Rng, Seconds, NoiseHz, NoiseHz * 0.4, 0.8f, 0.0008, Seconds * 0.12), 0.0, NoiseGain);
    return Out;
}

// Noise that swells for 40 percent of its length and then falls, so the loudest moment of a 0.5 s
// whoosh is at 0.2 s. Recipes that add an impact place it after that peak.
FBuffer Whoosh(FRng& Rng, double Seconds, double Hz0, double Hz1)
{
    return Noise(Rng, Seconds, Hz0, Hz1, 2.5f, Seconds * 0.4, Seconds * 0.25);
}

// Notes one after another: chimes, jingles, fanfares.
FBuffer Melody(const std::vector<double>& Semitones, double RootHz, double Step, EWave Wave, double Decay)
{
    FBuffer Out;
    for (size_t N = 0; N < Semitones.size(); ++N)
    {
        const double Hz = NoteHz(Semitones[N], RootHz);
        // Each note lasts four decays, by when it is down to about 2 percent, whatever Step is.
        // Notes therefore overlap: a Decay of 0.2 with a Step of 0.07 rings for 0.8 s per note and
        // 0.94 s for three.
        FBuffer Note = Tone(Decay * 4.0, Hz, Hz, Wave, 0.004, Decay);
        // A quieter sine an octave up, fading twice as fast, brightens the start of the note and
        // leaves the plain tone behind.
        MixInto(Note, Tone(Decay * 4.0, Hz * 2.0, Hz * 2.0, EWave::Sine, 0.004, Decay * 0.5), 0.0, 0.3f);
        MixInto(Out, Note, Step * static_cast<double>(N), 1.f);
    }
    return Out;
}

// The end of a loop laid over its start, so it repeats without a seam.
void CloseLoop(FBuffer& Sound, double LoopSeconds)
{
    // Sound should be longer than the loop: the surplus is what gets crossfaded. Ambience passes
    // one extra second.
    const size_t Length = Samples(LoopSeconds);
    // With no surplus there is nothing to blend; the buffer is only padded to length.
    if (Sound.size() <= Length)
    {
        Sound.resize(Length, 0.f);
        return;
    }
    const size_t Tail = Sound.size() - Length;
    for (size_t I = 0; I < Tail; ++I)
    {
        const float Fade = static_cast<float>(I) / static_cast<float>(Tail);
        // At the first sample the weight is wholly on Sound[Length], the sample that would have
        // followed the loop's last one, so the jump back continues the signal. The original start
        // has taken over by the end of the tail.
        Sound[I] = Sound[I] * Fade + Sound[Length + I] * (1.f - Fade);
    }
    Sound.resize(Length);
}

// The ringing past a loop's end laid onto its start, as it would sound when the loop comes round.
void FoldLoop(FBuffer& Sound, double LoopSeconds)
{
    // Must come out above zero when Sound holds anything, as it is the divisor below.
    const size_t Length = Samples(LoopSeconds);
    for (size_t I = Length; I < Sound.size(); ++I)
    {
        // Added at full level, not crossfaded as in CloseLoop, because a ringing note and the next
        // round's start should both be heard. The modulo covers a tail longer than the loop: with
        // Length 100, sample 250 lands on 50.
        Sound[(I - Length) % Length] += Sound[I];
    }
    Sound.resize(Length, 0.f);
}

// A small band: pad chords, a bass line, an arpeggio and, when asked, drums.
struct FSong
{
    // Tempo, meter and the number of chords fix the length: 72 beats a minute, 4 beats and 8
    // chords make 32 beats of 0.833 s, about 26.7 s.
    double Bpm = 90.0;
    int BeatsPerBar = 4;
    // The parts play in different octaves around this root. With 110 Hz, chord step 0 is 220 Hz in
    // the pad, 55 Hz in the bass and 440 Hz in the arpeggio.
    double RootHz = 110.0;
    // Semitones above the root, one chord per bar.
    std::vector<std::vector<int>> Chords;
    // The mix levels of the three parts relative to one another; the finished track is normalized,
    // so raising all of them together changes little beyond the balance with the drums.
    float Pad = 0.5f;
    float Bass = 0.5f;
    float Arp = 0.4f;
    // Arpeggio notes per beat (0: none).
    int ArpPerBeat = 2;
    EWave ArpWave = EWave::Triangle;
    // Time constant in seconds; an arpeggio note is rendered for four times this long and may ring
    // over the next ones.
    double ArpDecay = 0.25;
    bool bDrums = false;
    // Low-pass cutoff of the pad's saws in Hz: lower is darker. It goes through FFilter, so values
    // above 3675 have no further effect.
    double PadCutoff = 900.0;
};

// One held chord, each step sung by two saws tuned 0.06 semitones above and below. At 220 Hz they
// differ by about 1.5 Hz, which is heard as a slow beating.
FBuffer Pad(FRng& Rng, double Seconds, const std::vector<int>& Chord, double RootHz, double Cutoff)
{
    // The extra second holds the release, so the result is longer than Seconds and runs into the
    // next chord when placed bar by bar.
    FBuffer Out(Samples(Seconds + 1.0), 0.f);
    for (int Step : Chord)
    {
        for (double Detune : {-0.06, 0.06})
        {
            const double Hz = NoteHz(Step + 12 + Detune, RootHz);
            // A random starting point in the cycle for each voice keeps the saws from beginning in
            // step and adding up to one sharp peak.
            double Phase = Rng.Unit();
            // One filter per voice, since its state belongs to that voice's signal.
            FFilter Filter;
            for (size_t I = 0; I < Out.size(); ++I)
            {
                const double T = static_cast<double>(I) / Rate;
                Phase += Hz / Rate;
                // Rises over 0.4 s, holds until Seconds, then fades with a time constant of 0.3 s.
                // While one bar's pad fades the next one rises, which joins the chords.
                const float Swell = static_cast<float>(std::min(T / 0.4, 1.0) *
                                                       (T < Seconds ? 1.0 : std::exp(-(T - Seconds) / 0.3)));
                Out[I] += Filter.LowPass(WaveAt(EWave::Saw, Phase), Cutoff) * Swell * 0.25f;
            }
        }
    }
    return Out;
}

// Lays the parts of each bar into one buffer at computed times, then deals with the ringing after
// the last bar. Song needs at least one chord for a loop, because FoldLoop divides by the length,
// and each chord needs at least one step.
FBuffer RenderSong(FRng& Rng, const FSong& Song, bool bLoop)
{
    const double Beat = 60.0 / Song.Bpm;
    const double Bar = Beat * Song.BeatsPerBar;
    const double Length = Bar * static_cast<double>(Song.Chords.size());
    // Two seconds past the last bar catch notes that are still ringing; MixInto would grow the
    // buffer further if they needed more.
    FBuffer Out(Samples(Length + 2.0), 0.f);
    for (size_t B = 0; B < Song.Chords.size(); ++B)
    {
        const std::vector<int>& Chord = Song.Chords[B];
        const double Start = Bar * static_cast<double>(B);
        MixInto(Out, Pad(Rng, Bar, Chord, Song.RootHz, Song.PadCutoff), Start, Song.Pad);
        for (int K = 0; K < Song.BeatsPerBar; ++K)
        {
            const double At = Start + Beat * K;
            // The last beat of a bar moves off the chord's first step: {0, 3, 7} in four beats
            // plays 0, 0, 0 and 0 + 7 - 12 = -5. The size test keeps Chord[2] in range, so a chord
            // of one or two steps stays on its first.
            const int BassStep =
                Chord[0] + (K == Song.BeatsPerBar - 1 && Chord.size() > 2 ? Chord[2] - 12 : 0);
            const double BassHz = NoteHz(BassStep, Song.RootHz * 0.5);
            MixInto(Out, Tone(Beat * 1.2, BassHz, BassHz, EWave::Triangle, 0.01, Beat * 0.6), At, Song.Bass);
            // With ArpPerBeat at 0 this loop doesn't run, which also keeps the division by it
            // below from being reached.
            for (int A = 0; A < Song.ArpPerBeat; ++A)
            {
                // Cycles through the chord's steps plus one extra slot, and starts afresh in each
                // bar because K does.
                const int Index = (K * Song.ArpPerBeat + A) % static_cast<int>(Chord.size() + 1);
                // The extra slot is the first step an octave higher. {0, 3, 7} with two notes a
                // beat plays 24, 27, 31, 36 and repeats; in a bar of three beats the second round
                // stops after 27.
                const int Step = Index < static_cast<int>(Chord.size()) ? Chord[Index] + 24 : Chord[0] + 36;
                const double Hz = NoteHz(Step, Song.RootHz);
                MixInto(Out, Tone(Song.ArpDecay * 4.0, Hz, Hz, Song.ArpWave, 0.003, Song.ArpDecay),
                        At + Beat * A / Song.ArpPerBeat, Song.Arp);
            }
            if (Song.bDrums)
            {
                // Even beats get a low tone dropping from 120 to 45 Hz, odd beats a noise burst.
                // In a bar with an odd number of beats two low tones would meet at the bar line.
                if (K % 2 == 0)
                {
                    MixInto(Out, Tone(0.3, 120.0, 45.0, EWave::Sine, 0.001, 0.09), At, 0.9f);
                }
                else
                {
                    MixInto(Out, Noise(Rng, 0.2, 1800.0, 1200.0, 0.9f, 0.001, 0.05), At, 0.5f);
                }
                // A short, quiet noise on the half beat, whichever drum fell on the beat itself.
                MixInto(Out, Noise(Rng, 0.06, 7000.0, 7000.0, 1.2f, 0.001, 0.015), At + Beat * 0.5, 0.25f);
            }
        }
    }
    if (bLoop)
    {
        // Leaves exactly the length of the bars, so the beat stays even when the track repeats.
        FoldLoop(Out, Length);
    }
    else
    {
        // A track that doesn't loop keeps 1.5 s of ringing instead.
        Out.resize(Samples(Length + 1.5));
    }
    return Out;
}

// Wind, sea and hums: filtered noise under slow swells, closed into a loop.
FBuffer Ambience(FRng& Rng, double Seconds, double Hz, float Q, double SwellSeconds, float Depth)
{
    // One second more than asked, which CloseLoop uses up as its crossfade.
    FBuffer Out(Samples(Seconds + 1.0));
    FFilter Filter;
    const double Phase = Rng.Unit();
    for (size_t I = 0; I < Out.size(); ++I)
    {
        const double T = static_cast<double>(I) / Rate;
        // Between 0 and 1, from a random point in the cycle. SwellSeconds divides Seconds evenly
        // in the calls here (12 by 6, 4 and 3, and 10 by 5), so the swell is at the same point at
        // both ends of the loop. Keep that when changing either.
        const double Swell = 0.5 + 0.5 * std::sin(2.0 * Pi * (T / SwellSeconds + Phase));
        // The swell moves the pitch of the noise along with its level: a Hz of 900 wanders between
        // 630 and 1170.
        const double Centre = Hz * (0.7 + 0.6 * Swell);
        // Depth is how far the level dips: with 0.8 it moves between 0.2 and 1.
        Out[I] = Filter.BandPass(Rng.Signed(), Centre, Q) * static_cast<float>(1.0 - Depth + Depth * Swell);
    }
    CloseLoop(Out, Seconds);
    return Out;
}

// Detuned low sines that beat against each other; whole cycles fill the loop, so it has no seam.
FBuffer Hum(double Seconds, const std::vector<double>& Hz)
{
    FBuffer Out(Samples(Seconds), 0.f);
    for (double F : Hz)
    {
        // Rounds to the nearest frequency with a whole number of cycles in the loop. Over 8 s,
        // 55.6 Hz is 444.8 cycles, rounded to 445, which makes 55.625 Hz. Seconds should also be a
        // whole number of samples, or the ends would miss each other.
        const double Whole = std::round(F * Seconds) / Seconds;
        for (size_t I = 0; I < Out.size(); ++I)
        {
            // The sines are summed without scaling, so four of them can reach 4. A recipe that
            // mixes a hum with something else has to bring it down first.
            Out[I] += static_cast<float>(std::sin(2.0 * Pi * Whole * static_cast<double>(I) / Rate));
        }
    }
    return Out;
}

// Babble with a voice's pitch and pace: a buzz shaped by moving vowel formants, syllable by syllable.
FBuffer Voice(FRng& Rng, double Seconds, double PitchHz, double SyllableSeconds)
{
    static const double Formants[][2] = {{730, 1090}, {270, 2290}, {530, 1840}, {570, 840}, {440, 1020}};
    FBuffer Out(Samples(Seconds), 0.f);
    FFilter F1;
    FFilter F2;
    double Phase = 0.0;
    int Vowel = 0;
    for (size_t I = 0; I < Out.size(); ++I)
    {
        const double T = static_cast<double>(I) / Rate;
        const double InSyllable = std::fmod(T, SyllableSeconds) / SyllableSeconds;
        // A new vowel at the start of each syllable, the first included. The change falls where
        // Shape is near zero, so the jump in the filters isn't heard. SyllableSeconds must cover
        // at least one sample, or this divides by zero.
        if (I % Samples(SyllableSeconds) == 0)
        {
            Vowel = static_cast<int>(Rng.NextBits() % 5);
        }
        // The pitch starts at 1, is near 1.1 a quarter of the way in, dips to about 0.8 at three
        // quarters and ends at 0.9.
        const double Contour = 1.0 + 0.12 * std::sin(2.0 * Pi * T / Seconds) - 0.1 * T / Seconds;
        // Up to one percent of random drift per sample roughens the buzz. It also draws from the
        // generator for each sample, so a change of length changes the vowels picked after it in
        // the same recipe.
        Phase += PitchHz * Contour * (1.0 + 0.01 * Rng.Signed()) / Rate;
        const float Buzz = WaveAt(EWave::Saw, Phase);
        const float Shape = static_cast<float>(std::sin(Pi * InSyllable));
        // Two filters hear the same buzz, each tuned to one formant of the current vowel. They
        // keep their state across syllables, so one vowel slides into the next.
        const float A = F1.BandPass(Buzz, Formants[Vowel][0], 6.f);
        const float B = F2.BandPass(Buzz, Formants[Vowel][1], 8.f);
        // Squaring the half sine keeps it at zero on both edges of the syllable but stays low for
        // longer, which leaves small gaps between syllables.
        Out[I] = (A + 0.6f * B) * Shape * Shape;
    }
    return Out;
}

// One sound waiting to be rendered. The functions below only collect these; no samples are made
// until main calls Make.
struct FRecipe
{
    // Folder and name below the output folder, without an extension. It is also the seed of the
    // sound's randomness, so renaming a recipe that uses noise changes how it sounds.
    std::string Path;
    // Asks for ogg whatever the length, and for the lower of main's two peak levels.
    bool bOgg = false;
    // The buffer already meets itself end to start, so main must not trim or fade it.
    bool bLoop = false;
    // Runs after the function that added the recipe has returned, so lambdas have to capture local
    // values by copy. Random numbers must come from the generator passed in, or the result would
    // no longer follow from the path.
    std::function<FBuffer(FRng&)> Make;
};

// Writes the 44-byte header and the samples as 16-bit mono PCM, creating the folders on the way.
// Numbers are written in the machine's own byte order, and WAV wants little-endian, so this relies
// on a little-endian machine.
void WriteWav(const std::string& Path, const FBuffer& Sound)
{
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream File(Path, std::ios::binary);
    auto U32 = [&File](uint32_t V) { File.write(reinterpret_cast<const char*>(&V), 4); };
    auto U16 = [&File](uint16_t V) { File.write(reinterpret_cast<const char*>(&V), 2); };
    const uint32_t Bytes = static_cast<uint32_t>(Sound.size() * 2);
    File.write("RIFF", 4);
    // The RIFF size leaves out the first eight bytes of the file: 44 bytes of header less 8 is 36,
    // plus the samples.
    U32(36 + Bytes);
    File.write("WAVEfmt ", 8);
    // Length of the format block that follows. Its fields come in a fixed order: PCM as 1, one
    // channel, sample rate, bytes per second, bytes per sample frame, bits per sample.
    U32(16);
    U16(1);
    U16(1);
    U32(Rate);
    U32(Rate * 2);
    U16(2);
    U16(16);
    File.write("data", 4);
    U32(Bytes);
    for (float S : Sound)
    {
        // Clamped first because a value past full scale would wrap round to the opposite sign in
        // 16 bits. A sample of 0.85 becomes 27852. The cast to unsigned only passes the same bits
        // to U16.
        U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(S, -1.f, 1.f) * 32767.f))));
    }
}

// Variants of one sound: the same recipe a little higher or lower, with its own noise.
void AddVariants(std::vector<FRecipe>& Recipes, const std::string& Path, int Count,
                 const std::function<FBuffer(FRng&, double Shift)>& Make)
{
    for (int V = 0; V < Count; ++V)
    {
        // Spreads the variants 1.5 semitones apart around the original pitch. Four of them sit at
        // -2.25, -0.75, 0.75 and 2.25 semitones, factors of about 0.88 to 1.14; a single one would
        // get exactly 1.
        const double Shift = std::pow(2.0, (V - (Count - 1) * 0.5) * 1.5 / 12.0);
        char Name[16];
        // Numbered from 01. The number becomes part of the path and so of the seed, which gives
        // each variant noise of its own.
        std::snprintf(Name, sizeof(Name), "_%02d", V + 1);
        // Make and Shift are copied into the lambda, because both are gone by the time main
        // renders the recipe.
        Recipes.push_back({Path + Name, false, false, [Make, Shift](FRng& Rng) { return Make(Rng, Shift); }});
    }
}

// A one-shot whose format is left to its length: main lists it as wav, or as ogg when it runs
// longer than LongestWavSeconds.
void AddOne(std::vector<FRecipe>& Recipes, const std::string& Path, std::function<FBuffer(FRng&)> Make)
{
    Recipes.push_back({Path, false, false, std::move(Make)});
}

// For anything that should be ogg however short it is, which here means the loops, the music and
// the voices.
void AddMusic(std::vector<FRecipe>& Recipes, const std::string& Path, bool bLoop,
              std::function<FBuffer(FRng&)> Make)
{
    Recipes.push_back({Path, true, bLoop, std::move(Make)});
}

// Partials as multiples of a bell's base pitch. The leading 1 keeps the pitch given to Bell as the
// strongest partial, since Bell weights them by position. Changing a list changes each recipe that
// uses it.
const std::vector<double> BladeRatios = {1.0, 2.76, 5.40, 8.93};
const std::vector<double> GlassRatios = {1.0, 2.32, 4.25, 6.63, 9.38};
const std::vector<double> BellRatios = {1.0, 2.0, 2.4, 3.0, 4.2};

// In the recipes with variants S is the pitch factor from AddVariants. Where it multiplies the
// frequencies but not the durations, variants differ in pitch and keep their timing.
void PlayerSounds(std::vector<FRecipe>& R)
{
    AddVariants(R, "Player/player_footstep", 4,
                [](FRng& Rng, double S) { return Impact(Rng, 0.16, 90 * S, 900 * S, 0.9f); });
    AddOne(R, "Player/player_jump",
           [](FRng& Rng)
           {
               FBuffer Out = Whoosh(Rng, 0.22, 500, 1400);
               MixInto(Out, Tone(0.18, 220, 330, EWave::Sine, 0.005, 0.06), 0.0, 0.3f);
               return Out;
           });
    AddVariants(R, "Player/player_land", 2,
                [](FRng& Rng, double S) { return Impact(Rng, 0.3, 70 * S, 600 * S, 1.2f); });
    AddVariants(R, "Player/player_dash", 2,
                [](FRng& Rng, double S) { return Whoosh(Rng, 0.3, 2500 * S, 600 * S); });
    AddVariants(R, "Player/player_sword_swing", 4,
                [](FRng& Rng, double S) { return Whoosh(Rng, 0.24, 900 * S, 3800 * S); });
    AddVariants(R, "Player/player_sword_hit_shell", 3,
                [](FRng& Rng, double S)
                {
                    FBuffer Out = Impact(Rng, 0.35, 180 * S, 2500 * S, 1.0f);
                    MixInto(Out, Bell(0.35, 620 * S, BladeRatios, 0.08), 0.0, 0.6f);
                    return Out;
                });
    AddVariants(R, "Player/player_sword_hit_flesh", 3,
                [](FRng& Rng, double S) { return Impact(Rng, 0.3, 110 * S, 700 * S, 1.6f); });
    AddVariants(R, "Player/player_sword_hit_dummy", 2,
                [](FRng& Rng, double S)
                {
                    FBuffer Out = Impact(Rng, 0.25, 160 * S, 1200 * S, 0.8f);
                    MixInto(Out, Crackle(Rng, 0.2, 40, 3000, 0.1), 0.0, 0.4f);
                    return Out;
                });
    // A rising run of three, so a quick run of parries climbs.
    for (int V = 0; V < 3; ++V)
    {
        // Three separate recipes rather than variants, because the steps have to be four
        // semitones: 880, about 1109 and about 1397 Hz. V is captured by copy, so each keeps its
        // own step after the loop has moved on.
        AddOne(R, "Player/player_parry_perfect_0" + std::to_string(V + 1),
               [V](FRng& Rng)
               {
                   const double Hz = NoteHz(V * 4.0, 880.0);
                   FBuffer Out = Bell(0.9, Hz, BladeRatios, 0.25);
                   MixInto(Out, Impact(Rng, 0.12, 300, 5000, 0.5f), 0.0, 0.5f);
                   return Out;
               });
    }
    AddVariants(R, "Player/player_guard_block", 2,
                [](FRng& Rng, double S)
                {
                    FBuffer Out = Bell(0.4, 330 * S, BladeRatios, 0.09);
                    MixInto(Out, Impact(Rng, 0.2, 140 * S, 1800 * S, 0.8f), 0.0, 0.8f);
                    return Out;
                });
    AddVariants(R, "Player/player_hurt", 2,
                [](FRng& Rng, double S)
                {
                    FBuffer Out = Impact(Rng, 0.3, 90 * S, 500 * S, 1.4f);
                    MixInto(Out, Tone(0.3, 300 * S, 160 * S, EWave::Square, 0.01, 0.1), 0.0, 0.25f);
                    return Out;
                });
    AddOne(R, "Player/player_death",
           [](FRng& Rng)
           {
               // With a decay of 0.5 s this is still around 4 percent at 1.6 s, well above
               // TrimTail's limit, so the sound keeps its length and is listed as ogg.
               FBuffer Out = Tone(1.6, 330, 70, EWave::Saw, 0.02, 0.5);
               MixInto(Out, Noise(Rng, 1.6, 800, 120, 0.7f, 0.01, 0.6), 0.0, 0.8f);
               return Out;
           });
    AddOne(R, "Player/player_super_ready",
           [](FRng&) {
               return Melody({0, 7, 12}, 523.25, 0.07, EWave::Triangle, 0.2);
           });
    AddOne(R, "Player/player_super_raise",
           [](FRng& Rng)
           {
               // An attack of 0.6 s out of 0.9 makes both layers swell together and leaves little
               // time to fade; SoftEdges closes the end.
               FBuffer Out = Tone(0.9, 200, 900, EWave::Saw, 0.6, 0.2);
               MixInto(Out, Noise(Rng, 0.9, 400, 3000, 2.f, 0.6, 0.2), 0.0, 0.6f);
               return Out;
           });
    AddOne(R, "Player/player_super_strike",
           [](FRng& Rng)
           {
               FBuffer Out = Whoosh(Rng, 0.35, 5000, 700);
               MixInto(Out, Bell(0.6, 440, BladeRatios, 0.18), 0.05, 0.5f);
               return Out;
           });
    AddOne(R, "Player/player_super_shot",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(0.7, 1800, 120, EWave::Saw, 0.003, 0.2);
               MixInto(Out, Noise(Rng, 0.7, 6000, 400, 1.f, 0.003, 0.2), 0.0, 0.7f);
               return Out;
           });
    AddOne(R, "Player/player_super_hit",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 0.9, 60, 900, 1.5f);
               MixInto(Out, Bell(0.9, 220, BladeRatios, 0.3), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "Player/player_super_empty",
           [](FRng&) { return Tone(0.25, 220, 180, EWave::Square, 0.005, 0.07); });
    AddOne(R, "Player/player_wall_slide",
           [](FRng& Rng) { return Noise(Rng, 0.5, 1400, 1100, 1.5f, 0.05, 0.3); });
    AddOne(R, "Player/player_wall_jump",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 0.2, 120, 900, 0.7f);
               // Starts 0.03 s after the impact, so the push off the wall is heard before the air.
               MixInto(Out, Whoosh(Rng, 0.25, 700, 2200), 0.03, 0.8f);
               return Out;
           });
}

void RealitySounds(std::vector<FRecipe>& R)
{
    AddOne(R, "Reality/reality_cut_start",
           [](FRng& Rng)
           {
               FBuffer Out = Bell(0.5, 1320, GlassRatios, 0.12);
               MixInto(Out, Crackle(Rng, 0.4, 60, 4000, 0.2), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "Reality/reality_cut_whoosh", [](FRng& Rng) { return Whoosh(Rng, 0.7, 300, 4500); });
    AddOne(R, "Reality/reality_cut_commit",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 0.5, 80, 2000, 0.8f);
               MixInto(Out, Bell(0.6, 660, GlassRatios, 0.15), 0.0, 0.6f);
               return Out;
           });
    AddOne(R, "Reality/reality_cut_full",
           [](FRng& Rng)
           {
               FBuffer Out = Whoosh(Rng, 0.8, 300, 5000);
               // Placed at 0.6 s, after the whoosh has peaked at 0.32 s. It extends the buffer
               // from 0.8 to 1.2 s, which is still not over the limit for wav.
               MixInto(Out, Impact(Rng, 0.6, 70, 1500, 0.8f), 0.6, 0.9f);
               return Out;
           });
    AddOne(R, "Reality/reality_dream_shift",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(1.2, 220, 880, EWave::Sine, 0.5, 0.3);
               // Both tones rise fourfold in the same time, so the second stays a fifth above the
               // first all the way up.
               MixInto(Out, Tone(1.2, 330, 1320, EWave::Sine, 0.5, 0.3), 0.0, 0.5f);
               MixInto(Out, Noise(Rng, 1.2, 600, 6000, 3.f, 0.5, 0.3), 0.0, 0.4f);
               return Out;
           });
    AddOne(R, "Reality/reality_glint_triple",
           [](FRng&) {
               return Melody({0, 4, 7, 12}, 1046.5, 0.09, EWave::Sine, 0.25);
           });
    AddOne(R, "Reality/reality_glitch_tick",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(0.06, 2400, 1800, EWave::Square, 0.001, 0.015);
               MixInto(Out, Crackle(Rng, 0.08, 80, 6000, 0.05), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "Reality/reality_repair",
           [](FRng&) {
               return Melody({12, 7, 4, 0}, 523.25, 0.06, EWave::Triangle, 0.18);
           });
    AddOne(R, "Reality/reality_time_hold",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(1.0, 600, 150, EWave::Sine, 0.01, 0.5);
               MixInto(Out, Noise(Rng, 1.0, 3000, 300, 2.f, 0.01, 0.4), 0.0, 0.4f);
               return Out;
           });
}

void BossSounds(std::vector<FRecipe>& R)
{
    AddOne(R, "Boss/boss_axe_windup",
           [](FRng& Rng)
           {
               // The level climbs for 0.7 of the 0.9 s and then drops quickly, so the tension
               // peaks just before the end. The short version below has half of each time.
               FBuffer Out = Noise(Rng, 0.9, 200, 1600, 3.f, 0.7, 0.1);
               MixInto(Out, Tone(0.9, 90, 180, EWave::Saw, 0.7, 0.1), 0.0, 0.25f);
               return Out;
           });
    AddOne(R, "Boss/boss_axe_windup_short",
           [](FRng& Rng)
           {
               FBuffer Out = Noise(Rng, 0.45, 300, 1800, 3.f, 0.35, 0.06);
               MixInto(Out, Tone(0.45, 110, 200, EWave::Saw, 0.35, 0.06), 0.0, 0.25f);
               return Out;
           });
    AddOne(R, "Boss/boss_axe_swing", [](FRng& Rng) { return Whoosh(Rng, 0.45, 400, 2000); });
    AddOne(R, "Boss/boss_axe_slam",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 1.0, 45, 500, 1.2f);
               MixInto(Out, Noise(Rng, 1.0, 200, 80, 0.6f, 0.005, 0.4), 0.0, 0.8f);
               return Out;
           });
    AddOne(R, "Boss/boss_stagger",
           [](FRng&)
           {
               FBuffer Out = Bell(0.8, 247, BladeRatios, 0.25);
               MixInto(Out, Tone(0.8, 400, 200, EWave::Triangle, 0.01, 0.3), 0.0, 0.4f);
               return Out;
           });
    AddVariants(R, "Boss/boss_hurt", 2,
                [](FRng& Rng, double S)
                {
                    FBuffer Out = Impact(Rng, 0.4, 100 * S, 800 * S, 1.2f);
                    MixInto(Out, Tone(0.4, 260 * S, 180 * S, EWave::Saw, 0.01, 0.12), 0.0, 0.3f);
                    return Out;
                });
    AddOne(R, "Boss/boss_defeated",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(2.5, 220, 55, EWave::Saw, 0.02, 0.9);
               MixInto(Out, Noise(Rng, 2.5, 900, 100, 0.7f, 0.01, 1.0), 0.0, 0.7f);
               MixInto(Out, Bell(2.5, 110, BellRatios, 0.9), 0.0, 0.6f);
               return Out;
           });
    AddOne(R, "Boss/boss_phase_two",
           [](FRng& Rng)
           {
               FBuffer Out = Melody({0, 3, 6}, 196.0, 0.14, EWave::Saw, 0.35);
               MixInto(Out, Impact(Rng, 1.0, 50, 400, 1.f), 0.0, 0.8f);
               return Out;
           });
    AddOne(R, "Boss/boss_portrait_copies",
           [](FRng& Rng)
           {
               FBuffer Out;
               for (int K = 0; K < 4; ++K)
               {
                   // Four bells at 700, 790, 880 and 970 Hz, 0.08 s apart. Each lasts 0.5 s, so
                   // they pile up into a cluster; Out starts empty and grows with them.
                   MixInto(Out, Bell(0.5, 700 + 90 * K, GlassRatios, 0.12), 0.08 * K, 0.7f);
               }
               MixInto(Out, Whoosh(Rng, 0.6, 800, 3000), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "Boss/boss_dash", [](FRng& Rng) { return Whoosh(Rng, 0.5, 3000, 300); });
    AddOne(R, "Boss/boss_shield_block",
           [](FRng& Rng)
           {
               FBuffer Out = Bell(0.6, 196, BladeRatios, 0.2);
               MixInto(Out, Impact(Rng, 0.3, 120, 1500, 0.8f), 0.0, 0.7f);
               return Out;
           });
    AddOne(R, "Boss/boss_shockwave",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(1.2, 90, 30, EWave::Sine, 0.005, 0.5);
               MixInto(Out, Noise(Rng, 1.2, 1200, 100, 0.8f, 0.005, 0.4), 0.0, 0.8f);
               return Out;
           });
}

void MotifSounds(std::vector<FRecipe>& R)
{
    const double Notes[] = {0, 3, 7, 12};
    for (int N = 0; N < 3; ++N)
    {
        // The note's value is copied into the lambda, since the array is a local that no longer
        // exists when the recipe runs. The fourth note has its own recipe below, held longer and
        // with a softer fifth beneath it.
        AddOne(R, "Motif/motif_note_" + std::to_string(N + 1),
               [Note = Notes[N]](FRng&) { return Melody({Note}, 392.0, 0.1, EWave::Triangle, 0.5); });
    }
    AddOne(R, "Motif/motif_note_4_resolved",
           [](FRng&)
           {
               FBuffer Out = Melody({12}, 392.0, 0.1, EWave::Triangle, 0.8);
               MixInto(Out, Melody({7}, 392.0, 0.1, EWave::Sine, 0.8), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "Motif/motif_three_note",
           [](FRng&) {
               return Melody({0, 3, 7}, 392.0, 0.32, EWave::Triangle, 0.5);
           });
    AddOne(R, "Motif/motif_three_note_boss",
           [](FRng&) {
               // The same three steps as the cue above, an octave lower, slower and on a saw.
               return Melody({0, 3, 7}, 196.0, 0.45, EWave::Saw, 0.6);
           });
}

void WorldSounds(std::vector<FRecipe>& R)
{
    AddOne(R, "World/world_clock_tick",
           [](FRng& Rng)
           {
               FBuffer Out = Bell(0.12, 2200, {1.0, 2.9}, 0.02);
               MixInto(Out, Impact(Rng, 0.05, 800, 5000, 0.4f), 0.0, 0.4f);
               return Out;
           });
    AddOne(R, "World/world_wave_crash", [](FRng& Rng) { return Noise(Rng, 2.2, 500, 3000, 0.5f, 0.4, 0.7); });
    AddOne(R, "World/world_thunder",
           [](FRng& Rng)
           {
               FBuffer Out = Noise(Rng, 3.5, 300, 60, 0.6f, 0.02, 1.2);
               MixInto(Out, Crackle(Rng, 0.6, 40, 2500, 0.3), 0.0, 0.8f);
               return Out;
           });
    AddOne(R, "World/world_crab_creak",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(0.8, 140, 110, EWave::Saw, 0.1, 0.3);
               MixInto(Out, Crackle(Rng, 0.8, 30, 1200, 0.5), 0.0, 0.6f);
               return Out;
           });
    AddOne(R, "World/world_crab_step", [](FRng& Rng) { return Impact(Rng, 0.4, 50, 400, 1.1f); });
    AddOne(R, "World/world_exit_door_open",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(1.2, 180, 240, EWave::Saw, 0.1, 0.5);
               MixInto(Out, Noise(Rng, 1.2, 400, 900, 1.f, 0.1, 0.5), 0.0, 0.5f);
               // Two chimes from 0.4 s on. Each rings for 1.6 s and the second starts 0.4 s after
               // the first, so the sound ends at 2.4 s, twice as long as the door's own layers.
               MixInto(Out, Melody({0, 7}, 523.25, 0.4, EWave::Sine, 0.4), 0.4, 0.4f);
               return Out;
           });
    AddOne(R, "World/world_mirror_crack",
           [](FRng& Rng)
           {
               FBuffer Out = Crackle(Rng, 0.5, 50, 5000, 0.2);
               MixInto(Out, Bell(0.5, 1800, GlassRatios, 0.1), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "World/world_mirror_shatter",
           [](FRng& Rng)
           {
               FBuffer Out = Crackle(Rng, 1.2, 90, 6000, 0.5);
               for (int K = 0; K < 6; ++K)
               {
                   // Each piece gets a random pitch between 1400 and 1700 Hz. They start 0.1 s
                   // apart, the last at 0.5 s, and ring into one another.
                   MixInto(Out, Bell(0.8, 1400 + 300 * Rng.Unit(), GlassRatios, 0.15), 0.1 * K, 0.4f);
               }
               return Out;
           });
    AddMusic(R, "World/world_storm_sea_loop", true,
             [](FRng& Rng)
             {
                 FBuffer Out = Ambience(Rng, 12.0, 350, 0.6f, 6.0, 0.6f);
                 FBuffer Wind = Ambience(Rng, 12.0, 1400, 2.f, 4.0, 0.7f);
                 // Both layers are closed loops of the same 12 s, so their sum loops as well. A
                 // layer of another length, or one mixed in later than 0, would break the seam.
                 MixInto(Out, Wind, 0.0, 0.3f);
                 return Out;
             });
    AddMusic(R, "World/world_wind_loop", true,
             [](FRng& Rng) { return Ambience(Rng, 12.0, 900, 3.f, 3.0, 0.8f); });
    // Close pairs such as 55.0 and 55.6 Hz make the slow beating; after Hum's rounding these two
    // are 0.625 Hz apart.
    AddMusic(R, "World/world_void_hum_loop", true, [](FRng&) { return Hum(8.0, {55.0, 55.6, 82.4, 110.3}); });
}

void UISounds(std::vector<FRecipe>& R)
{
    AddOne(R, "UI/ui_menu_move", [](FRng&) { return Tone(0.07, 1200, 1250, EWave::Triangle, 0.002, 0.02); });
    AddOne(R, "UI/ui_menu_select", [](FRng&) { return Melody({0, 7}, 880.0, 0.05, EWave::Triangle, 0.08); });
    AddOne(R, "UI/ui_back", [](FRng&) { return Melody({7, 0}, 660.0, 0.05, EWave::Triangle, 0.08); });
    AddOne(R, "UI/ui_start_game",
           [](FRng& Rng)
           {
               FBuffer Out = Melody({0, 4, 7, 12}, 523.25, 0.08, EWave::Triangle, 0.3);
               MixInto(Out, Whoosh(Rng, 0.6, 400, 3000), 0.1, 0.3f);
               return Out;
           });
    // Pause and resume are the same two notes in opposite order, so changing one calls for
    // changing the other.
    AddOne(R, "UI/ui_pause", [](FRng&) { return Melody({12, 5}, 523.25, 0.07, EWave::Sine, 0.12); });
    AddOne(R, "UI/ui_resume", [](FRng&) { return Melody({5, 12}, 523.25, 0.07, EWave::Sine, 0.12); });
    AddOne(R, "UI/ui_error", [](FRng&) { return Tone(0.2, 180, 160, EWave::Square, 0.003, 0.08); });
    AddOne(R, "UI/ui_save_slot_select",
           [](FRng&) {
               return Melody({0, 5, 9}, 659.25, 0.05, EWave::Triangle, 0.12);
           });
    AddOne(R, "UI/ui_slot_dissolve",
           [](FRng& Rng)
           {
               FBuffer Out = Crackle(Rng, 1.0, 70, 3500, 0.6);
               MixInto(Out, Noise(Rng, 1.0, 4000, 800, 1.5f, 0.05, 0.4), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "UI/ui_contract_open",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(1.5, 55, 52, EWave::Saw, 0.3, 0.6);
               MixInto(Out, Bell(1.5, 233, BellRatios, 0.6), 0.1, 0.5f);
               MixInto(Out, Noise(Rng, 1.5, 300, 200, 1.f, 0.3, 0.6), 0.0, 0.4f);
               return Out;
           });
    AddOne(R, "UI/ui_contract_line", [](FRng& Rng) { return Impact(Rng, 0.05, 600, 4000, 0.6f); });
    AddOne(R, "UI/ui_contract_quit", [](FRng&) { return Melody({0, -5}, 330.0, 0.12, EWave::Saw, 0.2); });
    AddOne(R, "UI/ui_contract_refuse",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 0.4, 70, 1500, 1.f);
               MixInto(Out, Bell(0.5, 160, BladeRatios, 0.15), 0.0, 0.6f);
               return Out;
           });
    AddOne(R, "UI/ui_contract_renew",
           [](FRng&) {
               return Melody({0, 3, 7, 10}, 293.66, 0.1, EWave::Saw, 0.3);
           });
}

void BreakoutSounds(std::vector<FRecipe>& R)
{
    AddOne(R, "Breakout/breakout_crack",
           [](FRng& Rng)
           {
               FBuffer Out = Crackle(Rng, 0.9, 60, 4500, 0.4);
               MixInto(Out, Impact(Rng, 0.5, 60, 1500, 0.6f), 0.0, 0.7f);
               return Out;
           });
    // 12 clicks a second over 0.25 s makes three clicks, the first of which may come anywhere in
    // the first 0.21 s.
    AddOne(R, "Breakout/breakout_crack_single", [](FRng& Rng) { return Crackle(Rng, 0.25, 12, 5000, 0.1); });
    AddOne(R, "Breakout/breakout_shatter",
           [](FRng& Rng)
           {
               FBuffer Out = Crackle(Rng, 1.5, 100, 6000, 0.6);
               for (int K = 0; K < 8; ++K)
               {
                   // Eight bells between 1200 and 1800 Hz, 0.07 s apart. The last starts at 0.49 s
                   // and ends at 1.39 s, inside the 1.5 s of crackle.
                   MixInto(Out, Bell(0.9, 1200 + 600 * Rng.Unit(), GlassRatios, 0.2), 0.07 * K, 0.35f);
               }
               MixInto(Out, Impact(Rng, 0.8, 50, 800, 0.8f), 0.0, 0.8f);
               return Out;
           });
    AddOne(R, "Breakout/breakout_tear",
           [](FRng& Rng)
           {
               FBuffer Out = Noise(Rng, 1.4, 300, 2500, 1.2f, 0.2, 0.6);
               MixInto(Out, Crackle(Rng, 1.4, 50, 2000, 0.8), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "Breakout/breakout_constellation",
           [](FRng& Rng)
           {
               FBuffer Out;
               const double Steps[] = {0, 7, 12, 16, 19, 24};
               for (int K = 0; K < 6; ++K)
               {
                   // Six bells over two octaves, 523.25 to 2093 Hz, one each quarter of a second.
                   // They ring for 1.5 s, so the early ones still sound under the later ones and
                   // the whole chord builds up.
                   MixInto(Out, Bell(1.5, NoteHz(Steps[K], 523.25), BellRatios, 0.5), 0.25 * K, 0.5f);
               }
               MixInto(Out, Noise(Rng, 2.5, 5000, 7000, 4.f, 0.8, 0.8), 0.0, 0.2f);
               return Out;
           });
    AddOne(R, "Breakout/breakout_crab_reveal",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 2.0, 40, 300, 1.f);
               MixInto(Out, Tone(2.0, 55, 41, EWave::Saw, 0.2, 0.8), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "Breakout/breakout_dissolve",
           [](FRng& Rng)
           {
               FBuffer Out = Noise(Rng, 2.0, 5000, 300, 1.f, 0.1, 0.9);
               MixInto(Out, Crackle(Rng, 2.0, 40, 3000, 1.0), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "Breakout/breakout_fog_in",
           [](FRng& Rng) { return Noise(Rng, 2.0, 200, 900, 0.8f, 1.0, 0.6); });
    AddOne(R, "Breakout/breakout_shards_assemble",
           [](FRng& Rng)
           {
               FBuffer Out;
               for (int K = 0; K < 10; ++K)
               {
                   // Ten short bells climb in even steps of 100 Hz, from 900 to 1800, while the
                   // whoosh below falls.
                   MixInto(Out, Bell(0.4, 900 + 100 * K, GlassRatios, 0.08), 0.06 * K, 0.5f);
               }
               MixInto(Out, Whoosh(Rng, 0.8, 3000, 600), 0.0, 0.4f);
               return Out;
           });
    AddOne(R, "Breakout/breakout_shard_lock",
           [](FRng& Rng)
           {
               FBuffer Out = Bell(0.5, 1760, GlassRatios, 0.1);
               MixInto(Out, Impact(Rng, 0.15, 400, 5000, 0.5f), 0.0, 0.6f);
               return Out;
           });
    AddOne(R, "Breakout/breakout_fog_part",
           [](FRng& Rng) { return Noise(Rng, 1.8, 1200, 250, 0.8f, 0.3, 0.7); });
    // Five stars, five notes up a pentatonic scale, played in order.
    const double Star[] = {0, 2, 4, 7, 9};
    for (int K = 0; K < 5; ++K)
    {
        AddOne(R, "Breakout/breakout_star_0" + std::to_string(K + 1),
               [Note = Star[K]](FRng&) { return Bell(1.2, NoteHz(Note, 880.0), BellRatios, 0.35); });
    }
    AddMusic(R, "Breakout/breakout_space_loop", true,
             [](FRng& Rng)
             {
                 FBuffer Out = Hum(10.0, {220.0, 220.5, 329.6, 440.4, 659.0});
                 // Five summed sines can reach 5, which would bury the noise mixed in next. Fixing
                 // the hum's peak at 0.4 first sets the balance; main's own scaling then moves
                 // both together.
                 Normalize(Out, 0.4f);
                 MixInto(Out, Ambience(Rng, 10.0, 5000, 4.f, 5.0, 0.5f), 0.0, 0.3f);
                 return Out;
             });
    // The first part of the path names the folder, so these land beside the Breakout sounds in a
    // folder of their own.
    AddOne(R, "Assemble/assemble_fog_in",
           [](FRng& Rng) { return Noise(Rng, 1.5, 180, 700, 0.8f, 0.8, 0.5); });
    AddOne(R, "Assemble/assemble_shards_in",
           [](FRng& Rng)
           {
               FBuffer Out;
               for (int K = 0; K < 6; ++K)
               {
                   MixInto(Out, Bell(0.4, 1100 + 150 * K, GlassRatios, 0.08), 0.05 * K, 0.5f);
               }
               MixInto(Out, Whoosh(Rng, 0.5, 600, 3000), 0.0, 0.4f);
               return Out;
           });
}

void StorySounds(std::vector<FRecipe>& R)
{
    AddOne(R, "Ending/ending_break",
           [](FRng& Rng)
           {
               FBuffer Out = Crackle(Rng, 1.2, 80, 5000, 0.5);
               MixInto(Out, Impact(Rng, 1.0, 45, 700, 1.f), 0.0, 0.9f);
               return Out;
           });
    AddOne(R, "Ending/ending_crab_pop",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(0.25, 300, 900, EWave::Sine, 0.003, 0.08);
               MixInto(Out, Impact(Rng, 0.2, 200, 2000, 0.5f), 0.0, 0.5f);
               return Out;
           });
    AddOne(R, "Credits/credits_word_appear", [](FRng&) { return Bell(0.6, 784.0, BellRatios, 0.2); });
    AddOne(R, "Credits/credits_word_cut",
           [](FRng& Rng)
           {
               FBuffer Out = Whoosh(Rng, 0.25, 1200, 4500);
               // The impact comes in at 0.15 s, just past the whoosh's peak at 0.1 s, so the cut
               // is heard swinging before it lands.
               MixInto(Out, Impact(Rng, 0.3, 150, 2500, 0.8f), 0.15, 0.8f);
               return Out;
           });
    AddOne(R, "Credits/credits_word_pieces_land", [](FRng& Rng) { return Crackle(Rng, 0.6, 30, 1500, 0.3); });
    AddOne(R, "Crab/crab_small_die",
           [](FRng& Rng)
           {
               FBuffer Out = Crackle(Rng, 0.4, 50, 2500, 0.2);
               MixInto(Out, Tone(0.3, 600, 200, EWave::Square, 0.003, 0.08), 0.0, 0.3f);
               return Out;
           });
    // A decay of 1 s over half a second keeps the last clicks at about two thirds of the first
    // ones' level, so it reads as steady movement rather than one crack dying away.
    AddOne(R, "Crab/crab_small_skitter", [](FRng& Rng) { return Crackle(Rng, 0.5, 40, 3500, 1.0); });
    AddOne(R, "Crab/crab_small_snap",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 0.12, 500, 4000, 0.8f);
               MixInto(Out, Bell(0.15, 1500, {1.0, 2.7}, 0.03), 0.0, 0.4f);
               return Out;
           });
    // The dream's crabs and props: small, dry and close, a little brighter than the boss's arena.
    AddOne(R, "Dream/dream_crab_clank",
           [](FRng& Rng)
           {
               FBuffer Out = Bell(0.35, 1320, {1.0, 2.4, 3.9}, 0.06);
               MixInto(Out, Impact(Rng, 0.1, 300, 5000, 0.6f), 0.0, 0.6f);
               return Out;
           });
    AddOne(R, "Dream/dream_crab_hit", [](FRng& Rng) { return Impact(Rng, 0.18, 220, 3200, 0.9f); });
    AddOne(R, "Dream/dream_crab_defeat",
           [](FRng& Rng)
           {
               FBuffer Out = Tone(0.45, 520, 140, EWave::Square, 0.004, 0.2);
               MixInto(Out, Crackle(Rng, 0.4, 45, 2200, 0.25), 0.05, 0.5f);
               return Out;
           });
    AddOne(R, "Dream/dream_crab_alert", [](FRng&) { return Tone(0.16, 700, 1100, EWave::Square, 0.003, 0.06); });
    AddOne(R, "Dream/dream_crab_windup", [](FRng& Rng) { return Crackle(Rng, 0.5, 30, 2800, 0.6); });
    AddOne(R, "Dream/dream_crab_swipe", [](FRng& Rng) { return Whoosh(Rng, 0.22, 900, 3800); });
    AddOne(R, "Dream/dream_crab_pinch",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 0.1, 600, 4500, 0.8f);
               MixInto(Out, Bell(0.12, 1800, {1.0, 2.7}, 0.03), 0.02, 0.4f);
               return Out;
           });
    AddOne(R, "Dream/dream_crab_stunned",
           [](FRng&)
           {
               FBuffer Out = Bell(0.7, 988, BellRatios, 0.25);
               // A second, slightly higher bell 0.12 s later overlaps the first, and the two ring
               // on together.
               MixInto(Out, Bell(0.6, 1175, BellRatios, 0.2), 0.12, 0.7f);
               return Out;
           });
    AddOne(R, "Dream/dream_charger_windup", [](FRng& Rng) { return Noise(Rng, 0.55, 90, 500, 0.9f, 0.4, 0.05); });
    AddOne(R, "Dream/dream_charger_dash",
           [](FRng& Rng)
           {
               FBuffer Out = Whoosh(Rng, 0.4, 300, 2200);
               MixInto(Out, Crackle(Rng, 0.4, 60, 1800, 0.5), 0.0, 0.6f);
               return Out;
           });
    AddOne(R, "Dream/dream_charger_brake", [](FRng& Rng) { return Impact(Rng, 0.35, 90, 1400, 0.7f); });
    AddOne(R, "Dream/dream_boulder_break",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 0.7, 60, 1800, 1.0f);
               MixInto(Out, Crackle(Rng, 0.8, 50, 1600, 0.4), 0.08, 0.8f);
               return Out;
           });
    AddOne(R, "Dream/dream_rock_shake", [](FRng& Rng) { return Crackle(Rng, 0.35, 70, 1200, 0.8); });
    AddOne(R, "Dream/dream_rock_hit", [](FRng& Rng) { return Impact(Rng, 0.3, 110, 2400, 0.9f); });
    AddOne(R, "Dream/dream_rock_shatter",
           [](FRng& Rng)
           {
               FBuffer Out = Impact(Rng, 0.25, 140, 2600, 0.8f);
               MixInto(Out, Crackle(Rng, 0.5, 80, 2000, 0.3), 0.03, 0.7f);
               return Out;
           });
    // 160 clicks a second, 40 in all, fall so close together that they merge into a crunch; the
    // other crackles here are sparser.
    AddOne(R, "Dream/dream_shells_crunch", [](FRng& Rng) { return Crackle(Rng, 0.25, 160, 4200, 0.2); });
    AddOne(R, "Dream/dream_leafcrab_wake", [](FRng& Rng) { return Noise(Rng, 1.0, 800, 5000, 0.6f, 0.3, 0.5); });
    AddOne(R, "Dream/dream_leafcrab_windup", [](FRng& Rng) { return Noise(Rng, 0.9, 400, 3000, 0.7f, 0.7, 0.1); });
    AddOne(R, "Dream/dream_leafcrab_swing", [](FRng& Rng) { return Whoosh(Rng, 0.25, 600, 4200); });
    AddOne(R, "Dream/dream_leafcrab_burst",
           [](FRng& Rng)
           {
               FBuffer Out = Noise(Rng, 0.9, 1200, 7000, 1.0f, 0.01, 0.7);
               MixInto(Out, Crackle(Rng, 0.8, 90, 3000, 0.3), 0.0, 0.7f);
               return Out;
           });
    AddOne(R, "Dream/dream_leafcrab_shed", [](FRng& Rng) { return Crackle(Rng, 0.45, 70, 2600, 0.4); });
    AddOne(R, "Arena/arena_claw_lift", [](FRng& Rng) { return Noise(Rng, 0.8, 200, 900, 1.f, 0.3, 0.3); });
    AddOne(R, "Arena/arena_claw_mark", [](FRng&) { return Tone(0.6, 440, 440, EWave::Square, 0.01, 0.2); });
    AddOne(R, "Arena/arena_claw_rise",
           [](FRng& Rng)
           {
               FBuffer Out = Noise(Rng, 1.0, 150, 700, 0.8f, 0.6, 0.3);
               MixInto(Out, Crackle(Rng, 1.0, 20, 900, 1.0), 0.0, 0.4f);
               return Out;
           });
    AddOne(R, "Arena/arena_claw_slam", [](FRng& Rng) { return Impact(Rng, 0.9, 45, 600, 1.3f); });
    AddOne(R, "Arena/arena_claw_strike",
           [](FRng& Rng)
           {
               FBuffer Out = Whoosh(Rng, 0.3, 600, 2500);
               // The whoosh peaks at 0.12 s and the impact follows at 0.2 s, stretching the sound
               // to 0.7 s.
               MixInto(Out, Impact(Rng, 0.5, 70, 1200, 1.f), 0.2, 0.9f);
               return Out;
           });
    AddOne(R, "Arena/arena_wave_crash", [](FRng& Rng) { return Noise(Rng, 2.5, 600, 2500, 0.5f, 0.1, 0.9); });
    AddOne(R, "Arena/arena_wave_recede",
           [](FRng& Rng) { return Noise(Rng, 2.0, 2000, 300, 0.6f, 0.2, 0.7); });
    // The rise swells for 1.5 of its 2 s, where the crash above peaks after 0.1 s and then recedes
    // slowly.
    AddOne(R, "Arena/arena_wave_rise", [](FRng& Rng) { return Noise(Rng, 2.0, 200, 1500, 0.6f, 1.5, 0.3); });
}

// The Dream's own sounds: soft and harmonic, where the Void's are cracked and inharmonic.
void DreamSounds(std::vector<FRecipe>& R)
{
    // Made whole again: a fifth rising, on plain harmonics so it reads warm rather than glassy.
    AddOne(R, "Dream/dream_heal_pickup",
           [](FRng&)
           {
               const std::vector<double> Warm = {1.0, 2.0, 3.0};
               FBuffer Out = Bell(0.75, 523.25, Warm, 0.22);
               // Starts 0.1 s late and is 0.1 s shorter, so both bells end together at 0.75 s.
               MixInto(Out, Bell(0.65, 783.99, Warm, 0.3), 0.1, 0.9f);
               return Out;
           });
}

void VoidSounds(std::vector<FRecipe>& R)
{
    // The mother's fork on her plate: a bright tick of steel, then the porcelain's short ring, one of
    // three notes rising in turn.
    const double ForkNotes[3] = {1318.5, 1568.0, 1760.0};
    for (int Note = 0; Note < 3; ++Note)
    {
        const double Hz = ForkNotes[Note];
        // Hz is copied into each lambda, so the three recipes differ only in pitch and in the
        // noise that their own paths seed.
        AddOne(R, "Void/fork_dish_tap_note" + std::to_string(Note + 1),
               [Hz](FRng& Rng)
               {
                   const std::vector<double> Porcelain = {1.0, 2.32, 4.25, 6.63};
                   FBuffer Out = Bell(0.5, Hz, Porcelain, 0.16);
                   MixInto(Out, Noise(Rng, 0.03, 7000, 5000, 2.f, 0.0005, 0.006), 0.0, 0.5f);
                   return Out;
               });
    }
    AddOne(R, "Void/void_candle_out", [](FRng& Rng) { return Noise(Rng, 0.5, 1500, 400, 1.f, 0.01, 0.15); });
    AddOne(R, "Void/void_crack",
           [](FRng& Rng)
           {
               FBuffer Out = Crackle(Rng, 0.7, 60, 4000, 0.3);
               MixInto(Out, Bell(0.6, 1500, GlassRatios, 0.12), 0.0, 0.4f);
               return Out;
           });
    AddOne(R, "Void/void_lantern_light",
           [](FRng& Rng)
           {
               FBuffer Out = Noise(Rng, 0.6, 600, 2500, 1.f, 0.05, 0.2);
               MixInto(Out, Bell(0.6, 988, BellRatios, 0.2), 0.05, 0.4f);
               return Out;
           });
    // What sets one material's hit apart from another's; the recipe in the loop below is shared by
    // the whole table.
    struct FMaterialHit
    {
        const char* Name;
        double ThumpHz;
        double NoiseHz;
        // Zero means that the material doesn't ring and Ring is not read.
        double BellHz;
        // The bell's decay in seconds, so a value above zero is needed wherever BellHz is set.
        double Ring;
    };
    const FMaterialHit Hits[] = {
        {"break", 90, 1200, 0, 0},         {"ceramic", 300, 3500, 1700, 0.1}, {"cloth", 120, 500, 0, 0},
        {"glass", 400, 6000, 2100, 0.15},  {"metal", 200, 2500, 520, 0.3},    {"paper", 300, 4000, 0, 0},
        {"shatter", 120, 5000, 1900, 0.2}, {"slice", 500, 4500, 0, 0},        {"stone", 70, 900, 0, 0},
        {"wood", 160, 1500, 400, 0.05},
    };
    for (const FMaterialHit& Hit : Hits)
    {
        // The table row is copied into the lambda because the array is gone when the recipe runs.
        // Name points to a string literal, so the copied pointer stays valid.
        AddOne(R, std::string("Void/void_hit_") + Hit.Name,
               [Hit](FRng& Rng)
               {
                   FBuffer Out = Impact(Rng, 0.4, Hit.ThumpHz, Hit.NoiseHz, 1.f);
                   if (Hit.BellHz > 0)
                   {
                       // The bell is rendered for 0.6 s against the impact's 0.4 s, so ringing
                       // materials give longer sounds than dull ones.
                       MixInto(Out, Bell(0.6, Hit.BellHz, GlassRatios, Hit.Ring), 0.0, 0.5f);
                   }
                   return Out;
               });
    }
    AddOne(R, "Void/void_hit_reform",
           [](FRng& Rng)
           {
               // An attack of 0.8 s in a sound of 1 s makes the noise and the tone grow towards
               // the end, the reverse of a hit.
               FBuffer Out = Noise(Rng, 1.0, 300, 2500, 2.f, 0.8, 0.1);
               MixInto(Out, Tone(1.0, 200, 800, EWave::Sine, 0.8, 0.1), 0.0, 0.3f);
               return Out;
           });
    AddOne(R, "Void/void_hit_reform_lock", [](FRng&) { return Bell(0.5, 1318.5, BellRatios, 0.15); });
}

// Most tracks fill in an FSong and render it as a loop; fields not set keep the defaults of FSong.
// The two scores at the end are placed by hand on a timeline in seconds instead.
void MusicTracks(std::vector<FRecipe>& R)
{
    AddMusic(R, "Music/music_title_loop", true,
             [](FRng& Rng)
             {
                 FSong Song;
                 Song.Bpm = 72;
                 Song.RootHz = 110.0;
                 Song.Chords = {{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5},
                                {0, 3, 7}, {-4, 0, 3}, {-7, -3, 0},  {-5, -1, 2}};
                 Song.ArpPerBeat = 2;
                 return RenderSong(Rng, Song, true);
             });
    AddMusic(R, "Music/music_void_loop", true,
             [](FRng& Rng)
             {
                 FSong Song;
                 Song.Bpm = 56;
                 Song.RootHz = 73.42;
                 Song.Chords = {{0, 3, 7}, {1, 5, 8}, {0, 3, 7}, {-2, 1, 5}};
                 Song.ArpPerBeat = 1;
                 Song.Arp = 0.25f;
                 Song.ArpWave = EWave::Sine;
                 // Arpeggio notes ring for 2.4 s while a beat at this tempo lasts 1.07 s, so they
                 // overlap into a slow wash. FoldLoop carries the last ones over to the start.
                 Song.ArpDecay = 0.6;
                 Song.PadCutoff = 500.0;
                 return RenderSong(Rng, Song, true);
             });
    AddMusic(R, "Music/music_dining_loop", true,
             [](FRng& Rng)
             {
                 FSong Song;
                 Song.Bpm = 132;
                 // Three beats a bar: eight chords make 24 beats of 0.455 s, a loop of about 10.9
                 // s.
                 Song.BeatsPerBar = 3;
                 Song.RootHz = 130.81;
                 Song.Chords = {{0, 4, 7}, {0, 4, 7},   {5, 9, 12}, {7, 11, 14},
                                {0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}};
                 Song.ArpPerBeat = 2;
                 Song.ArpWave = EWave::Sine;
                 Song.ArpDecay = 0.35;
                 Song.Pad = 0.25f;
                 return RenderSong(Rng, Song, true);
             });
    AddMusic(R, "Music/music_tutorial_loop", true,
             [](FRng& Rng)
             {
                 FSong Song;
                 Song.Bpm = 96;
                 Song.RootHz = 146.83;
                 Song.Chords = {{0, 4, 7}, {5, 9, 12}, {-3, 0, 4}, {7, 11, 14}};
                 Song.ArpPerBeat = 2;
                 return RenderSong(Rng, Song, true);
             });
    AddMusic(R, "Music/music_boss_p1_loop", true,
             [](FRng& Rng)
             {
                 FSong Song;
                 Song.Bpm = 124;
                 Song.RootHz = 98.0;
                 Song.Chords = {{0, 3, 7}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5},
                                {0, 3, 7}, {0, 3, 7}, {1, 5, 8},  {-1, 2, 7}};
                 // Four notes a beat at 124 beats a minute are 0.12 s apart, so the decay of 0.1 s
                 // keeps them separate.
                 Song.ArpPerBeat = 4;
                 Song.ArpWave = EWave::Saw;
                 Song.ArpDecay = 0.1;
                 Song.bDrums = true;
                 Song.PadCutoff = 1400.0;
                 return RenderSong(Rng, Song, true);
             });
    AddMusic(R, "Music/music_boss_p2_loop", true,
             [](FRng& Rng)
             {
                 FSong Song;
                 Song.Bpm = 136;
                 // One semitone above the root of the first boss track, with a faster tempo and a
                 // brighter pad.
                 Song.RootHz = 103.83;
                 Song.Chords = {{0, 3, 7}, {1, 4, 8}, {0, 3, 7},  {-1, 3, 6},
                                {0, 3, 7}, {1, 4, 8}, {3, 7, 10}, {-1, 2, 7}};
                 Song.ArpPerBeat = 4;
                 Song.ArpWave = EWave::Square;
                 Song.ArpDecay = 0.08;
                 Song.bDrums = true;
                 Song.PadCutoff = 2000.0;
                 return RenderSong(Rng, Song, true);
             });
    AddMusic(R, "Music/music_credits_loop", true,
             [](FRng& Rng)
             {
                 FSong Song;
                 Song.Bpm = 84;
                 Song.RootHz = 116.54;
                 Song.Chords = {{0, 4, 7}, {-3, 0, 4},  {5, 9, 12}, {7, 11, 14},
                                {0, 4, 7}, {-5, -1, 2}, {5, 9, 12}, {7, 11, 14}};
                 Song.ArpPerBeat = 2;
                 Song.ArpWave = EWave::Sine;
                 return RenderSong(Rng, Song, true);
             });
    AddMusic(R, "Music/music_death_screen_loop", true,
             [](FRng& Rng)
             {
                 FSong Song;
                 Song.Bpm = 60;
                 Song.RootHz = 65.41;
                 Song.Chords = {{0, 3, 7}, {-4, -1, 3}};
                 // No arpeggio, so its wave, decay and level aren't used; only the pad and the
                 // bass sound, over two bars of 4 s.
                 Song.ArpPerBeat = 0;
                 Song.Bass = 0.6f;
                 Song.PadCutoff = 400.0;
                 return RenderSong(Rng, Song, true);
             });
    // The false victory: a warm, hollow fanfare (square brass over a soft pad) cut dead at 9.38 s,
    // silence, three music-box notes at 10.34, 11.1 and 12.1 s, then a spring that snaps at 13.25 s
    // and a crash that peaks at 14.1 s. The table's marks name these times.
    AddMusic(
        R, "Music/music_false_victory", false,
        [](FRng& Rng)
        {
            FBuffer Out;
            const std::vector<std::vector<int>> Chords = {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7}};
            for (size_t C = 0; C < Chords.size(); ++C)
            {
                // Chords start at 0.1, 2.4, 4.7 and 7.0 s. The last is held until 9.2 s and then
                // fades past the cut.
                MixInto(Out, Pad(Rng, 2.2, Chords[C], 130.81, 900.0), 0.1 + 2.3 * static_cast<double>(C),
                        0.55f);
            }
            MixInto(Out, Melody({0, 4, 7, 12, 7, 12, 16}, 261.63, 0.32, EWave::Square, 0.22), 0.1, 0.22f);
            MixInto(Out, Melody({12, 11, 12, 14, 16, 14, 12}, 261.63, 0.5, EWave::Triangle, 0.35), 2.5,
                    0.35f);
            MixInto(Out, Melody({17, 16, 14, 12, 11, 12}, 261.63, 0.55, EWave::Square, 0.3), 5.0, 0.2f);
            // This and the tone an octave below run from 7.2 to 9.4 s, so they are still sounding
            // when the cut comes at 9.38 s.
            MixInto(Out, Tone(2.2, 523.25, 523.25, EWave::Square, 0.05, 1.4), 7.2, 0.16f);
            MixInto(Out, Tone(2.2, 261.63, 261.63, EWave::Triangle, 0.05, 1.6), 7.2, 0.3f);
            // The cut: a few milliseconds of fade, then nothing.
            const size_t Cut = Samples(9.38);
            // Everything before this line gets cut; whatever should be heard after 9.38 s has to
            // be mixed in later.
            Out.resize(Cut, 0.f);
            const size_t Fade = Samples(0.012);
            for (size_t I = 0; I < Fade; ++I)
            {
                // Counts back from the last sample, which becomes 0, over 264 samples.
                Out[Cut - 1 - I] *= static_cast<float>(I) / static_cast<float>(Fade);
            }
            // Each pair is a start time in seconds and semitones above 130.81 Hz, giving about
            // 784, 659 and 523 Hz. MixInto fills the gap from the cut to the first note with
            // silence.
            const double Notes[3][2] = {{10.34, 31}, {11.1, 28}, {12.1, 24}};
            for (const auto& Note : Notes)
            {
                MixInto(Out, Bell(2.0, NoteHz(Note[1], 130.81), {1.0, 2.0, 3.01, 5.43}, 0.45), Note[0],
                        0.45f);
            }
            MixInto(Out, Tone(0.9, 1900, 70, EWave::Triangle, 0.001, 0.25), 13.25, 0.5f);
            MixInto(Out, Crackle(Rng, 0.85, 40, 3500, 0.6), 13.25, 0.5f);
            // The attack of 0.85 s from 13.25 s brings the noise to its peak at 14.1 s, the moment
            // the impact strikes. Move one and the other has to follow.
            MixInto(Out, Noise(Rng, 2.2, 800, 5000, 0.7f, 0.85, 0.45), 13.25, 0.7f);
            MixInto(Out, Impact(Rng, 1.6, 45, 2500, 1.f), 14.1, 1.f);
            // Pads the buffer to 16 s. The last layer ends at 15.7 s, and as this isn't a loop,
            // TrimTail later drops the silent end again.
            Out.resize(Samples(16.0), 0.f);
            return Out;
        });
    // The breakout's score: the crack at 0.4 s, the tear at 3.7 s, the stars from 6.3 s, the crab's
    // arrival at 8.7 s (the "Crab" mark), the dissolve at 14.7 s and black by 17 s.
    AddMusic(R, "Music/music_breakout", false,
             [](FRng& Rng)
             {
                 FBuffer Out(Samples(17.5), 0.f);
                 MixInto(Out, Noise(Rng, 3.5, 80, 300, 0.7f, 0.4, 1.5), 0.2, 0.6f);
                 // Swells from 0.3 s for 3 s and ends at 3.7 s, exactly where the impact on the
                 // next line begins.
                 MixInto(Out, Tone(3.4, 110, 220, EWave::Saw, 3.0, 0.3), 0.3, 0.25f);
                 MixInto(Out, Impact(Rng, 1.5, 60, 2000, 0.8f), 3.7, 0.8f);
                 // Six notes 0.4 s apart, the last at 8.3 s; they are still ringing when the
                 // impact comes at 8.7 s.
                 MixInto(Out, Melody({0, 4, 7, 11, 14, 18}, 587.33, 0.4, EWave::Sine, 0.5), 6.3, 0.4f);
                 MixInto(Out, Impact(Rng, 3.0, 35, 300, 1.2f), 8.7, 1.f);
                 // Lasts 6 s from 8.7 s, so it stops at 14.7 s just as the falling noise takes
                 // over.
                 MixInto(Out, Tone(6.0, 55, 58, EWave::Saw, 1.0, 2.5), 8.7, 0.35f);
                 MixInto(Out, Noise(Rng, 2.5, 4000, 200, 0.8f, 0.2, 1.0), 14.7, 0.5f);
                 Out.resize(Samples(17.5));
                 return Out;
             });
}

void VoiceSounds(std::vector<FRecipe>& R)
{
    // The recordings the game names so far: (line, take).
    const std::pair<const char*, int> Lines[] = {
        {"boss_wave", 0},      {"boss_wave", 1},    {"boss_low", 3},     {"boss_falsevictory", 0},
        {"mother_passing", 2}, {"child_mirror", 0}, {"child_mirror", 1}, {"child_mirror", 2}};
    for (const auto& [Line, Take] : Lines)
    {
        // Line and take together make the file name, so each pair in the table must be unique or
        // one file would overwrite another.
        const std::string Suffix = std::string(Line) + "_" + std::to_string(Take);
        // Each recording is made twice, here higher and quicker, below lower and slower. The
        // lambdas capture nothing: the takes differ because their paths seed different generators,
        // which pick the length (1.4 to 2 s here) and the vowels.
        AddMusic(R, "VoiceTurbo/vo_turbo_" + Suffix, false,
                 [](FRng& Rng) { return Voice(Rng, 1.4 + 0.6 * Rng.Unit(), 210.0, 0.14); });
        AddMusic(R, "VoiceBase/vo_base_" + Suffix, false,
                 [](FRng& Rng) { return Voice(Rng, 1.6 + 0.6 * Rng.Unit(), 115.0, 0.19); });
    }
}
} // namespace

int main(int Argc, char** Argv)
{
    // Both arguments are required; a wrong count ends with exit code 2 before anything is written.
    if (Argc != 3)
    {
        std::fprintf(stderr, "usage: %s <output folder> <list file>\n", Argv[0]);
        return 2;
    }
    std::vector<FRecipe> Recipes;
    // The order of these calls sets the order of the lines in the list file and has no effect on
    // the samples.
    PlayerSounds(Recipes);
    RealitySounds(Recipes);
    BossSounds(Recipes);
    MotifSounds(Recipes);
    WorldSounds(Recipes);
    UISounds(Recipes);
    BreakoutSounds(Recipes);
    StorySounds(Recipes);
    DreamSounds(Recipes);
    VoidSounds(Recipes);
    MusicTracks(Recipes);
    VoiceSounds(Recipes);

    // Opening the stream creates or empties the list file but not its folder, which has to exist
    // already.
    std::ofstream List(Argv[2]);
    for (const FRecipe& Recipe : Recipes)
    {
        // A fresh generator per recipe, seeded by its path alone, so no sound depends on those
        // rendered before it.
        FRng Rng(HashOf(Recipe.Path));
        FBuffer Sound = Recipe.Make(Rng);
        // Goes by the recipe's own flag, not by the final format: a one-shot listed as ogg only
        // for its length still gets the 0.85 peak.
        Normalize(Sound, Recipe.bOgg ? 0.7f : 0.85f);
        // Loops skip both steps: trimming would change their length and a fade at the ends would
        // be heard as a dip at each repeat.
        if (!Recipe.bLoop)
        {
            // Trimming comes before the fade, as it would otherwise cut into the faded end and
            // bring back the click. It also comes before the length test, so a silent tail doesn't
            // count towards the limit.
            TrimTail(Sound);
            SoftEdges(Sound);
        }
        // Long one-shots are compressed too; short ones stay WAV, quick to decode.
        const bool bOgg = Recipe.bOgg || Sound.size() > Samples(LongestWavSeconds);
        // The file is a WAV in either case; the format in the list only says what it should
        // become.
        WriteWav(std::string(Argv[1]) + "/" + Recipe.Path + ".wav", Sound);
        List << Recipe.Path << (bOgg ? " ogg " : " wav ") << (Recipe.bLoop ? "loop" : "once") << "\n";
    }
    std::printf("%d sounds\n", static_cast<int>(Recipes.size()));
    return 0;
}
