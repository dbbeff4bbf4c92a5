// The walk check turns the view only through the player's own look input: where the player takes no
// mouse look (the arrow look, the side view, a Cut) the view stays, and the turn is the same whatever the
// sensitivity or the way the look input turns.
#include "TestSupport.h"

#include "Checks/VordelTutorialTest.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/World.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

namespace
{
class TutorialCheckDrivingTest : public ::testing::Test
{
protected:
    void TearDown() override { Run.Stop(); }
    void Boot()
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        ASSERT_TRUE(Run.RunUntil([this] { return Player() && Player()->GetController(); }));
        Player()->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
        ASSERT_TRUE(Player()->IsIn3D());
        // Driven by hand here: its own tick would walk a scene the gray-box room does not have.
        Check = Run.World()->SpawnActor<AVordelTutorialTest>();
        Check->SetActorTickEnabled(false);
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    FRotator View() const { return Player()->GetController()->GetControlRotation(); }
    // Frames of TurnView toward the target until it answers true; -1 when it never does.
    int32 FramesToTurn(float Yaw, float Pitch, int32 MostFrames)
    {
        for (int32 Frame = 0; Frame < MostFrames; ++Frame)
        {
            if (Check->TurnView(Player(), Yaw, Pitch, 1.f))
            {
                return Frame;
            }
            Run.Frames(1);
        }
        return -1;
    }

    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    AVordelTutorialTest* Check = nullptr;
};

TEST_F(TutorialCheckDrivingTest, TheTurnTakesTheSameFramesWhateverTheSensitivityOrTheSignItStartsWith)
{
    Boot();
    const struct
    {
        float Sensitivity;
        float YawSign, PitchSign;
    } Cases[] = {{0.25f, 1, 1}, {0.05f, 1, 1}, {2.f, 1, 1}, {0.25f, -1, 1}, {0.25f, 1, -1}, {0.25f, -1, -1}};
    int32 Straight = -1;
    for (const auto& Case : Cases)
    {
        Player()->GetController()->SetControlRotation(FRotator(0, 0, 0));
        Player()->LookSensitivity = Case.Sensitivity;
        Check->YawSign = Case.YawSign;
        Check->PitchSign = Case.PitchSign;
        Check->bTurning = false;
        const int32 Frames = FramesToTurn(70.f, -20.f, 120);
        ASSERT_GE(Frames, 0) << Case.Sensitivity << " " << Case.YawSign << " " << Case.PitchSign;
        EXPECT_NEAR(FRotator::NormalizeAxis(View().Yaw), 70.0, 1.0);
        EXPECT_NEAR(FRotator::NormalizeAxis(View().Pitch), -20.0, 1.0);
        EXPECT_EQ(Check->YawSign, 1.f);
        EXPECT_EQ(Check->PitchSign, 1.f);
        if (Straight < 0)
        {
            Straight = Frames;
        }
        // A wrong sign costs the one step that shows it, and that step's way back.
        EXPECT_LE(Frames, Straight + (Case.YawSign < 0 || Case.PitchSign < 0 ? 4 : 0))
            << Case.Sensitivity << " " << Case.YawSign << " " << Case.PitchSign;
    }
}

TEST_F(TutorialCheckDrivingTest, NoTurnWhereThePlayerTakesNoMouseLook)
{
    Boot();
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(Run.World());
    ASSERT_TRUE(Flow);
    const char* const Cases[] = {"the arrow look", "the side view", "a Cut"};
    for (const char* Case : Cases)
    {
        const std::string Name = Case;
        Player()->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
        Run.Frames(1);
        Player()->GetController()->SetControlRotation(FRotator(0, 0, 0));
        if (Name == "the arrow look")
        {
            Flow->SetArrowKeyLook(true);
        }
        else if (Name == "the side view")
        {
            Player()->Reality->SetModeImmediate(ERealityMode::Side2D);
        }
        else
        {
            ASSERT_TRUE(Player()->Reality->RequestMode(ERealityMode::Side2D));
        }
        Run.Frames(1);
        const FRotator Before = View();
        for (int32 Frame = 0; Frame < 20; ++Frame)
        {
            EXPECT_FALSE(Check->TurnView(Player(), 70.f, -20.f, 1.f)) << Name;
            Run.Frames(1);
        }
        EXPECT_NEAR(View().Yaw, Before.Yaw, 1e-3) << Name;
        EXPECT_NEAR(View().Pitch, Before.Pitch, 1e-3) << Name;
        Flow->SetArrowKeyLook(false);
        ASSERT_TRUE(Run.RunUntil([this] { return !Player()->Reality->bSwitching; }));
    }
}
} // namespace
