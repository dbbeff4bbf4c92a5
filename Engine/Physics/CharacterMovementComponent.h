// Character movement on capsule sweeps: walking with acceleration, braking and friction, falling with
// gravity and air control, floor finding and step-up, sliding along walls, the plane constraint and
// launches. It moves the character's capsule (its root). A character walking on something that moves
// or turns (a lift, a walking creature's back) goes with it: the floor it stands on is its base.
#pragma once

#include "Framework/Components.h"
#include "Physics/CollisionTypes.h"

class ACharacter;
class UCapsuleComponent;

enum EMovementMode : uint8
{
    MOVE_None,
    MOVE_Walking,
    MOVE_Falling,
    MOVE_Flying,
};

struct FFindFloorResult
{
    bool bBlockingHit = false;
    bool bWalkableFloor = false;
    float FloorDist = 0.f;
    FHitResult HitResult;
    bool IsWalkableFloor() const { return bBlockingHit && bWalkableFloor; }
};

class UCharacterMovementComponent : public UActorComponent
{
    DECLARE_CLASS(UCharacterMovementComponent, UActorComponent)
public:
    UCharacterMovementComponent();

    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;
    void BeginPlay() override;

    ACharacter* GetCharacterOwner() const;
    UCapsuleComponent* GetUpdatedCapsule() const;

    void SetMovementMode(EMovementMode NewMode);
    EMovementMode GetMovementMode() const { return MovementMode; }
    bool IsMovingOnGround() const { return MovementMode == MOVE_Walking && UpdatedCapsuleValid(); }
    bool IsFalling() const { return MovementMode == MOVE_Falling; }
    void StopMovementImmediately() { Velocity = FVector::ZeroVector; }
    void DisableMovement() { SetMovementMode(MOVE_None); }
    float GetGravityZ() const;
    float GetMaxSpeed() const { return MaxWalkSpeed; }
    // Jumping from the ground when allowed: the vertical speed becomes JumpZVelocity.
    bool DoJump();
    bool CanJump() const { return IsMovingOnGround(); }
    // The launch is applied at the start of the next move.
    void Launch(const FVector& LaunchVelocity) { PendingLaunchVelocity = LaunchVelocity; }
    void AddInputVector(const FVector& WorldVector) { PendingInput += WorldVector; }
    FVector GetPendingInputVector() const { return PendingInput; }
    FVector GetCurrentAcceleration() const { return Acceleration; }
    const FFindFloorResult& GetCurrentFloor() const { return CurrentFloor; }
    // The floor the character walks on, or null while it is not walking on anything.
    UPrimitiveComponent* GetMovementBase() const { return MovementBase.Get(); }
    // How fast the base carried the character in its last move (zero on a floor that holds still).
    FVector GetBaseVelocity() const { return BaseVelocity; }

    void SetPlaneConstraintEnabled(bool bEnabled) { bConstrainToPlane = bEnabled; }
    void SetPlaneConstraintNormal(const FVector& Normal) { PlaneConstraintNormal = Normal.GetSafeNormal(); }
    void SetPlaneConstraintOrigin(const FVector& Origin) { PlaneConstraintOrigin = Origin; }
    bool IsConstrainedToPlane() const { return bConstrainToPlane; }
    const FVector& GetPlaneConstraintNormal() const { return PlaneConstraintNormal; }
    const FVector& GetPlaneConstraintOrigin() const { return PlaneConstraintOrigin; }
    FVector ConstrainDirectionToPlane(const FVector& Direction) const;
    FVector ConstrainLocationToPlane(const FVector& Location) const;

    // One move of DeltaSeconds with the pending input; the tick calls it, tests may too.
    void PerformMovement(float DeltaSeconds);
    // Finds the floor under the capsule at its location, up to MaxStepHeight + a small margin below.
    void FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloor) const;

    FVector Velocity;
    EMovementMode MovementMode = MOVE_Walking;
    float GravityScale = 1.f;
    float JumpZVelocity = 420.f;
    float AirControl = 0.05f;
    float MaxAcceleration = 2048.f;
    float MaxWalkSpeed = 600.f;
    float BrakingDecelerationWalking = 2048.f;
    float BrakingDecelerationFalling = 0.f;
    float GroundFriction = 8.f;
    float BrakingFriction = 0.f;
    bool bUseSeparateBrakingFriction = false;
    float BrakingFrictionFactor = 2.f;
    float FallingLateralFriction = 0.f;
    float MaxStepHeight = 45.f;
    // The cosine of the steepest walkable slope (about 44.8 degrees).
    float WalkableFloorZ = 0.71f;
    float TerminalVelocity = 4000.f;
    bool bOrientRotationToMovement = false;
    // Leaving a moving base by a jump or a fall keeps the base's speed, so a rider does not drop behind.
    bool bImpartBaseVelocity = true;

private:
    bool UpdatedCapsuleValid() const;
    // Moves the capsule by Delta, stopping at the first blocking hit and leaving a small gap.
    bool SafeMove(const FVector& Delta, FHitResult& OutHit);
    void SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit);
    bool StepUp(const FVector& Delta, const FHitResult& Hit);
    void ResolvePenetration(const FHitResult& Hit);
    void CalcVelocity(float DeltaSeconds, float Friction, float BrakingDeceleration, bool bFalling);
    void PhysWalking(float DeltaSeconds);
    void PhysFalling(float DeltaSeconds);
    void ProcessLanded(const FHitResult& Hit);
    void AdjustFloorHeight();
    bool SweepCapsule(const FVector& Start, const FVector& End, FHitResult& OutHit, float RadiusShrink = 0.f,
                      const AActor* AlsoIgnored = nullptr) const;
    // Carries the character by how far its base moved and turned since the end of the last move.
    void UpdateBasedMovement(float DeltaSeconds);
    // Takes the current floor as the base (none unless walking on it) and notes where it lies now.
    void UpdateBase();

    FVector PendingInput;
    FVector Acceleration;
    FVector PendingLaunchVelocity;
    FFindFloorResult CurrentFloor;
    TWeakObjectPtr<UPrimitiveComponent> MovementBase;
    FVector BaseLocation;
    FQuat BaseQuat = FQuat::Identity;
    FVector BaseVelocity;
    bool bConstrainToPlane = false;
    FVector PlaneConstraintNormal;
    FVector PlaneConstraintOrigin;
};
