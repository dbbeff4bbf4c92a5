// The dream's actors by name: the level file and the gallery ask for a "crab" or a "boulder", and
// the factory registered under that name spawns and sets up the actor from the same row of data.
#pragma once

#include "Core/Algo.h"
#include "Core/Math.h"
#include "Core/Name.h"

#include <functional>
#include <string>

class AActor;
class UObject;
class UWorld;

// One actor to place: its kind, where (for enemies the point under the feet), an extent some props
// read, and every further value of its row as text, keys without regard to case.
struct FVordelDreamObjectSpec
{
    FName Type;
    FVector Location = FVector::ZeroVector;
    FVector2D Size = FVector2D::ZeroVector;
    OrderedMap<std::string, std::string> Params;

    void SetParam(const std::string& Key, const std::string& Value);
    const std::string* FindParam(const std::string& Key) const;
    static std::string GetParam(const FVordelDreamObjectSpec& Row, const std::string& Key,
                                const std::string& Default);
    // The value read leniently as a number when it holds at least one character, else Default.
    static float GetNumber(const FVordelDreamObjectSpec& Row, const std::string& Key, float Default);
};

namespace VordelDreamActorRegistry
{
using FFactory = std::function<AActor*(UWorld*, const FVordelDreamObjectSpec&)>;

OrderedMap<FName, FFactory>& Get();
// A second factory under the same name replaces the first.
void Add(FName Name, FFactory Factory);
bool Contains(FName Name);
// Null without a world, for a name not registered or an empty factory.
AActor* Spawn(const UObject* WorldContext, const FVordelDreamObjectSpec& Row);

// The usual factory: spawns T deferred at the row's location, lets Apply read the row, finishes.
template <class T, class ApplyFn> FFactory MakeFactory(ApplyFn Apply);
} // namespace VordelDreamActorRegistry

#include "Framework/World.h"

template <class T, class ApplyFn>
VordelDreamActorRegistry::FFactory VordelDreamActorRegistry::MakeFactory(ApplyFn Apply)
{
    return [Apply](UWorld* World, const FVordelDreamObjectSpec& Row) -> AActor*
    {
        if (!World)
        {
            return nullptr;
        }
        const FTransform Transform(FRotator::ZeroRotator, Row.Location);
        T* Actor = World->SpawnActorDeferred<T>(T::StaticClass(), Transform);
        if (!Actor)
        {
            return nullptr;
        }
        Apply(*Actor, Row);
        World->FinishSpawningActor(Actor, Transform);
        return Actor;
    };
}
