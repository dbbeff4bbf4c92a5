// The engine's own switches, read from the command line before the first frame.
#include "Launch/EngineLoop.h"

#include <gtest/gtest.h>

// Feeds whole command lines to FEngineSwitches::Parse and compares just the ExecCmds list: commas
// split the quoted text, blanks around a piece are trimmed, empty pieces are dropped, and the
// switch's name matches in either case.
TEST(EngineSwitchesTest, ExecCmdsRunsEachCommaSeparatedLineInOrderAndSkipsEmptyOnes)
{
    const struct
    {
        const char* CommandLine;
        std::vector<std::string> Lines;
    } Cases[] = {
        {"", {}},
        {"-ExecCmds=\"stat unit\"", {"stat unit"}},
        {"-ExecCmds=\"stat unit, r.PassTiming 1 ,,\"", {"stat unit", "r.PassTiming 1"}},
        {"-nullrhi -execcmds=\"r.A 1,r.B 2\" -fps=30", {"r.A 1", "r.B 2"}},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FEngineSwitches::Parse(Case.CommandLine, "/Map").ExecCmds, Case.Lines) << Case.CommandLine;
    }
}
