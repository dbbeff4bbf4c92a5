/*
 * Runs one engine loop: a failed PreInit returns 1 at once, otherwise Exit's status outlasts
 * ShutdownProcess.
 */
#include "Launch/EngineLoop.h"

int main(int Argc, char** Argv)
{
    std::vector<std::string> Arguments(Argv + 1, Argv + Argc);
    FEngineLoop Loop;
    if (!Loop.PreInit(Arguments))
    {
        return 1;
    }
    Loop.Init();
    while (Loop.Tick())
    {
    }
    const int32 Status = Loop.Exit();
    FEngineLoop::ShutdownProcess();
    return Status;
}
