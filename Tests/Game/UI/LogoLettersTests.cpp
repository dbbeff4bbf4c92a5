// The logo letters: words spelled from heading sheets (each letter from its picture, F made from E,
// letters trimmed to their ink, words that cannot be spelled), and words painted on whole screen
// pixels with the tint on the bright ink only, falling back to shadowed text.
#include "Kit/VordelLogoLetters.h"
#include "Kit/VordelUIKit.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_map>

namespace
{
// The position in this list is the picture number used throughout these tests, in Origin, in Sheet
// and in the expected values, so a new order would break them.
const char* const Pictures[] = {"logo/headings/vordel_the_drumel", "logo/headings/paused",
                                "logo/headings/settings",          "logo/headings/you_woke",
                                "logo/headings/the_drumel_sleeps", "logo/headings/miravo_iv"};

// Every pixel is opaque and tells where it came from: picture in red, column in green, row in blue.
uint32 Origin(int32 PictureIndex, int32 X, int32 Y)
{
    // Columns go up to 219 and rows up to 18, so each fits its own byte. Column 68 of row 18 in
    // picture 2 gives 0xFF024412, and a wrong pixel in a failed test can be read back the same
    // way.
    return 0xFF000000u | static_cast<uint32>(PictureIndex) << 16 | static_cast<uint32>(X) << 8 |
           static_cast<uint32>(Y);
}

class LogoLettersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int32 P = 0; P < 6; ++P)
        {
            FVordelLetterSheet& Sheet = Sheets[FName(Pictures[P])];
            Sheet.Width = 220;
            Sheet.Height = 19;
            for (int32 Y = 0; Y < 19; ++Y)
            {
                for (int32 X = 0; X < 220; ++X)
                {
                    // Pixels are stored row by row, so column X of row Y is at Y * 220 + X. The
                    // tests that edit a sheet rely on this.
                    Sheet.Pixels.push_back(Origin(P, X, Y));
                }
            }
        }
    }
    // Spells from the sheets in memory instead of the kit's files. A picture that is not in the
    // map is answered with null, which is how a test makes one go missing.
    FVordelLogoWord Spell(const std::string& Text) const
    {
        return VordelLogoLetters::SpellWord(Text,
                                            [this](FName Picture) -> const FVordelLetterSheet*
                                            {
                                                const auto Found = Sheets.find(Picture);
                                                return Found != Sheets.end() ? &Found->second : nullptr;
                                            });
    }
    // Gives the sheet itself, so a test can damage it before spelling. Indexing a map this way
    // would put an erased picture back as an empty sheet.
    FVordelLetterSheet& Sheet(int32 PictureIndex) { return Sheets[FName(Pictures[PictureIndex])]; }
    static uint32 At(const FVordelLogoWord& Word, int32 X, int32 Y)
    {
        return Word.Pixels[Y * Word.Width + X];
    }

    std::unordered_map<FName, FVordelLetterSheet> Sheets;
};

TEST_F(LogoLettersTest, EachLetterComesFromItsPictureAndLettersSitSideBySide)
{
    const FVordelLogoWord Guard = Spell("GUARD");
    ASSERT_TRUE(Guard.bValid);
    EXPECT_EQ(Guard.Width, 13 + 17 + 13 + 17 + 15);
    EXPECT_EQ(Guard.Height, 19);
    struct FStart
    {
        int32 Column;
        int32 Picture;
        int32 X;
    };
    // Each row gives the letter's first column in the word, its picture and its first column
    // there. The word columns are the running sum of the widths: 13, 13 + 17 = 30, 30 + 13 = 43,
    // 43 + 17 = 60. A and R both come from picture 0, which leaves four different pictures.
    const FStart Starts[] = {{0, 2, 68}, {13, 3, 29}, {30, 0, 15}, {43, 0, 65}, {60, 1, 61}};
    std::set<int32> From;
    for (const FStart& Start : Starts)
    {
        EXPECT_EQ(At(Guard, Start.Column, 18), Origin(Start.Picture, Start.X, 18)) << Start.Column;
        From.insert(Start.Picture);
    }
    EXPECT_EQ(From.size(), 4u) << "GUARD takes its letters from four pictures";
    EXPECT_EQ(Spell("guard").Pixels, Guard.Pixels) << "lower case spells the same";
}

TEST_F(LogoLettersTest, FIsMadeFromEWithItsLowArmTakenOff)
{
    const FVordelLogoWord F = Spell("F");
    ASSERT_TRUE(F.bValid);
    ASSERT_EQ(F.Width, 11);
    // E's cell begins at column 54 of picture 0, so this is a pixel of its stem. The parts of the
    // F that are drawn new are filled with this one colour, while copied parts keep the origin of
    // their own pixel.
    const uint32 Stroke = Origin(0, 54, 16);
    EXPECT_EQ(At(F, 3, 3), Origin(0, 57, 3)) << "above the cut it is E";
    EXPECT_EQ(At(F, 10, 11), Origin(0, 64, 11));
    EXPECT_EQ(At(F, 9, 12), Stroke) << "the short arm";
    EXPECT_EQ(At(F, 10, 12), 0u);
    EXPECT_EQ(At(F, 6, 17), Stroke) << "the stem";
    EXPECT_EQ(At(F, 6, 18), 0u);
    EXPECT_EQ(At(F, 8, 15), 0u);
    EXPECT_EQ(At(F, 5, 14), Origin(0, 59, 13)) << "the pixel above fills the notch";
    EXPECT_EQ(At(F, 5, 15), Origin(0, 59, 15));
    EXPECT_TRUE(Spell("PERFECT").bValid);
}

TEST_F(LogoLettersTest, LettersAreTrimmedToTheirInk)
{
    FVordelLetterSheet& Settings = Sheet(2);
    for (int32 Y = 0; Y < 19; ++Y)
    {
        // I covers columns 49 to 54: its outer columns are too faint to count as ink.
        Settings.Pixels[Y * 220 + 49] = 0x7F000000u;
        Settings.Pixels[Y * 220 + 54] = 0x7F000000u;
        // G covers columns 68 to 80: no ink at all.
        for (int32 X = 68; X <= 80; ++X)
        {
            // These pixels are bright but have an alpha of 0x7F. Ink is judged by alpha, so a
            // whole cell of them counts as empty.
            Settings.Pixels[Y * 220 + X] = 0x7FFFFFFFu;
        }
    }
    const FVordelLogoWord I = Spell("I");
    ASSERT_TRUE(I.bValid);
    // I's cell has six columns; without the two faint ones at the edges four are left, and the
    // word starts at sheet column 50.
    EXPECT_EQ(I.Width, 4);
    EXPECT_EQ(At(I, 0, 0), Origin(2, 50, 0));
    EXPECT_FALSE(Spell("G").bValid) << "a cell without ink cannot be made";
}

TEST_F(LogoLettersTest, WordsThatCannotBeSpelledAreNotValid)
{
    // One character that cannot be made spoils the whole word; nothing is spelled in part. An
    // empty text is refused as well, unlike the spaces further down.
    for (const char* Text : {"BOX", "EXIT", "A-B", "9", ""})
    {
        EXPECT_FALSE(Spell(Text).bValid) << Text;
    }
    Sheets.erase(FName(Pictures[1]));
    EXPECT_FALSE(Spell("D").bValid) << "missing picture";
    // Size and pixel data are cut down together, so the sheet stays consistent and is refused only
    // for being too small.
    Sheet(3).Height = 18;
    Sheet(3).Pixels.resize(220 * 18);
    EXPECT_FALSE(Spell("U").bValid) << "fewer than 19 rows";
    Sheet(5).Width = 97;
    Sheet(5).Pixels.resize(97 * 19);
    EXPECT_FALSE(Spell("V").bValid) << "narrower than the letter's cell";

    const FVordelLogoWord Spaces = Spell("  ");
    EXPECT_TRUE(Spaces.bValid);
    // A space is six transparent columns, and a word made only of spaces is valid.
    EXPECT_EQ(Spaces.Width, 12);
    EXPECT_EQ(Spaces.Pixels, std::vector<uint32>(12 * 19, 0u));
}

// The run keeps what it spelled, but only for the kit it spelled from: a project without the kit's
// headings cannot spell the word, whatever the project before it could.
TEST(LogoLettersCache, AWordIsKeptForTheKitItWasSpelledFrom)
{
    ASSERT_TRUE(VordelLogoLetters::GetLetters("Guard").bValid) << "the shipped kit spells it";
    {
        // The inner braces end the plain project's life before the last check, which needs the
        // shipped kit again. That check also shows that the failure in between was not kept for
        // the shipped kit.
        FPlainLookProject Plain;
        Plain.Use();
        EXPECT_FALSE(VordelLogoLetters::GetLetters("Guard").bValid);
    }
    EXPECT_TRUE(VordelLogoLetters::GetLetters("GUARD").bValid);
}

class LogoPaintTest : public ::testing::Test
{
protected:
    // The context only points at the geometry, so it is kept in the fixture. A second call changes
    // it for contexts handed out earlier too.
    FVordelUIPaintContext Context(float Scale = 1.f, FVector2D Position = FVector2D(0, 0))
    {
        Geometry = FGeometry(Position, FVector2D(400, 200), Scale);
        return FVordelUIPaintContext{&List, &Geometry, 3};
    }
    // One row of ink: two bright white pixels, a dark outline pixel and a transparent one.
    static FVordelLogoWord Word()
    {
        FVordelLogoWord Made;
        Made.Width = 4;
        Made.Pixels.assign(4 * 19, 0u);
        Made.Pixels[0] = Made.Pixels[1] = 0xFFFFFFFFu;
        Made.Pixels[2] = 0xFF202020u;
        Made.bValid = true;
        return Made;
    }

    FSlateWindowElementList List;
    FGeometry Geometry;
};

TEST_F(LogoPaintTest, RunsOfEqualPixelsBecomeOneBoxOnOneLayer)
{
    FVordelUIPaintContext Paint = Context();
    const FVector2D Size =
        VordelLogoLetters::PaintWord(Paint, Word(), FVector2D(10.25, 10.25), 2, FLinearColor(1, 1, 1, 0.5f));
    EXPECT_EQ(Size, FVector2D(8, 38));
    EXPECT_EQ(Paint.LayerId, 4);
    // Two boxes and not four: the two bright pixels join into one, and the transparent pixel draws
    // nothing.
    ASSERT_EQ(List.Num(), 2);
    const FSlateDrawElement& Bright = List.GetElements()[0];
    const FSlateDrawElement& Dark = List.GetElements()[1];
    EXPECT_EQ(Bright.Layer, 3);
    // The word is 8 x 38 screen pixels, so its corner is at 10.25 - 4 = 6.25 and 10.25 - 19 =
    // -8.75, which round to 6 and -9. The dark pixel is the third column, 6 + 2 x 2 = 10.
    EXPECT_EQ(Bright.Position, FVector2D(6, -9));
    EXPECT_EQ(Bright.Size, FVector2D(4, 2));
    EXPECT_FLOAT_EQ(Bright.Tint.A, 0.5f) << "the tint's alpha fades the bright ink";
    EXPECT_EQ(Dark.Position, FVector2D(10, -9));
    EXPECT_EQ(Dark.Size, FVector2D(2, 2));
    EXPECT_FLOAT_EQ(Dark.Tint.A, 1.f) << "but not the outline";
    EXPECT_TRUE(Dark.Tint.Equals(FLinearColor::FromSRGBColor(FColor(0x20, 0x20, 0x20))));
}

TEST_F(LogoPaintTest, BrightInkTakesTheTintsHueAndTurnsTowardWhite)
{
    FVordelUIPaintContext Paint = Context();
    VordelLogoLetters::PaintWord(Paint, Word(), FVector2D(50, 50), 1, FLinearColor(1, 0, 0));
    const FLinearColor Bright = List.GetElements()[0].Tint;
    EXPECT_FLOAT_EQ(Bright.R, 1.f);
    // A pure red tint leaves green and blue above zero and equal: the ink is mixed toward white
    // but keeps the hue.
    EXPECT_GT(Bright.G, 0.2f);
    EXPECT_LT(Bright.G, 1.f);
    EXPECT_FLOAT_EQ(Bright.G, Bright.B);
}

TEST_F(LogoPaintTest, TheCornerLandsOnAWholeScreenPixel)
{
    struct FCase
    {
        // A letter pixel is a whole number of screen pixels whatever the geometry's scale. In the
        // third case the centre is at 10.1 x 1.5 + 0.25 = 15.4 on screen; half the word's four
        // pixels less is 13.4, which rounds to 13.
        float Scale;
        FVector2D Position;
        FVector2D Centre;
        float Left;
    };
    // Four screen pixels of word at scale 1: the raw left edge 0.5 rounds up to 1.
    const FCase Cases[] = {{1.f, {0, 0}, {2.5, 50}, 1.f},
                           {1.f, {0, 0}, {2.4, 50}, 0.f},
                           {1.5f, {0.25, 0}, {10.1, 50}, 13.f},
                           {2.f, {0.5, 0}, {10.3, 50}, 19.f}};
    for (const FCase& Case : Cases)
    {
        // The first element is the one examined, so each case needs an empty list.
        List = FSlateWindowElementList();
        FVordelUIPaintContext Paint = Context(Case.Scale, Case.Position);
        VordelLogoLetters::PaintWord(Paint, Word(), Case.Centre, 1, FLinearColor::White);
        ASSERT_GT(List.Num(), 0);
        const FVector2D Corner = List.GetElements()[0].Position;
        EXPECT_FLOAT_EQ(static_cast<float>(Corner.X), Case.Left) << Case.Scale;
        EXPECT_EQ(Corner.Y, std::floor(Corner.Y));
    }
}

TEST_F(LogoPaintTest, ScaleBelowOneFaintInkAndBlankWords)
{
    FVordelUIPaintContext Paint = Context();
    // A scale of 0 is taken as 1, so the size answered is the word's own 4 x 19.
    EXPECT_EQ(VordelLogoLetters::PaintWord(Paint, Word(), FVector2D(50, 50), 0, FLinearColor::White),
              FVector2D(4, 19));
    List = FSlateWindowElementList();
    Paint.Opacity = 0.001f;
    EXPECT_EQ(VordelLogoLetters::PaintWord(Paint, Word(), FVector2D(50, 50), 1, FLinearColor::White),
              FVector2D(4, 19));
    // At this opacity nothing is worth drawing, yet the size above is still the full one, so a
    // caller's layout does not change while a word fades.
    EXPECT_EQ(List.Num(), 0);
    FVordelLogoWord Blank;
    Blank.Width = 12;
    Blank.Pixels.assign(12 * 19, 0u);
    Blank.bValid = true;
    Paint.Opacity = 1.f;
    EXPECT_EQ(VordelLogoLetters::PaintWord(Paint, Blank, FVector2D(50, 50), 2, FLinearColor::White),
              FVector2D(24, 38))
        << "nothing drawn but the size is answered, so no fallback";
    EXPECT_EQ(List.Num(), 0);
    // A word that is not valid answers a size of zero. That is what tells it apart from a blank
    // word and calls for the text fallback.
    EXPECT_EQ(
        VordelLogoLetters::PaintWord(Paint, FVordelLogoWord(), FVector2D(50, 50), 2, FLinearColor::White),
        FVector2D(0, 0));
}

TEST(LogoLetters, TheLetterScaleFollowsTheWidgetsPixelHeight)
{
    struct FCase
    {
        float GeometryScale;
        double Height;
        float Factor;
        int32 Scale;
    };
    // What counts is the geometry's scale times the height: 0.5 x 2160 is the same 1080 pixels as
    // the first case and gives the same 5. A very low widget and a factor of 0 still give 1, so a
    // word never shrinks to nothing here.
    const FCase Cases[] = {{1.f, 1080, 1.f, 5},  {1.f, 1080, 0.7f, 3}, {1.f, 720, 1.f, 3},
                           {0.5f, 2160, 1.f, 5}, {1.f, 100, 1.f, 1},   {1.f, 1080, 0.f, 1}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VordelLogoLetters::ChooseLetterScale(Case.GeometryScale, Case.Height, Case.Factor),
                  Case.Scale)
            << Case.Height << " x " << Case.Factor;
    }
}

TEST_F(LogoPaintTest, AWordThatCannotBeSpelledFallsBackToCentredShadowedText)
{
    FVordelUIPaintContext Paint = Context();
    const FVector2D Size =
        VordelUIKit::DrawLogoText(Paint, FVector2D(400, 200), FVector2D(200, 100), "BOX", 1.f,
                                  VordelUIKit::MakeFont(30.f, "Medium"), FLinearColor::White);
    EXPECT_GT(Size.X, 0);
    const FSlateDrawElement* Text = nullptr;
    // A shadowed text can put the same string in the list more than once; the loop keeps the last
    // one drawn.
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        if (Element.Type == ESlateDrawElementType::Text && Element.Text == "BOX")
        {
            Text = &Element;
        }
    }
    ASSERT_NE(Text, nullptr);
    // The text's left edge plus half the answered width must be the requested centre, give or take
    // two units.
    EXPECT_NEAR(Text->Position.X + Size.X / 2, 200, 2.0);
}
} // namespace
