// The demo reel: with -VordelDemoReel the boss fight plays itself. The reel actor takes the player
// over in the arena, walks it through a scripted list of steps (stage the fighters, start her
// attacks, walk, parry, jump, strike), records the game's sound, writes DemoReel/reel_done.txt and
// reel_audio.wav under Saved, fades to black and quits. -VordelAttacks3D plays her attacks one by one
// in 3D instead, and -VordelOwnAttacks the arena's hazards in the side view, each shot captioned.
#pragma once

#include "Framework/Actor.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

#include <functional>
#include <string>
#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;

struct FVordelReelStep
{
    float MinSeconds = 0.f;
    float TimeoutSeconds = 6.f;
    std::function<bool()> Until;
    std::function<void()> Action;
};

class AVordelDemoReelActor : public AActor
{
    DECLARE_CLASS(AVordelDemoReelActor, AActor)
public:
    AVordelDemoReelActor();

    void Tick(float DeltaSeconds) override;

    bool FindActors();
    void AddStep(float MinSeconds, std::function<void()> Action, std::function<bool()> Until = {},
                 float TimeoutSeconds = 6.f);
    void ApproachAndStrike(int32 Count);
    void BuildFightReel();
    void BuildAttacks3DReel();
    void BuildArenaReel();
    void AddAttackShot(const char* Caption, const char* AttackID, const char* Hazard, float PauseSeconds);
    void AddHazardShot(const char* Caption, const char* Hazard, float PauseSeconds);
    // The 3D reel's barrage: the camera on the arms the stabs come from while it runs.
    void AddClawBarrageShot(const char* Caption, const char* AttackID, float PauseSeconds);
    void AddAimAtClawsSteps(std::function<bool()> Over, float OverSeconds);
    void StageShot(const char* Caption);
    void ShowCaption(const std::string& Text);
    void DrivePlayer(float DeltaSeconds);
    void AutoDefend(float GameTime);
    void FinishReel();
    float GetBossDistance() const;

    TObjectPtr<AVordelPlayerCharacter> Player;
    TObjectPtr<AVordelBoss> Boss;
    UPROPERTIES(Player, Boss)

    float StartDelay = 7.f;
    std::vector<FVordelReelStep> Steps;
    int32 StepIndex = 0;
    float StepStartTime = 0.f;
    bool bAttackReel = false;
    bool bAttacks3D = false;
    float LastHoldStrikeTime = -1.f;
    bool bFoundActors = false;
    bool bStarted = false;
    bool bFinished = false;
    double StartRealTime = 0.0;
    double FinishRealTime = 0.0;
    float WhiteSeconds = 0.5f;
    double WhiteUntil = 0.0;
    bool bAimCamera = false;
    float KeepDistance = 0.f;
    bool bGoToSpot = false;
    FVector Spot = FVector::ZeroVector;
    bool bDefend3D = false;
    float LastSecureHP = -1.f;
    int32 LastHitKey = -1;
    float ParryReleaseTime = -1.f;
    // The fight reel parries the barrage's stabs by their marks and looks at the claws as they rise.
    bool bParryBarrageWarnings = false;
    int32 LastWarningIndex = -1;
    bool bAimAtClaws = false;
    float ClawAimHeight = 900.f;
    float AimReturnTime = -1000.f;
    bool bDebugLog = false;
    float LastDebugLogTime = -1.f;
    // Whether the loopback mix is being kept for the reel's sound file.
    bool bRecording = false;

private:
    float GameTime() const;
    bool IsBossCalm() const;
    bool IsAttackOver() const;
    void StartAttack(const char* AttackID);
    bool IsHazardsQuiet() const;
};

// Spawns the capture tools the command line names (Checks/VordelShowcase) and, under -VordelDemoReel,
// the reel, in every world that begins play.
class UVordelShowcaseSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelShowcaseSubsystem, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;
};
