/*
 * Builds a ladder and takes over the player's movement while they climb it. Each tick does one of
 * two things: while nobody climbs, CanMount looks for a player pushing into the front and Mount
 * takes hold; during a climb, ClimbStep places the player directly. The climb ends in Release, by
 * a jump, at the foot or after the step over the top. The player's HeldBy pointer marks who is in
 * charge, and the climb goes on just while it names this ladder.
 */
#include "Scenes/Void/VordelPropLadder.h"

#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPropLadder)

namespace
{
// The fallback radius here and the half height below serve a player without a capsule; the player
// itself must not be null.
double RadiusOf(const AVordelPlayerCharacter* Player)
{
    const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
    return Capsule ? Capsule->GetScaledCapsuleRadius() : 34.0;
}

double HalfHeightOf(const AVordelPlayerCharacter* Player)
{
    const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
    return Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 88.0;
}
} // namespace

AVordelPropLadder::AVordelPropLadder()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = true;
}

void AVordelPropLadder::BeginPlay()
{
    BuildLadder();
    Super::BeginPlay();
}

void AVordelPropLadder::BuildLadder()
{
    const float H = Height;
    const float W = Width;
    for (const float Side : {-1.f, 1.f})
    {
        AddBox(FVector(0, Side * (W - RailWidth) / 2, H / 2), FVector(RailDepth, RailWidth, H), Color, false);
    }
    const float Spacing = FMath::Max(RungSpacing, 10.f);
    // Works out how many whole spacings fit the height, with at least one rung. For 470 and 36 it
    // is 940 / 36 - 0.5 = 25.6, rounded to 26 and halved to 13. The top rung then sits at 12.6 *
    // 36 = 453.6, below the rail ends.
    const int32 Twice = static_cast<int32>(std::lround(2.f * H / Spacing - 0.5f));
    const int32 Rungs = Twice < 2 ? 1 : Twice / 2;
    for (int32 I = 0; I < Rungs; ++I)
    {
        AddBox(FVector(0, 0, (I + 0.6f) * Spacing), FVector(0.7f * RailDepth, W - 2 * RailWidth, 4), Color,
               false);
    }
    // One box over the whole ladder does the blocking, so the player meets a flat face rather than
    // separate rungs.
    AddBlocker(FVector(0, 0, H / 2), FVector(RailDepth, W, H));
}

float AVordelPropLadder::WorldTime() const
{
    return GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
}

FVector AVordelPropLadder::GetMountLocation() const
{
    // With the defaults this is 38 + 34 = 72 in front of the ladder's centre, inside the reach of
    // 107 that CanMount allows a capsule of radius 34.
    return GetActorTransform().TransformPosition(FVector((RailDepth + MountDepth) * 0.5f + 34.f, 0, 0));
}

bool AVordelPropLadder::CanMount(const AVordelPlayerCharacter* Player) const
{
    const URealityComponent* Reality = Player->Reality.Get();
    if (!Reality || Reality->GetMode() != ERealityMode::FirstPerson3D || Reality->bSwitching ||
        Player->IsHealthDown() || Player->GetHeldBy())
    {
        return false;
    }
    // Without this pause a player who jumps off while still pushing forward would be caught again
    // on the next tick.
    if (WorldTime() - LeftTime < RemountDelaySeconds)
    {
        return false;
    }
    const FVector Local = GetActorTransform().InverseTransformPosition(Player->GetActorLocation());
    const double Reach = RadiusOf(Player) + RailDepth / 2 + MountDepth;
    // The feet decide, not the capsule's centre. Mounting stops 60 below the top, so someone on
    // the ledge is not pulled onto the ladder.
    const double Feet = Local.Z - HalfHeightOf(Player);
    if (Local.X < 0 || Local.X > Reach || std::abs(Local.Y) > Width / 2 + 12 || Feet < -30 ||
        Feet > Height - 60)
    {
        return false;
    }
    const AController* Controller = Player->GetController();
    // Yaw alone is used, so looking up or down does not weaken the push.
    const double Yaw = Controller ? Controller->GetControlRotation().Yaw : Player->GetActorRotation().Yaw;
    const FRotator Turn(0, Yaw, 0);
    const FVector2D Input = Player->GetMoveInput();
    const FVector Push =
        Turn.RotateVector(FVector(1, 0, 0)) * Input.Y + Turn.RotateVector(FVector(0, 1, 0)) * Input.X;
    // The ladder's front faces along its forward axis, so a push towards it is negative. Full
    // input straight on gives -1 and 45 degrees off gives -0.71, both enough; at 60 degrees off,
    // or at half input, it is -0.5 and fails.
    return FVector::DotProduct(Push, GetActorForwardVector()) < -0.5;
}

void AVordelPropLadder::Mount(AVordelPlayerCharacter* Player)
{
    bClimbing = true;
    bExiting = false;
    const FVector Local = GetActorTransform().InverseTransformPosition(Player->GetActorLocation());
    // The climb is measured at the feet, so a player who jumps at the ladder starts from the
    // height they reached.
    ClimbHeight = FMath::Clamp(static_cast<float>(Local.Z - HalfHeightOf(Player)), 0.f, Height);
    Player->SetHeldBy(this);
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        Movement->StopMovementImmediately();
        // With the movement mode off, gravity and walking do not work against the positions set by
        // ClimbStep.
        Movement->SetMovementMode(MOVE_None);
    }
}

void AVordelPropLadder::Release(AVordelPlayerCharacter* Player, const FVector& Velocity)
{
    bClimbing = false;
    bExiting = false;
    LeftTime = WorldTime();
    // The hold is cleared just when it is still this ladder's, so another holder is not thrown
    // out.
    if (Player->GetHeldBy() == this)
    {
        Player->SetHeldBy(nullptr);
    }
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        Movement->SetMovementMode(MOVE_Falling);
        Movement->Velocity = Velocity;
    }
}

void AVordelPropLadder::ClimbStep(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const FTransform& Frame = GetActorTransform();
    const double Half = HalfHeightOf(Player);
    // Once the step over the top has begun, input and jumps are ignored until it is done. The
    // cubic eases the move from ExitStart to ExitEnd.
    if (bExiting)
    {
        ExitElapsed += DeltaSeconds;
        const float P = TopExitSeconds > 0.f ? FMath::Clamp(ExitElapsed / TopExitSeconds, 0.f, 1.f) : 1.f;
        const float S = P * P * (3.f - 2.f * P);
        Player->SetActorLocation(ExitStart + (ExitEnd - ExitStart) * S);
        if (P >= 1.f)
        {
            ++TopExitCount;
            Release(Player, FVector::ZeroVector);
        }
        return;
    }
    if (Player->IsJumpBuffered())
    {
        const FVector F = GetActorForwardVector();
        // Pushes the player 260 away from the front and 220 upwards.
        Release(Player, FVector(260 * F.X, 260 * F.Y, 260 * F.Z + 220));
        return;
    }
    const float V = FMath::Clamp(static_cast<float>(Player->GetMoveInput().Y), -1.f, 1.f);
    const float Next = ClimbHeight + V * ClimbSpeed * DeltaSeconds;
    // False just when the player climbs down to the foot or past it, which ends in the release
    // below. From height 3 at full input and 60 frames a second, 3 - 4.67 is under 0 and lets go.
    // Without input the player stays on, even at height 0.
    if (Next > 0.f || V >= 0.f)
    {
        ClimbHeight = FMath::Clamp(Next, 0.f, Height);
        const FVector Place =
            Frame.TransformPosition(FVector(RadiusOf(Player) + RailDepth / 2 + 6, 0, ClimbHeight + Half));
        Player->SetActorLocation(Place);
        // Reaching the top is not enough; the player must still be pushing up, so one can rest
        // there.
        if (ClimbHeight >= Height && V > 0.f)
        {
            bExiting = true;
            ExitElapsed = 0.f;
            ExitStart = Place;
            // Ends behind the ladder with the feet 3 above its top, so the falling mode set by
            // Release settles the player on the ledge.
            ExitEnd = Frame.TransformPosition(FVector(-TopExitForward, 0, Height + Half + 3));
        }
        return;
    }
    ClimbHeight = 0.f;
    Release(Player, FVector::ZeroVector);
}

void AVordelPropLadder::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player)
    {
        return;
    }
    if (bClimbing)
    {
        // Checked each tick because the hold can change hands between ticks.
        if (Player->GetHeldBy() == this && !Player->IsHealthDown())
        {
            ClimbStep(Player, DeltaSeconds);
        }
        else
        {
            bClimbing = false;
            bExiting = false;
        }
        return;
    }
    if (CanMount(Player))
    {
        Mount(Player);
    }
}
