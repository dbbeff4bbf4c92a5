#include "Player/VordelPlayerSprite.h"

#include "Core/Math.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

IMPLEMENT_CLASS(UVordelPlayerSprite)
IMPLEMENT_CLASS(UVordelPoseBlendInstance)

void UVordelPlayerSprite::StartEffect(const std::string& Effect, const FVector& Location, float Facing,
                                      const FVector2D& Offset)
{
    // No sheet holds effect rows yet, so the request is only remembered.
    LastEffect = Effect;
    ++EffectsStarted;
}

FAnimInstanceProxy* UVordelPoseBlendInstance::CreateAnimInstanceProxy()
{
    return new FVordelPoseBlendProxy(this);
}

void UVordelPoseBlendInstance::SetPose(FName Key, UAnimSequence* InAnim, float InTime, float InBlendSeconds)
{
    if (Key != PoseKey || InAnim != Anim.Get())
    {
        PoseKey = Key;
        Anim = InAnim;
        ++Serial;
        BlendSeconds = std::max(InBlendSeconds, 0.f);
    }
    Time = InTime;
}

void FVordelPoseBlendProxy::PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds)
{
    FAnimInstanceProxy::PreUpdate(InAnimInstance, DeltaSeconds);
    const auto* Instance = Cast<UVordelPoseBlendInstance>(InAnimInstance);
    if (!Instance)
    {
        return;
    }
    Anim = Instance->Anim.Get();
    Time = Instance->Time;
    if (Instance->Serial == Serial)
    {
        Elapsed += DeltaSeconds;
    }
    else
    {
        Serial = Instance->Serial;
        BlendSeconds = Instance->BlendSeconds;
        Elapsed = 0.f;
        bCaptureFrom = true;
    }
    if (BlendSeconds > 0.0001f)
    {
        const float T = std::clamp(Elapsed / BlendSeconds, 0.f, 1.f);
        Alpha = T * T * (3.f - 2.f * T);
    }
    else
    {
        Alpha = 1.f;
    }
}

bool FVordelPoseBlendProxy::Evaluate(FPoseContext& Output)
{
    if (!Anim || !Output.Skeleton)
    {
        FAnimInstanceProxy::Evaluate(Output);
        return true;
    }
    Output.Pose = Anim->SamplePose(*Output.Skeleton, Time);
    if (bCaptureFrom)
    {
        bCaptureFrom = false;
        FromPose = LastPose;
    }
    if (Alpha < 1.f && FromPose.size() == Output.Pose.size())
    {
        VordelPose::Blend(FromPose, Output.Pose, Alpha, Output.Pose);
    }
    LastPose = Output.Pose;
    return true;
}

void VordelPose::Blend(const std::vector<FTransform>& From, const std::vector<FTransform>& To, float A,
                       std::vector<FTransform>& Out)
{
    if (From.size() != To.size())
    {
        Out = To;
        return;
    }
    Out.resize(To.size());
    for (size_t I = 0; I < To.size(); ++I)
    {
        const FTransform& F = From[I];
        const FTransform& T = To[I];
        const FQuat& Q = T.Rotation;
        const double Dot = F.Rotation.X * Q.X + F.Rotation.Y * Q.Y + F.Rotation.Z * Q.Z + F.Rotation.W * Q.W;
        const double S = Dot < 0.0 ? -(1.0 - A) : 1.0 - A;
        FQuat R(F.Rotation.X * S + Q.X * A, F.Rotation.Y * S + Q.Y * A, F.Rotation.Z * S + Q.Z * A,
                F.Rotation.W * S + Q.W * A);
        const double Size = R.X * R.X + R.Y * R.Y + R.Z * R.Z + R.W * R.W;
        R = Size < 1e-8 ? FQuat::Identity : R.GetNormalized();
        Out[I] = FTransform(R, F.Translation + (T.Translation - F.Translation) * A,
                            F.Scale3D + (T.Scale3D - F.Scale3D) * A);
    }
}
