// The forest kit: small builders that each spawn one prop and dress it as a piece of forest (a bush,
// toadstools, a tree crown, a trunk, a ladder tree's trunk, a hanging vine, a vine platform, a film
// camera on its tripod, a standing gold mirror). Each first shows the artist's model of its visual
// slot and falls back on the kit's shapes with flat colours or tiled pictures, so the forest always
// stands. The tutorial's set and the end of the dream both grow from it.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"

#include <vector>

class AActor;
class AVordelPropActor;
class AVordelPropMirror;
class UStaticMeshComponent;
class UWorld;

namespace VordelForestKit
{
extern const FName BushSlot;
extern const FName FilmCameraSlot;
extern const FName MushroomsSlot;
extern const FName TrunkSlot;
extern const FName VineSlot;

// A vine model is 95 cm long and chained segments overlap by 6: a vine over 420 cm takes two.
int32 CountVineSegments(float Length);
// The scale of each of those segments, so that together they reach Length.
float VineSegmentScale(float Length);

// A model part as the forest wants it: its pivot scaled, no shadow, lit by channels 0 and 1.
void DressAssetPart(UStaticMeshComponent* Part, const FVector& PivotScale);
// The bark of a trunk model: its first material warmed by the trunk factor times Amount (0 is black).
void SetTrunkFactors(UStaticMeshComponent* Part, float Amount = 1.f);

AVordelPropActor* BuildBush(UWorld* World, const FVector& Location, float Scale, float Yaw, bool bFlip);
AVordelPropActor* BuildToadstools(UWorld* World, const FVector& Location, float Scale, float Yaw);
AVordelPropActor* BuildCrown(UWorld* World, const FVector& Location, const FVector& Size);
AVordelPropActor* BuildTrunk(UWorld* World, const FVector& Location, float Diameter, float Height, float Yaw,
                             bool bSlim, bool bSolid);
AVordelPropActor* BuildLadderTrunk(UWorld* World, const FVector& Location, float Height, float Diameter);
AVordelPropActor* BuildVine(UWorld* World, const FVector& Location, float Length, float SwayDegrees,
                            float Yaw);
AVordelPropActor* BuildVinePlatform(UWorld* World, const FVector& Location, const FVector2D& Size, float Hang,
                                    float Scale, float RopeOffset);
// The same platform with its leaves laid from CoverFrom to CoverTo along X (relative to its centre,
// before its scale) instead of over the slab alone, so that from the side neighbouring platforms
// close into one leafy band. The slab, and so the footing, keeps Size.
AVordelPropActor* BuildVinePlatform(UWorld* World, const FVector& Location, const FVector2D& Size, float Hang,
                                    float Scale, float RopeOffset, float CoverFrom, float CoverTo);

// One leaf clump of a platform's cover: its centre along X and its length.
struct FLeafClump
{
    float Center = 0.f;
    float Length = 0.f;
};
// Clumps at most 120 cm long, as few as can be, each overlapping the next by a quarter, that together reach exactly from
// From to To; one clump when the span is short, none when it is empty.
std::vector<FLeafClump> PlanLeafCover(float From, float To);
AVordelPropActor* BuildFilmCamera(UWorld* World, const FVector& Location, float Yaw);
AVordelPropMirror* BuildGoldMirror(UWorld* World, const FVector& Location, float Yaw);
// The bark of every trunk model of Actor, from black (0) to its own look (1).
void SetTrunkGlow(AActor* Actor, float Amount);
} // namespace VordelForestKit
