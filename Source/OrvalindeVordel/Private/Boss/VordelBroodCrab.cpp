#include "Boss/VordelBroodCrab.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AVordelBroodCrab)

AVordelBroodCrab::AVordelBroodCrab()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

void AVordelBroodCrab::SpawnBrood(AVordelBroodCrab* Crab, const FVector& Start, const FVector& Landing)
{
    if (!Crab)
    {
        return;
    }
    Crab->SetActorLocation(Landing);
    Crab->CrabState = EVordelBroodCrabState::Landed;
}
