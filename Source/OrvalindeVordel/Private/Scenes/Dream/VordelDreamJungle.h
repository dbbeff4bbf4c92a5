// The jungle at the end of the dream: a forest that only exists in depth, planted from the level's
// cells on, under, in front of and behind the path, and between two columns a hidden trick: two ladder
// trees, vine platforms high over the path, a landing that ends at a black opening in the end wall
// (the exit door is its unseen threshold), and an invisible walkway floor for the side view. Its own
// three lights light all of it on channel 1. The forest grows in as the view turns from the side into
// 3D; the trick waits for the mirror room's camera moment (OpenThirdDimension). From the side the
// platforms are one walkway, passable from below and solid under feet at walkway height.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/Fields.h"

#include <vector>

class ACharacter;
class AVordelPropDoor;
class AVordelPropLadder;
class AVordelPropWater;
class UDirectionalLightComponent;
class UMaterialInstanceDynamic;
struct FVordelDreamLevel;

// A forest piece the room spawned, with its scale right after it was built.
struct FVordelJunglePiece
{
    TWeakObjectPtr<AActor> Actor;
    FVector BaseScale = FVector(1, 1, 1);
};

// One piece of forest that the level's cells ask for, before anything is spawned.
struct FVordelJunglePlant
{
    enum class EKind : uint8
    {
        BushBehind,
        BushFront,
        Toadstools,
        Trunk,
        Vine,
        FarTrunk,
        Crown,
    };
    EKind Kind = EKind::BushBehind;
    FVector Location = FVector::ZeroVector;
    float Scale = 1.f;
    float Yaw = 0.f;
    // Trunks: diameter and height; vines: length in Height and sway in degrees; crowns: their size.
    float Diameter = 0.f;
    float Height = 0.f;
    float Sway = 0.f;
    FVector Size = FVector::ZeroVector;
};

struct FVordelJungleForestPlan
{
    std::vector<FVordelJunglePlant> Plants;
    int32 FirstColumn = 0;
    int32 LastColumn = -1;
    int32 Bushes = 0;
    int32 Toadstools = 0;
    int32 Trunks = 0;
    int32 Vines = 0;
    int32 FarTrunks = 0;
};

// Where the trick stands, or why it cannot.
struct FVordelJungleTrickPlan
{
    bool bPossible = false;
    int32 PathRow = -1;
    float PathZ = 0.f;
    float Rise = 0.f;
    float WalkwayZ = 0.f;
    float TreeRadius = 55.f;
    // The two tree columns' centres in world X.
    float TreeX[2] = {0.f, 0.f};
    std::vector<FVector> PadCenters;
    std::vector<float> PadHangs;
    float PadLength = 0.f;
    // Where each platform's leaves reach along world X, and the landing's: past the slabs' ends to the
    // neighbouring stem or platform, so that from the side the row reads as one band.
    std::vector<FVector2D> PadCovers;
    FVector2D LandingCover = FVector2D::ZeroVector;
    float EndWallX = 0.f;
    // No landing, door or black opening when the end wall stands 150 cm or less past the second tree.
    bool bHasLanding = false;
    FVector LandingCenter = FVector::ZeroVector;
    float LandingHalfLength = 0.f;
    float LandingHang = 0.f;
};

// One upright card of the far wood's ring: its bottom edge's two ends in world X and Y, and the
// share of the wrapped panorama that runs across it.
struct FVordelJungleFarCard
{
    FVector2D Start = FVector2D::ZeroVector;
    FVector2D End = FVector2D::ZeroVector;
    float U0 = 0.f;
    float U1 = 0.f;
};

// The far wood round the jungle in 3D: a closed ring of cards on an ellipse round the forest's
// columns, from BottomZ to TopZ, with a lid at the top and a floor at the bottom.
struct FVordelJungleFarPlan
{
    FVector Center = FVector::ZeroVector;
    float RadiusX = 0.f;
    float RadiusY = 0.f;
    // The path's mean height over the forest's columns: the panorama's horizon is drawn for it.
    float GroundZ = 0.f;
    float TopZ = 0.f;
    float BottomZ = 0.f;
    // The player's X between which it shows: the forest's columns and a little more.
    float ShowFromX = 0.f;
    float ShowToX = 0.f;
    std::vector<FVordelJungleFarCard> Cards;
};

namespace VordelDreamJungle
{
// The fractional part of |sin(V) * 43758.547|, in single precision: the room's stable noise.
float Hash(float V);
// Empty cells straight above (or below) the cell, up to 24, stopping at a solid cell or the map's edge.
int32 OpenRunAbove(const FVordelDreamLevel& Level, int32 Column, int32 Row);
int32 OpenRunBelow(const FVordelDreamLevel& Level, int32 Column, int32 Row);
// The surface row of the column with the longest open run above (the first wins a tie), or -1.
int32 FindPathRow(const FVordelDreamLevel& Level, int32 Column, int32* OutRun = nullptr);
FVordelJungleForestPlan PlanForest(const FVordelDreamLevel& Level, const FVector& Origin, int32 FirstColumn,
                                   int32 LastColumn, int32 TrickFirstColumn, int32 TrickLastColumn);
FVordelJungleTrickPlan PlanTrick(const FVordelDreamLevel& Level, const FVector& Origin,
                                 int32 TrickFirstColumn, int32 TrickLastColumn, int32 TrickRiseTiles,
                                 int32 TrickPadCount);
// The ring of the far wood for the forest's columns; no cards when the columns hold none.
FVordelJungleFarPlan PlanFarWood(const FVordelDreamLevel& Level, const FVector& Origin, int32 FirstColumn,
                                 int32 LastColumn);
} // namespace VordelDreamJungle

class AVordelDreamJungle : public AActor
{
    DECLARE_CLASS(AVordelDreamJungle, AActor)
public:
    AVordelDreamJungle();

    void Tick(float DeltaSeconds) override;

    // Plants the forest and builds the hidden trick from a level whose origin is Origin; the tick calls
    // it once the dream scene has read its level. Runs once.
    void BuildFrom(const FVordelDreamLevel& Level, const FVector& Origin);
    // The camera moment: shows the trick and lays water between the trees. Runs once.
    void OpenThirdDimension();
    // The walkway's collision and the player's depth for a player seen from the side (bSide) or in 3D.
    void UpdateWalkway(ACharacter* Player, bool bSide);
    // The depth of the walkway element nearest to X: platforms, then tree tops, then the landing.
    float PickWalkwayDepth(float X) const;
    // Whether every trick piece that still exists is hidden.
    bool AreTrickPiecesHidden() const;
    bool IsBuilt() const { return bBuilt; }

    int32 FirstColumn = 146;
    int32 LastColumn = 260;
    float KeyLux = 4.5f;
    float BackLux = 2.2f;
    int32 TrickFirstColumn = 247;
    int32 TrickLastColumn = 256;
    int32 TrickRiseTiles = 6;
    int32 TrickPadCount = 2;
    float SideFillLux = 4.2f;
    TObjectPtr<UDirectionalLightComponent> Key;
    TObjectPtr<UDirectionalLightComponent> Back;
    TObjectPtr<UDirectionalLightComponent> SideFill;
    UPROPERTIES(FirstColumn, LastColumn, KeyLux, BackLux, TrickFirstColumn, TrickLastColumn, TrickRiseTiles,
                TrickPadCount, SideFillLux, Key, Back, SideFill)

    // Read by the mirror room and the checks. The mirror writes the clearing at its camera moment:
    // ClearingTarget and Clearing 1, LastLight -1 and the range around its film camera; later
    // ClearingTarget 0, and the far wood regrows.
    // The light factor last applied, 0 in the side view to 1 in full 3D; -1 re-applies on the next tick.
    float LastLight = -1.f;
    std::vector<FVordelJunglePiece> ForestPieces;
    std::vector<TWeakObjectPtr<AActor>> GlowTrunks;
    std::vector<TWeakObjectPtr<AVordelPropLadder>> Ladders;
    // Collision follows the walkway: ladder trunks, ladders, vine platforms, landing, exit door.
    std::vector<TWeakObjectPtr<AActor>> WalkwayPieces;
    // Hidden until the third dimension opens: ladder trunks, tall trunks, ladders, platforms, landing,
    // end wall. The exit door is never shown.
    std::vector<TWeakObjectPtr<AActor>> HiddenPieces;
    TWeakObjectPtr<AVordelPropDoor> ExitDoor;
    TWeakObjectPtr<AVordelPropWater> Water;
    TWeakObjectPtr<AActor> EndWall;
    TWeakObjectPtr<AActor> WalkwayBlocker;
    // The platforms carry no heal flask any more; the checks hold that this stays none.
    TWeakObjectPtr<AActor> PlatformFlask;
    std::vector<FVector> PadCenters;
    std::vector<FVector> TreeTops;
    FVector LandingCenter = FVector::ZeroVector;
    float LandingHalfLength = 0.f;
    float EndWallX = 0.f;
    float PadHalfLength = 0.f;
    float TreeRadius = 0.f;
    float PathZ = 0.f;
    float WalkwayZ = 0.f;
    bool bThirdDimensionOpen = false;
    bool bWalkwaySolid = true;
    bool bOnSideWalkway = false;
    bool bHintSaid = false;
    float ClearingMinX = 0.f;
    float ClearingMaxX = 0.f;
    float ClearingTarget = 0.f;
    float Clearing = 0.f;
    // The far wood's ring (sky and tree lines past the forest), shown in 3D while the player is inside it.
    TWeakObjectPtr<AActor> FarWood;
    FVordelJungleFarPlan FarPlan;

private:
    void BuildForest(const FVordelDreamLevel& Level, const FVector& Origin);
    void BuildTrick(const FVordelDreamLevel& Level, const FVector& Origin);
    void ApplyLight();
    void GrowForest(float Light);
    void BuildFarWood(const FVordelDreamLevel& Level, const FVector& Origin);
    void ShowFarWood(float Light);
    // Says once each where the player has got to on the climb in 3D: each ladder taken hold of, over
    // and on each walkway top in the walk's order, so a walkthrough can wait for the game's word.
    void SayClimbPlaces(const ACharacter& Player);

    std::vector<TWeakObjectPtr<UMaterialInstanceDynamic>> FarMaterials;
    int32 LadderHeldSaid = -1;
    int32 LadderInLineSaid = -1;
    int32 ClimbOverSaid = -1;
    int32 ClimbOnSaid = -1;
    float FarFade = -1.f;

    TObjectPtr<USceneComponent> Root;
    bool bBuilt = false;
};
