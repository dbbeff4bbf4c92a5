// The input queue: devices (SDL keyboard, mouse and game controllers) and injection (tests, checks and
// the -InputScript= switch) push key events into one queue; once a frame the queue is read into the
// key states the players' input reads. It is read also while the game is paused.
#pragma once

#include "Core/Math.h"
#include "Core/SharedPointer.h"
#include "Input/Keys.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FInputEvent
{
    enum class EType : uint8
    {
        Pressed,
        Released,
        Axis,
    };
    EType Type = EType::Pressed;
    FKey Key;
    FVector2D Value;
};

// One timed line of an input script: "<seconds> press|release <key>" or "<seconds> axis <key> <x> [<y>]".
struct FInputScriptLine
{
    double Seconds = 0;
    FInputEvent Event;
};

// A game controller's axes and buttons, in the order SDL's controller layer numbers them.
enum class EControllerAxis : uint8
{
    LeftX,
    LeftY,
    RightX,
    RightY,
    TriggerLeft,
    TriggerRight,
};

enum class EControllerButton : uint8
{
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
};

class FSDLInputDevice;
class UWorld;

// Sees every key press and release before the key states do, so before any player input; answering
// true swallows the event.
class IInputProcessor
{
public:
    virtual ~IInputProcessor() = default;
    // A repeat is a press of a key that is already down.
    virtual bool HandleKeyDownEvent(const FKey& Key, bool bIsRepeat) = 0;
    virtual bool HandleKeyUpEvent(const FKey& Key) = 0;
    virtual const char* GetDebugName() const = 0;
};

class FInputSystem
{
public:
    static FInputSystem& Get();

    // Injection: enters the same queue as the devices, read at the next frame's input step.
    void InjectKey(const FKey& Key, bool bPressed);
    void InjectAxis(const FKey& Key, double X, double Y = 0);
    void Push(const FInputEvent& Event) { Queue.push_back(Event); }
    // Where the cursor stands in the window, in pixels; the viewport's widgets hear it move.
    // The first position only places the pointer: a mouse resting over a window as it opens has not
    // moved, so it hovers nothing until it does.
    void InjectCursorPosition(const FVector2D& Position)
    {
        PendingCursor = Position;
        bCursorPending = true;
    }
    const FVector2D& GetCursorPosition() const { return CursorPosition; }

    // Parses a script; bad lines are logged once each and skipped. False when nothing could be read.
    static bool ParseScript(const std::string& Text, std::vector<FInputScriptLine>& OutLines);
    // Loads the file of -InputScript=; its clock starts at StartScript.
    bool LoadScript(const std::string& Path);
    void SetScript(std::vector<FInputScriptLine> Lines);
    void StartScript() { bScriptRunning = true; }
    bool IsScriptRunning() const { return bScriptRunning; }
    int32 NumPendingScriptLines() const { return static_cast<int32>(Script.size() - NextScriptLine); }

    // The frame's input step: polls the devices, feeds the script lines that are due, then reads the
    // queue into the key states. Mouse motion and the wheel count for one frame.
    void BeginFrame(float DeltaSeconds);

    bool IsKeyDown(const FKey& Key) const;
    // A digital key reads 1 while down; an axis its value; Mouse2D and the sticks' 2D keys both axes.
    FVector2D GetKeyValue(const FKey& Key) const;
    bool WasKeyPressedThisFrame(const FKey& Key) const;

    // The devices: SDL's events and game controllers. Without SDL the queue still works.
    bool InitDevices();
    void ShutdownDevices();
    bool HasDevices() const;
    // The game window has the keyboard (it is the application's active window), and the mouse is
    // captured by it; both false without a window.
    bool IsWindowInFront() const;
    bool IsMouseCaptured() const;
    // Puts the hidden cursor back in the middle of the window, so that it cannot leave it.
    void HoldCursorInMiddle();
    // A virtual game controller for tests and checks; -1 when SDL cannot make one.
    int32 AttachVirtualController();
    void DetachVirtualController(int32 Id);
    // Raw axis values -32768..32767, as a real controller reports them.
    bool SetVirtualControllerAxis(int32 Id, EControllerAxis Axis, int16 Value);
    bool SetVirtualControllerButton(int32 Id, EControllerButton Button, bool bPressed);
    int32 NumControllers() const;
    // The window's events go to whoever draws it (the renderer sets this; SDL_Event as void*).
    void SetWindowEventHandler(std::function<void(const void*)> Handler);

    // The engine's input step of a frame: BeginFrame, then every player controller of the world
    // evaluates its actions and calls its bindings, paused or not.
    void Tick(UWorld* World, float DeltaSeconds);

    // Forgets every key state and queued event (between test runs).
    void Reset();

    // Processors are asked in the order they were registered; the first that swallows an event ends it.
    void RegisterInputPreProcessor(TSharedPtr<IInputProcessor> Processor);
    void UnregisterInputPreProcessor(const TSharedPtr<IInputProcessor>& Processor);

private:
    FInputSystem();
    ~FInputSystem();
    void Apply(const FInputEvent& Event);
    bool PreProcess(const FInputEvent& Event) const;
    // Turns the left stick's axes into its four direction keys.
    void ApplyStickDirections();

    struct FKeyState
    {
        bool bDown = false;
        bool bPressedThisFrame = false;
        FVector2D Value;
    };
    std::vector<FInputEvent> Queue;
    std::vector<FInputEvent> DeferredEvents;
    std::unordered_map<FKey, FKeyState> States;
    std::vector<FInputScriptLine> Script;
    size_t NextScriptLine = 0;
    double ScriptSeconds = 0;
    bool bScriptRunning = false;
    std::unique_ptr<FSDLInputDevice> Devices;
    std::vector<TSharedPtr<IInputProcessor>> PreProcessors;
    FVector2D CursorPosition;
    FVector2D PendingCursor;
    bool bCursorPending = false;
    bool bCursorPlaced = false;
    // This frame's mouse buttons, for the viewport's widgets.
    std::vector<FInputEvent> FrameButtons;
    void RoutePointerEvents();
};
