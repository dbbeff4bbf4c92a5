// Building a world: the scene builders, the gray-box room, the debug HUD and scene travel.
#include "TestSupport.h"

#include "Boss/VordelBoss.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"
#include "Scenes/Tutorial/VordelTutorialTravel.h"
#include "UI/VordelUIDirector.h"
#include "UI/VordelUIMenuScene.h"
#include "VordelCheckRegistry.h"
#include "VordelSceneBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// A scene and a check that the game learns of only by their registration lines.
class AFixtureRegisteredScene : public AVordelSceneBuilder
{
    // The scene class needs no mention in the game's own code. The last test reaches it by the
    // name it returns, so this pair of macros and the name below are all that tie it to the game.
    DECLARE_CLASS(AFixtureRegisteredScene, AVordelSceneBuilder)
public:
    // The last test passes this text as its Scene option, so the two must stay equal or that test
    // falls back to the gray-box room.
    FName GetSceneName() const override { return FName("FixtureRoom"); }
    FTransform BuildScene() override { return FTransform(FVector(0, 0, 100)); }
};
IMPLEMENT_CLASS(AFixtureRegisteredScene)

class AFixtureRegisteredCheck : public AActor
{
    DECLARE_CLASS(AFixtureRegisteredCheck, AActor)
};
IMPLEMENT_CLASS(AFixtureRegisteredCheck)

namespace
{
// The constant exists for its initialiser: as a namespace-scope object it makes Register run at
// start-up, before a test boots a game. The switch is listed without its leading dash, while the
// command line in the last test carries it as -VordelFixtureCheck.
const bool bFixtureCheckRegistered = VordelCheckRegistry::Register(
    {{"VordelFixtureCheck"}, EVordelCheckStart::GameStart, &AFixtureRegisteredCheck::StaticClass});

class GameModeTest : public ::testing::Test
{
protected:
    // Options is glued straight onto the map path, so it must be empty or begin with a question
    // mark. The URL goes in front of the extra switches because it has to be the first argument.
    // One frame is run so that a test sees a world that has already ticked. A test that boots
    // twice stops the first run before the second.
    void Boot(const std::string& Options, std::vector<std::string> Extra = {})
    {
        Extra.insert(Extra.begin(), "/Game/VordelDemo/Maps/M_Graybox" + Options);
        Run.Start(Extra);
        Run.Frames(1);
    }
    AVordelGameMode* Mode() const { return Run.World()->GetAuthGameMode<AVordelGameMode>(); }
    UVordelFlowSubsystem* Flow() const
    {
        return UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    }
    // A transition can be over while the fade is still clearing, so both are waited for, with
    // 0.001 as good enough for a fully clear screen. The result is false if RunUntil gives up,
    // which is why callers wrap it in ASSERT_TRUE.
    bool Settle()
    {
        return Run.RunUntil([this] { return !Flow()->IsTransitioning() && Flow()->FadeAlpha <= 0.001f; });
    }
    template <class T> int32 CountOf() const
    {
        return static_cast<int32>(Run.World()->GetActorsOfClass<T>().size());
    }

    // The order of these members matters: Run is initialised from Saved.Path, so Saved must be
    // declared before it. Destruction goes the other way, so the run ends while its folder and the
    // log recorder still exist.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(GameModeTest, TheSceneOptionPicksTheBuilderWithoutRegardToCase)
{
    Boot("?Scene=title");
    ASSERT_NE(Mode(), nullptr);
    ASSERT_NE(Mode()->ActiveScene.Get(), nullptr);
    // Comparing class pointers asks for exactly this builder; a class derived from it would not
    // pass.
    EXPECT_EQ(Mode()->ActiveScene->GetClass(), AVordelUITitleScene::StaticClass());
    // The log repeats the option as it was typed, in lower case, although the scene's own name is
    // 'Title'.
    EXPECT_TRUE(Log.Has("Building scene 'title' with AVordelUITitleScene"));
    EXPECT_EQ(CountOf<AVordelPlayerCharacter>(), 0); // a menu scene wants no player
    EXPECT_EQ(CountOf<AVordelBoss>(), 0);
}

TEST_F(GameModeTest, WithoutASceneTheConfiguredTitleIsBuilt)
{
    Boot("");
    // The option string was empty, so the scene can only have come from this setting.
    EXPECT_EQ(Mode()->DefaultScene, "Title");
    EXPECT_EQ(Mode()->ActiveScene->GetSceneName(), VordelScenes::Title);
    EXPECT_TRUE(Log.Has("Flow: scene 'Title' started"));
}

TEST_F(GameModeTest, GrayboxBuildsTheRoomWithoutAWarning)
{
    // Both spellings must reach the same room: the name given as a scene, and the bare option.
    for (const char* Options : {"?Scene=Graybox", "?Graybox"})
    {
        SCOPED_TRACE(Options);
        Boot(Options);
        EXPECT_TRUE(Log.Warnings.empty());
        // The room is put up by the game mode itself and not by a scene builder, so there is no
        // active scene and the flow has no current one.
        EXPECT_EQ(Mode()->ActiveScene.Get(), nullptr);
        EXPECT_TRUE(Log.Has("Building gray-box test room"));
        EXPECT_TRUE(Flow()->GetCurrentScene().IsNone());
        // The run is stopped and the log emptied on each round. Without that, the second spelling
        // would be judged by lines the first one left behind.
        Run.Stop();
        Log.Clear();
    }
}

TEST_F(GameModeTest, AnUnknownSceneWarnsAndGetsTheRoom)
{
    Boot("?Scene=UITestNoSuchScene");
    EXPECT_TRUE(Log.Has("Scene 'UITestNoSuchScene' has no builder; using the gray-box room"));
    // The seam serves as the mark of the gray-box room, since the room holds exactly one.
    EXPECT_EQ(CountOf<ACutSeam>(), 1);
}

TEST_F(GameModeTest, ABrokenDefaultSceneNamesTheFileAndTheKeyAndGetsTheRoom)
{
    // Three ways to break the setting: the key is absent, the key is there but empty, and the key
    // names a scene that has no builder. The first two share one message; the third quotes the bad
    // value.
    const std::pair<const char*, const char*> Cases[] = {
        {"[/Script/OrvalindeVordel.VordelGameMode]\nbBuildGrayboxRoom=True\n", "names no DefaultScene in ["},
        {"[/Script/OrvalindeVordel.VordelGameMode]\nDefaultScene=\nbBuildGrayboxRoom=True\n",
         "names no DefaultScene in ["},
        {"[/Script/OrvalindeVordel.VordelGameMode]\nDefaultScene=Nowhere\nbBuildGrayboxRoom=True\n",
         "DefaultScene=Nowhere in "},
    };
    for (const auto& [Ini, Logged] : Cases)
    {
        SCOPED_TRACE(Ini);
        FTempFolder Project;
        // The content is linked in from the repository, while Config gets only a copy of the
        // engine ini and the text of this case. The case is therefore all there is in
        // DefaultGame.ini.
        std::filesystem::create_directory_symlink(RepoRoot() / "Content", Project.Path + "/Content");
        std::filesystem::create_directories(Project.Path + "/Config");
        std::filesystem::copy_file(RepoRoot() / "Config" / "DefaultEngine.ini",
                                   Project.Path + "/Config/DefaultEngine.ini");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the game reads it.
        std::ofstream(Project.Path + "/Config/DefaultGame.ini") << Ini;
        Boot("", {"-ProjectDir=" + Project.Path});
        const std::string File = Project.Path + "/Config/DefaultGame.ini";
        // An exact count shows that the error is logged once per boot; it also depends on the log
        // being cleared at the end of each round.
        EXPECT_EQ(Log.Count(Logged), 1);
        EXPECT_EQ(Log.Count(File), 1) << "the error names the file";
        EXPECT_EQ(CountOf<ACutSeam>(), 1) << "the gray-box room stands";
        // The run has to end inside the loop, because the Project folder it reads from is
        // destroyed with this round's scope.
        Run.Stop();
        Log.Clear();
    }
}

TEST_F(GameModeTest, TheGrayboxRoomStandsAsDesigned)
{
    Boot("?Scene=Nowhere");
    EXPECT_TRUE(Log.Has("Scene 'Nowhere' has no builder; using the gray-box room"));
    AVordelGameMode* M = Mode();

    // Sizes are in world units and not in scale. Read as centres, the locations put the floor, 100
    // thick at -50, with its top at 0, which is where the 1400 high walls at 700 begin.
    struct FBoxCase
    {
        FVector Location;
        FVector Size;
        FLinearColor Color;
    };
    const FLinearColor Wall(0.14f, 0.13f, 0.2f, 1);
    // The loop below pairs boxes with mesh actors by index, so this order must follow the order in
    // which the world lists them. Moving a box in the room means moving it here as well.
    const FBoxCase Boxes[] = {
        {{0, -500, -50}, {9000, 5000, 100}, {0.22f, 0.22f, 0.26f, 1}},
        {{0, -3000, 700}, {9000, 100, 1400}, Wall},
        {{-4500, -500, 700}, {100, 5000, 1400}, Wall},
        {{4500, -500, 700}, {100, 5000, 1400}, Wall},
        {{-1900, 0, 80}, {350, 400, 40}, {0.45f, 0.35f, 0.6f, 1}},
        {{-1450, 0, 180}, {350, 400, 40}, {0.45f, 0.35f, 0.6f, 1}},
        {{500, 0, 300}, {120, 700, 600}, {0.5f, 0.2f, 0.2f, 1}},
    };
    const std::vector<AStaticMeshActor*> Meshes = Run.World()->GetActorsOfClass<AStaticMeshActor>();
    // This must be an ASSERT: with fewer meshes the loop would index past the end of the list.
    ASSERT_EQ(Meshes.size(), 7u);
    for (size_t I = 0; I < 7; ++I)
    {
        SCOPED_TRACE(I);
        EXPECT_TRUE(Meshes[I]->GetActorLocation().Equals(Boxes[I].Location));
        // The cube mesh counts as 100 units a side, so a step of 350 by 400 by 40 is expected at
        // scale 3.5, 4, 0.4.
        EXPECT_TRUE(Meshes[I]->GetActorScale3D().Equals(Boxes[I].Size / 100.0));
        UStaticMeshComponent* Mesh = Meshes[I]->GetStaticMeshComponent();
        EXPECT_EQ(Mesh->GetStaticMesh(), M->CubeMesh.Get());
        // The cast gives null for a material of another kind, and the colour can only be read back
        // from a dynamic instance, so the test stops here in that case.
        auto* Material = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
        ASSERT_NE(Material, nullptr);
        EXPECT_TRUE(Material->GetVectorParameterValue("Color").Equals(Boxes[I].Color));
        EXPECT_EQ(Mesh->GetMobility(), EComponentMobility::Movable);
    }

    ASSERT_NE(M->Seam.Get(), nullptr);
    EXPECT_TRUE(M->Seam->GetActorLocation().Equals(FVector(100, 0, 130)));
    ASSERT_NE(M->ParryDummy.Get(), nullptr);
    EXPECT_TRUE(M->ParryDummy->GetActorLocation().Equals(FVector(-900, 0, 105)));
    // Normalising first lets equal headings written differently, such as 540 and 180, compare
    // alike.
    EXPECT_NEAR(FRotator::NormalizeAxis(M->ParryDummy->GetActorRotation().Yaw), 180.0, 1e-6);
    EXPECT_TRUE(M->ParryDummy->GetActorScale3D().Equals(FVector(0.7, 0.7, 0.78)));
    // The dummy and the boss are told apart by this flag: the dummy has it set and is limited to a
    // single attack, while the boss further on must not have it.
    EXPECT_TRUE(M->ParryDummy->bHarmless);
    EXPECT_EQ(M->ParryDummy->AttackIDs, std::vector<std::string>{"vordel_axe_overhead"});
    ASSERT_NE(M->Boss.Get(), nullptr);
    EXPECT_TRUE(M->Boss->GetActorLocation().Equals(FVector(2200, 0, 150)));
    EXPECT_FALSE(M->Boss->bHarmless);
    ASSERT_NE(M->GrayboxStart.Get(), nullptr);
    EXPECT_TRUE(M->GrayboxStart->GetActorLocation().Equals(FVector(-2700, 0, 100)));

    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Run.World());
    ASSERT_NE(Player, nullptr);
    // Spawned at the start, then settled onto the floor by its first frame of movement.
    const FVector PlayerAt = Player->GetActorLocation();
    EXPECT_NEAR(PlayerAt.X, -2700, 0.01);
    EXPECT_NEAR(PlayerAt.Y, 0, 0.01);
    // The start is at height 100 and the player drops from there, so any resting height from 83 to
    // 93 is accepted, while X and Y must hardly move.
    EXPECT_NEAR(PlayerAt.Z, 88, 5);

    const std::vector<ADirectionalLight*> Suns = Run.World()->GetActorsOfClass<ADirectionalLight>();
    ASSERT_EQ(Suns.size(), 1u);
    EXPECT_FLOAT_EQ(Suns[0]->GetComponent()->Intensity, 5.f);
    EXPECT_TRUE(Suns[0]->GetComponent()->bAtmosphereSunLight);
    EXPECT_TRUE(Suns[0]->GetActorRotation().Equals(FRotator(-45, -110, 0), 1e-6));
    EXPECT_EQ(CountOf<ASkyAtmosphere>(), 1);
    const std::vector<ASkyLight*> Skies = Run.World()->GetActorsOfClass<ASkyLight>();
    ASSERT_EQ(Skies.size(), 1u);
    EXPECT_TRUE(Skies[0]->GetLightComponent()->bRealTimeCapture);
}

TEST_F(GameModeTest, TheDebugHUDDrawsOnlyWhenToggledWithARowPerBoss)
{
    Boot("?Scene=Nowhere");
    FCanvasDrawList Canvas;
    GEngine->PaintHUD(Canvas);
    // Nothing may be drawn before the toggle. The same canvas is used again below, which works
    // because it is still empty here.
    EXPECT_EQ(Canvas.Num(), 0);

    AVordelUIDirector::Get(Run.World())->ToggleDebugHUD();
    // The toggle is given a frame to take effect before the HUD is painted again.
    Run.Frames(1);
    GEngine->PaintHUD(Canvas);
    std::vector<std::string> Texts;
    std::vector<FLinearColor> Colors;
    for (const FCanvasDrawItem& Item : Canvas.GetItems())
    {
        if (Item.Type == ECanvasDrawType::Text)
        {
            Texts.push_back(Item.Text);
        }
        // Colours are gathered from every item and not just from text, so that filled shapes are
        // found as well.
        Colors.push_back(Item.Color);
    }
    auto HasText = [&](const std::string& T)
    { return std::find(Texts.begin(), Texts.end(), T) != Texts.end(); };
    auto HasColor = [&](const FLinearColor& C)
    { return std::any_of(Colors.begin(), Colors.end(), [&](const FLinearColor& X) { return X.Equals(C); }); };
    // Matching is on whole strings, so a change in wording or in the number of decimals shown
    // breaks these lines.
    EXPECT_TRUE(HasText("HP 10.0  ghost 0.0  lost 0.0"));
    EXPECT_TRUE(HasText("Reality: 2D side view"));
    // The dummy and the boss each get a row, headed by their own names.
    EXPECT_TRUE(HasText("Parry dummy: idle"));
    EXPECT_TRUE(HasText("Vordel: idle"));
    EXPECT_TRUE(HasColor(FLinearColor(0.2f, 0.7f, 0.3f, 1)));
    EXPECT_TRUE(HasColor(FLinearColor(0.6f, 0.2f, 0.9f, 1)));
}

TEST_F(GameModeTest, SceneTravelGoesThroughTheFlow)
{
    Boot("?Scene=Title");
    ASSERT_TRUE(Settle());
    Flow()->PlaySlot(1);
    // Each step waits for the one before to finish, so that no request is made in the middle of a
    // transition.
    ASSERT_TRUE(Settle());
    Flow()->StartScene("Dream");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(VordelTutorialTravel::GetSceneOption(Run.World()), VordelScenes::Dream);
    EXPECT_TRUE(VordelTutorialTravel::TravelToScene(Run.World(), VordelScenes::Void));
    // The slot's furthest scene is read before any frame has run, so travel must record it at the
    // moment of asking and not on arrival.
    EXPECT_EQ(Flow()->GetSlot(1)->FurthestScene, "Void");
    EXPECT_TRUE(Log.Has("Scene travel: -> Void (through the flow)"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(VordelTutorialTravel::TravelToScene(Run.World(), VordelScenes::Tutorial));
    // No frame runs after the request, so the scene is still pending here and not yet the current
    // one.
    EXPECT_EQ(Flow()->GetPendingScene(), VordelScenes::Tutorial);
}

// A menu's screen paints the whole view, so its empty world is not drawn; the next scene's is.
TEST_F(GameModeTest, AMenuSceneHidesTheWorldOnlyWhileItLasts)
{
    Boot("?Scene=Title");
    ASSERT_TRUE(Settle());
    ASSERT_NE(GEngine->GameViewport.Get(), nullptr);
    EXPECT_TRUE(GEngine->GameViewport->bDisableWorldRendering);
    Flow()->PlaySlot(1);
    ASSERT_TRUE(Settle());
    Flow()->StartScene("Dream");
    ASSERT_TRUE(Settle());
    // This shows that the new scene really is in place; otherwise the flag below could be read
    // from the wrong world.
    EXPECT_EQ(VordelTutorialTravel::GetSceneOption(Run.World()), VordelScenes::Dream);
    EXPECT_FALSE(GEngine->GameViewport->bDisableWorldRendering);
}

TEST_F(GameModeTest, TheAutomatedRunTravelsDirectlyAndSpawnsTheAutoTest)
{
    Boot("?Scene=Dream", {"-VordelAutoTest"});
    // The automated run has no UI director, and its travel does not pass through the flow.
    EXPECT_EQ(Run.World()->GetActorsOfClass<AVordelUIDirector>().size(), 0u);
    EXPECT_TRUE(VordelTutorialTravel::TravelToScene(Run.World(), VordelScenes::Void));
    EXPECT_TRUE(Log.Has("Scene travel: -> Void"));
    // The line looked for above is also the beginning of the flow's own message, so only the
    // absence of this ending proves the direct route.
    EXPECT_FALSE(Log.Has("(through the flow)"));
    // A single frame is enough because direct travel has no fade to wait for.
    Run.Frames(1);
    EXPECT_EQ(VordelTutorialTravel::GetSceneOption(Run.World()), VordelScenes::Void);
}
} // namespace

TEST_F(GameModeTest, ASceneAndACheckPlugInByTheirRegistrationAlone)
{
    // The option picks the scene and the switch picks the check; neither class is handed to the
    // game in any other way.
    Boot("?Scene=FixtureRoom", {"-VordelFixtureCheck"});
    ASSERT_NE(Mode()->ActiveScene.Get(), nullptr);
    EXPECT_EQ(Mode()->ActiveScene->GetClass(), AFixtureRegisteredScene::StaticClass());
    EXPECT_EQ(AVordelSceneBuilder::GetActive(Run.World()), Mode()->ActiveScene.Get());
    EXPECT_EQ(CountOf<AFixtureRegisteredCheck>(), 1);
    Run.Stop();

    // Without its switch the check stays out.
    Boot("?Scene=FixtureRoom");
    // The same scene is booted again, so the missing switch is the only difference from the first
    // run.
    EXPECT_EQ(CountOf<AFixtureRegisteredCheck>(), 0);
}
