// The smaller levels of a texture's picture, when its maker built them on the CPU. The renderer
// uploads them in place of making its own; a texture without them gets mipmaps from the GPU when
// its filter is trilinear.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math.h"

#include <vector>

class UTexture2D;

struct FTexture2DMip
{
    int32 SizeX = 0;
    int32 SizeY = 0;
    std::vector<FColor> Pixels; // BGRA, row by row from the top
};

namespace TextureMips
{
// The levels below the top one, largest first. They live as long as the texture does.
void SetMips(const UTexture2D* Texture, std::vector<FTexture2DMip> Levels);
// Null when the texture has no levels of its own.
const std::vector<FTexture2DMip>* FindMips(const UTexture2D* Texture);
// Every level, the top one included.
int32 GetNumLevels(const UTexture2D* Texture);
} // namespace TextureMips
