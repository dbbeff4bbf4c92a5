/*
 * Finds the world's subsystem from a context object and passes calls straight to the installed
 * handler, keeping no hazard state of its own; callers must check Get's result for null.
 */
#include "Boss/VordelHazardRequests.h"

#include "Framework/World.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UVordelArenaHazardSubsystem)

UVordelArenaHazardSubsystem* UVordelArenaHazardSubsystem::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVordelArenaHazardSubsystem>() : nullptr;
}

bool UVordelArenaHazardSubsystem::Request(FName Hazard, UObject* Requester) const
{
    return RequestHandler ? RequestHandler(Hazard, Requester) : false;
}

bool UVordelArenaHazardSubsystem::Query() const
{
    return QueryHandler ? QueryHandler() : false;
}
