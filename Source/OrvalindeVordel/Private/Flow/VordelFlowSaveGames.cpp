/*
 * Registers the flow's two save classes with the object system.
 */
#include "Flow/VordelFlowSaveGames.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UVordelFlowSlotSave)
IMPLEMENT_CLASS(UVordelFlowProfileSave)
