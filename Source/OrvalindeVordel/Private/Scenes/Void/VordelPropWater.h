// Water, or in the void an unseen catch under the gap: a player who falls into its box is held, the
// picture goes dark, and after a moment the player stands again on the last firm ground they left.
#pragma once

#include "Kit/VordelPropKit.h"

class AVordelPlayerCharacter;
class UPrimitiveComponent;

// A foam streak on the plain water: a thin box drifting along the flow.
struct FVordelWaterStreak
{
    TObjectPtr<UStaticMeshComponent> Mesh;
    float Across = 0.f;
    float Along = 0.f;
    float Speed = 1.f;
};

class AVordelPropWater : public AVordelPropActor
{
    DECLARE_CLASS(AVordelPropWater, AVordelPropActor)
public:
    AVordelPropWater();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    bool IsInHazard(const FVector& Location) const;
    // Whether the floor under the player held still since the last look; a ride never counts.
    bool IsFloorStill(const AVordelPlayerCharacter& Player);
    // The player's camera fades from FromAlpha to ToAlpha of black over Seconds.
    void FadeCamera(const AVordelPlayerCharacter& Player, float FromAlpha, float ToAlpha, float Seconds,
                    bool bHold) const;
    bool IsCatching() const { return bCatching; }
    int32 GetReturnCount() const { return ReturnCount; }
    const FVector& GetSafeSpot() const { return SafeSpot; }

    bool bShowSurface = true;
    FVector HazardExtent = FVector(600, 600, 200);
    // The player counts as in the water up to this height above the surface.
    float SurfaceMargin = 45.f;
    // A fall cracks the picture like glass instead of fading to black.
    bool bCrackOnFall = false;
    float CrackGrowSeconds = 0.3f;
    float CrackHoldSeconds = 0.9f;
    float ReturnDelaySeconds = 0.8f;
    // Without the crack: the fade back in after the player is put back.
    float FadeInSeconds = 0.35f;
    // Time on firm ground before a new safe spot is taken, and the least time between two candidates.
    float SafeGroundedSeconds = 0.25f;
    float SafeLagSeconds = 0.3f;
    // The surface: the arena's wave grid under its sea material, or a flat box in WaterColor with the
    // kit's flowing water material when the sea is not wanted or cannot be loaded.
    bool bArenaSea = false;
    float SeaAmplitude = 0.4f;
    float SeaChop = 0.5f;
    float SeaSpeed = 0.8f;
    float SeaSlosh = 25.f;
    FLinearColor SeaDeepColor = FLinearColor(0.006f, 0.008f, 0.035f, 1.f);
    FLinearColor SeaScatterColor = FLinearColor(0.04f, 0.1f, 0.32f, 1.f);
    float SeaGlow = 1.2f;
    float SeaGlitter = 1.4f;
    FVector SeaMoonDirection = FVector(-0.35, 0.55, 0.75);
    FLinearColor SeaMoonColor = FLinearColor(0.8f, 0.86f, 1.f, 1.f);
    FLinearColor WaterColor = FLinearColor(0.03f, 0.2f, 0.42f, 1.f);
    FLinearColor FoamColor = FLinearColor(0.75f, 0.9f, 1.f, 1.f);
    FVector FlowDirection = FVector(0, 1, 0);
    float FlowSpeed = 900.f;
    int32 StreakCount = 48;

    UPROPERTIES(bShowSurface, HazardExtent, SurfaceMargin, bCrackOnFall, CrackGrowSeconds, CrackHoldSeconds,
                ReturnDelaySeconds, FadeInSeconds, SafeGroundedSeconds, SafeLagSeconds, bArenaSea,
                SeaAmplitude, SeaChop, SeaSpeed, SeaSlosh, SeaDeepColor, SeaScatterColor, SeaGlow, SeaGlitter,
                SeaMoonDirection, SeaMoonColor, WaterColor, FoamColor, FlowDirection, FlowSpeed, StreakCount)

    // The sea grid's part when the arena sea was built.
    TObjectPtr<UStaticMeshComponent> SeaSurface;
    // The plain water's foam, from one seed so every run shows the same; none on the sea.
    std::vector<FVordelWaterStreak> Streaks;
    // Moves each streak along the flow by its speed; one that passes the far end comes back at the near.
    void AdvanceStreaks(float DeltaSeconds);

private:
    void BuildWater();
    bool BuildArenaSea();
    void BuildStreaks();
    void PlaceStreak(const FVordelWaterStreak& Streak) const;
    float StreakHalfLength() const;
    void UpdateSafeSpot(AVordelPlayerCharacter& Player, float DeltaSeconds);
    void CatchPlayer(AVordelPlayerCharacter& Player);
    void ReturnPlayer(AVordelPlayerCharacter& Player);
    // Where a player caught before any safe spot was known stands again: never over this water.
    FVector GetSpotAwayFromWater(const AVordelPlayerCharacter& Player) const;

    bool bCatching = false;
    bool bHasSafeSpot = false;
    float CatchSeconds = 0.f;
    float GroundedSeconds = 0.f;
    int32 ReturnCount = 0;
    FVector SafeSpot;
    FVector Candidate;
    double CandidateTime = 0.0;
    TWeakObjectPtr<UPrimitiveComponent> LastFloor;
    FVector LastFloorLocation;
};
