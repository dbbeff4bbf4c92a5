/*
 * Keeps the breakout cinematic's state across worlds and starts its boss scene actors. The game
 * instance subsystem holds the seen flag, a one-shot entry request and the last fight's numbers;
 * of these only the seen flag goes to the save slot. When a world begins play, the world subsystem
 * takes the request, clears it and, in the boss scene, spawns the entry beat if asked and the
 * ending director.
 */
#include "Scenes/Breakout/VordelBreakoutSubsystem.h"

#include "Core/CommandLine.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Scenes/Breakout/VordelBreakoutEntry.h"
#include "Scenes/Ending/VordelEnding.h"
#include "VordelCheckRegistry.h"

IMPLEMENT_CLASS(UVordelBreakoutSave)
IMPLEMENT_CLASS(UVordelBreakoutSubsystem)
IMPLEMENT_CLASS(UVordelBreakoutWorldSubsystem)

UVordelBreakoutSubsystem* UVordelBreakoutSubsystem::Get(const UObject* WorldContext)
{
    // A null at any step is passed down the chain, so callers must expect null; IsSeen then
    // answers false.
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelBreakoutSubsystem>() : nullptr;
}

bool UVordelBreakoutSubsystem::IsSeen(const UObject* WorldContext)
{
    const UVordelBreakoutSubsystem* Self = Get(WorldContext);
    return Self && Self->bSeen;
}

void UVordelBreakoutSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const std::string& CommandLine = FCommandLine::Get();
    // A check run starts unseen every time and never touches the player's own slot.
    if (VordelCheckRegistry::IsOwnSavesRun())
    {
        // The slot is renamed before the load below, so both that read and RememberSeen's later
        // write go to the test slot.
        SlotName = "VordelBreakoutTest";
        UGameplayStatics::DeleteGameInSlot(SlotName, 0);
    }
    if (FParse::Param(CommandLine, "VordelAutoTest"))
    {
        return;
    }
    // The cast gives null when the slot is empty or holds another class, and bSeen then keeps its
    // initial value.
    if (const auto* Save = Cast<UVordelBreakoutSave>(UGameplayStatics::LoadGameFromSlot(SlotName, 0)))
    {
        bSeen = Save->bSeen;
    }
}

void UVordelBreakoutSubsystem::RememberSeen()
{
    // Repeat calls stop here, so the slot is written at most once per run.
    if (bSeen)
    {
        return;
    }
    bSeen = true;
    auto* Save = NewObject<UVordelBreakoutSave>(this);
    Save->bSeen = true;
    // The run goes on treating the cinematic as seen; only a later run would show it unskippable.
    if (!UGameplayStatics::SaveGameToSlot(Save, SlotName, 0))
    {
        UE_LOG(LogVordel, Warning, "Breakout: could not write the save slot '%s'", SlotName.c_str());
    }
}

void UVordelBreakoutSubsystem::SetFightSummary(int32 Seconds, int32 InHitsTaken, int32 InTwinkles)
{
    bHasFightSummary = true;
    FightSeconds = Seconds;
    HitsTaken = InHitsTaken;
    Twinkles = InTwinkles;
}

bool UVordelBreakoutSubsystem::GetFightSummary(int32& OutSeconds, int32& OutHitsTaken,
                                               int32& OutTwinkles) const
{
    // The outputs are overwritten even when the result is false, so check the result before using
    // them.
    OutSeconds = FightSeconds;
    OutHitsTaken = HitsTaken;
    OutTwinkles = Twinkles;
    return bHasFightSummary;
}

void UVordelBreakoutWorldSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    const std::string& CommandLine = FCommandLine::Get();
    if (FParse::Param(CommandLine, "VordelAutoTest"))
    {
        return;
    }
    const auto* Mode = Cast<AVordelGameMode>(InWorld.GetAuthGameMode());
    const bool bBossScene =
        Mode && Mode->ActiveScene.Get() && Mode->ActiveScene->GetSceneName() == VordelScenes::Boss;
    // The flag never outlives the next world, boss scene or not.
    bool bPending = false;
    if (UVordelBreakoutSubsystem* Breakout = UVordelBreakoutSubsystem::Get(&InWorld))
    {
        bPending = Breakout->bEntryPending;
        Breakout->bEntryPending = false;
    }
    if (Mode && UGameplayStatics::HasOption(Mode->GetOptionsString(), "BreakoutEntry"))
    {
        bPending = true;
    }
    // This comes before the boss scene test, so checks also start in other scenes.
    VordelCheckRegistry::SpawnChecks(InWorld, EVordelCheckStart::BreakoutReady);
    if (!bBossScene)
    {
        return;
    }
    // Static, so it outlasts the world: the switch works once per process. It is tested after the
    // boss scene return, so with menu, boss, boss only the second world uses it.
    static bool bSwitchUsed = false;
    if (FParse::Param(CommandLine, "VordelBreakoutEntry") && !bSwitchUsed)
    {
        bSwitchUsed = true;
        bPending = true;
    }
    if (bPending)
    {
        Entry = Cast<AVordelBreakoutEntry>(
            InWorld.SpawnActor(AVordelBreakoutEntry::StaticClass(), FTransform::Identity));
        if (!Entry)
        {
            UE_LOG(LogVordel, Error, "Breakout: the entry beat could not be spawned");
        }
    }
    // Every boss scene plays the false victory's ending when she falls; the boss check fights on.
    if (!FParse::Param(CommandLine, "VordelBossTest") &&
        !Cast<AVordelEndingDirector>(
            InWorld.SpawnActor(AVordelEndingDirector::StaticClass(), FTransform::Identity)))
    {
        // With VordelBossTest the && stops before the spawn, so this logs only a spawn that was
        // tried.
        UE_LOG(LogVordel, Error, "Breakout: the ending director could not be spawned");
    }
}
