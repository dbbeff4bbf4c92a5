// With -VordelArenaWide in the Boss scene: stands the player and the boss at fixed places, writes their
// measured sizes and the arena's to Saved/ArenaWide/sizes.txt, then films sixteen views of the side
// camera (very far, wide lens, the game's own view, five places along the lane), each with and
// without the pixel look, and quits. For judging the arena's proportions.
#pragma once

#include "Framework/Actor.h"

#include <string>

struct FVordelArenaSizes
{
    double FloorHeight = 0;
    double DeckRadius = 0;
    double PlayerCapsuleHeight = 0;
    double PlayerCapsuleWidth = 0;
    double PlayerTop = 0;
    double PlayerWidth = 0;
    double BossTop = 0;
    double BossBottom = 0;
    double BossWidth = 0;
    double BossCapsuleHeight = 0;
    double BossCapsuleWidth = 0;

    // The six lines of sizes.txt, each ended by a line feed alone.
    std::string Format() const;
};

struct FVordelArenaWideView
{
    const char* Name;
    float SideDistance;
    float FieldOfView;
    float PivotHeight;
    bool bFrameBoss;
    int32 PixelLook;
    float LaneX;
};

class AVordelArenaWideActor : public AActor
{
    DECLARE_CLASS(AVordelArenaWideActor, AActor)
public:
    AVordelArenaWideActor();
    void Tick(float DeltaSeconds) override;

    static const FVordelArenaWideView Views[16];

    int32 Step = -1;
    float StepStart = 0.f;
    bool bStaged = false;
    bool bRowBegun = false;

private:
    void WriteSizes(const class AVordelPlayerCharacter& Player, const class AVordelBoss& Boss);
};
