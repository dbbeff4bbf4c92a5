#include "Reality/VordelDreamShift.h"

#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

IMPLEMENT_CLASS(UVordelDreamShift)

UVordelDreamShift* UVordelDreamShift::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelDreamShift>() : nullptr;
}

void UVordelDreamShift::Shift(const UObject* WorldContext, float Strength, bool bWithOverlay)
{
    UVordelDreamShift* Self = Get(WorldContext);
    if (!Self)
    {
        return;
    }
    ++Self->ShiftCount;
    UE_LOG(LogVordel, Log, "Dream shift %d (strength %.2f)", Self->ShiftCount, Strength);
}
