// The scene flow end to end: a headless run in this process, with its saves in a fresh folder.
#include "TestSupport.h"

#include "Core/ConsoleVariables.h"
#include "Core/Paths.h"
#include "Core/Ticker.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/DrawWarmUp.h"
#include "OrvalindeVordel.h"
#include "Reality/VordelAssemble.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
const std::string MapURL = "/Game/VordelDemo/Maps/M_Graybox";

class FlowTest : public ::testing::Test
{
protected:
    void Boot(const std::string& Scene, std::vector<std::string> Extra = {})
    {
        Extra.insert(Extra.begin(), Scene.empty() ? MapURL : MapURL + "?Scene=" + Scene);
        Run.Start(Extra);
        Run.Frames(2);
    }
    UVordelFlowSubsystem* Flow() const
    {
        return UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    }
    bool Settle(int32 MaxFrames = 600)
    {
        return Run.RunUntil([this] { return !Flow()->IsTransitioning() && Flow()->FadeAlpha <= 0.001f; },
                            MaxFrames);
    }
    std::string SavePath(const std::string& Slot) const { return Saved.Path + "/SaveGames/" + Slot + ".sav"; }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(FlowTest, SceneChangesSwapMenusInPlaceAndLoadTheMapOtherwise)
{
    struct FCase
    {
        const char* From;
        const char* Requested;
        const char* Expected;
        bool bMenuSwap;
    };
    const FCase Cases[] = {
        {"Title", "Intro", "Intro", true},         {"Intro", "Title", "Title", true},
        {"Title", "SaveSlots", "SaveSlots", true}, {"Credits", "Ending", "Ending", true},
        {"Ending", "Title", "Title", false},       {"Title", "Prologue", "Prologue", false},
        {"Void", "Boss", "Breakout", false},       {"Dream", "Boss", "Boss", false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.From) + " -> " + Case.Requested);
        Boot(Case.From);
        ASSERT_TRUE(Settle());
        const TObjectPtr<UWorld> WorldBefore(Run.World());
        Log.Clear();
        Flow()->StartScene(Case.Requested);
        ASSERT_TRUE(Flow()->IsTransitioning());
        EXPECT_EQ(Flow()->IsMenuSwap(), Case.bMenuSwap);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Flow()->GetCurrentScene(), FName(Case.Expected));
        EXPECT_EQ(Log.Has("menu scene '" + std::string(Case.Expected) + "' shown"), Case.bMenuSwap);
        EXPECT_EQ(WorldBefore.Get() != nullptr, Case.bMenuSwap); // a map load frees the old world
        EXPECT_TRUE(Log.Has(Str::Printf("Flow: %s -> %s (take 1)", Case.From, Case.Expected)));
        // Every change names its longest frame once its scene is shown; a map change holds the fade
        // shut until the new scene draws steady frames.
        EXPECT_TRUE(
            Log.Has(Str::Printf("Flow: scene change %s -> %s: longest frame", Case.From, Case.Expected)));
        EXPECT_EQ(Log.Has("Flow: the fade opens on '" + std::string(Case.Expected) + "'"), !Case.bMenuSwap);
        Run.Stop();
    }
}

TEST_F(FlowTest, MenuFadesUseTheMenuDurations)
{
    Boot("Title");
    ASSERT_TRUE(Settle());
    Flow()->StartScene("Intro");
    // 0.16 s to cover at 60 frames a second: covered within 11 frames, not within 8.
    Run.Frames(8);
    EXPECT_LT(Flow()->FadeAlpha, 0.999f);
    EXPECT_TRUE(Run.RunUntil([this] { return !Flow()->IsTransitioning(); }, 4));
}

TEST_F(FlowTest, TakeNumbersCountRetriesAndResetOnAnotherScene)
{
    Boot("Dream");
    ASSERT_TRUE(Settle());
    Flow()->RetryScene();
    ASSERT_TRUE(Settle());
    Flow()->RetryScene();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Flow()->GetTakeNumber(), 3);
    EXPECT_EQ(Flow()->GetCurrentScene(), VordelScenes::Dream);
    EXPECT_TRUE(Log.Has("Flow: Dream -> Dream (take 3)"));
    Flow()->StartScene("Void");
    EXPECT_EQ(Flow()->GetTakeNumber(), 1);
}

TEST_F(FlowTest, RequestsDuringATransitionAreRefused)
{
    Boot("Title");
    ASSERT_TRUE(Settle());
    Flow()->StartScene("Prologue");
    Flow()->StartScene("Dream");
    Flow()->CompleteScene();
    Flow()->RetryScene();
    Flow()->PlaySlot(1);
    EXPECT_EQ(Flow()->GetPendingScene(), VordelScenes::Prologue);
    EXPECT_EQ(Flow()->GetCurrentSlot(), -1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Flow()->GetCurrentScene(), VordelScenes::Prologue);
    EXPECT_EQ(Flow()->GetTakeNumber(), 1);
}

TEST_F(FlowTest, TheFurthestSceneOnlyAdvancesForwardAndNeverPastBoss)
{
    Boot("Title");
    ASSERT_TRUE(Settle());
    Flow()->PlaySlot(1);
    ASSERT_TRUE(Settle());
    UVordelFlowSlotSave* Record = Flow()->GetSlot(1);
    ASSERT_NE(Record, nullptr);
    struct FCase
    {
        const char* Furthest;
        const char* Target;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"Dream", "Void", "Void"},   {"Dream", "Credits", "Dream"}, {"Dream", "Ending", "Dream"},
        {"Dream", "Intro", "Dream"}, {"Dream", "Title", "Dream"},   {"", "Prologue", "Prologue"},
        {"Void", "Boss", "Boss"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Furthest) + " then " + Case.Target);
        Record->FurthestScene = Case.Furthest;
        Flow()->StartScene(Case.Target);
        EXPECT_EQ(Record->FurthestScene, Case.Expected);
        ASSERT_TRUE(Settle());
    }
}

TEST_F(FlowTest, PlayingARecordStartsItsSceneOrTheFirstAfterTitle)
{
    struct FCase
    {
        const char* Furthest; // nullptr: an empty slot
        const char* Expected;
    };
    const FCase Cases[] = {
        {nullptr, "Intro"}, {"Credits", "Intro"}, {"Ending", "Intro"}, {"", "Intro"}, {"Void", "Void"}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Furthest ? Case.Furthest : "empty slot");
        Boot("Title");
        ASSERT_TRUE(Settle());
        if (Case.Furthest)
        {
            Flow()->PlaySlot(2);
            ASSERT_TRUE(Settle());
            Flow()->GetSlot(2)->FurthestScene = Case.Furthest;
            Flow()->ReturnToTitle();
            ASSERT_TRUE(Settle());
        }
        Flow()->PlaySlot(2);
        EXPECT_EQ(Flow()->GetPendingScene(), FName(Case.Expected));
        if (!Case.Furthest)
        {
            EXPECT_EQ(Flow()->GetSlot(2)->RecordName, "THE NAMELESS");
            EXPECT_EQ(Flow()->GetSlot(2)->FurthestScene, "Intro");
        }
        EXPECT_EQ(Flow()->Profile->LastSlot, 2);
        ASSERT_TRUE(Settle());
        Run.Stop();
    }
}

TEST_F(FlowTest, CompletingAScene)
{
    const std::pair<const char*, const char*> Cases[] = {{"Ending", "Title"},   {"SaveSlots", "Title"},
                                                         {"Tutorial", "Title"}, {"Graybox", "Title"},
                                                         {"Dream", "Void"},     {"Boss", "Credits"}};
    for (const auto& [From, Next] : Cases)
    {
        SCOPED_TRACE(From);
        Boot(From);
        ASSERT_TRUE(Settle());
        Flow()->CompleteScene();
        EXPECT_EQ(Flow()->GetPendingScene(), FName(Next));
        Run.Stop();
    }
}

TEST_F(FlowTest, FinishingTheBossClearsTheRecord)
{
    Boot("Title");
    ASSERT_TRUE(Settle());
    Flow()->PlaySlot(1);
    ASSERT_TRUE(Settle());
    Flow()->StartScene("Boss");
    ASSERT_TRUE(Settle());
    Flow()->CompleteScene();
    EXPECT_TRUE(Flow()->GetSlot(1)->bCleared);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Flow()->GetCurrentScene(), VordelScenes::Credits);
}

TEST_F(FlowTest, CarriedHealthClamps)
{
    Boot("Title");
    const std::pair<float, float> Cases[] = {
        {1.0f, -1.f}, {0.9995f, -1.f}, {-0.3f, 0.f}, {0.4f, 0.4f}, {0.998f, 0.998f}};
    for (const auto& [Given, Stored] : Cases)
    {
        Flow()->SetCarriedHealth(Given);
        EXPECT_FLOAT_EQ(Flow()->CarriedHealth, Stored) << Given;
    }
    Flow()->SetCarriedHealth(0.5f);
    Flow()->ReturnToTitle();
    EXPECT_FLOAT_EQ(Flow()->CarriedHealth, -1.f);
}

TEST_F(FlowTest, ATravelThatNeverStartsAWorldTimesOutAndFadesBack)
{
    Boot("Dream");
    ASSERT_TRUE(Settle());
    // Runs after the flow's own tick in the frame the flow asks for the load, and loses the load.
    bool bLost = false;
    FTSTicker::GetCoreTicker().AddTicker(
        [this, &bLost](float)
        {
            if (!Flow()->IsTravelStarted())
            {
                return true;
            }
            GEngine->RequestTravel("");
            bLost = true;
            return false;
        });
    Flow()->StartScene("Void");
    ASSERT_TRUE(Run.RunUntil([&bLost] { return bLost; }));
    Run.Frames(19 * 60);
    EXPECT_TRUE(Flow()->IsTransitioning());
    Run.Frames(2 * 60);
    EXPECT_TRUE(Log.Has("Flow: travel to 'Void' did not start a new world; staying in 'Dream'"));
    EXPECT_FALSE(Flow()->IsTransitioning());
    EXPECT_EQ(Flow()->GetCurrentScene(), VordelScenes::Dream);
    EXPECT_TRUE(Settle(40));
    EXPECT_TRUE(Log.Has("Flow: scene change Dream -> Void (not reached): longest frame"));
}

TEST_F(FlowTest, AMapChangeHoldsTheFadeShutUntilTheNewSceneDrawsSteadyFrames)
{
    Boot("Dream");
    ASSERT_TRUE(Settle());
    // More steady frames than the run will draw, so only the longest hold opens it; it is lifted only
    // once the hold has been seen.
    Flow()->HoldSteadyFrames = 1000000;
    Flow()->MostHoldSeconds = 1e6f;
    Flow()->StartScene("Void");
    ASSERT_TRUE(Run.RunUntil([this] { return Flow()->GetCurrentScene() == VordelScenes::Void; }));
    Run.Frames(5);
    EXPECT_TRUE(Flow()->IsHoldingFade());
    EXPECT_GE(Flow()->FadeAlpha, 0.999f);
    EXPECT_FALSE(Flow()->IsTransitioning());
    Flow()->MostHoldSeconds = 0.f;
    ASSERT_TRUE(Settle(1000000));
    EXPECT_TRUE(Log.Has("Flow: the fade opens on 'Void' after"));
    EXPECT_TRUE(Log.Has("(the most it waits)"));
    EXPECT_TRUE(Log.Has("Flow: scene change Dream -> Void: longest frame"));
}

// A change of scene run under the story's closed fog keeps that fog on screen: the fade never paints its
// black over it, the fog stays closed while the new scene's hold lasts, and opens only after.
TEST_F(FlowTest, AChangeUnderTheStoryFogHoldsTheFogInsteadOfTheFadesBlack)
{
    Boot("Dream");
    ASSERT_TRUE(Settle());
    UVordelAssemble* Assemble = UVordelAssemble::Get(Run.World());
    ASSERT_NE(Assemble, nullptr);
    Flow()->HoldSteadyFrames = 1000000;
    Flow()->MostHoldSeconds = 1e6f;
    Assemble->Start(nullptr, "", 2.f, [this] { Flow()->StartScene("Void"); }, {});
    ASSERT_TRUE(Run.RunUntil([&] { return Assemble->Phase == EVordelAssemblePhase::Closed; }));
    int32 BlackFrames = 0;
    auto CountBlack = [&]
    {
        if (!Flow()->IsPictureCover() && Flow()->FadeAlpha > 0.002f)
        {
            ++BlackFrames;
        }
    };
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            CountBlack();
            return Flow()->GetCurrentScene() == VordelScenes::Void;
        }));
    Run.Frames(90);
    CountBlack();
    EXPECT_TRUE(Flow()->IsHoldingFade());
    EXPECT_EQ(Assemble->Phase, EVordelAssemblePhase::Closed) << "the fog outlasts the new scene's hold";
    Flow()->MostHoldSeconds = 0.f;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            CountBlack();
            return Assemble->Phase != EVordelAssemblePhase::Closed;
        }));
    EXPECT_FALSE(Flow()->IsHoldingFade());
    EXPECT_FALSE(Flow()->IsPictureCover());
    EXPECT_LE(Flow()->FadeAlpha, 0.001f);
    EXPECT_EQ(BlackFrames, 0);
}

// Under a fixed step the hold counts the game's own frames: the same change, on any machine and however
// slow its frames, opens the fade on the same frame once the preload is done.
TEST_F(FlowTest, UnderAFixedStepTheHoldOpensOnTheSameFrameEveryRun)
{
    std::vector<uint64> HeldFrames;
    for (int32 Take = 0; Take < 2; ++Take)
    {
        Boot("Dream");
        ASSERT_TRUE(Settle());
        Flow()->StartScene("Void");
        ASSERT_TRUE(Run.RunUntil([this] { return Flow()->IsHoldingFade(); }));
        const uint64 Start = GFrameCounter;
        if (Take == 1)
        {
            // A slow machine: frames that take longer than the steady limit on the wall clock.
            Flow()->HoldSteadyFrameSeconds = 0.f;
        }
        ASSERT_TRUE(Run.RunUntil([this] { return !Flow()->IsHoldingFade(); }, 60 * 10));
        HeldFrames.push_back(GFrameCounter - Start);
        EXPECT_FALSE(Log.Has("(the most it waits)"));
        Run.Stop();
    }
    EXPECT_EQ(HeldFrames[0], HeldFrames[1]);
}

// The renderer spreads a new scene's first draws over the frames the fade holds: the hold stays shut
// while a frame left draws out, and the warm-up ends with the hold.
TEST_F(FlowTest, TheHoldWaitsWhileTheWarmUpLeavesDrawsOutAndTheWarmUpEndsWithIt)
{
    Boot("Dream");
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(DrawWarmUp::IsOn());
    Flow()->StartScene("Void");
    ASSERT_TRUE(Run.RunUntil([this] { return Flow()->IsHoldingFade(); }));
    // Headless there is no renderer to answer, so the test answers for it.
    DrawWarmUp::SetHeldBack(true);
    Run.Frames(120);
    EXPECT_TRUE(Flow()->IsHoldingFade());
    EXPECT_TRUE(DrawWarmUp::IsOn());
    EXPECT_GE(Flow()->FadeAlpha, 0.999f);
    DrawWarmUp::SetHeldBack(false);
    ASSERT_TRUE(Run.RunUntil([this] { return !Flow()->IsHoldingFade(); }));
    EXPECT_FALSE(DrawWarmUp::IsOn());
    EXPECT_FALSE(Log.Has("(the most it waits)"));
}

// A run started straight into a scene on the real clock (no scene change before it) covers the scene
// while the renderer warms it, as a change does; under a fixed step it fades in at once. Either way the
// log says when the fade opens, which the play scripts wait on.
TEST_F(FlowTest, AWorldTheRunStartsInHoldsTheFadeWhileItWarmsOnlyOnTheRealClock)
{
    struct FCase
    {
        bool bFixedClock;
        bool bHolds;
        const char* Opens;
    };
    const FCase Cases[] = {
        {true, false, "Flow: the fade opens on 'Dream' at once"},
        {false, true, "Flow: the fade opens on 'Dream' after"},
    };
    Boot("Dream");
    ASSERT_TRUE(Settle());
    struct FFixedAgain
    {
        ~FFixedAgain() { FPlatformTime::SetFixedClock(true); }
    } FixedAgain;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.bFixedClock ? "fixed step" : "real clock");
        FPlatformTime::SetFixedClock(Case.bFixedClock);
        Flow()->OnWorldStarted(Run.World());
        // Headless there is no renderer to answer, so the test answers for it: draws are still left out.
        DrawWarmUp::SetHeldBack(true);
        Run.Frames(30);
        EXPECT_EQ(Flow()->IsHoldingFade(), Case.bHolds);
        EXPECT_EQ(DrawWarmUp::IsOn(), Case.bHolds);
        if (Case.bHolds)
        {
            EXPECT_GE(Flow()->FadeAlpha, 0.999f);
        }
        DrawWarmUp::SetHeldBack(false);
        EXPECT_TRUE(Settle(1000000));
        EXPECT_TRUE(Log.Has(Case.Opens));
    }
}

TEST_F(FlowTest, PlayTimeGrowsWhilePausedButNotInMenusOrTransitions)
{
    Boot("Title");
    ASSERT_TRUE(Settle());
    Flow()->PlaySlot(1);
    ASSERT_TRUE(Settle());
    Flow()->StartScene("Dream");
    ASSERT_TRUE(Settle());
    UVordelFlowSlotSave* Record = Flow()->GetSlot(1);
    const float Before = Record->PlaySeconds;
    UGameplayStatics::SetGamePaused(Run.World(), true);
    Run.Frames(60);
    EXPECT_NEAR(Record->PlaySeconds - Before, 1.0f, 0.02f);
    Flow()->StartScene("Intro");
    const float AtTransition = Record->PlaySeconds;
    ASSERT_TRUE(Settle());
    Run.Frames(60);
    EXPECT_FLOAT_EQ(Record->PlaySeconds, AtTransition);
}

TEST_F(FlowTest, TheAutomatedRunRefusesEveryRequestAndSavesNothing)
{
    Boot("Title", {"-VordelAutoTest"});
    UVordelFlowSubsystem* F = Flow();
    F->StartScene("Prologue");
    F->CompleteScene();
    F->RetryScene();
    F->PlaySlot(0);
    F->RestartGame();
    F->SetGodMode(true);
    F->SetArtStyle(3);
    EXPECT_FALSE(F->IsTransitioning());
    EXPECT_TRUE(F->GetCurrentScene().IsNone());
    EXPECT_FALSE(F->HasFadeWidget());
    EXPECT_FALSE(F->IsGodMode());
    EXPECT_EQ(F->GetArtStyle(), 0);
    EXPECT_EQ(F->Profile.Get(), nullptr);
    EXPECT_FLOAT_EQ(F->GetMasterVolume(), 1.f);
    Run.Stop();
    EXPECT_FALSE(std::filesystem::exists(Saved.Path + "/SaveGames"));
}

TEST_F(FlowTest, APictureIsReadOnceAndAFailedOneIsTriedAgainAfterTheNextLoad)
{
    FTempFolder Project;
    std::filesystem::create_directories(Project.Path + "/Content/UI");
    std::filesystem::copy(FPaths::ProjectConfigDir(), Project.Path + "/Config");
    std::ofstream(Project.Path + "/Content/UI/broken.png") << "not a picture";
    Boot("Dream", {"-ProjectDir=" + Project.Path});
    const std::string Warning = "could not be decoded; using the placeholder";
    EXPECT_EQ(Flow()->LoadPicture("broken"), nullptr);
    EXPECT_EQ(Flow()->LoadPicture("broken"), nullptr);
    EXPECT_EQ(Log.Count(Warning), 1);
    EXPECT_EQ(Flow()->LoadPicture("missing"), nullptr);
    EXPECT_EQ(Flow()->LoadPicture("../../outside"), nullptr);
    EXPECT_EQ(Log.Count(Warning), 1);
    Flow()->StartScene("Void");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Flow()->LoadPicture("broken"), nullptr);
    EXPECT_EQ(Log.Count(Warning), 2);
}
} // namespace
