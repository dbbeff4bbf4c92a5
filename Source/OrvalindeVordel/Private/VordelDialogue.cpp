#include "VordelDialogue.h"

#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

IMPLEMENT_CLASS(UVordelDialogueSubsystem)

UVordelDialogueSubsystem* UVordelDialogueSubsystem::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelDialogueSubsystem>() : nullptr;
}

void UVordelDialogueSubsystem::ShowLine(const UObject* WorldContext, const FVordelDialogueLine& Line)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    ActiveLine = Line;
    ActiveLine.StartTime = World ? World->GetTimeSeconds() : 0.0;
    UE_LOG(LogVordel, Log, "Dialogue: %s: \"%s\"", ActiveLine.Speaker.c_str(), ActiveLine.Text.c_str());
    OnLineShown.Broadcast(ActiveLine);
}
