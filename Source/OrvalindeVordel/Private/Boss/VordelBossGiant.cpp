#include "Boss/VordelBossGiant.h"

#include "Boss/VordelBoss.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

IMPLEMENT_CLASS(AVordelBossGiant)

AVordelBossGiant::AVordelBossGiant()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

void AVordelBossGiant::SetFigure(AVordelBoss* InBoss, const std::string& InGiantName)
{
    Boss = InBoss;
    if (GiantName != InGiantName)
    {
        GiantName = InGiantName;
        UE_LOG(LogVordel, Log, "Giant %s: no figure yet; the boss plays the row herself", GiantName.c_str());
    }
}

bool AVordelBossGiant::IsBusy() const
{
    return false;
}

FVector AVordelBossGiant::GetSpineLocation() const
{
    return GetActorLocation() + FVector(0, 0, 500);
}
