// The web movement check's verdicts and reference files, and the pogo check's bounce figures.
#include "TestSupport.h"

#include "Checks/VordelPogoTest.h"
#include "Checks/VordelWebMoveTest.h"
#include "Core/Paths.h"
#include "Core/Str.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Pins down the verdicts of the web movement check, the reading of its reference files, and the
// tolerances of the pogo check. Reference files are tried twice: first as small made-up pairs in a
// temporary folder, to show which shapes Read accepts, then as the real pairs in the reference
// folder. Each case is a pair of files, an input and a recording of frames, and Read takes a flag
// that makes it do without the recording.
TEST(WebMoveCheck, AWholePixelIsOverAndJustUnderIsUnderOnePixel)
{
    struct FCase
    {
        float X;
        float Height;
        const char* Verdict;
    };
    // The size of the difference counts and not its sign, and one axis is enough: a height of
    // -1.00 is OVER although x is 0, while -0.99 and 0.99 together are still under.
    const FCase Cases[] = {
        {1.00f, 0.f, "OVER"},          {0.99f, 0.f, "under one pixel"},
        {0.f, -1.00f, "OVER"},         {-0.99f, 0.99f, "under one pixel"},
        {0.f, 0.f, "under one pixel"},
    };
    for (const FCase& Case : Cases)
    {
        const std::string Line =
            AVordelWebMoveTestActor::FormatCaseLine("jump_tap_1step", 30, Case.X, 4, Case.Height, 9);
        EXPECT_TRUE(Str::EndsWithIgnoreCase(Line, std::string("  ") + Case.Verdict)) << Line;
        // The yes-or-no answer must agree with the verdict printed in the line, so the two cannot
        // drift apart.
        EXPECT_EQ(AVordelWebMoveTestActor::IsUnderOnePixel(Case.X, Case.Height),
                  std::string(Case.Verdict) == "under one pixel");
    }
    // The whole line is compared because the name is padded to a fixed column and both differences
    // always show their sign.
    EXPECT_EQ(
        AVordelWebMoveTestActor::FormatCaseLine("dash_air", 50, -0.5f, 12, 0.25f, 30),
        "dash_air                           steps   50  x  -0.50 px (step 12)  height  +0.25 px (step 30)  "
        "under one pixel");
    EXPECT_EQ(AVordelWebMoveTestActor::FormatNotRead("dash_air"),
              "dash_air                           NOT READ");
}

// Replaces the file's content. The stream is a temporary that closes at the end of the statement,
// so the text is on disk before a following Read opens it.
void Write(const std::string& Path, const std::string& Text)
{
    std::ofstream(Path, std::ios::binary) << Text;
}

TEST(WebMoveCheck, ACaseIsReadOnlyWithItsStartAndTwoFramesOrForTheRecorderItsSteps)
{
    FTempFolder Folder;
    const std::string Dir = Folder.Path + "/";
    const std::string Input =
        R"({"start": {"x": 10, "y": 300}, "steps": 5, "inputs": [{"step": 1, "press": ["Right"]}]})";
    const std::string TwoFrames = R"({"frames": [{"x": 10, "feetY": 326}, {"x": 11, "feetY": 326}]})";
    struct FCase
    {
        const char* What;
        std::string Input;
        std::string Frames;
        bool bInputOnly;
        bool bRead;
    };
    // Each case spoils one thing in a pair that otherwise reads. An empty Frames text means that
    // no recording is written at all, which only the input-only reading accepts; that reading in
    // turn insists on the steps.
    const FCase Cases[] = {
        {"whole", Input, TwoFrames, false, true},
        {"one frame", Input, R"({"frames": [{"x": 10, "feetY": 326}]})", false, false},
        {"no recording", Input, "", false, false},
        {"no start", R"({"inputs": []})", TwoFrames, false, false},
        {"start of text", R"({"start": {"x": "ten", "y": 300}})", TwoFrames, false, false},
        {"a frame without feetY", Input, R"({"frames": [{"x": 1}, {"x": 2}]})", false, false},
        {"the recorder, no recording yet", Input, "", true, true},
        {"the recorder without steps", R"({"start": {"x": 10, "y": 300}})", "", true, false},
    };
    for (const FCase& Case : Cases)
    {
        // The recording of the case before must go first, or "no recording" would find the old
        // frames and be read.
        std::filesystem::remove(Dir + "case.json");
        Write(Dir + "case.input.json", Case.Input);
        if (!Case.Frames.empty())
        {
            Write(Dir + "case.json", Case.Frames);
        }
        FVordelWebMoveReference Reference;
        std::string Error;
        EXPECT_EQ(Reference.Read(Dir, "case", Case.bInputOnly, Error), Case.bRead)
            << Case.What << ": " << Error;
    }
    // A fresh object, so the defaults checked below cannot be left over from the reads in the
    // loop.
    FVordelWebMoveReference Reference;
    std::string Error;
    Write(Dir + "case.input.json", Input);
    Write(Dir + "case.json", TwoFrames);
    ASSERT_TRUE(Reference.Read(Dir, "case", false, Error));
    EXPECT_EQ(Reference.SettleSteps, 30) << "the default settling";
    EXPECT_EQ(Reference.Face, 1.f) << "right when the start gives no facing";
    ASSERT_EQ(Reference.Inputs.size(), 1u);
    EXPECT_EQ(Reference.Inputs[0].Press, std::vector<std::string>{"Right"});
    EXPECT_EQ(Reference.Frames[1], FVector2D(11, 326));
}

// Every case the check names has its committed pair, and the recording holds the steps its input asks.
TEST(WebMoveCheck, EveryCaseHasItsReferenceRun)
{
    // The count is fixed on purpose: adding or dropping a case fails here until this number is
    // changed along with it.
    ASSERT_EQ(AVordelWebMoveTestActor::AllCaseNames().size(), 18u);
    for (const std::string& Name : AVordelWebMoveTestActor::AllCaseNames())
    {
        // The same case is read both ways: the input-only reading gives the steps asked for, the
        // full one gives the frames recorded.
        FVordelWebMoveReference Inputs;
        FVordelWebMoveReference Run;
        std::string Error;
        ASSERT_TRUE(Inputs.Read(AVordelWebMoveTestActor::ReferenceFolder(), Name, true, Error)) << Error;
        ASSERT_TRUE(Run.Read(AVordelWebMoveTestActor::ReferenceFolder(), Name, false, Error)) << Error;
        // A recording holds one frame more than its steps, so 5 steps need 6 frames. Read does not
        // enforce this itself: the made-up pair above asks for 5 steps and is read with two
        // frames.
        EXPECT_EQ(Run.Frames.size(), static_cast<size_t>(Inputs.RecordSteps + 1)) << Name;
        EXPECT_FALSE(Inputs.Description.empty()) << Name;
    }
}

TEST(PogoCheck, TheRiseIsClassic2DsAndPassesWithinAFifth)
{
    EXPECT_NEAR(AVordelPogoTestActor::ExpectedRise(1080.f), 134.0f, 0.1f);
    // A fifth of 134 is 26.8, so the band runs from about 107.2 to 160.8: 108 and 160 lie just
    // inside it, 106 and 162 just outside.
    const std::pair<float, bool> Rises[] = {
        {134.f, true}, {108.f, true}, {160.f, true}, {106.f, false}, {162.f, false}};
    for (const auto& [Rise, bClose] : Rises)
    {
        EXPECT_EQ(AVordelPogoTestActor::IsRiseClose(Rise, AVordelPogoTestActor::ExpectedRise(1080.f)), bClose)
            << Rise;
    }
    // 1026 is 5 % below 1080 and still close; 900 is about 17 % below and is not.
    EXPECT_TRUE(AVordelPogoTestActor::IsSpeedClose(1026.f, 1080.f));
    EXPECT_FALSE(AVordelPogoTestActor::IsSpeedClose(900.f, 1080.f));
}
} // namespace
