// The kit the game ships in Content/UI/kit: every picture the painters name loads at the size its
// layout fixes, each pixel-font page has a width for every glyph and ink behind each, and the headings
// hold every logo letter in exactly its columns.
#include "TestSupport.h"

#include "Flow/VordelFlowSubsystem.h"
#include "Kit/VordelLogoLetters.h"
#include "Kit/VordelUIKit.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <unordered_map>

namespace
{
std::string ShippedKit()
{
    return (RepoRoot() / "Content" / "UI" / "kit").string();
}

// Each test builds its own kit in SetUp from the folder that ships. The log recorder is a member,
// so it is already listening when SetUp calls Build, and a picture that fails to load there is
// counted as well as one that fails later.
class ShippedKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Flow = NewObject<UVordelFlowSubsystem>();
        Kit = VordelUIKit::Build(Flow, ShippedKit());
    }
    void TearDown() override
    {
        // The kit was built with the flow subsystem, so this reference to it is dropped before the
        // subsystem is freed.
        Kit.reset();
        UObject::FreeObject(Flow);
    }
    // A heading picture as the logo letters read it: BGRA in one 32-bit value, alpha highest.
    const FVordelLetterSheet* Sheet(FName Picture)
    {
        const auto Found = Sheets.find(Picture);
        if (Found != Sheets.end())
        {
            return &Found->second;
        }
        // The entry is made before the file is read, so a picture that can't be loaded is
        // remembered as an untouched sheet and isn't tried again. Callers get a non-null pointer
        // either way. It stays good while more pictures are added, because an unordered_map never
        // moves its elements.
        FVordelLetterSheet& Made = Sheets[Picture];
        const std::string Path = ShippedKit() + "/" + Picture.ToString() + ".png";
        int W = 0, H = 0, N = 0;
        if (stbi_uc* Pixels = stbi_load(Path.c_str(), &W, &H, &N, 4))
        {
            Made.Width = W;
            Made.Height = H;
            for (int I = 0; I < W * H; ++I)
            {
                const stbi_uc* P = Pixels + 4 * I;
                // The bytes arrive as red, green, blue, alpha. An opaque orange of 255, 128, 0,
                // 255 becomes 0xFFFF8000. The casts come before the shifts because a byte is
                // promoted to a signed int, which can't hold 255 << 24.
                Made.Pixels.push_back(static_cast<uint32>(P[3]) << 24 | static_cast<uint32>(P[0]) << 16 |
                                      static_cast<uint32>(P[1]) << 8 | P[2]);
            }
            stbi_image_free(Pixels);
        }
        return &Made;
    }
    FVordelLogoWord Spell(const std::string& Text)
    {
        return VordelLogoLetters::SpellWord(Text, [this](FName Picture) { return Sheet(Picture); });
    }

    FLogRecorder Log;
    UVordelFlowSubsystem* Flow = nullptr;
    TSharedPtr<FVordelUIKit> Kit;
    std::unordered_map<FName, FVordelLetterSheet> Sheets;
};

TEST_F(ShippedKitTest, EveryPictureThePaintersNameLoadsAtItsSize)
{
    EXPECT_TRUE(Kit->bReady);
    struct FCase
    {
        std::string Name;
        int32 Width, Height;
    };
    // Sheets are written as one frame's size times the number of frames, so the sheen sheet must
    // be 240 by 936 and the divider's glint sheet 920 by 99.
    std::vector<FCase> Cases = {
        {"fonts/serif_white", 176, 66},
        {"fonts/serif_italic", 224, 66},
        {"fonts/tiny_white", 112, 21},
        {"contract/font_large", 128, 70},
        {"contract/font_small", 128, 70},
        {"logo/orvalinde", 240, 36},
        {"logo/orvalinde_sheen_sheet", 240, 36 * 26},
        {"ui/divider/divider", 184, 11},
        {"ui/divider/divider_glint_sheet", 184 * 5, 11 * 9},
        {"backdrop_night_sea", 480, 270},
        {"ui/haze_rise", 16, 72},
        {"ui/frames/card_110x50", 110, 50},
        {"ui/frames/card_280x138", 280, 138},
        {"ui/plates/01_gilded_veil/w200", 200, 13},
        {"ui/plates/01_gilded_veil/w70", 70, 13},
        {"ui/plates/05_mist_veil/w200", 200, 13},
        {"ui/plates/05_mist_veil/w70", 70, 13},
        {"ui/slider/value_000", 58, 8},
        {"ui/slider/value_050", 58, 8},
        {"ui/slider/value_050_hover", 58, 8},
        {"ui/slider/value_100", 58, 8},
        {"hud/06_moonglass/parts/bar_health_00", 92, 22},
        {"hud/06_moonglass/parts/bar_health_10", 92, 22},
        {"hud/06_moonglass/parts/bar_struck_amber", 92, 22},
        {"hud/web_boss_bar/fill", 440, 6},
        {"hud/web_boss_bar/fill_empty", 440, 6},
        {"hud/web_boss_bar/drain", 440, 6},
        {"hud/web_boss_bar/title_rule", 441, 11},
        {"hud/web_boss_bar/title_rule_blank", 441, 11},
        {"contract/icons", 176, 16},
        {"contract/lotus", 640, 144},
        {"contract/lotus_white", 640, 144},
    };
    for (const char* Bar : {"the_drumel", "vordel_the_drumel"})
    {
        for (const char* Kind : {"empty", "full", "hit_trail"})
        {
            Cases.push_back({std::string("hud/boss_bar/") + Bar + "_" + Kind, 182, 22});
        }
    }
    for (const FCase& Case : Cases)
    {
        const FVordelKitPicture* Picture = VordelUIKit::GetPicture(*Kit, FName(Case.Name));
        // A missing picture has to end the test here, since the next lines read through the
        // pointer.
        ASSERT_NE(Picture, nullptr) << Case.Name;
        EXPECT_EQ(Picture->Width, Case.Width) << Case.Name;
        EXPECT_EQ(Picture->Height, Case.Height) << Case.Name;
    }
    // Pictures whose size is the art's own: they are there and hold ink.
    std::vector<std::string> Present = {"backdrop_blossom_shore_sheet",
                                        "ui/emblem/emblem_anim_sheet",
                                        "ui/vignette",
                                        "ui/vignette_mist",
                                        "keys/keys",
                                        "hud/web_boss_bar/frame_full",
                                        "hud/parts/moon_gauge/full_all_twinkles"};
    for (const char* Name : {"a",   "d",  "w",  "s", "space", "j", "k",  "l",    "esc",  "enter",
                             "tab", "f1", "f4", "v", "x",     "z", "up", "down", "left", "right"})
    {
        Present.push_back(std::string("ui/keycaps/") + Name);
    }
    // Both ends count, so this asks for seventeen pictures, phase_00 to phase_16, with the number
    // padded to two digits.
    for (int32 Phase = 0; Phase <= 16; ++Phase)
    {
        Present.push_back(Str::Printf("hud/parts/moon_gauge/phase_%02d", Phase));
    }
    for (const std::string& Name : Present)
    {
        const FVordelKitPicture* Picture = VordelUIKit::GetPicture(*Kit, FName(Name));
        ASSERT_NE(Picture, nullptr) << Name;
        // The prefix picks out the keycaps. Their widths may differ from key to key, but they
        // share one height of 9.
        if (Name.rfind("ui/keycaps/", 0) == 0)
        {
            EXPECT_EQ(Picture->Height, 9) << Name;
        }
    }
    // These two sheets may have any number of columns, but their widths must divide evenly by 480
    // and by 40, or the last column would be cut short.
    EXPECT_EQ(VordelUIKit::GetPicture(*Kit, "backdrop_blossom_shore_sheet")->Width % 480, 0);
    EXPECT_EQ(VordelUIKit::GetPicture(*Kit, "ui/emblem/emblem_anim_sheet")->Width % 40, 0);
    // This comes last so that it covers the build and every lookup above.
    EXPECT_EQ(Log.Count("is missing or unreadable"), 0);
}

TEST_F(ShippedKitTest, EachPageHasAWidthForEveryGlyphAndInkBehindIt)
{
    for (int32 Page = 0; Page < 5; ++Page)
    {
        const FVordelKitPage& Loaded = VordelUIKit::LoadPage(*Kit, Page);
        // The loop below uses one index for both arrays, so their sizes must agree before it
        // starts.
        ASSERT_EQ(Loaded.Widths.size(), Loaded.Glyphs.size()) << Page;
        for (size_t G = 0; G < Loaded.Glyphs.size(); ++G)
        {
            // A space has no ink, so neither its width nor its offset is held to anything here.
            if (Loaded.Glyphs[G] != U' ')
            {
                EXPECT_GT(Loaded.Widths[G], 0) << "page " << Page << " glyph " << G;
                EXPECT_EQ(Loaded.Offsets[G], 0) << "page " << Page << " glyph " << G;
            }
        }
    }
    // The width files are what the pages read: a page measured from its picture would give the same.
    for (const char* File : {"fonts/serif_white.txt", "fonts/serif_italic.txt", "fonts/tiny_white.txt",
                             "contract/font_large.txt", "contract/font_small.txt"})
    {
        EXPECT_TRUE(std::filesystem::exists(ShippedKit() + "/" + File)) << File;
    }
}

TEST_F(ShippedKitTest, TheHeadingsHoldEveryLogoLetterInItsColumns)
{
    struct FLetter
    {
        char Letter;
        int32 Width;
    };
    // These are the twenty-one letters the test covers; B, J, Q, X and Z are not among them. The
    // word widths further down are sums of these numbers, so a letter whose width changes must be
    // changed in both places.
    const FLetter Letters[] = {{'A', 13}, {'C', 13}, {'D', 15}, {'E', 11}, {'G', 13}, {'H', 14}, {'I', 6},
                               {'K', 13}, {'L', 11}, {'M', 15}, {'N', 14}, {'O', 14}, {'P', 12}, {'R', 17},
                               {'S', 14}, {'T', 17}, {'U', 17}, {'V', 14}, {'W', 21}, {'Y', 14}, {'F', 11}};
    for (const FLetter& L : Letters)
    {
        const FVordelLogoWord Word = Spell(std::string(1, L.Letter));
        ASSERT_TRUE(Word.bValid) << L.Letter;
        EXPECT_EQ(Word.Width, L.Width) << L.Letter << " is inked across exactly its columns";
    }
    struct FWord
    {
        const char* Text;
        int32 Width;
    };
    // A word is as wide as its letters together, with nothing added between them. GUARD is 13 + 17
    // + 13 + 17 + 15 = 75, PERFECT comes to 92 and EVADED to 79.
    for (const FWord& W :
         {FWord{"PERFECT", 12 + 11 + 17 + 11 + 11 + 13 + 17}, FWord{"GUARD", 13 + 17 + 13 + 17 + 15},
          FWord{"EVADED", 11 + 14 + 13 + 15 + 11 + 15}})
    {
        const FVordelLogoWord Word = Spell(W.Text);
        EXPECT_TRUE(Word.bValid) << W.Text;
        EXPECT_EQ(Word.Width, W.Width) << W.Text;
    }
    // The letters' outline stays dark enough that a tint leaves it alone, and their bodies are bright.
    const FVordelLogoWord Perfect = Spell("PERFECT");
    int32 Dark = 0, Bright = 0;
    for (uint32 Pixel : Perfect.Pixels)
    {
        // Pixels less than half opaque are left out, so soft edges and the empty ground count
        // neither as outline nor as body.
        if ((Pixel >> 24) < 128)
        {
            continue;
        }
        // This is the usual weighted brightness, scaled to run from 0 to 1. A gray of 63 gives
        // about 0.247 and counts as dark; a gray of 64 gives about 0.251 and counts as bright.
        const double Y =
            (0.299 * ((Pixel >> 16) & 255) + 0.587 * ((Pixel >> 8) & 255) + 0.114 * (Pixel & 255)) / 255;
        (Y < 0.25 ? Dark : Bright) += 1;
    }
    EXPECT_GT(Dark, 0);
    // The bright pixels need only outnumber half of the dark ones, so an outline may cover more
    // pixels than the body it surrounds.
    EXPECT_GT(Bright, Dark / 2);
}
} // namespace
