// The ferry crab: a giant crab that waits by the gap, shows up only while its place is out of view,
// lifts the player onto its back when they step up to it, walks across and sets them down on the far
// side. A rider who falls off is put back on its back.
#pragma once

#include "Kit/VordelPropKit.h"
#include "Object/Fields.h"

#include <vector>

class AVordelPlayerCharacter;
class ULightComponent;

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
    // Where the claws' grip lies in the body's frame as they swing up by Angle about their shoulders.
    FVector GetClawGripPoint(float Angle) const;
    float GetClawLift() const { return ClawLift; }
    // How far P lies along the way from SideA to SideB in the ground plane; not clamped.
    float GetPathShare(const FVector& P) const;
    // Whether P lies in the pick-up rectangle in front of and beside the crab.
    bool IsInPickUpZone(const FVector& P) const;
    FVector GetHoldPlace(const AVordelPlayerCharacter* Player) const;
    void RegisterBodyLight(ULightComponent* Light, float BaseIntensity);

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
    FVector2D BackSpot = FVector2D(20, 0);
    FVector GripLocal = FVector(279, 0, -257.5);
    FName ClawSlotA = "Void.Crab.ClawA";
    FName ClawSlotB = "Void.Crab.ClawB";
    FName LegSlot = "Void.Crab.Leg";
    FVector ShoulderA = FVector(124.1, -203.7, -124);
    FVector ShoulderB = FVector(130.9, 194.5, -129.4);
    float ClawLiftDegrees = 150.f;
    float ClawOpenDegrees = 16.f;
    float ClawLiftSeconds = 2.8f;
    float ClawLowerSeconds = 2.8f;
    float WakeDistance = 1250.f;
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
    std::vector<TObjectPtr<UStaticMeshComponent>> Eyes;
    std::vector<TObjectPtr<ULightComponent>> BodyLights;
    TObjectPtr<UStaticMeshComponent> SolidCore;
    std::vector<TObjectPtr<USceneComponent>> RealClawPivots;
    std::vector<TObjectPtr<UStaticMeshComponent>> LegModels;

    UPROPERTIES(SideA, SideB, DropA, DropB, TriggerRadius, TriggerSideStretch, LiftSeconds, LowerSeconds,
                WalkSpeed, FetchDelaySeconds, BackSpot, GripLocal, ClawSlotA, ClawSlotB, LegSlot, ShoulderA,
                ShoulderB, ClawLiftDegrees, ClawOpenDegrees, ClawLiftSeconds, ClawLowerSeconds, WakeDistance,
                FallDepth, FallDistance, PutBackSeconds, StepSoundSeconds, ShellColor, AppearAfterSeconds,
                AppearMarginDegrees, AppearRadius, Body, LegPivots, Eyes, BodyLights, SolidCore,
                RealClawPivots, LegModels)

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
    UStaticMeshComponent* AddSlotPart(FName Slot, USceneComponent* Parent);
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
