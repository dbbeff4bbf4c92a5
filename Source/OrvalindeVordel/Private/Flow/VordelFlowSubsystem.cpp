/*
 * Moves the game from scene to scene behind a fade and saves the player's record on the way. Scene
 * requests end in BeginTransition, which saves and asks for a dark screen; TickFlow moves the fade
 * and calls PerformSceneChange once the screen is covered. A menu swap finishes there with a
 * broadcast, while a level change finishes in OnWorldStarted, after which the fade may be held
 * until UpdateFadeHold lets it open. While bTransitioning is set, further scene requests are
 * dropped. An automated run loads no saves and has no ticker.
 */
#include "Flow/VordelFlowSubsystem.h"

#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelSaveNotice.h"
#include "Flow/VordelScenePreload.h"
#include "Flow/VordelUIFade.h"
#include "Framework/Assets.h"
#include "Framework/DrawWarmUp.h"
#include "Framework/Engine.h"
#include "Kit/VordelUIKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "VordelCheckRegistry.h"
#include "VordelSceneBuilder.h"

#include <chrono>

IMPLEMENT_CLASS(UVordelFlowSubsystem)

namespace
{
double Now()
{
    return FPlatformTime::Seconds();
}

// A scene change is timed on the wall clock: under -fps=N the engine's own clock steps 1/N a frame
// however long the frame took.
double WallNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A frame of a scene change this long is named in the log, with the part of the change it fell in.
constexpr double SlowChangeFrameSeconds = 0.25;

bool IsOneOf(FName Scene, std::initializer_list<FName> Scenes)
{
    for (const FName& S : Scenes)
    {
        if (Scene == S)
        {
            return true;
        }
    }
    return false;
}
} // namespace

UVordelFlowSubsystem::UVordelFlowSubsystem() = default;

UVordelFlowSubsystem* UVordelFlowSubsystem::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? GetFromGameInstance(World->GetGameInstance()) : nullptr;
}

UVordelFlowSubsystem* UVordelFlowSubsystem::GetFromGameInstance(const UGameInstance* GameInstance)
{
    return GameInstance ? GameInstance->GetSubsystem<UVordelFlowSubsystem>() : nullptr;
}

void UVordelFlowSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    using namespace VordelScenes;
    // This order drives the flow: CompleteScene takes the next entry, and progress in a record is
    // compared by index, from Title at 0 to Boss at 6. SaveSlots is left out and so has no index.
    SceneOrder = {Title, Intro, Prologue, Dream, Void, Breakout, Boss, Credits, Ending};
    // Done before the early return, so PlaySlot and LoadSaves can rely on three entries.
    Slots.resize(3);

    const std::string& CommandLine = FCommandLine::Get();
    bAutomatedRun = FParse::Param(CommandLine, "VordelAutoTest");
    // Profile stays null in such a run, so the setting getters give their fallbacks and the
    // setters do nothing.
    if (bAutomatedRun)
    {
        return;
    }
    // A check that walks the game through the flow saves under its own prefix, never over the
    // player's records, and always starts from a first run.
    const char* CheckPrefix = FParse::Param(CommandLine, "VordelUITest")         ? "VordelUITest"
                              : FParse::Param(CommandLine, "VordelTutorialTest") ? "VordelTutorialTest"
                              : FParse::Param(CommandLine, "VordelVoidHitTest")  ? "VordelVoidHitTest"
                                                                                 : nullptr;
    const std::string RegisteredPrefix = VordelCheckRegistry::GetCheckSavePrefix();
    // A registered prefix goes before the three named above. The pointer is into RegisteredPrefix,
    // which lives long enough for the copy into SavePrefix.
    if (!RegisteredPrefix.empty())
    {
        CheckPrefix = RegisteredPrefix.c_str();
    }
    if (CheckPrefix)
    {
        // Must come before the deletes: the slot names are built from it, and with the old prefix
        // they would be the player's own files.
        SavePrefix = CheckPrefix;
        for (int32 I = 0; I < 3; ++I)
        {
            UGameplayStatics::DeleteGameInSlot(GetSlotName(I), 0);
        }
        UGameplayStatics::DeleteGameInSlot(GetProfileSlotName(), 0);
    }
    LoadSaves();
    SeedFirstRun();
    ApplyAudioSettings();
    LastTickSeconds = Now();
    // The ticker may outlive this object, so it holds a weak pointer. Once that is null the lambda
    // returns false, which takes it off the ticker.
    TWeakObjectPtr<UVordelFlowSubsystem> WeakThis(this);
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(
        [WeakThis](float DeltaTime)
        {
            UVordelFlowSubsystem* Self = WeakThis.Get();
            return Self && Self->TickFlow(DeltaTime);
        });
}

void UVordelFlowSubsystem::Deinitialize()
{
    // Stopped first, so no tick runs while the state below is taken apart.
    if (TickerHandle)
    {
        FTSTicker::RemoveTicker(TickerHandle);
        TickerHandle = 0;
    }
    // The warm-up switch is not part of this object and would stay on after it.
    if (bHoldingFade)
    {
        DrawWarmUp::SetOn(false);
    }
    if (!bAutomatedRun)
    {
        if (CurrentSlot != -1)
        {
            SaveSlot(CurrentSlot);
        }
        if (bProfileDirty)
        {
            SaveProfile();
        }
        FlushUserSettings();
    }
    // Both widgets were built with a pointer to this subsystem, so they leave the viewport before
    // it goes.
    if (GEngine && GEngine->GameViewport)
    {
        if (FadeWidget)
        {
            GEngine->GameViewport->RemoveViewportWidgetContent(FadeWidget);
        }
        if (SaveNoticeWidget)
        {
            GEngine->GameViewport->RemoveViewportWidgetContent(SaveNoticeWidget);
        }
    }
    FadeWidget.reset();
    SaveNoticeWidget.reset();
    PictureCache.Empty();
    Kit.reset();
}

// Scenes in which TickFlow counts no play time. Credits is not among them, so time there does
// count.
bool UVordelFlowSubsystem::IsMenuScene(FName Scene)
{
    using namespace VordelScenes;
    return IsOneOf(Scene, {Title, SaveSlots, Intro, Ending});
}

int32 UVordelFlowSubsystem::IndexInOrder(FName Scene) const
{
    return Scene.IsNone() ? -1 : IndexOf(SceneOrder, Scene);
}

// Where a new game begins: index 1, Intro, with the order set in Initialize. Without a title in
// the order it is the first entry.
int32 UVordelFlowSubsystem::IndexAfterTitle() const
{
    const int32 Title = IndexInOrder(VordelScenes::Title);
    return Title == -1 ? 0 : Title + 1;
}

void UVordelFlowSubsystem::StartScene(FName SceneName)
{
    if (bAutomatedRun || bTransitioning || SceneName.IsNone())
    {
        return;
    }
    FName Target = SceneName;
    // The breakout cinematic always comes between the void and the boss.
    if (SceneName == VordelScenes::Boss && CurrentScene == VordelScenes::Void &&
        Contains(SceneOrder, VordelScenes::Breakout))
    {
        Target = VordelScenes::Breakout;
    }
    // Takes count attempts at one scene. Asking for the current scene again keeps the number, and
    // RetryScene raises it.
    if (Target != CurrentScene)
    {
        TakeNumber = 1;
    }
    BeginTransition(Target);
}

// Has no guard of its own, so callers check bTransitioning first. It only prepares the change; the
// switch itself waits until TickFlow has covered the screen.
void UVordelFlowSubsystem::BeginTransition(FName Target)
{
    using namespace VordelScenes;
    bTransitioning = true;
    bTravelStarted = false;
    PendingScene = Target;
    bHoldingFade = false;
    // A change still fading in has not been logged yet, and its timing would be lost when Change
    // is replaced.
    if (Change.bActive)
    {
        LogSceneChange();
    }
    Change = FSceneChangeTiming{CurrentScene, Target, WallNow()};
    Change.bActive = true;
    FadeTarget = 1.f;

    const bool bAmongMenus =
        IsOneOf(Target, {Title, SaveSlots, Intro}) && IsOneOf(CurrentScene, {Title, SaveSlots, Intro});
    // A swap within the same world needs a listener to show the scene. Title to SaveSlots
    // qualifies, and so does any scene to Ending; a retry of the current scene does not and
    // reloads the level.
    bMenuSwap = OnSceneShown.IsBound() && Target != CurrentScene && (Target == Ending || bAmongMenus);

    if (UVordelFlowSlotSave* Record = GetSlot(CurrentSlot))
    {
        const int32 T = IndexInOrder(Target);
        const int32 F = IndexInOrder(FName(Record->FurthestScene));
        const int32 I = IndexInOrder(Title);
        const int32 B = IndexInOrder(Boss);
        // Progress only moves forward and stops at Boss. From Void (4) to Breakout (5) the record
        // moves up; going back to Dream (3) leaves it, and Credits (7) is past the limit.
        if (T > I && T <= B && T > F)
        {
            Record->FurthestScene = Target.ToString();
        }
        // Saved even without new progress, because deaths and play time have been adding up in
        // memory.
        SaveSlot(CurrentSlot);
    }
    if (bProfileDirty)
    {
        SaveProfile();
    }
    UE_LOG(LogVordel, Log, "Flow: %s -> %s (take %d)", *CurrentScene, *Target, TakeNumber);
}

// Runs each frame in a fixed order: fade hold, fade, scene change, play time, pending saves,
// timing. Later steps use what the earlier ones have just set.
bool UVordelFlowSubsystem::TickFlow(float /*DeltaTime*/)
{
    const double Time = Now();
    // Capped at 0.1 s, so a long loading frame neither jumps the fade nor adds its full length to
    // the play time.
    const float Dt = FMath::Clamp(static_cast<float>(Time - LastTickSeconds), 0.f, 0.1f);
    LastTickSeconds = Time;
    const double Wall = WallNow();
    // UpdateFadeHold runs only while a hold is on, and the frame that ends the hold starts the
    // fade-in. A transition under way keeps its dark target.
    if (bHoldingFade && !UpdateFadeHold(HoldClock()) && !bTransitioning)
    {
        FadeTarget = 0.f;
    }
    // The new scene's first draws are spread over the frames the fade holds black.
    DrawWarmUp::SetOn(bHoldingFade);

    const bool bCovering = FadeTarget > FadeAlpha;
    const float Duration =
        bCovering ? (bMenuSwap ? MenuFadeOutSeconds : FadeOutSeconds)
                  : (bMenuSwap ? MenuFadeInSeconds : (bDitherFadeIn ? DitherFadeInSeconds : FadeInSeconds));
    // With a picture as cover there is no gradual fade: it is either fully there or gone.
    if (bPictureCover)
    {
        FadeAlpha = FadeTarget;
    }
    else if (FMath::Square(FadeTarget - FadeAlpha) >= 1e-8f)
    {
        // The floor keeps a zero duration from dividing by zero. A 0.5 s fade with a 0.05 s tick
        // moves by 0.1, and the inner clamp stops it from overshooting the target.
        const float Step = Dt / FMath::Max(Duration, 0.01f);
        FadeAlpha = FMath::Clamp(FadeAlpha + FMath::Clamp(FadeTarget - FadeAlpha, -Step, Step), 0.f, 1.f);
    }

    if (bTransitioning)
    {
        // OnWorldStarted clears both flags, so reaching this point means that no world came. The
        // old scene is faded back in, and the change is logged as not reached.
        if (bTravelStarted && Time - TravelStartSeconds > TravelTimeoutSeconds)
        {
            UE_LOG(LogVordel, Error, "Flow: travel to '%s' did not start a new world; staying in '%s'",
                   *PendingScene, *CurrentScene);
            bTransitioning = bTravelStarted = false;
            PendingScene = NAME_None;
            FadeTarget = 0.f;
        }
        else if (!bTravelStarted && FadeAlpha >= 0.999f)
        {
            TravelStartSeconds = Time;
            // Set before the call, because a menu swap finishes inside it and clears the flag
            // again; set afterwards, it would stay on.
            bTravelStarted = true;
            PerformSceneChange();
        }
    }

    if (!bTransitioning)
    {
        // Reset only once the screen is clear, since bMenuSwap and bDitherFadeIn still choose the
        // length of the fade-in.
        if (FadeAlpha <= 0.001f)
        {
            bMenuSwap = false;
            bDitherFadeIn = false;
            FadeColor = FLinearColor::Black;
        }
        UVordelFlowSlotSave* Record = GetSlot(CurrentSlot);
        if (!CurrentScene.IsNone() && !IsMenuScene(CurrentScene) && Record)
        {
            Record->PlaySeconds += Dt;
        }
    }

    // While a write is failing, the retry schedule replaces the ordinary delayed save and takes a
    // dirty profile along. Otherwise each tick after 0.6 s could try a full disk again.
    if (!FailedSaveSlots.empty())
    {
        if (Time >= NextSaveRetrySeconds)
        {
            RetryFailedWrites(Time);
        }
    }
    else if (bProfileDirty && Time - ProfileDirtySeconds > 0.6)
    {
        SaveProfile();
    }
    // Comes last, to see the fade and flags as this frame leaves them. It measures against
    // LastWallSeconds, which is therefore updated after it.
    TimeSceneChange(Wall);
    LastWallSeconds = Wall;
    return true;
}

double UVordelFlowSubsystem::HoldClock()
{
    return FPlatformTime::IsFixedClock() ? Now() : WallNow();
}

// Opens the fade after HoldSteadyFrames quick frames in a row with loading finished, or after
// MostHoldSeconds in any case, so a stuck load cannot keep the screen dark. Returns whether the
// hold goes on.
bool UVordelFlowSubsystem::UpdateFadeHold(double ClockSeconds)
{
    // Under a fixed step a slow frame never reaches the game's clock, so every frame is steady and the
    // hold waits for the preload alone, the same number of frames on any machine.
    const bool bSteady = FPlatformTime::IsFixedClock() ||
                         (LastHoldSeconds > 0 && ClockSeconds - LastHoldSeconds < HoldSteadyFrameSeconds);
    LastHoldSeconds = ClockSeconds;
    // One slow frame starts the count again. On the real clock the first frame of a hold is never
    // steady, as it has no earlier frame to compare with.
    SteadyFrames = bSteady ? SteadyFrames + 1 : 0;
    const UVordelScenePreload* Preload =
        GetGameInstance() ? GetGameInstance()->GetSubsystem<UVordelScenePreload>() : nullptr;
    // A missing preload subsystem counts as loaded, so the hold does not depend on it.
    const bool bLoaded = (!Preload || !Preload->IsLoading()) && !DrawWarmUp::IsHeldBack();
    const double Held = ClockSeconds - HoldStartSeconds;
    if ((SteadyFrames >= HoldSteadyFrames && bLoaded) || Held > MostHoldSeconds)
    {
        bHoldingFade = false;
        UE_LOG(LogVordel, Log, "Flow: the fade opens on '%s' after %.2fs held%s", *CurrentScene, Held,
               Held > MostHoldSeconds ? " (the most it waits)" : "");
    }
    return bHoldingFade;
}

void UVordelFlowSubsystem::TimeSceneChange(double WallSeconds)
{
    if (!Change.bActive)
    {
        return;
    }
    if (LastWallSeconds > 0)
    {
        // The change's first frame counts from the change's start: the part before it was the old
        // scene's own frame.
        const double Frame = WallSeconds - FMath::Max(LastWallSeconds, Change.StartSeconds);
        Change.LongestFrameSeconds = FMath::Max(Change.LongestFrameSeconds, Frame);
        if (Frame > SlowChangeFrameSeconds)
        {
            UE_LOG(LogVordel, Log, "Flow: a frame of %.0f ms in the change %s -> %s (its frame %d, %s)",
                   Frame * 1000.0, *Change.From, *Change.To, Change.Frames + 1,
                   !bTravelStarted && !Change.bWorldStarted ? "fading out"
                   : !Change.bWorldStarted                  ? "the new world being built"
                   : bHoldingFade                           ? "the fade held over the new scene"
                                                            : "fading in");
        }
    }
    ++Change.Frames;
    // Counts frames in which the old scene could be seen although travel had begun.
    if (bTravelStarted && !Change.bWorldStarted && FadeAlpha < 0.999f)
    {
        ++Change.UncoveredFrames;
    }
    // A change is over when the fade is open again and not when the world starts, so the held and
    // fading frames are part of its numbers.
    if (!bTransitioning && FadeAlpha <= 0.001f)
    {
        LogSceneChange();
    }
}

void UVordelFlowSubsystem::LogSceneChange()
{
    UE_LOG(LogVordel, Log,
           "Flow: scene change %s -> %s%s: longest frame %.0f ms, %d frames, %.2fs to the scene shown, %d "
           "frames uncovered",
           *Change.From, *Change.To, Change.bWorldStarted ? "" : " (not reached)",
           Change.LongestFrameSeconds * 1000.0, Change.Frames, WallNow() - Change.StartSeconds,
           Change.UncoveredFrames);
    // Cleared before the copy, so LastChange is stored as a finished change.
    Change.bActive = false;
    LastChange = Change;
    ++SceneChangesLogged;
}

void UVordelFlowSubsystem::PerformSceneChange()
{
    // The listener is tested again because it may have gone during the fade-out; the scene is then
    // reached by opening the level.
    if (bMenuSwap && OnSceneShown.IsBound())
    {
        CurrentScene = PendingScene;
        PendingScene = NAME_None;
        bTransitioning = bTravelStarted = false;
        FadeTarget = 0.f;
        Change.bWorldStarted = true;
        UE_LOG(LogVordel, Log, "Flow: menu scene '%s' shown", *CurrentScene);
        // Sent after all the state is settled, so a listener can read CurrentScene or ask for the
        // next scene at once.
        OnSceneShown.Broadcast(CurrentScene);
        return;
    }
    bMenuSwap = false;
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    if (!World)
    {
        bTransitioning = false;
        return;
    }
    bDeathScreenEnabled = true;
    UGameplayStatics::SetGamePaused(World, false);
    // OnWorldStarted reads these options back. With no pending scene, as when a world without one
    // is retried, Graybox keeps the game mode's default scene from being used.
    const std::string Options =
        PendingScene.IsNone() ? std::string("Graybox") : Str::Printf("Scene=%s", *PendingScene);
    UGameplayStatics::OpenLevel(World, FName(MapPath), true, Options);
}

// Completes a level change, and also serves the first world of a run, where no change is active.
// The scene name comes from the Scene option, then from the host's default unless Graybox is
// given; otherwise it is none.
void UVordelFlowSubsystem::OnWorldStarted(UWorld* World)
{
    if (bAutomatedRun || !World)
    {
        return;
    }
    CurrentScene = NAME_None;
    if (AGameModeBase* Mode = World->GetAuthGameMode())
    {
        const std::string& Options = Mode->GetOptionsString();
        std::string Scene = UGameplayStatics::ParseOption(Options, "Scene");
        if (Scene.empty() && !UGameplayStatics::HasOption(Options, "Graybox"))
        {
            if (const auto* Host = dynamic_cast<const IVordelSceneHost*>(Mode))
            {
                Scene = Host->GetDefaultScene();
            }
        }
        if (!Scene.empty() && !Str::EqualsIgnoreCase(Scene, "Graybox"))
        {
            CurrentScene = FName(Scene);
        }
    }
    bTransitioning = bTravelStarted = bMenuSwap = false;
    PendingScene = NAME_None;
    // A world reached by a scene change waits under the black for its frames. So does one the run starts
    // straight into on the real clock, where its first draws would otherwise stall the frames the player
    // watches it fade in with; under a fixed step no frame is lost to them, and it fades in at once.
    bHoldingFade = Change.bActive || !FPlatformTime::IsFixedClock();
    HoldStartSeconds = HoldClock();
    // Zero marks that no hold frame has been measured yet.
    LastHoldSeconds = 0;
    SteadyFrames = 0;
    Change.bWorldStarted = true;
    // Every new world starts fully covered, even when the fade then opens at once.
    FadeAlpha = 1.f;
    FadeTarget = bHoldingFade ? 1.f : 0.f;
    // Restarts the tick clock, so the time spent loading does not count towards the fade.
    LastTickSeconds = Now();
    ApplyAudioSettings();
    if (!FApp::IsUnattended())
    {
        ApplyConsoleVariables();
    }
    // Forgets only failed lookups, so a picture that was missing is searched for again in the new
    // world while loaded ones stay.
    PictureCache.RemoveIf([](const FName&, const TSharedPtr<FSlateBrush>& Brush)
                          { return Brush == nullptr; });
    EnsureFadeWidget();
    UE_LOG(LogVordel, Log, "Flow: scene '%s' started", *CurrentScene);
    if (!bHoldingFade)
    {
        // Said either way, so a script that waits for the scene to show waits on one line.
        UE_LOG(LogVordel, Log, "Flow: the fade opens on '%s' at once", *CurrentScene);
    }
}

// Called at each world start but builds each widget once; without a viewport yet, a later call
// makes up for it.
void UVordelFlowSubsystem::EnsureFadeWidget()
{
    if (!FadeWidget && GEngine && GEngine->GameViewport)
    {
        FadeWidget = MakeShared<SVordelUIFade>(this);
        GEngine->GameViewport->AddViewportWidgetContent(FadeWidget, 10000);
    }
    if (!SaveNoticeWidget && GEngine && GEngine->GameViewport)
    {
        // Over the fade: a notice raised during a transition is read while the screen is dark.
        SaveNoticeWidget = MakeShared<SVordelSaveNotice>(this);
        GEngine->GameViewport->AddViewportWidgetContent(SaveNoticeWidget, 10001);
    }
}

void UVordelFlowSubsystem::CompleteScene()
{
    if (bAutomatedRun || bTransitioning)
    {
        return;
    }
    if (CurrentScene == VordelScenes::Boss)
    {
        if (UVordelFlowSlotSave* Record = GetSlot(CurrentSlot))
        {
            // Set before StartScene, whose transition writes the record to disk.
            Record->bCleared = true;
        }
    }
    const int32 I = IndexInOrder(CurrentScene);
    // The last scene, and any scene outside the order, leads back to the title.
    StartScene(I != -1 && IsValidIndex(SceneOrder, I + 1) ? SceneOrder[I + 1] : VordelScenes::Title);
}

// Goes straight to BeginTransition, as StartScene could send the request to another scene.
// CarriedHealth is left as it is.
void UVordelFlowSubsystem::RetryScene()
{
    if (bAutomatedRun || bTransitioning)
    {
        return;
    }
    ++TakeNumber;
    BeginTransition(CurrentScene);
}

void UVordelFlowSubsystem::ReturnToTitle()
{
    // A negative value means that no health is carried over, so the next scene is not given the
    // old fraction.
    CarriedHealth = -1.f;
    StartScene(VordelScenes::Title);
}

void UVordelFlowSubsystem::RestartGame()
{
    if (bAutomatedRun)
    {
        return;
    }
    CarriedHealth = -1.f;
    // Puts the sample back in record 1 with Intro as its furthest scene, so PlaySlot finds a
    // record there and starts at Intro.
    ResetRecords();
    PlaySlot(0);
}

void UVordelFlowSubsystem::QuitGame()
{
    if (CurrentSlot != -1)
    {
        SaveSlot(CurrentSlot);
    }
    // Written whether dirty or not, because after this no tick may come to do it.
    SaveProfile();
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    UKismetSystemLibrary::QuitGame(World, World ? World->GetFirstPlayerController() : nullptr,
                                   EQuitPreference::Quit, false);
}

void UVordelFlowSubsystem::PlaySlot(int32 Index)
{
    if (bAutomatedRun || bTransitioning || !IsValidIndex(Slots, Index))
    {
        return;
    }
    CarriedHealth = -1.f;
    if (!Slots[Index])
    {
        auto* Record = Cast<UVordelFlowSlotSave>(
            UGameplayStatics::CreateSaveGameObject(UVordelFlowSlotSave::StaticClass()));
        Record->RecordName = "THE NAMELESS";
        Record->FurthestScene = SceneOrder[IndexAfterTitle()].ToString();
        Slots[Index] = Record;
    }
    // Chosen before StartScene, so the transition writes this record, including one just created
    // in memory.
    CurrentSlot = Index;
    if (Profile)
    {
        Profile->LastSlot = Index;
    }
    SaveProfile();
    const int32 F = IndexInOrder(FName(Slots[Index]->FurthestScene));
    // Dream (3) resumes at Dream. An unknown name gives -1 and Title gives 0; both start at the
    // scene after the title.
    const bool bResumable = F > IndexInOrder(VordelScenes::Title) && F <= IndexInOrder(VordelScenes::Boss);
    StartScene(bResumable ? SceneOrder[F] : SceneOrder[IndexAfterTitle()]);
}

// Counted in memory only; the next transition, or quitting, writes it.
void UVordelFlowSubsystem::CountDeath()
{
    if (UVordelFlowSlotSave* Record = GetSlot(CurrentSlot))
    {
        ++Record->Deaths;
    }
}

void UVordelFlowSubsystem::SetCarriedHealth(float Fraction)
{
    // Full health is stored as -1, the same as nothing carried; a fraction of 0.4 is kept, and a
    // negative one becomes 0.
    CarriedHealth = Fraction >= 0.999f ? -1.f : FMath::Clamp(Fraction, 0.f, 1.f);
}

void UVordelFlowSubsystem::KeepKitPicture(FName Name, UTexture2D* Texture)
{
    // The kit/ prefix keeps these apart from pictures that LoadPicture stores under their plain
    // names.
    ImageTextures.Add(FName("kit/" + Name.ToString()), Texture);
}

// Built on first use. The reference holds until Deinitialize drops the kit.
FVordelUIKit& UVordelFlowSubsystem::GetKit()
{
    if (!Kit)
    {
        Kit = VordelUIKit::Build(this);
    }
    return *Kit;
}

// Failures are cached too, as null, so a missing picture costs one search per world and not one
// per request.
TSharedPtr<FSlateBrush> UVordelFlowSubsystem::LoadPicture(FName Name)
{
    if (const TSharedPtr<FSlateBrush>* Cached = PictureCache.Find(Name))
    {
        return *Cached;
    }
    TSharedPtr<FSlateBrush> Brush;
    std::string Folder = FPaths::ProjectContentDir() + "UI";
    // PNG goes before JPG; a PNG that cannot be decoded still leaves the JPG a chance.
    for (const char* Extension : {".png", ".jpg"})
    {
        std::string Path;
        if (!FPaths::ResolveInsideIgnoringCase(Folder, Name.ToString() + Extension, Path, "UI image"))
        {
            break;
        }
        if (!FPaths::FileExists(Path))
        {
            continue;
        }
        UTexture2D* Texture = FImageUtils::ImportFileAsTexture2D(Path);
        if (!Texture)
        {
            UE_LOG(LogVordel, Warning, "UI image %s could not be decoded; using the placeholder",
                   Path.c_str());
            continue;
        }
        // Rooted so that garbage collection leaves the texture alive for the cached brush.
        Texture->AddToRoot();
        ImageTextures.Add(Name, Texture);
        const FVector2D Size(Texture->GetSizeX(), Texture->GetSizeY());
        Brush = MakeShared<FSlateBrush>(MakeTextureBrush(Texture, Size));
        UE_LOG(LogVordel, Log, "UI image %s loaded (%dx%d)", Path.c_str(), Texture->GetSizeX(),
               Texture->GetSizeY());
        break;
    }
    PictureCache.Add(Name, Brush);
    return Brush;
}
