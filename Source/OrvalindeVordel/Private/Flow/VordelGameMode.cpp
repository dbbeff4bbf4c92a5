/*
 * Decides what a new world holds and draws a plain text-and-bar HUD over it. InitGame takes a
 * scene name from the travel options or the config, has the matching builder build it, or falls
 * back to a test room of boxes; both paths leave their player start in GrayboxStart, which
 * ChoosePlayerStart then prefers. The HUD keeps no copy of the game's state and reads the player
 * and the bosses afresh on each draw. TravelToScene closes the loop: it asks the flow subsystem
 * for a scene change, or reopens the map with the Scene option that InitGame reads.
 */
#include "Flow/VordelGameMode.h"

#include "Boss/VordelBoss.h"
#include "Checks/VordelAutoTest.h"
#include "Core/Algo.h"
#include "Core/CommandLine.h"
#include "Core/Config.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Input/EnhancedInput.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"
#include "Reality/VordelDreamShift.h"

IMPLEMENT_CLASS(AVordelGameMode)
IMPLEMENT_CLASS(AVordelHUD)
IMPLEMENT_ABSTRACT_CLASS(AVordelUIMenuScene)
IMPLEMENT_CLASS(AVordelUITitleScene)
IMPLEMENT_CLASS(AVordelUISaveSlotsScene)
IMPLEMENT_CLASS(AVordelUIIntroScene)
IMPLEMENT_CLASS(AVordelUIEndingScene)

namespace
{
const char* const GameModeConfigSection = "/Script/OrvalindeVordel.VordelGameMode";

// Looked up once per run and shared by every game mode after.
UStaticMesh* GrayboxCube()
{
    // The initializer runs only on the first call, so a failed load is remembered too: later calls
    // return the same null and do not try again.
    static UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube");
    return Mesh;
}

UMaterialInterface* GrayboxMaterial()
{
    static UMaterialInterface* Material =
        LoadObject<UMaterialInterface>(nullptr, "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial");
    return Material;
}
} // namespace

AVordelGameMode::AVordelGameMode()
{
    DefaultPawnClass = AVordelPlayerCharacter::StaticClass();
    HUDClass = AVordelHUD::StaticClass();
    CubeMesh = GrayboxCube();
    ShapeMaterial = GrayboxMaterial();
    // Without a config the two members keep the values they were declared with.
    if (GConfig)
    {
        GConfig->GetString(GameModeConfigSection, "DefaultScene", DefaultScene, GGameIni);
        GConfig->GetBool(GameModeConfigSection, "bBuildGrayboxRoom", bBuildGrayboxRoom, GGameIni);
    }
}

// Both the builder and the room are made here, ahead of any pawn, because they settle
// DefaultPawnClass and the start that the spawn depends on.
void AVordelGameMode::InitGame(const std::string& MapName, const std::string& Options,
                               std::string& ErrorMessage)
{
    Super::InitGame(MapName, Options, ErrorMessage);
    std::string Scene = UGameplayStatics::ParseOption(Options, "Scene");
    // An explicit Scene wins, then DefaultScene. The Graybox option holds DefaultScene back, and
    // Scene=Graybox skips the builder search, so the room can be asked for either way.
    if (Scene.empty() && !UGameplayStatics::HasOption(Options, "Graybox"))
    {
        Scene = DefaultScene;
    }
    if (!Scene.empty() && !Str::EqualsIgnoreCase(Scene, "Graybox"))
    {
        // The call does more than search: on true the scene already stands in the world, so
        // returning here keeps the gray-box room from being built on top of it.
        if (FindSceneBuilder(Scene))
        {
            return;
        }
        UE_LOG(LogVordel, Warning, "Scene '%s' has no builder; using the gray-box room", Scene.c_str());
    }
    if (!bBuildGrayboxRoom)
    {
        return;
    }
    // The iterator tests false when the level holds no player start. Such a level gets the room,
    // so the player has a floor and a place to appear; a level with its own start is left as it is
    // unless the map name or the options ask for the room.
    TActorIterator<APlayerStart> AnyStart(GetWorld());
    if (Str::ContainsIgnoreCase(MapName, "Graybox") || UGameplayStatics::HasOption(Options, "Graybox") ||
        !AnyStart)
    {
        BuildGrayboxRoom();
    }
}

// Spawns and runs the first concrete builder class whose scene name matches, ignoring case. False
// means no class matched or the spawn failed; in both cases ActiveScene, the start and the pawn
// class are untouched, so InitGame can still fall back to the room.
bool AVordelGameMode::FindSceneBuilder(const std::string& SceneName)
{
    UClass* Found = nullptr;
    for (UClass* Class : UClass::AllClasses())
    {
        if (!Class->IsChildOf(AVordelSceneBuilder::StaticClass()) || Class->IsAbstract())
        {
            continue;
        }
        // The name is asked of the class default object, so no actor is spawned just to compare.
        // GetSceneName therefore has to answer without a world or any state set up at run time.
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
    ActiveScene = CastChecked<AVordelSceneBuilder>(Spawned);
    UE_LOG(LogVordel, Log, "Building scene '%s' with %s", SceneName.c_str(), Found->GetName().c_str());
    const FTransform Start = ActiveScene->BuildScene();
    PlayerStartLocation = Start.GetLocation();
    // Only location and rotation are taken from the returned transform; the rotation sets which
    // way the player first faces.
    GrayboxStart = GetWorld()->SpawnActor<APlayerStart>(PlayerStartLocation, Start.Rotator());
    if (!ActiveScene->WantsPlayer())
    {
        // With no default pawn class the game mode spawns no pawn, and DrawHUD then stops at its
        // missing-player check.
        DefaultPawnClass = nullptr;
    }
    return true;
}

// Location is the centre of the box and Size its full extent in centimetres, not half of it.
void AVordelGameMode::AddGrayboxBox(const FVector& Location, const FVector& Size, const FLinearColor& Color)
{
    auto* Box = GetWorld()->SpawnActor<AStaticMeshActor>(Location);
    UStaticMeshComponent* Mesh = Box->GetStaticMeshComponent();
    // Mobility comes first, since a component with static mobility refuses a new mesh once the
    // world is running.
    Mesh->SetMobility(EComponentMobility::Movable);
    Mesh->SetStaticMesh(CubeMesh.Get());
    Mesh->SetMaterial(0, ShapeMaterial.Get());
    Mesh->SetCollisionProfileName("BlockAll");
    // The engine cube is 100 units on a side, so the floor's size of 9000 x 5000 x 100 becomes a
    // scale of 90 x 50 x 1.
    Box->SetActorScale3D(Size / 100.0);
    // Each box gets its own material instance; setting the colour on the shared material would
    // tint them all alike.
    if (UMaterialInstanceDynamic* Material = Mesh->CreateDynamicMaterialInstance(0, ShapeMaterial.Get()))
    {
        Material->SetVectorParameterValue("Color", Color);
    }
}

// The floor's centre is at Z -50 and it is 100 thick, so its top lies at Z 0 and other heights
// count from there. The steps top out at 100 and 200 with a gap of 100 between them in X. Walls
// close both ends in X and the side at Y -3000; the side at Y 2000 stays open.
void AVordelGameMode::BuildGrayboxRoom()
{
    UE_LOG(LogVordel, Log, "Building gray-box test room");
    UWorld* World = GetWorld();
    const FLinearColor Wall(0.14f, 0.13f, 0.2f, 1.f);
    const FLinearColor Step(0.45f, 0.35f, 0.6f, 1.f);
    AddGrayboxBox(FVector(0, -500, -50), FVector(9000, 5000, 100), FLinearColor(0.22f, 0.22f, 0.26f, 1.f));
    AddGrayboxBox(FVector(0, -3000, 700), FVector(9000, 100, 1400), Wall);
    AddGrayboxBox(FVector(-4500, -500, 700), FVector(100, 5000, 1400), Wall);
    AddGrayboxBox(FVector(4500, -500, 700), FVector(100, 5000, 1400), Wall);
    AddGrayboxBox(FVector(-1900, 0, 80), FVector(350, 400, 40), Step);
    AddGrayboxBox(FVector(-1450, 0, 180), FVector(350, 400, 40), Step);
    AddGrayboxBox(FVector(500, 0, 300), FVector(120, 700, 600), FLinearColor(0.5f, 0.2f, 0.2f, 1.f));

    // The seam stands at X 100, ahead of the red block that fills X 440 to 560 up to a height of
    // 600; the boss waits on the far side.
    Seam =
        CastChecked<ACutSeam>(World->SpawnActor(ACutSeam::StaticClass(), FTransform(FVector(100, 0, 130))));

    // The dummy is an ordinary boss actor made smaller, marked harmless and cut down to a single
    // attack. The HUD tells the two apart by bHarmless alone.
    ParryDummy = World->SpawnActor<AVordelBoss>(FVector(-900, 0, 105), FRotator(0, 180, 0));
    ParryDummy->SetActorScale3D(FVector(0.7, 0.7, 0.78));
    ParryDummy->bHarmless = true;
    ParryDummy->AttackIDs = {"vordel_axe_overhead"};

    Boss = World->SpawnActor<AVordelBoss>(FVector(2200, 0, 150), FRotator(0, 180, 0));
    // PlayerStartLocation still has its declared value here, because FindSceneBuilder changes it
    // only on the path that returns true.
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
    // bRealTimeCapture is set as a plain field, so the render state must be marked dirty for the
    // renderer to pick it up.
    SkyLight->MarkRenderStateDirty();
}

AActor* AVordelGameMode::ChoosePlayerStart_Implementation(AController* Player)
{
    if (AActor* Start = GrayboxStart.Get())
    {
        return Start;
    }
    // Reached when neither a builder nor the room placed a start, so the level's own starts are
    // used.
    return Super::ChoosePlayerStart_Implementation(Player);
}

void AVordelGameMode::StartPlay()
{
    Super::StartPlay();
    const std::string& CommandLine = FCommandLine::Get();
    if (!FParse::Param(CommandLine, "VordelDebug"))
    {
        // This flag is global to the engine, not to this world, and nothing here turns it back on.
        GAreScreenMessagesEnabled = false;
    }
    if (FParse::Param(CommandLine, "VordelAutoTest"))
    {
        CastChecked<AVordelAutoTest>(
            GetWorld()->SpawnActor(AVordelAutoTest::StaticClass(), FTransform::Identity));
    }
}

FName AVordelUITitleScene::GetSceneName() const
{
    return VordelScenes::Title;
}

FName AVordelUISaveSlotsScene::GetSceneName() const
{
    return VordelScenes::SaveSlots;
}

FName AVordelUIIntroScene::GetSceneName() const
{
    return VordelScenes::Intro;
}

FName AVordelUIEndingScene::GetSceneName() const
{
    return VordelScenes::Ending;
}

// Builds the line from the player's current mapping context, so it follows rebound keys. Actions
// without a key are left out, and the seam hint is always present because striking the seam needs
// no key.
std::string AVordelHUD::DescribeControls(const AVordelPlayerCharacter& Player)
{
    const UInputMappingContext* Context = Player.MappingContext.Get();
    if (!Context)
    {
        return "Cut: strike the seam";
    }
    auto KeysOf = [Context](const UInputAction* Action)
    {
        std::vector<FKey> Keys;
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            // The test on Action matters: a missing action would otherwise equal any mapping whose
            // own action is null and collect its keys.
            if (Mapping.Action.Get() == Action && Action)
            {
                // One action can map the same key more than once; it is listed a single time.
                AddUnique(Keys, Mapping.Key);
            }
        }
        return EnhancedInput::DescribeKeys(Keys, "/");
    };
    std::string Line;
    const std::pair<const char*, const UInputAction*> Rows[] = {
        {"Move", Player.MoveAction.Get()},   {"Jump", Player.JumpAction.Get()},
        {"Dash", Player.DashAction.Get()},   {"Attack", Player.AttackAction.Get()},
        {"Parry", Player.ParryAction.Get()}, {"View", Player.ViewAction.Get()},
        {"Super", Player.SuperAction.Get()},
    };
    for (const auto& [Label, Action] : Rows)
    {
        const std::string Keys = KeysOf(Action);
        if (!Keys.empty())
        {
            Line += Str::Printf("%s %s   ", Label, Keys.c_str());
        }
    }
    const std::string CutKeys = Player.bCutKeyEnabled ? KeysOf(Player.CutAction.Get()) : std::string();
    Line +=
        CutKeys.empty() ? "Cut: strike the seam" : Str::Printf("Cut %s or strike the seam", CutKeys.c_str());
    return Line;
}

void AVordelHUD::DrawHUD()
{
    Super::DrawHUD();
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwningPawn());
    if (!Player || !Canvas)
    {
        return;
    }
    const float W = Canvas->SizeX;
    const float H = Canvas->SizeY;
    const FLinearColor White = FLinearColor::White;

    if (const UGhostHealthComponent* Health = Player->Health.Get())
    {
        // The floor of 1 keeps the divisions below away from zero. With MaxHP 100, SecureHP 60 and
        // GhostHP 20, the red bar is 228 wide and the ghost bar starts at X 268 and runs 76 more.
        const float Max = FMath::Max(Health->MaxHP, 1.f);
        const float Secure = 380.f * Health->SecureHP / Max;
        DrawRect(FLinearColor(0, 0, 0, 0.6f), 37, 37, 386, 32);
        DrawRect(FLinearColor(0.12f, 0.02f, 0.02f, 1), 40, 40, 380, 26);
        DrawRect(FLinearColor(0.85f, 0.08f, 0.1f, 1), 40, 40, Secure, 26);
        DrawRect(FLinearColor(1, 0.65f, 0.1f, 1), 40 + Secure, 40, 380.f * Health->GhostHP / Max, 26);
        DrawText(Str::Printf("HP %.1f  ghost %.1f  lost %.1f", Health->SecureHP, Health->GhostHP,
                             Health->LastingLoss),
                 White, 40, 72, 1.2f);
    }
    const URealityComponent* Reality = Player->Reality.Get();
    DrawText(Str::Printf("Reality: %s%s", Player->IsIn3D() ? "3D" : "2D side view",
                         Reality && Reality->bSwitching ? "  (CUT)" : ""),
             FLinearColor(0.6f, 0.95f, 1, 1), 40, 96, 1.2f);
    DrawText(DescribeControls(*Player), FLinearColor(0.8f, 0.8f, 0.8f, 1), 40, H - 40, 1.f);

    const UCombatComponent* Combat = Player->Combat.Get();
    // The outcome word stays up for 0.9 seconds of game time, so it lasts longer on screen in slow
    // motion. Outcomes without a case of their own keep the red set below.
    if (Combat && Combat->LastOutcome != EDefenseOutcome::None &&
        GetWorld()->GetTimeSeconds() - Combat->LastOutcomeTime < 0.9)
    {
        FLinearColor Color(1, 0.2f, 0.2f, 1);
        switch (Combat->LastOutcome)
        {
        case EDefenseOutcome::Perfect:
            Color = FLinearColor(0.3f, 1, 1, 1);
            break;
        case EDefenseOutcome::Guarded:
            Color = FLinearColor(0.4f, 0.6f, 1, 1);
            break;
        case EDefenseOutcome::Evaded:
            Color = FLinearColor(0.6f, 1, 0.6f, 1);
            break;
        default:
            break;
        }
        DrawText(VordelNameOfDefenseOutcome(Combat->LastOutcome), Color, W * 0.5f - 130, H * 0.22f, 3.f);
    }
    if (Player->Health && Player->Health->bDown)
    {
        DrawText("DEAD", FLinearColor(1, 0.1f, 0.1f, 1), W * 0.5f - 60, H * 0.4f, 4.f);
    }

    // Indexed by the numeric value of the boss state, so the words must stay in the enum's order.
    // The clamp below turns a value past the end into the last word instead of reading outside the
    // array.
    static const char* const StateWords[] = {"idle", "WINDUP", "STRIKE", "recovery", "STAGGERED", "defeated"};
    float Y = 40;
    const float X = W - 340;
    // Each boss, the dummy included, gets a panel 60 lower than the last: the first at Y 40, the
    // second at Y 100.
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        const AVordelBoss* Boss = *It;
        DrawRect(FLinearColor(0, 0, 0, 0.6f), X - 3, Y - 3, 306, 20);
        DrawRect(Boss->bHarmless ? FLinearColor(0.2f, 0.7f, 0.3f, 1) : FLinearColor(0.6f, 0.2f, 0.9f, 1), X,
                 Y, 300.f * Boss->Health / FMath::Max(Boss->MaxHP, 1.f), 14);
        DrawRect(FLinearColor(1, 0.85f, 0.2f, 1), X, Y + 16, 300.f * FMath::Clamp(Boss->Posture, 0.f, 1.f),
                 4);
        DrawText(Str::Printf("%s: %s", Boss->bHarmless ? "Parry dummy" : "Vordel",
                             StateWords[FMath::Clamp(static_cast<int32>(Boss->State), 0, 5)]),
                 White, X, Y + 24, 1.1f);
        Y += 60;
    }
    if (Player->IsIn3D())
    {
        DrawRect(FLinearColor(1, 1, 1, 0.8f), W / 2 - 1, H / 2 - 7, 2, 14);
        DrawRect(FLinearColor(1, 1, 1, 0.8f), W / 2 - 7, H / 2 - 1, 14, 2);
    }
}

namespace VordelTutorialTravel
{
// Reads back the option that TravelToScene puts in the URL. No world, no option and an empty value
// all give NAME_None.
FName GetSceneOption(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World)
    {
        return NAME_None;
    }
    const char* Value = World->GetURL().GetOption("Scene=", "");
    return Value && *Value ? FName(Value) : NAME_None;
}

// True means that some travel is under way, not that it leads to the requested scene: a call made
// during a transition is dropped and still returns true. False is returned only without a world or
// a scene name.
bool TravelToScene(const UObject* WorldContext, FName Scene)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World || Scene.IsNone())
    {
        return false;
    }
    if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(WorldContext))
    {
        if (Flow->IsTransitioning())
        {
            return true;
        }
        const std::vector<FName>& Order = Flow->SceneOrder;
        const int32 Current = IndexOf(Order, Flow->GetCurrentScene());
        // The scene that follows the current one is reached by completing the current one, any
        // other by a direct start. With the order A, B, C and A current, B completes A while C is
        // started. The test for -1 is needed because an unlisted current scene would otherwise
        // give index 0 and make the first scene look like the next.
        if (Current != -1 && IsValidIndex(Order, Current + 1) && Order[Current + 1] == Scene)
        {
            Flow->CompleteScene();
        }
        else
        {
            Flow->StartScene(Scene);
        }
        // The flow calls return nothing, so a transition now running is the sign that the request
        // was taken. If none began, the level is opened directly below, without the flow's fade.
        if (Flow->IsTransitioning())
        {
            UE_LOG(LogVordel, Log, "Scene travel: -> %s (through the flow)", *Scene);
            return true;
        }
    }
    UE_LOG(LogVordel, Log, "Scene travel: -> %s", *Scene);
    // Absolute travel drops the options of the present URL, so an earlier Scene or Graybox option
    // cannot leak into the new world.
    UGameplayStatics::OpenLevel(WorldContext, FName("/Game/VordelDemo/Maps/M_Graybox"), true,
                                Str::Printf("Scene=%s", *Scene));
    return true;
}

void DreamShiftAtDoor(const UObject* WorldContext)
{
    UVordelDreamShift::Shift(WorldContext, 1.f, true);
    UE_LOG(LogVordel, Log, "Dream shift at a door");
}
} // namespace VordelTutorialTravel
