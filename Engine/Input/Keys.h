// Input keys: one name for every keyboard key, mouse button or axis and gamepad control the game
// can bind. Names compare without case, so "spacebar" is EKeys::SpaceBar.
#pragma once

#include "Core/Name.h"

#include <functional>
#include <string>
#include <vector>

struct FKey
{
    FKey() = default;
    FKey(FName InName) : KeyName(InName) {}
    FKey(const char* InName) : KeyName(InName) {}

    // True when the name is one of the registered keys; None never is.
    bool IsValid() const;
    FName GetFName() const { return KeyName; }
    std::string ToString() const { return KeyName.ToString(); }
    // A label for players ("Space Bar", "Left Mouse Button"); an unknown key shows its name.
    std::string GetDisplayName() const;

    bool IsGamepadKey() const;
    // Any mouse key: the buttons, the wheel and the motion axes.
    bool IsMouseButton() const;
    bool IsAxis1D() const;
    bool IsAxis2D() const;

    bool operator==(const FKey& Other) const { return KeyName == Other.KeyName; }

private:
    FName KeyName;
};

template <> struct std::hash<FKey>
{
    size_t operator()(const FKey& Key) const noexcept { return std::hash<FName>()(Key.GetFName()); }
};

// The registered keys. The members only hold names; what a key is comes from the registry, which
// is built on first use, so asking about keys is safe at any point of static initialisation.
struct EKeys
{
    static const FKey A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
    static const FKey Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine;
    static const FKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12;

    static const FKey Escape, Enter, SpaceBar, Tab, BackSpace;
    static const FKey LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt;
    static const FKey Up, Down, Left, Right;
    static const FKey Delete, Home, End, PageUp, PageDown, Insert;
    static const FKey Tilde, Hyphen, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe,
        Comma, Period, Slash;

    static const FKey LeftMouseButton, RightMouseButton, MiddleMouseButton, ThumbMouseButton,
        ThumbMouseButton2;
    static const FKey MouseX, MouseY, Mouse2D, MouseWheelAxis, MouseScrollUp, MouseScrollDown;

    static const FKey Gamepad_FaceButton_Bottom, Gamepad_FaceButton_Right, Gamepad_FaceButton_Left,
        Gamepad_FaceButton_Top;
    static const FKey Gamepad_LeftShoulder, Gamepad_RightShoulder, Gamepad_LeftTrigger, Gamepad_RightTrigger;
    static const FKey Gamepad_LeftTriggerAxis, Gamepad_RightTriggerAxis;
    static const FKey Gamepad_Special_Left, Gamepad_Special_Right;
    static const FKey Gamepad_DPad_Up, Gamepad_DPad_Down, Gamepad_DPad_Left, Gamepad_DPad_Right;
    static const FKey Gamepad_LeftThumbstick, Gamepad_RightThumbstick;
    static const FKey Gamepad_LeftStick_Up, Gamepad_LeftStick_Down, Gamepad_LeftStick_Left,
        Gamepad_LeftStick_Right;
    static const FKey Gamepad_LeftX, Gamepad_LeftY, Gamepad_RightX, Gamepad_RightY, Gamepad_Left2D,
        Gamepad_Right2D;

    static const FKey Invalid;

    // Every registered key, in registration order.
    static const std::vector<FKey>& GetAllKeys();
    static bool IsValid(FName KeyName);
};
