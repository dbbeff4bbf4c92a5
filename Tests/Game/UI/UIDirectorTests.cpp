// The UI director in whole headless games: the screens it shows, its input and the death it handles.
#include "Game/UI/UIGameFixture.h"

#include "Audio/VordelAudio.h"
#include "Framework/Assets.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Input/InputSystem.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelAssemble.h"
#include "UI/Screens/VordelUIScreen.h"
#include "UI/VordelUIContract.h"
#include "UI/VordelUIDirector.h"

#include <gtest/gtest.h>

namespace
{

// Boots the whole game headless, pushes it with flow calls, injected keys and pointer places, and
// reads the outcome from the UI director. Boot returns once the first scene has faded in, but the
// pawn can come later, so the tests that need play also wait for Player(). An injected key or
// pointer place is followed by a frame before its effect is read, and Tap holds such frames of its
// own. The input system is one object shared by the whole process, which the base fixture resets
// after each test.
class UIDirectorTest : public FVordelUIGameTest
{
protected:
    // Gives -1 both with no screen up and with a screen that has no menu, so a comparison with a
    // row number fails plainly instead of crashing. The director itself must exist, so call it
    // only after Boot.
    int32 Selected() const
    {
        const FVordelMenu* Menu =
            Director()->GetScreen() ? Director()->GetScreen()->GetActiveMenu() : nullptr;
        return Menu ? Menu->Selected : -1;
    }
    // These suites test the plain look: the project without its kit pictures.
    std::vector<std::string> ExtraArguments() const override { return {Plain.Argument()}; }
    FPlainLookProject Plain;
};
} // namespace

TEST_F(UIDirectorTest, EachMenuSceneShowsItsScreenAndPlayShowsNone)
{
    struct FCase
    {
        const char* Scene;
        const char* Page;
    };
    // Scene and page names are listed apart because they can differ: the Ending scene shows the
    // page called Victory.
    const FCase Cases[] = {
        {"Title", "Title"}, {"SaveSlots", "SaveSlots"}, {"Intro", "Intro"}, {"Ending", "Victory"}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Scene);
        Boot(std::string("?Scene=") + Case.Scene);
        ASSERT_NE(Director(), nullptr);
        EXPECT_EQ(Director()->GetActiveScreenName(), FName(Case.Page));
        EXPECT_TRUE(Director()->IsMenuMode());
        Run.Stop();
    }
    Boot("?Graybox");
    // Boot waits only for the transition and the fade, neither of which says that the pawn exists
    // yet.
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
    Run.Frames(1);
    EXPECT_EQ(Director()->GetActiveScreenName(), FName());
    EXPECT_FALSE(Director()->IsMenuMode());
    EXPECT_TRUE(Director()->IsHudVisible());
}

TEST_F(UIDirectorTest, TheSceneShownEventReplacesTheScreen)
{
    // The credits show no screen of the director's, so the Victory page found further down must
    // have come from the scene change and not from the boot.
    Boot("?Scene=Credits");
    EXPECT_EQ(Director()->GetActiveScreenName(), FName());
    Flow()->StartScene("Ending");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Director()->GetActiveScreenName(), FName("Victory"));
    EXPECT_TRUE(Director()->IsHudHidden());
    EXPECT_EQ(Director()->FindItemByName("title"), 1);
}

TEST_F(UIDirectorTest, UIInputIsSetUpOnceWithBothContexts)
{
    Boot("?Scene=Title");
    AVordelUIDirector* D = Director();
    ASSERT_TRUE(D->IsInputReady());
    // The address is kept so that the check 30 frames later tells one lasting context from a new
    // one made under the same name.
    const UInputMappingContext* Global = D->GlobalContext.Get();
    Run.Frames(30);
    EXPECT_EQ(D->GlobalContext.Get(), Global);
    EXPECT_EQ(Global->GetName(), "IMC_VordelUI_Global");
    EXPECT_EQ(D->MenuContext->GetName(), "IMC_VordelUI_Menu");
    // Enhanced Input keeps its mapping contexts per local player, so the lookup goes through the
    // controller's local player and not the controller itself.
    UEnhancedInputLocalPlayerSubsystem* Input =
        ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(
            Run.World()->GetFirstPlayerController()->GetLocalPlayer());
    EXPECT_TRUE(Input->HasMappingContext(Global));
    EXPECT_TRUE(Input->HasMappingContext(D->MenuContext.Get()));
    // A settings change rebuilds the menu keys in place rather than binding anything again.
    const size_t Mappings = D->MenuContext->GetMappings().size();
    // Sent twice with no setting changed: a rebuild that appended without clearing the old keys
    // first would show as a larger count.
    Flow()->OnSettingsChanged.Broadcast();
    Flow()->OnSettingsChanged.Broadcast();
    EXPECT_EQ(D->MenuContext->GetMappings().size(), Mappings);
}

TEST_F(UIDirectorTest, TheMenuKeysSettingChoosesWhichKeysMove)
{
    struct FCase
    {
        int32 Setting;
        const FKey* Key;
        bool bMoves;
    };
    // Setting 2 gives the move to S and takes it from Down, setting 1 does the reverse. The pad's
    // direction is tried under 2, where the Down arrow is dead, to show that it does not share the
    // arrow's fate.
    const FCase Cases[] = {
        {2, &EKeys::Down, false},
        {2, &EKeys::S, true},
        {1, &EKeys::S, false},
        {1, &EKeys::Down, true},
        {2, &EKeys::Gamepad_DPad_Down, true},
    };
    Boot("?Scene=Title");
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message() << Case.Key->ToString() << " with setting " << Case.Setting);
        Flow()->SetMenuKeys(Case.Setting);
        // The new setting gets a frame to reach the key mappings before the key goes down.
        Run.Frames(1);
        const int32 Before = Selected();
        Tap(*Case.Key);
        // All cases share one boot and the selection carries over between them, so a move is
        // judged against the row just before the tap and not against a fixed row.
        EXPECT_EQ(Selected() != Before, Case.bMoves);
    }
}

TEST_F(UIDirectorTest, AHeldDirectionRepeatsOnTheFixedClock)
{
    Boot("?Scene=Title");
    AVordelUIDirector* D = Director();
    FInputSystem::Get().InjectKey(EKeys::Down, true);
    std::vector<double> MoveTimes;
    double PressedAt = -1.0;
    int32 Last = Selected();
    // 45 frames are 0.75 s, room for the press and for the repeats that come 23, 30 and 37 frames
    // after it.
    for (int32 Frame = 0; Frame < 45; ++Frame)
    {
        Run.Frames(1);
        if (Selected() != Last)
        {
            Last = Selected();
            // The time is the menu's own record of the move, so the figures below don't depend on
            // when this loop notices it.
            const double Moved = D->GetScreen()->GetActiveMenu()->LastMoveTime;
            // The first move sets the zero point, so MoveTimes[0] is 0 and the later entries are
            // seconds since the press.
            PressedAt = PressedAt < 0.0 ? Moved : PressedAt;
            MoveTimes.push_back(Moved - PressedAt);
        }
    }
    FInputSystem::Get().InjectKey(EKeys::Down, false);
    Run.Frames(1);
    const int32 Released = Selected();
    // Half a second is longer than the 0.38 s before a first repeat, so a direction still taken as
    // held would move the row again.
    Run.Frames(30);
    EXPECT_EQ(Selected(), Released);
    // At 60 frames a second: the press, the first frame at or after 0.38 s, then every 0.11 s or the
    // frame after it.
    ASSERT_GE(MoveTimes.size(), 4u);
    // Each wait runs from the frame of the last move, not from an ideal grid. 0.38 s is 22.8
    // frames, so 23; 23/60 + 0.11 is 29.6, so 30; 30/60 + 0.11 is 36.6, so 37. Counted from the
    // press, the third would be due at 0.38 + 0.22 = 0.60 s, which is frame 36.
    EXPECT_NEAR(MoveTimes[1], 23.0 / 60, 1e-6);
    EXPECT_NEAR(MoveTimes[2], 30.0 / 60, 1e-6);
    EXPECT_NEAR(MoveTimes[3], 37.0 / 60, 1e-6);
}

TEST_F(UIDirectorTest, ItemQueriesNameScreenPointsAndAnswerNothingWithoutAScreen)
{
    Boot("?Graybox");
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
    // A marker value: a query that answers false must leave the caller's point as it was, which
    // the comparison after the two calls proves.
    FVector2D Point(-1, -1);
    EXPECT_FALSE(Director()->GetItemScreenPosition(0, Point));
    EXPECT_FALSE(Director()->GetItemPointAt(0, 0.5f, Point));
    EXPECT_EQ(Point, FVector2D(-1, -1));
    EXPECT_EQ(Director()->FindItemByName("Resume"), -1);

    Tap(EKeys::Escape);
    Run.Frames(2);
    const TSharedPtr<SVordelUIScreen> Pause = Director()->GetScreen();
    ASSERT_NE(Pause, nullptr);
    EXPECT_EQ(Director()->FindItemByName("resume"), 0);
    ASSERT_TRUE(Director()->GetItemScreenPosition(1, Point));
    // Item positions are in the screen's local units for a given paint size, so the geometry of
    // the same paint must turn them into window places.
    EXPECT_EQ(Point, Pause->LastGeometry.LocalToAbsolute(Pause->GetItemPosition(1, Pause->LastPaintSize)));
    // The point across a row lies on that row: a click there selects it.
    ASSERT_TRUE(Director()->GetItemPointAt(1, 0.5f, Point));
    // The pointer goes to the corner first so that the next place counts as a movement. One that
    // merely rests on a row selects nothing.
    FInputSystem::Get().InjectCursorPosition(FVector2D(0, 0));
    Run.Frames(1);
    FInputSystem::Get().InjectCursorPosition(Point);
    Run.Frames(1);
    EXPECT_EQ(Selected(), 1);
}

TEST_F(UIDirectorTest, TheMouseHoversAndClicksTheRows)
{
    Boot("?Scene=Title");
    Run.Frames(30);
    const TSharedPtr<SVordelUIScreen> Title = Director()->GetScreen();
    FInputSystem& Input = FInputSystem::Get();
    // A pointer resting over the window as it opens has not moved: it selects nothing.
    const int32 Before = Selected();
    Input.InjectCursorPosition(Title->GetItemPosition(2, Title->LastPaintSize));
    Run.Frames(1);
    EXPECT_EQ(Selected(), Before);
    Input.InjectCursorPosition(Title->GetItemPosition(1, Title->LastPaintSize));
    Run.Frames(1);
    EXPECT_EQ(Selected(), 1);
    // Under the in-game UI check real mouse input does nothing.
    GVordelUITestMouseLock = true;
    Input.InjectCursorPosition(Title->GetItemPosition(2, Title->LastPaintSize));
    Run.Frames(1);
    // The lock is a global that outlives this test, so it is lifted straight after the one frame
    // that needs it, before anything is checked.
    GVordelUITestMouseLock = false;
    EXPECT_EQ(Selected(), 1);
    // The title's fourth row opens its settings page.
    Input.InjectCursorPosition(Title->GetItemPosition(3, Title->LastPaintSize));
    Run.Frames(1);
    EXPECT_EQ(Selected(), 3);
    // The click is a key like any other and acts on the row that the pointer's last move selected,
    // hence the check of row 3 before it.
    Tap(EKeys::LeftMouseButton);
    EXPECT_EQ(Director()->GetScreen()->GetPageName(), FName("Settings"));
}

TEST_F(UIDirectorTest, ThePauseOpensOnResumeUntilThePointerLeavesTheMiddleWherePlayParkedIt)
{
    Boot("?Graybox");
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
    FInputSystem& Input = FInputSystem::Get();
    // Pointer places in window pixels, each entered a frame after the last.
    enum class EAt : uint8
    {
        Middle,
        Corner,
        Row4,
    };
    struct FCase
    {
        const char* Name;
        std::vector<EAt> Moves;
        int32 Selected;
    };
    // The pointer already rests in the corner when a pause opens, so the Corner step moves nothing
    // and the jump to the middle after it is taken for play's own. In the last case Row4 is a real
    // move first, so the same middle then selects the row under it.
    const FCase Cases[] = {
        {"put back in the middle as play lets go", {EAt::Corner, EAt::Middle}, 0},
        {"moved by the player", {EAt::Corner, EAt::Middle, EAt::Row4}, 4},
        // Controls lies under the middle in the plain look.
        {"back over the middle once it has moved", {EAt::Row4, EAt::Middle}, 2},
    };
    Input.InjectCursorPosition(FVector2D(3, 3));
    Run.Frames(1);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Tap(EKeys::Escape);
        const TSharedPtr<SVordelUIScreen> Pause = Director()->GetScreen();
        ASSERT_NE(Pause, nullptr);
        Run.Frames(1);
        // A reference, so Row4 is worked out from the latest paint, while Middle and Corner are
        // fixed copies. Corner is still used after the pause has closed.
        const FGeometry& Geometry = Pause->LastGeometry;
        const FVector2D Middle = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
        const FVector2D Corner = Geometry.GetAbsolutePosition() + FVector2D(3, 3);
        const auto Place = [&](EAt At)
        {
            switch (At)
            {
            case EAt::Middle:
                return Middle;
            case EAt::Corner:
                return Corner;
            case EAt::Row4:
                return Geometry.LocalToAbsolute(Pause->GetItemPosition(4, Pause->LastPaintSize));
            }
            return Middle;
        };
        for (EAt At : Case.Moves)
        {
            Input.InjectCursorPosition(Place(At));
            Run.Frames(1);
        }
        EXPECT_EQ(Selected(), Case.Selected);
        Run.Frames(30);
        Tap(EKeys::Escape);
        // An assert, because Escape toggles: with this pause still open, the next case's Escape
        // would close it instead of opening one.
        ASSERT_EQ(Director()->GetScreen(), nullptr);
        Input.InjectCursorPosition(Corner);
        Run.Frames(1);
    }
}

TEST_F(UIDirectorTest, EscapePausesInPlayAndGoesBackOnThePauseScreen)
{
    Boot("?Graybox");
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
    Run.Frames(2);
    Tap(EKeys::Escape);
    EXPECT_EQ(Director()->GetActiveScreenName(), FName("Pause"));
    EXPECT_TRUE(Director()->IsPaused());
    // The director's flag and the world's are checked apart, since a pause screen over a world
    // that still runs would pass the first alone.
    EXPECT_TRUE(Run.World()->IsPaused());
    Run.Frames(30);
    Tap(EKeys::Escape);
    EXPECT_EQ(Director()->GetActiveScreenName(), FName());
    EXPECT_FALSE(Run.World()->IsPaused());
    EXPECT_FALSE(Director()->IsMenuMode());
}

TEST_F(UIDirectorTest, F3SwapsThePaintedHUDForTheDebugHUD)
{
    Boot("?Graybox");
    ASSERT_TRUE(Run.RunUntil([this] { return Director()->IsHudVisible(); }));
    Tap(EKeys::F3);
    EXPECT_TRUE(Director()->IsDebugHUD());
    EXPECT_FALSE(Director()->IsHudVisible());
    // The debug HUD is the engine's own HUD actor, so its flag is read from the controller and not
    // from the director.
    EXPECT_TRUE(Run.World()->GetFirstPlayerController()->GetHUD()->bShowHUD);
}

// The story's fog is a held moment: the HUD goes as the fog comes in, stays away while it holds and the
// shards fly, and is back once the live view shows through again.
TEST_F(UIDirectorTest, TheHUDHidesWhileTheStoryFogIsOverThePicture)
{
    Boot("?Graybox");
    ASSERT_TRUE(Run.RunUntil([this] { return Director()->IsHudVisible(); }));
    UVordelAssemble* Assemble = UVordelAssemble::Get(Run.World());
    ASSERT_NE(Assemble, nullptr);
    // A picture of its own, since a headless run cannot take the game's view for the shards.
    UTexture2D* Picture = UTexture2D::CreateTransient(8, 8);
    ASSERT_NE(Picture, nullptr);
    Picture->UpdateResource();
    bool bDone = false;
    // As in the Prologue, the next scene loads under the closed fog, which holds until it is ready.
    Assemble->Start(Picture, "", 2.f, [this] { Flow()->StartScene("Dream"); }, [&bDone] { bDone = true; });
    struct FSeen
    {
        EVordelAssemblePhase Phase;
        bool bHudExpected;
        int32 Frames = 0;
        int32 FramesWithHud = 0;
    };
    // Rows in the order the phases run. The HUD is due back in Release, while the effect is still
    // going, and not only once it is idle.
    FSeen Seen[] = {{EVordelAssemblePhase::FogIn, false},
                    {EVordelAssemblePhase::Closed, false},
                    {EVordelAssemblePhase::Shards, false},
                    {EVordelAssemblePhase::Release, true}};
    EVordelAssemblePhase Before = EVordelAssemblePhase::Idle;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            // A frame that changes phase may be drawn with the last phase's HUD: only settled frames count.
            if (Assemble->Phase == Before)
            {
                for (FSeen& Row : Seen)
                {
                    if (Row.Phase == Before)
                    {
                        ++Row.Frames;
                        // The director is looked up anew each frame and tested for null, because
                        // the scene changes while this loop runs. A frame without one counts as a
                        // frame without the HUD.
                        Row.FramesWithHud += Director() && Director()->IsHudVisible() ? 1 : 0;
                    }
                }
            }
            Before = Assemble->Phase;
            // Idle is also the phase outside the effect, so the callback must have run as well
            // before the wait may end.
            return bDone && Assemble->Phase == EVordelAssemblePhase::Idle;
        }));
    for (const FSeen& Row : Seen)
    {
        SCOPED_TRACE(EnumToString(Row.Phase));
        // Without this a phase that was skipped, or lasted a single frame, would pass the next
        // check with 0 equal to 0.
        ASSERT_GT(Row.Frames, 0);
        EXPECT_EQ(Row.FramesWithHud, Row.bHudExpected ? Row.Frames : 0);
    }
    EXPECT_EQ(Flow()->GetCurrentScene(), FName("Dream"));
    Run.Frames(2);
    EXPECT_TRUE(Director()->IsHudVisible());
}

TEST_F(UIDirectorTest, ADeathWithTheDeathScreenCountsOnceAndRetriesTheScene)
{
    Boot("?Scene=Title");
    // Deaths are counted in a save slot, so slot 0 has to be in play before the scene starts.
    Flow()->PlaySlot(0);
    ASSERT_TRUE(Settle());
    Flow()->StartScene("Graybox");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
    Run.Frames(2);
    // About 31 years: with the death screen on, the pawn's own respawn must not run ahead of the
    // contract.
    EXPECT_FLOAT_EQ(Player()->RespawnDelaySeconds, 1e9f);
    // The pawn seen again must not gain a second death handler.
    Director()->ForgetPlayer();
    Run.Frames(2);
    const int32 TakeBefore = Flow()->GetTakeNumber();
    const int32 DeathsBefore = Flow()->GetSlot(0)->Deaths;
    Player()->Health->TakeDamage(10000.f, 0.f, true);
    // Read with no frame run in between, so the death is counted within the call that dealt the
    // damage. Two handlers would make it 2.
    EXPECT_EQ(Flow()->GetSlot(0)->Deaths, DeathsBefore + 1);
    EXPECT_EQ(Flow()->ContractScreensShown, 1);
    // The contract brings him back: through its lines to the terms, then renewed.
    ASSERT_TRUE(Run.RunUntil(
        [this]
        {
            // Pressed once a frame to get through the lines. The phase is looked at right after
            // each press, so the loop ends on the press that brings up the terms and does not
            // answer them.
            Director()->GetContract()->ActivateSelection();
            return Director()->GetContract()->GetPhase() == EVordelContractPhase::Terms;
        }));
    Run.Frames(30);
    Director()->GetContract()->Selection = SVordelUIContractScreen::RenewItem;
    Director()->GetContract()->ActivateSelection();
    // Settle is content whenever no transition runs, so the start of one must be seen first or the
    // wait could end before the retry begins.
    ASSERT_TRUE(Run.RunUntil([this] { return Flow()->IsTransitioning(); }, 900));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Flow()->GetTakeNumber(), TakeBefore + 1);
    EXPECT_EQ(Flow()->GetSlot(0)->Deaths, DeathsBefore + 1);
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr && !Player()->IsHealthDown(); }));
    EXPECT_EQ(Director()->GetContract(), nullptr);
}

TEST_F(UIDirectorTest, ADeathWithoutTheDeathScreenCountsNothing)
{
    Boot("?Graybox");
    ASSERT_TRUE(Run.RunUntil([this] { return Player() != nullptr; }));
    Flow()->SetDeathScreenEnabled(false);
    // These frames let the director carry the changed setting over to the pawn, whose delay drops
    // to an ordinary 1.5 s.
    Run.Frames(2);
    EXPECT_FLOAT_EQ(Player()->RespawnDelaySeconds, 1.5f);
    Player()->Health->TakeDamage(10000.f, 0.f, true);
    Run.Frames(2);
    EXPECT_EQ(Flow()->ContractScreensShown, 0);
    EXPECT_EQ(Director()->GetContract(), nullptr);
    EXPECT_FALSE(Flow()->IsTransitioning());
}

namespace
{
// Carries the Settings page's name, which is what the key sequence looks for, but has no menu rows
// that the sequence's own keys could move or activate.
class SSettingsStandIn : public SVordelUIScreen
{
public:
    FName GetPageName() const override { return "Settings"; }
    void PaintScreen(FVordelUIPaintContext&, FVector2D, double) const override {}
};
} // namespace

TEST_F(UIDirectorTest, TheKeySequenceUnlocksOnlyOnTheSettingsPageAndSwallowsItsLastSteps)
{
    Boot("?Scene=Title");
    AVordelUIDirector* D = Director();
    // The fifth step comes from the pad and the rest from the keyboard: a direction counts the
    // same from either device.
    const FKey* Sequence[] = {
        &EKeys::Up,    &EKeys::Right, &EKeys::Down, &EKeys::A,    &EKeys::Gamepad_DPad_Up,
        &EKeys::Right, &EKeys::Down,  &EKeys::A,    &EKeys::Left, &EKeys::B};
    // The full sequence on the title page must neither unlock anything nor withhold a key.
    for (const FKey* Key : Sequence)
    {
        EXPECT_FALSE(D->OnSequenceKey(*Key, false));
    }
    EXPECT_FALSE(Flow()->AreSecretsUnlocked());

    D->SetScreen(MakeShared<SSettingsStandIn>());
    std::vector<bool> Swallowed;
    for (int32 I = 0; I < 10; ++I)
    {
        // A held key's repeats never count.
        EXPECT_FALSE(D->OnSequenceKey(*Sequence[I], true));
        Swallowed.push_back(D->OnSequenceKey(*Sequence[I], false));
    }
    // The first eight keys still work the page as usual. Only steps nine and ten, Left and B, are
    // withheld.
    const std::vector<bool> Expected = {false, false, false, false, false, false, false, false, true, true};
    EXPECT_EQ(Swallowed, Expected);
    EXPECT_TRUE(Flow()->AreSecretsUnlocked());
    EXPECT_EQ(Log.Count("key sequence opened the hidden settings"), 1);
    EXPECT_FALSE(D->OnSequenceKey(EKeys::Up, false));
}

TEST_F(UIDirectorTest, TheLastStepsOfTheSequenceNeverReachTheGame)
{
    Boot("?Scene=Title");
    Director()->SetScreen(MakeShared<SSettingsStandIn>());
    const FKey* Sequence[] = {&EKeys::Up,    &EKeys::Right, &EKeys::Down, &EKeys::A,    &EKeys::Up,
                              &EKeys::Right, &EKeys::Down,  &EKeys::A,    &EKeys::Left, &EKeys::B};
    FInputSystem& Input = FInputSystem::Get();
    std::vector<bool> HeardDown;
    for (const FKey* Key : Sequence)
    {
        Input.InjectKey(*Key, true);
        Run.Frames(1);
        // Asked while the key is still held, after one frame, so false means that the press was
        // withheld and not that it was already over.
        HeardDown.push_back(Input.IsKeyDown(*Key));
        Input.InjectKey(*Key, false);
        Run.Frames(1);
    }
    const std::vector<bool> Expected = {true, true, true, true, true, true, true, true, false, false};
    EXPECT_EQ(HeardDown, Expected);
    EXPECT_TRUE(Flow()->AreSecretsUnlocked());
    // Left was withheld as step nine. Pressed again outside the sequence it must get through, so
    // the withholding does not outlast it.
    Input.InjectKey(EKeys::Left, true);
    Run.Frames(1);
    EXPECT_TRUE(Input.IsKeyDown(EKeys::Left));
}

TEST_F(UIDirectorTest, MenuSoundsReachTheCuePlayer)
{
    Boot("?Scene=Title");
    const UVordelAudio* Audio = UVordelAudio::Get(Run.World());
    ASSERT_NE(Audio, nullptr);
    const auto Plays = [Audio](FName Cue)
    {
        // A cue that has not played has no entry, which reads as 0.
        const int32* Count = Audio->PlayCounts.Find(Cue);
        return Count ? *Count : 0;
    };
    const int32 Moves = Plays("ui_menu_move");
    Director()->MoveSelection(0, 1);
    EXPECT_EQ(Plays("ui_menu_move"), Moves + 1);
    const int32 Starts = Plays("ui_start_game");
    // Back up to the row it started on, so that the accept falls on Continue.
    Director()->MoveSelection(0, -1);
    Director()->OnUIAccept();
    EXPECT_EQ(Plays("ui_start_game"), Starts + 1) << "Continue";
}
