// Logging to standard output, the log file and the registered sinks.
#include "Core/Log.h"

#include "Core/Str.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

// Level Log is the starting threshold: UE_LOG drops Verbose and VeryVerbose lines of this category
// until SetVerbosity raises it.
DEFINE_LOG_CATEGORY(LogEngine, Log);

namespace
{
// Lock guards both Sinks and File; take it before touching either.
struct FLogState
{
    // Recursive, so a sink that logs while it handles a line does not lock itself out.
    std::recursive_mutex Lock;
    // Not owned. A sink has to be removed before it is destroyed.
    std::vector<FLogSink*> Sinks;
    std::FILE* File = nullptr;
};

// Made on first use, so static objects of other files can log during their own construction.
FLogState& GetLogState()
{
    static FLogState State;
    return State;
}

// Categories are static objects of many files; a function-local list exists before the first of them.
std::vector<FLogCategory*>& GetCategories()
{
    static std::vector<FLogCategory*> Categories;
    return Categories;
}

// The levels ParseVerbosity accepts. A new level has to be added here and in ToString.
constexpr ELogVerbosity AllVerbosities[] = {
    ELogVerbosity::NoLogging, ELogVerbosity::Fatal, ELogVerbosity::Error,   ELogVerbosity::Warning,
    ELogVerbosity::Display,   ELogVerbosity::Log,   ELogVerbosity::Verbose, ELogVerbosity::VeryVerbose,
};
} // namespace

// These texts are also what ParseVerbosity compares with, so changing one changes which log
// commands are accepted.
const char* ToString(ELogVerbosity Verbosity)
{
    switch (Verbosity)
    {
    case ELogVerbosity::NoLogging:
        return "NoLogging";
    case ELogVerbosity::Fatal:
        return "Fatal";
    case ELogVerbosity::Error:
        return "Error";
    case ELogVerbosity::Warning:
        return "Warning";
    case ELogVerbosity::Display:
        return "Display";
    case ELogVerbosity::Log:
        return "Log";
    case ELogVerbosity::Verbose:
        return "Verbose";
    case ELogVerbosity::VeryVerbose:
        return "VeryVerbose";
    }
    return "Log";
}

// Ignores case and surrounding blanks. Out is written only on success, so a caller's default
// survives a failed parse.
bool ParseVerbosity(const std::string& Text, ELogVerbosity& Out)
{
    const std::string Trimmed = Str::Trim(Text);
    for (const ELogVerbosity Verbosity : AllVerbosities)
    {
        if (Str::EqualsIgnoreCase(Trimmed, ToString(Verbosity)))
        {
            Out = Verbosity;
            return true;
        }
    }
    return false;
}

// Only the pointer to the name is kept, so the text must outlive the category; DEFINE_LOG_CATEGORY
// passes a literal. The list also keeps the category's address and never drops it, so a category
// has to last for the run.
FLogCategory::FLogCategory(const char* InName, ELogVerbosity InDefault) : Name(InName), Verbosity(InDefault)
{
    GetCategories().push_back(this);
}

namespace FLog
{
// Does not check the category's threshold; UE_LOG does that before calling. Direct calls, such as
// those for failed assertions, are therefore written at any setting.
void Write(const FLogCategory& Category, ELogVerbosity Verbosity, const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const std::string Message = Str::VPrintf(Format, Args);
    va_end(Args);

    // Smaller values are more severe. An Error reads "LogEngine: Error: text", while a Display
    // line is just "LogEngine: text".
    const bool bShowLevel = Verbosity <= ELogVerbosity::Warning;
    const std::string Line =
        bShowLevel ? Str::Printf("%s: %s: %s\n", Category.GetName(), ToString(Verbosity), Message.c_str())
                   : Str::Printf("%s: %s\n", Category.GetName(), Message.c_str());

    FLogState& State = GetLogState();
    // Held until the sinks have returned, so lines from several threads stay whole and reach every
    // output in the same order.
    std::lock_guard<std::recursive_mutex> Guard(State.Lock);
    std::fputs(Line.c_str(), stdout);
    std::fflush(stdout);
    // Flushed line by line, so the file holds everything up to a crash.
    if (State.File)
    {
        std::fputs(Line.c_str(), State.File);
        std::fflush(State.File);
    }
    // Copied, because a sink may add or remove sinks while it handles the line, which would break
    // iteration over the original.
    const std::vector<FLogSink*> Sinks = State.Sinks;
    for (FLogSink* Sink : Sinks)
    {
        // Sinks get the bare message, without the category prefix or the line end.
        Sink->Write(Category, Verbosity, Message);
    }
}

void AddSink(FLogSink* Sink)
{
    FLogState& State = GetLogState();
    std::lock_guard<std::recursive_mutex> Guard(State.Lock);
    // Null and repeated sinks are ignored, so each sink receives a line once.
    if (Sink && std::find(State.Sinks.begin(), State.Sinks.end(), Sink) == State.Sinks.end())
    {
        State.Sinks.push_back(Sink);
    }
}

void RemoveSink(FLogSink* Sink)
{
    FLogState& State = GetLogState();
    // Waits for a Write running on another thread, so that thread is done with the sink when this
    // returns.
    std::lock_guard<std::recursive_mutex> Guard(State.Lock);
    std::erase(State.Sinks, Sink);
}

void OpenFile(const std::string& Path)
{
    // The old file is closed first, so a failed open leaves no file rather than the previous one.
    CloseFile();
    std::error_code Error;
    const std::filesystem::path Folder = std::filesystem::path(Path).parent_path();
    if (!Folder.empty())
    {
        // The error code keeps this from throwing; a missing folder then shows up as a failed
        // fopen below.
        std::filesystem::create_directories(Folder, Error);
    }
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (!File)
    {
        UE_LOG(LogEngine, Warning, "Log: cannot open the log file %s; logging to standard output only",
               Path.c_str());
        return;
    }
    FLogState& State = GetLogState();
    std::lock_guard<std::recursive_mutex> Guard(State.Lock);
    State.File = File;
}

void CloseFile()
{
    FLogState& State = GetLogState();
    std::lock_guard<std::recursive_mutex> Guard(State.Lock);
    if (State.File)
    {
        std::fclose(State.File);
        // Makes later writes skip the file and a second CloseFile do nothing.
        State.File = nullptr;
    }
}

FLogCategory* FindCategory(const std::string& Name)
{
    for (FLogCategory* Category : GetCategories())
    {
        if (Str::EqualsIgnoreCase(Category->GetName(), Name))
        {
            return Category;
        }
    }
    return nullptr;
}

// Each pair stands alone: in "LogEngine Verbose, Nonsense" the first is applied and the second
// only draws a warning.
void ApplyLogCommands(const std::string& Commands)
{
    for (const std::string& Command : Str::Split(Commands, ","))
    {
        const std::vector<std::string> Words = Str::Split(Str::Replace(Command, "\t", " "), " ");
        if (Words.empty())
        {
            continue;
        }
        FLogCategory* Category = FindCategory(Words[0]);
        ELogVerbosity Verbosity = ELogVerbosity::Log;
        // The order matters: Words[1] is read only once the size is known to be 2.
        if (!Category || Words.size() != 2 || !ParseVerbosity(Words[1], Verbosity))
        {
            UE_LOG(LogEngine, Warning, "Log: ignoring the log command '%s' (expected a category and a level)",
                   Str::Trim(Command).c_str());
            continue;
        }
        Category->SetVerbosity(Verbosity);
    }
}
} // namespace FLog
