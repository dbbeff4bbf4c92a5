// Engine audio: decoding sound files, the attenuation curve, the device's clock (fades, ends, pause),
// the loopback mix it records, audio components and the listener.
#include "TestSupport.h"

#include "Audio/AudioComponent.h"
#include "Audio/AudioDevice.h"
#include "Audio/Sound.h"
#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameplayStatics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr float Frame = 1.f / 60.f;

// Builds a mono sine at 22050 Hz whose peak of 12000 is a little over a third of 16-bit full
// scale. One tone stays well clear of clipping, and several played together do not. The sample
// count is truncated to a whole number: 0.5 s gives 11025 samples, which the end-of-sound tests
// count on.
USoundWave* MakeTone(float Seconds, bool bLooping = false, float Hz = 440.f)
{
    const int32 Rate = 22050;
    std::vector<int16> Samples(static_cast<size_t>(Seconds * Rate));
    for (size_t I = 0; I < Samples.size(); ++I)
    {
        // The phase comes from the sample index in double precision, so no error builds up over
        // long tones. With the default 440 Hz, a 1 s tone holds whole cycles and loops without a
        // step.
        Samples[I] = static_cast<int16>(12000 * std::sin(2.0 * UE_PI * Hz * static_cast<double>(I) / Rate));
    }
    USoundWave* Wave = USoundWave::CreateFromSamples(std::move(Samples), 1, Rate);
    Wave->bLooping = bLooping;
    return Wave;
}

// A WAV file holding the given bytes of sample data, with a loop chunk when asked.
std::vector<uint8> MakeWavBytes(uint16 Format, int32 Channels, int32 Bits, const std::vector<uint8>& Data,
                                bool bLoopChunk)
{
    std::vector<uint8> Out;
    // Appends the low Count bytes of V, least significant first, as WAV requires: 8000 (0x1F40)
    // written as four bytes becomes 40 1F 00 00.
    auto Bytes = [&Out](uint32 V, int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            Out.push_back(static_cast<uint8>(V >> (8 * I)));
        }
    };
    auto U32 = [&Bytes](uint32 V) { Bytes(V, 4); };
    auto U16 = [&Bytes](uint32 V) { Bytes(V, 2); };
    auto Tag = [&Out](const char* T)
    {
        for (int32 I = 0; I < 4; ++I)
        {
            Out.push_back(static_cast<uint8>(T[I]));
        }
    };
    Tag("RIFF");
    // The RIFF size stays zero. The decoding test still expects these buffers to import, so the
    // importer must not depend on this field.
    U32(0);
    Tag("WAVE");
    Tag("fmt ");
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    U32(16);
    U16(Format);
    U16(Channels);
    U32(8000);
    // Bytes per second, then bytes per frame. For 16-bit stereo these are 8000 * 2 * 16 / 8 =
    // 32000 and 2 * 16 / 8 = 4.
    U32(8000 * Channels * Bits / 8);
    U16(Channels * Bits / 8);
    U16(Bits);
    // The loop chunk sits between the format and the data, so an importer has to walk the chunks
    // instead of expecting the data at a fixed offset.
    if (bLoopChunk)
    {
        Tag("smpl");
        // Nine 32-bit header fields (36 bytes) plus one loop record of six (24 bytes) make 60.
        // Change this size together with the fields written below, or the data chunk will not be
        // found where the size says it is.
        U32(60);
        for (int32 I = 0; I < 7; ++I)
        {
            U32(0);
        }
        U32(1); // one loop
        U32(0);
        for (int32 I = 0; I < 6; ++I)
        {
            U32(0);
        }
    }
    Tag("data");
    U32(static_cast<uint32>(Data.size()));
    for (uint8 B : Data)
    {
        Out.push_back(B);
    }
    return Out;
}

// Left and right levels in 16-bit sample units. The zero defaults let a failed recording read as
// silence.
struct FChannelLevels
{
    double Left = 0;
    double Right = 0;
};

// Takes interleaved left/right samples and returns the root mean square of both channels. A
// trailing sample without a partner is ignored by the integer division.
FChannelLevels RmsOf(const std::vector<int16>& Stereo)
{
    FChannelLevels Levels;
    const size_t Frames = Stereo.size() / 2;
    for (size_t I = 0; I < Frames; ++I)
    {
        // Squares are summed as doubles because a full-scale square is about 2^30, and two of
        // those already overflow an int32.
        Levels.Left += double(Stereo[2 * I]) * Stereo[2 * I];
        Levels.Right += double(Stereo[2 * I + 1]) * Stereo[2 * I + 1];
    }
    // An empty recording yields 0 here instead of a division by zero.
    Levels.Left = Frames ? std::sqrt(Levels.Left / Frames) : 0;
    Levels.Right = Frames ? std::sqrt(Levels.Right / Frames) : 0;
    return Levels;
}

TEST(SoundWave, DecodesEveryWavLayoutToSixteenBits)
{
    struct FCase
    {
        const char* Name;
        uint16 Format;
        int32 Channels;
        int32 Bits;
        std::vector<uint8> Data; // one frame
        std::vector<int16> Expected;
    };
    const float Half = 0.5f;
    std::vector<uint8> FloatFrame(4);
    // Copies the float's bytes as they lie in memory, which matches the file's byte order on a
    // little-endian machine.
    std::memcpy(FloatFrame.data(), &Half, 4);
    // The samples all stand for plus or minus half of full scale, so the layouts share one
    // expected magnitude. 8-bit WAV is unsigned around 128: 192 - 128 = 64, shifted up by 8 is
    // 16384. The 24-bit value is 0x4000FF, whose top 16 bits are 0x4000 = 16384; its low byte
    // carries detail that sixteen bits cannot hold.
    const FCase Cases[] = {
        {"8-bit", 1, 1, 8, {192}, {64 << 8}},
        {"16-bit stereo", 1, 2, 16, {0x00, 0x40, 0x00, 0xC0}, {16384, -16384}},
        {"24-bit", 1, 1, 24, {0xFF, 0x00, 0x40}, {16384}},
        {"32-bit", 1, 1, 32, {0, 0, 0x00, 0x40}, {16384}},
        {"float", 3, 1, 32, FloatFrame, {16384}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The same audio is imported with and without a loop chunk, so the looping flag has to
        // come from that chunk alone.
        for (bool bLoop : {false, true})
        {
            USoundWave* Wave = USoundWave::ImportBuffer(
                MakeWavBytes(Case.Format, Case.Channels, Case.Bits, Case.Data, bLoop));
            ASSERT_NE(Wave, nullptr);
            EXPECT_EQ(Wave->GetNumChannels(), Case.Channels);
            EXPECT_EQ(Wave->GetSampleRate(), 8000);
            EXPECT_EQ(Wave->GetNumFrames(), 1);
            EXPECT_EQ(Wave->bLooping, bLoop);
            // Fatal on a mismatch, because the loop below indexes the samples by the expected
            // count.
            ASSERT_EQ(Wave->GetSamples().size(), Case.Expected.size());
            for (size_t I = 0; I < Case.Expected.size(); ++I)
            {
                // One step of tolerance allows for rounding: 0.5f scaled by 32767 gives 16383.5,
                // scaled by 32768 it gives 16384.
                EXPECT_NEAR(Wave->GetSamples()[I], Case.Expected[I], 1);
            }
        }
    }
}

TEST(SoundWave, RefusesWhatIsNotASound)
{
    // Covers empty input, a header cut off after its first tag, well-formed headers with
    // unsupported values, and a container tag with no usable stream behind it. The importer must
    // answer null in these cases.
    const std::vector<std::vector<uint8>> Broken = {
        {},
        {'R', 'I', 'F', 'F'},
        MakeWavBytes(1, 1, 12, {0, 0}, false),  // 12-bit is not a layout we read
        MakeWavBytes(1, 0, 16, {0, 0}, false),  // no channels
        {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5}, // an OGG page that is not Vorbis
    };
    for (size_t I = 0; I < Broken.size(); ++I)
    {
        EXPECT_EQ(USoundWave::ImportBuffer(Broken[I]), nullptr) << "case " << I;
    }
}

TEST(SoundWave, AssetPathsLoadWavAndOggAndOggLoopsByItsComment)
{
    FTempFolder Folder;
    const std::string Written = Folder.Path + "/tone.wav";
    // 2205 samples at 22050 Hz last exactly 0.1 s, the duration checked after reading the file
    // back.
    ASSERT_TRUE(SaveWaveFile(Written, std::vector<int16>(2205, 1000), 1, 22050));
    USoundWave* Back = USoundWave::ImportFile(Written);
    ASSERT_NE(Back, nullptr);
    EXPECT_FLOAT_EQ(Back->GetDuration(), 0.1f);
    EXPECT_EQ(Back->GetSamples()[7], 1000);

    USoundWave* Loop = LoadObject<USoundWave>(nullptr, "/Game/VordelDemo/Audio/Music/music_title_loop");
    USoundWave* Once = LoadObject<USoundWave>(nullptr, "/Game/VordelDemo/Audio/Music/music_breakout");
    // This path repeats the asset name after a dot, while the two above leave it out. Both
    // spellings must resolve.
    USoundWave* Short =
        LoadObject<USoundWave>(nullptr, "/Game/VordelDemo/Audio/UI/ui_menu_move.ui_menu_move");
    ASSERT_NE(Loop, nullptr);
    ASSERT_NE(Once, nullptr);
    ASSERT_NE(Short, nullptr);
    EXPECT_TRUE(Loop->IsLooping());
    EXPECT_FALSE(Once->IsLooping());
    EXPECT_GT(Once->GetDuration(), 10.f);
    EXPECT_EQ(Once->GetSampleRate(), 22050);
    EXPECT_FALSE(Short->IsLooping());
    // A loaded asset is listed under its game path, without a file extension.
    EXPECT_TRUE(
        Contains(GetLoadedAssetPaths(), std::string("/Game/VordelDemo/Audio/Music/music_title_loop")));
}

TEST(Attenuation, FullInsideTheSphereThenLinearToSilence)
{
    FSoundAttenuationSettings Settings;
    // Only X is set, and it serves as the radius of the full-volume sphere.
    Settings.AttenuationShapeExtents = FVector(1500, 0, 0);
    Settings.FalloffDistance = 9000.f;
    // Beyond the sphere the gain is 1 - (Distance - 1500) / 9000. At 3750 that is 1 - 2250 / 9000
    // = 0.75, and it reaches 0 at 1500 + 9000 = 10500, where it must stay clamped for larger
    // distances.
    const std::pair<double, float> Cases[] = {
        {0, 1.f}, {1500, 1.f}, {3750, 0.75f}, {6000, 0.5f}, {10500, 0.f}, {20000, 0.f},
    };
    for (const auto& [Distance, Gain] : Cases)
    {
        EXPECT_NEAR(Settings.Evaluate(Distance), Gain, 1e-6) << Distance << " cm";
    }
    // With no falloff range the gain drops straight to 0 just past the sphere, so the curve must
    // not divide by this distance.
    Settings.FalloffDistance = 0.f;
    EXPECT_FLOAT_EQ(Settings.Evaluate(1501), 0.f);
    // Switching attenuation off overrides the shape and the zero falloff still set from the step
    // above.
    Settings.bAttenuate = false;
    EXPECT_FLOAT_EQ(Settings.Evaluate(1e6), 1.f);
}

// Drives a device of its own without starting the engine, so a test decides exactly how many
// updates a sound gets.
class LoopbackTest : public ::testing::Test
{
protected:
    FAudioDevice::FActiveSoundId Play(USoundWave* Wave,
                                      const FSoundAttenuationSettings* Attenuation = nullptr,
                                      FVector Location = FVector::ZeroVector, float Pitch = 1.f)
    {
        FSoundPlayParams Params;
        Params.Sound = Wave;
        Params.Attenuation = Attenuation;
        Params.Location = Location;
        Params.PitchMultiplier = Pitch;
        return Device.PlaySound(Params);
    }
    // Steps the device by a fixed time, so results do not depend on how long the test really takes
    // to run.
    void Frames(int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            Device.Update(Frame, nullptr);
        }
    }
    // What the device mixes over the frames, left and right.
    FChannelLevels Record(int32 FrameCount)
    {
        Device.BeginRecording();
        Frames(FrameCount);
        const std::string Path = Folder.Path + "/mix.wav";
        // These checks are non-fatal because gtest's ASSERT macros cannot be used in a function
        // that returns a value. The null tests below keep a failed import from crashing.
        EXPECT_TRUE(Device.EndRecording(Path));
        USoundWave* Mix = USoundWave::ImportFile(Path);
        EXPECT_NE(Mix, nullptr);
        EXPECT_EQ(Mix ? Mix->GetNumChannels() : 0, 2);
        return Mix ? RmsOf(Mix->GetSamples()) : FChannelLevels();
    }

    // Declared before the device, so the device is destroyed first and the folder outlives it.
    FTempFolder Folder;
    FAudioDevice Device{EAudioOutput::Loopback};
};

// The loopback mix has no limiter: six tones in step go past full scale, and the recording clamps them
// there and says so once.
TEST_F(LoopbackTest, AMixPastFullScaleIsClampedInTheRecordingAndSaysSo)
{
    ASSERT_TRUE(Device.IsLoopback());
    // Six peaks of 12000 add up to 72000 before any channel gain, far over 32767. They line up
    // because no update runs between the starts.
    for (int32 I = 0; I < 6; ++I)
    {
        Play(MakeTone(1.f, true));
    }
    // Created before recording begins, so the message is counted whether it is logged while mixing
    // or when the file is written.
    FLogRecorder Log;
    Device.BeginRecording();
    Frames(10);
    const std::string Path = Folder.Path + "/loud.wav";
    ASSERT_TRUE(Device.EndRecording(Path));
    USoundWave* Mix = USoundWave::ImportFile(Path);
    ASSERT_NE(Mix, nullptr);
    int32 Peak = 0;
    for (int16 Sample : Mix->GetSamples())
    {
        // Widened before taking the absolute value: -32768 has no positive int16 counterpart, and
        // the peak may therefore be 32768.
        Peak = std::max(Peak, std::abs(static_cast<int32>(Sample)));
    }
    EXPECT_GE(Peak, 32767);
    EXPECT_EQ(Log.Count("past full scale"), 1);
}

TEST_F(LoopbackTest, FadesAreLinearOnTheFrameClock)
{
    ASSERT_TRUE(Device.IsLoopback());
    const FAudioDevice::FActiveSoundId Id = Play(MakeTone(1.f, true));
    // The arguments are a duration in seconds and a target level. Going from 1 to 0 over 60 frames
    // puts the fader at 0.5 after 30.
    Device.AdjustVolume(Id, 1.f, 0.f);
    Frames(30);
    EXPECT_NEAR(Device.GetFaderLevel(Id), 0.5f, 1e-4);
    Frames(30);
    EXPECT_NEAR(Device.GetFaderLevel(Id), 0.f, 1e-4);
    EXPECT_TRUE(Device.IsPlaying(Id)); // a fade alone does not stop a sound
    // A zero duration takes effect at once, with no update in between.
    Device.AdjustVolume(Id, 0.f, 0.3f);
    EXPECT_FLOAT_EQ(Device.GetFaderLevel(Id), 0.3f);
    // The last argument makes the sound stop when the fade completes: 0.5 s is 30 frames, so it
    // still plays after 29 and is gone after one more.
    Device.AdjustVolume(Id, 0.5f, 0.f, true);
    Frames(29);
    EXPECT_TRUE(Device.IsPlaying(Id));
    Frames(1);
    EXPECT_FALSE(Device.IsPlaying(Id));
}

TEST_F(LoopbackTest, ASoundEndsWhenItsLengthHasPlayedAtItsPitch)
{
    struct FCase
    {
        bool bLooping;
        float Pitch;
        int32 LastFrame; // 0: never ends
    };
    // The last frame is the length divided by pitch and frame time: 0.5 s at pitch 1 is 30 frames,
    // at pitch 2 it is 15.
    const FCase Cases[] = {{false, 1.f, 30}, {false, 2.f, 15}, {true, 1.f, 0}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Pitch);
        const FAudioDevice::FActiveSoundId Id = Play(MakeTone(0.5f, Case.bLooping), nullptr, {}, Case.Pitch);
        // A looping sound is followed for 100 frames, more than three times its 30-frame length.
        const int32 Last = Case.LastFrame ? Case.LastFrame : 100;
        Frames(Last - 1);
        EXPECT_TRUE(Device.IsPlaying(Id));
        Frames(1);
        EXPECT_EQ(Device.IsPlaying(Id), Case.LastFrame == 0);
        // Ends the looping case so the final count can be zero. For the other cases the sound is
        // already over, and stopping it again must do no harm.
        Device.StopSound(Id);
    }
    EXPECT_EQ(Device.GetNumActiveSounds(), 0);
}

TEST_F(LoopbackTest, WithoutAnyOutputSoundsStillRunTheirCourse)
{
    FAudioDevice Silent(EAudioOutput::Silent);
    EXPECT_FALSE(Silent.IsAudible());
    FSoundPlayParams Params;
    Params.Sound = MakeTone(0.1f);
    const FAudioDevice::FActiveSoundId Id = Silent.PlaySound(Params);
    EXPECT_TRUE(Silent.IsPlaying(Id));
    // 0.1 s is 6 frames. The device has no output, so its own clock has to end the sound.
    for (int32 I = 0; I < 6; ++I)
    {
        Silent.Update(Frame, nullptr);
    }
    EXPECT_FALSE(Silent.IsPlaying(Id));
    Silent.BeginRecording();
    Silent.Update(Frame, nullptr);
    // With no mix to capture, ending a recording reports failure to the caller.
    EXPECT_FALSE(Silent.EndRecording(Folder.Path + "/nothing.wav"));
}

TEST_F(LoopbackTest, PlacedSoundsFallOffWithDistanceAndPanToTheirSide)
{
    FSoundAttenuationSettings Settings;
    Settings.AttenuationShapeExtents = FVector(1500, 0, 0);
    Settings.FalloffDistance = 9000.f;
    USoundWave* Tone = MakeTone(2.f, true);

    // The listener is left at its default. A sound 100 cm along X is inside the sphere and
    // straight ahead, so it gives the full-gain, centred reference.
    FAudioDevice::FActiveSoundId Id = Play(Tone, &Settings, FVector(100, 0, 0));
    const FChannelLevels Near = Record(30);
    Device.StopSound(Id);
    Id = Play(Tone, &Settings, FVector(6000, 0, 0));
    const FChannelLevels Far = Record(30);
    Device.StopSound(Id);
    // 500 cm along Y is still inside the 1500 cm sphere, so distance takes nothing away and the
    // difference between the channels comes from panning.
    Id = Play(Tone, &Settings, FVector(0, 500, 0));
    const FChannelLevels Right = Record(30);
    Device.StopSound(Id);
    Frames(2); // OpenAL lets a stopped source fade out over a few samples
    const FChannelLevels Quiet = Record(10);

    // Makes sure a tone was really recorded before its level is used as the divisor in the next
    // check.
    EXPECT_GT(Near.Left, 500);
    EXPECT_NEAR(Far.Left / Near.Left, 0.5, 0.05); // 4500 cm into a 9000 cm falloff
    EXPECT_NEAR(Near.Left, Near.Right, Near.Left * 0.05);
    EXPECT_GT(Right.Right, Right.Left * 1.5);
    EXPECT_LT(Quiet.Left + Quiet.Right, 2.0);
}

// A whole engine run: worlds, pause, components and the listener.
class EngineAudioTest : public ::testing::Test
{
protected:
    // Starts the engine and runs one frame before the test body, so the world and device are there
    // to use.
    void SetUp() override
    {
        Run.Start();
        Run.Frames(1);
    }
    // Looked up through the engine at each call, so it may be used only after the run has started.
    FAudioDevice& Device() const { return *GEngine->GetMainAudioDevice(); }

    // Must stay above Run, which is constructed from this folder's path and has to be destroyed
    // before it.
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(EngineAudioTest, HeadlessRunsMixOnTheLoopbackDevice)
{
    EXPECT_TRUE(Device().IsLoopback());
    EXPECT_EQ(Device().GetMixSampleRate(), 48000);
}

TEST_F(EngineAudioTest, APausedWorldHoldsPlacedSoundsWhileUISoundsPlayOn)
{
    USoundWave* Tone = MakeTone(0.5f);
    // The last two flags choose whether the component survives a level change and whether it
    // destroys itself when done. It must not destroy itself here, because it is queried after its
    // sound has ended.
    UAudioComponent* UISound = UGameplayStatics::SpawnSound2D(Run.World(), Tone, 1.f, 1.f, 0.f, false, false);
    ASSERT_NE(UISound, nullptr);
    UGameplayStatics::PlaySoundAtLocation(Run.World(), Tone, FVector(100, 0, 0), FRotator::ZeroRotator);
    ASSERT_EQ(Device().GetNumActiveSounds(), 2);
    UGameplayStatics::SetGamePaused(Run.World(), true);
    // 40 frames outlast the 30-frame tone, so the UI sound ends while the placed one, whose time
    // stands still, remains. The 40 frames after unpausing then let that one finish too.
    Run.Frames(40);
    EXPECT_FALSE(UISound->IsPlaying());
    EXPECT_EQ(Device().GetNumActiveSounds(), 1);
    UGameplayStatics::SetGamePaused(Run.World(), false);
    Run.Frames(40);
    EXPECT_EQ(Device().GetNumActiveSounds(), 0);
}

TEST_F(EngineAudioTest, ComponentsFadeAndTellWhenTheirSoundEnds)
{
    UAudioComponent* Loop =
        UGameplayStatics::SpawnSound2D(Run.World(), MakeTone(1.f, true), 1.f, 1.f, 0.f, false, false);
    ASSERT_NE(Loop, nullptr);
    int32 Finished = 0;
    Loop->OnAudioFinished.AddLambda([&Finished] { ++Finished; });
    // Rises from silence to 0.8 over 60 frames, hence 0.4 after 30.
    Loop->FadeIn(1.f, 0.8f);
    Run.Frames(30);
    EXPECT_NEAR(Loop->GetFaderLevel(), 0.4f, 1e-4);
    // Fades from the current 0.4, not from full level. Unlike a plain volume change, reaching the
    // end stops the sound and fires the finished event.
    Loop->FadeOut(0.5f, 0.f);
    Run.Frames(29);
    EXPECT_TRUE(Loop->IsPlaying());
    EXPECT_EQ(Finished, 0);
    Run.Frames(1);
    EXPECT_FALSE(Loop->IsPlaying());
    EXPECT_EQ(Finished, 1);

    // A finished component can be played again, and stopping it by hand also fires the event,
    // before any further frame runs.
    Loop->Play();
    EXPECT_TRUE(Loop->IsPlaying());
    Loop->Stop();
    EXPECT_EQ(Finished, 2);

    // Held weakly because the component deletes itself and a raw pointer would dangle. The sound
    // lasts 6 frames, and the seventh leaves room for the cleanup.
    const TWeakObjectPtr<UAudioComponent> OneShot =
        UGameplayStatics::SpawnSound2D(Run.World(), MakeTone(0.1f), 1.f, 1.f, 0.f, false, true);
    ASSERT_TRUE(OneShot.IsValid());
    Run.Frames(7);
    EXPECT_FALSE(OneShot.IsValid()); // destroyed itself once done
}

TEST_F(EngineAudioTest, AMapChangeEndsTheWorldsSoundsButNotThoseKeptAcrossLevels)
{
    // Five seconds is 300 frames, so none of these sounds can run out by itself during the two
    // frames of the map change.
    USoundWave* Tone = MakeTone(5.f);
    const TObjectPtr<UAudioComponent> Kept =
        UGameplayStatics::SpawnSound2D(Run.World(), Tone, 1.f, 1.f, 0.f, true, false);
    const TObjectPtr<UAudioComponent> Local =
        UGameplayStatics::SpawnSound2D(Run.World(), Tone, 1.f, 1.f, 0.f, false, false);
    // This sound leaves no handle to check, but it is part of the count of 3, so the final count
    // of 1 shows that it ended as well.
    UGameplayStatics::PlaySound2D(Run.World(), Tone);
    ASSERT_EQ(Device().GetNumActiveSounds(), 3);
    UGameplayStatics::OpenLevel(Run.World(), "/Game/VordelDemo/Maps/M_Graybox");
    Run.Frames(2);
    EXPECT_EQ(Local.Get(), nullptr); // it belonged to the old world
    ASSERT_NE(Kept.Get(), nullptr);
    EXPECT_TRUE(Kept->IsPlaying());
    EXPECT_EQ(Device().GetNumActiveSounds(), 1);
}

TEST_F(EngineAudioTest, TheListenerFollowsTheControllersOverride)
{
    APlayerController* PC = Run.World()->GetFirstPlayerController();
    ASSERT_NE(PC, nullptr);
    // With no component to attach to, the location is taken as a world position.
    Device().SetListenerOverride(PC, nullptr, FVector(100, 200, 300), FRotator(0, 90, 0));
    Run.Frames(1);
    EXPECT_TRUE(Device().GetListenerTransform().GetLocation().Equals(FVector(100, 200, 300), 1e-6));

    AActor* Anchor = Run.World()->SpawnActor<AActor>(FVector(1000, 0, 0), FRotator(0, 90, 0));
    USceneComponent* Root = NewObject<USceneComponent>(Anchor);
    Anchor->SetRootComponent(Root);
    // The root is created after the actor was spawned, so it is given its transform explicitly.
    Root->SetWorldLocationAndRotation(FVector(1000, 0, 0), FRotator(0, 90, 0));
    // With a component, the offset is in that component's space: a yaw of 90 degrees turns (50, 0,
    // 0) into (0, 50, 0), which is added to the anchor's position.
    Device().SetListenerOverride(PC, Root, FVector(50, 0, 0), FRotator::ZeroRotator);
    Run.Frames(1);
    // 50 cm ahead of an anchor that faces +Y.
    EXPECT_TRUE(Device().GetListenerTransform().GetLocation().Equals(FVector(1000, 50, 0), 1e-6));

    // Without an override the listener goes back to the controller's camera on the next frame.
    Device().ClearListenerOverride(PC);
    Run.Frames(1);
    const APlayerCameraManager* Camera = PC->GetPlayerCameraManager();
    ASSERT_NE(Camera, nullptr);
    EXPECT_TRUE(Device().GetListenerTransform().GetLocation().Equals(Camera->GetCameraLocation(), 1e-6));
}
} // namespace
