// The title, intro, save records and pause screens: what their rows and entries do in whole headless
// games, and how they lay themselves out, with and without the UI kit, on recorded element lists.
#include "Game/UI/UIGameFixture.h"

#include "Core/Paths.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Input/InputSystem.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/Menu/VordelKeyBindings.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIPauseScreen.h"
#include "UI/Screens/VordelUISaveSlotsScreen.h"
#include "UI/Screens/VordelUITitleScreen.h"
#include "UI/VordelUIContract.h"
#include "UI/VordelUIDirector.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <functional>

namespace
{
// Adds a way to confirm a row by its label and boots each game in the plain look. Confirm() goes
// through the menu and ActivateSelection(), not through keys, so the tests don't depend on how
// many steps away a row lies.
class UIScreensGameTest : public FVordelUIGameTest
{
protected:
    // Selects the row of that label on the active page and confirms it, past the input guard.
    void Confirm(const std::string& Label)
    {
        // Waits out the time in which a newly opened page ignores input; without it the activation
        // could be swallowed. A fatal failure below ends only this helper, and the calling test
        // goes on.
        Run.Frames(30);
        FVordelMenu* Menu = Screen()->GetActiveMenu();
        ASSERT_NE(Menu, nullptr);
        ASSERT_TRUE(Menu->SelectByLabel(Label)) << Label;
        Screen()->ActivateSelection();
        Run.Frames(1);
    }
    // These suites test the plain look: the project without its kit pictures.
    std::vector<std::string> ExtraArguments() const override { return {Plain.Argument()}; }
    // Built before the test body runs, so its argument is ready when Boot() needs it.
    FPlainLookProject Plain;
};

std::vector<std::string> Texts(const FSlateWindowElementList& List)
{
    std::vector<std::string> Found;
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        if (Element.Type == ESlateDrawElementType::Text)
        {
            Found.push_back(Element.Text);
        }
    }
    return Found;
}

// Paints a screen into an element list at a widget size, as the viewport would.
void Paint(const SVordelUIScreen& Screen, FSlateWindowElementList& List, FVector2D Size)
{
    // Emptied first, so one list can serve many paints without keeping texts from the page before.
    List.Reset();
    const FGeometry Geometry = FGeometry::MakeRoot(Size);
    FVordelUIPaintContext Context{&List, &Geometry, 0};
    // Records the size along with the paint, because the screen is painted directly here and hit
    // tests need the size that was last drawn.
    Screen.LastPaintSize = Size;
    // Paints at the present clock time. A test that wants a page past its entry therefore moves
    // OpenedAt back before calling this.
    Screen.PaintScreen(Context, Size, FPlatformTime::Seconds());
}

struct FPaintedBox
{
    std::string Text;
    FVector2D Min;
    FVector2D Max;
};

// The texts and the thin bars (the slider tracks and their fills) of an element list.
void Collect(const FSlateWindowElementList& List, std::vector<FPaintedBox>& Texts,
             std::vector<FPaintedBox>& Bars)
{
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        // Position is the top left corner, so adding the size gives the far corner. A box counts
        // as a bar only if it is at most 3 high and at least 8 wide, which leaves out panels and
        // small marks.
        const FPaintedBox Box{Element.Text, Element.Position, Element.Position + Element.Size};
        if (Element.Type == ESlateDrawElementType::Text)
        {
            Texts.push_back(Box);
        }
        else if (Element.Type == ESlateDrawElementType::Box && Element.Size.Y <= 3 && Element.Size.X >= 8)
        {
            Bars.push_back(Box);
        }
    }
}

// A text's box holds the font's whole line, its leading below the letters included: boxes that touch
// by up to two pixels show no overlap.
bool Overlap(const FPaintedBox& A, const FPaintedBox& B)
{
    constexpr double Touch = 2.0;
    // The shared length must exceed 2 on both axes. Lines spanning y 0 to 20 and 18 to 38 share
    // exactly 2 and pass; from 17 they share 3 and overlap, provided they also meet in x.
    return std::min(A.Max.X, B.Max.X) - std::max(A.Min.X, B.Min.X) > Touch &&
           std::min(A.Max.Y, B.Max.Y) - std::max(A.Min.Y, B.Min.Y) > Touch;
}

// Every text clear of every other text (a shadow and its text excepted) and of every bar.
void ExpectNothingOverlaps(const FSlateWindowElementList& List)
{
    std::vector<FPaintedBox> Texts;
    std::vector<FPaintedBox> Bars;
    Collect(List, Texts, Bars);
    // A page that drew no text would pass every check below, so it fails here instead.
    ASSERT_FALSE(Texts.empty());
    for (size_t I = 0; I < Texts.size(); ++I)
    {
        for (size_t J = I + 1; J < Texts.size(); ++J)
        {
            // Pairs with equal words are skipped, which lets a shadow lie under its text. It also
            // means that two separate rows with the same words are not compared.
            EXPECT_FALSE(Texts[I].Text != Texts[J].Text && Overlap(Texts[I], Texts[J]))
                << "\"" << Texts[I].Text << "\" and \"" << Texts[J].Text << "\"";
        }
        for (const FPaintedBox& Bar : Bars)
        {
            EXPECT_FALSE(Overlap(Texts[I], Bar)) << "\"" << Texts[I].Text << "\" and a slider track";
        }
    }
}
// A project whose Content/UI/kit is the fixture kit with its serif page, so the kit reports ready.
class FKitProject
{
public:
    FKitProject()
    {
        const std::filesystem::path Fixture = FixtureDir("kit");
        const std::filesystem::path Kit = std::filesystem::path(Folder.Path) / "Content" / "UI" / "kit";
        std::filesystem::create_directories(Kit);
        std::filesystem::copy(Fixture, Kit, std::filesystem::copy_options::recursive);
        // An opaque white picture of 176 x 66 pixels with four bytes each, so a row is 176 x 4 =
        // 704 bytes long. It stands in the folder before the project directory points there.
        std::vector<uint8> Ink(176 * 66 * 4, 255);
        stbi_write_png((Kit / "fonts" / "serif_white.png").string().c_str(), 176, 66, 4, Ink.data(), 176 * 4);
        FPaths::SetProjectDir(Folder.Path + "/");
    }
    // The project directory is global, so it is put back for later tests. This body runs before
    // Folder is destroyed, so the path never names a folder already gone.
    ~FKitProject() { FPaths::SetProjectDir(""); }

private:
    FTempFolder Folder;
};
} // namespace

TEST(UISaveSlotsTest, HitTestFindsCardsBackAndNothingBetween)
{
    // At 1920 x 1080 the cards are 1060 wide from x 430, the first from y 199.8, each 166 high, 20 apart.
    struct FCase
    {
        double X, Y;
        int32 Expected;
    };
    // Cards start every 166 + 20 = 186 units: the first covers y 199.8 to 365.8, the second begins
    // at 385.8. So 375.8 falls in the gap and 386.8 is just inside the second. The corners at 430,
    // 199.8 and 1490, 365.8 belong to the card; 429 is outside. Entry 3 is the way back, whose
    // right edge lies between 1119 and 1120.
    const FCase Cases[] = {
        {960, 282.8, 0},  {430, 199.8, 0},   {1490, 365.8, 0}, {429, 282.8, -1},
        {960, 375.8, -1}, {960, 386.8, 1},   {960, 731.8, 2},  {960, 793.8, 3},
        {1119, 822, 3},   {1120, 793.8, -1}, {960, 824.8, -1}, {960, 100.0, -1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message() << Case.X << ", " << Case.Y);
        EXPECT_EQ(SVordelUISaveSlotsScreen::HitTest(FVector2D(Case.X, Case.Y), FVector2D(1920, 1080)),
                  Case.Expected);
    }
}

TEST(UISaveSlotsTest, SceneWordsFollowTheFurthestScene)
{
    // Scene names are matched whatever their case: the lower case "tutorial" finds the lesson.
    EXPECT_EQ(SVordelUISaveSlotsScreen::GetSceneTitle("tutorial"), "THE LESSON");
    EXPECT_EQ(SVordelUISaveSlotsScreen::GetSceneTitle("Boss"), "THE DRUMEL");
    EXPECT_EQ(SVordelUISaveSlotsScreen::GetSceneTitle("Dream"), "PROLOGUE");
    EXPECT_EQ(SVordelUISaveSlotsScreen::GetSceneDescription("Intro"), "The curtain has not risen.");
}

TEST_F(UIScreensGameTest, TheRecordsScreenRefusesAnEmptyRecordAndPlaysAKeptOne)
{
    Boot("?Scene=SaveSlots");
    auto* Slots = static_cast<SVordelUISaveSlotsScreen*>(Screen());
    ASSERT_EQ(Director()->GetActiveScreenName(), FName("SaveSlots"));
    // The test needs one kept record and one empty one; both are checked first, so that a refusal
    // further down is known to come from the empty record.
    ASSERT_NE(Flow()->GetSlot(0), nullptr) << "the first run seeds the sample record";
    ASSERT_EQ(Flow()->GetSlot(1), nullptr);
    Run.Frames(30);

    // A click on the second card, through the widget's own units, selects it and is refused.
    const FVector2D Size = Slots->LastPaintSize;
    // Position and click use the size of the game's own last paint, so the point lies on the card
    // as it was drawn. The index counts from 0 and the label from 1, so item 1 reads "SLOT 2".
    EXPECT_TRUE(Slots->ClickAt(Slots->GetItemPosition(1, Size), Size));
    EXPECT_EQ(Slots->Selected, 1);
    EXPECT_EQ(Slots->GetItemLabel(), "SLOT 2 SEALED");
    Run.Frames(1);
    EXPECT_FALSE(Flow()->IsTransitioning());
    // -1 means that no record is in play; the refused card must not become the current slot even
    // though it stays selected.
    EXPECT_EQ(Flow()->GetCurrentSlot(), -1);
    EXPECT_EQ(Director()->GetActiveScreenName(), FName("SaveSlots"));

    // One step up, from card 1 to card 0. The kept record's label has no "SEALED", and activating
    // it sets the slot as well as starting the transition.
    Slots->MoveSelection(0, -1);
    EXPECT_EQ(Slots->GetItemLabel(), "SLOT 1");
    Slots->ActivateSelection();
    EXPECT_TRUE(Flow()->IsTransitioning());
    EXPECT_EQ(Flow()->GetCurrentSlot(), 0);
}

TEST_F(UIScreensGameTest, ContinuePlaysRecordOneUnlessAContractIsOwed)
{
    Boot("?Scene=Title");
    ASSERT_EQ(Director()->GetActiveScreenName(), FName("Title"));
    // Set directly on the flow, in place of whatever would leave a contract owed in play.
    Flow()->bContractPending = true;
    Confirm("Continue — Miravo IV: The Drumel");
    // The owed contract's refusal comes first and plays nothing.
    ASSERT_NE(Director()->GetContract(), nullptr);
    // One press may not be enough to get through the contract, so it is activated at each step
    // until the director has none. The pointer is fetched anew each time because a press can end
    // the contract.
    ASSERT_TRUE(Run.RunUntil(
        [this]
        {
            if (Director()->GetContract())
            {
                Director()->GetContract()->ActivateSelection();
            }
            return Director()->GetContract() == nullptr;
        },
        1200));
    // Finishing the contract clears the debt but doesn't carry on with the first press: Continue
    // has to be confirmed again.
    EXPECT_FALSE(Flow()->bContractPending);
    EXPECT_FALSE(Flow()->IsTransitioning());
    EXPECT_EQ(Flow()->GetCurrentSlot(), -1);

    Confirm("Continue — Miravo IV: The Drumel");
    EXPECT_TRUE(Flow()->IsTransitioning());
    // The second press takes record one, index 0, and its scene is the Intro.
    EXPECT_EQ(Flow()->GetCurrentSlot(), 0);
    EXPECT_EQ(Flow()->GetPendingScene(), FName("Intro"));
}

// Confirming the empty new game starts nothing, but the press is answered: the refusal's jolt of the
// menu, a few kit pixels either way that die out within 0.3 s.
TEST_F(UIScreensGameTest, TheEmptyNewGameRefusesWithAJoltAndStartsNothing)
{
    Boot("?Scene=Title");
    auto* Title = static_cast<SVordelUITitleScreen*>(Screen());
    Confirm("New Game — Empty");
    EXPECT_GT(Title->RefusedAt, 0.0);
    EXPECT_FALSE(Flow()->IsTransitioning());
    EXPECT_EQ(Flow()->GetCurrentSlot(), -1);
    int32 Widest = 0;
    // Samples the 0.3 s at 120 steps a second, about 36 values. The absolute value is taken
    // because the jolt goes both ways.
    for (double Age = 0.0; Age < 0.3; Age += 1.0 / 120)
    {
        Widest = std::max(Widest, std::abs(SVordelUITitleScreen::RefusalShake(Age)));
    }
    // The lower bound makes sure the jolt can be seen, the upper one that the menu doesn't leap.
    EXPECT_GE(Widest, 2);
    EXPECT_LE(Widest, 3);
    // Outside its time the shake must be exactly 0, or the menu would rest off its place. That
    // covers ages before the refusal and 0.3 itself, where it has already ended.
    for (const double Age : {-1000.0, -0.01, 0.3, 5.0})
    {
        EXPECT_EQ(SVordelUITitleScreen::RefusalShake(Age), 0) << Age;
    }
}

TEST_F(UIScreensGameTest, ThePauseScreenResumesAsksBeforeARestartAndRestartsTheScene)
{
    Boot("?Graybox");
    ASSERT_TRUE(Run.RunUntil([this] { return AVordelPlayerCharacter::GetPlayer(Run.World()) != nullptr; }));
    Run.Frames(2);
    Tap(EKeys::Escape);
    ASSERT_EQ(Director()->GetActiveScreenName(), FName("Pause"));
    EXPECT_EQ(Director()->GetSelectedItemLabel(), "Resume");
    Confirm("Resume");
    // Resuming must both take the screen away and let the world run; either alone would leave the
    // game stuck or hidden.
    EXPECT_EQ(Director()->GetScreen(), nullptr);
    EXPECT_FALSE(Run.World()->IsPaused());

    Tap(EKeys::Escape);
    Confirm("Restart game");
    EXPECT_EQ(Director()->GetActiveScreenName(), FName("Confirm"));
    // Cancel is selected first, so a second press of the same button does not restart the game by
    // accident.
    EXPECT_EQ(Director()->GetSelectedItemLabel(), "Cancel");
    Screen()->GoBack();
    EXPECT_EQ(Director()->GetActiveScreenName(), FName("Pause"));
    EXPECT_FALSE(Flow()->IsTransitioning());

    // Unlike the game's restart, the scene's restart asks nothing and starts its transition at
    // once.
    Confirm("Restart scene");
    EXPECT_TRUE(Flow()->IsTransitioning());
    ASSERT_TRUE(Settle());
    // The first run was take 1, so the repeated scene is take 2. It must also come back unpaused,
    // though it was asked for from the pause.
    EXPECT_EQ(Flow()->GetTakeNumber(), 2);
    EXPECT_FALSE(Run.World()->IsPaused());
}

TEST_F(UIScreensGameTest, KeysNoMenuRowTakesStayAwayFromThePawnBehindThePause)
{
    Boot("?Graybox");
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
    Run.Frames(30);
    // Pressed and not released, so the guard is still held when the pause opens.
    FInputSystem::Get().InjectKey(EKeys::F, true);
    Run.Frames(2);
    // Without this, the later check that the guard was let go would pass even if F had never
    // raised it.
    ASSERT_TRUE(Player()->Combat->IsGuardHeld());
    Tap(EKeys::Escape);
    ASSERT_EQ(Director()->GetActiveScreenName(), FName("Pause"));
    EXPECT_FALSE(Player()->Combat->IsGuardHeld()) << "a key held into the pause lets go";
    FInputSystem::Get().InjectKey(EKeys::F, false);
    // Dash is the key to try because no menu row uses it, so it could slip past the menu to the
    // pawn.
    Tap(EKeys::LeftShift);
    Run.Frames(5);
    EXPECT_FALSE(Player()->IsDashing()) << "no dash starts behind the menu";

    Confirm("Resume");
    ASSERT_EQ(Director()->GetScreen(), nullptr);
    // Gives a press kept from the pause the frames it would need to come through before the dash
    // is checked.
    Run.Frames(2);
    EXPECT_FALSE(Player()->IsDashing()) << "nor as play resumes";
    Tap(EKeys::LeftShift);
    // The same key does dash in play, which shows that the two checks above failed to see a dash
    // because of the menu and not because the key does nothing.
    EXPECT_TRUE(Player()->IsDashing()) << "the pawn has its keys back";
}

TEST_F(UIScreensGameTest, EveryPlainPageThatTakesInputKeepsItsTextsApart)
{
    Boot("?Scene=Title");
    ASSERT_EQ(Director()->GetActiveScreenName(), FName("Title"));
    // The longest key names on the longest labels, and the longest button name beside a key.
    UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(Run.World());
    Bindings->ApplyRebind(2, EKeys::ThumbMouseButton2);
    Bindings->ApplyRebind(3, EKeys::RightMouseButton);
    // Two bindings go to action 7, one gamepad button and one mouse button, so that its row shows
    // both names side by side.
    Bindings->ApplyRebind(7, EKeys::Gamepad_RightThumbstick);
    Bindings->ApplyRebind(7, EKeys::MiddleMouseButton);
    Flow()->SetSecretsUnlocked(true);
    auto* Title = static_cast<SVordelUITitleScreen*>(Screen());
    // The unlocked secrets and new key names reach the title's rows through this refresh.
    Title->RefreshItems();
    // Pause and records are made here and painted directly; the director never shows them, so the
    // title stays the game's active screen.
    SVordelUIPauseScreen Pause(Flow(), Director());
    SVordelUISaveSlotsScreen Records(Flow(), Director());
    for (SVordelUIScreen* Each : {static_cast<SVordelUIScreen*>(Title), static_cast<SVordelUIScreen*>(&Pause),
                                  static_cast<SVordelUIScreen*>(&Records)})
    {
        // Ten seconds puts each screen past its entry, so the texts are checked at rest and not
        // halfway through a fade or slide.
        Each->OpenedAt -= 10.0;
    }
    Records.SelectionTime -= 10.0;
    struct FPage
    {
        SVordelUIScreen* Screen;
        std::function<void()> Open;
    };
    const FPage Pages[] = {
        {Title, [] {}},
        {Title, [Title] { Title->OpenSettings(); }},
        {Title, [Title] { Title->OpenBindings(); }},
        {Title, [Title] { Title->AskRestart(); }},
        {&Pause, [] {}},
        {&Records, [] {}},
    };
    FSlateWindowElementList List;
    for (const FVector2D Size : {FVector2D(1280, 720), FVector2D(1920, 1080), FVector2D(1366, 768)})
    {
        for (const FPage& Page : Pages)
        {
            // Four of the pages share one title screen, so the pages opened before are closed
            // first; otherwise an older one could still be the active page.
            Title->bSettingsOpen = Title->bBindingsOpen = Title->bConfirmOpen = false;
            Page.Open();
            // Opening a page starts its own change, so it too is moved into the past before
            // painting.
            Title->PageChangeTime -= 10.0;
            FVordelMenu* Menu = Page.Screen->GetActiveMenu();
            // The records screen has no menu. Its entries are the cards from 0 up to and including
            // BackEntry, hence the + 1.
            const int32 Rows =
                Menu ? static_cast<int32>(Menu->Items.size()) : SVordelUISaveSlotsScreen::BackEntry + 1;
            // Each row is selected in turn because the selection can change what is drawn, and a
            // clash may show on one row only.
            for (int32 Row = 0; Row < Rows; ++Row)
            {
                SCOPED_TRACE(::testing::Message() << Size.X << "x" << Size.Y << " "
                                                  << Page.Screen->GetPageName().ToString() << " row " << Row);
                if (Menu)
                {
                    Menu->Selected = Row;
                }
                else
                {
                    Records.Selected = Row;
                }
                Paint(*Page.Screen, List, Size);
                ExpectNothingOverlaps(List);
            }
        }
    }
}

TEST(UIScreensPaintTest, TheSampleRecordIsHeadedMiravoVIWhateverItsFieldsSay)
{
    UVordelFlowSubsystem* Flow = NewObject<UVordelFlowSubsystem>();
    // The sample is created with the flow as its outer object, and its fields say other things
    // than the card must show. bPreexisting is what marks it as the sample.
    UVordelFlowSlotSave* Sample = NewObject<UVordelFlowSlotSave>(Flow);
    Sample->RecordName = "MIRAVO IV";
    Sample->FurthestScene = "Tutorial";
    Sample->bPreexisting = true;
    // 24077 s is 6 x 3600 + 41 x 60 + 17, or 06:41:17. The ten seconds taken from OpenedAt below
    // make it the expected 06:41:27.
    Sample->PlaySeconds = 24077.f;
    // The two null slots are what the "EMPTY RECORD" text comes from.
    Flow->Slots = {Sample, nullptr, nullptr};
    SVordelUISaveSlotsScreen Screen(Flow, nullptr);
    // Past the cards' entry; the sample record's clock has run on for those ten seconds.
    Screen.OpenedAt -= 10.0;
    Screen.SelectionTime -= 10.0;
    FSlateWindowElementList List;
    Paint(Screen, List, FVector2D(1280, 720));
    const std::vector<std::string> Drawn = Texts(List);
    for (const char* Expected : {"MIRAVO VI  ·  THE DRUMEL", "Mid-fight. The blade is already drawn.",
                                 "06:41:27", "EMPTY RECORD", "CONTINUE"})
    {
        EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), Expected), Drawn.end()) << Expected;
    }
    UObject::FreeObject(Flow);
}

TEST(UIScreensPaintTest, RowsAnswerTheMouseWhereTheyArePaintedInBothLooks)
{
    struct FCase
    {
        bool bKit;
        FVector2D Size;
        size_t Rows;
    };
    // The kit look has one row more than the plain one. Each look is tried at two sizes, since a
    // position right at one size can be off at another.
    const FCase Cases[] = {
        {true, {1920, 1080}, 6}, {true, {1366, 768}, 6}, {false, {1280, 720}, 5}, {false, {1920, 1080}, 5}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << (Case.bKit ? "kit " : "plain ") << Case.Size.X << "x" << Case.Size.Y);
        // Held by pointer so that the kit project exists only in the kit cases. It is gone at the
        // end of each turn, which resets the project directory before the next case.
        std::unique_ptr<FKitProject> Project = Case.bKit ? std::make_unique<FKitProject>() : nullptr;
        const FPlainLookProject Plain;
        if (!Case.bKit)
        {
            Plain.Use();
        }
        UVordelFlowSubsystem* Flow = NewObject<UVordelFlowSubsystem>();
        SVordelUITitleScreen Title(Flow, nullptr);
        ASSERT_EQ(Title.MainMenu.Items.size(), Case.Rows) << "Controls only with the kit";
        FSlateWindowElementList List;
        Paint(Title, List, Case.Size);
        // The kit look stores its row rectangles while painting, so the paint has to come before
        // the hover. In the plain look the list stays empty and positions don't come from it.
        EXPECT_EQ(Title.MainMenu.ItemRects.size(), Case.bKit ? Case.Rows : 0u);
        for (int32 Row = 0; Row < static_cast<int32>(Case.Rows); ++Row)
        {
            const FVector2D At = Title.GetItemPosition(Row, Case.Size);
            // A position outside the window could never be reached by a mouse, even if hovering
            // there happened to select the row.
            EXPECT_TRUE(At.X > 0 && At.X < Case.Size.X && At.Y > 0 && At.Y < Case.Size.Y) << Row;
            // Goes from row to position and back through the hit test, so the two must agree on
            // the layout for each row.
            Title.HoverAt(At, Case.Size);
            EXPECT_EQ(Title.MainMenu.Selected, Row);
        }
        UObject::FreeObject(Flow);
    }
}
