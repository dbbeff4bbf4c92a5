// The report every in-game check writes: PASS and FAIL lines in order, echoed to the log under the
// check's tag, a summary, and a result file in the check's folder under Saved/.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Log.h"

#include <string>
#include <vector>

// What one check's report looks like; the defaults are the auto test's.
struct FVordelCheckReportStyle
{
    // Put before every line echoed to the log, with one blank after it.
    std::string LogTag = "VORDEL_AUTOTEST";
    ELogVerbosity PassVerbosity = ELogVerbosity::Display;
    ELogVerbosity FailVerbosity = ELogVerbosity::Error;
    ELogVerbosity SummaryVerbosity = ELogVerbosity::Display;
    // Folder under Saved/ and the file name inside it.
    std::string Folder = "AutoTest";
    std::string FileName = "results.txt";
    // CR LF after every line; otherwise LF between lines and after the last.
    bool bCrLf = true;
    // UTF-8 without a mark whatever the text; otherwise UTF-16 once a character is above ASCII.
    bool bUtf8 = false;
    // The summary opens the file instead of closing it.
    bool bSummaryFirst = false;
};

class FVordelCheckReport
{
public:
    explicit FVordelCheckReport(FVordelCheckReportStyle InStyle = {});

    // "PASS: text -- detail", or without " -- " when the detail is empty.
    static std::string FormatCheckLine(bool bPassed, const std::string& Text, const std::string& Detail);
    // The file's bytes: one byte a character when all are below 128 or bUtf8 asks for UTF-8, else
    // UTF-16 LE after FF FE.
    static std::vector<uint8> EncodeLines(const std::vector<std::string>& Lines, bool bCrLf,
                                          bool bUtf8 = false);

    void Check(bool bPassed, const std::string& Text, const std::string& Detail);
    // A counted line already formatted by a check with a form of its own.
    void AddCheckLine(bool bPassed, const std::string& Line);
    // A line that is neither PASS nor FAIL and is not counted.
    void AddInfo(const std::string& Line);
    // Adds the summary line and writes the file, replacing an earlier one. A folder or file that
    // cannot be written is logged as an error and answers false.
    bool Write(const std::string& Summary);
    // Saved/<folder>/ ending in '/'.
    std::string GetFolderPath() const;
    std::string GetFilePath() const;

    const FVordelCheckReportStyle& GetStyle() const { return Style; }
    int32 NumPassed() const { return Passed; }
    int32 NumFailed() const { return Failed; }
    const std::vector<std::string>& GetLines() const { return Lines; }
    // Whether the last Write reached the disk.
    bool WasWritten() const { return bWritten; }
    // The exit status a finished run asks for: 0 only when nothing failed and the file was written.
    uint8 GetExitStatus() const { return Failed == 0 && bWritten ? 0 : 1; }

private:
    void Echo(ELogVerbosity Verbosity, const std::string& Line) const;

    FVordelCheckReportStyle Style;
    std::vector<std::string> Lines;
    int32 Passed = 0;
    int32 Failed = 0;
    bool bWritten = false;
};
