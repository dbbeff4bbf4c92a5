// With -VordelPogoTest, the down swing: the player is dropped above a spiked crab (or the gray-box
// room's parry dummy), swings while holding down, must strike it and bounce up with the web's speed
// and rise, then on the ground down with attack must be an ordinary side swing. Six lines and
// "RESULT: N failed" go to Saved/PogoTest/results.txt, and the game ends with the report's status.
#pragma once

#include "VordelCheck.h"

#include <string>

class AActor;
class AVordelPlayerCharacter;
class UCombatComponent;

class AVordelPogoTestActor : public AVordelCheck
{
    DECLARE_CLASS(AVordelPogoTestActor, AVordelCheck)
public:
    AVordelPogoTestActor();

    // The rise a bounce at Speed (cm/s) gives under Classic2D's rising gravity: Speed² / 8704.
    static float ExpectedRise(float Speed);
    // The speed line passes within 15 % of the reference, the rise line within 20 % of its expected.
    static bool IsSpeedClose(float Measured, float Reference);
    static bool IsRiseClose(float Measured, float Expected);

    // "PASS text" or "FAIL text", counted.
    void CheckLine(bool bPassed, const std::string& Text);

protected:
    bool FindActors() override;
    std::vector<FStep> BuildSteps() override;
    std::string FormatSummary() const override;

private:
    // Drops the player over the target; false without a target or a combat component.
    bool Drop();
    // One frame of the drop, the down swing and the bounce; true when the state is over.
    bool TickBounce();
    // One frame of down with attack on the ground; true when the state is over.
    bool TickGroundSwing();
    void FinishPogo();
    void Shot(const char* Name);
    UCombatComponent* Combat() const;

    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    float StateTime = 0.f;
    float DropZ = 0.f;
    float BounceZ = 0.f;
    int32 SavedPogoCount = 0;
    int32 SavedHitCount = 0;
    bool bDownSwingSeen = false;
    bool bSpriteAttackDown = false;
    bool bBounced = false;
    // The first upward speed measured after the bounce (cm/s).
    float BounceUpSpeed = 0.f;
    float PeakZ = -1e9f;
    bool bGroundSwingWasDown = true;
    bool bGroundSwingSeen = false;
    bool bSwingShotTaken = false;
    bool bPeakShotTaken = false;
    std::string TargetName;
};
