// Every data loader against the broken files of Tests/Fixtures/bad-data/<file>/: each names the file
// and what is wrong, keeps its current values where the file cannot be used, and lets no NaN or
// infinity in.
#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Core/Paths.h"
#include "Fight/VordelAttackData.h"
#include "Flow/VordelScenePreload.h"
#include "Framework/World.h"
#include "Kit/VordelVisuals.h"
#include "Player/VordelMovementProfile.h"
#include "TestSupport.h"
#include "Effects/VordelVfxTuning.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>

namespace
{
// False for NaN and for both infinities. It serves the checks that need a usable number but pin no
// exact value, such as a slot's Time and End.
bool Finite(float Value)
{
    return std::isfinite(Value);
}

// True when the line holds "nan" or "inf" as a word of its own, as printf writes them.
bool ShowsNonFinite(const std::string& Line)
{
    for (const char* Word : {"nan", "inf"})
    {
        // The search resumes one character past the last match, so a rejected match does not hide
        // a later one. In "info inf" the match at 0 is followed by 'o' and fails, then the match
        // at 5 ends the line and the function returns true.
        for (size_t At = Line.find(Word); At != std::string::npos; At = Line.find(Word, At + 1))
        {
            // Only letters join a word, so "-inf" and "=nan" still count as matches. The cast is
            // needed because std::isalpha is undefined for negative values, which a non-ASCII byte
            // can be where char is signed.
            const bool bStarts = At == 0 || !std::isalpha(static_cast<unsigned char>(Line[At - 1]));
            // The 3 is the length of both searched words; a word of another length would need its
            // own offset here. The size test comes first so that a match at the end of the line
            // reads nothing past it.
            const bool bEnds =
                At + 3 >= Line.size() || !std::isalpha(static_cast<unsigned char>(Line[At + 3]));
            if (bStarts && bEnds)
            {
                return true;
            }
        }
    }
    return false;
}

// Fixture names that stand for no file at all and for a folder in the file's place.
const char* const Missing = "(missing)";
const char* const Folder = "(folder)";

// The table below fills this by position, so the order of the members must match the order in its
// rows.
struct FBadDataCase
{
    // The loader's file under Content/Data/ (without ".json") and the fixture that replaces it.
    const char* Loader;
    // Either a file name inside the bad-data folder named after Loader, or one of the two markers
    // above, which the test recognises by their text.
    const char* Fixture;
    // What one log line must say, besides the file's name.
    const char* Logged;
    // Loads through the loader and checks what it kept.
    std::function<void()> LoadAndCheck;
};

// Gives the dialogue cases a world that has already begun play, since Say takes one. Each call
// builds a new world.
UWorld* MakeWorld()
{
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
    World->DispatchActorsBeginPlay();
    return World;
}

void ExpectNoProfile()
{
    EXPECT_EQ(UVordelMovementProfile::LoadProfiles().Find(FName("Balanced")), nullptr);
}

// The one good row must survive its broken neighbours. Three table rows share this check because
// each looks for a different complaint about the same file.
void ExpectOnlyAttackA()
{
    UVordelAttackData* Data = NewObject<UVordelAttackData>();
    // Fatal, so that index 0 is not read from an empty list. It leaves only this helper, and the
    // table goes on with its next case.
    ASSERT_EQ(Data->GetAttacks().size(), 1u);
    EXPECT_EQ(Data->GetAttacks()[0].AttackID, "A");
}

// Count is what stays queued after the bad entries are dropped. For "Void" it is 1 although
// Assets[0] is a number, so one bad entry does not cost the scene its others.
void ExpectPreloads(const char* Scene, size_t Count)
{
    UVordelScenePreload* Preload = NewObject<UVordelScenePreload>();
    Preload->BeginScene(FName(Scene));
    EXPECT_EQ(Preload->Queue.size(), Count);
}

void ExpectDefaultVfx()
{
    UVordelVfxConfig* Config = NewObject<UVordelVfxConfig>();
    Config->ReloadTuning();
    // Compared with the defaults themselves instead of a literal, so retuning the default does not
    // break the case.
    EXPECT_EQ(Config->Tuning.ParrySparkCount, UVordelVfxConfig::GetDefaults().ParrySparkCount);
}

// A fixture appears once for each message it must cause. The colon and space after a column number
// are part of the match: without them "column 1" would also be found in "column 14".
const FBadDataCase Cases[] = {
    {"movement_profiles", "root-array.json", "the root is an array, expected an object", ExpectNoProfile},
    {"movement_profiles", "truncated.json", "line 1, column 41: ", ExpectNoProfile},
    {"movement_profiles", "huge-numbers.json", "field profiles.Balanced.runSpeed is 1e+308",
     []
     {
         const FMovementProfileValues* Values =
             UVordelMovementProfile::LoadProfiles().Find(FName("Balanced"));
         ASSERT_NE(Values, nullptr);
         // 1e+308 is far beyond the largest float, about 3.4e38, so it has to be limited before it
         // is narrowed. The limits are compared exactly because floats hold these whole numbers
         // without rounding.
         EXPECT_EQ(*Values->Find(FName("runSpeed")), 20000.f);
         EXPECT_EQ(*Values->Find(FName("gravityUp")), 1.f) << "gravity must pull";
         EXPECT_EQ(*Values->Find(FName("gravityDown")), 1.f);
         // A refused field is absent from the profile, not stored as zero, so Find returns null
         // for it.
         EXPECT_EQ(Values->Find(FName("jumpVel")), nullptr) << "null is refused";
         EXPECT_EQ(Values->Find(FName("coyote")), nullptr) << "text is refused";
     }},
    {"attack_timing", "nul-byte.json",
     "line 1, column 14: ", [] { EXPECT_TRUE(NewObject<UVordelAttackData>()->GetAttacks().empty()); }},
    {"attack_timing", "attacks-object.json", "attacks is an object, expected an array",
     [] { EXPECT_TRUE(NewObject<UVordelAttackData>()->GetAttacks().empty()); }},
    {"attack_timing", "huge-numbers.json", "field WindupSeconds is 1e+308",
     []
     {
         UVordelAttackData* Data = NewObject<UVordelAttackData>();
         ASSERT_EQ(Data->GetAttacks().size(), 1u);
         EXPECT_EQ(Data->GetAttacks()[0].WindupSeconds, 60.f);
         EXPECT_EQ(Data->GetAttacks()[0].RecoverySeconds, 0.f);
         EXPECT_EQ(Data->GetFightSettings().BossMaxHP, 1e6f);
     }},
    {"attack_timing", "rows-wrong-type.json", "attacks[0] is a string, expected an object",
     ExpectOnlyAttackA},
    {"attack_timing", "rows-wrong-type.json", "attacks[2] has a value it cannot use", ExpectOnlyAttackA},
    {"attack_timing", "rows-wrong-type.json", "attacks[3] has no AttackID", ExpectOnlyAttackA},
    {"audio_cues", "deep-nesting.json", "nesting deeper than 512 levels",
     [] { EXPECT_FALSE(NewObject<UVordelAudio>()->HasCue("ok")); }},
    {"audio_cues", "bad-utf8.json", "UTF-8", [] { EXPECT_FALSE(NewObject<UVordelAudio>()->HasCue("a")); }},
    {"audio_cues", "wrong-rows.json", "field cues[1] expects an object with a CueID",
     []
     {
         UVordelAudio* Audio = NewObject<UVordelAudio>();
         ASSERT_TRUE(Audio->HasCue("ok"));
         // cues[1] is dropped while "ok" stays, and the out-of-range numbers of "ok" are limited
         // without losing the cue.
         ASSERT_EQ(Audio->Cues.size(), 1u);
         EXPECT_EQ(Audio->Cues[0].Volume, 0.f);
         EXPECT_EQ(Audio->Cues[0].PitchVariance, 1.f);
     }},
    {"dialogue", "empty.json", "line 1, column 1: ",
     [] { EXPECT_FALSE(NewObject<UVordelDialogueSubsystem>()->Say(MakeWorld(), FName("A"), true)); }},
    {"dialogue", "lines-null.json", "lines is null, expected an array",
     [] { EXPECT_FALSE(NewObject<UVordelDialogueSubsystem>()->Say(MakeWorld(), FName("A"), true)); }},
    {"dialogue", "bom-huge-seconds.json", "field lines[0].Seconds is 1e+308",
     []
     {
         UVordelDialogueSubsystem* Dialogue = NewObject<UVordelDialogueSubsystem>();
         ASSERT_TRUE(Dialogue->Say(MakeWorld(), FName("A"), true)) << "the byte-order mark is honoured";
         // Read before the next Say, which runs on the same object and could change ActiveLine.
         EXPECT_EQ(Dialogue->ActiveLine.Seconds, 60.f) << "a line never outlasts a minute";
         EXPECT_FALSE(Dialogue->Say(MakeWorld(), FName("B"), true));
     }},
    {"scene_preload", "junk.json", "line 1, column 1: ",
     []
     {
         UVordelScenePreload* Preload = NewObject<UVordelScenePreload>();
         Preload->BeginScene(FName("Boss"));
         EXPECT_TRUE(Preload->Queue.empty());
     }},
    {"scene_preload", "truncated.json", "line 1, column 32: ",
     []
     {
         UVordelScenePreload* Preload = NewObject<UVordelScenePreload>();
         Preload->BeginScene(FName("Boss"));
         EXPECT_TRUE(Preload->Queue.empty());
     }},
    {"scene_preload", "wrong-types.json", "Boss is a string, expected an object",
     [] { ExpectPreloads("Boss", 0); }},
    {"scene_preload", "wrong-types.json", "Title.Assets is a string, expected an array",
     [] { ExpectPreloads("Title", 0); }},
    {"scene_preload", "wrong-types.json", "Void.Assets[0] is a number, expected a string",
     [] { ExpectPreloads("Void", 1); }},
    {"vfx_tuning", Missing, "Vfx: cannot read ", ExpectDefaultVfx},
    {"vfx_tuning", Folder, "Vfx: cannot read ", ExpectDefaultVfx},
    {"visual_slots", "root-string.json", "the root is a string, expected an object",
     []
     {
         FVordelVisualSlot Slot;
         EXPECT_FALSE(NewObject<UVordelVisuals>()->FindSlot("S", Slot));
     }},
    {"visual_slots", "huge-numbers.json", "field Scale is -3",
     []
     {
         UVordelVisuals* Visuals = NewObject<UVordelVisuals>();
         FVordelVisualSlot Slot;
         ASSERT_TRUE(Visuals->FindSlot("S", Slot));
         // The scale of -3 named in the log becomes a small positive number, so the slot neither
         // mirrors nor vanishes to zero.
         EXPECT_EQ(Slot.Scale, 0.001f);
         EXPECT_EQ(Slot.Start, 3600.f);
         EXPECT_TRUE(Finite(Slot.Time) && Finite(Slot.End));
         EXPECT_FALSE(Visuals->FindSlot("T", Slot)) << "a slot without an asset is dropped";
     }},
    {"visual_slots", "far-offset.json", "field Offset.X is 1e+308",
     []
     {
         FVordelVisualSlot Slot;
         ASSERT_TRUE(NewObject<UVordelVisuals>()->FindSlot("S", Slot));
         // The limit works on one component at a time: X comes down from 1e+308 to 10000 while Y
         // keeps its 2.
         EXPECT_EQ(Slot.Offset, FVector(10000, 2, -10000));
         EXPECT_EQ(Slot.Rotation, FRotator(0, 360, 10));
     }},
};
} // namespace

TEST(BadDataTest, EveryLoaderNamesTheFileAndKeepsSafeValues)
{
    // The project folder is global to the process, so it is put back after the loop for the tests
    // that follow.
    const std::string ProjectBefore = FPaths::ProjectDir();
    for (const FBadDataCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Loader) + "/" + Case.Fixture);
        // A fresh project for each case, so no loader sees an earlier case's file or time stamp.
        FTempFolder Project;
        // The log is searched for this exact text, so the loader has to print the path in the same
        // form.
        const std::string File = Project.Path + "/Content/Data/" + Case.Loader + ".json";
        // Made for the missing-file case too, so that there only the file itself is absent.
        std::filesystem::create_directories(Project.Path + "/Content/Data");
        if (std::string_view(Case.Fixture) == Folder)
        {
            // The path then exists but cannot be read as a file, which a plain existence check
            // would not catch.
            std::filesystem::create_directory(File);
        }
        else if (std::string_view(Case.Fixture) != Missing)
        {
            std::filesystem::copy_file(FixtureDir("bad-data") / Case.Loader / Case.Fixture, File);
        }
        FPaths::SetProjectDir(Project.Path + "/");
        // Created after the setup and before the load, and new for each case, so a line from an
        // earlier case cannot satisfy this one.
        FLogRecorder Log;
        Case.LoadAndCheck();
        bool bNamed = false;
        for (const std::string& Line : Log.Lines)
        {
            // The path and the complaint must stand in the same line. The loop does not stop at a
            // hit, because the remaining lines still have to be checked for NaN and infinity.
            bNamed = bNamed ||
                     (Line.find(File) != std::string::npos && Line.find(Case.Logged) != std::string::npos);
            EXPECT_FALSE(ShowsNonFinite(Line)) << Line;
        }
        EXPECT_TRUE(bNamed) << "no line names " << File << " with \"" << Case.Logged << "\"";
    }
    FPaths::SetProjectDir(ProjectBefore);
}
