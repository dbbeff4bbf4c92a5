// Overlay painting: the paint context the full-screen overlays draw with, and the pixel plates they
// draw.
#pragma once

#include "Core/Math.h"
#include "Object/Object.h"
#include "Slate/Slate.h"

#include <string>
#include <vector>

class UTexture;
class UTexture2D;

// One paint call of an overlay: where it draws, on which layer, and how opaque.
struct FVordelPainter
{
    FSlateWindowElementList* DrawList = nullptr;
    FGeometry Geometry;
    int32 Layer = 0;
    float Opacity = 1.f;
    // The geometry's size in window pixels.
    FVector2D Size;
};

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
    // Loads "Content/UI/<Name>.jpg", else ".png"; Name may hold sub-folders.
    bool LoadImageFile(const std::string& Name);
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
    // The texture is the one SetPixels made last, so a repeat of its size may write into it.
    bool bTextureFromPixels = false;
};
