// The UI's own text files (the credits, the key caps' table, the controls card, the boss bar's frame
// tables) through one reader: a file that is missing, empty or no text is named once, and its reader
// falls back.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Scenes/Credits/VordelCreditsScene.h"
#include "Kit/VordelUIKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace
{
namespace fs = std::filesystem;
using namespace std::string_view_literals;

void WriteFile(const fs::path& Path, const std::string& Bytes)
{
    fs::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Bytes;
}
} // namespace

TEST(UITextFileTest, AFileThatCannotBeUsedIsNamedOnceAndTheReaderFallsBack)
{
    struct FCase
    {
        const char* Name;
        std::optional<std::string_view> Bytes; // none: no file
        const char* Logged;                    // null: the file is read
    };
    const FCase Cases[] = {
        {"missing", std::nullopt, "is missing or unreadable; the fallback"},
        {"empty", ""sv, "is empty; the fallback"},
        {"comments only", "# a note\n\n   \n"sv, "is empty; the fallback"},
        {"binary", "\x89PNG\r\n\x1a\n\0\0"sv, "is not text; the fallback"},
        {"a stray NUL", "Credits\n here\0 and there\n"sv, "is not text; the fallback"},
        {"text", "Team: Ann\n\tTabbed line \xe2\x80\xa6 \xe9\r\n"sv, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTempFolder Folder;
        const fs::path File = fs::path(Folder.Path) / "file.txt";
        if (Case.Bytes)
        {
            WriteFile(File, std::string(*Case.Bytes));
        }
        FLogRecorder Log;
        std::vector<std::string> Lines;
        for (int32 Read = 0; Read < 2; ++Read)
        {
            EXPECT_EQ(VordelUIKit::ReadTextFile(File.string(), "the fallback", Lines),
                      Case.Logged == nullptr);
        }
        if (!Case.Logged)
        {
            EXPECT_EQ(Lines, (std::vector<std::string>{"Team: Ann", "\tTabbed line \xe2\x80\xa6 \xe9"}));
            EXPECT_TRUE(Log.Lines.empty());
            continue;
        }
        EXPECT_EQ(Log.Count(File.string() + " " + Case.Logged), 1) << "named once, read twice";
        // Once changed, the file is named again.
        WriteFile(File, std::string("\x01\x02", 2));
        fs::last_write_time(File, fs::file_time_type::clock::now() + std::chrono::seconds(5));
        VordelUIKit::ReadTextFile(File.string(), "the fallback", Lines);
        EXPECT_EQ(Log.Count(File.string() + " is not text"),
                  std::string(Case.Logged).starts_with("is not") ? 2 : 1);
    }
}

// A credits file of any size gives at most the credits the corridor shows, named in one warning, and a
// credits file that is no text gives the built-in lines.
TEST(UITextFileTest, TheCreditsKeepToTheirCapsAndFallBack)
{
    FTempFolder Project;
    const fs::path File = fs::path(Project.Path) / "Content/UI/credits.txt";
    std::string Long = "Team: ";
    for (int32 I = 0; I < 40; ++I)
    {
        Long += "Name" + std::to_string(I) + ", ";
    }
    Long += "\n";
    for (int32 I = 0; I < 10000; ++I)
    {
        Long +=
            "A credit line " + std::to_string(I) + (I == 5 ? std::string(500, 'x') : std::string()) + "\n";
    }
    WriteFile(File, Long);
    FPaths::SetProjectDir(Project.Path + "/");
    FLogRecorder Log;
    const FVordelCreditsText Text = AVordelCreditsScene::LoadCreditsText();
    EXPECT_EQ(Text.CreditLines.size(), FVordelCreditsText::MaxLines);
    EXPECT_EQ(Text.TeamNames.size(), FVordelCreditsText::MaxTeamNames);
    EXPECT_EQ(Str::Utf8Len(Text.CreditLines[5]), FVordelCreditsText::MaxLineLetters);
    EXPECT_EQ(Log.Count(File.string() + " holds more than the credits show"), 1);

    WriteFile(File, std::string("\0\xff\xfe garbage"sv));
    fs::last_write_time(File, fs::file_time_type::clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(AVordelCreditsScene::LoadCreditsText().CreditLines, AVordelCreditsScene::GetBuiltInLines());
    EXPECT_EQ(Log.Count(File.string() + " is not text; the built-in credits stand in"), 1);
    FPaths::SetProjectDir(std::string());
}
