// The dream scene's build: the level read, its blocks, picture layers, backdrops, sun, objects and
// vignette; and the scene's end when the mirror breaks.
#include "Scenes/Dream/VordelDreamScene.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelPictureParts.h"
#include "Kit/VordelPropKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Render/PostProcessVolume.h"
#include "Scenes/Dream/VordelDreamActorRegistry.h"
#include "Scenes/Dream/VordelDreamBits.h"
#include "Scenes/Dream/VordelDreamJungle.h"
#include "Scenes/Dream/VordelDreamLoops.h"
#include "Scenes/Dream/VordelDreamMirror.h"
#include "Scenes/Dream/VordelDreamPixels.h"
#include "Scenes/Dream/VordelDreamSigns.h"
#include "Scenes/Tutorial/VordelTutorialTravel.h"
#include "Visuals/VordelPixelLook.h"
#include "Json/Json.h"

IMPLEMENT_CLASS(AVordelDreamScene)
IMPLEMENT_CLASS(AVordelDreamMirrorStub)

namespace
{
const char* const LevelFile = "Data/dream_tutorial.json";
const char* const LayerMaterialPath = "/Game/VordelDemo/Dream/M_Dream_Layer.M_Dream_Layer";
const char* const BlockMaterialPath = "/Game/VordelDemo/Dream/M_Dream_Block.M_Dream_Block";
const char* const LightMaterialPath = "/Game/VordelDemo/Dream/M_Dream_Light.M_Dream_Light";
const char* const VignetteMaterialPath = "/Game/VordelDemo/Dream/M_Dream_Vignette.M_Dream_Vignette";
const char* const WhiteSquarePath = "/Engine/EngineResources/WhiteSquareTexture.WhiteSquareTexture";

// One origin for the whole program, since CellToWorld is static and props call it without a scene.
// It must be set before anything is placed, because parts already built do not follow a later
// change.
FVector DreamOrigin = FVector::ZeroVector;

// A dream room at the world origin, unless the world has one already.
template <class TRoom> void SpawnRoomOnce(UWorld* World)
{
    // Does nothing without a world. The iterator tests false when the world holds no actor of this
    // type.
    if (World && !TActorIterator<TRoom>(World))
    {
        World->SpawnActor<TRoom>(FVector::ZeroVector, FRotator::ZeroRotator);
    }
}

// Pixel art is sampled texel by texel: a sheet pixel stays a crisp square at any distance.
UTexture2D* LoadPixelTexture(const std::string& Path)
{
    UTexture2D* Texture = Path.empty() ? nullptr : LoadObject<UTexture2D>(nullptr, Path);
    // The filter belongs to the loaded texture itself, so the change holds for every user of it.
    // The resource is rebuilt only when the filter really changes, which makes repeated loads
    // cheap.
    if (Texture && Texture->Filter != TF_Nearest)
    {
        Texture->Filter = TF_Nearest;
        Texture->UpdateResource();
    }
    return Texture;
}

// Carries a world position to a material through a colour parameter; R, G and B hold X, Y and Z in
// centimetres.
FLinearColor AsColor(const FVector& V)
{
    return FLinearColor(static_cast<float>(V.X), static_cast<float>(V.Y), static_cast<float>(V.Z), 0.f);
}

// Puts a part on the third lighting channel alone, so that lights on the other channels do not
// reach it, and registers its pixel size with the pixel look. A null part is passed over.
void SideViewOnly(UStaticMeshComponent* Part)
{
    if (Part)
    {
        Part->SetLightingChannels(false, false, true);
        UVordelPixelLook::KeepOwnPixelsAt(*Part, VordelDreamPixels::CmPerPixel, true);
    }
}
} // namespace

AVordelDreamScene::AVordelDreamScene()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    PrimaryActorTick.bCanEverTick = true;
    // Ticking after physics lets the scene see where this frame's movement ended.
    PrimaryActorTick.TickGroup = TG_PostPhysics;
}

FName AVordelDreamScene::GetSceneName() const
{
    return VordelScenes::Dream;
}

// Turns level pixels into world centimetres, 4 to a pixel. Picture Y grows downward and world Z
// upward, hence the minus; a greater depth lies further toward negative Y. With the origin at Z
// 3200, pixel (100, 800) at depth 0 lands at X 400, Z 0.
FVector AVordelDreamScene::CellToWorld(double Px, double Py, double Depth)
{
    return FVector(DreamOrigin.X + 4.0 * Px, DreamOrigin.Y - Depth, DreamOrigin.Z - 4.0 * Py);
}

void AVordelDreamScene::SetOrigin(const FVector& Origin)
{
    DreamOrigin = Origin;
}

FVector AVordelDreamScene::GetOrigin()
{
    return DreamOrigin;
}

// An unknown name gives the zero vector, which a caller cannot tell from a marker that really lies
// there.
FVector AVordelDreamScene::GetMarkerLocation(FName Name) const
{
    const FVector2D* Point = Level.Warps.Find(Name);
    return Point ? PixelToFeet(*Point) : FVector::ZeroVector;
}

bool AVordelDreamScene::LoadLevel()
{
    // The data files' reader: a file that does not parse is named with its line and column.
    const std::string Path = FPaths::ProjectContentDir() + LevelFile;
    FJsonValue Root;
    // ReadLevel runs only when the file parsed into an object, so a bad file leaves Level
    // untouched by it.
    return FJson::LoadDataFile(Path, EJsonType::Object, "Dream", Root) && ReadLevel(Root, Path);
}

// Reads the level, builds everything from it and returns where the player starts. If the level
// cannot be used, nothing is built and the start is a point 200 cm above the world origin.
FTransform AVordelDreamScene::BuildScene()
{
    bLevelLoaded = LoadLevel();
    if (!bLevelLoaded)
    {
        UE_LOG(LogVordel, Error, "Dream: the level is not usable; the dream stays empty");
        return FTransform(FRotator::ZeroRotator, FVector(0, 0, 200));
    }
    // Lifts the map's top by its full height so that its bottom row ends at Z 0: 50 tiles of 16
    // pixels put the origin at Z 3200. Every build step below reads this origin, so it has to come
    // first.
    SetOrigin(FVector(0, 0, 4.0 * Level.MapHeight * Level.TilePixels));
    BuildTerrain();
    BuildLayers();
    BuildBackdrops();
    AddSunLight();
    SpawnObjects();
    BuildVignette();
    // The lesson panels: the mirror room brings them with its other rooms; a level without it gets
    // them here.
    const bool bMirrorRoom =
        std::any_of(SpawnedActors.begin(), SpawnedActors.end(),
                    [](const TObjectPtr<AActor>& A) { return Cast<AVordelDreamMirror>(A.Get()); });
    if (UWorld* World = bMirrorRoom ? nullptr : GetWorld())
    {
        World->SpawnActor<AVordelDreamSigns>(FVector::ZeroVector, FRotator::ZeroRotator);
    }
    // From here on, the mirror's own events reach OnDreamEvent, which counts hits or ends the
    // scene.
    EventHandle = AVordelDreamSigns::GetEventListeners().AddUObject(this, &AVordelDreamScene::OnDreamEvent);
    UE_LOG(LogVordel, Log,
           "Dream: built %d x %d tiles, %d blocks, %d objects spawned, %d skipped (no spawner)",
           Level.MapWidth, Level.MapHeight, Num(Blocks), SpawnedCount, SkippedCount);
    return FTransform(FRotator::ZeroRotator, PixelToFeet(Level.StartPoint));
}

// Makes one mesh part, sets it up fully before registering it, and keeps it in Parts. Callers pass
// world positions, but they are set relative to the root, so the scene actor has to stand
// unrotated at the world origin. A null material leaves the mesh with its own.
UStaticMeshComponent* AVordelDreamScene::AddPart(UStaticMesh* Mesh, const FVector& Location,
                                                 const FRotator& Rotation, const FVector& Scale,
                                                 UMaterialInterface* Material, bool bCollide)
{
    auto* Part = NewObject<UStaticMeshComponent>(this);
    Part->SetMobility(EComponentMobility::Movable);
    Part->SetupAttachment(GetRootComponent());
    Part->SetStaticMesh(Mesh);
    Part->SetRelativeLocationAndRotation(Location, Rotation);
    Part->SetRelativeScale3D(Scale);
    if (Material)
    {
        Part->SetMaterial(0, Material);
    }
    Part->SetCastShadow(false);
    Part->SetCanEverAffectNavigation(false);
    Part->SetGenerateOverlapEvents(false);
    if (bCollide)
    {
        Part->SetCollisionProfileName("BlockAll");
    }
    else
    {
        Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
    Part->RegisterComponent();
    AddInstanceComponent(Part);
    Parts.emplace_back(Part);
    return Part;
}

// Each call makes a new instance, so a layer can set its own size and tint without changing the
// others. It returns null only when the base material is missing; a missing picture gives a
// warning and a material without its texture.
UMaterialInstanceDynamic* AVordelDreamScene::MakeLayerMaterial(const std::string& Picture)
{
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, LayerMaterialPath);
    if (!Base)
    {
        UE_LOG(LogVordel, Warning, "Dream: missing %s", LayerMaterialPath);
        return nullptr;
    }
    UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Base, this);
    if (UTexture2D* Texture = LoadPixelTexture(Picture))
    {
        Material->SetTextureParameterValue("Tex", Texture);
    }
    else
    {
        UE_LOG(LogVordel, Warning, "Dream: missing texture %s", Picture.c_str());
    }
    Material->SetScalarParameterValue("SelfLight", LayerSelfLight);
    Materials.emplace_back(Material);
    return Material;
}

// Builds the solid ground as cubes, one for each merged rectangle of tiles, and shuts the map in
// with unseen walls. A tile of 16 pixels is 64 cm wide. If the block material is missing the cubes
// are still made, so the ground stays solid.
void AVordelDreamScene::BuildTerrain()
{
    const double L = 4.0 * Level.TilePixels;
    const double D = L * BlockDepthTiles;
    UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath);
    UMaterialInterface* BlockBase = LoadObject<UMaterialInterface>(nullptr, BlockMaterialPath);
    UTexture2D* Terrain = LoadPixelTexture(Level.TerrainImage);
    UTexture2D* Fill = LoadPixelTexture(Level.FillImage);
    for (const FVordelDreamBlockRect& Rect : Level.MergeBlocks())
    {
        // The fill is chosen by the middle of the rectangle: columns 3 to 6 cover 3.0 to 7.0, so
        // column 5.0 decides for the whole block.
        const int32 Range = Level.FindFillRange((Rect.X0 + Rect.X1 + 1) / 2.0);
        const FVordelDreamFillRange* Fills =
            Range >= 0 ? &Level.FillRanges[static_cast<size_t>(Range)] : nullptr;
        // Blocks with the same top and side fill share one material. A block outside every range
        // uses fill 0 for both, and so shares with a range whose indices are both 0.
        const std::pair<int32, int32> Key(Fills ? Fills->TopIndex : 0, Fills ? Fills->SideIndex : 0);
        UMaterialInstanceDynamic* Material = nullptr;
        if (const TObjectPtr<UMaterialInstanceDynamic>* Cached = BlockMaterials.Find(Key))
        {
            Material = Cached->Get();
        }
        else if (BlockBase)
        {
            Material = UMaterialInstanceDynamic::Create(BlockBase, this);
            Material->SetVectorParameterValue("Origin", AsColor(DreamOrigin));
            Material->SetScalarParameterValue("CmPerPx", 4.f);
            Material->SetVectorParameterValue(
                "MapSize",
                FLinearColor(Level.MapWidth * Level.TilePixels, Level.MapHeight * Level.TilePixels, 0, 0));
            if (Terrain)
            {
                Material->SetTextureParameterValue("Terrain", Terrain);
            }
            if (Fill)
            {
                Material->SetTextureParameterValue("Fill", Fill);
            }
            Material->SetScalarParameterValue("TopIndex", static_cast<float>(Key.first));
            Material->SetScalarParameterValue("SideIndex", static_cast<float>(Key.second));
            Material->SetScalarParameterValue("FillCount", static_cast<float>(Level.FillSetCount));
            Material->SetScalarParameterValue("SelfLight", BlockSelfLight);
            Material->SetScalarParameterValue("Fade", 0.f);
            Material->SetScalarParameterValue("Invert", 1.f);
            BlockMaterials.Add(Key, Material);
        }
        // Both end tiles are included, hence the + 1: columns 3 to 6 are 4 tiles, 256 cm at 16
        // pixels each. The cube is 100 cm wide, so that is a scale of 2.56.
        const double E = (Rect.X1 - Rect.X0 + 1) * L;
        const double F = (Rect.Y1 - Rect.Y0 + 1) * L;
        // The rectangle's top left corner; the cube is placed by its centre, half a width to the
        // right and half a height down.
        const FVector K = CellToWorld(Rect.X0 * Level.TilePixels, Rect.Y0 * Level.TilePixels, 0);
        Blocks.emplace_back(AddPart(Cube, FVector(K.X + E / 2, 0, K.Z - F / 2), FRotator::ZeroRotator,
                                    FVector(E / 100, D / 100, F / 100), Material, true));
    }
    const double Wt = Level.MapWidth * L;
    const double Ht = Level.MapHeight * L;
    const double Zc = DreamOrigin.Z - Ht / 2;
    // The walls reach 2000 cm past the map's top and bottom.
    const double Tall = (Ht + 4000) / 100;
    // Each wall is 100 cm thick with its centre 50 cm outside, so its inner face lies exactly on
    // the map's edge, or on the front or back of the blocks.
    const FVector SideScale(1, (D + 400) / 100, Tall);
    const FVector FaceScale(Wt / 100, 1, Tall);
    // The lid seals the map's top: a column that reaches the top row could otherwise be wall-jumped
    // and the whole level walked over, past the boulder, the passage and the shaft.
    const std::pair<FVector, FVector> Walls[] = {
        {FVector(DreamOrigin.X - 50, 0, Zc), SideScale},
        {FVector(DreamOrigin.X + Wt + 50, 0, Zc), SideScale},
        {FVector(DreamOrigin.X + Wt / 2, D / 2 + 50, Zc), FaceScale},
        {FVector(DreamOrigin.X + Wt / 2, -D / 2 - 50, Zc), FaceScale},
        {FVector(DreamOrigin.X + Wt / 2, 0, DreamOrigin.Z + 50),
         FVector((Wt + 200) / 100, (D + 400) / 100, 1)},
    };
    for (const auto& [Location, Scale] : Walls)
    {
        UStaticMeshComponent* Wall = AddPart(Cube, Location, FRotator::ZeroRotator, Scale, nullptr, true);
        // Hiding a part does not touch its collision, so the wall still blocks.
        Wall->SetVisibility(false);
        Wall->SetHiddenInGame(true);
    }
}

// Makes an upright plane over the whole map at the given Y. The material gets the map's origin and
// size in centimetres, so the picture lines up with the blocks. Without a material the plane is
// still made and OutMaterial is null.
UStaticMeshComponent* AVordelDreamScene::MakeLayerPlane(const std::string& Picture, float Y,
                                                        TObjectPtr<UMaterialInstanceDynamic>& OutMaterial)
{
    const double Wt = 4.0 * Level.TilePixels * Level.MapWidth;
    const double Ht = 4.0 * Level.TilePixels * Level.MapHeight;
    UMaterialInstanceDynamic* Material = MakeLayerMaterial(Picture);
    if (Material)
    {
        Material->SetVectorParameterValue("TexOrigin", AsColor(DreamOrigin));
        Material->SetVectorParameterValue("TexSize", FLinearColor(Wt, Ht, 0, 0));
    }
    OutMaterial = Material;
    // The flat mesh lies on X and Y; a roll of 90 degrees stands it up facing along Y.
    UStaticMeshComponent* Plane =
        AddPart(LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath),
                FVector(DreamOrigin.X + Wt / 2, Y, DreamOrigin.Z - Ht / 2), FRotator(0, 0, 90),
                FVector(Wt / 100, Ht / 100, 1), Material, false);
    SideViewOnly(Plane);
    return Plane;
}

void AVordelDreamScene::BuildLayers()
{
    const double Wt = 4.0 * Level.TilePixels * Level.MapWidth;
    const double Ht = 4.0 * Level.TilePixels * Level.MapHeight;
    UStaticMesh* Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    BackLayer = MakeLayerPlane(Level.BackImage, BackLayerY, BackMaterial);
    TerrainLayer = MakeLayerPlane(Level.TerrainImage, TerrainLayerY, TerrainMaterial);
    if (UMaterialInterface* LightBase = LoadObject<UMaterialInterface>(nullptr, LightMaterialPath))
    {
        LightMaterial = UMaterialInstanceDynamic::Create(LightBase, this);
        UTexture2D* Texture = LoadPixelTexture(Level.LightImage);
        if (Texture)
        {
            LightMaterial->SetTextureParameterValue("Tex", Texture);
        }
        LightMaterial->SetVectorParameterValue("TexOrigin", AsColor(DreamOrigin));
        LightMaterial->SetVectorParameterValue("TexSize", FLinearColor(Wt, Ht, 0, 0));
        // The material reads the picture by world position, so a plane over part of it draws that part
        // as the whole one would.
        for (const FVector4& Part : VordelPictureParts::ShownParts({Texture}))
        {
            // Part holds left, top, width and height as fractions of the picture. A part of (0.25,
            // 0, 0.5, 1) is centred halfway across the map, half as wide and just as high.
            UStaticMeshComponent* Light =
                AddPart(Plane,
                        FVector(DreamOrigin.X + Wt * (Part.X + Part.Z / 2), FrontLayerY + 10,
                                DreamOrigin.Z - Ht * (Part.Y + Part.W / 2)),
                        FRotator(0, 0, 90), FVector(Wt * Part.Z / 100, Ht * Part.W / 100, 1), LightMaterial.Get(),
                        false);
            Light->SetLightingChannels(false, false, true);
            // One plane over the whole level lay behind the other see-through things by its far
            // centre; a part near the camera keeps that place by its priority instead.
            Light->TranslucencySortPriority = -1.f;
            // The fractions are kept with the plane, so its share of the picture stays known.
            LightLayers.push_back({Light, Part});
        }
    }
    // Taken by reference, because the plane and material made here are stored back in the level's
    // own list. A piece whose material cannot be made is left without either.
    for (FVordelDreamForegroundPiece& Piece : Level.ForegroundPieces)
    {
        UMaterialInstanceDynamic* Material = MakeLayerMaterial(Level.FrontPiecesImage);
        if (!Material)
        {
            continue;
        }
        Material->SetVectorParameterValue(
            "TexSize", FLinearColor(4 * Level.ForegroundAtlasSize.X, 4 * Level.ForegroundAtlasSize.Y, 0, 0));
        Material->SetScalarParameterValue("NearFade", 1.f);
        Material->SetScalarParameterValue("NearLow", 0.28f);
        Material->SetVectorParameterValue("NearBox", FLinearColor(28, 84, 112, 0));
        const FVordelDreamBox& R = Piece.Rect;
        // CellToWorld subtracts its depth, so the negated value puts the piece at FrontLayerY on
        // the origin's near side.
        const FVector Centre = CellToWorld((R.Min.X + R.Max.X) / 2, (R.Min.Y + R.Max.Y) / 2, -FrontLayerY);
        Piece.Plane =
            AddPart(Plane, Centre, FRotator(0, 0, 90),
                    FVector((R.Max.X - R.Min.X) * 0.04, (R.Max.Y - R.Min.Y) * 0.04, 1), Material, false);
        SideViewOnly(Piece.Plane.Get());
        Piece.Material = Material;
    }
}

void AVordelDreamScene::BuildBackdrops()
{
    UStaticMesh* Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    for (FVordelDreamBackdrop& Backdrop : Level.Backdrops)
    {
        UMaterialInstanceDynamic* Material = MakeLayerMaterial(Backdrop.Texture);
        if (!Material)
        {
            continue;
        }
        const FLinearColor& L = Backdrop.Lift;
        // A lift brightens on top of 1, with twice the weight on alpha: a red of 0.1 gives 1.1 and
        // an alpha of 0.1 gives 1.2. Without one, a cave level keeps the picture's own colours and
        // another level takes its exposure colour.
        Material->SetVectorParameterValue(
            "Tint", Backdrop.bHasLift ? FLinearColor(1 + L.R, 1 + L.G, 1 + L.B, 1 + 2 * L.A)
                                      : (Level.bCaveMode ? FLinearColor::White : Level.ExposeColor));
        Backdrop.Material = Material;
        // Only made here, at unit scale and with X and Z at 0; this method gives it no size or
        // place of its own beyond its depth.
        Backdrop.Plane = AddPart(Plane, FVector(0, -BackgroundDepth, 0), FRotator(0, 0, 90),
                                 FVector::OneVector, Material, false);
        SideViewOnly(Backdrop.Plane.Get());
    }
    // A plain white texture tinted in the first backdrop's colour covers a huge sphere around the
    // map, so there is colour wherever no picture reaches. A level without backdrops gets a dark
    // brown.
    BackdropMaterial = MakeLayerMaterial(WhiteSquarePath);
    if (BackdropMaterial)
    {
        BackdropMaterial->SetVectorParameterValue("TexSize", FLinearColor(1e7f, 1e7f, 0, 0));
        BackdropMaterial->SetVectorParameterValue("Tint", Level.Backdrops.empty()
                                                              ? FLinearColor(0.05f, 0.03f, 0.02f, 1)
                                                              : Level.Backdrops.front().Color);
        SideViewOnly(
            AddPart(LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::SpherePath),
                    FVector(DreamOrigin.X + 2.0 * Level.TilePixels * Level.MapWidth, 0, DreamOrigin.Z / 2),
                    FRotator::ZeroRotator, FVector(4000), BackdropMaterial.Get(), false));
    }
}

void AVordelDreamScene::AddSunLight()
{
    UWorld* World = GetWorld();
    ADirectionalLight* Sun =
        World ? World->SpawnActor<ADirectionalLight>(FVector(0, 2000, 6000), FRotator(-55, -70, 0)) : nullptr;
    UDirectionalLightComponent* Light = Sun ? Sun->GetComponent() : nullptr;
    if (!Light)
    {
        return;
    }
    Light->SetMobility(EComponentMobility::Movable);
    Light->SetIntensity(2.5f);
    Light->SetLightColor(FLinearColor::FromSRGBColor(FColor(255, 237, 209, 255)));
    Light->SetCastShadows(false);
}

// Turns each level row into a spawned actor. The place comes from whichever coordinates the row
// has, and all its fields go along as text for the factory. Rows that are not objects are passed
// over and not counted.
void AVordelDreamScene::SpawnObjects()
{
    for (const FJsonValue& Object : Level.ObjectValues)
    {
        if (!Object.IsObject())
        {
            continue;
        }
        FVordelDreamObjectSpec Row;
        Row.Type = FName(Object.GetString("type"));
        double X = Object.GetNumber("x", 0.0);
        double Y = Object.GetNumber("y", 0.0);
        // An object with a span stands in its middle: x0 100 and x1 180 give 140. This wins over a
        // plain x, and one end alone is ignored.
        if (Object.Find("x0") && Object.Find("x1"))
        {
            X = (Object.GetNumber("x0", 0.0) + Object.GetNumber("x1", 0.0)) / 2;
        }
        if (Object.Find("y1") && !Object.Find("y"))
        {
            Y = Object.GetNumber("y1", 0.0);
        }
        // A trigger replaces any x found so far, and ceilY counts only together with it. The fall
        // rock therefore arrives with its trigger and ceiling as its own place.
        if (Object.Find("triggerX"))
        {
            X = Object.GetNumber("triggerX", 0.0);
            if (Object.Find("ceilY"))
            {
                Y = Object.GetNumber("ceilY", 0.0);
            }
        }
        if (Object.Find("w") || Object.Find("h"))
        {
            Row.Size = FVector2D(4 * Object.GetNumber("w", 0.0), 4 * Object.GetNumber("h", 0.0));
        }
        for (const auto& [Key, Value] : Object.AsObject())
        {
            // Factories look their own fields up by name here, such as the shells' n or the
            // boulder's w and h.
            Row.SetParam(Key, JsonValueToString(Value));
        }
        Row.Location = CellToWorld(X, Y, 0);
        // Flask rows are not handed to the registry and count among the skipped ones.
        AActor* Spawned = Row.Type == FName("flask") ? nullptr : VordelDreamActorRegistry::Spawn(this, Row);
        if (Spawned)
        {
            ++SpawnedCount;
            SpawnedActors.emplace_back(Spawned);
        }
        else
        {
            ++SkippedCount;
            if (Row.Type == FName("mirror") && GetWorld())
            {
                if (auto* Stub = GetWorld()->SpawnActor<AVordelDreamMirrorStub>(
                        Row.Location + FVector(0, 0, 128), FRotator::ZeroRotator))
                {
                    // The pane reports its hits through this link and ignores them until it is
                    // set.
                    Stub->Scene = this;
                    SpawnedActors.emplace_back(Stub);
                }
                // The mirror room brings the loops, bits and jungle rooms; in its absence the stub does,
                // once.
                SpawnRoomOnce<AVordelDreamLoops>(GetWorld());
                SpawnRoomOnce<AVordelDreamBits>(GetWorld());
                SpawnRoomOnce<AVordelDreamJungle>(GetWorld());
            }
        }
        UE_LOG(LogVordel, Log, "Dream: object %s at (%.0f, %.0f) px %s", *Row.Type, X, Y,
               Spawned ? "spawned" : "skipped (no spawner)");
    }
}

void AVordelDreamScene::BuildVignette()
{
    APostProcessVolume* Volume = VordelPropKit::SpawnPostProcessVolume(GetWorld(), 0.f);
    if (!Volume)
    {
        return;
    }
    FPostProcessSettings& S = Volume->Settings;
    // Bloom is forced to 0 for the dream, even when the vignette material below is missing.
    S.bOverride_BloomIntensity = true;
    S.BloomIntensity = 0.f;
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, VignetteMaterialPath);
    if (!Base)
    {
        return;
    }
    VignetteMaterial = UMaterialInstanceDynamic::Create(Base, this);
    if (UTexture2D* Texture = LoadPixelTexture(Level.VignetteImage))
    {
        VignetteMaterial->SetTextureParameterValue("Tex", Texture);
        VignetteMaterial->SetVectorParameterValue(
            "ImageSize", FLinearColor(Texture->GetSizeX(), Texture->GetSizeY(), 0, 0));
    }
    // The vignette starts invisible; the material is kept so that Vis can be changed later.
    VignetteMaterial->SetScalarParameterValue("Vis", 0.f);
    S.AddBlendable(VignetteMaterial.Get(), 1.f);
}

// The mirror room's two events: a shattered mirror ends the scene whatever the count, and a hit
// only adds to it.
void AVordelDreamScene::OnDreamEvent(FName Event, UObject* Source)
{
    if (Event == FName("mirror_shattered"))
    {
        LeaveDream();
    }
    else if (Event == FName("mirror_hit"))
    {
        ++MirrorHits;
    }
}

// The stub's way to count hits, which here also decides when to leave. A strike within 0.2 s of
// the last counted one is dropped, and dropped strikes do not renew the wait: of strikes at 10.00,
// 10.15 and 10.25 s, the first and third count.
void AVordelDreamScene::OnMirrorStruck()
{
    const UWorld* World = GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    if (bLeaving || Now - LastMirrorHitTime < 0.2)
    {
        return;
    }
    ++MirrorHits;
    LastMirrorHitTime = Now;
    UE_LOG(LogVordel, Log, "Dream: the mirror is struck (%d of %d)", MirrorHits, MirrorHitsToLeave);
    if (MirrorHits >= MirrorHitsToLeave)
    {
        LeaveDream();
    }
}

void AVordelDreamScene::LeaveDream()
{
    if (bLeaving)
    {
        return;
    }
    // Both mirror paths end here, and the flag is set before the travel starts so that it is asked
    // for only once.
    bLeaving = true;
    UE_LOG(LogVordel, Log, "Dream: the mirror breaks; leaving for %s", *NextScene);
    VordelTutorialTravel::TravelToScene(this, NextScene);
}

FName AVordelDreamScene::GetCurrentCheckpointName() const
{
    // An index outside the list, such as a negative one before any checkpoint, gives no name.
    return CurrentCheckpoint >= 0 && CurrentCheckpoint < Num(Level.Checkpoints)
               ? Level.Checkpoints[static_cast<size_t>(CurrentCheckpoint)].Id
               : NAME_None;
}

int32 AVordelDreamScene::CountSaidSigns() const
{
    return static_cast<int32>(std::count_if(Level.Signs.begin(), Level.Signs.end(),
                                            [](const FVordelDreamSign& S) { return S.bSaid; }));
}

// ---------------------------------------------------------------------------------------------------
// The mirror stub

AVordelDreamMirrorStub::AVordelDreamMirrorStub()
{
    Pane = CreateDefaultSubobject<UStaticMeshComponent>("Pane");
    SetRootComponent(Pane.Get());
    Pane->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath));
    Pane->SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath));
    // 48 x 30 x 256 cm; SpawnObjects and the foot calculation below rely on 128 as half of that
    // height.
    Pane->SetRelativeScale3D(FVector(0.48, 0.3, 2.56));
    Pane->SetCollisionProfileName("BlockAllDynamic");
    Pane->SetCastShadow(false);
}

void AVordelDreamMirrorStub::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    AVordelDreamScene* Owner = Scene.Get();
    if (!Owner)
    {
        return;
    }
    // OnMirrorStruck returns nothing, so the count before and after shows whether the hit was
    // accepted or came too soon.
    const int32 HitsBefore = Owner->GetMirrorHits();
    Owner->OnMirrorStruck();
    // A counted hit throws glass away from the hitter, from just above the pane's foot on its side.
    TActorIterator<AVordelDreamBits> Bits(GetWorld());
    if (Bits && Hitter && Owner->GetMirrorHits() > HitsBefore)
    {
        const FVector Origin = AVordelDreamScene::GetOrigin();
        const int32 Side = Hitter->GetActorLocation().X < GetActorLocation().X ? -1 : 1;
        // CellToWorld in reverse, taken at the pane's foot. With the origin at Z 3200 and the
        // pane's centre at 1128, the foot is at 1000, which is (3200 - 1128 + 128) / 4 = 550
        // pixels down.
        const FVector2D Foot((GetActorLocation().X - Origin.X) / 4.0,
                             (Origin.Z - GetActorLocation().Z + 128.0) / 4.0);
        // Picture Y grows downward, so subtracting 22 starts the shards 22 pixels, or 88 cm, above
        // the foot.
        Bits->BurstShards(5, FVector2D(Foot.X + 9.0 * Side, Foot.Y - 22.0), Side);
    }
}
