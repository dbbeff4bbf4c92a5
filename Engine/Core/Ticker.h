// The core ticker: callbacks run once per engine frame, outside any world, also while paused and
// across map loads.
#pragma once

#include "Core/CoreTypes.h"

#include <functional>
#include <memory>
#include <vector>

// Answers true to keep ticking.
using FTickerDelegate = std::function<bool(float DeltaTime)>;

class FTSTicker
{
public:
    using FDelegateHandle = uint64;

    static FTSTicker& GetCoreTicker();

    // Delay 0 ticks every frame; otherwise at most once per Delay seconds of real time.
    FDelegateHandle AddTicker(FTickerDelegate Delegate, float Delay = 0.f);
    static void RemoveTicker(FDelegateHandle Handle);
    void Tick(float DeltaTime);
    int32 NumTickers() const;

private:
    struct FEntry
    {
        FDelegateHandle Handle;
        FTickerDelegate Delegate;
        float Delay;
        double NextFire;
        bool bRemoved;
    };
    std::vector<FEntry> Entries;
    FDelegateHandle NextHandle = 1;
    double Now = 0;
};
