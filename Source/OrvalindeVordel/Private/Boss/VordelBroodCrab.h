// The brood crab that the boss throws: it flies to its landing point in one hop, skitters after the
// player, rears up and snaps once, and vanishes. One sword hit or a perfect parry of its snap kills
// it. It works in the side view and in the 3D view.
#pragma once

#include "Framework/Actor.h"
#include "Object/Fields.h"
#include "VordelFighting.h"

class UStaticMeshComponent;

enum class EVordelBroodPhase : uint8
{
    Hop = 0,
    Skitter = 1,
    Snap = 2,
    Gone = 3,
};

class AVordelBroodCrab : public AActor, public ISwordHittable, public IVordelAttacker
{
    DECLARE_CLASS(AVordelBroodCrab, AActor)
public:
    AVordelBroodCrab();

    void Tick(float DeltaSeconds) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;
    void OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack) override;

    // Launches the crab from From to its landing point To.
    void SpawnBrood(const FVector& From, const FVector& To);
    // Starts vanishing; as a kill (with its cue) when the player did it.
    void Kill(bool bByPlayer);
    bool IsGone() const { return Phase == EVordelBroodPhase::Gone; }
    EVordelBroodPhase GetPhase() const { return Phase; }
    bool HasSnapped() const { return bSnapped; }
    bool WasKilled() const { return bKilled; }

    TObjectPtr<UStaticMeshComponent> Box;
    TObjectPtr<UStaticMeshComponent> Visual;

    float WidthCm = 80.f;
    float Speed = 340.f;
    float HopSeconds = 0.45f;
    float HopHeightCm = 170.f;
    float SnapRangeCm = 95.f;
    float SnapReachCm = 135.f;
    float SnapWindupSeconds = 0.45f;
    float SnapDamageHP = 0.5f;
    float LifeSeconds = 9.f;
    float GoneSeconds = 0.22f;
    FName SkitterCue = "crab_small_skitter";
    FName SnapCue = "crab_small_snap";
    FName DieCue = "crab_small_die";
    UPROPERTIES(WidthCm, Speed, HopSeconds, HopHeightCm, SnapRangeCm, SnapReachCm, SnapWindupSeconds,
                SnapDamageHP, LifeSeconds, GoneSeconds, SkitterCue, SnapCue, DieCue)

    // The closing ring of the snap's wind-up, drawn for this frame at the share Progress of it.
    void DrawSnapWarning(float Progress) const;

private:
    void Enter(EVordelBroodPhase NewPhase);
    void FitVisual();
    void Snap();
    void PlayCue(FName Cue) const;

    EVordelBroodPhase Phase = EVordelBroodPhase::Hop;
    float PhaseTime = 0.f;
    float Age = 0.f;
    float SkitterCueTimer = 0.f;
    FVector HopStart = FVector::ZeroVector;
    FVector HopTarget = FVector::ZeroVector;
    FVector VisualScale = FVector::OneVector;
    FVector VisualOffset = FVector::ZeroVector;
    FRotator VisualRotation = FRotator::ZeroRotator;
    bool bVisualReady = false;
    bool bSnapped = false;
    bool bKilled = false;
    int32 WobbleIndex = 0;
};
