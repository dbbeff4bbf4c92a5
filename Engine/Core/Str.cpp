// String helpers. Case rules are ASCII only: UTF-8 bytes above 127 are never changed or folded.
#include "Core/Str.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

namespace
{
char LowerAscii(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

char UpperAscii(char C)
{
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

bool IsBlank(char C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\f' || C == '\v';
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// Returns how many leading blanks there are, which is also the index of the first other character;
// all-blank text gives its full size.
size_t SkipBlanks(std::string_view Text)
{
    size_t I = 0;
    while (I < Text.size() && IsBlank(Text[I]))
    {
        ++I;
    }
    return I;
}

// Length of the longest decimal number at the start of Text: sign, digits, fraction, exponent.
// Hexadecimal, "inf" and "nan" are not numbers here, whatever the C library would accept.
size_t ScanDecimal(std::string_view Text)
{
    size_t I = 0;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
    {
        ++I;
    }
    size_t Digits = 0;
    while (I < Text.size() && IsDigit(Text[I]))
    {
        ++I;
        ++Digits;
    }
    if (I < Text.size() && Text[I] == '.')
    {
        size_t J = I + 1;
        size_t Fraction = 0;
        while (J < Text.size() && IsDigit(Text[J]))
        {
            ++J;
            ++Fraction;
        }
        if (Digits + Fraction > 0)
        {
            I = J;
            Digits += Fraction;
        }
    }
    if (Digits == 0)
    {
        return 0;
    }
    if (I < Text.size() && (Text[I] == 'e' || Text[I] == 'E'))
    {
        size_t J = I + 1;
        if (J < Text.size() && (Text[J] == '+' || Text[J] == '-'))
        {
            ++J;
        }
        // An exponent belongs to the number only when a digit follows it. "2em" therefore scans as
        // 1 character, the "2", and "1e+" also stops after its first digit.
        if (J < Text.size() && IsDigit(Text[J]))
        {
            while (J < Text.size() && IsDigit(Text[J]))
            {
                ++J;
            }
            I = J;
        }
    }
    return I;
}

// Parses a scanned decimal; from_chars takes no leading '+', and ignores the locale. False when the
// number is beyond a double's range.
bool ParseScanned(std::string_view Number, double& Out)
{
    if (!Number.empty() && Number[0] == '+')
    {
        Number.remove_prefix(1);
    }
    // from_chars leaves its output alone on failure, so this zero is what callers get for empty or
    // out-of-range text.
    Out = 0;
    return std::from_chars(Number.data(), Number.data() + Number.size(), Out).ec == std::errc();
}

// Bytes in the UTF-8 sequence that starts at Text[I], or 1 when the bytes there are not valid UTF-8.
size_t Utf8SequenceLength(std::string_view Text, size_t I)
{
    const unsigned char Lead = static_cast<unsigned char>(Text[I]);
    size_t Length = 1;
    unsigned char Low = 0x80;
    unsigned char High = 0xBF;
    if (Lead < 0x80)
    {
        return 1;
    }
    else if (Lead >= 0xC2 && Lead <= 0xDF)
    {
        Length = 2;
    }
    else if (Lead >= 0xE0 && Lead <= 0xEF)
    {
        Length = 3;
        // Only the second byte has a narrower range than 80 to BF. After E0 a lower value would be
        // an overlong form, and after ED a higher one would encode a surrogate.
        Low = Lead == 0xE0 ? 0xA0 : 0x80;
        High = Lead == 0xED ? 0x9F : 0xBF;
    }
    else if (Lead >= 0xF0 && Lead <= 0xF4)
    {
        Length = 4;
        // The same idea for four bytes: F0 needs 90 or more to avoid an overlong form, and F4
        // allows at most 8F, as code points end at U+10FFFF.
        Low = Lead == 0xF0 ? 0x90 : 0x80;
        High = Lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
    {
        return 1;
    }
    if (I + Length > Text.size())
    {
        return 1;
    }
    for (size_t K = 1; K < Length; ++K)
    {
        const unsigned char Next = static_cast<unsigned char>(Text[I + K]);
        const unsigned char Min = K == 1 ? Low : 0x80;
        const unsigned char Max = K == 1 ? High : 0xBF;
        if (Next < Min || Next > Max)
        {
            return 1;
        }
    }
    return Length;
}
} // namespace

namespace Str
{
std::string VPrintf(const char* Format, va_list Args)
{
    va_list Measure;
    // Measuring consumes an argument list, so the first pass works on a copy and Args is still
    // fresh for the second pass that writes.
    va_copy(Measure, Args);
    const int Length = std::vsnprintf(nullptr, 0, Format, Measure);
    va_end(Measure);
    // Covers both an empty result and a formatting error, which is negative; either gives an empty
    // string.
    if (Length <= 0)
    {
        return std::string();
    }
    std::string Out(static_cast<size_t>(Length), '\0');
    // The extra byte is for the terminating null, which lands on the string's own terminator.
    std::vsnprintf(Out.data(), Out.size() + 1, Format, Args);
    return Out;
}

std::string Printf(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    std::string Out = VPrintf(Format, Args);
    va_end(Args);
    return Out;
}

bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && CompareIgnoreCase(A, B) == 0;
}

bool ContainsIgnoreCase(std::string_view Haystack, std::string_view Needle)
{
    return FindIgnoreCase(Haystack, Needle) != std::string_view::npos;
}

bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix)
{
    return Text.size() >= Prefix.size() && EqualsIgnoreCase(Text.substr(0, Prefix.size()), Prefix);
}

bool EndsWithIgnoreCase(std::string_view Text, std::string_view Suffix)
{
    return Text.size() >= Suffix.size() && EqualsIgnoreCase(Text.substr(Text.size() - Suffix.size()), Suffix);
}

size_t FindIgnoreCase(std::string_view Haystack, std::string_view Needle, size_t From)
{
    // Subtracting after checking From keeps the test free of overflow. An empty needle passes and
    // matches at From itself, even when From equals the size.
    if (From > Haystack.size() || Needle.size() > Haystack.size() - From)
    {
        return std::string_view::npos;
    }
    for (size_t I = From; I + Needle.size() <= Haystack.size(); ++I)
    {
        size_t K = 0;
        while (K < Needle.size() && LowerAscii(Haystack[I + K]) == LowerAscii(Needle[K]))
        {
            ++K;
        }
        if (K == Needle.size())
        {
            return I;
        }
    }
    return std::string_view::npos;
}

// Orders by lower-cased bytes, so '_' (95) comes before 'A', which is compared as 'a' (97). When
// one text is a prefix of the other, the shorter comes first.
int CompareIgnoreCase(std::string_view A, std::string_view B)
{
    const size_t Common = std::min(A.size(), B.size());
    for (size_t I = 0; I < Common; ++I)
    {
        // Compared as unsigned, so UTF-8 bytes above 127 sort after ASCII whether or not char is
        // signed.
        const unsigned char CA = static_cast<unsigned char>(LowerAscii(A[I]));
        const unsigned char CB = static_cast<unsigned char>(LowerAscii(B[I]));
        if (CA != CB)
        {
            return CA < CB ? -1 : 1;
        }
    }
    if (A.size() == B.size())
    {
        return 0;
    }
    return A.size() < B.size() ? -1 : 1;
}

std::string ToLower(std::string_view Text)
{
    std::string Out(Text);
    for (char& C : Out)
    {
        C = LowerAscii(C);
    }
    return Out;
}

std::string ToUpper(std::string_view Text)
{
    std::string Out(Text);
    for (char& C : Out)
    {
        C = UpperAscii(C);
    }
    return Out;
}

std::string Trim(std::string_view Text)
{
    size_t Begin = 0;
    size_t End = Text.size();
    while (Begin < End && IsBlank(Text[Begin]))
    {
        ++Begin;
    }
    while (End > Begin && IsBlank(Text[End - 1]))
    {
        --End;
    }
    return std::string(Text.substr(Begin, End - Begin));
}

// Pieces between separators, in order: "a,,b" gives "a", "" and "b", or just "a" and "b" with
// bCullEmpty. Without culling, empty text still gives one empty piece, and a trailing separator
// adds an empty one at the end.
std::vector<std::string> Split(std::string_view Text, std::string_view Separator, bool bCullEmpty)
{
    std::vector<std::string> Pieces;
    auto AddPiece = [&](std::string_view Piece)
    {
        if (!bCullEmpty || !Piece.empty())
        {
            Pieces.emplace_back(Piece);
        }
    };
    // An empty separator is found at every position without moving Start, so the loop below would
    // never end.
    if (Separator.empty())
    {
        AddPiece(Text);
        return Pieces;
    }
    size_t Start = 0;
    for (size_t Found = Text.find(Separator); Found != std::string_view::npos;
         Found = Text.find(Separator, Start))
    {
        AddPiece(Text.substr(Start, Found - Start));
        Start = Found + Separator.size();
    }
    AddPiece(Text.substr(Start));
    return Pieces;
}

// Scans left to right and never looks again at inserted text, so To may contain From. Replacing
// "aa" with "b" in "aaa" gives "ba".
std::string Replace(std::string_view Text, std::string_view From, std::string_view To)
{
    if (From.empty())
    {
        return std::string(Text);
    }
    std::string Out;
    size_t Start = 0;
    for (size_t Found = Text.find(From); Found != std::string_view::npos; Found = Text.find(From, Start))
    {
        Out.append(Text.substr(Start, Found - Start));
        Out.append(To);
        Start = Found + From.size();
    }
    Out.append(Text.substr(Start));
    return Out;
}

// Lenient: reads leading digits and ignores the rest, so "12abc" gives 12 and text without digits
// gives 0. TryParseInt is the strict form.
int32 ToInt(std::string_view Text)
{
    size_t I = SkipBlanks(Text);
    bool bNegative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
    {
        bNegative = Text[I] == '-';
        ++I;
    }
    // Too many digits saturate instead of wrapping, so a huge number stays huge.
    int64 Value = 0;
    for (; I < Text.size() && IsDigit(Text[I]); ++I)
    {
        // The cap is one above INT32_MAX so that "-2147483648" still reaches INT32_MIN; a positive
        // value stopped at the cap is clamped down to 2147483647 at the end.
        Value = std::min<int64>(Value * 10 + (Text[I] - '0'), int64(INT32_MAX) + 1);
    }
    Value = bNegative ? -Value : Value;
    return static_cast<int32>(std::clamp<int64>(Value, INT32_MIN, INT32_MAX));
}

double ToDouble(std::string_view Text)
{
    Text.remove_prefix(SkipBlanks(Text));
    double Value = 0;
    // The result is ignored on purpose of leniency: "12.5px" gives 12.5, while no number, or one
    // too large such as "1e999", leaves 0.
    ParseScanned(Text.substr(0, ScanDecimal(Text)), Value);
    return Value;
}

float ToFloat(std::string_view Text)
{
    return static_cast<float>(ToDouble(Text));
}

// The whole trimmed text must be one decimal integer that fits int64; otherwise the answer is
// false and Out keeps its old value.
bool TryParseInt(std::string_view Text, int64& Out)
{
    const std::string Trimmed = Trim(Text);
    std::string_view Digits = Trimmed;
    // from_chars refuses a leading '+', so it is dropped here, but not before '-', or "+-5" would
    // pass as -5.
    if (!Digits.empty() && Digits[0] == '+' && Digits.size() > 1 && Digits[1] != '-')
    {
        Digits.remove_prefix(1);
    }
    int64 Value = 0;
    const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
    if (Digits.empty() || Error != std::errc() || End != Digits.data() + Digits.size())
    {
        return false;
    }
    Out = Value;
    return true;
}

bool TryParseDouble(std::string_view Text, double& Out)
{
    const std::string Trimmed = Trim(Text);
    double Value = 0;
    // The scan must reach the end of the text: "0x10" stops after its "0" and is refused. Out is
    // written only on success.
    if (Trimmed.empty() || ScanDecimal(Trimmed) != Trimmed.size() || !ParseScanned(Trimmed, Value))
    {
        return false;
    }
    Out = Value;
    return true;
}

// Counts code points, not bytes; each byte that starts no valid sequence counts as one.
int32 Utf8Len(std::string_view Text)
{
    int32 Count = 0;
    for (size_t I = 0; I < Text.size(); I += Utf8SequenceLength(Text, I))
    {
        ++Count;
    }
    return Count;
}

// Start and Count are in code points, so a valid sequence is never cut. For "héllo" with 1 and 2,
// one byte is skipped and three are taken, giving "él". Negative values act as 0, and a Start past
// the end gives an empty string.
std::string Utf8Slice(std::string_view Text, int32 Start, int32 Count)
{
    Start = std::max(Start, 0);
    Count = std::max(Count, 0);
    size_t I = 0;
    for (int32 Skipped = 0; I < Text.size() && Skipped < Start; ++Skipped)
    {
        I += Utf8SequenceLength(Text, I);
    }
    size_t End = I;
    for (int32 Taken = 0; End < Text.size() && Taken < Count; ++Taken)
    {
        End += Utf8SequenceLength(Text, End);
    }
    return std::string(Text.substr(I, End - I));
}

std::string SanitizeFileName(std::string_view Text)
{
    std::string Out;
    Out.reserve(Text.size());
    for (const char C : Text)
    {
        const bool bKept = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || IsDigit(C) || C == '-' ||
                           C == '_' || C == '.';
        // Works byte by byte, so a two-byte letter such as "é" becomes "__", and different texts
        // can end up with the same name.
        Out.push_back(bKept ? C : '_');
    }
    // A leading dot would hide the file, and "." or ".." would name a folder.
    Out.erase(0, Out.find_first_not_of('.'));
    // Text that is empty or all dots has nothing left by now, and the fallback keeps the name from
    // being empty.
    return Out.empty() ? std::string("_") : Out;
}
} // namespace Str

// Text within the limit comes back whole. Otherwise the limit applies to the kept part only, and
// the note gives the full length: "abcdefghij" with 4 becomes "abcd... (10 characters)".
std::string Str::Excerpt(std::string_view Text, int32 MaxCodePoints)
{
    const int32 Length = Utf8Len(Text);
    if (Length <= MaxCodePoints)
    {
        return std::string(Text);
    }
    return Utf8Slice(Text, 0, MaxCodePoints) + Printf("... (%d characters)", Length);
}
