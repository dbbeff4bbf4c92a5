/*
 * Draws the pixel-art interface, turning pictures, sliced frames, dithers, bitmap text and key
 * caps into Slate elements. BeginPaint or BeginPaintKeeping has to run first in a paint: it picks
 * a whole-number scale and fills the painter with the offsets that later calls use to turn kit
 * pixels into local units. Pictures, glyph pages and key cells are loaded into the kit on first
 * use and kept there, failures included, so a missing file costs one attempt. The context's
 * LayerId is the shared drawing order: most helpers raise it after drawing, and those that place
 * several pieces side by side hold it still. Plain local-unit shapes, world outlines and font text
 * take the paint context directly and need no kit.
 */
#include "Kit/VordelUIKit.h"

#include "Slate/Fonts.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Framework/Assets.h"
#include "Framework/ScreenProjection.h"
#include "OrvalindeVordel.h"

#include <algorithm>
#include <cmath>

// The value 1 makes GetArrowKeyCapAlias show arrow caps in place of the W, A, S and D caps; with
// any other value the names stay as they are.
int32 GVordelMenuKeys = 0;

namespace
{
// Below these alphas nothing is worth an element: local drawing, and kit-pixel boxes.
constexpr float LocalAlphaFloor = 0.002f;
constexpr float KitAlphaFloor = 0.003f;

// The 4 x 4 ordered-dither thresholds, (B + 0.5) / 16 of the Bayer matrix.
constexpr int32 Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The thresholds run from 0.5 / 16 = 0.03125 to 15.5 / 16 = 0.96875, so a coverage of 0 lights no
// cell and a coverage of 1 lights every cell. Row and Column must not be negative, as the
// remainder would then index outside the matrix.
float DitherThreshold(int32 Row, int32 Column)
{
    return (Bayer[Row % 4][Column % 4] + 0.5f) / 16.f;
}

// A kit picture's whole cap of the key-cap atlas.
constexpr int32 KeyCapWidth = 48;
constexpr int32 KeyCapHeight = 32;
// Atlas coordinates beyond this cannot lie inside any texture the engine makes.
constexpr int32 MaxTexelCoordinate = 16384;

// Colours here are sRGB bytes as 0xRRGGBB. They must pass through SrgbColor before drawing, since
// the tints are linear.
constexpr uint32 InkRgb = 0x07060F;
constexpr uint32 CapFaceRgb = 0xD4D0E2;
constexpr uint32 CapLowerRgb = 0x7D7A96;
constexpr uint32 CapHighlightRgb = 0xF4F1FB;
constexpr uint32 AmberRgb = 0xE8B850;

// Decodes by lead byte and puts U+FFFD in place of whatever does not decode. Each turn of the loop
// moves on at least one byte, so damaged text cannot stall it. No glyph page lists U+FFFD, so such
// a spot is drawn as a gap.
std::u32string DecodeUtf8(std::string_view Text)
{
    std::u32string Out;
    for (size_t I = 0; I < Text.size();)
    {
        const unsigned char Lead = static_cast<unsigned char>(Text[I]);
        // A byte from 0x80 to 0xBF can only continue a character, so as a lead it gets length 0
        // and takes the error path below, together with a character cut off by the end of the
        // text.
        const size_t Length = Lead < 0x80 ? 1 : Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 0;
        if (Length == 0 || I + Length > Text.size())
        {
            Out.push_back(0xFFFD);
            ++I;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. The bytes C2 B7 give 0xC2 & 0x1F = 2, then (2 << 6) | 0x37 = 0xB7, the
        // middle dot.
        char32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
        bool bValid = true;
        for (size_t K = 1; K < Length; ++K)
        {
            const unsigned char Next = static_cast<unsigned char>(Text[I + K]);
            bValid = bValid && (Next & 0xC0) == 0x80;
            Code = (Code << 6) | (Next & 0x3F);
        }
        Out.push_back(bValid ? Code : 0xFFFD);
        // After a bad continuation byte only the lead is skipped, so that good characters behind
        // it are not swallowed: E2 41 42 gives U+FFFD, then A and B.
        I += bValid ? Length : 1;
    }
    return Out;
}

// The floor of 0.01 keeps callers that divide by the scale, as FillRect and DrawSoftBand do, from
// dividing by zero.
float GeometryScale(const FVordelUIPaintContext& Context)
{
    return std::max(Context.Geometry ? Context.Geometry->Scale : 1.f, 0.01f);
}

// Has to be asked before a Slate element is made: the drawing code dereferences the element list
// without a further test, and DrawLines and DrawSoftBand do the same with the geometry.
bool CanDraw(const FVordelUIPaintContext& Context)
{
    return Context.ElementList && Context.Geometry;
}

// A box of kit pixels that may be fractional (zoomed pictures); the layer is kept.
void DrawKitBox(FVordelKitPainter& Painter, const FSlateBrush* Brush, float X, float Y, float W, float H,
                const FLinearColor& Tint)
{
    // A null brush is an accepted input here: BrushOf answers null for a missing picture or an
    // empty region, and the draw then quietly does nothing.
    if (!Painter.Context || !CanDraw(*Painter.Context) || !Brush || W <= 0.f || H <= 0.f)
    {
        return;
    }
    FVordelUIPaintContext& Context = *Painter.Context;
    // Three opacities multiply: the tint's own, the context's and the painter's. At 0.5 each the
    // box is drawn at 0.125.
    const float Alpha = Tint.A * Context.Opacity * Painter.Opacity;
    if (Alpha <= KitAlphaFloor)
    {
        return;
    }
    // Context.Offset is left out on purpose of this sum, because MakeGeometry adds it; adding it
    // here as well would shift the box twice.
    const FVector2D Position(X * Painter.KitToLocal + Painter.ScreenOffsetX,
                             Y * Painter.KitToLocal + Painter.ScreenOffsetY);
    FSlateDrawElement::MakeBox(
        *Context.ElementList, Context.LayerId,
        VordelUIKit::MakeGeometry(Context, Position,
                                  FVector2D(W * Painter.KitToLocal, H * Painter.KitToLocal)),
        Brush, ESlateDrawEffect::None, Tint.CopyWithNewOpacity(Alpha));
}

// Slate draws higher layers over lower ones, so what is drawn after this call covers what came
// before it.
void RaiseLayer(FVordelKitPainter& Painter, int32 By = 1)
{
    if (Painter.Context)
    {
        Painter.Context->LayerId += By;
    }
}

// Asking for a picture loads it if this is the first time, so a draw call can touch the disk once
// for each name.
FVordelKitPicture* PictureOf(FVordelKitPainter& Painter, FName Name)
{
    return Painter.Kit ? VordelUIKit::GetPicture(*Painter.Kit, Name) : nullptr;
}

const FSlateBrush* BrushOf(FVordelKitPainter& Painter, FName Name, const FVordelKitRegion& Region)
{
    return Painter.Kit ? VordelUIKit::GetBrush(*Painter.Kit, Name, Region) : nullptr;
}

// Regions hold their right and bottom edges exclusively: a 48 x 32 region at (96, 0) is {96, 0,
// 144, 32}, and X1 - X0 is its width.
FVordelKitRegion RegionOfSize(int32 X, int32 Y, int32 W, int32 H)
{
    return {X, Y, X + W, Y + H};
}

// Starts from a fresh page, which clears bLoaded and leaves Columns at the type's default. The
// order of Glyphs is a contract with the picture: a character's index in the string is the number
// of its cell, counted along the rows.
void SetUpPage(FVordelKitPage& Page, const char* Picture, std::u32string Glyphs, int32 CellWidth,
               int32 CellHeight, int32 SpaceWidth, int32 LetterSpacing)
{
    Page = FVordelKitPage();
    Page.Picture = FName(Picture);
    Page.Glyphs = std::move(Glyphs);
    Page.CellWidth = CellWidth;
    Page.CellHeight = CellHeight;
    Page.SpaceWidth = SpaceWidth;
    Page.LetterSpacing = LetterSpacing;
}

// The 95 printable ASCII characters come first, so the cell of one of them is its code less 32
// ('A' is cell 33), and the eight extra signs follow from cell 95 on.
std::u32string ContractGlyphs()
{
    std::u32string Glyphs;
    for (char32_t C = U' '; C <= U'~'; ++C)
    {
        Glyphs.push_back(C);
    }
    return Glyphs + U"←↑→↓•…·✦";
}

// The glyph widths of a width file, or nothing when it does not give one width per glyph.
bool ReadGlyphWidths(const std::string& Path, FVordelKitPage& Page)
{
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        return false;
    }
    // A piece of nothing but white space is as empty as two commas in a row (the file's last line break).
    std::vector<std::string> Pieces;
    for (const std::string& Piece : Str::Split(Text, ","))
    {
        if (!Str::Trim(Piece).empty())
        {
            Pieces.push_back(Piece);
        }
    }
    // The count is checked before anything is written, so a refused file leaves the page as it was
    // for MeasureGlyphs. Page.Widths and Page.Offsets must already have one entry per glyph;
    // LoadPage sees to that.
    if (Pieces.size() != Page.Glyphs.size())
    {
        return false;
    }
    for (size_t G = 0; G < Pieces.size(); ++G)
    {
        // A width is capped at the cell, so that a glyph never shows part of its neighbour, and
        // one below 1 becomes 0, which FindGlyph takes as not drawable. In an 11-pixel cell a
        // listed 14 becomes 11 and a listed -3 becomes 0.
        const int32 Width = std::min(Str::ToInt(Pieces[G]), Page.CellWidth);
        Page.Widths[G] = static_cast<uint8>(Width < 1 ? 0 : Width);
        // Listed widths are counted from the left edge of the cell, unlike measured ones, which
        // start at the first inked column.
        Page.Offsets[G] = 0;
    }
    return true;
}

// Finds each glyph's extent from the picture itself: the first and the last column of its cell
// with any texel that is not fully clear. Ink in columns 2 to 6 gives offset 2 and width 5. A
// blank cell keeps the width 0 set by LoadPage and so counts as not drawable. Picture.Alpha must
// hold Width x Height entries.
void MeasureGlyphs(const FVordelKitPicture& Picture, FVordelKitPage& Page)
{
    for (size_t G = 0; G < Page.Glyphs.size(); ++G)
    {
        const int32 CellX = Page.CellWidth * (static_cast<int32>(G) % Page.Columns);
        const int32 CellY = Page.CellHeight * (static_cast<int32>(G) / Page.Columns);
        int32 Left = -1;
        int32 Right = -1;
        for (int32 Column = 0; Column < Page.CellWidth; ++Column)
        {
            const int32 X = CellX + Column;
            // Cells that reach past the picture's right or bottom edge are read only as far as the
            // picture goes, so a page listing more glyphs than its picture holds stays within the
            // alpha array.
            for (int32 Row = 0; Row < Page.CellHeight && X < Picture.Width; ++Row)
            {
                const int32 Y = CellY + Row;
                if (Y < Picture.Height && Picture.Alpha[static_cast<size_t>(Y) * Picture.Width + X] != 0)
                {
                    Left = Left < 0 ? Column : Left;
                    Right = Column;
                    // One inked texel settles the column; the rows below it cannot change Left or
                    // Right.
                    break;
                }
            }
        }
        if (Left >= 0)
        {
            Page.Offsets[G] = static_cast<uint8>(Left);
            Page.Widths[G] = static_cast<uint8>(Right - Left + 1);
        }
    }
}

// The glyph index of a character on the page, after the page's folding; -1 when it cannot be drawn.
int32 FindGlyph(const FVordelKitPage& Page, int32 PageIndex, char32_t C)
{
    // Page 2 has capitals only, so ASCII small letters are drawn as their capitals there. The
    // folding goes by the index the caller passed, not by the page's contents.
    if (PageIndex == 2 && C >= U'a' && C <= U'z')
    {
        C = C - U'a' + U'A';
    }
    // A space is never a glyph, even on the two pages that list it as their first cell: the -1
    // makes callers move the pen by SpaceWidth instead.
    if (C == U' ')
    {
        return -1;
    }
    const size_t Index = Page.Glyphs.find(C);
    if (Index == std::u32string::npos || Page.Widths[Index] == 0)
    {
        return -1;
    }
    return static_cast<int32>(Index);
}

// Null means only that the painter has no kit. A page whose picture failed to load still comes
// back, with all widths 0.
FVordelKitPage* PageOf(FVordelKitPainter& Painter, int32 PageIndex)
{
    return Painter.Kit ? &VordelUIKit::LoadPage(*Painter.Kit, PageIndex) : nullptr;
}

// The region is narrowed to the glyph's ink across but keeps the full cell height, so that letters
// drawn at the same Y share a baseline. On a page of 16 columns with 11-pixel cells, glyph 18
// would start at X = 2 x 11 plus its offset and Y = 11.
FVordelKitRegion GlyphRegion(const FVordelKitPage& Page, int32 Glyph)
{
    const int32 X = (Glyph % Page.Columns) * Page.CellWidth + Page.Offsets[Glyph];
    const int32 Y = (Glyph / Page.Columns) * Page.CellHeight;
    return RegionOfSize(X, Y, Page.Widths[Glyph], Page.CellHeight);
}

// A negative alignment puts the text's left edge at X, zero its middle and a positive one its
// right edge. A width of 7 centred on 100 starts at 97, as the halving rounds down.
int32 AlignedStart(int32 X, int32 Width, int32 Alignment)
{
    return Alignment < 0 ? X : Alignment == 0 ? X - Width / 2 : X - Width;
}

// No control character but a tab: what a line of a text file holds, and a binary or damaged file's
// bytes do not. (Bytes that are not UTF-8, as a file saved in another encoding holds, still read: the
// kit's text shows them as gaps.)
bool IsPlainTextLine(const std::string& Line)
{
    return std::none_of(Line.begin(), Line.end(),
                        [](char C)
                        {
                            // Without the cast, a char of 0x80 or above is negative where char is
                            // signed and would pass as a control character, turning every accented
                            // line into "not text".
                            const unsigned char Byte = static_cast<unsigned char>(C);
                            return (Byte < 0x20 && Byte != '\t') || Byte == 0x7F;
                        });
}

const std::unordered_map<FName, FVordelKeyCell>& KeyCellsOf(FVordelUIKit& Kit)
{
    if (!Kit.bKeyCellsLoaded)
    {
        // Set before the read, so that a missing or empty table is tried once for the kit and not
        // at every key cap drawn; the empty map then sends DrawKeyCap to its lettered caps.
        Kit.bKeyCellsLoaded = true;
        std::vector<std::string> Lines;
        const std::string Path = FPaths::Combine(Kit.Folder, "keys/keys.txt");
        constexpr const char* Fallback = "the keys are drawn as lettered caps";
        if (VordelUIKit::ReadTextFile(Path, Fallback, Lines))
        {
            Kit.KeyCells = VordelUIKit::ParseKeyTable(Lines);
            if (Kit.KeyCells.empty())
            {
                UE_LOG(LogVordel, Warning, "UI: %s lists no key caps; %s", Path.c_str(), Fallback);
            }
        }
    }
    return Kit.KeyCells;
}

// "Move = A D" gives the action "Move" and the keys "A" and "D"; a third piece after another "="
// becomes Extra, and pieces beyond it are ignored. A line without "=" sets bValid to false and
// gives an empty row, so callers must look at bValid first.
FVordelControlsRow ParseControlsEntry(const std::string& Line, bool& bValid)
{
    FVordelControlsRow Row;
    const std::vector<std::string> Pieces = Str::Split(Line, "=", false);
    bValid = Pieces.size() >= 2;
    if (!bValid)
    {
        return Row;
    }
    Row.Action = Str::Trim(Pieces[0]);
    for (const std::string& Key : Str::Split(Str::Replace(Str::Trim(Pieces[1]), "\t", " "), " "))
    {
        Row.Keys.push_back(Key);
    }
    Row.Extra = Pieces.size() > 2 ? Str::Trim(Pieces[2]) : std::string();
    return Row;
}

// Local size times the geometry's scale gives real screen pixels, the unit in which the
// whole-number kit scale is chosen.
FVector2D GeometryPixels(const FGeometry& Geometry)
{
    const double G = std::max(Geometry.Scale, 0.01f);
    return Geometry.GetLocalSize() * G;
}

// Screen pixels per kit pixel at which the whole reference fits; an exact fit that comes out a hair
// short (4.999) still counts.
int32 ReferenceScale(FVector2D Pixels, int32 ReferenceWidth, int32 ReferenceHeight)
{
    // The tighter of the two directions decides. For a 480 x 270 reference, 1920 x 1080 gives 4,
    // while 1366 x 768 gives about 2.84 and so 2.
    const double Fit =
        std::min(Pixels.X / std::max(ReferenceWidth, 1), Pixels.Y / std::max(ReferenceHeight, 1));
    // The scale never drops below 1, so in a window smaller than the reference the edges of the
    // reference fall outside the canvas.
    return std::max(1, FMath::FloorToInt(Fit + 0.01));
}

// Only whole kit pixels count: 1367 screen pixels at scale 2 make 683, and the odd pixel left over
// is dealt with in LayCanvas. The 0.01 must match the one in ReferenceScale, or a scale accepted
// there could come out one kit pixel short here.
int32 CanvasLength(double Pixels, int32 Scale)
{
    return FMath::FloorToInt(Pixels / Scale + 0.01);
}

// Fills in everything the kit drawing reads from the painter. The painter keeps plain pointers to
// the context and the kit, so both must outlive the painting done with it.
void LayCanvas(FVordelKitPainter& Painter, FVordelUIPaintContext& Context, FVordelUIKit* Kit,
               const FGeometry& Geometry, int32 ReferenceWidth, int32 ReferenceHeight, int32 S)
{
    Painter.Context = &Context;
    Painter.Kit = Kit;
    Painter.Opacity = 1.f;
    const double G = std::max(Geometry.Scale, 0.01f);
    const FVector2D Pixels = GeometryPixels(Geometry);
    Painter.Scale = S;
    Painter.CanvasWidth = CanvasLength(Pixels.X, S);
    Painter.CanvasHeight = CanvasLength(Pixels.Y, S);
    // Where the reference's top left corner lies on the canvas when centred: a 683-wide canvas and
    // a 480-wide reference give 101. It is negative when the canvas is the smaller one.
    Painter.CanvasOffsetX = (Painter.CanvasWidth - ReferenceWidth) / 2;
    Painter.CanvasOffsetY = (Painter.CanvasHeight - ReferenceHeight) / 2;
    // The screen pixels that do not make up a whole kit pixel are split between the two sides.
    // Flooring before the division by G keeps the canvas on a whole screen pixel, without which
    // the kit's texels would straddle pixels.
    Painter.ScreenOffsetX = static_cast<float>(std::floor((Pixels.X - Painter.CanvasWidth * S) / 2) / G);
    Painter.ScreenOffsetY = static_cast<float>(std::floor((Pixels.Y - Painter.CanvasHeight * S) / 2) / G);
    // Local units per kit pixel: at 4 screen pixels per kit pixel and a geometry scale of 2 it is
    // 2, which Slate multiplies back up to 4.
    Painter.KitToLocal = static_cast<float>(S / G);
}
} // namespace

namespace VordelUIKit
{
// Takes the largest whole scale at which the full reference area fits, and resets the painter's
// opacity to 1.
void BeginPaint(FVordelKitPainter& Painter, FVordelUIPaintContext& Context, FVordelUIKit* Kit,
                const FGeometry& Geometry, int32 ReferenceWidth, int32 ReferenceHeight)
{
    const FVector2D Pixels = GeometryPixels(Geometry);
    LayCanvas(Painter, Context, Kit, Geometry, ReferenceWidth, ReferenceHeight,
              ReferenceScale(Pixels, ReferenceWidth, ReferenceHeight));
}

// As BeginPaint, but the scale may go lower, so that the Keep region, given in reference pixels,
// stays at least Margin kit pixels away from the canvas edges.
void BeginPaintKeeping(FVordelKitPainter& Painter, FVordelUIPaintContext& Context, FVordelUIKit* Kit,
                       const FGeometry& Geometry, int32 ReferenceWidth, int32 ReferenceHeight,
                       const FVordelKitRegion& Keep, int32 Margin)
{
    LayCanvas(Painter, Context, Kit, Geometry, ReferenceWidth, ReferenceHeight,
              FitScaleKeeping(GeometryPixels(Geometry), ReferenceWidth, ReferenceHeight, Keep, Margin));
}

// Tries scales downwards from the one that fits the reference, since a smaller scale means a
// larger canvas and so more room. For 1920 x 1080, a 480 x 270 reference kept whole and a margin
// of 8, scale 4 leaves no room at the sides (0 < 8), while scale 3 gives a 640 x 360 canvas with
// 80 and 45 to spare, so 3 is the answer.
int32 FitScaleKeeping(FVector2D Pixels, int32 ReferenceWidth, int32 ReferenceHeight,
                      const FVordelKitRegion& Keep, int32 Margin)
{
    for (int32 S = ReferenceScale(Pixels, ReferenceWidth, ReferenceHeight); S > 1; --S)
    {
        const int32 Width = CanvasLength(Pixels.X, S);
        const int32 Height = CanvasLength(Pixels.Y, S);
        const int32 Ox = (Width - ReferenceWidth) / 2;
        const int32 Oy = (Height - ReferenceHeight) / 2;
        if (Ox + Keep.X0 >= Margin && Ox + Keep.X1 <= Width - Margin && Oy + Keep.Y0 >= Margin &&
            Oy + Keep.Y1 <= Height - Margin)
        {
            return S;
        }
    }
    // Scale 1 is the answer of last resort and is not tested, so here Keep may still reach past
    // its margin.
    return 1;
}

// The result is in the local units of the painted geometry and does not contain Context.Offset,
// which MakeGeometry adds at drawing time.
FVector2D ToScreen(const FVordelKitPainter& Painter, float X, float Y)
{
    return FVector2D(X * Painter.KitToLocal + Painter.ScreenOffsetX,
                     Y * Painter.KitToLocal + Painter.ScreenOffsetY);
}

float ScaleLength(const FVordelKitPainter& Painter, float Length)
{
    return Length * Painter.KitToLocal;
}

// The corners are put in order, so a negative width or height still gives a rectangle whose left
// is not beyond its right.
FSlateRect ToScreenRect(const FVordelKitPainter& Painter, int32 X, int32 Y, int32 W, int32 H)
{
    const FVector2D A = ToScreen(Painter, static_cast<float>(X), static_cast<float>(Y));
    const FVector2D B = ToScreen(Painter, static_cast<float>(X + W), static_cast<float>(Y + H));
    return FSlateRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
}

// Leaves the layer where it is, so that callers can lay several pieces side by side on one layer;
// they raise it themselves when done.
void DrawBrush(FVordelKitPainter& Painter, const FSlateBrush* Brush, int32 X, int32 Y, int32 W, int32 H,
               const FLinearColor& Tint)
{
    DrawKitBox(Painter, Brush, static_cast<float>(X), static_cast<float>(Y), static_cast<float>(W),
               static_cast<float>(H), Tint);
}

// The layer rises even when the colour is too faint to be drawn, so the layers used do not depend
// on a fade.
void FillKitRect(FVordelKitPainter& Painter, int32 X, int32 Y, int32 W, int32 H, const FLinearColor& Color)
{
    DrawBrush(Painter, GetWhiteBrush(), X, Y, W, H, Color);
    RaiseLayer(Painter);
}

namespace
{
// A dither picture replaced at a new size is freed, not only unrooted: nothing else would free it.
void ReleaseDitherTexture(FVordelKitPicture& Layer)
{
    if (UTexture2D* Old = Layer.Texture.Get())
    {
        Old->RemoveFromRoot();
        Old->MarkAsGarbage();
    }
    Layer.Texture = nullptr;
}

// This frame's next dither picture of the kit, Columns by Rows; null without a kit to keep it.
FVordelKitPicture* NextDitherLayer(FVordelUIKit& Kit, int32 Columns, int32 Rows)
{
    // The first dither of a new frame starts again at slot 0, and each further one in that frame
    // takes the next slot. Slate reads the textures only after painting, so two fills sharing one
    // would both show the second pattern.
    if (Kit.DitherFrame != GFrameCounter)
    {
        Kit.DitherFrame = GFrameCounter;
        Kit.DitherLayersUsed = 0;
    }
    if (Kit.DitherLayersUsed >= static_cast<int32>(Kit.DitherLayers.size()))
    {
        Kit.DitherLayers.push_back(std::make_unique<FVordelKitPicture>());
    }
    std::unique_ptr<FVordelKitPicture>& Layer = Kit.DitherLayers[Kit.DitherLayersUsed];
    // A slot keeps its texture from frame to frame and is rebuilt only when the canvas changes
    // size or the texture is gone.
    if (!Layer->Texture.IsValid() || Layer->Width != Columns || Layer->Height != Rows)
    {
        ReleaseDitherTexture(*Layer);
        UTexture2D* Texture = UTexture2D::CreateTransient(Columns, Rows);
        if (!Texture)
        {
            // The slot is not counted as used, so the next call tries it again; meanwhile
            // DitherFill draws with plain boxes.
            return nullptr;
        }
        Texture->SRGB = false;
        Texture->Filter = TF_Nearest;
        Texture->AddressX = TA_Clamp;
        Texture->AddressY = TA_Clamp;
        // The root set holds the texture against garbage collection for as long as the slot uses
        // it; ReleaseDitherTexture takes it out again.
        Texture->AddToRoot();
        Layer->Texture = Texture;
        Layer->Width = Columns;
        Layer->Height = Rows;
        Layer->WholeBrush = MakeShared<FSlateBrush>(MakeTextureBrush(Texture, FVector2D(Columns, Rows)));
    }
    ++Kit.DitherLayersUsed;
    return Layer.get();
}
} // namespace

// Coverage is asked in dither cells, not kit pixels: cell (Column, Row) covers the kit pixels from
// (2 x Column, 2 x Row), two each way. It should answer from 0 to 1, and is called once for each
// cell at every fill.
void DitherFill(FVordelKitPainter& Painter, const FLinearColor& Color,
                const std::function<float(int32 Column, int32 Row)>& Coverage)
{
    // Cells of two kit pixels, so the pattern stays coarse enough to read as the kit's own.
    const int32 Columns = (Painter.CanvasWidth + 1) / 2;
    // Halves are rounded up, so an odd canvas is covered to its last pixel: 683 kit pixels take
    // 342 cells, which reach to 684.
    const int32 Rows = (Painter.CanvasHeight + 1) / 2;
    if (Columns <= 0 || Rows <= 0)
    {
        return;
    }
    // With a kit, the whole pattern goes into one texture drawn as a single box; otherwise it is
    // built from a box for each run of lit cells, which looks the same but costs many more
    // elements.
    FVordelKitPicture* Layer = Painter.Kit ? NextDitherLayer(*Painter.Kit, Columns, Rows) : nullptr;
    if (Layer)
    {
        UTexture2D* Texture = Layer->Texture.Get();
        for (int32 Row = 0; Row < Rows; ++Row)
        {
            for (int32 Column = 0; Column < Columns; ++Column)
            {
                // The comparison is strict. An even coverage of 0.5 exceeds the eight thresholds
                // of B = 0 to 7, so it lights 8 of every 16 cells.
                const bool bOn = Coverage(Column, Row) > DitherThreshold(Row, Column);
                Texture->Pixels[static_cast<size_t>(Row) * Columns + Column] =
                    bOn ? FColor(255, 255, 255, 255) : FColor(0, 0, 0, 0);
            }
        }
        Texture->UpdateResource();
        // The lit texels are white, so the colour and its alpha come from the tint alone and the
        // clear texels stay clear.
        DrawBrush(Painter, Layer->WholeBrush.get(), 0, 0, 2 * Columns, 2 * Rows, Color);
        RaiseLayer(Painter);
        return;
    }
    for (int32 Row = 0; Row < Rows; ++Row)
    {
        int32 RunStart = -1;
        // Goes one column past the end, where bOn is false without asking Coverage, so that a run
        // touching the right edge is closed too. Lit cells 3, 4 and 5 become one box at X = 6, six
        // kit pixels wide.
        for (int32 Column = 0; Column <= Columns; ++Column)
        {
            const bool bOn = Column < Columns && Coverage(Column, Row) > DitherThreshold(Row, Column);
            if (bOn && RunStart < 0)
            {
                RunStart = Column;
            }
            else if (!bOn && RunStart >= 0)
            {
                DrawBrush(Painter, GetWhiteBrush(), 2 * RunStart, 2 * Row, 2 * (Column - RunStart), 2, Color);
                RunStart = -1;
            }
        }
    }
    RaiseLayer(Painter);
}

// The one place where Context.Offset joins a position for box-like elements, so callers pass
// positions without it. A context without geometry gets a default one, though the drawing
// functions stop at CanDraw before that.
FPaintGeometry MakeGeometry(const FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size)
{
    const FGeometry Geometry = Context.Geometry ? *Context.Geometry : FGeometry();
    return Geometry.ToPaintGeometry(Position + Context.Offset, Size);
}

void FillRect(FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size, const FLinearColor& Color)
{
    const float Alpha = Color.A * Context.Opacity;
    if (!CanDraw(Context) || Size.X <= 0 || Size.Y <= 0 || Alpha <= LocalAlphaFloor)
    {
        return;
    }
    // A side is never thinner than one screen pixel, or a hairline could vanish when the interface
    // is scaled down: at scale 0.5 one pixel is 2 local units, so a 1-unit line is drawn 2 units
    // thick.
    const double OnePixel = 1.0 / GeometryScale(Context);
    const FVector2D Drawn(std::max(Size.X, OnePixel), std::max(Size.Y, OnePixel));
    FSlateDrawElement::MakeBox(*Context.ElementList, Context.LayerId, MakeGeometry(Context, Position, Drawn),
                               GetWhiteBrush(), ESlateDrawEffect::None, Color.CopyWithNewOpacity(Alpha));
    ++Context.LayerId;
}

// The side bars are shortened by T at both ends, so that the corners of a see-through outline are
// not blended twice: a height of 40 with T = 2 gives sides 36 high. At a height of 2 x T or less,
// FillRect skips them.
void DrawRectOutline(FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size,
                     const FLinearColor& Color, float T)
{
    const double X = Position.X;
    const double Y = Position.Y;
    const double W = Size.X;
    const double H = Size.Y;
    FillRect(Context, FVector2D(X, Y), FVector2D(W, T), Color);
    FillRect(Context, FVector2D(X, Y + H - T), FVector2D(W, T), Color);
    FillRect(Context, FVector2D(X, Y + T), FVector2D(T, H - 2 * T), Color);
    FillRect(Context, FVector2D(X + W - T, Y + T), FVector2D(T, H - 2 * T), Color);
}

namespace
{
// Stops comes by value because its alphas are changed here for the context's opacity. A faint
// gradient is still drawn, as its stops may differ in alpha.
void DrawGradient(FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size,
                  std::vector<FSlateGradientStop> Stops, EOrientation Orientation)
{
    if (!CanDraw(Context) || Size.X <= 0 || Size.Y <= 0)
    {
        return;
    }
    for (FSlateGradientStop& Stop : Stops)
    {
        Stop.Color.A *= Context.Opacity;
    }
    FSlateDrawElement::MakeGradient(*Context.ElementList, Context.LayerId,
                                    MakeGeometry(Context, Position, Size), std::move(Stops), Orientation,
                                    ESlateDrawEffect::None);
    ++Context.LayerId;
}
} // namespace

// Slate's orientation names the direction of the colour bands and not of the change, so a
// left-to-right blend asks for Orient_Vertical. The stops are placed in local units from 0 to
// Size.X.
void DrawHorizontalGradient(FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size,
                            const FLinearColor& Left, const FLinearColor& Right)
{
    DrawGradient(Context, Position, Size,
                 {FSlateGradientStop(FVector2D(0, 0), Left), FSlateGradientStop(FVector2D(Size.X, 0), Right)},
                 Orient_Vertical);
}

// The counterpart of the horizontal blend: the bands lie flat, so only the Y of the stops counts.
void DrawVerticalGradient(FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size,
                          const FLinearColor& Top, const FLinearColor& Bottom)
{
    DrawGradient(Context, Position, Size,
                 {FSlateGradientStop(FVector2D(0, 0), Top), FSlateGradientStop(FVector2D(0, Size.Y), Bottom)},
                 Orient_Horizontal);
}

void DrawLines(FVordelUIPaintContext& Context, const std::vector<FVector2D>& Points,
               const FLinearColor& Color, float Thickness)
{
    const float Alpha = Color.A * Context.Opacity;
    if (!CanDraw(Context) || Points.size() < 2 || Alpha <= LocalAlphaFloor)
    {
        return;
    }
    // The lines are given in the space of the whole widget and do not pass through MakeGeometry,
    // so the offset has to be added to each point here.
    std::vector<FVector2D> Shifted = Points;
    for (FVector2D& Point : Shifted)
    {
        Point = Point + Context.Offset;
    }
    FSlateDrawElement::MakeLines(*Context.ElementList, Context.LayerId, Context.Geometry->ToPaintGeometry(),
                                 std::move(Shifted), ESlateDrawEffect::None, Color.CopyWithNewOpacity(Alpha),
                                 true, Thickness);
    ++Context.LayerId;
}

void DrawLine(FVordelUIPaintContext& Context, FVector2D A, FVector2D B, const FLinearColor& Color,
              float Thickness)
{
    DrawLines(Context, {A, B}, Color, Thickness);
}

void DrawDiamond(FVordelUIPaintContext& Context, FVector2D Centre, float Radius, const FLinearColor& Color)
{
    const float Alpha = Color.A * Context.Opacity;
    if (!CanDraw(Context) || Radius <= 0.f || Alpha <= LocalAlphaFloor)
    {
        return;
    }
    // A square of side R x 1.4142 turned by 45 degrees (0.7853982 radians) reaches exactly R from
    // its centre: a radius of 10 needs a side of 14.14.
    const double Side = Radius * 1.4142135;
    FSlateDrawElement::MakeRotatedBox(
        *Context.ElementList, Context.LayerId,
        MakeGeometry(Context, Centre - FVector2D(Side / 2, Side / 2), FVector2D(Side, Side)), GetWhiteBrush(),
        ESlateDrawEffect::None, 0.7853982f, std::nullopt, FSlateDrawElement::RelativeToElement,
        Color.CopyWithNewOpacity(Alpha));
    ++Context.LayerId;
}

// The four corners lie R from the centre, as in DrawDiamond, and the first is repeated at the end
// because DrawLines does not close a path.
void DrawDiamondOutline(FVordelUIPaintContext& Context, FVector2D Centre, float R, const FLinearColor& Color,
                        float Thickness)
{
    const double X = Centre.X;
    const double Y = Centre.Y;
    DrawLines(Context,
              {FVector2D(X, Y - R), FVector2D(X + R, Y), FVector2D(X, Y + R), FVector2D(X - R, Y),
               FVector2D(X, Y - R)},
              Color, Thickness);
}

// Builds a soft-edged band from strips two screen pixels high. Each strip fades in over the first
// 32% of the width and out over the last 32%, and its strength falls off from the middle row
// towards the top and bottom.
void DrawSoftBand(FVordelUIPaintContext& Context, FVector2D Centre, FVector2D HalfSize,
                  const FLinearColor& Color)
{
    const float Strength = Color.A * Context.Opacity;
    if (!CanDraw(Context) || HalfSize.X <= 0 || HalfSize.Y <= 0 || Strength <= LocalAlphaFloor)
    {
        return;
    }
    const double G = GeometryScale(Context);
    const double Top = Centre.Y - HalfSize.Y + Context.Offset.Y;
    // The band's edges are rounded to whole screen pixels, so that neighbouring strips meet
    // without a seam or a doubled row. A band that rounds to nothing skips the loop, and with it
    // the division by End - First.
    const int32 First = FMath::FloorToInt(G * Top + 0.5);
    const int32 End = FMath::FloorToInt(G * (Top + 2 * HalfSize.Y) + 0.5);
    const double Width = 2 * HalfSize.X;
    const FGeometry Geometry = *Context.Geometry;
    for (int32 Row = First; Row < End; Row += 2)
    {
        // V is the strip's middle on a scale from -1 at the top to 1 at the bottom. For a band of
        // ten pixels it takes -0.8, -0.4, 0, 0.4 and 0.8, and the squared falloff makes the
        // strengths 0.13, 0.71, 1, 0.71 and 0.13.
        const double V = 2.0 * (Row + 1 - First) / (End - First) - 1.0;
        const double Falloff = std::max(0.0, 1.0 - V * V);
        const FLinearColor Lit = Color.CopyWithNewOpacity(static_cast<float>(Falloff * Falloff * Strength));
        const FLinearColor Clear = Color.CopyWithNewOpacity(0.f);
        // The offset is added by hand because the geometry is used directly; on the Y side it is
        // already in Row, through Top.
        const FVector2D Position(Centre.X - HalfSize.X + Context.Offset.X, Row / G);
        FSlateDrawElement::MakeGradient(*Context.ElementList, Context.LayerId,
                                        Geometry.ToPaintGeometry(Position, FVector2D(Width, 2 / G)),
                                        {FSlateGradientStop(FVector2D(0, 0), Clear),
                                         FSlateGradientStop(FVector2D(0.32 * Width, 0), Lit),
                                         FSlateGradientStop(FVector2D(0.68 * Width, 0), Lit),
                                         FSlateGradientStop(FVector2D(Width, 0), Clear)},
                                        Orient_Vertical, ESlateDrawEffect::None);
    }
    // The strips do not overlap, so they all share one layer.
    ++Context.LayerId;
}

// Four gradients of depth D, each running from the full colour at its edge to clear. They overlap
// in the corners, which therefore come out stronger than the sides.
void DrawEdgeFade(FVordelUIPaintContext& Context, FVector2D AreaSize, const FLinearColor& Color, float D)
{
    const FLinearColor Clear = Color.CopyWithNewOpacity(0.f);
    const double W = AreaSize.X;
    const double H = AreaSize.Y;
    DrawVerticalGradient(Context, FVector2D(0, 0), FVector2D(W, D), Color, Clear);
    DrawVerticalGradient(Context, FVector2D(0, H - D), FVector2D(W, D), Clear, Color);
    DrawHorizontalGradient(Context, FVector2D(0, 0), FVector2D(D, H), Color, Clear);
    DrawHorizontalGradient(Context, FVector2D(W - D, 0), FVector2D(D, H), Clear, Color);
}

// All or nothing: if a single point cannot be projected, the path is not drawn and not counted, as
// joining the remaining points would draw a false line across the screen.
void DrawWorldPath(FVordelWorldOutlineContext& Outline, const std::vector<FVector>& Points,
                   const FLinearColor& Color, bool bClosed)
{
    if (!Outline.Context)
    {
        return;
    }
    // Projected points are in viewport pixels, while lines are drawn in local units, hence the
    // division; the floor guards against a scale of zero.
    const double Scale = std::max(Outline.GeometryScale, 1e-4f);
    std::vector<FVector2D> Local;
    Local.reserve(Points.size() + 1);
    for (const FVector& Point : Points)
    {
        FVector2D Screen;
        if (!FScreenProjection::ProjectWorldToScreen(Outline.PlayerController.Get(), Point, Screen, false))
        {
            return;
        }
        Local.push_back(Screen * (1.0 / Scale));
    }
    // Two points already make the whole line, so closing starts at three.
    if (bClosed && Local.size() > 2)
    {
        Local.push_back(Local.front());
    }
    DrawLines(*Outline.Context, Local, Color, Outline.Thickness);
    // Counts the paths whose points all projected, including one that DrawLines then leaves out
    // because its colour is too faint.
    if (Outline.Counter)
    {
        ++*Outline.Counter;
    }
}

// The outline lies in the plane of SideAxis and world up. Two half circles of 13 points each, 15
// degrees apart, run over the top and back under the bottom, and the joins between them form the
// straight sides.
void DrawWorldCapsule(FVordelWorldOutlineContext& Outline, const FVector& Centre, float Radius,
                      float HalfHeight, const FLinearColor& Color)
{
    // The distance from the centre to the middle of each cap: a half height of 88 and a radius of
    // 34 give 54. When the radius is the larger, it is 0 and the outline becomes a circle.
    const double Straight = std::max(HalfHeight - Radius, 0.f);
    const FVector& Side = Outline.SideAxis;
    const FVector Up(0, 0, 1);
    std::vector<FVector> Points;
    Points.reserve(26);
    for (int32 I = 0; I <= 12; ++I)
    {
        const float A = static_cast<float>(I) * 0.2617994f;
        Points.push_back(Centre + Side * (Radius * std::cos(A)) + Up * (Radius * std::sin(A) + Straight));
    }
    for (int32 J = 0; J <= 12; ++J)
    {
        const float A = 3.1415927f + static_cast<float>(J) * 0.2617994f;
        Points.push_back(Centre + Side * (Radius * std::cos(A)) + Up * (Radius * std::sin(A) - Straight));
    }
    DrawWorldPath(Outline, Points, Color, true);
}

// Forty points, 9 degrees apart, all at the world height Height. The last one stops short of the
// first, and closing the path draws the final side.
void DrawWorldRing(FVordelWorldOutlineContext& Outline, FVector2D Centre, float Radius, float Height,
                   const FLinearColor& Color)
{
    std::vector<FVector> Points;
    Points.reserve(40);
    for (int32 I = 0; I < 40; ++I)
    {
        const float A = static_cast<float>(I) * 0.15707964f;
        Points.emplace_back(Centre.X + Radius * std::cos(A), Centre.Y + Radius * std::sin(A), Height);
    }
    DrawWorldPath(Outline, Points, Color, true);
}

// One brush for the whole run of the program, so its address stays good for elements that hold on
// to it. Being white, it takes exactly the tint it is drawn with.
const FSlateBrush* GetWhiteBrush()
{
    static const FSlateBrush Brush = []
    {
        FSlateBrush White;
        White.DrawAs = ESlateBrushDrawType::Image;
        White.ImageSize = FVector2D(0, 0);
        White.TintColor = FLinearColor::White;
        return White;
    }();
    return &Brush;
}

// The narrowing casts pick out the bytes: 0xE8B850 gives red E8, green B8 and blue 50. Alpha comes
// only from the parameter; bits above the red byte are dropped.
FLinearColor SrgbColor(uint32 Rgb, float Alpha)
{
    const FLinearColor Linear = FLinearColor::FromSRGBColor(
        FColor(static_cast<uint8>(Rgb >> 16), static_cast<uint8>(Rgb >> 8), static_cast<uint8>(Rgb)));
    return Linear.CopyWithNewOpacity(Alpha);
}

FLinearColor GoldColor()
{
    return SrgbColor(0xCBBF9F);
}

FLinearColor AmberColor()
{
    return SrgbColor(AmberRgb);
}

FLinearColor DuskColor()
{
    return SrgbColor(0x8A8FB4);
}

FLinearColor CreamColor()
{
    return SrgbColor(0xFFF4D0);
}

std::string GetUIDir()
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "UI");
}

// OutLines is written only on success, so a caller's lines survive a failed read. A file counts as
// empty when every line is blank or starts with "#", which sends callers to their fallback just as
// a missing file does.
bool ReadTextFile(const std::string& Path, const char* Fallback, std::vector<std::string>& OutLines)
{
    // Each file the warning was given for, with its time stamp then: named again only once changed.
    static std::unordered_map<std::string, double> Named;
    std::vector<std::string> Lines;
    const char* Problem = nullptr;
    if (!FFileHelper::LoadFileToStringArray(Lines, Path))
    {
        Problem = "is missing or unreadable";
    }
    else if (!std::all_of(Lines.begin(), Lines.end(), IsPlainTextLine))
    {
        Problem = "is not text";
    }
    else if (std::all_of(Lines.begin(), Lines.end(),
                         [](const std::string& Line)
                         {
                             const std::string Trimmed = Str::Trim(Line);
                             return Trimmed.empty() || Trimmed[0] == '#';
                         }))
    {
        Problem = "is empty";
    }
    if (!Problem)
    {
        // Forgets the earlier warning, so that a file which was mended and then broke again is
        // named once more.
        Named.erase(Path);
        OutLines = std::move(Lines);
        return true;
    }
    const double Stamp = IFileManager::Get().GetTimeStamp(Path);
    if (const auto Found = Named.find(Path); Found == Named.end() || Found->second != Stamp)
    {
        Named[Path] = Stamp;
        UE_LOG(LogVordel, Warning, "UI: %s %s; %s", Path.c_str(), Problem, Fallback);
    }
    return false;
}

std::string GetKitFolder()
{
    return FPaths::Combine(GetUIDir(), "kit");
}

// Sets up the kit without loading any picture; LoadPage and LoadPicture do that when first asked.
// The order of the pages is the PageIndex that callers pass, and FindGlyph relies on index 2 being
// the capitals-only page. bReady tells only that the first font's picture exists.
TSharedRef<FVordelUIKit> Build(UObject* Owner, const std::string& KitFolder)
{
    auto Kit = MakeShared<FVordelUIKit>();
    Kit->Owner = Owner;
    Kit->Folder = KitFolder;
    const std::u32string Serif =
        U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,:;-—·'’\"“”?!/()%+&<>…";
    SetUpPage(Kit->Pages[0], "fonts/serif_white", Serif, 11, 11, 4, 1);
    SetUpPage(Kit->Pages[1], "fonts/serif_italic", Serif, 14, 11, 4, 0);
    SetUpPage(Kit->Pages[2], "fonts/tiny_white", U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ/%+-.:×↑↓←→", 7, 7, 3,
              1);
    SetUpPage(Kit->Pages[3], "contract/font_large", ContractGlyphs(), 8, 10, 4, 1);
    SetUpPage(Kit->Pages[4], "contract/font_small", ContractGlyphs(), 8, 10, 3, 1);
    Kit->bReady = FPaths::FileExists(FPaths::Combine(KitFolder, "fonts/serif_white.png"));
    return Kit;
}

// Serves a picture from the kit's map, or loads it on the first request. OutAlpha is filled only
// by the call that does the loading; on later calls the same bytes are found in the picture's
// Alpha.
FVordelKitPicture* LoadPicture(FVordelUIKit& Kit, FName Name, std::vector<uint8>* OutAlpha)
{
    if (auto Found = Kit.Pictures.find(Name); Found != Kit.Pictures.end())
    {
        return Found->second.get();
    }
    // The empty entry goes into the map before the loading is tried, so a failure is remembered as
    // null: later requests return at once, without reading the disk or repeating the warning.
    std::unique_ptr<FVordelKitPicture>& Entry = Kit.Pictures[Name];
    std::string Path;
    if (!FPaths::ResolveInsideIgnoringCase(Kit.Folder, Name.ToString() + ".png", Path, "UI kit picture"))
    {
        return nullptr;
    }
    UObject* Owner = Kit.Owner.Get();
    UTexture2D* Texture =
        Owner && FPaths::FileExists(Path) ? FImageUtils::ImportFileAsTexture2D(Path) : nullptr;
    if (!Texture)
    {
        UE_LOG(LogVordel, Warning, "UI kit: %s is missing or unreadable", Path.c_str());
        return nullptr;
    }
    Texture->SRGB = true;
    // Nearest filtering keeps the texels hard-edged when the picture is enlarged by a whole scale.
    Texture->Filter = TF_Nearest;
    Texture->AddToRoot();
    Texture->UpdateResource();
    AddKitPicture(Owner, Name, Texture);

    auto Picture = std::make_unique<FVordelKitPicture>();
    Picture->Width = Texture->GetSizeX();
    Picture->Height = Texture->GetSizeY();
    Picture->Texture = Texture;
    Picture->WholeBrush =
        MakeShared<FSlateBrush>(MakeTextureBrush(Texture, FVector2D(Picture->Width, Picture->Height)));
    // The alpha is copied because MeasureGlyphs and DrawCornerPicture need to know which texels
    // show, and they read it from here and not from the texture.
    Picture->Alpha.reserve(Texture->Pixels.size());
    for (const FColor& Pixel : Texture->Pixels)
    {
        Picture->Alpha.push_back(Pixel.A);
    }
    if (OutAlpha)
    {
        *OutAlpha = Picture->Alpha;
    }
    Entry = std::move(Picture);
    return Entry.get();
}

// Only looks and never loads. Null can mean that the picture was not asked for yet as well as that
// its loading failed.
FVordelKitPicture* FindTexture(FVordelUIKit& Kit, FName Name)
{
    const auto Found = Kit.Pictures.find(Name);
    return Found != Kit.Pictures.end() ? Found->second.get() : nullptr;
}

FVordelKitPicture* GetPicture(FVordelUIKit& Kit, FName Name)
{
    return LoadPicture(Kit, Name);
}

// Returns a brush owned by the picture, so the pointer is good for as long as the picture stays in
// the kit. The region is not clipped to the picture here; DrawKeyCap, for one, clips its own.
const FSlateBrush* GetBrush(FVordelUIKit& Kit, FName Name, const FVordelKitRegion& Region)
{
    FVordelKitPicture* Picture = GetPicture(Kit, Name);
    if (!Picture || !Picture->Texture.IsValid() || Region.X1 - Region.X0 <= 0 || Region.Y1 - Region.Y0 <= 0)
    {
        return nullptr;
    }
    if (Region == FVordelKitRegion{0, 0, Picture->Width, Picture->Height})
    {
        return Picture->WholeBrush.get();
    }
    // One brush is made for each distinct region and then reused, so drawing text does not create
    // brushes every frame.
    TSharedPtr<FSlateBrush>& Brush = Picture->RegionBrushes[Region];
    if (!Brush)
    {
        Brush = MakeShared<FSlateBrush>(*Picture->WholeBrush);
        Brush->ImageSize = FVector2D(Region.X1 - Region.X0, Region.Y1 - Region.Y0);
        const double W = Picture->Width;
        const double H = Picture->Height;
        // The region as fractions of the picture: {16, 0, 32, 16} in a 64 x 32 picture becomes
        // (0.25, 0) to (0.5, 0.5).
        Brush->UVRegion = {FVector2D(Region.X0 / W, Region.Y0 / H), FVector2D(Region.X1 / W, Region.Y1 / H)};
    }
    return Brush.get();
}

// An owner that does not implement the interface, or a null one, is passed over without a word.
void AddKitPicture(UObject* Owner, FName Name, UTexture2D* Texture)
{
    if (auto* Keeper = dynamic_cast<IVordelKitOwner*>(Owner))
    {
        Keeper->KeepKitPicture(Name, Texture);
    }
}

// Without a picture the layer stays put, whereas the region functions raise it even when there was
// nothing to draw.
void DrawPictureAt(FVordelKitPainter& Painter, FName Name, int32 X, int32 Y, const FLinearColor& Tint)
{
    const FVordelKitPicture* Picture = PictureOf(Painter, Name);
    if (!Picture)
    {
        return;
    }
    DrawBrush(Painter, Picture->WholeBrush.get(), X, Y, Picture->Width, Picture->Height, Tint);
    RaiseLayer(Painter);
}

void DrawPictureRegion(FVordelKitPainter& Painter, FName Name, const FVordelKitRegion& Region, int32 X,
                       int32 Y, const FLinearColor& Tint)
{
    DrawPictureRegionStretched(Painter, Name, Region, X, Y, Region.X1 - Region.X0, Region.Y1 - Region.Y0,
                               Tint);
}

void DrawPictureRegionStretched(FVordelKitPainter& Painter, FName Name, const FVordelKitRegion& Region,
                                int32 X, int32 Y, int32 W, int32 H, const FLinearColor& Tint)
{
    DrawBrush(Painter, BrushOf(Painter, Name, Region), X, Y, W, H, Tint);
    RaiseLayer(Painter);
}

// Zoom counts screen pixels per texel and not kit pixels, so a picture can be shown finer than the
// kit's own grid. The drawn size may be a fraction of a kit pixel, while the returned width is
// rounded up: 48 texels at zoom 2 and scale 5 are drawn 19.2 wide and reported as 20.
int32 DrawPictureRegionZoomed(FVordelKitPainter& Painter, FName Name, const FVordelKitRegion& Region, int32 X,
                              int32 Y, int32 Zoom, const FLinearColor& Tint)
{
    const int32 S = std::max(Painter.Scale, 1);
    const int32 RegionWidth = Region.X1 - Region.X0;
    const int32 RegionHeight = Region.Y1 - Region.Y0;
    DrawKitBox(Painter, BrushOf(Painter, Name, Region), static_cast<float>(X), static_cast<float>(Y),
               static_cast<float>(Zoom * RegionWidth) / S, static_cast<float>(Zoom * RegionHeight) / S, Tint);
    RaiseLayer(Painter);
    return std::max(0, (Zoom * RegionWidth + S - 1) / S);
}

void DrawSheetFrame(FVordelKitPainter& Painter, FName Name, int32 FrameWidth, int32 FrameHeight, int32 Index,
                    int32 X, int32 Y, const FLinearColor& Tint)
{
    const FVordelKitPicture* Picture = PictureOf(Painter, Name);
    // Only whole frames count: a sheet 100 wide with 32-wide frames has 3 columns. The lower
    // limits of 1 keep the divisions and remainders below defined when the picture is missing or a
    // frame size is 0.
    const int32 Columns = std::max(1, (Picture ? Picture->Width : 0) / std::max(FrameWidth, 1));
    const int32 Rows = std::max(1, (Picture ? Picture->Height : 0) / std::max(FrameHeight, 1));
    const int32 Count = Columns * Rows;
    // Wraps the index both ways, as the remainder of a negative number is negative in C++: with 8
    // frames, 9 gives 1 and -1 gives 7.
    const int32 Frame = (Count + Index % Count) % Count;
    DrawPictureRegion(Painter, Name,
                      RegionOfSize(FrameWidth * (Frame % Columns), FrameHeight * (Frame / Columns),
                                   FrameWidth, FrameHeight),
                      X, Y, Tint);
}

void DrawNineSlice(FVordelKitPainter& Painter, FName Name, int32 X, int32 Y, int32 W, int32 H, int32 C,
                   const FLinearColor& Tint)
{
    const FVordelKitPicture* Picture = PictureOf(Painter, Name);
    // A box narrower or lower than two corners is not drawn at all, since its corners would
    // overlap.
    if (!Picture || Picture->Width < 3 * C || Picture->Height < 3 * C || W < 2 * C || H < 2 * C)
    {
        return;
    }
    const int32 PW = Picture->Width;
    const int32 PH = Picture->Height;
    const auto Slice = [&](FVordelKitRegion Region, int32 SX, int32 SY, int32 SW, int32 SH)
    { DrawBrush(Painter, BrushOf(Painter, Name, Region), SX, SY, SW, SH, Tint); };
    // The middle and the edges stretch a sample one texel thick, taken 4 texels in from the
    // corner, so they are even along their length whatever the size; with C = 8 the middle is all
    // texel (12, 12). The corners keep their own size, and no piece overlaps another, so one layer
    // does.
    Slice({C + 4, C + 4, C + 5, C + 5}, X + C, Y + C, W - 2 * C, H - 2 * C);
    Slice({C + 4, 0, C + 5, C}, X + C, Y, W - 2 * C, C);
    Slice({C + 4, PH - C, C + 5, PH}, X + C, Y + H - C, W - 2 * C, C);
    Slice({0, C + 4, C, C + 5}, X, Y + C, C, H - 2 * C);
    Slice({PW - C, C + 4, PW, C + 5}, X + W - C, Y + C, C, H - 2 * C);
    Slice({0, 0, C, C}, X, Y, C, C);
    Slice({PW - C, 0, PW, C}, X + W - C, Y, C, C);
    Slice({0, PH - C, C, PH}, X, Y + H - C, C, C);
    Slice({PW - C, PH - C, PW, PH}, X + W - C, Y + H - C, C, C);
    RaiseLayer(Painter);
}

void DrawThreeSlice(FVordelKitPainter& Painter, FName Name, int32 X, int32 Y, int32 W,
                    const FLinearColor& Tint)
{
    const FVordelKitPicture* Picture = PictureOf(Painter, Name);
    if (!Picture || Picture->Width < 1 || W < 1)
    {
        return;
    }
    const int32 PW = Picture->Width;
    const int32 PH = Picture->Height;
    // The left half is rounded down to an even width. A 50-wide picture splits into 24 and 26;
    // drawn 100 wide, that leaves a gap of 50 to be tiled.
    const int32 Half = (PW / 2) & ~1;
    // In a width too small for both halves, each is cut from its inner side, so the outer ends
    // stay whole: a 50-wide picture drawn 30 wide shows its first 14 and last 16 columns.
    const int32 Left = std::min(Half, (W / 2) & ~1);
    const int32 Right = std::min(PW - Half, W - Left);
    DrawBrush(Painter, BrushOf(Painter, Name, {0, 0, Left, PH}), X, Y, Left, PH, Tint);
    DrawBrush(Painter, BrushOf(Painter, Name, {PW - Right, 0, PW, PH}), X + W - Right, Y, Right, PH, Tint);
    if (W - Left - Right >= 1)
    {
        // The gap repeats the four columns round the split. TileBrushRegion raises the layer
        // itself, which is why only the other branch does so; either way the picture takes one
        // layer.
        TileBrushRegion(Painter, Name, {Half - 2, 0, Half + 2, PH}, X + Left, Y, W - Left - Right, PH, Tint);
    }
    else
    {
        RaiseLayer(Painter);
    }
}

void TileBrushRegion(FVordelKitPainter& Painter, FName Name, const FVordelKitRegion& Region, int32 X, int32 Y,
                     int32 W, int32 H, const FLinearColor& Tint)
{
    const int32 RW = Region.X1 - Region.X0;
    const int32 RH = Region.Y1 - Region.Y0;
    // An empty region would make the loops step by zero and never end.
    if (RW >= 1 && RH >= 1)
    {
        for (int32 Row = 0; Row < H; Row += RH)
        {
            // The last row and column of tiles are cut and not squeezed, with the source region
            // cut to match: 50 across in tiles of 4 makes twelve whole ones and one of 2.
            const int32 TileHeight = std::min(RH, H - Row);
            for (int32 Column = 0; Column < W; Column += RW)
            {
                const int32 TileWidth = std::min(RW, W - Column);
                DrawBrush(Painter,
                          BrushOf(Painter, Name, RegionOfSize(Region.X0, Region.Y0, TileWidth, TileHeight)),
                          X + Column, Y + Row, TileWidth, TileHeight, Tint);
            }
        }
    }
    RaiseLayer(Painter);
}

// Puts the four quarters of a picture into the canvas corners at their own size and fills the gaps
// between them by repeating a thin strip from beside the middle line. So a frame fits any canvas
// without being stretched.
void DrawCornerPicture(FVordelKitPainter& Painter, FName Name, float Alpha)
{
    FVordelKitPicture* Picture = PictureOf(Painter, Name);
    if (!Picture || Picture->Width <= 0 || Alpha <= 0.f || !Painter.Context)
    {
        return;
    }
    const int32 PW = Picture->Width;
    const int32 PH = Picture->Height;
    const int32 CW = Painter.CanvasWidth;
    const int32 CH = Painter.CanvasHeight;
    const int32 HX = PW / 2;
    const int32 HY = PH / 2;
    const FLinearColor Tint(1, 1, 1, Alpha);
    // All the pieces belong on this one layer, while TileBrushRegion raises the layer at each
    // call; Strip therefore sets it back.
    const int32 Start = Painter.Context->LayerId;
    // A frame picture is clear over most of its middle, and every clear texel drawn still costs the
    // screen a pixel's blend: only the rows and columns of it that show anything are drawn.
    const bool bKnowsAlpha = Picture->Alpha.size() == static_cast<size_t>(PW) * PH;
    const auto Shows = [&](int32 X, int32 Y) { return !bKnowsAlpha || Picture->Alpha[Y * PW + X] > 0; };
    // The region cut down to the rows (or, across, the columns) where anything shows; empty if none.
    const auto Trimmed = [&](FVordelKitRegion Region, bool bAcross)
    {
        // The scan over the texels runs once for each region and direction; its result stays with
        // the picture, so later frames only look it up.
        const auto [It, bNew] = Picture->ShownParts.try_emplace({Region, bAcross});
        if (!bNew)
        {
            return It->second;
        }
        // Lo starts at the far end and Hi at the near one, so a region in which nothing shows ends
        // with Lo >= Hi and becomes an empty region, which the callers skip.
        int32 Lo = bAcross ? Region.X1 : Region.Y1, Hi = bAcross ? Region.X0 : Region.Y0;
        for (int32 Y = Region.Y0; Y < Region.Y1; ++Y)
        {
            for (int32 X = Region.X0; X < Region.X1; ++X)
            {
                if (Shows(X, Y))
                {
                    Lo = std::min(Lo, bAcross ? X : Y);
                    Hi = std::max(Hi, (bAcross ? X : Y) + 1);
                }
            }
        }
        It->second = Lo >= Hi  ? FVordelKitRegion{Region.X0, Region.Y0, Region.X0, Region.Y0}
                     : bAcross ? FVordelKitRegion{Lo, Region.Y0, Hi, Region.Y1}
                               : FVordelKitRegion{Region.X0, Lo, Region.X1, Hi};
        return It->second;
    };
    // A corner in bands of eight rows, each drawn across only where it shows.
    const auto Quarter = [&](FVordelKitRegion Region, int32 QX, int32 QY)
    {
        for (int32 Y = Region.Y0; Y < Region.Y1; Y += 8)
        {
            // A corner 20 rows high gives bands of 8, 8 and 4. Trimming each one apart lets a
            // curved or slanting frame skip far more clear texels than one rectangle round the
            // whole corner could.
            const FVordelKitRegion Band =
                Trimmed({Region.X0, Y, Region.X1, std::min(Y + 8, Region.Y1)}, true);
            if (Band.X1 > Band.X0)
            {
                // The trimmed columns are added back to the position, so the band lands where it
                // lay in the untrimmed corner.
                DrawBrush(Painter, BrushOf(Painter, Name, Band), QX + Band.X0 - Region.X0, QY + Y - Region.Y0,
                          Band.X1 - Band.X0, Band.Y1 - Band.Y0, Tint);
            }
        }
    };
    Quarter({0, 0, HX, HY}, 0, 0);
    Quarter({HX, 0, PW, HY}, CW - HX, 0);
    Quarter({0, HY, HX, PH}, 0, CH - HY);
    Quarter({HX, HY, PW, PH}, CW - HX, CH - HY);
    // An edge's strip is its column (or row) of texels repeated along it, trimmed across its depth.
    const auto Strip = [&](FVordelKitRegion Region, bool bAlongX, int32 SX, int32 SY, int32 SW, int32 SH)
    {
        const FVordelKitRegion Shown = Trimmed(Region, !bAlongX);
        if (bAlongX && Shown.Y1 > Shown.Y0)
        {
            TileBrushRegion(Painter, Name, Shown, SX, SY + Shown.Y0 - Region.Y0, SW, Shown.Y1 - Shown.Y0,
                            Tint);
        }
        else if (!bAlongX && Shown.X1 > Shown.X0)
        {
            TileBrushRegion(Painter, Name, Shown, SX + Shown.X0 - Region.X0, SY, Shown.X1 - Shown.X0, SH,
                            Tint);
        }
        Painter.Context->LayerId = Start;
    };
    // Strips are needed only where the canvas exceeds the picture. With a 480-wide picture on a
    // 683-wide canvas, the corners end at 240 and start again at 443, and the strip fills the 203
    // between them.
    if (CW - PW >= 1)
    {
        Strip({HX - 4, 0, HX, HY}, true, HX, 0, CW - PW, HY);
        Strip({HX - 4, HY, HX, PH}, true, HX, CH - HY, CW - PW, HY);
    }
    if (CH - PH >= 1)
    {
        Strip({0, HY - 4, HX, HY}, false, 0, HY, HX, CH - PH);
        Strip({HX, HY - 4, PW, HY}, false, CW - HX, HY, HX, CH - PH);
    }
    Painter.Context->LayerId = Start + 1;
}

void DrawVignette(FVordelKitPainter& Painter, float Alpha)
{
    DrawCornerPicture(Painter, "ui/vignette", Alpha);
}

namespace
{
void FillBackdropBase(FVordelKitPainter& Painter, const FLinearColor& Tint)
{
    const FLinearColor Base = SrgbColor(InkRgb);
    // Reaches one kit pixel past the canvas on every side, which covers the leftover screen pixels
    // that LayCanvas splits between the edges, as each share is smaller than a kit pixel.
    FillKitRect(Painter, -1, -1, Painter.CanvasWidth + 2, Painter.CanvasHeight + 2,
                FLinearColor(Base.R * Tint.R, Base.G * Tint.G, Base.B * Tint.B, Tint.A));
}
} // namespace

// The base colour goes down first, so it shows round a picture smaller than the canvas and stands
// alone when the picture is missing. A larger picture gets a negative position and hangs over
// evenly on both sides.
void DrawBackdrop(FVordelKitPainter& Painter, const FLinearColor& Tint)
{
    FillBackdropBase(Painter, Tint);
    const FVordelKitPicture* Picture = PictureOf(Painter, "backdrop_night_sea");
    if (Picture && Picture->Width >= 1)
    {
        DrawPictureAt(Painter, "backdrop_night_sea", (Painter.CanvasWidth - Picture->Width) / 2,
                      (Painter.CanvasHeight - Picture->Height) / 2, Tint);
    }
}

bool DrawBackdropFrame(FVordelKitPainter& Painter, FName Name, int32 FrameWidth, int32 FrameHeight,
                       int32 Index, const FLinearColor& Tint)
{
    const FVordelKitPicture* Picture = PictureOf(Painter, Name);
    // Tested before anything is painted, so a caller that gets false finds the canvas untouched
    // and can draw another backdrop.
    if (!Picture || FrameWidth < 1 || FrameHeight < 1 || Picture->Width < FrameWidth ||
        Picture->Height < FrameHeight)
    {
        return false;
    }
    FillBackdropBase(Painter, Tint);
    DrawSheetFrame(Painter, Name, FrameWidth, FrameHeight, Index, (Painter.CanvasWidth - FrameWidth) / 2,
                   (Painter.CanvasHeight - FrameHeight) / 2, Tint);
    return true;
}

FSlateFontInfo MakeFont(float Size, FName Typeface, int32 LetterSpacing)
{
    FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(Typeface, Size);
    Font.LetterSpacing = LetterSpacing;
    return Font;
}

// Without a font file in the interface folder, the engine's default font in its "Light" face
// stands in.
FSlateFontInfo GetKitFont(float Size, int32 LetterSpacing)
{
    const std::string& Face = LoadFontFace();
    if (Face.empty())
    {
        return MakeFont(Size, "Light", LetterSpacing);
    }
    FSlateFontInfo Font(FName(Face), Size, "Regular");
    Font.LetterSpacing = LetterSpacing;
    return Font;
}

std::string FindFontFaceFile(const std::string& Folder)
{
    // Any .ttf file wins over an .otf one, and the first file listed is taken, so the folder is
    // best kept to a single font.
    for (const char* Extension : {".ttf", ".otf"})
    {
        const std::vector<std::string> Files = IFileManager::Get().FindFiles(Folder, Extension);
        if (!Files.empty())
        {
            return FPaths::Combine(Folder, FPaths::GetCleanFilename(Files.front()));
        }
    }
    return std::string();
}

const std::string& LoadFontFace()
{
    // Looked up once for the run of the program, an empty result included, so a font file added
    // later is noticed only after a restart.
    static const std::string Face = FindFontFaceFile(FPaths::Combine(GetUIDir(), "Fonts"));
    return Face;
}

// Loads a page on first use and always returns one, as an index out of range is clamped to the
// nearest page. A page without a usable picture keeps all its widths at 0, so its text is measured
// and drawn as spaces.
FVordelKitPage& LoadPage(FVordelUIKit& Kit, int32 PageIndex)
{
    FVordelKitPage& Page = Kit.Pages[std::clamp(PageIndex, 0, static_cast<int32>(Kit.Pages.size()) - 1)];
    if (Page.bLoaded)
    {
        return Page;
    }
    // Set before the loading, so that a page which fails is not tried again for every text drawn.
    Page.bLoaded = true;
    Page.Offsets.assign(Page.Glyphs.size(), 0);
    Page.Widths.assign(Page.Glyphs.size(), 0);
    const FVordelKitPicture* Picture = GetPicture(Kit, Page.Picture);
    // MeasureGlyphs indexes the alpha by the picture's width and height, so the sizes must agree
    // before it may run.
    if (!Picture || Picture->Alpha.size() != static_cast<size_t>(Picture->Width) * Picture->Height)
    {
        return Page;
    }
    // A width file beside the picture has precedence; the ink is measured only when that file is
    // missing or does not match the glyph count.
    if (!ReadGlyphWidths(FPaths::Combine(Kit.Folder, Page.Picture.ToString() + ".txt"), Page))
    {
        MeasureGlyphs(*Picture, Page);
    }
    return Page;
}

int32 MeasurePixelText(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text)
{
    const FVordelKitPage* Page = PageOf(Painter, PageIndex);
    if (!Page)
    {
        return 0;
    }
    int32 Sum = 0;
    for (char32_t C : DecodeUtf8(Text))
    {
        const int32 Glyph = FindGlyph(*Page, PageIndex, C);
        // A space, or a character the page lacks, adds SpaceWidth alone, without letter spacing.
        // These steps must stay the same as those in WalkGlyphs, or aligned text would drift from
        // its measured width.
        Sum += Glyph < 0 ? Page->SpaceWidth : Page->Widths[Glyph] + Page->LetterSpacing;
    }
    if (Page->LetterSpacing >= 1)
    {
        // The spacing after the last letter is not part of the text. With 5-wide letters, a space
        // of 3 and a spacing of 1, "A B" comes to 6 + 3 + 6 - 1 = 14. Empty text would fall to -1,
        // hence the limit below.
        Sum -= Page->LetterSpacing;
    }
    return std::max(Sum, 0);
}

namespace
{
// Walks the first Limit letters of Text (every letter with a negative Limit) from Pen, Scale screen
// pixels a text pixel: a letter the page lacks moves the pen a space on; each other is handed to
// Draw(Glyph, Pen) and moves the pen its width and the letter spacing on.
template <class FDraw>
void WalkGlyphs(const FVordelKitPage& Page, int32 PageIndex, const std::string& Text, int32 Pen, int32 Scale,
                int32 Limit, FDraw&& Draw)
{
    int32 Drawn = 0;
    for (char32_t C : DecodeUtf8(Text))
    {
        if (Limit >= 0 && Drawn >= Limit)
        {
            break;
        }
        // Spaces and missing letters count towards the limit too, so text that is typed out pauses
        // on them as on any letter.
        ++Drawn;
        const int32 Glyph = FindGlyph(Page, PageIndex, C);
        if (Glyph < 0)
        {
            Pen += Page.SpaceWidth * Scale;
            continue;
        }
        Draw(Glyph, Pen);
        Pen += (Page.Widths[Glyph] + Page.LetterSpacing) * Scale;
    }
}
} // namespace

int32 DrawPixelText(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text, int32 X, int32 Y,
                    const FLinearColor& Color, int32 Alignment, bool bShadow, int32 Limit)
{
    const FVordelKitPage* Page = PageOf(Painter, PageIndex);
    // The whole text is measured even when Limit shows only part of it, so centred or
    // right-aligned text stays in place while it is being typed out.
    const int32 Width = MeasurePixelText(Painter, PageIndex, Text);
    if (!Page || !Painter.Context)
    {
        return Width;
    }
    FVordelUIPaintContext& Context = *Painter.Context;
    // All the shadows go on Base and all the letters on Base + 1, so no letter's shadow darkens
    // the letter before it. The layer ends at Base + 2, with or without shadows.
    const int32 Base = Context.LayerId;
    const FLinearColor Shadow = SrgbColor(InkRgb, 0.9f * Color.A);
    WalkGlyphs(*Page, PageIndex, Text, AlignedStart(X, Width, Alignment), 1, Limit,
               [&](int32 Glyph, int32 Pen)
               {
                   const int32 GlyphWidth = Page->Widths[Glyph];
                   const FSlateBrush* Brush = BrushOf(Painter, Page->Picture, GlyphRegion(*Page, Glyph));
                   if (bShadow)
                   {
                       Context.LayerId = Base;
                       DrawBrush(Painter, Brush, Pen + 1, Y + 1, GlyphWidth, Page->CellHeight, Shadow);
                   }
                   Context.LayerId = Base + 1;
                   DrawBrush(Painter, Brush, Pen, Y, GlyphWidth, Page->CellHeight, Color);
               });
    Context.LayerId = Base + 2;
    return Width;
}

// Glyph size, pen steps and returned width all grow by WholeScale, so a text measured as 14 takes
// 42 at scale 3. There is no shadow, so one layer is enough.
int32 DrawPixelTextScaled(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text, int32 X,
                          int32 Y, const FLinearColor& Color, int32 WholeScale, int32 Alignment, int32 Limit)
{
    const FVordelKitPage* Page = PageOf(Painter, PageIndex);
    const int32 Width = MeasurePixelText(Painter, PageIndex, Text) * WholeScale;
    if (!Page)
    {
        return Width;
    }
    WalkGlyphs(*Page, PageIndex, Text, AlignedStart(X, Width, Alignment), WholeScale, Limit,
               [&](int32 Glyph, int32 Pen)
               {
                   DrawBrush(Painter, BrushOf(Painter, Page->Picture, GlyphRegion(*Page, Glyph)), Pen, Y,
                             Page->Widths[Glyph] * WholeScale, Page->CellHeight * WholeScale, Color);
               });
    RaiseLayer(Painter);
    return Width;
}

std::vector<std::string> WrapPixelTextScaled(FVordelKitPainter& Painter, int32 PageIndex,
                                             const std::string& Text, int32 Width, int32 WholeScale)
{
    std::vector<std::string> Lines;
    std::string Line;
    for (const std::string& Word : Str::Split(Text, " "))
    {
        // Each line takes words for as long as they fit, measured together with the joining space.
        // The test for an empty line lets a word wider than Width stand on a line of its own,
        // where it sticks out and is not broken.
        if (!Line.empty() && MeasurePixelText(Painter, PageIndex, Line + " " + Word) * WholeScale > Width)
        {
            Lines.push_back(Line);
            Line.clear();
        }
        Line += Line.empty() ? Word : " " + Word;
    }
    if (!Line.empty())
    {
        Lines.push_back(Line);
    }
    return Lines;
}

FVector2D MeasureText(const std::string& Text, const FSlateFontInfo& Font)
{
    return Text.empty() ? FVector2D(0, 0) : FSlateFontMeasure::Measure(Text, Font, 1.f);
}

// The size is returned even when nothing is drawn, so a layout that builds on it does not jump
// when the text is fully faded.
FVector2D DrawText(FVordelUIPaintContext& Context, const std::string& Text, const FSlateFontInfo& Font,
                   FVector2D Position, const FLinearColor& Color, float AlignX, float AlignY)
{
    const FVector2D Size = MeasureText(Text, Font);
    const float Alpha = Color.A * Context.Opacity;
    if (!CanDraw(Context) || Text.empty() || Alpha <= LocalAlphaFloor)
    {
        return Size;
    }
    // The alignments are fractions of the text's size: for text 80 wide at X = 100, an AlignX of 0
    // starts it at 100, 0.5 at 60 and 1 at 20.
    const FVector2D TopLeft(Position.X - AlignX * Size.X, Position.Y - AlignY * Size.Y);
    FSlateDrawElement::MakeText(*Context.ElementList, Context.LayerId, MakeGeometry(Context, TopLeft, Size),
                                Text, Font, ESlateDrawEffect::None, Color.CopyWithNewOpacity(Alpha));
    ++Context.LayerId;
    return Size;
}

// Two shadow copies, one below and one to the right, are drawn before the text. Each DrawText
// takes a layer of its own, so the text ends on top and the call uses up to three layers.
FVector2D DrawTextShadowed(FVordelUIPaintContext& Context, const std::string& Text,
                           const FSlateFontInfo& Font, FVector2D Position, const FLinearColor& Color,
                           float AlignX, float AlignY)
{
    const FLinearColor Shadow = SrgbColor(0x07050C, 0.75f * Color.A);
    DrawText(Context, Text, Font, Position + FVector2D(0, 2.5), Shadow, AlignX, AlignY);
    DrawText(Context, Text, Font, Position + FVector2D(1.5, 0.5), Shadow, AlignX, AlignY);
    return DrawText(Context, Text, Font, Position, Color, AlignX, AlignY);
}

// Fills lines in the same way as WrapPixelTextScaled, but measures with a Slate font; here too a
// word wider than the limit gets a line to itself.
std::vector<std::string> WrapWords(const std::string& Text, const FSlateFontInfo& Font, float WidthLimit)
{
    std::vector<std::string> Lines;
    std::string Line;
    for (const std::string& Word : Str::Split(Text, " "))
    {
        if (Line.empty())
        {
            Line = Word;
        }
        else if (WidthLimit < MeasureText(Line + " " + Word, Font).X)
        {
            Lines.push_back(Line);
            Line = Word;
        }
        else
        {
            Line += " " + Word;
        }
    }
    if (!Line.empty())
    {
        Lines.push_back(Line);
    }
    return Lines;
}

// Draws the cap so that its right edge is at RightX and returns its width, which lets a caller set
// a row of caps from right to left. A key listed in the atlas table uses its picture; any other
// goes by its display name.
int32 DrawKeyCap(FVordelKitPainter& Painter, const FKey& Key, int32 RightX, int32 Y)
{
    if (Painter.Kit)
    {
        const auto& Cells = KeyCellsOf(*Painter.Kit);
        if (const auto Found = Cells.find(Key.GetFName()); Found != Cells.end())
        {
            const int32 S = std::max(Painter.Scale, 1);
            // Atlas caps are drawn at about half the kit's scale. At scale 4 the zoom is 2, and 48
            // texels take 24 kit pixels; at scale 1 the zoom cannot go below 1, so they take 48.
            const int32 Zoom = std::max(1, S / 2);
            const int32 Width = (KeyCapWidth * Zoom + S - 1) / S;
            const FVordelKeyCell Cell = Found->second;
            const FVordelKitPicture* Atlas = PictureOf(Painter, "keys/keys");
            const int32 AtlasWidth = Atlas ? Atlas->Width : 0;
            const int32 AtlasHeight = Atlas ? Atlas->Height : 0;
            // The cell is cut at the atlas edge, so that the brush's texture coordinates do not
            // run past the picture.
            const FVordelKitRegion Clipped{Cell.X, Cell.Y, std::min(Cell.X + KeyCapWidth, AtlasWidth),
                                           std::min(Cell.Y + KeyCapHeight, AtlasHeight)};
            DrawPictureRegionZoomed(Painter, "keys/keys", Clipped, RightX - Width, Y - 1, Zoom,
                                    FLinearColor::White);
            return Width;
        }
    }
    const std::string Name = Str::Utf8Slice(Key.GetDisplayName(), 0, 9);
    // The first call only measures: the cap is placed by its right edge, so its width has to be
    // known before it is drawn.
    const int32 Width = DrawKeyCapByName(Painter, Name, 0, 0, false);
    DrawKeyCapByName(Painter, Name, RightX - Width, Y + 1, true);
    return Width;
}

// Tries the mouse icon, then a picture of the key, then a box fitted round the lettering. With
// bDraw false it paints nothing and returns the same width, so both uses must keep to the same
// choice.
int32 DrawKeyCapByName(FVordelKitPainter& Painter, const std::string& KeyName, int32 X, int32 Y, bool bDraw)
{
    const std::string Lower = Str::ToLower(KeyName);
    if (Lower == "lmb" || Lower == "rmb" || Lower == "mouse")
    {
        return DrawMouseIcon(Painter, Lower, X, Y, bDraw);
    }
    if (HasKeyCapPicture(Lower))
    {
        const FName PictureName(GetArrowKeyCapAlias("ui/keycaps/" + Lower));
        const FVordelKitPicture* Picture = PictureOf(Painter, PictureName);
        if (Picture && Picture->Width >= 1)
        {
            if (bDraw)
            {
                DrawPictureAt(Painter, PictureName, X, Y, FLinearColor::White);
            }
            return Picture->Width;
        }
    }
    // Three kit pixels of border on each side of the lettering, which is why the text below starts
    // at X + 3.
    const int32 Width = MeasurePixelText(Painter, 2, KeyName) + 6;
    if (!bDraw || !Painter.Context)
    {
        return Width;
    }
    const FSlateBrush* White = GetWhiteBrush();
    const FLinearColor Ink = SrgbColor(InkRgb);
    int32& Layer = Painter.Context->LayerId;
    const int32 Base = Layer;
    // The ink's top and bottom rows are one pixel shorter at each end, which rounds the corners of
    // the 9-pixel-high cap.
    DrawBrush(Painter, White, X + 1, Y, Width - 2, 1, Ink);
    DrawBrush(Painter, White, X, Y + 1, Width, 7, Ink);
    DrawBrush(Painter, White, X + 1, Y + 8, Width - 2, 1, Ink);
    Layer = Base + 1;
    DrawBrush(Painter, White, X + 1, Y + 1, Width - 2, 5, SrgbColor(CapFaceRgb));
    DrawBrush(Painter, White, X + 1, Y + 6, Width - 2, 2, SrgbColor(CapLowerRgb));
    Layer = Base + 2;
    DrawBrush(Painter, White, X + 2, Y + 1, Width - 4, 1, SrgbColor(CapHighlightRgb));
    Layer = Base + 3;
    DrawPixelText(Painter, 2, KeyName, X + 3, Y + 1, Ink);
    // DrawPixelText took the layers Base + 3 and Base + 4, so this is the first free one.
    Layer = Base + 5;
    return Width;
}

std::string GetArrowKeyCapAlias(const std::string& PictureName)
{
    static const std::unordered_map<std::string, std::string> Aliases = {
        {"ui/keycaps/w", "ui/keycaps/up"},
        {"ui/keycaps/s", "ui/keycaps/down"},
        {"ui/keycaps/a", "ui/keycaps/left"},
        {"ui/keycaps/d", "ui/keycaps/right"},
    };
    // Only the four movement letters have an entry; every other picture name passes through
    // unchanged in either mode.
    if (GVordelMenuKeys != 1)
    {
        return PictureName;
    }
    const auto Found = Aliases.find(PictureName);
    return Found != Aliases.end() ? Found->second : PictureName;
}

// Guards the picture lookup: a name outside this list goes straight to a lettered cap and never
// reaches LoadPicture, which would log a missing file for it.
bool HasKeyCapPicture(const std::string& KeyName)
{
    static const char* const Names[] = {"a",   "d",  "w",  "s", "space", "j", "k",  "l",    "esc",  "enter",
                                        "tab", "f1", "f4", "v", "x",     "z", "up", "down", "left", "right"};
    return std::any_of(std::begin(Names), std::end(Names),
                       [&](const char* Name) { return Str::EqualsIgnoreCase(Name, KeyName); });
}

int32 DrawMouseIcon(FVordelKitPainter& Painter, const std::string& Name, int32 X, int32 Y, bool bDraw)
{
    if (!bDraw || !Painter.Context)
    {
        return 7;
    }
    const FSlateBrush* White = GetWhiteBrush();
    const FLinearColor Ink = SrgbColor(InkRgb);
    const FLinearColor Face = SrgbColor(CapFaceRgb);
    const FLinearColor Amber = SrgbColor(AmberRgb);
    DrawBrush(Painter, White, X + 1, Y, 5, 1, Ink);
    DrawBrush(Painter, White, X, Y + 1, 7, 7, Ink);
    DrawBrush(Painter, White, X + 1, Y + 8, 5, 1, Ink);
    RaiseLayer(Painter);
    // The button named is lit in amber, and plain "mouse" leaves both in the face colour. The
    // column at X + 3 and the row at Y + 4 are left in ink and so draw the lines between the
    // buttons and the body.
    DrawBrush(Painter, White, X + 1, Y + 1, 2, 3, Str::EqualsIgnoreCase(Name, "lmb") ? Amber : Face);
    DrawBrush(Painter, White, X + 4, Y + 1, 2, 3, Str::EqualsIgnoreCase(Name, "rmb") ? Amber : Face);
    DrawBrush(Painter, White, X + 1, Y + 5, 5, 2, Face);
    DrawBrush(Painter, White, X + 1, Y + 7, 5, 1, SrgbColor(CapLowerRgb));
    RaiseLayer(Painter);
    return 7;
}

std::unordered_map<FName, FVordelKeyCell> ParseKeyTable(const std::vector<std::string>& Lines)
{
    std::unordered_map<FName, FVordelKeyCell> Cells;
    for (const std::string& Line : Lines)
    {
        const std::vector<std::string> Pieces = Str::Split(Str::Replace(Line, "\t", " "), " ");
        // A cap line is a key name and two numbers, such as "Enter 96 32"; a line with any other
        // number of pieces is skipped without a warning.
        if (Pieces.size() != 3)
        {
            continue;
        }
        const int32 X = Str::ToInt(Pieces[1]);
        const int32 Y = Str::ToInt(Pieces[2]);
        if (X < 0 || Y < 0 || X >= MaxTexelCoordinate || Y >= MaxTexelCoordinate)
        {
            UE_LOG(LogVordel, Warning,
                   "UI kit: key cap '%s' at (%d, %d) lies outside any atlas; it is drawn "
                   "as a named cap",
                   Pieces[0].c_str(), X, Y);
            continue;
        }
        // When a key is listed twice, the later line wins.
        Cells[FName(Pieces[0])] = {X, Y};
    }
    return Cells;
}

// Reads "Note:" and "Wide:" lines by their prefix, in any letter case, and takes the rest as rows.
// A later note or valid wide row replaces an earlier one, while rows add up in file order.
FVordelControlsCard ParseControls(const std::vector<std::string>& Lines)
{
    constexpr size_t MaxRows = 12;
    FVordelControlsCard Card;
    for (const std::string& Raw : Lines)
    {
        const std::string Line = Str::Trim(Raw);
        if (Line.empty() || Line[0] == '#')
        {
            continue;
        }
        bool bValid = false;
        if (Str::StartsWithIgnoreCase(Line, "Note:"))
        {
            Card.Note = Str::Trim(Line.substr(5));
        }
        else if (Str::StartsWithIgnoreCase(Line, "Wide:"))
        {
            FVordelControlsRow Wide = ParseControlsEntry(Line.substr(5), bValid);
            if (bValid)
            {
                Card.Wide = std::move(Wide);
            }
        }
        else
        {
            FVordelControlsRow Row = ParseControlsEntry(Line, bValid);
            // Rows without an action are dropped, as are those after the twelfth.
            if (bValid && !Row.Action.empty() && Card.Rows.size() < MaxRows)
            {
                Card.Rows.push_back(std::move(Row));
            }
        }
    }
    return Card;
}

// Parsed once and kept for the run of the program, so changes to the file show after a restart.
const FVordelControlsCard& ControlsText()
{
    static const FVordelControlsCard Card = []
    {
        const std::vector<std::string> BuiltIn = {"Move = A D", "Jump = SPACE", "Dash = SHIFT",
                                                  "Attack = J", "Parry = F",    "Pause = ESC"};
        constexpr const char* Fallback = "the controls card shows its built-in lines";
        std::vector<std::string> Lines;
        const std::string Path = FPaths::Combine(GetUIDir(), "controls.txt");
        if (!ReadTextFile(Path, Fallback, Lines))
        {
            return ParseControls(BuiltIn);
        }
        FVordelControlsCard Card = ParseControls(Lines);
        // A file that holds only a note or a wide row counts as listing no controls, and the
        // built-in lines then replace the whole card, its note included.
        if (Card.Rows.empty())
        {
            UE_LOG(LogVordel, Warning, "UI: %s lists no controls; %s", Path.c_str(), Fallback);
            return ParseControls(BuiltIn);
        }
        return Card;
    }();
    return Card;
}

// The typed glyphs' drop shadow, a near-black violet.
const FLinearColor TypedGlyphShadow(0.0021f, 0.0018f, 0.0048f, 0.9f);

// Draws the first Count characters of Text, letting Hook move or recolour each glyph, and returns
// how far the pen went. Unlike MeasurePixelText, that distance includes the spacing after the last
// letter, so a following piece can start right at its end.
int32 DrawTypedPixelText(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text, int32 X,
                         int32 Y, const FLinearColor& Color, int32 Count, int32 FirstIndex,
                         const FTypedGlyphHook& Hook)
{
    if (!Painter.Kit || !Painter.Context)
    {
        return 0;
    }
    const FVordelKitPage& Page = LoadPage(*Painter.Kit, PageIndex);
    FVordelUIPaintContext& Context = *Painter.Context;
    const std::u32string Codes = DecodeUtf8(Text);
    const int32 Length = std::min(Count, static_cast<int32>(Codes.size()));
    int32 Pen = X;
    for (int32 Position = 0; Position < Length; ++Position)
    {
        const int32 Glyph = Page.Glyphs.empty() ? -1 : FindGlyph(Page, PageIndex, Codes[Position]);
        if (Glyph < 0)
        {
            Pen += Page.SpaceWidth;
            continue;
        }
        int32 Dx = 0;
        int32 Dy = 0;
        FLinearColor GlyphColor = Color;
        if (Hook)
        {
            // The index handed to the hook counts spaces too and starts at FirstIndex, so a text
            // split into pieces can keep one running count: with FirstIndex 20, the fourth
            // character gets 23. The hook is not called for the spaces themselves.
            Hook(FirstIndex + Position, Dx, Dy, GlyphColor);
        }
        const int32 Width = Page.Widths[Glyph];
        const FVordelKitRegion Region{(Glyph % Page.Columns) * Page.CellWidth + Page.Offsets[Glyph],
                                      (Glyph / Page.Columns) * Page.CellHeight,
                                      (Glyph % Page.Columns) * Page.CellWidth + Page.Offsets[Glyph] + Width,
                                      (Glyph / Page.Columns + 1) * Page.CellHeight};
        const FSlateBrush* Brush = GetBrush(*Painter.Kit, Page.Picture, Region);
        // The shadow follows the glyph's shift and fades with the alpha the hook left, so a glyph
        // that is still appearing has no full shadow ahead of it.
        DrawBrush(Painter, Brush, Pen + Dx + 1, Y + Dy + 1, Width, Page.CellHeight,
                  TypedGlyphShadow.CopyWithNewOpacity(TypedGlyphShadow.A * GlyphColor.A));
        ++Context.LayerId;
        DrawBrush(Painter, Brush, Pen + Dx, Y + Dy, Width, Page.CellHeight, GlyphColor);
        ++Context.LayerId;
        // The hook's shift is left out of the pen, so a shaking or sliding letter does not push
        // the ones after it.
        Pen += Width + Page.LetterSpacing;
    }
    return Pen - X;
}
} // namespace VordelUIKit
