// The sea arena of the boss scene: a round stone deck floating over a heaving night sea, ringed by
// pillars with banners, chain swags and lanterns, a giant crab's legs stepping in the water under
// it, rain, mist and motes, a low moon, and lightning far out with thunder after it. The director
// builds all of it in code from assets loaded by path and runs its weather and life every frame.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/Fields.h"
#include "VordelFighting.h"

#include <string>
#include <vector>

class UStaticMesh;
class UStaticMeshComponent;
class UMaterialInstanceDynamic;
class UPointLightComponent;
class USpotLightComponent;
class UDirectionalLightComponent;
class USkyLightComponent;
class UExponentialHeightFogComponent;
class UPostProcessComponent;

// One swinging thing: a banner wall or a lantern on its pivot.
struct FVordelArenaSwinger
{
    TObjectPtr<USceneComponent> Pivot;
    TObjectPtr<UMaterialInstanceDynamic> ChainMaterial;
    TObjectPtr<UPointLightComponent> Light;
    FVector BaseLocation = FVector::ZeroVector;
    FQuat BaseRotation = FQuat::Identity;
    // The way the swinger swings toward and slides along.
    FVector SwayAxis = FVector(1, 0, 0);
    float Phase = 0.f;
    float SwayDegrees = 4.f;
    float Rate = 1.f;
    float SwayCentimetres = 0.f;
    float LightIntensity = 0.f;
};

// One sea spray plume; Burst is its level from 0 to 1.
struct FVordelArenaSprayer
{
    TObjectPtr<UMaterialInstanceDynamic> Material;
    FVector Location = FVector::ZeroVector;
    float Burst = 0.f;
};

// One crab leg, stepping while the crab's step index has its parity.
struct FVordelArenaLeg
{
    TObjectPtr<UStaticMeshComponent> Mesh;
    FVector BaseLocation = FVector::ZeroVector;
    FQuat BaseRotation = FQuat::Identity;
    FVector RockAxis = FVector(0, 1, 0);
    int32 StepParity = 0;
};

class AVordelArenaDirector : public AActor, public IVordelArenaSet
{
    DECLARE_CLASS(AVordelArenaDirector, AActor)
public:
    AVordelArenaDirector();

    // Builds the whole set once; a second call does nothing.
    void BuildArena();
    void Tick(float DeltaSeconds) override;
    // Puts back the anti-aliasing method the build changed.
    void EndPlay(EEndPlayReason Reason) override;
    // Starts a lightning flash now toward the yaw (degrees); the schedule is left as it is.
    void FlashLightning(float YawDegrees);
    // The sea surface's height above SeaLevel at a place and time.
    float SeaHeightAt(const FVector2D& Place, float Time) const;
    // Holds a sea grid's drawing to its bounds (its bounds scale) grown by the farthest the sea's
    // material moves a vertex (M_VordelArena_Sea): the waves at Amplitude lifting it and leaning it by
    // Chop, the slosh round the body on top. A view that looks away from part of the sea then leaves
    // those stretches of the grid out.
    static void HoldSeaToBounds(UStaticMeshComponent& Sea, float Amplitude, float Chop, float SloshAmp);
    // The rain cards of Drops that a rain layer of that intensity may show, made anew (Drops itself
    // when it would keep them all).
    static UStaticMesh* ShownRainCards(UStaticMesh* Drops, float Intensity, UObject* Outer);
    // The farthest a banner's wave moves a point of its cloth.
    static double BannerReachCentimetres();
    // The flash level d seconds after a flash started: four decaying pulses within 0.8 s.
    static float FlashLevelAt(float SecondsSinceFlash);
    // The first director of the world, or null.
    static AVordelArenaDirector* Find(const UObject* WorldContext);

    // Tuning.
    float DeckRadius = 3200.f;
    float SeaLevel = -1500.f;
    bool bFramingLegs = false;
    float CrabFlatten = 0.55f;
    bool bRimBlocks = true;
    std::vector<FVector> LedgeTops = {FVector(-2770, 0, 105), FVector(-3030, 0, 210), FVector(2770, 0, 105)};
    std::vector<FVector> LedgeSizes = {FVector(260, 300, 40), FVector(260, 320, 40), FVector(260, 300, 40)};
    float NearSinkCm = 1500.f;
    float NearRiseSeconds = 1.2f;
    std::vector<float> ClawBayDegrees = {235.f, 255.f, 285.f, 305.f};
    FVector PodiumLocation = FVector(900, 0, 0);
    float WaveAmplitude = 1.6f;
    float WaveChop = 0.8f;
    float WaveSpeed = 1.f;
    float MoonYaw = -92.8f;
    float MoonElevation = 3.2f;
    FVector2D FloorWetness = FVector2D(0.12, 0.8);
    FLinearColor MoonColor = FLinearColor(1.f, 0.54f, 0.15f, 1.f);
    float MoonLightElevation = 30.f;
    float MoonLightLux = 3.4f;
    FLinearColor MoonLightColor = FLinearColor(0.5f, 0.64f, 1.f, 1.f);
    float FillLightLux = 1.8f;
    FLinearColor FillLightColor = FLinearColor(0.62f, 0.5f, 1.f, 1.f);
    float SkyLightIntensity = 2.2f;
    FLinearColor SkyLightColor = FLinearColor(0.72f, 0.6f, 1.f, 1.f);
    float LanternCandelas = 55.f;
    FLinearColor LanternColor = FLinearColor(1.f, 0.6f, 0.24f, 1.f);
    float BossKeyCandelas = 2000.f;
    float BossRimCandelas = 4200.f;
    float UnderRimCandelas = 900.f;
    float PlayerSpotCandelas = 1800.f;
    bool bUseLumen = false;
    bool bCheaperAntiAliasing = true;
    float ExposureBias = -2.f;
    float SkyGain = 3.6f;
    float InlayGlow = 2.4f;
    float BloomIntensity = 0.9f;
    float FogDensity = 0.006f;
    FLinearColor FogColor = FLinearColor(0.2f, 0.12f, 0.5f, 1.f);
    bool bVolumetricFog = false;
    FVector RainVelocity = FVector(520, 200, -1900);
    float RainIntensity = 0.8f;
    FVector2D LightningInterval = FVector2D(6, 13);
    float LightningLux = 16.f;
    float LightningFlash = 1.f;
    float StepSeconds = 3.6f;
    float SwayRollDegrees = 0.7f;
    float SwayPitchDegrees = 0.45f;
    float BobCentimetres = 45.f;
    float LegLiftCentimetres = 220.f;
    float LegRockDegrees = 2.5f;
    float LegScale = 32.f;
    float FloorDrainSeconds = 9.f;

    UPROPERTIES(DeckRadius, SeaLevel, bFramingLegs, CrabFlatten, bRimBlocks, LedgeTops, LedgeSizes,
                NearSinkCm, NearRiseSeconds, ClawBayDegrees, PodiumLocation, WaveAmplitude, WaveChop,
                WaveSpeed, MoonYaw, MoonElevation, FloorWetness, MoonColor, MoonLightElevation, MoonLightLux,
                MoonLightColor, FillLightLux, FillLightColor, SkyLightIntensity, SkyLightColor,
                LanternCandelas, LanternColor, BossKeyCandelas, BossRimCandelas, UnderRimCandelas,
                PlayerSpotCandelas, bUseLumen, bCheaperAntiAliasing, ExposureBias, SkyGain, InlayGlow,
                BloomIntensity, FogDensity, FogColor, bVolumetricFog, RainVelocity, RainIntensity,
                LightningInterval, LightningLux, LightningFlash, StepSeconds, SwayRollDegrees,
                SwayPitchDegrees, BobCentimetres, LegLiftCentimetres, LegRockDegrees, LegScale,
                FloorDrainSeconds)

    // State.
    bool bCustomDeck = false;
    // The anti-aliasing method before the build lowered it, -1 when it was left alone.
    int32 SavedAAMethod = -1;
    bool bBuilt = false;
    bool bFlashOn = false;
    int32 LastStep = -1;
    float NextLightningTime = 4.f;
    float LastFlashTime = -100.f;
    float PendingThunderTime = -1.f;
    FVector ThunderLocation = FVector::ZeroVector;
    float NextCrashTime = 0.f;
    FVector FlashDir = FVector(0, -1, 0.4);
    float NextRecaptureTime = 0.5f;
    int32 RecapturesLeft = 6;
    FRandomStream Random{1979};

    // What the build made.
    TObjectPtr<UStaticMeshComponent> Sea;
    TObjectPtr<UStaticMeshComponent> BoltCard;
    TObjectPtr<USceneComponent> NearRoot;
    float NearRise = 0.f;
    TObjectPtr<UDirectionalLightComponent> MoonLight;
    TObjectPtr<UDirectionalLightComponent> FillLight;
    TObjectPtr<UDirectionalLightComponent> FlashLight;
    TObjectPtr<USpotLightComponent> PlayerSpot;
    TObjectPtr<USpotLightComponent> PlayerRim;
    TObjectPtr<USkyLightComponent> SkyLight;
    TObjectPtr<UExponentialHeightFogComponent> Fog;
    TObjectPtr<UPostProcessComponent> PostProcess;
    TObjectPtr<UMaterialInstanceDynamic> SeaMaterial;
    TObjectPtr<UMaterialInstanceDynamic> SkyMaterial;
    TObjectPtr<UMaterialInstanceDynamic> BoltMaterial;
    TObjectPtr<UMaterialInstanceDynamic> DeckMaterial;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> FlashMaterials;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> BannerMaterials;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> KeptMaterials;
    std::vector<FVordelArenaSwinger> Swingers;
    std::vector<FVordelArenaSprayer> Sprayers;
    std::vector<FVordelArenaLeg> Legs;
    // 0..1: how soaked the deck is; the hazards raise it, it drains by itself.
    float FloorWet = 0.f;

    // The build's steps and operations.
    UStaticMesh* LoadArenaMesh(const std::string& Name) const;
    UStaticMesh* LoadPropMesh(const std::string& Folder, const std::string& Name) const;
    UMaterialInstanceDynamic* MakeArenaMaterial(const std::string& Name);
    UStaticMeshComponent* AddMesh(UStaticMesh* Mesh, const FTransform& Transform,
                                  UMaterialInstanceDynamic* Material, bool bCastShadow,
                                  USceneComponent* Parent = nullptr);
    UStaticMeshComponent* AddEffectMesh(UStaticMesh* Mesh, const FTransform& Transform,
                                        UMaterialInstanceDynamic* Material);
    UPointLightComponent* AddPointLight(USceneComponent* Parent, const FVector& Location, float Intensity,
                                        float Radius);
    USceneComponent* AddPivot(USceneComponent* Parent, const FVector& Location, const FRotator& Rotation);
    static void SetSlotMaterial(UStaticMeshComponent* Component, const std::vector<std::string>& Names,
                                UMaterialInstanceDynamic* Material);
    UDirectionalLightComponent* AddDirectionalLight(const FVector& Direction, float Lux,
                                                    const FLinearColor& Color, bool bShadows, bool bPrimary);
    USpotLightComponent* AddSpotLight(const FVector& From, const FVector& To, float Candelas,
                                      const FLinearColor& Color, float Cone);
    void BuildSky();
    void BuildSea();
    void BuildLightRig();
    void BuildDeck();
    void BuildNearSection();
    void BuildLedges();
    void BuildPillarRing(float StartDegrees, USceneComponent* Parent);
    void BuildLanternRings();
    void BuildRimLanterns();
    void BuildSpotLights();
    void LowerAntiAliasing();
    void BuildCrab();
    void BuildRain();
    void HoldSwayingPartsToBounds();
    void AddLeg(UStaticMesh* LegMesh, float AngleDegrees, float BaseRadius, float HeightScale, int32 Parity);
    void AddSprayer(const FVector& Location, float Size, bool bTall);
    void AddMistLayer(const FVector& Location, const FVector& Extent, const FVector2D& Size, float Opacity);

    // Per frame.
    void UpdateCrabStep(float Time);
    void UpdateDeck();
    void UpdateLegs(float Time);
    void UpdateSwingers(float Time);
    void UpdateWaveCrash(float Time, float DeltaSeconds);
    void UpdateLightning(float Time);
    void SetFlash(float Level, const FVector& Direction);
};
