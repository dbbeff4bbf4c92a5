// The engine's material templates: a material file's code is fitted between a template's head and
// its tail. Internal to the renderer.
#pragma once

#include "Framework/Assets.h"

#include <string>

namespace SceneShaders
{
// A material file defines a vertex function when it names MaterialVertex (void MaterialVertex(inout
// FVertex V)); its vertex program then runs it. Others share the plain mesh vertex program.
bool HasVertexFunction(const std::string& MaterialCode);
// bSkinned builds the program that moves vertices by their bones; the others leave skinning out.
std::string MeshVertex(const UMaterial& Material, const std::string& MaterialCode, bool bSkinned = false);
// The mesh vertex program without a vertex function (the shadow map draws its casters with it).
const std::string& PlainMeshVertex(bool bSkinned = false);
// The fragment program of a mesh material: the template's head, the uniforms of the material's
// parameters, the material's code (which defines MaterialSurface), then the template's main. The
// base-colour build writes what the surface is, unlit and without fog (see BufferView.h). bSceneFog false
// builds it for a scene without fog, leaving the fog's code out. bDataImages reads the light cells from
// buffers bound as images (GL 4.2), else from the renderer's 2D data textures.
std::string MeshFragment(const UMaterial& Material, const std::string& MaterialCode, bool bBaseColor = false,
                         bool bSceneFog = true, bool bDataImages = true);
// Its code reads the texture parameter Texture only by texel (texelFetch, textureSize), never through
// the sampler: no filter, wrap or bias changes what it reads.
bool ReadsOnlyTexels(const std::string& MaterialCode, const std::string& Texture);
// Its code may leave pixels open (discard) or set their depth, so what it covers is known only by running it.
bool DecidesCoverage(const std::string& MaterialCode);
// The fragment program of a mesh material's depth-only build, drawn with the material's own vertex program
// before the scene's opaque pass so that pass shades each pixel once: empty for a surface that fills every
// pixel of its triangles, else the surface code, kept for what it leaves open.
std::string MeshDepthFragment(const UMaterial& Material, const std::string& MaterialCode);
// bToneMapsScene: the material reads the scene's light and tone maps each pixel it reads itself, so the
// tone map needs no pass of its own before it.
std::string PostProcessFragment(const UMaterial& Material, const std::string& MaterialCode,
                                bool bToneMapsScene = false);
// The code used when a material's own does not build: its "Color" if it has one, else gray.
std::string FallbackCode(const UMaterial& Material);
// The sky's full-screen triangle at the far plane.
const char* SkyVertex();
const char* SkyFragment();
const char* BloomDownFragment();
// GLSL: vec3 StoredAsHalf(vec3 C), what a 16-bit float target stores for C, as a 32-bit value.
const char* StoredAsHalf();
// A wide blur of the bloom's threshold image, drawn at half its size.
const char* BloomWideFragment();
// bGraded: with the saturation, contrast and gain of the colour grading; without, for a frame that has none.
// bGlow: with the bloom's two glows added; without, for a frame where no pixel glows.
const char* TonemapFragment(bool bGraded = true, bool bGlow = true);
// Each texel of the small measuring target: the mean log2 luminance of 4 x 4 taps over its block of
// the scene, for the automatic exposure.
const char* MeasureFragment();
// A picture drawn in blocks at a smaller scene's size, spread over the view: the full-screen triangle
// with its coordinates in the picture (the uniform Transform), and its fragment.
const char* ExpandVertex();
const char* ExpandFragment();
// Blends the coarse translucent target over the scene, filtered. bOverNothing: for a scene where nothing
// was drawn behind the coarse surfaces (its colour the clear black, its depth the far plane): the
// filtered target itself, drawn over the scene without a blend.
const char* CoarseCompositeFragment(bool bOverNothing = false);
} // namespace SceneShaders
