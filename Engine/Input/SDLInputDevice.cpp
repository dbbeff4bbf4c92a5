/*
 * Feeds keyboard, mouse and game controller input from SDL into an FInputSystem. After Init
 * succeeds, each Pump drains the SDL event queue, maps codes to keys and injects presses, axis
 * values and the cursor's place. Mouse look has two routes: SDL's relative mode, and a fallback
 * that measures the pointer's own moves once relative mode proves silent. Pump, SetMouseCapture
 * and the fallback object share the capture state, so their order matters. Virtual controllers are
 * attached to SDL itself, and their values come back through the same events as real ones.
 */
#include "Input/SDLInputDevice.h"

#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Input/InputSystem.h"
#include "Input/SDLPointerQuery.h"

#include <SDL.h>

DECLARE_LOG_CATEGORY_EXTERN(LogInput, Log);

static_assert(static_cast<int>(EControllerAxis::TriggerRight) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
static_assert(static_cast<int>(EControllerButton::DPadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

namespace
{
// Maps by keycode, which follows the keyboard layout, so a binding goes by the key's character and
// not by its place on the board. A code with no entry gives an empty key, which Pump drops.
FKey KeyFromKeycode(SDL_Keycode Code)
{
    // The letter keycodes are the ASCII codes of a to z in a row, so the name can be worked out: w
    // is 119, 119 - 97 = 22, and 'A' + 22 is W, the name of EKeys::W.
    if (Code >= SDLK_a && Code <= SDLK_z)
    {
        const char Name[2] = {static_cast<char>('A' + (Code - SDLK_a)), 0};
        return FKey(Name);
    }
    switch (Code)
    {
    case SDLK_0:
        return EKeys::Zero;
    case SDLK_1:
        return EKeys::One;
    case SDLK_2:
        return EKeys::Two;
    case SDLK_3:
        return EKeys::Three;
    case SDLK_4:
        return EKeys::Four;
    case SDLK_5:
        return EKeys::Five;
    case SDLK_6:
        return EKeys::Six;
    case SDLK_7:
        return EKeys::Seven;
    case SDLK_8:
        return EKeys::Eight;
    case SDLK_9:
        return EKeys::Nine;
    case SDLK_F1:
        return EKeys::F1;
    case SDLK_F2:
        return EKeys::F2;
    case SDLK_F3:
        return EKeys::F3;
    case SDLK_F4:
        return EKeys::F4;
    case SDLK_F5:
        return EKeys::F5;
    case SDLK_F6:
        return EKeys::F6;
    case SDLK_F7:
        return EKeys::F7;
    case SDLK_F8:
        return EKeys::F8;
    case SDLK_F9:
        return EKeys::F9;
    case SDLK_F10:
        return EKeys::F10;
    case SDLK_F11:
        return EKeys::F11;
    case SDLK_F12:
        return EKeys::F12;
    case SDLK_ESCAPE:
        return EKeys::Escape;
    case SDLK_RETURN:
        return EKeys::Enter;
    case SDLK_SPACE:
        return EKeys::SpaceBar;
    case SDLK_TAB:
        return EKeys::Tab;
    case SDLK_BACKSPACE:
        return EKeys::BackSpace;
    case SDLK_LSHIFT:
        return EKeys::LeftShift;
    case SDLK_RSHIFT:
        return EKeys::RightShift;
    case SDLK_LCTRL:
        return EKeys::LeftControl;
    case SDLK_RCTRL:
        return EKeys::RightControl;
    case SDLK_LALT:
        return EKeys::LeftAlt;
    case SDLK_RALT:
        return EKeys::RightAlt;
    case SDLK_UP:
        return EKeys::Up;
    case SDLK_DOWN:
        return EKeys::Down;
    case SDLK_LEFT:
        return EKeys::Left;
    case SDLK_RIGHT:
        return EKeys::Right;
    case SDLK_DELETE:
        return EKeys::Delete;
    case SDLK_HOME:
        return EKeys::Home;
    case SDLK_END:
        return EKeys::End;
    case SDLK_PAGEUP:
        return EKeys::PageUp;
    case SDLK_PAGEDOWN:
        return EKeys::PageDown;
    case SDLK_INSERT:
        return EKeys::Insert;
    case SDLK_BACKQUOTE:
        return EKeys::Tilde;
    case SDLK_MINUS:
        return EKeys::Hyphen;
    case SDLK_EQUALS:
        return EKeys::Equals;
    case SDLK_LEFTBRACKET:
        return EKeys::LeftBracket;
    case SDLK_RIGHTBRACKET:
        return EKeys::RightBracket;
    case SDLK_BACKSLASH:
        return EKeys::Backslash;
    case SDLK_SEMICOLON:
        return EKeys::Semicolon;
    case SDLK_QUOTE:
        return EKeys::Apostrophe;
    case SDLK_COMMA:
        return EKeys::Comma;
    case SDLK_PERIOD:
        return EKeys::Period;
    case SDLK_SLASH:
        return EKeys::Slash;
    default:
        break;
    }
    return FKey();
}

FKey KeyFromMouseButton(uint8 Button)
{
    switch (Button)
    {
    case SDL_BUTTON_LEFT:
        return EKeys::LeftMouseButton;
    case SDL_BUTTON_RIGHT:
        return EKeys::RightMouseButton;
    case SDL_BUTTON_MIDDLE:
        return EKeys::MiddleMouseButton;
    case SDL_BUTTON_X1:
        return EKeys::ThumbMouseButton;
    case SDL_BUTTON_X2:
        return EKeys::ThumbMouseButton2;
    default:
        break;
    }
    return FKey();
}

// SDL names the face buttons by letter, the engine by place, so SDL's A becomes the bottom button
// and its Y the top one. Buttons not listed, such as the guide button, give an empty key.
FKey KeyFromControllerButton(uint8 Button)
{
    switch (Button)
    {
    case SDL_CONTROLLER_BUTTON_A:
        return EKeys::Gamepad_FaceButton_Bottom;
    case SDL_CONTROLLER_BUTTON_B:
        return EKeys::Gamepad_FaceButton_Right;
    case SDL_CONTROLLER_BUTTON_X:
        return EKeys::Gamepad_FaceButton_Left;
    case SDL_CONTROLLER_BUTTON_Y:
        return EKeys::Gamepad_FaceButton_Top;
    case SDL_CONTROLLER_BUTTON_BACK:
        return EKeys::Gamepad_Special_Left;
    case SDL_CONTROLLER_BUTTON_START:
        return EKeys::Gamepad_Special_Right;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return EKeys::Gamepad_LeftThumbstick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return EKeys::Gamepad_RightThumbstick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return EKeys::Gamepad_LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return EKeys::Gamepad_RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return EKeys::Gamepad_DPad_Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return EKeys::Gamepad_DPad_Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return EKeys::Gamepad_DPad_Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return EKeys::Gamepad_DPad_Right;
    default:
        break;
    }
    return FKey();
}

// A trigger past this share of its travel also counts as its button.
constexpr double TriggerPressShare = 0.5;

void PushControllerAxis(FInputSystem& Input, uint8 Axis, int16 Raw)
{
    // An int16 reaches -32768, and -32768 / 32767 is just below -1, so the clamp is needed to keep
    // the range at -1 to 1.
    const double Value = FMath::Clamp(Raw / 32767.0, -1.0, 1.0);
    switch (Axis)
    {
    // SDL's sticks read down as positive; the engine's read up as positive.
    case SDL_CONTROLLER_AXIS_LEFTX:
        Input.InjectAxis(EKeys::Gamepad_LeftX, Value);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        Input.InjectAxis(EKeys::Gamepad_LeftY, -Value);
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        Input.InjectAxis(EKeys::Gamepad_RightX, Value);
        break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        Input.InjectAxis(EKeys::Gamepad_RightY, -Value);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        // One trigger feeds two keys. A raw 16384 gives about 0.50002 and counts as pressed, 16383
        // gives about 0.49998 and doesn't. The button state goes out with every trigger event, so
        // InjectKey can get the same state many times in a row.
        Input.InjectAxis(EKeys::Gamepad_LeftTriggerAxis, Value);
        Input.InjectKey(EKeys::Gamepad_LeftTrigger, Value > TriggerPressShare);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        Input.InjectAxis(EKeys::Gamepad_RightTriggerAxis, Value);
        Input.InjectKey(EKeys::Gamepad_RightTrigger, Value > TriggerPressShare);
        break;
    default:
        break;
    }
}
} // namespace

FSDLInputDevice::~FSDLInputDevice()
{
    Shutdown();
}

// Tries once and remembers the outcome for later calls. True means SDL's events work; controllers
// may still be missing, since keyboard and mouse are useful alone.
bool FSDLInputDevice::Init()
{
    if (bTried)
    {
        return bReady;
    }
    bTried = true;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
    {
        UE_LOG(LogInput, Warning, "Input: SDL events unavailable (%s); only injected input works",
               SDL_GetError());
        return false;
    }
    bReady = true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
    {
        UE_LOG(LogInput, Warning, "Input: SDL game controllers unavailable (%s); keyboard and mouse only",
               SDL_GetError());
        return true;
    }
    // Controllers already plugged in need no scan here: SDL queues an added event for each, and
    // Pump opens them.
    SDL_GameControllerEventState(SDL_ENABLE);
    return true;
}

// Undoes Init from the inside out: open handles first, then the virtual devices, then the
// subsystems that own them. Clearing both flags at the end lets Init start afresh and makes a
// second call, such as the destructor's, do nothing.
void FSDLInputDevice::Shutdown()
{
    if (!bReady)
    {
        return;
    }
    for (const FController& Controller : Controllers)
    {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(Controller.Handle));
    }
    Controllers.clear();
    for (const FVirtual& Virtual : Virtuals)
    {
        // The instance id has to be read while the joystick is open. It stays with the device,
        // whereas a device index shifts as devices come and go, so the loop below uses it to find
        // the present index.
        const SDL_JoystickID Instance = SDL_JoystickInstanceID(static_cast<SDL_Joystick*>(Virtual.Joystick));
        SDL_JoystickClose(static_cast<SDL_Joystick*>(Virtual.Joystick));
        for (int I = 0; I < SDL_NumJoysticks(); ++I)
        {
            if (SDL_JoystickGetDeviceInstanceID(I) == Instance)
            {
                SDL_JoystickDetachVirtual(I);
                break;
            }
        }
    }
    Virtuals.clear();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    bReady = false;
    bTried = false;
}

void FSDLInputDevice::OpenController(int32 DeviceIndex)
{
    if (!SDL_IsGameController(DeviceIndex))
    {
        return;
    }
    const SDL_JoystickID Instance = SDL_JoystickGetDeviceInstanceID(DeviceIndex);
    // A virtual controller is opened on attach and again by its added event. SDL counts opens, so
    // a second one would leave two records and need two closes.
    for (const FController& Controller : Controllers)
    {
        if (Controller.InstanceId == Instance)
        {
            return;
        }
    }
    if (SDL_GameController* Handle = SDL_GameControllerOpen(DeviceIndex))
    {
        Controllers.push_back({Instance, Handle});
        UE_LOG(LogInput, Log, "Input: controller connected: %s", SDL_GameControllerName(Handle));
    }
}

// Takes an instance id, not a device index. An id that isn't on the list is ignored, as when the
// removed event of a virtual controller arrives after DetachVirtualController has closed it.
void FSDLInputDevice::CloseController(int32 InstanceId)
{
    for (size_t I = 0; I < Controllers.size(); ++I)
    {
        if (Controllers[I].InstanceId == InstanceId)
        {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(Controllers[I].Handle));
            Controllers.erase(Controllers.begin() + static_cast<std::ptrdiff_t>(I));
            UE_LOG(LogInput, Log, "Input: controller disconnected");
            return;
        }
    }
}

// Empties the event queue, then looks at the pointer. That order lets WatchRawCapture know of all
// the relative motion received so far, and the recentring comes last because the watch may have
// just turned the warp capture on.
void FSDLInputDevice::Pump(FInputSystem& Input)
{
    if (!bReady)
    {
        return;
    }
    SDL_Event Event;
    while (SDL_PollEvent(&Event))
    {
        switch (Event.type)
        {
        case SDL_QUIT:
            FPlatformMisc::RequestExit(false);
            break;
        case SDL_WINDOWEVENT:
            if (WindowEventHandler)
            {
                WindowEventHandler(&Event);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat from a held key is dropped, so a hold is one press and one release.
            if (Event.key.repeat == 0)
            {
                if (const FKey Key = KeyFromKeycode(Event.key.keysym.sym); Key.IsValid())
                {
                    Input.InjectKey(Key, Event.type == SDL_KEYDOWN);
                }
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (const FKey Key = KeyFromMouseButton(Event.button.button); Key.IsValid())
            {
                Input.InjectKey(Key, Event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_MOUSEMOTION:
            // Mouse up is positive for the engine; SDL counts down.
            if (bWarpCaptured)
            {
                // With the pointer last put back at 640, 360, an event at 650, 355 is a motion of
                // 10, -5 and goes out as 10, 5. The event that the warp itself causes lands on
                // 640, 360 and measures as zero.
                const FMouseLookFallback::FMotion Motion =
                    LookFallback.MotionTo(Event.motion.x, Event.motion.y);
                Input.InjectAxis(EKeys::Mouse2D, Motion.X, -Motion.Y);
            }
            else
            {
                // Only motion during a capture counts as proof that relative mode works; moves of
                // a free cursor say nothing about it.
                bMotionSinceSample = bMotionSinceSample || MouseCaptured == 1;
                Input.InjectAxis(EKeys::Mouse2D, Event.motion.xrel, -Event.motion.yrel);
            }
            Input.InjectCursorPosition(FVector2D(Event.motion.x, Event.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            Input.InjectAxis(EKeys::MouseWheelAxis, Event.wheel.y);
            if (Event.wheel.y != 0)
            {
                // A wheel has no held state, so a step is a press and a release at once. An event
                // of 3 steps gives an axis value of 3 but still one press.
                const FKey Key = Event.wheel.y > 0 ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
                Input.InjectKey(Key, true);
                Input.InjectKey(Key, false);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // The event's which field is a device index here but an instance id in the removed
            // event below.
            OpenController(Event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(Event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const FKey Key = KeyFromControllerButton(Event.cbutton.button); Key.IsValid())
            {
                Input.InjectKey(Key, Event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            PushControllerAxis(Input, Event.caxis.axis, Event.caxis.value);
            break;
        default:
            break;
        }
    }
    WatchRawCapture(Input);
    if (bWarpCaptured)
    {
        RecentreWarpedPointer();
    }
}

// Samples the pointer once a pump while a relative capture is on and not yet proven. Samples at
// 100, 100 and then 130, 90 with no relative motion record a move of 30, -10. If the next sample
// is also at 130, 90 and still has none, the change to the warp capture happens here and 30, 10 is
// injected, so the first turn isn't lost.
void FSDLInputDevice::WatchRawCapture(FInputSystem& Input)
{
    SDL_Window* Window =
        MouseCaptured == 1 && !bWarpLook && !LookFallback.IsRawProven() ? SDL_GetKeyboardFocus() : nullptr;
    int X = 0, Y = 0;
    if (!Window || !QueryWindowPointer(Window, X, Y))
    {
        return;
    }
    // Read and cleared together, so the next sample hears only of motion after this one. When the
    // pointer can't be queried, the flag is left as it is for the next try.
    const bool bMotionArrived = bMotionSinceSample;
    bMotionSinceSample = false;
    if (!LookFallback.WatchRawCapture(X, Y, bMotionArrived))
    {
        return;
    }
    UE_LOG(LogInput, Log,
           "Input: the pointer moves but relative mode reports no motion on this display; the mouse turns "
           "the view "
           "from the pointer's moves, put back in the middle after each");
    // Has to be set before SetMouseCapture, which picks its route by it.
    bWarpLook = true;
    SetMouseCapture(true);
    const FMouseLookFallback::FMotion Unheard = LookFallback.TakeUnheardMotion();
    Input.InjectAxis(EKeys::Mouse2D, Unheard.X, -Unheard.Y);
}

void FSDLInputDevice::RecentreWarpedPointer()
{
    SDL_Window* Window = SDL_GetKeyboardFocus();
    if (!Window)
    {
        return;
    }
    int W = 0, H = 0;
    SDL_GetWindowSize(Window, &W, &H);
    // Warps only after a move, since a warp makes a motion event of its own. The halves are whole
    // numbers, 1281 / 2 being 640, and the warp and Recentred must get the same ones or the
    // pointer would seem to drift.
    if (LookFallback.NeedsRecentre(W / 2, H / 2))
    {
        SDL_WarpMouseInWindow(Window, W / 2, H / 2);
        LookFallback.Recentred(W / 2, H / 2);
    }
}

// Has a relative route and a warp route, chosen by bWarpLook. The warp route needs a focused
// window; without one the capture stays off even when asked for.
void FSDLInputDevice::SetMouseCapture(bool bCapture)
{
    SDL_Window* Window = SDL_GetKeyboardFocus();
    if (!bWarpLook)
    {
        SDL_SetRelativeMouseMode(bCapture ? SDL_TRUE : SDL_FALSE);
        // Forgetting the old sample keeps a jump of the pointer between two captures from passing
        // as a move that relative mode missed.
        LookFallback.RestartWatch();
        bMotionSinceSample = false;
        return;
    }
    // The warp capture keeps relative mode off, so SDL reports the pointer's real place; the grab keeps
    // the pointer in the window between recentres.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    bWarpCaptured = bCapture && Window;
    if (bWarpCaptured)
    {
        SDL_SetWindowMouseGrab(Window, SDL_TRUE);
    }
    else if (SDL_Window* Grabbed = SDL_GetGrabbedWindow())
    {
        // Freed on losing focus too, when the window is no longer the focused one.
        SDL_SetWindowMouseGrab(Grabbed, SDL_FALSE);
    }
    // Starts from the middle, with the fallback told so, or the first event would be measured from
    // a place left by an earlier capture.
    if (bWarpCaptured)
    {
        int W = 0, H = 0;
        SDL_GetWindowSize(Window, &W, &H);
        SDL_WarpMouseInWindow(Window, W / 2, H / 2);
        LookFallback.Recentred(W / 2, H / 2);
    }
}

// Calls SDL only when a state changes, so it can be called every frame. Losing the focus counts as
// a change: the next call lets the capture go, and a call after the window is back in front takes
// it again.
void FSDLInputDevice::ApplyCursor(bool bShown, bool bCaptured)
{
    if (!bReady || !SDL_WasInit(SDL_INIT_VIDEO))
    {
        return;
    }
    // A window that is not in front keeps its hands off the mouse.
    const bool bCapture = bCaptured && SDL_GetKeyboardFocus() != nullptr;
    if (MouseCaptured != static_cast<int8>(bCapture))
    {
        MouseCaptured = static_cast<int8>(bCapture);
        SetMouseCapture(bCapture);
    }
    if (CursorShown != static_cast<int8>(bShown))
    {
        CursorShown = static_cast<int8>(bShown);
        SDL_ShowCursor(bShown ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool FSDLInputDevice::IsWindowInFront() const
{
    return bReady && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetKeyboardFocus() != nullptr;
}

bool FSDLInputDevice::IsMouseCaptured() const
{
    // Reports what is in force, not what was asked for. Relative mode is off during the warp
    // capture, so that flag is tested as well.
    return bReady && SDL_WasInit(SDL_INIT_VIDEO) && (bWarpCaptured || SDL_GetRelativeMouseMode() == SDL_TRUE);
}

void FSDLInputDevice::HoldCursorInMiddle()
{
    // The warp capture puts the pointer back itself after every pump.
    SDL_Window* Window = IsWindowInFront() && !bWarpCaptured ? SDL_GetKeyboardFocus() : nullptr;
    if (!Window)
    {
        return;
    }
    int W = 0, H = 0, X = 0, Y = 0;
    SDL_GetWindowSize(Window, &W, &H);
    SDL_GetMouseState(&X, &Y);
    // Only a cursor that strayed more than a pixel is moved, so a held one makes no motion events.
    if ((X - W / 2) * (X - W / 2) + (Y - H / 2) * (Y - H / 2) > 1)
    {
        // In a window of 1280 by 720, a cursor at 641, 360 has a squared distance of 1 and stays,
        // while one at 641, 361 has 2 and is moved.
        SDL_WarpMouseInWindow(Window, W / 2, H / 2);
    }
}

// Returns an id of the device's own making, or -1 on failure. SDL's device indexes shift, so they
// are not given out; ids count up and are not used again when a controller goes.
int32 FSDLInputDevice::AttachVirtualController()
{
    if (!bReady || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    {
        return -1;
    }
    const int DeviceIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                      SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (DeviceIndex < 0)
    {
        UE_LOG(LogInput, Warning, "Input: cannot attach a virtual controller (%s)", SDL_GetError());
        return -1;
    }
    SDL_Joystick* Joystick = SDL_JoystickOpen(DeviceIndex);
    if (!Joystick)
    {
        // With no handle there is no way to set its values or find it again later, so the
        // half-made device is taken out at once.
        SDL_JoystickDetachVirtual(DeviceIndex);
        return -1;
    }
    // Open it as a controller now, so its first values are not lost before the hot-plug event.
    OpenController(DeviceIndex);
    const int32 Id = NextVirtualId++;
    Virtuals.push_back({Id, Joystick});
    return Id;
}

// An unknown id does nothing. The controller and the joystick are closed before the device is
// detached, and the instance id is read first because that needs the open joystick.
void FSDLInputDevice::DetachVirtualController(int32 Id)
{
    for (size_t I = 0; I < Virtuals.size(); ++I)
    {
        if (Virtuals[I].Id != Id)
        {
            continue;
        }
        auto* Joystick = static_cast<SDL_Joystick*>(Virtuals[I].Joystick);
        const SDL_JoystickID Instance = SDL_JoystickInstanceID(Joystick);
        CloseController(Instance);
        SDL_JoystickClose(Joystick);
        for (int Device = 0; Device < SDL_NumJoysticks(); ++Device)
        {
            if (SDL_JoystickGetDeviceInstanceID(Device) == Instance)
            {
                SDL_JoystickDetachVirtual(Device);
                break;
            }
        }
        Virtuals.erase(Virtuals.begin() + static_cast<std::ptrdiff_t>(I));
        return;
    }
}

// Sets the value in SDL's device, not in the input system; it reaches the keys as an ordinary axis
// event when Pump next polls. False for an unknown id or when SDL refuses the index.
bool FSDLInputDevice::SetVirtualAxis(int32 Id, int32 Axis, int16 Value)
{
    for (const FVirtual& Virtual : Virtuals)
    {
        if (Virtual.Id == Id)
        {
            return SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(Virtual.Joystick), Axis, Value) == 0;
        }
    }
    return false;
}

// Takes the same route as SetVirtualAxis: the press shows up as a controller button event in a
// later Pump, where KeyFromControllerButton picks the key.
bool FSDLInputDevice::SetVirtualButton(int32 Id, int32 Button, bool bPressed)
{
    for (const FVirtual& Virtual : Virtuals)
    {
        if (Virtual.Id == Id)
        {
            return SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(Virtual.Joystick), Button,
                                                bPressed ? SDL_PRESSED : SDL_RELEASED) == 0;
        }
    }
    return false;
}
