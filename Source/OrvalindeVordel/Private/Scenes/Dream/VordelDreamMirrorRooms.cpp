// The mirror room's calls into the other dream rooms. A room whose class is not in this build is
// skipped; the mirror then plays without it (no forest, no shards, no door).
#include "Scenes/Dream/VordelDreamMirrorRooms.h"

#include "Framework/World.h"
#include "Scenes/Dream/VordelDreamSigns.h"
#include "Scenes/Void/VordelPropDoor.h"

#if __has_include("Scenes/Dream/VordelDreamJungle.h")
#include "Scenes/Dream/VordelDreamJungle.h"
// Each room's flag is defined as 1 or 0, never left undefined, so test it with #if. An #ifdef
// would also be true for an absent room.
#define VORDEL_HAS_JUNGLE 1
#else
#define VORDEL_HAS_JUNGLE 0
#endif
#if __has_include("Scenes/Dream/VordelDreamLoops.h")
#include "Scenes/Dream/VordelDreamLoops.h"
#define VORDEL_HAS_LOOPS 1
#else
#define VORDEL_HAS_LOOPS 0
#endif
#if __has_include("Scenes/Dream/VordelDreamBits.h")
#include "Scenes/Dream/VordelDreamBits.h"
#define VORDEL_HAS_BITS 1
#else
#define VORDEL_HAS_BITS 0
#endif

#include <algorithm>

namespace VordelDreamMirrorRooms
{
void Spawn(UWorld* World, TWeakObjectPtr<AActor>& OutJungle, TWeakObjectPtr<AActor>& OutBits)
{
    // Both handles are cleared before the world check, so a null world or an absent room leaves
    // them null instead of pointing at an earlier room.
    OutJungle.Reset();
    OutBits.Reset();
    if (!World)
    {
        return;
    }
#if VORDEL_HAS_JUNGLE
    OutJungle = World->SpawnActor<AVordelDreamJungle>(FVector::ZeroVector, FRotator::ZeroRotator);
#endif
#if VORDEL_HAS_LOOPS
    World->SpawnActor<AVordelDreamLoops>(FVector::ZeroVector, FRotator::ZeroRotator);
#endif
    World->SpawnActor<AVordelDreamSigns>(FVector::ZeroVector, FRotator::ZeroRotator);
#if VORDEL_HAS_BITS
    OutBits = World->SpawnActor<AVordelDreamBits>(FVector::ZeroVector, FRotator::ZeroRotator);
#endif
}

void OpenJungle(AActor* Jungle, float ClearingMinX, float ClearingMaxX)
{
#if VORDEL_HAS_JUNGLE
    if (auto* Room = Cast<AVordelDreamJungle>(Jungle))
    {
        Room->OpenThirdDimension();
        // Target and current value are set together, so the clearing starts at its full value with
        // no gap to close.
        Room->ClearingTarget = 1.f;
        Room->Clearing = 1.f;
        Room->LastLight = -1.f;
        Room->ClearingMinX = ClearingMinX;
        Room->ClearingMaxX = ClearingMaxX;
    }
#endif
}

void EndClearing(AActor* Jungle)
{
#if VORDEL_HAS_JUNGLE
    // After one call the target is 0, so the 0.5 test turns repeated calls into no-ops. Unlike
    // OpenJungle, this leaves Clearing itself untouched.
    if (auto* Room = Cast<AVordelDreamJungle>(Jungle); Room && Room->ClearingTarget > 0.5f)
    {
        Room->ClearingTarget = 0.f;
    }
#endif
}

AVordelPropDoor* FindExitDoor(AActor* Jungle)
{
#if VORDEL_HAS_JUNGLE
    if (auto* Room = Cast<AVordelDreamJungle>(Jungle))
    {
        return Room->ExitDoor.Get();
    }
#endif
    return nullptr;
}

int32 BurstShards(AActor* Bits, int32 Count, const FVector2D& Origin, int32 Direction)
{
#if VORDEL_HAS_BITS
    if (auto* Room = Cast<AVordelDreamBits>(Bits))
    {
        Room->BurstShards(Count, Origin, Direction);
        // This is the requested count handed back, not a number reported by the bits room.
        return Count;
    }
#endif
    return 0;
}

void BurstLeaves(AActor* Bits, int32 Count, const FVector2D& Origin, int32 Direction)
{
#if VORDEL_HAS_BITS
    if (auto* Room = Cast<AVordelDreamBits>(Bits))
    {
        Room->BurstLeaves(Count, Origin, Direction);
    }
#endif
}

void BlendOver(FColor& Destination, const FColor& Source)
{
    // Leaving here keeps A above zero below, so Mix never divides by zero, even over a fully
    // transparent destination.
    if (Source.A == 0)
    {
        return;
    }
    const float Sa = Source.A / 255.f;
    const float Da = Destination.A / 255.f;
    // Source alpha 128 over destination alpha 128 gives 128 + 128 * 127/255 = 191.7, stored as
    // 192. With channel values 200 and 100, Mix weighs them about 0.668 to 0.332 and stores 167.
    const float A = Sa + Da * (1.f - Sa);
    const auto Mix = [&](uint8 S, uint8 D)
    {
        const float V = (S * Sa + D * Da * (1.f - Sa)) / A;
        // The cast truncates, so adding 0.5 first rounds to the nearest byte.
        return static_cast<uint8>(std::clamp(static_cast<int32>(V + 0.5f), 0, 255));
    };
    Destination =
        FColor(Mix(Source.R, Destination.R), Mix(Source.G, Destination.G), Mix(Source.B, Destination.B),
               static_cast<uint8>(std::clamp(static_cast<int32>(A * 255.f + 0.5f), 0, 255)));
}
} // namespace VordelDreamMirrorRooms
