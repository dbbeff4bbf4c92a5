// Assertions and fatal errors: log where it happened, make sure the log reaches disk, and end the run.
#include "Core/CoreTypes.h"

#include "Core/Log.h"
#include "Core/Str.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
// The status a failed assertion ends the run with, so scripts tell it from a normal failure.
constexpr int AssertionExitStatus = 3;

[[noreturn]] void EndRunAfterFailure()
{
    FLog::CloseFile();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(AssertionExitStatus);
}
} // namespace

void VordelAssertFailed(const char* Expr, const char* File, int Line, const char* Message)
{
    FLog::Write(LogEngine, ELogVerbosity::Error, "Assertion failed: %s [%s:%d] %s", Expr, File, Line,
                Message ? Message : "");
    EndRunAfterFailure();
}

void LowLevelFatalError(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const std::string Message = Str::VPrintf(Format, Args);
    va_end(Args);
    FLog::Write(LogEngine, ELogVerbosity::Fatal, "%s", Message.c_str());
    EndRunAfterFailure();
}
