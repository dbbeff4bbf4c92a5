// Skinned meshes and their animation clips, read from glTF 2.0 files (MeshImport.h), in our axes and
// centimetres like static meshes. Plain data on the CPU, with the pose maths the components need:
// sampling a clip into bone transforms, bones to component space, and skinning points on the CPU.
//
// Path rule: "/Game/.../F.X" whose X names an animation of F.gltf loads that animation; otherwise
// the path loads the skeletal mesh when F has a skin, else the static mesh.
#pragma once

#include "Core/Algo.h"
#include "Core/CoreTypes.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Assets.h"
#include "Object/Object.h"

#include <array>
#include <vector>

class UMaterialInterface;

struct FMeshBoneInfo
{
    FName Name;
    // Every bone's parent comes before it; the root's is -1.
    int32 ParentIndex = -1;
};

// The bones in parent-first order with their reference pose, each relative to its parent.
class FReferenceSkeleton
{
public:
    int32 GetNum() const { return Num(Bones); }
    int32 FindBoneIndex(FName Name) const;
    const std::vector<FMeshBoneInfo>& GetRefBoneInfo() const { return Bones; }
    const std::vector<FTransform>& GetRefBonePose() const { return RefPose; }
    int32 GetParentIndex(int32 Bone) const { return Bones[static_cast<size_t>(Bone)].ParentIndex; }

    // Bone-relative transforms (one per bone) to component space; a list of another length gives the
    // reference pose's.
    std::vector<FTransform> ToComponentSpace(const std::vector<FTransform>& Local) const;

    std::vector<FMeshBoneInfo> Bones;
    std::vector<FTransform> RefPose;
};

// A triangle mesh in its reference pose, weighted to a skeleton: up to four bones a vertex, weights
// summing to 1. Drawn like a static mesh, section by section in their material slots, once its pose
// is applied.
class USkeletalMesh : public UObject
{
    DECLARE_CLASS(USkeletalMesh, UObject)
public:
    const FReferenceSkeleton& GetRefSkeleton() const { return RefSkeleton; }
    const FBox& GetBounds() const { return Bounds; }
    // For each bone, the box of the reference places of the vertices it moves: under a pose each
    // vertex is a mean of its bones' maps of its place, so the mesh lies within these boxes under their
    // bones' maps. Empty when some vertex's weights are negative, do not add up to one or name a bone
    // past the skeleton, as its place is then no such mean.
    const std::vector<FBox>& GetBoneBounds() const { return BoneBounds; }
    int32 GetNumVertices() const { return Num(Positions); }
    UMaterialInterface* GetMaterial(int32 Index) const;
    // The sections to draw: those the import set, else one over every index with slot 0.
    std::vector<FStaticMeshSection> GetSections() const;

    // Points and normals of the mesh under a component-space pose (one transform per bone); the
    // reference pose leaves them where they are. A pose of another length gives the reference pose.
    void Skin(const std::vector<FTransform>& ComponentPose, std::vector<FVector>& OutPositions,
              std::vector<FVector>& OutNormals) const;
    // Computes the bounds and the reference pose in component space; call after filling the arrays.
    void FinishImport();

    FReferenceSkeleton RefSkeleton;
    std::vector<FVector> Positions;
    std::vector<FVector> Normals;
    std::vector<FVector2D> UVs;
    std::vector<uint32> Indices;
    std::vector<std::array<uint8, 4>> BoneIndices;
    std::vector<std::array<float, 4>> BoneWeights;
    std::vector<TObjectPtr<UMaterialInterface>> Materials;
    // Runs of Indices, each in one slot of Materials.
    std::vector<FStaticMeshSection> Sections;

private:
    void FinishBoneBounds();

    FBox Bounds{FVector::ZeroVector, FVector::ZeroVector};
    std::vector<FBox> BoneBounds;
    // Component-space reference pose, inverted once for skinning.
    std::vector<FTransform> InverseRefComponent;
};

// One clip: keys per bone by name (translation, rotation, scale, each with its own times), sampled
// linearly. Bones without keys keep the skeleton's reference pose.
class UAnimSequence : public UObject
{
    DECLARE_CLASS(UAnimSequence, UObject)
public:
    struct FTrack
    {
        FName Bone;
        std::vector<float> TranslationTimes, RotationTimes, ScaleTimes;
        std::vector<FVector> Translations;
        std::vector<FQuat> Rotations;
        std::vector<FVector> Scales;
    };

    float GetPlayLength() const { return PlayLength; }
    // Bone-relative transforms of the skeleton at Time (clamped into the clip).
    std::vector<FTransform> SamplePose(const FReferenceSkeleton& Skeleton, float Time) const;

    std::vector<FTrack> Tracks;
    float PlayLength = 0.f;
};
