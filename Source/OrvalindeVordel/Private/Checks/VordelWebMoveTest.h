// The world subsystem that starts the movement tools named on the command line; for now the pan
// capture (-VordelPanCapture).
#pragma once

#include "Framework/Subsystems.h"

class UVordelWebMoveTestSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelWebMoveTestSubsystem, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;
};
