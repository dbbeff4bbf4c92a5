#include "Visuals/VordelVfx.h"

#include "Framework/World.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AVordelVfxField)
IMPLEMENT_CLASS(UVordelVfxDirector)

AVordelVfxField::AVordelVfxField()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    PrimaryActorTick.bCanEverTick = true;
}

void AVordelVfxField::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    FrameInstances.clear();
}

void AVordelVfxField::AddFrameInstance(const FVordelVfxInstance& Instance)
{
    if (bDisabled || static_cast<int32>(FrameInstances.size()) >= MaxFramePlanes)
    {
        return;
    }
    FrameInstances.push_back(Instance);
}

void AVordelVfxField::AddGhost(AActor* Actor, const FLinearColor& Color, float FadeSeconds, float Intensity,
                               float Opacity)
{
    if (bDisabled || !Actor)
    {
        return;
    }
    if (static_cast<int32>(Ghosts.size()) >= MaxGhosts)
    {
        Ghosts.erase(Ghosts.begin());
    }
    Ghosts.push_back({Actor, Color, FadeSeconds, Intensity, Opacity});
}

UVordelVfxDirector* UVordelVfxDirector::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVordelVfxDirector>() : nullptr;
}

AVordelVfxField* UVordelVfxDirector::GetField()
{
    if (!IsValid(Field.Get()))
    {
        UWorld* World = GetWorld();
        Field = World ? World->SpawnActor<AVordelVfxField>() : nullptr;
    }
    return Field.Get();
}
