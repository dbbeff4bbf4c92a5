// The boss's side-view figure. Until her sprite sheets are drawn she has none: the component stays
// hidden and the boss stays the 3D figure in both views.
#pragma once

#include "Framework/Components.h"

class UVordelBossSprite : public USceneComponent
{
    DECLARE_CLASS(UVordelBossSprite, USceneComponent)
public:
    // The axe tip and the hand of the frame shown; false while no flat figure is shown.
    bool GetAxeLine(FVector& OutAxeTip, FVector& OutHand) const;

    // The flat figure is drawn.
    bool bShown = false;
};
