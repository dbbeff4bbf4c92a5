// The contract after a death: its phases on the fixed clock, the clauses it signs and strikes, its
// plain look on every page that takes input, and the roads out of it in whole headless games.
#include "Game/UI/UIGameFixture.h"

#include "Audio/VordelAudio.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Input/InputSystem.h"
#include "Kit/VordelUIKit.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/VordelUIContract.h"
#include "UI/VordelUIDirector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace
{
using EPhase = EVordelContractPhase;

// A contract on its own, stepped at 60 frames a second; without a director it says the built-in lines.
class UIContractTest : public ::testing::Test
{
protected:
    // The clause flags are shared by every contract in the process. Tests strike and sign them, so
    // they go back to the first two signed and the third not, or the next test would start from
    // another maximum.
    void TearDown() override { VordelContract::ClauseFlags() = {true, true, false}; }
    void Open(bool bFirstDeath, bool bRefusal = false)
    {
        Contract = std::make_unique<SVordelUIContractScreen>(bFirstDeath, bRefusal, nullptr, nullptr);
    }
    // The time is turned into a whole number of frames by rounding: 0.78 s is 46.8 and runs 47
    // frames, 0.36 s is 21.6 and runs 22. Times in the tests are therefore exact only to a frame.
    void Step(float Seconds)
    {
        for (int32 Frame = 0; Frame < FMath::RoundToInt(Seconds * 60.f); ++Frame)
        {
            Contract->Update(1.f / 60.f);
        }
    }
    // Steps until the phase is reached, at most a minute.
    bool StepUntil(EPhase Phase)
    {
        // The phase is looked at before each update, so stepping stops on the very frame the phase
        // begins and not one later. Tests that read a value as it stands at the start of a phase
        // depend on this.
        for (int32 Frame = 0; Frame < 3600 && Contract->GetPhase() != Phase; ++Frame)
        {
            Contract->Update(1.f / 60.f);
        }
        return Contract->GetPhase() == Phase;
    }
    void OpenTermsAfterLaterDeath()
    {
        Open(false);
        ASSERT_TRUE(StepUntil(EPhase::Terms));
        // Half a second outlasts the 0.45 s input lock that starts with the terms, so the caller's
        // first move is heard.
        Step(0.5f);
    }

    std::unique_ptr<SVordelUIContractScreen> Contract;
};

TEST_F(UIContractTest, TheFirstDeathFallsThenSpeaksTwiceThenOpensTheTerms)
{
    Open(true);
    // The fall lasts 0.8 s. These 47 frames end at about 0.783 s, still inside it, and the 3
    // frames further down bring the total to 50, about 0.833 s, just past it.
    Step(0.78f);
    EXPECT_EQ(Contract->GetPhase(), EPhase::Fall);
    EXPECT_GT(Contract->Fade, 0.9f);
    // A press during the fall must do nothing; the phase is checked again right after it.
    Contract->ActivateSelection();
    EXPECT_EQ(Contract->GetPhase(), EPhase::Fall);
    Step(0.05f);
    ASSERT_EQ(Contract->GetPhase(), EPhase::Intro);
    EXPECT_EQ(Contract->GetItemLabel(), "");
    // The first line waits 0.9 s into the intro. About 0.03 s of that has passed already, so 0.85
    // s more stops just short of it and the next 0.1 s goes over.
    Step(0.85f);
    EXPECT_FALSE(Contract->Line.bActive);
    Step(0.1f);
    ASSERT_TRUE(Contract->Line.bActive);
    EXPECT_EQ(Contract->Line.Text, "Again? You always did stop too early.");
    EXPECT_TRUE(Contract->Line.bLarge);
    Step(0.5f);
    // Thirty frames at 30 letters a second type about fifteen letters; the tolerance takes up the
    // rounding to frames.
    EXPECT_NEAR(Contract->Line.Typed, 15, 1);
    // Past the input lock, a first press finishes the typing, a second skips the hold.
    EXPECT_TRUE(Contract->AdvanceLine());
    EXPECT_TRUE(Contract->Line.bTyped);
    // The line is fully typed by now, so this press replaces it with the second one. It goes
    // through ActivateSelection where the press before used AdvanceLine, so both ways of moving a
    // line on are covered.
    Contract->ActivateSelection();
    EXPECT_EQ(Contract->Line.Text, "Come. Let us review our contract.");
    ASSERT_TRUE(StepUntil(EPhase::Terms));
    EXPECT_EQ(Contract->GetItemLabel(), "Renew contract");
    // The lock can be compared with its full value only because StepUntil stopped on the frame
    // that opened the terms. One more update would have begun to run it down.
    EXPECT_FLOAT_EQ(Contract->InputLock, 0.45f);
}

TEST_F(UIContractTest, ALaterDeathSaysTheShortLineAndOpensTheTermsSoon)
{
    Open(false);
    // A later death has the same 0.8 s fall, but its line is there as soon as the fall ends,
    // without the intro's wait.
    Step(0.85f);
    ASSERT_EQ(Contract->GetPhase(), EPhase::Repeat);
    EXPECT_EQ(Contract->Line.Text, "The contract, then.");
    EXPECT_FALSE(Contract->Line.bLarge);
    // In all 51 + 21 = 72 frames have run, 1.2 s since the death, so the terms opened at most that
    // long after it and their 0.45 s lock is still on.
    Step(0.35f);
    EXPECT_EQ(Contract->GetPhase(), EPhase::Terms);
    // Input within the lock after the terms open is ignored.
    Contract->MoveSelection(0, -1);
    EXPECT_EQ(Contract->Selection, SVordelUIContractScreen::RenewItem);
}

TEST_F(UIContractTest, TheTermsNavigateBetweenClausesAndButtons)
{
    OpenTermsAfterLaterDeath();
    // Up from the buttons enters the clauses from below, so the first stop is the third clause and
    // not the first.
    Contract->MoveSelection(0, -1);
    EXPECT_EQ(Contract->GetItemLabel(), "Clause III");
    Contract->MoveSelection(0, -1);
    EXPECT_EQ(Contract->GetItemLabel(), "Clause II");
    Contract->MoveSelection(0, 1);
    Contract->MoveSelection(0, 1);
    EXPECT_EQ(Contract->GetItemLabel(), "Renew contract");
    // The two buttons lie side by side: a sideways move goes between them, and up from either one
    // leads to Clause III.
    Contract->MoveSelection(1, 0);
    EXPECT_EQ(Contract->GetItemLabel(), "Quit");
    Contract->MoveSelection(0, -1);
    EXPECT_EQ(Contract->GetItemLabel(), "Clause III");
    Contract->MoveSelection(0, 1);
    // Going back on the terms only puts the cursor on Quit. A second press leaves it there and
    // opens nothing, so backing out can't abandon the contract without a deliberate choice.
    Contract->GoBack();
    EXPECT_EQ(Contract->GetItemLabel(), "Quit");
    Contract->GoBack();
    EXPECT_EQ(Contract->GetPhase(), EPhase::Terms);
    EXPECT_EQ(Contract->GetItemLabel(), "Quit");
}

TEST_F(UIContractTest, ChoosingAClauseStrikesOrSignsItAndTheMaximumFollows)
{
    struct FCase
    {
        int32 Clause;
        bool bSignedAfter;
        float Multiplier;
        const char* Line;
    };
    // The cases run in order on the same flags, so each multiplier includes the ones before it.
    // Striking the second clause adds 0.15, striking the first adds 0.2 and makes 1.35, signing
    // the third changes nothing, and signing the second again takes its 0.15 off and leaves 1.2.
    // Reordering the rows would change the expected numbers.
    const FCase Cases[] = {
        {1, false, 1.15f, "Struck out. More of you, and your dash spares you nothing."},
        {0, false, 1.35f, "Struck out. More of you, and every wound stays."},
        {2, true, 1.35f, "Signed again. The term holds."},
        {1, true, 1.2f, "Signed again. The term holds."},
    };
    OpenTermsAfterLaterDeath();
    for (const FCase& Case : Cases)
    {
        Contract->Selection = Case.Clause;
        // On a clause row a sideways move toggles the clause. The whole-game test below does the
        // same with ActivateSelection.
        Contract->MoveSelection(-1, 0);
        EXPECT_EQ(VordelContract::ClauseFlag(Case.Clause), Case.bSignedAfter) << Case.Clause;
        EXPECT_FLOAT_EQ(VordelContract::MaxHealthMultiplier(), Case.Multiplier) << Case.Clause;
        EXPECT_EQ(Contract->Line.Text, Case.Line);
        EXPECT_FLOAT_EQ(Contract->ClauseFlash[Case.Clause], 1.f);
    }
    // The flash starts at 1 with the toggle and must have run out completely within half a second,
    // while the page stays open for more changes.
    Step(0.5f);
    EXPECT_EQ(Contract->ClauseFlash[1], 0.f);
    EXPECT_EQ(Contract->GetPhase(), EPhase::Terms);
}

TEST_F(UIContractTest, RenewingBloomsToWhiteAndWaitsWithoutADirector)
{
    OpenTermsAfterLaterDeath();
    // The cursor opened on Renew contract and hasn't been moved, so this press renews.
    Contract->ActivateSelection();
    ASSERT_EQ(Contract->GetPhase(), EPhase::Renew);
    EXPECT_EQ(Contract->Line.Text, "Then rise. The debt walks with you.");
    // The steps are 22, 52 and 27 frames, and each one ends a little after the next phase has
    // begun.
    Step(0.36f);
    EXPECT_EQ(Contract->GetPhase(), EPhase::Bloom);
    Step(0.86f);
    EXPECT_EQ(Contract->GetPhase(), EPhase::White);
    // Once the screen is white the choice is made, and a further press must not disturb the phase.
    Contract->ActivateSelection();
    EXPECT_EQ(Contract->GetPhase(), EPhase::White);
    Step(0.45f);
    // With no director there is nobody to retry the scene, so the contract rests in this phase. In
    // a whole game the flow's transition takes over instead.
    EXPECT_EQ(Contract->GetPhase(), EPhase::Wait);
}

TEST_F(UIContractTest, QuitAsksOnceMoreAndStayOrAbandonAnswers)
{
    OpenTermsAfterLaterDeath();
    Contract->Selection = SVordelUIContractScreen::QuitItem;
    Contract->ActivateSelection();
    ASSERT_EQ(Contract->GetPhase(), EPhase::Warn);
    EXPECT_TRUE(Contract->Line.bWarning);
    // The warning opens on the harmless answer, so pressing the same button twice can't abandon
    // the contract.
    EXPECT_EQ(Contract->GetItemLabel(), "Stay");
    Step(0.35f);
    // Going back from the warning counts as staying: the terms return and the warning line is
    // taken away.
    Contract->GoBack();
    EXPECT_EQ(Contract->GetPhase(), EPhase::Terms);
    EXPECT_FALSE(Contract->Line.bActive);

    Step(0.2f);
    // The cursor was left on Quit when the terms came back, so this press opens the warning a
    // second time.
    Contract->ActivateSelection();
    Step(0.35f);
    Contract->MoveSelection(1, 0);
    EXPECT_EQ(Contract->GetItemLabel(), "Abandon");
    Contract->ActivateSelection();
    ASSERT_EQ(Contract->GetPhase(), EPhase::Abandon);
    EXPECT_EQ(Contract->Line.Text, "You abandoned our contract.");
    Step(1.f);
    EXPECT_GT(Contract->Wither, 0.6f);
}

TEST_F(UIContractTest, TheRefusalSpeaksAfterItsFadeAndFadesOut)
{
    // Both flags are set, and the refusal wins: the screen starts in its own phase, with no fall
    // and no terms.
    Open(true, true);
    EXPECT_EQ(Contract->GetPhase(), EPhase::Refuse);
    Step(0.4f);
    // The fade comes first, and 24 frames in not one letter may have been typed.
    EXPECT_EQ(Contract->Line.Typed, 0);
    ASSERT_TRUE(StepUntil(EPhase::RefuseOut));
    EXPECT_EQ(Contract->Line.Text, "You broke our contract. You're gone.");
    // The wait is measured from the first frame of the fade-out, because StepUntil stopped there.
    Step(0.6f);
    EXPECT_FLOAT_EQ(Contract->Fade, 0.f);
}

TEST(UIContractLayout, TheTermsRowsStackFromTheirDescriptionLines)
{
    const FVordelTermsLayout Layout = SVordelUIContractScreen::LayOutTerms({2, 1, 2});
    // A row takes 27 units plus 8 for each line of its description. Two lines take 43, so the
    // second clause starts at 80 + 43 = 123; one line takes 35, which puts the third at 158; two
    // more lines put the first locked row at 201.
    EXPECT_EQ(Layout.ClauseY, (std::array<int32, 3>{80, 123, 158}));
    EXPECT_EQ(Layout.LockedY, (std::array<int32, 2>{201, 214}));
    EXPECT_EQ(Layout.Top, 214);
    EXPECT_EQ(Layout.HintY, 271) << "under the frame's foot at 264, past the reference's 270";
    EXPECT_EQ(Layout.Keep, (FVordelKitRegion{45, 2, 435, 281}));
}

// At every window a player might use, the contract takes the largest whole scale at which the terms
// page, from the small lotus over its title down to its key-hint row, stays on the screen with a margin.
TEST(UIContractLayout, TheTermsPageAndItsHintStayOnScreenAtEveryWindowSize)
{
    struct FCase
    {
        FVector2D Pixels;
        std::array<int32, 3> Lines;
        int32 Scale;
    };
    // The shipped clauses wrap to 2, 1 and 2 lines; the last rows are longer texts that need more room.
    const FCase Cases[] = {
        {{1280, 720}, {2, 1, 2}, 2},  {{1920, 1080}, {2, 1, 2}, 3}, {{2560, 1440}, {2, 1, 2}, 4},
        {{1366, 768}, {2, 1, 2}, 2},  {{1024, 768}, {2, 1, 2}, 2},  {{1920, 800}, {2, 1, 2}, 2},
        {{3840, 2160}, {2, 1, 2}, 7}, {{800, 600}, {2, 1, 2}, 1},   {{1920, 1080}, {3, 3, 3}, 2},
        {{1280, 720}, {3, 3, 3}, 1},
    };
    constexpr int32 Margin = SVordelUIContractScreen::TermsMargin;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Pixels.X << "x" << Case.Pixels.Y << " with " << Case.Lines[0]
                                        << Case.Lines[1] << Case.Lines[2] << " lines");
        const FVordelTermsLayout Layout = SVordelUIContractScreen::LayOutTerms(Case.Lines);
        FSlateWindowElementList List;
        const FGeometry Geometry = FGeometry::MakeRoot(Case.Pixels);
        FVordelUIPaintContext Context{&List, &Geometry, 0};
        FVordelKitPainter P;
        // The painter works out its scale and offsets from the window, the 480 by 270 reference,
        // the region to keep and the margin. Nothing is painted, since only those numbers are
        // tested.
        VordelUIKit::BeginPaintKeeping(P, Context, nullptr, Geometry, 480, 270, Layout.Keep, Margin);
        EXPECT_EQ(P.Scale, Case.Scale);
        // There is no smaller whole scale to fall back on, so at 1 the page isn't held to the
        // margins.
        if (P.Scale == 1)
        {
            continue;
        }
        // The frame's top ornaments at 60 and the lotus over them; the hint's foot; the arrows.
        EXPECT_GE(P.CanvasOffsetY + 2, Margin);
        EXPECT_LE(P.CanvasOffsetY + Layout.HintBottom, P.CanvasHeight - Margin);
        EXPECT_GE(P.CanvasOffsetX + 45, Margin);
        EXPECT_LE(P.CanvasOffsetX + 435, P.CanvasWidth - Margin);
        // The whole reference still fits, so the lotus and the lines before the page stay whole too.
        EXPECT_GE(P.CanvasOffsetY, 0);
        EXPECT_GE(P.CanvasOffsetX, 0);
        // The rest shows that the scale is the largest that works. At 3840 by 2160 the answer is
        // 7, a canvas of 548 by 308. Scale 8 would give exactly 480 by 270, where a hint starting
        // at row 271 is already off the screen. At 1280 by 720, scale 3 fails sooner, as 426 is
        // narrower than the reference.
        const int32 Larger = P.Scale + 1;
        const int32 Height = static_cast<int32>(Case.Pixels.Y) / Larger;
        const int32 Width = static_cast<int32>(Case.Pixels.X) / Larger;
        EXPECT_TRUE((Height - 270) / 2 + Layout.HintBottom > Height - Margin || Width < 480 || Height < 270)
            << "one scale larger would not have held the page";
    }
}

// Paints the contract once at a fixed size and time and returns its texts in the order they were
// painted, leaving out every other kind of element. Some tests compare the whole list, so that
// order matters to them.
std::vector<std::string> PaintedTexts(const SVordelUIContractScreen& Contract)
{
    FSlateWindowElementList List;
    const FVector2D Size(1280, 720);
    const FGeometry Geometry = FGeometry::MakeRoot(Size);
    FVordelUIPaintContext Context{&List, &Geometry, 0};
    Contract.PaintScreen(Context, Size, 0.0);
    std::vector<std::string> Texts;
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        if (Element.Type == ESlateDrawElementType::Text)
        {
            Texts.push_back(Element.Text);
        }
    }
    return Texts;
}

// The roads out of a contract in a whole game: the scene retried, or the title and the refusal after it.
class UIContractGameTest : public FVordelUIGameTest
{
protected:
    void TearDown() override
    {
        FVordelUIGameTest::TearDown();
        // The flags outlive the game that changed them. They are set after the base teardown, so
        // these are the values the next test finds.
        VordelContract::ClauseFlags() = {true, true, false};
    }
    // Looked up afresh on each call and null when there is no director or no open contract. Tests
    // read null as the contract having closed, so a pointer kept across frames would not do.
    SVordelUIContractScreen* Contract() const { return Director() ? Director()->GetContract() : nullptr; }
    AVordelPlayerCharacter* Player() const { return Director() ? Director()->GetPlayer() : nullptr; }
    // Dies in the gray box of record 1 and waits for the contract's terms.
    void DieIntoTheTerms()
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title", Plain.Argument()});
        ASSERT_TRUE(Settle());
        Flow()->PlaySlot(0);
        ASSERT_TRUE(Settle());
        Flow()->StartScene("Graybox");
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
        Run.Frames(2);
        Player()->Health->TakeDamage(10000.f, 0.f, true);
        // No frame runs between the blow and this check: the contract must exist as soon as the
        // damage has been dealt.
        ASSERT_NE(Contract(), nullptr);
        Run.Frames(60);
        EXPECT_TRUE(Run.World()->IsPaused());
        // Each pass presses once and then reads the phase, which hurries the spoken lines along
        // and stops when the terms open. If a frame opens them instead of a press, the next press
        // falls inside the input lock and can't choose Renew contract.
        ASSERT_TRUE(Run.RunUntil(
            [this]
            {
                Contract()->ActivateSelection();
                return Contract()->GetPhase() == EPhase::Terms;
            }));
        // Thirty frames are 0.5 s, just longer than the lock of 0.45 s.
        Run.Frames(30);
    }
    // These suites test the plain look: the project without its kit pictures.
    std::vector<std::string> ExtraArguments() const override { return {Plain.Argument()}; }
    // As a member it is made before the game starts and destroyed after TearDown, so the project
    // named on the command line exists for as long as the game runs.
    FPlainLookProject Plain;
};

TEST_F(UIContractGameTest, RenewingRetriesTheSceneWithTheStruckClauseApplied)
{
    DieIntoTheTerms();
    const int32 Take = Flow()->GetTakeNumber();
    // Items 0 to 2 are the clauses, so this strikes the first one, which is worth 0.2 of the
    // maximum.
    Contract()->Selection = 0;
    Contract()->ActivateSelection();
    Run.Frames(30);
    Contract()->Selection = SVordelUIContractScreen::RenewItem;
    Contract()->ActivateSelection();
    // The transition has to be seen starting before Settle is called; otherwise the old scene,
    // still at rest behind the bloom, could pass for the settled new one.
    ASSERT_TRUE(Run.RunUntil([this] { return Flow()->IsTransitioning(); }, 900));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Flow()->GetTakeNumber(), Take + 1);
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr && !Player()->IsHealthDown(); }));
    EXPECT_EQ(Contract(), nullptr);
    EXPECT_FALSE(Run.World()->IsPaused());
    // The retried scene has a new player, and the struck clause must reach it: a base of 100 gives
    // a maximum of 120.
    EXPECT_FLOAT_EQ(Player()->Health->MaxHP, 1.2f * Player()->Health->GetBaseMaxHP());
}

TEST_F(UIContractGameTest, AbandoningReturnsToTheTitleWhereTheRefusalClearsTheDebt)
{
    DieIntoTheTerms();
    Contract()->Selection = SVordelUIContractScreen::QuitItem;
    Contract()->ActivateSelection();
    Run.Frames(30);
    // The warning opens on Stay, so one move to the right is needed to reach Abandon.
    Contract()->MoveSelection(1, 0);
    Contract()->ActivateSelection();
    ASSERT_EQ(Contract()->GetPhase(), EPhase::Abandon);
    ASSERT_TRUE(Run.RunUntil([this] { return Flow()->IsTransitioning(); }, 900));
    // The debt is already marked when the way to the title begins, and it stays marked until the
    // refusal has been shown.
    EXPECT_TRUE(Flow()->bContractPending);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Flow()->GetCurrentScene(), FName("Title"));
    ASSERT_EQ(Contract(), nullptr);

    Director()->OpenContractRefusal();
    ASSERT_NE(Contract(), nullptr);
    EXPECT_EQ(Contract()->GetPhase(), EPhase::Refuse);
    // No input is given here: the refusal speaks, fades out and closes by itself, and only then is
    // the debt cleared and the title the active screen again.
    ASSERT_TRUE(Run.RunUntil([this] { return Contract() == nullptr; }, 900));
    EXPECT_FALSE(Flow()->bContractPending);
    EXPECT_EQ(Director()->GetActiveScreenName(), FName("Title"));
}

TEST_F(UIContractGameTest, ThePlainLookShowsEveryPageThatTakesInput)
{
    using FTexts = std::vector<std::string>;
    // Keeps the rows that begin with the cursor mark. Comparing the result with a list of one row
    // proves both that the right row is marked and that no other is.
    const auto Marked = [](const FTexts& Texts)
    {
        FTexts Found;
        std::copy_if(Texts.begin(), Texts.end(), std::back_inserter(Found),
                     [](const std::string& Text) { return Text.rfind("> ", 0) == 0; });
        return Found;
    };
    DieIntoTheTerms();
    // An empty line takes any spoken words off the page, leaving the rows of the terms to be
    // looked for.
    Contract()->Line = FVordelContractLine();
    FTexts Texts = PaintedTexts(*Contract());
    for (const char* Row :
         {"THE TERMS", "CLAUSE I  GHOST WOUNDS", "CLAUSE II  THE UNTOUCHED STEP",
          "CLAUSE III  THE THORNED STEP", "CLAUSE IV", "CLAUSE V", "MAX HEALTH  100", "QUIT",
          "W S  /  D-PAD   SELECT        ENTER  /  A   CHOOSE        ESC  /  B   QUIT"})
    {
        EXPECT_NE(std::find(Texts.begin(), Texts.end(), Row), Texts.end()) << Row;
    }
    EXPECT_EQ(Marked(Texts), FTexts{"> RENEW CONTRACT <"});
    Contract()->Selection = 1;
    Texts = PaintedTexts(*Contract());
    // A chosen clause has the mark in front only, while a chosen button has one on each side. The
    // button that lost the cursor must be painted without either.
    EXPECT_EQ(Marked(Texts), FTexts{"> CLAUSE II  THE UNTOUCHED STEP"});
    EXPECT_NE(std::find(Texts.begin(), Texts.end(), "RENEW CONTRACT"), Texts.end());

    Contract()->Selection = SVordelUIContractScreen::QuitItem;
    Contract()->ActivateSelection();
    // Finishes the typing, so that the page shows the whole warning and can be compared with the
    // full text.
    Contract()->AdvanceLine();
    // The warning's words come from the dialogue file when it has them.
    ASSERT_FALSE(Contract()->Line.Text.empty());
    EXPECT_EQ(PaintedTexts(*Contract()), (FTexts{Contract()->Line.Text, "> STAY <", "ABANDON"}));
    // The mouse finds no items on the plain look.
    EXPECT_EQ(Contract()->HitTest(FVector2D(640, 400)), -1);
    Run.Frames(30);
    Contract()->MoveSelection(1, 0);
    Contract()->ActivateSelection();
    Contract()->AdvanceLine();
    ASSERT_FALSE(Contract()->Line.Text.empty());
    // The last page offers no choice, so the line is all that may be painted.
    EXPECT_EQ(PaintedTexts(*Contract()), FTexts{Contract()->Line.Text});
}

TEST_F(UIContractGameTest, TheMenuKeysPadAndStickMoveThroughTheTerms)
{
    DieIntoTheTerms();
    struct FCase
    {
        FKey Key;
        const char* Label;
    };
    // The terms open on Renew contract; up climbs the clauses, down comes back to the buttons.
    const FCase Cases[] = {{EKeys::W, "Clause III"},
                           {EKeys::Up, "Clause II"},
                           {EKeys::Gamepad_DPad_Up, "Clause I"},
                           {EKeys::S, "Clause II"},
                           {EKeys::Down, "Clause III"},
                           {EKeys::Gamepad_DPad_Down, "Renew contract"},
                           {EKeys::Gamepad_LeftStick_Up, "Clause III"},
                           {EKeys::Gamepad_LeftStick_Down, "Renew contract"}};
    for (const FCase& Case : Cases)
    {
        Tap(Case.Key);
        EXPECT_EQ(Contract()->GetItemLabel(), Case.Label) << Case.Key.ToString();
    }
}

TEST_F(UIContractGameTest, TheFirstLinesTypeOnTimeInAWholeGame)
{
    // The way into the death is the same as in DieIntoTheTerms, but that helper presses through
    // the lines, which would spoil the timing measured here.
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title", Plain.Argument()});
    ASSERT_TRUE(Settle());
    Flow()->PlaySlot(0);
    ASSERT_TRUE(Settle());
    Flow()->StartScene("Graybox");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
    Run.Frames(2);
    Player()->Health->TakeDamage(10000.f, 0.f, true);
    ASSERT_NE(Contract(), nullptr);
    // The fall takes 0.8 s and the first line starts 0.9 s after it, on the real clock, whatever the
    // world's slow motion and pause.
    int32 Frames = 0;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            ++Frames;
            return Contract()->Line.bActive;
        },
        600));
    // 0.8 + 0.9 = 1.7 s is 102 frames, and the tolerance of 0.1 s allows 6 frames either way.
    EXPECT_NEAR(Frames / 60.f, 1.7f, 0.1f);
    // A copy is needed, because the wait below compares it with the contract's own text until that
    // changes.
    const std::string First = Contract()->Line.Text;
    Run.Frames(30);
    EXPECT_NEAR(Contract()->Line.Typed, 15, 2) << "30 letters a second";
    // Nothing is pressed from here on, so the second line and the terms must come by themselves.
    ASSERT_TRUE(Run.RunUntil([this, &First] { return Contract()->Line.Text != First; }, 600));
    ASSERT_TRUE(Run.RunUntil([this] { return Contract()->GetPhase() == EPhase::Terms; }, 600));
}
} // namespace

namespace
{
// Kept apart from the suite above because that one runs without the kit's pictures, and this test
// is about having them loaded.
class UIContractReadyTest : public FVordelUIGameTest
{
};

// Decoded on the first death, the contract's pictures and music stalled its first frame and stayed in
// memory from then on, a step in the run's memory at a time no preload covered.
TEST_F(UIContractReadyTest, ThePicturesAndSoundsAreReadyBeforeTheFirstDeath)
{
    Boot("?Graybox");
    FVordelUIKit& Kit = Flow()->GetKit();
    ASSERT_TRUE(Kit.bReady);
    for (const char* Picture : {"contract/icons", "contract/lotus", "contract/lotus_white"})
    {
        const FVordelKitPicture* Found = VordelUIKit::FindTexture(Kit, Picture);
        // It isn't enough that the picture is known by name; its texture must be there too.
        EXPECT_TRUE(Found && Found->Texture.IsValid()) << Picture;
    }
    UVordelAudio* Audio = UVordelAudio::Get(Run.World());
    ASSERT_TRUE(Audio);
    for (const char* Sound : {"/Game/VordelDemo/Audio/Music/music_death_screen_loop",
                              "/Game/VordelDemo/Audio/UI/ui_contract_open", "/Game/VordelDemo/Audio/UI/ui_contract_line"})
    {
        // The map of loaded sounds is read directly and nothing is played, so the check can't load
        // what it is looking for. Find gives null for a missing entry, and an entry can itself
        // hold no sound, so both are tested.
        const TObjectPtr<USoundBase>* Loaded = Audio->LoadedSounds.Find(Sound);
        EXPECT_TRUE(Loaded && Loaded->Get()) << Sound;
    }
}
} // namespace
