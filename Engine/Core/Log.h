// Logging: one category per area. Lines go to standard output and to Saved/Logs/<project>.log.
#pragma once

#include "Core/CoreTypes.h"

#include <string>

enum class ELogVerbosity : uint8
{
    NoLogging = 0,
    Fatal,
    Error,
    Warning,
    Display,
    Log,
    Verbose,
    VeryVerbose,
};

const char* ToString(ELogVerbosity Verbosity);
bool ParseVerbosity(const std::string& Text, ELogVerbosity& Out);

class FLogCategory
{
public:
    FLogCategory(const char* InName, ELogVerbosity InDefault);
    const char* GetName() const { return Name; }
    ELogVerbosity GetVerbosity() const { return Verbosity; }
    void SetVerbosity(ELogVerbosity InVerbosity) { Verbosity = InVerbosity; }
    bool IsSuppressed(ELogVerbosity Level) const { return Level > Verbosity; }

private:
    const char* Name;
    ELogVerbosity Verbosity;
};

// Receives every line written; tests use it to read what was logged.
class FLogSink
{
public:
    virtual ~FLogSink() = default;
    virtual void Write(const FLogCategory& Category, ELogVerbosity Verbosity, const std::string& Line) = 0;
};

namespace FLog
{
void Write(const FLogCategory& Category, ELogVerbosity Verbosity, const char* Format, ...)
    VORDEL_PRINTF(3, 4);
void AddSink(FLogSink* Sink);
void RemoveSink(FLogSink* Sink);
// Opens the log file (truncated); lines before this only reach standard output and the sinks.
void OpenFile(const std::string& Path);
void CloseFile();
FLogCategory* FindCategory(const std::string& Name);
// Applies "-LogCmds=" text: pairs of a category name and a verbosity, separated by commas.
void ApplyLogCommands(const std::string& Commands);
} // namespace FLog

#define DECLARE_LOG_CATEGORY_EXTERN(Name, Default) extern FLogCategory Name
#define DEFINE_LOG_CATEGORY(Name, Default) FLogCategory Name(#Name, ELogVerbosity::Default)

#define UE_LOG(Category, Verbosity, Format, ...)                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Category).IsSuppressed(ELogVerbosity::Verbosity))                                              \
            FLog::Write((Category), ELogVerbosity::Verbosity, Format __VA_OPT__(, ) __VA_ARGS__);            \
    } while (0)

DECLARE_LOG_CATEGORY_EXTERN(LogEngine, Log);
