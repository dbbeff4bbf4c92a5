#include "Boss/VordelBossSprite.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UVordelBossSprite)

bool UVordelBossSprite::GetAxeLine(FVector& OutAxeTip, FVector& OutHand) const
{
    if (!bShown)
    {
        return false;
    }
    OutAxeTip = GetComponentLocation();
    OutHand = GetComponentLocation();
    return true;
}
