/*
 * Gives game code a set of calls that need no object of their own: travel, option strings, pause
 * and time, player and actor lookup, one-shot sounds, and saves in named slots. The world queries
 * start from a context object, take its world, and give a neutral answer when there is none. Saves
 * go through JSON files whose path is worked out from the slot name in one place, so writing,
 * loading and deleting agree on the file. Loading checks the file step by step and renames one it
 * cannot use, so that a later save does not overwrite it.
 */
#include "Framework/GameplayStatics.h"

#include "Audio/AudioComponent.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

IMPLEMENT_CLASS(USaveGame)

namespace
{
// Null here means either no context or a context outside a world; callers test this one result
// instead of both cases.
UWorld* WorldOf(const UObject* Context)
{
    return Context ? Context->GetWorld() : nullptr;
}

// "<slot>.sav.corrupt", or a numbered name when an older one is already there.
void MoveFileAside(const std::string& Path, const std::string& Reason)
{
    // The loop stops at the first free name, so earlier set-aside files are kept. With
    // "a.sav.corrupt" and "a.sav.corrupt1" on disk, N = 1 finds its name taken and N = 2 gives
    // "a.sav.corrupt2".
    std::string Target = Path + ".corrupt";
    for (int32 N = 1; FPaths::FileExists(Target); ++N)
    {
        Target = Str::Printf("%s.corrupt%d", Path.c_str(), N);
    }
    // The destination comes first in this call, the source second.
    if (IFileManager::Get().Move(Target, Path))
    {
        UE_LOG(LogEngine, Warning, "Save games: %s %s; moved it to %s", Path.c_str(), Reason.c_str(),
               Target.c_str());
    }
    else
    {
        UE_LOG(LogEngine, Error, "Save games: %s %s, and it could not be moved aside", Path.c_str(),
               Reason.c_str());
    }
}
// True when a key of Fields names a field of Class (as its writer spells them, case ignored), or
// when the class has no fields to read.
bool HasKnownField(const UClass& Class, const FJsonValue& Fields)
{
    // The class's default object is written out only to learn which keys its writer produces; the
    // values are not looked at.
    FJsonValue Written;
    Class.WriteFields(Class.GetDefaultObject(), Written);
    // A class without fields would match no key, so without this exit each of its saves would be
    // taken for unreadable.
    if (Written.AsObject().empty())
    {
        return true;
    }
    for (const auto& [Key, Value] : Fields.AsObject())
    {
        // One match is enough: a save from a class that has since gained or lost some fields still
        // counts as readable.
        if (Written.Find(Key))
        {
            return true;
        }
    }
    return false;
}

// Compares the written forms, so only what WriteFields puts out counts as a difference. A save
// that truly holds default values also gives true, which is why the loader asks this only after
// some value was ignored.
bool ReadsAsDefaults(const UClass& Class, const UObject& Object)
{
    FJsonValue Defaults;
    FJsonValue Read;
    Class.WriteFields(Class.GetDefaultObject(), Defaults);
    Class.WriteFields(&Object, Read);
    return Read == Defaults;
}
} // namespace

std::string FSaveGames::SlotPath(const std::string& SlotName)
{
    // Two slot names that come out the same after sanitizing share one file.
    return FPaths::ProjectSavedDir() + "SaveGames/" + Str::SanitizeFileName(SlotName) + ".sav";
}

// Treats each ".sav.tmp" file in the folder as a leftover, so it must not run while a save is
// being written. The folder has to stay the same as the one in SlotPath.
void FSaveGames::RemoveStaleTemporaryFiles()
{
    const std::string Folder = FPaths::ProjectSavedDir() + "SaveGames/";
    for (const std::string& Name : IFileManager::Get().FindFiles(Folder, ".sav.tmp"))
    {
        const std::string Path = Folder + Name;
        if (IFileManager::Get().Delete(Path))
        {
            UE_LOG(LogEngine, Log, "Save games: removed %s, left by a run that stopped while saving",
                   Path.c_str());
        }
        else
        {
            UE_LOG(LogEngine, Warning,
                   "Save games: cannot remove %s, left by a run that stopped while saving", Path.c_str());
        }
    }
}

// Lets code that knows only the slot name set its file aside; a slot without a file is left alone
// and nothing is logged.
void FSaveGames::MoveAside(const std::string& SlotName, const std::string& Reason)
{
    const std::string Path = SlotPath(SlotName);
    if (FPaths::FileExists(Path))
    {
        MoveFileAside(Path, Reason);
    }
}

void UGameplayStatics::OpenLevel(const UObject* Context, FName LevelName, bool bAbsolute,
                                 const std::string& Options)
{
    if (!GEngine)
    {
        return;
    }
    std::string URL = LevelName.ToString();
    if (!Options.empty())
    {
        // The separator is added only when missing: "Difficulty=2" and "?Difficulty=2" both end up
        // as "Level?Difficulty=2" for a level named "Level".
        URL += Options[0] == '?' ? Options : "?" + Options;
    }
    GEngine->RequestTravel(URL);
}

std::string UGameplayStatics::ParseOption(const std::string& Options, const std::string& Key)
{
    // The first matching key wins. In "?Difficulty=2?Cheats" the pair "Difficulty=2" has its '='
    // at 10, so the name is the first 10 characters and the value is "2".
    for (const std::string& Pair : Str::Split(Options, "?"))
    {
        const size_t Equals = Pair.find('=');
        // Without an '=' the position is npos, and substr then takes the whole pair as the name,
        // as with "Cheats".
        const std::string Name = Pair.substr(0, Equals);
        if (Str::EqualsIgnoreCase(Name, Key))
        {
            // Only the first '=' splits, so "Name=a=b" yields "a=b". A bare key yields an empty
            // string, the same as a key that is absent; HasOption tells the two apart.
            return Equals == std::string::npos ? std::string() : Pair.substr(Equals + 1);
        }
    }
    return {};
}

bool UGameplayStatics::HasOption(const std::string& Options, const std::string& Key)
{
    for (const std::string& Pair : Str::Split(Options, "?"))
    {
        if (Str::EqualsIgnoreCase(Pair.substr(0, Pair.find('=')), Key))
        {
            return true;
        }
    }
    return false;
}

int32 UGameplayStatics::GetIntOption(const std::string& Options, const std::string& Key, int32 Default)
{
    // Default stands in only for an absent key; when the key is there, its text goes to ToInt even
    // if empty.
    return HasOption(Options, Key) ? Str::ToInt(ParseOption(Options, Key)) : Default;
}

// The result says whether there was a world to act on, not whether the pause state changed.
bool UGameplayStatics::SetGamePaused(const UObject* Context, bool bPaused)
{
    UWorld* World = WorldOf(Context);
    if (!World)
    {
        return false;
    }
    World->SetPaused(bPaused);
    return true;
}

bool UGameplayStatics::IsGamePaused(const UObject* Context)
{
    const UWorld* World = WorldOf(Context);
    return World && World->IsPaused();
}

void UGameplayStatics::SetGlobalTimeDilation(const UObject* Context, float Dilation)
{
    if (UWorld* World = WorldOf(Context))
    {
        World->SetGlobalTimeDilation(Dilation);
    }
}

float UGameplayStatics::GetGlobalTimeDilation(const UObject* Context)
{
    const UWorld* World = WorldOf(Context);
    // Without a world the answer is 1, normal speed, so callers can multiply or divide by it.
    return World ? World->GetGlobalTimeDilation() : 1.f;
}

double UGameplayStatics::GetTimeSeconds(const UObject* Context)
{
    const UWorld* World = WorldOf(Context);
    return World ? World->GetTimeSeconds() : 0.0;
}

double UGameplayStatics::GetRealTimeSeconds(const UObject* Context)
{
    const UWorld* World = WorldOf(Context);
    return World ? World->GetRealTimeSeconds() : 0.0;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* Context, int32 PlayerIndex)
{
    const UWorld* World = WorldOf(Context);
    // The size is cast to a signed type so that it compares properly with the index; a negative
    // index has already been turned away.
    if (!World || PlayerIndex < 0 || PlayerIndex >= static_cast<int32>(World->GetPlayerControllers().size()))
    {
        return nullptr;
    }
    APlayerController* PC = World->GetPlayerControllers()[PlayerIndex].Get();
    // An entry in the list may point to a controller that is no longer valid; callers get null for
    // it.
    return IsValid(PC) ? PC : nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* Context, int32 PlayerIndex)
{
    APlayerController* PC = GetPlayerController(Context, PlayerIndex);
    APawn* Pawn = PC ? PC->GetPawn() : nullptr;
    return IsValid(Pawn) ? Pawn : nullptr;
}

ACharacter* UGameplayStatics::GetPlayerCharacter(const UObject* Context, int32 PlayerIndex)
{
    // A pawn that is not a character gives null, even though the player does have a pawn.
    return Cast<ACharacter>(GetPlayerPawn(Context, PlayerIndex));
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* Context)
{
    const UWorld* World = WorldOf(Context);
    return World ? World->GetAuthGameMode() : nullptr;
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* Context)
{
    const UWorld* World = WorldOf(Context);
    return World ? World->GetGameInstance() : nullptr;
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* Context, UClass* Class,
                                           std::vector<AActor*>& OutActors)
{
    // Cleared before the checks, so that a missing world or class leaves an empty list and not the
    // caller's old contents.
    OutActors.clear();
    const UWorld* World = WorldOf(Context);
    if (!World || !Class)
    {
        return;
    }
    for (AActor* Actor : World->GetActors())
    {
        // Actors of derived classes match too.
        if (Actor->IsA(Class))
        {
            OutActors.push_back(Actor);
        }
    }
}

AActor* UGameplayStatics::GetActorOfClass(const UObject* Context, UClass* Class)
{
    std::vector<AActor*> Actors;
    GetAllActorsOfClass(Context, Class, Actors);
    // The first match in the world's actor order. The whole list is gathered to find it, so the
    // cost is a full scan on each call.
    return Actors.empty() ? nullptr : Actors.front();
}

namespace
{
// The device and the parameters every one-shot shares; false when there is nothing to play.
bool PrepareOneShot(const UObject* Context, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier,
                    float StartTime, FAudioDevice*& OutDevice, FSoundPlayParams& OutParams)
{
    // OutDevice may be set even when the result is false, while OutParams is filled only on
    // success; callers use both only after true.
    OutDevice = GEngine ? GEngine->GetMainAudioDevice() : nullptr;
    UWorld* World = WorldOf(Context);
    if (!OutDevice || !World || !Sound)
    {
        return false;
    }
    OutParams.Sound = Sound;
    OutParams.World = World;
    OutParams.VolumeMultiplier = VolumeMultiplier;
    OutParams.PitchMultiplier = PitchMultiplier;
    OutParams.StartTime = StartTime;
    return true;
}
} // namespace

void UGameplayStatics::PlaySound2D(const UObject* Context, USoundBase* Sound, float VolumeMultiplier,
                                   float PitchMultiplier, float StartTime, bool bIsUISound)
{
    FAudioDevice* Device = nullptr;
    FSoundPlayParams Params;
    if (PrepareOneShot(Context, Sound, VolumeMultiplier, PitchMultiplier, StartTime, Device, Params))
    {
        Params.bIsUISound = bIsUISound;
        Device->PlaySound(Params);
    }
}

void UGameplayStatics::PlaySoundAtLocation(const UObject* Context, USoundBase* Sound, const FVector& Location,
                                           const FRotator& Rotation, float VolumeMultiplier,
                                           float PitchMultiplier, float StartTime,
                                           USoundAttenuation* AttenuationSettings)
{
    FAudioDevice* Device = nullptr;
    FSoundPlayParams Params;
    if (PrepareOneShot(Context, Sound, VolumeMultiplier, PitchMultiplier, StartTime, Device, Params))
    {
        // Points at the data inside the settings object; null when the caller gave no settings.
        Params.Attenuation = AttenuationSettings ? &AttenuationSettings->Attenuation : nullptr;
        Params.Location = Location;
        Device->PlaySound(Params);
    }
}

UAudioComponent* UGameplayStatics::SpawnSound2D(const UObject* Context, USoundBase* Sound,
                                                float VolumeMultiplier, float PitchMultiplier,
                                                float StartTime, bool bPersistAcrossLevelTransition,
                                                bool bAutoDestroy)
{
    UWorld* World = WorldOf(Context);
    if (!GEngine || !GEngine->GetMainAudioDevice() || !World || !Sound)
    {
        return nullptr;
    }
    // A sound meant to outlast the level belongs to the game instance instead of the world that is
    // going away. The cast gives both branches a common type.
    UObject* Outer = bPersistAcrossLevelTransition ? static_cast<UObject*>(World->GetGameInstance()) : World;
    // Falls back to the world when there is no game instance.
    UAudioComponent* Component = NewObject<UAudioComponent>(Outer ? Outer : World);
    Component->Sound = Sound;
    Component->VolumeMultiplier = VolumeMultiplier;
    Component->PitchMultiplier = PitchMultiplier;
    // Always set here, whereas PlaySound2D leaves the choice to its caller.
    Component->bIsUISound = true;
    Component->bPersistAcrossLevelTransition = bPersistAcrossLevelTransition;
    Component->bAutoDestroy = bAutoDestroy;
    // Comes last so that playback starts with the settings above already in place.
    Component->Play(StartTime);
    return Component;
}

USaveGame* UGameplayStatics::CreateSaveGameObject(UClass* Class)
{
    if (!Class || !Class->IsChildOf(USaveGame::StaticClass()) || Class->IsAbstract())
    {
        return nullptr;
    }
    // The IsChildOf check above is what makes this static_cast valid.
    return static_cast<USaveGame*>(NewObjectOfClass(nullptr, Class));
}

namespace
{
// Builds {"Class": name, "Fields": {...}}. The stored name is how loading picks the class to
// create, so a save whose class has been renamed is no longer recognised by LoadGameFromSlot.
FJsonValue SaveGameRoot(const USaveGame& SaveGame)
{
    FJsonValue Fields;
    SaveGame.GetClass()->WriteFields(&SaveGame, Fields);
    FJsonValue Root = FJsonValue::MakeObject();
    Root.Set("Class", FJsonValue(SaveGame.GetClass()->GetName()));
    Root.Set("Fields", std::move(Fields));
    return Root;
}
} // namespace

// Writes the same file as SaveGameToSlot, but tells the caller why it failed. When both the save
// and the name are missing, the message is "no save".
bool FSaveGames::Write(USaveGame* SaveGame, const std::string& SlotName, std::string& OutError)
{
    if (!SaveGame || SlotName.empty())
    {
        OutError = SaveGame ? "no slot name" : "no save";
        return false;
    }
    return FJson::SaveFile(SaveGameRoot(*SaveGame), SlotPath(SlotName), &OutError);
}

bool UGameplayStatics::SaveGameToSlot(USaveGame* SaveGame, const std::string& SlotName, int32 UserIndex)
{
    if (!SaveGame || SlotName.empty())
    {
        return false;
    }
    return FJson::SaveFile(SaveGameRoot(*SaveGame), FSaveGames::SlotPath(SlotName));
}

USaveGame* UGameplayStatics::LoadGameFromSlot(const std::string& SlotName, int32 UserIndex)
{
    const std::string Path = FSaveGames::SlotPath(SlotName);
    // Tested before the file check so that a folder gets its own warning; it stays where it is and
    // is not renamed.
    if (!SlotName.empty() && FPaths::DirectoryExists(Path))
    {
        UE_LOG(LogEngine, Warning, "Save games: %s is a folder, not a save; the slot reads as empty",
               Path.c_str());
        return nullptr;
    }
    // An unused slot is an ordinary case, so nothing is logged.
    if (SlotName.empty() || !FPaths::FileExists(Path))
    {
        return nullptr;
    }
    FJsonValue Root;
    std::string Error;
    if (!FJson::LoadFile(Path, Root, Error) || !Root.IsObject())
    {
        // Error is empty when the JSON parsed but its root is not an object, hence the substitute
        // text.
        MoveFileAside(Path, "could not be read (" +
                                (Error.empty() ? std::string("not a save object") : Error) + ")");
        return nullptr;
    }
    const std::string ClassName = Root.GetString("Class", "");
    UClass* Class = UClass::FindClass(ClassName);
    const FJsonValue* Fields = Root.Find("Fields");
    // Checked before anything is created, so CreateSaveGameObject below gets a class it accepts.
    if (!Class || !Class->IsChildOf(USaveGame::StaticClass()) || Class->IsAbstract() || !Fields ||
        !Fields->IsObject())
    {
        MoveFileAside(Path, "holds no known save class ('" + Str::Excerpt(ClassName) + "')");
        return nullptr;
    }
    USaveGame* SaveGame = CreateSaveGameObject(Class);
    // The counter is a running total, so only the difference across ReadFields tells whether this
    // file had values ignored.
    const uint64 IgnoredBefore = VordelJson::IgnoredValueCount();
    Class->ReadFields(SaveGame, *Fields, Path.c_str());
    // Ignored values alone do not condemn a save. If one of two values is ignored and the other
    // reads as non-default, the save is kept; if nothing differs from the defaults, it is set
    // aside. A save of plain defaults with nothing ignored is kept.
    const bool bIgnoredSome = VordelJson::IgnoredValueCount() != IgnoredBefore;
    // A save of which nothing could be read would be rewritten with defaults: keep it for a person.
    if (!HasKnownField(*Class, *Fields) || (bIgnoredSome && ReadsAsDefaults(*Class, *SaveGame)))
    {
        // The half-read object never reaches the caller, so it is freed here.
        UObject::FreeObject(SaveGame);
        MoveFileAside(Path, "holds no readable fields of " + Class->GetName());
        return nullptr;
    }
    return SaveGame;
}

bool UGameplayStatics::DeleteGameInSlot(const std::string& SlotName, int32 UserIndex)
{
    const std::string Path = FSaveGames::SlotPath(SlotName);
    // False both when the slot has no file and when the file could not be deleted.
    return FPaths::FileExists(Path) && IFileManager::Get().Delete(Path);
}

// Looks only for the file; LoadGameFromSlot may still return null for it and move it aside.
bool UGameplayStatics::DoesSaveGameExist(const std::string& SlotName, int32 UserIndex)
{
    return FPaths::FileExists(FSaveGames::SlotPath(SlotName));
}

void UKismetSystemLibrary::QuitGame(const UObject* Context, APlayerController* Player,
                                    EQuitPreference Preference, bool bIgnorePlatformRestrictions)
{
    // Goes straight to the platform, so quitting needs neither a world nor a player.
    FPlatformMisc::RequestExit(false);
}
