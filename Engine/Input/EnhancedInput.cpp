/*
 * Turns the current state of keys into typed action values, and changes in those values into
 * events for bound handlers. Mapping contexts pair keys with actions, and the local player
 * subsystem keeps the applied contexts sorted by priority so that an upper context can hide a key
 * from the lower ones. ProcessPlayerInput drives a pass: it asks the subsystem for the mapped
 * actions and their values, compares them with the trigger state left in the caller's list by the
 * previous pass, and queues events. Only then does it walk the component stack, where Dispatch
 * calls the matching bindings. The modifiers work in between, reshaping a key's raw vector before
 * it is added to the action's sum.
 */
#include "Input/EnhancedInput.h"

#include "Core/Algo.h"
#include "Framework/GameFramework.h"
#include "Input/InputSystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

IMPLEMENT_CLASS(UInputAction)
IMPLEMENT_CLASS(UInputModifier)
IMPLEMENT_CLASS(UInputModifierNegate)
IMPLEMENT_CLASS(UInputModifierSwizzleAxis)
IMPLEMENT_CLASS(UInputModifierDeadZone)
IMPLEMENT_CLASS(UInputMappingContext)
IMPLEMENT_CLASS(UEnhancedInputLocalPlayerSubsystem)
IMPLEMENT_CLASS(ULocalPlayer)
IMPLEMENT_CLASS(UInputComponent)
IMPLEMENT_CLASS(UEnhancedInputComponent)

FVector UInputModifierNegate::ModifyRaw(const FVector& Value, EInputActionValueType ValueType) const
{
    return FVector(bX ? -Value.X : Value.X, bY ? -Value.Y : Value.Y, bZ ? -Value.Z : Value.Z);
}

// The letters of an order name the source component that lands in X, Y and Z in turn. A key that
// reads (1, 0, 0) becomes (0, 1, 0) with YXZ and (0, 0, 1) with YZX, which is how a one-axis key
// can drive another axis.
FVector UInputModifierSwizzleAxis::ModifyRaw(const FVector& Value, EInputActionValueType ValueType) const
{
    switch (Order)
    {
    case EInputAxisSwizzle::YXZ:
        return FVector(Value.Y, Value.X, Value.Z);
    case EInputAxisSwizzle::ZYX:
        return FVector(Value.Z, Value.Y, Value.X);
    case EInputAxisSwizzle::XZY:
        return FVector(Value.X, Value.Z, Value.Y);
    case EInputAxisSwizzle::YZX:
        return FVector(Value.Y, Value.Z, Value.X);
    case EInputAxisSwizzle::ZXY:
        return FVector(Value.Z, Value.X, Value.Y);
    }
    // An order not listed above leaves the value as it came.
    return Value;
}

// Maps sizes between the two thresholds onto 0 to 1, so output grows from zero at the lower edge
// instead of jumping. With thresholds 0.2 and 1.0, a size of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
FVector UInputModifierDeadZone::ModifyRaw(const FVector& Value, EInputActionValueType ValueType) const
{
    const double Lower = LowerThreshold;
    // Keeps the divisor in Rescale above zero even when the thresholds are equal or swapped.
    const double Upper = FMath::Max(static_cast<double>(UpperThreshold), Lower + 1e-6);
    auto Rescale = [Lower, Upper](double Size)
    { return FMath::Clamp((Size - Lower) / (Upper - Lower), 0.0, 1.0); };
    if (Type == EDeadZoneType::Axial)
    {
        // Each axis has its own dead zone and keeps its sign: with 0.2 and 1.0, (0.3, 0.4, 0)
        // becomes (0.125, 0.25, 0), so the direction can shift.
        auto Axis = [&](double V) { return FMath::Sign(V) * Rescale(FMath::Abs(V)); };
        return FVector(Axis(Value.X), Axis(Value.Y), Axis(Value.Z));
    }
    const double Size = Value.Size();
    // With a lower threshold of zero or more, this also keeps a zero vector away from the division
    // below.
    if (Size <= Lower)
    {
        return FVector::ZeroVector;
    }
    // The length is rescaled and the direction kept: with 0.2 and 1.0, (0.3, 0.4, 0) has length
    // 0.5, which rescales to 0.375 and gives (0.225, 0.3, 0).
    return Value / Size * Rescale(Size);
}

// Returns the stored mapping so the caller can add modifiers to it. Finish with the reference
// before mapping or unmapping another key, since it points into Mappings. Repeated pairs are not
// merged: each one adds its value to the action's sum.
FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, const FKey& Key)
{
    Mappings.push_back({Action, Key, {}});
    return Mappings.back();
}

void UInputMappingContext::UnmapKey(const UInputAction* Action, const FKey& Key)
{
    std::erase_if(Mappings, [&](const FEnhancedActionKeyMapping& M)
                  { return M.Action.Get() == Action && M.Key == Key; });
}

void UEnhancedInputLocalPlayerSubsystem::AddMappingContext(const UInputMappingContext* Context,
                                                           int32 Priority,
                                                           const FModifyContextOptions& Options)
{
    if (!Context)
    {
        return;
    }
    // Adding a context again moves it to the new priority instead of listing it twice; it then
    // goes behind others of equal priority.
    RemoveMappingContext(Context);
    // Highest priority first; equal priorities keep the order they were added in.
    auto At = std::find_if(Contexts.begin(), Contexts.end(),
                           [Priority](const FAppliedContext& C) { return C.Priority < Priority; });
    // With priorities 5, 3 and 1 applied, a new 3 goes just before the 1. If no entry is lower,
    // the position is the end.
    Contexts.insert(At, {Context, Priority});
}

void UEnhancedInputLocalPlayerSubsystem::RemoveMappingContext(const UInputMappingContext* Context)
{
    std::erase_if(Contexts, [Context](const FAppliedContext& C) { return C.Context.Get() == Context; });
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* Context) const
{
    return std::any_of(Contexts.begin(), Contexts.end(),
                       [Context](const FAppliedContext& C) { return C.Context.Get() == Context; });
}

namespace
{
// Calls Visit for every mapping that counts: a key mapped by a higher-priority context is not heard
// by the contexts below it.
template <class F>
void ForEachLiveMapping(const std::vector<TObjectPtr<const UInputMappingContext>>& Ordered, F&& Visit)
{
    // Keys are claimed only once their whole context has been visited, so one context may map the
    // same key to several actions. A mapping claims its key even if it has no action.
    std::vector<FKey> Claimed;
    for (const auto& ContextPtr : Ordered)
    {
        const UInputMappingContext* Context = ContextPtr.Get();
        if (!Context)
        {
            continue;
        }
        std::vector<FKey> Mine;
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            if (Contains(Claimed, Mapping.Key))
            {
                continue;
            }
            AddUnique(Mine, Mapping.Key);
            Visit(Mapping);
        }
        for (const FKey& Key : Mine)
        {
            AddUnique(Claimed, Key);
        }
    }
}

// The key's two components fill X and Y; Z starts at zero, so only a modifier can put a value
// there.
FVector RawKeyValue(const FKey& Key)
{
    const FVector2D V = FInputSystem::Get().GetKeyValue(Key);
    return FVector(V.X, V.Y, 0);
}
} // namespace

FInputActionValue UEnhancedInputLocalPlayerSubsystem::EvaluateAction(const UInputAction* Action) const
{
    return EvaluateActions({Action})[0];
}

// Returns one value per entry of Actions, at the same index. Each live mapping's key is read,
// passed through its modifiers in list order, and summed; the sum is then cut down to the
// components the action's type uses.
std::vector<FInputActionValue>
UEnhancedInputLocalPlayerSubsystem::EvaluateActions(const std::vector<const UInputAction*>& Actions) const
{
    std::vector<TObjectPtr<const UInputMappingContext>> Ordered;
    for (const FAppliedContext& C : Contexts)
    {
        Ordered.push_back(C.Context);
    }
    // A null action counts as Boolean, so it can be asked about without being dereferenced.
    auto TypeOf = [](const UInputAction* Action)
    { return Action ? Action->ValueType : EInputActionValueType::Boolean; };
    std::vector<FVector> Sums(Actions.size());
    ForEachLiveMapping(Ordered,
                       [&](const FEnhancedActionKeyMapping& Mapping)
                       {
                           const UInputAction* Mapped = Mapping.Action.Get();
                           for (size_t I = 0; I < Actions.size(); ++I)
                           {
                               if (Actions[I] != Mapped)
                               {
                                   continue;
                               }
                               FVector Value = RawKeyValue(Mapping.Key);
                               for (const auto& Modifier : Mapping.Modifiers)
                               {
                                   if (const UInputModifier* M = Modifier.Get())
                                   {
                                       Value = M->ModifyRaw(Value, TypeOf(Mapped));
                                   }
                               }
                               // Keys of one action add up: if two keys both read 1 and one is
                               // negated, holding both gives 0.
                               Sums[I] += Value;
                           }
                       });
    std::vector<FInputActionValue> Values;
    Values.reserve(Actions.size());
    for (size_t I = 0; I < Actions.size(); ++I)
    {
        const EInputActionValueType Type = TypeOf(Actions[I]);
        const FVector& Sum = Sums[I];
        switch (Type)
        {
        case EInputActionValueType::Boolean:
            // Tests the squared length, so a sum counts as pressed once it is longer than about
            // 1e-6 in any direction.
            Values.emplace_back(Type, FVector(Sum.SizeSquared() > 1e-12 ? 1 : 0, 0, 0));
            break;
        case EInputActionValueType::Axis1D:
            Values.emplace_back(Type, FVector(Sum.X, 0, 0));
            break;
        case EInputActionValueType::Axis2D:
            Values.emplace_back(Type, FVector(Sum.X, Sum.Y, 0));
            break;
        case EInputActionValueType::Axis3D:
            Values.emplace_back(Type, Sum);
            break;
        }
    }
    return Values;
}

// Includes actions whose keys are all claimed by a higher context. They evaluate to zero, which
// lets ProcessPlayerInput complete one that was triggered before it was covered.
std::vector<const UInputAction*> UEnhancedInputLocalPlayerSubsystem::GetMappedActions() const
{
    std::vector<const UInputAction*> Actions;
    for (const FAppliedContext& C : Contexts)
    {
        if (const UInputMappingContext* Context = C.Context.Get())
        {
            for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
            {
                if (Mapping.Action.Get())
                {
                    AddUnique(Actions, Mapping.Action.Get());
                }
            }
        }
    }
    return Actions;
}

// Lists only keys that can reach the action now, highest-priority context first, leaving out those
// claimed above.
std::vector<FKey> UEnhancedInputLocalPlayerSubsystem::GetKeysForAction(const UInputAction* Action) const
{
    std::vector<TObjectPtr<const UInputMappingContext>> Ordered;
    for (const FAppliedContext& C : Contexts)
    {
        Ordered.push_back(C.Context);
    }
    std::vector<FKey> Keys;
    ForEachLiveMapping(Ordered,
                       [&](const FEnhancedActionKeyMapping& Mapping)
                       {
                           if (Mapping.Action.Get() == Action)
                           {
                               AddUnique(Keys, Mapping.Key);
                           }
                       });
    return Keys;
}

// The returned handle is what RemoveBindingByHandle takes. Target decides whether the handler may
// run: Dispatch skips a binding whose target is null.
uint32 UEnhancedInputComponent::AddBinding(const UInputAction* Action, ETriggerEvent Event, UObject* Target,
                                           std::function<void(const FInputActionValue&)> Handler)
{
    FEnhancedInputActionEventBinding Binding;
    Binding.Action = Action;
    Binding.Event = Event;
    Binding.Handler = std::move(Handler);
    Binding.Target = Target;
    Binding.Handle = NextHandle++;
    Bindings.push_back(std::move(Binding));
    return Bindings.back().Handle;
}

bool UEnhancedInputComponent::RemoveBindingByHandle(uint32 Handle)
{
    return std::erase_if(Bindings, [Handle](const FEnhancedInputActionEventBinding& B)
                         { return B.Handle == Handle; }) > 0;
}

void UEnhancedInputComponent::Dispatch(const UInputAction* Action, ETriggerEvent Event,
                                       const FInputActionValue& Value) const
{
    // Handlers run from a copy because they may add or remove bindings, which would disturb a loop
    // over Bindings. A binding removed by an earlier handler therefore still gets this event.
    std::vector<FEnhancedInputActionEventBinding> Copy;
    for (const FEnhancedInputActionEventBinding& B : Bindings)
    {
        if (B.Action.Get() == Action && B.Event == Event)
        {
            Copy.push_back(B);
        }
    }
    for (const FEnhancedInputActionEventBinding& B : Copy)
    {
        // Checked just before the call, so a target lost during an earlier handler is skipped.
        if (B.Target.Get() && B.Handler)
        {
            B.Handler(Value);
        }
    }
}

namespace EnhancedInput
{
// Works in two phases: all values, events and trigger states are settled first, then handlers run.
// A handler that changes the mapping contexts thus affects the next pass, not the events already
// queued. Without a subsystem every value is zero, so triggered actions complete.
void ProcessPlayerInput(APlayerController& Controller, std::vector<FActionState>& States,
                        const std::vector<UInputComponent*>& Stack)
{
    const UEnhancedInputLocalPlayerSubsystem* Subsystem =
        ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(Controller.GetLocalPlayer());
    std::vector<const UInputAction*> Actions =
        Subsystem ? Subsystem->GetMappedActions() : std::vector<const UInputAction*>();
    // Actions that were triggered and are no longer mapped still complete.
    for (const FActionState& State : States)
    {
        if (State.bTriggered && State.Action.Get())
        {
            AddUnique(Actions, State.Action.Get());
        }
    }
    struct FEvent
    {
        const UInputAction* Action;
        ETriggerEvent Event;
        FInputActionValue Value;
    };
    std::vector<FEvent> Events;
    const std::vector<FInputActionValue> Values =
        Subsystem ? Subsystem->EvaluateActions(Actions) : std::vector<FInputActionValue>();
    for (size_t I = 0; I < Actions.size(); ++I)
    {
        const UInputAction* Action = Actions[I];
        const FInputActionValue Value =
            Subsystem ? Values[I] : FInputActionValue(Action->ValueType, FVector::ZeroVector);
        // Looked up afresh for each action, since adding a state can move the others in memory.
        FActionState* State =
            FindByPredicate(States, [Action](const FActionState& S) { return S.Action.Get() == Action; });
        if (!State)
        {
            States.push_back({Action, false});
            State = &States.back();
        }
        const bool bNow = Value.IsNonZero();
        // For values 0, 1, 1, 0 over four passes the events are: none, Started and Triggered,
        // Triggered, Completed.
        if (bNow && !State->bTriggered)
        {
            Events.push_back({Action, ETriggerEvent::Started, Value});
        }
        if (bNow)
        {
            Events.push_back({Action, ETriggerEvent::Triggered, Value});
        }
        else if (State->bTriggered)
        {
            Events.push_back({Action, ETriggerEvent::Completed, Value});
        }
        State->bTriggered = bNow;
    }
    // Drops states whose action is gone, after the loop has finished with its pointers into
    // States.
    std::erase_if(States, [](const FActionState& S) { return !S.Action.Get(); });
    for (const FEvent& Event : Events)
    {
        for (UInputComponent* Component : Stack)
        {
            // Tested again for each event, because a handler of an earlier one may have destroyed
            // the component.
            if (!IsValid(Component))
            {
                continue;
            }
            if (const auto* Enhanced = Cast<UEnhancedInputComponent>(Component))
            {
                Enhanced->Dispatch(Event.Action, Event.Event, Event.Value);
            }
            // Blocking stops the event for the rest of the stack whether or not this component had
            // a binding for it, and also when it is not an enhanced component.
            if (Component->bBlockInput)
            {
                break;
            }
        }
    }
}

// The separator goes in only once there is text before it: keys shown as A and B with " / " give
// "A / B", and an empty list gives an empty string.
std::string DescribeKeys(const std::vector<FKey>& Keys, const char* Separator)
{
    std::string Text;
    for (const FKey& Key : Keys)
    {
        if (!Text.empty())
        {
            Text += Separator;
        }
        Text += Key.GetDisplayName();
    }
    return Text;
}
} // namespace EnhancedInput
