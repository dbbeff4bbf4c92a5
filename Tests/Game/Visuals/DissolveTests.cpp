// The dissolve: when its change runs, the one-shot crack share, its progress, the picture sizes it
// takes, the wait that gives up, and what its overlay paints idle, holding and playing.
#include "TestSupport.h"

#include "Effects/VordelDissolve.h"
#include "Framework/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The buffer holds exactly Width * Height pixels, so a frame refused in the tests is refused for
// its sides and not for a short pixel array.
FCapturedFrame Picture(int32 Width, int32 Height)
{
    return FCapturedFrame{Width, Height,
                          std::vector<FColor>(static_cast<size_t>(Width * Height), FColor::White)};
}

// Drives one dissolve by hand, with no engine frames: Screen starts a wait for a picture, Answer
// delivers it, and the tests set and read the dissolve's fields directly between the two.
class DissolveTest : public ::testing::Test
{
protected:
    void Screen(float Seconds, std::function<void()> Change)
    {
        Dissolve->Begin(true, FLinearColor::Black, Seconds, {0.5, 0.5}, {0, 0}, std::move(Change));
    }
    // Answers the request that is current when it is called, so it has to follow Screen; the true
    // reports the capture itself as a success, whatever the frame's size.
    void Answer(const FCapturedFrame& Frame)
    {
        Dissolve->OnPictureTaken(Dissolve->GetPictureRequest(), true, Frame);
    }

    FLogRecorder Log;
    UVordelDissolve* Dissolve = NewObject<UVordelDissolve>();
};
} // namespace

TEST_F(DissolveTest, SecondsAndTheOneShotCrackShareAreBounded)
{
    // Both values are out of range on purpose: 0 seconds is raised to 0.05, and an alpha of 0.2
    // becomes 1.
    Dissolve->Begin(false, FLinearColor(1, 0, 0, 0.2f), 0.f, {0.25, 0.75}, {0, 0});
    EXPECT_FLOAT_EQ(Dissolve->Seconds, 0.05f);
    EXPECT_TRUE(Log.Has("Dissolve 1: a flat colour, 0.05s from (0.25, 0.75)"));
    EXPECT_FLOAT_EQ(Dissolve->FlatColour.A, 1.f);
    // The clamp turns 1 into 0.7 before it is stored. The next Begin uses that share up, so the
    // one after it is back to CrackShare.
    Dissolve->NextShare = FMath::Clamp(1.f, 0.02f, 0.7f);
    Dissolve->Begin(false, FLinearColor::Black, 1.f, {0.5, 0.5}, {0, 0});
    EXPECT_FLOAT_EQ(Dissolve->Share, 0.7f);
    Dissolve->Begin(false, FLinearColor::Black, 1.f, {0.5, 0.5}, {0, 0});
    EXPECT_FLOAT_EQ(Dissolve->Share, Dissolve->CrackShare);
}

TEST_F(DissolveTest, ProgressReadsZeroHoldingOneIdleAndRisesWhilePlaying)
{
    EXPECT_FLOAT_EQ(Dissolve->GetProgress(), 1.f);
    Dissolve->bHolding = true;
    EXPECT_FLOAT_EQ(Dissolve->GetProgress(), 0.f);
    Dissolve->Begin(false, FLinearColor::Black, 1.f, {0.5, 0.5}, {0, 0});
    Dissolve->TickDissolve(0.1f);
    Dissolve->TickDissolve(0.1f);
    // Only 0.1 of this 0.2 s step counts, so the three ticks add up to 0.3 of the one-second run.
    Dissolve->TickDissolve(0.2f);
    EXPECT_NEAR(Dissolve->GetProgress(), 0.3f, 1e-5) << "a long frame counts as 0.1 s";
    // Eight more steps bring the counted time to 1.1 s, a full step past the end, so float
    // rounding in the sum cannot leave the dissolve still active.
    for (int32 I = 0; I < 8; ++I)
    {
        Dissolve->TickDissolve(0.1f);
    }
    EXPECT_FALSE(Dissolve->bActive);
}

TEST_F(DissolveTest, APictureReplacesTheHoldAndOnlyAGoodOneIsKept)
{
    struct FCase
    {
        int32 Width;
        int32 Height;
        bool bKept;
    };
    // Eight pixels a side is the smallest size kept. 7 by 100 has far more pixels than 8 by 8 and
    // is still refused, so each side is checked by itself and not the area.
    for (const FCase& Case : {FCase{8, 8, true}, FCase{7, 100, false}, FCase{100, 7, false}})
    {
        // A new object for each case keeps the last case's picture and flags out of this one.
        Dissolve = NewObject<UVordelDissolve>();
        Dissolve->bHolding = true;
        bool bChanged = false;
        Screen(1.f, [&] { bChanged = true; });
        EXPECT_TRUE(Dissolve->bHolding) << "the hold stays until the picture arrives";
        EXPECT_FALSE(bChanged);
        Answer(Picture(Case.Width, Case.Height));
        EXPECT_TRUE(bChanged);
        EXPECT_EQ(Dissolve->bHasPicture, Case.bKept);
        EXPECT_EQ(Dissolve->bActive, Case.bKept);
        // A refused picture still lets the change run, but no dissolve starts and the hold stays
        // up.
        EXPECT_EQ(Dissolve->bHolding, !Case.bKept);
    }
}

TEST(DissolveRunTest, WithoutAPictureEachChangeRunsInOrder)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title"});
    Run.Frames(2);
    std::vector<int32> Ran;
    // Without a renderer a picture request answers failure at once: the change runs, no dissolve plays.
    UVordelDissolve::DissolveScreen(
        Run.World(), 1.f, {0.5, 0.5}, {0, 0}, [&] { Ran.push_back(1); }, EVordelDissolveStyle::Ash);
    UVordelDissolve* Dissolve = UVordelDissolve::Get(Run.World());
    ASSERT_NE(Dissolve, nullptr);
    EXPECT_TRUE(Dissolve->HasOverlay());
    UVordelDissolve::DissolveScreen(
        Run.World(), 1.f, {0.5, 0.5}, {0, 0}, [&] { Ran.push_back(2); }, EVordelDissolveStyle::Ash);
    Run.Frames(1);
    EXPECT_EQ(Ran, (std::vector<int32>{1, 2}));
    EXPECT_EQ(Dissolve->DissolveCount, 2);
    EXPECT_FALSE(Dissolve->bActive);
    EXPECT_FALSE(Dissolve->bWaitingForPicture);
}

TEST_F(DissolveTest, AWaitThatOutlastsHalfASecondMakesTheChangeWithoutAPicture)
{
    Dissolve->Begin(true, FLinearColor::Black, 1.f, {0.5, 0.5}, {0, 0});
    ASSERT_TRUE(Dissolve->bWaitingForPicture);
    // Five ticks come to about 0.5 s and the wait is still on; the sixth takes it past the limit
    // and ends it.
    for (int32 I = 0; I < 5; ++I)
    {
        Dissolve->TickDissolve(0.1f);
    }
    EXPECT_TRUE(Dissolve->bWaitingForPicture);
    Dissolve->TickDissolve(0.1f);
    EXPECT_FALSE(Dissolve->bWaitingForPicture);
    EXPECT_TRUE(Log.Has("Dissolve: the picture on screen could not be taken; the change is made without it"));
}

TEST_F(DissolveTest, TheOverlayPaintsNothingIdleOneColourHoldingAndEveryStyleInPlay)
{
    SVordelDissolveOverlay Overlay(Dissolve);
    FSlateWindowElementList List;
    const FGeometry Geometry = FGeometry::MakeRoot({1920, 1080});
    // Empties the list first, so the counts cover one pass only. Painting starts at layer 4: a
    // result of 4 means nothing was drawn, and 5 means one layer was used.
    auto Paint = [&]
    {
        List.Reset();
        return Overlay.OnPaint(FPaintArgs(), Geometry, FSlateRect(), List, 4, FWidgetStyle(), true);
    };
    EXPECT_EQ(Paint(), 4);
    EXPECT_EQ(List.Num(), 0);
    Dissolve->bHolding = true;
    Dissolve->FlatColour = FLinearColor(0, 0, 1, 1);
    Dissolve->Style = EVordelDissolveStyle::Paper;
    EXPECT_EQ(Paint(), 5);
    ASSERT_EQ(List.Num(), 1);
    EXPECT_EQ(List.GetElements()[0].Vertices[0].Color, FColor(0, 0, 255, 255));
    for (EVordelDissolveStyle Style : {EVordelDissolveStyle::Ash, EVordelDissolveStyle::Paper,
                                       EVordelDissolveStyle::Shards, EVordelDissolveStyle::BreakFog})
    {
        Dissolve->Begin(false, FLinearColor(0, 0, 1, 1), 1.f, {0.5, 0.5}, {0, 0});
        // Style and Elapsed are set after Begin so that its own starting values cannot replace
        // them; 0.3 of the one second is well inside the run.
        Dissolve->Style = Style;
        Dissolve->Elapsed = 0.3f;
        EXPECT_GT(Paint(), 5) << static_cast<int32>(Style);
        const int32 Pictures = static_cast<int32>(
            std::count_if(List.GetElements().begin(), List.GetElements().end(),
                          [](const FSlateDrawElement& E) { return E.Brush.ResourceObject; }));
        EXPECT_EQ(Pictures, Style == EVordelDissolveStyle::BreakFog ? 16 : 0)
            << "only the fog's glows are pictures";
        // The glows are soft enough to be drawn small and laid over the screen; the pieces' hard edges
        // are not.
        const int32 Coarse = static_cast<int32>(
            std::count_if(List.GetElements().begin(), List.GetElements().end(),
                          [](const FSlateDrawElement& E)
                          { return EnumHasAnyFlags(E.DrawEffects, ESlateDrawEffect::Coarse); }));
        EXPECT_EQ(Coarse, Pictures) << static_cast<int32>(Style);
    }
}
