// The engine's audio device: for now its primary volume, which scales everything the engine plays.
#pragma once

#include "Core/Math.h"

class FAudioDevice
{
public:
    void SetTransientPrimaryVolume(float Volume) { PrimaryVolume = FMath::Clamp(Volume, 0.f, 1.f); }
    float GetTransientPrimaryVolume() const { return PrimaryVolume; }

private:
    float PrimaryVolume = 1.f;
};
