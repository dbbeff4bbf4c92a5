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
    bool bOverride_AutoExposureApplyPhysicalCameraExposure = false;
    bool bOverride_BloomIntensity = false;
    bool bOverride_BloomThreshold = false;
    bool bOverride_VignetteIntensity = false;
    bool bOverride_MotionBlurAmount = false;
    bool bOverride_ColorSaturation = false;
    bool bOverride_ColorContrast = false;
    bool bOverride_ScreenPercentage = false;

    EAutoExposureMethod AutoExposureMethod = AEM_Manual;
    // Stops of exposure: the scene is multiplied by 2^bias.
    float AutoExposureBias = 0.f;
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
    // Below 100, the scene is drawn smaller (50 halves it, 25 quarters it) and the post materials,
    // which read it by screen position, expand it to the view, each scene pixel a square of view pixels.
    // Only while a post material runs: without one nothing would expand it.
    float ScreenPercentage = 100.f;
    // Where a corner of that smaller scene's pixels lies, in view pixels from the lower left. A post
    // material that reads the scene in blocks puts them on its blocks: at a whole number of view pixels
    // a block, each scene pixel shows what the full-size scene shows at the view pixel nearest its
    // block's centre. Set with the percentage.
    FVector2D ScreenPercentageGridOrigin = FVector2D(0, 0);
    // Post-process materials, run in order after tone mapping.
    FWeightedBlendables WeightedBlendables;

    void AddBlendable(UMaterialInterface* Material, float Weight = 1.f);
    // Copies every overridden setting of Other over this one; blendables are appended.
    void OverrideWith(const FPostProcessSettings& Other);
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
