/*
 * Turns asset paths into objects and keeps them. StaticLoadObject normalises a path and looks in a
 * cache; on a miss it builds an engine shape, material or texture in code, or reads a file under
 * the project's Content folder, trying kinds by the class asked for. Loaded assets are rooted and
 * cached, and broken files are remembered, but a path where nothing was found is tried again. The
 * rest serves this: building and checking meshes, decoding pictures, reading material declarations
 * from shader comments, and looking up parameters from a material instance up through its parents.
 */
#include "Framework/Assets.h"

#include "Audio/Sound.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/MeshImport.h"
#include "Framework/SkeletalAssets.h"
#include "Object/ClassRegistration.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

IMPLEMENT_CLASS(UStaticMesh)
IMPLEMENT_ABSTRACT_CLASS(UTexture)
IMPLEMENT_CLASS(UTexture2D)
IMPLEMENT_ABSTRACT_CLASS(UMaterialInterface)
IMPLEMENT_CLASS(UMaterial)
IMPLEMENT_CLASS(UMaterialInstanceDynamic)

namespace
{
const char* const BasicShapesFolder = "/Engine/BasicShapes/";
const char* const BasicShapeMaterialName = "BasicShapeMaterial";
const char* const BasicShapeNames[] = {"Cube", "Sphere", "Cylinder", "Cone", "Plane"};
// The one built-in picture: a small opaque white square, for materials that only want their tint.
// The engine's own materials, whose programs ship with the shaders: "EmissiveTexturedMaterial",
// "TextRenderMaterial".
const char* const EngineMaterialsFolder = "/Engine/EngineMaterials/";
const char* const WhiteSquarePackage = "/Engine/EngineResources/WhiteSquareTexture";
constexpr int32 MaxTextureSide = 16384;

// Basic shapes are 100 cm across; round shapes use this many segments around and half as many rings.
constexpr double ShapeHalfSize = 50.0;
constexpr int32 ShapeSegments = 24;
constexpr int32 SphereRings = 12;

// Collects the vertices and triangles of one shape. Vertices are not merged: a corner shared by
// faces with different normals is added once for each, which keeps the edge hard.
class FMeshBuilder
{
public:
    uint32 AddVertex(const FVector& Position, const FVector& Normal, const FVector2D& UV)
    {
        Positions.push_back(Position);
        Normals.push_back(Normal);
        UVs.push_back(UV);
        return static_cast<uint32>(Positions.size() - 1);
    }

    // Winds the triangle so its face normal agrees with its vertex normals.
    void AddTriangle(uint32 A, uint32 B, uint32 C)
    {
        // The cross product gives the side the winding faces; when it points against the summed
        // normals, B and C are swapped. Builders may list corners in either order, but the normals
        // must be right.
        const FVector Face = FVector::CrossProduct(Positions[B] - Positions[A], Positions[C] - Positions[A]);
        const FVector Outward = Normals[A] + Normals[B] + Normals[C];
        if (FVector::DotProduct(Face, Outward) < 0)
        {
            std::swap(B, C);
        }
        Indices.insert(Indices.end(), {A, B, C});
    }

    // The corners must go round the quad, since it is split along the line from A to C; given
    // crosswise, the triangles would overlap.
    void AddQuad(uint32 A, uint32 B, uint32 C, uint32 D)
    {
        AddTriangle(A, B, C);
        AddTriangle(A, C, D);
    }

    // Moves the arrays out, so a builder serves one mesh.
    void Build(UStaticMesh* Mesh)
    {
        Mesh->SetGeometry(std::move(Positions), std::move(Normals), std::move(UVs), std::move(Indices));
    }

private:
    std::vector<FVector> Positions;
    std::vector<FVector> Normals;
    std::vector<FVector2D> UVs;
    std::vector<uint32> Indices;
};

// A point on a circle round the Z axis. With a sine as radius and the cosine as height it also
// gives the sphere's unit normals.
FVector Around(double Angle, double Radius, double Z)
{
    return {Radius * std::cos(Angle), Radius * std::sin(Angle), Z};
}

// 24 segments make steps of 15 degrees, so segment 6 is at 90. Segment 24 is back at the start,
// where the loops place a closing vertex.
double SegmentAngle(int32 Segment)
{
    return 2.0 * UE_PI * Segment / ShapeSegments;
}

// A flat disc of the given radius at height Z, facing +Z or -Z.
void AddDisc(FMeshBuilder& Builder, double Z, bool bFacingUp)
{
    const FVector Normal(0, 0, bFacingUp ? 1 : -1);
    // A fan round one centre vertex: 25 rim vertices, the last in the place of the first, give 24
    // triangles.
    const uint32 Centre = Builder.AddVertex(FVector(0, 0, Z), Normal, FVector2D(0.5, 0.5));
    uint32 Previous = 0;
    for (int32 S = 0; S <= ShapeSegments; ++S)
    {
        const double Angle = SegmentAngle(S);
        const uint32 Rim =
            Builder.AddVertex(Around(Angle, ShapeHalfSize, Z), Normal,
                              FVector2D(0.5 + 0.5 * std::cos(Angle), 0.5 - 0.5 * std::sin(Angle)));
        if (S > 0)
        {
            Builder.AddTriangle(Centre, Previous, Rim);
        }
        Previous = Rim;
    }
}

void BuildCube(FMeshBuilder& Builder)
{
    struct FFace
    {
        FVector Normal, Right, Down;
    };
    const FFace Faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},   {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const FFace& F : Faces)
    {
        // For the first face the centre is (50, 0, 0) and A comes out at (50, -50, 50) with UV (0,
        // 0). Four vertices for each face make 24, so neighbouring faces share no normals.
        const FVector Centre = F.Normal * ShapeHalfSize;
        const FVector R = F.Right * ShapeHalfSize;
        const FVector D = F.Down * ShapeHalfSize;
        const uint32 A = Builder.AddVertex(Centre - R - D, F.Normal, FVector2D(0, 0));
        const uint32 B = Builder.AddVertex(Centre + R - D, F.Normal, FVector2D(1, 0));
        const uint32 C = Builder.AddVertex(Centre + R + D, F.Normal, FVector2D(1, 1));
        const uint32 E = Builder.AddVertex(Centre - R + D, F.Normal, FVector2D(0, 1));
        Builder.AddQuad(A, B, C, E);
    }
}

void BuildSphere(FMeshBuilder& Builder)
{
    // A row holds 25 vertices because the seam is doubled: segment 24 repeats the place of segment
    // 0 with U at 1 instead of 0, or the last strip would run the texture backwards. With 13 rows
    // that makes 325 vertices.
    const uint32 Stride = ShapeSegments + 1;
    for (int32 Ring = 0; Ring <= SphereRings; ++Ring)
    {
        const double Polar = UE_PI * Ring / SphereRings;
        for (int32 S = 0; S <= ShapeSegments; ++S)
        {
            const FVector Normal = Around(SegmentAngle(S), std::sin(Polar), std::cos(Polar));
            Builder.AddVertex(Normal * ShapeHalfSize, Normal,
                              FVector2D(double(S) / ShapeSegments, double(Ring) / SphereRings));
        }
    }
    // The first and last rings meet at the poles, where each quad narrows to one triangle.
    for (int32 Ring = 0; Ring < SphereRings; ++Ring)
    {
        for (int32 S = 0; S < ShapeSegments; ++S)
        {
            const uint32 A = Ring * Stride + S;
            const uint32 B = A + Stride;
            const uint32 C = B + 1;
            const uint32 D = A + 1;
            // B and C are one point on the bottom pole in the last ring, as A and D are on the top
            // pole in ring 0. Leaving out those triangles without area gives 22 for each segment,
            // 528 in all.
            if (Ring != SphereRings - 1)
            {
                Builder.AddTriangle(A, B, C);
            }
            if (Ring != 0)
            {
                Builder.AddTriangle(A, C, D);
            }
        }
    }
}

void BuildCylinder(FMeshBuilder& Builder)
{
    uint32 PreviousTop = 0;
    uint32 PreviousBottom = 0;
    for (int32 S = 0; S <= ShapeSegments; ++S)
    {
        const double Angle = SegmentAngle(S);
        const FVector Normal = Around(Angle, 1, 0);
        const double U = double(S) / ShapeSegments;
        const uint32 Top =
            Builder.AddVertex(Around(Angle, ShapeHalfSize, ShapeHalfSize), Normal, FVector2D(U, 0));
        const uint32 Bottom =
            Builder.AddVertex(Around(Angle, ShapeHalfSize, -ShapeHalfSize), Normal, FVector2D(U, 1));
        if (S > 0)
        {
            Builder.AddQuad(PreviousTop, PreviousBottom, Bottom, Top);
        }
        PreviousTop = Top;
        PreviousBottom = Bottom;
    }
    // The caps bring their own vertices with normals along Z; sharing the side's would shade the
    // edge as if it were round.
    AddDisc(Builder, ShapeHalfSize, true);
    AddDisc(Builder, -ShapeHalfSize, false);
}

void BuildCone(FMeshBuilder& Builder)
{
    // The side leans in by the radius over the height, so its normal tips up by the same ratio.
    const double Height = 2 * ShapeHalfSize;
    // Height 100 and radius 50 give a slant of about 111.8, so the unit normal is 0.894 outwards
    // and 0.447 upwards.
    const double Slant = std::sqrt(Height * Height + ShapeHalfSize * ShapeHalfSize);
    auto SideNormal = [&](double Angle) { return Around(Angle, Height / Slant, ShapeHalfSize / Slant); };
    uint32 PreviousBase = 0;
    for (int32 S = 0; S <= ShapeSegments; ++S)
    {
        const double Angle = SegmentAngle(S);
        const double U = double(S) / ShapeSegments;
        const uint32 Base = Builder.AddVertex(Around(Angle, ShapeHalfSize, -ShapeHalfSize), SideNormal(Angle),
                                              FVector2D(U, 1));
        if (S > 0)
        {
            // The tip has no single normal, so each side triangle gets its own apex vertex, with
            // the normal halfway between its base corners. For S = 1 that is at 7.5 degrees, and U
            // goes back by half a step to match.
            const double Middle = SegmentAngle(S - 1) + UE_PI / ShapeSegments;
            const uint32 Apex = Builder.AddVertex(FVector(0, 0, ShapeHalfSize), SideNormal(Middle),
                                                  FVector2D(U - 0.5 / ShapeSegments, 0));
            Builder.AddTriangle(PreviousBase, Base, Apex);
        }
        PreviousBase = Base;
    }
    AddDisc(Builder, -ShapeHalfSize, false);
}

void BuildPlane(FMeshBuilder& Builder)
{
    const FVector Up(0, 0, 1);
    const double H = ShapeHalfSize;
    // The corners are set so that U grows along Y and V is 0 at the +X edge. The plane is one
    // upward face at Z 0, not at the half size.
    const uint32 A = Builder.AddVertex(FVector(-H, -H, 0), Up, FVector2D(0, 1));
    const uint32 B = Builder.AddVertex(FVector(H, -H, 0), Up, FVector2D(0, 0));
    const uint32 C = Builder.AddVertex(FVector(H, H, 0), Up, FVector2D(1, 0));
    const uint32 D = Builder.AddVertex(FVector(-H, H, 0), Up, FVector2D(1, 1));
    Builder.AddQuad(A, B, C, D);
}

UTexture2D* DecodePicture(const std::vector<uint8>& Buffer, FName Name)
{
    // The decoder takes the length as an int, so a larger buffer could not be passed whole.
    if (Buffer.empty() || Buffer.size() > static_cast<size_t>(INT_MAX))
    {
        return nullptr;
    }
    int Width = 0;
    int Height = 0;
    int Channels = 0;
    // The last argument asks for four channels whatever the picture holds, so the copy below can
    // step 4 bytes for each pixel.
    stbi_uc* Decoded =
        stbi_load_from_memory(Buffer.data(), static_cast<int>(Buffer.size()), &Width, &Height, &Channels, 4);
    if (!Decoded)
    {
        return nullptr;
    }
    UTexture2D* Texture = nullptr;
    if (Width <= MaxTextureSide && Height <= MaxTextureSide)
    {
        Texture = UTexture2D::CreateTransient(Width, Height, Name);
        for (size_t I = 0; I < Texture->Pixels.size(); ++I)
        {
            const stbi_uc* Rgba = Decoded + I * 4;
            Texture->Pixels[I] = FColor(Rgba[0], Rgba[1], Rgba[2], Rgba[3]);
        }
        Texture->UpdateResource();
    }
    // The decoder's memory is freed on both ways out, whether a texture was made or a side was too
    // long.
    stbi_image_free(Decoded);
    return Texture;
}

// Filled in code, not from the declarations in its shader file, so the material object can be made
// without reading that file.
UObject* MakeBasicShapeMaterial()
{
    UMaterial* Material = NewObject<UMaterial>(nullptr, nullptr, BasicShapeMaterialName);
    Material->ShaderPath = Str::Printf("Shaders/%s.glsl", BasicShapeMaterialName);
    Material->Template = EMaterialTemplate::OpaqueLit;
    Material->VectorParameters.Add("Color", FLinearColor::White);
    return Material;
}

// How near the middle of its bounds the planes of the mesh's faces come (of its sides alone, those
// not facing along Z, with bSidesOnly): for a closed convex mesh round that middle, the radius of the
// ball (or upright cylinder) inside it.
double NearestFace(const UStaticMesh& Mesh, bool bSidesOnly)
{
    const FVector Middle = Mesh.GetBounds().GetCenter();
    const std::vector<FVector>& P = Mesh.GetPositions();
    const std::vector<uint32>& I = Mesh.GetIndices();
    double Nearest = std::numeric_limits<double>::infinity();
    for (size_t At = 0; At + 2 < I.size(); At += 3)
    {
        // The length of the cross product is twice the triangle's area; a triangle with almost
        // none has no usable direction. The Z test is relative to this length, so the mesh's size
        // does not matter.
        const FVector Face = FVector::CrossProduct(P[I[At + 1]] - P[I[At]], P[I[At + 2]] - P[I[At]]);
        const double Size = Face.Size();
        if (Size < 1e-12 || (bSidesOnly && std::abs(Face.Z) > 1e-6 * Size))
        {
            continue;
        }
        // With a unit normal the dot product is the distance from the middle to the face's plane.
        // For the cylinder's 24 sides that is 50 times the cosine of 7.5 degrees, about 49.57,
        // just inside the 50 of its corners.
        Nearest = std::min(Nearest, FVector::DotProduct(Face / Size, P[I[At]] - Middle));
    }
    // Infinity remains when no face passed the tests, and a plane on the wrong side of the middle
    // gives a negative distance; both end as 0.
    return std::isfinite(Nearest) ? std::max(Nearest, 0.0) : 0.0;
}

// Name must be spelled as FindBuiltInName returns it: the comparisons heed case, and a name that
// matches none of them makes a plane.
UObject* MakeBasicShape(const std::string& Name)
{
    FMeshBuilder Builder;
    if (Name == "Cube")
    {
        BuildCube(Builder);
    }
    else if (Name == "Sphere")
    {
        BuildSphere(Builder);
    }
    else if (Name == "Cylinder")
    {
        BuildCylinder(Builder);
    }
    else if (Name == "Cone")
    {
        BuildCone(Builder);
    }
    else
    {
        BuildPlane(Builder);
    }
    UStaticMesh* Mesh = NewObject<UStaticMesh>(nullptr, nullptr, FName(Name));
    Builder.Build(Mesh);
    if (Name == "Cylinder" || Name == "Sphere")
    {
        const bool bUpright = Name == "Cylinder";
        Mesh->SolidCore = bUpright ? UStaticMesh::ESolidCore::Upright : UStaticMesh::ESolidCore::Ball;
        // Measured on the finished mesh, so it has to follow Build. The flat faces lie inside the
        // ideal round shape, and the half size of 50 would reach through them.
        Mesh->SolidCoreRadius = NearestFace(*Mesh, bUpright);
    }
    // Loads the default material through the asset cache, so the material is cached ahead of the
    // shape that needs it.
    Mesh->StaticMaterials.push_back(UMaterial::GetDefaultMaterial());
    return Mesh;
}

UTexture2D* MakeWhiteSquareTexture()
{
    UTexture2D* Texture = UTexture2D::CreateTransient(4, 4, "WhiteSquareTexture");
    if (Texture)
    {
        // CreateTransient starts with transparent black, which would turn a tint to nothing.
        std::fill(Texture->Pixels.begin(), Texture->Pixels.end(), FColor(255, 255, 255, 255));
        Texture->UpdateResource();
    }
    return Texture;
}

// The built-in's canonical name ("Cube"), or empty when Package names none.
std::string FindBuiltInName(const std::string& Package)
{
    if (Str::EqualsIgnoreCase(Package, WhiteSquarePackage))
    {
        return "WhiteSquareTexture";
    }
    if (!Str::StartsWithIgnoreCase(Package, BasicShapesFolder))
    {
        return {};
    }
    // The table's spelling is returned, not the caller's: "/engine/basicshapes/cube" gives "Cube",
    // which the exact comparisons in StaticLoadObject and MakeBasicShape need.
    const std::string Leaf = Package.substr(std::string(BasicShapesFolder).size());
    for (const char* Name : BasicShapeNames)
    {
        if (Str::EqualsIgnoreCase(Leaf, Name))
        {
            return Name;
        }
    }
    return Str::EqualsIgnoreCase(Leaf, BasicShapeMaterialName) ? BasicShapeMaterialName : std::string();
}

// "/Game/A/B.B" -> "/Game/A/B". False when the path is not absolute, has no name, or its suffix
// names another object than its last folder entry.
bool NormalizeAssetPath(const std::string& Path, std::string& OutPackage)
{
    const std::string Trimmed = Str::Trim(Path);
    const size_t Slash = Trimmed.rfind('/');
    // The order counts: the first character can be read only if there is one, and Slash is a
    // position only once a slash is known. "/Game/A/" fails because nothing follows the slash.
    if (Trimmed.empty() || Trimmed[0] != '/' || Slash + 1 >= Trimmed.size())
    {
        return false;
    }
    // Searched from the last slash, so dots in folder names do not count: "/Game/A.1/B" is kept
    // whole. "/Game/A/B.b" passes, while "/Game/A/B.C" is refused here and left to
    // SplitObjectPath.
    const size_t Dot = Trimmed.find('.', Slash);
    if (Dot == std::string::npos)
    {
        OutPackage = Trimmed;
        return true;
    }
    const std::string_view Leaf(Trimmed.data() + Slash + 1, Dot - Slash - 1);
    const std::string_view ObjectName(Trimmed.data() + Dot + 1, Trimmed.size() - Dot - 1);
    if (Leaf.empty() || !Str::EqualsIgnoreCase(Leaf, ObjectName))
    {
        return false;
    }
    OutPackage = Trimmed.substr(0, Dot);
    return true;
}

// "/Game/.../F.X" with X other than F: the package of F and the object name X (an animation of F).
bool SplitObjectPath(const std::string& Path, std::string& OutPackage, std::string& OutObject)
{
    const std::string Trimmed = Str::Trim(Path);
    const size_t Slash = Trimmed.rfind('/');
    const size_t Dot = Slash == std::string::npos ? std::string::npos : Trimmed.find('.', Slash);
    if (Trimmed.empty() || Trimmed[0] != '/' || Dot == std::string::npos || Dot == Slash + 1 ||
        Dot + 1 >= Trimmed.size())
    {
        return false;
    }
    // Splits at the first dot of the name, so an object name may hold dots itself: "/Game/F.Run.2"
    // gives "/Game/F" and "Run.2".
    OutPackage = Trimmed.substr(0, Dot);
    OutObject = Trimmed.substr(Dot + 1);
    return true;
}

// Without a slash, npos + 1 wraps to 0 and the whole text is returned.
std::string LeafOf(const std::string& Package)
{
    return Package.substr(Package.rfind('/') + 1);
}

// Where a "/Game/..." package lives under Content/, without an extension. False (with a warning)
// for a package that would leave Content/, and for packages outside "/Game/".
bool ResolveGamePackage(const std::string& Package, std::string& OutFileStem)
{
    const std::string GameRoot = "/Game/";
    if (!Str::StartsWithIgnoreCase(Package, GameRoot))
    {
        return false;
    }
    // The prefix is cut off by its length, since its case may differ from that of GameRoot.
    return FPaths::ResolveInside(FPaths::ProjectContentDir(), Package.substr(GameRoot.size()), OutFileStem,
                                 "Asset path");
}

// Only the last name counts: "/Game/A/Glow" and "/Game/B/Glow" both mean Shaders/Glow.glsl under
// Content, so material names must differ across folders.
std::string ShaderFileOf(const std::string& Package)
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "Shaders", LeafOf(Package) + ".glsl");
}

// The order of Extensions is the order of preference: with Rock.png and Rock.jpg both there, the
// one listed first is taken. Empty means that none exists.
std::string FirstExisting(const std::string& Stem, std::initializer_list<const char*> Extensions)
{
    for (const char* Extension : Extensions)
    {
        if (FPaths::FileExists(Stem + Extension))
        {
            return Stem + Extension;
        }
    }
    return {};
}

const std::initializer_list<const char*> PictureExtensions = {".png", ".jpg"};

// Case, underscores and hyphens do not count, so "Post-Process" and "post_process" are the same
// word. An unknown word clears bOk and gives OpaqueLit.
EMaterialTemplate ParseTemplate(const std::string& Word, bool& bOk)
{
    const std::string Key = Str::ToLower(Str::Replace(Str::Replace(Word, "_", ""), "-", ""));
    bOk = true;
    if (Key == "translucent")
    {
        return EMaterialTemplate::Translucent;
    }
    if (Key == "unlit")
    {
        return EMaterialTemplate::Unlit;
    }
    if (Key == "postprocess")
    {
        return EMaterialTemplate::PostProcess;
    }
    if (Key == "additive")
    {
        return EMaterialTemplate::Additive;
    }
    bOk = Key == "opaque" || Key == "opaquelit";
    return EMaterialTemplate::OpaqueLit;
}

// Stops at the first word that is no number. Out then holds the numbers before it, so a caller
// must check the result before using them.
bool ParseNumbers(const std::vector<std::string>& Words, size_t First, std::vector<double>& Out)
{
    for (size_t I = First; I < Words.size(); ++I)
    {
        double Value = 0;
        if (!Str::TryParseDouble(Words[I], Value))
        {
            return false;
        }
        Out.push_back(Value);
    }
    return true;
}

// One "// param ...", "// blend ...", "// switch ...", "// fog on|off", "// blocks",
// "// reach NAME [height]", "// resolution 1/N" or "// two-sided" line; false when the line is a
// declaration that does not parse. Other comments describe the program and are skipped.
bool ParseMaterialDeclaration(UMaterial* Material, const std::string& Comment, const std::string& File)
{
    // Tabs become blanks and Split drops empty pieces by default, so runs of space between words
    // do not matter.
    const std::vector<std::string> Words = Str::Split(Str::Replace(Comment, "\t", " "), " ");
    if (Words.empty())
    {
        return true;
    }
    if (Str::EqualsIgnoreCase(Words[0], "blend"))
    {
        bool bOk = Words.size() == 2;
        if (bOk)
        {
            Material->Template = ParseTemplate(Words[1], bOk);
        }
        return bOk;
    }
    if (Str::EqualsIgnoreCase(Words[0], "fog"))
    {
        const bool bOk = Words.size() == 2 &&
                         (Str::EqualsIgnoreCase(Words[1], "on") || Str::EqualsIgnoreCase(Words[1], "off"));
        // A fog line that does not parse leaves the fog applied.
        Material->bApplyFog = !bOk || Str::EqualsIgnoreCase(Words[1], "on");
        return bOk;
    }
    // The word must stand alone: a sentence that starts with it falls through and counts as a
    // plain comment, and two-sided works the same way. The other keywords claim their line
    // whatever follows, so a sentence starting with one is reported.
    if (Str::EqualsIgnoreCase(Words[0], "blocks") && Words.size() == 1)
    {
        Material->bDrawnInBlocks = true;
        return true;
    }
    if (Str::EqualsIgnoreCase(Words[0], "reach"))
    {
        const bool bOk =
            Words.size() == 2 || (Words.size() == 3 && Str::EqualsIgnoreCase(Words[2], "height"));
        if (bOk)
        {
            Material->Reach.push_back({FName(Words[1]), Words.size() == 3});
        }
        return bOk;
    }
    if (Str::EqualsIgnoreCase(Words[0], "resolution"))
    {
        // Reads the number after "1/", so "1/4" gives 4. "1/3" or a missing fraction fails the
        // test below, and the divisor becomes 1.
        const int32 Divisor = Words.size() == 2 && Str::StartsWithIgnoreCase(Words[1], "1/")
                                  ? std::atoi(Words[1].c_str() + 2)
                                  : 0;
        const bool bOk = Divisor == 1 || Divisor == 2 || Divisor == 4 || Divisor == 8;
        Material->ResolutionDivisor = bOk ? Divisor : 1;
        return bOk;
    }
    if (Str::EqualsIgnoreCase(Words[0], "two-sided") && Words.size() == 1)
    {
        Material->TwoSided = true;
        return true;
    }
    if (Str::EqualsIgnoreCase(Words[0], "switch"))
    {
        // A program is built for each set of switches on, so a few are all it can take.
        for (size_t I = 1; I < Words.size() && Material->Switches.size() < 8; ++I)
        {
            Material->Switches.push_back(FName(Words[I]));
        }
        // The keyword and one to eight names make 2 to 9 words.
        return Words.size() >= 2 && Words.size() <= 9;
    }
    if (!Str::EqualsIgnoreCase(Words[0], "param"))
    {
        return true;
    }
    // The kind and the name are needed in each form: "param scalar Glow 2.5" has four words, and a
    // texture without a default has three.
    if (Words.size() < 3)
    {
        return false;
    }
    const std::string& Kind = Words[1];
    const FName Name(Words[2]);
    std::vector<double> Numbers;
    if (Str::EqualsIgnoreCase(Kind, "scalar"))
    {
        if (!ParseNumbers(Words, 3, Numbers) || Numbers.size() != 1)
        {
            return false;
        }
        Material->ScalarParameters.Add(Name, static_cast<float>(Numbers[0]));
        return true;
    }
    if (Str::EqualsIgnoreCase(Kind, "vector"))
    {
        if (!ParseNumbers(Words, 3, Numbers) || (Numbers.size() != 3 && Numbers.size() != 4))
        {
            return false;
        }
        // The fourth number may be left out: "1 0.5 0" gives a colour with an alpha of 1.
        Material->VectorParameters.Add(
            Name, FLinearColor(static_cast<float>(Numbers[0]), static_cast<float>(Numbers[1]),
                               static_cast<float>(Numbers[2]),
                               Numbers.size() == 4 ? static_cast<float>(Numbers[3]) : 1.f));
        return true;
    }
    if (Str::EqualsIgnoreCase(Kind, "texture") && Words.size() <= 4)
    {
        UTexture* Default = nullptr;
        if (Words.size() == 4)
        {
            Default = LoadObject<UTexture>(nullptr, Words[3]);
            if (!Default)
            {
                UE_LOG(LogEngine, Warning, "Material %s: default texture %s of %s not found; it starts empty",
                       File.c_str(), Words[3].c_str(), *Name);
            }
        }
        // Added even when there is no texture, so a lookup finds the name with a null value
        // instead of reporting that the material has no such parameter.
        Material->TextureParameters.Add(Name, Default);
        return true;
    }
    return false;
}

// A control character other than white space: what a binary or damaged file holds and a shader never.
bool HoldsControlCharacters(const std::vector<std::string>& Lines)
{
    for (const std::string& Line : Lines)
    {
        for (const char C : Line)
        {
            // char may be signed, and the bytes of UTF-8 text from 0x80 up would then be negative
            // and pass for control characters.
            const unsigned char Byte = static_cast<unsigned char>(C);
            if ((Byte < 0x20 && Byte != '\t' && Byte != '\r' && Byte != '\f' && Byte != '\v') || Byte == 0x7F)
            {
                return true;
            }
        }
    }
    return false;
}

// The declarations are the file's leading comment lines; the first line of code ends them. A file
// that cannot be used is named once (the asset cache remembers it broken) and loads nothing, so its
// user draws its fallback.
UObject* LoadMaterialFile(const std::string& Package, const std::string& File)
{
    std::vector<std::string> Lines;
    if (!FFileHelper::LoadFileToStringArray(Lines, File))
    {
        UE_LOG(LogEngine, Error, "Material %s could not be read; drawing the fallback", File.c_str());
        return nullptr;
    }
    if (std::all_of(Lines.begin(), Lines.end(),
                    [](const std::string& Line) { return Str::Trim(Line).empty(); }))
    {
        UE_LOG(LogEngine, Error, "Material %s is empty; drawing the fallback", File.c_str());
        return nullptr;
    }
    if (HoldsControlCharacters(Lines))
    {
        UE_LOG(LogEngine, Error,
               "Material %s is not text (it holds control characters); drawing the fallback", File.c_str());
        return nullptr;
    }
    const std::string Leaf = LeafOf(Package);
    // Made after the checks, so a refused file leaves no material object behind.
    UMaterial* Material = NewObject<UMaterial>(nullptr, nullptr, FName(Leaf));
    Material->ShaderPath = "Shaders/" + Leaf + ".glsl";
    for (size_t I = 0; I < Lines.size(); ++I)
    {
        const std::string Line = Str::Trim(Lines[I]);
        if (Line.empty())
        {
            continue;
        }
        if (!Line.starts_with("//"))
        {
            break;
        }
        // A line that fails costs a warning, not the material, which is still returned with what
        // the other lines declared.
        if (!ParseMaterialDeclaration(Material, Str::Trim(Line.substr(2)), File))
        {
            UE_LOG(LogEngine, Warning, "Material %s line %d: '%s' is not a declaration we know; ignored",
                   File.c_str(), static_cast<int32>(I + 1), Line.c_str());
        }
    }
    return Material;
}

// True when an asset of this kind would satisfy the request. A request for UTexture accepts
// UTexture2D, and one for UObject accepts each kind.
bool Wants(const UClass* Requested, UClass* Kind)
{
    return Kind->IsChildOf(Requested);
}

// Tells three outcomes apart: an asset, a broken file, and nothing found, where Asset is null and
// bBroken false. StaticLoadObject caches the first two and not the third.
struct FLoadResult
{
    UObject* Asset = nullptr;
    // A file was there but could not be made into an asset (already logged): not tried again.
    bool bBroken = false;
    // The clips that came with a skinned mesh, kept under "package.clip".
    std::vector<UAnimSequence*> Animations;
};

// A material asked for by its own class whose file is not there is named once a file: its users draw
// their fallback, and a missing file must not look like a material that draws nothing. (Asked for as
// any object, a path may name an asset of another kind, and nothing is said.)
void ReportMissingMaterial(const UClass* Class, const std::string& Shader)
{
    static std::set<std::string> Reported;
    // The class is tested first, so a request for another kind does not use up the one report for
    // this file.
    if (Class->IsChildOf(UMaterialInterface::StaticClass()) && Reported.insert(Shader).second)
    {
        UE_LOG(LogEngine, Error, "Material %s is missing or not a file; drawing the fallback",
               Shader.c_str());
    }
}

FLoadResult LoadGameAsset(const UClass* Class, const std::string& Package)
{
    // Engine materials are settled here and do not go on to the search under "/Game/". A request
    // for a class that is no material gets an empty result without a report.
    if (Str::StartsWithIgnoreCase(Package, EngineMaterialsFolder))
    {
        const std::string Shader = ShaderFileOf(Package);
        if (!Wants(Class, UMaterial::StaticClass()) || !FPaths::FileExists(Shader))
        {
            ReportMissingMaterial(Class, Shader);
            return {};
        }
        UObject* Material = LoadMaterialFile(Package, Shader);
        return {Material, Material == nullptr, {}};
    }
    std::string Stem;
    if (!ResolveGamePackage(Package, Stem))
    {
        return {};
    }
    // Kinds are tried in a fixed order: picture, sound, mesh, material. The first file found
    // decides, even if it cannot be decoded. Asked for as UObject, a package with both Rock.png
    // and Rock.gltf gives the texture.
    if (Wants(Class, UTexture2D::StaticClass()))
    {
        const std::string Picture = FirstExisting(Stem, PictureExtensions);
        if (!Picture.empty())
        {
            UTexture2D* Texture = FImageUtils::ImportFileAsTexture2D(Picture);
            if (!Texture)
            {
                UE_LOG(LogEngine, Warning, "Texture %s could not be decoded", Picture.c_str());
            }
            return {Texture, Texture == nullptr, {}};
        }
    }
    if (Wants(Class, USoundWave::StaticClass()))
    {
        const std::string SoundFile = FirstExisting(Stem, {".wav", ".ogg"});
        if (!SoundFile.empty())
        {
            USoundWave* Wave = USoundWave::ImportFile(SoundFile);
            if (!Wave)
            {
                UE_LOG(LogEngine, Warning, "Sound %s could not be decoded", SoundFile.c_str());
            }
            return {Wave, Wave == nullptr, {}};
        }
    }
    // One import serves both mesh classes. What the file held shows afterwards, when
    // StaticLoadObject compares the result with the class asked for.
    if (Wants(Class, UStaticMesh::StaticClass()) || Wants(Class, USkeletalMesh::StaticClass()))
    {
        const std::string MeshFile = FirstExisting(Stem, {".gltf", ".glb"});
        if (!MeshFile.empty())
        {
            FGltfAsset Imported = ImportGltfAsset(MeshFile, FName(FPaths::GetBaseFilename(MeshFile)));
            return {Imported.Mesh, Imported.Mesh == nullptr, std::move(Imported.Animations)};
        }
    }
    if (Wants(Class, UMaterial::StaticClass()))
    {
        const std::string Shader = ShaderFileOf(Package);
        if (FPaths::FileExists(Shader))
        {
            UObject* Material = LoadMaterialFile(Package, Shader);
            return {Material, Material == nullptr, {}};
        }
        ReportMissingMaterial(Class, Shader);
    }
    return {};
}

// Asset is null when bBroken is set. Path keeps the spelling of the load that made the entry,
// while the map's key has the package in lower case.
struct FAssetEntry
{
    std::string Path;
    TObjectPtr<UObject> Asset;
    bool bBroken = false;
};

// Keyed by the lower-case package path, a game asset's behind its project's Content folder (tests
// run projects one after another in one process, and one project's file must not answer for
// another's); kept in load order for GetLoadedAssetPaths.
OrderedMap<std::string, FAssetEntry>& AssetCache()
{
    static OrderedMap<std::string, FAssetEntry> Cache;
    return Cache;
}

std::string CacheKey(const std::string& Package)
{
    const std::string Lower = Str::ToLower(Package);
    // Built-ins belong to no project: "/Engine/BasicShapes/Cube" becomes
    // "/engine/basicshapes/cube", while "/Game/A" becomes "/game/a" with the Content folder and a
    // bar in front.
    return FindBuiltInName(Package).empty() ? FPaths::ProjectContentDir() + "|" + Lower : Lower;
}
} // namespace

const FCollisionTriangles& UStaticMesh::GetComplexCollision() const
{
    // The triangles are copied when first asked for, so a mesh that needs no complex collision
    // does not pay for a second copy.
    if (ComplexCollision.Indices.size() != Indices.size())
    {
        // Every mesh's triangles get their own serial, so the collision scene never takes one mesh's
        // body for another's.
        static uint32 NextSerial = 0x40000000u;
        ComplexCollision.Vertices = Positions;
        ComplexCollision.Indices.assign(Indices.begin(), Indices.end());
        ComplexCollision.Serial = ++NextSerial;
    }
    return ComplexCollision;
}

void UStaticMesh::SetGeometry(std::vector<FVector> InPositions, std::vector<FVector> InNormals,
                              std::vector<FVector2D> InUVs, std::vector<uint32> InIndices)
{
    // Cleared before the checks, so refused geometry leaves an empty mesh with a box of zero size,
    // not the old one. Sections go too because they count in the old indices; SetSections
    // therefore has to follow this call.
    Positions.clear();
    Normals.clear();
    UVs.clear();
    Indices.clear();
    Sections.clear();
    Bounds = FBox(FVector::ZeroVector, FVector::ZeroVector);
    const size_t Count = InPositions.size();
    // One index out of range refuses the whole mesh. NearestFace, for one, looks up positions by
    // index without a test of its own.
    const bool bIndicesInRange =
        std::all_of(InIndices.begin(), InIndices.end(), [Count](uint32 Index) { return Index < Count; });
    if (InNormals.size() != Count || InUVs.size() != Count || InIndices.size() % 3 != 0 || !bIndicesInRange)
    {
        UE_LOG(LogEngine, Warning,
               "Mesh %s: inconsistent geometry (%d vertices, %d normals, %d UVs, %d indices); left empty",
               GetName().c_str(), Num(InPositions), Num(InNormals), Num(InUVs), Num(InIndices));
        return;
    }
    Positions = std::move(InPositions);
    Normals = std::move(InNormals);
    UVs = std::move(InUVs);
    Indices = std::move(InIndices);
    if (!Positions.empty())
    {
        // Starts from the first vertex, not from the zero box: a mesh from X 100 to 200 would
        // otherwise reach back to the origin.
        Bounds = FBox(Positions[0], Positions[0]);
        for (const FVector& P : Positions)
        {
            Bounds += P;
        }
    }
}

void UStaticMesh::SetSections(std::vector<FStaticMeshSection> InSections)
{
    // All or nothing: one section that does not fit drops the list, and GetSections falls back to
    // the whole mesh. Start and count are in indices and must be multiples of 3, so that a section
    // holds whole triangles.
    Sections.clear();
    const int32 Total = Num(Indices);
    for (const FStaticMeshSection& Section : InSections)
    {
        if (Section.FirstIndex < 0 || Section.NumIndices < 0 || Section.FirstIndex % 3 != 0 ||
            Section.NumIndices % 3 != 0 || Section.FirstIndex + Section.NumIndices > Total ||
            Section.MaterialIndex < 0)
        {
            UE_LOG(LogEngine, Warning,
                   "Mesh %s: a section (indices %d to %d, slot %d) does not fit; no sections",
                   GetName().c_str(), Section.FirstIndex, Section.FirstIndex + Section.NumIndices,
                   Section.MaterialIndex);
            return;
        }
    }
    Sections = std::move(InSections);
}

std::vector<FStaticMeshSection> UStaticMesh::GetSections() const
{
    if (!Sections.empty())
    {
        return Sections;
    }
    // Without sections the whole index list counts as one that uses slot 0, so callers need no
    // special case.
    return {FStaticMeshSection{0, Num(Indices), 0}};
}

UMaterialInterface* UStaticMesh::GetMaterial(int32 Index) const
{
    // SetSections does not compare slots with this list, so an index past its end can arrive here
    // and gives null.
    return IsValidIndex(StaticMaterials, Index) ? StaticMaterials[Index].Get() : nullptr;
}

FName UStaticMesh::GetMaterialSlotName(int32 Index) const
{
    return IsValidIndex(MaterialSlotNames, Index) ? MaterialSlotNames[Index] : FName();
}

UTexture2D* UTexture2D::CreateTransient(int32 InSizeX, int32 InSizeY, FName Name)
{
    if (InSizeX < 1 || InSizeY < 1 || InSizeX > MaxTextureSide || InSizeY > MaxTextureSide)
    {
        UE_LOG(LogEngine, Warning, "CreateTransient: a texture of %dx%d is not possible (sides 1 to %d)",
               InSizeX, InSizeY, MaxTextureSide);
        return nullptr;
    }
    UTexture2D* Texture = NewObject<UTexture2D>(nullptr, nullptr, Name);
    Texture->SizeX = InSizeX;
    Texture->SizeY = InSizeY;
    // The pixels start as transparent black. Code that fills them calls UpdateResource afterwards,
    // as DecodePicture does.
    Texture->Pixels.assign(static_cast<size_t>(InSizeX) * InSizeY, FColor(0, 0, 0, 0));
    return Texture;
}

// UMaterial and UMaterialInstanceDynamic each bring their own search. An unknown name gives false
// and leaves OutValue as it was, so a caller can preset a default.
bool UMaterialInterface::GetScalarParameterValue(FName Name, float& OutValue) const
{
    return FindScalarParameter(Name, OutValue);
}

bool UMaterialInterface::GetVectorParameterValue(FName Name, FLinearColor& OutValue) const
{
    return FindVectorParameter(Name, OutValue);
}

bool UMaterialInterface::GetTextureParameterValue(FName Name, UTexture*& OutValue) const
{
    return FindTextureParameter(Name, OutValue);
}

// 0 can mean an unknown name or a value of 0; the overload with OutValue tells them apart.
float UMaterialInterface::GetScalarParameterValue(FName Name) const
{
    float Value = 0.f;
    return FindScalarParameter(Name, Value) ? Value : 0.f;
}

FLinearColor UMaterialInterface::GetVectorParameterValue(FName Name) const
{
    FLinearColor Value = FLinearColor::Transparent;
    return FindVectorParameter(Name, Value) ? Value : FLinearColor::Transparent;
}

UTexture* UMaterialInterface::GetTextureParameterValue(FName Name) const
{
    UTexture* Value = nullptr;
    return FindTextureParameter(Name, Value) ? Value : nullptr;
}

// The path names a built-in, so no asset file is looked for. The basic shapes use it, as do
// instances without a parent.
UMaterial* UMaterial::GetDefaultMaterial()
{
    return LoadObject<UMaterial>(nullptr, std::string(BasicShapesFolder) + BasicShapeMaterialName);
}

std::string UMaterial::GetShaderFilePath() const
{
    return FPaths::Combine(FPaths::ProjectContentDir(), ShaderPath);
}

bool UMaterial::FindScalarParameter(FName Name, float& OutValue) const
{
    const float* Found = ScalarParameters.Find(Name);
    OutValue = Found ? *Found : OutValue;
    return Found != nullptr;
}

bool UMaterial::FindVectorParameter(FName Name, FLinearColor& OutValue) const
{
    const FLinearColor* Found = VectorParameters.Find(Name);
    OutValue = Found ? *Found : OutValue;
    return Found != nullptr;
}

bool UMaterial::FindTextureParameter(FName Name, UTexture*& OutValue) const
{
    const TObjectPtr<UTexture>* Found = TextureParameters.Find(Name);
    OutValue = Found ? Found->Get() : OutValue;
    return Found != nullptr;
}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* Parent, UObject* Outer,
                                                           FName Name)
{
    UMaterialInstanceDynamic* Instance = NewObject<UMaterialInstanceDynamic>(Outer, nullptr, Name);
    // A null Parent is replaced, so a new instance has somewhere to look up what it does not
    // override.
    Instance->Parent = Parent ? Parent : UMaterial::GetDefaultMaterial();
    return Instance;
}

// Stored on this instance alone; the parent and its other instances keep their values. The name is
// not compared with the parameters the material declares.
void UMaterialInstanceDynamic::SetScalarParameterValue(FName Name, float Value)
{
    ScalarParameterValues.Add(Name, Value);
}

void UMaterialInstanceDynamic::SetVectorParameterValue(FName Name, const FLinearColor& Value)
{
    VectorParameterValues.Add(Name, Value);
}

void UMaterialInstanceDynamic::SetTextureParameterValue(FName Name, UTexture* Value)
{
    TextureParameterValues.Add(Name, Value);
}

// Lookups go to the parent again after this. Parent and BasePropertyOverrides stay as they are.
void UMaterialInstanceDynamic::ClearParameterValues()
{
    ScalarParameterValues.Empty();
    VectorParameterValues.Empty();
    TextureParameterValues.Empty();
}

// Replaces the three maps whole, so an override that Other lacks is lost here. The parent is not
// copied, and names missing from Other resolve through this instance's own parent.
void UMaterialInstanceDynamic::CopyParameterOverrides(const UMaterialInstanceDynamic& Other)
{
    ScalarParameterValues = Other.ScalarParameterValues;
    VectorParameterValues = Other.VectorParameterValues;
    TextureParameterValues = Other.TextureParameterValues;
}

// Climbs the chain of parents. A missing parent on the way ends at the default material instead of
// null.
UMaterial* UMaterialInstanceDynamic::GetBaseMaterial()
{
    UMaterialInterface* P = Parent.Get();
    UMaterial* Base = P ? P->GetBaseMaterial() : nullptr;
    return Base ? Base : UMaterial::GetDefaultMaterial();
}

bool UMaterialInstanceDynamic::IsTwoSided() const
{
    // The flag is tested apart from the value, so an instance can switch two-sided off under a
    // parent that has it on.
    if (BasePropertyOverrides.bOverride_TwoSided)
    {
        return BasePropertyOverrides.TwoSided;
    }
    const UMaterialInterface* P = Parent.Get();
    return P && P->IsTwoSided();
}

// The nearest value wins: this instance's own, then its parent's, and so on up. With Glow at 2 in
// the base and 5 here, the answer is 5.
bool UMaterialInstanceDynamic::FindScalarParameter(FName Name, float& OutValue) const
{
    if (const float* Found = ScalarParameterValues.Find(Name))
    {
        OutValue = *Found;
        return true;
    }
    const UMaterialInterface* P = Parent.Get();
    return P && P->GetScalarParameterValue(Name, OutValue);
}

bool UMaterialInstanceDynamic::FindVectorParameter(FName Name, FLinearColor& OutValue) const
{
    if (const FLinearColor* Found = VectorParameterValues.Find(Name))
    {
        OutValue = *Found;
        return true;
    }
    const UMaterialInterface* P = Parent.Get();
    return P && P->GetVectorParameterValue(Name, OutValue);
}

bool UMaterialInstanceDynamic::FindTextureParameter(FName Name, UTexture*& OutValue) const
{
    // A null texture set on the instance counts as found and so hides the parent's.
    if (const TObjectPtr<UTexture>* Found = TextureParameterValues.Find(Name))
    {
        OutValue = Found->Get();
        return true;
    }
    const UMaterialInterface* P = Parent.Get();
    return P && P->GetTextureParameterValue(Name, OutValue);
}

// A null Class accepts any object. The result is null when nothing is found, when the file is
// broken, and when the asset is of another class.
UObject* StaticLoadObject(UClass* Class, UObject* Outer, const std::string& Path)
{
    Class = Class ? Class : UObject::StaticClass();
    std::string Package;
    if (!NormalizeAssetPath(Path, Package))
    {
        // An object named apart from its file is an animation of a skinned file; any other name there
        // stands for the file's mesh.
        std::string Object;
        std::string Stem;
        if (!SplitObjectPath(Path, Package, Object) || !ResolveGamePackage(Package, Stem) ||
            FirstExisting(Stem, {".gltf", ".glb"}).empty())
        {
            return nullptr;
        }
        const std::string Key = CacheKey(Package + "." + Object);
        // Clips enter the cache when their file is loaded, so on a miss the file goes first. It is
        // asked for as UObject because the class wanted here is the clip's, not the mesh's.
        if (!AssetCache().Contains(Key))
        {
            StaticLoadObject(UObject::StaticClass(), Outer, Package);
        }
        if (const FAssetEntry* Clip = AssetCache().Find(Key))
        {
            UObject* Asset = Clip->Asset.Get();
            return Asset && Asset->IsA(Class) ? Asset : nullptr;
        }
        // Package now ends before the dot, so this call passes NormalizeAssetPath and cannot come
        // back to this branch.
        return StaticLoadObject(Class, Outer, Package);
    }
    const std::string Key = CacheKey(Package);
    if (const FAssetEntry* Cached = AssetCache().Find(Key))
    {
        // A broken entry answers null without reading the file again. An asset of another class
        // also gives null and no second load, as a package stands for one asset. An entry that has
        // lost its object without being broken is loaded anew.
        if (Cached->bBroken || Cached->Asset)
        {
            UObject* Asset = Cached->Asset.Get();
            return Asset && Asset->IsA(Class) ? Asset : nullptr;
        }
    }
    FLoadResult Result;
    const std::string BuiltIn = FindBuiltInName(Package);
    if (BuiltIn == BasicShapeMaterialName)
    {
        Result.Asset = MakeBasicShapeMaterial();
    }
    else if (BuiltIn == "WhiteSquareTexture")
    {
        Result.Asset = MakeWhiteSquareTexture();
    }
    else if (!BuiltIn.empty())
    {
        Result.Asset = MakeBasicShape(BuiltIn);
    }
    else
    {
        Result = LoadGameAsset(Class, Package);
    }
    // Left out of the cache, so a file that appears later is found by the next request.
    if (!Result.Asset && !Result.bBroken)
    {
        return nullptr;
    }
    if (Result.Asset)
    {
        // Rooted so that garbage collection spares it even when no user holds it.
        Result.Asset->AddToRoot();
    }
    // Stored even if the class is not the one asked for: this call then gives null, and a later
    // one with a fitting class finds the asset here.
    AssetCache().Add(Key, FAssetEntry{Package, Result.Asset, Result.bBroken});
    for (UAnimSequence* Clip : Result.Animations)
    {
        // Each clip gets an entry of its own as package.clip, the key that the branch for
        // separately named objects looks up.
        Clip->AddToRoot();
        const std::string ClipPath = Package + "." + Clip->GetName();
        AssetCache().Add(CacheKey(ClipPath), FAssetEntry{ClipPath, Clip, false});
    }
    return Result.Asset && Result.Asset->IsA(Class) ? Result.Asset : nullptr;
}

// Looks at names and files without loading, so a file that cannot be decoded still counts. A clip
// path such as "/Game/F.Run" fails in NormalizeAssetPath and gives false.
bool DoesAssetExist(const std::string& Path)
{
    std::string Package;
    if (!NormalizeAssetPath(Path, Package))
    {
        return false;
    }
    if (!FindBuiltInName(Package).empty())
    {
        return true;
    }
    if (Str::StartsWithIgnoreCase(Package, EngineMaterialsFolder))
    {
        return FPaths::FileExists(ShaderFileOf(Package));
    }
    std::string Stem;
    if (!ResolveGamePackage(Package, Stem))
    {
        return false;
    }
    // Must name the extensions that LoadGameAsset tries, or the two would disagree about what
    // exists.
    return !FirstExisting(Stem, {".png", ".jpg", ".wav", ".ogg", ".gltf", ".glb"}).empty() ||
           FPaths::FileExists(ShaderFileOf(Package));
}

// Lists built-ins and clips as well as files, but not broken entries. The cache spans projects, so
// paths loaded under an earlier one are included.
std::vector<std::string> GetLoadedAssetPaths()
{
    std::vector<std::string> Paths;
    for (const auto& [Key, Entry] : AssetCache())
    {
        if (Entry.Asset)
        {
            Paths.push_back(Entry.Path);
        }
    }
    return Paths;
}

// Does not use the asset cache: two calls for one file make two textures, and neither is rooted
// here.
UTexture2D* FImageUtils::ImportFileAsTexture2D(const std::string& Path)
{
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path))
    {
        return nullptr;
    }
    return DecodePicture(Bytes, FName(FPaths::GetBaseFilename(Path)));
}

UTexture2D* FImageUtils::ImportBufferAsTexture2D(const std::vector<uint8>& Buffer)
{
    return DecodePicture(Buffer, NAME_None);
}

// A null texture still gives an image brush, with no resource and no name. Nearest filtering is
// carried over from the texture; other settings become linear.
FSlateBrush MakeTextureBrush(UTexture2D* Texture, FVector2D ImageSize)
{
    FSlateBrush Brush;
    Brush.DrawAs = ESlateBrushDrawType::Image;
    Brush.ImageSize = ImageSize;
    Brush.ResourceObject = Texture;
    Brush.ResourceName = Texture ? Texture->GetFName() : NAME_None;
    Brush.Filter =
        Texture && Texture->Filter == TF_Nearest ? ESlateBrushFilter::Nearest : ESlateBrushFilter::Linear;
    return Brush;
}
