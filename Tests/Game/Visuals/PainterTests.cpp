// The pixel plates: refused pixels, rewrites in place, the opaque glow, borrowed textures, which
// textures a plate frees, and pictures under Content/UI.
#include "Kit/VordelPainter.h"
#include "TestSupport.h"

#include "Core/Math.h"
#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Render/Screenshots.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

namespace
{
// Count is given apart from any width and height, so a test can pass too few or too many pixels on
// purpose.
std::vector<FColor> Solid(int32 Count, FColor Color)
{
    return std::vector<FColor>(static_cast<size_t>(Count), Color);
}

// Null when the plate shows nothing or something other than a UTexture2D, so callers that read
// pixels first make sure a fill succeeded.
UTexture2D* ShownPicture(const FVordelPlate& Plate)
{
    return Cast<UTexture2D>(Plate.Texture.Get());
}

// A Content/UI folder of its own, with PNG-encoded pictures written under any extension.
class PlateFilesTest : public ::testing::Test
{
protected:
    // The project directory is process-wide. TearDown changes it again before the fixture's
    // members, the temporary folder among them, are destroyed.
    void SetUp() override { FPaths::SetProjectDir(Folder.Path + "/"); }
    void TearDown() override { FPaths::SetProjectDir(""); }

    // The ASSERT here leaves only this helper: the test is marked failed but runs on to its own
    // checks.
    void WritePicture(const std::string& FileName, int32 Width, int32 Height) const
    {
        // The colour is one the tests do not use in their own fills, so a pixel of (10, 20, 30)
        // can only have come from a file.
        const FCapturedFrame Frame{Width, Height, Solid(Width * Height, FColor(10, 20, 30, 255))};
        ASSERT_TRUE(FScreenshotWriter::WritePng(Folder.Path + "/Content/UI/" + FileName, Frame));
    }
    void WriteText(const std::string& FileName) const
    {
        // An ofstream does not create folders, so Content/UI has to exist before the file is
        // opened.
        std::filesystem::create_directories(Folder.Path + "/Content/UI");
        std::ofstream(Folder.Path + "/Content/UI/" + FileName) << "not a picture";
    }

    FTempFolder Folder;
    FLogRecorder Log;
    // Declared last and so destroyed first: the plate lets go of its picture while the log
    // recorder and the folder still exist.
    FVordelPlate Plate;
};
} // namespace

TEST(PlateTest, RefusedPixelsLeaveThePlateAsItWas)
{
    FVordelPlate Plate;
    ASSERT_TRUE(Plate.SetPixels(2, 2, Solid(4, FColor(1, 2, 3, 255))));
    UTexture* const Shown = Plate.Texture.Get();
    struct FCase
    {
        int32 Width;
        int32 Height;
        int32 Count;
    };
    // A zero width, a negative height, and eight pixels where 3 by 3 needs nine. Each is refused
    // before anything changes, so texture, size and contents stay those of the first fill.
    for (const FCase& Case : {FCase{0, 2, 4}, FCase{2, -1, 4}, FCase{3, 3, 8}})
    {
        EXPECT_FALSE(Plate.SetPixels(Case.Width, Case.Height, Solid(Case.Count, FColor(9, 9, 9, 255))));
        EXPECT_EQ(Plate.Texture.Get(), Shown);
        EXPECT_EQ(Plate.PixelWidth, 2);
        EXPECT_EQ(ShownPicture(Plate)->Pixels[0], FColor(1, 2, 3, 255));
    }
}

TEST(PlateTest, SameSizeRewritesTheTextureAndAnotherSizeReplacesIt)
{
    FVordelPlate Plate;
    // Seven pixels for a 3 by 2 plate: a surplus is accepted, unlike a shortage. The alpha of 128
    // is stored as 255.
    ASSERT_TRUE(Plate.SetPixels(3, 2, Solid(7, FColor(200, 100, 50, 128))));
    UTexture2D* const First = ShownPicture(Plate);
    EXPECT_EQ(First->Pixels[0], FColor(200, 100, 50, 255)) << "a plate from pixels is opaque";
    EXPECT_EQ(Plate.Brush.GetResourceObject(), First);
    EXPECT_EQ(Plate.Brush.GetImageSize(), FVector2D(3, 2));

    // The same size writes into the existing texture, so anything holding that pointer sees the
    // new pixels. Index 5 is the last pixel, which shows that the whole picture was rewritten.
    ASSERT_TRUE(Plate.SetPixels(3, 2, Solid(6, FColor(5, 6, 7, 0))));
    EXPECT_EQ(ShownPicture(Plate), First);
    EXPECT_EQ(First->Pixels[5], FColor(5, 6, 7, 255));

    // A new size needs a new texture, and the brush has to follow it in both object and size. The
    // old pointer is only compared from here on, not read.
    ASSERT_TRUE(Plate.SetPixels(4, 1, Solid(4, FColor(1, 1, 1, 255))));
    EXPECT_NE(ShownPicture(Plate), First);
    EXPECT_EQ(Plate.Brush.GetResourceObject(), Plate.Texture.Get());
    EXPECT_EQ(Plate.Brush.GetImageSize(), FVector2D(4, 1));
    EXPECT_FALSE(Plate.bIgnoreAlpha);
}

TEST(PlateTest, GlowIsClampedOpaqueAndBlackInTheCorners)
{
    // The edge length is held to 8 through 256: 1 becomes 8, 1000 becomes 256 and 33 stays as
    // asked.
    for (const auto& [Size, Edge] : {std::pair{1, 8}, std::pair{1000, 256}, std::pair{33, 33}})
    {
        FVordelPlate Plate;
        ASSERT_TRUE(Plate.MakeRadialGlow(Size));
        const UTexture2D* Glow = ShownPicture(Plate);
        ASSERT_EQ(Glow->GetSizeX(), Edge);
        ASSERT_EQ(Glow->GetSizeY(), Edge);
        for (const FColor& Pixel : Glow->Pixels)
        {
            EXPECT_EQ(Pixel.A, 255);
        }
        EXPECT_EQ(Glow->Pixels.front(), FColor(0, 0, 0, 255));
        EXPECT_EQ(Glow->Pixels.back(), FColor(0, 0, 0, 255));
    }
    // Only an odd size has a pixel exactly in the middle. For 33 that is row 16, column 16, index
    // 544, and it must be full white.
    FVordelPlate Odd;
    ASSERT_TRUE(Odd.MakeRadialGlow(33));
    EXPECT_EQ(ShownPicture(Odd)->Pixels[16 * 33 + 16], FColor(255, 255, 255, 255));
}

TEST(PlateTest, BorrowedTextureIsShownWithoutItsAlphaUntilAnotherFill)
{
    UTexture2D* Captured = UTexture2D::CreateTransient(5, 4);
    FVordelPlate Plate;
    EXPECT_FALSE(Plate.UseTexture(nullptr));
    EXPECT_EQ(Plate.Texture.Get(), nullptr);

    // The plate first owns a texture of the very size it then borrows, so size alone cannot tell
    // the two apart.
    ASSERT_TRUE(Plate.SetPixels(5, 4, Solid(20, FColor(1, 1, 1, 255))));
    ASSERT_TRUE(Plate.UseTexture(Captured));
    EXPECT_TRUE(Plate.bIgnoreAlpha);
    EXPECT_EQ(Plate.Brush.GetImageSize(), FVector2D(5, 4));
    // Borrowing the texture already shown succeeds again and keeps the alpha ignored.
    EXPECT_TRUE(Plate.UseTexture(Captured));
    EXPECT_TRUE(Plate.bIgnoreAlpha);

    // The size matches the borrowed texture, which would normally mean a rewrite in place. Because
    // the plate did not make that texture it has to create its own, and the captured pixels stay
    // zero.
    ASSERT_TRUE(Plate.SetPixels(5, 4, Solid(20, FColor(2, 2, 2, 255))));
    EXPECT_NE(ShownPicture(Plate), Captured) << "a borrowed texture is never written into";
    EXPECT_EQ(Captured->Pixels[0], FColor(0, 0, 0, 0));
    EXPECT_FALSE(Plate.bIgnoreAlpha);

    // A null texture returns false but still empties the brush, so the plate does not go on
    // showing its former picture.
    EXPECT_FALSE(Plate.UseTexture(nullptr));
    EXPECT_EQ(Plate.Brush.GetResourceObject(), nullptr);
    EXPECT_FALSE(Captured->IsPendingKill()) << "the plate leaves a borrowed texture to its maker";
    // The test made this texture, so the test has to release it.
    Captured->MarkAsGarbage();
}

TEST(PlateTest, PlateFreesOnlyTheTexturesItMade)
{
    UTexture2D* Made = nullptr;
    {
        FVordelPlate Plate;
        ASSERT_TRUE(Plate.SetPixels(2, 2, Solid(4, FColor(1, 1, 1, 255))));
        Made = ShownPicture(Plate);
        // The move hands over the texture and leaves the source empty. Otherwise both destructors
        // would free the same texture.
        FVordelPlate Moved = std::move(Plate);
        EXPECT_EQ(Plate.Texture.Get(), nullptr);
        EXPECT_EQ(ShownPicture(Moved), Made);
        EXPECT_FALSE(Made->IsPendingKill());
    }
    // The plate's destructor only marks the texture. The object can still be asked here because no
    // garbage collection has run since.
    EXPECT_TRUE(Made->IsPendingKill());
}

TEST_F(PlateFilesTest, JpgComesFirstAndAnUndecodableOneFallsToThePng)
{
    // The two files differ in width, so the brush size tells which was loaded. Both hold PNG data,
    // so the .jpg decodes by its content and not its extension.
    WritePicture("title/card.jpg", 2, 1);
    WritePicture("title/card.png", 3, 1);
    ASSERT_TRUE(Plate.LoadImageFile("title/card"));
    EXPECT_EQ(Plate.Brush.GetImageSize(), FVector2D(2, 1));
    EXPECT_EQ(Log.Count("loaded (2x1)"), 1);

    WriteText("glow.jpg");
    WritePicture("glow.png", 3, 2);
    // The plate owns a 3 by 2 texture before it loads a 3 by 2 picture, and is filled at that size
    // again afterwards. Ownership, not size, has to decide whether pixels may be rewritten:
    // another plate could be showing the loaded picture.
    ASSERT_TRUE(Plate.SetPixels(3, 2, Solid(6, FColor(1, 1, 1, 255))));
    ASSERT_TRUE(Plate.LoadImageFile("glow"));
    EXPECT_EQ(Plate.Brush.GetImageSize(), FVector2D(3, 2));
    EXPECT_EQ(Log.Count("glow.jpg could not be decoded"), 1);
    EXPECT_FALSE(Plate.bIgnoreAlpha);

    UTexture2D* const Loaded = ShownPicture(Plate);
    ASSERT_TRUE(Plate.SetPixels(3, 2, Solid(6, FColor(1, 1, 1, 255))));
    EXPECT_NE(ShownPicture(Plate), Loaded) << "a loaded picture is never written into";
    EXPECT_EQ(Loaded->Pixels[0], FColor(10, 20, 30, 255));
}

TEST_F(PlateFilesTest, PlatesShowingOneFileShareOneDecodedPictureUntilTheLastLetsGo)
{
    WritePicture("fog/ribbons.png", 4, 2);
    WritePicture("fog/crowd.png", 2, 2);
    // The store of shared pictures is process-wide, so the test compares against the count it
    // found.
    const int32 Before = FVordelPlate::NumSharedPictures();
    UTexture2D* Shared = nullptr;
    {
        FVordelPlate Other;
        ASSERT_TRUE(Plate.LoadImageFile("fog/ribbons"));
        ASSERT_TRUE(Other.LoadImageFile("fog/ribbons"));
        Shared = ShownPicture(Plate);
        EXPECT_EQ(ShownPicture(Other), Shared);
        EXPECT_EQ(Log.Count("loaded (4x2)"), 1) << "the second plate decodes nothing";

        // Plate changes to another file while Other keeps the ribbons, so two pictures are shared
        // now. When Other leaves the scope, nothing shows the ribbons any more and they are freed.
        ASSERT_TRUE(Plate.LoadImageFile("fog/crowd"));
        EXPECT_FALSE(Shared->IsPendingKill()) << "the other plate still shows the ribbons";
        EXPECT_EQ(FVordelPlate::NumSharedPictures(), Before + 2);
    }
    EXPECT_TRUE(Shared->IsPendingKill()) << "its last plate let go";
    Plate.Clear();
    EXPECT_EQ(FVordelPlate::NumSharedPictures(), Before);

    // The store must not hand out the freed picture, so the file is decoded a second time and the
    // log line appears twice.
    ASSERT_TRUE(Plate.LoadImageFile("fog/ribbons"));
    EXPECT_NE(ShownPicture(Plate), Shared) << "a picture let go of is decoded again";
    EXPECT_EQ(Log.Count("loaded (4x2)"), 2);
}

TEST_F(PlateFilesTest, MissingPictureWarnsOnceAndClearsThePlate)
{
    // The plate starts with a glow so that clearing it can be seen. A failed load drops the old
    // picture instead of leaving it up, and gives one warning for the name, not one for each
    // extension.
    ASSERT_TRUE(Plate.MakeRadialGlow(8));
    EXPECT_FALSE(Plate.LoadImageFile("nowhere/gone"));
    EXPECT_EQ(Log.Warnings.size(), 1u);
    EXPECT_EQ(Log.Count("Plate 'nowhere/gone' is missing under Content/UI"), 1);
    EXPECT_EQ(Plate.Texture.Get(), nullptr);
    EXPECT_EQ(Plate.Brush.GetResourceObject(), nullptr);
}
