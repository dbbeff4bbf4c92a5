/*
 * Keeps the registry of input keys and answers what kind of key a name stands for. One macro list
 * is expanded twice, into a table of names, labels and flag bits and into the EKeys constants. A
 * lookup goes from a name through a hash index to a row of the table, and the FKey queries read
 * their answer from that row. Table, index and key list are built on first use and not changed
 * afterwards, so rows can be handed out by pointer and no set-up call is needed.
 */
#include "Input/Keys.h"

#include "Core/CoreTypes.h"

#include <unordered_map>

namespace
{
// Zero rather than a bit, so a keyboard key is a registered key with no flag set. HasFlag can't
// test for it: anything & 0 is 0, so the answer would be false even for a real keyboard key.
constexpr uint8 Keyboard = 0;
// Device and axis kinds are separate bits so that one row can carry both. Mouse | Axis1D is 2 | 4
// = 6 and Gamepad | Axis2D is 1 | 8 = 9. A new kind needs the next free bit, 1 << 4, and all of
// them must fit in the eight bits of FKeyDetails::Flags.
constexpr uint8 Gamepad = 1 << 0;
constexpr uint8 Mouse = 1 << 1;
// Set on keys that carry one number, such as MouseX or a trigger's axis. No row sets it along with
// Axis2D, so a key is a plain key, a one-value axis or a two-value axis.
constexpr uint8 Axis1D = 1 << 2;
constexpr uint8 Axis2D = 1 << 3;

// The one list of keys: member name (which is also the key's name), display name, kind.
#define VORDEL_KEYS(KEY)                                                                                     \
    KEY(A, "A", Keyboard)                                                                                    \
    KEY(B, "B", Keyboard)                                                                                    \
    KEY(C, "C", Keyboard)                                                                                    \
    KEY(D, "D", Keyboard)                                                                                    \
    KEY(E, "E", Keyboard)                                                                                    \
    KEY(F, "F", Keyboard)                                                                                    \
    KEY(G, "G", Keyboard)                                                                                    \
    KEY(H, "H", Keyboard)                                                                                    \
    KEY(I, "I", Keyboard)                                                                                    \
    KEY(J, "J", Keyboard)                                                                                    \
    KEY(K, "K", Keyboard)                                                                                    \
    KEY(L, "L", Keyboard)                                                                                    \
    KEY(M, "M", Keyboard)                                                                                    \
    KEY(N, "N", Keyboard)                                                                                    \
    KEY(O, "O", Keyboard)                                                                                    \
    KEY(P, "P", Keyboard)                                                                                    \
    KEY(Q, "Q", Keyboard)                                                                                    \
    KEY(R, "R", Keyboard)                                                                                    \
    KEY(S, "S", Keyboard)                                                                                    \
    KEY(T, "T", Keyboard)                                                                                    \
    KEY(U, "U", Keyboard)                                                                                    \
    KEY(V, "V", Keyboard)                                                                                    \
    KEY(W, "W", Keyboard)                                                                                    \
    KEY(X, "X", Keyboard)                                                                                    \
    KEY(Y, "Y", Keyboard)                                                                                    \
    KEY(Z, "Z", Keyboard)                                                                                    \
    KEY(Zero, "0", Keyboard)                                                                                 \
    KEY(One, "1", Keyboard)                                                                                  \
    KEY(Two, "2", Keyboard)                                                                                  \
    KEY(Three, "3", Keyboard)                                                                                \
    KEY(Four, "4", Keyboard)                                                                                 \
    KEY(Five, "5", Keyboard)                                                                                 \
    KEY(Six, "6", Keyboard)                                                                                  \
    KEY(Seven, "7", Keyboard)                                                                                \
    KEY(Eight, "8", Keyboard)                                                                                \
    KEY(Nine, "9", Keyboard)                                                                                 \
    KEY(F1, "F1", Keyboard)                                                                                  \
    KEY(F2, "F2", Keyboard)                                                                                  \
    KEY(F3, "F3", Keyboard)                                                                                  \
    KEY(F4, "F4", Keyboard)                                                                                  \
    KEY(F5, "F5", Keyboard)                                                                                  \
    KEY(F6, "F6", Keyboard)                                                                                  \
    KEY(F7, "F7", Keyboard)                                                                                  \
    KEY(F8, "F8", Keyboard)                                                                                  \
    KEY(F9, "F9", Keyboard)                                                                                  \
    KEY(F10, "F10", Keyboard)                                                                                \
    KEY(F11, "F11", Keyboard)                                                                                \
    KEY(F12, "F12", Keyboard)                                                                                \
    KEY(Escape, "Escape", Keyboard)                                                                          \
    KEY(Enter, "Enter", Keyboard)                                                                            \
    KEY(SpaceBar, "Space Bar", Keyboard)                                                                     \
    KEY(Tab, "Tab", Keyboard)                                                                                \
    KEY(BackSpace, "Backspace", Keyboard)                                                                    \
    KEY(LeftShift, "Left Shift", Keyboard)                                                                   \
    KEY(RightShift, "Right Shift", Keyboard)                                                                 \
    KEY(LeftControl, "Left Ctrl", Keyboard)                                                                  \
    KEY(RightControl, "Right Ctrl", Keyboard)                                                                \
    KEY(LeftAlt, "Left Alt", Keyboard)                                                                       \
    KEY(RightAlt, "Right Alt", Keyboard)                                                                     \
    KEY(Up, "Up", Keyboard)                                                                                  \
    KEY(Down, "Down", Keyboard)                                                                              \
    KEY(Left, "Left", Keyboard)                                                                              \
    KEY(Right, "Right", Keyboard)                                                                            \
    KEY(Delete, "Delete", Keyboard)                                                                          \
    KEY(Home, "Home", Keyboard)                                                                              \
    KEY(End, "End", Keyboard)                                                                                \
    KEY(PageUp, "Page Up", Keyboard)                                                                         \
    KEY(PageDown, "Page Down", Keyboard)                                                                     \
    KEY(Insert, "Insert", Keyboard)                                                                          \
    KEY(Tilde, "`", Keyboard)                                                                                \
    KEY(Hyphen, "-", Keyboard)                                                                               \
    KEY(Equals, "=", Keyboard)                                                                               \
    KEY(LeftBracket, "[", Keyboard)                                                                          \
    KEY(RightBracket, "]", Keyboard)                                                                         \
    KEY(Backslash, "\\", Keyboard)                                                                           \
    KEY(Semicolon, ";", Keyboard)                                                                            \
    KEY(Apostrophe, "'", Keyboard)                                                                           \
    KEY(Comma, ",", Keyboard)                                                                                \
    KEY(Period, ".", Keyboard)                                                                               \
    KEY(Slash, "/", Keyboard)                                                                                \
    KEY(LeftMouseButton, "Left Mouse Button", Mouse)                                                         \
    KEY(RightMouseButton, "Right Mouse Button", Mouse)                                                       \
    KEY(MiddleMouseButton, "Middle Mouse Button", Mouse)                                                     \
    KEY(ThumbMouseButton, "Thumb Mouse Button", Mouse)                                                       \
    KEY(ThumbMouseButton2, "Thumb Mouse Button 2", Mouse)                                                    \
    KEY(MouseX, "Mouse X", Mouse | Axis1D)                                                                   \
    KEY(MouseY, "Mouse Y", Mouse | Axis1D)                                                                   \
    KEY(Mouse2D, "Mouse XY 2D-Axis", Mouse | Axis2D)                                                         \
    KEY(MouseWheelAxis, "Mouse Wheel Axis", Mouse | Axis1D)                                                  \
    KEY(MouseScrollUp, "Mouse Wheel Up", Mouse)                                                              \
    KEY(MouseScrollDown, "Mouse Wheel Down", Mouse)                                                          \
    KEY(Gamepad_FaceButton_Bottom, "Gamepad Face Button Bottom", Gamepad)                                    \
    KEY(Gamepad_FaceButton_Right, "Gamepad Face Button Right", Gamepad)                                      \
    KEY(Gamepad_FaceButton_Left, "Gamepad Face Button Left", Gamepad)                                        \
    KEY(Gamepad_FaceButton_Top, "Gamepad Face Button Top", Gamepad)                                          \
    KEY(Gamepad_LeftShoulder, "Gamepad Left Shoulder", Gamepad)                                              \
    KEY(Gamepad_RightShoulder, "Gamepad Right Shoulder", Gamepad)                                            \
    KEY(Gamepad_LeftTrigger, "Gamepad Left Trigger", Gamepad)                                                \
    KEY(Gamepad_RightTrigger, "Gamepad Right Trigger", Gamepad)                                              \
    KEY(Gamepad_LeftTriggerAxis, "Gamepad Left Trigger Axis", Gamepad | Axis1D)                              \
    KEY(Gamepad_RightTriggerAxis, "Gamepad Right Trigger Axis", Gamepad | Axis1D)                            \
    KEY(Gamepad_Special_Left, "Gamepad Special Left", Gamepad)                                               \
    KEY(Gamepad_Special_Right, "Gamepad Special Right", Gamepad)                                             \
    KEY(Gamepad_DPad_Up, "Gamepad D-pad Up", Gamepad)                                                        \
    KEY(Gamepad_DPad_Down, "Gamepad D-pad Down", Gamepad)                                                    \
    KEY(Gamepad_DPad_Left, "Gamepad D-pad Left", Gamepad)                                                    \
    KEY(Gamepad_DPad_Right, "Gamepad D-pad Right", Gamepad)                                                  \
    KEY(Gamepad_LeftThumbstick, "Gamepad Left Thumbstick Button", Gamepad)                                   \
    KEY(Gamepad_RightThumbstick, "Gamepad Right Thumbstick Button", Gamepad)                                 \
    KEY(Gamepad_LeftStick_Up, "Gamepad Left Thumbstick Up", Gamepad)                                         \
    KEY(Gamepad_LeftStick_Down, "Gamepad Left Thumbstick Down", Gamepad)                                     \
    KEY(Gamepad_LeftStick_Left, "Gamepad Left Thumbstick Left", Gamepad)                                     \
    KEY(Gamepad_LeftStick_Right, "Gamepad Left Thumbstick Right", Gamepad)                                   \
    KEY(Gamepad_LeftX, "Gamepad Left Thumbstick X-Axis", Gamepad | Axis1D)                                   \
    KEY(Gamepad_LeftY, "Gamepad Left Thumbstick Y-Axis", Gamepad | Axis1D)                                   \
    KEY(Gamepad_RightX, "Gamepad Right Thumbstick X-Axis", Gamepad | Axis1D)                                 \
    KEY(Gamepad_RightY, "Gamepad Right Thumbstick Y-Axis", Gamepad | Axis1D)                                 \
    KEY(Gamepad_Left2D, "Gamepad Left Thumbstick 2D-Axis", Gamepad | Axis2D)                                 \
    KEY(Gamepad_Right2D, "Gamepad Right Thumbstick 2D-Axis", Gamepad | Axis2D)

struct FKeyDetails
{
    FKey Key;
    // Points at a string literal from the list, which lives as long as the program, so the row
    // neither owns nor frees it.
    const char* DisplayName;
    uint8 Flags;
};

// Built from literals on first use, never from the EKeys members, which another file's static
// initialisation may reach before they are made.
const std::vector<FKeyDetails>& KeyTable()
{
// Turns one list entry into one row. #Name makes text of the member name, so KEY(SpaceBar, "Space
// Bar", Keyboard) becomes FKey("SpaceBar"), "Space Bar", 0. An OR of two uint8 values is an int,
// and the cast brings it back to the type of the field. The comma at the end separates the rows
// inside the braces of the table.
#define VORDEL_KEY_DETAILS(Name, Label, Flags) FKeyDetails{FKey(#Name), Label, static_cast<uint8>(Flags)},
    // A local static is built once, by the first call that gets here, even when several threads
    // call at the same time. Being const, the vector never grows or moves its rows, which is what
    // lets FindKeyDetails return pointers into it and store plain indexes.
    static const std::vector<FKeyDetails> Table = {VORDEL_KEYS(VORDEL_KEY_DETAILS)};
#undef VORDEL_KEY_DETAILS
    return Table;
}

// Finds the row for a name, or null when the name is not registered, which callers must check for.
// The first call builds the index; a later one costs a single hash lookup instead of a walk over
// the whole list.
const FKeyDetails* FindKeyDetails(FName KeyName)
{
    // The lambda is called on the spot, so the map is filled before it becomes visible as a const
    // static. It calls KeyTable in turn, so the table is ready before the index whichever function
    // is asked first.
    static const std::unordered_map<FName, size_t> IndexByName = []
    {
        std::unordered_map<FName, size_t> Index;
        // Stores positions rather than copies, so the table stays the one place that holds a row:
        // A is at 0, B at 1 and Z at 25, with Zero following at 26.
        for (size_t I = 0; I < KeyTable().size(); ++I)
        {
            // emplace leaves an entry that is already there alone. Names that compare equal, which
            // includes names differing only in case, would share one entry: the earlier row would
            // answer lookups while GetAllKeys would list both. Names in the list must therefore
            // differ by more than case.
            Index.emplace(KeyTable()[I].Key.GetFName(), I);
        }
        return Index;
    }();
    const auto Found = IndexByName.find(KeyName);
    return Found != IndexByName.end() ? &KeyTable()[Found->second] : nullptr;
}

bool HasFlag(FName KeyName, uint8 Flag)
{
    const FKeyDetails* Details = FindKeyDetails(KeyName);
    // The null test comes first, so an unknown name gives false without touching a row. For MouseX
    // the flags are 6: 6 & Axis1D is 4 and gives true, while 6 & Gamepad is 0 and gives false.
    return Details && (Details->Flags & Flag) != 0;
}
} // namespace

// Defines the constant for one entry; label and flags are not used here. KEY(Zero, "0", Keyboard)
// gives EKeys::Zero the name "Zero", not "0". An entry needs a matching static member in EKeys, or
// its definition does not compile. A member declared there with no entry here fails to link once
// used, apart from Invalid, which is defined by hand below.
#define VORDEL_DEFINE_KEY(Name, Label, Flags) const FKey EKeys::Name(#Name);
VORDEL_KEYS(VORDEL_DEFINE_KEY)
#undef VORDEL_DEFINE_KEY
const FKey EKeys::Invalid;

const std::vector<FKey>& EKeys::GetAllKeys()
{
    // Built once from the table rather than from the EKeys constants, so a call during another
    // file's static initialisation still gets complete keys. Invalid has no entry in the list and
    // so does not turn up here.
    static const std::vector<FKey> Keys = []
    {
        std::vector<FKey> All;
        for (const FKeyDetails& Details : KeyTable())
        {
            All.push_back(Details.Key);
        }
        return All;
    }();
    return Keys;
}

bool EKeys::IsValid(FName KeyName)
{
    return FindKeyDetails(KeyName) != nullptr;
}

// Asks the registry and not whether the name is empty, so a key made from a mistyped name can
// exist and be compared, yet is not valid.
bool FKey::IsValid() const
{
    return EKeys::IsValid(KeyName);
}

// The label from the list when there is one, else the raw name. EKeys::Zero gives "0" and
// EKeys::BackSpace gives "Backspace", while an unregistered FKey("Foo") gives "Foo".
std::string FKey::GetDisplayName() const
{
    const FKeyDetails* Details = FindKeyDetails(KeyName);
    return Details ? Details->DisplayName : KeyName.ToString();
}

// Covers sticks and triggers as well as buttons, since the axis rows carry the Gamepad bit too:
// Gamepad_LeftX has flags 1 | 4 = 5.
bool FKey::IsGamepadKey() const
{
    return HasFlag(KeyName, Gamepad);
}

// The test is for the device bit alone, so MouseX, with flags 6, passes as well as
// LeftMouseButton, with flags 2. Code that wants presses only must also rule out IsAxis1D and
// IsAxis2D.
bool FKey::IsMouseButton() const
{
    return HasFlag(KeyName, Mouse);
}

// Tells an analog key from its button twin: Gamepad_LeftTriggerAxis has flags 5 and passes,
// Gamepad_LeftTrigger has flags 1 and doesn't. Gamepad_LeftStick_Up is a plain key by this test
// too.
bool FKey::IsAxis1D() const
{
    return HasFlag(KeyName, Axis1D);
}

// Three rows pass: Mouse2D and the two whole-stick keys, Gamepad_Left2D and Gamepad_Right2D. Their
// single parts, such as MouseX or Gamepad_LeftY, are separate keys that pass IsAxis1D instead.
bool FKey::IsAxis2D() const
{
    return HasFlag(KeyName, Axis2D);
}
