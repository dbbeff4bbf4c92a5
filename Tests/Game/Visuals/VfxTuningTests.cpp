// The VFX tuning file and the telegraph table of the attack table: each read starts from the
// built-in defaults, a broken file keeps the last good tuning, ids compare without case.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Effects/VordelVfxTuning.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// Runs the VFX config against real files in a temporary project folder, so path lookup, parsing
// and change detection are tested together. A test writes a JSON file, asks for a reload or a
// lookup, then checks the resulting values and the log lines. SetUp makes a new config for each
// test, so no tuning carries over from one to the next.
class VfxTuningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(Project.Path + "/Content/Data");
        FPaths::SetProjectDir(Project.Path + "/");
        Config = NewObject<UVordelVfxConfig>();
    }
    // Runs before the fixture's members are destroyed, so the process-wide project folder is let
    // go before Project deletes it.
    void TearDown() override { FPaths::SetProjectDir(std::string()); }

    // Each write gets a modification time of its own, as a later save in an editor would.
    void Write(const char* File, const std::string& Text)
    {
        const std::string Path = Project.Path + "/Content/Data/" + File;
        // The temporary stream closes at the end of this statement; a later flush would overwrite
        // the time set next.
        std::ofstream(Path) << Text;
        // The first write is stamped about one second ahead and the second about two, so quick
        // rewrites still differ in time.
        fs::last_write_time(Path, fs::file_time_type::clock::now() + std::chrono::seconds(++Saves));
    }

    FTempFolder Project;
    UVordelVfxConfig* Config = nullptr;
    int32 Saves = 0;
};
} // namespace

TEST_F(VfxTuningTest, EveryReadStartsFromTheDefaults)
{
    Write("vfx_tuning.json", R"({"GlowIntensity": 3, "DustOpacity": 0.1, "SideWebEffects": false})");
    Config->ReloadTuning();
    EXPECT_FLOAT_EQ(Config->Tuning.DustOpacity, 0.1f);

    Write("vfx_tuning.json", R"({"GlowIntensity": 2})");
    // Recording starts after the first reload, so only the second can supply the expected line.
    FLogRecorder Log;
    Config->ReloadTuning();
    EXPECT_FLOAT_EQ(Config->Tuning.GlowIntensity, 2.f);
    EXPECT_FLOAT_EQ(Config->Tuning.DustOpacity, 0.55f) << "an absent key is the default, not the last file's";
    EXPECT_TRUE(Config->Tuning.SideWebEffects);
    EXPECT_TRUE(Log.Has("Vfx: tuning reloaded from "));
}

TEST_F(VfxTuningTest, PartialColourKeepsTheOtherChannels)
{
    // The key's case differs from the TelegraphColor member on purpose: keys match without case.
    Write("vfx_tuning.json", R"({"telegraphcolor": {"R": 0.5}})");
    Config->ReloadTuning();
    const FLinearColor& Color = Config->Tuning.TelegraphColor;
    EXPECT_FLOAT_EQ(Color.R, 0.5f);
    EXPECT_FLOAT_EQ(Color.G, 0.578f);
    EXPECT_FLOAT_EQ(Color.B, 0.102f);
    EXPECT_FLOAT_EQ(Color.A, 1.f);
}

TEST_F(VfxTuningTest, BrokenFileKeepsTheLastGoodTuningUntilFixed)
{
    Write("vfx_tuning.json", R"({"HitFlash": 0.25})");
    Config->ReloadTuning();

    FLogRecorder Log;
    // The text ends after 17 characters, just past the comma, so the error is reported at column
    // 18.
    Write("vfx_tuning.json", R"({"HitFlash": 0.9,)");
    Config->ReloadTuning();
    Config->ReloadTuning();
    EXPECT_EQ(Log.Count("vfx_tuning.json: line 1, column 18: "), 1) << "read again only once changed";
    EXPECT_FLOAT_EQ(Config->Tuning.HitFlash, 0.25f);

    // This parses as JSON, so it tests the type check and not the parser.
    Write("vfx_tuning.json", R"({"HitFlash": "bright"})");
    Config->ReloadTuning();
    EXPECT_FLOAT_EQ(Config->Tuning.HitFlash, 0.25f) << "a value the record cannot take keeps the tuning";

    Write("vfx_tuning.json", R"({"HitFlash": 0.3})");
    Config->ReloadTuning();
    EXPECT_FLOAT_EQ(Config->Tuning.HitFlash, 0.3f);
}

TEST_F(VfxTuningTest, MissingFileGivesTheDefaultsWithOneLine)
{
    FLogRecorder Log;
    Config->ReloadTuning();
    Config->ReloadTuning();
    EXPECT_EQ(Log.Count("Vfx: cannot read "), 1);
    EXPECT_FLOAT_EQ(Config->Tuning.GlowIntensity, 1.2f);
    EXPECT_EQ(Config->Tuning.ParrySparkCount, 40);
}

TEST_F(VfxTuningTest, WithoutAGameInstanceTheDefaultsAnswer)
{
    // Comparing addresses shows that the defaults object itself is returned, not an equal copy.
    EXPECT_EQ(&UVordelVfxConfig::GetTuning(nullptr), &UVordelVfxConfig::GetDefaults());
    EXPECT_EQ(UVordelVfxConfig::GetTelegraph(nullptr, "B01"), "");
}

TEST_F(VfxTuningTest, TelegraphIdsCompareWithoutCaseAndTheLaterWins)
{
    // No reload follows this write, and the config was made before it, so the lookup itself must
    // read the table. Sweep comes after the string entry, so finding it also proves that a
    // malformed entry does not end the read.
    Write("attack_timing.json", R"({"attacks": [
        {"AttackID": "B01", "Telegraph": "Slam"},
        {"AttackID": "B02"},
        "not an attack",
        {"AttackID": "b01", "Telegraph": "Sweep"}]})");
    EXPECT_EQ(Config->FindTelegraph("B01"), "Sweep");
    EXPECT_EQ(Config->FindTelegraph("b01"), "Sweep");
    EXPECT_EQ(Config->FindTelegraph("B02"), "");

    Write("attack_timing.json", "[]");
    Config->ReloadTuning();
    EXPECT_EQ(Config->FindTelegraph("B01"), "Sweep") << "a table without attacks keeps the last one";
}
