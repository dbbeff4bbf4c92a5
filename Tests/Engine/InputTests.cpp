// The input queue, input scripts, the Enhanced Input subset and SDL's virtual controllers.
#include "TestSupport.h"

#include "Framework/GameFramework.h"
#include "Input/EnhancedInput.h"
#include "Input/InputSystem.h"
#include "Input/MouseLookFallback.h"

#include <gtest/gtest.h>

namespace
{
// The input system is one shared object, so it is reset before and after a test. Otherwise held
// keys, queued events or a script would reach the next one.
class FInputTest : public ::testing::Test
{
protected:
    void SetUp() override { FInputSystem::Get().Reset(); }
    void TearDown() override { FInputSystem::Get().Reset(); }
    FLogRecorder Log;
};

TEST_F(FInputTest, ScriptLinesAreParsedInTimeOrderAndBadLinesSkippedWithAWarning)
{
    std::vector<FInputScriptLine> Lines;
    // Of the eight lines that are neither blank nor a comment, four parse. The other four fail on
    // the time, the verb, the key and the missing axis value, in that order.
    ASSERT_TRUE(FInputSystem::ParseScript("# a comment\n"
                                          "1.5 release SpaceBar\n"
                                          "0.25 press spacebar\n"
                                          "\n"
                                          "2 axis Gamepad_Left2D 0.5 -1\n"
                                          "3 axis MouseX 4\n"
                                          "x press A\n"
                                          "4 push A\n"
                                          "5 press NoSuchKey\n"
                                          "6 axis MouseX\n",
                                          Lines));
    ASSERT_EQ(Lines.size(), 4u);
    // The press at 0.25 s was written second but comes first, as lines are sorted by time.
    EXPECT_DOUBLE_EQ(Lines[0].Seconds, 0.25);
    EXPECT_EQ(Lines[0].Event.Type, FInputEvent::EType::Pressed);
    // The script spelled it "spacebar", so key names match without regard to case.
    EXPECT_EQ(Lines[0].Event.Key, EKeys::SpaceBar);
    EXPECT_EQ(Lines[1].Event.Type, FInputEvent::EType::Released);
    EXPECT_EQ(Lines[2].Event.Type, FInputEvent::EType::Axis);
    EXPECT_EQ(Lines[2].Event.Value, FVector2D(0.5, -1));
    // An axis line with one number fills X and leaves Y at 0.
    EXPECT_EQ(Lines[3].Event.Value, FVector2D(4, 0));
    // One warning for each bad line; the comment and the blank line cause none.
    EXPECT_EQ(Log.Warnings.size(), 4u);
}

TEST_F(FInputTest, AScriptFeedsTheQueueWhenItsLinesAreDue)
{
    FInputSystem& Input = FInputSystem::Get();
    std::vector<FInputScriptLine> Lines;
    FInputSystem::ParseScript("0 press A\n0.05 release A\n0.05 axis Mouse2D 3 4\n", Lines);
    Input.SetScript(Lines);
    Input.BeginFrame(1.f / 60.f);
    EXPECT_FALSE(Input.IsKeyDown(EKeys::A)); // the clock starts with the first world's begin play
    // From here the press at 0 s is due in the next frame. The lines at 0.05 s wait until three
    // frames of 1/60 s have passed, so they arrive with the fourth.
    Input.StartScript();
    Input.BeginFrame(1.f / 60.f);
    EXPECT_TRUE(Input.IsKeyDown(EKeys::A));
    EXPECT_TRUE(Input.WasKeyPressedThisFrame(EKeys::A));
    Input.BeginFrame(1.f / 60.f);
    Input.BeginFrame(1.f / 60.f);
    EXPECT_TRUE(Input.IsKeyDown(EKeys::A));
    // The key is still held, but the press itself is reported in one frame alone.
    EXPECT_FALSE(Input.WasKeyPressedThisFrame(EKeys::A));
    Input.BeginFrame(1.f / 60.f);
    EXPECT_FALSE(Input.IsKeyDown(EKeys::A));
    // Mouse motion counts for the one frame it arrived in.
    EXPECT_EQ(Input.GetKeyValue(EKeys::Mouse2D), FVector2D(3, 4));
    Input.BeginFrame(1.f / 60.f);
    EXPECT_EQ(Input.GetKeyValue(EKeys::Mouse2D), FVector2D(0, 0));
    EXPECT_EQ(Input.NumPendingScriptLines(), 0);
}

TEST_F(FInputTest, ATapWithinOneFrameStillReadsAsDownForThatFrame)
{
    FInputSystem& Input = FInputSystem::Get();
    // Press and release are both queued before the frame begins. The release has to wait for the
    // next frame, or a game that polls IsKeyDown would miss the tap.
    Input.InjectKey(EKeys::SpaceBar, true);
    Input.InjectKey(EKeys::SpaceBar, false);
    Input.BeginFrame(1.f / 60.f);
    EXPECT_TRUE(Input.IsKeyDown(EKeys::SpaceBar));
    Input.BeginFrame(1.f / 60.f);
    EXPECT_FALSE(Input.IsKeyDown(EKeys::SpaceBar));
}

// Adds a world, a player controller and one mapping context to the input fixture. Move collects
// several keys and the stick, Jump has the space bar, and the tests read them through the
// controller's subsystem.
class FEnhancedInputTest : public FInputTest
{
protected:
    // The order matters: the controller is spawned into a world that has begun play, and the
    // subsystem is reached through that controller's local player.
    void SetUp() override
    {
        FInputTest::SetUp();
        World = NewObject<UWorld>();
        World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
        World->DispatchActorsBeginPlay();
        Controller = World->SpawnActor<APlayerController>();
        Subsystem =
            ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(Controller->GetLocalPlayer());
        Move = NewObject<UInputAction>(Controller);
        Move->ValueType = EInputActionValueType::Axis2D;
        Jump = NewObject<UInputAction>(Controller);
        Context = NewObject<UInputMappingContext>(Controller);
        Context->MapKey(Move, EKeys::D);
        Context->MapKey(Move, EKeys::Right);
        Context->MapKey(Move, EKeys::A).Modifiers.push_back(NewObject<UInputModifierNegate>(Controller));
        FEnhancedActionKeyMapping& Back = Context->MapKey(Move, EKeys::S);
        // A held S starts as (1, 0); the swizzle turns it into (0, 1) and the negation into (0,
        // -1).
        Back.Modifiers.push_back(NewObject<UInputModifierSwizzleAxis>(Controller));
        Back.Modifiers.push_back(NewObject<UInputModifierNegate>(Controller));
        Context->MapKey(Move, EKeys::Gamepad_Left2D)
            .Modifiers.push_back(NewObject<UInputModifierDeadZone>(Controller));
        Context->MapKey(Jump, EKeys::SpaceBar);
        Subsystem->AddMappingContext(Context, 0);
    }
    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        UObject::FreeObject(World);
        FInputTest::TearDown();
    }
    // Puts the keys and the stick into a freshly reset system, runs one frame to apply the queue,
    // and reads Move. The keys stay down afterwards, so a test may evaluate other actions on the
    // same state.
    FVector2D MoveValue(std::initializer_list<FKey> Held, FVector2D Stick = FVector2D())
    {
        FInputSystem& Input = FInputSystem::Get();
        // Without this, keys held by an earlier call would add to the new value.
        Input.Reset();
        for (const FKey& Key : Held)
        {
            Input.InjectKey(Key, true);
        }
        Input.InjectAxis(EKeys::Gamepad_Left2D, Stick.X, Stick.Y);
        Input.BeginFrame(1.f / 60.f);
        return Subsystem->EvaluateAction(Move).Get<FVector2D>();
    }
    UWorld* World = nullptr;
    APlayerController* Controller = nullptr;
    UEnhancedInputLocalPlayerSubsystem* Subsystem = nullptr;
    UInputAction* Move = nullptr;
    UInputAction* Jump = nullptr;
    UInputMappingContext* Context = nullptr;
};

TEST_F(FEnhancedInputTest, TheValuesOfSeveralMappingsAddUpThroughTheirModifiers)
{
    struct FCase
    {
        std::initializer_list<FKey> Held;
        FVector2D Stick;
        FVector2D Expected;
    };
    // Mapped values are summed without a limit, so D and Right give 2 and opposite keys give 0. A
    // stick at 0.6 becomes (0.6 - 0.2) / (1 - 0.2) = 0.5.
    const FCase Cases[] = {
        {{EKeys::D}, {}, {1, 0}},
        {{EKeys::A}, {}, {-1, 0}},
        {{EKeys::S}, {}, {0, -1}},
        {{EKeys::D, EKeys::Right}, {}, {2, 0}},
        {{EKeys::D, EKeys::A}, {}, {0, 0}},
        {{EKeys::D, EKeys::S}, {}, {1, -1}},
        // The stick's dead zone (0.2) reads 0 below it and rescales above it.
        {{}, {0.15, 0}, {0, 0}},
        {{}, {0.6, 0}, {0.5, 0}},
        {{EKeys::A}, {1, 0}, {0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        const FVector2D Value = MoveValue(Case.Held, Case.Stick);
        EXPECT_NEAR(Value.X, Case.Expected.X, 1e-6);
        EXPECT_NEAR(Value.Y, Case.Expected.Y, 1e-6);
    }
}

TEST_F(FEnhancedInputTest, StartedTriggeredAndCompletedReachTheStackTopFirst)
{
    auto* Pawn = NewObject<UEnhancedInputComponent>(Controller);
    auto* Menu = NewObject<UEnhancedInputComponent>(Controller);
    std::vector<std::string> Events;
    Pawn->BindActionLambda(Jump, ETriggerEvent::Started, Controller,
                           [&](const FInputActionValue&) { Events.push_back("pawn started"); });
    Pawn->BindActionLambda(Jump, ETriggerEvent::Triggered, Controller,
                           [&](const FInputActionValue&) { Events.push_back("pawn triggered"); });
    // The value delivered on completion must read false; a true one would log "bad" and fail the
    // comparison.
    Pawn->BindActionLambda(Jump, ETriggerEvent::Completed, Controller,
                           [&](const FInputActionValue& V)
                           { Events.push_back(V.Get<bool>() ? "bad" : "pawn completed"); });
    Menu->BindActionLambda(Jump, ETriggerEvent::Started, Controller,
                           [&](const FInputActionValue&) { Events.push_back("menu started"); });
    Controller->PushInputComponent(Pawn);
    // Pushed last, Menu is on top of the stack and hears the press before Pawn.
    Controller->PushInputComponent(Menu);
    FInputSystem& Input = FInputSystem::Get();
    // BeginFrame has to come first, as it applies the queued keys that ProcessPlayerInput then
    // turns into events.
    auto Frame = [&]
    {
        Input.BeginFrame(1.f / 60.f);
        Controller->ProcessPlayerInput(1.f / 60.f);
    };
    // The four frames give started and triggered, triggered again, completed, and finally nothing.
    Input.InjectKey(EKeys::SpaceBar, true);
    Frame();
    Frame();
    Input.InjectKey(EKeys::SpaceBar, false);
    Frame();
    Frame();
    EXPECT_EQ(Events, (std::vector<std::string>{"menu started", "pawn started", "pawn triggered",
                                                "pawn triggered", "pawn completed"}));
    Events.clear();
    // A blocking component on top keeps the press from those below it. Menu has bound Started
    // alone, so that is the single event left.
    Menu->bBlockInput = true;
    Input.InjectKey(EKeys::SpaceBar, true);
    Frame();
    EXPECT_EQ(Events, std::vector<std::string>{"menu started"});
}

TEST_F(FEnhancedInputTest, AHigherPriorityContextTakesTheKeysItMaps)
{
    UInputAction* Menu = NewObject<UInputAction>(Controller);
    UInputMappingContext* MenuContext = NewObject<UInputMappingContext>(Controller);
    MenuContext->MapKey(Menu, EKeys::D);
    // 10 outranks the fixture's 0, so D now goes to Menu and is lost to Move.
    Subsystem->AddMappingContext(MenuContext, 10);
    // Right alone still feeds Move, hence 1 where both keys gave 2.
    EXPECT_EQ(MoveValue({EKeys::D, EKeys::Right}), FVector2D(1, 0));
    EXPECT_TRUE(Subsystem->EvaluateAction(Menu).Get<bool>());
    // One walk over the mappings for several actions reads as each alone.
    const std::vector<FInputActionValue> All = Subsystem->EvaluateActions({Jump, Move, Menu});
    // The results come in the order the actions were asked for: Jump, Move, Menu.
    ASSERT_EQ(All.size(), 3u);
    EXPECT_FALSE(All[0].Get<bool>());
    EXPECT_EQ(All[1].Get<FVector2D>(), FVector2D(1, 0));
    EXPECT_TRUE(All[2].Get<bool>());
    // D was mapped to Move first but is taken by the higher context, so Right leads the list.
    EXPECT_EQ(Subsystem->GetKeysForAction(Move).front(), EKeys::Right);
    // Taking the context away hands D back to Move, and the sum is 2 again.
    Subsystem->RemoveMappingContext(MenuContext);
    EXPECT_EQ(MoveValue({EKeys::D, EKeys::Right}), FVector2D(2, 0));
}

TEST_F(FInputTest, AVirtualControllersStickAndButtonsArriveAsGamepadKeys)
{
    FInputSystem& Input = FInputSystem::Get();
    // A controller is attached only if the devices came up; -1 stands for either failure.
    const int32 Pad = Input.InitDevices() ? Input.AttachVirtualController() : -1;
    if (Pad < 0)
    {
        // GTEST_SKIP returns from the test, so the devices are shut down before it.
        Input.ShutdownDevices();
        GTEST_SKIP() << "SDL has no virtual controllers here";
    }
    EXPECT_EQ(Input.NumControllers(), 1);
    // The two ends of the 16-bit range differ in size, 32767 against 32768, and both must read as
    // a full 1.0.
    Input.SetVirtualControllerAxis(Pad, EControllerAxis::LeftX, 32767);
    Input.SetVirtualControllerAxis(Pad, EControllerAxis::LeftY, -32768);
    Input.SetVirtualControllerButton(Pad, EControllerButton::A, true);
    Input.BeginFrame(1.f / 60.f);
    const FVector2D Stick = Input.GetKeyValue(EKeys::Gamepad_Left2D);
    EXPECT_NEAR(Stick.X, 1.0, 1e-6);
    EXPECT_NEAR(Stick.Y, 1.0, 1e-6); // SDL's up is negative; the engine's is positive
    EXPECT_TRUE(Input.IsKeyDown(EKeys::Gamepad_FaceButton_Bottom));
    Input.SetVirtualControllerButton(Pad, EControllerButton::A, false);
    Input.BeginFrame(1.f / 60.f);
    EXPECT_FALSE(Input.IsKeyDown(EKeys::Gamepad_FaceButton_Bottom));
    Input.DetachVirtualController(Pad);
    // The count is read after another frame, which lets the removal arrive.
    Input.BeginFrame(1.f / 60.f);
    EXPECT_EQ(Input.NumControllers(), 0);
    Input.ShutdownDevices();
}
TEST(FMouseLookFallbackTest, ThePointerMovingTwiceWithNoRelativeMotionDecidesTheFallback)
{
    // Where the pointer stood at one pump, and whether relative motion came with it.
    struct FSample
    {
        int32 X, Y;
        bool bMotion;
    };
    struct FCase
    {
        const char* Name;
        std::vector<FSample> Samples;
        bool bDecides;
        // The pointer travel that was not heard as relative motion, checked only where the
        // fallback is chosen.
        int32 UnheardX, UnheardY;
    };
    // One unheard move decides nothing until a further sample also comes without motion. In the
    // row with two moves the travel adds up: 260 - 600 = -340 across and 200 - 360 = -160 down.
    const FCase Cases[] = {
        {"a still pointer", {{640, 360, false}, {640, 360, false}, {640, 360, false}}, false, 0, 0},
        {"a move on the last sample", {{640, 360, false}, {640, 360, false}, {900, 360, false}}, false, 0, 0},
        {"a move, then a pump with no motion",
         {{640, 360, false}, {900, 360, false}, {900, 360, false}},
         true,
         260,
         0},
        {"two moves unheard", {{640, 360, false}, {900, 360, false}, {300, 200, false}}, true, -340, -160},
        // A real mouse: the move's relative motion comes within the next pump, which proves the channel.
        {"a move heard a pump later",
         {{640, 360, false}, {645, 360, false}, {700, 300, true}, {10, 10, false}},
         false,
         0,
         0},
    };
    for (const FCase& Case : Cases)
    {
        FMouseLookFallback Fallback;
        bool bDecided = false;
        for (const FSample& Sample : Case.Samples)
        {
            // Just the answer to the last sample counts. In the last row it follows heard motion,
            // so even the jump to (10, 10) must not choose the fallback.
            bDecided = Fallback.WatchRawCapture(Sample.X, Sample.Y, Sample.bMotion);
        }
        EXPECT_EQ(bDecided, Case.bDecides) << Case.Name;
        if (bDecided)
        {
            const FMouseLookFallback::FMotion Unheard = Fallback.TakeUnheardMotion();
            EXPECT_EQ(Unheard.X, Case.UnheardX) << Case.Name;
            EXPECT_EQ(Unheard.Y, Case.UnheardY) << Case.Name;
        }
    }
}

TEST(FMouseLookFallbackTest, ANewCaptureForgetsTheLastPlace)
{
    FMouseLookFallback Fallback;
    // The first sample has nothing to be compared with; it records the place.
    EXPECT_FALSE(Fallback.WatchRawCapture(640, 360, false));
    // The menu freed the mouse and play took it again elsewhere: the jump there is no move.
    Fallback.RestartWatch();
    // Taken as a first place again. Had (640, 360) been kept, this would be a move of (-540,
    // -260).
    EXPECT_FALSE(Fallback.WatchRawCapture(100, 100, false));
    EXPECT_FALSE(Fallback.WatchRawCapture(100, 100, false));
    // The first real move since the restart; the next sample, again without motion, settles it.
    EXPECT_FALSE(Fallback.WatchRawCapture(100, 130, false));
    EXPECT_TRUE(Fallback.WatchRawCapture(100, 130, false));
    // Only the travel since the restart is counted: 130 - 100 = 30 down and nothing across.
    const FMouseLookFallback::FMotion Unheard = Fallback.TakeUnheardMotion();
    EXPECT_EQ(Unheard.X, 0);
    EXPECT_EQ(Unheard.Y, 30);
}

TEST(FMouseLookFallbackTest, WarpMotionCountsEachEventFromTheLastPlaceAndTheRecentreIsNoMotion)
{
    FMouseLookFallback Fallback;
    // Sets the place from which the next motion is measured.
    Fallback.Recentred(640, 360);
    EXPECT_FALSE(Fallback.NeedsRecentre(640, 360));
    // Several events between two recentres: each from the one before, not from the middle.
    const FMouseLookFallback::FMotion First = Fallback.MotionTo(645, 360);
    // Measured from (645, 360), this is (5, -2). Taken from the middle it would be (10, -2) and
    // count the first 5 twice.
    const FMouseLookFallback::FMotion Second = Fallback.MotionTo(650, 358);
    EXPECT_EQ(First.X, 5);
    EXPECT_EQ(Second.X, 5);
    EXPECT_EQ(Second.Y, -2);
    EXPECT_TRUE(Fallback.NeedsRecentre(640, 360));
    // Recording the middle as the last place is what makes the warp's own event read zero;
    // otherwise it would undo the look with (-10, 2).
    Fallback.Recentred(640, 360);
    // The warp's own event lands on the middle.
    const FMouseLookFallback::FMotion Back = Fallback.MotionTo(640, 360);
    EXPECT_EQ(Back.X, 0);
    EXPECT_EQ(Back.Y, 0);
}
} // namespace

TEST_F(FInputTest, TheLeftStickPushedPastHalfwayPressesItsDirectionKeys)
{
    FInputSystem& Input = FInputSystem::Get();
    struct FCase
    {
        FVector2D Stick;
        // The one direction key that must be down, or null when the push is too small for any of
        // them.
        const FKey* Down;
    };
    // In the last row both axes stay under a half, so no direction is pressed although the stick
    // is off centre.
    const FCase Cases[] = {
        {FVector2D(0, 0.9), &EKeys::Gamepad_LeftStick_Up},
        {FVector2D(0, -0.9), &EKeys::Gamepad_LeftStick_Down},
        {FVector2D(-0.9, 0), &EKeys::Gamepad_LeftStick_Left},
        {FVector2D(0.9, 0), &EKeys::Gamepad_LeftStick_Right},
        {FVector2D(0.3, -0.4), nullptr},
    };
    const FKey* Directions[] = {&EKeys::Gamepad_LeftStick_Up, &EKeys::Gamepad_LeftStick_Down,
                                &EKeys::Gamepad_LeftStick_Left, &EKeys::Gamepad_LeftStick_Right};
    for (const FCase& Case : Cases)
    {
        // Nothing is reset between rows, so a row also shows that the direction pressed before it
        // is released.
        Input.InjectAxis(EKeys::Gamepad_Left2D, Case.Stick.X, Case.Stick.Y);
        Input.BeginFrame(1.f / 60.f);
        for (const FKey* Key : Directions)
        {
            // Compares addresses, so the expected key must be down and the other three up.
            EXPECT_EQ(Input.IsKeyDown(*Key), Key == Case.Down)
                << Key->ToString() << " at " << Case.Stick.X << ", " << Case.Stick.Y;
        }
    }
    // Each push is a fresh press, so menus step once per push.
    Input.InjectAxis(EKeys::Gamepad_LeftX, 0.8);
    Input.BeginFrame(1.f / 60.f);
    EXPECT_TRUE(Input.WasKeyPressedThisFrame(EKeys::Gamepad_LeftStick_Right));
    // Moving on from 0.8 to 0.9 stays past the mark: the key is held, not pressed again.
    Input.InjectAxis(EKeys::Gamepad_LeftX, 0.9);
    Input.BeginFrame(1.f / 60.f);
    EXPECT_FALSE(Input.WasKeyPressedThisFrame(EKeys::Gamepad_LeftStick_Right));
}

TEST_F(FInputTest, TheInputModeDecidesWhetherTheMouseIsCapturedAndTheCursorShown)
{
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
    APlayerController* Controller = World->SpawnActor<APlayerController>();
    // Set at once to show that the flag alone does not bring up the cursor while the game holds
    // the mouse.
    Controller->bShowMouseCursor = true;
    // A new controller plays: the mouse belongs to the game.
    EXPECT_TRUE(Controller->WantsMouseCaptured());
    EXPECT_FALSE(Controller->WantsCursorShown());

    FInputModeGameAndUI Menu;
    Menu.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock).SetHideCursorDuringCapture(false);
    // The mouse is now free and the flag takes effect. Clearing the flag below hides the cursor
    // again, so showing it takes both the mode and the flag.
    Controller->SetInputMode(Menu);
    EXPECT_FALSE(Controller->WantsMouseCaptured());
    EXPECT_TRUE(Controller->WantsCursorShown());
    Controller->bShowMouseCursor = false;
    EXPECT_FALSE(Controller->WantsCursorShown());

    // Going back to game-only input captures the mouse again, so a mode set earlier leaves nothing
    // behind.
    Controller->SetInputMode(FInputModeGameOnly());
    EXPECT_TRUE(Controller->WantsMouseCaptured());
}

TEST_F(FInputTest, QuickTapsWithinOneFrameCountOneAFrame)
{
    FInputSystem& Input = FInputSystem::Get();
    // Three complete taps are queued before a single frame has run.
    for (int32 I = 0; I < 3; ++I)
    {
        Input.InjectKey(EKeys::Down, true);
        Input.InjectKey(EKeys::Down, false);
    }
    int32 Presses = 0;
    // WasKeyPressedThisFrame answers yes or no, so three taps need at least three frames. Six
    // leave room for a release after each press.
    for (int32 Frame = 0; Frame < 6; ++Frame)
    {
        Input.BeginFrame(1.f / 12.f);
        Presses += Input.WasKeyPressedThisFrame(EKeys::Down) ? 1 : 0;
    }
    EXPECT_EQ(Presses, 3);
    // The last release must have been applied too, or the key would stay stuck down.
    EXPECT_FALSE(Input.IsKeyDown(EKeys::Down));
}
