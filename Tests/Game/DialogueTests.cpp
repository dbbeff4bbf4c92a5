// The dialogue subsystem: lines read from the dialogue file, said by id, and the running line.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Framework/World.h"
#include "VordelDialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Drives the dialogue subsystem against a dialogue file that each test writes for itself. The
// fixture makes a project folder, points the project directory at it and builds two worlds, so a
// line running in one can be told from silence in the other. Time moves only when a test ticks a
// world by hand. The file is read once, on demand, so a test has to write its lines before it
// first says one by id.
class FDialogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Project.Path + "/Content/Data");
        FPaths::SetProjectDir(Project.Path + "/");
        Dialogue = NewObject<UVordelDialogueSubsystem>();
        WorldA = MakeWorld();
        WorldB = MakeWorld();
    }
    void TearDown() override { FPaths::SetProjectDir(ProjectBefore); }

    static UWorld* MakeWorld()
    {
        UWorld* World = NewObject<UWorld>();
        World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
        // No engine loop runs here, so play is begun by hand.
        World->DispatchActorsBeginPlay();
        return World;
    }
    void WriteLines(const std::string& Json)
    {
        std::ofstream(Project.Path + "/Content/Data/dialogue.json") << Json;
    }

    // Filled in when the fixture is constructed, before SetUp changes the directory, so TearDown
    // can put the real one back.
    std::string ProjectBefore = FPaths::ProjectDir();
    FTempFolder Project;
    FLogRecorder Log;
    UVordelDialogueSubsystem* Dialogue = nullptr;
    UWorld* WorldA = nullptr;
    UWorld* WorldB = nullptr;
};

TEST_F(FDialogueTest, LinesAreReadOnceWithTheLaterOfTwoIdsAndTheirDefaults)
{
    // Five entries leave two ids: the text and the empty id are dropped, and "boss.hurt" takes the
    // place of "Boss.Hurt" because ids ignore case. Mute.Line counts as loaded although it has
    // nothing to say.
    WriteLines(R"({"lines": [
        {"Id": "Boss.Hurt", "Speaker": "Vordel", "Options": ["Old text"], "Seconds": 9},
        "not an object",
        {"Id": "", "Options": ["nameless"]},
        {"Id": "boss.hurt", "Speaker": "Vordel", "Options": ["Ow."], "Seconds": -1},
        {"Id": "Mute.Line", "Speaker": "Child"}
    ]})");
    EXPECT_TRUE(Dialogue->Say(WorldA, FName("Boss.Hurt"), false));
    EXPECT_EQ(Dialogue->ActiveLine.Text, "Ow.");
    // The -1 of the later entry is no usable length, so the default of 2.6 seconds applies, and
    // not the 9 of the entry it replaced.
    EXPECT_FLOAT_EQ(Dialogue->ActiveLine.Seconds, 2.6f);
    EXPECT_EQ(Dialogue->Lines.size(), 2u);
    EXPECT_TRUE(Log.Has("Dialogue: 2 line ids loaded"));
    // A line without options cannot be said.
    EXPECT_FALSE(Dialogue->Say(WorldA, FName("Mute.Line"), true));
    EXPECT_TRUE(Log.Has("Dialogue: unknown line id Mute.Line"));
}

TEST_F(FDialogueTest, AMissingFileWarnsOnceForTheWholeRun)
{
    EXPECT_FALSE(Dialogue->Say(WorldA, FName("Boss.Hurt"), false));
    EXPECT_FALSE(Dialogue->Say(WorldA, FName("Boss.Hurt"), false));
    // The failed read is not tried again on the second call, but each call still reports its
    // unknown id.
    EXPECT_EQ(Log.Count("Dialogue: could not read"), 1);
    EXPECT_EQ(Log.Count("Dialogue: unknown line id Boss.Hurt"), 2);
}

TEST_F(FDialogueTest, TwoOptionsAlternateAndOneOptionRepeats)
{
    WriteLines(R"({"lines": [{"Id": "A", "Options": ["one", "two"]}, {"Id": "B", "Options": ["only"]}]})");
    int32 Last = -1;
    for (int32 I = 0; I < 6; ++I)
    {
        // Forced, because the line said just before is still running and would hold this one off.
        ASSERT_TRUE(Dialogue->Say(WorldA, FName("A"), true));
        // B is said between two turns of A, so the last option must be remembered for each id and
        // not taken from the active line.
        EXPECT_NE(Dialogue->ActiveLine.OptionIndex, Last);
        Last = Dialogue->ActiveLine.OptionIndex;
        ASSERT_TRUE(Dialogue->Say(WorldA, FName("B"), true));
        EXPECT_EQ(Dialogue->ActiveLine.Text, "only");
    }
}

TEST_F(FDialogueTest, ARunningLineHoldsOffUnforcedLinesInItsOwnWorldOnly)
{
    WriteLines(R"({"lines": [{"Id": "A", "Options": ["first"], "Seconds": 1},
                             {"Id": "B", "Options": ["second"]}]})");
    ASSERT_TRUE(Dialogue->Say(WorldA, FName("A"), false));
    EXPECT_FALSE(Dialogue->Say(WorldA, FName("B"), false));
    EXPECT_EQ(Dialogue->ActiveLine.Text, "first");
    ASSERT_NE(Dialogue->GetActiveLine(WorldA), nullptr);
    EXPECT_EQ(Dialogue->GetActiveLine(WorldB), nullptr);

    // The line runs for its seconds of its world's time.
    for (int32 I = 0; I < 66; ++I)
    {
        WorldA->Tick(1.f / 60.f);
    }
    EXPECT_EQ(Dialogue->GetActiveLine(WorldA), nullptr);
    EXPECT_TRUE(Dialogue->Say(WorldA, FName("B"), false));

    EXPECT_TRUE(Dialogue->Say(WorldA, FName("A"), true));
    // Clearing ends the line at once: B goes through unforced although the world has not ticked
    // since A.
    Dialogue->ClearLine();
    EXPECT_EQ(Dialogue->GetActiveLine(WorldA), nullptr);
    EXPECT_TRUE(Dialogue->Say(WorldA, FName("B"), false));
}

TEST_F(FDialogueTest, TextLinesTakeTheirSecondsExactlyAndTellTheListeners)
{
    int32 Heard = 0;
    Dialogue->OnLineShown.AddLambda([&Heard](const FVordelDialogueLine&) { ++Heard; });
    // Zero seconds is kept and not raised to the default that lines from the file get. The line
    // can be seen until the world's time moves, so a single tick ends it.
    Dialogue->SayText(WorldA, "Mother", "Hush.", 0.f);
    EXPECT_EQ(Heard, 1);
    // A line given as text carries no id.
    EXPECT_EQ(Dialogue->ActiveLine.Id, FName());
    EXPECT_NE(Dialogue->GetActiveLine(WorldA), nullptr);
    WorldA->Tick(1.f / 60.f);
    EXPECT_EQ(Dialogue->GetActiveLine(WorldA), nullptr);
}
} // namespace
