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

// The exact movement's numbers (cm, s), read from the profile once when it is applied, so the fixed
// step never looks a name up. A key the profile leaves out keeps the value here.
struct FVordelExactMovement
{
    float RunSpeed = 512.f;
    float GroundAccel = 10500.f;
    float GroundDecel = 13500.f;
    float AirAccel = 7800.f;
    float AirDecel = 4800.f;
    float JumpVelocity = 1396.f;
    float GravityUp = 4352.f;
    float GravityDown = 6600.f;
    float MaxFall = 1724.f;
    float JumpCut = 0.35f;
    float CoyoteSeconds = 0.1f;
    float JumpBufferSeconds = 0.12f;
    float DashSpeed = 1620.f;
    float DashSeconds = 0.16f;
    float DashCooldownSeconds = 0.42f;
    float WallJumpAwaySpeed = 632.f;
    float WallJumpUpSpeed = 1352.f;
    float WallJumpLockSeconds = 0.14f;
    float WallSlideSpeed = 208.f;
    float WallCoyoteSeconds = 0.08f;
    bool bWallJump = true;
    float DashBufferSeconds = 0.08f;
    float SprintMultiplier = 1.5f;
    float KnockDrag = 1200.f;
    // Stick deflection scales the run speed in 3D.
    bool bAnalog3D = false;

    static FVordelExactMovement Read(const FMovementProfileValues& Values);
};

// The tuned movement's fall: gravity rising and falling (cm/s^2) and the fall speed cap (0: none).
struct FVordelTunedFall
{
    float GravityUp = 980.f;
    float GravityDown = 980.f;
    float MaxFall = 0.f;

    static FVordelTunedFall Read(const FMovementProfileValues& Values);
};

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

    // The applied profile's index (0..2, -1 before any) and name.
    int32 GetProfileIndex() const { return ProfileIndex; }
    FName GetAppliedProfileName() const { return ProfileName; }
    const FVordelExactMovement& GetExactNumbers() const { return ExactNumbers; }
    // Fixed steps run so far, and the time short of the next one.
    int32 GetStepCount() const { return StepCount; }
    float GetStepRemainder() const { return StepRemainder; }

    // Runs before each fixed step with the step's number.
    std::function<void(int32)> StepHook;

private:
    friend struct FVordelPlayerTestAccess;

    FMovementProfileValues Values;
    FVordelExactMovement ExactNumbers;
    FVordelTunedFall TunedFall;
    FName ProfileName;
    int32 ProfileIndex = -1;
    bool bCharacterOwnWallKick = false;
    bool bExact = false;

    FVector2D Velocity2D;
    float VerticalSpeed = 0.f;
    bool bGrounded = true;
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
    bool bSprintCarry = false;
    float StepRemainder = 0.f;
    int32 StepCount = 0;

    AVordelPlayerCharacter* GetPlayerOwner() const;
    FVector2D SampleInput(bool bBusy);
    bool FindWebWall(const FVector2D& Direction, double Distance, FVector2D& OutNormal) const;
    // One step of 1/120 s; answers whether a jump started in it.
    bool Step(const FVector2D& Direction, bool bBusy, bool bWallAhead, const FVector2D& Normal);
};
