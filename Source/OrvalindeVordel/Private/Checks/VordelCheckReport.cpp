/*
 * Collects the result lines of a check, counts passes and failures, echoes them to the log and
 * saves them as one text file. Check formats a line and hands it to AddCheckLine, which a caller
 * with its own line format can use directly; AddInfo stores a line without counting it. Write adds
 * the summary at the top or bottom, and EncodeLines then picks the bytes: plain when the text is
 * ASCII or UTF-8 is asked for, otherwise UTF-16.
 */
#include "VordelCheckReport.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "OrvalindeVordel.h"

namespace
{
// Decodes one UTF-8 sequence at Index; a byte that starts no valid sequence stands for itself (as
// Latin-1), so no text is lost.
uint32 NextCodePoint(const std::string& Text, size_t& Index)
{
    const uint8 Lead = static_cast<uint8>(Text[Index]);
    // The lead byte tells how many continuation bytes follow. C0 and C1 could only start overlong
    // forms and F5 upwards lies beyond Unicode, so those count as single bytes.
    const int32 Extra = Lead >= 0xF0 && Lead < 0xF5   ? 3
                        : Lead >= 0xE0 && Lead < 0xF0 ? 2
                        : Lead >= 0xC2 && Lead < 0xE0 ? 1
                                                      : 0;
    uint32 Code = Extra == 3 ? Lead & 0x07u : Extra == 2 ? Lead & 0x0Fu : Extra == 1 ? Lead & 0x1Fu : Lead;
    // Index + Extra is the last byte the sequence needs. In a text of 5 bytes, a three-byte lead
    // at index 3 would need index 5, so the lead stands alone and decoding resumes at the next
    // byte.
    if (Extra > 0 && Index + Extra >= Text.size())
    {
        ++Index;
        return Lead;
    }
    for (int32 I = 1; I <= Extra; ++I)
    {
        const uint8 Next = static_cast<uint8>(Text[Index + I]);
        if ((Next & 0xC0) != 0x80)
        {
            ++Index;
            return Lead;
        }
        Code = (Code << 6) | (Next & 0x3Fu);
    }
    Index += 1 + Extra;
    return Code;
}

void AppendUtf16(std::vector<uint8>& Out, uint32 Code)
{
    const auto Unit = [&Out](uint32 Value)
    {
        Out.push_back(static_cast<uint8>(Value & 0xFF));
        Out.push_back(static_cast<uint8>((Value >> 8) & 0xFF));
    };
    // Code points above FFFF need a surrogate pair. U+1F600 less 10000 is F600, whose top bits
    // give D83D and whose low ten bits give DE00.
    if (Code >= 0x10000)
    {
        Code -= 0x10000;
        Unit(0xD800 + (Code >> 10));
        Unit(0xDC00 + (Code & 0x3FF));
        return;
    }
    Unit(Code);
}
} // namespace

FVordelCheckReport::FVordelCheckReport(FVordelCheckReportStyle InStyle) : Style(std::move(InStyle)) {}

std::string FVordelCheckReport::FormatCheckLine(bool bPassed, const std::string& Text,
                                                const std::string& Detail)
{
    return Str::Printf("%s: %s%s%s", bPassed ? "PASS" : "FAIL", Text.c_str(), Detail.empty() ? "" : " -- ",
                       Detail.c_str());
}

std::vector<uint8> FVordelCheckReport::EncodeLines(const std::vector<std::string>& Lines, bool bCrLf,
                                                   bool bUtf8)
{
    std::string Text;
    for (size_t I = 0; I < Lines.size(); ++I)
    {
        Text += Lines[I];
        Text += bCrLf ? "\r\n" : "\n";
    }
    bool bAscii = true;
    for (const char C : Text)
    {
        bAscii = bAscii && static_cast<uint8>(C) < 128;
    }
    if (bAscii || bUtf8)
    {
        return std::vector<uint8>(Text.begin(), Text.end());
    }
    // FF FE is the byte order mark of little-endian UTF-16, matching the low byte first order in
    // AppendUtf16.
    std::vector<uint8> Out = {0xFF, 0xFE};
    for (size_t Index = 0; Index < Text.size();)
    {
        AppendUtf16(Out, NextCodePoint(Text, Index));
    }
    return Out;
}

void FVordelCheckReport::Echo(ELogVerbosity Verbosity, const std::string& Line) const
{
    if (!LogVordel.IsSuppressed(Verbosity))
    {
        FLog::Write(LogVordel, Verbosity, "%s %s", Style.LogTag.c_str(), Line.c_str());
    }
}

void FVordelCheckReport::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    AddCheckLine(bPassed, FormatCheckLine(bPassed, Text, Detail));
}

void FVordelCheckReport::AddCheckLine(bool bPassed, const std::string& Line)
{
    Lines.push_back(Line);
    ++(bPassed ? Passed : Failed);
    Echo(bPassed ? Style.PassVerbosity : Style.FailVerbosity, Line);
}

void FVordelCheckReport::AddInfo(const std::string& Line)
{
    Lines.push_back(Line);
}

std::string FVordelCheckReport::GetFolderPath() const
{
    return FPaths::ProjectSavedDir() + Style.Folder + "/";
}

std::string FVordelCheckReport::GetFilePath() const
{
    return GetFolderPath() + Style.FileName;
}

bool FVordelCheckReport::Write(const std::string& Summary)
{
    if (Style.bSummaryFirst)
    {
        // The summary becomes part of Lines, so a second Write would store a second summary.
        // Callers guard this with their own finished flag.
        Lines.insert(Lines.begin(), Summary);
    }
    else
    {
        Lines.push_back(Summary);
    }
    Echo(Style.SummaryVerbosity, Summary);
    const std::string Path = GetFilePath();
    bWritten = IFileManager::Get().MakeDirectory(GetFolderPath(), true) &&
               FFileHelper::SaveArrayToFile(EncodeLines(Lines, Style.bCrLf, Style.bUtf8), Path);
    if (!bWritten)
    {
        UE_LOG(LogVordel, Error, "%s could not write its results to %s", Style.LogTag.c_str(), Path.c_str());
    }
    return bWritten;
}
