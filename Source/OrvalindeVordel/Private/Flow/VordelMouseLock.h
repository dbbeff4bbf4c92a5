// Keeps the mouse held by the game window while the player plays and leaves it free in menus: it
// captures only while the cursor is hidden and the window is in front, and holds the hidden cursor in
// the middle so that it cannot leave the window. The automated runs and the checks that use the
// desktop's mouse leave it free for the whole run.
#pragma once

#include "Framework/Subsystems.h"

class UVordelMouseLock : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelMouseLock, UTickableWorldSubsystem)
public:
    void Tick(float DeltaTime) override;
    // Menus pause the game; the lock follows them there too.
    bool IsTickableWhenPaused() const override { return true; }

    // Decided once a run from the command line.
    static bool IsMouseFree();
    // Bits: 1 cursor hidden, 2 window in front, 4 mouse captured.
    static int32 MakeState(bool bHidden, bool bFront, bool bCaptured)
    {
        return (bCaptured ? 4 : 0) + (bFront ? 2 : 0) + (bHidden ? 1 : 0);
    }

    float RetrySeconds = 0.25f;
    bool bHasState = false;
    bool bWasHidden = false;
    double NextRetryTime = 0.0;
    int32 LastLogState = -1;
};
