// Multicast events. Bindings are called last bound first; bindings added during a broadcast wait for
// the next one; object targets are held weakly, and bindings whose target died are dropped.
#pragma once

#include "Core/Algo.h"
#include "Object/Object.h"

#include <functional>
#include <vector>

struct FDelegateHandle
{
    uint64 Id = 0;
    bool IsValid() const { return Id != 0; }
    void Reset() { Id = 0; }
    bool operator==(const FDelegateHandle&) const = default;
};

namespace VordelDelegates
{
uint64 NextHandleId();
}

template <class... Args> class TMulticastDelegate
{
public:
    using FFunction = std::function<void(Args...)>;

    FDelegateHandle AddLambda(FFunction Function) { return AddBinding(nullptr, std::move(Function)); }

    // Bound to Target weakly: once Target is destroyed the binding is skipped and dropped.
    FDelegateHandle AddWeakLambda(UObject* Target, FFunction Function)
    {
        return AddBinding(Target, std::move(Function));
    }

    template <class T> FDelegateHandle AddUObject(T* Target, void (T::*Method)(Args...))
    {
        return AddBinding(Target, [Target, Method](Args... A) { (Target->*Method)(A...); });
    }

    void Remove(FDelegateHandle Handle)
    {
        for (FBinding& B : Bindings)
        {
            if (B.Handle == Handle)
            {
                B.bRemoved = true;
            }
        }
        Compact();
    }

    void RemoveAll(const UObject* Target)
    {
        for (FBinding& B : Bindings)
        {
            if (B.bHasTarget && B.Target.Get() == Target)
            {
                B.bRemoved = true;
            }
        }
        Compact();
    }

    void Clear()
    {
        for (FBinding& B : Bindings)
        {
            B.bRemoved = true;
        }
        Compact();
    }

    // True while at least one binding is live.
    bool IsBound() const
    {
        for (const FBinding& B : Bindings)
        {
            if (IsLive(B))
            {
                return true;
            }
        }
        return false;
    }

    void Broadcast(Args... A)
    {
        ++BroadcastDepth;
        const size_t Count = Bindings.size();
        for (size_t I = Count; I-- > 0;)
        {
            if (IsLive(Bindings[I]))
            {
                FFunction Function = Bindings[I].Function; // the binding may be removed while it runs
                Function(A...);
            }
        }
        --BroadcastDepth;
        Compact();
    }

private:
    struct FBinding
    {
        FDelegateHandle Handle;
        bool bHasTarget = false;
        TObjectPtr<UObject> Target;
        FFunction Function;
        bool bRemoved = false;
    };

    static bool IsLive(const FBinding& B)
    {
        return !B.bRemoved && (!B.bHasTarget || ::IsValid(B.Target.Get()));
    }

    FDelegateHandle AddBinding(UObject* Target, FFunction Function)
    {
        FBinding B;
        B.Handle.Id = VordelDelegates::NextHandleId();
        B.bHasTarget = Target != nullptr;
        B.Target = Target;
        B.Function = std::move(Function);
        // Appended: a broadcast walks down from the count it started with, so a binding added meanwhile
        // waits for the next broadcast, and the newest binding is called first.
        Bindings.push_back(std::move(B));
        return Bindings.back().Handle;
    }

    void Compact()
    {
        if (BroadcastDepth == 0)
        {
            std::erase_if(Bindings, [](const FBinding& B) { return !IsLive(B); });
        }
    }

    std::vector<FBinding> Bindings;
    int32 BroadcastDepth = 0;
};
