// The scene preload: accepted paths, scan files, the choice of entry at a hand-over, the in-flight
// limit, the shortened fade, and record mode, each in a project folder of its own.
#include "TestSupport.h"

#include "Audio/Sound.h"
#include "Core/Paths.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Flow/VordelScenePreload.h"
#include "Framework/Assets.h"
#include "Framework/SkeletalAssets.h"
#include "Json/Json.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
const std::string MapURL = "/Game/VordelDemo/Maps/M_Graybox";

TEST(ScenePreloadPaths, OnlyGameAssetPathsAreAcceptedAndNamedAsObjects)
{
    // The right-hand side is the object path expected, or null where the path must be refused. A
    // path without an object name repeats its last part, so /Game/Art/Tree becomes
    // /Game/Art/Tree.Tree, and one that already has a name is kept. Spaces around the path and a
    // closing quote are dropped, and the root matches in any letter case without being rewritten.
    const std::pair<const char*, const char*> Cases[] = {
        {"/Game/Art/Tree", "/Game/Art/Tree.Tree"},
        {"/Game/Art/Tree.Tree_C", "/Game/Art/Tree.Tree_C"},
        {"  /game/Art/Tree'  ", "/game/Art/Tree.Tree"},
        {"/Game/Art/", nullptr},
        {"/Game/Art/*", nullptr},
        {"/Game/Art/Big Tree", nullptr},
        {"/Game/Art/100%", nullptr},
        {"/Game/Art/.../Tree", nullptr},
        {"/Engine/BasicShapes/Cube", nullptr},
        {"Game/Art/Tree", nullptr},
        {"", nullptr},
    };
    for (const auto& [Path, Expected] : Cases)
    {
        std::string Out;
        const bool bAccepted = UVordelScenePreload::NormalizeAssetPath(Path, Out);
        EXPECT_EQ(bAccepted, Expected != nullptr) << "'" << Path << "'";
        // Nothing is said about the output for a refused path, so callers should go by the
        // returned value.
        if (Expected)
        {
            EXPECT_EQ(Out, Expected);
        }
    }
}

TEST(ScenePreloadPaths, ScanTakesOnlyDoubleQuotedGamePaths)
{
    FTempFolder Folder;
    const std::string File = Folder.Path + "/scan.json";
    // The text holds two paths to be found and three traps: one in single quotes, one outside
    // /Game, and a last one whose closing quote never comes.
    std::ofstream(File)
        << R"({"a": "/Game/UI/Logo", "b": '/Game/UI/Single', "c": "/Engine/X", "d": ["/Game/A/B.B"]})"
        << "\n\"/Game/Last";
    // The paths come back in file order and just as written; the object name is not added at this
    // stage.
    EXPECT_EQ(UVordelScenePreload::ScanForAssetPaths(File),
              (std::vector<std::string>{"/Game/UI/Logo", "/Game/A/B.B"}));
    // A missing file is an empty result and not an error.
    EXPECT_TRUE(UVordelScenePreload::ScanForAssetPaths(Folder.Path + "/none.json").empty());
}

// A project folder with its own manifest and a few sounds, booted headless.
class ScenePreloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No boot has happened yet, so this still reads the real project's configuration. Without
        // a recursive option, the files directly in the folder are copied but its subfolders are
        // not.
        std::filesystem::copy(FPaths::ProjectConfigDir(), Project.Path + "/Config");
        std::filesystem::create_directories(DataDir());
        // S1 to S10 hold only silence, since the tests need sounds that load and not sounds worth
        // hearing.
        for (int32 I = 1; I <= 10; ++I)
        {
            ASSERT_TRUE(SaveWaveFile(ContentFile("PreloadTest/S" + std::to_string(I) + ".wav"),
                                     std::vector<int16>(100, 0), 1, 22050));
        }
    }
    void TearDown() override
    {
        // The run is stopped before the path changes, so the game does not shut down under another
        // project folder. The path outlives a run, so without the reset later tests would look for
        // their files in this temporary project.
        Run.Stop();
        FPaths::SetProjectDir(ProjectBefore);
    }
    std::string DataDir() const { return Project.Path + "/Content/Data"; }
    // The path /Game stands for the Content folder, so a file made here under PreloadTest is
    // loaded as /Game/VordelDemo/PreloadTest and its name without the extension.
    std::string ContentFile(const std::string& Name) const
    {
        return Project.Path + "/Content/VordelDemo/" + Name;
    }
    std::string ManifestPath() const { return DataDir() + "/scene_preload.json"; }
    // An existing manifest is replaced whole, and the file is closed when the statement ends.
    // Tests that need their own manifest write it before they boot.
    void WriteManifest(const std::string& Text) const { std::ofstream(ManifestPath()) << Text; }
    void Boot(std::vector<std::string> Extra = {})
    {
        Extra.insert(Extra.begin(), {MapURL + "?Scene=Title", "-ProjectDir=" + Project.Path});
        Run.Start(Extra);
        Run.Frames(1);
    }
    UVordelScenePreload* Preload() const { return Run.GameInstance()->GetSubsystem<UVordelScenePreload>(); }
    UVordelFlowSubsystem* Flow() const
    {
        return UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    }

    // This is taken when the fixture is built, before a boot can switch the project folder.
    std::string ProjectBefore = FPaths::ProjectDir();
    FTempFolder Project;
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(ScenePreloadTest, AtMostSixRequestsAreInFlightAndWhatLoadedIsHeld)
{
    std::ofstream(DataDir() + "/scan.json") << R"({"Extra": "/Game/VordelDemo/PreloadTest/S10"})";
    std::string Assets;
    for (int32 I = 1; I <= 9; ++I)
    {
        // Each entry ends in a comma and a space because more entries follow it in the text below.
        Assets += "\"/Game/VordelDemo/PreloadTest/S" + std::to_string(I) + "\", ";
    }
    // The list holds S1 to S9, then S1 again in lower case, a missing asset, a path that is
    // refused and a number; the scan file adds S10. That makes 9 + 1 + 1 = 11 assets to load, of
    // which 10 exist.
    WriteManifest(
        R"({"Boss": {"Assets": [)" + Assets +
        R"("/game/vordeldemo/preloadtest/s1", "/Game/VordelDemo/PreloadTest/Missing", "/Game/Nope/", 7],
                     "Scan": ["scan.json"]}})");
    Boot();
    Preload()->BeginScene("Boss");
    EXPECT_TRUE(Log.Has("VORDEL_PRELOAD begins for scene 'Boss': 11 assets, 6 at a time"));
    int32 MostInFlight = 0;
    ASSERT_TRUE(Run.RunUntil(
        [&]
        {
            // The count is sampled each time the condition is tested, so the peak over the whole
            // load is kept and not just the value at the end.
            MostInFlight = std::max(MostInFlight, Num(Preload()->InFlight));
            return Preload()->bReadyLogged;
        },
        60));
    // Equality says two things: the limit of six is not passed, and it is actually reached.
    EXPECT_EQ(MostInFlight, 6);
    EXPECT_EQ(Num(Preload()->Loaded), 10);
    EXPECT_EQ(Preload()->MissingCount, 1);
    EXPECT_TRUE(Log.Has("VORDEL_PRELOAD scene 'Boss' ready: 10 assets in"));
    EXPECT_TRUE(Log.Has("(1 not found)"));
    std::vector<std::string> Named;
    // Other parts of the game may warn during the same run, so only the lines with this tag are
    // counted.
    std::copy_if(Log.Warnings.begin(), Log.Warnings.end(), std::back_inserter(Named),
                 [](const std::string& Line) { return Line.find("VORDEL_PRELOAD") != std::string::npos; });
    // The number in the list is named where the manifest is read, the missing asset once it is sought.
    ASSERT_EQ(Named.size(), 2u);
    // Entries count from 0: S1 to S9 take 0 to 8, the repeated one 9, the missing one 10 and the
    // refused path 11, which leaves 12 for the number.
    EXPECT_NE(Named[0].find("Boss.Assets[12] is a number, expected a string"), std::string::npos) << Named[0];
    EXPECT_NE(Named[1].find("VORDEL_PRELOAD scene 'Boss' names 1 assets that are not there: "
                            "/Game/VordelDemo/PreloadTest/Missing.Missing"),
              std::string::npos)
        << Named[1];
    for (const auto& Handle : Preload()->Loaded)
    {
        EXPECT_NE(Handle->GetLoadedAsset(), nullptr);
    }

    // The log is emptied so that the check for complete silence below covers only the second call.
    Log.Clear();
    Preload()->BeginScene("boss"); // the same scene: its handles stay, nothing is said
    EXPECT_EQ(Num(Preload()->Loaded), 10);
    EXPECT_TRUE(Log.Lines.empty());
    Preload()->ReleaseScene();
    EXPECT_TRUE(Log.Has("VORDEL_PRELOAD lets go of 10 assets of scene 'Boss'"));
    EXPECT_TRUE(Preload()->Loaded.empty());
}

TEST_F(ScenePreloadTest, ScanFilesStayInsideTheDataFolder)
{
    std::ofstream(DataDir() + "/ok.json") << R"(["/Game/VordelDemo/PreloadTest/S2"])";
    std::ofstream(Project.Path + "/Content/outside.json") << R"(["/Game/VordelDemo/PreloadTest/S3"])";
    // The first two entries name the same file, once by climbing out with dots and once by its
    // full path. Both must be refused, while the plain name beside them still works.
    WriteManifest(R"({"Void": {"Scan": ["../outside.json", ")" + Project.Path +
                  R"(/Content/outside.json", "ok.json"]}})");
    Boot();
    Preload()->BeginScene("Void");
    // The queue is read before a frame runs, while the accepted asset is still waiting in it.
    ASSERT_EQ(Num(Preload()->Queue), 1);
    EXPECT_EQ(Preload()->Queue[0].ToString(), "/Game/VordelDemo/PreloadTest/S2.S2");
    EXPECT_EQ(Log.Count("VORDEL_PRELOAD scan file: refusing the path"), 2);
}

TEST_F(ScenePreloadTest, AHandOverChoosesTheScenesOwnEntryElseTheLastThatListsIt)
{
    // Breakout has no entry of its own and is listed by two others, once in lower case, so the
    // later one, Credits, is chosen. Dream is listed by Credits too, but its own entry comes
    // first. Odd is a number and not an object, so it counts as no entry.
    WriteManifest(R"({
        "Boss": {"During": ["Breakout"], "Assets": ["/Game/VordelDemo/PreloadTest/S1"]},
        "Credits": {"During": ["breakout", "Dream"], "Assets": ["/Game/VordelDemo/PreloadTest/S2"]},
        "Dream": {"Assets": ["/Game/VordelDemo/PreloadTest/S3"]},
        "Odd": 4
    })");
    Boot();
    const std::pair<const char*, const char*> Cases[] = {
        {"Breakout", "Credits"}, {"Dream", "Dream"}, {"Boss", "Boss"}, {"Title", nullptr}, {"Odd", nullptr},
    };
    for (const auto& [Scene, Chosen] : Cases)
    {
        Preload()->HandOver(Scene);
        // The same preload object goes through all the cases in turn, so the last two also show
        // that a scene without an entry clears the choice made before it.
        EXPECT_EQ(Preload()->PreloadScene, Chosen ? FName(Chosen) : NAME_None) << Scene;
    }
    Run.Stop();
    // The manifest is unchanged and Boss was chosen from it a moment ago, so the switch alone
    // explains the empty result.
    Boot({"-VordelNoPreload"});
    Preload()->HandOver("Boss");
    EXPECT_TRUE(Preload()->PreloadScene.IsNone());
}

TEST_F(ScenePreloadTest, AHandOverShortensTheFadeOnceUntilTheNextWorldBegins)
{
    Boot();
    const float Configured = Flow()->FadeOutSeconds;
    // The configured fade must be longer than the short one, or the shortening could not be seen.
    ASSERT_GT(Configured, 0.12f);
    Preload()->NoteSceneHandsOver(0.02, 0);
    EXPECT_FLOAT_EQ(Flow()->FadeOutSeconds, 0.12f);
    // This stands in for a fade that is no longer the configured one. If the second call saved it,
    // the next world would get 0.5 back in place of the configured time.
    Flow()->FadeOutSeconds = 0.5f;
    Preload()->NoteSceneHandsOver(0.02, 0); // the first saved value stays
    EXPECT_FLOAT_EQ(Preload()->SavedFadeOutSeconds, Configured);
    UGameplayStatics::OpenLevel(Run.World(), FName(MapURL), true, "?Scene=Title");
    // The new level is opened as frames run, and only then is the saved fade put back.
    Run.Frames(2);
    EXPECT_FLOAT_EQ(Flow()->FadeOutSeconds, Configured);
    // A value of -1 means that nothing is saved, so a later hand-over can save afresh.
    EXPECT_FLOAT_EQ(Preload()->SavedFadeOutSeconds, -1.f);
    EXPECT_TRUE(Log.Has("VORDEL_PRELOAD the scene before hands over"));
}

TEST_F(ScenePreloadTest, RecordModeRewritesOnlyTheScenesAssets)
{
    // The scene being recorded starts with all three keys and an outdated asset, and a second
    // scene stands beside it, so that both what is replaced and what is kept can be checked.
    WriteManifest(R"({"Title": {"During": ["Intro"], "Scan": ["x.json"], "Assets": ["/Game/Old"]},
                     "Void": {"Assets": ["/Game/VordelDemo/PreloadTest/S9"]}})");
    uint8 Pixel[4] = {255, 0, 0, 255};
    ASSERT_NE(stbi_write_png(ContentFile("PreloadTest/T_Red.png").c_str(), 1, 1, 4, Pixel, 4), 0);
    std::filesystem::create_directories(ContentFile("Maps"));
    ASSERT_TRUE(
        SaveWaveFile(ContentFile("Maps/PreloadTestAmbience.wav"), std::vector<int16>(10, 0), 1, 22050));
    // A skinned figure whose clips load with it.
    for (const char* Extension : {".gltf", ".bin"})
    {
        std::filesystem::copy_file(FPaths::ProjectContentDir() +
                                       "VordelDemo/Art/Characters/Player/SK_VordelPlayer" + Extension,
                                   ContentFile(std::string("PreloadTest/SK_VordelPlayer") + Extension));
    }
    // The assets are loaded after this boot because the recorder writes down what the running
    // scene has loaded.
    Boot({"-VordelPreloadRecord"});
    ASSERT_NE(LoadObject<USkeletalMesh>(nullptr, "/Game/VordelDemo/PreloadTest/SK_VordelPlayer"), nullptr);
    ASSERT_NE(LoadObject<USoundBase>(nullptr, "/Game/VordelDemo/PreloadTest/S4"), nullptr);
    ASSERT_NE(LoadObject<UTexture2D>(nullptr, "/Game/VordelDemo/PreloadTest/T_Red"), nullptr);
    ASSERT_NE(LoadObject<USoundBase>(nullptr, "/Game/VordelDemo/Maps/PreloadTestAmbience"), nullptr);
    EXPECT_TRUE(Preload()->PreloadScene.IsNone()); // record mode preloads nothing

    // The recorder ends the run by itself; the limit is 16 seconds of frames and ten more.
    ASSERT_TRUE(Run.RunUntil([] { return FPlatformMisc::IsExitRequested(); }, 16 * 60 + 10));
    EXPECT_TRUE(Log.Has("VORDEL_PRELOAD recorded"));
    EXPECT_TRUE(Log.Has("for scene 'Title' in " + ManifestPath() + " (saved)"));
    FJsonValue Root;
    std::string Error;
    ASSERT_TRUE(FJson::LoadFile(ManifestPath(), Root, Error)) << Error;
    const FJsonValue* Title = Root.Find("Title");
    ASSERT_NE(Title, nullptr);
    // During and Scan are written by hand, so recording must carry them over as they were.
    EXPECT_EQ(Title->GetArray("During").size(), 1u);
    EXPECT_EQ(Title->GetArray("Scan").size(), 1u);
    std::vector<std::string> Assets;
    for (const FJsonValue& Path : Title->GetArray("Assets"))
    {
        Assets.push_back(Path.AsString());
    }
    // IndexOf gives -1 for a path that is not in the list, so both positions are checked before
    // they are compared.
    const int32 Texture = IndexOf(Assets, std::string("/Game/VordelDemo/PreloadTest/T_Red"));
    const int32 Sound = IndexOf(Assets, std::string("/Game/VordelDemo/PreloadTest/S4"));
    ASSERT_NE(Texture, -1);
    ASSERT_NE(Sound, -1);
    EXPECT_LT(Texture, Sound); // textures before sounds
    EXPECT_NE(IndexOf(Assets, std::string("/Game/VordelDemo/PreloadTest/SK_VordelPlayer")), -1);
    for (const std::string& Asset : Assets)
    {
        // The manifest names packages without an object part, so a dot would betray something
        // inside a package, such as one of the figure's clips, listed as if it could be loaded by
        // itself.
        EXPECT_EQ(Asset.find('.'), std::string::npos) << Asset << ": a clip is no package";
    }
    // The old entry was not loaded in this run, so it drops out: the list is replaced and not
    // added to.
    EXPECT_EQ(IndexOf(Assets, std::string("/Game/Old")), -1);
    // This sound was loaded too, but what lies under Maps is left out of the record.
    EXPECT_EQ(IndexOf(Assets, std::string("/Game/VordelDemo/Maps/PreloadTestAmbience")), -1);
    ASSERT_NE(Root.Find("Void"), nullptr);
    EXPECT_EQ(Root.Find("Void")->GetArray("Assets").size(), 1u);
}

TEST_F(ScenePreloadTest, RecordModeLeavesAManifestThatDoesNotParseUntouched)
{
    // The text breaks off after the last key, so the scene before it still looks intact although
    // the whole does not parse.
    const std::string Broken = R"({"Boss": {"Assets": ["/Game/A"]}, "Void": )";
    WriteManifest(Broken);
    Boot();
    // The writer is called directly, without record mode, so its result can be checked. It must
    // refuse, because writing a new file here would lose the entries it could not read.
    EXPECT_FALSE(Preload()->WriteManifest("Title"));
    std::string After;
    ASSERT_TRUE(FFileHelper::LoadFileToString(After, ManifestPath()));
    EXPECT_EQ(After, Broken);
    EXPECT_TRUE(Log.Has("does not parse"));
    EXPECT_TRUE(Log.Has("(NOT saved)"));

    // A missing file is not a broken one: there is nothing to lose, so a new manifest is started.
    std::filesystem::remove(ManifestPath());
    EXPECT_TRUE(Preload()->WriteManifest("Title")); // no file yet: a new one
    FJsonValue Root;
    std::string Error;
    ASSERT_TRUE(FJson::LoadFile(ManifestPath(), Root, Error)) << Error;
    EXPECT_NE(Root.Find("Title"), nullptr);
}
} // namespace
