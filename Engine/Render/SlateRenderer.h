// Draws the widgets' element lists and the HUD canvas over the finished scene, in window pixels.
// Internal to the renderer.
#pragma once

#include "Render/RenderResources.h"
#include "Slate/Slate.h"

#include <vector>

class FSlateRenderer
{
public:
    ~FSlateRenderer();
    bool Initialize();
    // Into the bound framebuffer, which holds sRGB-encoded colour; answers the elements drawn.
    int32 Draw(const FSlateWindowElementList* Elements, const FCanvasDrawList* Canvas, int32 Width,
               int32 Height, FTextureCache& Textures);

    // The whole rows at the window's top and at its bottom that solid, opaque boxes of the list cover
    // from edge to edge (a film's bars): nothing drawn there before the widgets shows.
    struct FCoveredRows
    {
        int32 Top = 0;
        int32 Bottom = 0;
    };
    static FCoveredRows CoveredRows(const FSlateWindowElementList* Elements, int32 Width, int32 Height);

private:
    struct FVertex
    {
        float X, Y, U, V, R, G, B, A;
    };
    enum class ETextureMode : int32
    {
        Colour = 0,
        Coverage = 1,
        Plain = 2,
    };
    struct FBatch
    {
        GLuint Texture = 0;
        ETextureMode Mode = ETextureMode::Plain;
        bool bNearest = false;
        bool bAdditive = false;
        // The colour already carries its alpha: a glow with an alpha of 0 adds light, covering nothing.
        bool bPremultiplied = false;
        bool bIgnoreAlpha = false;
        // The vertices carry their colour sRGB-encoded already, so no pixel pays for the curve.
        bool bEncoded = false;
        // Drawn into the coarse picture (ESlateDrawEffect::Coarse).
        bool bCoarse = false;
        int32 Scissor[4] = {0, 0, 0, 0};
        size_t FirstIndex = 0;
        size_t IndexCount = 0;
    };
    static constexpr int32 CoarseDivisor = 4;

    // bOneColour: every vertex of what follows has the same red, green and blue (alpha may vary).
    void BeginBatch(GLuint Texture, ETextureMode Mode, bool bNearest, ESlateDrawEffect Effects,
                    const FSlateRect& Clip, bool bOneColour);
    void PushVertex(float X, float Y, float U, float V, const FLinearColor& Color);
    void Quad(const FVector2D Corners[4], const FVector2D UVs[4], const FLinearColor& Color);
    void QuadColors(const FVector2D Corners[4], const FVector2D UVs[4], const FLinearColor Colors[4]);
    void Rect(FVector2D Min, FVector2D Max, FVector2D UVMin, FVector2D UVMax, const FLinearColor& Color);
    void Line(const FVector2D& A, const FVector2D& B, float Thickness, bool bAntialias,
              const FLinearColor& Color);
    void AddBox(const FSlateDrawElement& Element, FTextureCache& Textures);
    void AddText(const std::string& Text, const FSlateFontInfo& Font, float Scale, FVector2D Position,
                 const FLinearColor& Color, ESlateDrawEffect Effects, const FSlateRect& Clip);
    void AddElement(const FSlateDrawElement& Element, FTextureCache& Textures);
    GLuint FontTexture();
    // Appends the quad that lays the coarse picture over the window, when a batch is coarse; every run
    // of coarse batches is laid over with it.
    void AddCoarseOverlay();
    // The coarse picture's target for a window of Width x Height, cleared to nothing.
    void BeginCoarse(int32 Width, int32 Height);

    static constexpr int32 ModeCount = 3;
    // [0] encodes each pixel's colour, [1] takes colours encoded at the vertices; then by ETextureMode.
    GLuint Programs[2][ModeCount] = {};
    GLuint VertexArray = 0;
    GLuint Buffers[2] = {0, 0};
    GLuint FontName = 0;
    GLuint CoarseFramebuffer = 0;
    GLuint CoarseColor = 0;
    int32 CoarseWidth = 0;
    int32 CoarseHeight = 0;
    GLuint Samplers[2] = {0, 0}; // linear, nearest
    uint32 FontSerial = ~0u;
    int32 ViewWidth = 0;
    int32 ViewHeight = 0;
    std::vector<FVertex> Vertices;
    std::vector<uint32> Indices;
    std::vector<FBatch> Batches;
    // Where AddCoarseOverlay's quad starts in the indices.
    size_t CoarseOverlayFirstIndex = 0;
    // The rows left open by the solid bars drawn after what is being added: what those bars paint over
    // is never seen, so every batch's scissor keeps to this band.
    FSlateRect OpenRows;
};
