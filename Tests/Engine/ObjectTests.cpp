// Objects, classes, pointers and events.
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/Delegates.h"

#include <gtest/gtest.h>

namespace
{
class UTestThing : public UObject
{
    DECLARE_CLASS(UTestThing, UObject)
public:
    int32 Value = 7;
    std::string Label = "thing";
    UPROPERTIES(Value, Label)
};
IMPLEMENT_CLASS(UTestThing)

class UTestBase : public UObject
{
    DECLARE_CLASS(UTestBase, UObject)
};
IMPLEMENT_ABSTRACT_CLASS(UTestBase)

class UTestLeaf : public UTestBase
{
    DECLARE_CLASS(UTestLeaf, UTestBase)
};
IMPLEMENT_CLASS(UTestLeaf)

TEST(ObjectTest, ClassesKnowTheirParentsAndSubclassesAreListed)
{
    EXPECT_TRUE(UTestLeaf::StaticClass()->IsChildOf(UTestBase::StaticClass()));
    EXPECT_FALSE(UTestBase::StaticClass()->IsChildOf(UTestLeaf::StaticClass()));
    EXPECT_TRUE(UTestBase::StaticClass()->IsAbstract());
    EXPECT_EQ(UClass::FindClass("utestleaf"), UTestLeaf::StaticClass());
    int32 Concrete = 0;
    for (UClass* Class : UClass::AllClasses())
    {
        // The conditional takes the whole && expression, so a class adds 1 only when it descends
        // from UTestBase and is not abstract: UTestLeaf alone.
        Concrete += Class->IsChildOf(UTestBase::StaticClass()) && !Class->IsAbstract() ? 1 : 0;
    }
    EXPECT_EQ(Concrete, 1);
    EXPECT_TRUE(UTestLeaf::StaticClass()->GetDefaultObject()->IsTemplate());
}

TEST(ObjectTest, PointersReadNullOnceTheObjectIsGone)
{
    UTestThing* Outer = NewObject<UTestThing>();
    UTestThing* Inner = NewObject<UTestThing>(Outer);
    TObjectPtr<UTestThing> Strong(Inner);
    TWeakObjectPtr<UTestThing> Weak(Inner);
    // The mark alone turns the weak pointer null; the strong one follows only after
    // CollectGarbage.
    Inner->MarkAsGarbage();
    EXPECT_EQ(Strong.Get(), Inner); // still in memory until collected
    EXPECT_EQ(Weak.Get(), nullptr);
    UObject::CollectGarbage();
    EXPECT_EQ(Strong.Get(), nullptr);

    // Outer was never marked, so it outlives the collection and can own a second object.
    UTestThing* Other = NewObject<UTestThing>(Outer);
    TObjectPtr<UTestThing> OtherPtr(Other);
    UObject::FreeObject(Outer); // inners die with their outer
    EXPECT_EQ(OtherPtr.Get(), nullptr);
    // Made right after the frees so that it may land in a freed slot. Pointers that remembered the
    // slot alone would now read this object.
    UTestThing* Reused = NewObject<UTestThing>();
    EXPECT_EQ(Strong.Get(), nullptr); // a reused slot is not the old object
    EXPECT_EQ(OtherPtr.Get(), nullptr);
    UObject::FreeObject(Reused);
}

TEST(ObjectTest, ActorPointersReadNullAfterDestroyAndFree)
{
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
    World->DispatchActorsBeginPlay();
    AActor* Actor = World->SpawnActor<AActor>();
    TObjectPtr<AActor> Ptr(Actor);
    TWeakObjectPtr<AActor> Weak(Actor);
    // Destroy takes the actor out of the world's list and nulls the weak pointer at once. The
    // strong pointer is checked only after the world's cleanup and a collection have run.
    Actor->Destroy();
    EXPECT_FALSE(IsValid(Actor));
    EXPECT_EQ(Weak.Get(), nullptr);
    EXPECT_TRUE(World->GetActors().empty());
    World->CleanupDestroyedActors();
    UObject::CollectGarbage();
    EXPECT_EQ(Ptr.Get(), nullptr);
    UObject::FreeObject(World);
}

TEST(ObjectTest, EventsCallTheNewestBindingFirstAndSkipBindingsAddedDuringABroadcast)
{
    TMulticastDelegate<int32> Event;
    std::vector<std::string> Calls;
    Event.AddLambda([&](int32) { Calls.push_back("first"); });
    // Called first because it is newest; while it runs it adds a third binding to the event being
    // broadcast, which has to wait for the next broadcast.
    Event.AddLambda(
        [&](int32)
        {
            Calls.push_back("second");
            Event.AddLambda([&](int32) { Calls.push_back("late"); });
        });
    Event.Broadcast(1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"second", "first"}));
    Calls.clear();
    Event.Broadcast(2);
    // This round calls late, second, first. The second binding adds yet another one, so only the
    // front is checked.
    EXPECT_EQ(Calls.front(), "late");
}

TEST(ObjectTest, EventsHoldTheirTargetsWeakly)
{
    TMulticastDelegate<> Event;
    UTestThing* Target = NewObject<UTestThing>();
    int32 Calls = 0;
    Event.AddWeakLambda(Target, [&] { ++Calls; });
    EXPECT_TRUE(Event.IsBound());
    Target->MarkAsGarbage();
    Event.Broadcast();
    EXPECT_EQ(Calls, 0);
    // A target that is gone leaves the event unbound without any call to Remove.
    EXPECT_FALSE(Event.IsBound());
    UObject::CollectGarbage();
}

TEST(ObjectTest, ARemovedBindingIsNotCalledEvenDuringTheSameBroadcast)
{
    TMulticastDelegate<> Event;
    int32 Calls = 0;
    // Bound first and so called last: the newer binding removes it before its turn. Were the
    // oldest called first, Calls would be 1.
    FDelegateHandle Later = Event.AddLambda([&] { ++Calls; });
    Event.AddLambda([&] { Event.Remove(Later); });
    Event.Broadcast();
    EXPECT_EQ(Calls, 0);
}
} // namespace
