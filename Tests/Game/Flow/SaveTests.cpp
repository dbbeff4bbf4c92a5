// Save records and the settings profile on disk, and the settings operations.
#include "TestSupport.h"

#include "Core/ConsoleVariables.h"
#include "Core/Paths.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameplayStatics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
class SaveTest : public ::testing::Test
{
protected:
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
    std::string SlotFile(const std::string& Slot) const { return Saved.Path + "/SaveGames/" + Slot + ".sav"; }
    std::string ReadSlotFile(const std::string& Slot) const
    {
        std::ifstream In(SlotFile(Slot));
        std::stringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }

    FTempFolder Saved;
    FLogRecorder Log;
    std::unique_ptr<FHeadlessRun> Run;
};

void ExpectSample(const UVordelFlowSlotSave* Record)
{
    ASSERT_NE(Record, nullptr);
    EXPECT_EQ(Record->RecordName, "MIRAVO IV");
    EXPECT_EQ(Record->FurthestScene, "Intro");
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
    Flow()->GetSlot(0)->RecordName = "CHANGED";
    ASSERT_NE(Flow()->GetSlot(2), nullptr);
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
    std::ofstream(SlotFile("VordelProfile")) << "{ not json";

    Boot();
    EXPECT_TRUE(Log.Has("moved it to"));
    EXPECT_TRUE(std::filesystem::exists(SlotFile("VordelProfile") + ".corrupt"));
    ASSERT_NE(Flow()->GetSlot(0), nullptr);
    EXPECT_EQ(Flow()->GetSlot(0)->RecordName, "REAL GAME");
    EXPECT_TRUE(Flow()->Profile->bSeededFirstRun);
    EXPECT_NE(ReadSlotFile("VordelSlot1").find("REAL GAME"), std::string::npos);
}

TEST_F(SaveTest, AnUnreadableOrForeignRecordIsMovedAsideNotOverwritten)
{
    std::filesystem::create_directories(Saved.Path + "/SaveGames");
    std::ofstream(SlotFile("VordelSlot2")) << "\x01\x02 garbage";
    std::ofstream(SlotFile("VordelSlot3")) << R"({"Class": "UVordelFlowProfileSave", "Fields": {}})";
    Boot();
    EXPECT_EQ(Flow()->GetSlot(1), nullptr);
    EXPECT_EQ(Flow()->GetSlot(2), nullptr);
    EXPECT_TRUE(std::filesystem::exists(SlotFile("VordelSlot2") + ".corrupt"));
    EXPECT_TRUE(std::filesystem::exists(SlotFile("VordelSlot3") + ".corrupt"));
    EXPECT_FALSE(std::filesystem::exists(SlotFile("VordelSlot2")));
}

TEST_F(SaveTest, AFailedWriteWarnsOnceAndIsTriedAgainLater)
{
    Boot();
    const std::string Folder = Saved.Path + "/SaveGames";
    std::filesystem::rename(Folder, Folder + ".away");
    std::ofstream(Folder) << "a file where the folder should be";
    Flow()->SetReducedEffects(true);
    Run->Frames(120);
    EXPECT_EQ(Log.Count("could not write the save slot VordelProfile"), 1);
    EXPECT_TRUE(Flow()->IsProfileDirty());

    std::filesystem::remove(Folder);
    std::filesystem::rename(Folder + ".away", Folder);
    Run->Frames(60);
    EXPECT_FALSE(Flow()->IsProfileDirty());
    EXPECT_NE(ReadSlotFile("VordelProfile").find("\"bReducedEffects\": true"), std::string::npos);
}

TEST_F(SaveTest, SettingsChangesAreWrittenOnce0Point6SecondsAfterTheLast)
{
    Boot();
    Flow()->SetMasterVolume(0.3f);
    Run->Frames(12);
    Flow()->SetVolumeChannel(0, 0.2f);
    Run->Frames(12);
    Flow()->SetScreenShakeEnabled(false);
    Run->Frames(30); // 0.5 s after the last change
    EXPECT_TRUE(Flow()->IsProfileDirty());
    EXPECT_EQ(ReadSlotFile("VordelProfile").find("\"bScreenShake\": false"), std::string::npos);
    Run->Frames(8);
    EXPECT_FALSE(Flow()->IsProfileDirty());
    EXPECT_NE(ReadSlotFile("VordelProfile").find("\"bScreenShake\": false"), std::string::npos);
}

TEST_F(SaveTest, SettingsWrapAndClamp)
{
    Boot();
    UVordelFlowSubsystem* F = Flow();
    F->SetArtStyle(-1);
    EXPECT_EQ(F->GetArtStyle(), 4);
    F->SetArtStyle(7);
    EXPECT_EQ(F->GetArtStyle(), 2);
    F->SetMovementProfile(5);
    EXPECT_EQ(F->GetMovementProfile(), 2);
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("vordel.Movement.Profile")->GetInt(), 2);
    F->SetMovementProfile(-1);
    EXPECT_EQ(F->GetMovementProfile(), 2);
    F->SetMovementProfile(3);
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("vordel.Movement.Profile")->GetInt(), 0);
    F->SetMenuKeys(-4);
    EXPECT_EQ(F->GetMenuKeys(), 2);
    F->SetMouseSensitivity(0.05f);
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
    EXPECT_STREQ(UVordelFlowSubsystem::GetArtStyleName(9), "Tape glitch");
    EXPECT_STREQ(UVordelFlowSubsystem::GetBossBarStyleName(-3), "Ours");
    EXPECT_STREQ(UVordelFlowSubsystem::GetMovementProfileName(7), "Balanced");
}

TEST_F(SaveTest, TheVoiceOptionLivesInTheUserSettingsNotTheProfile)
{
    Boot();
    Run->Frames(60);
    ASSERT_FALSE(Flow()->IsProfileDirty());
    Flow()->SetVoiceOption(3);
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
    EXPECT_EQ(F->GetBinding("IA_Jump", EKeys::SpaceBar), EKeys::K);
    F->Profile->KeyBindings.Add("IA_Dash", "GoneKey");
    EXPECT_EQ(F->GetBinding("IA_Dash", EKeys::LeftShift), EKeys::LeftShift);
    F->ResetKeyBindings();
    EXPECT_EQ(F->GetBinding("IA_Jump", EKeys::SpaceBar), EKeys::SpaceBar);
    EXPECT_EQ(Changes, 2);
}
} // namespace
