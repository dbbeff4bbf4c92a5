// The world's collision queries: they build a filter from a channel or from object types and ask
// the world's physics scene.
#include "Framework/Actor.h"
#include "Framework/Components.h"
#include "Framework/World.h"
#include "Physics/PhysicsScene.h"

// The shared instance for queries that ignore no actor; its IgnoredActors list starts empty, and
// being const it stays so.
const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;

FCollisionShape FCollisionShape::MakeBox(const FVector& HalfExtent)
{
    FCollisionShape Shape;
    Shape.ShapeType = ECollisionShape::Box;
    Shape.HalfExtent = HalfExtent;
    return Shape;
}

FCollisionShape FCollisionShape::MakeSphere(float Radius)
{
    FCollisionShape Shape;
    Shape.ShapeType = ECollisionShape::Sphere;
    Shape.Radius = Radius;
    return Shape;
}

FCollisionShape FCollisionShape::MakeCapsule(float Radius, float HalfHeight)
{
    FCollisionShape Shape;
    Shape.ShapeType = ECollisionShape::Capsule;
    Shape.Radius = Radius;
    // The half height is never stored below the radius: a radius of 40 with a half height of 30
    // becomes 40 and 40, while 40 with 90 is kept as given.
    Shape.HalfHeight = FMath::Max(Radius, HalfHeight);
    return Shape;
}

void FCollisionQueryParams::AddIgnoredActor(const AActor* Actor)
{
    if (Actor)
    {
        // The list holds weak pointers to non-const actors, hence the cast; IsIgnored only
        // compares addresses. Null is dropped above, and an actor added twice costs one more
        // comparison and changes no answer.
        IgnoredActors.emplace_back(const_cast<AActor*>(Actor));
    }
}

void FCollisionQueryParams::AddIgnoredActors(const std::vector<AActor*>& InActors)
{
    for (const AActor* Actor : InActors)
    {
        AddIgnoredActor(Actor);
    }
}

bool FCollisionQueryParams::IsIgnored(const AActor* Actor) const
{
    for (const TWeakObjectPtr<AActor>& Ignored : IgnoredActors)
    {
        if (Ignored.Get() == Actor)
        {
            return true;
        }
    }
    return false;
}

namespace
{
FCollisionFilter ChannelFilter(ECollisionChannel Channel, const FCollisionQueryParams& Params)
{
    FCollisionFilter Filter;
    // Only the address is kept, so Params must outlive the filter. The queries below build the
    // filter inside the call that uses it, which keeps the caller's Params alive until the query
    // returns.
    Filter.Params = &Params;
    Filter.Response = [Channel](const UPrimitiveComponent& Component)
    { return Component.GetCollisionResponseToChannel(Channel); };
    return Filter;
}

FCollisionFilter ObjectTypeFilter(const FCollisionObjectQueryParams& ObjectParams,
                                  const FCollisionQueryParams& Params)
{
    FCollisionFilter Filter;
    Filter.Params = &Params;
    // The mask is copied into the lambda, so unlike Params, ObjectParams need not outlive the
    // filter.
    const uint32 Mask = ObjectParams.ObjectTypesMask;
    // The object type is a bit position: with a mask of 5 (bits 0 and 2), type 2 gives 4 and
    // blocks, while type 1 gives 2 and is ignored. The primitive's channel responses are not
    // asked, and the answer is never an overlap.
    Filter.Response = [Mask](const UPrimitiveComponent& Component)
    { return (Mask & (1u << Component.GetCollisionObjectType())) != 0 ? ECR_Block : ECR_Ignore; };
    return Filter;
}
} // namespace

FPhysicsScene& UWorld::GetPhysicsScene() const
{
    // The scene is made on first use, so a world that is never queried or given a body needs none.
    // This runs in a const method, so the member has to stay mutable.
    if (!PhysicsScene)
    {
        PhysicsScene = std::make_shared<FPhysicsScene>();
    }
    return *PhysicsScene;
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                      ECollisionChannel Channel, const FCollisionQueryParams& Params) const
{
    // A trace is a sweep of a default-constructed shape, for which rotation has no meaning, so
    // identity is passed.
    return GetPhysicsScene().SweepSingle(OutHit, Start, End, FQuat::Identity, FCollisionShape(),
                                         ChannelFilter(Channel, Params));
}

bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                  const FQuat& Rotation, ECollisionChannel Channel,
                                  const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    return GetPhysicsScene().SweepSingle(OutHit, Start, End, Rotation, Shape, ChannelFilter(Channel, Params));
}

bool UWorld::OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Location,
                                   const FQuat& Rotation, ECollisionChannel Channel,
                                   const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    // The result is true only when something blocks, so a false return can still come with
    // overlaps in the list.
    return GetPhysicsScene().Overlap(OutOverlaps, Location, Rotation, Shape, ChannelFilter(Channel, Params));
}

bool UWorld::OverlapMultiByObjectType(std::vector<FOverlapResult>& OutOverlaps, const FVector& Location,
                                      const FQuat& Rotation, const FCollisionObjectQueryParams& ObjectParams,
                                      const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
    // The filter answers every matching type with a block, so the blocking result adds nothing
    // here and the list itself decides the return value.
    GetPhysicsScene().Overlap(OutOverlaps, Location, Rotation, Shape, ObjectTypeFilter(ObjectParams, Params));
    return !OutOverlaps.empty();
}
