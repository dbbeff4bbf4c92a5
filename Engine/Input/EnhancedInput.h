// The Enhanced Input subset the game uses: actions with a value type, mapping contexts made in code
// with priorities, the negate, swizzle and dead-zone modifiers, and components whose bindings hear
// the Started, Triggered and Completed events of an action.
#pragma once

#include "Core/Math.h"
#include "Framework/Components.h"
#include "Input/Keys.h"
#include "Object/Object.h"

#include <functional>
#include <string>
#include <vector>

class APlayerController;

enum class EInputActionValueType : uint8
{
    Boolean,
    Axis1D,
    Axis2D,
    Axis3D,
};

struct FInputActionValue
{
    FInputActionValue() = default;
    FInputActionValue(EInputActionValueType InType, const FVector& InValue) : Type(InType), Value(InValue) {}

    template <class T> T Get() const;
    bool IsNonZero() const { return Value.SizeSquared() > 1e-12; }
    EInputActionValueType GetValueType() const { return Type; }

    EInputActionValueType Type = EInputActionValueType::Boolean;
    FVector Value;
};
template <> inline bool FInputActionValue::Get<bool>() const
{
    return IsNonZero();
}
template <> inline float FInputActionValue::Get<float>() const
{
    return static_cast<float>(Value.X);
}
template <> inline FVector2D FInputActionValue::Get<FVector2D>() const
{
    return FVector2D(Value.X, Value.Y);
}
template <> inline FVector FInputActionValue::Get<FVector>() const
{
    return Value;
}

enum class ETriggerEvent : uint8
{
    None,
    Triggered,
    Started,
    Ongoing,
    Canceled,
    Completed,
};

class UInputAction : public UObject
{
    DECLARE_CLASS(UInputAction, UObject)
public:
    EInputActionValueType ValueType = EInputActionValueType::Boolean;
};

class UInputModifier : public UObject
{
    DECLARE_CLASS(UInputModifier, UObject)
public:
    virtual FVector ModifyRaw(const FVector& Value, EInputActionValueType ValueType) const { return Value; }
};

class UInputModifierNegate : public UInputModifier
{
    DECLARE_CLASS(UInputModifierNegate, UInputModifier)
public:
    FVector ModifyRaw(const FVector& Value, EInputActionValueType ValueType) const override;
    bool bX = true;
    bool bY = true;
    bool bZ = true;
};

enum class EInputAxisSwizzle : uint8
{
    YXZ,
    ZYX,
    XZY,
    YZX,
    ZXY,
};

class UInputModifierSwizzleAxis : public UInputModifier
{
    DECLARE_CLASS(UInputModifierSwizzleAxis, UInputModifier)
public:
    FVector ModifyRaw(const FVector& Value, EInputActionValueType ValueType) const override;
    EInputAxisSwizzle Order = EInputAxisSwizzle::YXZ;
};

enum class EDeadZoneType : uint8
{
    Axial,
    Radial,
};

// Values below the lower threshold read 0; the rest is rescaled so the range starts at 0 again.
class UInputModifierDeadZone : public UInputModifier
{
    DECLARE_CLASS(UInputModifierDeadZone, UInputModifier)
public:
    FVector ModifyRaw(const FVector& Value, EInputActionValueType ValueType) const override;
    float LowerThreshold = 0.2f;
    float UpperThreshold = 1.f;
    EDeadZoneType Type = EDeadZoneType::Radial;
};

struct FEnhancedActionKeyMapping
{
    TObjectPtr<const UInputAction> Action;
    FKey Key;
    std::vector<TObjectPtr<UInputModifier>> Modifiers;
};

class UInputMappingContext : public UObject
{
    DECLARE_CLASS(UInputMappingContext, UObject)
public:
    FEnhancedActionKeyMapping& MapKey(const UInputAction* Action, const FKey& Key);
    void UnmapKey(const UInputAction* Action, const FKey& Key);
    void UnmapAll() { Mappings.clear(); }
    const std::vector<FEnhancedActionKeyMapping>& GetMappings() const { return Mappings; }

private:
    std::vector<FEnhancedActionKeyMapping> Mappings;
};

struct FModifyContextOptions
{
    bool bIgnoreAllPressedKeysUntilRelease = false;
};

// The player's stack of mapping contexts; higher priorities win a key that several contexts map.
class UEnhancedInputLocalPlayerSubsystem : public UObject
{
    DECLARE_CLASS(UEnhancedInputLocalPlayerSubsystem, UObject)
public:
    void AddMappingContext(const UInputMappingContext* Context, int32 Priority,
                           const FModifyContextOptions& Options = {});
    void RemoveMappingContext(const UInputMappingContext* Context);
    void ClearAllMappings() { Contexts.clear(); }
    bool HasMappingContext(const UInputMappingContext* Context) const;

    // The action's value this frame from the keys' states: the values of its mappings added up.
    FInputActionValue EvaluateAction(const UInputAction* Action) const;
    // The values of several actions, in their order, from one walk over the live mappings.
    std::vector<FInputActionValue> EvaluateActions(const std::vector<const UInputAction*>& Actions) const;
    // Every action some context maps, in the order first met.
    std::vector<const UInputAction*> GetMappedActions() const;
    // The keys mapped to an action, in context priority and mapping order.
    std::vector<FKey> GetKeysForAction(const UInputAction* Action) const;

private:
    struct FAppliedContext
    {
        TObjectPtr<const UInputMappingContext> Context;
        int32 Priority;
    };
    std::vector<FAppliedContext> Contexts;
};

class ULocalPlayer : public UObject
{
    DECLARE_CLASS(ULocalPlayer, UObject)
public:
    template <class T> T* GetSubsystem() const { return Cast<T>(InputSubsystem.Get()); }
    template <class T> static T* GetSubsystem(const ULocalPlayer* Player)
    {
        return Player ? Player->GetSubsystem<T>() : nullptr;
    }
    TObjectPtr<UEnhancedInputLocalPlayerSubsystem> InputSubsystem;
};

class UInputComponent : public UActorComponent
{
    DECLARE_CLASS(UInputComponent, UActorComponent)
public:
    // A component that blocks input stops the components below it in the stack from hearing it.
    bool bBlockInput = false;
    int32 Priority = 0;
};

struct FEnhancedInputActionEventBinding
{
    TObjectPtr<const UInputAction> Action;
    ETriggerEvent Event = ETriggerEvent::None;
    std::function<void(const FInputActionValue&)> Handler;
    TWeakObjectPtr<UObject> Target;
    uint32 Handle = 0;
};

class UEnhancedInputComponent : public UInputComponent
{
    DECLARE_CLASS(UEnhancedInputComponent, UInputComponent)
public:
    template <class T>
    uint32 BindAction(const UInputAction* Action, ETriggerEvent Event, T* Object, void (T::*Method)())
    {
        return AddBinding(Action, Event, Object,
                          [Object, Method](const FInputActionValue&) { (Object->*Method)(); });
    }
    template <class T, class R>
    uint32 BindAction(const UInputAction* Action, ETriggerEvent Event, T* Object, R (T::*Method)())
    {
        return AddBinding(Action, Event, Object,
                          [Object, Method](const FInputActionValue&) { (Object->*Method)(); });
    }
    template <class T>
    uint32 BindAction(const UInputAction* Action, ETriggerEvent Event, T* Object,
                      void (T::*Method)(const FInputActionValue&))
    {
        return AddBinding(Action, Event, Object,
                          [Object, Method](const FInputActionValue& Value) { (Object->*Method)(Value); });
    }
    uint32 BindActionLambda(const UInputAction* Action, ETriggerEvent Event, UObject* Target,
                            std::function<void(const FInputActionValue&)> Handler)
    {
        return AddBinding(Action, Event, Target, std::move(Handler));
    }
    bool RemoveBindingByHandle(uint32 Handle);
    void ClearActionBindings() { Bindings.clear(); }
    const std::vector<FEnhancedInputActionEventBinding>& GetActionEventBindings() const { return Bindings; }
    // Calls the bindings of that action and event; the list may change while they run.
    void Dispatch(const UInputAction* Action, ETriggerEvent Event, const FInputActionValue& Value) const;

private:
    uint32 AddBinding(const UInputAction* Action, ETriggerEvent Event, UObject* Target,
                      std::function<void(const FInputActionValue&)> Handler);
    std::vector<FEnhancedInputActionEventBinding> Bindings;
    uint32 NextHandle = 1;
};

// Each frame: the actions of the player's contexts are evaluated and their events sent to the input
// components of the player's stack, top first.
namespace EnhancedInput
{
struct FActionState
{
    TObjectPtr<const UInputAction> Action;
    bool bTriggered = false;
};
void ProcessPlayerInput(APlayerController& Controller, std::vector<FActionState>& States,
                        const std::vector<UInputComponent*>& Stack);
// "D / Right / Gamepad D-pad Right": the keys of an action as players read them.
std::string DescribeKeys(const std::vector<FKey>& Keys, const char* Separator = " / ");
} // namespace EnhancedInput
