#include "Scenes/Dream/VordelDreamSigns.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(AVordelDreamSigns)

AVordelDreamSigns::FEventList& AVordelDreamSigns::GetEventListeners()
{
    static FEventList Listeners;
    return Listeners;
}

void AVordelDreamSigns::NotifyEvent(FName Event, UObject* Source)
{
    GetEventListeners().Broadcast(Event, Source);
}
