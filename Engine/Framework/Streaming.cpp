/*
 * Splits asset paths and works off load requests on the game thread. Each request becomes a shared
 * handle that the manager queues only weakly; a ticker registered in the constructor takes handles
 * from the front of the queue, stores the asset in them and marks them completed. A caller must
 * keep its handle, because dropping the last reference drops the request.
 */
#include "Framework/Streaming.h"

#include "Core/Time.h"
#include "Framework/Assets.h"

std::string FSoftObjectPath::GetLongPackageName() const
{
    const size_t Slash = Path.rfind('/');
    // Starts at the last slash, so a dot in a folder name does not cut the path short.
    const size_t Dot = Path.find('.', Slash == std::string::npos ? 0 : Slash);
    return Path.substr(0, Dot);
}

std::string FSoftObjectPath::GetAssetName() const
{
    const size_t Slash = Path.rfind('/');
    const size_t Start = Slash == std::string::npos ? 0 : Slash + 1;
    const size_t Dot = Path.find('.', Start);
    return Dot == std::string::npos ? Path.substr(Start) : Path.substr(Dot + 1);
}

UObject* FSoftObjectPath::TryLoad() const
{
    return IsNull() ? nullptr : StaticLoadObject(UObject::StaticClass(), nullptr, Path);
}

void FStreamableHandle::CancelHandle()
{
    if (!bCompleted)
    {
        bCanceled = true;
    }
}

void FStreamableHandle::ReleaseHandle()
{
    Asset = nullptr;
}

FStreamableManager::FStreamableManager()
{
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(
        [this](float)
        {
            Tick();
            return true;
        });
}

FStreamableManager::~FStreamableManager()
{
    FTSTicker::RemoveTicker(TickerHandle);
}

TSharedPtr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const FSoftObjectPath& Path)
{
    if (Path.IsNull())
    {
        return nullptr;
    }
    TSharedPtr<FStreamableHandle> Handle = MakeShared<FStreamableHandle>();
    Handle->Requested = Path;
    Handle->RequestFrame = GFrameCounter;
    Pending.push_back(Handle);
    return Handle;
}

void FStreamableManager::Tick()
{
    int32 Loads = 0;
    size_t Next = 0;
    for (; Next < Pending.size() && Loads < MaxLoadsPerFrame; ++Next)
    {
        const TSharedPtr<FStreamableHandle> Handle = Pending[Next].lock();
        if (!Handle || Handle->bCanceled)
        {
            // Dropped and canceled requests leave the queue without using up the frame's load
            // budget.
            continue;
        }
        if (Handle->RequestFrame >= GFrameCounter)
        {
            // Requests queue in frame order, so those behind this one are just as new.
            break;
        }
        Handle->Asset = Handle->Requested.TryLoad();
        // Set for a failed load too: completed with a null asset means missing.
        Handle->bCompleted = true;
        ++Loads;
    }
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(Next));
}
