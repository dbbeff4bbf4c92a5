/*
 * Turns a window's widget elements and the HUD canvas under them into one list of triangles and
 * draws it with OpenGL in as few state changes as paint order allows. Draw sorts the elements by
 * layer; the Add methods open a batch with BeginBatch and append vertices and indices to it, and
 * once all are gathered the arrays are uploaded together and the batches replayed in order.
 * Full-width opaque bars narrow the scissor of whatever is painted before them, through OpenRows.
 * Runs of coarse batches are drawn into a smaller picture, which is then laid over the target.
 * Initialize has to succeed before Draw is called.
 */
#include "Render/SlateRenderer.h"

#include "Slate/Fonts.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace
{
// Positions are window pixels with y growing downward, which the last line turns into GL's clip
// space: in a 1920 by 1080 view (0, 0) becomes (-1, 1) and (1920, 1080) becomes (1, -1).
const char* const UIVertex = R"(#version 330 core
layout(location = 0) in vec2 InPos;
layout(location = 1) in vec2 InUV;
layout(location = 2) in vec4 InColor;
uniform vec2 ViewSize;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = InUV;
    vColor = InColor;
    gl_Position = vec4(InPos.x / ViewSize.x * 2.0 - 1.0, 1.0 - InPos.y / ViewSize.y * 2.0, 0.0, 1.0);
}
)";

// Colours arrive linear and leave sRGB-encoded, blended in that space as widgets expect. A draw whose
// colour is one over all its vertices comes encoded already and takes the program built with
// ENCODED 1. The texture's use is built in as MODE too: the software rasteriser runs both sides of a
// branch, so only a program of its own spares each pixel the curve, and a plain colour the two
// filtered texture reads it never uses.
const char* const UIFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D Tex;
uniform int IgnoreAlpha;
out vec4 OutColor;
vec3 ToSRGB(vec3 C)
{
    C = clamp(C, 0.0, 1.0);
    // The curve's power is left out where no channel needs it: the software rasteriser computes a
    // whole group of pixels at once and skips it only when all of them are dark, as the held scenes'
    // shades over the whole screen are.
    if (all(lessThan(C, vec3(0.0031308))))
    {
        return C * 12.92;
    }
    return mix(C * 12.92, 1.055 * pow(C, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, C));
}
void main()
{
    vec4 T = vec4(1.0);
#if MODE == 0
    // Black over a picture whose alpha is ignored (the shadow a lifted piece of it casts) is black
    // whatever the texel, so a group of pixels all in such a shade skips the read. The samplers have
    // no mips and one filter both ways, so the read needs no slope of vUV.
    if (IgnoreAlpha == 0 || any(notEqual(vColor.rgb, vec3(0.0))))
    {
        T = textureLod(Tex, vUV, 0.0);
    }
#elif MODE == 1
    T = vec4(1.0, 1.0, 1.0, texture(Tex, vUV).r);
#endif
    if (IgnoreAlpha != 0)
    {
        T.a = 1.0;
    }
    vec4 C = T * vColor;
#if ENCODED == 0
    C.rgb = ToSRGB(C.rgb);
#endif
    OutColor = C;
}
)";

// Back to linear, since PushVertex and the fragment program both start from linear colours and
// apply the curve themselves.
FLinearColor FromFColor(const FColor& C)
{
    return FLinearColor::FromSRGBColor(C);
}

// Linear colours or 8-bit ones alike.
template <typename FAnyColor> bool SameRGB(const FAnyColor& A, const FAnyColor& B)
{
    // Alpha is left out on purpose: the sRGB curve touches red, green and blue alone, so a draw
    // that fades only in alpha still counts as one colour. The comparison is exact, as a near
    // match would still need the curve at each pixel.
    return A.R == B.R && A.G == B.G && A.B == B.B;
}

// Every triangle's three corners share one colour, so every pixel of it has that colour to the bit and
// the sRGB curve can be taken once a vertex: the story overlays' shards give each piece's rim, band and
// glow a colour of its own, and each such draw covers much of the screen.
bool IsFlatPerTriangle(const std::vector<FSlateVertex>& Verts, const std::vector<uint32>& Indices)
{
    // A list that is not whole triangles is not judged; its draw takes the curve per pixel, which
    // is right for any colours.
    if (Indices.size() % 3 != 0)
    {
        return false;
    }
    for (size_t I = 0; I < Indices.size(); I += 3)
    {
        // Checked before Verts is read with these indices; one out of range sends the whole draw
        // to the per-pixel curve.
        if (Indices[I] >= Verts.size() || Indices[I + 1] >= Verts.size() || Indices[I + 2] >= Verts.size())
        {
            return false;
        }
        const FColor& A = Verts[Indices[I]].Color;
        // Comparing two corners with the first is enough, as equality carries over to the pair not
        // compared.
        if (!SameRGB(A, Verts[Indices[I + 1]].Color) || !SameRGB(A, Verts[Indices[I + 2]].Color))
        {
            return false;
        }
    }
    // An empty list ends here too and counts as flat, which is harmless as it draws nothing.
    return true;
}
// The rows a box paints over entirely when it is a solid, opaque box spanning the window's width: a pixel
// whose row lies wholly inside the box has its centre inside it too, whatever the rasteriser's rule at
// the edges. First equals End for any other element.
std::pair<int32, int32> CoveringRun(const FSlateDrawElement& Element, int32 Width, int32 Height)
{
    // A rotated box with no angle counts too, as AddBox draws it by the same path as a plain box.
    const bool bStraight = Element.Type == ESlateDrawElementType::Box ||
                           (Element.Type == ESlateDrawElementType::RotatedBox && Element.Angle == 0.f);
    const FSlateBrush& Brush = Element.Brush;
    // Whatever lies beneath must not show through: a texture may have clear texels, a tint below
    // full alpha blends, and an additive draw adds to what is there instead of replacing it.
    if (!bStraight || Brush.DrawAs == ESlateBrushDrawType::NoDrawType || Brush.ResourceObject ||
        Element.Tint.A < 1.f || EnumHasAnyFlags(Element.DrawEffects, ESlateDrawEffect::Additive))
    {
        return {0, 0};
    }
    const FSlateRect Box(Element.Position, Element.Position + Element.Size);
    // What the element's own clip cuts away is not painted, so only the clipped part can cover a
    // row.
    const FSlateRect C = Box.IntersectionWith(Element.ClipRect);
    if (C.Left > 0.0 || C.Right < Width)
    {
        return {0, 0};
    }
    // Both ends round inward, so a row painted in part is not counted: a box from 10.2 to 100.6
    // gives the rows 11 up to but not including 100. The clamps keep the run inside the window.
    const int32 First = static_cast<int32>(std::ceil(std::max(C.Top, 0.0)));
    const int32 End = static_cast<int32>(std::floor(std::min(C.Bottom, static_cast<double>(Height))));
    // A box too thin to hold a whole row would end before it starts: 10.2 to 10.9 gives 11 and 10,
    // which is raised to the empty run 11 to 11.
    return {First, std::max(First, End)};
}

// The band at the top and the one at the bottom that runs of rows cover: from each edge inward, a run
// that starts within the band so far extends it.
FSlateRenderer::FCoveredRows JoinRuns(std::vector<std::pair<int32, int32>> Runs, int32 Height)
{
    FSlateRenderer::FCoveredRows Covered;
    // Sorted by first row, one pass is enough: once a run starts below the band, no later run can
    // reach it either. With runs 0-100, 90-140 and 980-1080 the top band grows to 100, then 140,
    // and the third is left out.
    std::sort(Runs.begin(), Runs.end());
    for (const auto& [First, End] : Runs)
    {
        if (First <= Covered.Top)
        {
            Covered.Top = std::max(Covered.Top, End);
        }
    }
    // The same from below, now by last row, highest first. In a window 1080 rows high the run
    // 980-1080 moves Open up to 980, the run 90-140 ends short of that, and the bottom band comes
    // to 100 rows.
    std::sort(Runs.begin(), Runs.end(), [](const auto& A, const auto& B) { return A.second > B.second; });
    int32 Open = Height;
    for (const auto& [First, End] : Runs)
    {
        // Overlapping runs are fine: the minimum keeps a short run inside the band from pulling
        // its edge back down.
        if (End >= Open)
        {
            Open = std::min(Open, First);
        }
    }
    Covered.Bottom = Height - Open;
    return Covered;
}
} // namespace

// Deletes GL objects, so the context they were made in must still be current.
FSlateRenderer::~FSlateRenderer()
{
    // The first program Initialize builds: without it nothing else of that method was made. If a
    // later step failed, the names still zero are skipped by GL's delete calls.
    if (Programs[0][0])
    {
        for (const auto& Row : Programs)
        {
            for (GLuint Program : Row)
            {
                glDeleteProgram(Program);
            }
        }
        glDeleteBuffers(2, Buffers);
        glDeleteVertexArrays(1, &VertexArray);
        glDeleteSamplers(2, Samplers);
    }
    // Made on first use by FontTexture and not by Initialize, so it is tested by itself; the
    // coarse picture below likewise.
    if (FontName)
    {
        glDeleteTextures(1, &FontName);
    }
    if (CoarseFramebuffer)
    {
        glDeleteFramebuffers(1, &CoarseFramebuffer);
        glDeleteTextures(1, &CoarseColor);
    }
}

// Builds a program for each pairing of colour encoding and texture use, then the vertex layout and
// the two samplers. On a false return the buffers and samplers have not been made, so nothing may
// be drawn.
bool FSlateRenderer::Initialize()
{
    static const char* const ModeNames[ModeCount] = {"texture", "coverage", "plain"};
    for (int32 Encoded = 0; Encoded < 2; ++Encoded)
    {
        // The number compiled in as MODE is also the column Draw picks by casting a batch's
        // ETextureMode, so the enum, these names and the shader's MODE tests must keep the same
        // order.
        for (int32 Mode = 0; Mode < ModeCount; ++Mode)
        {
            // UIFragment carries no version line of its own, because GLSL wants it ahead of the
            // defines that are put in front here.
            const std::string Fragment = std::string("#version 330 core\n#define ENCODED ") +
                                         (Encoded ? "1" : "0") + "\n#define MODE " + std::to_string(Mode) +
                                         UIFragment;
            const std::string Name = std::string(Encoded ? "Slate (encoded colour, " : "Slate (") +
                                     ModeNames[Mode] + ")";
            Programs[Encoded][Mode] = RenderGL::CompileProgram(Name.c_str(), UIVertex, Fragment.c_str());
            if (!Programs[Encoded][Mode])
            {
                return false;
            }
        }
    }
    glGenVertexArrays(1, &VertexArray);
    // The attribute layout and the index buffer binding are recorded in the bound vertex array, so
    // it has to be bound before them.
    glBindVertexArray(VertexArray);
    glGenBuffers(2, Buffers);
    glBindBuffer(GL_ARRAY_BUFFER, Buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffers[1]);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // A vertex is eight floats: position at byte 0, UV at 8 and colour at 16. These offsets and
    // the shader's locations must change together with FVertex.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(FVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FVertex), reinterpret_cast<const void*>(8));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FVertex), reinterpret_cast<const void*>(16));
    glBindVertexArray(0);
    glGenSamplers(2, Samplers);
    for (int32 I = 0; I < 2; ++I)
    {
        // Sampler 0 is linear and sampler 1 nearest; Draw picks by that index. Neither filter uses
        // mips, so textures without any can be read through them.
        const GLint Filter = I == 0 ? GL_LINEAR : GL_NEAREST;
        glSamplerParameteri(Samplers[I], GL_TEXTURE_MIN_FILTER, Filter);
        glSamplerParameteri(Samplers[I], GL_TEXTURE_MAG_FILTER, Filter);
        glSamplerParameteri(Samplers[I], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(Samplers[I], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

// Returns the glyph atlas as a one-channel texture, made on the first call and filled again
// whenever the atlas's serial differs from the one last uploaded. It changes the texture binding,
// which Draw sets anew for each batch it draws.
GLuint FSlateRenderer::FontTexture()
{
    const FFontAtlas& Atlas = GetFontAtlas();
    if (!FontName)
    {
        glGenTextures(1, &FontName);
        glBindTexture(GL_TEXTURE_2D, FontName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (FontSerial != Atlas.Serial)
    {
        FontSerial = Atlas.Serial;
        glBindTexture(GL_TEXTURE_2D, FontName);
        // Texels are one byte and rows follow each other without padding, while GL by default
        // expects rows to start on four-byte steps. The default is put back after the upload for
        // whoever uploads next.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FFontAtlas::Size, FFontAtlas::Size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     Atlas.Pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return FontName;
}

// Call this before pushing any vertex: PushVertex reads the encoding from the last batch and the
// quads add their indices to its count. If the state equals the last batch's, no new one is opened
// and the draw simply grows that one.
void FSlateRenderer::BeginBatch(GLuint Texture, ETextureMode Mode, bool bNearest, ESlateDrawEffect Effects,
                                const FSlateRect& Clip, bool bOneColour)
{
    // OpenRows is the band not painted over later, set by Draw before each element, so hidden rows
    // cost no pixels.
    const FSlateRect C = Clip.IntersectionWith(OpenRows);
    FBatch Batch;
    Batch.Texture = Texture;
    Batch.Mode = Mode;
    Batch.bNearest = bNearest;
    Batch.bAdditive = EnumHasAnyFlags(Effects, ESlateDrawEffect::Additive);
    Batch.bPremultiplied = EnumHasAnyFlags(Effects, ESlateDrawEffect::PreMultipliedAlpha);
    Batch.bIgnoreAlpha = EnumHasAnyFlags(Effects, ESlateDrawEffect::IgnoreTextureAlpha);
    Batch.bCoarse = EnumHasAnyFlags(Effects, ESlateDrawEffect::Coarse);
    // A texture's own colours are multiplied in per pixel, so only untextured draws can be encoded
    // ahead.
    Batch.bEncoded = bOneColour && Mode != ETextureMode::Colour;
    // GL counts scissor rows from the bottom, so the clip's lower edge gives the origin: with a
    // view 1080 high, a clip from row 100 to 300 becomes y 780 and height 200.
    Batch.Scissor[0] = static_cast<int32>(std::floor(C.Left));
    Batch.Scissor[1] = static_cast<int32>(std::floor(ViewHeight - C.Bottom));
    // An empty or inverted clip becomes size zero, which Draw skips; GL rejects a negative scissor
    // size.
    Batch.Scissor[2] = std::max(0, static_cast<int32>(std::ceil(C.Right - C.Left)));
    Batch.Scissor[3] = std::max(0, static_cast<int32>(std::ceil(C.Bottom - C.Top)));
    // The batch starts where the index list now ends. As indices are only appended, a batch stays
    // one unbroken range even when several draws share it.
    Batch.FirstIndex = Indices.size();
    if (!Batches.empty())
    {
        const FBatch& Last = Batches.back();
        // Only the last batch is a candidate: joining an earlier one would move this draw beneath
        // whatever was painted in between. Any new field that affects drawing must be compared
        // here as well.
        if (Last.Texture == Batch.Texture && Last.Mode == Batch.Mode && Last.bNearest == Batch.bNearest &&
            Last.bAdditive == Batch.bAdditive && Last.bPremultiplied == Batch.bPremultiplied &&
            Last.bIgnoreAlpha == Batch.bIgnoreAlpha && Last.bEncoded == Batch.bEncoded &&
            Last.bCoarse == Batch.bCoarse && std::equal(Last.Scissor, Last.Scissor + 4, Batch.Scissor))
        {
            return;
        }
    }
    Batches.push_back(Batch);
}

// Appends one corner to the shared vertex list, with its colour encoded or left linear as the open
// batch says; the program Draw later picks for that batch must match.
void FSlateRenderer::PushVertex(float X, float Y, float U, float V, const FLinearColor& Color)
{
    // A colour the same over a whole draw takes the sRGB curve here, once a vertex: a flat or text colour
    // over the whole screen would otherwise take the curve's power at every pixel, the costliest part of a
    // UI pixel on the software rasteriser.
    if (Batches.back().bEncoded)
    {
        // Alpha is passed as it is, being a blend weight and not a colour.
        Vertices.push_back({X, Y, U, V, FLinearColor::EncodeSRGB(Color.R), FLinearColor::EncodeSRGB(Color.G),
                            FLinearColor::EncodeSRGB(Color.B), Color.A});
        return;
    }
    Vertices.push_back({X, Y, U, V, Color.R, Color.G, Color.B, Color.A});
}

void FSlateRenderer::QuadColors(const FVector2D Corners[4], const FVector2D UVs[4],
                                const FLinearColor Colors[4])
{
    // Indices count from the start of the frame's shared vertex list, so they are offset by what
    // is already there.
    const uint32 Base = static_cast<uint32>(Vertices.size());
    for (int32 I = 0; I < 4; ++I)
    {
        PushVertex(static_cast<float>(Corners[I].X), static_cast<float>(Corners[I].Y),
                   static_cast<float>(UVs[I].X), static_cast<float>(UVs[I].Y), Colors[I]);
    }
    // Corners go round the quad, which is split along the diagonal from the first to the third:
    // with Base 8 the triangles are 8, 9, 10 and 8, 10, 11.
    Indices.insert(Indices.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
    Batches.back().IndexCount += 6;
}

void FSlateRenderer::Quad(const FVector2D Corners[4], const FVector2D UVs[4], const FLinearColor& Color)
{
    const FLinearColor Colors[4] = {Color, Color, Color, Color};
    QuadColors(Corners, UVs, Colors);
}

void FSlateRenderer::Rect(FVector2D Min, FVector2D Max, FVector2D UVMin, FVector2D UVMax,
                          const FLinearColor& Color)
{
    // Empty and inside-out rectangles add nothing, which AddBox relies on for slices whose margin
    // is zero.
    if (Max.X <= Min.X || Max.Y <= Min.Y)
    {
        return;
    }
    const FVector2D Corners[4] = {Min, {Max.X, Min.Y}, Max, {Min.X, Max.Y}};
    const FVector2D UVs[4] = {UVMin, {UVMax.X, UVMin.Y}, UVMax, {UVMin.X, UVMax.Y}};
    Quad(Corners, UVs, Color);
}

// A segment as a quad; antialiased ones get a one-pixel fringe that fades to nothing.
void FSlateRenderer::Line(const FVector2D& A, const FVector2D& B, float Thickness, bool bAntialias,
                          const FLinearColor& Color)
{
    const FVector2D D = B - A;
    const double Length = std::sqrt(D.X * D.X + D.Y * D.Y);
    // Points that coincide have no direction, and the division for the normal below needs a length
    // above zero.
    if (Length <= 1e-6)
    {
        return;
    }
    // The unit normal. From (0, 0) to (10, 0) it is (0, 1), so a thickness of 2 gives a core from
    // y -1 to 1, with fringes reaching to -2 and 2.
    const FVector2D N(-D.Y / Length, D.X / Length);
    // At least half a pixel to each side, so a hairline still has a core one pixel wide.
    const double Half = std::max(0.5, Thickness * 0.5);
    const FVector2D UV[4] = {};
    const FVector2D Core[4] = {A + N * Half, B + N * Half, B - N * Half, A - N * Half};
    Quad(Core, UV, Color);
    if (!bAntialias)
    {
        return;
    }
    // Same red, green and blue with no alpha, so the fringe fades by alpha alone and the line
    // still counts as one colour for BeginBatch.
    const FLinearColor Clear = Color.CopyWithNewOpacity(0.f);
    const FLinearColor Fade[4] = {Color, Color, Clear, Clear};
    const FVector2D Top[4] = {A + N * Half, B + N * Half, B + N * (Half + 1), A + N * (Half + 1)};
    const FVector2D Bottom[4] = {A - N * Half, B - N * Half, B - N * (Half + 1), A - N * (Half + 1)};
    QuadColors(Top, UV, Fade);
    QuadColors(Bottom, UV, Fade);
}

// Draws a brush as one quad, turned or straight, or as up to nine slices when it has margins.
// Every corner takes the element's tint.
void FSlateRenderer::AddBox(const FSlateDrawElement& Element, FTextureCache& Textures)
{
    const FSlateBrush& Brush = Element.Brush;
    if (Brush.DrawAs == ESlateBrushDrawType::NoDrawType)
    {
        return;
    }
    const GLuint Texture = Textures.Get(static_cast<const UTexture*>(Brush.ResourceObject));
    const bool bNearest = Brush.Filter == ESlateBrushFilter::Nearest;
    // With no texture the tint is drawn plain. The tint is the same at all corners, hence the
    // final true; BeginBatch still leaves textured boxes to the per-pixel curve.
    BeginBatch(Texture ? Texture : Textures.White(), Texture ? ETextureMode::Colour : ETextureMode::Plain,
               bNearest, Element.DrawEffects, Element.ClipRect, true);
    FVector2D Min = Element.Position;
    FVector2D Max = Element.Position + Element.Size;
    if (bNearest)
    {
        // Pixel art sits on whole pixels, so its texels stay square.
        Min = FVector2D(std::round(Min.X), std::round(Min.Y));
        Max = FVector2D(std::round(Max.X), std::round(Max.Y));
    }
    const FSlateUVRegion& UV = Brush.UVRegion;
    if (Element.Type == ESlateDrawElementType::RotatedBox && Element.Angle != 0.f)
    {
        // The angle is in radians about RotationPoint, which is in the same window pixels as the
        // corners. With y downward a positive angle turns clockwise on screen: at a quarter turn
        // the offset (1, 0) becomes (0, 1).
        const double C = std::cos(Element.Angle), S = std::sin(Element.Angle);
        const FVector2D P = Element.RotationPoint;
        FVector2D Corners[4] = {Min, {Max.X, Min.Y}, Max, {Min.X, Max.Y}};
        for (FVector2D& Corner : Corners)
        {
            const FVector2D R = Corner - P;
            Corner = P + FVector2D(R.X * C - R.Y * S, R.X * S + R.Y * C);
        }
        const FVector2D UVs[4] = {UV.Min, {UV.Max.X, UV.Min.Y}, UV.Max, {UV.Min.X, UV.Max.Y}};
        Quad(Corners, UVs, Element.Tint);
        // A turned box is drawn whole, so its margins are not used.
        return;
    }
    const bool bSliced =
        Brush.DrawAs == ESlateBrushDrawType::Box || Brush.DrawAs == ESlateBrushDrawType::Border;
    const FMargin& M = Brush.Margin;
    // Without margins the nine slices would come down to the middle one, so a single rectangle
    // does.
    if (!bSliced || (M.Left == 0 && M.Top == 0 && M.Right == 0 && M.Bottom == 0))
    {
        Rect(Min, Max, UV.Min, UV.Max, Element.Tint);
        return;
    }
    // Nine slices: the margin keeps its size in pixels, the middle stretches.
    const double Scale = Element.Scale;
    // Margins are fractions of the image. For an image 64 wide, a margin of 0.25 and a scale of 2,
    // a box from 0 to 200 is cut at 32 and 168. If the box is narrower than its two margins the
    // middle column turns inside out and Rect drops it.
    const double Xs[4] = {Min.X, Min.X + M.Left * Brush.ImageSize.X * Scale,
                          Max.X - M.Right * Brush.ImageSize.X * Scale, Max.X};
    const double Ys[4] = {Min.Y, Min.Y + M.Top * Brush.ImageSize.Y * Scale,
                          Max.Y - M.Bottom * Brush.ImageSize.Y * Scale, Max.Y};
    // The same fractions applied to the UV region, without scale: over a region from 0 to 1 a
    // margin of 0.25 cuts at 0.25 and 0.75.
    const double Us[4] = {UV.Min.X, UV.Min.X + M.Left * (UV.Max.X - UV.Min.X),
                          UV.Max.X - M.Right * (UV.Max.X - UV.Min.X), UV.Max.X};
    const double Vs[4] = {UV.Min.Y, UV.Min.Y + M.Top * (UV.Max.Y - UV.Min.Y),
                          UV.Max.Y - M.Bottom * (UV.Max.Y - UV.Min.Y), UV.Max.Y};
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Column = 0; Column < 3; ++Column)
        {
            // A border leaves its middle open, so what lies beneath shows through.
            if (Row == 1 && Column == 1 && Brush.DrawAs == ESlateBrushDrawType::Border)
            {
                continue;
            }
            Rect({Xs[Column], Ys[Row]}, {Xs[Column + 1], Ys[Row + 1]}, {Us[Column], Vs[Row]},
                 {Us[Column + 1], Vs[Row + 1]}, Element.Tint);
        }
    }
}

void FSlateRenderer::AddText(const std::string& Text, const FSlateFontInfo& Font, float Scale,
                             FVector2D Position, const FLinearColor& Color, ESlateDrawEffect Effects,
                             const FSlateRect& Clip)
{
    // Laid out before FontTexture is asked for the texture, so if the layout changes the atlas,
    // the same call uploads the change.
    const std::vector<FShapedGlyph> Glyphs = FSlateFontMeasure::Layout(Text, Font, Scale);
    BeginBatch(FontTexture(), ETextureMode::Coverage, false, Effects, Clip, true);
    // The origin is rounded once for the whole text, so all glyphs shift alike and their spacing
    // does not change as the text moves by fractions of a pixel.
    const FVector2D Origin(std::round(Position.X), std::round(Position.Y));
    for (const FShapedGlyph& Glyph : Glyphs)
    {
        Rect(Origin + Glyph.Min, Origin + Glyph.Max, Glyph.UVMin, Glyph.UVMax, Color);
    }
}

// Turns one element into a batch and its triangles. OpenRows must already hold the band for this
// element, as BeginBatch cuts the clip with it.
void FSlateRenderer::AddElement(const FSlateDrawElement& Element, FTextureCache& Textures)
{
    switch (Element.Type)
    {
    case ESlateDrawElementType::Box:
    case ESlateDrawElementType::RotatedBox:
        AddBox(Element, Textures);
        break;
    case ESlateDrawElementType::Gradient:
    {
        const auto& Stops = Element.GradientStops;
        // Stops that differ only in alpha let the curve be taken at the vertices. Otherwise the
        // colours are blended linear and encoded per pixel, as encoding the ends first would
        // change the shades between. With no stops the test never runs, so front() is not reached.
        const bool bOneColour = std::all_of(Stops.begin(), Stops.end(), [&Stops](const FSlateGradientStop& Stop)
                                            { return SameRGB(Stop.Color, Stops.front().Color); });
        BeginBatch(Textures.White(), ETextureMode::Plain, false, Element.DrawEffects, Element.ClipRect,
                   bOneColour);
        const FVector2D UV[4] = {};
        const FVector2D Min = Element.Position, Max = Element.Position + Element.Size;
        // One quad between each pair of neighbouring stops; fewer than two stops draw nothing.
        // Writing I + 1 on the left keeps an empty list from wrapping below zero.
        for (size_t I = 0; I + 1 < Stops.size(); ++I)
        {
            const FLinearColor A = Stops[I].Color, B = Stops[I + 1].Color;
            if (Element.GradientType == Orient_Vertical)
            {
                // Vertical means upright bands that follow one another along x. Stop positions are
                // used as they are, without adding the element's own, so they must already be
                // window pixels; the element gives the extent across.
                const double X0 = Stops[I].Position.X, X1 = Stops[I + 1].Position.X;
                const FVector2D Corners[4] = {{X0, Min.Y}, {X1, Min.Y}, {X1, Max.Y}, {X0, Max.Y}};
                const FLinearColor Colors[4] = {A, B, B, A};
                QuadColors(Corners, UV, Colors);
            }
            else
            {
                const double Y0 = Stops[I].Position.Y, Y1 = Stops[I + 1].Position.Y;
                const FVector2D Corners[4] = {{Min.X, Y0}, {Max.X, Y0}, {Max.X, Y1}, {Min.X, Y1}};
                const FLinearColor Colors[4] = {A, A, B, B};
                QuadColors(Corners, UV, Colors);
            }
        }
        break;
    }
    case ESlateDrawElementType::Lines:
        BeginBatch(Textures.White(), ETextureMode::Plain, false, Element.DrawEffects, Element.ClipRect, true);
        // Each pair of neighbouring points is a segment of its own, so a single point draws
        // nothing.
        for (size_t I = 0; I + 1 < Element.Points.size(); ++I)
        {
            Line(Element.Points[I], Element.Points[I + 1], Element.Thickness, Element.bAntialias,
                 Element.Tint);
        }
        break;
    case ESlateDrawElementType::Text:
        AddText(Element.Text, Element.Font, Element.Scale, Element.Position, Element.Tint,
                Element.DrawEffects, Element.ClipRect);
        break;
    case ESlateDrawElementType::CustomVerts:
    {
        const GLuint Texture = Textures.Get(static_cast<const UTexture*>(Element.Brush.ResourceObject));
        const auto& Verts = Element.Vertices;
        // Here one colour means one per triangle, which is enough: no pixel then blends between
        // two different colours, so encoding at the corners gives the same result.
        BeginBatch(Texture ? Texture : Textures.White(), Texture ? ETextureMode::Colour : ETextureMode::Plain,
                   Element.Brush.Filter == ESlateBrushFilter::Nearest, Element.DrawEffects, Element.ClipRect,
                   IsFlatPerTriangle(Verts, Element.Indices));
        const uint32 Base = static_cast<uint32>(Vertices.size());
        for (const FSlateVertex& V : Verts)
        {
            PushVertex(static_cast<float>(V.Position.X), static_cast<float>(V.Position.Y),
                       static_cast<float>(V.UV.X), static_cast<float>(V.UV.Y), FromFColor(V.Color));
        }
        for (uint32 Index : Element.Indices)
        {
            // An index past the element's own vertices would pick up a later draw's corners, or
            // reach beyond the buffer.
            if (Index < Element.Vertices.size())
            {
                Indices.push_back(Base + Index);
                ++Batches.back().IndexCount;
            }
        }
        break;
    }
    }
}

// Tells how many rows at the top and bottom the widgets paint over whole, by the same tests Draw
// uses for its bars. Layers do not matter here, since a row covered by any such box hides what lay
// there before the widgets. A null list covers nothing.
FSlateRenderer::FCoveredRows FSlateRenderer::CoveredRows(const FSlateWindowElementList* Elements, int32 Width,
                                                        int32 Height)
{
    if (!Elements)
    {
        return {};
    }
    std::vector<std::pair<int32, int32>> Runs;
    for (const FSlateDrawElement& Element : Elements->GetElements())
    {
        const std::pair<int32, int32> Run = CoveringRun(Element, Width, Height);
        if (Run.second > Run.first)
        {
            Runs.push_back(Run);
        }
    }
    return JoinRuns(std::move(Runs), Height);
}

// Adds one quad over the whole window, through which Draw lays the coarse picture back. It belongs
// to no batch, so the replay loop does not draw it by itself, and it must be added after the last
// element and before the upload.
void FSlateRenderer::AddCoarseOverlay()
{
    if (std::none_of(Batches.begin(), Batches.end(), [](const FBatch& Batch) { return Batch.bCoarse; }))
    {
        return;
    }
    // The coarse picture's first row is the window's bottom, as GL draws it.
    const float W = static_cast<float>(ViewWidth), H = static_cast<float>(ViewHeight);
    const uint32 Base = static_cast<uint32>(Vertices.size());
    // Written straight into the list, not through PushVertex, which would encode by the last
    // batch's rule. White leaves the picture's colours as they are.
    Vertices.push_back({0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 1.f});
    Vertices.push_back({W, 0.f, 1.f, 1.f, 1.f, 1.f, 1.f, 1.f});
    Vertices.push_back({W, H, 1.f, 0.f, 1.f, 1.f, 1.f, 1.f});
    Vertices.push_back({0.f, H, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f});
    CoarseOverlayFirstIndex = Indices.size();
    Indices.insert(Indices.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
}

// Binds the small picture and empties it for a run of coarse batches. It replaces the framebuffer
// and viewport, so Draw saves both first and puts them back after the run.
void FSlateRenderer::BeginCoarse(int32 Width, int32 Height)
{
    // Rounded up so the last pixels have a place: with a divisor of 4, a width of 1366 gives 342.
    // At least one pixel, as a texture without size cannot be drawn into.
    const int32 W = std::max(1, (Width + CoarseDivisor - 1) / CoarseDivisor);
    const int32 H = std::max(1, (Height + CoarseDivisor - 1) / CoarseDivisor);
    if (!CoarseFramebuffer)
    {
        glGenFramebuffers(1, &CoarseFramebuffer);
        glGenTextures(1, &CoarseColor);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, CoarseFramebuffer);
    // Storage is made again only when the size changes, and then attached to the framebuffer bound
    // just above.
    if (W != CoarseWidth || H != CoarseHeight)
    {
        CoarseWidth = W;
        CoarseHeight = H;
        glBindTexture(GL_TEXTURE_2D, CoarseColor);
        // No filter is set on this texture: the sampler Draw binds takes the place of its own
        // settings, whose default would expect mips.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, CoarseColor, 0);
    }
    // The vertex program still divides by the window's size, so the same vertices shrink to fit
    // this viewport without being built again.
    glViewport(0, 0, W, H);
    // A clear obeys the scissor, and one left from an earlier batch would leave old pixels
    // standing outside it.
    glDisable(GL_SCISSOR_TEST);
    // Transparent black means nothing covered yet, which the overlay's blend leaves unseen.
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
}

// Gathers the canvas and the widgets on the CPU, then uploads and draws them into the bound
// framebuffer. Returns how many items and elements were handed in, whether or not they left a
// pixel. Either list may be null.
int32 FSlateRenderer::Draw(const FSlateWindowElementList* Elements, const FCanvasDrawList* Canvas,
                           int32 Width, int32 Height, FTextureCache& Textures)
{
    ViewWidth = Width;
    ViewHeight = Height;
    Vertices.clear();
    Indices.clear();
    Batches.clear();
    int32 Count = 0;
    const FSlateRect Window(0, 0, Width, Height);
    std::vector<size_t> Order;
    if (Elements)
    {
        const auto& List = Elements->GetElements();
        Order.resize(List.size());
        std::iota(Order.begin(), Order.end(), 0);
        // Sorts positions instead of copying elements. The sort has to be stable, as elements on
        // the same layer are painted in the order they were listed.
        std::stable_sort(Order.begin(), Order.end(),
                         [&List](size_t A, size_t B) { return List[A].Layer < List[B].Layer; });
    }
    // A film's bars are solid boxes over the picture's edge rows: whatever is drawn before them in those
    // rows is painted over whole, so it keeps to the rows they leave open. OpenAfter[J] is the band the
    // bars from the J-th on leave; Starts[J] where in the order the J-th bar is drawn.
    std::vector<size_t> Starts;
    std::vector<FSlateRect> OpenAfter;
    {
        std::vector<std::pair<int32, int32>> Runs;
        for (size_t K = 0; K < Order.size(); ++K)
        {
            const std::pair<int32, int32> Run = CoveringRun(Elements->GetElements()[Order[K]], Width, Height);
            if (Run.second > Run.first)
            {
                Starts.push_back(K);
                Runs.push_back(Run);
            }
        }
        // One entry more than there are bars: the last is the whole window, for what is drawn
        // after the final bar, and with no bars it is also the first.
        OpenAfter.resize(Runs.size() + 1, Window);
        // Only bars from J on count, since earlier ones lie beneath. With bars over rows 0-100 and
        // then 980-1080 of 1080, the entries are rows 100-980, 0-980 and the whole window.
        for (size_t J = Runs.size(); J-- > 0;)
        {
            const FCoveredRows Covered =
                JoinRuns(std::vector<std::pair<int32, int32>>(Runs.begin() + J, Runs.end()), Height);
            // Bars that cover everything would put the lower edge above the upper; the maximum
            // makes that an empty band instead.
            OpenAfter[J] = FSlateRect(0, Covered.Top, Width, std::max(Covered.Top, Height - Covered.Bottom));
        }
    }
    // The canvas is painted before all widgets, so every bar covers it and the first entry
    // applies.
    OpenRows = OpenAfter.front();
    // The canvas's size divides below, so one without a size is passed over.
    if (Canvas && Canvas->SizeX > 0 && Canvas->SizeY > 0)
    {
        // The HUD canvas lies under the widgets, scaled from its own size to the window.
        const FVector2D S(static_cast<double>(Width) / Canvas->SizeX,
                          static_cast<double>(Height) / Canvas->SizeY);
        const FSlateRect All(0, 0, Width, Height);
        for (const FCanvasDrawItem& Item : Canvas->GetItems())
        {
            // For a 1280 by 720 canvas in a 1920 by 1080 window both scales are 1.5, and a point
            // at (100, 40) lands on (150, 60).
            const FVector2D P(Item.Position.X * S.X, Item.Position.Y * S.Y);
            switch (Item.Type)
            {
            case ECanvasDrawType::Rect:
                BeginBatch(Textures.White(), ETextureMode::Plain, false, ESlateDrawEffect::None, All, true);
                Rect(P, P + FVector2D(Item.Size.X * S.X, Item.Size.Y * S.Y), {}, {}, Item.Color);
                break;
            case ECanvasDrawType::Line:
                BeginBatch(Textures.White(), ETextureMode::Plain, false, ESlateDrawEffect::None, All, true);
                // The end points are scaled but the thickness is not; it is kept to at least one
                // pixel.
                Line(P, FVector2D(Item.EndPosition.X * S.X, Item.EndPosition.Y * S.Y),
                     std::max(1.f, Item.Thickness), true, Item.Color);
                break;
            case ECanvasDrawType::Text:
                // Letters take the vertical scale alone, so they keep their proportions when the
                // window's shape differs from the canvas's.
                AddText(Item.Text, FCoreStyle::GetDefaultFontStyle("Regular", 10),
                        Item.Scale * static_cast<float>(S.Y), P, Item.Color, ESlateDrawEffect::None, All);
                break;
            }
            ++Count;
        }
    }
    size_t NextBar = 0;
    for (size_t K = 0; K < Order.size(); ++K)
    {
        // Leaves NextBar at the first bar drawn at or after K. Starts rises with K, so one pass
        // over the bars serves all elements.
        while (NextBar < Starts.size() && Starts[NextBar] < K)
        {
            ++NextBar;
        }
        // A bar itself keeps to the rows the bars drawn after it leave open.
        OpenRows =
            NextBar < Starts.size() && Starts[NextBar] == K ? OpenAfter[NextBar + 1] : OpenAfter[NextBar];
        AddElement(Elements->GetElements()[Order[K]], Textures);
        ++Count;
    }
    OpenRows = Window;
    // Nothing to draw: returns before the programs, buffers and blending below are touched.
    if (Indices.empty())
    {
        return Count;
    }
    // Has to come before the upload, as its corners and indices go into the same two buffers.
    AddCoarseOverlay();
    GLint IgnoreAt[2][ModeCount];
    for (int32 E = 0; E < 2; ++E)
    {
        for (int32 M = 0; M < ModeCount; ++M)
        {
            const GLuint Program = Programs[E][M];
            glUseProgram(Program);
            // Uniform values belong to a program, so the window's size goes to all of them,
            // whichever the batches then pick.
            glUniform2f(RenderGL::Uniform(Program, "ViewSize"), static_cast<float>(Width),
                        static_cast<float>(Height));
            glUniform1i(RenderGL::Uniform(Program, "Tex"), 0);
            // Looked up once per program here, so the batch loop does not search by name.
            IgnoreAt[E][M] = RenderGL::Uniform(Program, "IgnoreAlpha");
        }
    }
    glBindVertexArray(VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, Buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * sizeof(FVertex)), Vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Indices.size() * sizeof(uint32)),
                 Indices.data(), GL_STREAM_DRAW);
    // What is drawn later lies on top, by order alone, so depth is not tested. Culling is off
    // because the quads and custom triangles may wind either way.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    GLint Target = 0, ReadTarget = 0;
    GLint Viewport[4] = {0, 0, Width, Height};
    // The box of window pixels the coarse run's scissors took in (left, bottom, right, top): the overlay
    // keeps to it.
    int32 Drawn[4] = {Width, Height, 0, 0};
    for (size_t I = 0; I < Batches.size(); ++I)
    {
        const FBatch& Batch = Batches[I];
        // The first of a run of neighbouring coarse batches. The current target and viewport are
        // read back because Draw may have been called with a framebuffer of its own bound; they
        // are restored when the run ends.
        if (Batch.bCoarse && (I == 0 || !Batches[I - 1].bCoarse))
        {
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &Target);
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &ReadTarget);
            glGetIntegerv(GL_VIEWPORT, Viewport);
            BeginCoarse(Width, Height);
            Drawn[0] = Width;
            Drawn[1] = Height;
            Drawn[2] = Drawn[3] = 0;
        }
        // A batch may be left without indices, or with a clip that lies wholly in covered rows.
        if (Batch.IndexCount > 0 && Batch.Scissor[2] > 0 && Batch.Scissor[3] > 0)
        {
            if (Batch.bCoarse)
            {
                // The coarse pixels the scissor touches at all, so nothing inside it is cut.
                const int32 X0 = Batch.Scissor[0] / CoarseDivisor, Y0 = Batch.Scissor[1] / CoarseDivisor;
                // With a divisor of 4, a scissor from 10 to 19 takes coarse pixels 2 up to 5,
                // which stand for window pixels 8 to 20.
                const int32 X1 = (Batch.Scissor[0] + Batch.Scissor[2] + CoarseDivisor - 1) / CoarseDivisor;
                const int32 Y1 = (Batch.Scissor[1] + Batch.Scissor[3] + CoarseDivisor - 1) / CoarseDivisor;
                glScissor(X0, Y0, X1 - X0, Y1 - Y0);
                Drawn[0] = std::min(Drawn[0], Batch.Scissor[0]);
                Drawn[1] = std::min(Drawn[1], Batch.Scissor[1]);
                Drawn[2] = std::max(Drawn[2], Batch.Scissor[0] + Batch.Scissor[2]);
                Drawn[3] = std::max(Drawn[3], Batch.Scissor[1] + Batch.Scissor[3]);
            }
            else
            {
                glScissor(Batch.Scissor[0], Batch.Scissor[1], Batch.Scissor[2], Batch.Scissor[3]);
            }
            // The coarse picture keeps its colour premultiplied and its alpha as what it covers, so laid
            // over the window it does what its draws would have done there one by one; light added
            // covers nothing.
            glBlendFuncSeparate(Batch.bPremultiplied ? GL_ONE : GL_SRC_ALPHA,
                                Batch.bAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA,
                                Batch.bCoarse && Batch.bAdditive ? GL_ZERO : GL_ONE,
                                Batch.bCoarse && Batch.bAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, Batch.Texture);
            // The brush's filter belongs to the draw, not to the texture the scene may sample otherwise.
            glBindSampler(0, Samplers[Batch.bNearest ? 1 : 0]);
            const int32 E = Batch.bEncoded ? 1 : 0;
            const int32 M = static_cast<int32>(Batch.Mode);
            glUseProgram(Programs[E][M]);
            glUniform1i(IgnoreAt[E][M], Batch.bIgnoreAlpha ? 1 : 0);
            // The last argument is an offset in bytes into the bound index buffer, not a pointer
            // to memory.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(Batch.IndexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(Batch.FirstIndex * sizeof(uint32)));
        }
        // Stands outside the test above so that a run whose last batch is skipped still ends and
        // gives the target back.
        if (Batch.bCoarse && (I + 1 == Batches.size() || !Batches[I + 1].bCoarse))
        {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(Target));
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(ReadTarget));
            glViewport(Viewport[0], Viewport[1], Viewport[2], Viewport[3]);
            // All batches of the run were skipped, so the picture is empty and there is nothing to
            // lay over.
            if (Drawn[2] <= Drawn[0] || Drawn[3] <= Drawn[1])
            {
                continue;
            }
            glScissor(Drawn[0], Drawn[1], Drawn[2] - Drawn[0], Drawn[3] - Drawn[1]);
            // The picture's colour already holds its alpha, so it is added as it stands: a white
            // draw at half alpha left 0.5 with alpha 0.5, giving 0.5 plus half of what lies
            // beneath. The next batch drawn sets its own blend, scissor, texture and program.
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, CoarseColor);
            // Linear filtering, as the small picture is stretched back over the window.
            glBindSampler(0, Samplers[0]);
            const int32 M = static_cast<int32>(ETextureMode::Colour);
            // The picture was written sRGB-encoded, so the program without the curve is used;
            // taking it twice would lighten the colours.
            glUseProgram(Programs[1][M]);
            glUniform1i(IgnoreAt[1][M], 0);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(CoarseOverlayFirstIndex * sizeof(uint32)));
        }
    }
    // A bound sampler overrides the filters of any texture on its unit, so it would otherwise
    // change how later draws read theirs.
    glBindSampler(0, 0);
    // Scissor and blending are switched off again; depth testing and culling stay off, so a caller
    // that needs them turns them on.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return Count;
}
