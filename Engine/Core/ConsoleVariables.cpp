// Console variables and commands, with one manager for the run.
#include "Core/ConsoleVariables.h"

#include "Core/Log.h"
#include "Core/Str.h"

#include <charconv>
#include <unordered_map>

namespace
{
// These texts complete the sentence that Set logs when it refuses a value, as in "from the
// console" or "the code set it". ECVF_Default shares the value 0 with ECVF_SetByConstructor, so it
// cannot have a case of its own.
const char* SetByName(EConsoleVariableFlags SetBy)
{
    switch (SetBy)
    {
    case ECVF_SetByConstructor:
        return "constructor";
    case ECVF_SetByProjectSetting:
        return "project setting";
    case ECVF_SetByCode:
        return "code";
    case ECVF_SetByCommandline:
        return "command line";
    case ECVF_SetByConsole:
        return "console";
    }
    return "code";
}

// The shortest text that reads back as the same float.
std::string FormatFloat(float Value)
{
    char Buffer[32];
    // to_chars writes no terminating zero, so the string is built from the range up to Result.ptr.
    // 0.1f gives "0.1", not a long tail of digits.
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    return std::string(Buffer, Result.ptr);
}

class FConsoleManager final : public IConsoleManager
{
public:
    IConsoleVariable* FindConsoleVariable(const char* Name) const override
    {
        // Keys are stored in lower case by Register, so the lookup has to fold the name the same
        // way. A null name is looked up as an empty one.
        const auto Found = Variables.find(Str::ToLower(Name ? Name : ""));
        return Found != Variables.end() ? Found->second : nullptr;
    }

    // Returns whether the name was known. Variables are looked up before commands, so a variable
    // hides a command of the same name.
    bool ProcessUserConsoleInput(const std::string& Line) override
    {
        const std::string Trimmed = Str::Trim(Line);
        const size_t NameEnd = Trimmed.find_first_of(" \t");
        // With no blank in the line NameEnd is npos, and substr then takes the whole line. "r.Foo
        // 1 2" gives the name "r.Foo" and the rest "1 2".
        const std::string Name = Trimmed.substr(0, NameEnd);
        const std::string Rest =
            NameEnd == std::string::npos ? std::string() : Str::Trim(Trimmed.substr(NameEnd));
        if (Name.empty())
        {
            return false;
        }
        if (IConsoleVariable* Variable = FindConsoleVariable(Name.c_str()))
        {
            // A name alone is a query: it prints the value and leaves it unchanged.
            if (!Rest.empty())
            {
                Variable->Set(Rest.c_str(), ECVF_SetByConsole);
            }
            // Read back through GetString, so the log shows what the variable made of the text
            // rather than what was typed.
            UE_LOG(LogEngine, Display, "%s = \"%s\"", Name.c_str(), Variable->GetString().c_str());
            return true;
        }
        const auto Command = Commands.find(Str::ToLower(Name));
        if (Command != Commands.end())
        {
            // Copied, so a command that registers commands does not pull its own function from under it.
            const std::function<void(const std::vector<std::string>&)> Run = Command->second;
            Run(Str::Split(Str::Replace(Rest, "\t", " "), " "));
            return true;
        }
        UE_LOG(LogEngine, Warning, "Console: unknown command or variable '%s'", Name.c_str());
        return false;
    }

    void RegisterCommand(const char* Name, std::function<void(const std::vector<std::string>&)> Run) override
    {
        // Registering a command under a used name replaces the earlier function without a warning.
        Commands[Str::ToLower(Name)] = std::move(Run);
    }

protected:
    // Called from the constructor of FConsoleVariableBase, when the derived part does not exist
    // yet. Only the pointer may be stored here; calling a virtual such as GetString would fail.
    void Register(const char* Name, IConsoleVariable* Variable) override
    {
        auto [It, bAdded] = Variables.emplace(Str::ToLower(Name), Variable);
        if (!bAdded)
        {
            UE_LOG(LogEngine, Warning,
                   "Console: the variable '%s' is registered twice; the later one is used", Name);
            It->second = Variable;
        }
    }

    void Unregister(IConsoleVariable* Variable) override
    {
        // Matched by pointer, not by name: when a name was registered twice, destroying the
        // earlier variable must not remove the entry of the later one.
        std::erase_if(Variables, [Variable](const auto& Entry) { return Entry.second == Variable; });
    }

public:
    const std::unordered_map<std::string, IConsoleVariable*>& GetVariables() const { return Variables; }

private:
    // Keyed by lower-case name. The pointers are not owned; each variable takes itself out in its
    // destructor.
    std::unordered_map<std::string, IConsoleVariable*> Variables;
    std::unordered_map<std::string, std::function<void(const std::vector<std::string>&)>> Commands;
};
} // namespace

// Registers itself with the manager for its lifetime and keeps who set it last.
class FConsoleVariableBase : public IConsoleVariable
{
public:
    FConsoleVariableBase(const char* InName, const char* InHelp)
        : Name(InName ? InName : ""), Help(InHelp ? InHelp : "")
    {
        // This call makes the manager if it does not exist yet. Its construction thus ends before
        // that of a static variable, so it is destroyed after the variable and Unregister still
        // finds it alive.
        IConsoleManager::Get().Register(Name.c_str(), this);
    }
    ~FConsoleVariableBase() override { IConsoleManager::Get().Unregister(this); }

    void Set(const char* Value, EConsoleVariableFlags InSetBy) override
    {
        // Only a strictly lower priority is refused, so the latest of two equal ones wins. After
        // the command line (3) set a value, code (2) is ignored, while the console (4) still gets
        // through.
        if (InSetBy < SetBy)
        {
            UE_LOG(LogEngine, Log, "Console: %s = %s from the %s was ignored; the %s set it", Name.c_str(),
                   Value ? Value : "", SetByName(InSetBy), SetByName(SetBy));
            return;
        }
        SetBy = InSetBy;
        SetText(Value ? Value : "");
    }
    const std::string& GetHelp() const override { return Help; }
    EConsoleVariableFlags GetSetBy() const override { return SetBy; }
    // Back to the value it was made with, as if nobody had set it.
    void ResetToDefault()
    {
        // Written directly, because Set would refuse the constructor priority once anything higher
        // has set the value.
        SetBy = ECVF_SetByConstructor;
        SetText(DefaultText);
    }

protected:
    // Parses and stores the text. The priority check is already done by the time this runs, so
    // overrides must not repeat it.
    virtual void SetText(const std::string& Value) = 0;
    // Each derived constructor calls this once its Value is set. The base constructor cannot do
    // it, since GetString is still pure virtual there.
    void RememberDefault() { DefaultText = GetString(); }

private:
    std::string Name;
    std::string Help;
    std::string DefaultText;
    EConsoleVariableFlags SetBy = ECVF_SetByConstructor;
};

namespace
{
class FConsoleVariableInt final : public FConsoleVariableBase
{
public:
    FConsoleVariableInt(const char* Name, int32 Default, const char* Help)
        : FConsoleVariableBase(Name, Help), Value(Default)
    {
        RememberDefault();
    }
    int32 GetInt() const override { return Value; }
    // A float holds whole numbers exactly only up to 16777216; 16777217 comes back as 16777216.
    float GetFloat() const override { return static_cast<float>(Value); }
    std::string GetString() const override { return Str::Printf("%d", Value); }

protected:
    void SetText(const std::string& Text) override { Value = Str::ToInt(Text); }

private:
    int32 Value;
};

class FConsoleVariableFloat final : public FConsoleVariableBase
{
public:
    FConsoleVariableFloat(const char* Name, float Default, const char* Help)
        : FConsoleVariableBase(Name, Help), Value(Default)
    {
        RememberDefault();
    }
    // Cuts toward zero: 1.9 gives 1 and -1.9 gives -1.
    int32 GetInt() const override { return static_cast<int32>(Value); }
    float GetFloat() const override { return Value; }
    std::string GetString() const override { return FormatFloat(Value); }

protected:
    void SetText(const std::string& Text) override { Value = Str::ToFloat(Text); }

private:
    float Value;
};

// Keeps the text as given and parses it anew on each numeric read, so GetString returns it
// unchanged even where it is no number.
class FConsoleVariableString final : public FConsoleVariableBase
{
public:
    FConsoleVariableString(const char* Name, std::string Default, const char* Help)
        : FConsoleVariableBase(Name, Help), Value(std::move(Default))
    {
        RememberDefault();
    }
    int32 GetInt() const override { return Str::ToInt(Value); }
    float GetFloat() const override { return Str::ToFloat(Value); }
    std::string GetString() const override { return Value; }

protected:
    void SetText(const std::string& Text) override { Value = Text; }

private:
    std::string Value;
};

// The type of Default picks the overload, which lets the one template constructor below make all
// three kinds. The caller owns the returned object.
IConsoleVariable* MakeVariable(const char* Name, int32 Default, const char* Help)
{
    return new FConsoleVariableInt(Name, Default, Help);
}

IConsoleVariable* MakeVariable(const char* Name, float Default, const char* Help)
{
    return new FConsoleVariableFloat(Name, Default, Help);
}

IConsoleVariable* MakeVariable(const char* Name, std::string Default, const char* Help)
{
    return new FConsoleVariableString(Name, std::move(Default), Help);
}
} // namespace

// Numbers travel as text through the virtual Set, so the priority check and the null handling live
// in one place. 42 arrives as "42".
void IConsoleVariable::Set(int32 Value, EConsoleVariableFlags SetBy)
{
    Set(Str::Printf("%d", Value).c_str(), SetBy);
}

void IConsoleVariable::Set(float Value, EConsoleVariableFlags SetBy)
{
    // FormatFloat keeps every digit that matters, where a fixed number of decimals would change
    // small values.
    Set(FormatFloat(Value).c_str(), SetBy);
}

IConsoleManager& IConsoleManager::Get()
{
    // Variables are static objects of many files; the manager is made by the first of them.
    static FConsoleManager Manager;
    return Manager;
}

template <class T>
TAutoConsoleVariable<T>::TAutoConsoleVariable(const char* Name, T Default, const char* Help, uint32 Flags)
    : Variable(MakeVariable(Name, std::move(Default), Help))
{
}

template <class T> TAutoConsoleVariable<T>::~TAutoConsoleVariable()
{
    // The virtual destructor also unregisters the variable. Pointers obtained from AsVariable or
    // FindConsoleVariable are invalid from here on.
    delete Variable;
}

template <class T> T TAutoConsoleVariable<T>::GetValueOnGameThread() const
{
    // The branches must be chosen at compile time: with a plain if, returning the string would not
    // compile for int32.
    if constexpr (std::is_same_v<T, int32>)
    {
        return Variable->GetInt();
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        return Variable->GetFloat();
    }
    else
    {
        return Variable->GetString();
    }
}

// The member bodies are visible only in this file, so each type in use needs a line here and its
// extern twin in the header. A new type also needs a MakeVariable overload.
template class TAutoConsoleVariable<int32>;
template class TAutoConsoleVariable<float>;
template class TAutoConsoleVariable<std::string>;

namespace ConsoleVariables
{
// Has to run before ApplyCommandLine, since it drops the values and priorities of every setter,
// the command line included.
void ResetToDefaults()
{
    for (const auto& [Name, Variable] : static_cast<FConsoleManager&>(IConsoleManager::Get()).GetVariables())
    {
        // Only variables register themselves, and every variable is made on the base.
        static_cast<FConsoleVariableBase*>(Variable)->ResetToDefault();
    }
}

void ApplyCommandLine(const std::vector<std::string>& Arguments)
{
    for (const std::string& Argument : Arguments)
    {
        // The first '=' splits, so the value may contain more of them. For "-r.Foo=3" Equals is 6,
        // the name is the 5 characters from index 1, and the value is "3".
        const size_t Equals = Argument.find('=');
        if (Argument.size() < 2 || Argument[0] != '-' || Equals == std::string::npos)
        {
            continue;
        }
        const std::string Name = Argument.substr(1, Equals - 1);
        // Names that are no variable are passed over silently.
        if (IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name.c_str()))
        {
            Variable->Set(Argument.substr(Equals + 1).c_str(), ECVF_SetByCommandline);
        }
    }
}
} // namespace ConsoleVariables
