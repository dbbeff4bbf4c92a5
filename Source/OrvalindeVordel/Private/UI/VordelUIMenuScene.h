// The menu scenes: their content is painted by the UI, so they build nothing and want no player.
#pragma once

#include "VordelSceneBuilder.h"

class AVordelUIMenuScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelUIMenuScene, AVordelSceneBuilder)
public:
    FTransform BuildScene() override { return FTransform::Identity; }
    bool WantsPlayer() const override { return false; }
    // The menu's screen paints the whole view, so its empty world is not drawn under it.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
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
