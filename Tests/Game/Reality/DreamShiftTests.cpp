// The dream shift: its cover and length by strength and time, the hold across a scene change, the
// fallback cue, and the seed that wraps instead of overflowing.
#include "TestSupport.h"

#include "Audio/VordelAudio.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Reality/VordelDreamShift.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Advances a shift with no game instance behind it, so no flow transition ever shows.
void Advance(UVordelDreamShift& Shift, float Seconds)
{
    // The last step is cut to what remains, so 0.025 runs as 0.01, 0.01 and 0.005. The small
    // margin keeps float rounding from adding one more tiny step.
    for (float T = 0.f; T < Seconds - 1e-5f; T += 0.01f)
    {
        Shift.TickDreamShift(std::min(0.01f, Seconds - T));
    }
}

class DreamShiftRunTest : public ::testing::Test
{
protected:
    // Asks the game instance on each call, so Run.Start has to come first.
    UVordelDreamShift* Shift() const { return Run.GameInstance()->GetSubsystem<UVordelDreamShift>(); }
    UVordelFlowSubsystem* Flow() const
    {
        return UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    }
    UVordelAudio* Audio() const { return Run.GameInstance()->GetSubsystem<UVordelAudio>(); }
    int32 Plays(FName Cue) const
    {
        // Find gives null for a cue without an entry, which counts as zero plays.
        const int32* Count = Audio()->PlayCounts.Find(Cue);
        return Count ? *Count : 0;
    }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};
} // namespace

TEST(DreamShiftTest, CoverAndDurationFollowStrengthAndTime)
{
    struct FCase
    {
        float Strength;
        float At;
        float Cover;
        float Duration;
    };
    // The lengths fit 0.8 * (0.6 + 0.4 * strength), with strength counting up to 1: 0.5 gives
    // 0.64, and 0.01, raised to 0.05, gives 0.496. Full cover lasts for the first 0.3 of the
    // length, so at 0.64 seconds it still holds at 0.19, and at 0.8 the fade from 0.24 is half
    // done at 0.52.
    const FCase Cases[] = {
        {1.f, 0.f, 0.f, 0.8f},      {1.f, 0.025f, 0.5f, 0.8f}, {1.f, 0.1f, 1.f, 0.8f},
        {1.f, 0.52f, 0.5f, 0.8f},   {1.f, 0.81f, 0.f, 0.8f},   {0.5f, 0.19f, 1.f, 0.64f},
        {0.01f, 0.1f, 1.f, 0.496f}, {3.f, 0.1f, 1.f, 0.8f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Strength << " at " << Case.At);
        // A new object for each case, so no elapsed time or count carries over.
        UVordelDreamShift* Shift = NewObject<UVordelDreamShift>();
        Shift->EnsureOverlay(nullptr, Case.Strength);
        EXPECT_FLOAT_EQ(Shift->GetStrength(), std::clamp(Case.Strength, 0.05f, 1.5f));
        EXPECT_NEAR(Shift->GetDuration(), Case.Duration, 1e-5);
        Advance(*Shift, Case.At);
        EXPECT_NEAR(Shift->GetCover(), Case.Cover, 1e-3);
        EXPECT_EQ(Shift->IsActive(), Case.At < Case.Duration);
    }
}

TEST(DreamShiftTest, ASecondShiftRestartsWithAnotherSeedAndTheSeedWraps)
{
    UVordelDreamShift* Shift = NewObject<UVordelDreamShift>();
    Shift->ShiftLookOnly(nullptr, 1.f);
    // Stops at 0.5 of 0.8 seconds, so the second shift interrupts one that is still running.
    Advance(*Shift, 0.5f);
    const uint32 FirstSeed = Shift->GetPatternSeed();
    Shift->ShiftLookOnly(nullptr, 1.f);
    EXPECT_EQ(Shift->ShiftCount, 2);
    EXPECT_FLOAT_EQ(Shift->GetElapsed(), 0.f);
    EXPECT_NE(Shift->GetPatternSeed(), FirstSeed);
    Shift->ShiftCount = 3000000;
    Shift->EnsureOverlay(nullptr, 1.f);
    // The u suffixes make this product wrap as well: 23,757,000,000 leaves 2,282,163,520 in 32
    // bits, a value too large for a signed int32.
    EXPECT_GE(Shift->GetPatternSeed(), 7919u * 3000000u)
        << "past two thousand shifts the seed wraps in 32 bits";
}

TEST_F(DreamShiftRunTest, AShiftHoldsTheScreenWhileTheFlowChangesScene)
{
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title"});
    // The title's own transition has to end first, or the shift would be held before the test
    // changes the scene.
    ASSERT_TRUE(Run.RunUntil([&] { return !Flow()->IsTransitioning(); }));
    UVordelDreamShift::Shift(Run.World(), 1.f, true);
    EXPECT_TRUE(Shift()->HasOverlay());
    // Twelve frames are 0.2 seconds, still inside the full cover that lasts until 0.24, so the
    // scene changes behind a closed picture.
    Run.Frames(12);
    Flow()->StartScene("Prologue");
    Run.Frames(1);
    ASSERT_TRUE(Flow()->IsTransitioning());
    EXPECT_TRUE(Shift()->IsHeld());
    EXPECT_FLOAT_EQ(Shift()->GetCover(), 1.f);
    ASSERT_TRUE(Run.RunUntil([&] { return !Flow()->IsTransitioning(); }));
    Run.Frames(1);
    EXPECT_FALSE(Shift()->IsHeld());
    // The hold leaves the clock at the end of full cover, 0.3 * 0.8 = 0.24, however long the scene
    // took, and one frame of fading has passed since.
    EXPECT_NEAR(Shift()->GetElapsed(), 0.3f * 0.8f + 1.f / 60, 0.02f) << "the fade-out starts at once";
    // About 0.54 seconds remain, some 33 frames, so 40 leave a little room.
    EXPECT_TRUE(Run.RunUntil([&] { return !Shift()->IsActive(); }, 40));
}

TEST_F(DreamShiftRunTest, WithoutItsCueTheShiftPlaysTheFallbackOrNothing)
{
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title"});
    Run.Frames(2);
    // The cues are loaded before one is removed, so that a later first load cannot bring it back.
    Audio()->EnsureCuesLoaded();
    std::erase_if(Audio()->Cues,
                  [](const FVordelAudioCue& Cue) { return Cue.CueID == "reality_dream_shift"; });
    // The count so far is the base, as the run may already have played this cue.
    const int32 Before = Plays("reality_cut_full");
    UVordelDreamShift::Shift(Run.World(), 1.f, false);
    EXPECT_EQ(Plays("reality_cut_full"), Before + 1);
    EXPECT_FALSE(Shift()->HasOverlay()) << "a sound-only shift builds no picture";
    EXPECT_TRUE(Log.Has("Dream shift 1 (strength 1.00, sound only)"));
    Shift()->FallbackCue = FName();
    UVordelDreamShift::Shift(Run.World(), 1.f, false);
    // With the fallback cleared too, no sound is added, yet the shift itself still counts as the
    // second.
    EXPECT_EQ(Plays("reality_cut_full"), Before + 1);
    EXPECT_EQ(Shift()->ShiftCount, 2);
}
