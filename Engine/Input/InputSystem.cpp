/*
 * Collects key events in a queue and turns them into per-key states once a frame. Tick drives it:
 * BeginFrame gathers device events, due script lines and events held over from the frame before,
 * and passes each through PreProcess and then Apply, which writes States. RoutePointerEvents then
 * hands the frame's mouse buttons and cursor move to the viewport's widgets, and the player
 * controllers run last, so they see finished states. The query methods read States without
 * changing it.
 */
#include "Input/InputSystem.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Input/SDLInputDevice.h"

#include <algorithm>

DEFINE_LOG_CATEGORY(LogInput, Log);

namespace
{
// Keys whose value is a movement of this frame, not a held state.
bool IsFrameDeltaKey(const FKey& Key)
{
    return Key == EKeys::MouseX || Key == EKeys::MouseY || Key == EKeys::Mouse2D ||
           Key == EKeys::MouseWheelAxis;
}
} // namespace

FInputSystem& FInputSystem::Get()
{
    static FInputSystem Instance;
    return Instance;
}

// Both are defined here because the header only forward-declares FSDLInputDevice, and the
// unique_ptr needs the full type to destroy it.
FInputSystem::FInputSystem() = default;
FInputSystem::~FInputSystem() = default;

void FInputSystem::InjectKey(const FKey& Key, bool bPressed)
{
    Push({bPressed ? FInputEvent::EType::Pressed : FInputEvent::EType::Released, Key, FVector2D()});
}

void FInputSystem::InjectAxis(const FKey& Key, double X, double Y)
{
    Push({FInputEvent::EType::Axis, Key, FVector2D(X, Y)});
}

bool FInputSystem::ParseScript(const std::string& Text, std::vector<FInputScriptLine>& OutLines)
{
    OutLines.clear();
    int32 LineNumber = 0;
    for (const std::string& Raw : Str::Split(Text, "\n", false))
    {
        // Counted before blank and comment lines are skipped, so they still count toward the
        // number in the warning.
        ++LineNumber;
        const std::string Line = Str::Trim(Raw);
        if (Line.empty() || Line[0] == '#')
        {
            continue;
        }
        const std::vector<std::string> Words = Str::Split(Line, " ");
        FInputScriptLine Parsed;
        // The axis form has four words, or five with Y. The upper limit is checked with the other
        // rejections below.
        const bool bAxis = Words.size() >= 4 && Str::EqualsIgnoreCase(Words[1], "axis");
        const bool bButton = Words.size() == 3 && (Str::EqualsIgnoreCase(Words[1], "press") ||
                                                   Str::EqualsIgnoreCase(Words[1], "release"));
        double X = 0;
        double Y = 0;
        // The order of the tests guards the indexing: Words[3] is read only when bAxis has proved
        // four words, and Words[4] only with five. "1.5 axis MouseX 3" therefore passes with X = 3
        // and Y left at 0.
        const bool bNumbers = Str::TryParseDouble(Words.empty() ? "" : Words[0], Parsed.Seconds) &&
                              (!bAxis || (Str::TryParseDouble(Words[3], X) &&
                                          (Words.size() < 5 || Str::TryParseDouble(Words[4], Y))));
        const FKey Key = Words.size() >= 3 ? FKey(FName(Words[2])) : FKey();
        if ((!bAxis && !bButton) || !bNumbers || !Key.IsValid() || Words.size() > 5)
        {
            UE_LOG(LogInput, Warning,
                   "Input script: line %d is not '<seconds> press|release <key>' or "
                   "'<seconds> axis <key> <x> [<y>]'; skipped",
                   LineNumber);
            continue;
        }
        Parsed.Event.Key = Key;
        if (bAxis)
        {
            Parsed.Event.Type = FInputEvent::EType::Axis;
            Parsed.Event.Value = FVector2D(X, Y);
        }
        else
        {
            Parsed.Event.Type = Str::EqualsIgnoreCase(Words[1], "press") ? FInputEvent::EType::Pressed
                                                                         : FInputEvent::EType::Released;
        }
        OutLines.push_back(Parsed);
    }
    // BeginFrame stops at the first line that is not yet due, so the lines must ascend in time.
    // The sort is stable so that a press and a release both at 1.0 keep their order in the text.
    std::stable_sort(OutLines.begin(), OutLines.end(),
                     [](const FInputScriptLine& A, const FInputScriptLine& B)
                     { return A.Seconds < B.Seconds; });
    return !OutLines.empty();
}

// The result tells whether the file could be read, not whether it held a usable line: a file of
// comments alone returns true and leaves an empty script. A failed read keeps the script set
// before.
bool FInputSystem::LoadScript(const std::string& Path)
{
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        UE_LOG(LogInput, Warning, "Input script: cannot read %s; playing without it", Path.c_str());
        return false;
    }
    std::vector<FInputScriptLine> Lines;
    ParseScript(Text, Lines);
    UE_LOG(LogInput, Log, "Input script: %d lines from %s", static_cast<int32>(Lines.size()), Path.c_str());
    SetScript(std::move(Lines));
    return true;
}

// Rewinds and stops the script, so StartScript has to come after it. The lines are not sorted
// here; the caller must pass them in ascending Seconds.
void FInputSystem::SetScript(std::vector<FInputScriptLine> Lines)
{
    Script = std::move(Lines);
    NextScriptLine = 0;
    ScriptSeconds = 0;
    bScriptRunning = false;
}

void FInputSystem::BeginFrame(float DeltaSeconds)
{
    // Last frame's press flags and mouse movement go first, before anything new is applied. Held
    // keys keep bDown, since only an event changes it.
    for (auto& [Key, State] : States)
    {
        State.bPressedThisFrame = false;
        if (IsFrameDeltaKey(Key))
        {
            State.Value = FVector2D();
        }
    }
    if (Devices)
    {
        Devices->Pump(*this);
    }
    if (bScriptRunning)
    {
        // Lines are compared before the clock advances, so a line at 0 is pushed in the first
        // running frame. With frames of 0.1 s the clock reads 0, 0.1, 0.2, 0.3, and a line at 0.25
        // goes out in the fourth. The small margin absorbs rounding in the summed clock.
        while (NextScriptLine < Script.size() && Script[NextScriptLine].Seconds <= ScriptSeconds + 1e-9)
        {
            Push(Script[NextScriptLine++].Event);
        }
        // A negative delta counts as 0, so the script's clock cannot run backwards.
        ScriptSeconds += FMath::Max(DeltaSeconds, 0.f);
    }
    std::vector<FInputEvent> Pending;
    // Events held over go ahead of newer ones to keep their order. Emptying both lists before the
    // loop lets it defer events again, and lets a processor push new ones for the next frame,
    // without touching the list being walked.
    Pending.swap(DeferredEvents);
    Pending.insert(Pending.end(), Queue.begin(), Queue.end());
    Queue.clear();
    // A key turns at most once a frame, so that a tap within one frame still reads as down for that
    // frame and quick taps count one each instead of merging; what follows a second turn waits, in
    // order, for the next frame.
    std::vector<FKey> Turned;
    // Keys with an event already deferred this frame. Their later events must wait too, or they
    // would overtake it. With W up and press, release, press, release queued, one event is applied
    // in each of four frames.
    std::vector<FKey> Held;
    for (const FInputEvent& Event : Pending)
    {
        const auto Contains = [](const std::vector<FKey>& Keys, const FKey& Key)
        { return std::find(Keys.begin(), Keys.end(), Key) != Keys.end(); };
        if (Event.Type != FInputEvent::EType::Axis)
        {
            // A turn is an event that changes the key's state. A press of a key already down is a
            // repeat and may pass any number of times, unless an earlier event of that key is
            // waiting.
            const bool bTurns = (Event.Type == FInputEvent::EType::Pressed) != IsKeyDown(Event.Key);
            if (Contains(Held, Event.Key) || (bTurns && Contains(Turned, Event.Key)))
            {
                if (!Contains(Held, Event.Key))
                {
                    Held.push_back(Event.Key);
                }
                DeferredEvents.push_back(Event);
                continue;
            }
            if (bTurns)
            {
                // Noted before the processors are asked, so a swallowed press uses up the turn as
                // well. Its release can still follow in the same frame: the key never went down,
                // so the release is no turn.
                Turned.push_back(Event.Key);
            }
        }
        // A swallowed event reaches neither the widgets' button list nor the key states.
        if (PreProcess(Event))
        {
            continue;
        }
        if (Event.Type != FInputEvent::EType::Axis && Event.Key.IsMouseButton())
        {
            FrameButtons.push_back(Event);
        }
        Apply(Event);
        if (Event.Type == FInputEvent::EType::Axis)
        {
            // Done inside the loop, so the direction keys change at the stick event's own place in
            // the order.
            ApplyStickDirections();
        }
    }
}

void FInputSystem::ApplyStickDirections()
{
    // Menus step with the stick as with a d-pad: a direction is down while the stick is pushed
    // past half its travel that way.
    constexpr double PressShare = 0.5;
    // The comparisons are strict: a stick at (0.6, 0.2) holds only Right, and coming back to
    // exactly 0.5 releases it.
    const FVector2D Stick = GetKeyValue(EKeys::Gamepad_Left2D);
    const std::pair<const FKey*, bool> Directions[] = {
        {&EKeys::Gamepad_LeftStick_Up, Stick.Y > PressShare},
        {&EKeys::Gamepad_LeftStick_Down, Stick.Y < -PressShare},
        {&EKeys::Gamepad_LeftStick_Left, Stick.X < -PressShare},
        {&EKeys::Gamepad_LeftStick_Right, Stick.X > PressShare},
    };
    for (const auto& [Key, bPushed] : Directions)
    {
        // Only a change makes an event, so a stick held to one side does not send repeats. If a
        // processor swallows the press, the key stays up and the press is offered again at the
        // next axis event while the stick is still pushed.
        if (bPushed == IsKeyDown(*Key))
        {
            continue;
        }
        const FInputEvent Derived{bPushed ? FInputEvent::EType::Pressed : FInputEvent::EType::Released, *Key,
                                  FVector2D()};
        if (!PreProcess(Derived))
        {
            Apply(Derived);
        }
    }
}

bool FInputSystem::PreProcess(const FInputEvent& Event) const
{
    // Axis events are not offered to processors.
    if (Event.Type == FInputEvent::EType::Axis || PreProcessors.empty())
    {
        return false;
    }
    const auto It = States.find(Event.Key);
    // Read before Apply runs, so it still describes the key as it was before this event.
    const bool bRepeat = It != States.end() && It->second.bDown;
    // A processor may unregister itself while it handles the event.
    const std::vector<TSharedPtr<IInputProcessor>> Processors = PreProcessors;
    // The copied pointers also keep each processor alive during its call. One unregistered midway
    // is still asked about this event.
    for (const TSharedPtr<IInputProcessor>& Processor : Processors)
    {
        const bool bSwallowed = Event.Type == FInputEvent::EType::Pressed
                                    ? Processor->HandleKeyDownEvent(Event.Key, bRepeat)
                                    : Processor->HandleKeyUpEvent(Event.Key);
        if (bSwallowed)
        {
            return true;
        }
    }
    return false;
}

void FInputSystem::RegisterInputPreProcessor(TSharedPtr<IInputProcessor> Processor)
{
    // Null and already registered processors are ignored, so none is asked twice about an event.
    if (Processor && std::find(PreProcessors.begin(), PreProcessors.end(), Processor) == PreProcessors.end())
    {
        PreProcessors.push_back(std::move(Processor));
    }
}

void FInputSystem::UnregisterInputPreProcessor(const TSharedPtr<IInputProcessor>& Processor)
{
    PreProcessors.erase(std::remove(PreProcessors.begin(), PreProcessors.end(), Processor),
                        PreProcessors.end());
}

void FInputSystem::Apply(const FInputEvent& Event)
{
    const FKey& Key = Event.Key;
    if (Event.Type != FInputEvent::EType::Axis)
    {
        FKeyState& State = States[Key];
        const bool bPressed = Event.Type == FInputEvent::EType::Pressed;
        // Only a press from the up state sets the flag, and it stays set until the next
        // BeginFrame, even if a repeat or a release follows.
        State.bPressedThisFrame = State.bPressedThisFrame || (bPressed && !State.bDown);
        State.bDown = bPressed;
        State.Value = FVector2D(bPressed ? 1 : 0, 0);
        return;
    }
    // Movements add up within a frame, so mouse steps of 3 and 4 read 7, while for a stick the
    // last value wins. The axis counts as down when it is not 0, but the press flag is left alone.
    auto SetAxis = [this](const FKey& AxisKey, double Value, bool bAccumulate)
    {
        FKeyState& State = States[AxisKey];
        State.Value.X = bAccumulate ? State.Value.X + Value : Value;
        State.bDown = State.Value.X != 0;
    };
    // The 2D keys are made of their two axes, so a stick moved axis by axis and a script line for
    // the 2D key read the same.
    if (Key == EKeys::Mouse2D)
    {
        SetAxis(EKeys::MouseX, Event.Value.X, true);
        SetAxis(EKeys::MouseY, Event.Value.Y, true);
    }
    else if (Key == EKeys::Gamepad_Left2D)
    {
        SetAxis(EKeys::Gamepad_LeftX, Event.Value.X, false);
        SetAxis(EKeys::Gamepad_LeftY, Event.Value.Y, false);
    }
    else if (Key == EKeys::Gamepad_Right2D)
    {
        SetAxis(EKeys::Gamepad_RightX, Event.Value.X, false);
        SetAxis(EKeys::Gamepad_RightY, Event.Value.Y, false);
    }
    else
    {
        SetAxis(Key, Event.Value.X, IsFrameDeltaKey(Key));
    }
}

bool FInputSystem::IsKeyDown(const FKey& Key) const
{
    // Axis events for the 2D keys are stored under their two axes, so their state is worked out
    // from those.
    if (Key == EKeys::Mouse2D || Key == EKeys::Gamepad_Left2D || Key == EKeys::Gamepad_Right2D)
    {
        const FVector2D V = GetKeyValue(Key);
        return V.X != 0 || V.Y != 0;
    }
    auto It = States.find(Key);
    return It != States.end() && It->second.bDown;
}

FVector2D FInputSystem::GetKeyValue(const FKey& Key) const
{
    auto Axis = [this](const FKey& AxisKey)
    {
        // Looked up with find, so asking about a key that was never seen gives 0 and adds no
        // entry.
        auto It = States.find(AxisKey);
        return It != States.end() ? It->second.Value.X : 0.0;
    };
    if (Key == EKeys::Mouse2D)
    {
        return FVector2D(Axis(EKeys::MouseX), Axis(EKeys::MouseY));
    }
    if (Key == EKeys::Gamepad_Left2D)
    {
        return FVector2D(Axis(EKeys::Gamepad_LeftX), Axis(EKeys::Gamepad_LeftY));
    }
    if (Key == EKeys::Gamepad_Right2D)
    {
        return FVector2D(Axis(EKeys::Gamepad_RightX), Axis(EKeys::Gamepad_RightY));
    }
    return FVector2D(Axis(Key), 0);
}

bool FInputSystem::WasKeyPressedThisFrame(const FKey& Key) const
{
    auto It = States.find(Key);
    return It != States.end() && It->second.bPressedThisFrame;
}

bool FInputSystem::InitDevices()
{
    // The device may already exist, made by SetWindowEventHandler. It is kept, because a new one
    // would lose the handler.
    if (!Devices)
    {
        Devices = std::make_unique<FSDLInputDevice>();
    }
    return Devices->Init();
}

void FInputSystem::ShutdownDevices()
{
    if (Devices)
    {
        Devices->Shutdown();
    }
    // The window event handler goes with the device and must be set again before a later
    // InitDevices if it is still wanted.
    Devices.reset();
}

bool FInputSystem::HasDevices() const
{
    return Devices && Devices->IsReady();
}

bool FInputSystem::IsWindowInFront() const
{
    return Devices && Devices->IsWindowInFront();
}

bool FInputSystem::IsMouseCaptured() const
{
    return Devices && Devices->IsMouseCaptured();
}

void FInputSystem::HoldCursorInMiddle()
{
    if (Devices)
    {
        Devices->HoldCursorInMiddle();
    }
}

int32 FInputSystem::AttachVirtualController()
{
    return HasDevices() ? Devices->AttachVirtualController() : -1;
}

void FInputSystem::DetachVirtualController(int32 Id)
{
    if (HasDevices())
    {
        Devices->DetachVirtualController(Id);
    }
}

bool FInputSystem::SetVirtualControllerAxis(int32 Id, EControllerAxis Axis, int16 Value)
{
    // The enumerator's number is passed on as it is, so the order of EControllerAxis is part of
    // the contract with SDL. The same holds for EControllerButton.
    return HasDevices() && Devices->SetVirtualAxis(Id, static_cast<int32>(Axis), Value);
}

bool FInputSystem::SetVirtualControllerButton(int32 Id, EControllerButton Button, bool bPressed)
{
    return HasDevices() && Devices->SetVirtualButton(Id, static_cast<int32>(Button), bPressed);
}

int32 FInputSystem::NumControllers() const
{
    return HasDevices() ? Devices->NumControllers() : 0;
}

void FInputSystem::SetWindowEventHandler(std::function<void(const void*)> Handler)
{
    // Makes the device without initialising it, so the handler can be set before InitDevices.
    // HasDevices asks the device whether it is ready and not merely whether it exists.
    if (!Devices)
    {
        Devices = std::make_unique<FSDLInputDevice>();
    }
    Devices->WindowEventHandler = std::move(Handler);
}

void FInputSystem::RoutePointerEvents()
{
    UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
    // Buttons and cursor are taken over before the viewport check, so clicks made without a
    // viewport are dropped and do not pile up for a later one.
    const std::vector<FInputEvent> Buttons = std::move(FrameButtons);
    FrameButtons.clear();
    // True only for the first position since the start or Reset. If that is (400, 300), no move is
    // sent; a following (410, 300) sends one with a delta of (10, 0).
    const bool bFirstPlace = bCursorPending && !bCursorPlaced;
    bCursorPlaced = bCursorPlaced || bCursorPending;
    bCursorPending = false;
    const FVector2D Previous = CursorPosition;
    CursorPosition = PendingCursor;
    if (!Viewport)
    {
        return;
    }
    FViewportWidgetHost& Host = Viewport->GetWidgetHost();
    if (CursorPosition != Previous && !bFirstPlace)
    {
        Host.RouteMouseMove({CursorPosition, CursorPosition - Previous, FKey()});
    }
    // Sent after the move, so the widgets know the new position before they hear the click. All
    // buttons of the frame share its final cursor position.
    for (const FInputEvent& Button : Buttons)
    {
        const FPointerEvent Event{CursorPosition, FVector2D(), Button.Key};
        if (Button.Type == FInputEvent::EType::Pressed)
        {
            Host.RouteMouseButtonDown(Event);
        }
        else
        {
            Host.RouteMouseButtonUp(Event);
        }
    }
}

void FInputSystem::Tick(UWorld* World, float DeltaSeconds)
{
    BeginFrame(DeltaSeconds);
    RoutePointerEvents();
    if (!World)
    {
        return;
    }
    // A copy, so the loop is not disturbed if input handling adds or removes a controller. Each
    // one is checked for validity just before its turn.
    const std::vector<TObjectPtr<APlayerController>> Controllers = World->GetPlayerControllers();
    for (const TObjectPtr<APlayerController>& Controller : Controllers)
    {
        if (APlayerController* PC = Controller.Get(); IsValid(PC))
        {
            PC->ProcessPlayerInput(DeltaSeconds);
        }
    }
    // The first player's input mode decides what the window does with the mouse.
    APlayerController* First = Controllers.empty() ? nullptr : Controllers.front().Get();
    // Comes after the controllers have run, so a change of input mode made by this frame's input
    // reaches the window in the same frame.
    if (Devices && IsValid(First))
    {
        Devices->ApplyCursor(First->WantsCursorShown(), First->WantsMouseCaptured());
    }
}

// The script with its clock, the devices and the registered processors are kept. The next cursor
// position counts as a first placement again.
void FInputSystem::Reset()
{
    Queue.clear();
    FrameButtons.clear();
    CursorPosition = PendingCursor = FVector2D();
    bCursorPending = bCursorPlaced = false;
    DeferredEvents.clear();
    States.clear();
}
