/*
 * Keeps one Bullet collision object for each component that takes part in queries, and answers
 * line, sweep and overlap queries against them. UpdateBody and RemoveBody keep the Bodies map and
 * Bullet's world in step, and meshes with their own triangles go through UpdateTriangleBody. A
 * query builds a temporary shape, lets a callback class drop the bodies its filter rejects, and
 * turns Bullet's result into hit or overlap structs. SweepSingle tests for a start inside a body
 * before it sweeps. Bullet holds raw pointers to objects, shapes and meshes, so a body must leave
 * the world before it is destroyed, and a shape must go before its mesh.
 */
#include "Physics/PhysicsScene.h"

#include "Framework/Actor.h"
#include "Framework/Components.h"

#include <btBulletCollisionCommon.h>

namespace
{
// Contacts shallower than this count as touching, not as starting inside.
constexpr btScalar PenetrationTolerance = 0.01f;

btVector3 ToBt(const FVector& V)
{
    return btVector3(static_cast<btScalar>(V.X), static_cast<btScalar>(V.Y), static_cast<btScalar>(V.Z));
}

FVector FromBt(const btVector3& V)
{
    return FVector(V.x(), V.y(), V.z());
}

// A Bullet transform carries rotation and position but no scale, so any scale has to be in the
// shape itself, as BuildTriangleShape does with its points.
btTransform ToBt(const FQuat& Rotation, const FVector& Location)
{
    return btTransform(btQuaternion(static_cast<btScalar>(Rotation.X), static_cast<btScalar>(Rotation.Y),
                                    static_cast<btScalar>(Rotation.Z), static_cast<btScalar>(Rotation.W)),
                       ToBt(Location));
}

// Returns null for a line, which has no volume: SweepSingle sends lines to a ray test and Overlap
// swaps in a tiny sphere before calling this. Sizes are raised to at least 0.01, so a flat box or
// a zero radius still gives Bullet a solid shape.
std::unique_ptr<btCollisionShape> MakeShape(const FCollisionShape& Shape)
{
    switch (Shape.ShapeType)
    {
    case ECollisionShape::Box:
        return std::make_unique<btBoxShape>(
            ToBt(FVector(FMath::Max(Shape.HalfExtent.X, 0.01), FMath::Max(Shape.HalfExtent.Y, 0.01),
                         FMath::Max(Shape.HalfExtent.Z, 0.01))));
    case ECollisionShape::Sphere:
        return std::make_unique<btSphereShape>(FMath::Max(Shape.Radius, 0.01f));
    case ECollisionShape::Capsule:
    {
        const float Radius = FMath::Max(Shape.Radius, 0.01f);
        // Bullet measures a capsule by the cylinder between its caps, while HalfHeight includes
        // them. Radius 34 and half height 88 give (88 - 34) * 2 = 108. A half height below the
        // radius gives 0, which leaves a sphere.
        const float Cylinder = FMath::Max(Shape.HalfHeight - Radius, 0.f) * 2.f;
        return std::make_unique<btCapsuleShapeZ>(Radius, Cylinder);
    }
    case ECollisionShape::Line:
        break;
    }
    return nullptr;
}

// Compares with a small tolerance so that rounding noise in a recomputed description does not make
// UpdateBody build a new shape.
bool SameShape(const FCollisionShape& A, const FCollisionShape& B)
{
    return A.ShapeType == B.ShapeType && A.HalfExtent.Equals(B.HalfExtent, 1e-4) &&
           FMath::IsNearlyEqual(A.Radius, B.Radius, 1e-4) &&
           FMath::IsNearlyEqual(A.HalfHeight, B.HalfHeight, 1e-4);
}

// Reads back the component that UpdateBody or UpdateTriangleBody stored as the user pointer. Query
// probes never get one, so they give null.
const UPrimitiveComponent* ComponentOf(const btCollisionObject* Object)
{
    return Object ? static_cast<const UPrimitiveComponent*>(Object->getUserPointer()) : nullptr;
}

// What the query does with this body: the ignored actors, the owner's collision switch and the
// filter's response decide; a body whose primitive is gone is ignored.
ECollisionResponse ResponseTo(const btCollisionObject* Object, const FCollisionFilter& Filter)
{
    const UPrimitiveComponent* Component = ComponentOf(Object);
    if (!Component || !IsValid(Component))
    {
        return ECR_Ignore;
    }
    const AActor* Owner = Component->GetOwner();
    // A component without an owner skips both actor checks and goes straight to the filter's
    // response. Params may be null, in which case no actor is ignored.
    if (Owner && (!Owner->GetActorEnableCollision() || (Filter.Params && Filter.Params->IsIgnored(Owner))))
    {
        return ECR_Ignore;
    }
    // A filter with no response function treats every remaining body as blocking.
    return Filter.Response ? Filter.Response(*Component) : ECR_Block;
}

void FillHitTarget(FHitResult& Hit, const btCollisionObject* Object)
{
    auto* Component = const_cast<UPrimitiveComponent*>(ComponentOf(Object));
    Hit.Component = Component;
    Hit.HitActor = Component ? Component->GetOwner() : nullptr;
}

// A blocking hit at Fraction of the way from Start to End, as a ray or a sweep reports it.
void FillBlockingHit(FHitResult& Hit, const FVector& Start, const FVector& End, btScalar Fraction,
                     const btVector3& Point, const btVector3& Normal, const btCollisionObject* Object)
{
    Hit.bBlockingHit = true;
    Hit.Time = Fraction;
    // For a shape this is where its centre stops, not the contact point. A move from X = 0 to X =
    // 200 stopped at fraction 0.25 gives Location X = 50 and Distance 50.
    Hit.Location = Start + (End - Start) * Hit.Time;
    Hit.ImpactPoint = FromBt(Point);
    Hit.Normal = FromBt(Normal).GetSafeNormal();
    Hit.ImpactNormal = Hit.Normal;
    Hit.Distance = static_cast<float>((End - Start).Size() * Hit.Time);
    FillHitTarget(Hit, Object);
}

// Finds the nearest blocking hit of a swept shape. The direction is normalized in the constructor,
// so From and To must differ; SweepSingle returns early on very short moves before it gets here.
struct FSweepCallback : btCollisionWorld::ClosestConvexResultCallback
{
    FSweepCallback(const btVector3& From, const btVector3& To, const FCollisionFilter& InFilter)
        : ClosestConvexResultCallback(From, To), Filter(InFilter), Direction((To - From).normalized())
    {
    }
    bool needsCollision(btBroadphaseProxy* Proxy) const override
    {
        // Bodies that answer with overlap are dropped here along with the ignored ones, so a sweep
        // passes through them without reporting them.
        return ResponseTo(static_cast<const btCollisionObject*>(Proxy->m_clientObject), Filter) == ECR_Block;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& Result, bool bNormalInWorldSpace) override
    {
        // Bullet may give the normal in the body's own space. It has to be turned into world space
        // before it can be compared with the sweep direction.
        const btVector3 Normal =
            bNormalInWorldSpace
                ? Result.m_hitNormalLocal
                : Result.m_hitCollisionObject->getWorldTransform().getBasis() * Result.m_hitNormalLocal;
        // Moving along or away from a surface never stops the shape.
        if (Normal.dot(Direction) >= 0)
        {
            // Returning the fraction found so far leaves the search as it was, so a farther
            // surface can still stop the shape. Sweeping along (1, 0, 0) over a floor with normal
            // (0, 0, 1) gives a dot product of 0, and the floor is passed over.
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(Result, bNormalInWorldSpace);
    }
    // Held by reference, so the caller's filter must outlive the callback. The queries below
    // create the callback as a local, which keeps to this.
    const FCollisionFilter& Filter;
    btVector3 Direction;
};

// The ray counterpart of FSweepCallback: it applies the same blocking filter but does not test the
// normal against the direction.
struct FRayCallback : btCollisionWorld::ClosestRayResultCallback
{
    FRayCallback(const btVector3& From, const btVector3& To, const FCollisionFilter& InFilter)
        : ClosestRayResultCallback(From, To), Filter(InFilter)
    {
    }
    bool needsCollision(btBroadphaseProxy* Proxy) const override
    {
        return ResponseTo(static_cast<const btCollisionObject*>(Proxy->m_clientObject), Filter) == ECR_Block;
    }
    const FCollisionFilter& Filter;
};

// Collects the contacts of one query object with the bodies the filter accepts.
struct FContactCallback : btCollisionWorld::ContactResultCallback
{
    // One entry for each body met, holding its deepest contact. Depth is positive, and PushOut
    // points from that body toward the query object.
    struct FContact
    {
        const btCollisionObject* Object;
        ECollisionResponse Response;
        btScalar Depth;
        btVector3 PushOut;
        btVector3 Point;
    };

    FContactCallback(const btCollisionObject* InSelf, const FCollisionFilter& InFilter, bool bInBlockingOnly,
                     btScalar InTolerance)
        : Self(InSelf), Filter(InFilter), bBlockingOnly(bInBlockingOnly), Tolerance(InTolerance)
    {
    }
    bool needsCollision(btBroadphaseProxy* Proxy) const override
    {
        const auto* Object = static_cast<const btCollisionObject*>(Proxy->m_clientObject);
        if (Object == Self)
        {
            return false;
        }
        const ECollisionResponse Response = ResponseTo(Object, Filter);
        return bBlockingOnly ? Response == ECR_Block : Response != ECR_Ignore;
    }
    btScalar addSingleResult(btManifoldPoint& Point, const btCollisionObjectWrapper* Wrapper0, int, int,
                             const btCollisionObjectWrapper* Wrapper1, int, int) override
    {
        // Bullet's distance is negative when shapes overlap. With a tolerance of 0.01, a distance
        // of -0.005 is dropped as touching and -0.5 is kept with depth 0.5. With a tolerance of 0,
        // exact touching is still dropped.
        if (Point.getDistance() >= -Tolerance)
        {
            return 0;
        }
        // The query object can be on either side of the pair, so the other body, the normal's sign
        // and the contact point are all chosen from this test.
        const bool bOtherIsB = Wrapper0->getCollisionObject() == Self;
        const btCollisionObject* Other =
            bOtherIsB ? Wrapper1->getCollisionObject() : Wrapper0->getCollisionObject();
        // The normal points from B toward A; the way out of the other body is toward us.
        const btVector3 PushOut = bOtherIsB ? Point.m_normalWorldOnB : -Point.m_normalWorldOnB;
        const btScalar Depth = -Point.getDistance();
        // Bullet can report several points for one body. They are merged so that Overlap lists a
        // body once: depths 0.2, 0.5 and 0.3 leave a single entry with 0.5 and that point's push
        // direction.
        for (FContact& Contact : Contacts)
        {
            if (Contact.Object == Other)
            {
                if (Depth > Contact.Depth)
                {
                    Contact.Depth = Depth;
                    Contact.PushOut = PushOut;
                    Contact.Point = bOtherIsB ? Point.getPositionWorldOnB() : Point.getPositionWorldOnA();
                }
                return 0;
            }
        }
        // The response is asked for again because needsCollision could only pass on a yes or no,
        // and Overlap needs to tell blocking from overlapping.
        Contacts.push_back({Other, ResponseTo(Other, Filter), Depth, PushOut,
                            bOtherIsB ? Point.getPositionWorldOnB() : Point.getPositionWorldOnA()});
        return 0;
    }

    const btCollisionObject* Self;
    const FCollisionFilter& Filter;
    bool bBlockingOnly;
    btScalar Tolerance;
    std::vector<FContact> Contacts;
};
} // namespace

// Bullet's world keeps the address of Object, so a body lives on the heap behind a unique_ptr and
// does not move when the map changes. Object in turn points at Shape without owning it.
struct FPhysicsScene::FBody
{
    btCollisionObject Object;
    // Declared before the shape that points into it, so the shape goes first.
    std::unique_ptr<btTriangleMesh> Mesh;
    std::unique_ptr<btCollisionShape> Shape;
    FCollisionShape Description;
    // A triangle body: the serial and the component scale its triangles were built with.
    bool bTriangles = false;
    // Compared with the component's current serial and scale to decide whether the triangles must
    // be built again.
    uint32 TriangleSerial = 0;
    FVector TriangleScale = FVector::OneVector;
};

namespace
{
// The triangles as one Bullet mesh, the component's scale baked into the points: a bounding volume
// tree over them, which sweeps, rays and contact tests walk.
void BuildTriangleShape(FPhysicsScene::FBodyShapes& Out, const FCollisionTriangles& Triangles,
                        const FVector& Scale)
{
    auto Mesh = std::make_unique<btTriangleMesh>();
    const int32 Vertices = static_cast<int32>(Triangles.Vertices.size());
    // Counts whole triangles, so spare indices at the end are left out: 7 indices give 2
    // triangles.
    for (int32 T = 0; T < Triangles.NumTriangles(); ++T)
    {
        const int32 A = Triangles.Indices[3 * T];
        const int32 B = Triangles.Indices[3 * T + 1];
        const int32 C = Triangles.Indices[3 * T + 2];
        // An index outside the vertex list drops just that triangle, and the rest of the mesh is
        // still built.
        if (A < 0 || B < 0 || C < 0 || A >= Vertices || B >= Vertices || C >= Vertices)
        {
            continue;
        }
        Mesh->addTriangle(ToBt(Triangles.Vertices[A] * Scale), ToBt(Triangles.Vertices[B] * Scale),
                          ToBt(Triangles.Vertices[C] * Scale));
    }
    // Out stays empty when nothing usable was added. The caller reads the null Shape as a sign to
    // remove the body.
    if (Mesh->getNumTriangles() == 0)
    {
        return;
    }
    // The shape keeps a raw pointer to the mesh and reads its points during queries, so both are
    // handed out together. Moving the unique_ptr afterwards leaves the mesh at the same address.
    Out.Shape = std::make_unique<btBvhTriangleMeshShape>(Mesh.get(), true);
    Out.Mesh = std::move(Mesh);
}

// The scene answers queries only (traces, sweeps, overlaps), each of which walks the broadphase's trees
// itself; nothing reads the broadphase's pairs. So pairs are never found: finding them as each body
// was added or moved cost a walk of every body it touched, and a set of bodies added close together (a
// scene of thousands of small pieces) took a time that grew with the square of their number.
std::unique_ptr<btDbvtBroadphase> MakeQueryBroadphase(btOverlappingPairCache* Pairs)
{
    auto Broadphase = std::make_unique<btDbvtBroadphase>(Pairs);
    // Deferred mode puts off pair finding until a separate collide pass, which nothing here runs.
    // Without it, each added or moved proxy would be tested against the trees at once.
    Broadphase->m_deferedcollide = true;
    return Broadphase;
}
} // namespace

// Each object borrows raw pointers to ones built before it: the dispatcher uses the configuration,
// the broadphase the pair cache, and the world all of these. Members are initialized in the order
// they are declared in the class, so that order has to match this one.
FPhysicsScene::FPhysicsScene()
    : Configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      Dispatcher(std::make_unique<btCollisionDispatcher>(Configuration.get())),
      NoPairs(std::make_unique<btNullPairCache>()), Broadphase(MakeQueryBroadphase(NoPairs.get())),
      CollisionWorld(
          std::make_unique<btCollisionWorld>(Dispatcher.get(), Broadphase.get(), Configuration.get()))
{
}

FPhysicsScene::~FPhysicsScene()
{
    // The bodies are taken out while the world still exists, because its own destructor visits
    // whatever objects it still holds.
    for (auto& [Component, Body] : Bodies)
    {
        CollisionWorld->removeCollisionObject(&Body->Object);
    }
    Bodies.clear();
}

// Brings the body in line with the component's present state: creates it, moves it, gives it a new
// shape or removes it. It has to be called again after any change of transform, shape or collision
// setting, since queries see what was last stored here.
void FPhysicsScene::UpdateBody(UPrimitiveComponent* Component)
{
    if (!Component)
    {
        return;
    }
    const ECollisionEnabled Enabled = Component->GetCollisionEnabled();
    // A component that is unregistered, or whose collision is not enabled for queries, loses its
    // body. Calling this for one that never had a body does nothing.
    if (!Component->IsRegistered() ||
        (Enabled != ECollisionEnabled::QueryOnly && Enabled != ECollisionEnabled::QueryAndPhysics))
    {
        RemoveBody(Component);
        return;
    }
    const FTransform& World = Component->GetComponentTransform();
    // Triangles take precedence over the simple shape whenever the component supplies them.
    if (const FCollisionTriangles* Triangles = Component->GetCollisionTriangles())
    {
        UpdateTriangleBody(Component, *Triangles, World);
        return;
    }
    const FCollisionShape Description = Component->GetCollisionShape();
    // The simple shape is centred on the local bounds, which need not sit on the component's
    // origin. With a bounds centre of (0, 0, 50), a component at (100, 0, 0) without rotation or
    // scaling puts the body at (100, 0, 50).
    const FVector Center = World.TransformPosition(Component->GetLocalBounds().GetCenter());

    std::unique_ptr<FBody>& Body = Bodies[Component];
    const bool bNew = !Body;
    if (bNew)
    {
        Body = std::make_unique<FBody>();
        Body->Object.setUserPointer(Component);
    }
    // The triangle flag is tested as well because Description is not kept up to date while a body
    // uses triangles, so it could match by chance.
    if (bNew || Body->bTriangles || !SameShape(Body->Description, Description))
    {
        Body->Description = Description;
        // Assigning the new shape destroys the old one while the mesh it may point into still
        // exists. Resetting the mesh first would leave the old shape with a dangling pointer.
        Body->Shape = MakeShape(Description);
        Body->Mesh.reset();
        Body->bTriangles = false;
        Body->Object.setCollisionShape(Body->Shape.get());
    }
    // Shape and transform must both be set before the body is added or its bounds refreshed,
    // because Bullet works out the broadphase box from the two.
    Body->Object.setWorldTransform(ToBt(World.GetRotation(), Center));
    if (bNew)
    {
        CollisionWorld->addCollisionObject(&Body->Object);
    }
    else
    {
        CollisionWorld->updateSingleAabb(&Body->Object);
    }
    // The broadphase rebalances its tree of moving bodies only while it finds pairs, which this scene
    // never asks for; a step of it for each body added or moved keeps every query's walk short.
    static_cast<btDbvtBroadphase*>(Broadphase.get())->m_sets[0].optimizeIncremental(1);
}

void FPhysicsScene::UpdateTriangleBody(UPrimitiveComponent* Component, const FCollisionTriangles& Triangles,
                                       const FTransform& World)
{
    const FVector Scale = World.GetScale3D();
    auto Found = Bodies.find(Component);
    FBody* Existing = Found != Bodies.end() ? Found->second.get() : nullptr;
    // Moving or turning the component keeps the built tree and only changes the transform. Scale
    // is baked into the points, so a new scale needs a rebuild just as a new serial does.
    const bool bRebuild = !Existing || !Existing->bTriangles || Existing->TriangleSerial != Triangles.Serial ||
                          !Existing->TriangleScale.Equals(Scale, 1e-6);
    FBodyShapes Shapes;
    if (bRebuild)
    {
        // Built before the stored body is touched, so a mesh without usable triangles can simply
        // take the body away, with no half-changed state.
        BuildTriangleShape(Shapes, Triangles, Scale);
        if (!Shapes.Shape)
        {
            // No triangle left: nothing to meet.
            RemoveBody(Component);
            return;
        }
    }
    std::unique_ptr<FBody>& Body = Bodies[Component];
    const bool bNew = !Body;
    if (bNew)
    {
        Body = std::make_unique<FBody>();
        Body->Object.setUserPointer(Component);
    }
    if (bRebuild)
    {
        if (!bNew)
        {
            // Bullet keeps the shape's bounds in the broadphase: the body leaves it while its shape changes.
            CollisionWorld->removeCollisionObject(&Body->Object);
        }
        // The shape is replaced before the mesh, so the old shape is gone by the time its
        // triangles are freed.
        Body->Shape = std::move(Shapes.Shape);
        Body->Mesh = std::move(Shapes.Mesh);
        Body->bTriangles = true;
        Body->TriangleSerial = Triangles.Serial;
        Body->TriangleScale = Scale;
        Body->Object.setCollisionShape(Body->Shape.get());
    }
    // Uses the component's origin, not the bounds centre as UpdateBody does, because the vertices
    // are already given relative to that origin.
    Body->Object.setWorldTransform(ToBt(World.GetRotation(), World.GetLocation()));
    // A rebuilt body was taken out of the world above, so it has to be added again just like a new
    // one.
    if (bNew || bRebuild)
    {
        CollisionWorld->addCollisionObject(&Body->Object);
    }
    else
    {
        CollisionWorld->updateSingleAabb(&Body->Object);
    }
    static_cast<btDbvtBroadphase*>(Broadphase.get())->m_sets[0].optimizeIncremental(1);
}

// Does nothing for a component without a body, so callers need not check first. The object leaves
// the world before the erase frees it, otherwise Bullet would keep a dangling pointer.
void FPhysicsScene::RemoveBody(const UPrimitiveComponent* Component)
{
    auto It = Bodies.find(Component);
    if (It == Bodies.end())
    {
        return;
    }
    CollisionWorld->removeCollisionObject(&It->second->Object);
    Bodies.erase(It);
}

bool FPhysicsScene::SweepLine(FHitResult& OutHit, const FVector& Start, const FVector& End,
                              const FCollisionFilter& Filter) const
{
    // Compares the squared length, so very short lines count as no move and report no hit. OutHit
    // is left as SweepSingle prepared it, here and on a miss.
    if ((End - Start).SizeSquared() < UE_SMALL_NUMBER)
    {
        return false;
    }
    FRayCallback Callback(ToBt(Start), ToBt(End), Filter);
    CollisionWorld->rayTest(ToBt(Start), ToBt(End), Callback);
    if (!Callback.hasHit())
    {
        return false;
    }
    FillBlockingHit(OutHit, Start, End, Callback.m_closestHitFraction, Callback.m_hitPointWorld,
                    Callback.m_hitNormalWorld, Callback.m_collisionObject);
    return true;
}

// Tests the shape at rest at Start and reports the deepest blocking body as a hit at time 0.
// SweepSingle runs it before any sweep.
bool FPhysicsScene::FindStartPenetration(FHitResult& OutHit, const FVector& Start, const FQuat& Rotation,
                                         const btCollisionShape& Shape, const FCollisionFilter& Filter) const
{
    btCollisionObject Probe;
    // The cast is needed because Bullet's setter takes a non-const pointer. The probe is a local
    // that is never added to the world, so other queries do not meet it.
    Probe.setCollisionShape(const_cast<btCollisionShape*>(&Shape));
    Probe.setWorldTransform(ToBt(Rotation, Start));
    FContactCallback Callback(&Probe, Filter, true, PenetrationTolerance);
    CollisionWorld->contactTest(&Probe, Callback);
    const FContactCallback::FContact* Deepest = nullptr;
    for (const FContactCallback::FContact& Contact : Callback.Contacts)
    {
        // One hit can describe one body, so the deepest wins: with depths 0.4 and 2, the 2 is
        // reported and the shallower overlap is left out.
        if (!Deepest || Contact.Depth > Deepest->Depth)
        {
            Deepest = &Contact;
        }
    }
    if (!Deepest)
    {
        return false;
    }
    OutHit.bBlockingHit = true;
    OutHit.bStartPenetrating = true;
    OutHit.Time = 0.f;
    OutHit.Distance = 0.f;
    OutHit.Location = Start;
    OutHit.PenetrationDepth = Deepest->Depth;
    // Here the normal is the way out, and PenetrationDepth says how far along it to move to clear
    // that contact.
    OutHit.Normal = FromBt(Deepest->PushOut).GetSafeNormal();
    OutHit.ImpactNormal = OutHit.Normal;
    OutHit.ImpactPoint = FromBt(Deepest->Point);
    FillHitTarget(OutHit, Deepest->Object);
    return true;
}

bool FPhysicsScene::SweepSingle(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                const FQuat& Rotation, const FCollisionShape& Shape,
                                const FCollisionFilter& Filter) const
{
    // The result starts as a full miss, with Time 1 and Location at End, so a caller can use
    // Location whether or not something was hit.
    OutHit = FHitResult();
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = End;
    OutHit.Location = End;
    if (Shape.IsLine())
    {
        return SweepLine(OutHit, Start, End, Filter);
    }
    const std::unique_ptr<btCollisionShape> QueryShape = MakeShape(Shape);
    // This comes before the length check, so a sweep that does not move still reports a body it
    // starts inside.
    if (FindStartPenetration(OutHit, Start, Rotation, *QueryShape, Filter))
    {
        return true;
    }
    // Also protects FSweepCallback, which would otherwise normalize a zero vector.
    if ((End - Start).SizeSquared() < UE_SMALL_NUMBER)
    {
        return false;
    }
    const btTransform From = ToBt(Rotation, Start);
    const btTransform To = ToBt(Rotation, End);
    FSweepCallback Callback(From.getOrigin(), To.getOrigin(), Filter);
    // The cast holds because MakeShape gives a box, sphere or capsule here, all of them convex.
    // From and To share one rotation, so the shape does not turn on the way.
    CollisionWorld->convexSweepTest(static_cast<const btConvexShape*>(QueryShape.get()), From, To, Callback);
    if (!Callback.hasHit())
    {
        return false;
    }
    FillBlockingHit(OutHit, Start, End, Callback.m_closestHitFraction, Callback.m_hitPointWorld,
                    Callback.m_hitNormalWorld, Callback.m_hitCollisionObject);
    return true;
}

// Lists both blocking and overlapping bodies but returns true only if at least one blocks, so
// false can come with a list that is not empty.
bool FPhysicsScene::Overlap(std::vector<FOverlapResult>& OutOverlaps, const FVector& Location,
                            const FQuat& Rotation, const FCollisionShape& Shape,
                            const FCollisionFilter& Filter) const
{
    OutOverlaps.clear();
    const std::unique_ptr<btCollisionShape> QueryShape =
        MakeShape(Shape.IsLine() ? FCollisionShape::MakeSphere(0.01f) : Shape);
    btCollisionObject Probe;
    Probe.setCollisionShape(QueryShape.get());
    Probe.setWorldTransform(ToBt(Rotation, Location));
    // Unlike the start test of a sweep, this accepts overlap responses and uses no tolerance, so
    // even a very shallow contact is listed.
    FContactCallback Callback(&Probe, Filter, false, 0);
    CollisionWorld->contactTest(&Probe, Callback);
    bool bBlocking = false;
    for (const FContactCallback::FContact& Contact : Callback.Contacts)
    {
        FOverlapResult Result;
        auto* Component = const_cast<UPrimitiveComponent*>(ComponentOf(Contact.Object));
        Result.Component = Component;
        Result.OverlapActor = Component ? Component->GetOwner() : nullptr;
        Result.bBlockingHit = Contact.Response == ECR_Block;
        bBlocking = bBlocking || Result.bBlockingHit;
        OutOverlaps.push_back(Result);
    }
    return bBlocking;
}
