/*
 * Turns a glTF or GLB file into engine objects: a static mesh, or, when the file has a skin, a
 * skeletal mesh with its animation clips. The two functions at the end parse the file into a
 * tinygltf model; the static path and the skeletal path then walk the placed meshes and append
 * each primitive to one shared set of vertex and index arrays. Accessors are bounds-checked as
 * they are read, and points, normals, rotations and scales are converted from glTF's axes and
 * metres on the way. Index runs are then regrouped so that each file material becomes one section
 * with one slot. A malformed primitive refuses the whole mesh with a warning, while a bad
 * animation channel costs only that channel.
 */
#include "Framework/MeshImport.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/SkeletalAssets.h"

// Only geometry is read: pictures are left to our own texture loading, and the JSON library is built
// without exceptions, so the reader must not throw either.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NOEXCEPTION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace
{
// glTF lengths are in metres and engine lengths in centimetres, so a point 1.8 up becomes 180.
// Only positions and translations take this factor; directions, rotations and scales do not.
constexpr double MetresToCentimetres = 100.0;
// Node trees deeper than this are taken to loop.
constexpr int32 MaxNodeDepth = 64;

// Column-major, as glTF stores it: element (Row, Column) is at Column * 4 + Row.
using FGltfMatrix = std::array<double, 16>;

constexpr FGltfMatrix IdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Computes A * B for column vectors, so the result applies B first and A second. PlaceNode relies
// on that order: the parent's matrix goes in A and the node's own in B.
FGltfMatrix Multiply(const FGltfMatrix& A, const FGltfMatrix& B)
{
    FGltfMatrix Out{};
    for (int32 Column = 0; Column < 4; ++Column)
    {
        for (int32 Row = 0; Row < 4; ++Row)
        {
            // Row of A times column of B. With column-major storage the row walk steps by 4 and
            // the column walk by 1.
            double Sum = 0.0;
            for (int32 K = 0; K < 4; ++K)
            {
                Sum += A[K * 4 + Row] * B[Column * 4 + K];
            }
            Out[Column * 4 + Row] = Sum;
        }
    }
    return Out;
}

// The node's transform relative to its parent, still in glTF axes and metres. Conversion to engine
// space happens per vertex in AppendPrimitive, after the whole parent chain has been multiplied.
FGltfMatrix LocalMatrix(const tinygltf::Node& Node)
{
    // A full matrix wins over separate translation, rotation and scale. tinygltf leaves these
    // vectors empty when the file omits them, so size is the test for presence, here and below.
    if (Node.matrix.size() == 16)
    {
        FGltfMatrix M;
        std::copy(Node.matrix.begin(), Node.matrix.end(), M.begin());
        return M;
    }
    // Each missing part falls back to its identity: translation 0, rotation (0, 0, 0, 1), scale 1.
    // A node with none of them yields the identity matrix.
    const double TX = Node.translation.size() == 3 ? Node.translation[0] : 0.0;
    const double TY = Node.translation.size() == 3 ? Node.translation[1] : 0.0;
    const double TZ = Node.translation.size() == 3 ? Node.translation[2] : 0.0;
    const double X = Node.rotation.size() == 4 ? Node.rotation[0] : 0.0;
    const double Y = Node.rotation.size() == 4 ? Node.rotation[1] : 0.0;
    const double Z = Node.rotation.size() == 4 ? Node.rotation[2] : 0.0;
    const double W = Node.rotation.size() == 4 ? Node.rotation[3] : 1.0;
    const double SX = Node.scale.size() == 3 ? Node.scale[0] : 1.0;
    const double SY = Node.scale.size() == 3 ? Node.scale[1] : 1.0;
    const double SZ = Node.scale.size() == 3 ? Node.scale[2] : 1.0;
    // Translation * rotation * scale.
    return {(1 - 2 * (Y * Y + Z * Z)) * SX,
            (2 * (X * Y + Z * W)) * SX,
            (2 * (X * Z - Y * W)) * SX,
            0,
            (2 * (X * Y - Z * W)) * SY,
            (1 - 2 * (X * X + Z * Z)) * SY,
            (2 * (Y * Z + X * W)) * SY,
            0,
            (2 * (X * Z + Y * W)) * SZ,
            (2 * (Y * Z - X * W)) * SZ,
            (1 - 2 * (X * X + Y * Y)) * SZ,
            0,
            TX,
            TY,
            TZ,
            1};
}

double At(const FGltfMatrix& M, int32 Row, int32 Column)
{
    return M[Column * 4 + Row];
}

// Determinant of the upper-left 3x3 part; translation plays no role. AppendPrimitive uses just its
// sign: a node scaled by (-1, 1, 1) gives -1, which marks a mirroring transform.
double Determinant3(const FGltfMatrix& M)
{
    return At(M, 0, 0) * (At(M, 1, 1) * At(M, 2, 2) - At(M, 1, 2) * At(M, 2, 1)) -
           At(M, 0, 1) * (At(M, 1, 0) * At(M, 2, 2) - At(M, 1, 2) * At(M, 2, 0)) +
           At(M, 0, 2) * (At(M, 1, 0) * At(M, 2, 1) - At(M, 1, 1) * At(M, 2, 0));
}

// glTF space to ours; Scale is the unit change for points and 1 for directions.
FVector ToEngine(double X, double Y, double Z, double Scale)
{
    // The glTF point (1, 2, 3) in metres becomes (300, -100, 200). The mapping has determinant -1,
    // so it turns a right-handed frame into a left-handed one; triangle winding and rotation axes
    // have to be corrected to match.
    return FVector(Z, -X, Y) * Scale;
}

// One use of a mesh by a node. A mesh that several nodes name appears once per node, each with its
// own accumulated transform. MeshIndex is in range for each entry PlacedMeshes answers, which is
// why the importers index Model.meshes without a test.
struct FPlacedMesh
{
    int32 MeshIndex = -1;
    FGltfMatrix Transform = IdentityMatrix;
};

// Walks the node tree depth first, passing the accumulated transform down, and adds an entry for
// each node that carries a valid mesh. A node comes before its children in Out.
void PlaceNode(const tinygltf::Model& Model, int32 NodeIndex, const FGltfMatrix& Parent, int32 Depth,
               std::vector<FPlacedMesh>& Out)
{
    // Roots start at depth 0, so depth 64 is still visited and 65 is not. Without the limit, a
    // node listed among its own descendants would recurse until the stack ran out.
    if (NodeIndex < 0 || NodeIndex >= Num(Model.nodes) || Depth > MaxNodeDepth)
    {
        return;
    }
    const tinygltf::Node& Node = Model.nodes[NodeIndex];
    const FGltfMatrix World = Multiply(Parent, LocalMatrix(Node));
    if (Node.mesh >= 0 && Node.mesh < Num(Model.meshes))
    {
        Out.push_back({Node.mesh, World});
    }
    for (const int Child : Node.children)
    {
        PlaceNode(Model, Child, World, Depth + 1, Out);
    }
}

// Collects the meshes of the default scene, or of scene 0 when the file names no valid default.
// Other scenes are not imported.
std::vector<FPlacedMesh> PlacedMeshes(const tinygltf::Model& Model)
{
    std::vector<FPlacedMesh> Placed;
    if (!Model.scenes.empty())
    {
        const int32 Scene =
            Model.defaultScene >= 0 && Model.defaultScene < Num(Model.scenes) ? Model.defaultScene : 0;
        for (const int Root : Model.scenes[Scene].nodes)
        {
            PlaceNode(Model, Root, IdentityMatrix, 0, Placed);
        }
    }
    // A file may hold meshes that no node of the scene uses, or have no scene at all. Its first
    // mesh is then taken untransformed, so the result is empty only when the file has no meshes.
    if (Placed.empty() && !Model.meshes.empty())
    {
        Placed.push_back({0, IdentityMatrix});
    }
    return Placed;
}

// The bytes of each element of an accessor, or null when it does not fit its buffer.
const unsigned char* AccessorData(const tinygltf::Model& Model, const tinygltf::Accessor& Accessor,
                                  size_t ElementSize, size_t& OutStride)
{
    // bufferView is -1 when the accessor names none, so the lower bound matters as much as the
    // upper one.
    if (Accessor.bufferView < 0 || Accessor.bufferView >= Num(Model.bufferViews))
    {
        return nullptr;
    }
    const tinygltf::BufferView& View = Model.bufferViews[Accessor.bufferView];
    if (View.buffer < 0 || View.buffer >= Num(Model.buffers))
    {
        return nullptr;
    }
    const std::vector<unsigned char>& Bytes = Model.buffers[View.buffer].data;
    // A stride of 0 means the elements are tightly packed. A larger one belongs to interleaved
    // data, where the bytes between elements hold other attributes.
    OutStride = View.byteStride > 0 ? View.byteStride : ElementSize;
    const size_t Start = View.byteOffset + Accessor.byteOffset;
    // The last element needs no padding after it: 3 elements of 12 bytes at stride 16 need 2 * 16
    // + 12 = 44 bytes, not 48. The count of 0 is handled apart because count - 1 would wrap round
    // in an unsigned type.
    const size_t Needed = Accessor.count == 0 ? 0 : (Accessor.count - 1) * OutStride + ElementSize;
    // The accessor must lie inside its view and the view inside its buffer; both tests are needed
    // because the two sets of offsets come from the file independently. A stride below the element
    // size would make elements overlap and is refused too.
    if (OutStride < ElementSize || Accessor.byteOffset + Needed > View.byteLength ||
        View.byteOffset + View.byteLength > Bytes.size())
    {
        return nullptr;
    }
    // The pointer goes into the model's own buffer, so it is valid only while Model lives and that
    // buffer is unchanged. The readers below copy out of it at once.
    return Bytes.data() + Start;
}

// Copies a float accessor into a flat array with the stride removed; vertex 2 of a VEC3 accessor
// lands in Out[6] to Out[8]. Components must be the number of floats that Type stands for, since
// the element size is computed from it. Out is left as it was when the answer is false.
bool ReadFloats(const tinygltf::Model& Model, int32 AccessorIndex, int32 Type, int32 Components,
                std::vector<float>& Out)
{
    if (AccessorIndex < 0 || AccessorIndex >= Num(Model.accessors))
    {
        return false;
    }
    const tinygltf::Accessor& Accessor = Model.accessors[AccessorIndex];
    if (Accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || Accessor.type != Type)
    {
        return false;
    }
    size_t Stride = 0;
    const unsigned char* Data = AccessorData(Model, Accessor, sizeof(float) * Components, Stride);
    if (!Data)
    {
        return false;
    }
    Out.resize(Accessor.count * Components);
    for (size_t I = 0; I < Accessor.count; ++I)
    {
        // Copied with memcpy because the offsets come from the file and need not suit a float's
        // alignment.
        std::memcpy(&Out[I * Components], Data + I * Stride, sizeof(float) * Components);
    }
    return true;
}

// Reads an index accessor of 1, 2 or 4 byte unsigned values and widens them all to 32 bits. The
// values are not compared with a vertex count here; AppendPrimitive does that before it uses them.
// Out is left as it was when the answer is false.
bool ReadIndices(const tinygltf::Model& Model, int32 AccessorIndex, std::vector<uint32>& Out)
{
    if (AccessorIndex < 0 || AccessorIndex >= Num(Model.accessors))
    {
        return false;
    }
    const tinygltf::Accessor& Accessor = Model.accessors[AccessorIndex];
    size_t Size = 0;
    switch (Accessor.componentType)
    {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        Size = 1;
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        Size = 2;
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        Size = 4;
        break;
    // Signed and floating-point component types cannot be indices, so the accessor is refused.
    default:
        return false;
    }
    size_t Stride = 0;
    const unsigned char* Data =
        Accessor.type == TINYGLTF_TYPE_SCALAR ? AccessorData(Model, Accessor, Size, Stride) : nullptr;
    if (!Data)
    {
        return false;
    }
    Out.resize(Accessor.count);
    for (size_t I = 0; I < Accessor.count; ++I)
    {
        const unsigned char* Element = Data + I * Stride;
        if (Size == 1)
        {
            Out[I] = Element[0];
        }
        else if (Size == 2)
        {
            uint16 Value;
            std::memcpy(&Value, Element, 2);
            Out[I] = Value;
        }
        else
        {
            std::memcpy(&Out[I], Element, 4);
        }
    }
    return true;
}

// The growing result of an import, shared by all its primitives. Positions, Normals and UVs are
// parallel, one entry each per vertex, and Indices are absolute positions in them, not relative to
// a primitive.
struct FImportedGeometry
{
    std::vector<FVector> Positions;
    std::vector<FVector> Normals;
    std::vector<FVector2D> UVs;
    std::vector<uint32> Indices;
    // Where the vertices of a placed mesh's attribute accessors (position, normal, texture
    // coordinate) start: primitives that index one shared vertex list (a file that cuts one mesh into
    // sections by material) take those vertices once, not once a primitive.
    std::map<std::tuple<size_t, int, int, int>, uint32> SharedVertices;
};

// Appends one primitive; false when its data is malformed, with OutWhy saying how. Primitives of
// other kinds than triangles are passed over.
bool AppendPrimitive(const tinygltf::Model& Model, const tinygltf::Primitive& Primitive, const FGltfMatrix& M,
                     FImportedGeometry& Out, std::string& OutWhy, size_t Placement = SIZE_MAX)
{
    // Set up front as the reason for each plain failure below; only the test for finite positions
    // replaces it. On success the text means nothing, so callers look at it only after a false
    // answer.
    OutWhy = "malformed data";
    // A mode of -1 is one the file left unset, which glTF defines as triangles. Lines and points
    // answer true without adding anything, so callers compare the index count before and after.
    if (Primitive.mode != -1 && Primitive.mode != TINYGLTF_MODE_TRIANGLES)
    {
        return true;
    }
    const auto Position = Primitive.attributes.find("POSITION");
    // Accessor number of an attribute, or -1 when the primitive lacks it. A missing texture
    // coordinate may stay -1 in the key, as primitives without one can still share their vertices.
    const auto Attribute = [&Primitive](const char* Name)
    {
        const auto Found = Primitive.attributes.find(Name);
        return Found == Primitive.attributes.end() ? -1 : Found->second;
    };
    // Only vertices with their own normals are shared: averaged face normals belong to one primitive.
    const std::tuple<size_t, int, int, int> Key(Placement, Attribute("POSITION"), Attribute("NORMAL"),
                                                Attribute("TEXCOORD_0"));
    // The placement is part of the key because the same accessors under another node end up at
    // other positions. ImportSkeletalMesh passes no placement: its bone indices and weights run
    // parallel to the vertices, and it expects each primitive to add its own.
    const bool bShareable = Placement != SIZE_MAX && std::get<1>(Key) >= 0 && std::get<2>(Key) >= 0 &&
                            Primitive.indices >= 0 && std::get<1>(Key) < Num(Model.accessors);
    // A hit means an earlier primitive of this placement has already appended these very vertices,
    // so only indices are added. Two sections cut from one list of 400 vertices store 400
    // positions, not 800.
    if (const auto Shared = bShareable ? Out.SharedVertices.find(Key) : Out.SharedVertices.end();
        Shared != Out.SharedVertices.end())
    {
        // The first primitive appended the position accessor in full, so its count is the number
        // of vertices that start at the stored base.
        const size_t Count = Model.accessors[std::get<1>(Key)].count;
        std::vector<uint32> Indices;
        if (!ReadIndices(Model, Primitive.indices, Indices) || Indices.size() % 3 != 0)
        {
            return false;
        }
        // The same winding rule as for newly added vertices further down; the two must stay in
        // step, or sections of one mesh would face opposite ways.
        const bool bReverse = Determinant3(M) >= 0;
        for (size_t I = 0; I < Indices.size(); I += 3)
        {
            // An index past the shared list would still land on some vertex once the base is
            // added, perhaps one of another primitive, so it has to be caught before the addition.
            if (Indices[I] >= Count || Indices[I + 1] >= Count || Indices[I + 2] >= Count)
            {
                return false;
            }
            Out.Indices.push_back(Shared->second + Indices[I]);
            Out.Indices.push_back(Shared->second + Indices[bReverse ? I + 2 : I + 1]);
            Out.Indices.push_back(Shared->second + Indices[bReverse ? I + 1 : I + 2]);
        }
        return true;
    }
    std::vector<float> Points;
    if (Position == Primitive.attributes.end() ||
        !ReadFloats(Model, Position->second, TINYGLTF_TYPE_VEC3, 3, Points))
    {
        return false;
    }
    // NaN or infinity is rejected before anything is appended.
    if (!std::all_of(Points.begin(), Points.end(), [](float V) { return std::isfinite(V); }))
    {
        OutWhy = "positions that are not finite numbers";
        return false;
    }
    const size_t Count = Points.size() / 3;
    std::vector<float> Normals;
    const auto Normal = Primitive.attributes.find("NORMAL");
    // Normals are optional, but when present there must be one per position, since the vertex loop
    // reads them with the same index.
    if (Normal != Primitive.attributes.end() &&
        (!ReadFloats(Model, Normal->second, TINYGLTF_TYPE_VEC3, 3, Normals) ||
         Normals.size() != Points.size()))
    {
        return false;
    }
    std::vector<float> UVs;
    const auto TexCoord = Primitive.attributes.find("TEXCOORD_0");
    if (TexCoord != Primitive.attributes.end() &&
        (!ReadFloats(Model, TexCoord->second, TINYGLTF_TYPE_VEC2, 2, UVs) || UVs.size() != Count * 2))
    {
        return false;
    }
    std::vector<uint32> Indices;
    // Without an index accessor the vertices are taken in order, three to a triangle, so indices
    // 0, 1, 2 and so on are made up for them.
    if (Primitive.indices >= 0)
    {
        if (!ReadIndices(Model, Primitive.indices, Indices))
        {
            return false;
        }
    }
    else
    {
        for (uint32 I = 0; I < Count; ++I)
        {
            Indices.push_back(I);
        }
    }
    // The triangle loop reads I + 1 and I + 2 without a test, so the count has to be a multiple of
    // 3.
    if (Indices.size() % 3 != 0)
    {
        return false;
    }
    const double Determinant = Determinant3(M);
    // Normals go through the inverse transpose, which is the cofactor matrix over the determinant;
    // only its sign matters before normalising.
    const double NormalSign = Determinant < 0 ? -1.0 : 1.0;
    // The cyclic (Row + 1) % 3 and (Row + 2) % 3 build the cofactor's alternating sign in: for row
    // 0, column 1 the result is M12 * M20 - M10 * M22, already negated. Using cofactors avoids
    // dividing by the determinant, so a node flattened to zero scale on one axis causes no
    // division by zero.
    auto Cofactor = [&](int32 Row, int32 Column)
    {
        const int32 R0 = (Row + 1) % 3, R1 = (Row + 2) % 3, C0 = (Column + 1) % 3, C1 = (Column + 2) % 3;
        return (At(M, R0, C0) * At(M, R1, C1) - At(M, R0, C1) * At(M, R1, C0)) * NormalSign;
    };
    // Where this primitive's vertices start. The file's indices count from 0 within the primitive,
    // so Base is added to each: with 24 vertices already present, index 3 becomes 27.
    const uint32 Base = static_cast<uint32>(Out.Positions.size());
    // Registered only after each attribute has been read and checked. If an index turns out bad
    // below, the answer is false and the callers drop the whole geometry, this entry included.
    if (bShareable)
    {
        Out.SharedVertices[Key] = Base;
    }
    // Each pass adds exactly one position, one normal and one texture coordinate, which keeps the
    // three arrays parallel.
    for (size_t I = 0; I < Count; ++I)
    {
        const double PX = Points[I * 3], PY = Points[I * 3 + 1], PZ = Points[I * 3 + 2];
        // The fourth column is the translation; it is added for points and left out for the
        // normals below.
        const double X = At(M, 0, 0) * PX + At(M, 0, 1) * PY + At(M, 0, 2) * PZ + At(M, 0, 3);
        const double Y = At(M, 1, 0) * PX + At(M, 1, 1) * PY + At(M, 1, 2) * PZ + At(M, 1, 3);
        const double Z = At(M, 2, 0) * PX + At(M, 2, 1) * PY + At(M, 2, 2) * PZ + At(M, 2, 3);
        Out.Positions.push_back(ToEngine(X, Y, Z, MetresToCentimetres));
        if (Normals.empty())
        {
            // A zero placeholder that the triangle loop adds face normals to.
            Out.Normals.push_back(FVector::ZeroVector);
        }
        else
        {
            double N[3];
            for (int32 Row = 0; Row < 3; ++Row)
            {
                N[Row] = Cofactor(Row, 0) * Normals[I * 3] + Cofactor(Row, 1) * Normals[I * 3 + 1] +
                         Cofactor(Row, 2) * Normals[I * 3 + 2];
            }
            // Scale 1, as a direction has no unit. Normalising comes last because the cofactors
            // carry the node's scale.
            Out.Normals.push_back(ToEngine(N[0], N[1], N[2], 1.0).GetSafeNormal());
        }
        Out.UVs.push_back(UVs.empty() ? FVector2D() : FVector2D(UVs[I * 2], UVs[I * 2 + 1]));
    }
    // Our axis mapping mirrors once; a mirroring node transform undoes it.
    const bool bReverse = Determinant >= 0;
    // Adds Base and, unless the node mirrors, swaps the last two corners: (0, 1, 2) becomes (0, 2,
    // 1). The first corner stays where it is.
    for (size_t I = 0; I < Indices.size(); I += 3)
    {
        if (Indices[I] >= Count || Indices[I + 1] >= Count || Indices[I + 2] >= Count)
        {
            return false;
        }
        Out.Indices.push_back(Base + Indices[I]);
        Out.Indices.push_back(Base + Indices[bReverse ? I + 2 : I + 1]);
        Out.Indices.push_back(Base + Indices[bReverse ? I + 1 : I + 2]);
        if (Normals.empty())
        {
            // Read back through Out.Indices, so the corners are in their final order and already
            // in engine space. The references hold because Positions does not grow in this loop.
            const FVector& A = Out.Positions[Out.Indices[Out.Indices.size() - 3]];
            const FVector& B = Out.Positions[Out.Indices[Out.Indices.size() - 2]];
            const FVector& C = Out.Positions[Out.Indices[Out.Indices.size() - 1]];
            // With the corners swapped this points the way the glTF face does. The triangle
            // (0,0,0), (1,0,0), (0,1,0) faces glTF +Z; here B - A is (0, 0, 100) and C - A is (0,
            // -100, 0), giving (10000, 0, 0), the engine's +X. The length is twice the area, so
            // large faces weigh more in the average at a shared vertex.
            const FVector Face = FVector::CrossProduct(B - A, C - A);
            for (size_t K = Out.Indices.size() - 3; K < Out.Indices.size(); ++K)
            {
                Out.Normals[Out.Indices[K]] += Face;
            }
        }
    }
    if (Normals.empty())
    {
        // Starts at Base so that only this primitive's sums are normalised; the normals before it
        // belong to earlier primitives and are finished.
        for (size_t I = Base; I < Out.Normals.size(); ++I)
        {
            Out.Normals[I] = Out.Normals[I].GetSafeNormal();
        }
    }
    return true;
}

// Pictures are not decoded here, so any image the file names is accepted as it is.
bool KeepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                        const unsigned char*, int, void*)
{
    return true;
}
// The material every imported mesh instances: the file's base colour and picture, a multiplier on
// them, roughness and metalness. Without its shader the plain basic-shape material stands in.
constexpr const char* ImportedMaterialPath = "/Game/Materials/ImportedMaterial";

// The picture of a texture of the file, next to it on disk; nearest-filtered when its sampler asks.
UTexture2D* ImportedTexture(const tinygltf::Model& Model, int TextureIndex, const std::string& File)
{
    // Each way out with null leaves the slot without a picture and does not fail the import. An
    // index of -1 simply means that the file material has no base colour texture, so nothing is
    // logged.
    if (TextureIndex < 0 || TextureIndex >= static_cast<int>(Model.textures.size()))
    {
        return nullptr;
    }
    const tinygltf::Texture& Texture = Model.textures[TextureIndex];
    if (Texture.source < 0 || Texture.source >= static_cast<int>(Model.images.size()))
    {
        return nullptr;
    }
    const std::string& Uri = Model.images[Texture.source].uri;
    std::string Picture;
    // An image stored inside the file, as GLB files often do through a buffer view, has no uri to
    // load from.
    if (Uri.empty())
    {
        UE_LOG(LogEngine, Warning, "Mesh %s: image %d names no file beside it; drawn without its picture",
               File.c_str(), Texture.source);
        return nullptr;
    }
    // The uri is relative to the mesh file's folder, so that folder is passed as the root to
    // resolve it in.
    if (!FPaths::ResolveInside(FPaths::GetPath(File), Uri, Picture, "Mesh picture"))
    {
        return nullptr;
    }
    UTexture2D* Loaded = FImageUtils::ImportFileAsTexture2D(Picture);
    if (!Loaded)
    {
        UE_LOG(LogEngine, Warning, "Mesh %s: its picture %s is missing or unreadable; drawn without it",
               File.c_str(), Picture.c_str());
        return nullptr;
    }
    // A texture without a sampler, or with any other magnification filter, keeps the filter the
    // loaded picture came with.
    const bool bNearest = Texture.sampler >= 0 && Texture.sampler < static_cast<int>(Model.samplers.size()) &&
                          Model.samplers[Texture.sampler].magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST;
    if (Loaded && bNearest)
    {
        Loaded->Filter = TF_Nearest;
        Loaded->UpdateResource();
    }
    return Loaded;
}

// A slot's material: an instance of the imported material with the file material's base colour,
// picture, roughness, metalness, glow and sides; the plain basic-shape material when the file gives none.
UMaterialInterface* ImportedMaterial(const tinygltf::Model& Model, int MaterialIndex, UObject& Mesh,
                                     const std::string& File)
{
    UMaterial* Basic = UMaterial::GetDefaultMaterial();
    // Primitives without a material carry -1 and share the default material itself, with no
    // instance made for them.
    if (MaterialIndex < 0 || MaterialIndex >= static_cast<int>(Model.materials.size()))
    {
        return Basic;
    }
    const tinygltf::PbrMetallicRoughness& Pbr = Model.materials[MaterialIndex].pbrMetallicRoughness;
    const std::vector<double>& Factor = Pbr.baseColorFactor;
    UMaterial* Imported = LoadObject<UMaterial>(nullptr, ImportedMaterialPath);
    // The mesh is passed as the instance's outer. When the imported material cannot be loaded, the
    // instance is made from the basic one, and only the colour and the sidedness are set on it.
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Imported ? Imported : Basic, &Mesh);
    // The override is switched on whatever the file says, so a single-sided file material also
    // replaces the parent's setting instead of inheriting it.
    Instance->BasePropertyOverrides.bOverride_TwoSided = true;
    Instance->BasePropertyOverrides.TwoSided = Model.materials[MaterialIndex].doubleSided;
    if (Factor.size() == 4)
    {
        Instance->SetVectorParameterValue(
            "Color", FLinearColor(static_cast<float>(Factor[0]), static_cast<float>(Factor[1]),
                                  static_cast<float>(Factor[2]), static_cast<float>(Factor[3])));
    }
    if (!Imported)
    {
        return Instance;
    }
    Instance->SetScalarParameterValue("RoughnessFactor", static_cast<float>(Pbr.roughnessFactor));
    // A glowing section (a flame, a moonlit pane) lights itself: its emissive colour times the
    // strength its extension gives, when it gives one.
    const tinygltf::Material& Source = Model.materials[MaterialIndex];
    // An emissive factor of (1, 0.5, 0) with strength 4 gives (4, 2, 0); values above 1 are kept.
    // Without the extension the strength stays 1 and the factor is used as written.
    if (Source.emissiveFactor.size() == 3)
    {
        double Strength = 1.0;
        const auto Extension = Source.extensions.find("KHR_materials_emissive_strength");
        if (Extension != Source.extensions.end() && Extension->second.Has("emissiveStrength"))
        {
            Strength = Extension->second.Get("emissiveStrength").GetNumberAsDouble();
        }
        Instance->SetVectorParameterValue(
            "EmissiveFactor", FLinearColor(static_cast<float>(Source.emissiveFactor[0] * Strength),
                                           static_cast<float>(Source.emissiveFactor[1] * Strength),
                                           static_cast<float>(Source.emissiveFactor[2] * Strength), 1.f));
    }
    Instance->SetScalarParameterValue("MetallicFactor", static_cast<float>(Pbr.metallicFactor));
    // With no usable picture the parameter is left alone, and the parent material's own texture
    // stays in force.
    if (UTexture2D* Picture = ImportedTexture(Model, Pbr.baseColorTexture.index, File))
    {
        Instance->SetTextureParameterValue("BaseColorTexture", Picture);
    }
    return Instance;
}

// The slot named after a file material: its name, or "Material_<n>" when it has none; "None" for
// primitives without a material.
FName SlotNameOf(const tinygltf::Model& Model, int MaterialIndex)
{
    if (MaterialIndex < 0 || MaterialIndex >= static_cast<int>(Model.materials.size()))
    {
        return FName();
    }
    const std::string& Name = Model.materials[MaterialIndex].name;
    // An unnamed material at index 2 gets the slot name Material_2. The number is the material's
    // place in the file, not its slot.
    return FName(Name.empty() ? Str::Printf("Material_%d", MaterialIndex) : Name);
}

// Parses the file into Model and logs the parser's error when that fails. After a false answer
// Model may be partly filled, and both callers leave it unused.
bool ReadModel(const std::string& File, tinygltf::Model& Model)
{
    tinygltf::TinyGLTF Loader;
    // Must come before loading: with the built-in picture decoder compiled out, tinygltf has no
    // image loader of its own and would report an error for a file with images.
    Loader.SetImageLoader(KeepImageUndecoded, nullptr);
    std::string Error;
    std::string Warning;
    // The extension alone picks the parser, in any letter case, so Crate.GLB is read as binary and
    // everything else as JSON text.
    const bool bBinary = Str::ToLower(FPaths::GetExtension(File, true)) == ".glb";
    const bool bRead = bBinary ? Loader.LoadBinaryFromFile(&Model, &Error, &Warning, File)
                               : Loader.LoadASCIIFromFile(&Model, &Error, &Warning, File);
    if (!bRead)
    {
        UE_LOG(LogEngine, Warning, "Mesh %s could not be read (%s)", File.c_str(), Str::Trim(Error).c_str());
    }
    return bRead;
}

// Each primitive's file material and its run of indices (first, count).
using FPrimitiveRuns = std::vector<std::pair<int, std::pair<size_t, size_t>>>;

// Runs of one material become one section: slots in the order their materials first appear, the
// indices regrouped slot by slot. Answers each slot's file material.
std::vector<int> GroupBySlot(const FPrimitiveRuns& Runs, std::vector<uint32>& Indices,
                             std::vector<FStaticMeshSection>& Sections)
{
    // Runs of materials 5, 2, 5 covering indices 0-5, 6-8 and 9-11 give the slots {5, 2}. The
    // indices are regrouped as 0-5, 9-11, 6-8, with one section of 9 indices from 0 and another of
    // 3 from 9.
    std::vector<int> SlotMaterials;
    std::vector<uint32> Grouped;
    for (const auto& Run : Runs)
    {
        // This material's runs were all gathered when it first appeared.
        if (std::find(SlotMaterials.begin(), SlotMaterials.end(), Run.first) != SlotMaterials.end())
        {
            continue;
        }
        FStaticMeshSection Section;
        Section.FirstIndex = static_cast<int32>(Grouped.size());
        // The slot's number, not the file's material index. It matches the position in the
        // answered list, from which the callers fill their material arrays.
        Section.MaterialIndex = static_cast<int32>(SlotMaterials.size());
        SlotMaterials.push_back(Run.first);
        for (const auto& Same : Runs)
        {
            if (Same.first == Run.first)
            {
                Grouped.insert(
                    Grouped.end(), Indices.begin() + static_cast<std::ptrdiff_t>(Same.second.first),
                    Indices.begin() + static_cast<std::ptrdiff_t>(Same.second.first + Same.second.second));
            }
        }
        Section.NumIndices = static_cast<int32>(Grouped.size()) - Section.FirstIndex;
        Sections.push_back(Section);
    }
    // The runs' offsets refer to the old order, so they must not be used with Indices after this
    // point. With no runs at all Indices ends up empty, which is what the callers test for.
    Indices = std::move(Grouped);
    return SlotMaterials;
}

// Merges each placed mesh of the file into one static mesh. Answers null, after a warning, when a
// primitive is malformed or no triangle is left.
UStaticMesh* ImportStaticMesh(const tinygltf::Model& Model, const std::string& File, FName Name)
{
    FImportedGeometry Geometry;
    FPrimitiveRuns Runs;
    std::vector<FStaticMeshSection> Sections;
    bool bComplex = false;
    const std::vector<FPlacedMesh> Placements = PlacedMeshes(Model);
    for (size_t Placement = 0; Placement < Placements.size(); ++Placement)
    {
        const FPlacedMesh& Placed = Placements[Placement];
        const tinygltf::Mesh& Mesh = Model.meshes[Placed.MeshIndex];
        const tinygltf::Value& Collision = Mesh.extras.Get("collision");
        // One mesh with the extra "collision" set to "complex" is enough to turn complex collision
        // on for the whole merged result. The type is tested first because an extra can hold any
        // JSON value.
        bComplex = bComplex || (Collision.IsString() && Collision.Get<std::string>() == "complex");
        for (size_t P = 0; P < Mesh.primitives.size(); ++P)
        {
            const size_t First = Geometry.Indices.size();
            std::string Why;
            if (!AppendPrimitive(Model, Mesh.primitives[P], Placed.Transform, Geometry, Why, Placement))
            {
                UE_LOG(LogEngine, Warning, "Mesh %s: primitive %d of mesh %d has %s; the file is refused",
                       File.c_str(), static_cast<int32>(P), Placed.MeshIndex, Why.c_str());
                return nullptr;
            }
            // A primitive that added no triangles, such as one made of lines, gets no run, so its
            // material does not claim an empty slot.
            if (Geometry.Indices.size() > First)
            {
                Runs.push_back({Mesh.primitives[P].material, {First, Geometry.Indices.size() - First}});
            }
        }
    }
    const std::vector<int> SlotMaterials = GroupBySlot(Runs, Geometry.Indices, Sections);
    if (Geometry.Indices.empty())
    {
        UE_LOG(LogEngine, Warning, "Mesh %s holds no triangles", File.c_str());
        return nullptr;
    }
    // The object is created only once the geometry is known to be usable, so the failures above
    // have nothing to free.
    UStaticMesh* Mesh = NewObject<UStaticMesh>(nullptr, nullptr, Name);
    Mesh->SetGeometry(std::move(Geometry.Positions), std::move(Geometry.Normals), std::move(Geometry.UVs),
                      std::move(Geometry.Indices));
    Mesh->SetSections(std::move(Sections));
    Mesh->bUseComplexAsSimpleCollision = bComplex;
    // Materials and slot names are pushed in slot order, so both can be indexed with a section's
    // MaterialIndex.
    for (int MaterialIndex : SlotMaterials)
    {
        Mesh->StaticMaterials.push_back(ImportedMaterial(Model, MaterialIndex, *Mesh, File));
        Mesh->MaterialSlotNames.push_back(SlotNameOf(Model, MaterialIndex));
    }
    return Mesh;
}

// glTF's frame to ours, as for points: a rotation about axis a turns about M a, which mirrors, so
// by the same angle about -M a; scales swap their axes.
FQuat ToEngineRotation(double X, double Y, double Z, double W)
{
    // A quarter turn about glTF's up axis, (0, 0.707, 0, 0.707), becomes (0, 0, -0.707, 0.707): a
    // turn about the engine's up axis with the sign flipped, as the mirrored frame requires.
    return FQuat(-Z, X, -Y, W).GetNormalized();
}

// A joint's pose relative to its parent, converted part by part so that translation, rotation and
// scale stay separate for the reference pose. Animation keys go through the same conversions, so
// the two agree.
FTransform NodeTransform(const tinygltf::Node& Node)
{
    const auto Get = [](const std::vector<double>& V, size_t I, double Fallback)
    { return V.size() > I ? V[I] : Fallback; };
    const FVector T = ToEngine(Get(Node.translation, 0, 0), Get(Node.translation, 1, 0),
                               Get(Node.translation, 2, 0), MetresToCentimetres);
    const FQuat R = ToEngineRotation(Get(Node.rotation, 0, 0), Get(Node.rotation, 1, 0),
                                     Get(Node.rotation, 2, 0), Get(Node.rotation, 3, 1));
    // Scale follows the axis mapping without its sign: glTF (1, 2, 3) becomes (3, 1, 2).
    const FVector S(Get(Node.scale, 2, 1), Get(Node.scale, 0, 1), Get(Node.scale, 1, 1));
    return FTransform(R, T, S);
}

// Reads the four joint numbers of each vertex, stored as bytes or 16-bit values, and widens them
// to 16 bits. The numbers count within the skin's joint list; they are neither node indices nor
// bone indices yet.
bool ReadJoints(const tinygltf::Model& Model, int32 AccessorIndex, std::vector<std::array<uint16, 4>>& Out)
{
    if (AccessorIndex < 0 || AccessorIndex >= Num(Model.accessors))
    {
        return false;
    }
    const tinygltf::Accessor& Accessor = Model.accessors[AccessorIndex];
    const bool bByte = Accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    if (Accessor.type != TINYGLTF_TYPE_VEC4 ||
        (!bByte && Accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
    {
        return false;
    }
    const size_t Size = bByte ? 1 : 2;
    size_t Stride = 0;
    const unsigned char* Data = AccessorData(Model, Accessor, Size * 4, Stride);
    if (!Data)
    {
        return false;
    }
    Out.resize(Accessor.count);
    for (size_t I = 0; I < Accessor.count; ++I)
    {
        for (size_t K = 0; K < 4; ++K)
        {
            // Starts at zero because a byte accessor fills only the first byte of Value.
            uint16 Value = 0;
            std::memcpy(&Value, Data + I * Stride + K * Size, Size);
            Out[I][K] = Value;
        }
    }
    return true;
}

// Bones in parent-first order: each joint's place in that order, by node index.
std::vector<int32> BoneOrder(const tinygltf::Model& Model, const tinygltf::Skin& Skin,
                             std::vector<int32>& OutParent)
{
    // glTF lists children, not parents, so the links are turned round first. Nodes that are
    // nobody's child keep -1.
    std::vector<int32> ParentNode(Model.nodes.size(), -1);
    for (size_t I = 0; I < Model.nodes.size(); ++I)
    {
        for (const int Child : Model.nodes[I].children)
        {
            if (Child >= 0 && Child < Num(Model.nodes))
            {
                ParentNode[static_cast<size_t>(Child)] = static_cast<int32>(I);
            }
        }
    }
    std::vector<int32> Order;
    // Doubles as the record of what has been placed: -1 means not yet, anything else is the bone
    // index.
    std::vector<int32> BoneOfNode(Model.nodes.size(), -1);
    // Joints whose parent is already placed, in the skin's order, until none is left.
    for (bool bAdded = true; bAdded && Order.size() < Skin.joints.size();)
    {
        // Joints may be listed child first, so several passes can be needed. With joints {2, 1, 0}
        // in a chain whose root is 0, the passes place 0, then 1, then 2, and OutParent becomes
        // {-1, 0, 1}. A pass that places nothing ends the loop, so joints that form a cycle cannot
        // hang it.
        bAdded = false;
        for (const int Joint : Skin.joints)
        {
            // Joints out of range or already placed are passed over. A joint listed twice is
            // placed once, which leaves Order shorter than the skin's list.
            if (Joint < 0 || Joint >= Num(Model.nodes) || BoneOfNode[static_cast<size_t>(Joint)] >= 0)
            {
                continue;
            }
            int32 Parent = ParentNode[static_cast<size_t>(Joint)];
            // Only a direct parent that is itself in the skin counts. A joint under an ordinary
            // node becomes a root with parent -1.
            const bool bParentJoint =
                Parent >= 0 && std::find(Skin.joints.begin(), Skin.joints.end(), Parent) != Skin.joints.end();
            if (bParentJoint && BoneOfNode[static_cast<size_t>(Parent)] < 0)
            {
                continue;
            }
            BoneOfNode[static_cast<size_t>(Joint)] = Num(Order);
            OutParent.push_back(bParentJoint ? BoneOfNode[static_cast<size_t>(Parent)] : -1);
            Order.push_back(Joint);
            bAdded = true;
        }
    }
    return Order;
}

// Builds a skeletal mesh from the file's first skin and its placed meshes. The model must have at
// least one skin, which ImportGltfAsset checks. The mesh object exists from early on, so each
// failure after that frees it before answering null.
USkeletalMesh* ImportSkeletalMesh(const tinygltf::Model& Model, const std::string& File, FName Name)
{
    const tinygltf::Skin& Skin = Model.skins[0];
    std::vector<int32> Parents;
    const std::vector<int32> Order = BoneOrder(Model, Skin, Parents);
    // Order falls short when a joint is out of range, listed twice or part of a cycle. The limit
    // of 255 keeps each bone index within the uint8 it is stored in.
    if (Order.empty() || Order.size() != Skin.joints.size() || Order.size() > 255)
    {
        UE_LOG(LogEngine, Warning, "Skinned mesh %s: its skin's joints do not make one tree", File.c_str());
        return nullptr;
    }
    // The bind pose comes from the joints' nodes; a file that points at matrices it does not hold is
    // broken all the same, and is named.
    if (Skin.inverseBindMatrices >= Num(Model.accessors))
    {
        UE_LOG(
            LogEngine, Warning,
            "Skinned mesh %s: its skin's inverseBindMatrices (accessor %d) does not exist; the bind pose is "
            "taken from the joints' nodes",
            File.c_str(), Skin.inverseBindMatrices);
    }
    USkeletalMesh* Mesh = NewObject<USkeletalMesh>(nullptr, nullptr, Name);
    // Bones and RefPose are filled together, one entry per bone. Parents[B] is smaller than B, or
    // -1, thanks to the parent-first order.
    for (size_t B = 0; B < Order.size(); ++B)
    {
        const tinygltf::Node& Node = Model.nodes[static_cast<size_t>(Order[B])];
        Mesh->RefSkeleton.Bones.push_back({FName(Node.name), Parents[B]});
        Mesh->RefSkeleton.RefPose.push_back(NodeTransform(Node));
    }
    // Joint number in the skin to bone index.
    std::vector<uint8> BoneOfJoint(Skin.joints.size(), 0);
    // Vertices name joints by their place in the skin, while the mesh stores bones in parent-first
    // order. The search succeeds for each joint, as Order was checked to hold as many distinct
    // joints as the skin lists.
    for (size_t J = 0; J < Skin.joints.size(); ++J)
    {
        BoneOfJoint[J] =
            static_cast<uint8>(std::find(Order.begin(), Order.end(), Skin.joints[J]) - Order.begin());
    }
    FImportedGeometry Geometry;
    FPrimitiveRuns Runs;
    for (const FPlacedMesh& Placed : PlacedMeshes(Model))
    {
        for (const tinygltf::Primitive& Primitive : Model.meshes[Placed.MeshIndex].primitives)
        {
            // Taken before appending, so the difference afterwards is the number of vertices this
            // primitive added.
            const size_t First = Geometry.Positions.size();
            const size_t FirstIndex = Geometry.Indices.size();
            const auto Joints = Primitive.attributes.find("JOINTS_0");
            const auto Weights = Primitive.attributes.find("WEIGHTS_0");
            std::vector<std::array<uint16, 4>> JointValues;
            std::vector<float> WeightValues;
            std::string Why;
            if (!AppendPrimitive(Model, Primitive, Placed.Transform, Geometry, Why))
            {
                UE_LOG(LogEngine, Warning,
                       "Skinned mesh %s: a primitive of mesh %d has %s; the file is refused", File.c_str(),
                       Placed.MeshIndex, Why.c_str());
                UObject::FreeObject(Mesh);
                return nullptr;
            }
            // Each new vertex needs one set of four joints and four weights. A mismatch would
            // shift the bone data of all later vertices against their positions, so the file is
            // refused.
            if (Joints == Primitive.attributes.end() || Weights == Primitive.attributes.end() ||
                !ReadJoints(Model, Joints->second, JointValues) ||
                !ReadFloats(Model, Weights->second, TINYGLTF_TYPE_VEC4, 4, WeightValues) ||
                JointValues.size() != Geometry.Positions.size() - First ||
                WeightValues.size() != JointValues.size() * 4)
            {
                UE_LOG(LogEngine, Warning, "Skinned mesh %s: a primitive of mesh %d has malformed data",
                       File.c_str(), Placed.MeshIndex);
                UObject::FreeObject(Mesh);
                return nullptr;
            }
            // Counts the influences that name a joint the skin lacks, so that one warning covers
            // the whole primitive. Those without a positive weight are not counted, as they would
            // move nothing.
            int32 PastTheJoints = 0;
            uint16 FirstPast = 0;
            for (size_t V = 0; V < JointValues.size(); ++V)
            {
                std::array<uint8, 4> Bones{};
                std::array<float, 4> W{};
                float Sum = 0.f;
                for (size_t K = 0; K < 4; ++K)
                {
                    const uint16 Joint = JointValues[V][K];
                    const float Weight = WeightValues[V * 4 + K];
                    const bool bKnown = Joint < BoneOfJoint.size();
                    if (!bKnown && Weight > 0.f && PastTheJoints++ == 0)
                    {
                        FirstPast = Joint;
                    }
                    // A weight that is no positive number (NaN among them) moves nothing.
                    W[K] = bKnown && Weight > 0.f ? Weight : 0.f;
                    // An unknown joint is stored as bone 0, a valid index, with the weight above
                    // already set to 0.
                    Bones[K] = bKnown ? BoneOfJoint[Joint] : 0;
                    Sum += W[K];
                }
                // Scales what is left so the four weights add up to 1: (0.5, 0.25, 0, 0) becomes
                // (0.667, 0.333, 0, 0). This also makes up for influences that were dropped.
                for (float& Value : W)
                {
                    Value = Sum > 0.f ? Value / Sum : 0.f;
                }
                // A vertex with no usable weight follows its first bone completely, so its weights
                // still add up to 1.
                if (Sum <= 0.f)
                {
                    W[0] = 1.f;
                }
                Mesh->BoneIndices.push_back(Bones);
                Mesh->BoneWeights.push_back(W);
            }
            if (PastTheJoints > 0)
            {
                UE_LOG(LogEngine, Warning,
                       "Skinned mesh %s: JOINTS_0 of mesh %d names joint %d past the skin's %d joints (%d "
                       "influences in all); those influences are dropped",
                       File.c_str(), Placed.MeshIndex, FirstPast, Num(Skin.joints), PastTheJoints);
            }
            if (Geometry.Indices.size() > FirstIndex)
            {
                Runs.push_back({Primitive.material, {FirstIndex, Geometry.Indices.size() - FirstIndex}});
            }
        }
    }
    // The sections go straight into the mesh, and the regrouped indices are moved in below.
    // Regrouping changes only the order of indices, so the bone data per vertex still lines up.
    const std::vector<int> SlotMaterials = GroupBySlot(Runs, Geometry.Indices, Mesh->Sections);
    if (Geometry.Indices.empty())
    {
        UE_LOG(LogEngine, Warning, "Skinned mesh %s holds no triangles", File.c_str());
        UObject::FreeObject(Mesh);
        return nullptr;
    }
    Mesh->Positions = std::move(Geometry.Positions);
    Mesh->Normals = std::move(Geometry.Normals);
    Mesh->UVs = std::move(Geometry.UVs);
    Mesh->Indices = std::move(Geometry.Indices);
    for (int MaterialIndex : SlotMaterials)
    {
        Mesh->Materials.push_back(ImportedMaterial(Model, MaterialIndex, *Mesh, File));
    }
    // Called last, when the skeleton, vertices, bone weights, sections and materials are all in
    // place.
    Mesh->FinishImport();
    return Mesh;
}

// Makes one clip per animation in the file, in file order, keeping only the channels that move a
// joint of Skin. A clip is answered even when some or all of its channels were left out.
std::vector<UAnimSequence*> ImportAnimations(const tinygltf::Model& Model, const std::string& File,
                                             const tinygltf::Skin& Skin)
{
    std::vector<UAnimSequence*> Out;
    for (const tinygltf::Animation& Animation : Model.animations)
    {
        UAnimSequence* Clip = NewObject<UAnimSequence>(nullptr, nullptr, FName(Animation.name));
        bool bBroken = false;
        for (const tinygltf::AnimationChannel& Channel : Animation.channels)
        {
            const int32 Node = Channel.target_node;
            if (Node >= Num(Model.nodes) || Channel.sampler < 0 || Channel.sampler >= Num(Animation.samplers))
            {
                UE_LOG(
                    LogEngine, Warning,
                    "Skinned mesh %s: animation '%s' has a channel on node %d or sampler %d, which does not "
                    "exist; the channel is left out",
                    File.c_str(), Animation.name.c_str(), Node, Channel.sampler);
                continue;
            }
            // A channel without a node, or on a node outside the skin, moves no bone of ours.
            if (Node < 0 || std::find(Skin.joints.begin(), Skin.joints.end(), Node) == Skin.joints.end())
            {
                continue;
            }
            const tinygltf::AnimationSampler& Sampler =
                Animation.samplers[static_cast<size_t>(Channel.sampler)];
            const bool bRotation = Channel.target_path == "rotation";
            std::vector<float> Times, Values;
            // Each key time needs exactly one value, so 5 rotation keys must come with 20 floats
            // and 5 translation keys with 15. Times must not be empty because its last entry is
            // read below, and neither array may hold NaN or infinity.
            if (!ReadFloats(Model, Sampler.input, TINYGLTF_TYPE_SCALAR, 1, Times) ||
                !ReadFloats(Model, Sampler.output, bRotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                            bRotation ? 4 : 3, Values) ||
                Values.size() != Times.size() * (bRotation ? 4 : 3) || Times.empty() ||
                !std::all_of(Times.begin(), Times.end(), [](float V) { return std::isfinite(V); }) ||
                !std::all_of(Values.begin(), Values.end(), [](float V) { return std::isfinite(V); }))
            {
                // Only this channel is skipped. The flag is reported once after the loop, however
                // many channels were bad.
                bBroken = true;
                continue;
            }
            // Tracks are matched by bone name, the same node name that ImportSkeletalMesh gives
            // the bone. Separate channels for a bone's rotation, translation and scale thus meet
            // in one track.
            const FName Bone(Model.nodes[static_cast<size_t>(Node)].name);
            auto Track = std::find_if(Clip->Tracks.begin(), Clip->Tracks.end(),
                                      [&](const UAnimSequence::FTrack& T) { return T.Bone == Bone; });
            if (Track == Clip->Tracks.end())
            {
                Clip->Tracks.push_back({});
                // Fetched again because push_back may move the tracks and leave the old iterator
                // dangling.
                Track = Clip->Tracks.end() - 1;
                Track->Bone = Bone;
            }
            // glTF key times ascend, so the last one is the channel's end. The clip lasts as long
            // as its longest channel.
            Clip->PlayLength = std::max(Clip->PlayLength, Times.back());
            for (size_t K = 0; K < Times.size(); ++K)
            {
                const float* V = &Values[K * (bRotation ? 4 : 3)];
                if (bRotation)
                {
                    Track->Rotations.push_back(ToEngineRotation(V[0], V[1], V[2], V[3]));
                }
                else if (Channel.target_path == "translation")
                {
                    Track->Translations.push_back(ToEngine(V[0], V[1], V[2], MetresToCentimetres));
                }
                else if (Channel.target_path == "scale")
                {
                    // The same axis order as the scale in NodeTransform.
                    Track->Scales.push_back(FVector(V[2], V[0], V[1]));
                }
            }
            (bRotation                              ? Track->RotationTimes
             : Channel.target_path == "translation" ? Track->TranslationTimes
                                                    : Track->ScaleTimes) = Times;
        }
        if (bBroken)
        {
            UE_LOG(LogEngine, Warning, "Skinned mesh %s: animation '%s' has malformed keys", File.c_str(),
                   Animation.name.c_str());
        }
        Out.push_back(Clip);
    }
    return Out;
}

} // namespace

// Imports the file as a static mesh even when it has a skin, whose joints and weights are then
// ignored. Answers null when the file cannot be read or its geometry is refused.
UStaticMesh* ImportStaticMeshFromGltf(const std::string& File, FName Name)
{
    tinygltf::Model Model;
    return ReadModel(File, Model) ? ImportStaticMesh(Model, File, Name) : nullptr;
}

// Picks the kind of mesh by whether the file has a skin. The answer's Mesh is null when the import
// is refused, and a file that cannot be read gives a default FGltfAsset. Animations are read only
// alongside a skeletal mesh, so those of a file without a skin are not imported.
FGltfAsset ImportGltfAsset(const std::string& File, FName Name)
{
    FGltfAsset Out;
    tinygltf::Model Model;
    if (!ReadModel(File, Model))
    {
        return Out;
    }
    if (Model.skins.empty())
    {
        Out.Mesh = ImportStaticMesh(Model, File, Name);
        return Out;
    }
    USkeletalMesh* Mesh = ImportSkeletalMesh(Model, File, Name);
    Out.Mesh = Mesh;
    // Clips are made only once the mesh has been built, and from the same first skin, so a refused
    // mesh leaves no clips behind.
    if (Mesh)
    {
        Out.Animations = ImportAnimations(Model, File, Model.skins[0]);
    }
    return Out;
}
