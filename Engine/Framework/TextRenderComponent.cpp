/*
 * Draws text as a picture of its letters on one quad. Setters that change the picture or its
 * placement mark the component dirty, and GetDrawnStaticMesh rebuilds on the next draw: it
 * measures the text, copies letter coverage from the font atlas into a texture of its own and
 * sizes the quad around it. Colour is a material parameter and needs no rebuild. Bounds are
 * computed from the text without the picture, through the same BoxCorner as the quad, so the two
 * agree.
 */
#include "Framework/TextRenderComponent.h"

#include "Core/Log.h"
#include "Framework/Assets.h"
#include "Object/ClassRegistration.h"
#include "Slate/Fonts.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UTextRenderComponent)

namespace
{
// The letters are painted at this size and scaled to WorldSize: a line about 60 pixels high stays
// crisp on a sign seen across a room.
constexpr float BakePoints = 40.f;
// Clear pixels around the letters, so filtering at the quad's edge finds nothing but clear.
constexpr int32 Pad = 2;
// The limit in pixels with the padding on both sides included.
constexpr int32 MaxPictureWidth = 4096;

FSlateFontInfo BakeFont(FName Typeface)
{
    return FSlateFontInfo(FSlateFontInfo::DefaultFamily(), BakePoints, Typeface);
}

int32 CountLines(const std::string& Text)
{
    // Empty text counts as one line and a trailing newline adds one, so the result is never 0 and
    // can be divided by.
    return 1 + static_cast<int32>(std::count(Text.begin(), Text.end(), '\n'));
}

// The scale the picture is painted at: 1, less for text too wide for one picture.
float PaintScale(const std::string& Text, const FSlateFontInfo& Font)
{
    const double Width = FSlateFontMeasure::Measure(Text, Font).X;
    // Text 8184 pixels wide gets (4096 - 4) / 8184 = 0.5, which leaves room for the padding.
    return Width + 2 * Pad > MaxPictureWidth ? static_cast<float>((MaxPictureWidth - 2 * Pad) / Width) : 1.f;
}
} // namespace

UTextRenderComponent::UTextRenderComponent()
{
    // Words are seen, never walked into.
    SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetCollisionProfileName("NoCollision");
    SetCastShadow(false);
}

void UTextRenderComponent::MarkTextDirty()
{
    // The flag makes the next GetDrawnStaticMesh rebuild, so several setters in a row cost one
    // rebuild.
    bDirty = true;
    MarkRenderStateDirty();
}

void UTextRenderComponent::SetText(const std::string& Value)
{
    if (Value != Text)
    {
        Text = Value;
        MarkTextDirty();
    }
}

void UTextRenderComponent::SetWorldSize(float Value)
{
    if (Value != WorldSize)
    {
        WorldSize = Value;
        MarkTextDirty();
    }
}

void UTextRenderComponent::SetTextRenderColor(FColor Value)
{
    // The picture is white with coverage in alpha, so a new tint is enough. Before the first build
    // there is no material yet; Rebuild then applies the stored colour.
    TextRenderColor = Value;
    if (TextMaterial)
    {
        TextMaterial->SetVectorParameterValue("Color", FLinearColor::FromSRGBColor(Value));
    }
}

void UTextRenderComponent::SetHorizontalAlignment(EHorizTextAlignment Value)
{
    if (Value != HorizontalAlignment)
    {
        HorizontalAlignment = Value;
        MarkTextDirty();
    }
}

void UTextRenderComponent::SetVerticalAlignment(EVerticalTextAlignment Value)
{
    if (Value != VerticalAlignment)
    {
        VerticalAlignment = Value;
        MarkTextDirty();
    }
}

void UTextRenderComponent::SetTypeface(FName Value)
{
    if (Value != Typeface)
    {
        Typeface = Value;
        MarkTextDirty();
    }
}

FVector UTextRenderComponent::GetTextLocalSize() const
{
    if (Text.empty() || WorldSize <= 0.f)
    {
        return FVector::ZeroVector;
    }
    const FVector2D Pixels = FSlateFontMeasure::Measure(Text, BakeFont(Typeface));
    if (Pixels.Y <= 0)
    {
        return FVector::ZeroVector;
    }
    // Centimetres per pixel, from the height of one line. Two lines measuring 120 pixels at
    // WorldSize 24 give 24 / 60 = 0.4, so the box is 48 high.
    const double PerPixel = WorldSize / (Pixels.Y / CountLines(Text));
    return FVector(0, Pixels.X * PerPixel, Pixels.Y * PerPixel);
}

FVector UTextRenderComponent::GetTextWorldSize() const
{
    const FVector Size = GetTextLocalSize();
    const FVector Scale = GetComponentScale();
    // A mirrored component has a negative scale, but a size must stay positive.
    return FVector(0, Size.Y * std::abs(Scale.Y), Size.Z * std::abs(Scale.Z));
}

FVector2D UTextRenderComponent::BoxCorner(const FVector& Size) const
{
    // The letters run toward -Y, so the box's left edge is its highest Y.
    const double Left = HorizontalAlignment == EHTA_Left     ? 0.0
                        : HorizontalAlignment == EHTA_Center ? Size.Y / 2
                                                             : Size.Y;
    // Z = 0 is the anchor: bottom alignment puts the top edge at the full height, so the text
    // stands on it.
    const double Top = VerticalAlignment == EVRTA_TextTop      ? 0.0
                       : VerticalAlignment == EVRTA_TextCenter ? Size.Z / 2
                                                               : Size.Z;
    return FVector2D(Left, Top);
}

FBox UTextRenderComponent::GetLocalBounds() const
{
    const FVector Size = GetTextLocalSize();
    const FVector2D Corner = BoxCorner(Size);
    // Y runs down from the left edge and Z down from the top, so the minimum is the corner less
    // the size. Half a centimetre either way keeps the flat text from having a box without
    // thickness.
    return FBox(FVector(-0.5, Corner.X - Size.Y, Corner.Y - Size.Z), FVector(0.5, Corner.X, Corner.Y));
}

UStaticMesh* UTextRenderComponent::GetDrawnStaticMesh() const
{
    if (bDirty)
    {
        Rebuild();
    }
    // A build that ended early leaves the quad without triangles, which reads as nothing to draw.
    return Quad && Quad->GetNumTriangles() > 0 ? Quad.Get() : nullptr;
}

UMaterialInterface* UTextRenderComponent::GetMaterial(int32 Index) const
{
    if (Index != 0)
    {
        return nullptr;
    }
    // The text material is null until the first successful build makes it.
    return CustomMaterial ? CustomMaterial.Get() : static_cast<UMaterialInterface*>(TextMaterial.Get());
}

void UTextRenderComponent::SetMaterial(int32 Index, UMaterialInterface* Material)
{
    if (Index == 0)
    {
        CustomMaterial = Material;
        MarkRenderStateDirty();
    }
}

void UTextRenderComponent::Rebuild() const
{
    // Cleared before the early returns, so a build that fails is not tried again on each draw but
    // waits for the next change.
    bDirty = false;
    if (!Quad)
    {
        Quad = NewObject<UStaticMesh>(const_cast<UTextRenderComponent*>(this));
    }
    // Emptied first, so an early return below cannot leave the previous text standing.
    Quad->SetGeometry({}, {}, {}, {});
    const FSlateFontInfo Font = BakeFont(Typeface);
    const float Scale = Text.empty() ? 1.f : PaintScale(Text, Font);
    const FVector2D Pixels = FSlateFontMeasure::Measure(Text, Font, Scale);
    if (Text.empty() || WorldSize <= 0.f || Pixels.X <= 0 || Pixels.Y <= 0)
    {
        return;
    }
    if (!TextMaterial)
    {
        UMaterialInterface* Base =
            LoadObject<UMaterialInterface>(nullptr, "/Engine/EngineMaterials/TextRenderMaterial");
        if (!Base)
        {
            static bool bWarned = false;
            if (!bWarned)
            {
                bWarned = true;
                UE_LOG(LogEngine, Warning,
                       "Text render: the engine's text material is missing; text is not drawn");
            }
            return;
        }
        TextMaterial = UMaterialInstanceDynamic::Create(Base, const_cast<UTextRenderComponent*>(this));
        // SetTextRenderColor skips a missing material, so a colour chosen earlier is applied here.
        TextMaterial->SetVectorParameterValue("Color", FLinearColor::FromSRGBColor(TextRenderColor));
    }

    // The letters' coverage, copied out of the font atlas texel for texel.
    const int32 Width = static_cast<int32>(std::ceil(Pixels.X)) + 2 * Pad;
    const int32 Height = static_cast<int32>(std::ceil(Pixels.Y)) + 2 * Pad;
    // The texture is kept while the size stays the same and only its pixels are rewritten.
    if (!Glyphs || Glyphs->GetSizeX() != Width || Glyphs->GetSizeY() != Height)
    {
        Glyphs = UTexture2D::CreateTransient(Width, Height);
        if (!Glyphs)
        {
            return;
        }
        Glyphs->SRGB = false;
        Glyphs->Filter = TF_Trilinear;
        // Clamping keeps filtering at one edge from picking up texels of the opposite edge.
        Glyphs->AddressX = TA_Clamp;
        Glyphs->AddressY = TA_Clamp;
    }
    // Clear pixels are white, not black, so blending them with letter edges does not darken the
    // edges.
    std::fill(Glyphs->Pixels.begin(), Glyphs->Pixels.end(), FColor(255, 255, 255, 0));
    const std::vector<FShapedGlyph> Placed = FSlateFontMeasure::Layout(Text, Font, Scale);
    const FFontAtlas& Atlas = GetFontAtlas();
    for (const FShapedGlyph& Glyph : Placed)
    {
        const int32 X0 = static_cast<int32>(std::lround(Glyph.Min.X)) + Pad;
        const int32 Y0 = static_cast<int32>(std::lround(Glyph.Min.Y)) + Pad;
        const int32 W = static_cast<int32>(std::lround(Glyph.Max.X - Glyph.Min.X));
        const int32 H = static_cast<int32>(std::lround(Glyph.Max.Y - Glyph.Min.Y));
        // Turns the atlas UV back into a whole texel index, so coverage is copied without
        // resampling.
        const int32 U = static_cast<int32>(std::lround(Glyph.UVMin.X * FFontAtlas::Size));
        const int32 V = static_cast<int32>(std::lround(Glyph.UVMin.Y * FFontAtlas::Size));
        for (int32 Y = 0; Y < H; ++Y)
        {
            for (int32 X = 0; X < W; ++X)
            {
                const int32 DX = X0 + X, DY = Y0 + Y, SX = U + X, SY = V + Y;
                // Rounding can push a glyph past the picture or the atlas; such texels are skipped
                // so that neither array is overrun.
                if (DX < 0 || DY < 0 || DX >= Width || DY >= Height || SX >= FFontAtlas::Size ||
                    SY >= FFontAtlas::Size)
                {
                    continue;
                }
                uint8& Alpha = Glyphs->Pixels[static_cast<size_t>(DY) * Width + DX].A;
                // Boxes of neighbouring glyphs may overlap. Taking the maximum keeps the clear
                // part of a later glyph from erasing the one before it.
                Alpha = std::max(Alpha, Atlas.Pixels[static_cast<size_t>(SY) * FFontAtlas::Size + SX]);
            }
        }
    }
    // Comes after the pixel loop, so the update covers the finished letters.
    Glyphs->UpdateResource();
    TextMaterial->SetTextureParameterValue("Glyphs", Glyphs.Get());

    // One quad over the whole picture, its clear border included, facing +X.
    const double PerPixel = WorldSize / (Pixels.Y / CountLines(Text));
    const FVector Size(0, Pixels.X * PerPixel, Pixels.Y * PerPixel);
    const FVector2D Corner = BoxCorner(Size);
    // The quad reaches past the text box by the padding. Left-aligned text 100 pixels wide at 0.4
    // has Width 104: Left is 0.8 and Right is 0.8 - 41.6 = -40.8, which is 0.8 beyond the text's
    // edge at -40.
    const double Left = Corner.X + Pad * PerPixel, Right = Left - Width * PerPixel;
    const double Top = Corner.Y + Pad * PerPixel, Bottom = Top - Height * PerPixel;
    std::vector<FVector> Positions = {FVector(0, Left, Top), FVector(0, Right, Top), FVector(0, Left, Bottom),
                                      FVector(0, Right, Bottom)};
    std::vector<FVector> Normals(4, FVector(1, 0, 0));
    std::vector<FVector2D> UVs = {FVector2D(0, 0), FVector2D(1, 0), FVector2D(0, 1), FVector2D(1, 1)};
    // Corners run top left, top right, bottom left, bottom right. Both triangles share the edge
    // 1-2 and wind the same way, so they face the same side.
    Quad->SetGeometry(std::move(Positions), std::move(Normals), std::move(UVs), {0, 1, 2, 1, 3, 2});
}
