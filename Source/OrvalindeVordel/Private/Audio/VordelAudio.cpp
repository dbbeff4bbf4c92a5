#include "Audio/VordelAudio.h"

#include "Arena/VordelPropKit.h"
#include "Audio/AudioComponent.h"
#include "Audio/AudioDevice.h"
#include "Audio/Sound.h"
#include "Boss/VordelBoss.h"
#include "Core/Config.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Flow/VordelGameMode.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/VordelDialogue.h"
#include "Json/JsonRecord.h"

#include <cctype>

IMPLEMENT_CLASS(UVordelAudio)
IMPLEMENT_CLASS(UVordelAudioDirector)

namespace
{
const char* const VoiceSection = "VordelAudio";
const char* const VoiceKey = "VoiceOption";
constexpr float ChannelFadeSeconds = 0.1f;
constexpr float MinimumLevel = 0.001f;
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
    if (auto* Dialogue = Collection.InitializeDependency<UVordelDialogueSubsystem>())
    {
        DialogueHandle = Dialogue->OnLineShown.AddUObject(this, &UVordelAudio::HandleDialogueLine);
    }
    int32 Stored = 0;
    if (GConfig->GetInt(VoiceSection, VoiceKey, Stored, GGameUserSettingsIni))
    {
        VoiceOption = Stored > 0 ? 1 : 0;
    }
}

void UVordelAudio::Deinitialize()
{
    FWorldDelegates::OnWorldCleanup().Remove(CleanupHandle);
    UGameInstance* GameInstance = GetGameInstance();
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
    bCuesLoaded = true;
    const std::string Path = CueTablePath();
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        UE_LOG(LogVordel, Warning, "Audio: cannot read %s; the game stays silent", Path.c_str());
        return;
    }
    FJsonValue Root;
    std::string Error;
    const FJsonValue* Rows = nullptr;
    if (FJson::Parse(Text, Root, Error) && Root.IsObject())
    {
        Rows = Root.Find("cues");
    }
    if (!Rows || !Rows->IsArray())
    {
        UE_LOG(LogVordel, Error, "Audio: %s is not valid JSON with a \"cues\" array", Path.c_str());
        return;
    }
    for (const FJsonValue& Row : Rows->AsArray())
    {
        if (!Row.IsObject())
        {
            continue;
        }
        FVordelAudioCue Cue;
        JsonToRecord(Row, Cue, Path.c_str());
        if (!Cue.CueID.empty())
        {
            Cues.push_back(std::move(Cue));
        }
    }
    if (const FJsonValue* Director = Root.Find("director"); Director && Director->IsObject())
    {
        JsonToRecord(*Director, DirectorSettings, Path.c_str());
    }
    UE_LOG(LogVordel, Log, "Audio: loaded %d cues", Num(Cues));
}

const FVordelAudioCue* UVordelAudio::FindCueQuietly(FName Tag) const
{
    return FindByPredicate(Cues, [&Tag](const FVordelAudioCue& Cue)
                           { return Str::EqualsIgnoreCase(Cue.CueID, Tag.ToString()); });
}

const FVordelAudioCue* UVordelAudio::FindCue(FName Tag)
{
    EnsureCuesLoaded();
    const FVordelAudioCue* Cue = FindCueQuietly(Tag);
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

int32 UVordelAudio::GetLastPickIndex(FName Tag) const
{
    const FVordelCueState* State = CueStates.Find(Tag);
    return State ? State->LastIndex : -1;
}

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
        const bool bRestart = State.LastIndex == -1 || Since > Cue.SequenceResetSeconds;
        Index = bRestart ? 0 : (State.LastIndex + 1) % Count;
    }
    else if (Count >= 2)
    {
        Index = FMath::RandRange(0, Count - 1);
        if (Index == State.LastIndex)
        {
            Index = (FMath::RandRange(0, Count - 2) + Index + 1) % Count;
        }
    }
    State.LastTime = Now;
    State.LastIndex = Index;

    const std::string& Entry = Cue.Files[Index];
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
    LoadedSounds.Add(Entry, Sound);
    return Sound;
}

float UVordelAudio::GetCategoryLevel(const FVordelAudioCue& Cue) const
{
    return Str::EqualsIgnoreCase(Cue.Category, "Music") ? MusicLevel : EffectsLevel;
}

float UVordelAudio::GetOneShotVolume(const FVordelAudioCue& Cue) const
{
    return GetCategoryLevel(Cue) * (Cue.Volume * MasterVolume);
}

void UVordelAudio::PlayCue(const UObject* WorldContext, FName Tag)
{
    const FVordelAudioCue* Cue = FindCue(Tag);
    USoundBase* Sound = Cue ? PickSound(*Cue, WorldContext) : nullptr;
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
    if (const TObjectPtr<UAudioComponent>* Running = Loops.Find(Tag);
        Running && *Running && (*Running)->IsPlaying())
    {
        return;
    }
    const FVordelAudioCue* Cue = FindCue(Tag);
    USoundBase* Sound = Cue ? PickSound(*Cue, WorldContext) : nullptr;
    if (!Sound)
    {
        return;
    }
    UAudioComponent* Component = UGameplayStatics::SpawnSound2D(
        WorldContext, Sound, Cue->Volume * MasterVolume, 1.f, 0.f, false, false);
    if (!Component)
    {
        ++PlayCounts[Tag];
        return;
    }
    Loops.Add(Tag, Component);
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

void UVordelAudio::StopLoop(FName Tag, float FadeSeconds)
{
    LoopLevels.Remove(Tag);
    const TObjectPtr<UAudioComponent>* Found = Loops.Find(Tag);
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
    MusicDuck = FMath::Clamp(Level, 0.f, 1.f);
    FadeLoopsToTheirVolumes(FadeSeconds);
}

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
    std::swap(Remembered, DuckedLevels);
    for (const auto& [Tag, Level] : Remembered)
    {
        SetLoopLevel(Tag, Level, FadeSeconds);
    }
}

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
        VoiceComponent->AdjustVolume(ChannelFadeSeconds, FMath::Max(VoiceVolume, MinimumLevel));
    }
}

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

std::string UVordelAudio::GetVoicePath(int32 Option, FName LineId, int32 Index)
{
    std::string Id = Str::ToLower(LineId.IsNone() ? std::string() : LineId.ToString());
    for (char& C : Id)
    {
        C = std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
    }
    const bool bBase = Option == 1;
    return Str::Printf("/Game/VordelDemo/Audio/%s/vo_%s_%s_%d", bBase ? "VoiceBase" : "VoiceTurbo",
                       bBase ? "base" : "turbo", Id.c_str(), FMath::Max(Index, 0));
}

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
    EnsureCuesLoaded();
    SetLoopLevels(DirectorSettings.VoiceMusicLevel, 0.2f);
}

void UVordelAudio::HandleVoiceFinished()
{
    VoiceComponent = nullptr;
    SetLoopLevels(1.f, 0.6f);
}

void UVordelAudio::HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources)
{
    StopAllLoops(0.f);
    StopVoice();
    MusicDuck = 1.f;
}

namespace
{
// One loop a scene starts: its fade-in (0: full at once), and whether it starts silent, to be
// brought up later by the scene's own moments.
struct FSceneLoop
{
    const char* Tag;
    float FadeSeconds;
    bool bSilent;
};

struct FSceneMusic
{
    const char* Scene;
    std::vector<FSceneLoop> Loops;
};

const std::vector<FSceneMusic>& SceneMusic()
{
    static const std::vector<FSceneMusic> Table = {
        {"Boss",
         {{"world_storm_sea_loop", 1.f, false},
          {"world_wind_loop", 1.f, false},
          {"music_boss_p1_loop", 2.f, false},
          {"music_boss_p2_loop", 0.f, true}}},
        {"Void",
         {{"world_void_hum_loop", 1.f, false},
          {"music_void_loop", 3.f, false},
          {"music_dining_loop", 0.f, true}}},
        {"Breakout", {{"music_breakout", 0.f, false}, {"breakout_space_loop", 0.f, true}}},
        {"Tutorial", {{"world_wind_loop", 1.f, false}, {"music_tutorial_loop", 2.f, false}}},
        {"Dream", {{"world_wind_loop", 1.f, false}, {"music_tutorial_loop", 2.f, false}}},
        {"Title", {{"music_title_loop", 2.f, false}}},
    };
    return Table;
}

const FName BossP1Loop("music_boss_p1_loop");
const FName BossP2Loop("music_boss_p2_loop");
const FName DiningLoop("music_dining_loop");
const FName VoidLoop("music_void_loop");
const FName DinnerTableSlot("Void.DinnerTable");
constexpr float LongWindupSeconds = 0.75f;
constexpr float BossMusicFadeSeconds = 2.5f;
constexpr float DiningUpdateSeconds = 0.1f;
constexpr float DiningFadeSeconds = 0.3f;
constexpr float DiningLevelStep = 0.005f;
constexpr double SwordHitAheadCm = 150.0;
constexpr double JumpSpeed = 100.0;
constexpr float LandAfterAirSeconds = 0.15f;
constexpr double WalkSpeed = 150.0;
constexpr float StrideCm = 115.f;
// Standing still primes the stride so that the first step comes after 25 cm of walking.
constexpr float StandingStepDistance = 90.f;
} // namespace

void UVordelAudioDirector::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (!World || !World->HasBegunPlay())
    {
        return;
    }
    if (!bMusicStarted)
    {
        bMusicStarted = true;
        StartSceneMusic();
    }
    APlayerController* First = World->GetFirstPlayerController();
    if (AVordelPlayerCharacter* Player = First ? First->GetPawn<AVordelPlayerCharacter>() : nullptr)
    {
        if (BoundPlayer.Get() != Player)
        {
            BindPlayer(*Player);
        }
        PlaceListener(*Player);
        UpdatePlayerSounds(*Player, DeltaTime);
        UpdateDiningMusic(*Player, DeltaTime);
    }
    UpdateBossSounds();
    if (bHitPending)
    {
        bHitPending = false;
        if (UVordelAudio* Audio = UVordelAudio::Get(this))
        {
            Audio->PlayCueAt(this, PendingHitCue, PendingHitLocation);
        }
    }
}

void UVordelAudioDirector::StartSceneMusic()
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    const UWorld* World = GetWorld();
    const AVordelGameMode* GameMode = World ? World->GetAuthGameMode<AVordelGameMode>() : nullptr;
    if (!Audio || !GameMode)
    {
        return;
    }
    Audio->StopAllLoops(0.f);
    const AVordelSceneBuilder* Scene = GameMode->ActiveScene.Get();
    const FName SceneName = Scene ? Scene->GetSceneName() : FName("Graybox");
    bBossScene = SceneName == FName("Boss");
    bBossPhaseTwo = false;
    bVoidScene = SceneName == FName("Void");
    DinnerTable = nullptr;
    LastDiningLevel = -1.f;
    for (const FSceneMusic& Music : SceneMusic())
    {
        if (SceneName != FName(Music.Scene))
        {
            continue;
        }
        for (const FSceneLoop& Loop : Music.Loops)
        {
            Audio->PlayLoop(this, Loop.Tag, Loop.FadeSeconds);
            if (Loop.bSilent)
            {
                Audio->SetLoopLevel(Loop.Tag, 0.f, 0.f);
            }
        }
    }
}

void UVordelAudioDirector::BindPlayer(AVordelPlayerCharacter& Player)
{
    BoundPlayer = &Player;
    if (URealityComponent* Reality = Player.Reality.Get())
    {
        Reality->OnCutStarted.AddUObject(this, &UVordelAudioDirector::HandleCutStarted);
        Reality->OnCutCommitted.AddUObject(this, &UVordelAudioDirector::HandleCutCommitted);
    }
    // What the new pawn's components did before it was bound counts as already heard.
    if (const UCombatComponent* Combat = Player.Combat.Get())
    {
        LastDefenseTime = Combat->LastOutcomeTime;
        LastSwordHits = Combat->HitCount;
    }
}

void UVordelAudioDirector::PlaceListener(AVordelPlayerCharacter& Player) const
{
    APlayerController* Controller = Player.GetController<APlayerController>();
    UVordelCameraComponent* Camera = Player.Camera.Get();
    if (!Controller || !Camera)
    {
        return;
    }
    // On the camera's forward axis at the player's depth: sounds are placed as the player hears them,
    // while the picture keeps the camera's view.
    const double Depth = FVector::Dist(Player.GetActorLocation(), Camera->GetComponentLocation());
    Controller->SetAudioListenerOverride(Camera, FVector(Depth, 0, 0), FRotator::ZeroRotator);
}

void UVordelAudioDirector::UpdatePlayerSounds(AVordelPlayerCharacter& Player, float DeltaTime)
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    const UCombatComponent* Combat = Player.Combat.Get();
    const UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    if (!Audio || !Combat || !Movement)
    {
        return;
    }
    if (Combat->SwingState != LastSwordState && Combat->SwingState == ESwordState::Startup)
    {
        Audio->PlayCue(this, "player_sword_swing");
    }
    if (Combat->HitCount != LastSwordHits)
    {
        bHitPending = true;
        PendingHitCue = "player_sword_hit_shell";
        PendingHitLocation = Player.GetActorLocation() + Player.GetFacingVector() * SwordHitAheadCm;
    }
    if (Combat->LastOutcomeTime != LastDefenseTime)
    {
        if (Combat->LastOutcome == EDefenseOutcome::Perfect)
        {
            Audio->PlayCue(this, "player_parry_perfect");
        }
        else if (Combat->LastOutcome == EDefenseOutcome::Guarded)
        {
            Audio->PlayCue(this, "player_guard_block");
        }
        else if (Combat->LastOutcome == EDefenseOutcome::Hit && Combat->LastOutcomeDamage > 0.f)
        {
            Audio->PlayCue(this, "player_hurt");
        }
    }
    if (Player.bDashing && !bWasDashing)
    {
        Audio->PlayCue(this, "player_dash");
    }
    const bool bGrounded = Movement->IsMovingOnGround();
    if (bWasGrounded && !bGrounded && Movement->Velocity.Z > JumpSpeed && !Player.bDashing)
    {
        Audio->PlayCue(this, "player_jump");
    }
    if (bGrounded && !bWasGrounded && AirSeconds > LandAfterAirSeconds)
    {
        Audio->PlayCue(this, "player_land");
    }
    AirSeconds = bGrounded ? 0.f : AirSeconds + DeltaTime;
    UpdateFootsteps(*Audio, bGrounded && !Player.bDashing, static_cast<float>(Movement->Velocity.Size2D()),
                    DeltaTime);
    const bool bDead = Player.IsHealthDown();
    if (bDead && !bWasDead)
    {
        Audio->PlayCue(this, "player_death");
    }
    LastSwordState = Combat->SwingState;
    LastSwordHits = Combat->HitCount;
    LastDefenseTime = Combat->LastOutcomeTime;
    bWasDashing = Player.bDashing;
    bWasGrounded = bGrounded;
    bWasDead = bDead;
}

void UVordelAudioDirector::UpdateFootsteps(UVordelAudio& Audio, bool bWalking, float Speed, float DeltaTime)
{
    if (!bWalking || Speed <= WalkSpeed)
    {
        StepDistance = StandingStepDistance;
        return;
    }
    StepDistance += Speed * DeltaTime;
    if (StepDistance >= StrideCm)
    {
        StepDistance = 0.f;
        Audio.PlayCue(this, "player_footstep");
    }
}

void UVordelAudioDirector::UpdateDiningMusic(const AVordelPlayerCharacter& Player, float DeltaTime)
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!bVoidScene || !Audio)
    {
        return;
    }
    DiningTimer += DeltaTime;
    if (DiningTimer < DiningUpdateSeconds && LastDiningLevel >= 0.f)
    {
        return;
    }
    DiningTimer = 0.f;
    if (!DinnerTable.IsValid())
    {
        for (TActorIterator<AVordelPropActor> It(GetWorld()); It; ++It)
        {
            if ((*It)->VisualSlot == DinnerTableSlot)
            {
                DinnerTable = *It;
                break;
            }
        }
    }
    const AVordelPropActor* Table = DinnerTable.Get();
    if (!Table)
    {
        return;
    }
    Audio->EnsureCuesLoaded();
    const FVordelAudioDirectorSettings& Settings = Audio->DirectorSettings;
    const float Distance =
        static_cast<float>(FVector::Dist2D(Table->GetActorLocation(), Player.GetActorLocation()));
    const float Span = FMath::Max(Settings.DiningSilentDistance - Settings.DiningFullDistance, 1.f);
    const float Near = 1.f - FMath::Clamp((Distance - Settings.DiningFullDistance) / Span, 0.f, 1.f);
    const float Level = Near * Near;
    if (FMath::Abs(Level - LastDiningLevel) <= DiningLevelStep)
    {
        return;
    }
    LastDiningLevel = Level;
    Audio->SetLoopLevel(DiningLoop, Level, DiningFadeSeconds);
    Audio->SetLoopLevel(VoidLoop, (Settings.DiningVoidMusicLevel - 1.f) * Level + 1.f, DiningFadeSeconds);
}

void UVordelAudioDirector::UpdateBossSounds()
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Audio)
    {
        return;
    }
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        AVordelBoss* Boss = *It;
        FVordelBossSoundState& Seen = BossStates[TWeakObjectPtr<AVordelBoss>(Boss)];
        const FVector At = Boss->GetActorLocation();
        if (Boss->State != Seen.LastState)
        {
            switch (Boss->State)
            {
            case EBossState::Windup:
                Audio->PlayCueAt(this,
                                 Boss->CurrentAttack.WindupSeconds >= LongWindupSeconds
                                     ? "boss_axe_windup"
                                     : "boss_axe_windup_short",
                                 At);
                break;
            case EBossState::Active:
                Audio->PlayCueAt(this, "boss_axe_swing", At);
                Audio->PlayCueAt(this, "boss_axe_slam", At);
                break;
            case EBossState::Staggered:
                Audio->PlayCueAt(this, "boss_stagger", At);
                break;
            case EBossState::Dead:
                Audio->PlayCueAt(this, "boss_defeated", At);
                break;
            default:
                break;
            }
            Seen.LastState = Boss->State;
        }
        if (Seen.LastHealth > Boss->Health)
        {
            if (!Boss->bHarmless)
            {
                Audio->PlayCueAt(this, "boss_hurt", At);
            }
            const FName FleshCue = Boss->bHarmless ? "player_sword_hit_dummy" : "player_sword_hit_flesh";
            if (bHitPending && Audio->HasCue(FleshCue))
            {
                PendingHitCue = FleshCue;
            }
        }
        Seen.LastHealth = Boss->Health;
        if (bBossScene && !Boss->bHarmless)
        {
            const bool bPhaseTwo = Boss->Health <= Boss->MaxHP * 0.5f && Boss->State != EBossState::Dead;
            if (bPhaseTwo != bBossPhaseTwo)
            {
                bBossPhaseTwo = bPhaseTwo;
                Audio->SetLoopLevel(BossP1Loop, bPhaseTwo ? 0.f : 1.f, BossMusicFadeSeconds);
                Audio->SetLoopLevel(BossP2Loop, bPhaseTwo ? 1.f : 0.f, BossMusicFadeSeconds);
                if (bPhaseTwo)
                {
                    Audio->PlayCue(this, "boss_phase_two");
                }
            }
        }
    }
}

void UVordelAudioDirector::HandleCutStarted(ERealityMode FromMode, ERealityMode ToMode, int32 CutCount)
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Audio)
    {
        return;
    }
    Audio->EnsureCuesLoaded();
    if (Audio->DirectorSettings.CutUsesDreamShift && Audio->HasCue("reality_dream_shift"))
    {
        Audio->PlayCue(this, "reality_dream_shift");
        return;
    }
    Audio->PlayCue(this, "reality_cut_start");
    Audio->PlayCue(this, "reality_cut_whoosh");
}

void UVordelAudioDirector::HandleCutCommitted(ERealityMode Mode, int32 CutCount)
{
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCue(this, "reality_cut_commit");
    }
}
