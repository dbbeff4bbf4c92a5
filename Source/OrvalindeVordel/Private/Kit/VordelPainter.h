// Overlay painting: the paint context the full-screen overlays draw with, and the pixel plates they
// draw.
#pragma once

#include "Core/Math.h"
#include "Object/Object.h"
#include "Slate/Slate.h"

#include "Kit/VordelMeshKit.h"

#include <functional>
#include <string>
#include <vector>

class UTexture;
class UTexture2D;

// A picture an overlay paints: a texture with the image brush that shows it. Filled from pixels, a
// picture under Content/UI, a texture made elsewhere, or a generated glow; an empty plate draws
// nothing. Textures the plate made are its own and go with it; borrowed ones stay their maker's.
struct FVordelPlate
{
    FVordelPlate() = default;
    ~FVordelPlate();
    FVordelPlate(const FVordelPlate&) = delete;
    FVordelPlate& operator=(const FVordelPlate&) = delete;
    FVordelPlate(FVordelPlate&& Other) noexcept;
    FVordelPlate& operator=(FVordelPlate&& Other) noexcept;

    // Shows Width x Height pixels, row by row from the top left, fully opaque. A repeat of the last
    // size writes into the same texture. False (plate unchanged) for an empty size or too few pixels.
    bool SetPixels(int32 Width, int32 Height, const std::vector<FColor>& Pixels);
    // Shows a texture at a size in pixels, or nothing; the brush starts again from the default.
    void SetTexture(UTexture* InTexture, FVector2D Size);
    void Clear();
    // Shows a texture made elsewhere (a captured picture), drawn without its alpha. False, and the
    // plate cleared, without a texture of at least 1 x 1.
    bool UseTexture(UTexture* InTexture);
    // Loads "Content/UI/<Name>.jpg", else ".png"; Name may hold sub-folders. Plates that load one file
    // share its texture, decoded once while any of them shows it.
    bool LoadImageFile(const std::string& Name);
    // How many decoded pictures the plates now share.
    static int32 NumSharedPictures();
    // A grey glow, white at the middle and black at the edge, Size x Size pixels (8 to 256).
    bool MakeRadialGlow(int32 Size);

    TObjectPtr<UTexture> Texture;
    FSlateBrush Brush;
    // The size SetPixels wrote last.
    int32 PixelWidth = 0;
    int32 PixelHeight = 0;
    // Set while a borrowed texture is shown: the painters draw it ignoring its alpha.
    bool bIgnoreAlpha = false;

private:
    void ReleaseTexture();

    bool bOwnsTexture = false;
    // The texture is a shared picture file: it goes when the last plate showing it lets go.
    bool bSharedPicture = false;
    // The texture is the one SetPixels made last, so a repeat of its size may write into it.
    bool bTextureFromPixels = false;
};

// Where a picture that covers the painter's area lies: its centre as shares of the area, a zoom on
// top of just covering, a turn about the centre (radians, clockwise on screen) and a shift in pixels.
struct FVordelPictureFit
{
    float AnchorX = 0.5f;
    float AnchorY = 0.5f;
    float Zoom = 1.f;
    float Angle = 0.f;
    float OffsetX = 0.f;
    float OffsetY = 0.f;
};

// One piece of a broken picture this frame: its shift (picture units), turn (radians), size factor,
// visibility, height above the picture and how far, and which way, it is tipped.
struct FVordelPieceState
{
    float OffsetX = 0.f;
    float OffsetY = 0.f;
    float Angle = 0.f;
    float Scale = 1.f;
    float Alpha = 1.f;
    float Lift = 0.f;
    float Tilt = 0.f;
    float TiltAngle = 0.f;

    bool IsIdentity() const;
};

// The lighting of lifted pieces: where the light comes from, the crack bevels, the lit and dark
// rims, how lift grows and shifts a piece, the texture parallax, the crack glow and the shadows.
struct FVordelPlateLook
{
    float LightX = -0.5f;
    float LightY = -0.866f;
    float EdgeWidth = 4.5f;
    float EdgeWidthPerTilt = 9.f;
    float LitColourR = 0.94f;
    float LitColourG = 0.91f;
    float LitColourB = 1.f;
    float LitStrength = 0.85f;
    float DarkColourR = 0.03f;
    float DarkColourG = 0.01f;
    float DarkColourB = 0.09f;
    float DarkStrength = 0.82f;
    float LiftScale = 0.14f;
    float LiftShiftX = 0.f;
    float LiftShiftY = 0.f;
    float Parallax = 0.014f;
    float GlowStrength = 0.55f;
    float ShadowStrength = 0.42f;
    float ShadowShiftX = 0.012f;
    float ShadowShiftY = 0.022f;
};

using FVordelPieceFunction = std::function<FVordelPieceState(int32 Index, const FVordelShardPiece& Piece)>;
using FVordelEdgeFunction = std::function<float(const FVordelShardEdge& Edge)>;
using FVordelGridFunction = std::function<float(float U, float V)>;
using FVordelGridOffsetFunction = std::function<FVector2D(float U, float V)>;

// One paint call of an overlay: shapes and pictures given in the widget's local pixels become
// custom-vertex batches, each on its own layer, so later draws cover earlier ones. Premultiplied
// drawing adds light: the colour times its alpha, drawn with alpha 0.
struct FVordelPainter
{
    FVordelPainter(FSlateWindowElementList& InElementList, const FGeometry& InGeometry, int32 InLayerId);

    void Fill(const FLinearColor& Colour);
    void FillPolygon(const std::vector<FVector2D>& Points, const FLinearColor& Colour);
    // Points in pairs, each pair one segment; an odd last point is left out.
    void DrawSegments(const std::vector<FVector2D>& Points, const FLinearColor& Colour, float Thickness,
                      bool bPremultiplied);
    void DrawCircle(FVector2D Centre, float Radius, const FLinearColor& Colour, float Thickness,
                    bool bPremultiplied, int32 Segments);
    // A line that fades to clear towards both sides; always added.
    void DrawSoftLine(FVector2D A, FVector2D B, float Width, const FLinearColor& Colour);
    // The plate's picture, or a plain colour without one, as a grid whose points the functions fade
    // and move (in shares of the area).
    void DrawWarpGrid(const FVordelPlate* Plate, int32 Columns, int32 Rows,
                      const FVordelGridFunction& AlphaAt, const FVordelGridOffsetFunction& OffsetAt,
                      const FLinearColor& Colour);
    void DrawCoverPicture(const FVordelPlate& Plate, const FVordelPictureFit& Fit, const FLinearColor& Tint,
                          bool bPremultiplied);
    // Where a point of a covering picture (u, v in 0..1) lands on the area.
    FVector2D FitPicture(const FVordelPictureFit& Fit, FVector2D Aspect, FVector2D UV) const;
    // The picture squeezed into a square of Size pixels about Centre, turned by Angle.
    void DrawRotatedPicture(const FVordelPlate& Plate, FVector2D Centre, float Size, const FLinearColor& Tint,
                            bool bPremultiplied, float Angle);
    // The picture as four quarters that slide in from the corners (0 outside, 1 in place, up to 1.3
    // enlarged), wobbling with Time and fading towards the centre lines; always added.
    void DrawWavingPicture(const FVordelPlate& Plate, float Opening, float Alpha, float Time);

    // The picture cut into the set's pieces with the full look: shadows, shading, rims, bevels and
    // glow lines along the cracks. Without a plate the pieces take the tint.
    void PaintPlates(const FVordelPlate* Plate, const FVordelShardSet& Set, const FVordelPictureFit& Fit,
                     const FVordelPieceFunction& PieceAt, const FVordelEdgeFunction& EdgeAt,
                     const FVordelPlateLook& Look, const FLinearColor& Tint);
    // The pieces alone: moved, turned and scaled.
    void PaintFlatPlates(const FVordelPlate* Plate, const FVordelShardSet& Set, const FVordelPictureFit& Fit,
                         const FVordelPieceFunction& PieceAt, const FLinearColor& Tint, bool bPremultiplied);

    // Submits one batch on the current layer; a null brush draws with the solid white brush.
    void AddCustomVerts(const FSlateBrush* Brush, std::vector<FSlateVertex> Vertices,
                        std::vector<uint32> Indices, bool bPremultiplied, bool bIgnoreAlpha);
    // The quad of one thick segment, in local pixels.
    void AppendSegment(std::vector<FSlateVertex>& Vertices, std::vector<uint32>& Indices, FVector2D A,
                       FVector2D B, float Thickness, FColor Colour) const;
    FSlateVertex MakeVertex(FVector2D Local, FVector2D UV, FColor Colour) const;
    FVector2D PictureAspect(const FVordelPlate* Plate) const;

    FSlateWindowElementList& ElementList;
    const FGeometry& Geometry;
    int32 LayerId = 0;
    // The geometry's local size.
    FVector2D Size;
    // While set, what is added is drawn at a quarter of the window's width and height and laid over it
    // once (ESlateDrawEffect::Coarse): only for soft, wide layers, whose look a sixteenth of the pixels
    // keeps.
    bool bCoarse = false;
};

namespace VordelPaint
{
// A slow drift, used as an offset in picture units.
FVector2D Sway(float Time);
// Smooth value noise, 0..1, on a unit lattice.
float Noise(float X, float Y);
// (3 - 2x) x^2 of x clamped to 0..1.
float Smooth(float X);
// The 8-bit colour of a linear one, its light added (colour times alpha, alpha 0) when premultiplied.
FColor VertexColour(const FLinearColor& Colour, bool bPremultiplied);
// The crack lines alone, following the moved pieces: once while both sides rest, one per side after.
void DrawPlateCracks(FVordelPainter& Painter, const FVordelShardSet& Set, const FVordelPictureFit& Fit,
                     FVector2D Aspect, const FVordelPieceFunction& PieceAt, const FVordelEdgeFunction& EdgeAt,
                     const FLinearColor& Colour, float Thickness, bool bPremultiplied);
} // namespace VordelPaint
