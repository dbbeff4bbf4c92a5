#include "Launch/EngineLoop.h"

#include <gtest/gtest.h>

int main(int Argc, char** Argv)
{
    ::testing::InitGoogleTest(&Argc, Argv);
    const int Status = RUN_ALL_TESTS();
    // What the tests made without an owner goes with the process, as in the game.
    FEngineLoop::ShutdownProcess();
    return Status;
}
