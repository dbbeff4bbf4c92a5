// The dream's lesson signs and the dream events: one list of listeners, shared by every world, to
// the named moments of the dream ("super_granted", "mirror_hit", ...), so that dream actors tell each
// other what happened without knowing each other.
#pragma once

#include "Framework/Actor.h"
#include "Object/Delegates.h"

class AVordelDreamSigns : public AActor
{
    DECLARE_CLASS(AVordelDreamSigns, AActor)
public:
    using FEventList = TMulticastDelegate<FName, UObject*>;

    // Listeners are called from the last added to the first; one whose object is gone is dropped.
    static FEventList& GetEventListeners();
    static void NotifyEvent(FName Event, UObject* Source);
};
