// The set the breakout cinematic is filmed in: the ruined stair at the origin, and far off along Y the
// space with its star sky, fog sheets and the crab of worlds. Built once in code from the project's
// meshes, materials and pictures (plain shapes stand in where one is missing); SetTime poses all of it
// for one moment of the cinematic, from the clock alone, so a jump of the clock shows at once.
#pragma once

#include "Core/Math.h"
#include "Kit/VordelPropKit.h"

#include <vector>

class UCameraComponent;
class UInstancedStaticMeshComponent;
class UMaterialInstanceDynamic;
class UStaticMesh;
class UStaticMeshComponent;
class UTexture2D;

struct FVordelBreakoutPiece
{
    TWeakObjectPtr<USceneComponent> Pivot;
    FVector RestLocation;
    FRotator RestRotation;
    FVector Drift;
    FRotator Spin;
};

struct FVordelBreakoutMote
{
    TWeakObjectPtr<USceneComponent> Pivot;
    FVector RestLocation;
    float Phase = 0.f;
    float Speed = 0.f;
};

struct FVordelBreakoutWorld
{
    TWeakObjectPtr<USceneComponent> Pivot;
    float Distance = 0.f;
    float Speed = 0.f;
    float Angle = 0.f;
    float Tilt = 0.f;
    float Height = 0.f;
};

struct FVordelBreakoutFogSheet
{
    TWeakObjectPtr<UStaticMeshComponent> Plane;
    TWeakObjectPtr<UMaterialInstanceDynamic> Material;
    FVector Location;
    float Spin = 0.f;
    float SpeedScale = 1.f;
    float Alpha = 0.f;
    float Phase = 0.f;
    float Delay = 0.f;
    FQuat RestRotation;
};

class AVordelBreakoutStage : public AVordelPropActor
{
    DECLARE_CLASS(AVordelBreakoutStage, AVordelPropActor)
public:
    AVordelBreakoutStage();

    static const FVector SpaceOrigin;

    void Build();
    void SetTime(float T, float Break, float Tear, float Constellation, float Crab, float Crack, float Black);
    void ShowRoot(USceneComponent* RootToShow, bool bShow);
    // A copy of the mesh whose triangles, within each section, are drawn nearest the eye first (Eye in the
    // mesh's own frame). The crab is one draw of many overlapping parts seen from in front all the time it
    // shows: drawn in its file's order, the legs and the shell's far side are shaded first and then covered,
    // while drawn nearest first the depth test turns them away before they are shaded. Where two triangles
    // meet a pixel at the same depth the one drawn first keeps it, so the triangles of one plane (where such
    // ties lie) keep their order among themselves: the plane as a whole goes where its nearest triangle
    // would.
    static UStaticMesh* NearestFirstCopy(UObject* Outer, const UStaticMesh* Mesh, const FVector& Eye);

    float StairScale = 8.5f;
    int32 StairPieces = 5;
    int32 ArchSlabs = 11;
    float StairYaw = 90.f;
    float ArchYaw = 90.f;
    float CrabWidth = 1700.f;
    float CrabYaw = 90.f;
    FVector EyeOffset = FVector(0.17, 0.06, 0.74);
    // The front of the arena crab's left eye in its own model (cm, its front +Y): the glows sit on the
    // eyes of the crab the slot shows; EyeOffset places them on any other crab.
    FVector CrabEyeOnModel = FVector(10.3, 52.4, 77.0);
    float FacetSize = 95.f;
    float CrystalGlow = 0.75f;
    float ShellTop = 0.76f;
    float DomeBack = 0.09f;
    int32 FogSheets = 6;
    float FogDensity = 1.f;
    float FogSpeed = 1.f;
    float SkyFadeSeconds = 1.3f;
    float StarSpreadSeconds = 1.4f;
    float SwirlSeconds = 3.4f;
    float SwirlDegrees = 62.f;
    float ExposureBias = 0.f;

    TObjectPtr<UCameraComponent> Camera;
    TObjectPtr<USceneComponent> StairsRoot;
    TObjectPtr<USceneComponent> SpaceRoot;
    TObjectPtr<USceneComponent> CrabRoot;
    TObjectPtr<USceneComponent> CrabBody;
    TObjectPtr<UInstancedStaticMeshComponent> Rings;
    std::vector<TObjectPtr<UTexture2D>> Textures;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Materials;
    std::vector<TObjectPtr<UStaticMeshComponent>> Eyes;

    UPROPERTIES(StairScale, StairPieces, ArchSlabs, StairYaw, ArchYaw, CrabWidth, CrabYaw, EyeOffset,
                CrabEyeOnModel, FacetSize, CrystalGlow, ShellTop, DomeBack, FogSheets, FogDensity, FogSpeed, SkyFadeSeconds,
                StarSpreadSeconds, SwirlSeconds, SwirlDegrees, ExposureBias, Camera, StairsRoot, SpaceRoot,
                CrabRoot, CrabBody, Rings, Textures, Materials, Eyes)

    std::vector<FVector> EyeRestScales;
    // Where each eye glow sits on the crab, in the crab body's frame.
    std::vector<FVector> EyeSpots;
    std::vector<FVordelBreakoutPiece> Pieces;
    std::vector<FVordelBreakoutMote> Motes;
    std::vector<FVordelBreakoutWorld> Worlds;
    std::vector<FVordelBreakoutFogSheet> Sheets;
    bool bHasStars = false;
    TWeakObjectPtr<UInstancedStaticMeshComponent> Stars;
    std::vector<float> StarBase;
    std::vector<float> StarDelay;
    float DimmestReveal = 0.f;
    float BrightestReveal = 0.f;
    float Swirl = 1.f;
    FVector WorldsCentre;
    double StairLength = 2600;
    double StairY = 0;
    double StairHeight = 1200;
    float CrabHeight = 600.f;
    bool bCrabModel = false;
    bool bCrystal = false;
    bool bRuinModels = false;
    bool bCrabShown = false;
    bool bStairsShown = true;

private:
    void BuildStairs();
    void BuildPlainBlocks();
    void BuildWorlds();
    void BuildSky();
    UStaticMesh* LoadSlotMesh(FName SlotName, const char* AssetPath) const;
    UMaterialInstanceDynamic* MakeMaterial(const char* Path);
    UMaterialInstanceDynamic* MakeImageMaterial(const std::string& Name, float Glow);
    void AddLight(USceneComponent* Parent, const FVector& Location, float Intensity, float Radius,
                  const FLinearColor& Color);
    USceneComponent* AddMeshOnPivot(UStaticMesh* Mesh, USceneComponent* Parent, const FVector& Location,
                                    const FRotator& Rotation, const FVector& Scale);
    void AddPiece(USceneComponent* Pivot, const FVector& Drift, const FRotator& Spin);
};
