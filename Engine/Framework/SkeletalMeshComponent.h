// Components that pose a USkeletalMesh: the skinned base with its bones and sockets, the skeletal
// mesh component played by an animation instance, and the poseable mesh set bone by bone.
//
// Poses are evaluated once a frame, after every tick group (UWorld::Tick calls
// USkinnedMeshComponent::RefreshAllPoses), with or without a renderer: components that set the
// animation, its position or an instance's request during their ticks see the result the same frame,
// and pieces attached at a bone follow it.
#pragma once

#include "Framework/Components.h"
#include "Framework/SkeletalAssets.h"

#include <memory>
#include <vector>

class UAnimInstance;
class USkeletalMeshComponent;
class UWorld;

enum class EBoneSpaces : uint8
{
    WorldSpace,
    ComponentSpace,
};

enum class EAnimationMode : uint8
{
    AnimationBlueprint, // the anim-instance class plays
    AnimationSingleNode,
};

enum class EVisibilityBasedAnimTickOption : uint8
{
    AlwaysTickPoseAndRefreshBones,
    AlwaysTickPose,
    OnlyTickMontagesWhenNotRendered,
    OnlyTickPoseWhenRendered,
};

// The pose an animation instance writes: one bone-relative transform per bone of the skeleton.
struct FPoseContext
{
    const FReferenceSkeleton* Skeleton = nullptr;
    std::vector<FTransform> Pose;
    bool bExpectsAdditive = false;

    void ResetToRefPose();
    // The identity of an additive pose.
    void ResetToAdditiveIdentity();
};

// The worker of an animation instance: it copies what it needs in PreUpdate and writes the pose in
// Evaluate, reading only its own fields there.
class FAnimInstanceProxy
{
public:
    explicit FAnimInstanceProxy(UAnimInstance* InInstance) : Instance(InInstance) {}
    virtual ~FAnimInstanceProxy() = default;

    virtual void PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds) {}
    // False when no pose was written (the reference pose is shown).
    virtual bool Evaluate(FPoseContext& Output);

    UAnimInstance* GetAnimInstanceObject() const { return Instance; }

private:
    UAnimInstance* Instance;
};

class UAnimInstance : public UObject
{
    DECLARE_CLASS(UAnimInstance, UObject)
public:
    ~UAnimInstance() override;
    USkeletalMeshComponent* GetOwningComponent() const;
    virtual FAnimInstanceProxy* CreateAnimInstanceProxy();
    // Runs the proxy's pre-update for the frame, then lets it write the pose.
    void UpdateAndEvaluate(float DeltaSeconds, FPoseContext& Output);

protected:
    // Called before the proxy's pre-update each frame.
    virtual void NativeUpdateAnimation(float DeltaSeconds) {}

private:
    std::unique_ptr<FAnimInstanceProxy> Proxy;
};

// Plays one animation sequence: a position in seconds, a rate, looping or not.
class UAnimSingleNodeInstance : public UAnimInstance
{
    DECLARE_CLASS(UAnimSingleNodeInstance, UAnimInstance)
public:
    void SetAnimationAsset(UAnimSequence* NewAsset, bool bIsLooping = true, float InPlayRate = 1.f);
    UAnimSequence* GetAnimationAsset() const { return Anim.Get(); }
    void SetPlaying(bool bIsPlaying) { bPlaying = bIsPlaying; }
    bool IsPlaying() const { return bPlaying; }
    void SetLooping(bool bIsLooping) { bLooping = bIsLooping; }
    bool IsLooping() const { return bLooping; }
    // Clamped into the clip; notifies are not part of this engine, so both forms only move the time.
    void SetPosition(float InPosition, bool bFireNotifies = true);
    float GetCurrentTime() const { return Position; }
    void SetPlayRate(float InPlayRate) { PlayRate = InPlayRate; }
    float GetPlayRate() const { return PlayRate; }
    float GetLength() const { return Anim ? Anim->GetPlayLength() : 0.f; }
    FAnimInstanceProxy* CreateAnimInstanceProxy() override;

protected:
    void NativeUpdateAnimation(float DeltaSeconds) override;

private:
    TObjectPtr<UAnimSequence> Anim;
    float Position = 0.f;
    float PlayRate = 1.f;
    bool bPlaying = false;
    bool bLooping = true;
};

// A primitive showing a skeletal mesh in a pose: bones by name, in component or world space, and
// sockets (a socket is a bone of that name).
class USkinnedMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(USkinnedMeshComponent, UPrimitiveComponent)
public:
    void SetSkinnedAssetAndUpdate(USkeletalMesh* NewMesh);
    USkeletalMesh* GetSkinnedAsset() const { return Mesh.Get(); }

    int32 GetNumBones() const;
    int32 GetBoneIndex(FName BoneName) const;
    FName GetBoneName(int32 BoneIndex) const;
    // World or component space; the component's own place for a bone that does not exist.
    FVector GetBoneLocation(FName BoneName, EBoneSpaces Space = EBoneSpaces::WorldSpace) const;
    FQuat GetBoneQuaternion(FName BoneName, EBoneSpaces Space = EBoneSpaces::WorldSpace) const;
    FTransform GetBoneTransform(int32 BoneIndex) const;
    const std::vector<FTransform>& GetComponentSpaceTransforms() const { return ComponentSpace; }
    // The reference pose, bone-relative.
    const std::vector<FTransform>& GetRefPoseLocal() const;

    bool DoesSocketExist(FName SocketName) const override;
    FTransform GetSocketTransform(FName SocketName) const override;

    int32 GetNumMaterials() const override;
    UMaterialInterface* GetMaterial(int32 Index) const override;
    FBox GetLocalBounds() const override;

    // Points and normals of the mesh in its current pose, in component space (for drawing on the
    // processor and for tests).
    void GetSkinnedVertices(std::vector<FVector>& OutPositions, std::vector<FVector>& OutNormals) const;

    // Poses every registered skinned component of the world's actors for this frame.
    static void RefreshAllPoses(UWorld* World, float DeltaSeconds);

protected:
    // Writes this frame's bone-relative pose; the base keeps the reference pose.
    virtual void EvaluatePose(float DeltaSeconds, std::vector<FTransform>& OutLocal);
    // Poses the bones now from a bone-relative pose and moves the pieces attached to them.
    void ApplyLocalPose(const std::vector<FTransform>& Local);

    std::vector<FTransform> LocalPose;

private:
    TObjectPtr<USkeletalMesh> Mesh;
    std::vector<FTransform> ComponentSpace;
};

class USkeletalMeshComponent : public USkinnedMeshComponent
{
    DECLARE_CLASS(USkeletalMeshComponent, USkinnedMeshComponent)
public:
    void SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose = true);
    USkeletalMesh* GetSkeletalMeshAsset() const { return GetSkinnedAsset(); }

    // Changing the mode or the class makes the instance again (forced: always).
    void SetAnimationMode(EAnimationMode Mode, bool bForceInitAnimScriptInstance = true);
    EAnimationMode GetAnimationMode() const { return AnimationMode; }
    void SetAnimInstanceClass(UClass* NewClass);
    UAnimInstance* GetAnimInstance() const { return AnimInstance.Get(); }
    UAnimSingleNodeInstance* GetSingleNodeInstance() const;

    // Single-animation play (switching to that mode when needed).
    void PlayAnimation(UAnimSequence* NewAnim, bool bLooping);
    void SetAnimation(UAnimSequence* NewAnim);
    void Play(bool bLooping);
    void Stop();
    bool IsPlaying() const;
    void SetPosition(float InPos, bool bFireNotifies = true);
    float GetPosition() const;
    void SetPlayRate(float Rate);
    float GetPlayRate() const;
    float GetSingleNodeLength() const;

    EVisibilityBasedAnimTickOption VisibilityBasedAnimTickOption =
        EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;

protected:
    void EvaluatePose(float DeltaSeconds, std::vector<FTransform>& OutLocal) override;

private:
    void InitAnim();

    EAnimationMode AnimationMode = EAnimationMode::AnimationBlueprint;
    UClass* AnimClass = nullptr;
    TObjectPtr<UAnimInstance> AnimInstance;
};

// A skinned mesh posed bone by bone by its owner; bones it does not set keep their last pose.
class UPoseableMeshComponent : public USkinnedMeshComponent
{
    DECLARE_CLASS(UPoseableMeshComponent, USkinnedMeshComponent)
public:
    // World or component space; nothing for a bone that does not exist.
    void SetBoneTransformByName(FName BoneName, const FTransform& Transform, EBoneSpaces Space);
    void SetBoneLocationByName(FName BoneName, const FVector& Location, EBoneSpaces Space);
    void SetBoneRotationByName(FName BoneName, const FRotator& Rotation, EBoneSpaces Space);
    FTransform GetBoneTransformByName(FName BoneName, EBoneSpaces Space) const;
    void ResetBoneTransformByName(FName BoneName);
    // Takes the other component's current pose, bone by bone by name.
    void CopyPoseFromSkeletalComponent(const USkinnedMeshComponent* Source);

protected:
    void EvaluatePose(float DeltaSeconds, std::vector<FTransform>& OutLocal) override;

private:
    void SetComponentSpaceBone(int32 Bone, const FTransform& InComponentSpace);
};
