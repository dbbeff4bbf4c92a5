// Configuration files in the ini form: [Section] lines and Key=Value lines.
#pragma once

#include "Core/Algo.h"
#include "Core/CoreTypes.h"

#include <string>
#include <vector>

class FConfigFile
{
public:
    bool Read(const std::string& Path);
    bool Write(const std::string& Path) const;
    bool GetString(const std::string& Section, const std::string& Key, std::string& Out) const;
    void SetString(const std::string& Section, const std::string& Key, const std::string& Value);

private:
    OrderedMap<std::string, OrderedMap<std::string, std::string>> Sections;
};

// The game's configuration: Config/DefaultGame.ini (read only) and the user settings in
// Saved/Config/GameUserSettings.ini (read and written).
class FConfigCacheIni
{
public:
    void LoadAll();
    bool GetString(const char* Section, const char* Key, std::string& Out, const std::string& Filename);
    bool GetInt(const char* Section, const char* Key, int32& Out, const std::string& Filename);
    bool GetBool(const char* Section, const char* Key, bool& Out, const std::string& Filename);
    void SetString(const char* Section, const char* Key, const std::string& Value,
                   const std::string& Filename);
    void SetInt(const char* Section, const char* Key, int32 Value, const std::string& Filename);
    // Writes a changed user-settings file to disk now.
    void Flush(bool bRead, const std::string& Filename);

private:
    FConfigFile* FindFile(const std::string& Filename);
    OrderedMap<std::string, FConfigFile> Files;
    // Names of the files changed since they were read or written.
    std::vector<std::string> ChangedFiles;
};

extern FConfigCacheIni* GConfig;
extern std::string GGameIni;             // "DefaultGame.ini"
extern std::string GGameUserSettingsIni; // "GameUserSettings.ini"
