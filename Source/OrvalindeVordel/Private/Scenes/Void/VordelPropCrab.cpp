/*
 * Runs a ferry crab that lifts the player onto its shell, walks between SideA and SideB and sets
 * them down. Tick is a state machine: Idle leads to Lifting, Carrying and Lowering, or to Fetching
 * when the player waits on the other side. The player's HeldBy marks who controls them, and losing
 * it ends a lift or a lowering. State steps mostly write pose values such as BodyPitch, ClawLift
 * and GripArc, and Animate, called last in Tick, puts them on the components. The lift and the
 * lowering each have three variants: two real claws, a one-piece model, or a plain arc.
 */
#include "Scenes/Void/VordelPropCrab.h"

#include "Audio/VordelAudio.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Physics/CollisionTypes.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Void/VordelPropBrokenGlass.h"
#include "Visuals/VordelFigureVisual.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPropCrab)

namespace
{
// The body's pivot above the root, and the shell's top over the back spot above the pivot.
constexpr double BodyHeight = 330.0;
constexpr double ShellTop = 40.0;
// The shell material the crabs of the game share; the ferry crab wears it in its own red.
const char* const GiantCrabMesh = "/Game/VordelDemo/Art/Arena/giant_crab/StaticMeshes/SM_GiantCrab.SM_GiantCrab";
// Where the eye sits on its stalk: on the shapes' eye ball, and on the model's stalk.
const FVector ShapeEyeOnStalk(0, 0, 100);
const FVector ModelEyeOnStalk(6, 0, 78);
// How far in front of the eye, towards the camera, its glow floats.
constexpr double GlowInFront = 18.0;

// Clamps first, so callers may pass shares outside 0 to 1, as Walk does with a negative one on the
// first half of the way. The slope is zero at both ends, so consecutive phases join without a
// jerk.
float Smooth(float V)
{
    V = FMath::Clamp(V, 0.f, 1.f);
    return V * V * (3.f - 2.f * V);
}

// Half the capsule's height turns a wanted height of the feet into an actor location; without a
// player or capsule, 88 stands in.
double HalfHeightOf(const AVordelPlayerCharacter* Player)
{
    const UCapsuleComponent* Capsule = Player ? Player->GetCapsuleComponent() : nullptr;
    return Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 88.0;
}
} // namespace

AVordelPropCrab::AVordelPropCrab()
{
    VisualSlot = "Void.Crab";
    PrimaryActorTick.bStartWithTickEnabled = true;
    Tags.push_back(FName(UVordelPlayerVisual::CarriesRiderTag));
}

// Once built, the body pivot is the visual root, so what hangs there bobs, rolls and pitches with
// the body.
USceneComponent* AVordelPropCrab::GetVisualRoot() const
{
    return Body ? Body.Get() : Root.Get();
}

void AVordelPropCrab::BeginPlay()
{
    SetActorLocation(SideA);
    // OnSlotVisualApplied hangs model parts on the pivots made here and switches off the solid
    // core, so these must exist before a visual is applied.
    BuildCrab();
    Super::BeginPlay();
    AVordelPropBrokenGlass::PreloadMaterial();
    SetActorRotation(FRotator(0, SideYaw(false), 0));
    LastLocation = GetActorLocation();
    if (AppearAfterSeconds > 0.f)
    {
        // Hidden and without collision, the crab waits for Tick to find the delay over and its
        // place out of view. A delay of zero or less skips this.
        bAppeared = false;
        SetActorHiddenInGame(true);
        SetActorEnableCollision(false);
    }
}

// Builds the crab from plain shapes. The order of the lists matters: the side of negative Y comes
// first, so legs 0 to 3, claw 0 and stalk 0 are on that side. GripClaw, the gait and the model's
// eye placement rely on it.
void AVordelPropCrab::BuildCrab()
{
    // The pivot is 330 above the root, so -330 in the body's frame is the root's height. The core
    // below, 370 tall and centred at 40 - 185 = -145, therefore reaches from -330 up to 40.
    Body = AddPivot(FVector(0, 0, BodyHeight));
    const FLinearColor Dark = ShellColor * 0.55f;
    AddShape(EVordelPropShape::Sphere, FVector::ZeroVector, FRotator::ZeroRotator, FVector(440, 640, 230),
             ShellColor, false, Body.Get());
    AddShape(EVordelPropShape::Sphere, FVector(-40, 0, 70), FRotator::ZeroRotator, FVector(330, 470, 150),
             ShellColor * 1.15f, false, Body.Get());
    // The solid core the rider stands on, down to the floor so nobody walks under the crab: its top is
    // the shell's top.
    SolidCore = AddBlocker(FVector(0, 0, ShellTop - 185), FVector(360, 540, 370), Body.Get());
    // Seven small boxes form a sagging curve: Z is -28 at K = 0 and 2.6 * 9 - 28 = -4.6 at either
    // end, while X draws back from 214 to 208.
    for (int32 K = -3; K <= 3; ++K)
    {
        AddBox(FVector(214 - 2 * std::abs(K), 17 * K, 2.6 * K * K - 28), FVector(8, 15, 7),
               FLinearColor(0.05f, 0.01f, 0.01f, 1.f), false, Body.Get());
    }
    for (int32 Side = -1; Side <= 1; Side += 2)
    {
        for (int32 K = 0; K < 4; ++K)
        {
            USceneComponent* Hip = AddPivot(FVector(80 - 55 * K, Side * 150, -30), Body.Get(),
                                            FRotator(0, Side * (70 + 12 * K) - (K - 1.5) * 6, 0));
            const auto Segment =
                [&](const FVector& A, const FVector& B, float Thickness, const FLinearColor& Color)
            {
                // A limb is a cube centred between its two ends, turned along the line from A to B
                // and stretched to its length.
                AddShape(EVordelPropShape::Cube, (A + B) * 0.5, (B - A).Rotation(),
                         FVector((B - A).Size(), Thickness, Thickness), Color, false, Hip);
            };
            // The first piece rises to the knee and the second drops to the foot. With the hip at
            // -30, the foot's -300 comes to -330 in the body's frame, level with the actor's root.
            Segment(FVector(0, 0, 0), FVector(150, 0, 80), 28, ShellColor);
            Segment(FVector(150, 0, 80), FVector(230, 0, -300), 22, Dark);
            LegPivots.push_back(Hip);
            // The rest yaw is kept so that the gait sets base plus swing each time, instead of
            // adding swing to an already swung leg.
            LegBaseYaws.push_back(static_cast<float>(Hip->GetRelativeRotation().Yaw));
        }
    }
    for (int32 Side = -1; Side <= 1; Side += 2)
    {
        USceneComponent* Shoulder = AddPivot(FVector(175, 235 * Side, 20), Body.Get());
        // Shoulder, arm and pincer are pushed once per side, so one index finds all three in
        // AimClaw.
        ClawShoulders.push_back(Shoulder);
        ClawArms.push_back(AddBox(FVector(100, 0, 0), FVector(200, 38, 38), ShellColor, false, Shoulder));
        UStaticMeshComponent* Pincer = AddSphere(FVector(200, 0, 0), FVector(110, 70, 90), ShellColor * 1.2f,
                                                 false, Shoulder);
        ClawPincers.push_back(Pincer);
        for (const double Z : {34.0, -34.0})
        {
            AddShape(EVordelPropShape::Cone, FVector(52, 0, Z), FRotator(-90, 0, 0), FVector(30, 30, 70),
                     FLinearColor(0.95f, 0.8f, 0.7f, 1.f), false, Pincer);
        }
    }
    for (int32 Side = -1; Side <= 1; Side += 2)
    {
        USceneComponent* Stalk = AddPivot(FVector(185, 62 * Side, 70), Body.Get());
        EyeStalks.push_back(Stalk);
        AddCylinder(FVector(0, 0, 45), 16, 90, Dark, FRotator::ZeroRotator, false, Stalk);
        AddSphere(ShapeEyeOnStalk, FVector(46), FLinearColor(0.95f, 0.95f, 0.95f, 1.f), false, Stalk);
        AddSphere(FVector(19, 0, 102), FVector(18), FLinearColor(0.01f, 0.01f, 0.01f, 1.f), false, Stalk);
        if (UStaticMeshComponent* Eye = AddGlowPlane(ShapeEyeOnStalk, FVector2D(EyeGlowSize, EyeGlowSize),
                                                     EyeColor, 2.4f, 1.f, false, true, Stalk))
        {
            Eyes.push_back(Eye);
        }
    }
    // AnimateEyes centres the glow on this point; OnSlotVisualApplied replaces it, since the
    // model's eye sits elsewhere on the stalk.
    EyeOnStalk = ShapeEyeOnStalk;
}

// Lights start dark, and Animate scales them from zero up to BaseIntensity as the crab wakes. The
// two lists share an index, so a null light is left out of both.
void AVordelPropCrab::RegisterBodyLight(ULightComponent* Light, float BaseIntensity)
{
    if (Light)
    {
        BodyLights.push_back(Light);
        BodyLightBases.push_back(BaseIntensity);
        Light->SetIntensity(0.f);
        Light->SetVisibility(false);
    }
}

// The crab faces from its resting place towards that side's drop point. When the two are within 1
// unit in plan there is no usable direction, and the yaw is 0.
float AVordelPropCrab::SideYaw(bool bSideB) const
{
    const FVector Way = bSideB ? DropB - SideB : DropA - SideA;
    return Way.Size2D() > 1.0 ? static_cast<float>(FVector(Way.X, Way.Y, 0).Rotation().Yaw) : 0.f;
}

// A quadratic Bezier curve whose control point lies 210 above the higher end. It starts at A and
// ends at B; between ends of equal height the curve peaks at 105, half of that, because the
// control point has weight 0.5 at T = 0.5.
FVector AVordelPropCrab::ArcPoint(const FVector& A, const FVector& B, float T) const
{
    const FVector C((A.X + B.X) / 2, (A.Y + B.Y) / 2, FMath::Max(A.Z, B.Z) + 210.0);
    return A * ((1 - T) * (1 - T)) + C * (2 * T * (1 - T)) + B * (T * T);
}

// Projects P onto the line from SideA to SideB in plan. On a path 1000 long, a point 250 along and
// 300 aside gives 0.25. The result is not clamped, so points beyond the ends fall below 0 or above
// 1; the floor of 1 prevents a division by zero when the sides coincide.
float AVordelPropCrab::GetPathShare(const FVector& P) const
{
    const double Dx = SideB.X - SideA.X;
    const double Dy = SideB.Y - SideA.Y;
    return static_cast<float>(((P.X - SideA.X) * Dx + (P.Y - SideA.Y) * Dy) /
                              FMath::Max(Dx * Dx + Dy * Dy, 1.0));
}

// The zone is a rectangle in the crab's own frame, with height ignored. With a radius of 300 and a
// stretch of 2 it would reach 300 to the front and back and 600 to each side. Tick's Idle state
// uses the same measure.
bool AVordelPropCrab::IsInPickUpZone(const FVector& P) const
{
    const FVector Local = GetActorQuat().Inverse().RotateVector(P - GetActorLocation());
    const double N = FMath::Max(std::abs(Local.Y) / TriggerSideStretch, std::abs(Local.X));
    return N < TriggerRadius;
}

// Gives the capsule's centre for a rider whose feet are 4 above the shell. With the fixed top and
// a half height of 88 that is 40 + 88 + 4 = 132 above the pivot. Going through the body's
// transform makes the place follow bob and pitch.
FVector AVordelPropCrab::GetHoldPlace(const AVordelPlayerCharacter* Player) const
{
    const FTransform Frame = Body ? Body->GetComponentTransform() : GetActorTransform();
    return Frame.TransformPosition(
        FVector(BackSpot.X, BackSpot.Y, GetShellTopHeight(BackSpot.X, BackSpot.Y) + HalfHeightOf(Player) + 4));
}

// This point is taken in the actor's frame, so unlike GetHoldPlace it ignores the bob and pitch of
// the body.
FVector AVordelPropCrab::GetHoldPoint() const
{
    return GetActorTransform().TransformPosition(bSlotVisualApplied ? ArtHoldOffset : HoldOffset);
}

// Measures the shell in the body's frame by tracing from 320 down to -200 over the given spot. It
// falls back to the fixed top while the solid core is in use.
float AVordelPropCrab::GetShellTopHeight(double X, double Y) const
{
    UWorld* World = GetWorld();
    if (!bModelCollision || !SlotMesh || !Body || !World)
    {
        return static_cast<float>(ShellTop);
    }
    const FTransform Frame = Body->GetComponentTransform();
    FCollisionQueryParams Params("CrabShellTop");
    // A rider already on the back stands in the way of the ray and would hide the shell from it.
    Params.AddIgnoredActor(AVordelPlayerCharacter::GetPlayer(this));
    FHitResult Hit;
    if (!World->LineTraceSingleByChannel(Hit, Frame.TransformPosition(FVector(X, Y, 320)),
                                         Frame.TransformPosition(FVector(X, Y, -200)), ECC_Visibility, Params) ||
        Hit.GetComponent() != SlotMesh.Get())
    {
        // Nothing hit, or something other than the model hit first, tells nothing about the shell,
        // so the fixed height is used.
        return static_cast<float>(ShellTop);
    }
    return static_cast<float>(Frame.InverseTransformPosition(Hit.ImpactPoint).Z);
}

// Treats the crab as a sphere and the view as a cone. At distance 1000 a radius of 500 spans
// asin(0.5) = 30 degrees, so with a field of view of 90 it counts as seen up to 75 degrees off the
// axis, plus the margin. Walls are not considered.
bool AVordelPropCrab::IsInCameraView() const
{
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    if (!Camera)
    {
        // Without a camera the answer is yes, which keeps a waiting crab hidden.
        return true;
    }
    const FVector Centre = GetActorLocation() + FVector(0, 0, BodyHeight);
    const FVector ToCentre = Centre - Camera->GetCameraLocation();
    const double Distance = ToCentre.Size();
    // Inside the sphere the crab counts as seen. Returning here also keeps the division below away
    // from zero and the argument of asin under 1.
    if (Distance <= AppearRadius)
    {
        return true;
    }
    // Rounding can push the cosine just past 1, where acos gives no number; hence the clamp on the
    // next step.
    const double Cosine = FVector::DotProduct(Camera->GetCameraRotation().Vector(), ToCentre / Distance);
    const double Alpha = FMath::RadiansToDegrees(std::acos(FMath::Clamp(Cosine, -1.0, 1.0)));
    const double Beta = FMath::RadiansToDegrees(std::asin(AppearRadius / Distance));
    return Alpha < Camera->GetCameraCacheView().FOV / 2 + Beta + AppearMarginDegrees;
}

// Carrying with zero progress means the crab still waits for its rider to settle, so the legs stay
// at rest.
bool AVordelPropCrab::IsWalking() const
{
    return State == EVordelCrabState::Fetching || (State == EVordelCrabState::Carrying && Progress > 0.f);
}

// Change state through here: the timed steps divide StateSeconds by their duration, and a clock
// left running would start the next state partway through or already finished.
void AVordelPropCrab::EnterState(EVordelCrabState NewState)
{
    State = NewState;
    StateSeconds = 0.f;
}

// Sets the rider just above the shell and lets them fall the last few units, so that normal
// movement finds the floor again. Player must not be null. A hold by someone else is left alone.
void AVordelPropCrab::PutOnTop(AVordelPlayerCharacter* Player)
{
    Player->SetActorLocation(GetHoldPlace(Player));
    if (Player->GetHeldBy() == this)
    {
        Player->SetHeldBy(nullptr);
    }
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        Movement->SetMovementMode(MOVE_Falling);
        Movement->Velocity = FVector::ZeroVector;
    }
}

// Advances one crossing away from the current side. Progress must be 0 when a crossing begins, and
// bOnSideB changes only on arrival.
void AVordelPropCrab::Walk(float DeltaSeconds, AVordelPlayerCharacter* Player)
{
    const FVector From = bOnSideB ? SideB : SideA;
    const FVector To = bOnSideB ? SideA : SideB;
    const double D = FMath::Max((SideB - SideA).Size(), 1.0);
    const double Walked = Progress * D;
    // F is 0 at either end and 1 from 150 units inwards. The speed factor below is then 0.22 at
    // the ends, 0.22 + 0.25 * 1.56 = 0.61 at F = 0.5 and 1 in the middle. Without the 0.22 the
    // crab could never leave its starting point.
    const float F = FMath::Clamp(static_cast<float>(FMath::Min(Walked, D - Walked) / 150.0), 0.f, 1.f);
    Progress = FMath::Min(1.f, Progress + static_cast<float>((0.22f + F * F * (2.34f - 1.56f * F)) *
                                                             WalkSpeed * DeltaSeconds / D));
    SetActorLocation(From + (To - From) * Progress);
    const float FromYaw = SideYaw(bOnSideB);
    const float ToYaw = SideYaw(!bOnSideB);
    // The turn begins halfway and is complete at 0.92 of the path, so the crab arrives already
    // facing the drop on the new side.
    const float Turn = Smooth((Progress - 0.5f) / 0.42f);
    SetActorRotation(FRotator(0, FromYaw + FRotator::NormalizeAxis(ToYaw - FromYaw) * Turn, 0));
    if (Progress < 1.f)
    {
        return;
    }
    // The side flips before the yaw is read again, and the lowering that follows picks its drop
    // point by the new side.
    bOnSideB = !bOnSideB;
    SetActorRotation(FRotator(0, SideYaw(bOnSideB), 0));
    if (State == EVordelCrabState::Carrying && Player)
    {
        // Clears a return to the shell that was still pending, so it cannot leak into the next
        // ride. GrabPlace now becomes the start of the way down.
        PutBackTimer = -1.f;
        GrabPlace = Player->GetActorLocation();
        Player->SetHeldBy(this);
        if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
        {
            Movement->StopMovementImmediately();
            Movement->SetMovementMode(MOVE_None);
        }
        if (UVordelAudio* Audio = UVordelAudio::Get(this))
        {
            Audio->PlayCueAt(this, "world_crab_creak", GetActorLocation() + FVector(0, 0, 150));
        }
        EnterState(EVordelCrabState::Lowering);
    }
    else
    {
        EnterState(EVordelCrabState::Idle);
    }
}

void AVordelPropCrab::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Until it appears, the crab only counts time and watches the camera; neither the states nor
    // the animation run.
    if (!bAppeared)
    {
        AppearWait += DeltaSeconds;
        if (AppearWait >= AppearAfterSeconds && !IsInCameraView())
        {
            bAppeared = true;
            SetActorHiddenInGame(false);
            SetActorEnableCollision(true);
            UE_LOG(LogVordel, Log, "The crab appears at %.1f s, while its place is out of view",
                   GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0);
        }
        return;
    }
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    StateSeconds += DeltaSeconds;
    // The Lifting and Lowering cases use Player without a null test. They depend on this check,
    // which sends the crab to Idle when the player is missing, down or no longer held by it.
    const bool bLost = !Player || Player->IsHealthDown() || Player->GetHeldBy() != this;
    if ((State == EVordelCrabState::Lifting || State == EVordelCrabState::Lowering) && bLost)
    {
        EnterState(EVordelCrabState::Idle);
    }
    // A rider normally stands free on the back, so here having no holder is fine and only another
    // holder counts as a loss. The crab then finishes the crossing as Fetching from its present
    // progress.
    if (State == EVordelCrabState::Carrying &&
        (!Player || Player->IsHealthDown() || (Player->GetHeldBy() && Player->GetHeldBy() != this)))
    {
        EnterState(EVordelCrabState::Fetching);
    }
    switch (State)
    {
    case EVordelCrabState::Idle:
    {
        const FVector Home = bOnSideB ? SideB : SideA;
        const FVector Gap = Home - GetActorLocation();
        const double Step = WalkSpeed * DeltaSeconds;
        // An interrupted lift can leave the crab away from its place. It walks back at WalkSpeed
        // and snaps home once the gap fits into one step, which avoids overshooting.
        SetActorLocation(Gap.Size() <= Step ? Home : GetActorLocation() + Gap.GetSafeNormal() * Step);
        SetActorRotation(FRotator(0, SideYaw(bOnSideB), 0));
        BodyPitch = FMath::Max(0.f, BodyPitch - 40.f * DeltaSeconds);
        if (!Player)
        {
            break;
        }
        const FVector Place = Player->GetActorLocation();
        const FVector Local = GetActorQuat().Inverse().RotateVector(Place - GetActorLocation());
        const double N = FMath::Max(std::abs(Local.Y) / TriggerSideStretch, std::abs(Local.X));
        const bool bFree = !Player->GetHeldBy() && !Player->IsHealthDown() && !Player->IsBusy();
        const bool bGrounded = IsStanding(Player);
        // After a set-down the crab is unarmed. The player must first get more than 60 beyond the
        // trigger radius, otherwise they would be grabbed again right where they were put down.
        if (!bArmed && N > TriggerRadius + 60)
        {
            bArmed = true;
        }
        // True when the player is on the half of the path away from the crab: a share above 0.5
        // while it rests on A, or at most 0.5 while it rests on B.
        const bool bOtherHalf = (GetPathShare(Place) > 0.5f) != bOnSideB;
        const FVector Far = bOnSideB ? SideA : SideB;
        // Far is where the crab would arrive, so it does not set out while the player is within
        // TriggerRadius + 100 of it. The wait must be unbroken: one tick with a condition unmet
        // starts it again.
        if (bFree && bGrounded && bOtherHalf && FVector::Dist2D(Place, Far) > TriggerRadius + 100)
        {
            FetchWait += DeltaSeconds;
            if (FetchWait >= FetchDelaySeconds)
            {
                FetchWait = 0.f;
                Progress = 0.f;
                EnterState(EVordelCrabState::Fetching);
                break;
            }
        }
        else
        {
            FetchWait = 0.f;
        }
        if (bArmed && bFree && bGrounded && N < TriggerRadius)
        {
            GrabPlace = Place;
            StartPlace = GetActorLocation();
            StartYaw = static_cast<float>(GetActorRotation().Yaw);
            const FVector ToRider(Place.X - StartPlace.X, Place.Y - StartPlace.Y, 0);
            // With the rider nearly at the crab's own position no direction can be taken, and the
            // present yaw is kept.
            RearYaw = ToRider.Size2D() > 1.0 ? static_cast<float>(ToRider.Rotation().Yaw) : StartYaw;
            // Places the crab so that its grip reaches the rider. With the rider at X 1000, yaw 0
            // and a grip 300 ahead, the crab goes to X 700; its height stays as it was.
            RearPlace =
                FVector(Place.X, Place.Y, StartPlace.Z) - FRotator(0, RearYaw, 0).Vector() * GripLocal.X;
            // Index 1 is the claw on positive Y, matching the order in BuildCrab.
            GripClaw = Local.Y > 0 ? 1 : 0;
            // Both values are measured anew during each lift; old ones would place the rider by
            // the previous grab.
            bGripOffsetSet = false;
            bRideStartSet = false;
            UE_LOG(LogVordel, Log, "Crab grabs the player (side %s)", bOnSideB ? "B" : "A");
            Player->SetHeldBy(this);
            // Movement is switched off so that gravity and input do not work against the locations
            // set by the lift.
            if (UCharacterMovementComponent* Moving = Player->GetCharacterMovement())
            {
                Moving->StopMovementImmediately();
                Moving->SetMovementMode(MOVE_None);
            }
            if (UVordelAudio* Audio = UVordelAudio::Get(this))
            {
                Audio->PlayCueAt(this, "world_crab_creak", GetActorLocation() + FVector(0, 0, 150));
            }
            EnterState(EVordelCrabState::Lifting);
        }
        break;
    }
    case EVordelCrabState::Lifting:
    {
        if (HasClawRig())
        {
            // The claws have already brought the rider above the shell, so they are released where
            // they are. PutOnTop would shift them over to the back spot.
            if (ClawLiftStep(Player))
            {
                if (Player->GetHeldBy() == this)
                {
                    Player->SetHeldBy(nullptr);
                }
                if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
                {
                    Movement->SetMovementMode(MOVE_Falling);
                    Movement->Velocity = FVector::ZeroVector;
                }
                Progress = 0.f;
                EnterState(EVordelCrabState::Carrying);
            }
            break;
        }
        bool bLifted = false;
        if (HasOnePieceRig())
        {
            bLifted = RearLiftStep(Player);
        }
        else
        {
            // A duration of zero completes the lift at once. B may pass 1 on the last tick, which
            // Smooth clamps.
            const float B = LiftSeconds > 0.f ? StateSeconds / LiftSeconds : 1.f;
            Player->SetActorLocation(ArcPoint(GrabPlace, GetHoldPlace(Player), Smooth(B)));
            bLifted = B >= 1.f;
        }
        if (bLifted)
        {
            BodyPitch = 0.f;
            PutOnTop(Player);
            Progress = 0.f;
            EnterState(EVordelCrabState::Carrying);
        }
        break;
    }
    case EVordelCrabState::Carrying:
    {
        const UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
        // Before the first step the crab gives the rider at least 0.25 s to land, and leaves after
        // 1.2 s even if they have not. Once Progress is above 0 this wait no longer applies.
        if (Progress <= 0.f && PutBackTimer < 0.f &&
            !((StateSeconds >= 0.25f && Movement && Movement->IsMovingOnGround()) || StateSeconds >= 1.2f))
        {
            break;
        }
        Walk(DeltaSeconds, Player);
        // Walk may just have arrived and begun Lowering; the fall check must not then act on a
        // rider being set down.
        if (State != EVordelCrabState::Carrying || !Player)
        {
            break;
        }
        // The rider stands on the moving back: the character's own movement carries it along.
        const FVector Hold = GetHoldPlace(Player);
        // While the timer runs the rider is held still and the crab keeps walking, so the hold
        // place they return to is the current one.
        if (PutBackTimer >= 0.f)
        {
            PutBackTimer -= DeltaSeconds;
            if (PutBackTimer < 0.f)
            {
                PutOnTop(Player);
            }
        }
        else if (Player->GetActorLocation().Z < Hold.Z - FallDepth ||
                 FVector::Dist2D(Player->GetActorLocation(), Hold) > FallDistance)
        {
            // Reached when the rider is more than FallDepth below the hold place or more than
            // FallDistance from it in plan. Starting the timer at the end keeps one fall from
            // being counted on every tick.
            ++FallCount;
            UE_LOG(LogVordel, Log,
                   "Player fell off the crab (%d): the screen cracks, then they are back on it", FallCount);
            AVordelPropBrokenGlass::Spawn(this, FMath::Max(CrackShowSeconds, 0.1f), FVector2D(0.5, 0.56));
            if (UVordelAudio* Audio = UVordelAudio::Get(this))
            {
                Audio->PlayCue(this, "void_crack");
                Audio->PlayCue(this, "world_mirror_crack");
            }
            Player->SetHeldBy(this);
            if (UCharacterMovementComponent* Moving = Player->GetCharacterMovement())
            {
                Moving->StopMovementImmediately();
                Moving->SetMovementMode(MOVE_None);
            }
            PutBackTimer = PutBackSeconds;
        }
        break;
    }
    case EVordelCrabState::Fetching:
        // Passing no player makes the arrival end in Idle, never in Lowering.
        Walk(DeltaSeconds, nullptr);
        break;
    case EVordelCrabState::Lowering:
    {
        bool bDone = false;
        if (HasClawRig())
        {
            bDone = ClawLowerStep(Player);
        }
        else if (HasOnePieceRig())
        {
            bDone = RearLowerStep(Player);
        }
        else
        {
            const float B = LowerSeconds > 0.f ? StateSeconds / LowerSeconds : 1.f;
            // The drop point is a floor position; half the capsule plus 3 puts the rider's feet
            // just above it.
            const FVector Drop = (bOnSideB ? DropB : DropA) + FVector(0, 0, HalfHeightOf(Player) + 3);
            Player->SetActorLocation(ArcPoint(GrabPlace, Drop, Smooth(B)));
            bDone = B >= 1.f;
        }
        if (bDone)
        {
            BodyPitch = 0.f;
            bRidingGrip = false;
            if (Player->GetHeldBy() == this)
            {
                Player->SetHeldBy(nullptr);
            }
            if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
            {
                Movement->SetMovementMode(MOVE_Falling);
                Movement->Velocity = FVector::ZeroVector;
            }
            ++CarryCount;
            // Disarming here works together with the distance test in Idle to prevent an immediate
            // second grab.
            bArmed = false;
            UE_LOG(LogVordel, Log, "Crab set the player down on side %s (carry %d)", bOnSideB ? "B" : "A",
                   CarryCount);
            EnterState(EVordelCrabState::Idle);
        }
        break;
    }
    }
    // Runs after the states so that the pose they chose shows in this same tick.
    Animate(DeltaSeconds);
}

// Decides whether the player may be grabbed or fetched: either the movement reports ground, or a
// short trace finds a floor under a player who is barely falling.
bool AVordelPropCrab::IsStanding(const AVordelPlayerCharacter* Player) const
{
    const UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
    if (!Movement)
    {
        return false;
    }
    if (Movement->IsMovingOnGround())
    {
        return true;
    }
    // Pressed into the shell's underside the movement can stay falling on a frame it stood; a floor
    // within a few centimetres of the feet and no real fall still count as standing.
    UWorld* World = GetWorld();
    if (!World || Movement->MovementMode != MOVE_Falling || std::abs(Movement->Velocity.Z) > 60.0)
    {
        return false;
    }
    const FVector Feet = Player->GetActorLocation() - FVector(0, 0, HalfHeightOf(Player));
    FCollisionQueryParams Params("CrabGrabFloor");
    Params.AddIgnoredActor(Player);
    FHitResult Hit;
    // The ray runs from 4 above the feet to 12 below. A normal with Z above 0.7 means a slope of
    // less than about 45 degrees, so a wall or a steep edge does not count as floor.
    return World->LineTraceSingleByChannel(Hit, Feet + FVector(0, 0, 4), Feet - FVector(0, 0, 12), ECC_Pawn,
                                           Params) &&
           Hit.ImpactNormal.Z > 0.7;
}

// Creates one moving model part under Parent and returns null when it cannot be shown, which
// callers take as a missing part. The part gets no collision of its own, so a swinging claw or leg
// is not set up to push the rider.
UStaticMeshComponent* AVordelPropCrab::AddSlotPart(FName Slot, USceneComponent* Parent,
                                                  UMaterialInterface* Shell)
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    if (!Visuals || !Parent || !Cast<UStaticMesh>(Visuals->LoadMesh(Slot)))
    {
        return nullptr;
    }
    auto* Part = NewObject<UStaticMeshComponent>(this);
    AddInstanceComponent(Part);
    Part->SetMobility(EComponentMobility::Movable);
    Part->SetupAttachment(Parent);
    Part->SetCanEverAffectNavigation(false);
    Part->SetGenerateOverlapEvents(false);
    Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Part->RegisterComponent();
    if (!Visuals->ApplySlot(Part, Slot))
    {
        // The component is registered by now, so a failed slot has to be removed again or an empty
        // part would stay on the crab.
        Part->DestroyComponent();
        return nullptr;
    }
    if (Shell)
    {
        Part->SetMaterial(0, Shell);
    }
    return Part;
}

void AVordelPropCrab::OnSlotVisualApplied()
{
    // The giant crab's shell material, in this crab's own colour, on the body, its claws and legs.
    UMaterialInstanceDynamic* Shell = nullptr;
    // The mesh is loaded only to borrow its first material. Without it Shell stays null, and the
    // parts keep the materials they came with.
    const UStaticMesh* Giant = LoadObject<UStaticMesh>(nullptr, GiantCrabMesh);
    UMaterialInterface* GiantShell = Giant ? Giant->GetMaterial(0) : nullptr;
    if (GiantShell)
    {
        Shell = UMaterialInstanceDynamic::Create(GiantShell, this);
        Shell->SetVectorParameterValue("Color", ShellColor);
    }
    UStaticMesh* Model = SlotMesh ? SlotMesh->GetStaticMesh() : nullptr;
    if (Shell && Model && Model != Giant)
    {
        SlotMesh->SetMaterial(0, Shell);
    }
    // Only a mesh that collides with its own triangles offers the true shell as a floor. For other
    // models the box stays in use, and GetShellTopHeight keeps returning the fixed top.
    if (Model && Model->bUseComplexAsSimpleCollision)
    {
        // The rider stands on the shell where it lies; the camera passes through it.
        SlotMesh->SetCollisionObjectType(ECC_WorldDynamic);
        // The order counts: blocking every channel after the camera was set to ignore would make
        // the shell block the camera again.
        SlotMesh->SetCollisionResponseToAllChannels(ECR_Block);
        SlotMesh->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
        SlotMesh->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
        bModelCollision = true;
        if (SolidCore)
        {
            // Leaving the box solid would hold the rider at its flat top wherever the modelled
            // shell lies lower.
            SolidCore->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        }
    }
    // Each claw is modelled in the body's frame; under a pivot at its shoulder it swings about that. A
    // claw that cannot be shown takes its pivot with it, and one claw alone is no rig: an unseen claw
    // must never hold the rider.
    const FVector Shoulders[2] = {ShoulderA, ShoulderB};
    const FName Slots[2] = {ClawSlotA, ClawSlotB};
    std::vector<UStaticMeshComponent*> Claws;
    for (int32 I = 0; I < 2; ++I)
    {
        USceneComponent* Pivot = AddPivot(Shoulders[I], Body.Get());
        if (UStaticMeshComponent* Claw = AddSlotPart(Slots[I], Pivot, Shell))
        {
            // The pivot adds the shoulder's offset and this takes it away, so the claw rests where
            // it was modelled and yet turns about the shoulder.
            Claw->SetRelativeLocation(Claw->GetRelativeLocation() - Shoulders[I]);
            RealClawPivots.push_back(Pivot);
            Claws.push_back(Claw);
        }
        else
        {
            Pivot->DestroyComponent();
        }
    }
    // Both claws or none: the survivor and its pivot are removed, and the emptied list leaves
    // AnimateClaws nothing to turn.
    if (RealClawPivots.size() != 2)
    {
        for (UStaticMeshComponent* Claw : Claws)
        {
            Claw->DestroyComponent();
        }
        for (const auto& Pivot : RealClawPivots)
        {
            if (Pivot)
            {
                Pivot->DestroyComponent();
            }
        }
        RealClawPivots.clear();
    }
    for (const auto& Hip : LegPivots)
    {
        // A leg hangs on the same hip pivot that the gait already swings, so it needs no animation
        // of its own. A leg that fails to load does not affect the others.
        if (UStaticMeshComponent* Leg = AddSlotPart(LegSlot, Hip.Get(), Shell))
        {
            LegModels.push_back(Leg);
        }
    }
    // The stalks rise from the model's sockets, each carrying its eye after the player.
    for (size_t I = 0; I < EyeStalks.size(); ++I)
    {
        if (USceneComponent* Stalk = EyeStalks[I].Get())
        {
            const double Side = I == 0 ? -1.0 : 1.0;
            // The stalk's foot is set back by the eye's place on it, so the eye lands on
            // EyeOffset: for a Z of 150 the foot goes to 72, and 72 + 78 = 150.
            Stalk->SetRelativeLocation(FVector(EyeOffset.X - ModelEyeOnStalk.X, Side * EyeOffset.Y,
                                               EyeOffset.Z - ModelEyeOnStalk.Z));
            if (UStaticMeshComponent* Eye = AddSlotPart(EyeSlot, Stalk, nullptr))
            {
                EyeModels.push_back(Eye);
            }
        }
    }
    EyeOnStalk = ModelEyeOnStalk;
    UE_LOG(LogVordel, Log, "Crab: real model applied, %s; %s",
           HasClawRig() ? "with its two claw arms as moving parts" : "in one piece",
           bModelCollision ? "stood on its own shell" : "stood on a box");
}

// Turns the grip point about a sideways axis midway between the shoulders, in the body's frame. At
// angle 0 this returns GripLocal itself. AnimateClaws pitches the claws by the same angle, which
// keeps rider and claws together.
FVector AVordelPropCrab::GetClawGripPoint(float Angle) const
{
    const double Cx = (ShoulderA.X + ShoulderB.X) * 0.5;
    const double Cz = (ShoulderA.Z + ShoulderB.Z) * 0.5;
    return FRotator(Angle, 0, 0).RotateVector(FVector(GripLocal.X - Cx, GripLocal.Y, GripLocal.Z - Cz)) +
           FVector(Cx, 0, Cz);
}

FVector AVordelPropCrab::ClawHoldPlace(float Angle, const AVordelPlayerCharacter* Player) const
{
    const double H = HalfHeightOf(Player);
    const FVector G0 = GetClawGripPoint(0.f);
    const FVector G1 = GetClawGripPoint(ClawLiftDegrees);
    // F0 corrects the height so the feet are 3 above the root's level with the claws down; F1 puts
    // them 4 above the shell with the claws fully raised. Blending the two by angle avoids a jump.
    // With a half height of 88, the centre goes from 91 above the root to 132 above the pivot,
    // given the fixed top.
    const double F0 = H + 3 - (G0.Z + BodyHeight);
    const double F1 = GetShellTopHeight(G1.X, G1.Y) + H + 4 - G1.Z;
    const double Share = FMath::Clamp(Angle / FMath::Max(ClawLiftDegrees, 1.f), 0.f, 1.f);
    const FTransform Frame = Body ? Body->GetComponentTransform() : GetActorTransform();
    return Frame.TransformPosition(GetClawGripPoint(Angle)) + FVector(0, 0, F0 + (F1 - F0) * Share);
}

void AVordelPropCrab::TurnBetween(const FVector& FromPlace, float FromYaw, const FVector& ToPlace,
                                  float ToYaw, float T)
{
    SetActorLocation(FromPlace + (ToPlace - FromPlace) * T);
    // Normalising the difference takes the short way round: from 170 to -170 degrees the crab
    // turns by 20, not by 340.
    SetActorRotation(FRotator(0, FromYaw + FRotator::NormalizeAxis(ToYaw - FromYaw) * T, 0));
}

// Lifts with a one-piece model in three phases: approach until 0.3, rear up with the rider on the
// grip until 0.62, then step back while the rider arcs onto the shell. For a lift of 2 s these end
// at 0.6, 1.24 and 2 s.
bool AVordelPropCrab::RearLiftStep(AVordelPlayerCharacter* Player)
{
    const float B = ArtLiftSeconds > 0.f ? StateSeconds / ArtLiftSeconds : 1.f;
    if (B < 0.3f)
    {
        // Turn and step to the rider, grip first.
        TurnBetween(StartPlace, StartYaw, RearPlace, RearYaw, Smooth(B / 0.3f));
        BodyPitch = 0.f;
        Player->SetActorLocation(GrabPlace);
    }
    else if (B < 0.62f)
    {
        TurnBetween(StartPlace, StartYaw, RearPlace, RearYaw, 1.f);
        BodyPitch = Smooth((B - 0.3f) / 0.32f) * RearDegrees;
        // Only a request: Animate calls RideGrip after the body has been posed, so the rider
        // follows this tick's pitch and not the last one's.
        bRidingGrip = true;
        GripArc = 1.f;
    }
    else
    {
        // The start of the arc is taken once, where the grip left the rider. Reading it on every
        // tick would make the arc start from its own moving result.
        if (!bRideStartSet)
        {
            RideStart = Player->GetActorLocation();
            bRideStartSet = true;
        }
        const float T = Smooth((B - 0.62f) / 0.38f);
        TurnBetween(RearPlace, RearYaw, StartPlace, StartYaw, T);
        BodyPitch = (1.f - T) * RearDegrees;
        Player->SetActorLocation(ArcPoint(RideStart, GetHoldPlace(Player), T));
    }
    return B >= 1.f;
}

bool AVordelPropCrab::RearLowerStep(AVordelPlayerCharacter* Player)
{
    const float L = ArtLowerSeconds > 0.f ? StateSeconds / ArtLowerSeconds : 1.f;
    // The body hangs 330 above the root, so 330 - 327 leaves the feet 3 above the root's level
    // once the body is level again. GripLocal.Z cancels out when RideGrip adds the grip's height.
    GripOffset = FVector(0, 0, HalfHeightOf(Player) - 327.0 - GripLocal.Z);
    bGripOffsetSet = true;
    bRidingGrip = true;
    // For the first 42 percent the body rears while the rider arcs from GrabPlace to the grip;
    // after that the rider stays on the grip as the body comes down.
    if (L < 0.42f)
    {
        const float T = Smooth(L / 0.42f);
        BodyPitch = T * RearDegrees;
        GripArc = T;
    }
    else
    {
        BodyPitch = (1.f - Smooth((L - 0.42f) / 0.58f)) * RearDegrees;
        GripArc = 1.f;
    }
    return L >= 1.f;
}

void AVordelPropCrab::RideGrip(AVordelPlayerCharacter* Player, float ArcBlend)
{
    const FTransform Frame = Body ? Body->GetComponentTransform() : GetActorTransform();
    const FVector Grip = Frame.TransformPosition(GripLocal);
    if (!bGripOffsetSet)
    {
        // On a lift the first call fixes how far above the grip the rider stays, between 0 and 60:
        // 50 above stays 50, 200 becomes 60, and a rider below the grip gets 0. RearLowerStep sets
        // its own offset beforehand.
        GripOffset = FVector(0, 0, FMath::Clamp(GrabPlace.Z - Grip.Z, 0.0, 60.0));
        bGripOffsetSet = true;
    }
    const FVector Ride = Grip + GripOffset;
    Player->SetActorLocation(ArcBlend < 1.f ? ArcPoint(GrabPlace, Ride, ArcBlend) : Ride);
}

// Lifts with the two claws: open and approach until 0.2, close until 0.32, raise while stepping
// back until 0.86, then open to let go. With ClawLiftSeconds at 2 these end at 0.4, 0.64, 1.72 and
// 2 s.
bool AVordelPropCrab::ClawLiftStep(AVordelPlayerCharacter* Player)
{
    const float D = ClawLiftSeconds > 0.f ? StateSeconds / ClawLiftSeconds : 1.f;
    // Tells AnimateClaws that the pose is given for this tick; otherwise it would ease the claws
    // back to rest.
    bClawsSet = true;
    bool bHold = true;
    if (D < 0.2f)
    {
        // Lean in towards the rider with the claws opening.
        TurnBetween(StartPlace, StartYaw, RearPlace, RearYaw, Smooth(5.f * D));
        ClawOpen = Smooth(5.f * D);
        ClawLift = 0.f;
        bHold = false;
    }
    else if (D < 0.32f)
    {
        TurnBetween(StartPlace, StartYaw, RearPlace, RearYaw, 1.f);
        ClawOpen = 1.f - Smooth((D - 0.2f) / 0.12f);
        ClawLift = 0.f;
        bHold = false;
    }
    else if (D < 0.86f)
    {
        const float T = Smooth((D - 0.32f) / 0.54f);
        TurnBetween(RearPlace, RearYaw, StartPlace, StartYaw, T);
        ClawOpen = 0.f;
        ClawLift = T * ClawLiftDegrees;
    }
    else
    {
        TurnBetween(RearPlace, RearYaw, StartPlace, StartYaw, 1.f);
        ClawOpen = Smooth((D - 0.86f) / 0.14f);
        ClawLift = ClawLiftDegrees;
    }
    // The rider is left where they stand until the claws have closed on them.
    if (bHold)
    {
        Player->SetActorLocation(ClawHoldPlace(ClawLift, Player));
    }
    return D >= 1.f;
}

// Raises the open claws to the rider, closes them by 0.42, brings them down by 0.88 and opens them
// for the release. It returns true only when the whole time has run.
bool AVordelPropCrab::ClawLowerStep(AVordelPlayerCharacter* Player)
{
    const float L = ClawLowerSeconds > 0.f ? StateSeconds / ClawLowerSeconds : 1.f;
    bClawsSet = true;
    if (L < 0.3f)
    {
        const float T = Smooth(L / 0.3f);
        ClawLift = T * ClawLiftDegrees;
        // Fully open at 12.5 * 0.08 = 1, thus well before the claws reach the rider at 0.3.
        ClawOpen = FMath::Min(12.5f * L, 1.f);
        // The rider may stand anywhere on the shell, so they slide from there to the claws' hold
        // instead of jumping.
        Player->SetActorLocation(GrabPlace + (ClawHoldPlace(ClawLiftDegrees, Player) - GrabPlace) * T);
        return false;
    }
    if (L < 0.42f)
    {
        ClawLift = ClawLiftDegrees;
        ClawOpen = 1.f - Smooth((L - 0.3f) / 0.12f);
    }
    else if (L < 0.88f)
    {
        ClawOpen = 0.f;
        ClawLift = (1.f - Smooth((L - 0.42f) / 0.46f)) * ClawLiftDegrees;
    }
    else
    {
        ClawLift = 0.f;
        ClawOpen = Smooth((L - 0.88f) / 0.12f);
    }
    Player->SetActorLocation(ClawHoldPlace(ClawLift, Player));
    return L >= 1.f;
}

void AVordelPropCrab::AnimateClaws(float DeltaSeconds)
{
    // With no step posing them, the claws sink at 150 degrees per second. They stay open while
    // above 12 degrees and then close in about a third of a second.
    if (!bClawsSet)
    {
        ClawLift = FMath::Max(0.f, ClawLift - 150.f * DeltaSeconds);
        const float Target = ClawLift > 12.f ? 1.f : 0.f;
        const float Step = 3.f * DeltaSeconds;
        ClawOpen =
            ClawOpen < Target ? FMath::Min(Target, ClawOpen + Step) : FMath::Max(Target, ClawOpen - Step);
    }
    // The flag lasts for one tick, so a lift that breaks off falls back to the easing by itself.
    bClawsSet = false;
    for (const auto& Pivot : RealClawPivots)
    {
        if (USceneComponent* Shoulder = Pivot.Get())
        {
            // The sign of Y makes both claws open away from the middle line.
            const double Out = Shoulder->GetRelativeLocation().Y < 0 ? -1.0 : 1.0;
            Shoulder->SetRelativeRotation(FRotator(ClawLift, Out * ClawOpen * ClawOpenDegrees, 0));
        }
    }
}

void AVordelPropCrab::AnimateLegs(float DeltaSeconds, bool bWalking)
{
    // The blend moves a share of the remaining gap per tick; the cap of 1 prevents a long frame
    // from overshooting. The phase then advances between 1.2 and 9 radians per second, so the legs
    // stir slightly even at rest.
    WalkBlend += ((bWalking ? 1.f : 0.f) - WalkBlend) * FMath::Min(6.f * DeltaSeconds, 1.f);
    GaitPhase += (7.8f * WalkBlend + 1.2f) * DeltaSeconds;
    for (size_t K = 0; K < LegPivots.size(); ++K)
    {
        USceneComponent* Hip = LegPivots[K].Get();
        if (!Hip)
        {
            continue;
        }
        // The two sides step half a cycle apart; each leg swings forward and back about its hip and
        // lifts its foot as it swings forward.
        const float Theta = static_cast<float>(K % 4) * 1.7f + GaitPhase + (K >= 4 ? 3.14159265f : 0.f);
        const float Swing = std::sin(Theta) * (11.f * WalkBlend + 2.f);
        const float Lift = FMath::Max(std::cos(Theta), 0.f) * (8.f * WalkBlend + 1.f);
        const float BaseYaw = K < LegBaseYaws.size() ? LegBaseYaws[K] : 0.f;
        Hip->SetRelativeRotation(FRotator(Lift, BaseYaw + Swing, 0));
    }
    if (Body)
    {
        // The absolute sine keeps the bob at or above BodyHeight, by up to 4 at rest and 16 in
        // full walk. BodyPitch from the lifting steps takes effect here, while the yaw stays with
        // the actor.
        Body->SetRelativeLocationAndRotation(
            FVector(0, 0, BodyHeight + std::abs(std::sin(GaitPhase)) * (12.0 * WalkBlend + 4.0)),
            FRotator(BodyPitch, 0, 3.5f * std::sin(GaitPhase) * WalkBlend));
    }
    if (!bWalking)
    {
        // Keeping the timer full while standing makes the first step sound come on the first
        // walking tick.
        StepTimer = StepSoundSeconds;
        return;
    }
    StepTimer += DeltaSeconds;
    if (StepTimer >= StepSoundSeconds)
    {
        StepTimer = 0.f;
        if (UVordelAudio* Audio = UVordelAudio::Get(this))
        {
            Audio->PlayCueAt(this, "world_crab_step", GetActorLocation() + FVector(0, 0, 150));
        }
    }
}

void AVordelPropCrab::AimClaw(int32 Index, const FVector& Target, float DeltaSeconds)
{
    const auto At = [Index](const auto& List) { return Index >= 0 && Index < Num(List) ? List[Index].Get() : nullptr; };
    USceneComponent* Shoulder = At(ClawShoulders);
    UStaticMeshComponent* Arm = At(ClawArms);
    UStaticMeshComponent* Pincer = At(ClawPincers);
    if (!Shoulder || !Arm || !Pincer)
    {
        return;
    }
    const FVector From = Shoulder->GetComponentLocation();
    const FRotator Towards = (Target - From).Rotation();
    // A zero time step snaps the shoulder straight to the target; otherwise it turns there
    // gradually.
    Shoulder->SetWorldRotation(DeltaSeconds > 0.f
                                   ? FMath::RInterpTo(Shoulder->GetComponentRotation(), Towards, DeltaSeconds, 10.0)
                                   : Towards);
    // The pincer stops 50 short of the target, within 90 to 900. For a target 400 away Reach is
    // 350: the arm is centred at 175 and scaled by 3.5, so it spans from shoulder to pincer.
    const double Reach = FMath::Clamp(FVector::Dist(Target, From) - 50.0, 90.0, 900.0);
    Arm->SetRelativeLocation(FVector(Reach / 2, 0, 0));
    Arm->SetRelativeScale3D(FVector(Reach / 100, 0.38, 0.38));
    Pincer->SetRelativeLocation(FVector(Reach, 0, 0));
}

// Asleep, the glow swings around 2.34 by 0.26; fully awake, around 1.26 by 0.14. A blink cuts it
// to a tenth.
float AVordelPropCrab::EyeIntensityAt(double T, float WakeAmount)
{
    const float J = static_cast<float>(std::sin(2.1 * T));
    const float Glow = J * (0.26f - 0.12f * WakeAmount) + 2.34f - 1.08f * WakeAmount;
    // A blink: the first 0.12 s of every 4.3 s.
    return std::fmod(T, 4.3) < 0.12 ? Glow * 0.1f : Glow;
}

// Both places must be in the crab's frame, where 0 is straight ahead. A target at 170 degrees
// gives 100, and one directly above or below the stalk gives 0.
float AVordelPropCrab::StalkYawTowards(const FVector& StalkPlace, const FVector& Target)
{
    const FVector Way = Target - StalkPlace;
    if (Way.Size2D() < 1e-3)
    {
        return 0.f;
    }
    return FMath::Clamp(static_cast<float>(FMath::RadiansToDegrees(std::atan2(Way.Y, Way.X))), -100.f, 100.f);
}

void AVordelPropCrab::AnimateEyes(float DeltaSeconds, const AVordelPlayerCharacter* Player)
{
    if (Player)
    {
        const FTransform Crab = GetActorTransform();
        const FVector Target = Crab.InverseTransformPosition(Player->GetActorLocation());
        for (const auto& Pivot : EyeStalks)
        {
            if (USceneComponent* Stalk = Pivot.Get())
            {
                const FVector Place = Crab.InverseTransformPosition(Stalk->GetComponentLocation());
                const FRotator Look(0, StalkYawTowards(Place, Target), 0);
                Stalk->SetRelativeRotation(DeltaSeconds > 0.f
                                               ? FMath::RInterpTo(Stalk->GetRelativeRotation(), Look, DeltaSeconds, 4.0)
                                               : Look);
            }
        }
    }
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    // Both eyes take their intensity from the same world time, so they blink together.
    const float Intensity = EyeIntensityAt(GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0, Wake);
    for (size_t I = 0; I < Eyes.size(); ++I)
    {
        UStaticMeshComponent* Eye = Eyes[I].Get();
        USceneComponent* Stalk = I < EyeStalks.size() ? EyeStalks[I].Get() : nullptr;
        if (!Eye)
        {
            continue;
        }
        if (auto* Material = Cast<UMaterialInstanceDynamic>(Eye->GetMaterial(0)))
        {
            Material->SetScalarParameterValue("Intensity", Intensity);
        }
        if (!Camera || !Stalk)
        {
            continue;
        }
        // A disc of light over the eye, turned to the camera and floated a little towards it.
        const FVector Centre = Stalk->GetComponentTransform().TransformPosition(EyeOnStalk);
        const FVector ToCamera = (Camera->GetCameraLocation() - Centre).GetSafeNormal();
        if (ToCamera.IsNearlyZero())
        {
            continue;
        }
        // The added pitch of 90 degrees lays the plane's local Z axis along the line to the
        // camera, so its flat side shows.
        const FQuat Facing = ToCamera.Rotation().Quaternion() * FRotator(90, 0, 0).Quaternion();
        Eye->SetWorldLocationAndRotation(Centre + ToCamera * GlowInFront, Facing.Rotator());
    }
}

void AVordelPropCrab::Animate(float DeltaSeconds)
{
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    // The legs come first because this call also poses the body; RideGrip and the eyes read
    // transforms that depend on it.
    AnimateLegs(DeltaSeconds, IsWalking());
    AnimateClaws(DeltaSeconds);
    if (bRidingGrip && Player)
    {
        RideGrip(Player, GripArc);
    }
    // Cleared every tick, so the rider leaves the grip as soon as a step stops asking for it.
    bRidingGrip = false;
    const bool bHolding = State == EVordelCrabState::Lifting || State == EVordelCrabState::Lowering;
    for (int32 I = 0; I < 2; ++I)
    {
        const FVector Rest = GetActorTransform().TransformPosition(FVector(360, I == 0 ? -300 : 300, 190));
        // During a lift or lowering, the claw chosen at the grab reaches for a point 40 below the
        // player's centre; the other keeps its rest pose.
        AimClaw(I, bHolding && Player && I == GripClaw ? Player->GetActorLocation() - FVector(0, 0, 40) : Rest,
                DeltaSeconds);
    }
    const bool bFar =
        !Player || FVector::Dist2D(Player->GetActorLocation(), GetActorLocation()) >= WakeDistance;
    // The crab sleeps only in Idle with the player absent or at least WakeDistance away. Going
    // from asleep to fully awake takes about 1.7 s at 0.6 per second.
    const float WakeTarget = State == EVordelCrabState::Idle && bFar ? 0.f : 1.f;
    const float Gap = WakeTarget - Wake;
    Wake = std::abs(Gap) < 0.0001f ? WakeTarget
                                   : Wake + FMath::Clamp(Gap, -0.6f * DeltaSeconds, 0.6f * DeltaSeconds);
    for (size_t I = 0; I < BodyLights.size(); ++I)
    {
        if (ULightComponent* Light = BodyLights[I].Get())
        {
            const bool bOn = Wake > 0.01f;
            if (Light->IsVisible() != bOn)
            {
                Light->SetVisibility(bOn);
            }
            // Smoothing Wake softens both ends of the fade: a light with base 1000 is at 500 when
            // Wake is 0.5, but only at about 156 when it is 0.25.
            Light->SetIntensity(BodyLightBases[I] * Smooth(Wake));
        }
    }
    AnimateEyes(DeltaSeconds, Player);
}
