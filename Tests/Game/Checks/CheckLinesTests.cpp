// Lines of the in-game checks shown failing on the fault they name: the wind-up's telegraph drawn on
// the floor, the look setting as the profile keeps it, the tide's water sheet; and checks whose player
// lacks a part they drive, which fail a line naming it instead of crashing.
#include "TestSupport.h"

#include "Arena/VordelArenaHazards.h"
#include "Boss/VordelBoss.h"
#include "Checks/VordelArenaHazardTest.h"
#include "Checks/VordelLookCheck.h"
#include "Checks/VordelVfxTest.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/World.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Credits/VordelCreditWord.h"
#include "Scenes/Credits/VordelCreditsScene.h"
#include "Visuals/VordelVfx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Null when the world has no boss yet, which lets the tests use it as a waiting condition.
AVordelBoss* FirstBoss(UWorld* World)
{
    TActorIterator<AVordelBoss> It(World);
    return It ? *It : nullptr;
}

// Read as binary so that carriage returns stay in the text; one of the expected lines below ends
// in CR LF. A file that cannot be opened reads as empty.
std::string ReadFile(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(CheckLinesTest, TheTelegraphLineCountsTheFloorMarkersTheWindupDrew)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
    ASSERT_TRUE(Run.RunUntil([&] { return FirstBoss(Run.World()) != nullptr; }, 120));
    AVordelBoss* Boss = FirstBoss(Run.World());
    // With her own attacks off, the only wind-up the planes can belong to is the one this test
    // starts.
    Boss->bAutoAttack = false;
    Run.Frames(60);
    // Looks the director up on each call and passes null on when there is none.
    const auto Planes = [&]
    {
        const UVordelVfxDirector* Director = UVordelVfxDirector::Get(Run.World());
        return AVordelVfxTestActor::CountTelegraphPlanes(Director ? Director->Field.Get() : nullptr);
    };
    // Her warnings switched off stand for a telegraph that is not drawn.
    for (const bool bDrawn : {true, false})
    {
        Boss->bDrawHitWarnings = bDrawn;
        ASSERT_TRUE(Boss->StartAttackById("vordel_axe_overhead"));
        ASSERT_TRUE(Run.RunUntil(
            [&]
            {
                // Waits for the second half of the wind-up: with a wind-up of 1 s, less than 0.5 s
                // is left before the first hit.
                return Boss->GetState() == EBossState::Windup &&
                       Boss->GetSecondsToFirstHit() < 0.5f * Boss->GetCurrentAttack().WindupSeconds;
            },
            120));
        // The first pass proves that the count sees the markers, and the second that it drops to
        // zero without them. Either pass alone could be met by a count that never changes.
        EXPECT_EQ(Planes() > 0, bDrawn) << Planes() << " planes";
        // She must be idle again before the next pass starts the same attack.
        ASSERT_TRUE(Run.RunUntil([&] { return Boss->GetState() == EBossState::Idle; }, 600));
    }
}

TEST(CheckLinesTest, TheMouseLookLineReadsTheProfileAsSavedNotTheSettingInMemory)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
    Run.Frames(2);
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    ASSERT_NE(Flow, nullptr);
    Flow->SetArrowKeyLook(true);
    Flow->SetArrowKeyLook(false);
    EXPECT_TRUE(UVordelLookCheck::IsMouseLookKept(*Flow));

    // The arrow keys saved, then the mouse chosen where the profile cannot be written.
    Flow->SetArrowKeyLook(true);
    // Puts the arrow keys on disk, so the saved profile and the later choice in memory disagree.
    Flow->SaveProfile();
    const std::string Folder = Saved.Path + "/SaveGames";
    // The real folder is moved aside and a plain file takes its name, so the folder cannot be
    // created again and the mouse setting cannot reach the disk.
    std::filesystem::rename(Folder, Folder + ".away");
    std::ofstream(Folder) << "a file where the folder should be";
    Flow->SetArrowKeyLook(false);
    // The setting in memory did change, so a check that read it from there would wrongly report it
    // as kept.
    EXPECT_FALSE(Flow->IsArrowKeyLook());
    EXPECT_FALSE(UVordelLookCheck::IsMouseLookKept(*Flow));
    // The plain file has to go first, as it occupies the name the folder returns to.
    std::filesystem::remove(Folder);
    std::filesystem::rename(Folder + ".away", Folder);
}

TEST(CheckLinesTest, TheWaterSheetLineFailsWhenTheTideComesWithoutItsSheet)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss"});
    ASSERT_TRUE(
        Run.RunUntil([&] { return AVordelArenaHazards::Find(Run.World()) && FirstBoss(Run.World()); }, 120));
    AVordelArenaHazards* Hazards = AVordelArenaHazards::Find(Run.World());
    // The fight stays out: she neither acts nor ticks.
    FirstBoss(Run.World())->bAutoAttack = false;
    FirstBoss(Run.World())->SetActorTickEnabled(false);
    Hazards->RaiseClaws(true);
    // The order matters: the mesh is cleared in the second pass and not put back, so the pass with
    // the sheet must come first.
    for (const bool bSheet : {true, false})
    {
        if (!bSheet)
        {
            Hazards->WaterSheetMesh = nullptr;
        }
        ASSERT_TRUE(Hazards->RequestHazard("Wave", FirstBoss(Run.World())));
        ASSERT_TRUE(Run.RunUntil([&] { return AVordelArenaHazardTest::IsFrontComing(*Hazards); }, 60 * 8));
        // The front is coming in both passes, so the missing sheet is the only difference the
        // check can react to.
        EXPECT_EQ(AVordelArenaHazardTest::IsWaterSheetShown(*Hazards), bSheet);
        // The wave has to run out completely before the second request, or the next wait could be
        // met by the old front.
        ASSERT_TRUE(Run.RunUntil([&] { return !Hazards->IsAnyHazardActive(); }, 60 * 20));
    }
}

// The check runs in its scene; once it has begun, the player loses its reality component.
TEST(CheckLinesTest, AChecksPlayerWithoutItsRealityFailsTheSetUpLineAndTheRunEnds)
{
    struct FCase
    {
        const char* Map;
        const char* Switch;
        const char* File;
        const char* Line;
    };
    // The two checks write different line endings and spacing, so each expected line carries its
    // own.
    const FCase Cases[] = {
        {"/Game/VordelDemo/Maps/M_Graybox?Scene=DreamActors", "-VordelDreamActorsTest",
         "DreamActors/results.txt", "FAIL setup : the player has no reality component\n"},
        {"/Game/VordelDemo/Maps/M_Graybox?Scene=Dream", "-VordelDreamTest", "DreamTest/dream_results.txt",
         "FAIL  setup  the player has no reality component\r\n"},
    };
    for (const FCase& Case : Cases)
    {
        // A new folder for each case, so the wait for the results file cannot be met by one left
        // from the case before.
        FTempFolder Saved;
        FHeadlessRun Run{Saved.Path};
        Run.Start({Case.Map, Case.Switch});
        ASSERT_TRUE(
            Run.RunUntil([&] { return AVordelPlayerCharacter::GetPlayer(Run.World()) != nullptr; }, 120))
            << Case.Switch;
        Run.Frames(30);
        AVordelPlayerCharacter::GetPlayer(Run.World())->Reality = nullptr;
        const std::string Path = Saved.Path + "/" + Case.File;
        // The results file appearing shows that the check reached its end in spite of the missing
        // component.
        ASSERT_TRUE(Run.RunUntil([&] { return std::filesystem::exists(Path); }, 60)) << Case.Switch;
        EXPECT_NE(ReadFile(Path).find(Case.Line), std::string::npos) << ReadFile(Path);
    }
}

TEST(CheckLinesTest, ACreditWordGoneFromTheSceneFailsTheWordsLine)
{
    FTempFolder Saved;
    // Created before the run so that it also hears what is logged while the run starts.
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Credits", "-VordelEndingTest"});
    AVordelCreditsScene* Scene = nullptr;
    for (TActorIterator<AVordelCreditsScene> It(Run.World()); It; ++It)
    {
        Scene = *It;
    }
    ASSERT_NE(Scene, nullptr);
    // Index 1 must exist and have a word on either side, so the gap lies inside the list.
    ASSERT_GT(Scene->Words.size(), 2u);
    // Emptying the entry keeps the list's length, so the check meets a null word and not merely a
    // shorter list.
    Scene->Words[1] = nullptr;
    // Waits for the text without its verdict. If the line wrongly passed, the wait would still end
    // and the next expectation would show the fault.
    ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("the credits are words standing in the world"); }, 60));
    EXPECT_TRUE(Log.Has("FAIL: the credits are words standing in the world, and the blue seam is there  ["));
    EXPECT_TRUE(Log.Has("of them missing]"));
}
