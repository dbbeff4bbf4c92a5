// The dream shift: a full-screen flicker at doors, scene changes and story beats.
#pragma once

#include "Framework/Subsystems.h"

class UVordelDreamShift : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelDreamShift, UGameInstanceSubsystem)
public:
    static UVordelDreamShift* Get(const UObject* WorldContext);
    // Counts one dream shift of the given strength; with the overlay it covers the whole screen.
    static void Shift(const UObject* WorldContext, float Strength, bool bWithOverlay);

    int32 ShiftCount = 0;
};
