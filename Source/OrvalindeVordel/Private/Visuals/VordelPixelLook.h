// The look of the whole picture in a world: normal, ink sketch, night blue or tape glitch. The look is
// the console variable vordel.Vfx.Style, so the boss's looks, the settings and the console agree.
#pragma once

#include "Core/CoreTypes.h"
#include "Framework/Subsystems.h"

class UVordelPixelLook : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelPixelLook, UWorldSubsystem)
public:
    static UVordelPixelLook* Get(const UObject* WorldContext);

    // 0 normal, 1 ink sketch, 2 night blue, 3 tape glitch.
    int32 GetStyle() const;
    // Clamped to 0..3.
    void SetStyle(int32 Style);

    static constexpr int32 NumStyles = 4;
};
