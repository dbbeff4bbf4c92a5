/*
 * Merges post-process settings, turns a frame's mean luminance into an exposure factor and tests
 * points against a volume's box. OverrideWith accumulates into the object it is called on, so call
 * order matters: the last source to override a setting wins, while blendables pile up in that
 * order. FEyeAdaptation::Update reads exposure settings and carries the adapted brightness from
 * one frame to the next, so it has to be called once a frame on the same object.
 */
#include "Render/PostProcessVolume.h"

#include "Framework/Assets.h"
#include "Framework/Components.h"
#include "Object/ClassRegistration.h"

#include <cmath>

IMPLEMENT_CLASS(APostProcessVolume)
IMPLEMENT_CLASS(UPostProcessComponent)

void FPostProcessSettings::AddBlendable(UMaterialInterface* Material, float Weight)
{
    FWeightedBlendable Blendable;
    Blendable.Weight = Weight;
    Blendable.Object = Material;
    WeightedBlendables.Array.push_back(Blendable);
}

void FPostProcessSettings::OverrideWith(const FPostProcessSettings& Other)
{
    // Setting the flag along with the value lets a merged result be passed on as Other in a
    // further merge. A setting Other does not override leaves both untouched.
    auto Take = [](bool bOverride, bool& bMine, auto& Mine, const auto& Theirs)
    {
        if (bOverride)
        {
            bMine = true;
            Mine = Theirs;
        }
    };
    Take(Other.bOverride_AutoExposureMethod, bOverride_AutoExposureMethod, AutoExposureMethod,
         Other.AutoExposureMethod);
    Take(Other.bOverride_AutoExposureBias, bOverride_AutoExposureBias, AutoExposureBias,
         Other.AutoExposureBias);
    Take(Other.bOverride_AutoExposureApplyPhysicalCameraExposure,
         bOverride_AutoExposureApplyPhysicalCameraExposure, AutoExposureApplyPhysicalCameraExposure,
         Other.AutoExposureApplyPhysicalCameraExposure);
    Take(Other.bOverride_AutoExposureSpeedUp, bOverride_AutoExposureSpeedUp, AutoExposureSpeedUp,
         Other.AutoExposureSpeedUp);
    Take(Other.bOverride_AutoExposureSpeedDown, bOverride_AutoExposureSpeedDown, AutoExposureSpeedDown,
         Other.AutoExposureSpeedDown);
    Take(Other.bOverride_BloomIntensity, bOverride_BloomIntensity, BloomIntensity, Other.BloomIntensity);
    Take(Other.bOverride_BloomThreshold, bOverride_BloomThreshold, BloomThreshold, Other.BloomThreshold);
    Take(Other.bOverride_VignetteIntensity, bOverride_VignetteIntensity, VignetteIntensity,
         Other.VignetteIntensity);
    Take(Other.bOverride_MotionBlurAmount, bOverride_MotionBlurAmount, MotionBlurAmount,
         Other.MotionBlurAmount);
    Take(Other.bOverride_ColorSaturation, bOverride_ColorSaturation, ColorSaturation, Other.ColorSaturation);
    Take(Other.bOverride_ColorContrast, bOverride_ColorContrast, ColorContrast, Other.ColorContrast);
    Take(Other.bOverride_ColorGain, bOverride_ColorGain, ColorGain, Other.ColorGain);
    Take(Other.bOverride_EarlyZPass, bOverride_EarlyZPass, bEarlyZPass, Other.bEarlyZPass);
    // One flag covers two values: the grid origin only makes sense with the percentage it was set
    // for, so they are taken together.
    if (Other.bOverride_ScreenPercentage)
    {
        bOverride_ScreenPercentage = true;
        ScreenPercentage = Other.ScreenPercentage;
        ScreenPercentageGridOrigin = Other.ScreenPercentageGridOrigin;
    }
    // Nothing is matched or replaced: a material present in both lists ends up in the array twice,
    // each with its own weight. Other must be a different object, because appending to the array
    // being walked would invalidate the loop.
    for (const FWeightedBlendable& Blendable : Other.WeightedBlendables.Array)
    {
        WeightedBlendables.Array.push_back(Blendable);
    }
}

namespace
{
// The mean brightness the automatic exposure answers to is held within these (luminance), so a black
// frame is not blown up to grey and a glare is not crushed to nothing.
constexpr float MinAdaptedLuminance = 0.03f;
// With no bias, the two limits hold the automatic exposure between 0.18 / 8 = 0.0225 and 0.18 /
// 0.03 = 6.
constexpr float MaxAdaptedLuminance = 8.f;
// The luminance that comes out as middle grey.
constexpr float MiddleGrey = 0.18f;
} // namespace

float FEyeAdaptation::Update(const FPostProcessSettings& Settings, float MeanLuminance, float DeltaSeconds)
{
    if (!IsAutomatic(Settings))
    {
        // Dropping the adapted state makes a later switch back to automatic start from that
        // frame's brightness, not from a stale one.
        bAdapted = false;
        return std::exp2(Settings.AutoExposureBias);
    }
    // Working in log2 makes equal steps equal stops. The clamp comes first, so a black frame never
    // reaches the logarithm as 0.
    const float Target = std::log2(FMath::Clamp(MeanLuminance, MinAdaptedLuminance, MaxAdaptedLuminance));
    if (!bAdapted)
    {
        AdaptedLog2 = Target;
        bAdapted = true;
    }
    else
    {
        const float Speed =
            Target > AdaptedLog2 ? Settings.AutoExposureSpeedUp : Settings.AutoExposureSpeedDown;
        // The share makes the result independent of frame rate: at speed 1, one second closes half
        // the gap, and two half-second steps leave 0.707 * 0.707 = 0.5 of it too. The clamps at 0
        // keep the share from going negative, which would move away from the target.
        const float Share = 1.f - std::exp2(-FMath::Max(DeltaSeconds, 0.f) * FMath::Max(Speed, 0.f));
        AdaptedLog2 += (Target - AdaptedLog2) * Share;
    }
    // An adapted luminance of 0.36 gives 0.18 / 0.36 = 0.5; a bias of 1 doubles that to 1.
    return MiddleGrey / std::exp2(AdaptedLog2) * std::exp2(Settings.AutoExposureBias);
}

APostProcessVolume::APostProcessVolume()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

bool APostProcessVolume::EncompassesPoint(const FVector& Point) const
{
    // Undoing the transform lets a fixed half size of 50 serve a moved, turned or scaled box: with
    // an X scale of 2 it reaches 100 from the centre. Points on a face count as inside. bUnbound
    // and bEnabled are not looked at, so callers check them.
    const FVector Local = GetActorTransform().InverseTransformPosition(Point);
    return std::abs(Local.X) <= 50 && std::abs(Local.Y) <= 50 && std::abs(Local.Z) <= 50;
}

bool UPostProcessComponent::EncompassesPoint(const FVector& Point) const
{
    // The component's own transform is used, so the box follows the component even when it sits
    // away from its actor's root.
    const FVector Local = GetComponentTransform().InverseTransformPosition(Point);
    return FMath::Abs(Local.X) <= 50.0 && FMath::Abs(Local.Y) <= 50.0 && FMath::Abs(Local.Z) <= 50.0;
}
