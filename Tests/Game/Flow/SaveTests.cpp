// Save records and the settings profile on disk, and the settings operations.
#include "TestSupport.h"

#include "Core/Config.h"
#include "Core/ConsoleVariables.h"
#include "Core/Paths.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameplayStatics.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace
{
// Run is a pointer so that a test can prepare files before the first boot, and can boot again over
// the same Saved folder to play the part of the player's next session.
class SaveTest : public ::testing::Test
{
protected:
    // make_unique builds the new run before the assignment destroys the old one, so a test must
    // stop the old run before it boots again. The Dream scene is opened directly, and two frames
    // are run before the test goes on.
    void Boot(std::vector<std::string> Extra = {})
    {
        Extra.insert(Extra.begin(), "/Game/VordelDemo/Maps/M_Graybox?Scene=Dream");
        Run = std::make_unique<FHeadlessRun>(Saved.Path);
        Run->Start(Extra);
        Run->Frames(2);
    }
    UVordelFlowSubsystem* Flow() const
    {
        return UVordelFlowSubsystem::GetFromGameInstance(Run->GameInstance());
    }
    // The profile is stored in the same way as the slots, so its name can be passed too. File
    // names count from 1 while the flow's indices count from 0: GetSlot(0) belongs to VordelSlot1,
    // and GetSlot(2) to VordelSlot3.
    std::string SlotFile(const std::string& Slot) const { return Saved.Path + "/SaveGames/" + Slot + ".sav"; }
    // A file that cannot be opened gives an empty string and no error. A check that some text is
    // absent therefore also passes when the file is missing.
    std::string ReadSlotFile(const std::string& Slot) const
    {
        std::ifstream In(SlotFile(Slot));
        std::stringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }

    // Run is declared last and so is destroyed first, while the folder it writes to still exists.
    FTempFolder Saved;
    FLogRecorder Log;
    std::unique_ptr<FHeadlessRun> Run;
};

// ASSERT leaves only this helper, so a null record ends these comparisons but the calling test
// goes on.
void ExpectSample(const UVordelFlowSlotSave* Record)
{
    ASSERT_NE(Record, nullptr);
    EXPECT_EQ(Record->RecordName, "MIRAVO IV");
    EXPECT_EQ(Record->FurthestScene, "Intro");
    // This is 6 hours, 41 minutes and 17 seconds of play.
    EXPECT_FLOAT_EQ(Record->PlaySeconds, 24077.f);
    EXPECT_EQ(Record->Deaths, 12);
    EXPECT_TRUE(Record->bPreexisting);
    EXPECT_FALSE(Record->bCleared);
}

TEST_F(SaveTest, TheFirstRunSeedsTheSampleAndTheNextRunLoadsIt)
{
    Boot();
    ExpectSample(Flow()->GetSlot(0));
    EXPECT_EQ(Flow()->GetSlot(1), nullptr);
    EXPECT_EQ(Flow()->GetSlot(2), nullptr);
    EXPECT_TRUE(Flow()->Profile->bSeededFirstRun);
    EXPECT_TRUE(std::filesystem::exists(SlotFile("VordelProfile")));
    EXPECT_TRUE(std::filesystem::exists(SlotFile("VordelSlot1")));
    // The run is stopped with no frame in between, well inside the 0.6 seconds a change normally
    // waits. The value read after the next boot therefore shows that stopping writes what is still
    // pending.
    Flow()->SetMouseSensitivity(2.5f);
    Run->Stop();

    Boot();
    ExpectSample(Flow()->GetSlot(0));
    EXPECT_EQ(Flow()->GetSlot(1), nullptr);
    EXPECT_FLOAT_EQ(Flow()->GetMouseSensitivity(), 2.5f);
}

TEST_F(SaveTest, ResettingTheRecordsSeedsAgain)
{
    Boot();
    Flow()->PlaySlot(2);
    Run->RunUntil([this] { return !Flow()->IsTransitioning(); });
    // The name is changed in memory only, so that the reset has something to undo in the sample's
    // own slot.
    Flow()->GetSlot(0)->RecordName = "CHANGED";
    ASSERT_NE(Flow()->GetSlot(2), nullptr);
    // A reset does more than seed the sample: it empties the other slots, deletes their files,
    // sets the last slot back to 0 and leaves no slot in play, which is shown as -1.
    Flow()->ResetRecords();
    ExpectSample(Flow()->GetSlot(0));
    EXPECT_EQ(Flow()->GetSlot(2), nullptr);
    EXPECT_EQ(Flow()->Profile->LastSlot, 0);
    EXPECT_EQ(Flow()->GetCurrentSlot(), -1);
    EXPECT_FALSE(std::filesystem::exists(SlotFile("VordelSlot3")));
}

TEST_F(SaveTest, ALostProfileNeverCostsARealRecord)
{
    Boot();
    Flow()->GetSlot(0)->RecordName = "REAL GAME";
    Flow()->SaveSlot(0);
    Run->Stop();
    // This has to come after the stop, since a running game could write its own profile over the
    // broken text.
    std::ofstream(SlotFile("VordelProfile")) << "{ not json";

    Boot();
    EXPECT_TRUE(Log.Has("moved it to"));
    EXPECT_TRUE(std::filesystem::exists(SlotFile("VordelProfile") + ".corrupt"));
    ASSERT_NE(Flow()->GetSlot(0), nullptr);
    // With the profile gone, the note that the sample was already seeded is gone too. The record
    // found on disk must win over a second seeding, and the flag must end up set again.
    EXPECT_EQ(Flow()->GetSlot(0)->RecordName, "REAL GAME");
    EXPECT_TRUE(Flow()->Profile->bSeededFirstRun);
    EXPECT_NE(ReadSlotFile("VordelSlot1").find("REAL GAME"), std::string::npos);
}

TEST_F(SaveTest, AnUnreadableOrForeignRecordIsMovedAsideNotOverwritten)
{
    // An output stream creates no folders, and no game has run yet to make this one.
    std::filesystem::create_directories(Saved.Path + "/SaveGames");
    std::ofstream(SlotFile("VordelSlot2")) << "\x01\x02 garbage";
    // This one is valid JSON of the wrong kind: a profile stored under a slot's name. It must be
    // turned away by its class, since parsing alone would accept it.
    std::ofstream(SlotFile("VordelSlot3")) << R"({"Class": "UVordelFlowProfileSave", "Fields": {}})";
    Boot();
    EXPECT_EQ(Flow()->GetSlot(1), nullptr);
    EXPECT_EQ(Flow()->GetSlot(2), nullptr);
    EXPECT_TRUE(std::filesystem::exists(SlotFile("VordelSlot2") + ".corrupt"));
    EXPECT_TRUE(std::filesystem::exists(SlotFile("VordelSlot3") + ".corrupt"));
    // The bad file is moved and not copied, so its old name is free for a new record.
    EXPECT_FALSE(std::filesystem::exists(SlotFile("VordelSlot2")));
}

TEST_F(SaveTest, AnEmptyProfileIsKeptAsideAndValuesOutOfRangeAreClamped)
{
    std::filesystem::create_directories(Saved.Path + "/SaveGames");
    // The class is right but every field is missing, which is a different case from text that does
    // not parse.
    std::ofstream(SlotFile("VordelProfile")) << R"({"Class": "UVordelFlowProfileSave", "Fields": {}})";
    std::ofstream(SlotFile("VordelSlot1"))
        << R"({"Class": "UVordelFlowSlotSave", "Fields": {"RecordName": "ODD", "PlaySeconds": -5, "Deaths": -3}})";
    // A leftover of this kind is half of a save, so it must be deleted and never loaded as slot 2.
    std::ofstream(SlotFile("VordelSlot2") + ".tmp") << "half";
    Boot();
    EXPECT_TRUE(std::filesystem::exists(SlotFile("VordelProfile") + ".corrupt")) << "a copy is kept";
    EXPECT_FALSE(std::filesystem::exists(SlotFile("VordelSlot2") + ".tmp"));
    EXPECT_TRUE(Log.Has("VordelSlot2.sav.tmp, left by a run that stopped while saving"));
    const UVordelFlowSlotSave* Record = Flow()->GetSlot(0);
    ASSERT_NE(Record, nullptr);
    EXPECT_EQ(Record->RecordName, "ODD");
    // Only the value out of range is replaced: -5 seconds becomes 0 and -3 deaths become 0, while
    // the record and its name are kept.
    EXPECT_EQ(Record->PlaySeconds, 0.f);
    EXPECT_EQ(Record->Deaths, 0);
    EXPECT_TRUE(Log.Has("field PlaySeconds is -5, outside its range"));
    EXPECT_TRUE(Log.Has("field Deaths is -3, outside its range"));
}

// A folder no write may enter, the test's own user included: run as root, the permission bits bind only
// while the right to override them is set aside (for this thread, which runs the game).
class FReadOnlyFolder
{
public:
    explicit FReadOnlyFolder(const std::string& Path)
    {
        // The iterator lists what is inside the folder but not the folder itself, so the root is
        // added by hand.
        Folders.push_back(Path);
        for (const auto& Entry : std::filesystem::recursive_directory_iterator(Path))
        {
            if (Entry.is_directory())
            {
                Folders.push_back(Entry.path().string());
            }
        }
        // Only folders lose their write bits. That stops files from being created, renamed or
        // removed in them, but a file that is already there could still be opened for writing.
        for (const std::string& Folder : Folders)
        {
            std::filesystem::permissions(Folder,
                                         std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        }
        // Root passes over the permission bits by a capability, so for root the bits alone would
        // change nothing. For any other user this block is skipped.
        if (geteuid() == 0 && syscall(SYS_capget, &Header, Caps) == 0)
        {
            Effective = Caps[0].effective;
            // Only the effective set is changed. The permitted set keeps the capability, and that
            // is what allows Release to raise it again. The first element covers capabilities 0 to
            // 31, and CAP_DAC_OVERRIDE is among them.
            Caps[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            bDropped = syscall(SYS_capset, &Header, Caps) == 0;
        }
    }
    // A failed ASSERT leaves the test early, so the destructor must undo the lock; the fixture's
    // temporary folder is removed only after this object is gone.
    ~FReadOnlyFolder() { Release(); }
    // Calling this twice does no harm, and the test relies on that, since the destructor calls it
    // again. The flag keeps the capability from being restored a second time, and adding a write
    // bit that is already set changes nothing. Only the owner's bit comes back, not those of the
    // group or others.
    void Release()
    {
        if (bDropped)
        {
            Caps[0].effective = Effective;
            syscall(SYS_capset, &Header, Caps);
            bDropped = false;
        }
        for (const std::string& Folder : Folders)
        {
            std::filesystem::permissions(Folder, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
    }

private:
    std::vector<std::string> Folders;
    // Process id 0 means the calling thread. Version 3 of the interface spreads 64 capability bits
    // over two structures, hence the array of two below.
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Caps[2]{};
    uint32_t Effective = 0;
    bool bDropped = false;
};

TEST_F(SaveTest, AReadOnlySavedFolderIsToldOnceRetriedWithGrowingWaitsAndWrittenWhenItCanBe)
{
    Boot();
    // A second of frames lets the saves made at boot reach the disk before the folder is locked.
    Run->Frames(60);
    ASSERT_FALSE(Flow()->IsSaveFailing());
    FReadOnlyFolder ReadOnly(Saved.Path);
    const std::string Probe = Saved.Path + "/SaveGames/probe";
    // The probe shows that the lock really holds; without it, a pass would say nothing about
    // failing writes.
    ASSERT_FALSE(std::ofstream(Probe).is_open()) << "the folder could not be made read-only";

    Flow()->SetReducedEffects(true);
    Flow()->SetVoiceOption(1);
    // The voice option lives in the user settings file, and its failure is known before any frame
    // has run, so that write is not delayed as the profile's is.
    ASSERT_TRUE(Flow()->IsSaveFailing(GGameUserSettingsIni));
    Run->Frames(60);
    double Age = 0;
    EXPECT_EQ(Flow()->GetSaveNotice(Age), EVordelSaveNotice::NotSaving);

    // Forty seconds of a folder that stays read-only: the player was told once, the log names the
    // cause once, and the writes wait longer each time (a retry every 0.6 s would be about 65 writes).
    int32 NoticesAfterTheFirst = 0;
    for (int32 Second = 0; Second < 40; ++Second)
    {
        Run->Frames(60);
        // The first five seconds are left out so that the first notice can run its course; any
        // notice after that would be a repeat.
        NoticesAfterTheFirst += Second >= 5 && Flow()->GetSaveNotice(Age) != EVordelSaveNotice::None ? 1 : 0;
    }
    EXPECT_EQ(NoticesAfterTheFirst, 0);
    EXPECT_EQ(Log.Count("Flow: could not write"), 2) << "one line for the profile, one for the settings";
    // The waits double, 1, 2, 4, 8 and 16 seconds, which gives tries at 0, 1, 3, 7, 15 and 31. The
    // next would come at 63, after this loop has ended.
    EXPECT_LE(Flow()->GetFailedWriteCount(), 2 * 6) << "two files, tried at 0, 1, 3, 7, 15 and 31 s";
    EXPECT_TRUE(Flow()->IsSaveFailing("VordelProfile"));
    EXPECT_TRUE(Flow()->IsProfileDirty());

    ReadOnly.Release();
    // About 41 seconds have passed by now, so a try due at 63 is some 22 seconds away and fits in
    // the 31 allowed.
    ASSERT_TRUE(Run->RunUntil([this] { return !Flow()->IsSaveFailing(); }, 31 * 60));
    EXPECT_EQ(Flow()->GetSaveNotice(Age), EVordelSaveNotice::Saved);
    EXPECT_TRUE(Log.Has("the saves kept in memory are written"));
    EXPECT_NE(ReadSlotFile("VordelProfile").find("\"bReducedEffects\": true"), std::string::npos);
    std::ifstream Settings(Saved.Path + "/Config/GameUserSettings.ini");
    std::stringstream Text;
    Text << Settings.rdbuf();
    EXPECT_NE(Text.str().find("=1"), std::string::npos) << Text.str();
}

TEST_F(SaveTest, AFailedWriteWarnsOnceAndIsTriedAgainLater)
{
    Boot();
    const std::string Folder = Saved.Path + "/SaveGames";
    std::filesystem::rename(Folder, Folder + ".away");
    // With a plain file in the folder's place, no path below it can be opened. This fails for root
    // as well, so no capability has to be dropped.
    std::ofstream(Folder) << "a file where the folder should be";
    Flow()->SetReducedEffects(true);
    // Two seconds cover the 0.6 second delay, the first failure and a retry a second later, yet
    // the warning may appear only once.
    Run->Frames(120);
    EXPECT_EQ(Log.Count("could not write the save slot VordelProfile"), 1);
    EXPECT_TRUE(Flow()->IsProfileDirty());

    // The plain file has to go first, because a folder cannot be renamed onto it.
    std::filesystem::remove(Folder);
    std::filesystem::rename(Folder + ".away", Folder);
    EXPECT_TRUE(Run->RunUntil([this] { return !Flow()->IsProfileDirty(); }, 5 * 60));
    EXPECT_NE(ReadSlotFile("VordelProfile").find("\"bReducedEffects\": true"), std::string::npos);
}

TEST_F(SaveTest, SettingsChangesAreWrittenOnce0Point6SecondsAfterTheLast)
{
    Boot();
    Flow()->SetMasterVolume(0.3f);
    // Twelve frames are 0.2 seconds, so the last change comes 0.4 seconds after the first. At the
    // first check 0.9 seconds have passed since the first change but only 0.5 since the last, so a
    // delay that did not restart with each change would already have written.
    Run->Frames(12);
    Flow()->SetVolumeChannel(0, 0.2f);
    Run->Frames(12);
    Flow()->SetScreenShakeEnabled(false);
    Run->Frames(30); // 0.5 s after the last change
    EXPECT_TRUE(Flow()->IsProfileDirty());
    EXPECT_EQ(ReadSlotFile("VordelProfile").find("\"bScreenShake\": false"), std::string::npos);
    // This makes 38 frames since the last change, about 0.63 seconds, just past the limit.
    Run->Frames(8);
    EXPECT_FALSE(Flow()->IsProfileDirty());
    EXPECT_NE(ReadSlotFile("VordelProfile").find("\"bScreenShake\": false"), std::string::npos);
}

TEST_F(SaveTest, SettingsWrapAndClamp)
{
    Boot();
    UVordelFlowSubsystem* F = Flow();
    F->SetArtStyle(-1);
    // There are five styles and the index wraps in both directions: -1 becomes 4, and 7 becomes 7
    // - 5 = 2.
    EXPECT_EQ(F->GetArtStyle(), 4);
    F->SetArtStyle(7);
    EXPECT_EQ(F->GetArtStyle(), 2);
    F->SetMovementProfile(5);
    EXPECT_EQ(F->GetMovementProfile(), 2);
    // The console variable must carry the wrapped value and not the one passed in.
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("vordel.Movement.Profile")->GetInt(), 2);
    F->SetMovementProfile(-1);
    EXPECT_EQ(F->GetMovementProfile(), 2);
    F->SetMovementProfile(3);
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("vordel.Movement.Profile")->GetInt(), 0);
    F->SetMenuKeys(-4);
    EXPECT_EQ(F->GetMenuKeys(), 2);
    F->SetMouseSensitivity(0.05f);
    // Sensitivity and volume are amounts and not choices, so they stop at their limits, 0.2 and 3
    // for sensitivity, where the choices above wrap round.
    EXPECT_FLOAT_EQ(F->GetMouseSensitivity(), 0.2f);
    F->SetMouseSensitivity(10.f);
    EXPECT_FLOAT_EQ(F->GetMouseSensitivity(), 3.f);
    F->SetMasterVolume(1.4f);
    EXPECT_FLOAT_EQ(F->GetMasterVolume(), 1.f);
    EXPECT_FLOAT_EQ(GEngine->GetMainAudioDevice()->GetTransientPrimaryVolume(), 1.f);
    F->SetPixelFilterOnWebArt(true);
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("vordel.Vfx.PixelLookOnWebArt")->GetInt(), 1);
    F->SetBossBarStyle(4);
    EXPECT_EQ(F->GetBossBarStyle(), 1);
    // The name lookups wrap in the same way as the setters: 9 gives style 4, -3 gives bar 0 and 7
    // gives profile 1.
    EXPECT_STREQ(UVordelFlowSubsystem::GetArtStyleName(9), "Tape glitch");
    EXPECT_STREQ(UVordelFlowSubsystem::GetBossBarStyleName(-3), "Ours");
    EXPECT_STREQ(UVordelFlowSubsystem::GetMovementProfileName(7), "Balanced");
}

TEST_F(SaveTest, TheVoiceOptionLivesInTheUserSettingsNotTheProfile)
{
    Boot();
    Run->Frames(60);
    // The profile must be clean beforehand, or the same check after the voice change would prove
    // nothing.
    ASSERT_FALSE(Flow()->IsProfileDirty());
    Flow()->SetVoiceOption(3);
    // A value of 3 is brought back to 1, and it is this corrected value that must survive the
    // restart below.
    EXPECT_EQ(Flow()->GetVoiceOption(), 1);
    EXPECT_FALSE(Flow()->IsProfileDirty());
    EXPECT_STREQ(UVordelFlowSubsystem::GetVoiceOptionName(1), "Base");
    Run->Stop();
    Boot();
    EXPECT_EQ(Flow()->GetVoiceOption(), 1);
}

TEST_F(SaveTest, KeyBindingsFallBackToTheirDefaults)
{
    Boot();
    UVordelFlowSubsystem* F = Flow();
    int32 Changes = 0;
    F->OnSettingsChanged.AddLambda([&Changes] { ++Changes; });
    EXPECT_EQ(F->GetBinding("IA_Jump", EKeys::SpaceBar), EKeys::SpaceBar);
    F->SetBinding("IA_Jump", EKeys::K);
    EXPECT_EQ(F->GetBinding("IA_Jump", EKeys::SpaceBar), EKeys::K);
    F->SetBinding("IA_Jump", FKey("NotAKey"));
    // A key name that does not exist is refused, so the earlier choice stays.
    EXPECT_EQ(F->GetBinding("IA_Jump", EKeys::SpaceBar), EKeys::K);
    // This goes round SetBinding to put in a name that the setter would refuse, as a profile on
    // disk might hold one. Reading it must fall back to the default the caller passes.
    F->Profile->KeyBindings.Add("IA_Dash", "GoneKey");
    EXPECT_EQ(F->GetBinding("IA_Dash", EKeys::LeftShift), EKeys::LeftShift);
    F->ResetKeyBindings();
    EXPECT_EQ(F->GetBinding("IA_Jump", EKeys::SpaceBar), EKeys::SpaceBar);
    // Only the accepted binding and the reset count as changes; the refused key must not be
    // announced.
    EXPECT_EQ(Changes, 2);
}
} // namespace
