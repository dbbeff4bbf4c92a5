// The dream check: with -VordelDreamTest an autopilot plays the dream level from the camp to the
// mirror in the side view, Cuts to 3D at the shaft, climbs it and follows the green path, comes back
// to the side view and strikes the mirror until the camera moment has turned the view into 3D, and
// writes Saved/DreamTest/dream_results.txt. With -VordelDreamShots it tours nine places of the level
// for pictures instead, then the mirror room's steps from its first hit to the view over the shoulder
// (-VordelMirrorShots: those steps only).
#pragma once

#include "Core/Algo.h"
#include "Framework/Actor.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"
#include "VordelCheckReport.h"

#include <set>
#include <string>

class AVordelDreamScene;
class AVordelPlayerCharacter;

// The autopilot's memory that outlives one world of the process (see DriveRoute).
struct FVordelDreamDriverState
{
    float WallJumpSeconds = -100.f;
    int32 SeenWallJumps = 0;
    float LeafWaitStartSeconds = -1.f;
    bool bParryHeld = false;
    float SuperSeconds = -100.f;
    bool bSuperUsed = false;

    static FVordelDreamDriverState& Get();
};

class AVordelDreamTest : public AActor
{
    DECLARE_CLASS(AVordelDreamTest, AActor)
public:
    AVordelDreamTest();

    void Tick(float DeltaSeconds) override;

    // "PASS  text  detail", or without the last two blanks when the detail is empty.
    static std::string FormatLine(bool bPassed, const std::string& Text, const std::string& Detail);
    static FVordelCheckReportStyle MakeStyle();
    void Check(bool bPassed, const std::string& Text, const std::string& Detail = std::string());
    void SetPhase(uint8 NewPhase);
    float GetPhaseSeconds() const;
    static FVector2D GetArtPixelPosition(const AVordelPlayerCharacter* Player);
    static void SetMoveAxis(AVordelPlayerCharacter* Player, float Value, bool bDepth);
    void TakeShot(const std::string& Name);
    void Finish();
    void TickShots(AVordelPlayerCharacter* Player);
    void TickMirrorShots(AVordelPlayerCharacter* Player);
    void TickJungleShots(AVordelPlayerCharacter* Player);
    void DriveRoute(AVordelPlayerCharacter* Player, bool bDepth);
    bool IsWallAhead(const AVordelPlayerCharacter* Player, float Direction) const;

    bool bShots = false;
    // After the mirror's pictures, the jungle's: in 3D along the path, to both sides, on the platforms
    // and back, then the walkway from the side.
    bool bJungleShots = false;
    float StuckSeconds = 8.f;
    UPROPERTIES(StuckSeconds)

    TWeakObjectPtr<AVordelDreamScene> Scene;
    uint8 Phase = 0;
    float PhaseStartSeconds = 0.f;
    float BestX = -1.f;
    float LastProgressSeconds = 0.f;
    float JumpReleaseSeconds = -1.f;
    float LastJumpSeconds = -100.f;
    float WallTurnSeconds = -100.f;
    float WallDir = 1.f;
    std::set<std::string> ReachedSections;
    FVordelCheckReport Results{MakeStyle()};
    int32 Swings = 0;
    float LastSwingSeconds = -100.f;
    bool bFinished = false;
    float FinishedSeconds = 0.f;
    int32 ShotIndex = 0;
    int32 ShotStep = 0;
    float ShotStepSeconds = 0.f;
    // The player's own X speed over the last frame, cm/s.
    double WalkedSpeedX = 0.0;
    double LastX = 0.0;
    bool bHasLastX = false;

private:
    float Now() const;
    void TickSetUp(AVordelPlayerCharacter* Player);
    void TickSideRoute(AVordelPlayerCharacter* Player, const FVector2D& Pixel, float Time);
    void TickCut(AVordelPlayerCharacter* Player);
    void TickDepthRoute(AVordelPlayerCharacter* Player, const FVector2D& Pixel, float Time);
    void TickBackToSide(AVordelPlayerCharacter* Player);
    void TickMirror(AVordelPlayerCharacter* Player, float Time);
    void SetViewPitch(AVordelPlayerCharacter* Player, float Pitch) const;
    void SetView(AVordelPlayerCharacter* Player, float Yaw, float Pitch) const;
    void Jump(AVordelPlayerCharacter* Player, float Time, float HoldSeconds);
    void SetShotStep(int32 Step);
};

class UVordelDreamTestSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelDreamTestSubsystem, UWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
};
