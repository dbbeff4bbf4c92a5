/*
 * Turns cue tags into sound: a tag is looked up in a table read on first use, one of the row's
 * files is picked, and it plays once or as a named loop. One-shots get their final volume when
 * they start. Loops are steered afterwards through their fader, whose target GetLoopVolume works
 * out from the channel level, the music duck and the loop's own level, so the level setters change
 * a field and then fade again. A dialogue voice lowers the duck until it finishes or is replaced.
 * World cleanup silences loops and voice, because this object outlives the world.
 */
#include "Audio/VordelAudio.h"

#include "Audio/AudioComponent.h"
#include "Audio/AudioDevice.h"
#include "Audio/Sound.h"
#include "Audio/VordelDialogue.h"
#include "Core/Config.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Json/JsonRecord.h"

#include <cctype>

IMPLEMENT_CLASS(UVordelAudio)

namespace
{
const char* const VoiceSection = "VordelAudio";
const char* const VoiceKey = "VoiceOption";
constexpr float ChannelFadeSeconds = 0.1f;
// Floor for the loop and voice faders, so a level of 0 asks for 0.001 instead of 0.
constexpr float MinimumLevel = 0.001f;
// Larger than any gap or sequence reset the cue rows declare, as both ranges end at 3600 seconds.
constexpr double NeverPlayedGap = 1e9;

std::string CueTablePath()
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "Data", "audio_cues.json");
}

// "/Game/A/b" names the object "/Game/A/b.b".
std::string ObjectPathOf(const std::string& Package)
{
    return Str::Printf("%s.%s", Package.c_str(), FPaths::GetBaseFilename(Package).c_str());
}

double WorldSeconds(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetTimeSeconds() : 0.0;
}

// Maps R from 0..32767 onto -1..1 and scales it by the variance. With a variance of 0.1, R = 0
// gives 0.9 and R = 32767 gives 1.1.
float RandomPitch(const FVordelAudioCue& Cue)
{
    const float R = static_cast<float>(FMath::Rand());
    return 1.f + Cue.PitchVariance * (R * 2.f / 32767.f - 1.f);
}
} // namespace

UVordelAudio* UVordelAudio::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelAudio>() : nullptr;
}

void UVordelAudio::Initialize(FSubsystemCollectionBase& Collection)
{
    CleanupHandle = FWorldDelegates::OnWorldCleanup().AddUObject(this, &UVordelAudio::HandleWorldCleanup);
    // Asking for the dialogue subsystem as a dependency has it initialised first, so its delegate
    // is there to bind to whatever the creation order.
    if (auto* Dialogue = Collection.InitializeDependency<UVordelDialogueSubsystem>())
    {
        DialogueHandle = Dialogue->OnLineShown.AddUObject(this, &UVordelAudio::HandleDialogueLine);
    }
    int32 Stored = 0;
    // Without a stored value the default option 0 stays. A stored number is reduced to the two
    // sets: 5 becomes 1 and -1 becomes 0.
    if (GConfig->GetInt(VoiceSection, VoiceKey, Stored, GGameUserSettingsIni))
    {
        VoiceOption = Stored > 0 ? 1 : 0;
    }
}

void UVordelAudio::Deinitialize()
{
    FWorldDelegates::OnWorldCleanup().Remove(CleanupHandle);
    UGameInstance* GameInstance = GetGameInstance();
    // The dialogue subsystem may already be gone at shutdown, so it is looked up again instead of
    // being kept as a pointer.
    if (auto* Dialogue = GameInstance ? GameInstance->GetSubsystem<UVordelDialogueSubsystem>() : nullptr)
    {
        Dialogue->OnLineShown.Remove(DialogueHandle);
    }
}

void UVordelAudio::EnsureCuesLoaded()
{
    if (bCuesLoaded)
    {
        return;
    }
    // Set before reading, so a missing or broken table is reported once and not read again on
    // every cue.
    bCuesLoaded = true;
    const std::string Path = CueTablePath();
    FJsonValue Root;
    const FJsonValue* Rows = nullptr;
    if (!FJson::LoadDataFile(Path, EJsonType::Object, "Audio cues", Root) ||
        !(Rows = FJson::FindRequired(Root, "cues", EJsonType::Array, "Audio cues", Path)))
    {
        UE_LOG(LogVordel, Warning, "Audio: no cue table; the game stays silent");
        return;
    }
    const FJsonReadSite Site{Path.c_str(), "cues"};
    for (size_t I = 0; I < Rows->AsArray().size(); ++I)
    {
        const FJsonValue& Row = Rows->AsArray()[I];
        FVordelAudioCue Cue;
        // A row that is not an object leaves the cue empty, so the CueID check below reports both
        // kinds of bad row and the remaining rows still load.
        if (Row.IsObject())
        {
            JsonToRecord(Row, Cue, Path.c_str());
        }
        if (Cue.CueID.empty())
        {
            VordelJson::WarnIgnored(Site.Element(I), "an object with a CueID");
            continue;
        }
        Cues.push_back(std::move(Cue));
    }
    // Optional: without this object the director settings keep their defaults.
    if (const FJsonValue* Director = Root.Find("director"); Director && Director->IsObject())
    {
        JsonToRecord(*Director, DirectorSettings, Path.c_str());
    }
    UE_LOG(LogVordel, Log, "Audio: loaded %d cues", Num(Cues));
}

// Neither loads the table nor warns, so it finds nothing until EnsureCuesLoaded has run. The
// result points into Cues; adding rows after loading would leave such pointers dangling.
const FVordelAudioCue* UVordelAudio::FindCueQuietly(FName Tag) const
{
    return FindByPredicate(Cues, [&Tag](const FVordelAudioCue& Cue)
                           { return Str::EqualsIgnoreCase(Cue.CueID, Tag.ToString()); });
}

const FVordelAudioCue* UVordelAudio::FindCue(FName Tag)
{
    EnsureCuesLoaded();
    const FVordelAudioCue* Cue = FindCueQuietly(Tag);
    // WarnedCues keeps a tag that is asked for every frame from filling the log.
    if (!Cue && !Contains(WarnedCues, Tag))
    {
        WarnedCues.push_back(Tag);
        UE_LOG(LogVordel, Warning, "Audio: unknown cue '%s'", *Tag);
    }
    return Cue;
}

bool UVordelAudio::HasCue(FName Tag)
{
    EnsureCuesLoaded();
    return FindCueQuietly(Tag) != nullptr;
}

// An unknown tag and an unknown mark both give the default, without a warning.
float UVordelAudio::GetCueMark(FName Tag, const std::string& MarkName, float DefaultValue)
{
    EnsureCuesLoaded();
    if (const FVordelAudioCue* Cue = FindCueQuietly(Tag))
    {
        for (const auto& [Name, Seconds] : Cue->Marks)
        {
            if (Str::EqualsIgnoreCase(Name, MarkName))
            {
                return Seconds;
            }
        }
    }
    return DefaultValue;
}

const FVordelAudioDirectorSettings& UVordelAudio::GetDirectorSettings()
{
    EnsureCuesLoaded();
    return DirectorSettings;
}

void UVordelAudio::PrepareCue(FName Tag)
{
    const FVordelAudioCue* Cue = FindCue(Tag);
    if (!Cue)
    {
        return;
    }
    for (const std::string& Entry : Cue->Files)
    {
        // An entry stored as null also counts as found, so a file that already failed in PickSound
        // is not tried here again.
        if (LoadedSounds.Find(Entry))
        {
            continue;
        }
        // A failure is deliberately left out of LoadedSounds: PickSound then tries the file itself
        // and logs the cue and path.
        if (USoundBase* Sound = LoadObject<USoundBase>(nullptr, ObjectPathOf(Entry)))
        {
            LoadedSounds.Add(Entry, Sound);
        }
    }
}

int32 UVordelAudio::GetLastPickIndex(FName Tag) const
{
    const FVordelCueState* State = CueStates.Find(Tag);
    return State ? State->LastIndex : -1;
}

// Choosing a sound also records the play, so call it once per play and only when the sound will be
// used. A request dropped for coming too soon changes nothing, so the gap runs from the last
// accepted play: with a gap of 0.5, a play at 10.0 drops one at 10.3 and lets one at 10.5 through.
USoundBase* UVordelAudio::PickSound(const FVordelAudioCue& Cue, const UObject* WorldContext)
{
    const int32 Count = Num(Cue.Files);
    if (Count == 0)
    {
        return nullptr;
    }
    const double Now = WorldSeconds(WorldContext);
    FVordelCueState& State = CueStates[FName(Cue.CueID)];
    // A new world's clock starts again at 0: its first play counts as long after the last one.
    const double Since = Now >= State.LastTime ? Now - State.LastTime : NeverPlayedGap;
    if (Cue.MinGapSeconds > 0.f && Since < Cue.MinGapSeconds)
    {
        return nullptr;
    }
    int32 Index = 0;
    if (Str::EqualsIgnoreCase(Cue.PickMode, "Sequence"))
    {
        // Three files play as 0, 1, 2, 0 and so on; a pause longer than SequenceResetSeconds goes
        // back to 0.
        const bool bRestart = State.LastIndex == -1 || Since > Cue.SequenceResetSeconds;
        Index = bRestart ? 0 : (State.LastIndex + 1) % Count;
    }
    else if (Count >= 2)
    {
        Index = FMath::RandRange(0, Count - 1);
        if (Index == State.LastIndex)
        {
            // Steps 1 to Count - 1 places on from the repeated index, which can never land on it
            // again. With 4 files and index 2, draws of 0, 1 and 2 give 3, 0 and 1. Two files
            // therefore simply alternate.
            Index = (FMath::RandRange(0, Count - 2) + Index + 1) % Count;
        }
    }
    // Recorded before the sound is loaded, so a file that fails still uses up its turn and a
    // sequence moves on to the next one.
    State.LastTime = Now;
    State.LastIndex = Index;

    const std::string& Entry = Cue.Files[Index];
    // A null entry marks an earlier failure; it is returned as it is, without a second attempt or
    // warning.
    if (const TObjectPtr<USoundBase>* Known = LoadedSounds.Find(Entry))
    {
        return Known->Get();
    }
    const std::string ObjectPath = ObjectPathOf(Entry);
    USoundBase* Sound = LoadObject<USoundBase>(nullptr, ObjectPath);
    if (!Sound)
    {
        UE_LOG(LogVordel, Warning, "Audio: cue '%s' cannot load %s", Cue.CueID.c_str(), ObjectPath.c_str());
    }
    // Stored even when null, which is what keeps the warning above to one per file.
    LoadedSounds.Add(Entry, Sound);
    return Sound;
}

float UVordelAudio::GetCategoryLevel(const FVordelAudioCue& Cue) const
{
    return Str::EqualsIgnoreCase(Cue.Category, "Music") ? MusicLevel : EffectsLevel;
}

// Taken once at the start of a play: later level changes fade only the loops. Effects at 0.5 with
// a cue volume of 2 and master 1 give 1.0.
float UVordelAudio::GetOneShotVolume(const FVordelAudioCue& Cue) const
{
    return GetCategoryLevel(Cue) * (Cue.Volume * MasterVolume);
}

void UVordelAudio::PlayCue(const UObject* WorldContext, FName Tag)
{
    const FVordelAudioCue* Cue = FindCue(Tag);
    USoundBase* Sound = Cue ? PickSound(*Cue, WorldContext) : nullptr;
    // An unknown cue, a play that came too soon and a failed load all end here, so none of them is
    // counted.
    if (!Sound)
    {
        return;
    }
    UGameplayStatics::PlaySound2D(WorldContext, Sound, GetOneShotVolume(*Cue), RandomPitch(*Cue), 0.f, true);
    ++TotalPlays;
    ++PlayCounts[Tag];
}

void UVordelAudio::PlayCueAt(const UObject* WorldContext, FName Tag, const FVector& Location)
{
    const FVordelAudioCue* Cue = FindCue(Tag);
    if (!Cue)
    {
        return;
    }
    // Decided before PickSound, because PlayCue picks for itself. Picking here as well would
    // advance the cue twice, and a minimum gap would then drop the play.
    if (!Cue->Spatialized)
    {
        PlayCue(WorldContext, Tag);
        return;
    }
    USoundBase* Sound = PickSound(*Cue, WorldContext);
    if (!Sound)
    {
        return;
    }
    UGameplayStatics::PlaySoundAtLocation(WorldContext, Sound, Location, FRotator::ZeroRotator,
                                          GetOneShotVolume(*Cue), RandomPitch(*Cue), 0.f, GetAttenuation());
    ++TotalPlays;
    ++PlayCounts[Tag];
}

USoundAttenuation* UVordelAudio::GetAttenuation()
{
    // Made on the first spatial play and shared from then on. Silence is reached at 1500 + 9000 =
    // 10500 cm.
    if (!Attenuation)
    {
        USoundAttenuation* Made = NewObject<USoundAttenuation>(this);
        FSoundAttenuationSettings& Settings = Made->Attenuation;
        Settings.bAttenuate = true;
        Settings.bSpatialize = true;
        Settings.AttenuationShapeExtents = FVector(1500, 0, 0);
        Settings.FalloffDistance = 9000.f;
        Attenuation = Made;
    }
    return Attenuation.Get();
}

void UVordelAudio::PlayLoop(const UObject* WorldContext, FName Tag, float FadeSeconds)
{
    // An entry whose component has stopped playing does not block a restart; it is replaced below.
    if (const TObjectPtr<UAudioComponent>* Running = Loops.Find(Tag);
        Running && *Running && (*Running)->IsPlaying())
    {
        return;
    }
    const FVordelAudioCue* Cue = FindCue(Tag);
    // Loops go through the same pick as one-shots, so a minimum gap can also refuse a loop that is
    // restarted too soon.
    USoundBase* Sound = Cue ? PickSound(*Cue, WorldContext) : nullptr;
    if (!Sound)
    {
        return;
    }
    // Only the cue and master volumes go in here. Channel and loop levels belong to the fader set
    // below; including them here would apply them twice.
    UAudioComponent* Component = UGameplayStatics::SpawnSound2D(
        WorldContext, Sound, Cue->Volume * MasterVolume, 1.f, 0.f, false, false);
    if (!Component)
    {
        ++PlayCounts[Tag];
        return;
    }
    Loops.Add(Tag, Component);
    // A fresh start returns the loop to its full own level, and this must come before
    // GetLoopVolume reads it.
    LoopLevels.Add(Tag, 1.f);
    const float Volume = GetLoopVolume(Tag);
    if (FadeSeconds > 0.f)
    {
        Component->FadeIn(FadeSeconds, Volume);
    }
    else if (Volume < 1.f)
    {
        Component->AdjustVolume(0.f, Volume);
    }
    ++TotalPlays;
    ++PlayCounts[Tag];
}

// Forgets the loop at once, even while it is still fading out. From then on level changes no
// longer reach it, and PlayLoop may start the same tag anew over the fading tail.
void UVordelAudio::StopLoop(FName Tag, float FadeSeconds)
{
    LoopLevels.Remove(Tag);
    const TObjectPtr<UAudioComponent>* Found = Loops.Find(Tag);
    // Read before Loops.Remove, since Found points into the map.
    UAudioComponent* Component = Found ? Found->Get() : nullptr;
    Loops.Remove(Tag);
    if (!Component)
    {
        return;
    }
    if (FadeSeconds > 0.f)
    {
        Component->FadeOut(FadeSeconds, 0.f);
    }
    else
    {
        Component->Stop();
    }
}

void UVordelAudio::StopAllLoops(float FadeSeconds)
{
    // The tags are copied first because StopLoop removes entries from Loops, which must not happen
    // while iterating over it.
    std::vector<FName> Tags;
    for (const auto& [Tag, Component] : Loops)
    {
        Tags.push_back(Tag);
    }
    for (const FName& Tag : Tags)
    {
        StopLoop(Tag, FadeSeconds);
    }
    Loops.Empty();
    LoopLevels.Empty();
    DuckedLevels.Empty();
}

void UVordelAudio::SetLoopLevel(FName Tag, float Level, float FadeSeconds)
{
    const TObjectPtr<UAudioComponent>* Found = Loops.Find(Tag);
    // A level set for a loop that is not running is dropped, not saved for its next start.
    if (!Found)
    {
        return;
    }
    LoopLevels.Add(Tag, FMath::Clamp(Level, 0.f, 1.f));
    if (UAudioComponent* Component = Found->Get())
    {
        Component->AdjustVolume(FadeSeconds, GetLoopVolume(Tag));
    }
}

void UVordelAudio::SetLoopLevels(float Level, float FadeSeconds)
{
    // Kept apart from the loops' own levels, so a voice and DuckLoops can lower the music at the
    // same time and each be undone alone.
    MusicDuck = FMath::Clamp(Level, 0.f, 1.f);
    FadeLoopsToTheirVolumes(FadeSeconds);
}

// Loops already ducked are skipped; otherwise a second call would remember the lowered level as
// the original. With a highest level of 0.3, a loop at 0.8 drops to 0.3 and remembers 0.8, while
// one at 0.2 stays at 0.2.
void UVordelAudio::DuckLoops(FName SparedTag, float HighestLevel, float FadeSeconds)
{
    std::vector<FName> Tags;
    for (const auto& [Tag, Component] : Loops)
    {
        if (Tag != SparedTag && !DuckedLevels.Contains(Tag))
        {
            Tags.push_back(Tag);
        }
    }
    for (const FName& Tag : Tags)
    {
        const float* Level = LoopLevels.Find(Tag);
        const float Remembered = Level ? *Level : 1.f;
        DuckedLevels.Add(Tag, Remembered);
        SetLoopLevel(Tag, FMath::Min(Remembered, HighestLevel), FadeSeconds);
    }
}

void UVordelAudio::UpdateLevels(float FadeSeconds)
{
    OrderedMap<FName, float> Remembered;
    // The swap empties DuckedLevels, so the next DuckLoops can remember levels afresh. Loops
    // stopped in the meantime are ignored by SetLoopLevel.
    std::swap(Remembered, DuckedLevels);
    for (const auto& [Tag, Level] : Remembered)
    {
        SetLoopLevel(Tag, Level, FadeSeconds);
    }
}

// With a music level of 0.8, a duck of 0.5 and an own level of 0.5, a music loop gets 0.2. The
// duck does not touch other categories, and a loop without a stored level counts as 1.
float UVordelAudio::GetLoopVolume(FName Tag) const
{
    const FVordelAudioCue* Cue = FindCueQuietly(Tag);
    const bool bMusic = Cue && Str::EqualsIgnoreCase(Cue->Category, "Music");
    const float Channel = bMusic ? MusicLevel * MusicDuck : EffectsLevel;
    const float* Level = LoopLevels.Find(Tag);
    return FMath::Clamp(Channel * (Level ? *Level : 1.f), MinimumLevel, 1.f);
}

void UVordelAudio::FadeLoopsToTheirVolumes(float FadeSeconds)
{
    for (const auto& [Tag, Component] : Loops)
    {
        if (Component)
        {
            Component->AdjustVolume(FadeSeconds, GetLoopVolume(Tag));
        }
    }
}

void UVordelAudio::SetMusicLevel(float Level)
{
    MusicLevel = FMath::Clamp(Level, 0.f, 1.f);
    FadeLoopsToTheirVolumes(ChannelFadeSeconds);
}

void UVordelAudio::SetEffectsLevel(float Level)
{
    EffectsLevel = FMath::Clamp(Level, 0.f, 1.f);
    FadeLoopsToTheirVolumes(ChannelFadeSeconds);
}

void UVordelAudio::SetVoiceVolume(float Volume)
{
    VoiceVolume = FMath::Clamp(Volume, 0.f, 1.f);
    if (VoiceComponent && VoiceComponent->IsPlaying())
    {
        // Master volume is left out here because it was given to the component when the voice was
        // spawned.
        VoiceComponent->AdjustVolume(ChannelFadeSeconds, FMath::Max(VoiceVolume, MinimumLevel));
    }
}

// Takes effect from the next dialogue line; a voice already speaking goes on in its old set.
void UVordelAudio::SetVoiceOption(int32 Option)
{
    VoiceOption = Option > 0 ? 1 : 0;
    GConfig->SetInt(VoiceSection, VoiceKey, VoiceOption, GGameUserSettingsIni);
    GConfig->Flush(false, GGameUserSettingsIni);
}

const char* UVordelAudio::GetVoiceName(int32 Option)
{
    return Option == 1 ? "Base" : "Turbo";
}

// For option 0, the id "Mother.Intro-2" and index -1 give
// "/Game/VordelDemo/Audio/VoiceTurbo/vo_turbo_mother_intro_2_0". Ids that differ only in case or
// punctuation share one recording.
std::string UVordelAudio::GetVoicePath(int32 Option, FName LineId, int32 Index)
{
    std::string Id = Str::ToLower(LineId.IsNone() ? std::string() : LineId.ToString());
    for (char& C : Id)
    {
        // The cast matters: passing a negative char to isalnum is undefined behaviour.
        C = std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
    }
    const bool bBase = Option == 1;
    return Str::Printf("/Game/VordelDemo/Audio/%s/vo_%s_%s_%d", bBase ? "VoiceBase" : "VoiceTurbo",
                       bBase ? "base" : "turbo", Id.c_str(), FMath::Max(Index, 0));
}

// Clears the member and unbinds before stopping, so Stop cannot lead into HandleVoiceFinished. The
// caller therefore has to bring the music back itself.
void UVordelAudio::StopVoice()
{
    UAudioComponent* Voice = VoiceComponent.Get();
    VoiceComponent = nullptr;
    if (Voice)
    {
        Voice->OnAudioFinished.RemoveAll(this);
        Voice->Stop();
    }
}

void UVordelAudio::HandleDialogueLine(const FVordelDialogueLine& Line)
{
    ++VoiceRequests;
    // Any new line cuts off the running voice, even one without an id or recording, so the music
    // is raised here in case no new voice follows.
    if (VoiceComponent)
    {
        StopVoice();
        SetLoopLevels(1.f, 0.4f);
    }
    if (Line.Id.IsNone())
    {
        return;
    }
    const std::string Path = GetVoicePath(VoiceOption, Line.Id, Line.OptionIndex);
    USoundBase* Sound = nullptr;
    if (const TObjectPtr<USoundBase>* Known = LoadedSounds.Find(Path))
    {
        Sound = Known->Get();
    }
    else
    {
        // Many lines may have no recording, so existence is checked first; the null is stored as
        // well, and the path is not looked up again.
        Sound = DoesAssetExist(Path) ? LoadObject<USoundBase>(nullptr, ObjectPathOf(Path)) : nullptr;
        LoadedSounds.Add(Path, Sound);
    }
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    if (!Sound || !World)
    {
        return;
    }
    ++VoicesStarted;
    UAudioComponent* Voice =
        UGameplayStatics::SpawnSound2D(World, Sound, MasterVolume, 1.f, 0.f, false, false);
    if (!Voice)
    {
        return;
    }
    VoiceComponent = Voice;
    Voice->AdjustVolume(0.f, FMath::Max(VoiceVolume, MinimumLevel));
    Voice->OnAudioFinished.AddUObject(this, &UVordelAudio::HandleVoiceFinished);
    // The settings are read directly on the next line, and no cue may have loaded the table yet.
    EnsureCuesLoaded();
    SetLoopLevels(DirectorSettings.VoiceMusicLevel, 0.2f);
}

// Reached only when a voice ends by itself, since StopVoice unbinds it first.
void UVordelAudio::HandleVoiceFinished()
{
    VoiceComponent = nullptr;
    SetLoopLevels(1.f, 0.6f);
}

void UVordelAudio::HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources)
{
    StopAllLoops(0.f);
    StopVoice();
    // Set directly, as no loops are left to fade. Without it, a voice cut off by the world change
    // would leave the next world's music lowered.
    MusicDuck = 1.f;
}
