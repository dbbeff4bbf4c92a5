/*
 * Turns animation keys into vertex places: a clip is sampled into bone-relative transforms, these
 * are chained into component space, and each vertex is blended from the bones that move it.
 * FinishImport has to run once the mesh arrays are filled, because Skin measures bone movement
 * against the reference transforms it stores. SamplePose starts from the skeleton's reference
 * pose, so its result has the length ToComponentSpace expects.
 */
#include "Framework/SkeletalAssets.h"

#include "Core/Algo.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(USkeletalMesh)
IMPLEMENT_CLASS(UAnimSequence)

int32 FReferenceSkeleton::FindBoneIndex(FName Name) const
{
    for (int32 I = 0; I < GetNum(); ++I)
    {
        if (Bones[static_cast<size_t>(I)].Name == Name)
        {
            return I;
        }
    }
    return -1;
}

std::vector<FTransform> FReferenceSkeleton::ToComponentSpace(const std::vector<FTransform>& Local) const
{
    const std::vector<FTransform>& Source = Local.size() == Bones.size() ? Local : RefPose;
    std::vector<FTransform> Out(Source.size());
    // One pass is enough because parents come first, so Out[Parent] is already final. Without
    // rotation or scale, a bone 5 along X from a parent at 10 ends at 15.
    for (size_t I = 0; I < Source.size(); ++I)
    {
        const int32 Parent = Bones[I].ParentIndex;
        Out[I] = Parent >= 0 ? Source[I] * Out[static_cast<size_t>(Parent)] : Source[I];
    }
    return Out;
}

UMaterialInterface* USkeletalMesh::GetMaterial(int32 Index) const
{
    return IsValidIndex(Materials, Index) ? Materials[static_cast<size_t>(Index)].Get() : nullptr;
}

std::vector<FStaticMeshSection> USkeletalMesh::GetSections() const
{
    if (!Sections.empty())
    {
        return Sections;
    }
    return {{0, Num(Indices), 0}};
}

void USkeletalMesh::FinishImport()
{
    Bounds = FBox(FVector::ZeroVector, FVector::ZeroVector);
    if (!Positions.empty())
    {
        // Starting from a vertex keeps the origin out of the bounds of a mesh that lies away from
        // it.
        Bounds = FBox(Positions[0], Positions[0]);
        for (const FVector& P : Positions)
        {
            Bounds += P;
        }
    }
    // The transforms are stored as they are; Skin applies the inverse of each one per vertex.
    InverseRefComponent = RefSkeleton.ToComponentSpace(RefSkeleton.RefPose);
    FinishBoneBounds();
}

void USkeletalMesh::FinishBoneBounds()
{
    // Drawn with no skeleton, the mesh follows one bone; without weights, every vertex follows the first.
    BoneBounds.assign(std::max<size_t>(RefSkeleton.Bones.size(), 1), FBox());
    const bool bWeighted = BoneIndices.size() == Positions.size() && BoneWeights.size() == Positions.size();
    for (size_t V = 0; V < Positions.size(); ++V)
    {
        if (!bWeighted)
        {
            BoneBounds[0] += Positions[V];
            continue;
        }
        float Sum = 0.f;
        for (size_t K = 0; K < 4; ++K)
        {
            const float Weight = BoneWeights[V][K];
            // A negative weight pushes the vertex away from its bone's place rather than towards it.
            if (Weight < 0.f)
            {
                BoneBounds.clear();
                return;
            }
            // Written as a negation so that a NaN weight is skipped along with zero.
            if (!(Weight > 0.f))
            {
                continue;
            }
            const size_t Bone = BoneIndices[V][K];
            if (Bone >= BoneBounds.size())
            {
                BoneBounds.clear();
                return;
            }
            BoneBounds[Bone] += Positions[V];
            Sum += Weight;
        }
        // The tolerance allows for rounding: a sum of 0.99995 passes, 0.999 does not.
        if (std::abs(Sum - 1.f) > 1e-4f)
        {
            BoneBounds.clear();
            return;
        }
    }
}

void USkeletalMesh::Skin(const std::vector<FTransform>& ComponentPose, std::vector<FVector>& OutPositions,
                         std::vector<FVector>& OutNormals) const
{
    const bool bPosed = ComponentPose.size() == InverseRefComponent.size();
    OutPositions.resize(Positions.size());
    OutNormals.resize(Normals.size());
    for (size_t V = 0; V < Positions.size(); ++V)
    {
        if (!bPosed)
        {
            OutPositions[V] = Positions[V];
            OutNormals[V] = Normals[V];
            continue;
        }
        FVector Point(0.0), Normal(0.0);
        for (size_t K = 0; K < 4; ++K)
        {
            const float Weight = BoneWeights[V][K];
            if (Weight <= 0.f)
            {
                continue;
            }
            const size_t Bone = BoneIndices[V][K];
            const FTransform& Rest = InverseRefComponent[Bone];
            const FTransform& Now = ComponentPose[Bone];
            // Takes the point into the bone's own space at rest, then out through the bone's
            // present place. A vertex at 12 on a bone resting at 10 goes to 22 when the bone moves
            // to 20, and at weight 0.5 adds 11 to the sum.
            Point += Now.TransformPosition(Rest.InverseTransformPosition(Positions[V])) * Weight;
            Normal += Now.Rotation.RotateVector(Rest.Rotation.UnrotateVector(Normals[V])) * Weight;
        }
        OutPositions[V] = Point;
        // Normals only take the bones' rotations, and a mean of differing directions is shorter
        // than one, so the length is restored.
        OutNormals[V] = Normal.GetSafeNormal();
    }
}

namespace
{
// The key span around Time: the index of the key at or before it and the fraction toward the next.
void FindSpan(const std::vector<float>& Times, float Time, size_t& OutIndex, float& OutAlpha)
{
    OutIndex = 0;
    OutAlpha = 0.f;
    if (Times.size() < 2 || Time <= Times.front())
    {
        return;
    }
    if (Time >= Times.back())
    {
        OutIndex = Times.size() - 1;
        return;
    }
    // The first key strictly after Time ends the span. With keys at 0, 1 and 2, time 1.5 gives
    // index 1 and fraction 0.5, while time 1 gives index 1 and fraction 0. Times must be sorted
    // for this search.
    const size_t Next =
        static_cast<size_t>(std::upper_bound(Times.begin(), Times.end(), Time) - Times.begin());
    OutIndex = Next - 1;
    const float Span = Times[Next] - Times[OutIndex];
    OutAlpha = Span > 0.f ? (Time - Times[OutIndex]) / Span : 0.f;
}

FVector SampleVectors(const std::vector<float>& Times, const std::vector<FVector>& Values, float Time)
{
    size_t I;
    float A;
    FindSpan(Times, Time, I, A);
    // A zero fraction also marks the last key and a single key, where Values[I + 1] would be past
    // the end.
    return A > 0.f ? Values[I] + (Values[I + 1] - Values[I]) * A : Values[I];
}
} // namespace

std::vector<FTransform> UAnimSequence::SamplePose(const FReferenceSkeleton& Skeleton, float Time) const
{
    std::vector<FTransform> Pose = Skeleton.RefPose;
    const float T = std::clamp(Time, 0.f, PlayLength);
    for (const FTrack& Track : Tracks)
    {
        const int32 Bone = Skeleton.FindBoneIndex(Track.Bone);
        // A clip may name bones this skeleton lacks; those tracks are passed over.
        if (Bone < 0)
        {
            continue;
        }
        FTransform& Out = Pose[static_cast<size_t>(Bone)];
        // Each channel is replaced on its own, so a track with only rotation keys keeps the
        // reference translation and scale.
        if (!Track.Translations.empty())
        {
            Out.Translation = SampleVectors(Track.TranslationTimes, Track.Translations, T);
        }
        if (!Track.Rotations.empty())
        {
            size_t I;
            float A;
            FindSpan(Track.RotationTimes, T, I, A);
            Out.Rotation = A > 0.f
                               ? FQuat::Slerp(Track.Rotations[I], Track.Rotations[I + 1], A).GetNormalized()
                               : Track.Rotations[I];
        }
        if (!Track.Scales.empty())
        {
            Out.Scale3D = SampleVectors(Track.ScaleTimes, Track.Scales, T);
        }
    }
    return Pose;
}
