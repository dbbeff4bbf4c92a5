// The automated run: drives the player through sixteen steps in the gray-box room, against the parry
// dummy, the boss and the cut seam, reports each expectation as a PASS or FAIL line and quits with a
// status that says whether every line passed.
#pragma once

#include "Core/Math.h"
#include "VordelCheck.h"

#include <string>
#include <vector>

class AVordelBoss;
class AVordelGameMode;
class AVordelPlayerCharacter;
class ACutSeam;

class AVordelAutoTest : public AVordelCheck
{
    DECLARE_CLASS(AVordelAutoTest, AVordelCheck)
public:
    AVordelAutoTest();

protected:
    bool FindActors() override;
    std::vector<FStep> BuildSteps() override;
    std::string DescribeMissingSetup() const override;
    void OnStepTimedOut(int32 Step, int32 Phase, float ElapsedSeconds) override;

private:
    FStep Start();
    FStep Move2D();
    FStep Jump();
    FStep Dash();
    FStep DummyParry();
    FStep Cut();
    FStep Depth3D();
    FStep OverShoulder();
    FStep BossHit();
    FStep Guard();
    FStep BossParry();
    FStep CutBack();
    FStep SuperShot();
    FStep WallJump();
    FStep GhostRules();
    FStep Sounds();

    // From half a second into the step, holds the move for 0.6 s from the saved place, then runs Done.
    std::vector<FPhase> TimedMove(std::function<void()> Done);
    void ReleaseMoveAndParry();

    void SaveLocation();
    FVector Moved() const;
    // X of the given distance before the actor, on the lane.
    double XBefore(const AActor* Actor, double Distance) const;
    void PlaceAt(double X, double Y, double Z);
    bool IsOnGround() const;
    // Whether the player's last answered attack came from Attacker at or after Since.
    bool HasDefenseSince(const AActor* Attacker, float Since) const;

    TObjectPtr<AVordelPlayerCharacter> Player;
    TObjectPtr<AVordelGameMode> GameMode;
    TObjectPtr<AVordelBoss> Boss;
    TObjectPtr<AVordelBoss> Dummy;
    TObjectPtr<ACutSeam> Seam;

    // What a step remembers between its phases.
    FVector SavedLocation = FVector::ZeroVector;
    float SavedValue = 0.f;
    float SavedSecure = 0.f;
    float SavedGauge = 0.f;
};
