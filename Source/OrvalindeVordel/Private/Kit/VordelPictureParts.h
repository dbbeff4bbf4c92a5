#pragma once

#include "Framework/Assets.h"

#include <vector>

namespace VordelPictureParts
{
// The stretches of a picture that show anything, as shares of it (left, top, width, height): runs of
// columns with a texel that is not see-through in any of the pictures, each as tall as its rows that
// show, with Margin see-through texels around every side so that no shown texel lies at a part's edge;
// runs closer than twice the margin join. A plane drawn over only these parts leaves out pixels its
// material would have left out anyway, and a see-through pixel still costs its whole shading. The whole
// picture when the pixels are not at hand or the pictures differ in size; none when nothing shows.
std::vector<FVector4> ShownParts(const std::vector<const UTexture2D*>& Pictures, int32 Margin = 4);
} // namespace VordelPictureParts
