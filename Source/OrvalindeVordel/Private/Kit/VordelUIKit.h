// The UI kit: its pictures, pixel-font pages and key caps, and the painter that lays a canvas of kit
// pixels over a widget at a whole scale so that pixel art and pixel text stay crisp.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Core/SharedPointer.h"
#include "Input/Keys.h"
#include "Kit/VordelPainter.h"
#include "Object/Object.h"
#include "Slate/Slate.h"

#include <array>
#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class APlayerController;
class UTexture2D;
class UObject;

// Who owns a kit keeps its pictures for the run, so that screens can name them as "kit/<name>".
class IVordelKitOwner
{
public:
    virtual ~IVordelKitOwner() = default;
    virtual void KeepKitPicture(FName Name, UTexture2D* Texture) = 0;
};

// The menu-keys setting (0 "WASD + arrows", 1 "Arrows", 2 "WASD") as the key caps see it; every screen's
// paint refreshes it from the flow.
extern int32 GVordelMenuKeys;

// One Slate paint call: where the elements go and how they are placed, faded and layered.
struct FVordelUIPaintContext
{
    FSlateWindowElementList* ElementList = nullptr;
    const FGeometry* Geometry = nullptr;
    // The layer of the next element; OnPaint returns its final value.
    int32 LayerId = 0;
    float Opacity = 1.f;
    // Added to every local position.
    FVector2D Offset{0, 0};
};

// What the world-space outlines of one paint share: the camera that projects them and where their
// lines go.
struct FVordelWorldOutlineContext
{
    TObjectPtr<APlayerController> PlayerController;
    // The geometry's scale: window pixels per local unit.
    float GeometryScale = 1.f;
    FVordelUIPaintContext* Context = nullptr;
    float Thickness = 1.5f;
    // Raised by one for every path drawn, when set.
    int32* Counter = nullptr;
    // The horizontal axis in whose vertical plane capsules are outlined.
    FVector SideAxis{1, 0, 0};
};

// A rectangle of texels, end exclusive.
struct FVordelKitRegion
{
    int32 X0 = 0;
    int32 Y0 = 0;
    int32 X1 = 0;
    int32 Y1 = 0;

    auto operator<=>(const FVordelKitRegion&) const = default;
};

struct FVordelKitPicture
{
    TSharedPtr<FSlateBrush> WholeBrush;
    // Keyed by the whole rectangle, so no coordinate can spill into another's bits.
    std::map<FVordelKitRegion, TSharedPtr<FSlateBrush>> RegionBrushes;
    TWeakObjectPtr<UTexture2D> Texture;
    int32 Width = 0;
    int32 Height = 0;
    // One byte per texel, row by row: kept with the picture so a font page can measure its glyphs
    // whichever draw loaded the picture first.
    std::vector<uint8> Alpha;
    // What of a region shows anything, trimmed down its rows (false) or across its columns (true):
    // found once, as a frame picture is drawn every frame.
    std::map<std::pair<FVordelKitRegion, bool>, FVordelKitRegion> ShownParts;
};

// Where a key's 48 x 32 cap lies in the key-cap atlas, by its top-left texel.
struct FVordelKeyCell
{
    int32 X = 0;
    int32 Y = 0;
};

// One pixel-font page: a grid of glyph cells in a kit picture.
struct FVordelKitPage
{
    FName Picture;
    // The page's characters in cell order, as code points.
    std::u32string Glyphs;
    int32 CellWidth = 0;
    int32 CellHeight = 0;
    int32 Columns = 16;
    int32 SpaceWidth = 0;
    int32 LetterSpacing = 0;
    std::vector<uint8> Offsets;
    // 0 means the page has no drawing for the glyph.
    std::vector<uint8> Widths;
    bool bLoaded = false;
};

// The shared kit, made once by the flow subsystem.
struct FVordelUIKit
{
    TWeakObjectPtr<UObject> Owner;
    std::string Folder;
    // A name whose load failed stays here with none, so it is neither retried nor reported again.
    std::unordered_map<FName, std::unique_ptr<FVordelKitPicture>> Pictures;
    std::array<FVordelKitPage, 5> Pages;
    // "fonts/serif_white.png" was in the kit folder when the kit was built: paint the kit look.
    bool bReady = false;
    // The key-cap atlas table, read from "keys/keys.txt" on the first cap drawn.
    std::unordered_map<FName, FVordelKeyCell> KeyCells;
    bool bKeyCellsLoaded = false;
    // One picture for each dither painted in a frame, rewritten the next frame: a screen-wide dither
    // drawn as boxes was tens of thousands of draw elements a frame.
    std::vector<std::unique_ptr<FVordelKitPicture>> DitherLayers;
    uint64 DitherFrame = 0;
    int32 DitherLayersUsed = 0;
};

// The painter of one paint call: a canvas of kit pixels at a whole scale over the widget.
struct FVordelKitPainter
{
    FVordelUIPaintContext* Context = nullptr;
    FVordelUIKit* Kit = nullptr;
    // Screen pixels per kit pixel, 1 or more.
    int32 Scale = 1;
    int32 CanvasWidth = 0;
    int32 CanvasHeight = 0;
    // Where the reference layout's origin lies on the canvas (negative on a smaller canvas).
    int32 CanvasOffsetX = 0;
    int32 CanvasOffsetY = 0;
    float Opacity = 1.f;
    // Local position of kit pixel (0, 0), and local units per kit pixel.
    float ScreenOffsetX = 0.f;
    float ScreenOffsetY = 0.f;
    float KitToLocal = 1.f;
};

struct FVordelControlsRow
{
    std::string Action;
    std::vector<std::string> Keys;
    std::string Extra;
};

struct FVordelControlsCard
{
    std::vector<FVordelControlsRow> Rows;
    FVordelControlsRow Wide;
    std::string Note;
};

namespace VordelUIKit
{
// Painter set-up and coordinates.
void BeginPaint(FVordelKitPainter& Painter, FVordelUIPaintContext& Context, FVordelUIKit* Kit,
                const FGeometry& Geometry, int32 ReferenceWidth, int32 ReferenceHeight);
// As BeginPaint, at the scale FitScaleKeeping picks, for a layout that reaches past its reference.
void BeginPaintKeeping(FVordelKitPainter& Painter, FVordelUIPaintContext& Context, FVordelUIKit* Kit,
                       const FGeometry& Geometry, int32 ReferenceWidth, int32 ReferenceHeight,
                       const FVordelKitRegion& Keep, int32 Margin);
// The largest whole scale, no larger than BeginPaint's, at which Keep (a box of the reference layout)
// lies on the canvas, the reference centred on it as BeginPaint centres it, with Margin kit pixels to
// spare on every side; 1 when even that scale cannot hold it. Pixels are the widget's screen pixels.
int32 FitScaleKeeping(FVector2D Pixels, int32 ReferenceWidth, int32 ReferenceHeight,
                      const FVordelKitRegion& Keep, int32 Margin);
FVector2D ToScreen(const FVordelKitPainter& Painter, float X, float Y);
float ScaleLength(const FVordelKitPainter& Painter, float Length);
FSlateRect ToScreenRect(const FVordelKitPainter& Painter, int32 X, int32 Y, int32 W, int32 H);

// Kit-pixel drawing. DrawBrush keeps the layer, so many boxes can share one.
void DrawBrush(FVordelKitPainter& Painter, const FSlateBrush* Brush, int32 X, int32 Y, int32 W, int32 H,
               const FLinearColor& Tint);
void FillKitRect(FVordelKitPainter& Painter, int32 X, int32 Y, int32 W, int32 H, const FLinearColor& Color);
// Paints every 2 x 2 cell whose coverage beats its 4 x 4 ordered-dither threshold.
void DitherFill(FVordelKitPainter& Painter, const FLinearColor& Color,
                const std::function<float(int32 Column, int32 Row)>& Coverage);

// Local drawing, in the widget's units.
FPaintGeometry MakeGeometry(const FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size);
void FillRect(FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size, const FLinearColor& Color);
// The same through the overlay painter.
void DrawRectOutline(FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size,
                     const FLinearColor& Color, float Thickness);
void DrawHorizontalGradient(FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size,
                            const FLinearColor& Left, const FLinearColor& Right);
void DrawVerticalGradient(FVordelUIPaintContext& Context, FVector2D Position, FVector2D Size,
                          const FLinearColor& Top, const FLinearColor& Bottom);
void DrawLines(FVordelUIPaintContext& Context, const std::vector<FVector2D>& Points,
               const FLinearColor& Color, float Thickness);
void DrawLine(FVordelUIPaintContext& Context, FVector2D A, FVector2D B, const FLinearColor& Color,
              float Thickness);
void DrawDiamond(FVordelUIPaintContext& Context, FVector2D Centre, float Radius, const FLinearColor& Color);
void DrawDiamondOutline(FVordelUIPaintContext& Context, FVector2D Centre, float Radius,
                        const FLinearColor& Color, float Thickness);
void DrawSoftBand(FVordelUIPaintContext& Context, FVector2D Centre, FVector2D HalfSize,
                  const FLinearColor& Color);
void DrawEdgeFade(FVordelUIPaintContext& Context, FVector2D AreaSize, const FLinearColor& Color, float Width);

// World-space outlines, projected through the outline context's camera. A path with a point that does
// not project (behind the camera) draws nothing and is not counted.
void DrawWorldPath(FVordelWorldOutlineContext& Outline, const std::vector<FVector>& Points,
                   const FLinearColor& Color, bool bClosed);
void DrawWorldCapsule(FVordelWorldOutlineContext& Outline, const FVector& Centre, float Radius,
                      float HalfHeight, const FLinearColor& Color);
void DrawWorldRing(FVordelWorldOutlineContext& Outline, FVector2D Centre, float Radius, float Height,
                   const FLinearColor& Color);

// One colour brush for every fill.
const FSlateBrush* GetWhiteBrush();

// Colours: 8-bit sRGB to linear, and the kit's named colours.
FLinearColor SrgbColor(uint32 Rgb, float Alpha = 1.f);
FLinearColor GoldColor();
FLinearColor AmberColor();
FLinearColor DuskColor();
FLinearColor CreamColor();

// The kit object.
std::string GetUIDir();
// The lines of one of the UI's own text files. False when it is missing, unreadable, not text or empty
// (nothing but blank and "#" lines), after a warning naming it and ending with Fallback, what the
// caller uses instead; a file is named once until it changes.
bool ReadTextFile(const std::string& Path, const char* Fallback, std::vector<std::string>& OutLines);
std::string GetKitFolder();
TSharedRef<FVordelUIKit> Build(UObject* Owner, const std::string& KitFolder = GetKitFolder());
FVordelKitPicture* LoadPicture(FVordelUIKit& Kit, FName Name, std::vector<uint8>* OutAlpha = nullptr);
// The cache entry without loading: null when never asked for, or when its load failed.
FVordelKitPicture* FindTexture(FVordelUIKit& Kit, FName Name);
FVordelKitPicture* GetPicture(FVordelUIKit& Kit, FName Name);
const FSlateBrush* GetBrush(FVordelUIKit& Kit, FName Name, const FVordelKitRegion& Region);
void AddKitPicture(UObject* Owner, FName Name, UTexture2D* Texture);

// Picture drawing on the canvas.
void DrawPictureAt(FVordelKitPainter& Painter, FName Name, int32 X, int32 Y, const FLinearColor& Tint);
void DrawPictureRegion(FVordelKitPainter& Painter, FName Name, const FVordelKitRegion& Region, int32 X,
                       int32 Y, const FLinearColor& Tint);
void DrawPictureRegionStretched(FVordelKitPainter& Painter, FName Name, const FVordelKitRegion& Region,
                                int32 X, int32 Y, int32 W, int32 H, const FLinearColor& Tint);
// n screen pixels per texel whatever the canvas scale; answers the width in whole kit pixels.
int32 DrawPictureRegionZoomed(FVordelKitPainter& Painter, FName Name, const FVordelKitRegion& Region, int32 X,
                              int32 Y, int32 Zoom, const FLinearColor& Tint);
void DrawSheetFrame(FVordelKitPainter& Painter, FName Name, int32 FrameWidth, int32 FrameHeight, int32 Index,
                    int32 X, int32 Y, const FLinearColor& Tint);
void DrawNineSlice(FVordelKitPainter& Painter, FName Name, int32 X, int32 Y, int32 W, int32 H, int32 Corner,
                   const FLinearColor& Tint);
void DrawThreeSlice(FVordelKitPainter& Painter, FName Name, int32 X, int32 Y, int32 W,
                    const FLinearColor& Tint);
void TileBrushRegion(FVordelKitPainter& Painter, FName Name, const FVordelKitRegion& Region, int32 X, int32 Y,
                     int32 W, int32 H, const FLinearColor& Tint);
void DrawCornerPicture(FVordelKitPainter& Painter, FName Name, float Alpha);
void DrawVignette(FVordelKitPainter& Painter, float Alpha);
void DrawBackdrop(FVordelKitPainter& Painter, const FLinearColor& Tint);
bool DrawBackdropFrame(FVordelKitPainter& Painter, FName Name, int32 FrameWidth, int32 FrameHeight,
                       int32 Index, const FLinearColor& Tint);

// Slate fonts.
FSlateFontInfo MakeFont(float Size, FName Typeface, int32 LetterSpacing = 0);
FSlateFontInfo GetKitFont(float Size, int32 LetterSpacing = 0);
// The first ".ttf" file of the folder, else its first ".otf" file; empty when it has neither.
std::string FindFontFaceFile(const std::string& Folder);
// The kit's own face from Content/UI/Fonts, looked for once per run; empty when there is none.
const std::string& LoadFontFace();

// Pixel text, in whole kit pixels.
FVordelKitPage& LoadPage(FVordelUIKit& Kit, int32 PageIndex);
int32 MeasurePixelText(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text);
// Alignment below 0 left, 0 centred, above 0 right; a limit of 0 or more stops after that many
// characters. Answers the whole text's width.
int32 DrawPixelText(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text, int32 X, int32 Y,
                    const FLinearColor& Color, int32 Alignment = -1, bool bShadow = false, int32 Limit = -1);
int32 DrawPixelTextScaled(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text, int32 X,
                          int32 Y, const FLinearColor& Color, int32 WholeScale, int32 Alignment = -1,
                          int32 Limit = -1);
std::vector<std::string> WrapPixelTextScaled(FVordelKitPainter& Painter, int32 PageIndex,
                                             const std::string& Text, int32 Width, int32 WholeScale);

// Slate text, in local units. Alignments are fractions of the measured size.
FVector2D MeasureText(const std::string& Text, const FSlateFontInfo& Font);
FVector2D DrawText(FVordelUIPaintContext& Context, const std::string& Text, const FSlateFontInfo& Font,
                   FVector2D Position, const FLinearColor& Color, float AlignX = 0.f, float AlignY = 0.f);
FVector2D DrawTextShadowed(FVordelUIPaintContext& Context, const std::string& Text,
                           const FSlateFontInfo& Font, FVector2D Position, const FLinearColor& Color,
                           float AlignX = 0.f, float AlignY = 0.f);
std::vector<std::string> WrapWords(const std::string& Text, const FSlateFontInfo& Font, float WidthLimit);

// Key caps and the controls card.
// Draws the cap so that it ends at RightX; answers its width in kit pixels.
int32 DrawKeyCap(FVordelKitPainter& Painter, const FKey& Key, int32 RightX, int32 Y);
// The cap of a key name with its left edge at X; with bDraw false it only measures.
int32 DrawKeyCapByName(FVordelKitPainter& Painter, const std::string& KeyName, int32 X, int32 Y, bool bDraw);
std::string GetArrowKeyCapAlias(const std::string& PictureName);
bool HasKeyCapPicture(const std::string& KeyName);
int32 DrawMouseIcon(FVordelKitPainter& Painter, const std::string& Name, int32 X, int32 Y, bool bDraw);
// The atlas table of "keys/keys.txt": key name to the top-left texel of its 48 x 32 cap.
std::unordered_map<FName, FVordelKeyCell> ParseKeyTable(const std::vector<std::string>& Lines);
FVordelControlsCard ParseControls(const std::vector<std::string>& Lines);
// The card of Content/UI/controls.txt, read once per run.
const FVordelControlsCard& ControlsText();

// Moves a typed glyph (its index in the whole text) and sets its colour.
using FTypedGlyphHook =
    std::function<void(int32 GlyphIndex, int32& OffsetX, int32& OffsetY, FLinearColor& Color)>;

// Draws at most Count characters of the text, each glyph shadowed one pixel down and right and passed
// through the hook first; FirstIndex is the index of the text's first character in the whole line.
// Answers the width drawn.
int32 DrawTypedPixelText(FVordelKitPainter& Painter, int32 PageIndex, const std::string& Text, int32 X,
                         int32 Y, const FLinearColor& Color, int32 Count, int32 FirstIndex,
                         const FTypedGlyphHook& Hook);
} // namespace VordelUIKit
