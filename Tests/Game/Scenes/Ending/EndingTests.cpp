#include "Boss/VordelBoss.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Ending/VordelEnding.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const std::string BossMap = "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss";

AVordelEndingDirector* FindDirector(FHeadlessRun& Run)
{
    UWorld* World = Run.World();
    if (!World)
    {
        return nullptr;
    }
    TActorIterator<AVordelEndingDirector> It(World);
    return It ? *It : nullptr;
}

} // namespace

// The whole false victory on the fixed clock: the lethal blow after about 2 s, fourteen crabs that
// each pop once, the three notes, the break, the hand-over to the credits, and no early scene end from
// the fight's own beat.
TEST(EndingDirectorTest, TheFalseVictoryPlaysInOrderAndLeadsToTheCredits)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({BossMap, "-VordelEndingNow"});
    Run.Frames(2);
    AVordelEndingDirector* Director = FindDirector(Run);
    ASSERT_NE(Director, nullptr) << "every boss scene has its ending director";
    ASSERT_TRUE(Run.RunUntil([&] { return Director->bStarted; }, 400));
    EXPECT_TRUE(Log.Has("VORDEL_ENDING begins: 14 crabs, the music box breaks at 13.25s"));
    EXPECT_EQ(static_cast<int32>(Director->Crabs.size()), 14);
    // From the side a crab of the crowd spans a few dozen pixels: each draws the crab's far model,
    // dressed slot for slot, and casts no shadow.
    for (const FVordelEndingCrab& Crab : Director->Crabs)
    {
        auto* Actor = Cast<AStaticMeshActor>(Crab.Actor.Get());
        ASSERT_NE(Actor, nullptr);
        const UStaticMeshComponent* Part = Actor->GetStaticMeshComponent();
        const UStaticMesh* Mesh = Part->GetStaticMesh();
        const UStaticMesh* Far = Part->GetFarMesh();
        ASSERT_TRUE(Mesh && Far);
        EXPECT_LT(Far->GetNumTriangles() * 5, Mesh->GetNumTriangles());
        EXPECT_EQ(Far->GetNumMaterials(), Mesh->GetNumMaterials());
        EXPECT_FALSE(Part->CastShadow);
    }
    ASSERT_TRUE(Run.RunUntil([&] { return Director->EndingSeconds > Director->PlateSeconds; }, 400));
    EXPECT_EQ(Director->VisibleCrabs, 14) << "every crab is up before the picture";
    for (const FVordelEndingCrab& Crab : Director->Crabs)
    {
        EXPECT_TRUE(Crab.bPopped);
    }
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Run.World());
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->GetHeldBy(), Director) << "the player watches";
    ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("Flow: scene 'Credits' started"); }, 1200));
    int32 At = Log.FindFrom("VORDEL_ENDING begins", 0);
    for (const char* Line : {"music box note 1", "music box note 2", "music box note 3",
                             "the music box breaks", "sends the flow on", "Flow: scene 'Credits' started"})
    {
        const int32 Next = Log.FindFrom(Line, At);
        EXPECT_GT(Next, At) << Line;
        At = std::max(Next, At);
    }
    EXPECT_FALSE(Log.Has("Boss fight: scene complete"));
    EXPECT_EQ(Log.Count("VORDEL_ENDING music box note"), 3);
}

// The music's marks move the times: a "MusicBox" mark moves every note by the same amount; the shipped
// table's marks give the default times.
TEST(EndingDirectorTest, TheMusicMarksMoveTheNotesTogether)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title"});
    Run.Frames(2);
    auto* Director = Run.World()->SpawnActor<AVordelEndingDirector>(FVector::ZeroVector);
    ASSERT_NE(Director, nullptr);
    Director->NoteSeconds = {9.f, 9.76f, 10.76f};
    Director->ReadCueMarks();
    ASSERT_EQ(Director->NoteSeconds.size(), 3u);
    EXPECT_NEAR(Director->NoteSeconds[0], 10.34f, 1e-4f);
    EXPECT_NEAR(Director->NoteSeconds[1], 11.1f, 1e-4f);
    EXPECT_NEAR(Director->NoteSeconds[2], 12.1f, 1e-4f);
    EXPECT_NEAR(Director->SilenceSeconds, 9.38f, 1e-4f);
    EXPECT_NEAR(Director->BreakSeconds, 13.25f, 1e-4f);
    EXPECT_NEAR(Director->BlackSeconds, 14.1f, 1e-4f);
}

// At the leave time a flow that refuses to move (the automated run's refuses every change) must not leave the
// screen black with the player held: the director opens the next scene's map itself.
TEST(EndingDirectorTest, ALeaveTheFlowRefusesOpensTheCreditsDirectly)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title", "-VordelAutoTest"});
    Run.Frames(2);
    auto* Director = Run.World()->SpawnActor<AVordelEndingDirector>(FVector::ZeroVector);
    ASSERT_NE(Director, nullptr);
    Director->StartEnding(nullptr);
    Director->EndingSeconds = Director->LeaveSeconds - 0.01f;
    Director->Advance(0.02f);
    EXPECT_TRUE(Director->bLeft);
    EXPECT_TRUE(Director->bOpenedDirectly);
    ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("Building scene 'Credits'"); }, 120));
}

// A boss that dies without the false-victory ending does not start it.
TEST(EndingDirectorTest, ADeathWithoutTheFalseVictoryStartsNothing)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({BossMap});
    Run.Frames(2);
    AVordelEndingDirector* Director = FindDirector(Run);
    ASSERT_NE(Director, nullptr);
    AVordelBoss* Boss = nullptr;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            TActorIterator<AVordelBoss> It(Run.World());
            Boss = It ? *It : nullptr;
            return Boss && Boss->HasActorBegunPlay();
        },
        60));
    Boss->bFalseVictoryEnding = false;
    Boss->ReceiveSwordHit(AVordelPlayerCharacter::GetPlayer(Run.World()), 100000.f);
    Run.Frames(30);
    ASSERT_EQ(Boss->GetState(), EBossState::Dead);
    EXPECT_FALSE(Director->bStarted);
}
