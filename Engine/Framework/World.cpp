/*
 * Runs one world from setup to teardown. InitializeWorld makes the subsystems,
 * InitializeActorsForPlay logs the player in, BeginPlay starts the actors, Tick advances a frame
 * and EndWorld closes everything down. Callbacks may spawn, destroy, register or clear things
 * while a list is being walked. So destroyed actors, cleared timers and unregistered entries of
 * the tick list are first marked and erased later, and loops that run callbacks on growing lists
 * go by index. URL parsing and the timer manager live here as well.
 */
#include "Framework/World.h"

#include "Core/Log.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/Subsystems.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

IMPLEMENT_CLASS(UWorld)

FURL FURL::Parse(const std::string& Text)
{
    FURL Url;
    std::vector<std::string> Pieces = Str::Split(Text, "?");
    // "/Game/Lobby?Scene=A?Graybox" gives the map "/Game/Lobby" and two options. Text that starts
    // with '?' names no map, so Map stays empty.
    if (!Text.empty() && Text[0] != '?' && !Pieces.empty())
    {
        Url.Map = Pieces.front();
        Pieces.erase(Pieces.begin());
    }
    Url.Options = std::move(Pieces);
    return Url;
}

std::string FURL::ToString() const
{
    return Map + OptionsString();
}

std::string FURL::OptionsString() const
{
    std::string Result;
    for (const std::string& Option : Options)
    {
        Result += "?" + Option;
    }
    return Result;
}

// The first matching option wins. The result points into the stored option string, so it holds
// only as long as Options is unchanged.
const char* FURL::GetOption(const char* Key, const char* Default) const
{
    // "Scene=" asks for the value of Scene; "Graybox" also matches an option without a value.
    std::string_view K(Key);
    const bool bWantsValue = !K.empty() && K.back() == '=';
    if (bWantsValue)
    {
        K.remove_suffix(1);
    }
    for (const std::string& Option : Options)
    {
        const size_t Equals = Option.find('=');
        // Without '=' the position is npos and the whole option is the name.
        const std::string_view Name = std::string_view(Option).substr(0, Equals);
        if (Str::EqualsIgnoreCase(Name, K))
        {
            if (Equals != std::string::npos)
            {
                // For "Scene=Lobby" the '=' is at 5, so the result starts at index 6, "Lobby".
                return Option.c_str() + Equals + 1;
            }
            if (!bWantsValue)
            {
                // Points at the terminator: an empty string, not null, which is how HasOption
                // tells a bare option from an absent one.
                return Option.c_str() + Option.size();
            }
        }
    }
    return Default;
}

bool FURL::HasOption(const char* Key) const
{
    return GetOption(Key, nullptr) != nullptr;
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, std::function<void()> Callback, float Rate,
                             bool bLoop, float FirstDelay)
{
    // A handle holds one timer, so setting it again replaces the old one. With a Rate of zero or
    // less the call does nothing but clear.
    ClearTimer(InOutHandle);
    if (Rate <= 0.f)
    {
        return;
    }
    const uint64 Id = NextId++;
    // A negative FirstDelay stands for none given, and the first run then comes after one full
    // Rate. A FirstDelay of 0 is due at the next tick.
    Timers.push_back({Id, false, nullptr, std::move(Callback), Rate, bLoop,
                      Now + (FirstDelay >= 0 ? FirstDelay : Rate), false});
    InOutHandle.Handle = Id;
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, UObject* Owner, std::function<void()> Callback,
                             float Rate, bool bLoop, float FirstDelay)
{
    SetTimer(InOutHandle, std::move(Callback), Rate, bLoop, FirstDelay);
    if (FTimer* Timer = Find(InOutHandle))
    {
        // Kept apart from the pointer, so Tick can tell a timer made without an owner, which still
        // fires, from one whose owner is gone, which is dropped.
        Timer->bHasOwner = Owner != nullptr;
        Timer->Owner = Owner;
    }
}

FTimerHandle FTimerManager::SetTimerForNextTick(UObject* Owner, std::function<void()> Callback)
{
    FTimerHandle Handle;
    const uint64 Id = NextId++;
    // Expires at the current time, so it is due at the next Tick however small the step.
    Timers.push_back({Id, Owner != nullptr, Owner, std::move(Callback), 0.f, false, Now, false});
    Handle.Handle = Id;
    return Handle;
}

FTimerManager::FTimer* FTimerManager::Find(const FTimerHandle& Handle)
{
    for (FTimer& T : Timers)
    {
        // Cleared timers stay in the list until Tick ends, but count as gone here.
        if (T.Id == Handle.Handle && !T.bCleared)
        {
            return &T;
        }
    }
    return nullptr;
}

const FTimerManager::FTimer* FTimerManager::Find(const FTimerHandle& Handle) const
{
    return const_cast<FTimerManager*>(this)->Find(Handle);
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
    if (FTimer* Timer = Find(InOutHandle))
    {
        // Marked, not erased: a callback may clear timers while Tick is walking the list by index.
        Timer->bCleared = true;
    }
    InOutHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const UObject* Owner)
{
    for (FTimer& T : Timers)
    {
        if (T.bHasOwner && T.Owner.Get() == Owner)
        {
            T.bCleared = true;
        }
    }
}

bool FTimerManager::IsTimerActive(const FTimerHandle& Handle) const
{
    return Find(Handle) != nullptr;
}

float FTimerManager::GetTimerRemaining(const FTimerHandle& Handle) const
{
    const FTimer* Timer = Find(Handle);
    // Measured on the manager's own clock, which stands still while the world is paused.
    return Timer ? static_cast<float>(Timer->Expire - Now) : -1.f;
}

int32 FTimerManager::NumTimers() const
{
    return static_cast<int32>(
        std::count_if(Timers.begin(), Timers.end(), [](const FTimer& T) { return !T.bCleared; }));
}

void FTimerManager::Tick(float DeltaTime)
{
    Now += DeltaTime;
    // Timers set by a callback wait for the next tick; a looping timer fires once per tick at most
    // per elapsed period, in order of expiry.
    const size_t Count = Timers.size();
    for (size_t I = 0; I < Count; ++I)
    {
        // The small tolerance lets a timer fire on time when summed frame times fall just short. A
        // loop of 0.5 set at 0 and ticked by 1.25 fires at 0.5 and 1.0 and is left waiting for
        // 1.5.
        while (I < Timers.size() && !Timers[I].bCleared && Timers[I].Expire <= Now + 1e-9)
        {
            FTimer& Timer = Timers[I];
            if (Timer.bHasOwner && !IsValid(Timer.Owner.Get()))
            {
                Timer.bCleared = true;
                break;
            }
            // Copied, because a callback that sets a timer can make the vector reallocate, and
            // Timer would then dangle. The check after the call indexes the list again for the
            // same reason.
            std::function<void()> Callback = Timer.Callback;
            if (Timer.bLoop)
            {
                Timer.Expire += Timer.Rate;
            }
            else
            {
                // Cleared before the call, so the callback can set the same handle again and start
                // a new timer.
                Timer.bCleared = true;
            }
            Callback();
            if (!Timers[I].bLoop)
            {
                break;
            }
        }
    }
    // The callbacks are done, so indexes no longer matter and cleared entries can go.
    std::erase_if(Timers, [](const FTimer& T) { return T.bCleared; });
}

UWorld::UWorld() : TimerManager(std::make_unique<FTimerManager>()) {}

// "/Game/Maps/Lobby.Lobby" gives "Lobby": the part after the last slash, up to its first dot.
std::string UWorld::GetMapName() const
{
    const size_t Slash = URL.Map.find_last_of('/');
    std::string Name = Slash == std::string::npos ? URL.Map : URL.Map.substr(Slash + 1);
    const size_t Dot = Name.find('.');
    return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

AActor* UWorld::SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params)
{
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || bEnded)
    {
        // Also reached for a valid class once EndWorld has finished, since an ended world takes no
        // new actors.
        UE_LOG(LogEngine, Warning, "SpawnActor: cannot spawn %s",
               Class ? Class->GetName().c_str() : "a null class");
        return nullptr;
    }
    if (Class->IsAbstract())
    {
        UE_LOG(LogEngine, Warning, "SpawnActor: %s is abstract", Class->GetName().c_str());
        return nullptr;
    }
    AActor* Actor = static_cast<AActor*>(NewObjectOfClass(this, Class, Params.Name));
    Actor->SetOwner(Params.Owner);
    Actor->SetInstigator(Params.Instigator);
    Actors.push_back(Actor);
    if (USceneComponent* Root = Actor->GetRootComponent())
    {
        // Spawn scale multiplies the scale the constructor gave the root.
        const FVector Scale = Root->GetRelativeScale3D() * Transform.GetScale3D();
        Root->SetRelativeTransform(FTransform(Transform.GetRotation(), Transform.GetLocation(), Scale));
    }
    // With deferred construction the caller sets the actor up and must then call
    // FinishSpawningActor itself. The actor is already in the world's list by this point.
    if (!Params.bDeferConstruction)
    {
        FinishSpawningActor(Actor, Transform);
    }
    return Actor;
}

void UWorld::FinishSpawningActor(AActor* Actor, const FTransform& Transform)
{
    if (!IsValid(Actor))
    {
        return;
    }
    // Construction comes before registration, so components added there are registered as well.
    Actor->OnConstruction(Transform);
    Actor->RegisterAllComponents();
    Actor->PostInitializeComponents();
    OnActorSpawned.Broadcast(Actor);
    // The hooks and listeners above may have destroyed the actor, so it is checked again. Before
    // play has begun, the actor waits for DispatchActorsBeginPlay.
    if (bBegunPlay && IsValid(Actor))
    {
        Actor->DispatchBeginPlay();
    }
}

bool UWorld::DestroyActor(AActor* Actor)
{
    if (!Actor || Actor->GetWorld() != this || Actor->IsPendingKill())
    {
        return false;
    }
    // EndPlay runs before the mark, while the actor still counts as valid. Its list entry stays
    // until CleanupDestroyedActors, and a second destroy returns false.
    Actor->RouteEndPlay(EEndPlayReason::Destroyed);
    Actor->MarkAsGarbage();
    return true;
}

void UWorld::AddMaterialToWarm(UMaterialInterface* Material)
{
    if (Material &&
        std::none_of(MaterialsToWarm.begin(), MaterialsToWarm.end(),
                     [Material](const TObjectPtr<UMaterialInterface>& Had) { return Had == Material; }))
    {
        MaterialsToWarm.emplace_back(Material);
    }
}

std::vector<AActor*> UWorld::GetActors() const
{
    // A separate list, so callers can spawn or destroy actors while going through it.
    std::vector<AActor*> Result;
    Result.reserve(Actors.size());
    for (const auto& A : Actors)
    {
        if (AActor* Actor = A.Get(); IsValid(Actor))
        {
            Result.push_back(Actor);
        }
    }
    return Result;
}

void UWorld::SetGameMode(AGameModeBase* Mode)
{
    GameMode = Mode;
}

UWorldSubsystem* UWorld::FindSubsystem(UClass* Class) const
{
    for (const auto& S : Subsystems)
    {
        if (S && S->IsA(Class))
        {
            return S.Get();
        }
    }
    return nullptr;
}

APlayerController* UWorld::GetFirstPlayerController() const
{
    for (const auto& PC : PlayerControllers)
    {
        if (IsValid(PC.Get()))
        {
            return PC.Get();
        }
    }
    return nullptr;
}

void UWorld::SetGlobalTimeDilation(float Dilation)
{
    // The lower bound lies above zero, so asking for 0 slows the world to 0.0001 but does not stop
    // it.
    GlobalTimeDilation = FMath::Clamp(Dilation, 0.0001f, 20.f);
}

namespace
{
class FWorldSubsystemCollection : public FSubsystemCollectionBase
{
public:
    // Works on the world's own list, so a new subsystem can be found through the world at once.
    FWorldSubsystemCollection(UWorld* InWorld, std::vector<TObjectPtr<UWorldSubsystem>>& InList)
        : World(InWorld), List(InList)
    {
    }

    USubsystem* InitializeDependency(UClass* Class) override
    {
        for (const auto& S : List)
        {
            if (S && S->IsA(Class))
            {
                return S.Get();
            }
        }
        if (Class->IsAbstract())
        {
            return nullptr;
        }
        UWorldSubsystem* Default = Class->GetDefaultObject<UWorldSubsystem>();
        if (!Default || !Default->ShouldCreateSubsystem(World))
        {
            return nullptr;
        }
        UWorldSubsystem* Subsystem = static_cast<UWorldSubsystem*>(NewObjectOfClass(World, Class));
        // Listed before Initialize, so subsystems that depend on each other find the entry and the
        // recursion ends.
        List.push_back(Subsystem);
        Subsystem->Initialize(*this);
        return Subsystem;
    }

private:
    UWorld* World;
    std::vector<TObjectPtr<UWorldSubsystem>>& List;
};
} // namespace

void UWorld::InitializeWorld(UGameInstance* GameInstance, const FURL& InURL)
{
    // Set before the subsystems are made, so their Initialize can already rely on the game
    // instance and URL.
    OwningGameInstance = GameInstance;
    URL = InURL;
    FWorldSubsystemCollection Collection(this, Subsystems);
    for (UClass* Class : UClass::AllClasses())
    {
        if (Class->IsChildOf(UWorldSubsystem::StaticClass()) && !Class->IsAbstract())
        {
            Collection.InitializeDependency(Class);
        }
    }
}

void UWorld::InitializeActorsForPlay()
{
    if (AGameModeBase* Mode = GameMode.Get())
    {
        // A null login adds no player, and neither does a world without a game mode.
        if (APlayerController* PC = Mode->Login())
        {
            PlayerControllers.push_back(PC);
        }
    }
}

void UWorld::BeginPlay()
{
    // The size is read again on each pass, so a subsystem added by a callback is told too.
    for (size_t I = 0; I < Subsystems.size(); ++I)
    {
        if (UWorldSubsystem* S = Subsystems[I].Get())
        {
            S->OnWorldBeginPlay(*this);
        }
    }
    if (AGameModeBase* Mode = GameMode.Get())
    {
        Mode->StartPlay();
    }
    else
    {
        DispatchActorsBeginPlay();
    }
}

void UWorld::DispatchActorsBeginPlay()
{
    if (bBegunPlay)
    {
        return;
    }
    // Set before the loop: an actor spawned from a BeginPlay gets its own from
    // FinishSpawningActor, and the fixed Count keeps this loop from reaching it a second time.
    bBegunPlay = true;
    // Indexes: actors spawned during BeginPlay begin play at their spawn.
    const size_t Count = Actors.size();
    for (size_t I = 0; I < Count; ++I)
    {
        if (AActor* Actor = Actors[I].Get(); IsValid(Actor))
        {
            Actor->DispatchBeginPlay();
        }
    }
}

void UWorld::RegisterTick(FTickFunction* Function, UObject* Target,
                          std::function<void(float, ELevelTick)> Run)
{
    // Registering a function again replaces its entry, so it cannot be listed twice.
    UnregisterTick(Function);
    // The player's controller ticks first, then its pawn and the pawn's components, then the rest.
    auto BandOf = [](UObject* Object)
    {
        const UActorComponent* Component = Cast<UActorComponent>(Object);
        const AActor* Actor = Component ? Component->GetOwner() : Cast<AActor>(Object);
        if (Cast<APlayerController>(Actor))
        {
            return 0;
        }
        const APawn* Pawn = Cast<APawn>(Actor);
        return Pawn && Pawn->IsPlayerControlled() ? 1 : 2;
    };
    // The band is worked out once, here. A pawn that gains or loses its player later keeps its
    // place until it is registered again.
    FRegisteredTick Entry{Function, Target, std::move(Run), NextTickOrder++, BandOf(Target)};
    if (bRunningTicks)
    {
        // Inserting now would shift the entries that RunTickGroup holds by index and reference.
        PendingTicks.push_back(std::move(Entry));
        return;
    }
    InsertTick(std::move(Entry));
}

void UWorld::InsertTick(FRegisteredTick Entry)
{
    auto At =
        std::upper_bound(Ticks.begin(), Ticks.end(), Entry,
                         [](const FRegisteredTick& A, const FRegisteredTick& B) { return A.Band < B.Band; });
    Ticks.insert(At, std::move(Entry));
}

void UWorld::UnregisterTick(FTickFunction* Function)
{
    for (FRegisteredTick& T : Ticks)
    {
        if (T.Function == Function)
        {
            // Emptied in place, since this may be called from a running tick; UWorld::Tick erases
            // such entries at the end of the frame.
            T.Function = nullptr;
        }
    }
    // No callback runs while the pending list is walked, so these can be erased at once.
    std::erase_if(PendingTicks, [Function](const FRegisteredTick& T) { return T.Function == Function; });
}

float UWorld::GetTickDelta(UObject* Target, float DeltaSeconds) const
{
    const AActor* Actor = Cast<AActor>(Target);
    if (!Actor)
    {
        if (const UActorComponent* Component = Cast<UActorComponent>(Target))
        {
            Actor = Component->GetOwner();
        }
    }
    // Multiplies on top of the global dilation already in DeltaSeconds: 0.02 with a custom
    // dilation of 0.5 gives 0.01. A component uses its owner's value.
    return Actor ? DeltaSeconds * Actor->CustomTimeDilation : DeltaSeconds;
}

void UWorld::RunTickGroup(ETickingGroup Group, float DeltaSeconds)
{
    // Prerequisites first, then registration order. Functions registered during the group wait
    // for the next frame.
    const size_t Count = Ticks.size();
    std::vector<FTickFunction*> Done;
    std::function<void(size_t)> RunOne = [&](size_t I)
    {
        FRegisteredTick& T = Ticks[I];
        FTickFunction* F = T.Function;
        // A prerequisite from another group stops here, so prerequisites order functions within
        // one group only.
        if (!F || F->TickGroup != Group || Contains(Done, F))
        {
            return;
        }
        // Noted before its prerequisites are visited, so a cycle of prerequisites ends instead of
        // recursing forever.
        Done.push_back(F);
        for (FTickFunction* Pre : F->GetPrerequisites())
        {
            for (size_t J = 0; J < Count; ++J)
            {
                if (Ticks[J].Function == Pre)
                {
                    RunOne(J);
                }
            }
        }
        // Checked after the prerequisites, because running them may have unregistered this
        // function, disabled it or destroyed its target.
        if (!T.Function || !F->IsTickFunctionEnabled() || !IsValid(T.Target.Get()))
        {
            return;
        }
        if (bPaused && !F->bTickEvenWhenPaused)
        {
            return;
        }
        const float Delta = GetTickDelta(T.Target.Get(), DeltaSeconds);
        // Compared in world time. With an interval of 0.5 and a last run at 2.0, a frame at 2.4 is
        // skipped and one at 2.5 runs.
        if (F->TickInterval > 0.f && F->LastTickTime >= 0 && TimeSeconds - F->LastTickTime < F->TickInterval)
        {
            return;
        }
        F->LastTickTime = TimeSeconds;
        auto Run = T.Run; // the list may grow while it runs
        Run(Delta, bPaused ? LEVELTICK_PauseTick : LEVELTICK_All);
    };
    bRunningTicks = true;
    for (size_t I = 0; I < Count; ++I)
    {
        RunOne(I);
    }
    bRunningTicks = false;
    // Merged as soon as the group ends, and the next group counts the list afresh. A function
    // registered during TG_PrePhysics for a later group can therefore run in the same frame.
    for (FRegisteredTick& Pending : PendingTicks)
    {
        InsertTick(std::move(Pending));
    }
    PendingTicks.clear();
}

void UWorld::Tick(float DeltaSeconds)
{
    UndilatedDeltaSeconds = DeltaSeconds;
    DeltaTimeSeconds = DeltaSeconds * GlobalTimeDilation;
    RealTimeSeconds += DeltaSeconds;
    // A step of 0.02 at a dilation of 0.5 adds 0.01 to TimeSeconds and 0.02 to the real and
    // unpaused clocks. While paused only real time moves on, but the tick groups still run for
    // functions that tick in pause.
    if (!bPaused)
    {
        TimeSeconds += DeltaTimeSeconds;
        UnpausedTimeSeconds += DeltaSeconds;
    }
    RunTickGroup(TG_PrePhysics, DeltaTimeSeconds);
    RunTickGroup(TG_DuringPhysics, DeltaTimeSeconds);
    RunTickGroup(TG_PostPhysics, DeltaTimeSeconds);
    if (!bPaused)
    {
        TimerManager->Tick(DeltaTimeSeconds);
    }
    for (size_t I = 0; I < Subsystems.size(); ++I)
    {
        UTickableWorldSubsystem* S = Cast<UTickableWorldSubsystem>(Subsystems[I].Get());
        if (S && S->IsTickable() && (!bPaused || S->IsTickableWhenPaused()))
        {
            S->Tick(DeltaTimeSeconds);
        }
    }
    // Cameras follow the first three groups, timers and subsystems, so they see where things ended
    // up this frame, and TG_PostUpdateWork sees the updated cameras.
    for (const auto& PC : PlayerControllers)
    {
        if (APlayerController* Controller = PC.Get(); IsValid(Controller))
        {
            Controller->UpdateCameraManager(DeltaTimeSeconds);
        }
    }
    RunTickGroup(TG_PostUpdateWork, DeltaTimeSeconds);
    USkinnedMeshComponent::RefreshAllPoses(this, DeltaTimeSeconds);
    // No group is running, so entries emptied by UnregisterTick can be erased without upsetting an
    // index.
    std::erase_if(Ticks, [](const FRegisteredTick& T) { return T.Function == nullptr; });
}

void UWorld::CleanupDestroyedActors()
{
    // Shifts the remaining entries, so it must not run inside a loop over these lists, such as
    // DispatchActorsBeginPlay.
    std::erase_if(Actors, [](const TObjectPtr<AActor>& A) { return !IsValid(A.Get()); });
    std::erase_if(PlayerControllers,
                  [](const TObjectPtr<APlayerController>& P) { return !IsValid(P.Get()); });
}

void UWorld::EndWorld(EEndPlayReason Reason)
{
    if (bEnded)
    {
        return;
    }
    // Actors end play first, while the subsystems are still initialised. The loop uses a copy of
    // the list, and the subsystems then close in reverse order.
    for (AActor* Actor : GetActors())
    {
        Actor->RouteEndPlay(Reason);
    }
    FWorldDelegates::OnWorldCleanup().Broadcast(this, true, true);
    for (size_t I = Subsystems.size(); I-- > 0;)
    {
        if (UWorldSubsystem* S = Subsystems[I].Get())
        {
            S->Deinitialize();
        }
    }
    // From here on SpawnActor refuses and a second EndWorld returns at once.
    bEnded = true;
    bBegunPlay = false;
}

TMulticastDelegate<UWorld*, bool, bool>& FWorldDelegates::OnWorldCleanup()
{
    // Built on first use and shared by every world; listeners tell worlds apart by the first
    // argument.
    static TMulticastDelegate<UWorld*, bool, bool> Event;
    return Event;
}
