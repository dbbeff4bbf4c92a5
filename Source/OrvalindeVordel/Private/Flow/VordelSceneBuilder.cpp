/*
 * Base of the scenes that build themselves in code: name and build must come from a subclass, and
 * two static lookups let others ask a world about its scenes.
 */
#include "VordelSceneBuilder.h"

#include "Framework/GameFramework.h"
#include "Framework/World.h"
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

AVordelSceneBuilder* AVordelSceneBuilder::GetActive(const UWorld* World)
{
    // The host is reached through an interface; a world without a game mode, such as a client's,
    // gives null.
    const auto* Host = World ? dynamic_cast<const IVordelSceneHost*>(World->GetAuthGameMode()) : nullptr;
    return Host ? Host->GetActiveScene() : nullptr;
}

bool AVordelSceneBuilder::AnyUsesDreamSwordRules(const UWorld* World)
{
    for (TActorIterator<AVordelSceneBuilder> It(World); It; ++It)
    {
        if ((*It)->UsesDreamSwordRules())
        {
            return true;
        }
    }
    return false;
}
