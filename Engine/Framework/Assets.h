// Assets loaded by path: the engine's basic shapes and their material, materials declared by our
// shader files, and textures decoded from pictures. Everything here is plain data on the CPU; the
// renderer reads it and uploads what it needs.
#pragma once

#include "Core/Algo.h"
#include "Core/CoreTypes.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"
#include "Physics/CollisionTypes.h"
#include "Slate/SlateDraw.h"

#include <string>
#include <vector>

class UMaterial;
class UMaterialInterface;

// A run of a mesh's indices drawn with one material slot.
struct FStaticMeshSection
{
    int32 FirstIndex = 0;
    int32 NumIndices = 0;
    int32 MaterialIndex = 0;
};

// A triangle mesh in centimetres. Positions, normals and UVs are parallel arrays; every three
// indices make one triangle, wound so that (B - A) x (C - A) points out of the surface. Its
// sections split the indices between material slots; without any, every triangle uses slot 0.
class UStaticMesh : public UObject
{
    DECLARE_CLASS(UStaticMesh, UObject)
public:
    // Replaces the geometry and recomputes the bounds. Arrays of different lengths, or indices that
    // are out of range or not whole triangles, are logged and leave the mesh empty.
    void SetGeometry(std::vector<FVector> InPositions, std::vector<FVector> InNormals,
                     std::vector<FVector2D> InUVs, std::vector<uint32> InIndices);

    const std::vector<FVector>& GetPositions() const { return Positions; }
    const std::vector<FVector>& GetNormals() const { return Normals; }
    const std::vector<FVector2D>& GetUVs() const { return UVs; }
    const std::vector<uint32>& GetIndices() const { return Indices; }
    int32 GetNumVertices() const { return Num(Positions); }
    int32 GetNumTriangles() const { return Num(Indices) / 3; }
    // The box around every vertex; a zero box at the origin while the mesh is empty.
    const FBox& GetBounds() const { return Bounds; }

    // Replaces the sections (SetGeometry clears them). Runs outside the indices, not of whole
    // triangles, or with a negative slot are logged and leave the mesh with none.
    void SetSections(std::vector<FStaticMeshSection> InSections);
    // The sections to draw: those set, else one over every index with slot 0.
    std::vector<FStaticMeshSection> GetSections() const;

    int32 GetNumMaterials() const { return Num(StaticMaterials); }
    UMaterialInterface* GetMaterial(int32 Index) const;
    // The slot's name, None for a slot out of range or unnamed.
    FName GetMaterialSlotName(int32 Index) const;

    // The mesh's own triangles as queries meet them, made on first use; empty while the mesh is.
    const FCollisionTriangles& GetComplexCollision() const;

    // The material each slot uses unless a component overrides it.
    std::vector<TObjectPtr<UMaterialInterface>> StaticMaterials;
    // Queries meet the mesh's own triangles instead of the box round it (its file asks for that with
    // the mesh extra "collision": "complex"), so a curved surface can be stood on where it lies.
    bool bUseComplexAsSimpleCollision = false;
    // Parallel to StaticMaterials where the mesh names its slots (after its file's materials).
    std::vector<FName> MaterialSlotNames;
    // A round solid about the middle of the mesh's bounds that its closed surface wholly encloses (the
    // basic shapes' inside their flat faces): what lies behind it from the eye shows no pixel. A ball of
    // SolidCoreRadius, or an upright cylinder of that radius about the Z axis, as tall as the bounds.
    enum class ESolidCore : uint8
    {
        None,
        Ball,
        Upright,
    };
    ESolidCore SolidCore = ESolidCore::None;
    double SolidCoreRadius = 0.0;

private:
    std::vector<FVector> Positions;
    std::vector<FVector> Normals;
    std::vector<FVector2D> UVs;
    std::vector<uint32> Indices;
    std::vector<FStaticMeshSection> Sections;
    FBox Bounds{FVector::ZeroVector, FVector::ZeroVector};
    mutable FCollisionTriangles ComplexCollision;
};

enum TextureFilter : uint8
{
    TF_Nearest,
    TF_Bilinear,
    TF_Trilinear,
};

// What a texture read outside 0..1 gets: the picture repeated, or its edge texels drawn out.
enum TextureAddress : uint8
{
    TA_Wrap,
    TA_Clamp,
};

class UTexture : public UObject
{
    DECLARE_CLASS(UTexture, UObject)
public:
    // Tells the renderer the pixels or settings changed: it uploads again when the serial moves.
    void UpdateResource() { ++ResourceSerial; }
    uint32 GetResourceSerial() const { return ResourceSerial; }

    TextureFilter Filter = TF_Bilinear;
    // The pixels hold sRGB-encoded colour (pictures); false for data such as masks.
    bool SRGB = true;
    // Across U and across V. Clamping keeps a picture's border from bleeding in from the far edge.
    TextureAddress AddressX = TA_Wrap;
    TextureAddress AddressY = TA_Wrap;

private:
    uint32 ResourceSerial = 0;
};

class UTexture2D : public UTexture
{
    DECLARE_CLASS(UTexture2D, UTexture)
public:
    // A texture with its own pixels, transparent black until written. Each side must be 1 to 16384;
    // any other size is logged and answers null.
    static UTexture2D* CreateTransient(int32 InSizeX, int32 InSizeY, FName Name = NAME_None);

    int32 GetSizeX() const { return SizeX; }
    int32 GetSizeY() const { return SizeY; }

    // SizeX * SizeY pixels, row by row from the top. Call UpdateResource after changing them.
    std::vector<FColor> Pixels;

private:
    int32 SizeX = 0;
    int32 SizeY = 0;
};

// The engine's material templates; a material's shader is fitted into one of them.
enum class EMaterialTemplate : uint8
{
    OpaqueLit,
    Translucent,
    Unlit,
    PostProcess,
    // Translucent, its colour times its opacity added to what lies behind ("// blend additive").
    Additive,
};

// Anything a primitive can be drawn with. Parameters are looked up on the material itself, then up
// its chain of parents to the base material that declares them.
class UMaterialInterface : public UObject
{
    DECLARE_CLASS(UMaterialInterface, UObject)
public:
    // The material whose shader program draws this one.
    virtual UMaterial* GetBaseMaterial() { return nullptr; }
    // Drawn from both sides, a back face lit as a front one: a leaf blade is one face, not two.
    virtual bool IsTwoSided() const { return false; }

    // False when nothing in the chain holds the parameter.
    bool GetScalarParameterValue(FName Name, float& OutValue) const;
    bool GetVectorParameterValue(FName Name, FLinearColor& OutValue) const;
    bool GetTextureParameterValue(FName Name, UTexture*& OutValue) const;
    // The same, answering 0, transparent black or null for a parameter nothing holds.
    float GetScalarParameterValue(FName Name) const;
    FLinearColor GetVectorParameterValue(FName Name) const;
    UTexture* GetTextureParameterValue(FName Name) const;

protected:
    virtual bool FindScalarParameter(FName Name, float& OutValue) const { return false; }
    virtual bool FindVectorParameter(FName Name, FLinearColor& OutValue) const { return false; }
    virtual bool FindTextureParameter(FName Name, UTexture*& OutValue) const { return false; }
};

// One of our shader programs with its declared parameters and their defaults. The parameter names
// are the program's uniforms.
class UMaterial : public UMaterialInterface
{
    DECLARE_CLASS(UMaterial, UMaterialInterface)
public:
    UMaterial* GetBaseMaterial() override { return this; }
    bool IsTwoSided() const override { return TwoSided; }
    // What primitives without a material are drawn with: the basic shape material.
    static UMaterial* GetDefaultMaterial();
    // The full path of the shader program's file.
    std::string GetShaderFilePath() const;

    // The program's file relative to Content/, such as "Shaders/BasicShapeMaterial.glsl".
    std::string ShaderPath;
    EMaterialTemplate Template = EMaterialTemplate::OpaqueLit;
    // False for a material that makes its own haze ("// fog off"), such as a sky: the height fog
    // leaves it alone.
    bool bApplyFog = true;
    // A post material whose result is one colour a block of a smaller scene ("// blocks"): while the
    // scene is drawn smaller it runs once a scene pixel and the renderer expands its picture.
    bool bDrawnInBlocks = false;
    // How far up or down from the pixel it draws a post material reads the frame before it (in blocks,
    // from the block's sample point): the sum of these scalar parameters' values, each in view pixels or,
    // for "// reach NAME height", in view heights; a switch's term counts while it is on. The passes
    // before it then need only the rows that far round the rows it draws. None, or a switch on that has
    // no term: it may read anywhere.
    struct FReachTerm
    {
        FName Parameter;
        bool bViewHeights = false;
    };
    std::vector<FReachTerm> Reach;
    // A translucent material drawn into a target this many times smaller each way and blended over the
    // scene with one filtered pass ("// resolution 1/N"): for broad, soft surfaces such as fog sheets,
    // whose shading would otherwise be paid on every pixel of every sheet.
    int32 ResolutionDivisor = 1;
    // Drawn from both sides ("// two-sided"), as cloth is that both sides of the deck see.
    bool TwoSided = false;
    // Scalar parameters that pick a build of the program ("// switch NAME ..."): while one is 0 its
    // code is left out (SWITCH_NAME is 0), since a software rasteriser runs both sides of every branch.
    std::vector<FName> Switches;
    // In declaration order.
    OrderedMap<FName, float> ScalarParameters;
    OrderedMap<FName, FLinearColor> VectorParameters;
    OrderedMap<FName, TObjectPtr<UTexture>> TextureParameters;

protected:
    bool FindScalarParameter(FName Name, float& OutValue) const override;
    bool FindVectorParameter(FName Name, FLinearColor& OutValue) const override;
    bool FindTextureParameter(FName Name, UTexture*& OutValue) const override;
};

// A material whose parameter values are set at run time; what it does not set comes from Parent.
class UMaterialInstanceDynamic : public UMaterialInterface
{
    DECLARE_CLASS(UMaterialInstanceDynamic, UMaterialInterface)
public:
    // An instance owned by Outer. Without a parent it instances the default material.
    static UMaterialInstanceDynamic* Create(UMaterialInterface* Parent, UObject* Outer,
                                            FName Name = NAME_None);

    void SetScalarParameterValue(FName Name, float Value);
    void SetVectorParameterValue(FName Name, const FLinearColor& Value);
    void SetTextureParameterValue(FName Name, UTexture* Value);
    // Drops every value set here, so the parent's show through again.
    void ClearParameterValues();
    // Takes every value the other instance sets, replacing its own.
    void CopyParameterOverrides(const UMaterialInstanceDynamic& Other);

    // The parent's base material, or the default material once the parent is gone.
    UMaterial* GetBaseMaterial() override;
    bool IsTwoSided() const override;

    TObjectPtr<UMaterialInterface> Parent;
    // What the instance says of its own drawing, over the parent's.
    struct FBasePropertyOverrides
    {
        bool bOverride_TwoSided = false;
        bool TwoSided = false;
    } BasePropertyOverrides;

protected:
    bool FindScalarParameter(FName Name, float& OutValue) const override;
    bool FindVectorParameter(FName Name, FLinearColor& OutValue) const override;
    bool FindTextureParameter(FName Name, UTexture*& OutValue) const override;

private:
    OrderedMap<FName, float> ScalarParameterValues;
    OrderedMap<FName, FLinearColor> VectorParameterValues;
    OrderedMap<FName, TObjectPtr<UTexture>> TextureParameterValues;
};

// Asset paths: "/Engine/BasicShapes/Cube" (Cube, Sphere, Cylinder, Cone, Plane and
// BasicShapeMaterial) are made in code; "/Engine/EngineMaterials/<name>" (EmissiveTexturedMaterial: unlit,
// one texture "Texture"; TextRenderMaterial) are the engine's materials in Content/Shaders/<name>.glsl.
// "/Game/<path>" names files under Content/<path>: a picture
// (.png, then .jpg) loads as a UTexture2D; a material path names Content/Shaders/<name>.glsl. The
// ".Name" suffix is optional ("/Engine/BasicShapes/Cube.Cube"). Built-in names and the cache ignore
// case; file names are matched as written. A path that leaves Content/ is refused with a warning;
// anything else missing answers null without a log, so the caller can say what it falls back to.
// Loaded assets are kept (rooted) for the run, so Outer is not their owner. A sound (.wav, then
// .ogg) loads as a USoundWave, and a mesh from glTF (.gltf, then .glb; see MeshImport.h): a
// USkeletalMesh when the file has a skin, else a UStaticMesh. "/Game/.../F.X" whose X names an
// animation of F.gltf loads that UAnimSequence; any other X there stands for F's mesh.
UObject* StaticLoadObject(UClass* Class, UObject* Outer, const std::string& Path);

template <class T> T* LoadObject(UObject* Outer, const std::string& Path)
{
    return Cast<T>(StaticLoadObject(T::StaticClass(), Outer, Path));
}

// True for a built-in asset and for a path with a file of any asset kind behind it (pictures,
// sounds, meshes, shader programs), loadable yet or not.
bool DoesAssetExist(const std::string& Path);

// Every asset loaded so far, by path without the ".Name" suffix, in load order.
std::vector<std::string> GetLoadedAssetPaths();

// Pictures decoded to 8-bit BGRA transient textures. Undecodable or missing input answers null
// without a log; the caller says what it falls back to.
class FImageUtils
{
public:
    static UTexture2D* ImportFileAsTexture2D(const std::string& Path);
    static UTexture2D* ImportBufferAsTexture2D(const std::vector<uint8>& Buffer);
};

// A brush that draws the whole texture as an image; without a texture it fills with its tint.
FSlateBrush MakeTextureBrush(UTexture2D* Texture, FVector2D ImageSize);
