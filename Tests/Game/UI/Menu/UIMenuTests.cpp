// The menu model and the hidden key sequence, without an engine: rows, values and the matcher alone, and
// the settings page of a title screen rebuilt around its cursor.
#include "Flow/VordelFlowSubsystem.h"
#include "UI/Menu/VordelKeySequence.h"
#include "UI/Menu/VordelMenu.h"
#include "UI/Screens/VordelUITitleScreen.h"
#include "UI/VordelUIDirector.h"

#include <gtest/gtest.h>

namespace
{
// A menu whose rows keep their values here, so the test can read what each step stored.
struct FMenuFixture
{
    FMenuFixture()
    {
        Menu.Items.resize(4);
        Menu.Items[0].Label = "Play";
        Menu.Items[0].OnActivate = [this] { ++Activations; };
        Menu.Items[1].Kind = EVordelMenuItemKind::Slider;
        Menu.Items[2].Kind = EVordelMenuItemKind::Toggle;
        Menu.Items[3].Kind = EVordelMenuItemKind::Choice;
        Menu.Items[3].Options = {"One", "Two", "Three"};
        for (int32 I = 1; I < 4; ++I)
        {
            Menu.Items[I].GetValue = [this, I] { return Values[I]; };
            Menu.Items[I].SetValue = [this, I](float V) { Values[I] = V; };
        }
    }
    FVordelMenu Menu;
    float Values[4] = {0.f, 0.f, 0.f, 0.f};
    int32 Activations = 0;
};

// A screen of one action row and one slider row, laid out by hand, that takes input at once.
class SSliderScreen : public SVordelUIScreen
{
public:
    SSliderScreen()
    {
        // A time far in the past, so the wait before a new screen takes input is already over.
        OpenedAt = -100.0;
        Menu.Items.resize(2);
        Menu.Items[1].Kind = EVordelMenuItemKind::Slider;
        Menu.Items[1].GetValue = [this] { return Value; };
        Menu.Items[1].SetValue = [this](float V) { Value = V; };
        // Boxes are left, top, right, bottom, in the order of the rows. The action row gets an
        // empty track so that index 1 is the slider in both lists.
        Menu.ItemRects = {{0, 0, 400, 50}, {0, 50, 400, 100}};
        Menu.SliderTracks = {{}, {200, 60, 300, 90}};
    }
    FName GetPageName() const override { return "Test"; }
    FVordelMenu* GetActiveMenu() override { return &Menu; }
    // Paints nothing, so the boxes set by hand stay as they are.
    void PaintScreen(FVordelUIPaintContext&, FVector2D, double) const override {}
    FVordelMenu Menu;
    float Value = 0.5f;
};

// A plain move leaves the button at its default, which is no key.
FPointerEvent Pointer(double X, double Y, const FKey& Button = FKey())
{
    return {FVector2D(X, Y), FVector2D(1, 1), Button};
}

std::vector<uint8> Codes(std::initializer_list<int> List)
{
    return std::vector<uint8>(List.begin(), List.end());
}
} // namespace

TEST(UIMenuTest, MoveWrapsAtBothEndsAndIgnoresAZeroStep)
{
    FMenuFixture F;
    F.Menu.Move(-1);
    EXPECT_EQ(F.Menu.Selected, 3);
    F.Menu.Move(1);
    EXPECT_EQ(F.Menu.Selected, 0);
    F.Menu.Move(0);
    EXPECT_EQ(F.Menu.Selected, 0);
    // With no rows there is nothing to wrap around, so the selection has to stay at 0.
    FVordelMenu Empty;
    Empty.Move(1);
    EXPECT_EQ(Empty.Selected, 0);
}

TEST(UIMenuTest, AdjustStepsClampsFlipsAndTurns)
{
    struct FCase
    {
        int32 Row;
        float Start;
        int32 Direction;
        float Expected;
    };
    // A slider moves by 0.05 and stops at 0 and 1. A toggle flips whichever way it is pushed. A
    // choice wraps around its three options, and its stored value is rounded first: 1.5 counts as
    // option 2, so one step on gives 0, where cutting it to 1 would give 2.
    const FCase Cases[] = {
        {1, 0.03f, -1, 0.f}, {1, 0.98f, 1, 1.f}, {1, 0.5f, 1, 0.55f}, {2, 0.f, -1, 1.f}, {2, 1.f, 1, 0.f},
        {3, 2.f, 1, 0.f},    {3, 2.f, -1, 1.f},  {3, 1.5f, 1, 0.f},   {3, 0.f, -1, 2.f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "row " << Case.Row << " from " << Case.Start << " by " << Case.Direction);
        // A new menu for each case, so no value is carried over from the one before.
        FMenuFixture F;
        F.Menu.Selected = Case.Row;
        F.Values[Case.Row] = Case.Start;
        F.Menu.Adjust(Case.Direction);
        EXPECT_NEAR(F.Values[Case.Row], Case.Expected, 1e-5f);
    }
}

TEST(UIMenuTest, ActivateRunsActionsFlipsTogglesTurnsChoicesAndLeavesSliders)
{
    FMenuFixture F;
    F.Menu.Activate();
    EXPECT_EQ(F.Activations, 1);
    F.Menu.Selected = 1;
    F.Values[1] = 0.4f;
    F.Menu.Activate();
    // Activating a slider does nothing; its value changes by Adjust or by the mouse.
    EXPECT_FLOAT_EQ(F.Values[1], 0.4f);
    F.Menu.Selected = 2;
    F.Menu.Activate();
    EXPECT_FLOAT_EQ(F.Values[2], 1.f);
    F.Menu.Selected = 3;
    F.Values[3] = 2.f;
    F.Menu.Activate();
    EXPECT_FLOAT_EQ(F.Values[3], 0.f);
}

TEST(UIMenuTest, UnboundRowsAndOutOfRangeSelectionsDoNothing)
{
    // These rows have no handlers and no options, so Activate and Adjust must check for them
    // before use.
    FVordelMenu Menu;
    Menu.Items.resize(2);
    Menu.Items[1].Kind = EVordelMenuItemKind::Choice;
    Menu.Activate();
    Menu.Selected = 1;
    Menu.Adjust(1);
    // Selected can be set directly to a row that does not exist, so the methods have to check it
    // themselves. Select(-1) is ignored and not clamped, which leaves the 5 in place.
    Menu.Selected = 5;
    Menu.Activate();
    Menu.Adjust(1);
    Menu.Select(-1);
    EXPECT_EQ(Menu.Selected, 5);
}

TEST(UIMenuTest, HitTestUsesRecordedBoxesOrTheFallbackRows)
{
    FMenuFixture F;
    // Fallback rows of 62 from the origin, with 30 units of slack either side.
    EXPECT_EQ(F.Menu.HitTest(FVector2D(-20, 10)), 0);
    EXPECT_EQ(F.Menu.HitTest(FVector2D(-31, 10)), -1);
    // 62 x 3 + 1 = 187 falls in the fourth row; one row further down, at 249, the rows have ended.
    EXPECT_EQ(F.Menu.HitTest(FVector2D(100, 62 * 3 + 1)), 3);
    EXPECT_EQ(F.Menu.HitTest(FVector2D(100, 62 * 4 + 1)), -1);
    EXPECT_EQ(F.Menu.HitTest(FVector2D(100, -1)), -1);
    // Once boxes are recorded they replace the fallback rows together with their slack, so the x
    // of -20 that hit before now misses.
    F.Menu.ItemRects = {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 20, 10, 30}, {0, 30, 10, 40}};
    EXPECT_EQ(F.Menu.HitTest(FVector2D(5, 15)), 1);
    // Boxes hold points strictly inside them.
    EXPECT_EQ(F.Menu.HitTest(FVector2D(5, 10)), -1);
    EXPECT_EQ(F.Menu.HitTest(FVector2D(-20, 5)), -1);
}

TEST(UIMenuTest, SliderTrackMapsXToTheValue)
{
    FMenuFixture F;
    // One track per row; an empty box marks a row that has none, so row 2 is never on a track.
    F.Menu.SliderTracks.assign(4, FVordelMenuBox());
    F.Menu.SliderTracks[1] = {100, 0, 300, 10};
    EXPECT_TRUE(F.Menu.IsOnSliderTrack(1, 200));
    EXPECT_FALSE(F.Menu.IsOnSliderTrack(1, 400));
    EXPECT_FALSE(F.Menu.IsOnSliderTrack(2, 200));
    // The track runs from 100 to 300, so (150 - 100) / 200 = 0.25. Positions beyond its ends give
    // 0 and 1.
    F.Menu.SetSliderFromX(1, 150);
    EXPECT_FLOAT_EQ(F.Values[1], 0.25f);
    F.Menu.SetSliderFromX(1, 50);
    EXPECT_FLOAT_EQ(F.Values[1], 0.f);
    F.Menu.SetSliderFromX(1, 900);
    EXPECT_FLOAT_EQ(F.Values[1], 1.f);
}

TEST(UIMenuTest, DisplayTextPrefersTheLiveLabel)
{
    FVordelMenuItem Item;
    Item.Label = "Volume";
    EXPECT_EQ(Item.GetDisplayText(), "Volume");
    Item.LabelText = [] { return std::string("Volume 80%"); };
    EXPECT_EQ(Item.GetDisplayText(), "Volume 80%");
}

TEST(UIMenuTest, ASliderClickedOnItsTrackDragsUntilTheNextRelease)
{
    FViewportWidgetHost Host;
    const TSharedPtr<SSliderScreen> Screen = MakeShared<SSliderScreen>();
    Host.AddViewportWidgetContent(Screen, 100);

    // Beside the track the row is only selected.
    EXPECT_TRUE(Host.RouteMouseButtonDown(Pointer(100, 75, EKeys::LeftMouseButton)));
    EXPECT_EQ(Screen->Menu.Selected, 1);
    // -1 means that no slider is being dragged.
    EXPECT_EQ(Screen->DragRow, -1);
    EXPECT_FLOAT_EQ(Screen->Value, 0.5f);

    EXPECT_TRUE(Host.RouteMouseButtonDown(Pointer(225, 75, EKeys::LeftMouseButton)));
    EXPECT_FLOAT_EQ(Screen->Value, 0.25f);
    // Capture keeps moves coming to this screen when the pointer has left it.
    EXPECT_TRUE(Host.HasMouseCapture(Screen));
    // The drag follows the pointer outside the row and the screen.
    EXPECT_TRUE(Host.RouteMouseMove(Pointer(5000, -40)));
    EXPECT_FLOAT_EQ(Screen->Value, 1.f);
    EXPECT_TRUE(Host.RouteMouseButtonUp(Pointer(5000, -40, EKeys::LeftMouseButton)));
    EXPECT_FALSE(Host.HasMouseCapture(Screen));
    EXPECT_EQ(Screen->DragRow, -1);
    // If the drag were still on, this move would set the value to (210 - 200) / 100 = 0.1.
    Host.RouteMouseMove(Pointer(210, 75));
    EXPECT_FLOAT_EQ(Screen->Value, 1.f);
}

TEST(UIMenuTest, TheMouseIsIgnoredByHiddenScreensAndBeforeTheScreenIsReady)
{
    FViewportWidgetHost Host;
    const TSharedPtr<SSliderScreen> Screen = MakeShared<SSliderScreen>();
    Host.AddViewportWidgetContent(Screen, 100);
    // An opening time far in the future keeps the screen from becoming ready during the test.
    Screen->OpenedAt = 1e12;
    // Not ready: a click selects nothing, while hovering is live at once.
    EXPECT_FALSE(Host.RouteMouseButtonDown(Pointer(100, 75, EKeys::LeftMouseButton)));
    EXPECT_EQ(Screen->Menu.Selected, 0);
    Host.RouteMouseMove(Pointer(100, 75));
    EXPECT_EQ(Screen->Menu.Selected, 1);
    // The next move points at the first row, so the selection would change if the hidden screen
    // still took the mouse.
    Screen->SetVisibility(EVisibility::HitTestInvisible);
    Host.RouteMouseMove(Pointer(100, 25));
    EXPECT_EQ(Screen->Menu.Selected, 1);
}

TEST(UIKeySequenceTest, KeysAndTheirGamepadTwinsShareACode)
{
    EXPECT_EQ(VordelKeySequence::CodeOf(EKeys::Up), 0);
    EXPECT_EQ(VordelKeySequence::CodeOf(EKeys::Gamepad_DPad_Up), 0);
    EXPECT_EQ(VordelKeySequence::CodeOf(EKeys::Gamepad_DPad_Right), 3);
    EXPECT_EQ(VordelKeySequence::CodeOf(EKeys::B), 4);
    EXPECT_EQ(VordelKeySequence::CodeOf(EKeys::Gamepad_FaceButton_Bottom), 5);
    // A key that has no place in the sequence still gets a code, so it enters the history and
    // breaks a match.
    EXPECT_EQ(VordelKeySequence::CodeOf(EKeys::SpaceBar), 6);
}

TEST(UIKeySequenceTest, TheMatchIsTheLongestTailThatStartsTheSequence)
{
    struct FCase
    {
        std::vector<uint8> History;
        int32 Expected;
    };
    // The full sequence is the ten codes of the second case, so 10 means it is complete. After a
    // slip the count is the longest run at the end of the history that is also a beginning of the
    // sequence.
    const FCase Cases[] = {
        {Codes({}), 0},
        {Codes({0, 3, 1, 5, 0, 3, 1, 5, 2, 4}), 10},
        {Codes({0, 3, 1, 5, 0, 3, 1, 5, 2}), 9},
        // A wrong key breaks the match...
        {Codes({0, 3, 1, 6}), 0},
        // ...and a key that starts the sequence again counts from there.
        {Codes({0, 3, 1, 0, 3}), 2},
        // The second half of the sequence repeats its first, so a slip at the ninth key keeps five steps.
        {Codes({0, 3, 1, 5, 0, 3, 1, 5, 0}), 5},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message() << "history of " << Case.History.size());
        EXPECT_EQ(VordelKeySequence::MatchLength(Case.History), Case.Expected);
    }
}

TEST(UIMenuTest, SelectByLabelIgnoresCaseAndClampsWhenTheRowIsGone)
{
    FMenuFixture F;
    F.Menu.Items[2].Label = "Art style";
    EXPECT_TRUE(F.Menu.SelectByLabel("ART STYLE"));
    EXPECT_EQ(F.Menu.Selected, 2);
    EXPECT_EQ(F.Menu.GetSelectedLabel(), "Art style");
    EXPECT_DOUBLE_EQ(F.Menu.LastMoveTime, 0.0) << "no time stamp";
    F.Menu.Selected = 9;
    EXPECT_FALSE(F.Menu.SelectByLabel("God mode"));
    // The label was not found, so the answer is false, but a selection past the end is still
    // brought back to the last row.
    EXPECT_EQ(F.Menu.Selected, 3);
    EXPECT_EQ(FVordelMenu().GetSelectedLabel(), "");
}

TEST(UIMenuTest, ARebuildOfTheSettingsPageKeepsTheCursorOnItsRow)
{
    UVordelFlowSubsystem* Flow = NewObject<UVordelFlowSubsystem>();
    SVordelUITitleScreen Title(Flow, nullptr);
    // Refers to the menu inside the screen, so it shows the new rows after each RefreshItems.
    FVordelMenu& Settings = Title.SettingsMenu;
    ASSERT_TRUE(Settings.SelectByLabel("Restart game"));
    // Unlocking the hidden rows puts the cursor on the first of them.
    Flow->SetSecretsUnlocked(true);
    Title.RefreshItems();
    EXPECT_EQ(Settings.GetSelectedLabel(), "Art style");
    ASSERT_TRUE(Settings.SelectByLabel("Restart game"));
    // Noted while the hidden rows are still there, to measure how far the row moves when they go.
    const int32 Unlocked = Settings.Selected;
    // Locking them again keeps "Restart game" under the cursor, three rows higher.
    Flow->SetSecretsUnlocked(false);
    Title.RefreshItems();
    EXPECT_EQ(Settings.GetSelectedLabel(), "Restart game");
    EXPECT_EQ(Settings.Selected, Unlocked - 3);
    UObject::FreeObject(Flow);
}
