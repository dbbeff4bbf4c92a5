// The dream's lesson panels: runs and key caps, gaps, line heights, wrapping, the panel's size, the
// icon clamp and the art set's size checks, painted from the committed art under Content/UI/Dream.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Dream/VordelDreamSigns.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Loads the art afresh for each test. A failed assertion in SetUp keeps the test body from
// running, so the tests can measure with Art without checking it again.
class DreamSignsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Art.Load()); }

    // Gives the free pixels between neighbouring runs, one entry fewer than there are runs and
    // none for a line of one run or no runs. It works from the laid-out X positions, so it checks
    // LayoutLine's result instead of repeating its spacing rules.
    std::vector<int32> Gaps(const FDreamSignsLine& Line) const
    {
        std::vector<int32> Out;
        for (size_t I = 1; I < Line.Runs.size(); ++I)
        {
            const FDreamSignsRun& Previous = Line.Runs[I - 1];
            // A key cap is its text in font 1 plus 7 pixels, never under 11, whatever font the run
            // carries: a text 4 wide gives 11, one 10 wide gives 17. Plain text and joiners are as
            // wide as their text in the run's own font.
            const int32 Width = Previous.bKey
                                    ? std::max(11, VordelDreamSigns::MeasureText(Art, Previous.Text, 1) + 7)
                                    : VordelDreamSigns::MeasureText(Art, Previous.Text, Previous.Font);
            // With the previous run at 0 and 11 wide, a next run at 13 gives 2.
            Out.push_back(Line.Runs[I].X - Previous.X - Width);
        }
        return Out;
    }

    FDreamSignsArt Art;
};

// Flattens runs to strings that show their kind: brackets for a key cap, a leading plus for a
// joiner, bare text otherwise. A joiner's own text is a plus, so it reads "++" in the expected
// lists.
std::vector<std::string> Texts(const std::vector<FDreamSignsRun>& Runs)
{
    std::vector<std::string> Out;
    for (const FDreamSignsRun& Run : Runs)
    {
        Out.push_back((Run.bKey ? "[" : Run.bJoiner ? "+" : "") + Run.Text + (Run.bKey ? "]" : ""));
    }
    return Out;
}
} // namespace

TEST_F(DreamSignsTest, KeyNamesBecomeCapsWithTheirLabels)
{
    struct FCase
    {
        const char* Text;
        std::vector<std::string> Runs;
    };
    // A brace group at either end leaves an empty text run beside it, names match in any letter
    // case, and a brace that never closes stays plain text. The doubled plus in "{a++b}" gives one
    // joiner and no empty cap between the two keys.
    const FCase Cases[] = {
        {"Hold {jump} to jump higher", {"Hold ", "[Space]", " to jump higher"}},
        {"{down+attack}", {"", "[S]", "++", "[J]", ""}},
        {"{V} again", {"", "[V]", " again"}},
        {"{JUMP}", {"", "[Space]", ""}},
        {"open { brace", {"open { brace"}},
        {"{a++b}", {"", "[A]", "++", "[B]", ""}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Texts(VordelDreamSigns::ParseRuns(Case.Text, 0)), Case.Runs) << Case.Text;
    }
}

TEST_F(DreamSignsTest, GapsAndHeightsFollowWhatMeetsOnTheLine)
{
    const FDreamSignsLine Hold =
        VordelDreamSigns::LayoutLine(Art, VordelDreamSigns::ParseRuns("Hold {jump} to jump higher", 1));
    // One pixel on each side of the cap, on top of the spaces, which belong to the text runs and
    // are measured with them.
    EXPECT_EQ(Gaps(Hold), (std::vector<int32>{1, 1}));
    EXPECT_EQ(Hold.Height, 12);
    // The comma in the key list makes separate caps with no joiner between them, and the empty
    // body adds no second line.
    const std::vector<FDreamSignsLine> Move = VordelDreamSigns::BuildLines(Art, "Move", "left,right", "", 0);
    ASSERT_EQ(Move.size(), 1u);
    EXPECT_EQ(Texts(Move[0].Runs), (std::vector<std::string>{"Move", "[A]", "[D]"}));
    // Three pixels part the title from its first cap, two part cap from cap.
    EXPECT_EQ(Gaps(Move[0]), (std::vector<int32>{3, 2}));
    EXPECT_EQ(Move[0].Height, 12);
    const FDreamSignsLine Chord =
        VordelDreamSigns::LayoutLine(Art, VordelDreamSigns::ParseRuns("{down+attack}", 1));
    // ParseRuns gives five runs for this text, with an empty one at each end, but only two gaps
    // remain: LayoutLine leaves the empty runs out. Runs[0] is therefore the first cap and Runs[1]
    // the joiner.
    EXPECT_EQ(Gaps(Chord), (std::vector<int32>{2, 2}));
    // Without a cap the font alone sets the height, 9 for font 0 and 7 for font 1; a cap raises
    // the line to 12, as in the lines above.
    EXPECT_EQ(VordelDreamSigns::LayoutLine(Art, VordelDreamSigns::ParseRuns("Dash", 0)).Height, 9);
    EXPECT_EQ(VordelDreamSigns::LayoutLine(Art, VordelDreamSigns::ParseRuns("dash", 1)).Height, 7);
    EXPECT_EQ(Chord.Runs[1].X - Chord.Runs[0].X, 11 + 2) << "a one-letter cap is 11 wide";
}

TEST_F(DreamSignsTest, TextWrapsBeforeTheWordThatWouldPass150InTheSmallFont)
{
    const std::string Body =
        "In the air, strike its cap as you come down and keep on striking while you fall";
    const std::vector<std::string> Lines = VordelDreamSigns::WrapText(Art, Body);
    // With a single line the check on the following word would never run, and the test would show
    // nothing about where lines break.
    ASSERT_GE(Lines.size(), 2u);
    for (size_t I = 0; I < Lines.size(); ++I)
    {
        EXPECT_LE(VordelDreamSigns::MeasureText(Art, Lines[I], 1), 150) << Lines[I];
        if (I + 1 < Lines.size())
        {
            // Joins the line to the first word of the next one. If that next line is a single
            // word, find returns npos and substr takes it whole.
            const std::string Next = Lines[I] + " " + Lines[I + 1].substr(0, Lines[I + 1].find(' '));
            // The joined text has to pass the limit, which rules out a line that was broken
            // earlier than needed.
            EXPECT_GT(VordelDreamSigns::MeasureText(Art, Next, 1), 150) << Next;
        }
    }
    // A word with no space to break at stays whole on its own line even past the limit, and no
    // empty line is put before it.
    const std::string Long(60, 'W');
    EXPECT_EQ(VordelDreamSigns::WrapText(Art, Long + " a"), (std::vector<std::string>{Long, "a"}));
    // Empty text still gives one line, an empty one, so a caller can't take an empty result as the
    // sign of no text.
    EXPECT_EQ(VordelDreamSigns::WrapText(Art, ""), (std::vector<std::string>{""}));
}

TEST_F(DreamSignsTest, AnEmptyPanelIs36By30AndOddCharactersDrawTheQuestionMark)
{
    FVordelPixelPoint Size;
    // PaintPanel hands the size back through Size, and the texture is the caller's to free, as at
    // the end of this test.
    UTexture2D* Empty = AVordelDreamSigns::PaintPanel("", "", "", 0, Size, 0);
    ASSERT_NE(Empty, nullptr);
    EXPECT_EQ(Size.X, 36);
    EXPECT_EQ(Size.Y, 30);
    EXPECT_EQ(FDreamSignsArt::GetCell('?'), 31);
    // Where plain char is signed this byte is -23, so GetCell can't use the character as an index
    // before checking its range.
    EXPECT_EQ(FDreamSignsArt::GetCell('\xE9'), 31);
    // Cells count from the space character: 'A' is 65, and 65 - 32 = 33. The question mark, 63,
    // gives 31 the same way.
    EXPECT_EQ(FDreamSignsArt::GetCell('A'), 33);
    EXPECT_EQ(VordelDreamSigns::MeasureText(Art, " ", 0), 3);
    EXPECT_EQ(VordelDreamSigns::MeasureText(Art, "", 0), 0);
    UObject::FreeObject(Empty);
}

TEST_F(DreamSignsTest, APanelIsOpaqueOrClearAndItsIconIsClamped)
{
    FVordelPixelPoint Size;
    UTexture2D* Panel =
        AVordelDreamSigns::PaintPanel("First person", "V", "{V} again: over the shoulder", 11, Size, 0);
    ASSERT_NE(Panel, nullptr);
    EXPECT_EQ(Panel->GetSizeX(), Size.X);
    EXPECT_EQ(Panel->Filter, TF_Nearest);
    for (const FColor& Pixel : Panel->Pixels)
    {
        // ASSERT stops at the first half-clear pixel, where EXPECT would report each one in the
        // picture.
        ASSERT_TRUE(Pixel.A == 0 || Pixel.A == 255);
    }
    FVordelPixelPoint Small;
    UTexture2D* High = AVordelDreamSigns::PaintPanel("", "", "", 14, Small, 0);
    UTexture2D* Eleven = AVordelDreamSigns::PaintPanel("", "", "", 11, Small, 0);
    UTexture2D* Low = AVordelDreamSigns::PaintPanel("", "", "", -3, Small, 0);
    UTexture2D* Zero = AVordelDreamSigns::PaintPanel("", "", "", 0, Small, 0);
    EXPECT_EQ(High->Pixels, Eleven->Pixels);
    EXPECT_EQ(Low->Pixels, Zero->Pixels);
    // Icons 11 and 0 have to differ, or the two equalities above would also hold for a panel that
    // drew no icon at all.
    EXPECT_NE(Eleven->Pixels, Zero->Pixels);
    // Freed only after the last comparison, since the checks read the textures' own pixels.
    for (UTexture2D* Texture : {Panel, High, Eleven, Low, Zero})
    {
        UObject::FreeObject(Texture);
    }
}

// Uses no fixture, because the art must come from a temporary project folder and not from the
// committed set.
TEST(DreamSignsArtTest, AWrongSizedPictureIsNamedAndNoPanelIsMade)
{
    namespace fs = std::filesystem;
    FTempFolder Project;
    const fs::path Art = fs::path(Project.Path) / "Content" / "UI" / "Dream";
    fs::create_directories(Art);
    const fs::path Real = RepoRoot() / "Content" / "UI" / "Dream";
    fs::copy_file(Real / "font_px.png", Art / "font_px.png");
    // A readable picture under the wrong name fails on its size, not on a missing file. The other
    // two are right, so only this one can cause the failure.
    fs::copy_file(Real / "sign_frame.png", Art / "keycap_px.png");
    fs::copy_file(Real / "sign_frame.png", Art / "sign_frame.png");
    // This must come before PaintPanel, which looks for the art under the project folder.
    FPaths::SetProjectDir(Project.Path + "/");
    FLogRecorder Log;
    // Values no panel would have, to show further down that a failed paint leaves the caller's
    // size untouched.
    FVordelPixelPoint Size{7, 9};
    EXPECT_EQ(AVordelDreamSigns::PaintPanel("Move", "", "", 0, Size, 0), nullptr);
    // The folder is set for the whole process, so it is put back before the checks; otherwise
    // later tests would look in the temporary one.
    FPaths::SetProjectDir(std::string());
    EXPECT_TRUE(Log.Has("keycap_px.png is missing or not 256 x 48"));
    EXPECT_FALSE(Log.Has("sign_frame.png")) << "the pictures after the failed one are not read";
    EXPECT_EQ(Size.X, 7);
    EXPECT_EQ(Size.Y, 9);
}

namespace
{
// Starts the dream level without a window and waits until its panels exist, so each test begins
// with a signs actor that has something to show.
class DreamSignsInLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Dream"});
        ASSERT_TRUE(Run.RunUntil([this] { return Signs() && Signs()->CountPanels() > 0; }, 30));
    }
    AVordelDreamSigns* Signs() const
    {
        // Looks the actor up on each call and gives null until it exists. SetUp's wait depends on
        // that null while the level is still being built.
        TActorIterator<AVordelDreamSigns> It(Run.World());
        return It ? *It : nullptr;
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }

    // The order of these members matters: Run is built from Saved.Path, so the folder must come
    // first, and as members are destroyed in reverse, the run ends before its log and folder go.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};
} // namespace

TEST_F(DreamSignsInLevelTest, EveryLessonOfTheLevelHasAPanelAndNoneIsMadeUp)
{
    EXPECT_GE(Signs()->CountPanels(), 11);
    // An unknown panel gives -1, which differs from the 0 of a known panel that is hidden, as
    // "attack" is in the next test.
    EXPECT_EQ(Signs()->GetPanelAlpha("flask"), -1.f);
    EXPECT_EQ(Signs()->GetPanelSize("flask").X, 0);
    EXPECT_GE(Signs()->GetPanelSize("move").X, 61);
}

TEST_F(DreamSignsInLevelTest, TheWakePanelIsUpAtTheStartAndGoesOnceThePlayerMoves)
{
    // At 2.4 a second the full fade takes about 0.42 s; the fade out at 3 a second takes about
    // 0.33 s.
    ASSERT_TRUE(Run.RunUntil([this] { return Signs()->GetPanelAlpha("wake") >= 1.f; }, 60))
        << "fades in at 2.4 a second";
    EXPECT_EQ(Signs()->GetPanelAlpha("attack"), 0.f) << "a panel out of reach stays away";
    const FVector From = Player()->GetActorLocation();
    // World units are four to a level pixel, so this is a step of 50 pixels.
    Player()->PlaceAt(From + FVector(200, 0, 0), 1.f);
    ASSERT_TRUE(Run.RunUntil([this] { return Signs()->GetPanelAlpha("wake") <= 0.f; }, 40))
        << "fades out at 3 a second once the player has moved";
}

TEST_F(DreamSignsInLevelTest, APanelComesUpInReachAndStaysUntilAFifteenthFurther)
{
    const FVordelDreamSign* Attack = nullptr;
    TActorIterator<AVordelDreamScene> Scene(Run.World());
    ASSERT_TRUE(Scene);
    for (const FVordelDreamSign& Sign : Scene->GetLevel().Signs)
    {
        // Keeps the earlier match when this sign is another one, so the pointer stays null only if
        // no sign has the name.
        Attack = Sign.Id == FName("attack") ? &Sign : Attack;
    }
    ASSERT_NE(Attack, nullptr);
    const auto StandAt = [&](double Px)
    {
        const FVector At = AVordelDreamScene::CellToWorld(Px, Attack->Point.Y, 0);
        Player()->PlaceAt(FVector(At.X, 0, At.Z + 40), 1.f);
    };
    // The panel has to be brought up from close by first, because the wider limit applies only to
    // one already showing. Staying up at 150 pixels under the 1.15 factor needs a reach of at
    // least about 131.
    StandAt(Attack->Point.X - 100);
    ASSERT_TRUE(Run.RunUntil([this] { return Signs()->GetPanelAlpha("attack") >= 1.f; }, 60));
    StandAt(Attack->Point.X - 150);
    // Lets time pass before the check, since a fade that had wrongly begun would not show at once.
    Run.Frames(20);
    EXPECT_GT(Signs()->GetPanelAlpha("attack"), 0.99f) << "within 1.15 of its reach it stays";
    StandAt(Attack->Point.X - 400);
    ASSERT_TRUE(Run.RunUntil([this] { return Signs()->GetPanelAlpha("attack") <= 0.f; }, 40));
}

TEST_F(DreamSignsInLevelTest, EveryPanelPlaneIsOneTheSignsActorListsSoItIsDrawn)
{
    const auto Listed = [this](const UStaticMeshComponent* Plane)
    {
        for (const auto& C : Signs()->GetComponents())
        {
            // Compares addresses: the very component the panel holds must be in the list, not one
            // that merely looks like it.
            if (C.Get() == Plane)
            {
                return true;
            }
        }
        return false;
    };
    for (const FDreamSignPanel& Panel : Signs()->GetPanels())
    {
        for (const UStaticMeshComponent* Plane :
             {Panel.MainPlane.Get(), Panel.BackPlane.Get(), Panel.GlowPlane.Get()})
        {
            ASSERT_NE(Plane, nullptr) << *Panel.Id;
            // Being registered and being listed are checked apart, since a plane could pass one
            // and fail the other.
            EXPECT_TRUE(Plane->IsRegistered()) << *Panel.Id;
            EXPECT_TRUE(Listed(Plane)) << *Panel.Id << ": the renderer draws only what its actor lists";
        }
    }
}
// Every return a fall can bring, a pit's or a checkpoint's, stands the player clear of the lesson
// panels; a pit's return is on flat ground and shows the pit well inside the view, and no camera seam
// lies between the return, the pit and the landing beyond it, so the camera never jumps at the leap.
TEST_F(DreamSignsInLevelTest, FallsReturnThePlayerInSightOfThePitAndClearOfThePanels)
{
    TActorIterator<AVordelDreamScene> Found(Run.World());
    ASSERT_TRUE(Found);
    AVordelDreamScene* Scene = *Found;
    const FVordelDreamLevel& Level = Scene->GetLevel();
    const double Tile = Level.TilePixels;
    const UCapsuleComponent* Capsule = Player()->GetCapsuleComponent();
    // The figure in level pixels: its half width and height over the feet.
    const double HalfWidth = Capsule->GetScaledCapsuleRadius() / 4.0;
    // Four world units make a level pixel, so a capsule half height of 90 units gives a figure 45
    // pixels tall.
    const double Height = 2.0 * Capsule->GetScaledCapsuleHalfHeight() / 4.0;
    const auto Surface = [&](int32 Column)
    {
        // Scans downwards and returns the top edge of the first solid cell with a free cell above
        // it, in level pixels, or -1 if the column has none. Row 0 is skipped because the test
        // reads the row above.
        for (int32 Row = 1; Row < Level.MapHeight; ++Row)
        {
            if (Level.IsSolidAt(Column, Row) && !Level.IsSolidAt(Column, Row - 1))
            {
                return Row * Tile;
            }
        }
        return -1.0;
    };
    const auto SectionAt = [&](double Px)
    {
        for (const FVordelDreamSection& Section : Level.Sections)
        {
            // The range is half open, so a position on a shared border belongs to the section on
            // its right. A place in no section gets an empty name.
            if (Section.X0 * Tile <= Px && Px < Section.X1 * Tile)
            {
                return Section.Id;
            }
        }
        return FName();
    };
    // No panel over the figure standing there, where the panel bobs (2.6 px either way).
    const auto ExpectClearOfPanels = [&](const FVector2D& Feet)
    {
        for (const FDreamSignPanel& Panel : Signs()->GetPanels())
        {
            // Panel.X and Panel.Y are the panel's centre, while Feet is the bottom middle of the
            // figure. For a panel 61 wide and a half width of 10, the two are clear across from
            // 40.5 pixels on.
            const bool bAcross = std::abs(Panel.X - Feet.X) < Panel.Width / 2.0 + HalfWidth;
            const bool bUpDown = Panel.Y - Panel.Height / 2.0 - 2.6 < Feet.Y &&
                                 Panel.Y + Panel.Height / 2.0 + 2.6 > Feet.Y - Height;
            EXPECT_FALSE(bAcross && bUpDown) << "under the panel " << *Panel.Id;
        }
    };
    // Keeps the loop from passing on a level with too few pits to test.
    ASSERT_GE(Level.Pits.size(), 3u);
    for (const FVordelDreamPit& Pit : Level.Pits)
    {
        SCOPED_TRACE(*Pit.Id);
        // Walking right into the pit and falling through it.
        const FVector In =
            AVordelDreamScene::CellToWorld((Pit.Box.Min.X + Pit.Box.Max.X) / 2, Pit.Box.Min.Y + 24, 0);
        // The extra 90 units lift the capsule's centre so that the feet, not the middle, are 24
        // pixels below the pit's upper edge.
        Player()->PlaceAt(FVector(In.X, 0, In.Z + 90), 1.f);
        const std::string Line = "Dream: " + Pit.Id.ToString() + " repairs the dream";
        // The log may already hold this line, so the wait is for one more than before, not for its
        // mere presence.
        const int32 Before = Log.Count(Line);
        ASSERT_TRUE(Run.RunUntil([&] { return Log.Count(Line) > Before; }, 30));
        const FVector At = Player()->GetActorLocation();
        // Turns the world position back into level pixels. Level Y grows downwards while world Z
        // grows upwards, hence the reversed subtraction: feet 400 units below the origin are at Y
        // 100.
        const FVector2D Feet((At.X - AVordelDreamScene::CellToWorld(0, 0, 0).X) / 4.0,
                             (AVordelDreamScene::CellToWorld(0, 0, 0).Z - (At.Z - 90)) / 4.0);
        EXPECT_NEAR(Feet.X, Pit.Respawn.X, 0.5);
        ExpectClearOfPanels(Pit.Respawn);
        // Flat one column beyond the figure's width either way.
        for (int32 Column = static_cast<int32>((Feet.X - HalfWidth) / Tile) - 1;
             Column <= static_cast<int32>((Feet.X + HalfWidth) / Tile) + 1; ++Column)
        {
            // A column with no ground gives -1 and so fails here too.
            EXPECT_EQ(Surface(Column), Pit.Respawn.Y) << "flat ground at column " << Column;
        }
        // Back before the pit, with room for a run-up, and the pit within the middle half of the view.
        EXPECT_GE(Pit.Box.Min.X - Pit.Respawn.X, 3 * Tile);
        // The camera position is the middle of a view 480 pixels wide. With the camera at 1000 the
        // left edge is 760, and the pit must lie between 880 and 1120.
        const double Left = Scene->GetCameraPx().X - 240;
        EXPECT_GE(Pit.Box.Min.X, Left + 120);
        EXPECT_LE(Pit.Box.Max.X, Left + 480 - 120);
        const FName Section = SectionAt(Pit.Respawn.X);
        double Seam = -1;
        for (double Px = Pit.Respawn.X; Px <= Pit.Box.Max.X + 120 && Seam < 0; Px += 4)
        {
            // Seam stays -1 while the section is the same; the first place in another section, or
            // in none, is kept and ends the loop.
            Seam = SectionAt(Px) == Section ? -1 : Px;
        }
        EXPECT_EQ(Seam, -1) << "a camera seam";
    }
    for (const FVordelDreamCheckpoint& Checkpoint : Level.Checkpoints)
    {
        SCOPED_TRACE(*Checkpoint.Id);
        ExpectClearOfPanels(Checkpoint.Point);
    }
}

// A lesson panel hangs over the ground it teaches about, above the head of a player standing anywhere
// under it and never over another panel the player can have up at the same time, so no panel hides
// the player or the fight; and each is drawn behind the player's plane.
TEST_F(DreamSignsInLevelTest, PanelsHangAboveTheFightAndApartFromEachOther)
{
    TActorIterator<AVordelDreamScene> Found(Run.World());
    ASSERT_TRUE(Found);
    const FVordelDreamLevel& Level = (*Found)->GetLevel();
    const double Tile = Level.TilePixels;
    const double Height = 2.0 * Player()->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() / 4.0;
    // The floors a player can stand on in a column: solid cells with three free cells above them.
    const auto Floors = [&](int32 Column)
    {
        std::vector<double> Out;
        // Unlike Surface above, this gathers every floor in the column, so ledges count as well as
        // the ground. It starts at row 3 because it reads three rows up.
        for (int32 Row = 3; Row < Level.MapHeight; ++Row)
        {
            if (Level.IsSolidAt(Column, Row) && !Level.IsSolidAt(Column, Row - 1) &&
                !Level.IsSolidAt(Column, Row - 2) && !Level.IsSolidAt(Column, Row - 3))
            {
                Out.push_back(Row * Tile);
            }
        }
        return Out;
    };
    const std::vector<FDreamSignPanel>& Panels = Signs()->GetPanels();
    for (const FDreamSignPanel& Panel : Panels)
    {
        // Takes the lowest point of the bob and 4 pixels more. For a floor at 320 and a 45 pixel
        // figure, Bottom may be at most 271, so the panel at rest must end by 264.4.
        const double Bottom = Panel.Y + Panel.Height / 2.0 + 2.6 + 4.0;
        const double Top = Panel.Y - Panel.Height / 2.0 - 2.6;
        // Covers each column the panel's width touches: centre 200, width 61 and 16 pixel tiles
        // give columns 10 to 14.
        for (int32 Column = static_cast<int32>((Panel.X - Panel.Width / 2.0) / Tile);
             Column <= static_cast<int32>((Panel.X + Panel.Width / 2.0) / Tile); ++Column)
        {
            for (const double Floor : Floors(Column))
            {
                // A panel wholly below a floor passes as well, since its top is then not above
                // that floor.
                EXPECT_FALSE(Top < Floor && Bottom > Floor - Height - 4.0)
                    << *Panel.Id << " at body height over the floor " << Floor << " of column " << Column;
            }
        }
        ASSERT_TRUE(Panel.MainPlane.IsValid());
        EXPECT_LT(Panel.MainPlane->GetRelativeLocation().Y, 0.0) << *Panel.Id << " behind the player's plane";
    }
    for (size_t A = 0; A < Panels.size(); ++A)
    {
        // Starting after A takes each pair once and never compares a panel with itself.
        for (size_t B = A + 1; B < Panels.size(); ++B)
        {
            // A panel already up stays until 1.15 of its reach, so the stretched reaches are
            // added. Two radii of 130 could show together at under 299 pixels across and 239.2 up
            // and down.
            const FDreamSignPanel& P = Panels[A];
            const FDreamSignPanel& Q = Panels[B];
            // Both up at once: a place within both reaches (the wider horizontal test is enough).
            const bool bTogether = std::abs(P.X - Q.X) < 1.15 * (P.Radius + Q.Radius) &&
                                   std::abs(P.Y - Q.Y) < 1.15 * (P.Radius + Q.Radius) / 1.25;
            // The 6 pixels up and down exceed 5.2, twice the bob of 2.6, so two panels moving
            // towards each other still don't touch.
            const bool bOverlap = std::abs(P.X - Q.X) < (P.Width + Q.Width) / 2.0 + 4 &&
                                  std::abs(P.Y - Q.Y) < (P.Height + Q.Height) / 2.0 + 6;
            EXPECT_FALSE(bTogether && bOverlap) << *P.Id << " over " << *Q.Id;
        }
    }
}
