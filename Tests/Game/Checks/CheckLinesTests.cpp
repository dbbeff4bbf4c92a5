// Lines of the in-game checks shown failing on the fault they name: the wind-up's telegraph drawn on
// the floor, the look setting as the profile keeps it, the tide's water sheet.
#include "TestSupport.h"

#include "Arena/VordelArenaHazards.h"
#include "Boss/VordelBoss.h"
#include "Checks/VordelArenaHazardCheck.h"
#include "Checks/VordelLookCheck.h"
#include "Checks/VordelVfxTest.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/World.h"
#include "Visuals/VordelVfx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
AVordelBoss* FirstBoss(UWorld* World)
{
    TActorIterator<AVordelBoss> It(World);
    return It ? *It : nullptr;
}
} // namespace

TEST(CheckLinesTest, TheTelegraphLineCountsTheFloorMarkersTheWindupDrew)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
    ASSERT_TRUE(Run.RunUntil([&] { return FirstBoss(Run.World()) != nullptr; }, 120));
    AVordelBoss* Boss = FirstBoss(Run.World());
    Boss->bAutoAttack = false;
    Run.Frames(60);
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
                return Boss->GetState() == EBossState::Windup &&
                       Boss->GetSecondsToFirstHit() < 0.5f * Boss->GetCurrentAttack().WindupSeconds;
            },
            120));
        EXPECT_EQ(Planes() > 0, bDrawn) << Planes() << " planes";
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
    Flow->SaveProfile();
    const std::string Folder = Saved.Path + "/SaveGames";
    std::filesystem::rename(Folder, Folder + ".away");
    std::ofstream(Folder) << "a file where the folder should be";
    Flow->SetArrowKeyLook(false);
    EXPECT_FALSE(Flow->IsArrowKeyLook());
    EXPECT_FALSE(UVordelLookCheck::IsMouseLookKept(*Flow));
    std::filesystem::remove(Folder);
    std::filesystem::rename(Folder + ".away", Folder);
}

TEST(CheckLinesTest, TheWaterSheetLineFailsWhenTheTideComesWithoutItsSheet)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", "-VordelBossTest"});
    ASSERT_TRUE(
        Run.RunUntil([&] { return AVordelArenaHazards::Find(Run.World()) && FirstBoss(Run.World()); }, 120));
    AVordelArenaHazards* Hazards = AVordelArenaHazards::Find(Run.World());
    FirstBoss(Run.World())->bAutoAttack = false;
    Hazards->RaiseClaws(true);
    for (const bool bSheet : {true, false})
    {
        if (!bSheet)
        {
            Hazards->WaterSheetMesh = nullptr;
        }
        ASSERT_TRUE(Hazards->RequestHazard("Wave", FirstBoss(Run.World())));
        ASSERT_TRUE(Run.RunUntil([&] { return AVordelArenaHazardCheck::IsFrontComing(*Hazards); }, 60 * 8));
        EXPECT_EQ(AVordelArenaHazardCheck::IsWaterSheetShown(*Hazards), bSheet);
        ASSERT_TRUE(Run.RunUntil([&] { return !Hazards->IsAnyHazardActive(); }, 60 * 20));
    }
}
