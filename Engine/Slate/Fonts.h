// Fonts: TrueType faces baked on demand into one glyph atlas, text measuring and glyph layout. The
// default family is Roboto (Regular, Medium, Light, Bold, Italic) from the system's font folder.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Slate/SlateDraw.h"

#include <string>
#include <vector>

// One glyph placed for drawing: its quad relative to the text's top-left corner, in pixels, and its
// place in the atlas in texture coordinates.
struct FShapedGlyph
{
    FVector2D Min;
    FVector2D Max;
    FVector2D UVMin;
    FVector2D UVMax;
};

class FSlateFontMeasure
{
public:
    // The size of the text's box in pixels at Scale: the widest line by the lines' height.
    static FVector2D Measure(const std::string& Text, const FSlateFontInfo& Font, float Scale = 1.f);
    // The glyphs of the text laid out from the top-left corner; "\n" starts a new line.
    static std::vector<FShapedGlyph> Layout(const std::string& Text, const FSlateFontInfo& Font,
                                            float Scale = 1.f);
    // Pixels per point: the font sizes are points at 96 pixels per inch.
    static float PixelSize(const FSlateFontInfo& Font, float Scale);
};

// The glyph atlas the text is drawn from: one channel of coverage, row by row.
struct FFontAtlas
{
    static constexpr int32 Size = 1024;
    std::vector<uint8> Pixels;
    // Moves whenever glyphs were added, so the renderer knows to upload again.
    uint32 Serial = 0;
};

const FFontAtlas& GetFontAtlas();
// The folder the default faces are read from; tests and other installs may point elsewhere.
void SetFontFolder(const std::string& Folder);
