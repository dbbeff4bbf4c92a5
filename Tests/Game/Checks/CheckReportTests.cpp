// The report every in-game check writes, and how the auto test ends its run by it.
#include "TestSupport.h"

#include "Checks/VordelAutoTest.h"
#include "Core/Paths.h"
#include "VordelCheckReport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// Reads the file as binary, so the CR LF endings are compared as they were written; a file that
// does not exist gives an empty string.
std::string ReadBytes(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

class CheckReportTest : public ::testing::Test
{
protected:
    // The saved folder is a setting of the whole process. It points at this test's own folder
    // during the test and is cleared afterwards, so later tests do not write into a folder that is
    // gone.
    void SetUp() override { FPaths::SetSavedDir(Saved.Path); }
    void TearDown() override { FPaths::SetSavedDir(""); }
    std::string ResultBytes() const { return ReadBytes(Saved.Path + "/AutoTest/results.txt"); }

    FTempFolder Saved;
    FLogRecorder Log;
};

TEST_F(CheckReportTest, ALineIsPassOrFailTheTextAndADetailWhenThereIsOne)
{
    struct FCase
    {
        bool bPassed;
        const char* Text;
        const char* Detail;
        const char* Line;
    };
    // Without a detail the separator is left out as well, so no line ends in a bare " -- ".
    const FCase Cases[] = {
        {true, "jump lifts the pawn", "dZ=112", "PASS: jump lifts the pawn -- dZ=112"},
        {true, "starts in 2D side view", "", "PASS: starts in 2D side view"},
        {false, "dash covers ground", "x", "FAIL: dash covers ground -- x"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FVordelCheckReport::FormatCheckLine(Case.bPassed, Case.Text, Case.Detail), Case.Line);
    }
}

TEST_F(CheckReportTest, LinesAreCountedEchoedAndWrittenWithCrLfAfterEveryLine)
{
    FVordelCheckReport Report;
    Report.Check(true, "a", "");
    Report.Check(false, "b", "why");
    // An info line goes into the file in its place among the checks but changes neither count.
    Report.AddInfo("shot 01");
    EXPECT_EQ(Report.NumPassed(), 1);
    EXPECT_EQ(Report.NumFailed(), 1);
    EXPECT_TRUE(Log.Has("VORDEL_AUTOTEST FAIL: b -- why"));
    ASSERT_TRUE(Report.Write("RESULT: 1 passed, 1 failed"));
    EXPECT_EQ(ResultBytes(), "PASS: a\r\nFAIL: b -- why\r\nshot 01\r\nRESULT: 1 passed, 1 failed\r\n");
    // The file was written, so the status of 1 comes from the failed check alone.
    EXPECT_EQ(Report.GetExitStatus(), 1);
}

TEST_F(CheckReportTest, AReportWithoutChecksHoldsTheSummaryAloneAndASecondRunReplacesTheFile)
{
    FVordelCheckReport First;
    First.Check(false, "old", "");
    First.Write("RESULT: 0 passed, 1 failed");
    // A new report starts with its own counts and replaces the file instead of adding to it, so
    // the first report's failure affects neither the text nor the exit status.
    FVordelCheckReport Second;
    ASSERT_TRUE(Second.Write("RESULT: 0 passed, 0 failed"));
    EXPECT_EQ(ResultBytes(), "RESULT: 0 passed, 0 failed\r\n");
    EXPECT_EQ(Second.GetExitStatus(), 0);
}

TEST_F(CheckReportTest, OneCharacterAbove127TurnsTheWholeFileIntoUtf16)
{
    // The second argument chooses the line ending, here a line feed alone. The file begins with
    // the little-endian byte order mark, and the plain "a" takes two bytes too, because the
    // encoding is chosen once for all lines.
    const std::vector<uint8> Bytes = FVordelCheckReport::EncodeLines({"é", "a"}, false);
    const std::vector<uint8> Expected = {0xFF, 0xFE, 0xE9, 0, '\n', 0, 'a', 0, '\n', 0};
    EXPECT_EQ(Bytes, Expected);
    // A character beyond the 16-bit range becomes a surrogate pair, four bytes instead of two.
    const std::vector<uint8> Emoji = FVordelCheckReport::EncodeLines({"\xF0\x9F\x97\xA1"}, false);
    const std::vector<uint8> Pair = {0xFF, 0xFE, 0x3D, 0xD8, 0xE1, 0xDD, '\n', 0};
    EXPECT_EQ(Emoji, Pair);
}

TEST_F(CheckReportTest, AUtf8ReportKeepsItsBytesWithoutAMark)
{
    // The third argument keeps UTF-8, so the dash does not switch the file to UTF-16. The second
    // one gives CR LF this time.
    const std::vector<uint8> Bytes = FVordelCheckReport::EncodeLines({"New Game \u2014 Empty"}, true, true);
    const std::string Expected = "New Game \u2014 Empty\r\n";
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.end()), Expected);
}

TEST_F(CheckReportTest, AFailedWriteIsAnErrorAndMakesTheRunFail)
{
    // A plain file under the folder's name keeps the report from creating its folder, which makes
    // the write fail.
    std::ofstream(Saved.Path + "/AutoTest") << "a file where the folder should be";
    FVordelCheckReport Report;
    Report.Check(true, "a", "");
    EXPECT_FALSE(Report.Write("RESULT: 1 passed, 0 failed"));
    EXPECT_TRUE(Log.Has("VORDEL_AUTOTEST could not write its results to"));
    EXPECT_FALSE(Report.WasWritten());
    // No check failed, so the status of 1 comes from the missing file alone.
    EXPECT_EQ(Report.GetExitStatus(), 1);
}

// The auto test in a scene without a player: its set-up fails, and the run says so in its exit status.
class AutoTestExitTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The run is stopped before the exit request is cleared, so nothing still running can
        // raise it again for the next test.
        Run.Stop();
        FPlatformMisc::ResetExitRequest();
    }
    int32 RunToExit()
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title", "-VordelAutoTest"});
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // The limit must outlast both the ten seconds of set-up and the delay before quitting.
        EXPECT_TRUE(Run.RunUntil([] { return FPlatformMisc::IsExitRequested(); }, 60 * 13));
        return FPlatformMisc::GetExitStatus();
    }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(AutoTestExitTest, AMissingSetUpFailsTheRunAfterTenSecondsAndQuitsNonZero)
{
    EXPECT_EQ(RunToExit(), 1);
    EXPECT_EQ(
        ReadBytes(Saved.Path + "/AutoTest/results.txt"),
        "FAIL: setup -- player, game mode, boss, dummy or seam missing\r\nRESULT: 0 passed, 1 failed\r\n");
    // The world can still be read here because the run is stopped only in TearDown.
    const auto Tests = Run.World()->GetActorsOfClass<AVordelAutoTest>();
    ASSERT_EQ(Tests.size(), 1u);
    EXPECT_GT(Run.World()->GetTimeSeconds() - Tests[0]->GetFinishSeconds(),
              AVordelAutoTest::QuitDelaySeconds);
}

TEST_F(AutoTestExitTest, AResultFileThatCannotBeWrittenIsAnError)
{
    // Has to be there before the run starts, so that the check finds the name taken.
    std::ofstream(Saved.Path + "/AutoTest") << "a file where the folder should be";
    EXPECT_EQ(RunToExit(), 1);
    // The failed set-up alone already gives a status of 1, so this log line is what shows the
    // failed write.
    EXPECT_TRUE(Log.Has("VORDEL_AUTOTEST could not write its results to"));
}
} // namespace
