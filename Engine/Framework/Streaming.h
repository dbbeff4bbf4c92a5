// Asset streaming: paths to assets that may not be loaded yet, and the streamable manager that loads
// them on the game thread a few per frame, answering with handles that complete on a later frame.
#pragma once

#include "Core/SharedPointer.h"
#include "Core/Ticker.h"
#include "Object/Object.h"

#include <string>
#include <vector>

// "/Game/A/B.B": a package path and the object inside it.
class FSoftObjectPath
{
public:
    FSoftObjectPath() = default;
    explicit FSoftObjectPath(std::string InPath) : Path(std::move(InPath)) {}

    const std::string& ToString() const { return Path; }
    bool IsNull() const { return Path.empty(); }
    // "/Game/A/B" of "/Game/A/B.B".
    std::string GetLongPackageName() const;
    // "B" of "/Game/A/B.B"; the last path part when there is no object name.
    std::string GetAssetName() const;
    // Loads the asset now; null when it is missing.
    UObject* TryLoad() const;

private:
    std::string Path;
};

// One request. Holding a completed handle keeps its asset for the holder.
class FStreamableHandle
{
public:
    bool HasLoadCompleted() const { return bCompleted; }
    bool WasCanceled() const { return bCanceled; }
    // Asked for and neither completed nor canceled.
    bool IsLoadingInProgress() const { return !bCompleted && !bCanceled; }
    // A request still waiting is dropped; a completed one stays as it is.
    void CancelHandle();
    // Lets go of the loaded asset.
    void ReleaseHandle();
    // Null until completed, for a missing asset, and after a release.
    UObject* GetLoadedAsset() const { return Asset.Get(); }

private:
    friend class FStreamableManager;
    FSoftObjectPath Requested;
    uint64 RequestFrame = 0;
    bool bCompleted = false;
    bool bCanceled = false;
    TObjectPtr<UObject> Asset;
};

class FStreamableManager
{
public:
    FStreamableManager();
    ~FStreamableManager();
    FStreamableManager(const FStreamableManager&) = delete;
    FStreamableManager& operator=(const FStreamableManager&) = delete;

    // Null for an empty path. The load happens on a later frame, in request order.
    TSharedPtr<FStreamableHandle> RequestAsyncLoad(const FSoftObjectPath& Path);
    // Loads the requests made before this frame, at most MaxLoadsPerFrame of them; the manager's
    // core ticker calls it every frame.
    void Tick();
    int32 GetNumPending() const { return static_cast<int32>(Pending.size()); }

    int32 MaxLoadsPerFrame = 4;

private:
    std::vector<TWeakPtr<FStreamableHandle>> Pending;
    FTSTicker::FDelegateHandle TickerHandle = 0;
};
