/*
 * Looks keys up by name and checks how they are shown to players and sorted by device and axis.
 * The first four tests walk tables of cases, comparing keys built from text with the EKeys
 * constants; the last walks the list that EKeys::GetAllKeys returns. The tests share no state, so
 * they can run in any order.
 */
#include "Input/Keys.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace
{
TEST(KeysTest, NamesAreLookedUpWithoutCase)
{
    const std::pair<const char*, FKey> Cases[] = {
        {"SpaceBar", EKeys::SpaceBar},
        {"spacebar", EKeys::SpaceBar},
        {"LEFTMOUSEBUTTON", EKeys::LeftMouseButton},
        {"gamepad_lefttriggeraxis", EKeys::Gamepad_LeftTriggerAxis},
    };
    for (const auto& [Name, Expected] : Cases)
    {
        const FKey Key(Name);
        EXPECT_TRUE(Key.IsValid()) << Name;
        EXPECT_TRUE(EKeys::IsValid(Name)) << Name;
        EXPECT_EQ(Key, Expected) << Name;
    }
}

TEST(KeysTest, UnknownNamesAndNoneAreInvalid)
{
    // A misspelt name, the word None and a default-built key must be as invalid as EKeys::Invalid
    // itself.
    const FKey Cases[] = {FKey("Spacebarr"), FKey(""), FKey("None"), FKey(), EKeys::Invalid};
    for (const FKey& Key : Cases)
    {
        EXPECT_FALSE(Key.IsValid()) << Key.ToString();
        // An invalid key belongs to no device and no axis kind, so code that asks only these
        // questions does not take it for input.
        EXPECT_FALSE(Key.IsGamepadKey() || Key.IsMouseButton() || Key.IsAxis1D() || Key.IsAxis2D());
    }
    EXPECT_EQ(EKeys::Invalid, FKey());
}

TEST(KeysTest, DisplayNamesAreForPlayers)
{
    // Zero shows the digit and not its name; Zorp, which names no key, shows the text it was built
    // from.
    const std::pair<FKey, const char*> Cases[] = {
        {EKeys::SpaceBar, "Space Bar"},
        {EKeys::LeftMouseButton, "Left Mouse Button"},
        {EKeys::A, "A"},
        {EKeys::LeftShift, "Left Shift"},
        {EKeys::Zero, "0"},
        {EKeys::Gamepad_DPad_Up, "Gamepad D-pad Up"},
        {FKey("Zorp"), "Zorp"},
    };
    for (const auto& [Key, Expected] : Cases)
    {
        EXPECT_EQ(Key.GetDisplayName(), Expected) << Key.ToString();
    }
}

TEST(KeysTest, KeysKnowTheirDeviceAndAxes)
{
    struct FCase
    {
        FKey Key;
        // A 2D axis is not a 1D one as well. Gamepad_LeftTrigger is the trigger as a button, so it
        // has no axis flag, unlike Gamepad_RightTriggerAxis.
        bool bGamepad, bMouse, bAxis1D, bAxis2D;
    };
    const FCase Cases[] = {
        {EKeys::Enter, false, false, false, false},
        {EKeys::RightMouseButton, false, true, false, false},
        {EKeys::MouseScrollUp, false, true, false, false},
        {EKeys::MouseX, false, true, true, false},
        {EKeys::MouseWheelAxis, false, true, true, false},
        {EKeys::Mouse2D, false, true, false, true},
        {EKeys::Gamepad_FaceButton_Bottom, true, false, false, false},
        {EKeys::Gamepad_LeftTrigger, true, false, false, false},
        {EKeys::Gamepad_RightTriggerAxis, true, false, true, false},
        {EKeys::Gamepad_LeftY, true, false, true, false},
        {EKeys::Gamepad_Right2D, true, false, false, true},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Case.Key.IsGamepadKey(), Case.bGamepad) << Case.Key.ToString();
        EXPECT_EQ(Case.Key.IsMouseButton(), Case.bMouse) << Case.Key.ToString();
        EXPECT_EQ(Case.Key.IsAxis1D(), Case.bAxis1D) << Case.Key.ToString();
        EXPECT_EQ(Case.Key.IsAxis2D(), Case.bAxis2D) << Case.Key.ToString();
    }
}

TEST(KeysTest, AllKeysAreValidAndDistinct)
{
    const std::vector<FKey>& All = EKeys::GetAllKeys();
    // The set drops duplicates, so equal sizes below mean that no key is listed twice.
    const std::unordered_set<FKey> Distinct(All.begin(), All.end());

    EXPECT_EQ(Distinct.size(), All.size());
    for (const FKey& Key : All)
    {
        EXPECT_TRUE(Key.IsValid()) << Key.ToString();
    }
    // A list cut short would still be valid and distinct, so two known keys are looked up as well.
    EXPECT_TRUE(Distinct.contains(EKeys::Slash));
    EXPECT_TRUE(Distinct.contains(EKeys::Gamepad_Right2D));
}
} // namespace
