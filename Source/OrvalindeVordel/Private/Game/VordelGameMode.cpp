/*
 * Decides what a world contains before play begins: a scene built by a matching
 * AVordelSceneBuilder class, or the gray-box test room. InitGame chooses from the travel options
 * first and the config second, then falls back to the room. Either way of building leaves its
 * player start in GrayboxStart, which ChoosePlayerStart_Implementation prefers over the map's own.
 */
#include "Game/VordelGameMode.h"

#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Config.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Game/VordelHUD.h"
#include "Kit/VordelBasicShapes.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"
#include "VordelCheckRegistry.h"

IMPLEMENT_CLASS(AVordelGameMode)

namespace
{
const char* const GameModeConfigSection = "/Script/OrvalindeVordel.VordelGameMode";

// Looked up once per run and shared by every game mode after.
UStaticMesh* GrayboxCube()
{
    static UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath);
    return Mesh;
}

UMaterialInterface* GrayboxMaterial()
{
    static UMaterialInterface* Material =
        LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath);
    return Material;
}
} // namespace

AVordelGameMode::AVordelGameMode()
{
    DefaultPawnClass = AVordelPlayerCharacter::StaticClass();
    HUDClass = AVordelHUD::StaticClass();
    CubeMesh = GrayboxCube();
    ShapeMaterial = GrayboxMaterial();
    // Runs after the class defaults are in place, so the config's values replace them.
    if (GConfig)
    {
        GConfig->GetString(GameModeConfigSection, "DefaultScene", DefaultScene, GGameIni);
        GConfig->GetBool(GameModeConfigSection, "bBuildGrayboxRoom", bBuildGrayboxRoom, GGameIni);
    }
}

void AVordelGameMode::InitGame(const std::string& MapName, const std::string& Options,
                               std::string& ErrorMessage)
{
    Super::InitGame(MapName, Options, ErrorMessage);
    std::string Scene = UGameplayStatics::ParseOption(Options, "Scene");
    // The config's scene counts only when the options name neither a scene nor the gray box.
    // "?Scene=Boss" therefore overrides DefaultScene, and "?Graybox" skips it. The flag also picks
    // the log level below: an error for a bad config, a warning for a bad option.
    const bool bConfigured = Scene.empty() && !UGameplayStatics::HasOption(Options, "Graybox");
    if (bConfigured)
    {
        Scene = DefaultScene;
        if (Scene.empty())
        {
            UE_LOG(LogVordel, Error, "Config: %s names no DefaultScene in [%s]; using the gray-box room",
                   (FPaths::ProjectConfigDir() + GGameIni).c_str(), GameModeConfigSection);
        }
    }
    if (!Scene.empty() && !Str::EqualsIgnoreCase(Scene, "Graybox"))
    {
        if (FindSceneBuilder(Scene))
        {
            return;
        }
        if (bConfigured)
        {
            UE_LOG(LogVordel, Error, "Config: DefaultScene=%s in %s has no builder; using the gray-box room",
                   Str::Excerpt(Scene).c_str(), (FPaths::ProjectConfigDir() + GGameIni).c_str());
        }
        else
        {
            UE_LOG(LogVordel, Warning, "Scene '%s' has no builder; using the gray-box room",
                   Str::Excerpt(Scene).c_str());
        }
    }
    if (!bBuildGrayboxRoom)
    {
        return;
    }
    // A map with a player start of its own is left as it is, unless its name or the options ask
    // for the gray box.
    TActorIterator<APlayerStart> AnyStart(GetWorld());
    if (Str::ContainsIgnoreCase(MapName, "Graybox") || UGameplayStatics::HasOption(Options, "Graybox") ||
        !AnyStart)
    {
        BuildGrayboxRoom();
    }
}

// Does more than find: on a match it spawns the builder, builds the scene and sets up the player's
// start. Scene names are read from the class default objects, so nothing is spawned to compare
// them. The first match wins, ignoring case. False means that no scene was built, and InitGame
// goes on to the fallback.
bool AVordelGameMode::FindSceneBuilder(const std::string& SceneName)
{
    UClass* Found = nullptr;
    for (UClass* Class : UClass::AllClasses())
    {
        if (!Class->IsChildOf(AVordelSceneBuilder::StaticClass()) || Class->IsAbstract())
        {
            continue;
        }
        AVordelSceneBuilder* Default = CastChecked<AVordelSceneBuilder>(Class->GetDefaultObject());
        if (Str::EqualsIgnoreCase(Default->GetSceneName().ToString(), SceneName))
        {
            Found = Class;
            break;
        }
    }
    if (!Found)
    {
        return false;
    }
    AActor* Spawned = GetWorld()->SpawnActor(Found, FTransform::Identity);
    if (!Spawned)
    {
        return false;
    }
    // Stored before BuildScene is called through it, and kept afterwards: UVordelAudioDirector
    // reads the scene's name from here to choose the music.
    ActiveScene = CastChecked<AVordelSceneBuilder>(Spawned);
    UE_LOG(LogVordel, Log, "Building scene '%s' with %s", SceneName.c_str(), Found->GetName().c_str());
    const FTransform Start = ActiveScene->BuildScene();
    PlayerStartLocation = Start.GetLocation();
    GrayboxStart = GetWorld()->SpawnActor<APlayerStart>(PlayerStartLocation, Start.Rotator());
    if (!ActiveScene->WantsPlayer())
    {
        // Without a default pawn class, the framework spawns no pawn for the player.
        DefaultPawnClass = nullptr;
    }
    return true;
}

void AVordelGameMode::AddGrayboxBox(const FVector& Location, const FVector& Size, const FLinearColor& Color)
{
    auto* Box = GetWorld()->SpawnActor<AStaticMeshActor>(Location);
    UStaticMeshComponent* Mesh = Box->GetStaticMeshComponent();
    Mesh->SetMobility(EComponentMobility::Movable);
    Mesh->SetStaticMesh(CubeMesh.Get());
    Mesh->SetMaterial(0, ShapeMaterial.Get());
    Mesh->SetCollisionProfileName("BlockAll");
    // The cube mesh is 100 units wide, so a size of 9000 becomes a scale of 90. Location is the
    // box's centre.
    Box->SetActorScale3D(Size / 100.0);
    if (UMaterialInstanceDynamic* Material = Mesh->CreateDynamicMaterialInstance(0, ShapeMaterial.Get()))
    {
        Material->SetVectorParameterValue("Color", Color);
    }
}

void AVordelGameMode::BuildGrayboxRoom()
{
    UE_LOG(LogVordel, Log, "Building gray-box test room");
    UWorld* World = GetWorld();
    const FLinearColor Wall(0.14f, 0.13f, 0.2f, 1.f);
    const FLinearColor Step(0.45f, 0.35f, 0.6f, 1.f);
    // Centred at -50 and 100 thick, so the floor's top lies at height 0, where the walls begin.
    AddGrayboxBox(FVector(0, -500, -50), FVector(9000, 5000, 100), FLinearColor(0.22f, 0.22f, 0.26f, 1.f));
    AddGrayboxBox(FVector(0, -3000, 700), FVector(9000, 100, 1400), Wall);
    AddGrayboxBox(FVector(-4500, -500, 700), FVector(100, 5000, 1400), Wall);
    AddGrayboxBox(FVector(4500, -500, 700), FVector(100, 5000, 1400), Wall);
    // The two steps have their tops at 80 + 20 = 100 and 180 + 20 = 200, each 100 above the last.
    AddGrayboxBox(FVector(-1900, 0, 80), FVector(350, 400, 40), Step);
    AddGrayboxBox(FVector(-1450, 0, 180), FVector(350, 400, 40), Step);
    AddGrayboxBox(FVector(500, 0, 300), FVector(120, 700, 600), FLinearColor(0.5f, 0.2f, 0.2f, 1.f));

    Seam =
        CastChecked<ACutSeam>(World->SpawnActor(ACutSeam::StaticClass(), FTransform(FVector(100, 0, 130))));

    ParryDummy = World->SpawnActor<AVordelBoss>(FVector(-900, 0, 105), FRotator(0, 180, 0));
    ParryDummy->SetActorScale3D(FVector(0.7, 0.7, 0.78));
    // Harmless also changes its sound: UVordelAudioDirector gives it the dummy hit cue, no hurt
    // cue and no say in the phase music.
    ParryDummy->bHarmless = true;
    ParryDummy->AttackIDs = {"vordel_axe_overhead"};

    Boss = World->SpawnActor<AVordelBoss>(FVector(2200, 0, 150), FRotator(0, 180, 0));
    // Uses PlayerStartLocation as it stands, whereas FindSceneBuilder first overwrites it with the
    // scene's own start.
    GrayboxStart = World->SpawnActor<APlayerStart>(PlayerStartLocation);

    auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 2000), FRotator(-45, -110, 0));
    UDirectionalLightComponent* SunLight = Sun->GetComponent();
    SunLight->SetMobility(EComponentMobility::Movable);
    SunLight->SetIntensity(5.f);
    SunLight->SetAtmosphereSunLight(true);
    CastChecked<ASkyAtmosphere>(World->SpawnActor(ASkyAtmosphere::StaticClass(), FTransform::Identity));
    auto* Sky = World->SpawnActor<ASkyLight>();
    USkyLightComponent* SkyLight = Sky->GetLightComponent();
    SkyLight->SetMobility(EComponentMobility::Movable);
    SkyLight->bRealTimeCapture = true;
    SkyLight->MarkRenderStateDirty();
}

// Keeps the player from starting at another start that the map contains.
AActor* AVordelGameMode::ChoosePlayerStart_Implementation(AController* Player)
{
    if (AActor* Start = GrayboxStart.Get())
    {
        return Start;
    }
    return Super::ChoosePlayerStart_Implementation(Player);
}

void AVordelGameMode::StartPlay()
{
    Super::StartPlay();
    const std::string& CommandLine = FCommandLine::Get();
    if (!FParse::Param(CommandLine, "VordelDebug"))
    {
        // This is a global switch that nothing here turns back on, so it outlasts this game mode.
        GAreScreenMessagesEnabled = false;
    }
    VordelCheckRegistry::SpawnChecks(*GetWorld(), EVordelCheckStart::GameStart);
}
