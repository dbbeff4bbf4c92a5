// The dream level file: what makes a level usable (and what is logged when it is not), the defaults
// of its lists, colours, the merged blocks, and the shipped level and sprite sheets held to the
// rules the dream is designed by.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Scenes/Dream/VordelDreamJungle.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Dream/VordelDreamSprite.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// A parse failure is recorded with EXPECT, not ASSERT, so the test is marked as failed but still
// goes on with whatever Value holds. Cases about unusable levels therefore need text that is valid
// JSON and wrong only in what it says.
FJsonValue Parse(const std::string& Text)
{
    FJsonValue Value;
    std::string Error;
    EXPECT_TRUE(FJson::Parse(Text, Value, Error)) << Error;
    return Value;
}

// Hands Read no file name. The test of broken values calls Read itself, because it checks for the
// name at the head of each warning.
bool ReadLevel(const std::string& Text, FVordelDreamLevel& Level, std::string& Error)
{
    return Level.Read(Parse(Text), Error);
}

// Writes a level from rows of cells. W is the length of the first row and H the number of rows, so
// {"####", "##"} becomes W 4, H 2 with a short second row. Extra goes in after the "solid" list
// and must begin with its own comma. Rows are not escaped, so they may not hold quotes or
// backslashes.
FVordelDreamLevel Map(std::vector<std::string> Rows, const std::string& Extra = "")
{
    std::string Text = "{\"W\": " + std::to_string(Rows.empty() ? 0 : Rows[0].size()) +
                       ", \"H\": " + std::to_string(Rows.size()) + ", \"solid\": [";
    for (size_t I = 0; I < Rows.size(); ++I)
    {
        Text += (I ? ", \"" : "\"") + Rows[I] + "\"";
    }
    Text += "]" + Extra + "}";
    FVordelDreamLevel Level;
    std::string Error;
    EXPECT_TRUE(ReadLevel(Text, Level, Error)) << Error;
    return Level;
}
} // namespace

TEST(DreamLevel, ALevelIsUsableOnlyWithAMapOfItsOwnSizeAndNamesWhatIsWrong)
{
    struct FCase
    {
        const char* Text;
        bool bUsable;
        // A piece of the error text to look for. The usable case leaves it empty, and find returns
        // 0 for an empty string, so that case is decided by Read's result alone.
        const char* Named;
    };
    // Sizes are held to a range as well as to the rows: 0, -1 and 5000 are refused under the name
    // of their field. The last two cases hold whole numbers that do not fit an int32, 1e12 and
    // -3e10. Such a value makes the level unusable even inside "sections", whereas an oversized
    // coordinate is only held to a limit, as a later test shows.
    const FCase Cases[] = {
        {R"({"W": 3, "H": 2, "solid": ["###", "# #"]})", true, ""},
        {R"({"W": 3, "H": 2, "solid": ["###", "# #", "###"]})", false, "\"solid\" holds 3 rows"},
        {R"({"W": 0, "H": 2, "solid": ["", ""]})", false, "\"W\" 0"},
        {R"({"W": 3, "H": -1, "solid": []})", false, "\"H\" -1"},
        {R"({"W": 5000, "H": 1, "solid": ["#"]})", false, "\"W\" 5000"},
        {R"({"W": 3, "H": 1, "tile": 0, "solid": ["###"]})", false, "\"tile\""},
        {R"({"W": 3, "H": 1, "tile": -4, "solid": ["###"]})", false, "\"tile\""},
        {R"({"W": 1e12, "H": 1, "solid": ["#"]})", false, "\"W\" holds a whole number out of range"},
        {R"({"W": 1, "H": 1, "solid": ["#"], "sections": [{"x0": -3e10}]})", false, "\"x0\""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        FVordelDreamLevel Level;
        std::string Error;
        EXPECT_EQ(ReadLevel(Case.Text, Level, Error), Case.bUsable);
        EXPECT_NE(Error.find(Case.Named), std::string::npos) << Error;
    }
}

TEST(DreamLevel, AShortRowReadsItsMissingCellsAsEmptyWithOneWarning)
{
    FLogRecorder Log;
    const FVordelDreamLevel Level = Map({"####", "##", "#"});
    // Two of the three rows are short, yet a single warning covers them both.
    EXPECT_EQ(Log.Count("the missing ones are empty"), 1);
    EXPECT_TRUE(Level.IsSolidAt(1, 1));
    EXPECT_FALSE(Level.IsSolidAt(2, 1));
    EXPECT_FALSE(Level.IsSolidAt(3, 2));
    // Columns 4 and -1 and row 3 lie outside this 4 x 3 map and read as solid, the opposite of a
    // cell missing inside it. Code that asks past these edges meets a wall, not a gap.
    EXPECT_TRUE(Level.IsSolidAt(4, 0));
    EXPECT_TRUE(Level.IsSolidAt(-1, 0));
    EXPECT_TRUE(Level.IsSolidAt(0, 3));
}

TEST(DreamLevel, ABrokenValueOrTableIsNamedWhereItStandsAndHeldOrLeftOut)
{
    // A 4 x 2 map of 16-pixel tiles reaches 256 pixels either way.
    struct FCase
    {
        // Has no leading comma, unlike the Extra of Map, because the text it is added to already
        // ends in one.
        const char* Extra;
        const char* Named;
    };
    // Each case holds one mistake, and none of them makes the level unusable. A number out of
    // reach is held to the limit, a string in a number's place becomes 0, a list of the wrong kind
    // is read as empty, and a wrong element or inner table is skipped or left out. The path in the
    // warning gives list elements by index and warps by key.
    const FCase Cases[] = {
        {R"("checkpoints": [{"id": "a", "x": 1e308, "y": 0}])",
         "\"checkpoints[0].x\" is 1e+308, beyond the level's reach of 256; held to 256"},
        {R"("warps": {"door": {"x": 0, "y": -1e308}})", "\"warps.door.y\" is -1e+308"},
        {R"("start": {"x": "NaN", "y": 0})", "\"start.x\" holds a string, not a number; 0 is used"},
        {R"("sections": [{"x0": 0, "x1": 4, "camPx": {"x0": 0, "y0": 0, "x1": 1e308, "y1": 0}}])",
         "\"sections[0].camPx.x1\" is 1e+308"},
        {R"("sections": "all of it")", "\"sections\" is a string, not a list; it is read as empty"},
        {R"("sections": [7])", "\"sections[0]\" is a number, not a table; it is skipped"},
        {R"("pits": [{"x": 0, "y": 0, "w": 16, "h": 16, "respawn": 5}])",
         "\"pits[0].respawn\" is a number, not a table; it is left out"},
        {R"("pits": [{"x": 0, "y": 0, "w": "NaN", "h": 16}])", "\"pits[0].w\" holds a string"},
        {R"("backgrounds": {"zones": {"id": "a"}})", "\"backgrounds.zones\" is an object, not a list"},
        {R"("backgrounds": {"zones": ["a"]})", "\"backgrounds.zones[0]\" is a string, not a table"},
        {R"("backgrounds": {"zones": [{"id": "a", "enterY": {"x0": 0, "y": 1e308}}]})",
         "\"backgrounds.zones[0].enterY.y\" is 1e+308"},
        {R"("backgrounds": 3)", "\"backgrounds\" is a number, not a table"},
    };
    for (const FCase& Case : Cases)
    {
        FLogRecorder Log;
        FVordelDreamLevel Level;
        std::string Error;
        const std::string Text =
            std::string(R"({"W": 4, "H": 2, "tile": 16, "solid": ["####", "####"], )") + Case.Extra + "}";
        EXPECT_TRUE(Level.Read(Parse(Text), Error, "dream_tutorial.json")) << Case.Extra << ": " << Error;
        EXPECT_TRUE(Log.Has(std::string("Dream: dream_tutorial.json: ") + Case.Named)) << Case.Extra;
        // Exactly one: what is put in place of a bad value must not set off a second warning
        // further on.
        EXPECT_EQ(Log.Warnings.size(), 1u) << Case.Extra;
        // Only the first case has a checkpoint. Its x of 1e308 must have come back within the
        // reach.
        for (const FVordelDreamCheckpoint& Checkpoint : Level.Checkpoints)
        {
            EXPECT_TRUE(std::isfinite(Checkpoint.Point.X) && std::abs(Checkpoint.Point.X) <= 256.0);
        }
    }
}

TEST(DreamLevel, AFileThatDoesNotParseIsNamedWithItsLineAndColumn)
{
    FLogRecorder Log;
    // The scene is made by NewObject and not spawned into a world, so the test frees it itself.
    // The checks before that are EXPECTs, which do not return early and so cannot skip the call.
    auto* Scene = NewObject<AVordelDreamScene>();
    // The value after "H" is absent, so the parser gives up on the second line of the text; lines
    // are counted from 1.
    EXPECT_FALSE(Scene->LoadLevelText("{\"W\": 4,\n  \"H\": }", "dream_tutorial.json"));
    EXPECT_TRUE(Log.Has("Dream: dream_tutorial.json: line 2, column"))
        << (Log.Lines.empty() ? "" : Log.Lines[0]);
    UObject::FreeObject(Scene);
}

TEST(DreamLevel, ListsTakeTheirDefaults)
{
    const FVordelDreamLevel Level =
        Map({"#"}, R"(, "signs": [{"id": "a", "show": "ALWAYS"}, {"id": "b", "variantOf": ""}],
        "pits": [{"id": "p", "x": 10, "y": 20, "w": 5, "h": 6}], "sections": [{"id": "s"}],
        "fillSets": [], "webPlayer": {"speed": 3, "name": "x"}, "foregroundAtlas": [7],
        "backgrounds": {"zones": [{"id": "z", "cutX": "far"}, {"id": "y", "cutX": 40}]})");
    // The default covers only an absent "tile". One that is written as 0 or less makes the level
    // unusable.
    EXPECT_EQ(Level.TilePixels, 16.f);
    EXPECT_EQ(Level.KillY, 1e9f);
    ASSERT_EQ(Level.Signs.size(), 2u);
    // "show" is matched without regard to case.
    EXPECT_TRUE(Level.Signs[0].bAlways);
    EXPECT_EQ(Level.Signs[0].Radius, 150.f);
    EXPECT_TRUE(Level.Signs[1].VariantOf.IsNone());
    ASSERT_EQ(Level.Pits.size(), 1u);
    // The box keeps corners, not a size: (10 + 5, 20 + 6).
    EXPECT_EQ(Level.Pits[0].Box.Max, FVector2D(15, 26));
    ASSERT_EQ(Level.Sections.size(), 1u);
    // With no "camPx" the box is marked invalid rather than given some size, so bIsValid has to be
    // asked before the box is used.
    EXPECT_FALSE(Level.Sections[0].CameraBox.bIsValid);
    EXPECT_EQ(Level.Sections[0].OffsetY, -24.f);
    // The empty list still counts as one set, so the count does not drop to 0.
    EXPECT_EQ(Level.FillSetCount, 1);
    // Only numbers are kept from "webPlayer": "speed" stays and the text under "name" is dropped.
    EXPECT_EQ(Level.WebPlayerNumbers.Num(), 1);
    // A size needs two numbers; the single 7 is not taken as a width.
    EXPECT_EQ(Level.ForegroundAtlasSize, FVector2D::ZeroVector);
    ASSERT_EQ(Level.Backdrops.size(), 2u);
    // "far" is not a number, so CutX falls back to -1, while the 40 of the next zone is kept.
    EXPECT_EQ(Level.Backdrops[0].CutX, -1.f);
    EXPECT_EQ(Level.Backdrops[1].CutX, 40.f);
}

TEST(DreamLevel, ColoursReadAsHexOrRgbAndHoldTheirNumbersTo0Through255)
{
    const FLinearColor Orange = AVordelDreamScene::ParseColor("#ff8000");
    EXPECT_TRUE(Orange.Equals(AVordelDreamScene::ParseColor("rgb(255, 128, 0)")));
    // 0x80 is 128, and 128 / 255 = 0.502 in sRGB comes to 0.2159 in linear light. Dividing by 255
    // alone would give 0.502 and fail here.
    EXPECT_NEAR(Orange.G, 0.2159f, 0.001f);
    // Three-digit hex is not read as a short form. It gives opaque black, as does a list of only
    // two numbers below.
    EXPECT_TRUE(AVordelDreamScene::ParseColor("#fff").Equals(FLinearColor(0, 0, 0, 1)));
    // 300 is held to 255 and -5 to 0, which leaves pure red.
    EXPECT_TRUE(AVordelDreamScene::ParseColor("RGB(300, -5, 0)").Equals(FLinearColor(1, 0, 0, 1)));
    EXPECT_TRUE(AVordelDreamScene::ParseColor("12, 7").Equals(FLinearColor(0, 0, 0, 1)));

    // The list form is held and converted in the same way: 300 becomes 255, so the colour equals
    // #ff8000. A list that is too short falls back to white here, where ParseColor gives black.
    const FVordelDreamLevel Held = Map({"#"}, R"(, "backgrounds": {"exposeMultiply": [300, 128, 0]})");
    EXPECT_TRUE(Held.ExposeColor.Equals(Orange, 0.001f));
    const FVordelDreamLevel White = Map({"#"}, R"(, "backgrounds": {"exposeMultiply": [10, 10]})");
    EXPECT_TRUE(White.ExposeColor.Equals(FLinearColor::White));
}

TEST(DreamLevel, SolidCellsMergeAlongRowsThenDownWhileTheyLineUp)
{
    struct FCase
    {
        std::vector<std::string> Rows;
        std::string Extra;
        size_t Blocks;
    };
    // Cells first join into runs along a row, then a run joins the one above it only if both cover
    // the same columns. In "### " over "####" the runs are columns 0 to 2 and 0 to 3, so two
    // blocks remain. In the last case four touching cells split at column 2, where the second fill
    // range takes over with its own topIndex.
    const FCase Cases[] = {
        {{"##", "##"}, "", 1},
        {{"## #"}, "", 2},
        {{"### ", "### "}, "", 1},
        {{"### ", "####"}, "", 2},
        {{"####"}, R"(, "fillRanges": [{"x0": 0, "x1": 2}, {"x0": 2, "x1": 4, "topIndex": 1}])", 2},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rows[0]);
        EXPECT_EQ(Map(Case.Rows, Case.Extra).MergeBlocks().size(), Case.Blocks);
    }
    const std::vector<FVordelDreamBlockRect> Tall = Map({"### ", "### "}).MergeBlocks();
    EXPECT_EQ(Tall[0].Y0, 0);
    // Y1 is the last row of the block, not one past it, so its height in cells is Y1 - Y0 + 1.
    EXPECT_EQ(Tall[0].Y1, 1);
}

TEST(DreamLevel, ObjectValuesTurnIntoText)
{
    // A whole number is written without a decimal point, null becomes empty text, and a list goes
    // back to JSON with no spaces.
    EXPECT_EQ(AVordelDreamScene::JsonValueToString(FJsonValue(44.0)), "44");
    EXPECT_EQ(AVordelDreamScene::JsonValueToString(FJsonValue(2.5)), "2.5");
    EXPECT_EQ(AVordelDreamScene::JsonValueToString(FJsonValue(true)), "true");
    EXPECT_EQ(AVordelDreamScene::JsonValueToString(FJsonValue()), "");
    EXPECT_EQ(AVordelDreamScene::JsonValueToString(Parse("[1, \"a\"]")), "[1,\"a\"]");
}

// ---------------------------------------------------------------------------------------------------
// The shipped content

namespace
{
// Name is a file under Content/Data of the repository. A failed load is recorded but does not stop
// the test; the ASSERT each caller puts on reading the result can.
FJsonValue LoadContent(const char* Name)
{
    FJsonValue Root;
    std::string Error;
    EXPECT_TRUE(FJson::LoadFile((RepoRoot() / "Content" / "Data" / Name).string(), Root, Error)) << Error;
    return Root;
}

// The ids are in lower case, so a sign's id has to be lowered before it is looked up here.
const std::set<std::string>& LessonIds()
{
    static const std::set<std::string> Ids = {"wake", "move",  "ghost",  "attack",   "pogo", "parry",
                                              "dash", "grant", "ranged", "walljump", "leaf", "heal"};
    return Ids;
}
} // namespace

// Positions along the level come in two units here: columns, such as 143, 146 and 230, and level
// pixels, which are columns times 16, so column 230 is pixel 3680. Pixel y grows downward, so a
// larger surface row is a deeper floor.
TEST(DreamContent, TheLevelIsBuiltToItsRules)
{
    const FJsonValue Root = LoadContent("dream_tutorial.json");
    FVordelDreamLevel Level;
    std::string Error;
    ASSERT_TRUE(Level.Read(Root, Error)) << Error;
    const int32 W = Level.MapWidth;
    const float Tile = Level.TilePixels;
    EXPECT_GE(W, 262);
    EXPECT_EQ(Tile, 16.f);
    for (int32 Row = 0; Row < Level.MapHeight; ++Row)
    {
        // W - 1 is the last column inside the map. Columns past it read as solid in any case and
        // would prove nothing about the wall.
        EXPECT_TRUE(Level.IsSolidAt(W - 1, Row)) << "the end wall at row " << Row;
    }
    const size_t Blocks = Level.MergeBlocks().size();
    EXPECT_GE(Blocks, 21u);
    EXPECT_LE(Blocks, 399u);
    // The mirror's floor: one surface row with room above it.
    auto Surface = [&](int32 Column)
    {
        // Starts at row 1 because the row above is looked at too. The answer is the topmost solid
        // cell with an empty one over it, so a ledge hides the ground below it. A column without
        // such a cell gives -1.
        for (int32 Row = 1; Row < Level.MapHeight; ++Row)
        {
            if (Level.IsSolidAt(Column, Row) && !Level.IsSolidAt(Column, Row - 1))
            {
                return Row;
            }
        }
        return -1;
    };
    EXPECT_EQ(Surface(247), Surface(256));
    // The jungle's stretch is dressed, and its trick finds its path, room above and a landing.
    const FVector Origin(0, 0, 4.0 * Level.MapHeight * Tile);
    // Origin is raised by 4 units for each pixel of the map's height, which puts the bottom edge
    // of the map at height 0. Columns 247 and 256 are the same two whose floor was compared above.
    EXPECT_GT(VordelDreamJungle::PlanForest(Level, Origin, 146, 260, 247, 256).Plants.size(), 39u);
    const FVordelJungleTrickPlan Trick = VordelDreamJungle::PlanTrick(Level, Origin, 247, 256, 6, 2);
    EXPECT_TRUE(Trick.bPossible);
    EXPECT_TRUE(Trick.bHasLanding);
    for (int32 Column : {247, 256})
    {
        // Ten empty rows, 160 pixels, have to stand over the floor at both columns.
        for (int32 Row = Surface(Column) - 10; Row < Surface(Column); ++Row)
        {
            EXPECT_FALSE(Level.IsSolidAt(Column, Row)) << Column << ", " << Row;
        }
    }
    // The shaft: about three cells wide in columns 143..149, its floor below row 372 px, its exit above.
    int32 Open = 0;
    for (int32 Column = 143; Column <= 149; ++Column)
    {
        // Row 26 spans pixels 416 to 432, deeper than the 372 mark, so the width is taken inside
        // the shaft and not at its exit.
        Open += Level.IsSolidAt(Column, 26) ? 0 : 1;
    }
    EXPECT_GE(Open, 2);
    EXPECT_LE(Open, 4);
    // 372 / 16 is 23.25, so the floor at column 146 must be in row 24 or deeper, and the one at
    // column 149 in row 23 or higher.
    EXPECT_GT(Surface(146) * Tile, 372.f);
    EXPECT_LT(Surface(149) * Tile, 372.f);

    EXPECT_EQ(Root.Find("lanterns"), nullptr);
    // The falls run on the dream's own tile pack.
    EXPECT_EQ(Root.GetString("skin"), "pack");
    const FJsonValue::FArray& Objects = Root.GetArray("objects");
    EXPECT_EQ(Objects.size(), 18u);
    // Takes the first object of the type in file order, which need not be the leftmost. -1 stands
    // for no such object or no such key. It lies below the limits used here, so it is the check of
    // the types further down that tells an absent object apart.
    auto FirstX = [&](const char* Type, const char* Key = "x")
    {
        for (const FJsonValue& O : Objects)
        {
            if (O.GetString("type") == Type)
            {
                return O.GetNumber(Key, -1);
            }
        }
        return -1.0;
    };
    std::set<std::string> Types;
    for (const FJsonValue& O : Objects)
    {
        Types.insert(O.GetString("type"));
    }
    for (const char* Type : {"campfire", "shells", "crab", "spiked", "charger", "boulder", "waterfall",
                             "fallrock", "leafcrab", "mirror"})
    {
        EXPECT_TRUE(Types.count(Type)) << Type;
    }
    EXPECT_TRUE(std::any_of(Objects.begin(), Objects.end(),
                            [](const FJsonValue& O) { return O.GetString("guard") == "true"; }));
    EXPECT_GT(FirstX("mirror"), 230 * Tile);
    EXPECT_LT(FirstX("crab"), 914);
    EXPECT_LT(FirstX("charger"), 2048);
    // The block starts exactly four tiles to the left of the leafcrab's own x.
    EXPECT_EQ(FirstX("leafcrab") - FirstX("leafcrab", "blockX0"), 64);

    auto SignX = [&](const char* Id)
    {
        for (const FVordelDreamSign& S : Level.Signs)
        {
            if (S.Id == FName(Id))
            {
                return static_cast<double>(S.Point.X);
            }
        }
        return -1.0;
    };
    int32 Lessons = 0, Early = 0;
    for (const FVordelDreamSign& S : Level.Signs)
    {
        Lessons += LessonIds().count(Str::ToLower(S.Id.ToString())) ? 1 : 0;
        // Pixel 3680 is column 230, and the mirror stands beyond it.
        Early += S.Point.X < 3680 ? 1 : 0;
        EXPECT_NE(S.Id, FName("flask"));
    }
    EXPECT_GE(Lessons, 11);
    EXPECT_GE(Early, 8);
    ASSERT_FALSE(Level.Signs.empty());
    EXPECT_EQ(Level.Signs.front().Id, FName("wake"));
    EXPECT_TRUE(Level.Signs.front().bAlways);
    // The limits are those of the first crab and the first charger, so the "ghost" and "dash"
    // signs are held to the same stretches as these two.
    EXPECT_LT(SignX("ghost"), 914);
    EXPECT_LT(SignX("dash"), 2048);
    // The boulder divides the lessons: "grant" and "ranged" come before it and "walljump" after
    // it. It must itself stand left of column 143, pixel 2288, where the shaft's columns begin.
    EXPECT_LT(SignX("grant"), FirstX("boulder"));
    EXPECT_LT(SignX("ranged"), FirstX("boulder"));
    EXPECT_GT(SignX("walljump"), FirstX("boulder"));
    EXPECT_LT(FirstX("boulder"), 143 * Tile);

    bool bWallSection = false;
    for (const FVordelDreamSection& S : Level.Sections)
    {
        EXPECT_TRUE(S.CameraBox.bIsValid) << *S.Id;
        EXPECT_LT(S.X0, 230);
        // X0 and X1 are columns and X1 is not included. Column 146 is the middle of 143 to 149.
        // The |= keeps a match found earlier in the list.
        bWallSection |= S.Id == FName("walljump") && S.X0 <= 146 && 146 < S.X1;
    }
    EXPECT_TRUE(bWallSection);
    ASSERT_FALSE(Level.Checkpoints.empty());
    // Each checkpoint is compared with the one before it, and two at the same place fail as well.
    for (size_t I = 1; I < Level.Checkpoints.size(); ++I)
    {
        EXPECT_GT(Level.Checkpoints[I].At, Level.Checkpoints[I - 1].At);
    }
    EXPECT_EQ(Level.Checkpoints.back().Id, FName("mirror"));
    EXPECT_LT(Level.Checkpoints.back().At, 230);
    for (const char* Warp : {"cliff", "waterfall", "crab", "parry", "boulder", "walljump", "leafcrab", "rock",
                             "mirror", "mirror_near"})
    {
        EXPECT_TRUE(Level.Warps.Contains(FName(Warp))) << Warp;
    }
    // A fall has to leave the map at the bottom before it reaches KillY.
    EXPECT_GT(Level.KillY, Level.MapHeight * Tile);
    for (const FVordelDreamPit& Pit : Level.Pits)
    {
        EXPECT_LE(Pit.Box.Max.X - Pit.Box.Min.X, 3 * Tile) << *Pit.Id;
        EXPECT_NE(Pit.Respawn, FVector2D::ZeroVector) << *Pit.Id;
        // The cast cuts down to the column that holds the respawn: x 1000 is column 62. Its y must
        // then be the top edge of that column's floor, so surface row 30 asks for exactly 480.
        const int32 Column = static_cast<int32>(Pit.Respawn.X / Tile);
        EXPECT_EQ(Surface(Column) * Tile, Pit.Respawn.Y) << "the respawn stands on the ground: " << *Pit.Id;
    }
    // From the mirror warp a walk right reaches the mirror: no step, no pit, no crab on the way.
    const FVector2D* MirrorWarp = Level.Warps.Find(FName("mirror"));
    ASSERT_NE(MirrorWarp, nullptr);
    const double Mirror = FirstX("mirror");
    EXPECT_GE(Mirror - MirrorWarp->X, 100.0);
    // Both end columns are included. Since Surface finds the topmost floor, a ledge over the path
    // fails this just as a step does.
    for (int32 Column = static_cast<int32>(MirrorWarp->X / Tile); Column <= static_cast<int32>(Mirror / Tile);
         ++Column)
    {
        EXPECT_EQ(Surface(Column) * Tile, MirrorWarp->Y) << "flat ground at column " << Column;
    }
    for (const FVordelDreamPit& Pit : Level.Pits)
    {
        // Two spans overlap when each begins before the other ends. Only x is compared, so the
        // depth of a pit does not matter, and one that ends exactly at the warp is allowed.
        EXPECT_FALSE(Pit.Box.Max.X > MirrorWarp->X && Pit.Box.Min.X < Mirror) << *Pit.Id;
    }
    for (const FJsonValue& O : Objects)
    {
        const std::string Type = O.GetString("type");
        if (Type == "crab" || Type == "spiked" || Type == "charger" || Type == "leafcrab")
        {
            // Without a "maxX" the object's own x is its furthest point. The sum adds 59 pixels to
            // that: a "maxX" of 3600 counts as 3659.
            const double Reach = O.GetNumber("maxX", O.GetNumber("x")) + 32.0 + 27.0;
            EXPECT_LT(Reach, MirrorWarp->X) << O.GetString("id") << " reaches past the mirror warp";
        }
    }
    // The crab warp puts the player within the attack lesson's reach.
    const FVector2D* CrabWarp = Level.Warps.Find(FName("crab"));
    ASSERT_NE(CrabWarp, nullptr);
    const double Dx = CrabWarp->X - SignX("attack");
    // If there is no "attack" sign its y is taken as 1e9, and the distance check below then fails.
    const double Dy = CrabWarp->Y - [&]
    {
        for (const FVordelDreamSign& S : Level.Signs)
        {
            if (S.Id == FName("attack"))
            {
                return static_cast<double>(S.Point.Y);
            }
        }
        return 1e9;
    }();
    // 1.5625 is 1.25 squared, so height weighs a quarter more than width: the limit is 140 pixels
    // sideways but 112 straight up or down.
    EXPECT_LT(std::sqrt(Dx * Dx + 1.5625 * Dy * Dy), 140.0);
    // The attack lesson is learned when a crab in its reach is beaten, so one must be.
    bool bCrabInReach = false;
    for (const FJsonValue& O : Objects)
    {
        // Only the distance along x counts, and only the plain "crab" type; the spiked one and the
        // charger do not.
        bCrabInReach = bCrabInReach || (O.GetString("type") == "crab" &&
                                        std::abs(O.GetNumber("x") - SignX("attack")) < 140.0);
    }
    EXPECT_TRUE(bCrabInReach);
}

TEST(DreamContent, TheSpriteSheetsCarryEveryClipBoxAndGlintTheCodeNames)
{
    FVordelDreamSpriteData Data;
    ASSERT_TRUE(JsonToRecord(LoadContent("dream_sprites.json"), Data, "dream_sprites.json"));
    // Needed below names eleven sheets as well, so the two agree when each lookup succeeds.
    EXPECT_EQ(Data.Sheets.size(), 11u);
    auto Sheet = [&](const char* Name) -> const FVordelDreamSheet&
    {
        // The lambda returns a reference, so a failed lookup needs something that outlives the
        // call. The empty static sheet serves, and the recorded failure lets the test run on to
        // its next check.
        static const FVordelDreamSheet None;
        for (const FVordelDreamSheet& S : Data.Sheets)
        {
            if (S.Name == Name)
            {
                return S;
            }
        }
        ADD_FAILURE() << "no sheet " << Name;
        return None;
    };
    const std::pair<const char*, std::vector<const char*>> Needed[] = {
        {"crab", {"idle", "scuttle", "alert", "pinch", "hurt", "dizzy", "defeat"}},
        {"crab_guard", {"idle", "scuttle", "alert", "swipe", "hurt", "dizzy", "defeat", "guard"}},
        {"crab_spiked", {"idle", "scuttle", "alert", "hurt", "defeat"}},
        {"crab_charger", {"idle", "scuttle", "dash_windup", "dash", "dash_recover", "hurt"}},
        {"leafcrab", {"dormant", "wake", "idle", "windup", "swing", "burst", "pile", "armburst", "regrow"}},
        {"glint", {"small", "full"}},
        {"boulder", {"idle", "crack", "break"}},
        {"campfire", {"burn"}},
        {"fallrock", {"embedded", "shake", "fall", "shatter"}},
        {"flask", {"idle", "glint"}},
        {"shells", {"idle", "crunch", "crushed"}},
    };
    // Clips that have to come to an end: a looping one has no last frame to wait for. They are
    // matched by clip name on each sheet, so "hurt" is held to this wherever Needed asks for it.
    // Clips not listed, such as "dash" or "shake", may loop or not.
    const std::set<std::string> Waited = {
        "alert", "pinch", "swipe",    "hurt",   "defeat", "dash_windup", "dash_recover", "wake",  "windup",
        "swing", "burst", "armburst", "regrow", "crack",  "break",       "shatter",      "glint", "crunch"};
    for (const auto& [Name, Clips] : Needed)
    {
        const FVordelDreamSheet& S = Sheet(Name);
        for (const char* Clip : Clips)
        {
            const FVordelDreamClip* Found = S.FindClip(Clip);
            ASSERT_NE(Found, nullptr) << Name << " " << Clip;
            EXPECT_FALSE(Found->DurationsMs.empty());
            if (Waited.count(Clip) && !(std::string(Clip) == "idle"))
            {
                EXPECT_FALSE(Found->Loop) << Name << " " << Clip;
            }
        }
        EXPECT_LT(S.PivotY, S.FrameHeight) << Name;
    }
    for (const char* Name : {"crab", "crab_guard"})
    {
        const FVordelDreamSheet& S = Sheet(Name);
        // Name is a character pointer, so it is wrapped in a string to compare the letters and not
        // the addresses.
        const char* Clip = std::string(Name) == "crab" ? "pinch" : "swipe";
        const FVordelDreamClip* Claw = S.FindClip(Clip);
        ASSERT_NE(Claw, nullptr);
        ASSERT_EQ(Claw->Phases.size(), 3u);
        // Phases holds frame counts, and the middle one covers the frames that strike. With {2, 3,
        // 1} this looks at frames 2, 3 and 4. Each needs an attack box whose centre lies 18 to 26
        // pixels right of the pivot.
        for (int32 Frame = Claw->Phases[0]; Frame < Claw->Phases[0] + Claw->Phases[1]; ++Frame)
        {
            FVordelDreamPixelRect R;
            ASSERT_TRUE(S.FindRect("attack", Clip, Frame, R)) << Name << " frame " << Frame;
            EXPECT_NEAR((R.Left + R.Right) / 2.0 - S.PivotX, 22.0, 4.0);
        }
    }
    FVordelDreamPixelRect R;
    EXPECT_TRUE(Sheet("crab_charger").FindRect("attack", "dash", 0, R));
    const FVordelDreamSheet& Leaf = Sheet("leafcrab");
    ASSERT_NE(Leaf.FindClip("swing"), nullptr);
    EXPECT_EQ(Leaf.FindClip("swing")->Phases.size(), 2u);
    // R is shared by several lookups, so it is read only after the one meant to fill it has been
    // asserted.
    ASSERT_TRUE(Leaf.FindRect("claw", "swing", 2, R));
    EXPECT_GE(R.Right - Leaf.PivotX, 68);
    EXPECT_TRUE(Sheet("crab_spiked").FindRect("cap", "idle", 0, R));
    for (const char* Name : {"crab", "crab_guard", "crab_charger"})
    {
        EXPECT_TRUE(std::any_of(Data.Glints.begin(), Data.Glints.end(),
                                [&](const FVordelDreamGlint& G) { return G.Sheet == Name; }))
            << Name;
    }
    for (const FVordelDreamSheet& S : Data.Sheets)
    {
        std::string Path;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name is kept whole.
        // "a/b/crab" gives "crab".
        const std::string Leafname = S.Texture.substr(S.Texture.rfind('/') + 1);
        EXPECT_TRUE(
            std::filesystem::exists(RepoRoot() / "Content/VordelDemo/Dream/Sprites" / (Leafname + ".png")))
            << S.Name;
    }
}
