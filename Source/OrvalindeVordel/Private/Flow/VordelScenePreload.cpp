/*
 * Loads the assets of one manifest entry in the background while a scene plays, and keeps them in
 * memory by holding their handles. When a world begins play, UVordelScenePreloadWorld passes its
 * scene's name to UVordelScenePreload, which picks the entry, queues its paths and works through
 * them a few at a time from the core ticker. The world subsystem also measures frames, reports the
 * scene's hand-over, which shortens the fade, and logs how long the gap between scenes took. In a
 * recording run it writes the loaded assets back into the manifest and quits.
 */
#include "Flow/VordelScenePreload.h"

#include "Audio/Sound.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "VordelSceneBuilder.h"
#include "Json/Json.h"

IMPLEMENT_CLASS(UVordelScenePreload)
IMPLEMENT_CLASS(UVordelScenePreloadWorld)

namespace
{
// Frames over 50 ms are counted as slow; while assets load, one over 150 ms also gets a log line
// of its own.
constexpr double SlowFrameSeconds = 0.05;
constexpr double StallFrameSeconds = 0.15;
constexpr float ShortestHandOverFade = 0.12f;
constexpr double GapWindowSeconds = 30.0;
// Measuring starts with frame 11 of a world, so the cost of its first frames does not count
// against the scene.
constexpr int32 FramesBeforeMeasuring = 10;

double Now()
{
    return FPlatformTime::Seconds();
}

bool HasSwitch(const char* Name)
{
    return FParse::Param(FCommandLine::Get(), Name);
}

// The strings under Key of a scene's entry. With the scene's name, a list or an element of another
// type is named (the hand-over only peeks at the lists, and leaves the naming to the scene's start).
std::vector<std::string> ReadStringArray(const FJsonValue& Entry, const char* Key,
                                         const char* Scene = nullptr)
{
    std::vector<std::string> Strings;
    const FJsonValue* List = Entry.Find(Key);
    if (List && !List->IsArray() && Scene)
    {
        UE_LOG(LogVordel, Warning, "VORDEL_PRELOAD %s: %s.%s is %s, expected an array; it is left out",
               UVordelScenePreload::GetManifestPath().c_str(), Scene, Key, FJson::TypeName(List->Type()));
    }
    const std::vector<FJsonValue>& Elements = Entry.GetArray(Key);
    for (size_t Index = 0; Index < Elements.size(); ++Index)
    {
        if (Elements[Index].IsString())
        {
            Strings.push_back(Elements[Index].AsString());
        }
        else if (Scene)
        {
            UE_LOG(LogVordel, Warning,
                   "VORDEL_PRELOAD %s: %s.%s[%d] is %s, expected a string; it is left out",
                   UVordelScenePreload::GetManifestPath().c_str(), Scene, Key, static_cast<int32>(Index),
                   FJson::TypeName(Elements[Index].Type()));
        }
    }
    return Strings;
}

// Every scene start reads the manifest; a broken one is named once until the file changes.
bool ReadManifest(FJsonValue& OutRoot)
{
    // Path and time stamp of the last manifest that failed. While both still match, the file is
    // tried again without a message; a changed stamp goes back to the loader that reports.
    static std::string ReportedPath;
    static double ReportedStamp = -2;
    const std::string Path = UVordelScenePreload::GetManifestPath();
    const double Stamp = IFileManager::Get().GetTimeStamp(Path);
    if (Path == ReportedPath && Stamp == ReportedStamp)
    {
        std::string Error;
        return FJson::LoadFile(Path, OutRoot, Error) && OutRoot.IsObject();
    }
    if (FJson::LoadDataFile(Path, EJsonType::Object, "Scene preload", OutRoot))
    {
        return true;
    }
    ReportedPath = Path;
    ReportedStamp = Stamp;
    return false;
}

bool ContainsIgnoringCase(const std::vector<std::string>& Texts, std::string_view Text)
{
    return FindByPredicate(Texts, [Text](const std::string& T) { return Str::EqualsIgnoreCase(T, Text); }) !=
           nullptr;
}

// Meshes first, then other kinds, materials, textures and sounds, as the loader likes them.
int32 RankOf(const UObject* Asset)
{
    if (Asset->IsA<UStaticMesh>())
    {
        return 1;
    }
    if (Asset->IsA<UMaterialInterface>())
    {
        return 3;
    }
    if (Asset->IsA<UTexture>())
    {
        return 4;
    }
    if (Asset->IsA<USoundBase>())
    {
        return 5;
    }
    return 2;
}
} // namespace

// Gives null when the context, its world or the game instance is missing, so callers have to
// check.
UVordelScenePreload* UVordelScenePreload::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelScenePreload>() : nullptr;
}

std::string UVordelScenePreload::GetManifestPath()
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "Data", "scene_preload.json");
}

void UVordelScenePreload::Initialize(FSubsystemCollectionBase& Collection)
{
    StreamableManager = std::make_unique<FStreamableManager>();
    // The ticker holds only a weak pointer. If the object is gone, the callback returns false,
    // which takes it off the ticker.
    TWeakObjectPtr<UVordelScenePreload> WeakThis(this);
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(
        [WeakThis](float DeltaTime)
        {
            UVordelScenePreload* Self = WeakThis.Get();
            return Self && Self->TickPreload(DeltaTime);
        });
}

void UVordelScenePreload::Deinitialize()
{
    // The ticker goes first so that no tick can run on a half-closed object, and the handles are
    // released before the manager that made them.
    if (TickerHandle)
    {
        FTSTicker::RemoveTicker(TickerHandle);
        TickerHandle = 0;
    }
    ReleaseScene();
    StreamableManager.reset();
}

// Brings a path into the form package.object: "/Game/Props/Lamp" becomes "/Game/Props/Lamp.Lamp",
// and a path whose last part already has a dot stays as it is. Folders, paths outside /Game/ and
// texts with blanks, wildcards or "..." are refused, and OutPath is then left alone.
bool UVordelScenePreload::NormalizeAssetPath(const std::string& Path, std::string& OutPath)
{
    std::string Trimmed = Str::Trim(Path);
    // Only a closing quote is dropped; a path with a quote or a class name in front still fails
    // the /Game/ test below.
    if (!Trimmed.empty() && Trimmed.back() == '\'')
    {
        Trimmed.pop_back();
    }
    if (!Str::StartsWithIgnoreCase(Trimmed, "/Game/") || Trimmed.back() == '/' ||
        Trimmed.find_first_of(" *%") != std::string::npos || Trimmed.find("...") != std::string::npos)
    {
        return false;
    }
    const std::string Leaf = Trimmed.substr(Trimmed.rfind('/') + 1);
    OutPath = Leaf.find('.') == std::string::npos ? Trimmed + "." + Leaf : Trimmed;
    return true;
}

// Searches the file as plain text instead of parsing it, so a path is found at any depth and under
// any key, as long as it directly follows a double quote. An unreadable file gives an empty list.
std::vector<std::string> UVordelScenePreload::ScanForAssetPaths(const std::string& File)
{
    std::vector<std::string> Paths;
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, File))
    {
        return Paths;
    }
    size_t At = 0;
    for (;;)
    {
        const size_t Open = Text.find("\"/Game/", At);
        // A failed first search is carried over into Close, so the one test below ends the loop
        // both when no path is left and when a string is never closed.
        const size_t Close = Open == std::string::npos ? Open : Text.find('"', Open + 1);
        if (Close == std::string::npos)
        {
            return Paths;
        }
        Paths.push_back(Text.substr(Open + 1, Close - Open - 1));
        At = Close + 1;
    }
}

bool UVordelScenePreload::ReadSceneEntry(FName SceneName, FSceneEntry& OutEntry)
{
    FJsonValue Root;
    const FJsonValue* Entry = ReadManifest(Root) ? Root.Find(*SceneName) : nullptr;
    if (!Entry)
    {
        UE_LOG(LogVordel, Warning, "VORDEL_PRELOAD no entry '%s' in %s", *SceneName,
               GetManifestPath().c_str());
        return false;
    }
    if (!Entry->IsObject())
    {
        UE_LOG(LogVordel, Warning, "VORDEL_PRELOAD %s: %s is %s, expected an object; nothing is preloaded",
               GetManifestPath().c_str(), *SceneName, FJson::TypeName(Entry->Type()));
        return false;
    }
    OutEntry.During = ReadStringArray(*Entry, "During", *SceneName);
    OutEntry.Scan = ReadStringArray(*Entry, "Scan", *SceneName);
    OutEntry.Assets = ReadStringArray(*Entry, "Assets", *SceneName);
    return true;
}

void UVordelScenePreload::BeginScene(FName SceneName)
{
    // Naming the scene that is already preloaded changes nothing, so its loads go on and its
    // finished assets stay held.
    if (SceneName.IsNone() || SceneName == PreloadScene)
    {
        return;
    }
    // The old scene is let go before the new entry is read. If that entry is missing, nothing
    // stays preloaded and PreloadScene is none.
    ReleaseScene();
    FSceneEntry Entry;
    if (!ReadSceneEntry(SceneName, Entry))
    {
        return;
    }
    std::vector<std::string> Candidates = Entry.Assets;
    const std::string DataDir = FPaths::Combine(FPaths::ProjectContentDir(), "Data");
    for (const std::string& Scan : Entry.Scan)
    {
        std::string File;
        // Scan files are looked up under the Data folder; one that ResolveInside turns down is
        // skipped and the rest still count.
        if (FPaths::ResolveInside(DataDir, Scan, File, "VORDEL_PRELOAD scan file"))
        {
            const std::vector<std::string> Found = ScanForAssetPaths(File);
            Candidates.insert(Candidates.end(), Found.begin(), Found.end());
        }
    }
    std::vector<std::string> Accepted;
    for (const std::string& Candidate : Candidates)
    {
        std::string Path;
        // Paths are compared after normalizing and without regard to case, so "/Game/A/B" and
        // "/game/a/b.B" are queued once. The first one wins, and as the Assets list comes before
        // the scanned files, its order is the loading order.
        if (NormalizeAssetPath(Candidate, Path) && !ContainsIgnoringCase(Accepted, Path))
        {
            Accepted.push_back(Path);
            Queue.emplace_back(Path);
        }
    }
    PreloadScene = SceneName;
    NextIndex = 0;
    MissingCount = 0;
    MissingPaths.clear();
    // Zero marks that no tick has run for this scene yet, so the frame in which the preload was
    // set up is not measured.
    LastTickSeconds = 0;
    LongestFrameSeconds = 0;
    SlowFrames = 0;
    bReadyLogged = false;
    StartSeconds = Now();
    UE_LOG(LogVordel, Log, "VORDEL_PRELOAD begins for scene '%s': %d assets, %d at a time", *SceneName,
           Num(Queue), MaxInFlight);
}

void UVordelScenePreload::ReleaseScene()
{
    // With nothing held there is nothing to let go, and no log line is written.
    if (PreloadScene.IsNone() && InFlight.empty() && Loaded.empty())
    {
        return;
    }
    // Loads still under way are cancelled, while finished ones are released so that their assets
    // may be unloaded.
    for (const TSharedPtr<FStreamableHandle>& Handle : InFlight)
    {
        Handle->CancelHandle();
    }
    for (const TSharedPtr<FStreamableHandle>& Handle : Loaded)
    {
        Handle->ReleaseHandle();
    }
    UE_LOG(LogVordel, Log, "VORDEL_PRELOAD lets go of %d assets of scene '%s'", Num(Loaded), *PreloadScene);
    InFlight.clear();
    Loaded.clear();
    Queue.clear();
    NextIndex = 0;
    PreloadScene = NAME_None;
}

std::string UVordelScenePreload::DescribeLastRequests() const
{
    std::vector<std::string> Names;
    // Covers the last MaxInFlight paths taken from the queue: with NextIndex at 10 and MaxInFlight
    // at 4, entries 6 to 9. Some of them may be loaded or missing by now, so this is a hint at
    // what caused a stall, not a list of open loads.
    for (int32 I = FMath::Max(0, NextIndex - MaxInFlight); I < NextIndex; ++I)
    {
        Names.push_back(Queue[I].GetAssetName());
    }
    std::string Joined;
    for (const std::string& Name : Names)
    {
        Joined += (Joined.empty() ? "" : ", ") + Name;
    }
    return Joined;
}

void UVordelScenePreload::FillRequests()
{
    // NextIndex moves on for a missing asset as well, but only a real request takes a slot, so the
    // loop passes over any run of missing paths within one call.
    while (Num(InFlight) < MaxInFlight && NextIndex < Num(Queue))
    {
        const FSoftObjectPath& Path = Queue[NextIndex++];
        // The check comes first so that a path to nothing is counted as missing instead of being
        // requested.
        TSharedPtr<FStreamableHandle> Handle =
            DoesAssetExist(Path.ToString()) ? StreamableManager->RequestAsyncLoad(Path) : nullptr;
        if (Handle)
        {
            InFlight.push_back(std::move(Handle));
        }
        else
        {
            ++MissingCount;
            MissingPaths.push_back(Path.ToString());
        }
    }
}

// Runs for as long as the subsystem lives and returns true to stay on the ticker. Without work it
// only notes the time.
bool UVordelScenePreload::TickPreload(float DeltaTime)
{
    const double Time = Now();
    if (NextIndex < Num(Queue) || !InFlight.empty())
    {
        if (LastTickSeconds > 0)
        {
            const double Frame = Time - LastTickSeconds;
            LongestFrameSeconds = FMath::Max(LongestFrameSeconds, Frame);
            SlowFrames += Frame > SlowFrameSeconds ? 1 : 0;
            if (Frame > StallFrameSeconds)
            {
                UE_LOG(
                    LogVordel, Log,
                    "VORDEL_PRELOAD a frame of %.0f ms, %.1fs into the loading (asset %d of %d; last asked "
                    "for: %s)",
                    Frame * 1000.0, Time - StartSeconds, NextIndex, Num(Queue),
                    DescribeLastRequests().c_str());
            }
        }
        // Goes backwards so that removing an entry does not make the loop skip another. A
        // cancelled handle is dropped without counting as loaded or missing.
        for (int32 I = Num(InFlight) - 1; I >= 0; --I)
        {
            const TSharedPtr<FStreamableHandle> Handle = InFlight[I];
            if (!Handle || Handle->WasCanceled())
            {
                RemoveAt(InFlight, I);
            }
            else if (Handle->HasLoadCompleted())
            {
                Loaded.push_back(Handle);
                RemoveAt(InFlight, I);
            }
        }
        // Slots freed above are filled again in the same tick.
        FillRequests();
    }
    // Stands outside the loading block so that a scene with an empty queue is reported as ready
    // too. The flag keeps the report to one per preload.
    if (NextIndex >= Num(Queue) && InFlight.empty() && !PreloadScene.IsNone() && !bReadyLogged)
    {
        bReadyLogged = true;
        UE_LOG(LogVordel, Log,
               "VORDEL_PRELOAD scene '%s' ready: %d assets in %.2fs (%d not found); longest frame meanwhile "
               "%.0f ms, %d frames over 50 ms",
               *PreloadScene, Num(Loaded), Time - StartSeconds, MissingCount, LongestFrameSeconds * 1000.0,
               SlowFrames);
        if (!MissingPaths.empty())
        {
            std::string Joined;
            for (const std::string& Missing : MissingPaths)
            {
                Joined += (Joined.empty() ? "" : ", ") + Missing;
            }
            UE_LOG(LogVordel, Warning, "VORDEL_PRELOAD scene '%s' names %d assets that are not there: %s",
                   *PreloadScene, Num(MissingPaths), Joined.c_str());
        }
    }
    LastTickSeconds = Time;
    return true;
}

// Picks the entry to hold while SceneName plays. An entry of that very name wins and ends the
// search, so a scene that was preloaded keeps its assets once it starts. Otherwise the last entry
// met that lists the scene under "During" is taken, which loads a coming scene ahead. The two
// switches turn all of this off; in a recording run, preloaded assets would otherwise end up in
// the record.
void UVordelScenePreload::HandOver(FName SceneName)
{
    if (HasSwitch("VordelNoPreload") || HasSwitch("VordelPreloadRecord"))
    {
        return;
    }
    FJsonValue Root;
    std::string Chosen;
    if (!SceneName.IsNone() && ReadManifest(Root))
    {
        for (const auto& [Key, Entry] : Root.AsObject())
        {
            if (!Entry.IsObject())
            {
                continue;
            }
            if (Str::EqualsIgnoreCase(Key, *SceneName))
            {
                Chosen = Key;
                break;
            }
            if (ContainsIgnoringCase(ReadStringArray(Entry, "During"), *SceneName))
            {
                Chosen = Key;
            }
        }
    }
    // A scene that no entry covers lets go of whatever the scene before left loaded.
    if (Chosen.empty())
    {
        ReleaseScene();
        return;
    }
    BeginScene(FName(Chosen));
}

// Records the /Game/ packages loaded at this moment, apart from maps, as the scene's "Assets". The
// entry's other keys, such as "During" and "Scan", and the entries of other scenes are carried
// over. Returns false when the manifest could not be read or saved.
bool UVordelScenePreload::WriteManifest(FName SceneName)
{
    struct FRow
    {
        int32 Rank;
        std::string Package;
    };
    std::vector<FRow> Rows;
    for (const std::string& Package : GetLoadedAssetPaths())
    {
        // A mesh's animation clips are listed as objects inside its package; loading the package
        // brings them, and their own paths name no package of their own.
        const bool bInsideAnotherPackage = Package.find('.', Package.rfind('/')) != std::string::npos;
        // "/Game/Hero/Body.Run" has a dot after its last slash and is skipped, while
        // "/Game/Hero/Body" goes in.
        if (!Str::StartsWithIgnoreCase(Package, "/Game/") || Str::ContainsIgnoreCase(Package, "/Maps/") ||
            bInsideAnotherPackage)
        {
            continue;
        }
        // The object is needed only for its kind, which sets the rank; a package that yields none
        // is left out.
        if (const UObject* Asset = LoadObject<UObject>(nullptr, Package))
        {
            Rows.push_back({RankOf(Asset), Package});
        }
    }
    // Sorting by rank and then by name makes the list independent of the order in which the game
    // happened to load things.
    StableSort(
        Rows, [](const FRow& A, const FRow& B)
        { return A.Rank != B.Rank ? A.Rank < B.Rank : Str::CompareIgnoreCase(A.Package, B.Package) < 0; });

    const std::string Path = GetManifestPath();
    FJsonValue Root = FJsonValue::MakeObject();
    bool bSaved = false;
    std::string Error;
    // When there is no file, the load is skipped and Root stays an empty object, so the first
    // recording creates the manifest.
    if (FPaths::FileExists(Path) && (!FJson::LoadFile(Path, Root, Error) || !Root.IsObject()))
    {
        // Starting afresh would drop every other scene's entry.
        UE_LOG(LogVordel, Error, "VORDEL_PRELOAD %s does not parse (%s); it is left untouched", Path.c_str(),
               Error.empty() ? "not an object" : Error.c_str());
    }
    else
    {
        const FJsonValue* Existing = Root.Find(*SceneName);
        FJsonValue Entry = Existing && Existing->IsObject() ? *Existing : FJsonValue::MakeObject();
        FJsonValue Assets = FJsonValue::MakeArray();
        for (const FRow& Row : Rows)
        {
            Assets.Push(FJsonValue(Row.Package));
        }
        Entry.Set("Assets", std::move(Assets));
        Root.Set(*SceneName, std::move(Entry));
        bSaved = FJson::SaveFile(Root, Path);
    }
    UE_LOG(LogVordel, Log, "VORDEL_PRELOAD recorded %d assets for scene '%s' in %s (%s)", Num(Rows),
           *SceneName, Path.c_str(), bSaved ? "saved" : "NOT saved");
    return bSaved;
}

// Closes the hand-over begun by NoteSceneHandsOver: the new world is up, so the flow gets its
// usual fade back. A saved value below zero means that none is held.
void UVordelScenePreload::NoteWorldBegun()
{
    WorldBeginSeconds = Now();
    if (SavedFadeOutSeconds >= 0.f)
    {
        if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(GetGameInstance()))
        {
            Flow->FadeOutSeconds = SavedFadeOutSeconds;
        }
        SavedFadeOutSeconds = -1.f;
    }
}

void UVordelScenePreload::NoteSceneHandsOver(double LongestFrame, int32 SlowFrameCount)
{
    HandOverSeconds = Now();
    const bool bLoading = NextIndex < Num(Queue) || !InFlight.empty();
    // The total leaves out the paths found missing so far: 40 queued with 3 missing reads as 37.
    UE_LOG(LogVordel, Log,
           "VORDEL_PRELOAD the scene before hands over; scene '%s': %d of %d assets loaded%s; that scene's "
           "longest frame %.0f ms, %d frames over 50 ms",
           *PreloadScene, Num(Loaded), Num(Queue) - MissingCount, bLoading ? " (still loading)" : "",
           LongestFrame * 1000.0, SlowFrameCount);
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(GetGameInstance());
    // The fade is changed only while no value is saved; a second hand-over before the next world
    // would otherwise store the short fade as the usual one. It also stays as it is when the
    // hand-over fade would not be shorter.
    if (Flow && SavedFadeOutSeconds < 0.f && HandOverFadeOutSeconds < Flow->FadeOutSeconds &&
        !HasSwitch("VordelNoPreload"))
    {
        SavedFadeOutSeconds = Flow->FadeOutSeconds;
        // A HandOverFadeOutSeconds of 0.05 is raised to 0.12 here.
        Flow->FadeOutSeconds = FMath::Max(HandOverFadeOutSeconds, ShortestHandOverFade);
    }
}

void UVordelScenePreloadWorld::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // Leaving here keeps bBegun false, which also switches off the measuring in Tick and the
    // recording in Deinitialize.
    if (InWorld.GetNetMode() == ENetMode::NM_DedicatedServer || HasSwitch("VordelAutoTest"))
    {
        return;
    }
    const AVordelSceneBuilder* Scene = AVordelSceneBuilder::GetActive(&InWorld);
    SceneName = Scene ? Scene->GetSceneName() : NAME_None;
    bBegun = true;
    if (UVordelScenePreload* Preload = UVordelScenePreload::Get(&InWorld))
    {
        // The begin is stamped before HandOver reads the manifest and its scan files, so that work
        // counts towards the time to the first frame and not towards the map change.
        Preload->NoteWorldBegun();
        Preload->HandOver(SceneName);
    }
}

void UVordelScenePreloadWorld::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    UVordelScenePreload* Preload = UVordelScenePreload::Get(World);
    if (!bBegun || !World || !Preload)
    {
        return;
    }
    const double Time = Now();
    ++FrameCount;
    Elapsed += DeltaTime;
    if (FrameCount == 1)
    {
        FirstFrameSeconds = Time;
    }
    // Frame times come from the clock; DeltaTime is summed only for the recording delay.
    if (FrameCount > FramesBeforeMeasuring && LastFrameSeconds > 0)
    {
        const double Frame = Time - LastFrameSeconds;
        LongestFrameSeconds = FMath::Max(LongestFrameSeconds, Frame);
        SlowFrames += Frame > SlowFrameSeconds ? 1 : 0;
    }
    LastFrameSeconds = Time;

    const AVordelSceneBuilder* Scene = AVordelSceneBuilder::GetActive(World);
    // HasHandedOver is asked every tick, and the flag passes it on once per world.
    if (!bHandedOver && Scene && Scene->HasHandedOver())
    {
        bHandedOver = true;
        Preload->NoteSceneHandsOver(LongestFrameSeconds, SlowFrames);
    }
    // After 30 s of world time the marker is no longer asked, so a cut later in the scene is not
    // taken for the end of the gap.
    if (!bGapLogged && World->GetTimeSeconds() < GapWindowSeconds)
    {
        UpdateGap(Time);
    }
    // A recording run waits RecordAfterSeconds so that assets loaded during play are in the list,
    // then writes it and asks the game to exit.
    if (!bRecorded && Elapsed >= RecordAfterSeconds && HasSwitch("VordelPreloadRecord"))
    {
        bRecorded = true;
        Preload->WriteManifest(SceneName);
        FPlatformMisc::RequestExit(false);
    }
}

void UVordelScenePreloadWorld::Deinitialize()
{
    UVordelScenePreload* Preload = UVordelScenePreload::Get(GetWorld());
    // Catches a recording run whose world ends before RecordAfterSeconds; bRecorded prevents a
    // second write after the one in Tick.
    if (!bRecorded && bBegun && !SceneName.IsNone() && Preload && HasSwitch("VordelPreloadRecord"))
    {
        bRecorded = true;
        Preload->WriteManifest(SceneName);
        FPlatformMisc::RequestExit(false);
    }
    Super::Deinitialize();
}

void UVordelScenePreloadWorld::UpdateGap(double Time)
{
    const auto* Marks = dynamic_cast<const IVordelGapMarks*>(GapMarker.Get());
    if (!Marks)
    {
        return;
    }
    // Keeps the first tick on which the swing was seen; later ticks do not move it.
    if (Marks->IsGapSwinging() && SwingSeconds == 0)
    {
        SwingSeconds = Time;
    }
    if (!Marks->IsGapClosed())
    {
        return;
    }
    bGapLogged = true;
    UVordelScenePreload* Preload = UVordelScenePreload::Get(GetWorld());
    // If the gap closed without a swing being seen, the swing counts as starting now and its part
    // is 0 s.
    const double Swing = SwingSeconds > 0 ? SwingSeconds : Time;
    // The hand-over must lie before this world's begin. One made by this world's own scene is
    // later and belongs to the next gap.
    if (Preload->HandOverSeconds > 0 && Preload->HandOverSeconds <= Preload->WorldBeginSeconds)
    {
        UE_LOG(
            LogVordel, Log,
            "VORDEL_PRELOAD gap to %s: %.2fs after the scene before ended (fade, map change and scene build "
            "%.2fs; begin play to first frame %.2fs; first frame to her swing %.2fs; her swing under the "
            "black "
            "%.2fs)",
            "her cut", Time - Preload->HandOverSeconds, Preload->WorldBeginSeconds - Preload->HandOverSeconds,
            FirstFrameSeconds - Preload->WorldBeginSeconds, Swing - FirstFrameSeconds, Time - Swing);
        // Cleared so that a later world does not measure its gap from the same hand-over.
        Preload->HandOverSeconds = 0;
    }
}
