/*
 * Assembles the GLSL text of the renderer's mesh, depth, post-process, sky, glow, metering and
 * tone mapping programs; it makes no GL calls. Mesh and post-process sources are stitched around a
 * material's own code: a shared head, uniforms for the material's parameters, the material text,
 * then a main that sets the globals, calls MaterialSurface and writes the result. The order of the
 * pieces is binding, since GLSL needs a name declared before it is used. Variants are picked by
 * #define lines placed ahead of the code that tests them. The only state is function-local static
 * text, built on first use; functions returning a pointer or a reference hand out storage that
 * lives as long as the program, the others a new string.
 */
#include "Render/SceneShaders.h"

#include "Core/Str.h"

#include <cctype>
#include <string_view>

namespace
{
// What every mesh vertex program reads and hands on to the fragments.
const char* const MeshVertexInterface = R"(
layout(location = 0) in vec3 InPosition;
layout(location = 1) in vec3 InNormal;
layout(location = 2) in vec2 InUV;
layout(location = 3) in vec4 InRow0;
layout(location = 4) in vec4 InRow1;
layout(location = 5) in vec4 InRow2;
layout(location = 6) in vec4 InCustom0;
layout(location = 7) in vec4 InCustom1;
layout(location = 8) in vec4 InMisc;
layout(location = 9) in vec4 InBones;
layout(location = 10) in vec4 InWeights;
// Three texels a bone: the rows of the matrix from the reference pose to the current one, in the
// primitive's own space. A skinned instance's first bone sits at InMisc.z - 1; 0 is not skinned.
// Only the skinned build reads them: a software rasteriser would run the lookups of every vertex of
// every mesh, skinned or not, whatever the test before them decides.
uniform sampler2D BonePalette;
// The palette is a texture 1024 texels wide (the renderer's data textures).
ivec2 BoneTexel(int I)
{
    return ivec2(I & 1023, I >> 10);
}
void SkinVertex(inout vec3 Position, inout vec3 Normal)
{
#if SKINNED
    int First = int(InMisc.z + 0.5) - 1;
    if (First < 0)
    {
        return;
    }
    vec4 R0 = vec4(0.0), R1 = vec4(0.0), R2 = vec4(0.0);
    for (int K = 0; K < 4; ++K)
    {
        float W = InWeights[K];
        if (W > 0.0)
        {
            int Texel = (First + int(InBones[K] + 0.5)) * 3;
            R0 += W * texelFetch(BonePalette, BoneTexel(Texel), 0);
            R1 += W * texelFetch(BonePalette, BoneTexel(Texel + 1), 0);
            R2 += W * texelFetch(BonePalette, BoneTexel(Texel + 2), 0);
        }
    }
    vec4 P = vec4(Position, 1.0);
    Position = vec3(dot(R0, P), dot(R1, P), dot(R2, P));
    Normal = vec3(dot(R0.xyz, Normal), dot(R1.xyz, Normal), dot(R2.xyz, Normal));
#endif
}
// The normal under the instance's placement: the inverse transpose of its axes, taken from their
// cofactors. inverse() gives the same, building the whole matrix first, once per vertex.
vec3 PlaceNormal(vec3 Normal)
{
    vec3 R0 = InRow0.xyz, R1 = InRow1.xyz, R2 = InRow2.xyz;
    vec3 C0 = cross(R1, R2);
    return vec3(dot(C0, Normal), dot(cross(R2, R0), Normal), dot(cross(R0, R1), Normal)) / dot(R0, C0);
}
// Packed four to a slot: a software rasteriser sets up and interpolates every slot of every
// triangle, whatever it holds. Custom data is the instance's own, so flat, unless a vertex function
// may vary it.
out vec4 vWorldU;
out vec4 vNormalV;
CUSTOM_INTERP out vec4 vCustom0;
CUSTOM_INTERP out vec4 vCustom1;
// Stencil value, lighting channels.
flat out ivec2 vStencilChannels;
)";

// Declares ViewProjection and CameraPosition itself because PlainMeshVertex leaves CommonHead out;
// put after CommonHead, it would declare them twice. Skinning comes before the instance rows,
// since the bone palette works in the primitive's own space. ViewProjection is applied to the
// camera-relative position, so the matrix must not move by the camera's location again. The UV is
// split, U in vWorldU.w and V in vNormalV.w, and InterpolatedSurface puts it together in the same
// way.
const char* const PlainVertexMain = R"(
uniform mat4 ViewProjection;
uniform vec3 CameraPosition;
void main()
{
    vec3 Position = InPosition;
    vec3 Normal = InNormal;
    SkinVertex(Position, Normal);
    vec4 P = vec4(Position, 1.0);
    // Rows of the model matrix, already relative to the camera so that far props keep precision.
    vec3 Rel = vec3(dot(InRow0, P), dot(InRow1, P), dot(InRow2, P));
    vNormalV = vec4(PlaceNormal(Normal), InUV.y);
    vWorldU = vec4(Rel + CameraPosition, InUV.x);
    vCustom0 = InCustom0;
    vCustom1 = InCustom1;
    vStencilChannels = ivec2(InMisc.xy);
    gl_Position = ViewProjection * vec4(Rel, 1.0);
}
)";

// The version line must stay first and end in a newline: MeshVertex and MeshFragment insert their
// defines right behind it. WorldPosition, TexCoord and the rest are plain globals, which hold
// nothing until a main fills them, so that must come before the material's functions run. Untone
// solves ToneMapped's curve as a quadratic and takes the positive root: Y = 0.5 gives A = 1.295, B
// = -0.265, C = -0.07 and a light of about 0.356. The clamp to 0.98 holds the result to about 4.5.
// Exposure, grading and the sRGB step are not undone.
const char* const CommonHead = R"(#version 330 core
struct FSurface
{
    vec3 BaseColor;
    vec3 Emissive;
    float Roughness;
    float Metallic;
    float Opacity;
    vec3 Normal;
};
vec3 WorldPosition;
vec3 WorldNormal;
vec2 TexCoord;
vec4 CustomData0;
vec4 CustomData1;
vec2 ScreenUV;
// What a vertex function reads besides the above: the vertex as the mesh holds it, and the
// primitive's placement (its local axes as columns, its origin in the world).
struct FVertex
{
    vec3 Position;
    vec3 Normal;
};
vec3 LocalPosition;
vec3 LocalNormal;
mat3 LocalToWorld;
vec3 ObjectOrigin;
uniform mat4 ViewProjection;
uniform float GameTime;
uniform vec3 CameraPosition;
uniform vec2 ViewSize;
// 0 opaque lit, 1 translucent, 2 unlit, 3 post-process.
uniform int Template;
// The tone map's curve undone, for a picture whose colours must reach the screen as they were painted.
vec3 Untone(vec3 Y)
{
    Y = clamp(Y, 0.0, 0.98);
    vec3 A = 2.51 - 2.43 * Y;
    vec3 B = 0.03 - 0.59 * Y;
    vec3 C = -0.14 * Y;
    return (-B + sqrt(B * B - 4.0 * A * C)) / (2.0 * A);
}
)";

// The vertex program of a material with a vertex function: the mesh template's placement, then
// MaterialVertex moves the vertex in the world (absolute centimetres) and may rewrite TexCoord and
// CustomData0/1, which reach the material's surface code as they are left.
const char* const HookedVertexMain = R"(
void main()
{
    vec3 Position = InPosition;
    vec3 Normal = InNormal;
    SkinVertex(Position, Normal);
    vec4 P = vec4(Position, 1.0);
    mat3 LinearT = mat3(InRow0.xyz, InRow1.xyz, InRow2.xyz);
    LocalPosition = Position;
    LocalNormal = Normal;
    LocalToWorld = transpose(LinearT);
    ObjectOrigin = vec3(InRow0.w, InRow1.w, InRow2.w) + CameraPosition;
    TexCoord = InUV;
    CustomData0 = InCustom0;
    CustomData1 = InCustom1;
    FVertex V;
    V.Position = vec3(dot(InRow0, P), dot(InRow1, P), dot(InRow2, P)) + CameraPosition;
    V.Normal = PlaceNormal(Normal);
    MaterialVertex(V);
    vNormalV = vec4(V.Normal, TexCoord.y);
    vWorldU = vec4(V.Position, TexCoord.x);
    vCustom0 = CustomData0;
    vCustom1 = CustomData1;
    vStencilChannels = ivec2(InMisc.xy);
    gl_Position = ViewProjection * vec4(V.Position - CameraPosition, 1.0);
}
)";

const char* const LightingCode = R"(
// The light cells and their entries: buffers read as images where the driver has them (the renderer's
// data buffers), else textures 1024 texels wide (its data textures).
// Three texels a cell's entry, its light's own: where it is and one over its reach squared; its colour,
// channels and falloff; its cone. The walk past a light reaching no pixel fetches the first, the shading
// of one that does the other two, with no index to look the light up by. The point light the shadow map
// is drawn from has a cone bias of 2 where every other point light's is 1.
#if DATA_IMAGES
layout(rgba32ui) readonly uniform uimageBuffer ClusterCells;
layout(rgba32f) readonly uniform imageBuffer ClusterItems;
uvec4 CellAt(int I)
{
    return imageLoad(ClusterCells, I);
}
vec4 ItemAt(int I)
{
    return imageLoad(ClusterItems, I);
}
#else
uniform usampler2D ClusterCells;
uniform sampler2D ClusterItems;
ivec2 LightTexel(int I)
{
    return ivec2(I & 1023, I >> 10);
}
uvec4 CellAt(int I)
{
    return texelFetch(ClusterCells, LightTexel(I), 0);
}
vec4 ItemAt(int I)
{
    return texelFetch(ClusterItems, LightTexel(I), 0);
}
#endif
uniform ivec3 ClusterCount;
// Where the cells a surface of each channel mask walks start: a mask some lights lack has its own.
uniform int ChannelCells[8];
uniform float ClusterNear;
uniform float ClusterLogScale;
uniform int DirCount;
uniform vec4 DirDirection[4];
uniform vec4 DirColor[4];
uniform vec3 SkyUp;
uniform vec3 SkyDown;
uniform int SceneFogOn;
uniform vec4 SceneFogColor;
uniform vec4 SceneFogParams;
uniform float SceneFogCutoff;
// The fog's glow toward the sun: rgb its colour, a the exponent; SceneFogSun the direction to the sun
// and, in w, the distance the glow starts from.
uniform vec4 SceneFogDirectional;
uniform vec4 SceneFogSun;
// The one shadow map: x on, y the directional light it shades, z how far to push a lookup off the surface.
uniform vec4 ShadowParams;
uniform mat4 ShadowMatrix;
uniform vec3 ShadowLightPosition;
uniform sampler2DShadow ShadowDepth;

float ShadowAt(vec3 N, vec3 L)
{
    // Off the surface along its normal by about a texel, more where the light grazes, so a lit face
    // never shades itself.
    vec3 Rel = WorldPosition - CameraPosition + N * ShadowParams.z * (2.0 - max(dot(N, L), 0.0));
    vec4 H = ShadowMatrix * vec4(Rel, 1.0);
    // A point light's map is a perspective one, seeing nothing above the light.
    if (H.w <= 1e-4)
    {
        return 1.0;
    }
    vec3 C = H.xyz / H.w * 0.5 + 0.5;
    if (C.x <= 0.0 || C.y <= 0.0 || C.x >= 1.0 || C.y >= 1.0 || C.z >= 1.0)
    {
        return 1.0;
    }
    return texture(ShadowDepth, C);
}

// DiffuseTerm is the diffuse colour over pi and SpecNorm the highlight's scale for its shininess, worked
// out once a pixel: the light loops run this for every light, and a software rasteriser leaves what is
// the same for each light inside the loop.
vec3 LightTerm(vec3 N, vec3 V, vec3 L, vec3 Radiance, vec3 DiffuseTerm, vec3 Spec, float Shininess, float SpecNorm)
{
    float NoL = max(dot(N, L), 0.0);
    vec3 H = normalize(L + V);
    float S = SpecNorm * pow(max(dot(N, H), 0.0), Shininess);
    return Radiance * NoL * (DiffuseTerm + Spec * S);
}

vec3 Shade(FSurface S, int Channels, float ViewDepth)
{
    vec3 N = normalize(S.Normal);
    vec3 V = normalize(CameraPosition - WorldPosition);
    vec3 Diffuse = S.BaseColor * (1.0 - S.Metallic);
    vec3 Spec = mix(vec3(0.04), S.BaseColor, S.Metallic);
    float Shininess = exp2(10.0 * (1.0 - clamp(S.Roughness, 0.0, 1.0)) + 1.0);
    vec3 C = Diffuse * mix(SkyDown, SkyUp, N.z * 0.5 + 0.5);
    vec3 DiffuseTerm = Diffuse / 3.14159;
    float SpecNorm = (Shininess + 8.0) / 25.1327;
    // The one lookup, before the loop: a software rasteriser runs a branch's body whatever it decides,
    // so a lookup inside the loop would be paid once for every directional light. A face turned away
    // gets none of the light anyway (LightTerm's N.L), so it needs no test of its own.
    int ShadowLight = ShadowParams.x > 0.5 && ShadowParams.x < 1.5 ? int(ShadowParams.y) : -1;
    int ShadowPoint = ShadowParams.x > 1.5 ? int(ShadowParams.y) : -1;
    // Without a shadow map nothing reads the lookup, and a branch every pixel of a draw takes alike is
    // one a software rasteriser can jump.
    float Shadow = 1.0;
    if (ShadowParams.x > 0.5)
    {
        vec3 ShadowL = ShadowPoint >= 0 ? normalize(ShadowLightPosition - WorldPosition)
                                        : DirDirection[clamp(int(ShadowParams.y), 0, 3)].xyz;
        Shadow = ShadowAt(N, ShadowL);
    }
    // Both loops test their count after the body: a software rasteriser runs a loop's body once more
    // than it iterates when the test comes first (the pass that finds every lane done), and these
    // bodies are the dearest code a lit pixel runs. A body past the count adds nothing.
    int Sun = 0;
    do
    {
        if (Sun < DirCount && (int(DirDirection[Sun].w) & Channels) != 0)
        {
            vec3 Radiance = DirColor[Sun].rgb * (Sun == ShadowLight ? Shadow : 1.0);
            C += LightTerm(N, V, DirDirection[Sun].xyz, Radiance, DiffuseTerm, Spec, Shininess, SpecNorm);
        }
    } while (++Sun < DirCount);
    ivec2 Tile = clamp(ivec2(gl_FragCoord.xy / ViewSize * vec2(ClusterCount.xy)), ivec2(0), ClusterCount.xy - 1);
    int Slice = int(clamp(log(max(ViewDepth, ClusterNear) / ClusterNear) * ClusterLogScale, 0.0,
                          float(ClusterCount.z - 1)));
    // The cell's lights, then those lying low under it: an upward face above their bound is turned away
    // from all of them (the cell's fourth value), so its loop stops short of them.
    int Cell = ChannelCells[Channels & 7] + (Slice * ClusterCount.y + Tile.y) * ClusterCount.x + Tile.x;
    uvec4 Range = CellAt(Cell);
    uint Count = Range.y + (N.z >= 0.999 && WorldPosition.z >= uintBitsToFloat(Range.w) ? 0u : Range.z);
    // Each pixel steps on by itself to the next light that reaches it: the cheap test (where the light is,
    // its channels) runs in a loop of its own, and the dear body runs once for each light that lights
    // some lane rather than for every light of the cell. A software rasteriser masks rather than
    // branches, so the body of a pass no lane needs still costs in full; a loop ends when no lane
    // goes on. The lights still add up in the cell's order, each pixel's sum as before. The cells of a
    // channel mask list only lights sharing a channel with it, so the walk needs no test of its own.
    uint I = 0u;
    int Entry;
    vec4 T0;
    vec3 ToLight;
    float Dist2, Ratio;
    bool bReaches;
    do
    {
        do
        {
            // A cell with no lights reads the next cell's first entry here and leaves it unused.
            Entry = int(Range.x + I) * 3;
            T0 = ItemAt(Entry);
            ToLight = T0.xyz - WorldPosition;
            Dist2 = dot(ToLight, ToLight);
            Ratio = Dist2 * T0.w;
            bReaches = I < Count && Ratio < 1.0 && dot(ToLight, N) > 0.0;
        } while (!bReaches && ++I < Count);
        if (bReaches)
        {
            // The cone's ramp as a line along the light's axis; a point light's is 1 everywhere. A light
            // is three texels and the cone costs no branch of its own.
            vec4 T1 = ItemAt(Entry + 1);
            vec4 T2 = ItemAt(Entry + 2);
            vec3 L = ToLight * inversesqrt(max(Dist2, 1e-4));
            float Window = clamp(1.0 - Ratio * Ratio, 0.0, 1.0);
            float Cone = clamp(dot(-L, T2.xyz) + T2.w, 0.0, 1.0);
            // Above the mask's three bits: 0 for the inverse square, else the exponent in hundredths.
            float Exponent = floor(T1.w * 0.125) * 0.01;
            float Radial = Exponent > 0.0 ? pow(max(1.0 - Ratio, 0.0), Exponent)
                                          : Window * Window / max(Dist2 * 0.0001, 0.01);
            float Falloff =
                Radial * (Cone * Cone * (3.0 - 2.0 * Cone)) * (ShadowPoint >= 0 && T2.w > 1.5 ? Shadow : 1.0);
            C += LightTerm(N, V, L, T1.rgb * Falloff, DiffuseTerm, Spec, Shininess, SpecNorm);
        }
    } while (++I < Count);
    return C + S.Emissive;
}

vec3 ApplyFog(vec3 C, vec3 P)
{
    if (SceneFogOn == 0)
    {
        return C;
    }
    vec3 Ray = P - CameraPosition;
    float Dist = length(Ray);
    if (SceneFogCutoff > 0.0 && Dist > SceneFogCutoff)
    {
        return C;
    }
    float Density = SceneFogParams.x * 0.001 * exp(-SceneFogParams.y * 0.001 * (CameraPosition.z - SceneFogParams.z));
    float F = SceneFogParams.y * 0.001 * Ray.z;
    float Integral = abs(F) > 0.001 ? (1.0 - exp(-F)) / F : 1.0 - 0.5 * F;
    float Amount = Density * Integral * max(Dist - SceneFogColor.a, 0.0);
    float Fog = min(1.0 - exp(-Amount), SceneFogParams.w);
    C = mix(C, SceneFogColor.rgb, Fog);
    if (dot(SceneFogDirectional.rgb, SceneFogDirectional.rgb) > 0.0)
    {
        // The fog past the glow's start lights up as the view turns toward the sun.
        float Toward = pow(max(dot(Ray / max(Dist, 1.0), SceneFogSun.xyz), 0.0), SceneFogDirectional.a);
        float Glow = min(1.0 - exp(-Density * Integral * max(Dist - SceneFogSun.w, 0.0)), SceneFogParams.w);
        C += SceneFogDirectional.rgb * Toward * Glow;
    }
    return C;
}
)";

// Only names go into the text, not values, so a new value needs no new source while a new or
// renamed parameter does. Each name becomes a GLSL identifier as it stands: it must be a legal one
// and differ from the names the surrounding shader text declares. The result has to come before
// the material's code, which reads these uniforms.
std::string ParameterUniforms(const UMaterial& Material)
{
    std::string Out;
    for (const auto& [Name, Value] : Material.ScalarParameters)
    {
        Out += Str::Printf("uniform float %s;\n", *Name);
    }
    for (const auto& [Name, Value] : Material.VectorParameters)
    {
        Out += Str::Printf("uniform vec4 %s;\n", *Name);
    }
    // Only the sampler is declared here; its texture unit is left for whoever sets the program's
    // uniforms.
    for (const auto& [Name, Value] : Material.TextureParameters)
    {
        Out += Str::Printf("uniform sampler2D %s;\n", *Name);
    }
    return Out;
}

// What a mesh's pixel knows of its surface before the material decides it: shared by the full build and
// the depth-only one, which runs the material's code only for the pixels it leaves open.
const char* const MeshInputs = R"(
in vec4 vWorldU;
in vec4 vNormalV;
CUSTOM_INTERP in vec4 vCustom0;
CUSTOM_INTERP in vec4 vCustom1;
flat in ivec2 vStencilChannels;
uniform vec3 CameraForward;
FSurface InterpolatedSurface()
{
    WorldPosition = vWorldU.xyz;
    WorldNormal = normalize(gl_FrontFacing ? vNormalV.xyz : -vNormalV.xyz);
    TexCoord = vec2(vWorldU.w, vNormalV.w);
    CustomData0 = vCustom0;
    CustomData1 = vCustom1;
    ScreenUV = gl_FragCoord.xy / ViewSize;
    FSurface S = FSurface(vec3(0.5), vec3(0.0), 0.5, 0.0, 1.0, WorldNormal);
    MaterialSurface(S);
    return S;
}
)";

// A lit material writes plain BaseColor in the base colour build and shaded light otherwise; an
// unlit one writes Emissive in both. The depth given to Shade is measured along CameraForward, not
// as the distance to the camera, because the light cells are sliced by it. Alpha carries Opacity
// for templates 1 and 4 and is 1 for the others. The outputs are declared here and not in
// MeshInputs, so that MeshDepthFragment drops them together with this main.
const char* const MeshMain = R"(
layout(location = 0) out vec4 OutColor;
layout(location = 1) out uint OutStencil;
void main()
{
    FSurface S = InterpolatedSurface();
    // Chosen when the program is built: a software rasteriser runs both sides of a branch, so an unlit
    // surface would pay for all the lighting it never shows.
#if MATERIAL_BASECOLOR && MATERIAL_LIT
    vec3 C = S.BaseColor;
#elif MATERIAL_LIT
    vec3 C = Shade(S, vStencilChannels.y, dot(WorldPosition - CameraPosition, CameraForward));
#else
    vec3 C = S.Emissive;
#endif
#if MATERIAL_FOG
    C = ApplyFog(C, WorldPosition);
#endif
    OutColor = vec4(C, Template == 1 || Template == 4 ? clamp(S.Opacity, 0.0, 1.0) : 1.0);
    OutStencil = uint(vStencilChannels.x);
}
)";

// The depth-only build of a surface that may leave pixels open (or set its own depth): its surface code
// runs for that alone, and the compiler drops the rest of it, with the lighting that would read it.
const char* const DepthMain = R"(
void main()
{
    InterpolatedSurface();
}
)";

// The tone map of one pixel of the scene's light, at UV in the frame, in display colours: shared by the
// tone map's pass and the post materials that tone map the scene where they read it.
const char* const ToneCurve = R"(
vec3 ToSRGB(vec3 C)
{
    C = clamp(C, 0.0, 1.0);
    return mix(C * 12.92, 1.055 * pow(C, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, C));
}
vec3 ToneMapped(vec3 Light, sampler2D Bloom, sampler2D BloomWide, vec2 UV, float Exposure, float BloomIntensity,
                float BloomWideIntensity, float Vignette, vec4 ViewTransform, vec3 Saturation, vec3 Contrast,
                vec3 Gain, vec4 Fade)
{
#ifdef TONE_NO_GLOW
    vec3 C = Light * Exposure;
#else
    vec3 C = Light * Exposure + texture(Bloom, UV).rgb * BloomIntensity;
    if (BloomWideIntensity > 0.0)
    {
        C += texture(BloomWide, UV).rgb * BloomWideIntensity;
    }
#endif
#ifndef TONE_UNGRADED
    C = max(mix(vec3(dot(C, vec3(0.2126, 0.7152, 0.0722))), C, Saturation), 0.0);
    C = pow(C / 0.18, max(Contrast, vec3(0.01))) * 0.18 * Gain;
#else
    C = max(C, 0.0);
#endif
    C = C * (2.51 * C + 0.03) / (C * (2.43 * C + 0.59) + 0.14);
    // Off, the vignette and the fade leave every pixel as it is; a branch that every pixel of the pass
    // takes alike is one the software rasteriser jumps, where it would pay for them across the frame.
    if (Vignette != 0.0)
    {
        vec2 D = UV * ViewTransform.xy + ViewTransform.zw - 0.5;
        C *= 1.0 - Vignette * 0.8 * dot(D, D) * 2.0;
    }
    if (Fade.a > 0.0)
    {
        C = mix(C, Fade.rgb, Fade.a);
    }
    return ToSRGB(C);
}
)";

// The glow as the software rasteriser's 16-bit float targets store it: ten bits of mantissa cut toward zero,
// values too small for a normal one in steps of 2^-24, and whatever lies beyond its range held at its
// largest. The default glow is kept in 32-bit targets, which that rasteriser reads faster, and takes
// exactly the values the 16-bit ones held; written to a 16-bit target it changes nothing.
const char* const StoredAsHalfCode = R"(
vec3 StoredAsHalf(vec3 C)
{
    uvec3 Sign = floatBitsToUint(C) & 0x80000000u;
    vec3 Cut = uintBitsToFloat(floatBitsToUint(C) & 0xFFFFE000u);
    vec3 Small = uintBitsToFloat(floatBitsToUint(floor(abs(C) * 16777216.0) * 5.9604644775390625e-08) | Sign);
    return clamp(mix(Cut, Small, lessThan(abs(C), vec3(6.103515625e-05))), -65504.0, 65504.0);
}
)";

const char* const PostHead = R"(
in vec2 vUV;
uniform sampler2D SceneColorTexture;
uniform sampler2D SceneDepthTexture;
uniform usampler2D CustomStencilTexture;
uniform float NearPlane;
// A view UV in each texture (scale, then offset): the scene may have been drawn smaller than the view.
uniform vec4 SceneColorTransform;
uniform vec4 SceneDepthTransform;
// This pixel of the pass in view pixels (scale, then offset): a material drawn in blocks runs once a
// block, at the view pixel its block reads.
uniform vec4 FragTransform;
// The view pixel this pixel of the pass stands for; gl_FragCoord.xy unless drawn in blocks.
vec2 FragCoord;
out vec4 OutColor;
#if TONE_MAP_HERE
// The first pass may tone map the scene itself, a pixel at a time, where the tone map's own full-screen
// pass would have written the frame it reads: SceneColorTexture is then the scene's light.
uniform sampler2D ToneBloom;
uniform sampler2D ToneBloomWide;
uniform float ToneExposure;
uniform float ToneBloomIntensity;
uniform float ToneBloomWideIntensity;
uniform float ToneVignette;
uniform vec4 ToneViewTransform;
uniform vec3 ToneSaturation;
uniform vec3 ToneContrast;
uniform vec3 ToneGain;
uniform vec4 ToneFade;
// Set when every read is of the pass's own pixel at the tone map's own size: that pixel's UV is then
// the one the tone map's pass had, to the last bit.
uniform int ToneAtOwnPixel;
TONE_CURVE
// Display colours of the frame the tone map would have written, its pixel nearest UV, in its 8 bits.
vec4 SampleSceneColor(vec2 UV)
{
    ivec2 Size = textureSize(SceneColorTexture, 0);
    vec2 At = UV * SceneColorTransform.xy + SceneColorTransform.zw;
    ivec2 Texel = clamp(ivec2(floor(At * vec2(Size))), ivec2(0), Size - 1);
    vec2 TexelUV = ToneAtOwnPixel != 0 ? vUV : (vec2(Texel) + 0.5) / vec2(Size);
    vec3 C = ToneMapped(texelFetch(SceneColorTexture, Texel, 0).rgb, ToneBloom, ToneBloomWide, TexelUV,
                        ToneExposure, ToneBloomIntensity, ToneBloomWideIntensity, ToneVignette,
                        ToneViewTransform, ToneSaturation, ToneContrast, ToneGain, ToneFade);
    return vec4(roundEven(C * 255.0) * (1.0 / 255.0), 1.0);
}
#else
// Display colours of the tone-mapped frame.
vec4 SampleSceneColor(vec2 UV) { return texture(SceneColorTexture, UV * SceneColorTransform.xy + SceneColorTransform.zw); }
#endif
vec2 SceneDepthUV(vec2 UV) { return UV * SceneDepthTransform.xy + SceneDepthTransform.zw; }
// Centimetres from the camera; very large where nothing was drawn.
float SampleSceneDepth(vec2 UV) { return NearPlane / max(1.0 - texture(SceneDepthTexture, SceneDepthUV(UV)).r, 1e-7); }
// The custom depth stencil value of the surface seen there, 0 for none.
uint SampleCustomStencil(vec2 UV) { return texture(CustomStencilTexture, SceneDepthUV(UV)).r; }
)";

// The surface starts with the scene as its Emissive and an Opacity of 1, so a material that
// changes nothing gives the scene back. Opacity then mixes the material's Emissive over the scene:
// 0.25 keeps three quarters of what was there. FragCoord and ScreenUV must be set before
// MaterialSurface, which may read both. The alpha written is 1 whatever the Opacity.
const char* const PostMain = R"(
void main()
{
    FragCoord = gl_FragCoord.xy * FragTransform.xy + FragTransform.zw;
    ScreenUV = FragCoord / ViewSize;
    TexCoord = ScreenUV;
    vec4 Scene = SampleSceneColor(ScreenUV);
    FSurface S = FSurface(vec3(0.0), Scene.rgb, 1.0, 0.0, 1.0, vec3(0.0, 0.0, 1.0));
    MaterialSurface(S);
    OutColor = vec4(mix(Scene.rgb, S.Emissive, clamp(S.Opacity, 0.0, 1.0)), 1.0);
}
)";
} // namespace

// The text is a bare function with no version line, to be pasted into a shader after its own. Its
// mask clears the low 13 of a float's 23 mantissa bits and so keeps ten: 1.0015 becomes 1 +
// 1/1024, the step below it, not the nearest one. The glow passes here paste the same text, so a
// shader that must match their stored values should use this and not a rounding of its own.
const char* SceneShaders::StoredAsHalf()
{
    return StoredAsHalfCode;
}

// A plain search of the text, so a mention in a comment counts as well. Material code that
// contains the name must define the function, because HookedVertexMain calls it. Both MeshVertex
// and MeshFragment ask this to decide whether custom data is flat or interpolated; the two stages
// must get the same answer, or their qualifiers differ and the program does not link.
bool SceneShaders::HasVertexFunction(const std::string& MaterialCode)
{
    return MaterialCode.find("MaterialVertex") != std::string::npos;
}

// Two texts serve all materials without a vertex function, one for each value of bSkinned. The
// reference stays valid because the strings are static and never changed.
const std::string& SceneShaders::PlainMeshVertex(bool bSkinned)
{
    // The define of CUSTOM_INTERP has no newline of its own: the one that opens
    // MeshVertexInterface ends it. Without that newline the first attribute's declaration would
    // become part of the macro.
    static const std::string Plain =
        std::string("#version 330 core\n#define SKINNED 0\n#define CUSTOM_INTERP flat") +
        MeshVertexInterface + PlainVertexMain;
    static const std::string Skinned =
        std::string("#version 330 core\n#define SKINNED 1\n#define CUSTOM_INTERP flat") +
        MeshVertexInterface + PlainVertexMain;
    return bSkinned ? Skinned : Plain;
}

// Builds the vertex program that goes with MeshFragment for the same material code. Without a
// vertex function the answer is a copy of the shared plain text, and Material is not read. With
// one, the text is built anew at each call and depends on the material's parameter names, its code
// and bSkinned.
std::string SceneShaders::MeshVertex(const UMaterial& Material, const std::string& MaterialCode,
                                     bool bSkinned)
{
    if (!HasVertexFunction(MaterialCode))
    {
        return PlainMeshVertex(bSkinned);
    }
    // The whole material file is compiled here too, so its surface code must not use what only
    // fragments have; VERTEX_STAGE lets it leave such lines out.
    std::string Head = CommonHead;
    // The defines go behind the version line, which GLSL wants ahead of everything but comments
    // and blank space. CUSTOM_INTERP is defined as nothing here, so custom data is interpolated: a
    // vertex function may leave different values at a triangle's three corners, and flat would
    // show just one of them.
    Head.insert(
        Head.find('\n') + 1,
        Str::Printf("#define VERTEX_STAGE 1\n#define SKINNED %d\n#define CUSTOM_INTERP\n", bSkinned ? 1 : 0));
    // The interface comes before the material so that SkinVertex, PlaceNormal and the attributes
    // exist by the time main needs them, and HookedVertexMain comes last because it calls
    // MaterialVertex. The #line makes the driver's messages count from the material's own first
    // line. The newline after the code protects main's first line when the material's text ends in
    // a comment without one.
    return Head + MeshVertexInterface + ParameterUniforms(Material) + "#line 1\n" + MaterialCode + "\n" +
           HookedVertexMain;
}

// Builds a whole fragment program in which the flags settle at compile time what is computed.
// bBaseColor wins over lighting and fog: a lit, fogged material gets MATERIAL_LIT 1, MATERIAL_FOG
// 0 and MATERIAL_BASECOLOR 1, and writes its BaseColor untouched. Fog needs the material's own
// bApplyFog as well as bSceneFog. bDataImages must match how the light cells are bound, since it
// changes the types of ClusterCells and ClusterItems from textures to image buffers.
std::string SceneShaders::MeshFragment(const UMaterial& Material, const std::string& MaterialCode,
                                       bool bBaseColor, bool bSceneFog, bool bDataImages)
{
    std::string Head = CommonHead;
    // The extension line leads the inserted text because GLSL wants it before any code. It says
    // require, so a driver without the extension refuses the shader; bDataImages may be set only
    // where the extension exists. The switches tested by #if are written as 0 or 1 and not left
    // undefined.
    Head.insert(
        Head.find('\n') + 1,
        Str::Printf("%s#define DATA_IMAGES %d\n#define MATERIAL_LIT %d\n#define MATERIAL_FOG %d\n"
                    "#define MATERIAL_BASECOLOR %d\n#define CUSTOM_INTERP %s\n",
                    bDataImages ? "#extension GL_ARB_shader_image_load_store : require\n" : "",
                    bDataImages ? 1 : 0, Material.Template == EMaterialTemplate::OpaqueLit ? 1 : 0,
                    Material.bApplyFog && !bBaseColor && bSceneFog ? 1 : 0, bBaseColor ? 1 : 0,
                    HasVertexFunction(MaterialCode) ? "" : "flat"));
    // LightingCode comes before the material, so the material may call its functions but must not
    // declare a uniform under one of its names. MeshInputs comes after, because
    // InterpolatedSurface calls MaterialSurface; for the same reason the material cannot read
    // CameraForward or the interpolants directly. MeshMain has to stay the last piece, as
    // MeshDepthFragment cuts the text off where it begins.
    return Head + ParameterUniforms(Material) + LightingCode + "#line 1\n" + MaterialCode + "\n" +
           MeshInputs + MeshMain;
}

// True when the code outside comments names the texture at least once and each time as the first
// argument of texelFetch or textureSize. For a texture called Tex, texelFetch( Tex, P, 0) passes,
// while texture(Tex, UV) or handing Tex to a helper function fails. A texture never mentioned
// gives false too. The check leans toward false: a space between texelFetch and its bracket is
// enough for it.
bool SceneShaders::ReadsOnlyTexels(const std::string& MaterialCode, const std::string& Texture)
{
    // The comments left out first: a material names its parameters in its head's comments.
    std::string Code;
    // The loop has no step of its own; each branch moves At forward. A comment that runs to the
    // end of the text sets At to npos, which is larger than any size and so ends the loop. GLSL
    // has no string literals, so two slashes outside a block comment do start a comment.
    for (size_t At = 0; At < MaterialCode.size();)
    {
        if (MaterialCode.compare(At, 2, "//") == 0)
        {
            // Stops on the newline and not past it, so the newline is copied next and the lines
            // around the comment stay apart.
            At = MaterialCode.find('\n', At);
        }
        else if (MaterialCode.compare(At, 2, "/*") == 0)
        {
            const size_t End = MaterialCode.find("*/", At + 2);
            At = End == std::string::npos ? End : End + 2;
        }
        else
        {
            Code += MaterialCode[At++];
        }
    }
    // The cast matters where char is signed: isalnum is undefined for negative values other than
    // EOF, which bytes outside ASCII would give.
    const auto IsNamePart = [](char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; };
    bool bRead = false;
    for (size_t At = Code.find(Texture); At != std::string::npos; At = Code.find(Texture, At + 1))
    {
        const size_t End = At + Texture.size();
        // Only whole names count: when looking for Noise, both BlueNoise and Noise2 are passed
        // over. The position tests keep the lookups inside the text when the name stands at its
        // very start or end.
        if ((At > 0 && IsNamePart(Code[At - 1])) || (End < Code.size() && IsNamePart(Code[End])))
        {
            continue;
        }
        // Steps back over spaces and line breaks between the bracket and the name, so a call
        // broken across lines is still recognised. At the start of the text Before reaches 0, the
        // view is empty, and the test below fails as it should for a name that follows no call.
        size_t Before = At;
        while (Before > 0 && std::isspace(static_cast<unsigned char>(Code[Before - 1])))
        {
            --Before;
        }
        const std::string_view Head(Code.data(), Before);
        if (!Head.ends_with("texelFetch(") && !Head.ends_with("textureSize("))
        {
            // One use of another kind settles the answer, whatever the remaining uses are.
            return false;
        }
        bRead = true;
    }
    return bRead;
}

// Searches the raw text, comments included. A false hit costs only time: the depth pass then runs
// the material's surface code for nothing. A miss would be worse, since the empty depth shader
// would write depth for pixels the material leaves open. Code that reaches discard through a macro
// defined elsewhere would have to be covered here.
bool SceneShaders::DecidesCoverage(const std::string& MaterialCode)
{
    return MaterialCode.find("discard") != std::string::npos ||
           MaterialCode.find("gl_FragDepth") != std::string::npos;
}

// Gives a fragment program for passes that write depth and no colour. It goes with the same vertex
// text as the full build, since a material with coverage reads the same interpolants.
std::string SceneShaders::MeshDepthFragment(const UMaterial& Material, const std::string& MaterialCode)
{
    if (!DecidesCoverage(MaterialCode))
    {
        // An empty main is enough: the rasteriser writes the interpolated depth by itself, and a
        // fragment stage may ignore what the vertex stage hands on.
        return "#version 330 core\nvoid main()\n{\n}\n";
    }
    // Built with the default switches, which do not matter here: they steer the lighting, fog and
    // outputs of MeshMain, and that is cut away next.
    std::string Full = MeshFragment(Material, MaterialCode);
    // MeshFragment appends MeshMain unchanged as its last piece, so the search from the end finds
    // that copy and the replacement takes everything from there on. If another piece were added
    // behind MeshMain it would be lost; if MeshMain were altered on the way in, the search would
    // give npos and replace would throw out_of_range.
    const size_t Main = Full.rfind(MeshMain);
    return Full.replace(Main, std::string::npos, DepthMain);
}

// Builds a post-process program. With bToneMapsScene the caller must bind the scene's light as
// SceneColorTexture and set the Tone uniforms; without it, the frame bound there has already been
// tone mapped. The two read the same texture name differently, so the flag and the binding have to
// change together.
std::string SceneShaders::PostProcessFragment(const UMaterial& Material, const std::string& MaterialCode,
                                              bool bToneMapsScene)
{
    std::string Head = PostHead;
    const std::string Curve = "TONE_CURVE";
    // The placeholder is swapped in a copy, so PostHead itself stays as it is for the next call.
    // It must be present, as replace throws when find gives npos. Neither TONE_NO_GLOW nor
    // TONE_UNGRADED is defined in this program's own pieces, so the curve runs with glow and
    // grading.
    Head.replace(Head.find(Curve), Curve.size(), ToneCurve);
    // TONE_MAP_HERE is defined ahead of Head, which tests it. The material's code follows Head so
    // that it can call SampleSceneColor, SampleSceneDepth and SampleCustomStencil.
    return std::string(CommonHead) + (bToneMapsScene ? "#define TONE_MAP_HERE 1\n" : "#define TONE_MAP_HERE 0\n") +
           ParameterUniforms(Material) + Head + "#line 1\n" + MaterialCode + "\n" + PostMain;
}

// A minimal MaterialSurface that compiles with the builders above. Color is used only when the
// material has a vector parameter of that name, as ParameterUniforms would otherwise not declare
// it. Template 0 takes it as BaseColor to be lit, with no Emissive; other templates show Emissive,
// so it goes there too. Without Color the surface keeps its starting values: mid grey on a lit
// mesh, black on an unlit one, and the scene unchanged in a post-process pass.
std::string SceneShaders::FallbackCode(const UMaterial& Material)
{
    return Material.VectorParameters.Contains("Color")
               ? "void MaterialSurface(inout FSurface S) { S.BaseColor = Color.rgb; S.Emissive = Template == "
                 "0 ? "
                 "vec3(0.0) : Color.rgb; S.Opacity = Color.a; }\n"
               : "void MaterialSurface(inout FSurface S) { }\n";
}

// Makes one triangle that covers the view from the vertex number alone, so three vertices are
// drawn with no attributes. IDs 0, 1 and 2 give P = (0, 0), (2, 0), (0, 2) and clip corners (-1,
// -1), (3, -1), (-1, 3); inside the view vUV runs from 0 to 1. Depth lands on the far plane, so
// against a buffer cleared to 1 it passes only a depth test that accepts equal values.
const char* SceneShaders::SkyVertex()
{
    return R"(#version 330 core
out vec2 vUV;
void main()
{
    vec2 P = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUV = P;
    gl_Position = vec4(P * 2.0 - 1.0, 1.0, 1.0);
}
)";
}

// Turns each pixel into a direction by undoing the projection of a far plane point. The camera's
// position is not subtracted, so InverseViewProjection must be the inverse of a camera-relative
// matrix. The sun's disc is full within about 1.1 degrees of SunDirection and gone by about 1.8.
// Fog is thickest at and below the horizon and thins upward: FogParams.x = 0.01 with a limit of 1
// gives 0.4 at the horizon and about 0.05 at Dir.z = 0.5. Without an atmosphere the base is black.
// The stencil output is 0, the value for no surface.
const char* SceneShaders::SkyFragment()
{
    return R"(#version 330 core
in vec2 vUV;
uniform mat4 InverseViewProjection;
uniform vec3 SunDirection;
uniform vec3 SunColor;
uniform float SkyScale;
uniform int HasAtmosphere;
uniform vec3 CameraPosition;
uniform int FogOn;
uniform vec4 FogColor;
uniform vec4 FogParams;
layout(location = 0) out vec4 OutColor;
layout(location = 1) out uint OutStencil;
void main()
{
    vec4 Far = InverseViewProjection * vec4(vUV * 2.0 - 1.0, 1.0, 1.0);
    vec3 Dir = normalize(Far.xyz / Far.w);
    vec3 C = vec3(0.0);
    if (HasAtmosphere != 0)
    {
        float H = Dir.z;
        vec3 Zenith = vec3(0.12, 0.28, 0.72);
        vec3 Horizon = vec3(0.62, 0.74, 0.92);
        vec3 Ground = vec3(0.16, 0.15, 0.15);
        C = H > 0.0 ? mix(Horizon, Zenith, pow(H, 0.55)) : mix(Horizon, Ground, pow(-H, 0.4));
        float Sun = max(dot(Dir, SunDirection), 0.0);
        C += SunColor * (pow(Sun, 8.0) * 0.25 + smoothstep(0.9995, 0.9998, Sun) * 20.0);
        C *= SkyScale;
    }
    if (FogOn != 0)
    {
        float Up = max(Dir.z, 0.0);
        C = mix(C, FogColor.rgb, FogParams.w * exp(-Up * 4.0) * min(FogParams.x * 40.0, 1.0));
    }
    OutColor = vec4(C, 1.0);
    OutStencil = 0u;
}
)";
}

// Averages four taps around the pixel, scales them, and keeps what exceeds Threshold; a negative
// Threshold switches that part off, and CountsGlow with it. The excess is taken from the brightest
// channel and applied to all three alike, so the hue holds: a peak of 1.5 over a threshold of 1 is
// multiplied by a third and becomes 0.5. Scale is applied first, so Threshold is measured in
// scaled light.
const char* SceneShaders::BloomDownFragment()
{
    // Joined once and kept static, because the caller receives a pointer into this string.
    static const std::string Code = std::string(R"(#version 330 core
in vec2 vUV;
uniform sampler2D Source;
uniform vec2 TexelSize;
uniform float Threshold;
uniform float Scale;
// Set while the texels that glow are counted.
uniform int CountsGlow;
out vec4 OutColor;
)") + StoredAsHalfCode + R"(
void main()
{
    vec3 C = texture(Source, vUV + TexelSize * vec2(-1.0, -1.0)).rgb;
    C += texture(Source, vUV + TexelSize * vec2(1.0, -1.0)).rgb;
    C += texture(Source, vUV + TexelSize * vec2(-1.0, 1.0)).rgb;
    C += texture(Source, vUV + TexelSize * vec2(1.0, 1.0)).rgb;
    C *= 0.25 * Scale;
    if (Threshold >= 0.0)
    {
        float Bright = max(C.r, max(C.g, C.b));
        C *= max(Bright - Threshold, 0.0) / max(Bright, 1e-4);
        // While counted, the threshold's target is cleared to black first, so a texel with no glow is
        // left as it is and the texels that glow are counted: a frame with none tone maps without reading
        // the glows.
        if (CountsGlow != 0 && Bright <= Threshold)
        {
            discard;
        }
    }
    OutColor = vec4(StoredAsHalf(C), 1.0);
}
)";
    return Code.c_str();
}

// The shader does not divide by the sum of the weights, so they must add up to 1 over the 49 taps
// for the glow to keep its brightness. Entry 0 is used once, entries where X or Y alone is 0
// twice, and the others four times; the tap at X = -2, Y = 3 reads entry 2 * 4 + 3 = 11. TexelSize
// is the source's, and the source needs linear filtering for each tap to cover its block.
const char* SceneShaders::BloomWideFragment()
{
    // Drawn at half the source's size, so each tap, two texels from the next on texel corners, filters
    // a 2 x 2 block: the 7 x 7 taps cover a 14 x 14 square without a gap. Weights by |X| * 4 + |Y|.
    static const std::string Code = std::string(R"(#version 330 core
in vec2 vUV;
uniform sampler2D Source;
uniform vec2 TexelSize;
uniform float Weights[16];
out vec4 OutColor;
)") + StoredAsHalfCode + R"(
void main()
{
    vec3 C = vec3(0.0);
    for (int Y = -3; Y <= 3; ++Y)
    {
        for (int X = -3; X <= 3; ++X)
        {
            C += texture(Source, vUV + vec2(X, Y) * 2.0 * TexelSize).rgb * Weights[abs(X) * 4 + abs(Y)];
        }
    }
    OutColor = vec4(StoredAsHalf(C), 1.0);
}
)";
    return Code.c_str();
}

// Covers the view with one triangle drawn from three vertex numbers. Transform scales and then
// offsets the coordinate: (0.5, 0.5, 0, 0) makes vUV run from 0 to 0.5 across the view, which
// reads the lower left quarter of the source.
const char* SceneShaders::ExpandVertex()
{
    // The corners carry the picture's coordinates, so each view pixel's reaches the fragment as it is
    // interpolated: the software rasteriser reads a texture at such a coordinate faster than at one worked
    // out a pixel at a time (the expansion over the whole view in about 0.85 ms against 1.2).
    return R"(#version 330 core
uniform vec4 Transform;
out vec2 vUV;
void main()
{
    vec2 P = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUV = P * Transform.xy + Transform.zw;
    gl_Position = vec4(P * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

// The shader does nothing itself to prevent blending: Source must be bound with nearest filtering,
// or neighbouring blocks run into each other.
const char* SceneShaders::ExpandFragment()
{
    // Each view pixel takes its block's colour, never a blend of two.
    return R"(#version 330 core
in vec2 vUV;
uniform sampler2D Source;
out vec4 OutColor;
void main()
{
    OutColor = vec4(texture(Source, vUV).rgb, 1.0);
}
)";
}

// Returns one of two static texts. In the blended one, a pixel with 1 - depth of 0.01 accepts
// coarse texels between about 0.00905 and 0.01105; 0.0095 keeps its weight, 0.02 has it cut to a
// thousandth. The cut is not to zero so that, where all four texels fail, dividing by the sum
// brings back the plain blend of the four. The result has to be blended as colour plus scene times
// alpha. With bOverNothing neither depth texture is read and the output is opaque.
const char* SceneShaders::CoarseCompositeFragment(bool bOverNothing)
{
    // Colour: what the coarse surfaces add; alpha: the share of the scene they leave showing. Each view
    // pixel blends the four coarse texels around it, but mostly those whose depth lies within a tenth of
    // its own distance, so a thin surface in front neither loses the sheets around it in a dark band nor
    // takes them over itself. One minus depth goes as one over distance for a far plane well away.
    // The four coarse depths come in one gather where the driver has it: on the software rasteriser each
    // fetch costs a texel address and a load a pixel, and the pass covers the whole view.
    // Over nothing every depth is the far plane's, so every texel passes the depth test and keeps its
    // plain weight; what shows through is black, so the sum is the pixel's colour, opaque.
    static const auto Build = [](bool bBare)
    {
        // The extension is enabled and not required: a driver without it leaves its macro
        // undefined, and the single fetches are compiled instead. The gather is aimed at the
        // corner shared by the four texels, so rounding cannot pick another group, and its result
        // is reordered to the loop's (0, 0), (1, 0), (0, 1), (1, 1). CoarseDepth needs clamped
        // edges for the gather to match the clamped fetches.
        return std::string("#version 330 core\n") + (bBare ? "#define OVER_NOTHING 1\n" : "") + R"(
#extension GL_ARB_texture_gather : enable
in vec2 vUV;
uniform sampler2D Source;
uniform sampler2D CoarseDepth;
uniform sampler2D SceneDepth;
out vec4 OutColor;
void main()
{
    ivec2 Size = textureSize(Source, 0);
#ifndef OVER_NOTHING
    float Near = max(1.0 - texture(SceneDepth, vUV).r, 1e-7);
#endif
    vec2 P = vUV * vec2(Size) - 0.5;
    vec2 I = floor(P);
    vec2 F = P - I;
#if defined(GL_ARB_texture_gather) && !defined(OVER_NOTHING)
    // Gathered in the order (0, 1), (1, 1), (1, 0), (0, 0); clamped at the edges as the fetches below are.
    vec4 Gathered = textureGather(CoarseDepth, (I + 1.0) / vec2(Size));
    vec4 Depths = vec4(Gathered.w, Gathered.z, Gathered.x, Gathered.y);
#endif
    vec4 Sum = vec4(0.0);
    float Weights = 0.0;
    for (int K = 0; K < 4; ++K)
    {
        ivec2 O = ivec2(K & 1, K >> 1);
        ivec2 C = clamp(ivec2(I) + O, ivec2(0), Size - 1);
        float W = (O.x == 1 ? F.x : 1.0 - F.x) * (O.y == 1 ? F.y : 1.0 - F.y);
#ifndef OVER_NOTHING
#ifdef GL_ARB_texture_gather
        float Other = max(1.0 - Depths[K], 1e-7);
#else
        float Other = max(1.0 - texelFetch(CoarseDepth, C, 0).r, 1e-7);
#endif
        // Within a tenth of the pixel's own distance in log terms, without a log a texel.
        W *= Other < Near * 1.1051709 && Other > Near * 0.9048374 ? 1.0 : 0.001;
#endif
        Sum += W * texelFetch(Source, C, 0);
        Weights += W;
    }
#ifdef OVER_NOTHING
    OutColor = vec4((Sum / max(Weights, 1e-9)).rgb, 1.0);
#else
    OutColor = Sum / max(Weights, 1e-9);
#endif
}
)";
    };
    static const std::string Blended = Build(false), Bare = Build(true);
    return bOverNothing ? Bare.c_str() : Blended.c_str();
}

const char* SceneShaders::MeasureFragment()
{
    return R"(#version 330 core
in vec2 vUV;
uniform sampler2D Source;
// One block of the measuring target, in the source's UVs.
uniform vec2 BlockSize;
out vec4 OutColor;
void main()
{
    float Sum = 0.0;
    for (int Y = 0; Y < 4; ++Y)
    {
        for (int X = 0; X < 4; ++X)
        {
            vec2 UV = vUV + (vec2(X, Y) - 1.5) * 0.25 * BlockSize;
            vec3 C = texture(Source, UV).rgb;
            Sum += log2(max(dot(C, vec3(0.2126, 0.7152, 0.0722)), 1e-4));
        }
    }
    OutColor = vec4(Sum / 16.0, 0.0, 0.0, 1.0);
}
)";
}

const char* SceneShaders::TonemapFragment(bool bGraded, bool bGlow)
{
    // Ungraded (saturation, contrast and gain all 1) the grading leaves the light as it is but for the
    // rounding of its power: the software rasteriser pays three logs and three powers a pixel for it.
    // Without a glow the two glow reads would add nothing; they are two filtered reads a pixel.
    static const auto Build = [](bool bWithGrading, bool bWithGlow)
    {
        // The defines stand before ToneCurve because the curve's own #if lines read them.
        // PostProcessFragment pastes the same ToneCurve, so a change to the curve reaches both
        // places where the scene is tone mapped, and they keep matching.
        return std::string("#version 330 core\n") + (bWithGrading ? "" : "#define TONE_UNGRADED 1\n") +
               (bWithGlow ? "" : "#define TONE_NO_GLOW 1\n") + R"(
in vec2 vUV;
uniform sampler2D SceneColor;
uniform sampler2D Bloom;
uniform sampler2D BloomWide;
uniform float Exposure;
uniform float BloomIntensity;
uniform float BloomWideIntensity;
uniform float Vignette;
// The frame's UV in the view's (scale, then offset): a smaller scene's grid reaches past the view.
uniform vec4 ViewTransform;
uniform vec3 Saturation;
uniform vec3 Contrast;
uniform vec3 Gain;
// The camera's fade: its colour and how much of the picture it covers.
uniform vec4 Fade;
out vec4 OutColor;
)" + ToneCurve +
               R"(
void main()
{
    OutColor = vec4(ToneMapped(texture(SceneColor, vUV).rgb, Bloom, BloomWide, vUV, Exposure, BloomIntensity,
                               BloomWideIntensity, Vignette, ViewTransform, Saturation, Contrast, Gain, Fade),
                    1.0);
}
)";
    };
    // Plain means without grading and Dark means without glow. All four texts are built together
    // at the first call; which of them gets compiled is up to the caller.
    static const std::string Graded = Build(true, true), Plain = Build(false, true),
                             GradedDark = Build(true, false), PlainDark = Build(false, false);
    return bGraded ? (bGlow ? Graded : GradedDark).c_str() : (bGlow ? Plain : PlainDark).c_str();
}
