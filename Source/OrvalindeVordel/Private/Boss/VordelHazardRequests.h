// How Vordel and the reels ask the sea arena for a hazard without knowing the arena: the arena's
// hazards actor installs the handlers while it plays.
#pragma once

#include "Core/Name.h"
#include "Framework/Subsystems.h"

#include <functional>

// The meeting point of whoever asks for a hazard and the hazards actor that plays them.
class UVordelArenaHazardSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelArenaHazardSubsystem, UWorldSubsystem)
public:
    // Null without a world.
    static UVordelArenaHazardSubsystem* Get(const UObject* WorldContext);

    // Starts or queues the named hazard; false when nothing handles requests or the arena refuses.
    bool Request(FName Hazard, UObject* Requester) const;
    // Whether a hazard runs, waits or is scheduled; false when nothing handles queries.
    bool Query() const;

    // Installed by the hazards actor while it plays.
    std::function<bool(FName, UObject*)> RequestHandler;
    std::function<bool()> QueryHandler;
};
