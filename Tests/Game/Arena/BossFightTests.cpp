// The fight around the boss: the telegraph shape pool, the attack targets, the scene "Boss", and the
// fight subsystem's set-up, false victory and scene completion on the fixed clock.
#include "TestSupport.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelBossFight.h"
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBoss.h"
#include "Core/Paths.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Game/VordelGameMode.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{
// A running gray-box world with one actor that holds a shape pool of its own.
class AttackShapesTest : public ::testing::Test
{
protected:
    // The holder gets its root before the pool exists, because the pool attaches to that root and
    // is registered last. The one frame run beforehand lets the world start before anything is
    // spawned into it.
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        Run.Frames(1);
        Holder = Run.World()->SpawnActor<AActor>(FVector(0, 0, 200));
        Holder->SetRootComponent(NewObject<USceneComponent>(Holder, USceneComponent::StaticClass(), "Root"));
        Holder->GetRootComponent()->RegisterComponent();
        Shapes = NewObject<UVordelAttackShapes>(Holder, UVordelAttackShapes::StaticClass(), "Shapes");
        Shapes->SetupAttachment(Holder->GetRootComponent());
        Holder->AddInstanceComponent(Shapes);
        Shapes->RegisterComponent();
    }
    // Counts the slots claimed in the current frame, not the size of the pool. Slots left over
    // from an earlier, larger frame stay in PartSlots without counting, so 19 can follow 24.
    int32 PartsInUse() const
    {
        int32 N = 0;
        for (const FVordelAttackShapePart& Part : Shapes->PartSlots)
        {
            N += Part.bInUse ? 1 : 0;
        }
        return N;
    }
    // The three boxes share one shape and material kind 0 and differ only in X: 0, 100 and 200.
    // Repeating the same calls in the same order lets a test compare the pool's components one by
    // one.
    void ThreeBoxes() const
    {
        for (int32 I = 0; I < 3; ++I)
        {
            Shapes->AddBox(FVector(100.0 * I, 0, 0), FQuat::Identity, FVector(50),
                           FLinearColor(1, 0, 0, 0.5f), 0);
        }
    }

    // Run is built from Saved.Path, so Saved has to be declared before it. Members are destroyed
    // in reverse order, so the run also ends before the log recorder and the folder go.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    AActor* Holder = nullptr;
    UVordelAttackShapes* Shapes = nullptr;
};

TEST_F(AttackShapesTest, PartsAreReusedByKindHiddenWhenNotAskedForAndNeverDestroyed)
{
    Shapes->BeginFrame();
    ThreeBoxes();
    Shapes->EndFrame();
    ASSERT_EQ(Shapes->Components.size(), 3u);
    // A copy, not a reference: the later comparisons must notice a component that was replaced,
    // added or moved to another place in the list.
    const std::vector<TObjectPtr<UStaticMeshComponent>> First = Shapes->Components;

    Shapes->BeginFrame();
    ThreeBoxes();
    Shapes->EndFrame();
    EXPECT_EQ(Shapes->Components, First);
    for (const auto& Component : First)
    {
        EXPECT_TRUE(Component->IsVisible());
    }

    // A frame that asks for nothing. The pool must keep its three components and only hide them.
    Shapes->BeginFrame();
    Shapes->EndFrame();
    // Stops the test on a mismatch, since the loop below uses one index for both First and
    // PartSlots.
    ASSERT_EQ(Shapes->Components, First);
    for (size_t I = 0; I < First.size(); ++I)
    {
        EXPECT_TRUE(IsValid(First[I].Get()));
        EXPECT_FALSE(First[I]->IsVisible());
        EXPECT_FALSE(Shapes->PartSlots[I].bPartShown);
    }

    // A cylinder never takes a box's part, nor a box of another material kind.
    Shapes->BeginFrame();
    // All three box slots are free here, so a pool that matched on less than both kinds would
    // reuse one. The cylinder differs in shape, the second box in material, so each needs a new
    // slot: 3 + 2 = 5.
    Shapes->AddCylinder(FVector::ZeroVector, 50, 10, FLinearColor(1, 1, 1, 1), 0);
    Shapes->AddBox(FVector::ZeroVector, FQuat::Identity, FVector(10), FLinearColor(1, 1, 1, 1), 2);
    Shapes->EndFrame();
    ASSERT_EQ(Shapes->PartSlots.size(), 5u);
    // New slots are appended in the order of the calls, so the cylinder is at 3 and the box of
    // material kind 2 at 4.
    EXPECT_EQ(Shapes->PartSlots[3].ShapeKind, 1);
    EXPECT_EQ(Shapes->PartSlots[4].MaterialKind, 2);
    // Components and Materials run in parallel: one material for each component, under the same
    // index.
    EXPECT_EQ(Shapes->Components.size(), Shapes->Materials.size());
}

TEST_F(AttackShapesTest, RingsAndRaysDrawTheirSegments)
{
    struct FRingCase
    {
        const char* What;
        bool bDashed;
        // Zero means no limit: the first case passes it and still draws all 24 segments, some of
        // them near Y = 200. A positive value limits both sides, so with 130 the segments at Y =
        // 141 and at Y = -141 are both left out.
        double MaxY;
        // For the dashed ring, the 3rd, 8th, 13th, 18th and 23rd of the 24 segments are missing,
        // which leaves 19.
        int32 Expected;
    } Cases[] = {
        {"whole ring", false, 0.0, 24},
        {"dashed ring leaves out every fifth from the third", true, 0.0, 19},
        // Radius 200 about Y = 0: segment centres at Y = 200 cos(15 k degrees), within 130 cm for
        // k = 4 to 8 and 16 to 20.
        {"ring near the lane", false, 130.0, 10},
    };
    for (const FRingCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Shapes->BeginFrame();
        Shapes->AddRing(FVector::ZeroVector, FVector::UpVector, 200, 10, 6, FLinearColor(1, 1, 1, 1), 24,
                        Case.bDashed, 0.0, Case.MaxY);
        // Read while the frame is still open. Each case opens its own frame, so the segments of
        // the ring before it do not add to this count.
        EXPECT_EQ(PartsInUse(), Case.Expected);
        Shapes->EndFrame();
    }

    Shapes->BeginFrame();
    // With 1 instead of 400 as the third argument no ray is drawn and no part is claimed, so the
    // seven counted next all belong to the second call.
    Shapes->AddRays(FVector::ZeroVector, 0, 1, 60, 10, FLinearColor(1, 1, 1, 1), 7);
    EXPECT_EQ(PartsInUse(), 0);
    Shapes->AddRays(FVector::ZeroVector, 0, 400, 60, 10, FLinearColor(1, 1, 1, 1), 7);
    ASSERT_EQ(PartsInUse(), 7);
    std::vector<double> Yaws;
    for (size_t I = 0; I < Shapes->PartSlots.size(); ++I)
    {
        // The pool still holds slots from the ring frames above. Only those claimed in this frame
        // are rays, and a slot's index is also its component's index.
        if (Shapes->PartSlots[I].bInUse)
        {
            Yaws.push_back(Shapes->Components[I]->GetComponentRotation().Yaw);
        }
    }
    // The 60 degree fan is cut into 7 slices of about 8.57 degrees with a ray in the middle of
    // each. The outer rays therefore lie half a slice inside the edge, at 30 - 4.29 = 25.71
    // degrees on either side. Front and back rely on the rays being added from the lowest yaw to
    // the highest.
    EXPECT_NEAR(Yaws.front(), -(30.0 - 60.0 / 14.0), 1e-3);
    EXPECT_NEAR(Yaws.back(), 30.0 - 60.0 / 14.0, 1e-3);
    Shapes->EndFrame();
}

TEST_F(AttackShapesTest, ColoursAreBrightenedAndGhostPartsFallBackToTheTelegraphMaterial)
{
    Shapes->BeginFrame();
    Shapes->AddSphere(FVector::ZeroVector, 20, FLinearColor(0.5f, 0.25f, 0.f, 0.6f), 2);
    Shapes->EndFrame();
    ASSERT_EQ(Shapes->Materials.size(), 1u);
    UMaterialInstanceDynamic* Material = Shapes->Materials[0].Get();
    ASSERT_NE(Material, nullptr);
    // Each colour channel is multiplied by 1.4: 0.5 becomes 0.7 and 0.25 becomes 0.35. The alpha
    // of 0.6 does not stay in the colour, which gets 1, but arrives as the Opacity parameter.
    EXPECT_TRUE(
        Material->GetVectorParameterValue("Color").Equals(FLinearColor(0.7f, 0.35f, 0.f, 1.f), 1e-5f));
    EXPECT_FLOAT_EQ(Material->GetScalarParameterValue("Opacity"), 0.6f);
    EXPECT_EQ(Material->Parent.Get(), Shapes->TelegraphMaterial.Get());
    EXPECT_FLOAT_EQ(Material->GetScalarParameterValue("Intensity"), 2.2f);
    EXPECT_FLOAT_EQ(Material->GetScalarParameterValue("RimPower"), 1.6f);
    EXPECT_FLOAT_EQ(Material->GetScalarParameterValue("Fill"), 0.3f);
    // The reflection material has no asset yet: one warning for the run, however many pools ask.
    EXPECT_LE(Log.Count("Attack shapes: /Game/VordelDemo/Materials/M_VordelAttackReflection"), 1);
}

TEST(AttackShapesRotation, TheRotationFromTwoAxesKeepsBoth)
{
    const std::pair<FVector, FVector> Cases[] = {
        {FVector(1, 0, 0), FVector(0, 0, 1)},
        {FVector(0, 1, 0), FVector(0, 0, 1)},
        {FVector(-0.6, 0.8, 0), FVector(0, 0, 1)},
        {FVector(0, 0, 1), FVector(1, 0, 0)},
        {FVector(0.3, -0.2, 0.1), FVector(0.2, 0.9, -0.4)},
    };
    for (const auto& [X, Z] : Cases)
    {
        const FQuat Q = UVordelAttackShapes::MakeRotationFromXZ(X, Z);
        const FVector WantX = X.GetSafeNormal();
        // X is kept exactly and Z gives way: the part of Z that lies along X is removed before
        // normalising. This matters for the last pair, whose dot product is -0.16; the other four
        // are already perpendicular. A Z parallel to X would leave nothing to normalise, so no
        // case uses one.
        const FVector WantZ = (Z - WantX * FVector::DotProduct(Z, WantX)).GetSafeNormal();
        EXPECT_TRUE(Q.RotateVector(FVector::ForwardVector).Equals(WantX, 1e-6));
        EXPECT_TRUE(Q.RotateVector(FVector::UpVector).Equals(WantZ, 1e-6));
    }
}

TEST_F(AttackShapesTest, ATargetAnswersTheSwordOnlyWhileActive)
{
    auto* Target = Run.World()->SpawnActor<AVordelAttackTarget>(FVector(300, 0, 100));
    ASSERT_NE(Target, nullptr);
    Target->Setup("Glint", FVector(70, 70, 70), FLinearColor(0.6f, 0.95f, 1.f, 1.f), "NoSuchSlot", 0.5f);
    // The size is given in centimetres and ends up as the actor's scale, with 100 cm as scale 1,
    // so 70 becomes 0.7.
    EXPECT_TRUE(Target->GetActorScale3D().Equals(FVector(0.7)));
    EXPECT_FALSE(Target->bSlotApplied);
    EXPECT_TRUE(Target->Mesh->IsVisible());
    EXPECT_TRUE(Target->IsHidden());
    EXPECT_FALSE(Target->GetActorEnableCollision());

    std::vector<AActor*> Hitters;
    Target->OnHit.AddLambda([&Hitters](AVordelAttackTarget*, AActor* Hitter) { Hitters.push_back(Hitter); });
    // A hit on an inactive target must leave no trace: it is neither counted nor passed on to the
    // listeners.
    Target->ReceiveSwordHit(Holder, 1.f);
    EXPECT_EQ(Target->HitCount, 0);
    EXPECT_TRUE(Hitters.empty());

    Target->SetActive(true);
    EXPECT_FALSE(Target->IsHidden());
    EXPECT_TRUE(Target->GetActorEnableCollision());
    // Two different damages show that LastDamage keeps the latest value, 2.5, and neither the
    // first nor the sum of 4.
    Target->ReceiveSwordHit(Holder, 1.5f);
    Target->ReceiveSwordHit(Holder, 2.5f);
    EXPECT_EQ(Target->HitCount, 2);
    EXPECT_FLOAT_EQ(Target->LastDamage, 2.5f);
    EXPECT_EQ(Hitters, (std::vector<AActor*>{Holder, Holder}));

    Target->SetShown(false);
    EXPECT_FALSE(Target->Mesh->IsVisible());
    EXPECT_FALSE(Target->Visual->IsVisible());
    Target->SetActive(false);
    Target->ReceiveSwordHit(Holder, 1.f);
    EXPECT_EQ(Target->HitCount, 2);
}

// The real project with an attack table of the test's own: every other file is the project's.
class BossFightTest : public ::testing::Test
{
protected:
    // The project directory is shared by the whole process. Without this reset, later tests would
    // go on reading this test's folder. The run is stopped first, while its paths still hold.
    void TearDown() override
    {
        Run.Stop();
        FPaths::SetProjectDir(std::string());
    }
    // FightSettings is pasted into the JSON as it stands, so it must be a complete object. Extra
    // is taken by value because the map has to go in front of the caller's switches and the
    // project folder behind them.
    void Boot(const std::string& FightSettings, std::vector<std::string> Extra = {})
    {
        namespace fs = std::filesystem;
        // Drops any override first, so that ProjectDir gives the real project to link from and not
        // a folder set by an earlier boot.
        FPaths::SetProjectDir(std::string());
        const fs::path Real = FPaths::ProjectDir();
        const fs::path Fake = Project.Path;
        LinkProjectWithout(Real, Fake, "Data", "attack_timing.json");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the run starts and reads it.
        std::ofstream(Fake / "Content" / "Data" / "attack_timing.json")
            << R"({"attacks": [{"AttackID": "fixture_swipe", "WindupSeconds": 3.0}], "fight": )"
            << FightSettings << "}";
        Extra.insert(Extra.begin(), "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss");
        Extra.push_back("-ProjectDir=" + Project.Path);
        Run.Start(Extra);
    }
    AVordelBossArenaScene* Scene() const
    {
        const auto* Mode = Run.World()->GetAuthGameMode<AVordelGameMode>();
        return Mode ? Cast<AVordelBossArenaScene>(Mode->ActiveScene.Get()) : nullptr;
    }
    // Looked up through the current world on each call, and so are the player and the clock. A
    // retry brings a new world, so a fight or boss pointer kept from before it must not be used
    // afterwards.
    UVordelBossFightSubsystem* Fight() const { return UVordelBossFightSubsystem::Get(Run.World()); }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    float Now() const { return static_cast<float>(Run.World()->GetTimeSeconds()); }

    FTempFolder Project;
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

// The centre (100, 50) differs from the boss's own place at (900, 0), so a check can tell which of
// the two was used.
const char* const Settings = R"({"Scene": "boss", "UsePhaseDirector": false, "FalseVictoryEnding": true,
    "ChasePlayer": false, "HopAround": true, "ArenaCenterX": 100, "ArenaCenterY": 50, "ArenaRadius": 1200,
    "BossMaxHP": 20, "IdleSeconds": 2.5, "FalseVictoryBeatSeconds": 1.5, "CompleteSceneAfterFalseVictory": true,
    "StopLoopsOnFalseVictory": ["fixture_loop"], "StopLoopFadeSeconds": 0.5})";

TEST_F(BossFightTest, TheSceneLaysTheDeckAndSetsTheBossUpFromTheFightSettings)
{
    Boot(Settings);
    AVordelBossArenaScene* Built = Scene();
    ASSERT_NE(Built, nullptr);
    ASSERT_NE(Built->Boss.Get(), nullptr);
    AVordelBoss* Boss = Built->Boss.Get();
    EXPECT_TRUE(Boss->GetActorLocation().Equals(FVector(900, 0, 150)));
    EXPECT_TRUE(Boss->GetActorForwardVector().Equals(FVector(-1, 0, 0), 1e-6));
    ASSERT_NE(Built->Arena.Get(), nullptr);
    EXPECT_TRUE(Built->Arena->PodiumLocation.Equals(FVector(900, 0, 0)));
    EXPECT_NE(Built->Hazards.Get(), nullptr);
    const auto* Mode = Run.World()->GetAuthGameMode<AVordelGameMode>();
    EXPECT_TRUE(Mode->PlayerStartLocation.Equals(FVector(-1300, 0, 100)));

    // The scene has its boss right after the start, but the fight may take hold of it some frames
    // later. The settings can be checked on the boss only after that.
    ASSERT_TRUE(Run.RunUntil([this] { return Fight()->Boss.IsValid() && Player(); }, 120));
    ASSERT_TRUE(Run.RunUntil([this] { return Player()->GetCharacterMovement()->IsMovingOnGround(); }, 120));
    EXPECT_FALSE(Player()->bManualCutEnabled);
    EXPECT_EQ(Fight()->Boss.Get(), Boss);
    EXPECT_FALSE(Boss->bUsePhaseDirector);
    EXPECT_TRUE(Boss->bFalseVictoryEnding);
    EXPECT_FALSE(Boss->bChasePlayer);
    EXPECT_TRUE(Boss->bHopAround);
    // The settings give only X and Y; the height of 150 is the boss's own.
    EXPECT_TRUE(Boss->MoveCenter.Equals(FVector(100, 50, 150)));
    EXPECT_FLOAT_EQ(Boss->MoveRadius, 1200.f);
    EXPECT_FALSE(Boss->bUseSpawnAsMoveCenter);
    EXPECT_FLOAT_EQ(Boss->MaxHP, 20.f);
    EXPECT_FLOAT_EQ(Boss->IdleSeconds, 2.5f);
    // The settings do not name this value or the next two, so these are what the set-up leaves on
    // the boss when the keys are absent.
    EXPECT_FLOAT_EQ(Boss->DamageScale, 1.5f);
    EXPECT_FLOAT_EQ(Boss->FlipEverySeconds, 14.f);
    EXPECT_FLOAT_EQ(Boss->AggroRange, 7000.f);
    EXPECT_EQ(Log.Count("Boss fight: AVordelBoss set up (phase director 0, false victory 1, 20 HP)"), 1);
    // -1 means that no false victory has happened yet, whereas 0 means that it happened at this
    // very moment.
    EXPECT_FLOAT_EQ(Fight()->GetFalseVictorySeconds(), -1.f);
}

TEST_F(BossFightTest, TheDefeatPlaysTheFalseVictoryAndCompletesTheSceneOnceOnTheBeat)
{
    Boot(Settings);
    ASSERT_TRUE(Run.RunUntil([this] { return Fight()->Boss.IsValid(); }, 120));
    AVordelBoss* Boss = Fight()->Boss.Get();
    Boss->Defeat();
    // No frame runs between the defeat and this reading, so the log line and the time stamp below
    // must come from within Defeat itself.
    const float Start = Now();
    EXPECT_TRUE(Log.Has("Boss fight: false victory; the ending plays"));
    EXPECT_FLOAT_EQ(Fight()->FalseVictoryTime, Start);
    EXPECT_FLOAT_EQ(Fight()->GetFalseVictorySeconds(), 0.f);

    ASSERT_TRUE(Run.RunUntil([this] { return Log.Has("Boss fight: scene complete"); }, 200));
    const float Waited = Now() - Start;
    // The beat is 1.5 seconds, or 90 frames at 60 a second. The scene must complete on the first
    // frame that reaches it, so less than one frame late; the small allowance below covers float
    // rounding.
    EXPECT_GE(Waited, 1.5f - 1e-4f);
    EXPECT_LT(Waited, 1.5f + 1.f / 60.f);
    EXPECT_TRUE(UVordelFlowSubsystem::Get(Run.World())->IsTransitioning());
    // A second defeat stamps no new time; the scene is completed once.
    Boss->Defeat();
    // 120 frames are 2 seconds, longer than the beat, so a second completion started by the second
    // defeat would show up in the log.
    Run.Frames(120);
    EXPECT_EQ(Log.Count("Boss fight: scene complete"), 1);
    EXPECT_EQ(Log.Count("Boss fight: false victory; the ending plays"), 1);
}

TEST_F(BossFightTest, WithoutTheCompletionSettingTheSceneIsNeverCompleted)
{
    Boot(
        R"({"FalseVictoryEnding": true, "FalseVictoryBeatSeconds": 0.5, "CompleteSceneAfterFalseVictory": false})");
    ASSERT_TRUE(Run.RunUntil([this] { return Fight()->Boss.IsValid(); }, 120));
    Fight()->Boss->Defeat();
    Run.Frames(120);
    // Proves that the wait was long enough: the clock has run more than a second past the 0.5
    // second beat, so only the setting can have held the completion back.
    EXPECT_GT(Fight()->GetFalseVictorySeconds(), 1.5f);
    EXPECT_FALSE(Log.Has("Boss fight: scene complete"));
    EXPECT_FALSE(UVordelFlowSubsystem::Get(Run.World())->IsTransitioning());
}

// A new world runs under the flow's held fade while its first frames are drawn: she waits there, and her
// idle wait before the first row counts from the picture showing.
TEST_F(BossFightTest, HerFirstRowWaitsHerIdleFromThePictureNotFromTheLoad)
{
    Boot(Settings);
    ASSERT_TRUE(Run.RunUntil([this] { return Fight()->Boss.IsValid(); }, 120));
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(Run.World());
    // Neither the count of steady frames nor the longest hold can be reached now, so the fade
    // stays until the test opens it. Both are set before the retry, whose load starts the hold.
    // The Flow pointer is used on both sides of the retry, so the flow has to outlive the world.
    Flow->HoldSteadyFrames = 1000000;
    Flow->MostHoldSeconds = 1e6f;
    Flow->RetryScene();
    ASSERT_TRUE(Run.RunUntil([Flow] { return Flow->IsHoldingFade(); }, 600));
    ASSERT_TRUE(Run.RunUntil([this] { return Fight()->Boss.IsValid(); }, 120));
    // 300 frames are 5 seconds, against an IdleSeconds of 2.5.
    Run.Frames(5 * 60);
    EXPECT_EQ(Fight()->Boss->GetState(), EBossState::Idle) << "twice her idle wait under the fade";
    // With no time left to hold, the fade opens although the count of steady frames is still out
    // of reach.
    Flow->MostHoldSeconds = 0.f;
    ASSERT_TRUE(Run.RunUntil([Flow] { return !Flow->IsHoldingFade(); }, 10));
    const float Opened = Now();
    ASSERT_TRUE(Run.RunUntil([this] { return Fight()->Boss->GetState() != EBossState::Idle; }, 10 * 60));
    // Counted from the opening and not from the load: if the 5 seconds under the fade had counted,
    // the idle wait would be over at once.
    EXPECT_GE(Now() - Opened, 2.5f - 1e-3f);
}

TEST_F(BossFightTest, NoFightIsSetUpUnderTheBossTestSwitchOrInAnotherScene)
{
    struct FCase
    {
        const char* What;
        const char* Settings;
        std::vector<std::string> Extra;
    } Cases[] = {
        {"the check sets the fight up itself", Settings, {"-VordelBossTest"}},
        {"the fight belongs to another scene", R"({"Scene": "Dining"})", {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Boot(Case.Settings, Case.Extra);
        Run.RunUntil([this] { return Player() != nullptr; }, 60);
        Run.Frames(10);
        EXPECT_FALSE(Fight()->Boss.IsValid());
        EXPECT_FALSE(Log.Has("Boss fight:"));
        // The loop boots twice in one test, so each pass clears up after itself: the run stops
        // before its project folder is deleted, and the log is emptied so that the next case is
        // judged on its own lines. The folder is made again because Boot links into it. TearDown
        // calls Stop once more after the last pass, so Stop must bear being repeated.
        Run.Stop();
        Log.Clear();
        std::filesystem::remove_all(Project.Path);
        std::filesystem::create_directories(Project.Path);
    }
}
} // namespace
