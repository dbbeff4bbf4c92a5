/*
 * Makes and keeps the GL copies that drawing uses: linked programs, textures and vertex arrays.
 * Both caches are keyed by an object's address, and each entry also holds a weak pointer and a
 * change mark (a serial, or vertex and index counts), so a lookup returns the kept copy while they
 * match and otherwise refills the same entry. Texture and mesh uploads and program builds add
 * their count and time to one tally that the renderer clears each frame. Entries of dead objects
 * stay until DropDead runs, and all of it, the destructors included, needs the GL context to be
 * current.
 */
#include "Render/RenderResources.h"

#include "Core/Log.h"
#include "Framework/Assets.h"
#include "Framework/SceneCapture.h"
#include "Framework/SkeletalAssets.h"
#include "Render/TextureMips.h"
#include "Render/Window.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <set>
#include <vector>

namespace
{
// The wall clock: under a fixed step the platform's clock stands still within a frame.
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Adds the time from its making to its end to one of the frame's build figures.
class FBuildTimer
{
public:
    FBuildTimer(int32& InCount, double& InSeconds) : Count(InCount), Seconds(InSeconds) {}
    ~FBuildTimer()
    {
        ++Count;
        Seconds += WallSeconds() - Start;
    }

private:
    int32& Count;
    double& Seconds;
    double Start = WallSeconds();
};

// Returns 0 on failure, with the shader object already deleted and the driver's message in OutLog,
// cut to what fits in 4096 bytes. OutLog is left alone on success.
GLuint CompileStage(GLenum Stage, const std::string& Source, std::string& OutLog)
{
    const GLuint Shader = glCreateShader(Stage);
    const char* Text = Source.c_str();
    glShaderSource(Shader, 1, &Text, nullptr);
    glCompileShader(Shader);
    GLint Ok = 0;
    glGetShaderiv(Shader, GL_COMPILE_STATUS, &Ok);
    if (!Ok)
    {
        char Log[4096] = {};
        glGetShaderInfoLog(Shader, sizeof(Log), nullptr, Log);
        OutLog = Log;
        glDeleteShader(Shader);
        return 0;
    }
    return Shader;
}
} // namespace

FBuildTally& RenderGL::FrameBuilds()
{
    // One tally for the whole program, made on first use. Callers get a reference, which is how
    // the renderer resets it by assigning a fresh FBuildTally.
    static FBuildTally Tally;
    return Tally;
}

GLuint RenderGL::CompileProgram(const std::string& Name, const std::string& Vertex,
                                const std::string& Fragment)
{
    FBuildTimer Timer(FrameBuilds().Programs, FrameBuilds().ProgramSeconds);
    // Lives as long as the process: a program that fails again under the same name is tried again
    // but not logged again.
    static std::set<std::string> Reported;
    std::string Log;
    const GLuint Vs = CompileStage(GL_VERTEX_SHADER, Vertex, Log);
    // The fragment stage is skipped once the vertex stage has failed, so the log still holds the
    // first error.
    const GLuint Fs = Vs ? CompileStage(GL_FRAGMENT_SHADER, Fragment, Log) : 0;
    GLuint Program = 0;
    if (Vs && Fs)
    {
        Program = glCreateProgram();
        glAttachShader(Program, Vs);
        glAttachShader(Program, Fs);
        // Locations take effect only at link time, so they are bound before it. They must agree
        // with attributes 0 to 2 as UploadMesh lays them out.
        glBindAttribLocation(Program, 0, "InPosition");
        glBindAttribLocation(Program, 1, "InNormal");
        glBindAttribLocation(Program, 2, "InUV");
        // Output 0 goes to the colour attachment and output 1 to the stencil ID one. Binding a
        // name that a shader does not declare is no error, so programs without OutStencil share
        // this path.
        glBindFragDataLocation(Program, 0, "OutColor");
        glBindFragDataLocation(Program, 1, "OutStencil");
        glLinkProgram(Program);
        GLint Ok = 0;
        glGetProgramiv(Program, GL_LINK_STATUS, &Ok);
        if (!Ok)
        {
            char Text[4096] = {};
            glGetProgramInfoLog(Program, sizeof(Text), nullptr, Text);
            Log = Text;
            glDeleteProgram(Program);
            Program = 0;
        }
    }
    // A shader attached to a linked program is only marked for deletion and goes with the program,
    // so both can be released here whether or not the link worked.
    if (Vs)
    {
        glDeleteShader(Vs);
    }
    if (Fs)
    {
        glDeleteShader(Fs);
    }
    // The name is inserted only when the build failed, because the left side is tested first.
    if (!Program && Reported.insert(Name).second)
    {
        UE_LOG(LogRender, Error, "Shader %s does not build; drawing with the fallback: %s", Name.c_str(),
               Log.c_str());
    }
    return Program;
}

// Asks the driver on each call. A name the program lacks, or that its compiler dropped as unused,
// gives -1, which the glUniform calls silently ignore.
GLint RenderGL::Uniform(GLuint Program, const char* Name)
{
    return glGetUniformLocation(Program, Name);
}

// Works from gl_VertexID alone, so a draw of three vertices needs no buffers, only some vertex
// array bound. Vertices 0, 1 and 2 give P = (0,0), (2,0) and (0,2), hence corners (-1,-1), (3,-1)
// and (-1,3): one triangle that covers the screen, with vUV running from 0 to 1 across the visible
// part.
const char* RenderGL::FullScreenVertexShader()
{
    return R"(#version 330 core
out vec2 vUV;
void main()
{
    vec2 P = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUV = P;
    gl_Position = vec4(P * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

FTextureCache::~FTextureCache()
{
    for (auto& [Key, Entry] : Entries)
    {
        glDeleteTextures(1, &Entry.Name);
    }
    if (WhiteName)
    {
        glDeleteTextures(1, &WhiteName);
    }
}

GLuint FTextureCache::White()
{
    // Made at the first request and kept until the cache goes; DropDead does not touch it, as it
    // belongs to no object.
    if (!WhiteName)
    {
        RenderGL::FKeepTextureBinding Keep;
        const uint8 Pixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &WhiteName);
        glBindTexture(GL_TEXTURE_2D, WhiteName);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, Pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return WhiteName;
}

// Returns 0 when there is nothing valid to send, which material binding replaces with White(). A
// changed texture is uploaded again under the GL name it already had.
GLuint FTextureCache::Get(const UTexture* Texture)
{
    // Render targets are tried first, since they have no pixels to upload and are only allocated
    // and cleared.
    if (const auto* Target = Cast<UTextureRenderTarget2D>(const_cast<UTexture*>(Texture)))
    {
        return GetRenderTarget(*Target);
    }
    const UTexture2D* Texture2D = Cast<UTexture2D>(const_cast<UTexture*>(Texture));
    // Pixels holds one element per texel. A count that differs from width times height is refused,
    // because glTexImage2D would read past the end of a short array.
    if (!Texture2D || Texture2D->GetSizeX() <= 0 ||
        Texture2D->Pixels.size() != static_cast<size_t>(Texture2D->GetSizeX()) * Texture2D->GetSizeY())
    {
        return 0;
    }
    FEntry& Entry = Entries[Texture];
    // The serial catches changed contents. The weak pointer catches a new object at a dead one's
    // address, which would otherwise be shown the old picture.
    if (Entry.Name && Entry.Object.Get() == Texture && Entry.Serial == Texture->GetResourceSerial())
    {
        return Entry.Name;
    }
    FBuildTimer Timer(RenderGL::FrameBuilds().Textures, RenderGL::FrameBuilds().TextureSeconds);
    RenderGL::FKeepTextureBinding Keep;
    if (!Entry.Name)
    {
        glGenTextures(1, &Entry.Name);
    }
    Entry.Object = Texture;
    Entry.Serial = Texture->GetResourceSerial();
    glBindTexture(GL_TEXTURE_2D, Entry.Name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // With the sRGB format the sampler converts colours to linear as they are read; other data
    // comes through unchanged.
    const GLint Format = Texture->SRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, Format, Texture2D->GetSizeX(), Texture2D->GetSizeY(), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, Texture2D->Pixels.data());
    const std::vector<FTexture2DMip>* Mips = TextureMips::FindMips(Texture2D);
    int32 Levels = 0;
    if (Mips)
    {
        for (const FTexture2DMip& Mip : *Mips)
        {
            // Level 0 is the full picture, so the first supplied mip becomes level 1.
            glTexImage2D(GL_TEXTURE_2D, ++Levels, Format, Mip.SizeX, Mip.SizeY, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         Mip.Pixels.data());
        }
    }
    const bool bTrilinear = Texture->Filter == TF_Trilinear;
    if (bTrilinear && !Mips)
    {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // A texture is complete only if each level up to the limit exists. Three supplied mips give a
    // limit of 3; a generated chain keeps GL's default of 1000; without trilinear filtering the
    // limit is 0 and only the full picture is sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, bTrilinear ? (Mips ? Levels : 1000) : 0);
    const GLint Mag = Texture->Filter == TF_Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, bTrilinear ? GL_LINEAR_MIPMAP_LINEAR : Mag);
    SetAddressing(*Texture);
    return Entry.Name;
}

// Sets the state of whichever texture is bound, so callers bind theirs first. Every mode other
// than TA_Clamp repeats.
void FTextureCache::SetAddressing(const UTexture& Texture)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                    Texture.AddressX == TA_Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                    Texture.AddressY == TA_Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

GLuint FTextureCache::GetRenderTarget(const UTextureRenderTarget2D& Target)
{
    if (Target.SizeX <= 0 || Target.SizeY <= 0)
    {
        return 0;
    }
    FEntry& Entry = Entries[&Target];
    if (Entry.Name && Entry.Object.Get() == &Target && Entry.Serial == Target.GetResourceSerial())
    {
        return Entry.Name;
    }
    RenderGL::FKeepTextureBinding Keep;
    if (!Entry.Name)
    {
        glGenTextures(1, &Entry.Name);
    }
    Entry.Object = &Target;
    Entry.Serial = Target.GetResourceSerial();
    const bool bFloat = Target.RenderTargetFormat == RTF_RGBA16f;
    glBindTexture(GL_TEXTURE_2D, Entry.Name);
    // A null pointer only reserves the storage; its contents are undefined until the clear below.
    glTexImage2D(GL_TEXTURE_2D, 0, bFloat ? GL_RGBA16F : GL_RGBA8, Target.SizeX, Target.SizeY, 0, GL_RGBA,
                 bFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    const GLint Filter = Target.Filter == TF_Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter);
    SetAddressing(Target);
    // A fresh target shows its clear colour until something is drawn into it.
    GLint Bound = 0;
    // A target can be made while a material is being bound in the middle of a pass, so the
    // framebuffer in use is remembered and bound again afterwards.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &Bound);
    GLuint Framebuffer = 0;
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Entry.Name, 0);
    const FLinearColor& C = Target.ClearColor;
    glClearColor(C.R, C.G, C.B, C.A);
    glClear(GL_COLOR_BUFFER_BIT);
    // Puts the clear colour back to zero, so this target's colour does not leak into later clears.
    glClearColor(0, 0, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(Bound));
    // The framebuffer was needed only for the clear; deleting it leaves the texture attached to it
    // alive.
    glDeleteFramebuffers(1, &Framebuffer);
    return Entry.Name;
}

// The renderer calls this every 300 frames, so a dead texture's GL memory may linger that long.
// Erasing returns the next iterator, which keeps the walk valid.
void FTextureCache::DropDead()
{
    for (auto It = Entries.begin(); It != Entries.end();)
    {
        if (!It->second.Object.Get())
        {
            glDeleteTextures(1, &It->second.Name);
            It = Entries.erase(It);
        }
        else
        {
            ++It;
        }
    }
}

namespace
{
// The reset leaves VertexArray at 0, which Current reads as nothing uploaded, and also empties the
// runs and the flat normal.
void DeleteMesh(FGpuMesh& Gpu)
{
    glDeleteBuffers(2, Gpu.Buffers);
    glDeleteVertexArrays(1, &Gpu.VertexArray);
    Gpu = FGpuMesh();
}
} // namespace

FMeshCache::~FMeshCache()
{
    for (auto& [Key, Entry] : Entries)
    {
        DeleteMesh(Entry.Gpu);
    }
}

// Finds or creates the entry and tells whether its buffers can be used as they are. When they
// cannot, the old ones are deleted and the new identity is recorded at once, so the caller must go
// on to upload. The pointer survives later insertions into the map and dies only when DropDead
// erases the entry.
FMeshCache::FEntry* FMeshCache::Current(const UObject* Mesh, int32 Vertices, int32 Indices, bool& bOutFresh)
{
    FEntry& Entry = Entries[Mesh];
    bOutFresh = Entry.Gpu.VertexArray && Entry.Object.Get() == Mesh && Entry.Vertices == Vertices &&
                Entry.Indices == Indices;
    if (bOutFresh)
    {
        return &Entry;
    }
    if (Entry.Gpu.VertexArray)
    {
        DeleteMesh(Entry.Gpu);
    }
    Entry.Object = Mesh;
    Entry.Vertices = Vertices;
    Entry.Indices = Indices;
    return &Entry;
}

namespace
{
// Position, normal and UV as attributes 0..2 of interleaved floats, Stride bytes a vertex, and the
// indices; the vertex array stays bound for the caller's further attributes.
void UploadMesh(FGpuMesh& Gpu, const void* Data, size_t Bytes, const std::vector<uint32>& Indices,
                GLsizei Stride)
{
    // Counts from 1 across all meshes, so 0 stands for never uploaded and no two uploads share a
    // number until it wraps.
    static uint32 Uploads = 0;
    Gpu.Serial = ++Uploads;
    glGenVertexArrays(1, &Gpu.VertexArray);
    glBindVertexArray(Gpu.VertexArray);
    glGenBuffers(2, Gpu.Buffers);
    glBindBuffer(GL_ARRAY_BUFFER, Gpu.Buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Bytes), Data, GL_STATIC_DRAW);
    // The vertex array remembers the index buffer bound while it is bound, so this must come after
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Gpu.Buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Indices.size() * sizeof(uint32)),
                 Indices.data(), GL_STATIC_DRAW);
    for (GLuint A = 0; A < 3; ++A)
    {
        glEnableVertexAttribArray(A);
        // Offsets are 0, 12 and 24 bytes: three floats, three floats, then two for the UV. Both
        // vertex layouts begin with these eight floats, and only the stride differs.
        glVertexAttribPointer(A, A == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, Stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(A * 3 * sizeof(float))));
    }
    Gpu.IndexCount = static_cast<GLsizei>(Indices.size());
}

// The first eight floats must stay in the order of a static mesh's vertex, since UploadMesh sets
// those attributes for both kinds. The bone fields are placed by offsetof.
struct FSkinnedVertex
{
    float Position[3];
    float Normal[3];
    float UV[2];
    uint8 Bones[4];
    float Weights[4];
};
} // namespace

// Uploads when the entry is stale, then works out from the same data whether the mesh is flat and,
// for a large one, the boxes of its index runs.
const FGpuMesh* FMeshCache::Get(const UStaticMesh* Mesh)
{
    if (!Mesh || Mesh->GetNumTriangles() == 0)
    {
        return nullptr;
    }
    bool bFresh = false;
    FEntry& Entry =
        *Current(Mesh, Mesh->GetNumVertices(), static_cast<int32>(Mesh->GetIndices().size()), bFresh);
    if (bFresh)
    {
        return &Entry.Gpu;
    }
    FBuildTimer Timer(RenderGL::FrameBuilds().Meshes, RenderGL::FrameBuilds().MeshSeconds);
    std::vector<float> Data;
    Data.reserve(Mesh->GetNumVertices() * 8);
    // Normals or UVs are used only when there is one for each position; otherwise all vertices get
    // an upward normal or a zero UV.
    const bool bHasUVs = Mesh->GetUVs().size() == Mesh->GetPositions().size();
    const bool bHasNormals = Mesh->GetNormals().size() == Mesh->GetPositions().size();
    for (int32 I = 0; I < Mesh->GetNumVertices(); ++I)
    {
        const FVector& P = Mesh->GetPositions()[I];
        const FVector N = bHasNormals ? Mesh->GetNormals()[I] : FVector(0, 0, 1);
        const FVector2D UV = bHasUVs ? Mesh->GetUVs()[I] : FVector2D(0, 0);
        Data.insert(Data.end(), {static_cast<float>(P.X), static_cast<float>(P.Y), static_cast<float>(P.Z),
                                 static_cast<float>(N.X), static_cast<float>(N.Y), static_cast<float>(N.Z),
                                 static_cast<float>(UV.X), static_cast<float>(UV.Y)});
    }
    UploadMesh(Entry.Gpu, Data.data(), Data.size() * sizeof(float), Mesh->GetIndices(), 8 * sizeof(float));
    glBindVertexArray(0);
    Entry.Gpu.bFlat = !Data.empty();
    for (size_t At = 0; At < Data.size() && Entry.Gpu.bFlat; At += 8)
    {
        // Compares each vertex's normal with the first one's exactly. A mesh without normals was
        // given the same one throughout, so it counts as flat too.
        Entry.Gpu.bFlat = std::equal(Data.begin() + 3, Data.begin() + 6, Data.begin() + At + 3);
    }
    if (Entry.Gpu.bFlat)
    {
        std::copy(Data.begin() + 3, Data.begin() + 6, Entry.Gpu.FlatNormal);
    }
    const std::vector<uint32>& Indices = Mesh->GetIndices();
    const size_t RunIndices = static_cast<size_t>(FGpuMesh::RunTriangles) * 3;
    Entry.Gpu.Runs.clear();
    // A run is 256 triangles, or 768 indices, so a mesh under 1536 indices gets no runs and is
    // drawn whole.
    if (Indices.size() < 2 * RunIndices)
    {
        return &Entry.Gpu;
    }
    for (size_t First = 0; First < Indices.size(); First += RunIndices)
    {
        FIndexRun Run;
        Run.FirstIndex = static_cast<int32>(First);
        // The last run takes what is left: 1800 indices make runs of 768, 768 and 264.
        Run.IndexCount = static_cast<int32>(std::min(RunIndices, Indices.size() - First));
        const size_t PartIndices = static_cast<size_t>(FIndexRun::PartTriangles) * 3;
        for (size_t At = First; At < First + static_cast<size_t>(Run.IndexCount); ++At)
        {
            const FVector& P = Mesh->GetPositions()[Indices[At]];
            // Starts a new box every 64 triangles, or 192 indices, counted from the run's start.
            // The first index always opens one, so back() is valid; a run of 264 indices gets
            // boxes for 192 and 72.
            if ((At - First) % PartIndices == 0)
            {
                Run.PartBounds.emplace_back();
            }
            Run.PartBounds.back() += P;
            Run.Bounds += P;
        }
        Entry.Gpu.Runs.push_back(Run);
    }
    return &Entry.Gpu;
}

// Follows the static mesh's path with two more attributes, and with boxes per bone in place of
// boxes per stretch, since a pose moves each bone's share separately.
const FGpuMesh* FMeshCache::Get(const USkeletalMesh* Mesh)
{
    if (!Mesh || Mesh->Indices.empty() || Mesh->Positions.empty())
    {
        return nullptr;
    }
    bool bFresh = false;
    FEntry& Entry = *Current(Mesh, Mesh->GetNumVertices(), static_cast<int32>(Mesh->Indices.size()), bFresh);
    if (bFresh)
    {
        return &Entry.Gpu;
    }
    FBuildTimer Timer(RenderGL::FrameBuilds().Meshes, RenderGL::FrameBuilds().MeshSeconds);
    const size_t Count = Mesh->Positions.size();
    const bool bHasUVs = Mesh->UVs.size() == Count;
    const bool bHasNormals = Mesh->Normals.size() == Count;
    const bool bHasWeights = Mesh->BoneIndices.size() == Count && Mesh->BoneWeights.size() == Count;
    std::vector<FSkinnedVertex> Data(Count);
    for (size_t I = 0; I < Count; ++I)
    {
        FSkinnedVertex& V = Data[I];
        const FVector& P = Mesh->Positions[I];
        const FVector N = bHasNormals ? Mesh->Normals[I] : FVector(0, 0, 1);
        const FVector2D UV = bHasUVs ? Mesh->UVs[I] : FVector2D(0, 0);
        const float Values[8] = {static_cast<float>(P.X),  static_cast<float>(P.Y), static_cast<float>(P.Z),
                                 static_cast<float>(N.X),  static_cast<float>(N.Y), static_cast<float>(N.Z),
                                 static_cast<float>(UV.X), static_cast<float>(UV.Y)};
        std::copy(Values, Values + 3, V.Position);
        std::copy(Values + 3, Values + 6, V.Normal);
        std::copy(Values + 6, Values + 8, V.UV);
        for (size_t K = 0; K < 4; ++K)
        {
            // Without weights every vertex follows the first bone.
            V.Bones[K] = bHasWeights ? Mesh->BoneIndices[I][K] : 0;
            // Weights of 1, 0, 0, 0 leave the other three bones without effect.
            V.Weights[K] = bHasWeights ? Mesh->BoneWeights[I][K] : (K == 0 ? 1.f : 0.f);
        }
    }
    const GLsizei Stride = sizeof(FSkinnedVertex);
    UploadMesh(Entry.Gpu, Data.data(), Data.size() * sizeof(FSkinnedVertex), Mesh->Indices, Stride);
    glEnableVertexAttribArray(9);
    // Attribute pointers read from the array buffer UploadMesh left bound. The bytes are not
    // normalised, so bone 37 reaches the shader as 37.0.
    glVertexAttribPointer(9, 4, GL_UNSIGNED_BYTE, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FSkinnedVertex, Bones)));
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FSkinnedVertex, Weights)));
    glBindVertexArray(0);
    const size_t RunIndices = static_cast<size_t>(FGpuMesh::RunTriangles) * 3;
    const size_t NumBones = Mesh->GetBoneBounds().size();
    Entry.Gpu.Runs.clear();
    // Without bone boxes a run could not be placed under a pose, so such a mesh keeps no runs,
    // whatever its size.
    if (NumBones == 0 || Mesh->Indices.size() < 2 * RunIndices)
    {
        return &Entry.Gpu;
    }
    for (size_t First = 0; First < Mesh->Indices.size(); First += RunIndices)
    {
        FIndexRun Run;
        Run.FirstIndex = static_cast<int32>(First);
        Run.IndexCount = static_cast<int32>(std::min(RunIndices, Mesh->Indices.size() - First));
        // One box for each bone, all invalid at first; a bone that moves nothing in this run stays
        // invalid and is skipped when the run is placed.
        Run.BoneBounds.assign(NumBones, FBox());
        for (size_t At = First; At < First + static_cast<size_t>(Run.IndexCount); ++At)
        {
            const uint32 V = Mesh->Indices[At];
            const FVector& P = Mesh->Positions[V];
            Run.Bounds += P;
            for (size_t K = 0; K < 4; ++K)
            {
                // Bone boxes are kept only for weights naming bones of the skeleton (or for none).
                const size_t Bone = bHasWeights ? Mesh->BoneIndices[V][K] : 0;
                if (bHasWeights ? Mesh->BoneWeights[V][K] > 0.f : K == 0)
                {
                    // A posed vertex is a weighted mean of where its bones carry it, so it must
                    // count in the box of each bone with a positive weight. Weights of 0.7, 0.3,
                    // 0, 0 grow two boxes.
                    Run.BoneBounds[Bone] += P;
                }
            }
        }
        Entry.Gpu.Runs.push_back(Run);
    }
    return &Entry.Gpu;
}

// Frees the buffers and runs of meshes that have died. Pointers from Get to those entries are
// invalid afterwards, so it belongs between frames' draws, where the renderer calls it.
void FMeshCache::DropDead()
{
    for (auto It = Entries.begin(); It != Entries.end();)
    {
        if (!It->second.Object.Get())
        {
            DeleteMesh(It->second.Gpu);
            It = Entries.erase(It);
        }
        else
        {
            ++It;
        }
    }
}
