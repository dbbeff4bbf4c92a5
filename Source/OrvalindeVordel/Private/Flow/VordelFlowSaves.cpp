// The flow's save records, settings profile and settings.
#include "Audio/AudioDevice.h"
#include "Audio/VordelAudio.h"
#include "Core/Config.h"
#include "Core/ConsoleVariables.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "OrvalindeVordel.h"

namespace
{
// The remainder of a negative number is negative in C++, hence the second step: Wrap(-1, 3) goes
// -1, 2, 2, and Wrap(3, 3) gives 0. Count must be above zero.
int32 Wrap(int32 Value, int32 Count)
{
    return ((Value % Count) + Count) % Count;
}

// A slot that holds a save of another class would be overwritten by the next write; keep it aside.
template <class T> T* LoadExpected(const std::string& SlotName)
{
    USaveGame* Loaded = UGameplayStatics::LoadGameFromSlot(SlotName, 0);
    T* Typed = Cast<T>(Loaded);
    if (Loaded && !Typed)
    {
        FSaveGames::MoveAside(SlotName,
                              Str::Printf("holds a %s, not a %s", Loaded->GetClass()->GetName().c_str(),
                                          T::StaticClass()->GetName().c_str()));
    }
    // Null stands both for a slot that gave nothing and for one of the wrong class, so callers
    // treat the two alike.
    return Typed;
}

// A name that is not registered is skipped without a word.
void SetConsoleInt(const char* Name, int32 Value)
{
    if (IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name))
    {
        Variable->Set(Value, ECVF_SetByConsole);
    }
}
} // namespace

// Indices count from 0 and slot names from 1: with the prefix VordelUITest, index 0 gives
// VordelUITestSlot1.
std::string UVordelFlowSubsystem::GetSlotName(int32 Index) const
{
    return Str::Printf("%sSlot%d", SavePrefix.c_str(), Index + 1);
}

std::string UVordelFlowSubsystem::GetProfileSlotName() const
{
    return SavePrefix + "Profile";
}

// Null means an index out of range or an empty record. Callers pass CurrentSlot without a test,
// since its -1 for no record ends here too.
UVordelFlowSlotSave* UVordelFlowSubsystem::GetSlot(int32 Index) const
{
    return IsValidIndex(Slots, Index) ? Slots[Index].Get() : nullptr;
}

// Slots must already have its three entries, which Initialize sees to. Afterwards Profile is set,
// from disk or with defaults, while an empty record stays null.
void UVordelFlowSubsystem::LoadSaves()
{
    Profile = LoadExpected<UVordelFlowProfileSave>(GetProfileSlotName());
    if (!Profile)
    {
        Profile = NewObject<UVordelFlowProfileSave>(this);
    }
    for (int32 I = 0; I < 3; ++I)
    {
        Slots[I] = LoadExpected<UVordelFlowSlotSave>(GetSlotName(I));
    }
}

// Needs LoadSaves first, because an unloaded record 1 would look empty and be overwritten by the
// sample.
void UVordelFlowSubsystem::SeedFirstRun()
{
    if (!Profile || Profile->bSeededFirstRun)
    {
        return;
    }
    // A profile lost or reset while record 1 still holds a real game must not cost that game: the
    // sample goes only into an empty record 1.
    if (!Slots[0])
    {
        auto* Sample = NewObject<UVordelFlowSlotSave>(this);
        Sample->RecordName = "MIRAVO IV";
        Sample->FurthestScene = VordelScenes::Intro.ToString();
        // 24077 seconds is 6 h 41 min 17 s.
        Sample->PlaySeconds = 24077.f;
        Sample->Deaths = 12;
        Sample->bPreexisting = true;
        Sample->bCleared = false;
        Sample->SchemaVersion = 1;
        Slots[0] = Sample;
        SaveSlot(0);
    }
    // Set even when record 1 was taken, so the question is settled once for this profile.
    Profile->bSeededFirstRun = true;
    SaveProfile();
}

// Deletes the three records but keeps the player's settings; of the profile only the seeding flag
// and the last slot go back. Clearing the flag is what lets SeedFirstRun put the sample back and
// save the profile.
void UVordelFlowSubsystem::ResetRecords()
{
    if (bAutomatedRun)
    {
        return;
    }
    for (int32 I = 0; I < 3; ++I)
    {
        UGameplayStatics::DeleteGameInSlot(GetSlotName(I), 0);
        Slots[I] = nullptr;
    }
    // With no current record, the next transition or quit has nothing to write back into a deleted
    // slot.
    CurrentSlot = -1;
    if (Profile)
    {
        Profile->bSeededFirstRun = false;
        Profile->LastSlot = 0;
    }
    SeedFirstRun();
}

// Records and profile are both written through here, so that each result reaches NoteSaveResult
// and a failure gets its retry.
bool UVordelFlowSubsystem::WriteSave(USaveGame* Save, const std::string& SlotName)
{
    std::string Reason;
    const bool bSaved = FSaveGames::Write(Save, SlotName, Reason);
    NoteSaveResult(SlotName, bSaved, Reason);
    return bSaved;
}

void UVordelFlowSubsystem::FlushUserSettings()
{
    if (GConfig && GConfig->HasUnsavedChanges(GGameUserSettingsIni))
    {
        std::string Reason;
        const bool bSaved = GConfig->Flush(false, GGameUserSettingsIni, &Reason);
        NoteSaveResult(GGameUserSettingsIni, bSaved, Reason);
    }
    else
    {
        // Nothing left to write counts as a success and clears an earlier failure, which would
        // otherwise be retried for ever.
        NoteSaveResult(GGameUserSettingsIni, true, "");
    }
}

bool UVordelFlowSubsystem::IsSaveFailing(const std::string& SlotName) const
{
    return std::any_of(FailedSaveSlots.begin(), FailedSaveSlots.end(),
                       [&SlotName](const auto& Failed) { return Failed.first == SlotName; });
}

// Keeps one entry of name and last reason for each failing slot. The player is told only at the
// two edges: when the first slot starts to fail and when the last one recovers.
void UVordelFlowSubsystem::NoteSaveResult(const std::string& SlotName, bool bSaved, const std::string& Reason)
{
    const auto Known = std::find_if(FailedSaveSlots.begin(), FailedSaveSlots.end(),
                                    [&SlotName](const auto& Failed) { return Failed.first == SlotName; });
    if (bSaved)
    {
        if (Known == FailedSaveSlots.end())
        {
            return;
        }
        FailedSaveSlots.erase(Known);
        // If record 1 and the profile both fail and record 1 then succeeds, the list still holds
        // the profile and no notice appears until that is written too.
        if (FailedSaveSlots.empty())
        {
            UE_LOG(LogVordel, Log, "Flow: the saves kept in memory are written");
            ShowSaveNotice(EVordelSaveNotice::Saved);
        }
        return;
    }
    ++FailedWriteCount;
    // Taken before the new entry is added below, after which the list is never empty.
    const bool bFirst = FailedSaveSlots.empty();
    // One line for each new reason: a disk that stays full or read-only is not reported at every retry.
    if (Known == FailedSaveSlots.end() || Known->second != Reason)
    {
        UE_LOG(LogVordel, Warning,
               "Flow: could not write %s %s (%s); it is kept in memory and written again later",
               SlotName == GGameUserSettingsIni ? "the settings file" : "the save slot", SlotName.c_str(),
               Reason.c_str());
    }
    if (Known == FailedSaveSlots.end())
    {
        FailedSaveSlots.emplace_back(SlotName, Reason);
    }
    else
    {
        Known->second = Reason;
    }
    // Only the first failure starts the wait. Another slot that fails later joins the running
    // schedule and does not shorten a wait that has already grown.
    if (bFirst)
    {
        SaveRetryWaitSeconds = SaveRetryFirstSeconds;
        NextSaveRetrySeconds = FPlatformTime::Seconds() + SaveRetryWaitSeconds;
        ShowSaveNotice(EVordelSaveNotice::NotSaving);
    }
}

// Writes again whatever failed, through the normal save methods, so the results update the list as
// usual.
void UVordelFlowSubsystem::RetryFailedWrites(double Time)
{
    // The names are copied first, because each write can add or erase entries of FailedSaveSlots.
    std::vector<std::string> Failed;
    for (const auto& Entry : FailedSaveSlots)
    {
        Failed.push_back(Entry.first);
    }
    for (int32 I = 0; I < Num(Slots); ++I)
    {
        if (Contains(Failed, GetSlotName(I)))
        {
            SaveSlot(I);
        }
    }
    // A dirty profile goes along even if its own write never failed: TickFlow holds back the
    // ordinary profile save while any slot is failing.
    if (bProfileDirty || Contains(Failed, GetProfileSlotName()))
    {
        SaveProfile();
    }
    if (Contains(Failed, GGameUserSettingsIni))
    {
        FlushUserSettings();
    }
    if (!FailedSaveSlots.empty())
    {
        // The wait doubles up to the cap: from a first wait of 5 s it would run 10, 20, 40. Once
        // the list is empty, the next failure starts again from SaveRetryFirstSeconds.
        SaveRetryWaitSeconds = FMath::Min(SaveRetryWaitSeconds * 2.f, SaveRetryLongestSeconds);
        NextSaveRetrySeconds = Time + SaveRetryWaitSeconds;
    }
}

void UVordelFlowSubsystem::ShowSaveNotice(EVordelSaveNotice Notice)
{
    SaveNotice = Notice;
    SaveNoticeStartSeconds = FPlatformTime::Seconds();
}

// The age is filled in even when the notice has run out and None is returned.
EVordelSaveNotice UVordelFlowSubsystem::GetSaveNotice(double& OutAgeSeconds) const
{
    OutAgeSeconds = FPlatformTime::Seconds() - SaveNoticeStartSeconds;
    return OutAgeSeconds < SaveNoticeSeconds ? SaveNotice : EVordelSaveNotice::None;
}

void UVordelFlowSubsystem::SaveSlot(int32 Index)
{
    const std::string Name = GetSlotName(Index);
    if (UVordelFlowSlotSave* Record = GetSlot(Index))
    {
        WriteSave(Record, Name);
    }
    else
    {
        // A record reset while its write was failing has nothing left to write.
        NoteSaveResult(Name, true, "");
    }
}

void UVordelFlowSubsystem::SaveProfile()
{
    // Cleared before the write, so that FlagProfile can set it again if the write fails.
    bProfileDirty = false;
    if (!Profile)
    {
        return;
    }
    if (!WriteSave(Profile.Get(), GetProfileSlotName()))
    {
        // Stays dirty: the retries write it, or the next transition or quit does.
        FlagProfile();
    }
}

// Every call restarts the 0.6 s that TickFlow waits, so a row of quick changes, such as a dragged
// slider, ends in one write.
void UVordelFlowSubsystem::FlagProfile()
{
    bProfileDirty = true;
    ProfileDirtySeconds = FPlatformTime::Seconds();
}

// Music, effects and voice go to the game's audio subsystem and the master volume to the device.
// Either may be absent without stopping the other.
void UVordelFlowSubsystem::ApplyAudioSettings()
{
    UGameInstance* GameInstance = GetGameInstance();
    if (GameInstance && Profile)
    {
        if (UVordelAudio* Audio = GameInstance->GetSubsystem<UVordelAudio>())
        {
            Audio->SetMusicLevel(Profile->MusicVolume);
            Audio->SetEffectsLevel(Profile->EffectsVolume);
            Audio->SetVoiceVolume(Profile->VoiceVolume);
        }
    }
    if (FAudioDevice* Device = GEngine ? GEngine->GetMainAudioDevice() : nullptr)
    {
        // Without a profile the device is still set, to full volume.
        Device->SetTransientPrimaryVolume(Profile ? Profile->MasterVolume : 1.f);
    }
}

// The profile wins here: a value typed at the console for either variable is replaced at the next
// call.
void UVordelFlowSubsystem::ApplyConsoleVariables()
{
    SetConsoleInt("vordel.Movement.Profile", GetMovementProfile());
    SetConsoleInt("vordel.Vfx.PixelLookOnWebArt", IsPixelFilterOnWebArt() ? 1 : 0);
}

float UVordelFlowSubsystem::GetMasterVolume() const
{
    return Profile ? Profile->MasterVolume : 1.f;
}

void UVordelFlowSubsystem::SetMasterVolume(float Volume)
{
    if (!Profile)
    {
        return;
    }
    Profile->MasterVolume = FMath::Clamp(Volume, 0.f, 1.f);
    // Reads the volume back from the profile, so the field has to be set first.
    ApplyAudioSettings();
    FlagProfile();
}

float UVordelFlowSubsystem::GetMouseSensitivity() const
{
    return Profile ? Profile->MouseSensitivity : 1.f;
}

void UVordelFlowSubsystem::SetMouseSensitivity(float Multiplier)
{
    if (!Profile)
    {
        return;
    }
    Profile->MouseSensitivity = FMath::Clamp(Multiplier, 0.2f, 3.f);
    FlagProfile();
}

// Clamped on reading as well, so callers can use the result as an index from 0 to 2 whatever the
// field holds.
int32 UVordelFlowSubsystem::GetMovementProfile() const
{
    return Profile ? FMath::Clamp(Profile->MovementProfile, 0, 2) : 2;
}

void UVordelFlowSubsystem::SetMovementProfile(int32 Index)
{
    if (!Profile)
    {
        return;
    }
    // Wrapping lets a caller step past either end: 3 becomes 0 and -1 becomes 2.
    Profile->MovementProfile = Wrap(Index, 3);
    FlagProfile();
    ApplyConsoleVariables();
}

// The voice choice is kept by the audio subsystem and not in the profile; without that subsystem
// the answer is option 0.
int32 UVordelFlowSubsystem::GetVoiceOption() const
{
    const UGameInstance* GameInstance = GetGameInstance();
    const UVordelAudio* Audio = GameInstance ? GameInstance->GetSubsystem<UVordelAudio>() : nullptr;
    return Audio ? Audio->VoiceOption : 0;
}

void UVordelFlowSubsystem::SetVoiceOption(int32 Option)
{
    UGameInstance* GameInstance = GetGameInstance();
    if (UVordelAudio* Audio = GameInstance ? GameInstance->GetSubsystem<UVordelAudio>() : nullptr)
    {
        // With two options, adding one to the current option switches between them: 1 + 1 wraps to
        // 0.
        Audio->SetVoiceOption(Wrap(Option, 2));
    }
    // The voice lives in the user settings: a write that failed is kept and retried with the saves.
    FlushUserSettings();
}

// Makes a getter and a setter for one profile flag. Fallback is the answer while there is no
// profile and equals the field's default in UVordelFlowProfileSave. The setter only stores and
// flags, so a setting that must also be pushed elsewhere needs its own method.
#define VORDEL_PROFILE_FLAG(Getter, Setter, Field, Fallback)                                                 \
    bool UVordelFlowSubsystem::Getter() const                                                                \
    {                                                                                                        \
        return Profile ? Profile->Field : Fallback;                                                          \
    }                                                                                                        \
    void UVordelFlowSubsystem::Setter(bool bValue)                                                           \
    {                                                                                                        \
        if (Profile)                                                                                         \
        {                                                                                                    \
            Profile->Field = bValue;                                                                         \
            FlagProfile();                                                                                   \
        }                                                                                                    \
    }

VORDEL_PROFILE_FLAG(IsArrowKeyLook, SetArrowKeyLook, bArrowKeyLook, false)
VORDEL_PROFILE_FLAG(IsDreamVignetteEnabled, SetDreamVignetteEnabled, bDreamVignette, true)
VORDEL_PROFILE_FLAG(IsReducedEffects, SetReducedEffects, bReducedEffects, false)
VORDEL_PROFILE_FLAG(IsScreenShakeEnabled, SetScreenShakeEnabled, bScreenShake, true)
#undef VORDEL_PROFILE_FLAG

bool UVordelFlowSubsystem::IsPixelFilterOnWebArt() const
{
    return Profile ? Profile->bPixelFilterOnWebArt : false;
}

// Written out by hand because the console variable has to follow the stored flag.
void UVordelFlowSubsystem::SetPixelFilterOnWebArt(bool bEnabled)
{
    if (!Profile)
    {
        return;
    }
    Profile->bPixelFilterOnWebArt = bEnabled;
    FlagProfile();
    ApplyConsoleVariables();
}

// Channel 0 is music, 1 is effects and any other number is voice. SetVolumeChannel uses the same
// mapping, so a new channel has to be added to both.
float UVordelFlowSubsystem::GetVolumeChannel(int32 Channel) const
{
    if (!Profile)
    {
        return 1.f;
    }
    return Channel == 0 ? Profile->MusicVolume
                        : (Channel == 1 ? Profile->EffectsVolume : Profile->VoiceVolume);
}

void UVordelFlowSubsystem::SetVolumeChannel(int32 Channel, float Volume)
{
    if (!Profile)
    {
        return;
    }
    // A reference, so the clamped value below lands in the profile itself.
    float& Field =
        Channel == 0 ? Profile->MusicVolume : (Channel == 1 ? Profile->EffectsVolume : Profile->VoiceVolume);
    Field = FMath::Clamp(Volume, 0.f, 1.f);
    ApplyAudioSettings();
    FlagProfile();
}

int32 UVordelFlowSubsystem::GetMenuKeys() const
{
    return Profile ? FMath::Clamp(Profile->MenuKeys, 0, 2) : 0;
}

void UVordelFlowSubsystem::SetMenuKeys(int32 Keys)
{
    if (!Profile)
    {
        return;
    }
    Profile->MenuKeys = Wrap(Keys, 3);
    FlagProfile();
    // Sent after the field is set, so a listener that calls GetMenuKeys gets the new value.
    OnSettingsChanged.Broadcast();
}

int32 UVordelFlowSubsystem::GetBossBarStyle() const
{
    return Profile ? FMath::Clamp(Profile->BossBarStyle, 0, 2) : 0;
}

void UVordelFlowSubsystem::SetBossBarStyle(int32 Style)
{
    if (!Profile)
    {
        return;
    }
    // No broadcast follows: the new style shows when GetBossBarStyle is next asked.
    Profile->BossBarStyle = Wrap(Style, 3);
    FlagProfile();
}

// A stored name that is no valid key, as in a hand-edited save, counts as no binding, so the
// action keeps its default.
FKey UVordelFlowSubsystem::GetBinding(FName Action, const FKey& Default) const
{
    if (Profile)
    {
        if (const std::string* Stored = Profile->KeyBindings.Find(Action.ToString()))
        {
            const FKey Key{FName(*Stored)};
            if (Key.IsValid())
            {
                return Key;
            }
        }
    }
    return Default;
}

void UVordelFlowSubsystem::SetBinding(FName Action, const FKey& Key)
{
    if (!Profile || !Key.IsValid())
    {
        return;
    }
    Profile->KeyBindings.Add(Action.ToString(), Key.ToString());
    FlagProfile();
    OnSettingsChanged.Broadcast();
}

// An empty map is enough to restore the defaults, since GetBinding then returns the one its caller
// passes in.
void UVordelFlowSubsystem::ResetKeyBindings()
{
    if (!Profile)
    {
        return;
    }
    Profile->KeyBindings.Empty();
    FlagProfile();
    OnSettingsChanged.Broadcast();
}

// The 5 is the number of names in GetArtStyleName, so both change together. The choice is not put
// in the profile, and an automated run stays on style 0.
void UVordelFlowSubsystem::SetArtStyle(int32 Index)
{
    ArtStyle = bAutomatedRun ? 0 : Wrap(Index, 5);
}

// Changes the console variable only. The stored profile keeps the player's choice, and the next
// ApplyConsoleVariables brings it back. An unknown name leaves Value at -1 and changes nothing.
void UVordelFlowSubsystem::SetProfileByName(FName Name)
{
    int32 Value = -1;
    if (Name == FName("Classic2D"))
    {
        Value = 0;
    }
    else if (Name == FName("ThreeD"))
    {
        Value = 1;
    }
    else if (Name == FName("Balanced"))
    {
        Value = 2;
    }
    if (Value >= 0)
    {
        SetConsoleInt("vordel.Movement.Profile", Value);
    }
}

// Any index other than 0 and 1 reads as Balanced.
const char* UVordelFlowSubsystem::GetMovementProfileName(int32 Index)
{
    return Index == 0 ? "Classic 2D" : (Index == 1 ? "3D" : "Balanced");
}

const char* UVordelFlowSubsystem::GetArtStyleName(int32 Index)
{
    static const char* const Names[] = {"Auto (scene)", "Normal", "Ink sketch", "Night blue", "Tape glitch"};
    // Clamped to the table's ends, so the 4 has to grow with the table.
    return Names[FMath::Clamp(Index, 0, 4)];
}

const char* UVordelFlowSubsystem::GetBossBarStyleName(int32 Index)
{
    static const char* const Names[] = {"Ours", "Web", "Web, our lettering"};
    return Names[FMath::Clamp(Index, 0, 2)];
}

const char* UVordelFlowSubsystem::GetVoiceOptionName(int32 Option)
{
    return UVordelAudio::GetVoiceName(Option);
}
