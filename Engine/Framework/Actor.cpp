/*
 * Runs an actor's life inside a world: it collects components, answers for its place through the
 * root component, and routes the start and end of play. The world registers the components, calls
 * DispatchBeginPlay, ticks the actor and finally calls RouteEndPlay, which undoes the
 * registrations. The play flags keep these steps from running twice, and the virtual BeginPlay,
 * Tick and EndPlay run inside them. The actor stores no position of its own, so without a root it
 * answers with neutral values and refuses moves.
 */
#include "Framework/Actor.h"

#include "Framework/GameFramework.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

IMPLEMENT_CLASS(AActor)

AActor::AActor()
{
    PrimaryActorTick.bCanEverTick = false;
}

// Walks up the outers to the nearest world, so an actor made outside a world gives null; the
// methods below check for that.
UWorld* AActor::GetWorld() const
{
    return GetTypedOuter<UWorld>();
}

// Null and a component already owned are ignored, so a component is listed once. The first scene
// component added becomes the root unless one is set, which is why the order of creation in a
// constructor matters.
void AActor::AddOwnedComponent(UActorComponent* Component)
{
    if (!Component)
    {
        return;
    }
    for (const auto& C : OwnedComponents)
    {
        if (C.Get() == Component)
        {
            return;
        }
    }
    OwnedComponents.push_back(Component);
    if (!RootComponent)
    {
        if (USceneComponent* Scene = Cast<USceneComponent>(Component))
        {
            RootComponent = Scene;
        }
    }
}

// Removing the root leaves the actor without one. No other scene component takes its place, so
// GetActorLocation gives zero and SetActorLocation false until a root is set or a scene component
// is added.
void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
    std::erase_if(OwnedComponents,
                  [Component](const TObjectPtr<UActorComponent>& C) { return C.Get() == Component; });
    if (RootComponent.Get() == Component)
    {
        RootComponent = nullptr;
    }
}

FVector AActor::GetActorLocation() const
{
    return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
    return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
    return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
    return RootComponent ? RootComponent->GetComponentScale() : FVector::OneVector;
}

FTransform AActor::GetActorTransform() const
{
    return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorForwardVector() const
{
    return GetActorQuat().RotateVector(FVector::ForwardVector);
}

FVector AActor::GetActorRightVector() const
{
    return GetActorQuat().RotateVector(FVector::RightVector);
}

FVector AActor::GetActorUpVector() const
{
    return GetActorQuat().RotateVector(FVector::UpVector);
}

bool AActor::SetActorLocation(const FVector& Location)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldLocation(Location);
    return true;
}

bool AActor::SetActorRotation(const FRotator& Rotation)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldRotation(Rotation);
    return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldLocationAndRotation(Location, Rotation);
    return true;
}

void AActor::SetActorScale3D(const FVector& Scale)
{
    if (RootComponent)
    {
        RootComponent->SetWorldScale3D(Scale);
    }
}

bool AActor::SetActorTransform(const FTransform& Transform)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldTransform(Transform);
    return true;
}

FBox AActor::GetComponentsBoundingBox(bool bNonColliding, bool bOnlyDrawn) const
{
    FBox Box;
    for (const auto& C : OwnedComponents)
    {
        const auto* Primitive = Cast<UPrimitiveComponent>(C.Get());
        if (!Primitive || !Primitive->IsRegistered() ||
            (!bNonColliding && !Primitive->IsQueryCollisionEnabled()) ||
            (bOnlyDrawn && !Primitive->IsVisibleInWorld()))
        {
            continue;
        }
        const FBox Local = Primitive->GetLocalBounds();
        // A box of zero size would stretch the result to the component's position. The squared
        // length still lets a flat shape through: 100 by 100 by 0 gives 20000.
        if (Local.bIsValid && Local.GetSize().SizeSquared() > 0)
        {
            Box += Local.TransformBy(Primitive->GetComponentTransform());
        }
    }
    return Box;
}

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
    if (bHidden == bNewHidden)
    {
        return;
    }
    bHidden = bNewHidden;
    for (const auto& C : OwnedComponents)
    {
        if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(C.Get()))
        {
            Primitive->MarkRenderStateDirty();
        }
    }
}

void AActor::GetAttachedActors(std::vector<AActor*>& OutActors, bool bResetArray,
                               bool bRecursivelyIncludeAttachedActors) const
{
    if (bResetArray)
    {
        OutActors.clear();
    }
    const UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // Attachment is read from the child's root, so finding the children means going through the
    // world's actors.
    for (AActor* Actor : World->GetActors())
    {
        const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
        const USceneComponent* Parent = Root ? Root->GetAttachParent() : nullptr;
        // Skipping actors already in OutActors covers entries the caller kept with bResetArray
        // false, and it ends the recursion should attachments form a loop.
        if (Actor == this || !Parent || Parent->GetOwner() != this ||
            std::find(OutActors.begin(), OutActors.end(), Actor) != OutActors.end())
        {
            continue;
        }
        OutActors.push_back(Actor);
        if (bRecursivelyIncludeAttachedActors)
        {
            // Passes false for the reset, or the nested call would clear what was found so far.
            Actor->GetAttachedActors(OutActors, false, true);
        }
    }
}

void AActor::SetActorEnableCollision(bool bEnable)
{
    bActorEnableCollision = bEnable;
}

void AActor::SetInstigator(APawn* NewInstigator)
{
    Instigator = NewInstigator;
}

APawn* AActor::GetInstigator() const
{
    return Instigator.Get();
}

bool AActor::ActorHasTag(FName Tag) const
{
    for (const FName& T : Tags)
    {
        if (T == Tag)
        {
            return true;
        }
    }
    return false;
}

bool AActor::Destroy()
{
    // A call made from EndPlay during destruction ends here with true instead of going to the
    // world again.
    if (bActorIsBeingDestroyed)
    {
        return true;
    }
    UWorld* World = GetWorld();
    return World ? World->DestroyActor(this) : false;
}

void AActor::SetLifeSpan(float Seconds)
{
    if (bActorIsBeingDestroyed)
    {
        return;
    }
    // Before play this value waits for DispatchBeginPlay. Negative seconds become 0, which
    // StartLifeSpan takes as clearing the timer.
    PendingLifeSpan = std::max(Seconds, 0.f);
    if (bActorHasBegunPlay)
    {
        StartLifeSpan(PendingLifeSpan);
    }
}

float AActor::GetLifeSpan() const
{
    const UWorld* World = GetWorld();
    // Without a timer the pending span counts only until play begins; afterwards the answer is 0,
    // as PendingLifeSpan may still hold a value.
    if (LifeSpanTimer == 0 || !World)
    {
        return bActorHasBegunPlay ? 0.f : PendingLifeSpan;
    }
    const float Remaining = World->GetTimerManager().GetTimerRemaining(FTimerHandle{LifeSpanTimer});
    return std::max(Remaining, 0.f);
}

void AActor::StartLifeSpan(float Seconds)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // The old timer goes first, so a new span replaces it: 5 seconds set 3 seconds into a span of
    // 10 end at 8, not at 10.
    FTimerHandle Handle{LifeSpanTimer};
    World->GetTimerManager().ClearTimer(Handle);
    LifeSpanTimer = 0;
    if (Seconds > 0.f)
    {
        World->GetTimerManager().SetTimer(
            Handle, this, [this] { Destroy(); }, Seconds, false);
        LifeSpanTimer = Handle.Handle;
    }
}

void AActor::BeginPlay()
{
    // Components first, in the order they were made.
    for (size_t I = 0; I < OwnedComponents.size(); ++I)
    {
        // Indexed because a component's start may add others and move the vector's storage. Late
        // ones are reached by the same loop and start too if they are registered by then.
        UActorComponent* C = OwnedComponents[I].Get();
        if (C && C->IsRegistered() && !C->HasBegunPlay())
        {
            C->BeginPlayInternal();
        }
    }
}

void AActor::EndPlay(EEndPlayReason Reason)
{
    for (size_t I = 0; I < OwnedComponents.size(); ++I)
    {
        UActorComponent* C = OwnedComponents[I].Get();
        if (C && C->HasBegunPlay())
        {
            C->EndPlay(Reason);
        }
    }
}

void AActor::Tick(float DeltaSeconds) {}

void AActor::DispatchBeginPlay()
{
    if (bActorHasBegunPlay || bActorIsBeingDestroyed)
    {
        return;
    }
    UWorld* World = GetWorld();
    // Set before BeginPlay runs, so a SetLifeSpan call made there starts its timer at once instead
    // of leaving it pending.
    bActorHasBegunPlay = true;
    PrimaryActorTick.SetTickFunctionEnable(PrimaryActorTick.bStartWithTickEnabled);
    if (World && PrimaryActorTick.bCanEverTick)
    {
        World->RegisterTick(&PrimaryActorTick, this,
                            [this](float Delta, ELevelTick)
                            {
                                // Tested again at call time, so Tick does not run once play has
                                // ended or destruction has begun.
                                if (bActorHasBegunPlay && !bActorIsBeingDestroyed)
                                {
                                    Tick(Delta);
                                }
                            });
    }
    if (PendingLifeSpan > 0.f && LifeSpanTimer == 0)
    {
        StartLifeSpan(PendingLifeSpan);
    }
    BeginPlay();
}

void AActor::RegisterAllComponents()
{
    // Registration may make more components; index so they are registered too.
    for (size_t I = 0; I < OwnedComponents.size(); ++I)
    {
        if (UActorComponent* C = OwnedComponents[I].Get())
        {
            C->RegisterComponent();
        }
    }
}

void AActor::UnregisterAllComponents()
{
    for (size_t I = 0; I < OwnedComponents.size(); ++I)
    {
        if (UActorComponent* C = OwnedComponents[I].Get())
        {
            C->UnregisterComponent();
        }
    }
}

void AActor::RouteEndPlay(EEndPlayReason Reason)
{
    // Kept apart from bActorHasBegunPlay because an actor that has not begun play must still give
    // up its components, just without EndPlay.
    if (bEndPlayRouted)
    {
        return;
    }
    bEndPlayRouted = true;
    // Set ahead of EndPlay, so Destroy and SetLifeSpan called from there return early. A mark set
    // earlier survives another reason.
    bActorIsBeingDestroyed = Reason == EEndPlayReason::Destroyed || bActorIsBeingDestroyed;
    if (bActorHasBegunPlay)
    {
        EndPlay(Reason);
    }
    bActorHasBegunPlay = false;
    if (UWorld* World = GetWorld())
    {
        // Follows EndPlay, so timers set there are cleared too. Timers are cleared by object,
        // hence the separate pass over the components.
        World->UnregisterTick(&PrimaryActorTick);
        World->GetTimerManager().ClearAllTimersForObject(this);
        for (const auto& C : OwnedComponents)
        {
            if (C)
            {
                World->GetTimerManager().ClearAllTimersForObject(C.Get());
            }
        }
    }
    UnregisterAllComponents();
}
