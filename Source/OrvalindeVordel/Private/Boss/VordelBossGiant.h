// The giant that some rows show in the boss's place. Until her figure and dining world exist she is
// a bare actor that remembers which boss and figure she stands for.
#pragma once

#include "Framework/Actor.h"

#include <string>

class AVordelBoss;

class AVordelBossGiant : public AActor
{
    DECLARE_CLASS(AVordelBossGiant, AActor)
public:
    AVordelBossGiant();

    // Binds the giant to the boss and takes the figure's name.
    void SetFigure(AVordelBoss* InBoss, const std::string& InGiantName);
    // Her world or her act runs; the boss's own figure then stays hidden.
    bool IsBusy() const;
    // Where the camera looks when it frames her: her spine, or her location raised by 500.
    FVector GetSpineLocation() const;

    TWeakObjectPtr<AVordelBoss> Boss;
    std::string GiantName;
};
