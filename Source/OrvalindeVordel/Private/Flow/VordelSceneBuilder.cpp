#include "VordelSceneBuilder.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_ABSTRACT_CLASS(AVordelSceneBuilder)

FName AVordelSceneBuilder::GetSceneName() const
{
    PURE_VIRTUAL(AVordelSceneBuilder::GetSceneName);
}

FTransform AVordelSceneBuilder::BuildScene()
{
    PURE_VIRTUAL(AVordelSceneBuilder::BuildScene);
}
