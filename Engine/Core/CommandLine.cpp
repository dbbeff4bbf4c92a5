// The command line, kept both as its arguments and as one text, and the switch and value readers.
#include "Core/CommandLine.h"

#include "Core/Str.h"

namespace
{
// Set replaces all three fields together, so the joined text and the map URL always belong to the
// same arguments.
struct FCommandLineState
{
    std::vector<std::string> Arguments;
    std::string Joined;
    std::string MapURL;
};

FCommandLineState& GetState()
{
    // Built on the first call, so the state is ready even when another static initializer asks for
    // it.
    static FCommandLineState State;
    return State;
}

bool HasBlank(const std::string& Text)
{
    return Text.find_first_of(" \t") != std::string::npos;
}

// "-Name=Value" keeps its name bare and quotes the value, so FParse::Value reads it back whole.
std::string QuoteArgument(const std::string& Argument)
{
    if (!HasBlank(Argument))
    {
        return Argument;
    }
    const size_t Equals = Argument.find('=');
    if (Equals != std::string::npos && !HasBlank(Argument.substr(0, Equals)))
    {
        // -Name=Big Arena becomes -Name="Big Arena", which Tokenize turns back into the single
        // token -Name=Big Arena.
        return Argument.substr(0, Equals + 1) + "\"" + Argument.substr(Equals + 1) + "\"";
    }
    return "\"" + Argument + "\"";
}

// An argument "Name=Value" is a value when its name is a plain word; a name holding '/' or '?' makes it
// a map URL with options ("/Game/Maps/M_Arena?Scene=Boss").
bool IsValueArgument(const std::string& Argument)
{
    const size_t Equals = Argument.find('=');
    // Without '/' or '?' the search gives npos, which is greater than any position, so Name=5 is a
    // value. So is Name=/Game/X, whose slash follows the '='.
    return Equals != std::string::npos && Argument.find_first_of("/?") > Equals;
}

// Splits command-line text at blanks outside double quotes; the quotes themselves are dropped.
std::vector<std::string> Tokenize(const std::string& CommandLine)
{
    std::vector<std::string> Tokens;
    std::string Current;
    bool bInQuotes = false;
    // Kept apart from Current so that a pair of quotes with nothing between them still yields an
    // empty token.
    bool bInToken = false;
    for (const char C : CommandLine)
    {
        if (C == '"')
        {
            bInQuotes = !bInQuotes;
            bInToken = true;
        }
        else if (!bInQuotes && (C == ' ' || C == '\t' || C == '\r' || C == '\n'))
        {
            if (bInToken)
            {
                Tokens.push_back(std::move(Current));
                Current.clear();
                bInToken = false;
            }
        }
        else
        {
            Current.push_back(C);
            bInToken = true;
        }
    }
    // The last token has no blank after it to close it. An unclosed quote also ends here, with the
    // rest of the text in one token.
    if (bInToken)
    {
        Tokens.push_back(std::move(Current));
    }
    return Tokens;
}
} // namespace

void FCommandLine::Set(const std::vector<std::string>& Arguments)
{
    FCommandLineState& State = GetState();
    State.Arguments = Arguments;
    State.Joined.clear();
    State.MapURL.clear();
    for (const std::string& Argument : Arguments)
    {
        if (!State.Joined.empty())
        {
            State.Joined.push_back(' ');
        }
        State.Joined += QuoteArgument(Argument);
        // The emptiness test on MapURL makes the first match win, and the one on Argument guards
        // the look at its first character.
        if (State.MapURL.empty() && !Argument.empty() && Argument[0] != '-' && !IsValueArgument(Argument))
        {
            State.MapURL = Argument;
        }
    }
}

const std::string& FCommandLine::Get()
{
    return GetState().Joined;
}

const std::vector<std::string>& FCommandLine::GetArguments()
{
    return GetState().Arguments;
}

const std::string& FCommandLine::GetMapURL()
{
    return GetState().MapURL;
}

namespace FParse
{
bool Param(const std::string& CommandLine, const char* Name)
{
    const std::string Switch = std::string("-") + Name;
    for (const std::string& Token : Tokenize(CommandLine))
    {
        // The whole token must match, so -Name=1 does not count as the switch -Name.
        if (Str::EqualsIgnoreCase(Token, Switch))
        {
            return true;
        }
    }
    return false;
}

bool Value(const std::string& CommandLine, const char* Key, std::string& Out)
{
    const std::string_view KeyText(Key);
    for (const std::string& Token : Tokenize(CommandLine))
    {
        const std::string_view Text =
            (!Token.empty() && Token[0] == '-') ? std::string_view(Token).substr(1) : Token;
        // A plain prefix test, which is why Key has to bring its own '=': without it, "Map" would
        // also match -MapList=3 and return "List=3". The first matching token wins.
        if (Str::StartsWithIgnoreCase(Text, KeyText))
        {
            Out = std::string(Text.substr(KeyText.size()));
            return true;
        }
    }
    return false;
}

// The numeric overloads fetch the text through the string overload and convert it. Out keeps its
// earlier value when the key is absent, so callers can set a default beforehand.
bool Value(const std::string& CommandLine, const char* Key, int32& Out)
{
    std::string Text;
    if (!Value(CommandLine, Key, Text))
    {
        return false;
    }
    Out = Str::ToInt(Text);
    return true;
}

bool Value(const std::string& CommandLine, const char* Key, float& Out)
{
    std::string Text;
    if (!Value(CommandLine, Key, Text))
    {
        return false;
    }
    Out = Str::ToFloat(Text);
    return true;
}

bool Value(const std::string& CommandLine, const char* Key, double& Out)
{
    std::string Text;
    if (!Value(CommandLine, Key, Text))
    {
        return false;
    }
    Out = Str::ToDouble(Text);
    return true;
}
} // namespace FParse
