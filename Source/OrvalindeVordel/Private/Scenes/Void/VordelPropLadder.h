// A ladder for the 3D view: the player mounts it by walking into its front while pushing towards it,
// climbs with the forward input, hops off with a jump, drops off at the foot, and at the top steps
// over onto the ledge behind it. While climbing, the ladder holds and places the player.
#pragma once

#include "Kit/VordelPropKit.h"

class AVordelPlayerCharacter;

class AVordelPropLadder : public AVordelPropActor
{
    DECLARE_CLASS(AVordelPropLadder, AVordelPropActor)
public:
    AVordelPropLadder();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // Where a climber stands to mount, in front of the rails.
    FVector GetMountLocation() const;
    bool CanMount(const AVordelPlayerCharacter* Player) const;
    void Mount(AVordelPlayerCharacter* Player);
    void ClimbStep(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void Release(AVordelPlayerCharacter* Player, const FVector& Velocity);
    bool IsClimbing() const { return bClimbing; }
    int32 GetTopExitCount() const { return TopExitCount; }

    float Height = 470.f;
    float Width = 72.f;
    float RailWidth = 16.f;
    float RailDepth = 6.f;
    float RungSpacing = 36.f;
    FLinearColor Color = FLinearColor(0.02f, 0.02f, 0.025f, 1.f);
    float ClimbSpeed = 280.f;
    float MountDepth = 70.f;
    float TopExitForward = 70.f;
    float TopExitSeconds = 0.3f;
    float RemountDelaySeconds = 0.5f;

    UPROPERTIES(Height, Width, RailWidth, RailDepth, RungSpacing, Color, ClimbSpeed, MountDepth,
                TopExitForward, TopExitSeconds, RemountDelaySeconds)

private:
    void BuildLadder();
    float WorldTime() const;
    bool bClimbing = false;
    bool bExiting = false;
    float ExitElapsed = 0.f;
    FVector ExitStart;
    FVector ExitEnd;
    float ClimbHeight = 0.f;
    float LeftTime = -1000.f;
    int32 TopExitCount = 0;
};
