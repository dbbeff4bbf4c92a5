// The assemble transition: its phase lengths, when it takes the game's own view, reduced effects, a
// second start, the give-up without a picture, how a take is shrunk, and when the shards land.
#include "TestSupport.h"

#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Reality/VordelAssemble.h"

#include <gtest/gtest.h>

namespace
{
// Steps the assemble transition by hand through fog, closed cover, shards and release, mostly on a
// bare object with no world behind it. Start sets the phase lengths and the two callbacks,
// TickAssemble moves the phases on, and the tests play the part of the frame grabber by passing a
// made-up picture to OnFrameGrabbed with the current take's serial. Only the reduced effects test
// uses a headless run, and the last test checks the overlay's landing schedule without any
// transition.
void Ticks(UVordelAssemble& Assemble, int32 Count, float Step = 1.f / 60)
{
    for (int32 I = 0; I < Count; ++I)
    {
        Assemble.TickAssemble(Step);
    }
}

// Each pixel holds its own column in red and row in green, so a shrunk picture shows which source
// pixels were kept. The bytes wrap at 256, column 300 reading 44, so only low coordinates are
// unambiguous.
FCapturedFrame Frame(int32 Width, int32 Height)
{
    FCapturedFrame Grab{Width, Height, std::vector<FColor>(static_cast<size_t>(Width * Height))};
    for (int32 I = 0; I < Width * Height; ++I)
    {
        Grab.Pixels[static_cast<size_t>(I)] =
            FColor(static_cast<uint8>(I % Width), static_cast<uint8>(I / Width), 0);
    }
    return Grab;
}

class AssembleTest : public ::testing::Test
{
protected:
    // Runs the fog to its end and answers the frames spent closed before the first take is asked for.
    int32 FramesUntilTake()
    {
        while (Assemble->Phase == EVordelAssemblePhase::FogIn)
        {
            Ticks(*Assemble, 1);
        }
        int32 Frames = 0;
        // The limit makes a take that is never asked for come back as 100 instead of looping
        // forever.
        while (!Assemble->bCapturing && Frames < 100)
        {
            Ticks(*Assemble, 1);
            ++Frames;
        }
        return Frames;
    }

    FLogRecorder Log;
    UVordelAssemble* Assemble = NewObject<UVordelAssemble>();
};
} // namespace

TEST_F(AssembleTest, PhaseLengthsFollowTheSecondsGiven)
{
    struct FCase
    {
        float Seconds;
        float Fog;
        float Shards;
        float Release;
    };
    // At 2 seconds the phases get 27, 61 and 12 percent: 0.54 + 1.22 + 0.24. The short case does
    // not follow these shares: its lengths add up to 0.662, more than the 0.5 asked for.
    for (const FCase& Case : {FCase{0.5f, 0.162f, 0.3f, 0.2f}, FCase{2.f, 0.54f, 1.22f, 0.24f},
                              FCase{3.4f, 0.918f, 2.074f, 0.408f}})
    {
        Assemble->Start(nullptr, "", Case.Seconds, {}, {});
        EXPECT_NEAR(Assemble->FogSeconds, Case.Fog, 1e-4) << Case.Seconds;
        EXPECT_NEAR(Assemble->ShardSeconds, Case.Shards, 1e-4) << Case.Seconds;
        EXPECT_NEAR(Assemble->ReleaseSeconds, Case.Release, 1e-4) << Case.Seconds;
    }
    // The 3 counts the starts made by the loop on this one object, and the lengths are rounded to
    // two places, 0.918 to 0.92.
    EXPECT_TRUE(Log.Has("Assemble 3: the game's own view, 3.40s (fog 0.92, shards 2.07, release 0.41)"));
}

TEST_F(AssembleTest, TheCoverClosesBeforeTheChangeRunsAndTheFirstTakeWaitsThreeFrames)
{
    bool bClosed = false;
    Assemble->Start(nullptr, "", 2.f, [&] { bClosed = true; }, {});
    Ticks(*Assemble, 16, 1.f / 60);
    // Sixteen frames make 0.2667 seconds; with this step it is 0.27, half of the 0.54 second fog.
    Assemble->TickAssemble(0.0033f);
    EXPECT_NEAR(Assemble->GetProgress(), 0.5f, 0.01f);
    EXPECT_FALSE(bClosed);
    EXPECT_EQ(FramesUntilTake(), 3);
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(Assemble->Phase, EVordelAssemblePhase::Closed);
    Assemble->OnFrameGrabbed(Assemble->GetTakeSerial(), true, Frame(1280, 720));
    EXPECT_EQ(Assemble->CaptureWidth, 1280) << "a 720-row take is kept whole";
    Ticks(*Assemble, 1);
    EXPECT_EQ(Assemble->Phase, EVordelAssemblePhase::Shards);
    EXPECT_EQ(Assemble->Takes, 1);
}

TEST_F(AssembleTest, ATallTakeIsShrunkAndAStoppedTakeIgnoresItsAnswer)
{
    Assemble->Start(nullptr, "", 2.f, {}, {});
    FramesUntilTake();
    // Kept aside because the same number is used twice: first as the open take's answer, then
    // again when that take is over.
    const int32 Stale = Assemble->GetTakeSerial();
    Assemble->OnFrameGrabbed(Stale, true, Frame(1920, 1080));
    EXPECT_EQ(Assemble->CaptureWidth, 960);
    EXPECT_EQ(Assemble->CaptureHeight, 540);
    // In a picture 960 wide, index 961 is column 1 of row 1, which comes from column 2 of row 2 in
    // the source.
    EXPECT_EQ(Assemble->CapturePixels[961], FColor(2, 2, 0)) << "every second pixel of every second row";
    Assemble->OnFrameGrabbed(Stale, true, Frame(64, 64));
    EXPECT_EQ(Assemble->CaptureWidth, 960) << "an answer to a finished take changes nothing";
    EXPECT_EQ(Assemble->Takes, 1);
}

TEST_F(AssembleTest, WithoutATakeTheFogOpensAfterNineTenthsOfASecond)
{
    bool bDone = false;
    Assemble->Start(nullptr, "", 2.f, {}, [&] { bDone = true; });
    FramesUntilTake();
    // The take is left unanswered. The wait counts from the closing, so the three frames before
    // the take belong to it: 3 + 50 frames are 0.883 seconds, and two more make 0.917, past the
    // limit.
    Ticks(*Assemble, 50);
    EXPECT_EQ(Assemble->Phase, EVordelAssemblePhase::Closed);
    Ticks(*Assemble, 2);
    EXPECT_EQ(Assemble->Phase, EVordelAssemblePhase::Release);
    EXPECT_TRUE(Log.Has("Assemble: the game's own view could not be taken; the fog opens without shards"));
    EXPECT_TRUE(Assemble->bLocked) << "the release plays the lock's dream shift";
    // The release lasts 0.24 seconds here, a little over 14 frames, so 20 are enough to finish it.
    Ticks(*Assemble, 20);
    EXPECT_TRUE(bDone);
    EXPECT_EQ(Assemble->Phase, EVordelAssemblePhase::Idle);
}

TEST_F(AssembleTest, ASecondStartCompletesTheFirstInOrder)
{
    std::vector<std::string> Calls;
    Assemble->Start(
        nullptr, "", 2.f, [&] { Calls.push_back("closed 1"); }, [&] { Calls.push_back("done 1"); });
    // Five frames are 0.083 seconds, well inside the fog, so neither callback of the first start
    // has run yet.
    Ticks(*Assemble, 5);
    Assemble->Start(nullptr, "", 2.f, [&] { Calls.push_back("closed 2"); }, {});
    // The second start runs both of the first one's callbacks before its own fog begins, so the
    // change waiting behind the first cover is not lost.
    EXPECT_EQ(Calls, (std::vector<std::string>{"closed 1", "done 1"}));
    EXPECT_EQ(Assemble->Phase, EVordelAssemblePhase::FogIn);
    EXPECT_EQ(Assemble->StartCount, 2);
}

TEST_F(AssembleTest, AMissingPictureFallsBackToTheOwnView)
{
    Assemble->Start(nullptr, "Assemble/no_such_picture", 2.f, {}, {});
    EXPECT_TRUE(Assemble->bOwnView);
    EXPECT_TRUE(
        Log.Has("Assemble: picture 'Assemble/no_such_picture' is missing under Content/UI; the game's own "
                "view is shown instead"));
}

TEST(AssembleRunTest, ReducedEffectsShortenTheShardsAndSkipTheirCues)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title"});
    Run.Frames(2);
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    // Set before the start, since the shard length is fixed by the time StartFromCallback returns:
    // 0.45 seconds instead of the 2.074 that 3.4 seconds would normally give.
    Flow->SetReducedEffects(true);
    UVordelAssemble* Assemble = UVordelAssemble::Get(Run.World());
    ASSERT_NE(Assemble, nullptr);
    UVordelAssemble::StartFromCallback(Run.World(), nullptr, 3.4f, {}, {});
    EXPECT_TRUE(Assemble->HasOverlay());
    EXPECT_TRUE(Assemble->bReducedEffects);
    EXPECT_FLOAT_EQ(Assemble->ShardSeconds, 0.45f);
    Assemble->Phase = EVordelAssemblePhase::Shards;
    // 0.44 of 0.45 seconds is 0.978 of the phase, later than the 0.97 at which the last shard
    // lands. The zero step checks that moment without moving time.
    Assemble->PhaseTime = 0.44f;
    Assemble->TickAssemble(0.f);
    EXPECT_FALSE(Assemble->bLocked) << "no lock moment under reduced effects";
}

TEST(AssembleOverlayTest, ShardsLandOnTheirScheduleAndTheLastAtTheLock)
{
    const SVordelAssembleOverlay Overlay(nullptr);
    ASSERT_EQ(Overlay.GetShards().Pieces.size(), 44u);
    struct FCase
    {
        int32 LastShards;
        std::vector<float> Tail;
        float Earliest;
    };
    // Without last shards, all 44 land evenly from 0.36 to 0.66, about 0.007 apart. Four last
    // shards are spread over 0.70 to 0.97 in steps of 0.0675, the first at 0.7675. Asking for 60,
    // more than there are pieces, still keeps the first landing at 0.36 and the last at 0.97.
    for (const FCase& Case : {FCase{4, {0.66f, 0.7675f, 0.835f, 0.9025f, 0.97f}, 0.36f},
                              FCase{0, {0.6530f, 0.66f}, 0.36f}, FCase{60, {0.9638f, 0.97f}, 0.36f}})
    {
        Overlay.PrepareArrivals(Case.LastShards);
        // A copy is sorted, so the overlay's own list stays in piece order.
        std::vector<float> Sorted = Overlay.GetArrivals();
        std::sort(Sorted.begin(), Sorted.end());
        EXPECT_NEAR(Sorted.front(), Case.Earliest, 1e-4) << Case.LastShards;
        for (size_t I = 0; I < Case.Tail.size(); ++I)
        {
            EXPECT_NEAR(Sorted[Sorted.size() - Case.Tail.size() + I], Case.Tail[I], 1e-3) << Case.LastShards;
        }
    }
    // The loop left the schedule for 60 in place, so the one for 4 is prepared again before poses
    // are read.
    Overlay.PrepareArrivals(4);
    const float Arrival = Overlay.GetArrivals()[0];
    // A flight takes 0.36 of the phase: 0.37 before landing the piece is still hidden, at 0.18 it
    // is halfway and opaque, and on landing it sits exactly in its place.
    EXPECT_EQ(Overlay.GetShardPose(0, Arrival - 0.37f, 0.36f, 16.f / 9).Alpha, 0.f) << "not yet flying";
    EXPECT_GT(Overlay.GetShardPose(0, Arrival - 0.18f, 0.36f, 16.f / 9).Alpha, 0.99f);
    EXPECT_TRUE(Overlay.GetShardPose(0, Arrival, 0.36f, 16.f / 9).IsIdentity());
}
