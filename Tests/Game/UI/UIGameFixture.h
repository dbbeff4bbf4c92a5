// The fixture of the UI tests that run a whole headless game: the run with a Saved folder of its own and
// its log, the flow, the UI director and the player, a scene change waited out, and a key tapped on the
// fixed clock.
#pragma once

#include "TestSupport.h"

#include "Flow/VordelFlowSubsystem.h"
#include "Input/InputSystem.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/Screens/VordelUIScreen.h"
#include "UI/VordelUIDirector.h"

#include <gtest/gtest.h>

#include <string>

class FVordelUIGameTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Run.Stop();
        FInputSystem::Get().Reset();
    }
    // Opens the game's map with the URL options and waits until its first scene has settled.
    void Boot(const std::string& Options)
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox" + Options});
        ASSERT_TRUE(Settle());
    }
    UVordelFlowSubsystem* Flow() const
    {
        return UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    }
    AVordelUIDirector* Director() const { return AVordelUIDirector::Get(Run.World()); }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    SVordelUIScreen* Screen() const { return Director()->GetScreen().get(); }
    // Runs until no scene transition runs and the fade has cleared; false when that never came.
    bool Settle()
    {
        return Run.RunUntil([this]
                            { return Flow() && !Flow()->IsTransitioning() && Flow()->FadeAlpha <= 0.001f; });
    }
    // A press and release, a frame each.
    void Tap(const FKey& Key)
    {
        FInputSystem::Get().InjectKey(Key, true);
        Run.Frames(1);
        FInputSystem::Get().InjectKey(Key, false);
        Run.Frames(1);
    }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};
