/*
 * Switches the viewport's world rendering off while a menu scene is in play and back on when it
 * ends; the concrete scenes differ here just in the name they report.
 */
#include "UI/VordelUIMenuScene.h"

#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

IMPLEMENT_ABSTRACT_CLASS(AVordelUIMenuScene)
IMPLEMENT_CLASS(AVordelUITitleScene)
IMPLEMENT_CLASS(AVordelUISaveSlotsScene)
IMPLEMENT_CLASS(AVordelUIIntroScene)
IMPLEMENT_CLASS(AVordelUIEndingScene)

namespace
{
void SetWorldShown(bool bShown)
{
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->bDisableWorldRendering = !bShown;
    }
}
} // namespace

void AVordelUIMenuScene::BeginPlay()
{
    Super::BeginPlay();
    SetWorldShown(false);
}

void AVordelUIMenuScene::EndPlay(EEndPlayReason Reason)
{
    // The flag sits on the engine's viewport rather than on this actor, so without this reset the
    // world would stay undrawn after the menu.
    SetWorldShown(true);
    Super::EndPlay(Reason);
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
