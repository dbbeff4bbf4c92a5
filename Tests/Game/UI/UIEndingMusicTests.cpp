// The ending card's music: shown over the false victory's world it plays the false victory's music,
// shown over the credits it leaves the credits' own music alone.
#include "TestSupport.h"

#include "Audio/VordelAudio.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "UI/VordelUIDirector.h"

#include <gtest/gtest.h>

// A stand-in for the credits scene once a test lets it answer to the credits' name; until then it
// answers to a name no scene asks for, so no run ever builds the credits with it.
class AFixtureCreditsScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AFixtureCreditsScene, AVordelSceneBuilder)
public:
    FName GetSceneName() const override { return bCredits ? "Credits" : "FixtureCreditsStandIn"; }
    bool bCredits = false;
};
IMPLEMENT_CLASS(AFixtureCreditsScene)

namespace
{
int32 FalseVictoryPlays(UWorld* World)
{
    const UVordelAudio* Audio = UVordelAudio::Get(World);
    const int32* Count = Audio ? Audio->PlayCounts.Find("music_false_victory") : nullptr;
    return Count ? *Count : 0;
}

TEST(UIEndingMusicTest, TheEndingPlaysTheFalseVictoryOnlyAwayFromTheCredits)
{
    FTempFolder Saved;
    FHeadlessRun Run(Saved.Path);
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Graybox"});
    ASSERT_TRUE(Run.RunUntil([&] { return AVordelUIDirector::Get(Run.World()) != nullptr; }));
    Run.Frames(2);
    AVordelUIDirector* Director = AVordelUIDirector::Get(Run.World());
    auto* Mode = Run.World()->GetAuthGameMode<AVordelGameMode>();
    ASSERT_NE(Mode, nullptr);

    const int32 Before = FalseVictoryPlays(Run.World());
    Director->OnSceneShown("Ending");
    EXPECT_EQ(FalseVictoryPlays(Run.World()), Before + 1) << "over the gray box";

    auto* Credits = Run.World()->SpawnActor<AFixtureCreditsScene>(FVector::ZeroVector);
    Credits->bCredits = true;
    Mode->ActiveScene = Credits;
    Director->OnSceneShown("Ending");
    EXPECT_EQ(FalseVictoryPlays(Run.World()), Before + 1) << "over the credits";
}
} // namespace
