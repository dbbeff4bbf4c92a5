// The tutorial: a film set in forced perspective. The side view is the picture of a tripod camera
// standing on an island 20 m from a stage; the stage, the mirror, the row of floating platforms and the
// ledge with its exit door line up for that one lens. Cutting the camera's reflection in the mirror
// topples the tripod, turns the view into 3D and lights the set, which the player then walks: the pier
// to the island, the ladder to the landing, the platforms back to the ledge and out of the door.
#pragma once

#include "Core/Math.h"
#include "Object/Fields.h"
#include "VordelSceneBuilder.h"

#include <vector>

class AActor;
class AVordelPlayerCharacter;
class AVordelPropActor;
class AVordelPropDoor;
class AVordelPropLadder;
class AVordelPropMirror;
class AVordelPropWater;
class UDirectionalLightComponent;
class UMaterialInstanceDynamic;
class UPointLightComponent;
class UStaticMeshComponent;
class USceneComponent;
class USpotLightComponent;
class UStaticMeshComponent;
class UWorld;
enum class ERealityMode : uint8;

// One floating platform: where it looks to be through the lens, where it really stands.
struct FVordelTutorialPlatform
{
    float Share = 1.f;
    float RealX = 0.f;
    float Top = 0.f;
    float Thickness = 8.f;
    float RealWidth = 230.f;
    FVector StandingPoint;
};

// One forest model the canopy places: its slot, where, how turned, its pivot's scale.
struct FVordelForestPiece
{
    FName Slot;
    FVector Location;
    FRotator Rotation;
    FVector Scale;
};

// One plain leaf ball inside the canopy's bushes.
struct FVordelForestBall
{
    FVector Center;
    FVector Size;
};

struct FVordelForestPlan
{
    std::vector<FVordelForestBall> Balls;
    std::vector<FVordelForestPiece> Models;
};

// The camera of the turn at one moment, and the phases' lengths.
struct FVordelTurnTimes
{
    float Roll = 0.95f;
    float Hold = 0.4f;
    float Crane = 1.1f;
    float Dive = 1.7f;
    float Total() const { return Roll + Hold + Crane + Dive; }
};

struct FVordelTurnView
{
    FVector Location;
    FRotator Rotation;
    float FOV = 0.f;
    float Roll = 0.f;
};

class AVordelTutorialScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelTutorialScene, AVordelSceneBuilder)
public:
    AVordelTutorialScene();

    FName GetSceneName() const override;
    FTransform BuildScene() override;
    void Tick(float DeltaSeconds) override;

    float GetLensFOV() const;
    FVector GetLensPoint() const { return FVector(0, LensDistance, LensHeight); }

    // A platform that looks, through the lens, like one 230 cm wide and 60 thick with its top at
    // ApparentTop and its centre at ApparentX on the stage plane, but stands at depth Depth.
    static FVordelTutorialPlatform PlacePlatform(float ApparentX, float ApparentTop, float Depth,
                                                 float Extent, float LensDistance, float LensHeight);
    // The canopy over the stage and the clusters over the island, drawn from Stream in a fixed order.
    static FVordelForestPlan PlanCanopy(FRandomStream& Stream, float LensDistance);
    // Gives a forest model its lighter far model, where its slot has one; answers Part.
    static UStaticMeshComponent* GiveFarModel(UStaticMeshComponent* Part, FName Slot);
    // The linear progress whose smoothstep is Blend, times the cut's length.
    static float TurnTimeFromBlend(float Blend, float CutSeconds);
    // The mirror's magnification: MirrorZoom until the crane is under way, easing to 1 over the
    // crane's first 60 %, and 1 once the turn is done.
    static float ComputeMirrorZoom(float MirrorZoom, bool bTurnDone, bool bTurnRunning, float TurnTime,
                                   const FVordelTurnTimes& Times);
    // A part of the set stops the over-the-shoulder camera unless it is a pole or a beam: thin both ways.
    static bool StopsTheCamera(const UStaticMeshComponent& Part);
    // The turn's camera at Time; In is the reality component's own camera for the blend.
    FVordelTurnView ComputeTurnView(float Time, const FVordelTurnView& In, float AspectRatio) const;

    void BindPlayer(AVordelPlayerCharacter* Player);
    void OnMirrorStruck(AVordelPropMirror* StruckMirror, AActor* Hitter);
    void OnCutStarted(ERealityMode From, ERealityMode To, int32 CutNumber);
    void OnCutCommitted(ERealityMode Mode, int32 CutNumber);
    void OverrideCameraView(FVector& Location, FRotator& Rotation, float& FOV);

    float LensDistance = 2000.f;
    float LensHeight = 170.f;
    float LensTanHalfFOV = 0.475f;
    float BarEdge = 0.75f;
    float LadderDistance = 100.f;
    float LadderToeInDegrees = 24.f;
    // The 3D view begins looking along the pier to the island, the way on, not at the drop into the sea.
    float TurnEndYaw = 108.f;
    float TurnRollSeconds = 0.95f;
    float TurnHoldSeconds = 0.4f;
    float TurnCraneSeconds = 1.1f;
    float TurnDiveSeconds = 1.7f;
    float TurnRollDegrees = 90.f;
    FVector CraneOffset = FVector(0, 380, 330);
    float CranePitchDegrees = -23.f;
    float CraneFOV = 96.f;
    int32 MirrorHitsToTurn = 2;
    float MirrorZoom = 4.2f;
    float ChildLineDistance = 420.f;
    FVector TripodFallenOffset = FVector(30, 40, 34);
    FVector RecLampSpot = FVector(-22, 23, 182.5);
    float HintDelaySeconds = 20.f;
    FName NextScene = "Void";
    TObjectPtr<AVordelPropMirror> Mirror;
    std::vector<TObjectPtr<AVordelPropLadder>> Ladders;
    TObjectPtr<AVordelPropDoor> Door;
    TObjectPtr<AVordelPropWater> Water;
    TObjectPtr<AVordelPropActor> Tripod;
    TObjectPtr<USceneComponent> TripodHead;
    TObjectPtr<UStaticMeshComponent> RecLamp;
    TObjectPtr<UPointLightComponent> RecLight;
    TObjectPtr<UPointLightComponent> FallenLight;
    TObjectPtr<AVordelPropActor> Hint;
    TObjectPtr<USpotLightComponent> WorkLight;
    TObjectPtr<AVordelPropActor> LightRig;
    TObjectPtr<UPointLightComponent> CatwalkLight;
    TObjectPtr<UDirectionalLightComponent> BackstageFill;
    TObjectPtr<UMaterialInstanceDynamic> WorkLampGlow;
    TObjectPtr<UMaterialInstanceDynamic> StageLampGlow;
    TObjectPtr<USpotLightComponent> StageLight;
    TObjectPtr<UStaticMeshComponent> RecGlow;
    std::vector<TObjectPtr<UStaticMeshComponent>> BarTrunks;

    UPROPERTIES(LensDistance, LensHeight, LensTanHalfFOV, BarEdge, LadderDistance, LadderToeInDegrees,
                TurnEndYaw, TurnRollSeconds, TurnHoldSeconds, TurnCraneSeconds, TurnDiveSeconds,
                TurnRollDegrees, CraneOffset, CranePitchDegrees, CraneFOV, MirrorHitsToTurn, MirrorZoom,
                ChildLineDistance, TripodFallenOffset, RecLampSpot, HintDelaySeconds, NextScene, Mirror,
                Ladders, Door, Water, Tripod, TripodHead, RecLamp, RecLight, FallenLight, Hint, WorkLight,
                LightRig, CatwalkLight, BackstageFill, WorkLampGlow, StageLampGlow, StageLight, RecGlow,
                BarTrunks)

    FVector StageLampBase;
    FVector WorkLampBase;
    TWeakObjectPtr<AVordelPlayerCharacter> BoundPlayer;
    std::vector<FVector> GroundPath;
    std::vector<FVector> LandingPath;
    std::vector<FVector> PlatformPath;
    FVector LandingSpot;
    bool bTurnStarted = false;
    bool bTurnRunning = false;
    bool bTurnDone = false;
    float TurnTime = 0.f;
    float RollAngle = 0.f;
    float SavedCutSeconds = 0.9f;
    float SceneTime = 0.f;
    float LightsUp = 0.f;
    float TripodFall = 0.f;
    bool bChildLineSaid = false;
    // The hint frame's own light, so it reads on the dark stage whatever lights it.
    TObjectPtr<UMaterialInstanceDynamic> HintGlow;
    bool bMirrorBound = false;
    // The props build their parts as they begin play, after the set is laid out: the camera is stopped
    // at them on the scene's first frame.
    bool bSetStopsCamera = false;
    // Where the 3D walk has got to, said once a place so a player (or a script) can follow the way.
    std::vector<FVordelTutorialPlatform> Platforms;
    bool bIslandSaid = false;
    int32 IslandPlaceSaid = 0;
    bool bLadderHeld = false;
    bool bLadderTopSaid = false;
    int32 LadderExitsSaid = 0;
    int32 PlatformSaid = -1;
    int32 PlatformOverSaid = -1;

private:
    FVordelTurnTimes GetTurnTimes() const;
    void BuildStage(UWorld* World);
    void BuildIsland(UWorld* World);
    void BuildLadders(UWorld* World);
    void BuildTripod(UWorld* World);
    void BuildBackstage(UWorld* World);
    void BuildPlatforms(UWorld* World);
    void BuildForest(UWorld* World);
    void BuildLights(UWorld* World);
    void StopTheCameraAtTheSet(UWorld* World);
    static void LetOnlyTheCameraMeet(AVordelPropActor& Prop);
    FVector SpawnPlatform(UWorld* World, float ApparentX, float ApparentTop, float Depth, float Extent);
    AVordelPropActor* SpawnEarthBlock(UWorld* World, const FVector& Place, const FVector& Size, FName Slot,
                                      float Yaw, float Grass);
    AVordelPropMirror* SpawnTutorialMirror(UWorld* World, const FVector& Place, const FRotator& Rotation);
    AVordelPropWater* SpawnTutorialWater(UWorld* World, const FVector& Place, const FRotator& Rotation);
    UMaterialInstanceDynamic* SpawnLampStand(UWorld* World, const FVector& Base, float Height,
                                             const FVector& Target, float Scale);
    void TickLamps();
    // Before the turn the lens holds the player between its two dark bars.
    void HoldInsideLens(AVordelPlayerCharacter* Player) const;
    void PulseHint();
    void SayTheWay(AVordelPlayerCharacter& Player);
};
