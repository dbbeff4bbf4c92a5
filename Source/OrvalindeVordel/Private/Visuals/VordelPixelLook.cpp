#include "Visuals/VordelPixelLook.h"

#include "Core/Math.h"
#include "Core/Str.h"
#include "Flow/VordelConsoleVariables.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UVordelPixelLook)

UVordelPixelLook* UVordelPixelLook::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVordelPixelLook>() : nullptr;
}

int32 UVordelPixelLook::GetStyle() const
{
    return FMath::Clamp(VordelCVars::Style.GetValueOnGameThread(), 0, NumStyles - 1);
}

void UVordelPixelLook::SetStyle(int32 Style)
{
    VordelCVars::Style->Set(Str::Printf("%d", FMath::Clamp(Style, 0, NumStyles - 1)).c_str(), ECVF_SetByCode);
}
