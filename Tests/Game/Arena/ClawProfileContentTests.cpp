// The shipped claw profile as the arena's standable claws read it: its grid over the claw arm model,
// and the measured top inside the boxes that the claw strikes hit with.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Json/Json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The model's half length, and its centimetres a unit along a 5600 cm arm.
constexpr double ModelHalf = 47.49;
constexpr double AlongCm = 5600.0 * 0.010518565;
// One unit across is this many centimetres with the built-in tuning.
constexpr double CrossCm = 22.0;

class ClawProfileContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string Error;
        ASSERT_TRUE(
            FJson::LoadFile(FPaths::ProjectContentDir() + "Data/arena_claw_profile.json", Profile, Error))
            << Error;
        AlongStart = Profile.GetNumber("AlongStart");
        AlongStep = Profile.GetNumber("AlongStep");
        AcrossHalf = Profile.GetNumber("AcrossHalf");
        AcrossStep = Profile.GetNumber("AcrossStep");
        NoSurface = Profile.GetNumber("NoSurface");
        ASSERT_GT(AlongStep, 0.0);
        ASSERT_GT(AcrossStep, 0.0);
        ASSERT_FALSE(Rows().empty());
    }
    const FJsonValue::FArray& Rows() const { return Profile.GetArray("Rows"); }
    int32 Lanes() const { return static_cast<int32>(Rows()[0].AsArray().size()); }
    bool HasShell(double Value) const { return Value > NoSurface + 1.0; }
    // Model X of a station, and centimetres of a station from the tip.
    double StationX(size_t Station) const { return AlongStart + Station * AlongStep; }
    double FromTipCm(size_t Station) const { return (StationX(Station) + ModelHalf) * AlongCm; }
    double LaneAcross(int32 Lane) const { return Lane * AcrossStep - AcrossHalf; }
    // The middle lane's height at a distance from the tip, between the two stations round it.
    double CentreTopAt(double FromTip) const
    {
        const double H = (FromTip / AlongCm - ModelHalf - AlongStart) / AlongStep;
        const size_t Low = static_cast<size_t>(std::floor(H));
        const double A = Rows()[Low].AsArray()[Lanes() / 2].AsNumber();
        const double B = Rows()[Low + 1].AsArray()[Lanes() / 2].AsNumber();
        return A + (B - A) * (H - Low);
    }

    FJsonValue Profile;
    double AlongStart = 0.0;
    double AlongStep = 0.0;
    double AcrossHalf = 0.0;
    double AcrossStep = 0.0;
    double NoSurface = 0.0;
};

TEST_F(ClawProfileContentTest, TheGridSpansTheModelWithItsMiddleLaneOnTheCentreLine)
{
    EXPECT_DOUBLE_EQ(AlongStep, 0.4);
    EXPECT_DOUBLE_EQ(AcrossStep, 0.5);
    EXPECT_DOUBLE_EQ(NoSurface, -100.0);
    EXPECT_NEAR(AlongStart, -ModelHalf + AlongStep, 1e-6);
    EXPECT_LE(StationX(Rows().size() - 1), ModelHalf);
    EXPECT_GT(StationX(Rows().size()), ModelHalf);

    EXPECT_EQ(Lanes() % 2, 1);
    EXPECT_DOUBLE_EQ(LaneAcross(Lanes() / 2), 0.0);
    for (const FJsonValue& Row : Rows())
    {
        ASSERT_EQ(static_cast<int32>(Row.AsArray().size()), Lanes());
        for (const FJsonValue& Value : Row.AsArray())
        {
            ASSERT_TRUE(Value.IsNumber());
        }
    }
}

struct FClawBoxRow
{
    const char* Part;
    // Centimetres from the tip.
    double From;
    double To;
    // The box's height over the centre line and its half width, in units across.
    double Extra;
    double HalfWidth;
};

// Shell wherever the arm is, none beside it, and never above or beside the box that stands for that
// stretch of the arm in the strikes' hit tests.
TEST_F(ClawProfileContentTest, TheTopLiesInsideTheStrikeBoxesAndNoShellIsMeasuredBesideTheArm)
{
    const FClawBoxRow Boxes[] = {
        {"finger", 0.0, 640.0, 0.2, 5.5},
        {"palm", 640.0, 940.0, 2.1, 5.75},
        {"claw", 940.0, 1560.0, 3.7, 5.75},
        {"arm", 1560.0, 5600.0, 5.2, 4.5},
    };
    for (const FClawBoxRow& Box : Boxes)
    {
        int32 Shell = 0;
        for (size_t Station = 0; Station < Rows().size(); ++Station)
        {
            if (FromTipCm(Station) < Box.From || FromTipCm(Station) >= Box.To)
            {
                continue;
            }
            const FJsonValue::FArray& Row = Rows()[Station].AsArray();
            for (int32 Lane = 0; Lane < Lanes(); ++Lane)
            {
                const double Value = Row[Lane].AsNumber();
                if (!HasShell(Value))
                {
                    EXPECT_DOUBLE_EQ(Value, NoSurface);
                    continue;
                }
                ++Shell;
                EXPECT_LE(Value, Box.Extra) << Box.Part << " station " << Station << " lane " << Lane;
                EXPECT_LE(std::abs(LaneAcross(Lane)), Box.HalfWidth) << Box.Part << " station " << Station;
            }
        }
        EXPECT_GT(Shell, 0) << Box.Part;
    }
    // Past the widest box the rays meet nothing.
    for (const FJsonValue& Row : Rows())
    {
        EXPECT_DOUBLE_EQ(Row.AsArray().front().AsNumber(), NoSurface);
        EXPECT_DOUBLE_EQ(Row.AsArray().back().AsNumber(), NoSurface);
    }
}

// Where the player stands on a lowered claw the top is low enough for the lowest step and level
// under a capsule's width.
TEST_F(ClawProfileContentTest, TheStandingPlaceIsLowAndLevel)
{
    const double StandFromTipCm = 1090.0;
    const double CapsuleRadiusCm = 34.0;
    const double Top = CentreTopAt(StandFromTipCm);
    EXPECT_GT(Top, 0.0);
    EXPECT_LE(Top, 4.0);
    for (double Offset : {-CapsuleRadiusCm, CapsuleRadiusCm})
    {
        EXPECT_NEAR(CentreTopAt(StandFromTipCm + Offset) * CrossCm, Top * CrossCm, 3.0) << Offset;
    }
}
} // namespace
