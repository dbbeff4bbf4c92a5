// The vocabulary of collision queries: channels and responses, shapes, query parameters and hits.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"

#include <array>
#include <vector>

class AActor;
class UPrimitiveComponent;

// What a primitive is (its object type) and what a query looks for (its trace channel).
enum ECollisionChannel : uint8
{
    ECC_WorldStatic,
    ECC_WorldDynamic,
    ECC_Pawn,
    ECC_Visibility,
    ECC_Camera,
    ECC_PhysicsBody,
    ECC_Vehicle,
    ECC_Destructible,
    ECC_MAX,
};

enum ECollisionResponse : uint8
{
    ECR_Ignore,
    ECR_Overlap,
    ECR_Block,
};

struct FCollisionResponseContainer
{
    std::array<ECollisionResponse, ECC_MAX> Responses;

    FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
    void SetAllChannels(ECollisionResponse Response) { Responses.fill(Response); }
    void SetResponse(ECollisionChannel Channel, ECollisionResponse Response)
    {
        if (Channel < ECC_MAX)
        {
            Responses[Channel] = Response;
        }
    }
    ECollisionResponse GetResponse(ECollisionChannel Channel) const
    {
        return Channel < ECC_MAX ? Responses[Channel] : ECR_Ignore;
    }
};

enum class ECollisionShape : uint8
{
    Line,
    Box,
    Sphere,
    Capsule,
};

// A query shape; capsules stand along Z and their half height includes the caps.
struct FCollisionShape
{
    ECollisionShape ShapeType = ECollisionShape::Line;
    FVector HalfExtent;
    float Radius = 0.f;
    float HalfHeight = 0.f;

    static FCollisionShape MakeBox(const FVector& HalfExtent);
    static FCollisionShape MakeSphere(float Radius);
    static FCollisionShape MakeCapsule(float Radius, float HalfHeight);
    bool IsLine() const { return ShapeType == ECollisionShape::Line; }
};

struct FCollisionQueryParams
{
    FCollisionQueryParams() = default;
    explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false,
                                   const AActor* IgnoreActor = nullptr)
        : TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
    {
        AddIgnoredActor(IgnoreActor);
    }
    void AddIgnoredActor(const AActor* Actor);
    void AddIgnoredActors(const std::vector<AActor*>& InActors);
    bool IsIgnored(const AActor* Actor) const;

    // Names the query in statistics and logs.
    FName TraceTag;
    // Triangle meshes are traced by their boxes either way; kept for the callers that set it.
    bool bTraceComplex = false;
    std::vector<TWeakObjectPtr<AActor>> IgnoredActors;

    static const FCollisionQueryParams DefaultQueryParam;
};

// Answers every primitive whose object type is one of the listed ones, whatever its responses.
struct FCollisionObjectQueryParams
{
    FCollisionObjectQueryParams() = default;
    explicit FCollisionObjectQueryParams(ECollisionChannel Channel) { AddObjectTypesToQuery(Channel); }
    void AddObjectTypesToQuery(ECollisionChannel Channel) { ObjectTypesMask |= 1u << Channel; }
    bool IsQueried(ECollisionChannel Channel) const { return (ObjectTypesMask & (1u << Channel)) != 0; }
    bool IsValid() const { return ObjectTypesMask != 0; }
    uint32 ObjectTypesMask = 0;
};

struct FHitResult
{
    bool bBlockingHit = false;
    // The query shape already overlapped this primitive where it started.
    bool bStartPenetrating = false;
    // 0..1 along the sweep where the shape stops.
    float Time = 1.f;
    float Distance = 0.f;
    float PenetrationDepth = 0.f;
    // Where the swept shape's centre stops, and the point and normal of the contact.
    FVector Location;
    FVector ImpactPoint;
    FVector Normal;
    FVector ImpactNormal;
    FVector TraceStart;
    FVector TraceEnd;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    TWeakObjectPtr<AActor> HitActor;

    AActor* GetActor() const { return HitActor.Get(); }
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }
    bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
};

struct FOverlapResult
{
    TWeakObjectPtr<UPrimitiveComponent> Component;
    TWeakObjectPtr<AActor> OverlapActor;
    bool bBlockingHit = false;

    AActor* GetActor() const { return OverlapActor.Get(); }
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }
};

// Triangles that queries meet as they are, in the primitive's own space: both faces block. Serial
// changes whenever they do, so the collision scene knows to build them again.
struct FCollisionTriangles
{
    std::vector<FVector> Vertices;
    // Three a triangle, each naming a vertex.
    std::vector<int32> Indices;
    uint32 Serial = 0;

    int32 NumTriangles() const { return static_cast<int32>(Indices.size() / 3); }
};
