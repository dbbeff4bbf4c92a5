// The menu road as a player with a game controller walks it, in a whole headless game: from the title
// through the settings and the key bindings, back out, Continue through the intro into the Prologue,
// a pause and a resume; then a new start of the game that shows what was changed.
#include "Game/UI/UIGameFixture.h"

#include "Flow/VordelFlowSubsystem.h"
#include "Game/VordelGameMode.h"
#include "Input/InputSystem.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Story/VordelFlowPrologue.h"
#include "UI/Menu/VordelKeyBindings.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIScreen.h"
#include "UI/VordelUIDirector.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32 Jump = 4;
constexpr int32 Super = 8;
constexpr int16 StickFull = 32767;

class MenuRoadTest : public FVordelUIGameTest
{
protected:
    void TearDown() override
    {
        if (Pad >= 0)
        {
            FInputSystem::Get().DetachVirtualController(Pad);
        }
        FVordelUIGameTest::TearDown();
    }
    // Boots onto the title and plugs the controller in; false when SDL has no virtual controllers.
    bool Boot()
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox"});
        Pad = FInputSystem::Get().AttachVirtualController();
        return Pad >= 0 && Settle() && Director() && Director()->GetActiveScreenName() == FName("Title");
    }
    std::string Selected() const { return Director()->GetSelectedItemLabel(); }
    FName Page() const { return Director()->GetActiveScreenName(); }
    // A press and release a quarter second apart, as a thumb gives them, then a rest.
    void Press(EControllerButton Button)
    {
        FInputSystem::Get().SetVirtualControllerButton(Pad, Button, true);
        Run.Frames(4);
        FInputSystem::Get().SetVirtualControllerButton(Pad, Button, false);
        Run.Frames(12);
    }
    void Presses(EControllerButton Button, int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            Press(Button);
        }
    }
    // A short push of the left stick to its rim and back, shorter than the menus' repeat delay.
    void Push(EControllerAxis Axis, int16 Value)
    {
        FInputSystem::Get().SetVirtualControllerAxis(Pad, Axis, Value);
        Run.Frames(6);
        FInputSystem::Get().SetVirtualControllerAxis(Pad, Axis, 0);
        Run.Frames(12);
    }
    float MusicVolume() const { return Flow()->GetVolumeChannel(0); }
    UVordelKeyBindings* Bindings() const { return UVordelKeyBindings::Get(Run.World()); }

    int32 Pad = -1;
};
} // namespace

TEST_F(MenuRoadTest, AControllerChangesSettingsContinuesThroughTheIntroAndPausesThePrologue)
{
    const bool bOnTitle = Boot();
    if (Pad < 0)
    {
        GTEST_SKIP() << "SDL has no virtual controllers here";
    }
    ASSERT_TRUE(bOnTitle);
    Run.Frames(30);
    ASSERT_EQ(Selected(), "Continue — Miravo IV: The Drumel");
    Presses(EControllerButton::DPadDown, 2);
    Push(EControllerAxis::LeftY, StickFull);
    ASSERT_EQ(Selected(), "Settings") << "two d-pad steps and one of the stick, each counted once";
    Press(EControllerButton::A);
    ASSERT_EQ(Page(), FName("Settings"));

    Presses(EControllerButton::DPadDown, 5);
    Push(EControllerAxis::LeftY, StickFull);
    ASSERT_EQ(Selected(), "Music volume");
    const float Before = MusicVolume();
    Press(EControllerButton::DPadLeft);
    Push(EControllerAxis::LeftX, -StickFull);
    EXPECT_NEAR(MusicVolume(), Before - 0.1f, 1e-4f);
    Push(EControllerAxis::LeftX, StickFull);
    EXPECT_NEAR(MusicVolume(), Before - 0.05f, 1e-4f);

    // The Jump button moves to Y and takes Super's place; Super gets A.
    Presses(EControllerButton::DPadDown, 7);
    ASSERT_EQ(Selected(), "Key bindings");
    Press(EControllerButton::A);
    ASSERT_EQ(Page(), FName("Bindings"));
    Presses(EControllerButton::DPadDown, 4);
    ASSERT_EQ(Selected(), "Jump");
    Press(EControllerButton::A);
    ASSERT_TRUE(Bindings()->IsWaiting()) << "the confirming A is not the new button";
    Press(EControllerButton::Y);
    EXPECT_FALSE(Bindings()->IsWaiting());
    EXPECT_EQ(Bindings()->GetBindingRow(Jump, true), EKeys::Gamepad_FaceButton_Top);
    EXPECT_EQ(Bindings()->GetBindingRow(Super, true), EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Page(), FName("Bindings")) << "neither the Y nor its release acts on the page";

    Run.Frames(20);
    Press(EControllerButton::B);
    EXPECT_EQ(Page(), FName("Settings"));
    Press(EControllerButton::B);
    ASSERT_EQ(Page(), FName("Title"));
    ASSERT_EQ(Selected(), "Settings");
    Presses(EControllerButton::DPadUp, 2);
    Push(EControllerAxis::LeftY, -StickFull);
    ASSERT_EQ(Selected(), "Continue — Miravo IV: The Drumel");
    Press(EControllerButton::A);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Page(), FName("Intro"));
    EXPECT_EQ(Flow()->GetCurrentSlot(), 0);

    Run.Frames(70);
    Press(EControllerButton::A);
    ASSERT_TRUE(Run.RunUntil([this] { return Flow()->GetCurrentScene() == FName("Prologue"); }));
    ASSERT_TRUE(Settle());
    const auto* Mode = Run.World()->GetAuthGameMode<AVordelGameMode>();
    ASSERT_NE(Mode, nullptr);
    EXPECT_NE(Cast<AVordelFlowPrologueScene>(Mode->ActiveScene.Get()), nullptr);
    ASSERT_TRUE(Run.RunUntil([this] { return AVordelPlayerCharacter::GetPlayer(Run.World()) != nullptr; }));
    EXPECT_EQ(Director()->GetScreen(), nullptr);

    Run.Frames(10);
    Press(EControllerButton::Start);
    ASSERT_EQ(Page(), FName("Pause"));
    EXPECT_TRUE(Run.World()->IsPaused());
    Run.Frames(20);
    EXPECT_EQ(Selected(), "Resume");
    Press(EControllerButton::A);
    EXPECT_EQ(Director()->GetScreen(), nullptr);
    EXPECT_FALSE(Run.World()->IsPaused());
    // The Prologue holds the player through its whole fight; the new jump button is tried in the gray box.
    Flow()->StartScene("Graybox");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Run.RunUntil([this] { return AVordelPlayerCharacter::GetPlayer(Run.World()) != nullptr; }));
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Run.World());
    ASSERT_TRUE(Run.RunUntil([Player] { return Player->GetCharacterMovement()->IsMovingOnGround(); }));
    FInputSystem::Get().SetVirtualControllerButton(Pad, EControllerButton::Y, true);
    Run.Frames(2);
    EXPECT_TRUE(Player->GetCharacterMovement()->IsFalling()) << "Y jumps now";
    FInputSystem::Get().SetVirtualControllerButton(Pad, EControllerButton::Y, false);

    const float Kept = MusicVolume();
    FInputSystem::Get().DetachVirtualController(Pad);
    Pad = -1;
    Run.Stop();
    ASSERT_TRUE(Boot());
    EXPECT_NEAR(MusicVolume(), Kept, 1e-4f);
    EXPECT_EQ(Bindings()->GetBindingRow(Jump, true), EKeys::Gamepad_FaceButton_Top);
}
