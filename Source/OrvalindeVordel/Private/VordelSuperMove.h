// The player's super move: its phase is read by the player's gates. The move itself (the gauge, the
// raise, the strike and the shot) is built on this component.
#pragma once

#include "Framework/Components.h"
#include "Object/Fields.h"

enum class ESuperPhase : uint8
{
    None,
    Raise,
    Strike,
    Recover,
};
UENUM_NAMES(ESuperPhase, None, Raise, Strike, Recover)

class UVordelSuperMove : public UActorComponent
{
    DECLARE_CLASS(UVordelSuperMove, UActorComponent)
public:
    // Starts the move when the gauge allows it; the gauge is not built yet, so nothing starts.
    bool TryStart() { return false; }
    bool IsActive() const { return Phase != ESuperPhase::None; }

    ESuperPhase Phase = ESuperPhase::None;
};
