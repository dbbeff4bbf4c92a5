// GPU copies of the engine's objects: programs, textures and meshes, each rebuilt when its object
// changes and dropped when its object dies. Internal to the renderer.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"

#include <epoxy/gl.h>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class UTexture;
class UTexture2D;
class UTextureRenderTarget2D;
class UStaticMesh;
class USkeletalMesh;

// What the frame so far spent making GPU copies: programs built, textures and meshes sent. A scene's
// first frame pays for all of its own, so its log line names which of them it was.
// A first draw of a program with a material is counted too: a software driver builds its own code there.
struct FBuildTally
{
    int32 Programs = 0, Textures = 0, Meshes = 0, FirstDraws = 0;
    double ProgramSeconds = 0, TextureSeconds = 0, MeshSeconds = 0, FirstDrawSeconds = 0;
};

namespace RenderGL
{
// The running tally, cleared at the start of each frame (not of a capture's pass inside it).
FBuildTally& FrameBuilds();
// Compiles and links; 0, with the compiler's words logged once per Name, when it fails.
GLuint CompileProgram(const std::string& Name, const std::string& Vertex, const std::string& Fragment);
GLint Uniform(GLuint Program, const char* Name);
// The vertex shader of every full-screen pass: one triangle, UV in vUV.
const char* FullScreenVertexShader();
// Binding a texture to make or fill it takes the active unit's binding; this gives it back when it
// goes, because the renderer keeps its data textures (lights, cells, bones) bound on units of their
// own through a pass, and any unit may be the active one when a texture is made.
struct FKeepTextureBinding
{
    GLint Old = 0;
    FKeepTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &Old); }
    ~FKeepTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(Old)); }
    FKeepTextureBinding(const FKeepTextureBinding&) = delete;
    FKeepTextureBinding& operator=(const FKeepTextureBinding&) = delete;
};
} // namespace RenderGL

class FTextureCache
{
public:
    ~FTextureCache();
    // The GL texture of a UTexture2D (uploaded again when its resource serial moved) or of a render
    // target; 0 for null.
    GLuint Get(const UTexture* Texture);
    // A 1 x 1 white texture for untextured draws.
    GLuint White();
    void DropDead();

private:
    // A render target's texture, made (and filled with its clear colour) again when its serial moved.
    GLuint GetRenderTarget(const UTextureRenderTarget2D& Target);
    static void SetAddressing(const UTexture& Texture);
    struct FEntry
    {
        TWeakObjectPtr<const UTexture> Object;
        uint32 Serial = 0;
        GLuint Name = 0;
    };
    std::unordered_map<const UTexture*, FEntry> Entries;
    GLuint WhiteName = 0;
};

// A stretch of a mesh's indices, a whole number of triangles in their order, and the box round them.
struct FIndexRun
{
    int32 FirstIndex = 0;
    int32 IndexCount = 0;
    FBox Bounds;
    // A static mesh's run: the boxes of its stretches of PartTriangles, in order. A run the view's edge
    // cuts through sends only the stretches the view reaches: a bush at the picture's top or a sea
    // seen as a strip along its bottom lies mostly outside it.
    static constexpr int32 PartTriangles = 64;
    std::vector<FBox> PartBounds;
    // A skinned mesh's run: for each bone, the box of the reference places of the run's vertices that
    // the bone moves (see USkeletalMesh::GetBoneBounds).
    std::vector<FBox> BoneBounds;
};

struct FGpuMesh
{
    GLuint VertexArray = 0;
    GLuint Buffers[2] = {0, 0};
    GLsizei IndexCount = 0;
    // Every vertex has this one normal (a card, a plane): the whole mesh faces one way.
    bool bFlat = false;
    float FlatNormal[3] = {0.f, 0.f, 0.f};
    // A large mesh's indices in runs of RunTriangles, each with its own box (empty for a small one, or a
    // skinned one whose bones carry no boxes): a mesh round the view (a set, a creature the arena stands
    // on) draws only the runs the view reaches, and a figure only the runs its pose leaves in view.
    static constexpr int32 RunTriangles = 256;
    std::vector<FIndexRun> Runs;
    // Which upload of a mesh this is, new with each: an entry's buffers and runs are made again in place
    // when its mesh changes, where what was worked out from the last ones must be too.
    uint32 Serial = 0;
};

class FMeshCache
{
public:
    ~FMeshCache();
    // The mesh's buffers in a vertex array whose attributes 0..2 are position, normal and UV;
    // null for an empty mesh.
    const FGpuMesh* Get(const UStaticMesh* Mesh);
    // A skinned mesh in its reference pose, with attribute 9 its four bone indices (as floats) and
    // 10 their weights.
    const FGpuMesh* Get(const USkeletalMesh* Mesh);
    void DropDead();

private:
    struct FEntry
    {
        TWeakObjectPtr<const UObject> Object;
        int32 Vertices = 0;
        int32 Indices = 0;
        FGpuMesh Gpu;
    };
    // The entry of Mesh when it is still current, else a cleared one to fill.
    FEntry* Current(const UObject* Mesh, int32 Vertices, int32 Indices, bool& bOutFresh);
    std::unordered_map<const UObject*, FEntry> Entries;
};
