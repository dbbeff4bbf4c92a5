#include "Audio/VordelAudio.h"
#include "Boss/VordelBoss.h"
#include "Effects/VordelDissolve.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/GameplayStatics.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Input/InputSystem.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Breakout/VordelBreakout.h"
#include "Scenes/Breakout/VordelBreakoutEntry.h"
#include "Scenes/Breakout/VordelBreakoutStage.h"
#include "Flow/VordelBreakoutSubsystem.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const std::string BreakoutMap = "/Game/VordelDemo/Maps/M_Graybox?Scene=Breakout";

AVordelBreakoutScene* ActiveBreakout(FHeadlessRun& Run)
{
    const auto* Mode = Run.World() ? Run.World()->GetAuthGameMode<AVordelGameMode>() : nullptr;
    return Mode ? Cast<AVordelBreakoutScene>(Mode->ActiveScene.Get()) : nullptr;
}

// The level the space bed is brought to, or -1 while it does not run.
float BedLevel(FHeadlessRun& Run)
{
    const UVordelAudio* Audio = UVordelAudio::Get(Run.World());
    const float* Level = Audio && Audio->Loops.Contains("breakout_space_loop")
                             ? Audio->LoopLevels.Find("breakout_space_loop")
                             : nullptr;
    return Level ? *Level : -1.f;
}
} // namespace

// The seen rule across runs: a fresh folder is a first viewing, the end of the cinematic writes the
// slot, a later run on that folder may skip, the automated run never loads it, and the check switch
// starts from its own deleted slot.
TEST(BreakoutSeenTest, TheSlotDecidesWhetherTheCinematicCanBeSkipped)
{
    FTempFolder Saved;
    {
        FHeadlessRun Run{Saved.Path};
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title"});
        Run.Frames(2);
        UVordelBreakoutSubsystem* Breakout = UVordelBreakoutSubsystem::Get(Run.World());
        ASSERT_NE(Breakout, nullptr);
        EXPECT_FALSE(UVordelBreakoutSubsystem::IsSeen(Run.World()));
        Breakout->RememberSeen();
        EXPECT_TRUE(UVordelBreakoutSubsystem::IsSeen(Run.World())) << "seen at once, without a reload";
        EXPECT_NE(dynamic_cast<UVordelBreakoutSave*>(UGameplayStatics::LoadGameFromSlot("VordelBreakout", 0)),
                  nullptr);
    }
    struct FCase
    {
        const char* Switch;
        bool bSeen;
    };
    for (const FCase& Case :
         {FCase{"", true}, FCase{"-VordelAutoTest", false}, FCase{"-VordelBreakoutTest", false}})
    {
        FHeadlessRun Run{Saved.Path};
        std::vector<std::string> Arguments = {"/Game/VordelDemo/Maps/M_Graybox?Scene=Title"};
        if (*Case.Switch)
        {
            Arguments.push_back(Case.Switch);
        }
        Run.Start(Arguments);
        Run.Frames(2);
        EXPECT_EQ(UVordelBreakoutSubsystem::IsSeen(Run.World()), Case.bSeen) << Case.Switch;
    }
}

TEST(BreakoutSummaryTest, TheSummaryIsHeldOnceSetAndALaterOneOverwritesIt)
{
    UVordelBreakoutSubsystem* Breakout = NewObject<UVordelBreakoutSubsystem>();
    int32 Seconds = -1, Hits = -1, Twinkles = -1;
    EXPECT_FALSE(Breakout->GetFightSummary(Seconds, Hits, Twinkles));
    Breakout->SetFightSummary(95, 3, 7);
    Breakout->SetFightSummary(121, 4, 2);
    EXPECT_TRUE(Breakout->GetFightSummary(Seconds, Hits, Twinkles));
    EXPECT_EQ(Seconds, 121);
    EXPECT_EQ(Hits, 4);
    EXPECT_EQ(Twinkles, 2);
}

// The whole cinematic on the fixed clock: its beats in order, the end at 17.1 s, the boss scene next
// with the entry pending taken; then a second viewing skips and ends about 0.6 s after the press.
TEST(BreakoutSceneTest, TheTimelineRunsInOrderAndASecondViewingSkips)
{
    FTempFolder Saved;
    {
        FLogRecorder Log;
        FHeadlessRun Run{Saved.Path};
        Run.Start({BreakoutMap});
        Run.Frames(2);
        AVordelBreakoutScene* Scene = ActiveBreakout(Run);
        ASSERT_NE(Scene, nullptr);
        ASSERT_NE(Scene->Stage.Get(), nullptr);
        Scene->Skip();
        EXPECT_FALSE(Scene->bSkipped) << "a first viewing cannot be skipped";
        // The space bed waits silent for the tear, is up from it, and goes down with the dissolve.
        EXPECT_EQ(BedLevel(Run), 0.f);
        ASSERT_TRUE(Run.RunUntil([&] { return Scene->ElapsedSeconds >= Scene->TearSeconds; }, 600));
        EXPECT_EQ(BedLevel(Run), 1.f);
        ASSERT_TRUE(Run.RunUntil([&] { return Scene->ElapsedSeconds >= Scene->DissolveSeconds; }, 900));
        EXPECT_EQ(BedLevel(Run), 0.f);
        ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("Flow: scene 'Boss' started"); }, 1300));
        int32 At = Log.FindFrom("VORDEL_BREAKOUT sequence begins (first viewing)", 0);
        ASSERT_GE(At, 0);
        for (const char* Line : {"beat Breaking", "beat Tear", "beat Constellation", "beat Crab",
                                 "beat Crack", "beat Dissolve", "sequence ends after 17.1s"})
        {
            const int32 Next = Log.FindFrom(Line, At);
            EXPECT_GT(Next, At) << Line;
            At = std::max(Next, At);
        }
    }
    {
        FLogRecorder Log;
        FHeadlessRun Run{Saved.Path};
        Run.Start({BreakoutMap});
        Run.Frames(2);
        EXPECT_TRUE(Log.Has("VORDEL_BREAKOUT sequence begins (can be skipped)"));
        AVordelBreakoutScene* Scene = ActiveBreakout(Run);
        ASSERT_NE(Scene, nullptr);
        Run.Frames(60);
        ASSERT_TRUE(UVordelAudio::Get(Run.World())->Loops.Contains("music_breakout"));
        Scene->Skip();
        EXPECT_TRUE(Scene->bSkipped);
        EXPECT_FLOAT_EQ(Scene->ElapsedSeconds, Scene->BlackSeconds - 0.5f);
        EXPECT_FALSE(Scene->Stage->bStairsShown);
        EXPECT_FALSE(Scene->Stage->bCrabShown);
        Run.Frames(1);
        EXPECT_FALSE(UVordelAudio::Get(Run.World())->Loops.Contains("music_breakout"));
        EXPECT_EQ(BedLevel(Run), -1.f);
        EXPECT_TRUE(Log.Has("Audio: the skipped break-apart stops music_breakout and breakout_space_loop"));
        ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("sequence ends after"); }, 60));
        EXPECT_TRUE(Log.Has("VORDEL_BREAKOUT skipped"));
        EXPECT_TRUE(Log.Has("(skipped)"));
    }
}

// The stage as built from the project's models: its counts, and its pose at the start and at the end.
TEST(BreakoutStageTest, TheBuiltStageHasItsPiecesAndItsSkyRevealsOnTheClock)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({BreakoutMap});
    Run.Frames(2);
    AVordelBreakoutScene* Scene = ActiveBreakout(Run);
    ASSERT_NE(Scene, nullptr);
    AVordelBreakoutStage* Stage = Scene->Stage.Get();
    ASSERT_NE(Stage, nullptr);
    EXPECT_TRUE(Stage->bRuinModels);
    EXPECT_TRUE(Stage->bCrabModel);
    EXPECT_EQ(Stage->Pieces.size(), 26u);
    EXPECT_EQ(Stage->Motes.size(), 70u);
    EXPECT_EQ(Stage->Worlds.size(), 5u);
    EXPECT_EQ(Stage->Sheets.size(), 6u);
    EXPECT_NEAR(Stage->StairLength, 2600, 200);
    EXPECT_NEAR(Stage->StairHeight, 1200, 200);

    Stage->SetTime(0.f, 0.4f, 3.7f, 6.3f, 8.7f, 12.5f, 17.f);
    EXPECT_FLOAT_EQ(Stage->Swirl, 1.f);
    EXPECT_FLOAT_EQ(Stage->DimmestReveal, 0.f);
    EXPECT_FLOAT_EQ(Stage->BrightestReveal, 0.f);
    Stage->SetTime(7.2f, 0.4f, 3.7f, 6.3f, 8.7f, 12.5f, 17.f);
    EXPECT_FLOAT_EQ(Stage->Swirl, 0.f) << "the sky is in place by 7.1 s";
    EXPECT_GT(Stage->BrightestReveal, 0.99f);
    Stage->SetTime(16.8f, 0.4f, 3.7f, 6.3f, 8.7f, 12.5f, 17.f);
    EXPECT_FLOAT_EQ(Stage->BrightestReveal, 0.f) << "all of it is gone 0.3 s before the black";
}

// The crab's copy is drawn nearest the eye first within each section, while the triangles of one plane
// (which may meet a pixel at the same depth, where the one drawn first keeps it) keep their order.
TEST(BreakoutStageTest, TheCrabCopyDrawsNearestFirstAndKeepsEachPlanesOrder)
{
    // Eye on +Z. Section 0: a far triangle on z = 0, a second one on that plane whose middle is nearer
    // the eye than the first's, and a nearer one on z = 10. Section 1: one on z = -20, one on z = -5.
    const std::vector<FVector> Positions = {{-100, -100, 0}, {100, -100, 0},  {0, 100, 0},    {40, -10, 0},
                                            {60, -10, 0},    {50, 10, 0},     {35, -10, 10},  {55, -10, 10},
                                            {45, 10, 10},    {-10, -10, -20}, {10, -10, -20}, {0, 10, -20},
                                            {-10, -10, -5},  {10, -10, -5},   {0, 10, -5}};
    std::vector<uint32> Indices;
    for (uint32 I = 0; I < Positions.size(); ++I)
    {
        Indices.push_back(I);
    }
    auto* Mesh = NewObject<UStaticMesh>();
    Mesh->SetGeometry(Positions, std::vector<FVector>(Positions.size(), FVector(0, 0, 1)),
                      std::vector<FVector2D>(Positions.size(), FVector2D(0.5, 0.5)), Indices);
    Mesh->SetSections({{0, 9, 0}, {9, 6, 1}});
    Mesh->MaterialSlotNames = {"Shell", "Legs"};

    const UStaticMesh* Copy = AVordelBreakoutStage::NearestFirstCopy(nullptr, Mesh, FVector(45, 0, 100));
    ASSERT_NE(Copy, nullptr);
    const std::vector<uint32> Expected = {6, 7, 8, 0, 1, 2, 3, 4, 5, 12, 13, 14, 9, 10, 11};
    EXPECT_EQ(Copy->GetIndices(), Expected);
    EXPECT_EQ(Copy->GetPositions(), Positions);
    ASSERT_EQ(Copy->GetSections().size(), 2u);
    EXPECT_EQ(Copy->GetSections()[1].FirstIndex, 9);
    EXPECT_EQ(Copy->GetSections()[1].MaterialIndex, 1);
    EXPECT_EQ(Copy->MaterialSlotNames, Mesh->MaterialSlotNames);
}

// The entry in a boss scene opened with the option: her blow is staged, the black is cut just before it
// lands, an unanswered blow is a hit, and the beat gives back time, the HUD and the player.
TEST(BreakoutEntryTest, TheOptionStagesTheEntryAndItHandsTheFightBack)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss?BreakoutEntry"});
    // While the prompt shows, its anchor is projected from the player toward her, on the screen.
    bool bAnchored = false;
    FVector2D Anchor;
    // Before the cut the shot stands wholly behind the player, to the right, looking past her at the boss.
    bool bShotSeen = false;
    FVector ShotAt;
    FRotator ShotTurn;
    float ShotFOV = 60.f;
    FVector PlayerAt;
    FVector BossAt;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            for (TActorIterator<AVordelBreakoutEntry> It(Run.World()); It && !bAnchored; ++It)
            {
                bAnchored =
                    (*It)->Phase == EVordelBreakoutEntryPhase::Check && (*It)->ProjectPromptAnchor(Anchor);
                if (!bShotSeen && (*It)->Phase == EVordelBreakoutEntryPhase::Windup && (*It)->Player.Get() &&
                    (*It)->Boss.Get())
                {
                    bShotSeen = true;
                    ShotAt = FVector(0, 0, 0);
                    (*It)->ApplyCameraShot(ShotAt, ShotTurn, ShotFOV);
                    PlayerAt = (*It)->Player->GetActorLocation();
                    BossAt = (*It)->Boss->GetActorLocation();
                }
            }
            return Log.Has("VORDEL_BREAKOUT entry done after");
        },
        900));
    ASSERT_TRUE(bAnchored);
    ASSERT_TRUE(bShotSeen);
    FVector Toward(BossAt.X - PlayerAt.X, BossAt.Y - PlayerAt.Y, 0);
    Toward = Toward / Toward.Size();
    const FVector Off = ShotAt - PlayerAt;
    EXPECT_NEAR(Off.X * Toward.X + Off.Y * Toward.Y, -215.0, 0.5);
    EXPECT_NEAR(Off.Y * Toward.X - Off.X * Toward.Y, 85.0, 0.5);
    EXPECT_NEAR(Off.Z, 28.0, 0.5);
    EXPECT_FLOAT_EQ(ShotFOV, 84.f);
    const FVector Look = ShotTurn.Quaternion().RotateVector(FVector(1, 0, 0));
    EXPECT_GT(Look.X * Toward.X + Look.Y * Toward.Y, 0.9) << "the shot looks toward her";
    EXPECT_GT(Look.Z, 0.0) << "and up at her, from the player's shoulder";
    const FVector2D Viewport = FScreenProjection::GetViewportSize();
    EXPECT_GT(Anchor.X, 0.0);
    EXPECT_LT(Anchor.X, Viewport.X);
    EXPECT_GT(Anchor.Y, 0.0);
    EXPECT_LT(Anchor.Y, Viewport.Y);
    const int32 Staged = Log.FindFrom("VORDEL_BREAKOUT entry staged: vordel_axe_overhead", 0);
    const int32 CutAt = Log.FindFrom("VORDEL_BREAKOUT entry cut: her blow lands in 0.3", Staged);
    const int32 Outcome = Log.FindFrom("VORDEL_BREAKOUT entry outcome: HIT", CutAt);
    EXPECT_GE(Staged, 0);
    EXPECT_GT(CutAt, Staged);
    EXPECT_GT(Outcome, CutAt);
    EXPECT_FALSE(Log.Has("VORDEL_BREAKOUT entry: her blow was met"));
    EXPECT_FLOAT_EQ(UGameplayStatics::GetGlobalTimeDilation(Run.World()), 1.f);
    for (TActorIterator<AVordelBreakoutEntry> It(Run.World()); It; ++It)
    {
        EXPECT_EQ((*It)->Phase, EVordelBreakoutEntryPhase::Done);
        EXPECT_EQ((*It)->Player.Get() ? (*It)->Player->GetHeldBy() : nullptr, nullptr);
        EXPECT_FALSE((*It)->bShotBound) << "the shot lets go of the player's camera";
    }
    // The finished beat removes itself a couple of seconds later.
    EXPECT_TRUE(Run.RunUntil([&] { return !TActorIterator<AVordelBreakoutEntry>(Run.World()); }, 180));
}

// Coming from the breakout the load holds the flow's fade shut over the boss scene for as long as it
// takes. Her swing waits for the fade to leave the screen, with the player held under the entry's own
// black, so the cut and the ring are never spent behind the fade however long the hold.
TEST(BreakoutEntryTest, HerSwingWaitsUnderItsOwnBlackUntilTheFlowsFadeHasOpened)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Dream"});
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    ASSERT_NE(Flow, nullptr);
    ASSERT_TRUE(Run.RunUntil([&] { return !Flow->IsFadeCovering(); }));
    UVordelBreakoutSubsystem::Get(Run.World())->bEntryPending = true;
    // A hold that only its longest wait opens, lifted by the test below.
    Flow->HoldSteadyFrames = 1000000;
    Flow->MostHoldSeconds = 1e6f;
    Flow->StartScene("Boss");
    ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("VORDEL_BREAKOUT entry begins"); }, 600));
    AVordelBreakoutEntry* Entry = *TActorIterator<AVordelBreakoutEntry>(Run.World());
    ASSERT_NE(Entry, nullptr);
    // Longer than her whole blow takes from its start.
    Run.Frames(3 * 60);
    ASSERT_TRUE(Flow->IsHoldingFade());
    EXPECT_EQ(Entry->Phase, EVordelBreakoutEntryPhase::Waiting);
    EXPECT_EQ(Entry->ElapsedSeconds, 0.f) << "the entry's clock waits with her";
    ASSERT_NE(Entry->Boss.Get(), nullptr);
    EXPECT_EQ(Entry->Boss->GetAttackCount(), 0) << "she starts nothing of her own under the black";
    const UVordelDissolve* Dissolve = UVordelDissolve::Get(Run.World());
    ASSERT_NE(Dissolve, nullptr);
    EXPECT_TRUE(Dissolve->bHolding && !Dissolve->bActive) << "the entry's black lies under the fade";
    ASSERT_NE(Entry->Player.Get(), nullptr);
    EXPECT_EQ(Entry->Player->GetHeldBy(), Entry) << "nothing pressed under the black counts";
    EXPECT_FALSE(Log.Has("VORDEL_BREAKOUT entry staged"));
    Flow->MostHoldSeconds = 0.f;
    bool bBlackLifted = false;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            bBlackLifted |= Entry->Phase == EVordelBreakoutEntryPhase::Windup && !Dissolve->bHolding;
            return Entry->Phase >= EVordelBreakoutEntryPhase::Check;
        },
        600));
    EXPECT_FALSE(Flow->IsFadeCovering()) << "the player sees the cut";
    EXPECT_FALSE(bBlackLifted) << "black until the cut";
    EXPECT_TRUE(Log.Has("VORDEL_BREAKOUT entry cut: her blow lands in 0.3"));
}

// The PARRY words take the side of the ring away from her, and the other side only when they would run
// off the screen there.
TEST(BreakoutEntryTest, ThePromptWordsStandAwayFromHerWhileTheyFit)
{
    struct FCase
    {
        float AnchorX;
        float HerX;
        float Side;
    };
    // Words 400 wide, 80 from the ring, on a screen 1920 wide.
    const FCase Cases[] = {
        {800, 1100, -1},  // she is to the right: the words go left
        {800, 500, 1},    // she is to the left: they go right
        {400, 900, 1},    // no room on the left (400 - 480 < 0): they go right after all
        {1600, 1200, -1}, // no room on the right: left
        {800, 800, 1},    // straight ahead: right, as before
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(AVordelBreakoutEntry::ChoosePromptSide(Case.AnchorX, Case.HerX, 400, 80, 1920), Case.Side)
            << Case.AnchorX << " with her at " << Case.HerX;
    }
}

// The entry's time hold runs the world at 0.05 to 0.25 of the player's pace while her blow comes. A
// player who taps the parry key at a steady pace from the black, as one does while the ring closes,
// meets the blow: taps the re-press lockout apart (at the player's pace, as the frames read them) can
// parry it, faster mashing only guards.
TEST(BreakoutEntryTest, TapsAtASteadyPaceFromTheBlackMeetHerBlow)
{
    struct FCase
    {
        const char* Fps;
        double Pace; // seconds of the player's own from one tap to the next
        const char* Outcome;
    };
    const FCase Cases[] = {
        {"-fps=60", 0.3, "PERFECT PARRY"},
        // At 12 frames a second taps 0.3 s apart are read 0.25 or 0.33 s apart.
        {"-fps=12", 0.3, "PERFECT PARRY"},
        {"-fps=60", 0.2, "GUARDED"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message() << Case.Fps << ", a tap every " << Case.Pace * 1000 << " ms");
        FTempFolder Saved;
        FLogRecorder Log;
        FHeadlessRun Run{Saved.Path};
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss?BreakoutEntry", Case.Fps});
        ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("VORDEL_BREAKOUT entry begins"); }, 300));
        const double Start = Run.World()->GetUnpausedTimeSeconds();
        int32 Taps = 0;
        bool bDown = false;
        ASSERT_TRUE(Run.RunUntil(
            [&]
            {
                if (bDown || Run.World()->GetUnpausedTimeSeconds() - Start >= Taps * Case.Pace)
                {
                    FInputSystem::Get().InjectKey(EKeys::F, !bDown);
                    Taps += bDown ? 0 : 1;
                    bDown = !bDown;
                }
                return Log.Has("VORDEL_BREAKOUT entry outcome:");
            },
            1200));
        FInputSystem::Get().InjectKey(EKeys::F, false);
        EXPECT_TRUE(Log.Has(std::string("VORDEL_BREAKOUT entry outcome: ") + Case.Outcome));
        EXPECT_TRUE(Log.Has("VORDEL_BREAKOUT entry: her blow was met"));
        Run.Stop();
        FInputSystem::Get().Reset();
    }
}
