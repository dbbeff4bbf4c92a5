// How the player moves, tuned from the named profiles of Data/movement_profiles.json and chosen by
// vordel.Movement.Profile. A tuned profile writes its numbers into the character movement and the
// player; an exact profile runs the side-view movement itself in fixed steps of 1/120 s and hands the
// engine's movement only the frame's displacement.
#pragma once

#include "Core/Algo.h"
#include "Core/Name.h"
#include "Framework/Components.h"

#include <functional>

class ACharacter;
class AVordelPlayerCharacter;

using FMovementProfileValues = OrderedMap<FName, float>;
using FMovementProfileTable = OrderedMap<FName, FMovementProfileValues>;

class UVordelMovementProfile : public UActorComponent
{
    DECLARE_CLASS(UVordelMovementProfile, UActorComponent)
public:
    UVordelMovementProfile();

    // Finds or creates the character's profile component and applies the chosen profile.
    static UVordelMovementProfile* Attach(ACharacter* Character);
    // The profile table, read again when the file changed.
    static const FMovementProfileTable& LoadProfiles();
    // The name for the console variable's value clamped to 0..2.
    static FName GetProfileName();
    void ApplyProfile();
    float GetValue(FName Key, float Default) const;

    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    // Exact mode.
    void ExactTick(float DeltaSeconds);
    void ResetMovement();
    void NotePress(bool bJump, bool bDash);
    void NoteRelease(bool bJump, bool bDash);
    void Launch(const FVector& Velocity, float KnockSeconds);
    void StartPogo(float Speed, const FVector& HorizontalVelocity);
    void ApplyRecoil(float Speed, float Seconds);
    bool IsExact() const { return bExact; }
    FVector GetExactVelocity() const { return FVector(Velocity2D.X, Velocity2D.Y, VerticalSpeed); }

    std::function<void(int32)> StepHook;
    FMovementProfileValues Values;
    FName ProfileName;
    int32 ProfileIndex = -1;
    bool bCharacterOwnWallKick = false;
    bool bExact = false;

    FVector2D Velocity2D;
    float VerticalSpeed = 0.f;
    bool bGrounded = true;
    bool bWallSliding = false;
    FVector2D WallNormal;
    FVector2D LastWallNormal;
    float CoyoteTime = 0.f;
    float WallCoyoteTime = 0.f;
    float DashCooldownTime = 0.f;
    float WallJumpLockTime = 0.f;
    float RecoilTime = 0.f;
    FVector2D RecoilVelocity;
    float KnockTime = 0.f;
    bool bNeedsSync = false;
    float StepVerticalSpeed = 0.f;
    float AnalogScale = 1.f;
    double SimClock = 0;
    double LastJumpPressTime = -100;
    double LastDashPressTime = -100;
    bool bJumpPressUsed = true;
    bool bDashPressUsed = true;
    bool bJumpHeld = false;
    bool bDashHeld = false;
    bool bJumpCutPending = false;
    float JumpCutFactor = 0.35f;
    bool bAirDashReady = true;
    bool bDashing = false;
    float DashElapsed = 0.f;
    FVector2D DashDirection = FVector2D(1, 0);
    bool bSprintCarry = false;
    float StepRemainder = 0.f;
    int32 StepCount = 0;

private:
    AVordelPlayerCharacter* GetPlayerOwner() const;
    float Exact(const char* Key) const;
    FVector2D SampleInput(bool bBusy);
    bool FindWebWall(const FVector2D& Direction, double Distance, FVector2D& OutNormal) const;
    // One step of 1/120 s; answers whether a jump started in it.
    bool Step(const FVector2D& Direction, bool bBusy, bool bWallAhead, const FVector2D& Normal);
};
