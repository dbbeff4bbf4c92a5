// The boss's side-view figure. Until her sprite sheets are drawn she has none: the component stays
// hidden and the boss stays the 3D figure in both views.
#pragma once

#include "Effects/VordelVfxField.h"
#include "Framework/Components.h"

#include <string>
#include <vector>

// The moment of her running attack that her figures show (AVordelBoss::GetSpritePose).
struct FVordelBossSpritePose
{
    // The running row's id, or that of the part of its sequence that plays now.
    std::string AttackID;
    float Seconds = 0.f;
    // Never below 0.0001.
    float Length = 0.0001f;
    // The blows shown, in seconds from the start of the attack or part.
    std::vector<float> HitTimes;
    float TelegraphStart = 0.f;
    // 0..1: how far the umbrella (or the shell shield) has opened.
    float Open = 0.f;
    bool bOverhead = false;
};

class UVordelBossSprite : public USceneComponent, public IVordelSpriteCards
{
    DECLARE_CLASS(UVordelBossSprite, USceneComponent)
public:
    // The axe tip and the hand of the frame shown; false while no flat figure is shown.
    bool GetAxeLine(FVector& OutAxeTip, FVector& OutHand) const;

    // The flat figure is drawn.
    bool bShown = false;
};
