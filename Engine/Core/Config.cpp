// Ini files and the game's configuration cache.
#include "Core/Config.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"

namespace
{
FConfigCacheIni GConfigInstance;

// Sections and keys are named without regard to case, as people type them in ini files.
template <class M> auto FindIgnoringCase(M& Map, const std::string& Name) -> decltype(&Map.begin()->second)
{
    for (auto& [Key, Value] : Map)
    {
        if (Str::EqualsIgnoreCase(Key, Name))
        {
            return &Value;
        }
    }
    return nullptr;
}

template <class V> V& FindOrAddIgnoringCase(OrderedMap<std::string, V>& Map, const std::string& Name)
{
    V* Found = FindIgnoringCase(Map, Name);
    return Found ? *Found : Map.Add(Name, V{});
}

std::string UnquoteValue(const std::string& Value)
{
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"')
    {
        return Value.substr(1, Value.size() - 2);
    }
    return Value;
}

std::string UserSettingsPath()
{
    return FPaths::ProjectSavedDir() + "Config/" + GGameUserSettingsIni;
}
} // namespace

FConfigCacheIni* GConfig = &GConfigInstance;
std::string GGameIni = "DefaultGame.ini";
std::string GGameUserSettingsIni = "GameUserSettings.ini";

bool FConfigFile::Read(const std::string& Path)
{
    Sections.Empty();
    std::vector<std::string> Lines;
    if (!FFileHelper::LoadFileToStringArray(Lines, Path))
    {
        return false;
    }
    OrderedMap<std::string, std::string>* Section = nullptr;
    for (const std::string& RawLine : Lines)
    {
        const std::string Line = Str::Trim(RawLine);
        if (Line.empty() || Line[0] == ';' || Line[0] == '#')
        {
            continue;
        }
        if (Line.front() == '[' && Line.back() == ']')
        {
            Section = &FindOrAddIgnoringCase(Sections, Str::Trim(Line.substr(1, Line.size() - 2)));
            continue;
        }
        const size_t Equals = Line.find('=');
        if (!Section || Equals == std::string::npos)
        {
            UE_LOG(LogEngine, Warning, "Config: %s: ignoring the line '%s' (not a [Section] or Key=Value)",
                   Path.c_str(), Line.c_str());
            continue;
        }
        FindOrAddIgnoringCase(*Section, Str::Trim(Line.substr(0, Equals))) =
            UnquoteValue(Str::Trim(Line.substr(Equals + 1)));
    }
    return true;
}

bool FConfigFile::Write(const std::string& Path) const
{
    std::string Text;
    for (const auto& [SectionName, Keys] : Sections)
    {
        if (!Text.empty())
        {
            Text += "\n";
        }
        Text += "[" + SectionName + "]\n";
        for (const auto& [Key, Value] : Keys)
        {
            Text += Key + "=" + Value + "\n";
        }
    }
    return FFileHelper::SaveStringToFile(Text, Path);
}

bool FConfigFile::GetString(const std::string& Section, const std::string& Key, std::string& Out) const
{
    const OrderedMap<std::string, std::string>* Keys = FindIgnoringCase(Sections, Section);
    const std::string* Value = Keys ? FindIgnoringCase(*Keys, Key) : nullptr;
    if (!Value)
    {
        return false;
    }
    Out = *Value;
    return true;
}

void FConfigFile::SetString(const std::string& Section, const std::string& Key, const std::string& Value)
{
    FindOrAddIgnoringCase(FindOrAddIgnoringCase(Sections, Section), Key) = Value;
}

void FConfigCacheIni::LoadAll()
{
    Files.Empty();
    ChangedFiles.clear();
    // A missing file is an empty configuration: every setting keeps its default.
    Files[GGameIni].Read(FPaths::ProjectConfigDir() + GGameIni);
    Files[GGameUserSettingsIni].Read(UserSettingsPath());
}

bool FConfigCacheIni::GetString(const char* Section, const char* Key, std::string& Out,
                                const std::string& Filename)
{
    const FConfigFile* File = FindFile(Filename);
    return File && File->GetString(Section, Key, Out);
}

bool FConfigCacheIni::GetInt(const char* Section, const char* Key, int32& Out, const std::string& Filename)
{
    std::string Text;
    if (!GetString(Section, Key, Text, Filename))
    {
        return false;
    }
    Out = Str::ToInt(Text);
    return true;
}

bool FConfigCacheIni::GetBool(const char* Section, const char* Key, bool& Out, const std::string& Filename)
{
    std::string Text;
    if (!GetString(Section, Key, Text, Filename))
    {
        return false;
    }
    if (Str::EqualsIgnoreCase(Text, "True") || Text == "1")
    {
        Out = true;
        return true;
    }
    if (Str::EqualsIgnoreCase(Text, "False") || Text == "0")
    {
        Out = false;
        return true;
    }
    UE_LOG(LogEngine, Warning, "Config: [%s] %s=%s in %s is not True or False; keeping the default", Section,
           Key, Text.c_str(), Filename.c_str());
    return false;
}

void FConfigCacheIni::SetString(const char* Section, const char* Key, const std::string& Value,
                                const std::string& Filename)
{
    std::string Current;
    FConfigFile& File = Files[Filename];
    if (File.GetString(Section, Key, Current) && Current == Value)
    {
        return;
    }
    File.SetString(Section, Key, Value);
    AddUnique(ChangedFiles, Filename);
}

void FConfigCacheIni::SetInt(const char* Section, const char* Key, int32 Value, const std::string& Filename)
{
    SetString(Section, Key, Str::Printf("%d", Value), Filename);
}

void FConfigCacheIni::Flush(bool bRead, const std::string& Filename)
{
    // Config/DefaultGame.ini ships with the game; only the user's settings are ever written.
    FConfigFile* File = FindFile(Filename);
    if (Filename != GGameUserSettingsIni || !File || !Contains(ChangedFiles, Filename))
    {
        return;
    }
    const std::string Path = UserSettingsPath();
    if (!File->Write(Path))
    {
        UE_LOG(LogEngine, Warning, "Config: cannot write %s; the settings stay in memory for this run",
               Path.c_str());
        return;
    }
    std::erase(ChangedFiles, Filename);
    if (bRead)
    {
        File->Read(Path);
    }
}

FConfigFile* FConfigCacheIni::FindFile(const std::string& Filename)
{
    return Files.Find(Filename);
}
