/*
 * Changes to lights, sky and fog reach the renderer by a counter: a setter limits its value where
 * it has a range, stores it and raises the component's render-state serial. Nearly all setters go
 * through one helper that leaves the serial alone when the value is unchanged. The fields are
 * public, so code that writes one directly has to call MarkRenderStateDirty itself. The actors
 * only build their component in the constructor and make it the root.
 */
#include "Framework/Lights.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_ABSTRACT_CLASS(ULightComponentBase)
IMPLEMENT_ABSTRACT_CLASS(ULightComponent)
IMPLEMENT_CLASS(UDirectionalLightComponent)
IMPLEMENT_CLASS(UPointLightComponent)
IMPLEMENT_CLASS(USpotLightComponent)
IMPLEMENT_CLASS(USkyLightComponent)
IMPLEMENT_CLASS(USkyAtmosphereComponent)
IMPLEMENT_CLASS(UExponentialHeightFogComponent)
IMPLEMENT_ABSTRACT_CLASS(ALight)
IMPLEMENT_CLASS(ADirectionalLight)
IMPLEMENT_CLASS(APointLight)
IMPLEMENT_CLASS(ASpotLight)
IMPLEMENT_CLASS(ASkyLight)
IMPLEMENT_CLASS(ASkyAtmosphere)
IMPLEMENT_CLASS(AExponentialHeightFog)

namespace
{
// Sets the field and bumps the owner's serial, but only on a real change.
template <class C, class T> void SetAndMarkDirty(C* Component, T& Field, const T& Value)
{
    // The limited value is what gets compared, so a request outside the range that lands on the
    // current value counts as no change. Only operator== is asked of the type.
    if (!(Field == Value))
    {
        Field = Value;
        Component->MarkRenderStateDirty();
    }
}
} // namespace

void ULightComponentBase::SetIntensity(float NewIntensity)
{
    SetAndMarkDirty(this, Intensity, NewIntensity);
}

void ULightComponentBase::SetLightColor(const FLinearColor& NewLightColor)
{
    SetAndMarkDirty(this, LightColor, NewLightColor);
}

void ULightComponentBase::SetCastShadows(bool bNewCastShadows)
{
    SetAndMarkDirty(this, CastShadows, bNewCastShadows);
}

void ULightComponentBase::SetAffectsWorld(bool bNewAffectsWorld)
{
    SetAndMarkDirty(this, bAffectsWorld, bNewAffectsWorld);
}

// Marks without comparing, so setting the same channels again still raises the serial.
void ULightComponent::SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2)
{
    LightingChannels = {bChannel0, bChannel1, bChannel2};
    MarkRenderStateDirty();
}

UDirectionalLightComponent::UDirectionalLightComponent()
{
    // Replaces the base default of 3.1415926. A plain assignment is enough while the component is
    // being constructed.
    Intensity = 10.f;
}

void UDirectionalLightComponent::SetAtmosphereSunLight(bool bNewAtmosphereSunLight)
{
    SetAndMarkDirty(this, bAtmosphereSunLight, bNewAtmosphereSunLight);
}

UPointLightComponent::UPointLightComponent()
{
    // Spot lights start from this value too, since their class derives from this one and adds no
    // constructor.
    Intensity = 5000.f;
}

void UPointLightComponent::SetAttenuationRadius(float NewRadius)
{
    SetAndMarkDirty(this, AttenuationRadius, FMath::Max(NewRadius, 0.f));
}

void UPointLightComponent::SetSourceRadius(float NewRadius)
{
    SetAndMarkDirty(this, SourceRadius, FMath::Max(NewRadius, 0.f));
}

void UPointLightComponent::SetUseInverseSquaredFalloff(bool bNewUseInverseSquaredFalloff)
{
    SetAndMarkDirty(this, bUseInverseSquaredFalloff, bNewUseInverseSquaredFalloff);
}

void UPointLightComponent::SetLightFalloffExponent(float NewLightFalloffExponent)
{
    // The lower limit keeps the exponent above 0, where the falloff formula would give 1 all the
    // way to the radius. At half the radius the factor is 0.75^exponent: about 0.1 for 8, about
    // 0.997 for 0.01.
    SetAndMarkDirty(this, LightFalloffExponent, FMath::Clamp(NewLightFalloffExponent, 0.01f, 16.f));
}

void USpotLightComponent::SetInnerConeAngle(float NewAngle)
{
    // Limited by the current outer angle: with the outer at 44, asking for 50 stores 44. To widen
    // both, set the outer angle first.
    SetAndMarkDirty(this, InnerConeAngle, FMath::Clamp(NewAngle, 0.f, OuterConeAngle));
}

void USpotLightComponent::SetOuterConeAngle(float NewAngle)
{
    SetAndMarkDirty(this, OuterConeAngle, FMath::Clamp(NewAngle, 1.f, 80.f));
    // Narrowing the outer cone pulls the inner one along: from inner 40 and outer 44, an outer of
    // 30 leaves both at 30, and the serial rises twice. Widening it again does not bring the old
    // inner angle back.
    SetAndMarkDirty(this, InnerConeAngle, FMath::Min(InnerConeAngle, OuterConeAngle));
}

USkyLightComponent::USkyLightComponent()
{
    Intensity = 1.f;
}

void UExponentialHeightFogComponent::SetFogDensity(float Value)
{
    SetAndMarkDirty(this, FogDensity, FMath::Max(Value, 0.f));
}

void UExponentialHeightFogComponent::SetFogHeightFalloff(float Value)
{
    SetAndMarkDirty(this, FogHeightFalloff, FMath::Max(Value, 0.f));
}

void UExponentialHeightFogComponent::SetFogInscatteringColor(const FLinearColor& Value)
{
    SetAndMarkDirty(this, FogInscatteringColor, Value);
}

void UExponentialHeightFogComponent::SetFogMaxOpacity(float Value)
{
    SetAndMarkDirty(this, FogMaxOpacity, FMath::Clamp(Value, 0.f, 1.f));
}

void UExponentialHeightFogComponent::SetStartDistance(float Value)
{
    SetAndMarkDirty(this, StartDistance, FMath::Max(Value, 0.f));
}

void UExponentialHeightFogComponent::SetFogCutoffDistance(float Value)
{
    // A negative distance becomes 0, which means no cutoff rather than fog cut off at the camera.
    SetAndMarkDirty(this, FogCutoffDistance, FMath::Max(Value, 0.f));
}

void UExponentialHeightFogComponent::SetDirectionalInscatteringColor(const FLinearColor& Value)
{
    SetAndMarkDirty(this, DirectionalInscatteringColor, Value);
}

void UExponentialHeightFogComponent::SetDirectionalInscatteringExponent(float Value)
{
    // Where the cosine to the sun is 0.9, the glow's factor is 0.81 at exponent 2 and about 0.001
    // at 64.
    SetAndMarkDirty(this, DirectionalInscatteringExponent, FMath::Clamp(Value, 2.f, 64.f));
}

void UExponentialHeightFogComponent::SetDirectionalInscatteringStartDistance(float Value)
{
    SetAndMarkDirty(this, DirectionalInscatteringStartDistance, FMath::Max(Value, 0.f));
}

ADirectionalLight::ADirectionalLight()
{
    // The type created here has to match the one GetComponent casts to in the header, because
    // ALight keeps only a ULightComponent pointer.
    CreateLightComponent<UDirectionalLightComponent>();
}

APointLight::APointLight()
{
    CreateLightComponent<UPointLightComponent>();
}

ASpotLight::ASpotLight()
{
    CreateLightComponent<USpotLightComponent>();
}

ASkyLight::ASkyLight()
{
    // USkyLightComponent derives from ULightComponentBase, not ULightComponent, so it cannot go
    // into ALight's pointer; this actor keeps its own.
    LightComponent = CreateDefaultSubobject<USkyLightComponent>("SkyLightComponent0");
    SetRootComponent(LightComponent.Get());
}

ASkyAtmosphere::ASkyAtmosphere()
{
    SkyAtmosphereComponent = CreateDefaultSubobject<USkyAtmosphereComponent>("SkyAtmosphereComponent");
    SetRootComponent(SkyAtmosphereComponent.Get());
}

AExponentialHeightFog::AExponentialHeightFog()
{
    Component = CreateDefaultSubobject<UExponentialHeightFogComponent>("HeightFogComponent0");
    SetRootComponent(Component.Get());
}
