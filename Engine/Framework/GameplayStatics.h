// The static helpers game code calls for travel, pause, players, save games and options.
#pragma once

#include "Core/Math.h"
#include "Framework/GameFramework.h"
#include "Object/Object.h"

#include <string>
#include <vector>

class UWorld;
class UAudioComponent;
class USoundAttenuation;
class USoundBase;

// A save game stores its class and its reflected fields; it loads into the same class or not at all.
class USaveGame : public UObject
{
    DECLARE_CLASS(USaveGame, UObject)
};

struct FSaveGames
{
    // Saved/SaveGames/<slot>.sav
    static std::string SlotPath(const std::string& SlotName);
    // Writes the save to its slot as SaveGameToSlot does, without a log line: on failure OutError gets
    // the reason, for a caller that keeps the save and tries again.
    static bool Write(USaveGame* SaveGame, const std::string& SlotName, std::string& OutError);
    // Keeps a save that cannot be used for a person to look at ("<slot>.sav.corrupt"), and logs why.
    static void MoveAside(const std::string& SlotName, const std::string& Reason);
    // A run killed between writing a save and renaming it leaves "<slot>.sav.tmp" (the old save is
    // intact); the engine removes such files when it starts, with a log line each.
    static void RemoveStaleTemporaryFiles();
};

class UGameplayStatics
{
public:
    static void OpenLevel(const UObject* Context, FName LevelName, bool bAbsolute = true,
                          const std::string& Options = "");
    // The value of "Key=Value" in "?A=1?Key=Value"; "" when absent.
    static std::string ParseOption(const std::string& Options, const std::string& Key);
    static bool HasOption(const std::string& Options, const std::string& Key);
    static int32 GetIntOption(const std::string& Options, const std::string& Key, int32 Default);

    static bool SetGamePaused(const UObject* Context, bool bPaused);
    static bool IsGamePaused(const UObject* Context);
    static void SetGlobalTimeDilation(const UObject* Context, float Dilation);
    static float GetGlobalTimeDilation(const UObject* Context);
    static double GetTimeSeconds(const UObject* Context);
    static double GetRealTimeSeconds(const UObject* Context);

    static APlayerController* GetPlayerController(const UObject* Context, int32 PlayerIndex);
    static APawn* GetPlayerPawn(const UObject* Context, int32 PlayerIndex);
    static ACharacter* GetPlayerCharacter(const UObject* Context, int32 PlayerIndex);
    static AGameModeBase* GetGameMode(const UObject* Context);
    static UGameInstance* GetGameInstance(const UObject* Context);
    static void GetAllActorsOfClass(const UObject* Context, UClass* Class, std::vector<AActor*>& OutActors);
    static AActor* GetActorOfClass(const UObject* Context, UClass* Class);

    // Sounds of the context's world; nothing without a world or a sound. A 2D sound is heard the same
    // from everywhere; a UI sound keeps playing while the world is paused.
    static void PlaySound2D(const UObject* Context, USoundBase* Sound, float VolumeMultiplier = 1.f,
                            float PitchMultiplier = 1.f, float StartTime = 0.f, bool bIsUISound = true);
    // Heard from the location through the attenuation (2D without one); pauses with the world.
    static void PlaySoundAtLocation(const UObject* Context, USoundBase* Sound, const FVector& Location,
                                    const FRotator& Rotation, float VolumeMultiplier = 1.f,
                                    float PitchMultiplier = 1.f, float StartTime = 0.f,
                                    USoundAttenuation* AttenuationSettings = nullptr);
    // A playing 2D UI sound the caller keeps; it belongs to the world unless it persists across level
    // transitions, and destroys itself when done with bAutoDestroy.
    static UAudioComponent* SpawnSound2D(const UObject* Context, USoundBase* Sound,
                                         float VolumeMultiplier = 1.f, float PitchMultiplier = 1.f,
                                         float StartTime = 0.f, bool bPersistAcrossLevelTransition = false,
                                         bool bAutoDestroy = true);

    static USaveGame* CreateSaveGameObject(UClass* Class);
    // Written to a temporary file, flushed, then renamed over the old save: a crash never leaves half a save.
    static bool SaveGameToSlot(USaveGame* SaveGame, const std::string& SlotName, int32 UserIndex);
    // Null when the slot is missing or does not load; a file that does not load is moved aside as
    // "<slot>.sav.corrupt" and logged, never silently overwritten.
    static USaveGame* LoadGameFromSlot(const std::string& SlotName, int32 UserIndex);
    static bool DeleteGameInSlot(const std::string& SlotName, int32 UserIndex);
    static bool DoesSaveGameExist(const std::string& SlotName, int32 UserIndex);
};

enum class EQuitPreference : uint8
{
    Quit,
    Background,
};

class UKismetSystemLibrary
{
public:
    static void QuitGame(const UObject* Context, APlayerController* Player, EQuitPreference Preference,
                         bool bIgnorePlatformRestrictions);
};
