// The player's 2D sprite: the flat figure the side view shows in place of the 3D one, and the pose
// blender of the player's 3D figure. Only what the effects and the figures ask of the sprite is here:
// whether it shows, how opaque it is, its sword tip and slash card, its sprite effects, and whether
// its sheet is loaded with the weight it shows at. The player does not make one yet, so every
// question finds none and the 3D figure is the player in both views.
#pragma once

#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"

#include <string>
#include <vector>

class UAnimSequence;

class UVordelPlayerSprite : public UStaticMeshComponent
{
    DECLARE_CLASS(UVordelPlayerSprite, UStaticMeshComponent)
public:
    // The world point of the sword's tip in the frame shown.
    FVector GetSwordTip() const { return GetComponentLocation(); }
    bool IsSlashCardShown() const { return bSlashCardShown; }
    // Plays a row of the sprite sheet's effects at a place; Facing is +1 or -1.
    void StartEffect(const std::string& Effect, const FVector& Location, float Facing,
                     const FVector2D& Offset);
    bool IsSheetLoaded() const { return bSheetReady; }
    // 1 when the flat sprite fully replaces the 3D figure.
    float GetShownWeight() const { return bSheetReady ? ShownWeight : 0.f; }
    // While set, the 3D figure holds a neutral stand or air pose.
    bool IsSwapPose() const { return bSheetReady && bForceSwapPose; }

    bool bShown = false;
    float Opacity = 1.f;
    // Art pixels per look pixel, and the world size of one art pixel.
    int32 LookCells = 1;
    float CmPerPixel = 4.f;
    bool bSlashCardShown = false;
    // The effect last asked for, and how many were.
    std::string LastEffect;
    int32 EffectsStarted = 0;
    bool bSheetReady = false;
    float ShownWeight = 0.f;
    bool bForceSwapPose = false;
};

// Shows one clip frozen at the time its owner sets each frame, and cross-fades from the pose shown
// last whenever the owner asks for another clip.
class UVordelPoseBlendInstance : public UAnimInstance
{
    DECLARE_CLASS(UVordelPoseBlendInstance, UAnimInstance)
public:
    FAnimInstanceProxy* CreateAnimInstanceProxy() override;
    // A new key or animation starts a fade of BlendSeconds; the time is taken on every call.
    void SetPose(FName Key, UAnimSequence* InAnim, float InTime, float InBlendSeconds);

    TObjectPtr<UAnimSequence> Anim;
    FName PoseKey;
    float Time = 0.f;
    float BlendSeconds = 0.f;
    int32 Serial = 0;
};

class FVordelPoseBlendProxy : public FAnimInstanceProxy
{
public:
    using FAnimInstanceProxy::FAnimInstanceProxy;
    void PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds) override;
    bool Evaluate(FPoseContext& Output) override;

    const UAnimSequence* Anim = nullptr;
    float Time = 0.f;
    float Alpha = 1.f;
    float BlendSeconds = 0.f;
    float Elapsed = 0.f;
    int32 Serial = 0;
    bool bCaptureFrom = false;
    std::vector<FTransform> LastPose;
    std::vector<FTransform> FromPose;
};

namespace VordelPose
{
// Each bone A of the way from From to To: locations and scales linearly, rotations along the
// shorter way. Poses of different sizes give To.
void Blend(const std::vector<FTransform>& From, const std::vector<FTransform>& To, float A,
           std::vector<FTransform>& Out);
} // namespace VordelPose
