/*
 * Prepares a world for the breakout as play begins. It takes and clears the pending flag held by
 * the breakout subsystem, starts the breakout checks and, when the active scene is the boss's,
 * spawns the entry beat if one was asked for and then the ending director. The VordelAutoTest
 * switch skips everything after the parent's begin play.
 */
#include "Scenes/Breakout/VordelBreakoutWorldSubsystem.h"

#include "Core/CommandLine.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Scenes/Breakout/VordelBreakoutEntry.h"
#include "Scenes/Ending/VordelEnding.h"
#include "VordelCheckRegistry.h"

IMPLEMENT_CLASS(UVordelBreakoutWorldSubsystem)

void UVordelBreakoutWorldSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    const std::string& CommandLine = FCommandLine::Get();
    if (FParse::Param(CommandLine, "VordelAutoTest"))
    {
        return;
    }
    // Mode or its active scene may be null; such a world counts as having no boss scene, so it
    // still gets the checks but neither actor.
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
    VordelCheckRegistry::SpawnChecks(InWorld, EVordelCheckStart::BreakoutReady);
    if (!bBossScene)
    {
        return;
    }
    // Static, so the switch asks for the beat once per process and a boss scene loaded again later
    // ignores it. Worlds without the boss have already returned and don't use it up.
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
        UE_LOG(LogVordel, Error, "Breakout: the ending director could not be spawned");
    }
}
