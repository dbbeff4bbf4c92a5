// The process command line and its parsing. Switches are "-Name"; values are "-Name=Value" (or
// "Name=Value"); the first argument that is neither is the map URL.
#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <vector>

class FCommandLine
{
public:
    static void Set(const std::vector<std::string>& Arguments);
    // The whole command line as one text, each argument quoted when it holds a blank.
    static const std::string& Get();
    static const std::vector<std::string>& GetArguments();
    // The first argument that is not a switch or value ("" when there is none).
    static const std::string& GetMapURL();
};

namespace FParse
{
// True when the command line holds the switch "-Name" (compared without case).
bool Param(const std::string& CommandLine, const char* Name);
// Reads "Key=Value" from the text (Key given with its "=", compared without case, leading '-'
// optional); quoted values lose their quotes. False when the key is absent.
bool Value(const std::string& CommandLine, const char* Key, std::string& Out);
bool Value(const std::string& CommandLine, const char* Key, int32& Out);
bool Value(const std::string& CommandLine, const char* Key, float& Out);
bool Value(const std::string& CommandLine, const char* Key, double& Out);
} // namespace FParse
