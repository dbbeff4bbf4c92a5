#include "Checks/VordelWebMoveTest.h"

#include "Checks/VordelPanCapture.h"
#include "Core/CommandLine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UVordelWebMoveTestSubsystem)

void UVordelWebMoveTestSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    if (FParse::Param(FCommandLine::Get(), "VordelPanCapture"))
    {
        InWorld.SpawnActor<AVordelPanCaptureActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    }
}
