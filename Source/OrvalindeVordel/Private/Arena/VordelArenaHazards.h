// The arena's hazards and the channel through which the boss asks for them by name. This arena has
// no hazards of its own yet: its hazards actor opens the channel and turns every request down, so a
// hazard row plays its fallback and the boss never waits on the sea.
#pragma once

#include "Core/Name.h"
#include "Framework/Actor.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

#include <functional>

class AVordelArenaDirector;

enum class EVordelArenaHazard : uint8
{
    None = 0,
    ClawSlam = 1,
    Wave = 2,
    ClawBarrage = 3,
    TidalDivide = 4,
};
UENUM_NAMES(EVordelArenaHazard, None, ClawSlam, Wave, ClawBarrage, TidalDivide)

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

// Owns the arena's hazards; the last one to begin play holds the channel until its end of play.
class AVordelArenaHazards : public AActor
{
    DECLARE_CLASS(AVordelArenaHazards, AActor)
public:
    AVordelArenaHazards();

    // The hazards actor of the context's world, or null.
    static AVordelArenaHazards* Find(const UObject* WorldContext);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Opens the arena for requests; until then every request is refused. The claws and the water
    // that will stand in the arena are not built yet, so the arena itself is not kept.
    void Setup(AVordelArenaDirector* InArena);
    // The request entry of the channel: the hazard kind for the name, refused while this arena has none.
    bool RequestHazard(FName Hazard, UObject* Requester);
    bool IsAnyHazardActive() const;
    // The kind a hazard name asks for (stairs are claw slams); None for a name no hazard has.
    static EVordelArenaHazard KindOfName(FName Hazard);

    bool bSetUp = false;
    TWeakObjectPtr<UObject> Requester;
    // Requests turned down, for the checks.
    int32 RefusedRequests = 0;
};
