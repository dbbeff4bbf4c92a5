// The Boss scene booted on the fixed clock with her fight kept out (she neither acts nor ticks), for the
// tests that drive the arena's hazards themselves.
#pragma once

#include "TestSupport.h"

#include "Arena/VordelArenaHazards.h"
#include "Boss/VordelBoss.h"
#include "Framework/World.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

// Boots the Boss scene through Run and looks the actors up afresh on each call, so no pointer is
// kept between frames; a test calls Boot before anything else.
class FArenaHazardsFixture : public ::testing::Test
{
protected:
    void Boot()
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss"});
        ASSERT_TRUE(Run.RunUntil([this] { return Player() && Hazards() && Boss(); }, 120));
        // Done only after the wait above, since the boss must exist before she can be stilled; a
        // test that needs her to act turns her tick back on.
        for (TActorIterator<AVordelBoss> It(Run.World()); It; ++It)
        {
            It->bAutoAttack = false;
            It->SetActorTickEnabled(false);
        }
        ASSERT_TRUE(
            Run.RunUntil([this] { return Player()->GetCharacterMovement()->IsMovingOnGround(); }, 240));
    }
    AVordelArenaHazards* Hazards() const { return AVordelArenaHazards::Find(Run.World()); }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    // Null until a boss exists, which the wait in Boot relies on.
    AVordelBoss* Boss() const
    {
        TActorIterator<AVordelBoss> It(Run.World());
        return It ? *It : nullptr;
    }
    float Now() const { return static_cast<float>(Run.World()->GetTimeSeconds()); }
    // The result of RunUntil is dropped, so reaching MaxFrames fails nothing here.
    void RunUntilIdle(int32 MaxFrames)
    {
        Run.RunUntil([this] { return !Hazards()->IsAnyHazardActive(); }, MaxFrames);
    }

    // Declared before Run, which is built from its Path and destroyed first.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};
