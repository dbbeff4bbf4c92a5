// The dream: a side-view pixel-art level read from Data/dream_tutorial.json. The scene builds its
// blocks, picture layers and backdrops, spawns the level's objects by name, keeps a pixel camera on
// the player, takes checkpoints and pits, marks the lessons reached, and leaves for the next scene
// when the mirror breaks. Positions in the dream are level pixels, x right and y down, 4 cm each.
#pragma once

#include "Core/Algo.h"
#include "Core/Math.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"
#include "OrvalindeVordel.h"
#include "VordelFighting.h"
#include "VordelSceneBuilder.h"
#include "Json/Json.h"

#include <string>
#include <vector>

class AVordelPlayerCharacter;

class UMaterialInstanceDynamic;
class UStaticMeshComponent;
class UStaticMesh;
class UMaterialInterface;
class UTexture2D;

enum class EVordelDreamHit : uint8
{
    None = 0,
    Hit = 1,
    Clank = 2,
    Ignored = 3,
};
UENUM_NAMES(EVordelDreamHit, None, Hit, Clank, Ignored)

// A 2D box in level pixels; Min is the top-left corner.
struct FVordelDreamBox
{
    FVector2D Min = FVector2D::ZeroVector;
    FVector2D Max = FVector2D::ZeroVector;
    bool bIsValid = false;
};

struct FVordelDreamSection
{
    FName Id;
    // Columns X0 <= column < X1.
    int32 X0 = 0;
    int32 X1 = 0;
    FVordelDreamBox CameraBox;
    float OffsetY = -24.f;
};

struct FVordelDreamCheckpoint
{
    FName Id;
    // Taken when the player's x passes At x tile pixels.
    float At = 0.f;
    FVector2D Point = FVector2D::ZeroVector;
};

struct FVordelDreamSign
{
    FName Id;
    int32 Order = 0;
    FVector2D Point = FVector2D::ZeroVector;
    float Radius = 150.f;
    bool bStart = false;
    bool bAlways = false;
    FName VariantOf;
    std::string Text;
    std::string Sub;
    bool bSaid = false;
    bool bTriggered = false;
};

struct FVordelDreamPit
{
    FName Id;
    FVordelDreamBox Box;
    FVector2D Respawn = FVector2D::ZeroVector;
};

struct FVordelDreamFillRange
{
    int32 X0 = 0;
    int32 X1 = 0;
    int32 TopIndex = 0;
    int32 SideIndex = 0;
};

struct FVordelDreamForegroundPiece
{
    float Parallax = 1.f;
    FVector2D Anchor = FVector2D::ZeroVector;
    FVordelDreamBox Rect;
    float OffsetX = 0.f;
    TObjectPtr<UStaticMeshComponent> Plane;
    TObjectPtr<UMaterialInstanceDynamic> Material;
};

// One background strip (strip mode) or cave layer (cave mode).
struct FVordelDreamBackdrop
{
    FName Name;
    std::vector<FName> Sections;
    float TopWorldY = 0.f;
    float CutX = -1.f;
    bool bHasEnter = false;
    float EnterX0 = 0.f;
    float EnterY = 0.f;
    FLinearColor Lift = FLinearColor(0, 0, 0, 1);
    bool bHasLift = false;
    float AnchorX = 0.f;
    float AnchorY = 0.f;
    float RangeX0 = 0.f;
    float RangeX1 = 0.f;
    float RangeY0 = 0.f;
    float RangeY1 = 0.f;
    float MidX = 0.f;
    float MidY = 0.f;
    double Width = 0.0;
    double Height = 0.0;
    FLinearColor Color = FLinearColor(0, 0, 0, 1);
    std::string Texture;
    TObjectPtr<UStaticMeshComponent> Plane;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    int32 ZoneIndex = -1;
    float Parallax = 0.f;
    FVector2D Point = FVector2D::ZeroVector;
    int32 DepthKind = 2;
};

// A merged rectangle of solid cells, columns X0..X1 and rows Y0..Y1 inclusive.
struct FVordelDreamBlockRect
{
    int32 X0 = 0;
    int32 X1 = 0;
    int32 Y0 = 0;
    int32 Y1 = 0;
};

// The level as read from its file: the rows of the map and every list the scene works from.
struct FVordelDreamLevel
{
    int32 MapWidth = 0;
    int32 MapHeight = 0;
    float TilePixels = 16.f;
    std::vector<std::string> SolidRows;
    std::vector<FVordelDreamSection> Sections;
    std::vector<FVordelDreamCheckpoint> Checkpoints;
    std::vector<FVordelDreamSign> Signs;
    std::vector<FVordelDreamPit> Pits;
    std::vector<FVordelDreamBackdrop> Backdrops;
    OrderedMap<FName, FVector2D> Warps;
    std::vector<FJsonValue> ObjectValues;
    FVector2D StartPoint = FVector2D::ZeroVector;
    float KillY = 1e9f;
    std::string TerrainImage, BackImage, FrontImage, FrontPiecesImage, FillImage, LightImage, VignetteImage;
    std::vector<FVordelDreamForegroundPiece> ForegroundPieces;
    FVector2D ForegroundAtlasSize = FVector2D::ZeroVector;
    std::vector<FVordelDreamFillRange> FillRanges;
    int32 FillSetCount = 1;
    float StripParallaxX = 0.5f;
    float StripParallaxY = 0.6f;
    float StripFadeX = 150.f;
    float StripPadY = 48.f;
    float StripBlend = 120.f;
    bool bCaveMode = false;
    std::vector<FName> CaveZoneNames;
    std::vector<FLinearColor> CaveZoneColors;
    std::vector<FVector2D> CaveCuts;
    FLinearColor ExposeColor = FLinearColor::White;
    OrderedMap<std::string, double> WebPlayerNumbers;

    // Reads a level document. Answers whether the level is usable; Error names what is wrong.
    // Source names the file in the warnings about values held or left out.
    bool Read(const FJsonValue& Root, std::string& Error, const std::string& Source = "the dream level");
    // Outside the map counts as solid; a cell past the end of a short row counts as empty.
    bool IsSolidAt(int32 Column, int32 Row) const;
    // The index of the first fill range holding the column, or -1.
    int32 FindFillRange(double Column) const;
    // The solid cells as merged rectangles: runs along rows, joined downward while they line up.
    std::vector<FVordelDreamBlockRect> MergeBlocks() const;
};

class AVordelDreamScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelDreamScene, AVordelSceneBuilder)
public:
    AVordelDreamScene();

    void Tick(float DeltaSeconds) override;
    FName GetSceneName() const override;
    FTransform BuildScene() override;
    bool UsesDreamSwordRules() const override { return true; }

    // Reads Data/dream_tutorial.json; false (with an error naming what is wrong) when not usable.
    bool LoadLevel();
    bool LoadLevelText(const std::string& Text, const std::string& Path);
    bool ReadLevel(const FJsonValue& Root, const std::string& Path);
    static FLinearColor ParseColor(const std::string& Text);
    static std::string JsonValueToString(const FJsonValue& Value);

    static FVector CellToWorld(double Px, double Py, double Depth);
    static FVector CellToWorld(const FVector2D& Point, double Depth)
    {
        return CellToWorld(Point.X, Point.Y, Depth);
    }
    static void SetOrigin(const FVector& Origin);
    static FVector GetOrigin();
    bool IsSolidAt(int32 Column, int32 Row) const { return Level.IsSolidAt(Column, Row); }
    FVector GetMarkerLocation(FName Name) const;
    FVector PixelToFeet(const FVector2D& Point) const { return CellToWorld(Point, 0) + FVector(0, 0, 90); }

    // Per frame (also called by the checks).
    void UpdateCamera(float DeltaSeconds, bool bSnap);
    void AdjustSideView(FVector& ViewLocation);
    // The level pixels the side view shows: the window's size over its whole screen pixels a level
    // pixel once the view is snapped to them (426.7 x 240 at 1280 x 720), else 480 x 270.
    FVector2D GetViewPx() const;
    void UpdateCheckpoints(AVordelPlayerCharacter* Player);
    void UpdateSigns(AVordelPlayerCharacter* Player);
    void RespawnAtPixel(AVordelPlayerCharacter* Player, const FVector2D& Point);
    static std::string GetLessonText(const FVordelDreamSign& Sign);
    float GetDepthFactor(double DepthY) const;
    void UpdateBackdrops();

    // The dream's end.
    void OnDreamEvent(FName Event, UObject* Source);
    void OnMirrorStruck();
    void LeaveDream();

    // The backdrops' weights for a camera point in pixels, in the order of Level.Backdrops (strip
    // mode after sorting by MidX) or of the cave zones (cave mode); also the dominant index.
    std::vector<float> ComputeStripWeights(double Cx, double Cy, int32& OutDominant) const;
    std::vector<float> ComputeCaveWeights(double Cx, int32& OutDominant) const;

    FName GetCurrentCheckpointName() const;
    int32 CountSaidSigns() const;
    const FVordelDreamLevel& GetLevel() const { return Level; }
    FVordelDreamLevel& GetMutableLevel() { return Level; }
    bool IsLevelLoaded() const { return bLevelLoaded; }
    FVector2D GetCameraPx() const { return CameraPx; }
    int32 GetCurrentCheckpoint() const { return CurrentCheckpoint; }
    int32 GetMirrorHits() const { return MirrorHits; }
    bool IsLeaving() const { return bLeaving; }
    bool IsSuperGranted() const { return bSuperGranted; }
    int32 GetSpawnedCount() const { return SpawnedCount; }
    int32 GetSkippedCount() const { return SkippedCount; }
    const std::vector<TObjectPtr<UStaticMeshComponent>>& GetBlocks() const { return Blocks; }
    const std::vector<TObjectPtr<AActor>>& GetSpawnedActors() const { return SpawnedActors; }
    int32 GetBlockMaterialCount() const { return BlockMaterials.Num(); }

    float BlockDepthTiles = 6.f;
    float SideFOV = 6.f;
    float BackLayerY = -80.f;
    float TerrainLayerY = -60.f;
    float FrontLayerY = 60.f;
    bool bSayLessons = false;
    float SidePlaneReturnSpeed = 900.f;
    float BackgroundDepth = 3000.f;
    float LayerSelfLight = 1.f;
    float BlockSelfLight = 0.55f;
    int32 MirrorHitsToLeave = 3;
    FName NextScene = VordelScenes::Void;
    UPROPERTIES(BlockDepthTiles, SideFOV, BackLayerY, TerrainLayerY, FrontLayerY, bSayLessons,
                SidePlaneReturnSpeed, BackgroundDepth, LayerSelfLight, BlockSelfLight, MirrorHitsToLeave,
                NextScene)

private:
    void BuildTerrain();
    void BuildLayers();
    void BuildBackdrops();
    void AddSunLight();
    void SpawnObjects();
    void BuildVignette();
    UStaticMeshComponent* MakeLayerPlane(const std::string& Picture, float Y,
                                         TObjectPtr<UMaterialInstanceDynamic>& OutMaterial);
    UStaticMeshComponent* AddPart(UStaticMesh* Mesh, const FVector& Location, const FRotator& Rotation,
                                  const FVector& Scale, UMaterialInterface* Material, bool bCollide);
    UMaterialInstanceDynamic* MakeLayerMaterial(const std::string& Picture);
    void SetUpPlayer(AVordelPlayerCharacter* Player);
    void UpdateLook(AVordelPlayerCharacter* Player, float Blend);
    void UpdateForeground(AVordelPlayerCharacter* Player, float FlatAlpha);
    void UpdateCaveBackdrops();
    // Part is the share of the level's picture the plane covers (left, top, width, height, 0..1).
    void FitPlaneToDepth(UStaticMeshComponent* Plane, UMaterialInstanceDynamic* Material, double DepthY,
                         const FVector4& Part = FVector4(0, 0, 1, 1));
    void PullToLevelPlane(AVordelPlayerCharacter* Player, float DeltaSeconds);
    void HoldBeforeEndWall(AVordelPlayerCharacter* Player);
    FVector2D KeepPlayerInMiddle(FVector2D Camera, double Px, double Py, const FVector2D& View) const;
    void PlaceBackdrop(FVordelDreamBackdrop& Backdrop, double Left, double Top, double Depth, double Fade,
                       double Width, double Height);
    double GetSideDistance() const;

    TObjectPtr<UStaticMeshComponent> BackLayer;
    TObjectPtr<UStaticMeshComponent> TerrainLayer;
    TObjectPtr<UMaterialInstanceDynamic> BackMaterial;
    TObjectPtr<UMaterialInstanceDynamic> TerrainMaterial;
    TObjectPtr<UMaterialInstanceDynamic> BackdropMaterial;
    // The light picture's planes, one over each stretch of it that holds light, and the share of the
    // picture each covers: the picture is mostly see-through, and a plane over all of it costs the
    // software rasteriser a full-screen pass of pixels it throws away.
    struct FLightPart
    {
        TObjectPtr<UStaticMeshComponent> Plane;
        FVector4 Part;
    };
    std::vector<FLightPart> LightLayers;
    TObjectPtr<UMaterialInstanceDynamic> LightMaterial;
    TObjectPtr<UMaterialInstanceDynamic> VignetteMaterial;
    std::vector<TObjectPtr<UStaticMeshComponent>> Blocks;
    // Keyed on the pair (TopIndex, SideIndex) of the fill range.
    OrderedMap<std::pair<int32, int32>, TObjectPtr<UMaterialInstanceDynamic>> BlockMaterials;
    std::vector<TObjectPtr<UStaticMeshComponent>> Parts;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Materials;
    std::vector<TObjectPtr<AActor>> SpawnedActors;

    bool bLevelLoaded = false;
    FVordelDreamLevel Level;
    float TimeInDream = 0.f;
    float CameraFocusWeight = 0.f;
    FVector CameraFocus = FVector::ZeroVector;

    TWeakObjectPtr<AVordelPlayerCharacter> TrackedPlayer;
    int32 SpawnedCount = 0;
    int32 SkippedCount = 0;
    FVector2D CameraPx = FVector2D::ZeroVector;
    float Lookahead = 0.f;
    FName CameraSection;
    bool bCameraPlaced = false;
    uint64 LastCameraFrame = 0;
    int32 CurrentCheckpoint = 0;
    bool bBlocksVisible = true;
    float LastLookKey = -1.f;
    int32 MirrorHits = 0;
    double LastMirrorHitTime = -100.0;
    bool bLeaving = false;
    bool bSuperGranted = false;
    FDelegateHandle EventHandle;
    double NextSignTime = 0.0;
};

// The scene's own end of the dream while the mirror room is not in the game: a pane that three
// sword strikes, at least 0.2 s apart, break.
class AVordelDreamMirrorStub : public AActor, public ISwordHittable
{
    DECLARE_CLASS(AVordelDreamMirrorStub, AActor)
public:
    AVordelDreamMirrorStub();
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;

    TObjectPtr<UStaticMeshComponent> Pane;
    TWeakObjectPtr<AVordelDreamScene> Scene;
};
