// The state machine every mover, enemy and screen phase runs on.
#include "VordelStateMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Walks a three-state door through the state machine and checks which steps run, in what order,
// and what happens to the time in the state. On registers the steps of a state, ChangeTo and Tick
// run them, and Reset sets a state without running any.
enum class EDoor : uint8
{
    Shut,
    Opening,
    Open,
};
} // namespace

TEST(StateMachineTest, StepsRunInOrderAndTimeRestartsWithEveryChange)
{
    TVordelStateMachine<EDoor> Door(EDoor::Shut);
    std::string Log;
    // The steps are given as enter, tick, leave, with nullptr for one that is not needed.
    Door.On(EDoor::Shut, nullptr, nullptr, [&] { Log += "leave-shut "; });
    Door.On(
        EDoor::Opening, [&] { Log += "enter-opening "; },
        [&](float)
        {
            // Tick adds its time before calling this step, so the second 0.25 already reads 0.5.
            // Both values are exact in binary, so the comparison needs no tolerance.
            if (Door.SecondsInState() >= 0.5f)
            {
                Door.ChangeTo(EDoor::Open);
            }
        },
        [&] { Log += "leave-opening "; });
    Door.On(EDoor::Open, [&] { Log += "enter-open "; });

    Door.Tick(0.3f);
    EXPECT_FLOAT_EQ(Door.SecondsInState(), 0.3f);
    Door.ChangeTo(EDoor::Opening);
    EXPECT_EQ(Door.Previous(), EDoor::Shut);
    EXPECT_FLOAT_EQ(Door.SecondsInState(), 0.f);

    Door.Tick(0.25f);
    EXPECT_TRUE(Door.Is(EDoor::Opening));
    // The tick that passes half a second opens the door; the open state's time starts at zero.
    Door.Tick(0.25f);
    EXPECT_TRUE(Door.Is(EDoor::Open));
    EXPECT_EQ(Door.Previous(), EDoor::Opening);
    EXPECT_FLOAT_EQ(Door.SecondsInState(), 0.f);
    EXPECT_EQ(Log, "leave-shut enter-opening leave-opening enter-open ");
    // Shut to Opening and Opening to Open; the starting state is not counted as a change.
    EXPECT_EQ(Door.GetChangeCount(), 2u);
}

TEST(StateMachineTest, ChangingToTheSameStateReentersItAndResetRunsNoStep)
{
    TVordelStateMachine<EDoor> Door(EDoor::Open);
    int32 Enters = 0;
    Door.On(EDoor::Open, [&] { ++Enters; });
    Door.Tick(1.f);
    Door.ChangeTo(EDoor::Open);
    EXPECT_EQ(Enters, 1);
    EXPECT_FLOAT_EQ(Door.SecondsInState(), 0.f);

    Door.Reset(EDoor::Shut, 2.f);
    EXPECT_EQ(Enters, 1);
    EXPECT_TRUE(Door.Is(EDoor::Shut));
    // Reset overwrites the previous state as well: it reads Shut, not the Open that was left.
    EXPECT_EQ(Door.Previous(), EDoor::Shut);
    EXPECT_FLOAT_EQ(Door.SecondsInState(), 2.f);
}
