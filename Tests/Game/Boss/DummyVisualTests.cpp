// The practice dummy: which bosses are dressed, and how the axe and body follow the boss's states.
#include "TestSupport.h"

#include "Game/Boss/BossTestAccess.h"

#include "Boss/VordelBoss.h"
#include "Boss/VordelDummyVisual.h"
#include "Framework/MeshComponents.h"
#include "Game/VordelGameMode.h"
#include "Kit/VordelVisuals.h"

#include <gtest/gtest.h>

namespace
{
// Puts a boss into chosen states by hand and reads back the pose and warning disc of the visual
// attached to it. SpawnDummy comes first: it fills the slot table, spawns a harmless boss whose
// own tick is off, and runs one frame so that it gets dressed. Enter then sets the state and the
// row clock, and Play runs frames while moving that clock. Tests of the windup, the strike and the
// disc fill in the current attack before Enter, because the expected poses are timed by its hits
// and seconds.
int32 CountDummies(const AVordelBoss* Boss)
{
    int32 Count = 0;
    for (const auto& Component : Boss->GetComponents())
    {
        Count += Cast<UVordelDummyVisual>(Component.Get()) ? 1 : 0;
    }
    return Count;
}

class DummyVisualTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        Run.Frames(1);
    }
    AVordelGameMode* Mode() const { return Run.World()->GetAuthGameMode<AVordelGameMode>(); }
    // A harmless boss whose state the test sets by hand, dressed by the director on the next frame.
    AVordelBoss* SpawnDummy(bool bWithSlots = true)
    {
        UVordelVisuals* Visuals = UVordelVisuals::Get(Run.World());
        FVordelVisualSlot Unused;
        Visuals->FindSlot("Dummy.Body", Unused);
        if (!bWithSlots)
        {
            // The shipped table dresses dummies; this one must go without.
            std::erase_if(Visuals->Slots,
                          [](const FVordelVisualSlot& Row) { return Row.Slot == "Dummy.Body"; });
        }
        else
        {
            for (const char* Name : {"Dummy.Body", "Dummy.Axe"})
            {
                FVordelVisualSlot Slot;
                Slot.Slot = Name;
                Slot.Asset = "/Engine/BasicShapes/Cube.Cube";
                // In front of the shipped rows of the same names, so that these are found first.
                // The tests read angles, lifts and colours, so a plain cube is enough.
                Visuals->Slots.insert(Visuals->Slots.begin(), Slot);
            }
        }
        auto* Boss = Run.World()->SpawnActor<AVordelBoss>(FVector(0, 800, 150), FRotator(0, 180, 0));
        Boss->bHarmless = true;
        Boss->bAutoAttack = false;
        // With its tick running the boss could change its state or row clock between frames and
        // undo what Enter set.
        Boss->SetActorTickEnabled(false);
        Run.Frames(1);
        // Can only be found after the frame above, which attaches it. Without a body slot the
        // component is still there, but inactive.
        Visual = Boss->FindComponentByClass<UVordelDummyVisual>();
        return Boss;
    }
    void Enter(AVordelBoss* Boss, EBossState State, float RowClock = 0.f)
    {
        FVordelBossTestAccess::SetState(*Boss, State);
        FVordelBossTestAccess::RowClock(*Boss) = RowClock;
    }
    // Frames on the fixed clock; each frame sees the row clock as it stands, then it moves on.
    void Play(AVordelBoss* Boss, float Seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number does not lose one: 1/60 second gives 1 frame, 0.2 seconds give 12.
        for (int32 I = 0; I < static_cast<int32>(Seconds * 60.f + 0.5f); ++I)
        {
            Run.Frames(1);
            // Moved after the frame, so Enter at 0.35 and one frame show the pose at exactly 0.35.
            // Twelve frames from 0 show clocks up to 11/60, about 0.183.
            FVordelBossTestAccess::RowClock(*Boss) += 1.f / 60.f;
        }
    }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    UVordelDummyVisual* Visual = nullptr;
};

TEST_F(DummyVisualTest, EveryHarmlessBossIsDressedOnceAndAFullBossNever)
{
    Run.Frames(2);
    EXPECT_EQ(CountDummies(Mode()->ParryDummy.Get()), 1);
    EXPECT_EQ(CountDummies(Mode()->Boss.Get()), 0);
    AVordelBoss* Late = SpawnDummy(false);
    EXPECT_EQ(CountDummies(Late), 1);
    Run.Frames(3);
    // More frames must not attach a second visual to a boss that already has one.
    EXPECT_EQ(CountDummies(Late), 1);
    EXPECT_EQ(CountDummies(Mode()->ParryDummy.Get()), 1);
    // Without its body slot the dummy stays inactive and the boss keeps its own look.
    ASSERT_NE(Visual, nullptr);
    EXPECT_FALSE(Visual->IsDummyActive());
    EXPECT_EQ(Visual->BodyPivot.Get(), nullptr);
}

TEST_F(DummyVisualTest, AWindupWithoutHitsRaisesTheAxeOverItsWindupSeconds)
{
    AVordelBoss* Boss = SpawnDummy();
    ASSERT_TRUE(Visual && Visual->IsDummyActive());
    EXPECT_FALSE(Boss->bDrawHitWarnings);
    // With no hit to aim at, the raise is timed by WindupSeconds instead.
    FVordelBossTestAccess::CurrentAttack(*Boss).Hits.clear();
    FVordelBossTestAccess::CurrentAttack(*Boss).WindupSeconds = 1.f;
    // Progress 0.35 is half of the raise share 0.7, so the raise is smoothstep(0.5) = 0.5.
    Enter(Boss, EBossState::Windup, 0.35f);
    Play(Boss, 1.f / 60.f);
    EXPECT_NEAR(Visual->GetBodyLean(), 0.5f * Visual->LeanDegrees, 1e-3);
    EXPECT_NEAR(Visual->GetAxeLift(), 0.5f * Visual->RaiseLift, 1e-3);
}

TEST_F(DummyVisualTest, WindupAndStrikeJumpToThePoseButOtherStatesSettleAtSpeed14)
{
    AVordelBoss* Boss = SpawnDummy();
    ASSERT_TRUE(Visual && Visual->IsDummyActive());
    FAttackHit Hit;
    Hit.TimeSeconds = 0.5f;
    FVordelBossTestAccess::CurrentAttack(*Boss).Hits = {Hit};
    FVordelBossTestAccess::CurrentAttack(*Boss).ActiveSeconds = 0.2f;
    // The hit at 0.5 sets the pace here: 0.45 is 0.9 of the way, past the raise share of 0.7, so
    // the axe is fully up after a single frame.
    Enter(Boss, EBossState::Windup, 0.45f);
    Play(Boss, 1.f / 60.f);
    EXPECT_NEAR(Visual->GetAxeLift(), Visual->RaiseLift, 1e-3);
    Enter(Boss, EBossState::Active);
    // The last of these 12 frames sees about 0.183 of the 0.2 active seconds, so the swing must
    // already be complete by then.
    Play(Boss, 0.2f);
    EXPECT_NEAR(Visual->GetAxePitch(), Visual->StruckDegrees, 1e-3);
    Enter(Boss, EBossState::Staggered);
    Play(Boss, 1.f / 60.f);
    const float Target = 0.55f * Visual->StruckDegrees;
    // One frame covers 14/60 of the gap to the target. If StruckDegrees were 100, the target would
    // be 55 and the axe would stand at 89.5 after this frame.
    const float Expected = Visual->StruckDegrees + (Target - Visual->StruckDegrees) * 14.f / 60.f;
    EXPECT_NEAR(Visual->GetAxePitch(), Expected, 1e-3);
}

TEST_F(DummyVisualTest, TheDiscTakesTheCueColourJustBeforeTheHitAndHidesAtRest)
{
    AVordelBoss* Boss = SpawnDummy();
    ASSERT_TRUE(Visual && Visual->Warning && Visual->WarningGlow);
    FAttackHit Hit;
    Hit.TimeSeconds = 1.f;
    FVordelBossTestAccess::CurrentAttack(*Boss).Hits = {Hit};
    struct FCase
    {
        float RowClock;
        FLinearColor Color;
        float Strength;
    };
    // Halfway to the hit the strength is 0.55 * 0.5 + 0.25 = 0.525 in the ordinary colour; 0.1
    // seconds before it, the cue colour shows at full strength.
    const FCase Cases[] = {
        {0.5f, Visual->WarningColor, 0.55f * 0.5f + 0.25f},
        {0.9f, Visual->WarningCueColor, 1.f},
    };
    for (const FCase& Case : Cases)
    {
        Enter(Boss, EBossState::Windup, Case.RowClock);
        Play(Boss, 1.f / 60.f);
        EXPECT_TRUE(Visual->Warning->IsVisible());
        EXPECT_EQ(Visual->WarningGlow->GetVectorParameterValue("Color"), Case.Color);
        EXPECT_NEAR(Visual->WarningGlow->GetScalarParameterValue("Intensity"),
                    Case.Strength * Visual->WarningIntensity, 1e-3);
    }
    // The disc was visible in the case just before, so this checks that it is put away and not
    // merely never shown.
    Enter(Boss, EBossState::Idle);
    Play(Boss, 1.f / 60.f);
    EXPECT_FALSE(Visual->Warning->IsVisible());
}

TEST_F(DummyVisualTest, ADefeatedDummyFallsTo78Degrees)
{
    AVordelBoss* Boss = SpawnDummy();
    ASSERT_TRUE(Visual && Visual->IsDummyActive());
    Enter(Boss, EBossState::Dead);
    Play(Boss, 0.25f);
    // After 15 frames the body must still be more than a degree short, which shows that it falls
    // over time and does not jump to the end pose.
    EXPECT_LT(Visual->GetBodyLean(), 78.f - 1.f);
    // No Enter in between, so the same fall goes on, to 1.5 seconds in all.
    Play(Boss, 1.25f);
    EXPECT_NEAR(Visual->GetBodyLean(), 78.f, 0.01);
}
} // namespace
