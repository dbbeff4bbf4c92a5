/*
 * Paints lesson signs pixel by pixel on the CPU and shows them as planes in the dream level that
 * fade in near the player. Text becomes runs (words, key caps, "+" joiners), runs become measured
 * lines, and lines are drawn onto a canvas with a frame and an icon. PaintPanel returns one such
 * picture as a texture, while Build reads sign positions from JSON, takes the wording from a fixed
 * table and makes up to three planes per sign. Tick builds the signs once the level is loaded,
 * then decides for each sign whether it is wanted, moves its fade and has PlacePanel line its
 * planes up with the camera. FDreamSignsArt::Load must succeed before anything is measured or
 * drawn, because glyph widths are read from the loaded font sheet. Positions are in level cells,
 * four world units each, with y growing downward.
 */
#include "Scenes/Dream/VordelDreamSigns.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamEnemy.h"
#include "Scenes/Dream/VordelDreamLeafCrab.h"
#include "Scenes/Dream/VordelDreamPixels.h"
#include "Scenes/Dream/VordelDreamProps.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Visuals/VordelPixelLook.h"
#include "Json/Json.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelDreamSigns)

namespace
{
constexpr FColor TitleColor(0xFF, 0xF4, 0xD6);
constexpr FColor TextColor(0xEF, 0xD3, 0xA4);
constexpr FColor OutlineColor(0x24, 0x16, 0x1A);
constexpr FColor KeyLabelColor(0x3A, 0x2A, 0x26);
// Indexed by font: 0 is the large font, 1 the small one. ComposePanel uses these heights to centre
// text vertically in its line.
constexpr int32 CapHeights[2] = {7, 5};
// Wrapped body lines stay this wide, measured in the small font.
constexpr int32 WrapWidth = 150;

// Clamps before the cast, so a blend result slightly outside the range cannot wrap around. For
// example 127.5 becomes 128 and 255.4 stays 255.
uint8 RoundHalfUp(double Value)
{
    return static_cast<uint8>(std::clamp(std::floor(Value + 0.5), 0.0, 255.0));
}

// Returns how far the pen moves: the glyph's measured width plus one blank column. A space gets a
// fixed 4, since widths come from visible pixels and a blank cell would measure 0.
int32 Advance(const FDreamSignsArt& Art, char Character, int32 Font)
{
    return Character == ' ' ? 4 : Art.GlyphWidths[Font][FDreamSignsArt::GetCell(Character)] + 1;
}

void DrawText(FDreamSignsCanvas& Canvas, const FDreamSignsArt& Art, const std::string& Text, int32 Font,
              int32 X, int32 Y, FColor Color)
{
    int32 Pen = X;
    for (const char Character : Text)
    {
        if (Character != ' ')
        {
            // The sheet holds one font per 10-pixel row in cells 8 pixels wide, so the font index
            // picks the row and the character picks the column.
            Canvas.BlitTinted(Art.Font, 8 * FDreamSignsArt::GetCell(Character), 10 * Font, 8, 10, Pen, Y,
                              Color);
        }
        Pen += Advance(Art, Character, Font);
    }
}

// The label gets 7 extra pixels, with a floor of 11 so that narrow letters still give a full cap.
// A label 3 pixels wide would need 10 and gets 11; one 5 pixels wide gets 12. Layout and drawing
// both use this function, which keeps later runs clear of the cap.
int32 KeyCapWidth(const FDreamSignsArt& Art, const std::string& Label)
{
    return std::max(11, VordelDreamSigns::MeasureText(Art, Label, 1) + 7);
}

int32 RunWidth(const FDreamSignsArt& Art, const FDreamSignsRun& Run)
{
    return Run.bKey ? KeyCapWidth(Art, Run.Text) : VordelDreamSigns::MeasureText(Art, Run.Text, Run.Font);
}

// Keys next to keys, and anything next to a joiner, sit 2 pixels apart. Text that already ends or
// starts with a space at the seam gets just 1 more, as the space itself adds width. Otherwise the
// gap is 3 beside a key and 4 between two texts.
int32 GapBetween(const FDreamSignsRun& Previous, const FDreamSignsRun& Run)
{
    if ((Previous.bKey && Run.bKey) || Previous.bJoiner || Run.bJoiner)
    {
        return 2;
    }
    const bool bPreviousText = !Previous.bKey && !Previous.bJoiner;
    const bool bText = !Run.bKey && !Run.bJoiner;
    if ((bPreviousText && !Previous.Text.empty() && Previous.Text.back() == ' ') ||
        (bText && !Run.Text.empty() && Run.Text.front() == ' '))
    {
        return 1;
    }
    return Previous.bKey || Run.bKey ? 3 : 4;
}

// Builds a cap of any width from a 16-pixel picture: a 4-pixel left end, a repeated 8-pixel middle
// and a 4-pixel right end. With W = 20 the middle is drawn at offset 4 (8 pixels wide) and at
// offset 12 (cropped to 4), so it stops exactly where the right end begins.
void DrawKeyCap(FDreamSignsCanvas& Canvas, const FDreamSignsArt& Art, const std::string& Label, int32 X,
                int32 CapY)
{
    const int32 W = KeyCapWidth(Art, Label);
    Canvas.Blit(Art.KeyCap, 0, 0, 4, 16, X, CapY);
    for (int32 Offset = 4; Offset < W - 4; Offset += 8)
    {
        Canvas.Blit(Art.KeyCap, 4, 0, std::min(8, W - 4 - Offset), 16, X + Offset, CapY);
    }
    Canvas.Blit(Art.KeyCap, 12, 0, 4, 16, X + W - 4, CapY);
    const int32 LabelWidth = VordelDreamSigns::MeasureText(Art, Label, 1);
    DrawText(Canvas, Art, Label, 1, X + (W - LabelWidth) / 2, CapY + 3, KeyLabelColor);
}

void DrawTextRun(FDreamSignsCanvas& Canvas, const FDreamSignsArt& Art, const FDreamSignsRun& Run,
                 bool bTitleLine, int32 X, int32 Y)
{
    const int32 Font = Run.bJoiner ? 1 : Run.Font;
    // The dark copies go down first and the coloured text last, so the face stays on top. The
    // offsets lean downward, with both lower diagonals and one copy two pixels below, which makes
    // the rim heavier underneath.
    static const int32 Outline[7][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}, {-1, 1}, {0, 2}};
    for (const auto& Offset : Outline)
    {
        DrawText(Canvas, Art, Run.Text, Font, X + Offset[0], Y + Offset[1], OutlineColor);
    }
    DrawText(Canvas, Art, Run.Text, Font, X, Y, bTitleLine && Font == 0 ? TitleColor : TextColor);
}
} // namespace

// Also clears the canvas to fully transparent, so earlier contents are lost. Negative sizes become
// 0 and give an empty canvas.
void FDreamSignsCanvas::SetSize(int32 InWidth, int32 InHeight)
{
    Width = std::max(InWidth, 0);
    Height = std::max(InHeight, 0);
    Pixels.assign(static_cast<size_t>(Width) * Height, FColor(0, 0, 0, 0));
}

// Accepts a picture only at the exact size asked for, because the callers cut it up with fixed
// cell offsets. On failure the canvas is left empty and a warning is logged, so a caller can test
// the result alone.
bool FDreamSignsCanvas::LoadPicture(const std::string& RelativePath, int32 RequiredWidth,
                                    int32 RequiredHeight)
{
    const std::string Path = FPaths::ProjectContentDir() + RelativePath;
    UTexture2D* Picture = FImageUtils::ImportFileAsTexture2D(Path);
    // The pixel count is tested along with the dimensions, since the copy below reads width times
    // height entries from the array.
    const bool bFits = Picture && Picture->GetSizeX() == RequiredWidth &&
                       Picture->GetSizeY() == RequiredHeight &&
                       Picture->Pixels.size() >= static_cast<size_t>(RequiredWidth) * RequiredHeight;
    if (bFits)
    {
        Width = RequiredWidth;
        Height = RequiredHeight;
        Pixels.assign(Picture->Pixels.begin(), Picture->Pixels.begin() + static_cast<size_t>(Width) * Height);
    }
    else
    {
        SetSize(0, 0);
        UE_LOG(LogVordel, Warning, "Dream signs: %s is missing or not %d x %d", Path.c_str(), RequiredWidth,
               RequiredHeight);
    }
    if (Picture)
    {
        // The pixels have been copied by now, so the imported texture is released whether or not
        // it fitted.
        UObject::FreeObject(Picture);
    }
    return bFits;
}

// Draws one pixel over another using straight (not premultiplied) alpha: the old pixel counts only
// for the share the new one leaves uncovered, and the colour is divided by the combined alpha. An
// opaque new pixel gives A = 1 and B = 0 and replaces the old one outright.
void FDreamSignsCanvas::BlendPixel(int32 X, int32 Y, FColor Color)
{
    // Skipping fully transparent input also keeps Sum above zero, which the divisions below depend
    // on. The bounds test lets callers draw partly off the canvas, as text outlines may do.
    if (Color.A == 0 || X < 0 || Y < 0 || X >= Width || Y >= Height)
    {
        return;
    }
    FColor& Out = Pixels[static_cast<size_t>(Y) * Width + X];
    const double A = Color.A / 255.0;
    const double B = Out.A / 255.0 * (1.0 - A);
    const double Sum = A + B;
    Out = FColor(RoundHalfUp((Color.R * A + Out.R * B) / Sum), RoundHalfUp((Color.G * A + Out.G * B) / Sum),
                 RoundHalfUp((Color.B * A + Out.B * B) / Sum), RoundHalfUp(Sum * 255.0));
}

void FDreamSignsCanvas::Blit(const FDreamSignsCanvas& Source, int32 SourceX, int32 SourceY, int32 W, int32 H,
                             int32 X, int32 Y)
{
    for (int32 Row = 0; Row < H; ++Row)
    {
        for (int32 Column = 0; Column < W; ++Column)
        {
            const int32 Sx = SourceX + Column;
            const int32 Sy = SourceY + Row;
            // Only the source side is clipped here; BlendPixel clips the destination.
            if (Sx >= 0 && Sy >= 0 && Sx < Source.Width && Sy < Source.Height)
            {
                BlendPixel(X + Column, Y + Row, Source.Get(Sx, Sy));
            }
        }
    }
}

// Uses the source as a stencil: its alpha gives the shape and the colour comes entirely from the
// argument. This lets one font sheet serve the outline, the title, the body and the key labels.
void FDreamSignsCanvas::BlitTinted(const FDreamSignsCanvas& Source, int32 SourceX, int32 SourceY, int32 W,
                                   int32 H, int32 X, int32 Y, FColor Color)
{
    for (int32 Row = 0; Row < H; ++Row)
    {
        for (int32 Column = 0; Column < W; ++Column)
        {
            const int32 Sx = SourceX + Column;
            const int32 Sy = SourceY + Row;
            if (Sx >= 0 && Sy >= 0 && Sx < Source.Width && Sy < Source.Height)
            {
                BlendPixel(X + Column, Y + Row, FColor(Color.R, Color.G, Color.B, Source.Get(Sx, Sy).A));
            }
        }
    }
}

// Maps printable ASCII to its cell, so 'A' (65) gives 33. Anything else gives 31, the cell of '?'.
// The cast to uint8 keeps bytes above 127 from turning negative, and each byte of a multi-byte
// character is mapped separately.
int32 FDreamSignsArt::GetCell(char Character)
{
    const int32 Code = static_cast<uint8>(Character);
    return Code >= 32 && Code <= 126 ? Code - 32 : 31;
}

// Loads the four sheets, then measures every glyph in both fonts. The font sheet's 824 x 20 pixels
// are 103 cells of 8 pixels by two rows of 10, which the loops below rely on. Loading stops at the
// first sheet that fails, leaving the widths unmeasured.
bool FDreamSignsArt::Load()
{
    if (!Font.LoadPicture("UI/Dream/font_px.png", 824, 20) ||
        !KeyCap.LoadPicture("UI/Dream/keycap_px.png", 256, 48) ||
        !Frame.LoadPicture("UI/Dream/sign_frame.png", 96, 96) ||
        !Icons.LoadPicture("UI/Dream/sign_icons.png", 16, 192))
    {
        return false;
    }
    for (int32 F = 0; F < 2; ++F)
    {
        for (int32 N = 0; N < 103; ++N)
        {
            int32 Widest = 0;
            for (int32 Y = 0; Y < 10; ++Y)
            {
                for (int32 X = 0; X < 8; ++X)
                {
                    if (Font.Get(8 * N + X, 10 * F + Y).A != 0)
                    {
                        // The width runs from the cell's left edge to the rightmost visible pixel,
                        // so blank columns on the left count. A glyph whose last visible column is
                        // 4 measures 5.
                        Widest = std::max(Widest, X + 1);
                    }
                }
            }
            GlyphWidths[F][N] = Widest;
        }
    }
    return true;
}

// Stretches a frame to any size from a 3 x 3 block of 8-pixel tiles: fixed corners, repeated edges
// and a repeated middle. The style picks a block 24 pixels further right in the sheet. Both sides
// should be at least 16, or the corners overlap.
void FDreamSignsArt::DrawFrame(FDreamSignsCanvas& Canvas, int32 W, int32 H, int32 Style) const
{
    const int32 Sx = 24 * Style;
    const int32 Sy = 24;
    const auto Tile = [&](int32 Tx, int32 Ty, int32 W0, int32 H0, int32 X, int32 Y)
    { Canvas.Blit(Frame, Sx + 8 * Tx, Sy + 8 * Ty, W0, H0, X, Y); };
    for (int32 X = 8; X < W - 8; X += 8)
    {
        // The last tile is cropped to what is left. With W = 20 the only middle piece starts at 8
        // and is 4 pixels wide, ending where the right corner starts.
        const int32 Piece = std::min(8, W - 8 - X);
        Tile(1, 0, Piece, 8, X, 0);
        Tile(1, 2, Piece, 8, X, H - 8);
    }
    for (int32 Y = 8; Y < H - 8; Y += 8)
    {
        const int32 Piece = std::min(8, H - 8 - Y);
        Tile(0, 1, 8, Piece, 0, Y);
        Tile(2, 1, 8, Piece, W - 8, Y);
        for (int32 X = 8; X < W - 8; X += 8)
        {
            Tile(1, 1, std::min(8, W - 8 - X), Piece, X, Y);
        }
    }
    Tile(0, 0, 8, 8, 0, 0);
    Tile(2, 0, 8, 8, W - 8, 0);
    Tile(0, 2, 8, 8, 0, H - 8);
    Tile(2, 2, 8, 8, W - 8, H - 8);
}

namespace VordelDreamSigns
{
// Turns an action name into the text on its cap, ignoring case. A name not in the table is taken
// as the key itself and shown in capitals, so "e" becomes "E".
std::string GetKeyLabel(const std::string& Name)
{
    static const std::pair<const char*, const char*> Labels[] = {
        {"left", "A"},   {"right", "D"}, {"down", "S"},     {"up", "W"},      {"jump", "Space"},
        {"attack", "J"}, {"parry", "F"}, {"dash", "Shift"}, {"ability", "K"},
    };
    for (const auto& [Key, Label] : Labels)
    {
        if (Str::EqualsIgnoreCase(Name, Key))
        {
            return Label;
        }
    }
    std::string Upper = Name;
    for (char& Character : Upper)
    {
        if (Character >= 'a' && Character <= 'z')
        {
            Character = static_cast<char>(Character - 'a' + 'A');
        }
    }
    return Upper;
}

// Appends one key run per part of a "+" chord, with joiner runs between them: "down+attack" gives
// S, +, J. Empty parts are skipped, and the joiner is added only before a second or later key, so
// a stray "+" never leaves a joiner at either end.
void AddKeyChord(std::vector<FDreamSignsRun>& Runs, const std::string& Chord)
{
    bool bFirst = true;
    size_t Start = 0;
    // The loop includes Start == size so that the last part is handled. After it, Start becomes
    // size + 1 and the loop ends.
    while (Start <= Chord.size())
    {
        const size_t Plus = std::min(Chord.find('+', Start), Chord.size());
        const std::string Part = Chord.substr(Start, Plus - Start);
        Start = Plus + 1;
        if (Part.empty())
        {
            continue;
        }
        if (!bFirst)
        {
            Runs.push_back({"+", false, true, 1, 0});
        }
        bFirst = false;
        Runs.push_back({GetKeyLabel(Part), true, false, 1, 0});
    }
}

// Splits text at {key} marks. "Hold {jump} to jump higher" becomes "Hold ", a Space cap and " to
// jump higher". The spaces around a mark stay in the text runs, where GapBetween looks for them.
// Text runs may be empty here; LayoutLine drops those.
std::vector<FDreamSignsRun> ParseRuns(const std::string& Text, int32 Font)
{
    std::vector<FDreamSignsRun> Runs;
    size_t Position = 0;
    while (true)
    {
        const size_t Open = Text.find('{', Position);
        const size_t Close = Open == std::string::npos ? std::string::npos : Text.find('}', Open + 1);
        // An opening brace without a closing one ends the search, and the rest is kept as plain
        // text, brace included.
        if (Close == std::string::npos)
        {
            break;
        }
        Runs.push_back({Text.substr(Position, Open - Position), false, false, Font, 0});
        AddKeyChord(Runs, Text.substr(Open + 1, Close - Open - 1));
        Position = Close + 1;
    }
    Runs.push_back({Text.substr(std::min(Position, Text.size())), false, false, Font, 0});
    return Runs;
}

// Sums the advances and takes off the blank column after the last character, so two glyphs 5
// pixels wide measure 6 + 6 - 1 = 11. Empty text gives 0 rather than -1.
int32 MeasureText(const FDreamSignsArt& Art, const std::string& Text, int32 Font)
{
    int32 Width = 0;
    for (const char Character : Text)
    {
        Width += Advance(Art, Character, Font);
    }
    return std::max(Width - 1, 0);
}

// Fills each line with as many words as fit. It returns at least one line, which is empty when the
// text has no words. Repeated spaces collapse to one. Words are split before key marks are parsed,
// so a {key} mark must contain no space or its two halves could land on different lines.
std::vector<std::string> WrapText(const FDreamSignsArt& Art, const std::string& Text)
{
    // A key cap is measured as four wide letters, whatever font the body is drawn in.
    const auto Measure = [&Art](const std::string& Candidate)
    {
        std::string Shown;
        size_t Position = 0;
        while (true)
        {
            const size_t Open = Candidate.find('{', Position);
            const size_t Close =
                Open == std::string::npos ? std::string::npos : Candidate.find('}', Open + 1);
            if (Close == std::string::npos)
            {
                break;
            }
            Shown += Candidate.substr(Position, Open - Position) + "XXXX";
            Position = Close + 1;
        }
        Shown += Candidate.substr(std::min(Position, Candidate.size()));
        return MeasureText(Art, Shown, 1);
    };
    std::vector<std::string> Lines;
    std::string Line;
    size_t Start = 0;
    while (Start <= Text.size())
    {
        const size_t Space = std::min(Text.find(' ', Start), Text.size());
        const std::string Word = Text.substr(Start, Space - Start);
        Start = Space + 1;
        if (Word.empty())
        {
            continue;
        }
        const std::string Candidate = Line.empty() ? Word : Line + " " + Word;
        // The first word on a line is accepted without measuring. A word wider than the limit
        // therefore gets a line to itself instead of producing an empty line before it.
        if (Line.empty() || Measure(Candidate) <= WrapWidth)
        {
            Line = Candidate;
        }
        else
        {
            Lines.push_back(Line);
            Line = Word;
        }
    }
    Lines.push_back(Line);
    return Lines;
}

// Gives each run its x position within the line, measured from the previous kept run's right edge
// plus the gap for that pair. The result holds copies, so the input runs keep their own X.
FDreamSignsLine LayoutLine(const FDreamSignsArt& Art, const std::vector<FDreamSignsRun>& Runs)
{
    FDreamSignsLine Line;
    bool bKey = false;
    bool bBigText = false;
    for (const FDreamSignsRun& Run : Runs)
    {
        // An empty text run must not be kept, or it would add a gap on both sides. A title that
        // starts with a key mark would otherwise begin off the left edge of the line.
        if (!Run.bKey && Run.Text.empty())
        {
            continue;
        }
        FDreamSignsRun Kept = Run;
        Kept.X = Line.Runs.empty() ? 0
                                   : Line.Runs.back().X + RunWidth(Art, Line.Runs.back()) +
                                         GapBetween(Line.Runs.back(), Run);
        Line.Runs.push_back(Kept);
        bKey = bKey || Run.bKey;
        bBigText = bBigText || (!Run.bKey && !Run.bJoiner && Run.Font == 0);
    }
    Line.Width = Line.Runs.empty() ? 0 : Line.Runs.back().X + RunWidth(Art, Line.Runs.back());
    // The tallest content decides: 12 for a line with a key cap, 9 for large text, 7 for small
    // text alone.
    Line.Height = bKey ? 12 : bBigText ? 9 : 7;
    return Line;
}

// Stacks the lines, sizes the panel around them and paints the frame, the icon and the text in
// that order. It writes each line's Y back into the caller's list. A 9-pixel title over one
// 7-pixel body line gives 9 + 2 + 7 = 18 of content and a panel 32 pixels high.
FDreamSignsCanvas ComposePanel(const FDreamSignsArt& Art, std::vector<FDreamSignsLine>& Lines, int32 Icon)
{
    int32 Y = 0;
    int32 TextH = 0;
    int32 MaxW = 0;
    for (size_t I = 0; I < Lines.size(); ++I)
    {
        const int32 Gap = I == 0 && Lines.size() > 1 ? 2 : 1;
        Lines[I].Y = Y;
        Y += Lines[I].Height + Gap;
        TextH += Lines[I].Height + Gap;
        MaxW = std::max(MaxW, Lines[I].Width);
    }
    // Each line added a gap after itself, and the last one's is always 1, so this leaves just the
    // lines and the gaps between them.
    TextH -= 1;
    const int32 ContentH = std::max(TextH, 16);
    FDreamSignsCanvas Canvas;
    // The width is 28 pixels before the text (8 of margin, the 16-pixel icon, 4 of space) plus 8
    // after it. The height adds 7 above and 7 below the content, which is never shorter than the
    // icon.
    Canvas.SetSize(MaxW + 36, ContentH + 14);
    Art.DrawFrame(Canvas, Canvas.Width, Canvas.Height, 0);
    // The shorter of text and icon is centred against the other, with an odd pixel going above. A
    // lone 12-pixel title line in 16 pixels of content starts at 7 + 5 / 2 = 9.
    const int32 TextTop = 7 + (ContentH - TextH + 1) / 2;
    const int32 IconTop = 7 + (ContentH - 16 + 1) / 2;
    Canvas.Blit(Art.Icons, 0, 16 * Icon, 16, 16, 8, IconTop);
    for (size_t I = 0; I < Lines.size(); ++I)
    {
        const FDreamSignsLine& Line = Lines[I];
        for (const FDreamSignsRun& Run : Line.Runs)
        {
            const int32 X = 28 + Run.X;
            if (Run.bKey)
            {
                DrawKeyCap(Canvas, Art, Run.Text, X, TextTop + Line.Y + (Line.Height - 12) / 2 - 1);
            }
            else
            {
                const int32 Font = Run.bJoiner ? 1 : Run.Font;
                // Centres by letter height and not by the 10-pixel cell, so small text lines up
                // with a key cap on the same line: (12 - 5) / 2 - 1 puts it 2 pixels below the
                // line's top. Only the first line can take the title colour.
                DrawTextRun(Canvas, Art, Run, I == 0, X,
                            TextTop + Line.Y + (Line.Height - CapHeights[Font]) / 2 - 1);
            }
        }
    }
    return Canvas;
}

// Puts the title and its keys on the first line and the wrapped text below it. Commas separate
// independent keys, so "left,right" gives two caps side by side, while "+" inside an entry makes a
// chord with a joiner. Empty text gives a panel of the title line alone.
std::vector<FDreamSignsLine> BuildLines(const FDreamSignsArt& Art, const std::string& Title,
                                        const std::string& Keys, const std::string& Text, int32 BodyFont)
{
    std::vector<FDreamSignsRun> TitleRuns = ParseRuns(Title, 0);
    size_t Start = 0;
    while (Start <= Keys.size())
    {
        const size_t Comma = std::min(Keys.find(',', Start), Keys.size());
        const std::string Key = Keys.substr(Start, Comma - Start);
        Start = Comma + 1;
        if (!Key.empty())
        {
            AddKeyChord(TitleRuns, Key);
        }
    }
    std::vector<FDreamSignsLine> Lines = {LayoutLine(Art, TitleRuns)};
    if (!Text.empty())
    {
        for (const std::string& Wrapped : WrapText(Art, Text))
        {
            Lines.push_back(LayoutLine(Art, ParseRuns(Wrapped, BodyFont)));
        }
    }
    return Lines;
}
} // namespace VordelDreamSigns

// One list is shared by all instances and created on first use, so an event can be sent even when
// no sign actor exists.
AVordelDreamSigns::FEventList& AVordelDreamSigns::GetEventListeners()
{
    static FEventList Listeners;
    return Listeners;
}

void AVordelDreamSigns::NotifyEvent(FName Event, UObject* Source)
{
    GetEventListeners().Broadcast(Event, Source);
}

// Paints a single panel for use outside the level planes. It loads the art sheets again on each
// call, so it is not meant for every frame. On failure it returns null and leaves OutSize
// untouched. The actor keeps no reference to the texture it returns.
UTexture2D* AVordelDreamSigns::PaintPanel(const std::string& Title, const std::string& Keys,
                                          const std::string& Text, int32 Icon, FVordelPixelPoint& OutSize,
                                          int32 BodyFont)
{
    FDreamSignsArt Art;
    if (!Art.Load())
    {
        return nullptr;
    }
    std::vector<FDreamSignsLine> Lines =
        VordelDreamSigns::BuildLines(Art, Title, Keys, Text, BodyFont != 0 ? 1 : 0);
    // The icon sheet is 192 pixels high, which is 12 icons of 16, so the index is held to 0
    // through 11.
    const FDreamSignsCanvas Canvas = VordelDreamSigns::ComposePanel(Art, Lines, std::clamp(Icon, 0, 11));
    UTexture2D* Texture = UTexture2D::CreateTransient(Canvas.Width, Canvas.Height);
    if (!Texture)
    {
        return nullptr;
    }
    Texture->Filter = TF_Nearest;
    Texture->SRGB = true;
    // A panel shows whole pixels only: half-covered ones are dropped or made solid.
    for (size_t I = 0; I < Canvas.Pixels.size(); ++I)
    {
        const FColor P = Canvas.Pixels[I];
        Texture->Pixels[I] = P.A < 128 ? FColor(0, 0, 0, 0) : FColor(P.R, P.G, P.B, 255);
    }
    Texture->UpdateResource();
    OutSize = {Canvas.Width, Canvas.Height};
    return Texture;
}

namespace
{
// The wording of one lesson. Id is matched against the ids in the JSON file, which supplies only
// place and behaviour. Text may contain {key} marks; Keys uses the comma and "+" form that
// BuildLines reads.
struct FLesson
{
    const char* Id;
    const char* Title;
    const char* Text;
    int32 Icon;
    const char* Keys;
};

const FLesson Lessons[] = {
    {"wake", "Wake up", "Press any key", 5, ""},
    {"move", "Move", "Hold {jump} to jump higher", 8, "left,right"},
    {"ghost", "Ghost damage", "Amber heals back unless hit again", 6, ""},
    {"attack", "Attack", "Or the left mouse button", 0, "attack"},
    {"pogo", "Strike from above", "In the air, strike its cap as you come down", 9, "attack"},
    {"parry", "Parry", "Tap just as it strikes", 1, "parry"},
    {"dash", "Dash", "Pass through the charge", 3, "dash"},
    {"ranged", "Full moon", "Let the light out: it breaks the boulder", 2, "ability"},
    {"grant", "A warm light", "gathers in your blade", 2, ""},
    {"walljump", "Wall jump", "On a wall, press {jump} again", 4, ""},
    {"leaf", "Parry the claw", "Tap as it lands", 1, "parry"},
    {"heal", "Heal", "Amber comes back by itself while unhit", 6, ""},
};

// Ignores case and returns null for an unknown id, which Build takes as a sign to skip.
const FLesson* FindLesson(const std::string& Id)
{
    for (const FLesson& Lesson : Lessons)
    {
        if (Str::EqualsIgnoreCase(Id, Lesson.Id))
        {
            return &Lesson;
        }
    }
    return nullptr;
}

// Copies the picture with its partial alpha intact, unlike PaintPanel, because the glow needs its
// soft edge. Returns null if no texture could be made.
UTexture2D* MakePanelTexture(const FDreamSignsCanvas& Picture)
{
    UTexture2D* Texture = UTexture2D::CreateTransient(Picture.Width, Picture.Height);
    if (Texture)
    {
        Texture->Filter = TF_Nearest;
        Texture->SRGB = true;
        Texture->Pixels = Picture.Pixels;
        Texture->UpdateResource();
    }
    return Texture;
}

// The panels' layers lie just behind the player's plane (the camera is on +Y), so a panel never
// covers the player or the fight: main, back, then the glow furthest back.
constexpr double MainLayerY = -6.0;
constexpr double BackLayerY = -7.0;
constexpr double GlowLayerY = -8.0;

// The factor that moves a point along its line of sight onto the world Y of its layer: toward the
// camera for a layer in front, away from it for one behind, so it covers the same part of the screen.
double PullToward(const FVector& Point, const FVector& Camera, double LayerY)
{
    // With the point at Y 0, the camera at Y 1000 and the layer at -6, the factor is -0.006:
    // slightly away from the camera. A camera within one unit of the point's Y gives 0, which
    // avoids dividing by almost nothing, and the 0.9 limit keeps a plane from reaching the camera.
    const double Span = Camera.Y - Point.Y;
    return std::abs(Span) <= 1.0 ? 0.0 : std::clamp((LayerY - Point.Y) / Span, -1.0, 0.9);
}

bool AnyBoulderBroken(const UWorld* World)
{
    for (TActorIterator<AVordelDreamBoulder> It(World); It; ++It)
    {
        if (It->bBroken)
        {
            return true;
        }
    }
    return false;
}
} // namespace

AVordelDreamSigns::AVordelDreamSigns()
{
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root.Get());
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.TickGroup = TG_PostPhysics;
    // Ticks through a pause only to put the panels away: the pause menu draws over the world, and a
    // bright lesson panel shows through its dim right where the PAUSED heading sits.
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

// Registers for lesson events. The callback holds the actor weakly and checks it again when
// called, because the shared list can outlive any one sign actor.
void AVordelDreamSigns::BeginPlay()
{
    AActor::BeginPlay();
    TWeakObjectPtr<AVordelDreamSigns> Weak(this);
    ListenerHandle =
        GetEventListeners().AddWeakLambda(this,
                                          [Weak](FName Event, UObject*)
                                          {
                                              AVordelDreamSigns* Self = Weak.Get();
                                              // Only this event matters here. A repeat overwrites
                                              // the time, but a grant panel that is already done
                                              // stays done.
                                              if (Self && Self->GetWorld() && Event == FName("super_granted"))
                                              {
                                                  Self->GrantTime =
                                                      static_cast<float>(Self->GetWorld()->GetTimeSeconds());
                                              }
                                          });
}

// The listener list is static and survives this actor, so the entry is taken out here.
void AVordelDreamSigns::EndPlay(EEndPlayReason Reason)
{
    GetEventListeners().Remove(ListenerHandle);
    AActor::EndPlay(Reason);
}

// Creates a hidden plane showing the picture, attached to the root. On success its texture is the
// last entry in Textures, and callers read it from there straight afterwards. On failure it
// returns null and adds nothing.
UStaticMeshComponent* AVordelDreamSigns::MakePlane(const FDreamSignsCanvas& Picture, double Depth,
                                                   bool bCustomDepth)
{
    UTexture2D* Texture = MakePanelTexture(Picture);
    if (!Texture)
    {
        return nullptr;
    }
    Textures.push_back(Texture);
    auto* Plane = NewObject<UStaticMeshComponent>(this);
    AddInstanceComponent(Plane);
    Plane->SetMobility(EComponentMobility::Movable);
    Plane->SetupAttachment(Root.Get());
    Plane->SetStaticMesh(PlaneMesh.Get());
    Plane->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Plane->SetCanEverAffectNavigation(false);
    Plane->SetCastShadow(false);
    if (bCustomDepth)
    {
        // Pulled toward the camera and shrunk to match, a sign shows its pixels as the level does.
        UVordelPixelLook::KeepOwnPixelsAt(*Plane, VordelDreamPixels::CmPerPixel, true);
    }
    // Leaves only the third lighting channel on, so lights restricted to the default channel do
    // not affect the sign.
    Plane->SetLightingChannels(false, false, true);
    Plane->RegisterComponent();
    // The picture stands upright facing the side view: columns along world X, rows running down.
    Plane->SetRelativeRotation(FQuat::MakeFromXY(FVector(1, 0, 0), FVector(0, 0, -1)).Rotator());
    Plane->SetRelativeLocation(FVector(0, Depth, 0));
    // The engine's plane is 100 units across, so 0.04 per pixel makes each picture pixel 4 world
    // units, the size of one level cell. PlacePanel replaces this scale once the sign is shown.
    Plane->SetRelativeScale3D(FVector(Picture.Width * 0.04, Picture.Height * 0.04, 1));
    Plane->SetVisibility(false, true);
    return Plane;
}

// Creates all panels in one go. Tick calls it a single time and marks the signs built even if it
// returns early, so missing data or art leaves the level without signs instead of being retried
// each frame.
void AVordelDreamSigns::Build()
{
    FDreamSignsArt Art;
    if (!Art.Load())
    {
        return;
    }
    std::string Text;
    FJsonValue Root;
    std::string Error;
    // The order of the tests matters: each relies on the one before it, and the array is looked up
    // only once the root is known to be an object.
    const bool bRead =
        FFileHelper::LoadFileToString(Text, FPaths::ProjectContentDir() + "Data/dream_tutorial.json") &&
        FJson::Parse(Text, Root, Error) && Root.IsObject() && Root.Find("signs") &&
        Root.Find("signs")->IsArray();
    if (!bRead)
    {
        UE_LOG(LogVordel, Warning, "Dream signs: Content/Data/dream_tutorial.json has no signs");
        return;
    }
    SpriteMaterial = LoadObject<UMaterialInterface>(
        nullptr, "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Sprite.M_VordelPlayer_Sprite");
    LightMaterial =
        LoadObject<UMaterialInterface>(nullptr, "/Game/VordelDemo/Dream/M_Dream_Light.M_Dream_Light");
    PlaneMesh = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane.Plane");
    // The light material is not required here; without it the signs are built with no glow.
    if (!SpriteMaterial || !PlaneMesh)
    {
        return;
    }
    for (const FJsonValue& Sign : Root.GetArray("signs"))
    {
        // A sign needs an "x" and an id from the lesson table. Any other entry is skipped without
        // affecting the rest.
        const FLesson* Lesson =
            Sign.IsObject() && Sign.Find("x") ? FindLesson(Sign.GetString("id")) : nullptr;
        if (!Lesson)
        {
            continue;
        }
        std::vector<FDreamSignsLine> Lines =
            VordelDreamSigns::BuildLines(Art, Lesson->Title, Lesson->Keys, Lesson->Text, 1);
        const FDreamSignsCanvas Canvas = VordelDreamSigns::ComposePanel(Art, Lines, Lesson->Icon);
        // Solid pixels on the main plane; the half-covered ones on a plane of their own that shows
        // fainter, so the panel's soft rim never sorts against its face.
        FDreamSignsCanvas Main = Canvas;
        FDreamSignsCanvas Back;
        Back.SetSize(Canvas.Width, Canvas.Height);
        for (size_t I = 0; I < Canvas.Pixels.size(); ++I)
        {
            const FColor P = Canvas.Pixels[I];
            // Each pixel ends up on one plane at most. Alpha 250 and above stays on the main
            // plane, 128 to 249 moves to the back plane as a solid pixel, and anything lower
            // disappears from both: 255 goes to main, 200 to back and 100 to neither.
            if (P.A < 250)
            {
                Main.Pixels[I] = FColor(P.R, P.G, P.B, 0);
            }
            if (P.A >= 128 && P.A < 250)
            {
                Back.Pixels[I] = FColor(P.R, P.G, P.B, 255);
            }
        }
        FDreamSignPanel Panel;
        Panel.Id = FName(Sign.GetString("id"));
        Panel.X = Sign.GetNumber("x");
        Panel.Y = Sign.GetNumber("y");
        Panel.Radius = static_cast<float>(Sign.GetNumber("radius", 140.0));
        Panel.bAlways = Str::EqualsIgnoreCase(Sign.GetString("show"), "always");
        Panel.Width = Canvas.Width;
        Panel.Height = Canvas.Height;
        // Offsets the bobbing by the panel's index (0, 1.7, 3.4 and so on), so neighbouring signs
        // do not move in step.
        Panel.Phase = 1.7f * static_cast<float>(Panels.size());
        // Gives a plane its own material instance and stores both in the panel. It reads the
        // picture's texture from Textures.back(), so it must run right after the MakePlane call
        // for the same picture, before another one is made. A null plane leaves the panel's
        // pointers unset.
        const auto Dress = [this](UStaticMeshComponent* Plane, const FDreamSignsCanvas& Picture,
                                  TWeakObjectPtr<UStaticMeshComponent>& OutPlane,
                                  TWeakObjectPtr<UMaterialInstanceDynamic>& OutMaterial)
        {
            if (!Plane)
            {
                return;
            }
            UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(SpriteMaterial.Get(), this);
            Material->SetTextureParameterValue("Sheet", Textures.back().Get());
            Material->SetVectorParameterValue("SheetSize", FLinearColor(Picture.Width, Picture.Height, 0, 0));
            Material->SetVectorParameterValue("Frame", FLinearColor(0, 0, 1, 1));
            Material->SetScalarParameterValue("Flip", 0.f);
            Material->SetScalarParameterValue("Flat", 0.f);
            // Starts fully faded out; PlacePanel writes the real value when the sign is shown.
            Material->SetScalarParameterValue("Fade", 0.f);
            Material->SetScalarParameterValue("SelfLight", 1.f);
            Material->SetVectorParameterValue("Tint", FLinearColor(1, 1, 1, 1));
            Plane->SetMaterial(0, Material);
            Materials.push_back(Material);
            OutPlane = Plane;
            OutMaterial = Material;
        };
        Dress(MakePlane(Main, MainLayerY, true), Main, Panel.MainPlane, Panel.MainMaterial);
        Dress(MakePlane(Back, BackLayerY, true), Back, Panel.BackPlane, Panel.BackMaterial);
        if (LightMaterial)
        {
            FDreamSignsCanvas Glow;
            // The glow reaches 6 pixels past the panel on each side. PlacePanel repeats the same
            // 12 and 6, so these numbers must change together.
            Glow.SetSize(Canvas.Width + 12, Canvas.Height + 12);
            Art.DrawFrame(Glow, Glow.Width, Glow.Height, 1);
            // The light layer blends by its alpha, so the glow keeps its straight colour and alpha.
            if (UStaticMeshComponent* Plane = MakePlane(Glow, GlowLayerY, false))
            {
                UMaterialInstanceDynamic* Material =
                    UMaterialInstanceDynamic::Create(LightMaterial.Get(), this);
                Material->SetTextureParameterValue("Tex", Textures.back().Get());
                Material->SetVectorParameterValue("TexSize",
                                                  FLinearColor(Glow.Width * 4.f, Glow.Height * 4.f, 0, 0));
                Material->SetScalarParameterValue("Strength", 0.f);
                Plane->SetMaterial(0, Material);
                Materials.push_back(Material);
                Panel.GlowPlane = Plane;
                Panel.GlowMaterial = Material;
            }
        }
        // The panel is stored even if a plane could not be made. Its size can still be looked up,
        // and Tick passes over it when the main plane or material is missing.
        Panels.push_back(Panel);
    }
    UE_LOG(LogVordel, Log, "Dream signs: %d lesson panels put together from the web's sheets",
           static_cast<int32>(Panels.size()));
}

// Returns -1 for an unknown id, which keeps it apart from 0, a known panel that is faded out. The
// value is the fade alone: it can be above 0 while the planes are hidden by a pause or by the view
// not being flat.
float AVordelDreamSigns::GetPanelAlpha(FName Id) const
{
    for (const FDreamSignPanel& Panel : Panels)
    {
        if (Panel.Id == Id)
        {
            return Panel.Alpha;
        }
    }
    return -1.f;
}

FVordelPixelPoint AVordelDreamSigns::GetPanelSize(FName Id) const
{
    for (const FDreamSignPanel& Panel : Panels)
    {
        if (Panel.Id == Id)
        {
            return {Panel.Width, Panel.Height};
        }
    }
    return {};
}

// True only when at least one enemy belongs to the panel's area and all of those are dying or
// dead. An area with no enemies returns false, so the lesson is not finished before it starts.
// Leaf crabs are left out; the "leaf" lesson checks them itself.
bool AVordelDreamSigns::AreNearbyEnemiesBeaten(const FDreamSignPanel& Panel) const
{
    const FVector Origin = AVordelDreamScene::GetOrigin();
    int32 Near = 0;
    for (TActorIterator<AVordelDreamEnemy> It(GetWorld()); It; ++It)
    {
        // Uses the enemy's home and not its current position, so one that wanders off still
        // counts. Only horizontal distance matters: a home 400 units from the origin is cell 100,
        // which lies within a radius of 140 around a panel at 60.
        if (Cast<AVordelDreamLeafCrab>(*It) ||
            std::abs((It->Home.X - Origin.X) * 0.25 - Panel.X) >= Panel.Radius)
        {
            continue;
        }
        ++Near;
        if (!It->bDying && !It->bDead)
        {
            return false;
        }
    }
    return Near > 0;
}

// Returns whether the lesson may show right now and sets bDone once it has served its purpose.
// bDone is only ever switched on, so a finished lesson does not return. Ids without a branch here
// are always allowed and never become done.
bool AVordelDreamSigns::ApplyLessonRule(FDreamSignPanel& Panel, double Px) const
{
    const std::string& Id = Panel.Id.ToString();
    const auto Is = [&Id](const char* Name) { return Str::EqualsIgnoreCase(Id, Name); };
    const float Now = static_cast<float>(GetWorld()->GetTimeSeconds());
    bool bAllowed = true;
    if (Is("attack") || Is("pogo") || Is("parry"))
    {
        // Testing bDone first also skips the walk over all enemies once the lesson is finished.
        Panel.bDone = Panel.bDone || AreNearbyEnemiesBeaten(Panel);
    }
    else if (Is("dash"))
    {
        Panel.bDone = Panel.bDone || Px > 2048.0 || AreNearbyEnemiesBeaten(Panel);
    }
    else if (Is("ranged"))
    {
        Panel.bDone = Panel.bDone || AnyBoulderBroken(GetWorld());
    }
    else if (Is("grant"))
    {
        // A negative GrantTime means nothing has been granted yet. Granted at 10 seconds, the
        // panel is allowed until just before 13.2 and is done from then on.
        bAllowed = GrantTime >= 0.f && Now - GrantTime < 3.2f;
        Panel.bDone = Panel.bDone || (GrantTime >= 0.f && Now - GrantTime >= 3.2f);
    }
    else if (Is("ghost"))
    {
        const auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerPawn(this, 0));
        // Remembers that ghost health was seen at least once, so the panel stays allowed after the
        // amber has healed back.
        Panel.bGhostSeen = Panel.bGhostSeen || (Player && Player->Health && Player->Health->GhostHP > 0.01f);
        bAllowed = Panel.bGhostSeen;
        Panel.bDone = Panel.bDone || Px > 914.0;
    }
    else if (Is("walljump"))
    {
        // The same condition that finishes the "ranged" lesson allows this one, so the two follow
        // each other.
        bAllowed = AnyBoulderBroken(GetWorld());
        Panel.bDone = Panel.bDone || Px > 2432.0;
    }
    else if (Is("leaf"))
    {
        for (TActorIterator<AVordelDreamLeafCrab> It(GetWorld()); It; ++It)
        {
            Panel.bDone = Panel.bDone || It->IsFinished();
        }
    }
    return bAllowed;
}

// Moves a visible panel's planes to their layers and passes on its fade. The caller must have
// checked the main plane and material; the back and glow ones are checked here because they may be
// missing.
void AVordelDreamSigns::PlacePanel(FDreamSignPanel& Panel, const FVector& Camera) const
{
    const double T = Panel.Phase + Time;
    // Snaps the left edge to a whole cell: a panel 61 wide centred on 100 starts at floor(100 -
    // 30.5 + 0.5) = 70.
    const double Left = std::floor(Panel.X - Panel.Width / 2.0 + 0.5);
    const double Sink = 1.0 - Panel.Alpha;
    // Two sine waves make the sign bob, and a sign that is still fading in sits lower: 4 cells
    // down at alpha 0, 1 cell at 0.5 and none at 1. Everything is floored together, so the motion
    // goes in whole pixels.
    const double Top = std::floor(0.6 * std::sin(0.7 * T) + 4.0 * Sink * Sink + 2.0 * std::sin(1.6 * T) +
                                  Panel.Y - Panel.Height / 2.0 + 0.5);
    const FVector Centre =
        AVordelDreamScene::CellToWorld(Left + Panel.Width / 2.0, Top + Panel.Height / 2.0, 0);
    const FVector Corner = AVordelDreamScene::CellToWorld(Left - 6.0, Top - 6.0, 0);
    const auto Place = [&](UStaticMeshComponent* Plane, double LayerY, double W, double H) -> double
    {
        const double K = PullToward(Centre, Camera, LayerY);
        FVector At = Centre + (Camera - Centre) * K;
        // With no camera to sight along yet, the plane still keeps to its layer.
        At.Y = K == 0.0 ? LayerY : At.Y;
        Plane->SetWorldLocation(At);
        // Moving a plane by K changes its distance to the camera by the factor 1 - K. Scaling by
        // the same factor keeps its size on screen, for example 1.006 times for K = -0.006.
        Plane->SetWorldScale3D(FVector(W * 0.04 * (1.0 - K), H * 0.04 * (1.0 - K), 1));
        return K;
    };
    Place(Panel.MainPlane.Get(), MainLayerY, Panel.Width, Panel.Height);
    Panel.MainMaterial->SetScalarParameterValue("Fade", Panel.Alpha);
    if (Panel.BackPlane.IsValid() && Panel.BackMaterial.IsValid())
    {
        Place(Panel.BackPlane.Get(), BackLayerY, Panel.Width, Panel.Height);
        Panel.BackMaterial->SetScalarParameterValue("Fade", 0.8f * Panel.Alpha);
    }
    if (Panel.GlowPlane.IsValid() && Panel.GlowMaterial.IsValid())
    {
        const double K = Place(Panel.GlowPlane.Get(), GlowLayerY, Panel.Width + 12.0, Panel.Height + 12.0);
        // The glow material is given its picture's corner and size in world units, so both must
        // follow the plane as it bobs and as the camera moves. The corner is shifted along its own
        // line of sight onto the glow layer.
        const double KCorner = PullToward(Corner, Camera, GlowLayerY);
        const FVector Origin = Corner + (Camera - Corner) * KCorner;
        UMaterialInstanceDynamic* Glow = Panel.GlowMaterial.Get();
        Glow->SetVectorParameterValue("TexOrigin", FLinearColor(Origin.X, Origin.Y, Origin.Z, 0));
        Glow->SetVectorParameterValue("TexSize", FLinearColor((Panel.Width + 12) * 4.0 * (1.0 - K),
                                                              (Panel.Height + 12) * 4.0 * (1.0 - K), 0, 0));
        // The glow pulses between 0.3 and 0.8 of full strength, scaled by the panel's fade.
        Glow->SetScalarParameterValue("Strength",
                                      static_cast<float>((0.25 * std::sin(2.1 * T) + 0.55) * Panel.Alpha));
    }
}

// Handles one frame: build if needed, hide everything if paused, otherwise update each panel's
// range, lesson rule, fade, visibility and place, in that order.
void AVordelDreamSigns::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (!bBuilt)
    {
        TActorIterator<AVordelDreamScene> SceneIt(GetWorld());
        // Tries again each tick until the scene exists and its level is loaded.
        if (!SceneIt || !SceneIt->IsLevelLoaded())
        {
            return;
        }
        Build();
        bBuilt = true;
    }
    if (UGameplayStatics::IsGamePaused(this))
    {
        // The panels keep their fade and place; play puts them back where they were.
        for (FDreamSignPanel& Panel : Panels)
        {
            for (UStaticMeshComponent* Plane :
                 {Panel.MainPlane.Get(), Panel.BackPlane.Get(), Panel.GlowPlane.Get()})
            {
                if (Plane && Plane->IsVisible())
                {
                    Plane->SetVisibility(false, true);
                }
            }
        }
        return;
    }
    // Advances only past the pause check, so the bobbing resumes where it stopped.
    Time += DeltaSeconds;
    const APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    if (!Pawn)
    {
        return;
    }
    const FVector Origin = AVordelDreamScene::GetOrigin();
    const FVector At = Pawn->GetActorLocation();
    // Converts world units to level cells. Z is flipped on the next line because world height
    // grows upward and cell rows grow downward.
    const double Px = (At.X - Origin.X) * 0.25;
    const double Py = (Origin.Z - At.Z) * 0.25;
    // The start is taken on the first unpaused frame that has a pawn, since there may be none when
    // the actor begins play.
    if (!bStartSeen)
    {
        StartLocation = At;
        bStartSeen = true;
    }
    // 1024 is 32 units squared, or 8 cells. Once the player has gone that far the flag stays set,
    // so signs marked "always" do not come back even if the player returns to the start.
    bPlayerMoved = bPlayerMoved || (At - StartLocation).SizeSquared() > 1024.0;
    const bool bFlat = AVordelPlayerCharacter::GetFlatViewAlpha(this) > 0.5f;
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* CameraManager = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    // Without a camera manager a very distant point stands in, which makes the sight-line shift
    // and the change of scale almost zero.
    const FVector Camera = CameraManager ? CameraManager->GetCameraLocation() : FVector(0, 100000, 0);
    for (FDreamSignPanel& Panel : Panels)
    {
        if (!Panel.MainPlane.IsValid() || !Panel.MainMaterial.IsValid())
        {
            continue;
        }
        const double Dx = Px - Panel.X;
        const double Dy = Py - Panel.Y;
        // 1.5625 is 1.25 squared, so vertical distance counts a quarter more than horizontal. With
        // Dx = 60 and Dy = 64 this gives the square root of 3600 + 6400, which is 100.
        const double Distance = std::sqrt(Dx * Dx + 1.5625 * Dy * Dy);
        // Leaving takes 15 percent more distance than entering, so a sign does not flicker when
        // the player stands on its edge. With a radius of 140 it comes on below 140 and goes off
        // at 161.
        Panel.bInRange = Distance < Panel.Radius * (Panel.bInRange ? 1.15 : 1.0);
        // Runs even when the panel is out of range, because it also records finished lessons, such
        // as a boulder broken far from its sign.
        const bool bAllowed = ApplyLessonRule(Panel, Px);
        const bool bWanted = Panel.bAlways ? !bPlayerMoved : Panel.bInRange;
        const bool bUp = !Panel.bDone && bAllowed && bWanted;
        const float Target = bUp ? 1.f : 0.f;
        // Fading in takes about 0.42 seconds (1 / 2.4) and fading out about 0.33 (1 / 3).
        const float Step = (bUp ? 2.4f : 3.f) * DeltaSeconds;
        const float Difference = Target - Panel.Alpha;
        // Within 0.0001 of the target the fade snaps to it exactly. Otherwise it moves by at most
        // one step, and the clamp prevents overshooting on a long frame.
        Panel.Alpha =
            Difference * Difference < 1e-8f ? Target : Panel.Alpha + std::clamp(Difference, -Step, Step);
        // The fade keeps running while the view is not flat, but the planes stay hidden until it
        // is.
        const bool bShown = bFlat && Panel.Alpha > 0.01f;
        for (UStaticMeshComponent* Plane :
             {Panel.MainPlane.Get(), Panel.BackPlane.Get(), Panel.GlowPlane.Get()})
        {
            if (Plane && Plane->IsVisible() != bShown)
            {
                Plane->SetVisibility(bShown, true);
            }
        }
        if (bShown)
        {
            PlacePanel(Panel, Camera);
        }
    }
}
