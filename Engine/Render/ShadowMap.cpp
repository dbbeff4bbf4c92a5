#include "Render/ShadowMap.h"

#include "Core/ConsoleVariables.h"
#include "Render/RenderResources.h"
#include "Render/SceneShaders.h"
#include "Render/Window.h"

#include <algorithm>
#include <cmath>

namespace
{
TAutoConsoleVariable<int32>
    CVarShadowMapResolution("r.ShadowMapResolution", 1024,
                            "Side of the directional light's shadow map in texels; 0 draws no shadows");
TAutoConsoleVariable<int32> CVarShadowDistance(
    "r.ShadowDistance", 9000,
    "Meshes whose bounds lie farther than this from the camera (centimetres) cast no shadow");

// The grid the map's edges snap to, in centimetres.
constexpr double FrameStep = 200.0;
// A point light's map looks down over a cone this wide each side of straight down.
constexpr double PointHalfAngleDegrees = 72.0;

// Depth is all the map keeps.
const char* const DepthFragment = "#version 330 core\nvoid main() {}\n";

// How lit surfaces read the bound depth texture: compared, and filtered, since linear filtering of a
// compared depth gives each lookup four taps, softening the edge.
void ReadAsAMap()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}
} // namespace

FShadowMap::~FShadowMap()
{
    Release();
    glDeleteTextures(1, &StandIn);
    glDeleteProgram(Program);
    glDeleteProgram(SkinnedProgram);
}

bool FShadowMap::Initialize()
{
    {
        RenderGL::FKeepTextureBinding Keep;
        glGenTextures(1, &StandIn);
        glBindTexture(GL_TEXTURE_2D, StandIn);
        const float Far = 1.f;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &Far);
        ReadAsAMap();
    }
    Program = RenderGL::CompileProgram("Shadow depth", SceneShaders::PlainMeshVertex(), DepthFragment);
    SkinnedProgram =
        RenderGL::CompileProgram("Shadow depth, skinned", SceneShaders::PlainMeshVertex(true), DepthFragment);
    if (!SkinnedProgram)
    {
        glDeleteProgram(Program);
        Program = 0;
    }
    return Program != 0;
}

void FShadowMap::UseCasterProgram(bool bSkinned) const
{
    glUseProgram(bSkinned ? SkinnedProgram : Program);
}

int32 FShadowMap::DistanceSetting()
{
    return std::max(CVarShadowDistance.GetValueOnGameThread(), 0);
}

int32 FShadowMap::ResolutionSetting()
{
    return std::clamp(CVarShadowMapResolution.GetValueOnGameThread(), 0, 8192);
}

void FShadowMap::ReleaseKept(FKept& View)
{
    glDeleteTextures(1, &View.Depth);
    glDeleteTextures(1, &View.Map);
    glDeleteFramebuffers(1, &View.MapFramebuffer);
    View = FKept();
}

void FShadowMap::Release()
{
    glDeleteFramebuffers(1, &Framebuffer);
    glDeleteTextures(1, &Depth);
    for (auto& [Keeper, View] : Kept)
    {
        ReleaseKept(View);
    }
    Kept.clear();
    Framebuffer = Depth = DrawnFramebuffer = DrawnDepth = 0;
    Size = 0;
}

void FShadowMap::Forget(uint32 Keeper)
{
    if (const auto It = Kept.find(Keeper); It != Kept.end())
    {
        if (DrawnDepth == It->second.Map)
        {
            DrawnFramebuffer = Framebuffer;
            DrawnDepth = Depth;
        }
        ReleaseKept(It->second);
        Kept.erase(It);
    }
}

bool FShadowMap::MakeMap(GLuint& OutDepth, GLuint& OutFramebuffer) const
{
    RenderGL::FKeepTextureBinding Keep;
    glGenTextures(1, &OutDepth);
    glBindTexture(GL_TEXTURE_2D, OutDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, Size, Size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    ReadAsAMap();
    glGenFramebuffers(1, &OutFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, OutFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, OutDepth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool FShadowMap::EnsureTarget(int32 Wanted)
{
    if (Wanted != Size)
    {
        Release();
        Size = Wanted;
        if (!MakeMap(Depth, Framebuffer))
        {
            UE_LOG(LogRender, Warning,
                   "Shadow map: its depth target cannot be drawn; shading without shadows");
            Release();
            glDeleteProgram(Program);
            glDeleteProgram(SkinnedProgram);
            Program = SkinnedProgram = 0;
            return false;
        }
        DrawnFramebuffer = Framebuffer;
        DrawnDepth = Depth;
    }
    return true;
}

bool FShadowMap::Render(const FVector& ToLight, const FBox& Casters, const FVector& Camera, GLint BoneUnit,
                        const std::vector<double>& Still, const std::function<void()>& DrawStill,
                        const std::function<void()>& DrawMoving, uint32 Keeper, const FBox* Moving)
{
    bOn = false;
    const int32 Wanted = ResolutionSetting();
    if (!Program || Wanted <= 0 || !Casters.bIsValid || ToLight.SizeSquared() < 1e-6)
    {
        return false;
    }
    if (!EnsureTarget(Wanted))
    {
        return false;
    }

    // The light's axes: Forward along its travel, Right and Up across the map.
    const FVector Forward = -ToLight.GetSafeNormal();
    const FVector Reference = std::abs(Forward.Z) > 0.99 ? FVector(1, 0, 0) : FVector(0, 0, 1);
    const FVector Right = FVector::CrossProduct(Forward, Reference).GetSafeNormal();
    const FVector Up = FVector::CrossProduct(Right, Forward);
    const FVector Axes[3] = {Right, Up, Forward};
    // The map's frame is found in the world, so that it stays the same however the camera moves, and
    // only then taken relative to the camera.
    double Lo[3] = {1e30, 1e30, 1e30}, Hi[3] = {-1e30, -1e30, -1e30};
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        const FVector P = Casters.GetCorner(Corner);
        for (int32 A = 0; A < 3; ++A)
        {
            const double D = FVector::DotProduct(P, Axes[A]);
            Lo[A] = std::min(Lo[A], D);
            Hi[A] = std::max(Hi[A], D);
        }
    }
    // A little room round the edges so the outermost casters keep their filtered rims; the edges then
    // snap outward to a coarse grid, so that a figure moving about inside leaves the frame, and with it
    // the texels' place and the kept depth, as they were.
    for (int32 A = 0; A < 3; ++A)
    {
        const double Pad = (Hi[A] - Lo[A]) * 0.02 + 10.0;
        Lo[A] = std::floor((Lo[A] - Pad) / FrameStep) * FrameStep;
        Hi[A] = std::ceil((Hi[A] + Pad) / FrameStep) * FrameStep;
    }
    std::vector<double> Key = {
        ToLight.X, ToLight.Y, ToLight.Z, static_cast<double>(Size), Lo[0], Lo[1], Lo[2], Hi[0], Hi[1], Hi[2]};
    Key.insert(Key.end(), Still.begin(), Still.end());
    for (int32 A = 0; A < 3; ++A)
    {
        const double Offset = FVector::DotProduct(Camera, Axes[A]);
        Lo[A] -= Offset;
        Hi[A] -= Offset;
    }
    // Column-major, as GL reads it: x and y across the map, z from the light's side of the casters.
    std::fill(std::begin(Matrix), std::end(Matrix), 0.f);
    for (int32 A = 0; A < 3; ++A)
    {
        const double Scale = 2.0 / (Hi[A] - Lo[A]);
        Matrix[0 * 4 + A] = static_cast<float>(Axes[A].X * Scale);
        Matrix[1 * 4 + A] = static_cast<float>(Axes[A].Y * Scale);
        Matrix[2 * 4 + A] = static_cast<float>(Axes[A].Z * Scale);
        Matrix[3 * 4 + A] = static_cast<float>(-(Hi[A] + Lo[A]) / (Hi[A] - Lo[A]));
    }
    Matrix[15] = 1.f;
    TexelWorld = static_cast<float>(std::max(Hi[0] - Lo[0], Hi[1] - Lo[1]) / Size);
    bFromPoint = false;
    // The texels the moving casters may cover, with a few to spare for the rasteriser's edges.
    int32 Rect[4] = {0, 0, Size, Size};
    if (Moving && Moving->bIsValid)
    {
        double From[2] = {1e30, 1e30}, To[2] = {-1e30, -1e30};
        for (int32 Corner = 0; Corner < 8; ++Corner)
        {
            const FVector P = Moving->GetCorner(Corner);
            for (int32 A = 0; A < 2; ++A)
            {
                const double Texel =
                    (FVector::DotProduct(P - Camera, Axes[A]) - Lo[A]) / (Hi[A] - Lo[A]) * Size;
                From[A] = std::min(From[A], Texel);
                To[A] = std::max(To[A], Texel);
            }
        }
        for (int32 A = 0; A < 2; ++A)
        {
            Rect[A] = static_cast<int32>(std::clamp(std::floor(From[A]) - 4.0, 0.0, static_cast<double>(Size)));
            Rect[A + 2] = static_cast<int32>(std::clamp(std::ceil(To[A]) + 4.0, 0.0, static_cast<double>(Size)));
        }
    }
    else if (Moving)
    {
        std::fill(std::begin(Rect), std::end(Rect), 0);
    }

    // Copying the kept depth is a fraction of drawing the still casters again.
    const bool bKeep = !Still.empty();
    FKept* View = bKeep ? &Kept[Keeper] : nullptr;
    if (View && !View->Depth)
    {
        RenderGL::FKeepTextureBinding KeepBinding;
        glGenTextures(1, &View->Depth);
        glBindTexture(GL_TEXTURE_2D, View->Depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, Size, Size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        // A copy needs a complete texture: one level, filtered without mips.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (!MakeMap(View->Map, View->MapFramebuffer))
        {
            ReleaseKept(*View);
            Kept.erase(Keeper);
            View = nullptr;
        }
    }
    const bool bHeld = View && View->bHolds;
    if (View)
    {
        View->bHolds = false;
    }
    DrawnFramebuffer = View ? View->MapFramebuffer : Framebuffer;
    DrawnDepth = View ? View->Map : Depth;
    const bool bKeptStill = View && Key == View->Key;

    if (bKeptStill && bHeld)
    {
        // Only where last frame's moving casters were does the map differ from the kept depth.
        const int32* Dirty = View->Dirty;
        if (Dirty[2] > Dirty[0] && Dirty[3] > Dirty[1])
        {
            glCopyImageSubData(View->Depth, GL_TEXTURE_2D, 0, Dirty[0], Dirty[1], 0, View->Map, GL_TEXTURE_2D,
                               0, Dirty[0], Dirty[1], 0, Dirty[2] - Dirty[0], Dirty[3] - Dirty[1], 1);
            CopiedTexels += static_cast<int64>(Dirty[2] - Dirty[0]) * (Dirty[3] - Dirty[1]);
        }
    }
    else if (bKeptStill)
    {
        glCopyImageSubData(View->Depth, GL_TEXTURE_2D, 0, 0, 0, 0, View->Map, GL_TEXTURE_2D, 0, 0, 0, 0, Size,
                           Size, 1);
        CopiedTexels += static_cast<int64>(Size) * Size;
    }
    BeginDepthPass(BoneUnit);
    if (!bKeptStill)
    {
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawStill();
        // A map drawn without keeping leaves the kept depth as it was, for the view's next frame.
        if (View)
        {
            glCopyImageSubData(View->Map, GL_TEXTURE_2D, 0, 0, 0, 0, View->Depth, GL_TEXTURE_2D, 0, 0, 0, 0,
                               Size, Size, 1);
            View->Key = std::move(Key);
        }
    }
    // Held to their texels, the moving casters leave the rest of the map as the kept depth has it.
    const bool bHold = View && Moving;
    if (bHold)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(Rect[0], Rect[1], Rect[2] - Rect[0], Rect[3] - Rect[1]);
    }
    DrawMoving();
    if (bHold)
    {
        glDisable(GL_SCISSOR_TEST);
        View->bHolds = true;
        std::copy(std::begin(Rect), std::end(Rect), View->Dirty);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    bOn = true;
    return true;
}

void FShadowMap::BeginDepthPass(GLint BoneUnit)
{
    glBindFramebuffer(GL_FRAMEBUFFER, DrawnFramebuffer);
    glViewport(0, 0, Size, Size);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces, so thin and open meshes cast too; the offset keeps lit faces off their own depth.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.f);
    glUseProgram(SkinnedProgram);
    glUniformMatrix4fv(RenderGL::Uniform(SkinnedProgram, "ViewProjection"), 1, GL_FALSE, Matrix);
    glUniform1i(RenderGL::Uniform(SkinnedProgram, "BonePalette"), BoneUnit);
    glUseProgram(Program);
    glUniformMatrix4fv(RenderGL::Uniform(Program, "ViewProjection"), 1, GL_FALSE, Matrix);
}

bool FShadowMap::RenderFromPoint(const FVector& LightPosition, float Radius, const FBox& Casters,
                                 const FVector& Camera, GLint BoneUnit,
                                 const std::function<void()>& DrawCasters)
{
    bOn = false;
    const int32 Wanted = ResolutionSetting();
    if (!Program || Wanted <= 0 || !Casters.bIsValid || Radius <= 1.f || !EnsureTarget(Wanted))
    {
        return false;
    }
    // Looking straight down from the light over a wide cone: what a hanging lamp lights lies below it.
    const double Scale = 1.0 / std::tan(PointHalfAngleDegrees * 3.14159265358979 / 180.0);
    const double Near = 5.0, Far = Radius;
    const double A = (Far + Near) / (Far - Near), B = -2.0 * Far * Near / (Far - Near);
    const FVector Right(1, 0, 0), Up(0, 1, 0), Forward(0, 0, -1);
    const FVector Light = LightPosition - Camera;
    const FVector Rows[3] = {Right * Scale, Up * Scale, Forward};
    std::fill(std::begin(Matrix), std::end(Matrix), 0.f);
    auto SetRow = [&](int32 Row, const FVector& Axis, double Offset)
    {
        Matrix[0 * 4 + Row] = static_cast<float>(Axis.X);
        Matrix[1 * 4 + Row] = static_cast<float>(Axis.Y);
        Matrix[2 * 4 + Row] = static_cast<float>(Axis.Z);
        Matrix[3 * 4 + Row] = static_cast<float>(Offset);
    };
    SetRow(0, Rows[0], -FVector::DotProduct(Rows[0], Light));
    SetRow(1, Rows[1], -FVector::DotProduct(Rows[1], Light));
    SetRow(2, Forward * A, -A * FVector::DotProduct(Forward, Light) + B);
    SetRow(3, Forward, -FVector::DotProduct(Forward, Light));
    // A texel's width halfway out to the light's reach, for the lookup's offset along the normal.
    TexelWorld = static_cast<float>(Radius * 0.5 / Scale * 2.0 / Wanted);
    bFromPoint = true;
    PointPosition = LightPosition;
    for (auto& [Keeper, View] : Kept)
    {
        View.Key.clear();
    }
    DrawnFramebuffer = Framebuffer;
    DrawnDepth = Depth;

    BeginDepthPass(BoneUnit);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters();
    glDisable(GL_POLYGON_OFFSET_FILL);
    bOn = true;
    return true;
}

void FShadowMap::BindTexture(GLint Unit) const
{
    glActiveTexture(GL_TEXTURE0 + Unit);
    glBindTexture(GL_TEXTURE_2D, DrawnDepth ? DrawnDepth : StandIn);
}

void FShadowMap::Apply(GLuint Target, int32 LightIndex, GLint Unit) const
{
    const bool bShade = bOn && LightIndex >= 0;
    glUniform4f(RenderGL::Uniform(Target, "ShadowParams"), bShade ? (bFromPoint ? 2.f : 1.f) : 0.f,
                static_cast<float>(LightIndex), TexelWorld * 1.5f, 0.f);
    glUniform3f(RenderGL::Uniform(Target, "ShadowLightPosition"), static_cast<float>(PointPosition.X),
                static_cast<float>(PointPosition.Y), static_cast<float>(PointPosition.Z));
    glUniformMatrix4fv(RenderGL::Uniform(Target, "ShadowMatrix"), 1, GL_FALSE, Matrix);
    glUniform1i(RenderGL::Uniform(Target, "ShadowDepth"), Unit);
}
