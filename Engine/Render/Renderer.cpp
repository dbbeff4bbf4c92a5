#include "Render/Renderer.h"

#include "Core/ConsoleVariables.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/StatUnit.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Render/AntiAliasing.h"
#include "Render/BufferView.h"
#include "Render/PostProcessVolume.h"
#include "Render/RenderResources.h"
#include "Render/SceneCapture.h"
#include "Render/SceneShaders.h"
#include "Render/ShadowMap.h"
#include "Render/SlateRenderer.h"
#include "Render/Window.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace
{
constexpr int32 ClusterX = 16, ClusterY = 9, ClusterZ = 48;
constexpr float ClusterFar = 200000.f;
// A light is left out of a cell's loop for an upward face (normal within 0.999 of straight up, so at
// most 0.0447 across) that stands at least this share of the light's radius above the light: such a
// face turns away from every point the light reaches.
constexpr float BelowSlope = 0.046f;
constexpr float DefaultNearClip = 10.f;
constexpr int32 MaxDirectionalLights = 4;
constexpr int32 MaxLights = 4096;
// The automatic exposure measures the frame in this many blocks.
constexpr int32 MeasureWidth = 32, MeasureHeight = 18;
constexpr GLint BoneUnit = 11, CellUnit = 13, ItemUnit = 14, ShadowUnit = 15;
// Image units are a set of their own, and a driver may have as few as eight.
constexpr GLint CellImageUnit = 0, ItemImageUnit = 1;
// The cheap bloom stands in for the four-level chain, which sums four ever wider blurs of the threshold
// image: the threshold image itself is the first, and the wide pass weighs its taps (two threshold
// texels apart) as the sum of the other three, each a Gaussian of the given spread in taps.
constexpr float BloomNearWeight = 1.3f, BloomWideWeight = 2.5f;
constexpr float BloomWideSpreads[3] = {0.8f, 1.6f, 4.f};

// A first draw this long is named in the log: one material's code that costs a frame by itself.
constexpr double SlowFirstDrawSeconds = 0.1;
// In play, a draw this long (the driver building code for a state it has not drawn with) is a frame a
// player sees stall.
constexpr double SlowPlayDrawSeconds = 0.05;

// Whether a material's vertex function may move its vertices off the mesh's own places: one that
// only hands on custom data (a surface laid out in the piece's own frame) keeps the mesh's bounds, so
// the view may still leave it out. Any write to the vertex, or code this cannot read, counts as moving.
bool VertexFunctionMovesVertices(const std::string& Code)
{
    if (!SceneShaders::HasVertexFunction(Code))
    {
        return false;
    }
    const size_t At = Code.find("MaterialVertex");
    const size_t Open = Code.find('(', At), Close = Code.find(')', At);
    if (Open == std::string::npos || Close == std::string::npos || Close < Open)
    {
        return true;
    }
    // The parameter's name is the last word inside the brackets ("inout FVertex V").
    size_t End = Close;
    while (End > Open && std::isspace(static_cast<unsigned char>(Code[End - 1])))
    {
        --End;
    }
    size_t Begin = End;
    while (Begin > Open && (std::isalnum(static_cast<unsigned char>(Code[Begin - 1])) || Code[Begin - 1] == '_'))
    {
        --Begin;
    }
    const std::string Name = Code.substr(Begin, End - Begin);
    if (Name.empty() || Name == "FVertex")
    {
        return true;
    }
    // The function's body, to its matching brace.
    const size_t Body = Code.find('{', Close);
    if (Body == std::string::npos)
    {
        return true;
    }
    size_t BodyEnd = Body;
    for (int32 Depth = 0; BodyEnd < Code.size(); ++BodyEnd)
    {
        Depth += Code[BodyEnd] == '{' ? 1 : Code[BodyEnd] == '}' ? -1 : 0;
        if (Depth == 0)
        {
            break;
        }
    }
    // Any use of the vertex but its normal counts: a write to its place, or handing it on whole.
    for (size_t Use = Code.find(Name, Body); Use != std::string::npos && Use < BodyEnd;
         Use = Code.find(Name, Use + 1))
    {
        const bool bWordStart = !std::isalnum(static_cast<unsigned char>(Code[Use - 1])) && Code[Use - 1] != '_';
        const size_t After = Use + Name.size();
        const bool bWordEnd = After >= Code.size() ||
                              (!std::isalnum(static_cast<unsigned char>(Code[After])) && Code[After] != '_');
        if (bWordStart && bWordEnd && Code.compare(After, 7, ".Normal") != 0)
        {
            return true;
        }
    }
    return false;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The wide pass's weights by |X| * 4 + |Y| of a tap, for taps -3..3 each way; they add up to one.
const std::array<float, 16>& BloomWideWeights()
{
    static const std::array<float, 16> Weights = []
    {
        std::array<float, 16> W{};
        for (float Spread : BloomWideSpreads)
        {
            std::array<float, 16> Part{};
            float Total = 0.f;
            for (int32 Y = -3; Y <= 3; ++Y)
            {
                for (int32 X = -3; X <= 3; ++X)
                {
                    const float Value =
                        std::exp(-static_cast<float>(X * X + Y * Y) / (2.f * Spread * Spread));
                    Part[std::abs(X) * 4 + std::abs(Y)] = Value;
                    Total += Value;
                }
            }
            for (int32 I = 0; I < 16; ++I)
            {
                W[I] += Part[I] / Total / 3.f;
            }
        }
        return W;
    }();
    return Weights;
}

TAutoConsoleVariable<int32> CVarBloomQuality(
    "r.BloomQuality", 1,
    "Bloom: 0 off, 1 a quarter-resolution threshold and one wide blur, 2 or more the four-level chain");
// A software rasteriser shades nothing of a pass until it is flushed, and meanwhile the calling thread
// does all the vertex work: flushed every so many triangles, the shading of one piece runs beside the
// vertex work of the next.
TAutoConsoleVariable<int32> CVarFlushTriangles(
    "r.FlushTriangles", 12000,
    "Scene and shadow passes are flushed to the GPU after about this many triangles (0: once a pass)");
// On software GL a program's first draw builds the driver's own code for it, up to a few hundred
// milliseconds each, and a new scene brings dozens.
TAutoConsoleVariable<float> CVarWarmUpFirstDrawMs(
    "r.WarmUpFirstDrawMs", 80.f,
    "Under a cover's warm-up, the milliseconds a frame spends on programs' first draws before it leaves "
    "the rest to the next frames (one a frame at the least)");
// Images in the fragment stage came with GL 4.2; on an older driver the lamp loop reads its light cells from
// 2D textures, a little dearer on the software rasteriser, as it did before.
TAutoConsoleVariable<int32> CVarDataImages(
    "r.DataImages", 1,
    "The light cells read as buffers bound as images where the driver has them (GL 4.2); 0: from 2D textures "
    "(read when the renderer starts)");
TAutoConsoleVariable<int32>
    CVarPassTiming("r.PassTiming", 0,
                   "1: wait for the GPU after each render pass and log what each pass costs, once a second; "
                   "2: also after each scene draw, logging the costliest materials with the fragments their "
                   "draws let through the depth test");

// The software rasteriser tests depth before it shades, so a depth-only pass that first lays each pixel's
// final depth lets the opaque pass shade every pixel once; but the calling thread then sets up and bins each
// opaque triangle twice, which slows a view bound by that thread (the Tutorial's) as much as it spares
// the shading of surfaces hidden behind others.
TAutoConsoleVariable<int32> CVarEarlyZPass(
    "r.EarlyZPass", -1,
    "A depth-only pass before the opaque pass: 0 off, 1 on, -1 (the default) as the view's post-process "
    "settings choose (off unless they turn it on)");

// What each pass of the frame costs, with the GPU waited for after each; summed over a second of frames,
// then logged as milliseconds a frame.
class FPassClock
{
public:
    // While held, the passes drawn inside another (a scene capture's) count toward the one holding.
    bool bHeld = false;

    // The renderer's context is still current while its parts go; a clock never asked for draws made none.
    ~FPassClock()
    {
        if (FragmentQuery)
        {
            glDeleteQueries(1, &FragmentQuery);
        }
    }

    void BeginFrame(int32 Level)
    {
        bOn = Level > 0;
        bDraws = Level > 1;
        if (bOn)
        {
            glFinish();
            Last = Now();
            LastCpu = ThreadCpu();
            if (WindowStart == 0)
            {
                WindowStart = Last;
            }
            FrameSeconds = AfterSceneSeconds = 0;
            FramePasses.clear();
        }
    }
    void Mark(const char* Pass)
    {
        if (!bOn || bHeld)
        {
            return;
        }
        const double Cpu = ThreadCpu();
        glFinish();
        const double Time = Now();
        auto It =
            std::find_if(Totals.begin(), Totals.end(), [Pass](const auto& T) { return T.Pass == Pass; });
        if (It == Totals.end())
        {
            Totals.push_back({Pass});
            It = Totals.end() - 1;
        }
        It->Seconds += Time - Last;
        It->CpuSeconds += Cpu - LastCpu;
        FrameSeconds += Time - Last;
        FramePasses.emplace_back(Pass, Time - Last);
        const std::string_view Name(Pass);
        AfterSceneSeconds += Name == "tonemap" || Name == "post" || Name == "expand" ? Time - Last : 0.0;
        Last = Time;
        LastCpu = ThreadCpu();
    }
    // Before a scene draw: counts the fragments it lets through the depth test, those it shades. A draw
    // that lets none through is one the view could have done without (hidden behind others, or on
    // no pixel), however much its vertices cost.
    void BeginDraw()
    {
        if (!bDraws || bHeld)
        {
            return;
        }
        if (!FragmentQuery)
        {
            glGenQueries(1, &FragmentQuery);
        }
        glBeginQuery(GL_SAMPLES_PASSED, FragmentQuery);
        bCounting = true;
    }
    // One scene draw, charged to its material; the pass it belongs to still gets the time too.
    void MarkDraw(const std::string& Material, int64 Triangles)
    {
        if (!bDraws || bHeld)
        {
            return;
        }
        const double Cpu = ThreadCpu();
        if (bCounting)
        {
            glEndQuery(GL_SAMPLES_PASSED);
        }
        glFinish();
        const double Time = Now();
        FDrawCost& Cost = DrawTotals[Material];
        Cost.Seconds += Time - DrawLast;
        Cost.CpuSeconds += Cpu - DrawLastCpu;
        ++Cost.Draws;
        Cost.Triangles += Triangles;
        if (bCounting)
        {
            GLuint Fragments = 0;
            glGetQueryObjectuiv(FragmentQuery, GL_QUERY_RESULT, &Fragments);
            Cost.Fragments += Fragments;
            Cost.DrawsWithNone += Fragments == 0 ? 1 : 0;
            bCounting = false;
        }
        DrawLast = Time;
        DrawLastCpu = ThreadCpu();
    }
    // Where the draws of a pass start, so the first one is not charged for what came before it.
    void StartDraws()
    {
        if (bDraws && !bHeld)
        {
            glFinish();
            DrawLast = Now();
            DrawLastCpu = ThreadCpu();
        }
    }
    void EndFrame()
    {
        if (!bOn)
        {
            return;
        }
        StatUnit::RecordPassTiming(FrameSeconds * 1000.0, AfterSceneSeconds * 1000.0);
        // A slow frame (a scene's first, mostly) is named pass by pass: the second's sums hide it.
        if (FrameSeconds >= SlowFrameSeconds)
        {
            std::string Line;
            for (const auto& [Pass, Seconds] : FramePasses)
            {
                Line += Str::Printf("%s%s %.0f", Line.empty() ? "" : ", ", Pass, Seconds * 1000.0);
            }
            UE_LOG(LogRender, Log, "Render passes of a frame of %.0f ms (ms): %s", FrameSeconds * 1000.0,
                   Line.c_str());
        }
        ++Frames;
        if (Last - WindowStart < 1.0)
        {
            return;
        }
        std::string Line;
        for (const FPassCost& Cost : Totals)
        {
            Line += Str::Printf("%s%s %.2f (%.2f)", Line.empty() ? "" : ", ", Cost.Pass,
                                Cost.Seconds * 1000.0 / Frames, Cost.CpuSeconds * 1000.0 / Frames);
        }
        UE_LOG(LogRender, Log,
               "Render passes (ms a frame over %d frames, in brackets the calling thread's own): %s", Frames,
               Line.c_str());
        if (bDraws)
        {
            std::vector<std::pair<std::string, FDrawCost>> Costliest(DrawTotals.begin(), DrawTotals.end());
            std::sort(Costliest.begin(), Costliest.end(),
                      [](const auto& A, const auto& B) { return A.second.Seconds > B.second.Seconds; });
            Costliest.resize(std::min<size_t>(Costliest.size(), 12));
            std::string Draws;
            for (const auto& [Material, Cost] : Costliest)
            {
                Draws += Str::Printf(
                    "%s%s %.2f (%.2f; %d draws, %lld triangles, %lld fragments, %d draws with none)",
                    Draws.empty() ? "" : ", ", Material.c_str(), Cost.Seconds * 1000.0 / Frames,
                    Cost.CpuSeconds * 1000.0 / Frames, Cost.Draws / Frames,
                    static_cast<long long>(Cost.Triangles / Frames),
                    static_cast<long long>(Cost.Fragments / Frames), Cost.DrawsWithNone / Frames);
            }
            UE_LOG(LogRender, Log, "Render draws by material (ms a frame): %s", Draws.c_str());
            DrawTotals.clear();
        }
        Totals.clear();
        Frames = 0;
        WindowStart = Last;
    }

private:
    static double Now()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // The calling thread's own CPU time: what the driver spends on it (vertices, binning) rather than
    // waiting for its rasterizer threads.
    static double ThreadCpu()
    {
        timespec T{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
        return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
    }
    struct FPassCost
    {
        const char* Pass = nullptr;
        double Seconds = 0, CpuSeconds = 0;
    };
    bool bOn = false, bDraws = false, bCounting = false;
    GLuint FragmentQuery = 0;
    double Last = 0, LastCpu = 0, WindowStart = 0, DrawLast = 0, DrawLastCpu = 0;
    // This frame's passes, and those after the scene (tone map, post materials, expansion).
    double FrameSeconds = 0, AfterSceneSeconds = 0;
    static constexpr double SlowFrameSeconds = 0.1;
    std::vector<std::pair<const char*, double>> FramePasses;
    struct FDrawCost
    {
        double Seconds = 0, CpuSeconds = 0;
        int32 Draws = 0, DrawsWithNone = 0;
        int64 Triangles = 0, Fragments = 0;
    };
    std::map<std::string, FDrawCost> DrawTotals;
    int32 Frames = 0;
    std::vector<FPassCost> Totals;
};

// One drawn copy of a mesh: the rows of its camera-relative model matrix, custom data, and the
// stencil value and lighting channels.
struct FInstance
{
    float Rows[12];
    float Custom[8];
    float Misc[4];
};

struct FMat4
{
    float M[16] = {}; // column-major, as GL reads it
    float& At(int32 Row, int32 Column) { return M[Column * 4 + Row]; }
};

FMat4 Multiply(FMat4 A, FMat4 B)
{
    FMat4 R;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Column = 0; Column < 4; ++Column)
        {
            float Sum = 0;
            for (int32 K = 0; K < 4; ++K)
            {
                Sum += A.At(Row, K) * B.At(K, Column);
            }
            R.At(Row, Column) = Sum;
        }
    }
    return R;
}

struct FViewBasis
{
    FVector Forward, Right, Up;
};

FViewBasis BasisOf(const FRotator& Rotation)
{
    const FQuat Q = Rotation.Quaternion();
    return {Q.RotateVector(FVector(1, 0, 0)), Q.RotateVector(FVector(0, 1, 0)),
            Q.RotateVector(FVector(0, 0, 1))};
}

void FillRows(const FTransform& T, const FVector& Camera, float Rows[12])
{
    const FVector X = T.Rotation.RotateVector(FVector(T.Scale3D.X, 0, 0));
    const FVector Y = T.Rotation.RotateVector(FVector(0, T.Scale3D.Y, 0));
    const FVector Z = T.Rotation.RotateVector(FVector(0, 0, T.Scale3D.Z));
    const FVector P = T.Translation - Camera;
    const double Values[12] = {X.X, Y.X, Z.X, P.X, X.Y, Y.Y, Z.Y, P.Y, X.Z, Y.Z, Z.Z, P.Z};
    for (int32 I = 0; I < 12; ++I)
    {
        Rows[I] = static_cast<float>(Values[I]);
    }
}

double Component(const FVector& V, int32 Index)
{
    return Index == 0 ? V.X : (Index == 1 ? V.Y : V.Z);
}

int32 ChannelMask(const FLightingChannels& C)
{
    return (C.bChannel0 ? 1 : 0) | (C.bChannel1 ? 2 : 0) | (C.bChannel2 ? 4 : 0);
}

// Each cell entry as the shader reads it: a copy of its light's three texels, so the walk past a light
// fetches one texel and the shading of one that reaches two more, with no index to look its light up
// by. The point light the shadow map is drawn from (ShadowPoint, -1 for none) is told by its cone's
// bias of 2 where every other point light's is 1: its axis is nothing, so the cone clamps both to 1.
// The first Floats values go to Entries: the memory of the buffer they are sent in, or (the vector's
// form) the last frame's vector, every value of it written again: a Boss frame's are about 4 MB, which
// a fresh vector would have the system zero page by page first.
void CellEntries(const std::vector<uint32>& Items, const std::vector<float>& LightData, int32 ShadowPoint,
                 float* Entries, size_t Floats)
{
    const size_t Whole = std::min(Items.size(), Floats / 12);
    for (size_t I = 0; I < Whole; ++I)
    {
        std::memcpy(&Entries[I * 12], &LightData[Items[I] * 12], 12 * sizeof(float));
        if (static_cast<int32>(Items[I]) == ShadowPoint)
        {
            Entries[I * 12 + 11] = 2.f;
        }
    }
    if (Whole < Items.size() && Floats > Whole * 12)
    {
        float Last[12];
        CellEntries({Items[Whole]}, LightData, ShadowPoint, Last, 12);
        std::memcpy(&Entries[Whole * 12], Last, (Floats - Whole * 12) * sizeof(float));
    }
}
void CellEntries(const std::vector<uint32>& Items, const std::vector<float>& LightData, int32 ShadowPoint,
                 std::vector<float>& Entries)
{
    Entries.resize(Items.size() * 12);
    CellEntries(Items, LightData, ShadowPoint, Entries.data(), Entries.size());
}

// The view's four sides and near plane, to leave out what lies wholly outside. A scene capture's
// projection may look through a window off to one side: its sides lean by the offsets.
struct FViewCone
{
    FVector Camera;
    FViewBasis Basis;
    float XScale = 1.f, YScale = 1.f, Near = 10.f;
    float XOffset = 0.f, YOffset = 0.f;
    // The height in pixels of the picture drawn: what a prop's size on screen is counted in.
    float PixelsTall = 0.f;

    // How many of the picture's pixels a sphere spans across; unbounded while it reaches the eye's plane.
    double SpanPixels(const FVector& Centre, double Radius) const
    {
        const double Depth = FVector::DotProduct(Centre - Camera, Basis.Forward);
        return Depth <= Radius ? std::numeric_limits<double>::infinity()
                               : Radius * static_cast<double>(YScale) * PixelsTall / Depth;
    }

    bool Sees(const FVector& Centre, double Radius) const
    {
        const std::array<double, 5> Out = Outside(Centre);
        return std::all_of(Out.begin(), Out.end(), [Radius](double Distance) { return Distance <= Radius; });
    }
    // Whether a box along the world's axes reaches into the view: its corner nearest each plane lies
    // inside it. Tighter than the sphere round the box for a long or flat one (a trunk, a sea), whose
    // sphere reaches far past it across the view's edges.
    bool SeesBox(const FVector& Centre, const FVector& Extent) const
    {
        return !AnyPlane(Centre, Extent, [](double Out, double Reach) { return Out > Reach; });
    }
    // Whether a box along the world's axes lies wholly inside the view: its corner farthest out past each
    // plane lies inside it.
    bool HoldsBox(const FVector& Centre, const FVector& Extent) const
    {
        return !AnyPlane(Centre, Extent, [](double Out, double Reach) { return Out + Reach > 0; });
    }
    // Whether Test holds for one of the view's planes, given how far the box's centre lies out past it and
    // how far the box reaches along its normal.
    template <typename FTest> bool AnyPlane(const FVector& Centre, const FVector& Extent, FTest Test) const
    {
        const std::array<double, 5> Out = Outside(Centre);
        const std::array<FVector, 5> Normals = OutwardNormals();
        for (int32 Plane = 0; Plane < 5; ++Plane)
        {
            const FVector& N = Normals[Plane];
            if (Test(Out[Plane],
                     std::abs(N.X) * Extent.X + std::abs(N.Y) * Extent.Y + std::abs(N.Z) * Extent.Z))
            {
                return true;
            }
        }
        return false;
    }
    // Whether a sphere moved along Sweep passes through the view anywhere on its way (as a caster's
    // shadow does, away from its light). Beyond one plane at both ends, it is beyond it all the way.
    bool SeesSwept(const FVector& Centre, double Radius, const FVector& Sweep) const
    {
        const std::array<double, 5> From = Outside(Centre), To = Outside(Centre + Sweep);
        for (int32 Plane = 0; Plane < 5; ++Plane)
        {
            if (From[Plane] > Radius && To[Plane] > Radius)
            {
                return false;
            }
        }
        return true;
    }

private:
    // How far a point lies beyond each of the view's planes (negative inside): the near plane, then the
    // side planes through the camera, where the screen's edge Scale * across / depth + Offset = +-1 lies.
    std::array<double, 5> Outside(const FVector& Point) const
    {
        const FVector Rel = Point - Camera;
        const double X = FVector::DotProduct(Rel, Basis.Right);
        const double Y = FVector::DotProduct(Rel, Basis.Up);
        const double D = FVector::DotProduct(Rel, Basis.Forward);
        auto Sides = [D](double Across, double Scale, double Offset)
        {
            const double Far = 1.0 - Offset, Close = 1.0 + Offset;
            return std::make_pair((Across * Scale - Far * D) / std::sqrt(Scale * Scale + Far * Far),
                                  (-Across * Scale - Close * D) / std::sqrt(Scale * Scale + Close * Close));
        };
        const auto [Right, Left] = Sides(X, XScale, XOffset);
        const auto [Top, Bottom] = Sides(Y, YScale, YOffset);
        return {Near - D, Right, Left, Top, Bottom};
    }
    // The unit normals of the planes Outside measures from, pointing out of the view, in its order.
    std::array<FVector, 5> OutwardNormals() const
    {
        auto Sides = [this](const FVector& Across, double Scale, double Offset)
        {
            const double Far = 1.0 - Offset, Close = 1.0 + Offset;
            return std::make_pair(
                (Across * Scale - Basis.Forward * Far) / std::sqrt(Scale * Scale + Far * Far),
                (-Across * Scale - Basis.Forward * Close) / std::sqrt(Scale * Scale + Close * Close));
        };
        const auto [Right, Left] = Sides(Basis.Right, XScale, XOffset);
        const auto [Top, Bottom] = Sides(Basis.Up, YScale, YOffset);
        return {-Basis.Forward, Right, Left, Top, Bottom};
    }
};

// A flat part's disc that hides what lies wholly under it (UPrimitiveComponent::OccluderRadius), in the
// world: its middle, the way its faces look, and its radius.
struct FDiscOccluder
{
    FVector Centre;
    FVector Up;
    double Radius = 0;

    // Whether every line from the eye into the box crosses the disc where the disc is drawn: the eye
    // above its plane, the whole box a margin under it, and the lines to the box's corners crossing the
    // plane inside the disc and beyond the near plane. The lines to the rest of the box cross between
    // the corners' crossings, and both the disc and the half beyond the near plane are convex on the
    // plane, so each of those pixels holds the disc's depth, nearer than anything in the box.
    bool Hides(const FViewCone& Cone, const FBox& Box) const
    {
        // Clear of the disc's edge, and far enough under it for the depth buffer to tell the two apart
        // across the whole view.
        constexpr double Margin = 20.0;
        const double Eye = FVector::DotProduct(Cone.Camera - Centre, Up);
        if (!Box.bIsValid || Eye <= 0 || Radius <= Margin)
        {
            return false;
        }
        for (int32 Corner = 0; Corner < 8; ++Corner)
        {
            const FVector P = Box.GetCorner(Corner);
            const double Under = FVector::DotProduct(P - Centre, Up);
            if (Under > -Margin)
            {
                return false;
            }
            const FVector Cross = Cone.Camera + (P - Cone.Camera) * (Eye / (Eye - Under));
            if ((Cross - Centre).SizeSquared() > (Radius - Margin) * (Radius - Margin) ||
                FVector::DotProduct(Cross - Cone.Camera, Cone.Basis.Forward) < Cone.Near)
            {
                return false;
            }
        }
        return true;
    }
};

// Where the scene's pixels lie on the view when it is drawn smaller: Divisor view pixels a side each
// (not always a whole number), as blocks with a corner at (OriginX, OriginY) view pixels from the lower
// left, folded to lie at or within one block below and left of the view's corner, so the blocks cover
// the view with at most one to spare on each side. At a whole divisor each scene pixel shows what the
// full-size scene shows at the view pixel nearest its block's centre (SampleX, SampleY: how far that
// lies from the centre), so a post material reading one pixel a block sees the picture it always did.
struct FSceneGrid
{
    int32 ViewWidth = 1, ViewHeight = 1;
    double Divisor = 1.0;
    int32 Width = 1, Height = 1;
    double OriginX = 0.0, OriginY = 0.0;
    double SampleX = 0.0, SampleY = 0.0;

    static FSceneGrid For(int32 W, int32 H, float Percentage, const FVector2D& Origin)
    {
        FSceneGrid G;
        G.ViewWidth = G.Width = W;
        G.ViewHeight = G.Height = H;
        if (!(Percentage > 0.f && Percentage < 100.f))
        {
            return G;
        }
        // A percentage of a third, held in a float, still means three pixels a block.
        double D = std::min(100.0 / Percentage, 64.0);
        D = std::abs(D - std::round(D)) < 1e-3 ? std::round(D) : D;
        auto Fold = [D](double At)
        {
            const double Within = At - std::floor(At / D) * D;
            return Within > 0.0 ? Within - D : 0.0;
        };
        auto Nearest = [D](double Corner)
        { return D == std::round(D) ? std::floor(Corner + D / 2) + 0.5 - (Corner + D / 2) : 0.0; };
        G.Divisor = D;
        G.OriginX = Fold(Origin.X);
        G.OriginY = Fold(Origin.Y);
        G.SampleX = Nearest(G.OriginX);
        G.SampleY = Nearest(G.OriginY);
        G.Width = std::max(1, static_cast<int32>(std::ceil((W - G.OriginX) / D)));
        G.Height = std::max(1, static_cast<int32>(std::ceil((H - G.OriginY) / D)));
        return G;
    }
    bool IsSmaller() const { return Divisor > 1.0; }
    // A point of the view in the scene's normalised device coordinates (scale, then add the offset): the
    // scene's pixel centres land on their sample points.
    float ScaleX() const { return static_cast<float>(ViewWidth / (Width * Divisor)); }
    float ScaleY() const { return static_cast<float>(ViewHeight / (Height * Divisor)); }
    float OffsetX() const
    {
        return static_cast<float>((ViewWidth - 2.0 * (OriginX + SampleX)) / (Width * Divisor) - 1.0);
    }
    float OffsetY() const
    {
        return static_cast<float>((ViewHeight - 2.0 * (OriginY + SampleY)) / (Height * Divisor) - 1.0);
    }
    // A view UV in the scene's texture, (scale x, scale y, offset x, offset y): every view pixel of a
    // block finds its scene pixel.
    std::array<float, 4> TextureTransform() const
    {
        return {ScaleX(), ScaleY(), static_cast<float>(-OriginX / (Width * Divisor)),
                static_cast<float>(-OriginY / (Height * Divisor))};
    }
    // A texture UV of the scene in the view's, the other way.
    std::array<float, 4> ViewTransform() const
    {
        const std::array<float, 4> T = TextureTransform();
        return {1.f / T[0], 1.f / T[1], -T[2] / T[0], -T[3] / T[1]};
    }
};

// One of the passes that make the shown picture from the scene: whether this frame draws it, whether it
// draws into the smaller scene's grid, and whether it reads the pass before only at its own pixel; if
// not, how far from it at most in view pixels (Reach), or anywhere (-1).
struct FPassStage
{
    bool bDrawn = false;
    bool bSmall = false;
    bool bReadsOwnPixel = true;
    double Reach = -1.0;
};
// The rows a pass draws, from the bottom as GL counts them, in its own target; bCut false for all rows.
struct FRowCut
{
    bool bCut = false;
    int32 First = 0, End = 0;
};
// Rows the widgets cover need no picture under them: the last pass draws only the open rows, and a pass
// before it only the rows the pass after reads: the same rows where that one reads each pixel at its own
// place, as many more round them as it reaches where its reach is bounded. A smaller target's rows are
// its blocks', with two to spare each side for the grid's offset.
std::vector<FRowCut> CutCoveredRows(const std::vector<FPassStage>& Stages,
                                    const FSlateRenderer::FCoveredRows& Covered, int32 ViewHeight,
                                    const FSceneGrid& Grid)
{
    std::vector<FRowCut> Cuts(Stages.size());
    if (Covered.Top + Covered.Bottom <= 0)
    {
        return Cuts;
    }
    // The view's rows the passes after this one read.
    double NeedFirst = std::min(Covered.Bottom, ViewHeight);
    double NeedEnd = std::max(ViewHeight - Covered.Top, static_cast<int32>(NeedFirst));
    for (size_t Stage = Stages.size(); Stage-- > 0;)
    {
        if (!Stages[Stage].bDrawn)
        {
            continue;
        }
        FRowCut& Cut = Cuts[Stage];
        Cut.bCut = true;
        Cut.First = std::clamp(static_cast<int32>(std::floor(NeedFirst)), 0, ViewHeight);
        Cut.End = std::clamp(static_cast<int32>(std::ceil(NeedEnd)), Cut.First, ViewHeight);
        const double D = Grid.Divisor;
        if (Stages[Stage].bSmall)
        {
            Cut.First = std::clamp(static_cast<int32>(std::floor(NeedFirst / D)) - 2, 0, Grid.Height);
            Cut.End = std::clamp(static_cast<int32>(std::ceil(NeedEnd / D)) + 2, Cut.First, Grid.Height);
        }
        if (!Stages[Stage].bReadsOwnPixel)
        {
            if (Stages[Stage].Reach < 0.0)
            {
                break;
            }
            // A block's sample point lies up to a block from the rows it stands for.
            const double Spare = Stages[Stage].Reach + (Stages[Stage].bSmall ? D : 0.0);
            NeedFirst -= Spare;
            NeedEnd += Spare;
        }
    }
    return Cuts;
}

struct FProgram
{
    TWeakObjectPtr<UMaterial> Material;
    GLuint Name = 0;
    EMaterialTemplate Template = EMaterialTemplate::OpaqueLit;
    // A post material that reads the custom stencil IDs, so the frame must write them.
    bool bReadsIDs = false;
    // A post material that reads the frame only at its own pixel, where the template reads it for it.
    bool bReadsOwnPixel = false;
    // Its vertex function may move vertices anywhere, so the mesh's bounds do not hold what it draws.
    bool bMovesVertices = false;
    // Opaque, and every pixel it covers it fills at the depth of its triangle (it discards none and
    // writes no depth of its own), so what it draws hides whatever lies behind.
    bool bFillsCover = false;
    // The build for skinned meshes, whose vertices follow their bones.
    bool bSkinned = false;
    // Its code never names a normal, so each pixel is lit along the mesh's own normal where it lies.
    bool bMeshNormal = false;
    // The material's code as this build compiled it (its switches defined), for the depth-only build.
    std::string SurfaceCode;
    // A bit for each of its material's texture parameters, in their order, that its code reads only by
    // texel (see SceneShaders::ReadsOnlyTexels).
    uint32 TexelOnlyTextures = 0;
    // The depth-only build of an opaque surface (see SceneShaders::MeshDepthFragment), made when an early
    // depth pass first draws it; bRunsSurface when it runs the material's code (a vertex function, or a
    // surface that decides its own coverage), which reads the material's parameters.
    std::unique_ptr<FProgram> Depth;
    bool bDepthTried = false;
    // Drawn at least once into the view's target, or into a capture's: the driver has built its code.
    bool bDrawnInView = false, bDrawnInCapture = false;
    bool bRunsSurface = false;
    // Looked up by the caller's characters: a draw sets dozens of uniforms, and a key made for each
    // would allocate wherever the name is long.
    struct FNameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view Name) const { return std::hash<std::string_view>()(Name); }
    };
    std::unordered_map<std::string, GLint, FNameHash, std::equal_to<>> Locations;

    GLint At(const char* Uniform)
    {
        auto It = Locations.find(std::string_view(Uniform));
        if (It == Locations.end())
        {
            It = Locations.emplace(Uniform, glGetUniformLocation(Name, Uniform)).first;
        }
        return It->second;
    }
};

struct FDraw
{
    const FGpuMesh* Mesh = nullptr;
    UMaterialInterface* Material = nullptr;
    FProgram* Program = nullptr;
    bool bMirrored = false;
    double Distance = 0;
    // To the far side of its bounds: opaque draws go nearest first by it, so a shell round the view
    // (a sky dome, a sea to the horizon) shades only what the rest left open.
    double Reach = 0;
    // Translucent draws go back to front within one priority; higher priorities draw later.
    float SortPriority = 0.f;
    size_t FirstInstance = 0;
    size_t InstanceCount = 0;
    // The section's run of the mesh's indices.
    int32 FirstIndex = 0;
    int32 IndexCount = 0;
    bool bCastShadow = false;
    // A caster where it stood the frame before: the shadow map may keep its depth.
    bool bStillShadow = false;
    // In the view; a draw outside it is kept only for the shadow map.
    bool bInView = true;
    // Under the warm-up, the first draw of a part not seen now (hidden, or out of the view), drawn to no
    // pixel: a software driver builds a program's code at its first draw, and so does it under the
    // cover rather than in the frame the part comes into sight (a turn of the view, a part shown).
    bool bWarmOnly = false;

    int64 Triangles() const { return static_cast<int64>(IndexCount / 3) * static_cast<int64>(InstanceCount); }
};

struct FTarget
{
    GLuint Framebuffer = 0;
    GLuint Color = 0;
    GLuint Stencil = 0;
    GLuint Depth = 0;
    int32 Width = 0, Height = 0;
};

GLuint MakeTexture(GLint Format, GLenum External, GLenum Type, int32 W, int32 H, GLint Filter)
{
    RenderGL::FKeepTextureBinding Keep;
    GLuint Name = 0;
    glGenTextures(1, &Name);
    glBindTexture(GL_TEXTURE_2D, Name);
    glTexImage2D(GL_TEXTURE_2D, 0, Format, W, H, 0, External, Type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return Name;
}

void DeleteTarget(FTarget& T)
{
    const GLuint Textures[3] = {T.Color, T.Stencil, T.Depth};
    glDeleteTextures(3, Textures);
    glDeleteFramebuffers(1, &T.Framebuffer);
    T = FTarget();
}

// A colour target, with the stencil ID and depth attachments for the scene target.
FTarget MakeTarget(int32 W, int32 H, GLint Format, bool bScene, GLint Filter = GL_LINEAR)
{
    FTarget T;
    T.Width = W;
    T.Height = H;
    glGenFramebuffers(1, &T.Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, T.Framebuffer);
    T.Color = MakeTexture(Format, GL_RGBA, GL_FLOAT, W, H, Filter);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, T.Color, 0);
    if (bScene)
    {
        T.Stencil = MakeTexture(GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, W, H, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, T.Stencil, 0);
        T.Depth = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, W, H, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, T.Depth, 0);
        const GLenum Buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, Buffers);
    }
    return T;
}

// The light cells and their entries, which the lamp loop reads by index, in buffers read as images: the
// software rasteriser loads a buffer's texel with one index and no sampler, where a 2D texture's fetch works
// out a row and a column and tests both, and the loop fetches three texels for every lamp that reaches a
// pixel. A buffer read as a texture would do as well, but its sampler state is whatever another program left
// on its slot, and the driver builds a shader's code anew for each: an image has no sampler. The driver's
// build also goes by a buffer's size, so each is a power of two of texels that only grows and the data fills
// its start (a buffer sized to its contents built the same draw again whenever a light or a cell's list more
// or less came into view).
constexpr size_t DataTextureMinTexels = 1024;

// After this many frames in a row with a glow, the tone map stops asking whether the next has one.
constexpr int32 GlowRunNotAsked = 8;

// The scene data's formats: four 32-bit floats or words, two words, or one word a texel.
size_t DataTexelBytes(GLenum Format)
{
    return Format == GL_RGBA32F || Format == GL_RGBA32UI ? 16 : Format == GL_RG32UI ? 8 : 4;
}

struct FDataBuffer
{
    // Two, taken in turn: each view of a frame (a capture, then the player's) fills its own, where
    // filling the one the last view's draws still read would wait for them to finish.
    GLuint Names[2] = {0, 0};
    GLuint Buffers[2] = {0, 0};
    size_t Capacity[2] = {0, 0};
    int32 Current = 1;
    GLuint Texture = 0;
    bool bWarnedFull = false;

    // Data holds whole texels.
    void Upload(const void* Data, size_t Bytes, GLenum Format)
    {
        Fill(Bytes, Format, [Data](void* To, size_t Sent) { std::memcpy(To, Data, Sent); });
    }
    // The same for data made only to be sent: Write(To, Sent) writes its first Sent bytes (whole texels)
    // straight into the buffer's memory, where data made first and then sent is moved once more (a Boss
    // frame's light cells are about 4 MB).
    template <typename FWrite> void Fill(size_t Bytes, GLenum Format, const FWrite& Write)
    {
        const size_t TexelBytes = DataTexelBytes(Format);
        static const size_t Most = []
        {
            GLint MaxTexels = 0;
            glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &MaxTexels);
            return std::max<size_t>(static_cast<size_t>(MaxTexels), DataTextureMinTexels);
        }();
        size_t Texels = Bytes / TexelBytes;
        if (Texels > Most)
        {
            if (!bWarnedFull)
            {
                bWarnedFull = true;
                UE_LOG(LogRender, Warning,
                       "Render: %zu texels of scene data past the driver's %zu; the rest is left out", Texels,
                       Most);
            }
            Texels = Most;
        }
        Current = 1 - Current;
        if (!Names[Current])
        {
            glGenTextures(1, &Names[Current]);
            glGenBuffers(1, &Buffers[Current]);
        }
        Texture = Names[Current];
        glBindBuffer(GL_TEXTURE_BUFFER, Buffers[Current]);
        size_t& Have = Capacity[Current];
        const bool bGrows = Texels > Have || Have == 0;
        if (bGrows)
        {
            Have = std::max(Have, DataTextureMinTexels);
            while (Have < Texels)
            {
                Have *= 2;
            }
            Have = std::min(Have, Most);
            glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(Have * TexelBytes), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        if (Texels > 0)
        {
            // Mapped as glBufferSubData would write it: waiting for draws that still read the buffer, if any.
            void* To = glMapBufferRange(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(Texels * TexelBytes),
                                        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
            if (To)
            {
                Write(To, Texels * TexelBytes);
                glUnmapBuffer(GL_TEXTURE_BUFFER);
            }
        }
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
        if (bGrows)
        {
            // The active unit's binding is given back: these stay bound on their own units through a pass.
            GLint Old = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_BUFFER, &Old);
            glBindTexture(GL_TEXTURE_BUFFER, Texture);
            glTexBuffer(GL_TEXTURE_BUFFER, Format, Buffers[Current]);
            glBindTexture(GL_TEXTURE_BUFFER, static_cast<GLuint>(Old));
        }
    }
    void Release()
    {
        glDeleteTextures(2, Names);
        glDeleteBuffers(2, Buffers);
        Names[0] = Names[1] = 0;
        Buffers[0] = Buffers[1] = 0;
        Capacity[0] = Capacity[1] = 0;
        Texture = 0;
    }
};

// The bones, which vertex programs read by index, in a 2D texture of DataTextureWidth texels a row: it has
// its own fixed sampler, and its size only grows, by whole powers of two, so no draw builds its code again
// as bones come and go.
constexpr int32 DataTextureWidth = 1024;

struct FDataTexture
{
    // Two, taken in turn: each view of a frame (a capture, then the player's) fills its own, where
    // filling the one the last view's draws still read would wait for them to finish.
    GLuint Names[2] = {0, 0};
    int32 Rows[2] = {0, 0};
    int32 Current = 1;
    GLuint Texture = 0;

    // Data holds whole texels.
    void Upload(const void* Data, size_t Bytes, GLenum Format)
    {
        const bool bFloat = Format == GL_RGBA32F;
        const size_t TexelBytes = DataTexelBytes(Format);
        const GLenum External = bFloat                   ? GL_RGBA
                                : Format == GL_RGBA32UI ? GL_RGBA_INTEGER
                                : Format == GL_RG32UI   ? GL_RG_INTEGER
                                                        : GL_RED_INTEGER;
        const GLenum Type = bFloat ? GL_FLOAT : GL_UNSIGNED_INT;
        const size_t Texels = std::max<size_t>((Bytes + TexelBytes - 1) / TexelBytes, 1);
        const int32 RowsUsed = static_cast<int32>((Texels + DataTextureWidth - 1) / DataTextureWidth);
        Current = 1 - Current;
        if (!Names[Current])
        {
            glGenTextures(1, &Names[Current]);
        }
        Texture = Names[Current];
        RenderGL::FKeepTextureBinding Keep;
        glBindTexture(GL_TEXTURE_2D, Texture);
        int32& Have = Rows[Current];
        if (RowsUsed > Have)
        {
            Have = std::max(Have, 1);
            while (Have < RowsUsed)
            {
                Have *= 2;
            }
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(Format), DataTextureWidth, Have, 0, External, Type,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        // The whole rows straight from the data, then what the last row holds: its tail is whatever was
        // there, and no index reaches it. A copy into whole rows first would move every byte once more.
        const size_t Given = Bytes / TexelBytes;
        const int32 FullRows = static_cast<int32>(Given / DataTextureWidth);
        const int32 Tail = static_cast<int32>(Given % DataTextureWidth);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (FullRows > 0)
        {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, DataTextureWidth, FullRows, External, Type, Data);
        }
        if (Tail > 0)
        {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, FullRows, Tail, 1, External, Type,
                            static_cast<const uint8*>(Data) +
                                static_cast<size_t>(FullRows) * DataTextureWidth * TexelBytes);
        }
    }
    void Release()
    {
        glDeleteTextures(2, Names);
        Names[0] = Names[1] = 0;
        Rows[0] = Rows[1] = 0;
        Texture = 0;
    }
};

// A point or spot light's cone beside its sphere: a spot lights nothing outside it, so a cell its
// sphere reaches but its cone misses leaves it out. A point light's has no angle (Cos 0).
struct FLightCone
{
    FVector Apex, Axis;
    float Sin = 1.f, Cos = 0.f;
};

// The lights and atmosphere of the frame, read from the world.
struct FFrameLights
{
    std::vector<float> Data; // three RGBA texels per point or spot light
    std::vector<FVector> Centres;
    std::vector<float> Radii;
    std::vector<FLightCone> Cones;
    float DirDirection[MaxDirectionalLights * 4] = {};
    float DirColor[MaxDirectionalLights * 4] = {};
    int32 DirCount = 0;
    FVector SunDirection{0, 0, 1};
    FLinearColor SunColor = FLinearColor::Black;
    float SunIlluminance = 0.f;
    bool bAtmosphere = false;
    float SkyLightIntensity = 0.f;
    // The sky lights' colour, and the colour from below when one sets it.
    FLinearColor SkyLightColor = FLinearColor::White;
    bool bSkyLowerSolid = false;
    FLinearColor SkyLowerColor = FLinearColor::Black;
    bool bFog = false;
    float Fog[8] = {};
    float FogCutoff = 0.f;
    // The fog's glow toward the sun: colour and exponent, then its start distance.
    float FogDirectional[4] = {};
    float FogDirectionalStart = 0.f;
    // The directional light the shadow map is drawn for, -1 for none.
    int32 ShadowDir = -1;
    // Without one, the first point light that casts (its index among the point lights), and its place
    // and reach.
    int32 ShadowPoint = -1;
    FVector ShadowPointPosition = FVector::ZeroVector;
    float ShadowPointRadius = 0.f;
    // Lights turned down to black, left out of the frame's lists: how many, and whether one of them was
    // the first that casts, whose shadow then falls on no light at all.
    int32 DarkDirCount = 0, DarkCount = 0;
    bool bShadowClaimed = false, bPointShadowClaimed = false;
};

// Everything a view's light cells and their entries are worked out from, as numbers: the point and spot
// lights (and which casts the point shadow), then the view's own (its place, axes and projection, the
// channels its surfaces use, which way the cells are sent). Equal numbers make equal cells.
void CellInputs(const FFrameLights& Lights, std::initializer_list<double> View, std::vector<double>& Out)
{
    Out.assign(Lights.Data.begin(), Lights.Data.end());
    for (size_t L = 0; L < Lights.Radii.size(); ++L)
    {
        const FVector& C = Lights.Centres[L];
        const FLightCone& Cone = Lights.Cones[L];
        Out.insert(Out.end(), {C.X, C.Y, C.Z, static_cast<double>(Lights.Radii[L]), Cone.Apex.X,
                               Cone.Apex.Y, Cone.Apex.Z, Cone.Axis.X, Cone.Axis.Y, Cone.Axis.Z,
                               static_cast<double>(Cone.Sin), static_cast<double>(Cone.Cos)});
    }
    Out.push_back(static_cast<double>(Lights.ShadowPoint));
    Out.insert(Out.end(), View);
}
} // namespace

struct FRenderer::FImpl
{
    FTextureCache Textures;
    FMeshCache Meshes;
    FSlateRenderer Slate;
    // A material's programs, one for each set of its switches that has been drawn.
    std::map<std::pair<const UMaterial*, uint32>, FProgram> Programs;
    std::set<std::string> MissingShaders;
    GLuint SkyProgram = 0, BloomProgram = 0, BloomWideProgram = 0, TonemapProgram = 0, ExpandProgram = 0;
    // The tone map for a frame with no colour grading.
    GLuint TonemapPlainProgram = 0;
    // Both, for a frame where no pixel glows; the query counts the texels over the bloom's threshold, and
    // the driver draws the tone map that fits by its count, without the calling thread reading it. The
    // driver's calling thread waits there for the frame so far, so after a run of frames that all glowed the
    // glows are drawn without asking, and counted only one frame in a run's length: a scene that always
    // glows pays no wait, and one where a glow comes and goes (twinkling stars) still has its dark frames
    // found.
    GLuint TonemapDarkProgram = 0, TonemapPlainDarkProgram = 0;
    GLuint GlowQuery = 0;
    bool bGlowQuery = false, bGlowCounted = false;
    int32 GlowedInARow = 0, FramesNotCounted = 0;
    GLuint MeasureProgram = 0, CoarseProgram = 0;
    // The coarse composite over a scene where nothing was drawn behind the coarse surfaces.
    GLuint CoarseBareProgram = 0;
    // The base-colour view's last pass, and whether the view being drawn is in it (the main view only).
    GLuint BaseColorProgram = 0;
    bool bBaseColorView = false;
    // Whether the world drawn has a fog: without one, the surfaces are built without the fog's code,
    // which a software rasteriser would run for every pixel only to leave its colour as it was.
    bool bSceneFog = true;
    // The last view's scene pass wrote its stencil IDs.
    bool bViewWritesIDs = false;
    GLuint EmptyVertexArray = 0;
    GLuint InstanceBuffer = 0;
    // The light cells and their entries: in buffers read as images, or where the driver has no images in
    // 2D textures.
    bool bDataImages = true;
    // Each view's light cells (a capture's by its framebuffer, the player's view 0), in buffers of its
    // own, so each view keeps its last cells while they hold (see CellInputs) though others draw between.
    struct FViewCells
    {
        FDataBuffer CellBuffer, ItemBuffer;
        FDataTexture CellTexture, ItemTexture;
        // What the cells sent last were worked out from, and their tables' starts.
        std::vector<double> SentFrom;
        std::array<int32, 8> TableStarts{};
    };
    std::map<uint32, FViewCells> CellsOf;
    FDataTexture BoneBuffer;
    // A light a cell keeps: whether it lies low under the cell, its lighting channels, and the height it
    // lights no upward face above.
    struct FCellLight
    {
        uint32 Cell, Light;
        bool bBelow;
        uint8 Channels;
        float Bound;
    };
    // The view's light cells as they are worked out and sent, kept from frame to frame: filled again in
    // the memory the last frame's took, they cost no allocation and no fresh pages each frame.
    std::vector<FCellLight> CellLights;
    std::vector<uint32> CellData, CellItems;
    std::vector<double> CellInputsNow;
    std::vector<float> CellEntryData;
    FTarget Scene;
    // The scene drawn smaller for a post material that reads it in blocks, its tone-mapped frame and the
    // frames of the post materials drawn in blocks, each read pixel by pixel (never a blend of two).
    FTarget SmallScene, SmallTone, SmallPost[2];
    FTarget Bloom[4];
    FTarget Final[2];
    // The default glow's near and wide levels, in 32-bit floats holding the 16-bit values the chain's
    // levels would: the software rasteriser reads a 32-bit texel without converting it, and the tone
    // map filters both levels at every pixel of the frame.
    FTarget Glow[2];
    // The coarse translucent surfaces' target, with a copy of the scene's depth at its size.
    FTarget CoarseTarget;
    // The frame's brightness in a few blocks, and the exposure that follows it from frame to frame.
    FTarget Measure;
    FEyeAdaptation EyeAdaptation;
    const UWorld* AdaptedWorld = nullptr;
    int32 FinalIndex = 0;
    FRenderStats Stats;
    std::vector<FInstance> Instances;
    // Twelve floats a bone: the three rows of each skinned instance's bone matrices.
    std::vector<float> Bones;
    // Coarse: translucent draws of materials drawn smaller ("// resolution 1/N"), blended over the scene
    // together before the full-size translucent ones.
    std::vector<FDraw> Opaque, Translucent, Coarse;
    int64 Frame = 0;
    FPassClock Clock;
    FShadowMap Shadow;
    // The world bounds of the frame's shadow casters within reach of the camera.
    FBox ShadowCasters;
    // The bounds of the casters drawn anew each frame (not bMovingUnbounded: all of them have bounds).
    FBox MovingCasters;
    bool bMovingUnbounded = false;
    // What each caster of each view's last frame was and where it stood (by the view's keeper, see
    // FShadowMap::Render), and the numbers of this frame's still casters in draw order.
    std::unordered_map<const UPrimitiveComponent*, std::array<double, 12>> Casters;
    std::unordered_map<uint32, std::unordered_map<const UPrimitiveComponent*, std::array<double, 12>>>
        LastCastersOf;
    std::unordered_map<uint32, FVector> LastSweepOf;
    std::vector<double> StillCasters;
    FSceneCaptureRenderer Captures;
    // The scene capture being drawn, if any.
    const FSceneCaptureView* ActiveCapture = nullptr;
    // How many mip levels finer than its own pixels' the scene pass samples textures at: a scene drawn
    // a block a pixel reads them as the full-size scene does at each block's centre. Each texture keeps
    // the bias last set on it.
    float TextureLodBias = 0.f;
    std::unordered_map<GLuint, float> TextureBias;
    // The warm-up under a cover (DrawWarmUp).
    bool bWarmUp = false;

    // The materials, programs and textures drawn together since the warm-up began. A software driver
    // builds its code for a program at its first draw, and again for each new set of textures and
    // states a material brings to it: a sprite's instance that swaps its picture for one of another
    // size or filter pays a build as long as a new program's, so the textures are part of the key.
    // Kept only under the warm-up, so materials made in play never pile up here. A capture's draws are
    // kept apart from the view's: it draws into its own target, for which the driver builds again.
    std::set<std::tuple<const UMaterialInterface*, GLuint, size_t, bool>> DrawnWith;

    static size_t TextureSet(UMaterialInterface& Material)
    {
        const UMaterial* Base = Material.GetBaseMaterial();
        size_t Key = 0;
        if (Base)
        {
            for (const auto& [Name, Default] : Base->TextureParameters)
            {
                Key = Key * 1000003u ^ std::hash<const void*>()(Material.GetTextureParameterValue(Name));
            }
        }
        return Key;
    }
    std::tuple<const UMaterialInterface*, GLuint, size_t, bool> DrawnKey(const FDraw& Draw) const
    {
        return {Draw.Material, Draw.Program->Name, TextureSet(*Draw.Material), ActiveCapture != nullptr};
    }
    bool IsFirstDraw(const FDraw& Draw) const
    {
        return bWarmUp && !DrawnWith.count(DrawnKey(Draw));
    }
    // Under the warm-up, a first draw waits for a later frame once this frame has paid its share. The
    // share counts the programs built this frame as well as the first draws: on a driver with no cache
    // of its code, building a scene's programs costs about as much as drawing with them.
    bool WarmUpSpent() const
    {
        const FBuildTally& Builds = RenderGL::FrameBuilds();
        return (Builds.FirstDrawSeconds + Builds.ProgramSeconds) * 1000.0 >=
               CVarWarmUpFirstDrawMs.GetValueOnGameThread();
    }
    void HoldBack()
    {
        Stats.bDrawsHeldBack = true;
        ++Stats.DrawsHeldBack;
    }
    // A frame that has made no first draw yet and built no more than the one program it always may: its
    // first draw, however dear, is the frame's one at the least. (Builds take a dozen milliseconds each,
    // so a frame that built several has spent most of a share before its draws begin.)
    static bool FrameFresh()
    {
        const FBuildTally& Builds = RenderGL::FrameBuilds();
        return Builds.FirstDraws == 0 && Builds.Programs <= 1;
    }
    // bDear: the first draw of a program never drawn before (or of a full-screen pass with targets it
    // never drew into), where the driver builds its code, 100-300 ms on software GL; a first draw with
    // another material's textures is often far cheaper. A dear one goes only as the frame's first, so a
    // frame never pays for two, nor for one on top of a share already spent on builds or cheaper draws.
    bool HoldsBack(bool bFirstDraw, bool bDear)
    {
        if (!bWarmUp || !bFirstDraw || FrameFresh() || (!bDear && !WarmUpSpent()))
        {
            return false;
        }
        HoldBack();
        return true;
    }
    // A surface's program not built yet waits for a later frame the same way, and its draws with it; each
    // frame builds at least one, so the warm-up always moves on. The post materials are built as they
    // come: the frame's passes after the scene hang on them.
    bool HoldsBackBuild(EMaterialTemplate Template)
    {
        if (!bWarmUp || Template == EMaterialTemplate::PostProcess || RenderGL::FrameBuilds().Programs == 0 ||
            !WarmUpSpent())
        {
            return false;
        }
        HoldBack();
        bBuildHeldBack = true;
        return true;
    }
    // The gathered list left out a part whose program waits: the shadow map keeps no depth of its still
    // casters this frame, since that depth would lack the part on the frames after, where the same casters
    // stand still.
    bool bBuildHeldBack = false;

    // Under the warm-up, when the widgets cover every row of the view (a fade held shut), the passes that
    // make the shown picture from the scene (bloom, tone map, post materials, expansion) show nothing: each
    // draws to no pixel, and a pass with a program, target and source it has not drawn with waits its turn
    // past the frame's share as a surface's first draw does. The software driver builds their code for
    // each new set of targets (a scene's pixel look brings its own sizes and formats), and a scene's
    // first frame would otherwise pay for them all at once. The exposure is still measured from the
    // scene each frame, as it was: only what follows it waits.
    bool bChainHidden = false;
    // The passes drawn so far, by program, target, source and size; kept for the renderer's life, as the
    // driver keeps the code it built (few: a handful a scene).
    std::set<std::tuple<GLuint, GLuint, GLuint, int32, int32, bool>> ChainDrawn;

    // One full-screen pass of the chain, drawn as its program, target (bound, with its viewport) and
    // source (bound to its unit) are set; bBlends when it adds to what the target holds.
    bool DrawChainPass(const char* Pass, GLuint Program, GLuint Framebuffer, GLuint Source, int32 Width,
                       int32 Height, bool bBlends = false)
    {
        return DrawFullScreen(Pass, Program, Framebuffer, Source, Width, Height, bBlends, bChainHidden,
                              bChainHidden);
    }
    // A full-screen pass, whose first draw with its program, target and source may wait for a later frame
    // under the warm-up (bMayWait) as a surface's does, and which is drawn to no pixel (bToNoPixel) where
    // nothing would show it. False where it waits.
    bool DrawFullScreen(const char* Pass, GLuint Program, GLuint Framebuffer, GLuint Source, int32 Width,
                        int32 Height, bool bBlends, bool bMayWait, bool bToNoPixel)
    {
        const auto Key = std::make_tuple(Program, Framebuffer, Source, Width, Height, bBlends);
        const bool bFirst = ChainDrawn.insert(Key).second;
        if (!bMayWait)
        {
            const double Start = WallSeconds();
            glDrawArrays(GL_TRIANGLES, 0, 3);
            // Outside a cover a pass with targets or a build it has not drawn with stalls its frame.
            if (const double Took = WallSeconds() - Start; Took > SlowPlayDrawSeconds)
            {
                UE_LOG(LogRender, Log, "Render: a draw of the %s pass took %.0f ms", Pass, Took * 1000.0);
            }
            return true;
        }
        if (HoldsBack(bFirst, true))
        {
            ChainDrawn.erase(Key);
            return false;
        }
        if (bToNoPixel)
        {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 0, 0);
        }
        const double Start = bFirst ? WallSeconds() : 0.0;
        glDrawArrays(GL_TRIANGLES, 0, 3);
        if (bToNoPixel)
        {
            glDisable(GL_SCISSOR_TEST);
        }
        if (bFirst)
        {
            const double Took = WallSeconds() - Start;
            ++RenderGL::FrameBuilds().FirstDraws;
            RenderGL::FrameBuilds().FirstDrawSeconds += Took;
            if (Took > SlowFirstDrawSeconds)
            {
                UE_LOG(LogRender, Log, "Render: the first draw of the %s pass took %.0f ms", Pass,
                       Took * 1000.0);
            }
        }
        return true;
    }

    // A post material's switches are turned on in play (a cut's colour fringe, an art style), and each
    // set of them is a build of its own, whose first draw stalls a software driver's frame for a few
    // hundred milliseconds. So under a cover hiding the whole chain, each frame draws a post material
    // with one set not drawn yet since the cover came, its own first, until it has drawn them all
    // (of its first MaxWarmedSwitches switches; its others as it has them).
    static constexpr size_t MaxWarmedSwitches = 4;
    std::set<std::pair<const UMaterial*, uint32>> PostSwitchesDrawn;
    // Under this cover a frame has drawn its last passes through its own targets with nothing held back.
    bool bDrawnThroughTargets = false;
    // Under this cover the scene's light has been measured, as an automatic exposure measures it.
    bool bLightMeasured = false;
    uint32 PostSwitchesToDraw(const UMaterial& Base, uint32 Own) const
    {
        if (!PostSwitchesDrawn.count({&Base, Own}))
        {
            return Own;
        }
        const uint32 Sets = 1u << std::min(Base.Switches.size(), MaxWarmedSwitches);
        const uint32 Kept = Own & ~(Sets - 1u);
        for (uint32 Set = 0; Set < Sets; ++Set)
        {
            if (!PostSwitchesDrawn.count({&Base, Set | Kept}))
            {
                return Set | Kept;
            }
        }
        return Own;
    }

    ~FImpl()
    {
        for (auto& [Key, Program] : Programs)
        {
            glDeleteProgram(Program.Name);
            glDeleteProgram(Program.Depth ? Program.Depth->Name : 0);
        }
        glDeleteQueries(1, &GlowQuery);
        for (GLuint P : {SkyProgram, BloomProgram, BloomWideProgram, TonemapProgram, TonemapPlainProgram,
                         TonemapDarkProgram, TonemapPlainDarkProgram, ExpandProgram, BaseColorProgram,
                         MeasureProgram, CoarseProgram, CoarseBareProgram})
        {
            glDeleteProgram(P);
        }
        glDeleteVertexArrays(1, &EmptyVertexArray);
        glDeleteSamplers(1, &TexelSampler);
        glDeleteBuffers(1, &InstanceBuffer);
        for (auto& [Keeper, View] : CellsOf)
        {
            View.CellBuffer.Release();
            View.ItemBuffer.Release();
            View.CellTexture.Release();
            View.ItemTexture.Release();
        }
        CellsOf.clear();
        BoneBuffer.Release();
        ReleaseTargets();
    }

    void ReleaseTargets()
    {
        DeleteTarget(Scene);
        DeleteTarget(SmallScene);
        DeleteTarget(SmallTone);
        for (FTarget& T : SmallPost)
        {
            DeleteTarget(T);
        }
        for (FTarget& T : Bloom)
        {
            DeleteTarget(T);
        }
        for (FTarget& T : Glow)
        {
            DeleteTarget(T);
        }
        for (FTarget& T : Final)
        {
            DeleteTarget(T);
        }
        DeleteTarget(Measure);
        DeleteTarget(CoarseTarget);
    }

    // Translucent surfaces drawn into a target Divisor times smaller each way. Its alpha is what the
    // scene behind them still shows, so the whole stack composites in one blend.
    void EnsureCoarseTarget(int32 W, int32 H)
    {
        if (CoarseTarget.Width == W && CoarseTarget.Height == H)
        {
            return;
        }
        DeleteTarget(CoarseTarget);
        CoarseTarget = MakeTarget(W, H, GL_RGBA16F, false);
        // The scene's depth is blitted into it, which takes the same format.
        CoarseTarget.Depth =
            MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, W, H, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, CoarseTarget.Depth, 0);
    }

    void EnsureTargets(int32 W, int32 H)
    {
        if (Scene.Width == W && Scene.Height == H)
        {
            return;
        }
        ReleaseTargets();
        Scene = MakeTarget(W, H, GL_RGBA16F, true);
        for (int32 I = 0; I < 4; ++I)
        {
            // Bloom starts at a quarter of the frame: wide glows need no finer grain.
            Bloom[I] = MakeTarget(std::max(1, W >> (I + 2)), std::max(1, H >> (I + 2)), GL_RGBA16F, false);
        }
        for (int32 I = 0; I < 2; ++I)
        {
            Glow[I] = MakeTarget(Bloom[I].Width, Bloom[I].Height, GL_RGBA32F, false);
        }
        for (FTarget& T : Final)
        {
            T = MakeTarget(W, H, GL_RGBA8, false);
        }
        Measure = MakeTarget(MeasureWidth, MeasureHeight, GL_RGBA16F, false, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void EnsureSmallTargets(int32 W, int32 H)
    {
        if (SmallScene.Width == W && SmallScene.Height == H)
        {
            return;
        }
        DeleteTarget(SmallScene);
        DeleteTarget(SmallTone);
        SmallScene = MakeTarget(W, H, GL_RGBA16F, true);
        SmallTone = MakeTarget(W, H, GL_RGBA8, false, GL_NEAREST);
        for (FTarget& T : SmallPost)
        {
            DeleteTarget(T);
            T = MakeTarget(W, H, GL_RGBA8, false, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Which of the base material's switches the drawn material turns on, a bit each.
    static uint32 SwitchesOf(UMaterialInterface& Material, const UMaterial& Base)
    {
        uint32 On = 0;
        for (size_t I = 0; I < Base.Switches.size(); ++I)
        {
            On |= Material.GetScalarParameterValue(Base.Switches[I]) != 0.f ? 1u << I : 0u;
        }
        return On;
    }

    // How far up or down a post material reads the frame before it, in view pixels (at least one), or -1
    // for anywhere: a switch on builds in effects that may read anywhere unless it says how far.
    static double ReachOf(UMaterialInterface& Material, const UMaterial& Base, int32 ViewHeight)
    {
        if (Base.Reach.empty())
        {
            return -1.0;
        }
        const uint32 On = SwitchesOf(Material, Base);
        double Reach = 0.0;
        for (size_t I = 0; I < Base.Switches.size(); ++I)
        {
            const bool bSaid =
                std::any_of(Base.Reach.begin(), Base.Reach.end(),
                            [&](const UMaterial::FReachTerm& T) { return T.Parameter == Base.Switches[I]; });
            if ((On & (1u << I)) && !bSaid)
            {
                return -1.0;
            }
        }
        for (const UMaterial::FReachTerm& Term : Base.Reach)
        {
            const auto Switch = std::find(Base.Switches.begin(), Base.Switches.end(), Term.Parameter);
            if (Switch != Base.Switches.end() && !(On & (1u << (Switch - Base.Switches.begin()))))
            {
                continue;
            }
            float Value = 0.f;
            if (!Material.GetScalarParameterValue(Term.Parameter, Value))
            {
                return -1.0;
            }
            Reach += std::abs(Value) * (Term.bViewHeights ? ViewHeight : 1.0);
        }
        return std::ceil(std::max(Reach, 1.0));
    }

    // A section that takes up the indices where the one before it ends, with the same material, is
    // drawn with it: the same triangles in the same order draw the same picture, and a software driver
    // pays its setup and the material's uniforms once a draw on the calling thread.
    static std::vector<FStaticMeshSection> JoinedSections(const UPrimitiveComponent& Mesh,
                                                          const std::vector<FStaticMeshSection>& Sections)
    {
        std::vector<FStaticMeshSection> Joined;
        for (const FStaticMeshSection& Section : Sections)
        {
            if (!Joined.empty() &&
                Section.FirstIndex == Joined.back().FirstIndex + Joined.back().NumIndices &&
                Mesh.GetMaterial(Section.MaterialIndex) == Mesh.GetMaterial(Joined.back().MaterialIndex))
            {
                Joined.back().NumIndices += Section.NumIndices;
                continue;
            }
            Joined.push_back(Section);
        }
        return Joined;
    }

    // bSkinned: the build for skinned meshes, which alone reads the bone palette.
    // bToneMaps: the post material's build that tone maps the scene where it reads it (the frame's first
    // pass, in place of the tone map's own).
    FProgram* ProgramFor(UMaterial* Material, uint32 Switches = 0, bool bSkinned = false, bool bToneMaps = false)
    {
        // The base-colour view's surfaces are builds of their own, so the lit ones pay nothing for it.
        const bool bBaseColor = bBaseColorView && Material->Template != EMaterialTemplate::PostProcess;
        bSkinned = bSkinned && Material->Template != EMaterialTemplate::PostProcess;
        bToneMaps = bToneMaps && Material->Template == EMaterialTemplate::PostProcess;
        const bool bFogless =
            !bSceneFog && Material->bApplyFog && Material->Template != EMaterialTemplate::PostProcess;
        constexpr uint32 BaseColorBuild = 1u << 31, ToneMapBuild = 1u << 30, SkinnedBuild = 1u << 29,
                         FoglessBuild = 1u << 28;
        const auto Key = std::make_pair(static_cast<const UMaterial*>(Material),
                                        Switches | (bBaseColor ? BaseColorBuild : 0u) |
                                            (bToneMaps ? ToneMapBuild : 0u) | (bSkinned ? SkinnedBuild : 0u) |
                                            (bFogless ? FoglessBuild : 0u));
        auto It = Programs.find(Key);
        if (It != Programs.end() && It->second.Material.Get() == Material)
        {
            return It->second.Name ? &It->second : nullptr;
        }
        if (HoldsBackBuild(Material->Template))
        {
            return nullptr;
        }
        if (It != Programs.end())
        {
            glDeleteProgram(It->second.Name);
            glDeleteProgram(It->second.Depth ? It->second.Depth->Name : 0);
            Programs.erase(It);
        }
        FProgram Program;
        Program.Material = Material;
        Program.Template = Material->Template;
        Program.bSkinned = bSkinned;
        std::string Code;
        const std::string File = Material->GetShaderFilePath();
        if (!FFileHelper::LoadFileToString(Code, File))
        {
            if (MissingShaders.insert(File).second)
            {
                UE_LOG(LogRender, Warning, "Material %s: shader %s is missing; drawing it plain",
                       Material->GetName().c_str(), File.c_str());
            }
            Code = SceneShaders::FallbackCode(*Material);
        }
        std::string Defines;
        for (size_t I = 0; I < Material->Switches.size(); ++I)
        {
            Defines += Str::Printf("#define SWITCH_%s %d\n", *Material->Switches[I], (Switches >> I) & 1u);
        }
        if (!Defines.empty())
        {
            Code = Defines + "#line 1\n" + Code;
        }
        const bool bPost = Material->Template == EMaterialTemplate::PostProcess;
        Program.bReadsIDs = bPost && Code.find("SampleCustomStencil") != std::string::npos;
        Program.bReadsOwnPixel = bPost && Code.find("SampleSceneColor") == std::string::npos;
        Program.bMovesVertices = !bPost && VertexFunctionMovesVertices(Code);
        Program.bMeshNormal = !bPost && Code.find("Normal") == std::string::npos;
        Program.bFillsCover = (Material->Template == EMaterialTemplate::OpaqueLit ||
                               Material->Template == EMaterialTemplate::Unlit) &&
                              !Program.bMovesVertices && Code.find("discard") == std::string::npos &&
                              Code.find("gl_FragDepth") == std::string::npos;
        uint32 Bit = 1;
        for (const auto& [Name, Default] : Material->TextureParameters)
        {
            Program.TexelOnlyTextures |= SceneShaders::ReadsOnlyTexels(Code, *Name) ? Bit : 0u;
            Bit <<= 1;
        }
        auto Vertex = [&](const std::string& Body)
        {
            return bPost ? std::string(RenderGL::FullScreenVertexShader())
                         : SceneShaders::MeshVertex(*Material, Body, bSkinned);
        };
        auto Fragment = [&](const std::string& Body)
        {
            return bPost ? SceneShaders::PostProcessFragment(*Material, Body, bToneMaps)
                         : SceneShaders::MeshFragment(*Material, Body, bBaseColor, !bFogless, bDataImages);
        };
        Program.Name = RenderGL::CompileProgram(File, Vertex(Code), Fragment(Code));
        Program.SurfaceCode = Code;
        if (!Program.Name)
        {
            const std::string Fallback = SceneShaders::FallbackCode(*Material);
            Program.Name =
                RenderGL::CompileProgram(File + " (fallback)", Vertex(Fallback), Fragment(Fallback));
            Program.SurfaceCode = Fallback;
        }
        if (bPost)
        {
            Program.SurfaceCode.clear();
        }
        FProgram& Made = Programs.emplace(Key, std::move(Program)).first->second;
        return Made.Name ? &Made : nullptr;
    }

    // The depth-only build of an opaque program, made on its first call; null when it does not build.
    FProgram* DepthProgramFor(FProgram& Program)
    {
        UMaterial* Material = Program.Material.Get();
        if (!Program.bDepthTried && Material)
        {
            Program.bDepthTried = true;
            auto Depth = std::make_unique<FProgram>();
            Depth->Material = Material;
            Depth->Template = Program.Template;
            Depth->bSkinned = Program.bSkinned;
            Depth->TexelOnlyTextures = Program.TexelOnlyTextures;
            Depth->bRunsSurface = SceneShaders::HasVertexFunction(Program.SurfaceCode) ||
                                  SceneShaders::DecidesCoverage(Program.SurfaceCode);
            // The vertex program of the surface's own build, from the same source: the compiler gives its
            // position the same arithmetic in both, so the depth laid here is the depth the opaque pass then
            // meets to the bit. (Declaring the position invariant in both would be the stated guarantee,
            // but it changes how today's programs place a few pixels.)
            Depth->Name = RenderGL::CompileProgram(
                Material->GetShaderFilePath() + " (depth)",
                SceneShaders::MeshVertex(*Material, Program.SurfaceCode, Program.bSkinned),
                SceneShaders::MeshDepthFragment(*Material, Program.SurfaceCode));
            if (Depth->Name)
            {
                Program.Depth = std::move(Depth);
            }
        }
        return Program.Depth.get();
    }

    void GatherLights(UWorld* World, FFrameLights& Out)
    {
        for (AActor* Actor : World->GetActors())
        {
            for (const auto& Owned : Actor->GetComponents())
            {
                UActorComponent* Component = Owned.Get();
                auto* Scene = Cast<USceneComponent>(Component);
                if (!Scene || !Scene->IsRegistered() || !Scene->IsVisibleInWorld())
                {
                    continue;
                }
                if (auto* Sky = Cast<USkyLightComponent>(Scene))
                {
                    Out.SkyLightIntensity += Sky->bAffectsWorld ? Sky->Intensity : 0.f;
                    if (Sky->bAffectsWorld)
                    {
                        Out.SkyLightColor = Sky->GetLightColor();
                        Out.bSkyLowerSolid = Out.bSkyLowerSolid || Sky->bLowerHemisphereIsSolidColor;
                        Out.SkyLowerColor =
                            Sky->bLowerHemisphereIsSolidColor ? Sky->LowerHemisphereColor : Out.SkyLowerColor;
                    }
                }
                else if (Cast<USkyAtmosphereComponent>(Scene))
                {
                    Out.bAtmosphere = true;
                }
                else if (auto* Fog = Cast<UExponentialHeightFogComponent>(Scene); Fog && !Out.bFog)
                {
                    Out.bFog = true;
                    const FLinearColor& C = Fog->FogInscatteringColor;
                    const float Values[8] = {C.R,
                                             C.G,
                                             C.B,
                                             Fog->StartDistance,
                                             Fog->FogDensity,
                                             Fog->FogHeightFalloff,
                                             static_cast<float>(Fog->GetComponentLocation().Z),
                                             Fog->FogMaxOpacity};
                    std::copy(Values, Values + 8, Out.Fog);
                    Out.FogCutoff = Fog->FogCutoffDistance;
                    const FLinearColor& D = Fog->DirectionalInscatteringColor;
                    const float Directional[4] = {D.R, D.G, D.B, Fog->DirectionalInscatteringExponent};
                    std::copy(Directional, Directional + 4, Out.FogDirectional);
                    Out.FogDirectionalStart = Fog->DirectionalInscatteringStartDistance;
                }
                else if (auto* Light = Cast<ULightComponent>(Scene); Light && Light->bAffectsWorld)
                {
                    AddLight(*Light, Out);
                }
            }
        }
    }

    void AddLight(const ULightComponent& Light, FFrameLights& Out)
    {
        const FLinearColor C = Light.GetLightColor() * Light.Intensity;
        const int32 Mask = ChannelMask(Light.LightingChannels);
        // A light turned down to black adds nothing to any pixel, yet every pixel it reaches would still
        // walk it (a lamp waiting to come on lies over half the Tutorial's stage). It keeps its place in
        // the limits and its claim on the shadow, so the lights that do shine are lit as before.
        const bool bDark = C.R == 0.f && C.G == 0.f && C.B == 0.f;
        if (auto* Sun = Cast<UDirectionalLightComponent>(const_cast<ULightComponent*>(&Light)))
        {
            const FVector ToLight = -Sun->GetForwardVector();
            if (Sun->bAtmosphereSunLight || Out.SunIlluminance == 0.f)
            {
                Out.SunDirection = ToLight;
                Out.SunColor = Light.GetLightColor();
                Out.SunIlluminance = Light.Intensity;
            }
            if (Out.DirCount + Out.DarkDirCount < MaxDirectionalLights && bDark)
            {
                ++Out.DarkDirCount;
                Out.bShadowClaimed = Out.bShadowClaimed || (Light.CastShadows && Out.ShadowDir < 0);
            }
            else if (Out.DirCount + Out.DarkDirCount < MaxDirectionalLights)
            {
                float* D = &Out.DirDirection[Out.DirCount * 4];
                float* Colour = &Out.DirColor[Out.DirCount * 4];
                D[0] = static_cast<float>(ToLight.X);
                D[1] = static_cast<float>(ToLight.Y);
                D[2] = static_cast<float>(ToLight.Z);
                D[3] = static_cast<float>(Mask);
                Colour[0] = C.R;
                Colour[1] = C.G;
                Colour[2] = C.B;
                if (Light.CastShadows && Out.ShadowDir < 0 && !Out.bShadowClaimed)
                {
                    Out.ShadowDir = Out.DirCount;
                }
                ++Out.DirCount;
            }
            return;
        }
        auto* Point = Cast<UPointLightComponent>(const_cast<ULightComponent*>(&Light));
        if (!Point || Point->AttenuationRadius <= 0.f ||
            static_cast<int32>(Out.Radii.size()) + Out.DarkCount >= MaxLights)
        {
            return;
        }
        auto* Spot = Cast<USpotLightComponent>(Point);
        if (bDark)
        {
            ++Out.DarkCount;
            Out.bPointShadowClaimed =
                Out.bPointShadowClaimed || (Light.CastShadows && !Spot && Out.ShadowPoint < 0);
            return;
        }
        const FVector P = Point->GetComponentLocation();
        const FVector F = Point->GetForwardVector();
        const float DegToRad = 3.14159265f / 180.f;
        // Three texels a light, the fewest the shader's loop can fetch on every pixel: where and how
        // far it reaches (as 1 / radius squared), its colour and channels, and its cone as a line,
        // smoothstep's ramp folded into the axis (Scale) and a bias, so a point light (axis 0, bias 1)
        // takes the same path as a spot, with no branch.
        float Scale = 0.f, Bias = 1.f;
        const float CosOuter = Spot ? std::cos(Spot->OuterConeAngle * DegToRad) : 0.f;
        if (Spot)
        {
            const float CosInner = std::max(std::cos(Spot->InnerConeAngle * DegToRad), CosOuter + 1e-4f);
            Scale = 1.f / (CosInner - CosOuter);
            Bias = -CosOuter * Scale;
        }
        const float Radius = Point->AttenuationRadius;
        // The falloff rides above the three channel bits of the mask's texel: 0 for the inverse
        // square, else the exponent in hundredths, so the light keeps to three texels.
        const float FalloffCode =
            Point->bUseInverseSquaredFalloff
                ? 0.f
                : std::round(std::clamp(Point->LightFalloffExponent, 0.01f, 16.f) * 100.f);
        const float Texels[12] = {static_cast<float>(P.X),
                                  static_cast<float>(P.Y),
                                  static_cast<float>(P.Z),
                                  1.f / (Radius * Radius),
                                  C.R,
                                  C.G,
                                  C.B,
                                  static_cast<float>(Mask) + 8.f * FalloffCode,
                                  static_cast<float>(F.X) * Scale,
                                  static_cast<float>(F.Y) * Scale,
                                  static_cast<float>(F.Z) * Scale,
                                  Bias};
        if (Light.CastShadows && !Spot && Out.ShadowPoint < 0 && !Out.bPointShadowClaimed)
        {
            Out.ShadowPoint = static_cast<int32>(Out.Radii.size());
            Out.ShadowPointPosition = P;
            Out.ShadowPointRadius = Radius;
        }
        Out.Data.insert(Out.Data.end(), Texels, Texels + 12);
        // A narrow spot reaches only the cone along its axis: the smallest sphere round that cone (through
        // its apex and its rim) is what the cells test it by, where a point light's is its reach.
        const float CosHalf = Spot ? std::cos(std::clamp(Spot->OuterConeAngle, 0.f, 89.f) * DegToRad) : 0.f;
        // The cells go by the very cone the shader draws, while it is narrower than a half space.
        Out.Cones.push_back(
            {P, F, std::sqrt(std::max(1.f - CosOuter * CosOuter, 0.f)), CosOuter > 0.0175f ? CosOuter : 0.f});
        if (CosHalf > 0.70710678f)
        {
            const float Half = Radius / (2.f * CosHalf);
            Out.Centres.push_back(P + F * Half);
            Out.Radii.push_back(Half);
        }
        else
        {
            Out.Centres.push_back(P);
            Out.Radii.push_back(Radius);
        }
    }

    // The frame's mean luminance before exposure: the measuring pass's blocks, read back and averaged
    // in log2, so a few bright lamps do not outweigh the room they light.
    float MeasureMeanLuminance(GLuint SceneColor)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, Measure.Framebuffer);
        glViewport(0, 0, MeasureWidth, MeasureHeight);
        glUseProgram(MeasureProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, SceneColor);
        glUniform1i(RenderGL::Uniform(MeasureProgram, "Source"), 0);
        glUniform2f(RenderGL::Uniform(MeasureProgram, "BlockSize"), 1.f / MeasureWidth, 1.f / MeasureHeight);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::array<float, MeasureWidth * MeasureHeight> Blocks{};
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, MeasureWidth, MeasureHeight, GL_RED, GL_FLOAT, Blocks.data());
        double Sum = 0.0;
        for (float Block : Blocks)
        {
            Sum += Block;
        }
        return static_cast<float>(std::exp2(Sum / Blocks.size()));
    }

    // Sorts every point and spot light into the froxels its sphere may reach, so a pixel walks only
    // the lights near it. Each cell is four values: where its lights start, how many, how many more
    // follow that lie low enough below the whole cell (their centre plus BelowSlope of their radius
    // under its lowest point), and the highest such bound. An upward face above that bound turns away
    // from all of those lights, so the shader leaves them out of its loop: a deck lit from under its
    // rim pays nothing for those lights on its top.
    void BuildClusters(const FFrameLights& Lights, const FVector& Camera, const FViewBasis& Basis,
                       float XScale, float YScale, float Near, uint32 SurfaceMasks,
                       std::vector<uint32>& Cells, std::vector<uint32>& Items,
                       std::array<int32, 8>& OutTableStarts, float XOffset = 0.f, float YOffset = 0.f)
    {
        const int32 CellCount = ClusterX * ClusterY * ClusterZ;
        const float LogScale = ClusterZ / std::log(ClusterFar / Near);
        auto SliceOf = [&](float Depth)
        {
            return std::clamp(static_cast<int32>(std::log(std::max(Depth, Near) / Near) * LogScale), 0,
                              ClusterZ - 1);
        };
        struct FRange
        {
            int32 X0, X1, Y0, Y1, Z0, Z1;
        };
        // Each cell's box in view space: its depth slice, and across it the tile's edges scaled by
        // depth (a tile edge at NDC e lies at (e - Offset) * depth / Scale).
        float SliceDepth[ClusterZ + 1];
        for (int32 Z = 0; Z <= ClusterZ; ++Z)
        {
            SliceDepth[Z] = Near * std::exp(static_cast<float>(Z) / LogScale);
        }
        float XEdges[ClusterX + 1], YEdges[ClusterY + 1];
        for (int32 T = 0; T <= ClusterX; ++T)
        {
            XEdges[T] = ((static_cast<float>(T) / ClusterX) * 2.f - 1.f - XOffset) / XScale;
        }
        for (int32 T = 0; T <= ClusterY; ++T)
        {
            YEdges[T] = ((static_cast<float>(T) / ClusterY) * 2.f - 1.f - YOffset) / YScale;
        }
        // How far a centre at C lies outside the span a tile covers between depths Z0 and Z1 (its
        // edges at Lo * depth and Hi * depth), 0 inside.
        auto AxisGap = [](float C, float Lo, float Hi, float Z0, float Z1)
        {
            const float Min = std::min(Lo * Z0, Lo * Z1), Max = std::max(Hi * Z0, Hi * Z1);
            return C < Min ? Min - C : (C > Max ? C - Max : 0.f);
        };
        // Whether a cell's box (its tile's edges at Lo * depth and Hi * depth, between depths Z0 and Z1)
        // may hold a point of the cone: by the sphere round the box.
        auto CellTouchesCone = [](float XLo, float XHi, float YLo, float YHi, float Z0, float Z1,
                                  const FVector& Apex, const FVector& Axis, const FLightCone& Cone)
        {
            const float XMin = std::min(XLo * Z0, XLo * Z1), XMax = std::max(XHi * Z0, XHi * Z1);
            const float YMin = std::min(YLo * Z0, YLo * Z1), YMax = std::max(YHi * Z0, YHi * Z1);
            const FVector Half(0.5 * (XMax - XMin), 0.5 * (YMax - YMin), 0.5 * (Z1 - Z0));
            const FVector Middle(0.5 * (XMax + XMin), 0.5 * (YMax + YMin), 0.5 * (Z1 + Z0));
            return FMath::SphereConeIntersection(Middle - Apex, Half.Size(), Axis, Cone.Sin, Cone.Cos);
        };
        // A cell's lowest world height: the lowest of its box's eight corners.
        std::vector<float> CellLowZ(CellCount, 0.f);
        for (int32 Z = 0; Z < ClusterZ; ++Z)
        {
            const float Depths[2] = {std::max(Z == 0 ? 0.f : SliceDepth[Z], Near),
                                     Z == ClusterZ - 1 ? 1e9f : SliceDepth[Z + 1]};
            for (int32 Y = 0; Y < ClusterY; ++Y)
            {
                for (int32 X = 0; X < ClusterX; ++X)
                {
                    float Low = std::numeric_limits<float>::max();
                    for (const float Depth : Depths)
                    {
                        for (const float XE : {XEdges[X], XEdges[X + 1]})
                        {
                            for (const float YE : {YEdges[Y], YEdges[Y + 1]})
                            {
                                Low = std::min(Low, static_cast<float>(Camera.Z + XE * Depth * Basis.Right.Z +
                                                                      YE * Depth * Basis.Up.Z +
                                                                      Depth * Basis.Forward.Z));
                            }
                        }
                    }
                    CellLowZ[(Z * ClusterY + Y) * ClusterX + X] = Low;
                }
            }
        }
        std::vector<FCellLight>& Pairs = CellLights;
        Pairs.clear();
        for (size_t L = 0; L < Lights.Radii.size(); ++L)
        {
            const FVector Rel = Lights.Centres[L] - Camera;
            const float R = Lights.Radii[L];
            const float X = static_cast<float>(FVector::DotProduct(Rel, Basis.Right));
            const float Y = static_cast<float>(FVector::DotProduct(Rel, Basis.Up));
            const float D = static_cast<float>(FVector::DotProduct(Rel, Basis.Forward));
            FRange Range{0, ClusterX - 1, 0, ClusterY - 1, SliceOf(D - R), SliceOf(D + R)};
            // The cone in the same view axes, its tip and its axis.
            const FLightCone& Cone = Lights.Cones[L];
            const bool bCone = Cone.Cos > 0.f;
            const FVector ApexRel = Cone.Apex - Camera;
            const FVector Apex(FVector::DotProduct(ApexRel, Basis.Right),
                               FVector::DotProduct(ApexRel, Basis.Up),
                               FVector::DotProduct(ApexRel, Basis.Forward));
            const FVector Axis(FVector::DotProduct(Cone.Axis, Basis.Right),
                               FVector::DotProduct(Cone.Axis, Basis.Up),
                               FVector::DotProduct(Cone.Axis, Basis.Forward));
            if (D + R < Near)
            {
                continue;
            }
            // The tiles a slice of the sphere can show in: its box across the slice (the cross-section's
            // reach sideways, its near and far depths within the slice), projected. A light near the
            // camera would otherwise test every tile of the screen in each of its slices.
            auto Tiles = [](float C, float Reach, float ZNear, float ZFar, float Scale, float Offset, int32 Count,
                            int32& Lo, int32& Hi)
            {
                const float Max = C + Reach, Min = C - Reach;
                const float NdcMax = Max * Scale / (Max > 0 ? ZNear : ZFar) + Offset;
                const float NdcMin = Min * Scale / (Min < 0 ? ZNear : ZFar) + Offset;
                Lo = std::clamp(static_cast<int32>(std::floor((NdcMin * 0.5f + 0.5f) * Count)), 0, Count - 1);
                Hi = std::clamp(static_cast<int32>(std::floor((NdcMax * 0.5f + 0.5f) * Count)), 0, Count - 1);
                return NdcMax >= -1.f && NdcMin <= 1.f;
            };
            // Within its slices' tiles a sphere seen at an angle still misses many cells, and each cell a
            // light keeps is paid for by every pixel in it, so each cell's box is tested too.
            // The bound is the light's own, not the sphere round a spot's cone.
            const float* Own = &Lights.Data[L * 12];
            const float Bound = Own[2] + BelowSlope / std::sqrt(std::max(Own[3], 1e-12f));
            const uint8 Channels = static_cast<uint8>(static_cast<uint32>(Own[7]) & 7u);
            for (int32 Z = Range.Z0; Z <= Range.Z1; ++Z)
            {
                const float Z0 = Z == 0 ? 0.f : SliceDepth[Z];
                const float Z1 = Z == ClusterZ - 1 ? 1e9f : SliceDepth[Z + 1];
                const float DZ = D < Z0 ? Z0 - D : (D > Z1 ? D - Z1 : 0.f);
                if (DZ >= R)
                {
                    continue;
                }
                // No pixel lies nearer than the near plane, so neither does any part of a slice it shades.
                const float ZNear = std::max({Z0, D - R, Near}), ZFar = std::min(Z1, D + R);
                const float Reach2 = R * R - DZ * DZ;
                const float Across = std::sqrt(Reach2);
                if (ZFar < ZNear ||
                    !Tiles(X, Across, ZNear, ZFar, XScale, XOffset, ClusterX, Range.X0, Range.X1) ||
                    !Tiles(Y, Across, ZNear, ZFar, YScale, YOffset, ClusterY, Range.Y0, Range.Y1))
                {
                    continue;
                }
                for (int32 Y0 = Range.Y0; Y0 <= Range.Y1; ++Y0)
                {
                    const float DY = AxisGap(Y, YEdges[Y0], YEdges[Y0 + 1], Z0, Z1);
                    if (DY * DY >= Reach2)
                    {
                        continue;
                    }
                    for (int32 X0 = Range.X0; X0 <= Range.X1; ++X0)
                    {
                        const float DX = AxisGap(X, XEdges[X0], XEdges[X0 + 1], Z0, Z1);
                        if (DX * DX + DY * DY < Reach2 &&
                            (!bCone || CellTouchesCone(XEdges[X0], XEdges[X0 + 1], YEdges[Y0], YEdges[Y0 + 1],
                                                       Z0, Z1, Apex, Axis, Cone)))
                        {
                            const uint32 C = static_cast<uint32>((Z * ClusterY + Y0) * ClusterX + X0);
                            Pairs.push_back(
                                {C, static_cast<uint32>(L), Bound < CellLowZ[C], Channels, Bound});
                        }
                    }
                }
            }
        }
        // Table 0 lists every light of a cell. A channel mask the frame's surfaces use that some light
        // lacks gets a table of its own, without the lights sharing none of its channels: a surface
        // lit through it walks only lights that may reach it, where each light it walks costs it the
        // whole loop's body (the figures' own lights cost the deck under them as much as a lantern).
        // The shader trusts its table for the channels, so a surface of no channel gets an empty one.
        constexpr uint32 EveryLight = ~0u;
        std::vector<uint32> TableMasks = {EveryLight};
        OutTableStarts.fill(0);
        const auto LightMask = [&](uint32 Light)
        { return static_cast<uint32>(Lights.Data[Light * 12 + 7]) & 7u; };
        for (uint32 Mask = 0; Mask < 8; ++Mask)
        {
            bool bSomeLightLacksIt = false;
            for (size_t L = 0; L < Lights.Radii.size() && !bSomeLightLacksIt; ++L)
            {
                bSomeLightLacksIt = (LightMask(static_cast<uint32>(L)) & Mask) == 0;
            }
            if ((SurfaceMasks & (1u << Mask)) != 0 && bSomeLightLacksIt)
            {
                OutTableStarts[Mask] = static_cast<int32>(TableMasks.size()) * CellCount;
                TableMasks.push_back(Mask);
            }
        }
        Cells.assign(TableMasks.size() * CellCount * 4, 0);
        Items.clear();
        std::vector<uint32> Counts, BelowCounts;
        std::vector<float> BelowTop;
        for (size_t Table = 0; Table < TableMasks.size(); ++Table)
        {
            const uint32 Mask = TableMasks[Table];
            const auto Holds = [&](const FCellLight& Pair)
            { return Mask == EveryLight || (Pair.Channels & Mask) != 0; };
            Counts.assign(CellCount, 0);
            BelowCounts.assign(CellCount, 0);
            BelowTop.assign(CellCount, -std::numeric_limits<float>::max());
            for (const FCellLight& Pair : Pairs)
            {
                if (!Holds(Pair))
                {
                    continue;
                }
                if (Pair.bBelow)
                {
                    ++BelowCounts[Pair.Cell];
                    BelowTop[Pair.Cell] = std::max(BelowTop[Pair.Cell], Pair.Bound);
                }
                else
                {
                    ++Counts[Pair.Cell];
                }
            }
            uint32* TableCells = &Cells[Table * CellCount * 4];
            uint32 Offset = static_cast<uint32>(Items.size());
            for (int32 C = 0; C < CellCount; ++C)
            {
                TableCells[C * 4] = Offset;
                Offset += Counts[C] + BelowCounts[C];
                std::memcpy(&TableCells[C * 4 + 3], BelowCounts[C] > 0 ? &BelowTop[C] : &CellLowZ[C],
                            sizeof(float));
            }
            Items.resize(Offset, 0);
            // The cell's other lights first, then those below it, each run in the lights' order.
            for (const FCellLight& Pair : Pairs)
            {
                if (!Holds(Pair))
                {
                    continue;
                }
                uint32* Cell = &TableCells[Pair.Cell * 4];
                const uint32 At = Pair.bBelow ? Counts[Pair.Cell] + Cell[2]++ : Cell[1]++;
                Items[Cell[0] + At] = Pair.Light;
            }
        }
    }

    bool IsSeen(const UPrimitiveComponent& Primitive, const AActor* ViewOwner) const
    {
        if (ActiveCapture ? !ActiveCapture->Sees(Primitive) : Primitive.bVisibleInSceneCaptureOnly)
        {
            return false;
        }
        const AActor* Owner = Primitive.GetOwner();
        if (Primitive.bOwnerNoSee && ViewOwner && Owner == ViewOwner)
        {
            return false;
        }
        return !Primitive.bOnlyOwnerSee || (ViewOwner && Owner == ViewOwner);
    }

    void AddInstance(const FTransform& T, const FVector& Camera, const UPrimitiveComponent& Primitive,
                     const float* Custom, int32 CustomCount)
    {
        FInstance I{};
        FillRows(T, Camera, I.Rows);
        for (int32 K = 0; K < std::min(CustomCount, 8); ++K)
        {
            I.Custom[K] = Custom[K];
        }
        I.Misc[0] = Primitive.bRenderCustomDepth
                        ? static_cast<float>(std::clamp(Primitive.CustomDepthStencilValue, 0, 255))
                        : 0.f;
        I.Misc[1] = static_cast<float>(ChannelMask(Primitive.LightingChannels));
        Instances.push_back(I);
    }

    // Appends the component's bone matrices (reference pose to current pose, in component space) to
    // the frame's palette and answers the first one's index.
    int32 AddBones(const USkinnedMeshComponent& Skinned)
    {
        const int32 First = static_cast<int32>(Bones.size() / 12);
        const USkeletalMesh* Asset = Skinned.GetSkinnedAsset();
        const std::vector<FTransform>& Pose = Skinned.GetComponentSpaceTransforms();
        const std::vector<FTransform> Rest = Asset->GetRefSkeleton().ToComponentSpace({});
        const bool bPosed = !Rest.empty() && Pose.size() == Rest.size();
        for (size_t B = 0; B < std::max<size_t>(Rest.size(), 1); ++B)
        {
            // The affine map a vertex follows: out of the bone's rest place, into its place now.
            auto Map = [&](const FVector& P)
            { return bPosed ? Pose[B].TransformPosition(Rest[B].InverseTransformPosition(P)) : P; };
            const FVector Origin = Map(FVector::ZeroVector);
            const FVector Axes[3] = {Map(FVector(1, 0, 0)) - Origin, Map(FVector(0, 1, 0)) - Origin,
                                     Map(FVector(0, 0, 1)) - Origin};
            for (int32 Row = 0; Row < 3; ++Row)
            {
                for (int32 Column = 0; Column < 3; ++Column)
                {
                    Bones.push_back(static_cast<float>(Component(Axes[Column], Row)));
                }
                Bones.push_back(static_cast<float>(Component(Origin, Row)));
            }
        }
        return First;
    }

    // The program a mesh section draws with, and its material (the slot's, else the default one); null for
    // a section of no indices or a post material on a mesh, which draw nothing.
    FProgram* SectionProgram(const UPrimitiveComponent& Mesh, const FStaticMeshSection& Section,
                             bool bSkinned, UMaterialInterface*& OutMaterial)
    {
        UMaterialInterface* Material = Mesh.GetMaterial(Section.MaterialIndex);
        OutMaterial = Material ? Material : UMaterial::GetDefaultMaterial();
        UMaterial* Base = OutMaterial ? OutMaterial->GetBaseMaterial() : nullptr;
        FProgram* Program = Base ? ProgramFor(Base, SwitchesOf(*OutMaterial, *Base), bSkinned) : nullptr;
        return Program && Program->Template != EMaterialTemplate::PostProcess && Section.NumIndices > 0
                   ? Program
                   : nullptr;
    }

    // Parts not seen this frame whose first draw the warm-up makes (FDraw::bWarmOnly), one instance each.
    std::vector<std::pair<FDraw, FInstance>> WarmDraws;
    void AddWarmDraw(FDraw Part, const FInstance& Instance)
    {
        Part.bInView = true;
        Part.bWarmOnly = true;
        Part.bCastShadow = false;
        Part.bStillShadow = false;
        const auto Key = DrawnKey(Part);
        if (!IsFirstDraw(Part) || std::any_of(WarmDraws.begin(), WarmDraws.end(),
                                              [this, &Key](const std::pair<FDraw, FInstance>& Warm)
                                              { return DrawnKey(Warm.first) == Key; }))
        {
            return;
        }
        WarmDraws.emplace_back(Part, Instance);
    }
    // The materials the game will put on parts later (UWorld::AddMaterialToWarm), each first drawn now,
    // under the cover, with the first part of each kind (plain or skinned) the gather meets.
    const std::vector<TObjectPtr<UMaterialInterface>>* LaterMaterials = nullptr;
    void WarmLater(bool bSkinned, FDraw Part, const FInstance& Instance)
    {
        if (!LaterMaterials)
        {
            return;
        }
        for (UMaterialInterface* Later : *LaterMaterials)
        {
            UMaterial* Base = Later ? Later->GetBaseMaterial() : nullptr;
            FProgram* Program = Base ? ProgramFor(Base, SwitchesOf(*Later, *Base), bSkinned) : nullptr;
            if (!Program || Program->Template == EMaterialTemplate::PostProcess)
            {
                continue;
            }
            Part.Material = Later;
            Part.Program = Program;
            AddWarmDraw(Part, Instance);
        }
    }
    // A hidden part's sections, as the view would draw them once it is shown.
    void WarmUnseen(UPrimitiveComponent& Mesh, UStaticMesh* StaticMesh, USkinnedMeshComponent* Skinned,
                    const FVector& Camera)
    {
        const FGpuMesh* Gpu = StaticMesh ? Meshes.Get(StaticMesh) : Meshes.Get(Skinned->GetSkinnedAsset());
        if (!Gpu)
        {
            return;
        }
        const size_t First = Instances.size();
        AddInstance(Mesh.GetComponentTransform(), Camera, Mesh, nullptr, 0);
        const FInstance Instance = Instances[First];
        Instances.resize(First);
        FDraw Part;
        Part.Mesh = Gpu;
        for (const FStaticMeshSection& Section : JoinedSections(
                 Mesh, StaticMesh ? StaticMesh->GetSections() : Skinned->GetSkinnedAsset()->GetSections()))
        {
            UMaterialInterface* Material = nullptr;
            FProgram* Program = SectionProgram(Mesh, Section, Skinned != nullptr, Material);
            if (!Program)
            {
                continue;
            }
            Part.Material = Material;
            Part.Program = Program;
            Part.FirstIndex = Section.FirstIndex;
            Part.IndexCount = Section.NumIndices;
            AddWarmDraw(Part, Instance);
            WarmLater(Skinned != nullptr, Part, Instance);
        }
    }

    // A plain part that is a solid box (its mesh is exactly its bounds' box, every section drawn by a
    // program that fills what it covers) hides from the eye whatever lies wholly in its shadow: from an
    // eye outside a convex solid, the solid with the space behind it is itself convex, so a box whose
    // eight corners each lie in it lies wholly in it. The walls, slabs and blocks of a set are such
    // parts, and the props behind them cost their triangles for no pixel.
    struct FBoxOccluder
    {
        // World to the box's own frame (rows of a 3 x 4 map), and its box there, pulled in on every
        // side so that what it hides lies clearly inside its outline and behind its faces.
        double ToLocal[12];
        FBox Inner;
        // Above 0, the solid is the round one of this radius inside Inner, about its middle: a ball, or
        // with bUpright a cylinder as tall as Inner.
        double Round = 0;
        bool bUpright = false;
        // The eye must stand clear of the box by the near plane's reach, or the near plane cuts it open.
        FBox Clear;
        double Size = 0;
    };
    std::vector<FBoxOccluder> BoxOccluders;
    // The largest boxes in view are the ones that hide most; a few of them keep the test cheap.
    static constexpr size_t MaxBoxOccluders = 16;
    // The discs of the pass's flat parts that hide what lies under them.
    std::vector<FDiscOccluder> DiscOccluders;

    // Twelve triangles, two on each face of the bounds' box that together cover it, all wound to face
    // out: a box seen from outside, never one turned inside out (whose far side would show through).
    static bool IsSolidBox(const UStaticMesh& Mesh)
    {
        const FBox& B = Mesh.GetBounds();
        const std::vector<FVector>& Points = Mesh.GetPositions();
        const std::vector<uint32>& Indices = Mesh.GetIndices();
        if (Mesh.GetNumTriangles() != 12 || !B.bIsValid || Indices.size() != 36)
        {
            return false;
        }
        const FVector Size = B.GetSize();
        double Covered[6] = {0, 0, 0, 0, 0, 0};
        for (size_t I = 0; I < Indices.size(); I += 3)
        {
            const FVector& A = Points[Indices[I]];
            const FVector& C1 = Points[Indices[I + 1]];
            const FVector& C2 = Points[Indices[I + 2]];
            const FVector Face = FVector::CrossProduct(C1 - A, C2 - A);
            int32 On = -1;
            for (int32 Side = 0; Side < 6 && On < 0; ++Side)
            {
                const int32 Axis = Side / 2;
                const double Plane = Component(Side % 2 ? B.Max : B.Min, Axis);
                const double Out = Side % 2 ? 1.0 : -1.0;
                const bool bFlat = std::abs(Component(A, Axis) - Plane) < 1e-4 &&
                                   std::abs(Component(C1, Axis) - Plane) < 1e-4 &&
                                   std::abs(Component(C2, Axis) - Plane) < 1e-4;
                On = bFlat && Component(Face, Axis) * Out > 0.0 ? Side : -1;
            }
            if (On < 0)
            {
                return false;
            }
            Covered[On] += 0.5 * Face.Size();
        }
        for (int32 Side = 0; Side < 6; ++Side)
        {
            const int32 Axis = Side / 2;
            const double Area = Component(Size, (Axis + 1) % 3) * Component(Size, (Axis + 2) % 3);
            if (std::abs(Covered[Side] - Area) > 1e-3 * Area)
            {
                return false;
            }
        }
        return true;
    }

    static FVector MapBy(const double M[12], const FVector& P)
    {
        return FVector(M[0] * P.X + M[1] * P.Y + M[2] * P.Z + M[3],
                       M[4] * P.X + M[5] * P.Y + M[6] * P.Z + M[7],
                       M[8] * P.X + M[9] * P.Y + M[10] * P.Z + M[11]);
    }

    // Whether the segment from A to B meets the box (the slabs' test); with Round above 0, whether it
    // meets the ball of that radius about the box's middle, or (bUpright) the upright cylinder as tall
    // as the box.
    static bool SegmentMeetsBox(const FVector& A, const FVector& B, const FBox& Box, double Round = 0.0,
                                bool bUpright = false)
    {
        double Enter = 0.0, Leave = 1.0;
        for (int32 Axis = Round <= 0.0 ? 0 : bUpright ? 2 : 3; Axis < 3; ++Axis)
        {
            const double From = Component(A, Axis), Along = Component(B, Axis) - From;
            const double Lo = Component(Box.Min, Axis), Hi = Component(Box.Max, Axis);
            if (std::abs(Along) < 1e-12)
            {
                if (From < Lo || From > Hi)
                {
                    return false;
                }
                continue;
            }
            double T0 = (Lo - From) / Along, T1 = (Hi - From) / Along;
            if (T0 > T1)
            {
                std::swap(T0, T1);
            }
            Enter = std::max(Enter, T0);
            Leave = std::min(Leave, T1);
            if (Enter > Leave)
            {
                return false;
            }
        }
        if (Round <= 0.0)
        {
            return true;
        }
        // Within the height it crosses, the segment comes nearest the axis (or the middle) where the square
        // of its distance (a parabola in the segment's parameter) is least.
        const FVector Middle = Box.GetCenter();
        const FVector From = A - Middle, Along = B - A;
        const double Z = bUpright ? 0.0 : 1.0;
        const double Length = Along.X * Along.X + Along.Y * Along.Y + Z * Along.Z * Along.Z;
        const double Toward = From.X * Along.X + From.Y * Along.Y + Z * From.Z * Along.Z;
        const double T = Length > 1e-12 ? std::clamp(-Toward / Length, Enter, Leave) : Enter;
        const FVector Near = From + Along * T;
        return Near.X * Near.X + Near.Y * Near.Y + Z * Near.Z * Near.Z <= Round * Round;
    }

    // The solid boxes of the world that this pass draws, largest in view first, and the discs of the parts
    // that declare one.
    void GatherOccluders(UWorld* World, const FViewCone& Cone, const AActor* ViewOwner,
                         const std::vector<TWeakObjectPtr<AActor>>* HiddenActors)
    {
        BoxOccluders.clear();
        DiscOccluders.clear();
        // The near plane's corners lie within this distance of the eye.
        const double NearReach =
            2.0 * Cone.Near *
            std::sqrt(1.0 + std::pow((1.0 + std::abs(Cone.XOffset)) / std::max(Cone.XScale, 1e-3f), 2.0) +
                      std::pow((1.0 + std::abs(Cone.YOffset)) / std::max(Cone.YScale, 1e-3f), 2.0));
        for (AActor* Actor : World->GetActors())
        {
            if (HiddenActors && !ActiveCapture &&
                std::any_of(HiddenActors->begin(), HiddenActors->end(),
                            [Actor](const TWeakObjectPtr<AActor>& Hidden) { return Hidden.Get() == Actor; }))
            {
                continue;
            }
            for (const auto& Owned : Actor->GetComponents())
            {
                auto* Plain = Cast<UStaticMeshComponent>(Owned.Get());
                UStaticMesh* Mesh = Plain ? Plain->GetDrawnStaticMesh() : nullptr;
                const bool bDisc = Mesh && Plain->OccluderRadius > 0.f;
                const bool bRound = Mesh && !bDisc && Mesh->SolidCore != UStaticMesh::ESolidCore::None &&
                                    Mesh->SolidCoreRadius > 0.0;
                if (!Mesh || Cast<UInstancedStaticMeshComponent>(Plain) || Plain->GetFarMesh() ||
                    !Plain->IsRegistered() || !Plain->IsVisibleInWorld() || !Plain->bRenderInMainPass ||
                    !IsSeen(*Plain, ViewOwner) || !Meshes.Get(Mesh) ||
                    !(bDisc || bRound || IsSolidBox(*Mesh)))
                {
                    continue;
                }
                bool bFills = !Mesh->GetSections().empty();
                for (const FStaticMeshSection& Section : JoinedSections(*Plain, Mesh->GetSections()))
                {
                    UMaterialInterface* Material = nullptr;
                    const FProgram* Program = SectionProgram(*Plain, Section, false, Material);
                    bFills = bFills && Program && Program->bFillsCover;
                }
                const FTransform& T = Plain->GetComponentTransform();
                if (bDisc)
                {
                    if (bFills)
                    {
                        const double Scale = std::min(std::abs(T.Scale3D.X), std::abs(T.Scale3D.Y));
                        const FVector Up = T.Rotation.RotateVector(FVector(0, 0, T.Scale3D.Z < 0 ? -1 : 1));
                        DiscOccluders.push_back(
                            {T.TransformPosition(FVector::ZeroVector), Up, Plain->OccluderRadius * Scale});
                    }
                    continue;
                }
                const FBox World = Plain->GetWorldBounds();
                if (!bFills || !World.bIsValid || !Cone.SeesBox(World.GetCenter(), World.GetExtent()))
                {
                    continue;
                }
                const FVector Scale(std::abs(T.Scale3D.X), std::abs(T.Scale3D.Y), std::abs(T.Scale3D.Z));
                if (Scale.X < 1e-6 || Scale.Y < 1e-6 || Scale.Z < 1e-6)
                {
                    continue;
                }
                FBoxOccluder Box;
                const FVector Origin = T.InverseTransformPosition(FVector::ZeroVector);
                const FVector Axes[3] = {T.InverseTransformPosition(FVector(1, 0, 0)) - Origin,
                                         T.InverseTransformPosition(FVector(0, 1, 0)) - Origin,
                                         T.InverseTransformPosition(FVector(0, 0, 1)) - Origin};
                for (int32 Row = 0; Row < 3; ++Row)
                {
                    for (int32 Column = 0; Column < 3; ++Column)
                    {
                        Box.ToLocal[Row * 4 + Column] = Component(Axes[Column], Row);
                    }
                    Box.ToLocal[Row * 4 + 3] = Component(Origin, Row);
                }
                // A centimetre in, or a quarter of a thin side: behind a face by more than the depth
                // buffer tells apart at the set's distances, and inside its outline by as much.
                const FBox& Own = Mesh->GetBounds();
                const FVector Half = Own.GetExtent();
                FVector In, Out;
                for (int32 Axis = 0; Axis < 3; ++Axis)
                {
                    const double S = Component(Scale, Axis);
                    const double Pull = std::min(1.0 / S, 0.25 * Component(Half, Axis));
                    (Axis == 0 ? In.X : Axis == 1 ? In.Y : In.Z) = Pull;
                    (Axis == 0 ? Out.X : Axis == 1 ? Out.Y : Out.Z) = NearReach / S;
                }
                Box.Inner = FBox(Own.Min + In, Own.Max - In);
                // The round solid is pulled in as the box's sides are, by the largest of them.
                Box.bUpright = bRound && Mesh->SolidCore == UStaticMesh::ESolidCore::Upright;
                Box.Round =
                    bRound ? Mesh->SolidCoreRadius - std::max({In.X, In.Y, Box.bUpright ? 0.0 : In.Z}) : 0.0;
                if (bRound && Box.Round <= 0.0)
                {
                    continue;
                }
                Box.Clear = FBox(Own.Min - Out, Own.Max + Out);
                if (Box.Clear.IsInside(MapBy(Box.ToLocal, Cone.Camera)))
                {
                    continue;
                }
                Box.Size = World.GetExtent().Size() / std::max((World.GetCenter() - Cone.Camera).Size(), 1.0);
                BoxOccluders.push_back(Box);
            }
        }
        std::stable_sort(BoxOccluders.begin(), BoxOccluders.end(),
                         [](const FBoxOccluder& A, const FBoxOccluder& B) { return A.Size > B.Size; });
        BoxOccluders.resize(std::min(BoxOccluders.size(), MaxBoxOccluders));
    }

    // Whether a world box lies wholly in the shadow of one of the pass's solid boxes or under one of its
    // discs, seen from the pass's eye.
    bool HiddenFromEye(const FBox& Target, const FViewCone& Cone) const
    {
        if (std::any_of(DiscOccluders.begin(), DiscOccluders.end(),
                        [&](const FDiscOccluder& Disc) { return Disc.Hides(Cone, Target); }))
        {
            return true;
        }
        for (const FBoxOccluder& Box : BoxOccluders)
        {
            const FVector E = MapBy(Box.ToLocal, Cone.Camera);
            bool bHidden = true;
            for (int32 Corner = 0; Corner < 8 && bHidden; ++Corner)
            {
                bHidden = SegmentMeetsBox(E, MapBy(Box.ToLocal, Target.GetCorner(Corner)), Box.Inner,
                                          Box.Round, Box.bUpright);
            }
            if (bHidden)
            {
                return true;
            }
        }
        return false;
    }

    // The stretches of a section's indices [First, First + Count) that the view reaches, as runs of the
    // mesh (see FGpuMesh::Runs), each where BoxOf puts it (an invalid box: kept); a run the view's edge
    // cuts through, as the stretches of it whose boxes (FIndexRun::PartBounds, where PartBoxOf puts them)
    // the view reaches. Neighbouring stretches in view make one, and their order is the mesh's, so what
    // is drawn is drawn as before.
    template <typename FBoxOf, typename FPartBoxOf>
    void RunsInView(const FGpuMesh& Gpu, int32 First, int32 Count, const FViewCone& Cone, const FBoxOf& BoxOf,
                    const FPartBoxOf& PartBoxOf, std::vector<std::pair<int32, int32>>& Out) const
    {
        Out.clear();
        const int32 End = First + Count;
        auto Keep = [&Out](int32 From, int32 To)
        {
            if (!Out.empty() && Out.back().first + Out.back().second == From)
            {
                Out.back().second += To - From;
            }
            else
            {
                Out.emplace_back(From, To - From);
            }
        };
        for (const FIndexRun& Run : Gpu.Runs)
        {
            const int32 From = std::max(Run.FirstIndex, First);
            const int32 To = std::min(Run.FirstIndex + Run.IndexCount, End);
            if (From >= To)
            {
                continue;
            }
            const FBox Box = BoxOf(Run);
            if (!Box.bIsValid)
            {
                Keep(From, To);
                continue;
            }
            if (!Cone.SeesBox(Box.GetCenter(), Box.GetExtent()) || HiddenFromEye(Box, Cone))
            {
                continue;
            }
            if (Run.PartBounds.empty() || Cone.HoldsBox(Box.GetCenter(), Box.GetExtent()))
            {
                Keep(From, To);
                continue;
            }
            constexpr int32 PartIndices = FIndexRun::PartTriangles * 3;
            for (size_t Part = 0; Part < Run.PartBounds.size(); ++Part)
            {
                const int32 PartStart = Run.FirstIndex + static_cast<int32>(Part) * PartIndices;
                const int32 PartFrom = std::max(PartStart, From);
                const int32 PartTo = std::min(PartStart + PartIndices, To);
                if (PartFrom >= PartTo)
                {
                    continue;
                }
                const FBox PartBox = PartBoxOf(Run.PartBounds[Part]);
                if (Cone.SeesBox(PartBox.GetCenter(), PartBox.GetExtent()))
                {
                    Keep(PartFrom, PartTo);
                }
            }
        }
    }
    // A static mesh's runs placed by T, each grown by Moved on every side: how far its material may move
    // a vertex from where the mesh holds it.
    // Part: the component, whose runs' places are kept while its mesh and transform stay (a forest's trees
    // stand still, and each frame would move every run's box by the transform again, for each view).
    void ViewedRuns(const UPrimitiveComponent* Part, const FGpuMesh& Gpu, int32 First, int32 Count,
                    const FTransform& T, double Moved, const FViewCone& Cone,
                    std::vector<std::pair<int32, int32>>& Out)
    {
        auto Place = [&](const FBox& Local) { return Local.TransformBy(T).ExpandBy(Moved); };
        const FQuat& Q = T.Rotation;
        const std::array<double, 11> Where = {T.Translation.X, T.Translation.Y, T.Translation.Z,
                                              Q.X,           Q.Y,           Q.Z,
                                              Q.W,           T.Scale3D.X,   T.Scale3D.Y,
                                              T.Scale3D.Z,   Moved};
        FPlacedRuns& Placed = PlacedRuns[Part];
        if (Placed.Serial != Gpu.Serial || Placed.Where != Where || Placed.Boxes.size() != Gpu.Runs.size())
        {
            Placed.Serial = Gpu.Serial;
            Placed.Where = Where;
            Placed.Boxes.clear();
            for (const FIndexRun& Run : Gpu.Runs)
            {
                Placed.Boxes.push_back(Place(Run.Bounds));
            }
        }
        Placed.LastFrame = Frame;
        const FIndexRun* Runs = Gpu.Runs.data();
        RunsInView(
            Gpu, First, Count, Cone, [&](const FIndexRun& Run) { return Placed.Boxes[&Run - Runs]; }, Place,
            Out);
    }
    // Serial tells every upload of every mesh apart.
    struct FPlacedRuns
    {
        uint32 Serial = 0;
        std::array<double, 11> Where{};
        std::vector<FBox> Boxes;
        int64 LastFrame = 0;
    };
    std::unordered_map<const UPrimitiveComponent*, FPlacedRuns> PlacedRuns;
    // A skinned mesh's runs under its pose, FirstBone the palette's first row of it.
    void PosedRuns(const FGpuMesh& Gpu, int32 First, int32 Count, const USkinnedMeshComponent& Skinned,
                   int32 FirstBone, const FViewCone& Cone, std::vector<std::pair<int32, int32>>& Out) const
    {
        RunsInView(
            Gpu, First, Count, Cone,
            [&](const FIndexRun& Run) { return CarriedBounds(Skinned, FirstBone, Run.BoneBounds); },
            [](const FBox&) { return FBox(); }, Out);
    }
    std::vector<std::pair<int32, int32>> RunRanges;
    // A section's draws: the whole of it, or the runs in view and, for its shadow, the whole of it.
    struct FPiece
    {
        int32 FirstIndex = 0;
        int32 IndexCount = 0;
        bool bInView = true;
        bool bCastShadow = false;
    };
    std::vector<FPiece> Pieces;

    // The world box a skinned component's posed vertices lie in: each vertex is a weighted mean of its
    // bones' maps of its reference place, so within the boxes of the reference bounds under every bone's
    // map: the palette's from FirstBone to its end, as AddBones has just written them.
    FBox PosedBounds(const USkinnedMeshComponent& Skinned, int32 FirstBone) const
    {
        const FBox Rest = Skinned.GetSkinnedAsset()->GetBounds();
        const FTransform& T = Skinned.GetComponentTransform();
        FBox Out;
        for (size_t At = static_cast<size_t>(FirstBone) * 12; At + 12 <= Bones.size(); At += 12)
        {
            const float* Rows = &Bones[At];
            for (int32 Corner = 0; Corner < 8; ++Corner)
            {
                const FVector P = Rest.GetCorner(Corner);
                double Posed[3];
                for (int32 Row = 0; Row < 3; ++Row)
                {
                    const float* R = Rows + Row * 4;
                    Posed[Row] = R[0] * P.X + R[1] * P.Y + R[2] * P.Z + R[3];
                }
                Out += T.TransformPosition(FVector(Posed[0], Posed[1], Posed[2]));
            }
        }
        return Out;
    }

    // A tighter box for the same: each bone's map of the box of what it carries (see
    // USkeletalMesh::GetBoneBounds), a bone carrying nothing adding nothing, so a figure posed with
    // most of its bones folded away (the first-person arm) is bounded by what is left. Invalid when the
    // asset keeps no such boxes or the palette is short of them.
    FBox CarriedBounds(const USkinnedMeshComponent& Skinned, int32 FirstBone) const
    {
        return CarriedBounds(Skinned, FirstBone, Skinned.GetSkinnedAsset()->GetBoneBounds());
    }
    // The same for boxes of what each bone carries in a part of the mesh (FIndexRun::BoneBounds).
    FBox CarriedBounds(const USkinnedMeshComponent& Skinned, int32 FirstBone,
                       const std::vector<FBox>& Carried) const
    {
        const size_t First = static_cast<size_t>(FirstBone) * 12;
        if (Carried.empty() || FirstBone < 0 || First + Carried.size() * 12 > Bones.size())
        {
            return FBox();
        }
        const FTransform& T = Skinned.GetComponentTransform();
        FBox Out;
        for (size_t B = 0; B < Carried.size(); ++B)
        {
            if (!Carried[B].bIsValid)
            {
                continue;
            }
            const float* Rows = &Bones[First + B * 12];
            for (int32 Corner = 0; Corner < 8; ++Corner)
            {
                const FVector P = Carried[B].GetCorner(Corner);
                double Posed[3];
                for (int32 Row = 0; Row < 3; ++Row)
                {
                    const float* R = Rows + Row * 4;
                    Posed[Row] = R[0] * P.X + R[1] * P.Y + R[2] * P.Z + R[3];
                }
                Out += T.TransformPosition(FVector(Posed[0], Posed[1], Posed[2]));
            }
        }
        // The GPU blends the bones' rows in single precision; a centimetre covers its rounding.
        return Out.bIsValid ? Out.ExpandBy(1.0) : Out;
    }

    // Counts a draw's triangles toward the next flush; see r.FlushTriangles.
    void HandOn(const FDraw& Draw)
    {
        const int32 Every = CVarFlushTriangles.GetValueOnGameThread();
        TrianglesSinceFlush += Draw.Triangles();
        if (Every > 0 && TrianglesSinceFlush >= Every)
        {
            glFlush();
            TrianglesSinceFlush = 0;
        }
    }
    int64 TrianglesSinceFlush = 0;

    // ShadowSweep: how far and which way from the light a caster's shadow may fall (zero without a
    // shadow); a caster out of view is kept for the shadow map only while that shadow may reach the view.
    // Keeper: the view whose still casters the shadow map keeps for its next frame (see
    // FShadowMap::Render).
    void GatherPrimitives(UWorld* World, const FViewCone& Cone, const AActor* ViewOwner,
                          const std::vector<TWeakObjectPtr<AActor>>* HiddenActors, const FVector& ShadowSweep,
                          uint32 Keeper)
    {
        auto& LastCasters = LastCastersOf[Keeper];
        // Whether the sun's shadow falls as it did on the view's last frame, so its map may keep its still
        // casters' depth (a lamp's map is drawn whole each frame).
        const auto LastSweep = LastSweepOf.find(Keeper);
        const bool bLightHeld = ShadowSweep != FVector::ZeroVector && LastSweep != LastSweepOf.end() &&
                                LastSweep->second == ShadowSweep;
        LastSweepOf[Keeper] = ShadowSweep;
        const FVector& Camera = Cone.Camera;
        LaterMaterials = World && bWarmUp && !ActiveCapture ? &World->GetMaterialsToWarm() : nullptr;
        GatherOccluders(World, Cone, ViewOwner, HiddenActors);
        Instances.clear();
        Bones.clear();
        Opaque.clear();
        Translucent.clear();
        Coarse.clear();
        ShadowCasters = FBox();
        MovingCasters = FBox();
        bMovingUnbounded = false;
        Casters.clear();
        StillCasters.clear();
        bBuildHeldBack = false;
        const double ShadowReach = FShadowMap::DistanceSetting();
        std::vector<std::pair<FDraw, std::vector<FInstance>>> Grouped;
        std::map<std::tuple<const FGpuMesh*, UMaterialInterface*, bool, int32, int32, bool, bool, bool>,
                 size_t>
            GroupOf;
        std::vector<FInstance> Scratch;
        std::vector<std::pair<FDraw, std::vector<FInstance>>> Overlays;
        WarmDraws.clear();
        for (AActor* Actor : World->GetActors())
        {
            const bool bActorHidden =
                HiddenActors && !ActiveCapture &&
                std::any_of(HiddenActors->begin(), HiddenActors->end(),
                            [Actor](const TWeakObjectPtr<AActor>& Hidden) { return Hidden.Get() == Actor; });
            if (bActorHidden && !bWarmUp)
            {
                continue;
            }
            for (const auto& Owned : Actor->GetComponents())
            {
                auto* Mesh = Cast<UPrimitiveComponent>(Owned.Get());
                UStaticMesh* StaticMesh = Mesh ? Mesh->GetDrawnStaticMesh() : nullptr;
                // A part far enough to span only a few pixels draws its lighter mesh, when it has one.
                if (auto* Plain = Cast<UStaticMeshComponent>(Mesh);
                    Plain && Plain->GetFarMesh() && !Cast<UInstancedStaticMeshComponent>(Mesh))
                {
                    const FBox Around = Mesh->GetWorldBounds();
                    StaticMesh = Plain->GetStaticMeshForSpan(
                        Around.bIsValid ? Cone.SpanPixels(Around.GetCenter(), Around.GetExtent().Size())
                                        : std::numeric_limits<double>::infinity());
                }
                auto* Skinned = StaticMesh ? nullptr : Cast<USkinnedMeshComponent>(Mesh);
                if (!(StaticMesh || Skinned) || !Mesh->IsRegistered())
                {
                    continue;
                }
                if (bActorHidden || !Mesh->IsVisibleInWorld() || !IsSeen(*Mesh, ViewOwner))
                {
                    if (bWarmUp)
                    {
                        WarmUnseen(*Mesh, StaticMesh, Skinned, Camera);
                    }
                    continue;
                }
                // Kept out of the main pass, a part still casts its shadow, as a figure hidden under
                // the side view's sprite does.
                const bool bMainPass = Mesh->bRenderInMainPass;
                if (!bMainPass && !Mesh->CastShadow)
                {
                    continue;
                }
                const FGpuMesh* Gpu =
                    StaticMesh ? Meshes.Get(StaticMesh) : Meshes.Get(Skinned->GetSkinnedAsset());
                if (!Gpu)
                {
                    continue;
                }
                const size_t First = Instances.size();
                const FTransform& T = Mesh->GetComponentTransform();
                if (auto* Instanced = Cast<UInstancedStaticMeshComponent>(Mesh))
                {
                    const int32 PerInstance = Instanced->GetNumCustomDataFloats();
                    const std::vector<float>& Data = Instanced->GetCustomData();
                    for (int32 I = 0; I < Instanced->GetInstanceCount(); ++I)
                    {
                        FTransform World;
                        Instanced->GetInstanceTransform(I, World, true);
                        // Zero-scale instances stand for spare room in the component's buffer.
                        if (World.Scale3D.SizeSquared() == 0)
                        {
                            continue;
                        }
                        AddInstance(World, Camera, *Mesh, Data.data() + static_cast<size_t>(I) * PerInstance,
                                    PerInstance);
                    }
                }
                else
                {
                    AddInstance(T, Camera, *Mesh, nullptr, 0);
                }
                if (Instances.size() == First)
                {
                    continue;
                }
                const int32 FirstBone = Skinned ? AddBones(*Skinned) : -1;
                if (Skinned)
                {
                    Instances.back().Misc[2] = static_cast<float>(FirstBone + 1);
                }
                Scratch.assign(Instances.begin() + static_cast<std::ptrdiff_t>(First), Instances.end());
                Instances.resize(First);
                ++Stats.Primitives;
                const FVector S = T.Scale3D;
                FDraw Draw;
                Draw.Mesh = Gpu;
                Draw.bMirrored = S.X * S.Y * S.Z < 0;
                Draw.Distance = (T.Translation - Camera).Size();
                // Instanced components have no cheap bounds: their origin stands for them.
                const bool bInstanced = Cast<UInstancedStaticMeshComponent>(Mesh) != nullptr;
                const FBox Bounds = bInstanced ? FBox() : Mesh->GetWorldBounds();
                Draw.Reach = Bounds.bIsValid
                                 ? (Bounds.GetCenter() - Camera).Size() + Bounds.GetExtent().Size()
                                 : Draw.Distance;
                Draw.SortPriority = Mesh->TranslucencySortPriority;
                Draw.bCastShadow = Mesh->CastShadow && (Mesh->bRenderInDepthPass || !bMainPass);
                // Only a plain mesh can be told still from its transform alone: a skinned one moves
                // under it, and instances move on their own. The addresses (which fit a double) say
                // which mesh stands there.
                const bool bPlainCaster = Draw.bCastShadow && StaticMesh && !bInstanced;
                const bool bWithinReach =
                    Bounds.bIsValid && (Bounds.GetCenter() - Camera).Size() <= ShadowReach;
                std::array<double, 12> Now{};
                // Out of reach a plain mesh casts nothing, so only those within it are told still: held
                // still means a plain caster within reach.
                bool bHeldStill = false;
                if (bPlainCaster && bWithinReach)
                {
                    const FQuat& Q = T.Rotation;
                    Now = {static_cast<double>(reinterpret_cast<uintptr_t>(Gpu)),
                           T.Translation.X,
                           T.Translation.Y,
                           T.Translation.Z,
                           Q.X,
                           Q.Y,
                           Q.Z,
                           Q.W,
                           T.Scale3D.X,
                           T.Scale3D.Y,
                           T.Scale3D.Z,
                           static_cast<double>(reinterpret_cast<uintptr_t>(Mesh))};
                    const auto Last = LastCasters.find(Mesh);
                    bHeldStill = Last != LastCasters.end() && Last->second == Now;
                    Casters.emplace(Mesh, Now);
                }
                // What is seen is within its own shadow's reach, so this leaves out only casters out of
                // view whose shadow falls away from it. Under a light that holds, a still one within
                // reach stays in the kept depth and in the map's frame all the same: let out and in
                // again as the view turns, it would change the still casters and the frame, and the
                // whole map would be drawn again for it, its texels moved.
                if (Draw.bCastShadow && Bounds.bIsValid &&
                    !Cone.SeesSwept(Bounds.GetCenter(),
                                    Bounds.GetExtent().Size() * std::max(Mesh->BoundsScale, 1.f),
                                    ShadowSweep))
                {
                    Draw.bCastShadow = bLightHeld && bHeldStill;
                }
                if (Draw.bCastShadow)
                {
                    if (bWithinReach)
                    {
                        ShadowCasters += Bounds;
                    }
                    else
                    {
                        Draw.bCastShadow = bInstanced && Draw.Distance <= ShadowReach;
                    }
                }
                if (Draw.bCastShadow && bPlainCaster)
                {
                    Draw.bStillShadow = bHeldStill;
                    if (Draw.bStillShadow)
                    {
                        StillCasters.insert(StillCasters.end(), Now.begin(), Now.end());
                    }
                }
                // Where the casters that move fall on the map: the rest of it keeps its still depth. A
                // skinned figure's pose may carry it far past its reference bounds, so it counts by its
                // bones; a caster with no bounds leaves the whole map to them.
                if (Draw.bCastShadow && !Draw.bStillShadow)
                {
                    if (Bounds.bIsValid)
                    {
                        MovingCasters += Skinned ? PosedBounds(*Skinned, FirstBone) : Bounds;
                    }
                    bMovingUnbounded = bMovingUnbounded || !Bounds.bIsValid;
                }
                const std::vector<FStaticMeshSection> Sections =
                    JoinedSections(*Mesh, StaticMesh ? StaticMesh->GetSections()
                                                     : Skinned->GetSkinnedAsset()->GetSections());
                // A figure wholly outside the view, or wholly behind a solid, shows nothing of itself.
                const FBox Carried = Skinned && bMainPass ? CarriedBounds(*Skinned, FirstBone) : FBox();
                // Each section draws with its own slot's material.
                for (const FStaticMeshSection& Section : Sections)
                {
                    UMaterialInterface* Material = nullptr;
                    FProgram* Program = SectionProgram(*Mesh, Section, Skinned != nullptr, Material);
                    if (!Program)
                    {
                        continue;
                    }
                    FDraw Part = Draw;
                    Part.Material = Material;
                    Part.Program = Program;
                    Part.bInView = bMainPass;
                    // Static meshes drawn as they are hold to their bounds (times the bounds scale), so
                    // what lies wholly outside the view is left out of it. One whose material moves its
                    // vertices holds to them only where its bounds scale says how far they go: no farther
                    // than the sphere round its bounds grows, so its box grows on every side as much.
                    const bool bHeldToBounds = bMainPass && StaticMesh && !bInstanced && Bounds.bIsValid &&
                                               (!Program->bMovesVertices || Mesh->BoundsScale > 1.f);
                    const double Grow =
                        bHeldToBounds ? Bounds.GetExtent().Size() * std::max(Mesh->BoundsScale - 1.f, 0.f)
                                      : 0.0;
                    if (bHeldToBounds)
                    {
                        const double Radius = Bounds.GetExtent().Size();
                        const FBox Reached(Bounds.Min - FVector(Grow), Bounds.Max + FVector(Grow));
                        Part.bInView =
                            Cone.Sees(Bounds.GetCenter(), Radius * std::max(Mesh->BoundsScale, 0.f)) &&
                            Cone.SeesBox(Bounds.GetCenter(), Bounds.GetExtent() + FVector(Grow)) &&
                            !HiddenFromEye(Reached, Cone);
                    }
                    else if (Carried.bIsValid && !Program->bMovesVertices)
                    {
                        Part.bInView = Cone.SeesBox(Carried.GetCenter(), Carried.GetExtent()) &&
                                       !HiddenFromEye(Carried, Cone);
                    }
                    Part.FirstIndex = Section.FirstIndex;
                    Part.IndexCount = Section.NumIndices;
                    // A part kept out of the main pass for now (the figure under the side view's sprite)
                    // is drawn once a cut shows it, so its first draw is made here too.
                    if (!Part.bInView && bWarmUp && !Scratch.empty())
                    {
                        AddWarmDraw(Part, Scratch.front());
                    }
                    if (bWarmUp && !Scratch.empty())
                    {
                        WarmLater(Skinned != nullptr, Part, Scratch.front());
                    }
                    if (!Part.bInView && !Part.bCastShadow)
                    {
                        continue;
                    }
                    // A large mesh round the view (a creature the set stands on, a room) sends only the
                    // runs of the section that the view reaches: the rest lies wholly outside it and would
                    // only cost its vertices. Its shadow, when it casts one, takes the whole section on a
                    // draw of its own for the map alone.
                    // One whose material moves its vertices (a sea's waves) does so too, each run grown as
                    // its bounds are, when its bounds scale says how far they go: a mirror looking along the
                    // shore, or a view that shows the sea as a strip along its bottom, reaches few of the
                    // sea's runs.
                    Pieces.assign(1, {Part.FirstIndex, Part.IndexCount, Part.bInView, Part.bCastShadow});
                    const bool bRunsHold = !Program->bMovesVertices || bHeldToBounds;
                    if (Part.bInView && (StaticMesh ? !bInstanced : Carried.bIsValid) && !Gpu->Runs.empty() &&
                        bRunsHold && Program->Template != EMaterialTemplate::Translucent &&
                        Program->Template != EMaterialTemplate::Additive)
                    {
                        if (StaticMesh)
                        {
                            ViewedRuns(Mesh, *Gpu, Section.FirstIndex, Section.NumIndices, T,
                                       Program->bMovesVertices ? Grow : 0.0, Cone, RunRanges);
                        }
                        else
                        {
                            PosedRuns(*Gpu, Section.FirstIndex, Section.NumIndices, *Skinned, FirstBone, Cone,
                                      RunRanges);
                        }
                        Pieces.back().bInView = false;
                        if (!Part.bCastShadow)
                        {
                            Pieces.clear();
                        }
                        for (const auto& [First, Count] : RunRanges)
                        {
                            Pieces.push_back({First, Count, true, false});
                        }
                    }
                    if (Program->Template == EMaterialTemplate::Translucent ||
                        Program->Template == EMaterialTemplate::Additive)
                    {
                        if (!Part.bInView)
                        {
                            continue;
                        }
                        Part.FirstInstance = Instances.size();
                        Part.InstanceCount = Scratch.size();
                        Instances.insert(Instances.end(), Scratch.begin(), Scratch.end());
                        (Material->GetBaseMaterial()->ResolutionDivisor > 1 ? Coarse : Translucent)
                            .push_back(Part);
                        continue;
                    }
                    // Opaque copies of one section (or run of it) in one material become one instanced draw.
                    for (const FPiece& Piece : Pieces)
                    {
                        Part.FirstIndex = Piece.FirstIndex;
                        Part.IndexCount = Piece.IndexCount;
                        Part.bInView = Piece.bInView;
                        Part.bCastShadow = Piece.bCastShadow;
                        const auto Key =
                            std::make_tuple(Gpu, Material, Draw.bMirrored, Piece.FirstIndex, Piece.IndexCount,
                                            Part.bCastShadow, Part.bInView, Draw.bStillShadow);
                        auto [It, bNew] = GroupOf.emplace(Key, Grouped.size());
                        if (bNew)
                        {
                            Grouped.push_back({Part, {}});
                        }
                        FDraw& Into = Grouped[It->second].first;
                        Into.Distance = std::min(Into.Distance, Draw.Distance);
                        Into.Reach = std::min(Into.Reach, Draw.Reach);
                        auto& Group = Grouped[It->second].second;
                        Group.insert(Group.end(), Scratch.begin(), Scratch.end());
                    }
                }
                UMaterialInterface* Overlay = Mesh->GetOverlayMaterial();
                UMaterial* OverlayBase = Overlay ? Overlay->GetBaseMaterial() : nullptr;
                FProgram* OverlayProgram =
                    OverlayBase
                        ? ProgramFor(OverlayBase, SwitchesOf(*Overlay, *OverlayBase), Skinned != nullptr)
                        : nullptr;
                if (bMainPass && OverlayProgram && OverlayProgram->Template != EMaterialTemplate::PostProcess)
                {
                    FDraw OverlayDraw = Draw;
                    OverlayDraw.Material = Overlay;
                    OverlayDraw.Program = OverlayProgram;
                    OverlayDraw.IndexCount = Gpu->IndexCount;
                    Overlays.push_back({OverlayDraw, Scratch});
                }
            }
        }
        LastCasters.swap(Casters);
        for (auto& [Draw, Group] : Grouped)
        {
            Draw.FirstInstance = Instances.size();
            Draw.InstanceCount = Group.size();
            Instances.insert(Instances.end(), Group.begin(), Group.end());
            Opaque.push_back(Draw);
        }
        // Overlays blend over their primitive after everything opaque, as translucent surfaces do.
        for (auto& [Draw, Group] : Overlays)
        {
            Draw.FirstInstance = Instances.size();
            Draw.InstanceCount = Group.size();
            Instances.insert(Instances.end(), Group.begin(), Group.end());
            Translucent.push_back(Draw);
        }
        // Near first, so the depth test spares the shading of what is hidden behind.
        std::stable_sort(Opaque.begin(), Opaque.end(),
                         [](const FDraw& A, const FDraw& B) { return A.Reach < B.Reach; });
        const auto BackToFront = [](const FDraw& A, const FDraw& B)
        {
            if (A.SortPriority != B.SortPriority)
            {
                return A.SortPriority < B.SortPriority;
            }
            return A.Distance > B.Distance;
        };
        std::stable_sort(Translucent.begin(), Translucent.end(), BackToFront);
        std::stable_sort(Coarse.begin(), Coarse.end(), BackToFront);
        // After all that is seen, each in the pass whose states its program is built for.
        for (auto& [Draw, Instance] : WarmDraws)
        {
            Draw.FirstInstance = Instances.size();
            Draw.InstanceCount = 1;
            Instances.push_back(Instance);
            const EMaterialTemplate Template = Draw.Program->Template;
            if (Template != EMaterialTemplate::Translucent && Template != EMaterialTemplate::Additive)
            {
                Opaque.push_back(Draw);
            }
            else
            {
                (Draw.Material->GetBaseMaterial()->ResolutionDivisor > 1 ? Coarse : Translucent)
                    .push_back(Draw);
            }
        }
        Stats.Instances = static_cast<int32>(Instances.size());
    }

    // The widgets over the finished picture, and the requested read-backs, with and without them: into
    // the back buffer when nothing reads the frame (bDirect), else into the last final target and from
    // there to the back buffer.
    void FinishFrame(const FRenderFrameInput& Input, std::deque<FCaptureRequest>& Requests,
                     std::vector<std::pair<FCaptureRequest, FCapturedFrame>>& Captured, int32 W, int32 H,
                     bool bDirect)
    {
        Stats.bStraightToBackBuffer = bDirect;
        if (bDirect)
        {
            Stats.UIElements = Slate.Draw(Input.Elements, Input.Canvas, W, H, Textures);
            Clock.Mark("ui");
            Clock.EndFrame();
            return;
        }

        auto ReadBack = [&](bool bShowUI)
        {
            for (auto It = Requests.begin(); It != Requests.end();)
            {
                if (It->bShowUI != bShowUI)
                {
                    ++It;
                    continue;
                }
                FCapturedFrame Frame;
                Frame.Width = W;
                Frame.Height = H;
                Frame.Pixels.resize(static_cast<size_t>(W) * H);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, Final[FinalIndex].Framebuffer);
                glPixelStorei(GL_PACK_ALIGNMENT, 4);
                glReadPixels(0, 0, W, H, GL_BGRA, GL_UNSIGNED_BYTE, Frame.Pixels.data());
                // GL's rows run from the bottom; pictures run from the top.
                for (int32 Y = 0; Y < H / 2; ++Y)
                {
                    std::swap_ranges(Frame.Pixels.begin() + static_cast<std::ptrdiff_t>(Y) * W,
                                     Frame.Pixels.begin() + static_cast<std::ptrdiff_t>(Y + 1) * W,
                                     Frame.Pixels.begin() + static_cast<std::ptrdiff_t>(H - 1 - Y) * W);
                }
                Captured.emplace_back(std::move(*It), std::move(Frame));
                It = Requests.erase(It);
            }
        };
        ReadBack(false);
        glBindFramebuffer(GL_FRAMEBUFFER, Final[FinalIndex].Framebuffer);
        glViewport(0, 0, W, H);
        Stats.UIElements = Slate.Draw(Input.Elements, Input.Canvas, W, H, Textures);
        ReadBack(true);
        Clock.Mark("ui");

        glBindFramebuffer(GL_READ_FRAMEBUFFER, Final[FinalIndex].Framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Clock.Mark("blit");
        Clock.EndFrame();
    }

    void SetMaterialUniforms(FProgram& Program, UMaterialInterface& Material, UMaterial& Base)
    {
        for (const auto& [Name, Default] : Base.ScalarParameters)
        {
            glUniform1f(Program.At(*Name), Material.GetScalarParameterValue(Name));
        }
        for (const auto& [Name, Default] : Base.VectorParameters)
        {
            const FLinearColor C = Material.GetVectorParameterValue(Name);
            glUniform4f(Program.At(*Name), C.R, C.G, C.B, C.A);
        }
        GLint Unit = 0;
        for (const auto& [Name, Default] : Base.TextureParameters)
        {
            GLuint Texture = Textures.Get(Material.GetTextureParameterValue(Name));
            // A capture's target cannot be read while it is drawn into.
            Texture = ActiveCapture && Texture == ActiveCapture->Texture ? 0 : Texture;
            glActiveTexture(GL_TEXTURE0 + Unit);
            glBindTexture(GL_TEXTURE_2D, Texture ? Texture : Textures.White());
            BindTexelSampler(Unit, Unit < 32 && (Program.TexelOnlyTextures >> Unit & 1u) != 0);
            if (Texture)
            {
                float& Bias = TextureBias[Texture];
                if (Bias != TextureLodBias)
                {
                    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, TextureLodBias);
                    Bias = TextureLodBias;
                }
            }
            glUniform1i(Program.At(*Name), Unit);
            ++Unit;
        }
    }

    // A software driver builds a program's code anew for each sampler state its textures bring, filter and
    // wrap included, even where the code reads them only by texel and no sampler state changes what it
    // reads: a sprite's sheets, some clamped and some repeated, some of them filtered, would each build
    // the sprite's code again. Such textures are read through one sampler of their own, so the pictures
    // of one size class share one build.
    void BindTexelSampler(GLint Unit, bool bTexelOnly)
    {
        if (Unit >= 32)
        {
            return;
        }
        const uint32 Bit = 1u << Unit;
        if (bTexelOnly && !TexelSampler)
        {
            glGenSamplers(1, &TexelSampler);
            glSamplerParameteri(TexelSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glSamplerParameteri(TexelSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glSamplerParameteri(TexelSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(TexelSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        if (bTexelOnly != ((TexelSamplerUnits & Bit) != 0))
        {
            glBindSampler(static_cast<GLuint>(Unit), bTexelOnly ? TexelSampler : 0);
            TexelSamplerUnits ^= Bit;
        }
    }
    // The passes that bind textures of their own find every unit reading through its texture's state.
    void ReleaseTexelSamplers()
    {
        for (GLuint Unit = 0; TexelSamplerUnits != 0; ++Unit, TexelSamplerUnits >>= 1)
        {
            if (TexelSamplerUnits & 1u)
            {
                glBindSampler(Unit, 0);
            }
        }
    }
    GLuint TexelSampler = 0;
    uint32 TexelSamplerUnits = 0;

    // Whether the shadow of the directional light Dir may fall on a pixel in view. The map only dims
    // that light's own share, so a lit surface that light does not reach (off its channels, or a flat
    // one-sided surface turned away from it, where its N.L is nothing) shows the same without the map,
    // and so does every surface that is not lit. The flat view is such a frame: its pictures are
    // unlit and its sprite cards face the camera with the moon behind them, so the figures hidden under
    // the cards would draw their depth for no pixel.
    bool ShadowMayShow(const FFrameLights& Lights, int32 Dir) const
    {
        const float* D = &Lights.DirDirection[Dir * 4];
        const FVector ToLight = FVector(D[0], D[1], D[2]).GetSafeNormal();
        const int32 Channels = static_cast<int32>(D[3]);
        const auto Reached = [&](const FDraw& Draw, bool bCulled)
        {
            if (!Draw.bInView || Draw.bWarmOnly || Draw.Program->Template != EMaterialTemplate::OpaqueLit)
            {
                return false;
            }
            const bool bFacesOneWay = bCulled && Draw.Mesh->bFlat && Draw.Program->bMeshNormal &&
                                      !Draw.Program->bMovesVertices && !Draw.Material->IsTwoSided();
            for (size_t I = Draw.FirstInstance; I < Draw.FirstInstance + Draw.InstanceCount; ++I)
            {
                const FInstance& Instance = Instances[I];
                if ((static_cast<int32>(Instance.Misc[1]) & Channels) == 0)
                {
                    continue;
                }
                if (!bFacesOneWay)
                {
                    return true;
                }
                // The normal as the vertex program places it: the cofactors of the instance's axes.
                const float* R = Instance.Rows;
                const FVector R0(R[0], R[1], R[2]), R1(R[4], R[5], R[6]), R2(R[8], R[9], R[10]);
                const FVector N0 = FVector::CrossProduct(R1, R2), N1 = FVector::CrossProduct(R2, R0),
                              N2 = FVector::CrossProduct(R0, R1);
                const float* F = Draw.Mesh->FlatNormal;
                const double Det = FVector::DotProduct(R0, N0);
                const FVector Flat(F[0], F[1], F[2]);
                const FVector N = FVector(FVector::DotProduct(N0, Flat), FVector::DotProduct(N1, Flat),
                                          FVector::DotProduct(N2, Flat)) /
                                  (Det == 0.0 ? 1.0 : Det);
                // Clearly turned away, so no rounding of the interpolated normal can turn it back.
                if (Det == 0.0 || FVector::DotProduct(N.GetSafeNormal(), ToLight) > -1e-3)
                {
                    return true;
                }
            }
            return false;
        };
        return std::any_of(Opaque.begin(), Opaque.end(),
                           [&](const FDraw& Draw) { return Reached(Draw, true); }) ||
               std::any_of(Coarse.begin(), Coarse.end(),
                           [&](const FDraw& Draw) { return Reached(Draw, false); }) ||
               std::any_of(Translucent.begin(), Translucent.end(),
                           [&](const FDraw& Draw) { return Reached(Draw, false); });
    }

    void BindInstances(size_t First)
    {
        glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
        const uintptr_t Base = First * sizeof(FInstance);
        const GLuint Sizes[6] = {4, 4, 4, 4, 4, 4};
        const uintptr_t Offsets[6] = {0, 16, 32, 48, 64, 80};
        for (GLuint A = 0; A < 6; ++A)
        {
            glEnableVertexAttribArray(3 + A);
            glVertexAttribPointer(3 + A, static_cast<GLint>(Sizes[A]), GL_FLOAT, GL_FALSE, sizeof(FInstance),
                                  reinterpret_cast<const void*>(Base + Offsets[A]));
            glVertexAttribDivisor(3 + A, 1);
        }
    }

    // A draw's mesh and instance rows, bound and drawn under whatever program and states are current.
    void Submit(const FDraw& Draw)
    {
        glBindVertexArray(Draw.Mesh->VertexArray);
        BindInstances(Draw.FirstInstance);
        glDrawElementsInstanced(
            GL_TRIANGLES, Draw.IndexCount, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(Draw.FirstIndex) * sizeof(uint32)),
            static_cast<GLsizei>(Draw.InstanceCount));
    }
};

FRenderer::FRenderer() : Impl(std::make_unique<FImpl>()) {}

FRenderer::~FRenderer() = default;

const FRenderStats& FRenderer::GetStats() const
{
    return Impl->Stats;
}

bool FRenderer::ReadRenderTarget(const UTextureRenderTarget2D& Target, std::vector<FLinearColor>& OutPixels)
{
    return SceneCaptureGL::ReadTarget(Impl->Textures, Target, OutPixels);
}

void FRenderer::ForgetCaptureView(uint32 Framebuffer)
{
    Impl->LastCastersOf.erase(Framebuffer);
    Impl->LastSweepOf.erase(Framebuffer);
    Impl->Shadow.Forget(Framebuffer);
}

bool FRenderer::Initialize()
{
    FImpl& R = *Impl;
    R.bDataImages = CVarDataImages.GetValueOnGameThread() != 0 &&
                    (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_shader_image_load_store"));
    const char* Full = RenderGL::FullScreenVertexShader();
    R.SkyProgram = RenderGL::CompileProgram("Sky", SceneShaders::SkyVertex(), SceneShaders::SkyFragment());
    R.BloomProgram = RenderGL::CompileProgram("Bloom", Full, SceneShaders::BloomDownFragment());
    R.BloomWideProgram = RenderGL::CompileProgram("Bloom wide", Full, SceneShaders::BloomWideFragment());
    R.TonemapProgram = RenderGL::CompileProgram("Tonemap", Full, SceneShaders::TonemapFragment());
    R.TonemapPlainProgram =
        RenderGL::CompileProgram("Tonemap, ungraded", Full, SceneShaders::TonemapFragment(false));
    R.TonemapDarkProgram =
        RenderGL::CompileProgram("Tonemap, no glow", Full, SceneShaders::TonemapFragment(true, false));
    R.TonemapPlainDarkProgram = RenderGL::CompileProgram("Tonemap, ungraded, no glow", Full,
                                                         SceneShaders::TonemapFragment(false, false));
    // Drawing by a query's count inverted came with GL 4.5.
    R.bGlowQuery = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_conditional_render_inverted");
    if (R.bGlowQuery)
    {
        glGenQueries(1, &R.GlowQuery);
    }
    R.ExpandProgram =
        RenderGL::CompileProgram("Expand", SceneShaders::ExpandVertex(), SceneShaders::ExpandFragment());
    R.MeasureProgram = RenderGL::CompileProgram("Exposure measure", Full, SceneShaders::MeasureFragment());
    R.CoarseProgram =
        RenderGL::CompileProgram("Coarse composite", Full, SceneShaders::CoarseCompositeFragment());
    R.CoarseBareProgram = RenderGL::CompileProgram("Coarse composite over nothing", Full,
                                                   SceneShaders::CoarseCompositeFragment(true));
    R.BaseColorProgram = RenderGL::CompileProgram("Base colour view", Full, BufferView::BaseColorFragment());
    if (!R.SkyProgram || !R.BloomProgram || !R.BloomWideProgram || !R.TonemapProgram ||
        !R.TonemapPlainProgram || !R.TonemapDarkProgram || !R.TonemapPlainDarkProgram || !R.ExpandProgram ||
        !R.MeasureProgram || !R.CoarseProgram || !R.CoarseBareProgram || !R.Slate.Initialize())
    {
        return false;
    }
    if (!R.Shadow.Initialize())
    {
        UE_LOG(LogRender, Warning, "Shadow map: its program did not build; shading without shadows");
    }
    glGenVertexArrays(1, &R.EmptyVertexArray);
    glGenBuffers(1, &R.InstanceBuffer);
    return true;
}

FMinimalViewInfo FRenderer::ChooseView(UWorld* World, const AActor*& OutViewOwner)
{
    OutViewOwner = nullptr;
    if (World)
    {
        for (const auto& PC : World->GetPlayerControllers())
        {
            if (APlayerCameraManager* Camera = PC ? PC->GetPlayerCameraManager() : nullptr)
            {
                // The camera views the pawn when no target was set, so the pawn owns the view then:
                // its owner-hidden parts (the figure seen from inside its own head) stay out.
                OutViewOwner = PC->GetViewTarget();
                return Camera->GetCameraCacheView();
            }
        }
    }
    // Before there is a player: the room from its open side.
    FMinimalViewInfo Fixed;
    Fixed.Location = FVector(0, 1900, 650);
    Fixed.Rotation = FRotator(-14, -90, 0);
    Fixed.FOV = 90.f;
    return Fixed;
}

void FRenderer::RenderFrame(const FRenderFrameInput& Input, std::deque<FCaptureRequest>& Requests,
                            std::vector<std::pair<FCaptureRequest, FCapturedFrame>>& Captured)
{
    FImpl& R = *Impl;
    const FSceneCaptureView* Capture = Input.Capture;
    const int32 W = std::max(1, Input.Width), H = std::max(1, Input.Height);
    if (!Capture)
    {
        if (Input.bWarmUp && !R.bWarmUp)
        {
            R.DrawnWith.clear();
            R.PostSwitchesDrawn.clear();
            R.bDrawnThroughTargets = false;
            R.bLightMeasured = false;
        }
        R.bWarmUp = Input.bWarmUp;
        RenderGL::FrameBuilds() = FBuildTally();
        R.Stats = FRenderStats();
        R.Shadow.TakeCopiedTexels();
        R.Stats.AntiAliasingMethod = AntiAliasing::GetMethod();
        R.Clock.BeginFrame(CVarPassTiming.GetValueOnGameThread());
        R.Clock.bHeld = true;
        const int32 Drawn = R.Captures.RenderDue(*this, Input.World, R.Textures);
        R.Stats.ShadowKeptViews = static_cast<int32>(R.Shadow.KeptViews());
        R.Clock.bHeld = false;
        if (Drawn > 0)
        {
            R.Clock.Mark("captures");
        }
        R.EnsureTargets(W, H);
        if (++R.Frame % 300 == 0)
        {
            R.Textures.DropDead();
            R.Meshes.DropDead();
            // Parts not drawn for as long may be gone, their addresses free for others.
            for (auto It = R.PlacedRuns.begin(); It != R.PlacedRuns.end();)
            {
                It = R.Frame - It->second.LastFrame >= 300 ? R.PlacedRuns.erase(It) : std::next(It);
            }
        }
    }
    R.ActiveCapture = Capture;
    // Each capture keeps its own shadow casters' depth, by its framebuffer; the player's view is 0.
    const uint32 Keeper = Capture ? Capture->Framebuffer : 0u;
    R.bBaseColorView =
        !Capture && R.BaseColorProgram && BufferView::GetActive() == BufferView::EBufferView::BaseColor;

    const FMinimalViewInfo& View = Input.View;
    const FVector Camera = View.Location;
    FPostProcessSettings Post;
    if (Input.World)
    {
        // Volumes and post-process components that reach the camera, lowest priority first.
        std::vector<std::pair<float, const FPostProcessSettings*>> Applied;
        for (APostProcessVolume* Volume : Input.World->GetActorsOfClass<APostProcessVolume>())
        {
            if (Volume->bEnabled && (Volume->bUnbound || Volume->EncompassesPoint(Camera)))
            {
                Applied.push_back({Volume->Priority, &Volume->Settings});
            }
        }
        for (AActor* Actor : Input.World->GetActors())
        {
            for (const auto& Owned : Actor->GetComponents())
            {
                auto* Component = Cast<UPostProcessComponent>(Owned.Get());
                if (Component && Component->IsRegistered() && Component->bEnabled &&
                    (Component->bUnbound || Component->EncompassesPoint(Camera)))
                {
                    Applied.push_back({Component->Priority, &Component->Settings});
                }
            }
        }
        std::stable_sort(Applied.begin(), Applied.end(),
                         [](const auto& A, const auto& B) { return A.first < B.first; });
        for (const auto& [Priority, Settings] : Applied)
        {
            Post.OverrideWith(*Settings);
        }
    }
    if (View.PostProcessBlendWeight > 0.f)
    {
        Post.OverrideWith(View.PostProcessSettings);
    }

    // Where widgets cover rows from edge to edge with solid boxes (a film's bars), the passes that make
    // the shown picture skip those rows: on the software rasteriser a full-screen pass costs every pixel
    // it shades. The scene and the bloom are drawn whole, since the glow reads far round each pixel; a
    // read-back without the widgets needs every row.
    const bool bWantsBare =
        std::any_of(Requests.begin(), Requests.end(), [](const FCaptureRequest& Q) { return !Q.bShowUI; });
    const FSlateRenderer::FCoveredRows Covered =
        bWantsBare ? FSlateRenderer::FCoveredRows{} : FSlateRenderer::CoveredRows(Input.Elements, W, H);
    R.bChainHidden = R.bWarmUp && Covered.Top + Covered.Bottom >= H;

    // The post materials of the frame; the stencil IDs are written only when one of them reads them.
    std::vector<std::pair<UMaterialInterface*, FProgram*>> PostPasses;
    std::vector<uint32> PostSwitches;
    uint32 FirstPostSwitches = 0;
    bool bNeedIDs = false;
    for (const FWeightedBlendable& Blendable : Post.WeightedBlendables.Array)
    {
        UMaterialInterface* Material = Blendable.Object.Get();
        UMaterial* Base = Material ? Material->GetBaseMaterial() : nullptr;
        // The base-colour view shows the surfaces' colours as they are, not as a post material grades them.
        if (Blendable.Weight <= 0.f || !Base || Base->Template != EMaterialTemplate::PostProcess ||
            R.bBaseColorView)
        {
            continue;
        }
        const uint32 Own = FImpl::SwitchesOf(*Material, *Base);
        const uint32 Switches = R.bChainHidden && !Capture ? R.PostSwitchesToDraw(*Base, Own) : Own;
        if (FProgram* P = R.ProgramFor(Base, Switches))
        {
            FirstPostSwitches = PostPasses.empty() ? Switches : FirstPostSwitches;
            PostPasses.emplace_back(Material, P);
            PostSwitches.push_back(Switches);
            bNeedIDs = bNeedIDs || P->bReadsIDs;
        }
    }

    // A post material that reads the scene in blocks may have it drawn smaller, a scene pixel a block.
    const FSceneGrid Grid = FSceneGrid::For(
        W, H,
        !Capture && !PostPasses.empty() && Post.bOverride_ScreenPercentage ? Post.ScreenPercentage : 100.f,
        Post.ScreenPercentageGridOrigin);
    const bool bSmall = Grid.IsSmaller();
    const int32 SW = Grid.Width, SH = Grid.Height;
    if (bSmall)
    {
        R.EnsureSmallTargets(SW, SH);
    }
    FTarget& SceneTarget = bSmall ? R.SmallScene : R.Scene;
    if (!Capture)
    {
        R.Stats.SceneWidth = SW;
        R.Stats.SceneHeight = SH;
    }

    FViewBasis Basis = BasisOf(View.Rotation);
    float Near = View.NearClipPlane > 0.f ? View.NearClipPlane : DefaultNearClip;
    float XScale = 1.f / std::tan(std::clamp(View.FOV, 1.f, 170.f) * 3.14159265f / 360.f);
    float YScale = XScale * static_cast<float>(W) / static_cast<float>(H);
    float XOffset = 0.f, YOffset = 0.f;
    if (Capture)
    {
        XScale = Capture->XScale;
        YScale = Capture->YScale;
        XOffset = Capture->XOffset;
        Near = Capture->Near;
        // A texture's first row is its top, where GL draws the bottom first: the capture is drawn
        // upside down (and so with its faces wound the other way) to be read upright.
        Basis.Up = -Basis.Up;
        YOffset = -Capture->YOffset;
    }
    // What the view sees, with a scene pixel to spare each side when the scene is drawn smaller.
    const float Spare = bSmall ? 2.f * static_cast<float>(Grid.Divisor) : 0.f;
    const FViewCone Cone{Camera,  Basis,   XScale * W / (W + Spare), YScale * H / (H + Spare), Near,
                         XOffset, YOffset, static_cast<float>(SH)};
    // The smaller scene's grid covers the view from its origin on, a little past each edge.
    XOffset = XOffset * Grid.ScaleX() + Grid.OffsetX();
    YOffset = YOffset * Grid.ScaleY() + Grid.OffsetY();
    XScale *= Grid.ScaleX();
    YScale *= Grid.ScaleY();
    // View rows: right, up and back, relative to the camera; an infinite far plane.
    FMat4 ViewM;
    const FVector Rows[3] = {Basis.Right, Basis.Up, -Basis.Forward};
    for (int32 Row = 0; Row < 3; ++Row)
    {
        ViewM.At(Row, 0) = static_cast<float>(Rows[Row].X);
        ViewM.At(Row, 1) = static_cast<float>(Rows[Row].Y);
        ViewM.At(Row, 2) = static_cast<float>(Rows[Row].Z);
    }
    ViewM.At(3, 3) = 1.f;
    FMat4 Projection;
    Projection.At(0, 0) = XScale;
    Projection.At(1, 1) = YScale;
    Projection.At(0, 2) = -XOffset;
    Projection.At(1, 2) = -YOffset;
    Projection.At(2, 2) = -1.f;
    Projection.At(2, 3) = -2.f * Near;
    Projection.At(3, 2) = -1.f;
    const FMat4 ViewProjection = Multiply(Projection, ViewM);
    // The sky needs the way back from the screen to a direction: the view's axes with the
    // projection's scale undone; the screen's w picks up the forward axis.
    FMat4 InverseViewProjection;
    const FVector Axes[3] = {Basis.Right * (1.0 / XScale), Basis.Up * (1.0 / YScale),
                             Basis.Forward - Basis.Right * (XOffset / XScale) -
                                 Basis.Up * (YOffset / YScale)};
    const int32 AxisColumn[3] = {0, 1, 3};
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        InverseViewProjection.At(0, AxisColumn[Axis]) = static_cast<float>(Axes[Axis].X);
        InverseViewProjection.At(1, AxisColumn[Axis]) = static_cast<float>(Axes[Axis].Y);
        InverseViewProjection.At(2, AxisColumn[Axis]) = static_cast<float>(Axes[Axis].Z);
    }
    InverseViewProjection.At(3, 3) = 1.f;

    FFrameLights Lights;
    if (Input.World)
    {
        R.GatherLights(Input.World, Lights);
        R.bSceneFog = Lights.bFog;
        // A shadow reaches no farther from its caster than the map's reach from the view.
        FVector ShadowSweep = FVector::ZeroVector;
        if (Lights.ShadowDir >= 0)
        {
            const float* D = &Lights.DirDirection[Lights.ShadowDir * 4];
            ShadowSweep = FVector(D[0], D[1], D[2]).GetSafeNormal() *
                          -static_cast<double>(FShadowMap::DistanceSetting());
        }
        R.GatherPrimitives(Input.World, Cone, Input.ViewOwner, Input.HiddenActors, ShadowSweep, Keeper);
    }
    else
    {
        R.Instances.clear();
        R.Bones.clear();
        R.Opaque.clear();
        R.Translucent.clear();
        R.Coarse.clear();
    }
    R.Stats.Lights = static_cast<int32>(Lights.Radii.size()) + Lights.DirCount;
    std::vector<uint32>& Cells = R.CellData;
    std::vector<uint32>& Items = R.CellItems;
    // The channel masks of what the view draws, each a bit.
    uint32 SurfaceMasks = 0;
    for (const FInstance& Instance : R.Instances)
    {
        SurfaceMasks |= 1u << (static_cast<uint32>(Instance.Misc[1]) & 7u);
    }
    // A still view over still lights (the Tutorial's stage while its lamps hold) would work out the very
    // cells it sent last: those stay in the buffers that hold them.
    FImpl::FViewCells& ViewCells = R.CellsOf[Keeper];
    CellInputs(Lights,
               {Camera.X, Camera.Y, Camera.Z, Basis.Forward.X, Basis.Forward.Y, Basis.Forward.Z,
                Basis.Right.X, Basis.Right.Y, Basis.Right.Z, Basis.Up.X, Basis.Up.Y, Basis.Up.Z, XScale,
                YScale, Near, XOffset, YOffset, static_cast<double>(SurfaceMasks), R.bDataImages ? 1.0 : 0.0},
               R.CellInputsNow);
    const bool bCellsSent = R.bDataImages ? ViewCells.CellBuffer.Texture && ViewCells.ItemBuffer.Texture
                                          : ViewCells.CellTexture.Texture && ViewCells.ItemTexture.Texture;
    // The cells are worked out on a thread of their own while this one sends the shadow casters, which
    // need none of them: over the Boss arena's lanterns that is a millisecond a frame the driver's
    // threads would otherwise wait through. They are sent once the shadow pass is in.
    std::future<void> CellsWorkedOut;
    if (!bCellsSent || R.CellInputsNow != ViewCells.SentFrom)
    {
        CellsWorkedOut =
            std::async(std::launch::async | std::launch::deferred,
                       [&]
                       {
                           R.BuildClusters(Lights, Camera, Basis, XScale, YScale, Near, SurfaceMasks, Cells,
                                           Items, ViewCells.TableStarts, XOffset, YOffset);
                       });
    }
    auto SendCells = [&]
    {
        if (!CellsWorkedOut.valid())
        {
            return;
        }
        CellsWorkedOut.get();
        if (R.bDataImages)
        {
            ViewCells.CellBuffer.Upload(Cells.data(), Cells.size() * sizeof(uint32), GL_RGBA32UI);
            ViewCells.ItemBuffer.Fill(Items.size() * 12 * sizeof(float), GL_RGBA32F,
                                      [&](void* To, size_t Sent) {
                                          CellEntries(Items, Lights.Data, Lights.ShadowPoint,
                                                      static_cast<float*>(To), Sent / sizeof(float));
                                      });
        }
        else
        {
            std::vector<float>& Entries = R.CellEntryData;
            CellEntries(Items, Lights.Data, Lights.ShadowPoint, Entries);
            ViewCells.CellTexture.Upload(Cells.data(), Cells.size() * sizeof(uint32), GL_RGBA32UI);
            ViewCells.ItemTexture.Upload(Entries.data(), Entries.size() * sizeof(float), GL_RGBA32F);
        }
        ViewCells.SentFrom.swap(R.CellInputsNow);
    };
    const std::array<int32, 8>& TableStarts = ViewCells.TableStarts;
    R.BoneBuffer.Upload(R.Bones.data(), R.Bones.size() * sizeof(float), GL_RGBA32F);
    glBindBuffer(GL_ARRAY_BUFFER, R.InstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(R.Instances.size() * sizeof(FInstance)),
                 R.Instances.empty() ? nullptr : R.Instances.data(), GL_STREAM_DRAW);

    // The sky light's ambient follows the atmosphere's colours when there is one.
    const float SunScale = Lights.bAtmosphere ? std::max(Lights.SunIlluminance, 0.f) * 0.2f : 0.f;
    const float Ambient = Lights.SkyLightIntensity * (Lights.bAtmosphere ? SunScale : 0.4f) * 0.35f;
    const FLinearColor& Tint = Lights.SkyLightColor;
    const float SkyUp[3] = {0.35f * Ambient * Tint.R, 0.48f * Ambient * Tint.G, 0.8f * Ambient * Tint.B};
    const FLinearColor Below =
        Lights.bSkyLowerSolid ? Lights.SkyLowerColor * 8.f : FLinearColor(0.16f, 0.15f, 0.15f, 1.f);
    const float SkyDown[3] = {Below.R * Ambient, Below.G * Ambient, Below.B * Ambient};
    const float FogColor[4] = {Lights.Fog[0], Lights.Fog[1], Lights.Fog[2], Lights.Fog[3]};
    const float FogParams[4] = {Lights.Fog[4], Lights.Fog[5], Lights.Fog[6], Lights.Fog[7]};
    const double GameTime = Input.World ? Input.World->GetTimeSeconds() : 0.0;

    R.Clock.Mark("uploads");

    // The moon's (or sun's) shadow: the casters' depth from the light, before the scene reads it.
    auto DrawCasters = [&](bool bStill)
    {
        bool bSkinned = false;
        for (const FDraw& Draw : R.Opaque)
        {
            if (Draw.bCastShadow && Draw.bStillShadow == bStill)
            {
                if (Draw.Program->bSkinned != bSkinned)
                {
                    bSkinned = Draw.Program->bSkinned;
                    R.Shadow.UseCasterProgram(bSkinned);
                }
                R.Submit(Draw);
                ++R.Stats.ShadowDraws;
                R.HandOn(Draw);
            }
        }
        if (bSkinned)
        {
            R.Shadow.UseCasterProgram(false);
        }
    };
    glActiveTexture(GL_TEXTURE0 + BoneUnit);
    glBindTexture(GL_TEXTURE_2D, R.BoneBuffer.Texture);
    const bool bShadowShows =
        Lights.ShadowDir >= 0 ? R.ShadowMayShow(Lights, Lights.ShadowDir) : Lights.ShadowPoint >= 0;
    if (Lights.ShadowDir >= 0 && bShadowShows)
    {
        const float* D = &Lights.DirDirection[Lights.ShadowDir * 4];
        R.Shadow.Render(
            FVector(D[0], D[1], D[2]), R.ShadowCasters, Camera, BoneUnit,
            R.bBuildHeldBack ? std::vector<double>() : R.StillCasters, [&] { DrawCasters(true); },
            [&] { DrawCasters(false); }, Keeper, R.bMovingUnbounded ? nullptr : &R.MovingCasters);
    }
    else if (Lights.ShadowDir < 0 && bShadowShows && !Lights.bShadowClaimed)
    {
        R.Shadow.RenderFromPoint(Lights.ShadowPointPosition, Lights.ShadowPointRadius, R.ShadowCasters,
                                 Camera, BoneUnit,
                                 [&]
                                 {
                                     DrawCasters(true);
                                     DrawCasters(false);
                                 });
    }
    else
    {
        R.Shadow.Render(
            FVector::ZeroVector, FBox(), Camera, BoneUnit, {}, [] {}, [] {});
    }
    R.Shadow.BindTexture(ShadowUnit);
    R.Stats.ShadowTexelsCopied += R.Shadow.TakeCopiedTexels();
    SendCells();

    R.Clock.Mark("shadow");

    // Scene: opaque, sky, translucent, into the HDR target (with its stencil IDs when they are read).
    glBindFramebuffer(GL_FRAMEBUFFER, Capture ? Capture->Framebuffer : SceneTarget.Framebuffer);
    glViewport(0, 0, SW, SH);
    const GLenum WithIDs[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    const GLenum ColorOnly[2] = {GL_COLOR_ATTACHMENT0, GL_NONE};
    // A capture draws with the view's own outputs, so its draws run the code built for the view's.
    bNeedIDs = Capture ? R.bViewWritesIDs : bNeedIDs;
    if (!Capture)
    {
        R.bViewWritesIDs = bNeedIDs;
    }
    glDrawBuffers(2, bNeedIDs ? WithIDs : ColorOnly);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Without an atmosphere or fog the sky is black with no ID, which a clear leaves for the software
    // rasteriser's price of nothing, where the sky's full-screen pass costs as much as a tone map.
    const bool bSkyPass = (Lights.bAtmosphere || (Lights.bFog && Lights.FogCutoff <= 0.f)) && !R.bBaseColorView;
    if (!bSkyPass)
    {
        // The base-colour view writes no stencil IDs (it runs no post material), so only the colour clears.
        static const GLfloat Black[4] = {0.f, 0.f, 0.f, 1.f};
        static const GLuint NoID[4] = {0u, 0u, 0u, 0u};
        glClearBufferfv(GL_COLOR, 0, Black);
        if (bNeedIDs)
        {
            glClearBufferuiv(GL_COLOR, 1, NoID);
        }
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    if (R.bDataImages)
    {
        glBindImageTexture(CellImageUnit, ViewCells.CellBuffer.Texture, 0, GL_FALSE, 0, GL_READ_ONLY,
                           GL_RGBA32UI);
        glBindImageTexture(ItemImageUnit, ViewCells.ItemBuffer.Texture, 0, GL_FALSE, 0, GL_READ_ONLY,
                           GL_RGBA32F);
    }
    else
    {
        glActiveTexture(GL_TEXTURE0 + CellUnit);
        glBindTexture(GL_TEXTURE_2D, ViewCells.CellTexture.Texture);
        glActiveTexture(GL_TEXTURE0 + ItemUnit);
        glBindTexture(GL_TEXTURE_2D, ViewCells.ItemTexture.Texture);
    }
    glActiveTexture(GL_TEXTURE0 + BoneUnit);
    glBindTexture(GL_TEXTURE_2D, R.BoneBuffer.Texture);
    const float ViewForward[3] = {static_cast<float>(Basis.Forward.X), static_cast<float>(Basis.Forward.Y),
                                  static_cast<float>(Basis.Forward.Z)};
    GLuint Current = 0;
    bool bAdding = false;
    // In the coarse target a translucent surface also takes its share of what shows through (the alpha).
    bool bCoarsePass = false;
    int32 ViewW = SW, ViewH = SH;
    // A program's uniforms of the view, which both its full and its depth-only builds read.
    auto UseViewProgram = [&](FProgram& P)
    {
        Current = P.Name;
        glUseProgram(P.Name);
        glUniformMatrix4fv(P.At("ViewProjection"), 1, GL_FALSE, ViewProjection.M);
        glUniform3f(P.At("CameraPosition"), static_cast<float>(Camera.X), static_cast<float>(Camera.Y),
                    static_cast<float>(Camera.Z));
        glUniform3fv(P.At("CameraForward"), 1, ViewForward);
        glUniform2f(P.At("ViewSize"), static_cast<float>(ViewW), static_cast<float>(ViewH));
        glUniform1f(P.At("GameTime"), static_cast<float>(GameTime));
        glUniform1i(P.At("Template"), static_cast<int32>(P.Template));
    };
    auto DrawList = [&](std::vector<FDraw>& Draws)
    {
        // Where the list culls back faces, a two-sided material still draws them.
        const bool bListCulls = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
        bool bCulling = bListCulls;
        for (FDraw& Draw : Draws)
        {
            if (!Draw.bInView)
            {
                continue;
            }
            if (const bool bCull = bListCulls && !Draw.Material->IsTwoSided(); bCull != bCulling)
            {
                bCulling = bCull;
                bCull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            }
            FProgram& P = *Draw.Program;
            const bool bFirstDraw = R.IsFirstDraw(Draw);
            bool& bProgramDrawn = Capture ? P.bDrawnInCapture : P.bDrawnInView;
            if (R.HoldsBack(bFirstDraw, !bProgramDrawn))
            {
                continue;
            }
            bProgramDrawn = true;
            const double DrawStart = WallSeconds();
            if ((P.Template == EMaterialTemplate::Additive) != bAdding)
            {
                bAdding = !bAdding;
                glBlendFuncSeparate(GL_SRC_ALPHA, bAdding ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO,
                                    bCoarsePass && !bAdding ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
            }
            if (P.Name != Current)
            {
                UseViewProgram(P);
                glUniform1i(P.At("ClusterCells"), R.bDataImages ? CellImageUnit : CellUnit);
                glUniform1i(P.At("ClusterItems"), R.bDataImages ? ItemImageUnit : ItemUnit);
                glUniform1i(P.At("BonePalette"), BoneUnit);
                glUniform3i(P.At("ClusterCount"), ClusterX, ClusterY, ClusterZ);
                glUniform1iv(P.At("ChannelCells"), 8, TableStarts.data());
                glUniform1f(P.At("ClusterNear"), Near);
                glUniform1f(P.At("ClusterLogScale"), ClusterZ / std::log(ClusterFar / Near));
                glUniform1i(P.At("DirCount"), Lights.DirCount);
                glUniform4fv(P.At("DirDirection"), MaxDirectionalLights, Lights.DirDirection);
                glUniform4fv(P.At("DirColor"), MaxDirectionalLights, Lights.DirColor);
                glUniform3fv(P.At("SkyUp"), 1, SkyUp);
                glUniform3fv(P.At("SkyDown"), 1, SkyDown);
                const UMaterial* Owner = P.Material.Get();
                glUniform1i(P.At("SceneFogOn"), Lights.bFog && (!Owner || Owner->bApplyFog) ? 1 : 0);
                glUniform4fv(P.At("SceneFogColor"), 1, FogColor);
                glUniform4fv(P.At("SceneFogParams"), 1, FogParams);
                glUniform1f(P.At("SceneFogCutoff"), Lights.FogCutoff);
                glUniform4fv(P.At("SceneFogDirectional"), 1, Lights.FogDirectional);
                glUniform4f(P.At("SceneFogSun"), static_cast<float>(Lights.SunDirection.X),
                            static_cast<float>(Lights.SunDirection.Y),
                            static_cast<float>(Lights.SunDirection.Z), Lights.FogDirectionalStart);
                R.Shadow.Apply(P.Name, Lights.ShadowDir >= 0 ? Lights.ShadowDir : Lights.ShadowPoint,
                               ShadowUnit);
            }
            UMaterial* Base = Draw.Material->GetBaseMaterial();
            if (Base)
            {
                R.SetMaterialUniforms(P, *Draw.Material, *Base);
            }
            // The view flips handedness, so outward faces wind clockwise on screen; mirrored
            // instances flip once more.
            glFrontFace(Draw.bMirrored != (Capture != nullptr) ? GL_CCW : GL_CW);
            if (Draw.bWarmOnly)
            {
                glEnable(GL_SCISSOR_TEST);
                glScissor(0, 0, 0, 0);
            }
            R.Clock.BeginDraw();
            R.Submit(Draw);
            if (Draw.bWarmOnly)
            {
                glDisable(GL_SCISSOR_TEST);
            }
            ++R.Stats.DrawCalls;
            R.Stats.Triangles += Draw.Triangles();
            const double Took = WallSeconds() - DrawStart;
            if (!bFirstDraw && Took > SlowPlayDrawSeconds)
            {
                // Outside a cover the driver still builds code for a state it has not drawn with (a
                // material put on a part in play, a new texture): the frame stalls, and this names it.
                UE_LOG(LogRender, Log, "Render: a draw of %s (%s) took %.0f ms",
                       Draw.Material->GetName().c_str(), Base ? Base->GetName().c_str() : "no base",
                       Took * 1000.0);
            }
            if (bFirstDraw)
            {
                R.DrawnWith.insert(R.DrawnKey(Draw));
                ++RenderGL::FrameBuilds().FirstDraws;
                RenderGL::FrameBuilds().FirstDrawSeconds += Took;
                if (Took > SlowFirstDrawSeconds)
                {
                    // An instance's own name says little: its base material says what it draws.
                    UE_LOG(LogRender, Log, "Render: the first draw of %s (%s) took %.0f ms",
                           Draw.Material->GetName().c_str(), Base ? Base->GetName().c_str() : "no base",
                           Took * 1000.0);
                }
            }
            R.HandOn(Draw);
            R.Clock.MarkDraw(Base ? Base->GetName() : std::string("?"), Draw.Triangles());
        }
        R.ReleaseTexelSamplers();
        if (bCulling != bListCulls)
        {
            bListCulls ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
    };
    R.TextureLodBias = bSmall ? -static_cast<float>(std::log2(Grid.Divisor)) : 0.f;
    // Each opaque draw in its depth-only build, in the list's order and cull states: no colour, the
    // depth test and writes as the opaque pass has them.
    auto DrawDepth = [&](std::vector<FDraw>& Draws)
    {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        bool bCulling = true;
        for (FDraw& Draw : Draws)
        {
            if (!Draw.bInView || Draw.bWarmOnly)
            {
                continue;
            }
            if (const bool bCull = !Draw.Material->IsTwoSided(); bCull != bCulling)
            {
                bCulling = bCull;
                bCull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            }
            FProgram& P = *Draw.Program->Depth;
            if (P.Name != Current)
            {
                UseViewProgram(P);
                glUniform1i(P.At("BonePalette"), BoneUnit);
            }
            UMaterial* Base = Draw.Material->GetBaseMaterial();
            if (Base && P.bRunsSurface)
            {
                R.SetMaterialUniforms(P, *Draw.Material, *Base);
            }
            glFrontFace(Draw.bMirrored != (Capture != nullptr) ? GL_CCW : GL_CW);
            R.Submit(Draw);
            ++R.Stats.EarlyDepthDraws;
            R.HandOn(Draw);
        }
        R.ReleaseTexelSamplers();
        if (!bCulling)
        {
            glEnable(GL_CULL_FACE);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    };
    // The early pass is the view's own: a capture draws without it. Under the warm-up a draw may be held
    // back to a later frame, whose depth alone would then hide what lies behind it.
    const int32 EarlyZ = CVarEarlyZPass.GetValueOnGameThread();
    const bool bEarlyZ = (EarlyZ > 0 || (EarlyZ < 0 && Post.bOverride_EarlyZPass && Post.bEarlyZPass)) &&
                         !Capture &&
                         std::all_of(R.Opaque.begin(), R.Opaque.end(),
                                     [&R](const FDraw& Draw) {
                                         return !Draw.bInView || Draw.bWarmOnly ||
                                                (!R.IsFirstDraw(Draw) && R.DepthProgramFor(*Draw.Program));
                                     });
    R.Clock.StartDraws();
    if (bEarlyZ)
    {
        // The early depth lies a step behind each pixel's nearest surface, so the opaque pass keeps its
        // own less-than test and writes: the nearest surface passes and the first drawn of a tie keeps
        // the pixel, as without the early pass, while whatever lies behind is spared its shading. The
        // opaque pass's depth state is then the one it always has, which the software driver builds
        // each program's code for: an equal test would build every material's code again the first
        // time a view turns the early pass on.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.f, 4.f);
        DrawDepth(R.Opaque);
        glPolygonOffset(0.f, 0.f);
        glDisable(GL_POLYGON_OFFSET_FILL);
        R.Clock.Mark("early depth");
    }
    const int32 DrawsBeforeOpaque = R.Stats.DrawCalls;
    DrawList(R.Opaque);
    // Nothing lies behind the translucent surfaces: the scene is still its clear black at the far plane.
    const bool bSceneEmpty = R.Stats.DrawCalls == DrawsBeforeOpaque && !bSkyPass;
    R.Clock.Mark("opaque");

    // The sky lies at the far plane behind everything drawn, so it shades only the pixels left open.
    // It is light, not a surface: the base-colour view leaves those pixels as cleared.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(R.EmptyVertexArray);
    glUseProgram(R.SkyProgram);
    glUniformMatrix4fv(RenderGL::Uniform(R.SkyProgram, "InverseViewProjection"), 1, GL_FALSE,
                       InverseViewProjection.M);
    glUniform3f(RenderGL::Uniform(R.SkyProgram, "SunDirection"), static_cast<float>(Lights.SunDirection.X),
                static_cast<float>(Lights.SunDirection.Y), static_cast<float>(Lights.SunDirection.Z));
    glUniform3f(RenderGL::Uniform(R.SkyProgram, "SunColor"), Lights.SunColor.R, Lights.SunColor.G,
                Lights.SunColor.B);
    glUniform1f(RenderGL::Uniform(R.SkyProgram, "SkyScale"), SunScale);
    glUniform1i(RenderGL::Uniform(R.SkyProgram, "HasAtmosphere"), Lights.bAtmosphere ? 1 : 0);
    // The sky lies past any cutoff.
    glUniform1i(RenderGL::Uniform(R.SkyProgram, "FogOn"), Lights.bFog && Lights.FogCutoff <= 0.f ? 1 : 0);
    glUniform4fv(RenderGL::Uniform(R.SkyProgram, "FogColor"), 1, FogColor);
    glUniform4fv(RenderGL::Uniform(R.SkyProgram, "FogParams"), 1, FogParams);
    if (bSkyPass)
    {
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    Current = 0;
    R.Clock.Mark("sky");

    glEnable(GL_BLEND);
    int32 Divisor = 1;
    for (const FDraw& Draw : R.Coarse)
    {
        Divisor = std::max(Divisor, Draw.Material->GetBaseMaterial()->ResolutionDivisor);
    }
    // A capture or a scene already drawn in blocks is small enough: its coarse surfaces draw as they are.
    if (Capture || bSmall)
    {
        Divisor = 1;
    }
    if (!R.Coarse.empty() && Divisor > 1)
    {
        // Each coarse pixel is tested against one scene pixel's depth of its block: where a surface meets
        // geometry the filtered blend softens the seam by less than a block.
        const int32 CW = std::max(1, (SW + Divisor - 1) / Divisor),
                    CH = std::max(1, (SH + Divisor - 1) / Divisor);
        R.EnsureCoarseTarget(CW, CH);
        glDepthMask(GL_TRUE);
        if (bSceneEmpty)
        {
            // The scene's depth is its clear everywhere, so the coarse one is that clear too.
            glBindFramebuffer(GL_FRAMEBUFFER, R.CoarseTarget.Framebuffer);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        else
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, SceneTarget.Framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, R.CoarseTarget.Framebuffer);
            glBlitFramebuffer(0, 0, SW, SH, 0, 0, CW, CH, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        glDepthMask(GL_FALSE);
        glBindFramebuffer(GL_FRAMEBUFFER, R.CoarseTarget.Framebuffer);
        glViewport(0, 0, CW, CH);
        static const GLfloat Clear[4] = {0.f, 0.f, 0.f, 1.f};
        glClearBufferfv(GL_COLOR, 0, Clear);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        bAdding = false;
        bCoarsePass = true;
        ViewW = CW;
        ViewH = CH;
        R.Clock.StartDraws();
        DrawList(R.Coarse);
        bCoarsePass = false;
        ViewW = SW;
        ViewH = SH;
        Current = 0;
        // Over the scene: what the surfaces add, plus the scene times what still shows through.
        glBindFramebuffer(GL_FRAMEBUFFER, SceneTarget.Framebuffer);
        glViewport(0, 0, SW, SH);
        glDrawBuffers(2, ColorOnly);
        glDisable(GL_DEPTH_TEST);
        glBlendFuncSeparate(GL_ONE, GL_SRC_ALPHA, GL_ZERO, GL_ONE);
        glBindVertexArray(R.EmptyVertexArray);
        // Over nothing the blend would add the surfaces to black: they are written as they are, and the
        // software rasteriser reads neither depth nor the scene's colour a pixel.
        const GLuint Composite = bSceneEmpty ? R.CoarseBareProgram : R.CoarseProgram;
        if (bSceneEmpty)
        {
            glDisable(GL_BLEND);
        }
        glUseProgram(Composite);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, R.CoarseTarget.Color);
        glUniform1i(RenderGL::Uniform(Composite, "Source"), 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, R.CoarseTarget.Depth);
        glUniform1i(RenderGL::Uniform(Composite, "CoarseDepth"), 1);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, SceneTarget.Depth);
        glUniform1i(RenderGL::Uniform(Composite, "SceneDepth"), 2);
        // Under the warm-up its first draw waits its turn as the coarse surfaces' own may: the scene then
        // lacks them for a frame, as it does any surface held back.
        R.DrawFullScreen("coarse composite", Composite, SceneTarget.Framebuffer, R.CoarseTarget.Color, SW, SH,
                         !bSceneEmpty, R.bWarmUp, false);
        glEnable(GL_BLEND);
        // The scene's depth stays attached to the target the rest draws into: it must not stay bound.
        for (int32 Unit = 2; Unit >= 0; --Unit)
        {
            glActiveTexture(GL_TEXTURE0 + Unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glEnable(GL_DEPTH_TEST);
        R.Clock.Mark("coarse translucent");
    }
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Translucent surfaces leave the stencil IDs of what lies behind them.
    glDrawBuffers(2, ColorOnly);
    // Overlays lie exactly on their primitive's own surface, at the depth it left (LEQUAL, still set).
    R.Clock.StartDraws();
    if (Divisor <= 1)
    {
        DrawList(R.Coarse);
    }
    DrawList(R.Translucent);
    R.TextureLodBias = 0.f;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(R.EmptyVertexArray);
    if (Capture)
    {
        // A capture keeps the scene's own light; the frame that shows it exposes and tone maps it.
        R.ActiveCapture = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    R.Clock.Mark("translucent");
    if (Input.bWorldHidden)
    {
        // The widgets cover the view, so the scene's light is never shown: it was drawn only so that its
        // draws build their code here, under the menu, rather than in the first frames of the scene
        // that shows them. The full-screen passes after it would be drawn for nothing.
        const bool bDirect = Requests.empty();
        R.FinalIndex = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, bDirect ? 0 : R.Final[0].Framebuffer);
        glViewport(0, 0, W, H);
        glDisable(GL_SCISSOR_TEST);
        const GLfloat Black[4] = {0.f, 0.f, 0.f, 1.f};
        glClearBufferfv(GL_COLOR, 0, Black);
        R.FinishFrame(Input, Requests, Captured, W, H, bDirect);
        return;
    }

    // Exposure and bloom.
    if (R.AdaptedWorld != Input.World)
    {
        R.AdaptedWorld = Input.World;
        R.EyeAdaptation.Reset();
    }
    const bool bMeasured = FEyeAdaptation::IsAutomatic(Post) && !R.bBaseColorView;
    const float MeanLuminance = bMeasured ? R.MeasureMeanLuminance(SceneTarget.Color) : 0.f;
    const float Exposure =
        R.EyeAdaptation.Update(Post, MeanLuminance, static_cast<float>(FApp::GetDeltaTime()));
    if (bMeasured)
    {
        R.Clock.Mark("exposure");
    }
    // A view may turn automatic exposure on in play (the supper's warm room), whose measure's first draw
    // would then stall its frame while the driver builds its code: under the cover it is drawn once.
    const bool bWarmMeasure = !bMeasured && R.bChainHidden && !R.bLightMeasured;
    if (bWarmMeasure)
    {
        R.MeasureMeanLuminance(SceneTarget.Color);
    }
    R.Stats.bLightMeasured = bMeasured || bWarmMeasure;
    R.bLightMeasured = R.bLightMeasured || R.bChainHidden;
    const int32 BloomQuality = CVarBloomQuality.GetValueOnGameThread();
    const float BloomIntensity = BloomQuality > 0 && !R.bBaseColorView ? Post.BloomIntensity : 0.f;
    glUseProgram(R.BloomProgram);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(RenderGL::Uniform(R.BloomProgram, "Source"), 0);
    // The tone map adds a near glow and a wide one; the four-level chain leaves both in its top level.
    float NearWeight = 1.f, WideWeight = 0.f;
    // The chain adds each level into the one above it, which only a 16-bit target rounds as it did.
    FTarget* const Glows = BloomQuality == 1 ? R.Glow : R.Bloom;
    if (BloomIntensity > 0.f && R.bGlowCounted)
    {
        // The last count is long done by now; a count not yet in is taken for a glow.
        GLuint Available = 0, Any = 1;
        glGetQueryObjectuiv(R.GlowQuery, GL_QUERY_RESULT_AVAILABLE, &Available);
        if (Available)
        {
            glGetQueryObjectuiv(R.GlowQuery, GL_QUERY_RESULT, &Any);
        }
        R.GlowedInARow = Any != 0 ? std::min(R.GlowedInARow + 1, GlowRunNotAsked) : 0;
        R.bGlowCounted = false;
    }
    const bool bMayBeDark = BloomIntensity > 0.f && R.bGlowQuery && R.GlowedInARow < GlowRunNotAsked;
    // Counted while the threshold is drawn: it then leaves the texels under it as the clear left them.
    const bool bCountsGlow =
        BloomIntensity > 0.f && R.bGlowQuery && (bMayBeDark || ++R.FramesNotCounted >= GlowRunNotAsked);
    if (bCountsGlow)
    {
        R.FramesNotCounted = 0;
    }
    if (BloomIntensity > 0.f)
    {
        // The threshold, shrinking the frame by four.
        FTarget& Top = Glows[0];
        glBindFramebuffer(GL_FRAMEBUFFER, Top.Framebuffer);
        glViewport(0, 0, Top.Width, Top.Height);
        if (bCountsGlow)
        {
            const GLfloat NoGlow[4] = {0.f, 0.f, 0.f, 1.f};
            glClearBufferfv(GL_COLOR, 0, NoGlow);
        }
        glBindTexture(GL_TEXTURE_2D, SceneTarget.Color);
        // Its four taps filter a view pixel's neighbours however large the scene's pixels are.
        glUniform2f(RenderGL::Uniform(R.BloomProgram, "TexelSize"),
                    static_cast<float>(1.0 / (SW * Grid.Divisor)),
                    static_cast<float>(1.0 / (SH * Grid.Divisor)));
        glUniform1f(RenderGL::Uniform(R.BloomProgram, "Threshold"), Post.BloomThreshold);
        glUniform1f(RenderGL::Uniform(R.BloomProgram, "Scale"), Exposure);
        glUniform1i(RenderGL::Uniform(R.BloomProgram, "CountsGlow"), bCountsGlow ? 1 : 0);
        if (bCountsGlow)
        {
            glBeginQuery(GL_ANY_SAMPLES_PASSED, R.GlowQuery);
        }
        R.DrawChainPass("bloom", R.BloomProgram, Top.Framebuffer, SceneTarget.Color, Top.Width, Top.Height);
        if (bCountsGlow)
        {
            glEndQuery(GL_ANY_SAMPLES_PASSED);
            R.bGlowCounted = true;
        }
        glUniform1i(RenderGL::Uniform(R.BloomProgram, "CountsGlow"), 0);
        if (BloomQuality == 1)
        {
            // One wide blur at an eighth of the frame stands in for the chain's three blurrier levels:
            // every pass costs the software rasteriser about a millisecond however small it is.
            FTarget& Wide = Glows[1];
            glBindFramebuffer(GL_FRAMEBUFFER, Wide.Framebuffer);
            glViewport(0, 0, Wide.Width, Wide.Height);
            glUseProgram(R.BloomWideProgram);
            glBindTexture(GL_TEXTURE_2D, Top.Color);
            glUniform1i(RenderGL::Uniform(R.BloomWideProgram, "Source"), 0);
            glUniform2f(RenderGL::Uniform(R.BloomWideProgram, "TexelSize"), 1.f / Top.Width,
                        1.f / Top.Height);
            glUniform1fv(RenderGL::Uniform(R.BloomWideProgram, "Weights"), 16, BloomWideWeights().data());
            R.DrawChainPass("bloom", R.BloomWideProgram, Wide.Framebuffer, Top.Color, Wide.Width,
                            Wide.Height);
            NearWeight = BloomNearWeight;
            WideWeight = BloomWideWeight;
        }
        else
        {
            for (int32 Level = 1; Level < 4; ++Level)
            {
                FTarget& T = R.Bloom[Level];
                const FTarget& From = R.Bloom[Level - 1];
                glBindFramebuffer(GL_FRAMEBUFFER, T.Framebuffer);
                glViewport(0, 0, T.Width, T.Height);
                glBindTexture(GL_TEXTURE_2D, From.Color);
                glUniform2f(RenderGL::Uniform(R.BloomProgram, "TexelSize"), 0.5f / From.Width,
                            0.5f / From.Height);
                glUniform1f(RenderGL::Uniform(R.BloomProgram, "Threshold"), -1.f);
                glUniform1f(RenderGL::Uniform(R.BloomProgram, "Scale"), 1.f);
                R.DrawChainPass("bloom", R.BloomProgram, T.Framebuffer, From.Color, T.Width, T.Height);
            }
            // Back up the chain, each level adding the blurrier one below it.
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            for (int32 Level = 2; Level >= 0; --Level)
            {
                FTarget& T = R.Bloom[Level];
                glBindFramebuffer(GL_FRAMEBUFFER, T.Framebuffer);
                glViewport(0, 0, T.Width, T.Height);
                glBindTexture(GL_TEXTURE_2D, R.Bloom[Level + 1].Color);
                glUniform2f(RenderGL::Uniform(R.BloomProgram, "TexelSize"), 0.5f / R.Bloom[Level + 1].Width,
                            0.5f / R.Bloom[Level + 1].Height);
                glUniform1f(RenderGL::Uniform(R.BloomProgram, "Threshold"), -1.f);
                glUniform1f(RenderGL::Uniform(R.BloomProgram, "Scale"), 1.f);
                R.DrawChainPass("bloom", R.BloomProgram, T.Framebuffer, R.Bloom[Level + 1].Color, T.Width,
                                T.Height, true);
            }
            glDisable(GL_BLEND);
        }
    }
    R.Clock.Mark("bloom");

    // The last full-screen pass draws straight into the back buffer when no capture reads the finished
    // frame, so there is no copy at the end: the tone map without post materials, else the last of them.
    // A frame that is read (a screenshot, the picture a dissolve breaks up) draws its last passes and
    // its widgets into the frame's own targets instead, for the software driver targets of another kind,
    // whose code it builds in that frame. So under a cover hiding the chain every other frame goes that
    // way too, until one has gone through with nothing left to wait.
    const bool bThroughTargets = R.bChainHidden && !Capture && !R.bDrawnThroughTargets && R.Frame % 2 == 1;
    const bool bDirect = Requests.empty() && !bThroughTargets;
    R.FinalIndex = 0;
    // A first post material that reads the frame a whole pixel at a time can tone map those pixels
    // itself: on the software rasteriser a full-screen pass costs milliseconds however little it does.
    // One reads whole pixels if it reads only its own, or is drawn in blocks with none of its switches on
    // (they build in the effects that read between pixels). Not with bloom: the glow is read between
    // its texels, at the UV the pass's own pixel had, which a pixel read elsewhere comes only within a
    // rounding of, and the picture would change by a level here and there. Nor without grading: the
    // material's build always grades, and its three logs and powers a pixel cost more than the plain
    // tone map's whole pass (the Dream's frame by about a millisecond on two raster threads).
    const auto IsOne = [](const FVector4& V)
    { return V.X * V.W == 1.0 && V.Y * V.W == 1.0 && V.Z * V.W == 1.0; };
    const bool bGraded = !(IsOne(Post.ColorSaturation) && IsOne(Post.ColorContrast) && IsOne(Post.ColorGain));
    const GLuint ToneProgram = bGraded ? R.TonemapProgram : R.TonemapPlainProgram;
    // With no glow (the bloom off, or no texel over its threshold) the tone map reads no glow.
    const GLuint DarkToneProgram = bGraded ? R.TonemapDarkProgram : R.TonemapPlainDarkProgram;
    FProgram* ToneMapsFirst = nullptr;
    if (!PostPasses.empty() && !R.bBaseColorView && BloomIntensity <= 0.f && bGraded &&
        (PostPasses[0].second->bReadsOwnPixel ||
         (FirstPostSwitches == 0 && PostPasses[0].first->GetBaseMaterial()->bDrawnInBlocks)))
    {
        ToneMapsFirst = R.ProgramFor(PostPasses[0].first->GetBaseMaterial(), 0, false, true);
    }
    const size_t ToneStage = 0, FirstPostStage = 1;
    std::vector<FPassStage> Stages(PostPasses.size() + 2);
    Stages[ToneStage] = {!ToneMapsFirst, bSmall, true};
    bool bStillSmall = bSmall;
    for (size_t Pass = 0; Pass < PostPasses.size(); ++Pass)
    {
        UMaterialInterface& Material = *PostPasses[Pass].first;
        const UMaterial& Base = *Material.GetBaseMaterial();
        bStillSmall = bStillSmall && Base.bDrawnInBlocks;
        Stages[FirstPostStage + Pass] = {true, bStillSmall, PostPasses[Pass].second->bReadsOwnPixel,
                                         FImpl::ReachOf(Material, Base, H)};
    }
    // The expansion reads each view pixel's block.
    Stages.back() = {bStillSmall, false, true};
    const std::vector<FRowCut> StageRows = CutCoveredRows(Stages, Covered, H, Grid);
    const auto CutRows = [&](size_t Stage, int32 TargetWidth)
    {
        const FRowCut& Rows = StageRows[Stage];
        if (Rows.bCut)
        {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, Rows.First, TargetWidth, Rows.End - Rows.First);
        }
        else
        {
            glDisable(GL_SCISSOR_TEST);
        }
    };

    // A smaller scene is tone mapped at its own size; the first post material expands it.
    const GLuint ToneTarget = bSmall                          ? R.SmallTone.Framebuffer
                              : bDirect && PostPasses.empty() ? 0
                                                              : R.Final[0].Framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, ToneTarget);
    glViewport(0, 0, SW, SH);
    CutRows(ToneStage, SW);
    glUseProgram(ToneProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, SceneTarget.Color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, Glows[0].Color);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, Glows[1].Color);
    glUniform1i(RenderGL::Uniform(ToneProgram, "SceneColor"), 0);
    glUniform1i(RenderGL::Uniform(ToneProgram, "Bloom"), 1);
    glUniform1i(RenderGL::Uniform(ToneProgram, "BloomWide"), 2);
    const float BloomScale = BloomIntensity > 0.f ? BloomIntensity * 0.25f : 0.f;
    const std::array<float, 4> InView = Grid.ViewTransform();
    // The exposure, bloom, vignette, view, fade and grading the tone curve takes, under the names a program
    // gives them (a first post material that tone maps where it reads prefixes them "Tone").
    const auto SetToneValues = [&](GLuint P, const std::string& Prefix)
    {
        const auto At = [&](const char* Name) { return RenderGL::Uniform(P, (Prefix + Name).c_str()); };
        const FVector4& Saturation = Post.ColorSaturation;
        const FVector4& Contrast = Post.ColorContrast;
        const FVector4& Gain = Post.ColorGain;
        glUniform1f(At("Exposure"), Exposure);
        glUniform1f(At("BloomIntensity"), BloomScale * NearWeight);
        glUniform1f(At("BloomWideIntensity"), BloomScale * WideWeight);
        glUniform1f(At("Vignette"), Post.VignetteIntensity);
        glUniform4fv(At("ViewTransform"), 1, InView.data());
        glUniform4f(At("Fade"), Input.FadeColor.R, Input.FadeColor.G, Input.FadeColor.B,
                    FMath::Clamp(Input.FadeAmount, 0.f, 1.f));
        glUniform3f(At("Saturation"), static_cast<float>(Saturation.X * Saturation.W),
                    static_cast<float>(Saturation.Y * Saturation.W), static_cast<float>(Saturation.Z * Saturation.W));
        glUniform3f(At("Contrast"), static_cast<float>(Contrast.X * Contrast.W),
                    static_cast<float>(Contrast.Y * Contrast.W), static_cast<float>(Contrast.Z * Contrast.W));
        glUniform3f(At("Gain"), static_cast<float>(Gain.X * Gain.W), static_cast<float>(Gain.Y * Gain.W),
                    static_cast<float>(Gain.Z * Gain.W));
    };
    SetToneValues(ToneProgram, "");
    if (R.bBaseColorView)
    {
        // The colours as they are: no exposure, tone curve, grading, vignette or fade.
        glUseProgram(R.BaseColorProgram);
        glUniform1i(RenderGL::Uniform(R.BaseColorProgram, "SceneColor"), 0);
    }
    if (ToneMapsFirst)
    {
        // The same values for the first post material, which tone maps where it reads.
        const GLuint P = ToneMapsFirst->Name;
        glUseProgram(P);
        glUniform1i(RenderGL::Uniform(P, "ToneBloom"), 11);
        glUniform1i(RenderGL::Uniform(P, "ToneBloomWide"), 12);
        glUniform1i(RenderGL::Uniform(P, "ToneAtOwnPixel"), ToneMapsFirst->bReadsOwnPixel && !bSmall ? 1 : 0);
        SetToneValues(P, "Tone");
        glActiveTexture(GL_TEXTURE11);
        glBindTexture(GL_TEXTURE_2D, Glows[0].Color);
        glActiveTexture(GL_TEXTURE12);
        glBindTexture(GL_TEXTURE_2D, Glows[1].Color);
    }
    else if (R.bBaseColorView)
    {
        R.DrawChainPass("tone map", R.BaseColorProgram, ToneTarget, SceneTarget.Color, SW, SH);
    }
    else if (BloomIntensity > 0.f && !bMayBeDark && !R.bWarmUp)
    {
        R.DrawChainPass("tone map", ToneProgram, ToneTarget, SceneTarget.Color, SW, SH);
    }
    else
    {
        glUseProgram(DarkToneProgram);
        glUniform1i(RenderGL::Uniform(DarkToneProgram, "SceneColor"), 0);
        SetToneValues(DarkToneProgram, "");
        if (BloomIntensity <= 0.f)
        {
            R.DrawChainPass("tone map", DarkToneProgram, ToneTarget, SceneTarget.Color, SW, SH);
        }
        else if (R.bWarmUp)
        {
            // Under the fade both are drawn, the one with the glows last, so that both have built their
            // code before the first frame shown that needs one of them.
            R.DrawChainPass("tone map", DarkToneProgram, ToneTarget, SceneTarget.Color, SW, SH);
            glUseProgram(ToneProgram);
            R.DrawChainPass("tone map", ToneProgram, ToneTarget, SceneTarget.Color, SW, SH);
        }
        else
        {
            glBeginConditionalRender(R.GlowQuery, GL_QUERY_WAIT_INVERTED);
            R.DrawChainPass("tone map", DarkToneProgram, ToneTarget, SceneTarget.Color, SW, SH);
            glEndConditionalRender();
            glUseProgram(ToneProgram);
            glBeginConditionalRender(R.GlowQuery, GL_QUERY_WAIT);
            R.DrawChainPass("tone map", ToneProgram, ToneTarget, SceneTarget.Color, SW, SH);
            glEndConditionalRender();
        }
    }
    R.Clock.Mark("tonemap");

    // Post-process materials, each reading the frame before it; they read the view by its UVs, which the
    // transforms take into a smaller scene's textures. While the frame is still at that size, one drawn in
    // blocks runs once a scene pixel; the first that is not, or the expansion at the end, brings the frame
    // to the view's size.
    const std::array<float, 4> Whole = {1.f, 1.f, 0.f, 0.f};
    const std::array<float, 4> InScene = Grid.TextureTransform();
    const std::array<float, 4> BlockFrag = {
        static_cast<float>(Grid.Divisor), static_cast<float>(Grid.Divisor),
        static_cast<float>(Grid.OriginX + Grid.SampleX), static_cast<float>(Grid.OriginY + Grid.SampleY)};
    GLuint Frame = ToneMapsFirst ? SceneTarget.Color : bSmall ? R.SmallTone.Color : R.Final[0].Color;
    bool bFrameSmall = bSmall;
    int32 SmallNext = 0;
    for (size_t Pass = 0; Pass < PostPasses.size(); ++Pass)
    {
        auto [Material, P] = PostPasses[Pass];
        if (Pass == 0 && ToneMapsFirst)
        {
            P = ToneMapsFirst;
        }
        // The stages say which passes stay at the scene's size, so their rows and their targets agree.
        const bool bBlocks = Stages[FirstPostStage + Pass].bSmall;
        const int32 To = bFrameSmall ? R.FinalIndex : 1 - R.FinalIndex;
        const bool bToBack = !bBlocks && bDirect && Pass + 1 == PostPasses.size();
        const GLuint PostTarget = bBlocks   ? R.SmallPost[SmallNext].Framebuffer
                                  : bToBack ? 0
                                            : R.Final[To].Framebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, PostTarget);
        glViewport(0, 0, bBlocks ? SW : W, bBlocks ? SH : H);
        CutRows(FirstPostStage + Pass, bBlocks ? SW : W);
        glUseProgram(P->Name);
        R.SetMaterialUniforms(*P, *Material, *Material->GetBaseMaterial());
        glActiveTexture(GL_TEXTURE8);
        glBindTexture(GL_TEXTURE_2D, Frame);
        glActiveTexture(GL_TEXTURE9);
        glBindTexture(GL_TEXTURE_2D, SceneTarget.Depth);
        glActiveTexture(GL_TEXTURE10);
        glBindTexture(GL_TEXTURE_2D, SceneTarget.Stencil);
        glUniform4fv(P->At("SceneColorTransform"), 1, bFrameSmall ? InScene.data() : Whole.data());
        glUniform4fv(P->At("SceneDepthTransform"), 1, InScene.data());
        glUniform4fv(P->At("FragTransform"), 1, bBlocks ? BlockFrag.data() : Whole.data());
        glUniform1i(P->At("SceneColorTexture"), 8);
        glUniform1i(P->At("SceneDepthTexture"), 9);
        glUniform1i(P->At("CustomStencilTexture"), 10);
        glUniform1f(P->At("NearPlane"), Near);
        glUniform2f(P->At("ViewSize"), static_cast<float>(W), static_cast<float>(H));
        glUniform1f(P->At("GameTime"), static_cast<float>(GameTime));
        glUniform1i(P->At("Template"), static_cast<int32>(P->Template));
        if (R.DrawChainPass("post material", P->Name, PostTarget, Frame, bBlocks ? SW : W,
                            bBlocks ? SH : H) &&
            R.bChainHidden && !Capture)
        {
            const UMaterial* Base = Material->GetBaseMaterial();
            R.PostSwitchesDrawn.insert({Base, PostSwitches[Pass]});
            const uint32 Own = FImpl::SwitchesOf(*Material, *Base);
            if (R.PostSwitchesToDraw(*Base, Own) != Own)
            {
                R.HoldBack();
            }
        }
        ++R.Stats.DrawCalls;
        R.ReleaseTexelSamplers();
        if (bBlocks)
        {
            Frame = R.SmallPost[SmallNext].Color;
            SmallNext = 1 - SmallNext;
        }
        else
        {
            Frame = R.Final[To].Color;
            bFrameSmall = false;
            R.FinalIndex = To;
        }
    }
    if (!PostPasses.empty())
    {
        R.Clock.Mark("post");
    }
    if (Stages.back().bDrawn)
    {
        const GLuint ExpandTarget = bDirect ? 0 : R.Final[R.FinalIndex].Framebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, ExpandTarget);
        glViewport(0, 0, W, H);
        CutRows(StageRows.size() - 1, W);
        glUseProgram(R.ExpandProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Frame);
        glUniform1i(RenderGL::Uniform(R.ExpandProgram, "Source"), 0);
        glUniform4fv(RenderGL::Uniform(R.ExpandProgram, "Transform"), 1, InScene.data());
        R.DrawChainPass("expansion", R.ExpandProgram, ExpandTarget, Frame, W, H);
        R.Clock.Mark("expand");
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);

    R.FinishFrame(Input, Requests, Captured, W, H, bDirect);
    if (R.bChainHidden && !Capture)
    {
        R.bDrawnThroughTargets = R.bDrawnThroughTargets || (bThroughTargets && !R.Stats.bDrawsHeldBack);
        if (!R.bDrawnThroughTargets)
        {
            R.HoldBack();
        }
    }
}
