// Ini files and the game's configuration cache.
#include "Core/Config.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"

namespace
{
FConfigCacheIni GConfigInstance;

std::string UnquoteValue(const std::string& Value)
{
    // The size test matters for a lone quote, which is both front and back: without it, size minus
    // 2 would wrap around. Just one outer pair is removed.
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
// These names serve both as file names and as keys into the cache, so changing one after LoadAll
// makes look-ups under the new name miss the loaded file.
std::string GGameIni = "DefaultGame.ini";
std::string GGameUserSettingsIni = "GameUserSettings.ini";

// Sections and keys are named without regard to case, as people type them in ini files.
std::string& FConfigFile::FSection::FindOrAdd(const std::string& Key)
{
    // The index maps the lowercase key to its position in Keys, while Keys keeps file order and
    // the first spelling. Keys.size() is taken before the append, so it is exactly where a new
    // entry lands.
    const auto [It, bAdded] = KeyIndex.try_emplace(Str::ToLower(Key), Keys.size());
    if (bAdded)
    {
        Keys.emplace_back(Key, std::string());
    }
    // The reference points into Keys and holds only until another key is added.
    return Keys[It->second].second;
}

const std::string* FConfigFile::FSection::Find(const std::string& Key) const
{
    const auto It = KeyIndex.find(Str::ToLower(Key));
    return It == KeyIndex.end() ? nullptr : &Keys[It->second].second;
}

// Works as FSection::FindOrAdd does, one level up. Adding a section can move the others, so a
// reference or pointer from an earlier call must not be used afterwards.
FConfigFile::FSection& FConfigFile::FindOrAddSection(const std::string& Name)
{
    const auto [It, bAdded] = SectionIndex.try_emplace(Str::ToLower(Name), Sections.size());
    if (bAdded)
    {
        Sections.push_back(FSection{Name, {}, {}});
    }
    return Sections[It->second];
}

const FConfigFile::FSection* FConfigFile::FindSection(const std::string& Name) const
{
    const auto It = SectionIndex.find(Str::ToLower(Name));
    return It == SectionIndex.end() ? nullptr : &Sections[It->second];
}

bool FConfigFile::Read(const std::string& Path)
{
    // Cleared before loading, so a failed read leaves an empty configuration and not the previous
    // contents.
    Sections.clear();
    SectionIndex.clear();
    std::vector<std::string> Lines;
    if (!FFileHelper::LoadFileToStringArray(Lines, Path))
    {
        return false;
    }
    const int64 Bytes = IFileManager::Get().FileSize(Path);
    // The size only causes a warning; the file is still read in full.
    if (Bytes > SaneFileBytes)
    {
        UE_LOG(LogEngine, Warning,
               "Config: %s is %lld bytes, far more than a settings file needs; reading it", Path.c_str(),
               static_cast<long long>(Bytes));
    }
    // Null until the first [Section] line, so a Key=Value line before it counts as bad.
    FSection* Section = nullptr;
    // A damaged file can hold any number of bad lines; a few of them tell the reader enough.
    constexpr int32 MaxNamedBadLines = 10;
    int32 BadLines = 0;
    for (const std::string& RawLine : Lines)
    {
        const std::string Line = Str::Trim(RawLine);
        if (Line.empty() || Line[0] == ';' || Line[0] == '#')
        {
            continue;
        }
        if (Line.front() == '[' && Line.back() == ']')
        {
            // A section name that appears again continues the earlier section. Taking the pointer
            // afresh at each header keeps it valid when Sections grows.
            Section = &FindOrAddSection(Str::Trim(Line.substr(1, Line.size() - 2)));
            continue;
        }
        const size_t Equals = Line.find('=');
        if (!Section || Equals == std::string::npos)
        {
            if (++BadLines <= MaxNamedBadLines)
            {
                UE_LOG(LogEngine, Warning,
                       "Config: %s: ignoring the line '%.200s' (not a [Section] or Key=Value)", Path.c_str(),
                       Line.c_str());
            }
            continue;
        }
        // The split is at the first '=', so A=B=C stores "B=C" under A. A repeated key keeps its
        // first position and takes the last value.
        Section->FindOrAdd(Str::Trim(Line.substr(0, Equals))) =
            UnquoteValue(Str::Trim(Line.substr(Equals + 1)));
    }
    // With 13 bad lines, 10 are named above and this reports the other 3.
    if (BadLines > MaxNamedBadLines)
    {
        UE_LOG(LogEngine, Warning, "Config: %s: %d more lines ignored", Path.c_str(),
               BadLines - MaxNamedBadLines);
    }
    return true;
}

// Builds the text from the stored sections alone, so comments and ignored lines of a file that was
// read do not come back.
bool FConfigFile::Write(const std::string& Path, std::string* OutError) const
{
    std::string Text;
    for (const FSection& Section : Sections)
    {
        if (!Text.empty())
        {
            Text += "\n";
        }
        Text += "[" + Section.Name + "]\n";
        for (const auto& [Key, Value] : Section.Keys)
        {
            Text += Key + "=" + Value + "\n";
        }
    }
    return FFileHelper::SaveStringToFile(Text, Path, OutError);
}

bool FConfigFile::GetString(const std::string& Section, const std::string& Key, std::string& Out) const
{
    const FSection* Found = FindSection(Section);
    // A missing section and a missing key are treated alike: the answer is false and Out is left
    // untouched.
    const std::string* Value = Found ? Found->Find(Key) : nullptr;
    if (!Value)
    {
        return false;
    }
    Out = *Value;
    return true;
}

void FConfigFile::SetString(const std::string& Section, const std::string& Key, const std::string& Value)
{
    FindOrAddSection(Section).FindOrAdd(Key) = Value;
}

void FConfigCacheIni::LoadAll()
{
    // Drops everything in memory, including changes not yet flushed.
    Files.Empty();
    ChangedFiles.clear();
    // A missing file is an empty configuration: every setting keeps its default.
    Files[GGameIni].Read(FPaths::ProjectConfigDir() + GGameIni);
    // Indexing creates the entry whether or not the file can be read, so FindFile finds both names
    // after this call.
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
    // Reached only when the key exists; otherwise Out keeps the default the caller put there.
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
    // The words are compared without case, so "true" and "1" both count. Other text, such as
    // "yes", gets the warning below and leaves Out as it was.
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
    // Creates an empty file entry when the name is new, so a setting can be stored before anything
    // was loaded.
    FConfigFile& File = Files[Filename];
    // Storing the same value again does not mark the file as changed, which spares Flush a
    // needless write. The comparison is exact, so "True" over "true" is a change.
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

bool FConfigCacheIni::Flush(bool bRead, const std::string& Filename, std::string* OutError)
{
    // Config/DefaultGame.ini ships with the game; only the user's settings are ever written.
    FConfigFile* File = FindFile(Filename);
    // Nothing to write counts as success. The check on File also ensures the pointer is valid for
    // the write below.
    if (Filename != GGameUserSettingsIni || !File || !Contains(ChangedFiles, Filename))
    {
        return true;
    }
    const std::string Path = UserSettingsPath();
    std::string Reason;
    if (!File->Write(Path, &Reason))
    {
        // The failure is reported once: to the caller when it passed OutError, otherwise in the
        // log.
        if (OutError)
        {
            *OutError = Reason;
        }
        else
        {
            UE_LOG(LogEngine, Warning,
                   "Config: cannot write %s (%s); the settings stay in memory until a later write",
                   Path.c_str(), Reason.c_str());
        }
        return false;
    }
    // Removed only after a successful write. A failed one returns earlier with the name still
    // listed, so the next Flush tries again.
    std::erase(ChangedFiles, Filename);
    if (bRead)
    {
        // Replaces the values in memory with what the file now holds.
        File->Read(Path);
    }
    return true;
}

bool FConfigCacheIni::HasUnsavedChanges(const std::string& Filename) const
{
    return Contains(ChangedFiles, Filename);
}

// Null for a name that was neither loaded nor set. The pointer leads into the storage of Files and
// may dangle once another file is added.
FConfigFile* FConfigCacheIni::FindFile(const std::string& Filename)
{
    return Files.Find(Filename);
}
