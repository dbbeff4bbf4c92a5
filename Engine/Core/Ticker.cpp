// The core ticker.
#include "Core/Ticker.h"

#include <utility>

FTSTicker& FTSTicker::GetCoreTicker()
{
    static FTSTicker Ticker;
    return Ticker;
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(FTickerDelegate Delegate, float Delay)
{
    const FDelegateHandle Handle = NextHandle++;
    Entries.push_back({Handle, std::move(Delegate), Delay, Now + Delay, false});
    return Handle;
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
    // Only marked: the entry may be running right now; Tick drops marked entries after its loop.
    for (FEntry& Entry : GetCoreTicker().Entries)
    {
        if (Entry.Handle == Handle)
        {
            Entry.bRemoved = true;
        }
    }
}

void FTSTicker::Tick(float DeltaTime)
{
    Now += DeltaTime;
    // Entries added by a delegate land past this count and first run on the next Tick.
    const size_t Count = Entries.size();
    for (size_t I = 0; I < Count; ++I)
    {
        if (Entries[I].bRemoved || (Entries[I].Delay > 0 && Now < Entries[I].NextFire))
        {
            continue;
        }
        if (Entries[I].Delay > 0)
        {
            Entries[I].NextFire += Entries[I].Delay;
        }
        // Run from the stack: a delegate that adds tickers may move the entries' storage.
        FTickerDelegate Delegate = std::move(Entries[I].Delegate);
        const bool bKeep = Delegate(DeltaTime);
        Entries[I].Delegate = std::move(Delegate);
        if (!bKeep)
        {
            Entries[I].bRemoved = true;
        }
    }
    std::erase_if(Entries, [](const FEntry& Entry) { return Entry.bRemoved; });
}

int32 FTSTicker::NumTickers() const
{
    int32 Live = 0;
    for (const FEntry& Entry : Entries)
    {
        Live += Entry.bRemoved ? 0 : 1;
    }
    return Live;
}
