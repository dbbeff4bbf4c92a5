// The ferry crab: a giant crab that waits by the gap, shows up only while its place is out of view,
// lifts the player onto its back when they step up to it, walks across and sets them down on the far
// side. A rider who falls off is put back on its back.
#pragma once

#include "Kit/VordelPropKit.h"
#include "Object/Fields.h"

#include <vector>

class AVordelPlayerCharacter;
class ULightComponent;
class UMaterialInterface;

enum class EVordelCrabState : uint8
{
    Idle = 0,
    Lifting = 1,
    Carrying = 2,
    Lowering = 3,
    Fetching = 4,
};
UENUM_NAMES(EVordelCrabState, Idle, Lifting, Carrying, Lowering, Fetching)

class AVordelPropCrab : public AVordelPropActor
{
    DECLARE_CLASS(AVordelPropCrab, AVordelPropActor)
public:
    AVordelPropCrab();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    USceneComponent* GetVisualRoot() const override;
    void OnSlotVisualApplied() override;

    bool IsInCameraView() const;
    // The modelled crab with its two claws as moving parts lifts and lowers the rider in them.
    bool HasClawRig() const { return RealClawPivots.size() == 2; }
    // The modelled crab without claw models: it rears up and lifts the rider on its grip.
    bool HasOnePieceRig() const { return bSlotVisualApplied && !HasClawRig(); }
    // A reference point over the crab's back, in the world.
    FVector GetHoldPoint() const;
    // The shell's top at (X, Y) in the body's frame: traced on the model when the rider stands on it.
    float GetShellTopHeight(double X, double Y) const;
    bool IsStoodOnItsOwnShell() const { return bModelCollision; }
    // Where the claws' grip lies in the body's frame as they swing up by Angle about their shoulders.
    FVector GetClawGripPoint(float Angle) const;
    float GetClawLift() const { return ClawLift; }
    // How far P lies along the way from SideA to SideB in the ground plane; not clamped.
    float GetPathShare(const FVector& P) const;
    // Whether P lies in the pick-up rectangle in front of and beside the crab.
    bool IsInPickUpZone(const FVector& P) const;
    FVector GetHoldPlace(const AVordelPlayerCharacter* Player) const;
    void RegisterBodyLight(ULightComponent* Light, float BaseIntensity);
    // The legs' gait and the body's bob and roll for this tick; Walking raises them from the idle.
    void AnimateLegs(float DeltaSeconds, bool bWalking);
    // Turns shape claw Index towards Target and reaches its arm there; at once when DeltaSeconds is 0.
    void AimClaw(int32 Index, const FVector& Target, float DeltaSeconds);
    // The eye glows' "Intensity" at world time T with the given wake: a slow breath, a blink each 4.3 s.
    static float EyeIntensityAt(double T, float WakeAmount);
    // The yaw a stalk at StalkPlace (crab frame) turns to so it looks at Target (crab frame).
    static float StalkYawTowards(const FVector& StalkPlace, const FVector& Target);
    float GetWalkBlend() const { return WalkBlend; }
    float GetGaitPhase() const { return GaitPhase; }
    float GetBodyPitch() const { return BodyPitch; }
    float GetWake() const { return Wake; }

    EVordelCrabState GetState() const { return State; }
    bool HasAppeared() const { return bAppeared; }
    float GetAppearWait() const { return AppearWait; }
    int32 GetFallCount() const { return FallCount; }
    int32 GetCarryCount() const { return CarryCount; }
    bool IsWalking() const;
    // On its way across: carrying a rider or fetching one.
    bool IsMoving() const
    {
        return State == EVordelCrabState::Carrying || State == EVordelCrabState::Fetching;
    }

    FVector SideA;
    FVector SideB = FVector(0, 1600, 0);
    FVector DropA = FVector(0, -520, 0);
    FVector DropB = FVector(0, 2120, 0);
    float TriggerRadius = 400.f;
    float TriggerSideStretch = 1.2f;
    float LiftSeconds = 1.3f;
    float LowerSeconds = 1.2f;
    float WalkSpeed = 380.f;
    float FetchDelaySeconds = 2.5f;
    FVector HoldOffset = FVector(150, 0, 520);
    FVector ArtHoldOffset = FVector(0, 0, 470);
    float RearDegrees = 24.f;
    float ArtLiftSeconds = 2.2f;
    float ArtLowerSeconds = 2.0f;
    FVector2D BackSpot = FVector2D(20, 0);
    FVector GripLocal = FVector(279, 0, -257.5);
    FName ClawSlotA = "Void.Crab.ClawA";
    FName ClawSlotB = "Void.Crab.ClawB";
    FName LegSlot = "Void.Crab.Leg";
    // The model's stalked eye, one copy on each stalk pivot.
    FName EyeSlot = "Void.Crab.Eye";
    FVector ShoulderA = FVector(124.1, -203.7, -124);
    FVector ShoulderB = FVector(130.9, 194.5, -129.4);
    float ClawLiftDegrees = 150.f;
    float ClawOpenDegrees = 16.f;
    float ClawLiftSeconds = 2.8f;
    float ClawLowerSeconds = 2.8f;
    float WakeDistance = 1250.f;
    FLinearColor EyeColor = FLinearColor(1.f, 0.8f, 0.35f, 1.f);
    // The eye glow's place in the body's frame (Y mirrored for the other eye): the model's eye.
    FVector EyeOffset = FVector(184, 60, 82);
    float EyeGlowSize = 40.f;
    float CrackShowSeconds = 1.5f;
    float FallDepth = 120.f;
    float FallDistance = 560.f;
    float PutBackSeconds = 0.3f;
    float StepSoundSeconds = 0.3f;
    FLinearColor ShellColor = FLinearColor(0.75f, 0.2f, 0.12f, 1.f);
    float AppearAfterSeconds = 0.f;
    float AppearMarginDegrees = 10.f;
    float AppearRadius = 650.f;
    TObjectPtr<USceneComponent> Body;
    std::vector<TObjectPtr<USceneComponent>> LegPivots;
    std::vector<TObjectPtr<USceneComponent>> ClawShoulders;
    std::vector<TObjectPtr<UStaticMeshComponent>> ClawArms;
    std::vector<TObjectPtr<UStaticMeshComponent>> ClawPincers;
    std::vector<TObjectPtr<USceneComponent>> EyeStalks;
    std::vector<TObjectPtr<UStaticMeshComponent>> Eyes;
    std::vector<TObjectPtr<ULightComponent>> BodyLights;
    TObjectPtr<UStaticMeshComponent> SolidCore;
    std::vector<TObjectPtr<USceneComponent>> RealClawPivots;
    std::vector<TObjectPtr<UStaticMeshComponent>> LegModels;
    std::vector<TObjectPtr<UStaticMeshComponent>> EyeModels;

    UPROPERTIES(SideA, SideB, DropA, DropB, TriggerRadius, TriggerSideStretch, LiftSeconds, LowerSeconds,
                WalkSpeed, FetchDelaySeconds, HoldOffset, ArtHoldOffset, RearDegrees, ArtLiftSeconds,
                ArtLowerSeconds, BackSpot, GripLocal, ClawSlotA, ClawSlotB, LegSlot, EyeSlot, ShoulderA,
                ShoulderB, ClawLiftDegrees, ClawOpenDegrees, ClawLiftSeconds, ClawLowerSeconds, WakeDistance,
                EyeColor, EyeOffset, EyeGlowSize, CrackShowSeconds, FallDepth, FallDistance, PutBackSeconds,
                StepSoundSeconds, ShellColor, AppearAfterSeconds, AppearMarginDegrees, AppearRadius, Body,
                LegPivots, ClawShoulders, ClawArms, ClawPincers, EyeStalks, Eyes, BodyLights, SolidCore,
                RealClawPivots, LegModels, EyeModels)

private:
    void BuildCrab();
    void Animate(float DeltaSeconds);
    void Walk(float DeltaSeconds, AVordelPlayerCharacter* Player);
    void PutOnTop(AVordelPlayerCharacter* Player);
    void EnterState(EVordelCrabState NewState);
    float SideYaw(bool bSideB) const;
    FVector ArcPoint(const FVector& A, const FVector& B, float T) const;
    // The rider's place while the claws hold it at Angle: feet on the floor at 0, on the shell at the top.
    FVector ClawHoldPlace(float Angle, const AVordelPlayerCharacter* Player) const;
    // A part showing Slot under Parent; null (and nothing left behind) when the slot cannot be shown.
    UStaticMeshComponent* AddSlotPart(FName Slot, USceneComponent* Parent, UMaterialInterface* Shell);
    // Whether the player stands on something: its movement says so, or, pressed against the crab's
    // body (which can leave the movement falling for a frame), a floor lies right under its feet.
    bool IsStanding(const AVordelPlayerCharacter* Player) const;
    // The one-piece model's lift and set-down: it turns to the rider, rears up on its grip and back.
    bool RearLiftStep(AVordelPlayerCharacter* Player);
    bool RearLowerStep(AVordelPlayerCharacter* Player);
    // Teleports the rider to the grip, the offset taken on its first use.
    void RideGrip(AVordelPlayerCharacter* Player, float ArcBlend);
    void AnimateEyes(float DeltaSeconds, const AVordelPlayerCharacter* Player);
    // The clawed lift and set-down: the crab leans to the rider, closes its claws and swings them up
    // over its back, or the reverse; answers true when the blend is done.
    bool ClawLiftStep(AVordelPlayerCharacter* Player);
    bool ClawLowerStep(AVordelPlayerCharacter* Player);
    void TurnBetween(const FVector& FromPlace, float FromYaw, const FVector& ToPlace, float ToYaw, float T);
    void AnimateClaws(float DeltaSeconds);

    EVordelCrabState State = EVordelCrabState::Idle;
    float StateSeconds = 0.f;
    bool bOnSideB = false;
    bool bArmed = true;
    float FetchWait = 0.f;
    float Progress = 0.f;
    float GaitPhase = 0.f;
    float WalkBlend = 0.f;
    float BodyPitch = 0.f;
    bool bModelCollision = false;
    FVector RideStart;
    bool bRideStartSet = false;
    FVector GripOffset;
    bool bGripOffsetSet = false;
    bool bRidingGrip = false;
    int32 GripClaw = 0;
    float GripArc = 1.f;
    FVector EyeOnStalk;
    std::vector<float> LegBaseYaws;
    float StepTimer = 0.f;
    FVector GrabPlace;
    float Wake = 0.f;
    float PutBackTimer = -1.f;
    int32 FallCount = 0;
    int32 CarryCount = 0;
    std::vector<float> BodyLightBases;
    bool bAppeared = true;
    float AppearWait = 0.f;
    FVector LastLocation;
    FVector StartPlace;
    float StartYaw = 0.f;
    FVector RearPlace;
    float RearYaw = 0.f;
    float ClawLift = 0.f;
    float ClawOpen = 0.f;
    bool bClawsSet = false;
};
