// Core: strings, names, logging, math, random numbers, command line, console variables, config,
// files, clocks and the core ticker.
#include "Core/CommandLine.h"
#include "Core/Config.h"
#include "Core/ConsoleVariables.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Ticker.h"
#include "Core/Time.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
// Registered in the process-wide list under this name and starting at Log. The log tests look it
// up by text and change its level, so a test that raises the level has to lower it again, or the
// Verbose line in the file test below would be written too.
DEFINE_LOG_CATEGORY(LogCoreTest, Log);

// The parent folders are made first because an ofstream does not create them. Binary mode keeps
// \r\n and byte order marks exactly as given, and the temporary stream closes at the end of its
// statement, so the file is complete on return.
void WriteBytes(const std::string& Path, const std::string& Bytes)
{
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Bytes;
}

// Reads through the engine's own loader, so a leading byte order mark would be dropped and UTF-16
// converted. It is exact for the plain text that these tests compare.
std::string ReadBytes(const std::string& Path)
{
    std::string Text;
    FFileHelper::LoadFileToString(Text, Path);
    return Text;
}

// Lists files and subfolders alike, by name only. A directory_iterator has no fixed order, so the
// names are sorted to compare with a literal list; the sort is by byte, which puts "Busy" before
// "File.txt".
std::vector<std::string> FolderEntries(const std::string& Folder)
{
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    {
        Names.push_back(Entry.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    return Names;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Strings

TEST(Str, LenientParsingReadsTheLongestNumberPrefix)
{
    // The two expected values are separate because each parser stops at a different place: in
    // "1.5e3x" the integer ends at the point and gives 1, while the double takes the exponent too
    // and gives 1500.
    struct FCase
    {
        const char* Text;
        int32 Int;
        double Double;
    };
    // Text without a leading number gives 0, an exponent without digits is left out ("2e" is 2),
    // and hex and "inf" are not understood, so "0x10" stops after its first 0. An integer that is
    // too large is clamped to INT32_MAX instead of wrapping.
    const FCase Cases[] = {
        {"42", 42, 42},      {"  -7", -7, -7},       {"+5", 5, 5},
        {"12abc", 12, 12},   {"abc", 0, 0},          {"", 0, 0},
        {"1.5e3x", 1, 1500}, {".5", 0, 0.5},         {"3.", 3, 3},
        {"2e", 2, 2},        {"-2.5e-1", -2, -0.25}, {"0x10", 0, 0},
        {"- 3", 0, 0},       {"inf", 0, 0},          {"99999999999", INT32_MAX, 99999999999.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(Str::ToInt(Case.Text), Case.Int);
        EXPECT_DOUBLE_EQ(Str::ToDouble(Case.Text), Case.Double);
    }
}

TEST(Str, StrictParsingNeedsTheWholeTrimmedText)
{
    struct FCase
    {
        const char* Text;
        bool bInt;
        int64 Int;
        bool bDouble;
        double Double;
    };
    // Blanks at the ends are allowed, but one leftover character fails the parse. "1.5e3" is no
    // integer although its value is whole. "1e999" overflows a double and fails, while twenty
    // nines overflow only int64 and round to 1e20 as a double.
    const FCase Cases[] = {
        {" 42 ", true, 42, true, 42},
        {"+3", true, 3, true, 3},
        {"-8", true, -8, true, -8},
        {"1.5e3", false, 0, true, 1500},
        {" -0.25\t", false, 0, true, -0.25},
        {"12abc", false, 0, false, 0},
        {"1.5e3x", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {"+-3", false, 0, false, 0},
        {".", false, 0, false, 0},
        {"inf", false, 0, false, 0},
        {"0x10", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
        {"99999999999999999999", false, 0, true, 1e20},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        // 77 is not an expected result of any row, so an output that a failed parse has touched
        // shows up.
        int64 Int = 77;
        double Double = 77;
        EXPECT_EQ(Str::TryParseInt(Case.Text, Int), Case.bInt);
        EXPECT_EQ(Int, Case.bInt ? Case.Int : 77) << "a failed parse keeps the old value";
        EXPECT_EQ(Str::TryParseDouble(Case.Text, Double), Case.bDouble);
        EXPECT_DOUBLE_EQ(Double, Case.bDouble ? Case.Double : 77);
    }
}

TEST(Str, Utf8CountsAndSlicesByCodePoint)
{
    // Six bytes but five code points, since the accented letter takes two. The Japanese text is
    // nine bytes in three sequences of three.
    const std::string Cafe = "h\xC3\xA9llo";
    const std::string Japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    struct FLenCase
    {
        std::string Text;
        int32 Length;
    };
    // The last three are broken (a stray byte, a cut sequence, an overlong form): bytes count alone.
    const FLenCase Lengths[] = {
        {"", 0},       {"hello", 5},    {Cafe, 5},       {Japanese, 3}, {"\xF0\x9F\x98\x80", 1},
        {"a\xFF!", 3}, {"\xE6\x97", 2}, {"\xC0\xAF", 2},
    };
    for (const FLenCase& Case : Lengths)
    {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(Str::Utf8Len(Case.Text), Case.Length);
    }
    // Start and count are in code points: from 1, three of them are the two-byte letter and both
    // l's, four bytes in all.
    EXPECT_EQ(Str::Utf8Slice(Cafe, 1, 3), "\xC3\xA9ll");
    // A count past the end is cut to what is left, here two characters, and a start past the end
    // gives an empty text.
    EXPECT_EQ(Str::Utf8Slice(Japanese, 1, 5), "\xE6\x9C\xAC\xE8\xAA\x9E");
    EXPECT_EQ(Str::Utf8Slice(Japanese, 5, 2), "");
    // A byte that is not valid UTF-8 is one unit of its own and comes back unchanged, so slicing
    // agrees with the counting above.
    EXPECT_EQ(Str::Utf8Slice("a\xFF!", 1, 1), "\xFF");
}

TEST(Str, SanitizeFileNameKeepsOneSafeName)
{
    // Leading dots go and other characters outside the allowed set become underscores:
    // "../etc/passwd" loses its two dots, then both slashes turn into "_". Replacement is per
    // byte, so the two-byte letter gives two underscores. A name with nothing left becomes "_", so
    // the result is never empty.
    const std::pair<std::string, std::string> Cases[] = {
        {"ok-name_1.sav", "ok-name_1.sav"},
        {"Slot 1", "Slot_1"},
        {"../etc/passwd", "_etc_passwd"},
        {"a\\b:c", "a_b_c"},
        {"...hidden", "hidden"},
        {"..", "_"},
        {"", "_"},
        {"caf\xC3\xA9", "caf__"},
    };
    for (const auto& [Text, Expected] : Cases)
    {
        EXPECT_EQ(Str::SanitizeFileName(Text), Expected) << Text;
    }
}

TEST(Str, SplitSearchAndCase)
{
    // Empty pieces are dropped unless the third argument is false; then a separator at either end
    // also yields an empty piece.
    EXPECT_EQ(Str::Split("a,,b", ","), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Str::Split("a,,b", ",", false), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Str::Split(",a,", ",", false), (std::vector<std::string>{"", "a", ""}));
    EXPECT_EQ(Str::Split("a::b", "::"), (std::vector<std::string>{"a", "b"}));

    EXPECT_EQ(Str::ToLower("\xC3\x84XY"), "\xC3\x84xy") << "only ASCII changes case";
    EXPECT_LT(Str::CompareIgnoreCase("apple", "BANANA"), 0);
    EXPECT_EQ(Str::CompareIgnoreCase("Same", "sAME"), 0);
    // When one text is the beginning of the other, the shorter one sorts first.
    EXPECT_LT(Str::CompareIgnoreCase("ab", "ABC"), 0);
    EXPECT_EQ(Str::FindIgnoreCase("Hello World", "WORLD"), 6u);
    // The third argument is where the search starts, but the result still counts from the
    // beginning of the text: the match at 0 is skipped and 2 is returned.
    EXPECT_EQ(Str::FindIgnoreCase("aXa", "A", 1), 2u);
    EXPECT_EQ(Str::FindIgnoreCase("abc", "d"), std::string::npos);
    EXPECT_TRUE(Str::EndsWithIgnoreCase("Save.SAV", ".sav"));

    EXPECT_EQ(Str::Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(Str::Replace("a.b.c", ".", "::"), "a::b::c");
    // An empty search text would match at every position, so it has to leave the input alone.
    EXPECT_EQ(Str::Replace("abc", "", "x"), "abc");
    // 5000 characters and two brackets: long output must arrive whole and not be cut to some fixed
    // buffer.
    EXPECT_EQ(Str::Printf("[%s]", std::string(5000, 'x').c_str()).size(), 5002u);
}

// ---------------------------------------------------------------------------------------------------
// Names

TEST(Name, ComparesWithoutCaseAndKeepsTheFirstSpelling)
{
    // The first spelling is kept for the whole process, so this name must not be used with other
    // capitals by a test that runs earlier.
    const FName First("CoreTestMixedCase");
    const FName Second("coretestMIXEDcase");
    EXPECT_EQ(First, Second);
    EXPECT_EQ(Second.ToString(), "CoreTestMixedCase");
    EXPECT_NE(First, FName("CoreTestOther"));
    // By byte value "B" (66) comes before "a" (97), so a comparison that respected case would turn
    // both answers round.
    EXPECT_TRUE(FName("apple").LexicalLess(FName("Banana")));
    EXPECT_FALSE(FName("Banana").LexicalLess(FName("apple")));
}

TEST(Name, EmptyTextAndNoneInAnyCaseAreNone)
{
    for (const char* Text : {"", "None", "none", "NONE"})
    {
        EXPECT_TRUE(FName(Text).IsNone()) << Text;
        EXPECT_EQ(FName(Text), NAME_None) << Text;
    }
    EXPECT_EQ(FName().ToString(), "None");
    // Only the whole word counts as none, not a name that merely starts with it.
    EXPECT_FALSE(FName("Nonesuch").IsNone());
}

// ---------------------------------------------------------------------------------------------------
// Logging

TEST(Log, LinesCarryTheirCategoryAndLevel)
{
    // The same lines are watched in two places: the file gets category and level in front, the
    // recorder gets the bare message. Display is the plain level and adds no level word. Opening
    // the log also has to create both missing folders.
    FTempFolder Temp;
    FLogRecorder Recorder;
    const std::string Path = Temp.Path + "/Nested/Logs/Core.log";
    FLog::OpenFile(Path);
    UE_LOG(LogCoreTest, Warning, "Scene '%s' has no builder", "X");
    UE_LOG(LogCoreTest, Display, "plain %d", 3);
    // The category stands at Log, so this line must reach neither the file nor the recorder.
    UE_LOG(LogCoreTest, Verbose, "below the category's level");
    // Closed before reading, so that nothing is still waiting in a buffer when the file is loaded.
    FLog::CloseFile();

    std::vector<std::string> FileLines;
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(FileLines, Path));
    EXPECT_EQ(FileLines, (std::vector<std::string>{"LogCoreTest: Warning: Scene 'X' has no builder",
                                                   "LogCoreTest: plain 3"}));
    EXPECT_EQ(Recorder.Lines, (std::vector<std::string>{"Scene 'X' has no builder", "plain 3"}));
}

TEST(Log, LogCommandsSetLevelsByName)
{
    FLogRecorder Recorder;
    // The lookup returns the category object itself, not a copy, so a level set through it acts on
    // the logging macros at once.
    EXPECT_EQ(FLog::FindCategory("logcoretest"), &LogCoreTest);
    EXPECT_EQ(FLog::FindCategory("LogNoSuchArea"), nullptr);

    // Three pairs with different outcomes: the first sets Verbose, the second names no known
    // category, the third names no known level. The bad pairs do not stop the good one, and the
    // failed "Loud" leaves Verbose in place.
    FLog::ApplyLogCommands("LogCoreTest Verbose, LogNoSuchArea Log, logcoretest Loud");
    EXPECT_EQ(LogCoreTest.GetVerbosity(), ELogVerbosity::Verbose);
    EXPECT_EQ(Recorder.Warnings.size(), 2u) << "each bad pair is reported";
    // Also puts the shared category back to its starting level for tests that run later.
    FLog::ApplyLogCommands("LogCoreTest Log");
    EXPECT_EQ(LogCoreTest.GetVerbosity(), ELogVerbosity::Log);

    const std::pair<const char*, ELogVerbosity> Names[] = {
        {"verbose", ELogVerbosity::Verbose},
        {"VERYVERBOSE", ELogVerbosity::VeryVerbose},
        {"Display", ELogVerbosity::Display},
        {"error", ELogVerbosity::Error},
    };
    for (const auto& [Text, Expected] : Names)
    {
        // Log is not among the expected values, so a parser that returned true without writing its
        // result would fail here.
        ELogVerbosity Parsed = ELogVerbosity::Log;
        EXPECT_TRUE(ParseVerbosity(Text, Parsed)) << Text;
        EXPECT_EQ(Parsed, Expected) << Text;
    }
    ELogVerbosity Unchanged = ELogVerbosity::Log;
    EXPECT_FALSE(ParseVerbosity("Loud", Unchanged));
}

// ---------------------------------------------------------------------------------------------------
// Math

TEST(Math, RotatorsFollowTheEngineAxes)
{
    struct FCase
    {
        FRotator Rotator;
        FVector Forward;
    };
    // The cosine of 30 degrees. Pitched up 30 and turned to yaw 90, forward has 0.866 along Y and
    // sin 30 = 0.5 along Z.
    const double Half = std::sqrt(0.75);
    // Rotators are written pitch, yaw, roll, in degrees. Positive yaw turns +X towards +Y,
    // positive pitch raises it towards +Z, and roll alone leaves forward where it was.
    const FCase Cases[] = {
        {{0, 0, 0}, {1, 0, 0}},        {{0, 90, 0}, {0, 1, 0}},   {{90, 0, 0}, {0, 0, 1}},
        {{0, -90, 0}, {0, -1, 0}},     {{-90, 0, 0}, {0, 0, -1}}, {{0, 180, 0}, {-1, 0, 0}},
        {{30, 90, 0}, {0, Half, 0.5}}, {{0, 0, 90}, {1, 0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rotator.ToString());
        EXPECT_TRUE(Case.Rotator.Vector().Equals(Case.Forward, 1e-9)) << Case.Rotator.Vector().ToString();
        // The quaternion takes a separate route to the same direction, so a sign that differs
        // between the two conversions is caught here.
        EXPECT_TRUE(
            Case.Rotator.Quaternion().RotateVector(FVector::ForwardVector).Equals(Case.Forward, 1e-9));
    }
    // Positive roll lowers the right side: +Y goes to -Z and up goes to +Y.
    EXPECT_TRUE(FRotator(0, 0, 90).RotateVector(FVector::RightVector).Equals(FVector(0, 0, -1), 1e-9));
    EXPECT_TRUE(FRotator(0, 0, 90).RotateVector(FVector::UpVector).Equals(FVector(0, 1, 0), 1e-9));
    // The axis and angle form takes radians, and a quarter turn about up equals yaw 90.
    EXPECT_TRUE(FQuat(FVector::UpVector, UE_PI / 2).Equals(FRotator(0, 90, 0).Quaternion(), 1e-12));
    // A direction fixes only pitch and yaw: the rise of 1 over a flat length of 1 gives pitch 45,
    // the flat part along Y gives yaw 90, and roll is 0.
    EXPECT_TRUE(FVector(0, 1, 1).Rotation().Equals(FRotator(45, 90, 0), 1e-9));
}

TEST(Math, RotatorsRoundTripThroughQuaternions)
{
    // Pitch stays within -90 to 90 here, since a steeper one has a second spelling with other yaw
    // and roll and could not be compared angle by angle. The cases near 180 and near straight up
    // sit close to the edges of the conversion.
    const FRotator Cases[] = {{10, 20, 30}, {-45, 170, -60}, {89, -120, 15}, {0, -179, 0}, {-30, 0, 179}};
    for (const FRotator& Rotator : Cases)
    {
        SCOPED_TRACE(Rotator.ToString());
        EXPECT_TRUE(Rotator.Quaternion().Rotator().Equals(Rotator, 1e-6))
            << Rotator.Quaternion().Rotator().ToString();
        const FVector Point(3, -4, 5);
        EXPECT_TRUE(Rotator.UnrotateVector(Rotator.RotateVector(Point)).Equals(Point, 1e-9));
    }
    // Straight up, yaw and roll share an axis; the turn is all yaw.
    EXPECT_TRUE(FRotator(90, 30, 0).Quaternion().Rotator().Equals(FRotator(90, 30, 0), 1e-6));

    // The result lies above -180 and up to 180, with 180 itself included: -180 becomes 180, 540
    // loses one turn and -725 gains two.
    const std::pair<double, double> Normalized[] = {
        {190, -170}, {-180, 180}, {540, 180}, {45, 45}, {-725, -5}};
    for (const auto& [Angle, Expected] : Normalized)
    {
        EXPECT_DOUBLE_EQ(FRotator::NormalizeAxis(Angle), Expected) << Angle;
    }
}

TEST(Math, RotationsFromAxesAndBetweenDirections)
{
    // The third pair is a half turn, for which the quaternion's W is zero, a case that a
    // conversion dividing by W cannot handle. The last pair is neither of unit length nor
    // perpendicular.
    const std::pair<FVector, FVector> Axes[] = {{FVector(1, 0, 0), FVector(0, 1, 0)},
                                                {FVector(0, 0, 1), FVector(1, 0, 0)},
                                                {FVector(-1, 0, 0), FVector(0, -1, 0)},
                                                {FVector(0.6, 0.8, 0), FVector(0, 0.3, 2)}};
    for (const auto& [X, Y] : Axes)
    {
        SCOPED_TRACE(X.ToString() + " " + Y.ToString());
        const FQuat Q = FQuat::MakeFromXY(X, Y);
        const FVector AX = X.GetSafeNormal();
        EXPECT_TRUE(Q.RotateVector(FVector(1, 0, 0)).Equals(AX, 1e-9));
        // X wins and Y only gives the side: the part of Y along X is removed before it is
        // normalised. For the last pair that part is 0.3 * 0.8 = 0.24 of X, leaving (-0.144,
        // 0.108, 2) to be scaled to unit length.
        const FVector AY = (Y - AX * FVector::DotProduct(Y, AX)).GetSafeNormal();
        EXPECT_TRUE(Q.RotateVector(FVector(0, 1, 0)).Equals(AY, 1e-9));
    }
    // Equal directions need no turn at all. Opposite ones have a zero cross product and so no axis
    // of their own; any perpendicular axis will do, so the test asks only that A lands on B.
    const std::pair<FVector, FVector> Turns[] = {{FVector(1, 0, 0), FVector(0, 1, 0)},
                                                 {FVector(0, 0, 1), FVector(0, 0, 1)},
                                                 {FVector(1, 0, 0), FVector(-1, 0, 0)},
                                                 {FVector(0, 0, 1), FVector(0, 0, -1)}};
    for (const auto& [A, B] : Turns)
    {
        EXPECT_TRUE(FQuat::FindBetweenNormals(A, B).RotateVector(A).Equals(B, 1e-9)) << A.ToString();
    }
    // Halfway, t = (82.5 - 25) / 115 = 0.5, and t * t * (3 - 2t) = 0.5. Outside the two edges the
    // result is held at 0 or 1.
    const std::tuple<float, float> Steps[] = {
        {20.f, 0.f}, {25.f, 0.f}, {82.5f, 0.5f}, {140.f, 1.f}, {900.f, 1.f}};
    for (const auto& [X, Expected] : Steps)
    {
        EXPECT_FLOAT_EQ(FMath::SmoothStep(25.f, 140.f, X), Expected) << X;
    }
}

// A 30-degree cone along +X from the origin, against spheres of radius 10.
TEST(Math, ASphereTouchesAConeOnlyWithinItsSlantAndAheadOfItsTip)
{
    // Sine and cosine of the angle between the axis and the slant, so 30 degrees is half of the
    // cone's full opening.
    const double Sin = 0.5, Cos = std::sqrt(0.75);
    struct FCase
    {
        FVector Centre;
        bool bTouches;
    };
    // 100 along the axis the slant lies 57.7 off it; behind the tip only the tip itself can be reached.
    const FCase Cases[] = {
        {{100, 0, 0}, true},    {{100, 0, 57}, true}, {{100, 0, 66}, true},   {{100, 0, 80}, false},
        {{100, -80, 0}, false}, {{-5, 0, 0}, true},   {{-11, 0, 0}, false},   {{-5, 8, 0}, true},
        {{-5, 9, 0}, false},    {{0, 11, 0}, true},   {{1000, 560, 0}, true}, {{1000, 600, 0}, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FMath::SphereConeIntersection(Case.Centre, 10.0, FVector(1, 0, 0), Sin, Cos), Case.bTouches)
            << Case.Centre.ToString();
    }
}

TEST(Math, TransformsScaleThenRotateThenTranslate)
{
    // Twice the size, a quarter turn and a lift of 50. The point (10, 0, 0) becomes (20, 0, 0),
    // then (0, 20, 0), then (0, 20, 50); another order of steps would give another point.
    const FTransform Parent(FRotator(0, 90, 0), FVector(0, 0, 50), FVector(2));
    const FTransform Child(FRotator(10, 20, 30), FVector(100, 0, 0));
    EXPECT_TRUE(Parent.TransformPosition(FVector(10, 0, 0)).Equals(FVector(0, 20, 50), 1e-9));

    // The left operand is applied first, so this takes child space to world. The child's origin at
    // 100 is scaled to 200, turned onto Y and raised by 50.
    const FTransform World = Child * Parent;
    EXPECT_TRUE(World.GetLocation().Equals(FVector(0, 200, 50), 1e-9));
    EXPECT_TRUE(World.GetScale3D().Equals(FVector(2), 1e-12));
    const FVector Point(1, 2, 3);
    EXPECT_TRUE(World.TransformPosition(Point).Equals(
        Parent.TransformPosition(Child.TransformPosition(Point)), 1e-9));
    // The inverse has to undo the steps in reverse order: translation, rotation, then scale.
    EXPECT_TRUE(World.InverseTransformPosition(World.TransformPosition(Point)).Equals(Point, 1e-9));
}

TEST(Math, ColorsUseTheSRGBCurve)
{
    // The curve lifts linear 0.5 to about 0.735, which is 188 of 255. Without the curve the value
    // is 127.5 and ends as 127.
    EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f).ToFColor(true), FColor(188, 188, 188));
    EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f).ToFColor(false), FColor(127, 127, 127));
    EXPECT_EQ(FLinearColor(2.f, -1.f, 0.f, 0.5f).ToFColor(false), FColor(255, 0, 0, 127)) << "clamped";
    // An int32 counter, because a uint8 would wrap from 255 to 0 and never end the loop. All 256
    // values must survive exactly, or colours would drift when converted back and forth.
    for (int32 Value = 0; Value < 256; ++Value)
    {
        const uint8 Byte = static_cast<uint8>(Value);
        const FColor Color(Byte, Byte, Byte);
        EXPECT_EQ(FLinearColor::FromSRGBColor(Color).ToFColor(true), Color) << Value;
    }
}

// ---------------------------------------------------------------------------------------------------
// Random numbers

TEST(Random, StreamReproducesTheEngineSequence)
{
    // s = s * 196314165 + 907633515 (mod 2^32), then (s >> 9) / 2^23, worked out by hand for seed 12345.
    const std::pair<uint32, float> Draws[] = {
        {2044445496u, 0.4760094881057739f},
        {2842275331u, 0.6617687940597534f},
        {2479683082u, 0.5773462057113647f},
        {4116937597u, 0.9585491418838501f},
    };
    // The seed moves before the fraction is taken: 12345 becomes 2044445496 on the first draw, and
    // that value shifted right by 9 and divided by 2^23 gives 0.476.
    FRandomStream Stream(12345);
    for (const auto& [Seed, Fraction] : Draws)
    {
        // Compared exactly on purpose. The shift leaves 23 bits, which a float holds without
        // rounding, and the result is always below 1.
        EXPECT_EQ(Stream.GetFraction(), Fraction);
        EXPECT_EQ(Stream.GetCurrentSeed(), Seed);
    }
    // Goes back to the seed given at construction, not to the latest one, so the first draw comes
    // out again.
    Stream.Reset();
    EXPECT_EQ(Stream.GetFraction(), Draws[0].second);
    // A negative seed keeps its bits as an unsigned number, so -1 becomes the largest uint32.
    EXPECT_EQ(FRandomStream(-1).GetInitialSeed(), 0xFFFFFFFFu);
}

TEST(Random, StreamDirectionsAreUnitVectors)
{
    // Two streams with one seed have to stay in step through all 100 directions, which they do
    // only if VRand depends on nothing but the stream's own state.
    FRandomStream A(99);
    FRandomStream B(99);
    for (int32 I = 0; I < 100; ++I)
    {
        const FVector Direction = A.VRand();
        EXPECT_NEAR(Direction.Size(), 1.0, 1e-9);
        EXPECT_EQ(Direction, B.VRand()) << "the same seed gives the same directions";
    }
}

TEST(Random, RandIsTheClassicGeneratorAfterRandInit)
{
    // The values follow s = s * 1103515245 + 12345 with bits 16 to 30 as the result. Seed 1 gives
    // 1103527590, and divided by 65536 that is 16838. Seed 7 gives 52332 after the shift, and
    // dropping the top bit leaves 19564.
    const int32 SeedOne[] = {16838, 5758, 10113};
    const int32 SeedSeven[] = {19564, 9806, 10868, 22674, 32531};
    FMath::RandInit(1);
    for (const int32 Expected : SeedOne)
    {
        EXPECT_EQ(FMath::Rand(), Expected);
    }
    // The second pass shows that seeding starts the sequence over, whatever was drawn before.
    for (int32 Pass = 0; Pass < 2; ++Pass)
    {
        FMath::RandInit(7);
        for (const int32 Expected : SeedSeven)
        {
            EXPECT_EQ(FMath::Rand(), Expected);
        }
    }
    // The generator is shared by the whole process, so it is left in a known state for later
    // tests.
    FMath::RandInit(1);
}

// ---------------------------------------------------------------------------------------------------
// Command line

class FCommandLineTest : public testing::Test
{
protected:
    ~FCommandLineTest() override { FCommandLine::Set(Saved); }
    std::vector<std::string> Saved = FCommandLine::GetArguments();
};

TEST_F(FCommandLineTest, MapURLIsTheFirstArgumentThatIsNotASwitchOrValue)
{
    // An equals sign makes an argument a value only when it comes before a question mark: "Foo=3"
    // is passed over, while "M_Graybox?Scene=Boss" is a map with an option. The first match wins,
    // and without one the result is empty.
    const std::pair<std::vector<std::string>, std::string> Cases[] = {
        {{"-nullrhi", "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", "-fps=60"},
         "/Game/VordelDemo/Maps/M_Graybox?Scene=Boss"},
        {{"Foo=3", "-Windowed"}, ""},
        {{"Foo=3", "M_Arena", "M_Other"}, "M_Arena"},
        {{"M_Graybox?Scene=Boss"}, "M_Graybox?Scene=Boss"},
        {{}, ""},
    };
    for (const auto& [Arguments, URL] : Cases)
    {
        FCommandLine::Set(Arguments);
        EXPECT_EQ(FCommandLine::GetMapURL(), URL) << FCommandLine::Get();
    }
}

TEST_F(FCommandLineTest, ParamMatchesWholeSwitchesOnly)
{
    // The switch needs its dash, must end where the name ends and ignores case. With "=1" behind
    // it, it is a value and not a switch, and text inside quotes is never searched for switches.
    const std::pair<const char*, bool> Cases[] = {
        {"-VordelAutoTest", true},   {"-nullrhi -vordelautotest", true},
        {"-VordelAutoTestX", false}, {"-VordelAutoTest=1", false},
        {"VordelAutoTest", false},   {"-LogCmds=\"-VordelAutoTest\"", false},
    };
    for (const auto& [Text, bExpected] : Cases)
    {
        EXPECT_EQ(FParse::Param(Text, "VordelAutoTest"), bExpected) << Text;
    }
}

TEST_F(FCommandLineTest, ValuesReadTheirTextAndLoseTheirQuotes)
{
    // The arguments arrive already split, so the one with a space in its value gets quotes when
    // they are joined. Without them the joined line would read as two arguments.
    FCommandLine::Set({"-ArenaHazard=2", "-LogCmds=LogVordel Verbose", "Scale=1.5", "-MyKey=5"});
    const std::string& Line = FCommandLine::Get();
    EXPECT_EQ(Line, "-ArenaHazard=2 -LogCmds=\"LogVordel Verbose\" Scale=1.5 -MyKey=5");

    std::string Text = "unchanged";
    int32 Int = 0;
    float Float = 0;
    // The key is passed with its equals sign and without the dash, so "-Key=" and "Key=" are found
    // alike, in any case.
    EXPECT_TRUE(FParse::Value(Line, "LogCmds=", Text));
    EXPECT_EQ(Text, "LogVordel Verbose");
    EXPECT_TRUE(FParse::Value(Line, "arenahazard=", Int));
    EXPECT_EQ(Int, 2);
    EXPECT_TRUE(FParse::Value(Line, "Scale=", Float));
    EXPECT_FLOAT_EQ(Float, 1.5f);
    // "Key=" does occur inside "-MyKey=5", so a plain text search would return 5 here. A failed
    // lookup leaves the output as it was.
    Text = "unchanged";
    EXPECT_FALSE(FParse::Value(Line, "Key=", Text)) << "a key starts its argument";
    EXPECT_FALSE(FParse::Value(Line, "Missing=", Text));
    EXPECT_EQ(Text, "unchanged");

    // A line as typed by hand: the value runs to the closing quote, across its space and comma,
    // and the search for the next key carries on behind it.
    const std::string Typed = "-nullrhi -LogCmds=\"LogVordel Verbose, LogEngine Warning\" -fps=60";
    EXPECT_TRUE(FParse::Value(Typed, "LogCmds=", Text));
    EXPECT_EQ(Text, "LogVordel Verbose, LogEngine Warning");
    EXPECT_TRUE(FParse::Value(Typed, "fps=", Int));
    EXPECT_EQ(Int, 60);
}

// ---------------------------------------------------------------------------------------------------
// Console variables

TEST(ConsoleVariables, PriorityDecidesWhoWins)
{
    // The variable is registered for as long as this object lives, which lets several tests use
    // the same name one after the other.
    TAutoConsoleVariable<int32> Level("core.test.Level", 1, "A test level.");
    IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable("CORE.TEST.LEVEL");
    // An assertion that stops the test, because the pointer is used from here on.
    ASSERT_EQ(Variable, Level.AsVariable());
    EXPECT_EQ(Variable->GetSetBy(), ECVF_SetByConstructor);

    Variable->Set("5", ECVF_SetByCommandline);
    Variable->Set(3, ECVF_SetByCode);
    EXPECT_EQ(Level.GetValueOnGameThread(), 5) << "code is below the command line";
    Variable->Set("12abc", ECVF_SetByCommandline);
    EXPECT_EQ(Level.GetValueOnGameThread(), 12) << "the same priority sets; ints parse leniently";

    // Typed input counts as set by the console, which ranks above the command line, so the 9 that
    // follows is refused and 7 stays.
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("core.test.level 7"));
    EXPECT_EQ(Variable->GetSetBy(), ECVF_SetByConsole);
    Variable->Set(9, ECVF_SetByCommandline);
    EXPECT_EQ(Level.GetValueOnGameThread(), 7);
}

TEST(ConsoleVariables, FloatsAndTextsConvert)
{
    TAutoConsoleVariable<float> Scale("core.test.Scale", 2.75f, "");
    EXPECT_EQ(Scale->GetInt(), 2) << "truncated";
    EXPECT_EQ(Scale->GetString(), "2.75");
    // Compared exactly below: 0.1f has to come back as the same float and not as one rounded on
    // its way through text.
    Scale->Set(0.1f);
    EXPECT_EQ(Scale.GetValueOnGameThread(), 0.1f);

    TAutoConsoleVariable<std::string> Label("core.test.Label", "first", "");
    // The value is the rest of the line with the blanks at both ends removed; the blank between
    // the words belongs to it.
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("  core.test.Label   hello world "));
    EXPECT_EQ(Label.GetValueOnGameThread(), "hello world");
}

TEST(ConsoleVariables, CommandsRunWithTheirArgumentsAndUnknownLinesFail)
{
    // Shared with the command, which stays registered after this test.
    auto Received = std::make_shared<std::vector<std::string>>();
    IConsoleManager::Get().RegisterCommand("core.test.Echo", [Received](const std::vector<std::string>& Args)
                                           { *Received = Args; });
    // Arguments are split at runs of blanks, so the double space does not produce an empty one,
    // and the command name is not passed along.
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("Core.Test.Echo a  b"));
    EXPECT_EQ(*Received, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(IConsoleManager::Get().ProcessUserConsoleInput("core.test.Nothing 1"));
    EXPECT_FALSE(IConsoleManager::Get().ProcessUserConsoleInput("   "));
}

TEST(ConsoleVariables, CommandLineSetsRegisteredVariablesUntilTheyAreGone)
{
    {
        TAutoConsoleVariable<int32> Level("core.test.Level", 1, "");
        // Only "-Name=Value" with a registered name is applied. The unknown names are passed over,
        // and so is the entry without a dash: it comes later at equal priority, so it would
        // otherwise have left 4.
        ConsoleVariables::ApplyCommandLine(
            {"-core.test.Level=9", "-core.test.Unknown=1", "core.test.Level=4", "-fps=60"});
        EXPECT_EQ(Level.GetValueOnGameThread(), 9);
        EXPECT_EQ(Level->GetSetBy(), ECVF_SetByCommandline);
    }
    // The variable unregistered itself at the end of the block, so the lookup gives null and not a
    // pointer to a dead object.
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("core.test.Level"), nullptr);
}

TEST(ConsoleVariables, AResetForgetsWhoSetThemSoTheNextCommandLineApplies)
{
    TAutoConsoleVariable<int32> Level("core.test.Level", 1, "");
    TAutoConsoleVariable<std::string> Label("core.test.Label", "first", "");
    Level->Set(5, ECVF_SetByConsole);
    Label->Set("second", ECVF_SetByConsole);
    // Both the value and the record of who set it go back. If the console priority stayed, the
    // command line's 9 below would be refused as the weaker one.
    ConsoleVariables::ResetToDefaults();
    EXPECT_EQ(Level.GetValueOnGameThread(), 1);
    EXPECT_EQ(Label.GetValueOnGameThread(), "first");
    EXPECT_EQ(Level->GetSetBy(), ECVF_SetByConstructor);
    ConsoleVariables::ApplyCommandLine({"-core.test.Level=9"});
    EXPECT_EQ(Level.GetValueOnGameThread(), 9);
}

// ---------------------------------------------------------------------------------------------------
// Config

class FConfigTest : public testing::Test
{
protected:
    FConfigTest()
    {
        FPaths::SetProjectDir(Temp.Path);
        FPaths::SetSavedDir(Temp.Path + "/Saved");
    }
    ~FConfigTest() override
    {
        FPaths::SetProjectDir(SavedProjectDir);
        FPaths::SetSavedDir(SavedSavedDir);
    }

    std::string SavedProjectDir = FPaths::ProjectDir();
    std::string SavedSavedDir = FPaths::ProjectSavedDir();
    FTempFolder Temp;
};

TEST_F(FConfigTest, ReadsIniRulesAndWritesOnlyTheUserSettings)
{
    const std::string DefaultGame = Temp.Path + "/Config/DefaultGame.ini";
    // One key appears twice with different case and spacing, one line ends in \r\n, and both
    // comment signs and a blank line are mixed in. The carriage return must not become part of
    // "true", or the bool below would not parse.
    const std::string DefaultGameText = "; the game's defaults\n"
                                        "[/Script/Game.Mode]\n"
                                        "DefaultScene=Title\n"
                                        "# a comment\n"
                                        "\n"
                                        "bBuildGrayboxRoom=true\r\n"
                                        "defaultscene = Boss\n"
                                        "[Numbers]\n"
                                        "Level=12\n"
                                        "Flag=0\n"
                                        "Odd=maybe\n";
    WriteBytes(DefaultGame, DefaultGameText);
    FConfigCacheIni Config;
    Config.LoadAll();

    std::string Text;
    int32 Int = 0;
    EXPECT_TRUE(Config.GetString("/Script/Game.Mode", "DEFAULTSCENE", Text, GGameIni));
    EXPECT_EQ(Text, "Boss") << "keys ignore case and the later one wins";
    EXPECT_TRUE(Config.GetInt("Numbers", "Level", Int, GGameIni));
    EXPECT_EQ(Int, 12);
    EXPECT_FALSE(Config.GetString("Numbers", "Missing", Text, GGameIni));
    EXPECT_FALSE(Config.GetString("Numbers", "Level", Text, GGameUserSettingsIni))
        << "a missing file is empty";

    const std::pair<const char*, bool> Bools[] = {{"bBuildGrayboxRoom", true}, {"Flag", false}};
    for (const auto& [Key, bExpected] : Bools)
    {
        // Starts as the opposite of the expected value, so an output that is never written fails
        // the test.
        bool bValue = !bExpected;
        // The key starting with b lives in the mode's section, the other one in Numbers.
        const char* Section = Key[0] == 'b' ? "/Script/Game.Mode" : "Numbers";
        EXPECT_TRUE(Config.GetBool(Section, Key, bValue, GGameIni)) << Key;
        EXPECT_EQ(bValue, bExpected) << Key;
    }
    // "maybe" is no bool, so the call reports failure and the caller's default stays.
    bool bOdd = true;
    EXPECT_FALSE(Config.GetBool("Numbers", "Odd", bOdd, GGameIni));
    EXPECT_TRUE(bOdd);

    // Both files are changed in memory and both are flushed, but only the user settings may reach
    // the disk; the other flush has to leave the game's defaults byte for byte as they were.
    Config.SetInt("Audio", "Voice", 2, GGameUserSettingsIni);
    Config.SetString("Numbers", "Level", "13", GGameIni);
    Config.Flush(false, GGameUserSettingsIni);
    Config.Flush(false, GGameIni);
    EXPECT_EQ(ReadBytes(Temp.Path + "/Saved/Config/GameUserSettings.ini"), "[Audio]\nVoice=2\n");
    EXPECT_EQ(ReadBytes(DefaultGame), DefaultGameText) << "DefaultGame.ini is never written";

    // A second cache starts without the first one's memory, so the value can only come from the
    // file that was just written.
    FConfigCacheIni Reloaded;
    Reloaded.LoadAll();
    EXPECT_TRUE(Reloaded.GetInt("audio", "voice", Int, GGameUserSettingsIni));
    EXPECT_EQ(Int, 2);
}

TEST_F(FConfigTest, ManySectionsReadWithAWarningAboutTheSize)
{
    // A file past the sane size, of sections and keys that differ only in case from earlier ones.
    std::string Text;
    // Each round writes one section twice in different case, so the file grows past the limit
    // while the reader has to merge as it goes. Round 7 writes Key=7 and then key=-7 under
    // [SECTION7], which leaves -7.
    for (int32 I = 0; Text.size() <= static_cast<size_t>(FConfigFile::SaneFileBytes); ++I)
    {
        Text += Str::Printf("[Section%d]\nKey=%d\n[SECTION%d]\nkey=%d\n", I, I, I, -I);
    }
    const std::string Path = Temp.Path + "/Config/DefaultGame.ini";
    WriteBytes(Path, Text);
    FLogRecorder Log;
    FConfigFile File;
    ASSERT_TRUE(File.Read(Path));
    EXPECT_EQ(Log.Count(Path + " is "), 1) << "one warning names the file";
    std::string Value;
    EXPECT_TRUE(File.GetString("section7", "KEY", Value));
    EXPECT_EQ(Value, "-7");
    // Both calls reach one entry: the first spelling of section and key stays and the second value
    // replaces the first, which is written as "a=2" under [NEW].
    File.SetString("NEW", "a", "1");
    File.SetString("new", "A", "2");
    ASSERT_TRUE(File.Write(Temp.Path + "/Out.ini"));
    const std::string Written = ReadBytes(Temp.Path + "/Out.ini");
    // rfind with position 0 can match only at the very start, so this tests a prefix without
    // searching the whole file.
    EXPECT_EQ(Written.rfind("[Section0]\nKey=0\n\n[Section1]\nKey=-1\n", 0), 0u) << "file order kept";
    const std::string Tail = "\n[NEW]\na=2\n";
    EXPECT_EQ(Written.substr(Written.size() - Tail.size()), Tail) << "first spellings kept";
}

TEST_F(FConfigTest, JunkLinesAreNamedAFewTimesThenCounted)
{
    std::string Text = "[S]\n";
    // Thirty lines without an equals sign: the first ten are warned about one by one, and the
    // other twenty are summed up in a single message.
    for (int32 I = 0; I < 30; ++I)
    {
        Text += std::string(300, 'x') + "\n";
    }
    WriteBytes(Temp.Path + "/Junk.ini", Text);
    // Must exist before the read, since the warnings come out while the file is being parsed.
    FLogRecorder Log;
    FConfigFile File;
    ASSERT_TRUE(File.Read(Temp.Path + "/Junk.ini"));
    EXPECT_EQ(Log.Count("ignoring the line"), 10);
    EXPECT_EQ(Log.Count("20 more lines ignored"), 1);
    for (const std::string& Line : Log.Lines)
    {
        EXPECT_LT(Line.size(), 400u) << "junk is quoted in part";
    }
}

// ---------------------------------------------------------------------------------------------------
// Files and paths

TEST(FileHelper, ByteOrderMarksAreHonouredAndDropped)
{
    // The UTF-16 texts are given a length because they contain zero bytes, where a plain literal
    // would end. The surrogates D83D and DE00 make 0x10000 + 0xF400 + 0x200 = 0x1F600, four bytes
    // in UTF-8, and both byte orders must agree on it.
    const std::pair<std::string, std::string> Cases[] = {
        {"\xEF\xBB\xBFhi", "hi"},
        {std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
        {"plain", "plain"},
    };
    FTempFolder Temp;
    const std::string Path = Temp.Path + "/Text.txt";
    for (const auto& [Bytes, Expected] : Cases)
    {
        WriteBytes(Path, Bytes);
        std::string Text;
        EXPECT_TRUE(FFileHelper::LoadFileToString(Text, Path));
        EXPECT_EQ(Text, Expected);
    }
    // Either line ending works and the blank line in the middle counts, but the newline at the end
    // does not open a fifth, empty line.
    WriteBytes(Path, "a\r\nb\n\nc\n");
    std::vector<std::string> Lines;
    EXPECT_TRUE(FFileHelper::LoadFileToStringArray(Lines, Path));
    EXPECT_EQ(Lines, (std::vector<std::string>{"a", "b", "", "c"}));
    std::string Missing;
    EXPECT_FALSE(FFileHelper::LoadFileToString(Missing, Temp.Path + "/Missing.txt"));
}

TEST(FileHelper, SavesReplaceTheFileAndLeaveNoTemporary)
{
    FTempFolder Temp;
    const std::string Folder = Temp.Path + "/Deep/Er";
    const std::string Path = Folder + "/File.txt";
    // The save has to create both missing folders. The second save is shorter than nothing that
    // came before, but it must replace the text and not add to it.
    EXPECT_TRUE(FFileHelper::SaveStringToFile("one", Path));
    EXPECT_TRUE(FFileHelper::SaveArrayToFile({'t', 'w', 'o'}, Path));
    EXPECT_EQ(ReadBytes(Path), "two");
    EXPECT_EQ(FolderEntries(Folder), (std::vector<std::string>{"File.txt"}));

    // A folder with the target's name makes the save fail. The listing afterwards shows that the
    // failed attempt left nothing behind and did not remove the folder.
    IFileManager::Get().MakeDirectory(Folder + "/Busy");
    EXPECT_FALSE(FFileHelper::SaveStringToFile("x", Folder + "/Busy")) << "a folder is in the way";
    EXPECT_EQ(FolderEntries(Folder), (std::vector<std::string>{"Busy", "File.txt"}));
}

TEST(FileManager, AnswersForFilesThatAreThereAndThatAreNot)
{
    FTempFolder Temp;
    const std::string Missing = Temp.Path + "/Missing.sav";
    // Missing files answer -1, because 0 is a real size for an empty file.
    EXPECT_EQ(IFileManager::Get().FileSize(Missing), -1);
    EXPECT_EQ(IFileManager::Get().GetTimeStamp(Missing), -1);
    EXPECT_FALSE(IFileManager::Get().Delete(Missing));

    FFileHelper::SaveStringToFile("abc", Temp.Path + "/b.sav");
    FFileHelper::SaveStringToFile("", Temp.Path + "/A.SAV");
    FFileHelper::SaveStringToFile("", Temp.Path + "/c.txt");
    // A folder whose name ends in .sav, which the search below must not report as a file.
    IFileManager::Get().MakeDirectory(Temp.Path + "/d.sav/e");
    EXPECT_EQ(IFileManager::Get().FileSize(Temp.Path + "/b.sav"), 3);
    EXPECT_GT(IFileManager::Get().GetTimeStamp(Temp.Path + "/b.sav"), 0);
    // The extension matches in any case, and the result holds bare names in a fixed order.
    EXPECT_EQ(IFileManager::Get().FindFiles(Temp.Path, ".sav"), (std::vector<std::string>{"A.SAV", "b.sav"}));

    const std::string Moved = Temp.Path + "/Aside/b.sav.corrupt";
    // The destination comes first and the source second. The move also has to create the missing
    // Aside folder.
    EXPECT_TRUE(IFileManager::Get().Move(Moved, Temp.Path + "/b.sav"));
    EXPECT_FALSE(FPaths::FileExists(Temp.Path + "/b.sav"));
    EXPECT_EQ(ReadBytes(Moved), "abc");
    EXPECT_TRUE(IFileManager::Get().Delete(Moved));
    EXPECT_FALSE(FPaths::FileExists(Moved));
}

TEST(FileManager, DeletesFoldersOnlyAsAskedAndNeverThroughALink)
{
    FTempFolder Temp;
    IFileManager& Files = IFileManager::Get();
    const std::string Tree = Temp.Path + "/Tree";
    FFileHelper::SaveStringToFile("a", Tree + "/One/a.txt");
    FFileHelper::SaveStringToFile("b", Tree + "/b.txt");
    FFileHelper::SaveStringToFile("kept", Temp.Path + "/Outside/kept.txt");
    // A link to a folder outside the tree. A recursive delete that followed it would remove
    // kept.txt, so only the link itself may go.
    std::filesystem::create_directory_symlink(Temp.Path + "/Outside", Tree + "/Link");

    EXPECT_FALSE(Files.DeleteDirectory(Tree)) << "not empty and not asked for the tree";
    EXPECT_TRUE(FPaths::FileExists(Tree + "/b.txt"));
    EXPECT_FALSE(Files.DeleteDirectory(Tree + "/b.txt", false, true)) << "a file is not a folder";
    // The second argument demands that the folder exists, the third allows deleting its contents.
    // With both left out, a folder with contents is refused and nothing in it is touched.
    EXPECT_TRUE(Files.DeleteDirectory(Tree, true, true));
    EXPECT_FALSE(std::filesystem::exists(Tree));
    EXPECT_EQ(ReadBytes(Temp.Path + "/Outside/kept.txt"), "kept") << "the link went, not what it pointed at";

    // The folder is already gone: that counts as success, unless the caller demands that it was
    // there.
    EXPECT_TRUE(Files.DeleteDirectory(Tree));
    EXPECT_FALSE(Files.DeleteDirectory(Tree, true));
    Files.MakeDirectory(Temp.Path + "/Empty");
    EXPECT_TRUE(Files.DeleteDirectory(Temp.Path + "/Empty", true));
    // An empty path and the root are refused even when a whole tree is asked for.
    EXPECT_FALSE(Files.DeleteDirectory("", false, true));
    EXPECT_FALSE(Files.DeleteDirectory("/", false, true));
}

// A name kept as FName prints its first spelling; the file keeps its own.
TEST(Paths, ResolveInsideIgnoringCaseFindsTheFileWhateverTheNamesCase)
{
    FTempFolder Folder;
    std::filesystem::create_directories(Folder.Path + "/Kit/Hud");
    std::ofstream(Folder.Path + "/Kit/Hud/health_bar.png") << "x";
    std::string Out;
    // Each part of the path differs in case from the disk, and the result carries the spelling on
    // disk, which a case-sensitive file system needs to open it.
    ASSERT_TRUE(FPaths::ResolveInsideIgnoringCase(Folder.Path, "kit/HUD/Health_Bar.png", Out, "Pictures"));
    EXPECT_EQ(Out, Folder.Path + "/Kit/Hud/health_bar.png");
    // True means only that the path stays inside the folder; whether the file exists is for the
    // caller to find out.
    ASSERT_TRUE(FPaths::ResolveInsideIgnoringCase(Folder.Path, "Kit/Hud/none.png", Out, "Pictures"));
    EXPECT_FALSE(FPaths::FileExists(Out));
    FLogRecorder Recorder;
    EXPECT_FALSE(
        FPaths::ResolveInsideIgnoringCase(Folder.Path, "../Kit/Hud/health_bar.png", Out, "Pictures"));
    EXPECT_EQ(Recorder.Warnings.size(), 1u);
}

TEST(Paths, ResolveInsideRefusesAbsoluteAndParentPaths)
{
    // Only a whole ".." part is refused, so "..hidden" passes. Backslashes separate parts just as
    // slashes do, and a drive or server name makes a path absolute. Even "a/.." is refused,
    // although it would end in the folder itself.
    const std::pair<const char*, bool> Cases[] = {
        {"Pictures/Title.png", true}, {"..hidden/x.png", true}, {"/etc/passwd", false},
        {"../Saved/x", false},        {"a/../../x", false},     {"a\\..\\x", false},
        {"\\\\server\\x", false},     {"C:\\x", false},         {"a/..", false},
    };
    for (const auto& [Relative, bAccepted] : Cases)
    {
        SCOPED_TRACE(Relative);
        // A new recorder for each row, so that a refusal is matched with exactly one warning of
        // its own.
        FLogRecorder Recorder;
        std::string Out = "unset";
        EXPECT_EQ(FPaths::ResolveInside("Content/UI/", Relative, Out, "Pictures"), bAccepted);
        if (bAccepted)
        {
            EXPECT_EQ(Out, std::string("Content/UI/") + Relative);
            EXPECT_TRUE(Recorder.Warnings.empty());
        }
        else
        {
            EXPECT_EQ(Out, "unset");
            ASSERT_EQ(Recorder.Warnings.size(), 1u);
            EXPECT_EQ(Recorder.Warnings[0], std::string("Pictures: refusing the path '") + Relative +
                                                "' (absolute or outside its folder)");
        }
    }
}

TEST(Paths, CombineAndNameParts)
{
    EXPECT_EQ(FPaths::Combine("a", "b"), "a/b");
    // Exactly one slash is left at the joint. An empty part adds nothing, not even a slash, so
    // "a/" stays as it is.
    EXPECT_EQ(FPaths::Combine("a//", "//b"), "a/b");
    EXPECT_EQ(FPaths::Combine("", "b"), "b");
    EXPECT_EQ(FPaths::Combine("a/", ""), "a/");
    EXPECT_EQ(FPaths::Combine("a", "b/", "c"), "a/b/c");

    const std::string Path = "Dir/Sub/File.tar.png";
    EXPECT_EQ(FPaths::GetExtension(Path), "png");
    EXPECT_EQ(FPaths::GetExtension(Path, true), ".png");
    // The dot belongs to the folder; only a dot in the last part of the path starts an extension.
    EXPECT_EQ(FPaths::GetExtension("Dir.d/NoDot"), "");
    // Only the last extension is cut, so ".tar" stays in the name.
    EXPECT_EQ(FPaths::GetBaseFilename(Path), "File.tar");
    EXPECT_EQ(FPaths::GetCleanFilename(Path), "File.tar.png");
    EXPECT_EQ(FPaths::GetPath(Path), "Dir/Sub");
    EXPECT_EQ(FPaths::GetPath("File"), "");
}

// ---------------------------------------------------------------------------------------------------
// Clocks and the core ticker

TEST(Time, FixedClockMovesOnlyWhenAdvanced)
{
    FPlatformTime::SetFixedClock(true);
    const double Start = FPlatformTime::Seconds();
    // Exact equality, since no real time may leak in between two readings.
    EXPECT_EQ(FPlatformTime::Seconds(), Start);
    FPlatformTime::AdvanceFixedClock(0.25);
    EXPECT_DOUBLE_EQ(FPlatformTime::Seconds() - Start, 0.25);
    // The clock is shared by the process, so real time is switched on again for other tests.
    FPlatformTime::SetFixedClock(false);
}

TEST(Ticker, DelayedTickersFireOncePerDelay)
{
    FTSTicker Ticker;
    std::vector<int32> Fired;
    int32 EveryFrame = 0;
    int32 Frame = 0;
    // Ticks of 0.25 add up to the delay of 1 on the fourth tick. Returning true arms it again, so
    // it fires next on the eighth, and the ninth is too early for a third time.
    Ticker.AddTicker(
        [&](float)
        {
            Fired.push_back(Frame);
            return true;
        },
        1.f);
    // Without a delay the ticker runs on every tick.
    Ticker.AddTicker(
        [&](float)
        {
            ++EveryFrame;
            return true;
        });
    for (Frame = 1; Frame <= 9; ++Frame)
    {
        Ticker.Tick(0.25f);
    }
    EXPECT_EQ(Fired, (std::vector<int32>{4, 8}));
    EXPECT_EQ(EveryFrame, 9);
}

TEST(Ticker, FalseEndsATickerAndNewTickersStartOnTheNextTick)
{
    FTSTicker Ticker;
    int32 Once = 0;
    int32 Late = 0;
    Ticker.AddTicker(
        [&](float)
        {
            ++Once;
            return false;
        });
    // Adds to the list while that list is being run. The new ticker must wait for the next tick;
    // otherwise a callback that adds another could keep one tick going without end.
    Ticker.AddTicker(
        [&](float)
        {
            Ticker.AddTicker(
                [&](float)
                {
                    ++Late;
                    return true;
                });
            return false;
        });
    Ticker.Tick(0.f);
    EXPECT_EQ(Late, 0);
    // Both original tickers returned false and are gone; only the one added during the tick is
    // left.
    EXPECT_EQ(Ticker.NumTickers(), 1);
    Ticker.Tick(0.f);
    EXPECT_EQ(Once, 1);
    EXPECT_EQ(Late, 1);
}

TEST(Ticker, RemoveTickerWorksFromInsideATick)
{
    FTSTicker& Core = FTSTicker::GetCoreTicker();
    // The core ticker is shared and may already hold entries, so the count is compared with its
    // earlier value and not with zero.
    const int32 Before = Core.NumTickers();
    int32 RemoverRuns = 0;
    int32 VictimRuns = 0;
    // Declared ahead of the callbacks, which capture them by reference: the real handles are known
    // only after AddTicker returns, but before the first tick runs.
    FTSTicker::FDelegateHandle Remover = 0;
    FTSTicker::FDelegateHandle Victim = 0;
    Remover = Core.AddTicker(
        [&](float)
        {
            ++RemoverRuns;
            // The victim was added later and has not had its turn in this tick, so removing it now
            // must keep it from running at all.
            FTSTicker::RemoveTicker(Victim);
            // Removing itself counts for more than the true it returns, so the second tick below
            // does not run it again.
            FTSTicker::RemoveTicker(Remover);
            return true;
        });
    Victim = Core.AddTicker(
        [&](float)
        {
            ++VictimRuns;
            return true;
        });
    EXPECT_NE(Remover, Victim);
    Core.Tick(0.f);
    Core.Tick(0.f);
    EXPECT_EQ(RemoverRuns, 1);
    EXPECT_EQ(VictimRuns, 0);
    EXPECT_EQ(Core.NumTickers(), Before);
}

// ---------------------------------------------------------------------------------------------------
// Assertions

TEST(CoreDeathTest, FailedChecksEndTheRunWithStatusThree)
{
    // EXPECT_EXIT runs the statement in a child process, so the failed check ends that child with
    // status 3 and the test run goes on.
    EXPECT_EXIT(check(Str::ToInt("2") == 3), testing::ExitedWithCode(3), "");
    EXPECT_EXIT(LowLevelFatalError("broken %d", 7), testing::ExitedWithCode(3), "");
}
