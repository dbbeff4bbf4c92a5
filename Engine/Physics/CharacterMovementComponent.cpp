/*
 * Moves a character's capsule each tick by sweeping it through the world. TickComponent calls
 * PerformMovement, which consumes the pending input and launch, carries the capsule along with the
 * component it stands on, runs the walking or falling step, and finally records the new base for
 * the next tick. Both steps let CalcVelocity update Velocity, move with SafeMove, and handle a hit
 * by stepping up, sliding, landing or pushing out of an overlap. Mode changes go through
 * SetMovementMode, which keeps Velocity, CurrentFloor and MovementBase in line with the mode.
 */
#include "Physics/CharacterMovementComponent.h"

#include "Framework/GameFramework.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UCharacterMovementComponent)

namespace
{
// The capsule hovers this far above its floor, so walking sweeps never start touching it.
constexpr float MinFloorDist = 1.9f;
// Gaps from 1.9 to 2.4 are left alone, so small differences do not move the capsule up and down
// each tick; outside them AdjustFloorHeight aims for the middle, 2.15.
constexpr float MaxFloorDist = 2.4f;
// A move that hits something stops this far short of it.
constexpr double PullBack = 0.1;
// With no input, a speed under this becomes zero instead of fading out slowly.
constexpr float BrakeToStopVelocity = 10.f;
// Braking over a long frame is split into steps of at most this length, so the result depends less
// on frame rate: 0.1 s becomes three full steps and a short one.
constexpr float MaxBrakingSubstep = 1.f / 33.f;
constexpr float WorldGravityZ = -980.f;
} // namespace

UCharacterMovementComponent::UCharacterMovementComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_PrePhysics;
}

void UCharacterMovementComponent::BeginPlay()
{
    Super::BeginPlay();
    if (MovementMode == MOVE_Walking)
    {
        // Without a capsule the sweep reports no hit, so the floor is not walkable and the
        // character starts out falling.
        FindFloor(GetUpdatedCapsule() ? GetUpdatedCapsule()->GetComponentLocation() : FVector::ZeroVector,
                  CurrentFloor);
        if (!CurrentFloor.IsWalkableFloor())
        {
            SetMovementMode(MOVE_Falling);
        }
    }
}

ACharacter* UCharacterMovementComponent::GetCharacterOwner() const
{
    return Cast<ACharacter>(GetOwner());
}

UCapsuleComponent* UCharacterMovementComponent::GetUpdatedCapsule() const
{
    const ACharacter* Character = GetCharacterOwner();
    return Character ? Character->GetCapsuleComponent() : nullptr;
}

bool UCharacterMovementComponent::UpdatedCapsuleValid() const
{
    return GetUpdatedCapsule() != nullptr;
}

float UCharacterMovementComponent::GetGravityZ() const
{
    return WorldGravityZ * GravityScale;
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMode)
{
    if (NewMode == MovementMode)
    {
        return;
    }
    const EMovementMode OldMode = MovementMode;
    MovementMode = NewMode;
    // Must run before the base is cleared below. A character leaving a moving base keeps its
    // motion; as a repeated call with the same mode returns early, the base velocity is added
    // once.
    if (OldMode == MOVE_Walking && NewMode == MOVE_Falling && bImpartBaseVelocity && MovementBase.Get())
    {
        Velocity += BaseVelocity;
    }
    if (NewMode != MOVE_Walking)
    {
        MovementBase = nullptr;
        BaseVelocity = FVector::ZeroVector;
    }
    if (NewMode == MOVE_Walking)
    {
        Velocity.Z = 0;
    }
    else
    {
        // A floor from the last walk must not outlive it; BeginPlay, PhysWalking and ProcessLanded
        // search for a new one.
        CurrentFloor = FFindFloorResult();
    }
    if (NewMode == MOVE_None)
    {
        Velocity = FVector::ZeroVector;
    }
}

bool UCharacterMovementComponent::DoJump()
{
    if (!CanJump())
    {
        return false;
    }
    // Set before the mode change, which may add the base's velocity: a jump of 400 from a lift
    // rising at 100 leaves at 500. In the other order the maximum would swallow the lift's share.
    // An upward speed already above the jump speed is kept.
    Velocity.Z = FMath::Max(static_cast<double>(JumpZVelocity), Velocity.Z);
    SetMovementMode(MOVE_Falling);
    return true;
}

FVector UCharacterMovementComponent::ConstrainDirectionToPlane(const FVector& Direction) const
{
    if (!bConstrainToPlane || PlaneConstraintNormal.IsNearlyZero())
    {
        return Direction;
    }
    // Takes out the part along the normal, which must have unit length: with normal (0,1,0),
    // direction (3,4,0) becomes (3,0,0).
    return Direction - PlaneConstraintNormal * FVector::DotProduct(Direction, PlaneConstraintNormal);
}

FVector UCharacterMovementComponent::ConstrainLocationToPlane(const FVector& Location) const
{
    if (!bConstrainToPlane || PlaneConstraintNormal.IsNearlyZero())
    {
        return Location;
    }
    // Moves the point along the normal onto the plane through the origin point: with origin
    // (0,50,0) and normal (0,1,0), location (10,80,5) becomes (10,50,5).
    return Location - PlaneConstraintNormal *
                          FVector::DotProduct(Location - PlaneConstraintOrigin, PlaneConstraintNormal);
}

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    if (ACharacter* Character = GetCharacterOwner())
    {
        Character->FaceControlRotation();
    }
    PerformMovement(DeltaTime);
}

// Moves nothing; returns true when something blocks the path. A missing capsule or world also
// gives false, so a caller cannot tell that from a free path.
bool UCharacterMovementComponent::SweepCapsule(const FVector& Start, const FVector& End, FHitResult& OutHit,
                                               float RadiusShrink, const AActor* AlsoIgnored) const
{
    const UCapsuleComponent* Capsule = GetUpdatedCapsule();
    const UWorld* World = GetWorld();
    if (!Capsule || !World)
    {
        OutHit = FHitResult();
        return false;
    }
    FCollisionQueryParams Params("CharacterMovement", false, GetOwner());
    Params.AddIgnoredActor(AlsoIgnored);
    // FindFloor shrinks the radius so that a wall brushing the capsule's side is not taken for
    // floor; the half height stays as it is. The sweep below uses an identity rotation, so the
    // capsule is tested upright however its component is turned.
    const float Radius = FMath::Max(Capsule->GetScaledCapsuleRadius() - RadiusShrink, 0.1f);
    return World->SweepSingleByChannel(
        OutHit, Start, End, FQuat::Identity, Capsule->GetCollisionObjectType(),
        FCollisionShape::MakeCapsule(Radius, Capsule->GetScaledCapsuleHalfHeight()), Params);
}

// Returns true when the move was blocked, not when it succeeded. If the capsule starts inside
// something it is not moved at all, and the caller has to deal with bStartPenetrating. Tiny moves
// are dropped and return false with a cleared hit.
bool UCharacterMovementComponent::SafeMove(const FVector& InDelta, FHitResult& OutHit)
{
    OutHit = FHitResult();
    UCapsuleComponent* Capsule = GetUpdatedCapsule();
    const FVector Delta = ConstrainDirectionToPlane(InDelta);
    if (!Capsule || Delta.SizeSquared() < 1e-10)
    {
        return false;
    }
    const FVector Start = Capsule->GetComponentLocation();
    if (!SweepCapsule(Start, Start + Delta, OutHit))
    {
        Capsule->SetWorldLocation(Start + Delta);
        return false;
    }
    if (OutHit.bStartPenetrating)
    {
        return true;
    }
    const double Length = Delta.Size();
    // For a move of 10 hit at time 0.5, the pull-back of 0.1 is 0.01 of the move, so the time
    // becomes 0.49 and the capsule travels 4.9. The clamp keeps a hit closer than the pull-back
    // from moving the capsule backwards.
    const double Time = FMath::Max(0.0, OutHit.Time - PullBack / Length);
    // Callers use 1 - Time as the share of the move still to do, so the hit must carry the
    // shortened time.
    OutHit.Time = static_cast<float>(Time);
    Capsule->SetWorldLocation(Start + Delta * Time);
    return true;
}

void UCharacterMovementComponent::ResolvePenetration(const FHitResult& Hit)
{
    if (UCapsuleComponent* Capsule = GetUpdatedCapsule())
    {
        // Constraining can shorten the normal, so it is normalised again below; if nothing of it
        // is left in the plane, the push goes straight up.
        const FVector Out = ConstrainDirectionToPlane(Hit.Normal);
        const FVector Push =
            (Out.IsNearlyZero() ? FVector::UpVector : Out.GetSafeNormal()) * (Hit.PenetrationDepth + 0.125);
        // Placed directly, without a sweep: a sweep from inside an obstacle would again report
        // penetration, and SafeMove would refuse to move.
        Capsule->SetWorldLocation(Capsule->GetComponentLocation() + Push);
    }
}

void UCharacterMovementComponent::SlideAlongSurface(const FVector& Delta, float Time, const FVector& InNormal,
                                                    FHitResult& Hit)
{
    // Copied first because callers pass Hit.Normal together with Hit itself, and SafeMove below
    // overwrites Hit.
    FVector Normal = InNormal;
    // On the ground a steep wall is treated as upright, so sliding never climbs it.
    if (MovementMode == MOVE_Walking && Normal.Z > 0 && Normal.Z < WalkableFloorZ)
    {
        Normal = FVector(Normal.X, Normal.Y, 0).GetSafeNormal();
    }
    const FVector Remaining = Delta * (1.0 - Time);
    // Removes the part of the move that goes into the surface: a remaining (10,0,0) against normal
    // (-0.6,0.8,0) becomes (6.4,4.8,0).
    FVector Slide = Remaining - Normal * FVector::DotProduct(Remaining, Normal);
    if (MovementMode == MOVE_Walking)
    {
        Slide.Z = 0;
    }
    if (Slide.SizeSquared() < 1e-8)
    {
        return;
    }
    const FVector FirstNormal = Normal;
    if (SafeMove(Slide, Hit) && !Hit.bStartPenetrating)
    {
        // Into a corner: follow the crease between the two walls, never back.
        const FVector Crease = FVector::CrossProduct(FirstNormal, Hit.Normal).GetSafeNormal();
        // The crease of two upright walls is vertical, so a walking character stops in such a
        // corner. Parallel normals give a zero crease and no third move.
        FVector Along = Crease * FVector::DotProduct(Slide * (1.0 - Hit.Time), Crease);
        if (MovementMode == MOVE_Walking)
        {
            Along.Z = 0;
        }
        if (FVector::DotProduct(Along, Delta) > 0)
        {
            FHitResult Third;
            SafeMove(Along, Third);
        }
    }
}

// Tries the rest of a blocked move as three sweeps: up, forward, down. Returns true with the
// capsule above the step, leaving the exact height to the floor check in PhysWalking; on false the
// capsule is where it began and the caller slides instead. A surface that is walkable by its slope
// is refused, as it needs no step.
bool UCharacterMovementComponent::StepUp(const FVector& Delta, const FHitResult& Hit)
{
    UCapsuleComponent* Capsule = GetUpdatedCapsule();
    if (!Capsule || MovementMode != MOVE_Walking || Hit.Normal.Z >= WalkableFloorZ || MaxStepHeight <= 0)
    {
        return false;
    }
    const FVector Start = Capsule->GetComponentLocation();
    const double Bottom = Start.Z - Capsule->GetScaledCapsuleHalfHeight();
    // Cheap early exit: with a step limit of 45, a contact 60 above the capsule's bottom cannot be
    // stepped onto.
    if (Hit.ImpactPoint.Z - Bottom > MaxStepHeight)
    {
        return false;
    }
    FHitResult StepHit;
    SafeMove(FVector(0, 0, MaxStepHeight), StepHit);
    // A low ceiling can cut the rise short, so the way down is based on the height really gained.
    const double Raised = Capsule->GetComponentLocation().Z - Start.Z;
    const FVector Forward = FVector(Delta.X, Delta.Y, 0) * (1.0 - Hit.Time);
    const FVector BeforeForward = Capsule->GetComponentLocation();
    SafeMove(Forward, StepHit);
    // Compares squared distance, so the forward sweep must gain more than 0.1 units to count.
    const bool bProgress = (Capsule->GetComponentLocation() - BeforeForward).SizeSquared() > 0.01;
    // Reaches 4.8 below the starting height, because the capsule normally hovers above its floor
    // and would otherwise stop short of the surface. StepHit now describes this last sweep, which
    // the test below depends on.
    SafeMove(FVector(0, 0, -(Raised + MaxFloorDist * 2)), StepHit);
    if (!bProgress || !StepHit.bBlockingHit || StepHit.bStartPenetrating || StepHit.Normal.Z < WalkableFloorZ)
    {
        Capsule->SetWorldLocation(Start);
        return false;
    }
    return true;
}

void UCharacterMovementComponent::FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloor) const
{
    OutFloor = FFindFloorResult();
    // Looking a full step height down keeps a character on the ground when it walks down stairs:
    // with a step height of 45 the reach is 47.4.
    const double Reach = MaxStepHeight + MaxFloorDist;
    FHitResult Hit;
    if (!SweepCapsule(CapsuleLocation, CapsuleLocation - FVector(0, 0, Reach), Hit, 0.5f))
    {
        return;
    }
    OutFloor.bBlockingHit = true;
    OutFloor.HitResult = Hit;
    // The raw sweep time, without SafeMove's pull-back, turned into a distance: 0.05 of a reach of
    // 47.4 is a gap of 2.37.
    OutFloor.FloorDist = Hit.bStartPenetrating ? 0.f : static_cast<float>(Hit.Time * Reach);
    OutFloor.bWalkableFloor =
        Hit.bStartPenetrating ? Hit.Normal.Z >= WalkableFloorZ : Hit.Normal.Z >= WalkableFloorZ;
}

void UCharacterMovementComponent::AdjustFloorHeight()
{
    UCapsuleComponent* Capsule = GetUpdatedCapsule();
    if (!Capsule || !CurrentFloor.IsWalkableFloor())
    {
        return;
    }
    if (CurrentFloor.HitResult.bStartPenetrating)
    {
        ResolvePenetration(CurrentFloor.HitResult);
        return;
    }
    const float Dist = CurrentFloor.FloorDist;
    if (Dist >= MinFloorDist && Dist <= MaxFloorDist)
    {
        return;
    }
    // Positive means up: a gap of 1 gives +1.15, and a gap of 10 gives -7.85. The rise is at most
    // 2.15 and is set directly, while the longer way down is swept.
    const double Change = (MinFloorDist + MaxFloorDist) * 0.5 - Dist;
    if (Change > 0)
    {
        Capsule->SetWorldLocation(Capsule->GetComponentLocation() + FVector(0, 0, Change));
    }
    else
    {
        FHitResult Hit;
        SafeMove(FVector(0, 0, Change), Hit);
    }
    CurrentFloor.FloorDist = static_cast<float>(Dist + Change);
}

// Works on horizontal velocity only. Without input, or above the speed limit, it brakes; otherwise
// friction turns the velocity towards the input. Acceleration is then added under a speed limit.
void UCharacterMovementComponent::CalcVelocity(float DeltaSeconds, float Friction, float BrakingDeceleration,
                                               bool bFalling)
{
    // Put aside so that braking and the speed limit leave jump and fall speed alone; restored at
    // the end.
    const double SavedZ = Velocity.Z;
    Velocity.Z = 0;
    FVector Accel = bFalling ? FVector(Acceleration.X, Acceleration.Y, 0) * AirControl : Acceleration;
    Accel.Z = 0;
    const double MaxSpeed = FMath::Max(MaxWalkSpeed, 0.f);
    const bool bZeroAccel = Accel.IsNearlyZero(1e-6);
    // The 1% margin stops rounding from triggering the brake: with a limit of 600 it starts above
    // 606.
    const bool bOverMax = Velocity.SizeSquared() > FMath::Square(MaxSpeed * 1.01);
    if (bZeroAccel || bOverMax)
    {
        const FVector Old = Velocity;
        const float BrakeFriction = bUseSeparateBrakingFriction ? BrakingFriction : Friction;
        const float UsedFriction = FMath::Max(0.f, BrakeFriction * FMath::Max(0.f, BrakingFrictionFactor));
        const float Decel = FMath::Max(0.f, BrakingDeceleration);
        if (!Velocity.IsNearlyZero() && (UsedFriction > 0 || Decel > 0))
        {
            const FVector RevAccel = Velocity.GetSafeNormal() * -Decel;
            float Remaining = DeltaSeconds;
            while (Remaining >= 1e-6f)
            {
                const float Step = FMath::Min(Remaining, MaxBrakingSubstep);
                Remaining -= Step;
                const FVector Before = Velocity;
                // Friction grows with speed while the deceleration is constant: at speed 600,
                // friction 8 and deceleration 2000, a step of 0.025 s takes off 170 and leaves
                // 430.
                Velocity = Velocity + (Velocity * -UsedFriction + RevAccel) * Step;
                // The constant part could push a slow character backwards, so a reversed direction
                // counts as a stop.
                if (FVector::DotProduct(Velocity, Before) <= 0)
                {
                    Velocity = FVector::ZeroVector;
                    break;
                }
            }
            if (Velocity.SizeSquared() < FMath::Square(BrakeToStopVelocity) && bZeroAccel)
            {
                Velocity = FVector::ZeroVector;
            }
        }
        // Braking from above the limit must not drop below it while the input still points along
        // the old motion.
        if (bOverMax && Velocity.SizeSquared() < FMath::Square(MaxSpeed) &&
            FVector::DotProduct(Accel, Old) > 0)
        {
            Velocity = Old.GetSafeNormal() * MaxSpeed;
        }
    }
    else
    {
        const FVector AccelDir = Accel.GetSafeNormal();
        const double Speed = Velocity.Size();
        // Blends towards the same speed in the input's direction: with friction 8 and 0.025 s the
        // share is 0.2, so (600,0) with input along Y becomes (480,120). Capping the share at 1
        // prevents overshoot on long frames.
        Velocity = Velocity - (Velocity - AccelDir * Speed) * FMath::Min(DeltaSeconds * Friction, 1.f);
    }
    if (!bZeroAccel)
    {
        // Above the limit, input may steer but not add speed, so the speed left after braking
        // becomes the cap.
        const double Limit = bOverMax ? Velocity.Size() : MaxSpeed;
        Velocity += Accel * DeltaSeconds;
        if (Velocity.SizeSquared() > Limit * Limit)
        {
            Velocity = Velocity.GetSafeNormal() * Limit;
        }
    }
    Velocity.Z = SavedZ;
}

void UCharacterMovementComponent::PerformMovement(float DeltaSeconds)
{
    FVector Input = PendingInput;
    // Cleared before the early return below, so input from ticks that do not move cannot pile up.
    PendingInput = FVector::ZeroVector;
    // Keeps diagonal input from being stronger: (1,1) becomes about (0.71,0.71). Shorter input
    // keeps its length and gives gentler acceleration.
    if (Input.SizeSquared() > 1)
    {
        Input = Input.GetSafeNormal();
    }
    Acceleration = ConstrainDirectionToPlane(Input) * MaxAcceleration;
    // A launch replaces the velocity instead of adding to it, and it also wakes a character in
    // MOVE_None, since the mode changes before the test below.
    if (!PendingLaunchVelocity.IsNearlyZero())
    {
        Velocity = PendingLaunchVelocity;
        PendingLaunchVelocity = FVector::ZeroVector;
        SetMovementMode(MOVE_Falling);
    }
    // UpdateBasedMovement divides by DeltaSeconds, and PhysWalking and ProcessLanded use the
    // capsule without a null check, so both conditions must hold from here on.
    if (MovementMode == MOVE_None || DeltaSeconds <= 0 || !UpdatedCapsuleValid())
    {
        return;
    }
    UpdateBasedMovement(DeltaSeconds);
    Velocity = ConstrainDirectionToPlane(Velocity);
    if (MovementMode == MOVE_Walking)
    {
        PhysWalking(DeltaSeconds);
    }
    else if (MovementMode == MOVE_Falling)
    {
        PhysFalling(DeltaSeconds);
    }
    UpdateBase();
}

void UCharacterMovementComponent::UpdateBasedMovement(float DeltaSeconds)
{
    const UPrimitiveComponent* Base = MovementBase.Get();
    UCapsuleComponent* Capsule = GetUpdatedCapsule();
    if (MovementMode != MOVE_Walking || !Base || !Capsule)
    {
        return;
    }
    const FTransform Now = Base->GetComponentTransform();
    const FVector Start = Capsule->GetComponentLocation();
    // The capsule's offset in the base's own space as last recorded; applying the base's present
    // transform gives where it should be now. If the base makes a half turn in place, an offset of
    // (10,0,0) becomes (-10,0,0), a move of (-20,0,0).
    const FVector OnBase = BaseQuat.Inverse().RotateVector(Start - BaseLocation);
    const FVector Delta =
        ConstrainDirectionToPlane(Now.GetLocation() + Now.GetRotation().RotateVector(OnBase) - Start);
    // Takes the short way round: a yaw going from 179 to -179 is a turn of 2, not -358.
    const double Turn = FRotator::NormalizeAxis(Now.Rotator().Yaw - BaseQuat.Rotator().Yaw);
    // Taken from the motion the base asks for, even if an obstacle stops the ride below;
    // SetMovementMode hands it on when the character leaves the ground.
    BaseVelocity = Delta / DeltaSeconds;
    BaseLocation = Now.GetLocation();
    BaseQuat = Now.GetRotation();
    if (Delta.SizeSquared() > 1e-10)
    {
        // The base itself may have risen into the capsule; only other things stop the ride.
        FHitResult Hit;
        if (!SweepCapsule(Start, Start + Delta, Hit, 0.f, Base->GetOwner()))
        {
            Capsule->SetWorldLocation(Start + Delta);
        }
        else if (!Hit.bStartPenetrating)
        {
            Capsule->SetWorldLocation(Start + Delta * FMath::Max(0.0, Hit.Time - PullBack / Delta.Size()));
        }
    }
    if (std::abs(Turn) > 1e-6)
    {
        ACharacter* Character = GetCharacterOwner();
        // Control rotation and capsule turn by the same amount, so the view keeps its angle to the
        // body while riding.
        if (AController* Controller = Character ? Character->GetController() : nullptr)
        {
            FRotator Control = Controller->GetControlRotation();
            Control.Yaw += Turn;
            Controller->SetControlRotation(Control);
        }
        FRotator Facing = Capsule->GetComponentRotation();
        Facing.Yaw += Turn;
        Capsule->SetWorldRotation(Facing);
    }
}

void UCharacterMovementComponent::UpdateBase()
{
    UPrimitiveComponent* Floor = MovementMode == MOVE_Walking && CurrentFloor.IsWalkableFloor()
                                     ? CurrentFloor.HitResult.GetComponent()
                                     : nullptr;
    if (Floor != MovementBase.Get())
    {
        MovementBase = Floor;
        // The speed of a new base is unknown until UpdateBasedMovement has compared two of its
        // positions.
        BaseVelocity = FVector::ZeroVector;
    }
    if (Floor)
    {
        // Recorded after each step, even on an unchanged base, because the next tick measures the
        // base's motion from here.
        BaseLocation = Floor->GetComponentLocation();
        BaseQuat = Floor->GetComponentQuat();
    }
}

void UCharacterMovementComponent::PhysWalking(float DeltaSeconds)
{
    Velocity.Z = 0;
    CalcVelocity(DeltaSeconds, GroundFriction, BrakingDecelerationWalking, false);
    const FVector Delta = Velocity * DeltaSeconds;
    FHitResult Hit;
    if (SafeMove(Delta, Hit))
    {
        if (Hit.bStartPenetrating)
        {
            ResolvePenetration(Hit);
        }
        else if (!StepUp(Delta, Hit))
        {
            SlideAlongSurface(Delta, Hit.Time, Hit.Normal, Hit);
        }
    }
    // Searched again after each walking step, since the step, slide or push may have left the old
    // floor. Finding no walkable one is how walking off a ledge turns into falling.
    FindFloor(GetUpdatedCapsule()->GetComponentLocation(), CurrentFloor);
    if (CurrentFloor.IsWalkableFloor())
    {
        AdjustFloorHeight();
    }
    else
    {
        SetMovementMode(MOVE_Falling);
    }
}

void UCharacterMovementComponent::ProcessLanded(const FHitResult& Hit)
{
    // Switching to walking also zeroes the vertical speed. The rest of the frame's movement is
    // dropped, and walking starts on the next tick.
    SetMovementMode(MOVE_Walking);
    FindFloor(GetUpdatedCapsule()->GetComponentLocation(), CurrentFloor);
    AdjustFloorHeight();
}

void UCharacterMovementComponent::PhysFalling(float DeltaSeconds)
{
    const FVector OldVelocity = Velocity;
    CalcVelocity(DeltaSeconds, FallingLateralFriction, BrakingDecelerationFalling, true);
    // The limit applies to downward speed only.
    Velocity.Z =
        FMath::Max(Velocity.Z + GetGravityZ() * DeltaSeconds, -static_cast<double>(TerminalVelocity));
    // Averaging old and new speed makes the fall exact under constant gravity: from rest at -980
    // for 0.1 s, the speed becomes -98 and the drop 4.9. The horizontal parts are replaced below
    // by the new velocity alone.
    FVector Delta = (OldVelocity + Velocity) * 0.5 * DeltaSeconds;
    Delta.X = Velocity.X * DeltaSeconds;
    Delta.Y = Velocity.Y * DeltaSeconds;
    FHitResult Hit;
    if (!SafeMove(Delta, Hit))
    {
        return;
    }
    if (Hit.bStartPenetrating)
    {
        ResolvePenetration(Hit);
        return;
    }
    // Landing requires not moving upward, or a jump brushing a walkable slope would end at once.
    if (Hit.Normal.Z >= WalkableFloorZ && Velocity.Z <= 0)
    {
        ProcessLanded(Hit);
        return;
    }
    // Hitting a ceiling ends the rise, so the character starts to drop instead of pressing against
    // it until gravity uses up the speed.
    if (Hit.Normal.Z < -0.1 && Velocity.Z > 0)
    {
        Velocity.Z = 0;
    }
    const double Into = FVector::DotProduct(Velocity, Hit.Normal);
    if (Into < 0 && Hit.Normal.Z < WalkableFloorZ)
    {
        const FVector Horizontal = FVector(Hit.Normal.X, Hit.Normal.Y, 0);
        // Removes speed into the wall but keeps the fall: (300,100,-50) against normal (-1,0,0)
        // becomes (0,100,-50).
        Velocity -= Horizontal * FVector::DotProduct(Velocity, Horizontal);
    }
    SlideAlongSurface(Delta, Hit.Time, Hit.Normal, Hit);
    // The slide may have overwritten Hit with a second contact, so a character sliding down a wall
    // onto the ground lands in this tick.
    if (Hit.bBlockingHit && !Hit.bStartPenetrating && Hit.Normal.Z >= WalkableFloorZ && Velocity.Z <= 0)
    {
        ProcessLanded(Hit);
    }
}
