#include "Player/VordelPlayerSprite.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UVordelPlayerSprite)

void UVordelPlayerSprite::StartEffect(const std::string& Effect, const FVector& Location, float Facing,
                                      const FVector2D& Offset)
{
    // No sheet holds effect rows yet, so the request is only remembered.
    LastEffect = Effect;
    ++EffectsStarted;
}
