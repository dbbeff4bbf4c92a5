// The dream scene on the fixed clock: the build from the shipped level (objects by name, the mirror
// room and the stub that stands in for it, pixels read as pixels), the stub's hit timing, the
// camera's clamps, checkpoints, pits and lessons, the strip and cave weights, the crabs' answers to
// the sword and to their own swings, and the sprite's clips.
#include "TestSupport.h"

#include "Fight/VordelAttackData.h"
#include "Framework/ShapeComponents.h"
#include "Game/VordelGameMode.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelSuperMove.h"
#include "Scenes/Dream/VordelDreamActorRegistry.h"
#include "Scenes/Dream/VordelDreamEnemy.h"
#include "Scenes/Dream/VordelDreamLeafCrab.h"
#include "Scenes/Dream/VordelDreamMirror.h"
#include "Scenes/Dream/VordelDreamProps.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Dream/VordelDreamSigns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Base for the level tests. Each test gets its own headless run of the Dream scene, and the
// helpers look up the scene and the player afresh on each call, so no pointer outlives a change of
// world. Nothing advances by itself: a test moves the player, then either runs frames or calls an
// update such as UpdateCamera directly, and reads the result from the scene, the actors or the
// log.
class DreamSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three frames let the scene come up before the checks below. A failed ASSERT in SetUp
        // makes gtest skip the test body, so the tests use Scene() and Player() without testing
        // them for null again.
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Dream"});
        Run.Frames(3);
        ASSERT_NE(Scene(), nullptr);
        ASSERT_TRUE(Scene()->IsLevelLoaded());
        ASSERT_NE(Player(), nullptr);
    }
    AVordelDreamScene* Scene() const
    {
        AVordelGameMode* Mode = Run.World() ? Run.World()->GetAuthGameMode<AVordelGameMode>() : nullptr;
        return Mode ? Cast<AVordelDreamScene>(Mode->ActiveScene.Get()) : nullptr;
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    template <class T> T* Find() const
    {
        // Gives the first actor the iterator meets, or null. With several actors of one type the
        // choice is the iterator's, so crabs are fetched by id through Enemy() instead.
        TActorIterator<T> It(Run.World());
        return It ? *It : nullptr;
    }
    AVordelDreamEnemy* Enemy(const char* Id) const { return AVordelDreamEnemy::FindByKind(Run.World(), Id); }
    // Puts the player's feet on a level pixel.
    void Feet(double Px, double Py) { Player()->PlaceAt(Scene()->PixelToFeet(FVector2D(Px, Py)), 1.f); }
    double Now() const { return Run.World()->GetTimeSeconds(); }
    void Wait(double Seconds)
    {
        // Stops on the first frame at or past the target, so a wait can run up to a frame long.
        // Tests of time limits need to keep their waits clear of the limit by more than a frame.
        const double Until = Now() + Seconds;
        Run.RunUntil([&] { return Now() >= Until; });
    }

    // The order matters: Run is built from Saved.Path, so the folder must exist first. Members are
    // destroyed in reverse, so the run ends while the recorder and the folder are still there.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};
} // namespace

TEST_F(DreamSceneTest, TheLevelSpawnsItsObjectsByNameTheMirrorRoomAmongThem)
{
    // Both counts describe the shipped level, so adding or removing an object there changes them.
    // An object whose kind has no spawner is counted as skipped and named in the log, as the
    // waterfall is.
    EXPECT_EQ(Scene()->GetSpawnedCount(), 15);
    EXPECT_EQ(Scene()->GetSkippedCount(), 3);
    EXPECT_TRUE(Log.Has("Dream: built 262 x 40 tiles"));
    EXPECT_TRUE(Log.Has("Dream: object waterfall at (470, 464) px skipped (no spawner)"));
    EXPECT_NE(Find<AVordelDreamMirror>(), nullptr);
    EXPECT_EQ(Find<AVordelDreamMirrorStub>(), nullptr);
    // One block material for each pair of fill indices; the level's four zones give four.
    EXPECT_EQ(Scene()->GetBlockMaterialCount(), 4);
    for (const char* Kind : {"mirror", "crab", "charger", "spiked", "boulder", "campfire", "fallrock",
                             "flask", "leafcrab", "shells"})
    {
        EXPECT_TRUE(VordelDreamActorRegistry::Contains(Kind)) << Kind;
    }
}

TEST_F(DreamSceneTest, TriggerCeilingAndPassageKeysAreLevelPixels)
{
    const AVordelDreamFallRock* Rock = Find<AVordelDreamFallRock>();
    ASSERT_NE(Rock, nullptr);
    EXPECT_NEAR(Rock->TriggerX, AVordelDreamScene::CellToWorld(2960, 0, 0).X, 0.01);
    EXPECT_NEAR(Rock->CeilingZ, AVordelDreamScene::CellToWorld(0, 256, 0).Z, 0.01);
    const AVordelDreamLeafCrab* Leaf = Find<AVordelDreamLeafCrab>();
    ASSERT_NE(Leaf, nullptr);
    ASSERT_TRUE(Leaf->bHasBlock);
    // Written as 4 world units per level pixel with no origin added, so this holds while the level
    // starts at world X 0: 4 * 2576 = 10304 and 4 * 2688 = 10752, a block 112 pixels wide.
    EXPECT_NEAR(Leaf->BlockMin.X, 4 * 2576, 0.01);
    EXPECT_NEAR(Leaf->BlockMax.X, 4 * 2688, 0.01);
    EXPECT_NEAR(Leaf->BlockMax.Z, AVordelDreamScene::CellToWorld(0, 224, 0).Z, 0.01);
}

TEST_F(DreamSceneTest, TheStubCountsHitsAtLeastAFifthOfASecondApartAndLeavesOnTheThird)
{
    // The stub is the scene's own mirror when the room cannot be spawned.
    auto* Stub = Run.World()->SpawnActor<AVordelDreamMirrorStub>(FVector::ZeroVector, FRotator::ZeroRotator);
    ASSERT_NE(Stub, nullptr);
    // A stub spawned by hand belongs to no scene yet; it has to be given the one whose hits it
    // counts.
    Stub->Scene = Scene();
    Stub->ReceiveSwordHit(Player(), 1.f);
    Wait(0.1);
    Stub->ReceiveSwordHit(Player(), 1.f);
    EXPECT_EQ(Scene()->GetMirrorHits(), 1);
    // The gap runs from the last counted hit, not from the last strike. The strike at 0.1 s is
    // dropped, and this wait brings the next one to 0.25 s after the first but only 0.15 s after
    // the dropped one, and it still counts.
    Wait(0.15);
    Stub->ReceiveSwordHit(Player(), 1.f);
    EXPECT_EQ(Scene()->GetMirrorHits(), 2);
    EXPECT_FALSE(Scene()->IsLeaving());
    Wait(0.25);
    Stub->ReceiveSwordHit(Player(), 1.f);
    EXPECT_TRUE(Scene()->IsLeaving());
    EXPECT_EQ(Log.Count("Dream: the mirror breaks; leaving for Void"), 1);
    Wait(0.25);
    // Once the scene is leaving, a further strike must not count, even with the gap respected: the
    // total stays at 3.
    Stub->ReceiveSwordHit(Player(), 1.f);
    EXPECT_EQ(Scene()->GetMirrorHits(), 3);
}

TEST_F(DreamSceneTest, AShatteredMirrorLeavesOnceAndAMirrorHitOnlyCounts)
{
    // The events go in through the static call with no mirror taking part, which tests the scene's
    // own answer: a hit raises the count only, and the second shatter finds the scene already
    // leaving and adds no log line.
    AVordelDreamSigns::NotifyEvent("mirror_hit", nullptr);
    EXPECT_EQ(Scene()->GetMirrorHits(), 1);
    EXPECT_FALSE(Scene()->IsLeaving());
    AVordelDreamSigns::NotifyEvent("mirror_shattered", nullptr);
    AVordelDreamSigns::NotifyEvent("mirror_shattered", nullptr);
    EXPECT_EQ(Log.Count("Dream: the mirror breaks; leaving for"), 1);
}

TEST_F(DreamSceneTest, TheCameraKeepsInsideItsSectionsBox)
{
    const FVector2D View = Scene()->GetViewPx();
    Feet(100, 416);
    // With true the camera goes straight to its place, even at a time step of 0; with false it
    // follows over the given time. The clamp then holds its centre half a view from the box's
    // edge, as a centre any nearer would show what lies outside.
    Scene()->UpdateCamera(0.f, true);
    EXPECT_NEAR(Scene()->GetCameraPx().X, View.X / 2, 0.01) << "held at the camp box's left end";
    // The shaft's box is narrower than the view: the camera stays on its middle.
    Feet(2336, 576);
    Scene()->UpdateCamera(0.f, true);
    EXPECT_NEAR(Scene()->GetCameraPx().X, (2240 + 2432) / 2.0, 0.01);
    // A jump of thousands of pixels is taken at once.
    Feet(600, 464);
    Scene()->UpdateCamera(1.f / 60, false);
    EXPECT_NEAR(Scene()->GetCameraPx().X, 800 - View.X / 2, 0.01) << "held at the camp box's right end";
}

// Walked on the fixed clock across every seam where one section's box ends, the player never stands
// in the picture's outer quarter, except against the level's own ends, where the camera stops.
TEST_F(DreamSceneTest, ThePlayerStaysInTheMiddleHalfWhereTheLevelGoesOn)
{
    const FVordelDreamLevel& Level = Scene()->GetLevel();
    const double Tile = Level.TilePixels;
    const double Wide = Tile * Level.MapWidth;
    const double High = Tile * Level.MapHeight;
    // The ground under a column nearest to the feet's height, so a walk follows steps up and down.
    auto Ground = [&](double Px, double Near)
    {
        const int32 Column = static_cast<int32>(Px / Tile);
        double Best = Near;
        // Starts at row 3 because the test below reads three rows up. A floor is a solid cell with
        // three free cells over it, so a low gap does not count as ground. A column with no such
        // cell gives Near back, and the walk keeps its height there.
        for (int32 Row = 3; Row < Level.MapHeight; ++Row)
        {
            const bool bFloor = Scene()->IsSolidAt(Column, Row) && !Scene()->IsSolidAt(Column, Row - 1) &&
                                !Scene()->IsSolidAt(Column, Row - 2) && !Scene()->IsSolidAt(Column, Row - 3);
            if (bFloor && (Best == Near || std::abs(Row * Tile - Near) < std::abs(Best - Near)))
            {
                Best = Row * Tile;
            }
        }
        return Best;
    };
    struct FWalk
    {
        const char* Where;
        double From, To, Feet;
    };
    // Start pixel, end pixel and the feet's starting height. The seam between the cave and the
    // green is walked both ways because the following camera carries its position from step to
    // step, so the side it comes from matters.
    const FWalk Walks[] = {
        {"the camp's left edge", 200, 30, 416},
        {"the camp into the beach's start", 420, 760, 464},
        {"the beach into the charge", 1600, 1860, 480},
        {"the cave into the green", 3110, 3330, 368},
        {"the green back into the cave", 3330, 3110, 368},
        {"the mirror floor to the end wall", 3820, 4168, 336},
    };
    const FVector2D View = Scene()->GetViewPx();
    for (const FWalk& Walk : Walks)
    {
        // Pixels per frame, signed by direction: 600 units a second / 4 units per pixel / 60
        // frames = 2.5. The walk from 200 to 30 therefore takes 68 steps of -2.5.
        const double Step = (Walk.To > Walk.From ? 1.0 : -1.0) * 600.0 / 4.0 / 60.0;
        double Py = Walk.Feet;
        Feet(Walk.From, Py);
        Scene()->UpdateCamera(0.f, true);
        double Worst = 0.0;
        // Multiplying by Step makes one condition serve both directions; the end pixel itself is
        // not visited. No frame runs inside the loop, so gravity and collision cannot move the
        // player between placing and measuring.
        for (double Px = Walk.From; (Walk.To - Px) * Step > 0; Px += Step)
        {
            Py = Ground(Px, Py);
            Player()->PlaceAt(Scene()->PixelToFeet(FVector2D(Px, Py)), static_cast<float>(Step > 0 ? 1 : -1));
            Scene()->UpdateCamera(1.f / 60, false);
            const FVector2D Camera = Scene()->GetCameraPx();
            const double Across = Px - Camera.X;
            // A step is excused only when the camera has stopped at an end of the level and the
            // player is on the outer side of it. On the inner side the camera could still have
            // followed, so the distance counts.
            const bool bLevelEnd = (Across < 0 && Camera.X <= View.X / 2 + 1e-6) ||
                                   (Across > 0 && Camera.X >= Wide - View.X / 2 - 1e-6);
            if (!bLevelEnd)
            {
                Worst = std::max(Worst, std::abs(Across));
            }
            // Height is measured from a point 22 pixels above the feet and gets no exception at
            // the level's ends. Pixel Y grows downward, so the next check keeps the picture's
            // lower edge from passing the map's bottom.
            EXPECT_LE(std::abs(Py - 22 - Camera.Y), View.Y / 4 + 1e-6) << Walk.Where << " at " << Px;
            EXPECT_LE(Camera.Y + View.Y / 2, High + 1e-6) << Walk.Where;
        }
        EXPECT_LE(Worst, View.X / 4 + 1e-6) << Walk.Where;
    }
    // Against the end wall, under the mirror room's film frame, the side view holds the player back
    // where the stopped camera still has them in its middle half.
    Feet(4168, 336);
    // Unlike the walks, this needs real frames, since the side view's hold on the player acts
    // while the game runs. The next line turns world X back into level pixels: the origin off,
    // then 4 units to the pixel.
    Run.Frames(3);
    const double Px = (Player()->GetActorLocation().X - AVordelDreamScene::GetOrigin().X) / 4;
    EXPECT_LE(Px, Wide - View.X / 4 + 0.01);
    EXPECT_LE(Px - Scene()->GetCameraPx().X, View.X / 4 + 0.01);
}

TEST_F(DreamSceneTest, TheMapsTopIsSealed)
{
    // Launched hard upward from a free cell of the top row, the player stops at the map's top edge
    // instead of leaving the level over its columns.
    const FVordelDreamLevel& Level = Scene()->GetLevel();
    int32 Column = 0;
    while (Column < Level.MapWidth && Scene()->IsSolidAt(Column, 0))
    {
        ++Column;
    }
    ASSERT_LT(Column, Level.MapWidth) << "the shipped level has a free cell in its top row";
    const double Tile = Level.TilePixels;
    // The middle of the free column, with the feet on the lower edge of row 0, so the player
    // starts one tile below the map's top.
    Feet((Column + 0.5) * Tile, Tile);
    const double Top = AVordelDreamScene::CellToWorld(0, 0, 0).Z;
    // The last argument replaces the vertical speed instead of adding to it, so the launch is 4000
    // units a second whatever the player was doing. The horizontal speed is left alone.
    Player()->LaunchCharacter(FVector(0, 0, 4000), false, true);
    double Highest = -1e9;
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        Run.Frames(1);
        // The actor's location is 90 units above the feet, so 90 comes off to compare the feet
        // with the top edge. The highest value is kept because the player may have fallen again by
        // the last frame.
        Highest = std::max(Highest, Player()->GetActorLocation().Z - 90);
    }
    EXPECT_LT(Highest, Top);
}

TEST_F(DreamSceneTest, CheckpointsOnlyAdvanceAndPitsPutThePlayerBack)
{
    Feet(1320, 464);
    Run.Frames(2);
    EXPECT_EQ(Scene()->GetCurrentCheckpointName(), FName("parry"));
    // Names compare without case and print their first spelling, which another test may have made.
    EXPECT_TRUE(Log.Has("Dream: checkpoint " + FName("parry").ToString()));
    Feet(450, 464);
    Run.Frames(2);
    EXPECT_EQ(Scene()->GetCurrentCheckpointName(), FName("parry"));
    // Into the beach pit: back before it.
    Feet(820, 600);
    // Called directly, with no frame in between, so the player is still exactly where Feet put
    // them when the pit is tested. The return spot is pixel 672, short of the pit at 820, which is
    // world X 2688.
    Scene()->UpdateCheckpoints(Player());
    EXPECT_TRUE(Log.Has("Dream: pit_beach repairs the dream"));
    EXPECT_NEAR(Player()->GetActorLocation().X, 4 * 672, 1);
}

TEST_F(DreamSceneTest, LessonsAreMarkedInOrderAndTheGrantFillsTheSuperOnce)
{
    Run.Frames(2);
    EXPECT_TRUE(Log.Has("Dream: sign wake: Wake up."));
    // Jumps straight to the boulder lesson. The signs passed over must still be marked, so at
    // least nine count as said within these frames, while the grant logs once although the player
    // stays there.
    Feet(2060, 512);
    Run.Frames(12);
    EXPECT_TRUE(Scene()->IsSuperGranted());
    EXPECT_EQ(Log.Count("Dream: the super gauge is full (boulder lesson)"), 1);
    ASSERT_NE(Player()->SuperMove.Get(), nullptr);
    EXPECT_NEAR(Player()->SuperMove->GetGauge(), 1.f, 1e-4);
    EXPECT_GE(Scene()->CountSaidSigns(), 9);
    FVordelDreamSign Other;
    Other.Id = "elsewhere";
    Other.Text = "Look";
    Other.Sub = "up";
    // An id without a lesson of its own shows the sign's text and sub line joined by a colon. For
    // a known id such as attack the key line replaces both, though Text and Sub still hold Look
    // and up.
    EXPECT_EQ(AVordelDreamScene::GetLessonText(Other), "Look: up");
    Other.Id = "attack";
    EXPECT_EQ(AVordelDreamScene::GetLessonText(Other), "Attack: J or left mouse.");
    // The right mouse button is the super's, so a parry lesson that named it would teach the wrong key.
    for (const char* Parry : {"parry", "leaf"})
    {
        Other.Id = Parry;
        const std::string Text = AVordelDreamScene::GetLessonText(Other);
        // The search is case-sensitive, and neither Look nor up has a capital F, so a match cannot
        // come from the sign's own words.
        EXPECT_NE(Text.find("F"), std::string::npos) << Parry;
        EXPECT_EQ(Text.find("mouse"), std::string::npos) << Parry;
    }
}

TEST_F(DreamSceneTest, StripsCrossFadeAtTheirCutAndCaveZonesAcrossTheirs)
{
    // Edits the running scene's level in place. No frame runs in this test, so only the direct
    // weight calls below see the made-up strips and zones.
    FVordelDreamLevel& Level = Scene()->GetMutableLevel();
    Level.Backdrops.assign(2, FVordelDreamBackdrop());
    Level.Backdrops[0].RangeX1 = 1000;
    Level.Backdrops[1].RangeX0 = 1200;
    Level.Backdrops[1].RangeX1 = 2000;
    Level.StripBlend = 120;
    struct FCase
    {
        double Cx;
        float Second;
        int32 Dominant;
    };
    // The first strip ends at 1000 and the second starts at 1200, so the cut lies halfway, at
    // 1100. A blend of 120 spreads from 1040 to 1160: at 1130 the second strip weighs (1130 -
    // 1040) / 120 = 0.75. At the even split the first strip stays dominant.
    const FCase Cases[] = {{1000, 0.f, 0}, {1040, 0.f, 0}, {1100, 0.5f, 0}, {1130, 0.75f, 1}, {1200, 1.f, 1}};
    for (const FCase& Case : Cases)
    {
        int32 Dominant = -1;
        const std::vector<float> W = Scene()->ComputeStripWeights(Case.Cx, 0, Dominant);
        EXPECT_NEAR(W[1], Case.Second, 1e-4) << Case.Cx;
        EXPECT_EQ(Dominant, Case.Dominant) << Case.Cx;
    }
    // An entry point lets the second strip show outside its own range. At X 600 the cut alone
    // would give it a weight of 0, since its blend starts at 1040.
    Level.Backdrops[1].bHasEnter = true;
    Level.Backdrops[1].EnterX0 = 500;
    Level.Backdrops[1].EnterY = 300;
    int32 Dominant = -1;
    EXPECT_NEAR(Scene()->ComputeStripWeights(600, 290, Dominant)[1], 0.25f, 1e-4);

    Level.CaveZoneNames = {"a", "b"};
    // A cut is its X and the width of its blend: 500 and 100 give a fade from 450 to 550, so at
    // 525 the second zone weighs 75 / 100 = 0.75.
    Level.CaveCuts = {FVector2D(500, 100)};
    EXPECT_NEAR(Scene()->ComputeCaveWeights(450, Dominant)[0], 1.f, 1e-4);
    EXPECT_NEAR(Scene()->ComputeCaveWeights(550, Dominant)[0], 0.f, 1e-4);
    EXPECT_NEAR(Scene()->ComputeCaveWeights(525, Dominant)[1], 0.75f, 1e-4);
    EXPECT_EQ(Dominant, 1);
    Level.Backdrops.clear();
    Level.CaveZoneNames.clear();
}

TEST_F(DreamSceneTest, CrabKindsAnswerTheSwordEachInItsOwnWay)
{
    // The capitals are deliberate: the lookup by id ignores case, and another test finds the same
    // crab in small letters.
    AVordelDreamEnemy* Crab = Enemy("CRAB_ATTACK");
    AVordelDreamEnemy* Guard = Enemy("crab_guard");
    AVordelDreamEnemy* Spiked = Enemy("crab_pogo");
    AVordelDreamEnemy* Charger = Enemy("crab_dash");
    ASSERT_TRUE(Crab && Guard && Spiked && Charger);
    using H = EVordelDreamHit;
    struct FCase
    {
        AVordelDreamEnemy* Target;
        std::vector<H> Answers;
        bool bDying;
    };
    // Each answer is one strike of strength 1. The plain crab dies on its third, which still
    // answers Hit; the other three kinds clank every time and lose nothing.
    const FCase Cases[] = {
        {Crab, {H::Hit, H::Hit, H::Hit}, true},
        {Guard, {H::Clank, H::Clank, H::Clank, H::Clank}, false},
        {Spiked, {H::Clank, H::Clank}, false},
        {Charger, {H::Clank, H::Clank, H::Clank, H::Clank}, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Target->Id);
        for (H Wanted : Case.Answers)
        {
            Case.Target->ReceiveSwordHit(Player(), 1.f);
            EXPECT_EQ(Case.Target->LastHit, Wanted);
        }
        EXPECT_EQ(Case.Target->bDying, Case.bDying);
    }
    // Anything but the player's sword is not a hit at all; a strong strike takes three points at once.
    AVordelDreamEnemy* Parry = Enemy("crab_parry");
    ASSERT_NE(Parry, nullptr);
    Parry->ReceiveSwordHit(Crab, 1.f);
    EXPECT_EQ(Parry->LastHit, H::Ignored);
    Parry->ReceiveSwordHit(Player(), 2.5f);
    EXPECT_TRUE(Parry->bDying);
    // Dying and dead are separate states: the crab struck down above is only marked dead and
    // hidden once its death has played out.
    Wait(1.4);
    EXPECT_TRUE(Crab->bDead);
    EXPECT_TRUE(Crab->IsHidden());
}

TEST_F(DreamSceneTest, APerfectParryStunsACrabAndOpensTheGuard)
{
    auto* Guard = Cast<AVordelDreamCrab>(Enemy("crab_guard"));
    ASSERT_NE(Guard, nullptr);
    Guard->EnterState("Strike");
    // Set by hand so that the swing under way is 4 and an older one can be 3. An outcome acts on
    // the crab only when its SourceSerial matches AttackSerial; otherwise a late parry of a
    // finished swing would stun it in the next one.
    Guard->AttackSerial = 4;
    FAttackTiming Swing;
    Swing.SourceSerial = Guard->AttackSerial;
    FAttackTiming Old = Swing;
    Old.SourceSerial = Guard->AttackSerial - 1;
    Guard->OnAttackOutcome(EDefenseOutcome::Perfect, Old);
    EXPECT_EQ(Guard->State, FName("Strike")) << "an outcome of an older swing is only recorded";
    EXPECT_EQ(Guard->LastOutcome, EDefenseOutcome::Perfect);
    Guard->OnAttackOutcome(EDefenseOutcome::Perfect, Swing);
    EXPECT_EQ(Guard->State, FName("Stun"));
    Guard->ReceiveSwordHit(Player(), 1.f);
    EXPECT_EQ(Guard->LastHit, EVordelDreamHit::Hit);
    EXPECT_EQ(Guard->State, FName("Stun")) << "a stunned crab stays stunned";
    auto* Crab = Cast<AVordelDreamCrab>(Enemy("crab_parry"));
    ASSERT_NE(Crab, nullptr);
    Crab->EnterState("Strike");
    // Read after EnterState, so the reused timing carries the serial of this crab's present swing.
    // A plain guard sends the crab to Recover with the full recovery time, not to Stun.
    Swing.SourceSerial = Crab->AttackSerial;
    Crab->OnAttackOutcome(EDefenseOutcome::Guarded, Swing);
    EXPECT_EQ(Crab->State, FName("Recover"));
    EXPECT_NEAR(Crab->StateTime, Crab->RecoverAnimSeconds, 1e-5);
}

TEST_F(DreamSceneTest, TheLeafCrabOnlyClanksUntilAPerfectParryBurstsIt)
{
    AVordelDreamLeafCrab* Leaf = Find<AVordelDreamLeafCrab>();
    ASSERT_NE(Leaf, nullptr);
    // Strength 3 is above the 2.5 that fells an ordinary crab at one blow, so the clank shows that
    // no sword strength opens this one.
    Leaf->ReceiveSwordHit(Player(), 3.f);
    EXPECT_EQ(Leaf->LastHit, EVordelDreamHit::Clank);
    EXPECT_EQ(Leaf->ClankCount, 1);
    EXPECT_NE(Leaf->Block->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    Leaf->EnterState("Swing");
    FAttackTiming Claw;
    Claw.SourceSerial = Leaf->AttackSerial;
    Leaf->OnAttackOutcome(EDefenseOutcome::Perfect, Claw);
    Run.Frames(1);
    EXPECT_TRUE(Leaf->IsFinished());
    EXPECT_EQ(Leaf->Block->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    Leaf->ReceiveSwordHit(Player(), 1.f);
    EXPECT_EQ(Leaf->LastHit, EVordelDreamHit::Ignored);
}

TEST_F(DreamSceneTest, TheBoulderCracksUnderWeakStrikesAndBreaksUnderTheSuper)
{
    AVordelDreamBoulder* Boulder = Find<AVordelDreamBoulder>();
    ASSERT_NE(Boulder, nullptr);
    // The actor stands 88 units, or 22 pixels, to the right of the object's point: 4 * 2112 + 88 =
    // 8536.
    EXPECT_NEAR(Boulder->GetActorLocation().X, 4 * 2112 + 88, 0.01) << "the object's point is its left edge";
    // Just under the limit, which is inclusive: 2.49 leaves a crack and 2.5 breaks the rock and
    // takes its collision away.
    Boulder->ReceiveSwordHit(Player(), 2.49f);
    EXPECT_FALSE(Boulder->bBroken);
    EXPECT_EQ(Boulder->CrackCount, 1);
    Boulder->ReceiveSwordHit(Player(), 2.5f);
    EXPECT_TRUE(Boulder->bBroken);
    EXPECT_EQ(Boulder->Block->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}

TEST_F(DreamSceneTest, SpriteClipsTimeTheirFramesAnnounceEventsAndHoldPhases)
{
    FVordelDreamClip Clip;
    // Half a millisecond is raised to one, and the total uses the raised value: 0.1 + 0.001 + 0.2
    // = 0.301 s. An index past the end gives 0.1 s; it neither wraps round nor takes the last
    // frame's 0.2 s.
    Clip.DurationsMs = {100, 0.5f, 200};
    EXPECT_NEAR(Clip.GetFrameSeconds(1), 0.001f, 1e-6);
    EXPECT_NEAR(Clip.GetFrameSeconds(7), 0.1f, 1e-6);
    EXPECT_NEAR(Clip.GetTotalSeconds(), 0.301f, 1e-5);

    FVordelDreamSheet Sheet;
    // An entry names a part, a clip and a frame, then left, top, width and height, so Right is 5 +
    // 7 = 12. An exact frame wins over the looser entries; an empty clip name and frame -1 match
    // whatever has no entry of its own.
    Sheet.Rects = {
        {"claw", "", -1, {1, 2, 3, 4}}, {"claw", "swing", 2, {5, 6, 7, 8}}, {"claw", "swing", -1, {1, 2, 3}}};
    FVordelDreamPixelRect R;
    ASSERT_TRUE(Sheet.FindRect("claw", "swing", 2, R));
    EXPECT_EQ(R.Left, 5);
    EXPECT_EQ(R.Right, 12);
    ASSERT_TRUE(Sheet.FindRect("claw", "swing", 3, R));
    EXPECT_EQ(R.Left, 1);
    ASSERT_TRUE(Sheet.FindRect("claw", "idle", 2, R));
    EXPECT_EQ(R.Left, 1);

    // A crab's own sprite: the pinch has three phases of two frames; the alert does not loop.
    AVordelDreamEnemy* Crab = Enemy("crab_second");
    ASSERT_NE(Crab, nullptr);
    // Stops the crab's own behaviour from changing the clip under test. The sprite still runs, as
    // the timed alert clip below relies on it.
    Crab->SetActorTickEnabled(false);
    UVordelDreamSprite* Sprite = Crab->Sprite.Get();
    std::vector<FName> Heard;
    Sprite->OnClipEvent.AddLambda([&](FName, FName Event) { Heard.push_back(Event); });
    Sprite->PlayClip("pinch", true, -1.f);
    // Each phase covers two frames, so phase 1 at 0 is frame 2, where the strike event is
    // announced, and phase 2 at 0.99 is frame 2 * 2 + 1 = 5.
    Sprite->SetPhaseProgress(1, 0.f);
    EXPECT_EQ(Sprite->FrameIndex, 2);
    ASSERT_EQ(Heard.size(), 1u);
    EXPECT_EQ(Heard[0], FName("strike"));
    Sprite->SetPhaseProgress(2, 0.99f);
    EXPECT_EQ(Sprite->FrameIndex, 5);
    Sprite->PlayClip("alert", true, 0.2f);
    // A positive length fits the whole clip into that time by changing the play rate. The wait of
    // 0.35 s outlasts the 0.2 s, so the clip is done and rests on its last frame.
    EXPECT_NEAR(Sprite->PlayRate, Sprite->GetSheet()->FindClip("alert")->GetTotalSeconds() / 0.2f, 1e-4);
    Wait(0.35);
    EXPECT_TRUE(Sprite->bClipDone);
    EXPECT_EQ(Sprite->FrameIndex, 2);
    EXPECT_FALSE(Sprite->SetSheet("no_such_sheet"));
    EXPECT_TRUE(Log.Has("DreamSprite: sheet no_such_sheet"));
    EXPECT_FALSE(Sprite->IsVisible());
}

TEST_F(DreamSceneTest, SpritesStandOnThePixelGridInTheSideView)
{
    AVordelDreamEnemy* Crab = Enemy("crab_attack");
    ASSERT_NE(Crab, nullptr);
    Run.Frames(2);
    // What must sit on the grid is the place the sprite was last drawn at, in steps of 4 units,
    // one level pixel. Taking abs first keeps fmod from returning negative remainders.
    const FVector At = Crab->Sprite->LastDrawLocation;
    EXPECT_NEAR(std::fmod(std::abs(At.X), 4.0), 0.0, 1e-6);
    EXPECT_NEAR(std::fmod(std::abs(At.Z), 4.0), 0.0, 1e-6);
}

TEST(DreamActorsGallery, HoldsOneOfEachKindOnItsOwnGround)
{
    // Uses no fixture, because the fixture opens the Dream scene and this test needs another one.
    // The folder again comes before the run that is built on its path.
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=DreamActors"});
    Run.Frames(3);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Run.World());
    ASSERT_NE(Player, nullptr);
    EXPECT_LE(Player->GetActorLocation().X, AVordelDreamScene::CellToWorld(992, 0, 0).X);
    // In this scene the guard goes by the id crab_parry, while the level's guard is crab_guard.
    auto* Guard = Cast<AVordelDreamCrab>(AVordelDreamEnemy::FindByKind(Run.World(), "crab_parry"));
    ASSERT_NE(Guard, nullptr);
    EXPECT_TRUE(Guard->bGuard);
    for (const char* Id : {"crab_attack", "crab_pogo", "crab_dash"})
    {
        EXPECT_NE(AVordelDreamEnemy::FindByKind(Run.World(), Id), nullptr) << Id;
    }
    int32 Props = 0;
    for (TActorIterator<AActor> It(Run.World()); It; ++It)
    {
        // The || chain binds tighter than ?:, so all six casts form one condition and an actor
        // adds at most 1.
        Props += Cast<AVordelDreamBoulder>(*It) || Cast<AVordelDreamCampfire>(*It) ||
                         Cast<AVordelDreamFallRock>(*It) || Cast<AVordelDreamHealPickup>(*It) ||
                         Cast<AVordelDreamShells>(*It) || Cast<AVordelDreamLeafCrab>(*It)
                     ? 1
                     : 0;
    }
    EXPECT_EQ(Props, 6);
    const AVordelDreamFallRock* Rock = nullptr;
    for (TActorIterator<AVordelDreamFallRock> It(Run.World()); It; ++It)
    {
        Rock = *It;
    }
    ASSERT_NE(Rock, nullptr);
    // The gallery has its own origin at X -3968, so pixel 2656 is at -3968 + 10624 = 6656. The
    // trigger has to follow the scene's origin, not the shipped level's.
    EXPECT_NEAR(Rock->TriggerX, -3968 + 4 * 2656, 0.01);
}
