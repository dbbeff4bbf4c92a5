#include "Arena/VordelArenaHazards.h"

#include "Arena/VordelArenaDirector.h"
#include "Audio/VordelAudio.h"
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelArenaHazards)
IMPLEMENT_CLASS(AVordelArenaStriker)

namespace
{
const char* const WaterSheetPath =
    "/Game/VordelDemo/Art/Arena/Meshes/SM_VordelArena_WaterSheet.SM_VordelArena_WaterSheet";
const char* const WaterStripPath =
    "/Game/VordelDemo/Art/Arena/Meshes/SM_VordelArena_WaterStrip.SM_VordelArena_WaterStrip";
const char* const WaterMaterialPath =
    "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_WaterSheet.M_VordelArena_WaterSheet";
const char* const ParticlesPath =
    "/Game/VordelDemo/Art/Arena/Meshes/SM_VordelArena_ParticlesFew.SM_VordelArena_ParticlesFew";
const char* const SprayMaterialPath =
    "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_WaterSpray.M_VordelArena_WaterSpray";

constexpr uint8 Down = 0;
constexpr uint8 Emerging = 1;
constexpr uint8 Out = 2;
const FLinearColor WarningRed(1.f, 0.16f, 0.1f, 1.f);

float Smooth(float P)
{
    return P * P * (3.f - 2.f * P);
}

// The smallest |y| over [A, B]: 0 when the piece holds the deck's middle line.
float NearestToMiddle(float A, float B)
{
    return (A <= 0.f && B >= 0.f) ? 0.f : FMath::Min(std::fabs(A), std::fabs(B));
}

void SetShown(UStaticMeshComponent* Mesh, bool bShown)
{
    if (Mesh && Mesh->IsVisible() != bShown)
    {
        Mesh->SetVisibility(bShown);
    }
}

void SetScalar(UMaterialInstanceDynamic* Material, const char* Name, float Value)
{
    if (Material)
    {
        Material->SetScalarParameterValue(Name, Value);
    }
}

void SetVector(UMaterialInstanceDynamic* Material, const char* Name, const FLinearColor& Value)
{
    if (Material)
    {
        Material->SetVectorParameterValue(Name, Value);
    }
}
} // namespace

FVordelArenaHazardTuning FVordelArenaHazardTuning::BuiltIn()
{
    FVordelArenaHazardTuning T;
    T.Claws.FarAnglesDegrees = {235.f, 255.f, 285.f, 305.f};
    T.ClawSlam.TopHeightsCm = {100.f, 205.f, 310.f};
    T.Wave.StripDelaysSeconds = {0.f, 1.1f, 2.2f};
    T.ClawSlam.Strike.AttackID = "arena_claw_slam";
    T.ClawSlam.Strike.AttackName = "Claw Slam";
    T.ClawSlam.Strike.DamageHP = 1.5f;
    T.Wave.Strike.AttackID = "arena_wave";
    T.Wave.Strike.AttackName = "The Tide";
    T.Wave.Strike.DamageHP = 2.0f;
    T.Wave.Strike.Parryable = false;
    T.ClawBarrage.Strike.AttackID = "arena_claw_barrage";
    T.ClawBarrage.Strike.AttackName = "Claw Barrage";
    T.ClawBarrage.Strike.DamageHP = 1.0f;
    T.TidalDivide.Strike.AttackID = "arena_tidal_divide";
    T.TidalDivide.Strike.AttackName = "Tidal Divide";
    T.TidalDivide.Strike.DamageHP = 1.5f;
    T.TidalDivide.Strike.Parryable = false;
    return T;
}

AVordelArenaHazards::AVordelArenaHazards()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    GetRootComponent()->SetMobility(EComponentMobility::Movable);
    Shapes = CreateDefaultSubobject<UVordelAttackShapes>("Shapes");
    Shapes->SetupAttachment(GetRootComponent());
    PrimaryActorTick.bCanEverTick = true;
}

AVordelArenaHazards* AVordelArenaHazards::Find(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    TActorIterator<AVordelArenaHazards> It(World);
    return It ? *It : nullptr;
}

void AVordelArenaHazards::BeginPlay()
{
    AActor::BeginPlay();
    SpawnTime = Now();
    UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(this);
    if (!Channel)
    {
        return;
    }
    TWeakObjectPtr<AVordelArenaHazards> Weak(this);
    Channel->RequestHandler = [Weak](FName Hazard, UObject* InRequester)
    {
        AVordelArenaHazards* Self = Weak.Get();
        return Self ? Self->RequestHazard(Hazard, InRequester) : false;
    };
    Channel->QueryHandler = [Weak]()
    {
        const AVordelArenaHazards* Self = Weak.Get();
        return Self ? Self->IsAnyHazardActive() : false;
    };
}

void AVordelArenaHazards::EndPlay(EEndPlayReason Reason)
{
    if (UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(this))
    {
        Channel->RequestHandler = nullptr;
        Channel->QueryHandler = nullptr;
    }
    AActor::EndPlay(Reason);
}

float AVordelArenaHazards::Now() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

AVordelPlayerCharacter* AVordelArenaHazards::GetPlayer() const
{
    return AVordelPlayerCharacter::GetPlayer(this);
}

float AVordelArenaHazards::GetPlayerBlend() const
{
    const AVordelPlayerCharacter* Player = GetPlayer();
    return Player && Player->Reality ? Player->Reality->GetBlend() : 0.f;
}

float AVordelArenaHazards::GetDeckRadius() const
{
    return Director ? Director->DeckRadius : 3200.f;
}

void AVordelArenaHazards::PlayCueAt(FName Cue, const FVector& Place) const
{
    if (bMuted)
    {
        return;
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCueAt(this, Cue, Place);
    }
}

void AVordelArenaHazards::Setup(AVordelArenaDirector* InArena)
{
    if (bSetUp)
    {
        return;
    }
    bSetUp = true;
    Director = InArena;
    LoadHazardData();
    BuildWater();
    if (UWorld* World = GetWorld())
    {
        Striker = World->SpawnActor<AVordelArenaStriker>(FVector::ZeroVector, FRotator::ZeroRotator);
        if (Striker)
        {
            Striker->Hazards = this;
        }
    }
    const std::string& CommandLine = FCommandLine::Get();
    std::string Forced;
    if (FParse::Value(CommandLine, "ArenaHazard=", Forced))
    {
        for (const std::string& Piece : Str::Split(Forced, ","))
        {
            ForcedHazards.push_back(FName(Str::Trim(Piece)));
        }
        FParse::Value(CommandLine, "ArenaHazardEvery=", ForcedEvery);
        FParse::Value(CommandLine, "ArenaHazardFirst=", ForcedFirst);
        FParse::Value(CommandLine, "ArenaHazardGap=", ForcedGap);
    }
    FParse::Value(CommandLine, "ArenaEmerge=", EmergeAt);
    if ((!ForcedHazards.empty() && EmergeAt < 0.f) || FParse::Param(CommandLine, "ArenaClawsOut"))
    {
        RaiseClaws(true);
    }
    UE_LOG(LogVordel, Log, "Arena hazards: %d claw arms built", static_cast<int32>(Claws.size()));
}

void AVordelArenaHazards::LoadHazardData()
{
    Tuning = FVordelArenaHazardTuning::BuiltIn();
    const std::string Path =
        FPaths::Combine(FPaths::Combine(FPaths::ProjectContentDir(), "Data"), "arena_hazards.json");
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        UE_LOG(LogVordel, Warning, "Arena hazards: cannot read %s; built-in values are used", Path.c_str());
        return;
    }
    FJsonValue Root;
    std::string Error;
    FVordelArenaHazardTuning Copy = FVordelArenaHazardTuning::BuiltIn();
    if (!FJson::Parse(Text, Root, Error) || !Root.IsObject() || !JsonToRecord(Root, Copy, Path.c_str()))
    {
        // A half-read copy never mixes with the built-in values.
        UE_LOG(LogVordel, Error, "Arena hazards: %s is not valid; built-in values are used", Path.c_str());
        return;
    }
    const FVordelArenaHazardTuning Built = FVordelArenaHazardTuning::BuiltIn();
    if (Copy.Claws.FarAnglesDegrees.empty())
    {
        Copy.Claws.FarAnglesDegrees = Built.Claws.FarAnglesDegrees;
    }
    if (Copy.ClawSlam.TopHeightsCm.size() < 3)
    {
        Copy.ClawSlam.TopHeightsCm = Built.ClawSlam.TopHeightsCm;
    }
    if (Copy.Wave.StripDelaysSeconds.size() < 3)
    {
        Copy.Wave.StripDelaysSeconds = Built.Wave.StripDelaysSeconds;
    }
    Tuning = Copy;
    UE_LOG(LogVordel, Log, "Arena hazards: tuning loaded from %s", Path.c_str());
}

// ---------------------------------------------------------------------------------------------------
// The frame

void AVordelArenaHazards::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (!bSetUp)
    {
        return;
    }
    const float T = Now();
    if (Shapes)
    {
        Shapes->BeginFrame();
    }
    if (Director && Director->IsHidden() != bMuted)
    {
        bMuted = Director->IsHidden();
        SetActorHiddenInGame(bMuted);
    }

    if (!bWarmUpDone)
    {
        const bool bWarm = T - SpawnTime < 0.8f && !IsAnyHazardActive();
        if (bWarm != bWarmUp)
        {
            bWarmUp = bWarm;
            // The water's programs are built while the arena first shows, so a wave never stutters.
            for (const TObjectPtr<UStaticMeshComponent>& Mesh : WaveMeshes)
            {
                if (Mesh)
                {
                    Mesh->SetVisibility(bWarm);
                    Mesh->SetRelativeLocation(FVector(0, 0, -30));
                    Mesh->SetRelativeScale3D(FVector(bWarm ? 0.01 : 1.0));
                }
            }
            bWaterShown = false;
        }
        bWarmUpDone = !bWarm;
    }

    AVordelBoss* Boss = FindBoss();
    const bool bChanged = Boss != CachedBoss.Get();
    CachedBoss = Boss;
    if (Boss && Boss->MaxHP > 0.f)
    {
        const float Fraction = Boss->GetHealth() / Boss->MaxHP;
        const bool bFull = Fraction >= 0.999f;
        if (bFull && ClawsState != Down && (bChanged || (LastBossHealth >= 0.f && LastBossHealth < 0.999f)))
        {
            bResetPending = true;
        }
        if (bResetPending && !IsAnyHazardActive())
        {
            bResetPending = false;
            if (bFull && ClawsState != Down && !bEmergeRequested)
            {
                ResetClaws();
            }
        }
        if (ClawsState == Down && Boss->GetHealth() > 0.f &&
            Fraction <= Tuning.Claws.EmergeAtBossHealthFraction)
        {
            BeginEmerge();
        }
        LastBossHealth = Fraction;
    }
    else
    {
        LastBossHealth = -1.f;
    }

    if (EmergeAt >= 0.f && T >= EmergeAt)
    {
        EmergeAt = -1.f;
        bEmergeRequested = true;
        if (ClawsState == Down)
        {
            BeginEmerge();
        }
    }
    if (ClawsState == Emerging)
    {
        TickEmerge(T);
    }

    if (!ForcedHazards.empty())
    {
        bool bRun = true;
        if (ForcedIndex >= static_cast<int32>(ForcedHazards.size()))
        {
            bRun = T >= ForcedFirst + ForcedEvery && !IsAnyHazardActive();
            if (bRun)
            {
                ForcedFirst = T;
                ForcedIndex = 0;
            }
        }
        if (bRun && T >= ForcedIndex * ForcedGap + ForcedFirst)
        {
            RequestHazard(ForcedHazards[ForcedIndex], nullptr);
            ++ForcedIndex;
        }
    }

    for (int32 I = static_cast<int32>(ScheduledHazards.size()) - 1; I >= 0; --I)
    {
        if (ScheduledHazards[I].Time <= T)
        {
            const auto Kind = static_cast<EVordelArenaHazard>(ScheduledHazards[I].Kind);
            ScheduledHazards.erase(ScheduledHazards.begin() + I);
            if (!IsHazardRunning(Kind))
            {
                StartHazard(Kind);
            }
        }
    }

    if (!ClawStrikes.empty())
    {
        TickClawStrikeSet(T);
    }
    if (bWaveRunning)
    {
        TickWave(T);
    }
    if (bDivideRunning)
    {
        TickDivide(T);
    }
    if (!bWarmUp)
    {
        TickWaterSurface(DeltaSeconds);
    }
    FadeSplashes(T);
    if (Shapes)
    {
        Shapes->EndFrame();
    }
}

void AVordelArenaHazards::FadeSplashes(float T)
{
    for (FVordelSplash& Splash : Splashes)
    {
        if (!Splash.bActive)
        {
            continue;
        }
        const float Age = T - Splash.StartTime;
        if (Age * (1.f / 1.1f) >= 1.f)
        {
            Splash.bActive = false;
            SetShown(Splash.SprayA.Get(), false);
            SetShown(Splash.SprayB.Get(), false);
            continue;
        }
        SetScalar(Splash.SprayAMaterial.Get(), "Burst", 1.f);
        SetScalar(Splash.SprayAMaterial.Get(), "Count", 0.3f - Age * Age * 0.3f / 1.21f);
        SetScalar(Splash.SprayBMaterial.Get(), "Burst", 1.f);
        SetScalar(Splash.SprayBMaterial.Get(), "Count", 0.5f - Age * Age * 0.5f / 1.21f);
    }
}

// ---------------------------------------------------------------------------------------------------
// The claws' coming out (the arms themselves are not built yet: with none, they are out at once)

void AVordelArenaHazards::BeginEmerge()
{
    ClawsState = Emerging;
    EmergeStartTime = Now();
    for (FVordelArenaClaw& Claw : Claws)
    {
        Claw.bEmergeDone = false;
    }
    if (Director)
    {
        Director->FlashLightning(-88.f);
        Director->FloorWet = FMath::Max(Director->FloorWet, 0.35f);
    }
    UE_LOG(LogVordel, Log, "Arena hazards: the claw arms come out of the sea");
}

void AVordelArenaHazards::TickEmerge(float T)
{
    const float Rise = Tuning.Claws.EmergeRiseSeconds + Tuning.Claws.EmergeHoldSeconds;
    bool bAllUp = true;
    for (int32 I = 0; I < static_cast<int32>(Claws.size()); ++I)
    {
        FVordelArenaClaw& Claw = Claws[I];
        if (!Claw.bEmergeDone && T >= EmergeStartTime + I * Tuning.Claws.EmergeStaggerSeconds + Rise)
        {
            Claw.bEmergeDone = true;
            Claw.bOut = true;
        }
        bAllUp = bAllUp && Claw.bEmergeDone;
    }
    if (!bAllUp)
    {
        return;
    }
    ClawsState = Out;
    const std::vector<uint8> Waiting = std::move(PendingHazards);
    PendingHazards.clear();
    for (const uint8 Kind : Waiting)
    {
        if (!StartHazard(static_cast<EVordelArenaHazard>(Kind)))
        {
            UE_LOG(LogVordel, Warning, "Arena hazards: %s waited for the claw arms but could not start",
                   NameOfKind(static_cast<EVordelArenaHazard>(Kind)));
        }
    }
}

void AVordelArenaHazards::RaiseClaws(bool bAtOnce)
{
    bEmergeRequested = true;
    if (!bAtOnce)
    {
        if (ClawsState == Down)
        {
            BeginEmerge();
        }
        return;
    }
    ClawsState = Out;
    for (FVordelArenaClaw& Claw : Claws)
    {
        Claw.bOut = true;
        Claw.bEmergeDone = true;
    }
    const std::vector<uint8> Waiting = std::move(PendingHazards);
    PendingHazards.clear();
    for (const uint8 Kind : Waiting)
    {
        if (!StartHazard(static_cast<EVordelArenaHazard>(Kind)))
        {
            UE_LOG(LogVordel, Warning, "Arena hazards: %s waited for the claw arms but could not start",
                   NameOfKind(static_cast<EVordelArenaHazard>(Kind)));
        }
    }
}

void AVordelArenaHazards::ResetClaws()
{
    ClawsState = Down;
    bEmergeRequested = false;
    for (FVordelArenaClaw& Claw : Claws)
    {
        Claw.bOut = false;
        Claw.bEmergeDone = false;
    }
    UE_LOG(LogVordel, Log, "Arena hazards: the claw arms go back under the sea");
}

int32 AVordelArenaHazards::CountFarClaws() const
{
    return static_cast<int32>(
        std::count_if(Claws.begin(), Claws.end(), [](const FVordelArenaClaw& C) { return C.bFar; }));
}

// ---------------------------------------------------------------------------------------------------
// Requests

EVordelArenaHazard AVordelArenaHazards::KindOfName(FName Hazard)
{
    const std::string& Text = Hazard.ToString();
    if (Hazard.IsNone())
    {
        return EVordelArenaHazard::None;
    }
    if (Str::EqualsIgnoreCase(Text, "ClawSlam") || Str::EqualsIgnoreCase(Text, "HighTideStair") ||
        Str::EqualsIgnoreCase(Text, "CollapsingStair"))
    {
        return EVordelArenaHazard::ClawSlam;
    }
    if (Str::EqualsIgnoreCase(Text, "Wave"))
    {
        return EVordelArenaHazard::Wave;
    }
    if (Str::EqualsIgnoreCase(Text, "ClawBarrage") || Str::EqualsIgnoreCase(Text, "ShellWalks"))
    {
        return EVordelArenaHazard::ClawBarrage;
    }
    if (Str::EqualsIgnoreCase(Text, "TidalDivide"))
    {
        return EVordelArenaHazard::TidalDivide;
    }
    return EVordelArenaHazard::None;
}

const char* AVordelArenaHazards::NameOfKind(EVordelArenaHazard Kind)
{
    switch (Kind)
    {
    case EVordelArenaHazard::ClawSlam:
        return "ClawSlam";
    case EVordelArenaHazard::Wave:
        return "Wave";
    case EVordelArenaHazard::ClawBarrage:
        return "ClawBarrage";
    case EVordelArenaHazard::TidalDivide:
        return "TidalDivide";
    default:
        return "None";
    }
}

bool AVordelArenaHazards::IsHazardRunning(EVordelArenaHazard Kind) const
{
    switch (Kind)
    {
    case EVordelArenaHazard::ClawSlam:
        return bClawSlamRunning;
    case EVordelArenaHazard::Wave:
        return bWaveRunning;
    case EVordelArenaHazard::ClawBarrage:
        return bBarrageRunning;
    case EVordelArenaHazard::TidalDivide:
        return bDivideRunning;
    default:
        return false;
    }
}

bool AVordelArenaHazards::IsAnyHazardActive() const
{
    return bClawSlamRunning || bWaveRunning || bBarrageRunning || bDivideRunning || !PendingHazards.empty() ||
           !ScheduledHazards.empty();
}

bool AVordelArenaHazards::RequestHazard(FName Hazard, UObject* InRequester)
{
    if (!bSetUp)
    {
        return false;
    }
    const EVordelArenaHazard Kind = KindOfName(Hazard);
    if (Kind == EVordelArenaHazard::None)
    {
        UE_LOG(LogVordel, Warning, "Arena hazards: unknown hazard '%s'", *Hazard);
        return false;
    }
    const std::string& Text = Hazard.ToString();
    const bool bStair =
        Str::EqualsIgnoreCase(Text, "HighTideStair") || Str::EqualsIgnoreCase(Text, "CollapsingStair");
    const bool bCollapsing = Str::EqualsIgnoreCase(Text, "CollapsingStair");
    const uint8 KindByte = static_cast<uint8>(Kind);
    if (IsHazardRunning(Kind) ||
        std::find(PendingHazards.begin(), PendingHazards.end(), KindByte) != PendingHazards.end())
    {
        return false;
    }
    if (bStair && (bWaveRunning || bStairPending || !ScheduledHazards.empty() ||
                   std::find(PendingHazards.begin(), PendingHazards.end(),
                             static_cast<uint8>(EVordelArenaHazard::Wave)) != PendingHazards.end()))
    {
        return false;
    }
    // What cannot start is refused now, so the boss plays her fallback instead of waiting on nothing.
    const bool bNeedsClaws = Kind == EVordelArenaHazard::ClawSlam || Kind == EVordelArenaHazard::ClawBarrage;
    if ((bNeedsClaws && CountFarClaws() == 0) ||
        (Kind == EVordelArenaHazard::ClawBarrage && Tuning.ClawBarrage.Strikes < 1))
    {
        UE_LOG(LogVordel, Log, "Arena hazards: %s cannot start here; it is refused", *Hazard);
        return false;
    }
    Requester = InRequester;
    if (Kind == EVordelArenaHazard::TidalDivide)
    {
        return StartHazard(Kind);
    }
    if (Kind == EVordelArenaHazard::ClawSlam)
    {
        bStairPending = bStair;
        bCollapsingStair = bCollapsing;
    }
    if (ClawsState == Out)
    {
        return StartHazard(Kind);
    }
    if (ClawsState == Down)
    {
        BeginEmerge();
    }
    PendingHazards.push_back(KindByte);
    UE_LOG(LogVordel, Log, "Arena hazard %s waits for the claw arms to come out", *Hazard);
    return true;
}

bool AVordelArenaHazards::StartHazard(EVordelArenaHazard Kind)
{
    if (!bClawSlamRunning && !bWaveRunning && !bBarrageRunning && !bDivideRunning)
    {
        Outcomes.clear();
        StrikesReached = 0;
    }
    bool bStarted = false;
    switch (Kind)
    {
    case EVordelArenaHazard::ClawSlam:
        // No arm is built to come down, so the slam (and a stair's wave after it) cannot start.
        bCollapsingStair = false;
        bStairPending = false;
        break;
    case EVordelArenaHazard::Wave:
        bStarted = StartWave();
        break;
    case EVordelArenaHazard::ClawBarrage:
        break;
    case EVordelArenaHazard::TidalDivide:
        bStarted = StartTidalDivide();
        break;
    default:
        return false;
    }
    if (bStarted)
    {
        UE_LOG(LogVordel, Log, "Arena hazard %s started", NameOfKind(Kind));
    }
    return bStarted;
}

// ---------------------------------------------------------------------------------------------------
// The claw strike set, as far as the water needs it

void AVordelArenaHazards::PlanClawStrikes(bool, float, float, float)
{
    // No far claw is out, follows and is free until the arms are built: the plan stays empty.
    ClawStrikes.clear();
    bLifting = false;
}

void AVordelArenaHazards::LiftClaws(float)
{
    bLifting = true;
    for (FVordelClawStrike& Strike : ClawStrikes)
    {
        if (!Strike.bDone && Strike.Claw >= 0 && Strike.Claw < static_cast<int32>(Claws.size()))
        {
            Claws[Strike.Claw].bSolidOn = false;
        }
    }
    PlayCueAt("arena_claw_lift", FVector::ZeroVector);
}

void AVordelArenaHazards::LiftClaw(int32 StrikeIndex, float)
{
    if (StrikeIndex < 0 || StrikeIndex >= static_cast<int32>(ClawStrikes.size()))
    {
        return;
    }
    FVordelClawStrike& Strike = ClawStrikes[StrikeIndex];
    Strike.bDone = true;
    if (Strike.Claw >= 0 && Strike.Claw < static_cast<int32>(Claws.size()))
    {
        Claws[Strike.Claw].Warn = 0.f;
        Claws[Strike.Claw].bSolidOn = false;
    }
    PlayCueAt("arena_claw_lift", FVector(Strike.Target.X, Strike.Target.Y, Strike.Height));
}

void AVordelArenaHazards::EndClawStrikes()
{
    ClawStrikes.clear();
    bLifting = false;
    bAutoLift = false;
    bHoldDown = false;
    bLiftNow = false;
    if (bClawSlamRunning)
    {
        bClawSlamRunning = false;
        UE_LOG(LogVordel, Log, "Arena hazard ClawSlam ended");
    }
}

void AVordelArenaHazards::TickClawStrikeSet(float T)
{
    bool bAnyOpen = false;
    bool bAllLanded = true;
    float Last = 0.f;
    for (const FVordelClawStrike& Strike : ClawStrikes)
    {
        Last = FMath::Max(Last, Strike.StrikeTime);
        if (!Strike.bDone)
        {
            bAnyOpen = true;
            bAllLanded = bAllLanded && Strike.bLanded;
        }
    }
    if (bAnyOpen || bLifting)
    {
        const bool bReady = bLiftNow || !bAutoLift || T >= Last + Tuning.ClawSlam.HoldSeconds;
        if (!bLifting)
        {
            if (bAllLanded && !bHoldDown && bReady)
            {
                LiftClaws(LiftSeconds);
                LiftStartTime = T;
            }
            if (!bLifting)
            {
                return;
            }
        }
        if (T < LiftStartTime + LiftSeconds)
        {
            return;
        }
    }
    EndClawStrikes();
}

// ---------------------------------------------------------------------------------------------------
// The tide

float AVordelArenaHazards::GetWaterAtIndex(int32 Strip) const
{
    if (Strip < 0 || Strip >= static_cast<int32>(WaveStrips.size()))
    {
        return 0.f;
    }
    const float R = GetDeckRadius();
    return WaveDirection *
           (FMath::Max(Now() - WaveStrips[Strip].StartTime, 0.f) * Tuning.Wave.SpeedCmPerSecond - R - 60.f);
}

float AVordelArenaHazards::GetStripTime(int32 Strip) const
{
    return Strip >= 0 && Strip < static_cast<int32>(WaveStrips.size()) ? WaveStrips[Strip].StartTime : 0.f;
}

bool AVordelArenaHazards::StartWave()
{
    if (WaveStrips.size() < 3)
    {
        return false;
    }
    const FVordelArenaWaveTuning& W = Tuning.Wave;
    const float T = Now();
    float Delay = 0.f;
    if (ClawStrikes.empty())
    {
        PlanClawStrikes(false, FMath::Max(W.ClawDownSeconds - 0.5f, 0.3f), 0.25f, 0.7f);
        bAutoLift = false;
        LiftSeconds = W.LiftSeconds;
        Delay = W.ClawDownSeconds;
        if (!ClawStrikes.empty())
        {
            PlayCueAt("arena_claw_rise", FVector(0, -2000, 400));
        }
    }
    else
    {
        if (bLifting)
        {
            bLifting = false;
            int32 K = 0;
            for (FVordelClawStrike& Strike : ClawStrikes)
            {
                if (Strike.bDone)
                {
                    continue;
                }
                Strike.StartTime = T;
                Strike.bFalling = Strike.bLanded = Strike.bBlocked = Strike.bHurts = false;
                Strike.FallSeconds = 0.7f;
                Strike.StrikeTime = T + FMath::Max(W.ClawDownSeconds - 0.5f, 0.3f) + 0.25f * K;
                ++K;
            }
        }
        for (FVordelClawStrike& Strike : ClawStrikes)
        {
            if (!Strike.bDone && !Strike.bLanded)
            {
                Delay = FMath::Max(Delay, Strike.StrikeTime - T + 0.3f);
            }
            Strike.WaveSplashFlags = 0;
        }
    }
    bLiftNow = false;
    bHoldDown = !ClawStrikes.empty();
    bCollapseArmed = bCollapsingStair && !ClawStrikes.empty();
    bCollapsingStair = false;
    bCollapsing = false;
    CollapseEndTime = 0.f;
    CollapsedCount = 0;
    FloodTarget = 0.f;
    FloodRate = 60.f;
    WaveDirection = 1.f;
    const AActor* From = Cast<AActor>(Requester.Get());
    const AVordelPlayerCharacter* Player = GetPlayer();
    if (From && Player && From->GetActorLocation().X > Player->GetActorLocation().X)
    {
        WaveDirection = -1.f;
    }
    for (int32 I = 0; I < static_cast<int32>(WaveStrips.size()); ++I)
    {
        FVordelWaveStrip& Strip = WaveStrips[I];
        const float Extra =
            I < static_cast<int32>(W.StripDelaysSeconds.size()) ? W.StripDelaysSeconds[I] : 1.1f * I;
        Strip.StartTime = T + Delay + W.WarnSeconds + Extra;
        Strip.bHitDone = Strip.bRiseCued = Strip.bCrashed = Strip.bPassed = false;
        Strip.ClawSplashBits = 0;
    }
    WaveStartTime = T;
    bWavePassed = false;
    bWaveRunning = true;
    return true;
}

void AVordelArenaHazards::PlaceFloorBox(float CentreX, float CentreY, float LengthX, float LengthY,
                                        const FLinearColor& Color)
{
    if (!Shapes)
    {
        return;
    }
    Shapes->PlacePart(Shapes->AcquirePart(0, 0, nullptr), FVector(CentreX, CentreY, 4), FQuat::Identity,
                      FVector(LengthX * 0.01, LengthY * 0.01, 0.06), Color);
}

void AVordelArenaHazards::TickWave(float T)
{
    const FVordelArenaWaveTuning& W = Tuning.Wave;
    const float R = GetDeckRadius();
    const float Dir = WaveDirection;
    const float Lead = FMath::Clamp(W.WarnSeconds, 0.3f, 1.6f);
    const float Crest = FMath::Max(W.CrestHeightCm, 50.f);
    const float Blend = GetPlayerBlend();
    const float Speed = W.SpeedCmPerSecond;
    AVordelPlayerCharacter* Player = GetPlayer();
    float Latest = 0.f;
    bool bAnyCrashed = false;
    bool bAnyVisible = false;

    for (int32 I = 0; I < static_cast<int32>(WaveStrips.size()) && I < 3; ++I)
    {
        FVordelWaveStrip& Strip = WaveStrips[I];
        Latest = FMath::Max(Latest, Strip.StartTime);
        bAnyCrashed = bAnyCrashed || Strip.bCrashed;
        const float Front = GetWaterAtIndex(I);
        const float Along = Dir * Front;
        const float P1 = FMath::Clamp((T - (Strip.StartTime - Lead)) / Lead, 0.f, 1.f);
        const float P2 = FMath::Clamp((Along - R) * 0.2f / Crest, 0.f, 1.f);
        const float Intensity = (1.f - P2) * P1 * P1 * (3.f - 2.f * P1);
        bAnyVisible = bAnyVisible || Intensity > 0.01f;
        WaveFronts[I] = FLinearColor(Strip.StartTime, Crest, Strip.CentreY, Strip.HalfWidth);

        // The sprays ride the front; in the side view only the near part of a strip is sprayed.
        const float Y0 = Strip.CentreY - Strip.HalfWidth;
        const float Y1 = FMath::Min(Strip.CentreY + Strip.HalfWidth, (2.f * R + 40.f) * Blend - 40.f);
        const float Width = Y1 - Y0;
        const bool bSprays = Intensity > 0.25f && Width > 60.f;
        const float BaseX = Front - Dir * (0.25f * Crest + 40.f);
        const float MidY = (Y0 + Y1) * 0.5f;
        struct FSprayPlace
        {
            UStaticMeshComponent* Mesh;
            UMaterialInstanceDynamic* Material;
            float X, Z, ExtentX, ExtentZ, Wind, Burst, Count;
        };
        const bool bCr = Strip.bCrashed;
        const FSprayPlace Sprays[3] = {
            {Strip.SprayA.Get(), Strip.SprayAMaterial.Get(), BaseX + Dir * 0.05f * Crest,
             0.95f * Crest * Intensity, 300.f, 70.f, Speed * Dir * (bCr ? -0.4f : -0.04f), 0.14f * Intensity,
             bCr ? 0.7f : 0.3f},
            {Strip.SprayB.Get(), Strip.SprayBMaterial.Get(), BaseX + Dir * 0.1f * Crest,
             0.9f * Crest * Intensity, 240.f, 80.f, Speed * Dir * (bCr ? 0.18f : 0.f), Intensity,
             bCr ? 0.9f : 0.3f},
            {Strip.SprayC.Get(), Strip.SprayCMaterial.Get(), BaseX + Dir * 60.f, 40.f * Intensity, 260.f,
             50.f, Dir * (bCr ? 160.f : 0.f), Intensity, bCr ? 1.f : 0.2f}};
        for (const FSprayPlace& Spray : Sprays)
        {
            SetShown(Spray.Mesh, bSprays);
            if (!bSprays || !Spray.Mesh)
            {
                continue;
            }
            Spray.Mesh->SetRelativeLocation(FVector(Spray.X, MidY, Spray.Z));
            SetVector(Spray.Material, "Extent", FLinearColor(Spray.ExtentX, Width, Spray.ExtentZ, 1));
            SetVector(Spray.Material, "Wind", FLinearColor(Spray.Wind, 0, 0, 1));
            SetScalar(Spray.Material, "Burst", Spray.Burst);
            SetScalar(Spray.Material, "Count", Spray.Count);
        }

        // Red bands on the deck the front is about to cross.
        if (Intensity > 0.01f && Along < R)
        {
            const float Ymax = FMath::Min(Strip.CentreY + Strip.HalfWidth, (2.f * R - 170.f) * Blend + 170.f);
            if (Y0 < Ymax)
            {
                const float Piece = (Ymax - Y0) / 5.f;
                const float Opacity =
                    (0.7f + 0.3f * std::sin(11.f * T)) * (0.14f - 0.09f * Blend) * Intensity;
                for (int32 K = 0; K < 5; ++K)
                {
                    const float A = Y0 + Piece * K;
                    const float B = A + Piece;
                    const float M = NearestToMiddle(A, B);
                    const float C = std::sqrt(FMath::Max((R - 30.f) * (R - 30.f) - M * M, 0.f));
                    const float X0 = FMath::Clamp(Along, -C, C);
                    const float X1 = FMath::Clamp(Along + 1300.f - 700.f * Blend, -C, C);
                    if (X1 - X0 > 40.f && B - A > 20.f)
                    {
                        PlaceFloorBox(Dir * (X0 + X1) * 0.5f, (A + B) * 0.5f, X1 - X0, B - A,
                                      FLinearColor(WarningRed.R, WarningRed.G, WarningRed.B, Opacity));
                    }
                }
            }
        }

        if (T >= Strip.StartTime - Lead && !Strip.bRiseCued)
        {
            Strip.bRiseCued = true;
            if (I == 0)
            {
                PlayCueAt("arena_wave_rise", FVector(-R * Dir, 0, 200));
            }
        }
        if (T >= Strip.StartTime && !Strip.bCrashed)
        {
            Strip.bCrashed = true;
            PlayCueAt("arena_wave_crash", FVector(-0.8f * R * Dir, Strip.CentreY, 200));
            SpawnSplash(FVector((220.f - R) * Dir, FMath::Clamp(Strip.CentreY, -1500.f, 1500.f), 90), 2.2f,
                        false);
        }
        if (Along >= R - 160.f && !Strip.bPassed)
        {
            Strip.bPassed = true;
            PlayCueAt("world_wave_crash", FVector(R * Dir, Strip.CentreY, 100));
            SpawnSplash(FVector((R - 200.f) * Dir, FMath::Clamp(Strip.CentreY, -1500.f, 1500.f), 120), 2.6f,
                        false);
        }
        if (Strip.bCrashed && Along < R && Director)
        {
            float F = 0.f;
            if (Along >= -0.7f * R)
            {
                const float U = (Along + 0.7f * R) / (1.7f * R);
                F = (2.4f - 1.6f * U) * U * U;
            }
            Director->FloorWet = FMath::Max(Director->FloorWet, F);
        }
        if (I == 1 && Strip.bCrashed)
        {
            for (int32 N = 1; N <= 15; N += 2)
            {
                if (Strip.ClawSplashBits & (1u << N))
                {
                    continue;
                }
                const float Angle = FMath::DegreesToRadians(190.f + 10.f * N);
                const float X = (R - 90.f) * std::cos(Angle);
                const float Y = (R - 90.f) * std::sin(Angle);
                if ((Front - X) * Dir >= 0.f)
                {
                    Strip.ClawSplashBits |= 1u << N;
                    SpawnSplash(FVector(X, Y, 240), 1.25f, false);
                }
            }
        }
        for (FVordelClawStrike& Strike : ClawStrikes)
        {
            if (!Strike.bLanded || Strike.bDone || (Strike.WaveSplashFlags & (1u << I)))
            {
                continue;
            }
            FVector2D Point = Strike.Target;
            bool bHasPoint = I == 0;
            if (I != 0 && Strike.Claw >= 0 && Strike.Claw < static_cast<int32>(Claws.size()))
            {
                const FVector& Base = Claws[Strike.Claw].Base;
                const double DY = Strike.Tip.Y - Base.Y;
                if (std::fabs(DY) > 1.0)
                {
                    const double U = (Strip.CentreY - Base.Y) / DY;
                    const FVector2D Cross(Base.X + (Strike.Tip.X - Base.X) * U, Strip.CentreY);
                    if (U > 0.0 && U < 1.0 && Cross.Size() <= R - 150.f)
                    {
                        Point = Cross;
                        bHasPoint = true;
                    }
                }
            }
            if (!bHasPoint)
            {
                Strike.WaveSplashFlags |= static_cast<uint8>(1u << I);
                continue;
            }
            if (T >= Strip.StartTime && (Front - Point.X) * Dir >= 0.f)
            {
                Strike.WaveSplashFlags |= static_cast<uint8>(1u << I);
                SpawnSplash(FVector(Point.X, Point.Y, Strike.Height + 60.f), 1.5f, false);
            }
        }

        // The blow, once per strip.
        if (!Strip.bHitDone && Player && !Player->IsHealthDown() && T >= Strip.StartTime)
        {
            const FVector P = Player->GetActorLocation();
            const float D = (Front - static_cast<float>(P.X)) * Dir;
            if (std::fabs(P.Y - Strip.CentreY) > Strip.HalfWidth || D < 0.f || D > W.ThicknessCm)
            {
                if (D > W.ThicknessCm + 200.f)
                {
                    Strip.bHitDone = true;
                }
            }
            else
            {
                Strip.bHitDone = true;
                if (P.Z - 88.0 >= W.HeightCm)
                {
                    ReportDodge(W.Strike, W.WarnSeconds);
                }
                else
                {
                    const size_t Before = Outcomes.size();
                    DeliverStrike(W.Strike, W.WarnSeconds);
                    if (Outcomes.size() > Before &&
                        Outcomes.back() == static_cast<uint8>(EDefenseOutcome::Hit))
                    {
                        Player->LaunchCharacter(FVector(620.f * Dir, 0, 260), true, true);
                    }
                    SpawnSplash(P + FVector(0, 0, 20), 1.2f, false);
                }
            }
        }
    }

    if (bAnyCrashed && !bWavePassed)
    {
        FloodTarget = bCollapseArmed ? W.HeightCm : 18.f;
        FloodRate = bCollapseArmed ? 320.f : 60.f;
    }
    if (!bWavePassed && T >= (2.f * R + 120.f) / FMath::Max(W.SpeedCmPerSecond, 1.f) + Latest + 0.3f)
    {
        bWavePassed = true;
        const int32 Lying = static_cast<int32>(std::count_if(ClawStrikes.begin(), ClawStrikes.end(),
                                                             [](const FVordelClawStrike& S)
                                                             { return S.bLanded && !S.bDone; }));
        if (!bCollapseArmed || Lying == 0)
        {
            bHoldDown = false;
            bLiftNow = true;
            FloodTarget = 0.f;
            FloodRate = 6.f;
            PlayCueAt("arena_wave_recede", FVector(R * Dir, 0, 100));
        }
        else
        {
            CollapseStartTime = NextFloodHurtTime = LastDryTime = T;
            bCollapsing = true;
            CollapseEndTime = 0.f;
            CollapsedCount = 0;
        }
    }

    if (bCollapsing)
    {
        const float Step = FMath::Max(W.CollapseStepSeconds, 0.3f);
        int32 Lowest = -1;
        int32 Remaining = 0;
        for (int32 K = 0; K < static_cast<int32>(ClawStrikes.size()); ++K)
        {
            const FVordelClawStrike& S = ClawStrikes[K];
            if (S.bLanded && !S.bDone)
            {
                ++Remaining;
                if (Lowest < 0 || S.Height < ClawStrikes[Lowest].Height)
                {
                    Lowest = K;
                }
            }
        }
        if (Remaining < 2)
        {
            if (CollapseEndTime <= 0.f)
            {
                CollapseEndTime = T + Step;
            }
        }
        else
        {
            const float Due = CollapseStartTime + (CollapsedCount + 1) * Step;
            const int32 ClawIndex = ClawStrikes[Lowest].Claw;
            if (ClawIndex >= 0 && ClawIndex < static_cast<int32>(Claws.size()))
            {
                Claws[ClawIndex].Warn = FMath::Clamp(1.f - (Due - T) / 0.9f, 0.f, 1.f);
            }
            if (T >= Due)
            {
                LiftClaw(Lowest, 0.9f);
                ++CollapsedCount;
            }
        }
        const FVector P = Player ? Player->GetActorLocation() : FVector::ZeroVector;
        const bool bDry =
            !Player || Player->IsHealthDown() || P.Z - 88.0 >= FloodLevel - 10.f || P.Size2D() >= R;
        if (bDry)
        {
            LastDryTime = T;
        }
        else if (T - LastDryTime >= 0.35f && T >= NextFloodHurtTime)
        {
            NextFloodHurtTime = T + FMath::Max(W.FloodHurtSeconds, 0.2f);
            DeliverStrike(W.Strike, 0.35f);
            SpawnSplash(P + FVector(0, 0, 20), 1.f, false);
        }
        if (CollapseEndTime > 0.f && T >= CollapseEndTime)
        {
            bCollapsing = false;
            bHoldDown = false;
            bLiftNow = true;
            FloodTarget = 0.f;
            FloodRate = FMath::Max(W.HeightCm, 20.f) / FMath::Max(W.FloodDrainSeconds, 0.2f);
            PlayCueAt("arena_wave_recede", FVector(R * Dir, 0, 100));
        }
    }

    if (bWavePassed && !bCollapsing && !bAnyVisible && ClawStrikes.empty())
    {
        EndWave();
    }
}

void AVordelArenaHazards::EndWave()
{
    bWaveRunning = false;
    bHoldDown = false;
    bCollapseArmed = false;
    bCollapsing = false;
    FloodTarget = 0.f;
    for (FLinearColor& Front : WaveFronts)
    {
        Front.G = 0.f;
    }
    HideWaveSprays();
    UE_LOG(LogVordel, Log, "Arena hazard Wave ended: %d strikes reached the player", StrikesReached);
}

void AVordelArenaHazards::HideWaveSprays()
{
    for (FVordelWaveStrip& Strip : WaveStrips)
    {
        SetShown(Strip.SprayA.Get(), false);
        SetShown(Strip.SprayB.Get(), false);
        SetShown(Strip.SprayC.Get(), false);
    }
}

// ---------------------------------------------------------------------------------------------------
// The tidal divide

bool AVordelArenaHazards::StartTidalDivide()
{
    const FVordelArenaDivideTuning& D = Tuning.TidalDivide;
    if (D.Rounds < 1 || !WaterSheetMesh)
    {
        return false;
    }
    DivideRounds.clear();
    float T = Now();
    for (int32 I = 0; I < D.Rounds; ++I)
    {
        FVordelDivideRound Round;
        Round.Start = T;
        Round.RiseStart = Round.Start + FMath::Max(D.WarnSeconds, 0.1f);
        Round.FallStart = Round.RiseStart + FMath::Max(D.RiseSeconds, 0.05f) + D.HoldSeconds;
        Round.End = Round.FallStart + FMath::Max(D.FallSeconds, 0.05f);
        T = Round.End + D.RestSeconds;
        DivideRounds.push_back(Round);
    }
    DivideRound = -1;
    DivideShape = FLinearColor(0, D.ChannelHalfWidthCm, 0, FMath::Max(D.WallCm, 10.f));
    DivideTimes = FLinearColor(1e9f, 0.3f, 1e9f, 0.6f);
    DivideStartTime = Now();
    bDivideRunning = true;
    return true;
}

float AVordelArenaHazards::GetDivideWaterHeight() const
{
    const float T = Now();
    const float Rise = FMath::Clamp((T - DivideTimes.R) / FMath::Max(DivideTimes.G, 0.01f), 0.f, 1.f);
    const float Fall = FMath::Clamp((T - DivideTimes.B) / FMath::Max(DivideTimes.A, 0.01f), 0.f, 1.f);
    return DivideShape.B * (1.f - (1.f - Rise) * (1.f - Rise) * (1.f - Rise)) * (1.f - Smooth(Fall));
}

float AVordelArenaHazards::ChooseDivideChannel(int32 Round)
{
    const FVordelArenaDivideTuning& D = Tuning.TidalDivide;
    const float R = GetDeckRadius();
    const float HW = D.ChannelHalfWidthCm;
    const float L = R - 450.f;
    const AVordelPlayerCharacter* Player = GetPlayer();
    const float P = Player ? static_cast<float>(Player->GetActorLocation().X) : 0.f;
    float S = P > 0.f ? -1.f : 1.f;
    const float Dist = D.ChannelDistanceCm;
    const AVordelBoss* Boss = FindBoss();
    const float Bx = Boss ? static_cast<float>(Boss->GetActorLocation().X) : 0.f;
    if (Boss && std::fabs(Bx - P) <= 1200.f)
    {
        S = P >= Bx ? 1.f : -1.f;
    }
    if (Round > 0)
    {
        S = -DivideSide;
    }
    auto ClearOfBoss = [&](float X)
    {
        if (Boss && std::fabs(X - Bx) < HW + 260.f)
        {
            X = FMath::Clamp(X >= Bx ? Bx + (HW + 260.f) : Bx - (HW + 260.f), -L, L);
        }
        return X;
    };
    float X = FMath::Clamp(P + Dist * S, -L, L);
    if (std::fabs(X - P) < Dist * 0.5f)
    {
        S = -S;
        X = FMath::Clamp(P + Dist * S, -L, L);
    }
    X = ClearOfBoss(X);

    struct FCandidate
    {
        float X;
        float Top;
    };
    std::vector<FCandidate> Candidates;
    for (const FVordelClawStrike& Strike : ClawStrikes)
    {
        if (Strike.bDone || Strike.bBlocked || Strike.bThrownBack)
        {
            continue;
        }
        const float Top =
            Strike.bLanded ? GetClawHeightAt(FVector(Strike.Target.X, Strike.Target.Y, 0)) : Strike.TopHeight;
        Candidates.push_back({static_cast<float>(Strike.Target.X), Top});
    }
    if (bWaveRunning && !bWavePassed && !Candidates.empty())
    {
        const FVordelArenaWaveTuning& W = Tuning.Wave;
        const FCandidate* Best = nullptr;
        float BestCost = 0.f;
        for (const FCandidate& C : Candidates)
        {
            if (C.Top < W.HeightCm + 20.f)
            {
                continue;
            }
            float Cost = std::fabs(C.X - X);
            if (Round > 0 && std::fabs(C.X - DivideShape.R) < 60.f)
            {
                Cost += 100000.f;
            }
            if (!Best || Cost < BestCost)
            {
                Best = &C;
                BestCost = Cost;
            }
        }
        if (Best)
        {
            DivideSide = Best->X < P ? -1.f : 1.f;
            return Best->X;
        }
    }
    auto IsBlocked = [&](float At)
    {
        for (const FCandidate& C : Candidates)
        {
            const bool bSameSide = (C.X - P) * (At - P) > 0.f;
            if (std::fabs(C.X - P) > 150.f && bSameSide && std::fabs(C.X - P) < std::fabs(At - P) + 130.f)
            {
                return true;
            }
        }
        return false;
    };
    if (IsBlocked(X))
    {
        const float X2 = ClearOfBoss(FMath::Clamp(P - Dist * S, -L, L));
        if (std::fabs(X2 - P) <= Dist * 0.5f || IsBlocked(X2))
        {
            X = FMath::Clamp(P, -L, L);
        }
        else
        {
            X = X2;
            S = -S;
        }
    }
    DivideSide = S;
    return X;
}

void AVordelArenaHazards::TickDivide(float T)
{
    const FVordelArenaDivideTuning& D = Tuning.TidalDivide;
    const float R = GetDeckRadius();
    const float HW = D.ChannelHalfWidthCm;
    const float Wall = FMath::Max(D.WallCm, 10.f);
    const float Blend = GetPlayerBlend();
    AVordelPlayerCharacter* Player = GetPlayer();
    bool bAllDone = true;
    for (int32 Index = 0; Index < static_cast<int32>(DivideRounds.size()); ++Index)
    {
        FVordelDivideRound& Round = DivideRounds[Index];
        if (T < Round.Start)
        {
            bAllDone = false;
            continue;
        }
        if (T < Round.End)
        {
            bAllDone = false;
            if (!Round.bWarned)
            {
                Round.bWarned = true;
                Round.ChannelX = ChooseDivideChannel(Index);
                DivideRound = Index;
                DivideShape = FLinearColor(Round.ChannelX, HW, D.LevelCm, Wall);
                DivideTimes = FLinearColor(Round.RiseStart, FMath::Max(D.RiseSeconds, 0.05f), Round.FallStart,
                                           FMath::Max(Round.End - Round.FallStart, 0.01f));
                PlayCueAt("arena_wave_rise", FVector(Round.ChannelX, 0, 100));
            }
            if (T < Round.RiseStart)
            {
                const float P = (T - Round.Start) / FMath::Max(Round.RiseStart - Round.Start, 0.01f);
                const float S = std::sin(11.f * T);
                const float Alpha =
                    (1.f - 0.5f * Blend) * (0.021f * S + 0.033f * P * S + 0.077f * P + 0.049f);
                const float Top = (R - 170.f) * Blend + 170.f;
                const float Piece = (Top + R) / 5.f;
                for (int32 K = 0; K < 5; ++K)
                {
                    const float A = -R + Piece * K;
                    const float B = A + Piece;
                    const float M = NearestToMiddle(A, B);
                    const float C = std::sqrt(FMath::Max((R - 30.f) * (R - 30.f) - M * M, 0.f));
                    const float Bands[2][2] = {{-C, FMath::Min(Round.ChannelX - HW, C)},
                                               {FMath::Max(Round.ChannelX + HW, -C), C}};
                    for (const auto& Band : Bands)
                    {
                        if (Band[1] - Band[0] > 40.f)
                        {
                            PlaceFloorBox((Band[0] + Band[1]) * 0.5f, (A + B) * 0.5f, Band[1] - Band[0],
                                          B - A,
                                          FLinearColor(WarningRed.R, WarningRed.G, WarningRed.B, Alpha));
                        }
                    }
                    const float L0 = FMath::Max(Round.ChannelX - HW, -C);
                    const float L1 = FMath::Min(Round.ChannelX + HW, C);
                    if (L1 - L0 > 40.f)
                    {
                        PlaceFloorBox((L0 + L1) * 0.5f, (A + B) * 0.5f, L1 - L0, B - A,
                                      FLinearColor(0.55f, 0.85f, 1.f, 0.05f + 0.07f * P));
                    }
                }
                continue;
            }
            if (!Round.bRisen)
            {
                Round.bRisen = true;
                PlayCueAt("arena_wave_crash", FVector(Round.ChannelX, 0, 200));
                for (const float Side : {-1.f, 1.f})
                {
                    SpawnSplash(FVector((HW + Wall) * Side + Round.ChannelX, -80, 140), 2.f, false);
                    SpawnSplash(FVector((HW + Wall + 500.f) * Side + Round.ChannelX, -160, 200), 2.4f, false);
                }
            }
            if (!Round.bFalling && T >= Round.FallStart)
            {
                Round.bFalling = true;
                PlayCueAt("arena_wave_recede", FVector(Round.ChannelX, 0, 100));
            }
            const float H = GetDivideWaterHeight();
            if (!Round.bStruck && Player && !Player->IsHealthDown() && T >= Round.NextStrikeTime)
            {
                const FVector P = Player->GetActorLocation();
                const bool bCaught =
                    std::fabs(P.X - Round.ChannelX) > HW + Wall * 0.5f && P.Size2D() <= R && P.Z - 58.0 < H;
                if (bCaught)
                {
                    const size_t Before = Outcomes.size();
                    DeliverStrike(D.Strike, D.WarnSeconds);
                    const bool bNew = Outcomes.size() > Before;
                    if (bNew && Outcomes.back() == static_cast<uint8>(EDefenseOutcome::Evaded))
                    {
                        Round.NextStrikeTime = T + 0.45f;
                    }
                    else
                    {
                        Round.bStruck = true;
                        if (bNew && Outcomes.back() == static_cast<uint8>(EDefenseOutcome::Hit))
                        {
                            Player->LaunchCharacter(FVector(Round.ChannelX > P.X ? 380.f : -380.f, 0, 300),
                                                    true, true);
                        }
                        SpawnSplash(P + FVector(0, 0, 20), 1.2f, false);
                    }
                }
            }
            if (Director && H > 20.f)
            {
                Director->FloorWet = FMath::Max(Director->FloorWet, 0.8f);
            }
            const bool bSpraying = H > D.LevelCm * 0.35f;
            if (!bWaveRunning && WaveStrips.size() >= 2)
            {
                const float Top = (R + 40.f) * Blend - 40.f;
                const float MidY = (Top - R) * 0.5f;
                const float Sides[2][2] = {{-R, Round.ChannelX - HW - Wall}, {Round.ChannelX + HW + Wall, R}};
                for (int32 Side = 0; Side < 2; ++Side)
                {
                    FVordelWaveStrip& Strip = WaveStrips[Side];
                    const float Len = FMath::Max(Sides[Side][1] - Sides[Side][0], 0.f);
                    const bool bShow = bSpraying && Len > 200.f;
                    SetShown(Strip.SprayA.Get(), bShow);
                    SetShown(Strip.SprayB.Get(), bShow);
                    SetShown(Strip.SprayC.Get(), false);
                    if (!bShow)
                    {
                        continue;
                    }
                    const float CentreX = (Sides[Side][0] + Sides[Side][1]) * 0.5f;
                    const FLinearColor Extent(Len, Top + R, 60, 1);
                    const FLinearColor Wind(Side == 0 ? -90.f : 90.f, 0, 0, 1);
                    if (Strip.SprayA)
                    {
                        Strip.SprayA->SetRelativeLocation(FVector(CentreX, MidY, H + 20.f));
                    }
                    if (Strip.SprayB)
                    {
                        Strip.SprayB->SetRelativeLocation(FVector(CentreX, MidY, H - 10.f));
                    }
                    SetVector(Strip.SprayAMaterial.Get(), "Extent", Extent);
                    SetVector(Strip.SprayAMaterial.Get(), "Wind", Wind);
                    SetScalar(Strip.SprayAMaterial.Get(), "Burst", 0.22f);
                    SetScalar(Strip.SprayAMaterial.Get(), "Count", 0.7f);
                    SetVector(Strip.SprayBMaterial.Get(), "Extent", Extent);
                    SetVector(Strip.SprayBMaterial.Get(), "Wind", Wind);
                    SetScalar(Strip.SprayBMaterial.Get(), "Burst", 1.f);
                    SetScalar(Strip.SprayBMaterial.Get(), "Count", 0.8f);
                }
            }
            if (bSpraying && T >= NextDivideSprayTime)
            {
                NextDivideSprayTime = T + 0.28f;
                const float YLo = (700.f - 0.8f * R) * Blend - 700.f;
                const float YHi = ((0.8f * R - 700.f) * Blend + 760.f) * Blend - 60.f;
                for (const float Side : {-1.f, 1.f})
                {
                    SpawnSplash(FVector((Wall * 0.5f + HW) * Side + Round.ChannelX,
                                        DivideRandom.FRandRange(YLo, YHi), 60),
                                1.5f, false);
                }
            }
            continue;
        }
        if (!Round.bStruck && Round.bWarned)
        {
            Round.bStruck = true;
            ReportDodge(D.Strike, D.WarnSeconds);
        }
    }
    if (bAllDone)
    {
        bDivideRunning = false;
        DivideShape.B = 0.f;
        if (!bWaveRunning)
        {
            HideWaveSprays();
        }
        UE_LOG(LogVordel, Log, "Arena hazard TidalDivide ended: %d strikes reached the player",
               StrikesReached);
    }
}

// ---------------------------------------------------------------------------------------------------
// The water surface and splashes

UStaticMeshComponent* AVordelArenaHazards::MakeWaterMesh(UStaticMesh* Mesh,
                                                         UMaterialInstanceDynamic* Material)
{
    auto* Component = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass());
    Component->SetMobility(EComponentMobility::Movable);
    Component->SetupAttachment(GetRootComponent());
    Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    if (Mesh)
    {
        Component->SetStaticMesh(Mesh);
    }
    Component->SetCastShadow(false);
    if (Mesh && Material)
    {
        Component->SetMaterial(0, Material);
    }
    Component->SetVisibility(false);
    AddInstanceComponent(Component);
    Component->RegisterComponent();
    WaveMeshes.push_back(Component);
    return Component;
}

UMaterialInstanceDynamic* AVordelArenaHazards::MakeSprayMaterial(bool bBright, const FLinearColor& Cells,
                                                                 const FVector& Vel, const FVector2D& Size,
                                                                 float Life, float Fade)
{
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, SprayMaterialPath);
    if (!Base)
    {
        return nullptr;
    }
    UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Base, this);
    Material->SetVectorParameterValue("Cells", Cells);
    Material->SetVectorParameterValue("Vel", FLinearColor(Vel.X, Vel.Y, Vel.Z, 1));
    Material->SetVectorParameterValue("Size", FLinearColor(Size.X, Size.Y, 0, 1));
    Material->SetVectorParameterValue("Color", bBright ? FLinearColor(2.5f, 2.65f, 3.3f, 1)
                                                       : FLinearColor(0.8f, 0.86f, 1.2f, 1));
    Material->SetVectorParameterValue("Crisp",
                                      bBright ? FLinearColor(0.3f, 5, 0, 1) : FLinearColor(0, 1, 0, 1));
    Material->SetScalarParameterValue("Life", Life);
    Material->SetScalarParameterValue("Fade", Fade);
    Material->SetScalarParameterValue("Burst", 0.f);
    WaveMaterials.push_back(Material);
    if (bBright)
    {
        BrightSprayMaterials.push_back(Material);
    }
    return Material;
}

void AVordelArenaHazards::BuildWater()
{
    UStaticMesh* Sheet = LoadObject<UStaticMesh>(nullptr, WaterSheetPath);
    UStaticMesh* Strip = LoadObject<UStaticMesh>(nullptr, WaterStripPath);
    UMaterialInterface* Water = LoadObject<UMaterialInterface>(nullptr, WaterMaterialPath);
    UStaticMesh* Particles = LoadObject<UStaticMesh>(nullptr, ParticlesPath);
    UMaterialInterface* Spray = LoadObject<UMaterialInterface>(nullptr, SprayMaterialPath);
    if (!Sheet || !Strip || !Water || !Particles || !Spray)
    {
        UE_LOG(LogVordel, Warning, "Arena hazards: a water asset is missing; the water will not be drawn");
    }
    const float R = GetDeckRadius();
    auto MakeWaterMaterial = [&]() -> UMaterialInstanceDynamic*
    {
        if (!Water)
        {
            return nullptr;
        }
        UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Water, this);
        Material->SetScalarParameterValue("DeckRadius", R + 12.f);
        Material->SetVectorParameterValue("FoamColor", FLinearColor(0.62f, 0.66f, 0.85f, 1));
        WaveMaterials.push_back(Material);
        return Material;
    };
    WaterSheetMaterial = MakeWaterMaterial();
    WaterSheetMesh = MakeWaterMesh(Sheet, WaterSheetMaterial.Get());
    SideWaterMaterial = MakeWaterMaterial();
    SideWaterMesh = MakeWaterMesh(Strip, SideWaterMaterial.Get());

    auto MakeSpray = [&](UMaterialInstanceDynamic* Material, float SortPriority)
    {
        UStaticMeshComponent* Component = MakeWaterMesh(Particles, Material);
        Component->TranslucencySortPriority = SortPriority;
        return Component;
    };
    const float Inner = 0.33f * R;
    const float Outer = (R + 40.f - Inner) * 0.5f;
    const float Centres[3] = {0.f, -(Inner + Outer), Inner + Outer};
    const float Halves[3] = {Inner, Outer, Outer};
    for (int32 I = 0; I < 3; ++I)
    {
        FVordelWaveStrip Record;
        Record.CentreY = Centres[I];
        Record.HalfWidth = Halves[I];
        Record.SprayAMaterial = MakeSprayMaterial(false, FLinearColor(0, 8, 0, 1), FVector(170, 320, 420),
                                                  FVector2D(130, 360), 1.4f, 1.6f);
        Record.SprayA = MakeSpray(Record.SprayAMaterial.Get(), 3.f);
        Record.SprayBMaterial = MakeSprayMaterial(true, FLinearColor(12, 4, 0, 1), FVector(200, 520, 1400),
                                                  FVector2D(70, 130), 0.9f, 1.3f);
        Record.SprayB = MakeSpray(Record.SprayBMaterial.Get(), 3.f);
        Record.SprayCMaterial = MakeSprayMaterial(true, FLinearColor(8, 4, 0, 1), FVector(120, 230, 700),
                                                  FVector2D(60, 130), 0.8f, 1.2f);
        Record.SprayC = MakeSpray(Record.SprayCMaterial.Get(), 3.f);
        WaveStrips.push_back(Record);
    }
    for (int32 I = 0; I < 14; ++I)
    {
        FVordelSplash Splash;
        Splash.SprayAMaterial = MakeSprayMaterial(true, FLinearColor(8, 4, 0, 1), FVector(200, 420, 1300),
                                                  FVector2D(50, 120), 1.1f, 1.1f);
        Splash.SprayA = MakeSpray(Splash.SprayAMaterial.Get(), 3.f);
        Splash.SprayBMaterial = MakeSprayMaterial(true, FLinearColor(12, 4, 0, 1), FVector(300, 700, 1700),
                                                  FVector2D(60, 120), 0.95f, 1.0f);
        Splash.SprayB = MakeSpray(Splash.SprayBMaterial.Get(), 3.f);
        Splashes.push_back(Splash);
    }
}

void AVordelArenaHazards::TickWaterSurface(float Dt)
{
    const float Blend = GetPlayerBlend();
    if (std::fabs(Blend - SprayBlend) > 0.02f)
    {
        SprayBlend = Blend;
        BrightSprayColor = FLinearColor(2.5f - 1.5f * Blend, 2.65f - 1.575f * Blend, 3.3f - 1.8f * Blend,
                                        1.f + 0.25f * Blend);
        for (const TObjectPtr<UMaterialInstanceDynamic>& Material : BrightSprayMaterials)
        {
            SetVector(Material.Get(), "Crisp", FLinearColor(0.3f - 0.18f * Blend, 5.f - 3.f * Blend, 0, 1));
            SetVector(Material.Get(), "Color", BrightSprayColor);
        }
    }
    const float Diff = FloodTarget - FloodLevel;
    if (Diff * Diff >= 1e-8f)
    {
        const float Step = Dt * FloodRate;
        FloodLevel += FMath::Clamp(Diff, -Step, Step);
    }
    else
    {
        FloodLevel = FloodTarget;
    }
    bool bShown = FloodLevel > 0.3f || DivideShape.B > 0.5f;
    for (const FLinearColor& Front : WaveFronts)
    {
        bShown = bShown || Front.G > 0.5f;
    }
    bWaterShown = bShown && WaterSheetMesh;
    SetShown(WaterSheetMesh.Get(), bShown);
    const bool bSide = bShown && Blend < 0.5f;
    SetShown(SideWaterMesh.Get(), bSide);
    if (!bShown || !WaterSheetMesh)
    {
        return;
    }
    const float R = GetDeckRadius();
    const float Near = -60.f - R;
    const float Far = (R + 100.f) * Blend - 40.f;
    WaterSheetMesh->SetRelativeLocation(FVector(0, (Near + Far) * 0.5f, 0));
    WaterSheetMesh->SetRelativeScale3D(FVector(0.02f * R + 2.f, (Far - Near) * 0.01f, 1));
    if (bSide && SideWaterMesh)
    {
        SideWaterMesh->SetRelativeLocation(FVector(0, 32.5, 0));
        SideWaterMesh->SetRelativeScale3D(FVector(0.02f * R + 2.f, 1.45, 1));
    }
    const FVordelArenaWaveTuning& W = Tuning.Wave;
    const float Lead = FMath::Clamp(W.WarnSeconds, 0.3f, 1.6f);
    auto Feed = [&](UMaterialInstanceDynamic* Material, float ShapeX)
    {
        SetScalar(Material, "Dir", WaveDirection);
        SetVector(Material, "Front0", WaveFronts[0]);
        SetVector(Material, "Front1", WaveFronts[1]);
        SetVector(Material, "Front2", WaveFronts[2]);
        SetVector(Material, "Travel", FLinearColor(W.SpeedCmPerSecond, Lead, R, 5));
        SetVector(Material, "Divide", DivideShape);
        SetVector(Material, "DivideTimes", DivideTimes);
        SetVector(Material, "Shape", FLinearColor(ShapeX, FloodLevel, 0.25f, 0));
        SetVector(Material, "DeepColor",
                  FLinearColor(0.028f - 0.022f * Blend, 0.034f - 0.026f * Blend, 0.15f - 0.115f * Blend, 1));
        SetVector(Material, "ScatterColor",
                  FLinearColor(0.13f - 0.09f * Blend, 0.19f - 0.09f * Blend, 0.6f - 0.28f * Blend, 1));
    };
    Feed(WaterSheetMaterial.Get(), 0.f);
    if (bSide)
    {
        Feed(SideWaterMaterial.Get(), FMath::Max(1.1f * W.HeightCm, 40.f));
    }
}

void AVordelArenaHazards::SpawnSplash(const FVector& Place, float Strength, bool bSparks)
{
    if (Splashes.empty())
    {
        return;
    }
    FVordelSplash& Splash = Splashes[NextSplash];
    NextSplash = (NextSplash + 1) % static_cast<int32>(Splashes.size());
    Splash.bActive = true;
    Splash.StartTime = Now();
    const float B = std::sqrt(FMath::Max(Strength, 0.1f));
    const float Dir = WaveDirection;
    if (Splash.SprayA)
    {
        Splash.SprayA->SetRelativeLocation(Place);
        SetShown(Splash.SprayA.Get(), !bSparks);
    }
    UMaterialInstanceDynamic* A = Splash.SprayAMaterial.Get();
    SetVector(A, "Extent", FLinearColor(110 * Strength, 110 * Strength, 40, 1));
    SetVector(A, "Vel", FLinearColor(200 * Strength, 420 * B, 1300, 1));
    SetVector(A, "Size", FLinearColor(50 * B, 120 * B, 0, 1));
    SetVector(A, "Wind", FLinearColor(260 * Dir, 0, 0, 1));
    if (Splash.SprayB)
    {
        Splash.SprayB->SetRelativeLocation(Place);
        SetShown(Splash.SprayB.Get(), true);
    }
    UMaterialInstanceDynamic* Second = Splash.SprayBMaterial.Get();
    SetVector(Second, "Extent", FLinearColor(100 * Strength, 100 * Strength, 40, 1));
    SetVector(Second, "Vel", FLinearColor(300 * Strength, (bSparks ? 420 : 700) * B, 1700, 1));
    SetVector(Second, "Size",
              bSparks ? FLinearColor(36 * B, 72 * B, 0, 1) : FLinearColor(60 * B, 120 * B, 0, 1));
    SetVector(Second, "Wind", FLinearColor(bSparks ? 0.f : 320 * Dir, 0, 0, 1));
    SetVector(Second, "Color", bSparks ? FLinearColor(7.0f, 4.9f, 1.5f, 1.0f) : BrightSprayColor);
}

// ---------------------------------------------------------------------------------------------------
// Strikes

FAttackTiming AVordelArenaHazards::BuildStrikeAttack(const FVordelArenaStrikeRow& Row, float Windup)
{
    FAttackTiming Attack;
    Attack.AttackID = Row.AttackID;
    Attack.AttackName = Row.AttackName;
    Attack.WindupSeconds = Windup;
    Attack.ActiveSeconds = 0.1f;
    Attack.RecoverySeconds = 0.f;
    Attack.Parryable = Row.Parryable;
    Attack.BaseDamageHP = Row.DamageHP;
    Attack.GhostFraction = Row.GhostFraction;
    Attack.GuardMultiplier = Row.GuardMultiplier;
    Attack.DirectorOnly = true;
    return Attack;
}

void AVordelArenaHazards::DeliverStrike(const FVordelArenaStrikeRow& Row, float Windup)
{
    AVordelPlayerCharacter* Player = GetPlayer();
    if (!Player || Player->IsHealthDown() || !Striker || bMuted || !Player->Combat)
    {
        return;
    }
    Striker->SetActorLocation(Player->GetActorLocation());
    // While a Cut turns the view (or a super move runs) she cannot be struck and the blow passes
    // without an outcome, so it has not reached her.
    if (!Player->IsSwitchingOrSuper())
    {
        ++StrikesReached;
    }
    Player->Combat->ReceiveAttack(BuildStrikeAttack(Row, Windup), Striker.Get(), Row.DamageHP);
}

void AVordelArenaHazards::ReportDodge(const FVordelArenaStrikeRow& Row, float Windup)
{
    AVordelPlayerCharacter* Player = GetPlayer();
    if (!Player || Player->IsHealthDown() || !Striker || bMuted || !Player->Combat)
    {
        return;
    }
    Striker->SetActorLocation(Player->GetActorLocation());
    Player->Combat->RegisterEvade(BuildStrikeAttack(Row, Windup), Striker.Get());
}

void AVordelArenaHazards::RecordOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    Outcomes.push_back(static_cast<uint8>(Outcome));
    const char* Word = "";
    switch (Outcome)
    {
    case EDefenseOutcome::Perfect:
        Word = "PERFECT PARRY";
        break;
    case EDefenseOutcome::Guarded:
        Word = "GUARDED";
        break;
    case EDefenseOutcome::Evaded:
        Word = "DODGED";
        break;
    case EDefenseOutcome::Hit:
        Word = "HIT";
        break;
    default:
        break;
    }
    UE_LOG(LogVordel, Log, "Arena hazard %s: %s", Attack.AttackID.c_str(), Word);
}

AVordelArenaStriker::AVordelArenaStriker()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    GetRootComponent()->SetMobility(EComponentMobility::Movable);
}

void AVordelArenaStriker::OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    if (AVordelArenaHazards* Owner = Hazards.Get())
    {
        Owner->RecordOutcome(Outcome, Attack);
    }
}

// ---------------------------------------------------------------------------------------------------
// Queries

float AVordelArenaHazards::GetHazardElapsed(EVordelArenaHazard Kind) const
{
    const float T = Now();
    switch (Kind)
    {
    case EVordelArenaHazard::ClawSlam:
        return bClawSlamRunning ? T - ClawSlamStartTime : 0.f;
    case EVordelArenaHazard::Wave:
        return bWaveRunning ? T - WaveStartTime : 0.f;
    case EVordelArenaHazard::ClawBarrage:
        return bBarrageRunning ? T - BarrageStartTime : 0.f;
    case EVordelArenaHazard::TidalDivide:
        return bDivideRunning ? T - DivideStartTime : 0.f;
    default:
        return 0.f;
    }
}

bool AVordelArenaHazards::IsBusy() const
{
    if ((bWaveRunning && (!bWavePassed || bCollapsing)) || bDivideRunning)
    {
        return true;
    }
    const auto IsWater = [](uint8 Kind)
    {
        return Kind == static_cast<uint8>(EVordelArenaHazard::Wave) ||
               Kind == static_cast<uint8>(EVordelArenaHazard::TidalDivide);
    };
    if (std::any_of(PendingHazards.begin(), PendingHazards.end(), IsWater))
    {
        return true;
    }
    return std::any_of(ScheduledHazards.begin(), ScheduledHazards.end(),
                       [&](const FVordelScheduledHazard& Entry) { return IsWater(Entry.Kind); });
}

bool AVordelArenaHazards::IsWaveUp() const
{
    return bCollapsing || (bWaveRunning && !bWavePassed);
}

float AVordelArenaHazards::GetTimeToNextStrike() const
{
    if (!IsBusy())
    {
        return 0.f;
    }
    const float T = Now();
    float Next = 1e9f;
    if (bWaveRunning && !bWavePassed)
    {
        for (const FVordelWaveStrip& Strip : WaveStrips)
        {
            Next = FMath::Min(Next, Strip.StartTime - T);
        }
    }
    if (bCollapsing)
    {
        Next = 0.f;
    }
    if (bDivideRunning)
    {
        for (const FVordelDivideRound& Round : DivideRounds)
        {
            if (Round.End > T)
            {
                Next = FMath::Min(Next, Round.RiseStart - T);
                break;
            }
        }
    }
    for (const FVordelScheduledHazard& Entry : ScheduledHazards)
    {
        Next = FMath::Min(Next, Entry.Time - T + Tuning.Wave.WarnSeconds);
    }
    if (Next > 1e8f)
    {
        const FVordelArenaClawTuning& C = Tuning.Claws;
        Next = Tuning.Wave.ClawDownSeconds + Tuning.Wave.WarnSeconds + C.EmergeHoldSeconds +
               3.f * C.EmergeStaggerSeconds + C.EmergeRiseSeconds;
    }
    return FMath::Max(Next, 0.f);
}

bool AVordelArenaHazards::IsSafeAt(const FVector& Point) const
{
    if (!IsBusy())
    {
        return true;
    }
    if (bDivideRunning || bCollapsing || !PendingHazards.empty() || !ScheduledHazards.empty())
    {
        return false;
    }
    const float T = Now();
    for (int32 I = 0; I < static_cast<int32>(WaveStrips.size()); ++I)
    {
        const FVordelWaveStrip& Strip = WaveStrips[I];
        if (std::fabs(Strip.CentreY - Point.Y) > Strip.HalfWidth + 120.f)
        {
            continue;
        }
        if (T < Strip.StartTime || WaveDirection * (GetWaterAtIndex(I) - Point.X) <= Tuning.Wave.ThicknessCm)
        {
            return false;
        }
    }
    return true;
}

float AVordelArenaHazards::GetClawHeightAt(const FVector&) const
{
    // No claw lies on the deck as a platform until the arms are built.
    return 0.f;
}

int32 AVordelArenaHazards::CountActiveClaws() const
{
    return static_cast<int32>(
        std::count_if(Claws.begin(), Claws.end(), [](const FVordelArenaClaw& C) { return C.bSolidOn; }));
}

float AVordelArenaHazards::GetWaterHeightAt(double X, double Y) const
{
    const float R = GetDeckRadius();
    if (X * X + Y * Y > static_cast<double>(R) * R)
    {
        return 0.f;
    }
    float H = 0.f;
    const float T = Now();
    if (bWaveRunning && !bWavePassed)
    {
        for (int32 I = 0; I < static_cast<int32>(WaveStrips.size()); ++I)
        {
            const FVordelWaveStrip& Strip = WaveStrips[I];
            if (T < Strip.StartTime || std::fabs(Y - Strip.CentreY) > Strip.HalfWidth)
            {
                continue;
            }
            const double D = (GetWaterAtIndex(I) - X) * WaveDirection;
            if (D >= 0.0 && D <= Tuning.Wave.ThicknessCm)
            {
                H = FMath::Max(H, Tuning.Wave.HeightCm);
            }
        }
    }
    if (bCollapsing)
    {
        H = FMath::Max(H, FloodLevel - 10.f);
    }
    if (bDivideRunning && std::fabs(X - DivideShape.R) > DivideShape.A * 0.5f + DivideShape.G)
    {
        H = FMath::Max(H, GetDivideWaterHeight() - 30.f);
    }
    return FMath::Max(H, 0.f);
}

bool AVordelArenaHazards::GetWaterSurface(float& OutFront, float& OutDirection, float& OutIntensity) const
{
    if (!bWaveRunning || WaveStrips.empty())
    {
        return false;
    }
    const FVordelArenaWaveTuning& W = Tuning.Wave;
    const float R = GetDeckRadius();
    OutFront = GetWaterAtIndex(0);
    OutDirection = WaveDirection;
    const float Lead = FMath::Clamp(W.WarnSeconds, 0.3f, 1.6f);
    const float P1 = FMath::Clamp((Now() - (WaveStrips[0].StartTime - Lead)) / Lead, 0.f, 1.f);
    const float P2 =
        FMath::Clamp((OutFront * OutDirection - R) * 0.2f / FMath::Max(W.CrestHeightCm, 50.f), 0.f, 1.f);
    OutIntensity = (1.f - P2) * P1 * P1 * (3.f - 2.f * P1);
    return OutIntensity > 0.01f;
}

float AVordelArenaHazards::GetWaterLevel() const
{
    float L = 0.f;
    if (bWaveRunning && !bWavePassed)
    {
        L = FMath::Max(Tuning.Wave.CrestHeightCm, 0.f);
    }
    if (bCollapsing)
    {
        L = FMath::Max(L, Tuning.Wave.HeightCm);
    }
    if (bDivideRunning)
    {
        L = FMath::Max(L, Tuning.TidalDivide.LevelCm);
    }
    if (L > 0.f || !IsBusy())
    {
        return L;
    }
    return Tuning.Wave.CrestHeightCm;
}

AVordelBoss* AVordelArenaHazards::FindBoss() const
{
    AVordelBoss* Cached = CachedBoss.Get();
    if (Cached && !Cached->IsHidden())
    {
        return Cached;
    }
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        AVordelBoss* Boss = *It;
        if (!Boss->bHarmless && !Boss->IsHidden())
        {
            return Boss;
        }
    }
    return nullptr;
}
