// Post-process volumes: where the camera stands inside one (or anywhere, for an unbound one), its
// overridden settings replace the engine's defaults for the frame.
#pragma once

#include "Framework/Actor.h"
#include "Object/Object.h"

#include <vector>

class UMaterialInterface;

enum EAutoExposureMethod : uint8
{
    AEM_Histogram,
    AEM_Basic,
    AEM_Manual,
};

// A post-process material with its weight; a weight of 0 or less turns it off.
struct FWeightedBlendable
{
    float Weight = 1.f;
    TObjectPtr<UMaterialInterface> Object;
};

struct FWeightedBlendables
{
    std::vector<FWeightedBlendable> Array;
};

// Each setting counts only when its override flag is set.
struct FPostProcessSettings
{
    bool bOverride_AutoExposureMethod = false;
    bool bOverride_AutoExposureBias = false;
    bool bOverride_AutoExposureSpeedUp = false;
    bool bOverride_AutoExposureSpeedDown = false;
    bool bOverride_AutoExposureApplyPhysicalCameraExposure = false;
    bool bOverride_BloomIntensity = false;
    bool bOverride_BloomThreshold = false;
    bool bOverride_VignetteIntensity = false;
    bool bOverride_MotionBlurAmount = false;
    bool bOverride_ColorSaturation = false;
    bool bOverride_ColorContrast = false;
    bool bOverride_ColorGain = false;
    bool bOverride_ScreenPercentage = false;
    bool bOverride_EarlyZPass = false;

    // Manual: the scene is exposed by the bias alone. Histogram (and basic): the exposure follows the
    // frame's mean brightness so that it comes out middle grey, with the bias on top.
    EAutoExposureMethod AutoExposureMethod = AEM_Manual;
    // Stops of exposure: the scene is multiplied by 2^bias.
    float AutoExposureBias = 0.f;
    // How fast the automatic exposure follows a frame that grew brighter (up) or darker (down), in
    // stops a second: each second the gap shrinks by 1 - 2^-speed.
    float AutoExposureSpeedUp = 3.f;
    float AutoExposureSpeedDown = 1.f;
    bool AutoExposureApplyPhysicalCameraExposure = false;
    float BloomIntensity = 0.675f;
    // Scene brightness above which pixels bloom.
    float BloomThreshold = 1.f;
    float VignetteIntensity = 0.4f;
    // Motion blur is not drawn; the amount is kept for the game to read.
    float MotionBlurAmount = 0.f;
    // Per channel (times W) how far each colour stands from its own grey: 1 keeps it, 0 is grey.
    FVector4 ColorSaturation = FVector4(1, 1, 1, 1);
    // Per channel (times W) how far each colour is pushed from middle grey (0.18), after saturation:
    // 1 keeps it, above 1 darkens the darks and brightens the lights.
    FVector4 ColorContrast = FVector4(1, 1, 1, 1);
    // Per channel (times W) a multiplier of the colour after contrast: a warm grade lifts red, lowers blue.
    FVector4 ColorGain = FVector4(1, 1, 1, 1);
    // Below 100, the scene is drawn smaller (50 halves it, 25 quarters it) and the post materials,
    // which read it by screen position, expand it to the view, each scene pixel a square of view pixels.
    // Only while a post material runs: without one nothing would expand it.
    float ScreenPercentage = 100.f;
    // Where a corner of that smaller scene's pixels lies, in view pixels from the lower left. A post
    // material that reads the scene in blocks puts them on its blocks: at a whole number of view pixels
    // a block, each scene pixel shows what the full-size scene shows at the view pixel nearest its
    // block's centre. Set with the percentage.
    FVector2D ScreenPercentageGridOrigin = FVector2D(0, 0);
    // The scene's opaque surfaces lay their depth in a pass of their own before they are shaded, so each
    // pixel is shaded once: for a view whose surfaces hide one another over many pixels. It costs a view
    // whose time goes on its triangles rather than its pixels (r.EarlyZPass 0 or 1 overrides it).
    bool bEarlyZPass = false;
    // Post-process materials, run in order after tone mapping.
    FWeightedBlendables WeightedBlendables;

    void AddBlendable(UMaterialInterface* Material, float Weight = 1.f);
    // Copies every overridden setting of Other over this one; blendables are appended.
    void OverrideWith(const FPostProcessSettings& Other);
};

// The automatic exposure from one frame to the next: the brightness it has adapted to, moving toward
// each frame's own at the settings' speeds. The first frame it sees (or the first after a reset) it
// takes as it is.
class FEyeAdaptation
{
public:
    // The exposure (a factor of the scene's colour) for a frame whose mean luminance is
    // MeanLuminance, DeltaSeconds after the last one. Manual exposure is 2^bias and forgets the past.
    float Update(const FPostProcessSettings& Settings, float MeanLuminance, float DeltaSeconds);
    void Reset() { bAdapted = false; }
    // The adapted luminance's log2, once there is one.
    float GetAdaptedLog2() const { return AdaptedLog2; }

    static bool IsAutomatic(const FPostProcessSettings& Settings)
    {
        return Settings.AutoExposureMethod != AEM_Manual;
    }

private:
    float AdaptedLog2 = 0.f;
    bool bAdapted = false;
};

class APostProcessVolume : public AActor
{
    DECLARE_CLASS(APostProcessVolume, AActor)
public:
    APostProcessVolume();
    // Inside the actor's box: 100 cm scaled by the actor's scale, centred on it.
    bool EncompassesPoint(const FVector& Point) const;

    FPostProcessSettings Settings;
    bool bUnbound = false;
    bool bEnabled = true;
    // Higher priorities are applied later and so win.
    float Priority = 0.f;
};

// Post-process settings carried by a component of any actor; unbound ones apply to the whole world,
// the others inside the box of their component (100 cm scaled, centred on it). Volumes and
// components are applied together by priority.
class UPostProcessComponent : public USceneComponent
{
    DECLARE_CLASS(UPostProcessComponent, USceneComponent)
public:
    bool EncompassesPoint(const FVector& Point) const;

    FPostProcessSettings Settings;
    bool bUnbound = true;
    bool bEnabled = true;
    float Priority = 0.f;
};
