// What floats around the void: a dome of stars with a small constellation, a trail of lanterns that
// light as the player passes, furniture that drifts and glows when the player comes near, and framed
// pictures of a lost home hung on long cords.
#pragma once

#include "Kit/VordelPropKit.h"

#include <string>
#include <vector>

class UInstancedStaticMeshComponent;
class UMaterialInstanceDynamic;
class UPointLightComponent;
class UTexture2D;

// One record per lantern that spawned; Tick skips it once Prop is gone.
struct FVordelVoidLantern
{
    TObjectPtr<AVordelPropActor> Prop;
    TObjectPtr<UPointLightComponent> Light;
    TObjectPtr<UStaticMeshComponent> Flame;
    // Goes from false to true once; CountLitLanterns counts this flag, not the light's strength.
    bool bLit = false;
    // Progress of the fade from 0 to 1, smoothed before it scales LanternCandelas.
    float Glow = 0.f;

    UPROPERTIES(Prop, Light, Flame)
};

struct FVordelVoidDrifter
{
    TObjectPtr<AVordelPropActor> Prop;
    TObjectPtr<UPointLightComponent> Light;
    // The rest pose. Tick adds the bob, tilt and turn to it and leaves it unchanged.
    FVector BaseLocation;
    FRotator BaseRotation;
    float BobHeight = 14.f;
    float BobPeriod = 7.f;
    float YawSpeed = 3.f;
    // Seconds added to world time in the bob alone; the yaw turn ignores it.
    float Phase = 0.f;
    // Moves towards 1 near the player and back to 0 away from them.
    float Glow = 0.f;

    UPROPERTIES(Prop, Light)
};

class AVordelVoidDressing : public AVordelPropActor
{
    DECLARE_CLASS(AVordelVoidDressing, AVordelPropActor)
public:
    AVordelVoidDressing();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    int32 CountLitLanterns() const;
    static std::string GetFramesFolder();

    FVector StarCentre = FVector(0, 500, 0);
    float StarRadius = 15000.f;
    int32 StarCount = 520;
    float ConstellationElevation = 42.f;
    float ConstellationYaw = 90.f;
    // Must be filled before BeginPlay, which spawns one lantern per spot.
    std::vector<FVector> LanternSpots;
    float LanternLightDistance = 300.f;
    float LanternCandelas = 9.f;
    float DriftLightDistance = 750.f;
    float DriftCandelas = 16.f;
    std::vector<FVector> FrameSpots;
    // Matched to FrameSpots by index; it may be shorter.
    std::vector<float> FrameYaws;
    float FrameWidth = 250.f;
    TObjectPtr<UInstancedStaticMeshComponent> Stars;
    // Null when the stars' first material is not a dynamic instance.
    TObjectPtr<UMaterialInstanceDynamic> StarMaterial;
    std::vector<FVordelVoidDrifter> Drifters;
    std::vector<FVordelVoidLantern> Lanterns;
    // Holds just the pictures that loaded, shared out among the frames in turn.
    std::vector<TObjectPtr<UTexture2D>> FramePictures;

    UPROPERTIES(StarCentre, StarRadius, StarCount, ConstellationElevation, ConstellationYaw, LanternSpots,
                LanternLightDistance, LanternCandelas, DriftLightDistance, DriftCandelas, FrameSpots,
                FrameYaws, FrameWidth, Stars, StarMaterial, Drifters, Lanterns, FramePictures)

private:
    void BuildSky();
    void BuildLanterns();
    void BuildDrifters();
    void BuildFrames();
    void AddStarLine(const FVector& A, const FVector& B, float Width, const FLinearColor& Color, float Value);
};
