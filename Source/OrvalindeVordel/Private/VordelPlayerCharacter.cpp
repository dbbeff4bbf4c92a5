/*
 * Builds the player's components and finds the player for other code, first as the pawn of player
 * 0 and then by searching the world.
 */
#include "VordelPlayerCharacter.h"

#include "Framework/GameplayStatics.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AVordelPlayerCharacter)

AVordelPlayerCharacter::AVordelPlayerCharacter()
{
    Reality = CreateDefaultSubobject<URealityComponent>("Reality");
    Combat = CreateDefaultSubobject<UCombatComponent>("Combat");
    Health = CreateDefaultSubobject<UGhostHealthComponent>("Health");
}

AVordelPlayerCharacter* AVordelPlayerCharacter::GetPlayer(const UObject* WorldContext)
{
    if (auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerPawn(WorldContext, 0)))
    {
        return Player;
    }
    // Reached when that pawn is missing or of another class; the first player character found in
    // the world is used.
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    TActorIterator<AVordelPlayerCharacter> It(World);
    return It ? *It : nullptr;
}

bool AVordelPlayerCharacter::IsIn3D() const
{
    // Also false when there is no reality component.
    return Reality && Reality->IsIn3D();
}
