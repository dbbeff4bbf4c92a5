// The game mode of the one map: finds and builds the scene the URL names, or the gray-box test room,
// and keeps the scene's boss, practice dummy and cut seam for the others.
#pragma once

#include "Framework/GameFramework.h"
#include "VordelSceneBuilder.h"

#include <string>

class AVordelBoss;
class AVordelPlayerCharacter;
class ACutSeam;
class UStaticMesh;
class UMaterialInterface;

class AVordelGameMode : public AGameModeBase
{
    DECLARE_CLASS(AVordelGameMode, AGameModeBase)
public:
    AVordelGameMode();

    void InitGame(const std::string& MapName, const std::string& Options, std::string& ErrorMessage) override;
    void StartPlay() override;
    AActor* ChoosePlayerStart_Implementation(AController* Player) override;
    // Spawns and builds the scene of that name; false when no builder answers.
    bool FindSceneBuilder(const std::string& SceneName);
    void BuildGrayboxRoom();

    bool bBuildGrayboxRoom = true;
    // The scene used when the URL names none; the project configures the title.
    std::string DefaultScene;
    TObjectPtr<UStaticMesh> CubeMesh;
    TObjectPtr<UMaterialInterface> ShapeMaterial;
    TObjectPtr<AVordelBoss> Boss;
    TObjectPtr<AVordelBoss> ParryDummy;
    TObjectPtr<ACutSeam> Seam;
    TObjectPtr<AActor> GrayboxStart;
    TObjectPtr<AVordelSceneBuilder> ActiveScene;
    FVector PlayerStartLocation = FVector(-2700, 0, 100);

private:
    void AddGrayboxBox(const FVector& Location, const FVector& Size, const FLinearColor& Color);
};

// The developer overlay: health, reality, the last defense outcome and every boss's bars.
class AVordelHUD : public AHUD
{
    DECLARE_CLASS(AVordelHUD, AHUD)
public:
    void DrawHUD() override;
    // The controls as the player's mappings make them: every action with its keys and buttons.
    static std::string DescribeControls(const AVordelPlayerCharacter& Player);
};

// The menu scenes: their content is painted by the UI, so they build nothing and want no player.
class AVordelUIMenuScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelUIMenuScene, AVordelSceneBuilder)
public:
    FTransform BuildScene() override { return FTransform::Identity; }
    bool WantsPlayer() const override { return false; }
};

class AVordelUITitleScene : public AVordelUIMenuScene
{
    DECLARE_CLASS(AVordelUITitleScene, AVordelUIMenuScene)
public:
    FName GetSceneName() const override;
};

class AVordelUISaveSlotsScene : public AVordelUIMenuScene
{
    DECLARE_CLASS(AVordelUISaveSlotsScene, AVordelUIMenuScene)
public:
    FName GetSceneName() const override;
};

class AVordelUIIntroScene : public AVordelUIMenuScene
{
    DECLARE_CLASS(AVordelUIIntroScene, AVordelUIMenuScene)
public:
    FName GetSceneName() const override;
};

class AVordelUIEndingScene : public AVordelUIMenuScene
{
    DECLARE_CLASS(AVordelUIEndingScene, AVordelUIMenuScene)
public:
    FName GetSceneName() const override;
};

// Scene travel for the dream, void and tutorial scenes.
namespace VordelTutorialTravel
{
// The "Scene=" option of the world's URL; none when absent or empty.
FName GetSceneOption(const UObject* WorldContext);
// Travels to a scene, through the flow when it can.
bool TravelToScene(const UObject* WorldContext, FName Scene);
void DreamShiftAtDoor(const UObject* WorldContext);
} // namespace VordelTutorialTravel
