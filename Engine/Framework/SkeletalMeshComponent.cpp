/*
 * Poses skinned meshes in RefreshAllPoses: each registered component with a mesh supplies
 * bone-relative transforms through EvaluatePose, which are kept in LocalPose and chained into
 * component space by ApplyLocalPose. A skeletal mesh component gets them from its animation
 * instance, which advances its own state, lets its proxy copy that state and then has the proxy
 * write the pose. A poseable component edits LocalPose itself and applies it at once, so a bone
 * can be read back straight after it is set. Bone queries, sockets and skinning read the
 * component-space result of the last apply.
 */
#include "Framework/SkeletalMeshComponent.h"

#include "Core/Algo.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UAnimInstance)
IMPLEMENT_CLASS(UAnimSingleNodeInstance)
IMPLEMENT_CLASS(USkinnedMeshComponent)
IMPLEMENT_CLASS(USkeletalMeshComponent)
IMPLEMENT_CLASS(UPoseableMeshComponent)

namespace
{
// Divides per axis, treating a divisor within 1e-8 of zero as 1 so that a flattened parent gives
// no infinite scale: 6 over 2 is 3, but 6 over 0 stays 6.
FVector DivideScale(const FVector& A, const FVector& B)
{
    const auto Safe = [](double V) { return std::abs(V) > 1e-8 ? V : 1.0; };
    return FVector(A.X / Safe(B.X), A.Y / Safe(B.Y), A.Z / Safe(B.Z));
}

// Samples the single-node instance's clip. The clip and time are copied in PreUpdate, so Evaluate
// needs nothing from the instance itself.
class FSingleNodeProxy : public FAnimInstanceProxy
{
public:
    using FAnimInstanceProxy::FAnimInstanceProxy;
    void PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds) override
    {
        const UAnimSingleNodeInstance* Single = Cast<UAnimSingleNodeInstance>(InAnimInstance);
        Anim = Single ? Single->GetAnimationAsset() : nullptr;
        Time = Single ? Single->GetCurrentTime() : 0.f;
    }
    bool Evaluate(FPoseContext& Output) override
    {
        if (!Anim || !Output.Skeleton)
        {
            // With no clip the base writes a fallback pose and returns false, which
            // UpdateAndEvaluate answers with the reference pose.
            return FAnimInstanceProxy::Evaluate(Output);
        }
        Output.Pose = Anim->SamplePose(*Output.Skeleton, Time);
        return true;
    }

private:
    const UAnimSequence* Anim = nullptr;
    float Time = 0.f;
};
} // namespace

void FPoseContext::ResetToRefPose()
{
    Pose = Skeleton ? Skeleton->GetRefBonePose() : std::vector<FTransform>();
}

void FPoseContext::ResetToAdditiveIdentity()
{
    Pose.assign(Skeleton ? static_cast<size_t>(Skeleton->GetNum()) : 0, FTransform::Identity);
}

// Writes a neutral pose yet returns false. UpdateAndEvaluate then puts the reference pose in its
// place, so the additive identity only reaches an override that calls this and returns true
// itself.
bool FAnimInstanceProxy::Evaluate(FPoseContext& Output)
{
    if (Output.bExpectsAdditive)
    {
        Output.ResetToAdditiveIdentity();
    }
    else
    {
        Output.ResetToRefPose();
    }
    return false;
}

UAnimInstance::~UAnimInstance() = default;

USkeletalMeshComponent* UAnimInstance::GetOwningComponent() const
{
    // InitAnim creates the instance with the component as its outer, which is what this cast
    // relies on. An instance made under another kind of object gives null.
    return Cast<USkeletalMeshComponent>(GetOuter());
}

// The caller takes ownership: UpdateAndEvaluate puts the result in a unique_ptr, so an override
// must return an object made with new.
FAnimInstanceProxy* UAnimInstance::CreateAnimInstanceProxy()
{
    return new FAnimInstanceProxy(this);
}

// Output.Skeleton must be set before the call, as its bone count is read to check the pose.
void UAnimInstance::UpdateAndEvaluate(float DeltaSeconds, FPoseContext& Output)
{
    // Made on first use rather than in the constructor, where the virtual call would not reach a
    // derived class's override.
    if (!Proxy)
    {
        Proxy.reset(CreateAnimInstanceProxy());
    }
    // The instance moves first and the proxy copies afterwards; the other way round, the pose
    // would lag one update behind.
    NativeUpdateAnimation(DeltaSeconds);
    Proxy->PreUpdate(this, DeltaSeconds);
    // A pose of the wrong length is dropped as well, so what leaves here has one transform per
    // bone.
    if (!Proxy->Evaluate(Output) || Output.Pose.size() != static_cast<size_t>(Output.Skeleton->GetNum()))
    {
        Output.ResetToRefPose();
    }
}

void UAnimSingleNodeInstance::SetAnimationAsset(UAnimSequence* NewAsset, bool bIsLooping, float InPlayRate)
{
    Anim = NewAsset;
    bLooping = bIsLooping;
    PlayRate = InPlayRate;
    // A new clip starts from its beginning, while bPlaying is left as it was: a playing instance
    // goes on with the new clip and a stopped one stays stopped.
    Position = 0.f;
}

void UAnimSingleNodeInstance::SetPosition(float InPosition, bool bFireNotifies)
{
    // Without a clip the length is 0, so the position becomes 0.
    Position = std::clamp(InPosition, 0.f, GetLength());
}

FAnimInstanceProxy* UAnimSingleNodeInstance::CreateAnimInstanceProxy()
{
    return new FSingleNodeProxy(this);
}

void UAnimSingleNodeInstance::NativeUpdateAnimation(float DeltaSeconds)
{
    const float Length = GetLength();
    if (!bPlaying || !Anim || Length <= 0.f)
    {
        return;
    }
    float Next = Position + DeltaSeconds * PlayRate;
    if (bLooping)
    {
        // Wraps in both directions. In a clip of 2 seconds, 2.5 becomes 0.5; in reverse, fmod
        // leaves -0.25 negative and adding the length gives 1.75.
        Next = std::fmod(Next, Length);
        Next = Next < 0.f ? Next + Length : Next;
    }
    else if (Next >= Length || Next <= 0.f)
    {
        // A clip that does not loop is held at the end it reached, so its last pose stays visible
        // after playing stops.
        Next = std::clamp(Next, 0.f, Length);
        bPlaying = false;
    }
    Position = Next;
}

// ---------------------------------------------------------------------------------------------

void USkinnedMeshComponent::SetSkinnedAssetAndUpdate(USkeletalMesh* NewMesh)
{
    Mesh = NewMesh;
    // The old pose may have another bone count, so it is replaced by the new mesh's reference pose
    // before being applied. A null mesh empties both pose lists.
    LocalPose = NewMesh ? NewMesh->GetRefSkeleton().GetRefBonePose() : std::vector<FTransform>();
    ApplyLocalPose(LocalPose);
}

int32 USkinnedMeshComponent::GetNumBones() const
{
    return Mesh ? Mesh->GetRefSkeleton().GetNum() : 0;
}

int32 USkinnedMeshComponent::GetBoneIndex(FName BoneName) const
{
    return Mesh ? Mesh->GetRefSkeleton().FindBoneIndex(BoneName) : -1;
}

FName USkinnedMeshComponent::GetBoneName(int32 BoneIndex) const
{
    return BoneIndex >= 0 && BoneIndex < GetNumBones()
               ? Mesh->GetRefSkeleton().GetRefBoneInfo()[static_cast<size_t>(BoneIndex)].Name
               : NAME_None;
}

FTransform USkinnedMeshComponent::GetBoneTransform(int32 BoneIndex) const
{
    // The bone's transform is applied first and the component's after it, giving world space.
    // Index -1, as GetBoneIndex returns for an unknown name, falls back to the component's own
    // transform.
    return IsValidIndex(ComponentSpace, BoneIndex)
               ? ComponentSpace[static_cast<size_t>(BoneIndex)] * GetComponentTransform()
               : GetComponentTransform();
}

FVector USkinnedMeshComponent::GetBoneLocation(FName BoneName, EBoneSpaces Space) const
{
    const int32 Bone = GetBoneIndex(BoneName);
    if (Space == EBoneSpaces::ComponentSpace)
    {
        // The component's own place is the origin of its space, hence zero here where the
        // world-space branch gives the component's location.
        return IsValidIndex(ComponentSpace, Bone) ? ComponentSpace[static_cast<size_t>(Bone)].GetLocation()
                                                  : FVector::ZeroVector;
    }
    return GetBoneTransform(Bone).GetLocation();
}

FQuat USkinnedMeshComponent::GetBoneQuaternion(FName BoneName, EBoneSpaces Space) const
{
    const int32 Bone = GetBoneIndex(BoneName);
    if (Space == EBoneSpaces::ComponentSpace)
    {
        return IsValidIndex(ComponentSpace, Bone) ? ComponentSpace[static_cast<size_t>(Bone)].GetRotation()
                                                  : FQuat::Identity;
    }
    return GetBoneTransform(Bone).GetRotation();
}

const std::vector<FTransform>& USkinnedMeshComponent::GetRefPoseLocal() const
{
    // The function returns a reference, so the empty list has to outlive the call.
    static const std::vector<FTransform> None;
    return Mesh ? Mesh->GetRefSkeleton().GetRefBonePose() : None;
}

bool USkinnedMeshComponent::DoesSocketExist(FName SocketName) const
{
    return GetBoneIndex(SocketName) >= 0;
}

FTransform USkinnedMeshComponent::GetSocketTransform(FName SocketName) const
{
    // An unknown socket gives index -1 and with it the component's transform, so something
    // attached there sits at the component's origin.
    return GetBoneTransform(GetBoneIndex(SocketName));
}

int32 USkinnedMeshComponent::GetNumMaterials() const
{
    // A mesh without materials still counts one slot, matching the slot 0 that GetSections uses
    // when no sections were imported.
    return Mesh ? std::max(Num(Mesh->Materials), 1) : 0;
}

UMaterialInterface* USkinnedMeshComponent::GetMaterial(int32 Index) const
{
    // An override set on the component wins over the mesh's own material in that slot.
    if (UMaterialInterface* Override = UPrimitiveComponent::GetMaterial(Index))
    {
        return Override;
    }
    return Mesh ? Mesh->GetMaterial(Index) : nullptr;
}

FBox USkinnedMeshComponent::GetLocalBounds() const
{
    // This is the reference pose's box; posing the bones does not change it.
    return Mesh ? Mesh->GetBounds() : FBox(FVector::ZeroVector, FVector::ZeroVector);
}

void USkinnedMeshComponent::GetSkinnedVertices(std::vector<FVector>& OutPositions,
                                               std::vector<FVector>& OutNormals) const
{
    OutPositions.clear();
    OutNormals.clear();
    if (Mesh)
    {
        Mesh->Skin(ComponentSpace, OutPositions, OutNormals);
    }
}

void USkinnedMeshComponent::EvaluatePose(float DeltaSeconds, std::vector<FTransform>& OutLocal)
{
    OutLocal = LocalPose;
}

void USkinnedMeshComponent::ApplyLocalPose(const std::vector<FTransform>& Local)
{
    // A list of the wrong length is replaced by the reference pose inside ToComponentSpace, so
    // ComponentSpace has one entry per bone whenever there is a mesh.
    ComponentSpace = Mesh ? Mesh->GetRefSkeleton().ToComponentSpace(Local) : std::vector<FTransform>();
    // Attached pieces take their place from the bones, so they are moved only after ComponentSpace
    // is renewed.
    UpdateChildTransforms();
}

void USkinnedMeshComponent::RefreshAllPoses(UWorld* World, float DeltaSeconds)
{
    if (!World)
    {
        return;
    }
    for (AActor* Actor : World->GetActors())
    {
        std::vector<USkinnedMeshComponent*> Components;
        Actor->GetComponents(Components);
        for (USkinnedMeshComponent* Component : Components)
        {
            // The mesh check is a precondition of EvaluatePose, whose skeletal override reads the
            // skeleton without testing for null.
            if (Component->IsRegistered() && Component->Mesh)
            {
                std::vector<FTransform> Local;
                Component->EvaluatePose(DeltaSeconds, Local);
                Component->LocalPose = Local;
                Component->ApplyLocalPose(Local);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------

void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose)
{
    // Setting the same mesh again without a reinit leaves the current pose untouched.
    if (NewMesh == GetSkinnedAsset() && !bReinitPose)
    {
        return;
    }
    SetSkinnedAssetAndUpdate(NewMesh);
    // An existing instance survives a change of mesh with its playback state, since the skeleton
    // is handed to it afresh at each evaluation.
    if (!AnimInstance)
    {
        InitAnim();
    }
}

void USkeletalMeshComponent::SetAnimationMode(EAnimationMode Mode, bool bForceInitAnimScriptInstance)
{
    // Going past this point replaces the instance, which loses the clip, position, rate and
    // looping held by a single-node one.
    if (Mode == AnimationMode && !bForceInitAnimScriptInstance && AnimInstance)
    {
        return;
    }
    AnimationMode = Mode;
    InitAnim();
}

void USkeletalMeshComponent::SetAnimInstanceClass(UClass* NewClass)
{
    // A class that is not an animation instance counts as none, which leaves the component without
    // an instance and in its reference pose. It also keeps the static_cast in InitAnim valid.
    AnimClass = NewClass && NewClass->IsChildOf(UAnimInstance::StaticClass()) ? NewClass : nullptr;
    AnimationMode = EAnimationMode::AnimationBlueprint;
    InitAnim();
}

void USkeletalMeshComponent::InitAnim()
{
    UClass* Class = AnimationMode == EAnimationMode::AnimationSingleNode
                        ? UAnimSingleNodeInstance::StaticClass()
                        : AnimClass;
    AnimInstance = Class ? static_cast<UAnimInstance*>(NewObjectOfClass(this, Class)) : nullptr;
}

UAnimSingleNodeInstance* USkeletalMeshComponent::GetSingleNodeInstance() const
{
    return Cast<UAnimSingleNodeInstance>(AnimInstance.Get());
}

void USkeletalMeshComponent::PlayAnimation(UAnimSequence* NewAnim, bool bLooping)
{
    // The clip goes first because SetAnimation switches to single-node mode when needed; Play does
    // nothing without a single-node instance.
    SetAnimation(NewAnim);
    Play(bLooping);
}

void USkeletalMeshComponent::SetAnimation(UAnimSequence* NewAnim)
{
    // An instance already in place is reused, so its looping and rate carry over to the new clip.
    // A newly made one is not playing until Play is called.
    if (!GetSingleNodeInstance())
    {
        SetAnimationMode(EAnimationMode::AnimationSingleNode);
    }
    if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
    {
        Single->SetAnimationAsset(NewAnim, Single->IsLooping(), Single->GetPlayRate());
    }
}

void USkeletalMeshComponent::Play(bool bLooping)
{
    if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
    {
        Single->SetLooping(bLooping);
        Single->SetPlaying(true);
    }
}

void USkeletalMeshComponent::Stop()
{
    if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
    {
        // The position is kept, so the mesh holds its present frame and Play resumes from there.
        Single->SetPlaying(false);
    }
}

bool USkeletalMeshComponent::IsPlaying() const
{
    const UAnimSingleNodeInstance* Single = GetSingleNodeInstance();
    return Single && Single->IsPlaying();
}

void USkeletalMeshComponent::SetPosition(float InPos, bool bFireNotifies)
{
    if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
    {
        // Only the time moves here; the bones follow at the next EvaluatePose.
        Single->SetPosition(InPos, bFireNotifies);
    }
}

float USkeletalMeshComponent::GetPosition() const
{
    const UAnimSingleNodeInstance* Single = GetSingleNodeInstance();
    return Single ? Single->GetCurrentTime() : 0.f;
}

void USkeletalMeshComponent::SetPlayRate(float Rate)
{
    if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
    {
        Single->SetPlayRate(Rate);
    }
}

float USkeletalMeshComponent::GetPlayRate() const
{
    const UAnimSingleNodeInstance* Single = GetSingleNodeInstance();
    // Without a single-node instance this reports 1, the same rate a new one starts with.
    return Single ? Single->GetPlayRate() : 1.f;
}

float USkeletalMeshComponent::GetSingleNodeLength() const
{
    const UAnimSingleNodeInstance* Single = GetSingleNodeInstance();
    return Single ? Single->GetLength() : 0.f;
}

void USkeletalMeshComponent::EvaluatePose(float DeltaSeconds, std::vector<FTransform>& OutLocal)
{
    FPoseContext Context;
    Context.Skeleton = &GetSkinnedAsset()->GetRefSkeleton();
    if (UAnimInstance* Instance = AnimInstance.Get())
    {
        Instance->UpdateAndEvaluate(DeltaSeconds, Context);
    }
    else
    {
        Context.ResetToRefPose();
    }
    OutLocal = std::move(Context.Pose);
}

// ---------------------------------------------------------------------------------------------

void UPoseableMeshComponent::EvaluatePose(float DeltaSeconds, std::vector<FTransform>& OutLocal)
{
    // Returning the stored pose unchanged is what makes bones set by hand last from frame to
    // frame.
    OutLocal = LocalPose;
}

void UPoseableMeshComponent::SetComponentSpaceBone(int32 Bone, const FTransform& InComponentSpace)
{
    const std::vector<FTransform>& Pose = GetComponentSpaceTransforms();
    if (!IsValidIndex(LocalPose, Bone) || !IsValidIndex(Pose, Bone))
    {
        return;
    }
    // LocalPose is relative to the parent, so the wanted place has to be expressed in the parent's
    // current space. Bones below this one keep their own local transforms and therefore move along
    // with it.
    const int32 Parent = GetSkinnedAsset()->GetRefSkeleton().GetParentIndex(Bone);
    if (Parent < 0)
    {
        LocalPose[static_cast<size_t>(Bone)] = InComponentSpace;
    }
    else
    {
        const FTransform& P = Pose[static_cast<size_t>(Parent)];
        FTransform Local;
        // Each part undoes the parent's. For an unrotated parent at X 10 with scale 2, a target at
        // X 16 with scale 4 gives local X 3 and scale 2; chaining again gives 3 * 2 + 10 = 16.
        Local.Rotation = (P.Rotation.Inverse() * InComponentSpace.Rotation).GetNormalized();
        Local.Translation = P.InverseTransformPosition(InComponentSpace.Translation);
        Local.Scale3D = DivideScale(InComponentSpace.Scale3D, P.Scale3D);
        LocalPose[static_cast<size_t>(Bone)] = Local;
    }
    // P refers into ComponentSpace, which this call replaces, so the local transform must be
    // finished before it.
    ApplyLocalPose(LocalPose);
}

void UPoseableMeshComponent::SetBoneTransformByName(FName BoneName, const FTransform& Transform,
                                                    EBoneSpaces Space)
{
    const int32 Bone = GetBoneIndex(BoneName);
    if (Bone < 0)
    {
        return;
    }
    FTransform InComponent = Transform;
    if (Space == EBoneSpaces::WorldSpace)
    {
        // Undoes the component's transform in the same way as SetComponentSpaceBone undoes the
        // parent's, turning a world-space target into component space.
        const FTransform& C = GetComponentTransform();
        InComponent.Rotation = (C.Rotation.Inverse() * Transform.Rotation).GetNormalized();
        InComponent.Translation = C.InverseTransformPosition(Transform.Translation);
        InComponent.Scale3D = DivideScale(Transform.Scale3D, C.Scale3D);
    }
    SetComponentSpaceBone(Bone, InComponent);
}

void UPoseableMeshComponent::SetBoneLocationByName(FName BoneName, const FVector& Location, EBoneSpaces Space)
{
    // Reads the bone in the same space it will be written in, so its rotation and scale there are
    // kept and only the location changes.
    FTransform Now = GetBoneTransformByName(BoneName, Space);
    Now.Translation = Location;
    SetBoneTransformByName(BoneName, Now, Space);
}

void UPoseableMeshComponent::SetBoneRotationByName(FName BoneName, const FRotator& Rotation,
                                                   EBoneSpaces Space)
{
    FTransform Now = GetBoneTransformByName(BoneName, Space);
    Now.Rotation = Rotation.Quaternion();
    SetBoneTransformByName(BoneName, Now, Space);
}

FTransform UPoseableMeshComponent::GetBoneTransformByName(FName BoneName, EBoneSpaces Space) const
{
    const int32 Bone = GetBoneIndex(BoneName);
    if (Space == EBoneSpaces::ComponentSpace)
    {
        // A missing bone gives identity in component space, but the component's transform in world
        // space.
        return IsValidIndex(GetComponentSpaceTransforms(), Bone)
                   ? GetComponentSpaceTransforms()[static_cast<size_t>(Bone)]
                   : FTransform::Identity;
    }
    return GetBoneTransform(Bone);
}

void UPoseableMeshComponent::ResetBoneTransformByName(FName BoneName)
{
    const int32 Bone = GetBoneIndex(BoneName);
    if (IsValidIndex(LocalPose, Bone))
    {
        // Only the bone's transform relative to its parent is restored, so it still follows a
        // parent that has been moved.
        LocalPose[static_cast<size_t>(Bone)] = GetRefPoseLocal()[static_cast<size_t>(Bone)];
        ApplyLocalPose(LocalPose);
    }
}

void UPoseableMeshComponent::CopyPoseFromSkeletalComponent(const USkinnedMeshComponent* Source)
{
    if (!Source || !Source->GetSkinnedAsset() || !GetSkinnedAsset())
    {
        return;
    }
    const FReferenceSkeleton& From = Source->GetSkinnedAsset()->GetRefSkeleton();
    const std::vector<FTransform>& FromPose = Source->GetComponentSpaceTransforms();
    // Parent-first order matters: each set applies the pose again, so a parent already has its
    // copied place when its child is converted against it.
    for (int32 Bone = 0; Bone < GetNumBones(); ++Bone)
    {
        const int32 Other = From.FindBoneIndex(GetBoneName(Bone));
        // A bone the source lacks keeps its local transform and follows its parent. Matching by
        // name lets the two skeletons differ in bone order and count.
        if (IsValidIndex(FromPose, Other))
        {
            SetComponentSpaceBone(Bone, FromPose[static_cast<size_t>(Other)]);
        }
    }
}
