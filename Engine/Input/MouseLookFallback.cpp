#include "Input/MouseLookFallback.h"

bool FMouseLookFallback::WatchRawCapture(int32 X, int32 Y, bool bMotionArrived)
{
    if (bRawProven || bMotionArrived)
    {
        bRawProven = true;
        bHasUnheard = false;
        Unheard = {};
        return false;
    }
    // A move seen on an earlier sample has had a whole pump for its relative motion to arrive: the
    // window system sends a device's motion before it answers the next query of the pointer.
    const bool bDecided = bHasUnheard;
    if (bHasSample && (X != SampleX || Y != SampleY))
    {
        bHasUnheard = true;
        Unheard.X += X - SampleX;
        Unheard.Y += Y - SampleY;
    }
    bHasSample = true;
    SampleX = X;
    SampleY = Y;
    return bDecided;
}

FMouseLookFallback::FMotion FMouseLookFallback::TakeUnheardMotion()
{
    const FMotion Motion = Unheard;
    Unheard = {};
    bHasUnheard = false;
    return Motion;
}

FMouseLookFallback::FMotion FMouseLookFallback::MotionTo(int32 X, int32 Y)
{
    const FMotion Motion{X - LastX, Y - LastY};
    LastX = X;
    LastY = Y;
    return Motion;
}

void FMouseLookFallback::Recentred(int32 MidX, int32 MidY)
{
    LastX = MidX;
    LastY = MidY;
}
