/*
 * Keeps whether the breakout cinematic has been seen, across runs through a save slot, and holds a
 * fight's summary in memory. Initialize fills bSeen from the slot, IsSeen answers from that copy,
 * and RememberSeen sets it and writes the slot. The summary is not written to the slot here.
 */
#include "Flow/VordelBreakoutSubsystem.h"

#include "Core/CommandLine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "VordelCheckRegistry.h"

IMPLEMENT_CLASS(UVordelBreakoutSave)
IMPLEMENT_CLASS(UVordelBreakoutSubsystem)

UVordelBreakoutSubsystem* UVordelBreakoutSubsystem::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelBreakoutSubsystem>() : nullptr;
}

bool UVordelBreakoutSubsystem::IsSeen(const UObject* WorldContext)
{
    // With no reachable game instance or subsystem the answer is unseen.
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
        SlotName = "VordelBreakoutTest";
        UGameplayStatics::DeleteGameInSlot(SlotName, 0);
    }
    // Returns before the load, so bSeen keeps its initial value whatever the slot holds.
    if (FParse::Param(CommandLine, "VordelAutoTest"))
    {
        return;
    }
    // A missing slot or a save of another class gives null here, which leaves bSeen unchanged.
    if (const auto* Save = Cast<UVordelBreakoutSave>(UGameplayStatics::LoadGameFromSlot(SlotName, 0)))
    {
        bSeen = Save->bSeen;
    }
}

void UVordelBreakoutSubsystem::RememberSeen()
{
    // Also stops a retry after a failed write, because bSeen is set before saving.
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

