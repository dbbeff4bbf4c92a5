#include "Player/VordelPlayerCharacter.h"

#include "Audio/VordelAudio.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Input/EnhancedInput.h"
#include "Kit/VordelBasicShapes.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelMovementProfile.h"
#include "Player/VordelPlayerSprite.h"
#include "Player/VordelSuperMove.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelCameraComponent)
IMPLEMENT_CLASS(AVordelPlayerCharacter)

namespace
{
struct FBasicShapes
{
    TObjectPtr<UStaticMesh> Cube;
    TObjectPtr<UStaticMesh> Sphere;
    TObjectPtr<UStaticMesh> Cylinder;
    TObjectPtr<UMaterialInterface> Material;
};

// The engine's basic shapes, found once per process.
const FBasicShapes& BasicShapes()
{
    static const FBasicShapes Shapes{
        LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath),
        LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::SpherePath),
        LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CylinderPath),
        LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath),
    };
    return Shapes;
}
} // namespace

void UVordelCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
    Super::GetCameraView(DeltaTime, DesiredView);
    if (NearClipPlaneOverride > 0.f)
    {
        DesiredView.NearClipPlane = NearClipPlaneOverride;
    }
}

AVordelPlayerCharacter::AVordelPlayerCharacter()
{
    PrimaryActorTick.bCanEverTick = true;
    if (UCapsuleComponent* Capsule = GetCapsuleComponent())
    {
        Capsule->InitCapsuleSize(34.f, 88.f);
    }
    bUseControllerRotationPitch = false;
    bUseControllerRotationYaw = false;
    bUseControllerRotationRoll = false;
    if (UCharacterMovementComponent* Movement = GetCharacterMovement())
    {
        Movement->GravityScale = 1.58f;
        Movement->JumpZVelocity = 620.f;
        Movement->GroundFriction = 8.f;
        Movement->MaxWalkSpeed = 600.f;
        Movement->MaxAcceleration = 2500.f;
        Movement->BrakingDecelerationWalking = 3000.f;
        Movement->AirControl = 0.8f;
        Movement->bOrientRotationToMovement = false;
    }
    USceneComponent* Root = GetRootComponent();
    Camera = CreateDefaultSubobject<UVordelCameraComponent>("Camera");
    Camera->SetupAttachment(Root);
    Camera->bUsePawnControlRotation = false;
    Reality = CreateDefaultSubobject<URealityComponent>("Reality");
    Combat = CreateDefaultSubobject<UCombatComponent>("Combat");
    Health = CreateDefaultSubobject<UGhostHealthComponent>("Health");

    const FBasicShapes& Shapes = BasicShapes();
    BodyMesh = MakeBodyPart("BodyMesh", Root, Shapes.Cylinder.Get(), Shapes.Material.Get());
    BodyMesh->SetRelativeLocation(FVector(0, 0, -30));
    BodyMesh->SetRelativeScale3D(FVector(0.5, 0.5, 1.1));
    // The head and scarf keep their own world size whatever the body's scale.
    HeadMesh = MakeBodyPart("HeadMesh", BodyMesh.Get(), Shapes.Sphere.Get(), Shapes.Material.Get());
    HeadMesh->SetRelativeLocation(FVector(0, 0, 80));
    HeadMesh->SetRelativeScale3D(FVector(0.75 / 0.5, 0.75 / 0.5, 0.75 / 1.1));
    ScarfMesh = MakeBodyPart("ScarfMesh", BodyMesh.Get(), Shapes.Cube.Get(), Shapes.Material.Get());
    ScarfMesh->SetRelativeLocation(FVector(-45, 0, 45));
    ScarfMesh->SetRelativeScale3D(FVector(0.7 / 0.5, 0.5 / 0.5, 0.12 / 1.1));
    SwordPivot = CreateDefaultSubobject<USceneComponent>("SwordPivot");
    SwordPivot->SetupAttachment(Root);
    SwordPivot->SetRelativeLocation(FVector(30, 30, 10));
    SwordMesh = MakeBodyPart("SwordMesh", SwordPivot.Get(), Shapes.Cube.Get(), Shapes.Material.Get());
    SwordMesh->SetRelativeLocation(FVector(0, 0, 60));
    SwordMesh->SetRelativeScale3D(FVector(0.08, 0.2, 1.2));
    FirstPersonSwordPivot = CreateDefaultSubobject<USceneComponent>("FirstPersonSwordPivot");
    FirstPersonSwordPivot->SetupAttachment(Camera.Get());
    FirstPersonSwordPivot->SetRelativeLocation(FVector(55, 26, -29));
    FirstPersonSwordMesh = MakeBodyPart("FirstPersonSwordMesh", FirstPersonSwordPivot.Get(),
                                        Shapes.Cube.Get(), Shapes.Material.Get());
    FirstPersonSwordMesh->SetRelativeLocation(FVector(0, 0, 35));
    FirstPersonSwordMesh->SetRelativeScale3D(FVector(0.04, 0.1, 0.7));
    FirstPersonSwordMesh->SetCastShadow(false);
    FirstPersonSwordMesh->SetVisibility(false, true);
    const auto Pose = [](FVector Location, FRotator Rotation) {
        return FVordelSwordPose{Location, Rotation};
    };
    FirstPersonArcs = {
        {Pose({48, 30, -16}, {62, 0, 28}), Pose({62, 12, -22}, {-38, 0, -8}),
         Pose({58, 0, -36}, {-108, 0, -30})},
        {Pose({52, -2, -38}, {-118, 0, -38}), Pose({62, 12, -24}, {-48, 0, -4}),
         Pose({52, 30, -12}, {38, 0, 34})},
        {Pose({52, 20, -40}, {-122, 0, 12}), Pose({64, 14, -24}, {-34, 0, 2}),
         Pose({46, 14, -6}, {78, 0, -4})},
        {Pose({48, 18, -10}, {78, 0, 6}), Pose({62, 12, -24}, {-42, 0, 0}),
         Pose({56, 10, -42}, {-128, 0, -6})},
    };
    SuperMove = CreateDefaultSubobject<UVordelSuperMove>("SuperMove");
    Sprite = CreateDefaultSubobject<UVordelPlayerSprite>("Sprite");
    Sprite->SetupAttachment(Root);
}

UStaticMeshComponent* AVordelPlayerCharacter::MakeBodyPart(FName Name, USceneComponent* Parent,
                                                           UStaticMesh* Mesh, UMaterialInterface* Material)
{
    auto* Part = CreateDefaultSubobject<UStaticMeshComponent>(Name);
    Part->SetupAttachment(Parent);
    Part->SetStaticMesh(Mesh);
    Part->SetMaterial(0, Material);
    Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Part->SetGenerateOverlapEvents(false);
    Part->SetCanEverAffectNavigation(false);
    return Part;
}

float AVordelPlayerCharacter::Now() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

void AVordelPlayerCharacter::BeginPlay()
{
    Super::BeginPlay();
    const std::pair<UStaticMeshComponent*, FLinearColor> Colours[] = {
        {BodyMesh.Get(), FLinearColor(1.0f, 0.72f, 0.05f, 1.0f)},
        {HeadMesh.Get(), FLinearColor(1.0f, 0.72f, 0.05f, 1.0f)},
        {ScarfMesh.Get(), FLinearColor(0.7f, 0.03f, 0.05f, 1.0f)},
    };
    for (const auto& [Part, Colour] : Colours)
    {
        if (UMaterialInstanceDynamic* Material = Part ? Part->CreateDynamicMaterialInstance(0) : nullptr)
        {
            Material->SetVectorParameterValue("Color", Colour);
        }
    }
    SwordMaterial = SwordMesh ? SwordMesh->CreateDynamicMaterialInstance(0) : nullptr;
    FirstPersonSwordMaterial =
        FirstPersonSwordMesh ? FirstPersonSwordMesh->CreateDynamicMaterialInstance(0) : nullptr;
    SpawnLocation = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
    UVordelMovementProfile::Attach(this);
    if (Health)
    {
        Health->OnDeath.AddUObject(this, &AVordelPlayerCharacter::HandleDeath);
    }
}

float AVordelPlayerCharacter::GetSpriteCmPerPixel() const
{
    return Sprite && Sprite->IsSheetLoaded() ? Sprite->CmPerPixel : 0.f;
}

AVordelPlayerCharacter* AVordelPlayerCharacter::GetPlayer(const UObject* WorldContext)
{
    return Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerPawn(WorldContext, 0));
}

float AVordelPlayerCharacter::GetFlatViewAlpha(const UObject* WorldContext)
{
    const AVordelPlayerCharacter* Player = GetPlayer(WorldContext);
    if (!Player || !Player->Reality)
    {
        return 1.f;
    }
    if (Player->Sprite && Player->Sprite->IsSheetLoaded())
    {
        return Player->Sprite->Fade;
    }
    // The side view fades out between a tenth and 0.45 of the Cut's blend.
    return 1.f - FMath::SmoothStep01((Player->Reality->GetBlend() - 0.1f) / (0.45f - 0.1f));
}

void AVordelPlayerCharacter::ReleaseHold(AActor* Holder, AVordelPlayerCharacter* Player)
{
    if (!Player)
    {
        return;
    }
    if (Player->HeldBy.Get() == Holder)
    {
        Player->HeldBy.Reset();
    }
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        Movement->SetMovementMode(MOVE_Falling);
        Movement->Velocity = FVector::ZeroVector;
    }
    Player->ApplyViewConstraints(Player->IsIn3D());
}

bool AVordelPlayerCharacter::IsIn3D() const
{
    return Reality && Reality->IsIn3D();
}

bool AVordelPlayerCharacter::IsJumpBuffered() const
{
    return JumpBufferUntil >= 0.f && Now() <= JumpBufferUntil;
}

bool AVordelPlayerCharacter::IsHealthDown() const
{
    return Health && Health->IsDown();
}

bool AVordelPlayerCharacter::IsBusy() const
{
    return (Reality && Reality->bSwitching) || IsHealthDown() || HeldBy.IsValid();
}

bool AVordelPlayerCharacter::IsSwitchingOrSuper() const
{
    return (Reality && Reality->IsSwitchBlocked()) ||
           (SuperMove &&
            (SuperMove->GetPhase() == ESuperPhase::Raise || SuperMove->GetPhase() == ESuperPhase::Strike));
}

bool AVordelPlayerCharacter::IsSuperActive() const
{
    return SuperMove && SuperMove->IsActive();
}

bool AVordelPlayerCharacter::IsDashInvulnerable() const
{
    return IsDashing() && VordelContract::ClauseFlag(1);
}

float AVordelPlayerCharacter::GetSuperGauge() const
{
    return SuperMove ? SuperMove->GetGauge() : 0.f;
}

void AVordelPlayerCharacter::LeaveMoveState(EVordelMoveState State)
{
    if (MoveState.Is(State))
    {
        MoveState.ChangeTo(EVordelMoveState::Free);
    }
}

void AVordelPlayerCharacter::SetWallSliding(bool bSliding)
{
    if (!bSliding)
    {
        LeaveMoveState(EVordelMoveState::WallSlide);
    }
    else if (!IsWallSliding())
    {
        MoveState.ChangeTo(EVordelMoveState::WallSlide);
    }
}

FVector AVordelPlayerCharacter::GetFacingVector() const
{
    if (IsIn3D())
    {
        return GetControlRotation().Vector();
    }
    return FVector(FacingSign, 0, 0);
}

float AVordelPlayerCharacter::GetDashAlpha() const
{
    if (!IsDashing())
    {
        return 0.f;
    }
    if (bWebMovement)
    {
        return DashSeconds > 0.0001f ? FMath::Clamp(MoveState.SecondsInState() / DashSeconds, 0.f, 1.f) : 0.f;
    }
    const float Length = DashSpeed * DashSeconds;
    return Length > 0.0001f ? FMath::Clamp(1.f - DashRemaining / Length, 0.f, 1.f) : 0.f;
}

FVector AVordelPlayerCharacter::GetWallContactPoint() const
{
    const UCapsuleComponent* Capsule = GetCapsuleComponent();
    const FVector Scale = Capsule ? Capsule->GetComponentScale() : FVector::OneVector;
    const double Radius =
        Capsule ? FMath::Min(FMath::Abs(Scale.X), FMath::Abs(Scale.Y)) * Capsule->GetUnscaledCapsuleRadius()
                : 0.0;
    const FVector Root =
        GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
    return Root - WallNormal * Radius;
}

FVector AVordelPlayerCharacter::ViewForward() const
{
    return FRotator(0, GetControlRotation().Yaw, 0).Vector();
}

FVector AVordelPlayerCharacter::ViewRight() const
{
    return FRotator(0, GetControlRotation().Yaw, 0).RotateVector(FVector(0, 1, 0)).GetSafeNormal();
}

void AVordelPlayerCharacter::PlayCueAt(const char* Cue, const FVector& Location) const
{
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCueAt(this, Cue, Location);
    }
}

void AVordelPlayerCharacter::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    const float T = Now();
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    const bool bOnGround = Movement && Movement->IsMovingOnGround();
    UpdateArrowKeyLook(DeltaSeconds);
    if (bOnGround)
    {
        LastGroundedTime = T;
        bJumpConsumed = false;
    }
    const bool bBlocked = IsBusy() || bFrozen || IsSuperActive();
    const bool bLockOver = T >= WallJumpLockUntil;
    if (bWebMovement)
    {
        if (!IsIn3D())
        {
            SetActorRotation(FRotator(0, FacingSign >= 0 ? 0 : 180, 0));
        }
        UpdateDashStrike();
        UpdateFirstPersonSword(DeltaSeconds);
        return;
    }
    MoveState.Tick(DeltaSeconds);
    if (!bBlocked && !IsDashing())
    {
        UpdateSteering();
    }
    SetWallSliding(UpdateWallSlide(DeltaSeconds, !bBlocked && !IsDashing() && bLockOver));
    if (!bBlocked && !IsDashing())
    {
        UpdateJump();
    }
    if (IsDashing())
    {
        UpdateDash(DeltaSeconds);
    }
    UpdateDashStrike();
    UpdateFirstPersonSword(DeltaSeconds);
}

namespace
{
FQuat NormalizedOrIdentity(const FQuat& Q)
{
    const double SizeSquared = Q.X * Q.X + Q.Y * Q.Y + Q.Z * Q.Z + Q.W * Q.W;
    return SizeSquared < 1e-8 ? FQuat::Identity : Q.GetNormalized();
}
} // namespace

FVordelSwordPose LerpSwordPose(const FVordelSwordPose& A, const FVordelSwordPose& B, float T)
{
    const float Alpha = FMath::Clamp(T, 0.f, 1.f);
    const FQuat Rotation =
        NormalizedOrIdentity(FQuat::Slerp(A.Rotation.Quaternion(), B.Rotation.Quaternion(), Alpha));
    return {A.Location + (B.Location - A.Location) * Alpha, Rotation.Rotator()};
}

FVordelSwordPose AVordelPlayerCharacter::ChooseSwordTarget(float& OutRate)
{
    OutRate = 16.f;
    const int32 NumArcs = static_cast<int32>(FirstPersonArcs.size());
    if (SuperMove && SuperMove->IsActive() && NumArcs > 0)
    {
        OutRate = 40.f;
        const float A = SuperMove->GetPhaseAlpha();
        const FVordelSwordArc& Last = FirstPersonArcs.back();
        switch (SuperMove->GetPhase())
        {
        case ESuperPhase::Raise:
        {
            const float D = 1.f - FMath::Clamp(2.5f * A, 0.f, 1.f);
            return LerpSwordPose(FirstPersonRest, FirstPersonSuperRaise, 1.f - D * D);
        }
        case ESuperPhase::Strike:
            OutRate = 70.f;
            return A < 0.5f ? LerpSwordPose(FirstPersonSuperRaise, Last.Hit, 2.f * A)
                            : LerpSwordPose(Last.Hit, Last.End, 2.f * A - 1.f);
        case ESuperPhase::Recover:
            return A >= 0.35f
                       ? LerpSwordPose(Last.End, FirstPersonRest, FMath::SmoothStep01((A - 0.35f) / 0.65f))
                       : Last.End;
        case ESuperPhase::None:
            break;
        }
    }
    const UCombatComponent* Fight = Combat.Get();
    if (Fight && Fight->GetSwingState() != ESwordState::Idle && NumArcs > 0)
    {
        if (Fight->GetSwingCount() != LastSwingSerial)
        {
            // The arc is chosen when the swing starts and kept for the whole swing.
            LastSwingSerial = Fight->GetSwingCount();
            const UCharacterMovementComponent* Movement = GetCharacterMovement();
            const bool bOnGround = Movement && Movement->IsMovingOnGround();
            ArcIndex = FMath::Clamp(bOnGround ? FMath::Min(Fight->GetComboIndex(), NumArcs - 2) : NumArcs - 1,
                                    0, NumArcs - 1);
        }
        OutRate = 60.f;
        const float A = Fight->GetPhaseAlpha();
        const FVordelSwordArc& Arc = FirstPersonArcs[static_cast<size_t>(ArcIndex)];
        switch (Fight->GetSwingState())
        {
        case ESwordState::Startup:
            return LerpSwordPose(FirstPersonRest, Arc.Wind, 1.f - (1.f - A) * (1.f - A));
        case ESwordState::Active:
            return A < 0.5f ? LerpSwordPose(Arc.Wind, Arc.Hit, 2.f * A)
                            : LerpSwordPose(Arc.Hit, Arc.End, 2.f * A - 1.f);
        case ESwordState::Recovery:
            OutRate = 30.f;
            return A >= 0.3f ? LerpSwordPose(Arc.End, FirstPersonRest, FMath::SmoothStep01((A - 0.3f) / 0.7f))
                             : Arc.End;
        case ESwordState::Idle:
            break;
        }
    }
    if (Fight)
    {
        const float T = Now() - Fight->GetLastOutcomeTime();
        if (Fight->GetLastOutcome() == EDefenseOutcome::Perfect && T >= 0.f && T < 0.25f)
        {
            OutRate = 70.f;
            const float K = (1.f - 4.f * T) * (1.f - 4.f * T);
            return {FirstPersonGuard.Location + FirstPersonDeflectKick.Location * K,
                    FirstPersonGuard.Rotation + FirstPersonDeflectKick.Rotation * K};
        }
        const float SinceGuard = Fight->TimeSinceGuard();
        if (Fight->IsGuardHeld() || (SinceGuard >= 0.f && SinceGuard < 0.25f))
        {
            OutRate = 45.f;
            return FirstPersonGuard;
        }
    }
    return FirstPersonRest;
}

void AVordelPlayerCharacter::UpdateFirstPersonSword(float DeltaSeconds)
{
    float Rate = 0.f;
    const FVordelSwordPose Target = ChooseSwordTarget(Rate);
    const FQuat TargetRotation = Target.Rotation.Quaternion();
    if (!bSwordViewReady)
    {
        SwordViewLocation = Target.Location;
        SwordViewRotation = TargetRotation;
        bSwordViewReady = true;
    }
    else
    {
        const float K = 1.f - std::exp(-FMath::Max(DeltaSeconds, 0.f) * Rate);
        SwordViewLocation += (Target.Location - SwordViewLocation) * K;
        SwordViewRotation = NormalizedOrIdentity(FQuat::Slerp(SwordViewRotation, TargetRotation, K));
    }
    UpdateViewBob(DeltaSeconds);
    if (FirstPersonSwordPivot)
    {
        FirstPersonSwordPivot->SetRelativeLocationAndRotation(SwordViewLocation + BobOffset,
                                                              (BobRotation * SwordViewRotation).Rotator());
    }
    const UCombatComponent* Fight = Combat.Get();
    const ESwordState State = Fight ? Fight->GetSwingState() : ESwordState::Idle;
    const float A = Fight ? Fight->GetPhaseAlpha() : 0.f;
    const float SinceGuard = Fight ? Fight->TimeSinceGuard() : 1000.f;
    const bool bOnGuard = Fight && State == ESwordState::Idle &&
                          (Fight->IsGuardHeld() || (SinceGuard >= 0.f && SinceGuard < 0.25f));
    float Pitch = 20.f;
    FLinearColor Color(0.9f, 0.88f, 0.8f, 1.f);
    switch (State)
    {
    case ESwordState::Startup:
        Pitch = 20.f + 40.f * A;
        break;
    case ESwordState::Active:
        Pitch = 60.f - 160.f * A;
        Color = FLinearColor(1.f, 1.f, 1.f, 1.f);
        break;
    case ESwordState::Recovery:
        Pitch = 120.f * A - 100.f;
        break;
    case ESwordState::Idle:
        if (bOnGuard)
        {
            Pitch = -10.f;
            // Cyan while a parry would still be perfect, blue after.
            Color = SinceGuard <= Fight->PerfectParryWindowSeconds ? FLinearColor(0.2f, 1.f, 1.f, 1.f)
                                                                   : FLinearColor(0.1f, 0.35f, 0.9f, 1.f);
        }
        break;
    }
    if (SwordPivot)
    {
        SwordPivot->SetRelativeRotation(FRotator(Pitch, 0, 0));
    }
    for (UMaterialInstanceDynamic* Material : {SwordMaterial.Get(), FirstPersonSwordMaterial.Get()})
    {
        if (Material)
        {
            Material->SetVectorParameterValue("Color", Color);
        }
    }
}

void AVordelPlayerCharacter::UpdateViewBob(float DeltaSeconds)
{
    const float Dt = FMath::Max(DeltaSeconds, 0.f);
    const UCharacterMovementComponent* Movement = GetCharacterMovement();
    const bool bGround = Movement && Movement->IsMovingOnGround();
    const FVector Velocity = Movement ? Movement->Velocity : FVector::ZeroVector;
    const float Speed = static_cast<float>(FVector(Velocity.X, Velocity.Y, 0).Size());
    const bool bView3D = IsIn3D() && !(Reality && Reality->bSwitching);
    const bool bMoving = bGround && !IsDashing() && Speed > BobMinSpeed;
    const float MaxSpeed = Movement ? Movement->MaxWalkSpeed : 1.f;
    const float Target =
        bView3D && bMoving ? FMath::Clamp(Speed / FMath::Max(MaxSpeed, 1.f), 0.4f, 1.f) : 0.f;
    BobAmount += (Target - BobAmount) * (1.f - std::exp(-Dt * BobBlendRate));
    const float Stride = FMath::Max(BobStrideCm, 1.f);
    if (bMoving)
    {
        BobPhase += Speed * Dt;
        if (BobPhase >= Stride)
        {
            BobPhase = 0.f;
            BobStep = 1 - BobStep;
        }
    }
    else if (BobAmount < 0.01f)
    {
        BobPhase = 0.78f * Stride;
    }
    const double C = BobPhase / Stride + BobStep;
    const double Vertical = std::cos(2.0 * UE_PI * C);
    const double Side = std::cos(UE_PI * C);
    const float T = Now();
    if (bGround)
    {
        if (!bWasGrounded && AirSeconds > 0.15f && bView3D)
        {
            LandTime = T;
            LandDip = FMath::Min(LandFallSpeed * LandDipPerFallSpeed, LandDipMaxCm);
        }
        AirSeconds = 0.f;
    }
    else
    {
        AirSeconds += Dt;
        LandFallSpeed = FMath::Max(static_cast<float>(-Velocity.Z), 0.f);
    }
    bWasGrounded = bGround;
    const float U = (T - LandTime) / FMath::Max(LandDipSeconds, 0.01f);
    const float Dip = U >= 0.f && U < 10.f ? -(std::exp(1.f - U) * U * LandDip) : 0.f;
    BobOffset =
        FVector(0, Side * BobAmount * BobSwayCm, -(0.5 + 0.5 * Vertical) * BobDipCm * BobAmount + Dip);
    BobRotation = FRotator(Dip * 0.8f, 0, -(Side * BobAmount * BobRollDegrees)).Quaternion();
}

void AVordelPlayerCharacter::UpdateSteering()
{
    const float T = Now();
    if (!IsIn3D())
    {
        if (T >= WallJumpLockUntil && FMath::Abs(MoveInput.X) > 0.1)
        {
            FacingSign = MoveInput.X > 0 ? 1.f : -1.f;
            AddMovementInput(FVector(1, 0, 0), static_cast<float>(MoveInput.X));
        }
        SetActorRotation(FRotator(0, FacingSign >= 0 ? 0 : 180, 0));
        return;
    }
    if (T >= WallJumpLockUntil)
    {
        AddMovementInput(ViewForward(), static_cast<float>(MoveInput.Y));
        AddMovementInput(ViewRight(), static_cast<float>(MoveInput.X));
    }
}

bool AVordelPlayerCharacter::UpdateWallSlide(float DeltaSeconds, bool bProbe)
{
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    UCapsuleComponent* Capsule = GetCapsuleComponent();
    UWorld* World = GetWorld();
    if (!bProbe || !Movement || !Capsule || !World || Movement->IsMovingOnGround() ||
        Movement->MovementMode != MOVE_Falling || Movement->Velocity.Z > 0)
    {
        return false;
    }
    FVector Direction;
    if (!IsIn3D())
    {
        if (FMath::Abs(MoveInput.X) <= 0.3)
        {
            return false;
        }
        Direction = FVector(MoveInput.X > 0 ? 1 : -1, 0, 0);
    }
    else
    {
        if (MoveInput.X * MoveInput.X + MoveInput.Y * MoveInput.Y <= 0.09)
        {
            return false;
        }
        Direction = (ViewRight() * MoveInput.X + ViewForward() * MoveInput.Y).GetSafeNormal();
    }
    const FVector Scale = Capsule->GetComponentScale();
    const float Radius = static_cast<float>(FMath::Min(FMath::Abs(Scale.X), FMath::Abs(Scale.Y)) *
                                            Capsule->GetUnscaledCapsuleRadius());
    const float HalfHeight =
        static_cast<float>(FMath::Abs(Scale.Z) * Capsule->GetUnscaledCapsuleHalfHeight() * 0.6);
    const FVector Start = GetActorLocation();
    FHitResult Hit;
    FCollisionQueryParams Params("VordelWallSlide", false, this);
    if (!World->SweepSingleByChannel(Hit, Start, Start + Direction * WallReach, FQuat::Identity, ECC_Pawn,
                                     FCollisionShape::MakeCapsule(Radius, HalfHeight), Params))
    {
        return false;
    }
    AActor* Wall = Hit.GetActor();
    if (!Hit.bBlockingHit || FMath::Abs(Hit.ImpactNormal.Z) > 0.3 ||
        FVector::DotProduct(Hit.ImpactNormal, Direction) > -0.5 || !Wall || Cast<APawn>(Wall) ||
        AsSwordHittable(Wall))
    {
        return false;
    }
    const float T = Now();
    if (T - LastWallTime > 0.3f)
    {
        PlayCueAt("player_wall_slide", Hit.ImpactPoint);
    }
    WallNormal = FVector(Hit.ImpactNormal.X, Hit.ImpactNormal.Y, 0).GetSafeNormal();
    LastWallTime = T;
    Movement->Velocity.Z = FMath::Max(
        Movement->Velocity.Z, static_cast<double>(-WallSlideSpeed - Movement->GetGravityZ() * DeltaSeconds));
    return true;
}

void AVordelPlayerCharacter::UpdateJump()
{
    const float T = Now();
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (!Movement || T > JumpBufferUntil)
    {
        return;
    }
    const bool bCoyote = !bJumpConsumed && T - LastGroundedTime <= CoyoteSeconds;
    if (Movement->IsMovingOnGround() || bCoyote)
    {
        Movement->Velocity.Z = Movement->JumpZVelocity;
        Movement->SetMovementMode(MOVE_Falling);
        bJumpConsumed = true;
        JumpBufferUntil = -1.f;
    }
    else if (T - LastWallTime <= WallCoyoteSeconds)
    {
        WallJump();
    }
}

void AVordelPlayerCharacter::WallJump()
{
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (!Movement)
    {
        return;
    }
    Movement->Velocity = FVector(WallNormal.X * WallJumpAwaySpeed, WallNormal.Y * WallJumpAwaySpeed,
                                 WallJumpUpSpeed + WallJumpAwaySpeed * WallNormal.Z);
    Movement->SetMovementMode(MOVE_Falling);
    const float T = Now();
    WallJumpLockUntil = T + WallJumpLockSeconds;
    ++WallJumpCount;
    bJumpConsumed = true;
    JumpBufferUntil = -1.f;
    SetWallSliding(false);
    LastWallTime = -1000.f;
    PlayCueAt("player_wall_jump", GetWallContactPoint());
    if (!IsIn3D() && FMath::Abs(WallNormal.X) > 0.3)
    {
        FacingSign = WallNormal.X > 0 ? 1.f : -1.f;
    }
}

void AVordelPlayerCharacter::InputDash()
{
    if (bWebMovement)
    {
        if (UVordelMovementProfile* Profile = FindComponentByClass<UVordelMovementProfile>())
        {
            Profile->NotePress(false, true);
        }
        return;
    }
    if ((Reality && Reality->bSwitching) || IsHealthDown() || HeldBy.IsValid() || bFrozen || IsDashing() ||
        IsSuperActive())
    {
        return;
    }
    const float T = Now();
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (!Movement || T - LastDashTime < DashCooldownSeconds)
    {
        return;
    }
    FVector Direction;
    if (IsIn3D())
    {
        Direction = FMath::Abs(MoveInput.X) > 0.1 || FMath::Abs(MoveInput.Y) > 0.1
                        ? (ViewRight() * MoveInput.X + ViewForward() * MoveInput.Y).GetSafeNormal()
                        : ViewForward();
    }
    else
    {
        if (FMath::Abs(MoveInput.X) > 0.1)
        {
            FacingSign = MoveInput.X > 0 ? 1.f : -1.f;
        }
        Direction = FVector(FacingSign, 0, 0);
    }
    DashDirection = Direction;
    LastDashTime = T;
    MoveState.ChangeTo(EVordelMoveState::Dash);
    SavedGravityScale = Movement->GravityScale;
    SavedBrakingDeceleration = Movement->BrakingDecelerationWalking;
    SavedGroundFriction = Movement->GroundFriction;
    Movement->GravityScale = 0.f;
    Movement->BrakingDecelerationWalking = 0.f;
    Movement->GroundFriction = 0.f;
    DashRemaining = DashSpeed * DashSeconds;
}

void AVordelPlayerCharacter::InputDashReleased()
{
    if (bWebMovement)
    {
        if (UVordelMovementProfile* Profile = FindComponentByClass<UVordelMovementProfile>())
        {
            Profile->NoteRelease(false, true);
        }
    }
}

void AVordelPlayerCharacter::UpdateDash(float DeltaSeconds)
{
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (!Movement)
    {
        return;
    }
    if (DashRemaining <= 0.0001f)
    {
        EndDash();
        return;
    }
    const float Alpha = GetDashAlpha();
    const float Share = DashStartSpeedShare + Alpha * (DashEndSpeedShare - DashStartSpeedShare);
    const float Step = FMath::Min(FMath::Max(Share, 0.1f) * DashSpeed * DeltaSeconds, DashRemaining);
    Movement->Velocity = DashDirection * (Step / FMath::Max(DeltaSeconds, 0.0001f));
    DashRemaining -= Step;
}

void AVordelPlayerCharacter::EndDash()
{
    LeaveMoveState(EVordelMoveState::Dash);
    if (UCharacterMovementComponent* Movement = GetCharacterMovement())
    {
        Movement->GravityScale = SavedGravityScale;
        Movement->BrakingDecelerationWalking = SavedBrakingDeceleration;
        Movement->GroundFriction = SavedGroundFriction;
        Movement->Velocity = DashDirection * Movement->MaxWalkSpeed;
    }
}

void AVordelPlayerCharacter::UpdateDashStrike()
{
    if (!IsDashing())
    {
        bDashStrikeArmed = false;
        return;
    }
    if (!bDashStrikeArmed)
    {
        bDashStrikeArmed = true;
        DashStruckActors.clear();
    }
    UWorld* World = GetWorld();
    const UCapsuleComponent* Capsule = GetCapsuleComponent();
    if (!World || !Capsule || IsHealthDown() || !VordelContract::ClauseFlag(2))
    {
        return;
    }
    const FVector Scale = Capsule->GetComponentScale();
    const float Radius = static_cast<float>(FMath::Min(FMath::Abs(Scale.X), FMath::Abs(Scale.Y)) *
                                            Capsule->GetUnscaledCapsuleRadius()) +
                         DashStrikeReachCm;
    const float HalfHeight =
        static_cast<float>(FMath::Abs(Scale.Z) * Capsule->GetUnscaledCapsuleHalfHeight());
    FCollisionObjectQueryParams Types;
    Types.AddObjectTypesToQuery(ECC_WorldStatic);
    Types.AddObjectTypesToQuery(ECC_WorldDynamic);
    Types.AddObjectTypesToQuery(ECC_Pawn);
    FCollisionQueryParams Params("VordelDashStrike", false, this);
    std::vector<FOverlapResult> Overlaps;
    World->OverlapMultiByObjectType(Overlaps, GetActorLocation(), FQuat::Identity, Types,
                                    FCollisionShape::MakeCapsule(Radius, HalfHeight), Params);
    for (const FOverlapResult& Overlap : Overlaps)
    {
        AActor* Actor = Overlap.GetActor();
        ISwordHittable* Hittable = AsSwordHittable(Actor);
        if (!Hittable || !Hittable->IsBossBody() ||
            std::any_of(DashStruckActors.begin(), DashStruckActors.end(),
                        [Actor](const TWeakObjectPtr<AActor>& A) { return A.Get() == Actor; }))
        {
            continue;
        }
        DashStruckActors.emplace_back(Actor);
        ++DashStrikeCount;
        Hittable->ReceiveSwordHit(this, DashStrikeDamage);
        if (DashStrikeSelfDamage > 0.f && Health)
        {
            Health->TakeDamage(DashStrikeSelfDamage, 1.f, false);
        }
        UE_LOG(LogVordel, Log, "Thorned dash: %s struck (%.2f), %.2f of him", Actor->GetName().c_str(),
               DashStrikeDamage, DashStrikeSelfDamage);
    }
}

void AVordelPlayerCharacter::PlaceAt(const FVector& Location, float Facing)
{
    FacingSign = Facing >= 0 ? 1.f : -1.f;
    const double Yaw = Facing >= 0 ? 0 : 180;
    SetActorLocationAndRotation(Location, FRotator(0, Yaw, 0));
    if (UCharacterMovementComponent* Movement = GetCharacterMovement())
    {
        Movement->Velocity = FVector::ZeroVector;
    }
    if (AController* C = GetController())
    {
        C->SetControlRotation(FRotator(0, Yaw, 0));
    }
    ApplyViewConstraints(IsIn3D());
}

void AVordelPlayerCharacter::SetMoveInput(const FVector2D& Input)
{
    MoveInput = Input.Size() > 1.0 ? Input / Input.Size() : Input;
}

void AVordelPlayerCharacter::FaceBySign(float Sign)
{
    FacingSign = Sign >= 0 ? 1.f : -1.f;
}

void AVordelPlayerCharacter::SetFrozen(bool bFreeze)
{
    if (bFreeze == bFrozen)
    {
        return;
    }
    bFrozen = bFreeze;
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (bFreeze)
    {
        if (IsDashing())
        {
            EndDash();
        }
        JumpBufferUntil = -1.f;
        if (Movement)
        {
            Movement->StopMovementImmediately();
            Movement->DisableMovement();
        }
    }
    else if (Movement)
    {
        Movement->SetMovementMode(MOVE_Falling);
    }
}

void AVordelPlayerCharacter::ApplyViewConstraints(bool b3D)
{
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (b3D)
    {
        if (Movement)
        {
            Movement->SetPlaneConstraintEnabled(false);
        }
        bUseControllerRotationYaw = true;
        return;
    }
    if (Movement)
    {
        Movement->SetPlaneConstraintNormal(FVector(0, 1, 0));
        Movement->SetPlaneConstraintOrigin(GetRootComponent() ? GetRootComponent()->GetComponentLocation()
                                                              : FVector::ZeroVector);
        Movement->SetPlaneConstraintEnabled(true);
        Movement->Velocity.Y = 0;
    }
    bUseControllerRotationYaw = false;
    SetActorRotation(FRotator(0, FacingSign >= 0 ? 0 : 180, 0));
}

void AVordelPlayerCharacter::SetFirstPersonMeshes(bool bFirstPerson)
{
    for (UStaticMeshComponent* Part : {BodyMesh.Get(), HeadMesh.Get(), ScarfMesh.Get(), SwordMesh.Get()})
    {
        if (Part && Part->bOwnerNoSee != bFirstPerson)
        {
            Part->SetOwnerNoSee(bFirstPerson);
            Part->MarkRenderStateDirty();
        }
    }
    if (FirstPersonSwordMesh && FirstPersonSwordMesh->IsVisible() != bFirstPerson)
    {
        FirstPersonSwordMesh->SetVisibility(bFirstPerson, true);
    }
}

bool AVordelPlayerCharacter::ToggleView()
{
    if (!Reality)
    {
        return false;
    }
    Reality->bThirdPerson = !Reality->bThirdPerson;
    return Reality->bThirdPerson;
}

void AVordelPlayerCharacter::LaunchCharacter(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride)
{
    UVordelMovementProfile* Profile = FindComponentByClass<UVordelMovementProfile>();
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (bWebMovement && Profile && Profile->IsExact() && Movement && Movement->MovementMode != MOVE_None)
    {
        FVector Final = LaunchVelocity;
        const FVector Current = Profile->GetExactVelocity();
        if (!bXYOverride)
        {
            Final.X += Current.X;
            Final.Y += Current.Y;
        }
        if (!bZOverride)
        {
            Final.Z += Current.Z;
        }
        Profile->Launch(Final, bXYOverride ? 0.25f : 0.f);
        OnLaunched(LaunchVelocity, bXYOverride, bZOverride);
        return;
    }
    Super::LaunchCharacter(LaunchVelocity, bXYOverride, bZOverride);
}

void AVordelPlayerCharacter::HandleDeath()
{
    UE_LOG(LogVordel, Log, "Player died; respawning in %.1fs", RespawnDelaySeconds);
    MoveInput = FVector2D();
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().SetTimer(RespawnTimer, this, &AVordelPlayerCharacter::Respawn,
                                          RespawnDelaySeconds, false);
    }
}

void AVordelPlayerCharacter::Respawn()
{
    if (bFrozen)
    {
        bFrozen = false;
        if (UCharacterMovementComponent* Movement = GetCharacterMovement())
        {
            Movement->SetMovementMode(MOVE_Falling);
        }
    }
    if (Health)
    {
        Health->Refill();
    }
    if (Reality)
    {
        Reality->SetModeImmediate(ERealityMode::Side2D);
    }
    PlaceAt(SpawnLocation, 1.f);
}

void AVordelPlayerCharacter::SetupInputActions()
{
    if (MappingContext)
    {
        return;
    }
    auto MakeAction = [this](const char* Name, EInputActionValueType Type)
    {
        auto* Action = NewObject<UInputAction>(this, UInputAction::StaticClass(), Name);
        Action->ValueType = Type;
        return Action;
    };
    MoveAction = MakeAction("IA_Move", EInputActionValueType::Axis2D);
    LookAction = MakeAction("IA_Look", EInputActionValueType::Axis2D);
    JumpAction = MakeAction("IA_Jump", EInputActionValueType::Boolean);
    DashAction = MakeAction("IA_Dash", EInputActionValueType::Boolean);
    AttackAction = MakeAction("IA_Attack", EInputActionValueType::Boolean);
    ParryAction = MakeAction("IA_Parry", EInputActionValueType::Boolean);
    CutAction = MakeAction("IA_Cut", EInputActionValueType::Boolean);
    ViewAction = MakeAction("IA_ToggleView", EInputActionValueType::Boolean);
    SuperAction = MakeAction("IA_Super", EInputActionValueType::Boolean);
    MappingContext =
        NewObject<UInputMappingContext>(this, UInputMappingContext::StaticClass(), "IMC_VordelDefault");

    UInputMappingContext* Context = MappingContext.Get();
    auto Negate = [this]() { return NewObject<UInputModifierNegate>(this); };
    auto Swizzle = [this]() { return NewObject<UInputModifierSwizzleAxis>(this); };
    const FKey Right[] = {EKeys::D, EKeys::Right, EKeys::Gamepad_DPad_Right};
    const FKey Left[] = {EKeys::A, EKeys::Left, EKeys::Gamepad_DPad_Left};
    const FKey Up[] = {EKeys::W, EKeys::Up, EKeys::Gamepad_DPad_Up};
    const FKey Down[] = {EKeys::S, EKeys::Down, EKeys::Gamepad_DPad_Down};
    for (int32 I = 0; I < 3; ++I)
    {
        Context->MapKey(MoveAction.Get(), Right[I]);
        Context->MapKey(MoveAction.Get(), Left[I]).Modifiers.push_back(Negate());
        Context->MapKey(MoveAction.Get(), Up[I]).Modifiers.push_back(Swizzle());
        FEnhancedActionKeyMapping& Back = Context->MapKey(MoveAction.Get(), Down[I]);
        Back.Modifiers.push_back(Swizzle());
        Back.Modifiers.push_back(Negate());
    }
    // The sticks rest near the middle; a dead zone keeps a worn stick from drifting the player.
    Context->MapKey(MoveAction.Get(), EKeys::Gamepad_Left2D)
        .Modifiers.push_back(NewObject<UInputModifierDeadZone>(this));
    Context->MapKey(LookAction.Get(), EKeys::Mouse2D);
    Context->MapKey(LookAction.Get(), EKeys::Gamepad_Right2D)
        .Modifiers.push_back(NewObject<UInputModifierDeadZone>(this));
    Context->MapKey(JumpAction.Get(), EKeys::SpaceBar);
    Context->MapKey(JumpAction.Get(), EKeys::Gamepad_FaceButton_Bottom);
    Context->MapKey(DashAction.Get(), EKeys::LeftShift);
    Context->MapKey(DashAction.Get(), EKeys::Gamepad_FaceButton_Right);
    Context->MapKey(AttackAction.Get(), EKeys::LeftMouseButton);
    Context->MapKey(AttackAction.Get(), EKeys::J);
    Context->MapKey(AttackAction.Get(), EKeys::Gamepad_FaceButton_Left);
    Context->MapKey(ParryAction.Get(), EKeys::F);
    Context->MapKey(ParryAction.Get(), EKeys::Gamepad_LeftShoulder);
    Context->MapKey(CutAction.Get(), EKeys::Gamepad_RightShoulder);
    Context->MapKey(ViewAction.Get(), EKeys::V);
    for (const FKey& Key :
         {EKeys::RightMouseButton, EKeys::K, EKeys::Q, EKeys::E, EKeys::Gamepad_FaceButton_Top})
    {
        Context->MapKey(SuperAction.Get(), Key);
    }
}

void AVordelPlayerCharacter::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
    Super::SetupPlayerInputComponent(PlayerInputComponent);
    SetupInputActions();
    if (auto* PC = GetController<APlayerController>())
    {
        if (auto* Subsystem =
                ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(PC->GetLocalPlayer()))
        {
            Subsystem->AddMappingContext(MappingContext.Get(), 0);
        }
    }
    auto* Input = Cast<UEnhancedInputComponent>(PlayerInputComponent);
    if (!Input)
    {
        UE_LOG(LogVordel, Error,
               "Player input component is not Enhanced Input; check Config/DefaultInput.ini");
        return;
    }
    using Self = AVordelPlayerCharacter;
    Input->BindAction(MoveAction.Get(), ETriggerEvent::Triggered, this, &Self::OnMoveTriggered);
    Input->BindAction(MoveAction.Get(), ETriggerEvent::Completed, this, &Self::OnMoveCompleted);
    Input->BindAction(LookAction.Get(), ETriggerEvent::Triggered, this, &Self::OnLookTriggered);
    Input->BindAction(JumpAction.Get(), ETriggerEvent::Started, this, &Self::InputJumpPressed);
    Input->BindAction(JumpAction.Get(), ETriggerEvent::Completed, this, &Self::InputJumpReleased);
    Input->BindAction(DashAction.Get(), ETriggerEvent::Started, this, &Self::InputDash);
    Input->BindAction(DashAction.Get(), ETriggerEvent::Completed, this, &Self::InputDashReleased);
    Input->BindAction(AttackAction.Get(), ETriggerEvent::Started, this, &Self::InputAttack);
    Input->BindAction(ParryAction.Get(), ETriggerEvent::Started, this, &Self::InputParry);
    Input->BindAction(ParryAction.Get(), ETriggerEvent::Completed, this, &Self::InputParryReleased);
    Input->BindAction(CutAction.Get(), ETriggerEvent::Started, this, &Self::OnCutAction);
    Input->BindAction(ViewAction.Get(), ETriggerEvent::Started, this, &Self::ToggleView);
    Input->BindAction(SuperAction.Get(), ETriggerEvent::Started, this, &Self::InputSuper);
}

void AVordelPlayerCharacter::OnMoveTriggered(const FInputActionValue& Value)
{
    SetMoveInput(Value.Get<FVector2D>());
}

void AVordelPlayerCharacter::OnMoveCompleted()
{
    MoveInput = FVector2D();
}

void AVordelPlayerCharacter::OnLookTriggered(const FInputActionValue& Value)
{
    AddLookInput(Value.Get<FVector2D>());
}

void AVordelPlayerCharacter::AddLookInput(const FVector2D& Value)
{
    if (bArrowKeyLook || !IsIn3D() || (Reality && Reality->bSwitching))
    {
        return;
    }
    AddControllerYawInput(static_cast<float>(LookSensitivity * Value.X));
    AddControllerPitchInput(static_cast<float>(-(LookSensitivity * Value.Y)));
    if (Reality && (Value.X != 0.0 || Value.Y != 0.0))
    {
        Reality->NoteLookInput();
    }
}

void AVordelPlayerCharacter::UpdateArrowKeyLook(float DeltaSeconds)
{
    if (const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this))
    {
        bArrowKeyLook = Flow->IsArrowKeyLook();
    }
    auto* PC = GetController<APlayerController>();
    if (!bArrowKeyLook || !PC || !IsIn3D() || (Reality && Reality->bSwitching))
    {
        return;
    }
    const int32 H = (PC->IsInputKeyDown(EKeys::Right) ? 1 : 0) - (PC->IsInputKeyDown(EKeys::Left) ? 1 : 0);
    const int32 V = (PC->IsInputKeyDown(EKeys::Up) ? 1 : 0) - (PC->IsInputKeyDown(EKeys::Down) ? 1 : 0);
    MoveInput.X = FMath::Clamp(MoveInput.X - H, -1.0, 1.0);
    if (H == 0 && V == 0)
    {
        return;
    }
    if (Reality)
    {
        Reality->NoteLookInput();
    }
    const double Rate = FMath::Max(DeltaSeconds, 0.f) * ArrowLookDegreesPerSecond;
    FRotator Control = PC->GetControlRotation();
    Control.Yaw = FRotator::NormalizeAxis(Control.Yaw + Rate * H);
    Control.Pitch = FMath::Clamp(FRotator::NormalizeAxis(Control.Pitch) + Rate * V, -80.0, 80.0);
    PC->SetControlRotation(Control);
}

void AVordelPlayerCharacter::InputJumpPressed()
{
    if (bFrozen || IsSuperActive())
    {
        return;
    }
    // Input is read before the world clock steps, so the buffer runs from the frame that first sees
    // the press; from the clock before it, a frame longer than the buffer would drop the jump.
    JumpBufferUntil = Now() + static_cast<float>(FApp::GetDeltaTime()) + JumpBufferSeconds;
    if (bWebMovement)
    {
        if (UVordelMovementProfile* Profile = FindComponentByClass<UVordelMovementProfile>())
        {
            Profile->NotePress(true, false);
        }
    }
}

void AVordelPlayerCharacter::InputJumpReleased()
{
    if (bWebMovement)
    {
        if (UVordelMovementProfile* Profile = FindComponentByClass<UVordelMovementProfile>())
        {
            Profile->NoteRelease(true, false);
        }
        return;
    }
    UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (bJumpConsumed && Movement && Movement->IsFalling() && Movement->Velocity.Z > 0)
    {
        Movement->Velocity.Z *= JumpCutMultiplier;
    }
}

void AVordelPlayerCharacter::InputAttack()
{
    if (!IsSuperActive() && Combat)
    {
        Combat->TryStartSwing();
    }
}

void AVordelPlayerCharacter::InputParry()
{
    if (!bFrozen && !IsSuperActive() && Combat)
    {
        Combat->BeginGuard();
    }
}

void AVordelPlayerCharacter::InputParryReleased()
{
    if (Combat)
    {
        Combat->EndGuard();
    }
}

void AVordelPlayerCharacter::InputCut()
{
    if (!IsHealthDown() && bManualCutEnabled && !HeldBy.IsValid() && !bFrozen && !IsSuperActive() && Reality)
    {
        Reality->ToggleMode();
    }
}

void AVordelPlayerCharacter::OnCutAction()
{
    if (bCutKeyEnabled)
    {
        InputCut();
    }
}

bool AVordelPlayerCharacter::InputSuper()
{
    return SuperMove && SuperMove->TryStart();
}
