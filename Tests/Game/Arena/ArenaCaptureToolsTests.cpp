// What the arena's capture tools stand on: a camera actor made the view target at once and given back,
// and console lines sent through the player controller or the engine, "stat unit" among them.
#include "TestSupport.h"

#include "Core/ConsoleVariables.h"
#include "Core/StatUnit.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

namespace
{
class CaptureToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Nowhere"});
        Run.Frames(2);
        Controller = UGameplayStatics::GetPlayerController(Run.World(), 0);
        ASSERT_NE(Controller, nullptr);
    }

    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    FLogRecorder Log;
    APlayerController* Controller = nullptr;
};

TEST_F(CaptureToolsTest, ACameraActorTakesTheViewAtOnceAndThePawnGetsItBack)
{
    auto* Camera = Run.World()->SpawnActor<ACameraActor>(FVector(100, 200, 900), FRotator(-30, 45, 0));
    ASSERT_NE(Camera, nullptr);
    ASSERT_NE(Camera->GetCameraComponent(), nullptr);
    EXPECT_TRUE(Camera->GetCameraComponent()->bConstrainAspectRatio);
    Camera->GetCameraComponent()->SetFieldOfView(35.f);
    Controller->SetViewTarget(Camera);
    EXPECT_EQ(Controller->GetViewTarget(), Camera);
    Run.Frames(1);
    // No blend: the very next frame is seen from the camera.
    const FMinimalViewInfo& View = Controller->GetPlayerCameraManager()->GetCameraCacheView();
    EXPECT_NEAR(View.Location.X, 100, 0.01);
    EXPECT_NEAR(View.Location.Z, 900, 0.01);
    EXPECT_NEAR(View.Rotation.Pitch, -30, 0.01);
    EXPECT_NEAR(View.Rotation.Yaw, 45, 0.01);
    EXPECT_FLOAT_EQ(View.FOV, 35.f);

    Controller->SetViewTarget(nullptr);
    EXPECT_EQ(Controller->GetViewTarget(), Controller->GetPawn());
    Run.Frames(1);
    EXPECT_GT(
        (Controller->GetPlayerCameraManager()->GetCameraCacheView().Location - FVector(100, 200, 900)).Size(),
        1.0);
}

TEST_F(CaptureToolsTest, ConsoleLinesSetVariablesRunStatUnitAndWarnOtherwise)
{
    IConsoleVariable* Method = IConsoleManager::Get().FindConsoleVariable("r.AntiAliasingMethod");
    ASSERT_NE(Method, nullptr);
    EXPECT_TRUE(Controller->ConsoleCommand("r.AntiAliasingMethod 1"));
    EXPECT_EQ(Method->GetInt(), 1);
    EXPECT_TRUE(GEngine->Exec(Run.World(), "r.AntiAliasingMethod 4"));
    EXPECT_EQ(Method->GetInt(), 4);

    // Headless there is no GPU part, but the game thread's and the frame's times are real.
    EXPECT_FALSE(StatUnit::IsShown());
    EXPECT_TRUE(Controller->ConsoleCommand("stat unit"));
    EXPECT_TRUE(StatUnit::IsShown());
    Run.Frames(3);
    EXPECT_GT(StatUnit::Get().GameThreadMs, 0.0);
    EXPECT_GT(StatUnit::Get().FrameMs, 0.0);
    EXPECT_GE(StatUnit::Get().FrameMs, StatUnit::Get().GameThreadMs);
    EXPECT_EQ(StatUnit::Get().GpuMs, 0.0);
    EXPECT_TRUE(GEngine->Exec(Run.World(), "stat unit"));
    EXPECT_FALSE(StatUnit::IsShown());
    EXPECT_EQ(StatUnit::Get().FrameMs, 0.0);

    const size_t Before = Log.Warnings.size();
    EXPECT_TRUE(Controller->ConsoleCommand("stat fps"));
    EXPECT_FALSE(Controller->ConsoleCommand("viewmode wireframe"));
    ASSERT_EQ(Log.Warnings.size(), Before + 2);
    EXPECT_NE(Log.Warnings[Before].find("stat fps"), std::string::npos);
    EXPECT_NE(Log.Warnings[Before + 1].find("viewmode"), std::string::npos);
}
} // namespace
