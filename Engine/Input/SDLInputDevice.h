// SDL's event pump and game controllers, turned into engine key events. Only the input side of SDL is
// started here (events, joysticks, game controllers); the window belongs to the renderer.
#pragma once

#include "Core/CoreTypes.h"
#include "Input/MouseLookFallback.h"

#include <functional>
#include <vector>

class FInputSystem;

class FSDLInputDevice
{
public:
    ~FSDLInputDevice();
    // Starts SDL's event and controller subsystems once; false (logged once) when SDL cannot.
    bool Init();
    void Shutdown();
    bool IsReady() const { return bReady; }
    // Every pending SDL event: keys, mouse, controllers (with hot-plug), quit and window events.
    void Pump(FInputSystem& Input);

    // Shows or hides the cursor and captures or frees the mouse over the focused window; changes
    // reach SDL only when they differ from the last ones, and only with a window.
    void ApplyCursor(bool bShown, bool bCaptured);
    bool IsWindowInFront() const;
    bool IsMouseCaptured() const;
    void HoldCursorInMiddle();

    int32 AttachVirtualController();
    void DetachVirtualController(int32 Id);
    bool SetVirtualAxis(int32 Id, int32 Axis, int16 Value);
    bool SetVirtualButton(int32 Id, int32 Button, bool bPressed);
    int32 NumControllers() const { return static_cast<int32>(Controllers.size()); }

    std::function<void(const void*)> WindowEventHandler;

private:
    struct FController
    {
        int32 InstanceId;
        void* Handle;
    };
    struct FVirtual
    {
        int32 Id;
        void* Joystick;
    };
    void OpenController(int32 DeviceIndex);
    int8 CursorShown = -1;
    int8 MouseCaptured = -1;
    void CloseController(int32 InstanceId);
    void SetMouseCapture(bool bCapture);
    void WatchRawCapture(FInputSystem& Input);
    void RecentreWarpedPointer();

    FMouseLookFallback LookFallback;
    // Decided once a run: relative mode heard nothing while the pointer moved.
    bool bWarpLook = false;
    bool bWarpCaptured = false;
    bool bMotionSinceSample = false;

    bool bReady = false;
    bool bTried = false;
    std::vector<FController> Controllers;
    std::vector<FVirtual> Virtuals;
    int32 NextVirtualId = 1;
};
