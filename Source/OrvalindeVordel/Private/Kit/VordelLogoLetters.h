// The logo letters: letters cut from the painted heading pictures and set side by side, so short words
// such as the combat popups read in the same lettering as the logo headings.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Slate/Slate.h"

#include <functional>
#include <string>
#include <vector>

struct FVordelUIPaintContext;

// One heading picture as the letters see it: 32-bit pixels, blue in the lowest byte, alpha in the
// highest, row by row.
struct FVordelLetterSheet
{
    int32 Width = 0;
    int32 Height = 0;
    std::vector<uint32> Pixels;

    // A letter needs the top 19 rows.
    bool IsUsable() const;
};

// Where a capital lies in the heading pictures: the picture, and its strip's left edge and width in
// pixels; the letter is the strip's top 19 rows.
struct FVordelHeadingLetter
{
    char Letter = 0;
    const char* Picture = "";
    int32 Left = 0;
    int32 Width = 0;
};

// A spelled word: Width x 19 pixels in the sheets' layout.
struct FVordelLogoWord
{
    int32 Width = 0;
    int32 Height = 19;
    std::vector<uint32> Pixels;
    bool bValid = false;
};

namespace VordelLogoLetters
{
constexpr int32 LetterHeight = 19;

// The table's strip of a letter (a-z folded to capitals), or null. F has none: spelling makes it
// from E by repainting its pixels, which a plain strip cannot do.
const FVordelHeadingLetter* FindTableLetter(char Character);

// Answers the sheet of a heading picture, or null when it cannot be had.
using FSheetSource = std::function<const FVordelLetterSheet*(FName Picture)>;

// Spells a text from the sheets the source hands out, without caching.
FVordelLogoWord SpellWord(const std::string& Text, const FSheetSource& Sheets);

// The word for a text from the kit's heading pictures, spelled once per run (without case).
const FVordelLogoWord& GetLetters(const std::string& Text);

// Paints a word centred on a local point, each word pixel LetterScale x LetterScale screen pixels.
// Answers its size in local units, (0, 0) when the word is not valid.
FVector2D PaintWord(FVordelUIPaintContext& Context, const FVordelLogoWord& Word, FVector2D Centre,
                    int32 LetterScale, const FLinearColor& Tint);
FVector2D PaintHeading(FVordelUIPaintContext& Context, const std::string& Text, FVector2D Centre,
                       int32 LetterScale, const FLinearColor& Tint);

// The whole letter scale at which a word of size factor SizeFactor suits a widget of this height.
int32 ChooseLetterScale(float GeometryScale, double LocalHeight, float SizeFactor);
} // namespace VordelLogoLetters

namespace VordelUIKit
{
// The text in the logo letters, or in the fallback font with a shadow when it cannot be spelled;
// centred on the point either way. Answers the size drawn, in local units.
FVector2D DrawLogoText(FVordelUIPaintContext& Context, FVector2D LocalSize, FVector2D Centre,
                       const std::string& Text, float SizeFactor, const FSlateFontInfo& FallbackFont,
                       const FLinearColor& Color);
} // namespace VordelUIKit
