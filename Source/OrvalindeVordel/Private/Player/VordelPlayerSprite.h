// The player's side-view sprite and the pose blender of the player's 3D figure.
//
// Until the player's sprite sheet is drawn the sprite never loads one: it stays hidden, its shown
// weight is 0 and the 3D figure is the player in both views.
#pragma once

#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"

class UAnimSequence;

class UVordelPlayerSprite : public UStaticMeshComponent
{
    DECLARE_CLASS(UVordelPlayerSprite, UStaticMeshComponent)
public:
    UVordelPlayerSprite();

    bool IsSheetLoaded() const { return bSheetReady; }
    // 1 when the flat sprite fully replaces the 3D figure.
    float GetShownWeight() const { return bSheetReady ? ShownWeight : 0.f; }
    // While set, the 3D figure holds a neutral stand or air pose.
    bool IsSwapPose() const { return bSheetReady && bForceSwapPose; }

    bool bSheetReady = false;
    float ShownWeight = 0.f;
    // Centimetres per sheet pixel, and sheet pixels per look pixel.
    float CmPerPixel = 0.f;
    int32 LookCells = 1;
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
