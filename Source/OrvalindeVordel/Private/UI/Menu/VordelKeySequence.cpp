/*
 * Turns key presses into codes, measures how far a run of codes has come along a stored ten-code
 * sequence, and lets an input processor swallow the presses the director claims. The processor
 * asks the director about each press and remembers the claimed keys in HeldKeys, so that their
 * releases are swallowed as well.
 */
#include "UI/Menu/VordelKeySequence.h"

#include "UI/VordelUIDirector.h"

#include <algorithm>

namespace
{
const uint8 StoredSequence[10] = {0, 3, 1, 5, 0, 3, 1, 5, 2, 4};
} // namespace

namespace VordelKeySequence
{
uint8 CodeOf(const FKey& Key)
{
    struct FPair
    {
        const FKey* Keyboard;
        const FKey* Gamepad;
    };
    const FPair Pairs[] = {
        {&EKeys::Up, &EKeys::Gamepad_DPad_Up},         {&EKeys::Down, &EKeys::Gamepad_DPad_Down},
        {&EKeys::Left, &EKeys::Gamepad_DPad_Left},     {&EKeys::Right, &EKeys::Gamepad_DPad_Right},
        {&EKeys::B, &EKeys::Gamepad_FaceButton_Right}, {&EKeys::A, &EKeys::Gamepad_FaceButton_Bottom},
    };
    for (uint8 Code = 0; Code < 6; ++Code)
    {
        if (Key == *Pairs[Code].Keyboard || Key == *Pairs[Code].Gamepad)
        {
            return Code;
        }
    }
    return 6;
}

// Tries the longest tail of the history first, so a wrong code falls back to the longest start
// still matched: 0 3 1 5 0 3 1 5 0 gives 5, not 0.
int32 MatchLength(const std::vector<uint8>& History)
{
    const int32 Count = static_cast<int32>(History.size());
    for (int32 Length = std::min(Count, 10); Length > 0; --Length)
    {
        if (std::equal(History.end() - Length, History.end(), StoredSequence))
        {
            return Length;
        }
    }
    return 0;
}
} // namespace VordelKeySequence

FVordelKeySequenceProcessor::FVordelKeySequenceProcessor(AVordelUIDirector* InDirector) : Director(InDirector)
{
}

bool FVordelKeySequenceProcessor::HandleKeyDownEvent(const FKey& Key, bool bIsRepeat)
{
    AVordelUIDirector* D = Director.Get();
    if (!D || !D->OnSequenceKey(Key, bIsRepeat))
    {
        return false;
    }
    HeldKeys.push_back(Key);
    return true;
}

bool FVordelKeySequenceProcessor::HandleKeyUpEvent(const FKey& Key)
{
    const size_t Before = HeldKeys.size();
    // Removes every copy, so one release clears a key that was pushed twice.
    HeldKeys.erase(std::remove(HeldKeys.begin(), HeldKeys.end(), Key), HeldKeys.end());
    return HeldKeys.size() != Before;
}
