// The flat dream's loops and bits: the "over" rule the loops and the mirror compose with, the
// waterfall and pollen sizes a level may ask for, and the bits room's pool of 64 cards.
#include "TestSupport.h"

#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamBits.h"
#include "Scenes/Dream/VordelDreamLoops.h"
#include "Scenes/Dream/VordelDreamPixels.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Colours are compared as this text, so a mismatch prints the four channels of both.
std::string Show(const FColor& C)
{
    return Str::Printf("(%d, %d, %d, %d)", C.R, C.G, C.B, C.A);
}

// One flat colour at full alpha, so a pixel copied from it can be told from a clear one by its
// alpha. Width is widened to size_t before the product, which keeps the multiplication out of
// int32.
FVordelDreamPixels Opaque(int32 Width, int32 Height)
{
    FVordelDreamPixels Picture;
    Picture.Width = Width;
    Picture.Height = Height;
    Picture.Pixels.assign(static_cast<size_t>(Width) * Height, FColor(200, 180, 90, 255));
    return Picture;
}

FJsonValue ParseLevel(const std::string& Text)
{
    FJsonValue Level;
    std::string Error;
    EXPECT_TRUE(FJson::Parse(Text, Level, Error)) << Error;
    return Level;
}

// Starts the graybox map without the "?Scene=Dream" that the whole-dream tests add, and leaves
// each test to spawn the room it is about.
class DreamRoomsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox"});
        Run.Frames(2);
    }
    template <class T> T* SpawnRoom()
    {
        return Run.World()->SpawnActor<T>(FVector::ZeroVector, FRotator::ZeroRotator);
    }

    // The order of these two members matters. Saved is built first, so its path exists when Run
    // takes it, and destroyed last, so the folder outlives the run.
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
};
} // namespace

TEST(DreamPixels, OverKeepsStraightAlphaAndAClearSourceChangesNothing)
{
    struct FCase
    {
        FColor Destination;
        FColor Source;
        FColor Expected;
    };
    // The fourth case by numbers: the new alpha is 0.502 + 0.502 * 0.498 = 0.752, or 192. Green
    // has 0.502 / 0.752 of the colour, which is 170, and red the rest, 85. Without the division by
    // the new alpha both would come out darker.
    const FCase Cases[] = {
        // alpha 0 leaves even a coloured source out
        {FColor(10, 20, 30, 40), FColor(255, 255, 255, 0), FColor(10, 20, 30, 40)},
        // over clear pixels the colour stays the source's: straight alpha is never darkened
        {FColor(0, 0, 0, 0), FColor(255, 0, 0, 128), FColor(255, 0, 0, 128)},
        {FColor(0, 0, 255, 255), FColor(255, 0, 0, 128), FColor(128, 0, 127, 255)},
        {FColor(255, 0, 0, 128), FColor(0, 255, 0, 128), FColor(85, 170, 0, 192)},
        {FColor(1, 2, 3, 200), FColor(9, 8, 7, 255), FColor(9, 8, 7, 255)},
    };
    for (const FCase& Case : Cases)
    {
        FColor Pixel = Case.Destination;
        VordelDreamPixels::BlendOver(Pixel, Case.Source);
        EXPECT_EQ(Show(Pixel), Show(Case.Expected))
            << Show(Case.Source) << " over " << Show(Case.Destination);
    }
}

TEST(DreamPixels, BlitOverSkipsWhatFallsOutsideEitherPicture)
{
    FVordelDreamPixels Source = Opaque(2, 2);
    Source.Pixels[3] = FColor(9, 9, 9, 0);
    std::vector<FColor> Frame(9, FColor(0, 0, 0, 0));
    // Reaches one pixel before the frame's corner and one past the source's right edge.
    VordelDreamPixels::BlitOver(Frame, 3, 3, Source, 0, 0, 3, 2, -1, 1);
    std::vector<int32> Covered;
    for (int32 I = 0; I < 9; ++I)
    {
        Covered.push_back(Frame[I].A == 255 ? 1 : 0);
    }
    // Source pixel (x, y) lands on frame pixel (x - 1, y + 1). Column 0 falls off the left and
    // column 2 is not in the source, which leaves column 1. Its upper pixel covers index 3; its
    // lower one is the clear pixel, so index 6 stays clear.
    EXPECT_EQ(Covered, (std::vector<int32>{0, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(DreamRoomsTest, AWaterfallTallerThanTheMapOrRunningUpIsLeftOutWithAWarning)
{
    struct FCase
    {
        const char* Fall;
        bool bMade;
        // A frame is y1 - y0 + 4 pixels high: 464 gives 468, and a fall of no length still gives
        // 4. The fall from 9.6 up to 6.5 is refused although those 4 pixels would leave it a
        // height above zero, so the direction counts and not just the sum.
        int32 FrameHeight;
    };
    // The map is 40 cells of 16 pixels: 640 pixels high.
    const FCase Cases[] = {
        {R"("y0": 0, "y1": 464)", true, 468},  {R"("y0": 100, "y1": 116)", true, 20},
        {R"("y0": 50, "y1": 50)", true, 4},    {R"("y0": 0, "y1": 640)", true, 644},
        {R"("y0": 10, "y1": 6)", false, 0},    {R"("y0": 0, "y1": 641)", false, 0},
        {R"("y0": 0, "y1": 1e12)", false, 0},  {R"("y0": 0, "y1": -1e12)", false, 0},
        {R"("y0": 9.6, "y1": 6.5)", false, 0},
    };
    // One room serves all the cases and keeps the frames of earlier falls, so each case compares
    // with the count before it.
    AVordelDreamLoops* Loops = SpawnRoom<AVordelDreamLoops>();
    const FVordelDreamPixels Atlas = Opaque(256, 192);
    for (const FCase& Case : Cases)
    {
        FLogRecorder Log;
        const size_t FramesBefore = Loops->Frames.size();
        // The type is written with a capital here and in lower case in the shipped level; both are
        // taken.
        const FJsonValue Level = ParseLevel(
            Str::Printf(R"({"skin": "pack", "objects": [{"type": "Waterfall", "x": 470, %s}]})", Case.Fall));
        EXPECT_EQ(Loops->AddWaterfalls(Level, Atlas, 40), Case.bMade ? 1 : 0) << Case.Fall;
        EXPECT_EQ(Log.Warnings.size(), Case.bMade ? 0u : 1u) << Case.Fall;
        // A fall that is made adds four frames, and a refused one adds none. The ASSERT guards the
        // calls to back() below.
        ASSERT_EQ(Loops->Frames.size(), FramesBefore + (Case.bMade ? 4 : 0)) << Case.Fall;
        if (Case.bMade)
        {
            EXPECT_EQ(Loops->Frames.back()->GetSizeX(), 40) << Case.Fall;
            EXPECT_EQ(Loops->Frames.back()->GetSizeY(), Case.FrameHeight) << Case.Fall;
            EXPECT_EQ(Loops->GetLoops().back().Name, FName("waterfall"));
        }
    }
}

TEST_F(DreamRoomsTest, PollenMotesStartOneBeforeTheClimbsCameraButNeverLeftOfIndexMinusOne)
{
    struct FCase
    {
        const char* Sections;
        // Motes stand 150 pixels apart, and the first is one before the camera's left edge: 2240 /
        // 150 is 14.9, so 14 - 1 = 13. Without "camPx" the section's own start is used: 143 * 16 =
        // 2288, which gives 15 - 1 = 14. Where two sections are named "walljump" the later one
        // counts.
        int32 FirstIndex;
        // The last index minus the first, plus one: 29 - 13 + 1 = 17. A start beyond the end of
        // the row, or no "walljump" section, gives no motes.
        int32 Count;
    };
    // A map 262 cells wide ends the row at 1 + ceil(16 * 262 / 150) = 29.
    const FCase Cases[] = {
        {R"([{"id": "walljump", "x0": 143, "camPx": {"x0": 2240}}])", 13, 17},
        {R"([{"id": "walljump", "x0": 143}])", 14, 16},
        {R"([{"id": "WallJump", "x0": 143, "camPx": {"x0": -1e9}}])", -1, 31},
        {R"([{"id": "walljump", "x0": 143, "camPx": {"x0": 1e15}}])", 0, 0},
        {R"([{"id": "walljump", "x0": 2, "camPx": {"x0": 0}}, {"id": "walljump", "x0": 143}])", 14, 16},
        {R"([{"id": "beach", "x0": 38, "camPx": {"x0": 560}}])", 0, 0},
    };
    const FVordelDreamPixels Fx = Opaque(384, 768);
    for (const FCase& Case : Cases)
    {
        // A fresh room for each case, destroyed at the end of the loop, so no motes carry over
        // into the next count.
        AVordelDreamLoops* Loops = SpawnRoom<AVordelDreamLoops>();
        const FJsonValue Level = ParseLevel(Str::Printf(R"({"sections": %s})", Case.Sections));
        EXPECT_EQ(Loops->AddPollen(Level, Fx, 262), Case.Count) << Case.Sections;
        EXPECT_EQ(Loops->GetPollenCount(), Case.Count) << Case.Sections;
        // With no motes the list of loops is empty, and front() and back() may not be called on
        // it.
        if (Case.Count > 0)
        {
            EXPECT_EQ(Loops->GetLoops().front().MoteIndex, Case.FirstIndex) << Case.Sections;
            EXPECT_EQ(Loops->GetLoops().back().MoteIndex, 29) << Case.Sections;
            // The start comes from the section's "x0", not from its camera, so it is 2288 in each
            // case that has motes.
            EXPECT_FLOAT_EQ(Loops->GetPollenStartPx(), 16.f * 143.f) << Case.Sections;
        }
        Loops->Destroy();
    }
}

TEST_F(DreamRoomsTest, TheBitsPoolHolds64AndReusesTheCardOfOneThatExpired)
{
    AVordelDreamBits* Bits = SpawnRoom<AVordelDreamBits>();
    // Goes in first so that it takes the front slot, and lives only 0.1 seconds. The 63 leaves
    // after it live 30 seconds and outlast the test.
    Bits->Spawn("shard", FVector2D(100, 100), FVector2D::ZeroVector, 0.1f, 0.f, 0.f, 12.f, 0.f, 0.f);
    for (int32 I = 1; I < AVordelDreamBits::MaxBits; ++I)
    {
        Bits->Spawn("leaf_a", FVector2D(100, 100), FVector2D(10, -20), 30.f, 40.f, 2.f, 8.f, 0.f, 1.f);
    }
    ASSERT_NE(Bits->Sheet, nullptr) << "the committed cave_fx.png";
    EXPECT_EQ(Bits->CountActive(), 64);
    // Kept to show at the end that the slot's card was used again and not replaced.
    const UStaticMeshComponent* FirstCard = Bits->GetBits().front().Card.Get();

    Bits->Spawn("mote", FVector2D(0, 0), FVector2D::ZeroVector, 1.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    Bits->BurstShards(5, FVector2D(50, 50), 1);
    EXPECT_EQ(Bits->GetSpawnCount(), 64) << "a full pool drops new bits";

    // Twelve ticks of 1/60 second make 0.2 seconds, past the shard's life and far short of the
    // leaves'.
    Run.Frames(12);
    EXPECT_EQ(Bits->CountActive(), 63) << "the short-lived shard expired";
    // Asked while one slot is free, so it is the unknown kind that is turned down and not a full
    // pool.
    Bits->Spawn("no_such_kind", FVector2D(0, 0), FVector2D::ZeroVector, 1.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    EXPECT_EQ(Bits->GetSpawnCount(), 64) << "a kind the sheet does not hold launches nothing";
    Bits->BurstLeaves(1, FVector2D(50, 50), -1);
    EXPECT_EQ(Bits->GetSpawnCount(), 65);
    // The new leaf went into the freed slot: the list has not grown, and its front is active
    // again.
    EXPECT_EQ(Bits->GetBits().size(), 64u);
    EXPECT_TRUE(Bits->GetBits().front().bActive);
    EXPECT_EQ(Bits->GetBits().front().Card.Get(), FirstCard);
}

TEST(DreamLoops, TheDreamGetsOneRoomOfEachAndItsPollenShowsFromTheClimb)
{
    FTempFolder Saved;
    // Made before the run, so that warnings from building the dream are recorded too.
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Dream"});
    Run.Frames(3);
    int32 LoopRooms = 0;
    int32 BitRooms = 0;
    for (TActorIterator<AVordelDreamLoops> It(Run.World()); It; ++It)
    {
        ++LoopRooms;
    }
    for (TActorIterator<AVordelDreamBits> It(Run.World()); It; ++It)
    {
        ++BitRooms;
    }
    EXPECT_EQ(LoopRooms, 1);
    EXPECT_EQ(BitRooms, 1);
    TActorIterator<AVordelDreamLoops> Loops(Run.World());
    TActorIterator<AVordelDreamScene> Scene(Run.World());
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Run.World());
    ASSERT_TRUE(Loops && Scene && Player);
    ASSERT_TRUE(Loops->IsBuilt());
    // The level has no lanterns but wears the tile pack, so its three falls and the pollen move, and
    // no picture it does not use is asked for.
    EXPECT_EQ(Loops->GetFrameOf("lantern"), -1);
    EXPECT_GE(Loops->GetFrameOf("waterfall"), 0);
    EXPECT_EQ(std::count_if(Loops->GetLoops().begin(), Loops->GetLoops().end(),
                            [](const FVordelDreamLoop& Loop) { return Loop.Name == FName("waterfall"); }),
              3);
    // The same count as for a map of 262 columns whose climb camera starts at pixel 2240.
    EXPECT_EQ(Loops->GetPollenCount(), 17);
    for (const std::string& Warning : Log.Warnings)
    {
        EXPECT_EQ(Warning.find("Dream loops"), std::string::npos) << Warning;
    }
    EXPECT_FALSE(Loops->IsPollenVisible()) << "the camp lies before the climb";

    // Pixel 2336 is column 146, which the shipped level has to keep inside its "walljump" section.
    // The frames after the move give the room time to notice the player.
    Player->PlaceAt(Scene->PixelToFeet(FVector2D(2336, 576)), 1.f);
    Run.Frames(2);
    EXPECT_TRUE(Loops->IsPollenVisible());
    const FVector2D First = Loops->GetFirstMotePx();
    // Motes are drawn on whole level pixels, so rounding must not change the position.
    EXPECT_NEAR(First.X, std::round(First.X), 0.001);
    EXPECT_NEAR(First.Y, std::round(First.Y), 0.001);
}

TEST(DreamLoops, ACountedStubHitThrowsFiveShardsAwayFromTheHitter)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Dream"});
    Run.Frames(3);
    // The level's mirror is the mirror room; the stub stands in for it only where the room cannot be
    // spawned, so it is put up here as the scene would.
    TActorIterator<AVordelDreamScene> Scene(Run.World());
    ASSERT_TRUE(Scene);
    auto* Stub = Run.World()->SpawnActor<AVordelDreamMirrorStub>(
        AVordelDreamScene::CellToWorld(3920, 336, 0) + FVector(0, 0, 128), FRotator::ZeroRotator);
    ASSERT_NE(Stub, nullptr);
    // The stub is spawned by hand, so the scene it belongs to has to be set before the first hit.
    Stub->Scene = *Scene;
    TActorIterator<AVordelDreamBits> Bits(Run.World());
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Run.World());
    ASSERT_TRUE(Stub && Bits && Player);
    Player->SetActorLocation(Stub->GetActorLocation() - FVector(200, 0, 0));
    Stub->ReceiveSwordHit(Player, 1.f);
    // No frame runs between the two hits, so no time passes. If both counted there would be ten
    // shards.
    Stub->ReceiveSwordHit(Player, 1.f);
    ASSERT_EQ(Bits->GetSpawnCount(), 5) << "the second hit came too soon to count";
    // Each shard flies between 30 px/s back toward the hitter and 130 px/s away: on the whole, away.
    double Sum = 0.0;
    // Nothing else has been launched, so these are just the five shards. Pixel y grows downward,
    // which makes an upward speed negative.
    for (const FVordelDreamBit& Shard : Bits->GetBits())
    {
        EXPECT_GE(Shard.Velocity.X, -30.0);
        EXPECT_LE(Shard.Velocity.Y, -20.0) << "shards jump up";
        Sum += Shard.Velocity.X;
    }
    EXPECT_GT(Sum, 0.0) << "the hitter stands on the left";
}

TEST_F(DreamRoomsTest, ALanternHangsItsCardFromTheLevelPixelAboveIt)
{
    AVordelDreamLoops* Loops = SpawnRoom<AVordelDreamLoops>();
    const FJsonValue Level = ParseLevel(R"({"lanterns": [{"x": 100, "y": 200}, 7]})");
    ASSERT_EQ(Loops->AddLanterns(Level, Opaque(384, 320)), 1)
        << "an element that is not an object is skipped";
    ASSERT_EQ(Loops->Frames.size(), 6u);
    const UStaticMeshComponent* Card = Loops->GetLoops().front().Card.Get();
    ASSERT_NE(Card, nullptr);
    // The card covers level pixels (68, 137) to (132, 201), 79 cm behind the level plane.
    const FVector Origin = AVordelDreamScene::GetOrigin();
    const FVector At = Card->GetComponentLocation();
    EXPECT_NEAR(At.X, Origin.X + 4.0 * 100, 1e-6);
    // The card's middle is at pixel 169, halfway between 137 and 201, and each pixel is 4 cm. Z
    // falls as pixel y grows.
    EXPECT_NEAR(At.Z, Origin.Z - 4.0 * 169, 1e-6);
    EXPECT_NEAR(At.Y, -79.0, 1e-6);
    // 64 pixels of 4 cm are 256 cm, which is 2.56 times a mesh 100 cm wide.
    EXPECT_NEAR(Card->GetComponentScale().X, 2.56, 1e-6);
}

TEST(DreamBits, AFlyingBitStepsItsFramesOnceOverItsLifeAndFadesInItsLastTwoThirds)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Dream"});
    Run.Frames(3);
    TActorIterator<AVordelDreamBits> Bits(Run.World());
    ASSERT_TRUE(Bits);
    ASSERT_GT(AVordelPlayerCharacter::GetFlatViewAlpha(Run.World()), 0.5f) << "the dream starts flat";
    // A leaf of four frames and no frame rate plays them once over its one second.
    Bits->Spawn("leaf_a", FVector2D(300, 300), FVector2D(0, 0), 1.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    // A reference into the list of bits. It holds because nothing more is launched before the test
    // ends; a growing list could move its elements.
    const FVordelDreamBit& Leaf = Bits->GetBits().back();
    // Ticks of 1/60 s: at 0.1, 0.3, 0.6 and 0.9 s.
    struct FCase
    {
        int32 Frames;
        int32 Frame;
        float Fade;
    };
    // Frames are ticks added to those before: 6, 18, 36 and 54 in all. With four frames over one
    // second, 0.6 seconds is frame 2. The fade is the time left divided by two thirds, held to 1:
    // 0.4 gives 0.6 and 0.1 gives 0.15.
    const FCase Cases[] = {{6, 0, 1.f}, {12, 1, 1.f}, {18, 2, 0.6f}, {18, 3, 0.15f}};
    int32 Ticks = 0;
    for (const FCase& Case : Cases)
    {
        Run.Frames(Case.Frames);
        Ticks += Case.Frames;
        ASSERT_TRUE(Leaf.bActive) << Ticks;
        EXPECT_TRUE(Leaf.Card->IsVisible()) << Ticks;
        EXPECT_EQ(Leaf.CurrentFrame, Case.Frame) << Ticks;
        EXPECT_NEAR(Leaf.Material->GetVectorParameterValue("Frame").R, 0.25f * Case.Frame, 1e-6) << Ticks;
        EXPECT_NEAR(Leaf.Material->GetScalarParameterValue("Fade"), Case.Fade, 0.01f) << Ticks;
    }
    // Brings the total to 61 ticks, one more than a second, so rounding in the summed time cannot
    // keep the leaf alive.
    Run.Frames(7);
    EXPECT_FALSE(Leaf.bActive);
    EXPECT_FALSE(Leaf.Card->IsVisible());
}
