#include "Scenes/Void/VordelPropCrab.h"

#include "Audio/VordelAudio.h"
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
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Void/VordelPropBrokenGlass.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPropCrab)

namespace
{
// The body's pivot above the root, and the shell's top over the back spot above the pivot.
constexpr double BodyHeight = 330.0;
constexpr double ShellTop = 40.0;

float Smooth(float V)
{
    V = FMath::Clamp(V, 0.f, 1.f);
    return V * V * (3.f - 2.f * V);
}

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
}

USceneComponent* AVordelPropCrab::GetVisualRoot() const
{
    return Body ? Body.Get() : Root.Get();
}

void AVordelPropCrab::BeginPlay()
{
    SetActorLocation(SideA);
    BuildCrab();
    Super::BeginPlay();
    AVordelPropBrokenGlass::PreloadMaterial();
    SetActorRotation(FRotator(0, SideYaw(false), 0));
    LastLocation = GetActorLocation();
    if (AppearAfterSeconds > 0.f)
    {
        bAppeared = false;
        SetActorHiddenInGame(true);
        SetActorEnableCollision(false);
    }
}

void AVordelPropCrab::BuildCrab()
{
    Body = AddPivot(FVector(0, 0, BodyHeight));
    const FLinearColor Dark = ShellColor * 0.55f;
    AddShape(EVordelPropShape::Sphere, FVector(0, 0, 0), FRotator::ZeroRotator, FVector(420, 380, 150),
             ShellColor, false, Body.Get());
    AddShape(EVordelPropShape::Sphere, FVector(-20, 0, -40), FRotator::ZeroRotator, FVector(380, 340, 110),
             Dark, false, Body.Get());
    for (int32 K = 0; K < 5; ++K)
    {
        AddSphere(FVector(-120 + 60 * K, 0, 62 - std::abs(K - 2) * 8), FVector(46, 46, 30), ShellColor, false,
                  Body.Get());
    }
    // The solid core the rider stands on: its top is the shell's top over the back spot.
    SolidCore =
        AddBlocker(FVector(BackSpot.X, BackSpot.Y, ShellTop - 60), FVector(300, 260, 120), Body.Get());
    for (int32 Side = -1; Side <= 1; Side += 2)
    {
        for (int32 K = 0; K < 4; ++K)
        {
            USceneComponent* Hip = AddPivot(FVector(80 - 55 * K, Side * 150, -30), Body.Get(),
                                            FRotator(0, Side * (70 + 12 * K) - (K - 1.5) * 6, 0));
            const auto Segment =
                [&](const FVector& A, const FVector& B, float Thickness, const FLinearColor& Color)
            {
                AddShape(EVordelPropShape::Cube, (A + B) * 0.5, (B - A).Rotation(),
                         FVector((B - A).Size(), Thickness, Thickness), Color, false, Hip);
            };
            Segment(FVector(0, 0, 0), FVector(150, 0, 80), 28, ShellColor);
            Segment(FVector(150, 0, 80), FVector(230, 0, -300), 22, Dark);
            LegPivots.push_back(Hip);
        }
        USceneComponent* Shoulder =
            AddPivot(FVector(170, Side * 120, -60), Body.Get(), FRotator(0, Side * 20, 0));
        AddShape(EVordelPropShape::Sphere, FVector(70, 0, -30), FRotator(-20, 0, 0), FVector(160, 60, 60),
                 ShellColor, false, Shoulder);
        AddShape(EVordelPropShape::Sphere, FVector(150, 0, -70), FRotator(-35, 0, 0), FVector(120, 70, 80),
                 Dark, false, Shoulder);
        USceneComponent* Stalk = AddPivot(FVector(176, Side * 60, 40), Body.Get());
        AddCylinder(FVector(0, 0, 20), 10, 40, Dark, FRotator::ZeroRotator, false, Stalk);
        if (UStaticMeshComponent* Eye =
                AddGlowPlane(FVector(6, 0, 42), FVector2D(40, 40), FLinearColor(1.f, 0.8f, 0.35f, 1.f), 2.f,
                             1.f, false, true, Stalk))
        {
            Eye->SetRelativeRotation(FRotator(0, 90, 0));
            Eyes.push_back(Eye);
        }
    }
}

void AVordelPropCrab::RegisterBodyLight(ULightComponent* Light, float BaseIntensity)
{
    if (Light)
    {
        BodyLights.push_back(Light);
        BodyLightBases.push_back(BaseIntensity);
    }
}

float AVordelPropCrab::SideYaw(bool bSideB) const
{
    const FVector Way = bSideB ? DropB - SideB : DropA - SideA;
    return Way.Size2D() > 1.0 ? static_cast<float>(FVector(Way.X, Way.Y, 0).Rotation().Yaw) : 0.f;
}

FVector AVordelPropCrab::ArcPoint(const FVector& A, const FVector& B, float T) const
{
    const FVector C((A.X + B.X) / 2, (A.Y + B.Y) / 2, FMath::Max(A.Z, B.Z) + 210.0);
    return A * ((1 - T) * (1 - T)) + C * (2 * T * (1 - T)) + B * (T * T);
}

float AVordelPropCrab::GetPathShare(const FVector& P) const
{
    const double Dx = SideB.X - SideA.X;
    const double Dy = SideB.Y - SideA.Y;
    return static_cast<float>(((P.X - SideA.X) * Dx + (P.Y - SideA.Y) * Dy) /
                              FMath::Max(Dx * Dx + Dy * Dy, 1.0));
}

bool AVordelPropCrab::IsInPickUpZone(const FVector& P) const
{
    const FVector Local = GetActorQuat().Inverse().RotateVector(P - GetActorLocation());
    const double N = FMath::Max(std::abs(Local.Y) / TriggerSideStretch, std::abs(Local.X));
    return N < TriggerRadius;
}

FVector AVordelPropCrab::GetHoldPlace(const AVordelPlayerCharacter* Player) const
{
    const FTransform Frame = Body ? Body->GetComponentTransform() : GetActorTransform();
    return Frame.TransformPosition(FVector(BackSpot.X, BackSpot.Y, ShellTop + HalfHeightOf(Player) + 4));
}

bool AVordelPropCrab::IsInCameraView() const
{
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    if (!Camera)
    {
        return true;
    }
    const FVector Centre = GetActorLocation() + FVector(0, 0, BodyHeight);
    const FVector ToCentre = Centre - Camera->GetCameraLocation();
    const double Distance = ToCentre.Size();
    if (Distance <= AppearRadius)
    {
        return true;
    }
    const double Cosine = FVector::DotProduct(Camera->GetCameraRotation().Vector(), ToCentre / Distance);
    const double Alpha = FMath::RadiansToDegrees(std::acos(FMath::Clamp(Cosine, -1.0, 1.0)));
    const double Beta = FMath::RadiansToDegrees(std::asin(AppearRadius / Distance));
    return Alpha < Camera->GetCameraCacheView().FOV / 2 + Beta + AppearMarginDegrees;
}

bool AVordelPropCrab::IsWalking() const
{
    return State == EVordelCrabState::Fetching || (State == EVordelCrabState::Carrying && Progress > 0.f);
}

void AVordelPropCrab::EnterState(EVordelCrabState NewState)
{
    State = NewState;
    StateSeconds = 0.f;
}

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

void AVordelPropCrab::Walk(float DeltaSeconds, AVordelPlayerCharacter* Player)
{
    const FVector From = bOnSideB ? SideB : SideA;
    const FVector To = bOnSideB ? SideA : SideB;
    const double D = FMath::Max((SideB - SideA).Size(), 1.0);
    const double Walked = Progress * D;
    const float F = FMath::Clamp(static_cast<float>(FMath::Min(Walked, D - Walked) / 150.0), 0.f, 1.f);
    Progress = FMath::Min(1.f, Progress + static_cast<float>((0.22f + F * F * (2.34f - 1.56f * F)) *
                                                             WalkSpeed * DeltaSeconds / D));
    SetActorLocation(From + (To - From) * Progress);
    const float FromYaw = SideYaw(bOnSideB);
    const float ToYaw = SideYaw(!bOnSideB);
    const float Turn = Smooth((Progress - 0.5f) / 0.42f);
    SetActorRotation(FRotator(0, FromYaw + FRotator::NormalizeAxis(ToYaw - FromYaw) * Turn, 0));
    StepTimer += DeltaSeconds;
    if (StepTimer >= StepSoundSeconds)
    {
        StepTimer = 0.f;
        if (UVordelAudio* Audio = UVordelAudio::Get(this))
        {
            Audio->PlayCueAt(this, "world_crab_step", GetActorLocation() + FVector(0, 0, 150));
        }
    }
    if (Progress < 1.f)
    {
        return;
    }
    bOnSideB = !bOnSideB;
    SetActorRotation(FRotator(0, SideYaw(bOnSideB), 0));
    if (State == EVordelCrabState::Carrying && Player)
    {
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
    const bool bLost = !Player || Player->IsHealthDown() || Player->GetHeldBy() != this;
    if ((State == EVordelCrabState::Lifting || State == EVordelCrabState::Lowering) && bLost)
    {
        EnterState(EVordelCrabState::Idle);
    }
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
        SetActorLocation(Gap.Size() <= Step ? Home : GetActorLocation() + Gap.GetSafeNormal() * Step);
        SetActorRotation(FRotator(0, SideYaw(bOnSideB), 0));
        if (!Player)
        {
            break;
        }
        const FVector Place = Player->GetActorLocation();
        const FVector Local = GetActorQuat().Inverse().RotateVector(Place - GetActorLocation());
        const double N = FMath::Max(std::abs(Local.Y) / TriggerSideStretch, std::abs(Local.X));
        const bool bFree = !Player->GetHeldBy() && !Player->IsHealthDown() && !Player->IsBusy();
        const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
        const bool bGrounded = Movement && Movement->IsMovingOnGround();
        if (!bArmed && N > TriggerRadius + 60)
        {
            bArmed = true;
        }
        const bool bOtherHalf = (GetPathShare(Place) > 0.5f) != bOnSideB;
        const FVector Far = bOnSideB ? SideA : SideB;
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
            RearYaw = ToRider.Size2D() > 1.0 ? static_cast<float>(ToRider.Rotation().Yaw) : StartYaw;
            RearPlace =
                FVector(Place.X, Place.Y, StartPlace.Z) - FRotator(0, RearYaw, 0).Vector() * GripLocal.X;
            UE_LOG(LogVordel, Log, "Crab grabs the player (side %s)", bOnSideB ? "B" : "A");
            Player->SetHeldBy(this);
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
        const float B = LiftSeconds > 0.f ? StateSeconds / LiftSeconds : 1.f;
        Player->SetActorLocation(ArcPoint(GrabPlace, GetHoldPlace(Player), Smooth(B)));
        if (B >= 1.f)
        {
            PutOnTop(Player);
            Progress = 0.f;
            EnterState(EVordelCrabState::Carrying);
        }
        break;
    }
    case EVordelCrabState::Carrying:
    {
        const UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
        if (Progress <= 0.f && PutBackTimer < 0.f &&
            !((StateSeconds >= 0.25f && Movement && Movement->IsMovingOnGround()) || StateSeconds >= 1.2f))
        {
            break;
        }
        Walk(DeltaSeconds, Player);
        if (State != EVordelCrabState::Carrying || !Player)
        {
            break;
        }
        // The rider stands on the moving back: the character's own movement carries it along.
        const FVector Hold = GetHoldPlace(Player);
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
            ++FallCount;
            UE_LOG(LogVordel, Log,
                   "Player fell off the crab (%d): the screen cracks, then they are back on it", FallCount);
            AVordelPropBrokenGlass::Spawn(this, 1.5f, FVector2D(0.5, 0.56));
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
        Walk(DeltaSeconds, nullptr);
        break;
    case EVordelCrabState::Lowering:
    {
        bool bDone = false;
        if (HasClawRig())
        {
            bDone = ClawLowerStep(Player);
        }
        else
        {
            const float B = LowerSeconds > 0.f ? StateSeconds / LowerSeconds : 1.f;
            const FVector Drop = (bOnSideB ? DropB : DropA) + FVector(0, 0, HalfHeightOf(Player) + 3);
            Player->SetActorLocation(ArcPoint(GrabPlace, Drop, Smooth(B)));
            bDone = B >= 1.f;
        }
        if (bDone)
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
            ++CarryCount;
            bArmed = false;
            UE_LOG(LogVordel, Log, "Crab set the player down on side %s (carry %d)", bOnSideB ? "B" : "A",
                   CarryCount);
            EnterState(EVordelCrabState::Idle);
        }
        break;
    }
    }
    Animate(DeltaSeconds);
}

UStaticMeshComponent* AVordelPropCrab::AddSlotPart(FName Slot, USceneComponent* Parent)
{
    auto* Part = NewObject<UStaticMeshComponent>(this);
    AddInstanceComponent(Part);
    Part->SetMobility(EComponentMobility::Movable);
    Part->SetupAttachment(Parent);
    Part->SetCanEverAffectNavigation(false);
    Part->SetGenerateOverlapEvents(false);
    Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Part->RegisterComponent();
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    if (Visuals)
    {
        Visuals->ApplySlot(Part, Slot);
    }
    return Part;
}

void AVordelPropCrab::OnSlotVisualApplied()
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    const bool bClaws = Visuals && Cast<UStaticMesh>(Visuals->LoadMesh(ClawSlotA)) &&
                        Cast<UStaticMesh>(Visuals->LoadMesh(ClawSlotB));
    if (bClaws)
    {
        // Each claw is modelled in the body's frame; under a pivot at its shoulder it swings about that.
        const FVector Shoulders[2] = {ShoulderA, ShoulderB};
        const FName Slots[2] = {ClawSlotA, ClawSlotB};
        for (int32 I = 0; I < 2; ++I)
        {
            USceneComponent* Pivot = AddPivot(Shoulders[I], Body.Get());
            UStaticMeshComponent* Claw = AddSlotPart(Slots[I], Pivot);
            Claw->SetRelativeLocation(Claw->GetRelativeLocation() - Shoulders[I]);
            RealClawPivots.push_back(Pivot);
        }
    }
    if (Visuals && Cast<UStaticMesh>(Visuals->LoadMesh(LegSlot)))
    {
        for (const auto& Hip : LegPivots)
        {
            if (Hip)
            {
                LegModels.push_back(AddSlotPart(LegSlot, Hip.Get()));
            }
        }
    }
    UE_LOG(LogVordel, Log, "Crab: real model applied, %s; stood on a box",
           HasClawRig() ? "with its two claw arms as moving parts" : "in one piece");
}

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
    const double F0 = H + 3 - (G0.Z + BodyHeight);
    const double F1 = ShellTop + H + 4 - G1.Z;
    const double Share = FMath::Clamp(Angle / FMath::Max(ClawLiftDegrees, 1.f), 0.f, 1.f);
    const FTransform Frame = Body ? Body->GetComponentTransform() : GetActorTransform();
    return Frame.TransformPosition(GetClawGripPoint(Angle)) + FVector(0, 0, F0 + (F1 - F0) * Share);
}

void AVordelPropCrab::TurnBetween(const FVector& FromPlace, float FromYaw, const FVector& ToPlace,
                                  float ToYaw, float T)
{
    SetActorLocation(FromPlace + (ToPlace - FromPlace) * T);
    SetActorRotation(FRotator(0, FromYaw + FRotator::NormalizeAxis(ToYaw - FromYaw) * T, 0));
}

bool AVordelPropCrab::ClawLiftStep(AVordelPlayerCharacter* Player)
{
    const float D = ClawLiftSeconds > 0.f ? StateSeconds / ClawLiftSeconds : 1.f;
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
    if (bHold)
    {
        Player->SetActorLocation(ClawHoldPlace(ClawLift, Player));
    }
    return D >= 1.f;
}

bool AVordelPropCrab::ClawLowerStep(AVordelPlayerCharacter* Player)
{
    const float L = ClawLowerSeconds > 0.f ? StateSeconds / ClawLowerSeconds : 1.f;
    bClawsSet = true;
    if (L < 0.3f)
    {
        const float T = Smooth(L / 0.3f);
        ClawLift = T * ClawLiftDegrees;
        ClawOpen = FMath::Min(12.5f * L, 1.f);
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
    if (!bClawsSet)
    {
        ClawLift = FMath::Max(0.f, ClawLift - 150.f * DeltaSeconds);
        const float Target = ClawLift > 12.f ? 1.f : 0.f;
        const float Step = 3.f * DeltaSeconds;
        ClawOpen =
            ClawOpen < Target ? FMath::Min(Target, ClawOpen + Step) : FMath::Max(Target, ClawOpen - Step);
    }
    bClawsSet = false;
    for (const auto& Pivot : RealClawPivots)
    {
        if (USceneComponent* Shoulder = Pivot.Get())
        {
            const double Out = Shoulder->GetRelativeLocation().Y < 0 ? -1.0 : 1.0;
            Shoulder->SetRelativeRotation(FRotator(ClawLift, Out * ClawOpen * ClawOpenDegrees, 0));
        }
    }
}

void AVordelPropCrab::Animate(float DeltaSeconds)
{
    AnimateClaws(DeltaSeconds);
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    const bool bNear =
        Player && FVector::Dist2D(Player->GetActorLocation(), GetActorLocation()) < WakeDistance;
    Wake = FMath::Clamp(Wake + (bNear || State != EVordelCrabState::Idle ? 1.f : -1.f) * DeltaSeconds / 1.2f,
                        0.f, 1.f);
    for (size_t I = 0; I < BodyLights.size(); ++I)
    {
        if (ULightComponent* Light = BodyLights[I].Get())
        {
            Light->SetIntensity(BodyLightBases[I] * Smooth(Wake));
        }
    }
    if (IsWalking())
    {
        GaitPhase += DeltaSeconds * 6.f;
    }
    for (size_t I = 0; I < LegPivots.size(); ++I)
    {
        if (USceneComponent* Hip = LegPivots[I].Get())
        {
            const float Swing = IsWalking() ? 9.f * std::sin(GaitPhase + static_cast<float>(I) * 1.7f) : 0.f;
            FRotator Rest = Hip->GetRelativeRotation();
            Rest.Pitch = Swing;
            Hip->SetRelativeRotation(Rest);
        }
    }
    if (Body)
    {
        Body->SetRelativeLocation(
            FVector(0, 0, BodyHeight + (IsWalking() ? 6.0 * std::sin(GaitPhase * 2.0) : 0.0)));
    }
}
