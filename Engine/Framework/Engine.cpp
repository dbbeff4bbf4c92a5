/*
 * Takes the engine from boot to exit. Start creates the viewport, audio device and game instance,
 * then opens the first map through OpenWorld, the same path that ProcessTravel later uses for a
 * stored travel URL. OpenWorld tears the old world down before it builds the new one, and it needs
 * the game instance to exist already. Widgets, HUDs and timed screen messages are painted from
 * here, and captures wait in a queue until TakeCaptureRequests hands them over. Exit requests live
 * in file-level state behind FPlatformMisc, apart from the engine object.
 */
#include "Framework/Engine.h"

#include "Audio/AudioDevice.h"
#include "Core/Config.h"
#include "Core/ConsoleVariables.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Framework/GameFramework.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <chrono>

#if defined(__linux__)
#include <malloc.h>
#endif

IMPLEMENT_CLASS(UGameViewportClient)
IMPLEMENT_CLASS(UEngine)

UEngine* GEngine = nullptr;
bool GAreScreenMessagesEnabled = true;

namespace
{
bool bExitRequested = false;
int32 ExitStatus = 0;

// The game mode named by Config/DefaultEngine.ini ("/Script/OrvalindeVordel.VordelGameMode"), else the
// engine's own.
UClass* FindDefaultGameModeClass()
{
    FConfigFile EngineIni;
    std::string Name;
    const std::string Path = FPaths::ProjectConfigDir() + "DefaultEngine.ini";
    if (!EngineIni.Read(Path))
    {
        UE_LOG(LogEngine, Error, "Engine: cannot read %s; GlobalDefaultGameMode falls back to the engine's",
               Path.c_str());
    }
    else if (!EngineIni.GetString("/Script/EngineSettings.GameMapsSettings", "GlobalDefaultGameMode", Name) ||
             Name.empty())
    {
        UE_LOG(
            LogEngine, Error,
            "Engine: %s names no GlobalDefaultGameMode in [/Script/EngineSettings.GameMapsSettings]; using "
            "the engine's game mode",
            Path.c_str());
    }
    else
    {
        // Keeps what follows the last dot: "/Script/OrvalindeVordel.VordelGameMode" becomes
        // "VordelGameMode", looked up first as "AVordelGameMode" and then as written, so a name
        // that already has its prefix is found too.
        const size_t Dot = Name.find_last_of('.');
        const std::string Short = Dot == std::string::npos ? Name : Name.substr(Dot + 1);
        UClass* Class = UClass::FindClass("A" + Short);
        if (!Class)
        {
            Class = UClass::FindClass(Short);
        }
        // A class that is not a game mode is refused like an unknown one, because OpenWorld casts
        // the spawned actor to AGameModeBase and uses the result at once.
        if (Class && Class->IsChildOf(AGameModeBase::StaticClass()))
        {
            return Class;
        }
        UE_LOG(LogEngine, Error, "Engine: %s: GlobalDefaultGameMode %.200s is not known; using the engine's",
               Path.c_str(), Name.c_str());
    }
    return AGameModeBase::StaticClass();
}
} // namespace

void UGameViewportClient::AddViewportWidgetContent(TSharedRef<SWidget> Widget, int32 ZOrder)
{
    Host.AddViewportWidgetContent(Widget, ZOrder);
}

void UGameViewportClient::RemoveViewportWidgetContent(TSharedRef<SWidget> Widget)
{
    Host.RemoveViewportWidgetContent(Widget);
}

void UGameViewportClient::RemoveAllViewportWidgets()
{
    Host.RemoveAllViewportWidgets();
}

UWorld* UEngine::GetWorldFromContextObject(const UObject* Context) const
{
    return Context ? Context->GetWorld() : nullptr;
}

bool UEngine::Exec(UWorld* /*World*/, const std::string& Command)
{
    // One console serves every world: the variables and commands are the engine's own.
    return IConsoleManager::Get().ProcessUserConsoleInput(Command);
}

void UEngine::RequestTravel(const std::string& URL)
{
    // A later request replaces an earlier one that has not been carried out. The empty string
    // stands for no request, so an empty URL asks for nothing.
    PendingTravelURL = URL;
}

void UEngine::Start(const std::string& DefaultMapURL)
{
    GameViewport = NewObject<UGameViewportClient>(this);
    AudioDevice = std::make_unique<FAudioDevice>();
    // A borrowed pointer for callers; AudioDevice owns the object.
    MainAudioDevice = AudioDevice.get();
    GameInstance = NewObject<UGameInstance>(this);
    GameInstance->Init();
    OpenWorld(DefaultMapURL);
}

void UEngine::Stop()
{
    // The world goes first, while the game instance is still there for code that runs as play
    // ends.
    if (UWorld* World = CurrentWorld.Get())
    {
        World->EndWorld(EEndPlayReason::Quit);
        GameInstance->SetWorld(nullptr);
        UObject::FreeObject(World);
    }
    if (UGameInstance* Instance = GameInstance.Get())
    {
        Instance->Shutdown();
        UObject::FreeObject(Instance);
    }
    if (UGameViewportClient* Viewport = GameViewport.Get())
    {
        // Widgets outlive worlds, so ending the world has not removed them.
        Viewport->RemoveAllViewportWidgets();
    }
    UObject::CollectGarbage();
}

void UEngine::ProcessTravel()
{
    if (PendingTravelURL.empty())
    {
        return;
    }
    // Copied and cleared before opening, so a travel requested while the new world begins play
    // stays pending for the next call and is not wiped.
    const std::string URL = PendingTravelURL;
    PendingTravelURL.clear();
    OpenWorld(URL);
}

namespace
{
double WallMs()
{
    // The steady clock never steps back, so differences hold even if the system time is changed.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

UWorld* UEngine::OpenWorld(const std::string& URLText)
{
    // A map change is one frame: its parts are logged, so a long one shows which part to spread.
    const double StartMs = WallMs();
    if (UWorld* Old = CurrentWorld.Get())
    {
        // Play ends while CurrentWorld and the game instance still point at the old world, so its
        // actors can reach both until they are done.
        Old->EndWorld(EEndPlayReason::LevelTransition);
        GameInstance->SetWorld(nullptr);
        UObject::FreeObject(Old);
        CurrentWorld = nullptr;
    }
    UObject::CollectGarbage();
#if defined(__linux__)
    // Asks the C library to give freed heap pages back to the system, after the collection has had
    // its chance to free the old world's objects.
    malloc_trim(0);
#endif

    const double EndedMs = WallMs();
    const FURL URL = FURL::Parse(URLText);
    UE_LOG(LogEngine, Log, "Engine: opening %s", URL.ToString().c_str());
    UWorld* World = NewObject<UWorld>(this);
    World->WorldType = EWorldType::Game;
    // Set before InitializeWorld, so code run during the set-up already gets this world from
    // GetCurrentWorld.
    CurrentWorld = World;
    GameInstance->SetWorld(World);
    World->InitializeWorld(GameInstance.Get(), URL);

    FActorSpawnParameters Params;
    // The mode's construction is held back until SetGameMode has made it known to the world;
    // FinishSpawningActor then completes it.
    Params.bDeferConstruction = true;
    auto* Mode =
        Cast<AGameModeBase>(World->SpawnActor(FindDefaultGameModeClass(), FTransform::Identity, Params));
    World->SetGameMode(Mode);
    World->FinishSpawningActor(Mode, FTransform::Identity);
    std::string Error;
    Mode->InitGame(World->GetMapName(), URL.OptionsString(), Error);
    // An error from InitGame is only logged; the map opens all the same.
    if (!Error.empty())
    {
        UE_LOG(LogEngine, Error, "Engine: %s", Error.c_str());
    }
    World->InitializeActorsForPlay();
    const double BuiltMs = WallMs();
    World->BeginPlay();
    // With a start at 1000 ms, the old world gone at 1040, the new one built at 1300 and play
    // begun at 1350, this logs 350 in all, then 40, 260 and 50.
    UE_LOG(LogEngine, Log,
           "Engine: %s opened in %.0f ms (the old world let go in %.0f, the new one built in %.0f, begun in "
           "%.0f)",
           URL.ToString().c_str(), WallMs() - StartMs, EndedMs - StartMs, BuiltMs - EndedMs,
           WallMs() - BuiltMs);
    return World;
}

void UEngine::PaintWidgets(FSlateWindowElementList& Elements)
{
    if (UGameViewportClient* Viewport = GameViewport.Get())
    {
        Viewport->GetWidgetHost().Paint(Elements);
    }
}

void UEngine::PaintHUD(FCanvasDrawList& Canvas)
{
    UWorld* World = CurrentWorld.Get();
    if (!World)
    {
        return;
    }
    for (const auto& PC : World->GetPlayerControllers())
    {
        if (AHUD* HUD = PC ? PC->GetHUD() : nullptr)
        {
            HUD->PostRender(Canvas);
        }
    }
    if (!GAreScreenMessagesEnabled)
    {
        return;
    }
    // The first line sits 11% down the canvas, at 118.8 on a height of 1080. Each line moves the
    // next down by 18 times its own scale, so 36 after a message of scale 2.
    float Y = 0.11f * static_cast<float>(Canvas.SizeY);
    for (const FScreenMessage& Message : GetScreenMessages(FPlatformTime::Seconds()))
    {
        Canvas.DrawText(Message.Text, FLinearColor::FromSRGBColor(Message.Colour), 0.03f * Canvas.SizeX, Y,
                        Message.Scale);
        Y += 18.f * Message.Scale;
    }
}

void UEngine::AddOnScreenDebugMessage(int32 Key, float Seconds, FColor Colour, const std::string& Text,
                                      bool bNewerOnTop, float TextScale)
{
    FScreenMessage Message;
    Message.Key = Key;
    // A negative duration counts as zero, and such a message is dropped by the next
    // GetScreenMessages.
    Message.UntilSeconds = FPlatformTime::Seconds() + std::max(Seconds, 0.f);
    Message.Colour = Colour;
    Message.Text = Text;
    Message.Scale = TextScale;
    if (Key != -1)
    {
        for (FScreenMessage& Shown : ScreenMessages)
        {
            if (Shown.Key == Key)
            {
                // The replacement keeps the old message's place in the list whatever bNewerOnTop
                // says; its text, colour, scale and time are all new.
                Shown = std::move(Message);
                return;
            }
        }
    }
    ScreenMessages.insert(bNewerOnTop ? ScreenMessages.begin() : ScreenMessages.end(), std::move(Message));
}

const std::vector<FScreenMessage>& UEngine::GetScreenMessages(double Now)
{
    // Expired messages are removed here, on reading. The reference returned is to the live list,
    // so adding a message while walking it would break the walk.
    std::erase_if(ScreenMessages,
                  [Now](const FScreenMessage& Message) { return Message.UntilSeconds <= Now; });
    return ScreenMessages;
}

void UEngine::RequestScreenshot(const std::string& Path, bool bShowUI,
                                std::function<void(bool bSaved, const std::string& Path)> OnDone)
{
    // With nobody to take the queue a request would wait for ever, so it is answered here, before
    // the call returns. The warning appears once per run, the callback every time.
    if (!bCanCapture)
    {
        static bool bWarned = false;
        if (!bWarned)
        {
            bWarned = true;
            UE_LOG(LogEngine, Warning, "Screenshot %s: nothing is rendered in this run", Path.c_str());
        }
        if (OnDone)
        {
            OnDone(false, Path);
        }
        return;
    }
    FCaptureRequest Request;
    Request.bShowUI = bShowUI;
    Request.Path = Path;
    Request.OnScreenshot = std::move(OnDone);
    PendingCaptures.push_back(std::move(Request));
}

void UEngine::RequestFrameGrab(bool bShowUI,
                               std::function<void(bool bOk, const FCapturedFrame& Frame)> Callback)
{
    if (!bCanCapture)
    {
        if (Callback)
        {
            // A failed grab gets an empty frame of 0 by 0 pixels.
            Callback(false, FCapturedFrame());
        }
        return;
    }
    FCaptureRequest Request;
    Request.bShowUI = bShowUI;
    Request.OnFrameGrab = std::move(Callback);
    PendingCaptures.push_back(std::move(Request));
}

std::deque<FCaptureRequest> UEngine::TakeCaptureRequests()
{
    std::deque<FCaptureRequest> Taken;
    // The swap empties the queue in one step, so requests made while the taken ones are handled
    // wait for the next take.
    Taken.swap(PendingCaptures);
    return Taken;
}

void FPlatformMisc::RequestExitWithStatus(bool bForce, uint8 ReturnCode)
{
    // Stored first, because a forced exit does not return from RequestExit.
    ExitStatus = ReturnCode;
    RequestExit(bForce);
}

void FPlatformMisc::RequestExit(bool bForce)
{
    bExitRequested = true;
    if (bForce)
    {
        // _Exit runs no destructors or exit handlers and need not flush streams, so the log and
        // stdout are finished by hand. Without bForce only the flag is set, for IsExitRequested to
        // report.
        FLog::CloseFile();
        std::fflush(stdout);
        std::_Exit(ExitStatus);
    }
}

bool FPlatformMisc::IsExitRequested()
{
    return bExitRequested;
}

int32 FPlatformMisc::GetExitStatus()
{
    return ExitStatus;
}

void FPlatformMisc::ResetExitRequest()
{
    bExitRequested = false;
    ExitStatus = 0;
}
