/*
 * Turns UTF-8 text into placed glyph quads and a box size, rasterizing glyphs with stb_truetype
 * into one shared atlas. Measure and Layout both run WalkText, which finds the face, decodes code
 * points, bakes each glyph on first use and moves a pen along. Faces, glyphs and atlas share one
 * cache without locking, so calls must not overlap between threads.
 */
#include "Slate/Fonts.h"

#include "Core/Algo.h"
#include "Core/Paths.h"
#include "Core/Str.h"

#include <cmath>
#include <map>
#include <memory>
#include <stb/stb_truetype.h>

namespace
{
std::string FontFolder = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";

struct FFace
{
    // Info keeps a pointer into these bytes, so they must stay unchanged for as long as the face
    // is used.
    std::vector<uint8> Data;
    stbtt_fontinfo Info{};
    bool bLoaded = false;
};

struct FBakedGlyph
{
    // Y grows downwards, so what stands above the baseline has a negative Y.
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0; // quad from the pen on the baseline
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
    float Advance = 0;
};

struct FFontCache
{
    // By family and face name indices, so a look-up formats no text.
    std::map<std::pair<uint32, uint32>, std::unique_ptr<FFace>> Faces;
    std::map<uint64, FBakedGlyph> Glyphs;
    FFontAtlas Atlas;
    // The next free spot: glyphs fill a row from left to right, and ShelfHeight is the tallest in
    // that row so far.
    int32 ShelfX = 1, ShelfY = 1, ShelfHeight = 0;

    FFontCache() { Atlas.Pixels.assign(FFontAtlas::Size * FFontAtlas::Size, 0); }
};

FFontCache& Cache()
{
    static FFontCache Instance;
    return Instance;
}

// A face the family does not have falls back to Regular, logged once per face.
FFace* FindFace(const FSlateFontInfo& Font)
{
    const std::pair<uint32, uint32> Key(Font.FamilyName.GetIndex(), Font.TypefaceFontName.GetIndex());
    auto& Faces = Cache().Faces;
    auto It = Faces.find(Key);
    if (It == Faces.end())
    {
        auto Face = std::make_unique<FFace>();
        const std::string File =
            FPaths::Combine(FontFolder, Str::Printf("%s-%s.ttf", *Font.FamilyName, *Font.TypefaceFontName));
        if (FFileHelper::LoadFileToArray(Face->Data, File) &&
            stbtt_InitFont(&Face->Info, Face->Data.data(), stbtt_GetFontOffsetForIndex(Face->Data.data(), 0)))
        {
            Face->bLoaded = true;
        }
        else
        {
            UE_LOG(LogSlate, Warning, "Font %s could not be read; drawing with Roboto Regular", File.c_str());
        }
        // A face that failed is stored too, so its file is not tried again at each look-up.
        It = Faces.emplace(Key, std::move(Face)).first;
    }
    if (It->second->bLoaded)
    {
        return It->second.get();
    }
    const bool bIsDefault = Font.FamilyName == FSlateFontInfo::DefaultFamily() &&
                            Font.TypefaceFontName == FSlateFontInfo::DefaultTypeface();
    // Null for the default face ends the recursion when even that one cannot be loaded.
    return bIsDefault ? nullptr : FindFace(FSlateFontInfo());
}

// Decodes one UTF-8 code point at I and moves I past it; broken bytes read as '?'.
uint32 NextCodePoint(const std::string& Text, size_t& I)
{
    const uint8 C = static_cast<uint8>(Text[I++]);
    // The lead byte's high bits tell how many bytes follow: 0xE2 shifted right by 4 is 14, so two.
    // A stray continuation byte gives -1.
    int32 Extra = C < 0x80 ? 0 : (C >> 5) == 6 ? 1 : (C >> 4) == 14 ? 2 : (C >> 3) == 30 ? 3 : -1;
    if (Extra < 0)
    {
        return '?';
    }
    // The mask strips the length bits. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives
    // 0xE9.
    uint32 Code = Extra == 0 ? C : C & (0x3F >> Extra);
    for (; Extra > 0; --Extra)
    {
        if (I >= Text.size() || (static_cast<uint8>(Text[I]) & 0xC0) != 0x80)
        {
            return '?';
        }
        Code = (Code << 6) | (static_cast<uint8>(Text[I++]) & 0x3F);
    }
    return Code;
}

// Rasterizes the glyph into the atlas on its first use. A full atlas starts over, which costs one
// frame of re-baking rather than missing letters.
const FBakedGlyph& BakeGlyph(FFace& Face, const std::string& FaceKey, int32 PixelHeight, uint32 Code)
{
    FFontCache& C = Cache();
    // The face's hash takes the top 16 bits, the pixel height starts at bit 32, and the code point
    // fills the low 32.
    const uint64 Key = (static_cast<uint64>(std::hash<std::string>()(FaceKey) & 0xFFFF) << 48) |
                       (static_cast<uint64>(PixelHeight) << 32) | Code;
    if (auto It = C.Glyphs.find(Key); It != C.Glyphs.end())
    {
        return It->second;
    }
    const float FontScale = stbtt_ScaleForMappingEmToPixels(&Face.Info, static_cast<float>(PixelHeight));
    const int32 GlyphIndex = stbtt_FindGlyphIndex(&Face.Info, static_cast<int32>(Code));
    int32 Advance = 0, Bearing = 0;
    stbtt_GetGlyphHMetrics(&Face.Info, GlyphIndex, &Advance, &Bearing);
    int32 X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    stbtt_GetGlyphBitmapBox(&Face.Info, GlyphIndex, FontScale, FontScale, &X0, &Y0, &X1, &Y1);
    const int32 W = X1 - X0, H = Y1 - Y0;
    FBakedGlyph Glyph;
    Glyph.Advance = Advance * FontScale;
    // A glyph without pixels, such as a space, or one too large for the atlas takes no room. It is
    // still cached with its advance and an empty quad, which WalkText skips.
    if (W > 0 && H > 0 && W < FFontAtlas::Size / 2 && H < FFontAtlas::Size / 2)
    {
        if (C.ShelfX + W + 1 >= FFontAtlas::Size)
        {
            C.ShelfX = 1;
            C.ShelfY += C.ShelfHeight + 1;
            C.ShelfHeight = 0;
        }
        // Clearing the glyphs ends every reference returned before, so a caller must finish with
        // one glyph before baking the next.
        if (C.ShelfY + H + 1 >= FFontAtlas::Size)
        {
            std::fill(C.Atlas.Pixels.begin(), C.Atlas.Pixels.end(), 0);
            C.Glyphs.clear();
            C.ShelfX = C.ShelfY = 1;
            C.ShelfHeight = 0;
        }
        stbtt_MakeGlyphBitmap(&Face.Info, &C.Atlas.Pixels[C.ShelfY * FFontAtlas::Size + C.ShelfX], W, H,
                              FFontAtlas::Size, FontScale, FontScale, GlyphIndex);
        const float Inv = 1.f / FFontAtlas::Size;
        Glyph.X0 = static_cast<float>(X0);
        Glyph.Y0 = static_cast<float>(Y0);
        Glyph.X1 = static_cast<float>(X1);
        Glyph.Y1 = static_cast<float>(Y1);
        Glyph.U0 = C.ShelfX * Inv;
        Glyph.V0 = C.ShelfY * Inv;
        Glyph.U1 = (C.ShelfX + W) * Inv;
        Glyph.V1 = (C.ShelfY + H) * Inv;
        // The extra pixel keeps a gap between neighbours, so filtering does not pick up the next
        // glyph's edge.
        C.ShelfX += W + 1;
        C.ShelfHeight = std::max(C.ShelfHeight, H);
        // Tells holders of a copy of the atlas that its pixels have changed.
        ++C.Atlas.Serial;
    }
    return C.Glyphs.emplace(Key, Glyph).first->second;
}

// Walks the text line by line, calling Emit for every drawn glyph; answers the box's size.
template <class F>
FVector2D WalkText(const std::string& Text, const FSlateFontInfo& Font, float Scale, F&& Emit)
{
    FFace* Face = FindFace(Font);
    const float Pixels = FSlateFontMeasure::PixelSize(Font, Scale);
    if (!Face || Pixels <= 0.f)
    {
        return FVector2D(0, 0);
    }
    // Glyphs are baked at whole pixel heights and placed on whole pixels, so text stays crisp.
    const int32 Height = std::max(1, static_cast<int32>(std::lround(Pixels)));
    const std::string FaceKey = Str::Printf("%s-%s", *Font.FamilyName, *Font.TypefaceFontName);
    const float FontScale = stbtt_ScaleForMappingEmToPixels(&Face->Info, static_cast<float>(Height));
    int32 Ascent = 0, Descent = 0, Gap = 0;
    stbtt_GetFontVMetrics(&Face->Info, &Ascent, &Descent, &Gap);
    // Descent is negative below the baseline, so subtracting it adds to the height.
    const float LineHeight = std::ceil((Ascent - Descent + Gap) * FontScale);
    const float Baseline = std::round(Ascent * FontScale);
    // Letter spacing is in thousandths of the pixel height: 50 at height 20 adds 1 pixel after
    // each glyph.
    const float Spacing = Font.LetterSpacing / 1000.f * Height;
    float PenX = 0, Widest = 0;
    int32 Lines = 1;
    for (size_t I = 0; I < Text.size();)
    {
        const uint32 Code = NextCodePoint(Text, I);
        if (Code == '\n')
        {
            Widest = std::max(Widest, PenX);
            PenX = 0;
            ++Lines;
            continue;
        }
        const FBakedGlyph& Glyph = BakeGlyph(*Face, FaceKey, Height, Code);
        if (Glyph.X1 > Glyph.X0)
        {
            // Only the drawn position is rounded and the pen keeps its fraction, so errors do not
            // add up: advances of 7.4 put glyphs at 0, 7 and 15.
            const FVector2D Origin(std::round(PenX), (Lines - 1) * LineHeight + Baseline);
            FShapedGlyph Shaped;
            Shaped.Min = Origin + FVector2D(Glyph.X0, Glyph.Y0);
            Shaped.Max = Origin + FVector2D(Glyph.X1, Glyph.Y1);
            Shaped.UVMin = FVector2D(Glyph.U0, Glyph.V0);
            Shaped.UVMax = FVector2D(Glyph.U1, Glyph.V1);
            Emit(Shaped);
        }
        PenX += Glyph.Advance + Spacing;
    }
    // The last line has no newline to record its width. Empty text still answers one line's
    // height, and a trailing newline adds another line.
    Widest = std::max(Widest, PenX);
    return FVector2D(std::ceil(Widest), Lines * LineHeight);
}
} // namespace

float FSlateFontMeasure::PixelSize(const FSlateFontInfo& Font, float Scale)
{
    // Points to pixels at 96 per inch: size 12 at scale 1 gives 16.
    return Font.Size * Scale * 96.f / 72.f;
}

FVector2D FSlateFontMeasure::Measure(const std::string& Text, const FSlateFontInfo& Font, float Scale)
{
    // Measuring bakes glyphs as well, so it can change the atlas.
    return WalkText(Text, Font, Scale, [](const FShapedGlyph&) {});
}

std::vector<FShapedGlyph> FSlateFontMeasure::Layout(const std::string& Text, const FSlateFontInfo& Font,
                                                    float Scale)
{
    std::vector<FShapedGlyph> Out;
    WalkText(Text, Font, Scale, [&Out](const FShapedGlyph& G) { Out.push_back(G); });
    return Out;
}

const FFontAtlas& GetFontAtlas()
{
    return Cache().Atlas;
}

void SetFontFolder(const std::string& Folder)
{
    FontFolder = Folder;
    Cache().Faces.clear();
}
