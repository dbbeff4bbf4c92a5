/*
 * Reads two JSON files of the project's Data folder into one config per game instance: the effects
 * tuning and the telegraph name of each attack. The static getters go from a world context to that
 * config and load on first use; without a config they answer with the defaults or an empty string.
 * Both loaders compare the file's time with the one they kept and leave the old values in place
 * when a read fails.
 */
#include "Effects/VordelVfxTuning.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Json/JsonRecord.h"

IMPLEMENT_CLASS(UVordelVfxConfig)

namespace
{
std::string DataFile(const char* Name)
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "Data", Name);
}

const UGameInstance* GameInstanceOf(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetGameInstance() : nullptr;
}
} // namespace

UVordelVfxConfig* UVordelVfxConfig::Get(const UGameInstance* GameInstance)
{
    return GameInstance ? GameInstance->GetSubsystem<UVordelVfxConfig>() : nullptr;
}

const FVordelVfxTuning& UVordelVfxConfig::GetDefaults()
{
    static const FVordelVfxTuning Defaults;
    return Defaults;
}

const FVordelVfxTuning& UVordelVfxConfig::GetTuning(const UObject* WorldContext)
{
    UVordelVfxConfig* Config = Get(GameInstanceOf(WorldContext));
    if (!Config)
    {
        return GetDefaults();
    }
    if (!Config->bTuningLoaded)
    {
        Config->ReloadTuning();
    }
    return Config->Tuning;
}

std::string UVordelVfxConfig::GetTelegraph(const UObject* WorldContext, const std::string& AttackID)
{
    UVordelVfxConfig* Config = Get(GameInstanceOf(WorldContext));
    return Config ? Config->FindTelegraph(AttackID) : std::string();
}

std::string UVordelVfxConfig::FindTelegraph(const std::string& AttackID)
{
    // Only the first lookup reads the table here; later changes to the file arrive through
    // ReloadTuning.
    if (!bTelegraphsLoaded)
    {
        LoadTelegraphs();
    }
    const auto Found = Telegraphs.find(Str::ToLower(AttackID));
    return Found != Telegraphs.end() ? Found->second : std::string();
}

void UVordelVfxConfig::ReloadTuning()
{
    // This comes first because the return below for an unchanged tuning file would otherwise skip
    // the telegraphs too.
    LoadTelegraphs();
    const std::string Path = DataFile("vfx_tuning.json");
    const double Time = IFileManager::Get().GetTimeStamp(Path);
    if (bTuningLoaded && Time == TuningFileTime)
    {
        return;
    }
    // The time is kept before the file is read, so a missing or broken file is not read again
    // until it changes.
    const bool bLoadedBefore = bTuningLoaded;
    bTuningLoaded = true;
    TuningFileTime = Time;
    FJsonValue Root;
    if (!FJson::LoadDataFile(Path, EJsonType::Object, "Vfx", Root))
    {
        return;
    }
    // The record is filled apart from Tuning, so a file that fails to convert leaves the values in
    // use whole.
    FVordelVfxTuning Fresh;
    if (!JsonToRecord(Root, Fresh, Path.c_str()))
    {
        return;
    }
    Tuning = Fresh;
    UE_LOG(LogVordel, Log, "Vfx: tuning %s from %s", bLoadedBefore ? "reloaded" : "loaded", Path.c_str());
}

void UVordelVfxConfig::LoadTelegraphs()
{
    const std::string Path = DataFile("attack_timing.json");
    const double Time = IFileManager::Get().GetTimeStamp(Path);
    if (bTelegraphsLoaded && Time == TelegraphFileTime)
    {
        return;
    }
    bTelegraphsLoaded = true;
    TelegraphFileTime = Time;
    std::string Text;
    FJsonValue Root;
    std::string Error;
    if (!FFileHelper::LoadFileToString(Text, Path) || !FJson::Parse(Text, Root, Error) || !Root.IsObject())
    {
        return;
    }
    const FJsonValue* Attacks = Root.Find("attacks");
    if (!Attacks || !Attacks->IsArray())
    {
        return;
    }
    // Cleared only once the new array is at hand, so an unreadable file keeps the old names while
    // a readable one drops attacks it no longer lists.
    Telegraphs.clear();
    for (const FJsonValue& Attack : Attacks->AsArray())
    {
        const FJsonValue* ID = Attack.Find("AttackID");
        const FJsonValue* Telegraph = Attack.Find("Telegraph");
        if (ID && ID->IsString() && Telegraph && Telegraph->IsString())
        {
            // When two rows share an id apart from case, the later row wins.
            Telegraphs[Str::ToLower(ID->AsString())] = Telegraph->AsString();
        }
    }
}
