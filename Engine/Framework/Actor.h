// Actors: the things in a world. An actor owns its components; the world owns its actors.
#pragma once

#include "Core/Math.h"
#include "Framework/Components.h"
#include "Framework/Tick.h"
#include "Object/Object.h"

#include <vector>

class UWorld;
class APawn;
class AController;

class AActor : public UObject
{
    DECLARE_CLASS(AActor, UObject)
public:
    AActor();

    UWorld* GetWorld() const override;

    // Made in a constructor: owned by this actor, registered when the actor is spawned.
    template <class T> T* CreateDefaultSubobject(FName Name)
    {
        T* Component = NewObject<T>(this, T::StaticClass(), Name);
        AddOwnedComponent(Component);
        return Component;
    }
    void AddOwnedComponent(UActorComponent* Component);
    void RemoveOwnedComponent(UActorComponent* Component);
    void AddInstanceComponent(UActorComponent* Component) { AddOwnedComponent(Component); }
    const std::vector<TObjectPtr<UActorComponent>>& GetComponents() const { return OwnedComponents; }
    template <class T> T* FindComponentByClass() const
    {
        for (const auto& C : OwnedComponents)
        {
            if (T* Typed = Cast<T>(C.Get()))
            {
                return Typed;
            }
        }
        return nullptr;
    }
    template <class T> T* GetComponentByClass() const { return FindComponentByClass<T>(); }
    template <class T> void GetComponents(std::vector<T*>& Out) const
    {
        for (const auto& C : OwnedComponents)
        {
            if (T* Typed = Cast<T>(C.Get()))
            {
                Out.push_back(Typed);
            }
        }
    }

    USceneComponent* GetRootComponent() const { return RootComponent.Get(); }
    void SetRootComponent(USceneComponent* Component) { RootComponent = Component; }

    FVector GetActorLocation() const;
    FRotator GetActorRotation() const;
    FQuat GetActorQuat() const;
    FVector GetActorScale3D() const;
    FTransform GetActorTransform() const;
    FVector GetActorForwardVector() const;
    FVector GetActorRightVector() const;
    FVector GetActorUpVector() const;
    bool SetActorLocation(const FVector& Location);
    bool SetActorRotation(const FRotator& Rotation);
    bool SetActorLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    void SetActorScale3D(const FVector& Scale);
    bool SetActorTransform(const FTransform& Transform);
    void AddActorWorldOffset(const FVector& Delta) { SetActorLocation(GetActorLocation() + Delta); }

    // The world box round the actor's registered primitive components: only those that collide
    // unless bNonColliding, and with bOnlyDrawn only those drawn now. A component with nothing to
    // draw (a mesh component without its mesh) adds nothing; invalid when no component is left.
    FBox GetComponentsBoundingBox(bool bNonColliding = false, bool bOnlyDrawn = false) const;

    void SetActorHiddenInGame(bool bNewHidden);
    bool IsHidden() const { return bHidden; }
    void SetActorEnableCollision(bool bEnable);
    bool GetActorEnableCollision() const { return bActorEnableCollision; }
    void SetActorTickEnabled(bool bEnabled) { PrimaryActorTick.SetTickFunctionEnable(bEnabled); }
    bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }

    // The actors whose root hangs under one of this actor's components, in the world's order; with
    // bRecursivelyIncludeAttachedActors also the actors attached to those, and so on down.
    void GetAttachedActors(std::vector<AActor*>& OutActors, bool bResetArray = true,
                           bool bRecursivelyIncludeAttachedActors = false) const;

    AActor* GetOwner() const { return Owner.Get(); }
    void SetOwner(AActor* NewOwner) { Owner = NewOwner; }
    APawn* GetInstigator() const;
    void SetInstigator(APawn* NewInstigator);
    bool ActorHasTag(FName Tag) const;

    // Runs EndPlay at once and unregisters ticks, timers, components and collision; the memory is
    // freed at the end of the frame.
    virtual bool Destroy();
    // The actor destroys itself after this many seconds of world time (so it waits out a pause and
    // follows global dilation); 0 or less clears a life span already set. Set before BeginPlay, the
    // count starts when play begins.
    void SetLifeSpan(float Seconds);
    // Seconds left before the life span ends; 0 when none is set.
    float GetLifeSpan() const;
    bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
    bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }

    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason Reason);
    virtual void Tick(float DeltaSeconds);
    // Before BeginPlay, after the components are registered: the place for set-up that needs the world.
    virtual void PostInitializeComponents() {}
    virtual void OnConstruction(const FTransform& Transform) {}

    // The actor's own clock scale: scales its ticks and its movement, not world timers.
    float CustomTimeDilation = 1.f;
    FActorTickFunction PrimaryActorTick;
    std::vector<FName> Tags;

    // Called by the world.
    void DispatchBeginPlay();
    void RegisterAllComponents();
    void UnregisterAllComponents();
    void RouteEndPlay(EEndPlayReason Reason);

private:
    void StartLifeSpan(float Seconds);
    std::vector<TObjectPtr<UActorComponent>> OwnedComponents;
    TObjectPtr<USceneComponent> RootComponent;
    TWeakObjectPtr<AActor> Owner;
    TWeakObjectPtr<APawn> Instigator;
    // The world timer's handle value (World.h, which defines the handle, includes this header).
    uint64 LifeSpanTimer = 0;
    float PendingLifeSpan = 0.f;
    bool bHidden = false;
    bool bActorEnableCollision = true;
    bool bActorHasBegunPlay = false;
    bool bActorIsBeingDestroyed = false;
    bool bEndPlayRouted = false;
};

// Every live actor of class T in the world, in spawn order.
template <class T> class TActorIterator
{
public:
    explicit TActorIterator(const UWorld* World);
    explicit operator bool() const { return Index < Actors.size(); }
    TActorIterator& operator++()
    {
        ++Index;
        Skip();
        return *this;
    }
    T* operator*() const { return Actors[Index]; }
    T* operator->() const { return Actors[Index]; }

private:
    void Skip()
    {
        while (Index < Actors.size() && !IsValid(Actors[Index]))
        {
            ++Index;
        }
    }
    std::vector<T*> Actors;
    size_t Index = 0;
};
