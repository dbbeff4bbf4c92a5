#include "Scenes/Breakout/VordelBreakout.h"

#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

IMPLEMENT_ABSTRACT_CLASS(AVordelBreakoutScene)

FName AVordelBreakoutScene::GetSceneName() const
{
    return VordelScenes::Breakout;
}
