// Components: the parts an actor is made of. Scene components have a transform and attach to each
// other; primitive components are what can be drawn and collided with.
#pragma once

#include "Core/Math.h"
#include "Framework/Tick.h"
#include "Object/Object.h"
#include "Physics/CollisionTypes.h"

#include <vector>

class AActor;
class UWorld;

class UActorComponent : public UObject
{
    DECLARE_CLASS(UActorComponent, UObject)
public:
    UActorComponent();

    AActor* GetOwner() const;
    UWorld* GetWorld() const override;

    // Registration puts the component into its owner's world: its tick, and for primitives the scene.
    void RegisterComponent();
    void UnregisterComponent();
    bool IsRegistered() const { return bRegistered; }
    bool HasBegunPlay() const { return bHasBegunPlay; }
    void DestroyComponent();

    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason Reason);
    virtual void TickComponent(float DeltaTime, ELevelTick TickType,
                               FActorComponentTickFunction* ThisTickFunction);
    void SetComponentTickEnabled(bool bEnabled) { PrimaryComponentTick.SetTickFunctionEnable(bEnabled); }
    bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }

    bool IsActive() const { return bIsActive; }
    void Activate(bool bReset = false) { bIsActive = true; }
    void Deactivate() { bIsActive = false; }

    FActorComponentTickFunction PrimaryComponentTick;
    std::vector<FName> ComponentTags;

protected:
    virtual void OnRegister() {}
    virtual void OnUnregister() {}

private:
    friend class AActor;
    // Registers the tick, then BeginPlay: ticks register in begin-play order, like the actors'.
    void BeginPlayInternal();
    bool bRegistered = false;
    bool bHasBegunPlay = false;
    bool bIsActive = true;
};

enum class EComponentMobility : uint8
{
    Static,
    Stationary,
    Movable,
};

enum class EAttachmentRule : uint8
{
    KeepRelative,
    KeepWorld,
    SnapToTarget,
};

struct FAttachmentTransformRules
{
    EAttachmentRule Rule = EAttachmentRule::KeepRelative;
    static const FAttachmentTransformRules KeepRelativeTransform;
    static const FAttachmentTransformRules KeepWorldTransform;
    static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
};

class USceneComponent : public UActorComponent
{
    DECLARE_CLASS(USceneComponent, UActorComponent)
public:
    USceneComponent();

    // Before registration: the parent this component will attach to.
    void SetupAttachment(USceneComponent* Parent, FName Socket = NAME_None);
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules,
                           FName Socket = NAME_None);
    void DetachFromComponent();
    USceneComponent* GetAttachParent() const { return AttachParent.Get(); }
    const std::vector<TObjectPtr<USceneComponent>>& GetAttachChildren() const { return AttachChildren; }
    void GetChildrenComponents(bool bIncludeAllDescendants, std::vector<USceneComponent*>& Out) const;

    const FVector& GetRelativeLocation() const { return RelativeLocation; }
    const FRotator& GetRelativeRotation() const { return RelativeRotation; }
    const FVector& GetRelativeScale3D() const { return RelativeScale3D; }
    FTransform GetRelativeTransform() const;
    void SetRelativeLocation(const FVector& Location);
    void SetRelativeRotation(const FRotator& Rotation);
    void SetRelativeScale3D(const FVector& Scale);
    void SetRelativeTransform(const FTransform& Transform);
    void SetRelativeLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    void AddRelativeLocation(const FVector& Delta) { SetRelativeLocation(RelativeLocation + Delta); }
    void AddRelativeRotation(const FRotator& Delta) { SetRelativeRotation(RelativeRotation + Delta); }

    const FTransform& GetComponentTransform() const { return ComponentToWorld; }
    // A named place on the component (a bone of a skinned mesh); the component itself by default.
    virtual bool DoesSocketExist(FName SocketName) const { return false; }
    virtual FTransform GetSocketTransform(FName SocketName) const { return ComponentToWorld; }
    FName GetAttachSocketName() const { return AttachSocketName; }
    FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
    FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
    FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
    FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
    FVector GetForwardVector() const;
    FVector GetRightVector() const;
    FVector GetUpVector() const;
    void SetWorldLocation(const FVector& Location);
    void SetWorldRotation(const FRotator& Rotation);
    void SetWorldScale3D(const FVector& Scale);
    // With an absolute scale the relative scale is the world scale, whatever the parent's.
    void SetUsingAbsoluteScale(bool bInAbsoluteScale);
    void SetWorldTransform(const FTransform& Transform);
    void SetWorldLocationAndRotation(const FVector& Location, const FRotator& Rotation);

    void SetMobility(EComponentMobility NewMobility) { Mobility = NewMobility; }
    EComponentMobility GetMobility() const { return Mobility; }

    // Visible and not hidden in game, up the attachment chain and on the owner.
    bool IsVisible() const { return bVisible && !bHiddenInGame; }
    bool IsVisibleInWorld() const;
    void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
    void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
    bool bHiddenInGame = false;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    // Called whenever the world transform changed (the renderer and collision follow it).
    virtual void OnUpdateTransform() {}
    virtual void OnVisibilityChanged() {}
    void UpdateComponentToWorld();
    // Moves the attached children after the places they hang from changed.
    void UpdateChildTransforms() { PropagateTransform(); }

private:
    void PropagateTransform();
    FVector RelativeLocation;
    FRotator RelativeRotation;
    FVector RelativeScale3D = FVector::OneVector;
    bool bAbsoluteScale = false;
    FTransform ComponentToWorld;
    TObjectPtr<USceneComponent> AttachParent;
    FName AttachSocketName;
    std::vector<TObjectPtr<USceneComponent>> AttachChildren;
    EComponentMobility Mobility = EComponentMobility::Movable;
    bool bVisible = true;
};

class UMaterialInterface;
class UMaterialInstanceDynamic;
class UStaticMesh;

enum class ECollisionEnabled : uint8
{
    NoCollision,
    QueryOnly,
    PhysicsOnly,
    QueryAndPhysics,
};

// Which groups of lights reach a primitive.
struct FLightingChannels
{
    bool bChannel0 = true;
    bool bChannel1 = false;
    bool bChannel2 = false;
};

// Something that can be drawn and collided with. The renderer reads its flags and materials; the
// collision world follows its bounds.
class UPrimitiveComponent : public USceneComponent
{
    DECLARE_CLASS(UPrimitiveComponent, USceneComponent)
public:
    UPrimitiveComponent();

    void SetCollisionEnabled(ECollisionEnabled NewType);
    ECollisionEnabled GetCollisionEnabled() const { return CollisionEnabled; }
    // The engine's presets: "BlockAll", "BlockAllDynamic", "Pawn", "OverlapAll", "OverlapAllDynamic",
    // "NoCollision"; another name only changes the name.
    void SetCollisionProfileName(FName Profile);
    FName GetCollisionProfileName() const { return CollisionProfileName; }
    void SetCollisionObjectType(ECollisionChannel Channel) { ObjectType = Channel; }
    ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
    void SetCollisionResponseToAllChannels(ECollisionResponse Response)
    {
        Responses.SetAllChannels(Response);
    }
    void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse Response)
    {
        Responses.SetResponse(Channel, Response);
    }
    ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const
    {
        return Responses.GetResponse(Channel);
    }
    bool IsQueryCollisionEnabled() const
    {
        return CollisionEnabled == ECollisionEnabled::QueryOnly ||
               CollisionEnabled == ECollisionEnabled::QueryAndPhysics;
    }
    // The shape queries meet, in world units around the centre of the local bounds.
    virtual FCollisionShape GetCollisionShape() const;
    // Triangles queries meet in place of the shape; null for a primitive that collides as its shape.
    // A primitive with triangles but none in the list answers no query.
    virtual const FCollisionTriangles* GetCollisionTriangles() const { return nullptr; }
    void SetGenerateOverlapEvents(bool bGenerate) { bGenerateOverlapEvents = bGenerate; }
    void SetCanEverAffectNavigation(bool bAffect) { bCanEverAffectNavigation = bAffect; }
    void SetCastShadow(bool bCast) { CastShadow = bCast; }
    void SetBoundsScale(float Scale) { BoundsScale = Scale; }

    virtual int32 GetNumMaterials() const { return static_cast<int32>(OverrideMaterials.size()); }
    virtual UMaterialInterface* GetMaterial(int32 Index) const;
    virtual void SetMaterial(int32 Index, UMaterialInterface* Material);
    // A dynamic instance of the slot's material (or of Source), put on the slot and answered.
    UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32 Index, UMaterialInterface* Source = nullptr,
                                                            FName Name = NAME_None);

    // A material drawn over the whole primitive once more, blended on top of its own materials;
    // null draws the primitive alone.
    void SetOverlayMaterial(UMaterialInterface* Material);
    UMaterialInterface* GetOverlayMaterial() const { return OverlayMaterial.Get(); }

    void SetRenderCustomDepth(bool bValue) { bRenderCustomDepth = bValue; }
    void SetCustomDepthStencilValue(int32 Value) { CustomDepthStencilValue = Value; }
    void SetOwnerNoSee(bool bValue) { bOwnerNoSee = bValue; }
    void SetOnlyOwnerSee(bool bValue) { bOnlyOwnerSee = bValue; }
    void SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2);
    // The renderer rebuilds what it keeps of this primitive.
    void MarkRenderStateDirty() { ++RenderStateSerial; }
    uint32 GetRenderStateSerial() const { return RenderStateSerial; }

    // The mesh the renderer draws this primitive with, in this component's material slots; null for
    // primitives drawn another way or not at all.
    virtual UStaticMesh* GetDrawnStaticMesh() const { return nullptr; }

    // Local bounds of the shape before the component's transform (a unit box by default).
    virtual FBox GetLocalBounds() const { return FBox(FVector(-50), FVector(50)); }
    FBox GetWorldBounds() const { return GetLocalBounds().TransformBy(GetComponentTransform()); }

    bool CastShadow = true;
    // Grows the bounds the view tests, for a mesh drawn beyond its own.
    float BoundsScale = 1.f;
    bool bRenderCustomDepth = false;
    int32 CustomDepthStencilValue = 0;
    bool bOwnerNoSee = false;
    bool bOnlyOwnerSee = false;
    // Drawn into scene captures only, never into a player's view (what only a mirror shows).
    bool bVisibleInSceneCaptureOnly = false;
    FLightingChannels LightingChannels;
    float TranslucencySortPriority = 0.f;
    TObjectPtr<UMaterialInterface> OverlayMaterial;
    // Drawn into the frame, and into the shadow map (with CastShadow). A primitive left out of the
    // frame casts nothing yet, so a hidden figure keeps no shadow.
    bool bRenderInMainPass = true;
    bool bRenderInDepthPass = true;
    // A flat part that hides what lies under it (a floor, a deck): its opaque faces, turned up along its
    // own Z, cover the whole disc of this radius round its origin in its own XY plane. Seen from above
    // that plane, whatever lies wholly under the disc's shadow from the eye is left out of the view, as
    // the depth test would hide every pixel of it. 0: it hides nothing.
    float OccluderRadius = 0.f;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform() override;
    void OnVisibilityChanged() override { MarkRenderStateDirty(); }
    // Moves, resizes, adds or removes this primitive's body in the world's collision scene.
    void UpdatePhysicsBody();
    std::vector<TObjectPtr<UMaterialInterface>> OverrideMaterials;

private:
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    FName CollisionProfileName = "BlockAll";
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FCollisionResponseContainer Responses;
    bool bGenerateOverlapEvents = false;
    bool bCanEverAffectNavigation = true;
    uint32 RenderStateSerial = 0;
};
