// Console variables: named integers, floats and texts, with the priority of who set them.
#pragma once

#include "Core/CoreTypes.h"

#include <functional>
#include <string>
#include <vector>

// Who set a value; a lower priority never overwrites a higher one.
enum EConsoleVariableFlags : uint32
{
    ECVF_Default = 0,
    ECVF_SetByConstructor = 0,
    ECVF_SetByProjectSetting = 1,
    ECVF_SetByCode = 2,
    ECVF_SetByCommandline = 3,
    ECVF_SetByConsole = 4,
};

class IConsoleVariable
{
public:
    virtual ~IConsoleVariable() = default;
    virtual void Set(const char* Value, EConsoleVariableFlags SetBy = ECVF_SetByCode) = 0;
    void Set(int32 Value, EConsoleVariableFlags SetBy = ECVF_SetByCode);
    void Set(float Value, EConsoleVariableFlags SetBy = ECVF_SetByCode);
    virtual int32 GetInt() const = 0;
    virtual float GetFloat() const = 0;
    virtual std::string GetString() const = 0;
    virtual const std::string& GetHelp() const = 0;
    virtual EConsoleVariableFlags GetSetBy() const = 0;
};

class IConsoleManager
{
public:
    static IConsoleManager& Get();
    // Null when no variable has that name (compared without case).
    virtual IConsoleVariable* FindConsoleVariable(const char* Name) const = 0;
    // Runs one console line ("name value" sets a variable; registered commands run).
    virtual bool ProcessUserConsoleInput(const std::string& Line) = 0;
    virtual void RegisterCommand(const char* Name,
                                 std::function<void(const std::vector<std::string>&)> Run) = 0;
    virtual ~IConsoleManager() = default;

protected:
    friend class FConsoleVariableBase;
    virtual void Register(const char* Name, IConsoleVariable* Variable) = 0;
    virtual void Unregister(IConsoleVariable* Variable) = 0;
};

// A variable owned by a static object: registered at construction, unregistered at destruction.
// "-name=value" on the command line sets it with command-line priority once the engine starts.
template <class T> class TAutoConsoleVariable
{
public:
    TAutoConsoleVariable(const char* Name, T Default, const char* Help, uint32 Flags = 0);
    ~TAutoConsoleVariable();
    T GetValueOnGameThread() const;
    IConsoleVariable* AsVariable() const { return Variable; }
    IConsoleVariable* operator->() const { return Variable; }

private:
    IConsoleVariable* Variable;
};

extern template class TAutoConsoleVariable<int32>;
extern template class TAutoConsoleVariable<float>;
extern template class TAutoConsoleVariable<std::string>;

namespace ConsoleVariables
{
// Puts every registered variable back to its default, set by nobody; each engine run starts so.
void ResetToDefaults();
// Applies every "-name=value" of the command line whose name is a registered variable.
void ApplyCommandLine(const std::vector<std::string>& Arguments);
} // namespace ConsoleVariables
