/*
 * Finds the column runs in which a set of same-sized pictures shows a texel with alpha above 0,
 * and returns a rectangle for each run as shares of the picture. One pass over the pixels records
 * the highest and lowest shown row per column; a walk from left to right then joins near runs and
 * adds the margin.
 */
#include "Kit/VordelPictureParts.h"

#include <algorithm>

namespace VordelPictureParts
{
std::vector<FVector4> ShownParts(const std::vector<const UTexture2D*>& Pictures, int32 Margin)
{
    const UTexture2D* First = Pictures.empty() ? nullptr : Pictures.front();
    const int32 W = First ? First->GetSizeX() : 0, H = First ? First->GetSizeY() : 0;
    const bool bUsable = W > 0 && H > 0 &&
                         std::all_of(Pictures.begin(), Pictures.end(),
                                     [&](const UTexture2D* P) {
                                         return P && P->GetSizeX() == W && P->GetSizeY() == H &&
                                                P->Pixels.size() == static_cast<size_t>(W) * H;
                                     });
    if (!bUsable)
    {
        return {FVector4(0, 0, 1, 1)};
    }
    Margin = std::max(Margin, 0);
    // Which texels show in any picture, and each column's first and last such row.
    std::vector<int32> Top(static_cast<size_t>(W), H), Bottom(static_cast<size_t>(W), -1);
    for (const UTexture2D* P : Pictures)
    {
        for (int32 Row = 0; Row < H; ++Row)
        {
            const FColor* Line = P->Pixels.data() + static_cast<size_t>(Row) * W;
            for (int32 Column = 0; Column < W; ++Column)
            {
                if (Line[Column].A > 0)
                {
                    Top[Column] = std::min(Top[Column], Row);
                    Bottom[Column] = std::max(Bottom[Column], Row);
                }
            }
        }
    }
    std::vector<FVector4> Parts;
    int32 X = 0;
    while (X < W)
    {
        while (X < W && Bottom[X] < 0)
        {
            ++X;
        }
        if (X >= W)
        {
            break;
        }
        const int32 FirstColumn = X;
        int32 Last = X;
        // X runs on until it is more than twice the margin past the last shown column. With Margin
        // 4 and Last 10, a shown column 18 still joins the run, while 19 starts the next; the two
        // parts then meet at column 15 without overlapping.
        for (; X < W && X <= Last + 2 * Margin; ++X)
        {
            Last = Bottom[X] >= 0 ? X : Last;
        }
        int32 RunTop = H, RunBottom = -1;
        for (int32 Column = FirstColumn; Column <= Last; ++Column)
        {
            RunTop = std::min(RunTop, Top[Column]);
            RunBottom = std::max(RunBottom, Bottom[Column]);
        }
        // Clamped to the picture, so a run at its border gets less margin there and the shares
        // stay within 0..1.
        const int32 X0 = std::max(FirstColumn - Margin, 0), X1 = std::min(Last + 1 + Margin, W);
        const int32 Y0 = std::max(RunTop - Margin, 0), Y1 = std::min(RunBottom + 1 + Margin, H);
        Parts.emplace_back(static_cast<double>(X0) / W, static_cast<double>(Y0) / H,
                           static_cast<double>(X1 - X0) / W, static_cast<double>(Y1 - Y0) / H);
    }
    return Parts;
}
} // namespace VordelPictureParts
