#include "Core/Paths.h"
#include "Core/Time.h"
#include "Framework/Engine.h"
#include "Player/VordelPlayerCharacter.h"
#include "Arena/VordelArenaHazards.h"
#include "Framework/World.h"
#include "Scenes/Reel/VordelDemoReel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

// The arena reel opens on its caption, shows one caption a shot in its order, keeps only the newest on
// screen, and ends with its files like the fight reel.
TEST(DemoReelTest, TheArenaReelCaptionsEachShotInTurnAndEndsWithItsFiles)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", "-VordelDemoReel", "-VordelOwnAttacks"});
    // The last shot's claws lie for longer than a caption stays up: the captions are counted as it opens.
    ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("VORDEL_REEL CAPTION") && Log.Has("Running With Knives"); },
                             60 * 200));
    Run.Frames(2);
    int32 Shown = 0;
    for (const FScreenMessage& Message : GEngine->GetScreenMessages(FPlatformTime::Seconds()))
    {
        Shown += Message.Key == 7001 ? 1 : 0;
        if (Message.Key == 7001)
        {
            EXPECT_EQ(Message.Text, "Running With Knives (axe rush), claws slamming with it");
        }
    }
    EXPECT_EQ(Shown, 1) << "each caption replaces the one before";
    ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("VORDEL_REEL END"); }, 60 * 200));
    std::vector<std::string> Captions;
    for (const std::string& Line : Log.Lines)
    {
        const size_t At = Line.find("VORDEL_REEL CAPTION ");
        if (At != std::string::npos)
        {
            // "VORDEL_REEL CAPTION <seconds> <text>"
            const std::string Rest = Line.substr(At + 20);
            Captions.push_back(Rest.substr(Rest.find(' ') + 1));
        }
    }
    ASSERT_EQ(Captions.size(), 12u);
    EXPECT_EQ(Captions.front(), "The arena, side view");
    EXPECT_EQ(Captions[1], "What the Dress Hid: her legs come out and the claws rise");
    EXPECT_EQ(Captions.back(), "Running With Knives (axe rush), claws slamming with it");
    EXPECT_TRUE(std::filesystem::exists(Saved.Path + "/DemoReel/reel_done.txt"));
}

// A player without its reality cannot change the view: the fight reel says so, lets the beats that wait
// for a settled view run out their time, and still ends with its file.
TEST(DemoReelTest, WithoutThePlayersRealityTheFightReelStillEnds)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", "-VordelDemoReel"});
    ASSERT_TRUE(Run.RunUntil([&] { return AVordelPlayerCharacter::GetPlayer(Run.World()) != nullptr; }, 120));
    AVordelPlayerCharacter::GetPlayer(Run.World())->Reality = nullptr;
    ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("VORDEL_REEL END"); }, 60 * 200));
    EXPECT_TRUE(Log.Has("VORDEL_REEL the player has no reality component"));
    EXPECT_TRUE(Log.Has("timed out"));
    EXPECT_TRUE(std::filesystem::exists(Saved.Path + "/DemoReel/reel_done.txt"));
}

// The reel parries a barrage's stabs by their marks, counting through the list of stabs. A later
// barrage starts its list afresh, so its first stab is met as well: the count does not carry over.
TEST(DemoReelTest, ALaterBarragesStabsAreParriedFromItsFirstMark)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", "-VordelDemoReel", "-VordelAttacks3D"});
    AVordelDemoReelActor* Reel = nullptr;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            TActorIterator<AVordelDemoReelActor> It(Run.World());
            Reel = It ? *It : nullptr;
            return Reel && Reel->bFoundActors && AVordelArenaHazards::Find(Run.World());
        },
        600));
    AVordelArenaHazards* Hazards = AVordelArenaHazards::Find(Run.World());
    const float Now = static_cast<float>(Run.World()->GetTimeSeconds());
    // The last barrage met six stabs; the new one has one, its ring closing now.
    Reel->bParryBarrageWarnings = true;
    Reel->LastWarningIndex = 5;
    Hazards->bBarrageRunning = true;
    Hazards->BarrageStartTime = Now - Hazards->Tuning.ClawBarrage.MarkSeconds;
    Hazards->BarrageStabs.assign(1, FVordelBarrageStab());
    Reel->AutoDefend(Now);
    EXPECT_EQ(Reel->LastWarningIndex, 0);
    EXPECT_GT(Reel->ParryReleaseTime, Now) << "the parry is pressed";
    Hazards->bBarrageRunning = false;
    Hazards->BarrageStabs.clear();
}
