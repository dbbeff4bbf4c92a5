// The player: a sword fighter with camera, reality, combat and ghost-health components, its input
// and its moves (run, jump with buffer and coyote time, wall slide and wall jump, dash).
#pragma once

#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/World.h"
#include "Object/Fields.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelSuperMove.h"
#include "VordelStateMachine.h"

class UVordelPlayerSprite;
class UVordelMovementProfile;
class UStaticMeshComponent;
class UStaticMesh;
class UMaterialInterface;
class UMaterialInstanceDynamic;
class UInputAction;
class UInputMappingContext;
struct FInputActionValue;

// A pose of the first-person sword in the camera's space.
struct FVordelSwordPose
{
    FVector Location = FVector(55, 26, -29);
    FRotator Rotation = FRotator(20, 0, 0);
};

// One swing of the first-person sword: drawn back, at the hit, at the end of the follow-through.
struct FVordelSwordArc
{
    FVordelSwordPose Wind;
    FVordelSwordPose Hit;
    FVordelSwordPose End;
};

// The way from A to B at T (clamped to 0..1), the rotation along the shortest arc.
FVordelSwordPose LerpSwordPose(const FVordelSwordPose& A, const FVordelSwordPose& B, float T);

// What the player's feet do beyond running and jumping. Both movement modes step this one state: the
// character itself in a tuned profile, the movement profile's fixed steps in an exact one.
enum class EVordelMoveState : uint8
{
    Free = 0,
    Dash = 1,
    WallSlide = 2,
};
UENUM_NAMES(EVordelMoveState, Free, Dash, WallSlide)

// The player's camera: the reality component places it; a positive near-clip override replaces the
// engine's near clip plane.
class UVordelCameraComponent : public UCameraComponent
{
    DECLARE_CLASS(UVordelCameraComponent, UCameraComponent)
public:
    void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView) override;
    float NearClipPlaneOverride = -1.f;
};

class AVordelPlayerCharacter : public ACharacter
{
    DECLARE_CLASS(AVordelPlayerCharacter, ACharacter)
public:
    AVordelPlayerCharacter();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
    void LaunchCharacter(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride) override;

    // The pawn of player 0 when it is the player character, else null.
    static AVordelPlayerCharacter* GetPlayer(const UObject* WorldContext);
    // How strongly the flat side-view picture shows: 1 in the side view, 0 in 3D.
    static float GetFlatViewAlpha(const UObject* WorldContext);
    static void ReleaseHold(AActor* Holder, AVordelPlayerCharacter* Player);

    bool IsIn3D() const;
    bool IsHealthDown() const;
    bool IsBusy() const;
    bool IsSwitchingOrSuper() const;
    bool IsSuperActive() const;
    bool IsDashInvulnerable() const;
    FVector GetFacingVector() const;
    float GetDashAlpha() const;
    FVector GetWallContactPoint() const;
    EVordelMoveState GetMoveState() const { return MoveState.Current(); }
    bool IsDashing() const { return MoveState.Is(EVordelMoveState::Dash); }
    bool IsWallSliding() const { return MoveState.Is(EVordelMoveState::WallSlide); }
    // The normal of the wall last slid on or jumped from.
    FVector GetWallNormal() const { return WallNormal; }
    int32 GetWallJumpCount() const { return WallJumpCount; }
    // Centimetres of the tuned dash still to cover.
    float GetDashRemaining() const { return DashRemaining; }
    int32 GetDashStrikeCount() const { return DashStrikeCount; }
    // 1 facing +X, -1 facing -X (the side view's facing).
    float GetFacingSign() const { return FacingSign; }
    // The move input, at most 1 long.
    FVector2D GetMoveInput() const { return MoveInput; }
    // The exact profile moves the player in fixed steps.
    bool IsWebMovement() const { return bWebMovement; }
    bool IsFrozen() const { return bFrozen; }
    // The super move's gauge, 0..1.
    float GetSuperGauge() const;
    // Centimetres per pixel of the side-view sprite sheet once it is loaded; 0 before.
    float GetSpriteCmPerPixel() const;
    // The first-person arc of the current swing: the three ground combo steps, then the air swing.
    int32 GetSwordArcIndex() const { return ArcIndex; }
    // How much the view bobs (0..1), where in the stride it is (cm), and the landing dip (cm).
    float GetBobAmount() const { return BobAmount; }
    float GetBobPhase() const { return BobPhase; }
    float GetLandDip() const { return LandDip; }
    // The first-person view bob in the camera's space: forward 0, sideways sway, vertical dip.
    FVector GetBobOffset() const { return BobOffset; }
    // Holds the player still for a scene or an attack until ReleaseHold.
    void SetHeldBy(AActor* Holder) { HeldBy = Holder; }
    // A jump was pressed and its buffer has not run out (a climber hops off).
    bool IsJumpBuffered() const;
    // The prop that holds the player (a ride, a climb, a return), or null.
    AActor* GetHeldBy() const { return HeldBy.Get(); }
    // Where the player comes back after a fall or a defeat.
    void SetRespawnPoint(const FVector& Location) { SpawnLocation = Location; }
    const FVector& GetRespawnPoint() const { return SpawnLocation; }

    void PlaceAt(const FVector& Location, float Facing);
    void SetMoveInput(const FVector2D& Input);
    void FaceBySign(float Sign);
    void SetFrozen(bool bFreeze);
    void ApplyViewConstraints(bool b3D);
    void SetFirstPersonMeshes(bool bFirstPerson);
    bool ToggleView();

    // The input operations: real input and scripted callers pass the same gates.
    void InputAttack();
    void InputCut();
    void InputDash();
    void InputDashReleased();
    void InputJumpPressed();
    void InputJumpReleased();
    void InputParry();
    void InputParryReleased();
    bool InputSuper();
    void AddLookInput(const FVector2D& Value);
    void SetupInputActions();
    // Where the first-person sword should be now, from the swing, the guard and the super move, and
    // how fast it follows there.
    FVordelSwordPose ChooseSwordTarget(float& OutRate);
    void UpdateFirstPersonSword(float DeltaSeconds);
    void UpdateViewBob(float DeltaSeconds);

    float JumpBufferSeconds = 0.12f;
    float CoyoteSeconds = 0.1f;
    float JumpCutMultiplier = 0.45f;
    float DashSeconds = 0.18f;
    float DashSpeed = 1350.f;
    float DashStartSpeedShare = 1.5f;
    float DashEndSpeedShare = 0.6f;
    float DashIFrameStartSeconds = 0.03f;
    float DashIFrameSeconds = 0.1f;
    float DashCooldownSeconds = 0.8f;
    float DashStrikeDamage = 0.5f;
    float DashStrikeSelfDamage = 0.3f;
    float DashStrikeReachCm = 25.f;
    float WallSlideSpeed = 230.f;
    float WallReach = 10.f;
    float WallJumpAwaySpeed = 560.f;
    float WallJumpUpSpeed = 640.f;
    float WallJumpLockSeconds = 0.16f;
    float WallCoyoteSeconds = 0.12f;
    float LookSensitivity = 0.25f;
    bool bArrowKeyLook = false;
    float ArrowLookDegreesPerSecond = 110.f;
    float RespawnDelaySeconds = 1.5f;
    bool bManualCutEnabled = true;
    bool bCutKeyEnabled = false;
    UPROPERTIES(JumpBufferSeconds, CoyoteSeconds, JumpCutMultiplier, DashSeconds, DashSpeed,
                DashStartSpeedShare, DashEndSpeedShare, DashIFrameStartSeconds, DashIFrameSeconds,
                DashCooldownSeconds, DashStrikeDamage, DashStrikeSelfDamage, DashStrikeReachCm,
                WallSlideSpeed, WallReach, WallJumpAwaySpeed, WallJumpUpSpeed, WallJumpLockSeconds,
                WallCoyoteSeconds, LookSensitivity, bArrowKeyLook, ArrowLookDegreesPerSecond,
                RespawnDelaySeconds, bManualCutEnabled, bCutKeyEnabled)

    FVordelSwordPose FirstPersonRest{FVector(55, 26, -29), FRotator(0, 0, -30)};
    FVordelSwordPose FirstPersonGuard{FVector(48, 16, -22), FRotator(-5, 0, -68)};
    FVordelSwordPose FirstPersonSuperRaise{FVector(52, 6, -30), FRotator(10, 0, -3)};
    // Added to the guard pose at a perfect parry, fading over a quarter second.
    FVordelSwordPose FirstPersonDeflectKick{FVector(10, -4, 5), FRotator(-18, 0, -14)};
    // The three ground combo steps, then the air swing (also the super move's strike).
    std::vector<FVordelSwordArc> FirstPersonArcs;
    float BobStrideCm = 115.f;
    float BobDipCm = 1.2f;
    float BobSwayCm = 0.8f;
    float BobRollDegrees = 1.5f;
    float BobMinSpeed = 150.f;
    float BobBlendRate = 8.f;
    float LandDipPerFallSpeed = 0.0025f;
    float LandDipMaxCm = 3.f;
    float LandDipSeconds = 0.08f;

    TObjectPtr<UVordelCameraComponent> Camera;
    TObjectPtr<URealityComponent> Reality;
    TObjectPtr<UCombatComponent> Combat;
    TObjectPtr<UGhostHealthComponent> Health;
    TObjectPtr<UStaticMeshComponent> BodyMesh;
    TObjectPtr<UStaticMeshComponent> HeadMesh;
    TObjectPtr<UStaticMeshComponent> ScarfMesh;
    TObjectPtr<USceneComponent> SwordPivot;
    TObjectPtr<UStaticMeshComponent> SwordMesh;
    TObjectPtr<USceneComponent> FirstPersonSwordPivot;
    TObjectPtr<UStaticMeshComponent> FirstPersonSwordMesh;
    TObjectPtr<UVordelSuperMove> SuperMove;
    // The side view's flat figure.
    TObjectPtr<UVordelPlayerSprite> Sprite;
    TObjectPtr<UInputMappingContext> MappingContext;
    TObjectPtr<UInputAction> MoveAction;
    TObjectPtr<UInputAction> LookAction;
    TObjectPtr<UInputAction> JumpAction;
    TObjectPtr<UInputAction> DashAction;
    TObjectPtr<UInputAction> AttackAction;
    TObjectPtr<UInputAction> ParryAction;
    TObjectPtr<UInputAction> CutAction;
    TObjectPtr<UInputAction> ViewAction;
    TObjectPtr<UInputAction> SuperAction;
    TObjectPtr<UMaterialInstanceDynamic> SwordMaterial;
    TObjectPtr<UMaterialInstanceDynamic> FirstPersonSwordMaterial;

private:
    // The exact movement steps the player's own move state, facing and wall contact.
    friend class UVordelMovementProfile;
    friend struct FVordelPlayerTestAccess;

    FVector2D MoveInput;
    float FacingSign = 1.f;
    bool bWebMovement = false;
    float JumpBufferUntil = -1.f;
    float LastGroundedTime = -1000.f;
    bool bJumpConsumed = false;
    TVordelStateMachine<EVordelMoveState> MoveState;
    std::vector<TWeakObjectPtr<AActor>> DashStruckActors;
    bool bDashStrikeArmed = false;
    int32 DashStrikeCount = 0;
    float LastDashTime = -1000.f;
    FVector DashDirection = FVector(1, 0, 0);
    float SavedGravityScale = 1.f;
    float SavedBrakingDeceleration = 0.f;
    float SavedGroundFriction = 0.f;
    float DashRemaining = 0.f;
    FVector SpawnLocation;
    FTimerHandle RespawnTimer;
    bool bFrozen = false;
    TWeakObjectPtr<AActor> HeldBy;
    FVector WallNormal;
    float LastWallTime = -1000.f;
    float WallJumpLockUntil = -1000.f;
    int32 WallJumpCount = 0;
    FVector SwordViewLocation = FVector(55, 26, -29);
    FQuat SwordViewRotation = FQuat::Identity;
    bool bSwordViewReady = false;
    int32 LastSwingSerial = -1;
    int32 ArcIndex = 0;
    FVector BobOffset = FVector::ZeroVector;
    FQuat BobRotation = FQuat::Identity;
    float BobPhase = 90.f;
    int32 BobStep = 0;
    float BobAmount = 0.f;
    bool bWasGrounded = true;
    float AirSeconds = 0.f;
    float LandFallSpeed = 0.f;
    float LandTime = -1000.f;
    float LandDip = 0.f;

    UStaticMeshComponent* MakeBodyPart(FName Name, USceneComponent* Parent, UStaticMesh* Mesh,
                                       UMaterialInterface* Material);
    float Now() const;
    void UpdateArrowKeyLook(float DeltaSeconds);
    void UpdateSteering();
    // Probes for a wall to slide on and slows the fall along it; answers whether the player slides.
    bool UpdateWallSlide(float DeltaSeconds, bool bProbe);
    void UpdateJump();
    void UpdateDash(float DeltaSeconds);
    void UpdateDashStrike();
    void EndDash();
    // Leaves State for Free when the player is in it.
    void LeaveMoveState(EVordelMoveState State);
    void SetWallSliding(bool bSliding);
    void WallJump();
    void HandleDeath();
    void Respawn();
    void OnMoveTriggered(const FInputActionValue& Value);
    void OnMoveCompleted();
    void OnLookTriggered(const FInputActionValue& Value);
    void OnCutAction();
    FVector ViewForward() const;
    FVector ViewRight() const;
    void PlayCueAt(const char* Cue, const FVector& Location) const;
};
