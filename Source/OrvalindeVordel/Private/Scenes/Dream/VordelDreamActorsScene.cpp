/*
 * Builds a lit floor and back wall, then places a fixed table of actor kinds along them.
 * BuildScene sets the dream's shared origin first, and after the set and lights it turns each
 * table row into a parameter map for SpawnActorAt. That function converts the pixel position to
 * world space and leaves the making of the actor to the registry, so a kind appears here only if a
 * factory has been added under its name.
 */
#include "Scenes/Dream/VordelDreamActorsScene.h"

#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelPropKit.h"
#include "Object/ClassRegistration.h"
#include "Scenes/Dream/VordelDreamActorRegistry.h"
#include "Scenes/Dream/VordelDreamScene.h"

IMPLEMENT_CLASS(AVordelDreamActorsScene)

namespace
{
struct FGalleryRow
{
    const char* Type;
    float X, Y;
    std::vector<std::pair<std::string, std::string>> Params;
};

void AddSlab(UWorld* World, const FVector& Location, const FVector& Size, const FLinearColor& Color,
             const char* Surface, const FLinearColor& Tint)
{
    AVordelPropActor* Slab = VordelPropKit::SpawnPropBox(World, Location, Size, Color, NAME_None, 0.f);
    if (!Slab || Slab->Parts.empty() || !Slab->Parts.front())
    {
        return;
    }
    // Without a surface material the slab keeps its plain Color.
    if (UMaterialInstanceDynamic* Material =
            VordelPropKit::MakeSurfaceMaterial(Slab, Surface, 400.f, Tint, 0.9f, 0.f))
    {
        Slab->Parts.front()->SetMaterial(0, Material);
    }
}

void AddLight(UWorld* World, const FVector& Location, const FRotator& Rotation, float Intensity,
              bool bShadows)
{
    ADirectionalLight* Light = World->SpawnActor<ADirectionalLight>(Location, Rotation);
    if (UDirectionalLightComponent* Component = Light ? Light->GetComponent() : nullptr)
    {
        Component->SetMobility(EComponentMobility::Movable);
        Component->SetIntensity(Intensity);
        Component->SetCastShadows(bShadows);
    }
}
} // namespace

FName AVordelDreamActorsScene::GetSceneName() const
{
    return "DreamActors";
}

AActor* AVordelDreamActorsScene::SpawnActorAt(const UObject* WorldContext, FName Type, float PixelX,
                                              float PixelY,
                                              const OrderedMap<std::string, std::string>& Params)
{
    // Size stays zero on this path, so a kind's extent has to travel in Params, as the boulder's w
    // and h do.
    FVordelDreamObjectSpec Row;
    Row.Type = Type;
    Row.Location = AVordelDreamScene::CellToWorld(PixelX, PixelY, 0);
    Row.Params = Params;
    return VordelDreamActorRegistry::Spawn(WorldContext, Row);
}

FTransform AVordelDreamActorsScene::BuildScene()
{
    const FTransform Start(FRotator::ZeroRotator, FVector(0, 0, 92));
    UWorld* World = GetWorld();
    if (!World)
    {
        return Start;
    }
    // At the 4 units a pixel that the dream bits use, this puts pixel (992, 480) at the world's
    // zero point: 992 * 4 = 3968 and 480 * 4 = 1920. On that scale a row with Y 480 stands at
    // height 0, and the first crab, at X 1120, is 512 units along.
    AVordelDreamScene::SetOrigin(FVector(-3968, 0, 1920));
    AddSlab(World, FVector(5000, 0, -100), FVector(18000, 1200, 200), FLinearColor(0.78f, 0.66f, 0.48f, 1),
            "shell_floor_01/shell_floor_01_diff_2k", FLinearColor(1.2f, 1.1f, 1.f, 1));
    AddSlab(World, FVector(5000, -700, 600), FVector(18000, 100, 1400), FLinearColor(0.32f, 0.27f, 0.3f, 1),
            "seaworn_stone_tiles/seaworn_stone_tiles_diff_2k", FLinearColor(0.7f, 0.65f, 0.75f, 1));
    AddLight(World, FVector(0, 1000, 1500), FRotator(-35, -60, 0), 6.f, true);
    AddLight(World, FVector(0, 1000, 800), FRotator(-10, -100, 0), 2.f, false);
    VordelPropKit::SpawnPostProcessVolume(World, 0.f);
    // Numbers are written as text because Params holds only strings. The fallrock row stays at
    // pixel (0, 0) and carries triggerX and ceilY as parameters instead.
    const FGalleryRow Rows[] = {
        {"crab", 1120, 480, {{"minX", "1056"}, {"maxX", "1200"}, {"sheet", "crab"}, {"id", "crab_attack"}}},
        {"spiked", 1344, 480, {{"minX", "1280"}, {"maxX", "1392"}, {"id", "crab_pogo"}}},
        {"crab",
         1664,
         480,
         {{"minX", "1568"},
          {"maxX", "1776"},
          {"sheet", "crab_guard"},
          {"guard", "true"},
          {"hp", "3"},
          {"id", "crab_parry"}}},
        {"charger", 2016, 480, {{"minX", "1808"}, {"maxX", "2040"}, {"id", "crab_dash"}}},
        {"campfire", 640, 480, {}},
        {"shells", 800, 480, {{"n", "3"}}},
        {"boulder", 2162, 480, {{"w", "44"}, {"h", "48"}}},
        {"leafcrab",
         2432,
         480,
         {{"blockX0", "2368"}, {"blockX1", "2528"}, {"blockY0", "384"}, {"wakeDist", "150"}}},
        {"fallrock", 0, 0, {{"triggerX", "2656"}, {"ceilY", "388"}}},
        {"flask", 2760, 480, {}},
    };
    for (const FGalleryRow& Row : Rows)
    {
        OrderedMap<std::string, std::string> Params;
        for (const auto& [Key, Value] : Row.Params)
        {
            Params.Add(Key, Value);
        }
        // The result is dropped: a kind that gives null leaves its stretch empty and the loop goes
        // on.
        SpawnActorAt(this, Row.Type, Row.X, Row.Y, Params);
    }
    return Start;
}
