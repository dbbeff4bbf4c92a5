// What the mirror room asks of the rooms it brings into the dream (the jungle, the loops, the signs
// and the bits). Each call does nothing for a room that is not there, so the mirror stands and ends
// the dream whichever rooms the game holds.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"

class AVordelPropDoor;
class UWorld;

namespace VordelDreamMirrorRooms
{
// Spawns one of each room at the world origin; answers the jungle and the bits room (null when absent).
void Spawn(UWorld* World, TWeakObjectPtr<AActor>& OutJungle, TWeakObjectPtr<AActor>& OutBits);
// The camera moment: the jungle grows its third dimension and clears the wood between MinX and MaxX.
void OpenJungle(AActor* Jungle, float ClearingMinX, float ClearingMaxX);
// Lets the cleared wood grow back once the view has travelled most of its way.
void EndClearing(AActor* Jungle);
// The jungle's exit door, or null.
AVordelPropDoor* FindExitDoor(AActor* Jungle);
// Throws glass shards from a level pixel; answers how many flew (0 without a bits room).
int32 BurstShards(AActor* Bits, int32 Count, const FVector2D& Origin, int32 Direction);
void BurstLeaves(AActor* Bits, int32 Count, const FVector2D& Origin, int32 Direction);
// The "over" rule on straight alpha; a source of alpha 0 leaves the pixel as it was.
void BlendOver(FColor& Destination, const FColor& Source);
} // namespace VordelDreamMirrorRooms
