// Subsystems: singletons that live as long as their game instance or their world.
#pragma once

#include "Framework/World.h"
#include "Object/Object.h"

#include <vector>

class UGameInstance;
class USubsystem;

// Handed to Initialize: a subsystem asks for the ones it needs to exist first.
class FSubsystemCollectionBase
{
public:
    virtual ~FSubsystemCollectionBase() = default;
    virtual USubsystem* InitializeDependency(UClass* Class) = 0;
    template <class T> T* InitializeDependency() { return Cast<T>(InitializeDependency(T::StaticClass())); }
};

class USubsystem : public UObject
{
    DECLARE_CLASS(USubsystem, UObject)
public:
    virtual bool ShouldCreateSubsystem(UObject* Outer) const { return true; }
    virtual void Initialize(FSubsystemCollectionBase& Collection) {}
    virtual void Deinitialize() {}
};

class UGameInstanceSubsystem : public USubsystem
{
    DECLARE_CLASS(UGameInstanceSubsystem, USubsystem)
public:
    UGameInstance* GetGameInstance() const;
    UWorld* GetWorld() const override;
};

class UWorldSubsystem : public USubsystem
{
    DECLARE_CLASS(UWorldSubsystem, USubsystem)
public:
    UWorld* GetWorld() const override { return GetTypedOuter<UWorld>(); }
    // After the world's actors are initialised, before the game mode's StartPlay.
    virtual void OnWorldBeginPlay(UWorld& InWorld) {}
    // Game and play-in-editor worlds by default.
    virtual bool DoesSupportWorldType(EWorldType WorldType) const
    {
        return WorldType == EWorldType::Game || WorldType == EWorldType::PIE;
    }
    bool ShouldCreateSubsystem(UObject* Outer) const override;
};

class UTickableWorldSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UTickableWorldSubsystem, UWorldSubsystem)
public:
    virtual void Tick(float DeltaTime) {}
    virtual bool IsTickable() const { return true; }
    virtual bool IsTickableWhenPaused() const { return false; }
};

class UGameInstance : public UObject
{
    DECLARE_CLASS(UGameInstance, UObject)
public:
    // Makes every registered game-instance subsystem class, dependencies first.
    void Init();
    // Deinitializes the subsystems in reverse order of creation.
    void Shutdown();

    UWorld* GetWorld() const override { return World.Get(); }
    void SetWorld(UWorld* InWorld) { World = InWorld; }
    template <class T> T* GetSubsystem() const { return Cast<T>(FindSubsystem(T::StaticClass())); }
    USubsystem* FindSubsystem(UClass* Class) const;
    APlayerController* GetFirstLocalPlayerController() const;

private:
    friend class FGameInstanceSubsystemCollection;
    TObjectPtr<UWorld> World;
    std::vector<TObjectPtr<UGameInstanceSubsystem>> Subsystems;
};
