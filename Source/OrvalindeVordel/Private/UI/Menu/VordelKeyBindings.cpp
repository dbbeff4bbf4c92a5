/*
 * Lets the player give actions new keys or buttons and writes the choices into the enhanced input
 * mapping contexts. A rebind starts with BeginRebind, is picked up by TickWait while Tick runs,
 * and ends in ApplyRebind, which stores the key in the flow subsystem under an id made from the
 * action's name and default key. ApplyBindings then reads those ids back and remaps the director's
 * global context and the player's context. It runs when the flow subsystem reports changed
 * settings, when Tick sees a different context, and again from Tick while a just-taken key is
 * still held down.
 */
#include "UI/Menu/VordelKeyBindings.h"

#include "Core/Algo.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Input/EnhancedInput.h"
#include "Input/InputSystem.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/Screens/VordelUIScreen.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>

IMPLEMENT_CLASS(UVordelKeyBindings)

namespace
{
// The confirming key must not count as the new one.
constexpr double RebindDelaySeconds = 0.2;
// Neither the awaited key nor its release may move the menu afterwards.
constexpr double AfterRebindBlockSeconds = 0.3;
const char* const BindingsPage = "Bindings";

// Platform time, not world time, so pausing or slowing the game does not stretch the delays
// measured with it.
double Now()
{
    return FPlatformTime::Seconds();
}
} // namespace

UVordelKeyBindings* UVordelKeyBindings::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVordelKeyBindings>() : nullptr;
}

// The row index is what the rebind methods take, so the order here must match what callers show.
// An empty FKey means the action has no slot in that column. Name and default key must equal those
// in the mapping context, because WriteContext builds its ids from the context; a default that
// differs here would store a binding it never looks up.
const std::vector<FVordelBindableAction>& UVordelKeyBindings::GetBindableActions()
{
    static const std::vector<FVordelBindableAction> Actions = {
        {"Move left", "IA_Move", EKeys::A, FKey()},
        {"Move right", "IA_Move", EKeys::D, FKey()},
        {"Move up / forward", "IA_Move", EKeys::W, FKey()},
        {"Move down / back", "IA_Move", EKeys::S, FKey()},
        {"Jump", "IA_Jump", EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom},
        {"Dash", "IA_Dash", EKeys::LeftShift, EKeys::Gamepad_FaceButton_Right},
        {"Attack", "IA_Attack", EKeys::LeftMouseButton, EKeys::Gamepad_FaceButton_Left},
        {"Parry / guard", "IA_Parry", EKeys::F, EKeys::Gamepad_LeftShoulder},
        {"Super", "IA_Super", EKeys::RightMouseButton, EKeys::Gamepad_FaceButton_Top},
        {"Camera in 3D", "IA_ToggleView", EKeys::V, FKey()},
        {"Pause", "IA_UI_Pause", EKeys::Escape, EKeys::Gamepad_Special_Right},
        {"Voice", "IA_UI_Voice", EKeys::Zero, FKey()},
        {"God mode", "IA_UI_GodMode", EKeys::F4, FKey()},
        {"Debug view", "IA_UI_DebugHUD", EKeys::F3, FKey()},
    };
    return Actions;
}

// The id uses the default key, not the current one, so it stays the same however often the row is
// rebound. The key is also what tells apart the four rows that share IA_Move. WriteContext builds
// the same "name:key" text by hand, so both formats must change together.
FName UVordelKeyBindings::MakeBindingId(const FVordelBindableAction& Action, bool bPad)
{
    const FKey& Default = bPad ? Action.PadKey : Action.Key;
    return FName(Str::Printf("%s:%s", Action.ActionName.ToString().c_str(), Default.ToString().c_str()));
}

AVordelUIDirector* UVordelKeyBindings::GetDirector() const
{
    return AVordelUIDirector::Get(this);
}

UVordelFlowSubsystem* UVordelKeyBindings::GetFlow() const
{
    return UVordelFlowSubsystem::Get(this);
}

// Returns an invalid key for an index out of range or a column the action does not have, and the
// plain default when there is no flow subsystem.
FKey UVordelKeyBindings::GetBindingRow(int32 Index, bool bPad) const
{
    const std::vector<FVordelBindableAction>& Actions = GetBindableActions();
    if (Index < 0 || Index >= static_cast<int32>(Actions.size()))
    {
        return FKey();
    }
    const FVordelBindableAction& Action = Actions[Index];
    const FKey& Default = bPad ? Action.PadKey : Action.Key;
    const UVordelFlowSubsystem* Flow = GetFlow();
    return Flow && Default.IsValid() ? Flow->GetBinding(MakeBindingId(Action, bPad), Default) : Default;
}

void UVordelKeyBindings::BeginRebind(int32 Index)
{
    AVordelUIDirector* Director = GetDirector();
    if (!Director || Index < 0 || Index >= static_cast<int32>(GetBindableActions().size()))
    {
        return;
    }
    RebindRow = Index;
    RebindAt = Now() + RebindDelaySeconds;
    RebindMessage = "Press the new key or button. Esc leaves it as it was.";
    // WaitScreen is set only if the active screen is the director's own. Otherwise it stays empty
    // and the next TickWait cancels the wait.
    SVordelUIScreen* Active = Director->GetActiveScreen();
    WaitScreen.reset();
    if (Active == Director->GetScreen().get())
    {
        WaitScreen = Director->GetScreen();
    }
}

bool UVordelKeyBindings::IsWaiting() const
{
    return RebindRow != -1;
}

// Stays true for 0.3 s after the wait ends: one that ends at 12.0 blocks until 12.3.
bool UVordelKeyBindings::IsInputBlocked() const
{
    return RebindRow != -1 || Now() < InputBlockedUntil;
}

void UVordelKeyBindings::EndWait()
{
    RebindRow = -1;
    InputBlockedUntil = Now() + AfterRebindBlockSeconds;
    WaitScreen.reset();
}

void UVordelKeyBindings::CancelRebind()
{
    // Without a wait this does nothing, so a late call neither extends the input block nor
    // replaces the last message.
    if (!IsWaiting())
    {
        return;
    }
    EndWait();
    RebindMessage = "Left as it was.";
}

// The new key itself picks the column: a gamepad button changes only the pad binding, any other
// key only the keyboard and mouse one. If another row already holds the key, that row receives
// this action's old key. With defaults in place, moving Jump to LeftShift gives Dash SpaceBar.
void UVordelKeyBindings::ApplyRebind(int32 Index, const FKey& NewKey)
{
    UVordelFlowSubsystem* Flow = GetFlow();
    const std::vector<FVordelBindableAction>& Actions = GetBindableActions();
    if (!Flow || Index < 0 || Index >= static_cast<int32>(Actions.size()) || !NewKey.IsValid())
    {
        return;
    }
    const bool bPad = NewKey.IsGamepadKey();
    const FVordelBindableAction& Action = Actions[Index];
    if (!(bPad ? Action.PadKey : Action.Key).IsValid())
    {
        RebindMessage =
            Str::Printf("%s has no %s to change.", Action.Label.c_str(), bPad ? "gamepad button" : "key");
        return;
    }
    // Read before any SetBinding call, since afterwards this row's previous key could no longer be
    // handed to the row it swaps with.
    const FKey Old = GetBindingRow(Index, bPad);
    const std::string Name = NewKey.GetDisplayName();
    RebindMessage = Str::Printf("%s is now %s.", Action.Label.c_str(), Name.c_str());
    for (int32 Other = 0; Other < static_cast<int32>(Actions.size()); ++Other)
    {
        const FVordelBindableAction& Row = Actions[Other];
        if (Other == Index || !(bPad ? Row.PadKey : Row.Key).IsValid() ||
            !(GetBindingRow(Other, bPad) == NewKey))
        {
            continue;
        }
        Flow->SetBinding(MakeBindingId(Row, bPad), Old);
        RebindMessage = Str::Printf("%s is now %s; swapped with %s.", Action.Label.c_str(), Name.c_str(),
                                    Row.Label.c_str());
    }
    Flow->SetBinding(MakeBindingId(Action, bPad), NewKey);
}

void UVordelKeyBindings::ResetBindings()
{
    if (UVordelFlowSubsystem* Flow = GetFlow())
    {
        Flow->ResetKeyBindings();
        RebindMessage = "Every key is back to its default.";
    }
}

UInputMappingContext* UVordelKeyBindings::FindPlayerContext() const
{
    const AVordelUIDirector* Director = GetDirector();
    const AVordelPlayerCharacter* Player = Director ? Director->GetPlayer() : nullptr;
    UInputMappingContext* Context = Player ? Player->MappingContext.Get() : nullptr;
    return Context && Context->GetFName() == FName("IMC_VordelDefault") ? Context : nullptr;
}

// The caller must have checked that the flow subsystem exists; it is used here without a test.
// DefaultKeys belongs to this one context and is kept between calls.
void UVordelKeyBindings::WriteContext(UInputMappingContext& Context, std::vector<FKey>& DefaultKeys) const
{
    const UVordelFlowSubsystem* Flow = GetFlow();
    // The engine's mappings are rewritten by mapping them again in order, each with its modifiers.
    const std::vector<FEnhancedActionKeyMapping> Mappings = Context.GetMappings();
    // Defaults are recorded only when the counts differ, normally on the first write. Later the
    // context already holds rebound keys, and recording those would produce ids that match nothing
    // stored.
    if (DefaultKeys.size() != Mappings.size())
    {
        DefaultKeys.clear();
        for (const FEnhancedActionKeyMapping& Mapping : Mappings)
        {
            DefaultKeys.push_back(Mapping.Key);
        }
    }
    Context.UnmapAll();
    for (size_t I = 0; I < Mappings.size(); ++I)
    {
        const UInputAction* Action = Mappings[I].Action.Get();
        FKey Key = Mappings[I].Key;
        if (Action)
        {
            const FName Id(
                Str::Printf("%s:%s", Action->GetName().c_str(), DefaultKeys[I].ToString().c_str()));
            Key = Flow->GetBinding(Id, DefaultKeys[I]);
        }
        Context.MapKey(Action, Key).Modifiers = Mappings[I].Modifiers;
    }
}

void UVordelKeyBindings::ApplyBindings()
{
    // A key just chosen is still down at this point. Mapping it now could fire its new action from
    // the same press, so the write is put off and Tick retries until the key is released.
    if (TakenKey.IsValid() && FInputSystem::Get().IsKeyDown(TakenKey))
    {
        bApplyPending = true;
        return;
    }
    TakenKey = FKey();
    bApplyPending = false;
    const AVordelUIDirector* Director = GetDirector();
    UInputMappingContext* Global = Director ? Director->GlobalContext.Get() : nullptr;
    UInputMappingContext* Player = FindPlayerContext();
    // Recorded before the flow check, and even when null, so Tick does not see a difference and
    // call this again every frame.
    AppliedGlobal = Global;
    AppliedPlayer = Player;
    if (!GetFlow())
    {
        return;
    }
    if (Global)
    {
        WriteContext(*Global, GlobalDefaultKeys);
    }
    if (Player)
    {
        WriteContext(*Player, PlayerDefaultKeys);
    }
}

// Only subscribes to later changes. The first write comes from Tick, once it finds a context that
// differs from the applied one.
void UVordelKeyBindings::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    if (UVordelFlowSubsystem* Flow = GetFlow())
    {
        SettingsHandle = Flow->OnSettingsChanged.AddUObject(this, &UVordelKeyBindings::ApplyBindings);
    }
}

void UVordelKeyBindings::Deinitialize()
{
    if (UVordelFlowSubsystem* Flow = GetFlow())
    {
        Flow->OnSettingsChanged.Remove(SettingsHandle);
    }
    Super::Deinitialize();
}

// Takes the first key pressed in this frame, in GetAllKeys order, once the start delay is over: a
// wait begun at 10.0 listens from 10.2. Axes are skipped because they are not presses. Escape
// always cancels, so it cannot be chosen as a new key here.
void UVordelKeyBindings::TickWait()
{
    AVordelUIDirector* Director = GetDirector();
    if (!Director || RebindRow == -1)
    {
        return;
    }
    // The wait belongs to its page: once the page or its screen is gone, no key anywhere is taken.
    const SVordelUIScreen* Active = Director->GetActiveScreen();
    if (!Active || Active != WaitScreen.lock().get() || Active->GetPageName() != FName(BindingsPage))
    {
        CancelRebind();
        return;
    }
    if (Now() < RebindAt)
    {
        return;
    }
    const FInputSystem& Input = FInputSystem::Get();
    for (const FKey& Key : EKeys::GetAllKeys())
    {
        if (Key.IsAxis1D() || Key.IsAxis2D() || !Input.WasKeyPressedThisFrame(Key))
        {
            continue;
        }
        // EndWait resets RebindRow to -1, so the row is saved first.
        const int32 Row = RebindRow;
        EndWait();
        if (Key == EKeys::Escape)
        {
            RebindMessage = "Left as it was.";
        }
        else
        {
            // Set before ApplyRebind so that if storing the key triggers ApplyBindings at once, it
            // already knows which key to wait for.
            TakenKey = Key;
            ApplyRebind(Row, Key);
        }
        return;
    }
}

void UVordelKeyBindings::Tick(float DeltaTime)
{
    TickWait();
    if (bApplyPending)
    {
        ApplyBindings();
    }
    const AVordelUIDirector* Director = GetDirector();
    const UInputMappingContext* Global = Director ? Director->GlobalContext.Get() : nullptr;
    const UInputMappingContext* Player = FindPlayerContext();
    // Clearing the list makes the count check in WriteContext fail, which forces the new context's
    // own keys to be recorded. This must come before the ApplyBindings call below, which updates
    // AppliedPlayer.
    if (Player != AppliedPlayer.Get())
    {
        // A new pawn's context is recorded afresh.
        PlayerDefaultKeys.clear();
    }
    if (Global != AppliedGlobal.Get() || Player != AppliedPlayer.Get())
    {
        ApplyBindings();
    }
}
