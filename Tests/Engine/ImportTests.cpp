// Every importer against the broken files of Tests/Fixtures/bad-import/: each names the file and what
// is wrong, and answers nothing, what the file holds, or its fallback; never a silent stand-in.
#include "TestSupport.h"

#include "Audio/Sound.h"
#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/SkeletalAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{
namespace fs = std::filesystem;

// One broken file with the log line it must cause and the result it must give; the rows share the
// setup in the test below.
struct FImportCase
{
    // The fixture, placed in a fresh project as Content/Test/<file>; a material as Content/Shaders/.
    const char* Fixture;
    // Whether the project has the imported meshes' material shader.
    bool bImportedShader;
    // What one log line must say, besides the file's name (Named, or else the fixture's).
    const char* Logged;
    const char* Named;
    // Runs twice for a row, so its checks must hold for a repeated load as well. An ASSERT inside
    // leaves just this function, and the test goes on to count the log lines.
    std::function<void()> LoadAndCheck;
};

// Builds the asset path from the bare name and passes on null when the load is refused. Materials
// use /Game/Test/ too, although their files lie in Content/Shaders.
template <class T> T* Load(const char* Name)
{
    return LoadObject<T>(nullptr, std::string("/Game/Test/") + Name);
}

const FImportCase Cases[] = {
    {"SM_Plain.gltf", false, "is missing or not a file; drawing the fallback", "ImportedMaterial.glsl",
     []
     {
         UStaticMesh* Mesh = Load<UStaticMesh>("SM_Plain");
         ASSERT_NE(Mesh, nullptr);
         // Without the imported shader the mesh still loads, and its material must lead back to
         // the default one.
         EXPECT_EQ(Mesh->GetMaterial(0)->GetBaseMaterial(), UMaterial::GetDefaultMaterial());
     }},
    {"M_Empty.glsl", false, "is empty; drawing the fallback", nullptr,
     [] { EXPECT_EQ(Load<UMaterial>("M_Empty"), nullptr); }},
    {"M_Garbage.glsl", false, "is not text", nullptr,
     [] { EXPECT_EQ(Load<UMaterial>("M_Garbage"), nullptr); }},
    {"SM_NoPicture.gltf", true, "missing.png is missing or unreadable", nullptr,
     []
     {
         UStaticMesh* Mesh = Load<UStaticMesh>("SM_NoPicture");
         ASSERT_NE(Mesh, nullptr);
         // Here the shader is present, so the missing picture costs just the texture parameter and
         // not the mesh.
         EXPECT_EQ(Mesh->GetMaterial(0)->GetTextureParameterValue("BaseColorTexture"), nullptr);
     }},
    {"SM_NotFinite.gltf", false, "positions that are not finite numbers; the file is refused", nullptr,
     [] { EXPECT_EQ(Load<UStaticMesh>("SM_NotFinite"), nullptr); }},
    {"SK_JointsPast.gltf", false, "JOINTS_0 of mesh 0 names joint 5 past the skin's 1 joints", nullptr,
     [] { EXPECT_NE(Load<USkeletalMesh>("SK_JointsPast"), nullptr); }},
    {"SK_NoBindMatrices.gltf", false, "inverseBindMatrices (accessor 9) does not exist", nullptr,
     [] { EXPECT_NE(Load<USkeletalMesh>("SK_NoBindMatrices"), nullptr); }},
    {"SK_NoTarget.gltf", false, "animation 'Wave' has a channel on node 7", nullptr,
     []
     {
         // A clip is addressed by its file's name, a dot and the animation's name.
         const UAnimSequence* Clip = Load<UAnimSequence>("SK_NoTarget.Wave");
         ASSERT_NE(Clip, nullptr);
         EXPECT_TRUE(Clip->Tracks.empty()) << "no track lands on the root";
     }},
    {"S_CutData.wav", false, "its 'data' chunk claims 4000 bytes where the file holds 200", nullptr,
     []
     {
         const USoundWave* Wave = Load<USoundWave>("S_CutData");
         ASSERT_NE(Wave, nullptr);
         // The 200 bytes present make 100 samples of two bytes; the claimed 4000 would have made
         // 2000.
         EXPECT_EQ(Wave->GetSamples().size(), 100u) << "what the file holds, no more";
     }},
    {"S_CutHeader.wav", false, "could not be decoded", nullptr,
     [] { EXPECT_EQ(Load<USoundWave>("S_CutHeader"), nullptr); }},
    {"S_Cut.ogg", false, "its Ogg pages end before the stream does", nullptr,
     []
     {
         const USoundWave* Wave = Load<USoundWave>("S_Cut");
         ASSERT_NE(Wave, nullptr);
         EXPECT_GT(Wave->GetSamples().size(), 0u);
     }},
};
} // namespace

TEST(ImportTest, EveryImporterNamesTheFileAndWhatIsWrong)
{
    // The project folder is global state, so it is kept here and put back after the last row.
    const std::string ProjectBefore = FPaths::ProjectDir();
    for (const FImportCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Fixture);
        FTempFolder Project;
        const fs::path Content = fs::path(Project.Path) / "Content";
        // The extension decides the folder: .glsl fixtures go to Content/Shaders, the others to
        // Content/Test.
        const bool bMaterial = fs::path(Case.Fixture).extension() == ".glsl";
        const fs::path File = Content / (bMaterial ? "Shaders" : "Test") / Case.Fixture;
        fs::create_directories(File.parent_path());
        fs::copy_file(FixtureDir("bad-import") / Case.Fixture, File);
        if (Case.bImportedShader)
        {
            fs::create_directories(Content / "Shaders");
            fs::copy_file(RepoRoot() / "Content/Shaders/ImportedMaterial.glsl",
                          Content / "Shaders/ImportedMaterial.glsl");
        }
        // Set after the files are in place and before the load, because /Game/ paths are looked up
        // under this folder.
        FPaths::SetProjectDir(Project.Path + "/");
        FLogRecorder Log;
        Case.LoadAndCheck();
        // Loaded again, the file is not named again.
        Case.LoadAndCheck();
        const std::string Named = Case.Named ? Case.Named : File.filename().string();
        int32 Naming = 0;
        for (const std::string& Line : Log.Lines)
        {
            // Adds 1 when a single line holds both the name and the reason; the two spread over
            // separate lines count as nothing.
            Naming += Line.find(Named) != std::string::npos && Line.find(Case.Logged) != std::string::npos;
        }
        // One line after two loads: zero would be a silent failure, two a repeated complaint.
        EXPECT_EQ(Naming, 1) << "lines naming " << Named << " with \"" << Case.Logged << "\"";
    }
    FPaths::SetProjectDir(ProjectBefore);
}
