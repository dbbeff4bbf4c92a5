// The skeletal figures of the player and of Vordel. When the visual slots name a figure for them, a
// figure visual puts it on the actor, clears or hides the placeholder shapes and poses the figure
// every frame from play. Without the slots nothing changes and the placeholders stay.
//
// VordelFigureVisual.cpp: the shared base, the clips, the look animation instance and the director
// that hands out the visuals; VordelPlayerVisual.cpp: the player's figure and first-person arm;
// VordelBossVisual.cpp: her figure, axes, lights, umbrella and crab legs.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Components.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

#include <string>
#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UPointLightComponent;
class UStaticMeshComponent;
class UVordelPoseBlendInstance;
struct FVordelBossSpritePose;
struct FVordelVfxInstance;

// One clip cut out of an animation by a slot: the seconds it uses, its key pose and its strikes.
// With an Anim: 0 <= Start <= Time <= End <= the play length, and StrikeTimes starts with Time.
struct FVordelClip
{
    TObjectPtr<UAnimSequence> Anim;
    float Start = 0.f;
    float Time = 0.f;
    float End = 0.f;
    std::vector<float> StrikeTimes;

    bool IsValid() const { return Anim.Get() != nullptr; }
    float GetPlayLength() const;
    UPROPERTIES(Anim)
};

class UVordelFigureVisual : public UActorComponent
{
    DECLARE_CLASS(UVordelFigureVisual, UActorComponent)
public:
    UVordelFigureVisual();

    // Dresses Mesh with the slot's skeletal mesh and placement; false, with Mesh unchanged, when the
    // slot does not name one.
    bool SetupBodyFromSlot(USkeletalMeshComponent* Mesh, FName SlotName);
    FVordelClip LoadClip(FName SlotName) const;
    // A weapon or prop riding on the slot's bone of the figure, at the slot's size.
    UStaticMeshComponent* CreateSlotMesh(FName SlotName, FName ComponentName);
    void NotifyClipChanged();
    // A frozen pose of the clip.
    void ShowClipAt(FName Name, const FVordelClip& Clip, float Seconds);
    void ShowClipBetween(FName Name, const FVordelClip& Clip, float From, float To, float Fraction);
    // Plays the clip at Rate; a ping-pong excerpt eases forth and back between its Start and End.
    void PlayClip(FName Name, const FVordelClip& Clip, float Rate, bool bPingPong);

    TObjectPtr<USkeletalMeshComponent> Body;
    float LoopClock = 0.f;
    FName CurrentClip;
    UPROPERTIES(Body)
};

// The single-animation instance of her figure, with a short cross-fade after each clip change and
// a look: the spine, the neck and the head turn so that the face points along LookDirection.
class UVordelLookAnimInstance : public UAnimSingleNodeInstance
{
    DECLARE_CLASS(UVordelLookAnimInstance, UAnimSingleNodeInstance)
public:
    FAnimInstanceProxy* CreateAnimInstanceProxy() override;

    // In the skeletal mesh component's space.
    FVector LookDirection = FVector::ZeroVector;
    float LookWeight = 0.f;
    float SpineShare = 0.15f;
    float NeckShare = 0.35f;
    int32 ClipSerial = 0;
    float ClipBlendSeconds = 0.2f;
};

class FVordelLookAnimProxy : public FAnimInstanceProxy
{
public:
    using FAnimInstanceProxy::FAnimInstanceProxy;
    void PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds) override;
    bool Evaluate(FPoseContext& Output) override;

    FVector LookDirection = FVector::ZeroVector;
    float LookWeight = 0.f;
    float SpineShare = 0.15f;
    float NeckShare = 0.35f;
    float BlendSeconds = 0.2f;
    int32 ClipSerial = 0;
    float DeltaSeconds = 0.f;
    std::vector<FTransform> LastPose;
    std::vector<FTransform> BlendFromPose;
    int32 SeenSerial = 0;
    float BlendRemaining = 0.f;

private:
    const UAnimSequence* Anim = nullptr;
    float Time = 0.f;
};

// Gives the player and every boss that is not scenery their figure visual, and tells the player's
// reality component which boss the side view frames.
class UVordelVisualDirector : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelVisualDirector, UTickableWorldSubsystem)
public:
    void Tick(float DeltaTime) override;
};

// A mesh that cross-fades against the player's sprite: its own materials and their fade copies.
struct FVordelFadePart
{
    TObjectPtr<UPrimitiveComponent> Mesh;
    std::vector<TObjectPtr<UMaterialInterface>> Originals;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Fades;
    UPROPERTIES(Mesh, Originals, Fades)
};

class UVordelPlayerVisual : public UVordelFigureVisual
{
    DECLARE_CLASS(UVordelPlayerVisual, UVordelFigureVisual)
public:
    // A holder of the player with this actor tag holds its rider up in the held pose.
    static constexpr const char* CarriesRiderTag = "CarriesRider";
    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    void ShowPose(FName Name, const FVordelClip& Clip, float Seconds, float BlendSeconds);
    void PlayLoop(FName Name, const FVordelClip& Clip, float Advance, float BlendSeconds);
    void UpdateFade(float Fade);
    void AimHandSword(float Weight);
    void UpdateFirstPersonArm(AVordelPlayerCharacter& Player);
    FQuat AimArmBone(const FVector& RestDir, const FQuat& RestRotation, const FVector& Target,
                     float TwistWeight) const;

    // The shoulder and elbow of a two-bone arm whose wrist must reach Wrist: the shoulder gives way
    // when the wrist lies beyond Reach, and the elbow never folds closer than MinDistance.
    static void SolveTwoBone(FVector& Shoulder, const FVector& Wrist, const FVector& Pole, float Upper,
                             float Fore, float Reach, float MinDistance, FVector& OutElbow);

    float JoinSeconds = 0.1f;
    float SwingJoinSeconds = 0.04f;
    float SettleSeconds = 0.16f;
    float BladeAlongForearm = 0.6f;
    float BladeAimRate = 28.f;
    FVector FirstPersonShoulder = FVector(42, 34, -45);
    FVector FirstPersonElbowPole = FVector(-0.3, 0.6, -0.75);
    float FirstPersonArmSize = 1.2f;
    float FirstPersonPalmCm = 9.f;
    float FirstPersonHandRoll = 0.f;
    TObjectPtr<UVordelPoseBlendInstance> Blender;
    FVordelClip Idle, Run, Jump, Attack, Attack1, Attack2, Attack3, AirAttack, Parry, Guard, WallSlide,
        SuperRaise, SuperStrike, Dash, Hit, Death;
    TObjectPtr<UPoseableMeshComponent> FirstPersonArm;
    TObjectPtr<USceneComponent> FirstPersonPivot;
    std::vector<FVordelFadePart> FadeParts;
    TObjectPtr<UStaticMeshComponent> HandSword;
    UPROPERTIES(JoinSeconds, SwingJoinSeconds, SettleSeconds, BladeAlongForearm, BladeAimRate,
                FirstPersonShoulder, FirstPersonElbowPole, FirstPersonArmSize, FirstPersonPalmCm,
                FirstPersonHandRoll, Blender, Idle, Run, Jump, Attack, Attack1, Attack2, Attack3, AirAttack,
                Parry, Guard, WallSlide, SuperRaise, SuperStrike, Dash, Hit, Death, FirstPersonArm,
                FirstPersonPivot, FadeParts, HandSword)

    bool bShownInMainPass = true;
    bool bFadeMaterialsOn = false;
    bool bReady = false;
    float AirSeconds = 0.f;
    float DeathClock = 0.f;
    float GuardClock = 0.f;
    int32 LastSwingIndex = -1;
    const FVordelClip* SwingClip = nullptr;
    FName SwingPoseName;
    FName LoopClipName;
    float LoopTime = 0.f;
    FTransform SwordRestTransform;
    FVector SwordGrip = FVector::ZeroVector;
    float AimWeight = 0.f;
    TObjectPtr<UStaticMeshComponent> FirstPersonSword;
    FVector FirstPersonGrip = FVector(0, 0, 7);
    float UpperArmLength = 0.f;
    float ForeArmLength = 0.f;
    float ArmBoneScale = 1.f;
    float CmPerModelUnit = 0.f;
    float FirstPersonArmScale = 0.5f;
    FVector RestUpperDir = FVector(1, 0, 0);
    FVector RestForeDir = FVector(1, 0, 0);
    FVector RestElbowPole = FVector(0, 0, -1);
    FQuat RestArmRotation, RestForeArmRotation, RestHandRotation;

private:
    void SetUpFirstPersonArm();
    // The pose of the frame (the table of rows), in order of precedence.
    void ChoosePose(AVordelPlayerCharacter& Player, float DeltaSeconds);
    const FVordelClip* ChooseSwingClip(AVordelPlayerCharacter& Player);
    // The palm direction of the frame, for AimArmBone.
    FVector PalmDirection = FVector::ZeroVector;
};

// The smoothed umbrella pose her figure shows.
struct FVordelShownUmbrella
{
    float ForwardCm = 0.f;
    float RightCm = 0.f;
    float UpCm = 0.f;
    float TiltDegrees = 0.f;
    float Open = 1.f;
    float Size = 1.f;
    float SpinDegreesPerSec = 0.f;
    float Figure = 1.f;
    float FigureLiftCm = 0.f;
    bool bSpinFigure = false;
};

class UVordelBossVisual : public UVordelFigureVisual
{
    DECLARE_CLASS(UVordelBossVisual, UVordelFigureVisual)
public:
    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    UPointLightComponent* MakeLight(AActor& Owner, FName Name, const FLinearColor& Colour, float Candelas);
    // The attack clip of that pose, loaded once; null when it has no animation.
    const FVordelClip* FindOrLoadAttackClip(const std::string& Name);
    const FVordelClip& FindAttackClipOrDefault(const std::string& Name);
    // Seconds into the clip, so that the k-th blow of the pose lands on the k-th strike of the clip.
    static float ClipTimeForPose(const FVordelBossSpritePose& Pose, const FVordelClip& Clip);

    FVordelClip Idle, Stagger, Defeat, DefaultAttack;
    OrderedMap<std::string, FVordelClip> AttackClips;
    TObjectPtr<UStaticMeshComponent> Canopy;
    TObjectPtr<USceneComponent> UmbrellaRoot;
    TObjectPtr<UStaticMeshComponent> CanopyPole;
    TObjectPtr<UStaticMeshComponent> AxeRight;
    TObjectPtr<UStaticMeshComponent> AxeLeft;
    TObjectPtr<UMaterialInstanceDynamic> AxeGlow;
    std::vector<TObjectPtr<USceneComponent>> LegPivots;
    TObjectPtr<UPointLightComponent> KeyLight;
    TObjectPtr<UPointLightComponent> TopLight;
    TObjectPtr<UPointLightComponent> RimLight;
    TObjectPtr<USceneComponent> VisualRoot;

    float SideViewTurnDegrees = 50.f;
    float CanopyTiltDegrees = 32.f;
    float CanopyLiftCm = 80.f;
    float TopBlurOpacity = 0.5f;
    float CanopyPivotDropCm = 330.f;
    float MotionLeanDegrees = 14.f;
    float MotionStretch = 0.12f;
    float LegEmergeSeconds = 0.3f;
    float LegStaggerSeconds = 0.14f;
    float LegRiseCm = 260.f;
    float HeadYawLimit = 72.f;
    float HeadPitchLimit = 28.f;
    float HeadTurnSpeed = 7.f;
    float KeyLightCandelas = 230.f;
    float TopLightCandelas = 55.f;
    FLinearColor KeyLightColor = FLinearColor(1.f, 0.86f, 0.62f, 1.f);
    float RimLightCandelas = 420.f;
    FLinearColor RimLightColor = FLinearColor(0.86f, 0.9f, 1.f, 1.f);
    float WeightShiftCm = 7.f;
    float WeightShiftDegrees = 1.6f;
    float WeightShiftSeconds = 4.6f;
    float FlinchCm = 38.f;
    float FlinchDegrees = 14.f;
    float CrouchSquash = 0.2f;
    float AxeGlowStrength = 2.2f;
    UPROPERTIES(Idle, Stagger, Defeat, DefaultAttack, AttackClips, Canopy, UmbrellaRoot, CanopyPole, AxeRight,
                AxeLeft, AxeGlow, LegPivots, KeyLight, TopLight, RimLight, VisualRoot, SideViewTurnDegrees,
                CanopyTiltDegrees, CanopyLiftCm, TopBlurOpacity, CanopyPivotDropCm, MotionLeanDegrees,
                MotionStretch, LegEmergeSeconds, LegStaggerSeconds, LegRiseCm, HeadYawLimit, HeadPitchLimit,
                HeadTurnSpeed, KeyLightCandelas, TopLightCandelas, KeyLightColor, RimLightCandelas,
                RimLightColor, WeightShiftCm, WeightShiftDegrees, WeightShiftSeconds, FlinchCm, FlinchDegrees,
                CrouchSquash, AxeGlowStrength)

    bool bReady = false;
    bool bLightingSet = false;
    bool bAxeGlowOn = false;
    uint8 LastState = 255;
    float StateClock = 0.f;
    float AttackWeight = 0.f;
    FVector FigureBaseLocation = FVector::ZeroVector;
    FVector FigureBaseScale = FVector::OneVector;
    FVector RestHips = FVector::ZeroVector;
    bool bRestHipsStored = false;
    FVector AxeRightScale = FVector::OneVector;
    FVector AxeLeftScale = FVector::OneVector;
    FVordelShownUmbrella ShownPose;
    float SpinAngle = 0.f;
    FVector RootOffset = FVector::ZeroVector;
    float FlinchWeight = 0.f;
    float SwayWeight = 0.f;
    float SwayClock = 0.f;
    float HeadYaw = 0.f;
    float HeadPitch = 0.f;
    float HeadLookWeight = 0.f;
    FVector LastBossLocation = FVector::ZeroVector;
    bool bHaveLastLocation = false;
    float MotionLean = 0.f;
    float MotionStretchValue = 0.f;
    FVector UmbrellaBase = FVector::ZeroVector;
    FVector CanopyBase = FVector::ZeroVector;
    FRotator CanopySlotRotation;
    FVector CanopySlotScale = FVector::OneVector;
    float CanopyTopZ = 420.f;
    float CanopyBottomZ = 330.f;
    float CanopyRadius = 230.f;
    float UmbrellaRaise = 0.f;
    FVector TopLean = FVector::ZeroVector;
    FVector LegAnchor = FVector::ZeroVector;
    std::vector<FRotator> LegBaseRotations;
    std::vector<float> LegLeads;

private:
    void BuildUmbrella(AVordelBoss& Boss);
    void BuildLegs(AVordelBoss& Boss);
    // The clip of the frame; true when a pose of her running attack was found.
    bool UpdateClip(AVordelBoss& Boss, FVordelBossSpritePose& OutPose);
    void UpdateRoot(AVordelBoss& Boss, AVordelPlayerCharacter& Player, float DeltaSeconds, bool bCut);
    void UpdateUmbrella(AVordelBoss& Boss, bool bPose, const FVordelBossSpritePose& Pose, float DeltaSeconds,
                        bool bCut);
    void AddTopBlurRings(const FVector& Location, const FQuat& Rotation, float Scale, float Out);
    void UpdateLegs(AVordelBoss& Boss, bool bShown, float Figure);

    // The thrown top of this frame.
    bool bTopInFlight = false;
    FVector TopLocation = FVector::ZeroVector;
    FVector TopVelocity = FVector::ZeroVector;
    float TopOut = 0.f;
    float TopSpin = 0.f;
    float TopLeanDegrees = 0.f;
};

namespace VordelFigureMath
{
// v moves toward Target by clamp(Rate * dt, 0, 1) of the way; it lands on Target when within 1e-4.
float Approach(float V, float Target, float Rate, float DeltaSeconds);
// The shortest rotation turning the unit vector From onto the unit vector To.
FQuat Between(const FVector& From, const FVector& To);
// The rotation a share of the way from none to Q.
FQuat Share(const FQuat& Q, float Alpha);
float Smooth(float T);
// How strongly the thrown top's spin shows as blur rings: none below 0.01.
float TopBlurStrength(float SpinDegreesPerSec, float Out, float Opacity);
// Ring I (0 to 2, rim first) of the spinning top's blur, in the plane of its canopy: the rim ring is a
// warm, slightly wider band; the inner two are cooler, fainter and narrower up the canopy.
FVordelVfxInstance TopBlurRing(int32 I, const FVector& Location, const FQuat& Rotation, float Scale,
                               float CanopyBottomZ, float CanopyTopZ, float CanopyRadius, float Strength);
} // namespace VordelFigureMath
