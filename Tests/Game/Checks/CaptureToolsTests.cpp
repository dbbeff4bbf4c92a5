// The capture tools' own rules: the pan capture's picture names and schedule, the arena frame-rate
// capture's stage order, measuring and A/B comparison, the turnaround's picture names and the
// arena-wide capture's sizes file.
#include "TestSupport.h"

#include "Checks/VordelArenaShowcase.h"
#include "Checks/VordelArenaWide.h"
#include "Checks/VordelPanCapture.h"
#include "Checks/VordelShowcase.h"
#include "Core/Paths.h"
#include "Core/StatUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(PanCapture, AGivenNameBecomesOneFileNameInsideThePanCaptureFolder)
{
    struct FCase
    {
        std::string Given;
        std::string Clean;
    };
    // Letters, digits, hyphen and underscore survive, and each other byte becomes one underscore:
    // the six characters of "../../" turn into six underscores. Dots are replaced as well, so a
    // name can neither climb a folder nor bring its own extension. Names that are too long are cut
    // to MaxNameLength.
    const FCase Cases[] = {
        {"walk", "walk"},
        {"Run-2_b", "Run-2_b"},
        {"../../etc/passwd", "______etc_passwd"},
        {"/tmp/x", "_tmp_x"},
        {"a b.png", "a_b_png"},
        {"..", "__"},
        {"C:\\x", "C__x"},
        // Each byte of a letter outside ASCII is replaced on its own.
        {"\xc3\xa9t\xc3\xa9", "__t__"},
        {"", ""},
        {std::string(150, 'a'), std::string(AVordelPanCaptureActor::MaxNameLength, 'a')},
    };
    const std::string Saved = "/saved";
    for (const FCase& Case : Cases)
    {
        const std::string Clean = AVordelPanCaptureActor::CleanName(Case.Given);
        EXPECT_EQ(Clean, Case.Clean) << Case.Given;
        // An empty name stays empty and has no picture path to check.
        if (!Clean.empty())
        {
            const std::string Path = AVordelPanCaptureActor::PicturePath(Saved, Clean, "3");
            // Splitting the path again shows that no given name adds a folder level of its own.
            EXPECT_EQ(FPaths::GetPath(Path), "/saved/PanCapture") << Case.Given;
            EXPECT_EQ(FPaths::GetCleanFilename(Path), Clean + "_3.png") << Case.Given;
        }
    }
}

TEST(PanCapture, TheWalkTakesEightPicturesEveryFourthFrameFromTwelve)
{
    std::vector<int32> FramesWithShots;
    // The range starts before the first picture and runs past the last, so an extra one at either
    // end would show up in the list.
    for (int32 Frame = 0; Frame <= 50; ++Frame)
    {
        if (const int32 Shot = AVordelPanCaptureActor::WalkShotAt(Frame); Shot >= 0)
        {
            // Shot numbers must count up from 0 without a gap. Shot n falls on frame 12 + 4n, so
            // shot 7 is on frame 40.
            EXPECT_EQ(Shot, static_cast<int32>(FramesWithShots.size())) << Frame;
            FramesWithShots.push_back(Frame);
        }
    }
    EXPECT_EQ(FramesWithShots, (std::vector<int32>{12, 16, 20, 24, 28, 32, 36, 40}));
}

TEST(ArenaPerfCapture, StagesRunInTheirOrderWithAndWithoutPairs)
{
    struct FCase
    {
        bool bPairs;
        bool bSide;
        std::vector<int32> Order;
    };
    // Without pairs the side flag changes nothing. With pairs, stage 10 takes the place of most
    // stages, and the side flag also drops stage 2 before it. Stage 6 ends all four orders.
    const FCase Cases[] = {
        {false, false, {0, 1, 2, 3, 4, 5, 6}},
        {false, true, {0, 1, 2, 3, 4, 5, 6}},
        {true, false, {0, 2, 10, 6}},
        {true, true, {0, 10, 6}},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<int32> Order{0};
        // The size limit ends the loop if the stages go round without reaching 6; the comparison
        // then fails instead of the test hanging.
        while (Order.back() != 6 && Order.size() < 20)
        {
            Order.push_back(AVordelArenaShowcaseActor::NextPerfStage(Order.back(), Case.bPairs, Case.bSide));
        }
        EXPECT_EQ(Order, Case.Order) << Case.bPairs << Case.bSide;
    }
}

TEST(ArenaPerfCapture, TheHeaderNamesTheViewportAndTheLightingAsked)
{
    EXPECT_EQ(AVordelArenaShowcaseActor::PerfHeader(1280, 720, false, false),
              "Frame rate, viewport 1280 x 720, scene default\n");
    // With both flags set, off wins over on. A viewport of 0 x 0 is printed as it is.
    EXPECT_EQ(AVordelArenaShowcaseActor::PerfHeader(0, 0, true, true),
              "Frame rate, viewport 0 x 0, Lumen off (-ArenaNoLumen)\n");
    EXPECT_EQ(AVordelArenaShowcaseActor::PerfHeader(1280, 720, false, true),
              "Frame rate, viewport 1280 x 720, Lumen on (-ArenaLumen)\n");
}

TEST(ArenaPerfCapture, AStageLineAveragesItsFramesAndKeepsTheBestWholeSecond)
{
    FVordelPerfSample Sample;
    FStatUnitData Unit;
    Unit.GameThreadMs = 2;
    Unit.DrawMs = 3;
    Unit.GpuMs = 4;
    // 0.125 is exact in binary, so eight frames add up to precisely one second and the best second
    // is 8.0 fps.
    for (int32 I = 0; I < 8; ++I)
    {
        Sample.Add(0.125, &Unit);
    }
    // A slow frame after the first whole second; without "stat unit" times it adds none.
    Sample.Add(0.25, nullptr);
    // Nine frames in 1.25 s make 7.2 fps, or 138.89 ms each. The thread times are divided by all
    // nine frames although only eight brought any: 2 * 8 / 9 is 1.8 ms for the game thread. The
    // slow frame's quarter second is not a whole second, so it cannot count as the best one.
    EXPECT_EQ(
        Sample.FormatLine("side view (2D)", "Side2D"),
        "side view (2D)                               avg 7.2 fps (138.89 ms), best second 8.0 fps, worst "
        "frame 250.00 ms, 9 frames; game 1.8 ms, draw 2.7 ms, GPU 3.6 ms; view at the end: Side2D\n");
}

TEST(ArenaPerfCapture, PairsTakeTurnsAndOnlyTheSettledPartOfEachPhaseCounts)
{
    FTempFolder Folder;
    const std::string Path = FPaths::Combine(Folder.Path, "ab.txt");
    // Only lines with a bar are pairs; the plain line and the empty one are left out on loading.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("cheap|costly\nno bar on this line\n\na|b|c\n", Path));
    EXPECT_TRUE(FVordelPerfPairs::Load(FPaths::Combine(Folder.Path, "missing.txt")).empty());

    FVordelPerfPairs Run;
    Run.Pairs = FVordelPerfPairs::Load(Path);
    ASSERT_EQ(Run.Pairs, (std::vector<std::string>{"cheap|costly", "a|b|c"}));
    // The split is at the first bar alone, so the second command may contain bars itself.
    EXPECT_EQ(FVordelPerfPairs::CommandOf("a|b|c", 1), "b|c");

    // A fake machine: each frame costs 20 ms after "cheap" or "a" and 40 ms after the others, and the
    // frame right after a switch takes half a second, which the settling part of the phase leaves out.
    std::vector<std::string> Ran;
    std::string Report;
    double Now = 0;
    double Frame = 0;
    size_t Seen = 0;
    Run.Begin();
    // The first Tick must already run a command, because the body reads the last entry of Ran. The
    // limit on Now stops a schedule that never finishes.
    while (!Run.Tick(
               Now, Frame, [&](const std::string& Command) { Ran.push_back(Command); }, Report) &&
           Now < 1000)
    {
        const bool bCheap = Ran.back() == "cheap" || Ran.back() == "a";
        // A changed count means that this Tick switched commands, so the next frame is the slow
        // one.
        Frame = Ran.size() != Seen ? 0.5 : (bCheap ? 0.02 : 0.04);
        Seen = Ran.size();
        Now += Frame;
    }
    // Two pairs with twelve commands each: six turns of the first command and six of the second,
    // alternating.
    ASSERT_EQ(Ran.size(), 24u);
    for (size_t I = 0; I < 12; ++I)
    {
        EXPECT_EQ(Ran[I], I % 2 ? "costly" : "cheap") << I;
        EXPECT_EQ(Ran[12 + I], I % 2 ? "b|c" : "a") << I;
    }
    // The averages come out at exactly 20 and 40 ms only if no half-second frame was counted.
    EXPECT_EQ(Report, "A/B  [cheap] 20.00 ms   [costly] 40.00 ms   second minus first: +20.00 ms\n"
                      "A/B  [a] 20.00 ms   [b|c] 40.00 ms   second minus first: +20.00 ms\n");
}

TEST(Turnaround, PicturesAreNamedByTheirSeriesAndTheDegreesTurned)
{
    // The index is multiplied by 30 degrees and padded to three digits, so 11 gives 330. When both
    // flags are set, the first decides the name.
    EXPECT_EQ(AVordelTurnaroundActor::PictureName(false, false, 0), "nolegs_000.png");
    EXPECT_EQ(AVordelTurnaroundActor::PictureName(false, true, 1), "legs_030.png");
    EXPECT_EQ(AVordelTurnaroundActor::PictureName(true, true, 11), "firstmodel_330.png");
}

TEST(ArenaWideCapture, TheSizesFileHasSixLinesEndedByALineFeedAlone)
{
    FVordelArenaSizes Sizes;
    Sizes.FloorHeight = 0.4;
    Sizes.DeckRadius = 3200;
    Sizes.PlayerCapsuleHeight = 176;
    Sizes.PlayerCapsuleWidth = 68;
    const std::string Text = Sizes.Format();
    EXPECT_EQ(std::count(Text.begin(), Text.end(), '\n'), 6);
    EXPECT_EQ(Text.find('\r'), std::string::npos);
    EXPECT_EQ(Text.back(), '\n');
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // first line. The height of 0.4 is rounded to 0.
    EXPECT_EQ(Text.rfind("floor height (Z): 0 cm\n", 0), 0u);
    // The leading line feed ties the match to the start of a line. The width across is twice the
    // radius.
    EXPECT_NE(Text.find("\ndeck radius: 3200 cm (deck is 6400 cm across)\n"), std::string::npos);
    EXPECT_NE(Text.find("\nplayer capsule: 176 cm tall, 68 cm wide\n"), std::string::npos);
}
