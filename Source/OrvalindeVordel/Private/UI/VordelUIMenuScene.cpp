#include "UI/VordelUIMenuScene.h"

#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

IMPLEMENT_ABSTRACT_CLASS(AVordelUIMenuScene)
IMPLEMENT_CLASS(AVordelUITitleScene)
IMPLEMENT_CLASS(AVordelUISaveSlotsScene)
IMPLEMENT_CLASS(AVordelUIIntroScene)
IMPLEMENT_CLASS(AVordelUIEndingScene)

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
