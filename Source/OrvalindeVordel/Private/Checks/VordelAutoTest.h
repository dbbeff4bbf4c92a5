// The automated run: drives the player through sixteen steps in the gray-box room, against the parry
// dummy, the boss and the cut seam, reports each expectation as a PASS or FAIL line and quits with a
// status that says whether every line passed.
#pragma once

#include "Checks/VordelCheckReport.h"
#include "Framework/Actor.h"
#include "Input/Keys.h"

#include <string>
#include <vector>

class AVordelBoss;
class AVordelGameMode;
class AVordelPlayerCharacter;
class ACutSeam;
class UInputAction;

class AVordelAutoTest : public AActor
{
    DECLARE_CLASS(AVordelAutoTest, AActor)
public:
    AVordelAutoTest();

    void Tick(float DeltaSeconds) override;

    // One result line: "PASS: text -- detail" (no " -- " without a detail).
    void Check(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    void NextStep();
    // Adds the summary, writes Saved/AutoTest/results.txt and starts the wait for the quit.
    void WriteResults();
    // Saved/AutoTest/<Name>.png of the next drawn frame, with the interface.
    void TakeShot(const std::string& Name);

    // The quit delay after the results are written, in world seconds.
    static constexpr float QuitDelaySeconds = 1.5f;
    static constexpr float StepTimeoutSeconds = 14.f;
    static constexpr float SetupTimeoutSeconds = 10.f;
    static constexpr int32 NumSteps = 16;

    int32 Step = 0;
    int32 SubStep = 0;
    bool bInputTaken = false;
    float SavedGauge = 0.f;
    float StepStartSeconds = 0.f;
    float StampSeconds = 0.f;
    FVector SavedLocation = FVector::ZeroVector;
    float SavedValue = 0.f;
    float SavedSecure = 0.f;
    FVordelCheckReport Report;
    bool bFinished = false;
    float FinishSeconds = 0.f;
    bool bExitRequested = false;

private:
    bool FindActors();
    void RunStep();
    void RunStart();
    void RunMove2D();
    void RunJump();
    void RunDash();
    void RunDummyParry();
    void RunCut();
    void RunDepth3D();
    void RunOverShoulder();
    void RunBossHit();
    void RunGuard();
    void RunBossParry();
    void RunCutBack();
    void RunSuper();
    void RunWallJump();
    void RunGhostRules();
    void RunSounds();

    // The player's own keys, pressed through the engine's input queue, so the run passes every gate
    // that a person's input passes.
    void HoldAction(const UInputAction* Action, bool bDown);
    // From half a second into the step, holds the move for 0.6 s from the saved place; true in the
    // frame it lets go.
    bool RunTimedMove();
    void TapAction(const UInputAction* Action);
    FKey KeyOf(const UInputAction* Action);
    void ReleaseMoveAndParry();

    float Now() const;
    float StepClock() const { return Now() - StepStartSeconds; }
    float StampClock() const { return Now() - StampSeconds; }
    void Stamp() { StampSeconds = Now(); }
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
    std::vector<FKey> HeldKeys;
    // Actions already reported as having no key, by name.
    std::vector<FName> UnmappedActions;
    // The super shot's first hit, seen by the tick; the super step waits from it.
    bool bShotHitSeen = false;
};
