// The UI kit on recorded element lists: the painter's scale, its primitives, kit pictures, pixel text, key
// caps, the controls card and the screens' shared painting. The kit under test is Tests/Fixtures/kit plus
// small pictures written by the tests.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Flow/VordelUIFade.h"
#include "Framework/Assets.h"
#include "Kit/VordelUIKit.h"
#include "UI/Screens/VordelUIKitScreens.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
using ElementType = ESlateDrawElementType;

// Kept as a string because the kit is built from a string folder path; the tests copy this folder
// and do not write into the fixture itself.
std::string FixtureKit()
{
    return (FixtureDir("kit")).string();
}

// The result points into the list's own elements in drawing order, so it has to be fetched again
// after the list is reset or drawn to. Tests rely on that order when they index the result.
std::vector<const FSlateDrawElement*> OfType(const FSlateWindowElementList& List, ElementType Type)
{
    std::vector<const FSlateDrawElement*> Found;
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        if (Element.Type == Type)
        {
            Found.push_back(&Element);
        }
    }
    return Found;
}

// A widget of the given pixel size at the given geometry scale, with its paint context.
class PaintTest : public ::testing::Test
{
protected:
    // Pixels is the size on screen; dividing by Scale gives the local size, so 1920 x 1080 at 1.5
    // is a 1280 x 720 widget that still covers 1920 x 1080 pixels. Each call empties the list and
    // sets the layer back to 0, so counts and layers start afresh.
    FVordelKitPainter Begin(FVector2D Pixels, int32 ReferenceWidth = 384, int32 ReferenceHeight = 216,
                            float Scale = 1.f, FVordelUIKit* Kit = nullptr)
    {
        List.Reset();
        Geometry = FGeometry(FVector2D(0, 0), Pixels / Scale, Scale);
        Context = FVordelUIPaintContext{&List, &Geometry, 0};
        FVordelKitPainter Painter;
        VordelUIKit::BeginPaint(Painter, Context, Kit, Geometry, ReferenceWidth, ReferenceHeight);
        return Painter;
    }

    // The context points at List and Geometry, and painters draw through the context. All painters
    // of one test therefore share this state, and a second Begin takes it over from the painter
    // before.
    FSlateWindowElementList List;
    FGeometry Geometry;
    FVordelUIPaintContext Context;
};

// The scale is a whole number and at least 1. What the canvas has beyond the reference is split
// evenly into the canvas offset, and screen pixels that do not fill a kit pixel are split into the
// screen offset.
TEST_F(PaintTest, BeginPaintPicksTheLargestWholeScaleThatFitsTheReference)
{
    struct FCase
    {
        FVector2D Pixels;
        int32 RefW, RefH;
        float GeometryScale;
        int32 Scale, CanvasW, CanvasH, OffsetX, OffsetY;
        float ScreenX;
    };
    // 1900 / 384 is 4.9, so the scale is 4, the canvas 1900 / 4 = 475 wide and the offset (475 -
    // 384) / 2 = 45. At 1919 the scale stays 5 with a canvas one column short: 383 x 5 = 1915
    // leaves 4 pixels, 2 on each side. At 300 x 200 the scale cannot go below 1, so the reference
    // hangs over and the offsets turn negative.
    const FCase Cases[] = {
        {{1920, 1080}, 384, 216, 1.f, 5, 384, 216, 0, 0, 0.f},
        {{1919, 1080}, 384, 216, 1.f, 5, 383, 216, 0, 0, 2.f},
        {{1900, 1080}, 384, 216, 1.f, 4, 475, 270, 45, 27, 0.f},
        {{1366, 768}, 384, 216, 1.f, 3, 455, 256, 35, 20, 0.f},
        {{2560, 1080}, 384, 216, 1.f, 5, 512, 216, 64, 0, 0.f},
        {{1280, 720}, 480, 270, 1.f, 2, 640, 360, 80, 45, 0.f},
        {{1920, 1080}, 384, 216, 1.5f, 5, 384, 216, 0, 0, 0.f},
        {{300, 200}, 384, 216, 1.f, 1, 300, 200, -42, -8, 0.f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message()
                     << Case.Pixels.X << "x" << Case.Pixels.Y << " at " << Case.GeometryScale);
        const FVordelKitPainter P = Begin(Case.Pixels, Case.RefW, Case.RefH, Case.GeometryScale);
        EXPECT_EQ(P.Scale, Case.Scale);
        EXPECT_EQ(P.CanvasWidth, Case.CanvasW);
        EXPECT_EQ(P.CanvasHeight, Case.CanvasH);
        EXPECT_EQ(P.CanvasOffsetX, Case.OffsetX);
        EXPECT_EQ(P.CanvasOffsetY, Case.OffsetY);
        EXPECT_FLOAT_EQ(P.ScreenOffsetX, Case.ScreenX);
        // Kit pixels become local units, not screen pixels, so the geometry's own scale is divided
        // out: 5 / 1.5 = 3.33 for the scaled case.
        EXPECT_NEAR(P.KitToLocal, Case.Scale / Case.GeometryScale, 1e-5);
    }
}

TEST(UIKitFit, TheScaleKeepingABoxIsTheLargestThatHoldsItWithItsMargin)
{
    struct FCase
    {
        FVector2D Pixels;
        FVordelKitRegion Keep;
        int32 Margin;
        int32 Scale;
    };
    // The box is judged where the centred reference puts it. At scale 3 a 1920 x 1080 window is a
    // 640 x 360 canvas with the 480 x 270 reference at (80, 45): a left edge of -50 lands at 30,
    // and a foot of 281 lands at 326, or 334 with the margin of 8, so both fit.
    const FCase Cases[] = {
        // Inside the reference: BeginPaint's own scale.
        {{1920, 1080}, {0, 0, 480, 270}, 0, 4},
        // A margin beyond an exact fit, or a box past the reference's foot, takes the next scale down.
        {{1920, 1080}, {0, 0, 480, 270}, 1, 3},
        {{1920, 1080}, {45, 2, 435, 281}, 8, 3},
        // Beside the reference: the width decides.
        {{1920, 1080}, {-50, 0, 480, 270}, 0, 3},
        // Nothing holds it: the least scale.
        {{1280, 720}, {0, -400, 480, 270}, 0, 1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Pixels.X << "x" << Case.Pixels.Y << " keeping ("
                                        << Case.Keep.X0 << ", " << Case.Keep.Y0 << ")-(" << Case.Keep.X1
                                        << ", " << Case.Keep.Y1 << ") with " << Case.Margin);
        EXPECT_EQ(VordelUIKit::FitScaleKeeping(Case.Pixels, 480, 270, Case.Keep, Case.Margin), Case.Scale);
    }
}

TEST_F(PaintTest, KitBoxesLandOnWholeScreenPixelsAndSkipFaintAlphas)
{
    // This width gives scale 5 and a screen offset of 2, so a wrong rounding of either would show
    // in the positions below.
    FVordelKitPainter P = Begin({1919, 1080});
    // The alphas 0.003 and 0.0031 stand on the two sides of the threshold: the first is skipped,
    // the second drawn.
    VordelUIKit::DrawBrush(P, VordelUIKit::GetWhiteBrush(), 1, 2, 3, 4, FLinearColor(1, 1, 1, 0.003f));
    EXPECT_EQ(List.Num(), 0);
    VordelUIKit::DrawBrush(P, VordelUIKit::GetWhiteBrush(), 1, 2, 3, 4, FLinearColor(1, 1, 1, 0.0031f));
    ASSERT_EQ(List.Num(), 1);
    EXPECT_EQ(Context.LayerId, 0) << "a kit box keeps the layer";
    // x is 1 x 5 + 2 = 7 and y is 2 x 5 = 10; the size 3 x 4 becomes 15 x 20.
    EXPECT_EQ(List.GetElements()[0].Position, FVector2D(7, 10));
    EXPECT_EQ(List.GetElements()[0].Size, FVector2D(15, 20));

    P.Opacity = 0.5f;
    // 0.005 times the opacity of 0.5 is 0.0025, under the threshold, although 0.005 alone would be
    // drawn.
    VordelUIKit::FillKitRect(P, 0, 0, 1, 1, FLinearColor(1, 1, 1, 0.005f));
    EXPECT_EQ(List.Num(), 1) << "the painter's opacity counts against the threshold";
    EXPECT_EQ(Context.LayerId, 1) << "a kit fill raises the layer even when it draws nothing";
}

TEST_F(PaintTest, LocalPrimitivesFollowTheirSizeAndLayerRules)
{
    // The painter is dropped because these primitives take the context and local units directly;
    // Begin is called for the fresh list and geometry.
    Begin({384, 216});
    VordelUIKit::FillRect(Context, {10, 10}, {0.1, 0.1}, FLinearColor::White);
    ASSERT_EQ(List.Num(), 1);
    EXPECT_EQ(List.GetElements()[0].Size, FVector2D(1, 1)) << "at least one screen pixel";
    EXPECT_EQ(Context.LayerId, 1);

    VordelUIKit::FillRect(Context, {10, 10}, {5, 5}, FLinearColor(1, 1, 1, 0.002f));
    // One point makes no line, so this call draws as little as the faint fill before it.
    VordelUIKit::DrawLines(Context, {FVector2D(0, 0)}, FLinearColor::White, 1.f);
    EXPECT_EQ(List.Num(), 1);
    EXPECT_EQ(Context.LayerId, 1) << "drawing nothing leaves the layer";

    // The offset moves what is drawn afterwards: the diamond asked for at x = 10 turns about x =
    // 110.
    Context.Offset = FVector2D(100, 0);
    VordelUIKit::DrawDiamond(Context, {10, 10}, 5.f, FLinearColor::White);
    const FSlateDrawElement& Diamond = List.GetElements().back();
    EXPECT_EQ(Diamond.Type, ElementType::RotatedBox);
    EXPECT_NEAR(Diamond.RotationPoint.X, 110, 1e-4);
    // The 5 is the distance from centre to corner, while the element is a square turned by 45
    // degrees, so its side is 5 times the root of 2, about 7.07.
    EXPECT_NEAR(Diamond.Size.X, 5 * 1.4142135, 1e-4);
    EXPECT_NEAR(Diamond.Angle, 0.7853982, 1e-6);

    VordelUIKit::DrawRectOutline(Context, {0, 0}, {20, 10}, FLinearColor::White, 2.f);
    // The layer stood at 1 before the diamond, so the diamond and the outline together raise it by
    // five.
    EXPECT_EQ(Context.LayerId, 6);
    // Fades of 80 on an area of 100 x 50 are wider than half of it in both directions, so opposite
    // fades have to overlap.
    VordelUIKit::DrawEdgeFade(Context, {100, 50}, FLinearColor(0, 0, 0, 1), 80.f);
    EXPECT_EQ(OfType(List, ElementType::Gradient).size(), 4u) << "wide fades overlap; nothing is clipped";
}

TEST_F(PaintTest, SoftBandTwoPixelsTallIsOneStripAtFullStrength)
{
    Begin({384, 216});
    // The size is given as half extents about the centre: {20, 1} is a band 40 wide and 2 tall.
    VordelUIKit::DrawSoftBand(Context, {50, 50}, {20, 1}, FLinearColor(1, 1, 1, 0.8f));
    const auto Strips = OfType(List, ElementType::Gradient);
    ASSERT_EQ(Strips.size(), 1u);
    ASSERT_EQ(Strips[0]->GradientStops.size(), 4u);
    EXPECT_FLOAT_EQ(Strips[0]->GradientStops[0].Color.A, 0.f);
    EXPECT_FLOAT_EQ(Strips[0]->GradientStops[1].Color.A, 0.8f);
    // The two middle stops carry the full 0.8 and lie 0.36 of the width apart, 14.4 of 40; from
    // there the band falls to clear at both ends.
    EXPECT_NEAR(Strips[0]->GradientStops[2].Position.X - Strips[0]->GradientStops[1].Position.X, 0.36 * 40,
                1e-4);
    EXPECT_EQ(Context.LayerId, 1);
}

TEST_F(PaintTest, DitherFillMergesRunsAndFollowsTheOrderedThresholds)
{
    FVordelKitPainter P = Begin({384, 216});
    // Zero cover draws nothing but still takes a layer, which is why the runs of the next fill are
    // expected on layer 1.
    VordelUIKit::DitherFill(P, FLinearColor::White, [](int32, int32) { return 0.f; });
    EXPECT_EQ(List.Num(), 0);
    EXPECT_EQ(Context.LayerId, 1);

    VordelUIKit::DitherFill(P, FLinearColor::White, [](int32, int32) { return 0.5f; });
    int32 Cells = 0;
    for (const FSlateDrawElement& Run : List.GetElements())
    {
        // A run of neighbouring covered cells is merged into one box. At cover 0.5 no two
        // neighbours in a row are both covered, so each run is one cell, 2 pixels wide at scale 1.
        EXPECT_EQ(Run.Size.X, 2) << "the half pattern alternates along every row";
        EXPECT_EQ(Run.Layer, 1);
        ++Cells;
    }
    // The 384 x 216 canvas holds 192 x 108 cells of 2 x 2, and half of them are covered: 10368
    // boxes.
    EXPECT_EQ(Cells, 192 * 108 / 2);

    // Seven columns of pixels need four cells of 2, the last one half outside; four rows of pixels
    // need two cells.
    FVordelKitPainter Narrow = Begin({7, 4});
    int32 Columns = 0;
    VordelUIKit::DitherFill(Narrow, FLinearColor::White,
                            [&](int32 Column, int32)
                            {
                                // The cover function is asked per cell, so the highest column it
                                // sees tells how many columns the fill walks. Returning 2 also
                                // shows that a cover above 1 counts as full.
                                Columns = std::max(Columns, Column + 1);
                                return 2.f;
                            });
    EXPECT_EQ(Columns, 4);
    ASSERT_EQ(List.Num(), 2) << "one run per row at full cover";
    EXPECT_EQ(List.GetElements()[0].Size.X, 8) << "the last column overhangs the canvas by one";
}

TEST_F(PaintTest, TheOverlayPainterFillsItsAreaWithTheSolidBrush)
{
    // This local geometry hides the fixture's own. Begin is not called, as the overlay painter
    // takes the list, the geometry and its first layer directly.
    const FGeometry Geometry = FGeometry::MakeRoot({100, 50});
    FVordelPainter Overlay(List, Geometry, 7);
    Overlay.Fill(FLinearColor(1, 0, 0, 0.5f));
    ASSERT_EQ(List.Num(), 1);
    EXPECT_EQ(List.GetElements()[0].Layer, 7);
    // The colour travels in the vertices as bytes, where an alpha of 0.5 is 127.5; the tolerance
    // of 1 accepts either rounding.
    EXPECT_NEAR(List.GetElements()[0].Vertices[0].Color.A, 128, 1);
    EXPECT_EQ(List.GetElements()[0].Brush.ResourceObject, nullptr);
    // The fill uses the layer it was given and leaves the painter on the next one.
    EXPECT_EQ(Overlay.LayerId, 8);
}

// A kit folder of its own: the text fixtures plus pictures written here, white ink on clear ground.
class KitTest : public PaintTest
{
protected:
    void SetUp() override
    {
        // The copy gives each test its own folder, so it can add, replace and remove files without
        // touching the fixture or another test.
        std::filesystem::copy(FixtureKit(), Folder.Path, std::filesystem::copy_options::recursive);
        Flow = NewObject<UVordelFlowSubsystem>();
        // Solid ink would make every serif letter as wide as its cell, so the narrower serif
        // widths expected below must come from a width file. The italic letters do measure as wide
        // as their cell, 224 / 16 = 14.
        WritePicture("fonts/serif_white", 176, 66, [](int32, int32) { return true; });
        WritePicture("fonts/serif_italic", 224, 66, [](int32, int32) { return true; });
        // Tiny glyph g has ink from column 1 of its cell, (g mod 5) + 1 columns wide.
        WritePicture("fonts/tiny_white", 112, 21,
                     [](int32 X, int32 Y)
                     {
                         // Cells are 7 x 7, sixteen to a row. A is glyph 10, in pixels 70 to 76 of
                         // the top row; 10 mod 5 + 1 = 1, so its ink is column 1 alone. B has 2
                         // columns and C has 3, and column 0 stays clear in every cell.
                         const int32 Glyph = (Y / 7) * 16 + X / 7;
                         const int32 Column = X % 7;
                         return Column >= 1 && Column <= Glyph % 5 + 1;
                     });
        WritePicture("keys/keys", 192, 64, [](int32, int32) { return true; });
        WritePicture("ui/keycaps/space", 20, 9, [](int32, int32) { return true; });
        WritePicture("ui/keycaps/left", 9, 9, [](int32, int32) { return true; });
        WritePicture("ui/keycaps/a", 8, 9, [](int32, int32) { return true; });
        WritePicture("frame", 16, 16, [](int32, int32) { return true; });
        WritePicture("bar", 40, 16, [](int32, int32) { return true; });
        WritePicture("sheet", 32, 16, [](int32, int32) { return true; });
        WritePicture("ui/vignette", 200, 120, [](int32, int32) { return true; });
        // Built last, because the kit reads this folder and is not ready without the serif
        // picture.
        Kit = VordelUIKit::Build(Flow, Folder.Path);
    }
    void TearDown() override
    {
        // The menu key mode is global, so it is put back here. TearDown also runs when an ASSERT
        // ends a test early, so a changed mode cannot reach the next test.
        GVordelMenuKeys = 0;
        UObject::FreeObject(Flow);
    }

    void WritePicture(const std::string& Name, int32 W, int32 H, const std::function<bool(int32, int32)>& Ink)
    {
        // All four channels start at 255 and Ink decides the alpha alone, so clear pixels are
        // white too.
        std::vector<uint8> Rgba(static_cast<size_t>(W) * H * 4, 255);
        for (int32 Y = 0; Y < H; ++Y)
        {
            for (int32 X = 0; X < W; ++X)
            {
                Rgba[(static_cast<size_t>(Y) * W + X) * 4 + 3] = Ink(X, Y) ? 255 : 0;
            }
        }
        const std::string File = Folder.Path + "/" + Name + ".png";
        std::filesystem::create_directories(std::filesystem::path(File).parent_path());
        // ASSERT_TRUE needs a function that returns void, and when it fails it leaves this helper,
        // not the test that called it.
        ASSERT_TRUE(stbi_write_png(File.c_str(), W, H, 4, Rgba.data(), W * 4));
    }
    void WriteText(const std::string& Name, const std::string& Text)
    {
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before a kit is built from it.
        std::ofstream(Folder.Path + "/" + Name) << Text;
    }
    // A painter on an exact 384 x 216 canvas at the given whole scale.
    FVordelKitPainter Paint(int32 Scale = 1)
    {
        // The window is an exact multiple of the reference, so both offsets are 0; at scale 1 the
        // kit coordinates are the screen pixels the tests compare with. The painter gets the kit
        // as a bare pointer, so a new one is needed after Kit is replaced.
        return Begin(FVector2D(384 * Scale, 216 * Scale), 384, 216, 1.f, Kit.get());
    }
    std::vector<const FSlateDrawElement*> Boxes() const { return OfType(List, ElementType::Box); }

    FTempFolder Folder;
    FLogRecorder Log;
    UVordelFlowSubsystem* Flow = nullptr;
    TSharedPtr<FVordelUIKit> Kit;
};

TEST_F(KitTest, PicturesLoadOnceKeepTheirFailuresAndHandOutCachedRegionBrushes)
{
    EXPECT_TRUE(Kit->bReady);
    // This must come before GetPicture, since afterwards the picture would be loaded and could be
    // found.
    EXPECT_EQ(VordelUIKit::FindTexture(*Kit, "frame"), nullptr) << "finding never loads";
    FVordelKitPicture* Frame = VordelUIKit::GetPicture(*Kit, "frame");
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->Width, 16);
    EXPECT_EQ(Frame->WholeBrush->Filter, ESlateBrushFilter::Nearest);
    // The texture is entered with the flow subsystem under "kit/" and the picture's name.
    EXPECT_TRUE(Flow->ImageTextures.Contains("kit/frame"));

    // A region covering the whole picture gives the picture's own brush, while an empty one, here
    // 2 to 2 across, gives none.
    EXPECT_EQ(VordelUIKit::GetBrush(*Kit, "frame", {0, 0, 16, 16}), Frame->WholeBrush.get());
    EXPECT_EQ(VordelUIKit::GetBrush(*Kit, "frame", {2, 2, 2, 5}), nullptr);
    const FSlateBrush* Region = VordelUIKit::GetBrush(*Kit, "frame", {4, 0, 8, 16});
    ASSERT_NE(Region, nullptr);
    // Regions are cached by all four edges: the same edges give the same brush, and a bottom edge
    // one texel higher gives another. Region is read again after that second brush was made, so
    // cached brushes must stay where they are as the cache grows.
    EXPECT_EQ(Region, VordelUIKit::GetBrush(*Kit, "frame", {4, 0, 8, 16}));
    EXPECT_NE(Region, VordelUIKit::GetBrush(*Kit, "frame", {4, 0, 8, 15}));
    // The region's 4 to 8 of 16 texels across are 0.25 to 0.5 in texture coordinates.
    EXPECT_EQ(Region->UVRegion.Min, FVector2D(0.25, 0));
    EXPECT_EQ(Region->UVRegion.Max, FVector2D(0.5, 1));

    EXPECT_EQ(VordelUIKit::GetPicture(*Kit, "absent"), nullptr);
    // The file now exists and is readable, so a second attempt to load it would succeed. The null
    // answer and the single log line show that no such attempt is made.
    WritePicture("absent", 4, 4, [](int32, int32) { return true; });
    EXPECT_EQ(VordelUIKit::GetPicture(*Kit, "absent"), nullptr) << "a failure holds for the run";
    EXPECT_EQ(Log.Count("UI kit: " + Folder.Path + "/absent.png is missing or unreadable"), 1);
    // A name that leads out of the kit's folder gives no picture.
    EXPECT_EQ(VordelUIKit::GetPicture(*Kit, "../outside"), nullptr);
}

TEST_F(KitTest, WithoutItsOwnerOrItsFontPictureTheKitDrawsNothing)
{
    // Without a flow subsystem the kit loads no picture, even one whose file is there.
    const TSharedPtr<FVordelUIKit> Orphan = VordelUIKit::Build(nullptr, Folder.Path);
    EXPECT_EQ(VordelUIKit::GetPicture(*Orphan, "frame"), nullptr);
    std::filesystem::remove(Folder.Path + "/fonts/serif_white.png");
    EXPECT_FALSE(VordelUIKit::Build(Flow, Folder.Path)->bReady);
}

TEST_F(KitTest, SheetFramesWrapTheirIndex)
{
    // "sheet" is 32 x 16: a 4 x 2 sheet of 8 x 8 frames.
    struct FCase
    {
        int32 Index;
        FVector2D UVMin;
    };
    // The index wraps over eight frames in both directions: -1 becomes 7, the last column of the
    // second row, at (3 / 4, 1 / 2), and 9 becomes 1, at (1 / 4, 0).
    for (const FCase& Case : {FCase{-1, {0.75, 0.5}}, FCase{9, {0.25, 0}}, FCase{2, {0.5, 0}}})
    {
        SCOPED_TRACE(Case.Index);
        FVordelKitPainter P = Paint();
        VordelUIKit::DrawSheetFrame(P, "sheet", 8, 8, Case.Index, 10, 10, FLinearColor::White);
        ASSERT_EQ(List.Num(), 1);
        EXPECT_EQ(List.GetElements()[0].Brush.UVRegion.Min, Case.UVMin);
        EXPECT_EQ(List.GetElements()[0].Size, FVector2D(8, 8));
    }
}

TEST_F(KitTest, SlicesCutCapsAndTileTheMiddle)
{
    FVordelKitPainter P = Paint();
    // The bar is 40 wide, so its caps are 20 each and leave 60 of the 100. The four texels from 18
    // on fill that with 15 tiles of 4, drawn after the two caps.
    VordelUIKit::DrawThreeSlice(P, "bar", 0, 0, 100, FLinearColor::White);
    auto Drawn = Boxes();
    ASSERT_EQ(Drawn.size(), 2u + 15u);
    EXPECT_EQ(Drawn[0]->Size, FVector2D(20, 16));
    EXPECT_EQ(Drawn[1]->Position, FVector2D(80, 0));
    EXPECT_EQ(Drawn[2]->Position, FVector2D(20, 0));
    EXPECT_EQ(Drawn[2]->Brush.UVRegion.Min.X, 18.0 / 40);
    EXPECT_EQ(Drawn.back()->Size, FVector2D(4, 16));
    EXPECT_EQ(Context.LayerId, 1);

    P = Paint();
    // A width of 30 has no room for both caps of 20, so they are cut to 14 and 16, which add up to
    // 30, and no middle is drawn.
    VordelUIKit::DrawThreeSlice(P, "bar", 0, 0, 30, FLinearColor::White);
    Drawn = Boxes();
    ASSERT_EQ(Drawn.size(), 2u);
    EXPECT_EQ(Drawn[0]->Size.X, 14);
    EXPECT_EQ(Drawn[1]->Size.X, 16);
    EXPECT_EQ(Context.LayerId, 1);

    P = Paint();
    VordelUIKit::DrawNineSlice(P, "frame", 0, 0, 40, 40, 6, FLinearColor::White);
    // The refused call also leaves the layer alone, so the valid call after it starts on layer 0
    // without a new painter.
    EXPECT_EQ(List.Num(), 0) << "16 texels cannot hold three corners of 6";
    EXPECT_EQ(Context.LayerId, 0);
    VordelUIKit::DrawNineSlice(P, "frame", 0, 0, 40, 30, 4, FLinearColor::White);
    Drawn = Boxes();
    ASSERT_EQ(Drawn.size(), 9u);
    // The centre comes first, as one stretched piece between the borders: 40 - 8 = 32 by 30 - 8 =
    // 22. The last piece is the lower right corner, at (40 - 4, 30 - 4).
    EXPECT_EQ(Drawn[0]->Position, FVector2D(4, 4));
    EXPECT_EQ(Drawn[0]->Size, FVector2D(32, 22));
    EXPECT_EQ(Drawn[8]->Position, FVector2D(36, 26));
    EXPECT_EQ(Context.LayerId, 1);
}

TEST_F(KitTest, CornerPictureTilesTheGapsAndTheBackdropOverhangsTheCanvas)
{
    FVordelKitPainter P = Paint();
    // The 200 x 120 picture gives corners of 100 x 60. On the 384 x 216 canvas that leaves 184
    // between the upper corners and 96 between the left ones.
    VordelUIKit::DrawVignette(P, 0.5f);
    double TopStrip = 0;
    double LeftStrip = 0;
    for (const FSlateDrawElement* Box : Boxes())
    {
        // Lengths are added up instead of counting boxes, so the number of tiles does not matter:
        // a gap would leave the sum short and an overlap would push it over.
        TopStrip += Box->Position.Y == 0 && Box->Position.X >= 100 && Box->Position.X < 284 ? Box->Size.X : 0;
        LeftStrip += Box->Position.X == 0 && Box->Position.Y >= 60 && Box->Position.Y < 156 ? Box->Size.Y : 0;
    }
    EXPECT_EQ(TopStrip, 184);
    EXPECT_EQ(LeftStrip, 96);
    EXPECT_EQ(Context.LayerId, 1);

    P = Begin({512, 216}, 384, 216, 1.f, Kit.get());
    VordelUIKit::DrawBackdrop(P, FLinearColor::White);
    ASSERT_EQ(List.Num(), 1) << "no night-sea picture in this kit";
    // The backdrop reaches one canvas pixel past every edge, so the 512 x 216 canvas gets a box of
    // 514 x 218.
    EXPECT_EQ(List.GetElements()[0].Position, FVector2D(-1, -1));
    EXPECT_EQ(List.GetElements()[0].Size, FVector2D(514, 218));
    EXPECT_EQ(Context.LayerId, 1);
    // A frame 64 wide cannot be cut from a sheet 32 wide, so the call reports that it drew
    // nothing.
    EXPECT_FALSE(VordelUIKit::DrawBackdropFrame(P, "sheet", 64, 8, 0, FLinearColor::White));
}

TEST_F(KitTest, PixelTextMeasuresByTheWidthFileOrTheInk)
{
    FVordelKitPainter P = Paint();
    // A is 7 wide and B is 6, with a letter gap of 1 between them; the gap after the last letter
    // is not counted.
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 0, "AB"), 14);
    // A space advances by 4, and the gap at the end is taken off again: 3 x 4 - 1 = 11.
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 0, "   "), 11);
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 0, ""), 0);
    // The italic page adds no gap between its letters, so the sum is the two full cells and the
    // space.
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 1, "A B"), 14 + 4 + 14);
    // Tiny A, B, C are 1, 2 and 3 columns of ink; é is not on the page.
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 2, "abc"), VordelUIKit::MeasurePixelText(P, 2, "ABC"));
    // 1 + 1 + 2 + 1 + 3: the three ink widths with two gaps between them. Lower case measures the
    // same, as it uses the capitals' glyphs.
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 2, "ABC"), 8);
    // A character that is not on the page advances as a space, 3 on this page. It counts once
    // although é takes two bytes.
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 2, "AéB"), 1 + 1 + 3 + 2);
    // Glyph 10 is A, whose ink starts at column 1 of its cell; the page keeps that offset apart
    // from the width.
    EXPECT_EQ(Kit->Pages[2].Offsets[10], 1);
}

TEST_F(KitTest, AGlyphWidthFileCountsOnlyWhenItHasOneWidthPerGlyph)
{
    struct FCase
    {
        const char* Name;
        std::string Widths;
        int32 ExpectedA;
    };
    // One width for each of the 47 glyphs, with A too wide at 20 and B below 1 at -3. The comma at
    // the end does not count as another entry, but a number after it does.
    std::string Tiny;
    for (int32 G = 0; G < 47; ++G)
    {
        Tiny += G == 10 ? "20," : G == 11 ? " -3," : "2,";
    }
    const FCase Cases[] = {
        {"limited to the cell", Tiny, 7},
        {"one too many", Tiny + "4", 1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        WriteText("fonts/tiny_white.txt", Case.Widths);
        // Widths are read for a kit once, so a changed file needs a new kit, and the painter must
        // be taken after it.
        Kit = VordelUIKit::Build(Flow, Folder.Path);
        FVordelKitPainter P = Paint();
        EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 2, "A"), Case.ExpectedA);
    }
    FVordelKitPainter P = Paint();
    // The kit is still the one from the last case. B's ink of 2 and its gap make 3, A's ink of 1
    // and its gap make 2, and the last gap is taken off: 4.
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 2, "BA"), 3 + 2 - 1) << "one too many: the ink widths hold";
    WriteText("fonts/tiny_white.txt", Tiny);
    Kit = VordelUIKit::Build(Flow, Folder.Path);
    P = Paint();
    // B advances as a space of 3, and A is cut from 20 to the cell's 7, which with its gap makes
    // 8; less the last gap the text is 10 wide.
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 2, "BA"), 3 + 8 - 1) << "a width below 1 leaves B a space";
}

TEST_F(KitTest, APagesWidthsSurviveItsPictureBeingDrawnFirst)
{
    FVordelKitPainter P = Paint();
    // Drawing a font sheet as an ordinary picture must not cost its page the widths. Both sources
    // are covered: the tiny page measures its ink, the serif page has its widths from a file.
    VordelUIKit::DrawPictureAt(P, "fonts/tiny_white", 0, 0, FLinearColor::White);
    VordelUIKit::DrawPictureAt(P, "fonts/serif_white", 0, 0, FLinearColor::White);
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 2, "ABC"), 8);
    EXPECT_EQ(VordelUIKit::MeasurePixelText(P, 0, "AB"), 14);
}

TEST_F(KitTest, PixelTextDrawsShadowsAndGlyphsOnTwoLayersAndHonoursTheLimit)
{
    FVordelKitPainter P = Paint();
    // Alignment 0 centres the text on x = 100: 100 - 14 / 2 = 93. Each letter puts down its shadow
    // and then its glyph, so the list runs shadow, A, shadow, B.
    EXPECT_EQ(VordelUIKit::DrawPixelText(P, 0, "AB", 100, 20, FLinearColor::White, 0, true), 14);
    const auto Drawn = Boxes();
    ASSERT_EQ(Drawn.size(), 4u);
    EXPECT_EQ(Drawn[0]->Position, FVector2D(94, 21)) << "the shadow, one down and right of x = 93";
    EXPECT_EQ(Drawn[0]->Layer, 0);
    EXPECT_EQ(Drawn[1]->Position, FVector2D(93, 20));
    EXPECT_EQ(Drawn[1]->Layer, 1);
    EXPECT_EQ(Drawn[1]->Size, FVector2D(7, 11));
    // B starts after A's 7 pixels and the gap of 1: 93 + 8 = 101.
    EXPECT_EQ(Drawn[3]->Position.X, 101);
    EXPECT_NEAR(Drawn[0]->Tint.A, 0.9, 1e-6);
    EXPECT_EQ(Context.LayerId, 2);

    P = Paint();
    EXPECT_EQ(VordelUIKit::DrawPixelText(P, 0, "", 0, 0, FLinearColor::White), 0);
    // Even empty text takes both layers, so what is drawn next lands on the same layer whatever
    // the string.
    EXPECT_EQ(Context.LayerId, 2);
    // A limit of 0 characters draws nothing, yet the full width is returned, so a line revealed
    // letter by letter keeps its place.
    EXPECT_EQ(VordelUIKit::DrawPixelText(P, 1, "A B", 0, 0, FLinearColor::White, -1, false, 0), 32);
    EXPECT_EQ(List.Num(), 0);
    VordelUIKit::DrawPixelText(P, 1, "A B", 0, 0, FLinearColor::White, -1, false, 2);
    // The limit counts the space as a character: two characters are A and the space, and a space
    // draws no box.
    EXPECT_EQ(List.Num(), 1);

    P = Paint();
    // Alignment 1 puts the right edge on x = 200, so the text starts at 200 - 28 = 172. The gap is
    // scaled as well: B follows after (7 + 1) x 2 = 16.
    EXPECT_EQ(VordelUIKit::DrawPixelTextScaled(P, 0, "AB", 200, 0, FLinearColor::White, 2, 1), 28);
    ASSERT_EQ(List.Num(), 2);
    EXPECT_EQ(List.GetElements()[0].Position.X, 172);
    EXPECT_EQ(List.GetElements()[1].Position.X, 172 + 16);
    EXPECT_EQ(List.GetElements()[1].Size, FVector2D(12, 22));
}

TEST_F(KitTest, PixelTextWrapsAtSpacesAndKeepsLongWordsWhole)
{
    FVordelKitPainter P = Paint();
    std::vector<std::string> Lines;
    std::vector<int32> Starts;
    // Serif digits are 5 wide with a letter gap of 1: "11 22" is 4 x 6 + 4 - 1 = 27.
    VordelUIKit::WrapPixelText(P, 0, "11 22 33", 27, 10, Lines, Starts);
    // "11 22" is exactly as wide as the limit and still fits. The starts are positions in the
    // source text, so "33" begins at 6.
    EXPECT_EQ(Lines, (std::vector<std::string>{"11 22", "33"}));
    EXPECT_EQ(Starts, (std::vector<int32>{0, 6}));
    VordelUIKit::WrapPixelText(P, 0, "", 27, 10, Lines, Starts);
    // The output vectors held the result of the call before, so this also shows that each call
    // clears them.
    EXPECT_TRUE(Lines.empty());
    VordelUIKit::WrapPixelText(P, 0, "1234567890", 5, 10, Lines, Starts);
    EXPECT_EQ(Lines, (std::vector<std::string>{"1234567890"}));
    VordelUIKit::WrapPixelText(P, 0, "1 2 3 4 5", 1, 3, Lines, Starts);
    // The line limit of 3 drops the rest of the text instead of joining it to the last line.
    EXPECT_EQ(Lines, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Starts, (std::vector<int32>{0, 2, 4}));

    // The limit is in scaled pixels: 54 at scale 2 is 27 at scale 1, the same break as above. The
    // double space is reduced to one.
    EXPECT_EQ(VordelUIKit::WrapPixelTextScaled(P, 0, "11  22 33", 54, 2),
              (std::vector<std::string>{"11 22", "33"}));
}

TEST_F(KitTest, KeyCapsComeFromTheAtlasAtAZoomThatKeepsTheirScreenSize)
{
    struct FCase
    {
        int32 Scale, Width;
    };
    for (const FCase& Case : {FCase{5, 20}, FCase{4, 24}, FCase{3, 16}, FCase{1, 48}})
    {
        SCOPED_TRACE(Case.Scale);
        FVordelKitPainter P = Paint(Case.Scale);
        // The cap is 48 x 32 texels at a zoom of half the scale, rounded down and at least 1. At
        // scale 5 the zoom is 2, so it is 96 screen pixels wide, which is 19.2 kit pixels and is
        // returned as 20; at scale 3 the zoom is 1 and 48 / 3 = 16.
        EXPECT_EQ(VordelUIKit::DrawKeyCap(P, EKeys::SpaceBar, 100, 10), Case.Width);
        ASSERT_EQ(List.Num(), 1);
        const FSlateDrawElement& Cap = List.GetElements()[0];
        EXPECT_EQ(Cap.Size, FVector2D(48, 32) * std::max(1, Case.Scale / 2));
        // The x given is the cap's right edge, and the cap sits one kit pixel above the y given.
        EXPECT_EQ(Cap.Position, FVector2D(100 - Case.Width, 9) * Case.Scale);
        // The space bar's cell starts at texel 96 of 192 and is 48 x 32, hence 0.5 to 0.75 across
        // and 0 to 0.5 down.
        EXPECT_EQ(Cap.Brush.UVRegion.Min, FVector2D(0.5, 0));
        EXPECT_EQ(Cap.Brush.UVRegion.Max, FVector2D(0.75, 0.5));
    }
}

TEST_F(KitTest, KeyCapCoordinatesAreCheckedAndClippedToTheAtlas)
{
    FVordelKitPainter P = Paint();
    // Tab's cap at (170, 40) runs past the 192 x 64 atlas: only the part inside is drawn.
    EXPECT_EQ(VordelUIKit::DrawKeyCap(P, EKeys::Tab, 100, 10), 48);
    ASSERT_EQ(List.Num(), 1);
    EXPECT_EQ(List.GetElements()[0].Size, FVector2D(22, 24));
    EXPECT_EQ(List.GetElements()[0].Brush.UVRegion.Max, FVector2D(1, 1));

    // Escape's negative cell and Enter's missing y leave them as named caps.
    for (const FKey& Key : {EKeys::Escape, EKeys::Enter, EKeys::MouseScrollUp})
    {
        SCOPED_TRACE(Key.ToString());
        P = Paint();
        // A cap without a usable cell shows the key's display name, cut to nine characters, in the
        // tiny font with 6 pixels added around it.
        const std::string Name = Str::Utf8Slice(Key.GetDisplayName(), 0, 9);
        const int32 Width = VordelUIKit::MeasurePixelText(P, 2, Name) + 6;
        EXPECT_EQ(VordelUIKit::DrawKeyCap(P, Key, 100, 10), Width);
        EXPECT_EQ(Boxes().front()->Position.X, 100 - Width + 1);
    }
    EXPECT_EQ(Log.Count("key cap 'Escape' at (-48, 0)"), 1);

    // Tabs and repeated spaces separate the fields. Lines with one number, with three or with none
    // are skipped, which leaves the space bar alone.
    const auto Cells =
        VordelUIKit::ParseKeyTable({"SpaceBar 96 0", "spacebar\t10  20", "A 1", "B 1 2 3", ""});
    ASSERT_EQ(Cells.size(), 1u);
    EXPECT_EQ(Cells.at("SPACEBAR").X, 10) << "a later entry replaces, names ignore case";
    EXPECT_EQ(Cells.at("SPACEBAR").Y, 20);
}

TEST_F(KitTest, KeyNamesBecomeCapPicturesTextCapsOrTheMouse)
{
    FVordelKitPainter P = Paint();
    EXPECT_EQ(VordelUIKit::DrawKeyCapByName(P, "SPACE", 10, 10, true), 20);
    ASSERT_EQ(List.Num(), 1);
    EXPECT_EQ(List.GetElements()[0].Size, FVector2D(20, 9));

    P = Paint();
    // With the last argument false the call returns the cap's width without drawing, so a row can
    // be laid out before it is painted.
    const int32 Shift = VordelUIKit::DrawKeyCapByName(P, "SHIFT", 10, 10, false);
    EXPECT_EQ(Shift, VordelUIKit::MeasurePixelText(P, 2, "SHIFT") + 6);
    EXPECT_EQ(List.Num(), 0) << "measuring draws nothing";
    VordelUIKit::DrawKeyCapByName(P, "f", 10, 10, true);
    // The name is drawn in capitals, so "f" is as wide as F. The first box is a line one pixel
    // high that leaves out both end pixels.
    EXPECT_EQ(Boxes()[0]->Size, FVector2D(VordelUIKit::MeasurePixelText(P, 2, "F") + 6 - 2, 1));
    EXPECT_EQ(Context.LayerId, 5);
    EXPECT_EQ(Boxes().back()->Layer, 4) << "the name's glyphs";

    struct FCase
    {
        const char* Name;
        bool bLeftAmber, bRightAmber;
    };
    const FLinearColor Amber = VordelUIKit::AmberColor();
    for (const FCase& Case :
         {FCase{"LMB", true, false}, FCase{"rmb", false, true}, FCase{"Mouse", false, false}})
    {
        SCOPED_TRACE(Case.Name);
        P = Paint();
        EXPECT_EQ(VordelUIKit::DrawKeyCapByName(P, Case.Name, 0, 0, true), 7);
        // The mouse is drawn from seven pieces; the fourth is the left button and the fifth the
        // right one. Any name case works, and a plain mouse has neither button in amber.
        ASSERT_EQ(List.Num(), 7);
        EXPECT_EQ(List.GetElements()[3].Tint.R == Amber.R, Case.bLeftAmber);
        EXPECT_EQ(List.GetElements()[4].Tint.R == Amber.R, Case.bRightAmber);
        EXPECT_EQ(Context.LayerId, 2);
    }

    EXPECT_EQ(VordelUIKit::GetArrowKeyCapAlias("ui/keycaps/a"), "ui/keycaps/a");
    // In mode 1 the letter A stands for the left arrow; a key without an arrow, such as J, keeps
    // its own picture. In mode 2 A is itself again.
    GVordelMenuKeys = 1;
    EXPECT_EQ(VordelUIKit::GetArrowKeyCapAlias("ui/keycaps/a"), "ui/keycaps/left");
    EXPECT_EQ(VordelUIKit::GetArrowKeyCapAlias("ui/keycaps/j"), "ui/keycaps/j");
    P = Paint();
    // The two pictures differ in width, 8 for A and 9 for the left arrow, so the returned width
    // tells which one was drawn.
    EXPECT_EQ(VordelUIKit::DrawKeyCapByName(P, "A", 0, 0, true), 9) << "the arrow cap stands in for A";
    GVordelMenuKeys = 2;
    EXPECT_EQ(VordelUIKit::GetArrowKeyCapAlias("ui/keycaps/a"), "ui/keycaps/a");
    EXPECT_TRUE(VordelUIKit::HasKeyCapPicture("F4"));
    EXPECT_FALSE(VordelUIKit::HasKeyCapPicture("f2"));
}

// The flow's fade paints through the kit: dithered while the kit's font picture is there, plain without.
class FadeTest : public PaintTest
{
protected:
    void SetUp() override
    {
        // The project folder is global, so it is pointed at an empty temporary one, where the fade
        // finds no kit until a test writes it, and is put back in TearDown.
        OldProjectDir = FPaths::ProjectDir();
        FPaths::SetProjectDir(Project.Path + "/");
        Flow = NewObject<UVordelFlowSubsystem>();
        Flow->bDitherFadeIn = true;
    }
    void TearDown() override
    {
        UObject::FreeObject(Flow);
        FPaths::SetProjectDir(OldProjectDir);
    }
    void PaintFade(float Alpha, FVector2D Screen = {1280, 720})
    {
        Flow->FadeAlpha = Alpha;
        List.Reset();
        // The widget lives for one paint, so whatever the fade keeps from one paint to the next is
        // held outside it.
        const SVordelUIFade Fade(Flow);
        Fade.Paint(FPaintArgs(), FGeometry::MakeRoot(Screen), FSlateRect(0, 0, Screen.X, Screen.Y), List, 3,
                   FWidgetStyle(), true);
    }
    // The kit's font picture, whose presence makes the fade paint in the kit's dither.
    void WriteKitFont()
    {
        // A single pixel is enough, as the fade needs the picture to be there and draws no text.
        // It has to be written before the first paint that should dither.
        const std::string Font = Project.Path + "/Content/UI/kit/fonts/serif_white.png";
        std::filesystem::create_directories(std::filesystem::path(Font).parent_path());
        const uint8 Pixel[4] = {255, 255, 255, 255};
        ASSERT_TRUE(stbi_write_png(Font.c_str(), 1, 1, 4, Pixel, 4));
    }

    FTempFolder Project;
    std::string OldProjectDir;
    UVordelFlowSubsystem* Flow = nullptr;
};

TEST_F(FadeTest, TheDitheredFadeInClearsFromTheCentreOutward)
{
    WriteKitFont();

    // With the kit the dither is one picture of 2 x 2 cells over the screen, not a box a run.
    const auto Cells = [this]
    {
        // A lambda that returns a value cannot use ASSERT, so the checks here are EXPECT and the
        // callers test the returned pointer before they read it.
        EXPECT_EQ(List.Num(), 1);
        const FSlateDrawElement& Layer = List.GetElements()[0];
        EXPECT_EQ(Layer.Size, FVector2D(1280, 720));
        EXPECT_EQ(Layer.Layer, 3);
        const auto* Texture = static_cast<const UTexture2D*>(Layer.Brush.GetResourceObject());
        EXPECT_NE(Texture, nullptr);
        EXPECT_EQ(Layer.Brush.Filter, ESlateBrushFilter::Nearest);
        return Texture;
    };
    PaintFade(1.f);
    const UTexture2D* Full = Cells();
    ASSERT_NE(Full, nullptr);
    // 1280 x 720 at kit scale 2 is a 640 x 360 canvas, which gives 320 x 180 cells, one texel for
    // each.
    ASSERT_EQ(Full->GetSizeX(), 320);
    ASSERT_EQ(Full->GetSizeY(), 180);
    EXPECT_TRUE(std::all_of(Full->Pixels.begin(), Full->Pixels.end(), [](FColor C) { return C.A == 255; }))
        << "full cover";

    PaintFade(0.3f);
    const UTexture2D* Opening = Cells();
    ASSERT_NE(Opening, nullptr);
    const auto At = [Opening](int32 X, int32 Y) { return Opening->Pixels[Y * Opening->GetSizeX() + X].A; };
    // (160, 90) is the middle of the 320 x 180 cells. At an alpha of 0.3 the opening has passed it
    // but has not reached the corners.
    EXPECT_EQ(At(160, 90), 0) << "the centre is clear";
    EXPECT_EQ(At(0, 0), 255) << "the corners are still covered";
}

TEST_F(FadeTest, ADitherPictureOutgrownByANewWindowSizeIsFreed)
{
    WriteKitFont();
    PaintFade(1.f);
    ASSERT_EQ(List.Num(), 1);
    const auto* Before = static_cast<const UTexture2D*>(List.GetElements()[0].Brush.GetResourceObject());
    ASSERT_NE(Before, nullptr);
    // The new window size is painted in a later frame than the old one.
    GFrameCounter += 1;
    PaintFade(1.f, {1920, 1080});
    ASSERT_EQ(List.Num(), 1);
    EXPECT_NE(List.GetElements()[0].Brush.GetResourceObject(), Before);
    // The old pointer is still read here: the picture is marked for removal, and its memory has
    // not been given back yet.
    EXPECT_TRUE(Before->IsPendingKill()) << "the old size's picture is not kept by anyone";
}

// No font picture is written here, so the fade takes its plain path, with the fade's alpha as the
// tint.
TEST_F(FadeTest, WithoutTheKitTheFadeIsOnePlainRectangle)
{
    PaintFade(0.5f);
    ASSERT_EQ(List.Num(), 1);
    EXPECT_EQ(List.GetElements()[0].Size, FVector2D(1280, 720));
    EXPECT_FLOAT_EQ(List.GetElements()[0].Tint.A, 0.5f);
}

TEST(UIControlsCard, ParsesEntriesNotesAndTheWideLine)
{
    // Covers a comment, an empty line, loose spacing, a note, an entry without an action, one
    // without an equals sign and the wide line. The entries without an action or an equals sign
    // leave no row.
    std::vector<std::string> Lines = {
        "# a comment",
        "",
        "  Move =  A   D  = both ways ",
        "note: Keys Keep Their Case",
        "= SPACE",
        "Jump SPACE",
        "Wide: = LMB = hold",
        "Dash = SHIFT",
    };
    // Move and Dash take the first two places, so Row 0 to Row 9 fill the twelve, and Row 10 and
    // Row 11 are dropped.
    for (int32 I = 0; I < 12; ++I)
    {
        Lines.push_back(Str::Printf("Row %d = K", I));
    }
    const FVordelControlsCard Card = VordelUIKit::ParseControls(Lines);
    ASSERT_EQ(Card.Rows.size(), 12u);
    EXPECT_EQ(Card.Rows[0].Action, "Move");
    EXPECT_EQ(Card.Rows[0].Keys, (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(Card.Rows[0].Extra, "both ways");
    EXPECT_EQ(Card.Rows[1].Action, "Dash");
    EXPECT_EQ(Card.Rows[11].Action, "Row 9") << "entries after the twelfth are dropped";
    EXPECT_EQ(Card.Note, "Keys Keep Their Case");
    // The wide line may go without an action; its keys and extra text are kept all the same.
    EXPECT_EQ(Card.Wide.Action, "");
    EXPECT_EQ(Card.Wide.Keys, (std::vector<std::string>{"LMB"}));
    EXPECT_EQ(Card.Wide.Extra, "hold");
}

TEST(UIControlsCard, TheShippedCardNamesOnlyKeysTheCapsCanDraw)
{
    std::vector<std::string> Lines;
    const auto Shipped = RepoRoot() / "Content" / "UI" / "controls.txt";
    // This reads the card from the repository's own content, so an edit to that file can fail the
    // test: it needs at least six rows, each with a key or more.
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, Shipped.string()));
    const FVordelControlsCard Card = VordelUIKit::ParseControls(Lines);
    EXPECT_GE(Card.Rows.size(), 6u);
    for (const FVordelControlsRow& Row : Card.Rows)
    {
        EXPECT_FALSE(Row.Keys.empty()) << Row.Action;
    }
}

TEST_F(PaintTest, SlateTextAlignsSkipsFaintTextAndWrapsByWords)
{
    Begin({384, 216});
    const FSlateFontInfo Font = VordelUIKit::MakeFont(12.f, "Bold", 50);
    EXPECT_EQ(Font.TypefaceFontName, FName("Bold"));
    EXPECT_EQ(Font.LetterSpacing, 50);
    const FVector2D Size = VordelUIKit::MeasureText("Menu", Font);
    EXPECT_EQ(VordelUIKit::MeasureText("", Font), FVector2D(0, 0));

    // Text too faint to draw still returns its size, so a layout does not move while the text
    // fades, and it takes no layer.
    EXPECT_EQ(VordelUIKit::DrawTextShadowed(Context, "Menu", Font, {100, 50}, FLinearColor(1, 1, 1, 0.002f),
                                            0.5f, 1.f),
              Size);
    EXPECT_EQ(List.Num(), 0);
    EXPECT_EQ(Context.LayerId, 0);
    VordelUIKit::DrawTextShadowed(Context, "Menu", Font, {100, 50}, FLinearColor::White, 0.5f, 1.f);
    ASSERT_EQ(List.Num(), 3);
    // The alignment of 0.5 and 1 makes the point the middle of the text's foot. The text itself is
    // the last of three elements; the first is a shadow 2.5 lower.
    EXPECT_EQ(List.GetElements()[2].Position, FVector2D(100 - Size.X / 2, 50 - Size.Y));
    EXPECT_EQ(List.GetElements()[0].Position, FVector2D(100 - Size.X / 2, 52.5 - Size.Y));
    EXPECT_EQ(Context.LayerId, 3);

    // The half unit gives the two words room against rounding, and is too little for a third word.
    const float TwoWords = static_cast<float>(VordelUIKit::MeasureText("one two", Font).X) + 0.5f;
    EXPECT_EQ(VordelUIKit::WrapWords("one  two three", Font, TwoWords),
              (std::vector<std::string>{"one two", "three"}));
    EXPECT_TRUE(VordelUIKit::WrapWords("", Font, 100).empty());
    EXPECT_EQ(VordelUIKit::WrapWords("unbreakable", Font, 1).size(), 1u);
}

TEST_F(PaintTest, CoverPicturesFillTheirAreaAndClipTheOverflow)
{
    Begin({400, 300});
    FSlateBrush Wide;
    Wide.ImageSize = FVector2D(160, 90);
    VordelUIKit::DrawCoverBrush(Context, nullptr, {0, 0}, {400, 300}, FLinearColor::White);
    EXPECT_EQ(Context.LayerId, 0);
    VordelUIKit::DrawCoverBrush(Context, &Wide, {0, 0}, {400, 300}, FLinearColor::White);
    ASSERT_EQ(List.Num(), 1);
    const FSlateDrawElement& Picture = List.GetElements()[0];
    // The area is squarer than 16:9, so the height decides: the picture is 300 tall and 533.3
    // wide, and starts at (400 - 533.3) / 2 = -66.7. The clip cuts off both sides.
    EXPECT_NEAR(Picture.Size.X, 300 * 16.0 / 9, 1e-3);
    EXPECT_EQ(Picture.Size.Y, 300);
    EXPECT_NEAR(Picture.Position.X, (400 - 300 * 16.0 / 9) / 2, 1e-3);
    EXPECT_EQ(Picture.ClipRect, FSlateRect(0, 0, 400, 300));
    // A clip left on the list would cut whatever is drawn after the picture.
    EXPECT_EQ(List.GetClipRect(), FSlateRect::Unbounded()) << "the clip is popped";
    EXPECT_EQ(Context.LayerId, 1);
}

TEST_F(PaintTest, EmbersRepeatEveryHourAndStayNearTheArea)
{
    const auto Diamonds = [this](double Seconds)
    {
        // Begin empties the list, so each call collects the embers of its own time alone.
        Begin({640, 360});
        VordelUIKit::DrawEmbers(Context, {640, 360}, Seconds, 1.f);
        std::vector<FVector2D> Centres;
        for (const FSlateDrawElement& Element : List.GetElements())
        {
            Centres.push_back(Element.RotationPoint);
        }
        return Centres;
    };
    const std::vector<FVector2D> Now = Diamonds(125.5);
    const std::vector<FVector2D> AnHourOn = Diamonds(125.5 + 3600);
    ASSERT_FALSE(Now.empty());
    ASSERT_EQ(Now.size(), AnHourOn.size());
    for (size_t I = 0; I < Now.size(); ++I)
    {
        // The later time gives slightly different rounding, so the places are compared within 0.05
        // rather than exactly.
        EXPECT_NEAR(Now[I].X, AnHourOn[I].X, 0.05);
        EXPECT_NEAR(Now[I].Y, AnHourOn[I].Y, 0.05);
        // Embers may drift past the sides by up to 14; the height is not checked here.
        EXPECT_GE(Now[I].X, -14);
        EXPECT_LE(Now[I].X, 640 + 14);
    }
}

TEST_F(PaintTest, ScreenOrnamentsDrawNothingWhenEmptyOrInvisible)
{
    Begin({640, 360});
    VordelUIKit::DrawOrnamentRule(Context, {320, 100}, 0.f, FLinearColor::White, 1.f);
    EXPECT_EQ(List.Num(), 0);
    VordelUIKit::DrawHalfSun(Context, {320, 200}, 100.f, 0.f, 3.0);
    // The gradients are put down even at alpha 0, where the other parts are skipped one by one, so
    // an invisible sun still leaves two elements.
    EXPECT_EQ(OfType(List, ElementType::Gradient).size(), 2u) << "the glow's gradients carry alpha 0";
    EXPECT_EQ(List.Num(), 2) << "rays, arcs, rim and diamond are below the alpha floor";
    // Reset empties the list but not the layer, which runs on from the calls before.
    List.Reset();
    VordelUIKit::DrawOrnamentRule(Context, {320, 100}, 50.f, FLinearColor::White, 2.f);
    EXPECT_EQ(List.Num(), 3);
    VordelUIKit::DrawHalfSun(Context, {320, 200}, 100.f, 1.f, 3.0);
    EXPECT_EQ(OfType(List, ElementType::Lines).size(), 17u + 4u + 1u);
    EXPECT_EQ(OfType(List, ElementType::Lines).back()->Points.size(), 128u);
    VordelUIKit::DrawSkyGradient(Context, {640, 360});
    // The list still holds the half sun's two gradients, and the sky adds two more.
    EXPECT_EQ(OfType(List, ElementType::Gradient).size(), 2u + 2u);
}
} // namespace
