// The scene preload: loads a scene's assets ahead of it, from Data/scene_preload.json, and holds them
// while it plays, so a scene change does not stall on loading. A scene's entry can name the scenes
// during which it is prepared. Every log line starts with "VORDEL_PRELOAD".
#pragma once

#include "Core/Ticker.h"
#include "Framework/Streaming.h"
#include "Framework/Subsystems.h"

#include <memory>
#include <string>
#include <vector>

class UVordelScenePreload : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelScenePreload, UGameInstanceSubsystem)
public:
    static UVordelScenePreload* Get(const UObject* WorldContext);
    static std::string GetManifestPath();

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Queues the scene's accepted asset paths, letting go of another scene's first.
    void BeginScene(FName SceneName);
    void ReleaseScene();
    // Picks what a new world's scene should have loaded: its own entry, else the last entry that
    // lists it under "During", else nothing.
    void HandOver(FName SceneName);
    // Record mode: the "/Game/" assets in memory become the scene's "Assets". False when the file
    // was not written; a manifest that is there but does not parse is never overwritten.
    bool WriteManifest(FName SceneName);
    void NoteWorldBegun();
    void NoteSceneHandsOver(double LongestFrameSeconds, int32 SlowFrameCount);
    bool TickPreload(float DeltaTime);
    // Assets of the scene are still asked for or on their way.
    bool IsLoading() const { return NextIndex < Num(Queue) || !InFlight.empty(); }

    // "/Game/A/B" becomes "/Game/A/B.B"; false for a path that is not a "/Game/" asset path.
    static bool NormalizeAssetPath(const std::string& Path, std::string& OutPath);
    // The double-quoted texts of the file that begin with "/Game/".
    static std::vector<std::string> ScanForAssetPaths(const std::string& File);

    int32 MaxInFlight = 6;
    float HandOverFadeOutSeconds = 0.12f;
    std::unique_ptr<FStreamableManager> StreamableManager;
    std::vector<FSoftObjectPath> Queue;
    std::vector<TSharedPtr<FStreamableHandle>> InFlight;
    std::vector<TSharedPtr<FStreamableHandle>> Loaded;
    FTSTicker::FDelegateHandle TickerHandle = 0;
    FName PreloadScene;
    int32 NextIndex = 0;
    int32 MissingCount = 0;
    // The paths behind MissingCount, named once in a warning when the scene is ready.
    std::vector<std::string> MissingPaths;
    double StartSeconds = 0;
    double LastTickSeconds = 0;
    double LongestFrameSeconds = 0;
    int32 SlowFrames = 0;
    bool bReadyLogged = false;
    double HandOverSeconds = 0;
    double WorldBeginSeconds = 0;
    float SavedFadeOutSeconds = -1.f;

private:
    struct FSceneEntry
    {
        std::vector<std::string> During;
        std::vector<std::string> Scan;
        std::vector<std::string> Assets;
    };
    static bool ReadSceneEntry(FName SceneName, FSceneEntry& OutEntry);
    void FillRequests();
    std::string DescribeLastRequests() const;
};

// Marks the moments a scene change is timed to: a swing that starts under the black, and the cut that
// closes the gap after the scene before.
class IVordelGapMarks
{
public:
    virtual ~IVordelGapMarks() = default;
    virtual bool IsGapSwinging() const = 0;
    virtual bool IsGapClosed() const = 0;
};

class UVordelScenePreloadWorld : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelScenePreloadWorld, UTickableWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Tick(float DeltaTime) override;
    // A scene that hands over before its recording time (the prologue) is recorded as it ends.
    void Deinitialize() override;
    // The actor (an IVordelGapMarks) whose moments the gap to the scene before is measured by.
    void SetGapMarks(AActor* Marker) { GapMarker = Marker; }

    float RecordAfterSeconds = 16.f;
    FName SceneName;
    bool bBegun = false;
    bool bHandedOver = false;
    bool bGapLogged = false;
    bool bRecorded = false;
    int32 FrameCount = 0;
    double FirstFrameSeconds = 0;
    double SwingSeconds = 0;
    double LastFrameSeconds = 0;
    double LongestFrameSeconds = 0;
    int32 SlowFrames = 0;
    float Elapsed = 0.f;

private:
    void UpdateGap(double Now);

    TWeakObjectPtr<AActor> GapMarker;
};
