// The ending card and the credits: how they read, fade in, scroll and end, on the fixed clock, in whole
// headless games and on recorded element lists.
#include "Game/UI/UIGameFixture.h"

#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Ending/VordelEnding.h"
#include "UI/Screens/VordelUICreditsScreen.h"
#include "UI/Screens/VordelUIDeathScreen.h"
#include "UI/VordelUIDirector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Drives the ending screens inside a real headless game. Tests boot a scene, take the shown screen
// from Screen() and set its age with Age() instead of running frames, because the screens time
// their fades, press guards and endings from OpenedAt.
class UIEndingGameTest : public FVordelUIGameTest
{
protected:
    // The credits world is not a menu scene: its director shows the card as the flow's scene event would.
    void BootCredits()
    {
        Boot("?Scene=Credits");
        ASSERT_EQ(Flow()->GetCurrentScene(), FName("Credits"));
        Director()->OnSceneShown("Credits");
        ASSERT_EQ(Director()->GetActiveScreenName(), FName("Credits"));
    }
    // Makes the shown screen that many seconds old.
    void Age(double Seconds) { Screen()->OpenedAt = FPlatformTime::Seconds() - Seconds; }
};

// The texts of a paint T seconds after the screen opened, at 1920 x 1080, with their tops.
struct FPaintedText
{
    std::string Text;
    double Top = 0.0;
};

// Hands the screen OpenedAt + T as the paint time, so the result depends on T alone and not on how
// long the test has run. The texts come back in the order they were drawn.
std::vector<FPaintedText> PaintTexts(const SVordelUIScreen& Screen, double T)
{
    FSlateWindowElementList List;
    const FVector2D Size(1920, 1080);
    const FGeometry Geometry = FGeometry::MakeRoot(Size);
    FVordelUIPaintContext Context{&List, &Geometry, 0};
    Screen.PaintScreen(Context, Size, Screen.OpenedAt + T);
    std::vector<FPaintedText> Found;
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        if (Element.Type == ESlateDrawElementType::Text)
        {
            Found.push_back({Element.Text, Element.Position.Y});
        }
    }
    return Found;
}

// Matches the whole string, so a text cut short or spaced differently counts as missing.
bool HasText(const std::vector<FPaintedText>& Texts, const std::string& Text)
{
    return std::any_of(Texts.begin(), Texts.end(),
                       [&](const FPaintedText& Each) { return Each.Text == Text; });
}

// Gives the top of the first match. A missing text is recorded as a non-fatal failure and 0.0 is
// returned, since a fatal assertion needs a function that returns void.
double TopOf(const std::vector<FPaintedText>& Texts, const std::string& Text)
{
    for (const FPaintedText& Each : Texts)
    {
        if (Each.Text == Text)
        {
            return Each.Top;
        }
    }
    ADD_FAILURE() << "\"" << Text << "\" was not painted";
    return 0.0;
}
} // namespace

TEST(UICreditsTest, TeamLinesGiveTrimmedNamesAndCommentsAndBlanksNeverShow)
{
    // Neither flow nor director is needed to read lines and build rows, so the list is tested
    // without a game.
    SVordelUICreditsScreen Credits(nullptr, nullptr);
    // The first team line splits at its commas into "Ana Lind", an empty piece, "Bo Sten" and
    // another empty piece; the empty ones are dropped and the rest trimmed. The prefix is found in
    // either case and after leading spaces, and a second team line adds to the names instead of
    // replacing them.
    Credits.ReadLines({"# who made it", "", "  Team:  Ana Lind ,, Bo Sten , ",
                       "  Sounds by the synthesizer  ", "team: Cy", "   "});
    EXPECT_EQ(Credits.TeamNames, (std::vector<std::string>{"Ana Lind", "Bo Sten", "Cy"}));
    EXPECT_EQ(Credits.CreditLines, (std::vector<std::string>{"Sounds by the synthesizer"}));
    std::vector<std::string> Rows;
    for (const FVordelCreditRow& Row : Credits.BuildRows(1920))
    {
        Rows.push_back(Row.Text);
    }
    // Headings are rows of their own: two headings, three names and one line make six rows. The
    // team comes first, although one of its lines stood after the credit line.
    EXPECT_EQ(Rows, (std::vector<std::string>{"A GAME BY", "Ana Lind", "Bo Sten", "Cy", "WITH",
                                              "Sounds by the synthesizer"}));

    // Only comments and a team: the built-in lines, and no heading without a team.
    Credits.ReadLines({"# nothing else", "Team: Ana"});
    // A team line is not a credit line, so a file that holds only a team still falls back to the
    // built-in ones.
    EXPECT_EQ(Credits.CreditLines, SVordelUICreditsScreen::GetBuiltInLines());
    // Reading starts afresh each time: an empty list also clears the "Ana" left by the call
    // before.
    Credits.ReadLines({});
    EXPECT_TRUE(Credits.TeamNames.empty());
    const std::vector<FVordelCreditRow> Plain = Credits.BuildRows(1920);
    // Equal counts prove two things at once: no heading row was added without a team, and no
    // built-in line was wrapped into a second row.
    ASSERT_EQ(Plain.size(), SVordelUICreditsScreen::GetBuiltInLines().size()) << "each built-in line fits";
    EXPECT_EQ(Plain.front().Text, SVordelUICreditsScreen::GetBuiltInLines().front());
}

TEST(UICreditsTest, AWideLineWrapsIntoRows32ApartWith50AfterItsLastPiece)
{
    SVordelUICreditsScreen Credits(nullptr, nullptr);
    std::string Wide;
    for (int32 I = 0; I < 60; ++I)
    {
        // Sixty times seven characters gives a line of 420, far too wide for one row at 1920.
        Wide += "thanks ";
    }
    Credits.ReadLines({Wide, "Short"});
    const std::vector<FVordelCreditRow> Rows = Credits.BuildRows(1920);
    // Two pieces of the wide line and "Short" are the least that shows wrapping. It is fatal
    // because the index size() - 2 further down needs at least two rows.
    ASSERT_GE(Rows.size(), 3u);
    for (size_t I = 0; I + 2 < Rows.size(); ++I)
    {
        EXPECT_EQ(Rows[I].Gap, 32.f) << I;
    }
    EXPECT_EQ(Rows[Rows.size() - 2].Gap, 50.f);
    EXPECT_EQ(Rows.back().Text, "Short");
}

TEST(UICreditsTest, AnOverflowOf460ScrollsFrom2_5sTo12_5sAndTheCardEndsAt36_5s)
{
    SVordelUICreditsScreen Credits(nullptr, nullptr);
    // At 46 units a second, 460 units take 10 s; after the 2.5 s delay the scroll ends at 12.5 s.
    // The hold of 24 s then gives 36.5 s.
    Credits.SetOverflow(460.f);
    EXPECT_FLOAT_EQ(Credits.ScrollSeconds, 12.5f);
    EXPECT_FLOAT_EQ(Credits.ScrollSeconds + Credits.HoldSeconds, 36.5f);
    // At 7.5 s the list has moved for 5 s, and 5 x 46 = 230. The other cases pin both ends:
    // nothing moves up to and including 2.5 s, and the offset stays at 460 however late it gets.
    const struct
    {
        float T;
        float Offset;
    } Cases[] = {{0.f, 0.f}, {2.5f, 0.f}, {7.5f, 230.f}, {12.5f, 460.f}, {30.f, 460.f}};
    for (const auto& Case : Cases)
    {
        EXPECT_FLOAT_EQ(Credits.GetScrollOffset(Case.T, 460.f), Case.Offset) << Case.T;
    }
    // Without overflow ScrollSeconds is 0, not the 2.5 s delay, so a list that fits is held for 24
    // s from its opening.
    Credits.SetOverflow(0.f);
    EXPECT_EQ(Credits.ScrollSeconds, 0.f);
    EXPECT_EQ(Credits.GetScrollOffset(10.f, 0.f), 0.f);
}

TEST(UICreditsTest, APaintedListHoldsStillThenScrollsAndARowThatFitsStaysPut)
{
    SVordelUICreditsScreen Credits(nullptr, nullptr);
    std::vector<std::string> Lines;
    for (int32 I = 0; I < 40; ++I)
    {
        // Forty rows are more than the view holds, which the scroll needs. The numbers make each
        // text unique, so TopOf() can follow a single row.
        Lines.push_back("Line " + std::to_string(I));
    }
    Credits.ReadLines(Lines);
    // Both 1.0 s and 2.0 s lie inside the 2.5 s delay, so the first row must have the same top in
    // both paints.
    const double Still = TopOf(PaintTexts(Credits, 2.0), "Line 0");
    EXPECT_GT(Credits.ScrollSeconds, Credits.ScrollDelay);
    EXPECT_DOUBLE_EQ(TopOf(PaintTexts(Credits, 1.0), "Line 0"), Still);
    // 2 s of scrolling at 46 units a second.
    EXPECT_NEAR(TopOf(PaintTexts(Credits, 4.5), "Line 5"), TopOf(PaintTexts(Credits, 2.0), "Line 5") - 92.0,
                0.01);
    // Past the scroll's end the last row rests at the bottom of the view.
    const double End = TopOf(PaintTexts(Credits, Credits.ScrollSeconds + 5.0), "Line 39");
    // ScrollSeconds is the moment the scroll ends, delay included, so 5 s and 9 s later are both
    // past it and the row may not drift between them.
    EXPECT_DOUBLE_EQ(TopOf(PaintTexts(Credits, Credits.ScrollSeconds + 9.0), "Line 39"), End);

    // The same screen is used again on purpose: a short list must bring ScrollSeconds back to 0
    // and leave nothing of the long list's scroll.
    Credits.ReadLines({"Only line"});
    const double Fits = TopOf(PaintTexts(Credits, 3.0), "Only line");
    EXPECT_EQ(Credits.ScrollSeconds, 0.f);
    EXPECT_DOUBLE_EQ(TopOf(PaintTexts(Credits, 20.0), "Only line"), Fits);
}

TEST(UICreditsTest, TheFooterAndThanksFadeInAfterTheHeading)
{
    SVordelUICreditsScreen Credits(nullptr, nullptr);
    // Each time falls between the start of one fade and the next. The checks see only whether a
    // text was recorded, so a text whose fade has not begun must be left out of the list, not
    // drawn fully transparent.
    const struct
    {
        double T;
        bool bHeading, bThanks, bFooter;
    } Cases[] = {{0.0, false, false, false},
                 {0.5, true, false, false},
                 {1.45, true, true, false},
                 {2.5, true, true, true}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.T);
        const std::vector<FPaintedText> Texts = PaintTexts(Credits, Case.T);
        EXPECT_EQ(HasText(Texts, "VORDEL"), Case.bHeading);
        EXPECT_EQ(HasText(Texts, "THANK YOU FOR PLAYING"), Case.bThanks);
        EXPECT_EQ(HasText(Texts, "ENTER  /  A   RETURN TO TITLE"), Case.bFooter);
    }
    // Without a flow the card paints but a press never ends it.
    Credits.OpenedAt -= 30.0;
    // At 30 s the card is far past the 1.5 s guard on a press, so the missing flow is what keeps
    // bEnded false here, not the card's age.
    Credits.ActivateSelection();
    Credits.RefreshItems();
    EXPECT_FALSE(Credits.bEnded);
}

TEST_F(UIEndingGameTest, ThePressOnTheCreditsCountsOnlyAfter1_5sAndOnlyOnce)
{
    BootCredits();
    auto* Credits = static_cast<SVordelUICreditsScreen*>(Screen());
    // One second is inside the 1.5 s guard: the press must neither mark the card as ended nor
    // start a transition.
    Age(1.0);
    Credits->ActivateSelection();
    EXPECT_FALSE(Credits->bEnded);
    EXPECT_FALSE(Flow()->IsTransitioning());

    Age(2.0);
    Credits->ActivateSelection();
    EXPECT_TRUE(Credits->bEnded);
    EXPECT_TRUE(Flow()->IsTransitioning());
    EXPECT_EQ(Flow()->GetPendingScene(), FName("Ending"));
    // Going back is a second way to leave. Once bEnded is set it must not disturb the transition
    // already under way, so the pending scene stays the same.
    Credits->GoBack();
    EXPECT_EQ(Flow()->GetPendingScene(), FName("Ending"));
}

TEST_F(UIEndingGameTest, CreditsThatFitEnd24sAfterOpeningByThemselves)
{
    BootCredits();
    auto* Credits = static_cast<SVordelUICreditsScreen*>(Screen());
    // The 24 s hold for this case only if nothing scrolls; a longer list would add its
    // ScrollSeconds to the end time.
    ASSERT_EQ(Credits->ScrollSeconds, 0.f);
    // One frame from 23.9 s stays short of 24 s, and one frame from 24.0 s passes it. No key is
    // pressed, so the running frames alone must end the card.
    Age(23.9);
    Run.Frames(1);
    EXPECT_FALSE(Credits->bEnded);
    Age(24.0);
    Run.Frames(1);
    EXPECT_TRUE(Credits->bEnded);
    // Ending the card only asks for the scene; it is the current one, with its own card shown,
    // after the transition has settled.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Flow()->GetCurrentScene(), FName("Ending"));
    EXPECT_EQ(Director()->GetActiveScreenName(), FName("Victory"));
}

TEST(UIEndingTest, TheStatsLineGivesMinutesTwoDigitSecondsHitsAndTwinkles)
{
    // 125 s is 2 x 60 + 5, so the seconds are padded to "2:05". 3661 s is 61 x 60 + 1 and reads
    // "61:01": minutes run past 59 and no hours are split off.
    const struct
    {
        int32 Seconds, Hits, Twinkles;
        const char* Expected;
    } Cases[] = {{125, 3, 2, "Time 2:05   ·   Hits taken 3   ·   Twinkles 2"},
                 {0, 0, 0, "Time 0:00   ·   Hits taken 0   ·   Twinkles 0"},
                 {3661, 12, 40, "Time 61:01   ·   Hits taken 12   ·   Twinkles 40"}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(SVordelUIDeathScreen::MakeStatsLine(Case.Seconds, Case.Hits, Case.Twinkles), Case.Expected);
    }
}

TEST(UIEndingTest, TheCardFadesInItsWordThenItsRowsAndWithoutOwnersDoesNothing)
{
    // The third argument picks the victory form of this screen, which names its page "Victory";
    // the same class also serves as the death screen.
    SVordelUIDeathScreen Card(nullptr, nullptr, true);
    EXPECT_EQ(Card.GetPageName(), FName("Victory"));
    ASSERT_EQ(Card.Menu.Items.size(), 2u);
    EXPECT_EQ(Card.Menu.Items[0].Label, "Retry boss");
    EXPECT_EQ(Card.Menu.Items[1].Label, "Title");
    EXPECT_TRUE(Card.StatsLine.empty()) << "no director, no numbers";
    // Word, rows and footer start one after the other, and each case lies between two starts, so a
    // changed order or delay shows up in one of them.
    const struct
    {
        double T;
        bool bWord, bRows, bFooter;
    } Cases[] = {{0.2, false, false, false},
                 {0.5, true, false, false},
                 {0.75, true, true, false},
                 {2.0, true, true, true}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.T);
        const std::vector<FPaintedText> Texts = PaintTexts(Card, Case.T);
        EXPECT_EQ(HasText(Texts, "CUT."), Case.bWord);
        EXPECT_EQ(HasText(Texts, "Retry boss"), Case.bRows);
        EXPECT_EQ(
            HasText(Texts, "W S  /  D-PAD   SELECT        ENTER  /  A   CONFIRM        ESC  /  B   BACK"),
            Case.bFooter);
    }
    Card.OpenedAt -= 5.0;
    // Both rows and the way back are tried with no flow and no director: each must return without
    // using the null pointers and leave the page as it was.
    Card.ActivateSelection();
    Card.Menu.Select(1);
    Card.ActivateSelection();
    Card.GoBack();
    EXPECT_EQ(Card.GetPageName(), FName("Victory"));
}

TEST_F(UIEndingGameTest, RetryBossOnTheEndingStartsTheBossSceneAtTakeOne)
{
    Boot("?Scene=Ending");
    ASSERT_EQ(Director()->GetActiveScreenName(), FName("Victory"));
    auto* Card = static_cast<SVordelUIDeathScreen*>(Screen());
    // rfind with position 0 can match only at the start, so this is a prefix test. The last digit
    // of the seconds is left open, as the boot may take a moment.
    EXPECT_EQ(Card->StatsLine.rfind("Time 0:0", 0), 0u) << Card->StatsLine;
    Age(1.0);
    ASSERT_TRUE(Card->Menu.SelectByLabel("Retry boss"));
    Card->ActivateSelection();
    EXPECT_TRUE(Flow()->IsTransitioning());
    EXPECT_EQ(Flow()->GetPendingScene(), FName("Boss"));
    // From the Ending scene the retry is a fresh start of another scene, so the take is 1. A retry
    // within the same scene raises the take by one instead, as the next test shows.
    EXPECT_EQ(Flow()->GetTakeNumber(), 1);
}

TEST_F(UIEndingGameTest, ACardOpenedInAnotherSceneRetriesThatSceneWithTheDirectorsNumbers)
{
    Boot("?Graybox");
    ASSERT_TRUE(Run.RunUntil([this] { return AVordelPlayerCharacter::GetPlayer(Run.World()) != nullptr; }));
    // Three hits and two perfects, interleaved. The totals differ, so a card that swapped the two
    // counters would fail; a Perfect is what the card calls a twinkle.
    for (const EDefenseOutcome Outcome :
         {EDefenseOutcome::Hit, EDefenseOutcome::Perfect, EDefenseOutcome::Hit, EDefenseOutcome::Perfect,
          EDefenseOutcome::Hit})
    {
        Director()->CountOutcome(Outcome);
    }
    // Shows the victory card while the flow stays in the graybox scene, so the first row has to
    // repeat that scene rather than start the boss.
    Director()->ShowDeathScreen(true);
    ASSERT_EQ(Director()->GetActiveScreenName(), FName("Victory"));
    auto* Card = static_cast<SVordelUIDeathScreen*>(Screen());
    // Only the counts are compared. The time at the front depends on how long the wait for the
    // player took.
    EXPECT_NE(Card->StatsLine.find("Hits taken 3   ·   Twinkles 2"), std::string::npos) << Card->StatsLine;
    // Read before the press, because the restart raises it.
    const int32 Take = Flow()->GetTakeNumber();
    Age(1.0);
    Card->ActivateSelection();
    EXPECT_TRUE(Flow()->IsTransitioning());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Flow()->GetTakeNumber(), Take + 1);
}

TEST_F(UIEndingGameTest, TitleOnTheCardGoesToTheTitle)
{
    Boot("?Scene=Ending");
    auto* Card = static_cast<SVordelUIDeathScreen*>(Screen());
    Age(1.0);
    ASSERT_TRUE(Card->Menu.SelectByLabel("Title"));
    Card->ActivateSelection();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Director()->GetActiveScreenName(), FName("Title"));
}

// A whole finished game on the fixed clock: a short fight with hits and a twinkle, the false victory
// and its break, the credits played out, and the card over the credits world.
class UIEndingAfterTheFightTest : public UIEndingGameTest
{
protected:
    std::vector<std::string> ExtraArguments() const override { return {"-VordelEndingNow"}; }
};

TEST_F(UIEndingAfterTheFightTest, TheCardShowsTheFightsTimeAndCountsNotTheCredits)
{
    Boot("?Scene=Boss");
    TActorIterator<AVordelEndingDirector> Ending(Run.World());
    ASSERT_TRUE(Ending);
    AVordelEndingDirector* EndingDirector = *Ending;
    // The ending must still lie ahead, so that the outcomes counted next belong to the fight and
    // are in place when it starts.
    ASSERT_FALSE(EndingDirector->bStarted);
    for (const EDefenseOutcome Outcome :
         {EDefenseOutcome::Hit, EDefenseOutcome::Perfect, EDefenseOutcome::Hit})
    {
        Director()->CountOutcome(Outcome);
    }
    ASSERT_TRUE(Run.RunUntil([&] { return EndingDirector->bStarted; }, 600));
    // Taken as soon as the ending is seen to have started and cut to whole seconds, so 12.9 s
    // counts as 12. This is the time the card must still show after the credits.
    const int32 FightSeconds = static_cast<int32>(Director()->GetWorldSeconds());
    const std::string Expected = SVordelUIDeathScreen::MakeStatsLine(FightSeconds, 2, 1);

    // The credits are a corridor walked to its far end.
    ASSERT_TRUE(Run.RunUntil(
        [this]
        {
            // The player is looked up again at each step, since it can be absent while scenes
            // change, and the move input is given anew each time.
            if (AVordelPlayerCharacter* Walker = Player())
            {
                Walker->SetMoveInput(FVector2D(1, 0));
            }
            return Flow()->GetCurrentScene() == FName("Ending");
        },
        6000));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Director()->GetActiveScreenName(), FName("Victory"));
    // Gives the next check its meaning: the world's clock is now over 10 s past the fight, so a
    // card that read the clock late would show another time.
    EXPECT_GT(Director()->GetWorldSeconds(), FightSeconds + 10.f) << "the credits ran longer than the fight";
    EXPECT_EQ(static_cast<SVordelUIDeathScreen*>(Screen())->StatsLine, Expected);
    EXPECT_TRUE(Log.Has("UI: the ending card reads \"" + Expected + "\""));
}

// The plain card, on the project without its kit pictures.
class UIEndingPlainGameTest : public UIEndingGameTest
{
protected:
    std::vector<std::string> ExtraArguments() const override { return {Plain.Argument()}; }
    // As a member it is built before the test body calls Boot() and lasts until the test is over.
    FPlainLookProject Plain;
};

TEST_F(UIEndingPlainGameTest, AClickOnTheCardsPlainRowAtASmallerWindowPicksThatRow)
{
    Boot("?Scene=Ending");
    auto* Card = static_cast<SVordelUIDeathScreen*>(Screen());
    Age(1.0);
    // The plain look scales its layout by a whole factor: at 1280 x 720 a row is not where 1920 x 1080
    // would put it.
    const FVector2D Size(1280, 720);
    const FGeometry Geometry = FGeometry::MakeRoot(Size);
    FSlateWindowElementList List;
    FVordelUIPaintContext Context{&List, &Geometry, 0};
    // Two seconds after opening, the rows have faded in and are recorded, so the label can be
    // found.
    Card->PaintScreen(Context, Size, Card->OpenedAt + 2.0);
    // Points into List, so List must not be painted again or reset while Row is in use. If the
    // label is drawn more than once, the last one counts.
    const FSlateDrawElement* Row = nullptr;
    for (const FSlateDrawElement& Element : List.GetElements())
    {
        if (Element.Type == ESlateDrawElementType::Text && Element.Text == "Title")
        {
            Row = &Element;
        }
    }
    ASSERT_NE(Row, nullptr);
    // Clicks the middle of the text as painted. The click must both select the row and confirm it,
    // as nothing else in the test activates the choice.
    EXPECT_TRUE(Card->ClickAt(Row->Position + Row->Size * 0.5, Size));
    EXPECT_EQ(Card->Menu.GetSelectedLabel(), "Title");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Director()->GetActiveScreenName(), FName("Title"));
}
