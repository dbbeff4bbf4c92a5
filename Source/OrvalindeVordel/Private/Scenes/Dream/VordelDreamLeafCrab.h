// The leaf crab: a crab disguised as a bush that wakes when the player comes near and swings its
// claw. The sword only makes it clank; a perfect parry of the claw bursts it and opens the passage
// its level object may give it.
#pragma once

#include "Scenes/Dream/VordelDreamEnemy.h"

class AVordelDreamLeafCrab : public AVordelDreamEnemy
{
    DECLARE_CLASS(AVordelDreamLeafCrab, AVordelDreamEnemy)
public:
    AVordelDreamLeafCrab();
    void BeginPlay() override;
    void ApplyRow(const FVordelDreamObjectSpec& Row) override;
    bool IsPatrolKind() const override { return false; }
    void ResetToIdle() override {}
    FName GetIdleBehaviourName() const override { return "Dormant"; }
    EVordelDreamHit ReactToSwordHit(AActor* Hitter) override;
    void ReactToDefense(EDefenseOutcome Outcome, const FAttackTiming& Attack) override;
    void TickBehaviour(float DeltaSeconds, AVordelPlayerCharacter* Player) override;

    bool IsFinished() const { return InState("Burst") || InState("Gone"); }
    void Burst();
    // The claw's reach at a frame of "swing", ahead of the pivot along the facing and above the feet.
    bool GetClawReach(int32 Frame, FVector2D& OutHorizontal, FVector2D& OutVertical) const;

    float WakeSeconds = 1.3f;
    float IdleSeconds = 0.9f;
    float WindupSeconds = 0.95f;
    float SwingSeconds = 0.24f;
    float SwingLeadSeconds = 0.06f;
    float ShedSeconds = 0.45f;
    float RegrowSeconds = 1.4f;
    float MissSeconds = 0.7f;
    float PopSeconds = 1.9f;
    float WakeDistancePx = 150.f;
    float PushCm = 480.f;
    UPROPERTIES(WakeSeconds, IdleSeconds, WindupSeconds, SwingSeconds, SwingLeadSeconds, ShedSeconds,
                RegrowSeconds, MissSeconds, PopSeconds, WakeDistancePx, PushCm)

    TObjectPtr<UBoxComponent> Block;
    FVector BlockMin = FVector::ZeroVector;
    FVector BlockMax = FVector::ZeroVector;
    bool bHasBlock = false;
    int32 SwingsSurvived = 0;
    int32 ClankCount = 0;
    float ShakeAmount = 0.f;
    EDefenseOutcome SwingOutcome = EDefenseOutcome::None;

private:
    void Go(FName NewState, FName Clip, float Seconds);
};
