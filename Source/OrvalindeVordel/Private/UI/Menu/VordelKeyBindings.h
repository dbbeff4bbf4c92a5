// The keys the player chose: the bindable actions, the wait for a new key and the writing of the stored
// bindings into the mapping contexts.
#pragma once

#include "Core/SharedPointer.h"
#include "Framework/Subsystems.h"
#include "Input/Keys.h"
#include "Object/Delegates.h"

#include <string>
#include <vector>

class AVordelUIDirector;
class SVordelUIScreen;
class UInputMappingContext;
class UVordelFlowSubsystem;

// One action the player can give a key of his own: a keyboard (or mouse) slot and a gamepad slot, each
// with its default; an empty default means the action has no such slot.
struct FVordelBindableAction
{
    std::string Label;
    FName ActionName;
    FKey Key;
    FKey PadKey;
};

// The key bindings of one world: the wait for a new key, the message the bindings page shows, and the
// keys the two mapping contexts were made with, into which the stored bindings are written. The wait
// and the input block after it live here; the director asks IsInputBlocked to keep the menus still
// while a key is awaited.
class UVordelKeyBindings : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelKeyBindings, UTickableWorldSubsystem)
public:
    static UVordelKeyBindings* Get(const UObject* WorldContext);

    // The fourteen actions, in the order of the bindings page; the index is a row's identity.
    static const std::vector<FVordelBindableAction>& GetBindableActions();
    // "IA_Jump:SpaceBar": the action and the slot's default key.
    static FName MakeBindingId(const FVordelBindableAction& Action, bool bPad);

    // The key now in that slot; the empty key for an index outside the table.
    FKey GetBindingRow(int32 Index, bool bPad) const;
    // Waits for the next key for that row (from 0.2 s on, so the confirming key is not taken).
    void BeginRebind(int32 Index);
    // Binds the key to the row's slot of its kind, swapping with every other row that held it.
    void ApplyRebind(int32 Index, const FKey& NewKey);
    // Ends a running wait without binding: "Left as it was."
    void CancelRebind();
    bool IsWaiting() const;
    // The row whose new key is awaited, or -1.
    int32 GetRebindRow() const { return RebindRow; }
    // While a key is awaited and for 0.3 s after, the menus ignore keys and clicks.
    bool IsInputBlocked() const;
    void ResetBindings();
    // Writes the stored bindings into the UI's global context and the followed player's context; while
    // the key that ended a wait is still held, the writing waits for its release.
    void ApplyBindings();
    bool IsApplyPending() const { return bApplyPending; }

    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;
    // The wait, and the contexts written afresh when the director makes them or the player changes.
    void Tick(float DeltaTime) override;
    bool IsTickableWhenPaused() const override { return true; }

    std::string RebindMessage;
    // The keys of every mapping as its context was made, in mapping order.
    std::vector<FKey> GlobalDefaultKeys;
    std::vector<FKey> PlayerDefaultKeys;

private:
    AVordelUIDirector* GetDirector() const;
    UVordelFlowSubsystem* GetFlow() const;
    UInputMappingContext* FindPlayerContext() const;
    void WriteContext(UInputMappingContext& Context, std::vector<FKey>& DefaultKeys) const;
    void TickWait();
    void EndWait();

    FDelegateHandle SettingsHandle;
    TWeakObjectPtr<UInputMappingContext> AppliedGlobal;
    TWeakObjectPtr<UInputMappingContext> AppliedPlayer;
    // The screen whose bindings page started the wait; the wait ends when it no longer shows that page.
    TWeakPtr<SVordelUIScreen> WaitScreen;
    int32 RebindRow = -1;
    // The key that ended the last wait. Bound while still held, it would act at once as its new action
    // (a jump the pawn keeps buffered behind the paused menu), so the contexts are written on release.
    FKey TakenKey;
    bool bApplyPending = false;
    // Real-clock seconds from which the wait takes a key, and until which input stays blocked after it.
    double RebindAt = 0.0;
    double InputBlockedUntil = 0.0;
};
