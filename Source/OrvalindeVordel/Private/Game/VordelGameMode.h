// The game mode of the one map: finds and builds the scene the URL names, or the gray-box test room,
// and keeps the scene's boss, practice dummy and cut seam for the others.
#pragma once

#include "Framework/GameFramework.h"
#include "VordelSceneBuilder.h"

#include <string>

class AVordelBoss;
class ACutSeam;
class UStaticMesh;
class UMaterialInterface;

class AVordelGameMode : public AGameModeBase, public IVordelSceneHost
{
    DECLARE_CLASS(AVordelGameMode, AGameModeBase)
public:
    AVordelGameMode();

    void InitGame(const std::string& MapName, const std::string& Options, std::string& ErrorMessage) override;
    void StartPlay() override;
    AActor* ChoosePlayerStart_Implementation(AController* Player) override;
    // Spawns and builds the scene of that name; false when no builder answers.
    bool FindSceneBuilder(const std::string& SceneName);
    AVordelSceneBuilder* GetActiveScene() const override { return ActiveScene.Get(); }
    const std::string& GetDefaultScene() const override { return DefaultScene; }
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
