// Mouse look where relative mode hears nothing. On a display whose pointer is moved by pointer warps
// from another program (a virtual display driven by a play script, some remote desktops) no raw device
// motion exists, so SDL's relative mode reports no motion at all and the view never turns. The device
// notices the pointer moving while no relative motion arrives, and from then on turns the view from the
// pointer's own moves, putting it back in the middle after each.
#pragma once

#include "Core/CoreTypes.h"

class FMouseLookFallback
{
public:
    struct FMotion
    {
        int32 X = 0;
        int32 Y = 0;
    };

    // Watching a raw capture: one sample of the pointer's place in the window a pump, and whether any
    // relative motion arrived since the last sample. True once the pointer has moved and a later sample
    // still had no relative motion since the capture began; TakeUnheardMotion then holds the moves
    // seen. One relative motion proves the raw channel for the rest of the run.
    bool WatchRawCapture(int32 X, int32 Y, bool bMotionArrived);
    void RestartWatch() { bHasSample = false; }
    bool IsRawProven() const { return bRawProven; }
    FMotion TakeUnheardMotion();

    // Warp capture: the motion of one absolute pointer event, since the last place seen or the middle
    // the pointer was last put back to.
    FMotion MotionTo(int32 X, int32 Y);
    bool NeedsRecentre(int32 MidX, int32 MidY) const { return LastX != MidX || LastY != MidY; }
    void Recentred(int32 MidX, int32 MidY);

private:
    bool bRawProven = false;
    bool bHasSample = false;
    int32 SampleX = 0;
    int32 SampleY = 0;
    bool bHasUnheard = false;
    FMotion Unheard;
    int32 LastX = 0;
    int32 LastY = 0;
};
