/*
 * Runs a boss fight from a world subsystem's tick and builds the scene that holds it. While the
 * fight scene is active, a tick readies the player, aims the camera's focus at the held boss and,
 * if none is held, adopts one through SetupFight. It then loads one mesh slot, may start a supper
 * stage for the current attack, and completes the scene once the false victory is old enough.
 * FalseVictoryTime is the shared switch: SetupFight sets it below 0, meaning still fighting, and
 * HandleFalseVictory stamps it through the binding SetupFight made.
 */
#include "Arena/VordelBossFight.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaFlat.h"
#include "Arena/VordelArenaHazards.h"
#include "Audio/VordelAudio.h"
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBoss.h"
#include "Boss/VordelBossSupperStage.h"
#include "Core/CommandLine.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelBossFightSubsystem)
IMPLEMENT_CLASS(AVordelBossArenaScene)

namespace
{
// Loaded front to back, one entry a tick, with NextPreloadedSlot as the index. The array's own
// size ends the run, so entries can be added without changing a count elsewhere.
const char* const PreloadedSlots[] = {
    "Dining.Shell",
    "Dining.Furniture",
    "Dining.Tabletop",
    "Dining.Mother",
    "Dining.Mother.Anim",
    "Boss.SupperFork",
    "Boss.Giant.Mother",
    "Boss.Giant.Mother.Anim",
    "Boss.Giant.Mother.Weapon",
    "Boss.Giant.Mother.Stagger",
    "Boss.Giant.Mother.Stagger.Anim",
};

// The over-the-shoulder camera of the fight.
constexpr float FightCameraDistance = 680.f;
constexpr float FightCameraSideOffset = 190.f;
constexpr float FightCameraPivotHeight = 150.f;

// The fallback without a world is 0, not a negative value: FalseVictoryTime takes this result, and
// there anything below 0 means no false victory has begun.
float WorldSeconds(const UObject* Context)
{
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Fight subsystem

UVordelBossFightSubsystem* UVordelBossFightSubsystem::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVordelBossFightSubsystem>() : nullptr;
}

// Without attack data or an active scene builder the answer is false, which keeps Tick from
// touching the player or adopting a boss in such worlds.
bool UVordelBossFightSubsystem::IsFightScene(const UObject* WorldContext)
{
    UVordelAttackData* Data = UVordelAttackData::Get(WorldContext);
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const AVordelSceneBuilder* Scene = AVordelSceneBuilder::GetActive(World);
    if (!Data || !Scene)
    {
        return false;
    }
    return Str::EqualsIgnoreCase(Scene->GetSceneName().ToString(), Data->GetFightSettings().Scene);
}

void UVordelBossFightSubsystem::Tick(float DeltaSeconds)
{
    UWorld* World = GetWorld();
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (!World || !World->IsGameWorld() || !Data)
    {
        return;
    }
    const bool bFightScene = IsFightScene(this);
    // The flag is set only once a player has been found, so a player who spawns late is still
    // prepared on a later tick.
    if (!bPlayerPrepared && bFightScene)
    {
        if (AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World))
        {
            // In the fight her rows switch the view; the player does not cut on their own.
            Player->bManualCutEnabled = false;
            if (URealityComponent* Reality = Player->Reality.Get())
            {
                // Over the shoulder the camera stands back and to the side, so she shows whole beside
                // the player with the telegraph on the deck between them, not hidden behind him.
                Reality->ThirdPersonDistance = FightCameraDistance;
                Reality->ThirdPersonSideOffset = FightCameraSideOffset;
                Reality->ThirdPersonPivotHeight = FightCameraPivotHeight;
            }
            bPlayerPrepared = true;
        }
    }
    if (bFightScene && Boss.IsValid())
    {
        // The side view widens to keep her in the frame with the player.
        const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World);
        // Compared each tick and written only when different, so a boss replaced through
        // SetupFight gets the focus on the next tick.
        if (URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
            Reality && Reality->FocusActor.Get() != Boss.Get())
        {
            Reality->FocusActor = Boss.Get();
        }
    }
    // The search stops once a false victory has begun, so losing the defeated boss afterwards does
    // not start a second fight. The command-line switch turns off only this search; a direct call
    // to SetupFight still works.
    if (!Boss.IsValid() && FalseVictoryTime < 0.f && bFightScene &&
        !FParse::Param(FCommandLine::Get(), "VordelBossTest"))
    {
        for (TActorIterator<AVordelBoss> It(World); It; ++It)
        {
            // A boss that has not begun play is passed over and looked at again next tick, as Boss
            // stays unset until one qualifies.
            if (!It->bHarmless && It->HasActorBegunPlay())
            {
                SetupFight(*It);
                break;
            }
        }
    }
    // Placed after the search, so a fight set up in this tick already loads its first slot in the
    // same tick.
    PreloadNextSlot();
    StartSupperIfAsked(World);
    const FBossFightSettings& Fight = Data->GetFightSettings();
    // With a beat of 3 seconds and a false victory at 40, the first tick at 43 or later completes
    // the scene. bSceneCompleted is raised before the flow is asked, so this happens once per
    // set-up.
    if (FalseVictoryTime >= 0.f && !bSceneCompleted && Fight.CompleteSceneAfterFalseVictory &&
        GetFalseVictorySeconds() >= Fight.FalseVictoryBeatSeconds)
    {
        bSceneCompleted = true;
        UE_LOG(LogVordel, Log, "Boss fight: scene complete");
        if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this))
        {
            Flow->CompleteScene();
        }
    }
}

// Looks at each attack through its serial number, and only during windup or the active part. While
// a supper is running it returns before noting the serial, so an attack that began meanwhile can
// still be taken if it is in one of those states when the stage ends.
void UVordelBossFightSubsystem::StartSupperIfAsked(UWorld* World)
{
    AVordelBoss* Held = Boss.Get();
    if (!Held || (Held->GetState() != EBossState::Windup && Held->GetState() != EBossState::Active) ||
        Held->GetAttackCount() == LastAttackSerial || GetSupperStage())
    {
        return;
    }
    // Noted before the checks below, so an attack that is refused, or whose stage fails to spawn,
    // is not tried again on every following tick.
    LastAttackSerial = Held->GetAttackCount();
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World);
    if (!Player || Player->IsHealthDown() || !Str::EqualsIgnoreCase(Held->GetCurrentAttack().Stage, "Dining"))
    {
        return;
    }
    AVordelBossSupperStage* Stage = World->SpawnActor<AVordelBossSupperStage>();
    if (!Stage)
    {
        UE_LOG(LogVordel, Warning, "Supper: the stage could not be spawned; %s plays on the deck",
               Held->GetCurrentAttack().AttackID.c_str());
        return;
    }
    // Stored before BeginSupper, so SupperStage already refers to this stage while the supper
    // begins.
    SupperStage = Stage;
    Stage->BeginSupper(Held, Player);
}

// A stage actor that has ended but still exists counts as none, so the next supper need not wait
// for it to be destroyed.
AVordelBossSupperStage* UVordelBossFightSubsystem::GetSupperStage() const
{
    AVordelBossSupperStage* Stage = SupperStage.Get();
    return Stage && !Stage->HasEnded() ? Stage : nullptr;
}

// Can be called again at any time: the old supper is ended, the old binding removed and the
// victory state reset before the new boss is configured. A null boss stops after that reset,
// leaving no fight held, and Tick may then adopt a boss itself.
void UVordelBossFightSubsystem::SetupFight(AVordelBoss* NewBoss)
{
    if (AVordelBossSupperStage* Stage = SupperStage.Get())
    {
        Stage->EndSupper();
    }
    // Removing the old handle first means that setting up the same boss twice still leaves a
    // single binding.
    if (AVordelBoss* OldBoss = Boss.Get(); OldBoss && FalseVictoryBinding.IsValid())
    {
        OldBoss->OnFalseVictory.Remove(FalseVictoryBinding);
    }
    FalseVictoryBinding = FDelegateHandle();
    Boss = NewBoss;
    FalseVictoryTime = -1.f;
    bSceneCompleted = false;
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (!NewBoss || !Data)
    {
        return;
    }
    const FBossFightSettings& Fight = Data->GetFightSettings();
    NewBoss->bUsePhaseDirector = Fight.UsePhaseDirector;
    NewBoss->bFalseVictoryEnding = Fight.FalseVictoryEnding;
    NewBoss->bChasePlayer = Fight.ChasePlayer;
    NewBoss->bHopAround = Fight.HopAround;
    // A radius of 0 or less keeps the boss's own movement area. Otherwise the centre takes X and Y
    // from the settings and its height from where the boss stands.
    if (Fight.ArenaRadius > 0.f)
    {
        NewBoss->MoveCenter = FVector(Fight.ArenaCenterX, Fight.ArenaCenterY, NewBoss->GetActorLocation().Z);
        NewBoss->MoveRadius = Fight.ArenaRadius;
        NewBoss->bUseSpawnAsMoveCenter = false;
    }
    NewBoss->bAutoAttack = true;
    // Her idle leap lands her past the player, which over the shoulder is between the camera and him:
    // in the fight she hops, dashes and steps round instead.
    NewBoss->LeapChance = 0.f;
    NewBoss->FlipEverySeconds = 14.f;
    NewBoss->DamageScale = 1.5f;
    // Only ever raises the range: 5000 becomes 7000, while 9000 stays.
    NewBoss->AggroRange = std::max(NewBoss->AggroRange, 7000.f);
    // For hit points and idle time alike, a setting of 0 or less leaves the boss's own value in
    // place.
    if (Fight.BossMaxHP > 0.f)
    {
        NewBoss->MaxHP = Fight.BossMaxHP;
    }
    if (Fight.IdleSeconds > 0.f)
    {
        NewBoss->IdleSeconds = Fight.IdleSeconds;
    }
    NewBoss->ResetFight();
    FalseVictoryBinding =
        NewBoss->OnFalseVictory.AddUObject(this, &UVordelBossFightSubsystem::HandleFalseVictory);

    // The supper's meshes are in memory before the supper starts, so its cut does not hitch.
    bPreloadingSlots = NextPreloadedSlot < std::size(PreloadedSlots);
    UE_LOG(LogVordel, Log, "Boss fight: %s set up (phase director %d, false victory %d, %.0f HP)",
           NewBoss->GetName().c_str(), Fight.UsePhaseDirector ? 1 : 0, Fight.FalseVictoryEnding ? 1 : 0,
           NewBoss->MaxHP);
}

// Waits without advancing while there are no visuals. The index is not rewound by a later set-up,
// so slots already passed are not loaded again.
void UVordelBossFightSubsystem::PreloadNextSlot()
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    if (!bPreloadingSlots || !Visuals)
    {
        return;
    }
    if (UObject* Loaded = Visuals->LoadMesh(PreloadedSlots[NextPreloadedSlot]))
    {
        Preloaded.emplace_back(Loaded);
    }
    // Advances even when the slot gave no mesh, so one failure does not hold up the rest. With 11
    // entries, the call that handles index 10 moves on to 11 and clears the flag.
    bPreloadingSlots = ++NextPreloadedSlot < std::size(PreloadedSlots);
}

void UVordelBossFightSubsystem::HandleFalseVictory(AVordelBoss* DefeatedBoss)
{
    // Stamped before the early return below, so the scene can still complete when there is no
    // audio.
    FalseVictoryTime = WorldSeconds(this);
    UE_LOG(LogVordel, Log, "Boss fight: false victory; the ending plays");
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Data || !Audio)
    {
        return;
    }
    const FBossFightSettings& Fight = Data->GetFightSettings();
    for (const std::string& Loop : Fight.StopLoopsOnFalseVictory)
    {
        Audio->StopLoop(FName(Loop), Fight.StopLoopFadeSeconds);
    }
}

float UVordelBossFightSubsystem::GetFalseVictorySeconds() const
{
    return FalseVictoryTime < 0.f ? -1.f : WorldSeconds(this) - FalseVictoryTime;
}

// ---------------------------------------------------------------------------------------------------
// Scene "Boss"

FName AVordelBossArenaScene::GetSceneName() const
{
    return "Boss";
}

// Built in dependency order: the arena first, then the hazards that are given it, then the flat
// view that is given both. The returned transform lies 2200 units from the boss along X, from
// -1300 to 900.
FTransform AVordelBossArenaScene::BuildScene()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return FTransform(FRotator::ZeroRotator, FVector(-1300, 0, 100));
    }
    Arena = World->SpawnActor<AVordelArenaDirector>(FVector::ZeroVector, FRotator::ZeroRotator);
    if (Arena)
    {
        Arena->PodiumLocation = FVector(900, 0, 0);
        Arena->BuildArena();
        Hazards = World->SpawnActor<AVordelArenaHazards>(FVector::ZeroVector, FRotator::ZeroRotator);
        if (Hazards)
        {
            Hazards->Setup(Arena.Get());
        }
        Flat = World->SpawnActor<AVordelArenaFlat>(FVector::ZeroVector, FRotator::ZeroRotator);
        if (Flat)
        {
            Flat->Setup(Arena.Get(), Hazards.Get());
        }
    }
    else
    {
        UE_LOG(LogVordel, Warning, "Boss scene: the arena could not be built; the fight has no set");
    }
    // Spawned even when the arena failed. Nothing is configured here; the subsystem's Tick finds
    // this boss once it has begun play.
    Boss = World->SpawnActor<AVordelBoss>(FVector(900, 0, 150), FRotator(0, 180, 0));
    return FTransform(FRotator::ZeroRotator, FVector(-1300, 0, 100));
}
