// Lights, sky and fog: scene components that hold what the renderer needs to light a frame, and the
// actors that carry them. Each component counts its changes in a render-state serial, which the
// renderer compares with the one it last read.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Framework/Components.h"

class ULightComponentBase : public USceneComponent
{
    DECLARE_CLASS(ULightComponentBase, USceneComponent)
public:
    void SetIntensity(float NewIntensity);
    void SetLightColor(const FLinearColor& NewLightColor);
    const FLinearColor& GetLightColor() const { return LightColor; }
    void SetCastShadows(bool bNewCastShadows);
    void SetAffectsWorld(bool bNewAffectsWorld);

    void MarkRenderStateDirty() { ++RenderStateSerial; }
    uint32 GetRenderStateSerial() const { return RenderStateSerial; }

    float Intensity = 3.1415926f;
    FLinearColor LightColor = FLinearColor::White;
    bool bAffectsWorld = true;
    bool CastShadows = true;

protected:
    void OnUpdateTransform() override { MarkRenderStateDirty(); }
    void OnVisibilityChanged() override { MarkRenderStateDirty(); }

private:
    uint32 RenderStateSerial = 0;
};

// A light that reaches the primitives sharing one of its lighting channels.
class ULightComponent : public ULightComponentBase
{
    DECLARE_CLASS(ULightComponent, ULightComponentBase)
public:
    void SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2);

    FLightingChannels LightingChannels;
};

// Parallel light along the component's forward vector; intensity in lux.
class UDirectionalLightComponent : public ULightComponent
{
    DECLARE_CLASS(UDirectionalLightComponent, ULightComponent)
public:
    UDirectionalLightComponent();
    // The sky atmosphere takes its sun direction and colour from this light.
    void SetAtmosphereSunLight(bool bNewAtmosphereSunLight);

    bool bAtmosphereSunLight = false;
};

// Light from a point, fading to nothing at the attenuation radius (cm). By default it falls off with
// the square of the distance (in metres), windowed to reach zero at the radius; without that, its
// intensity holds at the light and fades as (1 - (d / radius)^2)^LightFalloffExponent.
class UPointLightComponent : public ULightComponent
{
    DECLARE_CLASS(UPointLightComponent, ULightComponent)
public:
    UPointLightComponent();
    void SetAttenuationRadius(float NewRadius);
    void SetSourceRadius(float NewRadius);
    void SetUseInverseSquaredFalloff(bool bNewUseInverseSquaredFalloff);
    // Kept within 0.01..16.
    void SetLightFalloffExponent(float NewLightFalloffExponent);

    float AttenuationRadius = 1000.f;
    bool bUseInverseSquaredFalloff = true;
    float LightFalloffExponent = 8.f;
    // The size of the glowing sphere, for the shape of highlights (cm).
    float SourceRadius = 0.f;
};

// A point light limited to a cone along the forward vector: full inside the inner angle, fading out
// to the outer one (half-angles in degrees).
class USpotLightComponent : public UPointLightComponent
{
    DECLARE_CLASS(USpotLightComponent, UPointLightComponent)
public:
    // The outer angle stays within 1..80 degrees and the inner one within 0..outer.
    void SetInnerConeAngle(float NewAngle);
    void SetOuterConeAngle(float NewAngle);

    float InnerConeAngle = 0.f;
    float OuterConeAngle = 44.f;
};

// Light from the whole sky; with real-time capture it follows the atmosphere as it changes.
class USkyLightComponent : public ULightComponentBase
{
    DECLARE_CLASS(USkyLightComponent, ULightComponentBase)
public:
    USkyLightComponent();
    // Asks the renderer to capture the sky again.
    void RecaptureSky() { MarkRenderStateDirty(); }

    bool bRealTimeCapture = false;
    // The ambient from below is this colour (times the intensity) instead of the ground's gray.
    bool bLowerHemisphereIsSolidColor = false;
    FLinearColor LowerHemisphereColor = FLinearColor::Black;
};

// The planet's atmosphere, lit by the directional light marked as the atmosphere sun.
class USkyAtmosphereComponent : public USceneComponent
{
    DECLARE_CLASS(USkyAtmosphereComponent, USceneComponent)
public:
    void MarkRenderStateDirty() { ++RenderStateSerial; }
    uint32 GetRenderStateSerial() const { return RenderStateSerial; }

    // Planet radius and atmosphere thickness, in kilometres.
    float BottomRadius = 6360.f;
    float AtmosphereHeight = 60.f;
    // Scattering per kilometre: Rayleigh (the blue of the sky) and Mie (the haze around the sun).
    FLinearColor RayleighScattering{0.175287f, 0.409607f, 1.f, 1.f};
    float RayleighScatteringScale = 0.0331f;
    float MieScatteringScale = 0.003996f;

protected:
    void OnUpdateTransform() override { MarkRenderStateDirty(); }
    void OnVisibilityChanged() override { MarkRenderStateDirty(); }

private:
    uint32 RenderStateSerial = 0;
};

// Fog that thins out with height above the component.
class UExponentialHeightFogComponent : public USceneComponent
{
    DECLARE_CLASS(UExponentialHeightFogComponent, USceneComponent)
public:
    void SetFogDensity(float Value);
    void SetFogHeightFalloff(float Value);
    void SetFogInscatteringColor(const FLinearColor& Value);
    void SetFogMaxOpacity(float Value);
    void SetStartDistance(float Value);
    void SetFogCutoffDistance(float Value);
    void SetDirectionalInscatteringColor(const FLinearColor& Value);
    void SetDirectionalInscatteringExponent(float Value);
    void SetDirectionalInscatteringStartDistance(float Value);

    void MarkRenderStateDirty() { ++RenderStateSerial; }
    uint32 GetRenderStateSerial() const { return RenderStateSerial; }

    float FogDensity = 0.02f;
    float FogHeightFalloff = 0.2f;
    FLinearColor FogInscatteringColor{0.447f, 0.638f, 1.f, 1.f};
    float FogMaxOpacity = 1.f;
    // Fog starts this far from the camera (cm).
    float StartDistance = 0.f;
    // Nothing farther than this from the camera is fogged, the sky included (cm; 0: no cutoff).
    float FogCutoffDistance = 0.f;
    // The glow the fog takes looking toward the atmosphere's sun: its colour (black: none), how
    // tightly it gathers round the sun (the power of the view's cosine to it), and from how far off it
    // starts (cm).
    FLinearColor DirectionalInscatteringColor = FLinearColor::Black;
    float DirectionalInscatteringExponent = 4.f;
    float DirectionalInscatteringStartDistance = 10000.f;

protected:
    void OnUpdateTransform() override { MarkRenderStateDirty(); }
    void OnVisibilityChanged() override { MarkRenderStateDirty(); }

private:
    uint32 RenderStateSerial = 0;
};

// An actor whose root is its light component.
class ALight : public AActor
{
    DECLARE_CLASS(ALight, AActor)
public:
    ULightComponent* GetLightComponent() const { return LightComponent.Get(); }

protected:
    template <class T> void CreateLightComponent()
    {
        T* Component = CreateDefaultSubobject<T>("LightComponent0");
        LightComponent = Component;
        SetRootComponent(Component);
    }

private:
    TObjectPtr<ULightComponent> LightComponent;
};

class ADirectionalLight : public ALight
{
    DECLARE_CLASS(ADirectionalLight, ALight)
public:
    ADirectionalLight();
    UDirectionalLightComponent* GetComponent() const
    {
        return Cast<UDirectionalLightComponent>(GetLightComponent());
    }
};

class APointLight : public ALight
{
    DECLARE_CLASS(APointLight, ALight)
public:
    APointLight();
    UPointLightComponent* GetComponent() const { return Cast<UPointLightComponent>(GetLightComponent()); }
};

class ASpotLight : public ALight
{
    DECLARE_CLASS(ASpotLight, ALight)
public:
    ASpotLight();
    USpotLightComponent* GetComponent() const { return Cast<USpotLightComponent>(GetLightComponent()); }
};

class ASkyLight : public AActor
{
    DECLARE_CLASS(ASkyLight, AActor)
public:
    ASkyLight();
    USkyLightComponent* GetLightComponent() const { return LightComponent.Get(); }

private:
    TObjectPtr<USkyLightComponent> LightComponent;
};

class ASkyAtmosphere : public AActor
{
    DECLARE_CLASS(ASkyAtmosphere, AActor)
public:
    ASkyAtmosphere();
    USkyAtmosphereComponent* GetComponent() const { return SkyAtmosphereComponent.Get(); }

private:
    TObjectPtr<USkyAtmosphereComponent> SkyAtmosphereComponent;
};

class AExponentialHeightFog : public AActor
{
    DECLARE_CLASS(AExponentialHeightFog, AActor)
public:
    AExponentialHeightFog();
    UExponentialHeightFogComponent* GetComponent() const { return Component.Get(); }

private:
    TObjectPtr<UExponentialHeightFogComponent> Component;
};
