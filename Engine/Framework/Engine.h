// The engine object: the game instance, the current world, the game viewport and map travel.
#pragma once

#include "Audio/AudioDevice.h"
#include "Framework/Subsystems.h"
#include "Framework/World.h"
#include "Slate/Slate.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

class UGameInstance;

// One frame read back from the renderer: 8-bit sRGB pixels, row by row from the top.
struct FCapturedFrame
{
    int32 Width = 0;
    int32 Height = 0;
    std::vector<FColor> Pixels;
};

// A screenshot or frame grab waiting for the next rendered frame. Each is answered to its own
// requester: a screenshot with whether the file was written, a grab with the pixels.
struct FCaptureRequest
{
    bool bShowUI = true;
    std::string Path; // empty for a frame grab
    std::function<void(bool bSaved, const std::string& Path)> OnScreenshot;
    std::function<void(bool bOk, const FCapturedFrame& Frame)> OnFrameGrab;
};

// A line of text over the game's picture for a while: a developer's aid, drawn only while
// GAreScreenMessagesEnabled holds.
struct FScreenMessage
{
    // -1 never replaces another; any other key replaces the message that has it.
    int32 Key = -1;
    double UntilSeconds = 0.0;
    FColor Colour = FColor::White;
    std::string Text;
    float Scale = 1.f;
};

// The game window's widget layer; widgets stay across map loads until removed.
class UGameViewportClient : public UObject
{
    DECLARE_CLASS(UGameViewportClient, UObject)
public:
    void AddViewportWidgetContent(TSharedRef<SWidget> Widget, int32 ZOrder = 0);
    void RemoveViewportWidgetContent(TSharedRef<SWidget> Widget);
    void RemoveAllViewportWidgets();
    void GetViewportSize(FVector2D& OutSize) const { OutSize = Host.GetViewportSize(); }
    FViewportWidgetHost& GetWidgetHost() { return Host; }

    // Set while the widgets cover the whole view with pictures of their own: the world's light is not
    // shown under them (its draws still run, building their code), only the widgets over black.
    bool bDisableWorldRendering = false;

private:
    FViewportWidgetHost Host;
};

class UEngine : public UObject
{
    DECLARE_CLASS(UEngine, UObject)
public:
    // Null when the context has no world and the caller did not ask for one strictly.
    UWorld* GetWorldFromContextObject(const UObject* Context) const;
    UGameInstance* GetGameInstance() const { return GameInstance.Get(); }
    UWorld* GetCurrentWorld() const { return CurrentWorld.Get(); }
    // Null until the audio device exists.
    FAudioDevice* GetMainAudioDevice() const { return MainAudioDevice; }
    void SetMainAudioDevice(FAudioDevice* Device) { MainAudioDevice = Device; }

    // Runs one console line for the world, as APlayerController::ConsoleCommand does; true when
    // something ran.
    bool Exec(UWorld* World, const std::string& Command);
    // Asks for a map load; it happens at the end of the frame, so a new world ticks before it is drawn.
    void RequestTravel(const std::string& URL);
    bool HasPendingTravel() const { return !PendingTravelURL.empty(); }

    // Boots the game instance and opens the first map; ends the world and the game instance.
    void Start(const std::string& DefaultMapURL);
    void Stop();
    // Carries out a requested travel: ends the old world, builds and begins the new one.
    void ProcessTravel();
    UWorld* OpenWorld(const std::string& URL);

    // The flat record of the frame's widgets and HUD canvas (the renderer draws them).
    void PaintWidgets(FSlateWindowElementList& Elements);
    void PaintHUD(FCanvasDrawList& Canvas);

    // Shows a message for Seconds of real time, newer ones above the older or below them.
    void AddOnScreenDebugMessage(int32 Key, float Seconds, FColor Colour, const std::string& Text,
                                 bool bNewerOnTop = true, float TextScale = 1.f);
    // The messages still shown at the platform time Now, top first; the ones past their time go.
    const std::vector<FScreenMessage>& GetScreenMessages(double Now);

    // Screenshots and frame grabs of the next rendered frame, answered in the order asked. Without a
    // renderer (-nullrhi) they answer failure at once.
    void RequestScreenshot(const std::string& Path, bool bShowUI,
                           std::function<void(bool bSaved, const std::string& Path)> OnDone = {});
    void RequestFrameGrab(bool bShowUI, std::function<void(bool bOk, const FCapturedFrame& Frame)> Callback);
    bool IsCapturePending() const { return !PendingCaptures.empty() || InFlightCaptures > 0; }
    // The renderer's side: whether it can answer captures, and the requests it takes for its frame.
    void SetCanCapture(bool bCan) { bCanCapture = bCan; }
    bool CanCapture() const { return bCanCapture; }
    std::deque<FCaptureRequest> TakeCaptureRequests();
    // Screenshots taken but still being written off the game thread.
    int32 InFlightCaptures = 0;

    TObjectPtr<UGameViewportClient> GameViewport;

private:
    std::deque<FCaptureRequest> PendingCaptures;
    std::vector<FScreenMessage> ScreenMessages;
    bool bCanCapture = false;
    TObjectPtr<UGameInstance> GameInstance;
    TObjectPtr<UWorld> CurrentWorld;
    std::string PendingTravelURL;
    FAudioDevice* MainAudioDevice = nullptr;
    std::unique_ptr<FAudioDevice> AudioDevice;
};

extern UEngine* GEngine;
// On-screen debug messages; the game switches them off unless asked to keep them.
extern bool GAreScreenMessagesEnabled;

struct FPlatformMisc
{
    // The exit status of the run (0 unless set); bForce quits at once.
    static void RequestExitWithStatus(bool bForce, uint8 ReturnCode);
    static void RequestExit(bool bForce);
    static bool IsExitRequested();
    static int32 GetExitStatus();
    static void ResetExitRequest();
};
