/*
 * Runs as a world subsystem that ticks a small state machine. In state 0 it waits for a player or
 * the break-apart music, runs the cue, volume and voice checks in one go, and then picks a route
 * by scene. With a player, state 1 plays one late parry; then states 2 to 4 move him between the
 * dinner table and his start while the dining level is read. State 10 waits for the break-apart
 * sounds to have played. Each route ends in WriteResults, which sets bDone and asks the program to
 * quit, and a limit of 40 seconds ends a run that gets stuck.
 */
#include "Checks/VordelAudioTest.h"

#include "Kit/VordelPropKit.h"
#include "Audio/AudioComponent.h"
#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Core/CommandLine.h"
#include "Core/Str.h"
#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Game/VordelAudioDirector.h"
#include "Kit/VordelPropKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>
#include <set>

IMPLEMENT_CLASS(UVordelAudioTest)

namespace
{
// Far below any real mark, so a missing mark is told apart from one that is set.
constexpr float NoMark = -7.f;

// A cue that is not in the map reads as 0 plays, so callers can compare the count without looking
// the cue up first.
int32 PlayCount(const UVordelAudio& Audio, FName Tag)
{
    const int32* Count = Audio.PlayCounts.Find(Tag);
    return Count ? *Count : 0;
}

// Plays a cue Times times and answers each pick's index, 0-based.
std::vector<int32> Picks(UVordelAudio& Audio, const UObject* Context, FName Tag, int32 Times)
{
    std::vector<int32> Found;
    for (int32 I = 0; I < Times; ++I)
    {
        // The pick has to be read straight after its own play, because the next PlayCue of the
        // same tag replaces it.
        Audio.PlayCue(Context, Tag);
        Found.push_back(Audio.GetLastPickIndex(Tag));
    }
    return Found;
}

// Adds one to each index and joins them, so picks 0, 1, 2, 0 read "1231". One digit stands for one
// pick only while the indexes stay below 9.
std::string Digits(const std::vector<int32>& Picked)
{
    std::string Text;
    for (int32 Index : Picked)
    {
        Text += std::to_string(Index + 1);
    }
    return Text;
}
} // namespace

// Static because it fills the default value of Results while the object is still being built.
FVordelCheckReportStyle UVordelAudioTest::MakeStyle()
{
    FVordelCheckReportStyle Style;
    Style.LogTag = "AudioTest";
    Style.PassVerbosity = ELogVerbosity::Log;
    Style.FailVerbosity = ELogVerbosity::Log;
    Style.SummaryVerbosity = ELogVerbosity::Log;
    Style.Folder = "AudioTest";
    return Style;
}

// Without the switch on the command line the subsystem is not created, so an ordinary game does
// not tick it.
bool UVordelAudioTest::ShouldCreateSubsystem(UObject* Outer) const
{
    return FParse::Param(FCommandLine::Get(), "VordelAudioTest") && Super::ShouldCreateSubsystem(Outer);
}

void UVordelAudioTest::Report(bool bPassed, const std::string& Text, const std::string& Detail)
{
    Results.Check(bPassed, Text, Detail);
}

// The waits in states 1 to 4 count from the time noted here. State 10 goes by the world's own
// clock instead.
void UVordelAudioTest::EnterState(int32 NewState)
{
    State = NewState;
    StateSeconds = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
}

void UVordelAudioTest::WriteResults()
{
    if (bDone)
    {
        return;
    }
    // Set before anything is written, so that ticks which still arrive before the program closes
    // do nothing.
    bDone = true;
    // The file must be written before the exit status is read, since a failed write counts in that
    // status.
    Results.Write(Str::Printf("RESULT: %d passed, %d failed", Results.NumPassed(), Results.NumFailed()));
    // A failed line or a file that could not be written ends the run with a failing status.
    FPlatformMisc::RequestExitWithStatus(false, Results.GetExitStatus());
}

void UVordelAudioTest::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (bDone || !World || !World->HasBegunPlay())
    {
        return;
    }
    UVordelAudio* Audio = UVordelAudio::Get(World);
    UVordelAudioDirector* Director = World->GetSubsystem<UVordelAudioDirector>();
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World);
    const double Seconds = World->GetTimeSeconds();
    // Counts from the start of the world, not of the current state. The results are still written,
    // so a stuck run leaves a file with a failed line.
    if (Seconds > 40.0)
    {
        Report(false, "test finished in time");
        WriteResults();
        return;
    }
    const bool bBreakout = Audio && PlayCount(*Audio, "music_breakout") > 0;
    if (State == 0)
    {
        if (Seconds < 1.0)
        {
            return;
        }
        // With neither a player nor the music yet, the state stays 0 and the next tick looks
        // again.
        if (Player || bBreakout)
        {
            if (Audio)
            {
                RunCueChecks(*Audio);
            }
            else
            {
                Report(false, "audio system exists");
            }
            if (Player)
            {
                EnterState(1);
            }
            else
            {
                EnterState(10);
            }
        }
        return;
    }
    if (State == 1)
    {
        // The quick run in RunCueChecks ended on sound 1, so a run that simply went on would now
        // give sound 2. Index 0 after this pause shows that the order starts over.
        if (Seconds - StateSeconds < 2.0)
        {
            return;
        }
        if (Audio)
        {
            Audio->PlayCue(World, "player_parry_perfect");
            Report(Audio->GetLastPickIndex("player_parry_perfect") == 0,
                   "a single parry after a pause plays sound 1");
        }
        // The music sends even a scene with a player to the break-apart route. Otherwise a dining
        // level of 0 or more selects the dining route, and a scene with neither is finished here.
        if (bBreakout)
        {
            EnterState(10);
        }
        else if (Director && Director->LastDiningLevel >= 0.f && Player)
        {
            for (TActorIterator<AVordelPropActor> It(World); It; ++It)
            {
                if (It->VisualSlot == FName("Void.DinnerTable"))
                {
                    TableLocation = It->GetActorLocation();
                }
            }
            // Noted before the player is moved, because states 3 and 4 work out their places from
            // it.
            StartLocation = Player->GetActorLocation();
            const float Level = Director->LastDiningLevel;
            const double Across =
                FVector2D(StartLocation.X - TableLocation.X, StartLocation.Y - TableLocation.Y).Size();
            Report(Level < 0.05f, "the dining tune is silent where the black area begins",
                   Str::Printf("level %.2f, %.0f cm from the table", Level, Across));
            // An offset of 170 cm on both axes puts him about 240 cm from the table's centre,
            // measured flat.
            Player->SetActorLocation(TableLocation + FVector(170, 170, 120));
            EnterState(2);
        }
        else
        {
            WriteResults();
        }
        return;
    }
    if (State >= 2 && State <= 4)
    {
        StepDining(Director, Player, Seconds);
        return;
    }
    if (State == 10 && Seconds >= 6.8 && Audio)
    {
        StepBreakout(*Audio);
    }
    else if (State == 10 && !Audio)
    {
        WriteResults();
    }
}

// Each call measures the place that the state before it chose, and then moves the player on:
// table, halfway, start.
void UVordelAudioTest::StepDining(UVordelAudioDirector* Director, AVordelPlayerCharacter* Player,
                                  double Seconds)
{
    // The level is read only after 0.8 s at the new place, which gives the tune time to follow the
    // player.
    if (Seconds - StateSeconds < 0.8)
    {
        return;
    }
    const float Level = Director ? Director->LastDiningLevel : -1.f;
    if (State == 2)
    {
        Report(Director && Level > 0.9f, "the dining tune is at full level at the dinner table",
               Str::Printf("level %.2f", Level));
        if (Player)
        {
            // Only X and Y are halved. The height comes from the start, so a table at another
            // height does not lift or sink him.
            const FVector Half = (StartLocation + TableLocation) * 0.5;
            Player->SetActorLocation(FVector(Half.X, Half.Y, StartLocation.Z + 20));
        }
        EnterState(3);
    }
    else if (State == 3)
    {
        Report(Director && Level < 0.9f, "the dining tune falls as the player walks away",
               Str::Printf("level %.2f halfway", Level));
        if (Player)
        {
            Player->SetActorLocation(StartLocation + FVector(0, 0, 20));
        }
        EnterState(4);
    }
    else
    {
        Report(Director && Level < 0.05f, "the dining tune is silent again back at the start",
               Str::Printf("level %.2f", Level));
        WriteResults();
    }
}

void UVordelAudioTest::StepBreakout(UVordelAudio& Audio)
{
    Report(PlayCount(Audio, "music_breakout") > 0, "the break-apart's music starts with the scene");
    // Past the tear the bed has risen: its loop must be heard, not merely started silent.
    const TObjectPtr<UAudioComponent>* Bed = Audio.Loops.Find("breakout_space_loop");
    // A loop that is not in the map, or has no component, counts as level 0 and fails the check
    // instead of being dereferenced.
    const float BedLevel = Bed && Bed->Get() ? Bed->Get()->GetFaderLevel() : 0.f;
    Report(BedLevel > 0.1f, "the space behind the picture has its bed", Str::Printf("level %.2f", BedLevel));
    for (const char* Cue : {"breakout_crack", "breakout_shatter", "breakout_tear", "breakout_constellation"})
    {
        Report(PlayCount(Audio, Cue) > 0, Str::Printf("the break-apart played its own sound: %s", Cue));
    }
    WriteResults();
}

// Everything here happens within one tick, so repeated plays of a cue have no game time between
// them. That is what makes the parries a quick run.
void UVordelAudioTest::RunCueChecks(UVordelAudio& Audio)
{
    const UObject* Context = GetWorld();
    Report(true, "audio system exists");

    std::string Missing;
    for (const char* Cue : VordelAudioCues::Asked)
    {
        if (!Audio.HasCue(Cue))
        {
            Missing += std::string(Cue) + " ";
        }
    }
    Report(Missing.empty(), "every cue the game asks for is in audio_cues.json", Missing);

    // Four plays of three sounds force the order to wrap round to the first.
    const std::string Parries = Digits(Picks(Audio, Context, "player_parry_perfect", 4));
    Report(Parries == "1231", "a quick run of parries plays sounds 1, 2, 3, 1", Parries);

    for (const char* Cue : {"player_guard_block", "player_dash", "player_land"})
    {
        const std::vector<int32> Picked = Picks(Audio, Context, Cue, 8);
        bool bAlternates = true;
        for (size_t I = 0; I < Picked.size(); ++I)
        {
            // The first pick may be either sound, so it is tested for range only. After it, 0, 1,
            // 0 passes and 0, 1, 1 fails.
            bAlternates =
                bAlternates && (Picked[I] == 0 || Picked[I] == 1) && (I == 0 || Picked[I] != Picked[I - 1]);
        }
        Report(bAlternates, Str::Printf("%s alternates between its two sounds", Cue));
    }

    for (const char* Cue : {"player_sword_swing", "player_sword_hit_shell", "player_sword_hit_flesh"})
    {
        const std::vector<int32> Picked = Picks(Audio, Context, Cue, 60);
        bool bNoRepeat = true;
        for (size_t I = 1; I < Picked.size(); ++I)
        {
            bNoRepeat = bNoRepeat && Picked[I] != Picked[I - 1];
        }
        const std::set<int32> Different(Picked.begin(), Picked.end());
        // More than two different sounds are required, because a cue that merely alternates
        // between two would also never repeat.
        Report(bNoRepeat && Different.size() > 2, Str::Printf("%s varies and never repeats", Cue),
               Str::Printf("%d different sounds", static_cast<int32>(Different.size())));
    }

    const std::string Stars = Digits(Picks(Audio, Context, "breakout_star", 6));
    Report(Stars == "123451", "the five stars play their notes in order", Stars);

    const float Crab = Audio.GetCueMark("music_breakout", "Crab", NoMark);
    Report(std::fabs(Crab - 8.7f) <= 0.01f, "music_breakout carries the beat times it was written to");

    const float Effects = Audio.EffectsLevel;
    const float Music = Audio.MusicLevel;
    Audio.SetEffectsLevel(0.4f);
    Audio.SetMusicLevel(1.7f);
    // Both levels are read after both were set, so a setter that touched the other one would show.
    // The 1.7 must have been cut to 1.
    Report(std::fabs(Audio.EffectsLevel - 0.4f) <= 1e-8f && std::fabs(Audio.MusicLevel - 1.f) <= 1e-8f,
           "music and effects volumes are set separately and kept inside 0..1");
    Audio.SetEffectsLevel(Effects);
    Audio.SetMusicLevel(Music);

    const float Cut = Audio.GetCueMark("music_false_victory", "FanfareCut", -1.f);
    const float Break = Audio.GetCueMark("music_false_victory", "Break", -1.f);
    // A missing mark reads as -1 and cannot pass: a missing cut fails the test against 5, and a
    // missing break is not greater than the cut.
    Report(Break > Cut && Cut > 5.f && Break < 15.f, "music_false_victory carries its break time",
           Str::Printf("fanfare cut %.3f s, break %.3f s", Cut, Break));
    Report(Audio.GetCueMark("music_false_victory", "NoSuchMark", NoMark) == NoMark,
           "an unknown mark returns the default");

    if (Audio.HasCue("reality_dream_shift"))
    {
        // The game may have played this cue already, so the check compares with the count before
        // it.
        const int32 Before = PlayCount(Audio, "reality_dream_shift");
        Audio.PlayCue(Context, "reality_dream_shift");
        Audio.PlayCue(Context, "reality_dream_shift");
        Report(PlayCount(Audio, "reality_dream_shift") == Before + 1,
               "two dream-shift requests at once make one sound");
    }

    const std::string First = UVordelAudio::GetVoicePath(0, "Boss.Wave", 1);
    Report(First == "/Game/VordelDemo/Audio/VoiceTurbo/vo_turbo_boss_wave_1", "voice file name, first voice",
           First);
    const std::string Second = UVordelAudio::GetVoicePath(1, "Child.Mirror", 0);
    Report(Second == "/Game/VordelDemo/Audio/VoiceBase/vo_base_child_mirror_0",
           "voice file name, second voice", Second);

    RunVoiceChecks(Audio);
}

void UVordelAudioTest::RunVoiceChecks(UVordelAudio& Audio)
{
    // The option in use is noted here and put back after each change, so the checks leave the
    // setting as they found it.
    const int32 Noted = Audio.VoiceOption;
    // Out-of-range options must land on the nearest set, so the line tries both sides too.
    Audio.SetVoiceOption(1);
    const int32 One = Audio.VoiceOption;
    Audio.SetVoiceOption(2);
    const int32 Above = Audio.VoiceOption;
    Audio.SetVoiceOption(-1);
    const int32 Below = Audio.VoiceOption;
    Report(One == 1 && Above == 1 && Below == 0, "voice option is kept inside its range",
           Str::Printf("1 reads %d, 2 reads %d, -1 reads %d", One, Above, Below));
    Audio.SetVoiceOption(Noted);

    UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(GetWorld());
    if (!Dialogue)
    {
        Report(false, "dialogue system exists");
        return;
    }
    struct FTake
    {
        const char* Line;
        int32 Index;
    };
    const FTake Takes[] = {{"Boss.Wave", 0},         {"Boss.Wave", 1},      {"Boss.Low", 3},
                           {"Boss.FalseVictory", 0}, {"Mother.Passing", 2}, {"Child.Mirror", 2}};
    std::string Missing;
    // Six sample takes in two voice sets make twelve paths, and every path not found is named in a
    // single report line.
    for (int32 Option = 0; Option < 2; ++Option)
    {
        for (const FTake& Take : Takes)
        {
            const std::string Path = UVordelAudio::GetVoicePath(Option, Take.Line, Take.Index);
            if (!DoesAssetExist(Path))
            {
                Missing += Path + " ";
            }
        }
    }
    Report(Missing.empty(), "both voice sets have their recordings", Missing);

    // The two counters tell apart a request that reached the player and a recording that really
    // started.
    const int32 Requests = Audio.VoiceRequests;
    const int32 Started = Audio.VoicesStarted;
    const bool bSaid = Dialogue->Say(GetWorld(), "Boss.Wave", true);
    Report(bSaid && Audio.VoiceRequests == Requests + 1, "a spoken line reaches the voice player");
    Report(Audio.VoicesStarted == Started + 1, "the line's recording was found and started");
    Audio.SetVoiceOption(Noted == 1 ? 0 : 1);
    // Read again because the first spoken line has already raised the counter.
    const int32 Again = Audio.VoicesStarted;
    Dialogue->Say(GetWorld(), "Child.Mirror", true);
    Report(Audio.VoicesStarted == Again + 1, "the other voice set speaks too");
    Audio.SetVoiceOption(Noted);
    Dialogue->ClearLine();
}
