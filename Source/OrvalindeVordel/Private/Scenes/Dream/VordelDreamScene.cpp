#include "Scenes/Dream/VordelDreamScene.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AVordelDreamScene)
IMPLEMENT_CLASS(AVordelDreamEnemy)
IMPLEMENT_CLASS(AVordelDreamShells)
