// The dream check's own line form and its results file: the summary last, CR LF after every line,
// the "reached" lines between the checks but not counted.
#include "TestSupport.h"

#include "Checks/VordelDreamTest.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// Holds the dream check's report to its exact bytes, from the formatting of one line to the
// finished file. Each test runs with the saved directory set to its own temporary folder, so the
// report is written there and not among real results. Lines reach the report in call order, and
// the summary handed to Write closes the file.
class DreamTestReportTest : public ::testing::Test
{
protected:
    void SetUp() override { FPaths::SetSavedDir(Saved.Path); }
    void TearDown() override { FPaths::SetSavedDir(""); }

    FTempFolder Saved;
    FLogRecorder Log;
};

TEST_F(DreamTestReportTest, ALineIsPassOrFailTwoBlanksTheTextAndTwoBlanksBeforeADetail)
{
    struct FCase
    {
        bool bPassed;
        const char* Text;
        const char* Detail;
        const char* Line;
    };
    const FCase Cases[] = {
        {true, "dream level loaded", "262 x 40 tiles", "PASS  dream level loaded  262 x 40 tiles"},
        {true, "3D: Cut at the shaft", "", "PASS  3D: Cut at the shaft"},
        {false, "back to 2D", "", "FAIL  back to 2D"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(AVordelDreamTest::FormatLine(Case.bPassed, Case.Text, Case.Detail), Case.Line);
    }
}

TEST_F(DreamTestReportTest, ReachedLinesStandBetweenTheChecksAndTheSummaryEndsTheFile)
{
    FVordelCheckReport Report(AVordelDreamTest::MakeStyle());
    Report.AddCheckLine(true, AVordelDreamTest::FormatLine(true, "a", ""));
    // AddInfo takes its text as it is, indent included, and puts no PASS or FAIL word before it.
    Report.AddInfo("      reached camp at 0.0s");
    Report.AddCheckLine(false, AVordelDreamTest::FormatLine(false, "b", "stuck at tile 1.0, 2.0"));
    EXPECT_TRUE(Log.Has("VORDEL_DREAMTEST FAIL  b  stuck at tile 1.0, 2.0"));
    ASSERT_TRUE(Report.Write("RESULT: 1 passed, 1 failed"));
    // Opened as binary because text mode may fold CR LF into LF on some platforms, and the line
    // ends are part of what is compared.
    std::ifstream File(Saved.Path + "/DreamTest/dream_results.txt", std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes, "PASS  a\r\n      reached camp at 0.0s\r\nFAIL  b  stuck at tile 1.0, 2.0\r\n"
                     "RESULT: 1 passed, 1 failed\r\n");
    // Three lines went in, but the one from AddInfo raises neither counter, so the sum stays at 2.
    EXPECT_EQ(Report.NumPassed() + Report.NumFailed(), 2);
}
} // namespace
