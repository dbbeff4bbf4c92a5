/*
 * Gathers check registrations in one shared list and spawns the actors of those whose switch is on
 * the command line. Register fills the list, UVordelCheckStarter calls SpawnChecks when a world
 * begins play, and the two save queries search the same list without a world. The command line is
 * read again at each call, so nothing is cached between worlds.
 */
#include "VordelCheckRegistry.h"

#include "Core/Algo.h"
#include "Core/CommandLine.h"
#include "Framework/Subsystems.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

namespace
{
std::vector<FVordelCheckRegistration>& Registrations()
{
    // Function-local, so registrations from other files' static initialisers find it built.
    static std::vector<FVordelCheckRegistration> List;
    return List;
}

// One matching switch is enough. An empty switch list never matches, so the error line in
// SpawnChecks can count on a first switch.
bool IsSwitchedOn(const FVordelCheckRegistration& Registration)
{
    const std::string& Line = FCommandLine::Get();
    return std::any_of(Registration.Switches.begin(), Registration.Switches.end(),
                       [&Line](const std::string& Switch) { return FParse::Param(Line, Switch.c_str()); });
}
} // namespace

// The constant result lets a file-scope variable be initialised by the call, which registers
// before main.
bool VordelCheckRegistry::Register(const FVordelCheckRegistration& Registration)
{
    Registrations().push_back(Registration);
    return true;
}

// Returns how many classes were tried; a failed spawn still counts.
int32 VordelCheckRegistry::SpawnChecks(UWorld& World, EVordelCheckStart Start)
{
    std::vector<UClass*> Spawned;
    for (const FVordelCheckRegistration& Registration : Registrations())
    {
        UClass* Class = Registration.ActorClass ? Registration.ActorClass() : nullptr;
        // Two registrations that share a class give one actor per call. A registration whose
        // switch is off does not block a later one with the same class.
        if (Registration.Start != Start || !Class || Contains(Spawned, Class) || !IsSwitchedOn(Registration))
        {
            continue;
        }
        Spawned.push_back(Class);
        if (!World.SpawnActor(Class, FTransform::Identity))
        {
            UE_LOG(LogVordel, Error, "Checks: -%s could not be spawned",
                   Registration.Switches.front().c_str());
        }
    }
    return Num(Spawned);
}

bool VordelCheckRegistry::IsOwnSavesRun()
{
    const auto& List = Registrations();
    return std::any_of(List.begin(), List.end(),
                       [](const FVordelCheckRegistration& Registration)
                       { return Registration.bOwnSaves && IsSwitchedOn(Registration); });
}

// The first switched-on registration with a prefix wins, in registration order; an empty result
// means none has one.
std::string VordelCheckRegistry::GetCheckSavePrefix()
{
    for (const FVordelCheckRegistration& Registration : Registrations())
    {
        if (!Registration.SavePrefix.empty() && IsSwitchedOn(Registration))
        {
            return Registration.SavePrefix;
        }
    }
    return std::string();
}

const std::vector<FVordelCheckRegistration>& VordelCheckRegistry::GetRegistrations()
{
    return Registrations();
}

// Starts the checks and capture tools that begin with a world.
class UVordelCheckStarter : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelCheckStarter, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override
    {
        Super::OnWorldBeginPlay(InWorld);
        VordelCheckRegistry::SpawnChecks(InWorld, EVordelCheckStart::WorldBegin);
    }
};

IMPLEMENT_CLASS(UVordelCheckStarter)
