// The cue player: the table, picks, gaps, loops with their levels, fades and ducking, the voice, the
// counts, and cues heard through the loopback mix of a headless run.
#include "TestSupport.h"

#include "Audio/AudioComponent.h"
#include "Audio/Sound.h"
#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/GameplayStatics.h"
#include "Json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace
{
const std::string MapURL = "/Game/VordelDemo/Maps/M_Graybox";
const std::string AudioRoot = "/Game/VordelDemo/Audio/";

// The number is put straight after a written zero, so N has to stay between 1 and 9. Star(3) gives
// a path ending in breakout_star_03, while 10 would give breakout_star_010.
std::string Star(int32 N)
{
    return AudioRoot + "Breakout/breakout_star_0" + std::to_string(N);
}

// Fields not set here keep the defaults of the struct. Tests of the playing order pass "Sequence",
// and those of random picks leave PickMode blank.
FVordelAudioCue MakeCue(const char* Tag, std::vector<std::string> Files, const char* PickMode = "",
                        const char* Category = "Effects")
{
    FVordelAudioCue Cue;
    Cue.CueID = Tag;
    Cue.Files = std::move(Files);
    Cue.PickMode = PickMode;
    Cue.Category = Category;
    return Cue;
}

// Loudness of a recording as the root of the mean squared sample: samples 3 and -4 give sqrt(25 /
// 2), about 3.54. A file that is missing or has no samples gives 0, which avoids a division by
// zero and fails the loudness checks of the caller.
double RmsOfFile(const std::string& Path)
{
    const USoundWave* Mix = USoundWave::ImportFile(Path);
    if (!Mix || Mix->GetSamples().empty())
    {
        return 0;
    }
    double Sum = 0;
    for (int16 S : Mix->GetSamples())
    {
        // The sum is a double because squares of 16-bit samples soon outgrow an int32: two samples
        // of -32768 already add up to 2^31.
        Sum += double(S) * S;
    }
    return std::sqrt(Sum / Mix->GetSamples().size());
}

class AudioCueTest : public ::testing::Test
{
protected:
    // Anything the game reads while it starts, such as the settings file, has to be written before
    // this call.
    void Boot(const std::string& Scene = "Title")
    {
        Run.Start({MapURL + "?Scene=" + Scene});
        Run.Frames(2);
    }
    UVordelAudio* Audio() const { return Run.GameInstance()->GetSubsystem<UVordelAudio>(); }
    // The table holds these rows, as if the file had.
    void UseCues(std::vector<FVordelAudioCue> Rows)
    {
        // Call this after Boot, since Audio() goes through the running game instance. The rows
        // replace the whole table, so a cue of the real file is unknown to the test unless it is
        // listed again.
        Audio()->Cues = std::move(Rows);
        Audio()->bCuesLoaded = true;
    }
    // Plays the cue Count times within one frame and writes each pick as a digit counted from 1. A
    // dropped play repeats the digit before it, because the last pick has not moved. The digits
    // line up with the plays for cues of up to nine files.
    std::string Picks(FName Tag, int32 Count)
    {
        std::string Digits;
        for (int32 I = 0; I < Count; ++I)
        {
            Audio()->PlayCue(Run.World(), Tag);
            Digits += std::to_string(Audio()->GetLastPickIndex(Tag) + 1);
        }
        return Digits;
    }
    // Null once the tag has left the map, which happens as soon as a loop is told to stop, even
    // while it still fades. A test that follows the fade has to keep the component pointer from
    // before.
    UAudioComponent* Loop(FName Tag) const
    {
        const TObjectPtr<UAudioComponent>* Found = Audio()->Loops.Find(Tag);
        return Found ? Found->Get() : nullptr;
    }
    FAudioDevice& Device() const { return *GEngine->GetMainAudioDevice(); }

    // The order of these members matters: Run is built from Saved.Path, and members are destroyed
    // in reverse, so the folder and the log recorder outlive the run.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(AudioCueTest, TheTitleRunReadsEveryCueTheGameAsksForWithItsSounds)
{
    Boot();
    ASSERT_TRUE(Audio()->HasCue("ui_menu_select"));
    FJsonValue Table;
    std::string Error;
    // The table is parsed a second time here, apart from the audio subsystem, so a row that the
    // loader drops shows as a difference between the two counts.
    ASSERT_TRUE(FJson::LoadFile(FPaths::ProjectContentDir() + "Data/audio_cues.json", Table, Error)) << Error;
    EXPECT_TRUE(Log.Has(Str::Printf("Audio: loaded %d cues", Num(Table.GetArray("cues")))));
    EXPECT_EQ(Num(Audio()->Cues), Num(Table.GetArray("cues")));

    // A tag added to the Asked list needs a row in audio_cues.json, or this loop fails and names
    // it.
    for (const char* Tag : VordelAudioCues::Asked)
    {
        EXPECT_TRUE(Audio()->HasCue(Tag)) << Tag;
    }
    std::set<std::string> Tags;
    for (const FVordelAudioCue& Cue : Audio()->Cues)
    {
        // Tags are compared in lower case because lookups ignore case. Two rows that differ only
        // in case would be one tag, and the later row could not be reached.
        EXPECT_TRUE(Tags.insert(Str::ToLower(Cue.CueID)).second) << "twice: " << Cue.CueID;
        ASSERT_FALSE(Cue.Files.empty()) << Cue.CueID;
        for (const std::string& File : Cue.Files)
        {
            // LoadObject is given the package path, a dot and the object name, which is the part
            // after the last slash: a path ending in /breakout_star_01 becomes
            // /breakout_star_01.breakout_star_01.
            const std::string Leaf = File.substr(File.rfind('/') + 1);
            EXPECT_NE(LoadObject<USoundWave>(nullptr, File + "." + Leaf), nullptr)
                << Cue.CueID << ": " << File;
        }
    }
    EXPECT_NEAR(Audio()->GetCueMark("music_breakout", "crab", -1.f), 8.7f, 0.01f);
    // A mark that is missing comes back as the fallback, here -1, so it fails the checks below
    // instead of passing for a time. The fanfare has to be cut after 5 s, and the break follows it
    // before 15 s.
    const float FanfareCut = Audio()->GetCueMark("music_false_victory", "FanfareCut", -1.f);
    const float Break = Audio()->GetCueMark("music_false_victory", "Break", -1.f);
    EXPECT_GT(FanfareCut, 5.f);
    EXPECT_GT(Break, FanfareCut);
    EXPECT_LT(Break, 15.f);
    EXPECT_TRUE(Audio()->GetDirectorSettings().CutUsesDreamShift);
    EXPECT_FLOAT_EQ(Audio()->GetDirectorSettings().VoiceMusicLevel, 0.5f);

    // A sample of lines with a take number, each looked up for both voice options, so a recording
    // made for one voice and left out for the other is noticed.
    const std::pair<const char*, int32> Recorded[] = {{"Boss.Wave", 0},      {"Boss.Wave", 1},
                                                      {"Boss.Low", 3},       {"Boss.FalseVictory", 0},
                                                      {"Mother.Passing", 2}, {"Child.Mirror", 2}};
    for (int32 Option : {0, 1})
    {
        for (const auto& [Line, Take] : Recorded)
        {
            EXPECT_TRUE(DoesAssetExist(UVordelAudio::GetVoicePath(Option, Line, Take)))
                << Line << " " << Option;
        }
    }
    // This stays last, because it goes through what was logged by the start of the game and by all
    // the lookups above.
    for (const std::string& Warning : Log.Warnings)
    {
        EXPECT_EQ(Warning.find("Audio:"), std::string::npos) << Warning;
    }
}

TEST_F(AudioCueTest, SequencesPlayInOrderAndStartAgainAfterAPause)
{
    Boot();
    // The second cue spells its mode in lower case, which shows that the mode is matched without
    // regard to case.
    UseCues({MakeCue("three", {Star(1), Star(2), Star(3)}, "Sequence"),
             MakeCue("five", {Star(1), Star(2), Star(3), Star(4), Star(5)}, "sequence")});
    // Four plays of three files wrap round to the first. The second cue then starts at its own
    // first file, so each cue keeps its own place in its sequence.
    EXPECT_EQ(Picks("three", 4), "1231");
    EXPECT_EQ(Picks("five", 6), "123451");
    Run.Frames(100); // 1.67 s, past the 1.5 s reset
    // Both cues stopped on file 1, so without the reset they would go on with "2" and "23".
    EXPECT_EQ(Picks("three", 1), "1");
    EXPECT_EQ(Picks("five", 2), "12");
}

TEST_F(AudioCueTest, RandomPicksNeverRepeatTheFileBefore)
{
    Boot();
    UseCues({MakeCue("two", {Star(1), Star(2)}), MakeCue("four", {Star(1), Star(2), Star(3), Star(4)})});
    const std::string Two = Picks("two", 8);
    // With two files and no repeats, the first pick alone is free and the rest must alternate, so
    // just these two strings are possible.
    EXPECT_TRUE(Two == "12121212" || Two == "21212121") << Two;
    const std::string Four = Picks("four", 60);
    for (size_t I = 1; I < Four.size(); ++I)
    {
        EXPECT_NE(Four[I], Four[I - 1]) << Four;
    }
    // Bouncing between two files would also pass the loop above, so at least three of the four
    // must turn up in 60 plays.
    EXPECT_GT(std::set<char>(Four.begin(), Four.end()).size(), 2u) << Four;
}

TEST_F(AudioCueTest, AMinimumGapDropsAPlayThatComesTooSoon)
{
    Boot();
    FVordelAudioCue Gapped = MakeCue("gapped", {Star(1), Star(2)}, "Sequence");
    Gapped.MinGapSeconds = 0.1f;
    UseCues({Gapped});
    EXPECT_EQ(Picks("gapped", 2), "11"); // the second play left the cue as it was
    EXPECT_EQ(Audio()->PlayCounts["gapped"], 1);
    // Seven frames are 0.117 s. Six would be 0.1 s, the gap itself, and the result would hang on
    // rounding.
    Run.Frames(7);
    // The sequence goes on with file 2. Had the dropped play moved it, this pick would be file 1
    // again.
    EXPECT_EQ(Picks("gapped", 1), "2");
    EXPECT_EQ(Audio()->PlayCounts["gapped"], 2);
}

// Two counters are compared: PlayCounts goes by tag and also rises for a known cue that has no
// world to sound in, while TotalPlays leaves out a loop that could not start.
TEST_F(AudioCueTest, PlayCountsFollowWhatStarted)
{
    Boot();
    UseCues({MakeCue("shot", {Star(1)}), MakeCue("empty", {}),
             MakeCue("bed", {AudioRoot + "World/world_wind_loop"}),
             MakeCue("broken", {AudioRoot + "World/no_such_sound"})});
    // The title scene may already be sounding its music, so the checks compare with this number
    // and not with zero.
    const int32 Sounds = Device().GetNumActiveSounds();
    // Played in capitals and counted under "shot" below: tags ignore case here too.
    Audio()->PlayCue(Run.World(), "SHOT");
    Audio()->PlayCue(Run.World(), "empty");
    Audio()->PlayCue(Run.World(), "unknown");
    Audio()->PlayCue(Run.World(), "unknown");
    Audio()->PlayCue(Run.World(), "broken");
    Audio()->PlayCue(Run.World(), "broken");
    EXPECT_EQ(Audio()->PlayCounts["shot"], 1);
    EXPECT_FALSE(Audio()->PlayCounts.Contains("empty"));
    EXPECT_FALSE(Audio()->PlayCounts.Contains("unknown"));
    EXPECT_FALSE(Audio()->PlayCounts.Contains("broken"));
    EXPECT_EQ(Log.Count("Audio: unknown cue 'unknown'"), 1);
    EXPECT_EQ(Log.Count("Audio: cue 'broken' cannot load"), 1); // not tried again
    // Six plays were asked for above and one sound was added, the "shot". The empty, unknown and
    // unloadable cues add nothing to the device.
    EXPECT_EQ(Device().GetNumActiveSounds(), Sounds + 1);

    // Without a world a play is counted but not heard.
    UObject* Nowhere = NewObject<UObject>();
    Audio()->PlayCue(Nowhere, "shot");
    EXPECT_EQ(Audio()->PlayCounts["shot"], 2);
    EXPECT_EQ(Device().GetNumActiveSounds(), Sounds + 1);

    const int32 Total = Audio()->TotalPlays;
    Audio()->PlayLoop(Nowhere, "bed", 0.f); // nothing to spawn it in: counted, not started
    EXPECT_EQ(Audio()->PlayCounts["bed"], 1);
    EXPECT_EQ(Audio()->TotalPlays, Total);
    EXPECT_FALSE(Audio()->Loops.Contains("bed"));
    Audio()->PlayLoop(Run.World(), "bed", 0.f);
    // The loop is already running, so this call changes neither count. The 2 below is made of the
    // call without a world and the one that started.
    Audio()->PlayLoop(Run.World(), "bed", 0.f);
    EXPECT_EQ(Audio()->PlayCounts["bed"], 2);
    EXPECT_EQ(Audio()->TotalPlays, Total + 1);
    UObject::FreeObject(Nowhere);
}

TEST_F(AudioCueTest, ChannelLevelsAreSeparateAndKeptInsideTheirRange)
{
    Boot();
    // The music level is read back after the effects level was set, so a setter that writes to the
    // wrong channel is caught. Values outside 0 to 1 are cut to the nearer end: 1.7 becomes 1 and
    // -1 becomes 0.
    Audio()->SetMusicLevel(0.4f);
    Audio()->SetEffectsLevel(1.7f);
    EXPECT_FLOAT_EQ(Audio()->MusicLevel, 0.4f);
    EXPECT_FLOAT_EQ(Audio()->EffectsLevel, 1.f);
    Audio()->SetEffectsLevel(-1.f);
    EXPECT_FLOAT_EQ(Audio()->EffectsLevel, 0.f);
    EXPECT_FLOAT_EQ(Audio()->GetLoopVolume("not a loop"), 0.001f); // effects level 0, and never silent
}

TEST_F(AudioCueTest, LoopsFadeDuckAndComeBackOnTheFrameClock)
{
    Boot();
    // One loop in each category, so the music level can later be changed for "tune" alone. With
    // both channels at 1 the fader levels below read as plain fractions.
    UseCues({MakeCue("tune", {AudioRoot + "Music/music_title_loop"}, "", "Music"),
             MakeCue("bed", {AudioRoot + "World/world_wind_loop"})});
    Audio()->SetMusicLevel(1.f);
    Audio()->SetEffectsLevel(1.f);
    Audio()->PlayLoop(Run.World(), "tune", 1.f);
    Audio()->PlayLoop(Run.World(), "bed", 0.f);
    ASSERT_NE(Loop("tune"), nullptr);
    ASSERT_NE(Loop("bed"), nullptr);
    EXPECT_FLOAT_EQ(Loop("bed")->GetFaderLevel(), 1.f);
    Run.Frames(30);
    // 30 frames are 0.5 s, half of the 1 s fade-in. "bed" was started with no fade and is at full
    // level from the start.
    EXPECT_NEAR(Loop("tune")->GetFaderLevel(), 0.5f, 1e-3);
    UAudioComponent* Tune = Loop("tune");
    // Asked for with no fade in the middle of the fade-in: a restart would show as a new
    // component.
    Audio()->PlayLoop(Run.World(), "tune", 0.f); // already playing: nothing changes
    EXPECT_EQ(Loop("tune"), Tune);
    Run.Frames(30);

    // The named loop is spared and the others go down to 0.2 over 0.5 s. After 15 frames, 0.25 s,
    // "bed" is halfway from 1 to 0.2, which is 0.6.
    Audio()->DuckLoops("tune", 0.2f, 0.5f);
    Run.Frames(15);
    EXPECT_NEAR(Loop("bed")->GetFaderLevel(), 0.6f, 1e-3);
    EXPECT_NEAR(Loop("tune")->GetFaderLevel(), 1.f, 1e-3);
    Run.Frames(15);
    EXPECT_NEAR(Loop("bed")->GetFaderLevel(), 0.2f, 1e-3);
    // This duck takes in "tune" as well. "bed" is at 0.2 by now, and storing that as its level
    // would leave it quiet for good once the duck ends.
    Audio()->DuckLoops("", 0.1f, 0.f); // the bed keeps the level it had first
    EXPECT_FLOAT_EQ(Audio()->DuckedLevels["bed"], 1.f);
    EXPECT_FLOAT_EQ(Audio()->DuckedLevels["tune"], 1.f);
    // Ends the duck. The stored levels are dropped at once, while the faders take the 0.5 s given
    // here, or 30 frames, to climb back to 1.
    Audio()->UpdateLevels(0.5f);
    EXPECT_TRUE(Audio()->DuckedLevels.IsEmpty());
    Run.Frames(30);
    EXPECT_NEAR(Loop("bed")->GetFaderLevel(), 1.f, 1e-3);
    EXPECT_NEAR(Loop("tune")->GetFaderLevel(), 1.f, 1e-3);

    Audio()->SetLoopLevel("nothing", 0.5f, 0.f);
    EXPECT_FALSE(Audio()->LoopLevels.Contains("nothing"));
    Audio()->SetMusicLevel(0.5f); // over 0.1 s
    Run.Frames(6);
    EXPECT_NEAR(Loop("tune")->GetFaderLevel(), 0.5f, 1e-3);

    // StopLoop takes the tag out of the map at once while the component plays on through its fade,
    // so the pointer is taken first to watch it end.
    const TObjectPtr<UAudioComponent> Stopping(Loop("bed"));
    Audio()->StopLoop("bed", 0.5f);
    EXPECT_FALSE(Audio()->Loops.Contains("bed"));
    EXPECT_TRUE(Stopping->IsPlaying());
    Run.Frames(30);
    EXPECT_FALSE(Stopping->IsPlaying());
}

TEST_F(AudioCueTest, TheVoiceOptionIsReadFromAndWrittenToTheUserSettings)
{
    const std::string Ini = Saved.Path + "/Config/GameUserSettings.ini";
    // Stored values outside the two options are cut to the nearer one, -2 to 0 and 3 to 1. With
    // nothing stored the option is 0.
    const std::pair<const char*, int32> Cases[] = {{"-2", 0}, {"3", 1}, {"1", 1}, {nullptr, 0}};
    for (const auto& [Stored, Expected] : Cases)
    {
        SCOPED_TRACE(Stored ? Stored : "none");
        std::filesystem::create_directories(Saved.Path + "/Config");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Boot reads it. Opening it also empties the file, so the last case does not see the value
        // of the case before.
        std::ofstream(Ini) << (Stored ? std::string("[VordelAudio]\nVoiceOption=") + Stored + "\n" : "");
        Boot();
        EXPECT_EQ(Audio()->VoiceOption, Expected);
        Run.Stop();
    }
    // The last case left the settings file empty, so the line found below can only have been
    // written during this run.
    Boot();
    Audio()->SetVoiceOption(5);
    EXPECT_EQ(Audio()->VoiceOption, 1);
    std::string Written;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Written, Ini));
    EXPECT_NE(Written.find("VoiceOption=1"), std::string::npos) << Written;
    EXPECT_STREQ(UVordelAudio::GetVoiceName(1), "Base");
    // The name lookup does not cut 7 to the nearer option as the setter does with 5. It falls back
    // to the first voice.
    EXPECT_STREQ(UVordelAudio::GetVoiceName(7), "Turbo");
}

TEST(VoicePath, NamesTheSetTheLineAndTheTake)
{
    struct FCase
    {
        int32 Option;
        const char* Line;
        int32 Take;
        const char* Path;
    };
    // The line is put in lower case, with dots, spaces and hyphens turned into underscores, so
    // "Mother Passing-2" with take 2 ends in mother_passing_2_2. A take below zero counts as 0,
    // and option 4 falls back to the first voice.
    const FCase Cases[] = {
        {0, "Boss.Wave", 1, "/Game/VordelDemo/Audio/VoiceTurbo/vo_turbo_boss_wave_1"},
        {1, "Child.Mirror", 0, "/Game/VordelDemo/Audio/VoiceBase/vo_base_child_mirror_0"},
        {1, "Boss.Low", -3, "/Game/VordelDemo/Audio/VoiceBase/vo_base_boss_low_0"},
        {4, "Mother Passing-2", 2, "/Game/VordelDemo/Audio/VoiceTurbo/vo_turbo_mother_passing_2_2"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UVordelAudio::GetVoicePath(Case.Option, Case.Line, Case.Take), Case.Path);
    }
}

TEST_F(AudioCueTest, SpokenLinesPlayTheirRecordingUnderLoweredMusic)
{
    Boot();
    UseCues({MakeCue("tune", {AudioRoot + "Music/music_title_loop"}, "", "Music")});
    Audio()->SetMusicLevel(1.f);
    Audio()->PlayLoop(Run.World(), "tune", 0.f);
    UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(Run.World());
    ASSERT_NE(Dialogue, nullptr);
    // Lines go through the dialogue subsystem, so the test covers the way from a shown line to its
    // voice and not just the audio call.
    auto Say = [&](const char* Id, int32 Take)
    {
        FVordelDialogueLine Line;
        Line.Id = Id ? FName(Id) : NAME_None;
        Line.OptionIndex = Take;
        Dialogue->ShowLine(Run.World(), Line);
    };

    Say("Boss.Wave", 1);
    EXPECT_EQ(Audio()->VoiceRequests, 1);
    EXPECT_EQ(Audio()->VoicesStarted, 1);
    ASSERT_NE(Audio()->VoiceComponent.Get(), nullptr);
    EXPECT_TRUE(Audio()->VoiceComponent->IsPlaying());
    // The 0.5 is the VoiceMusicLevel of the real table. UseCues replaces the rows and leaves the
    // director settings as they were loaded.
    EXPECT_FLOAT_EQ(Audio()->MusicDuck, 0.5f);
    Run.Frames(12);
    EXPECT_NEAR(Loop("tune")->GetFaderLevel(), 0.5f, 1e-3);

    // Held here because the next line clears VoiceComponent. A line with no recording still cuts
    // off the one before it and lets the music back up. It counts as a request but not as a voice
    // started.
    const TObjectPtr<UAudioComponent> First(Audio()->VoiceComponent);
    Say("Boss.NoRecording", 0);
    EXPECT_EQ(Audio()->VoiceRequests, 2);
    EXPECT_EQ(Audio()->VoicesStarted, 1);
    EXPECT_FALSE(First->IsPlaying());
    EXPECT_EQ(Audio()->VoiceComponent.Get(), nullptr);
    EXPECT_FLOAT_EQ(Audio()->MusicDuck, 1.f);
    Say(nullptr, 0); // plain text has no recording
    EXPECT_EQ(Audio()->VoiceRequests, 3);
    EXPECT_EQ(Audio()->VoicesStarted, 1);

    Audio()->SetVoiceOption(1);
    Say("Child.Mirror", 2);
    EXPECT_EQ(Audio()->VoicesStarted, 2);
    // 300 frames give the take five seconds to end. VoiceComponent turning null is the sign that
    // it has.
    ASSERT_TRUE(Run.RunUntil([this] { return Audio()->VoiceComponent.Get() == nullptr; }, 300));
    EXPECT_FLOAT_EQ(Audio()->MusicDuck, 1.f); // the music comes back when the line ends
    Audio()->SetVoiceOption(0);
}

TEST_F(AudioCueTest, AMapChangeStopsEveryLoopAndTheVoice)
{
    Boot();
    UseCues({MakeCue("tune", {AudioRoot + "Music/music_title_loop"}, "", "Music")});
    Audio()->PlayLoop(Run.World(), "tune", 0.f);
    FVordelDialogueLine Line;
    Line.Id = "Boss.Wave";
    UVordelDialogueSubsystem::Get(Run.World())->ShowLine(Run.World(), Line);
    ASSERT_NE(Audio()->VoiceComponent.Get(), nullptr);
    UGameplayStatics::OpenLevel(Run.World(), FName(MapURL), true, "?Scene=Title");
    Run.Frames(2);
    // The title scene opens again, but the table now holds "tune" alone, so the title's own loop
    // has no row to start from and the map stays empty.
    EXPECT_TRUE(Audio()->Loops.IsEmpty());
    EXPECT_TRUE(Audio()->LoopLevels.IsEmpty());
    EXPECT_EQ(Audio()->VoiceComponent.Get(), nullptr);
    EXPECT_FLOAT_EQ(Audio()->MusicDuck, 1.f);
    // Counts and last picks belong to the game instance's subsystem and not to the map, so they
    // outlive the change.
    EXPECT_EQ(Audio()->PlayCounts["tune"], 1);
    EXPECT_EQ(Audio()->GetLastPickIndex("tune"), 0);
}

TEST_F(AudioCueTest, CuesAreHeardInTheLoopbackMixLouderNearThanFar)
{
    Boot();
    Audio()->StopAllLoops(0.f); // the title's music would be heard with the cue
    ASSERT_TRUE(Device().IsLoopback());
    const FVector Listener = Device().GetListenerTransform().GetLocation();
    const FVector Ahead = Device().GetListenerTransform().GetRotation().RotateVector(FVector::ForwardVector);
    // Both plays are recorded for the same 90 frames and lie in the same direction from the
    // listener, so distance is what sets their loudness apart.
    auto Hear = [&](double Distance, const std::string& File)
    {
        Device().BeginRecording();
        Audio()->PlayCueAt(Run.World(), "boss_axe_slam", Listener + Ahead * Distance);
        Run.Frames(90);
        EXPECT_TRUE(Device().EndRecording(File));
        return RmsOfFile(File);
    };
    const double Near = Hear(200, Saved.Path + "/near.wav");
    const double Far = Hear(9000, Saved.Path + "/far.wav"); // 7500 cm into the 9000 cm falloff
    EXPECT_GT(Near, 300);
    EXPECT_GT(Far, 0);
    // The falloff starts at 9000 - 7500 = 1500 cm, so the near play at 200 cm has full volume. The
    // far one is 7500 / 9000, or five sixths, of the way down a straight line, which leaves one
    // sixth.
    EXPECT_NEAR(Far / Near, 1.0 / 6.0, 0.03);
    EXPECT_EQ(Audio()->PlayCounts["boss_axe_slam"], 2);
}

// A project of its own, so the table can be missing or broken.
class CueTableFileTest : public ::testing::Test
{
protected:
    // The project folder is shared by the whole process and the run was pointed at a temporary
    // one. Without this, later tests would look for their content there.
    void TearDown() override { FPaths::SetProjectDir(ProjectBefore); }
    // A null table writes no file, but it does not remove one from an earlier call either, so the
    // case of the missing file has to come first in a test that boots several times.
    void BootWith(const char* Table)
    {
        std::filesystem::create_directories(Project.Path + "/Content/Data");
        if (Table)
        {
            std::ofstream(Project.Path + "/Content/Data/audio_cues.json") << Table;
        }
        Run.Start({MapURL, "-ProjectDir=" + Project.Path});
        Run.Frames(1);
    }
    UVordelAudio* Audio() const { return Run.GameInstance()->GetSubsystem<UVordelAudio>(); }

    std::string ProjectBefore = FPaths::ProjectDir();
    FTempFolder Project;
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(CueTableFileTest, AMissingOrBrokenTableLeavesTheGameSilent)
{
    struct FCase
    {
        const char* Table;
        const char* Logged;
    };
    // The second text is 10 characters long, so the error at column 11 is the end of the text,
    // where the array is still open. The third is valid JSON with the wrong key.
    const FCase Cases[] = {
        {nullptr, "; the game stays silent"},
        {"{\"cues\": [", "audio_cues.json: line 1, column 11: "},
        {"{\"cue\": []}", "audio_cues.json: cues is missing (expected an array)"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Logged);
        BootWith(Case.Table);
        EXPECT_FALSE(Audio()->HasCue("anything"));
        // Asked twice on purpose: the single log line below shows that a table that failed is not
        // reported again at each lookup.
        EXPECT_FALSE(Audio()->HasCue("anything"));
        EXPECT_EQ(Log.Count(Case.Logged), 1);
        Audio()->PlayCue(Run.World(), "anything");
        EXPECT_TRUE(Audio()->PlayCounts.IsEmpty());
        Run.Stop();
        // Each case counts its own message, so the recorder is emptied between them.
        Log.Clear();
    }
}

TEST_F(CueTableFileTest, RowsWithoutATagAreDroppedAndTheFirstOfATagWins)
{
    BootWith(R"({"cues": [
        {"CueID": "Hit", "Volume": 0.5, "Marks": {"Peak": 0.2}},
        7,
        {"Volume": 0.9},
        {"cueid": "hit", "Volume": 0.1},
        {"CueID": ""}
    ], "Director": {"cutUsesDreamShift": false, "VoiceMusicLevel": 0.25}})");
    ASSERT_TRUE(Audio()->HasCue("HIT"));
    // The two rows left are "Hit" and "hit". The number, the row with no CueID and the row with a
    // blank one are dropped. The lookup below finds 0.5 and not 0.1, so the first of the two
    // answers.
    EXPECT_EQ(Num(Audio()->Cues), 2);
    EXPECT_TRUE(Log.Has("Audio: loaded 2 cues"));
    EXPECT_FLOAT_EQ(Audio()->FindCue("hit")->Volume, 0.5f);
    EXPECT_FLOAT_EQ(Audio()->GetCueMark("hit", "PEAK", -1.f), 0.2f);
    EXPECT_FLOAT_EQ(Audio()->GetCueMark("hit", "NoSuchMark", -7.f), -7.f);
    EXPECT_FLOAT_EQ(Audio()->GetCueMark("nothing", "Peak", -7.f), -7.f);
    EXPECT_FALSE(Audio()->GetDirectorSettings().CutUsesDreamShift);
    EXPECT_FLOAT_EQ(Audio()->GetDirectorSettings().VoiceMusicLevel, 0.25f);
    // This setting is absent from the JSON above and keeps its default. The one before it is
    // spelled with a small c and is still read.
    EXPECT_FLOAT_EQ(Audio()->GetDirectorSettings().DiningSilentDistance, 1600.f);
}
} // namespace
