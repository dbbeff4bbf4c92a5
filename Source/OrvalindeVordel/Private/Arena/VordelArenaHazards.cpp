#include "Arena/VordelArenaHazards.h"

#include "Core/Str.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

IMPLEMENT_CLASS(UVordelArenaHazardSubsystem)
IMPLEMENT_CLASS(AVordelArenaHazards)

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

AVordelArenaHazards::AVordelArenaHazards()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

AVordelArenaHazards* AVordelArenaHazards::Find(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    TActorIterator<AVordelArenaHazards> It(World);
    return It ? *It : nullptr;
}

void AVordelArenaHazards::BeginPlay()
{
    AActor::BeginPlay();
    UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(this);
    if (!Channel)
    {
        return;
    }
    TWeakObjectPtr<AVordelArenaHazards> Weak(this);
    Channel->RequestHandler = [Weak](FName Hazard, UObject* InRequester)
    {
        AVordelArenaHazards* Self = Weak.Get();
        return Self ? Self->RequestHazard(Hazard, InRequester) : false;
    };
    Channel->QueryHandler = [Weak]()
    {
        const AVordelArenaHazards* Self = Weak.Get();
        return Self ? Self->IsAnyHazardActive() : false;
    };
}

void AVordelArenaHazards::EndPlay(EEndPlayReason Reason)
{
    if (UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(this))
    {
        Channel->RequestHandler = nullptr;
        Channel->QueryHandler = nullptr;
    }
    AActor::EndPlay(Reason);
}

void AVordelArenaHazards::Setup(AVordelArenaDirector* InArena)
{
    bSetUp = InArena != nullptr;
}

EVordelArenaHazard AVordelArenaHazards::KindOfName(FName Hazard)
{
    const std::string& Text = Hazard.ToString();
    if (Hazard.IsNone())
    {
        return EVordelArenaHazard::None;
    }
    if (Str::EqualsIgnoreCase(Text, "ClawSlam") || Str::EqualsIgnoreCase(Text, "HighTideStair") ||
        Str::EqualsIgnoreCase(Text, "CollapsingStair"))
    {
        return EVordelArenaHazard::ClawSlam;
    }
    if (Str::EqualsIgnoreCase(Text, "Wave"))
    {
        return EVordelArenaHazard::Wave;
    }
    if (Str::EqualsIgnoreCase(Text, "ClawBarrage") || Str::EqualsIgnoreCase(Text, "ShellWalks"))
    {
        return EVordelArenaHazard::ClawBarrage;
    }
    if (Str::EqualsIgnoreCase(Text, "TidalDivide"))
    {
        return EVordelArenaHazard::TidalDivide;
    }
    return EVordelArenaHazard::None;
}

bool AVordelArenaHazards::RequestHazard(FName Hazard, UObject* InRequester)
{
    if (!bSetUp)
    {
        return false;
    }
    if (KindOfName(Hazard) == EVordelArenaHazard::None)
    {
        UE_LOG(LogVordel, Warning, "Arena hazards: unknown hazard '%s'", *Hazard);
        return false;
    }
    Requester = InRequester;
    ++RefusedRequests;
    UE_LOG(LogVordel, Log, "Arena hazards: this arena has no %s yet", *Hazard);
    return false;
}

bool AVordelArenaHazards::IsAnyHazardActive() const
{
    return false;
}
