// The effect field and the director's shared services: the field's caps, how a plane lives, moves and
// is drawn (delays, bounces, near fade, pixel minimums, soft copies, shrinking sets), the count rule,
// ribbons, the side-view mute, and a new player's first frame. One test draws the shapes offscreen.
#include "TestSupport.h"

#include "Effects/VordelVfxTuning.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Game/PlayerTestAccess.h"
#include "Render/Renderer.h"
#include "Render/Window.h"
#include "Visuals/VordelVfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>

// Puts a director into a state directly, where play would need a camera change or a second player
// to bring it about.
struct FVordelVfxTestAccess
{
    static void SetSideFactor(UVordelVfxDirector& Director, float Side) { Director.SideFactor = Side; }
    // As if the director had last seen another player, with none of this one's counters.
    static void ForgetPlayer(UVordelVfxDirector& Director)
    {
        // With no tracked player, the next frame meets this one as new. The counters below are
        // then behind the player's own, so a director that compared before adopting them would
        // fire effects for old events.
        Director.TrackedPlayer = nullptr;
        Director.LastSwordHits = 0;
        Director.LastOutcomeStamp = -1.f;
        Director.LastWallJumps = -1;
        Director.LastSuperRaises = -1;
        Director.LastSuperShots = -1;
    }
};

namespace
{
UWorld* MakeWorld()
{
    // The world has no game instance. Whoever calls this has to end the world and then free it, in
    // that order.
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
    World->DispatchActorsBeginPlay();
    return World;
}

// A camera at the origin looking down +X.
FVordelVfxView ViewAlongX()
{
    // PixelWorldScale is the world size of one pixel per unit of distance, so at 1000 units a
    // pixel covers 1 unit.
    FVordelVfxView View;
    View.PixelWorldScale = 0.001f;
    return View;
}

FVordelVfxInstance PlaneAt(const FVector& Location)
{
    FVordelVfxInstance Plane;
    Plane.Location = Location;
    // Equal start and end sizes, so a test that looks at size or visibility is not disturbed by
    // growth.
    Plane.StartSize = Plane.EndSize = FVector2D(40, 40);
    Plane.Lifetime = 1.f;
    return Plane;
}

// Each test has its own world with a field spawned straight into it, so planes are added by hand
// and UpdateField runs only when the test calls it. The helpers read back the instance transforms
// that the field wrote.
class VfxFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = MakeWorld();
        Field = World->SpawnActor<AVordelVfxField>();
        ASSERT_NE(Field, nullptr);
    }
    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        UObject::FreeObject(World);
    }
    int32 Drawn(const UInstancedStaticMeshComponent* Set) const
    {
        int32 N = 0;
        for (int32 I = 0; I < Set->GetInstanceCount(); ++I)
        {
            FTransform T;
            Set->GetInstanceTransform(I, T, true);
            // The field hides a plane by scaling it to zero and keeps the instance, so the
            // instance count alone does not say what is visible.
            N += T.Scale3D.SizeSquared() > 0 ? 1 : 0;
        }
        return N;
    }
    FTransform FirstGlow() const
    {
        FTransform T;
        // Instance 0 is the plane under test only if it was the first one drawn in the last
        // update.
        Field->GlowInstances->GetInstanceTransform(0, T, true);
        return T;
    }
    UWorld* World = nullptr;
    AVordelVfxField* Field = nullptr;
};
} // namespace

TEST_F(VfxFieldTest, ItLoadsItsMaterialsAndKeepsToItsCaps)
{
    EXPECT_NE(Field->GlowMaterial.Get(), nullptr);
    EXPECT_NE(Field->SoftMaterial.Get(), nullptr);
    EXPECT_NE(Field->GhostMaterial.Get(), nullptr);
    // Each loop here adds one more than the limit, and the extra one is dropped without harm to
    // the others.
    for (int32 I = 0; I < 4001; ++I)
    {
        Field->AddInstance(PlaneAt(FVector(500, 0, 0)));
    }
    for (int32 I = 0; I < 2001; ++I)
    {
        Field->AddFrameInstance(PlaneAt(FVector(500, 0, 0)));
    }
    EXPECT_EQ(Num(Field->GetTimedInstances()), 4000);
    EXPECT_EQ(Num(Field->GetFrameInstances()), 2000);

    // A ghost copies the meshes of an actor, so the figure needs a mesh before it can leave any.
    auto* Figure = World->SpawnActor<AStaticMeshActor>();
    Figure->GetStaticMeshComponent()->SetStaticMesh(
        LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
    for (int32 I = 0; I < 25; ++I)
    {
        Field->AddGhost(Figure, FLinearColor(1, 1, 1, 1), 1.f, 1.f, 1.f);
    }
    EXPECT_EQ(Num(Field->GetGhosts()), 24);

    Field->bMuted = true;
    // Frame planes last for one update. This one clears the 2000 from above, so the empty list
    // below shows that the muted field refused the new plane.
    Field->UpdateField(0.f, ViewAlongX());
    Field->AddFrameInstance(PlaneAt(FVector(500, 0, 0)));
    EXPECT_TRUE(Field->GetFrameInstances().empty()) << "a muted field takes nothing";
}

// Every dash leaves ghosts; what a faded ghost made must go with it, or a long fight grows without end.
TEST_F(VfxFieldTest, FadedGhostsLeaveNothingBehind)
{
    auto* Figure = World->SpawnActor<AStaticMeshActor>();
    Figure->GetStaticMeshComponent()->SetStaticMesh(
        LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
    const auto Round = [&]
    {
        for (int32 I = 0; I < 10; ++I)
        {
            Field->AddGhost(Figure, FLinearColor(1, 1, 1, 1), 1.f, 1.f, 0.2f);
        }
        // One second outlasts ghosts added with 0.2, so all ten fade in this step. The collection
        // that follows removes what they let go of, leaving only what is still referenced in the
        // count.
        Field->UpdateField(1.f, ViewAlongX());
        UObject::CollectGarbage();
        return UObject::NumLiveObjects();
    };
    // The first round sets the baseline, because it may create things that are made once and then
    // kept. A leak of a single object per ghost would show as 210 more after the 21 later rounds.
    const int32 AfterFirst = Round();
    EXPECT_TRUE(Field->GetGhosts().empty());
    for (int32 I = 0; I < 20; ++I)
    {
        Round();
    }
    EXPECT_EQ(Round(), AfterFirst);
}

TEST_F(VfxFieldTest, PlanesWaitMoveBounceAndFadeNearTheLens)
{
    FVordelVfxInstance Late = PlaneAt(FVector(500, 0, 0));
    // A negative age is a delay. After a step of 0.1 the age is -0.4, so the plane neither moves
    // nor shows despite its velocity.
    Late.Age = -0.5f;
    Late.Velocity = FVector(0, 0, 100);
    Field->AddInstance(Late);
    Field->AddFrameInstance(Late);
    Field->UpdateField(0.1f, ViewAlongX());
    ASSERT_EQ(Num(Field->GetTimedInstances()), 1);
    EXPECT_TRUE(Field->GetTimedInstances()[0].Location.Equals(FVector(500, 0, 0)))
        << "a waiting plane stands";
    EXPECT_EQ(Drawn(Field->GlowInstances.Get()), 0)
        << "neither the waiting nor the delayed frame plane shows";

    FVordelVfxInstance Dropped = PlaneAt(FVector(500, 0, 0));
    // The plane starts below its floor and falls a further 2 units in the 0.01 step. It is set on
    // the floor at 50, its fall of -200 turns into a rise of 70 (0.35 of the speed), and its
    // sideways speed drops from 100 to 60.
    Dropped.FloorZ = 50.f;
    Dropped.Velocity = FVector(100, 0, -200);
    Field->AddInstance(Dropped);
    Field->UpdateField(0.01f, ViewAlongX());
    // The delayed plane still sits at the front of the list, so the new one is at the back.
    const FVordelVfxInstance& Bounced = Field->GetTimedInstances().back();
    EXPECT_DOUBLE_EQ(Bounced.Location.Z, 50.0);
    EXPECT_NEAR(Bounced.Velocity.Z, 70.0, 1e-6);
    EXPECT_NEAR(Bounced.Velocity.X, 60.0, 1e-6);

    struct FCase
    {
        const char* Name;
        FVector Location;
        EVordelVfxFacing Facing;
        bool bDrawn;
    };
    // Only planes that face the camera vanish close to the lens, where one would cover the screen.
    // A plane lying on the ground at the same distance stays.
    const FCase Cases[] = {{"20 cm in front of the lens", FVector(20, 0, 0), EVordelVfxFacing::Camera, false},
                           {"on the ground that near", FVector(20, 0, 0), EVordelVfxFacing::Ground, true},
                           {"well in front", FVector(300, 0, 0), EVordelVfxFacing::Camera, true}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new field for each case, so that no timed plane from above is counted.
        AVordelVfxField* Fresh = World->SpawnActor<AVordelVfxField>();
        FVordelVfxInstance Plane = PlaneAt(Case.Location);
        Plane.Facing = Case.Facing;
        Fresh->AddFrameInstance(Plane);
        Fresh->UpdateField(0.f, ViewAlongX());
        EXPECT_EQ(Drawn(Fresh->GlowInstances.Get()), Case.bDrawn ? 1 : 0);
    }
}

TEST_F(VfxFieldTest, SmallFarPlanesKeepAFewArtPixelsAndSoftCopiesAreTamed)
{
    FVordelVfxInstance Dot = PlaneAt(FVector(1000, 0, 0));
    Dot.StartSize = FVector2D(1, 1);
    Field->AddFrameInstance(Dot);
    Field->UpdateField(0.f, ViewAlongX());
    // The minimum is 2.4 pixels. At 1000 units and 0.001 per unit that is 2.4 units, so the 1 unit
    // dot is enlarged. The factor of 100 is the width of the plane mesh at scale one.
    EXPECT_NEAR(FirstGlow().Scale3D.X * 100, 2.4 * 1000 * 0.001, 1e-3);

    FVordelVfxInstance Hot = PlaneAt(FVector(500, 0, 0));
    // The glow caps red at 3. The soft copy then divides by the largest channel after that cap, so
    // green becomes 1/3 and not 1/5. Its opacity is 0.5 times 0.8.
    Hot.StartColor = FLinearColor(5, 1, 0.5f, 0.8f);
    Hot.SoftCopy = 0.5f;
    Field->AddFrameInstance(Hot);
    Field->UpdateField(0.f, ViewAlongX());
    const std::vector<float>& Glow = Field->GlowInstances->GetCustomData();
    EXPECT_FLOAT_EQ(Glow[0], 3.f) << "a channel above 3 is drawn as 3";
    const std::vector<float>& Soft = Field->SoftInstances->GetCustomData();
    EXPECT_FLOAT_EQ(Soft[0], 1.f);
    EXPECT_FLOAT_EQ(Soft[1], 1.f / 3.f);
    EXPECT_FLOAT_EQ(Soft[3], 0.4f) << "the soft copy's opacity is its strength times the plane's";

    FVordelVfxInstance Soft2 = PlaneAt(FVector(500, 0, 0));
    // Here the peak of 2 is under the cap, and dividing by it gives 1, 0.5 and 0.25, so the hue is
    // kept while no channel exceeds 1.
    Soft2.StartColor = FLinearColor(2, 1, 0.5f, 0.8f);
    Soft2.SoftCopy = 1.f;
    Field->AddFrameInstance(Soft2);
    Field->UpdateField(0.f, ViewAlongX());
    const std::vector<float>& Copy = Field->SoftInstances->GetCustomData();
    EXPECT_FLOAT_EQ(Copy[0], 1.f);
    EXPECT_FLOAT_EQ(Copy[1], 0.5f);
    EXPECT_FLOAT_EQ(Copy[2], 0.25f);
}

TEST_F(VfxFieldTest, ASetThatEmptiesHidesItsPlanesOnceThenRests)
{
    for (int32 I = 0; I < 50; ++I)
    {
        Field->AddFrameInstance(PlaneAt(FVector(500, 0, I)));
    }
    Field->UpdateField(0.f, ViewAlongX());
    EXPECT_EQ(Drawn(Field->GlowInstances.Get()), 50);
    // The frame planes are gone now. Their 50 instances stay in the set and are scaled to zero, so
    // the set keeps its size for the next burst.
    Field->UpdateField(0.f, ViewAlongX());
    EXPECT_EQ(Field->GlowInstances->GetInstanceCount(), 50);
    EXPECT_EQ(Drawn(Field->GlowInstances.Get()), 0);
    // Taken after the hiding update, which does write. From then on an empty set must cost
    // nothing, so the serial stands still.
    const uint32 Serial = Field->GlowInstances->GetRenderStateSerial();
    Field->UpdateField(0.f, ViewAlongX());
    EXPECT_EQ(Field->GlowInstances->GetRenderStateSerial(), Serial) << "nothing is written for an idle set";
}

TEST(VfxCountTest, TheCountRuleHalvesRoundedAndNeverOverflows)
{
    // Half the input, rounded, and at least 1: 15 gives 7.5 and so 8, while 0.01, zero and
    // negative values give 1.
    const std::pair<double, int32> Cases[] = {{14, 7}, {15, 8}, {0.01, 1}, {0, 1}, {-5, 1}, {24, 12}};
    for (const auto& [X, Expected] : Cases)
    {
        EXPECT_EQ(VordelVfx::CountRule(X), Expected) << X;
    }
    EXPECT_EQ(VordelVfx::CountRule(std::nan("")), 1);
    // Half of 1e30 does not fit an int32, and C++ leaves such a conversion undefined, so the value
    // has to be limited before it is converted.
    EXPECT_GT(VordelVfx::CountRule(1e30), 0) << "a huge density stays a sane count";
}

// These tests go through the director and look at two separate things: the planes left in its
// field, and the counts it keeps by effect name. An effect can raise its count without leaving a
// plane.
class VfxDirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = MakeWorld();
        Director = UVordelVfxDirector::Get(World);
        ASSERT_NE(Director, nullptr);
        ASSERT_NE(Director->GetField(), nullptr);
    }
    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        UObject::FreeObject(World);
    }
    int32 Timed() const { return Num(Director->GetField()->GetTimedInstances()); }
    UWorld* World = nullptr;
    UVordelVfxDirector* Director = nullptr;
};

TEST_F(VfxDirectorTest, RibbonsCutTheirSweepIntoSegmentsByTravelAndTurn)
{
    const FLinearColor White(1, 1, 1, 1);
    // The edge keeps its direction and moves 100 cm, so travel alone sets the seven segments.
    Director->AddSweepRibbon(FVector(0, 0, 0), FVector(0, 0, 10), FVector(100, 0, 0), FVector(100, 0, 10),
                             White, White, 0.2f, 0.f, 0.f);
    EXPECT_EQ(Timed(), 7);
    // The base stays put while the edge turns from up to forward. The tip moves only about 14 cm,
    // so here the quarter turn decides: 18 segments of 5 degrees.
    Director->AddSweepRibbon(FVector(0, 0, 0), FVector(0, 0, 10), FVector(0, 0, 0), FVector(10, 0, 0), White,
                             White, 0.2f, 0.f, 0.f);
    EXPECT_EQ(Timed(), 7 + 18);
    // The starting edge is 0.5 cm long, and that is enough to refuse the sweep although the other
    // edge is 10 cm.
    Director->AddSweepRibbon(FVector(0, 0, 0), FVector(0, 0, 0.5), FVector(100, 0, 0), FVector(100, 0, 10),
                             White, White, 0.2f, 0.f, 0.f);
    EXPECT_EQ(Timed(), 25) << "an edge shorter than 1 cm sweeps nothing";
}

TEST_F(VfxDirectorTest, SideViewEffectsAreCountedButLeaveNoPlanesAndTheMuteIsRestored)
{
    // The rest of the test depends on this setting: it is what lets the side view mute the planes.
    ASSERT_TRUE(UVordelVfxConfig::GetTuning(World).SideWebEffects)
        << "a world without a game has the defaults";
    FVordelVfxTestAccess::SetSideFactor(*Director, 0.6f);
    Director->SpawnSwordHit(FVector(300, 0, 0), FVector(-1, 0, 0));
    EXPECT_EQ(Timed(), 0) << "the sprites stand for it in the side view";
    EXPECT_EQ(Director->GetEffectCount("SwordHit"), 1);
    // The mute covers a single spawn. If it stayed on, the field would also refuse the planes of
    // the effects that follow.
    EXPECT_FALSE(Director->GetField()->bMuted);

    Director->SpawnShockwave(FVector(300, 0, 0), 400.f);
    EXPECT_GT(Timed(), 0) << "a shockwave shows in every view";
    Director->SpawnJumpDust(FVector(300, 0, 0));
    EXPECT_EQ(Director->GetEffectCount("JumpDust"), 1);
    EXPECT_EQ(Director->GetEffectCount("LandDust"), 0) << "a jump counts only as a jump";
    EXPECT_EQ(Director->GetEffectCount("Shockwave"), 1);
}

TEST_F(VfxDirectorTest, BossImpactsSkipHitsOutsideTheRow)
{
    FVordelBossVfxState State;
    // With no boss and a default state, hit 0 has nothing to refer to. The call returns without
    // counting under any name.
    Director->SpawnBossImpact(nullptr, State, 0);
    EXPECT_TRUE(Director->GetEffectCounts().empty());
}

TEST(VfxPlayerTest, ANewPlayersFirstFrameFiresNothingItAlreadyHad)
{
    // Declared before the run, so the folder outlives the run that uses it.
    FTempFolder Saved;
    FHeadlessRun Run(Saved.Path);
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
    AVordelPlayerCharacter* Player = nullptr;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            // Looked up afresh on each try, because the player does not exist until the map has
            // started and is ready only once play has begun for it.
            Player = AVordelPlayerCharacter::GetPlayer(Run.World());
            return Player && Player->HasActorBegunPlay();
        }));
    Run.Frames(5);
    UVordelVfxDirector* Director = UVordelVfxDirector::Get(Run.World());
    ASSERT_NE(Director, nullptr);
    // The player already has three hits and a perfect parry when the director forgets it. The next
    // frame has to take these as the starting point: firing on the difference would replay them
    // all.
    FVordelPlayerTestAccess::CountSwordHits(*Player->Combat, 3);
    FVordelPlayerTestAccess::SetOutcome(*Player->Combat, EDefenseOutcome::Perfect, 1.f);
    FVordelVfxTestAccess::ForgetPlayer(*Director);
    Run.Frames(1);
    EXPECT_EQ(Director->GetEffectCount("SwordHit"), 0);
    EXPECT_EQ(Director->GetEffectCount("PerfectParry"), 0);
    EXPECT_EQ(Director->GetEffectCount("WallJump"), 0);
    EXPECT_EQ(Director->GetEffectCount("SuperRaise"), 0);

    // Now that the counters are adopted, a rise does fire. The director compares totals once a
    // frame, so two hits seen together give one effect.
    FVordelPlayerTestAccess::CountSwordHits(*Player->Combat, 2);
    Run.Frames(1);
    EXPECT_EQ(Director->GetEffectCount("SwordHit"), 1) << "two hits in one frame make one effect";
}

// The shapes drawn offscreen over a grey wall: a ring is dark inside and lit on its rim; a shadow darkens.
TEST(VfxPictureTest, ShapesLightWhereTheyBelongAndShadowsDarken)
{
    FWindow Window;
    // The renderer needs a drawing context, so the window comes first. A machine without one skips
    // the test and does not fail it.
    if (!OpenDrawingWindow(Window, "VfxFieldTests", 320, 180))
    {
        GTEST_SKIP() << NoDrawingContext;
    }
    FRenderer Renderer;
    ASSERT_TRUE(Renderer.Initialize());
    UWorld* World = MakeWorld();
    auto* Wall = World->SpawnActor<AStaticMeshActor>(FVector(900, 0, 0));
    Wall->GetStaticMeshComponent()->SetStaticMesh(
        LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
    // The wall's face is 4000 units across. At 850 units and a 90 degree view about 1700 are
    // visible, so it fills the background of both pictures.
    Wall->GetStaticMeshComponent()->SetWorldScale3D(FVector(1, 40, 40));
    auto* Sky = World->SpawnActor<ASkyLight>();
    ASSERT_NE(Sky, nullptr);
    AVordelVfxField* Field = UVordelVfxDirector::Get(World)->GetField();
    // Lays the plane's own axes along world Y and Z, so it stands square to a camera looking down
    // +X.
    const FQuat FacingCamera = FQuat::MakeFromXY(FVector(0, 1, 0), FVector(0, 0, 1));
    FVordelVfxInstance Ring;
    Ring.Shape = EVordelVfxShape::Ring;
    Ring.Facing = EVordelVfxFacing::Rotation;
    Ring.Rotation = FacingCamera;
    // At 600 units the view is 1200 wide, so an offset of -150 puts the ring's centre at 0.375 of
    // the width. The shadow, at +150, is centred at 0.625.
    Ring.Location = FVector(600, -150, 0);
    Ring.StartSize = FVector2D(240, 240);
    Ring.StartColor = FLinearColor(2, 1.6f, 0.6f, 1);
    Ring.ShapeParam = 0.15f;
    FVordelVfxInstance Shadow = Ring;
    Shadow.Shape = EVordelVfxShape::Shadow;
    Shadow.Location = FVector(600, 150, 0);
    Shadow.StartColor = FLinearColor(0.012f, 0.008f, 0.03f, 1);
    Shadow.bSoftOnly = true;
    // Renders one frame with or without the two planes and returns the picture. Frame planes count
    // only for the next UpdateField, so they are added before it and the two calls do not affect
    // each other.
    auto Draw = [&](bool bWithPlanes)
    {
        if (bWithPlanes)
        {
            Field->AddFrameInstance(Ring);
            Field->AddFrameInstance(Shadow);
        }
        FVordelVfxView View;
        View.PixelWorldScale = 0.004f;
        Field->UpdateField(0.f, View);
        FRenderFrameInput Input;
        Input.World = World;
        Input.View.FOV = 90;
        Input.Width = 320;
        Input.Height = 180;
        // The single request is what makes the renderer hand back pixels. If none come, an empty
        // frame is returned and the width check below stops the test.
        std::deque<FCaptureRequest> Requests(1);
        std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
        Renderer.RenderFrame(Input, Requests, Captured);
        return Captured.empty() ? FCapturedFrame() : Captured[0].second;
    };
    const FCapturedFrame Bare = Draw(false);
    const FCapturedFrame Lit = Draw(true);
    ASSERT_EQ(Lit.Width, 320);
    auto Sum = [](const FRGB& C) { return C.R + C.G + C.B; };
    // The ring spans x 0.275 to 0.475 of the frame; its rim is at its edge, its middle empty.
    const FRGB Inside = Average(Lit, 0.36, 0.47, 0.39, 0.53);
    const FRGB Rim = Average(Lit, 0.274, 0.48, 0.286, 0.52);
    const int32 Behind = Sum(Average(Bare, 0.36, 0.47, 0.39, 0.53));
    // The sums add three channels of up to 255 each, so the rim must gain at least 150 out of 765.
    // The middle may gain less than a quarter of that: with a rim 200 brighter, under 50.
    EXPECT_GT(Sum(Rim), Behind + 150);
    EXPECT_LT(Sum(Inside), Behind + (Sum(Rim) - Behind) / 4) << "the ring is dark inside";
    EXPECT_LT(std::abs(Sum(Average(Lit, 0.2, 0.1, 0.25, 0.2)) - Sum(Average(Bare, 0.2, 0.1, 0.25, 0.2))), 12)
        << "no square shows around the ring";
    // Sampled just right of the shadow's centre, against the same patch of the bare wall, so
    // uneven light across the wall does not matter.
    EXPECT_LT(Sum(Average(Lit, 0.63, 0.45, 0.67, 0.55)), Sum(Average(Bare, 0.63, 0.45, 0.67, 0.55)) - 60);
    World->EndWorld(EEndPlayReason::Quit);
    UObject::FreeObject(World);
}
