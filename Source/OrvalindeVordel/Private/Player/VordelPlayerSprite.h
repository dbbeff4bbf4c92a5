// The player's 2D sprite: the flat figure the side view shows in place of the 3D one. Only what the
// effects ask of it is here: whether it shows, how opaque it is, its sword tip and slash card, and its
// sprite effects. The player does not make one yet, so every question finds none.
#pragma once

#include "Framework/MeshComponents.h"

#include <string>

class UVordelPlayerSprite : public UStaticMeshComponent
{
    DECLARE_CLASS(UVordelPlayerSprite, UStaticMeshComponent)
public:
    // The world point of the sword's tip in the frame shown.
    FVector GetSwordTip() const { return GetComponentLocation(); }
    bool IsSlashCardShown() const { return bSlashCardShown; }
    // Plays a row of the sprite sheet's effects at a place; Facing is +1 or -1.
    void StartEffect(const std::string& Effect, const FVector& Location, float Facing,
                     const FVector2D& Offset);

    bool bShown = false;
    float Opacity = 1.f;
    // Art pixels per look pixel, and the world size of one art pixel.
    int32 LookCells = 1;
    float CmPerPixel = 4.f;
    bool bSlashCardShown = false;
    // The effect last asked for, and how many were.
    std::string LastEffect;
    int32 EffectsStarted = 0;
};
