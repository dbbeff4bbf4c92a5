/*
 * Each tick of a world in play reads the outcome and time of the player's last defence from the
 * combat component and asks IsDue whether its picture is due. A due outcome enters TakenOutcomes
 * and a screenshot named after it is requested, so that set is what stops the following frames
 * from asking for the same picture again.
 */
#include "Checks/VordelOutcomeShots.h"

#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"

IMPLEMENT_CLASS(UVordelOutcomeShots)

bool UVordelOutcomeShots::ShouldCreateSubsystem(UObject* Outer) const
{
    return Super::ShouldCreateSubsystem(Outer) && FParse::Param(FCommandLine::Get(), "VordelOutcomeShots");
}

// The window opens at ShotDelaySeconds and is 0.2 s wide. With 0.32 s, a defence seen 0.30 s ago
// still waits, one at 0.40 s is due, and one at 0.60 s is dropped without being marked as taken.
bool UVordelOutcomeShots::IsDue(EDefenseOutcome Outcome, float Elapsed) const
{
    const bool bDefended = Outcome == EDefenseOutcome::Perfect || Outcome == EDefenseOutcome::Guarded ||
                           Outcome == EDefenseOutcome::Evaded;
    // A moment seen too late (after one very long frame) is let go; the next one is pictured.
    return bDefended && !TakenOutcomes.count(Outcome) && Elapsed >= ShotDelaySeconds &&
           Elapsed <= ShotDelaySeconds + 0.2f;
}

void UVordelOutcomeShots::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (!World || !World->HasBegunPlay())
    {
        return;
    }
    APlayerController* Controller = World->GetFirstPlayerController();
    auto* Player = Controller ? Cast<AVordelPlayerCharacter>(Controller->GetPawn()) : nullptr;
    const UCombatComponent* Combat = Player ? Player->Combat.Get() : nullptr;
    if (!Combat)
    {
        return;
    }
    const EDefenseOutcome Outcome = Combat->GetLastOutcome();
    const float Elapsed = static_cast<float>(World->GetTimeSeconds()) - Combat->GetLastOutcomeTime();
    if (!IsDue(Outcome, Elapsed))
    {
        return;
    }
    // Marked before the request because the window can span several frames.
    TakenOutcomes.insert(Outcome);
    const std::string Folder = FPaths::Combine(FPaths::ProjectSavedDir(), "OutcomeShots");
    IFileManager::Get().MakeDirectory(Folder, true);
    const char* Words = VordelNameOfDefenseOutcome(Outcome);
    if (GEngine)
    {
        GEngine->RequestScreenshot(FPaths::Combine(Folder, std::string(Words) + ".png"), true);
    }
    UE_LOG(LogVordel, Log, "Outcome shot: %s, %.2f s after it", Words, Elapsed);
}
