#pragma once

#include "Core/CoreTypes.h"
#include "Input/InputSystem.h"
#include "Input/Keys.h"
#include "Object/Object.h"

#include <vector>

class AVordelUIDirector;

// The hidden settings open after ten directions and face buttons on the settings page: the codes of
// the keys seen there are matched against the stored sequence.
namespace VordelKeySequence
{
// 0 up, 1 down, 2 left, 3 right, 4 B, 5 A (and their gamepad twins), 6 any other key.
uint8 CodeOf(const FKey& Key);
// How many codes of the sequence the end of the history matches, 0..10.
int32 MatchLength(const std::vector<uint8>& History);
} // namespace VordelKeySequence

// Watches every key for the hidden sequence before the menus and the player hear it.
class FVordelKeySequenceProcessor : public IInputProcessor
{
public:
    explicit FVordelKeySequenceProcessor(AVordelUIDirector* InDirector);
    bool HandleKeyDownEvent(const FKey& Key, bool bIsRepeat) override;
    // The release of a swallowed press is swallowed too.
    bool HandleKeyUpEvent(const FKey& Key) override;
    const char* GetDebugName() const override { return "VordelSecretCode"; }

    TWeakObjectPtr<AVordelUIDirector> Director;
    std::vector<FKey> HeldKeys;
};
