// The dialogue subsystem: lines read from the dialogue file, said by id, and the running line. The
// dialogue box: its timing, typing and speaker looks, its place beside the HUD on recorded element lists
// (a fixture kit of plain blocks), its plain look without the kit, and the shipped lines.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/World.h"
#include "Kit/VordelUIKit.h"
#include "UI/VordelUIDialogue.h"
#include "UI/VordelUIHUD.h"
#include "Json/Json.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

namespace
{
// Gives each test its own project folder, a new subsystem and two running worlds. No dialogue file
// exists until a test calls WriteLines, so a test that never calls it runs against a missing file.
class FDialogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist beforehand, because the stream in WriteLines creates a file but
        // no directories.
        std::filesystem::create_directories(Project.Path + "/Content/Data");
        FPaths::SetProjectDir(Project.Path + "/");
        Dialogue = NewObject<UVordelDialogueSubsystem>();
        WorldA = MakeWorld();
        WorldB = MakeWorld();
    }
    // The project directory is shared by the whole test program, so it is put back; otherwise
    // later tests would look for their files in this test's temporary folder.
    void TearDown() override { FPaths::SetProjectDir(ProjectBefore); }

    // The world is initialised and has begun play, so a test can tick it by hand and so decide how
    // much of a line's time has passed.
    static UWorld* MakeWorld()
    {
        UWorld* World = NewObject<UWorld>();
        World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
        World->DispatchActorsBeginPlay();
        return World;
    }
    // Call this before the first Say, which is when the lines are read; text written later would
    // not be picked up. The stream is a temporary, so the file is flushed and closed by the time
    // the function returns.
    void WriteLines(const std::string& Json)
    {
        std::ofstream(Project.Path + "/Content/Data/dialogue.json") << Json;
    }

    // Filled while the fixture is constructed, which is before SetUp changes the directory, so it
    // holds the earlier value.
    std::string ProjectBefore = FPaths::ProjectDir();
    FTempFolder Project;
    FLogRecorder Log;
    UVordelDialogueSubsystem* Dialogue = nullptr;
    UWorld* WorldA = nullptr;
    UWorld* WorldB = nullptr;
};

TEST_F(FDialogueTest, LinesAreReadOnceWithTheLaterOfTwoIdsAndTheirDefaults)
{
    // Ids compare without regard to case, so the fourth entry replaces the first. The bare string
    // and the entry with an empty id are skipped. Mute.Line has no options but still counts, which
    // makes two ids: Boss.Hurt and Mute.Line.
    WriteLines(R"({"lines": [
        {"Id": "Boss.Hurt", "Speaker": "Vordel", "Options": ["Old text"], "Seconds": 9},
        "not an object",
        {"Id": "", "Options": ["nameless"]},
        {"Id": "boss.hurt", "Speaker": "Vordel", "Options": ["Ow."], "Seconds": -1},
        {"Id": "Mute.Line", "Speaker": "Child"}
    ]})");
    EXPECT_TRUE(Dialogue->Say(WorldA, FName("Boss.Hurt"), false));
    EXPECT_EQ(Dialogue->ActiveLine.Text, "Ow.");
    // The later entry replaces the earlier one whole: its -1 becomes the default of 2.6 seconds,
    // and the 9 of the first entry does not show through.
    EXPECT_FLOAT_EQ(Dialogue->ActiveLine.Seconds, 2.6f);
    EXPECT_EQ(Dialogue->Lines.size(), 2u);
    EXPECT_TRUE(Log.Has("Dialogue: 2 line ids loaded"));
    // A line without options cannot be said.
    EXPECT_FALSE(Dialogue->Say(WorldA, FName("Mute.Line"), true));
    EXPECT_TRUE(Log.Has("Dialogue: unknown line id Mute.Line"));
}

TEST_F(FDialogueTest, AMissingFileWarnsOnceForTheWholeRun)
{
    EXPECT_FALSE(Dialogue->Say(WorldA, FName("Boss.Hurt"), false));
    EXPECT_FALSE(Dialogue->Say(WorldA, FName("Boss.Hurt"), false));
    // The failed read is remembered, so the second Say gives no new warning about the file. The
    // unknown id is logged at each call, hence two of those.
    EXPECT_EQ(Log.Count("Dialogue: cannot read"), 1);
    EXPECT_EQ(Log.Count("Dialogue: unknown line id Boss.Hurt"), 2);
}

TEST_F(FDialogueTest, TwoOptionsAlternateAndOneOptionRepeats)
{
    WriteLines(R"({"lines": [{"Id": "A", "Options": ["one", "two"]}, {"Id": "B", "Options": ["only"]}]})");
    // No option has index -1, so the first pass cannot fail the comparison below.
    int32 Last = -1;
    for (int32 I = 0; I < 6; ++I)
    {
        ASSERT_TRUE(Dialogue->Say(WorldA, FName("A"), true));
        EXPECT_NE(Dialogue->ActiveLine.OptionIndex, Last);
        Last = Dialogue->ActiveLine.OptionIndex;
        // Saying B between two lines of A shows that the last option is remembered per id. If only
        // the last line said were remembered, B's choice would overwrite A's and A could repeat
        // itself.
        ASSERT_TRUE(Dialogue->Say(WorldA, FName("B"), true));
        EXPECT_EQ(Dialogue->ActiveLine.Text, "only");
    }
}

TEST_F(FDialogueTest, ARunningLineHoldsOffUnforcedLinesInItsOwnWorldOnly)
{
    WriteLines(R"({"lines": [{"Id": "A", "Options": ["first"], "Seconds": 1},
                             {"Id": "B", "Options": ["second"]}]})");
    ASSERT_TRUE(Dialogue->Say(WorldA, FName("A"), false));
    // Without force a running line wins: Say answers false and leaves the active line as it was.
    EXPECT_FALSE(Dialogue->Say(WorldA, FName("B"), false));
    EXPECT_EQ(Dialogue->ActiveLine.Text, "first");
    ASSERT_NE(Dialogue->GetActiveLine(WorldA), nullptr);
    // There is one active line, and it belongs to the world it was said in; asking with another
    // world gives null even while it runs.
    EXPECT_EQ(Dialogue->GetActiveLine(WorldB), nullptr);

    // The line runs for its seconds of its world's time.
    for (int32 I = 0; I < 66; ++I)
    {
        // 66 steps of 1/60 s make 1.1 s, a little over the line's one second, so rounding in the
        // summed time cannot leave it running.
        WorldA->Tick(1.f / 60.f);
    }
    EXPECT_EQ(Dialogue->GetActiveLine(WorldA), nullptr);
    EXPECT_TRUE(Dialogue->Say(WorldA, FName("B"), false));

    EXPECT_TRUE(Dialogue->Say(WorldA, FName("A"), true));
    // A has just begun and would hold off B for a full second. Clearing it frees the place at
    // once, with no tick in between.
    Dialogue->ClearLine();
    EXPECT_EQ(Dialogue->GetActiveLine(WorldA), nullptr);
    EXPECT_TRUE(Dialogue->Say(WorldA, FName("B"), false));
}

TEST_F(FDialogueTest, TextLinesTakeTheirSecondsExactlyAndTellTheListeners)
{
    int32 Heard = 0;
    Dialogue->OnLineShown.AddLambda([&Heard](const FVordelDialogueLine&) { ++Heard; });
    Dialogue->SayText(WorldA, "Mother", "Hush.", 0.f);
    // The listener has been called by the time SayText returns; no tick is needed.
    EXPECT_EQ(Heard, 1);
    EXPECT_EQ(Dialogue->ActiveLine.Id, FName());
    // A line of zero seconds is still active at the moment it is said, because the world's time
    // has not moved. The first tick ends it, so no minimum length is applied here, unlike in the
    // dialogue box.
    EXPECT_NE(Dialogue->GetActiveLine(WorldA), nullptr);
    WorldA->Tick(1.f / 60.f);
    EXPECT_EQ(Dialogue->GetActiveLine(WorldA), nullptr);
}

// Builds a line for the box directly, without the subsystem; id and option index keep their
// defaults.
FVordelDialogueLine MakeLine(const std::string& Speaker, const std::string& Text, float Seconds)
{
    FVordelDialogueLine Line;
    Line.Speaker = Speaker;
    Line.Text = Text;
    Line.Seconds = Seconds;
    return Line;
}

TEST(DialogueBox, HoldsTheLineForItsSecondsThenFadesOut)
{
    // The box needs no flow for its timing. Its methods take the current time as an argument, so
    // these tests pass plain numbers and never wait.
    SVordelUIDialogue Box(nullptr);
    EXPECT_FALSE(Box.IsShowingLine(0.0));
    Box.TakeLine(MakeLine("Vordel", "", 2.f), 10.0);
    EXPECT_FALSE(Box.IsShowingLine(10.0)) << "an empty text never shows";

    Box.TakeLine(MakeLine("Vordel", "Hm.", 0.1f), 10.0);
    // A hold shorter than 0.3 s is raised to 0.3 s, so this line holds from 10.0 to 10.3.
    EXPECT_FLOAT_EQ(Box.LineSeconds, 0.3f);
    // The box still counts as showing during the fade after the hold. These two checks pin the
    // fade's length between 0.21 and 0.23 s.
    EXPECT_TRUE(Box.IsShowingLine(10.0 + 0.3 + 0.21));
    EXPECT_FALSE(Box.IsShowingLine(10.0 + 0.3 + 0.23));

    // Taken down early, the box fades out from there; a second take-down or one after the hold changes
    // nothing.
    Box.TakeLine(MakeLine("Vordel", "Hm.", 3.f), 20.0);
    Box.EndLine(21.0);
    Box.EndLine(21.1);
    // The first take-down fixes the end at 21.0. If the second one moved it to 21.1, the box would
    // still be showing at 21.23.
    EXPECT_DOUBLE_EQ(Box.LineEnd, 21.0);
    EXPECT_TRUE(Box.IsShowingLine(21.21));
    EXPECT_FALSE(Box.IsShowingLine(21.23));
    // The fade-out starts from full opacity at the take-down, while at the line's first instant,
    // 20.0, the fade-in has not begun and the opacity is zero.
    EXPECT_FLOAT_EQ(Box.GetOpacity(21.0), 1.f);
    EXPECT_FLOAT_EQ(Box.GetOpacity(20.0), 0.f);
    Box.TakeLine(MakeLine("Vordel", "Hm.", 1.f), 30.0);
    Box.EndLine(31.1);
    // A negative LineEnd means the line was not taken down early. The hold ended at 31.0, so the
    // call at 31.1 is ignored; the value also shows that TakeLine dropped the 21.0 left by the
    // line before.
    EXPECT_LT(Box.LineEnd, 0.0);
}

TEST(DialogueBox, TypesHalfTheLineSecondsNeverSlowerThanTheStylesRate)
{
    struct FCase
    {
        const char* Speaker;
        int32 Length;
        float Seconds;
        // Seconds since the line was taken; the loop adds it to the start time of 100.
        double Age;
        int32 Typed;
    };
    const FCase Cases[] = {
        {"Vordel", 60, 3.2f, 0.1, 0},
        // 60 / 1.6 = 37.5 a second after a 0.12 s pause.
        {"Vordel", 60, 3.2f, 0.5, 14},
        {"Vordel", 60, 3.2f, 1.7, 59},
        {"Vordel", 60, 3.2f, 1.73, 60},
        {"Vordel", 60, 3.2f, 5.0, 60},
        // A long hold for a short line: the style's 24 a second hold.
        {"Vordel", 10, 9.f, 0.37, 6},
        {"Child", 10, 9.f, 0.37, 8},
    };
    // One box serves all the cases, because TakeLine starts the typing over each time.
    SVordelUIDialogue Box(nullptr);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Speaker << " " << Case.Length << " at " << Case.Age);
        Box.TakeLine(MakeLine(Case.Speaker, std::string(Case.Length, 'a'), Case.Seconds), 100.0);
        EXPECT_EQ(Box.GetVisibleCount(100.0 + Case.Age), Case.Typed);
    }
}

TEST(DialogueBox, SpeakersFindTheirStyleWithoutRegardToCaseAndOthersBorrowVordels)
{
    SVordelUIDialogue Box(nullptr);
    EXPECT_EQ(&Box.GetSpeakerStyle("mother"), &Box.MotherStyle);
    EXPECT_EQ(&Box.GetSpeakerStyle("CHILD"), &Box.ChildStyle);
    EXPECT_EQ(&Box.GetSpeakerStyle("Vordel"), &Box.VordelStyle);

    // A speaker without a style of its own gets Vordel's width and text colour under the name that
    // was passed in, but a fixed name colour, no mist plate and no shake.
    const FVordelSpeakerStyle& Other = Box.GetSpeakerStyle("Ferryman");
    EXPECT_EQ(Other.Name, "Ferryman");
    EXPECT_EQ(Other.Width, Box.VordelStyle.Width);
    EXPECT_EQ(Other.bMistPlate, false);
    EXPECT_EQ(Other.TextColor, Box.VordelStyle.TextColor);
    EXPECT_EQ(Other.NameColor, FLinearColor(0.807f, 0.4793f, 0.0802f, 1.f));
    EXPECT_EQ(Other.ShakePixels, 0);
    // An empty speaker keeps an empty name; it does not turn into Vordel.
    EXPECT_EQ(Box.GetSpeakerStyle("").Name, "");
}

// A glyph's age is the typing position minus its index, divided by the rate: (10.5 - 10) / 20 =
// 0.025 s. A fresh glyph sits two pixels high and is tinted a little toward white, here 0.807 to
// about 0.823 in red. Only red and alpha are compared, so the zeros for green and blue in the
// table mean nothing.
TEST(DialogueBox, FreshLettersPopAndSettleUnlessEffectsAreReduced)
{
    SVordelUIDialogue Box(nullptr);
    const FVordelSpeakerStyle& Vordel = Box.VordelStyle;
    struct FCase
    {
        const char* Name;
        float Position;
        bool bReduced;
        int32 OffsetY;
        FLinearColor Color;
    };
    // At 20 letters a second, glyph 10 is 0.025 s old at position 10.5 and 0.5 s old at 20.
    const FCase Cases[] = {
        {"fresh", 10.5f, false, -2, FLinearColor(0.807f + (1.f - 0.807f) * 0.083333f, 0, 0, 1)},
        {"settled", 20.f, false, 0, Vordel.TextColor},
        {"reduced", 10.5f, true, 0, FLinearColor(0.5f, 0.5f, 0.5f, 1)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        int32 OffsetY = 0;
        // This grey is not the style's colour. With reduced effects the function must leave both
        // outputs as the caller set them, so the grey has to come back unchanged.
        FLinearColor Color(0.5f, 0.5f, 0.5f, 1);
        SVordelUIDialogue::StyleTypedGlyph(Vordel, Case.Position, 20.f, Case.bReduced, 1.0, 10, OffsetY,
                                           Color);
        EXPECT_EQ(OffsetY, Case.OffsetY);
        EXPECT_NEAR(Color.R, Case.Color.R, 1e-4);
        EXPECT_NEAR(Color.A, Case.Color.A, 1e-4);
    }

    // The child's letters rock by a pixel, settled or not.
    int32 Lowest = 0;
    int32 Highest = 0;
    // At position 50 and 20 letters a second these glyphs are all more than two seconds old, so an
    // offset here comes from the rocking and not from the pop. The time is the same for all eight,
    // so the offset has to vary with the glyph's index to reach both -1 and 1.
    for (int32 Glyph = 0; Glyph < 8; ++Glyph)
    {
        int32 OffsetY = 0;
        FLinearColor Color;
        SVordelUIDialogue::StyleTypedGlyph(Box.ChildStyle, 50.f, 20.f, false, 0.0, Glyph, OffsetY, Color);
        Lowest = std::min(Lowest, OffsetY);
        Highest = std::max(Highest, OffsetY);
        EXPECT_EQ(Color, Box.ChildStyle.TextColor);
    }
    EXPECT_EQ(Lowest, -1);
    EXPECT_EQ(Highest, 1);
}

// Writes an opaque white picture of the given size. The folders are created first, since the PNG
// writer does not make them.
void WriteBlock(const std::filesystem::path& Path, int32 Width, int32 Height)
{
    std::filesystem::create_directories(Path.parent_path());
    std::vector<uint8> Pixels(static_cast<size_t>(Width * Height * 4), 255);
    stbi_write_png(Path.string().c_str(), Width, Height, 4, Pixels.data(), Width * 4);
}

// A box on a 384 x 216 widget (one local unit per kit pixel), with a flow whose kit is the fixture kit
// and the box's pictures, or no kit at all.
class FDialogueBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture kit is copied into the temporary project, so the tests can add pictures
        // without changing the shared fixture.
        Kit = std::filesystem::path(Project.Path) / "Content" / "UI" / "kit";
        std::filesystem::create_directories(Kit);
        std::filesystem::copy(FixtureDir("kit"), Kit, std::filesystem::copy_options::recursive);
        WriteBlock(Kit / "ui/frames/card_110x50.png", 110, 50);
        WriteBlock(Kit / "ui/plates/01_gilded_veil/w70.png", 70, 14);
        WriteBlock(Kit / "ui/plates/05_mist_veil/w200.png", 200, 12);
        WriteBlock(Kit / "ui/plates/05_mist_veil/w70.png", 70, 12);
        // Never initialised or ticked; it only serves as a Player that is not null.
        Stand = NewObject<UWorld>();
        Hud = std::make_shared<SVordelUIHUD>(nullptr);
    }
    void TearDown() override
    {
        // The box was built with the flow's pointer, so it goes before the flow is freed. Flow is
        // still null if a test ended before MakeBox created it.
        Box.reset();
        if (Flow)
        {
            UObject::FreeObject(Flow);
        }
        FPaths::SetProjectDir(ProjectBefore);
    }
    // The serif font picture decides whether the kit counts as ready; without it the kit is
    // refused although the other pictures are there. The picture and the project directory must be
    // in place before the flow is created and asked for its kit.
    void MakeBox(bool bWithKit)
    {
        if (bWithKit)
        {
            WriteBlock(Kit / "fonts/serif_white.png", 176, 66);
        }
        FPaths::SetProjectDir(Project.Path + "/");
        Flow = NewObject<UVordelFlowSubsystem>();
        ASSERT_EQ(Flow->GetKit().bReady, bWithKit);
        Box = std::make_shared<SVordelUIDialogue>(Flow);
        Box->Hud = Hud;
    }
    // Paints the line as it stands Age seconds after it began.
    const FSlateWindowElementList& Paint(double Age)
    {
        // The list is reused, so the reference returned by one call shows the next call's elements
        // after that.
        List.Reset();
        // Painting reads the real clock. Moving the start back by Age makes the line that old
        // without waiting, and it replaces whatever start time the test gave to TakeLine.
        Box->LineStart = FPlatformTime::Seconds() - Age;
        FPaintArgs Args;
        const FGeometry Geometry(FVector2D(0, 0), FVector2D(384, 216), 1.f);
        Box->Paint(Args, Geometry, FSlateRect(0, 0, 384, 216), List, 0, FWidgetStyle(), true);
        return List;
    }

    std::string ProjectBefore = FPaths::ProjectDir();
    FTempFolder Project;
    FLogRecorder Log;
    std::filesystem::path Kit;
    UVordelFlowSubsystem* Flow = nullptr;
    UWorld* Stand = nullptr;
    std::shared_ptr<SVordelUIHUD> Hud;
    std::shared_ptr<SVordelUIDialogue> Box;
    FSlateWindowElementList List;
};

// Without a player the box is centred on the widget: (384 - 236) / 2 = 74. The rectangle begins 7
// above the box itself, hence the "- 7" in each expected top. For the deep bar, 60.2 plus a gap of
// 4 is 64.2, and the box goes to the next whole pixel, 65.
TEST_F(FDialogueBoxTest, SitsBesideTheHudAndSlidesUnderABossBarAtTheTop)
{
    MakeBox(true);
    Box->TakeLine(MakeLine("Vordel", "Salt in the wound.", 3.f), 0.0);
    struct FCase
    {
        const char* Name;
        bool bPlayer;
        float BarAlpha;
        float BarTopBlend;
        float WebBarBottom;
        float Left;
        float Top;
    };
    // Vordel's box is 236 x 30. Beside the HUD: x = 138 + (384 - 138 - 236 - 6) / 2 = 140.
    const FCase Cases[] = {
        {"no player: low in the middle", false, 1.f, 1.f, 0.f, 74.f, 170.f - 7.f},
        {"no boss bar", true, 0.f, 1.f, 0.f, 140.f, 11.f - 7.f},
        {"bar at the bottom", true, 1.f, 0.f, 0.f, 140.f, 11.f - 7.f},
        {"bar at the top", true, 1.f, 1.f, 0.f, 140.f, 49.f - 7.f},
        {"a deep bar at the top", true, 1.f, 1.f, 60.2f, 140.f, 65.f - 7.f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Box->Player = Case.bPlayer ? Stand : nullptr;
        Hud->BarAlpha = Case.BarAlpha;
        Hud->BarTopBlend = Case.BarTopBlend;
        Hud->WebBarBottom = Case.WebBarBottom;
        EXPECT_GT(Paint(1.0).Num(), 0);
        // The rectangle is recorded while painting, so Paint has to run first. An age of 1 s lies
        // after the fade-in and inside the three-second hold, when the box answers.
        const FVordelDialogueBoxRect Rect = Box->GetBoxPixelRect();
        ASSERT_TRUE(Rect.bValid);
        EXPECT_FLOAT_EQ(Rect.Left, Case.Left);
        EXPECT_FLOAT_EQ(Rect.Top, Case.Top);
        EXPECT_FLOAT_EQ(Rect.Right - Rect.Left, 236.f);
        EXPECT_GE(Rect.Top + 7, Case.WebBarBottom + 4) << "never over the bar";
    }
}

TEST_F(FDialogueBoxTest, ShowsAtMostThreeWrappedLinesAndAnswersItsBoxOnlyWhileClear)
{
    MakeBox(true);
    // Serif letters are 7 wide: 162 kit pixels hold ten or so, so the words run to more than three lines.
    Box->TakeLine(
        MakeLine("Child",
                 "aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa",
                 3.f),
        0.0);
    // At 0.05 s the box has been painted and its rectangle recorded, but GetBoxPixelRect does not
    // give it out until the fade-in is over.
    Paint(0.05);
    EXPECT_FALSE(Box->GetBoxPixelRect().bValid) << "still fading in";
    EXPECT_TRUE(Box->bHasBoxRect);
    Paint(2.0);
    const FVordelDialogueBoxRect Rect = Box->GetBoxPixelRect();
    ASSERT_TRUE(Rect.bValid);
    // Three text lines of 12, 18 around them and the 7 above the box make 61, although the text
    // would need more lines.
    EXPECT_FLOAT_EQ(Rect.Bottom - Rect.Top, 12 * 3 + 18 + 7);
    EXPECT_FLOAT_EQ(Rect.Right - Rect.Left, 188.f);

    // Five seconds is past the three-second hold and the short fade, so nothing is painted and the
    // rectangle from the earlier paint is no longer answered.
    EXPECT_EQ(Paint(5.0).Num(), 0);
    EXPECT_FALSE(Box->GetBoxPixelRect().bValid) << "gone";
}

TEST_F(FDialogueBoxTest, WithoutTheKitTheLineIsTypedPlainInTheUpperBand)
{
    MakeBox(false);
    Box->TakeLine(MakeLine("", "Low tide.", 3.f), 0.0);
    Paint(0.2);
    std::vector<std::string> Texts;
    // Only text elements are of interest here; the list can hold other kinds, which are passed
    // over.
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        if (Element.Type == ESlateDrawElementType::Text)
        {
            Texts.push_back(Element.Text);
        }
    }
    // 0.08 s of typing at 24 a second: one letter, each text drawn with its shadow.
    EXPECT_NE(std::find(Texts.begin(), Texts.end(), "L"), Texts.end());
    Paint(1.0);
    const FVordelDialogueBoxRect Rect = Box->GetBoxPixelRect();
    ASSERT_TRUE(Rect.bValid);
    // The plain look reserves a band around the centre, 0.36 of the width to either side and 64
    // above and below a line at 0.16 of the height. Here the top is 34.56 - 64 = -29.44; it is not
    // cut off at the widget's edge.
    EXPECT_NEAR(Rect.Left, 192 - 0.36 * 384, 1e-3);
    EXPECT_NEAR(Rect.Top, 0.16 * 216 - 64, 1e-3);
    EXPECT_NEAR(Rect.Bottom, 0.16 * 216 + 64, 1e-3);
}

// Every line the game asks for by id, and every line of the attack table, is in the shipped file, short
// enough for two lines of the box.
TEST(DialogueShipped, EveryLineTheGameSaysIsThereAndShort)
{
    const std::filesystem::path Root = RepoRoot();
    // An id that the game starts to say has to be added here by hand; only the attack table's
    // lines are collected automatically.
    std::vector<std::string> Ids = {"Boss.Hurt",
                                    "Boss.Parried",
                                    "Boss.Low",
                                    "Boss.PlayerLow",
                                    "Boss.FalseVictory",
                                    "Boss.Opening",
                                    "Boss.Breakout",
                                    "Boss.BreakoutAfter",
                                    "Contract.DeathFirst1",
                                    "Contract.DeathFirst2",
                                    "Contract.DeathRepeat",
                                    "Contract.Signed",
                                    "Contract.Renew",
                                    "Contract.QuitWarn",
                                    "Contract.Abandon",
                                    "Contract.Refuse"};
    FJsonValue Attacks;
    std::string Error;
    ASSERT_TRUE(FJson::LoadFile((Root / "Content/Data/attack_timing.json").string(), Attacks, Error))
        << Error;
    for (const FJsonValue& Row : Attacks.GetArray("attacks"))
    {
        // An attack without a line is allowed and skipped. An id used by several attacks is simply
        // checked more than once.
        if (!Row.GetString("Line").empty())
        {
            Ids.push_back(Row.GetString("Line"));
        }
    }
    // The list above has 16 ids, so this fails if the attack table gave none and the loop had
    // nothing to add.
    EXPECT_GE(Ids.size(), 17u);

    const std::string ProjectBefore = FPaths::ProjectDir();
    FPaths::SetProjectDir(Root.string() + "/");
    FLogRecorder Log;
    UVordelDialogueSubsystem* Dialogue = NewObject<UVordelDialogueSubsystem>();
    for (const std::string& Id : Ids)
    {
        SCOPED_TRACE(Id);
        // Force lets each line replace the one before it. A null world is enough, since no time
        // has to pass.
        EXPECT_TRUE(Dialogue->Say(nullptr, FName(Id), true));
        const auto Found = Dialogue->Lines.find(FName(Id));
        ASSERT_NE(Found, Dialogue->Lines.end());
        // Finding the prefix at position 0 tells the contract's lines from the rest; lines from
        // the attack table are expected to be Vordel's.
        EXPECT_EQ(Found->second.Speaker, Id.rfind("Contract.", 0) == 0 ? "Contract" : "Vordel");
        for (const std::string& Option : Found->second.Options)
        {
            // The length is counted in characters and not in bytes, so accented letters or
            // typographic quotes do not use up extra room.
            EXPECT_LT(Str::Utf8Len(Option), 70) << Option;
        }
    }
    EXPECT_EQ(Log.Count("Dialogue: could not read"), 0);
    FPaths::SetProjectDir(ProjectBefore);
}
} // namespace
