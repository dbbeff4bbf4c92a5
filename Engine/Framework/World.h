// A world: its actors, its subsystems, its clocks and timers, and the game mode that runs it.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/Delegates.h"
#include "Object/Object.h"
#include "Physics/CollisionTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UGameInstance;
class UMaterialInterface;
class AGameModeBase;
class APlayerController;
class UWorldSubsystem;
class FTimerManager;
class FPhysicsScene;

enum class EWorldType : uint8
{
    None,
    Game,
    Editor,
    PIE,
    Inactive,
};

enum class ENetMode : uint8
{
    NM_Standalone,
    NM_DedicatedServer,
    NM_ListenServer,
    NM_Client,
};

enum class ESpawnActorCollisionHandlingMethod : uint8
{
    Undefined,
    AlwaysSpawn,
    AdjustIfPossibleButAlwaysSpawn,
    AdjustIfPossibleButDontSpawnIfColliding,
    DontSpawnIfColliding,
};

struct FActorSpawnParameters
{
    FName Name;
    AActor* Owner = nullptr;
    APawn* Instigator = nullptr;
    ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride =
        ESpawnActorCollisionHandlingMethod::Undefined;
    // Spawn without running BeginPlay yet; FinishSpawning runs it.
    bool bDeferConstruction = false;
};

// The map a world was opened with: "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss".
struct FURL
{
    std::string Map;
    std::vector<std::string> Options;

    static FURL Parse(const std::string& Text);
    std::string ToString() const;
    // "" when the option is absent; "Key" alone counts as present with an empty value.
    const char* GetOption(const char* Key, const char* Default) const;
    bool HasOption(const char* Key) const;
    // The options as the game mode receives them: "?Scene=Boss?Graybox".
    std::string OptionsString() const;
};

struct FTimerHandle
{
    uint64 Handle = 0;
    bool IsValid() const { return Handle != 0; }
    void Invalidate() { Handle = 0; }
    bool operator==(const FTimerHandle&) const = default;
};

// World timers run on world time: they pause with the world and follow global dilation, but not an
// actor's own dilation. A timer bound to an object ends with it.
class FTimerManager
{
public:
    void SetTimer(FTimerHandle& InOutHandle, std::function<void()> Callback, float Rate, bool bLoop,
                  float FirstDelay = -1.f);
    void SetTimer(FTimerHandle& InOutHandle, UObject* Owner, std::function<void()> Callback, float Rate,
                  bool bLoop, float FirstDelay = -1.f);
    template <class T>
    void SetTimer(FTimerHandle& InOutHandle, T* Object, void (T::*Method)(), float Rate, bool bLoop,
                  float FirstDelay = -1.f)
    {
        SetTimer(
            InOutHandle, Object, [Object, Method]() { (Object->*Method)(); }, Rate, bLoop, FirstDelay);
    }
    // Runs on the next world tick.
    FTimerHandle SetTimerForNextTick(UObject* Owner, std::function<void()> Callback);
    void ClearTimer(FTimerHandle& InOutHandle);
    void ClearAllTimersForObject(const UObject* Owner);
    bool IsTimerActive(const FTimerHandle& Handle) const;
    float GetTimerRemaining(const FTimerHandle& Handle) const;
    void Tick(float DeltaTime);
    int32 NumTimers() const;

private:
    struct FTimer
    {
        uint64 Id;
        bool bHasOwner;
        TObjectPtr<UObject> Owner;
        std::function<void()> Callback;
        float Rate;
        bool bLoop;
        double Expire;
        bool bCleared;
    };
    FTimer* Find(const FTimerHandle& Handle);
    const FTimer* Find(const FTimerHandle& Handle) const;
    std::vector<FTimer> Timers;
    double Now = 0;
    uint64 NextId = 1;
};

class UWorld : public UObject
{
    DECLARE_CLASS(UWorld, UObject)
public:
    UWorld();

    UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }
    UGameInstance* GetGameInstance() const { return OwningGameInstance.Get(); }
    EWorldType WorldType = EWorldType::Game;
    ENetMode GetNetMode() const { return ENetMode::NM_Standalone; }
    bool IsGameWorld() const { return WorldType == EWorldType::Game || WorldType == EWorldType::PIE; }
    const FURL& GetURL() const { return URL; }
    // The map's short name ("M_Graybox").
    std::string GetMapName() const;

    AActor* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params = {});
    template <class T>
    T* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params = {})
    {
        return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), Transform, Params));
    }
    template <class T>
    T* SpawnActor(const FVector& Location = FVector::ZeroVector,
                  const FRotator& Rotation = FRotator::ZeroRotator, const FActorSpawnParameters& Params = {})
    {
        return Cast<T>(SpawnActor(T::StaticClass(), FTransform(Rotation, Location), Params));
    }
    template <class T>
    T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, AActor* Owner = nullptr)
    {
        FActorSpawnParameters Params;
        Params.Owner = Owner;
        Params.bDeferConstruction = true;
        return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), Transform, Params));
    }
    // Ends a deferred spawn: the actor begins play when the world already has.
    void FinishSpawningActor(AActor* Actor, const FTransform& Transform);
    bool DestroyActor(AActor* Actor);
    // Live actors in spawn order (destroyed ones are skipped).
    std::vector<AActor*> GetActors() const;
    template <class T> std::vector<T*> GetActorsOfClass() const
    {
        std::vector<T*> Result;
        for (AActor* A : GetActors())
        {
            if (T* Typed = Cast<T>(A))
            {
                Result.push_back(Typed);
            }
        }
        return Result;
    }

    template <class T> T* GetSubsystem() const { return Cast<T>(FindSubsystem(T::StaticClass())); }
    UWorldSubsystem* FindSubsystem(UClass* Class) const;
    const std::vector<TObjectPtr<UWorldSubsystem>>& GetSubsystems() const { return Subsystems; }

    AGameModeBase* GetAuthGameMode() const { return GameMode.Get(); }
    template <class T> T* GetAuthGameMode() const { return Cast<T>(GameMode.Get()); }
    APlayerController* GetFirstPlayerController() const;
    const std::vector<TObjectPtr<APlayerController>>& GetPlayerControllers() const
    {
        return PlayerControllers;
    }

    FTimerManager& GetTimerManager() const { return *TimerManager; }

    // Materials the game puts on parts later, for a moment (a fade over a figure, an afterimage): under
    // a new scene's cover the renderer draws each once with a part of each kind it has, so the frame
    // that first shows one builds nothing.
    void AddMaterialToWarm(UMaterialInterface* Material);
    const std::vector<TObjectPtr<UMaterialInterface>>& GetMaterialsToWarm() const { return MaterialsToWarm; }

    // World time: paused with the world, scaled by global dilation.
    double GetTimeSeconds() const { return TimeSeconds; }
    double GetRealTimeSeconds() const { return RealTimeSeconds; }
    double GetUnpausedTimeSeconds() const { return UnpausedTimeSeconds; }
    float GetDeltaSeconds() const { return DeltaTimeSeconds; }
    float GetUndilatedDeltaSeconds() const { return UndilatedDeltaSeconds; }
    bool IsPaused() const { return bPaused; }
    void SetPaused(bool bNewPaused) { bPaused = bNewPaused; }
    float GetGlobalTimeDilation() const { return GlobalTimeDilation; }
    void SetGlobalTimeDilation(float Dilation);
    bool HasBegunPlay() const { return bBegunPlay; }

    // Called by the engine: the steps of opening a world and of its frame.
    void InitializeWorld(UGameInstance* GameInstance, const FURL& InURL);
    void InitializeActorsForPlay();
    void SetGameMode(AGameModeBase* Mode);
    // Runs OnWorldBeginPlay of every subsystem, then the game mode's StartPlay.
    void BeginPlay();
    // The game mode's StartPlay calls it: every actor begins play, in spawn order.
    void DispatchActorsBeginPlay();
    void Tick(float DeltaSeconds);
    void EndWorld(EEndPlayReason Reason);
    // Frees the memory of the actors destroyed this frame.
    void CleanupDestroyedActors();

    // Registered by components and actors; the world runs them group by group.
    void RegisterTick(FTickFunction* Function, UObject* Target, std::function<void(float, ELevelTick)> Run);
    void UnregisterTick(FTickFunction* Function);

    TMulticastDelegate<AActor*> OnActorSpawned;

    // Collision: the world's scene of query bodies (made on first use) and the queries on it.
    FPhysicsScene& GetPhysicsScene() const;
    FPhysicsScene* FindPhysicsScene() const { return PhysicsScene.get(); }
    bool LineTraceSingleByChannel(
        FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel Channel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool SweepSingleByChannel(
        FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation,
        ECollisionChannel Channel, const FCollisionShape& Shape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool OverlapMultiByChannel(
        std::vector<FOverlapResult>& OutOverlaps, const FVector& Location, const FQuat& Rotation,
        ECollisionChannel Channel, const FCollisionShape& Shape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool OverlapMultiByObjectType(
        std::vector<FOverlapResult>& OutOverlaps, const FVector& Location, const FQuat& Rotation,
        const FCollisionObjectQueryParams& ObjectParams, const FCollisionShape& Shape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

private:
    struct FRegisteredTick
    {
        FTickFunction* Function;
        TObjectPtr<UObject> Target;
        std::function<void(float, ELevelTick)> Run;
        uint64 Order;
        int32 Band;
    };
    void RunTickGroup(ETickingGroup Group, float DeltaSeconds);
    void InsertTick(FRegisteredTick Entry);
    float GetTickDelta(UObject* Target, float DeltaSeconds) const;

    TObjectPtr<UGameInstance> OwningGameInstance;
    FURL URL;
    std::vector<TObjectPtr<AActor>> Actors;
    std::vector<TObjectPtr<UWorldSubsystem>> Subsystems;
    TObjectPtr<AGameModeBase> GameMode;
    std::vector<TObjectPtr<APlayerController>> PlayerControllers;
    std::unique_ptr<FTimerManager> TimerManager;
    std::vector<TObjectPtr<UMaterialInterface>> MaterialsToWarm;
    mutable std::shared_ptr<FPhysicsScene> PhysicsScene;
    std::vector<FRegisteredTick> Ticks;
    std::vector<FRegisteredTick> PendingTicks;
    bool bRunningTicks = false;
    uint64 NextTickOrder = 0;
    double TimeSeconds = 0;
    double RealTimeSeconds = 0;
    double UnpausedTimeSeconds = 0;
    float DeltaTimeSeconds = 0;
    float UndilatedDeltaSeconds = 0;
    float GlobalTimeDilation = 1.f;
    bool bPaused = false;
    bool bBegunPlay = false;
    bool bEnded = false;
};

template <class T> TActorIterator<T>::TActorIterator(const UWorld* World)
{
    if (World)
    {
        Actors = World->GetActorsOfClass<T>();
    }
    Skip();
}

struct FWorldDelegates
{
    // A world is being torn down (map change or shutdown): world, session ended, cleanup resources.
    static TMulticastDelegate<UWorld*, bool, bool>& OnWorldCleanup();
};
