/*
 * Moves the player between scenes, first through the flow subsystem and, when that starts no
 * transition, by opening the graybox level with the scene's name in its URL. GetSceneOption reads
 * that name back from the URL of the world that was opened.
 */
#include "Scenes/Tutorial/VordelTutorialTravel.h"

#include "Core/Algo.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "OrvalindeVordel.h"
#include "Reality/VordelDreamShift.h"

namespace VordelTutorialTravel
{
FName GetSceneOption(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World)
    {
        return NAME_None;
    }
    const char* Value = World->GetURL().GetOption("Scene=", "");
    return Value && *Value ? FName(Value) : NAME_None;
}

bool TravelToScene(const UObject* WorldContext, FName Scene)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World || Scene.IsNone())
    {
        return false;
    }
    if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(WorldContext))
    {
        if (Flow->IsTransitioning())
        {
            // A transition under way counts as success, so this request is dropped even when it
            // names another scene.
            return true;
        }
        const std::vector<FName>& Order = Flow->SceneOrder;
        const int32 Current = IndexOf(Order, Flow->GetCurrentScene());
        // Only the entry right after the current scene completes it; a jump, or a current scene
        // outside the order, starts the target directly.
        if (Current != -1 && IsValidIndex(Order, Current + 1) && Order[Current + 1] == Scene)
        {
            Flow->CompleteScene();
        }
        else
        {
            Flow->StartScene(Scene);
        }
        // A running transition is the proof that the flow took the request; otherwise the level is
        // opened below.
        if (Flow->IsTransitioning())
        {
            UE_LOG(LogVordel, Log, "Scene travel: -> %s (through the flow)", *Scene);
            return true;
        }
    }
    UE_LOG(LogVordel, Log, "Scene travel: -> %s", *Scene);
    UGameplayStatics::OpenLevel(WorldContext, FName("/Game/VordelDemo/Maps/M_Graybox"), true,
                                Str::Printf("Scene=%s", *Scene));
    return true;
}

void DreamShiftAtDoor(const UObject* WorldContext)
{
    UVordelDreamShift::Shift(WorldContext, 1.f, true);
    UE_LOG(LogVordel, Log, "Dream shift at a door");
}
} // namespace VordelTutorialTravel
