/*
 * Spells short words from strips of painted heading pictures and paints them as runs of boxes. A
 * word passes from GetLetters to SpellWord, which has CutLetter trim each letter out of a sheet
 * that LoadSheet has decoded, and PaintWord then draws the joined pixels. Sheets and words sit in
 * two static caches keyed by kit folder and upper-case name, with no locking around them. A text
 * that cannot be spelled gives an invalid word of size zero, which is how DrawLogoText knows to
 * use the fallback font.
 */
#include "Kit/VordelLogoLetters.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Kit/VordelUIKit.h"
#include "OrvalindeVordel.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

bool FVordelLetterSheet::IsUsable() const
{
    // The exact pixel count matters: the cutting code indexes rows by Width without any further
    // bounds check.
    return Width > 0 && Height >= VordelLogoLetters::LetterHeight &&
           Pixels.size() == static_cast<size_t>(Width) * static_cast<size_t>(Height);
}

namespace
{
// Where each letter lies in the heading pictures; F is made from E.
constexpr FVordelHeadingLetter LetterTable[] = {
    {'A', "logo/headings/vordel_the_drumel", 15, 13},
    {'C', "logo/headings/vordel_the_drumel", 2, 13},
    {'D', "logo/headings/paused", 61, 15},
    {'E', "logo/headings/vordel_the_drumel", 54, 11},
    {'G', "logo/headings/settings", 68, 13},
    {'H', "logo/headings/vordel_the_drumel", 98, 14},
    {'I', "logo/headings/settings", 49, 6},
    {'K', "logo/headings/you_woke", 80, 13},
    {'L', "logo/headings/vordel_the_drumel", 184, 11},
    {'M', "logo/headings/vordel_the_drumel", 158, 15},
    {'N', "logo/headings/vordel_the_drumel", 27, 14},
    {'O', "logo/headings/vordel_the_drumel", 144, 14},
    {'P', "logo/headings/the_drumel_sleeps", 175, 12},
    {'R', "logo/headings/vordel_the_drumel", 65, 17},
    {'S', "logo/headings/the_drumel_sleeps", 128, 14},
    {'T', "logo/headings/vordel_the_drumel", 81, 17},
    {'U', "logo/headings/you_woke", 29, 17},
    {'V', "logo/headings/miravo_iv", 84, 14},
    {'W', "logo/headings/you_woke", 45, 21},
    {'Y', "logo/headings/vordel_the_drumel", 195, 14},
};

constexpr int32 SpaceWidth = 6;
// Alpha from which a pixel counts as ink when a letter is trimmed. Fainter pixels beyond the
// outermost ink columns are cut away, those between them stay.
constexpr uint32 InkAlpha = 128;

uint32 AlphaOf(uint32 Pixel)
{
    return Pixel >> 24;
}

// Sends F to the strip of E; CutLetter must then reshape the copy, or an E would be shown.
const FVordelHeadingLetter* FindEntry(char Letter)
{
    return VordelLogoLetters::FindTableLetter(Letter == 'F' || Letter == 'f' ? 'E' : Letter);
}

// A letter's cell trimmed to its ink: Width columns of 19 rows.
struct FLetter
{
    int32 Width = 0;
    std::vector<uint32> Pixels;
};

// F is E with its lowest arm taken off and a short arm and stem drawn in the stroke's own colour.
void ReshapeEIntoF(std::vector<uint32>& Cell, int32 W, const FVordelLetterSheet& Sheet, int32 X)
{
    // Reads the untouched sheet, not the cell, so pixels already repainted cannot leak into the
    // result. X is the strip's left edge.
    const auto At = [&Sheet](int32 Column, int32 Row) { return Sheet.Pixels[Row * Sheet.Width + Column]; };
    const uint32 Stroke = At(X, 16);
    // The offsets are fitted to the E strip, which is 11 wide. Rows 12 to 18 are cleared from
    // column 6 on, except columns 6 to 9 of row 12 and column 6 down to row 17.
    for (int32 Row = 12; Row < VordelLogoLetters::LetterHeight; ++Row)
    {
        for (int32 Column = 6; Column < W; ++Column)
        {
            const bool bArm = Row == 12 && Column <= 9;
            const bool bStem = Column == 6 && Row <= 17;
            Cell[Row * W + Column] = bArm || bStem ? Stroke : 0u;
        }
    }
    Cell[14 * W + 5] = At(X + 5, 13);
}

std::optional<FLetter> CutLetter(char Character, const VordelLogoLetters::FSheetSource& Sheets)
{
    const FVordelHeadingLetter* Entry = FindEntry(Character);
    if (!Entry)
    {
        return std::nullopt;
    }
    const FVordelLetterSheet* Sheet = Sheets ? Sheets(FName(Entry->Picture)) : nullptr;
    // The strip's right edge must lie within the sheet, or the row copy below would run on into
    // the next row.
    if (!Sheet || !Sheet->IsUsable() || Sheet->Width < Entry->Left + Entry->Width)
    {
        return std::nullopt;
    }
    const int32 W = Entry->Width;
    std::vector<uint32> Cell(static_cast<size_t>(W * VordelLogoLetters::LetterHeight));
    for (int32 Row = 0; Row < VordelLogoLetters::LetterHeight; ++Row)
    {
        std::copy_n(Sheet->Pixels.begin() + Row * Sheet->Width + Entry->Left, W, Cell.begin() + Row * W);
    }
    if (Character == 'F' || Character == 'f')
    {
        ReshapeEIntoF(Cell, W, *Sheet, Entry->Left);
    }
    // Starts as an empty range, so a cell without ink ends with Last below First and is refused.
    int32 First = W;
    int32 Last = -1;
    for (int32 Row = 0; Row < VordelLogoLetters::LetterHeight; ++Row)
    {
        for (int32 Column = 0; Column < W; ++Column)
        {
            if (AlphaOf(Cell[Row * W + Column]) >= InkAlpha)
            {
                First = std::min(First, Column);
                Last = std::max(Last, Column);
            }
        }
    }
    if (Last < First)
    {
        return std::nullopt;
    }
    FLetter Letter;
    Letter.Width = Last - First + 1;
    Letter.Pixels.reserve(static_cast<size_t>(Letter.Width * VordelLogoLetters::LetterHeight));
    for (int32 Row = 0; Row < VordelLogoLetters::LetterHeight; ++Row)
    {
        const auto RowStart = Cell.begin() + Row * W;
        // Last is inclusive, hence the 1 added. Ink in columns 2 to 9 gives a letter 8 wide.
        Letter.Pixels.insert(Letter.Pixels.end(), RowStart + First, RowStart + Last + 1);
    }
    return Letter;
}

// The heading pictures of the kit, decoded once per run; a failure is kept as an unusable sheet. Kept
// by the kit folder too, so a sheet read from one project never answers for another's.
const FVordelLetterSheet* LoadSheet(FName Picture)
{
    // Pointers into this map are handed out; an unordered_map keeps its elements in place when it
    // grows, so they stay valid as long as nothing is erased.
    static std::unordered_map<std::string, FVordelLetterSheet> Sheets;
    const std::string Folder = VordelUIKit::GetKitFolder();
    const std::string Key = Folder + '\n' + Str::ToUpper(Picture.ToString());
    if (const auto Found = Sheets.find(Key); Found != Sheets.end())
    {
        return &Found->second;
    }
    // The entry is made before loading, so each early return below leaves an empty sheet behind.
    // Later calls find it and neither read the file nor log again.
    FVordelLetterSheet& Sheet = Sheets[Key];
    std::string Path;
    if (!FPaths::ResolveInside(Folder, Picture.ToString() + ".png", Path, "Logo letters"))
    {
        return &Sheet;
    }
    UTexture2D* Texture = FPaths::FileExists(Path) ? FImageUtils::ImportFileAsTexture2D(Path) : nullptr;
    if (!Texture)
    {
        UE_LOG(LogVordel, Warning, "Logo letters: %s is missing or unreadable", Path.c_str());
        return &Sheet;
    }
    Sheet.Width = Texture->GetSizeX();
    Sheet.Height = Texture->GetSizeY();
    Sheet.Pixels.reserve(Texture->Pixels.size());
    for (const FColor& Pixel : Texture->Pixels)
    {
        // Packed with alpha on top and blue at the bottom: A 255, R 16, G 32, B 48 becomes
        // 0xFF102030. AlphaOf and RunColour depend on this order.
        Sheet.Pixels.push_back(static_cast<uint32>(Pixel.A) << 24 | static_cast<uint32>(Pixel.R) << 16 |
                               static_cast<uint32>(Pixel.G) << 8 | Pixel.B);
    }
    // The pixels have been copied by now, so the texture is no longer needed.
    UObject::FreeObject(Texture);
    return &Sheet;
}

// The colour of one run: bright ink takes the tint's hue and turns toward white, outlines and
// shadows keep their own colour.
FLinearColor RunColour(uint32 Pixel, const FLinearColor& Tint)
{
    const double R = (Pixel >> 16) & 0xFF;
    const double G = (Pixel >> 8) & 0xFF;
    const double B = Pixel & 0xFF;
    const float Alpha = static_cast<float>(AlphaOf(Pixel) / 255.0);
    const double Y = (0.299 * R + 0.587 * G + 0.114 * B) / 255.0;
    // Dark pixels take neither the tint's hue nor its alpha. Fading a whole word, outline
    // included, therefore goes through the context's opacity, which PaintWord applies to every
    // run.
    if (Y < 0.25)
    {
        const FLinearColor Own = FLinearColor::FromSRGBColor(
            FColor(static_cast<uint8>(R), static_cast<uint8>(G), static_cast<uint8>(B)));
        return Own.CopyWithNewOpacity(Alpha);
    }
    // The mixing is done on sRGB bytes and turned back to linear at the end.
    const FColor T = Tint.ToFColor(true);
    // M darkens the tint below a brightness of 0.73 and W pulls it toward white above. For a tint
    // channel of 100, brightness 0.365 gives 50, 0.73 gives 100, and full white gives W of about
    // 0.59 and a channel of 191.
    const double M = std::min(Y / 0.73, 1.0);
    const double W = std::clamp((Y / 0.73 - 1.0) * 1.6, 0.0, 1.0);
    const auto Channel = [M, W](uint8 Tc)
    {
        const double Scaled = Tc * M;
        return static_cast<uint8>(std::clamp(Scaled + (255.0 - Scaled) * W, 0.0, 255.0));
    };
    const FLinearColor Tinted = FLinearColor::FromSRGBColor(FColor(Channel(T.R), Channel(T.G), Channel(T.B)));
    return Tinted.CopyWithNewOpacity(Alpha * Tint.A);
}
} // namespace

namespace VordelLogoLetters
{
const FVordelHeadingLetter* FindTableLetter(char Character)
{
    const char Upper =
        Character >= 'a' && Character <= 'z' ? static_cast<char>(Character - 'a' + 'A') : Character;
    // The answer points into the constant table, so it stays valid for the whole run.
    for (const FVordelHeadingLetter& Entry : LetterTable)
    {
        if (Entry.Letter == Upper)
        {
            return &Entry;
        }
    }
    return nullptr;
}

FVordelLogoWord SpellWord(const std::string& Text, const FSheetSource& Sheets)
{
    FVordelLogoWord Word;
    std::vector<FLetter> Letters;
    for (const char Character : Text)
    {
        if (Character == ' ')
        {
            // A space is six fully transparent columns, which PaintWord skips.
            Letters.push_back({SpaceWidth, std::vector<uint32>(SpaceWidth * LetterHeight, 0u)});
            continue;
        }
        std::optional<FLetter> Letter = CutLetter(Character, Sheets);
        if (!Letter)
        {
            // One letter that cannot be cut gives up the whole word. Word is still empty and
            // invalid here, so no half-spelled text is painted.
            return Word;
        }
        Letters.push_back(std::move(*Letter));
    }
    for (const FLetter& Letter : Letters)
    {
        Word.Width += Letter.Width;
    }
    // An empty text ends here, as an invalid word.
    if (Word.Width < 1)
    {
        Word.Width = 0;
        return Word;
    }
    Word.Pixels.reserve(static_cast<size_t>(Word.Width * LetterHeight));
    // Joined row by row across all letters, because the word is one picture whose rows must lie
    // together.
    for (int32 Row = 0; Row < LetterHeight; ++Row)
    {
        for (const FLetter& Letter : Letters)
        {
            const auto RowStart = Letter.Pixels.begin() + Row * Letter.Width;
            Word.Pixels.insert(Word.Pixels.end(), RowStart, RowStart + Letter.Width);
        }
    }
    Word.bValid = true;
    return Word;
}

const FVordelLogoWord& GetLetters(const std::string& Text)
{
    // Spelled from the kit folder's sheets, so kept by that folder as well.
    static std::unordered_map<std::string, FVordelLogoWord> Words;
    // Folded before the key is made, so "Parry" and "PARRY" share one entry.
    const std::string Upper = Str::ToUpper(Text);
    const std::string Key = VordelUIKit::GetKitFolder() + '\n' + Upper;
    if (const auto Found = Words.find(Key); Found != Words.end())
    {
        return Found->second;
    }
    // Invalid words are kept too, so a failed spelling is not tried again for the same folder. The
    // returned reference survives later insertions.
    return Words.emplace(Key, SpellWord(Upper, LoadSheet)).first->second;
}

FVector2D PaintWord(FVordelUIPaintContext& Context, const FVordelLogoWord& Word, FVector2D Centre,
                    int32 LetterScale, const FLinearColor& Tint)
{
    if (!Word.bValid || !Context.ElementList || !Context.Geometry)
    {
        return FVector2D(0, 0);
    }
    const FGeometry& Geometry = *Context.Geometry;
    // The lower bound keeps the divisions by G from failing on a scale of zero.
    const double G = std::max(static_cast<double>(Geometry.Scale), 0.01);
    const int32 N = std::max(LetterScale, 1);
    const double Width = static_cast<double>(N) * Word.Width;
    const double Height = static_cast<double>(N) * LetterHeight;
    // The corner lands on a whole screen pixel, so every word pixel covers whole screen pixels.
    const FVector2D Origin = Geometry.GetAbsolutePosition();
    // The corner is worked out in screen pixels, rounded, and turned back to local units. With G
    // 2, origin and offset 0, centre 100.3 and a width of 50, 176.1 is floored to 176, which is 88
    // locally.
    const double Left =
        (std::floor((Centre.X + Context.Offset.X) * G + Origin.X - Width / 2 + 0.5) - Origin.X) / G;
    const double Top =
        (std::floor((Centre.Y + Context.Offset.Y) * G + Origin.Y - Height / 2 + 0.5) - Origin.Y) / G;
    // One word pixel in local units: the geometry's scale multiplies it back to N screen pixels.
    const double Step = N / G;
    // The whole word shares one layer, since its boxes do not overlap; the increment leaves the
    // next layer to whatever is painted after it.
    const int32 Layer = Context.LayerId++;
    for (int32 Row = 0; Row < Word.Height; ++Row)
    {
        const uint32* Pixels = Word.Pixels.data() + static_cast<size_t>(Row) * Word.Width;
        for (int32 Start = 0; Start < Word.Width;)
        {
            int32 End = Start + 1;
            // Equal neighbours in a row become one box, which saves draw elements: a run of eight
            // like pixels costs one box, not eight.
            while (End < Word.Width && Pixels[End] == Pixels[Start])
            {
                ++End;
            }
            const uint32 Pixel = Pixels[Start];
            const int32 RunStart = Start;
            // Moved on before the skips below; otherwise a transparent run would loop forever.
            Start = End;
            if (AlphaOf(Pixel) == 0)
            {
                continue;
            }
            const FLinearColor Colour = RunColour(Pixel, Tint);
            const float Alpha = Colour.A * Context.Opacity;
            if (Alpha <= 0.002f)
            {
                continue;
            }
            FSlateDrawElement::MakeBox(
                *Context.ElementList, Layer,
                Geometry.ToPaintGeometry(FVector2D(Left + RunStart * Step, Top + Row * Step),
                                         FVector2D((End - RunStart) * Step, Step)),
                VordelUIKit::GetWhiteBrush(), ESlateDrawEffect::None, Colour.CopyWithNewOpacity(Alpha));
        }
    }
    return FVector2D(Width / G, Height / G);
}

FVector2D PaintHeading(FVordelUIPaintContext& Context, const std::string& Text, FVector2D Centre,
                       int32 LetterScale, const FLinearColor& Tint)
{
    return PaintWord(Context, GetLetters(Text), Centre, LetterScale, Tint);
}

int32 ChooseLetterScale(float GeometryScale, double LocalHeight, float SizeFactor)
{
    // One step for each 216 screen pixels of height: scale 1, height 1080 and factor 1 give 5. The
    // result is rounded down but never below 1.
    return std::max(1, static_cast<int32>(std::floor(GeometryScale * LocalHeight * SizeFactor / 216.0)));
}
} // namespace VordelLogoLetters

namespace VordelUIKit
{
FVector2D DrawLogoText(FVordelUIPaintContext& Context, FVector2D LocalSize, FVector2D Centre,
                       const std::string& Text, float SizeFactor, const FSlateFontInfo& FallbackFont,
                       const FLinearColor& Color)
{
    const float Scale = Context.Geometry ? Context.Geometry->Scale : 1.f;
    const int32 LetterScale = VordelLogoLetters::ChooseLetterScale(Scale, LocalSize.Y, SizeFactor);
    const FVector2D Size = VordelLogoLetters::PaintHeading(Context, Text, Centre, LetterScale, Color);
    // A width of zero means nothing was painted, so the fallback cannot land on top of logo
    // letters.
    if (Size.X > 0)
    {
        return Size;
    }
    return DrawTextShadowed(Context, Text, FallbackFont, Centre, Color, 0.5f, 0.5f);
}
} // namespace VordelUIKit
