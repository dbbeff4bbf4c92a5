/*
 * Runs the life of actor components, keeps the attachment tree of scene components and mirrors
 * primitives into the physics scene. Registering lists a component with its owner, calls
 * OnRegister and, if the actor is already playing, begins play, which is also where ticking is
 * hooked up. Scene components store a relative transform; each change to it ends in
 * UpdateComponentToWorld, which derives the world transform, notifies the component through
 * OnUpdateTransform and then recurses into the attached children. Primitives use that notification
 * to refresh their physics body, which exists only for registered components with query collision.
 */
#include "Framework/Components.h"

#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Physics/PhysicsScene.h"

IMPLEMENT_CLASS(UActorComponent)
IMPLEMENT_CLASS(USceneComponent)
IMPLEMENT_CLASS(UPrimitiveComponent)

const FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform{
    EAttachmentRule::KeepRelative};
const FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform{EAttachmentRule::KeepWorld};
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale{
    EAttachmentRule::SnapToTarget};

UActorComponent::UActorComponent()
{
    // Ticking is opt-in: BeginPlayInternal registers no tick unless this has been turned on by
    // then.
    PrimaryComponentTick.bCanEverTick = false;
}

AActor* UActorComponent::GetOwner() const
{
    // The owner is not stored but looked up along the outer chain, so a component created outside
    // an actor has no owner and no world, and RegisterComponent ignores it.
    return GetTypedOuter<AActor>();
}

UWorld* UActorComponent::GetWorld() const
{
    AActor* Owner = GetOwner();
    return Owner ? Owner->GetWorld() : nullptr;
}

void UActorComponent::RegisterComponent()
{
    if (bRegistered)
    {
        return;
    }
    AActor* Owner = GetOwner();
    UWorld* World = GetWorld();
    // Leaves bRegistered false, so the call can be repeated once the component has an owner in a
    // world. Templates never register.
    if (!Owner || !World || IsTemplate())
    {
        return;
    }
    // Set before OnRegister because a primitive's override reaches UpdatePhysicsBody, which does
    // nothing for an unregistered component.
    bRegistered = true;
    // The owner's list is what draws, captures and ends its components: one made at run time and
    // only registered would tick yet never show, so registering lists it too.
    Owner->AddOwnedComponent(this);
    PrimaryComponentTick.SetTickFunctionEnable(PrimaryComponentTick.bStartWithTickEnabled);
    OnRegister();
    // A component added to an actor already in play has to begin play here; the second test keeps
    // one that has already begun from beginning twice.
    if (Owner->HasActorBegunPlay() && !bHasBegunPlay)
    {
        BeginPlayInternal();
    }
}

void UActorComponent::BeginPlayInternal()
{
    UWorld* World = GetWorld();
    if (World && PrimaryComponentTick.bCanEverTick)
    {
        // The callback captures a raw this, so UnregisterComponent has to remove the tick before
        // the component goes away. The flags are read on every call: a tick arriving before
        // BeginPlay, after EndPlay or while inactive is dropped without unregistering anything.
        World->RegisterTick(&PrimaryComponentTick, this,
                            [this](float Delta, ELevelTick Type)
                            {
                                if (bHasBegunPlay && bIsActive)
                                {
                                    TickComponent(Delta, Type, &PrimaryComponentTick);
                                }
                            });
    }
    // An override has to reach the base BeginPlay, which sets bHasBegunPlay; without it the tick
    // callback above stays silent and DestroyComponent skips EndPlay.
    BeginPlay();
}

void UActorComponent::UnregisterComponent()
{
    if (!bRegistered)
    {
        return;
    }
    if (UWorld* World = GetWorld())
    {
        World->UnregisterTick(&PrimaryComponentTick);
    }
    OnUnregister();
    bRegistered = false;
}

// Undoes the set-up in order: play ends while the component is still registered, then its tick and
// body go, and only then does the owner's list drop it. Marking it as garbage comes last, after
// every step that still uses the object.
void UActorComponent::DestroyComponent()
{
    if (bHasBegunPlay)
    {
        EndPlay(EEndPlayReason::Destroyed);
    }
    UnregisterComponent();
    if (AActor* Owner = GetOwner())
    {
        Owner->RemoveOwnedComponent(this);
    }
    MarkAsGarbage();
}

void UActorComponent::BeginPlay()
{
    bHasBegunPlay = true;
}

void UActorComponent::EndPlay(EEndPlayReason Reason)
{
    bHasBegunPlay = false;
}

void UActorComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                    FActorComponentTickFunction* ThisTickFunction)
{
}

USceneComponent::USceneComponent() = default;

void USceneComponent::SetupAttachment(USceneComponent* Parent, FName Socket)
{
    if (Parent == this || !Parent)
    {
        return;
    }
    // Detaching first keeps a component in one parent's child list at a time. It also clears the
    // socket name, so the new name must be set after it.
    DetachFromComponent();
    AttachParent = Parent;
    AttachSocketName = Socket;
    Parent->AttachChildren.push_back(this);
    UpdateComponentToWorld();
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules,
                                        FName Socket)
{
    if (!Parent || Parent == this)
    {
        return false;
    }
    // Walks up from the new parent to the root. If A is the parent of B, attaching A to B meets A
    // on the way and is refused, since the recursive transform update would otherwise never end.
    for (USceneComponent* P = Parent; P; P = P->GetAttachParent())
    {
        if (P == this)
        {
            return false; // would make a loop
        }
    }
    const FTransform World = ComponentToWorld;
    DetachFromComponent();
    AttachParent = Parent;
    AttachSocketName = Socket;
    Parent->AttachChildren.push_back(this);
    switch (Rules.Rule)
    {
    case EAttachmentRule::KeepWorld:
        // Relies on the parent and socket assigned above, because the world transform is converted
        // back into values relative to them.
        SetWorldTransform(World);
        break;
    // Location and rotation are cleared while the relative scale is kept.
    case EAttachmentRule::SnapToTarget:
        RelativeLocation = FVector::ZeroVector;
        RelativeRotation = FRotator::ZeroRotator;
        UpdateComponentToWorld();
        break;
    case EAttachmentRule::KeepRelative:
        UpdateComponentToWorld();
        break;
    }
    return true;
}

// Recomputes no transform; both attach methods do that once the new parent is in place. Does no
// harm on a component without a parent.
void USceneComponent::DetachFromComponent()
{
    if (USceneComponent* Parent = AttachParent.Get())
    {
        std::erase_if(Parent->AttachChildren,
                      [this](const TObjectPtr<USceneComponent>& C) { return C.Get() == this; });
    }
    AttachParent = nullptr;
    AttachSocketName = NAME_None;
}

void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants,
                                            std::vector<USceneComponent*>& Out) const
{
    // Appends depth first, each child ahead of its own descendants. Out is not cleared, so results
    // add to whatever the caller already had in it.
    for (const auto& Child : AttachChildren)
    {
        if (USceneComponent* C = Child.Get())
        {
            Out.push_back(C);
            if (bIncludeAllDescendants)
            {
                C->GetChildrenComponents(true, Out);
            }
        }
    }
}

FTransform USceneComponent::GetRelativeTransform() const
{
    return FTransform(RelativeRotation, RelativeLocation, RelativeScale3D);
}

void USceneComponent::SetRelativeLocation(const FVector& Location)
{
    RelativeLocation = Location;
    UpdateComponentToWorld();
}

void USceneComponent::SetRelativeRotation(const FRotator& Rotation)
{
    RelativeRotation = Rotation;
    UpdateComponentToWorld();
}

void USceneComponent::SetRelativeScale3D(const FVector& Scale)
{
    RelativeScale3D = Scale;
    UpdateComponentToWorld();
}

void USceneComponent::SetRelativeTransform(const FTransform& Transform)
{
    RelativeLocation = Transform.GetLocation();
    RelativeRotation = Transform.Rotator();
    RelativeScale3D = Transform.GetScale3D();
    UpdateComponentToWorld();
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    RelativeLocation = Location;
    RelativeRotation = Rotation;
    UpdateComponentToWorld();
}

FVector USceneComponent::GetForwardVector() const
{
    return ComponentToWorld.GetRotation().RotateVector(FVector::ForwardVector);
}

FVector USceneComponent::GetRightVector() const
{
    return ComponentToWorld.GetRotation().RotateVector(FVector::RightVector);
}

FVector USceneComponent::GetUpVector() const
{
    return ComponentToWorld.GetRotation().RotateVector(FVector::UpVector);
}

// Inverse of UpdateComponentToWorld: finds the relative values that give the wanted world
// transform under the current parent, then recomputes from them. The other world setters copy
// ComponentToWorld, replace their part and come through here.
void USceneComponent::SetWorldTransform(const FTransform& Transform)
{
    if (USceneComponent* Parent = AttachParent.Get())
    {
        // Relative to the socket it hangs from, as the world transform is made.
        const FTransform P = AttachSocketName.IsNone() ? Parent->GetComponentTransform()
                                                       : Parent->GetSocketTransform(AttachSocketName);
        const FQuat Relative = P.GetRotation().Inverse() * Transform.GetRotation();
        const FVector S = P.GetScale3D();
        RelativeLocation = P.InverseTransformPosition(Transform.GetLocation());
        RelativeRotation = Relative.Rotator();
        // Divides out the parent's scale per axis: a world scale of 3 under a parent scaled by 2
        // is stored as 1.5. An axis the parent flattens to 0 stores 0 instead of dividing by zero.
        // With absolute scale the stored value is the world scale itself.
        RelativeScale3D = bAbsoluteScale ? Transform.Scale3D
                                         : FVector(S.X != 0 ? Transform.Scale3D.X / S.X : 0,
                                                   S.Y != 0 ? Transform.Scale3D.Y / S.Y : 0,
                                                   S.Z != 0 ? Transform.Scale3D.Z / S.Z : 0);
    }
    else
    {
        RelativeLocation = Transform.GetLocation();
        RelativeRotation = Transform.Rotator();
        RelativeScale3D = Transform.GetScale3D();
    }
    UpdateComponentToWorld();
}

void USceneComponent::SetWorldLocation(const FVector& Location)
{
    FTransform T = ComponentToWorld;
    T.SetLocation(Location);
    SetWorldTransform(T);
}

void USceneComponent::SetWorldRotation(const FRotator& Rotation)
{
    FTransform T = ComponentToWorld;
    T.SetRotation(Rotation.Quaternion());
    SetWorldTransform(T);
}

void USceneComponent::SetUsingAbsoluteScale(bool bInAbsoluteScale)
{
    bAbsoluteScale = bInAbsoluteScale;
    UpdateComponentToWorld();
}

void USceneComponent::SetWorldScale3D(const FVector& Scale)
{
    FTransform T = ComponentToWorld;
    T.SetScale3D(Scale);
    SetWorldTransform(T);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    FTransform T = ComponentToWorld;
    T.SetLocation(Location);
    T.SetRotation(Rotation.Quaternion());
    SetWorldTransform(T);
}

bool USceneComponent::IsVisibleInWorld() const
{
    if (!IsVisible())
    {
        return false;
    }
    const AActor* Owner = GetOwner();
    // A component with no owner is judged by its own visibility alone.
    return !Owner || !Owner->IsHidden();
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
    if (bVisible != bNewVisibility)
    {
        bVisible = bNewVisibility;
        OnVisibilityChanged();
    }
    // Runs even when this component's own flag did not change, since children may differ from it.
    // Each child notifies only if its own value changes.
    if (bPropagateToChildren)
    {
        for (const auto& Child : AttachChildren)
        {
            if (USceneComponent* C = Child.Get())
            {
                C->SetVisibility(bNewVisibility, true);
            }
        }
    }
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
    if (bHiddenInGame != bNewHidden)
    {
        bHiddenInGame = bNewHidden;
        OnVisibilityChanged();
    }
    if (bPropagateToChildren)
    {
        for (const auto& Child : AttachChildren)
        {
            if (USceneComponent* C = Child.Get())
            {
                C->SetHiddenInGame(bNewHidden, true);
            }
        }
    }
}

void USceneComponent::OnRegister()
{
    UpdateComponentToWorld();
}

void USceneComponent::OnUnregister() {}

void USceneComponent::UpdateComponentToWorld()
{
    const FTransform Relative = GetRelativeTransform();
    const USceneComponent* Parent = AttachParent.Get();
    // The relative transform stands on the left, so it is applied first and the parent's or
    // socket's after it.
    ComponentToWorld =
        Parent ? Relative * (AttachSocketName.IsNone() ? Parent->GetComponentTransform()
                                                       : Parent->GetSocketTransform(AttachSocketName))
               : Relative;
    if (bAbsoluteScale)
    {
        // Replaces only the scale; the location worked out above still includes the parent's
        // scale.
        ComponentToWorld.SetScale3D(RelativeScale3D);
    }
    OnUpdateTransform();
    // Must follow the assignment of ComponentToWorld, as each child reads it from its parent.
    // Moving one component therefore updates its whole subtree.
    PropagateTransform();
}

void USceneComponent::PropagateTransform()
{
    for (const auto& Child : AttachChildren)
    {
        if (USceneComponent* C = Child.Get())
        {
            C->UpdateComponentToWorld();
        }
    }
}

UPrimitiveComponent::UPrimitiveComponent() = default;

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled NewType)
{
    CollisionEnabled = NewType;
    UpdatePhysicsBody();
}

// Applies a named preset to object type, responses and collision mode. A name outside the table is
// still stored, but the other collision settings stay as they were.
void UPrimitiveComponent::SetCollisionProfileName(FName Profile)
{
    CollisionProfileName = Profile;
    struct FPreset
    {
        const char* Name;
        ECollisionEnabled Enabled;
        ECollisionChannel Type;
        ECollisionResponse Response;
    };
    static const FPreset Presets[] = {
        {"BlockAll", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block},
        {"BlockAllDynamic", ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block},
        {"Pawn", ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Block},
        {"OverlapAll", ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap},
        {"OverlapAllDynamic", ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap},
        {"NoCollision", ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore},
    };
    for (const FPreset& Preset : Presets)
    {
        if (Profile == FName(Preset.Name))
        {
            ObjectType = Preset.Type;
            Responses.SetAllChannels(Preset.Response);
            if (Preset.Type == ECC_Pawn)
            {
                // Has to follow SetAllChannels, which would overwrite it. Pawns block every
                // channel except visibility, so visibility queries pass through them.
                Responses.SetResponse(ECC_Visibility, ECR_Ignore);
            }
            // Comes last because it refreshes the physics body, which should see the new type and
            // responses.
            SetCollisionEnabled(Preset.Enabled);
            return;
        }
    }
}

// Default shape is a box from the local bounds. Extents of (50, 50, 100) with scale (2, -1, 0.5)
// give (100, 50, 50); the absolute value keeps a mirrored axis from producing a negative size.
FCollisionShape UPrimitiveComponent::GetCollisionShape() const
{
    const FVector Scale = GetComponentScale();
    const FVector Extent = GetLocalBounds().GetExtent();
    return FCollisionShape::MakeBox(FVector(Extent.X * FMath::Abs(Scale.X), Extent.Y * FMath::Abs(Scale.Y),
                                            Extent.Z * FMath::Abs(Scale.Z)));
}

void UPrimitiveComponent::OnRegister()
{
    // The base goes first so that the world transform is current when the body is made.
    Super::OnRegister();
    UpdatePhysicsBody();
}

void UPrimitiveComponent::OnUnregister()
{
    if (UWorld* World = GetWorld())
    {
        if (FPhysicsScene* Scene = World->FindPhysicsScene())
        {
            Scene->RemoveBody(this);
        }
    }
    Super::OnUnregister();
}

void UPrimitiveComponent::OnUpdateTransform()
{
    MarkRenderStateDirty();
    UpdatePhysicsBody();
}

void UPrimitiveComponent::UpdatePhysicsBody()
{
    // Transforms and collision settings may change before registration; those changes stop here,
    // and OnRegister builds the body later from the final values.
    UWorld* World = IsRegistered() ? GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    if (IsQueryCollisionEnabled())
    {
        World->GetPhysicsScene().UpdateBody(this);
    }
    else if (FPhysicsScene* Scene = World->FindPhysicsScene())
    {
        // Turning query collision off takes an existing body out. FindPhysicsScene can return
        // null, and then there is nothing to remove.
        Scene->RemoveBody(this);
    }
}

void UPrimitiveComponent::SetOverlayMaterial(UMaterialInterface* Material)
{
    OverlayMaterial = Material;
    MarkRenderStateDirty();
}

void UPrimitiveComponent::SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2)
{
    LightingChannels = {bChannel0, bChannel1, bChannel2};
    MarkRenderStateDirty();
}
