// One shadow map, for the directional light that casts, or without one for the first point light that
// does: the depth of the casting meshes as that light sees them (a point light looking down over a wide
// cone), read back by every lit surface.
#pragma once

#include "Core/Math.h"

#include <epoxy/gl.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class FShadowMap
{
public:
    ~FShadowMap();
    bool Initialize();

    // Draws the map for a light shining toward -ToLight over Casters (world bounds of what casts within
    // reach of the view). DrawCasters draws every caster with the bound program, whose "ViewProjection"
    // is already set; positions are relative to Camera, as in the frame. Skinned casters are drawn
    // after UseCasterProgram(true), and read their bones on BoneUnit. False when there is nothing to shade:
    // no light that casts, no caster, or shadows switched off.
    //
    // Casters that have not moved are drawn by DrawStill, the rest by DrawMoving. Still (numbers that say
    // which casters DrawStill draws, and where) lets the map keep their depth from one frame to the next:
    // while it, the light and the map's frame are unchanged, only the moving casters are drawn, over a
    // copy of the still ones. An empty Still keeps nothing. Each view keeps its own (Keeper: 0 for the
    // player's view, a scene capture's own number), so a mirror drawn before the view every frame, with
    // a map framed for what it sees, spares its still casters too.
    //
    // Moving, when given, bounds every caster that DrawMoving draws: those are then held to the map's
    // texels under it, so the next frame of the same view puts back the kept depth there alone instead
    // of over the whole map.
    bool Render(const FVector& ToLight, const FBox& Casters, const FVector& Camera, GLint BoneUnit,
                const std::vector<double>& Still, const std::function<void()>& DrawStill,
                const std::function<void()>& DrawMoving, uint32 Keeper = 0, const FBox* Moving = nullptr);
    // The map of a point light looking down from LightPosition out to Radius; DrawCasters draws every
    // caster as for Render. False when there is nothing to shade.
    bool RenderFromPoint(const FVector& LightPosition, float Radius, const FBox& Casters,
                         const FVector& Camera, GLint BoneUnit, const std::function<void()>& DrawCasters);
    // Hands the map to a lit program: "ShadowParams" (off 0, directional 1, point 2; the light's index;
    // the normal offset), "ShadowMatrix", "ShadowLightPosition" and "ShadowDepth" on Unit.
    // Without a map drawn this frame the program is told to shade without one.
    void Apply(GLuint Program, int32 LightIndex, GLint Unit) const;
    // Inside Render's draw functions: binds the casters' program for skinned meshes or for the rest.
    void UseCasterProgram(bool bSkinned) const;
    void BindTexture(GLint Unit) const;
    bool IsOn() const { return bOn; }
    int32 GetSize() const { return Size; }

    // The casting meshes' reach from the camera (centimetres) and the map's side, in texels.
    static int32 DistanceSetting();
    static int32 ResolutionSetting();

    // Drops what Keeper's view kept (see Render), when that view is gone.
    void Forget(uint32 Keeper);
    size_t KeptViews() const { return Kept.size(); }
    // Texels of kept depth copied back into a map since the last call.
    int64 TakeCopiedTexels() { return std::exchange(CopiedTexels, 0); }

private:
    void Release();
    bool EnsureTarget(int32 Wanted);
    // Binds the drawn map for drawing depth with Matrix: both faces, offset off the lit faces.
    void BeginDepthPass(GLint BoneUnit);
    // A map of the current Size that lit surfaces can read (compared, filtered), with its framebuffer.
    bool MakeMap(GLuint& OutDepth, GLuint& OutFramebuffer) const;
    // The map that views keeping nothing draw (and a point light's).
    GLuint Framebuffer = 0, Depth = 0, Program = 0, SkinnedProgram = 0;
    // The map the last Render drew, which BindTexture hands on.
    GLuint DrawnFramebuffer = 0, DrawnDepth = 0;
    // One texel of depth, read the way a map is, bound while no map has been drawn: the software
    // driver builds a lit program's code for the kind of texture on each of its units, so a side view
    // with no shadows would otherwise leave every lit program to be built again at the first cut to 3D.
    GLuint StandIn = 0;
    // Each view's still casters' depth alone, and what it was drawn for: the light, the map's side and
    // its frame in the world, then the still casters' own numbers. A view that keeps also draws a map
    // of its own (Map): a mirror drawn before the view every frame would otherwise leave the shared map
    // holding its casters, and each would copy the whole kept depth back every frame, waiting first for
    // the other's scene to finish reading the map.
    struct FKept
    {
        GLuint Depth = 0;
        std::vector<double> Key;
        GLuint Map = 0, MapFramebuffer = 0;
        // Map holds the kept depth with the moving casters drawn only inside Dirty (texels x0, y0, x1,
        // y1, ends excluded), while bHolds.
        bool bHolds = false;
        int32 Dirty[4] = {0, 0, 0, 0};
    };
    std::map<uint32, FKept> Kept;
    void ReleaseKept(FKept& View);
    int32 Size = 0;
    bool bOn = false;
    float Matrix[16] = {};
    // How wide one texel of the map is in the world, for the lookup's offset along the normal.
    float TexelWorld = 0.f;
    bool bFromPoint = false;
    FVector PointPosition = FVector::ZeroVector;
    int64 CopiedTexels = 0;
};
