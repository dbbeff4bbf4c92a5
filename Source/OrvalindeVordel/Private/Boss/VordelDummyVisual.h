// The practice dummy: every harmless boss is dressed as a wooden dummy whose body leans and whose axe
// rests, rises, strikes and falls back with the boss's attack states, with a glowing disc on the floor
// that warns of each strike. The boss still fights as usual; the dummy only shows it.
#pragma once

#include "Framework/Components.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

class AVordelBoss;
class UStaticMeshComponent;
class UMaterialInstanceDynamic;

// Gives every harmless boss that has begun play its dummy, once.
class UVordelDummyDirector : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelDummyDirector, UTickableWorldSubsystem)
public:
    void Tick(float DeltaTime) override;
};

class UVordelDummyVisual : public UActorComponent
{
    DECLARE_CLASS(UVordelDummyVisual, UActorComponent)
public:
    UVordelDummyVisual();

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    bool IsDummyActive() const { return bDummyActive; }
    float GetAxePitch() const { return AxePitch; }
    float GetBodyLean() const { return BodyLean; }
    float GetAxeLift() const { return AxeLift; }

    FVector AxeGrip = FVector(26, 42, 112);
    float RestDegrees = -14.f;
    float RaisedDegrees = 30.f;
    float RaiseLift = 70.f;
    float StruckDegrees = -108.f;
    float RaiseShare = 0.7f;
    float StrikeShare = 0.35f;
    float LeanDegrees = 9.f;
    FLinearColor WarningColor = FLinearColor(1.f, 0.55f, 0.14f, 1.f);
    FLinearColor WarningCueColor = FLinearColor(1.f, 0.93f, 0.7f, 1.f);
    float WarningCueSeconds = 0.13f;
    float WarningDiameter = 260.f;
    float WarningForward = 120.f;
    float WarningIntensity = 2.2f;
    TObjectPtr<USceneComponent> BodyPivot;
    TObjectPtr<USceneComponent> AxePivot;
    TObjectPtr<UStaticMeshComponent> Body;
    TObjectPtr<UStaticMeshComponent> Axe;
    TObjectPtr<UStaticMeshComponent> Warning;
    TObjectPtr<UMaterialInstanceDynamic> WarningGlow;
    UPROPERTIES(AxeGrip, RestDegrees, RaisedDegrees, RaiseLift, StruckDegrees, RaiseShare, StrikeShare,
                LeanDegrees, WarningColor, WarningCueColor, WarningCueSeconds, WarningDiameter,
                WarningForward, WarningIntensity, BodyPivot, AxePivot, Body, Axe, Warning, WarningGlow)

private:
    // Where the axe pitch, the lean and the lift head in the boss's state, and the axe's sway.
    struct FDummyPose
    {
        float Pitch = 0.f;
        float Lean = 0.f;
        float Lift = 0.f;
        float Sway = 0.f;
    };
    FDummyPose ChoosePose(const AVordelBoss& Boss, float WorldSeconds) const;
    void UpdateWarning(const AVordelBoss& Boss);
    UStaticMeshComponent* MakePart(AVordelBoss& Boss, FName Name, USceneComponent* Parent) const;
    // The seconds from the row's start to its first hit; the windup when it has no hits.
    static float FirstHitSeconds(const AVordelBoss& Boss);

    bool bDummyActive = false;
    uint8 LastBossState = 255;
    float StateSeconds = 0.f;
    float AxePitch = 0.f;
    float BodyLean = 0.f;
    float AxeLift = 0.f;
    float StartPitch = 0.f;
};
