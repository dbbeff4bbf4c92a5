// Assets by path: the basic shapes, pictures, glTF meshes and shader materials under Content/,
// picture decoding, and dynamic materials on mesh components.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Written without the object name after a dot, the form GetLoadedAssetPaths is expected to list;
// the longer "Cube.Cube" must resolve to the same object.
const char* const CubePath = "/Engine/BasicShapes/Cube";
const char* const BasicMaterialPath = "/Engine/BasicShapes/BasicShapeMaterial";

// Walks every index triple of each shape, so one triangle wound the wrong way fails the test, and
// the trace and triangle number tell which one it was.
TEST(BasicShapes, EachIsAHundredCentimetresAcrossCentredAndFacingOutward)
{
    struct FShapeCase
    {
        // Also the trace text, so a failure inside the loop names its shape.
        const char* Path;
        FVector Size;
        bool bFlat; // a flat shape faces +Z; a solid one faces away from its centre
    };
    const FShapeCase Cases[] = {
        {"/Engine/BasicShapes/Cube", {100, 100, 100}, false},
        {"/Engine/BasicShapes/Sphere", {100, 100, 100}, false},
        {"/Engine/BasicShapes/Cylinder", {100, 100, 100}, false},
        {"/Engine/BasicShapes/Cone", {100, 100, 100}, false},
        {"/Engine/BasicShapes/Plane", {100, 100, 0}, true},
    };
    for (const FShapeCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Path);
        UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, Case.Path);
        // Fatal rather than EXPECT, because each line below dereferences the mesh.
        ASSERT_NE(Mesh, nullptr);
        EXPECT_TRUE(Mesh->GetBounds().GetSize().Equals(Case.Size, 1e-6));
        EXPECT_TRUE(Mesh->GetBounds().GetCenter().Equals(FVector::ZeroVector, 1e-6));
        EXPECT_EQ(Mesh->GetNumMaterials(), 1);
        EXPECT_EQ(Mesh->GetMaterial(0), UMaterial::GetDefaultMaterial());

        const auto& P = Mesh->GetPositions();
        // Normals and UVs run parallel to the positions, one for each vertex, so one index serves
        // all three lists.
        ASSERT_EQ(Mesh->GetNormals().size(), P.size());
        ASSERT_EQ(Mesh->GetUVs().size(), P.size());
        ASSERT_GT(Mesh->GetNumTriangles(), 0);
        const auto& I = Mesh->GetIndices();
        for (size_t T = 0; T < I.size(); T += 3)
        {
            // The cross product of two edges points to the side the winding faces. Since the
            // solids are convex and centred on the origin, the mean of a triangle's corners points
            // outward: a triangle on the cube's +X side has a mean with X = 50, so the face must
            // have a positive X as well. A triangle without area gives 0 and fails too.
            const FVector Face = FVector::CrossProduct(P[I[T + 1]] - P[I[T]], P[I[T + 2]] - P[I[T]]);
            const FVector Outward =
                Case.bFlat ? FVector::UpVector : (P[I[T]] + P[I[T + 1]] + P[I[T + 2]]) / 3.0;
            EXPECT_GT(FVector::DotProduct(Face, Outward), 0) << "triangle " << T / 3;
        }
    }
}

// Compares pointers rather than contents: every spelling of a path must lead to the one loaded
// object, not to a second copy.
TEST(AssetPaths, BuiltInsResolveWithOrWithoutTheirNameAndWithoutRegardToCase)
{
    FLogRecorder Log;
    UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, CubePath);
    ASSERT_NE(Cube, nullptr);
    EXPECT_TRUE(Cube->IsRooted());
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"), Cube);
    // Blanks around the path are dropped and case is ignored. Asking for the base class UObject is
    // allowed as well, since the mesh is one.
    EXPECT_EQ(LoadObject<UObject>(nullptr, " /engine/basicshapes/CUBE.cube "), Cube);
    EXPECT_TRUE(Contains(GetLoadedAssetPaths(), std::string(CubePath)));

    UMaterial* Material =
        LoadObject<UMaterial>(nullptr, "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial");
    ASSERT_NE(Material, nullptr);
    EXPECT_EQ(Material->Template, EMaterialTemplate::OpaqueLit);
    EXPECT_TRUE(Material->GetVectorParameterValue("Color").Equals(FLinearColor::White));

    UTexture2D* White =
        LoadObject<UTexture2D>(nullptr, "/Engine/EngineResources/WhiteSquareTexture.WhiteSquareTexture");
    ASSERT_NE(White, nullptr);
    EXPECT_EQ(LoadObject<UTexture2D>(nullptr, "/engine/engineresources/whitesquaretexture"), White);
    // Must stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(White->Pixels.empty());
    EXPECT_EQ(White->Pixels.front(), FColor(255, 255, 255, 255));

    // Covers different ways to miss: an unknown shape, an object name that differs from its
    // asset's, a bare name without a root, a root with nothing after it, and a picture that is not
    // there. Loading and DoesAssetExist have to agree on each.
    for (const char* Unknown : {"/Engine/BasicShapes/Torus", "/Engine/BasicShapes/Cube.Sphere", "Cube", "",
                                "/Game/", "/Game/VordelDemo/Textures/T_Nothing"})
    {
        SCOPED_TRACE(Unknown);
        EXPECT_EQ(LoadObject<UObject>(nullptr, Unknown), nullptr);
        EXPECT_FALSE(DoesAssetExist(Unknown));
    }
    // The class asked for is checked against the loaded object, so a wrong type answers null
    // instead of a badly cast pointer.
    EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, CubePath), nullptr) << "the asset there is a mesh";
    EXPECT_TRUE(DoesAssetExist(BasicMaterialPath));
    EXPECT_TRUE(Log.Lines.empty()) << "a missing asset is the caller's to report";
}

// A project folder of its own, so pictures and shader files can be written under its Content/.
class AssetContentTest : public ::testing::Test
{
protected:
    // The project folder is a setting of the whole process, so the old one is kept for TearDown.
    // The "/" is added because paths under the project are made by plain joining.
    void SetUp() override
    {
        OldProjectDir = FPaths::ProjectDir();
        FPaths::SetProjectDir(Project.Path + "/");
    }
    // GoogleTest runs this even after a failed ASSERT in the test body, so later tests do not go
    // on looking in this fixture's folder.
    void TearDown() override { FPaths::SetProjectDir(OldProjectDir); }

    // Joins without adding a separator, so Relative starts with a folder or file name.
    std::string Content(const std::string& Relative) const { return FPaths::ProjectContentDir() + Relative; }

    // Creates the whole chain of folders; ones that already exist are no error, so tests may call
    // it again for the same place.
    static void MakeFolderFor(const std::string& File)
    {
        std::filesystem::create_directories(std::filesystem::path(File).parent_path());
    }
    // Rgba holds four bytes a pixel, row after row from the top, and must have W * H * 4 of them,
    // as the writer reads that many unchecked. A 4 by 2 picture takes 32 bytes, with a row stride
    // of 16.
    static bool WritePng(const std::string& File, int W, int H, const std::vector<uint8>& Rgba)
    {
        MakeFolderFor(File);
        return stbi_write_png(File.c_str(), W, H, 4, Rgba.data(), W * 4) != 0;
    }
    static void WriteText(const std::string& File, const std::string& Text)
    {
        MakeFolderFor(File);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the test loads it. An earlier file of the same name is replaced.
        std::ofstream(File) << Text;
    }

    FTempFolder Project;
    // Lives as long as the fixture, so its counts cover the whole test body; a test that checks
    // several cases must compare against an earlier count.
    FLogRecorder Log;
    std::string OldProjectDir;
};

TEST_F(AssetContentTest, PicturesUnderContentLoadAsTexturesOnceByPath)
{
    ASSERT_TRUE(
        WritePng(Content("VordelDemo/Textures/T_Grid.png"), 4, 2, std::vector<uint8>(4 * 2 * 4, 200)));
    // The JPEG writer opens the file directly and does not make folders, so the folder has to
    // exist first.
    MakeFolderFor(Content("VordelDemo/Textures/T_Photo.jpg"));
    const std::vector<uint8> Gray(8 * 8 * 3, 90);
    ASSERT_TRUE(stbi_write_jpg(Content("VordelDemo/Textures/T_Photo.jpg").c_str(), 8, 8, 3, Gray.data(), 90));

    UTexture2D* Grid = LoadObject<UTexture2D>(nullptr, "/Game/VordelDemo/Textures/T_Grid");
    ASSERT_NE(Grid, nullptr);
    EXPECT_EQ(Grid->GetSizeX(), 4);
    EXPECT_EQ(Grid->GetSizeY(), 2);
    // Asking through the base class and with the object name still finds the texture already
    // loaded, not a new one.
    EXPECT_EQ(LoadObject<UTexture>(nullptr, "/Game/VordelDemo/Textures/T_Grid.T_Grid"), Grid);
    UTexture2D* Photo = LoadObject<UTexture2D>(nullptr, "/Game/VordelDemo/Textures/T_Photo.T_Photo");
    ASSERT_NE(Photo, nullptr);
    EXPECT_EQ(Photo->GetSizeX(), 8);

    // Both are listed in the short form, although the photo was asked for with its object name.
    const std::vector<std::string> Loaded = GetLoadedAssetPaths();
    EXPECT_TRUE(Contains(Loaded, "/Game/VordelDemo/Textures/T_Grid"));
    EXPECT_TRUE(Contains(Loaded, "/Game/VordelDemo/Textures/T_Photo"));
    EXPECT_TRUE(DoesAssetExist("/Game/VordelDemo/Textures/T_Grid.T_Grid"));
    EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, "/Game/VordelDemo/Textures/T_Grid"), nullptr);
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(AssetContentTest, PathsThatLeaveContentAreRefused)
{
    // The picture really exists beside Content/, so a null below comes from the refusal and not
    // from a missing file. Both paths lead to it: "VordelDemo/../.." climbs out of Content/ just
    // as ".." does.
    ASSERT_TRUE(WritePng(Project.Path + "/T_Outside.png", 1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(LoadObject<UTexture2D>(nullptr, "/Game/../T_Outside"), nullptr);
    EXPECT_FALSE(DoesAssetExist("/Game/VordelDemo/../../T_Outside"));
    // Unlike a path that merely finds nothing, an escape from Content/ is logged.
    EXPECT_FALSE(Log.Warnings.empty());
}

TEST_F(AssetContentTest, AShaderFileDeclaresItsMaterialInItsLeadingComments)
{
    // Written before the shader, whose BaseTexture default names this picture.
    ASSERT_TRUE(WritePng(Content("VordelDemo/Textures/T_Noise.png"), 1, 1, {9, 9, 9, 255}));
    // Each line tries one rule: prose without a keyword is passed over, a texture may go without a
    // default, a blank line does not end the declarations, "red" is no vector value, and the
    // uniform line ends the part that is read.
    WriteText(Content("Shaders/M_TestGlow.glsl"),
              "// A soft glow for the seam.\n"
              "// param scalar Opacity 0.5\n"
              "// param vector Color 1 0.5 0.25\n"
              "// param texture BaseTexture /Game/VordelDemo/Textures/T_Noise\n"
              "// param texture Mask\n"
              "\n"
              "// blend translucent\n"
              "// param vector Tint red\n"
              "uniform float Opacity;\n"
              "// param scalar AfterCode 1\n");

    // No file is written under Materials/: the asset's name alone leads to
    // Shaders/M_TestGlow.glsl.
    UMaterial* Glow = LoadObject<UMaterial>(nullptr, "/Game/VordelDemo/Materials/M_TestGlow.M_TestGlow");
    ASSERT_NE(Glow, nullptr);
    EXPECT_EQ(Glow->Template, EMaterialTemplate::Translucent);
    EXPECT_EQ(Glow->ShaderPath, "Shaders/M_TestGlow.glsl");
    EXPECT_FLOAT_EQ(Glow->GetScalarParameterValue("Opacity"), 0.5f);
    // The declaration gives three numbers; the missing alpha becomes 1.
    EXPECT_TRUE(Glow->GetVectorParameterValue("Color").Equals(FLinearColor(1, 0.5f, 0.25f, 1)));
    EXPECT_EQ(Glow->GetTextureParameterValue("BaseTexture"),
              LoadObject<UTexture>(nullptr, "/Game/VordelDemo/Textures/T_Noise"));
    // Mask is counted although it has no default, so a parameter can be declared and still read as
    // null.
    ASSERT_EQ(Glow->TextureParameters.Num(), 2);
    EXPECT_EQ(Glow->GetTextureParameterValue("Mask"), nullptr);
    // A declaration that cannot be read is left out, and the rest of the material still loads.
    EXPECT_FALSE(Glow->VectorParameters.Contains("Tint"));
    WriteText(Content("Shaders/M_TestAdd.glsl"), "// blend additive\n");
    const UMaterial* Add = LoadObject<UMaterial>(nullptr, "/Game/VordelDemo/Materials/M_TestAdd.M_TestAdd");
    ASSERT_NE(Add, nullptr);
    EXPECT_EQ(Add->Template, EMaterialTemplate::Additive);
    EXPECT_FALSE(Glow->ScalarParameters.Contains("AfterCode"))
        << "declarations end at the first line of code";
    // Exactly one warning: the prose line, the texture without a default and the declaration after
    // the code must add none, nor may the second material.
    EXPECT_EQ(Log.Warnings.size(), 1u);
    EXPECT_TRUE(Log.Has("param vector Tint red"));

    EXPECT_EQ(LoadObject<UMaterial>(nullptr, "/Game/VordelDemo/Materials/M_NoSuchProgram"), nullptr);
}

TEST_F(AssetContentTest, ImportedPicturesAreBGRAFromTheTopRow)
{
    // Two rows: opaque red over half-transparent blue.
    const std::string File = Content("UI/Swatch.png");
    // WritePng takes bytes in R, G, B, A order, while the texture's memory is checked below in B,
    // G, R, A order.
    ASSERT_TRUE(WritePng(File, 1, 2, {255, 0, 0, 255, 0, 0, 255, 128}));

    UTexture2D* Texture = FImageUtils::ImportFileAsTexture2D(File);
    ASSERT_NE(Texture, nullptr);
    EXPECT_EQ(Texture->GetSizeX(), 1);
    EXPECT_EQ(Texture->GetSizeY(), 2);
    ASSERT_EQ(Texture->Pixels.size(), 2u);
    EXPECT_EQ(Texture->Pixels[0], FColor(255, 0, 0, 255));
    EXPECT_EQ(Texture->Pixels[1], FColor(0, 0, 255, 128));
    const uint8* Bytes = reinterpret_cast<const uint8*>(Texture->Pixels.data());
    // FColor's constructor takes red first but stores blue first, so opaque red lies in memory as
    // 0, 0, 255, 255. The second pixel keeps blue at 255 beside alpha 128, so colour is not
    // multiplied by alpha.
    EXPECT_EQ((std::vector<uint8>(Bytes, Bytes + 8)), (std::vector<uint8>{0, 0, 255, 255, 255, 0, 0, 128}));
    EXPECT_GT(Texture->GetResourceSerial(), 0u);

    const FSlateBrush Brush = MakeTextureBrush(Texture, FVector2D(1, 2));
    EXPECT_EQ(Brush.GetResourceObject(), Texture);
    EXPECT_EQ(Brush.GetDrawType(), ESlateBrushDrawType::Image);

    // A file that is no picture, a file that is not there and a buffer without bytes all answer
    // null and log nothing.
    WriteText(Content("UI/Broken.png"), "not a picture");
    EXPECT_EQ(FImageUtils::ImportFileAsTexture2D(Content("UI/Broken.png")), nullptr);
    EXPECT_EQ(FImageUtils::ImportFileAsTexture2D(Content("UI/Missing.png")), nullptr);
    EXPECT_EQ(FImageUtils::ImportBufferAsTexture2D({}), nullptr);
    EXPECT_TRUE(Log.Lines.empty()) << "the caller reports what it falls back to";
}

// One triangle in glTF metres, A (0, 0, 0), B (1, 0, 0), C (0, 1, 0), wound to face glTF's +Z
// (forward, which is our +X), with a normal attribute along +Z when asked. Scene is the JSON of the
// scene and nodes that place the mesh, or empty for a file with the mesh alone.
std::string TriangleGltf(const std::string& Scene, bool bNormals, int32 IndexCount = 3)
{
    // Scene is pasted in among the top-level keys, so when given it must end with a comma; it may
    // carry any such key, materials included. The buffer holds three views: positions at 0 and
    // normals at 36, each 3 vertices * 3 floats * 4 bytes = 36 bytes, then three 16-bit indices at
    // 72. The normals stay in the buffer even when the primitive does not name them. IndexCount
    // changes only the count the index accessor claims, not the data.
    return "{\"asset\": {\"version\": \"2.0\"}," + Scene +
           "\"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": 0" +
           (bNormals ? ", \"NORMAL\": 1" : "") +
           "}, \"indices\": 2}]}],"
           "\"buffers\": [{\"byteLength\": 80, \"uri\": \"data:application/octet-stream;base64,"
           "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/"
           "AAAAAAAAAAAAAIA/AAABAAIAAAA=\"}],"
           "\"bufferViews\": [{\"buffer\": 0, \"byteOffset\": 0, \"byteLength\": 36},"
           "{\"buffer\": 0, \"byteOffset\": 36, \"byteLength\": 36},"
           "{\"buffer\": 0, \"byteOffset\": 72, \"byteLength\": 6}],"
           "\"accessors\": [{\"bufferView\": 0, \"componentType\": 5126, \"count\": 3, \"type\": \"VEC3\","
           "\"min\": [0, 0, 0], \"max\": [1, 1, 0]},"
           "{\"bufferView\": 1, \"componentType\": 5126, \"count\": 3, \"type\": \"VEC3\"},"
           "{\"bufferView\": 2, \"componentType\": 5123, \"count\": " +
           std::to_string(IndexCount) + ", \"type\": \"SCALAR\"}]}";
}

TEST_F(AssetContentTest, GltfMeshesLandInCentimetresZUpAndFacingOutward)
{
    struct FGltfCase
    {
        const char* Name;
        std::string Scene;
        bool bNormals;
        FBox Bounds;
    };
    // With no node, B at (1, 0, 0) lands at (0, -100, 0) and C at (0, 0, 100). The moved case adds
    // the parent's 1 m to the child's 1 m, so X is 200. The mirrored case puts B at -1 m, which
    // becomes Y = +100; it has a scene list but no "scene" key, and its node must still be
    // applied.
    const FGltfCase Cases[] = {
        // glTF +Z forward is our +X, glTF +X (the model's left) our -Y, glTF +Y up our +Z.
        {"SM_TestMeshAlone", "", true, FBox(FVector(0, -100, 0), FVector(0, 0, 100))},
        {"SM_TestNodeMoved",
         "\"scene\": 0, \"scenes\": [{\"nodes\": [0]}],"
         "\"nodes\": [{\"children\": [1], \"translation\": [0, 0, 1]}, {\"mesh\": 0, \"translation\": [0, 0, "
         "1]}],",
         true, FBox(FVector(200, -100, 0), FVector(200, 0, 100))},
        // A mirroring node turns the triangle's winding; its normal still says which side is out.
        {"SM_TestNodeMirrored",
         "\"scenes\": [{\"nodes\": [0]}], \"nodes\": [{\"mesh\": 0, \"scale\": [-1, 1, 1]}],", true,
         FBox(FVector(0, 0, 0), FVector(0, 100, 100))},
        {"SM_TestNormalsAveraged", "", false, FBox(FVector(0, -100, 0), FVector(0, 0, 100))},
    };
    for (const FGltfCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        WriteText(Content(std::string("VordelDemo/Meshes/") + Case.Name + ".gltf"),
                  TriangleGltf(Case.Scene, Case.bNormals));
        const std::string Path = std::string("/Game/VordelDemo/Meshes/") + Case.Name;
        EXPECT_TRUE(DoesAssetExist(Path));
        UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, Path);
        ASSERT_NE(Mesh, nullptr);
        EXPECT_EQ(Mesh->GetNumVertices(), 3);
        ASSERT_EQ(Mesh->GetNumTriangles(), 1);
        EXPECT_EQ(Mesh->GetMaterial(0), UMaterial::GetDefaultMaterial());
        // The corners are compared one by one, so a swapped or negated axis shows up even where
        // the size would match.
        EXPECT_TRUE(Mesh->GetBounds().Min.Equals(Case.Bounds.Min, 1e-4));
        EXPECT_TRUE(Mesh->GetBounds().Max.Equals(Case.Bounds.Max, 1e-4));

        const auto& P = Mesh->GetPositions();
        const auto& I = Mesh->GetIndices();
        // The change of axes is itself a mirroring. In file order A, B, C the first case gives (0,
        // -100, 0) x (0, 0, 100) = (-10000, 0, 0), facing backward, so two indices must change
        // places. The mirrored node turns it a second time, giving +10000 in file order, so there
        // the order must stay.
        const FVector Face = FVector::CrossProduct(P[I[1]] - P[I[0]], P[I[2]] - P[I[0]]);
        EXPECT_GT(FVector::DotProduct(Face, FVector::ForwardVector), 0);
        // Holds for the file without normals too, where they must be worked out from the triangle
        // after its winding is settled.
        for (const FVector& Normal : Mesh->GetNormals())
        {
            EXPECT_TRUE(Normal.Equals(FVector::ForwardVector, 1e-5));
        }
    }
    EXPECT_TRUE(Log.Warnings.empty());
}

TEST_F(AssetContentTest, AGltfMeshIsTintedWithItsBaseColour)
{
    // The materials block goes in through the Scene argument, which is only text among the
    // top-level keys.
    std::string Text = TriangleGltf(
        "\"materials\": [{\"pbrMetallicRoughness\": {\"baseColorFactor\": [0.5, 0.25, 0.125, 1]}}],", true);
    const std::string Plain = "\"indices\": 2}";
    // The pattern occurs once in the text. Were TriangleGltf's spacing to change, find would
    // answer npos and replace would throw, so the two must be kept alike.
    Text.replace(Text.find(Plain), Plain.size(), "\"indices\": 2, \"material\": 0}");
    WriteText(Content("VordelDemo/Meshes/SM_TestTinted.gltf"), Text);
    UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, "/Game/VordelDemo/Meshes/SM_TestTinted");
    ASSERT_NE(Mesh, nullptr);
    UMaterialInterface* Material = Mesh->GetMaterial(0);
    ASSERT_NE(Material, nullptr);
    // The tint does not make a new kind of material: the slot's material still leads back to the
    // default one and differs in its Color value.
    EXPECT_EQ(Material->GetBaseMaterial(), UMaterial::GetDefaultMaterial());
    FLinearColor Color;
    ASSERT_TRUE(Material->GetVectorParameterValue("Color", Color));
    // Exact comparison works because 0.5, 0.25 and 0.125 have exact binary forms; it also shows
    // that the factor is taken as it stands, with no colour space conversion.
    EXPECT_EQ(Color, FLinearColor(0.5f, 0.25f, 0.125f, 1.f));
}

// Primitives of one material share a section however they lie in the file, and primitives that index
// one vertex list share its vertices; each material is a slot named after it, tinted with its own
// colour and drawn from both sides where the file says so.
TEST_F(AssetContentTest, AGltfMeshKeepsASectionPerMaterialEachASlotNamedAfterIt)
{
    std::string Text =
        TriangleGltf("\"materials\": [{\"name\": \"glass\", \"doubleSided\": true, \"pbrMetallicRoughness\": "
                     "{\"baseColorFactor\": [1, 0.5, 0, 1]}},"
                     "{\"pbrMetallicRoughness\": {\"baseColorFactor\": [0, 0, 1, 1]}}],",
                     true);
    // Must match the primitive that TriangleGltf writes with normals, character for character, or
    // the replacement below finds nothing.
    const std::string One = "{\"attributes\": {\"POSITION\": 0, \"NORMAL\": 1}, \"indices\": 2}";
    // Cuts off the closing brace, adds the material index and closes the object again.
    auto WithMaterial = [&](int32 Material)
    { return One.substr(0, One.size() - 1) + ", \"material\": " + std::to_string(Material) + "}"; };
    // The order 0, 1, 0 puts the two primitives of one material apart, so they share a section
    // only if the loader regroups them.
    Text.replace(Text.find(One), One.size(), WithMaterial(0) + "," + WithMaterial(1) + "," + WithMaterial(0));
    WriteText(Content("VordelDemo/Meshes/SM_TestSections.gltf"), Text);
    UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, "/Game/VordelDemo/Meshes/SM_TestSections");
    ASSERT_NE(Mesh, nullptr);
    // The three primitives index one vertex list: it is taken once, not once a primitive.
    EXPECT_EQ(Mesh->GetNumVertices(), 3);
    ASSERT_EQ(Mesh->GetNumTriangles(), 3);
    ASSERT_EQ(Mesh->GetNumMaterials(), 2);
    EXPECT_EQ(Mesh->GetMaterialSlotName(0), FName("glass"));
    // A material without a name gets one made from its number, and a slot past the last answers
    // the empty name.
    EXPECT_EQ(Mesh->GetMaterialSlotName(1), FName("Material_1"));
    EXPECT_EQ(Mesh->GetMaterialSlotName(2), FName());
    // Three triangles make 9 indices. Material 0 has the first and third primitive, so its 6
    // indices come first, and material 1's 3 start at index 6.
    const std::vector<FStaticMeshSection> Sections = Mesh->GetSections();
    ASSERT_EQ(Sections.size(), 2u);
    EXPECT_EQ(Sections[0].FirstIndex, 0);
    EXPECT_EQ(Sections[0].NumIndices, 6);
    EXPECT_EQ(Sections[0].MaterialIndex, 0);
    EXPECT_EQ(Sections[1].FirstIndex, 6);
    EXPECT_EQ(Sections[1].NumIndices, 3);
    EXPECT_EQ(Sections[1].MaterialIndex, 1);
    FLinearColor Glass, Other;
    ASSERT_TRUE(Mesh->GetMaterial(0)->GetVectorParameterValue("Color", Glass));
    ASSERT_TRUE(Mesh->GetMaterial(1)->GetVectorParameterValue("Color", Other));
    EXPECT_EQ(Glass, FLinearColor(1, 0.5f, 0, 1));
    EXPECT_EQ(Other, FLinearColor(0, 0, 1, 1));
    EXPECT_TRUE(Mesh->GetMaterial(0)->IsTwoSided());
    EXPECT_FALSE(Mesh->GetMaterial(1)->IsTwoSided());

    // Sections that do not fit the indices are refused, leaving one section over everything.
    Mesh->SetSections({FStaticMeshSection{0, 12, 0}});
    ASSERT_EQ(Mesh->GetSections().size(), 1u);
    EXPECT_EQ(Mesh->GetSections()[0].NumIndices, 9);
    // The one warning belongs to the refused sections, so loading the file itself gave none.
    EXPECT_EQ(Log.Warnings.size(), 1u);
}

TEST_F(AssetContentTest, AGltfFileThatCannotBeReadWarnsOnceAndLoadsAsNothing)
{
    struct FBrokenCase
    {
        const char* File;
        std::string Text;
    };
    // The third case claims 30 indices of 2 bytes from byte 72, which would end at byte 132 of an
    // 80-byte buffer. The last is sound JSON but holds no mesh, which counts as a failure as well.
    const FBrokenCase Cases[] = {
        {"SM_TestNotJson.gltf", "not a model"},
        {"SM_TestNotBinary.glb", "glTF but short"},
        {"SM_TestIndicesPastTheBuffer.gltf", TriangleGltf("", true, 30)},
        {"SM_TestNoMesh.gltf", "{\"asset\": {\"version\": \"2.0\"}}"},
    };
    for (const FBrokenCase& Case : Cases)
    {
        SCOPED_TRACE(Case.File);
        WriteText(Content(std::string("VordelDemo/Meshes/") + Case.File), Case.Text);
        // The asset path carries no extension, so .gltf and .glb files are asked for in the same
        // way.
        const std::string Path =
            "/Game/VordelDemo/Meshes/" +
            FPaths::GetBaseFilename(Content(std::string("VordelDemo/Meshes/") + Case.File));
        // The recorder is shared by all cases, so each one checks the growth and not the total.
        const size_t Before = Log.Warnings.size();
        EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, Path), nullptr);
        // The second load must answer null again without another warning, so the failure has to be
        // remembered by path.
        EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, Path), nullptr);
        EXPECT_EQ(Log.Warnings.size(), Before + 1);
    }
}

TEST(DynamicMaterial, UnsetParametersFallBackToTheParentChain)
{
    UMaterial* Base = NewObject<UMaterial>();
    Base->ScalarParameters.Add("Opacity", 0.5f);
    Base->VectorParameters.Add("Color", FLinearColor::White);
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Base, Base);
    // Nested's parent is Instance, not Base, so a lookup goes Nested, Instance, Base and stops at
    // the first that has the value.
    UMaterialInstanceDynamic* Nested = UMaterialInstanceDynamic::Create(Instance, Base);

    Instance->SetScalarParameterValue("Opacity", 0.25f);
    EXPECT_FLOAT_EQ(Instance->GetScalarParameterValue("Opacity"), 0.25f);
    EXPECT_FLOAT_EQ(Nested->GetScalarParameterValue("Opacity"), 0.25f);
    // Changes the default after both instances exist; an instance that copied its parent's values
    // when created would still answer white.
    Base->VectorParameters.Add("Color", FLinearColor::Red);
    EXPECT_TRUE(Nested->GetVectorParameterValue("Color").Equals(FLinearColor::Red))
        << "defaults are read live";
    // A value set on a child hides the parent's for that child alone and never travels up.
    Nested->SetVectorParameterValue("Color", FLinearColor::Blue);
    EXPECT_TRUE(Instance->GetVectorParameterValue("Color").Equals(FLinearColor::Red));

    // An unknown parameter answers false and leaves the caller's variable as it was, so a caller
    // can put its fallback there beforehand.
    float Unknown = 7.f;
    EXPECT_FALSE(Nested->GetScalarParameterValue("Roughness", Unknown));
    EXPECT_FLOAT_EQ(Unknown, 7.f);
    EXPECT_EQ(Nested->GetBaseMaterial(), Base);
    // With Instance cleared, Nested's lookup passes through it to Base and finds 0.5 again.
    Instance->ClearParameterValues();
    EXPECT_FLOAT_EQ(Nested->GetScalarParameterValue("Opacity"), 0.5f);

    EXPECT_EQ(UMaterialInstanceDynamic::Create(nullptr, Base)->GetBaseMaterial(),
              UMaterial::GetDefaultMaterial());
    UObject::FreeObject(Base);
}

TEST(DynamicMaterial, CreateDynamicMaterialInstancePutsAnOwnedInstanceOnTheSlot)
{
    AStaticMeshActor* Actor = NewObject<AStaticMeshActor>();
    UStaticMeshComponent* Mesh = Actor->GetStaticMeshComponent();
    ASSERT_EQ(Actor->GetRootComponent(), Mesh);
    EXPECT_TRUE(Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, CubePath)));
    // The answer tells whether the mesh changed, so setting the same one again is false.
    EXPECT_FALSE(Mesh->SetStaticMesh(Mesh->GetStaticMesh()));
    EXPECT_EQ(Mesh->GetNumMaterials(), 1);
    EXPECT_EQ(Mesh->GetMaterial(0), UMaterial::GetDefaultMaterial())
        << "the mesh's own material shows through";

    // Taken before the change: a new material on a slot has to raise the serial.
    const uint32 Serial = Mesh->GetRenderStateSerial();
    UMaterialInstanceDynamic* Instance = Mesh->CreateDynamicMaterialInstance(0);
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->Parent.Get(), UMaterial::GetDefaultMaterial());
    EXPECT_EQ(Instance->GetOuter(), Mesh);
    EXPECT_EQ(Mesh->GetMaterial(0), Instance);
    EXPECT_GT(Mesh->GetRenderStateSerial(), Serial);
    EXPECT_EQ(Mesh->CreateDynamicMaterialInstance(0), Instance) << "a slot that has one keeps it";

    UMaterial* Other = NewObject<UMaterial>(Actor);
    // Naming a different source replaces the slot's instance, while the call without one kept it.
    UMaterialInstanceDynamic* OfOther = Mesh->CreateDynamicMaterialInstance(0, Other);
    EXPECT_EQ(OfOther->Parent.Get(), Other);
    EXPECT_EQ(Mesh->GetMaterial(0), OfOther);

    // Setting slot 2 makes the list grow to three slots. Slot 1 has neither a material of its own
    // nor one from the mesh, so it reads as null.
    Mesh->SetMaterial(2, Other);
    EXPECT_EQ(Mesh->GetNumMaterials(), 3);
    EXPECT_EQ(Mesh->GetMaterial(1), nullptr) << "the cube has one slot";
    UObject::FreeObject(Actor);
}

TEST(InstancedStaticMesh, CustomDataKeepsEachInstancesLeadingValuesWhenResized)
{
    UInstancedStaticMeshComponent* Instances = NewObject<UInstancedStaticMeshComponent>();
    Instances->SetNumCustomDataFloats(2);
    EXPECT_EQ(Instances->AddInstance(FTransform(FVector(0, 0, 0))), 0);
    EXPECT_EQ(Instances->AddInstance(FTransform(FVector(200, 0, 0))), 1);
    EXPECT_TRUE(Instances->SetCustomDataValue(1, 0, 3.f));
    EXPECT_TRUE(Instances->SetCustomDataValue(1, 1, 4.f));
    {
        FLogRecorder Log;
        // Instance 2 is one past the last instance, and value 2 in the next line is one past the
        // last value; each is refused with its own warning.
        EXPECT_FALSE(Instances->SetCustomDataValue(2, 0, 1.f));
        EXPECT_FALSE(Instances->SetCustomDataValue(0, 2, 1.f));
        EXPECT_EQ(Log.Warnings.size(), 2u);
    }

    // The values lie in one flat list, instance after instance, so a change of width has to move
    // them. {0, 0, 3, 4} becomes {0, 0, 0, 3, 4, 0}; only lengthening the list would hand instance
    // 1's first value to instance 0.
    Instances->SetNumCustomDataFloats(3);
    EXPECT_EQ(Instances->GetCustomData(), (std::vector<float>{0, 0, 0, 3, 4, 0}));
    // Each instance keeps its first value, giving {0, 3}; cutting the list short would give {0, 0}
    // and lose the 3.
    Instances->SetNumCustomDataFloats(1);
    EXPECT_EQ(Instances->GetCustomData(), (std::vector<float>{0, 3}));

    Instances->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, CubePath));
    EXPECT_TRUE(Instances->GetLocalBounds().Min.Equals(FVector(-50)));
    // The bounds enclose all instances: a cube reaching 50 each way, at X = 0 and X = 200, spans
    // -50 to 250.
    EXPECT_TRUE(Instances->GetLocalBounds().Max.Equals(FVector(250, 50, 50)));
    Instances->ClearInstances();
    EXPECT_EQ(Instances->GetInstanceCount(), 0);
    EXPECT_TRUE(Instances->GetCustomData().empty());
    UObject::FreeObject(Instances);
}
TEST(InstancedStaticMesh, BatchWritesReplaceTransformsAndAllCustomDataAtOnce)
{
    UInstancedStaticMeshComponent* Instances = NewObject<UInstancedStaticMeshComponent>();
    Instances->SetNumCustomDataFloats(2);
    for (int32 I = 0; I < 3; ++I)
    {
        Instances->AddInstance(FTransform());
    }
    const uint32 Serial = Instances->GetRenderStateSerial();
    const std::vector<FTransform> Moved = {FTransform(FVector(1, 0, 0)), FTransform(FVector(2, 0, 0)),
                                           FTransform(FVector(3, 0, 0))};
    // Starts at instance 1 with three transforms but only two instances left: they take X = 1 and
    // X = 2, the third is dropped, and the call still answers true. Starting at 3, past the last
    // instance, is refused.
    EXPECT_TRUE(Instances->BatchUpdateInstancesTransforms(1, Moved, true, true));
    EXPECT_FALSE(Instances->BatchUpdateInstancesTransforms(3, Moved, true, true));
    FTransform Out;
    ASSERT_TRUE(Instances->GetInstanceTransform(2, Out, true));
    EXPECT_TRUE(Out.Translation.Equals(FVector(2, 0, 0))) << "the third transform has no instance left";
    EXPECT_GT(Instances->GetRenderStateSerial(), Serial);

    // Three instances of two values need six. A short list is filled up with zeros, not with the
    // old values, and a list of eight is cut to six.
    Instances->SetAllCustomData({1, 2, 3}, true);
    EXPECT_EQ(Instances->GetCustomData(), (std::vector<float>{1, 2, 3, 0, 0, 0}));
    Instances->SetAllCustomData({9, 9, 9, 9, 9, 9, 9, 9}, false);
    EXPECT_EQ(Instances->GetCustomData(), (std::vector<float>(6, 9.f)));
    UObject::FreeObject(Instances);
}
} // namespace
