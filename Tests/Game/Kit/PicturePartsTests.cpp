// The stretches of a picture that show anything: runs of columns with a shown texel, each as tall as
// its shown rows and grown by four see-through texels, joined when closer than eight; several pictures
// of one layer share their parts.
#include "Kit/VordelPictureParts.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace
{
UTexture2D* Picture(int32 W, int32 H, const std::vector<std::pair<int32, int32>>& Shown)
{
    UTexture2D* Texture = UTexture2D::CreateTransient(W, H);
    Texture->Pixels.assign(static_cast<size_t>(W) * H, FColor(255, 255, 255, 0));
    for (const auto& [X, Y] : Shown)
    {
        Texture->Pixels[static_cast<size_t>(Y) * W + X].A = 1;
    }
    return Texture;
}

// A part as texel bounds of a 32 x 16 picture: first column, first row, past the last column and row.
std::array<int32, 4> Texels(const FVector4& Part)
{
    return {static_cast<int32>(std::lround(Part.X * 32)), static_cast<int32>(std::lround(Part.Y * 16)),
            static_cast<int32>(std::lround((Part.X + Part.Z) * 32)),
            static_cast<int32>(std::lround((Part.Y + Part.W) * 16))};
}
} // namespace

TEST(PicturePartsTest, RunsOfShownColumnsGrowByTheMarginAndJoinWhenClose)
{
    const struct
    {
        const char* Name;
        std::vector<std::pair<int32, int32>> Shown;
        std::vector<std::array<int32, 4>> Parts;
    } Cases[] = {
        {"one texel", {{10, 8}}, {{6, 4, 15, 13}}},
        {"cut at the picture's edges", {{1, 1}, {31, 15}}, {{0, 0, 6, 6}, {27, 11, 32, 16}}},
        {"eight columns apart join", {{10, 5}, {18, 9}}, {{6, 1, 23, 14}}},
        {"nine columns apart stay two", {{10, 5}, {19, 9}}, {{6, 1, 15, 10}, {15, 5, 24, 14}}},
        {"nothing shown", {}, {}},
    };
    for (const auto& Case : Cases)
    {
        std::vector<std::array<int32, 4>> Parts;
        for (const FVector4& Part : VordelPictureParts::ShownParts({Picture(32, 16, Case.Shown)}))
        {
            Parts.push_back(Texels(Part));
        }
        EXPECT_EQ(Parts, Case.Parts) << Case.Name;
    }
}

// A layer that changes pictures is drawn over what any of them shows; pictures it cannot read, or of
// different sizes, keep the whole plane.
TEST(PicturePartsTest, SeveralPicturesShareTheirPartsAndUnreadableOnesKeepTheWhole)
{
    const std::vector<const UTexture2D*> Frames{Picture(32, 16, {{1, 1}}), Picture(32, 16, {{31, 15}})};
    ASSERT_EQ(VordelPictureParts::ShownParts(Frames).size(), 2u);
    EXPECT_EQ(Texels(VordelPictureParts::ShownParts(Frames)[1]), (std::array<int32, 4>{27, 11, 32, 16}));

    UTexture2D* Unread = UTexture2D::CreateTransient(32, 16);
    Unread->Pixels.clear();
    const std::vector<std::vector<const UTexture2D*>> Whole{
        {}, {nullptr}, {Unread}, {Picture(32, 16, {{1, 1}}), Picture(16, 16, {{1, 1}})}};
    for (const auto& Pictures : Whole)
    {
        const std::vector<FVector4> Parts = VordelPictureParts::ShownParts(Pictures);
        ASSERT_EQ(Parts.size(), 1u);
        EXPECT_EQ(Texels(Parts[0]), (std::array<int32, 4>{0, 0, 32, 16}));
    }
}
