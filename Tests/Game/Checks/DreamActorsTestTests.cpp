// The dream actors check's own line form and its results file: the summary first, LF after every line.
#include "TestSupport.h"

#include "Checks/VordelDreamActorsTest.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// Checks how a pass or fail line is put together and which bytes the finished report leaves on
// disk. The fixture points the saved directory at a temporary folder before each test and resets
// it afterwards, while a log recorder catches what is logged. One test only formats text. The
// other formats two lines, adds them to a report built from the check's own style, writes it with
// a summary and reads the file back.
class DreamActorsReportTest : public ::testing::Test
{
protected:
    void SetUp() override { FPaths::SetSavedDir(Saved.Path); }
    void TearDown() override { FPaths::SetSavedDir(""); }

    FTempFolder Saved;
    FLogRecorder Log;
};

TEST_F(DreamActorsReportTest, ALineIsPassOrFailTheTextAndAColonBeforeADetail)
{
    struct FCase
    {
        bool bPassed;
        const char* Text;
        const char* Detail;
        const char* Line;
    };
    const FCase Cases[] = {
        {true, "crab: the sword hurts it", "hp 3 -> 2", "PASS crab: the sword hurts it : hp 3 -> 2"},
        {true, "campfire spawned through the registry", "", "PASS campfire spawned through the registry"},
        {false, "Settle", "timed out; player x 0", "FAIL Settle : timed out; player x 0"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(AVordelDreamActorsTest::FormatLine(Case.bPassed, Case.Text, Case.Detail), Case.Line);
    }
}

TEST_F(DreamActorsReportTest, TheSummaryOpensTheFileAndEveryLineEndsWithOneLineFeed)
{
    FVordelCheckReport Report(AVordelDreamActorsTest::MakeStyle());
    Report.AddCheckLine(true, AVordelDreamActorsTest::FormatLine(true, "a", ""));
    Report.AddCheckLine(false, AVordelDreamActorsTest::FormatLine(false, "b", "why"));
    // The logged line carries a DREAM_ACTORS_TEST prefix that the file's line does not have.
    EXPECT_TRUE(Log.Has("DREAM_ACTORS_TEST FAIL b : why"));
    ASSERT_TRUE(Report.Write("DreamActors: 1 passed, 1 failed"));
    // Binary mode hands back the bytes as they were written, so a stray CR would show up in the
    // comparison.
    std::ifstream File(Saved.Path + "/DreamActors/results.txt", std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes, "DreamActors: 1 passed, 1 failed\nPASS a\nFAIL b : why\n");
    EXPECT_EQ(Report.GetExitStatus(), 1);
}
} // namespace
