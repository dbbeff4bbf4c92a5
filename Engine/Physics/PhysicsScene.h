// A world's collision scene: one Bullet collision object per primitive that answers queries, kept in
// step with the primitive's transform, and the queries the engine's world offers on top of it.
#pragma once

#include "Physics/CollisionTypes.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class btCollisionWorld;
class btCollisionObject;
class btCollisionShape;
class btTriangleMesh;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btOverlappingPairCache;

// How one query answers each primitive: the world's queries build it from a channel or object types.
struct FCollisionFilter
{
    std::function<ECollisionResponse(const UPrimitiveComponent&)> Response;
    const FCollisionQueryParams* Params = nullptr;
};

class FPhysicsScene
{
public:
    FPhysicsScene();
    ~FPhysicsScene();
    FPhysicsScene(const FPhysicsScene&) = delete;
    FPhysicsScene& operator=(const FPhysicsScene&) = delete;

    // Adds, moves or resizes the primitive's body, or removes it when the primitive answers no
    // queries any more.
    void UpdateBody(UPrimitiveComponent* Component);
    void RemoveBody(const UPrimitiveComponent* Component);
    int32 NumBodies() const { return static_cast<int32>(Bodies.size()); }

    // A triangle body's shape and the mesh it points into, made before they replace a body's own.
    struct FBodyShapes
    {
        std::unique_ptr<btTriangleMesh> Mesh;
        std::unique_ptr<btCollisionShape> Shape;
    };

    // The first blocking hit along the way; a start inside a blocking primitive is a hit at time 0
    // with bStartPenetrating and the depth and direction that lead out of it.
    bool SweepSingle(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation,
                     const FCollisionShape& Shape, const FCollisionFilter& Filter) const;
    // Every primitive the shape overlaps that blocks or overlaps; true when one of them blocks.
    bool Overlap(std::vector<FOverlapResult>& OutOverlaps, const FVector& Location, const FQuat& Rotation,
                 const FCollisionShape& Shape, const FCollisionFilter& Filter) const;

private:
    struct FBody;
    void UpdateTriangleBody(UPrimitiveComponent* Component, const FCollisionTriangles& Triangles,
                            const FTransform& World);
    bool SweepLine(FHitResult& OutHit, const FVector& Start, const FVector& End,
                   const FCollisionFilter& Filter) const;
    bool FindStartPenetration(FHitResult& OutHit, const FVector& Start, const FQuat& Rotation,
                              const btCollisionShape& Shape, const FCollisionFilter& Filter) const;

    std::unique_ptr<btCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btOverlappingPairCache> NoPairs;
    std::unique_ptr<btBroadphaseInterface> Broadphase;
    std::unique_ptr<btCollisionWorld> CollisionWorld;
    std::unordered_map<const UPrimitiveComponent*, std::unique_ptr<FBody>> Bodies;
};
