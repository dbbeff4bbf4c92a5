// The hazards actor itself: construction, the start and end of play, the tuning and its data file, the
// set-up and the frame that steps every hazard. The concerns live beside it: VordelArenaClaws,
// -Requests, -Tide, -Divide, -Water, -Striker and -Queries.cpp.
#include "Arena/VordelArenaHazards.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaHazardsShared.h"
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

// Runs the arena's hazards from a single actor. Setup loads the tuning before it builds the claw
// arms, the water and the striker, and until it has run Tick does nothing of its own. Each frame
// settles visibility and warm-up first, then the boss's health and the claws' emerging, then
// launches forced and scheduled hazards, and after that steps the running ones, the water and the
// claws. Requests from elsewhere come in through handlers that BeginPlay hangs on the hazard
// subsystem and EndPlay takes off again.
IMPLEMENT_CLASS(AVordelArenaHazards)
IMPLEMENT_CLASS(AVordelArenaStriker)

using namespace VordelArenaHazards;

// Serves as the tuning's default, as the base a loaded file is laid over, and as the source of
// replacements for lists the file leaves too short, so its lists must themselves meet the lengths
// LoadHazardData checks for.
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
    // The strike row's default is parryable, so the two water blows, this and the divide, switch
    // it off while the slam and the barrage keep it.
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
    // The warm-up in Tick is measured from this moment, not from Setup.
    SpawnTime = Now();
    UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(this);
    if (!Channel)
    {
        return;
    }
    // The handlers live on the subsystem and may be called after this actor is gone; through the
    // weak pointer they then answer false instead of touching a dead object.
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

// Gives 0 when there is no player or the player has no reality component.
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
    // Set before the work starts, so a second call returns early and builds no second set of arms
    // or water.
    bSetUp = true;
    Director = InArena;
    // Must come before the arms are built: the loops below take one arm a side from each angle in
    // the tuning.
    LoadHazardData();
    LoadClawProfile();
    for (const float Angle : Tuning.Claws.FarAnglesDegrees)
    {
        BuildClawArm(Angle, false);
    }
    for (const float Angle : Tuning.Claws.FarAnglesDegrees)
    {
        // The near arms mirror the far ones: 235 degrees gives 125 and 305 gives 55, so the four
        // built-in angles make eight arms.
        BuildClawArm(360.f - Angle, true);
    }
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
    // Forced hazards bring the claws out at once unless ArenaEmerge gives a time of its own; with
    // ArenaEmerge=10 they stay down until Tick reaches second 10, if ArenaClawsOut is not given
    // too.
    if ((!ForcedHazards.empty() && EmergeAt < 0.f) || FParse::Param(CommandLine, "ArenaClawsOut"))
    {
        RaiseClaws(true);
    }
    UE_LOG(LogVordel, Log, "Arena hazards: %d claw arms built", static_cast<int32>(Claws.size()));
}

void AVordelArenaHazards::LoadHazardData()
{
    // Set before anything can fail, so each early return below leaves a complete tuning behind.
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
    // Parsing goes into a copy, and Tuning is replaced only once the whole file has been read and
    // its lists and scale checked.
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
    // A list of fewer than three is replaced whole, not topped up: two heights from the file give
    // way to 100, 205 and 310. Longer lists are kept as they are.
    if (Copy.ClawSlam.TopHeightsCm.size() < 3)
    {
        Copy.ClawSlam.TopHeightsCm = Built.ClawSlam.TopHeightsCm;
    }
    if (Copy.Wave.StripDelaysSeconds.size() < 3)
    {
        Copy.Wave.StripDelaysSeconds = Built.Wave.StripDelaysSeconds;
    }
    if (Copy.Claws.CrossScale <= 0.f)
    {
        // Every shell and box is measured in it, and the shells' hole bridging divides by it.
        UE_LOG(LogVordel, Warning, "Arena hazards: %s gives a CrossScale of %g; %g is used", Path.c_str(),
               Copy.Claws.CrossScale, Built.Claws.CrossScale);
        Copy.Claws.CrossScale = Built.Claws.CrossScale;
    }
    Tuning = Copy;
    UE_LOG(LogVordel, Log, "Arena hazards: tuning loaded from %s", Path.c_str());
}

// The cached boss is kept while it is visible, so the target does not jump between bosses;
// otherwise the first visible one that is not harmless is taken. The cache itself is written by
// Tick, not here.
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
        // Opens the frame's shapes; EndFrame at the bottom closes them, so hazard steps that draw
        // shapes belong between the two.
        Shapes->BeginFrame();
    }
    // Acts only when the director's visibility changes. While muted, a claw keeps bSolid and loses
    // just its collision, which is how the unmuting branch knows which shells to turn solid again.
    if (Director && Director->IsHidden() != bMuted)
    {
        bMuted = Director->IsHidden();
        SetActorHiddenInGame(bMuted);
        for (FVordelArenaClaw& Claw : Claws)
        {
            if (!Claw.bSolid)
            {
                continue;
            }
            if (bMuted)
            {
                if (Claw.Solid)
                {
                    Claw.Solid->SetCollisionEnabled(ECollisionEnabled::NoCollision);
                }
            }
            else
            {
                SetClawSolid(Claw, true);
            }
        }
        if (!bMuted)
        {
            // Shells that turn solid again may close round the player, so for half a second each
            // solid claw gets the chance to push the player out.
            EjectUntil = T + 0.5f;
        }
    }
    if (T < EjectUntil)
    {
        for (FVordelArenaClaw& Claw : Claws)
        {
            if (Claw.bSolid)
            {
                EjectPlayer(Claw);
            }
        }
    }

    if (!bWarmUpDone)
    {
        // A hazard starting within the first 0.8 s ends the warm-up early, so the tiny sunken
        // meshes are back at full scale before it is stepped.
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
        // If the first frame after Setup is already past the warm-up time, this ends it without
        // the meshes being touched.
        bWarmUpDone = !bWarm;
    }

    AVordelBoss* Boss = FindBoss();
    // Compared before the cache is overwritten below, or a new boss would never be noticed.
    const bool bChanged = Boss != CachedBoss.Get();
    CachedBoss = Boss;
    if (Boss && Boss->MaxHP > 0.f)
    {
        const float Fraction = Boss->GetHealth() / Boss->MaxHP;
        const bool bFull = Fraction >= 0.999f;
        // A reset is due when the claws are up and the boss is either new or has just been
        // refilled, such as 0.4 last frame and 1.0 now. A LastBossHealth of -1 means no reading,
        // so it never counts as a refill.
        if (bFull && ClawsState != Down && (bChanged || (LastBossHealth >= 0.f && LastBossHealth < 0.999f)))
        {
            bResetPending = true;
        }
        // The reset waits until no hazard is active. The pending flag is dropped then even if the
        // boss has been hurt meanwhile or an emerge was requested, and in those cases the claws
        // stay up.
        if (bResetPending && !IsAnyHazardActive())
        {
            bResetPending = false;
            if (bFull && ClawsState != Down && !bEmergeRequested)
            {
                ResetClaws();
            }
        }
        // With 100 MaxHP and the built-in 0.667, 67 health leaves the claws down and 66 brings
        // them out. A boss at zero health does not trigger it.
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
        // A negative time means none is set, so this fires once. The request flag is raised even
        // if the claws are already up, because it also keeps a full-health boss from resetting
        // them.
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
            // After the last entry the list starts over once ForcedEvery seconds have passed since
            // the round began and no hazard is active. With the defaults a two-entry list asks at
            // 6 and 9 s and begins again at 20 s or later.
            bRun = T >= ForcedFirst + ForcedEvery && !IsAnyHazardActive();
            if (bRun)
            {
                ForcedFirst = T;
                ForcedIndex = 0;
            }
        }
        if (bRun && T >= ForcedIndex * ForcedGap + ForcedFirst)
        {
            // The answer is ignored: a refused hazard is passed over, not tried again until the
            // next round.
            RequestHazard(ForcedHazards[ForcedIndex], nullptr);
            ++ForcedIndex;
        }
    }

    // Walks backwards so that erasing an entry does not shift those still to be visited.
    for (int32 I = static_cast<int32>(ScheduledHazards.size()) - 1; I >= 0; --I)
    {
        if (ScheduledHazards[I].Time <= T)
        {
            // The kind is copied out before the erase destroys its entry. An entry that falls due
            // while its kind is already running is dropped, not postponed.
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
        TickClawStrikes(T);
        TickClawStrikeSet(T);
    }
    if (bWaveRunning)
    {
        TickWave(T);
    }
    if (bBarrageRunning)
    {
        TickBarrage(T);
    }
    if (bDivideRunning)
    {
        TickDivide(T);
    }
    // Held back during the warm-up, when the wave meshes have their own placement and visibility.
    if (!bWarmUp)
    {
        TickWaterSurface(DeltaSeconds);
    }
    FadeSplashes(T);
    // The claws come after the hazards, so they are stepped with whatever state the hazards gave
    // them this frame.
    for (FVordelArenaClaw& Claw : Claws)
    {
        TickClaw(Claw, T, DeltaSeconds);
        // Only the claws at work cast shadows; the swaying ring of them would only darken the deck.
        const bool bEmphasis = bWarmUp ? !Claw.bNear : Claw.State != 0;
        // The shadow setting is touched only when it differs, not on every frame for every arm.
        // During the warm-up the far arms cast shadows whatever their state.
        if (Claw.Mesh && Claw.Mesh->CastShadow != bEmphasis)
        {
            Claw.Mesh->SetCastShadow(bEmphasis);
        }
    }
    if (Shapes)
    {
        Shapes->EndFrame();
    }
}
