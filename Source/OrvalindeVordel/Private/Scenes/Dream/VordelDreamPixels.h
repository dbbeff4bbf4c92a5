// Small pictures held in memory and composed pixel by pixel: the flat dream's moving pieces (lanterns,
// waterfalls, pollen) and the mirror's reflection are put together this way, layer over layer, before
// they become textures.
#pragma once

#include "Core/Math.h"

#include <string>
#include <vector>

class AActor;
class USceneComponent;
class UStaticMesh;
class UStaticMeshComponent;

// A picture in memory, 8-bit BGRA, row by row from the top.
struct FVordelDreamPixels
{
    std::vector<FColor> Pixels;
    int32 Width = 0;
    int32 Height = 0;

    bool IsEmpty() const { return Pixels.empty(); }
    // The pixel at (X, Y); transparent black outside the picture.
    FColor Get(int32 X, int32 Y) const;
};

namespace VordelDreamPixels
{
// A picture pixel of the flat dream, as the side view sees it: every layer, sign and card is laid out
// (and the backdrops scaled for their depth) so that one pixel spans this much at the player's depth.
constexpr float CmPerPixel = 4.f;
// Reads the picture under the Content folder at RelativePath. True only when it decodes and is
// exactly Width x Height; otherwise a warning names the full path and the size, and Out is empty.
bool LoadPicture(const std::string& RelativePath, int32 Width, int32 Height, FVordelDreamPixels& Out);
// Puts Source over Destination on straight alpha; a source of alpha 0 leaves Destination unchanged.
void BlendOver(FColor& Destination, const FColor& Source);
// Puts the W x H piece of Source at (SourceX, SourceY) over Destination at (DestX, DestY). Pixels
// that fall outside either picture are skipped.
void BlitOver(std::vector<FColor>& Destination, int32 DestWidth, int32 DestHeight,
              const FVordelDreamPixels& Source, int32 SourceX, int32 SourceY, int32 W, int32 H, int32 DestX,
              int32 DestY);
// A hash of two whole numbers in [0, 1): the same on every machine, for patterns that must repeat.
float Noise(int32 A, int32 B);
// A flat card for these pictures, under Parent on Owner and registered: no collision or shadow, lit
// only by the dream's own channel, and marked as pixel art (stencil 7) so the pixel look shows it at
// its own pixels. The caller gives it its material, place and visibility. ArtCmPerPixel: the pixel of
// a card that stays on the picture's own pixel edges; 0 for one that turns or moves between them, which
// the look counts as finer than its grid.
UStaticMeshComponent* AddArtCard(AActor& Owner, USceneComponent* Parent, UStaticMesh* Plane,
                                 float ArtCmPerPixel = 0.f);
} // namespace VordelDreamPixels
