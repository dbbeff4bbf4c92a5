// The dream's mirror room on the fixed clock: hit series and mends, the side it topples to, the
// time from the topple to the door and from the door to the end, the end without a door, and the
// side-view picture's layers (the camera read inside its frame only, cracks on the struck side).
#include "TestSupport.h"

#include "Game/VordelGameMode.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamActorRegistry.h"
#include "Scenes/Dream/VordelDreamBits.h"
#include "Scenes/Dream/VordelDreamJungle.h"
#include "Scenes/Dream/VordelDreamMirror.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Dream/VordelDreamSigns.h"
#include "Scenes/Void/VordelPropDoor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace
{
class DreamMirrorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Dream"});
        Run.Frames(3);
        ASSERT_NE(Scene(), nullptr);
        ASSERT_NE(Mirror(), nullptr);
        ASSERT_NE(Player(), nullptr);
    }
    AVordelDreamScene* Scene() const
    {
        AVordelGameMode* Mode = Run.World() ? Run.World()->GetAuthGameMode<AVordelGameMode>() : nullptr;
        return Mode ? Cast<AVordelDreamScene>(Mode->ActiveScene.Get()) : nullptr;
    }
    AVordelDreamMirror* Mirror() const
    {
        TActorIterator<AVordelDreamMirror> It(Run.World());
        return It ? *It : nullptr;
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    double Now() const { return Run.World()->GetTimeSeconds(); }
    void Wait(double Seconds)
    {
        const double Until = Now() + Seconds;
        Run.RunUntil([&] { return Now() >= Until - 1e-6; }, 100000);
    }
    // Stands the player Px level pixels to the side of the mirror (negative: to its left).
    void StandBeside(double Px)
    {
        Player()->PlaceAt(Mirror()->GetActorLocation() + FVector(4.0 * Px, 0, 90), Px < 0 ? 1.f : -1.f);
        Run.Frames(2);
    }
    void Hit() { Mirror()->ReceiveSwordHit(Player(), 1.f); }
    void Topple()
    {
        for (int32 I = 0; I < 3; ++I)
        {
            Hit();
            Wait(0.3);
        }
    }
    // Runs until the mirror reaches the phase; the seconds it took.
    double WaitForPhase(EVordelMirrorPhase Phase)
    {
        const double Start = Now();
        Run.RunUntil([&] { return Mirror()->GetPhase() >= Phase; }, 2000);
        return Now() - Start;
    }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};
} // namespace

TEST_F(DreamMirrorTest, TheLevelsMirrorIsTheRoomWithTheSignsAndItsGoldMirror)
{
    EXPECT_TRUE(VordelDreamActorRegistry::Contains("mirror"));
    TActorIterator<AVordelDreamMirrorStub> Stub(Run.World());
    EXPECT_FALSE(Stub) << "the stub is only the fallback of a dream without the room";
    int32 Signs = 0;
    for (TActorIterator<AVordelDreamSigns> It(Run.World()); It; ++It)
    {
        ++Signs;
    }
    EXPECT_EQ(Signs, 1) << "the room brings the signs; the scene then brings none";
    EXPECT_NE(Mirror()->Gold, nullptr);
    EXPECT_TRUE(Mirror()->bWebArt);
    EXPECT_EQ(Mirror()->BarLadders.size(), 2u);
    EXPECT_NE(Mirror()->JungleRoom.Get(), nullptr);
    EXPECT_NE(Mirror()->BitsRoom.Get(), nullptr);
    EXPECT_TRUE(Log.Has("Dream mirror: at"));
    EXPECT_TRUE(Mirror()->IsHookedTo(Player())) << "it chains onto the scene's side-view hook";
}

namespace
{
struct FHitCase
{
    std::vector<double> Gaps; // seconds before each hit after the first
    double After;
    int32 Hits;
    int32 Mends;
    bool bToppled;
};

// ctest names each case with what these print; gtest's own fallback dumps the case's bytes, pointers
// and all, and the names would change from build to build.
void PrintTo(const FHitCase& Case, std::ostream* Out)
{
    *Out << "gaps";
    for (const double Gap : Case.Gaps)
    {
        *Out << ' ' << Gap;
    }
    *Out << ", then " << Case.After << " s: " << Case.Hits << " hits, " << Case.Mends << " mends"
         << (Case.bToppled ? ", toppled" : "");
}

class DreamMirrorHits : public DreamMirrorTest, public ::testing::WithParamInterface<FHitCase>
{
};

struct FSideCase
{
    double StandPx;
    int32 TopDir;
    const char* Line;
    double Roll;
};

void PrintTo(const FSideCase& Case, std::ostream* Out)
{
    *Out << "standing at " << Case.StandPx << " px: falls " << (Case.TopDir > 0 ? "right" : "left")
         << ", roll " << Case.Roll;
}

class DreamMirrorSides : public DreamMirrorTest, public ::testing::WithParamInterface<FSideCase>
{
};
} // namespace

TEST_P(DreamMirrorHits, HitsWithinTheWindowToppleAndAPauseMendsTheGlass)
{
    const FHitCase& Case = GetParam();
    StandBeside(-40);
    Hit();
    for (const double Gap : Case.Gaps)
    {
        Wait(Gap);
        Hit();
    }
    Wait(Case.After);
    const bool bToppled = Mirror()->GetPhase() != EVordelMirrorPhase::Standing;
    EXPECT_EQ(bToppled, Case.bToppled);
    EXPECT_EQ(Mirror()->MendCount, Case.Mends);
    EXPECT_EQ(Log.Count("Dream mirror: the glass mends"), Case.Mends);
    if (!bToppled)
    {
        EXPECT_EQ(Mirror()->HitCount, Case.Hits);
    }
}

std::string HitCaseName(const ::testing::TestParamInfo<FHitCase>& Info)
{
    static const char* const Names[] = {"QuickHitsTopple", "HitsAtTheWindowsEdgeTopple",
                                        "ASlowThirdHitFindsItMended", "TwoHitsAndAPauseMend",
                                        "SlowHitsMendEachTime"};
    return Names[Info.index];
}

INSTANTIATE_TEST_SUITE_P(Series, DreamMirrorHits,
                         ::testing::Values(FHitCase{{0.4, 0.4}, 0.0, 3, 0, true},
                                           FHitCase{{0.85, 0.85}, 0.0, 3, 0, true},
                                           FHitCase{{0.4, 1.2}, 0.0, 1, 1, false},
                                           FHitCase{{0.4}, 1.0, 0, 1, false},
                                           FHitCase{{1.0, 1.0}, 1.0, 0, 3, false}),
                         HitCaseName);

TEST_P(DreamMirrorSides, ItFallsAwayFromTheHitterAndTheViewRollsTheOtherWay)
{
    const FSideCase& Case = GetParam();
    StandBeside(Case.StandPx);
    Topple();
    EXPECT_EQ(Mirror()->TopDir, Case.TopDir);
    EXPECT_EQ(Mirror()->CountThrownShards(), 11) << "5, 8 and then 11 shards";
    EXPECT_TRUE(Log.Has(Case.Line)) << Case.Line;
    // Past the fall and its bounce, before the camera moment unrolls the view.
    WaitForPhase(EVordelMirrorPhase::Holding);
    EXPECT_NEAR(Mirror()->ToppleRoll, Case.Roll, 0.01);
    EXPECT_EQ(Player()->GetHeldBy(), Mirror());
    const int32 Hits = Log.Count("Dream mirror: hit");
    Hit();
    EXPECT_EQ(Log.Count("Dream mirror: hit"), Hits) << "hits after the topple do nothing";
}

INSTANTIATE_TEST_SUITE_P(Sides, DreamMirrorSides,
                         ::testing::Values(FSideCase{-40, 1, "Dream mirror: it topples to the right", -90.0},
                                           FSideCase{40, -1, "Dream mirror: it topples to the left", 90.0}),
                         [](const ::testing::TestParamInfo<FSideCase>& Info) {
                             return std::string(Info.param.TopDir > 0 ? "StruckFromTheLeft"
                                                                      : "StruckFromTheRight");
                         });

TEST_F(DreamMirrorTest, TheCameraMomentTakesAboutFiveSecondsToTheDoorAndTheDreamEndsAfterIt)
{
    StandBeside(-40);
    Topple();
    // Fall 0.62 s, then 0.7 s and 1.1 s of holds, less the hits' own waits.
    EXPECT_NEAR(WaitForPhase(EVordelMirrorPhase::CameraMoment), 2.42 - 0.3, 0.05);
    // Unroll, dolly, hold, crane and travel.
    EXPECT_NEAR(WaitForPhase(EVordelMirrorPhase::AtDoor), 5.2, 0.1);
    EXPECT_TRUE(Mirror()->bBarsRevealed);
    EXPECT_TRUE(Mirror()->bFilmPlaced);
    EXPECT_FLOAT_EQ(Mirror()->Travel, 1.f);
    EXPECT_TRUE(Player()->IsIn3D());
    EXPECT_TRUE(Player()->bManualCutEnabled);
    EXPECT_EQ(Player()->GetHeldBy(), nullptr);
    EXPECT_TRUE(Log.Has("Dream mirror: the camera moment; the bars are two trunks with ladders"));

    AVordelDreamJungle* Jungle = Mirror()->JungleRoom.Get();
    ASSERT_NE(Jungle, nullptr);
    AVordelPropDoor* Door = Jungle->ExitDoor.Get();
    ASSERT_NE(Door, nullptr);
    Wait(2.0);
    EXPECT_EQ(Mirror()->GetPhase(), EVordelMirrorPhase::AtDoor) << "the mirror waits for the door";
    Door->Open(Player());
    Run.Frames(1);
    EXPECT_EQ(Mirror()->GetPhase(), EVordelMirrorPhase::Shattering);
    EXPECT_EQ(Player()->GetHeldBy(), Mirror()) << "held again for the shatter";
    // Shatter and flash: the end comes 1.02 s after the door.
    EXPECT_NEAR(WaitForPhase(EVordelMirrorPhase::Done), 0.8 + 0.22, 0.04);
    EXPECT_EQ(Log.Count("Dream mirror: the dream shatters; the dream ends"), 1);
    EXPECT_TRUE(Scene()->IsLeaving());
    EXPECT_FALSE(Log.Has("Dream mirror: the jungle has no exit door"));
}

TEST_F(DreamMirrorTest, WithoutAnExitDoorTheMirrorLogsAnErrorAndShattersAtOnce)
{
    StandBeside(-40);
    Topple();
    // A jungle whose path could not take the trick has no door: AtDoor must not wait for ever.
    Mirror()->JungleRoom.Reset();
    WaitForPhase(EVordelMirrorPhase::AtDoor);
    Run.Frames(1);
    EXPECT_EQ(Log.Count("Dream mirror: the jungle has no exit door; the dream shatters now"), 1);
    EXPECT_EQ(Mirror()->GetPhase(), EVordelMirrorPhase::Shattering);
    // Each phase ends on the frame its time is reached: up to a frame late twice.
    EXPECT_NEAR(WaitForPhase(EVordelMirrorPhase::Done), 0.8 + 0.22, 0.04);
    EXPECT_TRUE(Scene()->IsLeaving());
}

TEST_F(DreamMirrorTest, WithoutABitsRoomAHitThrowsNoShards)
{
    StandBeside(-40);
    Hit();
    EXPECT_EQ(Mirror()->CountThrownShards(), 5);
    Mirror()->BitsRoom.Reset();
    Hit();
    EXPECT_EQ(Mirror()->CountThrownShards(), 0);
    EXPECT_EQ(Mirror()->HitCount, 2) << "the hit still counts";
}

TEST_F(DreamMirrorTest, EndingPlayGivesTheSceneItsViewHookBack)
{
    ASSERT_TRUE(Mirror()->IsHookedTo(Player()));
    Mirror()->Destroy();
    EXPECT_TRUE(static_cast<bool>(Player()->Reality->ViewOverride));
    EXPECT_FALSE(Mirror() && Mirror()->IsHookedTo(Player()));
}

// A fixture art set: an empty frame and glass, and a camera whose light-on frame is red and whose
// light-off frame is blue, so a read outside the frame shows as the wrong colour.
TEST(DreamMirrorPicture, TheCameraIsReadOnlyInsideItsFrameAndCracksLieOnTheStruckSide)
{
    FVordelMirrorArt Art;
    Art.Mirror.assign(192u * 336u, FColor(0, 0, 0, 0));
    Art.Glass.assign(64u * 100u, FColor(0, 0, 0, 0));
    Art.Cam.assign(48u * 32u, FColor(0, 0, 255, 255));
    for (int32 Y = 0; Y < 32; ++Y)
    {
        for (int32 X = 0; X < 24; ++X)
        {
            Art.Cam[static_cast<size_t>(Y) * 48 + X] = FColor(255, 0, 0, 255);
        }
    }
    // One crack pixel of the first stage, near the glass's left edge, at row 60.
    Art.Mirror[static_cast<size_t>(224 + 60) * 192 + 16] = FColor(255, 255, 255, 255);
    const FColor Red(255, 0, 0, 255);
    const FColor Clear(0, 0, 0, 0);
    std::vector<FColor> Out;
    for (const int32 Column : {5, 24, 43})
    {
        VordelDreamMirror::ComposePicture(Art, 0, Column, 0, 0, -1, Out);
        for (int32 I = 0; I < 112; ++I)
        {
            for (int32 J = 0; J < 64; ++J)
            {
                const bool bCam = VordelDreamMirror::IsInGlass(I, J) && I >= 77 && I <= 108 &&
                                  J - Column >= 0 && J - Column < 24;
                ASSERT_EQ(Out[static_cast<size_t>(I) * 64 + J], bCam ? Red : Clear)
                    << "row " << I << " column " << J << " camera at " << Column;
            }
        }
    }
    struct FCrack
    {
        int32 Side;
        int32 Column;
    };
    for (const FCrack Crack : {FCrack{-1, 16}, FCrack{1, 47}})
    {
        VordelDreamMirror::ComposePicture(Art, 0, 100, 0, 1, Crack.Side, Out);
        EXPECT_EQ(Out[60u * 64 + static_cast<size_t>(Crack.Column)].R, 255) << "side " << Crack.Side;
        EXPECT_EQ(Out[60u * 64 + static_cast<size_t>(63 - Crack.Column)].A, 0) << "side " << Crack.Side;
    }
}
